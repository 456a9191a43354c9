// The extras tests: one program, several test classes, one in-process
// sample publisher.
#include "extrasfixture.h"

#include "accounts/onlinestatus.h"
#include "accounts/user.h"
#include "shell/serviceowner.h"

static bool setUp()
{
    if (!TestSupport::startPublisher())
        return false;
    ExtrasFixture::reset();
    TestSupport::atProgramEnd([] {
        OnlineStatus::destroy();
        ServiceOwner::endServices();
    });
    return true;
}

APP_TEST_MAIN_WITH(setUp)
