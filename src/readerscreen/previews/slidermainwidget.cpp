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
    m_lazy.scrollArea = new QScrollArea;
    m_lazy.scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_lazy.scrollArea);

    m_lazy.container = new QWidget;
    m_lazy.container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    new QHBoxLayout(m_lazy.container);
    m_lazy.scrollArea->setWidgetResizable(true);
    m_lazy.scrollArea->setWidget(m_lazy.container);

    setAutoFillBackground(true);
    // The panel's ground as a palette colour: a style sheet here would be
    // inherited by every tile and every label of every tile.
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor(0xf1, 0xf2, 0xf2));
    setPalette(ground);
}

void SliderMainWidget::loadPreviews(const QList<PagePreview> &previews)
{
    m_lazy.load(previews, isVisible(), this, &SliderMainWidget::previewClicked);
}

void SliderMainWidget::selectPreview(int pagePosition)
{
    m_lazy.select(pagePosition);
}

QList<PreviewElement *> SliderMainWidget::tiles()
{
    makeWaitingTiles();
    return m_lazy.tiles;
}

QWidget *SliderMainWidget::container()
{
    makeWaitingTiles();
    return m_lazy.container;
}

void SliderMainWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    makeWaitingTiles();
}

void SliderMainWidget::makeWaitingTiles()
{
    m_lazy.make(this, &SliderMainWidget::previewClicked);
}

void SliderMainWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
