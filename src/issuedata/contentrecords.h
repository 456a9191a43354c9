#pragma once

#include "foundation/contentrecordtypes.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <initializer_list>

class QSqlQuery;

namespace SqliteColumns {
class Statement;
}

// The rows of an issue's user-contents file, read once where the row is
// read: by the open issue for the reader, and by the archive and the
// synchronisation for any issue. Each table has one select and one row
// reader here, whatever connection runs it. The records of the notes,
// strokes and overlay texts, which the page's items take, are plain values
// of foundation/contentrecordtypes.h.

// The markers of an article, one row per article.
struct MarkersRecord {
    QString articleId;
    QString serializedMarkers;
    uint timestamp = 0;
    QString syncId;

    bool isValid() const { return !articleId.isEmpty(); }
};

// A bookmark of a page (or of an article).
struct BookmarkRecord {
    int pageId = 0;
    int articleId = 0;
    QString label;
    QString syncId;
    QString timestamp; // in text, as the archive's view and the synchronisation give it
};

// An image of a page with a title.
struct ScreenCaptureRecord {
    int id = 0;
    int pageId = 0;
    QString associatedFile; // the image
    QString title;
    int timestamp = 0;
    QString syncId;
};
using ScreenCaptureRecords = QVector<ScreenCaptureRecord>;

namespace ContentRecords {

// Record maps of one set of keys made for many rows: the keys go in once,
// and each map is a copy of that shape with its values set in place, with
// no key looked up or inserted.
class MapShape
{
public:
    // The keys in the order make() takes their values (any order).
    explicit MapShape(std::initializer_list<const char *> keys);
    // One value per key, each made a variant in its place.
    template <typename... Values>
    QVariantMap make(const Values &...values) const
    {
        QVariant given[] = {QVariant(values)...};
        Q_ASSERT(int(sizeof...(Values)) == m_shape.size());
        QVariantMap map = m_shape;
        const int *source = m_sources.constData();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = std::move(given[*source++]);
        return map;
    }

private:
    QVariantMap m_shape;
    QVector<int> m_sources; // for each key in the map's order, where make() takes its value
};

// Every column of a table in the reader's order.
const QStringList &noteColumns();
const QStringList &pathColumns();
const QStringList &overlayTextColumns();
const QStringList &markersColumns();

// "SELECT <those columns> FROM <table>" and then tail (a WHERE and ORDER BY
// with its bound values).
QString noteSelect(const QString &tail);
QString pathSelect(const QString &tail);
QString overlayTextSelect(const QString &tail);
QString markersSelect(const QString &tail);

// The current row of a query of any columns ("SELECT *" of a file another
// version wrote) seen in the reader's order: each column found by its name,
// one the result lacks read as null.
class NamedRow
{
public:
    NamedRow(const QSqlQuery &query, const QStringList &columns);
    QVariant value(int column) const;

private:
    const QSqlQuery &m_query;
    QVector<int> m_positions;
};

// The current row of a statement made from the select of the same table.
// Row is anything with `QVariant value(int) const` (a QSqlQuery, a kept
// SQLite statement, a NamedRow); every value is converted as the record maps
// convert it.
template <typename Row>
NoteRecord readNote(const Row &row)
{
    NoteRecord note;
    note.id = row.value(0).toInt();
    note.type = row.value(1).toString();
    note.location = row.value(2).toString();
    note.associatedFile = row.value(3).toString();
    note.pageId = row.value(4).toInt();
    note.articleId = row.value(5).toInt();
    note.text = row.value(6).toString();
    note.inPlace = row.value(7).toBool();
    note.x = row.value(8).toDouble();
    note.y = row.value(9).toDouble();
    note.recordingDuration = row.value(10).toInt();
    note.timestamp = row.value(11).toLongLong();
    note.syncId = row.value(12).toString();
    return note;
}

template <typename Row>
PathRecord readPath(const Row &row)
{
    PathRecord path;
    path.id = row.value(0).toString();
    path.pageId = row.value(1).toString();
    path.type = row.value(2).toString();
    path.color = row.value(3).toString();
    path.alphaChannel = row.value(4).toString();
    path.weight = row.value(5).toInt();
    path.points = row.value(6).toString();
    path.timestamp = row.value(7).toUInt();
    path.syncId = row.value(8).toString();
    return path;
}

template <typename Row>
OverlayTextRecord readOverlayText(const Row &row)
{
    OverlayTextRecord text;
    text.syncId = row.value(0).toString();
    text.timestamp = row.value(1).toUInt();
    text.pageId = row.value(2).toInt();
    text.fontSize = row.value(3).toDouble();
    text.fontColor = row.value(4).toString();
    text.bgColor = row.value(5).toString();
    text.body = row.value(6).toString();
    text.rect = row.value(7).toString();
    return text;
}

// The same from a kept SQLite statement, each value read from its column
// as it is stored and converted as above without a variant in between.
template <>
NoteRecord readNote<SqliteColumns::Statement>(const SqliteColumns::Statement &row);
template <>
PathRecord readPath<SqliteColumns::Statement>(const SqliteColumns::Statement &row);
template <>
OverlayTextRecord readOverlayText<SqliteColumns::Statement>(const SqliteColumns::Statement &row);

// The record map of an overlay text: its columns by name, the sync id also
// under "id", the body also under "text" and, with withBounds, the rectangle
// also under "boundsRect"; over the keys of base.
QVariantMap overlayTextMap(const OverlayTextRecord &text, bool withBounds, const QVariantMap &base = QVariantMap());
OverlayTextRecord overlayTextFromMap(const QVariantMap &map);

template <typename Row>
MarkersRecord readMarkers(const Row &row)
{
    MarkersRecord markers;
    markers.articleId = row.value(0).toString();
    markers.serializedMarkers = row.value(1).toString();
    markers.timestamp = row.value(2).toUInt();
    markers.syncId = row.value(3).toString();
    return markers;
}

} // namespace ContentRecords
