#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

// Helpers shared by the players: the first media item of an area record's
// "definition" document and the address it stands for.
namespace MediaUrl {

// The first element of the "items" array of the record's "definition" JSON
// text; an empty object when there is none or the text is not JSON.
QJsonObject firstItem(const QVariantMap &area);

// Embedded: the local-file URL of the extras folder plus "fileName";
// streamed: "baseUri" followed directly by "fileName".
QUrl mediaUrl(const QVariantMap &area);

// The extras-folder path of an embedded media file.
QString localPath(const QVariantMap &area);

// Resource paths of the media-player buttons.
QString playIcon();
QString pauseIcon();
QString rewindIcon();
QString stopAndCloseIcon();

} // namespace MediaUrl
