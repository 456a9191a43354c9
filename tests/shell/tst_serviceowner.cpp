// The one owner of the process-wide services: it ends every service that
// was made, the highest layer first and each after the ones that use it,
// and a pass ends whatever services it made, whoever asked for them first.

#include "accounts/notifications.h"
#include "accounts/onlinestatus.h"
#include "accounts/sso.h"
#include "accounts/trackinghandler.h"
#include "accounts/user.h"
#include "epub/tabcontentsdbmanager.h"
#include "extras/extrasmanager.h"
#include "extras/quizorasdbmanager.h"
#include "extras/vitrinsearchengine.h"
#include "foundation/messagebox.h"
#include "shell/applicationpass.h"
#include "shell/serviceowner.h"
#include "sync/sync.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"
#include "usercontents/archivedbmanager.h"

#include <QSqlDatabase>
#include <QTimer>
#include <QtTest>

namespace {

// What was ended, in order; for the archive, whether its connection was
// still there when each one went.
struct Endings {
    QStringList names;
    QList<bool> archiveOpen;

    void watch(QObject *service, const QString &name)
    {
        QObject::connect(service, &QObject::destroyed, [this, name] {
            names << name;
            archiveOpen << QSqlDatabase::contains(ArchiveDbManager::CONNECTION_NAME);
        });
    }
    bool archiveOpenAt(const QString &name) const
    {
        const int at = names.indexOf(name);
        return at >= 0 && archiveOpen.at(at);
    }
};

// Makes every service, watching those that are objects.
void makeEveryService(Endings &endings)
{
    UserTestAccess::setUsername(QStringLiteral("owner1"));
    endings.watch(OnlineStatus::getInstance(), QStringLiteral("OnlineStatus"));
    endings.watch(SSO::getInstance(), QStringLiteral("SSO"));
    endings.watch(User::getInstance(), QStringLiteral("User"));
    endings.watch(Notifications::getInstance(), QStringLiteral("Notifications"));
    endings.watch(TrackingHandler::getInstance(), QStringLiteral("TrackingHandler"));
    ArchiveDbManager::getInstance();
    endings.watch(Sync::getInstance(), QStringLiteral("Sync"));
    endings.watch(ExtrasManager::getInstance(), QStringLiteral("ExtrasManager"));
    endings.watch(QuizorasDbManager::getInstance(), QStringLiteral("QuizorasDbManager"));
    endings.watch(VitrinSearchEngine::getInstance(), QStringLiteral("VitrinSearchEngine"));
    TabContentsDbManager::getInstance();
}

} // namespace

class TestServiceOwner : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ServiceOwner::endServices(); }

    // Every service goes, those of the highest layer first and, within a
    // layer, each before the ones it uses; the archive outlives the
    // synchronisation and goes before the accounts. Ending twice changes
    // nothing, and the services can be made again afterwards, as the next
    // login makes them.
    void endsEveryServiceHighestLayerFirst()
    {
        for (int round = 0; round < 2; ++round) {
            Endings endings;
            makeEveryService(endings);
            QVERIFY(QSqlDatabase::contains(ArchiveDbManager::CONNECTION_NAME));
            ServiceOwner::endServices();
            QCOMPARE(endings.names,
                     (QStringList{"VitrinSearchEngine", "QuizorasDbManager", "ExtrasManager", "Sync", "TrackingHandler",
                                  "Notifications", "User", "SSO", "OnlineStatus"}));
            QVERIFY(endings.archiveOpenAt(QStringLiteral("Sync")));
            QVERIFY(!endings.archiveOpenAt(QStringLiteral("TrackingHandler")));
            QVERIFY(!QSqlDatabase::contains(ArchiveDbManager::CONNECTION_NAME));
            QVERIFY(!QSqlDatabase::contains(TabContentsDbManager::CONNECTION_NAME));
            QVERIFY(User::existing() == nullptr);
            QVERIFY(QuizorasDbManager::existing() == nullptr);
            ServiceOwner::endServices();
            QCOMPARE(endings.names.size(), 9);
        }
    }

    // A pass ends the services made during it, whoever made them (here
    // none of the screens that used to end some of them exists) and
    // whether or not the user got as far as the dashboard or a book.
    void aPassEndsTheServicesItMade()
    {
        MessageBox::Recorder boxes;
        User::deleteCredentials();
        Endings endings;
        bool madeInPass = false;
        QTimer::singleShot(200, [&] {
            makeEveryService(endings);
            madeInPass = true;
            QCoreApplication::exit(0);
        });
        QCOMPARE(ApplicationShell::runPass(), 0);
        QVERIFY(madeInPass);
        QCOMPARE(endings.names.size(), 9);
        QVERIFY(!QSqlDatabase::contains(ArchiveDbManager::CONNECTION_NAME));
        QVERIFY(User::existing() == nullptr);
        ApplicationShell::resetProcessSingletons();
    }
};

APP_TEST_CLASS(TestServiceOwner)
#include "tst_serviceowner.moc"
