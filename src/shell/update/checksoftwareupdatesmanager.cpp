#include "shell/update/checksoftwareupdatesmanager.h"

#include "foundation/editionconfig.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

CheckSoftwareUpdatesManager::CheckSoftwareUpdatesManager(QObject *parent)
    : QObject(parent)
    , networkManager(new QNetworkAccessManager(this))
{
    connect(networkManager, &QNetworkAccessManager::finished, this, &CheckSoftwareUpdatesManager::replyFinished);
}

CheckSoftwareUpdatesManager::~CheckSoftwareUpdatesManager() = default;

QString CheckSoftwareUpdatesManager::versionCheckUrl()
{
    return EditionConfig::getUpdateServerUrl() + QLatin1Char('/') + EditionConfig::getVersionCheckPath()
        + QStringLiteral("/?version=") + EditionConfig::getAppVersion() + QStringLiteral("&platform=")
        + QStringLiteral("osx");
}

void CheckSoftwareUpdatesManager::checkSoftwareUpdate(bool p_isStartupRequest)
{
    isStartupRequest = p_isStartupRequest;
    QNetworkRequest request(QUrl(versionCheckUrl(), QUrl::TolerantMode));
    // A stalled answer ends as a failed check.
    request.setTransferTimeout(EditionConfig::requestTimeoutMs());
    networkManager->get(request);
}

void CheckSoftwareUpdatesManager::replyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        if (!isStartupRequest)
            emit requestError();
        return;
    }
    QByteArray body = reply->readAll();
    const int nul = body.indexOf('\0');
    if (nul >= 0)
        body.truncate(nul);
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    const QJsonValue status = answer.value(QStringLiteral("status"));
    const bool ok = status.isString() && status.toString() == QLatin1String("OK");
    const bool mustUpgrade = answer.value(QStringLiteral("must_upgrade")).toBool(false);
    const bool shouldUpgrade = answer.value(QStringLiteral("should_upgrade")).toBool(false);
    if (!ok) {
        if (!isStartupRequest)
            emit requestError();
        return;
    }
    if (!mustUpgrade && !shouldUpgrade) {
        if (!isStartupRequest)
            emit response(true, false, QString());
        return;
    }
    upgradeUrl = answer.value(QStringLiteral("upgrade_url")).toString();
    emit response(false, mustUpgrade, upgradeUrl);
}
