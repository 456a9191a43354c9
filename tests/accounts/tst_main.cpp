// The accounts tests: one program, several test classes, all against one
// in-process sample publisher.
#include "accountsfixture.h"

#include "accounts/user.h"
#include "shell/serviceowner.h"

static bool setUp()
{
    qRegisterMetaType<UserData>("UserData");
    if (!TestSupport::startPublisher())
        return false;
    TestSupport::atProgramEnd([] {
        AccountsFixture::reset();
        ServiceOwner::endServices();
    });
    return true;
}

APP_TEST_MAIN_WITH(setUp)
