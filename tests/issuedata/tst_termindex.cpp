/*
 * Checks that the in-memory TermIndex gives the same rows as the LIKE statement on the same terms
 * file, first through TermIndex::load and search, then through IssueManager. sqlRows supplies the
 * expected rows and indexRows the index's, both as pairs of word and page id in order, so one
 * comparison covers content, order and duplicates. initTestCase writes the large issue that
 * several slots share. The issue TERMSODD is written by awkwardFiles and opened later by
 * leavingTheIssueDropsItsIndex, which therefore depends on the earlier slot.
 */
#include "issuefixture.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "issuedata/termindex.h"
#include "samplebook/samplebook.h"

#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

using Rows = QVector<QPair<QString, QString>>;

// The word search's own statement on a connection of the test's.
Rows sqlRows(const QString &termsPath, const QString &pattern)
{
    // Declared outside the block so that the query and the connection are gone before
    // removeDatabase, while the rows live on. A file that does not open or a statement that fails
    // gives an empty result and no error.
    Rows rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "termindex_reference");
        db.setDatabaseName(termsPath);
        // Reading the reference must not change the file, and a read-only open does not create one
        // that is absent.
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery q(db);
            // There is no ORDER BY: the expected order is the one in which SQLite itself walks the
            // join, and the index has to reproduce it. A word on no page gives no row, and a word
            // on three pages gives three.
            q.prepare("SELECT term.name, page_term.page_id FROM term, page_term ON term.id = page_term.term_id "
                      "WHERE term.name LIKE ?");
            // Bound as a value, so the quote in a pattern such as %' OR 1=1 -- stays part of the
            // pattern.
            q.addBindValue(pattern);
            if (q.exec()) {
                while (q.next())
                    rows.append({q.value(0).toString(), q.value(1).toString()});
            }
        }
    }
    QSqlDatabase::removeDatabase("termindex_reference");
    return rows;
}

// Brings the hits into the pairs that sqlRows uses and keeps their order, so the two results
// compare directly.
Rows indexRows(const TermIndex &index, const QString &pattern)
{
    Rows rows;
    for (const TermIndex::Hit &hit : index.search(pattern))
        rows.append({hit.word, hit.pageId});
    return rows;
}

} // namespace

class TestTermIndex : public QObject
{
    Q_OBJECT

    QString largeTerms;

private slots:
    void initTestCase()
    {
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("termindex"));
        SampleBook::IssueSpec spec;
        spec.code = QStringLiteral("TERMSLARGE");
        // The large form is needed by sameRowsAsTheStatement, which asks for more than 1000 rows
        // for %ar%.
        spec.large = true;
        QVERIFY(SampleBook::writeIssueFolder(spec, FileManager::getIssueFolder(spec.code)));
        largeTerms = FileManager::getIssueTermsDbPath(spec.code);
    }

    // The in-memory index gives exactly the statement's rows, in its order.
    void sameRowsAsTheStatement_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("hits"); // whether the book has rows for it
        const struct {
            const char *pattern;
            bool hits;
        } cases[] = {
            {"%ar%", true},    {"%a%", true},           {"%AR%", true},     {"%Ar%", true},   {"%", true},
            {"a%", true},      {"%ro", true},           {"%a%r%o", true},   {"%%ar%%", true}, {"l%", true},
            {"LIBRO", true},   {"%e_", true},           {"_ar%", true},     {"%à%", true},    {"%è%", true},
            {"%sol%", true},   {"%rami%", true},        {"%ramix%", false}, // parts of three bytes and more
            {"a", false},   // a single letter: no word is one letter long
            {"%È%", false}, // LIKE folds ASCII letters only
            {"%zzzq%", false}, {"%' OR 1=1 --", false}, {"", false},
        };
        // The pattern doubles as the row's name, so the patterns must differ from one another.
        // They are converted from UTF-8 because some hold letters such as à.
        for (const auto &c : cases)
            QTest::newRow(c.pattern) << QString::fromUtf8(c.pattern) << c.hits;
        // A null string gets a row beside the empty one; it is added by hand because the row's
        // name has to be a real string.
        QTest::newRow("null") << QString() << false;
    }
    void sameRowsAsTheStatement()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, hits);
        const std::shared_ptr<const TermIndex> index = TermIndex::load(largeTerms);
        QVERIFY(index);
        const Rows expected = sqlRows(largeTerms, pattern);
        QCOMPARE(indexRows(*index, pattern), expected);
        // Two empty results would also compare equal, so the hits column states whether rows must
        // exist: %rami% has to find some and %ramix% none.
        QCOMPARE(!expected.isEmpty(), hits);
        if (pattern == QLatin1String("%ar%"))
            QVERIFY(expected.size() > 1000);
    }

    // Small files with the awkward cases: duplicate word ids, words on no
    // page, pages out of order, NULLs, non-ASCII letters and case.
    void awkwardFiles()
    {
        const QString code = QStringLiteral("TERMSODD");
        // Id 1 belongs to both 'arco' and 'ARCO bis' and stands in four page rows (30, 10, 20 and
        // 10 again), so %ar% gives 2 × 4 = 8 rows from these inserts. A NULL id joins nothing, not
        // even another NULL, and a NULL word matches no pattern.
        Fixture::writeIssue(code, {Fixture::page(1, 1, "one")},
                            {"INSERT INTO term VALUES (2, 'Èra')", "INSERT INTO term VALUES (1, 'arco')",
                             "INSERT INTO term VALUES (1, 'ARCO bis')", "INSERT INTO term VALUES (3, 'solo')",
                             "INSERT INTO term VALUES (NULL, 'nulla')", "INSERT INTO term VALUES (4, NULL)",
                             "INSERT INTO page_term VALUES (1, 30)", "INSERT INTO page_term VALUES (1, 10)",
                             "INSERT INTO page_term VALUES (2, 5)", "INSERT INTO page_term VALUES (1, 20)",
                             "INSERT INTO page_term VALUES (1, 10)", "INSERT INTO page_term VALUES (NULL, 1)",
                             "INSERT INTO page_term VALUES (4, 7)", "INSERT INTO page_term VALUES (2, 'x')"});
        const QString path = FileManager::getIssueTermsDbPath(code);
        const std::shared_ptr<const TermIndex> index = TermIndex::load(path);
        QVERIFY(index);
        // èra must not find 'Èra', as LIKE folds ASCII letters alone, while _ra does find it,
        // since the underscore takes the accented letter as one character.
        for (const char *p : {"%", "%ar%", "èra", "_ra", "%o", "arco%", "%RC%", "a%o", "ARCO", "%bis", "s%s"})
            QCOMPARE(indexRows(*index, QString::fromUtf8(p)), sqlRows(path, QString::fromUtf8(p)));
    }

    // Words stored as numbers or blobs (LIKE matches no blob), with a NUL,
    // not valid UTF-8, or with the pattern characters themselves.
    void oddWords()
    {
        const QString code = QStringLiteral("TERMSODDER");
        // Word 2 is a, a NUL, b and r; word 3 begins with a broken UTF-8 sequence; word 7 holds
        // the bytes of Arce as a blob, which the patterns arce and %RC% aim at.
        Fixture::writeIssue(
            code, {Fixture::page(1, 1, "one")},
            {"INSERT INTO term VALUES (1, 12.5)", "INSERT INTO term VALUES (2, CAST(x'61006272' AS TEXT))",
             "INSERT INTO term VALUES (3, CAST(x'C3286172' AS TEXT))", "INSERT INTO term VALUES (4, '50%_ar')",
             "INSERT INTO term VALUES (5, 'ab')", "INSERT INTO term VALUES (6, 'aab')",
             "INSERT INTO term VALUES (7, CAST(x'41726365' AS BLOB))", "INSERT INTO page_term VALUES (7, 1)",
             "INSERT INTO page_term VALUES (1, 1)", "INSERT INTO page_term VALUES (2, 1)",
             "INSERT INTO page_term VALUES (3, 1)", "INSERT INTO page_term VALUES (4, 1)",
             "INSERT INTO page_term VALUES (5, 1)", "INSERT INTO page_term VALUES (6, 1)"});
        const QString path = FileManager::getIssueTermsDbPath(code);
        const std::shared_ptr<const TermIndex> index = TermIndex::load(path);
        QVERIFY(index);
        // The statement has no ESCAPE clause, so the backslash in a pattern is an ordinary
        // character. The repeated letters test how parts are placed: a%a%b needs two a's and so
        // takes 'aab' but not 'ab'.
        for (const char *p : {"%", "12%", "%.5", "a", "a%", "%ar", "%ar%", "%r", "5%", "%\\%", "%_ar", "ab", "a%b",
                              "%a%b", "a%a%b", "%ab%ab%", "arce", "%RC%"}) {
            const QString pattern = QString::fromUtf8(p);
            const Rows got = indexRows(*index, pattern), want = sqlRows(path, pattern);
            // The loop runs inside one test function, so the message has to name the pattern that
            // failed.
            QVERIFY2(got == want,
                     qPrintable(pattern + QStringLiteral(": %1 rows, expected %2").arg(got.size()).arg(want.size())));
        }
    }

    void unreadableFilesGiveNoIndex()
    {
        QVERIFY(!TermIndex::load(QStringLiteral("/nonexistent/terms.sqlite")));
        const QString code = QStringLiteral("TERMSNOTABLE");
        // The file opens and its term table is there, but without page_term the load must still
        // give a null pointer and not an index without pages.
        Fixture::writeIssue(code, {Fixture::page(1, 1, "one")}, {"DROP TABLE page_term"});
        QVERIFY(!TermIndex::load(FileManager::getIssueTermsDbPath(code)));
    }

    // Through the issue, once its index is in memory, as records and as
    // plain rows, with the page labels.
    void searchOnTheLargeBook_data()
    {
        QTest::addColumn<QString>("pattern");
        for (const char *p : {"%ar%", "e", "%AR%", "%à%", "%zzzq%"})
            QTest::newRow(p) << QString::fromUtf8(p);
    }
    void searchOnTheLargeBook()
    {
        QFETCH(QString, pattern);
        IssueManager *im = IssueManager::getInstance();
        // The issue is opened once and stays open over the data rows, so later rows can use the
        // index the first one had read.
        if (im->getIssueCode() != QLatin1String("TERMSLARGE"))
            im->setIssue(QStringLiteral("TERMSLARGE"));
        im->prepareSearch();
        // Waiting makes both searches below run with the index in memory;
        // searchTermsOnTheLargeBook covers the time before that.
        QVERIFY(TestSupport::waitUntil([im] { return im->termIndexReady(); }, 20000));
        const Rows expected = sqlRows(largeTerms, pattern);
        const ListMapModel records = im->searchTerms(pattern);
        const TermHits hits = im->searchTermHits(pattern);
        // Both sizes are checked before the loop, which reads the three lists by one index.
        QCOMPARE(records.size(), expected.size());
        QCOMPARE(hits.size(), expected.size());
        for (int r = 0; r < hits.size(); ++r) {
            const QString label = im->getPage(expected.at(r).second).value("label").toString();
            QCOMPARE(hits.at(r).word, expected.at(r).first);
            QCOMPARE(hits.at(r).pageId, expected.at(r).second);
            QCOMPARE(hits.at(r).pageLabel, label);
            QCOMPARE(records.at(r).value("word").toString(), expected.at(r).first);
            QCOMPARE(records.at(r).value("page_id").toString(), expected.at(r).second);
            QCOMPARE(records.at(r).value("page_label").toString(), label);
        }
    }

    // A read of the index is let go when the issue is left; the next issue
    // reads its own.
    void leavingTheIssueDropsItsIndex()
    {
        IssueManager *im = IssueManager::getInstance();
        im->setIssue(QStringLiteral("TERMSLARGE"));
        im->prepareSearch();
        // The issue changes while the large book's index may still be being read; a late result
        // must not end up as the index of TERMSODD.
        im->setIssue(QStringLiteral("TERMSODD"));
        im->prepareSearch();
        QVERIFY(TestSupport::waitUntil([im] { return im->termIndexReady(); }, 20000));
        QCOMPARE(im->searchTermHits("%").size(), sqlRows(FileManager::getIssueTermsDbPath("TERMSODD"), "%").size());
        // The rows inserted for TERMSODD give 8 hits, whereas the large book has more than 1000,
        // so a small number shows whose index answered.
        QVERIFY(im->searchTermHits("%ar%").size() < 10);
    }

    // Opening an issue leaves its words in the file: they are read once a
    // search is coming, and a search reads them too.
    void wordsAreReadOnlyForASearch_data()
    {
        QTest::addColumn<bool>("bySearch");
        QTest::newRow("asked ahead") << false;
        QTest::newRow("by a search") << true;
    }
    void wordsAreReadOnlyForASearch()
    {
        QFETCH(bool, bySearch);
        IssueManager *im = IssueManager::getInstance();
        // In the second data row this issue is already open with its index in memory from the
        // first, so opening the same code again must drop the index too.
        im->setIssue(QStringLiteral("TERMSLARGE"));
        // Gives a read wrongly started by the opening time to finish and show itself.
        QTest::qWait(300);
        QVERIFY(!im->termIndexReady());
        // The search is run without prepareSearch, so the index becoming ready afterwards is the
        // search's own doing.
        if (bySearch)
            QCOMPARE(im->searchTermHits("%ar%").size(), sqlRows(largeTerms, "%ar%").size());
        else
            im->prepareSearch();
        QVERIFY(TestSupport::waitUntil([im] { return im->termIndexReady(); }, 20000));
    }

    // Through the issue, while its index is read and after, with the page labels.
    void searchTermsOnTheLargeBook()
    {
        IssueManager *im = IssueManager::getInstance();
        im->setIssue(QStringLiteral("TERMSLARGE"));
        const Rows expected = sqlRows(largeTerms, "%ar%");
        // The first answers may come from the file while the index is read;
        // every answer is the same.
        for (int i = 0; i < 3; ++i) {
            const ListMapModel hits = im->searchTerms("%ar%");
            QCOMPARE(hits.size(), expected.size());
            for (int r = 0; r < hits.size(); ++r) {
                QCOMPARE(hits.at(r).value("word").toString(), expected.at(r).first);
                QCOMPARE(hits.at(r).value("page_id").toString(), expected.at(r).second);
                QCOMPARE(hits.at(r).value("page_label").toString(),
                         im->getPage(expected.at(r).second).value("label").toString());
            }
            // Lets time pass between the rounds so that the index can arrive, and later answers
            // may come from it.
            QTest::qWait(200);
        }
        // The false keeps the lookup from opening the connection, which would spoil the check that
        // the searches left it closed.
        QVERIFY(!QSqlDatabase::database(im->getSearchDbConnectionName(), false).isOpen());
    }
};

APP_TEST_CLASS(TestTermIndex)
#include "tst_termindex.moc"
