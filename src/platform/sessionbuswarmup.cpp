#include "platform/sessionbuswarmup.h"

#include "platform/warmupthreads.h"

#include <QDBusConnection>
#include <QGuiApplication>

namespace {

WarmUpThreads &threads()
{
    static WarmUpThreads t;
    return t;
}

} // namespace

namespace SessionBusWarmUp {

void start(void (*before)())
{
    // Only the X window system's bridge connects; on any other platform the
    // program makes no connection.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    threads().start([before] {
        if (before)
            before();
        QDBusConnection::sessionBus();
    });
}

void finish() { threads().joinAll(); }

} // namespace SessionBusWarmUp
