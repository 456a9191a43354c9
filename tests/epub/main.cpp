// The EPUB tests: one program, several test classes, all against one
// in-process sample publisher that serves the archives each test adds.
#include "epubfixture.h"

static bool setUp() { return TestSupport::startPublisher(); }

APP_TEST_MAIN_WITH(setUp)
