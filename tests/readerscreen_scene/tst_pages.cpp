// The page images of the scene: zoom, placement, geometry map and clearing.

#include "scenefixture.h"

#include "issuedata/issuemanager.h"
#include "readerscreen/noteinplace.h"
#include "readerscreen/rubberband.h"
#include "readerscreen/scene/area.h"
#include "readerscreen/scene/readerview.h"
#include "testsupport/testsupport.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace SceneFixture;

class TestScenePages : public QObject
{
    Q_OBJECT
private slots:
    void construction();
    void setScaleReplacesTransform();
    void imageOffsets_data();
    void imageOffsets();
    void sampleBookPageScaledToWidth();
    void geometryMapOfPage();
    void replacingImageKeepsItems();
    void deleteImageClearsSide();
    void deleteWithoutImageTouchesNothing();
    void clearersByPosition_data();
    void clearersByPosition();
    void displayModeDoesNotMoveShownImage();
    void smallerImageDrawnSmoothlyAtEveryZoom();
    void zoomedPartLaidOverThePage();
    void zoomedPartOfAMissingPage();
    void backgroundAroundThePages_data();
    void backgroundAroundThePages();
    void badImages();
    void handTool();
};

void TestScenePages::construction()
{
    ReaderView view;
    QVERIFY(view.scene());
    QCOMPARE(view.scene()->parent(), &view);
    QCOMPARE(view.getScale(), 1.0);
    QCOMPARE(view.getDisplayMode(), DisplayModeDouble);
    QCOMPARE(view.backgroundBrush().color(), QColor("#414042"));
    QCOMPARE(view.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(view.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QVERIFY(view.getRubberBand());
    QCOMPARE(view.getRubberBand()->parentWidget(), &view);
    QVERIFY(!view.getRubberBand()->isVisible());
    QCOMPARE(view.dragMode(), QGraphicsView::NoDrag);
}

void TestScenePages::setScaleReplacesTransform()
{
    ReaderView view;
    QSignalSpy spy(&view, &ReaderView::scaleChanged);
    view.setScale(1.0);
    QCOMPARE(spy.count(), 0);

    view.setScale(2.0);
    view.setScale(1.5);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().at(0).toDouble(), 1.5);
    // A pure uniform scale, not 2 x 1.5.
    QCOMPARE(view.transform(), QTransform::fromScale(1.5, 1.5));

    view.setScale(1.5);
    QCOMPARE(spy.count(), 2);
}

void TestScenePages::imageOffsets_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("left");
    QTest::addColumn<QPointF>("offset");
    QTest::newRow("single left") << 0 << true << QPointF(-500, -700);
    QTest::newRow("double left") << 1 << true << QPointF(-1001, -700);
    QTest::newRow("double right") << 1 << false << QPointF(0, -700);
    QTest::newRow("single right") << 0 << false << QPointF(0, -700);
}

void TestScenePages::imageOffsets()
{
    QFETCH(int, mode);
    QFETCH(bool, left);
    QFETCH(QPointF, offset);
    ReaderView view;
    view.setDisplayMode(DisplayMode(mode));
    if (left)
        view.setLeftImage(solid(1001, 1401), 500.5);
    else
        view.setRightImage(solid(1001, 1401), 500.5);
    PageGraphicsPixmap *page = left ? view.getLeftPage() : view.getRightPage();
    QVERIFY(page);
    QCOMPARE(page->offset(), offset);
    QCOMPARE(page->scale(), 0.5);
    QCOMPARE(page->zValue(), 1.0);
    QCOMPARE(page->scene(), view.scene());
    QCOMPARE(page->pos(), QPointF(0, 0));
}

void TestScenePages::sampleBookPageScaledToWidth()
{
    const QPixmap first = renderedPage(1);
    const QPixmap second = renderedPage(2);
    QVERIFY(!first.isNull());
    QVERIFY(!second.isNull());
    const double w1 = pageWidth(1);
    const double w2 = pageWidth(2);
    QVERIFY(w1 > 0);

    ReaderView view;
    view.setLeftImage(first, w1);
    view.setRightImage(second, w2);
    // The spread's pages touch at x = 0, each exactly its page width wide.
    const QRectF leftRect = view.getLeftPage()->sceneBoundingRect();
    const QRectF rightRect = view.getRightPage()->sceneBoundingRect();
    QVERIFY(qAbs(leftRect.right()) < 1e-9);
    QVERIFY(qAbs(leftRect.width() - w1) < 1e-9);
    QVERIFY(qAbs(rightRect.left()) < 1e-9);
    QVERIFY(qAbs(rightRect.width() - w2) < 1e-9);

    // A sharper rendering of the same page lands on the same place.
    const QPixmap sharper = first.scaled(first.width() * 2, first.height() * 2);
    view.setLeftImage(sharper, w1);
    QVERIFY(qAbs(view.getLeftPage()->sceneBoundingRect().width() - w1) < 1e-9);
    QVERIFY(qAbs(view.getLeftPage()->sceneBoundingRect().right()) < 1e-9);
}

void TestScenePages::geometryMapOfPage()
{
    ReaderView view;
    QVERIFY(ReaderView::pageGeometry(nullptr).isEmpty());
    view.setRightImage(solid(1000, 1400), 600);
    const QVariantMap g = ReaderView::pageGeometry(view.getRightPage());
    QCOMPARE(g.size(), 5);
    QCOMPARE(g.value("pageCurrentWidth").toInt(), 1000);
    QCOMPARE(g.value("pageCurrentHeight").toInt(), 1400);
    QCOMPARE(g.value("pageXOffset").toDouble(), 0.0);
    QCOMPARE(g.value("pageYOffset").toDouble(), -700.0);
    QCOMPARE(g.value("pageScale").toDouble(), 0.6);
}

void TestScenePages::replacingImageKeepsItems()
{
    ReaderView view;
    view.setLeftImage(solid(1000, 1400), 600);
    view.addLeftArea({{"id", ""}, {"x", 0.1}, {"y", 0.1}, {"width", 0.1}, {"height", 0.1}});
    // An empty id counts as restricted: give the user the teacher's view.
    QCOMPARE(view.getAreas(PagePositionLeft).size(), 0);
    IssueManager::setTeacherFlagProvider([] { return true; });
    IssueManager::resetTeacherFlag();
    view.addLeftArea({{"id", ""}, {"x", 0.1}, {"y", 0.1}, {"width", 0.1}, {"height", 0.1}});
    IssueManager::setTeacherFlagProvider(nullptr);
    IssueManager::resetTeacherFlag();
    view.addNoteInplace({{"id", 4}, {"type", "text"}, {"x", 0.5}, {"y", 0.5}}, PagePositionLeft);
    QCOMPARE(view.getAreas(PagePositionLeft).size(), 1);
    QPointer<PageGraphicsPixmap> old = view.getLeftPage();

    view.setLeftImage(solid(1000, 1400, Qt::red), 600);
    QVERIFY(old.isNull());
    QCOMPARE(view.scene()->items().count(view.getLeftPage()), 1);
    QCOMPARE(view.getAreas(PagePositionLeft).size(), 1);
    QCOMPARE(view.getNotesInplace(PagePositionLeft).size(), 1);
    QCOMPARE(view.getNotesInplace(PagePositionLeft).first()->scene(), view.scene());
}

void TestScenePages::deleteImageClearsSide()
{
    ReaderView view;
    view.setLeftImage(solid(100, 140), 100);
    view.setRightImage(solid(100, 140), 100);
    view.addNoteInplace({{"id", 1}, {"type", "text"}}, PagePositionLeft);
    view.addNoteInplace({{"id", 2}, {"type", "text"}}, PagePositionRight);
    view.addOverlayTextItem({{"id", "a"}, {"rect", "[0.1, 0.1, 0.2, 0.2]"}}, PagePositionLeft);
    view.createDrawAreas({}, PagePositionLeft, {});
    view.addExtrasPageIcon(PagePositionLeft);
    QPointer<NoteInplace> note = view.getNotesInplace(PagePositionLeft).first();

    view.deleteLeftImage();
    QVERIFY(!view.getLeftPage());
    QVERIFY(note.isNull());
    QVERIFY(view.getNotesInplace(PagePositionLeft).isEmpty());
    QVERIFY(view.getOverlayTexts(PagePositionLeft).isEmpty());
    QVERIFY(!view.getDrawArea(PagePositionLeft));
    QVERIFY(!view.getBackDrawArea(PagePositionLeft));
    // The extras icons and the other side stay.
    QCOMPARE(view.getExtrasIcons(PagePositionLeft).size(), 1);
    QCOMPARE(view.getNotesInplace(PagePositionRight).size(), 1);
    QVERIFY(view.getRightPage());
}

void TestScenePages::deleteWithoutImageTouchesNothing()
{
    ReaderView view;
    view.setRightImage(solid(100, 140), 100);
    view.addNoteInplace({{"id", 1}, {"type", "text"}}, PagePositionRight);
    view.deleteLeftImage();
    QCOMPARE(view.getNotesInplace(PagePositionRight).size(), 1);
    view.deleteRightImage();
    view.deleteRightImage();
    QVERIFY(view.getNotesInplace(PagePositionRight).isEmpty());
}

void TestScenePages::clearersByPosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("leftLeft");
    QTest::addColumn<int>("rightLeft");
    QTest::newRow("left") << 0 << 0 << 1;
    QTest::newRow("right") << 1 << 1 << 0;
    QTest::newRow("both") << 2 << 0 << 0;
    QTest::newRow("other") << 3 << 1 << 1;
}

void TestScenePages::clearersByPosition()
{
    QFETCH(int, position);
    QFETCH(int, leftLeft);
    QFETCH(int, rightLeft);
    IssueManager::setTeacherFlagProvider([] { return true; });
    IssueManager::resetTeacherFlag();
    ReaderView view;
    view.setLeftImage(solid(100, 140), 100);
    view.setRightImage(solid(100, 140), 100);
    view.addLeftArea({{"x", 0.1}});
    view.addRightArea({{"x", 0.1}});
    view.addNoteInplace({{"id", 1}}, PagePositionLeft);
    view.addNoteInplace({{"id", 1}}, PagePositionRight);
    view.addOverlayTextItem({{"id", "l"}}, PagePositionLeft);
    view.addOverlayTextItem({{"id", "r"}}, PagePositionRight);
    view.addExtrasPageIcon(PagePositionLeft);
    view.addExtrasPageIcon(PagePositionRight);
    view.createDrawAreas({}, PagePositionLeft, {});
    view.createDrawAreas({}, PagePositionRight, {});
    IssueManager::setTeacherFlagProvider(nullptr);
    IssueManager::resetTeacherFlag();
    const int before = view.scene()->items().size();

    const PagePosition p = PagePosition(position);
    view.deleteAreas(p);
    view.deleteNotesInplace(p);
    view.deleteOverlayTexts(p);
    view.deleteExtrasPageIcons(p);
    view.deleteDrawAreas(p);
    QCOMPARE(view.getAreas(PagePositionLeft).size(), leftLeft);
    QCOMPARE(view.getAreas(PagePositionRight).size(), rightLeft);
    QCOMPARE(view.getNotesInplace(PagePositionLeft).size(), leftLeft);
    QCOMPARE(view.getNotesInplace(PagePositionRight).size(), rightLeft);
    QCOMPARE(view.getOverlayTexts(PagePositionLeft).size(), leftLeft);
    QCOMPARE(view.getOverlayTexts(PagePositionRight).size(), rightLeft);
    QCOMPARE(view.getExtrasIcons(PagePositionLeft).size(), leftLeft);
    QCOMPARE(view.getExtrasIcons(PagePositionRight).size(), rightLeft);
    QCOMPARE(view.getDrawArea(PagePositionLeft) != nullptr, leftLeft == 1);
    QCOMPARE(view.getBackDrawArea(PagePositionRight) != nullptr, rightLeft == 1);
    QVERIFY(view.scene()->items().size() < before || (leftLeft == 1 && rightLeft == 1));
}

void TestScenePages::displayModeDoesNotMoveShownImage()
{
    ReaderView view;
    view.setLeftImage(solid(200, 100), 200);
    QCOMPARE(view.getLeftPage()->offset(), QPointF(-200, -50));
    view.setDisplayMode(DisplayModeSingle);
    QCOMPARE(view.getLeftPage()->offset(), QPointF(-200, -50));
    view.setLeftImage(solid(200, 100), 200);
    QCOMPARE(view.getLeftPage()->offset(), QPointF(-100, -50));
}

namespace {

// An image with detail in every pixel, different for each seed.
QPixmap pattern(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11 + seed * 50) % 256, (x * y + seed * 7) % 256, (y * 23) % 256));
    return QPixmap::fromImage(image);
}

// The page's pixels on the viewport against the page drawn smoothly over
// the same pixels: empty when they agree, else where they differ.
QString differenceFromSmoothDrawing(ReaderView &view)
{
    PageGraphicsPixmap *page = view.getLeftPage();
    const QRect pixels = page->shownPixels(page->deviceTransform(view.viewportTransform()), 1.0);
    if (!view.viewport()->rect().contains(pixels))
        return QStringLiteral("the page leaves the viewport");
    const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(pixels);
    QImage expected(pixels.size(), QImage::Format_RGB32);
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(expected.rect()), page->pixmap(), QRectF(page->pixmap().rect()));
    painter.end();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel %1,%2 of %3 x %4").arg(x).arg(y).arg(shown.width()).arg(shown.height());
    return QString();
}

} // namespace

void TestScenePages::smallerImageDrawnSmoothlyAtEveryZoom()
{
    // A thumbnail is scaled up for the size it is shown at when it is
    // placed; that image must give way to a zoom and to another image.
    ReaderView view;
    view.resize(1000, 900);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setDisplayMode(DisplayModeSingle);
    view.setLeftImage(pattern(60, 84, 1), 300);
    QString difference = differenceFromSmoothDrawing(view);
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("placed: ") + difference));

    view.setScale(1.5);
    difference = differenceFromSmoothDrawing(view);
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("zoomed: ") + difference));

    view.setScale(1.0);
    difference = differenceFromSmoothDrawing(view);
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("zoomed back: ") + difference));

    // Placed anew, it is scaled up ahead once more; another image of the
    // same size on the item is not shown as the first one.
    view.setLeftImage(pattern(60, 84, 2), 300);
    difference = differenceFromSmoothDrawing(view);
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("placed anew: ") + difference));
    view.getLeftPage()->setPixmap(pattern(60, 84, 3));
    difference = differenceFromSmoothDrawing(view);
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("another image: ") + difference));
}

void TestScenePages::zoomedPartLaidOverThePage()
{
    // At 600 % a page of 100 x 140 units takes more than the view: only
    // what it shows, with a margin, is asked for, laid over the page image
    // pixel for pixel, and asked for anew once a scroll leaves it.
    ReaderView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setDisplayMode(DisplayModeSingle);
    view.setLeftImage(pattern(100, 140, 1), 100);
    QCOMPARE(view.wantedPart(PagePositionLeft), QRectF(0, 0, 1, 1));
    view.setScale(6.0);
    QSignalSpy needed(&view, &ReaderView::partsNeeded);
    const QRectF part = view.wantedPart(PagePositionLeft);
    const QSizeF shown = QSizeF(view.viewport()->size()) / 6.0;
    QVERIFY2(part.isValid() && part != QRectF(0, 0, 1, 1), qPrintable(QString::number(part.width())));
    // The view's part and a quarter of the view more on every side.
    QVERIFY(qAbs(part.width() - shown.width() * 1.5 / 100) < 1e-3);
    QVERIFY(qAbs(part.height() - shown.height() * 1.5 / 140) < 1e-3);

    // The part as the renderer draws it from the whole page's 600 x 840.
    const QRect box(QPoint(int(std::floor(part.left() * 600)), int(std::floor(part.top() * 840))),
                    QPoint(int(std::ceil(part.right() * 600)) - 1, int(std::ceil(part.bottom() * 840)) - 1));
    const QImage partImage = pattern(box.width(), box.height(), 2).toImage();
    const QRectF laid(box.left() / 600.0, box.top() / 840.0, box.width() / 600.0, box.height() / 840.0);
    view.setPagePart(PagePositionLeft, partImage, laid);
    const PageGraphicsPixmap *item = view.getLeftPage()->partItem();
    QVERIFY(item);
    const QImage grabbed = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect at = item->shownPixels(item->deviceTransform(view.viewportTransform()), 1.0);
    QCOMPARE(at.size(), box.size());
    QVERIFY(at.contains(view.viewport()->rect()));
    for (int y = 0; y < grabbed.height(); ++y)
        for (int x = 0; x < grabbed.width(); ++x)
            if (grabbed.pixel(x, y) != partImage.pixel(x - at.left(), y - at.top()))
                QFAIL(qPrintable(QStringLiteral("viewport pixel %1,%2 is not the part's").arg(x).arg(y)));
    // The same image is not laid again.
    view.setPagePart(PagePositionLeft, partImage, laid);
    QCOMPARE(view.getLeftPage()->partItem(), item);

    // Within the margin nothing is asked; beyond it once, until asked again.
    QScrollBar *bar = view.verticalScrollBar();
    bar->setValue(bar->value() + 20);
    QCOMPARE(needed.count(), 0);
    bar->setValue(bar->value() + 200);
    QCOMPARE(needed.count(), 1);
    bar->setValue(bar->value() + 20);
    QCOMPARE(needed.count(), 1);
    const QRectF next = view.wantedPart(PagePositionLeft);
    QVERIFY(next.top() > part.top());
    bar->setValue(bar->minimum());
    QCOMPARE(needed.count(), 2);
    view.forgetWantedParts();
    bar->setValue(bar->maximum());
    QCOMPARE(needed.count(), 2);

    // A new scale forgets the parts asked, in or out: they are asked anew
    // at it (the transform's reset between the two scales is no scroll
    // beyond them).
    for (const double scale : {6.5, 3.0}) {
        view.wantedPart(PagePositionLeft);
        const int before = needed.count();
        view.setScale(scale);
        QCOMPARE(needed.count(), before);
        bar->setValue(bar->minimum());
        bar->setValue(bar->maximum());
        QCOMPARE(needed.count(), before);
    }

    // A new page image takes the part away.
    view.setLeftImage(pattern(100, 140, 3), 100);
    QVERIFY(!view.getLeftPage()->partItem());
}

void TestScenePages::zoomedPartOfAMissingPage()
{
    // The first spread has no left page; the page drawn ahead for that side
    // is asked for where the view would show it, as the right page mirrored
    // at the spine, and not whole at the zoom.
    ReaderView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setDisplayMode(DisplayModeDouble);
    view.setRightImage(pattern(100, 140, 1), 100);
    view.setSceneRect(-100, -70, 200, 140);
    QCOMPARE(view.wantedPart(PagePositionLeft), QRectF(0, 0, 1, 1));

    view.setScale(6.0);
    // The spine in the middle of the view: the two sides' parts mirror
    // each other.
    view.centerOn(0, 0);
    const QRectF right = view.wantedPart(PagePositionRight);
    const QRectF left = view.wantedPart(PagePositionLeft);
    QVERIFY2(right.isValid() && right.left() == 0 && right.right() < 1, qPrintable(QString::number(right.right())));
    QVERIFY2(
        qAbs(left.left() - (1 - right.right())) < 1e-3 && left.right() == 1 && left.top() == right.top()
            && left.bottom() == right.bottom(),
        qPrintable(QStringLiteral("%1 %2 %3 %4").arg(left.x()).arg(left.y()).arg(left.width()).arg(left.height())));
    // The right page's far edge in view: nothing of a left page would show.
    view.centerOn(90, 0);
    QVERIFY(view.wantedPart(PagePositionLeft).isEmpty());
}

void TestScenePages::backgroundAroundThePages_data()
{
    QTest::addColumn<int>("pages"); // 1: single page, 2: a spread
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("alpha"); // the right (or only) page has see-through pixels
    // Part of the view drawn: its top half and a strip down its left edge,
    // as when a bar beside it is redrawn with it (a region of several
    // rectangles).
    QTest::addColumn<bool>("part");
    QTest::newRow("single at its own size") << 1 << 1.0 << false << false;
    QTest::newRow("spread at its own size") << 2 << 1.0 << false << false;
    QTest::newRow("spread scaled down") << 2 << 0.37 << false << false;
    QTest::newRow("spread scaled up") << 2 << 1.43 << false << false;
    QTest::newRow("page with alpha") << 2 << 1.0 << true << false;
    QTest::newRow("part of a spread") << 2 << 1.0 << false << true;
    QTest::newRow("part of a spread scaled down") << 2 << 0.37 << false << true;
}

void TestScenePages::backgroundAroundThePages()
{
    // Every pixel of the view is painted, the pages' opaque pixels by the
    // pages alone and the rest with the background: drawn over a colour
    // the scene never paints, none of it shows through.
    QFETCH(int, pages);
    QFETCH(double, scale);
    QFETCH(bool, alpha);
    QFETCH(bool, part);
    ReaderView view;
    view.resize(500, 360);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setDisplayMode(pages == 1 ? DisplayModeSingle : DisplayModeDouble);
    QPixmap right = pattern(150, 210, 2);
    if (alpha) {
        QImage see = right.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 40; y < 80; ++y)
            for (int x = 30; x < 120; ++x)
                see.setPixel(x, y, qRgba(0, 0, 0, 0));
        right = QPixmap::fromImage(see);
    }
    view.setLeftImage(pattern(150, 210, 1), 150);
    if (pages == 2)
        view.setRightImage(right, 150);
    else
        view.setLeftImage(right, 150);
    view.setScale(scale);
    view.centerOn(0, 0);

    const QColor unpainted(255, 0, 255);
    QImage drawn(view.viewport()->size(), QImage::Format_RGB32);
    drawn.fill(unpainted);
    const QRect all = view.viewport()->rect();
    const QRegion region =
        part ? QRegion(0, 0, all.width(), all.height() / 2) + QRegion(0, 0, 40, all.height()) : QRegion(all);
    view.viewport()->render(&drawn, QPoint(), region);
    const QRgb background = view.backgroundBrush().color().rgb();
    QRegion pageArea;
    for (PageGraphicsPixmap *page : {view.getLeftPage(), view.getRightPage()})
        if (page)
            pageArea += page->shownPixels(page->deviceTransform(view.viewportTransform()), 1.0);
    QVERIFY(!pageArea.isEmpty());
    QVERIFY(!QRegion(view.viewport()->rect()).subtracted(pageArea).isEmpty());
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb pixel = drawn.pixel(x, y);
            if (!region.contains(QPoint(x, y))) {
                if (pixel != unpainted.rgb())
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 outside the part drawn is painted").arg(x).arg(y)));
                continue;
            }
            if (pixel == unpainted.rgb())
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 left unpainted").arg(x).arg(y)));
            const bool onPage = pageArea.contains(QPoint(x, y));
            if (!onPage && pixel != background)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 beside the pages is not the background").arg(x).arg(y)));
        }
    }
    // The see-through pixels show the background under them.
    if (alpha) {
        PageGraphicsPixmap *page = view.getRightPage();
        const QRect shown = page->shownPixels(page->deviceTransform(view.viewportTransform()), 1.0);
        QCOMPARE(drawn.pixel(shown.topLeft() + QPoint(75, 60)), background);
    }
}

void TestScenePages::badImages()
{
    // A missing page image arrives as a null pixmap: the view keeps an
    // empty item and every later call still works.
    ReaderView view;
    view.setLeftImage(QPixmap(), 595);
    view.setRightImage(QPixmap(), 0);
    QVERIFY(view.getLeftPage());
    QCOMPARE(view.getLeftPage()->scale(), 1.0);
    view.addNoteInplace({{"id", 1}, {"type", "text"}, {"x", 0.5}, {"y", 0.5}}, PagePositionLeft);
    view.addOverlayTextItem({{"id", "x"}, {"rect", "[0.1, 0.1, 0.2, 0.2]"}}, PagePositionRight);
    view.addExtrasPageIcon(PagePositionRight);
    view.createDrawAreas({}, PagePositionLeft, {});
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy clicks(&view, &ReaderView::leftPageClicked);
    click(&view, QPoint(200, 150));
    QCOMPARE(clicks.count(), 0);
    view.deleteLeftImage();
    view.deleteRightImage();
    // Clearing with nothing there.
    view.deleteAreas(PagePositionBoth);
    view.deleteExtrasPageIcons(PagePositionBoth);
    view.deleteDrawAreas(PagePositionBoth);
}

void TestScenePages::handTool()
{
    ReaderView view;
    view.setDrag(true);
    QCOMPARE(view.dragMode(), QGraphicsView::ScrollHandDrag);
    view.setDrag(false);
    QCOMPARE(view.dragMode(), QGraphicsView::NoDrag);
}

APP_TEST_CLASS(TestScenePages)
#include "tst_pages.moc"
