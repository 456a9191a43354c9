/*
 * Builds one test program from two test runners, passed to a shared launcher.
 */
#include "testsupport/testsupport.h"

int runArticleBarsTests(int argc, char **argv);
int runArticleViewTests(int argc, char **argv);

int main(int argc, char **argv)
{
    return TestSupport::runInTemporaryHome(argc, argv, {runArticleBarsTests, runArticleViewTests});
}
