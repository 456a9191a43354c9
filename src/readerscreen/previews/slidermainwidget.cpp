#include "readerscreen/previews/slidermainwidget.h"

#include "readerscreen/previews/previewelement.h"
#include "readerscreen/previews/previewtiles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStyleOption>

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
    setStyleSheet(QStringLiteral("SliderMainWidget{ background-color: #f1f2f2; }"));
}

void SliderMainWidget::loadPreviews(const QList<PagePreview> &previews)
{
    QLayout *layout = m_container->layout();
    PreviewTiles::clear(layout, m_tiles);
    const QList<PreviewElement *> tiles = PreviewTiles::build(previews, m_container);
    for (PreviewElement *tile : tiles) {
        layout->addWidget(tile);
        m_tiles.append(tile);
        connect(tile, &PreviewElement::clicked, this, &SliderMainWidget::previewClicked);
    }
}

void SliderMainWidget::selectPreview(int pagePosition)
{
    PreviewTiles::select(m_scrollArea, m_tiles, pagePosition);
}

void SliderMainWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
