/*
 * Keeps the claimed issue codes in one set shared by the whole process; the test and the insert in
 * tryClaim() happen under one lock, so two threads cannot both win the same code.
 */
#include "downloads/issuefolderlock.h"

#include <QSet>

#include <mutex>

namespace IssueFolderLock {

namespace {
std::mutex &claimsMutex()
{
    static std::mutex mutex;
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
    std::lock_guard<std::mutex> locker(claimsMutex());
    if (claims().contains(issueCode))
        return false;
    claims().insert(issueCode);
    return true;
}

// No owner is recorded: a release frees the code whoever claimed it, and does nothing for an
// unclaimed one.
void release(const QString &issueCode)
{
    std::lock_guard<std::mutex> locker(claimsMutex());
    claims().remove(issueCode);
}

bool isClaimed(const QString &issueCode)
{
    std::lock_guard<std::mutex> locker(claimsMutex());
    return claims().contains(issueCode);
}

} // namespace IssueFolderLock
