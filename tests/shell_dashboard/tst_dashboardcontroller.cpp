/*
 * Runs the dashboard controller against catalogues and installs made on the spot, and checks which
 * tiles its main widget then shows and in what state. The slots that look at shelves write the
 * user's releases first and reload afterwards, because the shelves are built from that saved
 * catalogue. The download manager is handed to the controller separately, and its signals then
 * move single tiles between pages. The saved catalogue and the installed issue outlast a slot, so
 * slots set the releases they need and the install is removed after each one.
 */
#include "dashfixture.h"

#include "accounts/usercatalog.h"
#include "downloads/downloadmanager.h"
#include "downloads/issuedownloadmanager.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "issuedata/catalogmanager.h"
#include "shell/dashboard/dashboardcontroller.h"
#include "shell/dashboard/dashboardmainwidget.h"
#include "testsupport/testsupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

namespace {

// The user catalogue as the login service answers it, with these releases.
void setReleases(const QStringList &releases)
{
    // Entries are keyed by a running number, so two releases become "1" and "2". An empty list
    // still writes the magazine, with an empty releases object, which is how a user without
    // purchases is made.
    QJsonObject entries;
    int n = 0;
    for (const QString &r : releases)
        entries.insert(QString::number(++n), QJsonObject{{"idrelease", r}, {"purchase", "2017-09-01"}});
    const QJsonObject top{
        {"magazines", QJsonObject{{"1", QJsonObject{{"idmagazine", "DUVE"}, {"releases", entries}}}}}};
    UserCatalog::saveToFile(QString::fromUtf8(QJsonDocument(top).toJson()));
}

} // namespace

class TestDashboardController : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots. If it fails, Qt Test skips them all, so a catalogue that
    // can't be written shows up here and not as empty shelves later.
    void initTestCase()
    {
        DashFixture::setUpUser();
        QVERIFY(DashFixture::writeCatalog());
    }

    // Qt Test calls this after each slot, also after a failed one. Without it an issue installed
    // by one slot would show as installed in the next. It also runs when the slot installed
    // nothing.
    void cleanup() { DashFixture::uninstall(QStringLiteral("DURN0001")); }

    void shelvesFollowTheCatalogue()
    {
        setReleases(DashFixture::studentReleases());
        QVERIFY(DashFixture::install(QStringLiteral("DURN0001")));
        // Locals are destroyed in reverse order, so the main window and the downloader declared
        // below go before the controller that was given their pointers.
        DashboardController controller;
        QMainWindow main;
        controller.setMainWindow(&main);
        QCOMPARE(main.windowTitle(), EditionConfig::getAppTitle());
        DashboardMainWidget *w = controller.getMainWidget();
        QCOMPARE(w->objectName(), QStringLiteral("dash"));
        // Starts on the books page so that the two reloads can be told apart: the one with false
        // must leave this page, the later one must move to the user's shelf.
        w->showDashboard(QStringLiteral("books"));

        // Without the issue downloader no tile offers an action.
        controller.reloadDashboardBookList(false);
        const QStringList bought =
            CatalogManager::getInstance()->getPurchasedIssueCodes(DashFixture::studentReleases());
        QCOMPARE(bought.size(), 3);
        // Compares order as well as content: the tiles must stand in the order the catalogue
        // manager returns.
        QCOMPARE(w->dashGrid()->codes(), bought);
        QCOMPARE(w->booksGrid()->codes(), CatalogManager::getInstance()->getFreePublishedIssueCodes());
        QVERIFY(!w->booksGrid()->codes().isEmpty());
        for (BookThumb *t : w->dashGrid()->tiles())
            QCOMPARE(t->currentPage(), int(BookThumb::EmptyPage));
        // A failed QVERIFY returns from the slot, so the tile is known to exist before the next
        // line uses it.
        QVERIFY(w->dashGrid()->tile("DURN0002"));
        QCOMPARE(w->dashGrid()->tile("DURN0002")->titleLabel()->text(), DashFixture::label("DURN0002"));
        QCOMPARE(w->currentPage(), int(DashboardMainWidget::BooksPage)); // no page choice

        IssueDownloadManager downloads;
        controller.setIssueDownloadManager(&downloads);
        controller.downloadTabsContents(); // after the splash: with page choice
        QCOMPARE(w->currentPage(), int(DashboardMainWidget::DashPage));
        QVERIFY(w->dashGrid()->tile("DURN0001") && w->dashGrid()->tile("DURN0002"));
        // Both tiles had the empty page before. With a downloader set, the state on disk decides:
        // DURN0001 was installed above, DURN0002 was not.
        QCOMPARE(w->dashGrid()->tile("DURN0001")->currentPage(), int(BookThumb::InstalledPage));
        QCOMPARE(w->dashGrid()->tile("DURN0002")->currentPage(), int(BookThumb::DownloadPage));
    }

    void pageChoiceWithoutReleases()
    {
        setReleases({});
        DashboardController controller;
        // Asking for the page choice with nothing bought must end on the books page, as the user's
        // own shelf would be empty.
        controller.reloadDashboardBookList(true);
        QVERIFY(controller.getMainWidget()->dashGrid()->codes().isEmpty());
        QCOMPARE(controller.getMainWidget()->currentPage(), int(DashboardMainWidget::BooksPage));
        // Puts the purchases back, because the saved catalogue outlives this slot.
        setReleases(DashFixture::studentReleases());
    }

    void downloaderReportsDriveTheTile()
    {
        setReleases(DashFixture::studentReleases());
        DashboardController controller;
        IssueDownloadManager downloads;
        controller.setIssueDownloadManager(&downloads);
        controller.reloadDashboardBookList(true);
        DashboardMainWidget *w = controller.getMainWidget();
        const QString code = QStringLiteral("DURN0001");
        BookThumb *tile = w->dashGrid()->tile(code);
        QVERIFY(tile);

        // Signals are public in Qt, so the test plays the downloader itself and no transfer takes
        // place. 512 of 1024 is one half, shown as 500000, so the bar counts in millionths.
        emit downloads.downloadProgress(code, 512, 1024);
        QCOMPARE(tile->currentPage(), int(BookThumb::ProgressPage));
        QCOMPARE(tile->statusLabel()->text(), QStringLiteral("Downloading..."));
        QCOMPARE(tile->progressBar()->value(), 500000);
        emit downloads.unzipping(code);
        QCOMPARE(tile->statusLabel()->text(), QStringLiteral("Unpacking..."));
        QVERIFY(!tile->cancelButton()->isEnabled());
        // Must exist before the failure is reported, since that report raises a message box.
        MessageBox::Recorder boxes;
        emit downloads.downloadFailed(code);
        QCOMPARE(tile->currentPage(), int(BookThumb::DownloadPage));

        // Complete: the shelves are rebuilt with the states on disk.
        QVERIFY(DashFixture::install(code));
        emit downloads.downloadComplete(code);
        // The old pointer is only compared, never followed, because the rebuild has put another
        // tile in its place.
        QVERIFY(w->dashGrid()->tile(code) && w->dashGrid()->tile(code) != tile);
        QCOMPARE(w->dashGrid()->tile(code)->currentPage(), int(BookThumb::InstalledPage));
        QCOMPARE(w->currentPage(), int(DashboardMainWidget::DashPage));
    }

    void aTileRequestQueuesTheDownload()
    {
        setReleases(DashFixture::studentReleases());
        DashboardController controller;
        IssueDownloadManager downloads;
        controller.setIssueDownloadManager(&downloads);
        controller.reloadDashboardBookList(true);
        DashboardMainWidget *w = controller.getMainWidget();
        MessageBox::Recorder boxes;
        // Emitted on the grid, as a tile would cause it. An accepted request raises no box and
        // shows as waiting at once, before any event loop turn.
        emit w->dashGrid()->downloadIssue(QStringLiteral("DURN0002"));
        QCOMPARE(boxes.count(), 0);
        QVERIFY(w->dashGrid()->tile("DURN0002"));
        QCOMPARE(w->dashGrid()->tile("DURN0002")->currentPage(), int(BookThumb::ProgressPage));
        QCOMPARE(w->dashGrid()->tile("DURN0002")->statusLabel()->text(), QStringLiteral("Waiting..."));
        // The downloader has no downloader of its own here: the queued
        // request is cancelled again before it can go anywhere.
        controller.cancelDownloadSlot(QStringLiteral("DURN0002"));
        QTest::qWait(20);
        // It fails without a downloader, and says so.
        QTRY_COMPARE(boxes.count(MessageBox::Kind::Information), 1);
    }

    // A download that fails says so, as a failed EPUB download does; one
    // the user cancelled says nothing.
    void aFailedDownloadSaysSo()
    {
        setReleases(DashFixture::studentReleases());
        DashboardController controller;
        IssueDownloadManager downloads;
        controller.setIssueDownloadManager(&downloads);
        controller.reloadDashboardBookList(true);
        BookThumb *tile = controller.getMainWidget()->dashGrid()->tile(QStringLiteral("DURN0002"));
        QVERIFY(tile);
        MessageBox::Recorder boxes;
        emit downloads.downloadFailed(QStringLiteral("DURN0002"));
        QCOMPARE(tile->currentPage(), int(BookThumb::DownloadPage));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().kind, MessageBox::Kind::Information);
        QCOMPARE(boxes.last().text, QStringLiteral("Download non riuscito"));
        QCOMPARE(boxes.last().informativeText,
                 QStringLiteral("Non è stato possibile scaricare il libro. Riprova più tardi."));

        // Cancelled while waiting: announced as failed, and nothing is said.
        downloads.downloadIssue(QStringLiteral("DURN0002"));
        controller.cancelDownloadSlot(QStringLiteral("DURN0002"));
        QCOMPARE(tile->currentPage(), int(BookThumb::DownloadPage));
        // The one box is still that of the reported failure above. The short wait that follows
        // lets a late report arrive before the count is checked again.
        QCOMPARE(boxes.count(), 1);
        QTest::qWait(20);
        QCOMPARE(boxes.count(), 1);
    }

    // "New version" while another download runs is refused and the
    // installed release stays; once nothing runs the old release goes and
    // the new one is queued.
    void aNewReleaseReplacesTheOldOnlyWhenAccepted()
    {
        const QString installed = QStringLiteral("DURN0001");
        const QString other = QStringLiteral("DURN0002");
        setReleases(DashFixture::studentReleases());
        // The explicit early date sets this install apart from those of the other slots; its tile
        // offers the new version button below.
        QVERIFY(DashFixture::install(installed, QDateTime(QDate(2016, 1, 1), QTime(0, 0))));
        // A downloader on a thread that never runs: a download under way
        // never ends.
        QThread idle;
        auto *stuck = new DownloadManager;
        stuck->moveToThread(&idle);
        {
            DashboardController controller;
            IssueDownloadManager downloads;
            downloads.setDownloadManager(stuck);
            controller.setIssueDownloadManager(&downloads);
            controller.reloadDashboardBookList(true);
            DashboardMainWidget *w = controller.getMainWidget();
            MessageBox::Recorder boxes;
            downloads.downloadIssue(other);
            // The manager turns busy only after the event loop has run, hence the retrying check.
            QTRY_VERIFY(downloads.isBusy());

            BookThumb *tile = w->dashGrid()->tile(installed);
            // isHidden() reads the button's own flag. isVisible() would also need the window
            // around it to be shown, which this slot doesn't do.
            QVERIFY(tile && !tile->newVersionButton()->isHidden());
            tile->newVersionButton()->click();
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().text, QStringLiteral("Alert"));
            QCOMPARE(boxes.last().informativeText,
                     QStringLiteral("Please wait until the current download is complete"));
            QVERIFY(FileManager::isIssueInstalled(installed));

            controller.cancelDownloadSlot(other);
            QVERIFY(!downloads.isBusy());
            QCOMPARE(boxes.count(), 1);
            // Looked up again instead of reused, because a rebuild of the shelves replaces the
            // tiles.
            tile = w->dashGrid()->tile(installed);
            QVERIFY(tile);
            tile->newVersionButton()->click();
            QCOMPARE(boxes.count(), 1);
            // The old release is gone as soon as the request is accepted, while the new one is
            // still waiting.
            QVERIFY(!FileManager::isIssueInstalled(installed));
            QCOMPARE(tile->currentPage(), int(BookThumb::ProgressPage));
            QCOMPARE(tile->statusLabel()->text(), QStringLiteral("Waiting..."));
            QTRY_VERIFY(downloads.isBusy());
        }
        delete stuck;
    }

    void requestsTravelUp()
    {
        DashboardController controller;
        DashboardMainWidget *w = controller.getMainWidget();
        QSignalSpy read(&controller, &DashboardController::readIssue);
        QSignalSpy catalog(&controller, &DashboardController::downloadCatalog);
        emit w->readIssue(QStringLiteral("DURN0001"));
        QCOMPARE(read.at(0).at(0).toString(), QStringLiteral("DURN0001"));
        emit w->downloadCatalog(true, true);
        controller.updateCatalog();
        QCOMPARE(catalog.count(), 2);
        // Index 1 is the request made by updateCatalog(), which sends true and false; index 0 is
        // the one passed up from the widget.
        QCOMPARE(catalog.at(1), QVariantList({true, false}));
    }
};

APP_TEST_CLASS(TestDashboardController)
#include "tst_dashboardcontroller.moc"
