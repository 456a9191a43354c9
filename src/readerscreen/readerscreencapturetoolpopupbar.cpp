/*
 * Builds a two-button bar whose order follows the page side and turns clicks into the bar's own
 * signals. Close is passed straight on, while save goes through a slot that adds the page side
 * kept from construction.
 */
#include "readerscreen/readerscreencapturetoolpopupbar.h"

#include <QHBoxLayout>

#include "foundation/blackbarbutton.h"
#include "foundation/iconpaths.h"

ReaderScreenCaptureToolPopupBar::ReaderScreenCaptureToolPopupBar(PagePosition pagePosition, QWidget *parent)
    : QWidget(parent)
    , m_pagePosition(pagePosition)
{
    // The size fits the buttons exactly: 1 + 40 + 1 + 60 + 1 = 103 across and 1 + 60 + 1 = 62
    // down, so change them together.
    setFixedSize(103, 62);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(QStringLiteral("#222222")));
    setPalette(pal);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    // Close is added first, so it stands at the left on the left page and at the right otherwise.
    layout->setDirection(pagePosition == PagePositionLeft ? QBoxLayout::LeftToRight : QBoxLayout::RightToLeft);

    auto *closeButton = new BlackBarButton(true, nullptr);
    closeButton->setIcon(IconPaths::getScreenshotOffIcon());
    closeButton->setFixedSize(40, 60);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    layout->addWidget(closeButton);
    connect(closeButton, &BlackBarButton::clicked, this, &ReaderScreenCaptureToolPopupBar::closePopupClicked);

    auto *saveButton = new BlackBarButton(true, nullptr);
    saveButton->setIcon(IconPaths::getCheckDoneIcon());
    saveButton->setFixedSize(60, 60);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    layout->addWidget(saveButton);
    connect(saveButton, &BlackBarButton::clicked, this, &ReaderScreenCaptureToolPopupBar::saveScreenCapture);
}

void ReaderScreenCaptureToolPopupBar::saveScreenCapture() { emit saveScreenCaptureClicked(m_pagePosition); }
