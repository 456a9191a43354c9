#include "readerscreen/previews/slidermainwidget.h"

#include "readerscreen/previews/previewelement.h"
#include "readerscreen/previews/previewtiles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QStyleOption>
#include <QTimer>

#include <utility>

SliderMainWidget::SliderMainWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QScrollArea;
    m_scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_scrollArea);

    m_container = new QWidget;
    m_container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    new QHBoxLayout(m_container);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setWidget(m_container);

    setAutoFillBackground(true);
    // The panel's ground as a palette colour: a style sheet here would be
    // inherited by every tile and every label of every tile.
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor(0xf1, 0xf2, 0xf2));
    setPalette(ground);
}

void SliderMainWidget::loadPreviews(const QList<PagePreview> &previews)
{
    if (isVisible()) {
        m_pending = PreviewTiles::Pending();
        PreviewTiles::reload(m_container, m_tiles, previews, this, &SliderMainWidget::previewClicked);
        return;
    }
    // Hidden: the old tiles go now, the new ones are made when needed.
    PreviewTiles::clear(m_container->layout(), m_tiles);
    m_pending.wait(previews);
}

void SliderMainWidget::selectPreview(int pagePosition)
{
    if (m_pending.waiting)
        m_pending.select(pagePosition);
    else
        PreviewTiles::select(m_scrollArea, m_tiles, pagePosition);
}

QList<PreviewElement *> SliderMainWidget::tiles()
{
    makeWaitingTiles();
    return m_tiles;
}

QWidget *SliderMainWidget::container()
{
    makeWaitingTiles();
    return m_container;
}

void SliderMainWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    makeWaitingTiles();
}

void SliderMainWidget::makeWaitingTiles()
{
    if (!m_pending.waiting)
        return;
    const PreviewTiles::Pending pending = std::exchange(m_pending, PreviewTiles::Pending());
    PreviewTiles::reload(m_container, m_tiles, pending.previews, this, &SliderMainWidget::previewClicked);
    if (pending.selected) {
        PreviewTiles::select(m_scrollArea, m_tiles, pending.position);
        // Made on the way to the screen: the tiles have their places once
        // the layouts have run, and the current one is brought into view then.
        QTimer::singleShot(0, this, [this] { PreviewTiles::scrollToSelected(m_scrollArea, m_tiles); });
    }
}

void SliderMainWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
