// The login popup, offscreen, against the account and the sample publisher.
#include "accountsfixture.h"

#include "accounts/loginpopup.h"
#include "accounts/sso.h"
#include "accounts/user.h"
#include "samplepublisher/demodata.h"
#include "shell/serviceowner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The tests work the popup as a user would, through widgets found by their visible text, and read
// the result from its current page, its error text and its loginSuccessful signal. A login goes
// from the insert page to the checking page, and from there to the error page or, on success, to
// the signal. What the service answers is arranged beforehand on the shared publisher, whose
// request log then tells what was really sent.
const std::string kLoginPath = "/webservices/trovel/login/index.php";

// The search goes through the whole widget tree, hidden pages included, and needs the exact
// placeholder. Null comes back when nothing matches, so a new wording in the popup has to be
// followed in the callers' strings.
QLineEdit *field(LoginPopup &popup, const QString &placeholder)
{
    for (QLineEdit *e : popup.findChildren<QLineEdit *>())
        if (e->placeholderText() == placeholder)
            return e;
    return nullptr;
}

// Matches the exact caption on whichever page the button lies, so "Ok" is found while the insert
// page shows.
QPushButton *button(LoginPopup &popup, const QString &text)
{
    for (QPushButton *b : popup.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Replaces the publisher's answer to a login. The text "<not json>" is a marker and not a message:
// it selects an HTML body that cannot be parsed as an answer.
void refuseWith(const std::string &description)
{
    // The description is captured by value, because the handler runs at a later request, after
    // this function has returned.
    TestSupport::publisher().handle(
        SamplePublisher::Server::Tls, SamplePublisher::Method::Post, kLoginPath,
        [description](const SamplePublisher::Request &, SamplePublisher::Response &res) {
            if (description == "<not json>") {
                res.set_content("<html>", "text/html");
                return;
            }
            const QJsonObject error{{QStringLiteral("description"), QString::fromStdString(description)}};
            // A refusal is an empty token plus a list of errors. For "Max number of devices
            // reached" the body is {"errors":[{"description":"Max number of devices
            // reached"}],"token":""}, as QJsonObject sorts its keys.
            const QJsonObject answer{{QStringLiteral("token"), QString()},
                                     {QStringLiteral("errors"), QJsonArray{error}}};
            res.set_content(QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString(), "application/json");
        });
}

} // namespace

class TestLoginPopup : public QObject
{
    Q_OBJECT
private slots:
    void init() { AccountsFixture::reset(); }
    // The popup is a local of each test and is destroyed before this runs, so it does not outlive
    // the services it was started with.
    void cleanup() { ServiceOwner::endServices(); }

    void pages()
    {
        QVERIFY(AccountsFixture::startUser());
        LoginPopup popup;
        popup.show();
        QCOMPARE(popup.size(), QSize(500, 370));
        QCOMPARE(popup.currentPage(), int(LoginPopup::InsertPage));
        QLineEdit *user = field(popup, QStringLiteral("Username"));
        QLineEdit *pass = field(popup, QStringLiteral("Password"));
        QVERIFY(user && pass);
        QCOMPARE(pass->echoMode(), QLineEdit::Password);
        QCOMPARE(user->width(), 300);
        QVERIFY(button(popup, QStringLiteral("Login")) && button(popup, QStringLiteral("Exit")));
        QLabel *forgot = popup.findChild<QLabel *>(QStringLiteral("forgotPasswordLink"));
        QLabel *signUp = popup.findChild<QLabel *>(QStringLiteral("signUpLink"));
        QVERIFY(forgot->text().contains(QStringLiteral("Forgot your password?")));
        // The label holds rich text, so the ampersand inside the link is expected as "&amp;".
        // signUpUrl() below returns a bare address and has a plain '&'.
        QVERIFY(forgot->text().contains(
            QStringLiteral("http://") + TestSupport::publisher().plainHost()
            + QStringLiteral(
                "/index.php/component/option,com_changepassword/Itemid,80/lang,it/view,changepassword&amp;lang=en")));
        QVERIFY(signUp->text().contains(QStringLiteral("Sign Up")));
        QVERIFY(signUp->openExternalLinks());
        QCOMPARE(
            LoginPopup::signUpUrl(),
            QStringLiteral("http://") + TestSupport::publisher().plainHost()
                + QStringLiteral("/index.php?option=com_userregistration&view=userregistration&Itemid=77&lang=en"));
        // The label lies on a page not shown now; findChild() goes by ownership and not by
        // visibility.
        QCOMPARE(popup.findChild<QLabel *>(QStringLiteral("checkingLabel"))->text(),
                 QStringLiteral("Checking log-in information..."));
        // With a maximum of 0, and the minimum at its default 0, QProgressBar shows a busy
        // indicator instead of a percentage.
        QCOMPARE(popup.findChild<QProgressBar *>()->maximum(), 0);
        QVERIFY(button(popup, QStringLiteral("Ok")));
    }

    void emptyUserName()
    {
        QVERIFY(AccountsFixture::startUser());
        LoginPopup popup;
        QTest::mouseClick(button(popup, QStringLiteral("Login")), Qt::LeftButton);
        // Compared without waiting: the empty name is refused within the click, before anything is
        // sent.
        QCOMPARE(popup.currentPage(), int(LoginPopup::ErrorPage));
        QCOMPARE(popup.errorText(), QStringLiteral("Please enter your username"));
        QCOMPARE(TestSupport::publisher().requestCount(kLoginPath), 0);
    }

    void outcomes_data()
    {
        // The number selects the set-up in outcomes(). Kind 0 needs none, since the publisher
        // itself refuses the wrong password.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("text");
        const QString right = QString::fromUtf8(DemoData::STUDENT.password);
        QTest::newRow("access denied") << 0 << QStringLiteral("wrong") << QStringLiteral("Access denied");
        QTest::newRow("devices") << 1 << right << QStringLiteral("Max number of devices reached");
        // The service's text has to reach the popup unchanged, markup included, so that the link
        // stays usable.
        QTest::newRow("service message with a link")
            << 2 << right << QStringLiteral("Account scaduto: <a href=\"http://127.0.0.1/rinnovo\">rinnova</a>");
        QTest::newRow("network failure") << 3 << right << QStringLiteral("Errore di rete");
        // Kinds 4 and 6 are both offline and differ in the files of an earlier login. Without them
        // the popup asks for a connection; with them the password is judged locally, hence "Wrong
        // password" and not "Access denied".
        QTest::newRow("offline, first time")
            << 4 << right << QStringLiteral("This is the first time you log in.<br> You must be online to continue.");
        // A request that runs out of time shows the same text as an answer that cannot be read.
        QTest::newRow("no answer") << 5 << right << QStringLiteral("Errore di rete");
        QTest::newRow("offline, logged in here before, wrong password")
            << 6 << QStringLiteral("wrong") << QStringLiteral("Wrong password");
    }

    // Every outcome leaves the checking page for the error page with its text.
    void outcomes()
    {
        QFETCH(int, kind);
        QFETCH(QString, password);
        QFETCH(QString, text);
        if (kind == 1)
            refuseWith("Max number of devices reached");
        else if (kind == 2)
            refuseWith(text.toStdString());
        else if (kind == 3)
            refuseWith("<not json>");
        else if (kind == 4)
            TestSupport::setProbeOffline(true);
        else if (kind == 6) {
            // The account files of an earlier login on this computer.
            QVERIFY(AccountsFixture::startUser());
            QVERIFY(AccountsFixture::loginOnline(DemoData::STUDENT.username, DemoData::STUDENT.password));
            ServiceOwner::endServices();
            // Otherwise the next startUser() would find the stored login and be logged in before
            // the popup is used.
            QFile::remove(AccountsFixture::dataFolder() + QStringLiteral("credentials.json"));
            // Comes last in this branch, because loginOnline() above still needs the network.
            TestSupport::setProbeOffline(true);
        } else if (kind == 5) {
            // The client gives up after 400 ms while the publisher holds the request for up to
            // 3000 ms, so the popup's error comes from the timeout and not from the publisher
            // letting go.
            SSO::setRequestTimeoutForTests(400);
            SamplePublisher::Fault stall;
            stall.stall = true;
            stall.times = 1;
            TestSupport::publisher().setStallLimitMs(3000);
            TestSupport::publisher().setFault(kLoginPath, stall);
        }
        // Started after the set-up, so that the first probe and the login already meet it. For
        // kind 6 this is the second start in the test.
        QVERIFY(AccountsFixture::startUser());
        LoginPopup popup;
        QSignalSpy success(&popup, &LoginPopup::loginSuccessful);
        field(popup, QStringLiteral("Username"))->setText(QString::fromUtf8(DemoData::STUDENT.username));
        field(popup, QStringLiteral("Password"))->setText(password);
        QTest::mouseClick(button(popup, QStringLiteral("Login")), Qt::LeftButton);
        // Offline, the outcome may be there before the click returns, so the checking page cannot
        // be demanded for these two kinds.
        if (kind != 4 && kind != 6)
            QCOMPARE(popup.currentPage(), int(LoginPopup::CheckingPage));
        QTRY_COMPARE_WITH_TIMEOUT(popup.currentPage(), int(LoginPopup::ErrorPage), 10000);
        QCOMPARE(popup.errorText(), text);
        QVERIFY(success.isEmpty());
        // The publisher is shared with the tests that follow, so the short limit of kind 5 must
        // not stay; this sets 600000 ms.
        TestSupport::publisher().setStallLimitMs(10 * 60 * 1000);
    }

    // Two refusals, then a success: one loginSuccessful; the checking page stays.
    void retryUntilSuccess()
    {
        QVERIFY(AccountsFixture::startUser());
        LoginPopup popup;
        QSignalSpy success(&popup, &LoginPopup::loginSuccessful);
        QLineEdit *user = field(popup, QStringLiteral("Username"));
        QLineEdit *pass = field(popup, QStringLiteral("Password"));
        user->setText(QString::fromUtf8(DemoData::STUDENT.username));
        for (int attempt = 0; attempt < 2; ++attempt) {
            pass->setText(QStringLiteral("wrong"));
            // Return in the password field has to start the login just as the button does.
            QTest::keyClick(pass, Qt::Key_Return);
            QCOMPARE(popup.currentPage(), int(LoginPopup::CheckingPage));
            QTest::keyClick(&popup, Qt::Key_Return); // nothing on the checking page
            QCOMPARE(popup.currentPage(), int(LoginPopup::CheckingPage));
            QTRY_COMPARE_WITH_TIMEOUT(popup.currentPage(), int(LoginPopup::ErrorPage), 10000);
            // Key_Enter is the key of the number pad, a different code from Key_Return, and has to
            // leave the error page too.
            QTest::keyClick(&popup, Qt::Key_Enter);
            QCOMPARE(popup.currentPage(), int(LoginPopup::InsertPage));
            // The password is cleared and the name kept, which is why the loop sets the name once
            // and the password in each round.
            QCOMPARE(pass->text(), QString());
            QCOMPARE(user->text(), QString::fromUtf8(DemoData::STUDENT.username));
        }
        pass->setText(QString::fromUtf8(DemoData::STUDENT.password));
        QTest::mouseClick(button(popup, QStringLiteral("Login")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(success.count(), 1, 10000);
        // Leaves time for a second signal, which the wait above would miss as it ends at the
        // first.
        QTest::qWait(100);
        QCOMPARE(success.count(), 1);
        QCOMPARE(popup.currentPage(), int(LoginPopup::CheckingPage));
        // Two refusals and one success make three, so Return on the checking page sent nothing.
        QCOMPARE(TestSupport::publisher().requestCount(kLoginPath), 3);
    }

    // A name of blanks passes the empty test and goes out empty; the password as typed.
    void blankUserName()
    {
        QVERIFY(AccountsFixture::startUser());
        LoginPopup popup;
        // The password field is left untouched, so the request shows what goes out for a password
        // never typed.
        field(popup, QStringLiteral("Username"))->setText(QStringLiteral("   "));
        QTest::mouseClick(button(popup, QStringLiteral("Login")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(popup.currentPage(), int(LoginPopup::ErrorPage), 10000);
        const auto sent = TestSupport::publisher().requestsTo(kLoginPath);
        // QCOMPARE wants the same type on both sides, hence size_t(1). It also returns on a
        // mismatch, so sent[0] below exists.
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(sent[0].field("username"), std::string());
        QCOMPARE(sent[0].field("password"), std::string("D495655882F9D46F63A4F23FEACB0C09")); // empty password
    }
};

APP_TEST_CLASS(TestLoginPopup)
#include "tst_popup.moc"
