// Analytics: the persistent queue and the reports.
#include "accountsfixture.h"

#include "accounts/onlinestatus.h"
#include "accounts/trackingdbmanager.h"
#include "accounts/trackinghandler.h"
#include "accounts/user.h"
#include "foundation/filemanager.h"
#include "shell/serviceowner.h"
#include "testsupport_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

const std::string kCollector = "/b/ss//6";

// The collector refuses reports that hold `marker`, accepts the others.
void refuseReportsWith(const std::string &marker)
{
    TestSupport::publisher().handle(SamplePublisher::Server::Plain, SamplePublisher::Method::Post, kCollector,
                                    [marker](const SamplePublisher::Request &req, SamplePublisher::Response &res) {
                                        const bool ok = req.body.find(marker) == std::string::npos;
                                        res.set_content(ok ? "<status>SUCCESS</status>" : "<status>success</status>",
                                                        "application/xml");
                                    });
}

QStringList bodiesReceived()
{
    QStringList bodies;
    for (const auto &r : TestSupport::publisher().requestsTo(kCollector))
        bodies << QString::fromStdString(r.body);
    return bodies;
}

// The rows of the queue file, read on a connection of the test's own.
QList<QPair<quint32, QString>> storedItems()
{
    QList<QPair<quint32, QString>> items;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tstTracking"));
        db.setDatabaseName(FileManager::getTrackingDbPath());
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT timestamp, xml FROM items"));
            while (q.next())
                items.append(qMakePair(quint32(q.value(0).toLongLong()), q.value(1).toString()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tstTracking"));
    return items;
}

} // namespace

class TestTracking : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        AccountsFixture::reset();
        TrackingHandler::setRetryForTests(50, 3);
        UserTestAccess::setUsername(QStringLiteral("mario"));
        QSignalSpy ready(OnlineStatus::getInstance(), &OnlineStatus::ready);
        QVERIFY(OnlineStatus::getInstance()->isOnline() || ready.wait(5000));
    }
    void cleanup()
    {
        TrackingHandler::destroy();
        ServiceOwner::endServices();
    }

    // ---- queue store ----

    void storeFirstRun()
    {
        TrackingDbManager db;
        QVERIFY(QFileInfo::exists(FileManager::getTrackingDbPath()));
        QVERIFY(!QSqlDatabase::database(QStringLiteral("trackingManagerDb"), false).isOpen());
        QVERIFY(db.getAllItems().isEmpty());
        const QString odd = QStringLiteral("<a b=\"'q'\">Zoë & ' ; DROP TABLE items; --</a>");
        QVERIFY(db.insertItem(7, odd));
        QVERIFY(db.insertItem(7, QStringLiteral("second")));
        QVERIFY(db.insertItem(4000000000u, QStringLiteral("big key")));
        auto items = db.getAllItems();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].second, odd);
        QCOMPARE(items[2].first, 4000000000u);
        QVERIFY(db.deleteItem(7)); // both rows of the key
        items = db.getAllItems();
        QCOMPARE(items.size(), 1);
        QVERIFY(!QSqlDatabase::database(QStringLiteral("trackingManagerDb"), false).isOpen());
    }

    // A tracking folder that can't be made (a file holds its name).
    void storeUnwritableFolder()
    {
        QString folder = FileManager::getTrackingFolder();
        QDir(folder).removeRecursively();
        folder.chop(1);
        {
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        {
            TrackingDbManager db;
            QVERIFY(!db.openDatabase());
            QVERIFY(!db.insertItem(1, QStringLiteral("x")));
            QVERIFY(!db.deleteItem(1));
            QVERIFY(db.getAllItems().isEmpty());
        }
        QFile::remove(folder);
    }

    // ---- reports ----

    void reportFormat()
    {
        TestSupport::setProbeOffline(true);
        OnlineStatus::destroy();
        QSignalSpy ready(OnlineStatus::getInstance(), &OnlineStatus::ready);
        QVERIFY(ready.wait(5000));
        const QString body = TrackingHandler::buildBody(ANALYTICS_BODY_SEARCH,
                                                        {QStringLiteral("Libro <1> & \"due\""), QStringLiteral("l"),
                                                         QStringLiteral("z"), QStringLiteral("%1 'k'")});
        QCOMPARE(
            body,
            QStringLiteral(
                "<channel>zefira</channel><pageName>quilara:zefira:Libro &lt;1&gt; &amp; "
                "&quot;due&quot;:sfogliatore:ricerca</pageName>"
                "<linkName>quilara:zefira:l:sfogliatore:ricerca</linkName><linkType>o</linkType><linkURL>app "
                "nativa</linkURL>"
                "<contextData><sottosezione>sfogliatore</sottosezione><zefira>z</zefira><strumento>ricerca</strumento>"
                "<chiave_ricerca>%1 &apos;k&apos;</chiave_ricerca><ricerca>1</ricerca></contextData>"));
        const QString report = TrackingHandler::buildReport(ANALYTICS_BODY_HOMEPAGE, 1704067200u);
        QCOMPARE(
            report,
            QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><request><scXmlVer>1.0</scXmlVer>"
                "<reportSuiteID>tavor.zefira.prod,tavor.global.prod</reportSuiteID><timestamp>1704067200</timestamp>"
                "<visitorID></visitorID><ipAddress></ipAddress><contextData><loginStatus>0</"
                "loginStatus><onlineStatus>0</onlineStatus>"
                "<id_utente></id_utente><tipologia_utente></tipologia_utente><ordine_scolastico></ordine_scolastico>"
                "<privacy_accettata></privacy_accettata><area_disciplinare></area_disciplinare><pacchetti></pacchetti>"
                "<piattaforma>mac</piattaforma></contextData><channel>homepage</"
                "channel><pageName>quilara:zefira:homepage</pageName></request>"));
        QCOMPARE(analyticsUrl(),
                 QStringLiteral("http://") + TestSupport::publisher().plainHost() + QStringLiteral("/b/ss//6"));
    }

    // One at a time, in order, each only after the previous answer.
    void sentInOrder()
    {
        SamplePublisher::Fault slow;
        slow.delayMs = 150;
        TestSupport::publisher().setFault(kCollector, slow);
        TrackingHandler *t = TrackingHandler::getInstance();
        for (int i = 1; i <= 3; ++i)
            t->addItemToQueue(QStringLiteral("<n>%1</n>").arg(i));
        QVERIFY(t->isSending());
        QTest::qWait(80);
        QCOMPARE(TestSupport::publisher().requestCount(kCollector), 1);
        QTRY_VERIFY_WITH_TIMEOUT(t->queue().isEmpty() && !t->isSending(), 5000);
        const QStringList bodies = bodiesReceived();
        QCOMPARE(bodies.size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(bodies[i].endsWith(QStringLiteral("<n>%1</n></request>").arg(i + 1)));
        const auto req = TestSupport::publisher().requestsTo(kCollector).front();
        QCOMPARE(req.header("Content-Type"), std::string("application/xml"));
        QCOMPARE(req.header("Content-Length"), std::to_string(req.body.size()));
        QVERIFY(storedItems().isEmpty());
    }

    // A refused report never holds up the others, is tried again after a
    // pause, and after a few refusals waits in the file for the next run.
    void refusedReport()
    {
        refuseReportsWith("<bad/>");
        TrackingHandler *t = TrackingHandler::getInstance();
        t->addItemToQueue(QStringLiteral("<bad/>"));
        t->addItemToQueue(QStringLiteral("<good>1</good>"));
        t->addItemToQueue(QStringLiteral("<good>2</good>"));
        QTRY_VERIFY_WITH_TIMEOUT(t->queue().isEmpty() && !t->isSending(), 5000);
        QStringList accepted, refused;
        for (const QString &b : bodiesReceived())
            (b.contains(QStringLiteral("<bad/>")) ? refused : accepted) << b;
        QCOMPARE(accepted.size(), 2);
        QCOMPARE(refused.size(), 3);
        const auto left = storedItems();
        QCOMPARE(left.size(), 1);
        QVERIFY(left.first().second.contains(QStringLiteral("<bad/>")));
    }

    // A stored report without text is dropped instead of stopping the queue.
    void emptyStoredReport()
    {
        {
            TrackingDbManager db;
            QVERIFY(db.insertItem(5, QString()));
        }
        TrackingHandler *t = TrackingHandler::getInstance();
        QCOMPARE(t->queue().size(), 1); // loaded, not sent
        QTest::qWait(100);
        QCOMPARE(TestSupport::publisher().requestCount(kCollector), 0);
        t->addItemToQueue(QStringLiteral("<after/>"));
        QTRY_VERIFY_WITH_TIMEOUT(t->queue().isEmpty() && !t->isSending(), 5000);
        QCOMPARE(bodiesReceived().size(), 1);
        QVERIFY(storedItems().isEmpty());
    }

    void keysAreUnique()
    {
        TestSupport::setProbeOffline(true);
        OnlineStatus::destroy();
        QSignalSpy ready(OnlineStatus::getInstance(), &OnlineStatus::ready);
        QVERIFY(ready.wait(5000));
        TrackingHandler *t = TrackingHandler::getInstance();
        for (int i = 0; i < 20; ++i)
            t->addItemToQueue(QStringLiteral("<k/>"));
        QSet<quint32> keys;
        for (const auto &item : storedItems())
            keys.insert(item.first);
        QCOMPARE(keys.size(), 20);
        QCOMPARE(t->queue().size(), 20);
    }

    // Offline: stored and queued, not sent; sent after a later report online.
    void offlineThenOnline()
    {
        TestSupport::setProbeOffline(true);
        OnlineStatus::setTimingsForTests(1500, 150);
        OnlineStatus::destroy();
        OnlineStatus *status = OnlineStatus::getInstance();
        QSignalSpy ready(status, &OnlineStatus::ready);
        QVERIFY(ready.wait(5000));
        TrackingHandler *t = TrackingHandler::getInstance();
        {
            TestSupport::LogRecorder log;
            t->addItemToQueue(QStringLiteral("<first/>"));
            QVERIFY(log.contains(
                QStringLiteral("TrackingHandler::processNextItem() Not invoking sendCurrentItemToServer()")));
        }
        QCOMPARE(t->queue().size(), 1);
        QCOMPARE(TestSupport::publisher().requestCount(kCollector), 0);
        TestSupport::setProbeOffline(false);
        QTRY_VERIFY_WITH_TIMEOUT(status->isOnline(), 5000);
        t->addItemToQueue(QStringLiteral("<second/>"));
        QTRY_VERIFY_WITH_TIMEOUT(t->queue().isEmpty() && !t->isSending(), 5000);
        QCOMPARE(bodiesReceived().size(), 2);
        QVERIFY(bodiesReceived().first().contains(QStringLiteral("<onlineStatus>0</onlineStatus>")));
    }

    void storedReportsLoadedNotSent()
    {
        {
            TrackingDbManager db;
            QVERIFY(db.insertItem(1, QStringLiteral("<?xml version=\"1.0\"?><request/>")));
        }
        TrackingHandler *t = TrackingHandler::getInstance();
        QCOMPARE(t->queue().size(), 1);
        t->trackShowDashboard_slot();
        t->trackSearch_slot(QStringLiteral("t"), QStringLiteral("s"));
        t->trackMultimedia_slot(QStringLiteral("t"), QStringLiteral("video"), QStringLiteral("n"));
        QTest::qWait(150);
        QCOMPARE(t->queue().size(), 1); // the track slots add nothing
        QCOMPARE(TestSupport::publisher().requestCount(kCollector), 0);
    }
};

APP_TEST_CLASS(TestTracking)
#include "tst_tracking.moc"
