/*
 * Runs VitrinSearchEngine against the sample publisher and checks the forms it sends, the XML it
 * reads and the signals that end a request. The form and parsing functions are static and are
 * tested without an engine object. Tests that send a search first open a session through
 * openSession, then set faults or delays on the publisher and watch signals, request counts and
 * the log. The engine is a singleton, so it is destroyed before and after each test to keep a
 * session from leaking into the next one.
 */
#include "extrasfixture.h"

#include "extras/vitrinsearchengine.h"
#include "extras/vitrinsearchwidget.h"
#include "foundation/constants.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace {
const char *const kSuggestions = "/index.php/search/suggestions/";
const char *const kResults = "/index.php/search/results";
using S = SamplePublisher::Server;
using M = SamplePublisher::Method;

// The spy is created before the call because an engine that already holds a session emits the
// signal inside fetchCookies(), and wait() only notices signals that arrive later. A count of 1
// covers that immediate case; otherwise the function waits up to 10 seconds and returns false if
// nothing comes.
bool openSession(VitrinSearchEngine *engine)
{
    QSignalSpy ready(engine, &VitrinSearchEngine::cookiesReady_sig);
    engine->fetchCookies();
    return ready.count() == 1 || ready.wait(10000);
}
} // namespace

class TestVitrinEngine : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        ExtrasFixture::reset();
        VitrinSearchEngine::destroy();
    }
    void cleanup() { VitrinSearchEngine::destroy(); }

    void formBodies()
    {
        // The text is encoded as UTF-8 form data: "&" becomes %26, "=" becomes %3D and "è" becomes
        // the two bytes %C3%A8. A space is sent as "+", which is why a literal plus must go out as
        // %2B. The expected password leaves "*" bare and encodes "~", which is the form rule and
        // not the default of toPercentEncoding().
        const QByteArray s = VitrinSearchEngine::suggestionsBody(QStringLiteral("a&b c=è+#[x]"));
        // "+" stays a plus and a space a space once the server decodes the form.
        QCOMPARE(s,
                 QByteArray("query=a%26b+c%3D%C3%A8%2B%23%5Bx%5D&usr=kel-vitrino&pwd=")
                     + QUrl::toPercentEncoding(SEARCH_ACCOUNT_PASSWORD, "*", "~"));
        // Thirteen characters are exactly "query=" (6) plus "C%2B%2B" (7), so the account fields
        // that follow are left out.
        QCOMPARE(VitrinSearchEngine::suggestionsBody(QStringLiteral("C++")).left(13), QByteArray("query=C%2B%2B"));

        // QMap iterates by string order, so "10" comes before "9" although it was inserted later,
        // and it takes index 0. The id and the label of one entity share the same index.
        QMap<QString, QString> items;
        items.insert(QStringLiteral("9"), QStringLiteral("Nove"));
        items.insert(QStringLiteral("10"), QStringLiteral("Dieci & co"));
        QCOMPARE(VitrinSearchEngine::searchBody(QStringLiteral("term"), items),
                 QByteArray("searchTerm=term&searchSemID[0]=10&searchSemLabel[0]=Dieci+%26+co"
                            "&searchSemID[1]=9&searchSemLabel[1]=Nove"));
        QCOMPARE(VitrinSearchEngine::searchBody(QStringLiteral("solo"), {}), QByteArray("searchTerm=solo"));
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("rows"); // "id|type|label"
        QTest::addColumn<bool>("error");
        // A reply without entity elements is a valid empty answer and not an error.
        QTest::newRow("none") << QByteArray("<entities><other/></entities>") << QStringList() << false;
        QTest::newRow("two, any depth") << QByteArray(
            "<r><entity id=\"1\" type=\"evento\">A</entity><g><entity id=\"2\" type=\"luogo\">B &amp; C"
            "</entity></g></r>") << QStringList{"1|evento|A", "2|luogo|B & C"}
                                        << false;
        QTest::newRow("no type") << QByteArray("<r><entity id=\"5\">X</entity></r>") << QStringList{"5||X"} << false;
        // Entities completed before the XML breaks off are kept: the second start tag is cut, so
        // the result is 1|t|A together with an error text.
        QTest::newRow("broken after one")
            << QByteArray("<r><entity id=\"1\" type=\"t\">A</entity><entity id=\"2\"") << QStringList{"1|t|A"} << true;
        // An element inside an entity also counts as an error. That entity is dropped, and the one
        // read before it stays in the list.
        QTest::newRow("child inside entity")
            << QByteArray("<r><entity id=\"1\" type=\"t\">A</entity><entity id=\"2\"><b/></entity></r>")
            << QStringList{"1|t|A"} << true;
    }
    void parse()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, rows);
        QFETCH(bool, error);
        QString errorText;
        const QVariantList parsed = VitrinSearchEngine::parseSuggestions(xml, &errorText);
        QStringList got;
        for (const QVariant &v : parsed) {
            const QVariantMap m = v.toMap();
            // Joining the three fields lets one list comparison check content, order and count. A
            // missing type shows as an empty middle part, as in "5||X".
            got << m.value("id").toString() + "|" + m.value("type").toString() + "|" + m.value("label").toString();
        }
        QCOMPARE(got, rows);
        QCOMPARE(!errorText.isEmpty(), error);
    }

    void sessionOnceThenAtOnce()
    {
        VitrinSearchEngine *engine = VitrinSearchEngine::getInstance();
        QVERIFY(openSession(engine));
        QVERIFY(engine->hasSession());
        QCOMPARE(TestSupport::publisher().requestCount("/"), 1);
        QSignalSpy ready(engine, &VitrinSearchEngine::cookiesReady_sig);
        engine->fetchCookies();
        QCOMPARE(ready.count(), 1); // at once, nothing sent
        QCOMPARE(TestSupport::publisher().requestCount("/"), 1);

        // A new engine holds no session and asks again.
        VitrinSearchEngine::destroy();
        QVERIFY(openSession(VitrinSearchEngine::getInstance()));
        QCOMPARE(TestSupport::publisher().requestCount("/"), 2);
    }

    void emptyFirstSessionCookie()
    {
        TestSupport::publisher().handle(S::Plain, M::Get, "/",
                                        [](const SamplePublisher::Request &, SamplePublisher::Response &res) {
                                            res.set_header("Set-Cookie", "PHPSESSID=; path=/");
                                            res.set_header("Set-Cookie", "PHPSESSID=second; path=/");
                                            res.set_content("x", "text/html");
                                        });
        VitrinSearchEngine *engine = VitrinSearchEngine::getInstance();
        QSignalSpy ready(engine, &VitrinSearchEngine::cookiesReady_sig);
        engine->fetchCookies();
        // The absence of a signal cannot be waited for directly. The test first makes sure that
        // the request reached the publisher, then leaves 200 ms for the reply to be handled, and
        // only then checks that no readiness was reported. The filled second cookie does not make
        // up for the empty first one.
        QTRY_COMPARE(TestSupport::publisher().requestCount("/"), 1);
        QTest::qWait(200);
        QCOMPARE(ready.count(), 0);
        QVERIFY(!engine->hasSession());
    }

    void suggestionsCarrySessionAndAccount()
    {
        VitrinSearchEngine *engine = VitrinSearchEngine::getInstance();
        QVERIFY(openSession(engine));
        // Recording starts before the request, so the loop at the end sees what was logged while
        // the suggestions were fetched.
        TestSupport::LogRecorder log;
        QSignalSpy rows(engine, &VitrinSearchEngine::suggestionReady_sig);
        engine->fetchSuggestions(QStringLiteral("gari"));
        QVERIFY(rows.wait(10000));
        const QVariantList list = rows.first().first().toList();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().toMap().value("id").toString(), QStringLiteral("101"));
        QCOMPARE(list.first().toMap().value("type").toString(), QStringLiteral("persona"));
        const auto requests = TestSupport::publisher().requestsTo(kSuggestions);
        QCOMPARE(int(requests.size()), 1);
        QVERIFY(QString::fromStdString(requests[0].header("Cookie")).contains("PHPSESSID=sess"));
        QCOMPARE(QString::fromStdString(requests[0].header("Content-Type")),
                 QStringLiteral("application/x-www-form-urlencoded"));
        for (const QString &m : log.messages())
            QVERIFY(!m.contains(SEARCH_ACCOUNT_PASSWORD));
    }

    void failedSuggestionsGiveEmptyList()
    {
        VitrinSearchEngine *engine = VitrinSearchEngine::getInstance();
        QVERIFY(openSession(engine));
        SamplePublisher::Fault f;
        // An HTTP error still ends in suggestionReady_sig, with an empty list, so a listener
        // waiting for the answer is not left hanging. The cause appears only in the log here.
        f.status = 500;
        TestSupport::publisher().setFault(kSuggestions, f);
        TestSupport::LogRecorder log;
        QSignalSpy rows(engine, &VitrinSearchEngine::suggestionReady_sig);
        engine->fetchSuggestions(QStringLiteral("*"));
        QVERIFY(rows.wait(10000));
        QVERIFY(rows.first().first().toList().isEmpty());
        QVERIFY(log.contains("VitrinSearchEngine::suggestionsReceived_slot() Error: "));
    }

    // A search request that stalls ends after the edition's time limit: the
    // engine reports the failure and the panel says so, with its term field
    // free again for another try.
    void stalledSearchEndsAsFailed_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("suggestions") << kSuggestions;
        QTest::newRow("results") << kResults;
    }

    void stalledSearchEndsAsFailed()
    {
        QFETCH(QString, route);
        // The engine's limit of 400 ms is far below the publisher's stall limit of 5000 ms, so the
        // request ends through the engine's own timeout and not because the publisher gave up.
        TestSupport::loadTestEdition(QJsonObject{{"REQUEST_TIMEOUT_MS", 400}});
        TestSupport::publisher().setStallLimitMs(5000);
        VitrinSearchEngine *engine = VitrinSearchEngine::getInstance();
        QVERIFY(openSession(engine));
        VitrinSearchWidget panel;
        // The panel is unlocked by a direct call, since no engine signal is connected to it in
        // this test. The failure still has to reach it.
        panel.cookiesReady();
        SamplePublisher::Fault stall;
        stall.stall = true;
        TestSupport::publisher().setFault(route.toStdString(), stall);
        QSignalSpy failed(engine, &VitrinSearchEngine::searchFailed_sig);
        panel.termField()->setText(QStringLiteral("manzoni"));
        // Comparing a QString with a char pointer compares the text, not the address. Suggestions
        // are requested through the panel's field, results by calling the engine directly.
        if (route == kSuggestions)
            QTest::keyClick(panel.termField(), Qt::Key_Return);
        else
            engine->fetchSearch(QStringLiteral("manzoni"), {});
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.size(), 1);
        // The panel is never shown, so isVisible() would be false for its children in any state.
        // isHidden() reports whether the child itself is hidden.
        QVERIFY(!panel.failureLabel()->isHidden());
        QCOMPARE(panel.failureLabel()->text(),
                 QStringLiteral("The search failed. Check the connection and try again."));
        QVERIFY(panel.termField()->isEnabled());
        QVERIFY(panel.busyIndicator()->isHidden());
        TestSupport::publisher().clearFaults();
        TestSupport::publisher().setStallLimitMs(10 * 60 * 1000);
    }

    void resultsPageWithChosenEntities()
    {
        VitrinSearchEngine *engine = VitrinSearchEngine::getInstance();
        QVERIFY(openSession(engine));
        QSignalSpy page(engine, &VitrinSearchEngine::searchReady_sig);
        QMap<QString, QString> items;
        items.insert(QStringLiteral("107"), QStringLiteral("Risorgimento"));
        // The accented term comes back inside the page, so it must survive the form encoding and
        // the UTF-8 decoding below.
        engine->fetchSearch(QStringLiteral("unità"), items);
        QVERIFY(page.wait(10000));
        const QString html = QString::fromUtf8(page.first().first().toByteArray());
        QVERIFY(html.contains(QStringLiteral("<h1>unità</h1>")));
        QVERIFY(html.contains(QStringLiteral("data-id=\"107\">Risorgimento")));
    }

    void newRequestStopsTheRunningOne()
    {
        VitrinSearchEngine *engine = VitrinSearchEngine::getInstance();
        QVERIFY(openSession(engine));
        SamplePublisher::Fault slow;
        // The delay of 3 seconds keeps the search running while the second request starts. Waiting
        // for the request count makes sure that it has really been sent.
        slow.delayMs = 3000;
        TestSupport::publisher().setFault(kResults, slow);
        QStringList order;
        connect(engine, &VitrinSearchEngine::searchReady_sig, this,
                [&order](const QByteArray &b) { order << (b.isEmpty() ? "search:empty" : "search:page"); });
        connect(engine, &VitrinSearchEngine::suggestionReady_sig, this,
                [&order](const QVariantList &l) { order << QStringLiteral("suggestions:%1").arg(l.size()); });
        engine->fetchSearch(QStringLiteral("x"), {});
        QTRY_COMPARE(TestSupport::publisher().requestCount(kResults), 1);
        engine->fetchSuggestions(QStringLiteral("manzoni"));
        // No event loop runs between the two calls, so the empty search result must be emitted
        // inside fetchSuggestions(). The stopped search thus reports its end before the new
        // request can answer.
        QCOMPARE(order, QStringList{"search:empty"});
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 2, 10000);
        QCOMPARE(order.last(), QStringLiteral("suggestions:1"));
        // The lambdas hold a reference to the local list, while their receiver outlives this
        // function. Without the disconnect, a later signal would write to a list that no longer
        // exists.
        engine->disconnect(this);
    }

    void stopWithoutRequestOnlyWarns()
    {
        VitrinSearchEngine *engine = VitrinSearchEngine::getInstance();
        TestSupport::LogRecorder log;
        // A new engine has no running reply, so the call must get by without one and leave only a
        // log message.
        engine->stopCurrentOperation();
        QVERIFY(log.contains("VitrinSearchEngine::stopCurrentOperation() NULL m_network_reply"));
    }
};

APP_TEST_CLASS(TestVitrinEngine)
#include "tst_vitrin.moc"
