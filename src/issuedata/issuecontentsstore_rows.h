// The read helpers of IssueContentsStore's kept statements, for its own
// source files only.
#pragma once

#include "issuedata/issuecontentsstore.h"
#include "issuedata/sqlitecolumns.h"

#include <QVarLengthArray>
#include <QVector>

#include <sqlite3.h>

#include <algorithm>

namespace IssueContentsRows {

// Plain function pointers, because localRows() and localRowsInOrder() deduce Record from a
// parameter of pointer type; a lambda passed there would not be converted and the deduction would
// fail.
const auto readNoteRow = &ContentRecords::readNote<SqliteColumns::Statement>;
const auto readPathRow = &ContentRecords::readPath<SqliteColumns::Statement>;
const auto readOverlayTextRow = &ContentRecords::readOverlayText<SqliteColumns::Statement>;

} // namespace IssueContentsRows

// Runs a kept statement and turns each row into a record through read. An empty result can mean no
// rows or no statement; a caller that has to tell them apart passes ran.
template <typename Record, typename... Values>
QVector<Record> IssueContentsStore::localRows(const KeptSql &statement,
                                              Record (*read)(const SqliteColumns::Statement &), bool *ran,
                                              const Values &...values)
{
    QVector<Record> rows;
    SqliteColumns::Statement *query = localStatement(statement);
    // A failed bind is treated like a missing statement, so a query is never stepped with values
    // left over from an earlier call.
    if (query && !bindAll(query, values...))
        query = nullptr;
    // Set before the first step: it says that the statement was made and bound, not how the
    // reading ended.
    if (ran)
        *ran = query != nullptr;
    if (!query)
        return rows;
    while (query->next())
        rows.append(read(*query));
    // The file is let go until the next read.
    query->reset();
    return rows;
}

namespace IssueContentsRows {

// A row's place in "ORDER BY timestamp, id": a null timestamp before every
// number, as SQLite orders them.
struct RowKey {
    // Kept apart from the number, because SQLite gives 0 for a null read as an integer and a real
    // timestamp of 0 has to sort after the nulls.
    bool hasTimestamp;
    qint64 timestamp;
    qint64 id;
    // The row's index in the order it was read, which leads from the sorted keys back to the
    // records.
    int row;
    bool operator<(const RowKey &other) const
    {
        // When one of the two has no timestamp, that one is the smaller.
        if (hasTimestamp != other.hasTimestamp)
            return !hasTimestamp;
        if (timestamp != other.timestamp)
            return timestamp < other.timestamp;
        return id < other.id;
    }
    // Two such rows have no defined order between them, neither in the SQL nor in std::sort.
    bool sameOrder(const RowKey &other) const
    {
        return hasTimestamp == other.hasTimestamp && timestamp == other.timestamp && id == other.id;
    }
};

} // namespace IssueContentsRows

// Reads through the unordered statement and sorts here, then falls back to the ordered one
// whenever the result might differ from SQLite's. Rows read as (30, id 1), (null, id 2), (10, id
// 3) come out as ids 2, 3, 1, and newest first as 1, 3, 2.
template <typename Record, typename... Values>
QVector<Record> IssueContentsStore::localRowsInOrder(const KeptSql &unordered, const KeptSql &ordered, RowOrder order,
                                                     Record (*read)(const SqliteColumns::Statement &), bool *ran,
                                                     const Values &...values)
{
    SqliteColumns::Statement *query = localStatement(unordered);
    if (query && bindAll(query, values...)) {
        QVector<Record> rows;
        QVarLengthArray<IssueContentsRows::RowKey, 16> keys;
        // Stepped directly, because the result code is needed afterwards to tell the end of the
        // rows from an error.
        sqlite3_stmt *row = query->get();
        bool plain = true;
        int rc = SQLITE_OK;
        while (plain && (rc = sqlite3_step(row)) == SQLITE_ROW) {
            sqlite3_value *timestamp = query->cell(order.timestampColumn);
            sqlite3_value *id = query->cell(order.idColumn);
            const int timestampType = sqlite3_value_type(timestamp);
            // Text, real or blob values sort by other rules than RowKey has, so the first one ends
            // the loop and the fallback answers.
            plain = (timestampType == SQLITE_INTEGER || timestampType == SQLITE_NULL)
                && sqlite3_value_type(id) == SQLITE_INTEGER;
            if (plain) {
                keys.append(IssueContentsRows::RowKey{timestampType == SQLITE_INTEGER, sqlite3_value_int64(timestamp),
                                                      sqlite3_value_int64(id), rows.size()});
                rows.append(read(*query));
            }
        }
        // The file is let go until the next read.
        query->reset();
        // An error half way leaves rc at neither ROW nor DONE, and the partial rows are dropped.
        if (plain && rc == SQLITE_DONE) {
            std::sort(keys.begin(), keys.end());
            // After sorting, equal keys stand side by side, so comparing neighbours finds them.
            const auto alike = std::adjacent_find(
                keys.cbegin(), keys.cend(),
                [](const IssueContentsRows::RowKey &a, const IssueContentsRows::RowKey &b) { return a.sameOrder(b); });
            if (alike == keys.cend()) {
                if (ran)
                    *ran = true;
                // Reverses timestamp and id together, nulls last; with no equal keys left this is
                // an exact descending order.
                if (order.newestFirst)
                    std::reverse(keys.begin(), keys.end());
                // Rows that already came in order are returned without being moved.
                bool inOrder = true;
                for (int i = 0; i < keys.size(); ++i)
                    inOrder = inOrder && keys[i].row == i;
                if (inOrder)
                    return rows;
                QVector<Record> sorted;
                sorted.reserve(rows.size());
                // Each index occurs once among the keys, so no record is moved from twice.
                for (const IssueContentsRows::RowKey &key : keys)
                    sorted.append(std::move(rows[key.row]));
                return sorted;
            }
        }
    }
    // Starts again from the first row and sets ran itself.
    return localRows(ordered, read, ran, values...);
}

// Gives the first column of the first row. No statement, no row and a null value all come back as
// an empty string.
template <typename... Values>
QString IssueContentsStore::localString(const KeptSql &statement, const Values &...values)
{
    QString result;
    if (SqliteColumns::Statement *query = localStatement(statement)) {
        if (bindAll(query, values...) && query->next())
            result = query->value(0).toString();
        query->reset();
    }
    return result;
}

// A result of -1 means that no count could be read, as opposed to a count of 0. It converts to
// true in a plain condition.
template <typename... Values>
int IssueContentsStore::localCount(const KeptSql &statement, const Values &...values)
{
    int result = -1;
    if (SqliteColumns::Statement *query = localStatement(statement)) {
        if (bindAll(query, values...) && query->next())
            result = query->integer(0);
        query->reset();
    }
    return result;
}
