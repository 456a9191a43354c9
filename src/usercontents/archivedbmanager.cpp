#include "usercontents/archivedbmanager.h"

#include "accounts/user.h"
#include "foundation/filemanager.h"
#include "foundation/pathguard.h"
#include "issuedata/catalogmanager.h"
#include "sync/syncrestype.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QVariant>
#include <QtDebug>

const QString ArchiveDbManager::CONNECTION_NAME = QStringLiteral("archiveManagerDb");
const QString ArchiveDbManager::TEMP_CONNECTION_NAME = QStringLiteral("archiveManagerTempDb");

namespace {

ArchiveDbManager *s_instance = nullptr;
bool s_postRoutineAdded = false;

void destroyAtExit()
{
    s_postRoutineAdded = false;
    ArchiveDbManager::destroy();
}

// A column of the current row by name; an absent column reads as null.
QVariant col(const QSqlQuery &query, const char *name)
{
    const int index = query.record().indexOf(QLatin1String(name));
    return index < 0 ? QVariant() : query.value(index);
}

// The issue-folder part where screen captures of an issue lie.
QString captureFolder(const QString &issueCode)
{
    const QString folder = FileManager::getIssueFolder(issueCode);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("screenCaptures/");
}

} // namespace

ArchiveDbManager *ArchiveDbManager::getInstance()
{
    if (!s_instance)
        s_instance = new ArchiveDbManager();
    return s_instance;
}

void ArchiveDbManager::destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

ArchiveDbManager::ArchiveDbManager()
    : m_ownerThread(QThread::currentThread())
{
    if (!s_postRoutineAdded) {
        // The handle must go before the SQL driver does at program end.
        s_postRoutineAdded = true;
        qAddPostRoutine(destroyAtExit);
    }
    openDatabase();
}

ArchiveDbManager::~ArchiveDbManager()
{
    dropConnection();
}

bool ArchiveDbManager::onOwnerThread(const char *context) const
{
    if (QThread::currentThread() == m_ownerThread)
        return true;
    qWarning() << context << "Refused: the archive connection belongs to another thread";
    return false;
}

void ArchiveDbManager::dropConnection()
{
    m_db.close();
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(CONNECTION_NAME))
        QSqlDatabase::removeDatabase(CONNECTION_NAME);
}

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

void ArchiveDbManager::createDbTable()
{
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("CREATE TABLE contents (sync_id    text,"
                              "kel_id     integer, "
                              "issue_code text, "
                              "timestamp  integer, "
                              "type       text, "
                              "owner_id   text, "
                              "deleted    boolean  default false, "
                              "show_in_archive    boolean  default false, "
                              "url        text);"));
}

bool ArchiveDbManager::openDatabase()
{
    if (!onOwnerThread("ArchiveDbManager::openDatabase()"))
        return false;
    const QString path = FileManager::getArchiveDbPath();
    if (QSqlDatabase::contains(CONNECTION_NAME)) {
        if (!m_db.isValid())
            m_db = QSqlDatabase::database(CONNECTION_NAME, false);
        // After a change of user the registration names the previous user's
        // file: it is dropped, never used.
        if (m_db.databaseName() != path)
            dropConnection();
    }
    if (QFileInfo::exists(path)) {
        if (!QSqlDatabase::contains(CONNECTION_NAME))
            addDatabase();
        if (m_db.isOpen())
            return true;
        return m_db.open();
    }
    QDir().mkpath(FileManager::getArchiveFolder());
    if (QSqlDatabase::contains(CONNECTION_NAME))
        dropConnection();
    addDatabase();
    const bool opened = m_db.open();
    if (opened)
        createDbTable();
    return opened;
}

bool ArchiveDbManager::ready()
{
    if (!onOwnerThread("ArchiveDbManager::openDatabase()"))
        return false;
    // Also when open: the check drops a connection left on another user's file.
    return openDatabase();
}

bool ArchiveDbManager::runStatement(const QString &statement, const QVariantList &values)
{
    bool ok = false;
    if (ready()) {
        QSqlQuery query(m_db);
        ok = query.prepare(statement);
        for (const QVariant &v : values)
            query.addBindValue(v);
        ok = ok && query.exec();
    }
    m_db.close();
    return ok;
}

QStringList ArchiveDbManager::stringColumn(const QString &statement)
{
    QStringList list;
    if (ready()) {
        QSqlQuery query(m_db);
        if (query.exec(statement)) {
            while (query.next())
                list.append(query.value(0).toString());
        }
    }
    m_db.close();
    return list;
}

QVariant ArchiveDbManager::firstValue(const QString &statement, const QString &syncId, bool *found)
{
    QVariant value;
    bool hasRow = false;
    if (ready()) {
        QSqlQuery query(m_db);
        query.prepare(statement);
        query.addBindValue(syncId);
        if (query.exec() && query.first()) {
            hasRow = true;
            value = query.value(0);
        }
    }
    m_db.close();
    if (found)
        *found = hasRow;
    return value;
}

bool ArchiveDbManager::itemExists(const QString &syncId)
{
    bool found = false;
    firstValue(QStringLiteral("SELECT * FROM contents WHERE sync_id = ?"), syncId, &found);
    return found;
}

bool ArchiveDbManager::insertItem(const QString &syncId, const QString &issueCode, uint timestamp, int resType,
                                  const QString &url, const QString &ownerId, int kelId)
{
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
            const QString owner = ownerId.isEmpty() ? User::getInstance()->getUserID() : ownerId;
            const bool shown = resType >= SYNC_RES_TYPE_NOTE && resType <= SYNC_RES_TYPE_NOTEBOOK_DOC;
            query.addBindValue(syncId);
            query.addBindValue(kelId);
            query.addBindValue(issueCode);
            query.addBindValue(timestamp);
            query.addBindValue(resType);
            query.addBindValue(owner);
            query.addBindValue(shown);
            query.addBindValue(url);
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

bool ArchiveDbManager::setItemRemoved(const QString &syncId)
{
    bool ok = false;
    QString error;
    if (ready()) {
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("UPDATE contents SET deleted = 1 WHERE sync_id = ?"));
        query.addBindValue(syncId);
        ok = query.exec();
        error = query.lastError().text();
    } else {
        error = m_db.lastError().text();
    }
    m_db.close();
    if (!ok)
        qWarning() << "ArchiveDbManager::setItemRemoved() Unable to set item removed " << syncId << ":" << error;
    return ok;
}

bool ArchiveDbManager::setKelId(const QString &syncId, int kelId)
{
    return runStatement(QStringLiteral("UPDATE contents SET kel_id = ? WHERE sync_id = ?"), {kelId, syncId});
}

bool ArchiveDbManager::setUrl(const QString &syncId, const QString &url)
{
    return runStatement(QStringLiteral("UPDATE contents SET url = ? WHERE sync_id = ?"), {url, syncId});
}

bool ArchiveDbManager::setOwnerId(const QString &syncId, const QString &ownerId)
{
    return runStatement(QStringLiteral("UPDATE contents SET owner_id = ? WHERE sync_id = ?"), {ownerId, syncId});
}

bool ArchiveDbManager::setTimestamp(const QString &syncId, uint timestamp)
{
    return runStatement(QStringLiteral("UPDATE contents SET timestamp = ? WHERE sync_id = ?"), {timestamp, syncId});
}

bool ArchiveDbManager::deleteItem(const QString &syncId)
{
    return runStatement(QStringLiteral("DELETE FROM contents WHERE sync_id = ?;"), {syncId});
}

bool ArchiveDbManager::deleteIssueContents(const QString &issueCode)
{
    if (issueCode.isEmpty())
        return false;
    return runStatement(QStringLiteral("DELETE FROM contents WHERE issue_code = ? AND kel_id != 0;"), {issueCode});
}

void ArchiveDbManager::deleteAllItems()
{
    if (ready()) {
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("DELETE FROM contents"));
    }
    m_db.close();
}

QStringList ArchiveDbManager::getDeletedSyncIds()
{
    return stringColumn(QStringLiteral("SELECT DISTINCT sync_id FROM contents WHERE deleted = 1;"));
}

QStringList ArchiveDbManager::getAllSyncIds()
{
    return stringColumn(QStringLiteral("SELECT DISTINCT sync_id FROM contents;"));
}

QStringList ArchiveDbManager::getAllIssueCodes()
{
    return stringColumn(QStringLiteral("SELECT DISTINCT issue_code FROM contents;"));
}

QVariantMap ArchiveDbManager::notebookRow(const QSqlQuery &query) const
{
    QVariantMap row;
    row.insert(QStringLiteral("sync_id"), query.value(0).toString());
    row.insert(QStringLiteral("kel_id"), query.value(1).toInt());
    row.insert(QStringLiteral("issue_code"), query.value(2).toString());
    row.insert(QStringLiteral("timestamp"), query.value(3).toLongLong());
    row.insert(QStringLiteral("type"), query.value(4).toString());
    row.insert(QStringLiteral("owner_id"), query.value(5).toString());
    row.insert(QStringLiteral("deleted"), query.value(6).toString());
    row.insert(QStringLiteral("show_in_archive"), query.value(7).toString());
    row.insert(QStringLiteral("url"), query.value(8).toString());
    row.insert(QStringLiteral("kel_type"), int(SYNC_RES_TYPE_NOTEBOOK_DOC));
    const QVariantMap copy = row;
    row.insert(QStringLiteral("sync_data"), copy);
    return row;
}

QList<QVariantMap> ArchiveDbManager::getAllNotebooks()
{
    QList<QVariantMap> list;
    if (ready()) {
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("SELECT sync_id, kel_id, issue_code, timestamp, type, owner_id, deleted, "
                                     "show_in_archive, url FROM contents WHERE type = ?"));
        query.addBindValue(int(SYNC_RES_TYPE_NOTEBOOK_DOC));
        if (query.exec()) {
            while (query.next())
                list.append(notebookRow(query));
        }
    }
    m_db.close();
    return list;
}

QVariantMap ArchiveDbManager::getNotebook(const QString &syncId)
{
    QVariantMap row;
    if (ready()) {
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("SELECT sync_id, kel_id, issue_code, timestamp, type, owner_id, deleted, "
                                     "show_in_archive, url FROM contents WHERE sync_id = ?"));
        query.addBindValue(syncId);
        if (query.exec() && query.first())
            row = notebookRow(query);
    }
    m_db.close();
    return row;
}

QVariantMap ArchiveDbManager::getSyncData(const QString &syncId)
{
    QVariantMap data;
    if (ready()) {
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("SELECT issue_code, timestamp, type, owner_id, kel_id, deleted, "
                                     "show_in_archive, url FROM contents WHERE sync_id = ?"));
        query.addBindValue(syncId);
        if (query.exec()) {
            while (query.next()) {
                data.insert(QStringLiteral("issue_code"), query.value(0).toString());
                data.insert(QStringLiteral("timestamp"), query.value(1).toLongLong());
                data.insert(QStringLiteral("type"), query.value(2).toString());
                data.insert(QStringLiteral("owner_id"), query.value(3).toString());
                data.insert(QStringLiteral("kel_id"), query.value(4).toString());
                data.insert(QStringLiteral("deleted"), query.value(5).toString());
                data.insert(QStringLiteral("show_in_archive"), query.value(6).toString());
                data.insert(QStringLiteral("url"), query.value(7).toString());
            }
        }
    }
    m_db.close();
    return data;
}

bool ArchiveDbManager::isItemDeleted(const QString &syncId)
{
    bool found = false;
    const QVariant v = firstValue(QStringLiteral("SELECT deleted FROM contents WHERE sync_id = ?"), syncId, &found);
    return found && v.toBool();
}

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

bool ArchiveDbManager::openTemp(const QString &dbPath, const char *warning, QSqlDatabase &db)
{
    if (!onOwnerThread("ArchiveDbManager::openTemp()"))
        return false;
    // Never let the driver create an empty file at a wrong or stale path.
    if (dbPath.isEmpty() || !QFileInfo(dbPath).isFile())
        return false;
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), TEMP_CONNECTION_NAME);
    db.setDatabaseName(dbPath);
    if (db.open())
        return true;
    if (warning)
        qWarning() << warning << db.lastError().text();
    closeTemp(db);
    return false;
}

void ArchiveDbManager::closeTemp(QSqlDatabase &db)
{
    db.close();
    db = QSqlDatabase();
    if (QSqlDatabase::contains(TEMP_CONNECTION_NAME))
        QSqlDatabase::removeDatabase(TEMP_CONNECTION_NAME);
}

QVariantMap ArchiveDbManager::noteMap(const QSqlQuery &query, const QString &issueCode, const QString &label)
{
    QVariantMap note;
    const QString syncId = col(query, "sync_id").toString();
    note.insert(QStringLiteral("id"), col(query, "id").toInt());
    note.insert(QStringLiteral("type"), col(query, "type").toString());
    note.insert(QStringLiteral("location"), col(query, "location").toString());
    note.insert(QStringLiteral("associated_file"), col(query, "associated_file").toString());
    note.insert(QStringLiteral("page_id"), col(query, "page_id").toInt());
    note.insert(QStringLiteral("article_id"), col(query, "article_id").toInt());
    note.insert(QStringLiteral("note_text"), col(query, "note_text").toString());
    note.insert(QStringLiteral("inplace"), col(query, "inplace").toBool());
    note.insert(QStringLiteral("x"), col(query, "x").toDouble());
    note.insert(QStringLiteral("y"), col(query, "y").toDouble());
    note.insert(QStringLiteral("recording_duration"), col(query, "recording_duration").toInt());
    note.insert(QStringLiteral("timestamp"), col(query, "timestamp").toInt());
    note.insert(QStringLiteral("sync_id"), syncId);
    note.insert(QStringLiteral("issue_code"), issueCode);
    note.insert(QStringLiteral("label"), label);
    note.insert(QStringLiteral("deleted"), isItemDeleted(syncId));
    note.insert(QStringLiteral("kel_type"), int(SYNC_RES_TYPE_NOTE));
    note.insert(QStringLiteral("sync_data"), getSyncData(syncId));
    return note;
}

QVariantMap ArchiveDbManager::screencaptureMap(const QSqlQuery &query, const QString &issueCode, const QString &label)
{
    QVariantMap capture;
    const QString syncId = col(query, "sync_id").toString();
    capture.insert(QStringLiteral("id"), col(query, "id").toInt());
    capture.insert(QStringLiteral("page_id"), col(query, "page_id").toInt());
    capture.insert(QStringLiteral("associated_file"), col(query, "associated_file").toString());
    capture.insert(QStringLiteral("type"), QStringLiteral("screencapture"));
    capture.insert(QStringLiteral("label"), label);
    capture.insert(QStringLiteral("sync_id"), syncId);
    capture.insert(QStringLiteral("timestamp"), col(query, "timestamp").toInt());
    capture.insert(QStringLiteral("issue_code"), issueCode);
    capture.insert(QStringLiteral("body"), col(query, "title").toString());
    capture.insert(QStringLiteral("owner_id"), getOwnerId(syncId));
    capture.insert(QStringLiteral("deleted"), isItemDeleted(syncId));
    capture.insert(QStringLiteral("show_in_archive"), true);
    capture.insert(QStringLiteral("kel_type"), int(SYNC_RES_TYPE_SCREENSHOT));
    capture.insert(QStringLiteral("sync_data"), getSyncData(syncId));
    return capture;
}

QList<QVariantMap> ArchiveDbManager::getAllNotesFromLocalDB(const QString &dbPath, const QString &issueCode)
{
    QList<QVariantMap> list;
    QSqlDatabase db;
    if (!openTemp(dbPath, "ArchiveDbManager::getNotesFromLocalDB() Unable to open temp db ", db))
        return list;
    const QString label = CatalogManager::getInstance()->getIssueLabelByIssueCode(issueCode);
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (query.exec(QStringLiteral("SELECT * FROM note"))) {
            while (query.next())
                list.append(noteMap(query, issueCode, label));
        }
    }
    closeTemp(db);
    return list;
}

QVariantMap ArchiveDbManager::getNoteFromLocalDB(const QString &dbPath, const QString &issueCode,
                                                 const QString &syncId)
{
    QVariantMap note;
    QSqlDatabase db;
    if (!openTemp(dbPath, "ArchiveDbManager::getNoteFromLocalDB() Unable to open temp db ", db))
        return note;
    {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT * FROM note WHERE sync_id = ?"));
        query.addBindValue(syncId);
        if (query.exec() && query.first())
            note = noteMap(query, issueCode, CatalogManager::getInstance()->getIssueLabelByIssueCode(issueCode));
    }
    closeTemp(db);
    return note;
}

QList<QVariantMap> ArchiveDbManager::getAllScreencapturesFromLocalDB(const QString &dbPath, const QString &issueCode)
{
    QList<QVariantMap> list;
    QSqlDatabase db;
    if (!openTemp(dbPath, "ArchiveDbManager::getAllScreencapturesFromLocalDB() Unable to open temp db ", db))
        return list;
    const QString label = CatalogManager::getInstance()->getIssueLabelByIssueCode(issueCode);
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (query.exec(QStringLiteral("SELECT * FROM screencapture"))) {
            while (query.next())
                list.append(screencaptureMap(query, issueCode, label));
        }
    }
    closeTemp(db);
    return list;
}

QVariantMap ArchiveDbManager::getScreencaptureFromLocalDB(const QString &dbPath, const QString &issueCode,
                                                          const QString &syncId)
{
    QVariantMap capture;
    QSqlDatabase db;
    if (!openTemp(dbPath, "ArchiveDbManager::getScreencaptureFromLocalDB() Unable to open temp db ", db))
        return capture;
    {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT * FROM screencapture WHERE sync_id = ?"));
        query.addBindValue(syncId);
        if (query.exec() && query.first())
            capture = screencaptureMap(query, issueCode,
                                       CatalogManager::getInstance()->getIssueLabelByIssueCode(issueCode));
    }
    closeTemp(db);
    return capture;
}

QVariantMap ArchiveDbManager::getBookmarkFromLocalDB(const QString &dbPath, const QString &issueCode,
                                                     const QString &syncId)
{
    QVariantMap bookmark;
    QSqlDatabase db;
    if (!openTemp(dbPath, "ArchiveDbManager::getBookmarkFromLocalDB() Unable to open temp db ", db))
        return bookmark;
    {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT * FROM bookmark WHERE sync_id = ?"));
        query.addBindValue(syncId);
        if (query.exec() && query.first()) {
            const QString rowSyncId = col(query, "sync_id").toString();
            bookmark.insert(QStringLiteral("page_id"), col(query, "page_id").toInt());
            bookmark.insert(QStringLiteral("article_id"), col(query, "article_id").toInt());
            bookmark.insert(QStringLiteral("label"), col(query, "label").toString());
            bookmark.insert(QStringLiteral("sync_id"), rowSyncId);
            bookmark.insert(QStringLiteral("timestamp"), col(query, "timestamp").toString());
            bookmark.insert(QStringLiteral("show_in_archive"), false);
            bookmark.insert(QStringLiteral("issue_code"), issueCode);
            bookmark.insert(QStringLiteral("kel_type"), int(SYNC_RES_TYPE_BOOKMARK));
            bookmark.insert(QStringLiteral("sync_data"), getSyncData(rowSyncId));
        }
    }
    closeTemp(db);
    return bookmark;
}

QVariantMap ArchiveDbManager::getMarkerFromLocalDB(const QString &issueCode, const QString &dbPath,
                                                   const QString &syncId)
{
    QVariantMap marker;
    QSqlDatabase db;
    if (!openTemp(dbPath, "ArchiveDbManager::getMarkerFromLocalDB() Unable to open temp db ", db))
        return marker;
    {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT * FROM path WHERE sync_id = ?"));
        query.addBindValue(syncId);
        if (query.exec() && query.first()) {
            marker.insert(QStringLiteral("id"), col(query, "id").toInt());
            marker.insert(QStringLiteral("page_id"), col(query, "page_id").toInt());
            marker.insert(QStringLiteral("type"), col(query, "type").toString());
            marker.insert(QStringLiteral("color"), col(query, "color").toString());
            marker.insert(QStringLiteral("alpha_channel"), col(query, "alpha_channel").toString());
            marker.insert(QStringLiteral("weight"), col(query, "weight").toInt());
            marker.insert(QStringLiteral("points"), col(query, "points").toString());
            marker.insert(QStringLiteral("timestamp"), col(query, "timestamp").toUInt());
            marker.insert(QStringLiteral("show_in_archive"), false);
            marker.insert(QStringLiteral("issue_code"), issueCode);
            marker.insert(QStringLiteral("kel_type"), int(SYNC_RES_TYPE_MARKER_LINE));
            marker.insert(QStringLiteral("sync_data"), getSyncData(syncId));
        }
    }
    closeTemp(db);
    return marker;
}

QVariantMap ArchiveDbManager::getOverlayTextFromLocalDB(const QString &dbPath, const QString &issueCode,
                                                        const QString &syncId)
{
    QVariantMap text;
    QSqlDatabase db;
    if (!openTemp(dbPath, nullptr, db))
        return text;
    const QString archiveIssueCode = getIssueCode(syncId);
    {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT sync_id, timestamp, page_id, font_size, font_color, bg_color, body, rect "
                                     "FROM overlaytext WHERE sync_id = ?"));
        query.addBindValue(syncId);
        if (query.exec()) {
            while (query.next()) {
                text.insert(QStringLiteral("sync_id"), query.value(0).toString());
                text.insert(QStringLiteral("id"), query.value(0).toString());
                text.insert(QStringLiteral("timestamp"), query.value(1).toUInt());
                text.insert(QStringLiteral("page_id"), query.value(2).toInt());
                text.insert(QStringLiteral("font_size"), query.value(3).toDouble());
                text.insert(QStringLiteral("font_color"), query.value(4).toString());
                text.insert(QStringLiteral("bg_color"), query.value(5).toString());
                text.insert(QStringLiteral("body"), query.value(6).toString());
                text.insert(QStringLiteral("text"), query.value(6).toString());
                text.insert(QStringLiteral("rect"), query.value(7).toString());
                text.insert(QStringLiteral("boundsRect"), query.value(7).toString());
                text.insert(QStringLiteral("issue_code"), issueCode);
                text.insert(QStringLiteral("issueCode"), archiveIssueCode);
                text.insert(QStringLiteral("kel_type"), int(SYNC_RES_TYPE_OVERLAY_TEXT));
            }
        }
    }
    closeTemp(db);
    return text;
}

bool ArchiveDbManager::removeItemFromLocalDb(const QString &syncId)
{
    const int type = getItemType(syncId);
    const QString issueCode = getIssueCode(syncId);

    // A notebook is a folder of its own; no issue database is involved.
    if (type == SYNC_RES_TYPE_NOTEBOOK_DOC) {
        if (!PathGuard::isSafeComponent(syncId)) {
            qWarning() << "ArchiveDbManager::removeItemFromLocalDb() Refused notebook sync id" << syncId;
            return false;
        }
        const QString folder = PathGuard::safeJoin(FileManager::getNotebooksFolder(), syncId,
                                                   "ArchiveDbManager::removeItemFromLocalDb()");
        if (folder.isEmpty())
            return false;
        if (QFileInfo(folder).isDir())
            QDir(folder).removeRecursively();
        return true;
    }

    const QString path = FileManager::getIssueLocalDbPath(issueCode);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        qWarning() << "ArchiveDbManager::removeItemFromLocalDb() Unexisting db file " << path;
        return false;
    }
    if (!onOwnerThread("ArchiveDbManager::removeItemFromLocalDb()"))
        return false;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), TEMP_CONNECTION_NAME);
    db.setDatabaseName(path);
    if (!db.open()) {
        qWarning() << "ArchiveDbManager::removeItemFromLocalDb() Unable to open db " << path << ", "
                   << db.lastError().text();
        closeTemp(db);
        return false;
    }

    bool result = false;
    {
        QSqlQuery query(db);
        auto deleteBySyncId = [&query, &syncId](const QString &statement) {
            query.prepare(statement);
            query.addBindValue(syncId);
            return query.exec();
        };
        switch (type) {
        case SYNC_RES_TYPE_BOOKMARK:
            result = deleteBySyncId(QStringLiteral("DELETE FROM bookmark WHERE sync_id = ?"));
            break;
        case SYNC_RES_TYPE_MARKER_LINE:
            result = deleteBySyncId(QStringLiteral("DELETE FROM path WHERE sync_id = ?"));
            break;
        case SYNC_RES_TYPE_NOTE:
            result = deleteBySyncId(QStringLiteral("DELETE FROM note WHERE sync_id = ?"));
            break;
        case SYNC_RES_TYPE_SCREENSHOT: {
            query.prepare(QStringLiteral("SELECT associated_file FROM screencapture WHERE sync_id = ?;"));
            query.addBindValue(syncId);
            if (!query.exec()) {
                qWarning() << "ArchiveDbManager::removeItemFromLocalDb() Unable to read the screen capture" << syncId
                           << query.lastError().text();
            } else if (query.first()) {
                const QString file = query.value(0).toString();
                if (!file.isEmpty() && QFileInfo(file).isFile()) {
                    // Only an image of this issue's captures is ever deleted.
                    if (PathGuard::isInside(captureFolder(issueCode), file))
                        QFile::remove(file);
                    else
                        qWarning() << "ArchiveDbManager::removeItemFromLocalDb() Refused capture file" << file;
                }
            }
            query.finish();
            result = deleteBySyncId(QStringLiteral("DELETE FROM screencapture WHERE sync_id = ?;"));
            if (!result)
                qWarning() << "ArchiveDbManager::removeItemFromLocalDb() Unable to delete the screen capture"
                           << syncId << query.lastError().text();
            break;
        }
        case SYNC_RES_TYPE_OVERLAY_TEXT:
            deleteBySyncId(QStringLiteral("DELETE FROM overlaytext WHERE sync_id = ?"));
            result = true;
            break;
        default:
            qWarning() << "ArchiveDbManager::removeItemFromLocalDb() Invalid resource type" << type;
            result = false;
            break;
        }
    }
    closeTemp(db);
    return result;
}
