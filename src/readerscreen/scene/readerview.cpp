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
#include <QRegion>
#include <QResizeEvent>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>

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

} // namespace

PageGraphicsPixmap::PageGraphicsPixmap(QGraphicsItem *parent)
    : QObject(nullptr)
    , QGraphicsPixmapItem(parent)
{}

// An image still waiting for a worker is not made at all.
PageGraphicsPixmap::~PageGraphicsPixmap() { preparedImage.cancel(); }

bool PageGraphicsPixmap::shownAtOwnSize(const QSize &shown, const QSize &image)
{
    const QSize difference = shown - image;
    return qAbs(difference.width()) <= 1 && qAbs(difference.height()) <= 1;
}

bool PageGraphicsPixmap::shownLarger(const QSize &shown, const QSize &image)
{
    return !shownAtOwnSize(shown, image) && shown.width() >= image.width() && shown.height() >= image.height();
}

QRect PageGraphicsPixmap::shownPixels(const QTransform &world, qreal pixelRatio) const
{
    const QRectF shown = world.mapRect(QRectF(offset(), QSizeF(pixmap().size())));
    // The page on whole device pixels, so that an image of the shown size
    // lands pixel on pixel.
    return QRect(QPoint(qRound(shown.left() * pixelRatio), qRound(shown.top() * pixelRatio)),
                 QSize(qRound(shown.width() * pixelRatio), qRound(shown.height() * pixelRatio)));
}

QImage PageGraphicsPixmap::scaledUp(const QImage &source, const QSize &size)
{
    const bool alpha = source.hasAlphaChannel();
    QImage image(size, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (alpha)
        image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), source, QRectF(source.rect()));
    return image;
}

void PageGraphicsPixmap::prepareScaledUp(const QSize &pixels)
{
    const QPixmap &source = pixmap();
    if (source.isNull() || !shownLarger(pixels, source.size()))
        return;
    if (preparedImageSource == source.cacheKey() && preparedSize == pixels)
        return;
    preparedImage.cancel();
    preparedImageSource = source.cacheKey();
    preparedSize = pixels;
    // The worker reads the pixels through an image sharing them: the
    // pixmap itself stays on this thread.
    preparedImage = QtConcurrent::run(&PageGraphicsPixmap::scaledUp, source.toImage(), pixels);
}

QImage PageGraphicsPixmap::takeScaledUp(qint64 source, const QSize &size)
{
    if (!preparedImageSource)
        return QImage();
    QImage made;
    // Not begun by a worker yet, it is made here and now.
    if (preparedImageSource == source && preparedSize == size)
        made = preparedImage.result();
    else
        preparedImage.cancel();
    preparedImage = QFuture<QImage>();
    preparedImageSource = 0;
    preparedSize = QSize();
    return made;
}

void PageGraphicsPixmap::setPart(const QPixmap &image, const QRectF &part, qint64 source)
{
    delete partImage;
    partImage = nullptr;
    partRect = QRectF();
    setFlag(ItemUsesExtendedStyleOption, false);
    if (image.isNull() || pixmap().isNull() || !part.isValid())
        return;
    partImage = new PageGraphicsPixmap(this);
    partImage->setPixmap(image);
    partRect = part;
    partSourceKey = source;
    // In this item's pixels: the part's pixels cover its share of the page.
    const QRectF page(offset(), QSizeF(pixmap().size()));
    partImage->setPos(page.left() + part.left() * page.width(), page.top() + part.top() * page.height());
    partImage->setScale(part.width() * page.width() / image.width());
    setFlag(ItemUsesExtendedStyleOption, partImage != nullptr);
}

bool PageGraphicsPixmap::partCoversPaint(const QStyleOptionGraphicsItem *option) const
{
    if (!partImage || !option)
        return false;
    // Both in this item's coordinates (the exposed area is exact while a
    // part is laid over, see setPart).
    const QRectF covered = partImage->mapRectToParent(QRectF(QPointF(0, 0), QSizeF(partImage->pixmap().size())));
    return covered.contains(option->exposedRect);
}

bool PageGraphicsPixmap::drawnByItself(const QTransform &world) const
{
    // Rotated or sheared drawing (none in the reader) is left to the item.
    return !pixmap().isNull() && world.type() <= QTransform::TxScale && world.m11() > 0 && world.m22() > 0;
}

QRect PageGraphicsPixmap::paintedPixels(const QRect &shown) const
{
    // An image drawn for this size is shown pixel for pixel, at its own size.
    return shownAtOwnSize(shown.size(), pixmap().size()) ? QRect(shown.topLeft(), pixmap().size()) : shown;
}

QRect PageGraphicsPixmap::coveredPixels(const QTransform &world, qreal pixelRatio) const
{
    // A part laid over paints in the page's place; an image with alpha lets
    // what lies under it through.
    if (partImage || !drawnByItself(world) || pixmap().hasAlphaChannel())
        return QRect();
    const QRect pixels = shownPixels(world, pixelRatio);
    return pixels.isEmpty() ? QRect() : paintedPixels(pixels);
}

void PageGraphicsPixmap::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QPixmap &source = pixmap();
    // What the sharper part laid over paints is not painted twice.
    if (partCoversPaint(option))
        return;
    const QTransform world = painter->worldTransform();
    if (!drawnByItself(world)) {
        QGraphicsPixmapItem::paint(painter, option, widget);
        return;
    }
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QRect pixels = shownPixels(world, dpr);
    if (pixels.isEmpty())
        return;

    painter->save();
    painter->resetTransform();
    const QRect painted = paintedPixels(pixels);
    const bool ownSize = shownAtOwnSize(pixels.size(), source.size());
    const QRectF target(QPointF(painted.topLeft()) / dpr, QSizeF(painted.size()) / dpr);
    const bool kept = shownImageSource == source.cacheKey() && shownImage.size() == pixels.size();
    if (ownSize) {
        if (!shownImage.isNull()) {
            shownImage = QPixmap();
            shownImageSource = 0;
        }
        painter->drawPixmap(target, source, QRectF(source.rect()));
    } else if (pixels.width() < source.width() || pixels.height() < source.height()) {
        // Scaling down while drawing samples the image and drops strokes of
        // the text: the image is averaged down to the shown size once. (Qt
        // shares that work out among the threads of its pool when asked
        // from outside the pool: here, not ahead on one of them.)
        if (!kept) {
            shownImage = QPixmap::fromImage(
                source.toImage().scaled(pixels.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            shownImageSource = source.cacheKey();
        }
        painter->drawPixmap(target, shownImage, QRectF(shownImage.rect()));
    } else {
        if (!kept) {
            shownImage = QPixmap::fromImage(takeScaledUp(source.cacheKey(), pixels.size()));
            shownImageSource = shownImage.isNull() ? 0 : source.cacheKey();
        }
        if (!shownImage.isNull()) {
            painter->drawPixmap(target, shownImage, QRectF(shownImage.rect()));
        } else {
            // Not scaled up ahead (a zoom too large for that): only the
            // part to be painted is scaled, while drawing.
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawPixmap(target, source, QRectF(source.rect()));
        }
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
    // The scene's background brush is solid and fills every pixel the view
    // paints: nothing under the viewport needs painting first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

ReaderView::~ReaderView()
{
    for (const PagePosition position : PageSides)
        deleteImage(position);
    // Icons taken off the scene by removeNoteInplace are no longer the
    // scene's: destroy whatever the lists still hold.
    deleteAreas(PagePositionBoth);
    deleteRetiredAreas();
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
    // The parts asked were asked at the old scale, and the transform is
    // replaced in two moves whose scrolls would be taken for the view
    // leaving them (unscaled, between the two, it shows every page whole):
    // they are forgotten, and asked anew at the new scale.
    forgetWantedParts();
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
    prepareScaledUp(page);
    return page;
}

void ReaderView::prepareScaledUp(PageGraphicsPixmap *page)
{
    const QTransform world = page->deviceTransform(viewportTransform());
    if (world.type() > QTransform::TxScale)
        return;
    const qreal dpr = viewport()->devicePixelRatioF();
    const QSize pixels = page->shownPixels(world, dpr).size();
    // Only while the page takes no more pixels than the viewport: a larger
    // one is scaled up while drawing, just the part a paint shows.
    const QSize viewportPixels = viewport()->size() * dpr;
    if (qint64(pixels.width()) * pixels.height() > qint64(viewportPixels.width()) * viewportPixels.height())
        return;
    page->prepareScaledUp(pixels);
}

void ReaderView::setImage(PagePosition position, const QPixmap &image, double width)
{
    PageSide &pageSide = side(position);
    pageSide.page = placePageImage(pageSide.page, image, width, position == PagePositionLeft);
    // Areas laid over an earlier image of the page (the small one shown
    // first) move onto this one, or a video would leave a strip of its
    // picture uncovered.
    PageGraphicsPixmap *page = pageSide.page;
    for (Area *area : qAsConst(pageSide.areas))
        area->fitToPage(page->scale(), page->offset().x(), page->offset().y(), page->pixmap().width(),
                        page->pixmap().height());
}

// ---- Zoomed parts ---------------------------------------------------------------

QRectF ReaderView::pageSceneRect(const PageGraphicsPixmap *page)
{
    return page->mapRectToScene(QRectF(page->offset(), QSizeF(page->pixmap().size())));
}

QRectF ReaderView::shownPart(const PageGraphicsPixmap *page, double margin) const
{
    return shownPart(pageSceneRect(page), margin);
}

QRectF ReaderView::shownPart(const QRectF &pageRect, double margin) const
{
    const QRectF shown = mapToScene(viewport()->rect()).boundingRect();
    const double mx = shown.width() * margin;
    const double my = shown.height() * margin;
    const QRectF wanted = shown.adjusted(-mx, -my, mx, my) & pageRect;
    if (wanted.isEmpty() || pageRect.isEmpty())
        return QRectF();
    return QRectF((wanted.left() - pageRect.left()) / pageRect.width(),
                  (wanted.top() - pageRect.top()) / pageRect.height(), wanted.width() / pageRect.width(),
                  wanted.height() / pageRect.height());
}

QRectF ReaderView::wantedPart(PagePosition position)
{
    PageSide &pageSide = side(position);
    const QRectF whole(0, 0, 1, 1);
    pageSide.partWatched = false;
    QRectF pageRect;
    if (pageSide.page && !pageSide.page->pixmap().isNull()) {
        pageRect = pageSceneRect(pageSide.page);
    } else if (!pageSide.page && displayMode != DisplayModeSingle) {
        // A side of the spread without a page (the first spread's left):
        // the part a page there would show, the other side's page mirrored
        // at the spine (x = 0). Its page, drawn ahead at the zoom, is drawn
        // where the view would show it, not whole.
        const PageGraphicsPixmap *other =
            side(position == PagePositionLeft ? PagePositionRight : PagePositionLeft).page;
        if (other && !other->pixmap().isNull()) {
            const QRectF r = pageSceneRect(other);
            pageRect = QRectF(-r.right(), r.top(), r.width(), r.height());
        }
    }
    if (pageRect.isEmpty())
        return whole;
    QRectF part = shownPart(pageRect, PartMargin);
    // Edges within a thousandth of the page's are its edges.
    const double e = 1e-3;
    if (part.isValid()) {
        part.setLeft(part.left() < e ? 0.0 : part.left());
        part.setTop(part.top() < e ? 0.0 : part.top());
        part.setRight(part.right() > 1 - e ? 1.0 : part.right());
        part.setBottom(part.bottom() > 1 - e ? 1.0 : part.bottom());
    }
    pageSide.partAsked = part;
    pageSide.partWatched = pageSide.page && part != whole;
    return part;
}

void ReaderView::forgetWantedParts()
{
    for (PageSide &pageSide : sides)
        pageSide.partWatched = false;
}

void ReaderView::setPagePart(PagePosition position, const QImage &image, const QRectF &part)
{
    PageGraphicsPixmap *page = side(position).page;
    if (!page || (!image.isNull() && page->partSource() == image.cacheKey()))
        return;
    page->setPart(QPixmap::fromImage(image), part, image.cacheKey());
}

void ReaderView::watchParts()
{
    bool needed = false;
    for (PageSide &pageSide : sides) {
        if (!pageSide.partWatched || !pageSide.page)
            continue;
        const QRectF shown = shownPart(pageSide.page, 0);
        if (!shown.isEmpty() && !pageSide.partAsked.contains(shown)) {
            pageSide.partWatched = false;
            needed = true;
        }
    }
    if (needed)
        emit partsNeeded();
}

void ReaderView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    watchParts();
}

void ReaderView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    watchParts();
}

void ReaderView::setLeftImage(const QPixmap &image, double width) { setImage(PagePositionLeft, image, width); }

void ReaderView::setRightImage(const QPixmap &image, double width) { setImage(PagePositionRight, image, width); }

void ReaderView::deleteImage(PagePosition position)
{
    PageSide &pageSide = side(position);
    if (!pageSide.page)
        return;
    deleteAreas(position);
    delete pageSide.drawArea;
    pageSide.drawArea = nullptr;
    delete pageSide.backDrawArea;
    pageSide.backDrawArea = nullptr;
    deleteNotesInplace(position);
    deleteOverlayTexts(position);
    delete pageSide.page;
    pageSide.page = nullptr;
}

void ReaderView::deleteLeftImage() { deleteImage(PagePositionLeft); }

void ReaderView::deleteRightImage() { deleteImage(PagePositionRight); }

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

QList<ReaderView::PageSide *> ReaderView::sidesCovered(PagePosition position)
{
    QList<PageSide *> covered;
    if (position == PagePositionLeft || position == PagePositionBoth)
        covered << &sides[PagePositionLeft];
    if (position == PagePositionRight || position == PagePositionBoth)
        covered << &sides[PagePositionRight];
    return covered;
}

void ReaderView::deleteAreas(PagePosition position)
{
    for (PageSide *pageSide : sidesCovered(position)) {
        // Shown, the areas leave the scene now and are destroyed once the
        // view has painted without them: a page turn paints first. A video
        // is destroyed at once, so that it plays no more.
        if (!isVisible()) {
            clearItems(pageScene, pageSide->areas);
            continue;
        }
        while (!pageSide->areas.isEmpty()) {
            Area *area = pageSide->areas.takeFirst();
            if (area->scene() == pageScene)
                pageScene->removeItem(area);
            if (area->holdsVideo())
                delete area;
            else
                retiredAreas.append(area);
        }
    }
}

void ReaderView::deleteRetiredAreas()
{
    const QList<Area *> areas = std::move(retiredAreas);
    retiredAreas.clear();
    qDeleteAll(areas);
}

void ReaderView::runAfterNextPaint(std::function<void()> work)
{
    workAfterPaint = std::move(work);
    if (!workAfterPaintLatest) {
        workAfterPaintLatest = new QTimer(this);
        workAfterPaintLatest->setSingleShot(true);
        connect(workAfterPaintLatest, &QTimer::timeout, this, &ReaderView::runWorkAfterPaint);
    }
    workAfterPaintLatest->start(AfterPaintLatestMs);
}

void ReaderView::runWorkAfterPaint()
{
    if (workAfterPaintLatest)
        workAfterPaintLatest->stop();
    const std::function<void()> work = std::move(workAfterPaint);
    workAfterPaint = nullptr;
    if (work)
        work();
}

void ReaderView::paintEvent(QPaintEvent *event)
{
    paintedRegion = event->region() & viewport()->rect();
    QGraphicsView::paintEvent(event);
    paintedRegion = QRegion();
    if (!retiredAreas.isEmpty())
        QTimer::singleShot(0, this, &ReaderView::deleteRetiredAreas);
    // Run once this paint's flush to the screen is over.
    if (workAfterPaint)
        QTimer::singleShot(0, this, &ReaderView::runWorkAfterPaint);
}

void ReaderView::drawBackground(QPainter *painter, const QRectF &rect)
{
    // The pages paint every pixel they cover with an opaque one: the solid
    // background is filled around them only, not under them first (a page
    // turn repaints the whole view, most of it pages).
    const QBrush brush = backgroundBrush();
    if (painter->device() != viewport() || brush.style() != Qt::SolidPattern || !brush.isOpaque()) {
        QGraphicsView::drawBackground(painter, rect);
        return;
    }
    const qreal dpr = painter->device()->devicePixelRatioF();
    const QTransform world = painter->worldTransform();
    QRegion covered;
    for (const PageSide &pageSide : sides) {
        const PageGraphicsPixmap *page = pageSide.page;
        if (page && page->isVisible() && page->effectiveOpacity() >= 1.0)
            covered += page->coveredPixels(page->deviceTransform(world), dpr);
    }
    if (covered.isEmpty()) {
        QGraphicsView::drawBackground(painter, rect);
        return;
    }
    const QRectF exposed = world.mapRect(rect);
    const QRect exposedPixels = QRectF(exposed.topLeft() * dpr, exposed.size() * dpr).toAlignedRect();
    // Only what this paint draws is filled, cut along the paint's own
    // region: the painter fills a rectangle that lies within one of the
    // region's rectangles at once, but one across them (a margin of a few
    // pixels running down the whole view while a bar beside it is redrawn
    // too) line by line, and a part outside the view as well.
    QRegion fill = QRegion(exposedPixels).subtracted(covered);
    if (!paintedRegion.isEmpty()) {
        QRegion painted;
        for (const QRect &r : paintedRegion)
            painted += QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr).toAlignedRect();
        fill &= painted;
    }
    painter->save();
    painter->resetTransform();
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (const QRect &r : fill)
        painter->fillRect(QRectF(QPointF(r.topLeft()) / dpr, QSizeF(r.size()) / dpr), brush);
    painter->restore();
}

void ReaderView::deleteDrawAreas(PagePosition position)
{
    for (PageSide *pageSide : sidesCovered(position)) {
        delete pageSide->drawArea;
        pageSide->drawArea = nullptr;
        delete pageSide->backDrawArea;
        pageSide->backDrawArea = nullptr;
    }
}

void ReaderView::deleteNotesInplace(PagePosition position)
{
    for (PageSide *pageSide : sidesCovered(position))
        clearItems(pageScene, pageSide->notesInplace);
}

void ReaderView::deleteOverlayTexts(PagePosition position)
{
    for (PageSide *pageSide : sidesCovered(position))
        clearItems(pageScene, pageSide->overlayTexts);
}

void ReaderView::deleteExtrasPageIcons(PagePosition position)
{
    for (PageSide *pageSide : sidesCovered(position))
        clearItems(pageScene, pageSide->extrasIcons);
}

// ---- Hand tool, display mode, mouse marks -------------------------------------

void ReaderView::setDrag(bool enabled) { setDragMode(enabled ? QGraphicsView::ScrollHandDrag : QGraphicsView::NoDrag); }

void ReaderView::setDisplayMode(DisplayMode mode) { displayMode = mode; }

void ReaderView::setMouseDraggedEnabled(bool enabled) { mouseDragged = enabled; }

void ReaderView::noteInplaceButtonPressSlot()
{
    mouseDragged = true;
    noteInplacePressed = true;
}

// ---- Read access ----------------------------------------------------------------

// The layers of one side only; the lists of the right side also for any
// other position.

DrawWidget *ReaderView::getDrawArea(PagePosition position) const
{
    return position == PagePositionLeft || position == PagePositionRight ? side(position).drawArea : nullptr;
}

BackDrawWidget *ReaderView::getBackDrawArea(PagePosition position) const
{
    return position == PagePositionLeft || position == PagePositionRight ? side(position).backDrawArea : nullptr;
}

QList<Area *> ReaderView::getAreas(PagePosition position) const { return side(position).areas; }

QList<NoteInplace *> ReaderView::getNotesInplace(PagePosition position) const { return side(position).notesInplace; }

QList<OverlayTextItem *> ReaderView::getOverlayTexts(PagePosition position) const
{
    return side(position).overlayTexts;
}

QList<ExtrasPageIcon *> ReaderView::getExtrasIcons(PagePosition position) const { return side(position).extrasIcons; }
