/*
 * Drives the archive database manager against a real SQLite file under HOME and checks the outcome
 * twice: through the manager's own getters and through raw SQL on the same file. A user with a
 * known id is prepared once, then each test starts from a deleted and newly created archive, so
 * row counts and whole-table comparisons hold. The tests share one manager pointer, which has to
 * be fetched again whenever a test destroys the instance. Later tests replace the file, switch the
 * user and call from a second thread.
 */
#include "issuedata/issuefixture.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "accounts/sso.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/syncrestype.h"
#include "usercontents/archivedbmanager.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// HOME is read at each call, so the path follows the home folder in force while the test runs. For
// "alice" it ends in /DURONA/files/alice/archive/archiveDb.sqlite, and it must stay the path the
// manager itself opens.
QString archivePath(const QString &user)
{
    return QString::fromUtf8(qgetenv("HOME")) + "/DURONA/files/" + user + "/archive/archiveDb.sqlite";
}

// Queries the file by its path instead of asking the manager, so a test sees the stored values.
// With the default query the values come in the table's column order, which the comparisons by
// position rely on.
QList<QVariantList> archiveRows(const QString &user, const QString &sql = "SELECT * FROM contents")
{
    return Fixture::rows(archivePath(user), sql);
}

} // namespace

class TestArchive : public QObject
{
    Q_OBJECT

    ArchiveDbManager *ar = nullptr;

private slots:
    // QtTest runs this once, before the first test. The probe address is on the loopback
    // interface, so a probe would stay on this machine.
    void initTestCase()
    {
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("alice"));
        // The user id that an item without a named owner gets.
        QDir().mkpath(FileManager::getUserFolder());
        // The folder is made first because QFile creates a file but not its missing directories.
        QFile uid(FileManager::getUserIdFilePath());
        QVERIFY(uid.open(QIODevice::WriteOnly));
        uid.write("u-alice");
        // Closing writes out the buffered bytes, so loadUserID() finds the whole id in the file.
        uid.close();
        SSO::getInstance()->loadUserID();
        QCOMPARE(User::getInstance()->getUserID(), QStringLiteral("u-alice"));
    }

    // Runs before each test function and each data row. The user name is set again because a
    // failed check leaves a test at once, which could leave "bob" as the user for the next one.
    void init()
    {
        UserTestAccess::setUsername(QStringLiteral("alice"));
        // The instance goes before its file, and the new one is fetched only after the removal, so
        // it cannot carry on with the old archive.
        ArchiveDbManager::destroy();
        QFile::remove(archivePath("alice"));
        ar = ArchiveDbManager::getInstance();
    }

    void cleanupTestCase() { ArchiveDbManager::destroy(); }

    void creationStatement()
    {
        // No item has been saved yet: getting the instance in init() is enough to create the file.
        QVERIFY(QFileInfo::exists(archivePath("alice")));
        const QList<QVariantList> sql = archiveRows("alice", "SELECT sql FROM sqlite_master WHERE name = 'contents'");
        QCOMPARE(sql.size(), 1);
        // SQLite keeps the statement's text as it was written, so even a change of spacing in the
        // manager's SQL fails here.
        QCOMPARE(sql.at(0).at(0).toString(),
                 QStringLiteral("CREATE TABLE contents (sync_id    text,kel_id     integer, issue_code text, "
                                "timestamp  integer, type       text, owner_id   text, "
                                "deleted    boolean  default false, show_in_archive    boolean  default false, "
                                "url        text)"));
        QStringList columns;
        // Field 1 of a table_info row is the column's name; field 0 is its index.
        for (const QVariantList &r : archiveRows("alice", "PRAGMA table_info(contents)"))
            columns << r.at(1).toString();
        QCOMPARE(columns,
                 (QStringList{"sync_id", "kel_id", "issue_code", "timestamp", "type", "owner_id", "deleted",
                              "show_in_archive", "url"}));
        // Beside the records, the journal of the saves under way.
        QCOMPARE(archiveRows("alice", "SELECT name FROM sqlite_master ORDER BY name"),
                 (QList<QVariantList>{{QStringLiteral("contents")}, {QStringLiteral("pending")}}));
        // The connection is usable right away and closed between calls.
        QVERIFY(ar->insertItem("s", "ISS", 1, SYNC_RES_TYPE_NOTE, "", "", 0));
        // The second argument must be false, otherwise database() would open the connection itself
        // and the check could not pass.
        QVERIFY(!QSqlDatabase::database(ArchiveDbManager::CONNECTION_NAME, false).isOpen());
    }

    void insertOrUpdateBySyncId()
    {
        QVERIFY(ar->insertItem("s1", "ISS", 100, SYNC_RES_TYPE_NOTE, "", "", 0));
        QVERIFY(ar->itemExists("s1"));
        QVERIFY(!ar->itemExists("nope"));
        // The same sync id again, with every other value changed: the row is to be updated, not
        // doubled.
        QVERIFY(ar->insertItem("s1", "ISS2", 200, SYNC_RES_TYPE_SCREENSHOT, "http://x/1", "owner", 42));
        const QList<QVariantList> rows = archiveRows("alice");
        QCOMPARE(rows.size(), 1);
        // The type is a text column, so it reads back as "100805". The 42 is the last argument of
        // the second insert, and the 1 is show_in_archive, which follows from the type.
        QCOMPARE(rows.at(0), (QVariantList{"s1", 42, "ISS2", 200, "100805", "owner", 0, 1, "http://x/1"}));
    }

    void ownerDefaultsToTheUser()
    {
        QVERIFY(ar->insertItem("a", "ISS", 1, SYNC_RES_TYPE_NOTE, "", QString(), 0));
        QVERIFY(ar->insertItem("b", "ISS", 1, SYNC_RES_TYPE_NOTE, "", "teacher-7", 0));
        QCOMPARE(ar->getOwnerId("a"), QStringLiteral("u-alice"));
        QCOMPARE(ar->getOwnerId("b"), QStringLiteral("teacher-7"));
        // An unknown id gives an empty owner, not the user's id as a fallback.
        QCOMPARE(ar->getOwnerId("c"), QString());
    }

    // Three types are shown, 100804 to 100806. The hidden ones include their neighbours on both
    // sides, 100803 and 100807, and values such as 0 and -1.
    void showInArchive_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("shown");
        for (int t : {100801, 100802, 100803, 100807, 100808, 100809, 100800, 100810, 0, -1})
            QTest::newRow(qPrintable(QString::number(t))) << t << false;
        for (int t : {100804, 100805, 100806})
            QTest::newRow(qPrintable(QString::number(t))) << t << true;
    }

    void showInArchive()
    {
        QFETCH(int, type);
        QFETCH(bool, shown);
        QVERIFY(ar->insertItem("x", "ISS", 1, type, "", "", 0));
        QCOMPARE(ar->isShownInArchive("x"), shown);
        // The flag is also stored in the row. Reading row 0 without a WHERE is enough, as init()
        // empties the archive for each data row.
        QCOMPARE(archiveRows("alice", "SELECT show_in_archive FROM contents").at(0).at(0).toInt(), shown ? 1 : 0);
        QCOMPARE(ar->getItemType("x"), type);
    }

    void softDelete()
    {
        QVERIFY(ar->insertItem("d", "ISS", 1, SYNC_RES_TYPE_NOTE, "", "", 0));
        QVERIFY(ar->insertItem("e", "ISS", 1, SYNC_RES_TYPE_NOTE, "", "", 0));
        QVERIFY(!ar->isItemDeleted("d"));
        QVERIFY(ar->setItemRemoved("d"));
        // Marking an item twice succeeds both times.
        QVERIFY(ar->setItemRemoved("d"));
        QVERIFY(ar->isItemDeleted("d"));
        QCOMPARE(ar->getDeletedSyncIds(), QStringList{"d"});
        // Saving again keeps the mark; the row stays until deleted for good.
        QVERIFY(ar->insertItem("d", "ISS", 2, SYNC_RES_TYPE_NOTE, "", "", 0));
        QVERIFY(ar->isItemDeleted("d"));
        // An item marked as removed is still listed among all the ids; only deleteItem() takes it
        // out.
        QCOMPARE(ar->getAllSyncIds(), (QStringList{"d", "e"}));
        // Success here does not mean that a row was marked: an unknown id also returns true.
        QVERIFY(ar->setItemRemoved("unknown"));
        QVERIFY(!ar->isItemDeleted("unknown"));
        QVERIFY(ar->deleteItem("d"));
        QVERIFY(!ar->itemExists("d"));
        QCOMPARE(ar->getDeletedSyncIds(), QStringList());
    }

    // Deletes only the items of the given issue whose kel_id is not 0. Of the three, "on" (ISS, 5)
    // goes, "off" (ISS, 0) stays, and "other" (5) stays because it belongs to ISS2.
    void deleteIssueContents()
    {
        QVERIFY(ar->insertItem("on", "ISS", 1, SYNC_RES_TYPE_NOTE, "", "", 5));
        QVERIFY(ar->insertItem("off", "ISS", 1, SYNC_RES_TYPE_NOTE, "", "", 0));
        QVERIFY(ar->insertItem("other", "ISS2", 1, SYNC_RES_TYPE_NOTE, "", "", 5));
        // A null issue code is refused and removes nothing.
        QVERIFY(!ar->deleteIssueContents(QString()));
        QCOMPARE(ar->getAllSyncIds().size(), 3);
        QVERIFY(ar->deleteIssueContents("ISS"));
        QCOMPARE(ar->getAllSyncIds(), (QStringList{"off", "other"}));
        QCOMPARE(ar->getAllIssueCodes(), (QStringList{"ISS", "ISS2"}));
    }

    void setters()
    {
        QVERIFY(ar->insertItem("s", "ISS", 1, SYNC_RES_TYPE_NOTE, "", "", 0));
        QVERIFY(ar->setKelId("s", 77));
        QVERIFY(ar->setUrl("s", "http://cm/77"));
        QVERIFY(ar->setOwnerId("s", "o"));
        // 4000000000 is above 2147483647, the largest signed 32-bit value, so a narrower
        // conversion on the way would show.
        QVERIFY(ar->setTimestamp("s", 4000000000u));
        QCOMPARE(archiveRows("alice").at(0),
                 (QVariantList{"s", 77, "ISS", 4000000000LL, "100804", "o", 0, 1, "http://cm/77"}));
        // As with the removal mark, setting a value on an unknown id reports success.
        QVERIFY(ar->setKelId("none", 1));
        ar->deleteAllItems();
        QVERIFY(ar->getAllSyncIds().isEmpty());
    }

    // Gives the expected type and value for each key. The timestamp is the one number; kel_id,
    // deleted and show_in_archive come as text, such as "0".
    void syncData_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        const int S = QMetaType::QString;
        QTest::newRow("issue_code") << "issue_code" << S << QVariant("ISS");
        QTest::newRow("timestamp") << "timestamp" << int(QMetaType::LongLong) << QVariant(qlonglong(1234));
        QTest::newRow("type") << "type" << S << QVariant("100804");
        QTest::newRow("owner_id") << "owner_id" << S << QVariant("u-alice");
        QTest::newRow("kel_id") << "kel_id" << S << QVariant("0");
        QTest::newRow("deleted") << "deleted" << S << QVariant("0");
        QTest::newRow("show_in_archive") << "show_in_archive" << S << QVariant("1");
        QTest::newRow("url") << "url" << S << QVariant(QString());
    }

    void syncData()
    {
        QFETCH(QString, key);
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QVERIFY(ar->insertItem("n", "ISS", 1234, SYNC_RES_TYPE_NOTE, "", "", 0));
        const QVariantMap data = ar->getSyncData("n");
        // Eight keys: the nine columns of the table without sync_id.
        QCOMPARE(data.size(), 8);
        // The type is compared on its own because Qt 5 converts variants when comparing them, so
        // "0" would equal 0 in the next check.
        QCOMPARE(int(data.value(key).userType()), type);
        QCOMPARE(data.value(key), value);
        QVERIFY(ar->getSyncData("none").isEmpty());
    }

    void notebooks()
    {
        QVERIFY(ar->insertItem("nb1", QString(), 10, SYNC_RES_TYPE_NOTEBOOK_DOC, "", "", 3));
        QVERIFY(ar->insertItem("nb2", QString(), 11, SYNC_RES_TYPE_NOTEBOOK_DOC, "", "", 0));
        QVERIFY(ar->insertItem("note", "ISS", 12, SYNC_RES_TYPE_NOTE, "", "", 0));
        QVERIFY(ar->setItemRemoved("nb2"));
        const QList<QVariantMap> all = ar->getAllNotebooks();
        // The removed notebook nb2 is counted, the note is not.
        QCOMPARE(all.size(), 2);
        const QVariantMap nb = ar->getNotebook("nb1");
        QCOMPARE(nb.size(), 11);
        QCOMPARE(nb.value("kel_id"), QVariant(3));
        QCOMPARE(nb.value("kel_type"), QVariant(100806));
        QCOMPARE(nb.value("deleted"), QVariant("0"));
        // sync_data repeats the other ten of the eleven entries, so it is taken out of the copy
        // before the two are compared.
        QVariantMap copy = nb;
        copy.remove("sync_data");
        QCOMPARE(nb.value("sync_data").toMap(), copy);
        QVERIFY(ar->getNotebook("none").isEmpty());
        QCOMPARE(ar->getItemType("none"), 0);
        QCOMPARE(ar->getIssueCode("note"), QStringLiteral("ISS"));
    }

    void survivesDestroy()
    {
        QVERIFY(ar->insertItem("keep", "ISS", 1, SYNC_RES_TYPE_NOTE, "", "", 0));
        ArchiveDbManager::destroy();
        // destroy() has to drop the named connection too, not just close it; the item must then
        // come back from the file.
        QVERIFY(!QSqlDatabase::contains(ArchiveDbManager::CONNECTION_NAME));
        ar = ArchiveDbManager::getInstance();
        QVERIFY(ar->itemExists("keep"));
    }

    void followsTheLoggedInUser()
    {
        QVERIFY(ar->insertItem("alice-item", "ISS", 1, SYNC_RES_TYPE_NOTE, "", "", 0));
        // Holds the number of alice's rows, not the file's contents. It is compared again after
        // bob's insert to show that his item did not land in her archive.
        const QByteArray aliceFile =
            Fixture::rows(archivePath("alice"), "SELECT count(*) FROM contents").at(0).at(0).toByteArray();
        // Logout and a login as another user, without the archive screen
        // destroying the instance in between.
        UserTestAccess::setUsername(QStringLiteral("bob"));
        // The same pointer is used on purpose: the manager has to notice the new user at its next
        // call. The empty list relies on bob having no items yet, since init() removes only
        // alice's file.
        QVERIFY(ar->getAllSyncIds().isEmpty());
        QVERIFY(ar->insertItem("bob-item", "B", 1, SYNC_RES_TYPE_NOTE, "", "", 0));
        QVERIFY(QFileInfo::exists(archivePath("bob")));
        QCOMPARE(ar->getAllSyncIds(), QStringList{"bob-item"});
        QCOMPARE(QSqlDatabase::database(ArchiveDbManager::CONNECTION_NAME, false).databaseName(), archivePath("bob"));
        QCOMPARE(Fixture::rows(archivePath("alice"), "SELECT count(*) FROM contents").at(0).at(0).toByteArray(),
                 aliceFile);
        // And through a new instance.
        ArchiveDbManager::destroy();
        UserTestAccess::setUsername(QStringLiteral("alice"));
        ar = ArchiveDbManager::getInstance();
        QCOMPARE(ar->getAllSyncIds(), QStringList{"alice-item"});
    }

    // The whole archive read in one query gives each row as getSyncData does.
    void allSyncDataMatchesEachRow()
    {
        QVERIFY(ar->insertItem("a1", "ISS", 10, SYNC_RES_TYPE_NOTE, "http://x/a1", "", 3));
        QVERIFY(ar->insertItem("b2", "ISS2", 20, SYNC_RES_TYPE_SCREENSHOT, "", "teacher-7", 0));
        // One row is marked as removed, so the comparison also covers a deleted item in the bulk
        // read.
        QVERIFY(ar->setItemRemoved("b2"));
        const QHash<QString, QVariantMap> all = ar->getAllSyncData();
        QCOMPARE(all.size(), 2);
        for (const QString &id : {QStringLiteral("a1"), QStringLiteral("b2")})
            QCOMPARE(all.value(id), ar->getSyncData(id));
    }

    // A kill right after the archive file was made leaves it empty: the
    // next open makes its table, and archiving works again.
    void emptyArchiveRepairedOnOpen()
    {
        ArchiveDbManager::destroy();
        {
            // The inner scope closes the file, left at zero bytes, before the manager opens it.
            QFile empty(archivePath("alice"));
            QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        QCOMPARE(QFileInfo(archivePath("alice")).size(), 0);
        ar = ArchiveDbManager::getInstance();
        QVERIFY(ar->insertItem("s", "ISS", 1, SYNC_RES_TYPE_NOTE, "", "", 0));
        QVERIFY(ar->itemExists("s"));
        QCOMPARE(archiveRows("alice", "SELECT sync_id FROM contents"), (QList<QVariantList>{{"s"}}));
    }

    // Unlike an empty file, one that is not a database is left as it is: writes return false with
    // a warning, reads come back empty, and the 3000 bytes are still there at the end.
    void damagedArchive()
    {
        ArchiveDbManager::destroy();
        QFile f(archivePath("alice"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(3000, 'Z'));
        f.close();
        ar = ArchiveDbManager::getInstance();
        // The expected warning must be announced before the call that logs it; the test also fails
        // if it does not arrive.
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^ArchiveDbManager::insertItem\\(\\) l_query.prepare\\(\\) returned 'false'"));
        QVERIFY(!ar->insertItem("s", "ISS", 1, SYNC_RES_TYPE_NOTE, "", "", 0));
        QVERIFY(ar->getAllSyncIds().isEmpty());
        QVERIFY(ar->getSyncData("s").isEmpty());
        // False is also the answer when the archive cannot be read, so it does not prove that the
        // item is present.
        QVERIFY(!ar->isItemDeleted("s"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^ArchiveDbManager::markRemoved\\(\\) Unable to set item removed"));
        QVERIFY(!ar->setItemRemoved("s"));
        QCOMPARE(QFileInfo(archivePath("alice")).size(), 3000);
    }

    void refusedOnAnotherThread()
    {
        QVERIFY(ar->insertItem("s", "ISS", 1, SYNC_RES_TYPE_NOTE, "", "", 0));
        // The starting value tells a refused call, which gives an empty list, from a thread that
        // never ran.
        QStringList fromThread{"not run"};
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("belongs to another thread"));
        QThread *t = QThread::create([&] { fromThread = ar->getAllSyncIds(); });
        t->start();
        // The thread writes to a local variable by reference, so it must have finished before that
        // is read or the thread object is deleted.
        QVERIFY(t->wait(10000));
        delete t;
        QCOMPARE(fromThread, QStringList());
        // The refusal leaves the connection usable on its own thread.
        QCOMPARE(ar->getAllSyncIds(), QStringList{"s"});
    }
};

APP_TEST_CLASS(TestArchive)

#include "tst_archive.moc"
