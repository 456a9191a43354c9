// The sample publisher refuses ports that another server listens on: a
// second publisher on them does not start, and the first one still serves.
#include "accountsfixture.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

namespace {

int probeStatus(const SamplePublisher &publisher)
{
    QNetworkAccessManager nam;
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(publisher.plainUrl(QStringLiteral("/online")))));
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        done.wait(10000);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->abort();
    delete reply;
    return status;
}

} // namespace

class TestPublisherPorts : public QObject
{
    Q_OBJECT
private slots:
    void secondPublisherOnTakenPortsFails_data()
    {
        QTest::addColumn<bool>("takePlain");
        QTest::addColumn<bool>("takeTls");
        QTest::newRow("both ports") << true << true;
        QTest::newRow("plain port") << true << false;
        QTest::newRow("TLS port") << false << true;
    }

    void secondPublisherOnTakenPortsFails()
    {
        QFETCH(bool, takePlain);
        QFETCH(bool, takeTls);
        SamplePublisher first;
        QVERIFY(first.start());
        QCOMPARE(probeStatus(first), 200);

        SamplePublisher second;
        QVERIFY(!second.start(takePlain ? first.plainPort() : 0, takeTls ? first.tlsPort() : 0));
        QVERIFY(!second.isRunning());

        // The first one still answers, and alone: every request reaches it.
        first.clearRequests();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(probeStatus(first), 200);
        QCOMPARE(first.requestCount("/online"), 4);
        QVERIFY(first.isRunning());
    }

    // Once the first one has stopped, its ports can be taken again at once.
    void portsFreeAgainAfterStop()
    {
        SamplePublisher first;
        QVERIFY(first.start());
        const int plain = first.plainPort();
        const int tls = first.tlsPort();
        QCOMPARE(probeStatus(first), 200);
        first.stop();

        SamplePublisher second;
        QVERIFY(second.start(plain, tls));
        QCOMPARE(second.plainPort(), plain);
        QCOMPARE(probeStatus(second), 200);
        second.stop();
    }
};

APP_TEST_CLASS(TestPublisherPorts)
#include "tst_publisherports.moc"
