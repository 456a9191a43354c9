#include "accounts/trackingdbmanager.h"

#include "foundation/filemanager.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QVariant>

namespace {
const char kConnection[] = "trackingManagerDb";
}

TrackingDbManager::TrackingDbManager() { openDatabase(); }

TrackingDbManager::~TrackingDbManager() { closeDatabase(); }

void TrackingDbManager::addDatabase()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kConnection));
    m_db.setDatabaseName(FileManager::getTrackingDbPath());
}

bool TrackingDbManager::openDatabase()
{
    const QString path = FileManager::getTrackingDbPath();
    if (QFile::exists(path)) {
        if (!QSqlDatabase::contains(QLatin1String(kConnection)))
            addDatabase();
        else if (!m_db.isValid())
            m_db = QSqlDatabase::database(QLatin1String(kConnection), false);
        if (m_db.isOpen())
            return true;
        return m_db.open();
    }
    const QString folder = FileManager::getTrackingFolder();
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    if (!QSqlDatabase::contains(QLatin1String(kConnection)))
        addDatabase();
    else if (!m_db.isValid())
        m_db = QSqlDatabase::database(QLatin1String(kConnection), false);
    m_db.setDatabaseName(path);
    const bool opened = m_db.open();
    if (opened)
        createDbTable();
    return opened;
}

void TrackingDbManager::closeDatabase()
{
    if (m_db.isValid())
        m_db.close();
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(QLatin1String(kConnection)))
        QSqlDatabase::removeDatabase(QLatin1String(kConnection));
}

void TrackingDbManager::createDbTable()
{
    {
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("CREATE TABLE items (timestamp integer, xml text);"));
    }
    m_db.close();
}

bool TrackingDbManager::insertItem(quint32 key, const QString &xml)
{
    if (!m_db.isOpen())
        openDatabase();
    bool ok = false;
    {
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("INSERT INTO items VALUES(?, ?);"));
        query.addBindValue(qint64(key));
        query.addBindValue(xml);
        ok = query.exec();
    }
    m_db.close();
    return ok;
}

bool TrackingDbManager::deleteItem(quint32 key)
{
    if (!m_db.isOpen())
        openDatabase();
    bool ok = false;
    {
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("DELETE FROM items WHERE timestamp = ?;"));
        query.addBindValue(qint64(key));
        ok = query.exec();
    }
    m_db.close();
    return ok;
}

QList<TrackingDbManager::Item> TrackingDbManager::getAllItems()
{
    if (!m_db.isOpen())
        openDatabase();
    QList<Item> items;
    {
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("SELECT timestamp, xml FROM items;"));
        if (query.exec()) {
            while (query.next())
                items.append(qMakePair(quint32(query.value(0).toLongLong()), query.value(1).toString()));
        }
    }
    m_db.close();
    return items;
}
