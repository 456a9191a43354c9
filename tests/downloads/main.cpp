#include "fixture.h"

#include <QApplication>
#include <QtTest>

#include <memory>

// Runs every test class of the downloads area; a failure in any fails the
// program. Test functions can be picked as usual (-functions, names).
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QTEST_SET_MAIN_SOURCE_PATH
    using Factory = QObject *(*)();
    const Factory factories[] = {newDownloadManagerTest, newWebserviceApiTest, newIssueDownloadTest,
                                 newSplashTest,          newDescriptorTest,    newTestCatalogTest,
                                 newDqTest};
    int status = 0;
    for (Factory factory : factories) {
        std::unique_ptr<QObject> test(factory());
        status |= QTest::qExec(test.get(), argc, argv);
    }
    return status;
}
