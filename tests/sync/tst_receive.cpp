/*
 * Feeds SyncPostprocessor with made-up server answers and checks what reaches the issue's local
 * database, the archive database and the attachment folders. A test builds a receiving action,
 * passes it to storeResource() with JSON text or zip bytes, then reads the stored rows back
 * through ArchiveDbManager. The round trips first let SyncExecutor pack a local content and then
 * receive those same bytes, so both directions have to agree on the package layout. The tests
 * share one issue, both databases and the archive folder, so they use sync ids of their own and
 * must leave no stray files or triggers behind.
 */
#include "syncfixture.h"

#include "foundation/filemanager.h"
#include "shell/startupseams.h"
#include "sync/serverdate.h"
#include "sync/syncaction.h"
#include "sync/syncexecutor.h"
#include "sync/syncpostprocessor.h"
#include "sync/synctestsstore.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/note.h"
#include "usercontents/notebook.h"
#include "usercontents/quizorareport.h"
#include "usercontents/screencapture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

// Received resources (JSON descriptors and zip packages) stored locally, the
// resource zips of sent contents, and the attachment copies between them.
class TestReceive : public QObject
{
    Q_OBJECT

    static constexpr const char *ISSUE = "DURN0003";
    // One postprocessor serves all the tests, and nothing resets it or the databases between them.
    // A new test therefore needs sync ids that no other test stores.
    SyncPostprocessor m_post;

    static std::unique_ptr<SyncAction> receiving(const QString &syncId, int resType, const QString &mime)
    {
        // Stands in for an entry of the server's list. The checks further down depend on these
        // values: the Updated time becomes the archive timestamp, the Uri its url, and for
        // packages the ResourceId 77 its kel_id. Changing one here means changing the expected
        // values too.
        std::unique_ptr<SyncAction> action(new SyncAction(syncId, SYNC_ACTION_TYPE_RECEIVE));
        action->setResType(resType);
        action->setMetadata({{"Type", mime},
                             {"Updated", QStringLiteral("02 Feb 2026 10:00:00 GMT")},
                             {"ResourceId", 77},
                             {"Uri", "http://cm/resources/u/ZEFIRA/" + syncId}});
        return action;
    }

    bool storeJson(const QString &syncId, int resType, const QVariantMap &descriptor)
    {
        // Goes in by the same storeResource() as the packages; the action's mime type is what
        // selects the JSON path.
        auto action = receiving(syncId, resType, "application/json");
        return m_post.storeResource(action.get(), QJsonDocument::fromVariant(descriptor).toJson());
    }

    static QString dbPath() { return FileManager::getIssueLocalDbPath(ISSUE); }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        // Creates missing parent folders first, because QFile::open() does not. An existing file
        // is truncated. QVERIFY only returns from this helper, so after a failed open the test is
        // marked as failed but its caller carries on.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray readAll(const QString &path)
    {
        // A missing file and an empty one both give an empty array, so callers compare with known
        // bytes or check that the result is not empty before relying on it.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Has to parse the same text that receiving() puts into Updated, or the timestamp checks
    // compare unrelated times.
    static uint receivedTime() { return parseServerDate(QStringLiteral("02 Feb 2026 10:00:00 GMT")); }

    // Nothing of a receiving is left in the archive folder.
    static QStringList archiveLeftovers()
    {
        // The archive database lives in this folder for good and is taken off the list. Anything
        // else, file or folder, counts as left over, which is why tests delete the zips they
        // create there before asking.
        QStringList names = QDir(FileManager::getArchiveFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("archiveDb.sqlite"));
        return names;
    }

    // Runs one statement on a file through a connection of the test's own;
    // the rows of a query, columns joined by '|'.
    static QString runOn(const QString &path, const QString &statement)
    {
        // A statement without result rows, such as CREATE TRIGGER, gives an empty string when it
        // succeeds. Callers therefore look for the "<failed>" mark instead of testing for
        // emptiness.
        QStringList rows;
        {
            // The inner block makes the database handle and the query go out of scope before
            // removeDatabase() runs. Qt warns that a connection is still in use, and breaks its
            // queries, when it is removed while such objects are alive.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_receive"));
            db.setDatabaseName(path);
            if (!db.open()) {
                rows << QStringLiteral("<failed>");
            } else {
                QSqlQuery query(db);
                if (!query.exec(statement))
                    rows << QStringLiteral("<failed>");
                // After a failed exec() the query is not active, so next() returns false at once
                // and the mark stays the only line.
                while (query.next()) {
                    QStringList columns;
                    for (int i = 0; i < query.record().count(); ++i)
                        columns << query.value(i).toString();
                    rows << columns.join(QLatin1Char('|'));
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tst_receive"));
        return rows.join(QLatin1Char('\n'));
    }

    static bool setArchiveRefusing(bool refusing)
    {
        // Triggers are stored in the database file, so those created on the test's own connection
        // also act on the application's. They outlast this call for the same reason and stay until
        // the function is called with false. The result tells whether the statements worked, not
        // whether the archive is refusing.
        const QString archive = FileManager::getArchiveDbPath();
        if (!refusing)
            return !runOn(archive, "DROP TRIGGER IF EXISTS refuse_insert").contains("<failed>")
                && !runOn(archive, "DROP TRIGGER IF EXISTS refuse_update").contains("<failed>");
        // Both triggers are needed: a record may reach the table as an insert or as an update of
        // an existing row. RAISE(ABORT) makes the statement fail and undoes its own changes.
        // CREATE TRIGGER has no IF NOT EXISTS here, so asking for refusal twice in a row fails.
        return !runOn(archive,
                      "CREATE TRIGGER refuse_insert BEFORE INSERT ON contents "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .contains("<failed>")
            && !runOn(archive,
                      "CREATE TRIGGER refuse_update BEFORE UPDATE ON contents "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .contains("<failed>");
    }

    // The package of a screen capture or a vocal note as the server sends it.
    static QByteArray package(int resType, const QString &syncId)
    {
        // Lets the sending side build the zip, so the received bytes have the layout that
        // createResourceZip() really produces. Every type other than 100805 is packed as a vocal
        // note.
        QString zip;
        SyncExecutor executor;
        if (resType == 100805) {
            const QString image = QDir::homePath() + "/work/SC_refused.png";
            writeFile(image, "PNGDATA");
            ScreenCapture capture(
                {{"issue_code", ISSUE}, {"associated_file", image}, {"body", "Rifiutata"}, {"kel_type", 100805}},
                syncId, QVariantMap());
            zip = executor.createResourceZip(&capture);
        } else {
            const QString audio = QDir::homePath() + "/work/vocalNote_refused.mp4";
            writeFile(audio, "AUDIO");
            Note note({{"issue_code", ISSUE},
                       {"associated_file", audio},
                       {"location", "page"},
                       {"page_id", "6"},
                       {"type", "vocal"},
                       {"inplace", false},
                       {"kel_type", 100804}},
                      syncId, QVariantMap());
            zip = executor.createResourceZip(&note);
        }
        // The zip is created in the archive folder. It is read into memory and deleted there,
        // since archiveLeftovers() would otherwise report it as something the receiving had left.
        const QByteArray bytes = readAll(zip);
        QFile::remove(zip);
        return bytes;
    }

private slots:
    void initTestCase()
    {
        // QtTest calls this once before the first test. The issue's data folder is made here
        // because the tests store into that issue without creating it themselves.
        SyncAction::initEnumNames();
        QDir().mkpath(FileManager::getIssueDataFolder(ISSUE));
    }

    void jsonBookmark()
    {
        // The descriptor and the table use different names: referenceId is read back as page_id
        // and title as label.
        QVERIFY(storeJson("jb1", 100801,
                          {{"issueCode", ISSUE}, {"referenceId", "12"}, {"title", "Capitolo"}, {"type", "page"}}));
        const QVariantMap row = ArchiveDbManager::getInstance()->getBookmarkFromLocalDB(dbPath(), ISSUE, "jb1");
        QCOMPARE(row.value("page_id").toString(), QStringLiteral("12"));
        QCOMPARE(row.value("label").toString(), QStringLiteral("Capitolo"));
        const QVariantMap archive = ArchiveDbManager::getInstance()->getSyncData("jb1");
        QCOMPARE(archive.value("timestamp").toUInt(), receivedTime());
        // The JSON path records 0 here although the action carries ResourceId 77. The same field
        // is 77 for a content received as a package, as screenCaptureRoundTrip() checks.
        QCOMPARE(archive.value("kel_id").toInt(), 0);
        QCOMPARE(archive.value("type").toInt(), 100801);
        QCOMPARE(archive.value("owner_id").toString(), SyncFixture::userId());
        QCOMPARE(archive.value("url").toString(), QStringLiteral("http://cm/resources/u/ZEFIRA/jb1"));
        // Again: updated in place.
        QVERIFY(storeJson("jb1", 100801, {{"issueCode", ISSUE}, {"referenceId", "12"}, {"title", "Nuovo"}}));
        QCOMPARE(
            ArchiveDbManager::getInstance()->getBookmarkFromLocalDB(dbPath(), ISSUE, "jb1").value("label").toString(),
            QStringLiteral("Nuovo"));
    }

    void jsonMarkerColours_data()
    {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("alpha");
        QTest::addColumn<QString>("rgb");
        QTest::addColumn<QString>("stored");
        // Eight digits are read as alpha, red, green, blue: #FF102030 gives alpha 255 and
        // 16,32,48, and #82ffff00 gives alpha 130 and 255,255,0. With six digits there is no alpha
        // part and 0 is stored. Of the three, only the colour with alpha 130 becomes a marker; 255
        // and 0 both become a pen.
        QTest::newRow("pen") << "#FF102030"
                             << "255"
                             << "16,32,48"
                             << "pen";
        QTest::newRow("marker") << "#82ffff00"
                                << "130"
                                << "255,255,0"
                                << "marker";
        QTest::newRow("six digits") << "#ffff00"
                                    << "0"
                                    << "255,255,0"
                                    << "pen";
    }

    void jsonMarkerColours()
    {
        QFETCH(QString, color);
        QFETCH(QString, alpha);
        QFETCH(QString, rgb);
        QFETCH(QString, stored);
        // The row's name becomes part of the sync id, so "six digits" is stored as
        // "jm-six-digits". Each row thus writes a record of its own instead of updating the
        // previous one.
        const QString id = "jm-" + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        QVERIFY(storeJson(id, 100802,
                          {{"issueCode", ISSUE},
                           {"referenceId", "3"},
                           {"color", color},
                           {"thickness", "6"},
                           {"points", QVariantList{QVariantList{1.5, 2}, QVariantList{3, 4}}}}));
        const QVariantMap row = ArchiveDbManager::getInstance()->getMarkerFromLocalDB(ISSUE, dbPath(), id);
        QCOMPARE(row.value("alpha_channel").toString(), alpha);
        QCOMPARE(row.value("color").toString(), rgb);
        QCOMPARE(row.value("type").toString(), stored);
        QCOMPARE(row.value("weight").toInt(), 6);
        // The list of pairs is flattened: [[1.5, 2], [3, 4]] is stored as four numbers in one
        // comma-separated string.
        QCOMPARE(row.value("points").toString(), QStringLiteral("1.5,2,3,4"));
    }

    void jsonNotes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("displayMode");
        QTest::addColumn<QVariantList>("position");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("inplace");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // A note is in place only when it belongs to a page and its display mode is punctual. The
        // position does not decide it: with a single number the note stays in place, but at 0,0.
        // An article ignores both punctual and the position. The type is matched with its case, so
        // "Page" is refused outright.
        QTest::newRow("in place") << "page"
                                  << "punctual" << QVariantList{120.5, 48} << true << true << 120.5 << 48.0;
        QTest::newRow("one number") << "page"
                                    << "punctual" << QVariantList{120.5} << true << true << 0.0 << 0.0;
        QTest::newRow("float") << "page"
                               << "float" << QVariantList{1, 2} << true << false << 0.0 << 0.0;
        QTest::newRow("article") << "article"
                                 << "punctual" << QVariantList{1, 2} << true << false << 0.0 << 0.0;
        QTest::newRow("capital Page") << "Page"
                                      << "float" << QVariantList() << false << false << 0.0 << 0.0;
    }

    void jsonNotes()
    {
        QFETCH(QString, type);
        QFETCH(QString, displayMode);
        QFETCH(QVariantList, position);
        QFETCH(bool, stored);
        QFETCH(bool, inplace);
        QFETCH(double, x);
        QFETCH(double, y);
        const QString id = "jn-" + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        // The recorder has to exist before the store, because the refused row is recognised by the
        // message logged during it.
        TestSupport::LogRecorder log;
        QCOMPARE(storeJson(id, 100804,
                           {{"issueCode", ISSUE},
                            {"referenceId", "5"},
                            {"type", type},
                            {"contentType", "text"},
                            {"body", "una nota"},
                            {"displayMode", displayMode},
                            {"position", position}}),
                 stored);
        const QVariantMap row = ArchiveDbManager::getInstance()->getNoteFromLocalDB(dbPath(), ISSUE, id);
        if (!stored) {
            // A refusal must show in both databases: no note row and no archive record.
            QVERIFY(row.isEmpty());
            QVERIFY(log.contains("SyncPostprocessor::handleJsonResource() Invalid type: \"Page\""));
            QVERIFY(ArchiveDbManager::getInstance()->getSyncData(id).isEmpty());
            return;
        }
        QCOMPARE(row.value("note_text").toString(), QStringLiteral("una nota"));
        QCOMPARE(row.value("type").toString(), QStringLiteral("text"));
        QCOMPARE(row.value("location").toString(), type);
        QCOMPARE(row.value("inplace").toBool(), inplace);
        // Coordinates are compared only for notes in place; the zeros in the other rows of the
        // table are fillers.
        if (inplace) {
            QCOMPARE(row.value("x").toDouble(), x);
            QCOMPARE(row.value("y").toDouble(), y);
        }
        QCOMPARE(ArchiveDbManager::getInstance()->isShownInArchive(id), true);
    }

    void jsonOverlayText()
    {
        // The font size and colour sent here are deliberately not the ones expected below: 30 and
        // #FF112233 go in, 14 and #FF000000 are read back. The numeric referenceId still arrives
        // as the page, 9.
        QVERIFY(storeJson("jo1", 100807,
                          {{"issueCode", ISSUE},
                           {"referenceId", 9},
                           {"body", "sopra"},
                           {"boundsRect", QVariantList{10, 20.5, 300, 40}},
                           {"fontSize", 30},
                           {"fontColor", "#FF112233"}}));
        const QVariantMap row = ArchiveDbManager::getInstance()->getOverlayTextFromLocalDB(dbPath(), ISSUE, "jo1");
        QCOMPARE(row.value("rect").toString(), QStringLiteral("[10, 20.5, 300, 40]"));
        QCOMPARE(row.value("font_size").toDouble(), 14.0);
        QCOMPARE(row.value("font_color").toString(), QStringLiteral("#FF000000"));
        QCOMPARE(row.value("bg_color").toString(), QStringLiteral("#B3FFFFFF"));
        QCOMPARE(row.value("page_id").toInt(), 9);
        // An overlay text gets an archive record like the others but is not shown in the archive,
        // while jsonNotes() expects the opposite for notes.
        QVERIFY(!ArchiveDbManager::getInstance()->isShownInArchive("jo1"));
        // A rectangle needs four numbers. With three the content is still accepted, and only its
        // rect is read back as an empty string.
        QVERIFY(storeJson("jo2", 100807,
                          {{"issueCode", ISSUE}, {"referenceId", "9"}, {"boundsRect", QVariantList{1, 2, 3}}}));
        QCOMPARE(
            ArchiveDbManager::getInstance()->getOverlayTextFromLocalDB(dbPath(), ISSUE, "jo2").value("rect").toString(),
            QString());
    }

    void jsonRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("resType");
        QTest::addColumn<QString>("message");
        // The first four rows end in the same message. Text that is no JSON object yields no issue
        // code, and a code such as ".." or "a/b", which would change the path built from it, is
        // treated as if it were empty. The last two have a valid code and fail later, one on its
        // resource type and one on the insert.
        QTest::newRow("array") << QByteArray("[]") << 100801 << "Empty issue code for item";
        QTest::newRow("not json") << QByteArray("hello") << 100801 << "Empty issue code for item";
        QTest::newRow("climbing issue") << QByteArray(R"({"issueCode":".."})") << 100801 << "Empty issue code for item";
        QTest::newRow("issue with slash")
            << QByteArray(R"({"issueCode":"a/b"})") << 100801 << "Empty issue code for item";
        QTest::newRow("screenshot as json")
            << QByteArray(R"({"issueCode":"DURN0003"})") << 100805 << "Invalid res type \"SYNC_RES_TYPE_SCREENSHOT\"";
        QTest::newRow("test result") << QByteArray(R"({"issueCode":"DURN0003"})") << 100808
                                     << "Unable to insert item in db";
    }

    void jsonRefused()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, resType);
        QFETCH(QString, message);
        auto action = receiving("jr1", resType, "application/json");
        TestSupport::LogRecorder log;
        QVERIFY(!m_post.storeResource(action.get(), body));
        // The whole log is printed on failure, as the return value alone does not tell which check
        // refused the content.
        QVERIFY2(log.contains(message), qPrintable(log.messages().join('\n')));
        // For the row with "..", a database file at this path would mean that the code had been
        // used to build a path before it was checked.
        QVERIFY(!QFile::exists(FileManager::getIssueLocalDbPath("..")));
        QVERIFY(ArchiveDbManager::getInstance()->getSyncData("jr1").isEmpty());
    }

    // A received content whose archive record is refused leaves neither
    // half: no new local row, the row it would replace as it was, and the
    // store fails (the run counts it as not synchronised). Once the archive
    // takes the record, the same content is stored.
    void aRefusedRecordLeavesNeitherHalf_data()
    {
        QTest::addColumn<QString>("syncId");
        QTest::addColumn<int>("resType");
        QTest::addColumn<QVariantMap>("descriptor"); // empty: a package
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("earlier"); // a content stored before, that the received one replaces
        // Starts from the issue code and adds the given entries, so that each row lists just what
        // sets it apart. An added key that is already there replaces the first value.
        const QVariantMap issue{{"issueCode", ISSUE}};
        auto with = [&issue](const QVariantMap &more) {
            QVariantMap map = issue;
            for (auto it = more.constBegin(); it != more.constEnd(); ++it)
                map.insert(it.key(), it.value());
            return map;
        };
        const QVariantMap bookmark = with({{"referenceId", "31"}, {"title", "Rifiutato"}, {"type", "page"}});
        const QVariantMap note = with({{"referenceId", "5"},
                                       {"type", "page"},
                                       {"contentType", "text"},
                                       {"body", "rifiutata"},
                                       {"displayMode", "float"}});
        QTest::newRow("bookmark") << "rr-b1" << 100801 << bookmark << "bookmark"
                                  << "";
        // The earlier bookmark has another sync id but the same page, 31, so storing the new one
        // has to displace a row that belongs to a different content. The row "note received again"
        // covers the other case, where both share one sync id.
        QTest::newRow("bookmark in place of the page's") << "rr-b2" << 100801 << bookmark << "bookmark"
                                                         << "rr-b0";
        QTest::newRow("drawing path") << "rr-p1" << 100802
                                      << with({{"referenceId", "3"},
                                               {"color", "#FF102030"},
                                               {"thickness", "6"},
                                               {"points", QVariantList{QVariantList{1, 2}, QVariantList{3, 4}}}})
                                      << "path"
                                      << "";
        // The same resource type goes to two tables: with type article and a body it is stored in
        // marker, while the drawing with points above goes to path.
        QTest::newRow("article markers") << "rr-m1" << 100802
                                         << with({{"referenceId", "art-7"}, {"type", "article"}, {"body", "[]"}})
                                         << "marker"
                                         << "";
        QTest::newRow("page note") << "rr-n1" << 100804 << note << "note"
                                   << "";
        QTest::newRow("note in place") << "rr-n2" << 100804
                                       << with({{"referenceId", "5"},
                                                {"type", "page"},
                                                {"contentType", "text"},
                                                {"body", "qui"},
                                                {"displayMode", "punctual"},
                                                {"position", QVariantList{1, 2}}})
                                       << "note"
                                       << "";
        QTest::newRow("article note")
            << "rr-n3" << 100804
            << with({{"referenceId", "art-7"}, {"type", "article"}, {"contentType", "text"}, {"body", "rifiutata"}})
            << "note"
            << "";
        QTest::newRow("note received again") << "rr-n4" << 100804 << note << "note"
                                             << "rr-n4";
        QTest::newRow("overlay text")
            << "rr-o1" << 100807
            << with({{"referenceId", 9}, {"body", "sopra"}, {"boundsRect", QVariantList{1, 2, 3, 4}}}) << "overlaytext"
            << "";
        // An empty descriptor sends this row and the next through package(), so their attachment
        // files take part in the refusal as well.
        QTest::newRow("screen capture") << "rr-s1" << 100805 << QVariantMap() << "screencapture"
                                        << "";
        QTest::newRow("vocal note") << "rr-v1" << 100804 << QVariantMap() << "note"
                                    << "";
    }

    void aRefusedRecordLeavesNeitherHalf()
    {
        QFETCH(QString, syncId);
        QFETCH(int, resType);
        QFETCH(QVariantMap, descriptor);
        QFETCH(QString, table);
        QFETCH(QString, earlier);
        // Called twice, first while the archive refuses and then when it accepts. A package is
        // built anew each time from the same sync id, so both attempts receive the same content.
        auto store = [&]() {
            if (descriptor.isEmpty()) {
                auto action = receiving(syncId, resType, "application/zip");
                return m_post.storeResource(action.get(), package(resType, syncId));
            }
            return storeJson(syncId, resType, descriptor);
        };
        if (!earlier.isEmpty()) {
            // The earlier content differs from the received one in title and body, so a row that
            // was overwritten and not put back shows in the comparison. Both keys are set because
            // a bookmark keeps its text in title and a note in body.
            QVariantMap first = descriptor;
            first.insert("title", "Prima");
            first.insert("body", "prima");
            QVERIFY(storeJson(earlier, resType, first));
        }
        // Whole tables are compared, not just the row in question, so damage to other contents is
        // noticed too. The fixed order keeps the comparison from depending on how SQLite happens
        // to return the rows.
        const QString localBefore = runOn(dbPath(), "SELECT * FROM " + table + " ORDER BY rowid");
        const QString archiveBefore = runOn(FileManager::getArchiveDbPath(), "SELECT * FROM contents ORDER BY sync_id");
        QVERIFY(!localBefore.contains("<failed>"));

        // From here until the triggers are dropped nothing may leave the function. A failing
        // QVERIFY or QCOMPARE returns at once, and triggers left in the file would refuse the
        // archive records of every later test. The outcome and the messages are therefore kept in
        // variables and checked afterwards.
        QVERIFY(setArchiveRefusing(true));
        QStringList messages;
        bool stored = true;
        {
            // The recorder lives only for the refused store, and its messages are copied out
            // before it goes.
            TestSupport::LogRecorder log;
            stored = store();
            messages = log.messages();
        }
        QVERIFY(setArchiveRefusing(false));
        QVERIFY(!stored);
        QCOMPARE(runOn(dbPath(), "SELECT * FROM " + table + " ORDER BY rowid"), localBefore);
        QCOMPARE(runOn(FileManager::getArchiveDbPath(), "SELECT * FROM contents ORDER BY sync_id"), archiveBefore);
        QVERIFY(archiveLeftovers().isEmpty());
        QVERIFY2(messages.join('\n').contains("the archive refused the received"), qPrintable(messages.join('\n')));
        // This message would mean that the earlier state could not be restored, even if the tables
        // happened to look alike.
        QVERIFY(!messages.join('\n').contains("Unable to put back"));

        // The same content must now go in. Exactly one row rules out both a remainder of the
        // refused attempt and a second copy beside an earlier row with this id.
        QVERIFY(store());
        QCOMPARE(runOn(dbPath(), "SELECT count(*) FROM " + table + " WHERE sync_id = '" + syncId + "'"),
                 QStringLiteral("1"));
        QCOMPARE(ArchiveDbManager::getInstance()->getSyncData(syncId).value("timestamp").toUInt(), receivedTime());
    }

    void unknownContentType()
    {
        // The content type is matched with its case: "application/zip" is accepted elsewhere in
        // this class, "Application/Zip" is not.
        auto action = receiving("ct1", 100801, "Application/Zip");
        TestSupport::LogRecorder log;
        QVERIFY(!m_post.storeResource(action.get(), "{}"));
        QVERIFY(log.contains("SyncPostprocessor::handleResourceData() Invalid json type: "));
    }

    void screenCaptureRoundTrip()
    {
        const QString image = QDir::homePath() + "/work/SC_shot.png";
        writeFile(image, "PNGDATA");
        ScreenCapture capture(
            {{"issue_code", ISSUE}, {"associated_file", image}, {"body", "La mia cattura"}, {"kel_type", 100805}},
            "sc1", QVariantMap());
        SyncExecutor executor;
        const QString zip = executor.createResourceZip(&capture);
        // The zip takes its name from the sync id, and the folder of that name used for packing
        // must be gone once the zip exists.
        QCOMPARE(zip, FileManager::getArchiveFolder() + "sc1.zip");
        const QByteArray bytes = readAll(zip);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(!QFileInfo::exists(FileManager::getArchiveFolder() + "sc1"));
        QFile::remove(zip);

        auto action = receiving("sc1", 100805, "application/zip");
        QVERIFY(m_post.storeResource(action.get(), bytes));
        // The received file keeps its original name but moves to the issue's own captures folder,
        // and the row has to point there and not to the sender's path under work.
        const QString stored = FileManager::getScreenCapturesFolder(ISSUE) + "SC_shot.png";
        QCOMPARE(readAll(stored), QByteArray("PNGDATA"));
        const QVariantMap row = ArchiveDbManager::getInstance()->getScreencaptureFromLocalDB(dbPath(), ISSUE, "sc1");
        QCOMPARE(row.value("associated_file").toString(), stored);
        QCOMPARE(row.value("body").toString(), QStringLiteral("La mia cattura"));
        // The capture was packed without a page, and a missing page is read back as 0.
        QCOMPARE(row.value("page_id").toInt(), 0);
        const QVariantMap archive = ArchiveDbManager::getInstance()->getSyncData("sc1");
        QCOMPARE(archive.value("kel_id").toInt(), 77);
        QCOMPARE(archive.value("timestamp").toUInt(), receivedTime());
        QVERIFY(archiveLeftovers().isEmpty());
    }

    void vocalNoteRoundTrip()
    {
        // The upper-case extension is intended: the file name must come through packing and
        // storing unchanged.
        const QString audio = QDir::homePath() + "/work/vocalNote_7.MP4";
        writeFile(audio, "AUDIO");
        Note note({{"issue_code", ISSUE},
                   {"associated_file", audio},
                   {"location", "page"},
                   {"page_id", "6"},
                   {"type", "vocal"},
                   {"inplace", true},
                   {"x", "12.5"},
                   {"y", "40"},
                   {"kel_type", 100804}},
                  "vn1", QVariantMap());
        SyncExecutor executor;
        const QString zip = executor.createResourceZip(&note);
        QVERIFY(!zip.isEmpty());
        const QByteArray bytes = readAll(zip);
        QFile::remove(zip);
        auto action = receiving("vn1", 100804, "application/zip");
        QVERIFY(m_post.storeResource(action.get(), bytes));
        const QVariantMap row = ArchiveDbManager::getInstance()->getNoteFromLocalDB(dbPath(), ISSUE, "vn1");
        QCOMPARE(row.value("associated_file").toString(), FileManager::getVocalNotesFolder(ISSUE) + "vocalNote_7.MP4");
        QCOMPARE(row.value("type").toString(), QStringLiteral("vocal"));
        QCOMPARE(row.value("inplace").toBool(), true);
        // The coordinates are handed over as the strings "12.5" and "40" and must survive the trip
        // through the package's descriptor as the same numbers.
        QCOMPARE(row.value("x").toDouble(), 12.5);
        QCOMPARE(row.value("y").toDouble(), 40.0);
        // The package's descriptor is stored beside the audio file and is not cleaned away with
        // the temporary files.
        QVERIFY(QFile::exists(FileManager::getVocalNotesFolder(ISSUE) + "descriptor.json"));
        QVERIFY(archiveLeftovers().isEmpty());
    }

    void notebookRoundTrip()
    {
        const QString syncId = QStringLiteral("nb1");
        // A notebook is found by its sync id alone: the Notebook below carries no path, so its
        // files must already lie in the folder of that name.
        const QString folder = FileManager::getNotebooksFolder() + syncId + "/";
        writeFile(folder + "index.html", "<html>quaderno</html>");
        writeFile(folder + "descriptor.json", R"({"title":"Quaderno"})");
        writeFile(folder + "archive.json", "[]");
        writeFile(folder + "image.png", "IMG");
        // Only files directly in the notebook's folder are packed; this one, in a subfolder, has
        // to be missing from the zip.
        writeFile(folder + "sub/skip.txt", "no");
        Notebook notebook({{"kel_type", 100806}}, syncId, QVariantMap());
        SyncExecutor executor;
        const QString zip = executor.createResourceZip(&notebook);
        QVERIFY(!zip.isEmpty());
        // The package's layout.
        const QString look = QDir::homePath() + "/work/look/";
        QVERIFY(FileManager::unzipFile("nb1.zip", FileManager::getArchiveFolder(), look, false, false));
        QCOMPARE(QDir(look + "SC_nb1").entryList(QDir::Files, QDir::Name),
                 (QStringList{"archive.json", "descriptor.json", "image.png", "index.html"}));
        QVERIFY(!QFileInfo::exists(look + "SC_nb1/sub"));
        const QVariantMap descriptor = QJsonDocument::fromJson(readAll(look + "descriptor.json")).toVariant().toMap();
        // The package's own descriptor combines the name of the folder inside the zip, "SC_" and
        // the sync id, with the title taken from the notebook's descriptor.
        QCOMPARE(descriptor.value("path").toString(), QStringLiteral("SC_nb1"));
        QCOMPARE(descriptor.value("title").toString(), QStringLiteral("Quaderno"));
        const QByteArray bytes = readAll(zip);
        QFile::remove(zip);

        // A local file the package lacks is gone afterwards.
        writeFile(folder + "stray.txt", "old");
        auto action = receiving(syncId, 100806, "application/zip");
        QVERIFY(m_post.storeResource(action.get(), bytes));
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
                 (QStringList{"archive.json", "descriptor.json", "image.png", "index.html"}));
        // The top-level descriptor wins over the notebook's own.
        QVERIFY(readAll(folder + "descriptor.json").contains("SC_nb1"));
        QCOMPARE(ArchiveDbManager::getInstance()->getSyncData(syncId).value("type").toInt(), 100806);
        QVERIFY(archiveLeftovers().isEmpty());
    }

    void testReportRoundTrip()
    {
        QStringList written;
        // Test reports go to a writer function that can be replaced, so the test puts in one that
        // notes its arguments and reports success. No test table is needed for it.
        SyncTestsStore::setTestWriter([&written](const QString &page, const QString &area, const QString &result,
                                                 const QString &report, const QString &syncId, uint timestamp,
                                                 const UserContentWriter::ArchiveRecord &record) {
            written << page << area << result << report << record.issueCode << syncId << QString::number(timestamp)
                    << QString::number(record.resType) << record.url << QString::number(record.kelId);
            return true;
        });
        QuizoraReport report("<p>Bravo</p>", "qr1", ISSUE, "4", "a2", "8/10", QVariantMap());
        SyncExecutor executor;
        const QString zip = executor.createResourceZip(&report);
        QVERIFY(!zip.isEmpty());
        const QByteArray bytes = readAll(zip);
        QFile::remove(zip);
        auto action = receiving("qr1", 100809, "application/zip");
        QVERIFY(m_post.storeResource(action.get(), bytes));
        // Under the server's time, address and id, as every received content.
        const QString served = QString::number(QDateTime(QDate(2026, 2, 2), QTime(10, 0), Qt::UTC).toSecsSinceEpoch());
        // The order follows the lambda above, ten entries for one call, so a second call of the
        // writer would also fail here. The expected time is worked out with QDateTime in UTC and
        // not with receivedTime(), which keeps it independent of parseServerDate().
        QCOMPARE(written,
                 (QStringList{"4", "a2", "8/10", "<p>Bravo</p>", ISSUE, "qr1", served, "100809",
                              "http://cm/resources/u/ZEFIRA/qr1", "77"}));
        // The lambda refers to the local list, so it must not stay in use after this function
        // returns.
        ApplicationShell::installStartupSeams();
    }

    void zipRefused_data()
    {
        QTest::addColumn<QString>("syncId");
        QTest::addColumn<int>("resType");
        QTest::addColumn<QByteArray>("descriptor");
        // In five rows a name taken from the server would lead out of the folder meant for it: the
        // sync id, a file, the issue code or the notebook path. The last row has a valid issue
        // code and is refused because an overlay text is not accepted as a package.
        QTest::newRow("climbing sync id")
            << ".." << 100805 << QByteArray(R"({"issueCode":"DURN0003","files":["a.png"]})");
        QTest::newRow("sync id with slash")
            << "a/b" << 100805 << QByteArray(R"({"issueCode":"DURN0003","files":["a.png"]})");
        QTest::newRow("climbing file") << "zr1" << 100805
                                       << QByteArray(R"({"issueCode":"DURN0003","files":["../a.png"]})");
        QTest::newRow("climbing issue") << "zr2" << 100804 << QByteArray(R"({"issueCode":"..","type":"page"})");
        QTest::newRow("climbing notebook path") << "zr3" << 100806 << QByteArray(R"({"path":"../.."})");
        QTest::newRow("overlay as zip") << "zr4" << 100807 << QByteArray(R"({"issueCode":"DURN0003"})");
    }

    void zipRefused()
    {
        QFETCH(QString, syncId);
        QFETCH(int, resType);
        QFETCH(QByteArray, descriptor);
        // A package as a server could send it.
        const QString work = QDir::homePath() + "/work/pkg/";
        // The folder is shared by all rows and emptied first, so that nothing from the previous
        // row gets into this package.
        QDir(work).removeRecursively();
        writeFile(work + "descriptor.json", descriptor);
        writeFile(work + "a.png", "A");
        QVERIFY(FileManager::zipFolder(work, QDir::homePath() + "/work/pkg.zip", true));
        const QByteArray bytes = readAll(QDir::homePath() + "/work/pkg.zip");
        // Taken after the package itself is written, so any difference later can come only from
        // the receiving.
        const QStringList before = QDir(QDir::homePath() + "/work").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        auto action = receiving(syncId, resType, "application/zip");
        QVERIFY(!m_post.storeResource(action.get(), bytes));
        QVERIFY(archiveLeftovers().isEmpty());
        QCOMPARE(QDir(QDir::homePath() + "/work").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // A file entry of "../a.png" would put the picture outside the folder it belongs to; this
        // looks for it in the issue's data folder.
        QVERIFY(!QFileInfo::exists(FileManager::getIssueDataFolder(ISSUE) + "a.png"));
        QVERIFY(ArchiveDbManager::getInstance()->getSyncData(syncId).isEmpty());
    }

    void notAZip()
    {
        auto action = receiving("nz1", 100805, "application/zip");
        TestSupport::LogRecorder log;
        QVERIFY(!m_post.storeResource(action.get(), "this is not a zip"));
        QVERIFY(log.contains("SyncPostprocessor::handleZipResource() Unable to extract file: "));
        // Received bytes that cannot be extracted must not leave a zip or a half-filled folder
        // behind.
        QVERIFY(archiveLeftovers().isEmpty());
    }

    void resourceZipFailures()
    {
        SyncExecutor executor;
        TestSupport::LogRecorder log;
        // The class of the object does not matter here, only its kel type: a Note carrying 100801
        // is refused as having nothing to pack, and no working folder may remain.
        Note bookmarkLike({{"kel_type", 100801}}, "rz1", QVariantMap());
        QVERIFY(executor.createResourceZip(&bookmarkLike).isEmpty());
        QVERIFY(log.contains("SyncExecutor::createResourceZip() Invalid item kel type: 100801"));
        QVERIFY(!QFileInfo::exists(FileManager::getArchiveFolder() + "rz1"));

        // A missing audio file leaves an earlier zip of the same item alone.
        writeFile(FileManager::getArchiveFolder() + "rz2.zip", "earlier");
        Note missing({{"kel_type", 100804}, {"associated_file", QDir::homePath() + "/none.mp4"}}, "rz2", QVariantMap());
        // Copying the audio fails before the zip is written, so the planted file must still hold
        // its old bytes.
        QVERIFY(executor.createResourceZip(&missing).isEmpty());
        QVERIFY(log.contains("SyncExecutor::createResourceZip() Unable to copy "));
        QCOMPARE(readAll(FileManager::getArchiveFolder() + "rz2.zip"), QByteArray("earlier"));
        // Cleaned up by hand, since this zip and folder would make archiveLeftovers() fail in any
        // test that runs afterwards.
        QFile::remove(FileManager::getArchiveFolder() + "rz2.zip");
        QDir(FileManager::getArchiveFolder() + "rz2").removeRecursively();
    }

    void attachmentCopies()
    {
        TestSupport::LogRecorder log;
        const QString src = QDir::homePath() + "/work/att/";
        const QString dest = QDir::homePath() + "/work/attdest/";
        writeFile(src + "a.txt", "A");
        writeFile(src + "b.txt", "B");
        writeFile(src + "c.txt", "C");
        QDir().mkpath(src + "folder");
        QCOMPARE(m_post.copyAttachmentToFolder({}, src, dest), QString());
        QVERIFY(log.contains("SyncPostprocessor::copyAttachmentToFolder() Empty files list!!"));
        // With an empty source nothing is copied, yet the result is still the destination path of
        // the last name in the list, here c.txt.
        QCOMPARE(m_post.copyAttachmentToFolder({"a.txt", "b.txt", "c.txt"}, QString(), dest), dest + "c.txt");
        QVERIFY(!QFile::exists(dest + "a.txt"));
        writeFile(dest + "a.txt", "old");
        // An existing destination file is replaced, where plain QFile::copy() would refuse; the
        // old text has to give way to "A".
        QCOMPARE(m_post.copyAttachmentToFolder({"a.txt"}, src, dest), dest + "a.txt");
        QCOMPARE(readAll(dest + "a.txt"), QByteArray("A"));

        // Notebooks: all or nothing.
        const QString nb = QDir::homePath() + "/work/nbdest";
        QDir().mkpath(nb);
        QVERIFY(m_post.copyNotebookAttachmentsToFolder(src, nb));
        // The empty subfolder in the source is not copied, only the three files.
        QCOMPARE(QDir(nb).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"a.txt", "b.txt", "c.txt"}));
        QDir(nb).removeRecursively();
        QDir().mkpath(nb + "/b.txt"); // a folder where the second file goes
        // The copy cannot replace a folder with a file, so it stops at b.txt. The whole
        // destination is then removed, including an a.txt that may already have been copied.
        QVERIFY(!m_post.copyNotebookAttachmentsToFolder(src, nb));
        QVERIFY(!QFileInfo::exists(nb));
        QVERIFY(!m_post.copyNotebookAttachmentsToFolder(src + "missing/", nb));
        QVERIFY(log.contains("SyncPostprocessor::copyNotebookAttachmentsToFolder() Unexisting src dir "));
    }
};

APP_TEST_CLASS(TestReceive)
#include "tst_receive.moc"
