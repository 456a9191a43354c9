/*
 * Keeps the index of a user's archived contents in an SQLite file and builds the maps that
 * describe single notes, captures, bookmarks, markers and overlay texts. An archive call goes
 * through ready(), which opens the current user's file on the owner thread, and closes the
 * connection when its statement is done; the registration stays for the next call. Changes that
 * must hold together run in inTransaction(), and the pending table remembers saves that are begun
 * but not completed. The views open an issue's own database under a second connection name and
 * join its rows with the archive's record of the same sync id.
 */
#include "usercontents/archivedbmanager.h"

#include "accounts/user.h"
#include "foundation/filemanager.h"
#include "foundation/sqlrows.h"
#include "foundation/syncrestype.h"
#include "issuedata/catalogmanager.h"
#include "issuedata/contentrecords.h"
#include "issuedata/issuecontentsstore.h"
#include "usercontents/usercontents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QVariant>
#include <QtDebug>

// Two names, because Qt identifies connections by name: an issue's database can stay open under
// the second one while the archive is opened and closed under the first.
const QString ArchiveDbManager::CONNECTION_NAME = QStringLiteral("archiveManagerDb");
const QString ArchiveDbManager::TEMP_CONNECTION_NAME = QStringLiteral("archiveManagerTempDb");

namespace {

// Made by the first getInstance() call, whose thread becomes the owner of the connection. There is
// no lock around it.
ArchiveDbManager *s_instance = nullptr;

using SqlRows::As;

// The record of an archive row selected as "sync_id, kel_id, issue_code,
// timestamp, type, owner_id, deleted, show_in_archive, url".
const SqlRows::Columns kNotebookColumns = {
    {QStringLiteral("sync_id"), 0, As::String},    {QStringLiteral("kel_id"), 1, As::Int},
    {QStringLiteral("issue_code"), 2, As::String}, {QStringLiteral("timestamp"), 3, As::LongLong},
    {QStringLiteral("type"), 4, As::String},       {QStringLiteral("owner_id"), 5, As::String},
    {QStringLiteral("deleted"), 6, As::String},    {QStringLiteral("show_in_archive"), 7, As::String},
    {QStringLiteral("url"), 8, As::String},
};

// The columns stand in the order of the indexes in kNotebookColumns, which reads them by position:
// a column added in the middle shifts the indexes after it.
const QString kNotebookSelect = QStringLiteral("SELECT sync_id, kel_id, issue_code, timestamp, type, owner_id, "
                                               "deleted, show_in_archive, url FROM contents");

} // namespace

// The first call decides the owner thread, so it has to come from the thread that will go on using
// the archive.
ArchiveDbManager *ArchiveDbManager::getInstance()
{
    if (!s_instance)
        s_instance = new ArchiveDbManager();
    return s_instance;
}

// The pointer is cleared so that a later getInstance() builds a new manager instead of returning
// the deleted one. Calling it without an instance does nothing.
void ArchiveDbManager::destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

// The owner thread is recorded before openDatabase() runs, since that function refuses to work on
// a thread other than the recorded one.
ArchiveDbManager::ArchiveDbManager()
    : m_ownerThread(QThread::currentThread())
{
    openDatabase();
}

ArchiveDbManager::~ArchiveDbManager() { dropConnection(); }

// Qt allows a database connection to be used only from the thread that created it, so other
// threads are turned away with a warning that carries the caller's name.
bool ArchiveDbManager::onOwnerThread(const char *context) const
{
    if (QThread::currentThread() == m_ownerThread)
        return true;
    qWarning() << context << "Refused: the archive connection belongs to another thread";
    return false;
}

// openDatabase() relies on the name being unregistered afterwards: it asks contains() again to
// decide whether a new connection has to be added.
void ArchiveDbManager::dropConnection() { SqlRows::release(m_db, CONNECTION_NAME); }

// The path is asked for anew at each registration, because it changes with the user;
// openDatabase() later compares it with the one stored here. Nothing is opened yet.
void ArchiveDbManager::addDatabase()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), CONNECTION_NAME);
    m_db.setDatabaseName(FileManager::getArchiveDbPath());
}

void ArchiveDbManager::closeDatabase()
{
    if (onOwnerThread("ArchiveDbManager::closeDatabase()"))
        dropConnection();
}

// Neither table has a unique key on sync_id, so the same id may stand in several rows and the
// readers settle which one counts. A row written without the deleted column starts as not removed.
void ArchiveDbManager::createDbTable()
{
    static const QStringList statements = {
        QStringLiteral("CREATE TABLE contents (sync_id    text,"
                       "kel_id     integer, "
                       "issue_code text, "
                       "timestamp  integer, "
                       "type       text, "
                       "owner_id   text, "
                       "deleted    boolean  default false, "
                       "show_in_archive    boolean  default false, "
                       "url        text);"),
        QStringLiteral("CREATE TABLE pending (sync_id text, action integer, kel_id integer, issue_code text, "
                       "timestamp integer, type text, owner_id text, url text);"),
    };
    if (!SqlRows::createMissing(m_db, statements))
        qWarning() << "ArchiveDbManager::createDbTable() Unable to create the table of" << m_db.databaseName();
}

// Opens the current user's archive and makes its tables when needed. The steps go in order: drop a
// registration left on another path, then either open the existing file or create folder, file and
// connection. False means a wrong thread or a failed open; missing tables are only logged.
bool ArchiveDbManager::openDatabase()
{
    if (!onOwnerThread("ArchiveDbManager::openDatabase()"))
        return false;
    const QString path = FileManager::getArchiveDbPath();
    if (QSqlDatabase::contains(CONNECTION_NAME)) {
        // The handle may be empty while the name is still registered. It is fetched with false,
        // that is without opening, because its path has yet to be compared with the current one.
        if (!m_db.isValid())
            m_db = QSqlDatabase::database(CONNECTION_NAME, false);
        // After a change of user the registration names the previous user's
        // file: it is dropped, never used.
        if (m_db.databaseName() != path)
            dropConnection();
    }
    if (QFileInfo::exists(path)) {
        // Asked again because the check above may just have dropped the registration.
        if (!QSqlDatabase::contains(CONNECTION_NAME))
            addDatabase();
        // An open connection has already been through the table check below, so it is returned as
        // it is.
        if (m_db.isOpen())
            return true;
        FileManager::prepareOwnerOnlyFile(path);
        // The table is made whenever it is missing: a kill right after the
        // file was made leaves it empty, and an empty file is not ready.
        const bool opened = m_db.open();
        // Only an open connection can take the CREATE statements; after a failed open the caller
        // gets false and can read the reason from m_db.
        if (opened)
            createDbTable();
        return opened;
    }
    FileManager::ensureFolder(FileManager::getArchiveFolder());
    // A connection registered for this path while the file is gone may still hold the deleted file
    // open, and what it wrote would be lost. It is dropped so that the new file gets a new
    // connection.
    if (QSqlDatabase::contains(CONNECTION_NAME))
        dropConnection();
    // The file is made owner-only before the driver fills it.
    FileManager::prepareOwnerOnlyFile(path);
    addDatabase();
    const bool opened = m_db.open();
    if (opened)
        createDbTable();
    return opened;
}

// The gate before each archive statement. Callers close the connection afterwards whether it said
// yes or no, so a true answer is good for one operation only and must not be remembered.
bool ArchiveDbManager::ready()
{
    if (!onOwnerThread("ArchiveDbManager::openDatabase()"))
        return false;
    // Also when open: the check drops a connection left on another user's file.
    return openDatabase();
}

// Runs one writing statement from opening to closing. True means that SQLite accepted it, not that
// a row changed: an UPDATE or DELETE for an unknown sync id matches nothing and is still no error.
bool ArchiveDbManager::runStatement(const QString &statement, const QVariantList &values)
{
    bool ok = false;
    if (ready()) {
        // The query lives inside this block so that it is gone before the connection is closed
        // below; a live query would keep its statement on the database.
        QSqlQuery query(m_db);
        ok = SqlRows::run(query, statement, values);
    }
    m_db.close();
    return ok;
}

// An archive that cannot be opened gives the same empty list as one without rows, so the result
// alone does not tell the two apart.
QStringList ArchiveDbManager::stringColumn(const QString &statement)
{
    QStringList list;
    if (ready())
        list = SqlRows::strings(m_db, statement, {});
    m_db.close();
    return list;
}

// Reads the first column of the first matching row, with the sync id as the single bound value.
// The found flag separates a missing row from a row whose value is empty, and may be left out by
// callers that do not care.
QVariant ArchiveDbManager::firstValue(const QString &statement, const QString &syncId, bool *found)
{
    QVariant value;
    bool hasRow = false;
    if (ready())
        value = SqlRows::firstValue(m_db, statement, {syncId}, &hasRow);
    m_db.close();
    if (found)
        *found = hasRow;
    return value;
}

// Counts removed items too: a row marked as deleted still exists, and insertItem() then updates
// it.
bool ArchiveDbManager::itemExists(const QString &syncId)
{
    bool found = false;
    firstValue(QStringLiteral("SELECT * FROM contents WHERE sync_id = ?"), syncId, &found);
    return found;
}

// Writes the index row of an item, updating it when the sync id is known and inserting it
// otherwise. The deleted column is in neither statement, so rewriting a removed item leaves its
// mark in place. Nothing is announced to UserContents; that is left to the caller.
bool ArchiveDbManager::insertItem(const QString &syncId, const QString &issueCode, uint timestamp, int resType,
                                  const QString &url, const QString &ownerId, int kelId)
{
    // Asked before ready() below, because itemExists() opens and closes the same connection
    // itself; called later it would close it under the prepared query.
    const bool exists = itemExists(syncId);
    const QString statement = exists
        ? QStringLiteral("UPDATE contents SET sync_id = ?, kel_id = ?, issue_code = ?, timestamp = ?, type = ?, "
                         "owner_id = ?, show_in_archive = ?, url = ? WHERE sync_id = ?")
        : QStringLiteral("INSERT INTO contents (sync_id, kel_id, issue_code, timestamp, type, owner_id, "
                         "show_in_archive, url) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    bool ok = false;
    if (ready()) {
        QSqlQuery query(m_db);
        if (!query.prepare(statement)) {
            qWarning() << "ArchiveDbManager::insertItem() l_query.prepare() returned 'false'" << statement
                       << query.lastError().text();
        } else {
            // An empty owner stands for the current user, so that the row is stored with an owner
            // id of its own.
            const QString owner = ownerId.isEmpty() ? User::getInstance()->getUserID() : ownerId;
            // Depends on the numeric order of the type codes: both ends and every code between
            // them count as shown, so a new code placed in this range becomes visible in the
            // archive.
            const bool shown = resType >= SYNC_RES_TYPE_NOTE && resType <= SYNC_RES_TYPE_NOTEBOOK_DOC;
            SqlRows::bindAll(query, {syncId, kelId, issueCode, timestamp, resType, owner, shown, url});
            // The UPDATE has a ninth placeholder, the sync id of its WHERE clause, after the eight
            // values it shares with the INSERT.
            if (exists)
                query.addBindValue(syncId);
            ok = query.exec();
        }
    } else {
        qWarning() << "ArchiveDbManager::insertItem() l_query.prepare() returned 'false'" << statement
                   << m_db.lastError().text();
    }
    m_db.close();
    return ok;
}

// Marks the item as removed and tells the listeners. The row itself stays, which is why its type
// can still be read after the change; an unknown id is announced with type 0.
bool ArchiveDbManager::setItemRemoved(const QString &syncId)
{
    const bool ok = markRemoved(syncId, true);
    if (ok && !syncId.isEmpty())
        UserContents::notifyChanged(syncId, getItemType(syncId));
    return ok;
}

// Sets or clears the removed mark without announcing it; setItemRemoved() adds the announcement.
// With removed false it brings an item back, provided its row has not been deleted.
bool ArchiveDbManager::markRemoved(const QString &syncId, bool removed)
{
    bool ok = false;
    // Kept outside the block because it is logged after the query is gone and the connection
    // closed, when lastError() of the query is out of reach.
    QString error;
    if (ready()) {
        QSqlQuery query(m_db);
        ok = SqlRows::runReporting(query, QStringLiteral("UPDATE contents SET deleted = ? WHERE sync_id = ?"),
                                   {removed ? 1 : 0, syncId}, &error);
    } else {
        error = m_db.lastError().text();
    }
    m_db.close();
    if (!ok)
        qWarning() << "ArchiveDbManager::markRemoved() Unable to set item removed " << syncId << ":" << error;
    return ok;
}

// The value also decides what deleteIssueContents() takes away: rows with 0 survive it, rows with
// another number do not.
bool ArchiveDbManager::setKelId(const QString &syncId, int kelId)
{
    return runStatement(QStringLiteral("UPDATE contents SET kel_id = ? WHERE sync_id = ?"), {kelId, syncId});
}

bool ArchiveDbManager::setUrl(const QString &syncId, const QString &url)
{
    return runStatement(QStringLiteral("UPDATE contents SET url = ? WHERE sync_id = ?"), {url, syncId});
}

// Stores the id as given; unlike insertItem(), an empty one is not replaced by the current user's.
bool ArchiveDbManager::setOwnerId(const QString &syncId, const QString &ownerId)
{
    return runStatement(QStringLiteral("UPDATE contents SET owner_id = ? WHERE sync_id = ?"), {ownerId, syncId});
}

// The announcement follows the write, so a listener that reads the archive back finds the new
// time; after a failed write there is none.
bool ArchiveDbManager::setTimestamp(const QString &syncId, uint timestamp)
{
    // A new time is a change the user made: it is announced.
    if (!setServerTimestamp(syncId, timestamp))
        return false;
    UserContents::notifyChanged(syncId, getItemType(syncId));
    return true;
}

// The silent form of setTimestamp(), for a time that does not come from a change by the user and
// so must not be announced as one.
bool ArchiveDbManager::setServerTimestamp(const QString &syncId, uint timestamp)
{
    return runStatement(QStringLiteral("UPDATE contents SET timestamp = ? WHERE sync_id = ?"), {timestamp, syncId});
}

// Takes the row out for good, and with it the removed mark that getDeletedSyncIds() looks for.
// What still needs the type or issue code, such as removeItemFromLocalDb(), has to run before.
bool ArchiveDbManager::deleteItem(const QString &syncId)
{
    return runStatement(QStringLiteral("DELETE FROM contents WHERE sync_id = ?;"), {syncId});
}

// Runs the callback between BEGIN IMMEDIATE and COMMIT on the archive connection. IMMEDIATE takes
// the write lock at the start, so a callback that reads first and then writes cannot lose the lock
// to another connection in between. The callback must use the query it is given and must not call
// methods that go through ready(), as those close the connection.
bool ArchiveDbManager::inTransaction(const char *context, const QString &syncId,
                                     const std::function<bool(QSqlQuery &, QString *)> &statements)
{
    bool ok = false;
    QString error;
    if (ready()) {
        QSqlQuery query(m_db);
        const bool begun = SqlRows::runReporting(query, QStringLiteral("BEGIN IMMEDIATE"), {}, &error);
        // The order of the conditions is the control flow: no statement runs without a begun
        // transaction, and COMMIT is reached only when the callback returned true.
        ok = begun && statements(query, &error) && SqlRows::runReporting(query, QStringLiteral("COMMIT"), {}, &error);
        // Covers a failed COMMIT as well as a failed statement. It runs without reporting, so the
        // error text keeps the first cause.
        if (!ok && begun)
            query.exec(QStringLiteral("ROLLBACK"));
    } else {
        error = m_db.lastError().text();
    }
    m_db.close();
    if (!ok)
        qWarning() << context << "Unable to write" << syncId << ":" << error;
    return ok;
}

namespace {

// The placeholders are filled by position from pendingValues(): a column added here needs its
// value at the same place there.
const QString kInsertPending = QStringLiteral("INSERT INTO pending (sync_id, action, kel_id, issue_code, timestamp, "
                                              "type, owner_id, url) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");

QVariantList pendingValues(const ArchiveDbManager::PendingSave &save)
{
    return {save.syncId,    int(save.action), save.kelId,   save.issueCode,
            save.timestamp, save.resType,     save.ownerId, save.url};
}

} // namespace

// Notes a save before it is carried out, so that pendingSaves() can find it after an interruption.
// An earlier entry for the same sync id is not replaced; both stay until completePendingSave() or
// dropPendingSave() clears them together.
bool ArchiveDbManager::addPendingSave(const PendingSave &save)
{
    return runStatement(kInsertPending, pendingValues(save));
}

// Brings the index up to date and clears the pending entry in one transaction: after a kill either
// both have happened or the entry is still there to be completed again. Write stores the full
// record, Update changes the time, and Remove needs only the clearing, because
// markRemovedPending() has already set the mark.
bool ArchiveDbManager::completePendingSave(const PendingSave &save)
{
    return inTransaction("ArchiveDbManager::completePendingSave()", save.syncId, [&](QSqlQuery &query, QString *error) {
        bool ok = true;
        if (save.action == PendingSave::Write) {
            // The count is made inside the transaction instead of through itemExists(), which
            // would close the connection and end the transaction with it.
            ok = SqlRows::runReporting(query, QStringLiteral("SELECT count(*) FROM contents WHERE sync_id = ?"),
                                       {save.syncId}, error);
            // A count of 0 leads to the INSERT, 1 or more to the UPDATE. A failed SELECT also
            // gives false here, but then ok is false and neither statement runs.
            const bool exists = ok && query.next() && query.value(0).toInt() > 0;
            // Ends the SELECT so that no open read is left on the query before it takes the next
            // statement.
            query.finish();
            const QString owner = save.ownerId.isEmpty() ? User::getInstance()->getUserID() : save.ownerId;
            const QVariantList values = {save.syncId,
                                         save.kelId,
                                         save.issueCode,
                                         save.timestamp,
                                         save.resType,
                                         owner,
                                         UserContents::shownInArchive(save.resType),
                                         save.url};
            // The UPDATE gets nine values, the eight of the record and the sync id again for its
            // WHERE clause; the INSERT takes the eight as they are.
            ok = ok
                && (exists ? SqlRows::runReporting(query,
                                                   QStringLiteral("UPDATE contents SET sync_id = ?, kel_id = ?, "
                                                                  "issue_code = ?, timestamp = ?, type = ?, "
                                                                  "owner_id = ?, show_in_archive = ?, url = ? "
                                                                  "WHERE sync_id = ?"),
                                                   values + QVariantList{save.syncId}, error)
                           : SqlRows::runReporting(query,
                                                   QStringLiteral("INSERT INTO contents (sync_id, kel_id, "
                                                                  "issue_code, timestamp, type, owner_id, "
                                                                  "show_in_archive, url) "
                                                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                                   values, error));
        } else if (save.action == PendingSave::Update) {
            // Only the time changes; the other fields of the pending entry are ignored. Without a
            // row in contents nothing is updated, yet the entry is cleared all the same.
            ok = SqlRows::runReporting(query, QStringLiteral("UPDATE contents SET timestamp = ? WHERE sync_id = ?"),
                                       {save.timestamp, save.syncId}, error);
        }
        // Clears all entries of this sync id, not just the one passed in, so two saves noted for
        // one id are both gone after the first completion.
        return ok
            && SqlRows::runReporting(query, QStringLiteral("DELETE FROM pending WHERE sync_id = ?"), {save.syncId},
                                     error);
    });
}

// Forgets a save that will not be completed; the contents table keeps whatever it held before.
bool ArchiveDbManager::dropPendingSave(const QString &syncId)
{
    return runStatement(QStringLiteral("DELETE FROM pending WHERE sync_id = ?"), {syncId});
}

// Marks the item as removed and notes the removal in the same transaction, so that a removed item
// never lacks the entry for the work still to follow. If noting it fails, the mark is rolled back
// too.
bool ArchiveDbManager::markRemovedPending(const PendingSave &save)
{
    // The caller's action is overridden on a copy: whatever the record was made for, it is noted
    // as a removal.
    PendingSave removal = save;
    removal.action = PendingSave::Remove;
    return inTransaction("ArchiveDbManager::markRemovedPending()", save.syncId, [&](QSqlQuery &query, QString *error) {
        return SqlRows::runReporting(query, QStringLiteral("UPDATE contents SET deleted = 1 WHERE sync_id = ?"),
                                     {save.syncId}, error)
            && SqlRows::runReporting(query, kInsertPending, pendingValues(removal), error);
    });
}

// Returns the entries in the order of their row ids, so that several saves of one item can be gone
// through in sequence. The list is also empty when the archive could not be opened.
QList<ArchiveDbManager::PendingSave> ArchiveDbManager::pendingSaves()
{
    QList<PendingSave> saves;
    if (ready()) {
        QSqlQuery query(m_db);
        // The rows are read once from first to last, so the driver need not cache them for going
        // back.
        query.setForwardOnly(true);
        if (query.exec(QStringLiteral("SELECT sync_id, action, kel_id, issue_code, timestamp, type, owner_id, url "
                                      "FROM pending ORDER BY rowid"))) {
            while (query.next()) {
                PendingSave save;
                save.syncId = query.value(0).toString();
                const int action = query.value(1).toInt();
                // The stored number is matched against the known actions instead of being cast, so
                // an unknown one is read as Write and never becomes an invalid enum value.
                save.action = action == PendingSave::Update ? PendingSave::Update
                    : action == PendingSave::Remove         ? PendingSave::Remove
                                                            : PendingSave::Write;
                save.kelId = query.value(2).toInt();
                save.issueCode = query.value(3).toString();
                save.timestamp = query.value(4).toUInt();
                save.resType = query.value(5).toInt();
                save.ownerId = query.value(6).toString();
                save.url = query.value(7).toString();
                saves << save;
            }
        }
    }
    m_db.close();
    return saves;
}

// Works on the caller's query, whose connection must have the archive attached under the name
// "archive"; it neither opens nor closes anything here. It inserts without looking for an existing
// row, so the sync id has to be new. The insert and the mark on the replaced item are two
// statements, held together only by a transaction of the caller.
bool ArchiveDbManager::writeReplacingRecord(QSqlQuery &query, const QString &syncId, const QString &issueCode,
                                            uint timestamp, int resType, const QString &ownerId, bool showInArchive,
                                            const QString &replacedSyncId, QString *error)
{
    bool ok = SqlRows::runReporting(
        query,
        QStringLiteral("INSERT INTO archive.contents (sync_id, kel_id, issue_code, timestamp, type, "
                       "owner_id, show_in_archive, url) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {syncId, 0, issueCode, timestamp, resType, ownerId, showInArchive, QString()}, error);
    // An empty id means that nothing is replaced. After a failed insert the old record is left
    // unmarked, so it does not disappear without a successor.
    if (ok && !replacedSyncId.isEmpty())
        ok = SqlRows::runReporting(query, QStringLiteral("UPDATE archive.contents SET deleted = 1 WHERE sync_id = ?"),
                                   {replacedSyncId}, error);
    return ok;
}

// Deletes the rows of an issue that have a kel_id other than 0. Of two rows with kel_id 0 and 17
// only the second goes; a NULL is kept as well, since NULL != 0 is not true in SQL.
bool ArchiveDbManager::deleteIssueContents(const QString &issueCode)
{
    // An empty code would match the rows stored without an issue, which belong to no issue at all.
    if (issueCode.isEmpty())
        return false;
    return runStatement(QStringLiteral("DELETE FROM contents WHERE issue_code = ? AND kel_id != 0;"), {issueCode});
}

// Empties contents only; entries in the pending table stay and can still be completed.
void ArchiveDbManager::deleteAllItems() { runStatement(QStringLiteral("DELETE FROM contents"), {}); }

// Compares with 1, the number that markRemoved() and markRemovedPending() write.
QStringList ArchiveDbManager::getDeletedSyncIds()
{
    return stringColumn(QStringLiteral("SELECT DISTINCT sync_id FROM contents WHERE deleted = 1;"));
}

// Removed items are included, as their rows are still in the table.
QStringList ArchiveDbManager::getAllSyncIds()
{
    return stringColumn(QStringLiteral("SELECT DISTINCT sync_id FROM contents;"));
}

QStringList ArchiveDbManager::getAllIssueCodes()
{
    return stringColumn(QStringLiteral("SELECT DISTINCT issue_code FROM contents;"));
}

// The columns are read by index, so the statement has to select them in the order the description
// gives. A failed opening yields an empty list.
QList<QVariantMap> ArchiveDbManager::archiveRecords(const QString &statement, const QVariantList &values,
                                                    const SqlRows::Columns &columns)
{
    QList<QVariantMap> list;
    if (ready())
        list = SqlRows::select(m_db, statement, values, columns);
    m_db.close();
    return list;
}

// The condition is appended directly to the SELECT, so it must start with a space, and it must
// hold exactly one placeholder for the value.
QList<QVariantMap> ArchiveDbManager::notebookRecords(const QString &where, const QVariant &value)
{
    QList<QVariantMap> list = archiveRecords(kNotebookSelect + where, {value}, kNotebookColumns);
    for (QVariantMap &row : list) {
        row.insert(QStringLiteral("kel_type"), int(SYNC_RES_TYPE_NOTEBOOK_DOC));
        // The copy is taken before sync_data is inserted, so the nested map holds the columns and
        // kel_type but no sync_data of its own.
        const QVariantMap copy = row;
        row.insert(QStringLiteral("sync_data"), copy);
    }
    return list;
}

QList<QVariantMap> ArchiveDbManager::getAllNotebooks()
{
    return notebookRecords(QStringLiteral(" WHERE type = ?"), int(SYNC_RES_TYPE_NOTEBOOK_DOC));
}

// The type is not part of the condition, so the id has to be a notebook's. An unknown id gives an
// empty map, because value(0) of an empty list is a default one.
QVariantMap ArchiveDbManager::getNotebook(const QString &syncId)
{
    return notebookRecords(QStringLiteral(" WHERE sync_id = ?"), syncId).value(0);
}

namespace {

// What the synchronisation compares of an archive record; the sync id comes
// last and is taken out of each row.
const QString kSyncDataSelect = QStringLiteral("SELECT issue_code, timestamp, type, owner_id, kel_id, deleted, "
                                               "show_in_archive, url, sync_id FROM contents");

// Matches kSyncDataSelect by position. Here kel_id is read as text, while kNotebookColumns reads
// it as a number, so the two kinds of map hold different value types for it.
const SqlRows::Columns &syncDataColumns()
{
    static const SqlRows::Columns columns = {
        {QStringLiteral("issue_code"), 0, As::String},
        {QStringLiteral("timestamp"), 1, As::LongLong},
        {QStringLiteral("type"), 2, As::String},
        {QStringLiteral("owner_id"), 3, As::String},
        {QStringLiteral("kel_id"), 4, As::String},
        {QStringLiteral("deleted"), 5, As::String},
        {QStringLiteral("show_in_archive"), 6, As::String},
        {QStringLiteral("url"), 7, As::String},
        {QStringLiteral("sync_id"), 8, As::String},
    };
    return columns;
}

} // namespace

// When an id has several rows the last one is returned. The sync id is taken out because the
// caller already has it, which also gives the map the same keys as the ones from getAllSyncData().
QVariantMap ArchiveDbManager::getSyncData(const QString &syncId)
{
    QList<QVariantMap> rows =
        archiveRecords(kSyncDataSelect + QStringLiteral(" WHERE sync_id = ?"), {syncId}, syncDataColumns());
    if (rows.isEmpty())
        return QVariantMap();
    rows.last().remove(QStringLiteral("sync_id"));
    return rows.last();
}

QHash<QString, QVariantMap> ArchiveDbManager::getAllSyncData()
{
    QList<QVariantMap> rows = archiveRecords(kSyncDataSelect, {}, syncDataColumns());
    QHash<QString, QVariantMap> bySyncId;
    bySyncId.reserve(rows.size());
    // In table order, so that a later row of the same id wins, as in getSyncData.
    for (QVariantMap &row : rows) {
        // take() reads the id and removes it from the row in one step, so the stored map has no
        // sync_id key.
        const QString syncId = row.take(QStringLiteral("sync_id")).toString();
        bySyncId.insert(syncId, row);
    }
    return bySyncId;
}

// An item the archive does not know counts as not deleted.
bool ArchiveDbManager::isItemDeleted(const QString &syncId)
{
    bool found = false;
    const QVariant v = firstValue(QStringLiteral("SELECT deleted FROM contents WHERE sync_id = ?"), syncId, &found);
    return found && v.toBool();
}

// Reads what was stored with the row; a later change to the rule that picks the shown types does
// not reach existing rows until they are written again.
bool ArchiveDbManager::isShownInArchive(const QString &syncId)
{
    return firstValue(QStringLiteral("SELECT show_in_archive FROM contents WHERE sync_id = ?"), syncId).toBool();
}

QString ArchiveDbManager::getOwnerId(const QString &syncId)
{
    return firstValue(QStringLiteral("SELECT owner_id FROM contents WHERE sync_id = ?;"), syncId).toString();
}

QString ArchiveDbManager::getIssueCode(const QString &syncId)
{
    return firstValue(QStringLiteral("SELECT issue_code FROM contents WHERE sync_id = ?;"), syncId).toString();
}

int ArchiveDbManager::getItemType(const QString &syncId)
{
    // 0 when the archive has no row: no resource type has that code.
    bool found = false;
    const QVariant v = firstValue(QStringLiteral("SELECT type FROM contents WHERE sync_id = ?;"), syncId, &found);
    return found ? v.toInt() : 0;
}

// ---- Views of an issue's user-contents database -----------------------------

bool ArchiveDbManager::openIssueFile(IssueContentsFile &file, const char *warning)
{
    // Checked before the file object touches its connection, which is bound to a thread just as
    // the archive's is.
    if (!onOwnerThread("ArchiveDbManager::openTemp()"))
        return false;
    // Never made when missing: the driver would leave an empty file at a
    // wrong or stale path.
    if (file.openExisting())
        return true;
    // A missing file is an ordinary case and stays silent; only a file that is there but does not
    // open is reported. A null warning silences that too.
    const QString path = file.path();
    if (warning && !path.isEmpty() && QFileInfo(path).isFile())
        qWarning() << warning << file.lastError();
    // Comes after the warning, which still needs lastError() of the connection being let go.
    file.release();
    return false;
}

// Each part is a query of its own with its own opening of the archive. That suits a single record;
// for lists recordViews() gathers the same data in one pass.
ArchiveDbManager::RecordView ArchiveDbManager::recordView(const QString &syncId, bool withOwner)
{
    RecordView view;
    if (withOwner)
        view.ownerId = getOwnerId(syncId);
    view.deleted = isItemDeleted(syncId);
    view.syncData = getSyncData(syncId);
    return view;
}

QHash<QString, ArchiveDbManager::RecordView> ArchiveDbManager::recordViews()
{
    // In table order: the removed mark and the owner of a sync id's first
    // record, the sync data of its last, as the views of one record have them.
    QHash<QString, RecordView> views;
    // For example, if id A has a first row with deleted 1 and owner 5 and a last row with deleted
    // 0 and owner 7, its view is deleted with owner 5, while its syncData shows 0 and 7.
    for (QVariantMap &row : archiveRecords(kSyncDataSelect, {}, syncDataColumns())) {
        const QString syncId = row.take(QStringLiteral("sync_id")).toString();
        // A record without a sync id is no content's.
        if (syncId.isEmpty())
            continue;
        auto it = views.find(syncId);
        if (it == views.end()) {
            it = views.insert(syncId, RecordView());
            // The column was read as text; Qt turns an empty string, "0" and "false" into false
            // and other text into true.
            it->deleted = row.value(QStringLiteral("deleted")).toBool();
            it->ownerId = row.value(QStringLiteral("owner_id")).toString();
        }
        it->syncData = row;
    }
    return views;
}

// Joins a note of the issue's database with its archive view. The view's owner is not used here,
// so callers may leave it out.
QVariantMap ArchiveDbManager::noteMap(const NoteRecord &row, const QString &issueCode, const QString &label,
                                      const RecordView &view)
{
    QVariantMap note;
    note.insert(QStringLiteral("id"), row.id);
    note.insert(QStringLiteral("type"), row.type);
    note.insert(QStringLiteral("location"), row.location);
    note.insert(QStringLiteral("associated_file"), row.associatedFile);
    note.insert(QStringLiteral("page_id"), row.pageId);
    note.insert(QStringLiteral("article_id"), row.articleId);
    note.insert(QStringLiteral("note_text"), row.text);
    note.insert(QStringLiteral("inplace"), row.inPlace);
    note.insert(QStringLiteral("x"), row.x);
    note.insert(QStringLiteral("y"), row.y);
    note.insert(QStringLiteral("recording_duration"), row.recordingDuration);
    note.insert(QStringLiteral("timestamp"), int(row.timestamp));
    note.insert(QStringLiteral("sync_id"), row.syncId);
    note.insert(QStringLiteral("issue_code"), issueCode);
    note.insert(QStringLiteral("label"), label);
    note.insert(QStringLiteral("deleted"), view.deleted);
    note.insert(QStringLiteral("kel_type"), int(SYNC_RES_TYPE_NOTE));
    note.insert(QStringLiteral("sync_data"), view.syncData);
    return note;
}

// The capture's title goes under the key "body". The owner comes from the view, so the view must
// have been made with it; show_in_archive is fixed here and not read from the archive.
QVariantMap ArchiveDbManager::screencaptureMap(const ScreenCaptureRecord &row, const QString &issueCode,
                                               const QString &label, const RecordView &view)
{
    QVariantMap capture;
    capture.insert(QStringLiteral("id"), row.id);
    capture.insert(QStringLiteral("page_id"), row.pageId);
    capture.insert(QStringLiteral("associated_file"), row.associatedFile);
    capture.insert(QStringLiteral("sync_id"), row.syncId);
    capture.insert(QStringLiteral("timestamp"), row.timestamp);
    capture.insert(QStringLiteral("body"), row.title);
    capture.insert(QStringLiteral("type"), QStringLiteral("screencapture"));
    capture.insert(QStringLiteral("label"), label);
    capture.insert(QStringLiteral("issue_code"), issueCode);
    capture.insert(QStringLiteral("owner_id"), view.ownerId);
    capture.insert(QStringLiteral("deleted"), view.deleted);
    capture.insert(QStringLiteral("show_in_archive"), true);
    capture.insert(QStringLiteral("kel_type"), int(SYNC_RES_TYPE_SCREENSHOT));
    capture.insert(QStringLiteral("sync_data"), view.syncData);
    return capture;
}

QList<QVariantMap> ArchiveDbManager::getAllNotesFromLocalDB(const QString &dbPath, const QString &issueCode)
{
    QList<QVariantMap> list;
    IssueContentsFile file(issueCode, TEMP_CONNECTION_NAME, dbPath);
    if (!openIssueFile(file, "ArchiveDbManager::getNotesFromLocalDB() Unable to open temp db "))
        return list;
    const QString label = CatalogManager::getInstance()->getIssueLabelByIssueCode(issueCode);
    // Read ahead of the views so that an issue without notes costs no query on the archive.
    const NoteRecords notes = file.notes();
    // The archive's records of them all in one query, not a few per note.
    const QHash<QString, RecordView> views = notes.isEmpty() ? QHash<QString, RecordView>() : recordViews();
    // value() gives a default view for a note whose sync id has no archive record, so such a note
    // is listed as well.
    for (const NoteRecord &note : notes)
        list.append(noteMap(note, issueCode, label, views.value(note.syncId)));
    return list;
}

QVariantMap ArchiveDbManager::getNoteFromLocalDB(const QString &dbPath, const QString &issueCode, const QString &syncId)
{
    IssueContentsFile file(issueCode, TEMP_CONNECTION_NAME, dbPath);
    if (!openIssueFile(file, "ArchiveDbManager::getNoteFromLocalDB() Unable to open temp db "))
        return QVariantMap();
    const std::optional<NoteRecord> note = file.noteBySyncId(syncId);
    if (!note)
        return QVariantMap();
    // The owner is not asked for, since noteMap() does not use it, and one opening of the archive
    // is saved.
    return noteMap(*note, issueCode, CatalogManager::getInstance()->getIssueLabelByIssueCode(issueCode),
                   recordView(note->syncId, false));
}

QList<QVariantMap> ArchiveDbManager::getAllScreencapturesFromLocalDB(const QString &dbPath, const QString &issueCode)
{
    QList<QVariantMap> list;
    IssueContentsFile file(issueCode, TEMP_CONNECTION_NAME, dbPath);
    if (!openIssueFile(file, "ArchiveDbManager::getAllScreencapturesFromLocalDB() Unable to open temp db "))
        return list;
    const QString label = CatalogManager::getInstance()->getIssueLabelByIssueCode(issueCode);
    const ScreenCaptureRecords captures = file.screenCaptures();
    const QHash<QString, RecordView> views = captures.isEmpty() ? QHash<QString, RecordView>() : recordViews();
    for (const ScreenCaptureRecord &capture : captures)
        list.append(screencaptureMap(capture, issueCode, label, views.value(capture.syncId)));
    return list;
}

QVariantMap ArchiveDbManager::getScreencaptureFromLocalDB(const QString &dbPath, const QString &issueCode,
                                                          const QString &syncId)
{
    IssueContentsFile file(issueCode, TEMP_CONNECTION_NAME, dbPath);
    if (!openIssueFile(file, "ArchiveDbManager::getScreencaptureFromLocalDB() Unable to open temp db "))
        return QVariantMap();
    const std::optional<ScreenCaptureRecord> capture = file.screenCaptureBySyncId(syncId);
    if (!capture)
        return QVariantMap();
    // Here the owner is asked for, because screencaptureMap() puts it into the result.
    return screencaptureMap(*capture, issueCode, CatalogManager::getInstance()->getIssueLabelByIssueCode(issueCode),
                            recordView(capture->syncId, true));
}

// An empty map means that the file did not open or has no such bookmark. The removed mark is not a
// key of its own here; it is found inside sync_data.
QVariantMap ArchiveDbManager::getBookmarkFromLocalDB(const QString &dbPath, const QString &issueCode,
                                                     const QString &syncId)
{
    IssueContentsFile file(issueCode, TEMP_CONNECTION_NAME, dbPath);
    if (!openIssueFile(file, "ArchiveDbManager::getBookmarkFromLocalDB() Unable to open temp db "))
        return QVariantMap();
    const std::optional<BookmarkRecord> row = file.bookmarkBySyncId(syncId);
    if (!row)
        return QVariantMap();
    QVariantMap bookmark;
    bookmark.insert(QStringLiteral("page_id"), row->pageId);
    bookmark.insert(QStringLiteral("article_id"), row->articleId);
    bookmark.insert(QStringLiteral("label"), row->label);
    bookmark.insert(QStringLiteral("sync_id"), row->syncId);
    bookmark.insert(QStringLiteral("timestamp"), row->timestamp);
    bookmark.insert(QStringLiteral("show_in_archive"), false);
    bookmark.insert(QStringLiteral("issue_code"), issueCode);
    bookmark.insert(QStringLiteral("kel_type"), int(SYNC_RES_TYPE_BOOKMARK));
    bookmark.insert(QStringLiteral("sync_data"), getSyncData(row->syncId));
    return bookmark;
}

// Takes the issue code first and the path second, the other way round from the neighbouring
// readers. Both are strings, so the compiler does not notice a swap.
QVariantMap ArchiveDbManager::getMarkerFromLocalDB(const QString &issueCode, const QString &dbPath,
                                                   const QString &syncId)
{
    IssueContentsFile file(issueCode, TEMP_CONNECTION_NAME, dbPath);
    if (!openIssueFile(file, "ArchiveDbManager::getMarkerFromLocalDB() Unable to open temp db "))
        return QVariantMap();
    QVariantMap marker;
    // Both the page reader's drawing paths and the article view's markers
    // are archived under this type: the row is in one of the two tables.
    if (const std::optional<PathRecord> row = file.pathBySyncId(syncId)) {
        marker.insert(QStringLiteral("id"), row->id.toInt());
        marker.insert(QStringLiteral("page_id"), row->pageId.toInt());
        marker.insert(QStringLiteral("type"), row->type);
        marker.insert(QStringLiteral("color"), row->color);
        marker.insert(QStringLiteral("alpha_channel"), row->alphaChannel);
        marker.insert(QStringLiteral("weight"), row->weight);
        marker.insert(QStringLiteral("points"), row->points);
        marker.insert(QStringLiteral("timestamp"), row->timestamp);
        // The location tells the reader which set of keys to expect: points, color and weight for
        // "page", serialized_markers for "article".
        marker.insert(QStringLiteral("location"), QStringLiteral("page"));
    } else if (const std::optional<MarkersRecord> markers = file.markersBySyncId(syncId)) {
        marker.insert(QStringLiteral("article_id"), markers->articleId);
        marker.insert(QStringLiteral("serialized_markers"), markers->serializedMarkers);
        marker.insert(QStringLiteral("timestamp"), markers->timestamp);
        marker.insert(QStringLiteral("location"), QStringLiteral("article"));
    } else {
        // Leaves before the common keys are added, so a sync id found in neither table gives a map
        // that is really empty.
        return marker;
    }
    marker.insert(QStringLiteral("show_in_archive"), false);
    marker.insert(QStringLiteral("issue_code"), issueCode);
    marker.insert(QStringLiteral("kel_type"), int(SYNC_RES_TYPE_MARKER_LINE));
    marker.insert(QStringLiteral("sync_data"), getSyncData(syncId));
    return marker;
}

QVariantMap ArchiveDbManager::getOverlayTextFromLocalDB(const QString &dbPath, const QString &issueCode,
                                                        const QString &syncId)
{
    IssueContentsFile file(issueCode, TEMP_CONNECTION_NAME, dbPath);
    // No warning text is given, so a file that fails to open is passed over silently.
    if (!openIssueFile(file, nullptr))
        return QVariantMap();
    const std::optional<OverlayTextRecord> text = file.overlayTextBySyncId(syncId);
    if (!text)
        return QVariantMap();
    QVariantMap base;
    base.insert(QStringLiteral("issue_code"), issueCode);
    // Two similar keys from two sources: issue_code is the caller's code, issueCode the one in the
    // archive's row for this sync id.
    base.insert(QStringLiteral("issueCode"), getIssueCode(syncId));
    base.insert(QStringLiteral("kel_type"), int(SYNC_RES_TYPE_OVERLAY_TEXT));
    return ContentRecords::overlayTextMap(*text, true, base);
}

// Reads the local copy of an item through the reader its kind registers. A kind without a reader,
// or an issue file that does not open, gives a default Local.
ContentKind::Local ArchiveDbManager::readLocal(const ContentKind &kind, const QString &issueCode, const QString &syncId)
{
    ContentKind::Local local;
    if (!kind.read)
        return local;
    // Kinds kept outside the issue databases get a null file, so their readers must not use it.
    if (kind.home != ContentKind::IssueFile)
        return kind.read(nullptr, issueCode, syncId);
    IssueContentsFile file(issueCode, TEMP_CONNECTION_NAME);
    if (openIssueFile(file, "ArchiveDbManager::readLocal() Unable to open temp db "))
        local = kind.read(&file, issueCode, syncId);
    return local;
}

// Deletes the content itself through its kind's remove function and leaves the archive row alone.
// The type and issue code come from that row, so it must still be there when this is called.
bool ArchiveDbManager::removeItemFromLocalDb(const QString &syncId)
{
    const int type = getItemType(syncId);
    const QString issueCode = getIssueCode(syncId);
    const ContentKind *kind = ContentKinds::find(type);

    // A kind kept outside the issue databases (a notebook's folder of its own).
    if (kind && kind->remove && kind->home != ContentKind::IssueFile)
        return kind->remove(nullptr, issueCode, syncId);

    IssueContentsFile file(issueCode, TEMP_CONNECTION_NAME);
    // No path is passed in: the file object works it out from the issue code, and an empty result
    // is treated like a missing file.
    const QString path = file.path();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        qWarning() << "ArchiveDbManager::removeItemFromLocalDb() Unexisting db file " << path;
        return false;
    }
    // openIssueFile() is not used here, so its thread check has to be repeated before the
    // connection is opened.
    if (!onOwnerThread("ArchiveDbManager::removeItemFromLocalDb()"))
        return false;
    if (!file.openExisting()) {
        qWarning() << "ArchiveDbManager::removeItemFromLocalDb() Unable to open db " << path << ", "
                   << file.lastError();
        return false;
    }
    // Reached with a null kind when the type is unknown, for example the 0 of an item without an
    // archive row; that case ends in the warning below.
    if (kind && kind->remove)
        return kind->remove(&file, issueCode, syncId);
    qWarning() << "ArchiveDbManager::removeItemFromLocalDb() Invalid resource type" << type;
    return false;
}
