/*
 * Tests the user-contents file of one issue: its tables and indexes, and the bookmarks, markers,
 * notes, strokes, screen captures and overlay texts in it. Most tests write through IssueManager,
 * then check both its getters and the file itself, which cell, count and Fixture::rows read by
 * path. Before each test function and data row, init deletes the file and has it made again, so
 * row ids start at 1. ContentsManager objects and separate connections act as other writers, whose
 * changes the issue's own reads must follow.
 */
#include "issuefixture.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "usercontents/contentsmanager.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

namespace {

// The connection name LOCAL_local, looked up by several tests, is built on this code; changing one
// means changing the other.
const QString kCode = QStringLiteral("LOCAL");

// Asks for the path at the time of use, not at static initialisation, when initTestCase has not
// yet set the configuration and the user name.
QString localPath() { return FileManager::getIssueLocalDbPath(kCode); }

// Gives the first column of the first row, or an invalid QVariant when there is no row. The
// caller's conversion then turns a missing row into 0 or an empty string, so a check for 0 or null
// does not prove that the row exists.
QVariant cell(const QString &statement, const QVariantList &values = {})
{
    const QList<QVariantList> rows = Fixture::rows(localPath(), statement, values);
    return rows.isEmpty() ? QVariant() : rows.first().value(0);
}

// A table name cannot be bound as a value, so it is joined into the statement; the callers pass
// plain names.
int count(const QString &table) { return cell("SELECT count(*) FROM " + table).toInt(); }

} // namespace

class TestUserContentsDb : public QObject
{
    Q_OBJECT

    IssueManager *im = nullptr;

private slots:
    void initTestCase()
    {
        EditionConfig::loadForTests(QJsonObject());
        UserTestAccess::setUsername(QStringLiteral("carol"));
        im = IssueManager::getInstance();
        // Page ids 11, 12 and 13 carry the labels i, 1 and 2. Tests expect these labels back as
        // page_label, such as 1 for page 12, and use 77 and 99 as ids of no page.
        Fixture::writeIssue(kCode, {Fixture::page(11, 1, "i"), Fixture::page(12, 2, "1"), Fixture::page(13, 3, "2")});
    }

    // The other issue is opened first so that LOCAL is no longer the open one when its file is
    // deleted. Opening LOCAL again then has to create the file, which the last check confirms
    // before a test relies on it.
    void init()
    {
        // A fresh user-contents file for every test.
        im->setIssue(QStringLiteral("OTHERCODE"));
        QFile::remove(localPath());
        im->setIssue(kCode);
        QVERIFY(QFileInfo::exists(localPath()));
    }

    // ---- the file's layout -------------------------------------------------------

    void tableStatements_data()
    {
        // The definitions hold their own commas and spaces and are joined with nothing in between.
        // SQLite keeps the column list as it was written, so a change of spacing or letter case in
        // the store's statement shows up as a difference here.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("definitions");
        QTest::newRow("bookmark") << "bookmark"
                                  << QStringList{"page_id int primary key", ", article_id int default 0",
                                                 ", label text default ''", ", sync_id text default ''",
                                                 ", timestamp int default 0"};
        QTest::newRow("marker") << "marker"
                                << QStringList{"article_id int primary key", ", serialized_markers text default ''",
                                               ", timestamp integer", ", sync_id text default ''"};
        QTest::newRow("note") << "note"
                              << QStringList{"id integer primary key autoincrement",
                                             ", type text default ''",
                                             ", location text default ''",
                                             ", associated_file text default ''",
                                             ", page_id integer default 0",
                                             ", article_id integer default 0",
                                             ", note_text text default ''",
                                             ", inplace boolean default false",
                                             ", x double default 0",
                                             ", y double default 0",
                                             ", recording_duration integer default 0",
                                             ", timestamp integer",
                                             ", sync_id text default ''"};
        QTest::newRow("path") << "path"
                              << QStringList{"id integer primary key autoincrement",
                                             ", page_id integer default 0",
                                             ", type text default ''",
                                             ", color text default ''",
                                             ", alpha_channel text default ''",
                                             ", weight integer default 1",
                                             ", points text default ''",
                                             ", timestamp integer",
                                             ", sync_id text default ''"};
        QTest::newRow("screencapture") << "screencapture"
                                       << QStringList{"id integer primary key autoincrement",
                                                      ", page_id integer default 0",
                                                      ", associated_file text default ''",
                                                      ", title text default ''",
                                                      ", sync_id text default ''",
                                                      ", timestamp integer"};
        QTest::newRow("overlaytext") << "overlaytext" << QStringList{"id integer primary key autoincrement",
                                                                     ", sync_id text default ''",
                                                                     ", timestamp integer default 0",
                                                                     ", page_id integer default 0",
                                                                     ", font_size double default 0",
                                                                     ", font_color text default ''",
                                                                     ", bg_color text default ''",
                                                                     ", body text default ''",
                                                                     ", rect text default ''"};
    }

    void tableStatements()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, definitions);
        const QString expected = "CREATE TABLE " + table + " (" + definitions.join(QString()) + ")";
        QCOMPARE(cell("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", {table}).toString(), expected);
        // The store's list must hold the same text with a closing semicolon, which SQLite leaves
        // out of sqlite_master. This ties the list to the table that was really made.
        const int index = IssueContentsStore::localTableStatements().indexOf(expected + ";");
        QVERIFY(index >= 0);
    }

    void exactlySixTablesInOrder()
    {
        QStringList names;
        // The rowid of sqlite_master follows the order in which the tables were made. The name
        // filter leaves out SQLite's internal tables.
        for (const QVariantList &r : Fixture::rows(localPath(),
                                                   "SELECT name FROM sqlite_master WHERE type = 'table' "
                                                   "AND name NOT LIKE 'sqlite_%' ORDER BY rowid"))
            names << r.value(0).toString();
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // of the macro's arguments.
        QCOMPARE(names, (QStringList{"bookmark", "marker", "note", "path", "screencapture", "overlaytext"}));
        // Opening again creates nothing.
        im->setIssue(kCode);
        // There is no name filter this time, so the count includes sqlite_sequence, which SQLite
        // makes by itself for tables with autoincrement. A table made twice or under another name
        // would raise the number above 7.
        QCOMPARE(Fixture::rows(localPath(), "SELECT name FROM sqlite_master WHERE type = 'table'").size(),
                 7); // + sqlite_sequence
    }

    // A file that a kill left without (some of) its tables, or an older one
    // without the page indexes, is completed on the next open: the missing
    // tables and indexes are made, the rows already there stay.
    void incompleteFileRepairedOnOpen_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<int>("bookmarks");
        // SQLite takes a file of zero bytes as an empty database, so this file opens without an
        // error and merely lacks its tables.
        QTest::newRow("empty file") << QStringList() << 0;
        QTest::newRow("some tables") << QStringList(IssueContentsStore::localTableStatements().mid(0, 2)) << 0;
        // The inserted bookmark shows that adding the indexes leaves the rows alone: the count
        // must still be 1 after the opening.
        QTest::newRow("tables without indexes")
            << QStringList(IssueContentsStore::localTableStatements() << "INSERT INTO bookmark (page_id) VALUES (11)")
            << 1;
        // Every table and all but one index: the file is not taken as whole.
        QTest::newRow("one index missing") << QStringList(IssueContentsStore::localTableStatements()
                                                          + IssueContentsStore::localIndexStatements().mid(0, 2))
                                           << 0;
    }

    // Builds the incomplete file while another issue is open and then opens LOCAL, which is the
    // step that has to complete it. The checks cover tables, indexes, old rows and one new write,
    // since a file can have its tables and still lack an index.
    void incompleteFileRepairedOnOpen()
    {
        QFETCH(QStringList, existing);
        QFETCH(int, bookmarks);
        im->setIssue(QStringLiteral("OTHERCODE"));
        QFile::remove(localPath());
        {
            // The block closes the empty file before SQLite opens it by path.
            QFile empty(localPath());
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        if (!existing.isEmpty())
            QVERIFY(Fixture::exec(localPath(), existing));

        im->setIssue(kCode);
        QStringList tables;
        for (const QVariantList &r : Fixture::rows(localPath(),
                                                   "SELECT name FROM sqlite_master WHERE type = 'table' "
                                                   "AND name NOT LIKE 'sqlite_%' ORDER BY name"))
            tables << r.value(0).toString();
        QCOMPARE(tables, (QStringList{"bookmark", "marker", "note", "overlaytext", "path", "screencapture"}));
        QStringList indexes;
        // Indexes that SQLite makes by itself for primary keys, such as the one for bookmark's int
        // primary key, have no SQL text, so the NULL filter leaves the three page indexes. Each is
        // listed with its table in front, which also shows that it sits on the right one.
        for (const QVariantList &r : Fixture::rows(localPath(),
                                                   "SELECT tbl_name || '.' || sql FROM sqlite_master "
                                                   "WHERE type = 'index' AND sql IS NOT NULL ORDER BY tbl_name"))
            indexes << r.value(0).toString();
        QCOMPARE(indexes,
                 (QStringList{"note.CREATE INDEX note_page_id ON note (page_id)",
                              "overlaytext.CREATE INDEX overlaytext_page_id ON overlaytext (page_id)",
                              "path.CREATE INDEX path_page_id ON path (page_id)"}));
        QCOMPARE(count("bookmark"), bookmarks);
        // Page 12 is free in each data row, as the prepared bookmark is on page 11, so the count
        // must grow by one: from 1 to 2 in the row that starts with a bookmark, and from 0 to 1 in
        // the others.
        QVERIFY(im->addPageBookmark("12", "after the repair", "s1", 100));
        QCOMPARE(count("bookmark"), bookmarks + 1);
    }

    void columnDefaults()
    {
        // Leaves nearly every column out, so the values read back come from the table's defaults.
        // The page id is given as text to see what the column makes of it.
        QVERIFY(Fixture::exec(localPath(),
                              {"INSERT INTO bookmark (page_id) VALUES ('12')",
                               "INSERT INTO overlaytext (sync_id) VALUES ('o')",
                               "INSERT INTO note (sync_id) VALUES ('n')", "INSERT INTO path (sync_id) VALUES ('p')"}));
        QCOMPARE(cell("SELECT article_id FROM bookmark").toInt(), 0);
        // The column is declared int, so SQLite stores the text '12' as the number 12.
        QCOMPARE(cell("SELECT typeof(page_id) FROM bookmark").toString(), QStringLiteral("integer"));
        // The bound value is a string as well; SQLite converts it for the comparison because the
        // column is numeric. Lookups by a page id held as a string rest on this.
        QCOMPARE(cell("SELECT page_id FROM bookmark WHERE page_id = ?", {"12"}).toInt(), 12);
        QCOMPARE(cell("SELECT timestamp FROM overlaytext").toInt(), 0);
        // The note table declares its timestamp without a default, so it stays NULL, whereas
        // overlaytext's falls back to 0.
        QVERIFY(cell("SELECT timestamp FROM note").isNull());
        QCOMPARE(cell("SELECT inplace FROM note").toBool(), false);
        QCOMPARE(cell("SELECT weight FROM path").toInt(), 1);
    }

    // ---- bookmarks and markers -------------------------------------------------------

    void pageBookmarks()
    {
        QVERIFY(!im->countPageBookmarks("12"));
        // Removing a page bookmark that does not exist reports false. deleteMarkers and deleteNote
        // differ: they report true when there was nothing to delete.
        QVERIFY(!im->removePageBookmark("12"));
        QVERIFY(im->addPageBookmark("12", "first", "s1", 100));
        QVERIFY(im->countPageBookmarks("12"));
        QCOMPARE(cell("SELECT article_id FROM bookmark").toInt(), 0);
        // A second bookmark on the same page takes the place of the first, as page_id is the
        // primary key: one row remains, with the new sync id and time.
        QVERIFY(im->addPageBookmark("12", "second", "s2", 200));
        QCOMPARE(count("bookmark"), 1);
        QCOMPARE(im->getPageBookmarkSyncId("12"), QStringLiteral("s2"));
        QCOMPARE(cell("SELECT timestamp FROM bookmark").toInt(), 200);
        QVERIFY(im->addPageBookmark("11", "front", "s3", 300));
        // Written straight into the file for a page the issue does not have. The row exists, but
        // getAllBookmarks must leave it out, so two are listed out of three.
        QVERIFY(Fixture::exec(localPath(), {"INSERT INTO bookmark (page_id, label) VALUES (77, 'stray')"}));

        const ListMapModel one = im->getBookmarksByPage("12");
        QCOMPARE(one.size(), 1);
        // The map gives the page id as a string and the article id as an empty string, although
        // the column holds 0. The page label comes from the issue's pages, not from the bookmark
        // table.
        QCOMPARE(one.at(0),
                 (QVariantMap{{"page_id", "12"}, {"article_id", QString()}, {"label", "second"}, {"page_label", "1"}}));
        QVERIFY(im->getBookmarksByPage("13").isEmpty());
        const ListMapModel all = im->getAllBookmarks();
        QCOMPARE(all.size(), 2); // page order; the stray page is not listed
        QCOMPARE(all.at(0).value("page_id").toString(), QStringLiteral("11"));
        QCOMPARE(all.at(1).value("page_id").toString(), QStringLiteral("12"));
        QVERIFY(im->removePageBookmark("12"));
        QVERIFY(!im->countPageBookmarks("12"));
        // Looked up with false, so that asking does not open it: the calls above must have left
        // the connection closed.
        QVERIFY(!QSqlDatabase::database("LOCAL_local", false).isOpen());
    }

    // Listed in page order as the statement of each page finds them, with
    // the page ids a file of another version may hold.
    void allBookmarksAsEachPageFindsThem_data()
    {
        QTest::addColumn<QStringList>("statements");
        const QString insert = QStringLiteral("INSERT INTO bookmark (page_id, label) VALUES (%1, %2)");
        // Makes the table again with a chosen type for page_id and none for the other columns. The
        // declared type decides how SQLite stores a page id and how it compares it with a string.
        const auto remake = [](const QString &column) {
            return QStringList{"DROP TABLE bookmark",
                               "CREATE TABLE bookmark (page_id " + column + ", article_id, label, sync_id, timestamp)"};
        };
        // The bookmarks of page 77 and of no page at all must not be listed, which leaves a and c,
        // with page 11 first although it was inserted second.
        QTest::newRow("numbers") << QStringList{insert.arg("13", "'c'"), insert.arg("11", "'a'"),
                                                insert.arg("77", "'stray'"), insert.arg("NULL", "'article'")};
        // Without a declared type nothing is converted, so a bound '12' equals neither the number
        // 12 nor the text '12.0', and '11' does not equal ' 11'. What remains is a for page 11 and
        // c for page 13.
        QTest::newRow("untyped") << remake("")
                + QStringList{insert.arg("'13'", "'c'"), insert.arg("12", "'number'"),
                              insert.arg("'12.0'", "'real text'"), insert.arg("' 11'", "'blank'"),
                              insert.arg("'11'", "'a'")};
        // A text column turns the number 12 into '12', which is found, and 11.0 into '11.0', which
        // is not the '11' that is looked for.
        QTest::newRow("text") << remake("text") + QStringList{insert.arg("12", "'b'"), insert.arg("11.0", "'real'")};
        // A real column stores 12 and '13' as 12.0 and 13.0, and a bound '12' or '13' is converted
        // to match. The text 'x' cannot be converted and belongs to no page.
        QTest::newRow("real") << remake("real")
                + QStringList{insert.arg("12", "'b'"), insert.arg("'13'", "'c'"), insert.arg("'x'", "'text'")};
    }

    void allBookmarksAsEachPageFindsThem()
    {
        QFETCH(QStringList, statements);
        QVERIFY(Fixture::exec(localPath(), statements));
        QStringList expected;
        // The expected list comes from one lookup per page, in page order, with the page id bound
        // as a string. getAllBookmarks has to reach the same list, however it reads the table.
        for (const QString pageId : {"11", "12", "13"}) {
            for (const QVariantList &row : Fixture::rows(
                     localPath(), "SELECT page_id, label FROM bookmark WHERE page_id = ? ORDER BY page_id", {pageId}))
                expected << pageId + ':' + row.value(1).toString();
        }
        // Keeps two empty lists from passing as equal.
        QVERIFY(!expected.isEmpty());
        QStringList listed;
        for (const QVariantMap &bookmark : im->getAllBookmarks())
            listed << bookmark.value("page_id").toString() + ':' + bookmark.value("label").toString();
        QCOMPARE(listed, expected);
    }

    void articleMarkers()
    {
        // An article without markers gives an empty string, the same as one whose stored text is
        // empty.
        QCOMPARE(im->getMarkers("5"), QString());
        QCOMPARE(im->getMarkersSyncId("5"), QString());
        QVERIFY(im->setMarkers("5", "serialized|1", "m1", 10));
        // The warning has to be announced before the call that causes it. QtTest also fails the
        // test if it never comes, so the refused save must be logged.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^IssueContentsStore::setMarkers\\(\\) Unable to save marker because"));
        // article_id is the primary key and setMarkers does not replace a row: the second save for
        // article 5 is refused and the first text stays. The markers have to be deleted before
        // others can be saved.
        QVERIFY(!im->setMarkers("5", "other", "m2", 20));
        QCOMPARE(im->getMarkers("5"), QStringLiteral("serialized|1"));
        QVERIFY(im->deleteMarkers("5"));
        // Deleting again, with no row left, still succeeds.
        QVERIFY(im->deleteMarkers("5"));
        QVERIFY(im->setMarkers("5", "other", "m2", 20));
        QCOMPARE(im->getMarkersSyncId("5"), QStringLiteral("m2"));
    }

    // The marker row and the archive's half are written in one transaction
    // over both files: a half that fails leaves both as they were, even
    // when it had written part of its rows.
    void markersReplacedWithTheArchive_data()
    {
        QTest::addColumn<bool>("archiveWrites");
        QTest::newRow("archive half written") << true;
        QTest::newRow("archive half refused after a row") << false;
    }

    void markersReplacedWithTheArchive()
    {
        QFETCH(bool, archiveWrites);
        const QString archive = QFileInfo(localPath()).absolutePath() + "/markers-archive.db";
        QFile::remove(archive);
        QVERIFY(Fixture::exec(archive, {"CREATE TABLE contents (sync_id text)"}));
        QVERIFY(im->setMarkers("5", "old", "m1", 10));
        QString seenReplaced;
        // Runs inside the replacement's transaction, on a query that reaches the second file under
        // the name archive. It inserts its row in both data rows and then returns the flag, so a
        // false comes after a write that must be undone.
        const auto archiveHalf = [&](QSqlQuery &query, const QString &replaced, QString *error) {
            seenReplaced = replaced;
            // The result of prepare is kept, so that a statement that cannot be prepared ends up
            // in the error text and is not run.
            const bool ran = query.prepare("INSERT INTO archive.contents (sync_id) VALUES (?)");
            query.addBindValue(QStringLiteral("m2"));
            if (!ran || !query.exec())
                *error = query.lastError().text();
            return archiveWrites;
        };
        QString error;
        const IssueContentsStore::MarkersReplacement result = IssueContentsStore::replaceMarkersWithArchive(
            localPath(), archive, "5", "new", "m2", 20, archiveHalf, &error);
        // The callback is told the sync id of the markers being replaced, so it must have been
        // read before the new row took its place.
        QCOMPARE(seenReplaced, QStringLiteral("m1"));
        QCOMPARE(result.replacedSyncId, QStringLiteral("m1"));
        QCOMPARE(result.outcome,
                 archiveWrites ? IssueContentsStore::MarkersOutcome::Written
                               : IssueContentsStore::MarkersOutcome::AlongsideFailed);
        // When the callback refuses, article 5 keeps its old text and the archive stays at 0 rows;
        // when it agrees, both files change. The marker count is 1 either way, as the row is
        // replaced and not added to.
        QCOMPARE(im->getMarkers("5"), archiveWrites ? QStringLiteral("new") : QStringLiteral("old"));
        QCOMPARE(count("marker"), 1);
        QCOMPARE(Fixture::rows(archive, "SELECT count(*) FROM contents").value(0).value(0).toInt(),
                 archiveWrites ? 1 : 0);
        // The connection is let go: the file is free for the next writer.
        QVERIFY(im->deleteMarkers("5"));
        QFile::remove(archive);
    }

    void articleBookmarks()
    {
        QVERIFY(!im->countArticleBookmarks("3"));
        QVERIFY(im->addArticleBookmark("3", "art"));
        // A second bookmark on the same article is refused, whereas addPageBookmark replaces the
        // first one.
        QVERIFY(!im->addArticleBookmark("3", "again"));
        QVERIFY(im->removeArticleBookmark("3"));
        QVERIFY(!im->removeArticleBookmark("3"));
    }

    // ---- notes -------------------------------------------------------------------

    void noteMaps_data()
    {
        // Lists the exact keys of the map each getter returns. QVariantMap::keys() is sorted, so
        // the lists must be in alphabetical order, and a key too many or too few fails the
        // comparison.
        QTest::addColumn<QString>("getter");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("getAllNotes")
            << "getAllNotes"
            << QStringList{
                   "article_id", "associated_file",    "id",      "inplace",   "location", "note_text", "page_id",
                   "page_label", "recording_duration", "sync_id", "timestamp", "type",     "x",         "y"};
        QTest::newRow("getNotesByPage")
            << "getNotesByPage"
            << QStringList{
                   "article_id", "associated_file",    "id",      "inplace",   "location", "note_text", "page_id",
                   "page_label", "recording_duration", "sync_id", "timestamp", "type",     "x",         "y"};
        // Compared with the page's notes, the text notes of an article leave out associated_file,
        // recording_duration and type. The vocal notes of an article leave out associated_file.
        QTest::newRow("getTextNotesByArticle")
            << "getTextNotesByArticle"
            << QStringList{"article_id", "id",      "inplace",   "location", "note_text", "page_id",
                           "page_label", "sync_id", "timestamp", "x",        "y"};
        QTest::newRow("getVocalNotesByArticle")
            << "getVocalNotesByArticle" << QStringList{"article_id", "id",        "inplace",    "location",
                                                       "note_text",  "page_id",   "page_label", "recording_duration",
                                                       "sync_id",    "timestamp", "type",       "x",
                                                       "y"};
        QTest::newRow("getInPlaceNotesByPage")
            << "getInPlaceNotesByPage" << QStringList{"id", "sync_id", "type", "x", "y"};
        // A note read by its id has its text under text, not note_text, and has no page_label.
        // Callers cannot swap this map for one from a list.
        QTest::newRow("getNoteById") << "getNoteById" << QStringList{"article_id",
                                                                     "associated_file",
                                                                     "id",
                                                                     "inplace",
                                                                     "location",
                                                                     "page_id",
                                                                     "recording_duration",
                                                                     "sync_id",
                                                                     "text",
                                                                     "timestamp",
                                                                     "type",
                                                                     "x",
                                                                     "y"};
        // Has the keys of getNoteById without sync_id, which the caller already holds.
        QTest::newRow("getNoteBySyncId")
            << "getNoteBySyncId"
            << QStringList{
                   "article_id", "associated_file", "id",   "inplace", "location", "page_id", "recording_duration",
                   "text",       "timestamp",       "type", "x",       "y"};
        QTest::newRow("getInPlaceNoteById")
            << "getInPlaceNoteById"
            << QStringList{
                   "associated_file", "id", "inplace", "recording_duration", "sync_id", "text", "type", "x", "y"};
    }

    void noteMaps()
    {
        QFETCH(QString, getter);
        QFETCH(QStringList, keys);
        // The file is new, so this note gets id 1, which the getters by id ask for below. It also
        // has the earliest time, which makes it the last in getAllNotes. The two article notes are
        // there for the getters by article.
        QVERIFY(im->insertPageNoteInPlace("12", "hello", IssueManager::NOTE_TYPE_TEXT, "n1", 100, 0.5, 0.25));
        QVERIFY(im->insertArticleNote("7", "art", "text", "n2", 101));
        QVERIFY(im->insertArticleVocalNote("7", "/v.mp4", 1500, "n3", 102));
        QVariantMap map;
        if (getter == "getAllNotes")
            map = im->getAllNotes().last();
        else if (getter == "getNotesByPage")
            map = im->getNotesByPage("12").value(0);
        else if (getter == "getTextNotesByArticle")
            map = im->getTextNotesByArticle("7").value(0);
        else if (getter == "getVocalNotesByArticle")
            map = im->getVocalNotesByArticle("7").value(0);
        else if (getter == "getInPlaceNotesByPage")
            map = im->getInPlaceNotesByPage("12").value(0);
        else if (getter == "getNoteById")
            map = im->getNoteById("1");
        else if (getter == "getNoteBySyncId")
            map = im->getNoteBySyncId("n1");
        else
            map = im->getInPlaceNoteById("1");
        // A getter that finds nothing on its page or article leaves the map empty, and the
        // comparison fails with no keys.
        QCOMPARE(map.keys(), keys);
    }

    void noteValueTypes()
    {
        QVERIFY(im->insertPageNoteInPlace("12", "hello", "text", "n1", 100, 0.5, 0.25));
        QVERIFY(im->insertArticleNote("7", "art", "hyperlink", "n2", 101));
        // The list runs newest first, so the note of time 100 is last and the article note of time
        // 101 is first.
        const QVariantMap all = im->getAllNotes().last();
        QCOMPARE(int(all.value("id").userType()), int(QMetaType::Int));
        QCOMPARE(int(all.value("page_id").userType()), int(QMetaType::Int));
        QCOMPARE(int(all.value("inplace").userType()), int(QMetaType::Bool));
        QCOMPARE(int(all.value("x").userType()), int(QMetaType::Double));
        QCOMPARE(all.value("page_label").toString(), QStringLiteral("1"));
        QCOMPARE(all.value("location").toString(), QStringLiteral("page"));
        const QVariantMap articleNote = im->getAllNotes().first();
        // A note on an article has no page: its page_id is the column's default 0 and its label is
        // empty.
        QCOMPARE(articleNote.value("page_id").toInt(), 0);
        QCOMPARE(articleNote.value("page_label").toString(), QString());
        const QVariantMap byPage = im->getNotesByPage("12").value(0);
        // Here the page id is expected as the string that was asked for and the article id as an
        // empty string, while getAllNotes gives the page id as an int.
        QCOMPARE(byPage.value("page_id"), QVariant("12"));
        QCOMPARE(byPage.value("article_id"), QVariant(QString()));
        QCOMPARE(byPage.value("page_label"), QVariant("1"));
        const QVariantMap inPlace = im->getInPlaceNoteById("1");
        QCOMPARE(inPlace.value("id"), QVariant("1"));
        QCOMPARE(inPlace.value("text"), QVariant("hello"));
        // getNoteById gives the id as a number and getInPlaceNoteById as a string, so the two maps
        // differ in more than their keys.
        QCOMPARE(im->getNoteById("1").value("id"), QVariant(1));
        QVERIFY(im->getNoteById("99").isEmpty());
        // The id -1 is what getLastNoteId answers when there are no notes; passing it on must give
        // an empty map.
        QVERIFY(im->getInPlaceNoteById("-1").isEmpty());
    }

    void noteListsAndTypes()
    {
        QVERIFY(im->insertPageNote("12", "t1", "text", "a", 100));
        QVERIFY(im->insertPageNote("12", "h1", "hyperlink", "b", 101));
        QVERIFY(im->insertPageVocalNote("12", "/a.mp4", 900, 102, "c"));
        QVERIFY(im->insertPageVocalNoteInPlace("12", "/b.mp4", 800, 103, "d", 0.1, 0.2));
        // The type is compared with its case: this note counts among the five of the page but is
        // not a text note, so getTextNotesByPage finds one.
        QVERIFY(im->insertPageNote("12", "odd", "Text", "e", 104));
        QVERIFY(im->insertPageNote("13", "other page", "text", "f", 105));
        // Carries the same number, 12, as an article id. The page's lists must not pick it up, and
        // getTextNotesByArticle must find this one alone.
        QVERIFY(im->insertArticleNote("12", "article with the page's number", "text", "g", 106));

        // Five of the seven notes are on page 12: a, b, c, d and e. By type that makes one text,
        // one hyperlink, two vocal and the odd one, and d alone was placed on the page.
        QCOMPARE(im->getNotesByPage("12").size(), 5);
        QCOMPARE(im->getNotesByPage("12").first().value("sync_id").toString(), QStringLiteral("e")); // newest first
        QCOMPARE(im->getTextNotesByPage("12").size(), 1);
        QCOMPARE(im->getHyperlinkNotesByPage("12").size(), 1);
        QCOMPARE(im->getVocalNotesByPage("12").size(), 2);
        QCOMPARE(im->getInPlaceNotesByPage("12").size(), 1);
        QCOMPARE(im->getInPlaceNotesByPage("12").first().value("type").toString(), QStringLiteral("vocal"));
        QCOMPARE(im->getTextNotesByArticle("12").size(), 1);
        QCOMPARE(im->getAllNotes().size(), 7);
        QCOMPARE(im->getVocalNotesByPage("12").first().value("note_text").toString(), QString());
        QCOMPARE(im->getTextNotesByPage("12").first().value("recording_duration").toInt(), 0);
    }

    void noteEdits()
    {
        QVERIFY(im->insertPageNote("12", "text", "text", "s", 100));
        QCOMPARE(im->getNoteSyncId("1"), QStringLiteral("s"));
        QCOMPARE(im->getNoteSyncId("9"), QString());
        QVERIFY(im->updateNoteText("1", "changed", 200));
        // Giving a position also turns a listed note into one placed on the page, as the inplace
        // check below shows. Coordinates outside 0 to 1, such as 1.5 and -2, are kept unchanged.
        QVERIFY(im->updateNotePosition("1", 300, 1.5, -2));
        const QVariantMap note = im->getNoteById("1");
        QCOMPARE(note.value("text").toString(), QStringLiteral("changed"));
        QCOMPARE(note.value("inplace").toBool(), true);
        QCOMPARE(note.value("x").toDouble(), 1.5); // stored as given
        QCOMPARE(note.value("y").toDouble(), -2.0);
        QCOMPARE(note.value("timestamp").toLongLong(), 300);
        // An update that matches no row still reports success, so the result does not tell whether
        // the note exists. The repeated delete below behaves the same way.
        QVERIFY(im->updateNoteText("99", "x", 1));
        QVERIFY(im->deleteNote("1"));
        QVERIFY(im->deleteNote("1"));
        QVERIFY(im->getNoteById("1").isEmpty());
    }

    void insertedInPlaceNoteIsReadBack_data()
    {
        QTest::addColumn<uint>("otherTimestamp");
        QTest::newRow("older") << 10u;
        QTest::newRow("same second") << 1000u;
        // Fits an unsigned 32-bit number but not a signed one, whose highest value is 2147483647,
        // and lies far above the 1000 given to the note of this test.
        QTest::newRow("later than the clock") << 4000000000u;
    }

    void insertedInPlaceNoteIsReadBack()
    {
        QFETCH(uint, otherTimestamp);
        QCOMPARE(im->getLastNoteId(), QStringLiteral("-1"));
        // A note received from the server, with its own time.
        {
            ContentsManager received(kCode);
            QVERIFY(received.insertPageNote("12", "received", "text", "remote", otherTimestamp));
        }
        // This row is the second in the table and has time 1000, while the received note's time is
        // 10, 1000 or 4000000000. getLastNoteId has to name the note inserted here, so it cannot
        // go by the time.
        QVERIFY(im->insertPageNoteInPlace("12", "mine", "text", "local", 1000, 0.5, 0.5));
        const QString id = im->getLastNoteId();
        const QVariantMap note = im->getInPlaceNoteById(id);
        QCOMPARE(note.value("sync_id").toString(), QStringLiteral("local"));
        QCOMPARE(note.value("text").toString(), QStringLiteral("mine"));
        // Also when the newest row is not this object's.
        {
            ContentsManager received(kCode);
            QVERIFY(received.insertPageNote("12", "later", "text", "remote2", otherTimestamp));
        }
        // The note received last now has the highest row id, yet the answer stays with the note
        // that was inserted through this object.
        QCOMPARE(im->getInPlaceNoteById(im->getLastNoteId()).value("sync_id").toString(), QStringLiteral("local"));
        // Deleted: the newest row of the table.
        QVERIFY(im->deleteNote(id));
        // With its own note gone, the answer falls back to the table. Both received notes have the
        // same time, so the one inserted later, remote2, has to win.
        QCOMPARE(im->getNoteSyncId(im->getLastNoteId()), QStringLiteral("remote2"));
    }

    // ---- drawings ----------------------------------------------------------------

    void storedStrokeType_data()
    {
        QTest::addColumn<QString>("alpha");
        QTest::addColumn<QString>("stored");
        QTest::newRow("marker") << "130"
                                << "marker";
        QTest::newRow("pen") << "255"
                             << "pen";
        QTest::newRow("not a number") << "abc"
                                      << "pen";
        QTest::newRow("empty") << ""
                               << "pen";
    }

    void storedStrokeType()
    {
        QFETCH(QString, alpha);
        QFETCH(QString, stored);
        // The type passed in is 'whatever', and it is not what gets stored: the type follows from
        // the alpha text. 130 gives a marker, while 255 and texts that are not numbers, the empty
        // one included, give a pen.
        QVERIFY(im->insertPath("12", "whatever", "#ff0000", alpha, 3, "0.1,0.2", "p", 10));
        const ListMapModel paths = im->getPathsByPage("12");
        QCOMPARE(paths.size(), 1);
        QCOMPARE(paths.at(0).value("path_type").toString(), stored);
        QCOMPARE(paths.at(0).keys(),
                 (QStringList{"alpha_channel", "color", "id", "path_type", "points", "timestamp", "weight"}));
        QCOMPARE(int(paths.at(0).value("id").userType()), int(QMetaType::QString));
        QCOMPARE(int(paths.at(0).value("weight").userType()), int(QMetaType::Int));
        QCOMPARE(int(paths.at(0).value("timestamp").userType()), int(QMetaType::UInt));
        // A single stroke's map has the page id and leaves out the id, the reverse of the maps in
        // the page's list.
        const QVariantMap one = im->getPath(paths.at(0).value("id").toString());
        QCOMPARE(one.value("page_id"), QVariant("12"));
        QVERIFY(!one.contains("id"));
    }

    void deletingByIndexDeletesTheShownStroke_data()
    {
        // Each row: strokes as (sync id, time, written by the received-contents
        // writer), then the index to delete.
        QTest::addColumn<QStringList>("strokes");
        // The three lists run in parallel: entry i of each describes stroke i.
        QTest::addColumn<QList<uint>>("times");
        QTest::addColumn<QList<bool>>("received");
        QTest::addColumn<int>("index");
        QTest::newRow("in time order") << QStringList{"A", "B", "C"} << QList<uint>{1, 2, 3}
                                       << QList<bool>{false, false, false} << 1;
        // With equal times the time alone gives no order. The list, the lookup by index and the
        // delete must still settle on the same one.
        QTest::newRow("same second") << QStringList{"A", "B", "C"} << QList<uint>{5, 5, 5}
                                     << QList<bool>{false, false, false} << 1;
        QTest::newRow("received older stroke")
            << QStringList{"A", "B", "R"} << QList<uint>{10, 20, 5} << QList<bool>{false, false, true} << 0;
        // Listed oldest first, the times 10, 5 and 20 give R, A, B, so index 1 means A, although A
        // was inserted first. Counting in insertion order would delete R.
        QTest::newRow("received older stroke, second")
            << QStringList{"A", "R", "B"} << QList<uint>{10, 5, 20} << QList<bool>{false, true, false} << 1;
        QTest::newRow("received, same second")
            << QStringList{"A", "R", "B"} << QList<uint>{7, 7, 7} << QList<bool>{false, true, false} << 2;
    }

    void deletingByIndexDeletesTheShownStroke()
    {
        QFETCH(QStringList, strokes);
        QFETCH(QList<uint>, times);
        QFETCH(QList<bool>, received);
        QFETCH(int, index);
        for (int i = 0; i < strokes.size(); ++i) {
            if (received.at(i)) {
                // A separate writer puts the stroke into the file without going through the
                // issue's own calls, so an order remembered from those calls would be out of date.
                ContentsManager writer(kCode);
                QVERIFY(writer.insertPath("12", "pen", "#000000", "255", 2, "0,0", strokes.at(i), times.at(i)));
            } else {
                QVERIFY(im->insertPath("12", "pen", "#000000", "255", 2, "0,0", strokes.at(i), times.at(i)));
            }
        }
        // This stroke has time 0, older than the strokes of page 12. If the page were ignored, it
        // would move every index by one.
        QVERIFY(im->insertPath("13", "pen", "#000000", "255", 2, "0,0", "other page", 0));
        // What the page shows, in the order the drawing layer lists it.
        QStringList shown;
        for (const QVariantMap &p : im->getPathsByPage("12"))
            shown << cell("SELECT sync_id FROM path WHERE id = ?", {p.value("id")}).toString();
        // The target is taken from the list as the page shows it and not written into the data, so
        // the test holds for whatever order equal times get.
        const QString target = shown.at(index);
        QCOMPARE(im->getPathSyncIdByIndex(index, "12"), target);
        QVERIFY(im->deletePathByIndex(index, "12"));
        shown.removeAt(index);
        QStringList left;
        for (const QVariantMap &p : im->getPathsByPage("12"))
            left << cell("SELECT sync_id FROM path WHERE id = ?", {p.value("id")}).toString();
        QCOMPARE(left, shown);
        QCOMPARE(im->getPathSyncIdsOfPage("12"), shown);
        // One stroke was deleted and one sits on page 13, so the total equals the number of
        // strokes given: 3 - 1 + 1 = 3.
        QCOMPARE(count("path"), strokes.size()); // the other page's stroke stays
    }

    void strokeListsAndRanges()
    {
        QVERIFY(!im->countPathsOfPage("12"));
        QVERIFY(im->getPathsByPage("12").isEmpty());
        // Clearing a page without strokes succeeds.
        QVERIFY(im->deletePathsOfPage("12"));
        QVERIFY(im->insertPath("12", "pen", "c", "255", 1, "1,2", "a", 2));
        QVERIFY(im->insertPath("12", "pen", "c", "255", 1, "1,2", "b", 1));
        QVERIFY(im->insertPath("13", "pen", "c", "255", 1, "1,2", "c", 1));
        QVERIFY(im->countPathsOfPage("12"));
        QCOMPARE(im->getPathsByPage("12").first().value("timestamp").toUInt(), 1u); // oldest first
        // Page 12 has two strokes, with indexes 0 and 1. Index 2 gives an empty sync id, and the
        // delete that follows reports success but removes nothing, so three rows remain in the
        // table.
        QCOMPARE(im->getPathSyncIdByIndex(2, "12"), QString());
        QVERIFY(im->deletePathByIndex(2, "12"));
        QCOMPARE(count("path"), 3);
        QVERIFY(im->deletePathsOfPage("12"));
        QCOMPARE(count("path"), 1);
    }

    // ---- screen captures and overlay texts ---------------------------------------

    void screenCapture()
    {
        QVERIFY(im->insertScreenCapture("12", "/some/where/SC_1.png", "My title", "sc", 42));
        const QList<QVariantList> rows = Fixture::rows(localPath(), "SELECT * FROM screencapture");
        QCOMPARE(rows.size(), 1);
        // The columns are read by position, so this depends on their order in the CREATE TABLE
        // statement. The page was given as the string 12 and comes back equal to the number.
        QCOMPARE(rows.at(0), (QVariantList{1, 12, "/some/where/SC_1.png", "My title", "sc", 42}));
    }

    void overlayTexts()
    {
        QVERIFY(im->insertOverlayText("o1", 10, 12, 14.5f, "#FF000000", "#B3FFFFFF", "old body", "[1, 2, 3, 4]"));
        QVERIFY(im->insertOverlayText("o2", 20, 12, 10.0f, "#FF000000", "#B3FFFFFF", "second", "[0, 0, 1, 1]"));
        QVERIFY(im->insertOverlayText("o3", 30, 13, 10.0f, "#FF000000", "#B3FFFFFF", "elsewhere", "[0, 0, 1, 1]"));
        ListMapModel page = im->getAllOverlayTextsByPage(12);
        QCOMPARE(page.size(), 2);
        QCOMPARE(page.at(0).value("sync_id").toString(), QStringLiteral("o2")); // newest first
        const QVariantMap map = page.at(1);
        QCOMPARE(map.keys(),
                 (QStringList{"bg_color", "body", "font_color", "font_size", "id", "page_id", "rect", "sync_id", "text",
                              "timestamp"}));
        // The map's id is the sync id and not the table's own row id, and the body appears a
        // second time under text.
        QCOMPARE(map.value("id"), map.value("sync_id"));
        QCOMPARE(map.value("text"), map.value("body"));
        QCOMPARE(int(map.value("page_id").userType()), int(QMetaType::Int));
        QCOMPARE(int(map.value("timestamp").userType()), int(QMetaType::UInt));
        // 14.5 is exact both as a float and as a double, so the value survives the conversion and
        // can be compared directly.
        QCOMPARE(map.value("font_size").toDouble(), 14.5);

        // The new time 50 is later than the 20 of o2, so o1 moves from second to first place in
        // the list.
        QVERIFY(im->updateTextOverlay("o1", 50, 12, 9.0f, "#FF111111", "#00000000", "new body", "[5, 6, 7, 8]"));
        page = im->getAllOverlayTextsByPage(12);
        QCOMPARE(page.at(0).value("body").toString(), QStringLiteral("new body"));
        // No row has this sync id, and the update still reports success.
        QVERIFY(im->updateTextOverlay("none", 1, 1, 1, "", "", "", ""));
        QVERIFY(im->updateOverlayTextRect("o1", "[0, 0, 0, 0]"));
        const ListMapModel all = im->getAllOverlayTexts();
        QCOMPARE(all.size(), 3);
        // The list over every page names the rectangle boundsRect, where the page's list calls it
        // rect. With time 50 against 30 and 20, o1 is still first after its rectangle changed.
        QCOMPARE(all.first().value("boundsRect"), QVariant("[0, 0, 0, 0]"));
        // Two rows under one sync id are rewritten and deleted together.
        QVERIFY(im->insertOverlayText("o1", 60, 12, 9.0f, "a", "b", "twin", "r"));
        QVERIFY(im->updateTextOverlay("o1", 70, 12, 9.0f, "a", "b", "both", "r"));
        QCOMPARE(cell("SELECT count(*) FROM overlaytext WHERE body = 'both'").toInt(), 2);
        QVERIFY(im->deleteOverlayText("o1"));
        // Both rows with the sync id o1 are gone, which leaves o2 on page 12 and o3 on page 13.
        QCOMPARE(count("overlaytext"), 2);
    }

    // The page turn's reads in one read of the file: what each map call gives
    // (and, as records, each typed call), and the file's lock let go at the end, so that another connection
    // that does not wait can write at once.
    void pageContentsReadTogether()
    {
        QVERIFY(im->insertPath("12", "pen", "#000000", "255", 2, "0,0,1,1", "p2", 20));
        QVERIFY(im->insertPath("12", "marker", "#FF0000", "128", 4, "1,1,2,2", "p1", 10));
        QVERIFY(im->insertPath("13", "pen", "#000000", "255", 2, "0,0,1,1", "p3", 30));
        QVERIFY(im->insertPageNoteInPlace("12", "here", "text", "n1", 5, 0.25, 0.75));
        QVERIFY(im->insertPageNote("12", "in the list", "text", "n2", 6));
        QVERIFY(im->insertOverlayText("o1", 10, 12, 14.5f, "#FF000000", "#B3FFFFFF", "one", "[1, 2, 3, 4]"));
        QVERIFY(im->insertOverlayText("o2", 20, 12, 10.0f, "#FF000000", "#B3FFFFFF", "two", "[0, 0, 1, 1]"));
        QVERIFY(im->addPageBookmark("12", "segno", "b1", 7));
        // Page 12 has contents of each kind, page 13 a single stroke and page 11 nothing; 99 is no
        // page of the issue. The combined read must agree with the separate calls in the empty
        // cases too.
        for (const QString page : {"12", "13", "11", "99"}) {
            const PageContents contents = im->pageContents(page);
            QCOMPARE(contents.paths, im->getPathsByPage(page));
            QCOMPARE(contents.inPlaceNotes, im->getInPlaceNotesByPage(page));
            QCOMPARE(contents.overlayTexts, im->getAllOverlayTextsByPage(page.toInt()));
            QCOMPARE(contents.bookmarked, im->countPageBookmarks(page));
            // The same as records, row for row.
            const PageContentRecords records = im->contents()->pageContentRecords(page);
            // Reduces a list of records to its sync ids in order, so that one comparison works for
            // the three record types.
            const auto ids = [](const auto &rows) {
                QStringList list;
                for (const auto &row : rows)
                    list << row.syncId;
                return list;
            };
            QCOMPARE(ids(records.paths), ids(im->contents()->pathsOfPage(page)));
            QCOMPARE(ids(records.inPlaceNotes), ids(im->contents()->inPlaceNotesOfPage(page)));
            QCOMPARE(ids(records.overlayTexts), ids(im->contents()->overlayTextsOfPage(page.toInt())));
            QCOMPARE(records.bookmarked, contents.bookmarked);
        }
        const PageContents page12 = im->pageContents("12");
        // The loop proves agreement, which two empty results would also give. These counts make
        // sure that the contents of page 12 were really read.
        QCOMPARE(page12.paths.size(), 2);
        QCOMPARE(page12.inPlaceNotes.size(), 1);
        QCOMPARE(page12.overlayTexts.size(), 2);
        QVERIFY(page12.bookmarked);
        const PageContentRecords records12 = im->contents()->pageContentRecords("12");
        // The orders differ: strokes come oldest first, so p1 with time 10 leads, and overlay
        // texts newest first, so o2 with time 20 leads.
        QCOMPARE(records12.paths.first().syncId, QStringLiteral("p1"));
        QCOMPARE(records12.overlayTexts.first().syncId, QStringLiteral("o2"));

        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        other.setDatabaseName(localPath());
        // Without a waiting time the insert below fails at once if the page's read has left a lock
        // on the file. With the driver's usual wait, a lock let go late would pass unnoticed.
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(other.open());
        {
            QSqlQuery query(other);
            QVERIFY2(query.exec("INSERT INTO bookmark (page_id, label) VALUES (13, 'b')"),
                     qPrintable(query.lastError().text()));
        }
        other.close();
        // Lets go of the last copy of the connection, so that the name can be removed without Qt's
        // warning that it is still in use.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        // The bookmark came from the other connection, so the answer has to come from the file and
        // not from what was read in the loop.
        QVERIFY(im->pageContents("13").bookmarked);
    }

    // A table missing when the page is read is made again on the way, though
    // the reads before it hold the file's lock: the page's other contents
    // come back and the table is there for the next write.
    // A file of another version whose page_id columns were declared
    // without a type keeps the page ids as the text they were written in:
    // the page's reads find its rows by that text, as in a file of numbers.
    void pageContentsOfTextPageIds_data()
    {
        QTest::addColumn<QString>("pageIdType");
        QTest::addColumn<QString>("stored");
        QTest::newRow("whole numbers") << "integer"
                                       << "12";
        QTest::newRow("no declared type, text") << ""
                                                << "'12'";
        QTest::newRow("text, text") << "text"
                                    << "'12'";
    }

    void pageContentsOfTextPageIds()
    {
        QFETCH(QString, pageIdType);
        QFETCH(QString, stored);
        // init has already opened LOCAL with the usual tables, so the issue is left again before
        // its file is made anew with other column types.
        im->setIssue(QStringLiteral("OTHERCODE"));
        QFile::remove(localPath());
        QStringList tables = IssueContentsStore::localTableStatements();
        for (QString &table : tables) {
            // Works on the text of the store's own statements: bookmark declares page_id as int
            // primary key, the other tables as integer default 0. If that wording changes, nothing
            // is replaced and the columns keep their numeric type.
            table.replace(QLatin1String("page_id int primary key"), "page_id " + pageIdType + " primary key");
            table.replace(QLatin1String("page_id integer default 0"), "page_id " + pageIdType + " default 0");
        }
        // The stored value brings its own quotes, so it enters the statement as the number 12 or
        // the text '12'.
        QVERIFY(Fixture::exec(
            localPath(),
            tables
                + QStringList{
                    "INSERT INTO path (page_id, type, timestamp, sync_id) VALUES (" + stored + ", 'pen', 1, 'p1')",
                    "INSERT INTO note (page_id, inplace, timestamp, sync_id) VALUES (" + stored + ", 1, 1, 'n1')",
                    "INSERT INTO bookmark (page_id, label) VALUES (" + stored + ", 'b')"}));
        im->setIssue(kCode);
        // Confirms that the file holds the kind of value the data row is about. A column that had
        // stayed integer would have turned '12' into a number, and the test would prove nothing.
        QCOMPARE(cell("SELECT typeof(page_id) FROM path").toString(),
                 stored.startsWith('\'') ? QStringLiteral("text") : QStringLiteral("integer"));
        const PageContentRecords records = im->contents()->pageContentRecords("12");
        QCOMPARE(records.paths.size(), 1);
        QCOMPARE(records.inPlaceNotes.size(), 1);
        QVERIFY(records.bookmarked);
        QVERIFY(im->contents()->pageContentRecords("13").paths.isEmpty());
        QVERIFY(!im->countPageBookmarks("13"));
    }

    void pageContentsMakesAMissingTable()
    {
        QVERIFY(im->insertPath("12", "pen", "#000000", "255", 2, "0,0,1,1", "p1", 20));
        QVERIFY(Fixture::exec(localPath(), {"DROP TABLE overlaytext"}));
        const PageContents contents = im->pageContents("12");
        // The stroke must still come back: the table that is gone affects the overlay texts and
        // not the rest of the page.
        QCOMPARE(contents.paths.size(), 1);
        QVERIFY(contents.overlayTexts.isEmpty());
        // Nothing was written since the drop, so the table can only have been made again by the
        // read above.
        QCOMPARE(cell("SELECT count(*) FROM sqlite_master WHERE name = 'overlaytext'").toInt(), 1);
        QVERIFY(im->insertOverlayText("o1", 10, 12, 14.5f, "#FF000000", "#B3FFFFFF", "one", "[1, 2, 3, 4]"));
        QCOMPARE(im->pageContents("12").overlayTexts.size(), 1);
    }

    void userContentsClosedAfterEachCall()
    {
        QVERIFY(im->insertPageNote("12", "t", "text", "s", 1));
        // The connection stays registered under its name and is merely closed. Both a write and a
        // read have to leave it so.
        QVERIFY(QSqlDatabase::contains("LOCAL_local"));
        QVERIFY(!QSqlDatabase::database("LOCAL_local", false).isOpen());
        QVERIFY(!im->getAllNotes().isEmpty());
        QVERIFY(!QSqlDatabase::database("LOCAL_local", false).isOpen());
    }

    // A user-contents file put in place of the open one (a copy renamed over
    // it) is the one read once the event loop has run, for every read.
    void replacedFileIsReadAfterTheEventLoop()
    {
        QVERIFY(im->insertPageNote("12", "old", "text", "s1", 1));
        QVERIFY(im->insertPath("12", "pen", "#000000", "255", 2, "0,0,1,1", "p1", 1));
        // Reading notes and strokes first gives the issue a chance to hold on to the old file;
        // without these reads the replacement would prove little.
        QCOMPARE(im->contents()->notesOfPage("12").size(), 1);
        QCOMPARE(im->contents()->pathsOfPage("12").size(), 1);
        const QString copy = localPath() + ".new";
        // QFile::copy does not overwrite, so a copy left from an earlier run would make it fail.
        QFile::remove(copy);
        QVERIFY(QFile::copy(localPath(), copy));
        // The copy is changed in three tables: one note more, no strokes and a new bookmark. Each
        // read below can then tell the two files apart.
        QVERIFY(Fixture::exec(copy,
                              {"INSERT INTO note (page_id, note_text, type, timestamp, sync_id) "
                               "VALUES (12, 'new', 'text', 2, 's2')",
                               "DELETE FROM path", "INSERT INTO bookmark (page_id, label) VALUES (12, 'b')"}));
        // The C function is used because QFile::rename refuses when the target exists, whereas
        // rename puts the new file in the old one's place.
        QVERIFY(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(localPath()).constData()) == 0);
        // Lets the event loop run once; from then on the new file must be the one that is read.
        QCoreApplication::processEvents();
        // The copied note and the added one. The added note has time 2 against 1, so it comes
        // first.
        QCOMPARE(im->contents()->notesOfPage("12").size(), 2);
        QCOMPARE(im->contents()->notesOfPage("12").first().text, QStringLiteral("new"));
        QVERIFY(im->contents()->pathsOfPage("12").isEmpty());
        QVERIFY(im->countPageBookmarks("12"));
        // Removed and made again by a write: the new, empty file is read.
        QVERIFY(QFile::remove(localPath()));
        QCoreApplication::processEvents();
        QVERIFY(im->insertPageNote("13", "alone", "text", "s3", 3));
        // The note of page 12 was in the removed file. Finding it here would mean that a read
        // still used that file.
        QVERIFY(im->contents()->notesOfPage("12").isEmpty());
        QCOMPARE(im->contents()->notesOfPage("13").size(), 1);
        QVERIFY(!im->countPageBookmarks("12"));
    }

    // Reads on the kept connection follow what another connection wrote
    // between them in the same pass: a file grown to many times its size
    // and shrunk again (rows deleted and the file vacuumed, in place).
    void readsFollowTheFileAsItGrowsAndShrinks()
    {
        QVERIFY(im->insertPageNote("12", "kept", "text", "s1", 1));
        QCOMPARE(im->contents()->notesOfPage("12").size(), 1);
        // The size with a single short note is the measure for both the growth and the shrinking.
        const qint64 small = QFileInfo(localPath()).size();
        // The recursion counts i from 1 to 2000 and adds a note for each. hex() writes two digits
        // per byte, so 500 zero bytes become 1000 characters '0', about two million characters of
        // text in total.
        QVERIFY(Fixture::exec(localPath(),
                              {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                               "INSERT INTO note (page_id, note_text, type, timestamp, sync_id) "
                               "SELECT 13, 'long ' || i || ' ' || hex(zeroblob(500)), 'text', i, 'g' || i FROM n"}));
        QVERIFY(QFileInfo(localPath()).size() > 20 * small);
        NoteRecords grown = im->contents()->notesOfPage("13");
        QCOMPARE(grown.size(), 2000);
        // Newest first, and the time of each note is its i, so the first is number 2000. Comparing
        // the whole text shows that long rows are read complete.
        QCOMPARE(grown.first().text, "long 2000 " + QString(1000, QLatin1Char('0')));
        QCOMPARE(im->contents()->notesOfPage("12").size(), 1);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shrink"));
            db.setDatabaseName(localPath());
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec("DELETE FROM note WHERE page_id = 13"));
            // Deleting rows leaves their pages in the file as free space; VACUUM rebuilds the
            // database and makes the file shorter. A connection that kept its idea of the old size
            // would then look beyond the end.
            QVERIFY(query.exec("VACUUM"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("shrink"));
        QVERIFY(QFileInfo(localPath()).size() < 2 * small);
        QVERIFY(im->contents()->notesOfPage("13").isEmpty());
        const NoteRecords kept = im->contents()->notesOfPage("12");
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().text, QStringLiteral("kept"));
        // After reading through the growth and the shrinking, the file must also take a write, and
        // the next read must find that one note.
        QVERIFY(im->insertPageNote("13", "after", "text", "s2", 2));
        QCOMPARE(im->contents()->notesOfPage("13").size(), 1);
    }

    // A table that went missing from an existing file (dropped, or never
    // made before a kill) is made again by the next open, empty; the reads
    // before any row find nothing and the writes work.
    void missingTableIsMadeAgain()
    {
        QVERIFY(Fixture::exec(localPath(), {"DROP TABLE note", "DROP TABLE overlaytext"}));
        // This read meets the file without its note table and has to give an empty list. The two
        // table counts below show that reading alone brought the tables back.
        QVERIFY(im->getAllNotes().isEmpty());
        QCOMPARE(im->getLastNoteId(), QStringLiteral("-1"));
        QCOMPARE(im->getNoteSyncId("1"), QString());
        QVERIFY(im->getAllOverlayTextsByPage(12).isEmpty());
        QCOMPARE(cell("SELECT count(*) FROM sqlite_master WHERE name = 'note'").toInt(), 1);
        QCOMPARE(cell("SELECT count(*) FROM sqlite_master WHERE name = 'overlaytext'").toInt(), 1);
        QVERIFY(im->insertPageNote("12", "t", "text", "s", 1));
        QCOMPARE(count("note"), 1);
    }
};

APP_TEST_CLASS(TestUserContentsDb)

#include "tst_usercontentsdb.moc"
