// The screen-capture frame and the view's mouse and focus handling.

#include "scenefixture.h"

#include "annotations/drawwidget.h"
#include "readerscreen/rubberband.h"
#include "readerscreen/scene/readerview.h"
#include "testsupport/testsupport.h"

#include <QFocusEvent>
#include <QImageReader>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace SceneFixture;

// Drives a ReaderView with made-up mouse and focus events and checks the signals it sends, then
// saves the part of the view under the rubber band and reads the picture back. Qt Test runs the
// private slots one by one, and each builds its own view, so no state passes between them. Tests
// that map scene points first show the view and wait for it, because layout and scroll position
// decide where a page lies on screen. Signal spies are attached before the events they count.
class TestSceneCapture : public QObject
{
    Q_OBJECT
private slots:
    void rubberBandToggles();
    void clickReportsPageFraction_data();
    void clickReportsPageFraction();
    void dragIsNoClick();
    void seamHitsBothPages();
    void enabledDrawLayerSwallowsClick();
    void handModeScrollIsNoClick();
    void focusIsReported();
    void captureRendersFramedPart();
    void captureToBadPathFails();
};

void TestSceneCapture::rubberBandToggles()
{
    // The odd size pins down the rounding: half of 1001 x 801 is 500 x 400 in whole pixels, and a
    // quarter of it puts the corner at (250, 200).
    ReaderView view;
    view.resize(1001, 801);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.showRubberBand();
    QVERIFY(view.getRubberBand()->isVisible());
    QCOMPARE(view.getRubberBand()->geometry(), QRect(250, 200, 500, 400));
    view.getRubberBand()->move(10, 10);
    // A second call while the band is visible hides it, so callers can't use showRubberBand to
    // make sure that it is shown. The third call brings it back at the default place, not at (10,
    // 10) where it was moved.
    view.showRubberBand();
    QVERIFY(!view.getRubberBand()->isVisible());
    view.showRubberBand();
    QCOMPARE(view.getRubberBand()->geometry(), QRect(250, 200, 500, 400));
    view.hideRubberBand();
    QVERIFY(!view.getRubberBand()->isVisible());
}

// Each row runs the test once. The rows pair a different button with each page, so the two
// together show that the left and the right button both count as page clicks.
void TestSceneCapture::clickReportsPageFraction_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("left");
    QTest::newRow("left page, left button") << int(Qt::LeftButton) << true;
    QTest::newRow("right page, right button") << int(Qt::RightButton) << false;
}

void TestSceneCapture::clickReportsPageFraction()
{
    QFETCH(int, button);
    QFETCH(bool, left);
    ReaderView view;
    view.resize(900, 700);
    view.setLeftImage(solid(1000, 1400), 500);
    view.setRightImage(solid(1000, 1400), 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy leftClicks(&view, &ReaderView::leftPageClicked);
    QSignalSpy rightClicks(&view, &ReaderView::rightPageClicked);

    // A quarter into the page from its left, a fifth from its top.
    const QRectF page = (left ? view.getLeftPage() : view.getRightPage())->sceneBoundingRect();
    // The target is taken from the page's place in the scene, so the test doesn't depend on how
    // the two pages are laid out.
    const QPointF target(page.left() + 0.25 * page.width(), page.top() + 0.2 * page.height());
    click(&view, viewportPointFor(&view, target), Qt::MouseButton(button));
    QCOMPARE(leftClicks.count(), left ? 1 : 0);
    // Just the page that was hit may report; the other spy has to stay at zero.
    QCOMPARE(rightClicks.count(), left ? 0 : 1);
    const QPointF p = (left ? leftClicks : rightClicks).first().at(0).toPointF();
    // Allow for the whole-pixel rounding of the release position.
    QVERIFY2(qAbs(p.x() - 0.25) < 2.0 / page.width() && qAbs(p.y() - 0.2) < 2.0 / page.height(),
             qPrintable(QStringLiteral("%1 %2").arg(p.x()).arg(p.y())));
}

// A click is a press and a release with no move in between. The three rounds differ just in what
// happens between those two events, and the count stays at 1 after the first.
void TestSceneCapture::dragIsNoClick()
{
    ReaderView view;
    view.resize(900, 700);
    view.setLeftImage(solid(1000, 1400), 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy leftClicks(&view, &ReaderView::leftPageClicked);
    const QPoint at = view.mapFromScene(view.getLeftPage()->sceneBoundingRect().center());
    // A move before the press does not count.
    mouse(&view, QEvent::MouseMove, at);
    mouse(&view, QEvent::MouseButtonPress, at);
    // The press clears the mark that an earlier move may have left, otherwise the release below
    // would not be reported.
    QVERIFY(!view.isMouseDragged());
    mouse(&view, QEvent::MouseButtonRelease, at);
    QCOMPARE(leftClicks.count(), 1);

    mouse(&view, QEvent::MouseButtonPress, at);
    // The move goes to the very point of the press: one move event is enough to make a drag, with
    // no minimum distance.
    mouse(&view, QEvent::MouseMove, at);
    mouse(&view, QEvent::MouseButtonRelease, at);
    QCOMPARE(leftClicks.count(), 1);

    // The mark can be set from outside too.
    mouse(&view, QEvent::MouseButtonPress, at);
    // Set after the press, since a press starts again with the mark cleared.
    view.setMouseDraggedEnabled(true);
    mouse(&view, QEvent::MouseButtonRelease, at);
    QCOMPARE(leftClicks.count(), 1);
}

// The pages meet at scene x = 0, and a click exactly there belongs to both: it is the right edge
// (1.0) of the left page and the left edge (0.0) of the right page.
void TestSceneCapture::seamHitsBothPages()
{
    ReaderView view;
    view.resize(900, 700);
    view.setLeftImage(solid(1000, 1400), 1000);
    view.setRightImage(solid(1000, 1400), 1000);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.centerOn(0, 0);
    QSignalSpy leftClicks(&view, &ReaderView::leftPageClicked);
    QSignalSpy rightClicks(&view, &ReaderView::rightPageClicked);
    const QPoint seam = viewportPointFor(&view, QPointF(0, 0));
    // Guards the test itself: one pixel to either side would hit a single page. The point includes
    // the viewport's offset inside the view, which is taken off because mapToScene expects
    // viewport coordinates.
    QCOMPARE(view.mapToScene(seam - view.viewport()->pos()).x(), 0.0);
    click(&view, seam);
    QCOMPARE(leftClicks.count(), 1);
    QCOMPARE(rightClicks.count(), 1);
    QCOMPARE(leftClicks.first().at(0).toPointF().x(), 1.0);
    QCOMPARE(rightClicks.first().at(0).toPointF().x(), 0.0);
}

void TestSceneCapture::enabledDrawLayerSwallowsClick()
{
    ReaderView view;
    view.resize(900, 700);
    view.setLeftImage(solid(1000, 1400), 500);
    view.setRightImage(solid(1000, 1400), 500);
    // Layers are made for the left side alone, so the right page serves as the control: its click
    // must still come through.
    view.createDrawAreas({}, PagePositionLeft, {});
    view.setFrontDrawAreaEnabled(PagePositionLeft, true);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy leftClicks(&view, &ReaderView::leftPageClicked);
    QSignalSpy rightClicks(&view, &ReaderView::rightPageClicked);
    click(&view, viewportPointFor(&view, view.getLeftPage()->sceneBoundingRect().center()));
    click(&view, viewportPointFor(&view, view.getRightPage()->sceneBoundingRect().center()));
    QCOMPARE(leftClicks.count(), 0);
    QCOMPARE(rightClicks.count(), 1);
}

// In hand mode the same left button scrolls the view and clicks the page, and the move in between
// decides which of them it was.
void TestSceneCapture::handModeScrollIsNoClick()
{
    ReaderView view;
    // The view is much smaller than the 1000 x 1400 page, which leaves the scroll bars room to
    // move. Without that the drag could not change the value compared below.
    view.resize(400, 300);
    view.setLeftImage(solid(1000, 1400), 1000);
    view.setDrag(true);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy leftClicks(&view, &ReaderView::leftPageClicked);
    const int before = view.verticalScrollBar()->value();
    const QPoint at(200, 150);
    mouse(&view, QEvent::MouseButtonPress, at);
    mouse(&view, QEvent::MouseMove, at + QPoint(0, -60));
    mouse(&view, QEvent::MouseButtonRelease, at + QPoint(0, -60));
    QVERIFY(view.verticalScrollBar()->value() != before);
    QCOMPARE(leftClicks.count(), 0);
    // The scroll must not leave the drag mark behind: a plain click right after it counts again.
    click(&view, at);
    QCOMPARE(leftClicks.count(), 1);
}

void TestSceneCapture::focusIsReported()
{
    ReaderView view;
    QSignalSpy focused(&view, &ReaderView::focused);
    // The event is sent straight to the view, so the test needs neither a shown window nor real
    // keyboard focus, which a test machine may not grant.
    QFocusEvent event(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(&view, &event);
    QCOMPARE(focused.count(), 1);
}

void TestSceneCapture::captureRendersFramedPart()
{
    // The sample book's first page beside a plain red page.
    const QPixmap page = renderedPage(1);
    QVERIFY(!page.isNull());
    ReaderView view;
    view.resize(800, 600);
    view.setLeftImage(page, pageWidth(1));
    view.setRightImage(solid(400, 560, Qt::red), pageWidth(1));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setScale(2.0);
    // The band sits in the middle of the view, so centring a page in the view also centres it in
    // the saved picture.
    view.centerOn(view.getRightPage()->sceneBoundingRect().center());
    view.showRubberBand();
    // Read before saving, as the picture must have exactly the size of this frame.
    const QRect frame = view.getRubberBand()->geometry();

    QTemporaryDir dir;
    const QString file = dir.filePath("SC_1500000000.jpg");
    QVERIFY(view.saveScreenCapture(file));
    QImageReader reader(file);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage shot = reader.read();
    QCOMPARE(shot.size(), frame.size());
    // The middle of the view is the middle of the red page.
    const QColor c = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    // JPEG is lossy, so the colour is checked against limits and not for equality with pure red.
    QVERIFY2(c.red() > 200 && c.green() < 60 && c.blue() < 60, qPrintable(c.name()));

    // Framing the first page shows its own (not red) pixels.
    view.centerOn(view.getLeftPage()->sceneBoundingRect().center());
    QVERIFY(view.saveScreenCapture(file));
    const QImage own(file);
    const QColor d = own.pixelColor(own.width() / 2, own.height() / 2);
    QVERIFY2(!(d.red() > 200 && d.green() < 60 && d.blue() < 60), qPrintable(d.name()));
}

// Failure is told by the return value: once for a folder that does not exist, once for a suffix
// that names no image format. The band is shown first, so that a missing frame can't be the cause.
void TestSceneCapture::captureToBadPathFails()
{
    ReaderView view;
    view.resize(400, 300);
    view.setLeftImage(solid(100, 140), 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.showRubberBand();
    QTemporaryDir dir;
    QVERIFY(!view.saveScreenCapture(dir.filePath("missing/folder/SC_1.jpg")));
    QVERIFY(!view.saveScreenCapture(dir.filePath("SC_1.nosuchformat")));
}

// The class has Q_OBJECT inside a .cpp file, so the moc output has to be included here, after the
// class definition.
APP_TEST_CLASS(TestSceneCapture)
#include "tst_capture.moc"
