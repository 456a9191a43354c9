/*
 * Exercises ContentsManager, which writes user contents into the local database of one issue
 * through a connection of its own. The tests write through it and then read the file by path with
 * raw SQL, so they see what was really stored. init() leaves an existing issue folder without a
 * database, which is why most tests first announce the warning about a missing file. Covered are
 * creating and repairing the file, replacing rows under their keys, deleting, and working beside
 * an IssueManager that has the same issue open.
 */
#include "issuedata/issuefixture.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "usercontents/contentsmanager.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestContentsManager : public QObject
{
    Q_OBJECT

    const QString code = QStringLiteral("RECV");

    QString dbPath() const { return FileManager::getIssueLocalDbPath(code); }
    // Goes through the fixture and the file's path, not through the manager being tested, so a
    // wrong write cannot be hidden by an equally wrong read.
    QList<QVariantList> rows(const QString &sql) const { return Fixture::rows(dbPath(), sql); }

private slots:
    void initTestCase()
    {
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("rita"));
    }

    void init()
    {
        // The reader is moved to another issue before the folder is deleted. Otherwise it could
        // still hold the database that a previous test had opened.
        IssueManager::getInstance()->setIssue(QStringLiteral("SOMETHINGELSE"));
        QDir(FileManager::getIssueFolder(code)).removeRecursively();
        QDir().mkpath(FileManager::getIssueFolder(code));
    }

    void createsAMissingFileWithItsTables()
    {
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(
                "^ContentsManager::openLocalIssueDescriptorDatabase\\(\\) Unexisting DB \".*RECV_local.sqlite\"$"));
        ContentsManager writer(code);
        QVERIFY(QFileInfo::exists(dbPath()));
        QStringList tables;
        // SQLite keeps the text of each CREATE statement without its closing semicolon, so one is
        // added before comparing. sqlite_sequence is left out because SQLite makes it itself, and
        // ordering by rowid gives the order of creation.
        for (const QVariantList &r :
             rows("SELECT sql FROM sqlite_master WHERE type = 'table' AND name != 'sqlite_sequence' "
                  "ORDER BY rowid"))
            tables << r.at(0).toString() + ";";
        QCOMPARE(tables, IssueContentsStore::localTableStatements());
        QVERIFY(writer.insertPageNote("1", "t", "text", "s", 1)); // no second warning
    }

    // A file that a kill left empty, right after it was made, is not taken
    // as ready: its tables and indexes are made when it is opened.
    void emptyFileRepairedOnOpen()
    {
        {
            // Opening for writing and closing at once leaves a file of zero bytes, which SQLite
            // accepts as a valid database without tables. No warning is announced in this test,
            // since the file does exist.
            QFile empty(dbPath());
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        ContentsManager writer(code);
        QVERIFY(writer.insertPageNote("1", "t", "text", "s", 1));
        QStringList tables;
        for (const QVariantList &r :
             rows("SELECT sql FROM sqlite_master WHERE type = 'table' AND name != 'sqlite_sequence' "
                  "ORDER BY rowid"))
            tables << r.at(0).toString() + ";";
        QCOMPARE(tables, IssueContentsStore::localTableStatements());
        // Indexes that SQLite makes for its own constraints have no SQL text, so they are left out
        // of the count.
        QCOMPARE(
            rows("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL").at(0).at(0).toInt(),
            IssueContentsStore::localIndexStatements().size());
        QCOMPARE(rows("SELECT count(*) FROM note").at(0).at(0).toInt(), 1);
    }

    void missingFolderOrBadCodeCreatesNothing_data()
    {
        QTest::addColumn<QString>("issue");
        QTest::newRow("no folder") << "NOFOLDER";
        QTest::newRow("empty") << "";
        QTest::newRow("climbing") << "../../x";
    }

    void missingFolderOrBadCodeCreatesNothing()
    {
        QFETCH(QString, issue);
        // Both folders are listed beforehand and compared afterwards, so anything created under
        // any name is noticed, not just the expected file.
        const QStringList before =
            QDir(FileManager::getUserFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QStringList issuesBefore =
            QDir(FileManager::getIssuesFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        ContentsManager writer(issue);
        // The constructor has no result to check, so a code that cannot be used shows in the
        // writes, each of which returns false.
        QVERIFY(!writer.insertPageNote("1", "t", "text", "s", 1));
        QVERIFY(!writer.setBookmark("1", "b", "s", 1));
        QCOMPARE(QDir(FileManager::getUserFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(QDir(FileManager::getIssuesFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), issuesBefore);
        QVERIFY(!QFileInfo::exists(QDir::homePath() + "/DURONA/x"));
    }

    void ownConnectionLeavesTheOpenIssueWorking()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unexisting DB"));
        {
            ContentsManager created(code);
        }
        IssueManager *im = IssueManager::getInstance();
        im->setIssue(code);
        QVERIFY(im->insertPageNote("1", "reader", "text", "r1", 1));
        // Passing false looks the connection up without opening it, so the check itself does not
        // change the reader's state.
        const QSqlDatabase readerHandle = QSqlDatabase::database("RECV_local", false);
        QVERIFY(readerHandle.isValid());
        {
            ContentsManager writer(code);
            // Two managers on one file need different connection names, because adding a
            // connection under a name in use replaces the one already registered.
            QVERIFY(writer.getConnectionName() != im->getLocalDbConnectionName());
            QVERIFY(!writer.getConnectionName().isEmpty());
            QVERIFY(writer.insertPageNote("1", "received", "text", "x1", 2));
            // The reader's registration is untouched, and it works meanwhile.
            QVERIFY(QSqlDatabase::contains("RECV_local"));
            // The reader sees its own r1 and the x1 just written, so the writer's change is
            // committed and visible at once.
            QCOMPARE(im->getNotesByPage("1").size(), 2);
            QVERIFY(writer.insertPageNote("1", "received 2", "text", "x2", 3));
            QVERIFY(!QSqlDatabase::contains(writer.getConnectionName())); // released after each statement
        }
        QVERIFY(QSqlDatabase::contains("RECV_local"));
        QCOMPARE(QSqlDatabase::database("RECV_local", false).databaseName(), dbPath());
        QVERIFY(im->insertPageNote("1", "reader again", "text", "r2", 4));
        // r1 and r2 came from the reader, x1 and x2 from the writer.
        QCOMPARE(im->getAllNotes().size(), 4);
    }

    // A note is identified by its sync id across all the insert methods: seven writes with the ids
    // n, v and a leave three rows, and a later write may even change a note's type or place it on
    // the page.
    void notesInsertOrUpdateBySyncId()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unexisting DB"));
        ContentsManager writer(code);
        QVERIFY(writer.insertPageNote("12", "first", "text", "n", 10));
        // Kept to show that the second write updates the row in place; deleting and inserting
        // again could give it another id.
        const int id = rows("SELECT id FROM note").at(0).at(0).toInt();
        QVERIFY(writer.insertPageNote("12", "second", "hyperlink", "n", 20));
        QCOMPARE(rows("SELECT id, type, location, page_id, note_text, timestamp, sync_id FROM note"),
                 (QList<QVariantList>{{id, "hyperlink", "page", 12, "second", 20, "n"}}));
        QVERIFY(writer.insertPageNoteInPlace("12", "in place", "text", "n", 30, 0.1, 0.9));
        QCOMPARE(rows("SELECT inplace, x, y, note_text FROM note"), (QList<QVariantList>{{1, 0.1, 0.9, "in place"}}));
        QVERIFY(writer.insertPageVocalNote("12", "/v.mp4", 1500, 40, "v"));
        QVERIFY(writer.insertPageVocalNoteInPlace("12", "/v2.mp4", 900, 50, "v", 0.3, 0.4));
        QCOMPARE(rows("SELECT type, associated_file, recording_duration, inplace, x FROM note WHERE sync_id = 'v'"),
                 (QList<QVariantList>{{"vocal", "/v2.mp4", 900, 1, 0.3}}));
        QVERIFY(writer.insertArticleNote("7", "art", "text", "a", 60));
        // The article variant takes the sync id before the time, while insertPageVocalNote() takes
        // the time first.
        QVERIFY(writer.insertArticleVocalNote("7", "/a.mp4", 100, "a", 70));
        QCOMPARE(rows("SELECT type, location, article_id, timestamp FROM note WHERE sync_id = 'a'"),
                 (QList<QVariantList>{{"vocal", "article", 7, 70}}));
        QCOMPARE(rows("SELECT count(*) FROM note").at(0).at(0).toInt(), 3);
    }

    // Bookmarks are keyed by page, not by sync id: the second one for page 12 replaces the first
    // and brings its own id, so b2 remains and b1 is gone.
    void bookmarksByPage()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unexisting DB"));
        ContentsManager writer(code);
        QVERIFY(writer.setBookmark("12", "first", "b1", 1));
        QVERIFY(writer.setBookmark("12", "again", "b2", 2));
        QVERIFY(writer.setBookmark("13", "other", "b3", 3));
        // typeof() shows that the page, passed as text, is stored as an integer; a text value
        // would not match in comparisons with numbers as expected.
        QCOMPARE(rows("SELECT page_id, typeof(page_id), label, sync_id, timestamp FROM bookmark ORDER BY page_id"),
                 (QList<QVariantList>{{12, "integer", "again", "b2", 2}, {13, "integer", "other", "b3", 3}}));
        // Returns false when the page has no bookmark, so the result tells whether something was
        // removed.
        QVERIFY(!writer.removeBookmark("99"));
        QVERIFY(writer.removeBookmark("13"));
    }

    void pathsAndOverlays()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unexisting DB"));
        ContentsManager writer(code);
        QVERIFY(writer.insertPath("12", "pen", "#000", "130", 3, "1,2", "p", 5));
        // The stored type differs from the argument: "pen" with "130" is kept as "marker", and
        // below "marker" with "255" is kept as "pen".
        QCOMPARE(rows("SELECT type FROM path").at(0).at(0).toString(), QStringLiteral("marker"));
        QVERIFY(writer.insertPath("12", "marker", "#000", "255", 3, "3,4", "p", 6));
        QCOMPARE(rows("SELECT type, points, timestamp FROM path"), (QList<QVariantList>{{"pen", "3,4", 6}}));
        QVERIFY(writer.insertOverlayText("o", 1, 12, 10.0f, "#FF000000", "#B3FFFFFF", "one", "[0, 0, 1, 1]"));
        QVERIFY(writer.insertOverlayText("o", 2, 12, 11.0f, "#FF000000", "#B3FFFFFF", "two", "[0, 0, 2, 2]"));
        QCOMPARE(rows("SELECT sync_id, timestamp, body, rect FROM overlaytext"),
                 (QList<QVariantList>{{"o", 2, "two", "[0, 0, 2, 2]"}}));
        QVERIFY(writer.insertScreenCapture("12", "/a.png", "t1", "c", 1));
        QVERIFY(writer.insertScreenCapture("12", "/b.png", "t2", "c", 2));
        QCOMPARE(rows("SELECT associated_file, title FROM screencapture"), (QList<QVariantList>{{"/b.png", "t2"}}));
        QVERIFY(writer.setMarkers("5", "m", "s1", 1));
        // The first argument is the key here: a new sync id for the same "5" replaces the row,
        // whereas paths, overlays and captures are replaced by equal sync id.
        QVERIFY(writer.setMarkers("5", "m2", "s2", 2));
        QCOMPARE(rows("SELECT serialized_markers, sync_id FROM marker"), (QList<QVariantList>{{"m2", "s2"}}));
        QVERIFY(writer.deletePath(rows("SELECT id FROM path").at(0).at(0).toString()));
        // Deleting a note that does not exist counts as success, in contrast to removeBookmark().
        QVERIFY(writer.deleteNote("none"));
    }

    // Deleting a capture removes its file only if that lies in the issue's capture folder, since
    // the path comes from the stored row. The row goes in both cases.
    void deleteScreenCaptureStaysInItsFolder()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unexisting DB"));
        ContentsManager writer(code);
        const QString inside = FileManager::getIssueFolder(code) + "screenCaptures/SC_1.png";
        const QString outside = FileManager::getUserFolder() + "precious.txt";
        // Both files really exist, so the checks below tell a deletion from a file that was never
        // there.
        for (const QString &path : {inside, outside}) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(writer.insertScreenCapture("1", inside, "in", "c1", 1));
        QVERIFY(writer.insertScreenCapture("1", outside, "out", "c2", 1));
        QVERIFY(writer.deleteScreenCapture("c1"));
        QVERIFY(!QFileInfo::exists(inside));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Refused capture file"));
        QVERIFY(writer.deleteScreenCapture("c2"));
        QVERIFY(QFileInfo::exists(outside));
        QCOMPARE(rows("SELECT count(*) FROM screencapture").at(0).at(0).toInt(), 0);
        QVERIFY(writer.deleteScreenCapture("c1")); // file and row already gone
    }

    // A table name cannot be bound as a parameter and has to be part of the SQL text, so
    // countBySyncId() must accept known names alone.
    void unknownTableIsNeverPasted()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unexisting DB"));
        ContentsManager writer(code);
        QVERIFY(writer.insertPageNote("1", "t", "text", "s", 1));
        QVERIFY(writer.countBySyncId("s", "note"));
        // Pasted into the statement, this text would still be valid SQL and would count the row
        // written above, so a false result shows that it was refused.
        QVERIFY(!writer.countBySyncId("s", "note WHERE 1=1 --"));
        QVERIFY(!writer.countBySyncId("s", "sqlite_master"));
    }
};

APP_TEST_CLASS(TestContentsManager)

#include "tst_contentsmanager.moc"
