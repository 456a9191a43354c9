/*
 * Drives the two download managers against the sample publisher and checks the signals they send,
 * the state of the queue and the files left on disk. A typical test serves archives or JSON under
 * a name, queues a book built by item(), and lets the event loop run until a signal or an empty
 * queue shows that the work is over. Checks on files come after that wait, because unpacking and
 * twin making follow the transfer. The fixture is shared, so init() resets it before each test
 * function and each data row, and a test serves again what it needs.
 */
#include "epubfixture.h"

#include "epub/epubdownloadmanager.h"
#include "epub/tabscontentsdownloadmanager.h"
#include "foundation/filemanager.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

namespace {
// An upper bound in milliseconds, not a delay: the QTRY macros go on as soon as their condition
// holds, so a large value costs time only when a test fails.
const int kWait = 20000;

// The id alone decides the folder and the name alone decides the address, so two books can come
// from one served file: cancelling() queues b.epub as both wait1 and wait2.
EPubDownloadItem item(EpubFixture &env, const QString &id, const QString &name)
{
    return EPubDownloadItem{id, env.url(name), FileManager::getEpubFolder(id)};
}

// A file that cannot be opened reads as empty. A check that something is not contained would
// therefore pass on a missing file, so pair it with a check on content that must be there.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestDownload : public QObject
{
    Q_OBJECT

    EpubFixture &env = EpubFixture::shared();

private slots:
    void initTestCase()
    {
        QVERIFY(env.isValid());
        // This lies above the 800 ms request timeout that the stall row of failuresAreReported()
        // loads, so in that row the client's limit is the shorter one.
        env.publisher().setStallLimitMs(3000);
    }
    void init() { env.reset(); }

    // Follows one book from the queue to its finished twins: state right after queueing, order of
    // signals, then the files in the book folder and in the engine folder.
    void downloadUnpackAndTwins()
    {
        BookSpec spec = BookSpec::standard(3);
        // The added text looks like one of the template's placeholders. It goes into the second
        // chapter, ch02, whose twin is read below, to show that filling the template leaves the
        // book's own text alone.
        spec.chapters[1].body += "<p id=\"keep\">literal %2$@ stays</p>";
        env.serve("one.epub", spec.zip());
        EPubDownloadManager manager;
        QStringList events;
        // The event is noted before the checks because a failing QVERIFY leaves only the lambda;
        // the wait for two events can still end. When this signal comes, the book already counts
        // as unzipping and no longer as downloading.
        connect(&manager, &EPubDownloadManager::ePubUnzipping, this, [&](const QString &id) {
            events << "unzipping " + id;
            QVERIFY(manager.isEPubUnzipping(id));
            QVERIFY(!manager.isEPubDownloading(id));
        });
        connect(&manager, QOverload<QString>::of(&EPubDownloadManager::ePubDownloaded), this,
                [&](const QString &id) { events << "downloaded " + id; });
        // The signal is overloaded, so the spy has to name the variant with id and two byte
        // counts.
        QSignalSpy progress(&manager,
                            QOverload<QString, qlonglong, qlonglong>::of(&EPubDownloadManager::ePubDownloadProgress));
        manager.addToQueue(item(env, "b1", "one.epub"));
        // No event loop has run yet, so addToQueue() itself must have set these states: a book in
        // transfer is both queued and downloading.
        QVERIFY(manager.isEPubQueued("b1"));
        QVERIFY(manager.isEPubDownloading("b1"));
        QVERIFY(!manager.isEPubDownloaded("b1"));
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 2, kWait);
        QCOMPARE(events, (QStringList{"unzipping b1", "downloaded b1"}));
        QVERIFY(progress.count() >= 1);
        QCOMPARE(progress.last().at(0).toString(), QString("b1"));
        QVERIFY(manager.isEPubDownloaded("b1"));
        QVERIFY(!manager.isEPubQueued("b1"));
        QVERIFY(!manager.isEPubDownloading("b1"));

        const QString folder = FileManager::getEpubFolder("b1");
        // The archive goes once it is unpacked. A file that cannot be unpacked stays, as
        // queueOfTwoAndRetry() checks for the book "bad".
        QVERIFY(!QFile::exists(folder + "archive.zip"));
        QVERIFY(QFile::exists(folder + ".b1"));
        QVERIFY(QFile::exists(folder + "OEBPS/ch01.xhtml"));
        const QByteArray twin = readAll(folder + "OEBPS/ch02.html");
        const QByteArray prefix = "file:///" + (FileManager::getUserFolder() + "epubengine").toUtf8() + "/Assets/";
        QVERIFY(twin.contains("href=\"" + prefix + "css/ePub.css\""));
        QVERIFY(twin.contains("src=\"" + prefix + "scripts/jquery-1.7.2.min.js\""));
        // The chapter's file is put into the template whole, XML declaration included, directly
        // behind the opening body tag.
        QVERIFY(twin.contains("<body id=\"richText\"><?xml"));
        QVERIFY(twin.contains("literal %2$@ stays"));
        // One occurrence is the chapter's own text. Two would mean that the template's placeholder
        // was left unfilled, none that the book's text was replaced.
        QCOMPARE(twin.count("%2$@"), 1);
        QVERIFY(!twin.contains("%3$@"));
        const QString engine = FileManager::getUserFolder() + "epubengine/Assets/";
        for (const QString &asset :
             QStringList{"WKEPubTemplate.html", "css/ePub.css", "css/main.css", "css/tipTip.css",
                         "scripts/jquery-1.7.2.min.js", "scripts/jquery.tipTip.js", "scripts/colorbox/colorbox.css",
                         "scripts/colorbox/jquery.colorbox-min.js"})
            QVERIFY2(QFile::exists(engine + asset), qPrintable(asset));
        QVERIFY(QFile::exists(folder + "OEBPS/ch03.html"));
        // The navigation document is no chapter page and gets no twin.
        QVERIFY(!QFile::exists(folder + "OEBPS/toc.html"));
    }

    // Calls createPageTwins() directly on a book written to disk, without a download, with one
    // chapter path that climbs out of the book and one with another extension.
    void twinsOfOddPages()
    {
        BookSpec spec = BookSpec::standard(3);
        Chapter climbing;
        climbing.id = "up";
        climbing.href = "../../../outside.xhtml";
        Chapter plain;
        plain.id = "plain";
        plain.href = "page.htm";
        plain.body = "<p>plain page</p>";
        spec.chapters << climbing << plain;
        const QString folder = FileManager::getEpubFolder("odd");
        QVERIFY(spec.writeTo(folder));
        // Counted from OEBPS, the three steps up leave OEBPS, the book folder and its parent: for
        // U/issues/EPUB_odd/ the twin would be U/outside.html.
        const QString outside = QDir::cleanPath(folder + "OEBPS/../../../outside.html");
        EPubDownloadManager::createPageTwins("odd");
        QVERIFY(!QFile::exists(outside));
        // A page whose twin name would be its own name keeps its content.
        QVERIFY(readAll(folder + "OEBPS/page.htm").contains("plain page"));
        // "richText" is the id of the template's body, so its absence shows that no twin was
        // written over the page.
        QVERIFY(!readAll(folder + "OEBPS/page.htm").contains("richText"));
        // The odd chapters do not stop the twins of the ordinary ones.
        QVERIFY(QFile::exists(folder + "OEBPS/ch01.html"));
    }

    void unsafeArchiveAndIds()
    {
        QMap<QString, QByteArray> entries = BookSpec::standard(3).entries();
        entries.insert("../../../escaped.txt", "outside");
        env.serve("evil.epub", zipEntries(entries));
        EPubDownloadManager manager;
        QSignalSpy done(&manager, QOverload<QString>::of(&EPubDownloadManager::ePubDownloaded));
        // ignoreMessage() has to stand before the call that logs, and the test fails if the
        // message never comes, so this line also checks that the refusal is reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("EPubDownloadManager::addToQueue\\(\\) Refused book id"));
        manager.addToQueue(EPubDownloadItem{"../b", env.url("evil.epub"), env.home() + "/"});
        // The refusal happens within addToQueue(), so no wait is needed.
        QCOMPARE(manager.queueSize(), 0);
        manager.addToQueue(item(env, "e", "evil.epub"));
        // Waits for the queue only, not for a success: the test leaves open whether such an
        // archive installs or fails.
        QTRY_COMPARE_WITH_TIMEOUT(manager.queueSize(), 0, kWait);
        // Whatever the archive's other entries do, nothing lands outside
        // the book folder.
        QVERIFY(!QFile::exists(QDir::cleanPath(FileManager::getEpubFolder("e") + "../../../escaped.txt")));
        // The entry's path depends on where unpacking starts. From the book folder it climbs three
        // levels; from OEBPS the same path ends two levels above the book folder.
        QVERIFY(!QFile::exists(QDir::cleanPath(FileManager::getEpubFolder("e") + "../../escaped.txt")));
        QVERIFY(!QFile::exists(env.home() + "/escaped.txt"));
    }

    // Queues a missing file, a broken archive and a good one, in that order, and follows the walk
    // through the queue by request counts and unzipping signals.
    void queueOfTwoAndRetry()
    {
        env.serve("a.epub", BookSpec::standard(3).zip());
        env.serve("broken.epub", "this is no zip archive");
        EPubDownloadManager manager;
        QStringList done;
        QStringList unzipping;
        connect(&manager, QOverload<QString>::of(&EPubDownloadManager::ePubDownloaded), this,
                [&](const QString &id) { done << id; });
        connect(&manager, &EPubDownloadManager::ePubUnzipping, this, [&](const QString &id) { unzipping << id; });
        manager.addToQueue(item(env, "missing", "nothere.epub"));
        // addToQueue() tries to start the next transfer each time and finds one running. The
        // warning names the book in transfer, "missing", not the one just added, so it is expected
        // once for each of the next two calls.
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(
                "EPubDownloadManager::downloadNextEPub\\(\\) Awaiting to complete current download: \"missing\""));
        manager.addToQueue(item(env, "bad", "broken.epub"));
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(
                "EPubDownloadManager::downloadNextEPub\\(\\) Awaiting to complete current download: \"missing\""));
        manager.addToQueue(item(env, "good", "a.epub"));
        QTRY_COMPARE_WITH_TIMEOUT(done, QStringList{"good"}, kWait);
        // After the success the walk starts again at the head: both failed
        // books are tried once more, then the queue is emptied.
        QTRY_COMPARE_WITH_TIMEOUT(manager.queueSize(), 0, kWait);
        QCOMPARE(env.publisher().requestCount("/epub/nothere.epub"), 2);
        QCOMPARE(env.publisher().requestCount("/epub/broken.epub"), 2);
        // First pass: "missing" never reaches unpacking, "bad" does and fails, "good" succeeds.
        // The second pass adds "bad" once more, which also gives the two requests for each failed
        // book.
        QCOMPARE(unzipping, (QStringList{"bad", "good", "bad"}));
        QVERIFY(!manager.isEPubDownloaded("bad"));
        QVERIFY(QFile::exists(FileManager::getEpubFolder("bad") + "archive.zip"));
        QVERIFY(manager.isEPubDownloaded("good"));
    }

    // Every way a transfer can end without a book is reported once, for
    // that book, which stays not installed; the manager serves the next one.
    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("not found") << "missing";
        QTest::newRow("truncated body") << "truncate";
        QTest::newRow("dropped connection") << "drop";
        QTest::newRow("not an archive") << "garbage";
        QTest::newRow("stalled past the time limit") << "stall";
    }
    void failuresAreReported()
    {
        QFETCH(QString, fault);
        env.serve("fine.epub", BookSpec::standard(3).zip());
        // For "missing" nothing is served under the name, and "garbage" serves bytes that are no
        // archive. The other rows serve a good archive and spoil its transfer through the fault
        // set below.
        if (fault != "missing")
            env.serve("faulty.epub", fault == "garbage" ? QByteArray("no zip archive") : BookSpec::standard(3).zip());
        SamplePublisher::Fault f;
        f.truncateBody = fault == "truncate";
        f.dropConnection = fault == "drop";
        f.stall = fault == "stall";
        if (f.truncateBody || f.dropConnection || f.stall)
            env.publisher().setFault("/epub/faulty.epub", f);
        // Shortens the request timeout before the transfer starts, so that the stalled row ends
        // well within kWait.
        if (f.stall)
            TestSupport::loadTestEdition(QJsonObject{{"REQUEST_TIMEOUT_MS", 800}});
        EPubDownloadManager manager;
        QSignalSpy failed(&manager, &EPubDownloadManager::ePubDownloadFailed);
        QSignalSpy done(&manager, QOverload<QString>::of(&EPubDownloadManager::ePubDownloaded));
        manager.addToQueue(item(env, "faulty", "faulty.epub"));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kWait);
        // Loads the default edition again before the next book is queued, so that fine.epub does
        // not run under the 800 ms limit.
        TestSupport::loadTestEdition();
        QCOMPARE(failed.at(0).at(0).toString(), QString("faulty"));
        QCOMPARE(done.count(), 0);
        QCOMPARE(manager.queueSize(), 0);
        QVERIFY(!manager.isEPubDownloaded("faulty"));

        // The failed book has left the queue: it is not tried again.
        const int asked = env.publisher().requestCount("/epub/faulty.epub");
        // The count was taken as a snapshot instead of being fixed at 1, so the comparison below
        // holds however many requests the fault itself took.
        manager.addToQueue(item(env, "fine", "fine.epub"));
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, kWait);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(env.publisher().requestCount("/epub/faulty.epub"), asked);
    }

    void cancelling()
    {
        env.serve("slow.epub", BookSpec::standard(3).zip());
        env.serve("b.epub", BookSpec::standard(2).zip());
        SamplePublisher::Fault stall;
        stall.stall = true;
        env.publisher().setFault("/epub/slow.epub", stall);
        EPubDownloadManager manager;
        QStringList done;
        QStringList progressIds;
        QSignalSpy failed(&manager, &EPubDownloadManager::ePubDownloadFailed);
        connect(&manager, QOverload<QString>::of(&EPubDownloadManager::ePubDownloaded), this,
                [&](const QString &id) { done << id; });
        connect(&manager, QOverload<QString, qlonglong, qlonglong>::of(&EPubDownloadManager::ePubDownloadProgress),
                this, [&](const QString &id, qlonglong, qlonglong) { progressIds << id; });
        manager.addToQueue(item(env, "slow", "slow.epub"));
        manager.addToQueue(item(env, "wait1", "b.epub"));
        manager.addToQueue(item(env, "wait2", "b.epub"));
        // Waits until the publisher has seen the request, so that the cancel below hits a running
        // transfer and not one about to start.
        QTRY_COMPARE_WITH_TIMEOUT(env.publisher().requestCount("/epub/slow.epub"), 1, kWait);

        // A waiting book goes alone; an unknown id changes nothing.
        manager.cancelDownload("wait1");
        manager.cancelDownload("nobody");
        QVERIFY(!manager.isEPubQueued("wait1"));
        QVERIFY(manager.isEPubDownloading("slow"));
        QCOMPARE(manager.queueSize(), 2);

        // The current book: its transfer stops, the next one starts.
        manager.cancelDownload("slow");
        QVERIFY(!manager.isEPubQueued("slow"));
        // Progress reported before the cancel is legitimate; clearing the list leaves just what
        // comes after it.
        progressIds.clear();
        QTRY_COMPARE_WITH_TIMEOUT(done, QStringList{"wait2"}, kWait);
        QVERIFY(!progressIds.contains("slow"));
        QVERIFY(!manager.isEPubDownloaded("slow"));
        QVERIFY(!manager.isEPubDownloaded("wait1"));
        // The walk that starts again after wait2 succeeds must not pick up the cancelled book,
        // which a second request would show.
        QCOMPARE(env.publisher().requestCount("/epub/slow.epub"), 1);
        QCOMPARE(manager.queueSize(), 0);
        // What the user cancels is no failure.
        QCOMPARE(failed.count(), 0);
    }

    void descriptorWalk_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("descriptors");
        QTest::newRow("no Metadatas") << QByteArray("{\"other\": 1}") << 0;
        QTest::newRow("empty array") << QByteArray("{\"Metadatas\": []}") << 0;
        QTest::newRow("two descriptors, one not JSON")
            << QByteArray("{\"Metadatas\": [{\"Uri\": \"URL1\"}, {\"Uri\": \"URL2\"}]}") << 2;
    }

    // The list names addresses of further JSON files, the manager fetches them, and a single
    // dataReady carries the results. An empty or absent Metadatas also ends in dataReady, with an
    // empty list, unlike the failed request in listFailure().
    void descriptorWalk()
    {
        QFETCH(QByteArray, list);
        QFETCH(int, descriptors);
        env.serve("d1.json", "{\"id\": \"e1\", \"titolo\": \"One\"}");
        env.serve("d2.json", "not json");
        // The publisher's addresses are known only at run time, so the rows carry URL1 and URL2 as
        // markers. Rows without them pass through unchanged.
        list.replace("URL1", env.url("d1.json").toUtf8());
        list.replace("URL2", env.url("d2.json").toUtf8());
        env.serve("list.json", list);
        EPubDownloadManager manager;
        QSignalSpy ready(&manager, &EPubDownloadManager::dataReady);
        manager.requestList(QUrl(env.url("list.json")));
        QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, kWait);
        const QVariantList got = ready.at(0).at(0).toList();
        QCOMPARE(got.size(), descriptors);
        if (descriptors == 2) {
            QCOMPARE(got.at(0).toMap().value("titolo").toString(), QString("One"));
            // A descriptor that does not parse keeps its place as an invalid value, so positions
            // still match the list that was requested.
            QVERIFY(!got.at(1).isValid());
        }
    }

    void listFailure()
    {
        EPubDownloadManager manager;
        QSignalSpy none(&manager, &EPubDownloadManager::noDataReceived);
        QSignalSpy ready(&manager, &EPubDownloadManager::dataReady);
        manager.requestList(QUrl(env.url("nolist.json")));
        QTRY_COMPARE_WITH_TIMEOUT(none.count(), 1, kWait);
        QCOMPARE(ready.count(), 0);
    }

    void tabContentsReplies()
    {
        env.serve("ok.json", "{\"items\": [1, 2]}");
        env.serve("empty.json", "");
        // The size is given because the text holds a NUL: 8 bytes of JSON, the NUL and 7 bytes of
        // "garbage" make 16. Without it the array would end at the NUL.
        env.serve("nul.json", QByteArray("{\"a\": 1}\0garbage", 16));
        TabsContentsDownloadManager manager;
        QList<QJsonDocument> docs;
        int failures = 0;
        connect(&manager, &TabsContentsDownloadManager::dataReady, this, [&](const QJsonDocument &d) { docs << d; });
        connect(&manager, &TabsContentsDownloadManager::noDataReceived, this, [&] { ++failures; });
        manager.downloadContents();
        // Gives a reply the chance to arrive before the check that downloadContents() has led to
        // none here.
        QTest::qWait(50);
        QCOMPARE(docs.size() + failures, 0);
        // Requests go through the manager's own network object, so its reply handling sees them.
        // Each is awaited before the next starts, which fixes the order of docs.
        manager.networkManager()->get(QNetworkRequest(QUrl(env.url("ok.json"))));
        QTRY_COMPARE_WITH_TIMEOUT(docs.size(), 1, kWait);
        manager.networkManager()->get(QNetworkRequest(QUrl(env.url("empty.json"))));
        QTRY_COMPARE_WITH_TIMEOUT(docs.size(), 2, kWait);
        manager.networkManager()->get(QNetworkRequest(QUrl(env.url("nul.json"))));
        QTRY_COMPARE_WITH_TIMEOUT(docs.size(), 3, kWait);
        manager.networkManager()->get(QNetworkRequest(QUrl(env.url("missing.json"))));
        QTRY_COMPARE_WITH_TIMEOUT(failures, 1, kWait);
        QCOMPARE(docs.at(0).object().value("items").toArray().size(), 2);
        // An empty body counts as data and arrives as a null document; the failure signal is for
        // the request that found nothing.
        QVERIFY(docs.at(1).isNull());
        // Parsing stops at the NUL, so the bytes behind it do not spoil the document.
        QCOMPARE(docs.at(2).object().value("a").toInt(), 1);
        QCOMPARE(docs.size(), 3);
        QVERIFY(TabsContentsDownloadManager::userItemsEndpoint().endsWith(
            "sibrelo/servizi/getUserItemsExtended.action?email="));
        QCOMPARE(TabsContentsDownloadManager::productTypeCodes().last(), QString("EPUB"));
    }
};

APP_TEST_CLASS(TestDownload)

#include "tst_download.moc"
