#include "platform/networkwarmup.h"

#include "platform/warmupthreads.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkConfigurationManager>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <future>
#include <memory>

namespace {

WarmUpThreads &threads()
{
    static WarmUpThreads t;
    return t;
}

// The TLS library's loading, started once per process; what runs after it
// waits for it to end.
std::shared_future<void> &tlsLoaded()
{
    static std::shared_future<void> loaded;
    return loaded;
}

void warmTls()
{
    // Loads the library, lists its ciphers and curves, and finds the
    // system's certificate store (read when a certificate is checked).
    QSslConfiguration::defaultConfiguration();
}

// The first network manager's making, started once per process.
std::shared_future<void> &networkAccessMade()
{
    static std::shared_future<void> made;
    return made;
}

void warmNetworkAccess(const std::shared_ptr<std::promise<void>> &made)
{
    // What the first manager sets up (the access backends' list, the types
    // its replies pass between threads) serves every manager of the
    // process: the GUI thread's find it made.
    QNetworkAccessManager manager;
    made->set_value();
    // The login's answer is written through files of passing names, whose
    // first one seeds the process's random generator from the processor
    // (half a millisecond on the GUI thread otherwise). It is thread-safe.
    QRandomGenerator::global()->generate();
}

} // namespace

namespace NetworkWarmUp {

void loadGenericBearerOnly()
{
#ifndef QT_NO_BEARERMANAGEMENT
    // The plugins are looked for once, when the configuration manager is
    // first made; it stays made while the application object lives. For
    // that moment the only plugin path is a folder of this process's own
    // (made private, and removed again at once) that holds nothing but the
    // generic plugin, the first one the usual paths hold. Set back, the
    // usual paths are not searched again by the other kinds of plugins,
    // which have searched them already.
    const QStringList paths = QCoreApplication::libraryPaths();
    QString generic;
    for (const QString &path : paths) {
        const QString candidate = path + QStringLiteral("/bearer/libqgenericbearer.so");
        if (QFileInfo::exists(candidate)) {
            generic = candidate;
            break;
        }
    }
    // Without that plugin, or without the folder, every plugin is loaded
    // as Qt does it: the online state is never lost.
    QTemporaryDir folder;
    if (generic.isEmpty() || !folder.isValid() || !QDir(folder.path()).mkdir(QStringLiteral("bearer"))
        || !QFile::link(generic, folder.filePath(QStringLiteral("bearer/libqgenericbearer.so"))))
        return;
    QCoreApplication::setLibraryPaths({folder.path()});
    {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        const QNetworkConfigurationManager configurations;
        QT_WARNING_POP
    }
    QCoreApplication::setLibraryPaths(paths);
#endif
}

void startTls()
{
    if (tlsLoaded().valid())
        return;
    auto done = std::make_shared<std::promise<void>>();
    tlsLoaded() = done->get_future().share();
    threads().start([done] {
        warmTls();
        done->set_value();
    });
}

void start(void (*afterTls)())
{
    if (!QCoreApplication::instance())
        return;
    startTls();
    if (afterTls) {
        threads().start([afterTls, loaded = tlsLoaded()] {
            loaded.wait();
            afterTls();
        });
    }
    auto made = std::make_shared<std::promise<void>>();
    networkAccessMade() = made->get_future().share();
    threads().start([made] { warmNetworkAccess(made); });
}

void waitForNetworkAccess()
{
    const std::shared_future<void> made = networkAccessMade();
    if (made.valid())
        made.wait();
}

void finish() { threads().joinAll(); }

} // namespace NetworkWarmUp
