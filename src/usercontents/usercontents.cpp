#include "usercontents/usercontents.h"

#include "accounts/user.h"
#include "foundation/filemanager.h"
#include "foundation/sqlrows.h"
#include "foundation/syncrestype.h"
#include "issuedata/issuecontentsstore.h"
#include "issuedata/issuemanager.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/contentsmanager.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

namespace {

// Removes the note row of the sync id from the open issue's contents.
bool removeOpenIssueNote(const QString &syncId)
{
    IssueManager *issue = IssueManager::getInstance();
    const QString noteId = issue->getNoteBySyncId(syncId).value(QStringLiteral("id")).toString();
    return !noteId.isEmpty() && issue->deleteNote(noteId);
}

// Saves a content of the issue open in the page reader: its row (written by
// `writeRow` through the issue's store) and its archive record.
UserContentWriter::Result saveOnOpenIssue(int kind, const UserContentWriter::LocalWrite &writeRow,
                                          const UserContentWriter::LocalRemove &removeRow)
{
    return UserContentWriter::write({IssueManager::getInstance()->getIssueCode(), kind}, writeRow, removeRow);
}

// A change of a row of the open issue, undone from the row as it was.
UserContentWriter::Result updateOnOpenIssue(int kind, const QString &syncId, const QString &table,
                                            const QString &column, const QVariant &key,
                                            const UserContentWriter::LocalChange &change)
{
    const QString code = IssueManager::getInstance()->getIssueCode();
    ContentsManager::Rows before;
    if (!ContentsManager(code).readRows(table, column, key, &before) || before.rows.isEmpty()) {
        UserContentWriter::Result result;
        result.syncId = syncId;
        return result;
    }
    return UserContentWriter::update(syncId, kind, change,
                                     [&code, &before] { return ContentsManager(code).restoreRows(before); });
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
            query.addBindValue(QString::number(quint64(msecs < 0 ? qint64(timestamp) * 1000 : msecs)));
            query.addBindValue(id);
            if (!query.exec())
                return false;
            rowId = query.lastInsertId();
            return true;
        },
        [&](const QString &) {
            QSqlQuery query(store);
            if (!rowId.isValid() || !query.prepare(QStringLiteral("DELETE FROM tests WHERE rowid = ?")))
                return false;
            query.addBindValue(rowId);
            return query.exec();
        });
}

} // namespace

UserContents *UserContents::instance()
{
    static UserContents *s_instance = new UserContents();
    return s_instance;
}

void UserContents::notifyChanged(const QString &syncId, int kind) { emit instance()->contentChanged(syncId, kind); }

bool UserContents::shownInArchive(int kind) { return kind >= SYNC_RES_TYPE_NOTE && kind <= SYNC_RES_TYPE_NOTEBOOK_DOC; }

UserContentWriter::Result UserContents::saveArticleNote(const QString &issueCode, const QString &articleId,
                                                        const QString &text, const QString &type)
{
    return UserContentWriter::write(
        {issueCode, SYNC_RES_TYPE_NOTE},
        [&](const QString &syncId, uint timestamp) {
            return IssueManager::getInstance()->insertArticleNote(articleId, text, type, syncId, timestamp);
        },
        removeOpenIssueNote);
}

UserContentWriter::Result UserContents::saveArticleVocalNote(const QString &issueCode, const QString &articleId,
                                                             const QString &file, int duration)
{
    return UserContentWriter::write(
        {issueCode, SYNC_RES_TYPE_NOTE},
        [&](const QString &syncId, uint timestamp) {
            return IssueManager::getInstance()->insertArticleVocalNote(articleId, file, duration, syncId, timestamp);
        },
        removeOpenIssueNote);
}

UserContents::MarkersResult UserContents::replaceArticleMarkers(const QString &issueCode, const QString &articleId,
                                                                const QString &serializedMarkers)
{
    MarkersResult result;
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
        bool ok = SqlRows::runReporting(
            query,
            QStringLiteral("INSERT INTO archive.contents (sync_id, kel_id, issue_code, timestamp, type, "
                           "owner_id, show_in_archive, url) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {result.syncId, 0, issueCode, timestamp, int(SYNC_RES_TYPE_MARKER_LINE), User::getInstance()->getUserID(),
             shownInArchive(SYNC_RES_TYPE_MARKER_LINE), QString()},
            error);
        if (ok && !replacedSyncId.isEmpty())
            ok = SqlRows::runReporting(query,
                                       QStringLiteral("UPDATE archive.contents SET deleted = 1 WHERE sync_id = ?"),
                                       {replacedSyncId}, error);
        return ok;
    };
    QString error;
    const IssueContentsStore::MarkersReplacement replaced = IssueContentsStore::replaceMarkersWithArchive(
        localPath, archivePath, articleId, serializedMarkers, result.syncId, timestamp, archiveHalf, &error);
    result.replacedSyncId = replaced.replacedSyncId;
    switch (replaced.outcome) {
    case IssueContentsStore::MarkersOutcome::Written:
        result.outcome = UserContentWriter::Written;
        break;
    case IssueContentsStore::MarkersOutcome::AlongsideFailed:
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
        if (!result.replacedSyncId.isEmpty())
            notifyChanged(result.replacedSyncId, SYNC_RES_TYPE_MARKER_LINE);
        notifyChanged(result.syncId, SYNC_RES_TYPE_MARKER_LINE);
    }
    return result;
}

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
        return IssueManager::getInstance()->insertPageNote(pageId, text, type, syncId, timestamp);
    });
}

UserContentWriter::Result UserContents::savePageNoteInPlace(const QString &pageId, const QString &text,
                                                            const QString &type, double x, double y)
{
    return savePageNoteRow([&](const QString &syncId, uint timestamp) {
        return IssueManager::getInstance()->insertPageNoteInPlace(pageId, text, type, syncId, timestamp, x, y);
    });
}

UserContentWriter::Result UserContents::savePageVocalNote(const QString &pageId, const QString &file, int duration)
{
    return savePageNoteRow([&](const QString &syncId, uint timestamp) {
        return IssueManager::getInstance()->insertPageVocalNote(pageId, file, duration, timestamp, syncId);
    });
}

UserContentWriter::Result UserContents::savePageVocalNoteInPlace(const QString &pageId, const QString &file,
                                                                 int duration, double x, double y)
{
    return savePageNoteRow([&](const QString &syncId, uint timestamp) {
        return IssueManager::getInstance()->insertPageVocalNoteInPlace(pageId, file, duration, timestamp, syncId, x, y);
    });
}

UserContentWriter::Result UserContents::saveDrawingPath(const QString &pageId, const QString &pathType,
                                                        const QString &color, const QString &alphaChannel, int weight,
                                                        const QString &points)
{
    IssueManager *issue = IssueManager::getInstance();
    return saveOnOpenIssue(
        SYNC_RES_TYPE_MARKER_LINE,
        [&](const QString &syncId, uint timestamp) {
            return issue->insertPath(pageId, pathType, color, alphaChannel, weight, points, syncId, timestamp);
        },
        [&](const QString &syncId) {
            // Paths are addressed by their place in the page's list.
            const int index = issue->getPathSyncIdsOfPage(pageId).indexOf(syncId);
            return index >= 0 && issue->deletePathByIndex(index, pageId);
        });
}

UserContentWriter::Result UserContents::saveOverlayText(int pageId, float fontSize, const QString &fontColor,
                                                        const QString &bgColor, const QString &text,
                                                        const QString &rect)
{
    IssueManager *issue = IssueManager::getInstance();
    return saveOnOpenIssue(
        SYNC_RES_TYPE_OVERLAY_TEXT,
        [&](const QString &syncId, uint timestamp) {
            return issue->insertOverlayText(syncId, timestamp, pageId, fontSize, fontColor, bgColor, text, rect);
        },
        [issue](const QString &syncId) { return issue->deleteOverlayText(syncId); });
}

UserContentWriter::Result UserContents::saveScreenCapture(const QString &pageId, const QString &file,
                                                          const QString &title)
{
    IssueManager *issue = IssueManager::getInstance();
    const QString code = issue->getIssueCode();
    return saveOnOpenIssue(
        SYNC_RES_TYPE_SCREENSHOT,
        [&](const QString &syncId, uint timestamp) {
            return issue->insertScreenCapture(pageId, file, title, syncId, timestamp);
        },
        [&code](const QString &syncId) { return ContentsManager(code).deleteScreenCapture(syncId); });
}

UserContentWriter::Result UserContents::saveBookmark(const QString &pageId, const QString &label)
{
    IssueManager *issue = IssueManager::getInstance();
    return saveOnOpenIssue(
        SYNC_RES_TYPE_BOOKMARK,
        [&](const QString &syncId, uint timestamp) { return issue->addPageBookmark(pageId, label, syncId, timestamp); },
        // A page has one bookmark at most: the one just written.
        [&](const QString &) { return issue->removePageBookmark(pageId); });
}

UserContentWriter::Result UserContents::saveTestResult(QSqlDatabase store, const TestResult &test,
                                                       const QString &syncId)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return writeTestResult(store, test, syncId, uint(now / 1000), now, {test.issueCode, SYNC_RES_TYPE_QUIZORA_REPORT});
}

UserContentWriter::Result UserContents::storeReceivedTestResult(QSqlDatabase store, const TestResult &test,
                                                                const QString &syncId, uint timestamp,
                                                                const QString &url, const QString &ownerId, int kelId)
{
    UserContentWriter::ArchiveRecord record(test.issueCode, SYNC_RES_TYPE_QUIZORA_REPORT);
    record.url = url;
    record.ownerId = ownerId;
    record.kelId = kelId;
    return writeTestResult(store, test, syncId, timestamp, -1, record);
}

UserContentWriter::Result UserContents::updateNoteText(const QString &noteId, const QString &text)
{
    IssueManager *issue = IssueManager::getInstance();
    return updateOnOpenIssue(SYNC_RES_TYPE_NOTE, issue->getNoteSyncId(noteId), QStringLiteral("note"),
                             QStringLiteral("id"), noteId,
                             [&](uint timestamp) { return issue->updateNoteText(noteId, text, timestamp); });
}

UserContentWriter::Result UserContents::updateNotePosition(const QString &noteId, double x, double y)
{
    IssueManager *issue = IssueManager::getInstance();
    return updateOnOpenIssue(SYNC_RES_TYPE_NOTE, issue->getNoteSyncId(noteId), QStringLiteral("note"),
                             QStringLiteral("id"), noteId,
                             [&](uint timestamp) { return issue->updateNotePosition(noteId, timestamp, x, y); });
}

UserContentWriter::Result UserContents::updateOverlayText(const QString &syncId, int pageId, float fontSize,
                                                          const QString &fontColor, const QString &bgColor,
                                                          const QString &text, const QString &rect)
{
    IssueManager *issue = IssueManager::getInstance();
    return updateOnOpenIssue(SYNC_RES_TYPE_OVERLAY_TEXT, syncId, QStringLiteral("overlaytext"),
                             QStringLiteral("sync_id"), syncId, [&](uint timestamp) {
                                 return issue->updateTextOverlay(syncId, timestamp, pageId, fontSize, fontColor,
                                                                 bgColor, text, rect);
                             });
}

UserContentWriter::Result UserContents::removeNote(const QString &noteId)
{
    IssueManager *issue = IssueManager::getInstance();
    return UserContentWriter::remove(issue->getNoteSyncId(noteId), SYNC_RES_TYPE_NOTE,
                                     [&](const QString &) { return issue->deleteNote(noteId); });
}

UserContentWriter::Result UserContents::removeOverlayText(const QString &syncId)
{
    IssueManager *issue = IssueManager::getInstance();
    return UserContentWriter::remove(syncId, SYNC_RES_TYPE_OVERLAY_TEXT,
                                     [issue](const QString &id) { return issue->deleteOverlayText(id); });
}

UserContentWriter::Result UserContents::removePageBookmark(const QString &pageId)
{
    IssueManager *issue = IssueManager::getInstance();
    return UserContentWriter::remove(issue->getPageBookmarkSyncId(pageId), SYNC_RES_TYPE_BOOKMARK,
                                     [&](const QString &) { return issue->removePageBookmark(pageId); });
}

UserContentWriter::Result UserContents::removeDrawingPath(const QString &pageId, int index)
{
    IssueManager *issue = IssueManager::getInstance();
    return UserContentWriter::remove(issue->getPathSyncIdByIndex(index, pageId), SYNC_RES_TYPE_MARKER_LINE,
                                     [&](const QString &) { return issue->deletePathByIndex(index, pageId); });
}

int UserContents::removeDrawingPathsOfPage(const QString &pageId)
{
    // From the last: the places of the paths before it do not move.
    int removed = 0;
    for (int index = IssueManager::getInstance()->getPathSyncIdsOfPage(pageId).size() - 1; index >= 0; --index)
        removed += removeDrawingPath(pageId, index).written() ? 1 : 0;
    return removed;
}

UserContentWriter::Result UserContents::storeReceived(const QString &issueCode, const QString &table,
                                                      const QString &column, const QVariant &key, const QString &syncId,
                                                      uint timestamp, const UserContentWriter::ArchiveRecord &record,
                                                      const std::function<bool()> &writeRow)
{
    ContentsManager::Rows before;
    if (syncId.isEmpty() || !ContentsManager(issueCode).readRows(table, column, key, &before)) {
        UserContentWriter::Result result;
        result.syncId = syncId;
        result.timestamp = timestamp;
        return result;
    }
    return UserContentWriter::write(
        syncId, timestamp, record, [&writeRow](const QString &, uint) { return writeRow && writeRow(); },
        [&issueCode, &before](const QString &) { return ContentsManager(issueCode).restoreRows(before); });
}
