/*
 * Runs SQL through Qt queries and turns the results into variant maps, string lists or single
 * values. The helpers that take a database build their own query and pass it to run; select then
 * reads rows through records, record and insert, where convert fixes the type of each value. The
 * connection functions work on a handle the caller keeps, and createMissing needs that handle
 * already open. Failures come back as false or as an empty result.
 */
#include "foundation/sqlrows.h"

#include <QDebug>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace SqlRows {

// Null does not survive the conversion to a concrete type: a NULL column read as Int becomes 0 and
// one read as String becomes an empty string. Text that is no number, such as "abc" read as Int,
// also gives 0.
QVariant convert(const QVariant &value, As as)
{
    switch (as) {
    case As::String:
        return value.toString();
    case As::Int:
        return value.toInt();
    case As::UInt:
        return value.toUInt();
    case As::LongLong:
        return value.toLongLong();
    case As::Double:
        return value.toDouble();
    case As::Bool:
        return value.toBool();
    case As::Bytes:
        return value.toByteArray();
    }
    return QVariant();
}

void insert(QVariantMap &record, const QSqlQuery &query, const Columns &columns)
{
    for (const Column &c : columns)
        record.insert(c.key, convert(query.value(c.index), c.as));
}

void insert(QVariantMap &record, const QSqlQuery &query, const NamedColumns &columns)
{
    const QSqlRecord fields = query.record();
    for (const NamedColumn &c : columns) {
        const int index = fields.indexOf(c.name);
        // The key is inserted even when the result lacks the column, so readers of the map find
        // the type's default there, for example 0 for Int.
        record.insert(c.key, convert(index < 0 ? QVariant() : query.value(index), c.as));
    }
}

QVariantMap record(const QSqlQuery &query, const Columns &columns, const QVariantMap &base)
{
    // Works on a copy of base; a column whose key base already has replaces that entry.
    QVariantMap row = base;
    insert(row, query, columns);
    return row;
}

QVariantMap record(const QSqlQuery &query, const NamedColumns &columns, const QVariantMap &base)
{
    QVariantMap row = base;
    insert(row, query, columns);
    return row;
}

QList<QVariantMap> records(QSqlQuery &query, const Columns &columns, const QVariantMap &base)
{
    QList<QVariantMap> rows;
    // next() moves before it reads, so a query that has just run yields its first row too, while
    // one already standing on a row continues with the following one.
    while (query.next())
        rows.append(record(query, columns, base));
    return rows;
}

void bindAll(QSqlQuery &query, const QVariantList &values)
{
    // Values go to the placeholders by position, so their order must match the statement's.
    for (const QVariant &v : values)
        query.addBindValue(v);
}

bool run(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    if (values.isEmpty())
        return query.exec(statement);
    // Preparing comes before binding, because the values attach to the prepared statement. After a
    // failed preparation the && keeps the query from being executed.
    const bool prepared = query.prepare(statement);
    bindAll(query, values);
    return prepared && query.exec();
}

bool runReporting(QSqlQuery &query, const QString &statement, const QVariantList &values, QString *error)
{
    query.prepare(statement);
    bindAll(query, values);
    const bool ok = query.exec();
    if (error)
        *error = query.lastError().text();
    return ok;
}

QVariant firstValue(const QSqlDatabase &db, const QString &statement, const QVariantList &values, bool *found)
{
    QSqlQuery query(db);
    // first() is reached only if the statement ran. The flag separates a row holding NULL from no
    // row at all, which the returned value alone cannot do.
    const bool hasRow = run(query, statement, values) && query.first();
    if (found)
        *found = hasRow;
    return hasRow ? query.value(0) : QVariant();
}

QStringList strings(const QSqlDatabase &db, const QString &statement, const QVariantList &values, bool *ran)
{
    QStringList list;
    QSqlQuery query(db);
    // Must be set before the statement runs; rows are then read once, forwards, without the query
    // having to keep earlier ones.
    query.setForwardOnly(true);
    const bool ok = run(query, statement, values);
    if (ok) {
        while (query.next())
            list.append(query.value(0).toString());
    }
    if (ran)
        *ran = ok;
    return list;
}

QList<QVariantMap> select(const QSqlDatabase &db, const QString &statement, const QVariantList &values,
                          const Columns &columns, const QVariantMap &base)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!run(query, statement, values))
        return QList<QVariantMap>();
    return records(query, columns, base);
}

void release(QSqlDatabase &handle, const QString &connectionName)
{
    // The handle is emptied before removeDatabase, since Qt expects no QSqlDatabase object to
    // refer to a connection being removed. Copies or queries still held elsewhere count as such
    // references.
    handle.close();
    handle = QSqlDatabase();
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
}

bool openExisting(QSqlDatabase &handle, const QString &connectionName, const QString &path,
                  const std::function<void()> &add)
{
    if (QSqlDatabase::contains(connectionName)) {
        // Adopts the registered connection when the handle is empty or belongs to another name;
        // false keeps Qt from opening it before the path is compared.
        if (!handle.isValid() || handle.connectionName() != connectionName)
            handle = QSqlDatabase::database(connectionName, false);
        if (handle.databaseName() == path) {
            if (handle.isOpen())
                return true;
            if (path.isEmpty() || !QFileInfo(path).isFile())
                return false;
            return handle.open();
        }
        // From here the handle is invalid, and it stays so if the new file turns out to be
        // missing.
        release(handle, connectionName);
    }
    // Never let the driver create an empty file in place of the real one.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // The callback has to register connectionName and assign handle, because the next line opens
    // whatever handle then holds.
    add();
    return handle.open();
}

bool createMissing(QSqlDatabase &db, const QStringList &statements)
{
    if (!db.isOpen())
        return false;
    static const QLatin1String kTable("CREATE TABLE ");
    static const QLatin1String kIndex("CREATE INDEX ");
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    for (QString statement : statements) {
        // The match is exact and case-sensitive. "CREATE TABLE notes (...)" has a prefix of 13
        // characters, so the text goes in at 13 and gives "CREATE TABLE IF NOT EXISTS notes
        // (...)". Statements must not already contain that clause; other beginnings run unchanged.
        if (statement.startsWith(kTable))
            statement.insert(kTable.size(), QLatin1String("IF NOT EXISTS "));
        else if (statement.startsWith(kIndex))
            statement.insert(kIndex.size(), QLatin1String("IF NOT EXISTS "));
        if (!query.exec(statement)) {
            qWarning() << "SqlRows::createMissing() Unable to run" << statement << ":" << query.lastError().text();
            // Ends the statement first, as SQLite can refuse to close a transaction while one is
            // active.
            query.finish();
            db.rollback();
            return false;
        }
    }
    query.finish();
    if (!db.commit()) {
        // A failed commit can leave the transaction open; rolling back lets the connection start
        // another.
        db.rollback();
        return false;
    }
    return true;
}

} // namespace SqlRows
