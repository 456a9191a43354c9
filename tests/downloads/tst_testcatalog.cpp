/*
 * Drives the popup in which a test catalogue is logged in to and out of, by filling its fields and
 * clicking its buttons. The popup checks the code and password with the publisher, stores them in
 * the shared configuration and asks for a download by signal. It does not switch the setting
 * itself, and several tests check that. Since the configuration is a singleton, it is reset before
 * each test and after the last one.
 */
#include "downloadsfixture.h"

#include "content_routes.h"
#include "downloads/testcatalogrequestpopup.h"
#include "foundation/configfilemanager.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

namespace {

const int kWait = 20000;

// A finished reply with a given network error.
class FailedReply : public QNetworkReply
{
public:
    // setError and setFinished are protected in QNetworkReply, so making a failed reply by hand
    // takes a subclass. It is finished from the start and emits no signal, so a test hands it to
    // the popup directly.
    explicit FailedReply(NetworkError error)
    {
        setError(error, QStringLiteral("failed"));
        setFinished(true);
        open(QIODevice::ReadOnly);
    }
    void abort() override {}

protected:
    // -1 means that there is nothing to read, so the popup has only the error code to go by.
    qint64 readData(char *, qint64) override { return -1; }
};

// Pairs a popup with a log of its signals in order, flags printed as 0 or 1. The lambdas capture
// this, so the object must not be moved.
struct Popup {
    TestCatalogRequestPopup popup;
    QStringList events;
    Popup()
    {
        QObject::connect(&popup, &TestCatalogRequestPopup::downloadCatalog, [this](bool force, bool sw) {
            events << QStringLiteral("downloadCatalog(%1,%2)").arg(force).arg(sw);
        });
        QObject::connect(&popup, &TestCatalogRequestPopup::hidePopup,
                         [this](bool hide) { events << QStringLiteral("hidePopup(%1)").arg(hide); });
    }
    void login(const QString &code, const QString &password)
    {
        popup.codeField()->setText(code);
        popup.passwordField()->setText(password);
        // The button is found by its object name. findChild returns null when the name differs, so
        // renaming the button in the popup means changing it here too.
        popup.findChild<QPushButton *>("loginButton")->click();
    }
};

} // namespace

class TestTestCatalog : public QObject
{
    Q_OBJECT

    DownloadsFixture &env = DownloadsFixture::shared();
    ConfigFileManager *config = nullptr;
    std::string testPath = std::string(ContentRoutes::BASE_PATH) + "catalog/" + ContentRoutes::TEST_CATALOG_CODE;

private slots:
    void initTestCase()
    {
        QVERIFY(env.isValid());
        config = ConfigFileManager::getInstance();
    }

    void init()
    {
        env.reset();
        config->resetTestCatalog();
    }

    void cleanupTestCase() { config->resetTestCatalog(); }

    // One empty field is enough to refuse the login: the error page is up right after the click,
    // and the typed code is neither kept in the field nor stored.
    void emptyFieldIsRefusedWithoutRequest()
    {
        Popup p;
        QCOMPARE(p.popup.currentPage(), int(TestCatalogRequestPopup::EntryPage));
        QCOMPARE(p.popup.passwordField()->echoMode(), QLineEdit::Password);
        p.login("SOMECODE", "");
        QCOMPARE(p.popup.currentPage(), int(TestCatalogRequestPopup::ErrorPage));
        QCOMPARE(p.popup.errorLabel()->text(), QString("Log-in information not valid"));
        QVERIFY(!p.popup.errorLabel()->wordWrap());
        QVERIFY(p.popup.codeField()->text().isEmpty());
        QCOMPARE(config->getTestWebserviceAppId(), QString());
        // Gives a request sent by mistake time to arrive before the publisher's list is read.
        QTest::qWait(50);
        // The connectivity probe runs on its own cycle; nothing else may ask.
        const auto asked = env.publisher().requests();
        QVERIFY(std::all_of(asked.begin(), asked.end(), [](const auto &r) { return r.path == "/online"; }));
        p.popup.findChild<QPushButton *>("okButton")->click();
        QCOMPARE(p.popup.currentPage(), int(TestCatalogRequestPopup::EntryPage));
    }

    void validCodeAsksForTheSwitch()
    {
        Popup p;
        p.login(ContentRoutes::TEST_CATALOG_CODE, ContentRoutes::TEST_CATALOG_PASSWORD);
        // The wait page is up as soon as the click returns; the answer only comes once the event
        // loop runs.
        QCOMPARE(p.popup.currentPage(), int(TestCatalogRequestPopup::WaitPage));
        QTRY_COMPARE_WITH_TIMEOUT(p.events, QStringList({"downloadCatalog(1,1)", "hidePopup(0)"}), kWait);
        QCOMPARE(config->getTestWebserviceAppId(), QString(ContentRoutes::TEST_CATALOG_CODE));
        QCOMPARE(config->getTestWebservicePassword(), QString(ContentRoutes::TEST_CATALOG_PASSWORD));
        QVERIFY(!config->testCatalogIsEnabled()); // switched by the catalogue download
        const auto requests = env.publisher().requestsTo(testPath);
        // A single request checks the login, with the password sent as a form field and the code
        // as part of the path.
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(requests.front().field("type"), std::string("test"));
        QCOMPARE(requests.front().field("test_password"), std::string(ContentRoutes::TEST_CATALOG_PASSWORD));
    }

    // The publisher refuses the login, so no download is asked for and the code and password are
    // empty again afterwards.
    void wrongPasswordResetsTheTestCatalogue()
    {
        Popup p;
        p.login(ContentRoutes::TEST_CATALOG_CODE, "not the password");
        QTRY_COMPARE_WITH_TIMEOUT(p.popup.currentPage(), int(TestCatalogRequestPopup::ErrorPage), kWait);
        QCOMPARE(p.popup.errorLabel()->text(), QString("Log-in information not valid"));
        QCOMPARE(p.events, QStringList());
        QCOMPARE(config->getTestWebserviceAppId(), QString());
        QCOMPARE(config->getTestWebservicePassword(), QString());
        QVERIFY(!config->testCatalogIsEnabled());
    }

    void connectionErrorsAreTold_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrap");
        // The error code decides the text: an unknown host or a time-out points to the connection,
        // while a refused connection is told as an invalid login. Only the connection text is
        // wrapped.
        QTest::newRow("host not found") << int(QNetworkReply::HostNotFoundError) << "Error, check connection status"
                                        << true;
        QTest::newRow("time-out") << int(QNetworkReply::TimeoutError) << "Error, check connection status" << true;
        QTest::newRow("refused") << int(QNetworkReply::ConnectionRefusedError) << "Log-in information not valid"
                                 << false;
    }

    void connectionErrorsAreTold()
    {
        QFETCH(int, error);
        QFETCH(QString, text);
        QFETCH(bool, wrap);
        // Stored beforehand, so that the empty value at the end shows that the failure cleared it.
        config->setTestWebserviceAppId("CODE");
        Popup p;
        auto *reply = new FailedReply(QNetworkReply::NetworkError(error));
        p.popup.replyFinished(reply); // releases the reply
        QCOMPARE(p.popup.currentPage(), int(TestCatalogRequestPopup::ErrorPage));
        QCOMPARE(p.popup.errorLabel()->text(), text);
        QCOMPARE(p.popup.errorLabel()->wordWrap(), wrap);
        QCOMPARE(config->getTestWebserviceAppId(), QString());
        // Carries out a pending deleteLater() now, as no event loop runs in this test to do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Cancel drops the typed code and signals hidePopup(1) with no download. Logout sends the same
    // pair of signals as a successful login, because the download flips the setting in either
    // direction.
    void cancelAndLogout()
    {
        Popup p;
        p.popup.codeField()->setText("typed");
        p.popup.findChild<QPushButton *>("entryCancelButton")->click();
        QCOMPARE(p.events, QStringList{"hidePopup(1)"});
        QCOMPARE(config->getTestWebserviceAppId(), QString());

        config->setTestCatalogEnabled(true);
        // Drops the events of the cancel part, so the next comparison sees only those of the
        // logout.
        p.events.clear();
        p.popup.setLogoutState();
        QCOMPARE(p.popup.currentPage(), int(TestCatalogRequestPopup::LogoutPage));
        p.popup.findChild<QPushButton *>("logoutButton")->click();
        QCOMPARE(p.events, QStringList({"downloadCatalog(1,1)", "hidePopup(0)"}));
        QVERIFY(config->testCatalogIsEnabled()); // the switch is the download's job
    }
};

APP_TEST_CLASS(TestTestCatalog)

#include "tst_testcatalog.moc"
