// The drawing layers of the page scene.

#include "scenefixture.h"

#include "annotations/backdrawwidget.h"
#include "annotations/drawwidget.h"
#include "foundation/messagebox.h"
#include "readerscreen/scene/readerview.h"
#include "testsupport/testsupport.h"

#include <QGraphicsScene>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace SceneFixture;

namespace {

// Checks the pair of drawing layers that ReaderView lays over a page: a front one that takes the
// mouse and a back one that holds the finished strokes. The tests create the layers from path
// records, enable the front one, switch its tool or delete mode, and follow a stroke from mouse
// events through the view's signals to the back layer. A side needs its page image before layers
// can be made, and a front layer has to be enabled before it reacts to the mouse. What position 2
// means depends on the method called.
PathRecord penPath()
{
    PathRecord path;
    path.type = QStringLiteral("pen");
    path.color = QStringLiteral("255,0,0");
    path.alphaChannel = QStringLiteral("255");
    path.weight = 3;
    path.points = QStringLiteral("0.1,0.1,0.5,0.5");
    return path;
}

} // namespace

class TestSceneLayers : public QObject
{
    Q_OBJECT
private slots:
    void layersCoverThePage();
    void secondCreateChangesNothing();
    void singlePageRightSideUsesLeftImage();
    void positionsPerMethod();
    void enableRaisesAndDisableResetsDeleteMode();
    void toolStateReachesFrontLayer();
    void deleteAllAsks_data();
    void deleteAllAsks();
    void strokeIsRelayedAndRepainted();
};

// One call makes both layers, each exactly as large as the page, with the front one above the back
// one (100 over 50). They start disabled, so page clicks still get through until a layer is
// enabled.
void TestSceneLayers::layersCoverThePage()
{
    ReaderView view;
    view.setRightImage(solid(1000, 1400), 600);
    view.createDrawAreas({penPath()}, PagePositionRight, {});
    DrawWidget *front = view.getDrawArea(PagePositionRight);
    BackDrawWidget *back = view.getBackDrawArea(PagePositionRight);
    // QVERIFY leaves the test on failure, which keeps the lines below from using a null layer.
    QVERIFY(front && back);
    const QRectF page = view.getRightPage()->sceneBoundingRect();
    QCOMPARE(front->geometry(), page);
    QCOMPARE(back->geometry(), page);
    QCOMPARE(front->zValue(), 100.0);
    QCOMPARE(back->zValue(), 50.0);
    QVERIFY(!front->isEnabled());
    QVERIFY(!back->isEnabled());
    // The stored path is handed to both layers: the back one and the front one each list it.
    QCOMPARE(back->getPaths().size(), 1);
    QCOMPARE(front->getPathList().size(), 1);
    QVERIFY(!view.getDrawArea(PagePositionLeft));
}

// Creating layers for a side that has them is ignored, even with other paths. To load new paths,
// the old layers have to be deleted first.
void TestSceneLayers::secondCreateChangesNothing()
{
    ReaderView view;
    view.setLeftImage(solid(100, 140), 100);
    view.createDrawAreas({penPath()}, PagePositionLeft, {});
    DrawWidget *front = view.getDrawArea(PagePositionLeft);
    const int items = view.scene()->items().size();
    view.createDrawAreas({penPath(), penPath()}, PagePositionLeft, {{"Line_Color", "x"}});
    // The same front layer, still one path instead of two, and no additional scene items: nothing
    // was replaced or stacked on top.
    QCOMPARE(view.getDrawArea(PagePositionLeft), front);
    QCOMPARE(front->getPathList().size(), 1);
    QCOMPARE(view.scene()->items().size(), items);

    // Position 2 creates nothing, but clears both sides.
    view.setRightImage(solid(100, 140), 100);
    // The right page has its image by now, so a missing image can't explain why no layer appears.
    view.createDrawAreas({}, PagePositionBoth, {});
    QVERIFY(!view.getDrawArea(PagePositionRight));
    view.createDrawAreas({}, PagePositionRight, {});
    // Guarded pointers show that the layers are really destroyed and not just dropped from the
    // view.
    QPointer<DrawWidget> left = view.getDrawArea(PagePositionLeft);
    QPointer<DrawWidget> right = view.getDrawArea(PagePositionRight);
    view.deleteDrawAreas(PagePositionBoth);
    QVERIFY(left.isNull() && right.isNull());
    QVERIFY(!view.getBackDrawArea(PagePositionLeft) && !view.getBackDrawArea(PagePositionRight));

    // No page image, no layers.
    ReaderView empty;
    empty.createDrawAreas({}, PagePositionLeft, {});
    empty.createDrawAreas({}, PagePositionRight, {});
    QVERIFY(!empty.getDrawArea(PagePositionLeft) && !empty.getDrawArea(PagePositionRight));
}

// In single-page mode the one image is held as the left image, even when the caller asks for the
// right side. The layers then cover that image but stay filed under the right position.
void TestSceneLayers::singlePageRightSideUsesLeftImage()
{
    ReaderView view;
    view.setDisplayMode(DisplayModeSingle);
    view.setLeftImage(solid(1000, 1400), 600);
    view.createDrawAreas({}, PagePositionRight, {});
    DrawWidget *front = view.getDrawArea(PagePositionRight);
    QVERIFY(front);
    QCOMPARE(front->geometry(), view.getLeftPage()->sceneBoundingRect());

    view.setFrontDrawAreaEnabled(PagePositionRight, true);
    QSignalSpy saved(&view, &ReaderView::saveNewDrawPath);
    // The layer's signal is raised by hand, without drawing, to test the relay alone. The view
    // passes it on with the position as the second argument, still right although the left image
    // lies underneath.
    emit front->saveNewPath(QVariantMap{{"points", penPath().points}}, PagePositionRight);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first().at(1).value<PagePosition>(), PagePositionRight);
}

// Enabling with position 2 changes neither side, whereas the tool methods apply it to the right
// side alone. A caller who wants both sides has to make one call per side.
void TestSceneLayers::positionsPerMethod()
{
    ReaderView view;
    view.setLeftImage(solid(100, 140), 100);
    view.setRightImage(solid(100, 140), 100);
    view.createDrawAreas({}, PagePositionLeft, {});
    view.createDrawAreas({}, PagePositionRight, {});
    DrawWidget *left = view.getDrawArea(PagePositionLeft);
    DrawWidget *right = view.getDrawArea(PagePositionRight);

    view.setFrontDrawAreaEnabled(PagePositionBoth, true);
    QVERIFY(!left->isEnabled() && !right->isEnabled());

    // The tool methods take 2 as the right side.
    view.toggleDrawAreaMode(PagePositionBoth);
    QCOMPARE(right->getDeleteMode(), 1);
    QCOMPARE(left->getDeleteMode(), 0);
    view.setDrawAreaState(PagePositionBoth, {{"Line_Mode", "0"}}, PEN);
    QCOMPARE(right->getDrawState().value("Line_Mode").toString(), QStringLiteral("0"));
    QVERIFY(left->getDrawState().isEmpty());
}

void TestSceneLayers::enableRaisesAndDisableResetsDeleteMode()
{
    ReaderView view;
    view.setLeftImage(solid(100, 140), 100);
    view.createDrawAreas({}, PagePositionLeft, {});
    DrawWidget *front = view.getDrawArea(PagePositionLeft);
    view.setFrontDrawAreaEnabled(PagePositionLeft, true);
    // An enabled layer rises from 100 to 400, above the note and extras icons at 300, and goes
    // back when it is disabled.
    QCOMPARE(front->zValue(), 400.0);
    QVERIFY(front->isEnabled());
    view.toggleDrawAreaMode(PagePositionLeft);
    QCOMPARE(front->getDeleteMode(), 1);
    view.setFrontDrawAreaEnabled(PagePositionLeft, false);
    QCOMPARE(front->zValue(), 100.0);
    QVERIFY(!front->isEnabled());
    // Disabling also ends delete mode, and enabling again does not bring it back. Otherwise the
    // next stroke the user tried to draw could delete one instead.
    QCOMPARE(front->getDeleteMode(), 0);
    view.setFrontDrawAreaEnabled(PagePositionLeft, true);
    QCOMPARE(front->getDeleteMode(), 0);
}

void TestSceneLayers::toolStateReachesFrontLayer()
{
    ReaderView view;
    view.setLeftImage(solid(100, 140), 100);
    view.createDrawAreas({}, PagePositionLeft, {});
    DrawWidget *front = view.getDrawArea(PagePositionLeft);
    // Gives the pen a known state first, so that the change of width below comes from the tool
    // call.
    view.setDrawAreaState(PagePositionLeft, {{"Line_Mode", "0"}, {"Line_Weight", "1"}, {"Line_Color", "0"}}, PEN);
    const QPen before = front->getPen();
    view.changeFrontDrawAreaToolState(QStringLiteral("1_2"), PagePositionLeft);
    QVERIFY(front->getPen().widthF() != before.widthF());
    // A state without a tool number does nothing.
    const QPen now = front->getPen();
    view.changeFrontDrawAreaToolState(QStringLiteral("12"), PagePositionLeft);
    QCOMPARE(front->getPen(), now);
    // A side without layers ignores every tool call.
    view.changeFrontDrawAreaToolState(QStringLiteral("1_2"), PagePositionRight);
    view.toggleDrawAreaMode(PagePositionRight);
    view.setDrawAreaState(PagePositionRight, {}, MARKER);
}

// The third row shows that the question is asked, and its answer returned, even when there is
// nothing to delete.
void TestSceneLayers::deleteAllAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("withLayers");
    QTest::newRow("no") << false << true;
    QTest::newRow("yes") << true << true;
    QTest::newRow("yes without layers") << true << false;
}

void TestSceneLayers::deleteAllAsks()
{
    QFETCH(bool, yes);
    QFETCH(bool, withLayers);
    ReaderView view;
    view.setLeftImage(solid(100, 140), 100);
    if (withLayers)
        view.createDrawAreas({penPath(), penPath()}, PagePositionLeft, {});
    // The recorder and its answer must be in place before the call, because deleteAllDrawPaths
    // asks its question before it returns.
    MessageBox::Recorder boxes;
    boxes.enqueue(yes ? MessageBox::Answer::yes() : MessageBox::Answer::no());
    QCOMPARE(view.deleteAllDrawPaths(PagePositionLeft), yes);
    QCOMPARE(boxes.count(MessageBox::Kind::Question), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("Confirm delete"));
    QCOMPARE(boxes.last().informativeText, QStringLiteral("Are you sure you want to delete all paths?"));
    QCOMPARE(boxes.last().buttons, QStringList({"Yes", "No"}));
    if (withLayers) {
        // Both layers start with two paths and must agree afterwards: 2 and 2 after No, 0 and 0
        // after Yes.
        const int left = yes ? 0 : 2;
        QCOMPARE(view.getDrawArea(PagePositionLeft)->getPathList().size(), left);
        QCOMPARE(view.getBackDrawArea(PagePositionLeft)->getPaths().size(), left);
    }
}

void TestSceneLayers::strokeIsRelayedAndRepainted()
{
    ReaderView view;
    view.resize(800, 600);
    view.setRightImage(solid(1000, 1400), 600);
    view.createDrawAreas({}, PagePositionRight, {});
    view.setDrawAreaState(PagePositionRight, {{"Line_Mode", "0"}, {"Line_Weight", "1"}, {"Line_Color", "0"}}, PEN);
    view.setFrontDrawAreaEnabled(PagePositionRight, true);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy saved(&view, &ReaderView::saveNewDrawPath);
    QSignalSpy pageClicks(&view, &ReaderView::rightPageClicked);

    const QRectF page = view.getRightPage()->sceneBoundingRect();
    const QPoint a = view.mapFromScene(page.center());
    mouse(&view, QEvent::MouseButtonPress, a);
    // Five steps of (8, 6) draw a straight line that ends at (40, 30), where the button is
    // released.
    for (int i = 1; i <= 5; ++i)
        mouse(&view, QEvent::MouseMove, a + QPoint(8 * i, 6 * i));
    mouse(&view, QEvent::MouseButtonRelease, a + QPoint(40, 30));
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first().at(1).value<PagePosition>(), PagePositionRight);
    // The finished stroke has reached the back layer too, which held no paths before.
    QCOMPARE(view.getBackDrawArea(PagePositionRight)->getPaths().size(), 1);
    QCOMPARE(pageClicks.count(), 0);

    // Delete mode: a click on the stroke removes it and is relayed.
    QSignalSpy deleted(&view, &ReaderView::deleteSingleDrawPath);
    view.toggleDrawAreaMode(PagePositionRight);
    // This is the point of the second move, 2 * (8, 6), so it lies on the line just drawn.
    const QPoint onStroke = a + QPoint(16, 12);
    click(&view, onStroke);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.first().at(0).toInt(), 0);
    QCOMPARE(view.getBackDrawArea(PagePositionRight)->getPaths().size(), 0);
    // An enabled layer keeps the clicks from counting as page clicks.
    QCOMPARE(pageClicks.count(), 0);
}

APP_TEST_CLASS(TestSceneLayers)
#include "tst_layers.moc"
