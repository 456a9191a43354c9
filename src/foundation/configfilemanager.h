#pragma once

#include <QMutex>
#include <QSqlDatabase>
#include <QString>

class QThread;

// The settings that change at run time and survive a restart, kept as
// property/value rows of the table `catalog` in "DURONAConfig.sqlite" in the
// data folder: the version that last ran, the first-run flag and the test
// catalogue (switch, catalogue id, password).
//
// One instance per process. Every accessor opens the database when it is not
// open; failures give "" or false. Accessors may be called from any thread:
// each thread gets a connection of its own and one lock serialises them.
// The test-catalogue password is kept enciphered with the edition's
// credentials key; a value stored in clear by an earlier version is still
// read and is enciphered when the file is next opened.
class ConfigFileManager
{
public:
    static ConfigFileManager *getInstance();

    bool hasApplicationVersion();
    QString getApplicationVersion();
    bool setApplicationVersion(const QString &version);

    bool isFirstTimeRunning();
    bool setFirstTimeRunning(bool firstTime);

    bool testCatalogIsEnabled();
    bool setTestCatalogEnabled(bool enabled);
    QString getTestWebserviceAppId();
    bool setTestWebserviceAppId(const QString &appId);
    QString getTestWebservicePassword();
    bool setTestWebservicePassword(const QString &password);
    // Switches the test catalogue off and clears its id and password.
    void resetTestCatalog();

private:
    ConfigFileManager();
    ~ConfigFileManager() = default;
    ConfigFileManager(const ConfigFileManager &) = delete;
    ConfigFileManager &operator=(const ConfigFileManager &) = delete;

    friend class ConfigFileManagerTestAccess;

    // The calling thread's connection, opened by init when needed. All
    // members below run with m_mutex held.
    QSqlDatabase handle();
    // The thread of the application object, which owns the store; null
    // before the application exists.
    static QThread *applicationThread();
    QString connectionName() const;
    void ensureOpen();
    void init();
    QSqlDatabase setupDatabase(const QString &name, const QString &path);
    bool createFile(QSqlDatabase &db, const QString &path);
    void rebuildDatabase(QSqlDatabase &db, const QString &path);
    static bool createTable(QSqlDatabase &db);
    static bool insertDefaults(QSqlDatabase &db);
    static bool insertProperty(QSqlDatabase &db, const QString &property, const QString &value);
    static bool readValue(QSqlDatabase &db, const QString &property, QString *value, bool *found = nullptr);
    static bool writeValue(QSqlDatabase &db, const QString &property, const QString &value);
    static QString readText(QSqlDatabase &db, const QString &property);
    static bool readBool(QSqlDatabase &db, const QString &property);
    static QString encodePassword(const QString &password);
    static QString decodePassword(const QString &stored, bool *clearText = nullptr);
    // Drops the calling thread's connection; the next access opens it anew.
    void closeConnection();

    QMutex m_mutex;
};
