/*
 * Supplies the test program's main, with startPublisher() as its setup.
 */
#include "testsupport/publisher.h"
#include "testsupport/testsupport.h"

APP_TEST_MAIN_WITH([] { return TestSupport::startPublisher(); })
