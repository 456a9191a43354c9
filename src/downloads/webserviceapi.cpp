#include "downloads/webserviceapi.h"

#include "accounts/user.h"
#include "foundation/configfilemanager.h"
#include "foundation/editionconfig.h"
#include "foundation/pagenumber.h"

WebserviceAPI *WebserviceAPI::getInstance()
{
    static WebserviceAPI instance;
    return &instance;
}

QString WebserviceAPI::productionQuery()
{
    return QStringLiteral("?device_id=") + EditionConfig::getDeviceId() + QStringLiteral("&platform=")
        + EditionConfig::getPlatform() + QStringLiteral("&type=") + EditionConfig::getProductionType();
}

QString WebserviceAPI::testQuery(const QString &testPassword)
{
    return QStringLiteral("?device_id=") + EditionConfig::getDeviceId() + QStringLiteral("&platform=")
        + EditionConfig::getPlatform() + QStringLiteral("&type=") + EditionConfig::getTestType()
        + QStringLiteral("&test_password=") + testPassword;
}

QString WebserviceAPI::productionCatalogUrl()
{
    return EditionConfig::getWebserviceBaseUrl() + QStringLiteral("catalog/") + EditionConfig::getWebserviceAppId()
        + productionQuery();
}

QString WebserviceAPI::testCatalogUrl(const QString &testAppId, const QString &testPassword)
{
    return EditionConfig::getWebserviceBaseUrl() + QStringLiteral("catalog/") + testAppId + testQuery(testPassword);
}

QString WebserviceAPI::getCommonQuery() const
{
    ConfigFileManager *config = ConfigFileManager::getInstance();
    if (config->testCatalogIsEnabled())
        return testQuery(config->getTestWebservicePassword());
    return productionQuery();
}

QString WebserviceAPI::getCatalogUrl() const
{
    ConfigFileManager *config = ConfigFileManager::getInstance();
    if (config->testCatalogIsEnabled())
        return testCatalogUrl(config->getTestWebserviceAppId(), config->getTestWebservicePassword());
    return productionCatalogUrl();
}

QString WebserviceAPI::issueBase(const QString &issueCode)
{
    return EditionConfig::getWebserviceBaseUrl() + QStringLiteral("issue/") + issueCode;
}

QString WebserviceAPI::getIssueDescriptorUrl(const QString &issueCode) const
{
    return issueBase(issueCode) + getCommonQuery();
}

QString WebserviceAPI::getPdfPackUrl(const QString &issueCode) const
{
    return issueBase(issueCode) + QStringLiteral("/pages/pdf") + getCommonQuery();
}

QString WebserviceAPI::getPagePdfUrl(const QString &issueCode, int page) const
{
    return issueBase(issueCode) + QStringLiteral("/page/") + formatPageNumber(page) + QStringLiteral("/pdf")
        + getCommonQuery();
}

QString WebserviceAPI::getCoverUrl(const QString &issueCode, int size) const
{
    return issueBase(issueCode) + QStringLiteral("/cover/") + QString::number(size) + getCommonQuery();
}

QString WebserviceAPI::getExtrasUrl(const QString &issueCode) const
{
    const bool teacher = User::getInstance()->canSeeTeacherContents();
    return issueBase(issueCode) + QStringLiteral("/extras") + getCommonQuery() + QStringLiteral("&restricted=")
        + (teacher ? QStringLiteral("true") : QStringLiteral("false"));
}

QString WebserviceAPI::getExtrasPackUrl(const QString &issueCode) const
{
    return getExtrasUrl(issueCode);
}

QString WebserviceAPI::getArticlesUrl(const QString &issueCode) const
{
    return issueBase(issueCode) + QStringLiteral("/articles") + getCommonQuery();
}

QString WebserviceAPI::getRasterUrl(const QString &issueCode, int size) const
{
    return issueBase(issueCode) + QStringLiteral("/raster/") + QString::number(size) + getCommonQuery();
}

QString WebserviceAPI::getSearchDataUrl(const QString &issueCode) const
{
    return issueBase(issueCode) + QStringLiteral("/searchdata") + getCommonQuery();
}

QString WebserviceAPI::getToolsUrl(const QString &issueCode) const
{
    return issueBase(issueCode) + QStringLiteral("/tools?device_id=") + EditionConfig::getDeviceId()
        + QStringLiteral("&platform=") + EditionConfig::getPlatform();
}

QString WebserviceAPI::getPageExtrasUrl(const QString &issueCode, const QString &page) const
{
    return issueBase(issueCode) + QStringLiteral("/extras/page/") + page + QStringLiteral("?device_id=")
        + EditionConfig::getDeviceId() + QStringLiteral("&platform=") + EditionConfig::getPlatform();
}
