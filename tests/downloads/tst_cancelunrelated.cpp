// Cancelling a code that is neither waiting nor under way changes nothing:
// the current issue completes and installs, no failure is announced for the
// unrelated code, and later downloads still run.
#include "downloadsfixture.h"

#include "content_routes.h"
#include "downloads/issuedownloadmanager.h"
#include "foundation/filemanager.h"
#include "samplebook/samplebook.h"

#include <QtTest>

namespace {
const int kWait = 30000;
}

class TestCancelUnrelated : public QObject
{
    Q_OBJECT

    DownloadsFixture &env = DownloadsFixture::shared();

private slots:
    void initTestCase() { QVERIFY(env.isValid()); }

    void init()
    {
        env.reset();
        env.serve(DownloadsFixture::smallBook("DURN0001", 2, 21));
        env.serve(DownloadsFixture::smallBook("DURN0002", 2, 22));
    }

    void cancellingAnUnrelatedCodeChangesNothing_data()
    {
        QTest::addColumn<QString>("other");
        QTest::newRow("unknown code") << QStringLiteral("DURN0009");
        QTest::newRow("empty code") << QString();
        QTest::newRow("served, not queued") << QStringLiteral("DURN0002");
    }

    void cancellingAnUnrelatedCodeChangesNothing()
    {
        QFETCH(QString, other);
        // The page package of the first issue answers late, so that it is
        // under way when the cancel comes.
        SamplePublisher::Fault late;
        late.delayMs = 1000;
        late.times = 1;
        const std::string pdfPath = DownloadsFixture::issuePath("DURN0001", "/pages/pdf");
        ContentRoutes::setDownloadFault(env.publisher(), pdfPath, late);
        IssueDownloaderThreads threads(20000);
        IssueDownloadManager *manager = threads.manager();
        SignalLog log;
        log.watchIssueManager(manager);
        threads.queue("DURN0001");
        QTRY_VERIFY_WITH_TIMEOUT(env.publisher().requestCount(pdfPath) >= 2, kWait); // HEAD, then the GET
        QVERIFY(manager->isDownloading("DURN0001"));

        manager->cancelDownload(other);
        QVERIFY(manager->isDownloading("DURN0001"));
        QVERIFY(manager->isBusy());

        QTRY_COMPARE_WITH_TIMEOUT(log.codes("downloadComplete"), QStringList{"DURN0001"}, kWait);
        QCOMPARE(log.count("downloadFailed"), 0);
        QVERIFY(manager->isDownloaded("DURN0001"));
        QVERIFY(QFile::exists(FileManager::getIssueDownloadFolder("DURN0001") + "issue.sqlite"));
        QVERIFY(!manager->isBusy());

        // The manager takes the next download as usual.
        threads.queue("DURN0002");
        QTRY_COMPARE_WITH_TIMEOUT(log.codes("downloadComplete"), QStringList({"DURN0001", "DURN0002"}), kWait);
        QCOMPARE(log.count("downloadFailed"), 0);
        QVERIFY(manager->isDownloaded("DURN0002"));
        QVERIFY(!manager->isBusy());
    }
};

APP_TEST_CLASS(TestCancelUnrelated)
#include "tst_cancelunrelated.moc"
