#include "testsupport/testsupport.h"
#include "issuefixture.h"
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
    Rows rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "termindex_reference");
        db.setDatabaseName(termsPath);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare("SELECT term.name, page_term.page_id FROM term, page_term ON term.id = page_term.term_id "
                      "WHERE term.name LIKE ?");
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
        spec.large = true;
        QVERIFY(SampleBook::writeIssueFolder(spec, FileManager::getIssueFolder(spec.code)));
        largeTerms = FileManager::getIssueTermsDbPath(spec.code);
    }

    // The in-memory index gives exactly the statement's rows, in its order.
    void sameRowsAsTheStatement_data()
    {
        QTest::addColumn<QString>("pattern");
        for (const char *p : {"%ar%", "%a%", "%AR%", "%", "a%", "%e_", "%zzzq%", "%' OR 1=1 --", ""})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    void sameRowsAsTheStatement()
    {
        QFETCH(QString, pattern);
        const std::shared_ptr<const TermIndex> index = TermIndex::load(largeTerms);
        QVERIFY(index);
        const Rows expected = sqlRows(largeTerms, pattern);
        QCOMPARE(indexRows(*index, pattern), expected);
        if (pattern == QLatin1String("%ar%"))
            QVERIFY(expected.size() > 1000);
    }

    // Small files with the awkward cases: duplicate word ids, words on no
    // page, pages out of order, NULLs, non-ASCII letters and case.
    void awkwardFiles()
    {
        const QString code = QStringLiteral("TERMSODD");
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
        for (const char *p : {"%", "%ar%", "èra", "_ra", "%o", "arco%"})
            QCOMPARE(indexRows(*index, QString::fromUtf8(p)), sqlRows(path, QString::fromUtf8(p)));
    }

    void unreadableFilesGiveNoIndex()
    {
        QVERIFY(!TermIndex::load(QStringLiteral("/nonexistent/terms.sqlite")));
        const QString code = QStringLiteral("TERMSNOTABLE");
        Fixture::writeIssue(code, {Fixture::page(1, 1, "one")}, {"DROP TABLE page_term"});
        QVERIFY(!TermIndex::load(FileManager::getIssueTermsDbPath(code)));
    }

    // Through the issue, once its index is in memory, with the page labels.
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
            QTest::qWait(200);
        }
        QVERIFY(!QSqlDatabase::database(im->getSearchDbConnectionName(), false).isOpen());
    }
};

APP_TEST_CLASS(TestTermIndex)
#include "tst_termindex.moc"
