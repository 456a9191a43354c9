#include "issuedata/contentrecords.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <iterator>

namespace ContentRecords {

namespace {

QString select(const QStringList &columns, const char *table, const QString &tail)
{
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + QLatin1String(table) + tail;
}

} // namespace

const QStringList &noteColumns()
{
    static const QStringList columns = {
        QStringLiteral("id"),
        QStringLiteral("type"),
        QStringLiteral("location"),
        QStringLiteral("associated_file"),
        QStringLiteral("page_id"),
        QStringLiteral("article_id"),
        QStringLiteral("note_text"),
        QStringLiteral("inplace"),
        QStringLiteral("x"),
        QStringLiteral("y"),
        QStringLiteral("recording_duration"),
        QStringLiteral("timestamp"),
        QStringLiteral("sync_id"),
    };
    return columns;
}

const QStringList &pathColumns()
{
    static const QStringList columns = {
        QStringLiteral("id"),     QStringLiteral("page_id"),       QStringLiteral("type"),
        QStringLiteral("color"),  QStringLiteral("alpha_channel"), QStringLiteral("weight"),
        QStringLiteral("points"), QStringLiteral("timestamp"),     QStringLiteral("sync_id"),
    };
    return columns;
}

const QStringList &overlayTextColumns()
{
    static const QStringList columns = {
        QStringLiteral("sync_id"),   QStringLiteral("timestamp"),  QStringLiteral("page_id"),
        QStringLiteral("font_size"), QStringLiteral("font_color"), QStringLiteral("bg_color"),
        QStringLiteral("body"),      QStringLiteral("rect"),
    };
    return columns;
}

const QStringList &markersColumns()
{
    static const QStringList columns = {
        QStringLiteral("article_id"),
        QStringLiteral("serialized_markers"),
        QStringLiteral("timestamp"),
        QStringLiteral("sync_id"),
    };
    return columns;
}

MapShape::MapShape(std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        m_shape.insert(QString::fromLatin1(key), QVariant());
    m_sources.resize(m_shape.size());
    int given = 0;
    for (const char *key : keys)
        m_sources[int(std::distance(m_shape.constBegin(), m_shape.constFind(QString::fromLatin1(key))))] = given++;
}

QString noteSelect(const QString &tail) { return select(noteColumns(), "note", tail); }

QString pathSelect(const QString &tail) { return select(pathColumns(), "path", tail); }

QString overlayTextSelect(const QString &tail) { return select(overlayTextColumns(), "overlaytext", tail); }

QString markersSelect(const QString &tail) { return select(markersColumns(), "marker", tail); }

NamedRow::NamedRow(const QSqlQuery &query, const QStringList &columns)
    : m_query(query)
{
    const QSqlRecord fields = query.record();
    m_positions.reserve(columns.size());
    for (const QString &name : columns)
        m_positions.append(fields.indexOf(name));
}

QVariant NamedRow::value(int column) const
{
    const int position = m_positions.value(column, -1);
    return position < 0 ? QVariant() : m_query.value(position);
}

QVariantMap overlayTextMap(const OverlayTextRecord &text, bool withBounds, const QVariantMap &base)
{
    if (base.isEmpty()) {
        static const MapShape plain(
            {"sync_id", "id", "timestamp", "page_id", "font_size", "font_color", "bg_color", "body", "text", "rect"});
        static const MapShape bounded({"sync_id", "id", "timestamp", "page_id", "font_size", "font_color", "bg_color",
                                       "body", "text", "rect", "boundsRect"});
        if (withBounds)
            return bounded.make(text.syncId, text.syncId, text.timestamp, text.pageId, text.fontSize, text.fontColor,
                                text.bgColor, text.body, text.body, text.rect, text.rect);
        return plain.make(text.syncId, text.syncId, text.timestamp, text.pageId, text.fontSize, text.fontColor,
                          text.bgColor, text.body, text.body, text.rect);
    }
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
