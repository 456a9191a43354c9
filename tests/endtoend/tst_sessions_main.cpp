/*
 * Registers TestSessions and supplies a main whose setup starts the publisher.
 */
#include "tst_sessions.h"

#include "testsupport/publisher.h"
#include "testsupport/testsupport.h"

APP_TEST_CLASS(TestSessions)
APP_TEST_MAIN_WITH([] { return TestSupport::startPublisher(); })
