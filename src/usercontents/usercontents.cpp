/*
 * Saves, changes and removes the user's contents by giving UserContentWriter callbacks for the
 * local half, while the writer takes care of the archive record. A save passes one callback that
 * writes the row and one that takes it back; a change or a received content first reads the
 * existing rows into KeptRows, so that they can be restored. Article markers do not go through the
 * writer: their two halves share one transaction, and their announcements are made here. Most
 * callbacks capture locals by reference, so they must run before the writer's call returns.
 */
#include "usercontents/usercontents.h"

#include "accounts/user.h"
#include "foundation/filemanager.h"
#include "foundation/syncrestype.h"
#include "issuedata/issuecontentsstore.h"
#include "issuedata/issuemanager.h"
#include "usercontents/archivedbmanager.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtDebug>

namespace {

// The store of the issue open in the page reader: the book-file halves of
// the saves below are its calls.
IssueContentsStore *openStore() { return IssueManager::getInstance()->contents(); }

// Removes the note row of the sync id from the open issue's contents.
bool removeOpenIssueNote(const QString &syncId)
{
    // The callback is given a sync id, but deleteNote wants the row id. When the lookup yields no
    // id, nothing is deleted and the answer is false.
    IssueContentsStore *store = openStore();
    const QString noteId = store->getNoteBySyncId(syncId).value(QStringLiteral("id")).toString();
    return !noteId.isEmpty() && store->deleteNote(noteId);
}

// Saves a content of the issue open in the page reader: its row (written by
// `writeRow` through the issue's store) and its archive record.
UserContentWriter::Result saveOnOpenIssue(int kind, const UserContentWriter::LocalWrite &writeRow,
                                          const UserContentWriter::LocalRemove &removeRow)
{
    // No sync id or time is passed in: the writer hands both to writeRow. The issue code is read
    // at this moment, so it is that of the issue open now.
    return UserContentWriter::write({IssueManager::getInstance()->getIssueCode(), kind}, writeRow, removeRow);
}

// The rows of the issue's file that a change or a received content
// replaces, read as they are now so that `undo` can put them back, each
// through a connection of its own to the file (made when missing).
struct KeptRows {
    QString issueCode;
    IssueContentsFile::Rows rows;

    // True means that the table could be read, not that a row matched. updateOnOpenIssue treats an
    // empty set as a failure, while storeReceived accepts it as a content seen for the first time.
    bool read(const QString &table, const QString &column, const QVariant &key)
    {
        IssueContentsFile file(issueCode);
        return file.open() && file.readRows(table, column, key, &rows);
    }
    // The kept rows are handed over even when none matched, because storeReceived uses this same
    // undo for a content that had no row before.
    bool undo() const
    {
        IssueContentsFile file(issueCode);
        return file.open() && file.restoreRows(rows);
    }
};

// A change of a row of the open issue, undone from the row as it was.
UserContentWriter::Result updateOnOpenIssue(int kind, const QString &syncId, const QString &table,
                                            const QString &column, const QVariant &key,
                                            const UserContentWriter::LocalChange &change)
{
    KeptRows before{IssueManager::getInstance()->getIssueCode(), {}};
    // Without the old row there would be nothing to go back to, so an unreadable file or an
    // unknown key ends here: the change is not called, and the result carries only the sync id.
    if (!before.read(table, column, key) || before.rows.rows.isEmpty()) {
        UserContentWriter::Result result;
        result.syncId = syncId;
        return result;
    }
    // The undo refers to the local `before`, which lives until update returns.
    return UserContentWriter::update(syncId, kind, change, [&before] { return before.undo(); });
}

UserContentWriter::Result savePageNoteRow(const UserContentWriter::LocalWrite &writeRow)
{
    return saveOnOpenIssue(SYNC_RES_TYPE_NOTE, writeRow, removeOpenIssueNote);
}

// The test's row and its report's record. `msecs` is the row's time; a
// negative one is taken from the record's time (seconds).
UserContentWriter::Result writeTestResult(QSqlDatabase store, const UserContents::TestResult &test,
                                          const QString &syncId, uint seconds, qint64 msecs,
                                          const UserContentWriter::ArchiveRecord &record)
{
    // The row is removed by its own row id: an earlier result may share the
    // sync id.
    QVariant rowId;
    // The two callbacks share rowId: the first sets it once the row is in, the second deletes by
    // it. The sync id and time come from the caller here, unlike in the saves on the open issue.
    return UserContentWriter::write(
        syncId, seconds, record,
        [&](const QString &id, uint timestamp) {
            QSqlQuery query(store);
            if (!query.prepare(QStringLiteral("INSERT INTO tests (pageID, areaID, result, report, timestamp, syncID) "
                                              "VALUES (?, ?, ?, ?, ?, ?)")))
                return false;
            query.addBindValue(test.pageId);
            query.addBindValue(test.areaId);
            query.addBindValue(test.result);
            query.addBindValue(test.report);
            // A record time of 1700000000 s becomes 1700000000000 ms. The widening to qint64 must
            // come before the multiplication, since the product does not fit in a 32-bit uint.
            query.addBindValue(QString::number(quint64(msecs < 0 ? qint64(timestamp) * 1000 : msecs)));
            // The id given to the callback is stored, not the syncId parameter, which may be empty
            // and is then replaced by a new one.
            query.addBindValue(id);
            if (!query.exec())
                return false;
            // Read straight after the insert, while the query still refers to it; the undo has no
            // other way to find this very row.
            rowId = query.lastInsertId();
            return true;
        },
        [&](const QString &) {
            QSqlQuery query(store);
            // rowId stays invalid when the insert failed, and then there is no row to delete.
            if (!rowId.isValid() || !query.prepare(QStringLiteral("DELETE FROM tests WHERE rowid = ?")))
                return false;
            query.addBindValue(rowId);
            return query.exec();
        });
}

} // namespace

UserContents *UserContents::instance()
{
    // Made on the first call and never deleted, so the signal can be emitted until the process
    // ends. As a QObject it belongs to the thread that makes this first call.
    static UserContents *s_instance = new UserContents();
    return s_instance;
}

void UserContents::notifyChanged(const QString &syncId, int kind) { emit instance()->contentChanged(syncId, kind); }

// A range test on the numeric values of the constants: a new kind numbered between the two ends is
// listed without any change here, one numbered outside them is not.
bool UserContents::shownInArchive(int kind) { return kind >= SYNC_RES_TYPE_NOTE && kind <= SYNC_RES_TYPE_NOTEBOOK_DOC; }

UserContentWriter::Result UserContents::saveArticleNote(const QString &issueCode, const QString &articleId,
                                                        const QString &text, const QString &type)
{
    // The record carries the caller's issueCode, but the row goes to the store of the open issue,
    // so the caller must pass the code of the issue that is open.
    return UserContentWriter::write(
        {issueCode, SYNC_RES_TYPE_NOTE},
        [&](const QString &syncId, uint timestamp) {
            return openStore()->insertArticleNote(articleId, text, type, syncId, timestamp);
        },
        removeOpenIssueNote);
}

UserContentWriter::Result UserContents::saveArticleVocalNote(const QString &issueCode, const QString &articleId,
                                                             const QString &file, int duration)
{
    return UserContentWriter::write(
        {issueCode, SYNC_RES_TYPE_NOTE},
        [&](const QString &syncId, uint timestamp) {
            return openStore()->insertArticleVocalNote(articleId, file, duration, syncId, timestamp);
        },
        removeOpenIssueNote);
}

UserContents::MarkersResult UserContents::replaceArticleMarkers(const QString &issueCode, const QString &articleId,
                                                                const QString &serializedMarkers)
{
    // The outcome starts as LocalFailed, so the early return below reports a failure without
    // setting it.
    MarkersResult result;
    // The sync id and the time are made here because the marker row and the archive record must
    // carry the same ones, and no writer call hands them out.
    result.syncId = UserContentWriter::generateSyncId();
    const uint timestamp = UserContentWriter::currentTimestamp();
    const QString localPath = FileManager::getIssueLocalDbPath(issueCode);
    // The archive file is made (with its table) by its manager; attaching
    // a missing one would create an empty file in its place.
    ArchiveDbManager::getInstance()->openDatabase();
    const QString archivePath = FileManager::getArchiveDbPath();
    if (localPath.isEmpty() || !QFileInfo(localPath).isFile() || archivePath.isEmpty()
        || !QFileInfo(archivePath).isFile()) {
        qWarning() << "UserContents::replaceArticleMarkers() No user-contents or archive file for" << issueCode;
        return result;
    }

    // The archive's half: the new record, and the replaced one marked removed.
    const auto archiveHalf = [&](QSqlQuery &query, const QString &replacedSyncId, QString *error) {
        // Runs on the query supplied by the store, so the record belongs to the same transaction
        // as the marker row. The replaced sync id arrives as an argument because the store learns
        // it only while replacing the row.
        return ArchiveDbManager::writeReplacingRecord(query, result.syncId, issueCode, timestamp,
                                                      int(SYNC_RES_TYPE_MARKER_LINE), User::getInstance()->getUserID(),
                                                      shownInArchive(SYNC_RES_TYPE_MARKER_LINE), replacedSyncId, error);
    };
    QString error;
    const IssueContentsStore::MarkersReplacement replaced = IssueContentsStore::replaceMarkersWithArchive(
        localPath, archivePath, articleId, serializedMarkers, result.syncId, timestamp, archiveHalf, &error);
    // Filled in on a failure too; callers must look at written() before taking that row as
    // replaced.
    result.replacedSyncId = replaced.replacedSyncId;
    switch (replaced.outcome) {
    case IssueContentsStore::MarkersOutcome::Written:
        result.outcome = UserContentWriter::Written;
        break;
    case IssueContentsStore::MarkersOutcome::AlongsideFailed:
        // The store knows the second file only as the one written alongside; for the callers that
        // is the archive.
        result.outcome = UserContentWriter::ArchiveFailed;
        break;
    case IssueContentsStore::MarkersOutcome::LocalFailed:
        result.outcome = UserContentWriter::LocalFailed;
        break;
    }
    if (!result.written())
        qWarning() << "UserContents::replaceArticleMarkers() Unable to save the markers of article" << articleId << ":"
                   << error;

    if (result.written()) {
        // Empty when the article had no markers before; then only the new record is announced.
        if (!result.replacedSyncId.isEmpty())
            notifyChanged(result.replacedSyncId, SYNC_RES_TYPE_MARKER_LINE);
        notifyChanged(result.syncId, SYNC_RES_TYPE_MARKER_LINE);
    }
    return result;
}

// A notebook belongs to no issue, hence the empty issue code in its record. Both callbacks report
// success without doing anything, so the answer depends on the record alone.
bool UserContents::recordNotebook(const QString &syncId, uint timestamp)
{
    // The notebook's folder is its local half; it is in place already and is
    // kept when the record fails (the caller tells the user).
    const UserContentWriter::Result saved = UserContentWriter::write(
        syncId, timestamp, {QString(), SYNC_RES_TYPE_NOTEBOOK_DOC}, [](const QString &, uint) { return true; },
        [](const QString &) { return true; });
    return saved.written();
}

UserContentWriter::Result UserContents::savePageNote(const QString &pageId, const QString &text, const QString &type)
{
    return savePageNoteRow([&](const QString &syncId, uint timestamp) {
        return openStore()->insertPageNote(pageId, text, type, syncId, timestamp);
    });
}

UserContentWriter::Result UserContents::savePageNoteInPlace(const QString &pageId, const QString &text,
                                                            const QString &type, double x, double y)
{
    // Differs from savePageNote only in the insert, which also stores the place; the undo is the
    // same, since both are rows found by sync id.
    return savePageNoteRow([&](const QString &syncId, uint timestamp) {
        return openStore()->insertPageNoteInPlace(pageId, text, type, syncId, timestamp, x, y);
    });
}

UserContentWriter::Result UserContents::savePageVocalNote(const QString &pageId, const QString &file, int duration)
{
    return savePageNoteRow([&](const QString &syncId, uint timestamp) {
        // The page's vocal inserts take the time before the sync id, the reverse of the text note
        // inserts above.
        return openStore()->insertPageVocalNote(pageId, file, duration, timestamp, syncId);
    });
}

UserContentWriter::Result UserContents::savePageVocalNoteInPlace(const QString &pageId, const QString &file,
                                                                 int duration, double x, double y)
{
    return savePageNoteRow([&](const QString &syncId, uint timestamp) {
        return openStore()->insertPageVocalNoteInPlace(pageId, file, duration, timestamp, syncId, x, y);
    });
}

UserContentWriter::Result UserContents::saveDrawingPath(const QString &pageId, const QString &pathType,
                                                        const QString &color, const QString &alphaChannel, int weight,
                                                        const QString &points)
{
    IssueContentsStore *store = openStore();
    return saveOnOpenIssue(
        SYNC_RES_TYPE_MARKER_LINE,
        [&](const QString &syncId, uint timestamp) {
            return store->insertPath(pageId, pathType, color, alphaChannel, weight, points, syncId, timestamp);
        },
        [&](const QString &syncId) {
            // Paths are addressed by their place in the page's list.
            const int index = store->getPathSyncIdsOfPage(pageId).indexOf(syncId);
            // The place is looked up when the undo runs, so the path just written is the one
            // removed, wherever it stands in the list. A sync id that is not listed gives -1 and
            // the undo fails.
            return index >= 0 && store->deletePathByIndex(index, pageId);
        });
}

UserContentWriter::Result UserContents::saveOverlayText(int pageId, float fontSize, const QString &fontColor,
                                                        const QString &bgColor, const QString &text,
                                                        const QString &rect)
{
    IssueContentsStore *store = openStore();
    return saveOnOpenIssue(
        SYNC_RES_TYPE_OVERLAY_TEXT,
        [&](const QString &syncId, uint timestamp) {
            return store->insertOverlayText(syncId, timestamp, pageId, fontSize, fontColor, bgColor, text, rect);
        },
        [store](const QString &syncId) { return store->deleteOverlayText(syncId); });
}

UserContentWriter::Result UserContents::saveScreenCapture(const QString &pageId, const QString &file,
                                                          const QString &title)
{
    IssueContentsStore *store = openStore();
    // Held in a local because the undo refers to it after this line; the undo opens the issue's
    // file itself instead of using the open store.
    const QString code = IssueManager::getInstance()->getIssueCode();
    return saveOnOpenIssue(
        SYNC_RES_TYPE_SCREENSHOT,
        [&](const QString &syncId, uint timestamp) {
            return store->insertScreenCapture(pageId, file, title, syncId, timestamp);
        },
        [&code](const QString &syncId) {
            IssueContentsFile contents(code);
            // A file that cannot be opened makes the undo fail.
            return contents.open() && contents.deleteScreenCapture(syncId);
        });
}

UserContentWriter::Result UserContents::saveBookmark(const QString &pageId, const QString &label)
{
    IssueContentsStore *store = openStore();
    return saveOnOpenIssue(
        SYNC_RES_TYPE_BOOKMARK,
        [&](const QString &syncId, uint timestamp) { return store->addPageBookmark(pageId, label, syncId, timestamp); },
        // A page has one bookmark at most: the one just written.
        [&](const QString &) { return store->removePageBookmark(pageId); });
}

UserContentWriter::Result UserContents::saveTestResult(QSqlDatabase store, const TestResult &test,
                                                       const QString &syncId)
{
    // One reading of the clock serves both halves: 1700000000123 gives the row that value and the
    // record 1700000000, so the two cannot fall in different seconds.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return writeTestResult(store, test, syncId, uint(now / 1000), now, {test.issueCode, SYNC_RES_TYPE_QUIZORA_REPORT});
}

UserContentWriter::Result UserContents::storeReceivedTestResult(QSqlDatabase store, const TestResult &test,
                                                                const QString &syncId, uint timestamp,
                                                                const QString &url, const QString &ownerId, int kelId)
{
    // The server's address, owner and id go in before the write, so the record is never stored
    // without them.
    UserContentWriter::ArchiveRecord record(test.issueCode, SYNC_RES_TYPE_QUIZORA_REPORT);
    record.url = url;
    record.ownerId = ownerId;
    record.kelId = kelId;
    // The -1 asks for the row's time to be worked out from the server's seconds, so the row does
    // not get the time of arrival.
    return writeTestResult(store, test, syncId, timestamp, -1, record);
}

UserContentWriter::Result UserContents::updateNoteText(const QString &noteId, const QString &text)
{
    IssueContentsStore *store = openStore();
    // The caller knows the note by its row id, the archive by its sync id. The row id is used to
    // read the old row for the undo and to make the change.
    return updateOnOpenIssue(SYNC_RES_TYPE_NOTE, store->getNoteSyncId(noteId), QStringLiteral("note"),
                             QStringLiteral("id"), noteId,
                             [&](uint timestamp) { return store->updateNoteText(noteId, text, timestamp); });
}

UserContentWriter::Result UserContents::updateNotePosition(const QString &noteId, double x, double y)
{
    IssueContentsStore *store = openStore();
    // A move is a change like a new text: the row gets a new time and is restored whole if the
    // change has to be undone.
    return updateOnOpenIssue(SYNC_RES_TYPE_NOTE, store->getNoteSyncId(noteId), QStringLiteral("note"),
                             QStringLiteral("id"), noteId,
                             [&](uint timestamp) { return store->updateNotePosition(noteId, timestamp, x, y); });
}

UserContentWriter::Result UserContents::updateOverlayText(const QString &syncId, int pageId, float fontSize,
                                                          const QString &fontColor, const QString &bgColor,
                                                          const QString &text, const QString &rect)
{
    IssueContentsStore *store = openStore();
    // Overlay texts are keyed by sync id in both halves, so no lookup is needed. The values are
    // passed as a full set: a caller changing only the colour still gives the current text, font
    // size and rectangle.
    return updateOnOpenIssue(SYNC_RES_TYPE_OVERLAY_TEXT, syncId, QStringLiteral("overlaytext"),
                             QStringLiteral("sync_id"), syncId, [&](uint timestamp) {
                                 return store->updateTextOverlay(syncId, timestamp, pageId, fontSize, fontColor,
                                                                 bgColor, text, rect);
                             });
}

UserContentWriter::Result UserContents::removeNote(const QString &noteId)
{
    IssueContentsStore *store = openStore();
    // The sync id is read from the row as an argument, before the callback can delete that row;
    // afterwards the note could no longer be asked for it.
    return UserContentWriter::remove(store->getNoteSyncId(noteId), SYNC_RES_TYPE_NOTE,
                                     [&](const QString &) { return store->deleteNote(noteId); });
}

UserContentWriter::Result UserContents::removeOverlayText(const QString &syncId)
{
    IssueContentsStore *store = openStore();
    return UserContentWriter::remove(syncId, SYNC_RES_TYPE_OVERLAY_TEXT,
                                     [store](const QString &id) { return store->deleteOverlayText(id); });
}

UserContentWriter::Result UserContents::removePageBookmark(const QString &pageId)
{
    IssueContentsStore *store = openStore();
    // The page id is enough to find both halves: it gives the sync id for the archive and the row
    // to delete.
    return UserContentWriter::remove(store->getPageBookmarkSyncId(pageId), SYNC_RES_TYPE_BOOKMARK,
                                     [&](const QString &) { return store->removePageBookmark(pageId); });
}

UserContentWriter::Result UserContents::removeDrawingPath(const QString &pageId, int index)
{
    IssueContentsStore *store = openStore();
    // The same index picks the sync id and then the row, so the page's list must not change in
    // between. An index taken before another removal may point to a different path.
    return UserContentWriter::remove(store->getPathSyncIdByIndex(index, pageId), SYNC_RES_TYPE_MARKER_LINE,
                                     [&](const QString &) { return store->deletePathByIndex(index, pageId); });
}

int UserContents::removeDrawingPathsOfPage(const QString &pageId)
{
    // From the last: the places of the paths before it do not move.
    int removed = 0;
    // With three paths the places tried are 2, 1, 0. Going upwards, removing 0 would move the next
    // path into its place and the loop would step over it. A path that fails keeps its place
    // without disturbing those before it, and an empty page starts at -1 and returns 0.
    for (int index = openStore()->getPathSyncIdsOfPage(pageId).size() - 1; index >= 0; --index)
        removed += removeDrawingPath(pageId, index).written() ? 1 : 0;
    return removed;
}

UserContentWriter::Result UserContents::storeReceived(const QString &issueCode, const QString &table,
                                                      const QString &column, const QVariant &key, const QString &syncId,
                                                      uint timestamp, const UserContentWriter::ArchiveRecord &record,
                                                      const std::function<bool()> &writeRow)
{
    KeptRows before{issueCode, {}};
    // The sync id is tested first, so an empty one is refused before the issue's file is opened.
    // It cannot be replaced by a new one here, as the content would no longer match the server's
    // copy. Finding no rows is not an error: the content is then new to this issue.
    if (syncId.isEmpty() || !before.read(table, column, key)) {
        UserContentWriter::Result result;
        result.syncId = syncId;
        result.timestamp = timestamp;
        return result;
    }
    // writeRow is not given the id or the time, so it must already hold the server's. An empty
    // function counts as a failed local write instead of being called, which would throw.
    return UserContentWriter::write(
        syncId, timestamp, record, [&writeRow](const QString &, uint) { return writeRow && writeRow(); },
        [&before](const QString &) { return before.undo(); });
}
