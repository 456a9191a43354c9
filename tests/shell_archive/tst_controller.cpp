/*
 * Tests the archive controller together with its page, on the data written by the fixture. Before
 * each test init() refills the archive and makes a fresh controller; a test then sets a filter or
 * an order, or asks for a deletion, and compares the sync ids of the tiles in the own and shared
 * containers. Answers to the delete questions are queued in a MessageBox::Recorder before the call
 * that asks them. The effect of a deletion is looked for in the tiles, in the deleted flags of the
 * database file and in the state of Sync.
 */
#include "archivefixture.h"

#include "accounts/user.h"
#include "foundation/messagebox.h"
#include "shell/archive/archivecontroller.h"
#include "shell/archive/archiveelementscontainer.h"
#include "shell/archive/archivemainwidget.h"
#include "shell/archive/archivetoolbar.h"
#include "shell/archive/noteelement.h"
#include "sync/sync.h"
#include "testsupport/testsupport.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/synchronizable.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace ArchiveFixture;

namespace {

// The ids come in the order of the container's tiles, so comparing two lists checks the sorting as
// well as the choice of items.
QStringList ids(ArchiveElementsContainer *container)
{
    QStringList list;
    for (NoteElement *tile : container->elements())
        list << tile->getSyncId();
    return list;
}

} // namespace

// Qt Test runs initTestCase() and cleanupTestCase() once, and init() and cleanup() around each
// test and each data row, so no row sees the deletions of another.
class TestArchiveController : public QObject
{
    Q_OBJECT

    std::unique_ptr<ArchiveController> controller;

    QStringList own() const { return ids(controller->getMainWidget()->ownContainer()); }
    QStringList shared() const { return ids(controller->getMainWidget()->sharedContainer()); }

    // A fresh synchronisation state and controller for each test.
    void makeController()
    {
        // The old controller goes before the Sync object is destroyed, and the new one is made
        // afterwards, so neither works across the change. The deletion tests rely on the synced
        // state checked here, since they look for its loss.
        controller.reset();
        Sync::destroy();
        controller = std::make_unique<ArchiveController>();
        QVERIFY(Sync::getInstance()->isSynced());
    }

private slots:
    void initTestCase()
    {
        setUpSession();
        // The type is registered under the name used in signal signatures, because queued
        // connections and spies look it up by that name.
        qRegisterMetaType<ArchiveFilter>("ArchiveFilter");
    }

    void init()
    {
        fill();
        makeController();
        // The split into own and shared tiles depends on the current user, so the expected lists
        // hold only if this is the fixture's user.
        QCOMPARE(User::getInstance()->getUserID(), kUserId);
    }

    void cleanup()
    {
        controller.reset();
        // Objects handed to deleteLater() are destroyed here and do not live on into the next
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cleanupTestCase()
    {
        // cleanup() has already dropped the controller, so nothing made by a test outlives these
        // two objects.
        Sync::destroy();
        ArchiveDbManager::destroy();
    }

    // A new controller starts with filter 3, vocal notes, and order 0, oldest first. Of the
    // fixture's items only v-own passes that filter, and it belongs to the user.
    void startsWithVocalNotesOldestFirst()
    {
        QCOMPARE(controller->filter(), 3);
        QCOMPARE(controller->order(), 0);
        controller->loadArchiveContents();
        QCOMPARE(own(), QStringList{"v-own"});
        QCOMPARE(shared(), QStringList());
    }

    // Asked on the way to the dashboard, the list is read only when the page
    // shows, in time for its first paint; while it shows, at once.
    void readWhenThePageShows()
    {
        controller->loadArchiveContentsWhenShown();
        // The request alone must leave the page empty; the tile appears only after show().
        QCOMPARE(own(), QStringList());
        ArchiveMainWidget *page = controller->getMainWidget();
        page->show();
        QCOMPARE(own(), QStringList{"v-own"});
        // The tiles are removed by hand, so the one found next can only come from the second
        // request, made while the page is visible.
        controller->getMainWidget()->clearElements();
        controller->loadArchiveContentsWhenShown();
        QCOMPARE(own(), QStringList{"v-own"});
        page->hide();
    }

    // The expected lists are in order 0, oldest first. For filter 0 the shared list is c-none at
    // hour 50, t-other at 150 and b-other at 350; the own list runs through hours 100, 120, 200,
    // 250, 300 and 400.
    void filterChoosesTiles_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<QStringList>("shared");
        // Own: the user's items, and notes without an owner; shared: the rest,
        // captures and notebooks without an owner among them. Deleted rows
        // and issues without a contents file give nothing.
        QTest::newRow("0 all") << 0 << QStringList{"t-own", "t-orphan", "v-own", "c-own", "h-own", "b-own"}
                               << QStringList{"c-none", "t-other", "b-other"};
        QTest::newRow("1 notebooks") << 1 << QStringList{"b-own"} << QStringList{"b-other"};
        QTest::newRow("2 text") << 2 << QStringList{"t-own", "t-orphan"} << QStringList{"t-other"};
        QTest::newRow("3 vocal") << 3 << QStringList{"v-own"} << QStringList();
        QTest::newRow("4 hyperlink") << 4 << QStringList{"h-own"} << QStringList();
        QTest::newRow("5 captures") << 5 << QStringList{"c-own"} << QStringList{"c-none"};
    }

    void filterChoosesTiles()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, own);
        QFETCH(QStringList, shared);
        controller->setFilter(filter);
        // The fetched variables hide the helper methods of the same names, so the methods are
        // called through this. The tiles are there without a separate load, because setFilter()
        // rebuilds the page itself.
        QCOMPARE(this->own(), own);
        QCOMPARE(this->shared(), shared);
        // A reload rebuilds the same page, with nothing left of the earlier one.
        controller->loadArchiveContents();
        QCOMPARE(this->own(), own);
        QCOMPARE(controller->getMainWidget()->toolBar()->countText(), QStringLiteral("0 selected"));
    }

    // The order applies inside each container: newest first, the shared tiles are b-other at hour
    // 350, t-other at 150 and c-none at 50. A second click brings the first order back.
    void orderButtonFlipsTheOrder()
    {
        controller->setFilter(0);
        const QStringList oldestFirst = own();
        QToolButton *order = controller->getMainWidget()->toolBar()->orderButtonWidget();
        order->click();
        QCOMPARE(controller->order(), 1);
        QStringList reversed = oldestFirst;
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(own(), reversed);
        QCOMPARE(shared(), (QStringList{"b-other", "t-other", "c-none"}));
        order->click();
        QCOMPARE(own(), oldestFirst);
        // Both values are expected to be 0 after a reset. For the filter this means all items, not
        // the 3 that a new controller starts with.
        controller->resetOrder();
        controller->resetFilter();
        QCOMPARE(controller->order(), 0);
        QCOMPARE(controller->filter(), 0);
    }

    void showRequestsAndSorting()
    {
        controller->setFilter(0);
        // The tiles' items, reached through their show requests.
        QList<Synchronizable *> items;
        QSignalSpy notes(controller.get(), &ArchiveController::showNote);
        QSignalSpy captures(controller.get(), &ArchiveController::showScreenCapture);
        for (NoteElement *tile : controller->getMainWidget()->ownContainer()->elements())
            QTest::mouseDClick(tile, Qt::LeftButton);
        // Each double click must give exactly one request: the six own tiles make one for the
        // capture and five for the notes and the notebook.
        QCOMPARE(notes.count() + captures.count(), own().size());
        QCOMPARE(captures.count(), 1); // the one screen capture; notes and notebooks go to showNote
        QCOMPARE(captures.at(0).at(0).value<Synchronizable *>()->getSyncId(), QStringLiteral("c-own"));
        QCOMPARE(captures.at(0).at(1).toBool(), false);
        for (const QList<QVariant> &call : notes)
            items << call.at(0).value<Synchronizable *>();
        // Reversing puts the newest first, hours 400, 300, 200, 120 and 100, so that sorting has
        // work to do. Order 7 is neither of the two known orders and must return the list as it
        // is; order 0 must bring it back to rising times.
        std::reverse(items.begin(), items.end());
        QCOMPARE(ArchiveController::sortItems(items, 7), items);
        const QList<Synchronizable *> sorted = ArchiveController::sortItems(items, 0);
        for (int i = 1; i < sorted.size(); ++i)
            QVERIFY(sorted.at(i - 1)->getTimestamp() <= sorted.at(i)->getTimestamp());
    }

    void notebookListSignals()
    {
        QSignalSpy cleared(controller.get(), &ArchiveController::clearNotebookList);
        QSignalSpy added(controller.get(), &ArchiveController::addItemToNotebookList);
        QSignalSpy stretched(controller.get(), &ArchiveController::addStretchToNotebookList);
        // The spies are set up before this call, so they see the whole rebuild: one clear, one
        // signal for each item and one stretch.
        controller->setFilter(2);
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(stretched.count(), 1);
        // Every non-deleted note and capture, whatever the filter; no notebook.
        QStringList announced;
        for (const QList<QVariant> &call : added)
            announced << call.at(0).value<Synchronizable *>()->getSyncId();
        // Sorted because only the set of announced ids is checked here, not the order of the
        // signals.
        announced.sort();
        QCOMPARE(announced, (QStringList{"c-none", "c-own", "h-own", "t-orphan", "t-other", "t-own", "v-own"}));
    }

    void emptyArchive()
    {
        // init() has already filled the archive and made a controller. That controller must go
        // first, because clear() destroys the archive manager and removes the files under it.
        controller.reset();
        clear();
        makeController();
        QSignalSpy cleared(controller.get(), &ArchiveController::clearNotebookList);
        QSignalSpy stretched(controller.get(), &ArchiveController::addStretchToNotebookList);
        controller->setFilter(0);
        QCOMPARE(own(), QStringList());
        QCOMPARE(shared(), QStringList());
        // Even with no items the list is cleared once and gets its stretch once.
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(stretched.count(), 1);
        QVERIFY(controller->getMainWidget()->getSelectedIds().isEmpty());
    }

    // Follows one confirmed deletion through to the database. Only the flag of the h-own row may
    // change: the row counts taken beforehand must be the same afterwards.
    void confirmedDeletionMarksOnlyThatRow()
    {
        controller->setFilter(0);
        const int rows = archiveRowCount();
        const int notes = localRowCount("note");
        MessageBox::Recorder answers;
        // The question is asked and answered inside setItemDeleted(), so the answer has to be
        // queued before that call.
        answers.enqueue(MessageBox::Answer::yes());
        controller->setItemDeleted("h-own");
        QCOMPARE(answers.count(MessageBox::Kind::Question), 1);
        QCOMPARE(answers.last().text, QStringLiteral("Confirm delete"));
        QCOMPARE(answers.last().informativeText, QStringLiteral("Are you sure you want to delete this item?"));
        QCOMPARE(answers.last().buttons, (QStringList{"Yes", "No"}));
        // t-gone is already marked by the fixture, so h-own is the only new entry.
        QCOMPARE(deletedIds(), (QStringList{"h-own", "t-gone"}));
        QCOMPARE(archiveRowCount(), rows);
        QCOMPARE(localRowCount("note"), notes); // the record stays, only its archive row is marked
        QVERIFY(!own().contains("h-own"));
        // Six own tiles less the deleted one.
        QCOMPARE(own().size(), 5);
        QVERIFY(!Sync::getInstance()->isSynced());
    }

    void cancelledDeletionChangesNothing()
    {
        controller->setFilter(0);
        const QStringList before = own();
        MessageBox::Recorder answers;
        answers.enqueue(MessageBox::Answer::no());
        // The spies are made after setFilter(), so its own rebuild is not counted and a count of 0
        // means that the refused deletion caused none.
        QSignalSpy told(controller.get(), &ArchiveController::notifyDeletedToSync);
        QSignalSpy cleared(controller.get(), &ArchiveController::clearNotebookList);
        controller->setItemDeleted("h-own");
        QCOMPARE(answers.count(), 1);
        QCOMPARE(deletedIds(), QStringList{"t-gone"});
        QCOMPARE(own(), before);
        QCOMPARE(cleared.count(), 0); // not even rebuilt
        QCOMPARE(told.count(), 0);
        QVERIFY(Sync::getInstance()->isSynced());
    }

    // t-orphan has a record in the issue's contents but no row that could be marked, so a
    // confirmed deletion has nothing to write. It must then leave the synced state alone and
    // announce nothing.
    void deletionWithoutArchiveRowIsNotReported()
    {
        controller->setFilter(0);
        MessageBox::Recorder answers;
        answers.enqueue(MessageBox::Answer::yes());
        QSignalSpy told(controller.get(), &ArchiveController::notifyDeletedToSync);
        // The expected warning has to be named before the call that prints it; the test also fails
        // if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "ArchiveController::setItemDeleted() No archive row for \"t-orphan\"");
        controller->setItemDeleted("t-orphan");
        QCOMPARE(told.count(), 0);
        QVERIFY(Sync::getInstance()->isSynced());
        QVERIFY(own().contains("t-orphan")); // nothing was written, so it is still listed
        QCOMPARE(deletedIds(), QStringList{"t-gone"});
    }

    void deletingTheSelectionAsksForEach()
    {
        controller->setFilter(0);
        ArchiveMainWidget *page = controller->getMainWidget();
        ArchiveToolBar *bar = page->toolBar();
        page->show();
        QTest::mouseClick(bar->selectionButtonWidget(), Qt::LeftButton);
        QVERIFY(page->isSelectionMode());
        // With filter 0 the own tiles are t-own, t-orphan, v-own, c-own, h-own and b-own, so
        // indexes 0, 2 and 4 pick the three ids checked below.
        QList<NoteElement *> tiles = page->ownContainer()->elements();
        // t-own, v-own, h-own, in layout order.
        for (int i : {0, 2, 4})
            QTest::mouseClick(tiles.at(i), Qt::LeftButton);
        QCOMPARE(bar->countText(), QStringLiteral("3 selected"));
        QVERIFY(bar->deleteAction()->isEnabled());

        MessageBox::Recorder answers;
        // Answers are used up in the order they were queued: yes for t-own, no for v-own, yes for
        // h-own. Two rows are therefore marked, and v-own is still listed afterwards.
        answers.enqueue(MessageBox::Answer::yes());
        answers.enqueue(MessageBox::Answer::no());
        answers.enqueue(MessageBox::Answer::yes());
        QSignalSpy requests(page, &ArchiveMainWidget::deleteItem);
        bar->deleteButtonWidget()->click();
        QCOMPARE(answers.count(MessageBox::Kind::Question), 3);
        // The page sends a request for each selected tile, the refused one included, because the
        // question is asked by the controller. The rebuild after the first yes must not lose the
        // ids still to be handled.
        QCOMPARE(requests.count(), 3);
        QCOMPARE(requests.at(0).at(0).toString(), QStringLiteral("t-own"));
        QCOMPARE(requests.at(1).at(0).toString(), QStringLiteral("v-own"));
        QCOMPARE(requests.at(2).at(0).toString(), QStringLiteral("h-own"));
        QCOMPARE(deletedIds(), (QStringList{"h-own", "t-gone", "t-own"}));
        // Still selecting, on the rebuilt tiles, none selected.
        QVERIFY(page->isSelectionMode());
        QCOMPARE(own(), (QStringList{"t-orphan", "v-own", "c-own", "b-own"}));
        QCOMPARE(bar->countText(), QStringLiteral("0 selected"));
        QVERIFY(!bar->deleteAction()->isEnabled());
        // The tiles are fetched again because the pointers in the earlier list belong to the page
        // before the rebuild.
        NoteElement *first = page->ownContainer()->elements().first();
        QTest::mouseClick(first, Qt::LeftButton);
        QVERIFY(first->isSelected());
        page->hide();
    }

    // With filter 5 the own container holds only c-own, so selecting all of it leads to one
    // question. The shared c-none is not part of that selection and must stay.
    void deleteSelectedSlotReloads()
    {
        controller->setFilter(5);
        ArchiveMainWidget *page = controller->getMainWidget();
        page->ownContainer()->selectAll();
        MessageBox::Recorder answers;
        answers.enqueue(MessageBox::Answer::yes());
        QSignalSpy cleared(controller.get(), &ArchiveController::clearNotebookList);
        controller->deleteSelected();
        QCOMPARE(answers.count(), 1);
        // The signal comes once for each load of the page. One deleted item gives two: the rebuild
        // after the deletion itself and the reload at the end of deleteSelected().
        QCOMPARE(cleared.count(), 2);
        QCOMPARE(own(), QStringList());
        QCOMPARE(shared(), QStringList{"c-none"});
    }

    void deletionFromATileMenu()
    {
        // The tile that asks is destroyed by the rebuild its request causes.
        controller->setFilter(0);
        NoteElement *tile = controller->getMainWidget()->ownContainer()->elements().first();
        // A QPointer turns null when its object is destroyed, so it can be tested after the tile
        // has gone, when the plain pointer may no longer be used.
        QPointer<NoteElement> guard(tile);
        std::unique_ptr<QMenu> menu(tile->createContextMenu());
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        MessageBox::Recorder answers;
        answers.enqueue(MessageBox::Answer::yes());
        // The second action is the deletion. It runs while the tile's own menu is still in use, so
        // the tile may be destroyed only later, when the deferred deletions are carried out below.
        menu->actions().at(1)->trigger();
        QCOMPARE(deletedIds(), (QStringList{"t-gone", "t-own"}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
    }

    void filterButtonAsksForThePopup()
    {
        controller->setFilter(5);
        QSignalSpy asked(controller.get(), &ArchiveController::showFilterWidget);
        controller->getMainWidget()->toolBar()->filterButtonWidget()->click();
        QCOMPARE(asked.count(), 1);
        // The signal carries the current filter number, so the receiver can know which choice is
        // active.
        QCOMPARE(asked.at(0).at(0).toInt(), 5);
    }

    // Leaving the selection mode from outside must undo all that entering it did: the mode, the
    // selected tiles and the pressed state of the button.
    void quitSelectionModeResetsThePage()
    {
        controller->setFilter(0);
        ArchiveMainWidget *page = controller->getMainWidget();
        page->show();
        QTest::mouseClick(page->toolBar()->selectionButtonWidget(), Qt::LeftButton);
        page->ownContainer()->selectAll();
        controller->quitSelectionMode();
        QVERIFY(!page->isSelectionMode());
        QVERIFY(page->getSelectedIds().isEmpty());
        QVERIFY(page->toolBar()->selectionAction()->isVisible());
        QVERIFY(!page->toolBar()->selectionButtonWidget()->isChecked());
        page->hide();
    }

    void missingFilesShowWhatTheyCan()
    {
        // The capture whose image is gone still gets its tile with its title;
        // the issue without a contents file gives nothing and the load goes on.
        controller->setFilter(5);
        // The list is complete although the fixture's image path for c-none does not exist and
        // another row names an issue with no contents.
        QCOMPARE(shared(), QStringList{"c-none"});
        NoteElement *tile = controller->getMainWidget()->sharedContainer()->elements().first();
        QVERIFY(tile->findChild<QLabel *>() != nullptr);
        QCOMPARE(tile->kindColor(), QStringLiteral("#575756"));
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
APP_TEST_CLASS(TestArchiveController)
#include "tst_controller.moc"
