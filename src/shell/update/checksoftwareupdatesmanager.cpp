/*
 * Asks the update server whether this version must or should be upgraded, and reports the outcome
 * by signal. checkSoftwareUpdate sends the request and returns at once; the network manager's
 * finished signal later hands the reply to replyFinished, which has readAnswer turn the JSON into
 * a plain struct. A startup check stays silent unless there is an upgrade to offer.
 */
#include "shell/update/checksoftwareupdatesmanager.h"

#include "accounts/networktrust.h"
#include "foundation/editionconfig.h"

#include <QDebug>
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
    // Kept until the reply arrives, when replyFinished reads it to choose between silence and a
    // signal.
    isStartupRequest = p_isStartupRequest;
    // The check goes over TLS, against the edition's CAs.
    NetworkTrust::install();
    QNetworkRequest request(QUrl(versionCheckUrl(), QUrl::TolerantMode));
    // A stalled answer ends as a failed check.
    request.setTransferTimeout(EditionConfig::requestTimeoutMs());
    networkManager->get(request);
}

VersionCheckAnswer CheckSoftwareUpdatesManager::readAnswer(QNetworkReply *reply)
{
    VersionCheckAnswer a;
    if (reply->error() != QNetworkReply::NoError)
        return a;
    QByteArray body = reply->readAll();
    // Bytes after a NUL would make the JSON parse fail: {"status":"OK"} followed by \0 and padding
    // is cut to the object alone.
    const int nul = body.indexOf('\0');
    if (nul >= 0)
        body.truncate(nul);
    // A body that is not a JSON object yields an empty one, so status is undefined and ok becomes
    // false.
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    const QJsonValue status = o.value(QStringLiteral("status"));
    a.ok = status.isString() && status.toString() == QLatin1String("OK");
    a.mustUpgrade = o.value(QStringLiteral("must_upgrade")).toBool(false);
    a.shouldUpgrade = o.value(QStringLiteral("should_upgrade")).toBool(false);
    a.upgradeUrl = o.value(QStringLiteral("upgrade_url")).toString();
    a.to = o.value(QStringLiteral("to")).toString();
    return a;
}

void CheckSoftwareUpdatesManager::replyFinished(QNetworkReply *reply)
{
    // Deletion waits for the event loop, so the reply stays readable throughout this slot.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        qWarning() << "CheckSoftwareUpdatesManager::replyFinished() The version check failed:" << reply->errorString();
    const VersionCheckAnswer answer = readAnswer(reply);
    if (!answer.ok) {
        if (!isStartupRequest)
            emit requestError();
        return;
    }
    if (!answer.mustUpgrade && !answer.shouldUpgrade) {
        if (!isStartupRequest)
            emit response(true, false, QString());
        return;
    }
    upgradeUrl = answer.upgradeUrl;
    emit response(false, answer.mustUpgrade, upgradeUrl);
}
