#include "readerscreen/previews/vitrinmainwidget.h"

#include "foundation/flowlayout.h"
#include "readerscreen/previews/previewelement.h"
#include "readerscreen/previews/previewtiles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QStyleOption>
#include <QTimer>

#include <utility>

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
    m_scrollArea = new QScrollArea;
    layout->addWidget(m_scrollArea);

    m_container = new QWidget;
    new FlowLayout(m_container, 35, -1, -1);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setWidget(m_container);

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
    if (isVisible()) {
        m_pending = PreviewTiles::Pending();
        PreviewTiles::reload(m_container, m_tiles, previews, this, &VitrinMainWidget::previewClicked);
        return;
    }
    // Hidden: the old tiles go now, the new ones are made when needed.
    PreviewTiles::clear(m_container->layout(), m_tiles);
    m_pending.wait(previews);
}

void VitrinMainWidget::selectPreview(int pagePosition)
{
    if (m_pending.waiting)
        m_pending.select(pagePosition);
    else
        PreviewTiles::select(m_scrollArea, m_tiles, pagePosition);
}

QList<PreviewElement *> VitrinMainWidget::tiles()
{
    makeWaitingTiles();
    return m_tiles;
}

QWidget *VitrinMainWidget::container()
{
    makeWaitingTiles();
    return m_container;
}

void VitrinMainWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    makeWaitingTiles();
}

void VitrinMainWidget::makeWaitingTiles()
{
    if (!m_pending.waiting)
        return;
    const PreviewTiles::Pending pending = std::exchange(m_pending, PreviewTiles::Pending());
    PreviewTiles::reload(m_container, m_tiles, pending.previews, this, &VitrinMainWidget::previewClicked);
    if (pending.selected) {
        PreviewTiles::select(m_scrollArea, m_tiles, pending.position);
        // Made on the way to the screen: the tiles have their places once
        // the layouts have run, and the current one is brought into view then.
        QTimer::singleShot(0, this, [this] { PreviewTiles::scrollToSelected(m_scrollArea, m_tiles); });
    }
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
