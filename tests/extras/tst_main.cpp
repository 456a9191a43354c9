// The extras tests: one program, several test classes, one in-process
// sample publisher and a temporary home folder.
#include "testenv.h"

#include "accounts/onlinestatus.h"
#include "accounts/user.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tst_extras-XXXXXX"));
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    QDir::setCurrent(home.path());
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    if (!TestEnv::publisher().start()) {
        qCritical("sample publisher did not start");
        return 1;
    }
    TestEnv::reset();

    // "<program> [TestClass] [QTest options]" runs one class only.
    const int failures = TestSupport::runRegistered(app.arguments());
    OnlineStatus::destroy();
    User::destroy();
    TestEnv::publisher().stop();
    return failures == 0 ? 0 : 1;
}
