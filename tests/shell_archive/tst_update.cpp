/*
 * Tests the software update check against a SamplePublisher server that the test starts, and the
 * popup that shows the result. For each data row answers() sets the server's reply or a fault,
 * check() sends one request and waits for its end, and spies show whether the manager gave a
 * response, an error or nothing. popupPages() drives the popup directly, without a request, while
 * UrlCatcher takes the place of the browser. The publisher and the catcher are shared by the
 * tests, so init() resets both before each one.
 */
#include "samplepublisher/samplepublisher.h"
#include "samplepublisher/update_routes.h"

#include "foundation/editionconfig.h"
#include "shell/update/checksoftwareupdatesmanager.h"
#include "shell/update/checksoftwareupdatespopup.h"
#include "testsupport/testsupport.h"

#include <QDesktopServices>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Catches the addresses the program hands to the system's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Addresses add up within a test, since only init() clears the list.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by the name given to setUrlHandler(), so it must remain a slot
    // called open with a single QUrl argument.
    void open(const QUrl &url) { opened << url; }
};

class TestSoftwareUpdate : public QObject
{
    Q_OBJECT

    SamplePublisher publisher;
    // Registered as a handler in initTestCase() and taken out in cleanupTestCase(), so it has to
    // live as long as the whole test class.
    UrlCatcher catcher;

    // Runs one check and waits until its answer has been handled.
    void check(CheckSoftwareUpdatesManager &manager, bool startup)
    {
        // The spy listens before the request is sent, so the end of the request cannot be missed.
        // Finding the network object this way requires it to be a child of the manager.
        QSignalSpy done(manager.findChild<QNetworkAccessManager *>(), &QNetworkAccessManager::finished);
        manager.checkSoftwareUpdate(startup);
        // Ten seconds is far more than the request timeout of 800 ms set in initTestCase(), so a
        // request without an answer also ends within the wait.
        QVERIFY(done.wait(10000));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(publisher.start());
        QJsonObject edition = publisher.editionSettings();
        // The short timeout keeps stalledAnswerEndsAsError() from waiting long. It has to be in
        // the settings before a manager is made.
        edition.insert("REQUEST_TIMEOUT_MS", 800);
        EditionConfig::loadForTests(edition);
        // Both web schemes go to the catcher, so a test never opens a real browser.
        QDesktopServices::setUrlHandler("http", &catcher, "open");
        QDesktopServices::setUrlHandler("https", &catcher, "open");
    }

    void init()
    {
        // Answers and faults stay set on the server until they are replaced, so without this a
        // fault from one data row would also hit the next.
        UpdateRoutes::reset();
        publisher.clearFaults();
        publisher.clearRequests();
        catcher.opened.clear();
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
        UpdateRoutes::reset();
        publisher.stop();
    }

    void requestAddress()
    {
        CheckSoftwareUpdatesManager manager;
        check(manager, false);
        const auto sent = publisher.requestsTo("/versioncheck/");
        QCOMPARE(int(sent.size()), 1);
        QCOMPARE(sent.at(0).method, std::string("GET"));
        // The query carries the program's version and platform. The same version number is
        // expected in the popup's label in popupPages().
        QCOMPARE(sent.at(0).query, std::string("version=2.5.8&platform=osx"));
        // The answer names the download address: the check goes over TLS.
        QVERIFY(sent.at(0).server == SamplePublisher::Server::Tls);
        QVERIFY(CheckSoftwareUpdatesManager::versionCheckUrl().startsWith(QStringLiteral("https://")));
    }

    // At startup the check speaks up only if there is an update: an error or an up-to-date answer
    // gives no signal, while a user's check reports each of them. If both flags are set, must wins
    // over should and the update counts as critical.
    void answers_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("must");
        QTest::addColumn<bool>("should");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("fault"); // HTTP status of a fault, 0 none
        QTest::addColumn<bool>("startup");
        QTest::addColumn<QString>("outcome"); // "", "error", "uptodate", "recommended", "critical"
        // A default QByteArray is null, which answers() takes to mean that the reply is built from
        // the status and the two flags.
        const QByteArray none;
        QTest::newRow("user, no flag") << "OK" << false << false << none << 0 << false << "uptodate";
        QTest::newRow("startup, no flag") << "OK" << false << false << none << 0 << true << "";
        QTest::newRow("user, should") << "OK" << false << true << none << 0 << false << "recommended";
        QTest::newRow("startup, should") << "OK" << false << true << none << 0 << true << "recommended";
        QTest::newRow("must only") << "OK" << true << false << none << 0 << true << "critical";
        QTest::newRow("must and should") << "OK" << true << true << none << 0 << false << "critical";
        // The status is compared with regard to case: ok is not OK, so this is an error although
        // both flags are set.
        QTest::newRow("lower-case ok") << "ok" << true << true << none << 0 << false << "error";
        QTest::newRow("startup, KO") << "KO" << true << false << none << 0 << true << "";
        // Flags count only as JSON booleans. The text "true" and the number 1 are both read as not
        // set, so the result is up to date.
        QTest::newRow("flag as text") << "" << false << false
                                      << QByteArray(
                                             "{\"status\":\"OK\",\"must_upgrade\":\"true\",\"should_upgrade\":1}")
                                      << 0 << false << "uptodate";
        // Only the part before the zero byte is parsed, and it is a complete JSON object. The byte
        // is added through its own QByteArray, because a zero inside the literal would end the
        // text there.
        QTest::newRow("cut at NUL")
            << "" << false << false
            << QByteArray("{\"status\":\"OK\",\"should_upgrade\":true,\"upgrade_url\":\"http://dl/x\"}")
                + QByteArray(1, '\0') + QByteArray("garbage")
            << 0 << false << "recommended";
        QTest::newRow("not JSON") << "" << false << false << QByteArray("<html>") << 0 << false << "error";
        QTest::newRow("user, HTTP 500") << "OK" << false << true << none << 500 << false << "error";
        QTest::newRow("startup, HTTP 500") << "OK" << false << true << none << 500 << true << "";
    }

    void answers()
    {
        QFETCH(QString, status);
        QFETCH(bool, must);
        QFETCH(bool, should);
        QFETCH(QByteArray, raw);
        QFETCH(int, fault);
        QFETCH(bool, startup);
        QFETCH(QString, outcome);
        UpdateRoutes::Answer answer;
        answer.status = status.toStdString();
        answer.mustUpgrade = must;
        answer.shouldUpgrade = should;
        answer.upgradeUrl = "http://downloads.example/calvise";
        // The test is for null and not for empty, so a row could also send an empty body as its
        // raw reply.
        answer.hasRawBody = !raw.isNull();
        // toStdString() copies by length, so a zero byte and what follows it still reach the
        // server.
        answer.rawBody = raw.toStdString();
        UpdateRoutes::setAnswer(answer);
        if (fault) {
            SamplePublisher::Fault f;
            f.status = fault;
            publisher.setFault("/versioncheck/", f);
        }
        CheckSoftwareUpdatesManager manager;
        QSignalSpy errors(&manager, &CheckSoftwareUpdatesManager::requestError);
        QSignalSpy responses(&manager, &CheckSoftwareUpdatesManager::response);
        check(manager, startup);
        // The sum covers both signals, so a check that reported twice, or in both ways, would fail
        // here.
        QCOMPARE(errors.count() + responses.count(), outcome.isEmpty() ? 0 : 1);
        if (outcome == "error") {
            QCOMPARE(errors.count(), 1);
        } else if (outcome == "uptodate") {
            // The arguments of the response are up to date, critical and download address; without
            // an update the address is empty.
            QCOMPARE(responses.at(0), (QList<QVariant>{true, false, QString()}));
        } else if (!outcome.isEmpty()) {
            QCOMPARE(responses.at(0).at(0).toBool(), false);
            QCOMPARE(responses.at(0).at(1).toBool(), outcome == "critical");
            // Only checked for being there, because the row with a raw body brings its own address
            // instead of the one set above.
            QVERIFY(!responses.at(0).at(2).toString().isEmpty());
        }
    }

    // The server takes the request but does not answer, so the timeout has to end it, and a user's
    // check must then report exactly one error.
    void stalledAnswerEndsAsError()
    {
        SamplePublisher::Fault f;
        f.stall = true;
        publisher.setFault("/versioncheck/", f);
        CheckSoftwareUpdatesManager manager;
        QSignalSpy errors(&manager, &CheckSoftwareUpdatesManager::requestError);
        check(manager, false);
        QCOMPARE(errors.count(), 1);
    }

    // The pages are told apart by number: 0 at the start, 1 for an error, 2 for no update and 3
    // for an available update.
    void popupPages()
    {
        QWidget owner;
        CheckSoftwareUpdatesPopup popup(&owner);
        QCOMPARE(popup.size(), QSize(400, 260));
        QVERIFY(popup.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(popup.currentPage(), 0);
        popup.setNoUpdateAvailableState();
        QCOMPARE(popup.currentPage(), 2);
        // The label is not known by name, so all labels of the popup are searched and one match is
        // enough.
        bool versionShown = false;
        for (QLabel *l : popup.findChildren<QLabel *>())
            versionShown |= l->text() == QStringLiteral("(versione corrente :  2.5.8)");
        QVERIFY(versionShown);

        popup.setUpdateAvailableState(false, "http://downloads.example/a b");
        QCOMPARE(popup.currentPage(), 3);
        QCOMPARE(popup.messageText(), QStringLiteral("Sono disponibili aggiornamenti"));
        popup.setUpdateAvailableState(true, "http://downloads.example/a b");
        QVERIFY(popup.messageText().startsWith("Sono disponibili aggiornamenti critici."));

        QSignalSpy hide(&popup, &CheckSoftwareUpdatesPopup::hidePopup);
        popup.button(3, "Scarica")->click();
        QCOMPARE(catcher.opened.size(), 1);
        // The host is compared and not the whole address, so the way the space in the path is
        // written does not matter.
        QCOMPARE(catcher.opened.at(0).host(), QStringLiteral("downloads.example"));
        QCOMPARE(hide.count(), 1);
        // An address that is not a web address opens nothing; the popup
        // still closes.
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        // The catcher now takes file addresses as well, so an attempt to open this one would raise
        // its count from 1 to 2.
        popup.setUpdateAvailableState(false, "file:///etc/passwd");
        popup.button(3, "Scarica")->click();
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(catcher.opened.size(), 1);
        QCOMPARE(hide.count(), 2);
        // Closing needs no download: this button also sends hidePopup, the third time in this
        // test.
        popup.button(3, "Chiudi")->click();
        QCOMPARE(hide.count(), 3);

        popup.setErrorState();
        QCOMPARE(popup.currentPage(), 1);
        QSignalSpy retry(&popup, &CheckSoftwareUpdatesPopup::startCheckSoftwareUpdate);
        popup.button(1, "Riprova")->click();
        QCOMPARE(retry.count(), 1);
        // The retry asks for a check that is not a startup one, so another failure would be
        // reported and not passed over in silence.
        QCOMPARE(retry.at(0).at(0).toBool(), false);
        QCOMPARE(popup.currentPage(), 1); // stays until the answer
    }
};

APP_TEST_CLASS(TestSoftwareUpdate)
#include "tst_update.moc"
