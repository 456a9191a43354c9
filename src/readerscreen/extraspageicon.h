#pragma once

#include <QGraphicsWidget>
#include <QPointF>
#include <QVariantMap>

// The 24 x 24 marker on a page whose per-page extras are not downloaded,
// placed at a point given as fractions of the page.
class ExtrasPageIcon : public QGraphicsWidget
{
    Q_OBJECT
public:
    explicit ExtrasPageIcon(const QVariantMap &data, QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QPointF position() const { return m_position; }

private:
    QPointF m_position;
    QPointF m_startPosition;
    double m_pageScale = 0;
    double m_pageXOffset = 0;
    double m_pageYOffset = 0;
    double m_pageWidth = 0;
    double m_pageHeight = 0;
};
