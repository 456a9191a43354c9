/*
 * Drives a real DashboardMainWidget through Qt Test and checks what it does from outside: its
 * pages, its relayed signals, its popups and the pixels it paints. Tests build their own window,
 * put tiles into its two grids, then act by public calls, by clicks on the bar or by emitting the
 * signals of its child widgets. Results are read back from signal spies, from widget state, or
 * from pictures taken of the screen and of the widgets. What outlives a window is shared by the
 * tests: the first-run flag, the catalogue on disk, the Sync singleton and the pictures kept by
 * DashboardImages. A test that depends on one of these sets it up itself or relies on
 * initTestCase, which has to run first.
 */
#include "dashfixture.h"

#include "accounts/infowidget.h"
#include "downloads/testcatalogrequestpopup.h"
#include "foundation/transparentwidget.h"
#include "foundation/waitingwidget.h"
#include "shell/archive/archivecontroller.h"
#include "shell/archive/archivemainwidget.h"
#include "shell/archive/filterwidget.h"
#include "shell/archive/notewidget.h"
#include "shell/dashboard/barbutton.h"
#include "shell/dashboard/bookbutton.h"
#include "shell/dashboard/bookgridwidget.h"
#include "shell/dashboard/dashboardimages.h"
#include "shell/dashboard/dashboardmainwidget.h"
#include "shell/dashboard/mainbar.h"
#include "shell/dashboard/tileshadow.h"
#include "shell/update/checksoftwareupdatespopup.h"
#include "sync/sync.h"
#include "sync/syncpopup.h"
#include "testsupport/italian.h"
#include "testsupport/pixelcheck.h"
#include "testsupport/testsupport.h"
#include "usercontents/note.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QStyle>
#include <QtTest>

namespace {

// One code per grid: fill puts kCode only on the dash grid and kFree only on the books grid, so
// the code carried by a signal tells which grid it came from.
const QString kCode = QStringLiteral("DURN0001");
const QString kFree = QStringLiteral("DURN0005");

// Leaves exactly one tile in each grid. Clearing first is what lets the tests take tiles().at(0)
// as kCode on the dash grid and kFree on the books grid. The window must not rely on being shown:
// several tests call this and never show it.
void fill(DashboardMainWidget &w)
{
    w.clearGrids();
    w.addIssueToDash(kCode, DashFixture::label(kCode), QString(), FileManager::getCatalogThumbPath(kCode),
                     BookThumb::NOT_DOWNLOADED);
    w.addStretchToDashGrid();
    w.addIssueToBooks(kFree, DashFixture::label(kFree), QString(), FileManager::getCatalogThumbPath(kFree),
                      BookThumb::NOT_DOWNLOADED);
    w.addStretchToBooksGrid();
}

// With no position given, Qt Test sends both events to the centre of the widget.
void click(QWidget *w)
{
    QTest::mousePress(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
}

// Gives the popup's expected top left corner in the window's own coordinates. Each half is rounded
// down by itself, which matters for odd sizes: a window 1000 wide and a popup 501 wide give 500 -
// 250 = 250, while (1000 - 501) / 2 would give 249. A change of rounding in the window's layout
// code would show up here as one pixel.
QPoint centred(QWidget *window, QWidget *popup)
{
    return QPoint(window->width() / 2 - popup->width() / 2, window->height() / 2 - popup->height() / 2);
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name without the ending. A failed QVERIFY or QCOMPARE returns from the
// slot at once, so the steps after it do not run.
class TestDashboardWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots, and a failure here keeps them from running.
    // The first-run flag is turned off because on a first run a click on the overlay does not
    // close the information panel.
    void initTestCase()
    {
        DashFixture::setUpUser();
        QVERIFY(DashFixture::writeCatalog());
        ConfigFileManager::getInstance()->setFirstTimeRunning(false);
    }

    void builtWithItsPages()
    {
        DashboardMainWidget w;
        QCOMPARE(w.minimumSize(), QSize(800, 600));
        // The web area takes its place when first asked for.
        QCOMPARE(w.pageStack()->count(), 2);
        QCOMPARE(w.pageStack()->widget(0), w.dashGrid());
        QCOMPARE(w.pageStack()->widget(1), w.booksGrid());
        // This call creates the page, so the count of 2 has to be checked before it.
        QWidget *web = w.webPage();
        QCOMPARE(w.pageStack()->count(), 3);
        QCOMPARE(w.pageStack()->widget(2), web);
        // Creating the web page must not switch to it.
        QCOMPARE(w.currentPage(), int(DashboardMainWidget::DashPage));
        QCOMPARE(w.mainBar()->objectName(), QStringLiteral("mainBar"));
        QCOMPARE(w.dashGrid()->objectName(), QStringLiteral("bookGrid"));
        // isHidden() is asked rather than !isVisible(): the window is never shown here, so every
        // child is invisible anyway, and only isHidden() tells that a panel was hidden explicitly.
        QVERIFY(w.infoWidget() && w.infoWidget()->isHidden());
        QVERIFY(w.syncPopup() && w.syncPopup()->isHidden());
        QVERIFY(!w.overlay());
        QVERIFY(!w.isSyncing());
    }

    void pagesAndTheBar_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("selected");
        QTest::newRow("dash") << "dash" << int(DashboardMainWidget::DashPage) << "dash";
        QTest::newRow("books") << "books" << int(DashboardMainWidget::BooksPage) << "books";
        // An id that names neither shelf leaves the page where the earlier call put it, hence
        // BooksPage here.
        QTest::newRow("other id") << "archive" << int(DashboardMainWidget::BooksPage) << "";
    }

    void pagesAndTheBar()
    {
        QFETCH(QString, id);
        QFETCH(int, page);
        QFETCH(QString, selected);
        DashboardMainWidget w;
        // A new window already stands on the dash page. Going to the books first gives the "dash"
        // row a real change to make and the "other id" row a page to stay on.
        w.showDashboard(QStringLiteral("books"));
        w.showDashboard(id);
        QCOMPARE(w.currentPage(), page);
        // All the buttons are compared, so one left selected by the first call fails the test just
        // as a missing selection does.
        for (BarButton *b : w.mainBar()->buttons())
            QCOMPARE(b->isSelected(), b->id() == selected);
    }

    void barClicksMovePagesAndLeaveTheWindow()
    {
        DashboardMainWidget w;
        // The spy is set up before the page buttons are clicked, so the total of 4 further down
        // also proves that "books" and "agorix" ask for no popup.
        QSignalSpy popup(&w, &DashboardMainWidget::openDashboardPopup);
        click(w.mainBar()->button("books"));
        QCOMPARE(w.currentPage(), int(DashboardMainWidget::BooksPage));
        QVERIFY(w.mainBar()->button("books")->isSelected());
        click(w.mainBar()->button("agorix"));
        QCOMPARE(w.currentPage(), int(DashboardMainWidget::WebPage));
        QVERIFY(w.mainBar()->button("agorix")->isSelected());
        QVERIFY(!w.mainBar()->button("books")->isSelected());
        // These four buttons only send their id out through openDashboardPopup; the web page stays
        // current.
        for (const char *id : {"updateCatalog", "logout", "testCatalog", "credits"})
            click(w.mainBar()->button(id));
        QCOMPARE(popup.count(), 4);
        QCOMPARE(popup.at(3).at(0).toString(), QStringLiteral("credits"));
        QCOMPARE(w.currentPage(), int(DashboardMainWidget::WebPage));
    }

    void tileRequestsReachTheWindowByCode()
    {
        DashboardMainWidget w;
        fill(w);
        QSignalSpy download(&w, &DashboardMainWidget::downloadIssue);
        QSignalSpy read(&w, &DashboardMainWidget::readIssue);
        QSignalSpy cancel(&w, &DashboardMainWidget::cancelDownload);
        QSignalSpy reload(&w, &DashboardMainWidget::reloadIssues);

        QTest::mouseClick(w.booksGrid()->tiles().at(0)->downloadButton(), Qt::LeftButton);
        QCOMPARE(download.at(0).at(0).toString(), kFree);
        // The state calls use kCode because they act only on the grid of the current page, which
        // in a new window is the dash grid. The download above needs no state change, as fill
        // makes its tile NOT_DOWNLOADED.
        w.setBookInfoState(kCode, BookThumb::WAITING);
        w.dashGrid()->tiles().at(0)->cancelButton()->click();
        QCOMPARE(cancel.at(0).at(0).toString(), kCode);
        w.setBookInfoState(kCode, BookThumb::DOWNLOADED);
        w.dashGrid()->tiles().at(0)->readButton()->click();
        QCOMPARE(read.at(0).at(0).toString(), kCode);

        // Only the dash grid's reload request is relayed.
        emit w.dashGrid()->reloadIssues(false);
        // The two grids send opposite values, so the single recorded false shows which of them got
        // through.
        emit w.booksGrid()->reloadIssues(true);
        QCOMPARE(reload.count(), 1);
        QCOMPARE(reload.at(0).at(0).toBool(), false);
    }

    void statesAndProgressReachTheShownGridOnly()
    {
        DashboardMainWidget w;
        fill(w);
        BookThumb *tile = w.dashGrid()->tiles().at(0);
        w.setBookInfoState(kCode, BookThumb::DOWNLOADING);
        // The bar runs over a fixed range of 1000000 and the byte counts are scaled to it: 512 *
        // 1000000 / 1024 = 500000. This keeps file sizes beyond the range of int out of
        // QProgressBar, which takes int values.
        w.setProgressBar(kCode, 512, 1024);
        QCOMPARE(tile->currentPage(), int(BookThumb::ProgressPage));
        QCOMPARE(tile->progressBar()->maximum(), 1000000);
        QCOMPARE(tile->progressBar()->value(), 500000);

        // A maximum of zero would otherwise be a division by zero, and a negative one a negative
        // position. The bar keeps its last value, 500000.
        w.setProgressBar(kCode, 1024, 0); // no maximum: nothing
        w.setProgressBar(kCode, 1024, -5);
        QCOMPARE(tile->progressBar()->value(), 500000);

        // Large files: the product is taken in 64 bits.
        w.setProgressBar(kCode, 3000000000LL, 4000000000LL);
        // 3000000000 * 1000000 is 3 * 10^15, far beyond 32 bits but well inside 64; divided by
        // 4000000000 it gives 750000.
        QCOMPARE(tile->progressBar()->value(), 750000);

        // The books grid is not shown: its tile keeps its state.
        w.setBookInfoState(kFree, BookThumb::DOWNLOADED);
        // DownloadPage is the page of a NOT_DOWNLOADED tile, the state fill gave it.
        QCOMPARE(w.booksGrid()->tiles().at(0)->currentPage(), int(BookThumb::DownloadPage));

        // With the web page in front neither grid is current, so even the dash tile ignores both
        // calls. Had they arrived, the tile would have left ProgressPage and the bar would stand
        // at 1000000.
        click(w.mainBar()->button("agorix"));
        w.setBookInfoState(kCode, BookThumb::DOWNLOADED);
        w.setProgressBar(kCode, 1, 1);
        QCOMPARE(tile->currentPage(), int(BookThumb::ProgressPage));
        QCOMPARE(tile->progressBar()->value(), 750000);
    }

    void newThumbnailsReachBothGrids()
    {
        const QString code = QStringLiteral("DURN0003");
        // Written with this code passed in, the catalogue has no thumbnail for it; the plain
        // writeCatalog() further down supplies one. The tiles have to be made between the two
        // calls, otherwise they would find the picture at once and the updates would prove
        // nothing.
        QVERIFY(DashFixture::writeCatalog({code}));
        DashboardMainWidget w;
        w.addIssueToDash(code, QString(), QString(), FileManager::getCatalogThumbPath(code), BookThumb::NOT_DOWNLOADED);
        w.addIssueToBooks(code, QString(), QString(), FileManager::getCatalogThumbPath(code),
                          BookThumb::NOT_DOWNLOADED);
        // Both tiles made, with no thumbnail yet.
        QVERIFY(w.booksGrid()->tile(code));
        QVERIFY(DashFixture::writeCatalog());
        // Each update call serves one grid. The books tile is still without a picture after the
        // dash call, although the file is there by now: a tile does not pick up a new file until
        // its own grid is told.
        w.updateIssueThumb(code);
        QVERIFY(!w.dashGrid()->tiles().at(0)->thumbnailLabel()->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(w.booksGrid()->tiles().at(0)->thumbnailLabel()->pixmap(Qt::ReturnByValue).isNull());
        w.updateBooksIssueThumb(code);
        QVERIFY(!w.booksGrid()->tiles().at(0)->thumbnailLabel()->pixmap(Qt::ReturnByValue).isNull());
    }

    void overlayClosesTheInformationPanel_data()
    {
        QTest::addColumn<bool>("firstRun");
        QTest::newRow("first run") << true;
        QTest::newRow("later runs") << false;
    }

    void overlayClosesTheInformationPanel()
    {
        QFETCH(bool, firstRun);
        // The flag is set before the window is built, so it holds whether it is read during
        // construction or at the click.
        ConfigFileManager::getInstance()->setFirstTimeRunning(firstRun);
        DashboardMainWidget w;
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.showInfoWidget(QStringLiteral(":/dashboardInfoHtml/dashboardInfoHtml/dashboard.html"));
        QVERIFY(w.overlay());
        QCOMPARE(w.overlay()->geometry(), QRect(0, 0, 1000, 700));
        QVERIFY(w.infoWidget()->isVisible());
        QCOMPARE(w.infoWidget()->pos(), centred(&w, w.infoWidget()));

        // The overlay and the panel must follow a resize while they are open, not only be placed
        // right when opened.
        w.resize(1200, 800);
        QCOMPARE(w.overlay()->size(), QSize(1200, 800));
        QCOMPARE(w.infoWidget()->pos(), centred(&w, w.infoWidget()));

        // QPointer turns null when its object is destroyed, which makes it possible to tell the
        // window forgetting the overlay from the overlay really being deleted.
        QPointer<TransparentWidget> overlay = w.overlay();
        QTest::mouseClick(overlay, Qt::LeftButton);
        // On a first run the click changes nothing and both panel and overlay stay; on later runs
        // both go.
        QCOMPARE(w.infoWidget()->isVisible(), firstRun);
        QCOMPARE(w.overlay() == nullptr, !firstRun);
        // The window drops its pointer at once, but the object may be deleted only when events are
        // processed, which QTRY_VERIFY does while it waits.
        if (!firstRun)
            QTRY_VERIFY(overlay.isNull());
        // The configuration object is shared by the whole program, so the value set by
        // initTestCase is put back for the tests that follow.
        ConfigFileManager::getInstance()->setFirstTimeRunning(false);
    }

    void popupsShareOneOverlay()
    {
        DashboardMainWidget w;
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The notifications appear in the information panel, which is why infoWidget() is the one
        // checked at the end.
        w.showNotifications();
        TransparentWidget *overlay = w.overlay();
        QVERIFY(overlay);
        w.showTestCatalogRequestPopup();
        // The same pointer means the second popup reuses the overlay already there; a second one
        // on top would dim the window twice.
        QCOMPARE(w.overlay(), overlay);
        QVERIFY(w.testCatalogRequestPopup()->isVisible());

        // Leaving the overlay.
        QPointer<TestCatalogRequestPopup> popup = w.testCatalogRequestPopup();
        // The argument says whether the overlay goes too. False takes away only the popup and
        // suits the case where something else still needs the dimming.
        w.hideTestCatalogRequestPopup(false);
        QVERIFY(!w.testCatalogRequestPopup());
        QCOMPARE(w.overlay(), overlay);
        QTRY_VERIFY(popup.isNull());

        w.showTestCatalogRequestPopup();
        // True removes the overlay even though the information panel is still open; the overlay
        // does not count who uses it.
        w.hideTestCatalogRequestPopup(true);
        QVERIFY(!w.overlay());
        QVERIFY(w.infoWidget()->isVisible()); // stays, without the overlay

        w.hideInfoWidget();
        QVERIFY(!w.infoWidget()->isVisible());
        w.hideInfoWidget(); // nothing to hide: nothing happens
        w.hideTestCatalogRequestPopup(true);
        QVERIFY(!w.overlay());
    }

    void testCatalogueRequestsARelayed()
    {
        DashboardMainWidget w;
        QSignalSpy catalog(&w, &DashboardMainWidget::downloadCatalog);
        w.showTestCatalogRequestPopup();
        emit w.testCatalogRequestPopup()->downloadCatalog(true, true);
        QCOMPARE(catalog.count(), 1);
        QCOMPARE(catalog.at(0).at(0).toBool(), true);
        // The popup closes itself from inside its own signal.
        emit w.testCatalogRequestPopup()->hidePopup(true);
        // Window and overlay pointers are already cleared when the emit returns. The popup is the
        // sender of that signal, so deleting it outright in the handler would destroy an object
        // whose code is still running; its deletion has to be deferred.
        QVERIFY(!w.testCatalogRequestPopup());
        QVERIFY(!w.overlay());
    }

    void syncPopupFollowsSync()
    {
        DashboardMainWidget w;
        w.show();
        // The slot is called by name, so renaming it still compiles and fails only at run time.
        // Here that would be noticed by the visibility check that follows.
        QMetaObject::invokeMethod(&w, "showSyncPopup");
        QVERIFY(w.syncPopup()->isVisible());
        QVERIFY(w.overlay());
        emit w.syncPopup()->startSync();
        QVERIFY(w.isSyncing());
        // One of the two ways out of syncing: the Sync singleton reports that it is done. The
        // second round below ends by the popup's stopSync instead.
        emit Sync::getInstance()->synced();
        QVERIFY(!w.isSyncing());
        emit w.syncPopup()->startSync();
        emit w.syncPopup()->stopSync();
        QVERIFY(!w.isSyncing());
        // After a stop the singleton must not pass for synced, whatever the round before it ended
        // with.
        QVERIFY(!Sync::getInstance()->isSynced());
        // Closing is a step of its own: neither the end of a sync nor a stop is expected to close
        // the popup here.
        emit w.syncPopup()->closePopup();
        QVERIFY(!w.syncPopup()->isVisible());
        QVERIFY(!w.overlay());
    }

    void archivePageAndItemViewer()
    {
        DashboardMainWidget w;
        w.resize(1000, 700);
        w.show();
        // The controller lives on the stack and is declared after the window, so it is destroyed
        // first. The window only borrows the pointer: it must not delete the controller, nor use
        // it while being destroyed itself.
        ArchiveController archive;
        w.setArchiveController(&archive);
        w.setArchiveController(&archive); // once only
        // Its page is made when the archive is first shown.
        QCOMPARE(w.pageStack()->count(), 2);
        QVERIFY(!archive.hasMainWidget());

        // Shown, the archive stands after the web area, made by then.
        click(w.mainBar()->button("archive"));
        // One click takes the count from 2 to 4, since the web page is made before the archive
        // page. That order keeps the positions in the stack fixed, web at 2 and archive at 3,
        // whichever is asked for first.
        QCOMPARE(w.pageStack()->count(), 4);
        QCOMPARE(w.pageStack()->widget(3), archive.getMainWidget());
        QCOMPARE(w.currentPage(), int(DashboardMainWidget::ArchivePage));
        QVERIFY(w.mainBar()->button("archive")->isSelected());
        w.setBookInfoState(kCode, BookThumb::DOWNLOADED); // no shown grid: nothing

        QVariantMap item{{"type", "text"}, {"text", "Prima nota"}, {"issue_code", kCode}};
        Note first(item, QStringLiteral("0123456789abcdef0123456789abcdef"), QVariantMap());
        item.insert("text", "Seconda nota");
        Note second(item, QStringLiteral("fedcba9876543210fedcba9876543210"), QVariantMap());
        w.showArchiveItem(&first);
        NoteWidget *viewer = w.noteWidget();
        QVERIFY(viewer && viewer->isVisible());
        QVERIFY(w.overlay());
        QCOMPARE(viewer->pos(), centred(&w, viewer));
        // A request made while a note is open is ignored rather than queued or swapped in, so the
        // same viewer is still there.
        w.showArchiveItem(&second);
        QCOMPARE(w.noteWidget(), viewer); // the first stays on screen

        QSignalSpy deleted(&w, &DashboardMainWidget::deleteItem);
        QPointer<NoteWidget> gone = viewer;
        // One signal has three effects: the viewer goes, the overlay goes with it, and the window
        // passes the id on once through its own deleteItem.
        emit viewer->deleteItem(QStringLiteral("0123456789abcdef0123456789abcdef"));
        QVERIFY(!w.noteWidget());
        QVERIFY(!w.overlay());
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.at(0).at(0).toString(), QStringLiteral("0123456789abcdef0123456789abcdef"));
        QTRY_VERIFY(gone.isNull());

        // The archive's filter request opens the filter popup once.
        emit archive.showFilterWidget(ArchiveFilters::TextNotes);
        // The popup is made on request and there is none before; the second request below, though
        // it carries another filter, must return the same popup.
        QVERIFY(w.filterWidget());
        FilterWidget *filter = w.filterWidget();
        emit archive.showFilterWidget(ArchiveFilters::All);
        QCOMPARE(w.filterWidget(), filter);
        // Choosing a filter is also what closes the popup and its overlay.
        emit filter->buttonClicked(ArchiveFilters::VocalNotes);
        QVERIFY(!w.filterWidget());
        QVERIFY(!w.overlay());
    }

    void updateAnswersOpenThePopup()
    {
        DashboardMainWidget w;
        w.show();
        // The slot is looked up by name and argument types, so the Q_ARG types must match its
        // signature exactly. On a mismatch invokeMethod returns false, which QVERIFY reports.
        QVERIFY(QMetaObject::invokeMethod(&w, "showUpdateResponseFeedback", Q_ARG(bool, false), Q_ARG(bool, true),
                                          Q_ARG(QString, QStringLiteral("http://127.0.0.1:18080/upgrade"))));
        CheckSoftwareUpdatesPopup *popup = w.softwareUpdatePopup();
        QVERIFY(popup && popup->isVisible());
        QVERIFY(w.overlay());
        // An answer arriving while the popup is open must neither replace it nor open another.
        QVERIFY(QMetaObject::invokeMethod(&w, "showUpdateErrorFeedback"));
        QCOMPARE(w.softwareUpdatePopup(), popup); // one popup at a time
        QPointer<CheckSoftwareUpdatesPopup> gone = popup;
        emit popup->hidePopup();
        QVERIFY(!w.softwareUpdatePopup());
        QVERIFY(!w.overlay());
        QTRY_VERIFY(gone.isNull());
    }

    // The bar and the grid paint each of their pixels: the dashboard's first
    // paint draws nothing beneath them (the dashboard's own background), and
    // the screen shows the same as when everything beneath them is drawn.
    void nothingDrawnBeneathTheBarAndTheGrid()
    {
        // Counts the paint events of the dashboard itself: a filter installed on a widget does not
        // see the events of its children.
        TestSupport::PaintCounter beneath;
        DashboardMainWidget w;
        w.resize(1200, 760);
        w.addIssueToDash(QStringLiteral("DURN0001"), DashFixture::label(QStringLiteral("DURN0001")), QString(),
                         FileManager::getCatalogThumbPath(QStringLiteral("DURN0001")), BookThumb::NOT_DOWNLOADED);
        w.showDashboard(QStringLiteral("dash"));
        // Installed before show(), so that the very first paint is counted.
        w.installEventFilter(&beneath);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::qWait(50);
        // Qt leaves areas covered by opaque children out of the parent's paint. No paint event at
        // all therefore means that the bar and the grid cover the window completely and are both
        // marked opaque.
        QCOMPARE(beneath.count, 0);
        // Reads back what the screen holds instead of rendering the widgets again. The conversion
        // drops the alpha channel, so that only colours are compared.
        const auto onScreen = [&w] {
            return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage drawnOver = onScreen();
        QList<QWidget *> over;
        for (MainBar *bar : w.findChildren<MainBar *>())
            over << bar;
        for (BookGridWidget *grid : w.findChildren<BookGridWidget *>())
            over << grid;
        // Guards the loop below: with no bar or no grid found, nothing would be switched and the
        // comparison would mean little.
        QVERIFY(over.size() >= 2);
        // Without the attribute Qt has to paint the dashboard beneath these widgets again. Any
        // pixel they fail to paint themselves would now show that background and differ from the
        // first picture.
        for (QWidget *widget : over)
            widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
        w.repaint();
        // Proves that the counter works, and with it that the earlier zero was a real result.
        QVERIFY(beneath.count > 0);
        QCOMPARE(drawnOver, onScreen());
    }

    // The whole screen with the sample catalogue, in Italian; saved as a
    // picture when APP_SCREENSHOT_DIR names a folder.
    // What the screen shows (the window's backing store, repainted in parts
    // as widgets change) is what the widgets draw: with the test-catalogue
    // popup over the dashboard (a window-modal window of its own, which has
    // the tiles drawn again under the dimming) every tile is dimmed whole,
    // its orange button and its waiting box too.
    void popupDimsTheTilesOnScreen()
    {
        DashboardMainWidget w;
        w.resize(1200, 760);
        for (const QString &code : {QStringLiteral("DURN0001"), QStringLiteral("DURN0002")})
            w.addIssueToDash(code, DashFixture::label(code), QString(), FileManager::getCatalogThumbPath(code),
                             BookThumb::NOT_DOWNLOADED);
        // A tile whose thumbnail has not come yet shows its waiting box.
        w.addIssueToDash(QStringLiteral("DURN0003"), DashFixture::label(QStringLiteral("DURN0003")), QString(),
                         QDir::temp().filePath(QStringLiteral("no-such-thumbnail.jpg")), BookThumb::NOT_DOWNLOADED);
        w.addStretchToDashGrid();
        w.showDashboard(QStringLiteral("dash"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::qWait(50);

        w.showTestCatalogRequestPopup();
        // The popup is a window of its own, so the dashboard being exposed says nothing about it.
        QVERIFY(QTest::qWaitForWindowExposed(w.testCatalogRequestPopup()));
        QTest::qWait(100);
        const QImage onScreen = w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        // grab() renders the widgets afresh, so this is what the screen ought to show; a stale
        // part of the backing store appears as a difference between the two pictures.
        const QImage drawn = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        TestSupport::saveForLooking(onScreen, QStringLiteral("dashboard-popup-on-screen"));
        QCOMPARE(onScreen.size(), drawn.size());

        QList<QWidget *> parts;
        for (BookButton *button : w.findChildren<BookButton *>())
            parts << button;
        // Waiting boxes count only while visible, because a tile that has its picture may still
        // own a hidden one.
        for (QWidget *waiting : w.findChildren<WaitingWidget *>())
            if (waiting->isVisible())
                parts << waiting;
        // Three tiles with a button each, and the waiting box of the tile without a picture.
        QCOMPARE(parts.size(), 4);
        QStringList bright;
        for (QWidget *part : parts) {
            // A point of the part's own ground, clear of its text or animation.
            const QPoint at = part->mapTo(&w, QPoint(3, 3));
            const QColor shown = onScreen.pixelColor(at);
            // Two separate conditions. The first finds parts the screen shows otherwise than they
            // are drawn. The second finds parts that agree but are not dimmed: a white one has
            // lightness 255 in both pictures and still fails, the limit being 140.
            if (shown != drawn.pixelColor(at) || shown.lightness() >= 140)
                bright << QStringLiteral("%1 at %2,%3 shows %4 on screen, drawn %5")
                              .arg(QLatin1String(part->metaObject()->className()))
                              .arg(at.x())
                              .arg(at.y())
                              .arg(shown.name(), drawn.pixelColor(at).name());
        }
        // Failures are gathered first, so one run names every bright part with its place and both
        // colours.
        QVERIFY2(bright.isEmpty(), qPrintable(bright.join(QLatin1Char('\n'))));
        w.hideTestCatalogRequestPopup(true);
    }

    // The ground of both shelves, empty: their background picture blends
    // into the white around it, with no edge anywhere (a picture ending in
    // a visible edge reads as a faint rectangle under the first tile).
    void shelfGroundHasNoEdge()
    {
        DashboardMainWidget w;
        w.resize(1200, 760);
        w.clearGrids();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList edges;
        // Each shelf has to be the current page before it is grabbed; the other one is not
        // visible.
        for (const QString &page : {QStringLiteral("dash"), QStringLiteral("books")}) {
            w.showDashboard(page);
            QWidget *grid = page == QLatin1String("dash") ? w.dashGrid() : w.booksGrid();
            QVERIFY(grid && grid->isVisible());
            const QImage ground = grid->grab().toImage().convertToFormat(QImage::Format_RGB32);
            TestSupport::saveForLooking(ground, QStringLiteral("shelf-ground-%1").arg(page));
            // The largest step between neighbours, across and down.
            int step = 0;
            QPoint where;
            // Both loops stop one short because each pixel is compared with its right and lower
            // neighbour. The last row and column are therefore read only as neighbours.
            for (int y = 0; y + 1 < ground.height(); ++y)
                for (int x = 0; x + 1 < ground.width(); ++x) {
                    const QRgb here = ground.pixel(x, y);
                    for (const QRgb next : {ground.pixel(x + 1, y), ground.pixel(x, y + 1)}) {
                        // The step is the largest difference in any one channel: from (250, 250,
                        // 250) to (249, 247, 250) it is 3. An average would hide an edge that
                        // shows in a single colour.
                        const int d = qMax(qAbs(qRed(here) - qRed(next)),
                                           qMax(qAbs(qGreen(here) - qGreen(next)), qAbs(qBlue(here) - qBlue(next))));
                        if (d > step) {
                            step = d;
                            where = QPoint(x, y);
                        }
                    }
                }
            // A difference of 1 is the smallest that 8-bit channels can hold, so even a smooth
            // blend has such steps; anything larger counts as an edge.
            if (step > 1)
                edges << QStringLiteral("%1: a step of %2 at %3,%4").arg(page).arg(step).arg(where.x()).arg(where.y());
        }
        QVERIFY2(edges.isEmpty(), qPrintable(edges.join(QLatin1Char('\n'))));
    }

    // Pictures read ahead on the worker are those of their files, each read
    // once however often it is asked for; let go before they are taken, the
    // worker is waited for and nothing is kept.
    void preparedPicturesAreThoseOfTheirFiles()
    {
        // The kept pictures belong to the whole program, so whatever earlier tests left has to go
        // before the counts below mean anything.
        DashboardImages::release();
        const QStringList paths{DashboardImages::shelfBackgroundPath(), DashboardImages::barBackgroundPath(),
                                QStringLiteral(":/icons/icons/dashboard_mainbar/unknown_user_big.png")};
        DashboardImages::prepare(paths);
        DashboardImages::prepare(paths);
        for (const QString &path : paths) {
            const QImage read = DashboardImages::pixmap(path).toImage();
            // Needed before the comparison: two null images compare equal, so a path missing from
            // the resources would otherwise pass.
            QVERIFY2(!read.isNull(), qPrintable(path));
            QVERIFY2(read == QPixmap(path).toImage(), qPrintable(path));
        }
        // Three paths asked for twice make three kept pictures, not six.
        QCOMPARE(DashboardImages::keptCount(), paths.size());
        DashboardImages::release();
        QCOMPARE(DashboardImages::keptCount(), 0);
        DashboardImages::prepare(paths);
        DashboardImages::release();
        QCOMPARE(DashboardImages::keptCount(), 0);
        // A picture that was not prepared, or was let go, is still read when asked for; preparing
        // only saves time.
        QVERIFY(DashboardImages::pixmap(paths.first()).toImage() == QPixmap(paths.first()).toImage());
        DashboardImages::release();
    }

    // While another screen is shown (a book read) the dashboard holds none
    // of the pictures it draws with; shown again it looks as before, its
    // backgrounds, bar icons and tile shadows drawn again in its first paint.
    void picturesGoWhileHiddenAndComeBack()
    {
        DashboardMainWidget::preloadImages();
        QStackedWidget screens;
        screens.resize(1200, 760);
        // Neither widget is deleted here: addWidget makes the stacked widget their parent, and it
        // destroys them when it goes out of scope.
        auto *w = new DashboardMainWidget;
        auto *reader = new QWidget;
        screens.addWidget(w);
        screens.addWidget(reader);
        fill(*w);
        w->showDashboard(QStringLiteral("dash"));
        screens.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screens));
        QTest::qWait(50);
        const auto onScreen = [&screens] {
            return screens.screen()->grabWindow(screens.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage before = onScreen();
        QVERIFY(DashboardImages::keptCount() > 0);
        QVERIFY(TileShadow::holdsImage());
        // The shelf's picture is drawn at its top left.
        const QPoint shelfCorner = w->dashGrid()->mapTo(&screens, QPoint(1, 1));
        // Read straight from the file as the reference. It must not be white, or the comparison on
        // the next lines could not tell the picture from bare ground.
        const QColor pictureCorner = QImage(DashboardImages::shelfBackgroundPath()).pixelColor(1, 1);
        QVERIFY(pictureCorner != QColor(Qt::white));
        QCOMPARE(before.pixelColor(shelfCorner), pictureCorner);

        // Switching the stack hides the dashboard without destroying it, and that alone has to
        // release the pictures and the tile shadow.
        screens.setCurrentWidget(reader);
        QTest::qWait(50);
        QCOMPARE(DashboardImages::keptCount(), 0);
        QVERIFY(!TileShadow::holdsImage());

        screens.setCurrentWidget(w);
        QTest::qWait(50);
        const QImage after = onScreen();
        TestSupport::saveForLooking(after, QStringLiteral("dashboard-after-a-book"));
        QVERIFY(DashboardImages::keptCount() > 0);
        QVERIFY(TileShadow::holdsImage());
        QCOMPARE(after.size(), before.size());
        // Every pixel must match, so a picture not reloaded, or drawn only in some later paint,
        // fails here.
        QVERIFY2(after == before, "the dashboard looks otherwise after another screen was shown");
    }

    void screenshot()
    {
        // Created before the window, because texts translated while widgets are built do not
        // change by themselves when a translator is installed later.
        TestSupport::Italian italian;
        QVERIFY2(italian.loaded(), "no calvise_it.qm in the build's bin folder");
        QVERIFY(DashFixture::install(QStringLiteral("DURN0001")));
        DashboardMainWidget w;
        w.resize(1280, 800);
        for (const QString &code : {QStringLiteral("DURN0001"), QStringLiteral("DURN0002"), QStringLiteral("DURN0003")})
            w.addIssueToDash(code, DashFixture::label(code), QString(), FileManager::getCatalogThumbPath(code),
                             code == QLatin1String("DURN0001") ? BookThumb::DOWNLOADED : BookThumb::NOT_DOWNLOADED);
        w.addStretchToDashGrid();
        w.showDashboard(QStringLiteral("dash"));
        // State and progress are set before show(). The grid that takes them is the one on the
        // current page, whether or not the window is on screen, so showDashboard has to come
        // first.
        w.setBookInfoState(QStringLiteral("DURN0002"), BookThumb::DOWNLOADING);
        // 420 of 1000 puts the bar at 420000 of its 1000000.
        w.setProgressBar(QStringLiteral("DURN0002"), 420, 1000);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::qWait(50);
        // Nothing shown goes through the style sheets' machinery (one sheet
        // has every widget beneath it polished by it), and the tiles'
        // buttons and bar draw their outlines from the application's window
        // colour, as the style draws them everywhere else, not the tile's.
        for (QWidget *child : w.findChildren<QWidget *>()) {
            if (child->isVisible())
                QVERIFY2(!child->style()->inherits("QStyleSheetStyle"), child->metaObject()->className());
        }
        const QColor window = QApplication::palette().color(QPalette::Window);
        const QList<QWidget *> drawn = w.dashGrid()->findChildren<QWidget *>();
        int outlined = 0;
        for (QWidget *child : drawn) {
            if (child->isVisible() && (qobject_cast<QPushButton *>(child) || qobject_cast<QProgressBar *>(child))) {
                QCOMPARE(child->palette().color(QPalette::Window), window);
                ++outlined;
            }
        }
        // The loop checks only what it finds, so the count makes sure that the buttons and the bar
        // were really there and visible.
        QCOMPARE(outlined, 4);
        const QImage shot = w.grab().toImage();
        // The grabbed picture is measured in device pixels, so this size holds at a device pixel
        // ratio of 1.
        QCOMPARE(shot.size(), QSize(1280, 800));
        const QString dir = qEnvironmentVariable("APP_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            // save() returns false when the file cannot be written, so a bad folder fails the test
            // instead of passing silently.
            QVERIFY(shot.save(dir + QStringLiteral("/dashboard.png")));
        }
        // Undoes the install above, so that the issue is not left on disk for whatever runs next.
        DashFixture::uninstall(QStringLiteral("DURN0001"));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output has to be included here,
// after the class definition it refers to.
APP_TEST_CLASS(TestDashboardWindow)
#include "tst_dashboardwindow.moc"
