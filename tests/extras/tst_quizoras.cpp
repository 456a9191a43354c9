/*
 * Checks QuizorasDbManager from storing a test result to posting it. insertTest() writes the
 * result to the tests table and the report to the archive, and sendAll() posts the unsent rows in
 * turn and emits sent when the cycle is over. The results are observed from outside: the rows
 * through a separate SQLite connection, the requests through the log of the in-process publisher.
 * Every test starts online with a new manager and without a database file.
 */
#include "extrasfixture.h"

#include "extras/quizorasdbmanager.h"
#include "foundation/filemanager.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/quizorareport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
const char *const kPath = "/cm/registro/salvaAttStudente";

// The fields stand in the order of the SELECT below, because the rows are built by aggregate
// initialisation.
struct Row {
    int pageID;
    int areaID;
    QString result;
    int sent;
};

// The rows of the results table, read through a connection of the test.
QList<Row> tableRows()
{
    QList<Row> rows;
    {
        // A connection name of its own keeps this apart from the connection the manager uses. The
        // inner block ends the life of the handle and the query before removeDatabase(), which
        // otherwise warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("quizorasCheck"));
        db.setDatabaseName(FileManager::getQuizorasDbPath());
        if (db.open()) {
            QSqlQuery q(db);
            // Sorting by rowid gives the order of insertion, which is what lets the tests address
            // rows by position.
            q.exec(QStringLiteral("SELECT pageID, areaID, result, sent FROM tests ORDER BY rowid"));
            while (q.next())
                rows << Row{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toInt()};
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("quizorasCheck"));
    return rows;
}

// A body that is not valid JSON gives an empty object, so a comparison of its values fails instead
// of crashing.
QJsonObject bodyOf(const SamplePublisher::LoggedRequest &r)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
}
} // namespace

class TestQuizoras : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        ExtrasFixture::reset();
        // The manager goes before the file does, so that it holds no open connection to a file
        // that is being removed. The result of remove() is not checked, as the file may not exist
        // yet.
        QuizorasDbManager::destroy();
        QFile::remove(FileManager::getQuizorasDbPath());
        QVERIFY(ExtrasFixture::setOnline(true));
    }
    void cleanup() { QuizorasDbManager::destroy(); }

    void resourceId_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("area");
        QTest::addColumn<int>("id");
        // The id is page * 1000000000 + area, cut to a signed 32-bit int: 1 and 7 give 1000000007.
        QTest::newRow("1/7") << "1"
                             << "7" << 1000000007;
        // 3 * 1000000000 + 7 = 3000000007 is too large for an int; minus 4294967296 it becomes
        // -1294967289.
        QTest::newRow("3/7 wraps") << "3"
                                   << "7" << -1294967289;
        // 12000000003 exceeds the range several times over: minus 3 * 4294967296 it becomes
        // -884901885.
        QTest::newRow("12/3 wraps") << "12"
                                    << "3" << -884901885;
        // An empty or non-numeric part counts as 0 and is not reported as an error.
        QTest::newRow("empty page") << ""
                                    << "7" << 7;
        QTest::newRow("not a number") << "x"
                                      << "y" << 0;
        // 2000000000 + 147483647 lands exactly on the largest int. The row after it is one higher
        // and wraps to the smallest, which is written as -2147483647 - 1 because 2147483648 itself
        // does not fit in an int.
        QTest::newRow("int max") << "2"
                                 << "147483647" << 2147483647;
        QTest::newRow("int min") << "2"
                                 << "147483648" << int(-2147483647 - 1);
    }
    void resourceId()
    {
        QFETCH(QString, page);
        QFETCH(QString, area);
        QFETCH(int, id);
        QCOMPARE(QuizorasDbManager::testResourceId(page, area), id);
    }

    void body()
    {
        // This pins the text byte for byte, spaces included. A numeric user id goes out as a bare
        // number; the result is a quoted string.
        QCOMPARE(QuizorasDbManager::resultBody(QStringLiteral("4711"), -1294967289, QStringLiteral("8/10")),
                 QByteArray("{    \"id_res_type\": 100808,     \"id_studente\": 4711,     \"id_res\": -1294967289,"
                            "     \"risultato\": \"8/10\"}"));
        // Quotes, backslashes and control characters stay inside the string.
        const QString tricky = QStringLiteral("a\"b\\c\nd\te");
        QJsonParseError error;
        QJsonObject o =
            QJsonDocument::fromJson(QuizorasDbManager::resultBody(QStringLiteral("12"), 5, tricky), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(o.value("risultato").toString(), tricky);
        QCOMPARE(o.value("id_studente").toInt(), 12);
        // A user id that is not a number cannot add keys to the document.
        o = QJsonDocument::fromJson(
                QuizorasDbManager::resultBody(QStringLiteral("1, \"id_res\": 9"), 5, QStringLiteral("r")), &error)
                .object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(o.value("id_res").toInt(), 5);
        // Such an id is sent as one quoted string, so the quotes and the comma in it stay data and
        // id_res keeps the value 5.
        QCOMPARE(o.value("id_studente").toString(), QStringLiteral("1, \"id_res\": 9"));
    }

    void insertAndRead()
    {
        QuizorasDbManager *m = QuizorasDbManager::getInstance();
        QString syncId;
        // syncId is passed by reference: when empty it is filled with a new id of 32 characters,
        // and when it already has a value, as given below, that value is kept.
        m->insertTest("3", "7", "4/10", "<p>first</p>", "ISSUE1", syncId);
        QCOMPARE(syncId.size(), 32);
        QTest::qWait(5); // a later timestamp for the second completion
        QString given = QStringLiteral("0123456789abcdef0123456789abcdef");
        m->insertTest("3", "7", "9/10", "<p>second</p>", "ISSUE1", given);
        QCOMPARE(given, QStringLiteral("0123456789abcdef0123456789abcdef"));
        QCOMPARE(m->getLastReport("3", "7"), QStringLiteral("<p>second</p>"));
        // A test that was never completed gives an empty report.
        QCOMPARE(m->getLastReport("3", "8"), QString());

        ArchiveDbManager *archive = ArchiveDbManager::getInstance();
        // The type stored in the archive, 100809, differs from the 100808 that is posted with a
        // result.
        QCOMPARE(archive->getItemType(syncId), 100809);
        QCOMPARE(archive->getIssueCode(given), QStringLiteral("ISSUE1"));

        // The caller owns the returned report, hence the unique_ptr. An unknown sync id gives
        // null.
        std::unique_ptr<QuizoraReport> report(m->getReportBySyncId(syncId, "ISSUE1"));
        QVERIFY(report);
        QCOMPARE(report->getReport(), QStringLiteral("<p>first</p>"));
        QCOMPARE(report->getResult(), QStringLiteral("4/10"));
        QCOMPARE(report->getPageId(), QStringLiteral("3"));
        QCOMPARE(report->getAreaId(), QStringLiteral("7"));
        QCOMPARE(report->getIssueCode(), QStringLiteral("ISSUE1"));
        QVERIFY(!m->getReportBySyncId(QStringLiteral("nope"), "ISSUE1"));

        // Same sync id twice: two rows, the report comes from the first.
        m->insertTest("5", "1", "first", "<p>a</p>", "ISSUE1", given);
        QCOMPARE(tableRows().size(), 3);
        report.reset(m->getReportBySyncId(given, "ISSUE1"));
        QCOMPARE(report->getReport(), QStringLiteral("<p>second</p>"));
    }

    // A result whose report cannot be archived is not kept either: it would
    // be sent as a result but its report never synchronised.
    void refusedArchiveKeepsNoResult()
    {
        QuizorasDbManager *m = QuizorasDbManager::getInstance();
        QString first;
        QVERIFY(m->insertTest("6", "2", "kept", "<p>k</p>", "ISSUE1", first));
        ArchiveDbManager *archive = ArchiveDbManager::getInstance();
        // Makes the archive refuse inserts, or accept them again. A trigger is part of the
        // database file, so one created over this connection also stops the manager's own insert.
        // ok is declared outside the block because it has to outlive the connection handle.
        auto refuse = [](bool on) {
            bool ok = false;
            {
                QSqlDatabase db =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("quizorasRefuse"));
                db.setDatabaseName(FileManager::getArchiveDbPath());
                if (db.open()) {
                    QSqlQuery q(db);
                    ok = q.exec(on ? QStringLiteral("CREATE TRIGGER refuse_all BEFORE INSERT ON contents "
                                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                   : QStringLiteral("DROP TRIGGER IF EXISTS refuse_all"));
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("quizorasRefuse"));
            return ok;
        };
        // The number before the refused insert is the reference, since the archive may hold other
        // items as well.
        const int archived = archive->getAllSyncIds().size();
        QVERIFY(refuse(true));
        QString refused;
        QVERIFY(!m->insertTest("6", "2", "refused", "<p>r</p>", "ISSUE1", refused));
        // The trigger stays in the archive file until it is dropped, and later inserts would be
        // refused with it.
        QVERIFY(refuse(false));
        QCOMPARE(tableRows().size(), 1);
        QCOMPARE(tableRows().at(0).result, QStringLiteral("kept"));
        QCOMPARE(archive->getAllSyncIds().size(), archived);
        QVERIFY(!archive->itemExists(refused));
        // The earlier result for the same page and area is still the last one, so the failed
        // attempt left no trace.
        QCOMPARE(m->getLastReport("6", "2"), QStringLiteral("<p>k</p>"));
    }

    void emptyCycle()
    {
        QuizorasDbManager *m = QuizorasDbManager::getInstance();
        QSignalSpy sent(m, &QuizorasDbManager::sent);
        m->sendAll();
        // No event loop has run since sendAll(), so with nothing to send the signal is emitted
        // before the call returns.
        QCOMPARE(sent.count(), 1);
        QVERIFY(!m->isBusy());
        QCOMPARE(TestSupport::publisher().requestCount(kPath), 0);
    }

    void offlineCycleWaits()
    {
        QuizorasDbManager *m = QuizorasDbManager::getInstance();
        QString id;
        m->insertTest("1", "1", "r", "<p/>", "ISSUE1", id);
        QVERIFY(ExtrasFixture::setOnline(false));
        QSignalSpy sent(m, &QuizorasDbManager::sent);
        m->sendAll();
        // Gives a wrongly started request time to arrive before its absence is checked.
        QTest::qWait(100);
        QCOMPARE(sent.count(), 0);
        QVERIFY(!m->isBusy());
        QCOMPARE(TestSupport::publisher().requestCount(kPath), 0);
        QCOMPARE(tableRows().first().sent, 0);
    }

    void failedRequestStaysUnsent()
    {
        // The service refuses the result "fail".
        TestSupport::publisher().handle(SamplePublisher::Server::Plain, SamplePublisher::Method::Post, kPath,
                                        [](const SamplePublisher::Request &req, SamplePublisher::Response &res) {
                                            // The quotes are part of the search, so it matches a
                                            // whole JSON string "fail" and not a longer word that
                                            // contains it.
                                            const bool fail = req.body.find("\"fail\"") != std::string::npos;
                                            res.status = fail ? 500 : 200;
                                            res.set_content("{\"Result\":\"OK\"}", "application/json");
                                        });
        QuizorasDbManager *m = QuizorasDbManager::getInstance();
        QString a, b, c;
        m->insertTest("1", "1", "one", "<p/>", "ISSUE1", a);
        m->insertTest("2", "2", "fail", "<p/>", "ISSUE1", b);
        m->insertTest("3", "3", "three", "<p/>", "ISSUE1", c);

        QSignalSpy sent(m, &QuizorasDbManager::sent);
        m->sendAll();
        m->sendAll(); // a tick while a request is in flight changes nothing
        QVERIFY(sent.wait(10000));
        // A second sent signal, caused by the extra sendAll(), would arrive in this pause and show
        // up in the count.
        QTest::qWait(50);
        QCOMPARE(sent.count(), 1);
        const auto requests = TestSupport::publisher().requestsTo(kPath);
        // The refusal in the middle does not end the cycle: the third row is still posted, in row
        // order.
        QCOMPARE(int(requests.size()), 3);
        QCOMPARE(bodyOf(requests[0]).value("risultato").toString(), QStringLiteral("one"));
        QCOMPARE(bodyOf(requests[1]).value("risultato").toString(), QStringLiteral("fail"));
        QCOMPARE(bodyOf(requests[2]).value("id_res").toInt(), QuizorasDbManager::testResourceId("3", "3"));
        QCOMPARE(bodyOf(requests[2]).value("id_res_type").toInt(), 100808);
        QCOMPARE(QString::fromStdString(requests[0].header("Content-Type")), QStringLiteral("application/json"));
        QList<Row> rows = tableRows();
        QCOMPARE(rows.at(0).sent, 1);
        QCOMPARE(rows.at(1).sent, 0);
        QCOMPARE(rows.at(2).sent, 1);

        // The next cycle posts the unsent row alone; the database file that
        // the cycle closed is opened again.
        TestSupport::publisher().clearRequests();
        // The reset also removes the refusing handler; with it in place the same row would be
        // answered with 500 again.
        ExtrasFixture::reset();
        m->sendAll();
        QVERIFY(sent.wait(10000));
        QCOMPARE(TestSupport::publisher().requestCount(kPath), 1);
        QCOMPARE(tableRows().at(1).sent, 1);
    }

    void oneAcceptanceMarksEveryRowOfTheTest()
    {
        // Both rows have page 4 and area 2 and so the same resource id, yet they are posted
        // separately: two requests, after which both rows are marked sent.
        QuizorasDbManager *m = QuizorasDbManager::getInstance();
        QString a, b;
        m->insertTest("4", "2", "first try", "<p/>", "ISSUE1", a);
        m->insertTest("4", "2", "second try", "<p/>", "ISSUE1", b);
        QSignalSpy sent(m, &QuizorasDbManager::sent);
        m->sendAll();
        QVERIFY(sent.wait(10000));
        QCOMPARE(TestSupport::publisher().requestCount(kPath), 2);
        for (const Row &row : tableRows())
            QCOMPARE(row.sent, 1);
    }

    void missingFileIsCreatedAgain()
    {
        QuizorasDbManager *m = QuizorasDbManager::getInstance();
        QSignalSpy sent(m, &QuizorasDbManager::sent);
        m->sendAll(); // opens, creates and closes
        QCOMPARE(sent.count(), 1);
        // The cycle has closed the database, so the file can be removed beneath the living
        // manager. The next insert has to create both file and table again.
        QVERIFY(QFile::remove(FileManager::getQuizorasDbPath()));
        QString id;
        m->insertTest("8", "1", "r", "<p>x</p>", "ISSUE1", id);
        QCOMPARE(tableRows().size(), 1);
        QCOMPARE(m->getLastReport("8", "1"), QStringLiteral("<p>x</p>"));
    }

    void timerStartsOnceAndWaitsAnInterval()
    {
        // The interval is shortened before the timer is started, so the test waits 200 ms instead
        // of the usual time.
        QuizorasDbManager::setSendIntervalForTests(200);
        QuizorasDbManager *m = QuizorasDbManager::getInstance();
        QString id;
        m->insertTest("9", "9", "r", "<p/>", "ISSUE1", id);
        QSignalSpy sent(m, &QuizorasDbManager::sent);
        m->startSendTimer();
        m->startSendTimer();
        // Starting twice must leave one timer, as two would run the cycle twice per interval. The
        // timer is counted as a direct child of the manager.
        QCOMPARE(m->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        // Starting the timer sends nothing by itself; the first post follows after one interval.
        QCOMPARE(TestSupport::publisher().requestCount(kPath), 0);
        QVERIFY(sent.wait(10000));
        QCOMPARE(TestSupport::publisher().requestCount(kPath), 1);
        // The setter is static, so the value would outlast this manager and reach later tests if
        // it were not put back.
        QuizorasDbManager::setSendIntervalForTests(60000);
    }
};

APP_TEST_CLASS(TestQuizoras)
#include "tst_quizoras.moc"
