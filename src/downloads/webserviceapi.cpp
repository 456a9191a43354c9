#include "downloads/webserviceapi.h"

#include "accounts/user.h"
#include "foundation/configfilemanager.h"
#include "foundation/editionconfig.h"
#include "foundation/pagenumber.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSemaphore>
#include <QThread>

#include <memory>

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

bool WebserviceAPI::teacherContentsAllowed() const
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        const bool allowed = User::getInstance()->canSeeTeacherContents();
        m_teacherContents.store(allowed ? 1 : 0);
        return allowed;
    }
    auto done = std::make_shared<QSemaphore>();
    auto answer = std::make_shared<std::atomic<int>>(0);
    QMetaObject::invokeMethod(
        app,
        [done, answer] {
            answer->store(User::getInstance()->canSeeTeacherContents() ? 1 : 0);
            done->release();
        },
        Qt::QueuedConnection);
    if (done->tryAcquire(1, 2000)) {
        m_teacherContents.store(answer->load());
        return answer->load() == 1;
    }
    qWarning() << "WebserviceAPI::getExtrasUrl() The GUI thread did not answer; using the last known teacher flag";
    return m_teacherContents.load() == 1;
}

QString WebserviceAPI::getExtrasUrl(const QString &issueCode) const
{
    const bool teacher = teacherContentsAllowed();
    return issueBase(issueCode) + QStringLiteral("/extras") + getCommonQuery() + QStringLiteral("&restricted=")
        + (teacher ? QStringLiteral("true") : QStringLiteral("false"));
}

QString WebserviceAPI::getExtrasPackUrl(const QString &issueCode) const { return getExtrasUrl(issueCode); }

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
