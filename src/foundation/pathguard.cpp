/*
 * Checks names and paths by their text and, where links matter, by what the disk holds. safeJoin
 * cleans a joined path and then asks isInside, which compares text alone; canonicalFolderInside
 * first runs both folders through canonicalPath, so links are resolved before the same comparison.
 * A refused join or folder comes back as an empty string, which callers must test for.
 */
#include "foundation/pathguard.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

namespace PathGuard {

bool isSafeComponent(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0)
            return false;
    }
    return true;
}

bool isInside(const QString &folder, const QString &path)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    QString base = QDir::cleanPath(QDir(folder).absolutePath());
    // A relative path is taken from the folder, not from the working directory.
    const QString target = QDir::cleanPath(QDir(folder).absoluteFilePath(path));
    if (target == base)
        return true;
    // The closing slash keeps "/data/book2" from counting as inside "/data/book"; a root base
    // already ends with one.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return target.startsWith(base);
}

QString canonicalPath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString head = cleaned;
    QString tail;
    // Cuts the path back to its longest existing part: with only "/a" on disk, "/a/b/c" moves "/c"
    // and then "/b" into the tail, which is put back behind the resolved "/a".
    while (!head.isEmpty()) {
        const QFileInfo info(head);
        if (info.exists())
            return QDir::cleanPath(info.canonicalFilePath() + tail);
        // A link to nothing could be made to point anywhere later.
        if (info.isSymLink())
            return QString();
        const int slash = head.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            break;
        tail.prepend(head.mid(slash));
        head.truncate(slash);
    }
    return cleaned;
}

QString canonicalFolderInside(const QString &base, const QString &folder, const char *context)
{
    const QString realBase = canonicalPath(base);
    const QString real = canonicalPath(folder);
    if (realBase.isEmpty() || real.isEmpty() || folder.contains(QChar(0)) || !isInside(realBase, real)) {
        qWarning() << context << "Refused folder" << folder << "outside" << base;
        return QString();
    }
    return real;
}

QString safeJoin(const QString &folder, const QString &relative, const char *context)
{
    if (folder.isEmpty() || relative.isEmpty() || relative.contains(QChar(0)) || relative.contains(QLatin1Char('\\'))
        || QDir::isAbsolutePath(relative)) {
        qWarning() << context << "Refused path" << relative << "in" << folder;
        return QString();
    }
    const QString joined = QDir::cleanPath(QDir(folder).absoluteFilePath(relative));
    // isInside accepts the folder itself, so "sub/.." needs the second test.
    if (!isInside(folder, joined) || joined == QDir::cleanPath(QDir(folder).absolutePath())) {
        qWarning() << context << "Refused path" << relative << "in" << folder;
        return QString();
    }
    return joined;
}

} // namespace PathGuard
