#include "sync/classmanager.h"

#include "foundation/filemanager.h"

#include <QDir>

ClassManager *ClassManager::getInstance()
{
    static ClassManager instance;
    return &instance;
}

ClassManager::ClassManager()
    : newActivityPath(QStringLiteral("widget/newActivity/cm?")), folderName(QStringLiteral("cm"))
{
}

void ClassManager::start() {}

QString ClassManager::getFolder() const
{
    return FileManager::getUserFolder() + folderName;
}

bool ClassManager::createFolders()
{
    const QString base = getFolder();
    bool result = true;
    if (!QDir(base).exists())
        result = QDir(base).mkpath(QStringLiteral("."));
    for (const QString &name : Notebook::getFolderNames()) {
        const QString folder = base + QLatin1Char('/') + name;
        result = QDir(folder).exists() ? true : QDir(folder).mkpath(QStringLiteral("."));
    }
    return result;
}

QList<Notebook> ClassManager::getNotebooks() const
{
    return notebooks;
}
