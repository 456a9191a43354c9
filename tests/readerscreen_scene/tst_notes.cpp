// The in-place note icons of the page scene.

#include "scenefixture.h"

#include "readerscreen/noteinplace.h"
#include "readerscreen/scene/readerview.h"
#include "testsupport/testsupport.h"

#include <QGraphicsScene>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace SceneFixture;

// Places note icons on a ReaderView's pages and checks how they are removed, clicked and dragged.
// Removing a note takes its icon out of the scene but leaves it in the view's list; the icon is
// destroyed when the side is cleared or the view goes. Mouse events on an icon end in one of two
// signals: open after a plain click, or a new position after a drag. A page image has to be set
// before a note can be added to that side.
class TestSceneNotes : public QObject
{
    Q_OBJECT
private slots:
    void placementOnRightPage();
    void positionTwoIsRight();
    void withoutPageNoIcon();
    void removeTakesFirstMatchOnly();
    void removedIconDestroyedOnceAtClear();
    void clickOpensNoteNotPage();
    void dragReportsNewPlace();
};

void TestSceneNotes::placementOnRightPage()
{
    // The note as a map and as the stored record a page turn hands over.
    NoteRecord stored;
    stored.id = 7;
    stored.type = QStringLiteral("text");
    stored.x = 0.5;
    stored.y = 0.5;
    // Both ways in must give the same icon. The map carries the id as text, which has to come out
    // as the number 7, and a key the icon has no need of does no harm.
    for (const bool asRecord : {false, true}) {
        ReaderView view;
        view.setRightImage(solid(1000, 1400), 600);
        if (asRecord)
            view.addStoredNoteInplace(stored, PagePositionRight);
        else
            view.addNoteInplace({{"id", "7"}, {"type", "text"}, {"x", 0.5}, {"y", 0.5}, {"extra", "kept"}},
                                PagePositionRight);
        QCOMPARE(view.getNotesInplace(PagePositionRight).size(), 1);
        NoteInplace *icon = view.getNotesInplace(PagePositionRight).first();
        QCOMPARE(icon->getNoteId(), 7);
        QCOMPARE(icon->getType(), QStringLiteral("text"));
        // The right page spans 0 to 600 and -420 to 420, so the fractions 0.5 and 0.5 give (300,
        // 0). The icon is set off by 1 unit each way and keeps its size of 25 x 25 whatever the
        // page's scale.
        QCOMPARE(icon->geometry(), QRectF(301, 1, 25, 25));
        QCOMPARE(icon->zValue(), 300.0);
        QCOMPARE(icon->scene(), view.scene());
    }
}

void TestSceneNotes::positionTwoIsRight()
{
    ReaderView view;
    view.setLeftImage(solid(100, 100), 100);
    view.setRightImage(solid(100, 100), 100);
    // The map has no x or y, and an icon is still made.
    view.addNoteInplace({{"id", 1}, {"type", "vocal"}}, PagePositionBoth);
    QCOMPARE(view.getNotesInplace(PagePositionLeft).size(), 0);
    QCOMPARE(view.getNotesInplace(PagePositionRight).size(), 1);
    view.removeNoteInplace(1, PagePositionBoth);
    // The removed icon is still first in the list; having no scene is what marks it as removed.
    QVERIFY(!view.getNotesInplace(PagePositionRight).first()->scene());
}

void TestSceneNotes::withoutPageNoIcon()
{
    ReaderView view;
    view.setLeftImage(solid(100, 100), 100);
    view.addNoteInplace({{"id", 1}}, PagePositionRight);
    QVERIFY(view.getNotesInplace(PagePositionRight).isEmpty());
    // Neither call finds a note: the left side has a page but no icons, the right side has no page
    // at all. Both must simply return.
    view.removeNoteInplace(1, PagePositionLeft);
    view.removeNoteInplace(1, PagePositionRight);
}

// Ids need not be unique. One call removes one icon, the first with that id, so the second icon
// with id 3 stays in the scene.
void TestSceneNotes::removeTakesFirstMatchOnly()
{
    ReaderView view;
    view.setLeftImage(solid(100, 100), 100);
    view.addNoteInplace({{"id", 3}, {"type", "text"}}, PagePositionLeft);
    view.addNoteInplace({{"id", 3}, {"type", "hyperlink"}}, PagePositionLeft);
    view.addNoteInplace({{"id", 4}, {"type", "text"}}, PagePositionLeft);
    view.removeNoteInplace(3, PagePositionLeft);
    const QList<NoteInplace *> icons = view.getNotesInplace(PagePositionLeft);
    // The count stays at 3 after the removal, so the size of this list doesn't tell how many icons
    // are visible.
    QCOMPARE(icons.size(), 3);
    QVERIFY(!icons.at(0)->scene());
    QCOMPARE(icons.at(1)->scene(), view.scene());
    QCOMPARE(icons.at(2)->scene(), view.scene());
    view.removeNoteInplace(99, PagePositionLeft);
    QCOMPARE(icons.at(2)->scene(), view.scene());
}

void TestSceneNotes::removedIconDestroyedOnceAtClear()
{
    ReaderView view;
    view.setLeftImage(solid(100, 100), 100);
    view.addNoteInplace({{"id", 5}, {"type", "text"}}, PagePositionLeft);
    NoteInplace *icon = view.getNotesInplace(PagePositionLeft).first();
    int destroyed = 0;
    connect(icon, &QObject::destroyed, this, [&destroyed] { ++destroyed; });
    view.removeNoteInplace(5, PagePositionLeft);
    // An item taken out of a QGraphicsScene no longer belongs to it, so the view has to keep the
    // icon and delete it later. Clearing the side does that, and the pointer is invalid from then
    // on.
    QCOMPARE(destroyed, 0);
    view.deleteNotesInplace(PagePositionLeft);
    QCOMPARE(destroyed, 1);
    QVERIFY(view.getNotesInplace(PagePositionLeft).isEmpty());
    // Clearing a second time must not delete the icon again.
    view.deleteNotesInplace(PagePositionLeft);
    QCOMPARE(destroyed, 1);

    // A removed icon still goes with the view.
    auto *other = new ReaderView;
    other->setLeftImage(solid(100, 100), 100);
    other->addNoteInplace({{"id", 6}, {"type", "text"}}, PagePositionLeft);
    QPointer<NoteInplace> removed = other->getNotesInplace(PagePositionLeft).first();
    other->removeNoteInplace(6, PagePositionLeft);
    delete other;
    QVERIFY(removed.isNull());
}

void TestSceneNotes::clickOpensNoteNotPage()
{
    ReaderView view;
    view.resize(800, 600);
    view.setLeftImage(solid(1000, 1400), 600);
    view.addNoteInplace({{"id", 8}, {"type", "text"}, {"x", 0.5}, {"y", 0.5}}, PagePositionLeft);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy opened(&view, &ReaderView::noteInplaceOpen);
    QSignalSpy pageClicks(&view, &ReaderView::leftPageClicked);

    const QPoint at = view.mapFromScene(view.getNotesInplace(PagePositionLeft).first()->sceneBoundingRect().center());
    mouse(&view, QEvent::MouseButtonPress, at);
    // Pressing an icon sets the drag mark at once, with no move. That mark keeps the release from
    // counting as a page click as well, and the release clears it again.
    QVERIFY(view.isMouseDragged());
    QVERIFY(view.isNoteInplacePressed());
    mouse(&view, QEvent::MouseButtonRelease, at);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first().at(0).toInt(), 8);
    QCOMPARE(opened.first().at(1).toString(), QStringLiteral("text"));
    QCOMPARE(pageClicks.count(), 0);
    QVERIFY(!view.isMouseDragged());
    QVERIFY(!view.isNoteInplacePressed());
}

void TestSceneNotes::dragReportsNewPlace()
{
    ReaderView view;
    view.resize(800, 600);
    view.setLeftImage(solid(1000, 1400), 600);
    view.addNoteInplace({{"id", 9}, {"type", "text"}, {"x", 0.5}, {"y", 0.5}}, PagePositionLeft);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy moved(&view, &ReaderView::noteInplaceChangePosition);
    QSignalSpy opened(&view, &ReaderView::noteInplaceOpen);

    const QPoint at = view.mapFromScene(view.getNotesInplace(PagePositionLeft).first()->sceneBoundingRect().center());
    mouse(&view, QEvent::MouseButtonPress, at);
    // The icon goes left and down, so x has to fall below 0.5 and y has to rise above it. At one
    // pixel per scene unit, 40 of 600 and 30 of 840 units would give about 0.43 and 0.54.
    mouse(&view, QEvent::MouseMove, at + QPoint(-40, 30));
    mouse(&view, QEvent::MouseButtonRelease, at + QPoint(-40, 30));
    QCOMPARE(opened.count(), 0);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.first().at(0).toInt(), 9);
    const double x = moved.first().at(1).toDouble();
    const double y = moved.first().at(2).toDouble();
    // Checks just the direction and that the new place is still a fraction of the page, from 0 to
    // 1, as the exact value depends on the view's scale and rounding.
    QVERIFY(x >= 0 && x < 0.5);
    QVERIFY(y > 0.5 && y <= 1);
}

APP_TEST_CLASS(TestSceneNotes)
#include "tst_notes.moc"
