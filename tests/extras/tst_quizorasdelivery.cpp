// Delivery of the digital tests' results: only the row that was sent is
// marked sent, only a 2xx answer counts as delivered, and a stalled request
// ends after the request time limit with the row still unsent.
#include "extrasfixture.h"

#include "extras/quizorasdbmanager.h"
#include "foundation/filemanager.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPair>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

const char *const kPath = "/cm/registro/salvaAttStudente";

// result -> sent, in the order of the rows.
QList<QPair<QString, int>> resultRows()
{
    // Reads through a connection of its own, closed and out of scope before removeDatabase(). If
    // the file cannot be opened the list is empty, which makes the comparisons fail.
    QList<QPair<QString, int>> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("deliveryCheck"));
        db.setDatabaseName(FileManager::getQuizorasDbPath());
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT result, sent FROM tests ORDER BY rowid"));
            while (q.next())
                rows << qMakePair(q.value(0).toString(), q.value(1).toInt());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("deliveryCheck"));
    return rows;
}

// Lists the results in the order in which the publisher received them, including those it answered
// with an error or not at all.
QStringList postedResults()
{
    QStringList results;
    for (const auto &r : TestSupport::publisher().requestsTo(kPath))
        results << QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object().value("risultato").toString();
    return results;
}

} // namespace

class TestQuizorasDelivery : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        ExtrasFixture::reset();
        QuizorasDbManager::destroy();
        // Without the old file the rows of a test start from an empty table, so whole lists can be
        // compared.
        QFile::remove(FileManager::getQuizorasDbPath());
        QVERIFY(ExtrasFixture::setOnline(true));
    }
    void cleanup()
    {
        QuizorasDbManager::destroy();
        // One test shortens this limit. It goes back to ten minutes, 600000 ms, so the publisher
        // is left as it was for the tests that follow.
        TestSupport::publisher().setStallLimitMs(10 * 60 * 1000);
        ExtrasFixture::reset();
    }

    void newerResultStoredDuringTheSendStaysUnsent()
    {
        // The answer comes late, so that the user completes the test again
        // while the first result is on its way.
        SamplePublisher::Fault late;
        late.delayMs = 800;
        // The delay applies to one request, so the second cycle is answered at once.
        late.times = 1;
        TestSupport::publisher().setFault(kPath, late);
        QuizorasDbManager *m = QuizorasDbManager::getInstance();
        QString first, second;
        m->insertTest("4", "2", "first try", "<p/>", "ISSUE1", first);
        QSignalSpy sent(m, &QuizorasDbManager::sent);
        m->sendAll();
        // The request has reached the publisher but its answer is held for 800 ms. In this gap the
        // row is on its way and not yet marked, which is the moment the test needs for the second
        // insert.
        QVERIFY(TestSupport::waitUntil([] { return TestSupport::publisher().requestCount(kPath) == 1; }));
        QVERIFY(sent.isEmpty());
        m->insertTest("4", "2", "second try", "<p/>", "ISSUE1", second);
        QVERIFY(sent.wait(10000));
        QCOMPARE(postedResults(), QStringList{"first try"});
        // Both rows share page 4 and area 2. Marking by these two would also mark "second try",
        // which was never posted, so the mark has to go to the single row that was sent.
        QCOMPARE(resultRows(), (QList<QPair<QString, int>>{{"first try", 1}, {"second try", 0}}));

        // The next cycle sends the newer one.
        TestSupport::publisher().clearRequests();
        m->sendAll();
        QVERIFY(sent.wait(10000));
        QCOMPARE(postedResults(), QStringList{"second try"});
        QCOMPARE(resultRows(), (QList<QPair<QString, int>>{{"first try", 1}, {"second try", 1}}));
    }

    void onlyA2xxAnswerDelivers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("delivered");
        // The second column says whether the row must end up marked. Redirects and 304 are neither
        // errors of the server nor deliveries, so they have rows of their own.
        QTest::newRow("200") << 200 << true;
        QTest::newRow("204") << 204 << true;
        QTest::newRow("301 redirect") << 301 << false;
        QTest::newRow("302 redirect") << 302 << false;
        QTest::newRow("304") << 304 << false;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("500") << 500 << false;
    }

    void onlyA2xxAnswerDelivers()
    {
        QFETCH(int, status);
        QFETCH(bool, delivered);
        TestSupport::publisher().handle(SamplePublisher::Server::Plain, SamplePublisher::Method::Post, kPath,
                                        [status](const SamplePublisher::Request &, SamplePublisher::Response &res) {
                                            // All 3xx codes go through set_redirect(), which adds
                                            // a target address to the answer. A 204 gets no
                                            // content, as that status does not allow a body.
                                            if (status >= 300 && status < 400) {
                                                res.set_redirect("/cm/elsewhere", status);
                                            } else {
                                                res.status = status;
                                                if (status != 204)
                                                    res.set_content("{\"Result\":\"OK\"}", "application/json");
                                            }
                                        });
        QuizorasDbManager *m = QuizorasDbManager::getInstance();
        QString id;
        m->insertTest("6", "1", "answer", "<p/>", "ISSUE1", id);
        QSignalSpy sent(m, &QuizorasDbManager::sent);
        m->sendAll();
        // sent reports the end of a cycle, not a delivery: it is awaited here for the refused
        // answers too.
        QVERIFY(sent.wait(10000));
        // The result is posted once within a cycle, whatever the answer was; a failed row waits
        // for the next cycle.
        QCOMPARE(TestSupport::publisher().requestCount(kPath), 1);
        QCOMPARE(resultRows(), (QList<QPair<QString, int>>{{"answer", delivered ? 1 : 0}}));
    }

    void stalledRequestEndsAndStaysUnsent()
    {
        // The client gives up after 1000 ms while the publisher would hold the answer for 4000 ms,
        // so the client's limit is reached first.
        TestSupport::loadTestEdition(QJsonObject{{"REQUEST_TIMEOUT_MS", "1000"}});
        TestSupport::publisher().setStallLimitMs(4000);
        SamplePublisher::Fault stall;
        stall.stall = true;
        // Only the first request is stalled. "held" is inserted first and therefore takes it, and
        // "after" gets a normal answer.
        stall.times = 1;
        TestSupport::publisher().setFault(kPath, stall);
        QuizorasDbManager *m = QuizorasDbManager::getInstance();
        QString a, b;
        m->insertTest("7", "1", "held", "<p/>", "ISSUE1", a);
        m->insertTest("7", "2", "after", "<p/>", "ISSUE1", b);
        QSignalSpy sent(m, &QuizorasDbManager::sent);
        m->sendAll();
        // The cycle ends after the time limit instead of waiting on the
        // stalled answer; the next result of the cycle still goes out.
        QVERIFY(sent.wait(10000));
        QVERIFY(!m->isBusy());
        QCOMPARE(postedResults(), (QStringList{"held", "after"}));
        // The publisher received "held", but without an answer it does not count as delivered, so
        // its row stays at 0 and is posted again.
        QCOMPARE(resultRows(), (QList<QPair<QString, int>>{{"held", 0}, {"after", 1}}));

        // The next cycle delivers it.
        TestSupport::publisher().clearRequests();
        m->sendAll();
        QVERIFY(sent.wait(10000));
        QCOMPARE(postedResults(), QStringList{"held"});
        QCOMPARE(resultRows(), (QList<QPair<QString, int>>{{"held", 1}, {"after", 1}}));
    }
};

APP_TEST_CLASS(TestQuizorasDelivery)
#include "tst_quizorasdelivery.moc"
