// The login's cookie jar and the copies other network users borrow.
#include "accountsfixture.h"

#include "accounts/customcookiejar.h"
#include "accounts/sso.h"
#include "accounts/user.h"
#include "samplepublisher/demodata.h"
#include "shell/serviceowner.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Fetches the URL and blocks until the reply finishes or 5 s pass. A timeout is not reported here,
// so callers check what the server received.
void get(QNetworkAccessManager &nam, const QString &url)
{
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(url)));
    QSignalSpy done(reply, &QNetworkReply::finished);
    done.wait(5000);
    // The caller of QNetworkAccessManager::get() owns the reply; it is deleted here on a timeout
    // too.
    delete reply;
}

// An empty domain leaves the cookie's domain unset.
QNetworkCookie cookie(const char *name, const char *value, const QString &domain = QString())
{
    QNetworkCookie c(name, value);
    if (!domain.isEmpty())
        c.setDomain(domain);
    return c;
}

// Stores cookies as they were when they arrived.
class StoringJar : public CustomCookieJar
{
public:
    // Makes the protected setAllCookies() callable, which replaces the whole list at once, so that
    // a test can plant foreign and expired cookies.
    void store(const QList<QNetworkCookie> &cookies) { setAllCookies(cookies); }
};

} // namespace

// Checks which hosts receive the login's cookies, and that borrowed jars are separate objects
// whose lifetime follows the borrower.
class TestCookieJar : public QObject
{
    Q_OBJECT
private slots:
    void init() { AccountsFixture::reset(); }
    // Qt Test runs this after a failed check as well, so services do not outlive their test.
    void cleanup() { ServiceOwner::endServices(); }

    // Cookies set by the login host reach the edition's other hosts through
    // a copy, and no host outside the edition.
    void loginCookiesOnlyToEditionHosts()
    {
        QVERIFY(AccountsFixture::startUser());
        QVERIFY(AccountsFixture::loginOnline(DemoData::STUDENT.username, DemoData::STUDENT.password));
        SamplePublisher &p = TestSupport::publisher();

        SamplePublisher stranger; // a host the edition does not name
        QVERIFY(stranger.start());

        QNetworkAccessManager nam;
        // The manager takes ownership of the jar it is given and deletes it with itself, so it
        // must get a copy and not the login's own jar.
        nam.setCookieJar(SSO::getInstance()->getCookieJar());
        get(nam, p.plainUrl(QStringLiteral("/online")));
        get(nam, stranger.plainUrl(QStringLiteral("/online")));

        // The connectivity probe uses the same path, so the last request is taken, being the one
        // get() has just sent.
        const std::string sent = p.requestsTo("/online").back().header("Cookie");
        QVERIFY2(sent.find("SAMPLESESSION=") != std::string::npos, sent.c_str());
        QVERIFY(sent.find(DemoData::TEACHER_COOKIE_NAME) != std::string::npos);
        // back() needs at least one logged request, so this also relies on the stranger having
        // been reached: it was asked, but without cookies.
        QCOMPARE(stranger.requestsTo("/online").back().header("Cookie"), std::string());
    }

    void jarRules()
    {
        StoringJar jar;
        QVERIFY(jar.getAllCookies().isEmpty());
        QNetworkCookie expired = cookie("old", "1");
        // One day in the past, so an ordinary jar would drop this cookie.
        expired.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(-1));
        jar.store({cookie("a", "1", QStringLiteral("elsewhere.example")), expired});
        const QUrl edition(TestSupport::publisher().plainUrl(QStringLiteral("/any/path")));
        QCOMPARE(jar.cookiesForUrl(edition).size(), 2); // whatever the domain, path or expiry
        // A loopback address on port 1 and an unrelated host name both get an empty list.
        QVERIFY(jar.cookiesForUrl(QUrl(QStringLiteral("http://127.0.0.1:1/"))).isEmpty());
        QVERIFY(jar.cookiesForUrl(QUrl(QStringLiteral("https://other.example/"))).isEmpty());

        // Copies are independent snapshots owned by the caller.
        std::unique_ptr<CustomCookieJar> one(jar.clone());
        std::unique_ptr<CustomCookieJar> two(jar.clone());
        // No parent means that no QObject deletes the copy, so the unique_ptr is its sole owner.
        QVERIFY(!one->parent());
        // Only this copy grows, from 2 cookies to 3; the other copy and the source stay at 2.
        one->insertCookie(cookie("extra", "x"));
        QCOMPARE(one->getAllCookies().size(), 3);
        QCOMPARE(two->getAllCookies().size(), 2);
        QCOMPARE(jar.getAllCookies().size(), 2);

        jar.clear();
        QVERIFY(jar.getAllCookies().isEmpty());
        // Cloning an emptied jar must work too and give an empty copy.
        std::unique_ptr<CustomCookieJar> empty(jar.clone());
        QVERIFY(empty->getAllCookies().isEmpty());
    }

    void secondCopyReplacesFirst()
    {
        QVERIFY(AccountsFixture::startUser());
        QNetworkAccessManager nam;
        // A QPointer turns null when its object is destroyed, which makes the deletion visible
        // below.
        QPointer<CustomCookieJar> first = SSO::getInstance()->getCookieJar();
        nam.setCookieJar(first);
        // setCookieJar() deletes the previous jar if the manager is its parent, at once and
        // without the event loop. A jar shared between borrowers would be destroyed here under the
        // others.
        nam.setCookieJar(SSO::getInstance()->getCookieJar());
        QVERIFY(first.isNull());
    }
};

APP_TEST_CLASS(TestCookieJar)
#include "tst_cookies.moc"
