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
#include <utility>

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

// The private plugin folder of loadGenericBearerOnly (its "bearer" folder
// in it, empty), made ahead by prepareBearerFolder; its path, or empty.
std::shared_future<QString> &bearerFolder()
{
    static std::shared_future<QString> folder;
    return folder;
}

QString makeBearerFolder()
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return QString();
    if (!QDir(folder.path()).mkdir(QStringLiteral("bearer")))
        return QString();
    folder.setAutoRemove(false);
    return folder.path();
}

} // namespace

namespace NetworkWarmUp {

void prepareBearerFolder()
{
    if (bearerFolder().valid())
        return;
    auto made = std::make_shared<std::promise<QString>>();
    bearerFolder() = made->get_future().share();
    threads().start([made] { made->set_value(makeBearerFolder()); });
}

void loadGenericBearerOnly()
{
#ifndef QT_NO_BEARERMANAGEMENT
    // The plugins are looked for once, when the configuration manager is
    // first made; it stays made while the application object lives. For
    // that moment the only plugin path is a folder of this process's own
    // (private, made ahead on a worker and removed there afterwards) that
    // holds nothing but the generic plugin, the first one the usual paths
    // hold. Set back, the usual paths are not searched again by the other
    // kinds of plugins, which have searched them already.
    const QStringList paths = QCoreApplication::libraryPaths();
    QString generic;
    for (const QString &path : paths) {
        const QString candidate = path + QStringLiteral("/bearer/libqgenericbearer.so");
        if (QFileInfo::exists(candidate)) {
            generic = candidate;
            break;
        }
    }
    // Made ahead for this call alone (a later pass makes its own). Without
    // that plugin, or without the folder, every plugin is loaded as Qt does
    // it: the online state is never lost.
    const std::shared_future<QString> ahead = std::exchange(bearerFolder(), {});
    const QString folder = ahead.valid() ? ahead.get() : makeBearerFolder();
    if (folder.isEmpty())
        return;
    if (!generic.isEmpty() && QFile::link(generic, folder + QStringLiteral("/bearer/libqgenericbearer.so"))) {
        QCoreApplication::setLibraryPaths({folder});
        {
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            const QNetworkConfigurationManager configurations;
            QT_WARNING_POP
        }
        QCoreApplication::setLibraryPaths(paths);
    }
    threads().start([folder] { QDir(folder).removeRecursively(); });
#endif
}

void startTls(void (*afterTls)())
{
    if (tlsLoaded().valid())
        return;
    auto done = std::make_shared<std::promise<void>>();
    tlsLoaded() = done->get_future().share();
    threads().start([done, afterTls] {
        warmTls();
        done->set_value();
        if (afterTls)
            afterTls();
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
