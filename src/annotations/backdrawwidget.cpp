#include "annotations/backdrawwidget.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

BackDrawWidget::BackDrawWidget(PathRecords pathList, const QVariantMap &pageGeometry)
    : QGraphicsWidget(nullptr, Qt::WindowFlags())
{
    setEnabled(false);
    setAutoFillBackground(true);
    QPalette pal;
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::transparent));
    setPalette(pal);

    pageScale = pageGeometry.value(QStringLiteral("pageScale")).toDouble();
    pageXOffset = pageGeometry.value(QStringLiteral("pageXOffset")).toDouble();
    pageYOffset = pageGeometry.value(QStringLiteral("pageYOffset")).toDouble();
    pageCurrentWidth = pageGeometry.value(QStringLiteral("pageCurrentWidth")).toDouble();
    pageCurrentHeight = pageGeometry.value(QStringLiteral("pageCurrentHeight")).toDouble();
    setGeometry(QRectF(pageXOffset * pageScale, pageYOffset * pageScale, pageCurrentWidth * pageScale,
                       pageCurrentHeight * pageScale));

    pen.setStyle(Qt::SolidLine);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);

    paths = std::move(pathList);
    if (!paths.isEmpty())
        update();
}

void BackDrawWidget::updateDraw(PathRecords pathList)
{
    paths = std::move(pathList);
    update();
}

QList<QPointF> BackDrawWidget::convertPoints(const QString &text) const
{
    QList<QPointF> result;
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (int i = 0; i < parts.size() - 1; i += 2) {
        const double x = parts.at(i).toDouble();
        const double y = parts.at(i + 1).toDouble();
        const QPointF scene(pageScale * (pageXOffset + pageCurrentWidth * x),
                            pageScale * (pageYOffset + pageCurrentHeight * y));
        result.append(mapFromScene(scene));
    }
    return result;
}

void BackDrawWidget::setUpPen(const PathRecord &stroke)
{
    const QStringList rgb = stroke.color.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (rgb.size() != 3)
        return;
    pen.setColor(QColor(rgb.at(0).toInt(), rgb.at(1).toInt(), rgb.at(2).toInt(), stroke.alphaChannel.toInt()));
    pen.setWidth(stroke.weight);
}

void BackDrawWidget::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (paths.isEmpty()) {
        painter->drawPath(QPainterPath());
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing, true);
    for (const PathRecord &stroke : qAsConst(paths)) {
        points = convertPoints(stroke.points);
        setUpPen(stroke);
        painter->setPen(pen);
        QPainterPath path;
        if (points.size() >= 2) {
            path.moveTo(points.first());
            for (int i = 1; i < points.size(); ++i)
                path.quadTo(points.at(i - 1), points.at(i));
            path.lineTo(points.last());
        }
        painter->drawPath(path);
        points.clear();
    }
}
