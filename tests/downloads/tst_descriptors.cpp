/*
 * Runs the descriptor downloader against the publisher and checks what it requests, what it leaves
 * in the user's folder and how it shares an issue's folder with the issue download. A test writes
 * a catalogue, lets updateIssueList() pick the issues that lack something, calls startDownloads()
 * and waits for the complete signal. IssueFolderLock is the state both downloaders share; some
 * tests claim a code by hand to play the other side.
 */
#include "downloadsfixture.h"

#include "content_routes.h"
#include "downloads/issuedescriptordownloadmanager.h"
#include "downloads/issuedownloadmanager.h"
#include "downloads/issuefolderlock.h"
#include "foundation/filemanager.h"
#include "samplebook/samplebook.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

const int kWait = 30000;

SampleBook::CatalogEntry entryFor(const QString &code, int id)
{
    SampleBook::CatalogEntry entry;
    entry.issueCode = code;
    entry.id = id;
    entry.label = code;
    entry.free = false;
    return entry;
}

// Writes a catalogue in which the codes get the ids 101, 102 and so on. It has to run after
// reset(), which deletes the catalogue database, and before updateIssueList().
bool installCatalogue(const QStringList &codes)
{
    QList<SampleBook::CatalogEntry> entries;
    int id = 100;
    for (const QString &code : codes)
        entries << entryFor(code, ++id);
    QDir().mkpath(FileManager::getCatalogFolder());
    return SampleBook::writeCatalog(entries, FileManager::getCatalogDbPath());
}

// The descriptor manager lives on the test's thread, while the downloader it is given works on
// another. Tests declare the Run after the DownloaderThread, so it is destroyed first and does not
// outlive its downloader.
struct Run {
    IssueDescriptorDownloadManager manager;
    int completes = 0;
    QStringList thumbs;
    explicit Run(DownloadManager *dm)
        : manager(dm)
    {
        // Counted rather than flagged, so that a run which announces its end twice is noticed.
        QObject::connect(&manager, &IssueDescriptorDownloadManager::complete, [this] { ++completes; });
        QObject::connect(&manager, &IssueDescriptorDownloadManager::issueThumbDownloadComplete,
                         [this](const QString &code) { thumbs << code; });
    }
};

} // namespace

class TestDescriptors : public QObject
{
    Q_OBJECT

    DownloadsFixture &env = DownloadsFixture::shared();

    // Lists the issue requests in order of arrival, without the common prefix, for example "GET
    // DURN0001/cover/75". Requests for other addresses are left out.
    QStringList issueRequests() const
    {
        QStringList out;
        const std::string prefix = std::string(ContentRoutes::BASE_PATH) + "issue/";
        for (const auto &r : env.publisher().requests()) {
            // Searching backwards from position 0 can match only at the start, so this is a plain
            // prefix test.
            if (r.path.rfind(prefix, 0) == 0)
                out << QString::fromStdString(r.method + " " + r.path.substr(prefix.size()));
        }
        return out;
    }

private slots:
    void initTestCase() { QVERIFY(env.isValid()); }

    void init()
    {
        env.reset();
        env.serve(DownloadsFixture::smallBook("DURN0001", 2, 31));
        env.serve(DownloadsFixture::smallBook("DURN0002", 2, 32));
    }

    void fetchesDescriptorCoverAndThumbnail()
    {
        QVERIFY(installCatalogue({"DURN0001", "DURN0002"}));
        DownloaderThread thread;
        Run run(thread.manager());
        run.manager.updateIssueList();
        QCOMPARE(run.manager.issueCodes(), QStringList({"DURN0001", "DURN0002"}));
        run.manager.startDownloads();
        // Two issues with a descriptor, a cover and a thumbnail each make 2 x 3 = 6 downloads.
        QCOMPARE(run.manager.pendingCount(), 6);
        QTRY_COMPARE_WITH_TIMEOUT(run.completes, 1, kWait);
        QCOMPARE(run.thumbs, QStringList({"DURN0001", "DURN0002"}));
        // The exact order matters: one issue is finished before the next begins.
        QCOMPARE(issueRequests(),
                 QStringList({"GET DURN0001", "GET DURN0001/cover/75", "GET DURN0001/cover/20", "GET DURN0002",
                              "GET DURN0002/cover/75", "GET DURN0002/cover/20"}));
        for (const QString &code : {QString("DURN0001"), QString("DURN0002")}) {
            const QString folder = FileManager::getIssueDataFolder(code);
            QVERIFY(QFile::exists(folder + "issue.sqlite"));
            QVERIFY(QFile::exists(folder + "index.json"));
            // The package is only a means of delivery and must be gone once it is unpacked.
            QVERIFY(!QFile::exists(folder + "issue.zip"));
            QVERIFY(QFile::exists(FileManager::getCatalogCoversFolder() + code + ".jpg"));
            QVERIFY(QFile::exists(FileManager::getCatalogThumbsFolder() + code + ".jpg"));
            // A descriptor alone must not make the issue count as installed.
            QVERIFY(!FileManager::isIssueInstalled(code));
        }
        QCOMPARE(QDir(IssueDescriptorDownloadManager::stagingFolder()).entryList(QDir::Files), QStringList());

        // Now nothing is missing: the next run has nothing to do.
        run.manager.updateIssueList();
        QCOMPARE(run.manager.issueCodes(), QStringList());
    }

    void everyFailureStillEndsTheRun()
    {
        QVERIFY(installCatalogue({"DURN0001", "DURN0002"}));
        SamplePublisher::Fault fault;
        fault.status = 500;
        // The pattern covers each issue address, so descriptors, covers and thumbnails all fail.
        env.publisher().setFault(std::string(ContentRoutes::BASE_PATH) + "issue/.*", fault);
        DownloaderThread thread;
        Run run(thread.manager());
        run.manager.updateIssueList();
        run.manager.startDownloads();
        QTRY_COMPARE_WITH_TIMEOUT(run.completes, 1, kWait);
        // Leaves time for a second complete signal, which would raise the count above 1.
        QTest::qWait(100);
        QCOMPARE(run.completes, 1);
        QCOMPARE(run.thumbs, QStringList());
        QVERIFY(!QFile::exists(FileManager::getIssueDataFolder("DURN0001") + "issue.sqlite"));
    }

    void catalogueCodeThatLeavesItsFolderIsSkipped()
    {
        QVERIFY(installCatalogue({"../../escape", "DURN0001"}));
        DownloaderThread thread;
        Run run(thread.manager());
        run.manager.updateIssueList();
        run.manager.startDownloads();
        // Only DURN0001 adds its three downloads; the other code adds none.
        QCOMPARE(run.manager.pendingCount(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(run.completes, 1, kWait);
        // A request that names another code would mean that the bad one had reached the publisher.
        for (const QString &r : issueRequests())
            QVERIFY2(r.contains("DURN0001"), qPrintable(r));
        QVERIFY(!QFile::exists(env.home() + "/DURONA/escape"));
        QVERIFY(!QFile::exists(env.home() + "/DURONA/files/escape"));
    }

    void issueBeingDownloadedIsLeftToTheIssueDownload()
    {
        QVERIFY(installCatalogue({"DURN0001"}));
        // The test holds the claim in the role of a running issue download.
        QVERIFY(IssueFolderLock::tryClaim("DURN0001"));
        DownloaderThread thread;
        Run run(thread.manager());
        run.manager.updateIssueList();
        run.manager.startDownloads();
        QTRY_COMPARE_WITH_TIMEOUT(run.completes, 1, kWait);
        // The claim is not bound to an object, so it has to be given back by hand, or the code
        // would stay claimed for later tests.
        IssueFolderLock::release("DURN0001");
        // The descriptor package was fetched but not unpacked into the folder
        // that the issue download holds.
        QCOMPARE(env.publisher().requestCount(DownloadsFixture::issuePath("DURN0001")), 1);
        QVERIFY(!QFile::exists(FileManager::getIssueDataFolder("DURN0001") + "issue.sqlite"));
        QCOMPARE(QDir(IssueDescriptorDownloadManager::stagingFolder()).entryList(QDir::Files), QStringList());
    }

    void issueDownloadWaitsForAnUnpackingDescriptor()
    {
        // While the descriptor run holds the folder, the issue download does
        // not start writing into it.
        QVERIFY(IssueFolderLock::tryClaim("DURN0002"));
        IssueDownloaderThreads threads;
        SignalLog log;
        log.watchIssueManager(threads.manager());
        threads.queue("DURN0002");
        // There is no signal for not starting, so the test waits a while and then checks that no
        // request was made and the code is still queued.
        QTest::qWait(400);
        QCOMPARE(env.publisher().requestCount(DownloadsFixture::issuePath("DURN0002")), 0);
        QVERIFY(threads.manager()->isInQueue("DURN0002"));
        IssueFolderLock::release("DURN0002");
        // Nothing is queued again: giving up the claim is enough for the waiting download to go
        // ahead.
        QTRY_COMPARE_WITH_TIMEOUT(log.codes("downloadComplete"), QStringList{"DURN0002"}, kWait);
        QVERIFY(!IssueFolderLock::isClaimed("DURN0002"));
    }

    void runBesideAnIssueDownload()
    {
        // Both start together on the same issue; the issue ends installed and
        // whole, and the descriptor run ends.
        env.serve(DownloadsFixture::smallBook("DURN0003", 12, 33));
        // The page count is larger here than in the other tests, and page 12 being present later
        // shows that the package was unpacked to its end.
        QVERIFY(installCatalogue({"DURN0003"}));
        IssueDownloaderThreads threads;
        SignalLog log;
        log.watchIssueManager(threads.manager());
        // A second downloader thread, so that the two runs do not take turns in one queue.
        DownloaderThread descriptors;
        Run run(descriptors.manager());
        // Collected before the issue is queued, while its files are still missing; otherwise the
        // code could drop out of the list.
        run.manager.updateIssueList();
        threads.queue("DURN0003");
        run.manager.startDownloads();
        // Either run may end first, so each end is awaited by itself.
        QTRY_COMPARE_WITH_TIMEOUT(log.count("downloadComplete"), 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(run.completes, 1, kWait);
        QVERIFY(threads.manager()->isDownloaded("DURN0003"));
        const QString folder = FileManager::getIssueDataFolder("DURN0003");
        QVERIFY(QFile::exists(folder + "issue.sqlite"));
        QVERIFY(QFile::exists(folder + "pdf/0012.pdf"));
        // Neither downloader may leave a package behind in the folder they share.
        QCOMPARE(QDir(folder).entryList({"*.zip"}, QDir::Files), QStringList());
        QVERIFY(!IssueFolderLock::isClaimed("DURN0003"));
    }
};

APP_TEST_CLASS(TestDescriptors)

#include "tst_descriptors.moc"
