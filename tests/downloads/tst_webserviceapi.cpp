/*
 * Compares the addresses WebserviceAPI builds with literal paths and queries appended to the
 * edition's base address. The settings live in the shared ConfigFileManager, so the test catalogue
 * is reset around the test functions. A table of rows covers production mode; the other functions
 * switch the test catalogue on and off, ask for an address from a worker thread, and check what
 * UrlLog masks.
 */
#include "downloadsfixture.h"

#include "downloads/urllog.h"
#include "downloads/webserviceapi.h"
#include "foundation/configfilemanager.h"
#include "foundation/editionconfig.h"

#include <QtConcurrent>
#include <QtTest>

class TestWebserviceApi : public QObject
{
    Q_OBJECT

    DownloadsFixture &env = DownloadsFixture::shared();
    QString base;

private slots:
    void initTestCase()
    {
        QVERIFY(env.isValid());
        ConfigFileManager::getInstance()->resetTestCatalog();
        base = EditionConfig::getWebserviceBaseUrl();
        QVERIFY(base.endsWith("/CarantaWS/"));
    }

    // QtTest calls this before each function and each data row, so a function that stops halfway
    // with the test catalogue on does not change the next. The rows of productionAddresses_data()
    // are built earlier, before init(), and rely on the reset in initTestCase().
    void init() { ConfigFileManager::getInstance()->resetTestCatalog(); }
    void cleanupTestCase() { ConfigFileManager::getInstance()->resetTestCatalog(); }

    void productionAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        WebserviceAPI *api = WebserviceAPI::getInstance();
        const QString q = "?device_id=desktop&platform=ios&type=production";
        QTest::newRow("catalogue") << api->getCatalogUrl() << "catalog/DURN" + q;
        // The query alone is no address; the base goes in front because productionAddresses() puts
        // it before every expected value.
        QTest::newRow("common query") << base + api->getCommonQuery() << q;
        QTest::newRow("descriptor") << api->getIssueDescriptorUrl("ABC123") << "issue/ABC123" + q;
        QTest::newRow("page package") << api->getPdfPackUrl("ABC123") << "issue/ABC123/pages/pdf" + q;
        // Page numbers are padded with zeros to four digits: 7 becomes 0007 and 123 becomes 0123,
        // while 12345 keeps all its five digits.
        QTest::newRow("page 7") << api->getPagePdfUrl("ABC123", 7) << "issue/ABC123/page/0007/pdf" + q;
        QTest::newRow("page 123") << api->getPagePdfUrl("ABC123", 123) << "issue/ABC123/page/0123/pdf" + q;
        QTest::newRow("page 12345") << api->getPagePdfUrl("ABC123", 12345) << "issue/ABC123/page/12345/pdf" + q;
        QTest::newRow("cover") << api->getCoverUrl("ABC123", 75) << "issue/ABC123/cover/75" + q;
        QTest::newRow("cover 0") << api->getCoverUrl("ABC123", 0) << "issue/ABC123/cover/0" + q;
        QTest::newRow("extras") << api->getExtrasUrl("ABC123") << "issue/ABC123/extras" + q + "&restricted=false";
        QTest::newRow("extras pack") << api->getExtrasPackUrl("ABC123")
                                     << "issue/ABC123/extras" + q + "&restricted=false";
        QTest::newRow("articles") << api->getArticlesUrl("ABC123") << "issue/ABC123/articles" + q;
        QTest::newRow("raster") << api->getRasterUrl("ABC123", 20) << "issue/ABC123/raster/20" + q;
        QTest::newRow("search data") << api->getSearchDataUrl("ABC123") << "issue/ABC123/searchdata" + q;
        // This address and the page extras carry no type parameter, so switching to the test
        // catalogue leaves them unchanged.
        QTest::newRow("tools") << api->getToolsUrl("ABC123") << "issue/ABC123/tools?device_id=desktop&platform=ios";
        QTest::newRow("page extras") << api->getPageExtrasUrl("ABC123", "0042")
                                     << "issue/ABC123/extras/page/0042?device_id=desktop&platform=ios";
    }

    void productionAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QCOMPARE(address, base + expected);
    }

    void testCatalogueChangesTheNextAddress()
    {
        WebserviceAPI *api = WebserviceAPI::getInstance();
        ConfigFileManager *config = ConfigFileManager::getInstance();
        config->setTestWebserviceAppId("PROVA7");
        config->setTestWebservicePassword("s3cret");
        // The id and password are already set here, but they must not show in an address until the
        // test catalogue is enabled.
        QCOMPARE(api->getCatalogUrl(), base + "catalog/DURN?device_id=desktop&platform=ios&type=production");
        config->setTestCatalogEnabled(true);
        const QString q = "?device_id=desktop&platform=ios&type=test&test_password=s3cret";
        QCOMPARE(api->getCatalogUrl(), base + "catalog/PROVA7" + q);
        QCOMPARE(api->getRasterUrl("X", 20), base + "issue/X/raster/20" + q);
        // Only the start is compared, which leaves the value of the restricted flag open.
        QVERIFY(api->getExtrasUrl("X").startsWith(base + "issue/X/extras" + q + "&restricted="));
        QCOMPARE(api->getToolsUrl("X"), base + "issue/X/tools?device_id=desktop&platform=ios");

        config->setTestWebserviceAppId(QString());
        config->setTestWebservicePassword(QString());
        // Cleared settings leave an empty path segment and an empty value; the test_password key
        // itself stays in the query.
        QCOMPARE(api->getCatalogUrl(), base + "catalog/?device_id=desktop&platform=ios&type=test&test_password=");
        config->resetTestCatalog();
        QCOMPARE(api->getIssueDescriptorUrl("X"), base + "issue/X?device_id=desktop&platform=ios&type=production");
    }

    void extrasAddressFromAWorkerThread()
    {
        // The teacher flag is the GUI thread's to read; a worker asks it there.
        QFuture<QString> address = QtConcurrent::run([] { return WebserviceAPI::getInstance()->getExtrasUrl("W1"); });
        // The wait must keep handling events: the worker's question is answered on this thread, so
        // blocking in result() straight away would leave both threads waiting for each other.
        QTRY_VERIFY_WITH_TIMEOUT(address.isFinished(), 5000);
        QCOMPARE(address.result(),
                 base + "issue/W1/extras?device_id=desktop&platform=ios&type=production&restricted=false");
    }

    void loggedUrlsHideSecrets()
    {
        const QString logged = UrlLog::loggable(base + "catalog/P?device_id=desktop&type=test&test_password=s3cret");
        QVERIFY(!logged.contains("s3cret"));
        // The key stays readable with its value masked, and the other parameters are left as they
        // are.
        QVERIFY(logged.contains("test_password=***"));
        QVERIFY(logged.contains("device_id=desktop"));
    }
};

APP_TEST_CLASS(TestWebserviceApi)

#include "tst_webserviceapi.moc"
