/*
 * Finds and loads the program's shared-library modules by name and hands out the functions they
 * export. A request goes from resolve() to loaded(), which keeps one record per name in a
 * process-wide hash, and locate() picks the file from the folders that searchFolders() gives. The
 * outcome of the first attempt stands for the rest of the run, good or bad. One mutex guards the
 * hash; loaded() does not take it, so its callers must hold it already.
 */
#include "platform/modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>
#include <QtDebug>

#ifndef APP_BUILD_DIR
#define APP_BUILD_DIR ""
#endif

namespace {

struct Module {
    QLibrary *library = nullptr;
    bool tried = false;
    QString failure;
};

QMutex &lock()
{
    static QMutex m;
    return m;
}

QHash<QByteArray, Module> &modules()
{
    static QHash<QByteArray, Module> m;
    return m;
}

QString fileName(const char *name) { return QStringLiteral("libcalvise_%1.so").arg(QString::fromLatin1(name)); }

QString locate(const char *name)
{
    const QString file = fileName(name);
    const QStringList folders =
        Modules::searchFolders(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString(),
                               QString::fromUtf8(APP_BUILD_DIR));
    for (const QString &folder : qAsConst(folders)) {
        const QString candidate = folder + QLatin1Char('/') + file;
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    // With no match the first folder's path is returned anyway, so that the load fails with an
    // error naming a real place.
    return folders.isEmpty() ? file : folders.first() + QLatin1Char('/') + file;
}

// Loads under the lock: two threads asking at once load the module once.
Module &loaded(const char *name)
{
    Module &m = modules()[QByteArray(name)];
    if (m.tried)
        return m;
    // Set before the attempt and never cleared, so a module that failed is not tried again.
    m.tried = true;
    auto *library = new QLibrary(locate(name));
    // The modules' objects are deleted by the program; the library stays
    // mapped until the process ends.
    library->setLoadHints(QLibrary::PreventUnloadHint);
    if (library->load()) {
        m.library = library;
    } else {
        m.failure = library->errorString();
        qWarning("Module %s could not be loaded: %s", name, qPrintable(m.failure));
        delete library;
    }
    return m;
}

} // namespace

namespace Modules {

QStringList searchFolders(const QString &programFolder, const QString &buildFolder)
{
    QStringList folders;
    if (programFolder.isEmpty())
        return folders;
    const QString own = QDir::cleanPath(programFolder);
    folders << own;
    if (buildFolder.isEmpty())
        return folders;
    const QString canonical = QFileInfo(buildFolder).canonicalFilePath();
    const QString root = QDir::cleanPath(canonical.isEmpty() ? buildFolder : canonical);
    const QString built = root + QStringLiteral("/bin");
    // The added slash keeps a sibling out: with root /b, the program folder /b/tests also gets
    // /b/bin, while /b2 does not. A program already in /b/bin gets no second entry.
    if ((own == root || own.startsWith(root + QLatin1Char('/'))) && own != built)
        folders << built;
    return folders;
}

void *resolve(const char *name, const char *symbol)
{
    QMutexLocker locker(&lock());
    Module &m = loaded(name);
    if (!m.library)
        return nullptr;
    QFunctionPointer f = m.library->resolve(symbol);
    if (!f)
        qWarning("Module %s has no function %s", name, symbol);
    return reinterpret_cast<void *>(f);
}

void preload(const char *name)
{
    {
        QMutexLocker locker(&lock());
        if (modules().value(QByteArray(name)).tried)
            return;
    }
    // A deep copy, because the caller's pointer may be gone when the worker runs.
    const QByteArray kept(name);
    QThreadPool::globalInstance()->start([kept] {
        QMutexLocker locker(&lock());
        loaded(kept.constData());
    });
}

QString failure(const char *name)
{
    QMutexLocker locker(&lock());
    return modules().value(QByteArray(name)).failure;
}

QString path(const char *name) { return locate(name); }

} // namespace Modules
