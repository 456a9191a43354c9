#include "shell/startupseams.h"

#include "accounts/user.h"
#include "extras/quizorasdbmanager.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "sync/synctestsstore.h"

namespace ApplicationShell {

void installStartupSeams()
{
    // Whose data is in use, and whether teacher contents show: the session
    // user's, while there is one.
    FileManager::setUserNameProvider([] {
        const User *user = User::existing();
        return user ? user->getUsername() : QString();
    });
    IssueManager::setTeacherFlagProvider([] {
        User *user = User::existing();
        return user && user->canSeeTeacherContents();
    });
    // The synchronisation sends the stored test reports and stores the
    // received ones through the test store, while there is one.
    SyncTestsStore::setReportReader([](const QString &syncId, const QString &issueCode) -> QuizoraReport * {
        QuizorasDbManager *store = QuizorasDbManager::existing();
        return store ? store->getReportBySyncId(syncId, issueCode) : nullptr;
    });
    SyncTestsStore::setTestWriter([](const QString &pageId, const QString &areaId, const QString &result,
                                     const QString &report, const QString &syncId, uint timestamp,
                                     const UserContentWriter::ArchiveRecord &record) {
        QuizorasDbManager *store = QuizorasDbManager::existing();
        return store && store->insertTest(pageId, areaId, result, report, syncId, timestamp, record);
    });
}

} // namespace ApplicationShell
