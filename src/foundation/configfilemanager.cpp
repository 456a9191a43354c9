/*
 * Keeps the run-time settings in a SQLite file and opens, creates or converts that file on demand.
 * The accessors take m_mutex, call ensureOpen() and work on the calling thread's connection
 * through the row helpers, which report failure by their result. init() goes by what it finds: a
 * missing file is created with defaults, one with a version row is refreshed, and a readable one
 * without that row is rebuilt. Passwords pass through encodePassword() and decodePassword() on
 * their way in and out. m_mutex is not recursive, so code that holds it must not call an accessor.
 */
#include "foundation/configfilemanager.h"

#include "foundation/cryptoprovider.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFile>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtDebug>

#include <cstdio>

namespace {

const char kConnectionName[] = "configDatabase";

const QString kAppVersion = QStringLiteral("APPLICATION_VERSION");
const QString kFirstTimeRunning = QStringLiteral("APPLICATION_FIRST_TIME_RUNNING");
const QString kTestCatalogEnable = QStringLiteral("TEST_CATALOG_ENABLE");
const QString kTestAppId = QStringLiteral("TEST_WEBSERVICE_APP_ID");
const QString kTestPassword = QStringLiteral("TEST_WEBSERVICE_PASSWORD");

// Marks a password value enciphered with the credentials key.
const QString kCipherPrefix = QStringLiteral("aes:");

// Counterpart of readBool(), which takes exactly "true" as true and anything else as false.
QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

void ownerOnly(const QString &path) { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); }

} // namespace

ConfigFileManager *ConfigFileManager::getInstance()
{
    // Built by the first caller; the language makes other threads wait until the constructor is
    // done.
    static ConfigFileManager instance;
    return &instance;
}

ConfigFileManager::ConfigFileManager()
{
    // Opens the connection of the constructing thread only; other threads get theirs through
    // ensureOpen(). A failure here is not final, since the next access tries again.
    QMutexLocker lock(&m_mutex);
    init();
}

// ---- Connections -----------------------------------------------------------

QThread *ConfigFileManager::applicationThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app ? app->thread() : nullptr;
}

QString ConfigFileManager::connectionName() const
{
    const QString base = QString::fromLatin1(kConnectionName);
    // The application's thread lives as long as the program; whichever
    // thread used the store first does not matter.
    if (QThread::currentThread() == applicationThread())
        return base;
    // A number of its own for every thread: a thread's address can be taken
    // again by a later thread, whose connection must not be the old one's.
    static QAtomicInteger<quint64> counter;
    // Set once per thread, on its first pass here, so the name stays the same for the thread's
    // life: the first such thread uses "configDatabase-1", the next "configDatabase-2".
    thread_local const quint64 threadNumber = ++counter;
    return base + QLatin1Char('-') + QString::number(threadNumber);
}

// Gives an invalid handle when the thread has no connection yet; its isOpen() is false, which
// sends ensureOpen() to init(). The false argument keeps database() from opening the file itself,
// past the checks of init().
QSqlDatabase ConfigFileManager::handle()
{
    const QString name = connectionName();
    if (!QSqlDatabase::contains(name))
        return QSqlDatabase();
    return QSqlDatabase::database(name, false);
}

void ConfigFileManager::ensureOpen()
{
    if (!handle().isOpen())
        init();
}

// Registers the connection without opening it. A name that is already registered is reused, since
// addDatabase() would replace the connection and invalidate handles to it; the path then counts
// from the next open().
QSqlDatabase ConfigFileManager::setupDatabase(const QString &name, const QString &path)
{
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.setDatabaseName(path);
        return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    QThread *thread = QThread::currentThread();
    QThread *owner = applicationThread();
    if (thread != owner && owner) {
        // A worker's connection goes with its thread, closed in that thread.
        // The context is the application's thread, which outlives every
        // worker: a thread that Qt did not start is never freed while it
        // holds a connection to itself.
        QObject::connect(
            thread, &QThread::finished, owner,
            [name]() {
                {
                    QSqlDatabase db = QSqlDatabase::database(name, false);
                    db.close();
                }
                // Called after the inner block has destroyed its handle: Qt requires that no
                // QSqlDatabase or query still uses a connection when it is removed.
                QSqlDatabase::removeDatabase(name);
            },
            Qt::DirectConnection);
    }
    return db;
}

void ConfigFileManager::closeConnection()
{
    // Takes the lock itself, so the caller must not hold it.
    QMutexLocker lock(&m_mutex);
    const QString name = connectionName();
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// ---- Opening and upgrading the file -----------------------------------------

void ConfigFileManager::init()
{
    const QString path = FileManager::getConfigDbPath();
    // Asked before prepareOwnerOnlyFile(), which makes a missing file; afterwards the answer would
    // be true even on the first run and createFile() would not be reached.
    const bool existed = QFile::exists(path);
    // Owner-only before the driver opens it: made so when missing, made so
    // when an earlier version left it readable by others.
    FileManager::prepareOwnerOnlyFile(path);
    QSqlDatabase db = setupDatabase(connectionName(), path);

    if (!existed) {
        createFile(db, path);
        return;
    }

    if (!db.isOpen() && !db.open()) {
        qWarning() << "ConfigFileManager::init() Unable to open the settings database" << path << db.lastError().text();
        return;
    }

    // A file that cannot be read as a database is left as it is: it may be
    // locked for the moment, and nothing in it can be carried over anyway.
    QSqlQuery tables(db);
    // SQLite reads the file at the first statement rather than in open(), so a locked file or one
    // that is no database shows up here.
    if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'catalog'"))) {
        qWarning() << "ConfigFileManager::init() Unable to read the settings database" << path
                   << tables.lastError().text();
        tables.finish();
        db.close();
        return;
    }
    const bool hasTable = tables.next();
    // Ends the active statement, and with it the read lock, before the file is written or
    // replaced.
    tables.finish();

    bool hasVersion = false;
    if (hasTable) {
        QString version;
        // Keeps two cases apart: a failed read leaves the file alone, while a successful read
        // without a version row marks the older layout and leads to the rebuild.
        if (!readValue(db, kAppVersion, &version, &hasVersion)) {
            qWarning() << "ConfigFileManager::init() Unable to read the settings database" << path
                       << db.lastError().text();
            db.close();
            return;
        }
    }

    if (hasVersion) {
        // Each opening of a current file stores the running version, so the version of the
        // previous run is gone after this line.
        writeValue(db, kAppVersion, EditionConfig::getAppVersion());
        // A password stored in clear by an earlier version is enciphered now.
        QString stored;
        readValue(db, kTestPassword, &stored);
        // decodePassword() reports any value without the prefix as clear text, and that includes
        // "". The test for an empty password avoids a pointless write.
        bool clearText = false;
        const QString password = decodePassword(stored, &clearText);
        if (clearText && !password.isEmpty())
            writeValue(db, kTestPassword, encodePassword(password));
        return;
    }

    rebuildDatabase(db, path);
}

// Leaves db open on success. On failure the file is removed again, so that the next init() finds
// none and starts over.
bool ConfigFileManager::createFile(QSqlDatabase &db, const QString &path)
{
    if (!db.open()) {
        qWarning() << "ConfigFileManager::init() Unable to create the settings database" << path
                   << db.lastError().text();
        return false;
    }
    ownerOnly(path);
    // All rows or none: a file that exists always holds the whole table.
    const bool ok = db.transaction() && createTable(db) && insertDefaults(db) && db.commit();
    if (ok)
        return true;
    qWarning() << "ConfigFileManager::init() Unable to create the settings database" << path << db.lastError().text();
    db.rollback();
    // Closed before the file is removed, so that the connection does not go on using a deleted
    // file.
    db.close();
    QFile::remove(path);
    return false;
}

// A file of the older layout (no version row) is replaced by a new one that
// keeps its four values. The new file is built beside the old one and only
// then moved over it, so a failure leaves the old file in place.
void ConfigFileManager::rebuildDatabase(QSqlDatabase &db, const QString &path)
{
    // The old values are read first, while db is still open on the old file. A row that is missing
    // reads as false or "".
    const bool firstTime = readBool(db, kFirstTimeRunning);
    const bool testEnabled = readBool(db, kTestCatalogEnable);
    const QString appId = readText(db, kTestAppId);
    const QString password = decodePassword(readText(db, kTestPassword));

    const QString newPath = path + QStringLiteral(".new");
    // A second connection under its own name, because db stays open on the old file until the new
    // one is complete.
    const QString newName = connectionName() + QStringLiteral("-rebuild");
    // An interrupted rebuild may have left its file behind, and CREATE TABLE would fail on it.
    QFile::remove(newPath);
    bool ok = false;
    {
        QSqlDatabase fresh = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), newName);
        fresh.setDatabaseName(newPath);
        if (fresh.open()) {
            ownerOnly(newPath);
            // The chain stops at the first step that fails, and commit() comes last, so the new
            // file gets either all its rows or none. The defaults go in first because writeValue()
            // only updates existing rows.
            ok = fresh.transaction() && createTable(fresh) && insertDefaults(fresh)
                && writeValue(fresh, kFirstTimeRunning, boolText(firstTime))
                && writeValue(fresh, kTestCatalogEnable, boolText(testEnabled)) && writeValue(fresh, kTestAppId, appId)
                && writeValue(fresh, kTestPassword, encodePassword(password)) && fresh.commit();
            if (!ok) {
                qWarning() << "ConfigFileManager::init() Unable to rebuild the settings database" << path
                           << fresh.lastError().text();
                fresh.rollback();
            }
            fresh.close();
        } else {
            qWarning() << "ConfigFileManager::init() Unable to rebuild the settings database" << path
                       << fresh.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(newName);
    if (!ok) {
        QFile::remove(newPath);
        return;
    }

    // Closed before the move: an open connection would stay with the old file instead of the one
    // now found under path.
    db.close();
    // QFile::rename() refuses a target that exists, whereas std::rename() on POSIX systems
    // replaces it in one step.
    if (std::rename(QFile::encodeName(newPath).constData(), QFile::encodeName(path).constData()) != 0) {
        qWarning() << "ConfigFileManager::init() Unable to replace the settings database" << path;
        QFile::remove(newPath);
    }
    // Opens whichever file is now under path: the new one, or the old one when the move failed.
    if (!db.open())
        qWarning() << "ConfigFileManager::init() Unable to open the settings database" << path << db.lastError().text();
}

bool ConfigFileManager::createTable(QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("CREATE TABLE catalog (id integer primary key autoincrement, "
                                     "property text default '', value text default '');"));
}

// Makes the five rows that the rest of the class relies on; a property added here does not appear
// in files that already have a version row.
bool ConfigFileManager::insertDefaults(QSqlDatabase &db)
{
    return insertProperty(db, kAppVersion, EditionConfig::getAppVersion())
        && insertProperty(db, kFirstTimeRunning, QStringLiteral("true"))
        && insertProperty(db, kTestCatalogEnable, QStringLiteral("false"))
        && insertProperty(db, kTestAppId, QString("")) && insertProperty(db, kTestPassword, QString(""));
}

bool ConfigFileManager::insertProperty(QSqlDatabase &db, const QString &property, const QString &value)
{
    if (!db.isOpen())
        return false;
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("INSERT INTO catalog (property, value) VALUES (?, ?)")))
        return false;
    query.addBindValue(property);
    // A null QString would be bound as SQL NULL, and the column default does not apply to a value
    // given explicitly; "" keeps the column free of NULL.
    query.addBindValue(value.isNull() ? QString("") : value);
    return query.exec();
}

// ---- Rows ------------------------------------------------------------------

bool ConfigFileManager::readValue(QSqlDatabase &db, const QString &property, QString *value, bool *found)
{
    // The result tells whether the query ran, found whether there was a row. A property without a
    // row thus gives true, an empty value and found false.
    if (found)
        *found = false;
    value->clear();
    if (!db.isOpen())
        return false;
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("SELECT value FROM catalog WHERE property = ?")))
        return false;
    query.addBindValue(property);
    if (!query.exec())
        return false;
    if (query.next()) {
        *value = query.value(0).toString();
        if (found)
            *found = true;
    }
    return true;
}

// Only changes a row that exists. An UPDATE that matches nothing still succeeds in SQL, so true
// means that the statement ran, not that a row was changed.
bool ConfigFileManager::writeValue(QSqlDatabase &db, const QString &property, const QString &value)
{
    if (!db.isOpen())
        return false;
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("UPDATE catalog SET value = ? WHERE property = ?")))
        return false;
    query.addBindValue(value.isNull() ? QString("") : value);
    query.addBindValue(property);
    return query.exec();
}

// Drops the result of readValue(), so a failed read and an empty value look the same; callers that
// must tell them apart use readValue() directly.
QString ConfigFileManager::readText(QSqlDatabase &db, const QString &property)
{
    QString value;
    readValue(db, property, &value);
    return value;
}

bool ConfigFileManager::readBool(QSqlDatabase &db, const QString &property)
{
    return readText(db, property) == QLatin1String("true");
}

// An empty password is stored as "" without the prefix. A failed encryption gives "" too, so the
// clear text is not written in its place.
QString ConfigFileManager::encodePassword(const QString &password)
{
    if (password.isEmpty())
        return QString("");
    const QByteArray cipher = CryptoProvider::encrypt(password.toUtf8(), EditionConfig::getCryptoKey());
    if (cipher.isEmpty())
        return QString("");
    return kCipherPrefix + CryptoProvider::toBase64String(cipher);
}

// A value without the prefix is returned unchanged and flagged through clearText, which lets
// init() find the passwords it has to encipher.
QString ConfigFileManager::decodePassword(const QString &stored, bool *clearText)
{
    if (clearText)
        *clearText = false;
    if (!stored.startsWith(kCipherPrefix)) {
        if (clearText)
            *clearText = true;
        return stored;
    }
    // With the stored value "aes:QUJD", mid(4) leaves "QUJD", which decodes to the three bytes
    // "ABC" that go to decrypt().
    const QByteArray cipher = QByteArray::fromBase64(stored.mid(kCipherPrefix.size()).toLatin1());
    const QByteArray plain = CryptoProvider::decrypt(cipher, EditionConfig::getCryptoKey());
    // An empty result can be taken as a failure because encodePassword() does not encipher empty
    // passwords.
    if (plain.isEmpty()) {
        qWarning() << "ConfigFileManager::getTestWebservicePassword() Unable to decipher the stored password";
        return QString();
    }
    return QString::fromUtf8(plain);
}

// ---- Accessors -------------------------------------------------------------

bool ConfigFileManager::hasApplicationVersion()
{
    // The accessors share this order: lock, then ensureOpen(), then handle(), since the connection
    // may not be registered before ensureOpen(). If opening failed, the row helpers see a closed
    // handle and return false.
    QMutexLocker lock(&m_mutex);
    ensureOpen();
    QSqlDatabase db = handle();
    QString value;
    bool found = false;
    // False both when the row is missing and when it could not be read; a row with an empty value
    // counts as present.
    return readValue(db, kAppVersion, &value, &found) && found;
}

QString ConfigFileManager::getApplicationVersion()
{
    QMutexLocker lock(&m_mutex);
    ensureOpen();
    QSqlDatabase db = handle();
    return readText(db, kAppVersion);
}

bool ConfigFileManager::setApplicationVersion(const QString &version)
{
    QMutexLocker lock(&m_mutex);
    ensureOpen();
    QSqlDatabase db = handle();
    return writeValue(db, kAppVersion, version);
}

bool ConfigFileManager::isFirstTimeRunning()
{
    QMutexLocker lock(&m_mutex);
    ensureOpen();
    QSqlDatabase db = handle();
    return readBool(db, kFirstTimeRunning);
}

bool ConfigFileManager::setFirstTimeRunning(bool firstTime)
{
    QMutexLocker lock(&m_mutex);
    ensureOpen();
    QSqlDatabase db = handle();
    return writeValue(db, kFirstTimeRunning, boolText(firstTime));
}

bool ConfigFileManager::testCatalogIsEnabled()
{
    QMutexLocker lock(&m_mutex);
    ensureOpen();
    QSqlDatabase db = handle();
    QString value;
    // Uses readValue() rather than readBool() so that a failed read is logged and not just taken
    // for "off".
    if (!readValue(db, kTestCatalogEnable, &value)) {
        qWarning() << "ConfigFileManager::testCatalogIsEnabled() Unable to exec query!";
        return false;
    }
    return value == QLatin1String("true");
}

bool ConfigFileManager::setTestCatalogEnabled(bool enabled)
{
    QMutexLocker lock(&m_mutex);
    ensureOpen();
    QSqlDatabase db = handle();
    return writeValue(db, kTestCatalogEnable, boolText(enabled));
}

QString ConfigFileManager::getTestWebserviceAppId()
{
    QMutexLocker lock(&m_mutex);
    ensureOpen();
    QSqlDatabase db = handle();
    return readText(db, kTestAppId);
}

bool ConfigFileManager::setTestWebserviceAppId(const QString &appId)
{
    QMutexLocker lock(&m_mutex);
    ensureOpen();
    QSqlDatabase db = handle();
    return writeValue(db, kTestAppId, appId);
}

QString ConfigFileManager::getTestWebservicePassword()
{
    QMutexLocker lock(&m_mutex);
    ensureOpen();
    QSqlDatabase db = handle();
    return decodePassword(readText(db, kTestPassword));
}

bool ConfigFileManager::setTestWebservicePassword(const QString &password)
{
    QMutexLocker lock(&m_mutex);
    ensureOpen();
    QSqlDatabase db = handle();
    // The result covers the write only: if the encryption fails, "" is stored and the call can
    // still return true.
    return writeValue(db, kTestPassword, encodePassword(password));
}

void ConfigFileManager::resetTestCatalog()
{
    // Takes no lock here, because each setter locks m_mutex for itself and a second lock by the
    // same thread would hang. The three writes are therefore separate, and another thread may read
    // between them.
    setTestCatalogEnabled(false);
    setTestWebserviceAppId(QString(""));
    setTestWebservicePassword(QString(""));
}
