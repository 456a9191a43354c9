/*
 * Compares the columns that SqliteColumns::Statement reads straight from SQLite with what
 * QSqlQuery gives for the same rows, then checks how keptStatement hands a used statement out
 * again. initTestCase writes one table of awkward values, and the slots that follow open their own
 * named connections on it. A connection name is removed after the block that holds its
 * QSqlDatabase and statements has ended, because Qt warns about a connection that is still in use.
 */
#include "issuefixture.h"
#include "testsupport/testsupport.h"

#include "issuedata/keptsql.h"
#include "issuedata/sqlitecolumns.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

// The pages and areas are read straight through SQLite; every value
// must come out as the SQL module's driver gives it.
class TestSqliteColumns : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString path;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        path = dir.filePath("values.sqlite");
        // The rows cover NULL, both ends of the 64-bit integers, reals, empty and non-ASCII text,
        // bytes that are not valid UTF-8 (row 12), a NUL inside a text (row 13) and a blob (row
        // 14). The column n fixes the order in which both readers meet them.
        QVERIFY(Fixture::exec(path,
                              {"CREATE TABLE v (n INTEGER, x)",
                               "INSERT INTO v VALUES (1, NULL)",
                               "INSERT INTO v VALUES (2, 42)",
                               "INSERT INTO v VALUES (3, -9223372036854775808)",
                               "INSERT INTO v VALUES (4, 0.1)",
                               "INSERT INTO v VALUES (5, 1.0 / 595)",
                               "INSERT INTO v VALUES (6, 1e308)",
                               "INSERT INTO v VALUES (7, 600.0)",
                               "INSERT INTO v VALUES (8, '')",
                               "INSERT INTO v VALUES (9, 'plain text 12')",
                               "INSERT INTO v VALUES (10, 'perché città')",
                               "INSERT INTO v VALUES (11, '\xF0\x9F\x93\x96 libro')",
                               "INSERT INTO v VALUES (12, CAST(x'C328FF61' AS TEXT))",
                               "INSERT INTO v VALUES (13, CAST(x'610062' AS TEXT))",
                               "INSERT INTO v VALUES (14, x'00FF10')",
                               "INSERT INTO v VALUES (15, ' 7 ')",
                               "INSERT INTO v VALUES (16, 9223372036854775807)",
                               "INSERT INTO v VALUES (17, 0)",
                               "INSERT INTO v VALUES (18, -7)",
                               "INSERT INTO v VALUES (19, '{\"items\":[{\"title\":\"però\"}]}')"}));
    }

    void valuesAsTheDriverGivesThem()
    {
        QList<QVariantList> expected;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "sqlitecolumns_reference");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("SELECT n, x FROM v ORDER BY n"));
            while (q.next())
                expected.append({q.value(0), q.value(1)});
            QSqlDatabase ours = QSqlDatabase::addDatabase("QSQLITE", "sqlitecolumns_ours");
            ours.setDatabaseName(path);
            QVERIFY(ours.open());
            // Declared after the connection, so it is destroyed first, while the connection its
            // handle came from still exists.
            SqliteColumns::Statement s(SqliteColumns::handle(ours), "SELECT n, x FROM v ORDER BY n");
            QVERIFY(s.isValid());
            int row = 0;
            while (s.next()) {
                // An extra row fails here before expected.at(row) could run past the end; the
                // count after the loop catches a row too few.
                QVERIFY(row < expected.size());
                for (int c = 0; c < 2; ++c) {
                    const QVariant want = expected.at(row).at(c);
                    const QVariant got = s.value(c);
                    // The type is compared by itself because QVariant's equality may convert
                    // between numbers: 600.0 read as the integer 600 would pass the value check
                    // alone.
                    QCOMPARE(got.userType(), want.userType());
                    QCOMPARE(got.isNull(), want.isNull());
                    QCOMPARE(got, want);
                    QCOMPARE(s.text(c), want.toString());
                    // A null QString equals an empty one, so nullness needs its own check. It is
                    // what separates row 1 (NULL) from row 8 ('').
                    QCOMPARE(s.text(c).isNull(), want.toString().isNull());
                    QCOMPARE(s.bytes(c), want.toByteArray());
                    QCOMPARE(s.bytes(c).isNull(), want.toByteArray().isNull());
                    QCOMPARE(s.integer(c), want.toInt());
                    // Twice: the second may share the first's characters.
                    for (int i = 0; i < 2; ++i) {
                        QCOMPARE(s.repeatedText(c), want.toString());
                        QCOMPARE(s.repeatedText(c).isNull(), want.toString().isNull());
                    }
                }
                ++row;
            }
            QCOMPARE(row, expected.size());
        }
        QSqlDatabase::removeDatabase("sqlitecolumns_reference");
        QSqlDatabase::removeDatabase("sqlitecolumns_ours");
    }

    // A kept statement is handed out at its start whatever its last use
    // left it at: in the middle of its rows, at their end, or run through
    // its handle; its new value binds and its rows start again.
    void keptStatementBackAtItsStart()
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "sqlitecolumns_kept");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            KeptStatements kept;
            const KeptSql sql(QStringLiteral("SELECT n FROM v WHERE n >= ? ORDER BY n"));
            // Steps once and so leaves the statement in the middle of its rows. The result -1
            // stands for no statement, a failed bind or no row; it cannot be mistaken for a value,
            // as n runs from 1 to 19.
            const auto first = [&](int from) {
                SqliteColumns::Statement *q = keptStatement(kept, db, sql);
                return q && q->bind(0, from) && q->next() ? q->integer(0) : -1;
            };
            QCOMPARE(first(5), 5); // left in the middle of its rows
            QCOMPARE(first(17), 17);
            SqliteColumns::Statement *q = keptStatement(kept, db, sql);
            QVERIFY(q->bind(0, 18));
            while (q->next()) {} // run to its end
            QCOMPARE(first(3), 3);
            q = keptStatement(kept, db, sql);
            QVERIFY(q->bind(0, 12));
            // Stepping the raw handle goes past the Statement's own next(). The following first(9)
            // must still give 9, not the 13 that carrying on from 12 would reach.
            QCOMPARE(sqlite3_step(q->get()), SQLITE_ROW); // run through its handle
            QCOMPARE(first(9), 9);
            // A reset one is handed out as it is.
            keptStatement(kept, db, sql)->reset();
            QCOMPARE(first(1), 1);
            // Empties the container while the connection is still open.
            kept.clear();
        }
        QSqlDatabase::removeDatabase("sqlitecolumns_kept");
    }

    void noHandleNoRows()
    {
        // A default-made QSqlDatabase has no driver connection behind it, so the handle must be
        // null.
        QVERIFY(!SqliteColumns::handle(QSqlDatabase()));
        SqliteColumns::Statement s(nullptr, "SELECT 1");
        QVERIFY(!s.isValid());
        QVERIFY(!s.next());
    }
};

APP_TEST_CLASS(TestSqliteColumns)
#include "tst_sqlitecolumns.moc"
