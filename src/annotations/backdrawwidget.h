#pragma once

#include "foundation/contentrecordtypes.h"

#include <QGraphicsWidget>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QVariantMap>

// The back drawing layer of one page side: paints the side's stored pen and
// marker strokes beneath the live DrawWidget. It takes no input.
class BackDrawWidget : public QGraphicsWidget
{
    Q_OBJECT
public:
    BackDrawWidget(PathRecords paths, const QVariantMap &pageGeometry);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    PathRecords getPaths() const { return paths; }

public slots:
    void updateDraw(PathRecords pathList);

private:
    QList<QPointF> convertPoints(const QString &text) const;
    void setUpPen(const PathRecord &stroke);

    double pageScale = 0;
    double pageXOffset = 0;
    double pageYOffset = 0;
    double pageCurrentWidth = 0;
    double pageCurrentHeight = 0;
    PathRecords paths;
    QList<QPointF> points;
    QPen pen;
};
