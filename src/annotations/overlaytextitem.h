#pragma once

#include "foundation/annotationtypes.h"
#include "foundation/contentrecordtypes.h"

#include <QGraphicsWidget>
#include <QPointF>
#include <QVariantMap>

// A box of plain text placed on a page. It is moved by dragging and resized
// by its corners; its place and size are kept as page fractions so that it
// lands on the same spot at every zoom.
class OverlayTextItem : public QGraphicsWidget
{
    Q_OBJECT
public:
    OverlayTextItem(int pageId, PagePosition pagePosition, QVariantMap data, QGraphicsItem *parent = nullptr);
    // A stored text on the page of that geometry, placed by its rectangle
    // ("[x, y, width, height]" in page fractions).
    OverlayTextItem(PagePosition pagePosition, const OverlayTextRecord &stored, const QVariantMap &pageGeometry,
                    QGraphicsItem *parent = nullptr);

    void select();
    void deselect();
    bool isSelectedBox() const { return selected; }
    QVariantMap getData() const;

    QString getId() const { return id; }
    QString getText() const { return text; }
    void setText(const QString &value);
    double boxWidth() const { return width; }
    double boxHeight() const { return height; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The "rect" text of a position and size.
    static QString rectText(double x, double y, double w, double h);

signals:
    void showEditPopup(QVariantMap data);
    void updateOverlayText(QVariantMap data);

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void place(const QVariantMap &pageGeometry, const QPointF &fractions, double widthFraction, double heightFraction);

    QString id;
    QString text;
    bool moved = false;
    QPointF savedPosition;
    QPointF currentPosition;
    QPointF coords;
    double pageScale = 0;
    double pageXOffset = 0;
    double pageYOffset = 0;
    double pageCurrentWidth = 0;
    double pageCurrentHeight = 0;
    bool resizeAccepted = false;
    bool moveWithResize = false;
    int pageId = 0;
    PagePosition pagePosition;
    double width = 0;
    double height = 0;
    double widthFraction = 0;
    double heightFraction = 0;
    bool resizing = false;
    int corner = -1;
    bool selected = false;
};
