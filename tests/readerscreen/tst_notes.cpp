/*
 * Tests the note list and the note icon placed on a page, both fed with variant maps like those
 * built by noteMap() and inplaceMap(). The list tests load notes and read back rows, labels and
 * signals. The icon tests send hand-made mouse events straight to a graphics scene, so they need
 * no view, and compare the icon's place in pixels with the fractions of the page size that it
 * reports. A press, its moves and its release must be sent in that order, because the release
 * decides between a click, a changed position and silence.
 */
#include "tst_readerscreen.h"

#include "testsupport/testsupport.h"

#include <QDateTime>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "readerscreen/noteinplace.h"
#include "readerscreen/notelistpopup.h"

static QVariantMap noteMap(int id, const QString &type, const QString &text, uint ts, int durationMs = 0)
{
    return {{"id", id}, {"type", type}, {"note_text", text}, {"timestamp", ts}, {"recording_duration", durationMs}};
}

// The texts come in the order of findChildren(); rowTitles() relies on it to get the title before
// the date.
static QStringList labelTexts(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        out << l->text();
    return out;
}

void TestNoteList::reloadReplacesRows()
{
    QWidget window;
    NoteListPopup popup(&window);
    popup.loadNotes({noteMap(1, "text", "a", 0), noteMap(2, "text", "b", 0), noteMap(3, "text", "c", 0)});
    QCOMPARE(popup.rows().size(), 3);
    popup.loadNotes({noteMap(9, "text", "z", 0)});
    QCOMPARE(popup.rows().size(), 1);
    // No event loop runs between loading and counting, so an old row that is still a child of the
    // popup and just waiting for deleteLater() would be counted here.
    QCOMPARE(popup.findChildren<NoteListElement *>().size(), 1);
    QVERIFY(labelTexts(popup.rows().first()).contains("z"));
    // Only the one row and a single trailing stretch remain.
    auto *layout = popup.rows().first()->parentWidget()->layout();
    // If a reload left the old stretch in the layout, each load would add one more and the count
    // would grow.
    QCOMPARE(layout->count(), 2);
    QVERIFY(layout->itemAt(1)->spacerItem());
}

void TestNoteList::rowTitles_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("duration");
    QTest::addColumn<QString>("title");
    // Milliseconds are cut to whole seconds, not rounded: 61999 gives 61, and 999 gives 0. The two
    // spaces after the colon are part of the title.
    QTest::newRow("vocal 61999") << "vocal"
                                 << "" << 61999 << "Note duration :  61 seconds";
    QTest::newRow("vocal 999") << "vocal"
                               << "" << 999 << "Note duration :  0 seconds";
    // An "audio" note gets an empty title, whatever its text and duration; just "vocal" shows the
    // duration.
    QTest::newRow("audio") << "audio"
                           << "ignored" << 5000 << "";
    QTest::newRow("two lines") << "text"
                               << "first\nsecond" << 0 << "first";
    // The title is what stands before the first line feed, so a text that begins with one has an
    // empty title and doesn't fall back to the second line.
    QTest::newRow("leading feed") << "hyperlink"
                                  << "\nsecond" << 0 << "";
}

void TestNoteList::rowTitles()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(int, duration);
    QFETCH(QString, title);
    QWidget window;
    NoteListPopup popup(&window);
    const uint ts = 1700000000;
    // The date in the program's language (the start-up makes the default
    // locale Italian), whatever the desktop's.
    const QLocale saved;
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italian);
    popup.loadNotes({noteMap(4, type, text, ts, duration)});
    // Restored before any check, because a failing check returns from the function at once and
    // would leave the Italian default to the tests that follow.
    QLocale::setDefault(saved);
    const QString date =
        italian.toString(QDateTime::fromSecsSinceEpoch(ts).toLocalTime(), QStringLiteral("dd MMMM yyyy"));
    // Makes sure that the expected date itself is Italian; without this, two dates in the same
    // wrong language would compare as equal. The timestamp lies in the middle of the month, so the
    // time zone can't move it out of November.
    QVERIFY2(date.contains(QStringLiteral("novembre")), qPrintable(date));
    QCOMPARE(labelTexts(popup.rows().first()), QStringList({title, date}));
}

void TestNoteList::clicksAndAdd()
{
    QWidget window;
    window.setGeometry(0, 0, 1000, 600);
    NoteListPopup popup(&window);
    popup.setParentId("p1");
    popup.setNoteType("hyperlink");
    popup.loadNotes({noteMap(7, "hyperlink", "x", 0)});
    // Set after loading, so the add signal below has to carry the current parent "p2" and not the
    // one known when the rows were made.
    popup.setParentId("p2");
    // Also shows the popup, which hasn't been shown before. In the window of 1000 by 600 it is
    // centred at (1000 - 400) / 2 = 300 and (600 - 200) / 2 = 200.
    popup.alignPopup();
    QVERIFY(popup.isVisible());
    QCOMPARE(popup.geometry(), QRect(300, 200, 400, 200));
    QSignalSpy clicked(&popup, &NoteListPopup::noteClicked);
    // The right button counts as a click on a row as well.
    QTest::mouseClick(popup.rows().first(), Qt::RightButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0), QVariantList({"7", "hyperlink"}));
    QSignalSpy add(&popup, &NoteListPopup::addNote);
    QSignalSpy closed(&popup, &NoteListPopup::closePopup);
    for (QPushButton *b : popup.findChildren<QPushButton *>())
        if (b->text() == "Add Note")
            QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(add.count(), 1);
    QCOMPARE(add.at(0), QVariantList({"p2", "hyperlink"}));
    // Adding a note doesn't ask for the list to be closed; the popup stays visible.
    QCOMPARE(closed.count(), 0);
    QVERIFY(popup.isVisible());
}

// x and y are fractions of the page size, so 0.5 on a page of 800 by 1000 means 400 and 500 before
// offset and scale.
static QVariantMap inplaceMap(const QString &type = "text")
{
    return {{"id", 11},
            {"type", type},
            {"x", 0.5},
            {"y", 0.5},
            {"pageCurrentWidth", 800},
            {"pageCurrentHeight", 1000},
            {"pageXOffset", 0},
            {"pageYOffset", 0},
            {"pageScale", 1.0}};
}

// Qt keeps apart the button that caused an event and the buttons held during it. A move therefore
// has NoButton with the left one held, and a release names its button with none held. The event is
// delivered before this returns, so callers can check the result at once.
static void mouse(QGraphicsScene &scene, QEvent::Type type, const QPointF &pos, Qt::MouseButton b,
                  Qt::MouseButtons held)
{
    QGraphicsSceneMouseEvent e(type);
    e.setScenePos(pos);
    e.setButton(b);
    e.setButtons(held);
    e.setButtonDownScenePos(b, pos);
    QApplication::sendEvent(&scene, &e);
}

void TestNoteInplace::placement()
{
    NoteInplace note(inplaceMap());
    // One pixel is added on both axes: 0.5 * 800 + 1 = 401 and 0.5 * 1000 + 1 = 501.
    QCOMPARE(note.geometry(), QRectF(401, 501, 25, 25));
    QCOMPARE(note.getNoteId(), 11);
    QVariantMap m = inplaceMap();
    m["pageScale"] = 2.0;
    m["pageXOffset"] = 10;
    m["pageYOffset"] = 20;
    NoteInplace scaled(m);
    // The offset is added before scaling and the extra pixel after it, so the place is (821,
    // 1041).
    QCOMPARE(scaled.pos(), QPointF(2 * (400 + 10) + 1, 2 * (500 + 20) + 1));
}

void TestNoteInplace::clickWithoutMove_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("type");
    QTest::newRow("left") << int(Qt::LeftButton) << "text";
    QTest::newRow("right") << int(Qt::RightButton) << "audio";
    QTest::newRow("unknown type") << int(Qt::LeftButton) << "other";
}

void TestNoteInplace::clickWithoutMove()
{
    QFETCH(int, button);
    QFETCH(QString, type);
    QGraphicsScene scene;
    auto *note = new NoteInplace(inplaceMap(type));
    scene.addItem(note);
    QStringList order;
    connect(note, &NoteInplace::noteInplaceButtonPress, note, [&] { order << "press"; });
    connect(note, &NoteInplace::noteInplaceClicked, note,
            [&](int id, const QString &t) { order << QString("click %1 %2").arg(id).arg(t); });
    connect(note, &NoteInplace::noteInplaceChangePosition, note, [&] { order << "moved"; });
    const auto b = Qt::MouseButton(button);
    // The point lies inside the icon, which covers 401 to 426 across and 501 to 526 down;
    // elsewhere the scene would not deliver the press to it.
    mouse(scene, QEvent::GraphicsSceneMousePress, QPointF(410, 510), b, b);
    mouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(410, 510), b, Qt::NoButton);
    // The press is reported first and the click on release, with any of the tested buttons. An
    // unknown type is passed on unchanged, and without a move no new position is reported.
    QCOMPARE(order, QStringList({"press", "click 11 " + type}));
}

void TestNoteInplace::dragReportsFractions()
{
    QGraphicsScene scene;
    auto *note = new NoteInplace(inplaceMap());
    scene.addItem(note);
    QSignalSpy moved(note, &NoteInplace::noteInplaceChangePosition);
    QSignalSpy clicked(note, &NoteInplace::noteInplaceClicked);
    // Far beyond the left and top edges.
    mouse(scene, QEvent::GraphicsSceneMousePress, QPointF(410, 510), Qt::LeftButton, Qt::LeftButton);
    mouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(-500, -500), Qt::NoButton, Qt::LeftButton);
    mouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(-500, -500), Qt::LeftButton, Qt::NoButton);
    // The icon is held inside the page, so a pointer far outside leaves it at the corner.
    QCOMPARE(note->pos(), QPointF(0, 0));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0), QVariantList({11, 0.0, 0.0}));
    // Beyond the right edge, at 200 down.
    mouse(scene, QEvent::GraphicsSceneMousePress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    mouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(5000, 200), Qt::NoButton, Qt::LeftButton);
    mouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(5000, 200), Qt::LeftButton, Qt::NoButton);
    // The right limit is the page width less the icon's, 800 - 25 = 775. The icon's corner goes to
    // the pointer itself: grabbed at 5 and dragged to 200, it lands at 200 and not at 195.
    QCOMPARE(note->pos(), QPointF(775, 200));
    QCOMPARE(moved.count(), 2);
    // The fraction is taken from the icon's corner, 775 / 800 = 0.96875 across and 200 / 1000 =
    // 0.2 down. The extra pixel of the first placement plays no part in it.
    QCOMPARE(moved.at(1).at(1).toDouble(), (800 - 25.0) / 800);
    QCOMPARE(moved.at(1).at(2).toDouble(), 0.2);
    QCOMPARE(clicked.count(), 0);
}

void TestNoteInplace::dragBackToSavedPlaceIsSilent()
{
    QGraphicsScene scene;
    auto *note = new NoteInplace(inplaceMap());
    scene.addItem(note);
    QSignalSpy moved(note, &NoteInplace::noteInplaceChangePosition);
    QSignalSpy clicked(note, &NoteInplace::noteInplaceClicked);
    QSignalSpy pressed(note, &NoteInplace::noteInplaceButtonPress);
    mouse(scene, QEvent::GraphicsSceneMousePress, QPointF(410, 510), Qt::LeftButton, Qt::LeftButton);
    mouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(300, 300), Qt::NoButton, Qt::LeftButton);
    mouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(300, 300), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(moved.count(), 1);
    // The first drag left the icon at (300, 300), so this press hits it. The drag then goes away
    // and returns to exactly that place.
    mouse(scene, QEvent::GraphicsSceneMousePress, QPointF(305, 305), Qt::LeftButton, Qt::LeftButton);
    mouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(200, 200), Qt::NoButton, Qt::LeftButton);
    mouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(300, 300), Qt::NoButton, Qt::LeftButton);
    mouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(300, 300), Qt::LeftButton, Qt::NoButton);
    // The place is compared with the last one reported, not with the one from the map, so nothing
    // new is sent. It isn't a click either, since the icon did move in between; just the two
    // presses are seen.
    QCOMPARE(moved.count(), 1);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(pressed.count(), 2);
}

// Without a page size the fractions can't be computed by division. The drag must still report
// once, with 0.0 for both instead of an infinite or undefined number.
void TestNoteInplace::pageWithoutSizeReportsZero()
{
    QVariantMap m = inplaceMap();
    m.remove("pageCurrentWidth");
    m.remove("pageCurrentHeight");
    QGraphicsScene scene;
    auto *note = new NoteInplace(m);
    scene.addItem(note);
    QSignalSpy moved(note, &NoteInplace::noteInplaceChangePosition);
    // With both sizes read as zero the icon starts at (1, 1), so this point lies on it.
    mouse(scene, QEvent::GraphicsSceneMousePress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    mouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(300, 300), Qt::NoButton, Qt::LeftButton);
    mouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(300, 300), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0), QVariantList({11, 0.0, 0.0}));
}

void TestNoteInplace::iconByType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("text") << "text" << true;
    QTest::newRow("hyperlink") << "hyperlink" << true;
    QTest::newRow("vocal") << "vocal" << true;
    QTest::newRow("audio") << "audio" << true;
    QTest::newRow("other") << "drawing" << false;
}

void TestNoteInplace::iconByType()
{
    QFETCH(QString, type);
    QFETCH(bool, drawn);
    NoteInplace note(inplaceMap(type));
    QImage canvas(25, 25, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // paint() gets neither style option nor widget here, so it has to work without them.
    note.paint(&painter, nullptr, nullptr);
    painter.end();
    // One pixel that isn't fully transparent is enough to count as drawn; an unknown type must
    // leave the canvas untouched.
    bool any = false;
    for (int y = 0; y < 25 && !any; ++y)
        for (int x = 0; x < 25 && !any; ++x)
            any = qAlpha(canvas.pixel(x, y)) != 0;
    QCOMPARE(any, drawn);
    // "audio" and "vocal" share one icon, so both canvases must match pixel by pixel.
    if (type == "audio") {
        NoteInplace vocal(inplaceMap("vocal"));
        QImage other(25, 25, QImage::Format_ARGB32);
        other.fill(Qt::transparent);
        QPainter p2(&other);
        vocal.paint(&p2, nullptr, nullptr);
        p2.end();
        QCOMPARE(canvas, other);
    }
}

APP_TEST_CLASS(TestNoteList)
APP_TEST_CLASS(TestNoteInplace)
