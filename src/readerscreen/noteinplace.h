#pragma once

#include "foundation/contentrecordtypes.h"

#include <QGraphicsWidget>
#include <QPointF>
#include <QString>
#include <QVariantMap>

// The icon of an in-place note on the page scene. A click opens the note, a
// drag moves it and reports the new place as fractions of the page.
class NoteInplace : public QGraphicsWidget
{
    Q_OBJECT
public:
    // A note's map with the page geometry's keys ("pageScale", …) among its own.
    explicit NoteInplace(const QVariantMap &note, QGraphicsItem *parent = nullptr);
    // A note's record on the page of that geometry.
    NoteInplace(const NoteRecord &note, const QVariantMap &pageGeometry, QGraphicsItem *parent = nullptr);

    int getNoteId() const;
    void setNoteId(int id);
    QString getType() const { return type; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void noteInplaceClicked(int id, const QString &type);
    void noteInplaceButtonPress();
    void noteInplaceChangePosition(int noteId, double x, double y);

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void place(double x, double y, const QVariantMap &pageGeometry);

    int noteId = 0;
    bool isMoving = false;
    QPointF savedPos;
    QPointF currentPos;
    QString type;
    double pageScale = 0;
    double pageXOffset = 0;
    double pageYOffset = 0;
    double pageCurrentWidth = 0;
    double pageCurrentHeight = 0;
};
