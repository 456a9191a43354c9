#include "platform/networkwarmup.h"

#include "platform/warmupthreads.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSslConfiguration>

namespace {

WarmUpThreads &threads()
{
    static WarmUpThreads t;
    return t;
}

void warmTls()
{
    // Loads the library, lists its ciphers and curves, and finds the
    // system's certificate store (read when a certificate is checked).
    QSslConfiguration::defaultConfiguration();
}

void warmNetworkAccess()
{
    // The configuration manager it starts is the process's own: made on
    // this thread, Qt hands it to the GUI thread.
    QNetworkAccessManager manager;
}

} // namespace

namespace NetworkWarmUp {

void start(void (*afterTls)())
{
    if (!QCoreApplication::instance())
        return;
    threads().start([afterTls] {
        warmTls();
        if (afterTls)
            afterTls();
    });
    threads().start(warmNetworkAccess);
}

void finish() { threads().joinAll(); }

} // namespace NetworkWarmUp
