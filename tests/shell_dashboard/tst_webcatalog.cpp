#include "dashfixture.h"

#include "samplepublisher/samplepublisher.h"

#include "foundation/editionconfig.h"
#include "foundation/loggingwebpage.h"
#include "foundation/safewebview.h"
#include "shell/dashboard/dashboardmainwidget.h"
#include "shell/dashboard/mainbar.h"
#include "shell/dashboard/webcatalog.h"
#include "testsupport/testsupport.h"

#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QtTest>

namespace {

const std::string kRedirectPath = "/webservices/trovel/webviewredirect/index.php";
const std::string kAgorixPath = "/webservices/ozra/webviewredirect/index.php";

QString shownText(SafeWebView &view) { return view.page()->toPlainText(); }

} // namespace

class TestWebCatalog : public QObject
{
    Q_OBJECT

    SamplePublisher publisher;
    QLocale savedLocale;

    // Waits until the view shows a page whose title is `title`.
    bool landsOn(SafeWebView &view, const QString &title)
    {
        return TestSupport::waitUntil([&] { return view.title() == title; }, 15000);
    }

private slots:
    void initTestCase()
    {
        DashFixture::setUpUser();
        QVERIFY(DashFixture::writeCatalog());
        QVERIFY(publisher.start());
        QJsonObject edition = publisher.editionSettings();
        edition.insert(QStringLiteral("REQUEST_TIMEOUT_MS"), 800);
        EditionConfig::loadForTests(edition);
        savedLocale = QLocale();
    }

    void init()
    {
        publisher.clearFaults();
        publisher.clearRequests();
        QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
        WebCatalog::setTokenForTests(QStringLiteral("tok123"));
    }

    void cleanupTestCase()
    {
        WebCatalog::setTokenForTests(QString());
        QLocale::setDefault(savedLocale);
        publisher.stop();
        // Back to the dashboard fixture's edition for the classes that follow.
        EditionConfig::loadForTests(DashFixture::edition());
    }

    // The redirect page reaches the publisher with the login token, encoded,
    // and the language, and the redirect leads the view on to the site.
    void redirectPageRequest_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<QString>("lang");
        QTest::newRow("plain, Zevudan") << "tok123"
                                        << "it_IT"
                                        << "tok123"
                                        << "it";
        QTest::newRow("reserved characters") << "a+b/c=d e&lang=xx%2"
                                             << "it_IT"
                                             << "a%2Bb%2Fc%3Dd%20e%26lang%3Dxx%252"
                                             << "it";
        QTest::newRow("unreserved kept") << "A-z.0_9~"
                                         << "en_US"
                                         << "A-z.0_9~"
                                         << "en";
        QTest::newRow("other Italian locale") << "tok123"
                                              << "it_CH"
                                              << "tok123"
                                              << "en";
    }

    void redirectPageRequest()
    {
        QFETCH(QString, token);
        QFETCH(QString, locale);
        QFETCH(QString, encoded);
        QFETCH(QString, lang);
        QLocale::setDefault(QLocale(locale));
        WebCatalog::setTokenForTests(token);

        WebCatalog view;
        view.loadRedirectPage();
        QVERIFY(landsOn(view, QStringLiteral("Area web riservata")));

        const auto sent = publisher.requestsTo(kRedirectPath);
        QCOMPARE(int(sent.size()), 1);
        QCOMPARE(QString::fromStdString(sent.at(0).query), QStringLiteral("token=") + encoded + "&lang=" + lang);
        QCOMPARE(QString::fromStdString(sent.at(0).field("token")), token);
        QCOMPARE(QString::fromStdString(sent.at(0).field("lang")), lang);
        QCOMPARE(publisher.requestCount("/elearning/"), 1);
        QVERIFY(shownText(view).contains(QStringLiteral("Sessione attiva")));
    }

    // The Agorix service takes the language first; an empty token still
    // sends its key, and the service refuses it.
    void agorixPageRequest_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::newRow("token") << "x y"
                               << "lang=it&token=x%20y"
                               << "Agorix Campus";
        QTest::newRow("empty token") << ""
                                     << "lang=it&token="
                                     << "Accesso negato";
    }

    void agorixPageRequest()
    {
        QFETCH(QString, token);
        QFETCH(QString, query);
        QFETCH(QString, title);
        WebCatalog::setTokenForTests(token);

        WebCatalog view;
        QVERIFY(view.agorixPageUrl(token, QStringLiteral("it")).toString(QUrl::FullyEncoded).endsWith(query));
        view.loadAgorixPage();
        QVERIFY(landsOn(view, title));
        const auto sent = publisher.requestsTo(kAgorixPath);
        QCOMPARE(int(sent.size()), 1);
        QCOMPARE(QString::fromStdString(sent.at(0).query), query);
        QCOMPARE(publisher.requestCount(kRedirectPath), 0);
    }

    // A page that fails leaves the view empty; the next opening tries again.
    void failedLoadLeavesViewEmpty_data()
    {
        QTest::addColumn<bool>("stall");
        QTest::newRow("dropped connection") << false;
        QTest::newRow("stalled answer") << true;
    }

    void failedLoadLeavesViewEmpty()
    {
        QFETCH(bool, stall);
        WebCatalog view;
        view.loadRedirectPage();
        QVERIFY(landsOn(view, QStringLiteral("Area web riservata")));

        SamplePublisher::Fault fault;
        fault.dropConnection = !stall;
        fault.stall = stall;
        publisher.setFault(kRedirectPath, fault);
        QSignalSpy finished(&view, &SafeWebView::loadFinished);
        view.loadRedirectPage();
        QVERIFY(TestSupport::waitUntil(
            [&] {
                for (const QList<QVariant> &args : finished) {
                    if (!args.at(0).toBool())
                        return true;
                }
                return false;
            },
            15000));
        // No error page either: it would show the address with the token.
        QVERIFY(shownText(view).isEmpty());
        QVERIFY(view.title().isEmpty());
        QVERIFY(!view.page()->toHtml().contains(QStringLiteral("tok123")));

        publisher.clearFaults();
        view.loadRedirectPage();
        QVERIFY(landsOn(view, QStringLiteral("Area web riservata")));
    }

    // Every opening gets a new page: the old one is released and the site's
    // cookies of the first visit do not come along.
    void eachLoadStartsFresh()
    {
        WebCatalog view;
        view.loadRedirectPage();
        QVERIFY(landsOn(view, QStringLiteral("Area web riservata")));
        QPointer<LoggingWebPage> first = view.page();
        QVERIFY(qobject_cast<LoggingWebPage *>(first.data()));

        view.loadRedirectPage();
        QVERIFY(view.title().isEmpty());
        QVERIFY(landsOn(view, QStringLiteral("Area web riservata")));
        QVERIFY(first.isNull());
        QVERIFY(qobject_cast<LoggingWebPage *>(view.page()));

        const auto sent = publisher.requestsTo(kRedirectPath);
        QCOMPARE(int(sent.size()), 2);
        QCOMPARE(sent.at(1).header("Cookie"), std::string());

        // Plugins stay off; the site's alerts reach nobody.
        auto *page = qobject_cast<LoggingWebPage *>(view.page());
        QVERIFY(!page->testAttribute(LoggingWebPage::Attribute::Plugins));
        QSignalSpy alerts(page, &LoggingWebPage::alert);
        page->evaluateJavaScript(QStringLiteral("alert('hello')"));
        QCOMPARE(alerts.count(), 0);
    }

    // The web area is built a second after the dashboard shows, while it is
    // shown: a book opened before then is read without the web engine, and
    // the area is built once the dashboard is back.
    void theWebAreaWaitsForTheDashboardOnScreen()
    {
        DashboardMainWidget w;
        w.show();
        w.hide();
        QTest::qWait(1300);
        QVERIFY(!w.findChild<WebCatalog *>());
        w.show();
        QVERIFY(TestSupport::waitUntil([&] { return w.findChild<WebCatalog *>() != nullptr; }, 5000));
        QVERIFY(!w.findChild<WebCatalog *>()->isVisible());
    }

    // The dashboard builds the view with the Agorix page loading, and the
    // e-learning entry of the main bar shows it with the redirect page.
    void dashboardOpensTheWebArea()
    {
        DashboardMainWidget w;
        QCOMPARE(w.pageStack()->widget(DashboardMainWidget::WebPage), w.webPage());
        QCOMPARE(w.webPage(), static_cast<QWidget *>(w.webCatalog()));
        QCOMPARE(w.webCatalog()->objectName(), QStringLiteral("webCatalog"));
        QVERIFY(landsOn(*w.webCatalog(), QStringLiteral("Agorix Campus")));
        QCOMPARE(w.currentPage(), int(DashboardMainWidget::DashPage));
        QCOMPARE(publisher.requestCount(kRedirectPath), 0);

        emit w.mainBar()->openAgorix();
        QCOMPARE(w.currentPage(), int(DashboardMainWidget::WebPage));
        QVERIFY(landsOn(*w.webCatalog(), QStringLiteral("Area web riservata")));
        const auto sent = publisher.requestsTo(kRedirectPath);
        QCOMPARE(int(sent.size()), 1);
        QCOMPARE(sent.at(0).field("token"), std::string("tok123"));
        QCOMPARE(sent.at(0).field("lang"), std::string("it"));

        emit w.mainBar()->openAgorix();
        QVERIFY(TestSupport::waitUntil([&] { return publisher.requestCount(kRedirectPath) == 2; }));
        QCOMPARE(publisher.requestCount(kAgorixPath), 1);
    }
};

APP_TEST_CLASS(TestWebCatalog)
#include "tst_webcatalog.moc"
