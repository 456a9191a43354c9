/*
 * Offers marker colours or a delete button as two stacked pages of one small bar and reports the
 * choice as a signal; the selection itself is left to the receiver. The owner calls switchState()
 * before placing the bar, since that call sets its size as well as its page.
 */
#include "articles/richtextmarkertoolbar.h"

#include "foundation/blackbarbutton.h"
#include "foundation/iconpaths.h"

#include <QHBoxLayout>
#include <QStackedLayout>

RichtextMarkerToolbar::RichtextMarkerToolbar(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(QStringLiteral("#222222")));
    setPalette(pal);
    m_layout = new QStackedLayout(this);

    auto *colors = new QWidget(this);
    auto *colorsLayout = new QHBoxLayout(colors);
    colorsLayout->setSpacing(1);
    colorsLayout->setContentsMargins(1, 1, 1, 1);
    // The position in m_buttons stands for the colour, so button order, icon index and the
    // MarkerColor values have to agree.
    for (int i = 0; i < 4; ++i) {
        auto *button = new BlackBarButton(true, colors);
        button->setFixedSize(60, 60);
        button->setIcon(IconPaths::getMarkerColorIcon(i, false));
        m_buttons.append(button);
        colorsLayout->addWidget(button);
        connect(button, &BlackBarButton::clicked, this, &RichtextMarkerToolbar::colorClicked);
    }

    auto *deletePage = new QWidget(this);
    auto *deleteLayout = new QHBoxLayout(deletePage);
    deleteLayout->setSpacing(1);
    deleteLayout->setContentsMargins(1, 1, 1, 1);
    auto *deleteButton = new BlackBarButton(true, deletePage);
    deleteButton->setFixedSize(60, 60);
    deleteButton->setIcon(IconPaths::getMarkerOffIcon());
    deleteLayout->addWidget(deleteButton);
    connect(deleteButton, &BlackBarButton::clicked, this, &RichtextMarkerToolbar::deleteSelection);

    m_layout->addWidget(colors);
    m_layout->addWidget(deletePage);
}

int RichtextMarkerToolbar::currentPage() const { return m_layout->currentIndex(); }

void RichtextMarkerToolbar::switchState(RichtextMarkerToolbar::State state)
{
    if (state == Delete) {
        m_layout->setCurrentIndex(1);
        resize(62, 62);
    } else if (state == Colors) {
        m_layout->setCurrentIndex(0);
        // Four buttons of 60, three gaps of 1 and two margins of 1 make 245; a single button with
        // its margins makes 62.
        resize(245, 62);
    }
}

void RichtextMarkerToolbar::colorClicked()
{
    // sender() is set only while a signal is being delivered, so this slot has to be reached
    // through a button's click. The third button, for example, gives index 2.
    const int index = m_buttons.indexOf(qobject_cast<BlackBarButton *>(sender()));
    emit colorSelected(static_cast<MarkerColor>(index));
}
