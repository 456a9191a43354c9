/*
 * Drives the one shared IssueManager through small books written to disk as SQLite files and
 * compares its answers with the rows put there. Two books, ISS and OTHER, are written once at the
 * start, and ISS is opened again before each test function and each data row, so a test begins
 * with fresh caches and may leave another book open. Tests that need unusual content write a book
 * under a code of their own, open it and ask through the same manager. Files on disk, the teacher
 * right and the catalog are not reset between tests, so a test that changes them undoes it itself.
 * Where a warning is expected, it is announced just before the call that gives it, because QtTest
 * fails a test whose announced message never comes.
 */
#include "issuefixture.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/configfilemanager.h"
#include "foundation/cryptoprovider.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "samplebook/samplebook.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {

// Hashes the whole content, so a change of a single byte shows. A file that can't be opened gives
// an empty array instead of a hash; the callers ask only about files that were written earlier.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Three pages (ids are not positions), areas and extras of every kind the
// tests look at, two articles over three pages.
QStringList standardIssue()
{
    using namespace Fixture;
    // Many tests count on these exact rows: five pages, eleven area rows with ten different ids,
    // and an extra content "nulltype" that has no area. Row order matters too: "a2" on page 101
    // must come before its duplicate on 103, and page 110 stands before 109 so that file order
    // differs from position order. A row added here changes the expected counts further down.
    return {
        page(101, 1, "I"),
        page(102, 2, "1"),
        page(103, 3, "2", 600, 800),
        page(110, 10, "9"),
        page(109, 9, "8"),
        // areas: plain, extra, restricted extra, group + members, richText, "Extra" case, orphan page, duplicate
        area("a1", "link", 101),
        area("a2", "extra", 101),
        area("a3", "extra", 101),
        area("g1", "extra", 102),
        area("m1", "extra", 102),
        area("m2", "extra", 102),
        area("rt", "extra", 103),
        area("up", "Extra", 103),
        area("orphan", "extra", 999),
        area("a2", "extra", 103, 1, 1),
        area("noextra", "extra", 103),
        extra("a2", 101, "Video", "video", "false", "", "{\"items\":[{\"fileName\":\"v.mp4\"}]}", "custom.png"),
        extra("a3", 101, "Teacher video", "video", "true"),
        extra("g1", 102, "Group", "group", "false", "0",
              "{\"items\":[{\"id\":\"m2\"},{\"title\":\"x\"},{\"id\":\"m1\"}]}"),
        extra("m1", 102, "Member one", "audio", "false", "g1"),
        extra("m2", 102, "Member two", "gallery", "TRUE", "g1"),
        extra("rt", 103, "Article", "richText", "false"),
        extra("up", 103, "Other case", "html", "false"),
        extra("orphan", 999, "Orphan", "pdf", "false", "0", "not json", QString()),
        "INSERT INTO extra_content (area_id, page_id, title, type, restricted, icon) VALUES ('nulltype', 103, 'n', "
        "NULL, 'false', NULL)",
        "INSERT INTO article VALUES (701, 'First', 'teaser 1', 'Ann', 0, 'main')",
        "INSERT INTO article VALUES (702, 'Second', 'teaser 2', 'Bob', 3, 'main')",
        "INSERT INTO article VALUES (700, 'Late', 't', 'C', NULL, 'box')",
        "INSERT INTO article_page VALUES (701, 102)",
        "INSERT INTO article_page VALUES (701, 103)",
        "INSERT INTO article_page VALUES (702, 103)",
        "INSERT INTO article_page VALUES (700, 110)",
    };
}

QStringList standardTerms()
{
    // The pairs in page_term are term id, then page id. "gatto" is on three pages and "gattino" on
    // one, so "%gatt%" has four hits; "cane" is only on page 555, which the issue lacks.
    return {"INSERT INTO term VALUES (1, 'gatto')",  "INSERT INTO term VALUES (2, 'gattino')",
            "INSERT INTO term VALUES (3, 'cane')",   "INSERT INTO term VALUES (4, 'a_b')",
            "INSERT INTO page_term VALUES (1, 101)", "INSERT INTO page_term VALUES (1, 102)",
            "INSERT INTO page_term VALUES (1, 103)", "INSERT INTO page_term VALUES (2, 102)",
            "INSERT INTO page_term VALUES (3, 555)", "INSERT INTO page_term VALUES (4, 101)"};
}

} // namespace

// QtTest runs the private slots in the order they are declared, and a function ending in _data
// only fills the table its namesake reads with QFETCH. The manager pointer is borrowed from
// getInstance() and is not deleted here.
class TestIssueManager : public QObject
{
    Q_OBJECT

    IssueManager *im = nullptr;

private slots:
    // Runs once, before any test. The configuration and the user name are in place before the
    // manager is first asked for.
    void initTestCase()
    {
        // Offline: the probe goes to a closed local port.
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("alice"));
        im = IssueManager::getInstance();
        // Holds only while no test has opened an issue yet, so it has to stand before the first
        // setIssue(), which comes in init().
        QVERIFY(im->getIssueCode().isEmpty());
        // ISS is written only here. A test that alters its file has to put the rows back, since
        // init() opens the book again but doesn't write it again.
        Fixture::writeIssue(QStringLiteral("ISS"), standardIssue(), standardTerms());
        Fixture::writeIssue(QStringLiteral("OTHER"), {Fixture::page(1, 1, "one")}, {"INSERT INTO term VALUES (1,'x')"});
    }

    // QtTest calls this before each test function and also before each data row. Opening ISS
    // again, even when it is already open, drops what the manager had cached.
    void init()
    {
        UserTestAccess::setUsername(QStringLiteral("alice"));
        im->setIssue(QStringLiteral("ISS"));
    }

    // ---- opening and connections -------------------------------------------

    void openingRegistersThreeConnections()
    {
        QCOMPARE(im->getIssueCode(), QStringLiteral("ISS"));
        // The connection names derive from the issue code: the bare code for the publisher's
        // content, then "_local" for the user's contents and "_searchdata" for the terms. Other
        // tests look the connections up by these names.
        QVERIFY(QSqlDatabase::contains("ISS"));
        QVERIFY(QSqlDatabase::contains("ISS_local"));
        QVERIFY(QSqlDatabase::contains("ISS_searchdata"));
        QCOMPARE(im->getLocalDbConnectionName(), QStringLiteral("ISS_local"));
        QCOMPARE(im->getSearchDbConnectionName(), QStringLiteral("ISS_searchdata"));
        QVERIFY(QFileInfo::exists(FileManager::getIssueLocalDbPath("ISS")));
    }

    // Pages and areas are read before the switch so that their caches are full. A cache that
    // survived would then answer with five pages or with "a2", while OTHER has one page and no
    // areas.
    void switchingIssuesClosesThePreviousOne()
    {
        QCOMPARE(im->getPageCount(), 5);
        QVERIFY(!im->getArea("a2").isEmpty());
        im->setIssue(QStringLiteral("OTHER"));
        for (const char *name : {"ISS", "ISS_local", "ISS_searchdata"})
            QVERIFY2(!QSqlDatabase::contains(name), name);
        QVERIFY(QSqlDatabase::contains("OTHER"));
        QVERIFY(QSqlDatabase::contains("OTHER_local"));
        QCOMPARE(im->getPageCount(), 1);
        QVERIFY(im->getArea("a2").isEmpty());
        QVERIFY(im->getAllArticles().isEmpty());
        // OTHER has a terms file of its own with the single word "x", so a hit here could only
        // come from the terms of ISS.
        QVERIFY(im->searchTerms("%gatt%").isEmpty());
    }

    // The page is added through a separate connection, behind the manager's back. The count stays
    // 5 from the cache and becomes 6 only after setIssue(), which therefore must not return early
    // when the code is the one already open.
    void settingTheSameIssueAgainReadsItAgain()
    {
        QCOMPARE(im->getPageCount(), 5);
        const QString path = FileManager::getIssueDbPath("ISS");
        QVERIFY(Fixture::exec(path, {Fixture::page(111, 11, "10")}));
        QCOMPARE(im->getPageCount(), 5); // cached
        im->setIssue(QStringLiteral("ISS"));
        QCOMPARE(im->getPageCount(), 6);
        // Takes the extra page out of the shared file again and drops the cache that holds it; the
        // tests that follow expect five pages.
        QVERIFY(Fixture::exec(path, {"DELETE FROM page WHERE id = 111"}));
        im->setIssue(QStringLiteral("ISS"));
    }

    // The page at a position, as its record and as the id its areas are
    // found by, is the page the file puts there, whatever the positions
    // (from 0 or 1, with gaps narrow or wide); a position without a page
    // gives none; each book opened gives its own pages at positions another
    // book had.
    void pagesFoundByPosition_data()
    {
        // The largest position, 2000000000, still fits an int with its neighbours on both sides,
        // so the test can add and subtract 1. A table with a slot for each position would need two
        // billion entries for that row.
        QTest::addColumn<QVector<int>>("positions");
        QTest::newRow("from one") << QVector<int>{1, 2, 3, 4};
        QTest::newRow("from zero, a narrow gap") << QVector<int>{0, 1, 3, 4};
        QTest::newRow("a wide gap") << QVector<int>{1, 2, 5000};
        QTest::newRow("far from zero") << QVector<int>{-7, 900000, 2000000000};
    }

    void pagesFoundByPosition()
    {
        // Both rounds use the same code and the same positions but other ids: the third page is
        // 102 in the first book and 202 in the second. An index kept from the first round would
        // give the wrong id in the second.
        QFETCH(QVector<int>, positions);
        const QString code = QStringLiteral("BYPOSITION");
        for (int book = 0; book < 2; ++book) {
            // The second book has other ids and labels at the same positions.
            QStringList rows;
            for (int i = 0; i < positions.size(); ++i)
                rows << Fixture::page(100 * (book + 1) + i, positions.at(i), QStringLiteral("L%1-%2").arg(book).arg(i));
            // Clears away the book of the previous round or data row, so that none of its pages
            // can be left under this code.
            QFile::remove(FileManager::getIssueDbPath(code));
            Fixture::writeIssue(code, rows);
            im->setIssue(code);
            QVector<int> asked = positions;
            // Asks for both neighbours of each position as well. For 0, 1, 3, 4 this includes -1,
            // 2 and 5, which have no page; a neighbour that is a page itself is simply asked
            // twice.
            for (int p : positions)
                asked << p - 1 << p + 1;
            // The ends of the int range, where a lookup that subtracts the first position from the
            // one asked could overflow.
            asked << std::numeric_limits<int>::min() << std::numeric_limits<int>::max();
            for (int p : asked) {
                // indexOf() gives -1 for a position without a page, and the expected record is
                // then empty. In the row 0, 1, 3, 4, position 2 expects no id, position 0 and no
                // label.
                const int i = positions.indexOf(p);
                const PageRecord page = im->pageRecordAt(p);
                const QString id = i < 0 ? QString() : QString::number(100 * (book + 1) + i);
                QCOMPARE(page.id, id);
                // A missing page also reports position 0, which is a real position in one of the
                // rows, so the empty id is what tells the two apart.
                QCOMPARE(page.position, i < 0 ? 0 : p);
                QCOMPARE(page.label, i < 0 ? QString() : QStringLiteral("L%1-%2").arg(book).arg(i));
                // The books have no areas, so the list is empty for an existing page too; only the
                // page id differs between a hit and a miss.
                QCOMPARE(im->getAreaIdsByPosition(p), QStringList());
                QCOMPARE(im->getPageIdByPosition(p), id);
            }
        }
        im->setIssue(QStringLiteral("ISS"));
        QCOMPARE(im->pageRecordAt(1).id, im->getPageIdByPosition(1));
    }

    void missingPublisherFilesAreNeverCreated()
    {
        // The folder is there but empty. SQLite by default creates a missing database file when it
        // is opened, so the manager has to notice the absence before it opens the publisher's
        // files.
        const QString code = QStringLiteral("NOFILES");
        QDir().mkpath(FileManager::getIssueFolder(code));
        im->setIssue(code);
        QCOMPARE(im->getIssueCode(), code);
        QVERIFY(!QSqlDatabase::contains(code));
        QVERIFY(!QSqlDatabase::contains(code + "_searchdata"));
        QVERIFY(!QFileInfo::exists(FileManager::getIssueDbPath(code)));
        QVERIFY(!QFileInfo::exists(FileManager::getIssueTermsDbPath(code)));
        // The user contents are the one file made on opening.
        QVERIFY(QFileInfo::exists(FileManager::getIssueLocalDbPath(code)));
        QVERIFY(im->getPages().isEmpty());
        QVERIFY(im->getAreas().isEmpty());
        // -1 stands for a page table that could not be read. An issue whose page table is merely
        // empty gives 0, as pageLookups checks.
        QCOMPARE(im->getMaxPagePosition(), -1);
        QVERIFY(im->getAllArticles().isEmpty());
        QVERIFY(im->searchTerms("%").isEmpty());
        // Checked a second time because the questions above may open a database on demand, which
        // would be another chance to create the file.
        QVERIFY(!QFileInfo::exists(FileManager::getIssueDbPath(code)));
        QVERIFY(!QFileInfo::exists(FileManager::getIssueTermsDbPath(code)));
    }

    // Without a folder even the user's own database has no place. Opening the issue and writing a
    // note must both leave the folder absent, the insert reports false, and the last note id is
    // "-1".
    void missingIssueFolderCreatesNothing()
    {
        const QString code = QStringLiteral("NOFOLDER");
        im->setIssue(code);
        QVERIFY(!QFileInfo::exists(FileManager::getIssueFolder(code)));
        QVERIFY(!im->insertPageNote("1", "t", "text", "s", 1));
        QVERIFY(im->getAllNotes().isEmpty());
        QCOMPARE(im->getLastNoteId(), QStringLiteral("-1"));
        QVERIFY(!QFileInfo::exists(FileManager::getIssueFolder(code)));
    }

    void emptyOrUnsafeCodeChangesNothing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << QString();
        QTest::newRow("parent") << QStringLiteral("..");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("climb") << QStringLiteral("../../evil");
        QTest::newRow("slash") << QStringLiteral("a/b");
        QTest::newRow("backslash") << QStringLiteral("a\\b");
    }

    // A refused code must leave the open issue as it was: same code, same connections, same cached
    // pages and areas. The folder listing taken before the call shows any entry the call would
    // have added.
    void emptyOrUnsafeCodeChangesNothing()
    {
        QFETCH(QString, code);
        QCOMPARE(im->getPageCount(), 5);
        const QStringList before =
            QDir(FileManager::getIssuesFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // Only a refused code that isn't empty gives the warning. The empty one is ignored
        // silently, and announcing a message for it would make that row fail.
        if (!code.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^IssueManager::setIssue\\(\\) Refused issue code"));
        im->setIssue(code);
        QCOMPARE(im->getIssueCode(), QStringLiteral("ISS"));
        QVERIFY(QSqlDatabase::contains("ISS"));
        QVERIFY(QSqlDatabase::contains("ISS_local"));
        QCOMPARE(im->getPageCount(), 5);
        QVERIFY(!im->getArea("a2").isEmpty());
        QCOMPARE(QDir(FileManager::getIssuesFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QVERIFY(!QFileInfo::exists(QDir::homePath() + "/DURONA/files/evil"));
    }

    void publisherFilesAreOpenedReadOnly()
    {
        const QString issuePath = FileManager::getIssueDbPath("ISS");
        const QString termsPath = FileManager::getIssueTermsDbPath("ISS");
        // Taken before the manager reads, so that the comparison at the end covers the reads as
        // well as the refused writes.
        const QByteArray issueHash = fileHash(issuePath);
        const QByteArray termsHash = fileHash(termsPath);
        im->getPages();
        im->searchTerms("%a%");
        // A search closes its connection when it is done, so both are opened again here. Otherwise
        // the statements below could fail merely because the connection was closed.
        QVERIFY(im->openIssueDb());
        QVERIFY(im->openSearchDb());
        {
            // These use the manager's own connections, found by name, so it is their mode that
            // refuses the write and not that of some other connection. The block ends the queries
            // before the search database is closed.
            QSqlQuery write(QSqlDatabase::database("ISS"));
            QVERIFY(!write.exec("INSERT INTO page VALUES (1, 1, 'x', 1, 1)"));
            QSqlQuery write2(QSqlDatabase::database("ISS_searchdata"));
            QVERIFY(!write2.exec("DELETE FROM term"));
        }
        im->closeSearchDb();
        QCOMPARE(fileHash(issuePath), issueHash);
        QCOMPARE(fileHash(termsPath), termsHash);
    }

    // The language changes only through setIssueLanguage(), not through setIssue(): it stays "de"
    // while OTHER is opened, and becomes empty when asked for OTHER, which the catalog doesn't
    // list.
    void languageIsKeptUntilSetAgain()
    {
        Fixture::writeCatalog({Fixture::catalogIssue("ISS", "1", "Il libro", "DUVE", "2017", "1", true, true,
                                                     "2017-01-01", "2017-03-15 10:20:30", "de")});
        im->setIssueLanguage("ISS");
        QCOMPARE(im->getIssueLanguage(), QStringLiteral("de"));
        im->setIssue("OTHER");
        QCOMPARE(im->getIssueLanguage(), QStringLiteral("de"));
        im->setIssueLanguage("OTHER");
        QCOMPARE(im->getIssueLanguage(), QString());
        im->setIssue("ISS");
        QCOMPARE(im->getIssueLabel(), QStringLiteral("Il libro"));
        // The label is read from the catalog at each call and not remembered, so it turns empty
        // once the file is gone. Asking must not create an empty catalog either.
        QFile::remove(FileManager::getCatalogDbPath());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("getIssueLabelByIssueCode\\(\\) Could not open database"));
        QCOMPARE(im->getIssueLabel(), QString());
        QVERIFY(!QFileInfo::exists(FileManager::getCatalogDbPath()));
    }

    // ---- pages ---------------------------------------------------------------

    void pageRecord_data()
    {
        // The type is compared apart from the value because QVariant may convert before comparing:
        // an int 600 equals a double 600.0, yet callers could depend on which of the two they get.
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("id") << "id" << int(QMetaType::QString) << QVariant("103");
        // "number" is the position. Page 103 keeps the three apart: id 103, position 3, label "2".
        QTest::newRow("number") << "number" << int(QMetaType::Int) << QVariant(3);
        QTest::newRow("label") << "label" << int(QMetaType::QString) << QVariant("2");
        QTest::newRow("width") << "width" << int(QMetaType::Double) << QVariant(600.0);
        QTest::newRow("height") << "height" << int(QMetaType::Double) << QVariant(800.0);
    }

    void pageRecord()
    {
        QFETCH(QString, key);
        QFETCH(int, type);
        QFETCH(QVariant, value);
        const QVariantMap page = im->getPage("103");
        // Five keys are exactly those of the data table, so a key added to the record has to be
        // added there too.
        QCOMPARE(page.size(), 5);
        QCOMPARE(int(page.value(key).userType()), type);
        QCOMPARE(page.value(key), value);
        // The lookup by position has to give the same full record as the one by id.
        QCOMPARE(im->getPageByPosition(3), page);
    }

    void pageCachesAndOrders()
    {
        // The page cache is keyed by the id text; positions are numeric.
        QCOMPARE(im->getPages().keys(), (QStringList{"101", "102", "103", "109", "110"}));
        // The keys are ints, so 9 comes before 10, although the file has page 110 ahead of 109. As
        // text, "10" would sort first.
        QCOMPARE(im->getPageIdsByPosition().keys(), (QList<int>{1, 2, 3, 9, 10}));
        QCOMPARE(im->getPageIdsByPosition().value(10), QStringLiteral("110"));
        QCOMPARE(im->getPageLabelsByPosition().value(9), QStringLiteral("8"));
        QCOMPARE(im->getPageCount(), 5);
        QVERIFY(im->getPage("999").isEmpty());
        // Positions need not be continuous: 4 lies in the gap between 3 and 9 and gives an empty
        // record, not the nearest page.
        QVERIFY(im->getPageByPosition(4).isEmpty());

        // Previews come in position order. The thumbnail is named by the position in four digits,
        // not by the label or the id: the last page has label "9", position 10 and file 0010.jpg.
        const QList<PagePreview> previews = im->getPagePreviews();
        QCOMPARE(previews.size(), 5);
        QCOMPARE(previews.at(0).position, 1);
        QCOMPARE(previews.at(0).label, QStringLiteral("I"));
        QVERIFY(previews.at(0).thumbPath.endsWith("/issues/ISS/thumbs/0001.jpg"));
        QVERIFY(previews.at(4).thumbPath.endsWith("thumbs/0010.jpg"));
        for (const PagePreview &preview : previews)
            QCOMPARE(preview.thumbPath, FileManager::getPageThumbPath("ISS", preview.position));
    }

    void pageLookups()
    {
        QCOMPARE(im->getPageIdByPosition(2), QStringLiteral("102"));
        QCOMPARE(im->getPageIdByPosition(4), QString());
        QCOMPARE(im->getPageLabelById(103), QStringLiteral("2"));
        QCOMPARE(im->getPageLabelByPosition(1), QStringLiteral("I"));
        QCOMPARE(im->getPageIdByLabel("8"), QStringLiteral("109"));
        QCOMPARE(im->getPageIdByLabel("nope"), QString());
        QCOMPARE(im->getPagePositionById("110"), 10);
        // An unknown id gives 0 here, while lookups that return an id or a label give an empty
        // string.
        QCOMPARE(im->getPagePositionById("999"), 0);
        // Labels are text of their own and can look like another page's position: label "9"
        // belongs to position 10, and position 9 has label "8".
        QCOMPARE(im->getPagePositionByLabel("9"), 10);
        QCOMPARE(im->getMaxPagePosition(), 10);
        // getMaxPagePosition() leaves the issue's connection closed. The false argument matters,
        // since QSqlDatabase::database() would otherwise open the connection it is asked about.
        QVERIFY(!QSqlDatabase::database("ISS", false).isOpen());
        QCOMPARE(im->getPageLabelByPositionAndClose(2), QStringLiteral("1"));
        QVERIFY(!QSqlDatabase::database("ISS", false).isOpen());
        QCOMPARE(im->getPageIdByPosition(1), QStringLiteral("101")); // opens again

        Fixture::writeIssue("EMPTYPAGES", {});
        im->setIssue("EMPTYPAGES");
        // The page table exists but has no rows, so the maximum is 0 and not the -1 of an
        // unreadable file.
        QCOMPARE(im->getMaxPagePosition(), 0);
        QCOMPARE(im->getPageCount(), 0);
    }

    // ---- areas and extra contents ---------------------------------------------

    void areaRecord_data()
    {
        QTest::addColumn<QString>("areaId");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        // Kept as ints because the "type" column is an int and is compared with userType(). Most
        // numbers of an area reach the caller as text, so a row with S and a numeric value is
        // intended.
        const int S = QMetaType::QString, I = QMetaType::Int, B = QMetaType::Bool, BA = QMetaType::QByteArray;
        QTest::newRow("id") << "a2"
                            << "id" << S << QVariant("a2");
        QTest::newRow("type") << "a2"
                              << "type" << S << QVariant("extra");
        QTest::newRow("page_id") << "a2"
                                 << "page_id" << S << QVariant("101");
        // Taken from the page record and not from the area's own row: page 101 stands at position
        // 1.
        QTest::newRow("pagePosition") << "a2"
                                      << "pagePosition" << I << QVariant(1);
        QTest::newRow("x") << "a2"
                           << "x" << S << QVariant("10");
        QTest::newRow("y") << "a2"
                           << "y" << S << QVariant("20");
        QTest::newRow("width") << "a2"
                               << "width" << S << QVariant("100");
        QTest::newRow("height") << "a2"
                                << "height" << S << QVariant("50");
        QTest::newRow("x_norm") << "a2"
                                << "x_norm" << S << QVariant("0.001");
        QTest::newRow("y_norm") << "a2"
                                << "y_norm" << S << QVariant("0.002");
        QTest::newRow("issueCode") << "a2"
                                   << "issueCode" << S << QVariant("ISS");
        QTest::newRow("title") << "a2"
                               << "title" << S << QVariant("Video");
        QTest::newRow("caption") << "a2"
                                 << "caption" << S << QVariant("cap");
        QTest::newRow("extra_type") << "a2"
                                    << "extra_type" << S << QVariant("video");
        QTest::newRow("embedded") << "a2"
                                  << "embedded" << B << QVariant(true);
        QTest::newRow("view_mode") << "a2"
                                   << "view_mode" << S << QVariant("icon");
        // The definition is handed over as the stored bytes, not parsed, so a content whose
        // definition isn't JSON can still be listed as an area.
        QTest::newRow("definition") << "a2"
                                    << "definition" << BA
                                    << QVariant(QByteArray("{\"items\":[{\"fileName\":\"v.mp4\"}]}"));
        QTest::newRow("group_id empty") << "a2"
                                        << "group_id" << I << QVariant(0);
        QTest::newRow("group_id member") << "m1"
                                         << "group_id" << I << QVariant(0); // "g1" is not a number
        QTest::newRow("restricted") << "a3"
                                    << "restricted" << B << QVariant(true);
        // The flag is matched whatever its case: the row of "m2" holds "TRUE", that of "a3" holds
        // "true".
        QTest::newRow("restricted upper") << "m2"
                                          << "restricted" << B << QVariant(true);
        // An area of type "extra" without a row in extra_content still has the extra keys, each
        // with an empty value of its usual type, so callers need not test whether the key is
        // there.
        QTest::newRow("no extra row: title") << "noextra"
                                             << "title" << S << QVariant(QString());
        QTest::newRow("no extra row: embedded") << "noextra"
                                                << "embedded" << B << QVariant(false);
        QTest::newRow("no extra row: definition") << "noextra"
                                                  << "definition" << BA << QVariant(QByteArray());
        QTest::newRow("no extra row: group") << "noextra"
                                             << "group_id" << I << QVariant(0);
        // Page 999 isn't in the page table. The area is kept all the same and gets position 0.
        QTest::newRow("orphan page") << "orphan"
                                     << "pagePosition" << I << QVariant(0);
    }

    void areaRecord()
    {
        QFETCH(QString, areaId);
        QFETCH(QString, key);
        QFETCH(int, type);
        QFETCH(QVariant, value);
        const QVariantMap area = im->getArea(areaId);
        // Tells a key with an empty value from a missing one, since value() gives an invalid
        // QVariant for the latter.
        QVERIFY(area.contains(key));
        QCOMPARE(int(area.value(key).userType()), type);
        QCOMPARE(area.value(key), value);
    }

    void areaCacheRules()
    {
        // 19 is the eleven plain keys, from id to issueCode, plus eight that come from
        // extra_content, from title to restricted.
        QCOMPARE(im->getArea("a2").size(), 19);
        // Only "extra" (exact case) carries extra-content keys.
        QCOMPARE(im->getArea("a1").size(), 11);
        // "up" does have a row in extra_content, but its area type is "Extra", so that row is not
        // merged in.
        QCOMPARE(im->getArea("up").size(), 11);
        QVERIFY(im->getArea("nope").isEmpty());
        // The first row of a duplicated area id wins, in the index too.
        QCOMPARE(im->getArea("a2").value("page_id").toString(), QStringLiteral("101"));
        // Eleven rows are written and two share the id "a2", which leaves ten areas.
        QCOMPARE(im->getAreas().size(), 10);
        // The second "a2" row names page 103. The index by page must follow the row that won, or
        // the area would show up on two pages.
        QVERIFY(!im->getAreaIdsByPageId("103").contains("a2"));
        QCOMPARE(im->getAreaIdsByPageId("999"), QStringList{"orphan"});
        QVERIFY(im->getAreaIdsByPageId("555").isEmpty());
    }

    // The filter works on the lists of ids: "a3" drops out on page 101 and "m2" at position 2. For
    // richText only "rt" remains at position 3, though that page also has "up" and "noextra".
    void restrictedAreasAreHiddenFromStudents()
    {
        QVERIFY(!User::getInstance()->canSeeTeacherContents());
        QCOMPARE(im->getAreaIdsByPageId("101"), (QStringList{"a1", "a2"}));
        QCOMPARE(im->getAreaIdsByPosition(2), (QStringList{"g1", "m1"}));
        QCOMPARE(im->getAreaIdsByPosition(4), QStringList());
        QCOMPARE(im->getRichTextAreaIdsByPosition(3), QStringList{"rt"});
    }

    void teachersSeeRestrictedContents()
    {
        // An offline login of a teacher: stored credentials and the teacher right.
        const QString credentials = FileManager::getAppFolder() + FileManager::getCredentialsFileName();
        {
            // The inner block closes the file before the rights are asked for, so the credentials
            // are fully written by then.
            QFile f(credentials);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(CryptoProvider::encrypt(R"({"name":"alice","password":"pw"})", EditionConfig::getCryptoKey()));
        }
        User::getInstance()->setTeacher(true);
        QVERIFY(User::getInstance()->canSeeTeacherContents());
        QCOMPARE(im->getAreaIdsByPageId("101"), (QStringList{"a1", "a2", "a3"}));
        QCOMPARE(im->getAreaIdsByPosition(2), (QStringList{"g1", "m1", "m2"}));
        QStringList ids;
        for (const QVariantMap &row : im->getExtraContentsList())
            ids << row.value("area_id").toString();
        // Sorted by the position of the page, with the orphan ahead of them all. "rt" is left out
        // for its kind and "nulltype" for having none; the restricted "a3" and "m2" are in because
        // the user is a teacher.
        QCOMPARE(ids, (QStringList{"orphan", "a2", "a3", "g1", "m1", "m2", "up"}));
        // The list keeps the rights of its first filling until the next issue.
        User::getInstance()->setTeacher(false);
        // init() sets only the user name, so the right and the stored login have to be withdrawn
        // here or the next tests would run as a teacher.
        QFile::remove(credentials);
        QVERIFY(!User::getInstance()->canSeeTeacherContents());
        QTest::ignoreMessage(QtWarningMsg, "IssueManager::getExtraContentsList() extraContentsList is not empty!");
        QCOMPARE(im->getExtraContentsList().size(), 7);
        // Unlike the kept list, the ids of a page are filtered by the rights held at the time of
        // the call, so "a3" is gone at once.
        QCOMPARE(im->getAreaIdsByPageId("101"), (QStringList{"a1", "a2"}));
        im->setIssue("ISS");
        // The new opening empties the list, and it is filled again for a student: seven less "a3"
        // and "m2".
        QCOMPARE(im->getExtraContentsList().size(), 5);
    }

    void extraContentQueries()
    {
        // An empty id counts as restricted, while an id that is merely unknown does not.
        QVERIFY(im->isAreaRestricted(QString()));
        QVERIFY(im->isAreaRestricted("a3"));
        QVERIFY(im->isAreaRestricted("m2"));
        QVERIFY(!im->isAreaRestricted("a2"));
        QVERIFY(!im->isAreaRestricted("nope"));
        QCOMPARE(im->getAreaIcon("a2"), QStringLiteral("custom.png"));
        QCOMPARE(im->getAreaIcon("a3"), QStringLiteral("DEFAULT"));
        QCOMPARE(im->getAreaIcon("orphan"), QString());
        QCOMPARE(im->getAreaIcon("nope"), QString());

        // Members are found through their group_id and come in row order. The restricted "m2" is
        // among them even for a student, so a caller that shows the members has to ask for the
        // flag itself.
        const QList<QVariantMap> members = im->getGroupItems("g1");
        QCOMPARE(members.size(), 2);
        QCOMPARE(members.at(0), (QVariantMap{{"id", "m1"}, {"title", "Member one"}, {"type", "audio"}}));
        // These ids come from the group's definition, in its own order: m2 before m1. An item
        // without an id keeps its place as an empty string, so the indexes still match the items.
        QCOMPARE(im->getExtraContentItemIds("g1"), (QStringList{"m2", QString(), "m1"}));
        QCOMPARE(im->getExtraContentItemIds("orphan"), QStringList()); // not JSON
        QCOMPARE(im->getExtraContentItemIds("nope"), QStringList());
        // "a1" comes first among the areas of the page but has no extra content; the first row of
        // extra_content for page 101 is that of "a2".
        QCOMPARE(im->getAreaIdByPosition(1), QStringLiteral("a2"));
        QCOMPARE(im->getAreaIdByPosition(4), QString());
        QVERIFY(im->pageHasExtraContents(1));
        QVERIFY(!im->pageHasExtraContents(4));
        QCOMPARE(im->getExtraContentDefinitionByTitle("Group"),
                 QStringLiteral("{\"items\":[{\"id\":\"m2\"},{\"title\":\"x\"},{\"id\":\"m1\"}]}"));
    }

    void pageHasExtraContentsIgnoresNavigationKinds()
    {
        // One content of each kind that doesn't count, and nothing else, so the page must answer
        // as if it had none.
        Fixture::writeIssue("NAV",
                            {Fixture::page(1, 1, "1"), Fixture::extra("x", 1, "g", "group"),
                             Fixture::extra("y", 1, "l", "pageLink"), Fixture::extra("z", 1, "r", "richText")});
        im->setIssue("NAV");
        QVERIFY(!im->pageHasExtraContents(1));
    }

    void extraContentsList()
    {
        const QList<QVariantMap> list = im->getExtraContentsList();
        QStringList ids;
        for (const QVariantMap &row : list)
            ids << row.value("area_id").toString();
        // No richText, no NULL type, no restricted content for a student;
        // a content whose page is missing comes first.
        QCOMPARE(ids, (QStringList{"orphan", "a2", "g1", "m1", "up"}));
        // The orphan's page 999 has no row in the page table, so label and position are empty,
        // which is also why it sorts ahead of position 1.
        const QVariantMap first = list.at(0);
        QCOMPARE(first.value("label").toString(), QString());
        QCOMPARE(first.value("position").toString(), QString());
        const QVariantMap video = list.at(1);
        QCOMPARE(video.keys(),
                 (QStringList{"area_id", "embedded", "group_id", "label", "page_id", "position", "title", "type"}));
        QCOMPARE(video.value("label"), QVariant("I"));
        QCOMPARE(video.value("position"), QVariant("1"));
        QCOMPARE(video.value("page_id"), QVariant("101"));
        QCOMPARE(video.value("embedded"), QVariant(true));
        // The list gives the group as text, so "g1" survives here, whereas getArea() turns the
        // same column into an int and gives 0.
        QCOMPARE(int(video.value("group_id").userType()), int(QMetaType::QString));
        QTest::ignoreMessage(QtWarningMsg, "IssueManager::getExtraContentsList() extraContentsList is not empty!");
        // The second call returns the kept rows instead of adding them once more; otherwise the
        // list would be twice as long.
        QCOMPARE(im->getExtraContentsList(), list);
    }

    // ---- articles ------------------------------------------------------------

    void articles()
    {
        const QVariantMap first = im->getArticle("701");
        // Article 701 runs over pages 102 and 103, and page_id names the first of them.
        QCOMPARE(first,
                 (QVariantMap{{"id", "701"},
                              {"page_id", "102"},
                              {"title", "First"},
                              {"teaser", "teaser 1"},
                              {"author", "Ann"},
                              {"summary", false},
                              {"type", "main"}}));
        // The summary column is read as a flag: 3 gives true, 0 and NULL give false.
        QCOMPARE(im->getArticle("702").value("summary"), QVariant(true));
        QCOMPARE(im->getArticle("700").value("summary"), QVariant(false));
        QVERIFY(im->getArticle("999").isEmpty());
        QStringList order;
        // 701 starts at position 2, 702 at 3 and 700 at 10, so the lowest id comes last.
        for (const QVariantMap &a : im->getAllArticles())
            order << a.value("id").toString();
        // By first page, whatever the ids.
        QCOMPARE(order, (QStringList{"701", "702", "700"}));
        // Two different questions about page 103: the first gives the articles that begin there,
        // only 702, and the second gives all that touch it, which adds 701 from the page before.
        QCOMPARE(im->getArticleIdsByPageId("103"), QStringList{"702"});
        QCOMPARE(im->getDistinctArticleIdsOfPage("103"), (QStringList{"701", "702"}));
        // Despite the name, the answer is used as a yes or no. An empty id gives no.
        QVERIFY(im->getArticleCountByPageId("103"));
        QVERIFY(!im->getArticleCountByPageId("101"));
        QVERIFY(!im->getArticleCountByPageId(QString()));
        QCOMPARE(im->getArticleTitle("702"), QStringLiteral("Second"));
        QCOMPARE(im->getArticleTitle("999"), QString());
        QCOMPARE(im->getArticles().size(), 3);
    }

    // Whether a page has articles is answered as the file's own statement
    // answers it, whatever the page-id column is declared as and however the
    // id is written; also after the issue's connection was closed between.
    void articleCountFollowsTheColumnsRules_data()
    {
        // SQLite converts values by the declared type of the column. With INTEGER the text "012"
        // is compared as 12 and matches; with TEXT the stored value is "12" and "012" doesn't.
        // Without a type nothing is converted, and with NOCASE "abc" finds "Abc".
        QTest::addColumn<QString>("declared");
        QTest::newRow("integer") << "INTEGER";
        QTest::newRow("text") << "TEXT";
        QTest::newRow("real") << "REAL";
        QTest::newRow("numeric") << "NUMERIC";
        QTest::newRow("no type") << "";
        QTest::newRow("text, any case") << "TEXT COLLATE NOCASE";
    }

    void articleCountFollowsTheColumnsRules()
    {
        QFETCH(QString, declared);
        const QString code = QStringLiteral("ARTPAGES");
        // The table is built anew with the declared type of the row and given one value of each
        // kind: integer, real, text, blob and NULL. SQLite holds a blob equal to no text or
        // number, and NULL equal to nothing.
        Fixture::writeIssue(code,
                            {Fixture::page(12, 1, "a"), "DROP TABLE article_page",
                             "CREATE TABLE article_page (article_id INTEGER, page_id " + declared + ")",
                             "INSERT INTO article_page VALUES (1, 12)", "INSERT INTO article_page VALUES (2, 7.5)",
                             "INSERT INTO article_page VALUES (3, '0x1')", "INSERT INTO article_page VALUES (4, 'Abc')",
                             "INSERT INTO article_page VALUES (5, x'3939')",
                             "INSERT INTO article_page VALUES (6, NULL)"});
        im->setIssue(code);
        const QString path = FileManager::getIssueDbPath(code);
        // Several spellings of 12 and 7.5, two cases of one word, and ids that have no equal in
        // the table. Which of them match depends on the declared type.
        const QStringList ids = {"12",  "012", "12.0", " 12", "1.2e1", "7.5", "7.50",
                                 "0x1", "abc", "Abc",  "99",  "13",    ""};
        // The second round repeats the questions after the connection was closed at the end of the
        // first, so anything prepared on the old connection must not be used again.
        for (int round = 0; round < 2; ++round) {
            for (const QString &id : ids) {
                // The expected answer is counted by SQLite itself in the same file, so no table of
                // results has to be kept for each declared type. The empty id is settled
                // beforehand as no.
                const bool expected = !id.isEmpty()
                    && Fixture::rows(path, "SELECT count(*) FROM article_page WHERE page_id = ?", {id})
                            .value(0)
                            .value(0)
                            .toInt()
                        > 0;
                QVERIFY2(im->getArticleCountByPageId(id) == expected, qPrintable(id));
            }
            // Closes the issue's connection: the next count opens it again.
            QCOMPARE(im->getMaxPagePosition(), 1);
        }
        im->setIssue(QStringLiteral("ISS"));
    }

    // ---- search --------------------------------------------------------------

    void search()
    {
        const ListMapModel hits = im->searchTerms("%gatt%");
        // One hit for each pair of word and page: "gatto" on three pages and "gattino" on one.
        QCOMPARE(hits.size(), 4);
        QCOMPARE(hits.at(0).keys(), (QStringList{"page_id", "page_label", "word"}));
        int gatto = 0;
        for (const QVariantMap &h : hits) {
            QCOMPARE(int(h.value("page_id").userType()), int(QMetaType::QString));
            if (h.value("word") == "gatto")
                ++gatto;
        }
        QCOMPARE(gatto, 3);
        // A search closes its connection before it returns. The false keeps this check from
        // opening it again.
        QVERIFY(!QSqlDatabase::database("ISS_searchdata", false).isOpen());
        // A word on a page that is not in the issue has no label.
        const ListMapModel cane = im->searchTerms("cane");
        // "cane" is recorded on page 555, which has no row in the issue. The hit is kept and only
        // its label is empty.
        QCOMPARE(cane.size(), 1);
        QCOMPARE(cane.at(0).value("page_label").toString(), QString());
        // "_" stays a wildcard; the pattern is bound, never pasted.
        QCOMPARE(im->searchTerms("a_b").size(), 1);
        QCOMPARE(im->searchTerms("%' OR 1=1 --").size(), 0);
        QCOMPARE(im->searchTerms("%zzz%").size(), 0);
    }

    // ---- bad input -------------------------------------------------------------

    void damagedFilesGiveEmptyAnswers()
    {
        const QString code = QStringLiteral("DAMAGED");
        const QString folder = FileManager::getIssueFolder(code);
        QDir().mkpath(folder);
        // The bytes follow a fixed rule, so each run sees the same file. The first is 0 and the
        // second 7919 % 251 = 138, which is not how an SQLite file begins, and the product stays
        // far below the int limit for 4096 bytes.
        QByteArray junk(4096, '\0');
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char((i * 7919) % 251);
        // The user's own database is damaged as well, so writing a note or a bookmark has to
        // report false and not only the reading has to come back empty.
        for (const QString &path : {FileManager::getIssueDbPath(code), FileManager::getIssueTermsDbPath(code),
                                    FileManager::getIssueLocalDbPath(code)}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(junk);
        }
        const QByteArray before = fileHash(FileManager::getIssueDbPath(code));
        im->setIssue(code);
        QVERIFY(im->getPages().isEmpty());
        QVERIFY(im->getAreas().isEmpty());
        QVERIFY(im->getAllArticles().isEmpty());
        QVERIFY(im->searchTerms("%").isEmpty());
        QVERIFY(!im->isAreaRestricted("a"));
        QVERIFY(!im->insertPageNote("1", "t", "text", "s", 1));
        QVERIFY(im->getAllNotes().isEmpty());
        QVERIFY(!im->addPageBookmark("1", "b", "s", 1));
        // The damaged file is left as it was found, neither repaired nor replaced by a new one.
        QCOMPARE(fileHash(FileManager::getIssueDbPath(code)), before);
    }

    void missingTablesAndColumns()
    {
        const QString code = QStringLiteral("THIN");
        const QString path = FileManager::getIssueDbPath(code);
        QDir().mkpath(FileManager::getIssueFolder(code));
        // Built by hand, because writeIssue() would bring the usual tables along. The file of an
        // earlier run must go first, or CREATE TABLE would fail.
        QFile::remove(path);
        // No width column, no area table, extra_content without icon.
        QVERIFY(Fixture::exec(path,
                              {"CREATE TABLE page (id INTEGER, position INTEGER, label TEXT, height REAL)",
                               "INSERT INTO page VALUES (1, 1, 'a', 2)",
                               "CREATE TABLE extra_content (area_id TEXT, restricted TEXT)",
                               "INSERT INTO extra_content VALUES ('x', 'true')"}));
        im->setIssue(code);
        // The full page record needs the width, so without that column there are no pages at all,
        // not pages with a width of 0.
        QVERIFY(im->getPages().isEmpty());
        QVERIFY(im->getAreas().isEmpty());
        // The icon and the flag don't depend on each other: the missing icon column gives an empty
        // icon, and the restricted flag is still read from the same table.
        QCOMPARE(im->getAreaIcon("x"), QString());
        QVERIFY(im->isAreaRestricted("x"));
        // The lookup of an id by position doesn't need the width, so it works even though
        // getPages() is empty.
        QCOMPARE(im->getPageIdByPosition(1), QStringLiteral("1"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^IssueManager::getExtraContentsList\\(\\) Unable to exec query"));
        QVERIFY(im->getExtraContentsList().isEmpty());
    }

    void nullsAndHugeValues()
    {
        const QString code = QStringLiteral("ODD");
        const QString bigLabel(200000, QLatin1Char('L'));
        // NULL in nearly every place, a label of 200000 characters, and a position of 99999999999,
        // which is too large for an int.
        Fixture::writeIssue(code,
                            {"INSERT INTO page VALUES (1, 1, NULL, NULL, NULL)",
                             "INSERT INTO page VALUES (NULL, 2, 'x', 1, 1)",
                             "INSERT INTO page VALUES (3, 99999999999, " + Fixture::sqlText(bigLabel) + ", 1e308, -1)",
                             "INSERT INTO area VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                             "INSERT INTO extra_content VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                             "NULL, NULL, NULL)"});
        im->setIssue(code);
        // NULL reads as an empty label and a width of 0, and the page itself is kept.
        QCOMPARE(im->getPage("1").value("label").toString(), QString());
        QCOMPARE(im->getPage("1").value("width").toDouble(), 0.0);
        // Found by its id, so the position that doesn't fit plays no part, and the long label must
        // come back uncut.
        QCOMPARE(im->getPage("3").value("label").toString(), bigLabel);
        // An area whose id is NULL is kept under the empty string.
        QVERIFY(im->getAreas().contains(QString()));
        QVERIFY(im->getExtraContentItemIds(QString()).isEmpty());
        // An index beyond the last path is no error and gives true, while a negative one is
        // refused with false.
        QVERIFY(im->deletePathByIndex(std::numeric_limits<int>::max(), "1"));
        QVERIFY(!im->deletePathByIndex(-1, "1"));
        QCOMPARE(im->getPathSyncIdByIndex(-5, "1"), QString());
    }

    // ---- a sample book ---------------------------------------------------------

    void sampleBookOpens()
    {
        // The seed is fixed so that the generated book doesn't change from run to run. Its page
        // ids begin at 1001, again different from the positions.
        SampleBook::IssueSpec spec;
        spec.code = QStringLiteral("SAMPLE1");
        spec.seed = 7;
        spec.pages = 12;
        QVERIFY(SampleBook::writeIssueFolder(spec, FileManager::getIssueFolder(spec.code)));
        im->setIssue(spec.code);
        QCOMPARE(im->getPageCount(), 12);
        QCOMPARE(im->getPageByPosition(1).value("id").toString(), QStringLiteral("1001"));
        QVERIFY(!im->getAreas().isEmpty());
        // Counted so that the loop can't pass by finding no areas at all.
        int areasOnPages = 0;
        for (int p = 1; p <= 12; ++p) {
            for (const QString &id : im->getAreaIdsByPosition(p)) {
                // Checks the index against the records: an area listed at position p must itself
                // say that it stands at p.
                QCOMPARE(im->getArea(id).value("pagePosition").toInt(), p);
                ++areasOnPages;
            }
        }
        QVERIFY(areasOnPages > 0);
        const ListMapModel hits = im->searchTerms("%a%");
        QVERIFY(!hits.isEmpty());
        // In this book the words stand only on pages the issue has, so each hit must have a label,
        // unlike "cane" in the standard book.
        for (const QVariantMap &h : hits)
            QVERIFY(!h.value("page_label").toString().isEmpty());
        QCOMPARE(im->getPagePreviews().size(), 12);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// declaration; without it the meta-object that QtTest reads the slots from would be missing.
APP_TEST_CLASS(TestIssueManager)

#include "tst_issuemanager.moc"
