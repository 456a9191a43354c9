/*
 * Numbers each KeptSql as it is made and uses that number as the place of its prepared statement
 * in a connection's list, so later calls only rewind it.
 */
#include "issuedata/keptsql.h"

KeptSql::KeptSql(const QString &statement)
    : text(statement)
    , utf8(statement.toUtf8())
{
    // Given on the owner thread, as every read runs there.
    static int given = 0;
    slot = given++;
}

SqliteColumns::Statement *keptStatement(KeptStatements &kept, const QSqlDatabase &db, const KeptSql &statement)
{
    const int slot = statement.slot;
    // Slot 5 on an empty list makes six entries, null until prepared.
    if (slot >= int(kept.size()))
        kept.resize(size_t(slot) + 1);
    std::unique_ptr<SqliteColumns::Statement> &query = kept[size_t(slot)];
    if (!query) {
        auto prepared =
            std::make_unique<SqliteColumns::Statement>(SqliteColumns::handle(db), statement.utf8.constData());
        if (!prepared->isValid())
            return nullptr;
        query = std::move(prepared);
    }
    query->rewind();
    return query.get();
}
