// The downloads tests: one program, several test classes, all against one
// in-process sample publisher that serves the books each test adds.
#include "downloadsfixture.h"

static bool setUp()
{
    // Downloaders give up on a stalled transfer quickly here.
    return TestSupport::startPublisher({{QStringLiteral("DOWNLOAD_STALL_TIMEOUT_MS"), QStringLiteral("1500")}});
}

APP_TEST_MAIN_WITH(setUp)
