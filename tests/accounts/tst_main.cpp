// The accounts tests: one program, several test classes, all against one
// in-process sample publisher and a temporary home folder.
#include "testenv.h"

#include "accounts/user.h"
#include "foundation/editionconfig.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

int main(int argc, char **argv)
{
    // Paths are read from HOME: set it before anything asks for one.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tst_accounts-XXXXXX"));
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    QDir::setCurrent(home.path());   // the device-id file is relative to it
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));

    QApplication app(argc, argv);
    qRegisterMetaType<UserData>("UserData");
    if (!TestEnv::publisher().start()) {
        qCritical("sample publisher did not start");
        return 1;
    }
    TestEnv::loadEdition();

    // "<program> [TestClass] [QTest options]" runs one class only.
    const int failures = TestSupport::runRegistered(app.arguments());
    TestEnv::reset();
    User::destroy();
    TestEnv::publisher().stop();
    return failures == 0 ? 0 : 1;
}
