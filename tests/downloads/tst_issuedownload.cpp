/*
 * Queues issues on an IssueDownloadManager that works in its own thread, with small books served
 * by a local publisher, and judges the result by the recorded signals, the files on disk and the
 * requests received. An issue goes through size requests, package downloads and unpacking into a
 * staging folder before its files are moved into the issue folder. The tests disturb one of these
 * steps with a fault, altered package bytes or a limit on disk room, and then check what is left
 * and that an issue still installs. Because the work is asynchronous, a test has to wait for a
 * signal or a file before it looks at the state.
 */
#include "downloadsfixture.h"

#include "content_routes.h"
#include "downloads/downloadmanager.h"
#include "downloads/issuedownloadmanager.h"
#include "foundation/filemanager.h"
#include "foundation/ziputils.h"
#include "samplebook/samplebook.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Upper bound, in milliseconds, for each wait. In the stall rows the first issue fails only when
// the manager gives up on the silent connection, and the second must still install, so both have
// to fit into this time.
const int kWait = 30000;

// The path ends in a slash: callers append file names to it directly, and
// unwritableFolderFailsTheIssue() cuts off that last character.
QString issueFolder(const QString &code) { return FileManager::getIssueDownloadFolder(code); }

// Gives an empty list for a missing folder too, so a test that expects no zips has to prove by
// other means that the issue got that far.
QStringList zipsIn(const QString &folder) { return QDir(folder).entryList({"*.zip"}, QDir::Files); }

// Builds a zip in memory from name and content pairs. Names are written as given, which lets a
// test store an entry such as "../../escaped.txt". On failure the result is empty.
QByteArray zipWith(const QList<QPair<QString, QByteArray>> &entries)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    for (const auto &entry : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)))
            return QByteArray();
        file.write(entry.second);
        file.close();
    }
    // Closing writes the zip's central directory, so the buffer holds a complete archive only
    // after this call.
    zip.close();
    return buffer.data();
}

// A file that cannot be read gives an empty array, which counts as 0 in the size sums.
QByteArray packageBytes(const QString &code, const QString &zipName)
{
    QFile file(ContentRoutes::packageFolder(DownloadsFixture::shared().publisher(), code) + "/" + zipName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The package as served, its last file stored with a checksum that does not
// match its data: its directory reads well, its extraction fails.
QByteArray withBrokenEntry(const QByteArray &package)
{
    QBuffer source;
    source.setData(package);
    QuaZip in(&source);
    if (!in.open(QuaZip::mdUnzip))
        return QByteArray();
    QList<QPair<QString, QByteArray>> entries;
    for (bool more = in.goToFirstFile(); more; more = in.goToNextFile()) {
        QuaZipFile file(&in);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        entries.append({in.getCurrentFileName(), file.readAll()});
        file.close();
    }
    // Picks the last entry that has data, which passes over folder entries, as these read as
    // empty. With entries of 10, 0 and 5 bytes the index is 2; with no data at all it stays -1 and
    // the function returns an empty array.
    int broken = -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (!entries.at(i).second.isEmpty())
            broken = i;
    }
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QuaZip zip(&buffer);
    if (broken < 0 || !zip.open(QuaZip::mdCreate))
        return QByteArray();
    for (int i = 0; i < entries.size(); ++i) {
        QuaZipFile file(&zip);
        QuaZipNewInfo info(entries.at(i).first);
        bool opened;
        if (i == broken) {
            // In raw mode QuaZip takes the size and the checksum from the caller instead of
            // computing them from the data written. The size therefore has to be set here, and
            // method 0 stores the bytes uncompressed, so that only the checksum is wrong.
            info.uncompressedSize = quint64(entries.at(i).second.size());
            opened = file.open(QIODevice::WriteOnly, info, nullptr, 0xDEADBEEF, 0, 0, true);
        } else {
            opened = file.open(QIODevice::WriteOnly, info);
        }
        if (!opened)
            return QByteArray();
        file.write(entries.at(i).second);
        file.close();
    }
    zip.close();
    return buffer.data();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every path below `root`, hidden ones included, relative to it.
QStringList everythingIn(const QString &root)
{
    // Entries in subfolders come out as "pdf/0001.pdf", so a slash in a result means that
    // something lies below the top level; expectUntouched() relies on this. The list is sorted
    // because QDirIterator promises no order.
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found;
}

using TestSupport::modeOf;

// Every path below root (root included) that group or others may use.
QStringList openToOthers(const QString &root)
{
    QStringList found;
    // The iterator below yields only what lies under root, so root is tested on its own. The mask
    // keeps the group and other bits: 0600 & 077 is 0 and passes, 0640 & 077 is 040 and is listed.
    if (modeOf(root) & 077)
        found << root;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (modeOf(path) & 077)
            found << path;
    }
    return found;
}

} // namespace

class TestIssueDownload : public QObject
{
    Q_OBJECT

    DownloadsFixture &env = DownloadsFixture::shared();

    // Queues `failing` then `good`; the first must fail, the second install.
    void expectFailureThenInstall(const QString &failing, const QString &good)
    {
        IssueDownloaderThreads threads;
        IssueDownloadManager *manager = threads.manager();
        SignalLog log;
        log.watchIssueManager(manager);
        threads.queue(failing);
        threads.queue(good);
        // Issues are handled one at a time in queue order, so once `good` has completed, `failing`
        // has ended too and its folder can be examined without another wait.
        QTRY_COMPARE_WITH_TIMEOUT(log.count("downloadComplete"), 1, kWait);
        // Comparing whole lists also rules out a second failure signal for the same issue and a
        // failure of `good`.
        QCOMPARE(log.codes("downloadFailed"), QStringList{failing});
        QCOMPARE(log.codes("downloadComplete"), QStringList{good});
        QVERIFY(!manager->isDownloaded(failing));
        QVERIFY(!manager->isBusy());
        QVERIFY(manager->isDownloaded(good));
        // Nothing of the failed attempt stays: not the packages received,
        // nor one that a download still running at the failure brought.
        QCOMPARE(QDir(issueFolder(failing)).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(!QFile::exists(issueFolder(failing) + "issue.sqlite"));
    }

    // Installs the issue and puts marks into files that its packages bring,
    // so that a later attempt that touches them shows.
    void installAndMark(const QString &code)
    {
        // This manager is gone when the function returns, so a caller that creates its own
        // afterwards sees the installed state through a manager that did not do the installing.
        IssueDownloaderThreads threads;
        SignalLog log;
        log.watchIssueManager(threads.manager());
        threads.queue(code);
        QTRY_COMPARE_WITH_TIMEOUT(log.count("downloadComplete"), 1, kWait);
        // Opening with WriteOnly truncates, so the mark becomes the whole content of each file.
        // expectUntouched() compares for equality with the same text; change both together.
        for (const QString &path : {FileManager::getIssueIndexJsonPath(code), issueFolder(code) + "pdf/0001.pdf"}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("installed before");
        }
    }

    // After an attempt that ended before its book was moved into place: an
    // issue installed before is as it was and stays installed; otherwise the
    // folder holds nothing of the book but packages received whole. The
    // unpacked files go too, once the unzips still running have ended.
    void expectUntouched(IssueDownloadManager *manager, const QString &code, bool installedBefore)
    {
        // The failure is announced while unzips may still be running, and these write to the
        // staging folder. Its disappearance is the sign that they have ended, so this wait has to
        // come before the folder is read.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(IssueDownloadManager::stagingFolder(code)), kWait);
        if (installedBefore) {
            QVERIFY(manager->isDownloaded(code));
            QCOMPARE(readFile(FileManager::getIssueIndexJsonPath(code)), QByteArray("installed before"));
            QCOMPARE(readFile(issueFolder(code) + "pdf/0001.pdf"), QByteArray("installed before"));
            QVERIFY(QFile::exists(issueFolder(code) + "issue.sqlite"));
        } else {
            QVERIFY(!manager->isDownloaded(code));
            // "articles.zip" at the top level is allowed, "pdf/0001.pdf" or "index.json" is not.
            // The byte comparison with the served package then rules out a zip that was received
            // only in part.
            for (const QString &path : everythingIn(issueFolder(code))) {
                QVERIFY2(path.endsWith(".zip") && !path.contains('/'), qPrintable(path));
                QCOMPARE(readFile(issueFolder(code) + path), packageBytes(code, path));
            }
        }
    }

private slots:
    void initTestCase() { QVERIFY(env.isValid()); }

    void init()
    {
        // The reset comes first, so that each row starts with these three books and without the
        // issues or requests of the row before.
        env.reset();
        env.serve(DownloadsFixture::smallBook("DURN0001", 3, 11));
        env.serve(DownloadsFixture::smallBook("DURN0002", 2, 12));
        env.serve(DownloadsFixture::smallBook("DURN0003", 2, 13));
    }

    void installsQueuedIssuesOneAfterTheOther()
    {
        IssueDownloaderThreads threads;
        IssueDownloadManager *manager = threads.manager();
        QCOMPARE(manager->getTotalSize(), 0);
        QCOMPARE(manager->getPartialSize(), 0);
        SignalLog log;
        log.watchIssueManager(manager);
        threads.queue("DURN0001");
        threads.queue("DURN0002");
        // The queue calls reach the manager asynchronously. On a fast run the first issue may be
        // complete before the second is ever seen waiting, hence the alternative.
        QTRY_VERIFY_WITH_TIMEOUT(manager->isInQueue("DURN0002") || log.count("downloadComplete") > 0, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(log.count("downloadComplete"), 2, kWait);
        QCOMPARE(log.codes("downloadComplete"), QStringList({"DURN0001", "DURN0002"}));
        QCOMPARE(log.count("downloadFailed"), 0);

        // Progress of the first issue: its own code, growing, ending at the
        // sum of the package sizes.
        qlonglong expectedTotal = 0;
        for (const char *zip : {"issue.zip", "articles.zip", "extras.zip", "pdf.zip", "thumbs.zip", "searchdata.zip"})
            expectedTotal += packageBytes("DURN0001", zip).size();
        // Starting at -1 lets a first report of 0 bytes pass the comparison. If no progress is
        // reported for the first issue, the value stays -1 and the check against the expected
        // total fails.
        qlonglong last = -1;
        qlonglong total = 0;
        for (const SignalLog::Entry &e : log.entries()) {
            // The arguments of a progress signal are the code, the bytes received so far and the
            // total. Reports for the second issue are left out, as its count starts again from the
            // beginning.
            if (e.name != "downloadProgress" || e.args.at(0).toString() != "DURN0001")
                continue;
            QVERIFY(e.args.at(1).toLongLong() >= last);
            last = e.args.at(1).toLongLong();
            total = e.args.at(2).toLongLong();
        }
        QCOMPARE(total, expectedTotal);
        QCOMPARE(last, expectedTotal);

        // Order of the announcements.
        const QStringList names = log.names();
        // indexOf() finds the first occurrence, so these lines compare the announcements of the
        // first issue.
        QVERIFY(names.indexOf("downloadStarted") < names.indexOf("unzipping"));
        QVERIFY(names.indexOf("unzipping") < names.indexOf("downloadComplete"));

        // Installed state and files.
        for (const QString &code : {QString("DURN0001"), QString("DURN0002")}) {
            QVERIFY(manager->isDownloaded(code));
            QVERIFY(!manager->isDownloading(code));
            QVERIFY(!manager->isUnzipping(code));
            QVERIFY(!manager->isInQueue(code));
            const QString folder = issueFolder(code);
            QVERIFY(QFile::exists(folder + "issue.sqlite"));
            QVERIFY(QFile::exists(folder + "terms.sqlite"));
            QVERIFY(QFile::exists(folder + "index.json"));
            QVERIFY(QFile::exists(folder + "pdf/0001.pdf"));
            QVERIFY(QFile::exists(FileManager::getIssueThumbsFolder(code) + "0001.jpg"));
            QVERIFY(QFile::exists(folder + "extras.sqlite"));
            QVERIFY(QDir(folder + "searchdata").exists());
            // Packages are removed once unpacked, so an installed issue keeps no zip in its
            // folder.
            QCOMPARE(zipsIn(folder), QStringList());
            QVERIFY(QFile::exists(FileManager::getIssueInstalledMarkerPath(code)));
        }
        QVERIFY(!manager->isBusy());

        // Requests: six HEADs, then the GETs in package order.
        QStringList gets;
        for (const auto &r : env.publisher().requests()) {
            if (r.method == "GET" && r.path.find("DURN0001") != std::string::npos)
                gets << QString::fromStdString(r.path);
        }
        const QString base = QString::fromLatin1(ContentRoutes::BASE_PATH) + "issue/DURN0001";
        // An exact list: one GET for each package, the descriptor first, with no repeated request.
        // The HEADs are counted separately below because their order is not part of the check.
        QCOMPARE(gets,
                 QStringList({base, base + "/articles", base + "/extras", base + "/pages/pdf", base + "/raster/20",
                              base + "/searchdata"}));
        int heads = 0;
        for (const auto &r : env.publisher().requests())
            heads += r.method == "HEAD" && r.path.find("DURN0001") != std::string::npos;
        QCOMPARE(heads, 6);
    }

    void emptyCodeQueriesAreFalse()
    {
        IssueDownloaderThreads threads;
        IssueDownloadManager *manager = threads.manager();
        // No issue is queued or running here, so an empty code must not be taken for a current
        // issue.
        QVERIFY(!manager->isDownloaded(QString()));
        QVERIFY(!manager->isDownloading(QString()));
        QVERIFY(!manager->isInQueue(QString()));
        QVERIFY(!manager->isUnzipping(QString()));
        QVERIFY(!manager->isBusy());
    }

    void absentOptionalPackageIsSkipped()
    {
        // Empty bytes stand for a package that the publisher does not have.
        ContentRoutes::setPackageBytes(env.publisher(), "DURN0001", "articles.zip", QByteArray());
        IssueDownloaderThreads threads;
        SignalLog log;
        log.watchIssueManager(threads.manager());
        threads.queue("DURN0001");
        QTRY_COMPARE_WITH_TIMEOUT(log.count("downloadComplete"), 1, kWait);
        QVERIFY(threads.manager()->isDownloaded("DURN0001"));
        qlonglong expected = 0;
        for (const char *zip : {"issue.zip", "extras.zip", "pdf.zip", "thumbs.zip", "searchdata.zip"})
            expected += packageBytes("DURN0001", zip).size();
        // The second argument of downloadStarted is the total size. It already leaves out the
        // absent package, so the sizes are settled before the first download begins.
        QCOMPARE(log.entries().at(log.names().indexOf("downloadStarted")).args.at(1).toLongLong(), expected);
        QCOMPARE(env.publisher().requestCount(DownloadsFixture::issuePath("DURN0001", "/articles")),
                 1); // the HEAD only
    }

    void cancelWaitingAndCurrentIssue()
    {
        // The page package of the first issue hangs, so that it stays current.
        SamplePublisher::Fault stall;
        stall.stall = true;
        ContentRoutes::setDownloadFault(env.publisher(), DownloadsFixture::issuePath("DURN0001", "/pages/pdf"), stall);
        // The time allowed for a stalled connection has to outlast the steps up to the cancel.
        // Otherwise the first issue would fail by itself and the lists of failed codes below would
        // no longer match.
        IssueDownloaderThreads threads(20000);
        IssueDownloadManager *manager = threads.manager();
        SignalLog log;
        log.watchIssueManager(manager);
        threads.queue("DURN0001");
        threads.queue("DURN0002");
        threads.queue("DURN0003");
        // Codes are queued in order, so when the third is seen waiting, the second has arrived as
        // well and can be cancelled from the queue.
        QTRY_VERIFY_WITH_TIMEOUT(manager->isDownloading("DURN0001") && manager->isInQueue("DURN0003"), kWait);

        manager->cancelDownload("DURN0002");
        // Compared without waiting: the failure has to be recorded by the time cancelDownload()
        // returns. The same holds for the cancel of the current issue below.
        QCOMPARE(log.codes("downloadFailed"), QStringList{"DURN0002"});
        QVERIFY(!manager->isInQueue("DURN0002"));
        QVERIFY(manager->isDownloading("DURN0001")); // the current issue goes on

        const std::string pdfPath = DownloadsFixture::issuePath("DURN0001", "/pages/pdf");
        // The fault leaves the HEAD alone and holds the GET. Once the second request is in, the
        // packages ahead of the pages have been received, which gives the check for an empty
        // folder at the end something to prove.
        QTRY_VERIFY_WITH_TIMEOUT(env.publisher().requestCount(pdfPath) >= 2, kWait); // HEAD, then the GET
        manager->cancelDownload("DURN0001");
        QCOMPARE(log.codes("downloadFailed"), QStringList({"DURN0002", "DURN0001"}));
        QVERIFY(!manager->isDownloading("DURN0001"));
        QVERIFY(!manager->isDownloaded("DURN0001"));

        // The next waiting issue starts by itself and installs.
        QTRY_COMPARE_WITH_TIMEOUT(log.codes("downloadComplete"), QStringList{"DURN0003"}, kWait);
        QVERIFY(manager->isDownloaded("DURN0003"));
        QVERIFY(!manager->isDownloaded("DURN0002"));
        QVERIFY(!manager->isBusy());
        // An issue cancelled while waiting must not cost a single request, not even the one for
        // its size.
        QCOMPARE(env.publisher().requestCount(DownloadsFixture::issuePath("DURN0002")), 0);
        // Nothing of the cancelled issue stays: the packages received
        // before the cancel go with it.
        QCOMPARE(QDir(issueFolder("DURN0001")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void faultOnAPackageFailsTheIssue_data()
    {
        QTest::addColumn<QString>("path");
        // With true the fault hits only the GET, so the size requests succeed and the download
        // itself fails. With false it also applies to the HEAD, so most of these rows end before
        // any package is fetched.
        QTest::addColumn<bool>("getOnly");
        QTest::addColumn<QString>("kind");
        // An empty path means the descriptor, which is requested at the issue's own address.
        QTest::newRow("descriptor 404") << "" << true << "404";
        QTest::newRow("articles 500") << "/articles" << true << "500";
        QTest::newRow("pages stall") << "/pages/pdf" << true << "stall";
        QTest::newRow("pages truncated") << "/pages/pdf" << true << "truncate";
        QTest::newRow("thumbs dropped") << "/raster/20" << true << "drop";
        QTest::newRow("extras redirect") << "/extras" << true << "302";
        QTest::newRow("search data html") << "/searchdata" << true << "html";
        QTest::newRow("size of search data 500") << "/searchdata" << false << "500";
        QTest::newRow("size of pages 404") << "/pages/pdf" << false << "404";
        QTest::newRow("size of extras stall") << "/extras" << false << "stall";
        QTest::newRow("size of thumbs dropped") << "/raster/20" << false << "drop";
        QTest::newRow("size of articles redirect") << "/articles" << false << "302";
        QTest::newRow("size of descriptor html") << "" << false << "html";
        QTest::newRow("truncated articles") << "/articles" << false << "truncate";
    }

    void faultOnAPackageFailsTheIssue()
    {
        QFETCH(QString, path);
        QFETCH(bool, getOnly);
        QFETCH(QString, kind);
        SamplePublisher::Fault fault;
        // The kinds "404", "500" and "302" reach the last branch, where the text is turned into
        // the status; a redirect is thus sent without a target.
        if (kind == "stall")
            fault.stall = true;
        else if (kind == "truncate")
            fault.truncateBody = true;
        else if (kind == "drop")
            fault.dropConnection = true;
        else if (kind == "html") {
            // The status says success, so the answer can be refused only for its content type or
            // its body.
            fault.status = 200;
            fault.body = "<html><body>Service unavailable</body></html>";
            fault.contentType = "text/html";
        } else
            fault.status = kind.toInt();
        const std::string pattern = DownloadsFixture::issuePath("DURN0001", path.toStdString());
        if (getOnly)
            ContentRoutes::setDownloadFault(env.publisher(), pattern, fault);
        else
            env.publisher().setFault(pattern, fault);
        expectFailureThenInstall("DURN0001", "DURN0002");
    }

    void badAnswersAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("size answer too large") << "headTooLarge";
        QTest::newRow("size answer without length") << "headChunked";
        QTest::newRow("zip entry leaving the folder") << "escapingEntry";
        QTest::newRow("zip cut short with matching size") << "truncatedZip";
        QTest::newRow("not a zip") << "notZip";
    }

    void badAnswersAreRefused()
    {
        QFETCH(QString, kind);
        SamplePublisher &pub = env.publisher();
        const std::string pdfPath = DownloadsFixture::issuePath("DURN0001", "/pages/pdf");
        if (kind == "headTooLarge") {
            // The HEAD promises 100 bytes more than the GET delivers. A HEAD answer has no body,
            // so the provider is there only to set the length and has nothing to supply.
            const size_t real = size_t(packageBytes("DURN0001", "pdf.zip").size());
            pub.handle(SamplePublisher::Server::Both, SamplePublisher::Method::Head, pdfPath,
                       [real](const SamplePublisher::Request &, SamplePublisher::Response &res) {
                           res.set_content_provider(real + 100, "application/zip",
                                                    [](size_t, size_t, httplib::DataSink &) { return false; });
                       });
        } else if (kind == "headChunked") {
            // A chunked answer carries no Content-Length, which leaves the manager without a size
            // for this package.
            pub.handle(SamplePublisher::Server::Both, SamplePublisher::Method::Head, pdfPath,
                       [](const SamplePublisher::Request &, SamplePublisher::Response &res) {
                           res.set_chunked_content_provider("application/zip", [](size_t, httplib::DataSink &sink) {
                               sink.done();
                               return true;
                           });
                       });
        } else if (kind == "escapingEntry") {
            // The first entry is harmless and the second climbs two levels, so the refusal must
            // come from looking at each entry's name and not just at the first.
            ContentRoutes::setPackageBytes(pub, "DURN0001", "extras.zip",
                                           zipWith({{"extras.sqlite", "x"}, {"../../escaped.txt", "gotcha"}}));
        } else if (kind == "truncatedZip") {
            // A zip keeps its directory at the end, so the first half has none. The size announced
            // matches the bytes sent, which leaves it to the unpacking to notice.
            const QByteArray whole = packageBytes("DURN0001", "pdf.zip");
            ContentRoutes::setPackageBytes(pub, "DURN0001", "pdf.zip", whole.left(whole.size() / 2));
        } else if (kind == "notZip") {
            ContentRoutes::setPackageBytes(pub, "DURN0001", "thumbs.zip", QByteArray(4000, 'x'));
        }
        expectFailureThenInstall("DURN0001", "DURN0002");
        // Where the climbing entry would land depends on the folder in which extraction starts, so
        // both likely places are checked.
        QVERIFY(!QFile::exists(FileManager::getIssuesFolder() + "escaped.txt"));
        QVERIFY(!QFile::exists(FileManager::getUserFolder() + "escaped.txt"));
        // Routes outlive the reset in init(), so a HEAD route left here would go on answering for
        // this issue in later tests. The call runs for each row, including those that added no
        // such route.
        pub.removeRoute(SamplePublisher::Server::Both, SamplePublisher::Method::Head, pdfPath);
    }

    void codeThatLeavesItsFolderIsRefused()
    {
        IssueDownloaderThreads threads;
        SignalLog log;
        log.watchIssueManager(threads.manager());
        // The code becomes part of both a folder and a request path. It has to be refused before
        // either is used: the request count below must be 0, and the next issue must still
        // install.
        threads.queue("../DURN0001");
        threads.queue("DURN0002");
        QTRY_COMPARE_WITH_TIMEOUT(log.count("downloadComplete"), 1, kWait);
        QCOMPARE(log.codes("downloadFailed"), QStringList{"../DURN0001"});
        QCOMPARE(env.publisher().requestCount(DownloadsFixture::issuePath("../DURN0001")), 0);
    }

    void unwritableFolderFailsTheIssue()
    {
        // A file where the issue folder should be: nothing can be written.
        const QString folder = issueFolder("DURN0001");
        // Opening a file does not create its parent folders, so the issues folder has to exist
        // before the blocker can be placed in it. The blocker's name is the issue folder's path
        // without the trailing slash.
        QDir().mkpath(FileManager::getIssuesFolder());
        QFile blocker(folder.left(folder.size() - 1));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        IssueDownloaderThreads threads;
        SignalLog log;
        log.watchIssueManager(threads.manager());
        threads.queue("DURN0001");
        threads.queue("DURN0002");
        QTRY_COMPARE_WITH_TIMEOUT(log.count("downloadComplete"), 1, kWait);
        QCOMPARE(log.codes("downloadFailed"), QStringList{"DURN0001"});
        QVERIFY(!threads.manager()->isDownloaded("DURN0001"));
        QVERIFY(threads.manager()->isDownloaded("DURN0002"));
    }

    // A disk that fills up while the packages are extracted: the issue
    // fails, says so, and is not marked installed (so it is fetched again);
    // with room again it installs. An installed issue is the user's alone:
    // its folders 0700 and its files 0600, whatever the process umask.
    void fullDiskFailsTheIssue()
    {
        IssueDownloaderThreads threads;
        IssueDownloadManager *manager = threads.manager();
        SignalLog log;
        log.watchIssueManager(manager);
        // Room for all the book but half of its largest file: the other
        // files are written, one is not.
        qint64 total = 0;
        qint64 largest = 0;
        const QString served = ContentRoutes::packageFolder(env.publisher(), "DURN0001");
        for (const QString &zipName : QDir(served).entryList({"*.zip"}, QDir::Files)) {
            QuaZip zip(served + "/" + zipName);
            QVERIFY(zip.open(QuaZip::mdUnzip));
            // The sizes come from each zip's directory, so nothing has to be unpacked to learn how
            // much room the book needs.
            for (const QuaZipFileInfo64 &info : zip.getFileInfoList64()) {
                total += qint64(info.uncompressedSize);
                largest = qMax(largest, qint64(info.uncompressedSize));
            }
        }
        QVERIFY(largest > 0);
        // With 100 bytes in all and a largest file of 40, the room is 80. The other files need 60
        // and leave 20, too little for the largest; in any other order something is still left
        // out, as 80 is less than 100.
        AppZip::JlCompress::setDiskRoomForTests(total - largest / 2);
        threads.queue("DURN0001");
        QTRY_COMPARE_WITH_TIMEOUT(log.count("downloadFailed"), 1, kWait);
        // The limit is static and holds for the whole process, so it has to be lifted before the
        // second attempt; -1 means no limit.
        AppZip::JlCompress::setDiskRoomForTests(-1);
        QCOMPARE(log.count("downloadComplete"), 0);
        QVERIFY(!manager->isDownloaded("DURN0001"));
        QVERIFY(!QFile::exists(FileManager::getIssueInstalledMarkerPath("DURN0001")));

        // With this umask, files and folders created with default modes would end up as 0644 and
        // 0755, and openToOthers() would list them. The umask belongs to the process, so it also
        // applies to the manager's thread.
        const mode_t old = ::umask(022);
        threads.queue("DURN0001");
        QTRY_COMPARE_WITH_TIMEOUT(log.count("downloadComplete"), 1, kWait);
        ::umask(old);
        QVERIFY(manager->isDownloaded("DURN0001"));
        QVERIFY(QFile::exists(issueFolder("DURN0001") + "pdf/0001.pdf"));
        const QStringList open = openToOthers(QDir::cleanPath(issueFolder("DURN0001")));
        QVERIFY2(open.isEmpty(), qPrintable(open.join(", ")));
    }

    // A package whose unpacking fails while the next ones are still coming
    // (the thumbnails never finish arriving): the issue fails at once and
    // says so, the downloads still waiting are dropped, and nothing of the
    // attempt is left; the same issue then installs whole.
    void unpackFailureWhileTheNextPackageDownloads_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("installedBefore");
        QTest::newRow("broken articles") << "broken" << false;
        QTest::newRow("broken articles, installed before") << "broken" << true;
        QTest::newRow("full disk") << "full" << false;
        QTest::newRow("full disk, installed before") << "full" << true;
    }

    void unpackFailureWhileTheNextPackageDownloads()
    {
        QFETCH(QString, fault);
        QFETCH(bool, installedBefore);
        const QString code = "DURN0001";
        if (installedBefore)
            installAndMark(code);
        // A failed check inside a helper returns only from the helper, so the test has to ask
        // whether it should go on.
        if (QTest::currentTestFailed())
            return;

        SamplePublisher::Fault stall;
        stall.stall = true;
        const std::string thumbs = DownloadsFixture::issuePath(code, "/raster/20");
        // The thumbnails come after the articles in package order and only their GET is held. The
        // articles are thus received and unpacked while a download is still open.
        ContentRoutes::setDownloadFault(env.publisher(), thumbs, stall);
        if (fault == "broken") {
            const QByteArray broken = withBrokenEntry(packageBytes(code, "articles.zip"));
            QVERIFY(!broken.isEmpty());
            ContentRoutes::setPackageBytes(env.publisher(), code, "articles.zip", broken);
        } else {
            // No room at all: the first file with content that is unpacked fails.
            AppZip::JlCompress::setDiskRoomForTests(0);
        }
        {
            // With so long a limit, a failure that arrives within kWait can come only from the
            // unpacking. The block ends this manager before the second attempt creates its own.
            IssueDownloaderThreads threads(3600000); // a stall never ends the attempt
            IssueDownloadManager *manager = threads.manager();
            SignalLog log;
            log.watchIssueManager(manager);
            threads.queue(code);
            QTRY_COMPARE_WITH_TIMEOUT(log.count("downloadFailed"), 1, kWait);
            AppZip::JlCompress::setDiskRoomForTests(-1);
            QCOMPARE(log.codes("downloadFailed"), QStringList{code});
            // Unpacking had begun, yet the signal was not sent: it is announced only when the last
            // package has been received, which never happens here.
            QCOMPARE(log.count("unzipping"), 0);
            QCOMPARE(log.count("downloadComplete"), 0);
            QVERIFY(!manager->isBusy());
            expectUntouched(manager, code, installedBefore);
        }
        if (QTest::currentTestFailed())
            return;

        // Both the held download and the altered package have to go, or the second attempt would
        // meet the same failure.
        ContentRoutes::clearDownloadFaults(env.publisher());
        ContentRoutes::clearPackageOverrides(env.publisher());
        IssueDownloaderThreads threads;
        SignalLog log;
        log.watchIssueManager(threads.manager());
        threads.queue(code);
        QTRY_COMPARE_WITH_TIMEOUT(log.count("downloadComplete"), 1, kWait);
        QVERIFY(threads.manager()->isDownloaded(code));
        QVERIFY(QFile::exists(FileManager::getIssueThumbsFolder(code) + "0001.jpg"));
        // A real page starts with "%PDF", so this also shows that the text left by
        // installAndMark() was replaced.
        QVERIFY(readFile(issueFolder(code) + "pdf/0001.pdf").startsWith("%PDF"));
        QVERIFY(!QFileInfo::exists(IssueDownloadManager::stagingFolder(code)));
    }

    // A cancel while the first packages are being unpacked and the next one
    // downloads: nothing of the attempt reaches the issue's files nor stays
    // beside them, and the issue installs when asked again.
    void cancelWhileUnpackingAndDownloading_data()
    {
        QTest::addColumn<bool>("installedBefore");
        QTest::newRow("new issue") << false;
        QTest::newRow("installed before") << true;
    }

    void cancelWhileUnpackingAndDownloading()
    {
        QFETCH(bool, installedBefore);
        const QString code = "DURN0001";
        if (installedBefore)
            installAndMark(code);
        if (QTest::currentTestFailed())
            return;

        SamplePublisher::Fault stall;
        stall.stall = true;
        ContentRoutes::setDownloadFault(env.publisher(), DownloadsFixture::issuePath(code, "/raster/20"), stall);
        IssueDownloaderThreads threads(3600000);
        IssueDownloadManager *manager = threads.manager();
        SignalLog log;
        log.watchIssueManager(manager);
        threads.queue(code);
        // The pages are unpacked while the thumbnails are on their way.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(IssueDownloadManager::stagingFolder(code) + "pdf/0001.pdf"), kWait);
        QVERIFY(manager->isDownloading(code));
        manager->cancelDownload(code);
        QCOMPARE(log.codes("downloadFailed"), QStringList{code});
        QVERIFY(!manager->isBusy());
        expectUntouched(manager, code, installedBefore);
        // Stricter than expectUntouched(), which accepts packages received whole: a cancel removes
        // these as well.
        QCOMPARE(zipsIn(issueFolder(code)), QStringList());
        QCOMPARE(log.count("downloadComplete"), 0);

        ContentRoutes::clearDownloadFaults(env.publisher());
        // The same manager is used again, so the cancel must not leave it in a state that blocks
        // the next attempt.
        threads.queue(code);
        QTRY_COMPARE_WITH_TIMEOUT(log.count("downloadComplete"), 1, kWait);
        QVERIFY(manager->isDownloaded(code));
        // Matters for the row with an earlier install, where the mark must have given way to the
        // new index; for a new issue it holds anyway.
        QVERIFY(readFile(FileManager::getIssueIndexJsonPath(code)) != "installed before");
        QCOMPARE(zipsIn(issueFolder(code)), QStringList());
    }

    void failedReinstallKeepsTheInstalledIssue()
    {
        IssueDownloaderThreads threads;
        IssueDownloadManager *manager = threads.manager();
        SignalLog log;
        log.watchIssueManager(manager);
        threads.queue("DURN0001");
        QTRY_COMPARE_WITH_TIMEOUT(log.count("downloadComplete"), 1, kWait);
        QVERIFY(manager->isDownloaded("DURN0001"));

        SamplePublisher::Fault notFound;
        notFound.status = 404;
        // The search data is the last package, so the second attempt fails only after the others
        // have been received, the latest point at which a download can still fail.
        ContentRoutes::setDownloadFault(env.publisher(), DownloadsFixture::issuePath("DURN0001", "/searchdata"),
                                        notFound);
        // An installed issue that is queued again is fetched again, not skipped; without that
        // there would be no failure to wait for.
        threads.queue("DURN0001");
        QTRY_COMPARE_WITH_TIMEOUT(log.count("downloadFailed"), 1, kWait);
        QVERIFY(manager->isDownloaded("DURN0001"));
        QVERIFY(QFile::exists(issueFolder("DURN0001") + "issue.sqlite"));
        QVERIFY(QFile::exists(issueFolder("DURN0001") + "pdf/0001.pdf"));
        QVERIFY(!manager->isBusy());
    }

    void sameIssueQueuedTwiceIsProcessedTwice()
    {
        IssueDownloaderThreads threads;
        SignalLog log;
        log.watchIssueManager(threads.manager());
        threads.queue("DURN0002");
        // The second entry is neither merged with the first nor dropped once the issue is
        // installed, so completion is signalled twice.
        threads.queue("DURN0002");
        QTRY_COMPARE_WITH_TIMEOUT(log.count("downloadComplete"), 2, kWait);
        QCOMPARE(env.publisher().requestCount(DownloadsFixture::issuePath("DURN0002")), 4); // HEAD and GET, twice
        QVERIFY(threads.manager()->isDownloaded("DURN0002"));
    }

    void destroyingDuringUnpackingWaitsForTheUnzips()
    {
        // Twenty pages instead of two or three give the unpacking more to do when the manager is
        // destroyed.
        env.serve(DownloadsFixture::smallBook("DURN0004", 20, 14));
        // Held by pointer so that the test chooses the moment of destruction, with the log still
        // alive to receive signals.
        auto threads = std::make_unique<IssueDownloaderThreads>();
        SignalLog log;
        log.watchIssueManager(threads->manager());
        threads->queue("DURN0004");
        QTRY_COMPARE_WITH_TIMEOUT(log.count("unzipping"), 1, kWait);
        threads.reset(); // the manager goes with its thread
        // Every unzip had ended: each removes its zip once it is through.
        QCOMPARE(zipsIn(issueFolder("DURN0004")), QStringList());
        // The last page lies in the issue folder and not in the staging folder, so the destructor
        // also let the move into place finish.
        QVERIFY(QFile::exists(issueFolder("DURN0004") + "pdf/0020.pdf"));
    }

    void stateQueriesAreSafeFromTheGuiThread()
    {
        IssueDownloaderThreads threads;
        IssueDownloadManager *manager = threads.manager();
        SignalLog log;
        log.watchIssueManager(manager);
        const QStringList codes = {"DURN0001", "DURN0002", "DURN0003"};
        for (const QString &code : codes)
            threads.queue(code);
        QElapsedTimer timer;
        timer.start();
        int sawBusy = 0;
        // The elapsed time bounds the loop, since it does not use a QTRY macro. If time runs out,
        // the count of completed issues after the loop fails the test.
        while (log.count("downloadComplete") < 3 && timer.elapsed() < kWait) {
            for (const QString &code : codes) {
                // The answers change while the manager works, so they are not compared. What
                // counts is that the calls return while the other thread changes the same state.
                const bool unzipping = manager->isUnzipping(code);
                const bool downloaded = manager->isDownloaded(code);
                manager->isDownloading(code);
                manager->isInQueue(code);
                Q_UNUSED(unzipping)
                Q_UNUSED(downloaded)
            }
            sawBusy += manager->isBusy();
            manager->getTotalSize();
            // Without a QTRY macro nothing else here runs this thread's event loop.
            QCoreApplication::processEvents();
        }
        QCOMPARE(log.count("downloadComplete"), 3);
        // At least one poll must have met a busy manager, or the queries never ran alongside the
        // work and the test would prove nothing.
        QVERIFY(sawBusy > 0);
        for (const QString &code : codes)
            QVERIFY(manager->isDownloaded(code));
    }
};

APP_TEST_CLASS(TestIssueDownload)

#include "tst_issuedownload.moc"
