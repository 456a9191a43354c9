/*
 * Runs CheckUpdatesPopup against a SamplePublisher that the test starts itself. A test first sets
 * the version-check answer or a fault, then sends a check as the user or as the start-up would,
 * waits for the reply, and reads the popup's page, texts and signals. The publisher, the route
 * answer, the edition settings and the URL handlers are shared by all the tests: init() resets
 * what a test changes, and cleanupTestCase() undoes the rest.
 */
#include "samplepublisher/samplepublisher.h"
#include "samplepublisher/update_routes.h"

#include "foundation/editionconfig.h"
#include "shell/update/checkupdatespopup.h"
#include "testsupport/testsupport.h"

#include <QDesktopServices>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Catches the addresses the popup hands to the system's browser.
class BrowserCatcher : public QObject
{
    Q_OBJECT
public:
    // In the order they came; init() empties it before each test and data row.
    QList<QUrl> opened;
public slots:
    // Has to stay a slot of this name taking one QUrl, because QDesktopServices finds it by the
    // string given to setUrlHandler.
    void open(const QUrl &url) { opened << url; }
};

class TestCheckUpdatesPopup : public QObject
{
    Q_OBJECT

    SamplePublisher publisher;
    // Registered as URL handler for the whole run, so it has to live until cleanupTestCase() has
    // unregistered it.
    BrowserCatcher catcher;

    // The popup's page numbers, as currentPage() returns them and button() takes them. They must
    // follow the popup's own page order.
    enum Page { Checking = 0, Error = 1, NoUpdate = 2, Update = 3 };

    static QString recommended() { return QStringLiteral("Sono disponibili aggiornamenti"); }
    static QString critical()
    {
        return QStringLiteral("Sono disponibili aggiornamenti critici. L'aggiornamento è vivamente consigliato "
                              "per garantire il corretto funzionamento del software");
    }

    // Sends a check and waits until its answer has been handled.
    static bool answered(CheckUpdatesPopup &popup, bool startup)
    {
        // Made before the request goes out, since a spy does not see earlier signals. The wait
        // ends only after the emission has returned, so slots connected directly to the same
        // signal have run by then.
        QSignalSpy done(popup.findChild<QNetworkAccessManager *>(), &QNetworkAccessManager::finished);
        if (startup)
            popup.sendVersionRequest(true);
        else
            popup.checkVersion();
        // Far longer than the 800 ms request timeout set in initTestCase. False means that no
        // reply finished at all; a reply with an error still counts as answered.
        return done.wait(10000);
    }

    // With both flags false this is an "up to date" answer, even though it still names version 3.0
    // and an address.
    static UpdateRoutes::Answer offer(bool must, bool should, const std::string &url = "https://example.org/get")
    {
        UpdateRoutes::Answer a;
        a.mustUpgrade = must;
        a.shouldUpgrade = should;
        a.to = "3.0";
        a.upgradeUrl = url;
        return a;
    }

private slots:
    void initTestCase()
    {
        // QSignalSpy can record the argument of finished() only if its type is registered.
        qRegisterMetaType<QNetworkReply *>();
        QVERIFY(publisher.start());
        // Read after the publisher has started, and loaded before any popup is made. One setting
        // is replaced, the others stay as the publisher gives them.
        QJsonObject edition = publisher.editionSettings();
        edition.insert(QStringLiteral("REQUEST_TIMEOUT_MS"), 800);
        EditionConfig::loadForTests(edition);
        // The file scheme is caught as well, so a local address that the popup let through would
        // be counted in the test and not opened by the system.
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    }

    void init()
    {
        // A fault or answer left by one row would change the next, and old requests would spoil
        // the counts taken from the publisher.
        UpdateRoutes::reset();
        publisher.clearFaults();
        publisher.clearRequests();
        catcher.opened.clear();
    }

    void cleanupTestCase()
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        UpdateRoutes::reset();
        publisher.stop();
        EditionConfig::loadForTests(QJsonObject());
    }

    void startsOnTheCheckingPage()
    {
        // No check is sent here: page, size and window flags come from construction alone.
        CheckUpdatesPopup popup;
        QCOMPARE(popup.currentPage(), int(Checking));
        QCOMPARE(popup.size(), QSize(400, 260));
        QVERIFY(popup.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(popup.windowModality(), Qt::WindowModal);
    }

    // A user check asks the version-check service and always ends on a page.
    void userCheck_data()
    {
        QTest::addColumn<int>("answer"); // 0 route answer, 1 raw body, 2 dropped connection
        QTest::addColumn<bool>("must");
        QTest::addColumn<bool>("should");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("message");
        QTest::newRow("up to date") << 0 << false << false << QByteArray() << int(NoUpdate) << QString();
        QTest::newRow("recommended") << 0 << false << true << QByteArray() << int(Update) << recommended();
        QTest::newRow("critical") << 0 << true << false << QByteArray() << int(Update) << critical();
        // With both flags set the critical text wins over the recommended one.
        QTest::newRow("both flags") << 0 << true << true << QByteArray() << int(Update) << critical();
        QTest::newRow("network error") << 2 << false << false << QByteArray() << int(Error) << QString();
        // The status is judged first: without an OK the answer is an error, even when it also asks
        // for an upgrade.
        QTest::newRow("status KO") << 1 << false << false << QByteArray(R"({"status":"KO","must_upgrade":true})")
                                   << int(Error) << QString();
        QTest::newRow("status lower case")
            << 1 << false << false << QByteArray(R"({"status":"ok"})") << int(Error) << QString();
        QTest::newRow("not JSON") << 1 << false << false << QByteArray("<html>") << int(Error) << QString();
        // Only a JSON true sets a flag. The string "true" counts as not set, so the answer reads
        // as up to date.
        QTest::newRow("flag as a string")
            << 1 << false << false << QByteArray(R"({"status":"OK","must_upgrade":"true"})") << int(NoUpdate)
            << QString();
        // The length is given because QByteArray would otherwise stop at the NUL: 15 bytes for the
        // first object, 1 for the NUL and 21 for the second make 37. Only the first object is
        // read; had the second counted, the page would be Update.
        QTest::newRow("cut at NUL") << 1 << false << false
                                    << QByteArray("{\"status\":\"OK\"}\0{\"must_upgrade\":true}", 37) << int(NoUpdate)
                                    << QString();
    }

    void userCheck()
    {
        QFETCH(int, answer);
        QFETCH(bool, must);
        QFETCH(bool, should);
        QFETCH(QByteArray, raw);
        QFETCH(int, page);
        QFETCH(QString, message);
        UpdateRoutes::Answer a = offer(must, should);
        if (answer == 1) {
            // The raw text is sent in place of the answer built from the flags.
            a.hasRawBody = true;
            a.rawBody = raw.toStdString();
        }
        UpdateRoutes::setAnswer(a);
        if (answer == 2) {
            SamplePublisher::Fault f;
            f.dropConnection = true;
            publisher.setFault("/versioncheck/", f);
        }

        CheckUpdatesPopup popup;
        QSignalSpy startup(&popup, &CheckUpdatesPopup::showPopupOnStartup);
        QVERIFY(answered(popup, false));
        // Nothing in the test shows the popup, so the user check itself has to, also when it ends
        // in an error.
        QVERIFY(popup.isVisible());
        QCOMPARE(popup.currentPage(), page);
        if (page == Update)
            QCOMPARE(popup.messageText(), message);
        // A user answer leaves the version line alone.
        QVERIFY(popup.versionText().isEmpty());
        QCOMPARE(startup.count(), 0);

        // (The network layer tries a dropped connection again: over TLS it
        // may do so more than once.)
        const auto sent = publisher.requestsTo("/versioncheck/");
        if (answer == 2)
            QVERIFY(sent.size() >= 2);
        else
            QCOMPARE(int(sent.size()), 1);
        // The last request is looked at, so after a dropped connection this is a repeated one,
        // which must carry the same query. The platform value expected is the same on any system
        // the test runs on.
        QCOMPARE(sent.back().query, std::string("version=2.5.8&platform=osx"));
    }

    // A start-up check stays silent unless an update is offered; then it
    // fills the update page with the version and tells the owner once.
    void startupCheck_data()
    {
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("fails");
        QTest::newRow("up to date") << false << false;
        QTest::newRow("error") << false << true;
        QTest::newRow("update offered") << true << false;
    }

    void startupCheck()
    {
        QFETCH(bool, offered);
        QFETCH(bool, fails);
        UpdateRoutes::setAnswer(offer(false, offered));
        if (fails) {
            SamplePublisher::Fault f;
            // A user check would end on the error page here; the start-up check stays on the
            // checking page and sends nothing.
            f.status = 500;
            publisher.setFault("/versioncheck/", f);
        }
        CheckUpdatesPopup popup;
        QSignalSpy startup(&popup, &CheckUpdatesPopup::showPopupOnStartup);
        QVERIFY(answered(popup, true));
        // Even an offered update does not show the popup: the signal leaves that to the owner.
        QVERIFY(!popup.isVisible());
        QCOMPARE(startup.count(), offered ? 1 : 0);
        QCOMPARE(popup.currentPage(), int(offered ? Update : Checking));
        if (offered) {
            QCOMPARE(popup.messageText(), recommended());
            // The 3.0 comes from offer(). Only the start-up check fills this line; userCheck
            // expects it empty.
            QCOMPARE(popup.versionText(), QStringLiteral("(versione disponibile :  3.0)"));
        }
    }

    // "Scarica" opens a web address in the browser and closes the popup; an
    // empty or non-web address opens nothing and still closes it.
    void downloadButton_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://example.org/get" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
    }

    void downloadButton()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        // The address comes from the server's answer, so the popup has to look at its scheme
        // before handing it on.
        UpdateRoutes::setAnswer(offer(false, true, url.toStdString()));
        CheckUpdatesPopup popup;
        QVERIFY(answered(popup, false));
        QCOMPARE(popup.currentPage(), int(Update));
        QSignalSpy hide(&popup, &CheckUpdatesPopup::hidePopup);
        QPushButton *download = popup.button(Update, QStringLiteral("Scarica"));
        QVERIFY(download);
        download->click();
        // Sent in every row, whether or not an address was opened.
        QCOMPARE(hide.count(), 1);
        QCOMPARE(catcher.opened.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(catcher.opened.first(), QUrl(url));
    }

    // Every "Chiudi" closes; "Riprova" goes back to checking and asks again.
    void closeAndRetry()
    {
        SamplePublisher::Fault f;
        f.status = 503;
        // The fault hits one request only, so the retry further down gets the normal answer and
        // ends on NoUpdate.
        f.times = 1;
        publisher.setFault("/versioncheck/", f);
        CheckUpdatesPopup popup;
        QVERIFY(answered(popup, false));
        QCOMPARE(popup.currentPage(), int(Error));

        QSignalSpy hide(&popup, &CheckUpdatesPopup::hidePopup);
        // Only the error page is on show, but click() also works on a button that is not visible
        // as long as it is enabled, so the three pages need not be brought up in turn.
        for (int page : {int(Error), int(NoUpdate), int(Update)}) {
            QPushButton *close = popup.button(page, QStringLiteral("Chiudi"));
            QVERIFY(close);
            close->click();
        }
        QCOMPARE(hide.count(), 3);

        // A new spy, made before the click that sends the request; the one inside answered() is
        // gone.
        QSignalSpy done(popup.findChild<QNetworkAccessManager *>(), &QNetworkAccessManager::finished);
        popup.button(Error, QStringLiteral("Riprova"))->click();
        // Checked before the event loop runs again, so the page changes with the click and not
        // with the reply.
        QCOMPARE(popup.currentPage(), int(Checking));
        QVERIFY(done.wait(10000));
        QCOMPARE(popup.currentPage(), int(NoUpdate));
        // One failed request and one retry. The hide count below is still 3, so retrying does not
        // close the popup.
        QCOMPARE(publisher.requestCount("/versioncheck/"), 2);
        QCOMPARE(hide.count(), 3);
    }
};

APP_TEST_CLASS(TestCheckUpdatesPopup)
#include "tst_checkupdatespopup.moc"
