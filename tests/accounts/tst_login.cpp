// Login service and user account against the sample publisher.
#include "accountsfixture.h"

#include "accounts/accountfiles.h"
#include "accounts/onlinestatus.h"
#include "accounts/sso.h"
#include "accounts/user.h"
#include "accounts/usercatalog.h"
#include "foundation/cryptoprovider.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/firstdrawing.h"
#include "platform/secretstore.h"
#include "samplepublisher/demodata.h"
#include "shell/serviceowner.h"
#include "testsupport/fulldisk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The same two strings install replacement routes, attach faults and look up recorded requests.
// They must match the address the service really posts to: if they differed, a replaced answer
// would not be served and the request counts would stay at zero.
const std::string kLoginPath = "/webservices/trovel/login/index.php";
const std::string kCatalogPath = "/webservices/trovel/getUserDigitalCatalog/index.php";

using S = SamplePublisher::Server;
using M = SamplePublisher::Method;

// Missing parent folders are made first, so a test can plant a file before the program has created
// its data folder. Truncate keeps no tail of a longer earlier content. QVERIFY leaves only this
// helper: after a failed open the test is marked failed, but the caller runs on. The file is
// flushed and closed when f goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A missing file and an empty one both give an empty array. Where the difference matters, the
// tests also ask QFile::exists or check that QFile::remove succeeds.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A login route that accepts every name and password, with the given names
// and class-platform cookie value.
void acceptEveryLogin(const QString &firstName = QStringLiteral("Zoë \"Z\""),
                      const std::string &teacherCookie = std::string(),
                      const QString &token = QStringLiteral("tok-anyone-123"))
{
    // The handler runs when a request arrives, after this function has returned, so it holds
    // copies of the three values and no references.
    TestSupport::publisher().handle(
        S::Tls, M::Post, kLoginPath,
        [firstName, teacherCookie, token](const SamplePublisher::Request &, SamplePublisher::Response &res) {
            // With an empty cookie value no Set-Cookie header is sent at all, which is a different
            // case from a cookie with an empty value.
            if (!teacherCookie.empty())
                res.set_header("Set-Cookie",
                               std::string(DemoData::TEACHER_COOKIE_NAME) + "=" + teacherCookie + "; Path=/");
            // Building the answer through QJsonObject escapes the quotes in the default first
            // name. Pasted into a literal, they would end the string early and make the answer
            // invalid JSON.
            QJsonObject o{{QStringLiteral("token"), token},
                          {QStringLiteral("name"), firstName},
                          {QStringLiteral("surname"), QStringLiteral("Ünal")},
                          {QStringLiteral("sex"), QStringLiteral("F")}};
            res.set_content(QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(), "application/json");
        });
    // An accepted login is followed by a catalogue request, and a bad catalogue answer turns the
    // whole attempt into an error. The catalogue route is therefore replaced too, with a single
    // release that is the same whatever token is sent.
    TestSupport::publisher().handle(S::Tls, M::Post, kCatalogPath,
                                    [](const SamplePublisher::Request &, SamplePublisher::Response &res) {
                                        res.set_content("{\"magazines\":{\"1\":{\"idmagazine\":\"DUVE\",\"releases\":{"
                                                        "\"a\":{\"idrelease\":\"DURN0001\",\"purchase\":\"1\"}}}}}",
                                                        "application/json");
                                    });
}

// Gives one fixed status and body to each POST on the path until the route is registered again.
// The answer labels itself JSON even when the body is not, so the client has to judge the content
// and not the header.
void answerWith(const std::string &path, int status, const std::string &body)
{
    TestSupport::publisher().handle(S::Tls, M::Post, path,
                                    [status, body](const SamplePublisher::Request &, SamplePublisher::Response &res) {
                                        res.status = status;
                                        res.set_content(body, "application/json");
                                    });
}

// Waits for the end of a login attempt: User::loggedIn or User::error.
struct Outcome {
    // The spies record from construction on. Create an Outcome before calling login() or logout(),
    // because a signal emitted inside that call would otherwise be missed. It also keeps old
    // signals, so a second attempt needs an Outcome of its own.
    explicit Outcome(User *user)
        : loggedIn(user, &User::loggedIn)
        , error(user, &User::error)
        , ready(user, &User::ready)
    {}
    // Polls in steps of 20 ms, at most 500 of them for the default 10000. QTest::qWait runs the
    // event loop, so replies and timers are handled meanwhile. If a signal has already arrived the
    // loop is not entered. False means that neither signal came in time.
    bool wait(int ms = 10000)
    {
        for (int waited = 0; loggedIn.isEmpty() && error.isEmpty() && waited < ms; waited += 20)
            QTest::qWait(20);
        return !loggedIn.isEmpty() || !error.isEmpty();
    }
    // Empty when no error was emitted, so comparing it with an empty string is how a test states
    // that an attempt raised no error text.
    QString errorText() const { return error.isEmpty() ? QString() : error.last().at(0).toString(); }
    // loggedIn(false) ends the wait but is no success: it reports a logout or an offline login
    // without the user's files. The latest signal decides.
    bool success() const { return !loggedIn.isEmpty() && loggedIn.last().at(0).toBool(); }
    QSignalSpy loggedIn;
    QSignalSpy error;
    // Recorded only: it does not end wait(). Tests check its count to see that a start or login
    // reports ready exactly once.
    QSignalSpy ready;
};

// The stored login sits directly in the data folder, one for the whole installation, while
// cred.dat and user.dat sit in a folder per user. The name is appended without a separator, so
// dataFolder() has to end in one.
QString credentialsPath() { return AccountsFixture::dataFolder() + QStringLiteral("credentials.json"); }

} // namespace

// Drives User and SSO from outside and judges them by three things: the signals they emit, the
// requests the publisher recorded and the files left on disk. Tests simulate a program restart by
// calling ServiceOwner::endServices() and then fetching the singletons again, so what survives has
// to come from disk or the keyring. Settings that affect a start, such as the offline probe or a
// planted file, are made before that fetch.
class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each data row, not just once per function, so rows
    // of one table do not build on each other.
    void init() { AccountsFixture::reset(); }
    // Also runs after a failed QVERIFY or QCOMPARE has left the test early, so the services of a
    // broken test do not reach into the next one.
    void cleanup() { ServiceOwner::endServices(); }

    void loginRequest_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("body");
        // The colons of the device id are encoded as %3A. The closing "&" after the last field
        // belongs to the expected form, and the comparison is byte for byte.
        const QByteArray udid = "&udid=AA%3ABB%3ACC%3ADD%3AEE%3AFF&";
        // This digest returns in the two other rows that use the password "secret" with different
        // names: the name has no part in it.
        QTest::newRow("plain") << QStringLiteral("mario99") << QStringLiteral("secret")
                               << QByteArray("username=mario99&password=5EF50BDFAEBA5BE9DABDC9804099A663") + udid;
        // Each of these characters has a meaning in a form body. An unencoded "&" or "=" would
        // split the field, "+" would be read back as a blank and "%" as the start of an escape, so
        // a+b must travel as a%2Bb.
        QTest::newRow("form characters")
            << QStringLiteral("a+b&c=d%e@f") << QStringLiteral("secret")
            << QByteArray("username=a%2Bb%26c%3Dd%25e%40f&password=5EF50BDFAEBA5BE9DABDC9804099A663") + udid;
        // A blank becomes "+", not %20, and letters outside ASCII are encoded as their UTF-8
        // bytes: "ë" is the two bytes C3 AB and gives %C3%AB.
        QTest::newRow("space, non-ASCII")
            << QStringLiteral("Zoë Ünal") << QStringLiteral("pässwörd")
            << QByteArray("username=Zo%C3%AB+%C3%9Cnal&password=1214A88DBB74570E984E7A1D530A3784") + udid;
        // The form rules differ from QUrl::toPercentEncoding, which would encode "*" and keep "~".
        // Here "*", "-", "." and "_" stay as they are, while "~" becomes %7E and "!" becomes %21.
        QTest::newRow("kept and encoded marks")
            << QStringLiteral("x*y-z._~!") << QStringLiteral("secret")
            << QByteArray("username=x*y-z._%7E%21&password=5EF50BDFAEBA5BE9DABDC9804099A663") + udid;
    }

    // The form as the service reads it: fields, order, trailing "&",
    // upper-case digest, percent-encoding, device id.
    void loginRequest()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QByteArray, body);
        // The id has to be in place before the login reads it. This gives the udid field a known
        // value on whatever machine the test runs.
        writeFile(FileManager::getDeviceIdFilePath(), "AA:BB:CC:DD:EE:FF");
        User *user = AccountsFixture::startUser();
        QVERIFY(user);
        Outcome outcome(user);
        user->login(username, password);
        QVERIFY(outcome.wait());
        // The publisher refuses these names, which is fine here: the request is what is tested,
        // and the refusal only marks the moment when it has been sent and answered.
        QCOMPARE(outcome.errorText(), QStringLiteral("Access denied"));
        const auto sent = TestSupport::publisher().requestsTo(kLoginPath);
        // Checked before sent[0] is used, since indexing an empty list is undefined. It also shows
        // that a refusal is not followed by an automatic second try.
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(QByteArray::fromStdString(sent[0].body), body);
        QCOMPARE(sent[0].method, std::string("POST"));
        QCOMPARE(sent[0].header("Content-Type"), std::string("application/x-www-form-urlencoded"));
        // The reverse check: the publisher decodes the field and must arrive at the name that was
        // typed.
        QCOMPARE(QString::fromStdString(sent[0].field("username")), username);
    }

    // The device id lives in the data folder, from whatever folder the
    // program is started: one that an earlier version left in the working
    // directory is moved there once, and nothing is written anywhere else.
    void deviceIdFile()
    {
        const QString kept = FileManager::getDeviceIdFilePath();
        QCOMPARE(kept, AccountsFixture::dataFolder() + "devid.dat");
        writeFile(kept, ""); // present and empty: used as it is
        QVERIFY(AccountsFixture::startUser());
        SSO *sso = SSO::getInstance();
        // An empty file counts as an id that is empty. It is not taken as a reason to work out a
        // new one and write it over the file.
        QCOMPARE(sso->getMACAddress(), QString());
        QCOMPARE(readFile(kept), QByteArray());
        // Succeeds only if the file was still there, which the empty result of readFile just above
        // cannot show. It also clears the way for the case with no file.
        QVERIFY(QFile::remove(kept));

        // The working directory belongs to the whole process, so it is remembered here and set
        // back at the end for the tests that follow.
        const QString started = QDir::currentPath();
        QTemporaryDir elsewhere;
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        const QString old = elsewhere.path() + "/devid.dat";
        const QString id = sso->getMACAddress();
        QVERIFY(!QFileInfo::exists(old));
        // A machine may yield no id at all. Only a non-empty one is expected to be stored, and
        // then a second call has to return the same value.
        if (!id.isEmpty()) {
            QCOMPARE(readFile(kept), id.toUtf8());
            QCOMPARE(AccountsFixture::unixMode(kept), 0600);
            QCOMPARE(sso->getMACAddress(), id);
        }

        // The result is not checked, because after an empty id there may be no file to remove.
        QFile::remove(kept);
        writeFile(old, "11:22:33:44:55:66");
        QCOMPARE(sso->getMACAddress(), QStringLiteral("11:22:33:44:55:66"));
        QCOMPARE(readFile(kept), QByteArray("11:22:33:44:55:66"));
        // The file planted by writeFile had the default mode of the process. The one in the data
        // folder has to be owner-only, so moving it must also set the mode.
        QCOMPARE(AccountsFixture::unixMode(kept), 0600);
        QVERIFY(!QFileInfo::exists(old));
        // Once the data folder has its own, one in the working directory is
        // neither read nor touched.
        writeFile(old, "77:88:99:AA:BB:CC");
        QCOMPARE(sso->getMACAddress(), QStringLiteral("11:22:33:44:55:66"));
        QCOMPARE(readFile(old), QByteArray("77:88:99:AA:BB:CC"));
        QVERIFY(QDir::setCurrent(started));
    }

    // Login, then the catalogue, then the report, in this order; the account
    // files are written owner-only.
    void successfulLogin()
    {
        User *user = AccountsFixture::startUser();
        QVERIFY(user);
        SSO *sso = SSO::getInstance();
        // Collects the signals of SSO itself, while Outcome listens to User. The list is compared
        // as a whole, so a repeated signal fails the test just as a wrong order does.
        QStringList order;
        connect(sso, &SSO::loggedIn, this,
                [&order](bool in, const UserData &) { order << (in ? "loggedIn" : "loggedOut"); });
        connect(sso, &SSO::ready, this, [&order] { order << "ready"; });
        connect(sso, &SSO::catalogDownloaded, this, [&order] { order << "catalogDownloaded"; });
        // A login time of an earlier session, readable by others: replaced.
        const QString loginTime = AccountsFixture::dataFolder() + "tktime.dat";
        writeFile(loginTime, "1");
        QVERIFY(QFile::setPermissions(loginTime,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        // The file holds milliseconds since the epoch, so the planted "1" lies far in the past.
        // The opposite check at the end of the test then proves that the login wrote a new time.
        QVERIFY(SSO::getInstance()->isLoginTimeExpired());
        Outcome outcome(user);
        user->login(QString::fromUtf8(DemoData::STUDENT.username), QString::fromUtf8(DemoData::STUDENT.password));
        QVERIFY(outcome.wait());
        QVERIFY(outcome.success());
        QCOMPARE(outcome.ready.count(), 1);
        QCOMPARE(order, (QStringList{"loggedIn", "ready", "catalogDownloaded"}));
        // Replacing the file must leave no temporary one beside it. Hidden files are listed too,
        // since such a name could start with a dot.
        QVERIFY(QDir(AccountsFixture::dataFolder()).entryList({"tktime.dat.*"}, QDir::Files | QDir::Hidden).isEmpty());

        const auto log = TestSupport::publisher().requests();
        QStringList paths;
        // Requests to /online are not part of the login and are left out, so that the remaining
        // paths can be compared as an exact sequence.
        for (const auto &r : log)
            if (r.path != "/online")
                paths << QString::fromStdString(r.path);
        QCOMPARE(paths, (QStringList{QString::fromStdString(kLoginPath), QString::fromStdString(kCatalogPath)}));
        // The catalogue form carries the token alone, closed by "&" like the login form.
        QCOMPARE(QString::fromStdString(log.back().body),
                 QStringLiteral("token=") + sso->getToken() + QStringLiteral("&"));

        QVERIFY(user->isLoggedIn());
        QVERIFY(!user->canSeeTeacherContents());
        QCOMPARE(user->getUserData().firstName, QStringLiteral("Lina"));
        QCOMPARE(user->getUserID(), QStringLiteral("u-1001"));
        QCOMPARE(
            sso->getUserCatalog()->getReleases(QStringLiteral("DUVE")),
            (QStringList{QStringLiteral("DUVE_2017_1"), QStringLiteral("DUVE_2017_2"), QStringLiteral("DUVE_2017_3")}));

        // Folders need 0700 and files 0600: the execute bit lets the owner enter a folder but has
        // no place on a data file.
        const QString folder = AccountsFixture::userFolder(QString::fromUtf8(DemoData::STUDENT.username));
        QCOMPARE(AccountsFixture::unixMode(AccountsFixture::dataFolder()), 0700);
        QCOMPARE(AccountsFixture::unixMode(folder), 0700);
        // QVERIFY2 prints the path that failed. A plain QVERIFY in this loop would not tell which
        // of the files has the wrong mode.
        for (const QString &file : {credentialsPath(), folder + "user.dat", folder + "cred.dat", folder + "uid.dat",
                                    folder + "usercatalog.dat", AccountsFixture::dataFolder() + "tktime.dat"})
            QVERIFY2(AccountsFixture::unixMode(file) == 0600, qPrintable(file));
        // What the offline login checks is a salted slow hash, never the
        // digest the login request sends.
        QVERIFY(readFile(folder + "cred.dat").startsWith("pbkdf2-sha256$600000$"));
        QVERIFY(!readFile(folder + "cred.dat").contains("12908576550a52f25831004dc0fbce4c"));
        // Compared as raw bytes, so the spacing between the fields is part of what is pinned here.
        // Parsing the file as JSON would let a changed layout pass.
        QCOMPARE(
            readFile(folder + "user.dat"),
            QByteArray("  {   \"firstName\":  \"Lina\",    \"secondName\": \"Moravi\",    \"gender\":     \"F\"}"));
        QVERIFY(!SSO::getInstance()->isLoginTimeExpired());
    }

    // The user's id is written (and flushed to the disk) only when it
    // changes; the file stays the owner's alone either way.
    // A disk with no room left: an account file (the login, the user's data,
    // ids, the catalogue, the login time) that cannot be written whole is
    // told as not written and keeps its previous content, with nothing left
    // beside it; with room it is written.
    void fullDiskKeepsTheAccountFiles_data()
    {
        // The same promises are checked for both ways of writing, AccountFiles::writePrivate and
        // AccountFiles::replacePrivate, chosen by this flag.
        QTest::addColumn<bool>("waitsForTheDisk");
        QTest::newRow("written and waited for") << true;
        QTest::newRow("written without waiting") << false;
    }

    void fullDiskKeepsTheAccountFiles()
    {
        QFETCH(bool, waitsForTheDisk);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The test needs a small disk of its own that it can fill. Where one cannot be mounted the
        // row is skipped with the reason, not failed.
        TestSupport::FullDisk disk(dir.path() + "/disk");
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.whyNot()));
        const QString path = disk.folder() + "/account.dat";
        const auto write = [&](const QByteArray &bytes) {
            return waitsForTheDisk ? AccountFiles::writePrivate(path, bytes)
                                   : AccountFiles::replacePrivate(path, bytes);
        };
        // Written while there is still room, so that there is a previous content to lose.
        QVERIFY(write("OLD"));
        QVERIFY(disk.fill(0));
        // Three full blocks, for instance 12288 bytes with blocks of 4096. A content of a few
        // bytes might still find a place on a full disk, and the write would not fail as the test
        // needs.
        const QByteArray bigger(3 * int(disk.blockSize()), 'n');
        QVERIFY(!write(bigger));
        QCOMPARE(readFile(path), QByteArray("OLD"));
        // Hidden files are included, so a half-written temporary file left behind would make the
        // list longer than this one name.
        QCOMPARE(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"account.dat"});
        disk.empty();
        // The same bytes to the same path now go through, which shows that the refusal came from
        // the lack of room and not from the content.
        QVERIFY(write(bigger));
        QCOMPARE(readFile(path), bigger);
    }

    // Files a login of the same user would write with the same bytes: left
    // untouched (no write waiting for the disk), their mode made 0600 again;
    // a different content stored in one is written anew.
    void unchangedAccountFilesNotRewritten_data()
    {
        // One row per file, so a failure names the file whose comparison with the disk is broken.
        QTest::addColumn<QString>("file");
        QTest::newRow("user id") << QStringLiteral("uid.dat");
        QTest::newRow("user data") << FileManager::getUserFileName();
        QTest::newRow("user catalogue") << FileManager::getUserCatalogFileName();
    }

    void unchangedAccountFilesNotRewritten()
    {
        QFETCH(QString, file);
        QVERIFY(AccountsFixture::startUser());
        QVERIFY(AccountsFixture::loginOnline(DemoData::STUDENT.username, DemoData::STUDENT.password));
        const QString path = AccountsFixture::userFolder(QString::fromUtf8(DemoData::STUDENT.username)) + file;
        const QByteArray written = readFile(path);
        // Rules out a missing file, which readFile would also report as empty, and makes the
        // access to the first byte further down valid.
        QVERIFY(!written.isEmpty());
        // Two days back is far beyond any rounding of file times, so a rewrite, which would set
        // the current time, cannot go unnoticed.
        const QDateTime old = QDateTime::currentDateTime().addDays(-2);
        // Ending the services first means the second login runs in new instances. They can learn
        // that nothing has changed only by comparing with the file on disk, not from values kept
        // in memory.
        const auto loginAgain = [] {
            ServiceOwner::endServices();
            return AccountsFixture::startUser()
                && AccountsFixture::loginOnline(DemoData::STUDENT.username, DemoData::STUDENT.password);
        };

        QFile same(path);
        // setFileTime needs an open file. ReadWrite opens it without cutting its content, which
        // WriteOnly alone would do.
        QVERIFY(same.open(QIODevice::ReadWrite) && same.setFileTime(old, QFileDevice::FileModificationTime));
        same.close();
        // Widened to 0604. Changing the mode leaves the modification time alone, so the time check
        // below still tells whether the content was written.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        QVERIFY(loginAgain());
        // Compared in whole seconds, because a file system may keep less than the milliseconds
        // that QDateTime holds.
        QCOMPARE(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
        QCOMPARE(readFile(path), written);
        QCOMPARE(AccountsFixture::unixMode(path), 0600);

        // Same size, other bytes: written anew.
        QByteArray other = written;
        // The replacement always differs from the original: a first byte "u" becomes "x", and "x"
        // becomes "y". With the length unchanged, a check of the file size alone would wrongly
        // take the file as current.
        other[0] = other.at(0) == 'x' ? 'y' : 'x';
        writeFile(path, other);
        QVERIFY(loginAgain());
        QCOMPARE(readFile(path), written);
        QCOMPARE(AccountsFixture::unixMode(path), 0600);
    }

    void teacherCookie_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("teacher");
        // The surrounding quotes and the letter case do not count, but the position does: the
        // value has to end in "docente". "Profilo_Docente" in quotes passes, while docente_x holds
        // the word and is still refused.
        QTest::newRow("quoted") << QStringLiteral("\"Profilo_Docente\"") << true;
        QTest::newRow("upper case") << QStringLiteral("DOCENTE") << true;
        QTest::newRow("student") << QStringLiteral("\"Profilo_Studente\"") << false;
        QTest::newRow("docente not at the end") << QStringLiteral("docente_x") << false;
    }

    void teacherCookie()
    {
        QFETCH(QString, value);
        QFETCH(bool, teacher);
        // The route accepts whoever logs in, so the cookie is the only thing that differs between
        // the rows.
        acceptEveryLogin(QStringLiteral("Ada"), value.toStdString());
        User *user = AccountsFixture::startUser();
        QVERIFY(user);
        Outcome outcome(user);
        user->login(QStringLiteral("someone"), QStringLiteral("pw"));
        QVERIFY(outcome.wait());
        QVERIFY(outcome.success());
        QCOMPARE(user->canSeeTeacherContents(), teacher);
    }

    // The same right, this time granted by the publisher's own login route. The teacher's
    // catalogue lists four DUVE releases, where the student's in successfulLogin has three.
    void demoTeacher()
    {
        QVERIFY(AccountsFixture::startUser());
        QVERIFY(AccountsFixture::loginOnline(DemoData::TEACHER.username, DemoData::TEACHER.password));
        QVERIFY(User::getInstance()->canSeeTeacherContents());
        QCOMPARE(SSO::getInstance()->getUserCatalog()->getReleases(QStringLiteral("DUVE")).size(), 4);
    }

    void badLoginAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("fault"); // 0 none, 1 dropped, 2 truncated
        QTest::addColumn<QString>("message");
        const QString net = QStringLiteral("Errore di rete");
        // The service's own description is passed on word for word. The rows that expect the
        // general network message are those whose answer gives no usable description or does not
        // arrive whole.
        QTest::newRow("error entry")
            << 200 << QByteArray("{\"token\":\"\",\"errors\":[{\"description\":\"Max number of devices reached\"}]}")
            << 0 << QStringLiteral("Max number of devices reached");
        // The body is read despite the HTTP error status, and of several entries the first one is
        // shown.
        QTest::newRow("error with http 500")
            << 500
            << QByteArray("{\"token\":\"\",\"errors\":[{\"description\":\"Access denied\"},{\"description\":\"x\"}]}")
            << 0 << QStringLiteral("Access denied");
        QTest::newRow("not json") << 200 << QByteArray("<html>oops</html>") << 0 << net;
        QTest::newRow("empty body") << 200 << QByteArray() << 0 << net;
        QTest::newRow("empty object") << 200 << QByteArray("{}") << 0 << net;
        // A token counts only as a JSON string. The number 123 is not converted, so this otherwise
        // plausible answer is no login.
        QTest::newRow("token is a number") << 200 << QByteArray("{\"token\":123,\"name\":\"A\"}") << 0 << net;
        QTest::newRow("errors not an array")
            << 200 << QByteArray("{\"token\":\"\",\"errors\":{\"description\":\"x\"}}") << 0 << net;
        // 20 MiB of blanks before "{}" are still valid JSON, equal to the empty object above. The
        // row shows that a very long answer also ends in the ordinary error.
        QTest::newRow("huge") << 200 << QByteArray(20 * 1024 * 1024, ' ') + "{}" << 0 << net;
        QTest::newRow("dropped connection") << 200 << QByteArray("{}") << 1 << net;
        // Whole, this body would carry a token and a name. It is the cut during transfer that has
        // to make the login fail.
        QTest::newRow("truncated") << 200 << QByteArray("{\"token\":\"abc\",\"name\":\"A\"}") << 2 << net;
    }

    // Each bad answer ends the attempt with an error the popup shows, stores
    // nothing, frees the service for the next request, and a retry works.
    void badLoginAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, fault);
        QFETCH(QString, message);
        // Replaces only the login answer. A fault, where the row asks for one, comes on top of
        // this route and spoils the delivery.
        answerWith(kLoginPath, status, body.toStdString());
        if (fault) {
            SamplePublisher::Fault f;
            f.dropConnection = fault == 1;
            f.truncateBody = fault == 2;
            TestSupport::publisher().setFault(kLoginPath, f);
        }
        User *user = AccountsFixture::startUser();
        QVERIFY(user);
        Outcome outcome(user);
        user->login(QString::fromUtf8(DemoData::STUDENT.username), QString::fromUtf8(DemoData::STUDENT.password));
        // Longer than the default wait, since the huge body takes time and the normal request
        // limit of 20 seconds has to be able to run out first.
        QVERIFY(outcome.wait(30000));
        QCOMPARE(outcome.errorText(), message);
        // An online failure is reported by the error alone, without a loggedIn(false) beside it.
        QVERIFY(outcome.loggedIn.isEmpty());
        QVERIFY(!user->isLoggedIn());
        QVERIFY(!QFile::exists(credentialsPath()));
        QVERIFY(
            !QFile::exists(AccountsFixture::userFolder(QString::fromUtf8(DemoData::STUDENT.username)) + "cred.dat"));
        // If the failed request were still noted as running, the next one would be queued behind
        // it and never be sent.
        QCOMPARE(SSO::getInstance()->currentRequestKind(), int(SSO::REQUEST_NONE));

        // Both steps are needed before the retry: clearing the faults does not bring back the
        // login route that answerWith replaced.
        TestSupport::publisher().clearFaults();
        registerAccountRoutesAgain();
        QVERIFY(AccountsFixture::loginOnline(DemoData::STUDENT.username, DemoData::STUDENT.password));
    }

    void badCatalogueAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not json") << QByteArray("catalogue");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("empty array") << QByteArray("[]");
        QTest::newRow("empty") << QByteArray();
    }

    void badCatalogueAnswers()
    {
        QFETCH(QByteArray, body);
        // The login answer stays the publisher's own and succeeds. Only the second step fails,
        // after a token has already been received.
        answerWith(kCatalogPath, 200, body.toStdString());
        User *user = AccountsFixture::startUser();
        QVERIFY(user);
        Outcome outcome(user);
        user->login(QString::fromUtf8(DemoData::STUDENT.username), QString::fromUtf8(DemoData::STUDENT.password));
        QVERIFY(outcome.wait());
        QCOMPARE(outcome.errorText(), QStringLiteral("Errore di rete"));
        // A login without a catalogue does not stand: the service must not keep counting as logged
        // in, and nothing may be stored for the next start.
        QVERIFY(!SSO::getInstance()->isLoggedIn());
        QVERIFY(!QFile::exists(credentialsPath()));
    }

    // A service that never answers: abandoned at the request limit.
    void requestLimit()
    {
        // Checked before it is changed, so that the limit used in normal running is pinned
        // although the test itself works with half a second.
        QCOMPARE(SSO::requestTimeoutMs(), 20000); // the normal limit
        SSO::setRequestTimeoutForTests(500);
        SamplePublisher::Fault stall;
        stall.stall = true;
        // Only the first request stalls. The loginOnline() further down uses the same path and has
        // to get a normal answer.
        stall.times = 1;
        // The publisher holds the stalled request for up to 3 seconds, longer than the client's
        // limit of 500 ms. The client therefore gives up first, which is the case to be tested.
        TestSupport::publisher().setStallLimitMs(3000);
        TestSupport::publisher().setFault(kLoginPath, stall);
        User *user = AccountsFixture::startUser();
        QVERIFY(user);
        Outcome outcome(user);
        user->login(QString::fromUtf8(DemoData::STUDENT.username), QString::fromUtf8(DemoData::STUDENT.password));
        QVERIFY(outcome.wait());
        QCOMPARE(outcome.errorText(), QStringLiteral("Errore di rete"));
        QCOMPARE(SSO::getInstance()->currentRequestKind(), int(SSO::REQUEST_NONE));
        QVERIFY(AccountsFixture::loginOnline(DemoData::STUDENT.username, DemoData::STUDENT.password));
        TestSupport::publisher().setStallLimitMs(10 * 60 * 1000);
    }

    // A second request waits, without blocking the event loop, until the
    // first one has been answered.
    void oneRequestAtATime()
    {
        SamplePublisher::Fault slow;
        // The answer comes after 600 ms, so the checks made after a wait of 300 ms fall in the
        // time when the first login is still open.
        slow.delayMs = 600;
        slow.times = 1;
        TestSupport::publisher().setFault(kLoginPath, slow);
        QVERIFY(AccountsFixture::startUser());
        SSO *sso = SSO::getInstance();
        QSignalSpy loggedIn(sso, &SSO::loggedIn);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start(20);
        sso->login(QString::fromUtf8(DemoData::STUDENT.username), QString::fromUtf8(DemoData::STUDENT.password));
        sso->login(QString::fromUtf8(DemoData::TEACHER.username), QString::fromUtf8(DemoData::TEACHER.password));
        // The first login is already on its way and is not counted. Only the second one is
        // waiting.
        QCOMPARE(sso->pendingRequestCount(), 1);
        QTest::qWait(300);
        // In 300 ms a 20 ms timer could fire about 15 times. The low bound leaves room for a slow
        // machine, while a blocked event loop would give none.
        QVERIFY(ticks > 3); // the GUI thread kept running
        QCOMPARE(TestSupport::publisher().requestCount(kLoginPath), 1);
        QTRY_COMPARE_WITH_TIMEOUT(loggedIn.count(), 2, 10000);
        std::vector<std::string> paths;
        for (const auto &r : TestSupport::publisher().requests())
            if (r.path != "/online")
                paths.push_back(r.path);
        // The second login is sent only after the catalogue of the first one. Login and catalogue
        // form one unit, so the token of one user is not mixed with the catalogue of another.
        QCOMPARE(paths, (std::vector<std::string>{kLoginPath, kCatalogPath, kLoginPath, kCatalogPath}));
        // Both logins succeed in turn, and the data left in the service is that of the later one,
        // the teacher.
        QCOMPARE(sso->getUserData().firstName, QStringLiteral("Piero"));
    }

    // With stored credentials the start logs in again; the file is removed
    // while that runs and written again on success.
    // The connection opened ahead of a stored login sends no request: the
    // login that follows is the server's first one, and it succeeds.
    void connectionOpenedAheadSendsNothing()
    {
        User *user = AccountsFixture::startUser();
        QVERIFY(user);
        // Emptied after the start, so that the exact count of one login request at the end covers
        // only what this test sets off.
        TestSupport::publisher().clearRequests();
        SSO::getInstance()->openLoginConnection();
        // Proving that nothing is sent takes some time: a stray request would need a moment to
        // arrive and be recorded.
        QTest::qWait(300);
        for (const auto &r : TestSupport::publisher().requests())
            QVERIFY2(r.path == "/online", r.path.c_str());
        Outcome outcome(user);
        user->login(QString::fromUtf8(DemoData::STUDENT.username), QString::fromUtf8(DemoData::STUDENT.password));
        QVERIFY(outcome.wait());
        QVERIFY(outcome.success());
        QCOMPARE(TestSupport::publisher().requestCount(kLoginPath), 1);
    }

    void startupRelogin()
    {
        QVERIFY(AccountsFixture::startUser());
        QVERIFY(AccountsFixture::loginOnline(DemoData::STUDENT.username, DemoData::STUDENT.password));
        // Stands for quitting the program. The login stored by the first run stays on disk, and
        // the next getInstance() acts like a new start.
        ServiceOwner::endServices();
        TestSupport::publisher().clearRequests();
        SamplePublisher::Fault slow;
        // The delayed answer keeps the login open for half a second. The two checks after the
        // request arrives need this gap to see the state in between.
        slow.delayMs = 500;
        slow.times = 1;
        TestSupport::publisher().setFault(kLoginPath, slow);

        User *user = User::getInstance();
        Outcome outcome(user);
        QTRY_COMPARE(TestSupport::publisher().requestCount(kLoginPath), 1);
        QVERIFY(!QFile::exists(credentialsPath()));
        // Ready has to wait for the outcome of the stored login. Reported earlier, it would let
        // the program go on before it is known whether someone is logged in.
        QVERIFY(outcome.ready.isEmpty());
        QVERIFY(outcome.wait());
        QVERIFY(outcome.success());
        QCOMPARE(outcome.ready.count(), 1);
        QVERIFY(QFile::exists(credentialsPath()));
        QCOMPARE(user->getUsername(), QString::fromUtf8(DemoData::STUDENT.username));
    }

    // At a start the login's files (the stored login, the login's time)
    // are written again once the window is first drawn, not before; a
    // logout that comes first leaves them unwritten.
    void startupReloginWritesItsFilesAfterTheFirstDrawing_data()
    {
        QTest::addColumn<bool>("logoutFirst");
        QTest::newRow("drawn") << false;
        QTest::newRow("logged out first") << true;
    }
    void startupReloginWritesItsFilesAfterTheFirstDrawing()
    {
        QFETCH(bool, logoutFirst);
        QVERIFY(AccountsFixture::startUser());
        QVERIFY(AccountsFixture::loginOnline(DemoData::STUDENT.username, DemoData::STUDENT.password));
        ServiceOwner::endServices();
        const QString loginTime = AccountsFixture::dataFolder() + "tktime.dat";
        // The first login left this file behind. Removing it makes its later presence proof of a
        // new write; the stored login needs no such step, since the start removes it by itself.
        QVERIFY(QFile::remove(loginTime));
        // Has to come before the start, or the files could be written before anything holds them
        // back.
        FirstDrawing::hold();
        User *user = User::getInstance();
        Outcome outcome(user);
        QVERIFY(outcome.wait());
        QVERIFY(outcome.success());
        // The login has already succeeded here, yet neither file exists: the writes are waiting
        // for the first drawing.
        QVERIFY(!QFile::exists(credentialsPath()));
        QVERIFY(!QFile::exists(loginTime));
        if (logoutFirst)
            user->logout();
        FirstDrawing::release();
        // Checked directly after release(), without running the event loop, so the waiting writes
        // have to be done within that call. A logout before it must cancel them, or the user would
        // be logged in again at the next start.
        QCOMPARE(QFile::exists(credentialsPath()), !logoutFirst);
        QCOMPARE(QFile::exists(loginTime), !logoutFirst);
    }

    void startupReloginFails_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("refused") << 0;
        QTest::newRow("no answer") << 1;
        QTest::newRow("catalogue not json") << 2;
    }

    // A failed re-login still ends the start: error, ready, not logged in.
    void startupReloginFails()
    {
        QFETCH(int, kind);
        QVERIFY(AccountsFixture::startUser());
        QVERIFY(AccountsFixture::loginOnline(DemoData::STUDENT.username, DemoData::STUDENT.password));
        ServiceOwner::endServices();
        // Matters for the row without an answer, which would otherwise wait for the normal limit
        // of 20 seconds and outlast the 10 seconds allowed below.
        SSO::setRequestTimeoutForTests(500);
        if (kind == 0) {
            answerWith(kLoginPath, 200, "{\"token\":\"\",\"errors\":[{\"description\":\"Access denied\"}]}");
        } else if (kind == 1) {
            SamplePublisher::Fault stall;
            stall.stall = true;
            stall.times = 1;
            TestSupport::publisher().setStallLimitMs(3000);
            TestSupport::publisher().setFault(kLoginPath, stall);
        } else {
            answerWith(kCatalogPath, 200, "not json");
        }
        User *user = User::getInstance();
        QStringList order;
        connect(user, &User::error, this, [&order](const QString &) { order << "error"; });
        connect(user, &User::ready, this, [&order] { order << "ready"; });
        connect(user, &User::loggedIn, this, [&order](bool in) { order << (in ? "in" : "out"); });
        // Waits for loggedIn, the last of the three signals, and not for the error, so that the
        // list is complete when it is compared.
        QTRY_VERIFY_WITH_TIMEOUT(order.contains("out") || order.contains("in"), 10000);
        // Unlike a typed login, where the error stands alone, a failed stored login also emits
        // ready and loggedIn(false): the start has to come to an end whatever the service answers.
        QCOMPARE(order, (QStringList{"error", "ready", "out"}));
        // The start removed the stored login before trying it, and a failure does not put it back.
        // The next start therefore does not repeat it.
        QVERIFY(!QFile::exists(credentialsPath()));
        TestSupport::publisher().setStallLimitMs(10 * 60 * 1000);
    }

    // Offline, the stored login counts without a password check; the name
    // data and user id come from the user's files.
    void offlineStart()
    {
        QVERIFY(AccountsFixture::startUser());
        QVERIFY(AccountsFixture::loginOnline(DemoData::STUDENT.username, DemoData::STUDENT.password));
        ServiceOwner::endServices();
        const QString folder = AccountsFixture::userFolder(QString::fromUtf8(DemoData::STUDENT.username));
        // Without this file no password could be checked. That the start still succeeds shows that
        // it does not try to.
        QFile::remove(folder + "cred.dat");
        // Set before the services are created again, since the start chooses between asking the
        // service and using the stored login.
        TestSupport::setProbeOffline(true);
        User *user = User::getInstance();
        Outcome outcome(user);
        QVERIFY(outcome.wait());
        QVERIFY(outcome.success());
        QCOMPARE(outcome.ready.count(), 1);
        QCOMPARE(user->getUsername(), QString::fromUtf8(DemoData::STUDENT.username));
        QCOMPARE(user->getUserData().secondName, QStringLiteral("Moravi"));
        QCOMPARE(user->getUserID(), QStringLiteral("u-1001"));
        QCOMPARE(TestSupport::publisher().requestCount(kLoginPath), 1); // only the online one
        QVERIFY(user->isLoggedIn());
        QFile::remove(credentialsPath());
        // Offline the answer follows the stored login at the moment of the call: deleting the file
        // is enough to change it, with no logout. The teacher right falls with it.
        QVERIFY(!user->isLoggedIn());
        QVERIFY(!user->canSeeTeacherContents());
    }

    void offlineLogin_data()
    {
        // Codes for what is done to the user's files before the offline login: 0 nothing, 1 and 2
        // overwrite cred.dat, 3 removes user.dat, 4 removes cred.dat.
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("error"); // none: loggedIn(false), a first login here
        const QString wrong = QString::fromLatin1(User::WRONG_PASSWORD_ERROR);
        QTest::newRow("right password") << 0 << QString::fromUtf8(DemoData::STUDENT.password) << true << QString();
        QTest::newRow("wrong password") << 0 << QStringLiteral("nope") << false << wrong;
        // This row and the next put a bare digest where the salted hash belongs. Upper case or a
        // trailing line break makes it no match even for the right password: the content is
        // neither trimmed nor folded to one case.
        QTest::newRow("digest in upper case") << 1 << QString::fromUtf8(DemoData::STUDENT.password) << false << wrong;
        QTest::newRow("digest and line break") << 2 << QString::fromUtf8(DemoData::STUDENT.password) << false << wrong;
        // Without user.dat or cred.dat the user counts as never having logged in on this computer.
        // That gives loggedIn(false) and no error text, even though the password is right.
        QTest::newRow("no user.dat") << 3 << QString::fromUtf8(DemoData::STUDENT.password) << false << QString();
        QTest::newRow("no cred.dat") << 4 << QString::fromUtf8(DemoData::STUDENT.password) << false << QString();
    }

    void offlineLogin()
    {
        QFETCH(int, change);
        QFETCH(QString, password);
        QFETCH(bool, success);
        QFETCH(QString, error);
        QVERIFY(AccountsFixture::startUser());
        QVERIFY(AccountsFixture::loginOnline(DemoData::STUDENT.username, DemoData::STUDENT.password));
        ServiceOwner::endServices();
        // Without this the next start would take the stored login and count as logged in before
        // anything has been typed.
        QFile::remove(credentialsPath());
        const QString folder = AccountsFixture::userFolder(QString::fromUtf8(DemoData::STUDENT.username));
        if (change == 1)
            writeFile(folder + "cred.dat", "12908576550A52F25831004DC0FBCE4C");
        else if (change == 2)
            writeFile(folder + "cred.dat", "12908576550a52f25831004dc0fbce4c\n");
        else if (change == 3)
            QFile::remove(folder + "user.dat");
        else if (change == 4)
            QFile::remove(folder + "cred.dat");
        TestSupport::setProbeOffline(true);
        User *user = AccountsFixture::startUser();
        QVERIFY(user);
        QVERIFY(!user->isLoggedIn());
        Outcome outcome(user);
        user->login(QString::fromUtf8(DemoData::STUDENT.username), password);
        QVERIFY(outcome.wait());
        QCOMPARE(outcome.success(), success);
        QCOMPARE(outcome.errorText(), error);
        // Either a first login here (loggedIn false) or a wrong password
        // (the error alone), never both.
        QCOMPARE(outcome.loggedIn.isEmpty(), !error.isEmpty());
        // A successful offline login stores the login again, so the following start can use it. A
        // refused one stores nothing.
        QCOMPARE(QFile::exists(credentialsPath()), success);
        QCOMPARE(user->isLoggedIn(), success);
        // The single request is the online login made at the beginning. The offline attempt has to
        // be decided from the files alone.
        QCOMPARE(TestSupport::publisher().requestCount(kLoginPath), 1);
    }

    // Offline at start, no login on this computer: refused; once the probe
    // finds the network the same typed login goes to the service.
    void offlineThenOnline()
    {
        TestSupport::setProbeOffline(true);
        // Short timings let the return of the network be noticed within the 5 seconds waited for
        // below.
        OnlineStatus::setTimingsForTests(1500, 150);
        User *user = AccountsFixture::startUser();
        QVERIFY(user);
        Outcome first(user);
        user->login(QString::fromUtf8(DemoData::STUDENT.username), QString::fromUtf8(DemoData::STUDENT.password));
        QVERIFY(first.wait());
        QVERIFY(!first.success());
        QCOMPARE(TestSupport::publisher().requestCount(kLoginPath), 0);

        TestSupport::setProbeOffline(false);
        QTRY_VERIFY_WITH_TIMEOUT(OnlineStatus::getInstance()->isOnline(), 5000);
        // A new Outcome is needed: the first one still holds the loggedIn(false) of the refused
        // attempt, and its wait() would return at once.
        Outcome second(user);
        user->login(QString::fromUtf8(DemoData::STUDENT.username), QString::fromUtf8(DemoData::STUDENT.password));
        QVERIFY(second.wait());
        QVERIFY(second.success());
        QVERIFY(user->isLoggedIn());
    }

    void logout_data()
    {
        QTest::addColumn<bool>("withAddress");
        QTest::newRow("no logout address") << false;
        QTest::newRow("logout address") << true;
    }

    void logout()
    {
        QFETCH(bool, withAddress);
        // A default QJsonValue is null, which leaves this edition without a logout address. It has
        // to be loaded before the user is started. The other row keeps the address of the test
        // edition.
        if (!withAddress)
            TestSupport::loadTestEdition({{QStringLiteral("LOGOUT_URL"), QJsonValue()}});
        User *user = AccountsFixture::startUser();
        QVERIFY(user);
        QVERIFY(AccountsFixture::loginOnline(DemoData::STUDENT.username, DemoData::STUDENT.password));
        // Read before the logout, because the expected request body needs the token of the session
        // that is being ended.
        const QString token = SSO::getInstance()->getToken();
        Outcome outcome(user);
        user->logout();
        // Checked without running the event loop in between: the logout is reported within the
        // call and does not wait for the service.
        QCOMPARE(outcome.loggedIn.count(), 1);
        QCOMPARE(outcome.loggedIn.first().at(0).toBool(), false);
        // Gives the logout request time to be sent and answered, so a late error, or a request in
        // the row that expects none, would show.
        QTest::qWait(300);
        QVERIFY(outcome.error.isEmpty());
        QVERIFY(!SSO::getInstance()->isLoggedIn());
        QVERIFY(!user->isLoggedIn());
        QVERIFY(!QFile::exists(credentialsPath()));
        QVERIFY(!QFile::exists(AccountsFixture::dataFolder() + "tktime.dat"));
        // The name outlives the logout although the stored login is gone.
        QCOMPARE(user->getUsername(), QString::fromUtf8(DemoData::STUDENT.username));
        const auto sent = TestSupport::publisher().requestsTo("/idm/logout");
        if (withAddress) {
            QTRY_COMPARE(TestSupport::publisher().requestCount("/idm/logout"), 1);
            const auto req = TestSupport::publisher().requestsTo("/idm/logout").front();
            // Compared as text, so the order of the fields and the blanks after the brace count.
            // The sessionId is the login token.
            QCOMPARE(
                QString::fromStdString(req.body),
                QStringLiteral("{   \"providerId\":\"SampleProvider1\",\"applicationId\":\"ROPA\",\"sessionId\":\"")
                    + token + "\"}");
            QCOMPARE(req.header("Content-Type"), std::string("application/json"));
        } else {
            QVERIFY(sent.empty());
        }
    }

    void unsafeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << QStringLiteral("..");
        QTest::newRow("slash") << QStringLiteral("../evil");
        QTest::newRow("backslash") << QStringLiteral("a\\b");
    }

    // A name that can't name a folder is refused before anything is sent or stored.
    void unsafeNames()
    {
        QFETCH(QString, name);
        // The service would accept any name here, so a refusal can only come from the client's own
        // check.
        acceptEveryLogin();
        User *user = AccountsFixture::startUser();
        QVERIFY(user);
        Outcome outcome(user);
        user->login(name, QStringLiteral("pw"));
        QVERIFY(outcome.wait());
        QCOMPARE(outcome.errorText(), QStringLiteral("Access denied"));
        // The text shown is the same as for a refusal by the service. Only this count tells that
        // nothing was sent.
        QCOMPARE(TestSupport::publisher().requestCount(kLoginPath), 0);
        QVERIFY(!QFile::exists(credentialsPath()));
        QVERIFY(!QFileInfo::exists(AccountsFixture::homeFolder() + "/DURONA/evil"));
    }

    // Quotes, reverse solidus and non-ASCII letters are stored escaped and
    // read back unchanged.
    void credentialsRoundTrip()
    {
        acceptEveryLogin();
        const QString name = QStringLiteral("O\"Brien Zoë");
        // Holds a quote, a reverse solidus, a tab and a non-ASCII letter: the first three have to
        // be escaped inside a JSON string, the last is at risk from a wrong text encoding.
        const QString password = QStringLiteral("p\"a\\ss\twörd");
        User *user = AccountsFixture::startUser();
        QVERIFY(user);
        Outcome outcome(user);
        user->login(name, password);
        QVERIFY(outcome.wait());
        QVERIFY(outcome.success());
        // In the file the quotes stand escaped as \" while "ë" and "Ü" stay plain UTF-8 bytes.
        QCOMPARE(readFile(AccountsFixture::userFolder(name) + "user.dat"),
                 QStringLiteral(
                     "  {   \"firstName\":  \"Zoë \\\"Z\\\"\",    \"secondName\": \"Ünal\",    \"gender\":     \"F\"}")
                     .toUtf8());
        ServiceOwner::endServices();
        // Offline, the values compared below can come only from what the first run stored, not
        // from a new answer of the service.
        TestSupport::setProbeOffline(true);
        user = AccountsFixture::startUser();
        QVERIFY(user);
        QCOMPARE(user->getUsername(), name);
        QCOMPARE(user->getPassword(), password);
        QCOMPARE(user->getUserData().firstName, QStringLiteral("Zoë \"Z\""));
    }

    // The token and the target go into the cookie-token address as query
    // values: their "&", "=", "#" and blanks add no field and cut nothing.
    void cookieTokenUrlEncodesItsValues()
    {
        // Each character would do its own harm if left as it is: "&" starts a new field, "#"
        // starts the fragment and cuts off the rest, "+" may be read as a blank.
        const QString token = QStringLiteral("t&k=1#x y+z");
        acceptEveryLogin(QStringLiteral("Zoë"), std::string(), token);
        User *user = AccountsFixture::startUser();
        QVERIFY(user);
        Outcome outcome(user);
        user->login(QStringLiteral("someone"), QStringLiteral("secret"));
        QVERIFY(outcome.wait());
        QVERIFY(outcome.success());
        QCOMPARE(SSO::getInstance()->getToken(), token);
        const QString target = QStringLiteral("https://site.example/a?b=1&c=2#top");
        const QUrl url(SSO::getInstance()->buildCookieTokenUrl(target), QUrl::TolerantMode);
        QVERIFY(url.isValid());
        QVERIFY(!url.hasFragment());
        QCOMPARE(url.path(), QStringLiteral("/sibrelo/servizi/cookie-token.action"));
        // Split while still encoded. Decoding first would turn the %26 inside the values back into
        // "&" and split them too.
        const QStringList fields = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'), Qt::SkipEmptyParts);
        QCOMPARE(fields.size(), 2);
        // The expected field is token=t%26k%3D1%23x%20y%2Bz, with the blank as %20 and not as the
        // "+" used in the login form.
        QCOMPARE(fields.at(0), QStringLiteral("token=") + QString::fromLatin1(QUrl::toPercentEncoding(token)));
        // The whole second field decodes to the target: it stands in the query without a name and
        // "=" before it.
        QCOMPARE(QUrl::fromPercentEncoding(fields.at(1).toLatin1()), target);
    }

    // The stored login file has a random IV per write: it is not the
    // zero-IV ciphertext of its text, and a second write differs.
    void credentialsFileHasARandomIv()
    {
        if (User::keepsLoginInKeyring())
            QSKIP("a keyring runs here: the login is not kept in the file");
        acceptEveryLogin();
        User *user = AccountsFixture::startUser();
        QVERIFY(user);
        Outcome outcome(user);
        user->login(QStringLiteral("someone"), QStringLiteral("pass-word"));
        QVERIFY(outcome.wait());
        QVERIFY(outcome.success());
        const QByteArray stored = readFile(credentialsPath());
        QVERIFY(stored.startsWith(CryptoProvider::storedHeader()));
        const QByteArray plain = CryptoProvider::decryptStored(stored, EditionConfig::getCryptoKey());
        // Makes sure that the text was really recovered. With an empty result the two comparisons
        // that follow would prove nothing.
        QVERIFY(plain.contains("pass-word"));
        QVERIFY(!stored.contains(encipher(plain)));
        // Same text and same key, yet other bytes: the difference can only come from what is
        // chosen anew at each write.
        QVERIFY(CryptoProvider::encryptStored(plain, EditionConfig::getCryptoKey()) != stored);
        QCOMPARE(AccountsFixture::unixMode(credentialsPath()), 0600);
    }

    // Where a keyring runs the login lives there and not in the file; a file
    // of an earlier run moves into the keyring when it is read.
    void credentialsInTheKeyring()
    {
        // An in-memory store takes the place of the system's keyring, so the test runs the same
        // with or without one and leaves the real one alone. Switched on before the start, which
        // reads the stored login.
        SecretStore::useMemoryStoreForTests(true);
        acceptEveryLogin();
        User *user = AccountsFixture::startUser();
        QVERIFY(user);
        QVERIFY(User::keepsLoginInKeyring());
        Outcome outcome(user);
        user->login(QStringLiteral("someone"), QStringLiteral("pass-word"));
        QVERIFY(outcome.wait());
        QVERIFY(outcome.success());
        QVERIFY(!QFile::exists(credentialsPath()));
        QVERIFY(User::hasStoredLogin());
        ServiceOwner::endServices();
        // Being offline, the restarted service sends nothing. Name and password have to come from
        // the keyring, as no file was written.
        TestSupport::setProbeOffline(true);
        user = AccountsFixture::startUser();
        QVERIFY(user);
        QCOMPARE(user->getUsername(), QStringLiteral("someone"));
        QCOMPARE(user->getPassword(), QStringLiteral("pass-word"));
        // Clears the keyring, so that the second half cannot find the login of the first instead
        // of the one in the file.
        User::deleteCredentials();
        QVERIFY(!User::hasStoredLogin());
        ServiceOwner::endServices();

        // A file of the earlier form is read and moved.
        QFile old(credentialsPath());
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Written with encipher(), the form without the header that the present format starts
        // with. Reading has to accept both.
        old.write(encipher("{\"name\": \"earlier\", \"password\": \"old-pass\"}"));
        old.close();
        user = AccountsFixture::startUser();
        QVERIFY(user);
        QCOMPARE(user->getUsername(), QStringLiteral("earlier"));
        QCOMPARE(user->getPassword(), QStringLiteral("old-pass"));
        // Moved, not copied: once the login is in the keyring the file has to be gone, or it would
        // remain in two places.
        QVERIFY(!QFile::exists(credentialsPath()));
        QVERIFY(User::hasStoredLogin());
        User::deleteCredentials();
        // The switch is global, so it is set back for the tests that go on to look for the login
        // in the file.
        SecretStore::useMemoryStoreForTests(false);
    }

    void loadCredentialsReasons_data()
    {
        QTest::addColumn<QByteArray>("plain"); // enciphered before writing; empty: raw garbage
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("loads");
        QTest::newRow("damaged") << QByteArray() << QStringLiteral("(file likely empty)") << false;
        QTest::newRow("empty object") << QByteArray("{}") << QStringLiteral("(missing fields)") << false;
        // Both fields are present, so loading succeeds, but a number is not taken as text: the
        // user name ends up empty, as the last check of the test shows.
        QTest::newRow("numbers") << QByteArray("{\"name\": 1, \"password\": 2}") << QString() << true;
    }

    void loadCredentialsReasons()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QString, reason);
        QFETCH(bool, loads);
        QVERIFY(AccountsFixture::startUser());
        {
            // The block ends this recorder before the next one starts, so the message about the
            // file that doesn't exist cannot be found in the second log.
            TestSupport::LogRecorder log;
            QVERIFY(!User::getInstance()->loadCredentials());
            QVERIFY(log.contains(QStringLiteral("(file doesn't exist)")));
        }
        // An empty column stands for bytes that were never enciphered. Enciphering an empty text
        // would test another case.
        QByteArray bytes = plain.isEmpty() ? QByteArray("garbage!") : encipher(plain);
        writeFile(credentialsPath(), bytes);
        TestSupport::LogRecorder log;
        QCOMPARE(User::getInstance()->loadCredentials(), loads);
        if (!reason.isEmpty())
            QVERIFY(log.contains(reason));
        if (loads)
            QCOMPARE(User::getInstance()->getUsername(), QString());
    }

    void loginTime_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("expired");
        // Taken once, before the rows run. The limit lies between 14 and 16 minutes, and the
        // distance to either side absorbs the time that passes until a row is tested.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QTest::newRow("no file") << QByteArray() << true;
        QTest::newRow("14 minutes ago") << QByteArray::number(now - 14 * 60 * 1000) << false;
        QTest::newRow("16 minutes ago") << QByteArray::number(now - 16 * 60 * 1000) << true;
        // Content that cannot be read as a time counts as expired, the same as no file: in doubt a
        // new login is asked for.
        QTest::newRow("not a number") << QByteArray("soon") << true;
    }

    void loginTime()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, expired);
        QVERIFY(AccountsFixture::startUser());
        // An empty column means that no file is written at all, not that an empty one is.
        if (!content.isEmpty())
            writeFile(AccountsFixture::dataFolder() + "tktime.dat", content);
        QCOMPARE(SSO::getInstance()->isLoginTimeExpired(), expired);
    }

    // Passwords, their digests and tokens never reach the log, whatever the outcome.
    void noSecretsInLog()
    {
        // Starts before the services do, so the messages of the start itself are searched as well.
        TestSupport::LogRecorder log;
        SSO::setRequestTimeoutForTests(500);
        User *user = AccountsFixture::startUser();
        QVERIFY(user);
        Outcome refused(user);
        // The two wrong passwords share the beginning "Wrong-Secret", so one search string covers
        // both the refused attempt and the one that times out.
        user->login(QString::fromUtf8(DemoData::STUDENT.username), QStringLiteral("Wrong-Secret-1"));
        QVERIFY(refused.wait());
        SamplePublisher::Fault stall;
        stall.stall = true;
        stall.times = 1;
        TestSupport::publisher().setStallLimitMs(3000);
        TestSupport::publisher().setFault(kLoginPath, stall);
        Outcome timedOut(user);
        user->login(QString::fromUtf8(DemoData::STUDENT.username), QStringLiteral("Wrong-Secret-2"));
        QVERIFY(timedOut.wait());
        QVERIFY(AccountsFixture::loginOnline(DemoData::STUDENT.username, DemoData::STUDENT.password));
        // Has to be read before the logout; afterwards it is one of the strings searched for, and
        // the logout request carries it too.
        const QString token = SSO::getInstance()->getToken();
        user->logout();
        QTest::qWait(200);
        TestSupport::publisher().setStallLimitMs(10 * 60 * 1000);
        for (const QString &m : log.messages()) {
            // The digits are the beginning of the digest of the student's password, the one
            // successfulLogin looks for in cred.dat. The search ignores case because the login
            // request sends digests in upper case.
            for (const QString &secret : {QStringLiteral("Wrong-Secret"), QString::fromUtf8(DemoData::STUDENT.password),
                                          QStringLiteral("12908576550"), token})
                QVERIFY2(!m.contains(secret, Qt::CaseInsensitive), qPrintable(m));
        }
    }

private:
    static void registerAccountRoutesAgain();
    static QByteArray encipher(const QByteArray &plain);
};

#include "samplepublisher/account_routes.h"

// Puts back the publisher's normal account routes over those that answerWith replaced. The
// definition stands below the include because registerAccountRoutes is declared there.
void TestLogin::registerAccountRoutesAgain() { registerAccountRoutes(TestSupport::publisher()); }

// Enciphers with the edition's key in the plain form, without the header and the random IV of
// encryptStored. Tests use it to plant stored logins of the earlier form and to show that new ones
// differ from it.
QByteArray TestLogin::encipher(const QByteArray &plain)
{
    return CryptoProvider::encrypt(plain, EditionConfig::getCryptoKey());
}

// The class carries Q_OBJECT but is declared in a source file, so the moc output has to be
// included after it for the slots to be found and linked.
APP_TEST_CLASS(TestLogin)
#include "tst_login.moc"
