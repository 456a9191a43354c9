#include "readerscreen/previews/vitrinmainwidget.h"

#include "foundation/flowlayout.h"

namespace {

VitrinMainWidget::ExpandButtonProvider &expandButtonProvider()
{
    static VitrinMainWidget::ExpandButtonProvider provider;
    return provider;
}

} // namespace

void VitrinMainWidget::setExpandButtonProvider(ExpandButtonProvider provider)
{
    expandButtonProvider() = std::move(provider);
}

VitrinMainWidget::VitrinMainWidget(QWidget *parent)
    : PreviewPanel(new FlowLayout(35, -1, -1), parent)
{
    if (const ExpandButtonProvider &provider = expandButtonProvider()) {
        m_expandButton = provider(this, [this]() { emit expandClicked(); });
        if (m_expandButton) {
            m_expandButton->raise();
            placeExpandButton();
        }
    }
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
