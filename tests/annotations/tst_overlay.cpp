/*
 * Checks the text box on the page, its edit popup and the record built from stored data. Box
 * replays mouse events on the item: a press decides between moving and resizing, moves change the
 * geometry in scene units, and the release after a move reports it as fractions of the page in a
 * "rect" text. The popup is driven through its editor and buttons, and its signals are read from
 * spies created beforehand. The same four-part bounds text, x, y, width and height, links the
 * three: item and popup write it and the record parses it.
 */
#include "annotations/overlaytext.h"
#include "annotations/overlaytextitem.h"
#include "annotations/overlaytextpopup.h"
#include "testsupport/testsupport.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

namespace {

// Makes the item's mouse handlers callable from a test, so that gestures run without a view or a
// real pointer.
class Box : public OverlayTextItem
{
public:
    using OverlayTextItem::OverlayTextItem;

    // p in item coordinates, as the scene would deliver it.
    void send(QEvent::Type type, const QPointF &p)
    {
        QGraphicsSceneMouseEvent e(type);
        e.setPos(p);
        // The mapping uses the box's position at this moment. After a move has shifted the box,
        // the same item point stands for another scene point, so each step must be given relative
        // to the box as the step before left it.
        e.setScenePos(mapToScene(p));
        e.setButton(Qt::LeftButton);
        switch (type) {
        case QEvent::GraphicsSceneMousePress:
            mousePressEvent(&e);
            break;
        case QEvent::GraphicsSceneMouseMove:
            mouseMoveEvent(&e);
            break;
        case QEvent::GraphicsSceneMouseRelease:
            mouseReleaseEvent(&e);
            break;
        // Everything that is not press, move or release is treated as a double click.
        default:
            mouseDoubleClickEvent(&e);
            break;
        }
    }
    // A move whose scene position is given.
    void moveToScene(const QPointF &scene) { send(QEvent::GraphicsSceneMouseMove, mapFromScene(scene)); }
};

// A 400 x 300 page at scale 1; the box at 0.25, 0.5 of size 0.3 x 0.2 is
// (100, 150) 120 x 60 in the scene.
QVariantMap boxData()
{
    // Position is passed as text and size as numbers; the item has to read both forms. No colours
    // or font size are given, so the item's defaults apply.
    return {{"id", "abc"},
            {"text", "Hello"},
            {"pageScale", 1.0},
            {"pageCurrentWidth", 400},
            {"pageCurrentHeight", 300},
            {"pageXOffset", 0},
            {"pageYOffset", 0},
            {"x", "0.25"},
            {"y", "0.5"},
            {"width", 0.3},
            {"height", 0.2}};
}

} // namespace

class TestOverlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<PagePosition>(); }

    void constructionAndMap()
    {
        Box box(7, PagePositionRight, boxData());
        // x is 0.25 * 400 = 100 and y is 0.5 * 300 = 150; the size follows as 0.3 * 400 by 0.2 *
        // 300.
        QCOMPARE(box.pos(), QPointF(100, 150));
        QCOMPARE(box.size(), QSizeF(120, 60));
        const QVariantMap map = box.getData();
        QCOMPARE(map.value("rect").toString(), QStringLiteral("[0.25, 0.5, 0.3, 0.2]"));
        QCOMPARE(map.value("page_id").toInt(), 7);
        QCOMPARE(map.value("page_pos").toInt(), 1);
        // Colours are written with alpha first: opaque black for the font, and white with alpha
        // B3, which is 179 of 255, for the background.
        QCOMPARE(map.value("font_color").toString(), QStringLiteral("#FF000000"));
        QCOMPARE(map.value("bg_color").toString(), QStringLiteral("#B3FFFFFF"));
        QCOMPARE(map.value("font_size").toFloat(), 14.0f);

        const QVariantMap bare{{"pageScale", 2},
                               {"pageCurrentWidth", 100},
                               {"pageCurrentHeight", 100},
                               {"pageXOffset", 5},
                               {"pageYOffset", 6}};
        Box empty(1, PagePositionLeft, bare);
        // Missing fractions count as 0, which puts the box at the page origin: 2 * 5 and 2 * 6.
        // The missing size gives an empty box, not a default one.
        QCOMPARE(empty.pos(), QPointF(10, 12));
        QCOMPARE(empty.size(), QSizeF(0, 0));
    }

    // Press and release without a move in between only flip the selection. Nothing is reported, so
    // selecting a box does not cause a save.
    void clickTogglesWithoutSaving()
    {
        Box box(1, PagePositionLeft, boxData());
        QSignalSpy updated(&box, &OverlayTextItem::updateOverlayText);
        box.send(QEvent::GraphicsSceneMousePress, {60, 30});
        box.send(QEvent::GraphicsSceneMouseRelease, {60, 30});
        QVERIFY(box.isSelectedBox());
        box.send(QEvent::GraphicsSceneMousePress, {60, 30});
        box.send(QEvent::GraphicsSceneMouseRelease, {60, 30});
        QVERIFY(!box.isSelectedBox());
        QCOMPARE(updated.count(), 0);
    }

    // The whole box is kept on the page, so the upper limits depend on its size: x ends at 400 -
    // 120 = 280, which is 0.7, and y at 300 - 60 = 240, which is 0.8. Fractions are written with
    // six digits, as in 160 / 300 = 0.533333.
    void dragsStayOnThePage_data()
    {
        QTest::addColumn<QPointF>("scene");
        QTest::addColumn<QString>("rect");
        // The box ends where it began, yet an update is expected: a move took place, so this is no
        // click.
        QTest::newRow("in place") << QPointF(100, 150) << "[0.25, 0.5, 0.3, 0.2]";
        QTest::newRow("left of page") << QPointF(-50, 160) << "[0, 0.533333, 0.3, 0.2]";
        QTest::newRow("past the right edge") << QPointF(390, 90) << "[0.7, 0.3, 0.3, 0.2]";
        QTest::newRow("above and below") << QPointF(120, 299) << "[0.3, 0.8, 0.3, 0.2]";
        QTest::newRow("far above") << QPointF(120, -400) << "[0.3, 0, 0.3, 0.2]";
    }
    void dragsStayOnThePage()
    {
        QFETCH(QPointF, scene);
        Box box(1, PagePositionLeft, boxData());
        QSignalSpy updated(&box, &OverlayTextItem::updateOverlayText);
        box.send(QEvent::GraphicsSceneMousePress, {0 + 60, 30}); // not on a corner
        // The box's top-left follows the mouse: a move by the item position of the target.
        box.moveToScene(scene);
        // Mapped again after the move, because the box has shifted and the earlier item
        // coordinates no longer point to this place.
        box.send(QEvent::GraphicsSceneMouseRelease, box.mapFromScene(scene));
        QCOMPARE(updated.count(), 1);
        QTEST(updated.at(0).at(0).toMap().value("rect").toString(), "rect");
    }

    // A press near a corner starts a resize instead of a move. A refused step changes neither
    // side, even if the other side alone would fit, and the drag goes on from the last accepted
    // size.
    void cornerResize()
    {
        Box box(1, PagePositionLeft, boxData());
        QSignalSpy updated(&box, &OverlayTextItem::updateOverlayText);
        // Bottom-right corner.
        box.send(QEvent::GraphicsSceneMousePress, {118, 58});
        // From the bottom-right corner the item point becomes the size directly, as the top-left
        // corner stays in place.
        box.send(QEvent::GraphicsSceneMouseMove, {150, 90});
        QCOMPARE(box.size(), QSizeF(150, 90));
        // Too small: refused, the last accepted size stays.
        box.send(QEvent::GraphicsSceneMouseMove, {40, 90});
        QCOMPARE(box.size(), QSizeF(150, 90));
        // On the page edge: refused.
        box.moveToScene(QPointF(400, 250));
        QCOMPARE(box.size(), QSizeF(150, 90));
        box.send(QEvent::GraphicsSceneMouseRelease, {150, 90});
        QCOMPARE(updated.at(0).at(0).toMap().value("rect").toString(), QStringLiteral("[0.25, 0.5, 0.375, 0.3]"));

        // Top-left corner moves the box and changes its size.
        Box other(1, PagePositionLeft, boxData());
        QSignalSpy otherUpdated(&other, &OverlayTextItem::updateOverlayText);
        other.send(QEvent::GraphicsSceneMousePress, {2, 2});
        // The opposite corner must stay fixed, so what the position gains the size loses: 100 + 10
        // and 120 - 10, 150 + 10 and 60 - 10.
        other.send(QEvent::GraphicsSceneMouseMove, {10, 10});
        QCOMPARE(other.pos(), QPointF(110, 160));
        QCOMPARE(other.size(), QSizeF(110, 50));
        // The release point is not applied to the geometry; the rect reported is the one left by
        // the last move.
        other.send(QEvent::GraphicsSceneMouseRelease, {0, 0});
        QCOMPARE(otherUpdated.at(0).at(0).toMap().value("rect").toString(),
                 QStringLiteral("[0.275, 0.533333, 0.275, 0.166667]"));
    }

    void narrowBoxCountsLeftEdge()
    {
        QVariantMap data = boxData();
        data.insert("width", 0.05); // 20 units
        Box box(1, PagePositionLeft, data);
        // 10 lies in both edge zones: the left one wins (top-left corner), so
        // dragging right would give a negative width and is refused; as the
        // top-right corner it would have widened the box to 100.
        box.send(QEvent::GraphicsSceneMousePress, {10, 2});
        box.send(QEvent::GraphicsSceneMouseMove, {100, 10});
        // As a left corner the new width would be 20 - 100 = -80, so the position has to stay as
        // well. Moving it while refusing the size would displace the box.
        QCOMPARE(box.pos(), QPointF(100, 150));
        QCOMPARE(box.size(), QSizeF(20, 60));
    }

    void doubleClickOpensEditor()
    {
        QGraphicsScene scene;
        auto *box = new Box(3, PagePositionLeft, boxData());
        scene.addItem(box);
        // Selected first, so that the check below shows the double click clearing the selection.
        box->select();
        QSignalSpy edit(box, &OverlayTextItem::showEditPopup);
        box->send(QEvent::GraphicsSceneMouseDoubleClick, {60, 30});
        QCOMPARE(edit.count(), 1);
        QVERIFY(!box->isSelectedBox());
        QCOMPARE(edit.at(0).at(0).toMap().value("id").toString(), QStringLiteral("abc"));
        // The popup receives the position as page fractions and not as scene units, the form in
        // which it hands positions back when saving.
        QCOMPARE(edit.at(0).at(0).toMap().value("coords").toPointF(), QPointF(0.25, 0.5));
    }

    // With scale 0 the page measures 0 x 0 in the scene, and a position cannot be divided back
    // into a fraction. The fractions given at construction must therefore come out unchanged, even
    // after a complete drag.
    void zeroSizedPageKeepsFractions()
    {
        QVariantMap data = boxData();
        data.insert("pageScale", 0);
        Box box(1, PagePositionLeft, data);
        QSignalSpy updated(&box, &OverlayTextItem::updateOverlayText);
        box.send(QEvent::GraphicsSceneMousePress, {5, 5});
        box.send(QEvent::GraphicsSceneMouseMove, {5, 5});
        box.send(QEvent::GraphicsSceneMouseRelease, {5, 5});
        QCOMPARE(updated.at(0).at(0).toMap().value("rect").toString(), QStringLiteral("[0.25, 0.5, 0.3, 0.2]"));
    }

    void popupNewText()
    {
        OverlayTextPopup popup;
        // -1 marks a value as not given. The popup then uses 0.1 for x and y and 0.5 for width and
        // height.
        popup.setData(QString(), "12", PagePositionRight, QString(), -1, -1, -1, -1);
        QVERIFY(!popup.saveButtonWidget()->isEnabled());
        // isHidden() is asked because the test does not show the popup: isVisible() would be false
        // for any child of an unshown window and prove nothing.
        QVERIFY(popup.deleteButtonWidget()->isHidden());
        // Blanks and line breaks alone do not count as text, so saving stays disabled.
        popup.editor()->setPlainText(" \n  ");
        QVERIFY(!popup.saveButtonWidget()->isEnabled());
        popup.editor()->setPlainText("  note  ");
        QVERIFY(popup.saveButtonWidget()->isEnabled());
        QVERIFY(!popup.editor()->acceptRichText());
        QSignalSpy saved(&popup, &OverlayTextPopup::saveOverlayText);
        // click() does nothing on a disabled button, so the text has to be set before. The signal
        // is delivered directly and the spy can be read on the next line.
        popup.saveButtonWidget()->click();
        QCOMPARE(saved.count(), 1);
        const QVariantMap map = saved.at(0).at(0).toMap();
        QCOMPARE(map.value("rect").toString(), QStringLiteral("[0.1, 0.1, 0.5, 0.5]"));
        // Blanks are ignored only when deciding whether there is text; what is saved keeps them.
        QCOMPARE(map.value("text").toString(), QStringLiteral("  note  "));
        QCOMPARE(map.value("id").toString(), QString());
        QCOMPARE(saved.at(0).at(1).toInt(), 12);
        QCOMPARE(saved.at(0).at(2).value<PagePosition>(), PagePositionRight);
        QCOMPARE(saved.at(0).at(3).toPointF(), QPointF(0.1, 0.1));
        QCOMPARE(saved.at(0).at(4).toDouble(), 0.5);
        QCOMPARE(saved.at(0).at(5).toDouble(), 0.5);
    }

    void popupExistingText()
    {
        OverlayTextPopup popup;
        popup.setData("sync1", "x", PagePositionLeft, "old", 0, 0, 0.25, 0.125);
        popup.setDeleteButtonVisible(true);
        // 0 is a valid coordinate and must not be replaced by a default as -1 is.
        QCOMPARE(popup.getRect(), QStringLiteral("[0, 0, 0.25, 0.125]"));
        QSignalSpy saved(&popup, &OverlayTextPopup::saveOverlayText);
        QSignalSpy deleted(&popup, &OverlayTextPopup::deleteOverlayText);
        QSignalSpy closed(&popup, &OverlayTextPopup::closeOverlayText);
        popup.saveButtonWidget()->click();
        QCOMPARE(saved.at(0).at(0).toMap().value("rect").toString(), QStringLiteral("[0, 0, 0.25, 0.125]"));
        // The page id is passed as text and sent as a number; "x" is not a number and becomes 0.
        QCOMPARE(saved.at(0).at(1).toInt(), 0);
        popup.cancelButtonWidget()->click();
        QCOMPARE(closed.count(), 1);
        // Cancelling only reports the closing. Text and id stay until clearContents() is called,
        // which is why the delete below can still send "sync1".
        QCOMPARE(popup.editor()->toPlainText(), QStringLiteral("old"));
        popup.deleteButtonWidget()->click();
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.at(0).at(0).toString(), QStringLiteral("sync1"));
        popup.clearContents();
        QVERIFY(popup.deleteButtonWidget()->isHidden());
        QVERIFY(!popup.saveButtonWidget()->isEnabled());
    }

    // Bounds count only with exactly four parts. With three or five all values are 0, while a part
    // that is not a number turns just itself into 0 and leaves the other three in place.
    void record_data()
    {
        QTest::addColumn<QString>("bounds");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("four parts") << "[0.1, 0.2, 0.5, 0.25]" << QList<double>{0.1, 0.2, 0.5, 0.25};
        QTest::newRow("three parts") << "[0.1, 0.2, 0.5]" << QList<double>{0, 0, 0, 0};
        QTest::newRow("five parts") << "[0.1, 0.2, 0.5, 0.3, 0.4]" << QList<double>{0, 0, 0, 0};
        QTest::newRow("empty") << "" << QList<double>{0, 0, 0, 0};
        QTest::newRow("not numbers") << "[a, 0.2, b, 0.4]" << QList<double>{0, 0.2, 0, 0.4};
    }
    void record()
    {
        QFETCH(QString, bounds);
        QFETCH(QList<double>, expected);
        const QVariantMap item{{"sync_id", "s1"},    {"issue_code", "ISS1"}, {"body", "text"},
                               {"page_id", 42},      {"boundsRect", bounds}, {"timestamp", qint64(1700000000)},
                               {"kel_type", 100807}, {"source", "OTHER"}};
        // The item and the third argument overlap on purpose, to show which one supplies what:
        // kel_id comes from the third argument and kel_type from the item.
        OverlayText record(item, "s1", {{"kel_id", "9"}, {"type", "100804"}, {"url", "u"}});
        QCOMPARE(record.getBoundsX(), expected.at(0));
        QCOMPARE(record.getBoundsY(), expected.at(1));
        QCOMPARE(record.getBoundsWidth(), expected.at(2));
        QCOMPARE(record.getBoundsHeight(), expected.at(3));
        // The source is fixed by the record; the item's "OTHER" is not taken over.
        QCOMPARE(record.getSource(), QStringLiteral("VANDO"));
        QCOMPARE(record.getPageId(), QStringLiteral("42"));
        QCOMPARE(record.getIssueCode(), QStringLiteral("ISS1"));
        QCOMPARE(record.getTimestamp(), qint64(1700000000));
        QCOMPARE(record.getKelType(), 100807);
        QCOMPARE(record.getKelId(), QStringLiteral("9"));
        // The "type" of the third argument, 100804, reaches neither getType() nor getKelType().
        QCOMPARE(record.getType(), QString());
    }

    // Without a kel_type in the item the result is 0. The "type" in the third argument is no
    // fallback, although it holds a number that would fit.
    void recordWithoutKelType()
    {
        OverlayText record({{"body", "b"}}, "s2", {{"type", "100807"}});
        QCOMPARE(record.getKelType(), 0);
    }
};

APP_TEST_CLASS(TestOverlay)

#include "tst_overlay.moc"
