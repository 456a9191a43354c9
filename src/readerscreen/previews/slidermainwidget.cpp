#include "readerscreen/previews/slidermainwidget.h"

#include "readerscreen/previews/previewelement.h"
#include "readerscreen/previews/previewtiles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPalette>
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
    // The panel's ground as a palette colour: a style sheet here would be
    // inherited by every tile and every label of every tile.
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor(0xf1, 0xf2, 0xf2));
    setPalette(ground);
}

void SliderMainWidget::loadPreviews(const QList<PagePreview> &previews)
{
    PreviewTiles::reload(m_container, m_tiles, previews, this, &SliderMainWidget::previewClicked);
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
