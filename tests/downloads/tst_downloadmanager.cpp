/*
 * Drives a DownloadManager on its own thread against small routes added to the publisher, and
 * checks file names, queue order, reported sizes and what stays on disk after a failure or a
 * removal. Downloads are posted to the manager and its signals come back through a SignalLog, so a
 * test waits on the log or on the publisher's request count before it looks at the folder. The
 * routes are registered once for all tests; faults and files are cleared before each one.
 */
#include "downloadsfixture.h"

#include "downloads/downloadmanager.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

const int kWait = 20000;
using Req = SamplePublisher::Request;
using Res = SamplePublisher::Response;

// A missing file and an empty one both give an empty array, so comparing with real content also
// proves that the file exists.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders too. A failed open is silent and shows only in the checks that
// follow.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

} // namespace

class TestDownloadManager : public QObject
{
    Q_OBJECT

    DownloadsFixture &env = DownloadsFixture::shared();
    // Ends with a slash, so file names are appended directly.
    QString folder;

    QString url(const QString &path) const { return env.publisher().plainUrl(path); }

    // Posts the call to the manager's thread and returns before the download is queued. Calls made
    // one after the other keep their order. The slot is found by name and argument types, so all
    // six arguments must match its signature.
    static void add(DownloadManager *dm, const QString &id, const QString &url, const QString &folder,
                    const QString &name, bool onTop = false, bool override = true)
    {
        QMetaObject::invokeMethod(dm, "addDownload", Qt::AutoConnection, Q_ARG(QString, id), Q_ARG(QString, url),
                                  Q_ARG(QString, folder), Q_ARG(QString, name), Q_ARG(bool, onTop),
                                  Q_ARG(bool, override));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.isValid());
        SamplePublisher &pub = env.publisher();
        const auto both = SamplePublisher::Server::Both;
        const auto get = SamplePublisher::Method::Get;
        const auto head = SamplePublisher::Method::Head;
        // The body names the file that was asked for: /t/file/one answers "payload of one". A
        // parameter d is sent back as the Content-Disposition header, which lets a test choose any
        // file name.
        pub.handle(both, get, "/t/file/([a-z0-9]+)", [](const Req &req, Res &res) {
            if (req.has_param("d"))
                res.set_header("Content-Disposition", req.get_param_value("d"));
            res.set_content("payload of " + req.matches[1].str(), "application/octet-stream");
        });
        // A chunked answer carries no Content-Length, so the size is unknown to the client.
        pub.handle(both, head, "/t/head/chunked", [](const Req &, Res &res) {
            res.set_chunked_content_provider("application/zip", [](size_t, httplib::DataSink &sink) {
                sink.done();
                return true;
            });
        });
        // Has a package type and a body of its own, so a size taken from the redirection (5) or
        // from its target (17) would differ from the expected 0.
        pub.handle(both, get, "/t/head/redirect", [](const Req &, Res &res) {
            res.status = 302;
            res.set_header("Location", "/t/file/target");
            res.set_content("moved", "application/zip");
        });
    }

    void init()
    {
        env.reset();
        folder = env.home() + "/dm/";
        // The folder is removed but not made again, so a test that needs it beforehand creates it
        // itself.
        QDir(folder).removeRecursively();
    }

    void namesTheFile_data()
    {
        QTest::addColumn<QString>("disposition");
        QTest::addColumn<QString>("expected"); // empty: refused
        QTest::newRow("attachment") << "attachment; filename=issue.zip"
                                    << "issue.zip";
        // Without an equals sign the whole header value is the name.
        QTest::newRow("no equals sign") << "plain-name.bin"
                                        << "plain-name.bin";
        QTest::newRow("quoted name keeps its quotes") << "attachment; filename=\"q.zip\""
                                                      << "\"q.zip\"";
        // The value is cut at the equals signs and the second piece counts: a, b.zip, c gives
        // b.zip.
        QTest::newRow("two equals signs") << "a=b.zip=c"
                                          << "b.zip";
        QTest::newRow("no header") << ""
                                   << "Unknown";
        // This and the next two rows name a place outside the target folder, or the parent folder
        // itself, and must be refused.
        QTest::newRow("climbs out") << "attachment; filename=../../evil.zip"
                                    << "";
        QTest::newRow("parent folder") << "attachment; filename=.."
                                       << "";
        QTest::newRow("absolute") << "attachment; filename=/tmp/evil.zip"
                                  << "";
    }

    void namesTheFile()
    {
        QFETCH(QString, disposition);
        QFETCH(QString, expected);
        DownloaderThread thread;
        SignalLog log;
        log.watchDownloader(thread.manager());
        QString address = url("/t/file/one");
        // Encoded because the header value contains characters such as semicolons, equals signs
        // and slashes. Without a value the parameter is left out, and the route then sends no
        // header.
        if (!disposition.isEmpty())
            address += "?d=" + QString::fromLatin1(QUrl::toPercentEncoding(disposition));
        // The empty name makes the manager take the name from the answer.
        add(thread.manager(), "x", address, folder + "sub", QString());
        // Either outcome ends the wait, so a wrong one fails in the checks below instead of
        // running into the time-out.
        QTRY_VERIFY_WITH_TIMEOUT(log.count("downloadComplete") + log.count("downloadError") == 1, kWait);
        if (expected.isEmpty()) {
            QCOMPARE(log.count("downloadError"), 1);
            QCOMPARE(QDir(folder + "sub").entryList(QDir::Files), QStringList());
            QVERIFY(!QFile::exists(folder + "evil.zip"));
            // Seen from dm/sub, the name ../../evil.zip leads to the home folder; the line before
            // covers a climb of just one level.
            QVERIFY(!QFile::exists(env.home() + "/evil.zip"));
        } else {
            QCOMPARE(log.codes("downloadComplete"), QStringList{"x"});
            QCOMPARE(readAll(folder + "sub/" + expected), QByteArray("payload of one"));
        }
    }

    void existingFileKeptWithoutOverride()
    {
        writeFile(folder + "kept.bin", "old");
        DownloaderThread thread;
        SignalLog log;
        log.watchDownloader(thread.manager());
        // Both downloads aim at the same file. The first may not override it and must complete
        // without a request; the second may and replaces the content.
        add(thread.manager(), "keep", url("/t/file/keep"), folder, "kept.bin", false, false);
        add(thread.manager(), "fresh", url("/t/file/fresh"), folder, "kept.bin", false, true);
        QTRY_COMPARE_WITH_TIMEOUT(log.codes("downloadComplete"), QStringList({"keep", "fresh"}), kWait);
        QCOMPARE(env.publisher().requestCount("/t/file/keep"), 0);
        QCOMPARE(readAll(folder + "kept.bin"), QByteArray("payload of fresh"));
    }

    void addOnTopRunsNextAfterTheRunningOne()
    {
        SamplePublisher::Fault slow;
        // The delay keeps a running while the other three are queued.
        slow.delayMs = 600;
        env.publisher().setFault("/t/file/a", slow);
        DownloaderThread thread;
        SignalLog log;
        log.watchDownloader(thread.manager());
        add(thread.manager(), "a", url("/t/file/a"), folder, "a");
        // Waits until a has reached the publisher, so that it is under way and not merely first in
        // the queue.
        QTRY_COMPARE_WITH_TIMEOUT(env.publisher().requestCount("/t/file/a"), 1, kWait);
        add(thread.manager(), "b", url("/t/file/b"), folder, "b");
        add(thread.manager(), "c", url("/t/file/c"), folder, "c");
        add(thread.manager(), "d", url("/t/file/d"), folder, "d", true);
        QTRY_COMPARE_WITH_TIMEOUT(log.count("downloadComplete"), 4, kWait);
        // d, added on top, passes the waiting b and c but does not interrupt a.
        QCOMPARE(log.codes("downloadComplete"), QStringList({"a", "d", "b", "c"}));
        QVERIFY(log.count("emptyQueue") >= 1);
    }

    void headReportsTheSize_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qlonglong>("size");
        // The text "payload of sized" has 16 bytes. The other rows expect 0, the value for a size
        // that cannot be told.
        QTest::newRow("length and type") << "/t/file/sized" << qlonglong(QByteArray("payload of sized").size());
        QTest::newRow("no length") << "/t/head/chunked" << qlonglong(0);
        QTest::newRow("not found") << "/t/nothing" << qlonglong(0);
        QTest::newRow("redirection") << "/t/head/redirect" << qlonglong(0);
    }

    void headReportsTheSize()
    {
        QFETCH(QString, path);
        QFETCH(qlonglong, size);
        DownloaderThread thread;
        SignalLog log;
        log.watchDownloader(thread.manager());
        QMetaObject::invokeMethod(thread.manager(), "addHead", Q_ARG(QString, "h"), Q_ARG(QString, url(path)));
        QTRY_COMPARE_WITH_TIMEOUT(log.count("headComplete"), 1, kWait);
        // Reads the log's first entry, so headComplete must be the first signal to arrive; its
        // second argument is the size.
        QCOMPARE(log.entries().first().args.at(1).toLongLong(), size);
    }

    void errorAnswerIsNeverSaved_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *k : {"404", "500", "302", "html", "truncate", "drop", "stall"})
            QTest::newRow(k) << k;
    }

    void errorAnswerIsNeverSaved()
    {
        QFETCH(QString, kind);
        SamplePublisher::Fault fault;
        if (kind == "truncate")
            fault.truncateBody = true;
        else if (kind == "drop")
            fault.dropConnection = true;
        else if (kind == "stall")
            fault.stall = true;
        else if (kind == "html") {
            // The status looks like success here; only the content type shows that this is not the
            // requested file.
            fault.status = 200;
            fault.body = "<html>login first</html>";
            fault.contentType = "text/html";
        } else
            fault.status = kind.toInt();
        env.publisher().setFault("/t/file/bad", fault);
        // An older file under the target name must survive the failed download unchanged.
        writeFile(folder + "target.bin", "old");
        // The short time-out lets the stall row fail well within kWait.
        DownloaderThread thread(1500);
        SignalLog log;
        log.watchDownloader(thread.manager());
        add(thread.manager(), "bad", url("/t/file/bad"), folder, "target.bin");
        // Completes only if the queue goes on after the failure.
        add(thread.manager(), "next", url("/t/file/next"), folder, "next.bin");
        QTRY_COMPARE_WITH_TIMEOUT(log.codes("downloadComplete"), QStringList{"next"}, kWait);
        QCOMPARE(log.codes("downloadError"), QStringList{"bad"});
        QCOMPARE(readAll(folder + "target.bin"), QByteArray("old"));
        // Hidden files are listed as well, so a partial file left under a temporary name would
        // show up.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"next.bin", "target.bin"}));
    }

    void unwritableFolderIsAnError()
    {
        // A plain file stands where a folder is needed, so blocked/inner cannot be created.
        writeFile(folder + "blocked", "a file, not a folder");
        DownloaderThread thread;
        SignalLog log;
        log.watchDownloader(thread.manager());
        add(thread.manager(), "w", url("/t/file/w"), folder + "blocked/inner", "w.bin");
        add(thread.manager(), "ok", url("/t/file/ok"), folder, "ok.bin");
        QTRY_COMPARE_WITH_TIMEOUT(log.codes("downloadComplete"), QStringList{"ok"}, kWait);
        QCOMPARE(log.codes("downloadError"), QStringList{"w"});
        // The queue runs in order, so the first entry is the failure of w. Its second argument is
        // the error code written as a number.
        QCOMPARE(log.entries().first().args.at(1).toString(), QString::number(DownloadManager::LocalFileError));
    }

    void removeIssueDownloadsDropsOnlyThatIssue()
    {
        SamplePublisher::Fault stall;
        stall.stall = true;
        env.publisher().setFault("/t/file/running", stall);
        // The stall time-out is long, so that the removal and not the time-out ends the running
        // download.
        DownloaderThread thread(20000);
        DownloadManager *dm = thread.manager();
        SignalLog log;
        log.watchDownloader(dm);
        add(dm, "idm|pdfPack|X", url("/t/file/running"), folder, "pdf.zip");
        QTRY_COMPARE_WITH_TIMEOUT(env.publisher().requestCount("/t/file/running"), 1, kWait);
        add(dm, "idm|thumbPack|X", url("/t/file/thumbsx"), folder, "thumbs.zip");
        add(dm, "other", url("/t/file/other"), folder, "other.bin");
        add(dm, "idm|iDesc|Y", url("/t/file/descy"), folder, "issue.zip");
        // The running download is not counted: only thumbs.zip, other.bin and issue.zip are
        // waiting.
        QTRY_COMPARE_WITH_TIMEOUT(dm->getQueueSize(), 3, kWait);
        dm->removeIssueDownloads("X");
        QTRY_COMPARE_WITH_TIMEOUT(log.count("downloadComplete"), 2, kWait);
        // Of the two downloads of X, the running one ends with an error, while the waiting one
        // vanishes without a signal and without a request.
        QCOMPARE(log.codes("downloadComplete"), QStringList({"other", "idm|iDesc|Y"}));
        QCOMPARE(log.codes("downloadError"), QStringList{"idm|pdfPack|X"});
        // names() has one item per entry, so an index found there also fits entries().
        QCOMPARE(log.entries().at(log.names().indexOf("downloadError")).args.at(1).toString(), QString("5"));
        QCOMPARE(env.publisher().requestCount("/t/file/thumbsx"), 0);
        QVERIFY(!QFile::exists(folder + "pdf.zip"));

        // Nothing of an issue queued or running: nothing changes.
        dm->removeIssueDownloads("Z");
        QCOMPARE(dm->getQueueSize(), 0);
    }

    // The issue's downloads are removed once a package of it has come in
    // whole, before it is written: it is not put in place, and nothing of it
    // stays in the folder.
    void packageReceivedWhenItsIssueIsRemovedIsNotKept()
    {
        DownloaderThread thread;
        DownloadManager *dm = thread.manager();
        SignalLog log;
        log.watchDownloader(dm);
        // On the downloader's own thread, as the last bytes are counted.
        connect(
            dm, &DownloadManager::downloadProgress, dm,
            [dm](const QString &, qlonglong received, qlonglong total) {
                // The check for a positive total skips progress reports without a known size,
                // where 0 of 0 would look finished. For this file the condition holds at 15 of 15
                // bytes.
                if (total > 0 && received == total)
                    dm->removeIssueDownloads("X");
            },
            Qt::DirectConnection);
        // Created beforehand, so that the empty listing at the end is that of an existing folder.
        QVERIFY(QDir().mkpath(folder));
        add(dm, "idm|pdfPack|X", url("/t/file/pdfx"), folder, "pdf.zip");
        QTRY_COMPARE_WITH_TIMEOUT(log.count("downloadComplete") + log.count("downloadError"), 1, kWait);
        QCOMPARE(log.codes("downloadError"), QStringList{"idm|pdfPack|X"});
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

APP_TEST_CLASS(TestDownloadManager)

#include "tst_downloadmanager.moc"
