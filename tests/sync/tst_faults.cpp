#include "syncfixture.h"
#include "testsupport/fulldisk.h"

#include "foundation/constants.h"
#include "foundation/filemanager.h"
#include "foundation/ziputils.h"
#include "samplepublisher/cm_routes.h"
#include "sync/serverdate.h"
#include "sync/sync.h"
#include "sync/syncaction.h"
#include "sync/syncpopup.h"
#include "sync/syncpostprocessor.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/contentsmanager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

// Synchronisation runs that meet faults (a refused, dropped or stalled
// request, a content that cannot be stored or removed, contents of other
// users): no content is lost and no failed run is reported as synced.
class TestSyncFaults : public QObject
{
    Q_OBJECT

    static constexpr const char *ISSUE = "DURF0001";

    enum Outcome { Hanging, Synced, NotSynced };

    static ArchiveDbManager *archive() { return ArchiveDbManager::getInstance(); }
    static std::string user() { return SyncFixture::userId().toStdString(); }

    static void resetStores()
    {
        Sync::destroy();
        archive()->deleteAllItems();
        CmResources::clear();
        TestSupport::resetPublisher();
    }

    static void serve(const QString &syncId, int resType, const QVariantMap &descriptor, uint updated,
                      const QString &owner = SyncFixture::userId())
    {
        CmResources::Resource r;
        r.owner = owner.toStdString();
        r.application = "ZEFIRA";
        r.name = syncId.toStdString();
        r.resourceType = resType;
        r.mimeType = "application/json";
        r.data = QJsonDocument::fromVariant(descriptor).toJson().toStdString();
        r.updated = r.created = updated;
        CmResources::put(r);
    }

    // Starts a run and tells how it ended: synced, not synced, or not at all.
    static Outcome run(Sync *sync, int ms = 15000)
    {
        QSignalSpy synced(sync, &Sync::synced);
        QSignalSpy notSynced(sync, &Sync::notSynced);
        sync->startSync();
        if (!TestSupport::waitUntil([&] { return (!synced.isEmpty() || !notSynced.isEmpty()) && !sync->isBusy(); }, ms))
            return Hanging;
        // A late signal of the same run would show here.
        QTest::qWait(50);
        if (!synced.isEmpty() && notSynced.isEmpty())
            return Synced;
        if (synced.isEmpty() && !notSynced.isEmpty())
            return NotSynced;
        return Hanging;
    }

    static int requestsWith(const std::string &method, const std::string &pathPart)
    {
        int n = 0;
        for (const auto &r : TestSupport::publisher().requests())
            if (r.method == method && r.path.find(pathPart) != std::string::npos)
                ++n;
        return n;
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A package as a server could send it: the files given, zipped.
    static QByteArray package(const QMap<QString, QByteArray> &files)
    {
        const QString work = QDir::homePath() + "/work/faultpkg/";
        QDir(work).removeRecursively();
        for (auto it = files.begin(); it != files.end(); ++it)
            writeFile(work + it.key(), it.value());
        const QString zip = QDir::homePath() + "/work/faultpkg.zip";
        if (!FileManager::zipFolder(work, zip, true))
            return QByteArray();
        const QByteArray bytes = readAll(zip);
        QFile::remove(zip);
        return bytes;
    }

    static std::unique_ptr<SyncAction> receiving(const QString &syncId, int resType,
                                                 const QString &type = QStringLiteral("application/zip"))
    {
        std::unique_ptr<SyncAction> action(new SyncAction(syncId, SYNC_ACTION_TYPE_RECEIVE));
        action->setResType(resType);
        action->setMetadata({{"Type", type},
                             {"Updated", QStringLiteral("02 Feb 2026 10:00:00 GMT")},
                             {"ResourceId", 88},
                             {"Uri", "http://cm/resources/u/ZEFIRA/" + syncId}});
        action->setUserId(SyncFixture::userId());
        return action;
    }

    // Runs one statement on an issue's user-contents database.
    static bool execOnIssueDb(const QString &issue, const QString &statement)
    {
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "faults_direct");
            db.setDatabaseName(FileManager::getIssueLocalDbPath(issue));
            if (db.open()) {
                QSqlQuery q(db);
                ok = q.exec(statement);
                db.close();
            }
        }
        QSqlDatabase::removeDatabase("faults_direct");
        return ok;
    }

    static void serveZip(const QString &syncId, int resType, const QByteArray &zip, uint updated)
    {
        CmResources::Resource r;
        r.owner = user();
        r.application = "ZEFIRA";
        r.name = syncId.toStdString();
        r.resourceType = resType;
        r.mimeType = "application/zip";
        r.data = zip.toStdString();
        r.updated = r.created = updated;
        CmResources::put(r);
    }

    // How many rows of an issue's table hold that sync id (-1: unreadable;
    // none without a database).
    static int rowsWith(const QString &issue, const QString &table, const QString &syncId)
    {
        if (!QFileInfo::exists(FileManager::getIssueLocalDbPath(issue)))
            return 0;
        int n = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "faults_count");
            db.setDatabaseName(FileManager::getIssueLocalDbPath(issue));
            if (db.open()) {
                QSqlQuery q(db);
                if (q.prepare("SELECT COUNT(*) FROM " + table + " WHERE sync_id = ?")) {
                    q.addBindValue(syncId);
                    if (q.exec() && q.next())
                        n = q.value(0).toInt();
                }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase("faults_count");
        return n;
    }

    // Every file below a folder (but a full disk's filling) with its bytes.
    static QMap<QString, QByteArray> filesBelow(const QString &folder)
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = QDir(folder).relativeFilePath(path);
            if (!name.startsWith(".filling/"))
                files.insert(name, readAll(path));
        }
        return files;
    }

    static QVariantMap bookmarkRow(const QString &issue, const QString &syncId)
    {
        return archive()->getBookmarkFromLocalDB(FileManager::getIssueLocalDbPath(issue), issue, syncId);
    }

private slots:
    void initTestCase()
    {
        SyncAction::initEnumNames();
        QDir(FileManager::getIssueDataFolder(ISSUE)).removeRecursively();
        QDir().mkpath(FileManager::getIssueDataFolder(ISSUE));
        // Held requests of the stall tests outlast the runs' waits, so only
        // the program's own time limit can end them; the server lets them go
        // a while later.
        TestSupport::publisher().setStallLimitMs(30000);
    }

    void init() { resetStores(); }

    void cleanupTestCase()
    {
        resetStores();
        TestSupport::publisher().setStallLimitMs(10 * 60 * 1000);
        TestSupport::loadTestEdition();
    }

    // A run whose resource list is refused, dropped or unreadable ends as a
    // failed run: not synced, not busy, and never `synced()`.
    void failedListIsAFailedRun_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("http 500") << 500 << false << QByteArray("{}");
        QTest::newRow("dropped connection") << 0 << true << QByteArray();
        QTest::newRow("refused (KO)") << 200 << false << QByteArray(R"({"Result":"KO","ErrorCodes":"IoError"})");
        QTest::newRow("not json") << 200 << false << QByteArray("<html>gateway</html>");
    }

    void failedListIsAFailedRun()
    {
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(QByteArray, body);
        Sync *sync = SyncFixture::freshSync();
        SamplePublisher::Fault f;
        f.status = status;
        f.dropConnection = drop;
        f.body = body.toStdString();
        f.contentType = "application/json";
        TestSupport::publisher().setFault("/cm/resources/list", f);
        QCOMPARE(run(sync), NotSynced);
        QVERIFY(!sync->isSynced());
        // Once the server answers again, the next run completes.
        TestSupport::publisher().clearFaults();
        QCOMPARE(run(sync), Synced);
        QVERIFY(sync->isSynced());
    }

    // A content shared by another user, received through a notification, and
    // any archive row owned by someone else survive this user's runs.
    void otherUsersContentsAreLeftAlone()
    {
        serve("fo-shared", 100801, {{"issueCode", ISSUE}, {"referenceId", "9"}, {"title", "Condiviso"}}, 1760000000u,
              "u-2001");
        {
            ContentsManager contents(ISSUE);
            QVERIFY(contents.setBookmark("11", "Di un altro", "fo-other", 1700000000u));
        }
        QVERIFY(archive()->insertItem("fo-other", ISSUE, 1700000000u, 100801, "", "u-3003", 5));
        Sync *sync = SyncFixture::freshSync();
        QSignalSpy synced(sync, &Sync::synced);
        sync->downloadNotificationAttachment(CM_BASE_URL + "resources/u-2001/ZEFIRA/fo-shared");
        QVERIFY(TestSupport::waitUntil([&] { return !synced.isEmpty() && !sync->isBusy(); }));
        QCOMPARE(bookmarkRow(ISSUE, "fo-shared").value("label").toString(), QStringLiteral("Condiviso"));
        QCOMPARE(archive()->getSyncData("fo-shared").value("owner_id").toString(), QStringLiteral("u-2001"));

        TestSupport::publisher().clearRequests();
        QCOMPARE(run(sync), Synced);
        QCOMPARE(requestsWith("DELETE", "/cm/resources/"), 0);
        QVERIFY(CmResources::exists("u-2001", "fo-shared"));
        for (const char *id : {"fo-shared", "fo-other"}) {
            QVERIFY2(!archive()->getSyncData(id).isEmpty(), id);
            QVERIFY2(!bookmarkRow(ISSUE, id).isEmpty(), id);
        }
    }

    // An archive row whose content is missing locally sends nothing: the
    // server's copy is not overwritten with an empty item.
    void noActionWithoutTheLocalContent_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("resType");
        QTest::addColumn<bool>("onServer");
        QTest::newRow("bookmark, new") << "fo-miss-1" << 100801 << false;
        QTest::newRow("bookmark, newer locally") << "fo-miss-2" << 100801 << true;
        QTest::newRow("note, newer locally") << "fo-miss-3" << 100804 << true;
        QTest::newRow("notebook without its folder") << "fo-miss-4" << 100806 << true;
    }

    void noActionWithoutTheLocalContent()
    {
        QFETCH(QString, id);
        QFETCH(int, resType);
        QFETCH(bool, onServer);
        const uint serverTime = 1700000000u;
        if (onServer)
            serve(id, resType, {{"issueCode", ISSUE}, {"referenceId", "4"}, {"title", "sul server"}}, serverTime);
        const int kelId = onServer ? CmResources::get(user(), id.toStdString()).id : 0;
        // Newer locally than on the server, but the content row is gone.
        QVERIFY(archive()->insertItem(id, resType == 100806 ? QString() : QString(ISSUE), serverTime + 500, resType, "",
                                      "", kelId));
        QDir(FileManager::getNotebooksFolder() + id).removeRecursively();
        const std::string before = onServer ? CmResources::get(user(), id.toStdString()).data : std::string();
        Sync *sync = SyncFixture::freshSync();
        TestSupport::publisher().clearRequests();
        run(sync);
        QCOMPARE(requestsWith("POST", "/" + id.toStdString()), 0);
        if (onServer)
            QCOMPARE(CmResources::get(user(), id.toStdString()).data, before);
        else
            QVERIFY(!CmResources::exists(user(), id.toStdString()));
        QVERIFY(!archive()->getSyncData(id).isEmpty());
    }

    // A removal whose local half fails keeps the archive row, so the content
    // stays indexed and the next run tries again; the run is not synced.
    void failedLocalRemovalKeepsTheArchiveRow()
    {
        {
            ContentsManager contents(ISSUE);
            QVERIFY(contents.setBookmark("21", "Resta", "fo-kept", 1700000000u));
        }
        // Gone from the server, stored there once: the run removes it here.
        QVERIFY(archive()->insertItem("fo-kept", ISSUE, 1700000000u, 100801, "", "", 12));
        QVERIFY(execOnIssueDb(ISSUE,
                              "CREATE TRIGGER fo_keep BEFORE DELETE ON bookmark "
                              "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
        Sync *sync = SyncFixture::freshSync();
        const Outcome outcome = run(sync);
        QVERIFY(execOnIssueDb(ISSUE, "DROP TRIGGER fo_keep"));
        QCOMPARE(outcome, NotSynced);
        QVERIFY(!bookmarkRow(ISSUE, "fo-kept").isEmpty());
        QVERIFY(!archive()->getSyncData("fo-kept").isEmpty());
        // Without the fault the next run completes the removal.
        QCOMPARE(run(sync), Synced);
        QVERIFY(bookmarkRow(ISSUE, "fo-kept").isEmpty());
        QVERIFY(archive()->getSyncData("fo-kept").isEmpty());
    }

    // A received content is stored also for a book that is not installed
    // here; one that cannot be stored stays pending and the run is not synced.
    void receivedContentIsStoredOrReported_data()
    {
        QTest::addColumn<QString>("issue");
        QTest::addColumn<QString>("noteType");
        QTest::addColumn<bool>("stored");
        QTest::newRow("book not installed") << "DURF0404"
                                            << "page" << true;
        QTest::newRow("cannot be stored") << QString(ISSUE) << "nowhere" << false;
    }

    void receivedContentIsStoredOrReported()
    {
        QFETCH(QString, issue);
        QFETCH(QString, noteType);
        QFETCH(bool, stored);
        QDir(FileManager::getIssueDataFolder("DURF0404")).removeRecursively();
        const QString id = "fo-recv-" + QString::number(stored);
        serve(id, 100804,
              {{"issueCode", issue},
               {"referenceId", "3"},
               {"type", noteType},
               {"contentType", "text"},
               {"body", "dal server"},
               {"displayMode", "float"}},
              1750000000u);
        Sync *sync = SyncFixture::freshSync();
        QCOMPARE(run(sync), stored ? Synced : NotSynced);
        const QVariantMap note = archive()->getNoteFromLocalDB(FileManager::getIssueLocalDbPath(issue), issue, id);
        QCOMPARE(note.value("note_text").toString(), stored ? QStringLiteral("dal server") : QString());
        // Not indexed unless stored, so the next run receives it again.
        QCOMPARE(archive()->getSyncData(id).isEmpty(), !stored);
        QDir(FileManager::getIssueDataFolder("DURF0404")).removeRecursively();
    }

    // A stalled request ends after the edition's time limit as a failed run;
    // the service is free for the next one.
    void stalledRequestEndsTheRun_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("resource list") << "/cm/resources/list";
        QTest::newRow("upload step") << "/cm/resources/[^/]+/ZEFIRA/fo-stall-send";
        QTest::newRow("resource download") << "/cm/resources/[^/]+/ZEFIRA/fo-stall-recv";
    }

    void stalledRequestEndsTheRun()
    {
        QFETCH(QString, pattern);
        TestSupport::loadTestEdition(QJsonObject{{"REQUEST_TIMEOUT_MS", 400}});
        {
            ContentsManager contents(ISSUE);
            QVERIFY(contents.setBookmark("31", "Da inviare", "fo-stall-send", 1700000000u));
        }
        QVERIFY(archive()->insertItem("fo-stall-send", ISSUE, 1700000000u, 100801, "", "", 0));
        serve("fo-stall-recv", 100801, {{"issueCode", ISSUE}, {"referenceId", "32"}, {"title", "Da ricevere"}},
              1750000000u);
        Sync *sync = SyncFixture::freshSync();
        SamplePublisher::Fault stall;
        stall.stall = true;
        TestSupport::publisher().setFault(pattern.toStdString(), stall);
        const Outcome outcome = run(sync, 10000);
        TestSupport::publisher().clearFaults();
        TestSupport::loadTestEdition();
        QCOMPARE(outcome, NotSynced);
        QVERIFY(!sync->isBusy());
        QCOMPARE(run(sync), Synced);
    }

    // The minute check that fires while the run the user asked for waits for
    // its list does not cancel that run: it completes and receives.
    void minuteCheckLeavesTheUserRunAlone()
    {
        serve("fo-minute", 100801, {{"issueCode", ISSUE}, {"referenceId", "41"}, {"title", "Dal server"}}, 1750000000u);
        Sync *sync = SyncFixture::freshSync();
        SamplePublisher::Fault slow;
        slow.delayMs = 800;
        slow.times = 1;
        TestSupport::publisher().setFault("/cm/resources/list", slow);
        QSignalSpy synced(sync, &Sync::synced);
        QSignalSpy notSynced(sync, &Sync::notSynced);
        const int before = TestSupport::publisher().requestCount("/cm/resources/list");
        sync->startSync();
        QVERIFY(TestSupport::waitUntil(
            [&] { return TestSupport::publisher().requestCount("/cm/resources/list") > before; }, 10000));
        sync->checkSync(); // the minute timer
        QVERIFY(TestSupport::waitUntil([&] { return !synced.isEmpty() || !notSynced.isEmpty(); }, 15000));
        QVERIFY(TestSupport::waitUntil([&] { return !sync->isBusy(); }, 15000));
        QCOMPARE(notSynced.size(), 0);
        QCOMPARE(synced.size(), 1);
        QVERIFY(!archive()->getSyncData("fo-minute").isEmpty());
        QCOMPARE(bookmarkRow(ISSUE, "fo-minute").value("label").toString(), QStringLiteral("Dal server"));
    }

    // A failed run says so on the status panel, with the time of the next
    // try; that try (the minute check) runs it again, and once it completes
    // the panel no longer speaks of a failure.
    void failedRunIsShownAndTriedAgain()
    {
        Sync *sync = SyncFixture::freshSync();
        SamplePublisher::Fault f;
        f.status = 500;
        f.times = 1;
        TestSupport::publisher().setFault("/cm/resources/list", f);
        QCOMPARE(run(sync), NotSynced);
        QVERIFY(Sync::lastRunFailed());
        const QDateTime next = Sync::nextTryTime();
        QVERIFY(next >= QDateTime::currentDateTime().addSecs(-1));
        QVERIFY(next <= QDateTime::currentDateTime().addSecs(61));
        {
            SyncPopup popup;
            popup.setNotSyncedStateWidget();
            QVERIFY(!popup.failureLabel()->isHidden());
            QCOMPARE(popup.failureLabel()->text(),
                     QStringLiteral("The last synchronisation failed. It will be tried again at %1.")
                         .arg(next.toString("HH:mm")));
        }

        serve("fo-retry", 100801, {{"issueCode", ISSUE}, {"referenceId", "42"}, {"title", "Riprovato"}}, 1750000000u);
        QSignalSpy synced(sync, &Sync::synced);
        sync->checkSync(); // the minute timer
        QVERIFY(TestSupport::waitUntil([&] { return !synced.isEmpty() && !sync->isBusy(); }, 15000));
        QVERIFY(!archive()->getSyncData("fo-retry").isEmpty());
        QVERIFY(!Sync::lastRunFailed());
        SyncPopup popup;
        popup.setNotSyncedStateWidget();
        QVERIFY(popup.failureLabel()->isHidden());
    }

    // A list answer beyond the edition's size limit is not read on: the run
    // fails. Within the limit the same answer is read.
    void answerBeyondTheLimitFailsTheRun_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("outcome");
        QTest::newRow("beyond") << 4000 << int(NotSynced);
        QTest::newRow("within") << 400000 << int(Synced);
    }

    void answerBeyondTheLimitFailsTheRun()
    {
        QFETCH(int, limit);
        QFETCH(int, outcome);
        TestSupport::loadTestEdition(QJsonObject{{"ANSWER_MAX_BYTES", limit}});
        Sync *sync = SyncFixture::freshSync();
        SamplePublisher::Fault big;
        big.status = 200;
        big.contentType = "application/json";
        big.body = "{\"Result\":\"OK\",\"Metadatas\":[],\"Padding\":\"" + std::string(200000, 'x') + "\"}";
        TestSupport::publisher().setFault("/cm/resources/list", big);
        const Outcome got = run(sync);
        TestSupport::publisher().clearFaults();
        TestSupport::loadTestEdition();
        QCOMPARE(int(got), outcome);
        QCOMPARE(run(sync), Synced);
    }

    // One resource that can never be stored (a broken package) fails one
    // run, which says so; it stays pending and is not fetched again while
    // the server has the same copy, and the other resources complete.
    void unstorableResourceStaysPending()
    {
        serveZip("fo-broken", 100805, QByteArray("this is not a zip package"), 1750000000u);
        serve("fo-fine", 100801, {{"issueCode", ISSUE}, {"referenceId", "43"}, {"title", "Buono"}}, 1750000000u);
        Sync *sync = SyncFixture::freshSync();
        QCOMPARE(run(sync), NotSynced);
        QVERIFY(!archive()->getSyncData("fo-fine").isEmpty());
        QVERIFY(archive()->getSyncData("fo-broken").isEmpty());
        const int fetched = requestsWith("GET", "/ZEFIRA/fo-broken");
        QVERIFY(fetched >= 1);

        QCOMPARE(run(sync), Synced);
        QCOMPARE(run(sync), Synced);
        QCOMPARE(requestsWith("GET", "/ZEFIRA/fo-broken"), fetched);
        QVERIFY(archive()->getSyncData("fo-broken").isEmpty());

        // A newer copy on the server is fetched again.
        serveZip("fo-broken", 100805, QByteArray("still not a zip"), 1760000000u);
        QCOMPARE(run(sync), NotSynced);
        QVERIFY(requestsWith("GET", "/ZEFIRA/fo-broken") > fetched);
    }

    // A disk that fills up while a received notebook is extracted: nothing
    // of it is stored (no notebook missing a file, no archive row) and the
    // resource is not reported as stored.
    void fullDiskWhileReceivingANotebook()
    {
        SyncPostprocessor post;
        const QString id = QStringLiteral("fo-full");
        const QString folder = FileManager::getNotebooksFolder() + id + "/";
        QDir(folder).removeRecursively();
        QByteArray picture(200000, '\0');
        for (int i = 0; i < picture.size(); ++i)
            picture[i] = char((i * 7919) % 251);
        const QByteArray bytes = package({{"descriptor.json", R"({"id":"fo-full","path":"SC_fo-full","title":"X"})"},
                                          {"SC_fo-full/index.html", "<html>nuovo</html>"},
                                          {"SC_fo-full/photo.png", picture}});
        QVERIFY(!bytes.isEmpty());
        auto action = receiving(id, 100806);
        AppZip::JlCompress::setDiskRoomForTests(1000);
        const bool stored = post.storeResource(action.get(), bytes);
        AppZip::JlCompress::setDiskRoomForTests(-1);
        QVERIFY(!stored);
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(archive()->getSyncData(id).isEmpty());

        // With room again the same package is stored whole.
        auto again = receiving(id, 100806);
        QVERIFY(post.storeResource(again.get(), bytes));
        QCOMPARE(readAll(folder + "photo.png"), picture);
        QDir(folder).removeRecursively();
    }

    // The disk that a received content goes to has no room left: the content
    // is not reported as stored, what was stored there before stays as it
    // was (a local notebook, a capture's image, the issue's rows), nothing of
    // the new copy is left beside it and the archive holds no record of it;
    // with room again the same content is stored.
    void fullDiskStoresNothingOfAReceivedContent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("notebook") << "notebook";
        QTest::newRow("screen capture") << "capture";
        QTest::newRow("bookmark") << "bookmark";
    }

    void fullDiskStoresNothingOfAReceivedContent()
    {
        QFETCH(QString, kind);
        SyncPostprocessor post;
        const QString issue = QStringLiteral("DURF0009");
        QByteArray picture(40000, '\0');
        for (int i = 0; i < picture.size(); ++i)
            picture[i] = char((i * 7919) % 251);
        const QString descriptor = QStringLiteral("descriptor.json");
        QString folder; // the full disk's
        QString syncId;
        int resType = 0;
        QString type = QStringLiteral("application/zip");
        QByteArray data;
        if (kind == "notebook") {
            syncId = "fd-nb";
            resType = 100806;
            folder = FileManager::getNotebooksFolder();
            data = package({{descriptor, R"({"id":"fd-nb","path":"SC_fd-nb","title":"X"})"},
                            {"SC_fd-nb/index.html", "<html>nuovo</html>"},
                            {"SC_fd-nb/photo.png", picture}});
        } else if (kind == "capture") {
            syncId = "fd-sc";
            resType = 100805;
            folder = FileManager::getScreenCapturesFolder(issue);
            data = package(
                {{descriptor,
                  QJsonDocument::fromVariant(QVariantMap{{"issueCode", issue}, {"files", QStringList{"SC_fd.png"}}})
                      .toJson()},
                 {"SC_fd.png", picture}});
        } else {
            syncId = "fd-bm";
            resType = 100801;
            type = "application/json";
            folder = FileManager::getIssueDataFolder(issue);
            data =
                QJsonDocument::fromVariant(QVariantMap{{"issueCode", issue}, {"referenceId", "4"}, {"title", "Nuovo"}})
                    .toJson();
        }
        QVERIFY(!data.isEmpty());
        TestSupport::FullDisk disk(folder);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.whyNot()));
        // What the disk held before.
        if (kind == "notebook") {
            writeFile(folder + syncId + "/index.html", "<html>mio quaderno</html>");
        } else if (kind == "capture") {
            writeFile(folder + "SC_fd.png", "OLD PIXELS");
        } else {
            auto earlier = receiving("fd-bm0", resType, type);
            QVERIFY(post.storeResource(
                earlier.get(),
                QJsonDocument::fromVariant(QVariantMap{{"issueCode", issue}, {"referenceId", "3"}, {"title", "Prima"}})
                    .toJson()));
        }
        QVERIFY(disk.fill(0));
        const QMap<QString, QByteArray> before = filesBelow(folder);

        auto action = receiving(syncId, resType, type);
        QVERIFY(!post.storeResource(action.get(), data));
        QCOMPARE(filesBelow(folder), before);
        QVERIFY(archive()->getSyncData(syncId).isEmpty());
        if (kind == "capture")
            QCOMPARE(rowsWith(issue, "screencapture", syncId), 0);
        if (kind == "bookmark")
            QCOMPARE(rowsWith(issue, "bookmark", syncId), 0);

        disk.empty();
        auto again = receiving(syncId, resType, type);
        QVERIFY(post.storeResource(again.get(), data));
        QVERIFY(!archive()->getSyncData(syncId).isEmpty());
        if (kind == "notebook")
            QCOMPARE(readAll(folder + syncId + "/photo.png"), picture);
        if (kind == "capture")
            QCOMPARE(readAll(folder + "SC_fd.png"), picture);
        if (kind == "bookmark")
            QCOMPARE(bookmarkRow(issue, syncId).value("label").toString(), QStringLiteral("Nuovo"));
    }

    // What a run writes is the user's alone, whatever the process umask: a
    // received notebook's folder 0700 and its files 0600, a received
    // attachment 0600.
    void receivedFilesAreOwnerOnly()
    {
        const mode_t old = ::umask(022);
        SyncPostprocessor post;
        const QString id = QStringLiteral("fo-modes");
        const QString folder = FileManager::getNotebooksFolder() + id + "/";
        QDir(folder).removeRecursively();
        auto action = receiving(id, 100806);
        const bool notebook =
            post.storeResource(action.get(),
                               package({{"descriptor.json", R"({"id":"fo-modes","path":"SC_fo-modes","title":"X"})"},
                                        {"SC_fo-modes/index.html", "<html>mio</html>"}}));
        const QString image = FileManager::getScreenCapturesFolder(ISSUE) + "SC_fo-modes.png";
        QFile::remove(image);
        auto capture = receiving("fo-modes-sc", 100805);
        const bool shot = post.storeResource(
            capture.get(),
            package({{"descriptor.json",
                      QJsonDocument::fromVariant(
                          QVariantMap{{"issueCode", ISSUE}, {"files", QStringList{"SC_fo-modes.png"}}})
                          .toJson()},
                     {"SC_fo-modes.png", "PNG PIXELS"}}));
        ::umask(old);
        QVERIFY(notebook);
        QCOMPARE(TestSupport::modeOf(QDir::cleanPath(folder)), 0700);
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QVERIFY(files.contains("index.html"));
        for (const QString &name : files)
            QVERIFY2(TestSupport::modeOf(folder + name) == 0600, qPrintable(name));
        QVERIFY(shot);
        QCOMPARE(TestSupport::modeOf(image), 0600);
        QDir(folder).removeRecursively();
    }

    // A received notebook replaces the local one only once its new copy is
    // complete: a package whose folder is missing leaves the notebook intact.
    void receivedNotebookReplacesOnlyWhenComplete()
    {
        SyncPostprocessor post;
        const QString id = QStringLiteral("fo-nb");
        const QString folder = FileManager::getNotebooksFolder() + id + "/";
        QDir(folder).removeRecursively();
        writeFile(folder + "index.html", "<html>mio quaderno</html>");
        writeFile(folder + "descriptor.json", R"({"title":"Mio"})");
        const QByteArray broken = package({{"descriptor.json", R"({"id":"fo-nb","path":"SC_fo-nb","title":"X"})"}});
        QVERIFY(!broken.isEmpty());
        auto action = receiving(id, 100806);
        QVERIFY(!post.storeResource(action.get(), broken));
        QCOMPARE(readAll(folder + "index.html"), QByteArray("<html>mio quaderno</html>"));
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{"descriptor.json", "index.html"}));
        QVERIFY(archive()->getSyncData(id).isEmpty());

        // A complete package replaces it whole, leaving nothing beside it.
        const QByteArray good = package({{"descriptor.json", R"({"id":"fo-nb","path":"SC_fo-nb","title":"X"})"},
                                         {"SC_fo-nb/index.html", "<html>nuovo</html>"}});
        auto again = receiving(id, 100806);
        QVERIFY(post.storeResource(again.get(), good));
        QCOMPARE(readAll(folder + "index.html"), QByteArray("<html>nuovo</html>"));
        QCOMPARE(QDir(FileManager::getNotebooksFolder())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                     .filter(id),
                 QStringList{id});
        QDir(folder).removeRecursively();
    }

    // A received screen capture whose image is missing from its package is
    // not stored, and the local image of that name stays as it was.
    void receivedAttachmentKeepsTheOldFileWhenTheCopyFails()
    {
        SyncPostprocessor post;
        const QString image = FileManager::getScreenCapturesFolder(ISSUE) + "SC_fo.png";
        writeFile(image, "OLD PIXELS");
        const QByteArray bytes =
            package({{"descriptor.json",
                      QJsonDocument::fromVariant(QVariantMap{{"issueCode", ISSUE}, {"files", QStringList{"SC_fo.png"}}})
                          .toJson()}});
        auto action = receiving("fo-sc", 100805);
        QVERIFY(!post.storeResource(action.get(), bytes));
        QCOMPARE(readAll(image), QByteArray("OLD PIXELS"));
        QVERIFY(archive()->getSyncData("fo-sc").isEmpty());
    }
};

APP_TEST_CLASS(TestSyncFaults)
#include "tst_faults.moc"
