#pragma once

#include "foundation/annotationtypes.h"
#include "foundation/contentrecordtypes.h"

#include <QFuture>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <functional>

class Area;
class BackDrawWidget;
class DrawWidget;
class ExtrasPageIcon;
class NoteInplace;
class OverlayTextItem;
class QFocusEvent;
class QGraphicsScene;
class QMouseEvent;
class QTimer;
class QTransform;
class RubberBand;

// A page image on the page scene; a pixmap item that can also be handled as
// a QObject.
//
// It is drawn at the size the screen shows it, in device pixels: an image
// larger than that is scaled down smoothly once per shown size and kept, an
// image of that size is drawn pixel for pixel, and a smaller one (a
// thumbnail, or the 100 % image while the zoom image is drawn) is scaled up
// smoothly.
//
// A smaller image can be scaled up ahead, on a worker thread, from the
// moment the page is placed (prepareScaledUp): the paint then only copies
// it, and keeps it for the next paints at that size. A paint of another
// image or at another size does without it.
class PageGraphicsPixmap : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT
public:
    explicit PageGraphicsPixmap(QGraphicsItem *parent = nullptr);
    ~PageGraphicsPixmap() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The device pixels the image covers when painted with `world` (the
    // item's transform to the viewport) on a device of `pixelRatio`.
    QRect shownPixels(const QTransform &world, qreal pixelRatio) const;
    // The device pixels a paint with `world` covers, every one of them with
    // an opaque pixel of the page; empty when it may leave one uncovered or
    // let what lies under it show (a part laid over, an image with alpha,
    // a turned drawing).
    QRect coveredPixels(const QTransform &world, qreal pixelRatio) const;
    // Starts scaling the image up to `pixels` on a worker thread; nothing
    // for an image that is not shown larger than it is.
    void prepareScaledUp(const QSize &pixels);
    // What drawing `source` smoothly over `size` pixels gives.
    static QImage scaledUp(const QImage &source, const QSize &size);
    // Whether an image of `image` pixels shown over `shown` pixels is drawn
    // pixel for pixel (whole pixels of a fractional page size: at most one
    // more or less), or made larger.
    static bool shownAtOwnSize(const QSize &shown, const QSize &image);
    static bool shownLarger(const QSize &shown, const QSize &image);

    // A sharper image of a part of the page laid over this one (a child
    // item, gone with it): `part` is where it lies, in fractions of the page.
    // A null image takes the one laid before away.
    // `source` names the image the pixmap was made from (its cacheKey).
    void setPart(const QPixmap &image, const QRectF &part, qint64 source = 0);
    qint64 partSource() const { return partImage ? partSourceKey : 0; }
    const PageGraphicsPixmap *partItem() const { return partImage; }
    // The part the image laid over covers, in fractions; null without one.
    QRectF partCovered() const { return partImage ? partRect : QRectF(); }

private:
    // Whether a paint with `world` draws the image itself (else the base
    // item draws it).
    bool drawnByItself(const QTransform &world) const;
    // The device pixels the image is drawn over when shown over `shown`.
    QRect paintedPixels(const QRect &shown) const;
    // The image scaled up ahead for this pixmap at `size` (waiting for it
    // while it is being made); null when none was. One made for another
    // pixmap or size is dropped.
    QImage takeScaledUp(qint64 source, const QSize &size);
    // Whether the part laid over covers all that the painter is to paint.
    bool partCoversPaint(const QStyleOptionGraphicsItem *option) const;

    QPixmap shownImage;                      // the image scaled to the last shown size
    qint64 shownImageSource = 0;             // cache key of the image it was made from
    QFuture<QImage> preparedImage;           // the image being scaled up ahead
    QSize preparedSize;                      // its size
    qint64 preparedImageSource = 0;          // cache key of the image it is made from, 0 for none
    PageGraphicsPixmap *partImage = nullptr; // child item
    QRectF partRect;
    qint64 partSourceKey = 0;
};

// The view of the page reader: one page, or a spread of two pages touching
// at scene x = 0, with the items placed over them (areas, in-place note
// icons, drawing layers, overlay texts, extras icons) and the frame of a
// screen capture floating over the view.
//
// The scene is measured in page units: a page image is scaled to the page's
// width from the issue data, so zoom is a transform of the view alone and a
// sharper rendering replaces a page in place. Items of a page get the page
// geometry map of its image ("pageCurrentWidth", "pageCurrentHeight",
// "pageXOffset", "pageYOffset", "pageScale") and place themselves from page
// fractions with it.
//
// Stacking (z): page images 1, back drawing layers 50, front drawing layers
// 100 (400 while drawing), areas 200, note icons and extras icons 300,
// overlay texts 600.
class ReaderView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit ReaderView(QWidget *parent = nullptr);
    ~ReaderView() override;

    // ---- Pages ------------------------------------------------------------
    // The clearers take 0 (left), 1 (right) or 2 (both); other values do
    // nothing.
    void deleteAreas(PagePosition position);
    void deleteDrawAreas(PagePosition position);
    void deleteNotesInplace(PagePosition position);
    void deleteOverlayTexts(PagePosition position);
    // The hand tool: dragging pans the pages.
    void setDrag(bool enabled);
    // Takes effect at the next setLeftImage.
    void setDisplayMode(DisplayMode mode);

    // ---- Areas ------------------------------------------------------------
    void addLeftArea(const QVariantMap &area);
    void addRightArea(const QVariantMap &area);
    // The size an area's content gets over its page's image, in scene
    // units as the area gives it (before the page is shown: within a unit);
    // without the page's record, over the page shown now; empty without any.
    QSize areaSizeOnItsPage(const QVariantMap &area) const;
    // The device pixels of one scene unit, at the zoom of now.
    qreal devicePixelsPerUnit() const;

    // ---- In-place note icons ----------------------------------------------
    void addNoteInplace(const QVariantMap &note, PagePosition position);
    void addStoredNoteInplace(const NoteRecord &note, PagePosition position);
    void removeNoteInplace(int noteId, PagePosition position);

    // ---- Drawing layers ---------------------------------------------------
    void createDrawAreas(const PathRecords &paths, PagePosition position, const QVariantMap &drawState);
    void setDrawAreaState(PagePosition position, const QVariantMap &drawState, DrawToolPopupBarStatus status);
    void setFrontDrawAreaEnabled(PagePosition position, bool enabled);
    void changeFrontDrawAreaToolState(const QString &state, PagePosition position);
    // Asks for confirmation; true when the user answered Yes.
    bool deleteAllDrawPaths(PagePosition position);
    void toggleDrawAreaMode(PagePosition position);

    // ---- Overlay texts ----------------------------------------------------
    void addOverlayTextItem(QVariantMap overlayText, PagePosition position);
    void addStoredOverlayText(const OverlayTextRecord &overlayText, PagePosition position);
    void addOverlayText(const QString &id, int pageId, PagePosition position, const QString &text, double x, double y,
                        double width, double height);
    void updateOverlayTextItem(const QVariantMap &data);
    void removeOverlayText(const QString &id);

    // ---- Extras icons -----------------------------------------------------
    void addExtrasPageIcon(PagePosition position);
    void deleteExtrasPageIcons(PagePosition position);

    // ---- Zoomed parts -------------------------------------------------------
    // Above a zoom where a page takes more than the view, only the part of
    // it the view shows (with a margin) is drawn sharp, and laid over the
    // page image. wantedPart is that part of a side's page, in fractions of
    // the page: the unit rectangle for all of it, an empty one when nothing
    // of the page comes near the view. A side of a spread without a page
    // (the first spread's left) tells the part that a page there would
    // show. The view then watches the part of a page it shows: once what
    // it shows of the page leaves it (a scroll, a resize), partsNeeded is
    // emitted, once until parts are asked again. A new scale forgets the
    // parts asked: its owner asks for them anew at it.
    static constexpr double PartMargin = 0.25; // of the view's size, on every side
    QRectF wantedPart(PagePosition position);
    // Nothing is watched any more (no zoomed parts asked).
    void forgetWantedParts();
    // Runs `work` once the view's next paint has been handed to the screen,
    // or AfterPaintLatestMs from now when no paint comes (a hidden view); a
    // later call replaces work not run yet.
    static constexpr int AfterPaintLatestMs = 20;
    void runAfterNextPaint(std::function<void()> work);
    // Lays the image over the side's page image, `part` in fractions of
    // the page; gone when the page image is replaced. The image laid over
    // already is not laid again.
    void setPagePart(PagePosition position, const QImage &image, const QRectF &part);

    // ---- Read access for the owner and tests ------------------------------
    double getScale() const { return scaleFactor; }
    DisplayMode getDisplayMode() const { return displayMode; }
    PageGraphicsPixmap *getLeftPage() const { return sides[PagePositionLeft].page; }
    PageGraphicsPixmap *getRightPage() const { return sides[PagePositionRight].page; }
    DrawWidget *getDrawArea(PagePosition position) const;
    BackDrawWidget *getBackDrawArea(PagePosition position) const;
    RubberBand *getRubberBand() const { return rubberBand; }
    QList<Area *> getAreas(PagePosition position) const;
    QList<NoteInplace *> getNotesInplace(PagePosition position) const;
    QList<OverlayTextItem *> getOverlayTexts(PagePosition position) const;
    QList<ExtrasPageIcon *> getExtrasIcons(PagePosition position) const;
    bool isMouseDragged() const { return mouseDragged; }
    bool isNoteInplacePressed() const { return noteInplacePressed; }
    // The page geometry map of a page image item (empty without one).
    static QVariantMap pageGeometry(const QGraphicsPixmapItem *page);

signals:
    void scaleChanged(double scale);
    void areaClicked(const QString &id);
    void leftPageClicked(QPointF point);
    void rightPageClicked(QPointF point);
    void noteInplaceChangePosition(int noteId, double x, double y);
    void noteInplaceOpen(int noteId, const QString &noteType);
    // Declared for the note icons' callers; not emitted.
    void showNoteInplace(int noteId, double x, double y);
    void saveNewDrawPath(const QVariantMap &path, PagePosition position);
    void deleteSingleDrawPath(int index, PagePosition position);
    void videoStartToTracker(const QString &kind, const QString &title);
    void editOverlayTextContents(const QVariantMap &p_data);
    void updateOverlayTextInDB(const QVariantMap &p_data);
    void unexistingFile();
    void focused();
    void partsNeeded();

public slots:
    void setScale(double newScale);
    void setLeftImage(const QPixmap &image, double width);
    void setRightImage(const QPixmap &image, double width);
    void deleteLeftImage();
    void deleteRightImage();
    void setMouseDraggedEnabled(bool enabled);
    void noteInplaceButtonPressSlot();
    void overlayTextClickedSlot(const QVariantMap &p_data);
    void showRubberBand();
    void hideRubberBand();
    // Writes the framed part of the view as the image file p_filename (its
    // format from the name's suffix), owner-only; true only when the file is
    // whole, and nothing is left when it is not (WholeFile::write).
    bool saveScreenCapture(const QString &p_filename);
    void focusInEvent(QFocusEvent *evt) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    // The areas taken off the scene by deleteAreas, destroyed after the
    // next paint.
    void deleteRetiredAreas();
    // Runs the work runAfterNextPaint holds, if any.
    void runWorkAfterPaint();
    // What the scene holds of one page side.
    struct PageSide {
        PageGraphicsPixmap *page = nullptr; // on the left also the only page in single-page mode
        DrawWidget *drawArea = nullptr;
        BackDrawWidget *backDrawArea = nullptr;
        QList<Area *> areas;
        QList<NoteInplace *> notesInplace;
        QList<OverlayTextItem *> overlayTexts;
        QList<ExtrasPageIcon *> extrasIcons;
        QRectF partAsked;         // the last wanted part, in fractions
        bool partWatched = false; // partsNeeded is to be emitted when the view leaves it
    };
    // The left side for 0, the right side for any other position.
    PageSide &side(PagePosition position) { return sides[position == PagePositionLeft ? 0 : 1]; }
    const PageSide &side(PagePosition position) const { return sides[position == PagePositionLeft ? 0 : 1]; }
    // The sides a clearer's position covers: left, right or both.
    QList<PageSide *> sidesCovered(PagePosition position);

    PageGraphicsPixmap *placePageImage(PageGraphicsPixmap *old, const QPixmap &image, double width, bool left);
    // Has a page image smaller than shown scaled up to the size the next
    // paint shows it.
    void prepareScaledUp(PageGraphicsPixmap *page);
    void setImage(PagePosition position, const QPixmap &image, double width);
    void deleteImage(PagePosition position);
    void addArea(const QVariantMap &area, PageSide &pageSide);
    void connectOverlayText(OverlayTextItem *item);
    DrawWidget *frontLayerOrRight(PagePosition position) const;
    // The page's rectangle on the scene, and the part of it shown in the
    // view widened by `margin` of the view's size, in fractions of the page.
    static QRectF pageSceneRect(const PageGraphicsPixmap *page);
    QRectF shownPart(const PageGraphicsPixmap *page, double margin) const;
    QRectF shownPart(const QRectF &pageRect, double margin) const;
    void watchParts();
    // Emits the page click of one side when the scene point lies on it.
    void reportPageClick(PagePosition position, const QPointF &scenePoint);

    double scaleFactor = 1.0;            // zoom factor of the view transform
    QGraphicsScene *pageScene = nullptr; // a child object of the view
    PageSide sides[2];                   // left, right
    RubberBand *rubberBand = nullptr;    // a child widget of the view
    bool mouseDragged = false;           // the mouse moved since the last press
    bool noteInplacePressed = false;     // a note icon was pressed since the last release
    DisplayMode displayMode = DisplayModeDouble;
    QList<Area *> retiredAreas;           // off the scene, destroyed after the next paint
    QRegion paintedRegion;                // the viewport's pixels the paint under way draws
    std::function<void()> workAfterPaint; // see runAfterNextPaint
    QTimer *workAfterPaintLatest = nullptr;
};
