#pragma once

#include "foundation/sqlrows.h"
#include "usercontents/contentkinds.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class IssueContentsFile;
class QSqlQuery;
class QThread;
struct NoteRecord;
struct ScreenCaptureRecord;

// The user's archive database "archiveDb.sqlite": one row per user content
// of every issue, keyed by its sync id. Also gives the archive screen and
// the synchronisation the user contents of any issue with their records:
// read and removed through the issue's store (IssueContentsFile) on a
// temporary connection of its own.
//
// One instance at a time, created by `getInstance` and deleted by `destroy`;
// used from the thread that created it only. The connection follows the
// logged-in user: it is never kept on another user's file.
class ArchiveDbManager
{
public:
    static ArchiveDbManager *getInstance();
    static void destroy();

    static const QString CONNECTION_NAME;      // "archiveManagerDb"
    static const QString TEMP_CONNECTION_NAME; // "archiveManagerTempDb"

    // Connection.
    bool openDatabase();
    void addDatabase();
    void closeDatabase();
    void createDbTable();
    bool itemExists(const QString &syncId);

    // Writing.
    bool insertItem(const QString &syncId, const QString &issueCode, uint timestamp, int resType, const QString &url,
                    const QString &ownerId, int kelId);
    bool setItemRemoved(const QString &syncId);
    // Sets or clears the removed mark without announcing it (the caller
    // announces the change it completes).
    bool markRemoved(const QString &syncId, bool removed);
    bool setKelId(const QString &syncId, int kelId);
    bool setUrl(const QString &syncId, const QString &url);
    bool setOwnerId(const QString &syncId, const QString &ownerId);
    // A changed content's new time (announced as a change, see
    // `UserContents::contentChanged`; so is `setItemRemoved`).
    bool setTimestamp(const QString &syncId, uint timestamp);
    // The time the server gave a content it received: nothing changed here,
    // so nothing is announced.
    bool setServerTimestamp(const QString &syncId, uint timestamp);
    bool deleteItem(const QString &syncId);

    // Saves in two files (a content's local row and its record here) are
    // journalled here, so that a kill between the halves is completed or
    // undone by the next start (`UserContents::repairInterruptedSaves`):
    // the intent is written before the first half, and the second half
    // takes it away in the same transaction. A removal's intent is written
    // with the removed mark, in one transaction.
    struct PendingSave {
        enum Action { Write, Update, Remove };
        Action action = Write;
        QString syncId;
        QString issueCode;
        uint timestamp = 0;
        int resType = 0;
        QString url;
        QString ownerId; // empty: the logged-in user
        int kelId = 0;
    };
    bool addPendingSave(const PendingSave &save);
    // The second half of the save: for a write the record (inserted, or
    // replacing the one of the same sync id), for a change the record's new
    // time, for a removal nothing more; the intent goes in the same
    // transaction. False when nothing changed.
    bool completePendingSave(const PendingSave &save);
    // Takes the intent away without completing it (the first half failed,
    // or was never done).
    bool dropPendingSave(const QString &syncId);
    // The removed mark and the removal's intent, in one transaction.
    bool markRemovedPending(const PendingSave &save);
    QList<PendingSave> pendingSaves();

    // The archive's half of a content replaced in one transaction over the
    // issue's user-contents file and the archive, attached as "archive" to
    // the query's connection: the new record, and the replaced content's
    // record (when there was one) marked removed. error takes what failed.
    static bool writeReplacingRecord(QSqlQuery &query, const QString &syncId, const QString &issueCode, uint timestamp,
                                     int resType, const QString &ownerId, bool showInArchive,
                                     const QString &replacedSyncId, QString *error);

    bool deleteIssueContents(const QString &issueCode);
    void deleteAllItems();

    // Reading.
    QStringList getDeletedSyncIds();
    QStringList getAllSyncIds();
    QStringList getAllIssueCodes();
    QList<QVariantMap> getAllNotebooks();
    QVariantMap getNotebook(const QString &syncId);
    QVariantMap getSyncData(const QString &syncId);
    // getSyncData of every row, by sync id, read in one query (a long server
    // list is compared with it without one query per entry).
    QHash<QString, QVariantMap> getAllSyncData();
    bool isItemDeleted(const QString &syncId);
    bool isShownInArchive(const QString &syncId);
    QString getOwnerId(const QString &syncId);
    QString getIssueCode(const QString &syncId);
    int getItemType(const QString &syncId);

    // Views of an issue's user-contents database; a list reads the records
    // of its rows in one query of the archive.
    QList<QVariantMap> getAllNotesFromLocalDB(const QString &dbPath, const QString &issueCode);
    QVariantMap getNoteFromLocalDB(const QString &dbPath, const QString &issueCode, const QString &syncId);
    QList<QVariantMap> getAllScreencapturesFromLocalDB(const QString &dbPath, const QString &issueCode);
    QVariantMap getScreencaptureFromLocalDB(const QString &dbPath, const QString &issueCode, const QString &syncId);
    QVariantMap getBookmarkFromLocalDB(const QString &dbPath, const QString &issueCode, const QString &syncId);
    QVariantMap getMarkerFromLocalDB(const QString &issueCode, const QString &dbPath, const QString &syncId);
    QVariantMap getOverlayTextFromLocalDB(const QString &dbPath, const QString &issueCode, const QString &syncId);
    // The typed item of a content of this kind and sync id, read in one
    // query of the issue's user-contents file (see `ContentKind::read`);
    // no item when the kind is not read here or the content is not here.
    ContentKind::Local readLocal(const ContentKind &kind, const QString &issueCode, const QString &syncId);
    // Removes the local half of the content of this sync id, as its kind's
    // description says (`ContentKind::remove`); the archive row stays.
    bool removeItemFromLocalDb(const QString &syncId);

private:
    ArchiveDbManager();
    ~ArchiveDbManager();
    ArchiveDbManager(const ArchiveDbManager &) = delete;
    ArchiveDbManager &operator=(const ArchiveDbManager &) = delete;

    bool onOwnerThread(const char *context) const;
    bool ready();
    void dropConnection();
    bool runStatement(const QString &statement, const QVariantList &values);
    // Runs statements in one immediate transaction, committed when they all
    // ran (rolled back otherwise); a failure is logged under context.
    bool inTransaction(const char *context, const QString &syncId,
                       const std::function<bool(QSqlQuery &, QString *)> &statements);
    QStringList stringColumn(const QString &statement);
    QVariant firstValue(const QString &statement, const QString &syncId, bool *found = nullptr);
    QList<QVariantMap> archiveRecords(const QString &statement, const QVariantList &values,
                                      const SqlRows::Columns &columns);
    QList<QVariantMap> notebookRecords(const QString &where, const QVariant &value);

    // Opens the user-contents file on the temporary connection when it is
    // there (it is never made); warning, when given, is logged with the
    // error when the file is there but does not open.
    bool openIssueFile(IssueContentsFile &file, const char *warning);
    // What the archive's views add to a content's row from its record: the
    // removed mark and the owner of the sync id's first record, the sync
    // data of its last; of one record, and of all of them in one query.
    struct RecordView {
        bool deleted = false;
        QString ownerId;
        QVariantMap syncData;
    };
    RecordView recordView(const QString &syncId, bool withOwner);
    QHash<QString, RecordView> recordViews();
    QVariantMap noteMap(const NoteRecord &row, const QString &issueCode, const QString &label, const RecordView &view);
    QVariantMap screencaptureMap(const ScreenCaptureRecord &row, const QString &issueCode, const QString &label,
                                 const RecordView &view);

    QSqlDatabase m_db;
    QThread *m_ownerThread = nullptr;
};
