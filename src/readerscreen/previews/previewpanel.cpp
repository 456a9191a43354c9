/*
 * Builds the scroll area and tile container of a preview panel and decides when its tiles are
 * made. A load on a visible panel makes them at once; on a hidden one the list waits in m_lazy
 * until showEvent, tiles() or container() calls makeWaitingTiles, which does nothing when no load
 * waits. A selection made meanwhile waits with the list.
 */
#include "readerscreen/previews/previewpanel.h"

#include "readerscreen/previews/previewelement.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QStyleOption>

PreviewPanel::PreviewPanel(QLayout *containerLayout, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_lazy.scrollArea = new QScrollArea;
    layout->addWidget(m_lazy.scrollArea);

    m_lazy.container = new QWidget;
    m_lazy.container->setLayout(containerLayout);
    m_lazy.scrollArea->setWidgetResizable(true);
    m_lazy.scrollArea->setWidget(m_lazy.container);

    setAutoFillBackground(true);
    // The panel's ground as a palette colour: a style sheet here would be
    // inherited by every tile and every label of every tile.
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor(0xf1, 0xf2, 0xf2));
    setPalette(ground);
}

void PreviewPanel::loadPreviews(const QList<PagePreview> &previews)
{
    // isVisible() is also false while an ancestor is hidden, so a load made before the screen is
    // shown waits for showEvent too.
    m_lazy.load(previews, isVisible(), this, &PreviewPanel::previewClicked);
}

void PreviewPanel::selectPreview(int pagePosition) { m_lazy.select(pagePosition); }

QList<PreviewElement *> PreviewPanel::tiles()
{
    makeWaitingTiles();
    return m_lazy.tiles;
}

QWidget *PreviewPanel::container()
{
    makeWaitingTiles();
    return m_lazy.container;
}

void PreviewPanel::showEvent(QShowEvent *event)
{
    // The show event comes before the first paint, so tiles made here are in place for it.
    QWidget::showEvent(event);
    makeWaitingTiles();
}

void PreviewPanel::makeWaitingTiles() { m_lazy.make(this, &PreviewPanel::previewClicked); }

void PreviewPanel::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
