#include "readerscreen/scene/readerview.h"

#include "annotations/backdrawwidget.h"
#include "annotations/drawwidget.h"
#include "annotations/overlaytextitem.h"
#include "readerscreen/extraspageicon.h"
#include "readerscreen/noteinplace.h"
#include "readerscreen/rubberband.h"
#include "readerscreen/scene/area.h"

#include <QBrush>
#include <QColor>
#include <QGraphicsScene>
#include <QPainter>
#include <QTransform>

namespace {

// Empties one list of scene items from its front: each item is taken off
// the scene (when it is still on it) and destroyed.
template <typename Item>
void clearItems(QGraphicsScene *scene, QList<Item *> &items)
{
    while (!items.isEmpty()) {
        Item *item = items.takeFirst();
        if (item->scene() == scene)
            scene->removeItem(item);
        delete item;
    }
}

bool coversLeft(PagePosition position)
{
    return position == PagePositionLeft || position == PagePositionBoth;
}

bool coversRight(PagePosition position)
{
    return position == PagePositionRight || position == PagePositionBoth;
}

} // namespace

PageGraphicsPixmap::PageGraphicsPixmap(QGraphicsItem *parent)
    : QObject(nullptr)
    , QGraphicsPixmapItem(parent)
{
}

void PageGraphicsPixmap::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QPixmap &source = pixmap();
    const QTransform world = painter->worldTransform();
    // Rotated or sheared drawing (none in the reader) is left to the item.
    if (source.isNull() || world.type() > QTransform::TxScale || world.m11() <= 0 || world.m22() <= 0) {
        QGraphicsPixmapItem::paint(painter, option, widget);
        return;
    }
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QRectF shown = world.mapRect(QRectF(offset(), QSizeF(source.size())));
    // The page on whole device pixels, so that an image of the shown size
    // lands pixel on pixel.
    const QRect pixels(QPoint(qRound(shown.left() * dpr), qRound(shown.top() * dpr)),
                       QSize(qRound(shown.width() * dpr), qRound(shown.height() * dpr)));
    if (pixels.isEmpty())
        return;

    painter->save();
    painter->resetTransform();
    // An image drawn for this size (whole pixels of a fractional page size:
    // at most one pixel more or less) is shown pixel for pixel.
    const QSize difference = pixels.size() - source.size();
    const bool ownSize = qAbs(difference.width()) <= 1 && qAbs(difference.height()) <= 1;
    const QRectF target(QPointF(pixels.topLeft()) / dpr,
                        QSizeF(ownSize ? source.size() : pixels.size()) / dpr);
    if (ownSize) {
        if (!shownImage.isNull()) {
            shownImage = QPixmap();
            shownImageSource = 0;
        }
        painter->drawPixmap(target, source, QRectF(source.rect()));
    } else if (pixels.width() < source.width() || pixels.height() < source.height()) {
        // Scaling down while drawing samples the image and drops strokes of
        // the text: the image is averaged down to the shown size once.
        if (shownImageSource != source.cacheKey() || shownImage.size() != pixels.size()) {
            shownImage = QPixmap::fromImage(
                source.toImage().scaled(pixels.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            shownImageSource = source.cacheKey();
        }
        painter->drawPixmap(target, shownImage, QRectF(shownImage.rect()));
    } else {
        if (!shownImage.isNull()) {
            shownImage = QPixmap();
            shownImageSource = 0;
        }
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(target, source, QRectF(source.rect()));
    }
    painter->restore();
}

ReaderView::ReaderView(QWidget *parent)
    : QGraphicsView(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setBackgroundBrush(QBrush(QColor(QStringLiteral("#414042")), Qt::SolidPattern));
    setStyleSheet(QStringLiteral("QGraphicsView{border: 1px solid #545355;}"));
    pageScene = new QGraphicsScene(this);
    rubberBand = new RubberBand(this);
    rubberBand->hide();
    setScene(pageScene);
}

ReaderView::~ReaderView()
{
    if (leftPage)
        deleteLeftImage();
    if (rightPage)
        deleteRightImage();
    // Icons taken off the scene by removeNoteInplace are no longer the
    // scene's: destroy whatever the lists still hold.
    deleteAreas(PagePositionBoth);
    deleteNotesInplace(PagePositionBoth);
    deleteOverlayTexts(PagePositionBoth);
    deleteExtrasPageIcons(PagePositionBoth);
    deleteDrawAreas(PagePositionBoth);
}

// ---- Zoom -------------------------------------------------------------------

void ReaderView::setScale(double newScale)
{
    if (newScale == scaleFactor)
        return;
    scaleFactor = newScale;
    resetTransform();
    QGraphicsView::scale(newScale, newScale);
    emit scaleChanged(newScale);
}

// ---- Page images --------------------------------------------------------------

PageGraphicsPixmap *ReaderView::placePageImage(PageGraphicsPixmap *old, const QPixmap &image, double width, bool left)
{
    // An image without pixels has no defined scale: it keeps scale 1 and
    // covers nothing.
    const double factor = image.width() > 0 ? width / image.width() : 1.0;
    delete old;

    auto *page = new PageGraphicsPixmap(nullptr);
    pageScene->addItem(page);
    page->resetTransform();
    page->setPixmap(image);
    page->setScale(factor);

    const int w = image.width();
    const int h = image.height();
    if (!left)
        page->setOffset(0, -(h / 2));
    else if (displayMode != DisplayModeSingle)
        page->setOffset(-w, -(h / 2));
    else
        page->setOffset(-(w / 2), -(h / 2));
    page->setZValue(1);
    return page;
}

void ReaderView::setLeftImage(const QPixmap &image, double width)
{
    leftPage = placePageImage(leftPage, image, width, true);
}

void ReaderView::setRightImage(const QPixmap &image, double width)
{
    rightPage = placePageImage(rightPage, image, width, false);
}

void ReaderView::deleteLeftImage()
{
    if (!leftPage)
        return;
    deleteAreas(PagePositionLeft);
    delete leftDrawArea;
    leftDrawArea = nullptr;
    delete leftBackDrawArea;
    leftBackDrawArea = nullptr;
    deleteNotesInplace(PagePositionLeft);
    deleteOverlayTexts(PagePositionLeft);
    delete leftPage;
    leftPage = nullptr;
}

void ReaderView::deleteRightImage()
{
    if (!rightPage)
        return;
    deleteAreas(PagePositionRight);
    delete rightDrawArea;
    rightDrawArea = nullptr;
    delete rightBackDrawArea;
    rightBackDrawArea = nullptr;
    deleteNotesInplace(PagePositionRight);
    deleteOverlayTexts(PagePositionRight);
    delete rightPage;
    rightPage = nullptr;
}

QVariantMap ReaderView::pageGeometry(const QGraphicsPixmapItem *page)
{
    QVariantMap geometry;
    if (!page)
        return geometry;
    geometry.insert(QStringLiteral("pageCurrentWidth"), page->pixmap().width());
    geometry.insert(QStringLiteral("pageCurrentHeight"), page->pixmap().height());
    geometry.insert(QStringLiteral("pageXOffset"), page->offset().x());
    geometry.insert(QStringLiteral("pageYOffset"), page->offset().y());
    geometry.insert(QStringLiteral("pageScale"), page->scale());
    return geometry;
}

// ---- Clearing the items of a side ---------------------------------------------

void ReaderView::deleteAreas(PagePosition position)
{
    if (coversLeft(position))
        clearItems(pageScene, leftAreas);
    if (coversRight(position))
        clearItems(pageScene, rightAreas);
}

void ReaderView::deleteDrawAreas(PagePosition position)
{
    if (coversLeft(position)) {
        delete leftDrawArea;
        leftDrawArea = nullptr;
    }
    if (coversRight(position)) {
        delete rightDrawArea;
        rightDrawArea = nullptr;
    }
    if (coversLeft(position)) {
        delete leftBackDrawArea;
        leftBackDrawArea = nullptr;
    }
    if (coversRight(position)) {
        delete rightBackDrawArea;
        rightBackDrawArea = nullptr;
    }
}

void ReaderView::deleteNotesInplace(PagePosition position)
{
    if (coversLeft(position))
        clearItems(pageScene, leftNotesInplace);
    if (coversRight(position))
        clearItems(pageScene, rightNotesInplace);
}

void ReaderView::deleteOverlayTexts(PagePosition position)
{
    if (coversLeft(position))
        clearItems(pageScene, leftOverlayTexts);
    if (coversRight(position))
        clearItems(pageScene, rightOverlayTexts);
}

void ReaderView::deleteExtrasPageIcons(PagePosition position)
{
    if (coversLeft(position))
        clearItems(pageScene, leftExtrasIcons);
    if (coversRight(position))
        clearItems(pageScene, rightExtrasIcons);
}

// ---- Hand tool, display mode, mouse marks -------------------------------------

void ReaderView::setDrag(bool enabled)
{
    setDragMode(enabled ? QGraphicsView::ScrollHandDrag : QGraphicsView::NoDrag);
}

void ReaderView::setDisplayMode(DisplayMode mode)
{
    displayMode = mode;
}

void ReaderView::setMouseDraggedEnabled(bool enabled)
{
    mouseDragged = enabled;
}

void ReaderView::noteInplaceButtonPressSlot()
{
    mouseDragged = true;
    noteInplacePressed = true;
}

// ---- Read access ----------------------------------------------------------------

DrawWidget *ReaderView::getDrawArea(PagePosition position) const
{
    return position == PagePositionLeft ? leftDrawArea : position == PagePositionRight ? rightDrawArea : nullptr;
}

BackDrawWidget *ReaderView::getBackDrawArea(PagePosition position) const
{
    return position == PagePositionLeft ? leftBackDrawArea
                                        : position == PagePositionRight ? rightBackDrawArea : nullptr;
}

QList<Area *> ReaderView::getAreas(PagePosition position) const
{
    return position == PagePositionLeft ? leftAreas : rightAreas;
}

QList<NoteInplace *> ReaderView::getNotesInplace(PagePosition position) const
{
    return position == PagePositionLeft ? leftNotesInplace : rightNotesInplace;
}

QList<OverlayTextItem *> ReaderView::getOverlayTexts(PagePosition position) const
{
    return position == PagePositionLeft ? leftOverlayTexts : rightOverlayTexts;
}

QList<ExtrasPageIcon *> ReaderView::getExtrasIcons(PagePosition position) const
{
    return position == PagePositionLeft ? leftExtrasIcons : rightExtrasIcons;
}
