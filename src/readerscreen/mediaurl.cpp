/*
 * Turns an area record into the address a media player opens. The record's "definition" text is
 * parsed anew in each firstItem call; embedded media resolve through localPath to a file in the
 * extras folder, streamed media to a URL joined from two strings of the item. The icon functions
 * only return fixed resource paths.
 */
#include "readerscreen/mediaurl.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "foundation/filemanager.h"
#include "foundation/pathguard.h"

namespace MediaUrl {

QJsonObject firstItem(const QVariantMap &area)
{
    // Qt's JSON getters fall back to empty values, so bad text, missing "items" or an empty array
    // needs no check here.
    const QJsonDocument doc = QJsonDocument::fromJson(area.value(QStringLiteral("definition")).toString().toUtf8());
    return doc.object().value(QStringLiteral("items")).toArray().at(0).toObject();
}

QString localPath(const QVariantMap &area)
{
    // The file name comes from the downloaded issue data: it must name a
    // file inside the issue's extras folder.
    const QString folder = FileManager::getIssueExtrasFolder(area.value(QStringLiteral("issueCode")).toString());
    // Without a folder the name has nothing to be joined to; mediaUrl then gives an empty URL.
    if (folder.isEmpty())
        return QString();
    return PathGuard::safeJoin(folder, firstItem(area).value(QStringLiteral("fileName")).toString(),
                               "MediaUrl::localPath()");
}

QUrl mediaUrl(const QVariantMap &area)
{
    const QJsonObject item = firstItem(area);
    if (area.value(QStringLiteral("embedded")).toBool())
        return QUrl::fromLocalFile(localPath(area));
    return QUrl(item.value(QStringLiteral("baseUri")).toString() + item.value(QStringLiteral("fileName")).toString());
}

QString playIcon() { return QStringLiteral(":/icons/icons/media_player/media_player_play.png"); }

QString pauseIcon() { return QStringLiteral(":/icons/icons/media_player/media_player_pause.png"); }

QString rewindIcon() { return QStringLiteral(":/icons/icons/media_player/media_player_rewind.png"); }

QString stopAndCloseIcon() { return QStringLiteral(":/icons/icons/media_player/media_player_stop_close.png"); }

} // namespace MediaUrl
