// The strokes, screen captures and overlay texts of the user contents.
#include "issuedata/issuecontentsstore.h"
#include "issuedata/issuecontentsstore_rows.h"

#include "foundation/sqlrows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

using namespace IssueContentsRows;

// ---- Drawings, screen captures, overlay texts ------------------------------

bool IssueContentsStore::insertPath(const QString &pageId, const QString &type, const QString &color,
                                    const QString &alphaChannel, int weight, const QString &points,
                                    const QString &syncId, uint timestamp)
{
    Q_UNUSED(type)
    // The stored kind follows the opacity: 130 is the marker's, all else pen.
    const QString storedType =
        alphaChannel.toInt(nullptr, 10) == 130 ? QStringLiteral("marker") : QStringLiteral("pen");
    return runLocal(QStringLiteral("INSERT INTO path (timestamp, type, page_id, color, alpha_channel, weight, points, "
                                   "sync_id) VALUES (?,?,?,?,?,?,?,?)"),
                    {timestamp, storedType, pageId, color, alphaChannel, weight, points, syncId});
}

namespace {

// A stroke's record map after its first key (the stroke's id, or its page's).
QVariantMap pathMap(const QString &firstKey, const QString &first, const PathRecord &path)
{
    QVariantMap map;
    map.insert(firstKey, first);
    map.insert(QStringLiteral("path_type"), path.type);
    map.insert(QStringLiteral("color"), path.color);
    map.insert(QStringLiteral("alpha_channel"), path.alphaChannel);
    map.insert(QStringLiteral("weight"), path.weight);
    map.insert(QStringLiteral("points"), path.points);
    map.insert(QStringLiteral("timestamp"), path.timestamp);
    return map;
}

} // namespace

PathRecords IssueContentsStore::pathsOfPage(const QString &pageId)
{
    // Oldest first; strokes of the same second in the order they were stored.
    static const KeptSql unordered(ContentRecords::pathSelect(QStringLiteral(" WHERE page_id = ?")));
    static const KeptSql statement(
        ContentRecords::pathSelect(QStringLiteral(" WHERE page_id = ? ORDER BY timestamp ASC, id ASC")));
    // The columns of pathSelect: id first, timestamp eighth.
    return withBoundPageId(pageId, [&](const auto &id) {
        return localRowsInOrder(unordered, statement, RowOrder{7, 0, false}, readPathRow, nullptr, id);
    });
}

PathRecord IssueContentsStore::pathRecord(const QString &id)
{
    static const KeptSql statement(ContentRecords::pathSelect(QStringLiteral(" WHERE id = ?")));
    return localRows(statement, readPathRow, nullptr, id).value(0);
}

ListMapModel IssueContentsStore::getPathsByPage(const QString &pageId)
{
    const PathRecords paths = pathsOfPage(pageId);
    ListMapModel list;
    list.reserve(paths.size());
    static const ContentRecords::MapShape shape(
        {"id", "path_type", "color", "alpha_channel", "weight", "points", "timestamp"});
    for (const PathRecord &path : paths)
        list.append(
            shape.make(path.id, path.type, path.color, path.alphaChannel, path.weight, path.points, path.timestamp));
    return list;
}

bool IssueContentsStore::countPathsOfPage(const QString &pageId)
{
    static const KeptSql statement(QStringLiteral("SELECT count(*) FROM path WHERE page_id = ?"));
    return localCount(statement, pageId) > 0;
}

QStringList IssueContentsStore::getPathSyncIdsOfPage(const QString &pageId)
{
    QStringList ids;
    if (localDbReady())
        ids = SqlRows::strings(
            m_localDb, QStringLiteral("SELECT sync_id FROM path WHERE page_id = ? ORDER BY timestamp ASC, id ASC"),
            {pageId});
    m_localDb.close();
    return ids;
}

bool IssueContentsStore::deletePathsOfPage(const QString &pageId)
{
    return runLocal(QStringLiteral("DELETE FROM path WHERE page_id = ?"), {pageId});
}

// The index of a stroke counts the page's strokes in the order in which the
// page shows them (getPathsByPage): by time, then by storing order.
QString IssueContentsStore::pathIndexSelect(const char *head)
{
    return QString::fromLatin1(head)
        + QStringLiteral(" FROM path WHERE id = (SELECT id FROM path WHERE page_id = ? "
                         "ORDER BY timestamp ASC, id ASC LIMIT ?,1)");
}

QString IssueContentsStore::getPathSyncIdByIndex(int index, const QString &pageId)
{
    if (index < 0)
        return QString();
    static const KeptSql statement(pathIndexSelect("SELECT sync_id"));
    return localString(statement, pageId, index);
}

bool IssueContentsStore::deletePathByIndex(int index, const QString &pageId)
{
    if (index < 0)
        return false;
    return runLocal(pathIndexSelect("DELETE"), {pageId, index});
}

bool IssueContentsStore::deletePath(const QString &id)
{
    return runLocal(QStringLiteral("DELETE FROM path WHERE id = ?"), {id});
}

QVariantMap IssueContentsStore::getPath(const QString &id)
{
    static const KeptSql statement(ContentRecords::pathSelect(QStringLiteral(" WHERE id = ?")));
    const PathRecords rows = localRows(statement, readPathRow, nullptr, id);
    return rows.isEmpty() ? QVariantMap() : pathMap(QStringLiteral("page_id"), rows.first().pageId, rows.first());
}

bool IssueContentsStore::insertScreenCapture(const QString &pageId, const QString &associatedFile, const QString &title,
                                             const QString &syncId, uint timestamp)
{
    return runLocal(QStringLiteral("INSERT INTO screencapture (page_id, associated_file, title, sync_id, timestamp) "
                                   "VALUES (?,?,?,?,?);"),
                    {pageId, associatedFile, title, syncId, timestamp});
}

bool IssueContentsStore::insertOverlayText(const QString &syncId, uint timestamp, int pageId, float fontSize,
                                           const QString &fontColor, const QString &bgColor, const QString &body,
                                           const QString &rect)
{
    return runLocal(QStringLiteral("INSERT INTO overlaytext (sync_id, timestamp, page_id, font_size, font_color, "
                                   "bg_color, body, rect) VALUES (?,?,?,?,?,?,?,?);"),
                    {syncId, timestamp, pageId, fontSize, fontColor, bgColor, body, rect});
}

bool IssueContentsStore::updateTextOverlay(const QString &syncId, uint timestamp, int pageId, float fontSize,
                                           const QString &fontColor, const QString &bgColor, const QString &body,
                                           const QString &rect)
{
    QString error;
    const bool ok =
        runLocalReporting(QStringLiteral("UPDATE overlaytext SET sync_id = ?, timestamp = ?, page_id = ?, "
                                         "font_size = ?, font_color = ?, bg_color = ?, body = ?, rect = ? "
                                         "WHERE sync_id = ?;"),
                          {syncId, timestamp, pageId, fontSize, fontColor, bgColor, body, rect, syncId}, &error);
    if (!ok)
        qWarning() << "IssueContentsStore::updateTextOverlay() Unable to update overlay text: " << syncId << ":"
                   << error;
    return ok;
}

bool IssueContentsStore::deleteOverlayText(const QString &syncId)
{
    return runLocal(QStringLiteral("DELETE FROM overlaytext WHERE sync_id = ?"), {syncId});
}

OverlayTextRecords IssueContentsStore::overlayTextsOfPage(int pageId)
{
    // The columns of overlayTextSelect, timestamp second, and then the id.
    static const KeptSql unordered(QStringLiteral("SELECT ")
                                   + ContentRecords::overlayTextColumns().join(QStringLiteral(", "))
                                   + QStringLiteral(", id FROM overlaytext WHERE page_id = ?"));
    static const KeptSql statement(
        ContentRecords::overlayTextSelect(QStringLiteral(" WHERE page_id = ? ORDER BY timestamp DESC, id DESC ")));
    bool ran = false;
    OverlayTextRecords texts =
        localRowsInOrder(unordered, statement, RowOrder{1, ContentRecords::overlayTextColumns().size(), true},
                         readOverlayTextRow, &ran, pageId);
    if (ran)
        return texts;
    // The failure, with its reason, as the named connection reports it.
    // Opening that connection makes missing tables: a write, which must not
    // wait for a read transaction of this thread.
    endLocalReads();
    bool ok = false;
    QString error;
    if (localDbReady()) {
        QSqlQuery query(m_localDb);
        ok = SqlRows::runReporting(query, statement.text, {pageId}, &error);
        while (ok && query.next())
            texts.append(ContentRecords::readOverlayText(query));
    } else {
        error = m_localDb.lastError().text();
    }
    m_localDb.close();
    if (!ok)
        qWarning() << "IssueContentsStore::getAllOverlayTextsByPage() Unable to exec query. " << error;
    return texts;
}

ListMapModel IssueContentsStore::getAllOverlayTextsByPage(int pageId)
{
    const OverlayTextRecords texts = overlayTextsOfPage(pageId);
    ListMapModel list;
    list.reserve(texts.size());
    for (const OverlayTextRecord &text : texts)
        list.append(ContentRecords::overlayTextMap(text, false));
    return list;
}

bool IssueContentsStore::updateOverlayTextRect(const QString &syncId, const QString &rect)
{
    return runLocal(QStringLiteral("UPDATE overlaytext SET rect = ? WHERE sync_id = ?"), {rect, syncId});
}

OverlayTextRecords IssueContentsStore::allOverlayTextRecords()
{
    static const KeptSql statement(
        ContentRecords::overlayTextSelect(QStringLiteral(" ORDER BY timestamp DESC, id DESC")));
    return localRows(statement, readOverlayTextRow, nullptr);
}

ListMapModel IssueContentsStore::getAllOverlayTexts()
{
    const OverlayTextRecords texts = allOverlayTextRecords();
    ListMapModel list;
    list.reserve(texts.size());
    for (const OverlayTextRecord &text : texts)
        list.append(ContentRecords::overlayTextMap(text, true));
    return list;
}
