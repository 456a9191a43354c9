#include "testsupport/testsupport.h"

#include <QtGlobal>

#include <time.h>

// Local time is not UTC here: file times and the catalogue's UTC export dates
// must be compared as instants. Set before any test reads a time.
static bool setUp()
{
    qputenv("TZ", "Europe/Rome");
    tzset();
    return true;
}

APP_TEST_MAIN_WITH(setUp)
