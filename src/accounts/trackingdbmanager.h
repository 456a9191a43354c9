#pragma once

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

// The queue of analytics reports not yet delivered: table `items`
// (timestamp, xml) of "trackingDb.sqlite" in the user's "tracking/" folder.
// The database is closed between calls. GUI thread only; one instance at a
// time (the connection name is fixed).
class TrackingDbManager
{
public:
    using Item = QPair<quint32, QString>;

    TrackingDbManager();
    ~TrackingDbManager();

    bool openDatabase();
    void closeDatabase();
    bool insertItem(quint32 key, const QString &xml);
    bool deleteItem(quint32 key);
    QList<Item> getAllItems();

private:
    void addDatabase();
    void createDbTable();

    QSqlDatabase m_db;
};
