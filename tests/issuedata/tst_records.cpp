/*
 * Fills one issue's local database with ordinary and deliberately odd rows, then reads it back by
 * several routes and requires the same answers. Each typed record is flattened by a fields()
 * overload into a map, so lists from the typed calls, from driverRows() and from the map calls can
 * be compared with one another. initTestCase() sets up the shared issue and rows, and later tests
 * ask for some of them by fixed row id, so the number and order of those inserts matter. The
 * ordering test keeps to page 13 and clears it again, which leaves the rows of page 12 as the
 * other tests expect them.
 */
#include "issuefixture.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/contentrecords.h"
#include "issuedata/issuemanager.h"
#include "usercontents/archivedbmanager.h"

#include <QJsonObject>
#include <QtTest>

// The typed reads of the open issue against the two forms they must agree
// with: the same rows read through the SQL module's driver (the typed reads
// go straight through SQLite), and the record maps the map calls hand out,
// key by key.
namespace {

// The issue that all tests here share; driverRows() opens the same database file that the manager
// works on once this issue is set.
const QString kCode = QStringLiteral("RECS");

QString localPath() { return FileManager::getIssueLocalDbPath(kCode); }

// Every field of a record under the keys its maps use.
QVariantMap fields(const NoteRecord &n)
{
    // The text stands under both "note_text" and "text", so a map that uses either name can be
    // checked. A new key in a note map has to be added here, or named in the caller's added set,
    // or compareKeys() fails on it.
    return {{"id", n.id},
            {"type", n.type},
            {"location", n.location},
            {"associated_file", n.associatedFile},
            {"page_id", n.pageId},
            {"article_id", n.articleId},
            {"note_text", n.text},
            {"text", n.text},
            {"inplace", n.inPlace},
            {"x", n.x},
            {"y", n.y},
            {"recording_duration", n.recordingDuration},
            {"timestamp", n.timestamp},
            {"sync_id", n.syncId}};
}

// Strokes have one key per field, so a path map is compared in full and needs no added set.
QVariantMap fields(const PathRecord &p)
{
    return {{"id", p.id},
            {"page_id", p.pageId},
            {"path_type", p.type},
            {"color", p.color},
            {"alpha_channel", p.alphaChannel},
            {"weight", p.weight},
            {"points", p.points},
            {"timestamp", p.timestamp},
            {"sync_id", p.syncId}};
}

QVariantMap fields(const OverlayTextRecord &t)
{
    // Three fields appear twice: the sync id also as "id", the body also as "text" and the rect
    // also as "boundsRect". The row's own number is therefore not what "id" means for an overlay
    // text.
    return {{"sync_id", t.syncId},   {"id", t.syncId},          {"timestamp", t.timestamp},
            {"page_id", t.pageId},   {"font_size", t.fontSize}, {"font_color", t.fontColor},
            {"bg_color", t.bgColor}, {"body", t.body},          {"text", t.body},
            {"rect", t.rect},        {"boundsRect", t.rect}};
}

QVariantMap fields(const PageRecord &p)
{
    // The record's position is what the maps call "number"; the two names have to stay paired
    // here.
    return {{"id", p.id}, {"number", p.position}, {"label", p.label}, {"width", p.width}, {"height", p.height}};
}

// The overload of fields() is picked by the record type, and the order of the records is kept, so
// comparing two of these lists also compares the order of the rows.
template <typename Record>
QList<QVariantMap> allFields(const QVector<Record> &records)
{
    QList<QVariantMap> list;
    for (const Record &r : records)
        list.append(fields(r));
    return list;
}

// The rows of statement read through the SQL module's driver by reader.
template <typename Record>
QVector<Record> driverRows(const QString &statement, const QVariantList &values, Record (*reader)(const QSqlQuery &))
{
    // Stays empty if the open or the query fails. No error is reported from here; the caller sees
    // it as a difference from the typed rows.
    QVector<Record> rows;
    {
        // The connection has its own name so that it does not replace the default one. The inner
        // block makes db and query go out of scope before removeDatabase(), which requires that
        // nothing still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("recs_reference"));
        db.setDatabaseName(localPath());
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(statement);
            // Values are bound by position, so their order must be that of the question marks in
            // the statement.
            for (const QVariant &v : values)
                query.addBindValue(v);
            if (query.exec()) {
                while (query.next())
                    rows.append(reader(query));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("recs_reference"));
    return rows;
}

// Each key of the map holds what the record holds under it; the keys that
// the record has no field for (the ones a call adds) are skipped.
void compareKeys(const QVariantMap &map, const QVariantMap &record, const QSet<QString> &added)
{
    // The walk goes over the map's keys, not the record's: a record field that the map lacks is no
    // failure, while a map key unknown to the record is one unless it is in added.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (added.contains(it.key()))
            continue;
        QVERIFY2(record.contains(it.key()), qPrintable(it.key()));
        QVariant expected = record.value(it.key());
        // The record's value is converted to the type the map uses before the two are compared, so
        // a number 12 and a text "12" agree. A value that cannot be converted fails here. QVERIFY2
        // returns from this helper only, so the caller's loop goes on to the next row.
        QVERIFY2(expected.convert(it.value().userType()), qPrintable(it.key()));
        QVERIFY2(it.value() == expected,
                 qPrintable(it.key() + ": " + it.value().toString() + " vs " + expected.toString()));
    }
}

} // namespace

// QtTest runs initTestCase() first and then the other slots in the order they are declared,
// calling each _data slot to supply the rows of the test with the same name.
class TestRecords : public QObject
{
    Q_OBJECT

    IssueManager *im = nullptr;

private slots:
    void initTestCase()
    {
        EditionConfig::loadForTests(QJsonObject());
        UserTestAccess::setUsername(QStringLiteral("dora"));
        im = IssueManager::getInstance();
        // Pages 11, 12 and 13 take positions 1, 2 and 3. Page 12 gets the rows that are read by
        // page, and its label has letters outside ASCII to check the text decoding. Page 13 gets
        // no rows here, so the ordering test can fill and empty it.
        Fixture::writeIssue(kCode,
                            {Fixture::page(11, 1, "i"), Fixture::page(12, 2, QStringLiteral("città ✓")),
                             Fixture::page(13, 3, "2", 600.5, 800.25)});
        // Another issue is set while the old file is removed, so that setting kCode afterwards
        // starts from a new database. Rows left from an earlier run would shift the ids: the five
        // notes below get 1 to 5 and the two raw ones 6 and 7, which later tests ask for by
        // number.
        im->setIssue(QStringLiteral("OTHERRECS"));
        QFile::remove(localPath());
        im->setIssue(kCode);
        // Rows as the program writes them ...
        QVERIFY(im->insertPageNote("12", QStringLiteral("città ✓ 日本"), "text", "n1", 100));
        // Has the same time as n1, so only the id decides between them: newest first puts note 2
        // before note 1.
        QVERIFY(im->insertPageNoteInPlace("12", "here", "hyperlink", "n2", 100, 0.5, 0.25));
        QVERIFY(im->insertPageVocalNoteInPlace("12", "/v.mp4", 1500, 101, "n3", 0.1, 0.9));
        QVERIFY(im->insertArticleNote("7", "art", "text", "n4", 102));
        QVERIFY(im->insertArticleVocalNote("7", "/a.mp4", 900, "n5", 103));
        QVERIFY(im->insertPath("12", "pen", "#112233", "255", 3, "0.1,0.2,0.3,0.4", "p1", 100));
        QVERIFY(im->insertPath("12", "marker", "#445566", "130", 8, QStringLiteral("ü"), "p2", 100));
        QVERIFY(im->insertOverlayText("o1", 10, 12, 14.5f, "#FF000000", "#B3FFFFFF", QStringLiteral("Grüße"),
                                      "[1, 2, 3, 4]"));
        QVERIFY(im->insertOverlayText("o2", 10, 12, 9.0f, "#FF000000", "#B3FFFFFF", "second", "[0, 0, 1, 1]"));
        // ... and rows that another writer left: NULLs, texts in number
        // columns, numbers in text columns, a time past 32 bits, a twin sync id.
        QVERIFY(Fixture::exec(
            localPath(),
            {
                "INSERT INTO note (type, location, page_id, note_text, inplace, x, y, recording_duration, timestamp, "
                "sync_id) VALUES (NULL, 'page', 12, NULL, 'true', '0.5', NULL, 2.7, 4102444800, 'n6')",
                "INSERT INTO note (type, location, page_id, article_id, note_text, inplace, x, y, timestamp, sync_id) "
                "VALUES ('text', 'page', '12', 'x', 42, 0, 1e300, -0.0, NULL, 'n1')",
                "INSERT INTO path (page_id, type, color, alpha_channel, weight, points, timestamp, sync_id) "
                "VALUES (12, NULL, 255, NULL, 'heavy', NULL, 99.5, 'p3')",
                "INSERT INTO overlaytext (sync_id, timestamp, page_id, font_size, font_color, bg_color, body, rect) "
                "VALUES ('o3', NULL, 12, 'big', NULL, 7, NULL, NULL)",
            }));
    }

    void typedReadsAgree_data()
    {
        QTest::addColumn<QString>("kind");
        // These names select the branches in typedReadsAgree(). A name that matches none of them
        // ends in the last branch, the archive one, so a new kind needs its own branch there.
        for (const char *kind :
             {"page notes", "in-place notes", "all notes", "article text notes", "article vocal notes", "note by id",
              "note by sync id", "note by in-place id", "page paths", "path by id", "page overlay texts",
              "all overlay texts", "pages", "archive notes"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void typedReadsAgree()
    {
        QFETCH(QString, kind);
        using CR = QSqlQuery;
        // Pointers to the record readers, instantiated for QSqlQuery. driverRows() takes its
        // record type from the pointer it is given.
        const auto note = &ContentRecords::readNote<CR>;
        const auto path = &ContentRecords::readPath<CR>;
        const auto text = &ContentRecords::readOverlayText<CR>;
        // The id breaks ties between equal times. SQLite counts NULL as smaller than any other
        // value, so rows without a time come last here.
        const QString newest = QStringLiteral(" ORDER BY timestamp DESC, id DESC");
        QList<QVariantMap> typed, driver, maps;
        // The keys a call adds beside the row's columns.
        QSet<QString> added;
        if (kind == "page notes") {
            typed = allFields(im->contents()->notesOfPage("12"));
            driver = allFields(driverRows(ContentRecords::noteSelect(" WHERE page_id = ?" + newest), {"12"}, note));
            maps = im->getNotesByPage("12");
            added = {"page_id", "article_id", "location", "page_label"};
            QCOMPARE(maps.first().value("page_label"), QVariant(QStringLiteral("città ✓")));
        } else if (kind == "in-place notes") {
            typed = allFields(im->contents()->inPlaceNotesOfPage("12"));
            // No ORDER BY is given, so both reads must return the rows as SQLite yields them. Note
            // n6 stores the text 'true' in this column, which does not equal 1, so the driver's
            // read leaves it out.
            driver =
                allFields(driverRows(ContentRecords::noteSelect(" WHERE page_id = ? AND inplace = 1"), {"12"}, note));
            maps = im->getInPlaceNotesByPage("12");
        } else if (kind == "all notes") {
            typed = allFields(im->contents()->allNoteRecords());
            driver = allFields(driverRows(ContentRecords::noteSelect(newest), {}, note));
            maps = im->getAllNotes();
            added = {"page_label"};
        } else if (kind == "article text notes" || kind == "article vocal notes") {
            // Both article kinds share this branch; the word "vocal" in the name picks the note
            // type and the matching map call.
            const bool vocal = kind.contains("vocal");
            const QString type = vocal ? IssueManager::NOTE_TYPE_VOCAL : IssueManager::NOTE_TYPE_TEXT;
            typed = allFields(im->contents()->notesOfArticle("7", type));
            driver = allFields(driverRows(ContentRecords::noteSelect(" WHERE article_id = ? AND type = ?" + newest),
                                          {"7", type}, note));
            maps = vocal ? im->getVocalNotesByArticle("7") : im->getTextNotesByArticle("7");
            added = {"page_id", "location", "page_label", "inplace", "x", "y", "article_id"};
        } else if (kind == "note by id") {
            // A single record is wrapped in a list to fit the shared checks below. The list has
            // one entry even if the note was not found, but the driver's list would then be empty
            // and the comparison would fail.
            typed = {fields(im->contents()->noteRecord("7"))};
            driver = allFields(driverRows(ContentRecords::noteSelect(" WHERE id = ?"), {"7"}, note));
            maps = {im->getNoteById("7")};
        } else if (kind == "note by sync id") {
            // The last of the two rows under one sync id.
            typed = {fields(im->contents()->noteRecordBySyncId("n1"))};
            // Sync id n1 belongs to notes 1 and 7. The driver returns both, and mid(1) drops the
            // first, leaving 7 as the row that the single lookup must choose.
            driver = allFields(driverRows(ContentRecords::noteSelect(" WHERE sync_id = ?"), {"n1"}, note)).mid(1);
            maps = {im->getNoteBySyncId("n1")};
            QCOMPARE(typed.first().value("id").toInt(), 7);
        } else if (kind == "note by in-place id") {
            typed = {fields(im->contents()->noteRecord("6"))};
            driver = allFields(driverRows(ContentRecords::noteSelect(" WHERE id = ?"), {"6"}, note));
            maps = {im->getInPlaceNoteById("6")};
            added = {"id"}; // the id as the caller gave it
        } else if (kind == "page paths") {
            typed = allFields(im->contents()->pathsOfPage("12"));
            // Strokes are read oldest first, the reverse of notes and overlay texts. Paths 1 and 2
            // share time 100, so the ascending id keeps 1 before 2.
            driver = allFields(driverRows(
                ContentRecords::pathSelect(" WHERE page_id = ? ORDER BY timestamp ASC, id ASC"), {"12"}, path));
            maps = im->getPathsByPage("12");
        } else if (kind == "path by id") {
            // Path 3 is the raw row, with NULL type and points and the word 'heavy' as its weight,
            // so this checks how such values are turned into fields.
            typed = {fields(im->contents()->pathRecord("3"))};
            driver = allFields(driverRows(ContentRecords::pathSelect(" WHERE id = ?"), {"3"}, path));
            maps = {im->getPath("3")};
        } else if (kind == "page overlay texts") {
            typed = allFields(im->contents()->overlayTextsOfPage(12));
            driver =
                allFields(driverRows(ContentRecords::overlayTextSelect(" WHERE page_id = ?" + newest), {12}, text));
            maps = im->getAllOverlayTextsByPage(12);
        } else if (kind == "all overlay texts") {
            typed = allFields(im->contents()->allOverlayTextRecords());
            driver = allFields(driverRows(ContentRecords::overlayTextSelect(newest), {}, text));
            maps = im->getAllOverlayTexts();
        } else if (kind == "pages") {
            for (int position = 1; position <= 3; ++position) {
                typed.append(fields(im->pageRecordAt(position)));
                maps.append(im->getPageByPosition(position));
            }
            // Pages are not read through the driver here. The assignment lets the shared
            // comparison below pass, and the records are checked against the maps instead.
            driver = typed;
            QCOMPARE(im->pageRecord("13").toMap(), im->getPage("13"));
            // A position without a page gives an invalid record and an empty map.
            for (const int missing : {0, 4}) {
                QVERIFY(!im->pageRecordAt(missing).isValid());
                QVERIFY(im->getPageByPosition(missing).isEmpty());
            }
            // A page map turned into a record and back must give the same map, with no key lost or
            // added.
            QCOMPARE(PageRecord::fromMap(maps.last()).toMap(), maps.last());
        } else {
            // The archive reads the note table with the same reader, in the
            // table's order, and keeps its own map of it.
            const NoteRecords all = im->contents()->allNoteRecords();
            NoteRecords byId = all;
            // allNoteRecords() returns the newest first, while the archive's rows come in table
            // order, so the records are sorted by id before they are compared index by index.
            std::sort(byId.begin(), byId.end(), [](const NoteRecord &a, const NoteRecord &b) { return a.id < b.id; });
            typed = allFields(byId);
            driver = allFields(driverRows(ContentRecords::noteSelect(QString()), {}, note));
            maps = ArchiveDbManager::getInstance()->getAllNotesFromLocalDB(localPath(), kCode);
            added = {"issue_code", "label", "deleted", "kel_type", "sync_data", "timestamp"};
            // The archive's time is compared here, as an int, and so is in the added set for
            // compareKeys(). The time of n6 does not fit: 4102444800 less 4294967296 gives
            // -192522496.
            for (int i = 0; i < maps.size(); ++i)
                QCOMPARE(maps.at(i).value("timestamp"), QVariant(int(byId.at(i).timestamp)));
            // The text of n6 is NULL in the table and is expected back as an empty string.
            QCOMPARE(ArchiveDbManager::getInstance()->getNoteFromLocalDB(localPath(), kCode, "n6").value("note_text"),
                     QVariant(QString()));
        }
        // Two empty lists would be equal and the loop below would then check nothing, so at least
        // one row is required.
        QVERIFY(!typed.isEmpty());
        QCOMPARE(typed, driver);
        // The sizes must match before the loop, which uses one index for both lists.
        QCOMPARE(maps.size(), typed.size());
        for (int i = 0; i < maps.size(); ++i)
            compareKeys(maps.at(i), typed.at(i), added);
    }

    // A page's notes, strokes and overlay texts come in the order the
    // file's ORDER BY gives, whatever their times: the same second, none,
    // before 1970 or past 32 bits, and times stored as fractions, text or
    // bytes, which SQLite orders after the whole numbers.
    void pageRowsInTheFilesOrder_data()
    {
        // Each entry is an SQL literal that goes into the INSERT as it stands, so NULL is written
        // bare while a text carries its own quotes.
        QTest::addColumn<QStringList>("times");
        QTest::newRow("none") << QStringList();
        QTest::newRow("one") << QStringList{"1"};
        QTest::newRow("the same second") << QStringList{"5", "5", "5", "5"};
        // Counting entries from 0, notes must come as 6, 3, 0, 4, 1, 8, 5, 7, 2: the two times of
        // 3 and the two NULLs are each settled by the higher id. Paths come in exactly the reverse
        // order, with the NULLs first.
        QTest::newRow("mixed, with nulls") << QStringList{"7", "3", "NULL", "9", "3", "-1", "4102444800", "NULL", "0"};
        QTest::newRow("a fraction") << QStringList{"5", "5.5", "4", "5"};
        QTest::newRow("a text") << QStringList{"5", "'soon'", "NULL", "6"};
        // SQLite sorts numbers before texts and texts before bytes. Newest first, entry 1
        // therefore leads here, followed by 0 (time 2) and 2 (time 1).
        QTest::newRow("bytes") << QStringList{"2", "x'00'", "1"};
    }

    void pageRowsInTheFilesOrder()
    {
        QFETCH(QStringList, times);
        // The deletes run before the inserts, so rows left by a data row that failed halfway do
        // not reach the next one. They must stay the first three entries, since the cleanup at the
        // end takes them by position.
        QStringList statements = {"DELETE FROM note WHERE page_id = 13", "DELETE FROM path WHERE page_id = 13",
                                  "DELETE FROM overlaytext WHERE page_id = 13"};
        for (int i = 0; i < times.size(); ++i) {
            const QString t = times.at(i);
            // The first arg() fills every %1 with the index and the second fills %2 with the time.
            // Entry 0 gives text 'n0' and sync id 'on0', so a row out of place can be recognised
            // by its contents.
            statements << QStringLiteral("INSERT INTO note (type, location, page_id, note_text, timestamp, sync_id) "
                                         "VALUES ('text', 'page', 13, 'n%1', %2, 'on%1')")
                              .arg(i)
                              .arg(t)
                       << QStringLiteral("INSERT INTO path (page_id, type, points, timestamp, sync_id) "
                                         "VALUES (13, 'pen', 'p%1', %2, 'op%1')")
                              .arg(i)
                              .arg(t)
                       << QStringLiteral("INSERT INTO overlaytext (sync_id, timestamp, page_id, body) "
                                         "VALUES ('oo%1', %2, 13, 'b%1')")
                              .arg(i)
                              .arg(t);
        }
        QVERIFY(Fixture::exec(localPath(), statements));
        const QString newest = QStringLiteral(" ORDER BY timestamp DESC, id DESC");
        const QList<QVariantMap> notes = allFields(im->contents()->notesOfPage("13"));
        // Ties the result to the number of rows just inserted; for the data row "none" the list
        // must be empty.
        QCOMPARE(notes.size(), times.size());
        QCOMPARE(notes,
                 allFields(driverRows(ContentRecords::noteSelect(" WHERE page_id = ?" + newest), {"13"},
                                      &ContentRecords::readNote<QSqlQuery>)));
        QCOMPARE(allFields(im->contents()->pathsOfPage("13")),
                 allFields(driverRows(ContentRecords::pathSelect(" WHERE page_id = ? ORDER BY timestamp ASC, id ASC"),
                                      {"13"}, &ContentRecords::readPath<QSqlQuery>)));
        QCOMPARE(allFields(im->contents()->overlayTextsOfPage(13)),
                 allFields(driverRows(ContentRecords::overlayTextSelect(" WHERE page_id = ?" + newest), {13},
                                      &ContentRecords::readOverlayText<QSqlQuery>)));
        // Runs only the three deletes again, leaving page 13 without rows for whatever test comes
        // next.
        QVERIFY(Fixture::exec(localPath(), statements.mid(0, 3)));
    }

    // Unknown ids give records that are not valid, as the maps are empty.
    void unknownIds()
    {
        // 999 is far above any id in use: the pages end at 13, and the notes and paths inserted by
        // these tests number only a few dozen.
        QVERIFY(!im->contents()->noteRecord("999").isValid());
        QVERIFY(im->getNoteById("999").isEmpty());
        QVERIFY(!im->contents()->noteRecordBySyncId("none").isValid());
        QVERIFY(!im->contents()->pathRecord("999").isValid());
        QVERIFY(im->getPath("999").isEmpty());
        QVERIFY(!im->pageRecord("999").isValid());
        QVERIFY(!im->areaRecord("none").isValid());
        // A lookup by page returns a list, so an unknown page shows as an empty list and not as an
        // invalid record.
        QVERIFY(im->contents()->overlayTextsOfPage(999).isEmpty());
    }
};

// The moc file has to be included after the class because a Q_OBJECT class is defined in this
// source file and not in a header.
APP_TEST_CLASS(TestRecords)
#include "tst_records.moc"
