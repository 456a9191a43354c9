#include "testsupport/testsupport.h"

int runArchiveTests(int argc, char **argv);
int runArchiveViewTests(int argc, char **argv);
int runContentsManagerTests(int argc, char **argv);
int runRecordTests(int argc, char **argv);
int runSyncTests(int argc, char **argv);

int main(int argc, char **argv)
{
    // One data folder for the whole program; the test classes differ by user.
    return TestSupport::runInTemporaryHome(argc, argv, {runArchiveTests, runArchiveViewTests, runContentsManagerTests, runRecordTests, runSyncTests});
}
