#include "usercontents/usercontents.h"

#include "accounts/user.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "foundation/sqlrows.h"
#include "foundation/syncrestype.h"
#include "issuedata/issuemanager.h"
#include "usercontents/archivedbmanager.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

namespace {

const QString kMarkersConnection = QStringLiteral("userContentsMarkers");

// Removes the note row of the sync id from the open issue's contents.
bool removeOpenIssueNote(const QString &syncId)
{
    IssueManager *issue = IssueManager::getInstance();
    const QString noteId = issue->getNoteBySyncId(syncId).value(QStringLiteral("id")).toString();
    return !noteId.isEmpty() && issue->deleteNote(noteId);
}

} // namespace

UserContents *UserContents::instance()
{
    static UserContents *s_instance = new UserContents();
    return s_instance;
}

void UserContents::notifyChanged(const QString &syncId, int kind)
{
    emit instance()->contentChanged(syncId, kind);
}

bool UserContents::shownInArchive(int kind)
{
    return kind >= SYNC_RES_TYPE_NOTE && kind <= SYNC_RES_TYPE_NOTEBOOK_DOC;
}

void UserContents::reportSaveFailed()
{
    showInformationBox(tr("Save failed"), tr("What you made could not be saved. Please try again."));
}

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

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kMarkersConnection);
        db.setDatabaseName(localPath);
        QString error;
        bool ok = db.open();
        if (!ok)
            error = db.lastError().text();
        {
            QSqlQuery query(db);
            ok = ok && SqlRows::runReporting(query, QStringLiteral("ATTACH DATABASE ? AS archive"), {archivePath}, &error);
            // One transaction over both files: SQLite commits the two
            // together, so a kill leaves both as they were or both new.
            ok = ok && SqlRows::runReporting(query, QStringLiteral("BEGIN IMMEDIATE"), {}, &error);
            const bool begun = ok;
            ok = ok
                && SqlRows::runReporting(query, QStringLiteral("SELECT sync_id FROM main.marker WHERE article_id = ?"),
                                         {articleId}, &error);
            if (ok && query.next())
                result.replacedSyncId = query.value(0).toString();
            query.finish();
            ok = ok
                && SqlRows::runReporting(query, QStringLiteral("DELETE FROM main.marker WHERE article_id = ?"),
                                         {articleId}, &error)
                && SqlRows::runReporting(query,
                                         QStringLiteral("INSERT INTO main.marker (article_id, serialized_markers, "
                                                        "timestamp, sync_id) VALUES(?, ?, ?, ?)"),
                                         {articleId, serializedMarkers, timestamp, result.syncId}, &error);
            if (ok) {
                result.outcome = UserContentWriter::ArchiveFailed;
                ok = SqlRows::runReporting(
                    query,
                    QStringLiteral("INSERT INTO archive.contents (sync_id, kel_id, issue_code, timestamp, type, "
                                   "owner_id, show_in_archive, url) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {result.syncId, 0, issueCode, timestamp, int(SYNC_RES_TYPE_MARKER_LINE),
                     User::getInstance()->getUserID(), shownInArchive(SYNC_RES_TYPE_MARKER_LINE), QString()},
                    &error);
                if (ok && !result.replacedSyncId.isEmpty())
                    ok = SqlRows::runReporting(query,
                                               QStringLiteral("UPDATE archive.contents SET deleted = 1 WHERE sync_id = ?"),
                                               {result.replacedSyncId}, &error);
            }
            if (ok && !SqlRows::runReporting(query, QStringLiteral("COMMIT"), {}, &error)) {
                ok = false;
                result.outcome = UserContentWriter::LocalFailed;
            }
            if (ok) {
                result.outcome = UserContentWriter::Written;
            } else {
                qWarning() << "UserContents::replaceArticleMarkers() Unable to save the markers of article"
                           << articleId << ":" << error;
                if (begun)
                    query.exec(QStringLiteral("ROLLBACK"));
            }
            query.finish();
            query.exec(QStringLiteral("DETACH DATABASE archive"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(kMarkersConnection);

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
