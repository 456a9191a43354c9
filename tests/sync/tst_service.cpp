/*
 * Drives the Sync singleton through its public calls and signals, while the sample publisher plays
 * the server and CmResources gives direct access to what that server holds. Tests seed the local
 * side in two places that must agree, the archive index (insertItem) and the content rows
 * (ContentsManager), then run and compare both sides. Sync, the archive, the publisher's faults
 * and the connectivity status are shared by the whole process, so init resets the first three
 * before each test. Faults set on a publisher path keep a request pending or make it fail. Most
 * waiting goes through the event loop with waitUntil; fixed waits are used to show that nothing
 * more happens.
 */
#include "syncfixture.h"

#include "accounts/onlinestatus.h"
#include "foundation/constants.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "samplepublisher/cm_routes.h"
#include "shell/startupseams.h"
#include "sync/classmanager.h"
#include "sync/serverdate.h"
#include "sync/sync.h"
#include "sync/syncexecutor.h"
#include "sync/syncpostprocessor.h"
#include "sync/synctestsstore.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/bookmark.h"
#include "usercontents/contentsmanager.h"
#include "usercontents/quizorareport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrlQuery>
#include <QtTest>

// The synchronisation service: its state, the diff of the server's list with
// the archive, whole runs against the sample publisher, notification
// attachments, applying finished runs, sharing addresses and the class
// manager.
class TestService : public QObject
{
    Q_OBJECT

    static constexpr const char *ISSUE = "DURN0002";

    static ArchiveDbManager *archive() { return ArchiveDbManager::getInstance(); }

    // The service goes first, so that no instance from the previous test is left working on stores
    // that are being emptied. The next getInstance() then builds a new one with its own state.
    static void resetStores()
    {
        Sync::destroy();
        archive()->deleteAllItems();
        CmResources::clear();
        TestSupport::publisher().clearFaults();
    }

    // Writes straight into the publisher's store, as if another computer had uploaded the item
    // earlier. The descriptor is stored as JSON text, so this suits plain items and not zipped
    // ones. Passing another owner gives a resource that the current user does not own.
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
        r.updated = updated;
        CmResources::put(r);
    }

    static QVariantMap entry(const QString &name, const QString &updated, const QString &created = QString(),
                             const QString &owner = SyncFixture::userId())
    {
        // A missing date counts as the newest, so both are given.
        return {{"Name", name},
                {"OwnerId", owner},
                {"Updated", updated},
                {"Created", created.isEmpty() ? updated : created}};
    }

    // Starts a run and waits for its end.
    static bool runSync(Sync *sync)
    {
        // The spy is attached before the start, so an early signal is not lost. Both conditions
        // are needed: the signal says how the run ended, and the idle state lets the next run
        // start without being dropped. A failed run emits syncFailed and not synced, so the wait
        // then ends with false.
        QSignalSpy synced(sync, &Sync::synced);
        sync->startSync();
        return TestSupport::waitUntil([&] { return !synced.isEmpty() && !sync->isBusy(); });
    }

private slots:
    // Runs once, before any test. mkpath also succeeds when the folder exists already, so a
    // leftover from an earlier run does no harm.
    void initTestCase() { QDir().mkpath(FileManager::getIssueDataFolder(ISSUE)); }

    // Runs before each test and each data row. A failed check leaves its test at once, skipping
    // any clean-up at its end, so this reset is what keeps a leftover fault from reaching the next
    // test.
    void init() { resetStores(); }
    void cleanupTestCase() { resetStores(); }

    void newServiceIsSyncedAndIdle()
    {
        // The synced flag belongs to the instance: mustSync() clears it and signals once, and
        // after destroy() a new instance starts as synced again.
        Sync *sync = SyncFixture::freshSync();
        QVERIFY(sync->isSynced());
        QVERIFY(!sync->isBusy());
        QSignalSpy notSynced(sync, &Sync::notSynced);
        sync->mustSync();
        QCOMPARE(notSynced.count(), 1);
        QVERIFY(!sync->isSynced());
        Sync::destroy();
        QVERIFY(Sync::getInstance()->isSynced());
    }

    // Held, the checks wait, the new instance's first and the user's run
    // alike; released, what waited runs once. The hold ends with the
    // instance.
    void checksHeldUntilReleased()
    {
        Sync::destroy();
        SamplePublisher &publisher = TestSupport::publisher();
        // A baseline is taken because requests made by earlier tests may already be counted.
        const int before = publisher.requestCount("/cm/resources/list");
        // The hold is static and must be set before getInstance(), or the first check of the new
        // instance could leave before it.
        Sync::holdChecks();
        Sync *sync = Sync::getInstance();
        QSignalSpy synced(sync, &Sync::synced);
        sync->startSync();
        // Gives a request that slipped past the hold time to reach the publisher; without the wait
        // an unchanged count would prove nothing.
        QTest::qWait(150);
        QCOMPARE(publisher.requestCount("/cm/resources/list"), before);
        QVERIFY(!sync->isBusy());
        Sync::releaseChecks();
        QVERIFY(!Sync::checksHeld());
        QVERIFY(TestSupport::waitUntil([&] { return publisher.requestCount("/cm/resources/list") > before; }));
        QVERIFY(TestSupport::waitUntil([sync] { return !sync->isBusy(); }));
        // Two checks were waiting, the instance's own and the one from startSync(). The pause lets
        // a second request show itself, so before + 1 proves that they were merged into one.
        QTest::qWait(50);
        QCOMPARE(publisher.requestCount("/cm/resources/list"), before + 1);
        QVERIFY(synced.count() >= 1);
        // The hold is set again just to show that destroy() lifts it; being static, it would
        // otherwise silence the instances of later tests.
        Sync::holdChecks();
        Sync::destroy();
        QVERIFY(!Sync::checksHeld());
    }

    void startWhileBusyAndStop()
    {
        Sync *sync = SyncFixture::freshSync();
        // A stalled list request never gets its answer, which keeps the service busy for as long
        // as the test needs to look at it.
        SamplePublisher::Fault stall;
        stall.stall = true;
        TestSupport::publisher().setFault("/cm/resources/list", stall);
        QSignalSpy syncing(sync, &Sync::syncing);
        QSignalSpy synced(sync, &Sync::synced);
        QSignalSpy notSynced(sync, &Sync::notSynced);
        sync->startSync();
        QVERIFY(sync->isBusy());
        sync->startSync(); // dropped: a list request is in flight
        // The second start sends nothing, but it still emits syncing, so the interface gets the
        // signal for each call.
        QCOMPARE(syncing.count(), 2);
        sync->stopSync();
        QVERIFY(!sync->isBusy());
        QVERIFY(!sync->isSynced());
        // A stop ends the run silently. Neither outcome signal is emitted, and code that waits for
        // one of them after stopSync() would wait in vain; the state has to be read from isBusy()
        // and isSynced().
        QCOMPARE(synced.count(), 0);
        QCOMPARE(notSynced.count(), 0);
        TestSupport::publisher().clearFaults();
        // With the fault gone, a late answer or a restarted request would show up during this
        // pause. The service has to stay idle.
        QTest::qWait(100);
        QVERIFY(!sync->isBusy());
    }

    void loadActionsState()
    {
        Sync *sync = SyncFixture::freshSync();
        QSignalSpy synced(sync, &Sync::synced);
        QSignalSpy notSynced(sync, &Sync::notSynced);
        // An empty list means that server and archive agree, so it is reported as synced and
        // leaves the executor with nothing. A list with one action gives notSynced and is handed
        // to the executor.
        sync->loadActions({});
        QCOMPARE(synced.count(), 1);
        QVERIFY(sync->executor()->loadedActions().isEmpty());
        SyncAction action("x", SYNC_ACTION_TYPE_RECEIVE);
        sync->loadActions({&action});
        QCOMPARE(notSynced.count(), 1);
        QVERIFY(!sync->isSynced());
        QCOMPARE(sync->executor()->loadedActions(), QList<SyncAction *>{&action});
        // No startSync() came before, so the loaded action is known but not carried out.
        sync->finishRequest(); // a check: nothing starts
        QVERIFY(!sync->executor()->isRunning());
        // The executor holds a pointer to an action on this function's stack, while the service
        // lives on after the test. It has to let go of it before the function returns.
        sync->executor()->releaseActions();
    }

    void serverLocalDiff()
    {
        Sync *sync = SyncFixture::freshSync();
        // All rows in the archive carry the same time t, and the server dates lie 100 seconds
        // before or after it, so each outcome depends on the entry and not on the row.
        const uint t = 1700000000u;
        const QString same = formatServerDate(t);
        const QString older = formatServerDate(t - 100);
        const QString newer = formatServerDate(t + 100);
        // The last argument is the server's resource id (kel_id). Zero means the item was never
        // uploaded, so its absence from the server's list leads to a send (l-send). With another
        // value the same absence means it was deleted there (l-gone, 5). The removed mark on r-del
        // wins even over a newer server copy.
        archive()->insertItem("r-del", ISSUE, t, 100801, "", "", 3);
        archive()->setItemRemoved("r-del");
        archive()->insertItem("r-newer", ISSUE, t, 100801, "", "", 4);
        archive()->insertItem("r-older", ISSUE, t, 100801, "", "", 4);
        archive()->insertItem("r-equal", ISSUE, t, 100801, "", "", 4);
        archive()->insertItem("r-created", ISSUE, t, 100801, "", "", 4);
        archive()->insertItem("r-nodate", ISSUE, t, 100801, "", "", 4);
        archive()->insertItem("l-send", ISSUE, t, 100801, "", "", 0);
        archive()->insertItem("l-gone", ISSUE, t, 100801, "", "", 5);
        archive()->insertItem("other", ISSUE, t, 100801, "", "", 7);
        archive()->insertItem("l-highlight", ISSUE, t, 100803, "", "", 0);
        // What goes to the server is read from the local rows.
        {
            ContentsManager contents(ISSUE);
            QVERIFY(contents.setBookmark("1", "Inviato", "l-send", t));
            QVERIFY(contents.setBookmark("2", "Aggiornato", "r-older", t));
        }
        // SYNC_MUTEX is an entry that must give no action. r-created has an older update date but
        // a newer creation date, and is received: the later of the two dates counts. The entry
        // named other belongs to another user and is passed over, so its local row, with id 7, is
        // treated like l-gone.
        const QVariantList entries{entry("SYNC_MUTEX", newer),
                                   entry("r-new", newer),
                                   entry("r-del", newer),
                                   entry("r-newer", newer),
                                   entry("r-older", older),
                                   entry("r-equal", same),
                                   entry("r-created", older, newer),
                                   QVariantMap{{"Name", "r-nodate"}, {"OwnerId", SyncFixture::userId()}},
                                   entry("other", newer, QString(), "u-9999")};
        TestSupport::LogRecorder log;
        sync->buildActions(entries);
        QMap<QString, int> types;
        for (SyncAction *a : sync->actions()) {
            // Checked before inserting, because the map would hide a second action for the same
            // id. The user id is the current user's for each action, also for the item listed
            // under u-9999.
            QVERIFY2(!types.contains(a->getSyncId()), qPrintable(a->getSyncId()));
            types.insert(a->getSyncId(), a->getType());
            QCOMPARE(a->getUserId(), SyncFixture::userId());
        }
        // Three names are missing on purpose: SYNC_MUTEX, r-equal, whose dates match to the
        // second, and l-highlight, whose type 100803 cannot be sent. With t = 1700000000, r-older
        // has 1699999900 on the server and is updated there, while r-newer has 1700000100 and is
        // received.
        const QMap<QString, int> expected{
            {"r-new", SYNC_ACTION_TYPE_RECEIVE},     {"r-del", SYNC_ACTION_TYPE_DELETE},
            {"r-newer", SYNC_ACTION_TYPE_RECEIVE},   {"r-older", SYNC_ACTION_TYPE_UPDATE},
            {"r-created", SYNC_ACTION_TYPE_RECEIVE}, {"r-nodate", SYNC_ACTION_TYPE_RECEIVE},
            {"l-send", SYNC_ACTION_TYPE_SEND},       {"l-gone", SYNC_ACTION_TYPE_DELETE},
            {"other", SYNC_ACTION_TYPE_DELETE}};
        QCOMPARE(types, expected);
        // The first pass comes first, in the server's order.
        QCOMPARE(sync->actions().first()->getSyncId(), QStringLiteral("r-new"));
        // r-new has no archive row to take metadata from, while r-newer carries the data of its
        // row, including the resource id 4. The loop passes over other ids; that r-newer is
        // present at all was settled by the comparison above.
        QVERIFY(sync->actions().first()->getMetadata().isEmpty());
        for (SyncAction *a : sync->actions())
            if (a->getSyncId() == "r-newer")
                QCOMPARE(a->getMetadata().value("kel_id").toInt(), 4);
        QVERIFY(log.contains("Sync::createSendOrUpdateAction() Invalid or ignored res type  100803"));
        QVERIFY(log.contains("Sync::createSendOrUpdateAction() Unable to build action"));
    }

    void sendAndUpdateActions()
    {
        Sync *sync = SyncFixture::freshSync();
        // The type is given as text here and as a number for the report further down; both forms
        // have to be converted to the same integer.
        const QVariantMap row{{"type", "100801"}, {"issue_code", ISSUE}, {"timestamp", 1234}};
        {
            // Without its local row an item is never sent: it would
            // overwrite the server's copy with an empty one.
            TestSupport::LogRecorder log;
            QVERIFY(!sync->createSendOrUpdateAction("nobody", row, false));
            QVERIFY(log.contains("No local content for"));
        }
        {
            ContentsManager contents(ISSUE);
            QVERIFY(contents.setBookmark("4", "Segnalibro", "nobody", 1234));
        }
        // The last argument chooses between a send (false) and an update (true); the content is
        // read in the same way for both.
        std::unique_ptr<SyncAction> send(sync->createSendOrUpdateAction("nobody", row, false));
        QVERIFY(send);
        QCOMPARE(send->getType(), SYNC_ACTION_TYPE_SEND);
        QCOMPARE(send->getResType(), 100801);
        QCOMPARE(send->getStatus(), int(SYNC_ACTION_STATUS_WAITING));
        QVERIFY(dynamic_cast<Bookmark *>(send->getItem()));
        QCOMPARE(send->getItem()->getSyncId(), QStringLiteral("nobody"));
        QCOMPARE(send->getMetadata().value("issueCode").toString(), QString(ISSUE));
        // The item is deleted by hand, apart from the action in the unique_ptr. The update below
        // builds an item of its own, which needs the same treatment.
        delete send->getItem();
        std::unique_ptr<SyncAction> update(sync->createSendOrUpdateAction("nobody", row, true));
        QCOMPARE(update->getType(), SYNC_ACTION_TYPE_UPDATE);
        delete update->getItem();

        TestSupport::LogRecorder log;
        // An empty row has no type, which converts to 0. The type is tested before the local
        // content is looked up, hence this message and not the one about missing content.
        QVERIFY(!sync->createSendOrUpdateAction("x", QVariantMap(), false));
        QVERIFY(log.contains("Sync::createSendOrUpdateAction() Invalid or ignored res type  0"));
        // Test reports come from the digital-test store.
        const QVariantMap report{{"type", 100809}, {"issue_code", ISSUE}};
        // With the reader installed so far there is no report for q1, and no content means no
        // action, as with the bookmark.
        QVERIFY(!sync->createSendOrUpdateAction("q1", report, false));
        // Replaces the reader for the whole process with one that builds a report for whatever id
        // it is asked for. The row alone did not change, so the action that follows comes from the
        // reader.
        SyncTestsStore::setReportReader([](const QString &syncId, const QString &issueCode) {
            return new QuizoraReport("<p/>", syncId, issueCode, "1", "2", "ok", QVariantMap());
        });
        std::unique_ptr<SyncAction> quiz(sync->createSendOrUpdateAction("q1", report, false));
        // Puts the application's own reader back before the checks: a failing QVERIFY returns at
        // once and would leave the substitute in place for later tests.
        ApplicationShell::installStartupSeams();
        QVERIFY(quiz);
        QCOMPARE(quiz->getResType(), 100809);
        QVERIFY(!quiz->getMetadata().value("Updated").isValid());
        delete quiz->getItem();
    }

    void wholeRuns()
    {
        const uint local = 1700000000u;
        {
            ContentsManager contents(ISSUE);
            QVERIFY(contents.setBookmark("2", "Segnalibro", "e2e-bm", local));
        }
        // The archive row with id 0 is what makes the run send the bookmark; the content row
        // written above is what gets sent. One without the other would not do.
        QVERIFY(archive()->insertItem("e2e-bm", ISSUE, local, 100801, "", "", 0));
        serve("e2e-note", 100804,
              {{"issueCode", ISSUE},
               {"referenceId", "3"},
               {"type", "page"},
               {"contentType", "text"},
               {"body", "dal server"},
               {"displayMode", "float"}},
              1750000000u);
        Sync *sync = SyncFixture::freshSync();
        QVERIFY(!sync->isSynced()); // the check found work to do
        QVERIFY(runSync(sync));
        QVERIFY(sync->isSynced());

        // Sent: the server holds the bookmark with the local time.
        const CmResources::Resource sent = CmResources::get(SyncFixture::userId().toStdString(), "e2e-bm");
        QCOMPARE(sent.resourceType, 100801);
        // The server keeps the local time and not the time of the upload. A later server date
        // would make the next check take the item for a newer one and receive it again.
        QCOMPARE(sent.updated, local);
        QVariantMap row = archive()->getSyncData("e2e-bm");
        // The id changes from 0 to the server's. From here on, a missing entry on the server means
        // a deletion and no longer a new item to send.
        QCOMPARE(row.value("kel_id").toInt(), sent.id);
        QCOMPARE(row.value("timestamp").toUInt(), local);
        QVERIFY(row.value("url").toString().endsWith("/resources/" + SyncFixture::userId() + "/ZEFIRA/e2e-bm"));
        // Received: the note is stored locally and indexed with its resource id.
        const QString db = FileManager::getIssueLocalDbPath(ISSUE);
        QCOMPARE(archive()->getNoteFromLocalDB(db, ISSUE, "e2e-note").value("note_text").toString(),
                 QStringLiteral("dal server"));
        QCOMPARE(archive()->getSyncData("e2e-note").value("kel_id").toInt(),
                 CmResources::get(SyncFixture::userId().toStdString(), "e2e-note").id);
        QCOMPARE(archive()->getSyncData("e2e-note").value("timestamp").toUInt(), 1750000000u);

        // Nothing changed: nothing moves.
        TestSupport::publisher().clearRequests();
        QVERIFY(runSync(sync));
        // The single request is the list itself. Equal dates on both sides give no actions, so no
        // content is fetched or uploaded.
        QCOMPARE(TestSupport::publisher().requests().size(), size_t(1));

        // Deleted locally: gone on both sides.
        QVERIFY(archive()->setItemRemoved("e2e-bm"));
        QVERIFY(runSync(sync));
        QVERIFY(!CmResources::exists(SyncFixture::userId().toStdString(), "e2e-bm"));
        QVERIFY(archive()->getSyncData("e2e-bm").isEmpty());
        QVERIFY(archive()->getBookmarkFromLocalDB(db, ISSUE, "e2e-bm").isEmpty());
        // Gone from the server: removed locally.
        CmResources::clear();
        // The note got a resource id when it was received, so its absence from the list leads to a
        // local deletion and not to an upload.
        QVERIFY(runSync(sync));
        QVERIFY(archive()->getSyncData("e2e-note").isEmpty());
        QVERIFY(archive()->getNoteFromLocalDB(db, ISSUE, "e2e-note").isEmpty());
    }

    void zippedContentTravelsBothWays()
    {
        const QString image = FileManager::getScreenCapturesFolder(ISSUE) + "SC_e2e.png";
        QDir().mkpath(FileManager::getScreenCapturesFolder(ISSUE));
        {
            QFile f(image);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("PIXELS");
        }
        {
            ContentsManager contents(ISSUE);
            QVERIFY(contents.insertScreenCapture("4", image, "Cattura", "e2e-sc", 1710000000u));
        }
        QVERIFY(archive()->insertItem("e2e-sc", ISSUE, 1710000000u, 100805, "", "", 0));
        Sync *sync = SyncFixture::freshSync();
        QVERIFY(runSync(sync));
        const CmResources::Resource sent = CmResources::get(SyncFixture::userId().toStdString(), "e2e-sc");
        QCOMPARE(sent.mimeType, std::string("application/zip"));
        // The zip is a temporary file of the upload and must not stay in the archive folder.
        QVERIFY(!QFile::exists(FileManager::getArchiveFolder() + "e2e-sc.zip"));

        // Another computer: nothing of it is here yet.
        {
            ContentsManager contents(ISSUE);
            QVERIFY(contents.deleteScreenCapture("e2e-sc"));
        }
        // The return value is not looked at, since deleting the capture may already have taken the
        // file away; the check that follows is what counts.
        QFile::remove(image);
        QVERIFY(!QFile::exists(image));
        // The index row has to go as well. Left in place with its id and the same date as the
        // server's, it would count as up to date and nothing would be received.
        QVERIFY(archive()->deleteItem("e2e-sc"));
        QVERIFY(runSync(sync));
        QFile back(image);
        // The picture has to reappear under the same path and with the same bytes, which shows
        // that it was unpacked and not just stored as a zip.
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("PIXELS"));
        const QVariantMap row =
            archive()->getScreencaptureFromLocalDB(FileManager::getIssueLocalDbPath(ISSUE), ISSUE, "e2e-sc");
        QCOMPARE(row.value("body").toString(), QStringLiteral("Cattura"));
        QCOMPARE(archive()->getSyncData("e2e-sc").value("kel_id").toInt(), sent.id);
        QCOMPARE(archive()->getSyncData("e2e-sc").value("timestamp").toUInt(), 1710000000u);
    }

    // Both kinds of content archived as marker lines, a drawing path of a
    // page and the markers of an article, go to the server and come back,
    // each to its own table, on a computer that has neither.
    void markerLinesTravelBothWays_data()
    {
        QTest::addColumn<QString>("syncId");
        QTest::addColumn<QString>("table");
        QTest::newRow("drawing path") << "e2e-path"
                                      << "path";
        QTest::newRow("article markers") << "e2e-markers"
                                         << "marker";
    }

    void markerLinesTravelBothWays()
    {
        QFETCH(QString, syncId);
        QFETCH(QString, table);
        const uint made = 1720000000u;
        const QString db = FileManager::getIssueLocalDbPath(ISSUE);
        // Only the article case uses this text; the drawing path is built from separate arguments.
        const QString serialized = QStringLiteral("type:textContent|3$18$2$marker-green$");
        // Reads the row through a connection of its own and returns all columns by name. The map
        // is empty when the database does not open, the query fails or no row matches. The table
        // name is joined into the statement because SQL placeholders stand for values only.
        auto localRow = [&]() {
            QSqlDatabase conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("markerLines"));
            conn.setDatabaseName(db);
            QVariantMap row;
            if (conn.open()) {
                QSqlQuery query(conn);
                query.prepare(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE sync_id = ?"));
                query.addBindValue(syncId);
                if (query.exec() && query.first())
                    for (int i = 0; i < query.record().count(); ++i)
                        row.insert(query.record().fieldName(i), query.value(i));
            }
            // Qt wants no connection object or query in use when a connection is removed. The
            // query has ended with its block, and assigning an empty object drops the last handle.
            conn = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("markerLines"));
            return row;
        };
        {
            ContentsManager contents(ISSUE);
            if (table == QLatin1String("path"))
                QVERIFY(contents.insertPath("5", "marker", "255,255,0", "130", 12, "0.25,0.5,0.75,1", syncId, made));
            else
                QVERIFY(contents.setMarkers("41", serialized, syncId, made));
        }
        // Both kinds share type 100802, so on the way back the type alone cannot say which table
        // the content belongs to.
        QVERIFY(archive()->insertItem(syncId, ISSUE, made, 100802, "", "", 0));
        Sync *sync = SyncFixture::freshSync();
        QVERIFY(runSync(sync));
        QVERIFY(CmResources::exists(SyncFixture::userId().toStdString(), syncId.toStdString()));
        const CmResources::Resource sent = CmResources::get(SyncFixture::userId().toStdString(), syncId.toStdString());
        QCOMPARE(sent.resourceType, 100802);
        QCOMPARE(archive()->getSyncData(syncId).value("kel_id").toInt(), sent.id);
        const QVariantMap madeRow = localRow();
        // Needed for the check after the removal: since a failed read also gives an empty map,
        // this proves that the lookup works while the row exists.
        QVERIFY(!madeRow.isEmpty());

        // Another computer: nothing of it is here yet.
        QVERIFY(archive()->removeItemFromLocalDb(syncId));
        QVERIFY(localRow().isEmpty());
        QVERIFY(archive()->deleteItem(syncId));
        QVERIFY(runSync(sync));
        QVariantMap back = localRow();
        QVERIFY(!back.isEmpty());
        QCOMPARE(archive()->getSyncData(syncId).value("type").toInt(), 100802);
        QCOMPARE(archive()->getSyncData(syncId).value("kel_id").toInt(), sent.id);
        // The id is the local row number and may be given anew on insertion. All other columns, as
        // sent and as received, must be equal.
        back.remove(QStringLiteral("id"));
        QVariantMap expected = madeRow;
        expected.remove(QStringLiteral("id"));
        QCOMPARE(back, expected);
    }

    void failedListAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // Each row gives the status and body of the list answer and the log line expected for it;
        // an empty message skips the log check.
        QTest::newRow("http error") << 500 << QByteArray("{}") << "Sync::requestComplete() Error:";
        QTest::newRow("ko") << 200 << QByteArray(R"({"Result":"KO"})") << "";
        // The value is compared with regard to case, so a 200 answer with readable JSON still
        // counts as a failure here.
        QTest::newRow("lower-case ok") << 200 << QByteArray(R"({"Result":"ok"})")
                                       << "Sync::requestComplete() Invalid 'Result' in json ";
    }

    void failedListAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        Sync *sync = SyncFixture::freshSync();
        SamplePublisher::Fault f;
        f.status = status;
        f.body = body.toStdString();
        f.contentType = "application/json";
        // Set after freshSync(), so the first check of the instance gets a normal answer and only
        // the run asked for below meets the fault.
        TestSupport::publisher().setFault("/cm/resources/list", f);
        TestSupport::LogRecorder log;
        // A run asked for ends as failed, never as synced.
        QSignalSpy synced(sync, &Sync::synced);
        QSignalSpy failed(sync, &Sync::syncFailed);
        QSignalSpy notSynced(sync, &Sync::notSynced);
        sync->startSync();
        QVERIFY(TestSupport::waitUntil([&] { return !failed.isEmpty() && !sync->isBusy(); }));
        QCOMPARE(synced.count(), 0);
        QVERIFY(notSynced.count() >= 1);
        QVERIFY(!sync->isSynced());
        QVERIFY(sync->actions().isEmpty());
        if (!message.isEmpty())
            QVERIFY2(log.contains(message), qPrintable(log.messages().join('\n')));
    }

    void notificationAttachment()
    {
        serve("nt-bm", 100801, {{"issueCode", ISSUE}, {"referenceId", "9"}, {"title", "Condiviso"}}, 1760000000u,
              "u-2001");
        Sync *sync = SyncFixture::freshSync();
        QSignalSpy queued(sync, &Sync::receiveActionQueued);
        QSignalSpy synced(sync, &Sync::synced);
        // The address carries both keys of the resource, the owner and the sync id, here u-2001
        // and nt-bm. That is how an item of another user can be fetched although the diff passes
        // over foreign entries.
        sync->downloadNotificationAttachment(CM_BASE_URL + "resources/u-2001/ZEFIRA/nt-bm");
        // Checked without a wait: the action is queued and the service busy by the time the call
        // returns.
        QCOMPARE(queued.count(), 1);
        QVERIFY(sync->isBusy());
        QVERIFY(TestSupport::waitUntil([&] { return !synced.isEmpty() && !sync->isBusy(); }));
        const QVariantMap row =
            archive()->getBookmarkFromLocalDB(FileManager::getIssueLocalDbPath(ISSUE), ISSUE, "nt-bm");
        // The server's title ends up in the local column called label.
        QCOMPARE(row.value("label").toString(), QStringLiteral("Condiviso"));
        QCOMPARE(archive()->getSyncData("nt-bm").value("kel_id").toInt(), CmResources::get("u-2001", "nt-bm").id);
    }

    void attachmentWhileBusy()
    {
        Sync *sync = SyncFixture::freshSync();
        SamplePublisher::Fault stall;
        stall.stall = true;
        TestSupport::publisher().setFault("/cm/resources/list", stall);
        sync->startSync();
        QVERIFY(sync->isBusy());
        QSignalSpy queued(sync, &Sync::receiveActionQueued);
        sync->downloadNotificationAttachment(CM_BASE_URL + "resources/u1/ZEFIRA/first");
        sync->downloadNotificationAttachment(CM_BASE_URL + "resources/u2/ZEFIRA/second");
        QCOMPARE(queued.count(), 0);
        // While a run is going there is room for one waiting attachment, and a later request
        // replaces the earlier one: first is forgotten, second stays. Nothing is queued until the
        // run is over.
        QCOMPARE(sync->pendingUserId(), QStringLiteral("u2"));
        QCOMPARE(sync->pendingSyncId(), QStringLiteral("second"));
        sync->stopSync();
        TestSupport::publisher().clearFaults();
    }

    void applyingFinishedActions()
    {
        Sync *sync = SyncFixture::freshSync();
        archive()->insertItem("ap-send", ISSUE, 100, 100801, "", "", 0);
        archive()->insertItem("ap-update", ISSUE, 200, 100801, "", "", 0);
        archive()->insertItem("ap-error", ISSUE, 300, 100801, "", "", 0);
        archive()->insertItem("ap-highlight", ISSUE, 400, 100803, "", "", 9);
        // The actions are made by hand with their final status, so only the last step is tested,
        // without executor or requests. They live on the stack, so the service must not delete
        // them.
        SyncAction send("ap-send", SYNC_ACTION_TYPE_SEND);
        send.setStatus(SYNC_ACTION_STATUS_EXECUTED);
        SyncAction update("ap-update", SYNC_ACTION_TYPE_UPDATE);
        update.setStatus(SYNC_ACTION_STATUS_EXECUTED);
        update.setMetadata({{"ResourceId", 12}});
        SyncAction error("ap-error", SYNC_ACTION_TYPE_DELETE);
        error.setStatus(SYNC_ACTION_STATUS_ERROR);
        SyncAction highlight("ap-highlight", SYNC_ACTION_TYPE_DELETE);
        highlight.setStatus(SYNC_ACTION_STATUS_EXECUTED);
        QSignalSpy synced(sync, &Sync::synced);
        QSignalSpy failed(sync, &Sync::syncFailed);
        TestSupport::LogRecorder log;
        // The slot is called by name, and QVERIFY also catches a changed name or signature. In the
        // same thread the call is direct, so the results are there when it returns. The extra
        // brackets around the list keep its commas from splitting the macro's arguments.
        QVERIFY(QMetaObject::invokeMethod(
            sync, "postProcessorFinished",
            Q_ARG(QList<SyncAction *>, (QList<SyncAction *>{&send, &update, &error, &highlight}))));
        // One action failed: the run is not reported synced.
        QCOMPARE(synced.count(), 0);
        QCOMPARE(failed.count(), 1);
        QVERIFY(!sync->isSynced());
        QVariantMap row = archive()->getSyncData("ap-send");
        // The send carried no metadata: the date becomes 4294967295, which is -1 as an unsigned
        // 32-bit number, the id 0 and the address empty. The update below had only a ResourceId,
        // so it takes the id 12 and keeps its date of 200.
        QCOMPARE(row.value("timestamp").toLongLong(), 4294967295LL);
        QCOMPARE(row.value("kel_id").toInt(), 0);
        QCOMPARE(row.value("url").toString(), QString());
        row = archive()->getSyncData("ap-update");
        QCOMPARE(row.value("timestamp").toInt(), 200);
        QCOMPARE(row.value("kel_id").toInt(), 12);
        // A delete that ended in error leaves its row, so the next diff can find it again. For the
        // highlight the content cannot be removed, as its type is not handled and is logged, but
        // its archive row goes all the same.
        QVERIFY(!archive()->getSyncData("ap-error").isEmpty());
        QVERIFY(archive()->getSyncData("ap-highlight").isEmpty());
        QVERIFY(log.contains("ArchiveDbManager::removeItemFromLocalDb() Invalid resource type"));
    }

    void shareAddress()
    {
        Bookmark item({{"label", "Pagina 1/2 bis"}, {"kel_type", 100801}}, "s1", QVariantMap());
        item.setKelId("44");
        item.setKelType(100801);
        item.setUrl("http://x/r/1");
        // FullyEncoded keeps the percent signs visible. In the label the spaces become %20 and the
        // slash %2F; a bare slash would still be legal in a query, so this shows that the value is
        // encoded by the service.
        const QString url = Sync::shareUrl(&item).toString(QUrl::FullyEncoded);
        QVERIFY2(
            url.startsWith(CM_BASE_URL + "widget/share?id_res=44&res_name=Pagina%201%2F2%20bis&id_res_type=100801"),
            qPrintable(url));
        QVERIFY2(url.contains("&url_redirect=https%3A%2F%2F"), qPrintable(url));
        // The resource address comes last and is not encoded, unlike url_redirect, where the colon
        // and slashes appear as %3A%2F%2F.
        QVERIFY(url.endsWith("&resource_url=http://x/r/1"));
    }

    void shareWindowClosesAtHomePage()
    {
        Sync *sync = SyncFixture::freshSync();
        // Offline, shareItem() shows a message and opens no window, so without a connection there
        // would be nothing to test here.
        if (!OnlineStatus::getInstance()->isOnline())
            QSKIP("the connectivity probe has not answered online");
        Bookmark item({{"label", "Pagina"}}, "s2", QVariantMap());
        sync->shareItem(&item);
        // A QPointer turns null when the widget is destroyed, which lets the end of the test tell
        // a deleted window from a hidden one.
        QPointer<QWidget> window = sync->shareWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(TestSupport::publisher().requestCount("/cm/widget/share") > 0 || TestSupport::waitUntil([] {
                    return TestSupport::publisher().requestCount("/cm/widget/share") > 0;
                }));
        const std::string query = TestSupport::publisher().requestsTo("/cm/widget/share").back().query;
        // This item has neither resource id nor type, and the parameters are still sent, with
        // empty values.
        QVERIFY2(QString::fromStdString(query).startsWith("id_res=&res_name=Pagina&id_res_type="), query.c_str());
        // Another address leaves it open; the home page closes it.
        QVERIFY(QMetaObject::invokeMethod(sync, "webviewStartedLoading", Q_ARG(QUrl, QUrl("http://elsewhere/"))));
        QVERIFY(window->isVisible());
        // The address is the home page with something added, so the match is on the beginning and
        // not on the whole address.
        QVERIFY(
            QMetaObject::invokeMethod(sync, "webviewStartedLoading", Q_ARG(QUrl, QUrl(Sync::homePageUrl() + "done"))));
        QVERIFY(TestSupport::waitUntil([&] { return window.isNull(); }));
        QVERIFY(!sync->shareWindow());
    }

    void shareOfflineOnlyWarns()
    {
        Sync *sync = SyncFixture::freshSync();
        SamplePublisher::Fault down;
        down.status = 503;
        TestSupport::publisher().setFault("/online", down);
        // The status is kept by its instance, so it has to be dropped after the fault is set; the
        // new one probes again and gets the 503.
        OnlineStatus::destroy();
        QVERIFY(!OnlineStatus::getInstance()->isOnline());
        // Has to exist before shareItem(), so that the warning is recorded and its text can be
        // read.
        MessageBox::Recorder boxes;
        const int shares = TestSupport::publisher().requestCount("/cm/widget/share");
        Bookmark item({{"label", "Pagina"}}, "s3", QVariantMap());
        sync->shareItem(&item);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("Non è possibile condividere dei contenuti se non si è connessi"));
        QVERIFY(!sync->shareWindow());
        QTest::qWait(50);
        QCOMPARE(TestSupport::publisher().requestCount("/cm/widget/share"), shares);
        // First the fault, then the status: an instance created in between would otherwise
        // remember being offline. resetStores() does not touch OnlineStatus, so this test has to
        // restore it.
        TestSupport::publisher().clearFault("/online");
        OnlineStatus::destroy();
    }

    void classManager()
    {
        ClassManager *manager = ClassManager::getInstance();
        QCOMPARE(ClassManager::getInstance(), manager);
        QCOMPARE(manager->getFolder(), FileManager::getUserFolder() + "cm");
        QVERIFY(manager->getFolder().startsWith(QDir::homePath() + "/DURONA/files/studente.demo/"));
        QCOMPARE(manager->getNewActivityPath(), QStringLiteral("widget/newActivity/cm?"));
        QCOMPARE(manager->getFolderName(), QStringLiteral("cm"));
        QVERIFY(manager->getNotebooks().isEmpty());
        // Starts without the folder, so that the first createFolders() has to build the whole
        // path. The second call shows that existing folders count as success.
        QDir(manager->getFolder()).removeRecursively();
        QVERIFY(manager->createFolders());
        QVERIFY(QFileInfo(manager->getFolder() + "/notebooks").isDir());
        QVERIFY(manager->createFolders());
        manager->start();
    }
};

// The include that follows is needed because a class with Q_OBJECT is declared in a .cpp file, and
// its meta-object code has to be compiled together with it.
APP_TEST_CLASS(TestService)
#include "tst_service.moc"
