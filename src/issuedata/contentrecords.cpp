#include "issuedata/contentrecords.h"

namespace ContentRecords {

QString noteSelect(const QString &tail)
{
    return QStringLiteral("SELECT id, type, location, associated_file, page_id, article_id, note_text, inplace, x, y, "
                          "recording_duration, timestamp, sync_id FROM note")
        + tail;
}

QString pathSelect(const QString &tail)
{
    return QStringLiteral("SELECT id, page_id, type, color, alpha_channel, weight, points, timestamp, sync_id "
                          "FROM path")
        + tail;
}

QString overlayTextSelect(const QString &tail)
{
    return QStringLiteral("SELECT sync_id, timestamp, page_id, font_size, font_color, bg_color, body, rect "
                          "FROM overlaytext")
        + tail;
}

QString markersSelect(const QString &tail)
{
    return QStringLiteral("SELECT article_id, serialized_markers, timestamp, sync_id FROM marker") + tail;
}

QVariantMap overlayTextMap(const OverlayTextRecord &text, bool withBounds, const QVariantMap &base)
{
    QVariantMap map = base;
    map.insert(QStringLiteral("sync_id"), text.syncId);
    map.insert(QStringLiteral("id"), text.syncId);
    map.insert(QStringLiteral("timestamp"), text.timestamp);
    map.insert(QStringLiteral("page_id"), text.pageId);
    map.insert(QStringLiteral("font_size"), text.fontSize);
    map.insert(QStringLiteral("font_color"), text.fontColor);
    map.insert(QStringLiteral("bg_color"), text.bgColor);
    map.insert(QStringLiteral("body"), text.body);
    map.insert(QStringLiteral("text"), text.body);
    map.insert(QStringLiteral("rect"), text.rect);
    if (withBounds)
        map.insert(QStringLiteral("boundsRect"), text.rect);
    return map;
}

OverlayTextRecord overlayTextFromMap(const QVariantMap &map)
{
    OverlayTextRecord text;
    text.syncId = map.value(QStringLiteral("sync_id")).toString();
    text.timestamp = map.value(QStringLiteral("timestamp")).toUInt();
    text.pageId = map.value(QStringLiteral("page_id")).toInt();
    text.fontSize = map.value(QStringLiteral("font_size")).toDouble();
    text.fontColor = map.value(QStringLiteral("font_color")).toString();
    text.bgColor = map.value(QStringLiteral("bg_color")).toString();
    text.body = map.value(QStringLiteral("body")).toString();
    text.rect = map.value(QStringLiteral("rect")).toString();
    return text;
}

} // namespace ContentRecords
