// The offline-login digest in "cred.dat": salted and slow, never what the
// login service accepts, and files of the earlier (MD5) form replaced on
// their first use.
#include "accountsfixture.h"

#include "accounts/onlinestatus.h"
#include "accounts/passworddigest.h"
#include "accounts/user.h"
#include "samplepublisher/demodata.h"
#include "shell/serviceowner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

// The tests take the digest from both ends: the first ones call PasswordDigest directly on texts,
// the later ones run real logins against the sample publisher and then read "cred.dat" from disk.
// Services are ended before the file is read or replaced, so only files carry over from one login
// to the next. "credentials.json", which lets a start log in by itself, is removed before the
// offline attempts, so that these rest on "cred.dat".
const std::string kLoginPath = "/webservices/trovel/login/index.php";

// The hex text is lower case, which the "upper case" row of storedTexts_data() relies on.
QByteArray md5Hex(const QString &password)
{
    return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex();
}

// A file that cannot be opened reads as empty, so a missing digest shows up in the callers'
// startsWith() checks.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncating matters because the earlier form is shorter than the digest it replaces, whose tail
// would otherwise remain. The file is closed when the helper returns, so a start that follows
// finds the bytes on disk.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QString studentName() { return QString::fromUtf8(DemoData::STUDENT.username); }
QString studentPassword() { return QString::fromUtf8(DemoData::STUDENT.password); }
// The file name is appended directly, so userFolder() has to end in a separator.
QString credFile() { return AccountsFixture::userFolder(studentName()) + QStringLiteral("cred.dat"); }

// Logs the student in while offline; true when the login was accepted.
bool offlineLogin(const QString &password)
{
    // Goes before startUser(), so that the first probe already finds the network gone. It stays
    // set after the return, and a second call in the same test is offline as well.
    TestSupport::setProbeOffline(true);
    User *user = AccountsFixture::startUser();
    if (!user)
        return false;
    // The spy exists before login() is called, since an offline login may be answered within that
    // call.
    QSignalSpy loggedIn(user, &User::loggedIn);
    user->login(studentName(), password);
    // Steps of 20 ms up to 10000 ms give at most 500 rounds, with events handled in between. A
    // signal that has already come costs no wait.
    for (int waited = 0; loggedIn.isEmpty() && waited < 10000; waited += 20)
        QTest::qWait(20);
    // The emptiness test must come first, as last() needs an element. No signal within the limit
    // counts as a refused login.
    const bool ok = !loggedIn.isEmpty() && loggedIn.last().at(0).toBool();
    // With the services gone, the next startUser() has to work from the files again.
    ServiceOwner::endServices();
    return ok;
}

} // namespace

class TestOfflineDigest : public QObject
{
    Q_OBJECT
private slots:
    void init() { AccountsFixture::reset(); }
    // Runs after a failed check too, when the test returned before its own endServices(). After
    // the other login tests it is a second call.
    void cleanup() { ServiceOwner::endServices(); }

    void digestForm()
    {
        // The umlauts make the encoding count. The wrong password further down differs in its
        // first vowel alone, so a check that dropped accents would be caught.
        const QString password = QStringLiteral("pässwörd");
        const QByteArray a = PasswordDigest::make(password);
        const QByteArray b = PasswordDigest::make(password);
        QVERIFY(a.startsWith("pbkdf2-sha256$600000$"));
        // Four fields separated by '$': scheme, iterations, salt and digest. storedTexts_data()
        // takes the text apart by the same positions.
        QCOMPARE(a.split('$').size(), 4);
        QVERIFY(a != b); // a fresh salt every time
        // Lower-casing first finds the MD5 text in either case.
        QVERIFY(!a.toLower().contains(md5Hex(password)));
        QCOMPARE(PasswordDigest::check(a, password), PasswordDigest::Match::Yes);
        QCOMPARE(PasswordDigest::check(b, password), PasswordDigest::Match::Yes);
        QCOMPARE(PasswordDigest::check(a, QStringLiteral("passwörd")), PasswordDigest::Match::No);
    }

    void storedTexts_data()
    {
        QTest::addColumn<QByteArray>("stored");
        // The enum travels as int, so it need not be declared as a metatype for the test table.
        QTest::addColumn<int>("match");
        const QByteArray md5 = md5Hex(QStringLiteral("secret"));
        // 10000 iterations instead of the default 600000 keep the rows quick. The "current form"
        // row shows that this count is still accepted, while 9999 is expected to fail.
        const QByteArray good = PasswordDigest::make(QStringLiteral("secret"), 10000);
        const QList<QByteArray> parts = good.split('$');
        QTest::newRow("earlier form") << md5 << int(PasswordDigest::Match::YesOldForm);
        QTest::newRow("earlier form, other password")
            << md5Hex(QStringLiteral("other")) << int(PasswordDigest::Match::No);
        // Upper-case MD5 is how the popup sends a password to the login service, as
        // blankUserName() in tst_popup.cpp shows, so that text must not pass as a stored digest.
        QTest::newRow("earlier form in upper case") << md5.toUpper() << int(PasswordDigest::Match::No);
        QTest::newRow("earlier form and line break") << md5 + "\n" << int(PasswordDigest::Match::No);
        QTest::newRow("current form") << good << int(PasswordDigest::Match::Yes);
        QTest::newRow("empty") << QByteArray() << int(PasswordDigest::Match::No);
        QTest::newRow("other scheme") << QByteArray("pbkdf2-sha1$" + parts.at(1) + '$' + parts.at(2) + '$'
                                                    + parts.at(3))
                                      << int(PasswordDigest::Match::No);
        QTest::newRow("too few iterations")
            << QByteArray(parts.at(0) + "$9999$" + parts.at(2) + '$' + parts.at(3)) << int(PasswordDigest::Match::No);
        // 2000000000 still fits a signed 32-bit int, so the number itself parses. A check that
        // really ran that many rounds would hold up the test for a long time.
        QTest::newRow("too many iterations")
            << QByteArray(parts.at(0) + "$2000000000$" + parts.at(2) + '$' + parts.at(3))
            << int(PasswordDigest::Match::No);
        // A digest that matches as far as it goes is not enough; the length counts too.
        QTest::newRow("digest cut short") << good.left(good.size() - 2) << int(PasswordDigest::Match::No);
        // The last character always changes: a final '0' becomes '1', anything else, such as '7',
        // becomes '0'.
        QTest::newRow("digest changed") << QByteArray(good.left(good.size() - 1) + (good.endsWith('0') ? "1" : "0"))
                                        << int(PasswordDigest::Match::No);
    }

    void storedTexts()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, match);
        QCOMPARE(int(PasswordDigest::check(stored, QStringLiteral("secret"))), match);
    }

    // What a successful login leaves in "cred.dat" checks the password
    // offline, but is neither digest that the login service takes.
    void loginWritesSaltedDigest()
    {
        QVERIFY(AccountsFixture::startUser());
        QVERIFY(AccountsFixture::loginOnline(DemoData::STUDENT.username, DemoData::STUDENT.password));
        ServiceOwner::endServices();
        const QByteArray stored = readFile(credFile());
        QVERIFY(stored.startsWith("pbkdf2-sha256$"));
        QVERIFY(!stored.toLower().contains(md5Hex(studentPassword())));
        QCOMPARE(AccountsFixture::unixMode(credFile()), 0600);
        QFile::remove(AccountsFixture::dataFolder() + QStringLiteral("credentials.json"));
        // The wrong password goes first, so the login after it also shows that a refusal does not
        // spoil the file.
        QVERIFY(!offlineLogin(QStringLiteral("wrong")));
        QVERIFY(offlineLogin(studentPassword()));
        // The one request is the online login; neither offline attempt reached the service.
        QCOMPARE(TestSupport::publisher().requestCount(kLoginPath), 1);
    }

    // The stored login of a start keeps a digest of the current form as it
    // is (it was made of the same password when the login was stored); one
    // of the earlier form, or none, is made anew at that login.
    void storedLoginDigest()
    {
        QVERIFY(AccountsFixture::startUser());
        QVERIFY(AccountsFixture::loginOnline(DemoData::STUDENT.username, DemoData::STUDENT.password));
        ServiceOwner::endServices();
        const QByteArray first = readFile(credFile());
        QVERIFY(first.startsWith("pbkdf2-sha256$"));
        QVERIFY(AccountsFixture::startUser());
        QVERIFY(User::getInstance()->isLoggedIn());
        ServiceOwner::endServices();
        // A fresh salt would change the bytes even for the same password, so equality proves that
        // the file was not written anew.
        QCOMPARE(readFile(credFile()), first);
        // The empty array stands for "no file": the first round writes the MD5 form, the second
        // removes "cred.dat".
        for (const QByteArray &before : {md5Hex(studentPassword()), QByteArray()}) {
            if (before.isEmpty())
                QFile::remove(credFile());
            else
                writeFile(credFile(), before);
            QVERIFY(AccountsFixture::startUser());
            QVERIFY(User::getInstance()->isLoggedIn());
            ServiceOwner::endServices();
            const QByteArray now = readFile(credFile());
            QVERIFY(now.startsWith("pbkdf2-sha256$"));
            // Guards against the first digest coming back from somewhere else: one made anew has
            // another salt.
            QVERIFY(now != first);
            QCOMPARE(PasswordDigest::check(now, studentPassword()), PasswordDigest::Match::Yes);
            QCOMPARE(AccountsFixture::unixMode(credFile()), 0600);
        }
    }

    void earlierFormRewritten_data()
    {
        QTest::addColumn<bool>("rightPassword");
        QTest::newRow("right password") << true;
        QTest::newRow("wrong password") << false;
    }

    // A "cred.dat" of the earlier form logs in once and is replaced by the
    // current form; a wrong password leaves it as it was.
    void earlierFormRewritten()
    {
        QFETCH(bool, rightPassword);
        QVERIFY(AccountsFixture::startUser());
        // The online login creates the account files that an offline login needs; its digest is
        // then overwritten with the earlier form.
        QVERIFY(AccountsFixture::loginOnline(DemoData::STUDENT.username, DemoData::STUDENT.password));
        ServiceOwner::endServices();
        QFile::remove(AccountsFixture::dataFolder() + QStringLiteral("credentials.json"));
        const QByteArray old = md5Hex(studentPassword());
        writeFile(credFile(), old);
        QCOMPARE(offlineLogin(rightPassword ? studentPassword() : QStringLiteral("nope")), rightPassword);
        const QByteArray now = readFile(credFile());
        if (!rightPassword) {
            // Byte equality shows that the refused attempt neither upgraded nor removed the file.
            QCOMPARE(now, old);
            return;
        }
        QVERIFY(now.startsWith("pbkdf2-sha256$"));
        QCOMPARE(PasswordDigest::check(now, studentPassword()), PasswordDigest::Match::Yes);
        QCOMPARE(AccountsFixture::unixMode(credFile()), 0600);
        // The offline login just made may have stored itself, so the file is removed again. The
        // next login then has to pass on the rewritten digest.
        QFile::remove(AccountsFixture::dataFolder() + QStringLiteral("credentials.json"));
        QVERIFY(offlineLogin(studentPassword()));
    }
};

APP_TEST_CLASS(TestOfflineDigest)
#include "tst_offlinedigest.moc"
