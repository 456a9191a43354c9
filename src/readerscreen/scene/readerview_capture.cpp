// The screen-capture frame and the view's own mouse and focus handling.

#include "readerscreen/scene/readerview.h"

#include "annotations/drawwidget.h"
#include "foundation/wholefile.h"
#include "readerscreen/rubberband.h"

#include <QBuffer>
#include <QDebug>
#include <QFileInfo>
#include <QFocusEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

// Works as a toggle: a call while the frame is showing hides it and leaves its geometry alone.
void ReaderView::showRubberBand()
{
    if (rubberBand->isVisible()) {
        rubberBand->hide();
        return;
    }
    const int w = width();
    const int h = height();
    // The frame is centred and half as large as the view each way: a view of 800 by 600 gives a
    // frame at 200, 150 of 400 by 300.
    rubberBand->setGeometry(w / 2 - w / 4, h / 2 - h / 4, w / 2, h / 2);
    rubberBand->show();
}

void ReaderView::hideRubberBand() { rubberBand->hide(); }

// The result is true only if the picture was made, encoded and stored. Encoding comes before any
// writing, so an unknown format leaves the target file untouched.
bool ReaderView::saveScreenCapture(const QString &p_filename)
{
    const int w = rubberBand->width();
    const int h = rubberBand->height();
    // A frame with no width or height gives a null image, which ends the capture here.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return false;
    // Whatever the rendering leaves uncovered must not carry stale memory.
    image.fill(Qt::transparent);

    QPainter painter(&image);
    // The frame has to be on screen at this point: a hidden widget has an empty visible region,
    // and render() takes a null source rectangle to mean the whole viewport.
    const QRect source(rubberBand->pos(), rubberBand->visibleRegion().boundingRect().size());
    const QRectF target(0, 0, w, h);
    render(&painter, target, source, Qt::KeepAspectRatio);
    // Painting on the image has to be finished before it is read for encoding.
    painter.end();

    // Encoded in memory in the format the name asks for, then stored whole
    // (a full disk can take a file's start and report the rest written).
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The suffix picks the encoder: "shot.png" gives "png". A name without a suffix fails before
    // save() is tried.
    const QByteArray format = QFileInfo(p_filename).suffix().toLatin1();
    if (format.isEmpty() || !image.save(&buffer, format.constData())) {
        qWarning() << "ReaderView::saveScreenCapture() Cannot encode" << p_filename;
        return false;
    }
    buffer.close();
    return WholeFile::write(p_filename, bytes, "ReaderView::saveScreenCapture()");
}

void ReaderView::focusInEvent(QFocusEvent *evt)
{
    Q_UNUSED(evt)
    emit focused();
}

void ReaderView::mousePressEvent(QMouseEvent *event)
{
    // Press clears the flag, a move sets it and release reads it, which is how a click is told
    // from a drag. Moves made before the press therefore don't count.
    mouseDragged = false;
    QGraphicsView::mousePressEvent(event);
}

void ReaderView::mouseMoveEvent(QMouseEvent *event)
{
    mouseDragged = true;
    QGraphicsView::mouseMoveEvent(event);
}

// Reports a click as a fraction of the page, whatever the page's scale. It is called for both
// sides on each click, and the bounds test picks the page that was hit.
void ReaderView::reportPageClick(PagePosition position, const QPointF &scenePoint)
{
    PageGraphicsPixmap *page = side(position).page;
    DrawWidget *drawArea = side(position).drawArea;
    if (!page)
        return;
    const QPixmap &pixmap = page->pixmap();
    const int pw = pixmap.width();
    const int ph = pixmap.height();
    if (pw <= 0 || ph <= 0)
        return;
    const double s = page->scale();
    const QPointF offset = page->offset();
    // Edges in scene units, taking the page item to stand at the scene's origin. With scale 0.5,
    // offset 1000 and width 800 they are 500 and 900; a click at 700 maps to 1400 on the item, and
    // (1400 - 1000) / 800 gives the fraction 0.5.
    const double left0 = s * offset.x();
    const double right0 = s * (offset.x() + pw);
    const double top0 = s * offset.y();
    const double bottom0 = s * (offset.y() + ph);
    if (scenePoint.x() < left0 || scenePoint.x() > right0 || scenePoint.y() < top0 || scenePoint.y() > bottom0)
        return;

    const QPointF local = page->mapFromScene(scenePoint);
    const QPointF fraction((local.x() - offset.x()) / pw, (local.y() - offset.y()) / ph);
    // While the draw layer is enabled the mouse belongs to the drawing, so the click isn't
    // reported as a page click.
    if (drawArea && drawArea->isEnabled())
        return;
    if (position == PagePositionLeft)
        emit leftPageClicked(fraction);
    else
        emit rightPageClicked(fraction);
}

void ReaderView::mouseReleaseEvent(QMouseEvent *event)
{
    // After any move the release reports no page click. If no note icon was pressed, the flag
    // stays set until the next press clears it.
    if (mouseDragged) {
        if (noteInplacePressed) {
            mouseDragged = false;
            noteInplacePressed = false;
        }
    } else {
        // The release position is taken as a position in the view's own
        // coordinates and brought into the viewport from there.
        const QPoint viewPoint = event->localPos().toPoint();
        const QPointF scenePoint = mapToScene(viewport()->mapFrom(this, viewPoint));
        for (const PagePosition position : PageSides)
            reportPageClick(position, scenePoint);
    }
    // Runs after a click and after a drag alike, since the scene's items get their release through
    // the base class.
    QGraphicsView::mouseReleaseEvent(event);
}
