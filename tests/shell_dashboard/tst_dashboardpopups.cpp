// The dashboard controller's popups, features, logout, archive-item relays
// and EPUB glue, against an in-process sample publisher.

#include "dashfixture.h"

#include "accounts/infowidget.h"
#include "accounts/sso.h"
#include "accounts/user.h"
#include "downloads/testcatalogrequestpopup.h"
#include "epub/epubdownloadmanager.h"
#include "epub/epubinfo.h"
#include "foundation/messagebox.h"
#include "foundation/safewebview.h"
#include "foundation/transparentwidget.h"
#include "shell/archive/archivecontroller.h"
#include "shell/archive/archivefilter.h"
#include "shell/archive/filterwidget.h"
#include "shell/archive/notewidget.h"
#include "shell/dashboard/creditswidget.h"
#include "shell/dashboard/dashboardcontroller.h"
#include "shell/dashboard/dashboardmainwidget.h"
#include "shell/serviceowner.h"
#include "shell/update/checksoftwareupdatespopup.h"
#include "testsupport/epubzip.h"
#include "testsupport/publisher.h"
#include "testsupport/testsupport.h"
#include "usercontents/note.h"
#include "usercontents/screencapture.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Upper limit in milliseconds for conditions that depend on the publisher's answers. The retrying
// macros return as soon as the condition holds, so a passing run doesn't spend this time.
const int kWait = 20000;

// A one-chapter EPUB 3 book.
QByteArray smallEPub()
{
    QMap<QString, QByteArray> entries;
    entries.insert(QStringLiteral("mimetype"), "application/epub+zip");
    // The full-path given here must match the key of the package entry below, since a reader finds
    // the package document through this file.
    entries.insert(QStringLiteral("META-INF/container.xml"),
                   "<?xml version=\"1.0\"?><container version=\"1.0\" "
                   "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                   "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
                   "</rootfiles></container>");
    // The hrefs are relative to the package document, so ch01.xhtml means OEBPS/ch01.xhtml. The
    // item marked nav is the EPUB 3 table of contents; the spine holds just the chapter, which
    // makes the reading order one page long.
    entries.insert(QStringLiteral("OEBPS/content.opf"),
                   "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
                   "unique-identifier=\"uid\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                   "<dc:identifier id=\"uid\">b</dc:identifier><dc:title>Libro</dc:title></metadata>"
                   "<manifest><item id=\"c1\" href=\"ch01.xhtml\" media-type=\"application/xhtml+xml\"/>"
                   "<item id=\"nav\" href=\"toc.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>"
                   "</manifest><spine><itemref idref=\"c1\"/></spine></package>");
    entries.insert(QStringLiteral("OEBPS/toc.xhtml"),
                   "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\" "
                   "xmlns:epub=\"http://www.idpf.org/2007/ops\"><body><nav epub:type=\"toc\"><ol>"
                   "<li><a href=\"ch01.xhtml\">Uno</a></li></ol></nav></body></html>");
    entries.insert(QStringLiteral("OEBPS/ch01.xhtml"),
                   "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Uno</title>"
                   "</head><body><p>Testo.</p></body></html>");

    return TestSupport::zipEntries(entries);
}

// Credits windows are found by scanning the application's top-level widgets. Hidden ones are
// counted too, so the number drops only when a window is really destroyed.
QList<CreditsWidget *> creditsWindows()
{
    QList<CreditsWidget *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *c = qobject_cast<CreditsWidget *>(w))
            found << c;
    }
    return found;
}

// The account singletons, rebuilt against the edition now loaded.
void restartAccount()
{
    // The old services must end first; otherwise setting up the user would work on singletons made
    // for the edition loaded before.
    ServiceOwner::endServices();
    DashFixture::setUpUser();
}

} // namespace

// Drives the controller mostly by emitting the signals its widgets would send, then looks at the
// popups, the overlay and the requests that reached the publisher. Controller and window are new
// for each slot, while the publisher process state is reset and the account singletons are shared.
// Books installed on disk also stay from one slot to the next.
class TestDashboardPopups : public QObject
{
    Q_OBJECT

    std::unique_ptr<DashboardController> controller;
    // Borrowed from the controller and valid only as long as it lives.
    DashboardMainWidget *window = nullptr;

    SamplePublisher &publisher() { return TestSupport::publisher(); }

    void serveEPub(const std::string &path, const QByteArray &bytes)
    {
        // The handler runs long after this method has returned, so it captures its own copy of the
        // body; a reference to the argument would dangle by then.
        const std::string body = bytes.toStdString();
        publisher().handle(SamplePublisher::Server::Plain, SamplePublisher::Method::Get, path,
                           [body](const SamplePublisher::Request &, SamplePublisher::Response &res) {
                               res.set_content(body, "application/epub+zip");
                           });
    }

    QVariantMap ePubRecord(const QString &id, const std::string &path)
    {
        // The keys are those of a publisher's record. The id also makes the title: dash1 gives
        // "Libro dash1", which the panel test looks for.
        return QVariantMap{
            {"id", id}, {"titolo", "Libro " + id}, {"epub_url", publisher().plainUrl(QString::fromStdString(path))}};
    }

private slots:
    void initTestCase()
    {
        DashFixture::setUpUser();
        QVERIFY(TestSupport::startPublisher());
        // Well below kWait, so that a stalled answer reaches its limit while a test may still be
        // waiting.
        publisher().setStallLimitMs(5000);
        // Done after the publisher has started, so the singletons made by the first setUpUser()
        // give way to ones that work with it. The wait below lets the sign-on service finish
        // before any slot uses it.
        restartAccount();
        QTRY_VERIFY_WITH_TIMEOUT(SSO::getInstance()->isReady(), kWait);
        QVERIFY(DashFixture::writeCatalog());
    }

    void cleanupTestCase()
    {
        // The controller goes before the services it works with are ended. Credits windows are
        // windows of their own, so those left by a slot that stopped early are deleted here by
        // hand.
        controller.reset();
        qDeleteAll(creditsWindows());
        // The classes that follow run without the publisher.
        EditionConfig::loadForTests(DashFixture::edition());
        restartAccount();
    }

    void init()
    {
        // The reset comes before the controller is built, because the new window sends a version
        // check of its own and that request has to be counted from zero.
        TestSupport::resetPublisher();
        controller.reset(new DashboardController);
        window = controller->getMainWidget();
        window->resize(1200, 800);
        window->show();
        // Child widgets report isVisible() only when the window around them is shown, and many
        // checks in the slots rest on that.
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    void cleanup()
    {
        // Deleting the controller also drops the connections that slots made from it or with it as
        // receiver, so none fires in a later slot.
        controller.reset();
        window = nullptr;
    }

    // Each popup of a bottom button opens over the overlay; closing it takes
    // both away.
    void popupsOpenOverTheOverlayAndClose_data()
    {
        QTest::addColumn<QString>("buttonId");
        QTest::newRow("test catalogue") << "testCatalog";
        QTest::newRow("information page") << "catalog";
    }

    void popupsOpenOverTheOverlayAndClose()
    {
        QFETCH(QString, buttonId);
        QVERIFY(!window->overlay());
        // Emitting the signal stands for the click on a bottom button. The popup and overlay are
        // expected as soon as emit returns, with no wait.
        emit window->openDashboardPopup(buttonId);
        QVERIFY(window->overlay() && window->overlay()->isVisible());
        if (buttonId == "testCatalog") {
            TestCatalogRequestPopup *popup = window->testCatalogRequestPopup();
            QVERIFY(popup && popup->isVisible());
            emit popup->hidePopup(true);
            // This popup is gone after closing and its accessor returns null. The information page
            // in the other branch is only hidden, so its pointer may still be used after it
            // closes.
            QVERIFY(!window->testCatalogRequestPopup());
        } else {
            InfoWidget *info = window->infoWidget();
            QVERIFY(info->isVisible());
            // The text is read without a wait, so the page has to be filled before the signal
            // returns.
            QVERIFY(info->webView()->page()->toPlainText().contains("Sfoglia il catalogo"));
            emit info->closeButtonClicked();
            QVERIFY(!info->isVisible());
        }
        QVERIFY(!window->overlay());
    }

    // The popups that are windows of their own open centred over the
    // dashboard's window, wherever it lies, not at the screen's corner.
    void popupsOfTheirOwnOpenCentred_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::newRow("test catalogue") << "testCatalog";
        QTest::newRow("archive filter") << "filter";
    }
    void popupsOfTheirOwnOpenCentred()
    {
        QFETCH(QString, popup);
        window->move(150, 90);
        // A window system may apply a move later, so the position is polled before anything is
        // measured against it.
        QTRY_COMPARE(window->pos(), QPoint(150, 90));
        QWidget *shown = nullptr;
        if (popup == "testCatalog") {
            emit window->openDashboardPopup(QStringLiteral("testCatalog"));
            shown = window->testCatalogRequestPopup();
        } else {
            emit controller->getArchiveController()->showFilterWidget(ArchiveFilters::All);
            shown = window->filterWidget();
        }
        // isWindow() matters here: a popup that is a child widget would have a position relative
        // to its parent, and the comparison with global coordinates would mean nothing.
        QVERIFY(shown && shown->isVisible() && shown->isWindow());
        // With a frameless window at 150,90 and 1200 by 800 in size, the centre is 750,490; a
        // popup of 400 by 300 would then belong at 550,340.
        const QPoint centre = window->mapToGlobal(QPoint(window->width() / 2, window->height() / 2));
        const QPoint expected(centre.x() - shown->width() / 2, centre.y() - shown->height() / 2);
        // The Manhattan length adds the horizontal and vertical distance, so the popup may be off
        // by two pixels in total, which leaves room for rounding.
        QVERIFY2((shown->pos() - expected).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("at %1,%2").arg(shown->x()).arg(shown->y())));
        // Each popup is closed by its own route, so that none is still open when cleanup()
        // destroys the controller.
        if (popup == "testCatalog")
            window->hideTestCatalogRequestPopup(true);
        else
            emit window->filterWidget()->popupClosed();
    }

    void unknownIdOpensAnEmptyInformationPage()
    {
        emit window->openDashboardPopup(QStringLiteral("noSuchPage"));
        // An id without a page is no error: the information page still opens, and its text is
        // empty.
        QVERIFY(window->infoWidget()->isVisible());
        QVERIFY(window->infoWidget()->webView()->page()->toPlainText().trimmed().isEmpty());
    }

    void dashButtonShowsTheUsersShelf()
    {
        // Leaves the user's shelf first; otherwise the page check below would pass even if the
        // button did nothing.
        window->showDashboard(QStringLiteral("books"));
        emit window->openDashboardPopup(QStringLiteral("dash"));
        QCOMPARE(window->currentPage(), int(DashboardMainWidget::DashPage));
        QVERIFY(!window->overlay());
    }

    void creditsOpenCentredOnTheMainWindowEachTime()
    {
        QMainWindow main;
        main.setGeometry(100, 60, 1000, 800);
        controller->setMainWindow(&main);
        controller->openDashboardPopup(QStringLiteral("credits"));
        controller->openDashboardPopup(QStringLiteral("credits"));
        const QList<CreditsWidget *> credits = creditsWindows();
        // Each call makes a window of its own instead of raising the one already open.
        QCOMPARE(credits.size(), 2);
        // The window is 1000 by 800, so its centre lies 500 and 400 from its corner, and 250 is
        // half the side of the credits window. From 100,60 this gives 350,210.
        const QPoint centred(main.x() + 500 - 250, main.y() + 400 - 250);
        for (CreditsWidget *c : credits) {
            QVERIFY(c->isVisible());
            QCOMPARE(c->pos(), centred);
        }
        // A closed credits window goes away.
        credits.first()->close();
        // The closed window is destroyed only once the event loop has run, hence the retrying
        // check.
        QTRY_COMPARE(creditsWindows().size(), 1);
        creditsWindows().first()->close();
        QTRY_COMPARE(creditsWindows().size(), 0);
    }

    void updateCatalogDimsBeforeTheSplash()
    {
        // Recorded inside the signal handler because the order is the point: a look at the overlay
        // after the emit couldn't tell whether it came before or after the splash request.
        bool dimmedAtSplash = false;
        connect(controller.get(), &DashboardController::downloadCatalog, this,
                [&]() { dimmedAtSplash = window->overlay() && window->overlay()->isVisible(); });
        QSignalSpy splash(controller.get(), &DashboardController::downloadCatalog);
        emit window->openDashboardPopup(QStringLiteral("updateCatalog"));
        QCOMPARE(splash.count(), 1);
        QCOMPARE(splash.at(0), QVariantList({true, false}));
        QVERIFY(dimmedAtSplash);
        // The user's catalogue of purchases is asked again.
        QTRY_COMPARE_WITH_TIMEOUT(publisher().requestCount("/webservices/trovel/getUserDigitalCatalog/index.php"), 1,
                                  kWait);
    }

    // A check asked for by the user always ends in the update popup, also
    // when the service fails.
    void softwareUpdateCheckAnswersInItsPopup_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("answered") << 0;
        QTest::newRow("service error") << 500;
    }

    void softwareUpdateCheckAnswersInItsPopup()
    {
        // Zero means that no fault is set and the publisher gives its normal answer.
        QFETCH(int, status);
        // The window's own start-up check goes first.
        QTRY_COMPARE_WITH_TIMEOUT(publisher().requestCount("/versioncheck/"), 1, kWait);
        // Without this the start-up check would already satisfy the count of one further down, and
        // the user's own check could go missing unnoticed.
        publisher().clearRequests();
        if (status) {
            SamplePublisher::Fault f;
            f.status = status;
            publisher().setFault("/versioncheck/?", f);
        }
        controller->openDashboardPopup(QStringLiteral("checkSoftwareUpdate"));
        QTRY_VERIFY_WITH_TIMEOUT(window->softwareUpdatePopup() && window->softwareUpdatePopup()->isVisible(), kWait);
        QVERIFY(window->overlay() && window->overlay()->isVisible());
        // The popup shows before its request has reached the publisher.
        QTRY_COMPARE_WITH_TIMEOUT(publisher().requestCount("/versioncheck/"), 1, kWait);
        emit window->softwareUpdatePopup()->hidePopup();
        // Closing destroys the popup, also after a service error, and the overlay goes with it.
        QVERIFY(!window->softwareUpdatePopup());
        QVERIFY(!window->overlay());
    }

    void logoutDeclinedChangesNothing()
    {
        MessageBox::Recorder boxes;
        // The answer is queued beforehand, because the question is asked and answered while the
        // emit below is still running.
        boxes.enqueue(MessageBox::Answer::no());
        QSignalSpy restart(controller.get(), &DashboardController::restartApplication);
        emit window->openDashboardPopup(QStringLiteral("logout"));
        QCOMPARE(boxes.count(MessageBox::Kind::Question), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("Confirm logout"));
        QCOMPARE(boxes.last().informativeText, QStringLiteral("Are you sure you want to switch to another user?"));
        QCOMPARE(boxes.last().buttons, QStringList({"Yes", "No"}));
        // No connection was made: a logout reported now restarts nothing.
        emit User::getInstance()->loggedIn(false);
        QCOMPARE(restart.count(), 0);
        QCOMPARE(publisher().requestCount("/idm/logout"), 0);
    }

    void logoutConfirmedRestartsOnce()
    {
        MessageBox::Recorder boxes;
        boxes.enqueue(MessageBox::Answer::yes());
        QSignalSpy restart(controller.get(), &DashboardController::restartApplication);
        emit window->openDashboardPopup(QStringLiteral("logout"));
        // Checked without a wait: the restart is requested before emit returns and doesn't depend
        // on the identity service's answer, which is awaited separately below.
        QCOMPARE(restart.count(), 1);
        // The identity service is told.
        QTRY_COMPARE_WITH_TIMEOUT(publisher().requestCount("/idm/logout"), 1, kWait);
        // The connection lasted until that report only.
        emit User::getInstance()->loggedIn(false);
        QCOMPARE(restart.count(), 1);
        // The logout has ended the user's session, so the user is set up again for the slots that
        // follow.
        DashFixture::setUpUser();
    }

    void aLoginReportKeepsWaitingForTheLogout()
    {
        QSignalSpy restart(controller.get(), &DashboardController::restartApplication);
        // Makes by hand the connection that a confirmed logout makes, so the slot can be tested
        // without one. The controller is the receiver, so the connection can't outlive it.
        connect(User::getInstance(), &User::loggedIn, controller.get(), &DashboardController::loggedOutSlot);
        emit User::getInstance()->loggedIn(true);
        // A report of true must neither restart nor end the connection; the next report of false
        // still has to get through.
        QCOMPARE(restart.count(), 0);
        emit User::getInstance()->loggedIn(false);
        QCOMPARE(restart.count(), 1);
        // Shows that the slot disconnected itself after the first logout. With the connection
        // still in place the count would be 2.
        emit User::getInstance()->loggedIn(false);
        QCOMPARE(restart.count(), 1);
    }

    // The archive's requests to show an item open the viewer over the
    // overlay; closing the viewer takes both away.
    void archiveItemsOpenTheViewer_data()
    {
        QTest::addColumn<bool>("capture");
        QTest::newRow("note") << false;
        QTest::newRow("screen capture") << true;
    }

    void archiveItemsOpenTheViewer()
    {
        QFETCH(bool, capture);
        // The test owns the item and passes only a raw pointer, so it has to stay alive until the
        // viewer is closed at the end of the slot.
        std::unique_ptr<Synchronizable> item;
        if (capture)
            item.reset(new ScreenCapture(
                QVariantMap{{"type", "screencapture"}, {"kel_type", 100805}, {"body", "Pagina 3"}, {"label", "Libro"}},
                QStringLiteral("0123456789abcdef0123456789abcdef"), QVariantMap()));
        else
            item.reset(
                new Note(QVariantMap{{"type", "text"}, {"kel_type", 100804}, {"note_text", "Ciao"}, {"label", "Libro"}},
                         QStringLiteral("fedcba9876543210fedcba9876543210"), QVariantMap()));
        ArchiveController *archive = controller->getArchiveController();
        if (capture)
            emit archive->showScreenCapture(item.get(), false);
        else
            emit archive->showNote(item.get(), false);
        QVERIFY(window->overlay() && window->overlay()->isVisible());
        // Notes and screen captures both open in the same viewer widget, so one set of checks
        // serves both rows.
        QVERIFY(window->noteWidget() && window->noteWidget()->isVisible());
        emit window->noteWidget()->closePopup();
        QVERIFY(!window->noteWidget());
        QVERIFY(!window->overlay());
    }

    // The EPUB panel follows a download from the publisher to the read page.
    void ePubDownloadDrivesThePanel()
    {
        const QByteArray book = smallEPub();
        // A failure to build the archive is caught here, before it could look like a failed
        // download.
        QVERIFY(!book.isEmpty());
        serveEPub("/dashepub/one.epub", book);
        const QVariantMap record = ePubRecord(QStringLiteral("dash1"), "/dashepub/one.epub");

        emit window->ePubClicked(record);
        EPubInfo *panel = window->ePubInfo();
        QVERIFY(panel && panel->isVisible());
        QVERIFY(window->overlay() && window->overlay()->isVisible());
        QCOMPARE(panel->currentActionPage(), 0); // download
        QCOMPARE(panel->titleLabel()->text(), QStringLiteral("Libro dash1"));

        // The panel's status after each report of the downloader.
        QStringList statuses;
        // Keeps a status only when it differs from the last one. The number of progress reports
        // depends on how the data arrives: three of them followed by one unzip report still give
        // two entries.
        const auto record_status = [&]() {
            if (statuses.isEmpty() || statuses.last() != panel->statusLabel()->text())
                statuses << panel->statusLabel()->text();
        };
        EPubDownloadManager *manager = controller->getEPubDownloadManager();
        // Qt calls slots in the order they were connected, so this handler runs after those the
        // controller has already made and reads the label they have set. QOverload picks the
        // three-argument form of the signal.
        connect(manager, QOverload<QString, qlonglong, qlonglong>::of(&EPubDownloadManager::ePubDownloadProgress), this,
                record_status);
        connect(manager, &EPubDownloadManager::ePubUnzipping, this, record_status);
        emit panel->downloadEPub(record); // the panel's Download button
        QVERIFY(panel->progressPage()->isVisible());
        // Read before the event loop turns, while the book is queued and no data has come in.
        QCOMPARE(panel->statusLabel()->text(), QStringLiteral("Waiting"));
        QTRY_VERIFY_WITH_TIMEOUT(panel->readPage()->isVisible(), kWait);
        QCOMPARE(statuses, QStringList({"Downloading...", "Estrazione File"}));
        QVERIFY(manager->isEPubDownloaded(QStringLiteral("dash1")));
        QCOMPARE(publisher().requestCount("/dashepub/one.epub"), 1);
    }

    // A download that breaks off returns the panel to its download page and
    // tells the user.
    void aFailedEPubDownloadIsShown()
    {
        MessageBox::Recorder boxes;
        serveEPub("/dashepub/cut.epub", smallEPub());
        SamplePublisher::Fault cut;
        cut.truncateBody = true;
        // The book is served normally and the fault is laid over it, so the transfer begins and
        // then ends short.
        publisher().setFault("/dashepub/cut.epub", cut);
        const QVariantMap record = ePubRecord(QStringLiteral("dashcut"), "/dashepub/cut.epub");
        emit window->ePubClicked(record);
        EPubInfo *panel = window->ePubInfo();
        emit panel->downloadEPub(record);
        QVERIFY(panel->progressPage()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(boxes.count(MessageBox::Kind::Information), 1, kWait);
        QCOMPARE(boxes.last().text, QStringLiteral("Download non riuscito"));
        QVERIFY(panel->downloadPage()->isVisible());
        // The failed book must leave nothing behind: it is out of the queue, and the partial file
        // doesn't count as an installed book.
        QVERIFY(!controller->getEPubDownloadManager()->isEPubQueued(QStringLiteral("dashcut")));
        QVERIFY(!FileManager::isEpubInstalled(QStringLiteral("dashcut")));
    }

    // While one book downloads, the panel of an installed book offers
    // reading, and the panel of the book in transfer shows its transfer.
    void panelStateWhileAnotherBookDownloads()
    {
        EPubDownloadManager *manager = controller->getEPubDownloadManager();
        // The book may be installed already by the download slot above. Fetching it when it isn't
        // lets this slot be run alone.
        if (!manager->isEPubDownloaded(QStringLiteral("dash1"))) {
            serveEPub("/dashepub/one.epub", smallEPub());
            controller->downloadEPub(ePubRecord(QStringLiteral("dash1"), "/dashepub/one.epub"));
            QTRY_VERIFY_WITH_TIMEOUT(manager->isEPubDownloaded(QStringLiteral("dash1")), kWait);
        }
        serveEPub("/dashepub/two.epub", smallEPub());
        SamplePublisher::Fault stall;
        // The stalled answer holds the second transfer open, so the panels can be inspected while
        // it is under way.
        stall.stall = true;
        publisher().setFault("/dashepub/two.epub", stall);
        const QVariantMap second = ePubRecord(QStringLiteral("dash2"), "/dashepub/two.epub");
        controller->downloadEPub(second);
        QVERIFY(manager->isEPubDownloading(QStringLiteral("dash2")));
        QTRY_COMPARE_WITH_TIMEOUT(publisher().requestCount("/dashepub/two.epub"), 1, kWait);

        emit window->ePubClicked(ePubRecord(QStringLiteral("dash1"), "/dashepub/one.epub"));
        // The panel goes by the state of its own book, not by whether the downloader is busy with
        // another.
        QVERIFY(window->ePubInfo()->readPage()->isVisible());

        emit window->ePubClicked(second);
        EPubInfo *panel = window->ePubInfo();
        QVERIFY(panel->progressPage()->isVisible());
        // The panel is opened after the transfer has begun, so this status has to come from the
        // manager's present state and not from an earlier signal.
        QCOMPARE(panel->statusLabel()->text(), QStringLiteral("Downloading..."));

        // Cancel: the download page again and the downloader idle.
        emit panel->cancelEPubDownload(QStringLiteral("dash2"));
        QVERIFY(panel->downloadPage()->isVisible());
        QVERIFY(!manager->isEPubQueued(QStringLiteral("dash2")));
        QVERIFY(!manager->isEPubDownloading(QStringLiteral("dash2")));
        // Gives a late result of the cancelled transfer time to arrive before the disk is checked.
        QTest::qWait(50);
        QVERIFY(!FileManager::isEpubInstalled(QStringLiteral("dash2")));
    }

    void ePubWithAnUnsafeIdIsNotQueued()
    {
        // As part of a path this id would lead out of the folder meant for the book. It has to be
        // refused before the queue, so no request is sent even though the address itself is well
        // formed.
        const QVariantMap record{{"id", "../dash"}, {"epub_url", publisher().plainUrl("/dashepub/one.epub")}};
        emit window->ePubClicked(record);
        emit window->downloadEPub(record);
        QCOMPARE(controller->getEPubDownloadManager()->queueSize(), 0);
        // The refusal leaves the panel on its download page; it must not move to the progress page
        // for a book that was never queued.
        QVERIFY(window->ePubInfo()->downloadPage()->isVisible());
        QTest::qWait(50);
        QCOMPARE(publisher().requestCount("/dashepub/one.epub"), 0);
    }
};

APP_TEST_CLASS(TestDashboardPopups)
#include "tst_dashboardpopups.moc"
