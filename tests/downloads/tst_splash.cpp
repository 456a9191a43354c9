/*
 * Runs a SplashController against a local publisher and checks when it downloads the catalogue,
 * what it shows meanwhile and what it leaves on disk. A test usually sets up the installed file
 * and the publisher's behaviour, starts the controller through Run, then waits for the recorded
 * signals. After that it compares request counts and file contents, so a wrong path through the
 * controller shows even when the signals are right. The publisher, the configuration and the
 * window made ahead are shared between tests, which is why they are put back before or after use.
 */
#include "downloadsfixture.h"

#include "content_routes.h"
#include "downloads/downloadmanager.h"
#include "downloads/splashcontroller.h"
#include "downloads/splashmainwidget.h"
#include "foundation/configfilemanager.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "samplebook/samplebook.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Upper limit in milliseconds for the polling macros. They return as soon as the condition holds,
// so a passing test does not spend this time.
const int kWait = 20000;

// A file that cannot be opened reads as empty, just like a file with no bytes. Tests that must
// tell a missing file from an empty one ask QFile::exists as well.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An installed catalogue with one issue, modified `ageSeconds` ago.
QByteArray installOldCatalogue(int ageSeconds)
{
    // The code OLD0001 marks this catalogue: finding it in the installed file later means that the
    // file was not replaced.
    SampleBook::CatalogEntry entry;
    entry.issueCode = "OLD0001";
    entry.id = 1;
    entry.label = "Old book";
    QDir().mkpath(FileManager::getCatalogFolder());
    const QString path = FileManager::getCatalogDbPath();
    if (!SampleBook::writeCatalog({entry}, path))
        return QByteArray();
    QFile file(path);
    // ReadWrite keeps the contents, where WriteOnly alone would truncate the file. setFileTime
    // needs the file open, and the time is set after the catalogue is written because writing
    // would renew it. An age of 240 puts the modification time four minutes back.
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
    file.close();
    return readAll(path);
}

// One controller with a log of its signals in the order they arrive, so a single list comparison
// checks both which signals came and their order. The lambdas capture this, so a Run has to stay
// where it was built.
struct Run {
    SplashController controller;
    QStringList events;
    explicit Run(DownloadManager *dm)
    {
        controller.setDownloadManager(dm);
        QObject::connect(&controller, &SplashController::startDescriptorDownload,
                         [this] { events << "startDescriptorDownload"; });
        QObject::connect(&controller, &SplashController::complete, [this] { events << "complete"; });
        QObject::connect(&controller, &SplashController::reDownloadCatalog, [this](bool force, bool sw) {
            // The flags print as 0 or 1, so a call with true and true is logged as
            // "reDownloadCatalog(1,1)".
            events << QStringLiteral("reDownloadCatalog(%1,%2)").arg(force).arg(sw);
        });
    }
    SplashMainWidget *widget() const { return controller.getWidget(); }
    // Tells which of the two failure layouts is on screen: "continue" stands for continue and
    // retry, any other text for cancel and retry. The third button must be hidden, so the layouts
    // exclude each other. Without a visible window the result is false, which lets the tests poll
    // this from the moment of the start.
    bool failedWith(const char *button) const
    {
        SplashMainWidget *w = widget();
        if (!w || !w->isVisible())
            return false;
        if (QLatin1String(button) == QLatin1String("continue"))
            return w->continueButton()->isVisible() && w->retryButton()->isVisible() && !w->cancelButton()->isVisible();
        return w->cancelButton()->isVisible() && w->retryButton()->isVisible() && !w->continueButton()->isVisible();
    }
};

} // namespace

class TestSplash : public QObject
{
    Q_OBJECT

    DownloadsFixture &env = DownloadsFixture::shared();
    // The path of the regular catalogue. The test catalogue has a path of its own, so
    // catalogRequests() does not count requests for that one.
    std::string catalogPath = std::string(ContentRoutes::BASE_PATH) + "catalog/DURN";
    QByteArray served;

    int catalogRequests() const { return env.publisher().requestCount(catalogPath); }

private slots:
    void initTestCase() { QVERIFY(env.isValid()); }

    // QtTest calls this before each test function and again before each data row. The exact
    // request counts below depend on starting from a clean publisher.
    void init()
    {
        env.reset();
        ConfigFileManager::getInstance()->resetTestCatalog();
        env.serve(DownloadsFixture::smallBook("DURN0001", 2, 21));
    }

    void cleanupTestCase() { ConfigFileManager::getInstance()->resetTestCatalog(); }

    // Four minutes is still fresh, while the next test treats five as stale, so the limit lies
    // above 240 and at most at 300 seconds. The events are compared without waiting: with a fresh
    // catalogue both signals come from within start().
    void freshCatalogueIsKeptWithoutRequest()
    {
        const QByteArray old = installOldCatalogue(4 * 60);
        DownloaderThread thread;
        Run run(thread.manager());
        run.controller.start(false, false);
        QCOMPARE(run.events, QStringList({"startDescriptorDownload", "complete"}));
        QVERIFY(!run.widget()->isVisible());
        // Lets the event loop run, so that a request sent late would still reach the publisher
        // before the count is read.
        QTest::qWait(50);
        QCOMPARE(catalogRequests(), 0);
        QCOMPARE(readAll(FileManager::getCatalogDbPath()), old);
    }

    void staleOrMissingCatalogueIsDownloaded_data()
    {
        QTest::addColumn<int>("age"); // -1: no catalogue yet
        QTest::addColumn<bool>("force");
        // Exactly 300 seconds already counts as stale, which pins the upper edge of the limit. The
        // forced rows show that force overrides a file only 10 seconds old and does no harm when
        // there is none.
        QTest::newRow("five minutes old") << 5 * 60 << false;
        QTest::newRow("first run") << -1 << false;
        QTest::newRow("forced while fresh") << 10 << true;
        QTest::newRow("forced first run") << -1 << true;
    }

    void staleOrMissingCatalogueIsDownloaded()
    {
        QFETCH(int, age);
        QFETCH(bool, force);
        if (age >= 0)
            QVERIFY(!installOldCatalogue(age).isEmpty());
        DownloaderThread thread;
        Run run(thread.manager());
        run.controller.start(force, false);
        // Checked straight after start(), before any event loop runs: the window has to be up
        // before the first answer arrives.
        QVERIFY(run.widget()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(run.events, QStringList({"startDescriptorDownload", "complete"}), kWait);
        QCOMPARE(catalogRequests(), 2); // HEAD, then GET
        const QByteArray installed = readAll(FileManager::getCatalogDbPath());
        QVERIFY(installed.startsWith("SQLite format 3"));
        // The header check alone would also pass for the old file, which is an SQLite database
        // too. The missing old issue code shows that the file was really replaced.
        QVERIFY(!installed.contains("OLD0001"));
        QVERIFY(!QFile::exists(FileManager::getTempCatalogDbPath()));
        // The bar runs on a fixed scale of 1000000 and not in bytes, so a full bar reads the same
        // for a catalogue of any size.
        QCOMPARE(run.widget()->progressBar()->maximum(), 1000000);
        QCOMPARE(run.widget()->progressBar()->value(), 1000000);
    }

    // The window made ahead, while the start waits for the server, is the
    // one the download shows, as a new one would be; one made ahead and not
    // taken goes when it is let go, and the taken one stays the controller's.
    void windowMadeAheadIsTheOneShown()
    {
        // topLevelWidgets() lists hidden windows too, so a window that was made but not yet shown
        // is counted.
        const auto splashWindows = [] {
            QList<SplashMainWidget *> found;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *splash = qobject_cast<SplashMainWidget *>(w))
                    found << splash;
            }
            return found;
        };
        QVERIFY(!installOldCatalogue(10 * 60).isEmpty());
        // Compared as a difference, since splash windows from elsewhere may still exist.
        const int before = splashWindows().size();
        SplashController::prepareWindow();
        SplashController::prepareWindow(); // made once
        QCOMPARE(splashWindows().size(), before + 1);
        // QPointer turns null when the widget is deleted, so the checks below can ask about its
        // lifetime without touching freed memory.
        QPointer<SplashMainWidget> ahead = splashWindows().constLast();
        QVERIFY(!ahead->isVisible());
        {
            DownloaderThread thread;
            Run run(thread.manager());
            run.controller.start(false, false);
            QCOMPARE(run.widget(), ahead.data());
            QVERIFY(ahead->isVisible());
            // A maximum of 0 makes QProgressBar show a busy indicator: the size is not known yet
            // at this point.
            QCOMPARE(ahead->progressBar()->maximum(), 0);
            QTRY_COMPARE_WITH_TIMEOUT(run.events, QStringList({"startDescriptorDownload", "complete"}), kWait);
            // The controller has taken the window, so releasing the prepared one must leave it
            // alone.
            SplashController::releasePreparedWindow();
            QVERIFY(ahead);
        }
        QVERIFY(!ahead); // gone with its controller
        SplashController::prepareWindow();
        QCOMPARE(splashWindows().size(), before + 1);
        SplashController::releasePreparedWindow();
        QCOMPARE(splashWindows().size(), before);
    }

    void sizeAndCatalogueAreAskedForAtOnce()
    {
        // The HEAD is held long: the catalogue comes meanwhile and is
        // installed without waiting for it, the bar full from the
        // download's own length.
        SamplePublisher::Fault fault;
        fault.delayMs = 8000;
        fault.method = "HEAD";
        env.publisher().setFault(catalogPath, fault);
        DownloaderThread thread;
        Run run(thread.manager());
        QElapsedTimer clock;
        clock.start();
        run.controller.start(false, false);
        QTRY_COMPARE_WITH_TIMEOUT(run.events, QStringList({"startDescriptorDownload", "complete"}), kWait);
        // The limit lies below the 8000 ms the HEAD is held for. Finishing within 6000 ms is
        // therefore only possible if the installation did not wait for that answer.
        QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(catalogRequests(), 2);
        QVERIFY(readAll(FileManager::getCatalogDbPath()).startsWith("SQLite format 3"));
        QCOMPARE(run.widget()->progressBar()->maximum(), 1000000);
        QCOMPARE(run.widget()->progressBar()->value(), 1000000);
        env.publisher().clearFaults();
    }

    void failedDownloadKeepsTheOldCatalogue_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("force");
        // Seven kinds with two starts each give 14 rows. At start-up the old catalogue is used
        // without asking; a forced download lets the user decide.
        for (const char *kind : {"500", "stall", "truncate", "drop", "html", "empty", "garbage"}) {
            QTest::newRow(qPrintable(QString("%1, start-up").arg(kind))) << kind << false;
            QTest::newRow(qPrintable(QString("%1, forced").arg(kind))) << kind << true;
        }
    }

    void failedDownloadKeepsTheOldCatalogue()
    {
        QFETCH(QString, kind);
        QFETCH(bool, force);
        // Records message boxes, so that the count at the end can show that the failure was told
        // in the splash window and not in a dialog.
        MessageBox::Recorder dialogs;
        SamplePublisher::Fault fault;
        if (kind == "stall")
            fault.stall = true;
        else if (kind == "truncate")
            fault.truncateBody = true;
        else if (kind == "drop")
            fault.dropConnection = true;
        else if (kind == "html") {
            // A web page sent with status 200 looks like a success by its status, so the download
            // has to be refused for what it contains.
            fault.status = 200;
            fault.body = "<html>portal</html>";
            fault.contentType = "text/html";
        } else if (kind == "500")
            fault.status = 500;
        // "empty" and "garbage" are complete answers with unusable contents, so the served bytes
        // are replaced. The other kinds disturb the answer itself and go through the fault.
        if (kind == "empty")
            ContentRoutes::setCatalogBytes(env.publisher(), QByteArray());
        else if (kind == "garbage")
            ContentRoutes::setCatalogBytes(env.publisher(), QByteArray(5000, 'g'));
        else
            ContentRoutes::setDownloadFault(env.publisher(), catalogPath, fault);
        const QByteArray old = installOldCatalogue(3600);
        // A stall timeout of 1.5 seconds ends the "stall" row well before kWait runs out.
        DownloaderThread thread(1500);
        Run run(thread.manager());
        run.controller.start(force, false);
        if (!force) {
            QTRY_COMPARE_WITH_TIMEOUT(run.events, QStringList({"startDescriptorDownload", "complete"}), kWait);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(run.failedWith("continue"), kWait);
            QVERIFY(run.widget()->messageLabel()->text().contains("If you want to use the previous one"));
            // Nothing is signalled while the user has not chosen. The click then gives "complete"
            // alone, without startDescriptorDownload.
            QCOMPARE(run.events, QStringList());
            run.widget()->continueButton()->click();
            QCOMPARE(run.events, QStringList{"complete"});
        }
        QCOMPARE(readAll(FileManager::getCatalogDbPath()), old);
        QVERIFY(!QFile::exists(FileManager::getTempCatalogDbPath()));
        QCOMPARE(dialogs.count(), 0);
    }

    void noCatalogueAndNoAnswerOpensTheDashboard()
    {
        SamplePublisher::Fault fault;
        fault.status = 503;
        env.publisher().setFault(catalogPath, fault);
        DownloaderThread thread;
        Run run(thread.manager());
        run.controller.start(false, false);
        // Only "complete" is expected: with no catalogue on disk, startDescriptorDownload must not
        // be signalled.
        QTRY_COMPARE_WITH_TIMEOUT(run.events, QStringList{"complete"}, kWait);
        QVERIFY(!QFile::exists(FileManager::getCatalogDbPath()));
    }

    // Unlike the 503 above, the server does answer here, but with an empty catalogue. The
    // controller then stops at the window, and as there is no earlier catalogue to go on with, it
    // offers cancel in place of continue.
    void unusableFirstCatalogueOffersRetryAndCancel()
    {
        ContentRoutes::setCatalogBytes(env.publisher(), QByteArray());
        DownloaderThread thread;
        Run run(thread.manager());
        run.controller.start(false, false);
        QTRY_VERIFY_WITH_TIMEOUT(run.failedWith("cancel"), kWait);
        QCOMPARE(run.widget()->messageLabel()->text(),
                 QString("The catalog could not be downloaded. Please check your connection."));
        run.widget()->retryButton()->click();
        // Retry only passes the request on, with the flags of the failed start. This test connects
        // nothing that would start again, so the window stays usable for the cancel click below.
        QCOMPARE(run.events, QStringList{"reDownloadCatalog(0,0)"});
        int exitCode = 0;
        // Catches the exit code, so that cancel does not end the test process. The handler refers
        // to a local variable and is therefore taken out again right after the click.
        SplashController::setExitHandlerForTests([&exitCode](int code) { exitCode = code; });
        run.widget()->cancelButton()->click();
        SplashController::setExitHandlerForTests({});
        QCOMPARE(exitCode, -1);
        QVERIFY(!QFile::exists(FileManager::getCatalogDbPath()));
    }

    // The second argument of start() flips the setting, whichever way it stands. The first run
    // goes from off to on and fetches the test path; the second goes back, fetches the regular
    // path and clears the stored code and password.
    void switchTurnsTheTestCatalogueOnAndOff()
    {
        ConfigFileManager *config = ConfigFileManager::getInstance();
        config->setTestWebserviceAppId(ContentRoutes::TEST_CATALOG_CODE);
        config->setTestWebservicePassword(ContentRoutes::TEST_CATALOG_PASSWORD);
        installOldCatalogue(10);
        DownloaderThread thread;
        {
            Run run(thread.manager());
            run.controller.start(true, true);
            QTRY_COMPARE_WITH_TIMEOUT(run.events, QStringList({"startDescriptorDownload", "complete"}), kWait);
        }
        QVERIFY(config->testCatalogIsEnabled());
        const std::string testPath =
            std::string(ContentRoutes::BASE_PATH) + "catalog/" + ContentRoutes::TEST_CATALOG_CODE;
        // HEAD and GET of the first run. The second run adds its own two to the regular path,
        // which catalogRequests() checks at the end.
        QCOMPARE(env.publisher().requestCount(testPath), 2);
        {
            Run run(thread.manager());
            run.controller.start(true, true);
            QTRY_COMPARE_WITH_TIMEOUT(run.events, QStringList({"startDescriptorDownload", "complete"}), kWait);
        }
        QVERIFY(!config->testCatalogIsEnabled());
        QCOMPARE(config->getTestWebserviceAppId(), QString());
        QCOMPARE(config->getTestWebservicePassword(), QString());
        QCOMPARE(catalogRequests(), 2);
    }

    // The catalogue asked for while the login is checked: the splash takes
    // it as it stands (arrived: installed with no window; on its way: the
    // window until it arrives; failed: asked again), never asking twice for
    // what it takes. A fresh catalogue is not asked for.
    void catalogueAskedAheadIsTaken_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<int>("requests"); // the catalogue's, in all
        QTest::addColumn<bool>("window");
        // The request ahead is a single GET, so a taken one leaves the count at 1. In the failed
        // row that GET is followed by the splash's own HEAD and GET, which makes 3.
        QTest::newRow("arrived before the splash") << "arrived" << 1 << false;
        QTest::newRow("on its way") << "coming" << 1 << true;
        QTest::newRow("failed before the splash") << "failed" << 3 << true;
        QTest::newRow("fresh catalogue") << "fresh" << 0 << false;
    }

    void catalogueAskedAheadIsTaken()
    {
        QFETCH(QString, when);
        QFETCH(int, requests);
        QFETCH(bool, window);
        const QByteArray old = installOldCatalogue(when == "fresh" ? 60 : 3600);
        SamplePublisher::Fault fault;
        fault.method = "GET";
        // Held well within the stall timeout these tests give the
        // downloaders (1.5 s), which would otherwise end it as stalled.
        if (when == "coming")
            fault.delayMs = 600;
        else if (when == "failed")
            fault.status = 500;
        if (when == "coming" || when == "failed")
            env.publisher().setFault(catalogPath, fault);
        DownloaderThread thread;
        // The spies are connected before the request goes out, so its result cannot be missed.
        QSignalSpy done(thread.manager(), &DownloadManager::downloadComplete);
        QSignalSpy failed(thread.manager(), &DownloadManager::downloadError);
        SplashController::prefetchCatalog(thread.manager());
        if (when == "arrived")
            QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, kWait);
        if (when == "failed") {
            QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kWait);
            // The fault has done its work on the request ahead; the splash's own download has to
            // succeed.
            env.publisher().clearFaults();
        }
        // The window made ahead while the login is checked, for a catalogue
        // to be downloaded again: none once the one asked for has come.
        if (when != "fresh") {
            const auto splashWindows = [] {
                int found = 0;
                for (QWidget *w : QApplication::topLevelWidgets())
                    found += qobject_cast<SplashMainWidget *>(w) != nullptr;
                return found;
            };
            const int before = splashWindows();
            SplashController::prepareWindow();
            QCOMPARE(splashWindows() - before, window ? 1 : 0);
        }
        Run run(thread.manager());
        run.controller.start(false, false);
        QCOMPARE(run.widget()->isVisible(), window);
        QTRY_COMPARE_WITH_TIMEOUT(run.events, QStringList({"startDescriptorDownload", "complete"}), kWait);
        env.publisher().clearFaults();
        QCOMPARE(catalogRequests(), requests);
        const QByteArray installed = readAll(FileManager::getCatalogDbPath());
        if (when == "fresh") {
            QCOMPARE(installed, old);
        } else {
            QVERIFY(installed.startsWith("SQLite format 3"));
            QVERIFY(!installed.contains("OLD0001"));
        }
        QVERIFY(!QFile::exists(FileManager::getTempCatalogDbPath()));
        // Both are held by the class and not by the controller, so they would outlast this Run and
        // reach the next row.
        SplashController::releasePrefetch();
        SplashController::releasePreparedWindow();
    }

    // A wrong password makes the test catalogue's download fail. The setting may only change once
    // a download has succeeded, so it stays off, and the installed file stays as it was.
    void failedSwitchKeepsTheSetting()
    {
        ConfigFileManager *config = ConfigFileManager::getInstance();
        config->setTestWebserviceAppId(ContentRoutes::TEST_CATALOG_CODE);
        config->setTestWebservicePassword("wrong password");
        const QByteArray old = installOldCatalogue(10);
        DownloaderThread thread;
        Run run(thread.manager());
        run.controller.start(true, true);
        QTRY_VERIFY_WITH_TIMEOUT(run.failedWith("continue"), kWait);
        QVERIFY(run.widget()->messageLabel()->text().startsWith("Test catalog could not be downloaded."));
        run.widget()->retryButton()->click();
        // Both flags come back as 1, so a retry is still a switch and not a plain download.
        QCOMPARE(run.events, QStringList{"reDownloadCatalog(1,1)"});
        QVERIFY(!config->testCatalogIsEnabled());
        QCOMPARE(readAll(FileManager::getCatalogDbPath()), old);
    }
};

APP_TEST_CLASS(TestSplash)

#include "tst_splash.moc"
