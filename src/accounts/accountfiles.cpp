#include "accounts/accountfiles.h"

#include "foundation/filemanager.h"
#include "foundation/wholefile.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

namespace AccountFiles {

bool writePrivate(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return false;
    // A file that already holds these bytes is left as it is (a write waits
    // for the disk to take it); only its mode is made owner-only again.
    {
        QFile kept(path);
        if (kept.size() == bytes.size() && kept.open(QIODevice::ReadOnly) && kept.readAll() == bytes) {
            kept.close();
            return kept.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
    // Not QSaveFile: its commit reports success when the last buffered
    // bytes could not be written (a full disk), putting a short file in
    // place of the whole one.
    return WholeFile::write(path, bytes, "AccountFiles::writePrivate()");
}

bool replacePrivate(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return false;
    // A temporary file beside it (made 0600), renamed over it once written.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    file.close();
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}

void protectFolder(const QString &folder)
{
    if (folder.isEmpty())
        return;
    FileManager::ensureFolder(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString readText(const QString &path, bool *ok)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return QString();
    }
    QByteArray bytes = file.readAll();
    file.close();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    if (ok)
        *ok = true;
    return QString::fromUtf8(bytes);
}

} // namespace AccountFiles
