#pragma once

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPointF>

// A left click (press and release) at a point of the scene, as the view
// would deliver it.
inline void press(QGraphicsScene &scene, const QPointF &pos)
{
    QGraphicsSceneMouseEvent e(QEvent::GraphicsSceneMousePress);
    e.setScenePos(pos);
    e.setButton(Qt::LeftButton);
    e.setButtons(Qt::LeftButton);
    QApplication::sendEvent(&scene, &e);
    QGraphicsSceneMouseEvent r(QEvent::GraphicsSceneMouseRelease);
    r.setScenePos(pos);
    r.setButton(Qt::LeftButton);
    QApplication::sendEvent(&scene, &r);
}
