/*
 * Sets up the grid panel and keeps its expand button 10 pixels from the left edge, centred again
 * on each resize. The button is a child of the panel, not of the scrolled container, so it stays
 * put over the tiles.
 */
#include "readerscreen/previews/vitrinmainwidget.h"

#include "extras/vitrinexpandbutton.h"
#include "foundation/flowlayout.h"

VitrinMainWidget::VitrinMainWidget(QWidget *parent)
    : PreviewPanel(new FlowLayout(35, -1, -1), parent)
{
    auto *button = new VitrinExpandButton(this);
    connect(button, &VitrinExpandButton::vitrinButtonClicked, this, &VitrinMainWidget::expandClicked);
    m_expandButton = button;
    m_expandButton->raise();
    placeExpandButton();
}

void VitrinMainWidget::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event)
    placeExpandButton();
}

void VitrinMainWidget::placeExpandButton()
{
    if (m_expandButton)
        m_expandButton->move(10, height() / 2 - m_expandButton->height() / 2);
}
