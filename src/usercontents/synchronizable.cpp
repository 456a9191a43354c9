/*
 * Fills the common part of a synchronised content from its archive row, asks the archive whether
 * the server knows an item, and turns JSON text into an object.
 */
#include "usercontents/synchronizable.h"

#include "accounts/sso.h"
#include "usercontents/archivedbmanager.h"

#include <QJsonDocument>

const QString Synchronizable::MAGAZINE_CODE = QStringLiteral("VANDO");

Synchronizable::Synchronizable(QString syncId_, int recordFlag_, QVariantMap syncData)
    : syncId(std::move(syncId_))
    , recordFlag(recordFlag_)
{
    // Keys missing from the map, as in an empty one, give an empty string or 0.
    kelId = syncData.value(QStringLiteral("kel_id")).toString();
    kelType = syncData.value(QStringLiteral("type")).toInt();
    url = syncData.value(QStringLiteral("url")).toString();
}

Synchronizable::~Synchronizable() = default;

bool Synchronizable::isSynchronized() const { return isItemOnServer(syncId); }

bool Synchronizable::isItemOnServer(const QString &syncId)
{
    // Only a session that reached the login service knows the server's ids.
    if (!SSO::getInstance()->isReady())
        return false;
    const QVariantMap data = ArchiveDbManager::getInstance()->getSyncData(syncId);
    // A missing, empty or non-numeric id converts to 0, which counts as not on the server.
    return data.value(QStringLiteral("kel_id")).toString().toLongLong() != 0;
}

QJsonObject Synchronizable::parseJsonObject(const QString &json)
{
    if (json.isEmpty())
        return QJsonObject();
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (doc.isNull() || doc.isEmpty())
        return QJsonObject();
    // A document with an array at its top level also gives an empty object.
    return doc.object();
}
