// The overlay text items of the page scene.

#include "scenefixture.h"

#include "annotations/overlaytextitem.h"
#include "readerscreen/scene/readerview.h"
#include "testsupport/testsupport.h"

#include <QGraphicsScene>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace SceneFixture;

// Checks how ReaderView places, selects, edits, updates and removes the overlay texts of a page
// spread. Each test builds its own view and sets page images first, because overlay geometry is
// worked out from the page and a text added to a side without an image is dropped. Items are then
// read back through getOverlayTexts, whose order is the order of adding, so the tests address them
// by index. Ids may repeat within a side and across both, and much of the code pins down which
// duplicate a call reaches. The last test drives the same paths with mouse events on a shown view.
class TestSceneOverlays : public QObject
{
    Q_OBJECT
private slots:
    void storedRect_data();
    void storedRect();
    void newTextDefaultsAndSelection_data();
    void newTextDefaultsAndSelection();
    void editDeselectsOthers();
    void updateText();
    void updateWithBadSideLogs();
    void removeFromEitherSide();
    void signalsRelayed();
};

// The rect text holds fractions of the page, in the order x, y, width, height. The first row gives
// x = 0.1 * 600 = 60, y = -420 + 0.2 * 840 = -252, width 0.3 * 600 = 180 and height 0.4 * 840 =
// 336.
void TestSceneOverlays::storedRect_data()
{
    QTest::addColumn<QString>("rect");
    QTest::addColumn<QRectF>("geometry");
    // A 1000 x 1400 right page at scale 0.6: 600 x 840 scene units from (0, -420).
    QTest::newRow("four parts") << "[0.1, 0.2, 0.3, 0.4]" << QRectF(60, -420 + 168, 180, 336);
    // The blank after each comma is part of the stored format. Without it the text counts as
    // malformed, like the rows below: the item still exists, but with zero size at the page's top
    // left corner.
    QTest::newRow("no blanks") << "[0.1,0.2,0.3,0.4]" << QRectF(0, -420, 0, 0);
    QTest::newRow("three parts") << "[0.1, 0.2, 0.3]" << QRectF(0, -420, 0, 0);
    QTest::newRow("empty") << "" << QRectF(0, -420, 0, 0);
}

void TestSceneOverlays::storedRect()
{
    QFETCH(QString, rect);
    QFETCH(QRectF, geometry);
    // The same text as a map and as the stored record the page turn hands over.
    OverlayTextRecord stored;
    stored.syncId = QStringLiteral("s1");
    stored.pageId = 1004;
    stored.rect = rect;
    stored.body = QStringLiteral("hello");
    // Both ways of adding a text must give the same item, so they share one set of expectations,
    // each on a fresh view.
    for (const bool asRecord : {false, true}) {
        ReaderView view;
        view.setRightImage(solid(1000, 1400), 600);
        if (asRecord)
            view.addStoredOverlayText(stored, PagePositionRight);
        else
            view.addOverlayTextItem({{"id", "s1"}, {"page_id", 1004}, {"rect", rect}, {"text", "hello"}},
                                    PagePositionRight);
        QCOMPARE(view.getOverlayTexts(PagePositionRight).size(), 1);
        OverlayTextItem *item = view.getOverlayTexts(PagePositionRight).first();
        const QRectF g = item->geometry();
        // An absolute tolerance, because some expected values are 0, where a relative comparison
        // would accept no rounding error. On failure the message prints the actual geometry.
        QVERIFY2(qAbs(g.x() - geometry.x()) < 1e-6 && qAbs(g.y() - geometry.y()) < 1e-6
                     && qAbs(g.width() - geometry.width()) < 1e-6 && qAbs(g.height() - geometry.height()) < 1e-6,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())));
        QCOMPARE(item->zValue(), 600.0);
        QCOMPARE(item->getId(), QStringLiteral("s1"));
        QCOMPARE(item->getText(), QStringLiteral("hello"));
        QCOMPARE(item->getData().value("page_id").toInt(), 1004);
        QVERIFY(!item->isSelectedBox());
    }
}

void TestSceneOverlays::newTextDefaultsAndSelection_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("expectedX");
    QTest::addColumn<double>("expectedW");
    QTest::newRow("defaults") << -1.0 << -1.0 << 0.1 << 0.5;
    QTest::newRow("given") << 0.2 << 0.3 << 0.2 << 0.3;
    // Only -1 stands for "use the default". Another negative value is taken as a real fraction: x
    // = -0.5 puts the item at -600 - 300 = -900, left of the page.
    QTest::newRow("only exactly -1") << -0.5 << -0.5 << -0.5 << -0.5;
}

void TestSceneOverlays::newTextDefaultsAndSelection()
{
    QFETCH(double, x);
    QFETCH(double, w);
    QFETCH(double, expectedX);
    QFETCH(double, expectedW);
    ReaderView view;
    view.setLeftImage(solid(1000, 1400), 600);
    view.addOverlayTextItem({{"id", "old"}, {"rect", "[0.1, 0.1, 0.1, 0.1]"}}, PagePositionLeft);
    // Selected beforehand to show that adding another text leaves an existing selection alone.
    view.getOverlayTexts(PagePositionLeft).first()->select();
    view.addOverlayText("new", 1003, PagePositionLeft, "text", x, -1, w, -1);
    QCOMPARE(view.getOverlayTexts(PagePositionLeft).size(), 2);
    OverlayTextItem *item = view.getOverlayTexts(PagePositionLeft).last();
    QVERIFY(item->isSelectedBox());
    QVERIFY(view.getOverlayTexts(PagePositionLeft).first()->isSelectedBox());
    QCOMPARE(item->zValue(), 600.0);
    QCOMPARE(item->getText(), QStringLiteral("text"));
    // Left page: 600 x 840 scene units from (-600, -420).
    const QRectF g = item->geometry();
    QVERIFY(qAbs(g.x() - (-600 + expectedX * 600)) < 1e-6);
    QVERIFY(qAbs(g.y() - (-420 + 0.1 * 840)) < 1e-6);
    // A widget's size cannot go below zero; a negative width stays unplaced.
    if (expectedW >= 0)
        QVERIFY(qAbs(g.width() - expectedW * 600) < 1e-6);
    QVERIFY(qAbs(g.height() - 0.5 * 840) < 1e-6);

    // Without a page image there is nothing to place the text on, so the call must leave the side
    // empty rather than keep an unplaced item.
    ReaderView empty;
    empty.addOverlayText("new", 1003, PagePositionRight, "text", -1, -1, -1, -1);
    QVERIFY(empty.getOverlayTexts(PagePositionRight).isEmpty());
}

// A newly added text starts out selected, so all three are selected before the click. The check
// that tells most is therefore the one on "b", which must lose its selection, while both texts
// with the clicked id keep theirs, whichever side they are on.
void TestSceneOverlays::editDeselectsOthers()
{
    ReaderView view;
    view.setLeftImage(solid(100, 140), 100);
    view.setRightImage(solid(100, 140), 100);
    view.addOverlayText("a", 1, PagePositionLeft, "a", -1, -1, -1, -1);
    view.addOverlayText("b", 2, PagePositionRight, "b", -1, -1, -1, -1);
    view.addOverlayText("a", 2, PagePositionRight, "a again", -1, -1, -1, -1);
    QSignalSpy edits(&view, &ReaderView::editOverlayTextContents);
    view.overlayTextClickedSlot({{"id", "a"}, {"text", "a"}});
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edits.first().at(0).toMap().value("id").toString(), QStringLiteral("a"));
    QVERIFY(view.getOverlayTexts(PagePositionLeft).at(0)->isSelectedBox());
    QVERIFY(!view.getOverlayTexts(PagePositionRight).at(0)->isSelectedBox());
    QVERIFY(view.getOverlayTexts(PagePositionRight).at(1)->isSelectedBox());
}

// An update goes to the side named by page_pos, 0 for left and 1 for right, and changes only the
// first text there with the given id. The second "a" on the left and the one on the right must
// stay as they were.
void TestSceneOverlays::updateText()
{
    ReaderView view;
    view.setLeftImage(solid(100, 140), 100);
    view.setRightImage(solid(100, 140), 100);
    view.addOverlayText("a", 1, PagePositionLeft, "one", 0.2, 0.2, 0.2, 0.2);
    view.addOverlayText("a", 1, PagePositionLeft, "two", 0.2, 0.2, 0.2, 0.2);
    view.addOverlayText("a", 2, PagePositionRight, "three", 0.2, 0.2, 0.2, 0.2);
    const QRectF before = view.getOverlayTexts(PagePositionLeft).first()->geometry();
    view.updateOverlayTextItem({{"id", "a"}, {"page_pos", 0}, {"text", "edited"}});
    QCOMPARE(view.getOverlayTexts(PagePositionLeft).at(0)->getText(), QStringLiteral("edited"));
    QCOMPARE(view.getOverlayTexts(PagePositionLeft).at(1)->getText(), QStringLiteral("two"));
    QCOMPARE(view.getOverlayTexts(PagePositionRight).at(0)->getText(), QStringLiteral("three"));
    // The update map carries no rect, so the item must keep its place.
    QCOMPARE(view.getOverlayTexts(PagePositionLeft).first()->geometry(), before);
    view.updateOverlayTextItem({{"id", "a"}, {"page_pos", 1}, {"text", "right"}});
    QCOMPARE(view.getOverlayTexts(PagePositionRight).at(0)->getText(), QStringLiteral("right"));
    // An id that is not on the side changes nothing.
    view.updateOverlayTextItem({{"id", "zz"}, {"page_pos", 1}, {"text", "none"}});
    QCOMPARE(view.getOverlayTexts(PagePositionRight).at(0)->getText(), QStringLiteral("right"));
}

void TestSceneOverlays::updateWithBadSideLogs()
{
    ReaderView view;
    view.setRightImage(solid(100, 140), 100);
    view.addOverlayText("a", 1, PagePositionRight, "one", 0.2, 0.2, 0.2, 0.2);
    // Created before the update so that it is already recording when the message is logged.
    TestSupport::LogRecorder log;
    // The clearers in tst_pages.cpp take 2 to mean both sides, but an update needs a single side:
    // it logs the value and leaves the text unchanged.
    view.updateOverlayTextItem({{"id", "a"}, {"page_pos", 2}, {"text", "edited"}});
    QVERIFY(log.contains(QStringLiteral(" ReaderView::updateOverlayTextItem() Invalid page position: 2")));
    QCOMPARE(view.getOverlayTexts(PagePositionRight).at(0)->getText(), QStringLiteral("one"));
}

// Each call removes one text at most, looking on the left side before the right. With "d" on both
// sides, the first call takes the left one and the second call the right one.
void TestSceneOverlays::removeFromEitherSide()
{
    ReaderView view;
    view.setLeftImage(solid(100, 140), 100);
    view.setRightImage(solid(100, 140), 100);
    view.addOverlayText("r", 2, PagePositionRight, "r", -1, -1, -1, -1);
    view.addOverlayText("d", 1, PagePositionLeft, "left", -1, -1, -1, -1);
    view.addOverlayText("d", 2, PagePositionRight, "right", -1, -1, -1, -1);
    // A QPointer turns null when its object is destroyed, so the check after the removal proves
    // that the item is deleted by the time the call returns, not merely taken off the list.
    QPointer<OverlayTextItem> leftD = view.getOverlayTexts(PagePositionLeft).first();
    view.removeOverlayText("r");
    QCOMPARE(view.getOverlayTexts(PagePositionRight).size(), 1);
    view.removeOverlayText("d");
    QVERIFY(leftD.isNull());
    QVERIFY(view.getOverlayTexts(PagePositionLeft).isEmpty());
    QCOMPARE(view.getOverlayTexts(PagePositionRight).size(), 1);
    view.removeOverlayText("d");
    QVERIFY(view.getOverlayTexts(PagePositionRight).isEmpty());
    // Removing an id that is no longer there must be harmless.
    view.removeOverlayText("d");
}

void TestSceneOverlays::signalsRelayed()
{
    ReaderView view;
    view.resize(800, 600);
    view.setRightImage(solid(1000, 1400), 600);
    view.addOverlayTextItem({{"id", "s"}, {"page_id", 5}, {"rect", "[0.2, 0.2, 0.4, 0.3]"}, {"text", "t"}},
                            PagePositionRight);
    view.show();
    // The click position is mapped through the view's transform and viewport size, so wait until
    // the window is really up before computing it.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    OverlayTextItem *item = view.getOverlayTexts(PagePositionRight).first();
    QSignalSpy edits(&view, &ReaderView::editOverlayTextContents);
    QSignalSpy updates(&view, &ReaderView::updateOverlayTextInDB);

    // The item's centre in the scene is x = 120 + 240 / 2 = 240 and y = -252 + 252 / 2 = -126,
    // mapped here to viewport pixels.
    const QPoint at = view.mapFromScene(item->sceneBoundingRect().center());
    mouse(&view, QEvent::MouseButtonPress, at);
    mouse(&view, QEvent::MouseMove, at + QPoint(20, 10));
    mouse(&view, QEvent::MouseButtonRelease, at + QPoint(20, 10));
    // The whole drag reports one update, not one for each mouse event.
    QCOMPARE(updates.count(), 1);
    QCOMPARE(updates.first().at(0).toMap().value("id").toString(), QStringLiteral("s"));

    // Aimed at the point where the drag ended, which lies on the item after its move. The count of
    // 1 also shows that the drag itself asked for no edit.
    mouse(&view, QEvent::MouseButtonDblClick, at + QPoint(20, 10));
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edits.first().at(0).toMap().value("id").toString(), QStringLiteral("s"));
}

APP_TEST_CLASS(TestSceneOverlays)
#include "tst_overlays.moc"
