/*
 * Keeps dashboard tab rows and EPUB records in one SQLite file, reached through a single named Qt
 * connection that a lazily created instance holds. The data methods open the connection if it is
 * closed, run a statement, close again and hand back plain Qt values. Their queries must be
 * finished or destroyed before the close, hence the inner blocks. Both insert methods first ask
 * itemExists() whether the product id is stored, then update or insert, and have to reopen what
 * that call closed. When the file is missing, opening creates it together with its two tables.
 */
#include "epub/tabcontentsdbmanager.h"

#include "foundation/filemanager.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

const QString TabContentsDbManager::CONNECTION_NAME = QStringLiteral("tabsContentsDb");
TabContentsDbManager *TabContentsDbManager::s_instance = nullptr;

namespace {

// The two lists are parallel: index 1 is column version and key formato, index 4 is column url and
// key epub_url. epubRecord() reads and insertEPub() binds by position, so a change of order or
// length must also reach the UPDATE text, the placeholders and the loop bound of 8.
const char *const kEpubColumns = "productID, version, label, author, url, lastmodified, cover, epub_path";
const char *const kEpubKeys[] = {"id", "formato", "titolo", "autore", "epub_url", "lastmodified", "cover", "epub_path"};

// Reads the row the query stands on, so next() must have returned true and the SELECT must use
// kEpubColumns. NULL becomes an empty string, which means all eight keys are present in the
// result.
QVariantMap epubRecord(const QSqlQuery &query)
{
    QVariantMap record;
    for (int i = 0; i < 8; ++i)
        record.insert(QLatin1String(kEpubKeys[i]), query.value(i).toString());
    return record;
}

} // namespace

// The constructor opens the database, and it stays open until the first data operation closes it.
// Creation takes no lock.
TabContentsDbManager *TabContentsDbManager::getInstance()
{
    if (!s_instance)
        s_instance = new TabContentsDbManager;
    return s_instance;
}

// Pointers obtained earlier dangle after this. Resetting s_instance lets a later getInstance()
// build a new manager on the same file.
void TabContentsDbManager::destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

TabContentsDbManager::TabContentsDbManager() { openDatabase(); }

TabContentsDbManager::~TabContentsDbManager()
{
    // The order matters: Qt wants no QSqlDatabase object to refer to a connection when it is
    // removed, so m_db is closed and emptied first.
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(CONNECTION_NAME);
}

// Whether the file exists decides the path: an existing file is opened as it is, without a check
// of its tables, while a missing one is created with empty tables.
bool TabContentsDbManager::openDatabase()
{
    const QString path = FileManager::getTabContentsDbPath();
    if (QFile::exists(path)) {
        // closeDatabase() leaves the connection registered, so an ordinary reopen skips this and
        // reuses m_db.
        if (!QSqlDatabase::contains(CONNECTION_NAME))
            addDatabase();
        if (m_db.isOpen())
            return true;
        return m_db.open();
    }
    // SQLite creates a missing file on open but not a missing folder, so the folder has to come
    // first.
    const QString folder = FileManager::getTabContentsFolder();
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    addDatabase();
    if (!m_db.open()) {
        qWarning() << "TabContentsDbManager::openDatabase() Unable to open db";
        return false;
    }
    if (!createDbTable())
        qWarning() << "TabContentsDbManager::openDatabase() Unable to create unexisting db";
    return true;
}

// Only registers the connection and sets its file; the caller still has to open it. m_db is
// emptied before the removal because it would otherwise still hold the old connection.
void TabContentsDbManager::addDatabase()
{
    // A registration of the same name is replaced by the new one.
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(CONNECTION_NAME))
        QSqlDatabase::removeDatabase(CONNECTION_NAME);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), CONNECTION_NAME);
    m_db.setDatabaseName(FileManager::getTabContentsDbPath());
}

// Plain CREATE TABLE fails on a table that exists, so this suits a new file only. Nothing in the
// schema makes productID unique; the insert methods keep to one row per id by looking first.
bool TabContentsDbManager::createDbTable()
{
    QSqlQuery query(m_db);
    const bool tabs = query.exec(QStringLiteral(
        "CREATE TABLE tabsContents (tabname text default '', productID text default '', url text default '', "
        "label text default '', thumb_path text default '', thumb_url text default '');"));
    query.finish();
    query.clear();
    if (!tabs) {
        qWarning() << "TabContentsDbManager::createDbTable() Unable to create tabContents table";
        return false;
    }
    const bool epubs = query.exec(QStringLiteral(
        "CREATE TABLE epubs (productID text default '', version text default '', label text default '', "
        "author text default '', url text default '', lastmodified text default '', cover text default '', "
        "epub_path text default '');"));
    if (!epubs)
        qWarning() << "TabContentsDbManager::createDbTable() Unable to create epubs table";
    return epubs;
}

void TabContentsDbManager::closeDatabase() { m_db.close(); }

void TabContentsDbManager::ensureOpen()
{
    if (!m_db.isOpen())
        openDatabase();
}

// Closes the database before returning, also when it was open on entry, so a caller that goes on
// working must reopen it. An unknown table is refused before the database is touched.
bool TabContentsDbManager::itemExists(const QString &table, const QString &productID)
{
    // The table name is part of the statement text: only the two tables of
    // this store are accepted.
    if (table != QLatin1String("tabsContents") && table != QLatin1String("epubs")) {
        qWarning() << "TabContentsDbManager::itemExists() Unknown table" << table;
        return false;
    }
    ensureOpen();
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE productID = ?"));
    query.addBindValue(productID);
    bool ok = false;
    int count = 0;
    // count(*) yields one row even for no match, giving 0. If the query fails, ok stays false and
    // the item is reported as absent.
    if (query.exec() && query.next())
        count = query.value(0).toInt(&ok);
    // The query is still in scope here, so its statement is released by hand before the connection
    // closes.
    query.finish();
    closeDatabase();
    return ok && count >= 1;
}

// Stores one row per productID whatever the tab: an existing row is overwritten, including its
// tabname. TabContentsList passes ids prefixed with the tab name, which keeps equal ids of
// different tabs apart.
bool TabContentsDbManager::insertItem(const QString &tabname, const QString &productID, const QString &url,
                                      const QString &label, const QString &thumb_path, const QString &thumb_url)
{
    const bool exists = itemExists(QStringLiteral("tabsContents"), productID);
    if (!m_db.isOpen() && !openDatabase())
        qWarning() << "TabContentsDbManager::insertItem() Error when opening the DB:" << m_db.lastError().text();
    bool ok = false;
    {
        QSqlQuery query(m_db);
        if (exists)
            query.prepare(QStringLiteral("UPDATE tabsContents SET tabname = ?, productID = ?, url = ?, label = ?, "
                                         "thumb_path = ?, thumb_url = ? WHERE productID = ?"));
        else
            query.prepare(QStringLiteral("INSERT INTO tabsContents (tabname, productID, url, label, thumb_path, "
                                         "thumb_url) VALUES (?,?,?,?,?,?)"));
        query.addBindValue(tabname);
        query.addBindValue(productID);
        query.addBindValue(url);
        query.addBindValue(label);
        query.addBindValue(thumb_path);
        query.addBindValue(thumb_url);
        // Values bind by position: the INSERT has six placeholders, the UPDATE a seventh for its
        // WHERE clause, so the id is bound twice.
        if (exists)
            query.addBindValue(productID);
        ok = query.exec();
        if (!ok)
            qWarning() << "TabContentsDbManager::insertItem() Error when inserting item:" << query.lastError().text()
                       << ". Item values: " << productID << url << label << thumb_path << thumb_url;
    }
    closeDatabase();
    return ok;
}

// The map uses the keys of kEpubKeys, and id decides between update and insert. A key missing from
// the map is bound as NULL and overwrites a stored value on update.
bool TabContentsDbManager::insertEPub(const QVariantMap &epub)
{
    const bool exists = itemExists(QStringLiteral("epubs"), epub.value(QStringLiteral("id")).toString());
    ensureOpen();
    bool ok = false;
    {
        QSqlQuery query(m_db);
        if (exists)
            query.prepare(QStringLiteral("UPDATE epubs SET productID = ?, version = ?, label = ?, author = ?, url = ?, "
                                         "lastmodified = ?, cover = ?, epub_path = ? WHERE productID = ?"));
        else
            query.prepare(
                QStringLiteral("INSERT INTO epubs (%1) VALUES (?,?,?,?,?,?,?,?)").arg(QLatin1String(kEpubColumns)));
        for (const char *key : kEpubKeys)
            query.addBindValue(epub.value(QLatin1String(key)));
        if (exists)
            query.addBindValue(epub.value(QStringLiteral("id")));
        ok = query.exec();
        if (!ok)
            qWarning() << "TabContentsDbManager::insertEPub() Unable to exec query" << query.lastError().text();
    }
    closeDatabase();
    return ok;
}

// The SELECT has no ORDER BY, so callers cannot count on an order. A failed query gives an empty
// list, just like an empty table.
QVariantList TabContentsDbManager::getAllEPubs()
{
    ensureOpen();
    QVariantList list;
    {
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("SELECT %1 FROM epubs;").arg(QLatin1String(kEpubColumns)));
        if (!query.exec()) {
            qWarning() << "TabContentsDbManager::getAllEPubs() Unable to exec query" << query.lastError().text();
        } else {
            while (query.next())
                list.append(epubRecord(query));
        }
    }
    closeDatabase();
    return list;
}

// An unknown id and a failed query both give an empty map, so callers test isEmpty().
QVariantMap TabContentsDbManager::getEPubById(const QString &id)
{
    ensureOpen();
    QVariantMap record;
    {
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("SELECT %1 FROM epubs WHERE productID = ?;").arg(QLatin1String(kEpubColumns)));
        query.addBindValue(id);
        if (!query.exec())
            qWarning() << "TabContentsDbManager::getEPubById() Unable to exec query" << query.lastError().text();
        else if (query.next())
            record = epubRecord(query);
    }
    closeDatabase();
    return record;
}

// Expects the id as stored, such as NEWS_12 for rows saved by TabContentsList. True means the
// statement ran, even if no row matched.
bool TabContentsDbManager::deleteItem(const QString &productID)
{
    ensureOpen();
    bool ok = false;
    {
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("DELETE FROM tabsContents WHERE productID = ?"));
        query.addBindValue(productID);
        ok = query.exec();
    }
    closeDatabase();
    return ok;
}

// The result keys are those TabContentsList::addItems() reads, so column url comes back as URL and
// thumb_url as icon.
QVariantList TabContentsDbManager::getItemsByTabName(const QString &tabname)
{
    ensureOpen();
    QVariantList list;
    {
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("SELECT * FROM tabsContents WHERE tabname = ?"));
        query.addBindValue(tabname);
        // After a failed exec() next() returns false, so the loop is skipped and the list stays
        // empty.
        query.exec();
        while (query.next()) {
            const QSqlRecord rec = query.record();
            QVariantMap row;
            row.insert(QStringLiteral("tabname"), rec.value(QStringLiteral("tabname")).toString());
            row.insert(QStringLiteral("productID"), rec.value(QStringLiteral("productID")).toString());
            row.insert(QStringLiteral("URL"), rec.value(QStringLiteral("url")).toString());
            row.insert(QStringLiteral("label"), rec.value(QStringLiteral("label")).toString());
            row.insert(QStringLiteral("thumb_path"), rec.value(QStringLiteral("thumb_path")).toString());
            row.insert(QStringLiteral("icon"), rec.value(QStringLiteral("thumb_url")).toString());
            list.append(row);
        }
    }
    closeDatabase();
    return list;
}

// Returns the ids as stored, ready for deleteItem() or getUrlByProductId().
QStringList TabContentsDbManager::getProductIdsByTabName(const QString &tabname)
{
    ensureOpen();
    QStringList ids;
    {
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("SELECT productID FROM tabsContents WHERE tabname = ?"));
        query.addBindValue(tabname);
        if (query.exec()) {
            while (query.next())
                ids << query.value(0).toString();
        }
    }
    closeDatabase();
    return ids;
}

// Removes rows only: the table, the epubs records and the thumbnail files on disk remain.
void TabContentsDbManager::deleteAllItems()
{
    ensureOpen();
    {
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("DELETE FROM tabsContents"));
    }
    closeDatabase();
}

void TabContentsDbManager::deleteAllEPubs()
{
    ensureOpen();
    {
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("DELETE FROM epubs"));
    }
    closeDatabase();
}

// Takes the stored form of the id; without a matching row the result is an empty string.
QString TabContentsDbManager::getUrlByProductId(const QString &productID)
{
    ensureOpen();
    QString url;
    {
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("SELECT url FROM tabsContents WHERE productID = ?"));
        query.addBindValue(productID);
        if (query.exec()) {
            while (query.next())
                url += query.value(0).toString();
        }
    }
    closeDatabase();
    return url;
}
