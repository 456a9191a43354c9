#include "foundation/configfilemanager.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "testsupport/fulldisk.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QPair>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <QtTest>
#include <thread>

#include <sys/stat.h>

// Lets the test drop the settings connection so that the next access opens
// the file again, as at the start of a new run.
class ConfigFileManagerTestAccess
{
public:
    static void reopen() { ConfigFileManager::getInstance()->closeConnection(); }
};

namespace {

using Rows = QList<QPair<QString, QString>>;

const char kInspect[] = "inspect";

// Runs statements on the settings file through a connection of the test's own.
bool runSql(const QString &path, const QStringList &statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kInspect);
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            if (ok && !q.exec(sql)) {
                qWarning() << "test SQL failed" << sql << q.lastError().text();
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(kInspect);
    return ok;
}

Rows readRows(const QString &path)
{
    Rows rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kInspect);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec("SELECT property, value FROM catalog ORDER BY id")) {
                while (q.next())
                    rows << qMakePair(q.value(0).toString(), q.value(1).toString());
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(kInspect);
    return rows;
}

QString storedValue(const QString &path, const QString &property)
{
    for (const auto &row : readRows(path)) {
        if (row.first == property)
            return row.second;
    }
    return QStringLiteral("<missing>");
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const char kCreateOld[] =
    "CREATE TABLE catalog (id integer primary key autoincrement, property text default '', value text default '');";

} // namespace

class TestFoundationSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    QString dbPath;

    ConfigFileManager *settings() { return ConfigFileManager::getInstance(); }

    // Replaces the file with `statements` run on an empty database (none:
    // no file at all) and makes the next access open it.
    void replaceFile(const QStringList &statements)
    {
        ConfigFileManagerTestAccess::reopen();
        QFile::remove(dbPath);
        if (!statements.isEmpty())
            QVERIFY(runSql(dbPath, statements));
    }

    static Rows defaults()
    {
        return {{"APPLICATION_VERSION", "2.5.8"},
                {"APPLICATION_FIRST_TIME_RUNNING", "true"},
                {"TEST_CATALOG_ENABLE", "false"},
                {"TEST_WEBSERVICE_APP_ID", ""},
                {"TEST_WEBSERVICE_PASSWORD", ""}};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        EditionConfig::loadForTests(QJsonObject{{"CREDENTIALS_KEY", "Abcdefgh12345678"}});
        dbPath = FileManager::getConfigDbPath();
        QVERIFY(dbPath.startsWith(home.path() + "/DURONA/files/"));
        QVERIFY(!QFile::exists(dbPath));
    }

    // The store's first user is a worker thread that then ends: later
    // workers, each taking the place of the last, and the application's
    // thread use the store as usual. (Runs first: nothing has used the
    // store yet.)
    void firstUseOnAWorkerThatEnds()
    {
        for (int i = 0; i < 4; ++i) {
            const QString id = QStringLiteral("WORKER-%1").arg(i);
            bool wrote = false;
            QString seen;
            QThread *worker = QThread::create([&]() {
                wrote = settings()->setTestWebserviceAppId(id);
                seen = settings()->getTestWebserviceAppId();
            });
            worker->start();
            QVERIFY(worker->wait(30000));
            delete worker;
            QVERIFY(wrote);
            QCOMPARE(seen, id);
        }
        QCOMPARE(settings()->getTestWebserviceAppId(), QStringLiteral("WORKER-3"));
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList({"configDatabase"}));
        replaceFile({});
    }

    // The first access creates the file with its five rows, for the owner only.
    void newFile()
    {
        QVERIFY(settings()->hasApplicationVersion());
        QVERIFY(QFile::exists(dbPath));
        QCOMPARE(readRows(dbPath), defaults());
        QCOMPARE(QFileInfo(dbPath).permissions()
                     & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QCOMPARE(settings()->getApplicationVersion(), QString("2.5.8"));
        QVERIFY(settings()->isFirstTimeRunning());
        QVERIFY(!settings()->testCatalogIsEnabled());
        QCOMPARE(settings()->getTestWebserviceAppId(), QString(""));
        QCOMPARE(settings()->getTestWebservicePassword(), QString(""));
    }

    void settersAndReset()
    {
        replaceFile({});
        QVERIFY(settings()->setTestCatalogEnabled(true));
        QVERIFY(settings()->setTestWebserviceAppId("TST1"));
        QVERIFY(settings()->setTestWebservicePassword("pa'ss; DROP TABLE catalog;--"));
        QVERIFY(settings()->setFirstTimeRunning(false));
        QVERIFY(settings()->setApplicationVersion("9.9"));
        QVERIFY(settings()->testCatalogIsEnabled());
        QCOMPARE(storedValue(dbPath, "TEST_CATALOG_ENABLE"), QString("true"));
        QCOMPARE(storedValue(dbPath, "APPLICATION_FIRST_TIME_RUNNING"), QString("false"));
        QCOMPARE(settings()->getTestWebserviceAppId(), QString("TST1"));
        QCOMPARE(settings()->getTestWebservicePassword(), QString("pa'ss; DROP TABLE catalog;--"));
        QCOMPARE(settings()->getApplicationVersion(), QString("9.9"));
        QCOMPARE(readRows(dbPath).size(), 5);

        settings()->resetTestCatalog();
        QCOMPARE(readRows(dbPath).mid(2), defaults().mid(2));

        // A setter never adds a row that is missing.
        QVERIFY(runSql(dbPath, {"DELETE FROM catalog WHERE property = 'TEST_WEBSERVICE_APP_ID'"}));
        settings()->setTestWebserviceAppId("X");
        QCOMPARE(storedValue(dbPath, "TEST_WEBSERVICE_APP_ID"), QString("<missing>"));
        QCOMPARE(settings()->getTestWebserviceAppId(), QString(""));
    }

    // Only the exact text "true" is true.
    void booleanTexts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("value");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("True") << "True" << false;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("yes") << "yes" << false;
        QTest::newRow("empty") << "" << false;
    }

    void booleanTexts()
    {
        QFETCH(QString, stored);
        QFETCH(bool, value);
        replaceFile({});
        settings()->getApplicationVersion();
        QVERIFY(runSql(dbPath,
                       {QString("UPDATE catalog SET value = '%1' WHERE property IN "
                                "('TEST_CATALOG_ENABLE', 'APPLICATION_FIRST_TIME_RUNNING')")
                            .arg(stored)}));
        QCOMPARE(settings()->testCatalogIsEnabled(), value);
        QCOMPARE(settings()->isFirstTimeRunning(), value);
    }

    // The test-catalogue password never rests in the file in clear; one left
    // in clear by an earlier version still reads, and is enciphered on the
    // next start.
    void passwordNotInClear()
    {
        replaceFile({});
        QVERIFY(settings()->setTestWebservicePassword("Segreto-42"));
        const QString stored = storedValue(dbPath, "TEST_WEBSERVICE_PASSWORD");
        QVERIFY(!stored.contains("Segreto"));
        QVERIFY(!readAll(dbPath).contains("Segreto"));
        QCOMPARE(settings()->getTestWebservicePassword(), QString("Segreto-42"));

        QVERIFY(runSql(dbPath, {"UPDATE catalog SET value = 'OldClear' WHERE property = 'TEST_WEBSERVICE_PASSWORD'"}));
        ConfigFileManagerTestAccess::reopen();
        QCOMPARE(settings()->getTestWebservicePassword(), QString("OldClear"));
        QVERIFY(!storedValue(dbPath, "TEST_WEBSERVICE_PASSWORD").contains("OldClear"));
    }

    // A file of the current layout from an older version: only the version changes.
    void currentLayoutOlderVersion()
    {
        replaceFile({kCreateOld, "INSERT INTO catalog (property, value) VALUES ('APPLICATION_VERSION', '2.4.0')",
                     "INSERT INTO catalog (property, value) VALUES ('APPLICATION_FIRST_TIME_RUNNING', 'false')",
                     "INSERT INTO catalog (property, value) VALUES ('TEST_CATALOG_ENABLE', 'true')",
                     "INSERT INTO catalog (property, value) VALUES ('TEST_WEBSERVICE_APP_ID', 'OLD1')",
                     "INSERT INTO catalog (property, value) VALUES ('TEST_WEBSERVICE_PASSWORD', '')"});
        QCOMPARE(settings()->getApplicationVersion(), QString("2.5.8"));
        QCOMPARE(readRows(dbPath),
                 Rows({{"APPLICATION_VERSION", "2.5.8"},
                       {"APPLICATION_FIRST_TIME_RUNNING", "false"},
                       {"TEST_CATALOG_ENABLE", "true"},
                       {"TEST_WEBSERVICE_APP_ID", "OLD1"},
                       {"TEST_WEBSERVICE_PASSWORD", ""}}));
    }

    // A file without the version row is rebuilt with five rows, keeping its
    // four values; a missing row reads as false or empty.
    void olderLayoutRebuilt_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<bool>("firstTime");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("appId");
        QTest::addColumn<QString>("password");
        QTest::newRow("all rows")
            << QStringList{kCreateOld,
                           "INSERT INTO catalog (property, value) VALUES ('APPLICATION_FIRST_TIME_RUNNING', 'true')",
                           "INSERT INTO catalog (property, value) VALUES ('TEST_CATALOG_ENABLE', 'true')",
                           "INSERT INTO catalog (property, value) VALUES ('TEST_WEBSERVICE_APP_ID', 'T42')",
                           "INSERT INTO catalog (property, value) VALUES ('TEST_WEBSERVICE_PASSWORD', 'pw1')"}
            << true << true << "T42"
            << "pw1";
        QTest::newRow("no first-run row")
            << QStringList{kCreateOld, "INSERT INTO catalog (property, value) VALUES ('TEST_CATALOG_ENABLE', 'true')",
                           "INSERT INTO catalog (property, value) VALUES ('TEST_WEBSERVICE_APP_ID', 'T7')",
                           "INSERT INTO catalog (property, value) VALUES ('TEST_WEBSERVICE_PASSWORD', 'p w')"}
            << false << true << "T7"
            << "p w";
        QTest::newRow("empty database") << QStringList{"PRAGMA user_version = 0"} << false << false << ""
                                        << "";
    }

    void olderLayoutRebuilt()
    {
        QFETCH(QStringList, statements);
        QFETCH(bool, firstTime);
        QFETCH(bool, enabled);
        QFETCH(QString, appId);
        QFETCH(QString, password);
        replaceFile(statements);

        QCOMPARE(settings()->getApplicationVersion(), QString("2.5.8"));
        const Rows rows = readRows(dbPath);
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0], qMakePair(QString("APPLICATION_VERSION"), QString("2.5.8")));
        QCOMPARE(rows[1], qMakePair(QString("APPLICATION_FIRST_TIME_RUNNING"), QString(firstTime ? "true" : "false")));
        QCOMPARE(rows[2], qMakePair(QString("TEST_CATALOG_ENABLE"), QString(enabled ? "true" : "false")));
        QCOMPARE(rows[3], qMakePair(QString("TEST_WEBSERVICE_APP_ID"), appId));
        QCOMPARE(rows[4].first, QString("TEST_WEBSERVICE_PASSWORD"));
        QVERIFY(password.isEmpty() ? rows[4].second.isEmpty() : !rows[4].second.contains(password));
        QCOMPARE(settings()->isFirstTimeRunning(), firstTime);
        QCOMPARE(settings()->testCatalogIsEnabled(), enabled);
        QCOMPARE(settings()->getTestWebserviceAppId(), appId);
        QCOMPARE(settings()->getTestWebservicePassword(), password);
        QVERIFY(!QFile::exists(dbPath + ".new"));
    }

    // A file that cannot be read or opened: warnings, empty answers, and the
    // file is left exactly as it was.
    void unreadableFile_data()
    {
        QTest::addColumn<bool>("folderInTheWay");
        QTest::newRow("not a database") << false;
        QTest::newRow("cannot be opened") << true;
    }

    void unreadableFile()
    {
        QFETCH(bool, folderInTheWay);
        replaceFile({});
        ConfigFileManagerTestAccess::reopen();
        QFile::remove(dbPath);
        QByteArray garbage;
        if (folderInTheWay) {
            QVERIFY(QDir().mkpath(dbPath));
        } else {
            garbage = QByteArray("This is no SQLite file. ").repeated(200);
            QFile f(dbPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }

        const QRegularExpression initWarning(
            "^ConfigFileManager::init\\(\\) Unable to (open|read) the settings database");
        QTest::ignoreMessage(QtWarningMsg, initWarning);
        QTest::ignoreMessage(QtWarningMsg, "ConfigFileManager::testCatalogIsEnabled() Unable to exec query!");
        QVERIFY(!settings()->testCatalogIsEnabled());
        QTest::ignoreMessage(QtWarningMsg, initWarning);
        QCOMPARE(settings()->getApplicationVersion(), QString());
        QTest::ignoreMessage(QtWarningMsg, initWarning);
        QVERIFY(!settings()->setTestCatalogEnabled(true));
        QTest::ignoreMessage(QtWarningMsg, initWarning);
        QVERIFY(!settings()->hasApplicationVersion());

        if (folderInTheWay) {
            QVERIFY(QFileInfo(dbPath).isDir());
            QVERIFY(QDir(dbPath).removeRecursively());
        } else {
            QCOMPARE(readAll(dbPath), garbage);
            QFile::remove(dbPath);
        }
        QVERIFY(!QFile::exists(dbPath + ".new"));
        QVERIFY(!QFile::exists(dbPath + "-journal"));

        // Once the file is gone a later access starts afresh.
        QVERIFY(settings()->hasApplicationVersion());
        QCOMPARE(readRows(dbPath), defaults());
    }

    // The data folder's disk has no room left. A settings file that cannot
    // be made leaves no file in its place; a setting that cannot be written
    // is told as not written and keeps its stored value; a file of the older
    // layout that cannot be rebuilt stays as it was, with nothing beside it.
    // With room again each is written.
    void fullDiskKeepsTheSettings()
    {
        ConfigFileManagerTestAccess::reopen();
        TestSupport::FullDisk disk(FileManager::getAppFolder());
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.whyNot()));
        const auto leftBeside = [this] {
            QStringList names = QDir(QFileInfo(dbPath).path()).entryList(QDir::Files | QDir::Hidden);
            names.removeAll(QFileInfo(dbPath).fileName());
            return names;
        };
        QVERIFY(disk.fill(0));
        QVERIFY(!settings()->setTestWebserviceAppId("NEW"));
        QVERIFY(!QFile::exists(dbPath));
        QCOMPARE(leftBeside(), QStringList());

        disk.empty();
        QVERIFY(settings()->setTestWebserviceAppId("KEPT"));
        QVERIFY(disk.fill(0));
        const QByteArray stored = readAll(dbPath);
        QVERIFY(!settings()->setTestWebserviceAppId("LOST"));
        QVERIFY(!settings()->setTestCatalogEnabled(true));
        QCOMPARE(settings()->getTestWebserviceAppId(), QString("KEPT"));
        QCOMPARE(readAll(dbPath), stored);
        QCOMPARE(leftBeside(), QStringList());

        disk.empty();
        replaceFile({kCreateOld, "INSERT INTO catalog (property, value) VALUES ('TEST_WEBSERVICE_APP_ID', 'OLD')"});
        QVERIFY(disk.fill(0));
        const QByteArray older = readAll(dbPath);
        QVERIFY(!settings()->hasApplicationVersion());
        QCOMPARE(readAll(dbPath), older);
        QCOMPARE(leftBeside(), QStringList());
        disk.empty();
        ConfigFileManagerTestAccess::reopen();
        QVERIFY(settings()->hasApplicationVersion());
        QCOMPARE(settings()->getTestWebserviceAppId(), QString("OLD"));
        ConfigFileManagerTestAccess::reopen();
    }

    // The installation's own credentials key (no key in the edition) that
    // cannot be kept for lack of room leaves no key file behind, neither an
    // empty nor a partial one; with room the file holds the key whole.
    void fullDiskKeepsNoPartialKey()
    {
        TestSupport::FullDisk disk(FileManager::getAppFolder());
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.whyNot()));
        const QString keyFile = FileManager::getAppFolder() + ".credentials.key";
        QVERIFY(disk.fill(0));
        EditionConfig::loadForTests(QJsonObject());
        QCOMPARE(EditionConfig::getCryptoKey().size(), 16);
        QVERIFY(!QFile::exists(keyFile));
        QCOMPARE(QDir(FileManager::getAppFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());

        disk.empty();
        EditionConfig::loadForTests(QJsonObject());
        const QByteArray key = EditionConfig::getCryptoKey();
        QCOMPARE(readAll(keyFile), key);
        EditionConfig::loadForTests(QJsonObject{{"CREDENTIALS_KEY", "Abcdefgh12345678"}});
    }

    // A worker thread has a connection of its own, dropped when it ends.
    void workerThread()
    {
        replaceFile({});
        QVERIFY(settings()->setTestWebserviceAppId("FROM-GUI"));
        QString seen;
        bool wrote = false;
        QThread *worker = QThread::create([&]() {
            seen = settings()->getTestWebserviceAppId();
            wrote = settings()->setTestCatalogEnabled(true);
        });
        worker->start();
        QVERIFY(worker->wait(30000));
        delete worker;
        QCOMPARE(seen, QString("FROM-GUI"));
        QVERIFY(wrote);
        QVERIFY(settings()->testCatalogIsEnabled());
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList({"configDatabase"}));
    }

    // Threads that Qt did not start (no finished signal) one after the other:
    // each reads through a connection of its own, even when a later thread
    // takes the place of an earlier one.
    void foreignThreadsOneAfterAnother()
    {
        replaceFile({});
        QVERIFY(settings()->setTestWebserviceAppId("SEEN"));
        for (int i = 0; i < 6; ++i) {
            QString seen;
            std::thread worker([&]() { seen = settings()->getTestWebserviceAppId(); });
            worker.join();
            QCOMPARE(seen, QString("SEEN"));
        }
    }
};

APP_TEST_CLASS(TestFoundationSettings)
APP_TEST_MAIN()
#include "tst_foundation_settings.moc"
