// The sample publisher itself: routes, request log, faults, TLS trust.
#include "accountsfixture.h"

#include "accounts/networktrust.h"
#include "foundation/editionconfig.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>

#include <memory>
#include <thread>

namespace {

// A request is made to look synchronous: fetch() sends it, runs the event loop until the reply
// ends or the time is up, and hands back a copy of the outcome. The tests set a route or fault on
// the publisher, fetch, and compare both the outcome and the publisher's log. Routes, faults and
// the default TLS configuration are shared beyond a single test, so tests that add a route or
// change the configuration undo it, and the one that stops a publisher uses its own.
struct Result {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    // Stays 0 when no HTTP answer came, as the missing attribute converts to 0.
    int status = 0;
    QByteArray body;
    // False means that the wait ran out. The error is then still NoError, so this flag is what
    // tells a timeout from a success.
    bool finished = false;
};

Result fetch(QNetworkAccessManager &nam, const QString &url, const QByteArray &postBody = QByteArray(),
             int timeoutMs = 10000)
{
    QNetworkRequest request{QUrl(url)};
    QNetworkReply *reply = nullptr;
    // Null and not empty decides: the default argument gives a GET, while QByteArray("") would be
    // a POST without content.
    if (postBody.isNull()) {
        reply = nam.get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        reply = nam.post(request, postBody);
    }
    QSignalSpy done(reply, &QNetworkReply::finished);
    done.wait(timeoutMs);
    Result r;
    // The state has to be read before abort() below, which would turn a reply still running into a
    // finished one with a cancel error.
    r.finished = reply->isFinished();
    r.error = reply->error();
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.body = reply->readAll();
    reply->abort();
    // The reply belongs to the manager, so the caller's manager has to outlive this call. Deletion
    // waits for the event loop.
    reply->deleteLater();
    return r;
}

} // namespace

class TestSamplePublisher : public QObject
{
    Q_OBJECT
private slots:
    void init() { AccountsFixture::reset(); }

    void routesAndLog()
    {
        SamplePublisher &p = TestSupport::publisher();
        // The path is a regular expression matched without the query: "/t/item/abc?x=1&name=a%20b"
        // captures "abc" and is answered with "item abc".
        p.handle(SamplePublisher::Server::Plain, SamplePublisher::Method::Get, "/t/item/(\\w+)",
                 [](const SamplePublisher::Request &req, SamplePublisher::Response &res) {
                     res.set_content("item " + req.matches[1].str(), "text/plain");
                 });
        QNetworkAccessManager nam;
        const Result r = fetch(nam, p.plainUrl(QStringLiteral("/t/item/abc?x=1&name=a%20b")));
        QCOMPARE(r.body, QByteArray("item abc"));
        QCOMPARE(fetch(nam, p.plainUrl(QStringLiteral("/nothing/here"))).status, 404);
        const auto log = p.requestsTo("/t/item/abc");
        QCOMPARE(log.size(), size_t(1));
        QCOMPARE(log[0].method, std::string("GET"));
        QCOMPARE(log[0].query, std::string("x=1&name=a%20b"));
        // The log keeps the query as it was sent, while field() decodes it: "a%20b" becomes "a b".
        QCOMPARE(log[0].field("name"), std::string("a b"));
        QVERIFY(!log[0].header("User-Agent").empty() || log[0].headers.size() > 0);
        p.clearRequests();
        QVERIFY(p.requests().empty());
        p.removeRoute(SamplePublisher::Server::Plain, SamplePublisher::Method::Get, "/t/item/(\\w+)");
    }

    void faults_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("status") << 0;
        QTest::newRow("truncated body") << 1;
        QTest::newRow("dropped connection") << 2;
        QTest::newRow("once only") << 3;
    }

    void faults()
    {
        QFETCH(int, kind);
        SamplePublisher &p = TestSupport::publisher();
        SamplePublisher::Fault f;
        if (kind == 0) {
            f.status = 503;
            f.body = "busy";
        } else if (kind == 1) {
            f.truncateBody = true;
        } else if (kind == 2) {
            f.dropConnection = true;
        } else {
            f.status = 500;
            // The fault is used up by the first request, so the second fetch below gets the normal
            // page.
            f.times = 1;
        }
        p.setFault("/online", f);
        QNetworkAccessManager nam;
        const Result r = fetch(nam, p.plainUrl(QStringLiteral("/online")));
        // Makes sure that the error checked next comes from a reply that ended and not from a wait
        // that ran out.
        QVERIFY(r.finished);
        QVERIFY(r.error != QNetworkReply::NoError);
        if (kind == 0) {
            QCOMPARE(r.status, 503);
            QCOMPARE(r.body, QByteArray("busy"));
        }
        if (kind == 2)
            QCOMPARE(r.status, 0); // no answer at all
        if (kind == 3)
            QCOMPARE(fetch(nam, p.plainUrl(QStringLiteral("/online"))).error, QNetworkReply::NoError);
        // Requests that met a fault are logged too: the once-only kind fetched twice and counts 2,
        // status and truncated body count 1.
        if (kind == 2)
            QVERIFY(p.requestCount("/online") >= 1); // the client may try a dropped GET once more
        else
            QCOMPARE(p.requestCount("/online"), kind == 3 ? 2 : 1);
    }

    // A stalled request holds no thread of the caller and ends with stop().
    void stallEndsWithStop()
    {
        // A publisher of its own, because stop() on the shared one would take it from the other
        // tests.
        SamplePublisher own;
        QVERIFY(own.start());
        SamplePublisher::Fault f;
        f.stall = true;
        own.setFault("/online", f);
        QNetworkAccessManager nam;
        QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(own.plainUrl(QStringLiteral("/online")))));
        // Waits until the request has arrived, so that stop() meets one that is really being held.
        QTRY_COMPARE(own.requestCount("/online"), 1);
        QVERIFY(!reply->isFinished());
        std::thread stopper([&own] { own.stop(); });
        // join() blocks this thread and its event loop, so the stop has to succeed without any
        // help from the client.
        stopper.join();
        QSignalSpy done(reply, &QNetworkReply::finished);
        // A reply that has already finished would not signal again, so its state is asked before
        // waiting.
        QVERIFY(reply->isFinished() || done.wait(5000));
        QVERIFY(reply->error() != QNetworkReply::NoError);
        delete reply;
        QVERIFY(!own.isRunning());
    }

    // TLS: trusted through the edition's CA, refused without it.
    void tlsTrust()
    {
        SamplePublisher &p = TestSupport::publisher();
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        {
            // With the system's CAs alone the handshake has to fail. The default is set before the
            // manager is made and the request sent, as new requests take it over.
            QSslConfiguration plain = before;
            plain.setCaCertificates(QSslConfiguration::systemCaCertificates());
            QSslConfiguration::setDefaultConfiguration(plain);
            QNetworkAccessManager nam;
            const Result r = fetch(nam, p.tlsUrl(QStringLiteral("/idm/logout")), QByteArray("{}"));
            QCOMPARE(r.error, QNetworkReply::SslHandshakeFailedError);
        }
        NetworkTrust::install();
        // A new manager, so that nothing kept from the refused connection plays a part.
        QNetworkAccessManager nam;
        const Result r = fetch(nam, p.tlsUrl(QStringLiteral("/idm/logout")), QByteArray("{}"));
        QCOMPARE(r.error, QNetworkReply::NoError);
        QCOMPARE(r.body, QByteArray("{\"status\":1}"));
        QSslConfiguration::setDefaultConfiguration(before);
        NetworkTrust::install();

        // Called again with the configuration as it left it, it reads no
        // file: the edition's CA file gone, nothing is missed. With the
        // configuration set anew it reads them again.
        const QString ca = EditionConfig::trustedCaCertificates().value(0);
        // An empty CA list makes the path empty, and the test ends here instead of renaming
        // nothing.
        QVERIFY(QFile::exists(ca));
        QVERIFY(QFile::rename(ca, ca + QStringLiteral(".away")));
        // A scope guard: shared_ptr calls its deleter even for a null pointer, so the file gets
        // its name back when a check returns early. After a normal run it is already there and the
        // deleter does nothing.
        const std::shared_ptr<void> back(nullptr, [ca](void *) {
            if (!QFile::exists(ca))
                QFile::rename(ca + QStringLiteral(".away"), ca);
        });
        // Static because a message handler is a plain function pointer: the lambda may not
        // capture, but it can reach a static variable.
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { warnings << message; });
        NetworkTrust::install();
        // A copy, since the second install() goes on adding to the same list.
        const QStringList afterSame = warnings;
        // Puts back a configuration without the edition's CA, which makes the next install() read
        // the files and miss the renamed one.
        QSslConfiguration::setDefaultConfiguration(before);
        NetworkTrust::install();
        // Taken off before the checks, so that their own messages are printed and an early return
        // leaves no handler behind.
        qInstallMessageHandler(previous);
        QVERIFY2(afterSame.isEmpty(), qPrintable(afterSame.join(QLatin1Char('\n'))));
        QVERIFY(!warnings.filter(QStringLiteral("Unable to read CA certificate")).isEmpty());
        // A file that could not be read is read again at the next call.
        QVERIFY(QFile::rename(ca + QStringLiteral(".away"), ca));
        NetworkTrust::install();
        QNetworkAccessManager again;
        // A completed handshake shows that the CA was loaded again, although the configuration was
        // not set anew in between.
        QCOMPARE(fetch(again, p.tlsUrl(QStringLiteral("/idm/logout")), QByteArray("{}")).error, QNetworkReply::NoError);
    }
};

// The class is defined in a .cpp file, so the moc output for its Q_OBJECT has to be included
// below, after the definition.
APP_TEST_CLASS(TestSamplePublisher)
#include "tst_publisher.moc"
