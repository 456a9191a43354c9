#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

#include <functional>

class QSqlQuery;

// What the SQLite managers share: statements run with their values bound,
// single values and columns of strings, result rows copied into record maps
// from a table of columns, and the release of a named connection.
namespace SqlRows {

// The type a column's value takes in a record map.
enum class As { String, Int, UInt, LongLong, Double, Bool, Bytes };

// A column of a result, by its index, stored under key.
struct Column {
    QString key;
    int index;
    As as;
};
using Columns = QVector<Column>;

// A column of a result, by its name, stored under key; a column the result
// does not have reads as null.
struct NamedColumn {
    QString key;
    QString name;
    As as;
};
using NamedColumns = QVector<NamedColumn>;

QVariant convert(const QVariant &value, As as);

// Inserts the columns of the query's current row into record.
void insert(QVariantMap &record, const QSqlQuery &query, const Columns &columns);
void insert(QVariantMap &record, const QSqlQuery &query, const NamedColumns &columns);

// The query's current row: base with the columns inserted.
QVariantMap record(const QSqlQuery &query, const Columns &columns, const QVariantMap &base = QVariantMap());
QVariantMap record(const QSqlQuery &query, const NamedColumns &columns, const QVariantMap &base = QVariantMap());

// The rows the query has still ahead, each read as record() reads it.
QList<QVariantMap> records(QSqlQuery &query, const Columns &columns, const QVariantMap &base = QVariantMap());

void bindAll(QSqlQuery &query, const QVariantList &values);

// Runs statement on query: prepared with the values bound in order, or run
// directly when there are none. False when it cannot be prepared or run.
bool run(QSqlQuery &query, const QString &statement, const QVariantList &values);

// Prepares statement, binds the values and runs it whatever the preparation
// gave; error takes the query's last error text after the run.
bool runReporting(QSqlQuery &query, const QString &statement, const QVariantList &values, QString *error);

// The first column of the first row of statement on db, null when there is
// no row; found, when given, tells whether there was one.
QVariant firstValue(const QSqlDatabase &db, const QString &statement, const QVariantList &values,
                    bool *found = nullptr);

// The first column of every row of statement on db, as strings; ran, when
// given, tells whether the statement ran.
QStringList strings(const QSqlDatabase &db, const QString &statement, const QVariantList &values, bool *ran = nullptr);

// Every row of statement on db read by the columns; empty when it does not run.
QList<QVariantMap> select(const QSqlDatabase &db, const QString &statement, const QVariantList &values,
                          const Columns &columns, const QVariantMap &base = QVariantMap());

// Closes the handle, lets it go and removes the connection's registration.
void release(QSqlDatabase &handle, const QString &connectionName);

// Opens handle on the file at path under connectionName, never creating the
// file: a registration of that name for the same file is reused, one for
// another file (another user's, another issue's) is released; add registers
// the connection anew and sets handle to it. False when the file is missing.
bool openExisting(QSqlDatabase &handle, const QString &connectionName, const QString &path,
                  const std::function<void()> &add);

// Creates the tables and indexes of statements ("CREATE TABLE ...", "CREATE
// INDEX ...") that db lacks, all in one transaction, leaving those it has as
// they are. A store calls it on every open, so a file that a crash left
// empty (made, but without its tables) is repaired instead of being taken
// as ready. False when a statement fails; then nothing was created.
bool createMissing(QSqlDatabase &db, const QStringList &statements);

} // namespace SqlRows
