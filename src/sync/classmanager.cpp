/*
 * Gives access to one shared object that derives the class-management folder from the user's
 * folder and creates it with its notebook subfolders.
 */
#include "sync/classmanager.h"

#include "foundation/filemanager.h"

#include <QDir>

ClassManager *ClassManager::getInstance()
{
    // Built on the first call and destroyed at program exit; callers must not delete it.
    static ClassManager instance;
    return &instance;
}

ClassManager::ClassManager()
    : newActivityPath(QStringLiteral("widget/newActivity/cm?"))
    , folderName(QStringLiteral("cm"))
{}

void ClassManager::start() {}

// Joined without a separator, so getUserFolder() has to end with one.
QString ClassManager::getFolder() const { return FileManager::getUserFolder() + folderName; }

bool ClassManager::createFolders()
{
    const QString base = getFolder();
    bool result = true;
    FileManager::ensureFolder(base);
    result = QDir(base).exists();
    for (const QString &name : Notebook::getFolderNames()) {
        const QString folder = base + QLatin1Char('/') + name;
        FileManager::ensureFolder(folder);
        result = QDir(folder).exists();
    }
    return result;
}

QList<Notebook> ClassManager::getNotebooks() const { return notebooks; }
