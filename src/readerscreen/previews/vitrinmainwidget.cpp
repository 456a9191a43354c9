#include "readerscreen/previews/vitrinmainwidget.h"

#include "foundation/flowlayout.h"
#include "readerscreen/previews/previewelement.h"
#include "readerscreen/previews/previewtiles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QStyleOption>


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
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_lazy.scrollArea = new QScrollArea;
    layout->addWidget(m_lazy.scrollArea);

    m_lazy.container = new QWidget;
    new FlowLayout(m_lazy.container, 35, -1, -1);
    m_lazy.scrollArea->setWidgetResizable(true);
    m_lazy.scrollArea->setWidget(m_lazy.container);

    setAutoFillBackground(true);
    // The panel's ground as a palette colour: a style sheet here would be
    // inherited by every tile and every label of every tile.
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor(0xf1, 0xf2, 0xf2));
    setPalette(ground);

    if (const ExpandButtonProvider &provider = expandButtonProvider()) {
        m_expandButton = provider(this, [this]() { emit expandClicked(); });
        if (m_expandButton) {
            m_expandButton->raise();
            placeExpandButton();
        }
    }
}

void VitrinMainWidget::loadPreviews(const QList<PagePreview> &previews)
{
    m_lazy.load(previews, isVisible(), this, &VitrinMainWidget::previewClicked);
}

void VitrinMainWidget::selectPreview(int pagePosition)
{
    m_lazy.select(pagePosition);
}

QList<PreviewElement *> VitrinMainWidget::tiles()
{
    makeWaitingTiles();
    return m_lazy.tiles;
}

QWidget *VitrinMainWidget::container()
{
    makeWaitingTiles();
    return m_lazy.container;
}

void VitrinMainWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    makeWaitingTiles();
}

void VitrinMainWidget::makeWaitingTiles()
{
    m_lazy.make(this, &VitrinMainWidget::previewClicked);
}

void VitrinMainWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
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
