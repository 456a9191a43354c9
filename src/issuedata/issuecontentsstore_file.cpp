// The user-contents file of any issue on a connection of its own: its
// opening, the rows kept to be put back, and what the start looks at.
#include "issuedata/issuecontentsstore.h"

#include "foundation/filemanager.h"
#include "foundation/sqlrows.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtDebug>

namespace {

QAtomicInteger<quint32> s_files;

// Names pasted into a statement: a column of the file's tables is a plain
// lower-case identifier.
bool isPlainIdentifier(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (!(c.isDigit() || c == QLatin1Char('_') || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))))
            return false;
    return true;
}

bool isTable(const QString &table) { return IssueContentsStore::tableNames().contains(table); }

} // namespace

IssueContentsFile::IssueContentsFile(const QString &issueCode, const QString &connectionName)
    : m_issueCode(issueCode)
    , m_connectionName(connectionName.isEmpty()
                           ? issueCode + QStringLiteral("_local_file_") + QString::number(s_files.fetchAndAddRelaxed(1))
                           : connectionName)
{}

IssueContentsFile::IssueContentsFile(const QString &issueCode, const QString &connectionName, const QString &filePath)
    : IssueContentsFile(issueCode, connectionName)
{
    m_path = filePath;
    m_pathGiven = true;
}

IssueContentsFile::~IssueContentsFile() { release(); }

QString IssueContentsFile::path() const { return m_pathGiven ? m_path : FileManager::getIssueLocalDbPath(m_issueCode); }

QString IssueContentsFile::lastError() const { return m_lastError.isEmpty() ? m_db.lastError().text() : m_lastError; }

void IssueContentsFile::addConnection()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(path());
}

void IssueContentsFile::release() { SqlRows::release(m_db, m_connectionName); }

bool IssueContentsFile::open()
{
    const QString file = path();
    // An empty or unsafe issue code names no file: nothing is opened or made.
    if (file.isEmpty())
        return false;
    if (QSqlDatabase::contains(m_connectionName))
        release();
    // The user's contents: owner-only before the driver fills a new file;
    // without its issue folder nothing is made.
    FileManager::prepareOwnerOnlyFile(file);
    addConnection();
    const bool opened = m_db.open();
    if (opened)
        createTables();
    return opened;
}

bool IssueContentsFile::openExisting()
{
    return SqlRows::openExisting(m_db, m_connectionName, path(), [this] { addConnection(); });
}

void IssueContentsFile::createTables()
{
    if (!m_db.isOpen())
        return;
    if (!SqlRows::createMissing(m_db, IssueContentsStore::localSchemaStatements()))
        qWarning() << "IssueContentsFile::createTables() Unable to create the tables of" << m_db.databaseName();
}

bool IssueContentsFile::run(const QString &statement, const QVariantList &values, QString *error)
{
    if (!m_db.isOpen()) {
        if (error)
            *error = m_db.lastError().text();
        return false;
    }
    QSqlQuery query(m_db);
    const bool ok = SqlRows::run(query, statement, values);
    m_lastError = query.lastError().text();
    if (error)
        *error = m_lastError;
    return ok;
}

bool IssueContentsFile::countsAny(const QString &statement, const QVariant &value)
{
    return m_db.isOpen() && SqlRows::firstValue(m_db, statement, {value}).toInt() > 0;
}

bool IssueContentsFile::countBySyncId(const QString &syncId, const QString &table)
{
    // The table name is pasted into the statement: only the file's own tables.
    if (!isTable(table))
        return false;
    return countsAny(QStringLiteral("SELECT count(sync_id) FROM ") + table + QStringLiteral(" WHERE sync_id = ?"),
                     syncId);
}

bool IssueContentsFile::countBookmarks(const QString &pageId)
{
    return countsAny(QStringLiteral("SELECT count(page_id) FROM bookmark WHERE page_id = ?"), pageId);
}

// ---- Rows kept to be put back ----------------------------------------------

bool IssueContentsFile::readRows(const QString &table, const QString &column, const QVariant &value, Rows *rows)
{
    if (!rows || !isTable(table) || !isPlainIdentifier(column))
        return false;
    rows->table = table;
    rows->column = column;
    rows->value = value;
    rows->rows.clear();
    bool ok = false;
    if (m_db.isOpen()) {
        QSqlQuery query(m_db);
        ok = SqlRows::run(query,
                          QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + column
                              + QStringLiteral(" = ?"),
                          {value});
        while (ok && query.next()) {
            const QSqlRecord record = query.record();
            QVariantMap row;
            for (int i = 0; i < record.count(); ++i)
                row.insert(record.fieldName(i), record.value(i));
            rows->rows.append(row);
        }
    }
    if (!ok)
        qWarning() << "IssueContentsFile::readRows() Unable to read the rows of" << table;
    return ok;
}

bool IssueContentsFile::restoreRows(const Rows &rows)
{
    if (!isTable(rows.table) || !isPlainIdentifier(rows.column))
        return false;
    bool ok = false;
    QString error;
    if (m_db.isOpen()) {
        QSqlQuery query(m_db);
        ok = SqlRows::runReporting(query, QStringLiteral("BEGIN IMMEDIATE"), {}, &error);
        const bool begun = ok;
        ok = ok
            && SqlRows::runReporting(query,
                                     QStringLiteral("DELETE FROM ") + rows.table + QStringLiteral(" WHERE ")
                                         + rows.column + QStringLiteral(" = ?"),
                                     {rows.value}, &error);
        for (const QVariantMap &row : rows.rows) {
            if (!ok)
                break;
            QStringList names;
            QStringList marks;
            QVariantList values;
            for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
                if (!isPlainIdentifier(it.key())) {
                    ok = false;
                    break;
                }
                names << it.key();
                marks << QStringLiteral("?");
                values << it.value();
            }
            ok = ok
                && SqlRows::runReporting(query,
                                         QStringLiteral("INSERT INTO ") + rows.table + QStringLiteral(" (")
                                             + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                                             + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                         values, &error);
        }
        ok = ok && SqlRows::runReporting(query, QStringLiteral("COMMIT"), {}, &error);
        if (!ok && begun)
            query.exec(QStringLiteral("ROLLBACK"));
    } else {
        error = m_db.lastError().text();
    }
    if (!ok)
        qWarning() << "IssueContentsFile::restoreRows() Unable to put back the rows of" << rows.table << ":" << error;
    return ok;
}

// ---- What the start looks at -----------------------------------------------

bool IssueContentsFile::holdsSyncId(const QStringList &tables, const QString &syncId)
{
    if (!m_db.isOpen())
        return false;
    QSqlQuery query(m_db);
    for (const QString &table : tables) {
        // The table name is pasted into the statement: only the file's own tables.
        if (isTable(table)
            && SqlRows::run(query,
                            QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE sync_id = ? LIMIT 1"),
                            {syncId})
            && query.next())
            return true;
    }
    return false;
}

bool IssueContentsFile::syncedRows(const QString &table, QList<SyncedRow> *rows)
{
    if (!rows || !isTable(table) || !m_db.isOpen())
        return false;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT sync_id, timestamp FROM ") + table + QStringLiteral(" WHERE sync_id != ''")))
        return false;
    while (query.next())
        rows->append({query.value(0).toString(), query.value(1).toUInt()});
    return true;
}

bool IssueContentsFile::captureFiles(QStringList *files)
{
    bool ran = false;
    if (files && m_db.isOpen())
        *files = SqlRows::strings(m_db, QStringLiteral("SELECT associated_file FROM screencapture"), {}, &ran);
    return ran;
}
