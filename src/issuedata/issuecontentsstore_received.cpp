// The contents received from the class-management server, written into the
// user-contents file of their issue: insert-or-update by sync id (bookmarks
// by page), so that an item received twice stays one row.
#include "issuedata/issuecontentsstore.h"

#include "foundation/filemanager.h"
#include "foundation/pathguard.h"
#include "issuedata/issuemanager.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

// Looks for a row with the sync id and runs one of the two statements with the same value list.
// Both therefore have to take their placeholders in the same order, with sync_id last: it is the
// last column of the INSERT and the WHERE of the UPDATE. In storePageNote() the sixth value fills
// the new row's sync_id or picks the row to change.
bool IssueContentsFile::upsertBySyncId(const QString &table, const QString &syncId, const QString &insert,
                                       const QString &update, const QVariantList &values, QString *error)
{
    const bool exists = countBySyncId(syncId, table);
    return run(exists ? update : insert, values, error);
}

// Writes a page note without a place on the page. Neither statement names inplace, x or y, so
// updating a note that was placed before keeps its placement.
bool IssueContentsFile::storePageNote(const QString &pageId, const QString &noteText, const QString &type,
                                      const QString &syncId, uint time)
{
    // The values follow the SET list of the UPDATE; a column added to one statement has to be
    // added to the other and to the list at the same position.
    return upsertBySyncId(
        QStringLiteral("note"), syncId,
        QStringLiteral(
            "INSERT INTO note (type, location, page_id, note_text, timestamp, sync_id) VALUES (?,?,?,?,?,?)"),
        QStringLiteral("UPDATE note SET type = ?, location = ?, page_id = ?, note_text = ?, timestamp = ? "
                       "WHERE sync_id = ?"),
        {type, QStringLiteral("page"), pageId, noteText, time, syncId});
}

// As storePageNote(), but the note also gets its coordinates and the inplace flag. An update turns
// a plain note with the same sync id into a placed one.
bool IssueContentsFile::storePageNoteInPlace(const QString &pageId, const QString &noteText, const QString &type,
                                             const QString &syncId, uint time, double x, double y)
{
    // Here inplace, x and y come before the timestamp; the placed vocal note below has them after
    // it, so the value lists of the two can't be swapped.
    return upsertBySyncId(QStringLiteral("note"), syncId,
                          QStringLiteral("INSERT INTO note (type, location, page_id, note_text, inplace, x, y, "
                                         "timestamp, sync_id) VALUES (?,?,?,?,?,?,?,?,?)"),
                          QStringLiteral("UPDATE note SET type = ?, location = ?, page_id = ?, note_text = ?, "
                                         "inplace = ?, x = ?, y = ?, timestamp = ? WHERE sync_id = ?"),
                          {type, QStringLiteral("page"), pageId, noteText, true, x, y, time, syncId});
}

// The type is fixed to NOTE_TYPE_VOCAL, and the recording is kept as a file name in
// associated_file. note_text is not named, so an update leaves whatever text the row had.
bool IssueContentsFile::storePageVocalNote(const QString &pageId, const QString &audioFile, int recordingDuration,
                                           int time, const QString &syncId)
{
    return upsertBySyncId(
        QStringLiteral("note"), syncId,
        QStringLiteral("INSERT INTO note (type, location, associated_file, page_id, "
                       "recording_duration, timestamp, sync_id) VALUES (?,?,?,?,?,?,?)"),
        QStringLiteral("UPDATE note SET type = ?, location = ?, associated_file = ?, page_id = ?, "
                       "recording_duration = ?, timestamp = ? WHERE sync_id = ?"),
        {IssueManager::NOTE_TYPE_VOCAL, QStringLiteral("page"), audioFile, pageId, recordingDuration, time, syncId});
}

// The placed form of the vocal note: ten values, with the timestamp ahead of x, y and the flag,
// and the sync id closing the list for both statements.
bool IssueContentsFile::storePageVocalNoteInPlace(const QString &pageId, const QString &audioFile,
                                                  int recordingDuration, int time, const QString &syncId, double x,
                                                  double y)
{
    return upsertBySyncId(QStringLiteral("note"), syncId,
                          QStringLiteral("INSERT INTO note (type, location, associated_file, page_id, "
                                         "recording_duration, timestamp, x, y, inplace, sync_id) "
                                         "VALUES (?,?,?,?,?,?,?,?,?,?)"),
                          QStringLiteral("UPDATE note SET type = ?, location = ?, associated_file = ?, page_id = ?, "
                                         "recording_duration = ?, timestamp = ?, x = ?, y = ?, inplace = ? "
                                         "WHERE sync_id = ?"),
                          {IssueManager::NOTE_TYPE_VOCAL, QStringLiteral("page"), audioFile, pageId, recordingDuration,
                           time, x, y, true, syncId});
}

// The location "article" marks the row as an article's, and article_id takes the place of page_id.
// The page id of an existing row is left as it was.
bool IssueContentsFile::storeArticleNote(const QString &articleId, const QString &noteText, const QString &type,
                                         const QString &syncId, uint time)
{
    return upsertBySyncId(QStringLiteral("note"), syncId,
                          QStringLiteral("INSERT INTO note (type, location, article_id, note_text, timestamp, "
                                         "sync_id) VALUES (?,?,?,?,?,?)"),
                          QStringLiteral("UPDATE note SET type = ?, location = ?, article_id = ?, note_text = ?, "
                                         "timestamp = ? WHERE sync_id = ?"),
                          {type, QStringLiteral("article"), articleId, noteText, time, syncId});
}

// The article counterpart of storePageVocalNote(). Its syncId and time parameters stand in the
// opposite order to that method's, which matters when a call is copied from one to the other.
bool IssueContentsFile::storeArticleVocalNote(const QString &articleId, const QString &audioFile, int recordingDuration,
                                              const QString &syncId, uint time)
{
    return upsertBySyncId(QStringLiteral("note"), syncId,
                          QStringLiteral("INSERT INTO note (type, location, associated_file, article_id, "
                                         "recording_duration, timestamp, sync_id) VALUES (?,?,?,?,?,?,?)"),
                          QStringLiteral("UPDATE note SET type = ?, location = ?, associated_file = ?, article_id = ?, "
                                         "recording_duration = ?, timestamp = ? WHERE sync_id = ?"),
                          {IssueManager::NOTE_TYPE_VOCAL, QStringLiteral("article"), audioFile, articleId,
                           recordingDuration, time, syncId});
}

// The update also replaces the stored sync id, so the page's row carries the id of the bookmark
// received last. That is why the sync id can't serve as the key here: a second bookmark for the
// page may come with another one.
bool IssueContentsFile::storeBookmark(const QString &pageId, const QString &label, const QString &syncId, uint time,
                                      QString *error)
{
    // A page has one bookmark: keyed on the page instead of the sync id.
    if (countBookmarks(pageId))
        return run(QStringLiteral("UPDATE bookmark SET label = ?, sync_id = ?, timestamp = ? WHERE page_id = ?"),
                   {label, syncId, time, pageId}, error);
    // The new row takes the page id as a number: "12" is stored as 12, and a text that is no whole
    // number becomes 0.
    return run(QStringLiteral("INSERT INTO bookmark(page_id, label, sync_id, timestamp) VALUES(?, ?, ?, ?);"),
               {pageId.toInt(), label, syncId, time}, error);
}

// Stores one drawn stroke. Its type is not received but derived from the alpha channel; the alpha
// text, colour and points are passed on as they came.
bool IssueContentsFile::storePath(const QString &pageId, const QString &color, const QString &alphaChannel, int weight,
                                  const QString &points, const QString &syncId, uint time, QString *error)
{
    // An alpha of "130" makes a marker, and any other value a pen. A text that doesn't parse as a
    // decimal number gives 0 and so a pen too.
    const QString storedType =
        alphaChannel.toInt(nullptr, 10) == 130 ? QStringLiteral("marker") : QStringLiteral("pen");
    // The time leads this list, unlike in the note statements, and the derived type follows it.
    return upsertBySyncId(QStringLiteral("path"), syncId,
                          QStringLiteral("INSERT INTO path (timestamp, type, page_id, color, alpha_channel, "
                                         "weight, points, sync_id) VALUES (?,?,?,?,?,?,?,?);"),
                          QStringLiteral("UPDATE path SET timestamp = ?, type = ?, page_id = ?, color = ?, "
                                         "alpha_channel = ?, weight = ?, points = ? WHERE sync_id =?;"),
                          {time, storedType, pageId, color, alphaChannel, weight, points, syncId}, error);
}

// Writes the row and does not touch the image itself. The path stored in associated_file is what
// deleteScreenCapture() later reads to find the image to remove.
bool IssueContentsFile::storeScreenCapture(const QString &pageId, const QString &imageFile, const QString &title,
                                           const QString &syncId, uint time)
{
    return upsertBySyncId(QStringLiteral("screencapture"), syncId,
                          QStringLiteral("INSERT INTO screencapture (page_id, associated_file, title, timestamp, "
                                         "sync_id) VALUES (?,?,?,?,?);"),
                          QStringLiteral("UPDATE screencapture SET page_id = ?, associated_file = ?, title = ?, "
                                         "timestamp = ? WHERE sync_id = ?"),
                          {pageId, imageFile, title, time, syncId});
}

// Chooses between insert and update itself instead of through upsertBySyncId(), because the update
// is a method of its own with a different value list: nine values against the eight of the insert.
bool IssueContentsFile::storeOverlayText(const QString &syncId, uint time, int pageId, float fontSize,
                                         const QString &fontColor, const QString &bgColor, const QString &body,
                                         const QString &rect, QString *error)
{
    if (countBySyncId(syncId, QStringLiteral("overlaytext")))
        return updateOverlayText(syncId, time, pageId, fontSize, fontColor, bgColor, body, rect, error);
    // Here the sync id comes first, as a plain column; no WHERE needs it at the end.
    return run(QStringLiteral("INSERT INTO overlaytext (sync_id, timestamp, page_id, font_size, font_color, "
                              "bg_color, body, rect) VALUES (?,?,?,?,?,?,?,?)"),
               {syncId, time, pageId, fontSize, fontColor, bgColor, body, rect}, error);
}

// Rewrites the whole overlay text, so the caller has to pass each field, changed or not. A sync id
// without a row changes nothing, which SQLite does not count as an error.
bool IssueContentsFile::updateOverlayText(const QString &syncId, uint time, int pageId, float fontSize,
                                          const QString &fontColor, const QString &bgColor, const QString &body,
                                          const QString &rect, QString *error)
{
    // The sync id is bound twice: first for the SET list, where it keeps its value, and last for
    // the WHERE.
    return run(QStringLiteral("UPDATE overlaytext SET sync_id = ?, timestamp = ?, page_id = ?, font_size = ?, "
                              "font_color = ?, bg_color = ?, body = ?, rect = ? WHERE sync_id = ?"),
               {syncId, time, pageId, fontSize, fontColor, bgColor, body, rect, syncId}, error);
}

// Replaces an article's markers as a whole: they are one serialized text per article, keyed on the
// article and not on the sync id.
bool IssueContentsFile::storeMarkers(const QString &articleId, const QString &serializedMarkers, const QString &syncId,
                                     uint time, QString *error)
{
    // The old row has to go before the insert, since the delete goes by article and would take the
    // new row too. Its result is not looked at; the method returns that of the insert.
    deleteMarkers(articleId);
    return run(QStringLiteral("INSERT INTO marker (article_id, serialized_markers, sync_id, timestamp) "
                              "VALUES(?, ?, ?, ?)"),
               {articleId, serializedMarkers, syncId, time}, error);
}

// Keyed on the row's own id, not the sync id, so it also reaches a note that has no sync id. The
// timestamp stays as it was.
bool IssueContentsFile::updateNoteText(const QString &noteId, const QString &noteText)
{
    return run(QStringLiteral("UPDATE note SET note_text = ? WHERE id = ?"), {noteText, noteId});
}

// Sets the inplace flag along with the coordinates, so giving a position to a plain page note
// makes it a placed one.
bool IssueContentsFile::updateNotePosition(const QString &noteId, double x, double y)
{
    return run(QStringLiteral("UPDATE note SET inplace = ?, x = ?, y = ? WHERE id = ?"), {true, x, y, noteId});
}

// Deletes the row whatever its type or location. The audio file a vocal note names is not touched
// here.
bool IssueContentsFile::deleteNoteBySyncId(const QString &syncId)
{
    return run(QStringLiteral("DELETE FROM note WHERE sync_id = ?"), {syncId});
}

// Returns false when the page has no bookmark, so a caller can tell that nothing was there to
// remove.
bool IssueContentsFile::removeBookmark(const QString &pageId)
{
    // Without this test the DELETE would succeed on zero rows and look like a removal.
    if (!countBookmarks(pageId))
        return false;
    return run(QStringLiteral("DELETE FROM bookmark WHERE page_id = ?"), {pageId});
}

// Removes the article's rows whatever their sync id, which is what storeMarkers() relies on to
// leave one row per article.
bool IssueContentsFile::deleteMarkers(const QString &articleId)
{
    return run(QStringLiteral("DELETE FROM marker WHERE article_id = ?"), {articleId});
}

// Takes the row id, as updateNoteText() does; the stroke's sync id would not match here.
bool IssueContentsFile::deletePath(const QString &pathId)
{
    return run(QStringLiteral("DELETE FROM path WHERE id = ?"), {pathId});
}

// Removes a capture's image and then its row. The path has to be read first, because it is stored
// in the row about to go. A failed read, a missing image or a refused path does not stop the row
// from being deleted.
bool IssueContentsFile::deleteScreenCapture(const QString &syncId)
{
    if (!m_db.isOpen())
        return false;
    // One query object serves both the SELECT and the DELETE.
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT associated_file FROM screencapture WHERE sync_id = ?;"));
    query.addBindValue(syncId);
    if (!query.exec()) {
        qWarning() << "IssueContentsFile::deleteScreenCapture() Unable to read the screen capture" << syncId
                   << query.lastError().text();
    } else if (query.first()) {
        // The path comes from the database, so it is checked against the issue's folder before
        // anything is removed from disk.
        const QString file = query.value(0).toString();
        // An empty path, a directory or a file already gone is passed over without a warning.
        if (!file.isEmpty() && QFileInfo(file).isFile()) {
            // Only an image among this issue's captures is ever deleted.
            const QString folder = FileManager::getIssueFolder(m_issueCode);
            // "screenCaptures/" is appended without a separator, so the folder is expected to end
            // in a slash. An unknown folder counts as a refusal: the bare "screenCaptures/" would
            // otherwise be taken relative to the working directory.
            if (!folder.isEmpty() && PathGuard::isInside(folder + QStringLiteral("screenCaptures/"), file))
                QFile::remove(file);
            else
                qWarning() << "IssueContentsFile::deleteScreenCapture() Refused capture file" << file;
        }
    }
    // Ends the SELECT, so that its open cursor doesn't stand in the way of the DELETE on the same
    // table.
    query.finish();
    query.prepare(QStringLiteral("DELETE FROM screencapture WHERE sync_id = ?;"));
    query.addBindValue(syncId);
    // True means that the statement ran, also when no row had this sync id.
    const bool removed = query.exec();
    // Holds the text for the DELETE; a failure of the earlier read is reported in the log instead.
    m_lastError = query.lastError().text();
    return removed;
}
