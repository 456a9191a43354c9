/*
 * Checks IssueContentsFile on a real file in the issue's folder: putting back the rows a save has
 * changed, and looking into a file without creating it. Writes go through the object under test,
 * while rows() reads the result through the fixture, so a fault in the class's own reading can't
 * hide one in its writing. Both tests start without a file, because init() empties the issue
 * folder.
 */
#include "issuefixture.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/issuecontentsstore.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString kCode = QStringLiteral("ANYFILE");

// A function and not a constant, because the path depends on the user name, which is set only in
// initTestCase().
QString filePath() { return FileManager::getIssueLocalDbPath(kCode); }

QList<QVariantList> rows(const QString &statement) { return Fixture::rows(filePath(), statement); }

} // namespace

// The user-contents file of an issue reached on a connection of its own:
// the rows a save changes are put back as they were, and the start's looks
// into the file never make one.
class TestContentsFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        EditionConfig::loadForTests(QJsonObject());
        UserTestAccess::setUsername(QStringLiteral("dora"));
    }

    void init()
    {
        QDir(FileManager::getIssueFolder(kCode)).removeRecursively();
        // The folder has to exist: SQLite creates a missing file but not the directory for it.
        QVERIFY(QDir().mkpath(FileManager::getIssueFolder(kCode)));
    }

    void keptRowsArePutBackAsTheyWere()
    {
        IssueContentsFile file(kCode);
        QVERIFY(file.open());
        QVERIFY(file.storePageNote("12", "one", "text", "n1", 10));
        QVERIFY(file.storePageNoteInPlace("12", "two", "text", "n2", 20, 0.25, 0.75));
        QVERIFY(file.storePageNote("13", "other page", "text", "n3", 30));
        // Reads id, timestamp and sync_id along with the text, so rows put back under new ids
        // would not pass as the same.
        const QString page12 = "SELECT id, type, location, page_id, note_text, inplace, x, y, timestamp, sync_id "
                               "FROM note WHERE page_id = 12 ORDER BY id";
        const QList<QVariantList> before = rows(page12);
        QCOMPARE(before.size(), 2);

        IssueContentsFile::Rows kept;
        QVERIFY(file.readRows("note", "page_id", 12, &kept));
        QCOMPARE(kept.rows.size(), 2);
        // The page's rows changed every way a save changes them.
        QVERIFY(file.deleteNoteBySyncId("n1"));
        // Rows come ordered by id, so before.at(1) is note n2, and its first column is the id.
        QVERIFY(file.updateNoteText(before.at(1).at(0).toString(), "changed"));
        QVERIFY(file.storePageNote("12", "new", "text", "n4", 40));
        // Restoring has to undo all three changes: n1 comes back, n2 gets its old text again and
        // n4 goes.
        QVERIFY(file.restoreRows(kept));
        QCOMPARE(rows(page12), before);
        QCOMPARE(rows("SELECT note_text FROM note WHERE page_id = 13"), (QList<QVariantList>{{"other page"}}));

        // A row that cannot be put back leaves the rows as they are now.
        QVERIFY(file.deleteNoteBySyncId("n2"));
        IssueContentsFile::Rows broken = kept;
        // A column name that does not exist makes putting this row back fail.
        broken.rows.first().insert("note_text) VALUES (1); --", 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^IssueContentsFile::restoreRows\\(\\)"));
        QVERIFY(!file.restoreRows(broken));
        // Only n1 was left before the failed call. An empty list would mean the current rows had
        // been deleted for good, and n2 in it would mean a restore done by half.
        QCOMPARE(rows("SELECT sync_id FROM note WHERE page_id = 12"), (QList<QVariantList>{{"n1"}}));

        // Names pasted into a statement are the file's own.
        IssueContentsFile::Rows refused;
        QVERIFY(!file.readRows("note WHERE 1=1 --", "page_id", 12, &refused));
        // sqlite_master does exist in the file, so the name is refused for not being one of the
        // contents tables.
        QVERIFY(!file.readRows("sqlite_master", "name", "note", &refused));
        QVERIFY(!file.readRows("note", "page_id = 12 OR 1", 12, &refused));
        refused = kept;
        refused.column = "page_id = 0 OR page_id";
        QVERIFY(!file.restoreRows(refused));
        // The two are n1 on page 12 and n3 on page 13: the refused calls removed and added
        // nothing.
        QCOMPARE(rows("SELECT count(*) FROM note").at(0).at(0).toInt(), 2);
    }

    void startsLooksNeverMakeAFile()
    {
        IssueContentsFile missing(kCode);
        QVERIFY(!missing.openExisting());
        QVERIFY(!missing.holdsSyncId({"note"}, "n"));
        QStringList files;
        QVERIFY(!missing.captureFiles(&files));
        QVERIFY(!QFileInfo::exists(filePath()));

        {
            // The writer lives in its own block, so it is gone before the file is opened again for
            // reading.
            IssueContentsFile writer(kCode);
            QVERIFY(writer.open());
            QVERIFY(writer.storeMarkers("5", "m", "mk", 7));
            QVERIFY(writer.storePath("12", "#000", "255", 2, "0,0", "", 8));
            QVERIFY(writer.storePath("12", "#000", "130", 2, "0,0", "p1", 9));
            QVERIFY(writer.storeScreenCapture("12", "/x/SC_1.jpg", "t", "c1", 3));
        }
        IssueContentsFile file(kCode);
        QVERIFY(file.openExisting());
        QVERIFY(file.holdsSyncId({"path", "marker"}, "mk"));
        // The same id is found only in the tables named: mk belongs to a marker, not to a path.
        QVERIFY(!file.holdsSyncId({"path"}, "mk"));
        QVERIFY(!file.holdsSyncId({"marker WHERE sync_id = ? OR 1=1 --"}, "none"));
        QList<IssueContentsFile::SyncedRow> synced;
        QVERIFY(file.syncedRows("path", &synced));
        // Two paths were stored, but only the one with sync id p1 comes back, with its timestamp
        // 9.
        QCOMPARE(synced.size(), 1);
        QCOMPARE(synced.at(0).syncId, QStringLiteral("p1"));
        QCOMPARE(synced.at(0).timestamp, 9u);
        QVERIFY(!file.syncedRows("marker --", &synced));
        QVERIFY(file.captureFiles(&files));
        QCOMPARE(files, QStringList{"/x/SC_1.jpg"});
        // The name is taken while the file is still open, to check after release() that the
        // connection is no longer registered with Qt.
        const QString name = file.connectionName();
        QVERIFY(QSqlDatabase::contains(name));
        file.release();
        QVERIFY(!QSqlDatabase::contains(name));
    }
};

APP_TEST_CLASS(TestContentsFile)

#include "tst_contentsfile.moc"
