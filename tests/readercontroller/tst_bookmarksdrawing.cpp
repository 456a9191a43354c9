// Page bookmarks, the drawing layers and drawn paths made through the
// controller: stored in the issue's user contents and in the archive under
// one sync id.
#include "readerfixture.h"

#include "annotations/drawwidget.h"
#include "foundation/blackbarbutton.h"
#include "foundation/messagebox.h"
#include "readerscreen/bars/readertoolpopupbar.h"
#include "readerscreen/bookmarkpopup.h"
#include "usercontents/archivedbmanager.h"

#include <QSignalSpy>

// Emits the signals of the screen, tool bar and bookmark popup, then compares what the issue
// manager and the archive hold and how many sync requests were heard. Qt Test runs the slots in
// the order declared, and they share one opened issue, so contents carry over: the bookmark saved
// on page 3 by the first test is the one that deletingAsksFirst removes. Most tests begin with
// showSpread, after which the left side means page 2 and the right side page 3. Each SyncHeard is
// local to its test, so its count starts afresh there but adds up over the steps within it.
class TestReaderBookmarksDrawing : public QObject
{
    Q_OBJECT
private:
    ReaderFixture f;
    ReaderController *c() const { return f.controller; }
    IssueManager *issue() const { return IssueManager::getInstance(); }
    ArchiveDbManager *archive() const { return ArchiveDbManager::getInstance(); }
    // Null until a first toggle has created the popup; afterwards it is found even while hidden,
    // so visibility is checked separately.
    BookmarkPopup *popup() const { return f.window->findChild<BookmarkPopup *>(); }

    // The spread [2, 3] in double-page mode.
    void showSpread()
    {
        emit f.toolBar()->displayModeChanged(DisplayModeDouble);
        emit f.screen()->pageSelectedByPreview(2);
        // The current page of a spread is its left one. A failure here ends only the helper, not
        // the test that called it.
        QCOMPARE(c()->getCurrentPage(), 2);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(f.start());
        f.openIssue();
        c()->createPopupOverlay();
    }
    void cleanupTestCase() { f.stop(); }

    void aSavedBookmarkIsStoredTwiceUnderOneSyncId()
    {
        showSpread();
        const QString rightPage = issue()->getPageIdByPosition(3);
        // The page must start without a bookmark, or the toggle below would agree with the store
        // and open no popup.
        QVERIFY(!issue()->countPageBookmarks(rightPage));
        QSignalSpy tools(c(), &ReaderController::trackViewerTool_sig);
        SyncHeard sync(c());

        emit f.screen()->bookmarkToggled(PagePositionRight, true);
        QVERIFY(popup());
        QVERIFY(popup()->isVisible());
        // The tool is tracked when the popup opens, before anything is saved.
        QCOMPARE(tools.count(), 1);
        QCOMPARE(tools.at(0).at(1).toString(), QStringLiteral("segnalibro"));

        emit popup()->save(rightPage, QStringLiteral("Capitolo due"));
        QVERIFY(!popup()->isVisible());
        QVERIFY(issue()->countPageBookmarks(rightPage));
        // The sync id is the link between the two stores: it is read from the issue's bookmark and
        // then used to look up the archive's item.
        const QString syncId = issue()->getPageBookmarkSyncId(rightPage);
        QCOMPARE(syncId.size(), 32);
        QVERIFY(archive()->itemExists(syncId));
        // Bookmarks and drawn paths differ in the archive by this type;
        // drawnPathsAreStoredAndErased expects 100802.
        QCOMPARE(archive()->getItemType(syncId), 100801);
        QCOMPARE(archive()->getIssueCode(syncId), ReaderFixture::issueCode());
        QCOMPARE(sync.count(), 1);
        QCOMPARE(sync.archived(), 0);
        bool listed = false;
        for (const QVariantMap &b : issue()->getAllBookmarks())
            listed = listed
                || (b.value("page_id").toString() == rightPage
                    && b.value("label").toString() == QStringLiteral("Capitolo due"));
        QVERIFY(listed);

        // The echo of a toggle that agrees with the store does nothing.
        emit f.screen()->bookmarkToggled(PagePositionRight, true);
        // The page is already bookmarked, so asking for true again leaves the count at 1 and the
        // popup hidden.
        QCOMPARE(tools.count(), 1);
        QVERIFY(!popup()->isVisible());
    }

    void cancellingWritesNothing()
    {
        showSpread();
        const QString leftPage = issue()->getPageIdByPosition(2);
        SyncHeard sync(c());
        emit f.screen()->bookmarkToggled(PagePositionLeft, true);
        QVERIFY(popup()->isVisible());
        // The popup's close signal is the cancel path: it carries the page id but no label, and
        // neither a bookmark nor a sync request may follow.
        emit popup()->close(leftPage);
        QVERIFY(!popup()->isVisible());
        QVERIFY(!issue()->countPageBookmarks(leftPage));
        QCOMPARE(sync.count(), 0);
    }

    void deletingAsksFirst()
    {
        showSpread();
        const QString rightPage = issue()->getPageIdByPosition(3);
        // Needs the bookmark left by aSavedBookmarkIsStoredTwiceUnderOneSyncId; run alone, this
        // test stops here.
        QVERIFY(issue()->countPageBookmarks(rightPage));
        // Read before the deletion, because afterwards the issue has no bookmark from which to get
        // the id.
        const QString syncId = issue()->getPageBookmarkSyncId(rightPage);
        SyncHeard sync(c());
        MessageBox::Recorder answers;
        // The answer is queued before the signal, since the question is asked and answered while
        // the emit is still running.
        answers.enqueue(MessageBox::Answer::no());
        emit f.screen()->bookmarkToggled(PagePositionRight, false);
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.requests().at(0).text, QStringLiteral("Confirm delete"));
        QVERIFY(issue()->countPageBookmarks(rightPage));
        QVERIFY(!archive()->isItemDeleted(syncId));
        // A refusal leaves both stores as they were and asks for no synchronisation.
        QCOMPARE(sync.count(), 0);

        answers.enqueue(MessageBox::Answer::yes());
        emit f.screen()->bookmarkToggled(PagePositionRight, false);
        QVERIFY(!issue()->countPageBookmarks(rightPage));
        QVERIFY(archive()->isItemDeleted(syncId));
        // The total is 1 after two toggles: the refused one added nothing, the confirmed one added
        // one request.
        QCOMPARE(sync.count(), 1);
    }

    // A turn shows each page's stored bookmark on its side's button: in a
    // spread each side its own page's, a single page on both sides.
    void aTurnShowsEachPagesStoredBookmark()
    {
        const QString page5 = issue()->getPageIdByPosition(5);
        // Written straight to the issue manager, not through the controller, so it is the page
        // turn that has to bring the state to the buttons.
        QVERIFY(issue()->addPageBookmark(page5, QStringLiteral("cinque"), QStringLiteral("b5"), 5));
        const auto checked = [this](PagePosition side) {
            return f.screen()->getToolPopupBar(side)->bookmark()->isChecked();
        };
        emit f.toolBar()->displayModeChanged(DisplayModeDouble);
        // Position 4 shows the spread [4, 5], so the bookmark of page 5 belongs to the right
        // button alone. The turn to 6 then checks that the button is cleared again.
        emit f.screen()->pageSelectedByPreview(4);
        QCOMPARE(c()->getCurrentPage(), 4);
        QVERIFY(!checked(PagePositionLeft));
        QVERIFY(checked(PagePositionRight));
        emit f.screen()->pageSelectedByPreview(6);
        QVERIFY(!checked(PagePositionLeft));
        QVERIFY(!checked(PagePositionRight));

        emit f.toolBar()->displayModeChanged(DisplayModeSingle);
        emit f.screen()->pageSelectedByPreview(5);
        QCOMPARE(c()->getCurrentPage(), 5);
        QVERIFY(checked(PagePositionLeft));
        QVERIFY(checked(PagePositionRight));
        emit f.screen()->pageSelectedByPreview(7);
        QVERIFY(!checked(PagePositionLeft));
        QVERIFY(!checked(PagePositionRight));
        // Removed again so that the tests that follow do not meet a bookmark on page 5.
        QVERIFY(issue()->removePageBookmark(page5));
    }

    void openingThePenRaisesAFrontLayer()
    {
        showSpread();
        QSignalSpy tools(c(), &ReaderController::trackViewerTool_sig);
        // The same line state is passed for both tools; the last argument of openDrawArea decides
        // whether "penna" or "evidenziatore" is tracked.
        const QVariantMap state{{"Line_Mode", 0}, {"Line_Weight", 2}, {"Line_Color", "255,0,0"}};
        emit f.screen()->openDrawArea(PagePositionLeft, state, PEN);
        QCOMPARE(tools.count(), 1);
        QCOMPARE(tools.at(0).at(1).toString(), QStringLiteral("penna"));
        DrawWidget *front = f.view()->getDrawArea(PagePositionLeft);
        QVERIFY(front);
        // The z value is the layer's place in the stacking order: items with a higher value are
        // drawn above those with a lower one.
        QCOMPARE(front->zValue(), 400.0);
        emit f.screen()->openDrawArea(PagePositionRight, state, MARKER);
        QCOMPARE(tools.at(1).at(1).toString(), QStringLiteral("evidenziatore"));
        QVERIFY(f.view()->getDrawArea(PagePositionRight));
    }

    void drawnPathsAreStoredAndErased()
    {
        showSpread();
        const QString rightPage = issue()->getPageIdByPosition(3);
        SyncHeard sync(c());
        // The store decides the type by the alpha channel.
        const QVariantMap marker{{"path_type", "pen"},
                                 {"color", "255,0,0"},
                                 {"alpha_channel", "130"},
                                 {"weight", 12},
                                 {"points", "0.1,0.1,0.2,0.2"}};
        const QVariantMap pen{{"path_type", "pen"},
                              {"color", "0,0,255"},
                              {"alpha_channel", "255"},
                              {"weight", 3},
                              {"points", "0.3,0.3,0.4,0.5"}};
        emit f.screen()->saveNewDrawPath(marker, PagePositionRight);
        emit f.screen()->saveNewDrawPath(pen, PagePositionRight);
        QCOMPARE(sync.count(), 2);
        QCOMPARE(sync.archived(), 0);
        const QList<QVariantMap> paths = issue()->getPathsByPage(rightPage);
        QCOMPARE(paths.size(), 2);
        // The ids must come in the order of the paths, marker first, since the single deletion
        // below matches index 0 with syncIds.at(0).
        const QStringList syncIds = issue()->getPathSyncIdsOfPage(rightPage);
        QCOMPARE(syncIds.size(), 2);
        for (const QString &syncId : syncIds) {
            QVERIFY(archive()->itemExists(syncId));
            QCOMPARE(archive()->getItemType(syncId), 100802);
        }
        QStringList types;
        for (const QVariantMap &p : paths)
            types << p.value("path_type").toString();
        // Both paths were sent as "pen". The one with alpha 130 comes back as "marker" and the one
        // with 255 stays "pen", in the order in which they were saved.
        QCOMPARE(types, (QStringList{"marker", "pen"}));
        // The left page stays without paths.
        QVERIFY(issue()->getPathsByPage(issue()->getPageIdByPosition(2)).isEmpty());

        // Shown again, the page gets its paths back on its layers.
        emit f.screen()->pageSelectedByPreview(4);
        // Going to 4 and back makes the controller show the page anew, so the layer checked next
        // comes with a page turn and not just from the saving.
        emit f.screen()->pageSelectedByPreview(2);
        QVERIFY(f.view()->getBackDrawArea(PagePositionRight));

        // One path erased: exactly its archive record is marked.
        emit f.screen()->deleteSingleDrawPath(0, PagePositionRight);
        // Index 0 is the marker, so only the pen's sync id may remain on the page.
        QCOMPARE(issue()->getPathSyncIdsOfPage(rightPage), QStringList{syncIds.at(1)});
        QVERIFY(archive()->isItemDeleted(syncIds.at(0)));
        QVERIFY(!archive()->isItemDeleted(syncIds.at(1)));
        // The count runs on from the two saves: 2 + 1 for this deletion, then 4 after the deletion
        // of the rest.
        QCOMPARE(sync.count(), 3);

        emit f.screen()->deleteAllDrawPaths(PagePositionRight);
        QVERIFY(!issue()->countPathsOfPage(rightPage));
        QVERIFY(archive()->isItemDeleted(syncIds.at(1)));
        QCOMPARE(sync.count(), 4);
        // Nothing left to erase: still one request to synchronise.
        emit f.screen()->deleteAllDrawPaths(PagePositionRight);
        QCOMPARE(sync.count(), 5);
    }
};

APP_TEST_CLASS(TestReaderBookmarksDrawing)
#include "tst_bookmarksdrawing.moc"
