// What a kill between the two halves of a save left behind, completed or
// undone: the intents journalled by `UserContentWriter`, and the rows that
// an older build wrote without their archive record.
#include "usercontents/usercontents.h"

#include "foundation/filemanager.h"
#include "foundation/pathguard.h"
#include "issuedata/issuecontentsstore.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/contentkinds.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtDebug>

namespace {

const QString kRepairConnection = QStringLiteral("userContentsRepair");

// The tables of an issue's user-contents file that hold a kind's rows.
QStringList issueTablesOf(int kind)
{
    const ContentKind *described = ContentKinds::find(kind);
    return described && described->home == ContentKind::IssueFile ? described->tables : QStringList();
}

// Runs read on a connection of its own to the database file at path; false
// when the file is missing or does not open (the file is never created).
bool withFile(const QString &path, const std::function<void(QSqlDatabase &)> &read)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kRepairConnection);
        db.setDatabaseName(path);
        opened = db.open();
        if (opened)
            read(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(kRepairConnection);
    return opened;
}

bool hasRow(QSqlDatabase &db, const QString &table, const QString &column, const QString &syncId)
{
    QSqlQuery query(db);
    // The table and column are the caller's literals, never from outside.
    return query.prepare(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + column
                         + QStringLiteral(" = ? LIMIT 1"))
        && (query.addBindValue(syncId), query.exec()) && query.next();
}

// Whether the local half of an interrupted save was written.
bool localHalfExists(const ArchiveDbManager::PendingSave &save)
{
    bool found = false;
    const ContentKind *kind = ContentKinds::find(save.resType);
    switch (kind ? kind->home : ContentKind::Nowhere) {
    case ContentKind::NotebookFolder: {
        if (!PathGuard::isSafeComponent(save.syncId))
            return false;
        const QString folder = PathGuard::safeJoin(FileManager::getNotebooksFolder(), save.syncId,
                                                   "UserContents::repairInterruptedSaves()");
        return !folder.isEmpty() && QFileInfo(folder).isDir();
    }
    case ContentKind::TestStore:
        withFile(FileManager::getQuizorasDbPath(), [&](QSqlDatabase &db) {
            found = hasRow(db, QStringLiteral("tests"), QStringLiteral("syncID"), save.syncId);
        });
        return found;
    default: {
        IssueContentsFile contents(save.issueCode);
        return contents.openExisting() && contents.holdsSyncId(issueTablesOf(save.resType), save.syncId);
    }
    }
}

// The user folders whose unrecorded rows were looked for in this run.
QSet<QString> &adoptedFolders()
{
    static QSet<QString> folders;
    return folders;
}

} // namespace

int UserContents::repairInterruptedSaves()
{
    ArchiveDbManager *archive = ArchiveDbManager::getInstance();
    int repaired = 0;
    for (const ArchiveDbManager::PendingSave &save : archive->pendingSaves()) {
        bool done = false;
        switch (save.action) {
        case ArchiveDbManager::PendingSave::Write:
            // The local row was written: its record is written now; else
            // the save never happened.
            if (localHalfExists(save)) {
                done = archive->completePendingSave(save);
                if (done) {
                    ++repaired;
                    qWarning() << "UserContents::repairInterruptedSaves() Recorded the interrupted save of"
                               << save.syncId;
                    notifyChanged(save.syncId, save.resType);
                }
            } else {
                done = archive->dropPendingSave(save.syncId);
            }
            break;
        case ArchiveDbManager::PendingSave::Update:
            // Whether the row changed or not, the record's newer time only
            // has the content sent again.
            done = archive->completePendingSave(save);
            if (done) {
                ++repaired;
                notifyChanged(save.syncId, save.resType);
            }
            break;
        case ArchiveDbManager::PendingSave::Remove:
            // The record is marked removed: its local row goes too.
            done = !archive->itemExists(save.syncId) || archive->removeItemFromLocalDb(save.syncId);
            if (done) {
                done = archive->dropPendingSave(save.syncId);
                ++repaired;
            }
            break;
        }
        if (!done)
            qWarning() << "UserContents::repairInterruptedSaves() Unable to repair the save of" << save.syncId
                       << "; the next start tries again";
    }
    return repaired;
}

int UserContents::adoptUnrecordedRows(const QSet<QString> &serverSyncIds)
{
    const QString userFolder = FileManager::getUserFolder();
    if (userFolder.isEmpty() || adoptedFolders().contains(userFolder))
        return 0;
    adoptedFolders().insert(userFolder);
    ArchiveDbManager *archive = ArchiveDbManager::getInstance();
    const QStringList known = archive->getAllSyncIds();
    const QSet<QString> recorded(known.cbegin(), known.cend());
    int adopted = 0;
    const QDir issues(FileManager::getIssuesFolder());
    for (const QString &code : issues.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A removed book keeps its user contents, whose records went with
        // it: they come back from the server with the book.
        if (!PathGuard::isSafeComponent(code) || !FileManager::isIssueInstalled(code))
            continue;
        struct Row {
            QString syncId;
            uint timestamp;
            int kind;
        };
        QList<Row> rows;
        IssueContentsFile contents(code);
        if (contents.openExisting()) {
            for (const ContentKind &described : ContentKinds::all()) {
                const int kind = described.resType;
                for (const QString &table : issueTablesOf(kind)) {
                    QList<IssueContentsFile::SyncedRow> synced;
                    contents.syncedRows(table, &synced);
                    for (const IssueContentsFile::SyncedRow &row : qAsConst(synced)) {
                        if (!recorded.contains(row.syncId) && !serverSyncIds.contains(row.syncId))
                            rows.append({row.syncId, row.timestamp, kind});
                    }
                }
            }
            contents.release();
        }
        for (const Row &row : qAsConst(rows)) {
            if (archive->insertItem(row.syncId, code, row.timestamp, row.kind, QString(), QString(), 0)) {
                ++adopted;
                qWarning() << "UserContents::adoptUnrecordedRows() Recorded the unrecorded content" << row.syncId
                           << "of" << code;
                notifyChanged(row.syncId, row.kind);
            } else {
                qWarning() << "UserContents::adoptUnrecordedRows() Unable to record the content" << row.syncId << "of"
                           << code;
            }
        }
    }
    return adopted;
}

void UserContents::forgetAdoptedFolders() { adoptedFolders().clear(); }
