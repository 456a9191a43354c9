// The connectivity probe.
#include "accountsfixture.h"

#include "accounts/onlinestatus.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

class TestOnlineStatus : public QObject
{
    Q_OBJECT
private slots:
    void init() { AccountsFixture::reset(); }
    void cleanup() { OnlineStatus::destroy(); }

    void defaultsAreTheConventionalTimes()
    {
        // The values of a normal run; tests shorten them only for themselves.
        OnlineStatus::setTimingsForTests(3000, 30000);
        QCOMPARE(OnlineStatus::answerLimitMs(), 3000);
        QCOMPARE(OnlineStatus::cycleMs(), 30000);
    }

    void onlineAfterFirstProbe()
    {
        OnlineStatus *status = OnlineStatus::getInstance();
        QSignalSpy ready(status, &OnlineStatus::ready);
        QVERIFY(!status->isOnline()); // nothing known before the first probe ends
        QVERIFY(ready.wait(5000));
        QVERIFY(status->isOnline());
        QCOMPARE(TestSupport::publisher().requestCount("/online"), 1);
        const auto probe = TestSupport::publisher().requestsTo("/online").front();
        QCOMPARE(probe.method, std::string("GET"));
        QVERIFY(probe.body.empty());
    }

    // The first probe goes out once the event loop runs, not while the
    // probe is being made: a stored login's connection, opened by the login
    // service right after it makes the probe, leaves first.
    void firstProbeWaitsForTheEventLoop()
    {
        TestSupport::publisher().clearRequests();
        OnlineStatus *status = OnlineStatus::getInstance();
        QSignalSpy ready(status, &OnlineStatus::ready);
        QThread::msleep(300); // no event handled meanwhile
        QCOMPARE(TestSupport::publisher().requestCount("/online"), 0);
        QVERIFY(ready.wait(5000));
        QVERIFY(status->isOnline());
        QCOMPARE(TestSupport::publisher().requestCount("/online"), 1);
    }

    void offline_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("http error") << 0;
        QTest::newRow("dropped connection") << 1;
        QTest::newRow("refused connection") << 2;
        QTest::newRow("no answer within the limit") << 3;
        QTest::newRow("truncated page") << 4;
    }

    void offline()
    {
        QFETCH(int, kind);
        SamplePublisher::Fault f;
        if (kind == 0)
            f.status = 500;
        else if (kind == 1)
            f.dropConnection = true;
        else if (kind == 3)
            f.delayMs = 1500;
        else if (kind == 4)
            f.truncateBody = true;
        if (kind == 2)
            TestSupport::loadTestEdition(
                {{QStringLiteral("ONLINE_PROBE_URL"), QStringLiteral("http://127.0.0.1:1/online")}});
        else
            TestSupport::publisher().setFault("/online", f);
        OnlineStatus::setTimingsForTests(400, 600000);
        OnlineStatus *status = OnlineStatus::getInstance();
        QSignalSpy ready(status, &OnlineStatus::ready);
        QVERIFY(ready.wait(5000));
        QVERIFY(!status->isOnline());
        if (kind == 3) {
            // The late page does not turn the flag.
            QTest::qWait(1500);
            QVERIFY(!status->isOnline());
        }
        QCOMPARE(ready.count(), 1);
    }

    // Probes repeat after each one has ended; `ready` stays a one-off and
    // changes of the state are only asked, not signalled.
    void cycleAndReadyOnce()
    {
        OnlineStatus::setTimingsForTests(1500, 150);
        OnlineStatus *status = OnlineStatus::getInstance();
        QSignalSpy ready(status, &OnlineStatus::ready);
        QVERIFY(ready.wait(5000));
        QVERIFY(status->isOnline());
        TestSupport::setProbeOffline(true);
        QTRY_VERIFY_WITH_TIMEOUT(!status->isOnline(), 5000);
        TestSupport::setProbeOffline(false);
        QTRY_VERIFY_WITH_TIMEOUT(status->isOnline(), 5000);
        QVERIFY(TestSupport::publisher().requestCount("/online") >= 3);
        QCOMPARE(ready.count(), 1);
    }

    // A probe that ran past its limit must not decide the probe after it:
    // its late answer arrives while the next probe waits for its own. The
    // second probe answers within its limit, every later one does not, so
    // the flag is online only if the second probe was judged by its own reply.
    void lateReplyOfEarlierProbe()
    {
        SamplePublisher &p = TestSupport::publisher();
        SamplePublisher::Fault first;
        first.delayMs = 900;
        first.times = 1;
        p.setFault("/online", first);
        SamplePublisher::Fault second;
        second.delayMs = 450;
        second.times = 1;
        p.setFault("/onlin.", second);
        SamplePublisher::Fault rest;
        rest.delayMs = 2000;
        p.setFault("/onli..", rest);
        OnlineStatus::setTimingsForTests(700, 100);
        OnlineStatus *status = OnlineStatus::getInstance();
        QSignalSpy ready(status, &OnlineStatus::ready);
        QVERIFY(ready.wait(5000));
        QVERIFY(!status->isOnline()); // the first probe ran out of time
        QTRY_VERIFY_WITH_TIMEOUT(status->isOnline(), 5000);
        QCOMPARE(ready.count(), 1);
    }

    void destroyAndRecreate()
    {
        OnlineStatus *status = OnlineStatus::getInstance();
        QSignalSpy ready(status, &OnlineStatus::ready);
        QVERIFY(ready.wait(5000));
        OnlineStatus::destroy();
        TestSupport::setProbeOffline(true);
        OnlineStatus *again = OnlineStatus::getInstance();
        QSignalSpy readyAgain(again, &OnlineStatus::ready);
        QVERIFY(!again->isOnline());
        QVERIFY(readyAgain.wait(5000));
        QVERIFY(!again->isOnline());
        QCOMPARE(TestSupport::publisher().requestCount("/online"), 2);
    }
};

APP_TEST_CLASS(TestOnlineStatus)
#include "tst_probe.moc"
