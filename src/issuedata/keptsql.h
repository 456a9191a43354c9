#pragma once

#include "issuedata/sqlitecolumns.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <vector>

// A read statement kept prepared on its connection once first run, found
// again by its slot (given once per text, at its first use, on the thread
// that runs every read).
struct KeptSql {
    explicit KeptSql(const QString &statement);
    QString text;
    QByteArray utf8;
    int slot = 0;
};

// The statements kept on one connection, by slot; let go before it closes.
using KeptStatements = std::vector<std::unique_ptr<SqliteColumns::Statement>>;

// The kept statement of the text on the connection, prepared when first
// asked for and back at its start; null when it cannot be prepared (a table
// still missing: it is not kept then).
SqliteColumns::Statement *keptStatement(KeptStatements &kept, const QSqlDatabase &db, const KeptSql &statement);

// Binds the values in order from the first parameter.
template <typename... Values>
bool bindAll(SqliteColumns::Statement *query, const Values &...values)
{
    int at = 0;
    bool ok = true;
    ((ok = ok && query->bind(at++, values)), ...);
    return ok;
}
