// The reader controller tests: one program, its classes against one sample
// book and one in-process sample publisher.
#include "testsupport/publisher.h"
#include "testsupport/testsupport.h"

#include "accounts/user.h"

static bool setUp()
{
    qRegisterMetaType<UserData>("UserData");
    return TestSupport::startPublisher();
}

APP_TEST_MAIN_WITH(setUp)
