// Whose user folder is in use comes from the provider that the account
// installs: the folder follows it, and without one it is the data folder.
#include "accounts/user.h"
#include "foundation/filemanager.h"
#include "shell/serviceowner.h"
#include "shell/startupseams.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include <QFileInfo>
#include <QtTest>

class TestUserNameProvider : public QObject
{
    Q_OBJECT

    // The provider that the program's start-up installs: the session user's.
    static void restoreUserProvider()
    {
        ServiceOwner::endServices();
        ApplicationShell::installStartupSeams();
    }

private slots:
    // Every case starts without a session user.
    void cleanup() { ServiceOwner::endServices(); }

    void userFolderFollowsTheProvider()
    {
        UserTestAccess::setUsername(QStringLiteral("account.name"));
        QString name = QStringLiteral("carla");
        FileManager::setUserNameProvider([&name] { return name; });
        const QString root = FileManager::getAppFolder();
        QCOMPARE(FileManager::getUserFolder(), root + "carla/");
        QVERIFY(QFileInfo(root + "carla").isDir());
        name = QStringLiteral("dino");
        QCOMPARE(FileManager::getUserFolder(), root + "dino/");
        QCOMPARE(FileManager::getUserIdFilePath(), root + "dino/uid.dat");
        name.clear();
        QCOMPARE(FileManager::getUserFolder(), root + "/");
        FileManager::setUserNameProvider(nullptr);
    }

    void withoutProviderTheDataFolder()
    {
        UserTestAccess::setUsername(QStringLiteral("account.name"));
        FileManager::setUserNameProvider(nullptr);
        const QString root = FileManager::getAppFolder();
        QCOMPARE(FileManager::getUserFolder(), root + "/");
        QCOMPARE(FileManager::getUserIdFilePath(), root + "/uid.dat");
    }

    void theAccountInstallsAndRemovesIt()
    {
        const QString root = FileManager::getAppFolder();
        restoreUserProvider();
        UserTestAccess::setUsername(QStringLiteral("eva"));
        QCOMPARE(FileManager::getUserFolder(), root + "eva/");
        UserTestAccess::setUsername(QStringLiteral("fabio"));
        QCOMPARE(FileManager::getUserFolder(), root + "fabio/");
        ServiceOwner::endServices();
        QCOMPARE(FileManager::getUserFolder(), root + "/");
        // A new session user is followed as well.
        UserTestAccess::setUsername(QStringLiteral("gino"));
        QCOMPARE(FileManager::getUserFolder(), root + "gino/");
    }
};

APP_TEST_CLASS(TestUserNameProvider)
#include "tst_usernameprovider.moc"
