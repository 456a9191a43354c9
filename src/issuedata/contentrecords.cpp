/*
 * Turns rows of the note, path, overlaytext and marker tables into records and maps, and builds
 * the SELECT statements that produce those rows. Each column list fixes the order of a statement,
 * and the read functions fetch by position in that same order, so list and reader must change
 * together. The conversion helpers take whole numbers straight from the SQLite cell and leave
 * other content to the variant conversion. NamedRow covers queries whose column order differs by
 * finding positions by name, and MapShape prepares the key layout for maps that are built many
 * times.
 */
#include "issuedata/contentrecords.h"

#include "issuedata/sqlitecolumns.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <iterator>

namespace ContentRecords {

namespace {

// The tail is appended directly after the table name, so it must be empty or begin with a space,
// as in " WHERE id = ?".
QString select(const QStringList &columns, const char *table, const QString &tail)
{
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + QLatin1String(table) + tail;
}

// A column's value as the variant of the driver converts it: a whole
// number straight, anything else through the variant.
// NULL, which the driver gives as a null text, converts to 0 (and false).
qint64 wholeNumber(const SqliteColumns::Statement &row, int column, bool *whole)
{
    sqlite3_value *cell = row.cell(column);
    const int type = sqlite3_value_type(cell);
    *whole = type == SQLITE_INTEGER || type == SQLITE_NULL;
    // For text, blob or float cells the 0 is only a filler: whole is false then, and callers must
    // read the variant instead.
    return type == SQLITE_INTEGER ? sqlite3_value_int64(cell) : 0;
}

int toInt(const SqliteColumns::Statement &row, int column)
{
    bool whole = false;
    const qint64 n = wholeNumber(row, column, &whole);
    return whole ? int(n) : row.value(column).toInt();
}

// The cast through quint64 keeps the low 32 bits, so a stored -1 reads as 4294967295.
uint toUInt(const SqliteColumns::Statement &row, int column)
{
    bool whole = false;
    const qint64 n = wholeNumber(row, column, &whole);
    return whole ? uint(quint64(n)) : row.value(column).toUInt();
}

// Keeps all 64 bits, which note timestamps use; path and overlay text timestamps go through
// toUInt() instead.
qint64 toLongLong(const SqliteColumns::Statement &row, int column)
{
    bool whole = false;
    const qint64 n = wholeNumber(row, column, &whole);
    return whole ? n : row.value(column).toLongLong();
}

bool toBool(const SqliteColumns::Statement &row, int column)
{
    bool whole = false;
    const qint64 n = wholeNumber(row, column, &whole);
    return whole ? n != 0 : row.value(column).toBool();
}

// Integer cells need their own case because SQLite types each value, not just the column: a
// coordinate of 12 may be stored as an integer beside one of 12.5 stored as a float. Text such as
// "12.5" takes the variant route.
double toDouble(const SqliteColumns::Statement &row, int column)
{
    sqlite3_value *cell = row.cell(column);
    switch (sqlite3_value_type(cell)) {
    case SQLITE_INTEGER:
        return double(sqlite3_value_int64(cell));
    case SQLITE_FLOAT:
        return sqlite3_value_double(cell);
    case SQLITE_NULL:
        return 0;
    default:
        return row.value(column).toDouble();
    }
}

} // namespace

// The numbers are positions in noteColumns(), so this reader fits only rows selected with that
// list. A column inserted in the middle shifts all the positions after it.
template <>
NoteRecord readNote<SqliteColumns::Statement>(const SqliteColumns::Statement &row)
{
    NoteRecord note;
    note.id = toInt(row, 0);
    note.type = row.repeatedText(1);
    note.location = row.repeatedText(2);
    note.associatedFile = row.text(3);
    note.pageId = toInt(row, 4);
    note.articleId = toInt(row, 5);
    note.text = row.text(6);
    note.inPlace = toBool(row, 7);
    note.x = toDouble(row, 8);
    note.y = toDouble(row, 9);
    note.recordingDuration = toInt(row, 10);
    note.timestamp = toLongLong(row, 11);
    note.syncId = row.text(12);
    return note;
}

// Positions follow pathColumns(). The ids of path and page are read as text here, whereas
// readNote() reads its ids as integers.
template <>
PathRecord readPath<SqliteColumns::Statement>(const SqliteColumns::Statement &row)
{
    PathRecord path;
    path.id = row.text(0);
    path.pageId = row.text(1);
    path.type = row.repeatedText(2);
    path.color = row.repeatedText(3);
    path.alphaChannel = row.repeatedText(4);
    path.weight = toInt(row, 5);
    path.points = row.text(6);
    path.timestamp = toUInt(row, 7);
    path.syncId = row.text(8);
    return path;
}

// Positions follow overlayTextColumns(), which has no id column: sync_id comes first and
// identifies the text.
template <>
OverlayTextRecord readOverlayText<SqliteColumns::Statement>(const SqliteColumns::Statement &row)
{
    OverlayTextRecord text;
    text.syncId = row.text(0);
    text.timestamp = toUInt(row, 1);
    text.pageId = toInt(row, 2);
    text.fontSize = toDouble(row, 3);
    text.fontColor = row.repeatedText(4);
    text.bgColor = row.repeatedText(5);
    text.body = row.text(6);
    text.rect = row.text(7);
    return text;
}

// The order is what readNote() relies on, not just a set of names. The list is built on first use
// and lives until program end, so the returned reference may be kept.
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

// As with the other lists, the order sets the positions in the row: article_id is 0 and sync_id is
// 3.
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

// QMap sorts by key, while values are supplied in the order the keys were written, so m_sources
// records for each sorted position which argument belongs there. For the keys "sync_id", "id",
// "rect" the sorted order is id, rect, sync_id and m_sources becomes 1, 2, 0. Keys must be
// distinct, or the map has fewer entries than there are arguments.
MapShape::MapShape(std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        m_shape.insert(QString::fromLatin1(key), QVariant());
    // All keys have to be in the map before this point, since a later insert would shift the
    // sorted positions.
    m_sources.resize(m_shape.size());
    int given = 0;
    for (const char *key : keys)
        m_sources[int(std::distance(m_shape.constBegin(), m_shape.constFind(QString::fromLatin1(key))))] = given++;
}

QString noteSelect(const QString &tail) { return select(noteColumns(), "note", tail); }

QString pathSelect(const QString &tail) { return select(pathColumns(), "path", tail); }

QString overlayTextSelect(const QString &tail) { return select(overlayTextColumns(), "overlaytext", tail); }

QString markersSelect(const QString &tail) { return select(markersColumns(), "marker", tail); }

// Resolves the names once per query, so reading a row costs only a list access. For columns a, b
// and a statement returning b, a the positions are 1 and 0.
NamedRow::NamedRow(const QSqlQuery &query, const QStringList &columns)
    : m_query(query)
{
    const QSqlRecord fields = query.record();
    m_positions.reserve(columns.size());
    for (const QString &name : columns)
        m_positions.append(fields.indexOf(name));
}

// The argument is an index into the columns given to the constructor, not into the statement. A
// name absent from the result and an index out of range both end as -1 and give an invalid
// variant.
QVariant NamedRow::value(int column) const
{
    const int position = m_positions.value(column, -1);
    return position < 0 ? QVariant() : m_query.value(position);
}

// The sync id is also given as "id", the body as "text" and, with withBounds, the rect as
// "boundsRect". An empty base takes the prepared shapes; otherwise the text's keys overwrite those
// of base and its remaining keys are kept.
QVariantMap overlayTextMap(const OverlayTextRecord &text, bool withBounds, const QVariantMap &base)
{
    if (base.isEmpty()) {
        // The arguments of make() must follow this key order exactly; that is why syncId and body
        // are each passed twice in a row.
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

// Reads the sync id, body and rect only from "sync_id", "body" and "rect"; the duplicates "id",
// "text" and "boundsRect" are ignored, so a changed value must be stored under the former. Absent
// keys give 0 or an empty text.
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
