#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The per-user store of the dashboard's tab contents: the rows of the tab
// lists and the records of the EPUB books offered to the user. Every data
// operation opens the database when needed and closes it before returning.
// GUI thread only.
class TabContentsDbManager
{
public:
    static TabContentsDbManager *getInstance();
    static void destroy();

    bool openDatabase();
    void addDatabase();
    bool createDbTable();
    void closeDatabase();

    bool insertItem(const QString &tabname, const QString &productID, const QString &url, const QString &label,
                    const QString &thumb_path, const QString &thumb_url);
    bool itemExists(const QString &table, const QString &productID);
    bool insertEPub(const QVariantMap &epub);
    QVariantList getAllEPubs();
    QVariantMap getEPubById(const QString &id);
    bool deleteItem(const QString &productID);
    QVariantList getItemsByTabName(const QString &tabname);
    QStringList getProductIdsByTabName(const QString &tabname);
    void deleteAllItems();
    void deleteAllEPubs();
    QString getUrlByProductId(const QString &productID);

    bool isOpen() const { return m_db.isOpen(); }
    static const QString CONNECTION_NAME;

private:
    TabContentsDbManager();
    ~TabContentsDbManager();
    TabContentsDbManager(const TabContentsDbManager &) = delete;
    TabContentsDbManager &operator=(const TabContentsDbManager &) = delete;

    void ensureOpen();

    QSqlDatabase m_db;
    static TabContentsDbManager *s_instance;
};
