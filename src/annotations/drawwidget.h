#pragma once

#include "foundation/annotationtypes.h"
#include "foundation/contentrecordtypes.h"

#include <QGraphicsWidget>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QVariantMap>

// The front drawing layer of one page side: it covers the page image, takes
// the mouse while a draw tool is open, paints only the stroke in progress
// and keeps the side's stroke records (oldest first) with one hit-test shape
// each. Stored strokes are painted by the BackDrawWidget behind it.
//
// A record's "points" text holds the page fractions of the stroke's points,
// x then y, joined by ",", so a stroke does not depend on zoom or side.
class DrawWidget : public QGraphicsWidget
{
    Q_OBJECT
public:
    DrawWidget(PathRecords paths, const QVariantMap &pageGeometry, PagePosition pagePosition, QVariantMap drawState);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void setDrawState(QVariantMap drawState, int drawToolStatus);
    void deleteAllPaths();
    void resetDeleteMode();

    // Not used by the reader screen; kept for callers that set the pen
    // from a stored record or toggle input directly.
    void setPenFromRecord(const QString &color, const QString &alpha, int weight);
    void setDrawingEnabled(bool enabled);
    QPointF toPageFraction(const QPointF &scenePoint) const;

    // Read access for the owner and tests.
    PathRecords getPathList() const { return pathList; }
    int getShapeCount() const { return shapes.size(); }
    QPainterPath getShape(int index) const { return shapes.value(index); }
    QPen getPen() const { return pen; }
    QVariantMap getDrawState() const { return drawState; }
    int getDeleteMode() const { return deleteMode; }
    int getCurrentDrawToolState() const { return currentDrawToolState; }

    // Points text of layer points, and layer points of a points text.
    QString pointsToText(const QList<QPointF> &points) const;
    QList<QPointF> textToPoints(const QString &text) const;
    // The stroke path through a point list (empty below two points).
    static QPainterPath strokePath(const QList<QPointF> &points);

signals:
    void saveNewPath(QVariantMap pathInfo, PagePosition pagePosition);
    void updateDraw(PathRecords pathList);
    void deleteSinglePath(int index, PagePosition pagePosition);

public slots:
    void changeDrawParam(QString type, QString value);
    void toggleMode();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;

public:
    QList<QPointF> thinStroke(const QList<QPointF> &points) const;
    QList<QPointF> straightLinePoints(int direction) const;
    void deletePathAt(const QPointF &position);

private:
    QPointF fractionToScene(double fx, double fy) const;
    QPointF limitToPage(const QPointF &position) const;

    double pageScale = 0;
    double pageXOffset = 0;
    double pageYOffset = 0;
    double pageCurrentWidth = 0;
    double pageCurrentHeight = 0;
    QVariantMap drawState;
    PathRecords pathList;
    QList<QPointF> currentPoints;
    QPen pen;
    PagePosition pagePosition;
    QPointF pageTopLeftScene;
    QPointF pageBottomRightScene;
    QPointF pageTopLeftItem;
    QPointF pageBottomRightItem;
    QPointF lineStart;
    QPointF lineEnd;
    int currentDrawToolState = 2;
    int lineDirection = 2;
    int deleteMode = 0;
    QList<QPainterPath> shapes;
};
