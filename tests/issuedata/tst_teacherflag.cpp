// The teacher flag of the open issue: read from the account layer once per
// issue (not on every page turn), read again after a new issue, a login or a
// logout, and false without a provider. Also: clearing the areas before a
// reload lists every area once per page.
#include "issuefixture.h"
#include "shell/startupseams.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/cryptoprovider.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "shell/serviceowner.h"

#include <QJsonObject>
#include <QtTest>

namespace {

const QString kIssue = QStringLiteral("TEACHFLAG");

// Page 1: a plain link, an open extra and a teacher-only extra.
QStringList teacherIssue()
{
    using namespace Fixture;
    return {page(1, 1, "1"),
            page(2, 2, "2"),
            area("link", "link", 1),
            area("open", "extra", 1),
            area("teacher", "extra", 1),
            area("other", "extra", 2),
            extra("open", 1, "Open", "video", "false"),
            extra("teacher", 1, "Teacher", "video", "true"),
            extra("other", 2, "Other", "audio", "false")};
}

const QStringList kAll{"link", "open", "teacher"};
const QStringList kStudent{"link", "open"};

QString credentialsPath() { return FileManager::getAppFolder() + FileManager::getCredentialsFileName(); }

} // namespace

class TestTeacherFlag : public QObject
{
    Q_OBJECT

    IssueManager *im = nullptr;
    int calls = 0;
    bool teacher = false;

    void installCountingProvider()
    {
        IssueManager::setTeacherFlagProvider([this] {
            ++calls;
            return teacher;
        });
    }

    // The provider that the program's start-up installs: the session user's.
    static void restoreUserProvider()
    {
        ServiceOwner::endServices();
        ApplicationShell::installStartupSeams();
    }

private slots:
    void initTestCase()
    {
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("alice"));
        im = IssueManager::getInstance();
        Fixture::writeIssue(kIssue, teacherIssue());
    }

    void init()
    {
        calls = 0;
        teacher = false;
        UserTestAccess::setUsername(QStringLiteral("alice"));
    }

    void cleanupTestCase()
    {
        QFile::remove(credentialsPath());
        im->setIssue(QString());
        // The next user of the account makes it again, with its provider.
        ServiceOwner::endServices();
    }

    void readOncePerOpenIssue()
    {
        installCountingProvider();
        teacher = true;
        im->setIssue(kIssue);
        const int afterOpening = calls;
        QVERIFY(afterOpening <= 1);
        // Page turns back and forth: the flag is not read again.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(im->getAreaIdsByPosition(1), kAll);
            QCOMPARE(im->getAreaIdsByPosition(2), QStringList{"other"});
            QCOMPARE(im->getAreaIdsByPageId("1"), kAll);
        }
        QCOMPARE(calls, 1);
        // Kept for the open issue even when the account's answer changes...
        teacher = false;
        QCOMPARE(im->getAreaIdsByPosition(1), kAll);
        QVERIFY(IssueManager::teacherContentsVisible());
        QCOMPARE(calls, 1);
        // ...until a new issue opens.
        im->setIssue(kIssue);
        QCOMPARE(im->getAreaIdsByPosition(1), kStudent);
        QCOMPARE(im->getAreaIdsByPosition(1), kStudent);
        QCOMPARE(calls, 2);
        // A reset (a login or a logout) reads it again on the next use.
        teacher = true;
        IssueManager::resetTeacherFlag();
        QCOMPARE(calls, 2);
        QCOMPARE(im->getAreaIdsByPosition(1), kAll);
        QCOMPARE(calls, 3);
        // A new provider is read afresh too.
        installCountingProvider();
        teacher = false;
        QCOMPARE(im->getAreaIdsByPosition(1), kStudent);
        QCOMPARE(calls, 4);
    }

    void withoutProviderNoTeacherContents()
    {
        installCountingProvider();
        teacher = true;
        im->setIssue(kIssue);
        QVERIFY(IssueManager::teacherContentsVisible());
        IssueManager::setTeacherFlagProvider(nullptr);
        QVERIFY(!IssueManager::teacherContentsVisible());
        QCOMPARE(im->getAreaIdsByPosition(1), kStudent);
        im->setIssue(kIssue);
        QVERIFY(!IssueManager::teacherContentsVisible());
        QCOMPARE(im->getAreaIdsByPosition(1), kStudent);
        QCOMPARE(im->getExtraContentsList().size(), 2);
    }

    // The start-up's provider follows the session user; the account resets
    // the flag when the teacher right changes and on every login and logout;
    // without a session user no teacher contents show.
    void theAccountProvidesAndResets()
    {
        restoreUserProvider();
        User *user = User::getInstance();
        UserTestAccess::setUsername(QStringLiteral("alice"));
        im->setIssue(kIssue);
        QVERIFY(!IssueManager::teacherContentsVisible()); // not logged in

        // An offline session of a teacher: the stored login and the right.
        {
            QFile f(credentialsPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(CryptoProvider::encrypt(R"({"name":"alice","password":"pw"})", EditionConfig::getCryptoKey()));
        }
        user->setTeacher(true);
        QCOMPARE(im->getAreaIdsByPosition(1), kAll);
        // The stored login is not read again on a page turn.
        QFile::rename(credentialsPath(), credentialsPath() + ".away");
        QCOMPARE(im->getAreaIdsByPosition(1), kAll);
        QFile::rename(credentialsPath() + ".away", credentialsPath());

        // A logout.
        user->logout();
        QFile::remove(credentialsPath());
        QCOMPARE(im->getAreaIdsByPosition(1), kStudent);

        // Logged in again as a teacher, then a failed login (a wrong
        // password offline) ends the session: no teacher contents then.
        {
            QFile f(credentialsPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(CryptoProvider::encrypt(R"({"name":"alice","password":"pw"})", EditionConfig::getCryptoKey()));
        }
        user->setTeacher(true);
        QCOMPARE(im->getAreaIdsByPosition(1), kAll);
        user->login(QStringLiteral("alice"), QStringLiteral("not the password"));
        QVERIFY(!QFile::exists(credentialsPath()));
        QVERIFY(!user->canSeeTeacherContents());
        QCOMPARE(im->getAreaIdsByPosition(1), kStudent);

        // Without the session user no teacher contents show.
        user->setTeacher(true);
        ServiceOwner::endServices();
        QVERIFY(!IssueManager::teacherContentsVisible());
    }

    // ---- areas ---------------------------------------------------------------

    void clearedAreasReloadOncePerPage()
    {
        IssueManager::setTeacherFlagProvider([] { return true; });
        im->setIssue(kIssue);
        QCOMPARE(im->getAreaIdsByPageId("1"), kAll);
        for (int round = 0; round < 2; ++round) {
            im->clearAreas();
            QVERIFY(im->getAreas().isEmpty());
            QVERIFY(im->getAreaIdsByPageId("1").isEmpty());
            im->loadAreas();
            QCOMPARE(im->getAreaIdsByPageId("1"), kAll);
            QCOMPARE(im->getAreaIdsByPageId("2"), QStringList{"other"});
            QCOMPARE(im->getAreas().size(), 4);
        }
    }

    // Whether a page hides anything from a student is found once for the
    // areas it lists and kept: never for the areas of another issue, nor
    // for the areas read again after they were cleared, nor across a
    // teacher's view.
    void aPageHidesWhatItsCurrentAreasHide()
    {
        IssueManager::setTeacherFlagProvider([this] { return teacher; });
        const QString open = QStringLiteral("TEACHOPEN");
        Fixture::writeIssue(open,
                            {Fixture::page(1, 1, "1"), Fixture::area("link", "link", 1),
                             Fixture::area("open", "extra", 1), Fixture::extra("open", 1, "Open", "video")});
        const QStringList openAreas{"link", "open"};
        for (int round = 0; round < 2; ++round) {
            im->setIssue(open);
            QCOMPARE(im->getAreaIdsByPageId("1"), openAreas);
            QCOMPARE(im->getAreaIdsByPosition(1), openAreas);
            // The same page of another issue hides its teacher's extra.
            im->setIssue(kIssue);
            QCOMPARE(im->getAreaIdsByPosition(1), kStudent);
            QCOMPARE(im->getAreaIdsByPageId("1"), kStudent);
        }

        // The open issue's extra made a teacher's one, its areas read again.
        im->setIssue(open);
        QCOMPARE(im->getAreaIdsByPageId("1"), openAreas);
        QVERIFY(Fixture::exec(FileManager::getIssueDbPath(open),
                              {"UPDATE extra_content SET restricted = 'true' WHERE area_id = 'open'"}));
        im->clearAreas();
        im->loadAreas();
        QCOMPARE(im->getAreaIdsByPageId("1"), QStringList{"link"});
        QCOMPARE(im->getAreaIdsByPosition(1), QStringList{"link"});

        // A teacher sees it all, a student again what a student sees.
        im->setIssue(kIssue);
        teacher = true;
        IssueManager::resetTeacherFlag();
        QCOMPARE(im->getAreaIdsByPosition(1), kAll);
        teacher = false;
        IssueManager::resetTeacherFlag();
        QCOMPARE(im->getAreaIdsByPosition(1), kStudent);
        QCOMPARE(im->getAreaIdsByPosition(1), kStudent);
    }
};

APP_TEST_CLASS(TestTeacherFlag)
#include "tst_teacherflag.moc"
