// The contents of any issue's user-contents file by sync id, and the lists
// of the archive screen: what the synchronisation sends and removes, and
// what the archive shows, read as the file has it.
#include "issuedata/issuecontentsstore.h"

#include "foundation/sqlrows.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QStringList &bookmarkColumns()
{
    static const QStringList columns = {
        QStringLiteral("page_id"), QStringLiteral("article_id"), QStringLiteral("label"),
        QStringLiteral("sync_id"), QStringLiteral("timestamp"),
    };
    return columns;
}

BookmarkRecord readBookmark(const QSqlQuery &query)
{
    const ContentRecords::NamedRow row(query, bookmarkColumns());
    BookmarkRecord bookmark;
    bookmark.pageId = row.value(0).toInt();
    bookmark.articleId = row.value(1).toInt();
    bookmark.label = row.value(2).toString();
    bookmark.syncId = row.value(3).toString();
    bookmark.timestamp = row.value(4).toString();
    return bookmark;
}

const QStringList &screenCaptureColumns()
{
    static const QStringList columns = {
        QStringLiteral("id"),    QStringLiteral("page_id"),   QStringLiteral("associated_file"),
        QStringLiteral("title"), QStringLiteral("timestamp"), QStringLiteral("sync_id"),
    };
    return columns;
}

ScreenCaptureRecord readScreenCapture(const QSqlQuery &query)
{
    const ContentRecords::NamedRow row(query, screenCaptureColumns());
    ScreenCaptureRecord capture;
    capture.id = row.value(0).toInt();
    capture.pageId = row.value(1).toInt();
    capture.associatedFile = row.value(2).toString();
    capture.title = row.value(3).toString();
    capture.timestamp = row.value(4).toInt();
    capture.syncId = row.value(5).toString();
    return capture;
}

NoteRecord readNote(const QSqlQuery &query)
{
    return ContentRecords::readNote(ContentRecords::NamedRow(query, ContentRecords::noteColumns()));
}

PathRecord readPath(const QSqlQuery &query)
{
    return ContentRecords::readPath(ContentRecords::NamedRow(query, ContentRecords::pathColumns()));
}

MarkersRecord readMarkers(const QSqlQuery &query)
{
    return ContentRecords::readMarkers(ContentRecords::NamedRow(query, ContentRecords::markersColumns()));
}

} // namespace

bool IssueContentsFile::eachRow(const QString &statement, const QVariantList &values,
                                const std::function<bool(const QSqlQuery &)> &row)
{
    if (!m_db.isOpen())
        return false;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    const bool ran = SqlRows::run(query, statement, values);
    m_lastError = query.lastError().text();
    while (ran && query.next())
        if (!row(query))
            break;
    return ran;
}

std::optional<NoteRecord> IssueContentsFile::noteBySyncId(const QString &syncId)
{
    return firstRow(QStringLiteral("SELECT * FROM note WHERE sync_id = ?"), syncId, readNote);
}

NoteRecords IssueContentsFile::notes()
{
    NoteRecords notes;
    eachRow(QStringLiteral("SELECT * FROM note"), {}, [&](const QSqlQuery &query) {
        notes.append(readNote(query));
        return true;
    });
    return notes;
}

std::optional<ScreenCaptureRecord> IssueContentsFile::screenCaptureBySyncId(const QString &syncId)
{
    return firstRow(QStringLiteral("SELECT * FROM screencapture WHERE sync_id = ?"), syncId, readScreenCapture);
}

ScreenCaptureRecords IssueContentsFile::screenCaptures()
{
    ScreenCaptureRecords captures;
    eachRow(QStringLiteral("SELECT * FROM screencapture"), {}, [&](const QSqlQuery &query) {
        captures.append(readScreenCapture(query));
        return true;
    });
    return captures;
}

std::optional<BookmarkRecord> IssueContentsFile::bookmarkBySyncId(const QString &syncId)
{
    return firstRow(QStringLiteral("SELECT * FROM bookmark WHERE sync_id = ?"), syncId, readBookmark);
}

std::optional<PathRecord> IssueContentsFile::pathBySyncId(const QString &syncId)
{
    return firstRow(QStringLiteral("SELECT * FROM path WHERE sync_id = ?"), syncId, readPath);
}

std::optional<MarkersRecord> IssueContentsFile::markersBySyncId(const QString &syncId)
{
    return firstRow(QStringLiteral("SELECT * FROM marker WHERE sync_id = ?"), syncId, readMarkers);
}

std::optional<OverlayTextRecord> IssueContentsFile::overlayTextBySyncId(const QString &syncId)
{
    std::optional<OverlayTextRecord> text;
    eachRow(ContentRecords::overlayTextSelect(QStringLiteral(" WHERE sync_id = ?")), {syncId},
            [&](const QSqlQuery &query) {
                text = ContentRecords::readOverlayText(query);
                return true;
            });
    return text;
}

bool IssueContentsFile::deleteBySyncId(const QString &table, const QString &syncId)
{
    // The table name is pasted into the statement: only the file's own tables.
    if (!IssueContentsStore::tableNames().contains(table))
        return false;
    return run(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE sync_id = ?"), {syncId});
}
