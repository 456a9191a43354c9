/*
 * Hands the four speech test runners to one helper, whose result becomes the exit code of the
 * process.
 */
#include "testsupport/testsupport.h"

int runSpeechKitTests(int argc, char **argv);
int runSpeechSynthTests(int argc, char **argv);
int runVoiceTableTests(int argc, char **argv);
int runTTSPopupTests(int argc, char **argv);

int main(int argc, char **argv)
{
    return TestSupport::runInTemporaryHome(argc, argv, {runSpeechKitTests, runSpeechSynthTests, runVoiceTableTests, runTTSPopupTests});
}
