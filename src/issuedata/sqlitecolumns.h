#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;
class QSqlDatabase;

// Bulk reads of the files straight through SQLite, for the few
// places where the SQL module's per-value copies cost more than the work:
// every value comes out exactly as the SQL module's SQLite driver hands it
// to the program (numbers as numbers, text as UTF-16 as SQLite gives it,
// NULL as a null string), so that the records read either way are equal.
namespace SqliteColumns {

// Called once at the start of a program, before its first connection.
// SQLite counts every allocation under one process-wide lock for memory
// statistics that nothing here reads; with several threads reading at once
// (the open issue's parts, its word index, the synchronisation) each open
// and first statement waited on that lock and took four to eight times as
// long. The counting is turned off. False when SQLite was in use already
// (nothing changes then).
bool configureProcess();

// The SQLite handle under an open connection of the SQL module; null when
// the connection is not open or not SQLite's. Used on the connection's
// thread only.
sqlite3 *handle(const QSqlDatabase &db);

// A column of the statement's current row as the driver gives it, and that
// value as text (value(...).toString(), without the round trip for text).
QVariant value(sqlite3_stmt *statement, int column);
QString text(sqlite3_stmt *statement, int column);
// value(...).toByteArray(), without the round trip for plain text.
QByteArray bytes(sqlite3_stmt *statement, int column);

// A prepared statement, finalized when it goes.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return m_statement != nullptr; }
    // The next row; false at the end or on an error.
    bool next();
    // Binds the value to the parameter at index (from 0) as the SQL
    // module's SQLite driver binds it; false when it cannot.
    bool bind(int index, const QVariant &value);
    // The same for a text (a null one as NULL) and a number, without the
    // variant in between.
    bool bind(int index, const QString &text);
    bool bind(int index, qint64 number);
    bool bind(int index, int number) { return bind(index, qint64(number)); }
    // Back before the first row, the values kept; the statement lets go of
    // the file until it is run again.
    void reset();
    // reset() when the statement may have run since its last reset (a row
    // read, or its handle handed out); a statement already at its start is
    // left as it is.
    void rewind()
    {
        if (m_used)
            reset();
    }

    QVariant value(int column) const { return SqliteColumns::value(m_statement, column); }
    QString text(int column) const { return SqliteColumns::text(m_statement, column); }
    // value(column).toInt(), without the variant for a whole number or NULL.
    int integer(int column) const;
    // text(column) for a column of few values repeated row after row (a
    // kind, a colour): a value the same as the previous row's of that
    // column is handed out as that one's copy, sharing its characters.
    QString repeatedText(int column) const;
    QByteArray bytes(int column) const { return SqliteColumns::bytes(m_statement, column); }
    // The column of the current row as SQLite's value, for reads of its
    // type and contents (sqlite3_value_type() and the like); valid until the
    // next row.
    sqlite3_value *cell(int column) const;
    sqlite3_stmt *get() const
    {
        m_used = true;
        return m_statement;
    }

private:
    sqlite3_stmt *m_statement = nullptr;
    // Run (or handed out) since the last reset.
    mutable bool m_used = false;
    // The last value repeatedText gave for each of the first columns, kept
    // in the statement itself (the rows' kinds and colours come early).
    static constexpr int RepeatedColumns = 8;
    mutable QString m_repeated[RepeatedColumns];
};

// Begins a read transaction on db with begin, a kept "BEGIN": the reads
// until endReads then share one read of the file's lock and state. True
// when one began here; false when db is in a transaction already (a
// caller's reads go on, and end as they would) or it could not begin.
bool beginReads(sqlite3 *db, Statement *begin);
// Ends the read transaction of db with commit, a kept "COMMIT"; should that
// not end it, it is rolled back: the lock is never kept past the reads.
// Nothing when db is in none.
void endReads(sqlite3 *db, Statement *commit);

} // namespace SqliteColumns
