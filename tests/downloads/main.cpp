#include "fixture.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QtTest>

// Runs every test class of the downloads area; a failure in any fails the
// program. Test function names given on the command line run only in the
// classes that have them; options go to every class.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    return TestSupport::runClasses(argc, argv, {newDownloadManagerTest, newWebserviceApiTest, newIssueDownloadTest,
                                 newSplashTest,          newDescriptorTest,    newTestCatalogTest,
                                 newDqTest,              newContentServiceTest});
}
