#include "annotations/drawwidget.h"

#include "foundation/markercolor.h"

#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QPainter>
#include <QPalette>
#include <QtMath>

namespace {

// Pen widths of the weight values 0..5 (marker thin..thick, pen thin..thick).
const int kWeights[6] = {8, 12, 16, 2, 3, 4};

} // namespace

DrawWidget::DrawWidget(PathRecords paths, const QVariantMap &pageGeometry, PagePosition position, QVariantMap state)
    : QGraphicsWidget(nullptr, Qt::WindowFlags())
    , pagePosition(position)
{
    setEnabled(false);
    setAutoFillBackground(true);

    drawState = state;

    pageScale = pageGeometry.value(QStringLiteral("pageScale")).toDouble();
    pageXOffset = pageGeometry.value(QStringLiteral("pageXOffset")).toDouble();
    pageYOffset = pageGeometry.value(QStringLiteral("pageYOffset")).toDouble();
    pageCurrentWidth = pageGeometry.value(QStringLiteral("pageCurrentWidth")).toDouble();
    pageCurrentHeight = pageGeometry.value(QStringLiteral("pageCurrentHeight")).toDouble();

    setGeometry(QRectF(pageXOffset * pageScale, pageYOffset * pageScale, pageCurrentWidth * pageScale,
                       pageCurrentHeight * pageScale));
    pageTopLeftScene = QPointF(pageXOffset * pageScale, pageYOffset * pageScale);
    pageBottomRightScene =
        QPointF((pageCurrentWidth + pageXOffset) * pageScale, (pageCurrentHeight + pageYOffset) * pageScale);
    pageTopLeftItem = mapFromScene(pageTopLeftScene);
    pageBottomRightItem = mapFromScene(pageBottomRightScene);

    pen.setStyle(Qt::SolidLine);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);

    QPalette pal;
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::transparent));
    setPalette(pal);

    currentPoints.clear();
    pathList = std::move(paths);
    shapes.clear();
    for (const PathRecord &record : qAsConst(pathList))
        shapes.append(strokePath(textToPoints(record.points)));

    if (!drawState.isEmpty())
        setDrawState(drawState, 2);
}

void DrawWidget::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setPen(pen);
    if (drawState.value(QStringLiteral("Line_Mode")).toInt() == 0) {
        painter->drawPath(strokePath(currentPoints));
    } else {
        const QLineF line(lineStart, lineEnd);
        painter->drawLines(&line, 1);
    }
}

void DrawWidget::setDrawState(QVariantMap state, int drawToolStatus)
{
    currentDrawToolState = drawToolStatus;
    const QString mode = state.value(QStringLiteral("Line_Mode")).toString();
    const QString weight = state.value(QStringLiteral("Line_Weight")).toString();
    const QString color = state.value(QStringLiteral("Line_Color")).toString();
    changeDrawParam(QStringLiteral("0"), mode);
    changeDrawParam(QStringLiteral("1"), weight);
    changeDrawParam(QStringLiteral("2"), color);
}

void DrawWidget::changeDrawParam(QString type, QString value)
{
    int alpha = 255;
    if (currentDrawToolState == MARKER) {
        alpha = 130;
    } else if (currentDrawToolState != PEN) {
        qWarning().noquote()
            << "DrawWidget::changeDrawParam() Using Pen_alpha because of invalid currentDrawToolState ="
            << currentDrawToolState;
    }

    const int v = value.toInt();
    switch (type.toInt()) {
    case DrawToolLineMode:
        drawState.insert(QStringLiteral("Line_Mode"), v == 0 ? 0 : 1);
        break;
    case DrawToolLineWeight:
        if (v >= 0 && v <= 5)
            pen.setWidth(kWeights[v]);
        else
            qWarning().noquote() << "DrawWidget::changeDrawParam() In LineWeight invalid value.toInt()" << v;
        break;
    case DrawToolLineColor:
        if (v >= 0 && v <= 8 && v != 1) {
            QColor color(QLatin1Char('#') + markerColorToRgbHEX(static_cast<MarkerColor>(v)));
            color.setAlpha(alpha);
            pen.setColor(color);
        } else {
            qWarning().noquote() << "DrawWidget::changeDrawParam() In LineColor invalid value.toInt()" << v;
        }
        break;
    default:
        qWarning().noquote() << "DrawWidget::changeDrawParam() Invalid value.toInt()" << v;
        break;
    }
}

void DrawWidget::toggleMode() { deleteMode = deleteMode == 0 ? 1 : 0; }

void DrawWidget::resetDeleteMode() { deleteMode = 0; }

void DrawWidget::deleteAllPaths()
{
    pathList.clear();
    shapes.clear();
    emit updateDraw(pathList);
}

void DrawWidget::setPenFromRecord(const QString &color, const QString &alpha, int weight)
{
    const QStringList parts = color.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.size() >= 3)
        pen.setColor(QColor(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt(), alpha.toInt()));
    pen.setWidth(weight);
}

void DrawWidget::setDrawingEnabled(bool enabled)
{
    setEnabled(enabled);
    if (deleteMode == 1)
        deleteMode = 0;
}

QPointF DrawWidget::toPageFraction(const QPointF &scenePoint) const
{
    return QPointF((scenePoint.x() / pageScale - pageXOffset) / pageCurrentWidth,
                   (scenePoint.y() / pageScale - pageYOffset) / pageCurrentHeight);
}

QPointF DrawWidget::fractionToScene(double fx, double fy) const
{
    return QPointF(pageScale * (pageXOffset + pageCurrentWidth * fx),
                   pageScale * (pageYOffset + pageCurrentHeight * fy));
}

QString DrawWidget::pointsToText(const QList<QPointF> &points) const
{
    QStringList parts;
    parts.reserve(points.size() * 2);
    for (const QPointF &p : points) {
        const QPointF f = toPageFraction(mapToScene(p));
        parts << QString::number(f.x(), 'g', 6) << QString::number(f.y(), 'g', 6);
    }
    return parts.join(QLatin1Char(','));
}

QList<QPointF> DrawWidget::textToPoints(const QString &text) const
{
    QList<QPointF> points;
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (int i = 0; i + 1 < parts.size(); i += 2)
        points.append(mapFromScene(fractionToScene(parts.at(i).toDouble(), parts.at(i + 1).toDouble())));
    return points;
}

QPainterPath DrawWidget::strokePath(const QList<QPointF> &points)
{
    QPainterPath path;
    if (points.size() < 2)
        return path;
    path.moveTo(points.first());
    for (int i = 0; i + 1 < points.size(); ++i)
        path.quadTo(points.at(i), points.at(i + 1));
    path.lineTo(points.last());
    return path;
}

QPointF DrawWidget::limitToPage(const QPointF &position) const
{
    const QPointF scene = mapToScene(position);
    QPointF limited = position;
    if (scene.x() < pageTopLeftScene.x())
        limited.setX(pageTopLeftItem.x());
    else if (scene.x() > pageBottomRightScene.x())
        limited.setX(pageBottomRightItem.x());
    if (scene.y() < pageTopLeftScene.y())
        limited.setY(pageTopLeftItem.y());
    else if (scene.y() > pageBottomRightScene.y())
        limited.setY(pageBottomRightItem.y());
    return limited;
}

void DrawWidget::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    if (deleteMode != 0)
        return;
    if (drawState.value(QStringLiteral("Line_Mode")).toInt() == 0) {
        currentPoints.clear();
        currentPoints.append(event->pos());
    } else {
        lineStart = event->pos();
        lineEnd = event->pos();
    }
}

void DrawWidget::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (deleteMode != 0)
        return;
    const QPointF limited = limitToPage(event->pos());
    if (drawState.value(QStringLiteral("Line_Mode")).toInt() == 0) {
        currentPoints.append(limited);
    } else if (lineDirection == 2) {
        const QPointF a = mapToScene(lineStart);
        const QPointF b = mapToScene(limited);
        const int dx = static_cast<int>(qAbs(a.x() - b.x()));
        const int dy = static_cast<int>(qAbs(a.y() - b.y()));
        if (dx > dy) {
            lineEnd = QPointF(limited.x(), lineStart.y());
            lineDirection = 1;
        } else {
            lineEnd = QPointF(lineStart.x(), limited.y());
            lineDirection = 0;
        }
    } else if (lineDirection == 1) {
        lineEnd = QPointF(limited.x(), lineStart.y());
    } else {
        lineEnd = QPointF(lineStart.x(), limited.y());
    }
    update(QRectF());
}

void DrawWidget::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (deleteMode != 0) {
        deletePathAt(event->pos());
    } else {
        QList<QPointF> stroke;
        if (drawState.value(QStringLiteral("Line_Mode")).toInt() == 0) {
            stroke = thinStroke(currentPoints);
            currentPoints.clear();
        } else {
            stroke = straightLinePoints(lineDirection);
            lineDirection = 2;
            lineStart = QPointF();
            lineEnd = QPointF();
        }
        if (stroke.size() >= 2) {
            PathRecord kept;
            if (currentDrawToolState == PEN)
                kept.type = QStringLiteral("pen");
            else if (currentDrawToolState == MARKER)
                kept.type = QStringLiteral("marker");
            const QColor c = pen.color();
            kept.color = QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
            kept.alphaChannel = QString::number(c.alpha());
            kept.weight = pen.width();
            kept.points = pointsToText(stroke);
            QVariantMap record;
            if (!kept.type.isEmpty())
                record.insert(QStringLiteral("path_type"), kept.type);
            record.insert(QStringLiteral("color"), kept.color);
            record.insert(QStringLiteral("alpha_channel"), kept.alphaChannel);
            record.insert(QStringLiteral("weight"), kept.weight);
            record.insert(QStringLiteral("points"), kept.points);
            pathList.append(kept);
            shapes.append(strokePath(stroke));
            emit saveNewPath(record, pagePosition);
        }
    }
    emit updateDraw(pathList);
    update(QRectF());
}

QList<QPointF> DrawWidget::thinStroke(const QList<QPointF> &points) const
{
    QList<QPointF> kept;
    if (points.isEmpty())
        return kept;
    kept.append(points.first());
    QPointF reference = mapToScene(points.first());
    for (int i = 1; i < points.size(); ++i) {
        const QPointF scene = mapToScene(points.at(i));
        if (qAbs(scene.x() - reference.x()) > 0.7 || qAbs(scene.y() - reference.y()) >= 0.7) {
            kept.append(points.at(i));
            reference = scene;
        }
    }
    return kept;
}

QList<QPointF> DrawWidget::straightLinePoints(int direction) const
{
    QList<QPointF> points;
    points.append(lineStart);
    if (direction == 1) {
        double v = lineStart.x();
        while (lineEnd.x() > v) {
            v += 2.0;
            points.append(QPointF(v, lineStart.y()));
        }
    } else if (direction == 0) {
        double v = lineStart.y();
        while (lineEnd.y() > v) {
            v += 2.0;
            points.append(QPointF(lineStart.x(), v));
        }
    }
    points.append(lineEnd);
    return points;
}

void DrawWidget::deletePathAt(const QPointF &position)
{
    const QRectF square(position.x() - 2, position.y() - 2, 4, 4);
    int hit = -1;
    for (int i = 0; i < shapes.size(); ++i) {
        if (shapes.at(i).intersects(square))
            hit = i;
    }
    if (hit < 0)
        return;
    pathList.removeAt(hit);
    shapes.removeAt(hit);
    emit deleteSinglePath(hit, pagePosition);
}
