/*
 * Passes the bar and editor test runners to one run in a temporary home.
 */
#include "testsupport/testsupport.h"

int runBarTests(int argc, char **argv);
int runEditorTests(int argc, char **argv);

int main(int argc, char **argv)
{
    return TestSupport::runInTemporaryHome(argc, argv, {runBarTests, runEditorTests});
}
