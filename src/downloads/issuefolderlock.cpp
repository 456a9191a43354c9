#include "downloads/issuefolderlock.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace IssueFolderLock {

namespace {
QMutex &claimsMutex()
{
    static QMutex mutex;
    return mutex;
}
QSet<QString> &claims()
{
    static QSet<QString> set;
    return set;
}
} // namespace

bool tryClaim(const QString &issueCode)
{
    QMutexLocker locker(&claimsMutex());
    if (claims().contains(issueCode))
        return false;
    claims().insert(issueCode);
    return true;
}

void release(const QString &issueCode)
{
    QMutexLocker locker(&claimsMutex());
    claims().remove(issueCode);
}

bool isClaimed(const QString &issueCode)
{
    QMutexLocker locker(&claimsMutex());
    return claims().contains(issueCode);
}

} // namespace IssueFolderLock
