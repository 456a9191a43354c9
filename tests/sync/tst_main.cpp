// The synchronisation tests: one program, several test classes, all against
// one in-process sample publisher and a temporary home folder.
#include "env.h"

#include "accounts/user.h"
#include "foundation/editionconfig.h"
#include "samplepublisher/cm_routes.h"
#include "sync/sync.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tst_sync-XXXXXX"));
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    QDir::setCurrent(home.path());
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    qRegisterMetaType<UserData>("UserData");
    SamplePublisher &publisher = SyncEnv::publisher();
    if (!publisher.start()) {
        qCritical("sample publisher did not start");
        return 1;
    }
    registerCmRoutes(publisher);
    QJsonObject edition = publisher.editionSettings();
    edition.insert(QStringLiteral("CREDENTIALS_KEY"), QStringLiteral("TestKey123456789"));
    EditionConfig::loadForTests(edition);
    if (!SyncEnv::loginStudent()) {
        qCritical("the demo student could not log in");
        return 1;
    }

    // "<program> [TestClass] [QTest options]" runs one class only.
    const int failures = TestSupport::runRegistered(app.arguments());
    Sync::destroy();
    User::destroy();
    publisher.stop();
    return failures == 0 ? 0 : 1;
}
