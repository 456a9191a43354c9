// The logout request body is JSON whatever the session token holds.
#include "accountsfixture.h"

#include "accounts/sso.h"
#include "accounts/user.h"
#include "samplepublisher/demodata.h"
#include "shell/serviceowner.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

using S = SamplePublisher::Server;
using M = SamplePublisher::Method;

const std::string kLoginPath = "/webservices/trovel/login/index.php";
const std::string kCatalogPath = "/webservices/trovel/getUserDigitalCatalog/index.php";

// Registers a canned reply for a POST on the TLS server. The handler runs later, when a request
// arrives, so the lambda holds its own copy of the body; a reference would dangle once the
// caller's temporary is gone.
void answerWith(const std::string &path, const QByteArray &body)
{
    TestSupport::publisher().handle(S::Tls, M::Post, path,
                                    [body](const SamplePublisher::Request &, SamplePublisher::Response &res) {
                                        res.set_content(body.toStdString(), "application/json");
                                    });
}

} // namespace

// Sends a token round the whole session: the stubbed login reply delivers it, SSO holds it, and
// logout puts it in a request body that the test parses again. The stubs must be registered before
// the login, and the user must be logged in before logout has a token to send.
class TestLogoutBody : public QObject
{
    Q_OBJECT
private slots:
    void init() { AccountsFixture::reset(); }
    void cleanup() { ServiceOwner::endServices(); }

    void token_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("plain") << QStringLiteral("tok-123");
        // Pasted unescaped between quotes, this value would end the string early and add a second
        // sessionId member holding "forged". Escaped properly, it stays one string.
        QTest::newRow("quotes") << QStringLiteral("a\",\"sessionId\":\"forged");
        QTest::newRow("backslash and controls") << QStringLiteral("a\\b\n\t\u0001c");
        QTest::newRow("non-ASCII") << QStringLiteral("sessione-è-ü");
    }

    void token()
    {
        QFETCH(QString, token);
        // Built with QJsonDocument so that the login reply is itself valid JSON for each token
        // row.
        const QByteArray answer = QJsonDocument(QJsonObject{{QStringLiteral("token"), token},
                                                            {QStringLiteral("name"), QStringLiteral("Lina")},
                                                            {QStringLiteral("userid"), QStringLiteral("u-1001")}})
                                      .toJson(QJsonDocument::Compact);
        answerWith(kLoginPath, answer);
        answerWith(kCatalogPath, "{\"magazines\":{\"1\":{\"idmagazine\":\"DUVE\",\"releases\":{}}}}");
        QVERIFY(AccountsFixture::startUser());
        QVERIFY(AccountsFixture::loginOnline(DemoData::STUDENT.username, DemoData::STUDENT.password));
        // Confirms that the login kept the token intact, so a later mismatch can only come from
        // the logout side.
        QCOMPARE(SSO::getInstance()->getToken(), token);
        User::getInstance()->logout();
        // The request reaches the publisher asynchronously. Taking front() is valid only after
        // this wait has seen one request.
        QTRY_COMPARE(TestSupport::publisher().requestCount("/idm/logout"), 1);
        const auto sent = TestSupport::publisher().requestsTo("/idm/logout").front();
        QJsonParseError error;
        const QJsonDocument body = QJsonDocument::fromJson(QByteArray::fromStdString(sent.body), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        const QJsonObject object = body.object();
        // QJsonObject::keys() returns sorted names, hence the alphabetical list. Comparing the
        // full list also rejects an extra member.
        QCOMPARE(object.keys(), (QStringList{"applicationId", "providerId", "sessionId"}));
        QCOMPARE(object.value("sessionId").toString(), token);
        QCOMPARE(object.value("applicationId").toString(), QStringLiteral("ROPA"));
        QCOMPARE(object.value("providerId").toString(), QStringLiteral("SampleProvider1"));
    }
};

APP_TEST_CLASS(TestLogoutBody)
#include "tst_logoutbody.moc"
