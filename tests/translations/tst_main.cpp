/*
 * Supplies the main() that runs the test classes this program registers.
 */
#include "testsupport/testsupport.h"

APP_TEST_MAIN()
