#include "foundation/pathguard.h"

#include <QDir>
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
    const QString target = QDir::cleanPath(QDir(folder).absoluteFilePath(path));
    if (target == base)
        return true;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return target.startsWith(base);
}

QString safeJoin(const QString &folder, const QString &relative, const char *context)
{
    if (folder.isEmpty() || relative.isEmpty() || relative.contains(QChar(0)) || relative.contains(QLatin1Char('\\'))
        || QDir::isAbsolutePath(relative)) {
        qWarning() << context << "Refused path" << relative << "in" << folder;
        return QString();
    }
    const QString joined = QDir::cleanPath(QDir(folder).absoluteFilePath(relative));
    if (!isInside(folder, joined) || joined == QDir::cleanPath(QDir(folder).absolutePath())) {
        qWarning() << context << "Refused path" << relative << "in" << folder;
        return QString();
    }
    return joined;
}

} // namespace PathGuard
