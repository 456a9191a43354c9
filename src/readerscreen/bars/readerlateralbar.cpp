/*
 * Stacks three buttons in a fixed-width dark column and passes the clicks of the upper and lower
 * ones on as its own signals. The bar turns no page and opens no tools itself; its owner does so,
 * and sets the label and the enabled states through the setters.
 */
#include "readerscreen/bars/readerlateralbar.h"

#include "foundation/blackbarbutton.h"
#include "foundation/iconpaths.h"

#include <QPalette>
#include <QVBoxLayout>

ReaderLateralBar::ReaderLateralBar(int position, QWidget *parent)
    : QWidget(parent)
{
    // The width is 40 for the buttons plus a margin of 1 on either side. Changing the button
    // widths means changing `Width` too.
    setMinimumWidth(Width);
    setMaximumWidth(Width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    auto *layout = new QVBoxLayout();
    layout->setSpacing(1);
    layout->setContentsMargins(1, 1, 1, 1);

    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(QStringLiteral("#222222"))));
    setAutoFillBackground(true);
    setPalette(palette);
    setLayout(layout);

    changePageButton = new BlackBarButton(true, nullptr);
    pageLabelButton = new BlackBarButton(false, nullptr);
    toolButton = new BlackBarButton(true, nullptr);

    changePageButton->setMaximumWidth(40);
    changePageButton->setMinimumSize(40, 200);
    // Only this button can grow, so it takes all spare height. At its least the column needs 200 +
    // 40 + 60, two gaps and two margins: 304.
    changePageButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    changePageButton->setIcon(position == 0 ? IconPaths::getReaderArrowLeftIcon()
                                            : IconPaths::getReaderArrowRightIcon());
    changePageButton->setDisabledIcon(QString());
    connect(changePageButton, &BlackBarButton::clicked, this, &ReaderLateralBar::changePageButtonClicked);

    pageLabelButton->setFixedSize(40, 40);
    pageLabelButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    toolButton->setFixedSize(40, 60);
    toolButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    toolButton->setIcon(IconPaths::getToolsOpenIcon());
    connect(toolButton, &BlackBarButton::clicked, this, &ReaderLateralBar::toolButtonClicked);

    // The buttons were made without a parent; adding them to the installed layout makes them
    // children of the bar, which then deletes them.
    layout->addWidget(changePageButton);
    layout->addWidget(pageLabelButton);
    layout->addWidget(toolButton);
}

ReaderLateralBar::~ReaderLateralBar() = default;

void ReaderLateralBar::setPageLabel(const QString &label) { pageLabelButton->setText(label); }

void ReaderLateralBar::setChangePageButtonEnabled(bool enabled) { changePageButton->setEnabled(enabled); }

void ReaderLateralBar::setToolButtonEnabled(bool enabled)
{
    toolButton->setEnabled(enabled);
    // The button's size is fixed, so losing the icon does not move the label above it.
    toolButton->setIcon(enabled ? IconPaths::getToolsOpenIcon() : QString());
}
