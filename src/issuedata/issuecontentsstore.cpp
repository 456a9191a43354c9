// The user-contents file of a book: its connection for writes, its schema
// and the statements that write it.
#include "issuedata/issuecontentsstore.h"

#include "foundation/filemanager.h"
#include "foundation/sqlrows.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtDebug>

IssueContentsStore::IssueContentsStore(BookPages pages, QObject *parent)
    : QObject(parent)
    , m_pages(std::move(pages))
{}

IssueContentsStore::~IssueContentsStore() = default;

bool IssueContentsStore::onOwnerThread(const char *context) const
{
    if (QThread::currentThread() == thread())
        return true;
    qWarning() << context << "Refused: the issue connections belong to another thread";
    return false;
}

// ---- The file and its connections ------------------------------------------

void IssueContentsStore::setIssue(const QString &issueCode)
{
    closeLocalDb();
    m_lastInsertedNoteId = -1;
    m_issueCode = issueCode;
}

QString IssueContentsStore::getLocalDbConnectionName() const { return m_issueCode + QStringLiteral("_local"); }

void IssueContentsStore::addLocalDatabase()
{
    m_localDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), getLocalDbConnectionName());
    m_localDb.setDatabaseName(FileManager::getIssueLocalDbPath(m_issueCode));
}

void IssueContentsStore::releaseConnection(QSqlDatabase &handle, const QString &name)
{
    if (m_issueCode.isEmpty()) {
        handle.close();
        handle = QSqlDatabase();
        return;
    }
    SqlRows::release(handle, name);
}

bool IssueContentsStore::openLocalDb()
{
    if (m_issueCode.isEmpty() || !onOwnerThread("IssueContentsStore::openLocalDb()"))
        return false;
    const QString path = FileManager::getIssueLocalDbPath(m_issueCode);
    if (path.isEmpty())
        return false;
    const QString name = getLocalDbConnectionName();
    const QFileInfo info(path);
    if (info.exists()) {
        if (QSqlDatabase::contains(name)) {
            if (!m_localDb.isValid() || m_localDb.connectionName() != name)
                m_localDb = QSqlDatabase::database(name, false);
            if (m_localDb.databaseName() != path)
                releaseConnection(m_localDb, name);
        }
        if (!QSqlDatabase::contains(name))
            addLocalDatabase();
        if (m_localDb.isOpen())
            return true;
        FileManager::prepareOwnerOnlyFile(path);
        // A file that exists may still lack its tables (a kill right after
        // it was made): they are created whenever they are missing.
        const bool opened = m_localDb.open();
        if (opened)
            createLocalTables();
        return opened;
    }
    if (QSqlDatabase::contains(name))
        releaseConnection(m_localDb, name);
    // The user's contents: owner-only before the driver fills the file.
    FileManager::prepareOwnerOnlyFile(path);
    addLocalDatabase();
    const bool opened = m_localDb.open();
    if (opened)
        createLocalTables();
    return opened;
}

void IssueContentsStore::closeLocalDb()
{
    closeLocalReads();
    releaseConnection(m_localDb, getLocalDbConnectionName());
}

bool IssueContentsStore::localDbReady()
{
    if (!onOwnerThread("IssueContentsStore::openLocalDb()"))
        return false;
    if (!m_localDb.isOpen())
        openLocalDb();
    return m_localDb.isOpen();
}

// ---- User-contents tables --------------------------------------------------

QStringList IssueContentsStore::localTableStatements()
{
    return {
        QStringLiteral(
            "CREATE TABLE bookmark (page_id int primary key, article_id int default 0, label text default '', "
            "sync_id text default '', timestamp int default 0);"),
        QStringLiteral("CREATE TABLE marker (article_id int primary key, serialized_markers text default '', "
                       "timestamp integer, sync_id text default '');"),
        QStringLiteral("CREATE TABLE note (id integer primary key autoincrement, type text default '', "
                       "location text default '', associated_file text default '', page_id integer default 0, "
                       "article_id integer default 0, note_text text default '', inplace boolean default false, "
                       "x double default 0, y double default 0, recording_duration integer default 0, "
                       "timestamp integer, sync_id text default '');"),
        QStringLiteral("CREATE TABLE path (id integer primary key autoincrement, page_id integer default 0, "
                       "type text default '', color text default '', alpha_channel text default '', "
                       "weight integer default 1, points text default '', timestamp integer, "
                       "sync_id text default '');"),
        QStringLiteral("CREATE TABLE screencapture (id integer primary key autoincrement, page_id integer default 0, "
                       "associated_file text default '', title text default '', sync_id text default '', "
                       "timestamp integer);"),
        QStringLiteral("CREATE TABLE overlaytext (id integer primary key autoincrement, sync_id text default '', "
                       "timestamp integer default 0, page_id integer default 0, font_size double default 0, "
                       "font_color text default '', bg_color text default '', body text default '', "
                       "rect text default '');"),
    };
}

QStringList IssueContentsStore::localIndexStatements()
{
    // The reader asks for the contents of one page at a time.
    return {
        QStringLiteral("CREATE INDEX note_page_id ON note (page_id);"),
        QStringLiteral("CREATE INDEX path_page_id ON path (page_id);"),
        QStringLiteral("CREATE INDEX overlaytext_page_id ON overlaytext (page_id);"),
    };
}

const QStringList &IssueContentsStore::tableNames()
{
    static const QStringList tables{QStringLiteral("bookmark"),      QStringLiteral("marker"),
                                    QStringLiteral("note"),          QStringLiteral("path"),
                                    QStringLiteral("screencapture"), QStringLiteral("overlaytext")};
    return tables;
}

QStringList IssueContentsStore::localSchemaStatements() { return localTableStatements() + localIndexStatements(); }

namespace {

// Whether the file holds every table and index the statements make, so that
// each of them would leave it as it is: one look at its schema instead of a
// statement per table. A name that an object of another kind holds too is
// left to the statements.
bool holdsSchema(const QSqlDatabase &db, const QStringList &statements)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT type, name FROM sqlite_master")))
        return false;
    // SQLite's names compare without regard to ASCII case.
    QHash<QString, QStringList> kinds;
    while (query.next())
        kinds[query.value(1).toString().toLower()].append(query.value(0).toString());
    static const QLatin1String kTable("CREATE TABLE "), kIndex("CREATE INDEX ");
    for (const QString &statement : statements) {
        const QStringList held = kinds.value(statement.section(QLatin1Char(' '), 2, 2).toLower());
        if (statement.startsWith(kIndex)) {
            if (held != QStringList{QStringLiteral("index")})
                return false;
        } else if (!statement.startsWith(kTable)
                   || (held != QStringList{QStringLiteral("table")} && held != QStringList{QStringLiteral("view")})) {
            return false;
        }
    }
    return true;
}

} // namespace

void IssueContentsStore::createLocalTables()
{
    if (!m_localDb.isOpen())
        return;
    const QStringList statements = localSchemaStatements();
    if (holdsSchema(m_localDb, statements))
        return;
    if (!SqlRows::createMissing(m_localDb, statements))
        qWarning() << "IssueContentsStore::createLocalTables() Unable to create the tables of"
                   << m_localDb.databaseName();
}

bool IssueContentsStore::runLocal(const QString &statement, const QVariantList &values, qint64 *insertId)
{
    bool ok = false;
    if (localDbReady()) {
        QSqlQuery query(m_localDb);
        ok = SqlRows::run(query, statement, values);
        if (ok && insertId) {
            const QVariant id = query.lastInsertId();
            *insertId = id.isValid() ? id.toLongLong() : -1;
        }
    }
    m_localDb.close();
    return ok;
}

bool IssueContentsStore::runLocalReporting(const QString &statement, const QVariantList &values, QString *error)
{
    bool ok = false;
    if (localDbReady()) {
        QSqlQuery query(m_localDb);
        ok = SqlRows::runReporting(query, statement, values, error);
    } else {
        *error = m_localDb.lastError().text();
    }
    m_localDb.close();
    return ok;
}

SqliteColumns::Statement *IssueContentsStore::localStatement(const KeptSql &statement)
{
    return localReadsReady() ? keptStatement(m_readStatements, m_readDb, statement) : nullptr;
}
