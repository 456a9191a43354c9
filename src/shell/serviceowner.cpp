#include "shell/serviceowner.h"

#include "accounts/notifications.h"
#include "accounts/onlinestatus.h"
#include "accounts/sso.h"
#include "accounts/trackinghandler.h"
#include "accounts/user.h"
#include "epub/tabcontentsdbmanager.h"
#include "extras/extrasmanager.h"
#include "extras/quizorasdbmanager.h"
#include "extras/vitrinsearchengine.h"
#include "foundation/firstdrawing.h"
#include "issuedata/catalogmanager.h"
#include "issuedata/issuemanager.h"
#include "shell/shelllog.h"
#include "sync/sync.h"
#include "usercontents/archivedbmanager.h"

namespace {

struct Service {
    const char *name;
    void (*end)();
};

// Highest layer first (epub, extras, sync, usercontents, accounts); within a
// layer, each before the ones it uses: the tracking and the notifications
// send as the user, the user logs in through the login service, which asks
// the network probe.
const Service kServices[] = {
    {"TabContentsDbManager", &TabContentsDbManager::destroy},
    {"VitrinSearchEngine", &VitrinSearchEngine::destroy},
    {"QuizorasDbManager", &QuizorasDbManager::destroy},
    {"ExtrasManager", &ExtrasManager::destroy},
    {"Sync", &Sync::destroy},
    {"ArchiveDbManager", &ArchiveDbManager::destroy},
    {"TrackingHandler", &TrackingHandler::destroy},
    {"Notifications", &Notifications::destroy},
    {"User", &User::destroy},
    {"SSO", &SSO::destroy},
    {"OnlineStatus", &OnlineStatus::destroy},
};

} // namespace

ServiceOwner::~ServiceOwner() { endServices(); }

QStringList ServiceOwner::endOrder()
{
    QStringList names;
    for (const Service &s : kServices)
        names << QLatin1String(s.name);
    return names;
}

void ServiceOwner::endServices()
{
    // What still waits for a window's first drawing is done while the
    // services it uses are there.
    FirstDrawing::release();
    for (const Service &s : kServices)
        s.end();
    qCDebug(lcShell) << "The services are ended";
}

void ServiceOwner::resetBetweenPasses()
{
    endServices();

    CatalogManager *catalog = CatalogManager::getInstance();
    catalog->closeDatabase();
    catalog->setUserReleaseCodes(QStringList());

    IssueManager *issue = IssueManager::getInstance();
    issue->closeIssueDb();
    issue->closeLocalDb();
    issue->closeSearchDb();
    issue->clearAreas();
    IssueManager::resetTeacherFlag();
}
