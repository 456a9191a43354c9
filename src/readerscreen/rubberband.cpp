/*
 * Shows a frame that can be dragged and resized: a QRubberBand covers the widget, and size grips
 * sit in its corners. Press, move and release drag the frame by way of m_dragging and
 * m_grabOffset, while a resize reaches resizeEvent, which makes the band follow. The frame starts
 * hidden.
 */
#include "readerscreen/rubberband.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QRubberBand>
#include <QSizeGrip>
#include <QVBoxLayout>

RubberBand::RubberBand(QWidget *parent)
    : QWidget(parent)
{
    // As a sub-window, the size grips resize this frame and not the window.
    setWindowFlags(Qt::SubWindow);
    setCursor(Qt::OpenHandCursor);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    auto grip = [this] {
        auto *g = new QSizeGrip(this);
        g->setFixedSize(15, 15);
        return g;
    };
    // The alignment pins each grip to its corner, and QSizeGrip works out from its position which
    // corner it resizes.
    top->addWidget(grip(), 0, Qt::AlignTop | Qt::AlignLeft);
    top->addWidget(grip(), 0, Qt::AlignTop | Qt::AlignRight);
    bottom->addWidget(grip(), 0, Qt::AlignBottom | Qt::AlignLeft);
    bottom->addWidget(grip(), 0, Qt::AlignBottom | Qt::AlignRight);
    layout->addLayout(top, 1);
    layout->addLayout(bottom, 1);

    m_band = new QRubberBand(QRubberBand::Rectangle, this);
    m_band->move(0, 0);
    m_band->show();
    hide();
}

RubberBand::~RubberBand()
{
    // Deleting the band here also takes it off the child list, so QWidget's destructor does not
    // delete it again.
    delete m_band;
    m_band = nullptr;
}

void RubberBand::mousePressEvent(QMouseEvent *event)
{
    m_grabOffset = event->localPos().toPoint();
    m_dragging = true;
}

void RubberBand::mouseReleaseEvent(QMouseEvent *) { m_dragging = false; }

void RubberBand::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    // Grabbed at (10, 5) with the frame at (100, 100), a move to local (30, 5) is (130, 105) in
    // the parent. The frame goes to (120, 100), and the pointer is over (10, 5) again.
    const QPoint inParent = mapToParent(event->localPos().toPoint());
    move(inParent - m_grabOffset);
}

void RubberBand::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor grey(190, 190, 190);
    painter.setPen(grey);
    painter.setBrush(QBrush(grey, Qt::SolidPattern));
    const qreal w = width();
    const qreal h = height();
    // The legs of 15 match the fixed size of the grips.
    const QPolygonF corners[] = {
        QPolygonF({QPointF(0, 0), QPointF(0, 15), QPointF(15, 0)}),
        QPolygonF({QPointF(w, 0), QPointF(w, 15), QPointF(w - 15, 0)}),
        QPolygonF({QPointF(0, h), QPointF(0, h - 15), QPointF(15, h)}),
        QPolygonF({QPointF(w, h), QPointF(w - 15, h), QPointF(w, h - 15)}),
    };
    for (const QPolygonF &corner : corners)
        painter.drawPolygon(corner, Qt::OddEvenFill);
}

void RubberBand::resizeEvent(QResizeEvent *event) { m_band->resize(event->size()); }
