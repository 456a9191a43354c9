// The synchronisation tests: one program, several test classes, all against
// one in-process sample publisher, with the student demo account logged in.
#include "syncfixture.h"

#include "accounts/user.h"
#include "samplepublisher/cm_routes.h"
#include "shell/serviceowner.h"
#include "sync/sync.h"

static bool setUp()
{
    qRegisterMetaType<UserData>("UserData");
    if (!TestSupport::startPublisher())
        return false;
    registerCmRoutes(TestSupport::publisher());
    TestSupport::atProgramEnd([] {
        Sync::destroy();
        ServiceOwner::endServices();
    });
    if (!SyncFixture::loginStudent()) {
        qCritical("the demo student could not log in");
        return false;
    }
    return true;
}

APP_TEST_MAIN_WITH(setUp)
