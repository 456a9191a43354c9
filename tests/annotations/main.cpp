#include "testsupport/testsupport.h"

int runDrawingTests(int argc, char **argv);
int runDrawBarTests(int argc, char **argv);
int runOverlayTests(int argc, char **argv);
int runVocalNoteTests(int argc, char **argv);

int main(int argc, char **argv)
{
    return TestSupport::runInTemporaryHome(argc, argv, {runDrawingTests, runDrawBarTests, runOverlayTests, runVocalNoteTests});
}
