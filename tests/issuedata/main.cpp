#include "testsupport/testsupport.h"

#include <time.h>

int runIssueManagerTests(int argc, char **argv);
int runUserContentsDbTests(int argc, char **argv);
int runCatalogManagerTests(int argc, char **argv);

int main(int argc, char **argv)
{
    // Local time is not UTC here: file times and the catalogue's UTC export
    // dates must be compared as instants.
    qputenv("TZ", "Europe/Rome");
    tzset();
    // One data folder for the whole program; the test classes differ by user.
    return TestSupport::runInTemporaryHome(argc, argv, {runIssueManagerTests, runUserContentsDbTests, runCatalogManagerTests});
}
