#pragma once

// Shared pieces of the page-scene tests: a real sample book opened through
// the issue data service, rendered pages, plain pixmaps and mouse events
// sent straight to a view's viewport.

#include <QColor>
#include <QEvent>
#include <QPixmap>
#include <QPoint>
#include <QString>

class QGraphicsView;

namespace SceneFixture {

// The sample textbook of these tests, written and opened once per run.
QString openSampleBook();
// Page position (1 = first page) of the sample book as rendered at 100 %;
// a null pixmap when it cannot be drawn.
QPixmap renderedPage(int position);
// The page's width in scene units, from the issue data.
double pageWidth(int position);

QPixmap solid(int width, int height, const QColor &colour = Qt::white);

// Sends one mouse event to the view's viewport at a viewport position.
void mouse(QGraphicsView *view, QEvent::Type type, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton);
// Press and release at one place, no move in between.
void click(QGraphicsView *view, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton);

// The viewport position that the view reports as the scene point.
QPoint viewportPointFor(QGraphicsView *view, const QPointF &scenePoint);

} // namespace SceneFixture
