/*
 * Binds and reads SQLite values directly on the handle that a Qt connection holds. A Statement is
 * prepared once, bound, stepped with next(), then read cell by cell; it has to be reset before new
 * values are bound. The readers go through cellOf(), and variantOf() and textOf() choose the Qt
 * form by the cell's storage type. beginReads() and endReads() put a transaction around a group of
 * such reads and go by SQLite's autocommit flag to tell whether one is open.
 */
#include "issuedata/sqlitecolumns.h"

#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

namespace SqliteColumns {

bool configureProcess() { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }

sqlite3 *handle(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    // Other drivers put another pointer type in the variant, so the type name is compared before
    // the cast. The variant's data is the place where the pointer is stored, hence the extra level
    // of indirection below.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

Statement::Statement(sqlite3 *db, const char *sql)
{
    // An empty text or a lone comment prepares without error yet leaves the handle null, so
    // isValid() is false for it as well as after a failure.
    if (db && sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

Statement::~Statement() { sqlite3_finalize(m_statement); }

bool Statement::next()
{
    // Marked before the step, so that rewind() also resets a statement whose step failed.
    m_used = true;
    return m_statement && sqlite3_step(m_statement) == SQLITE_ROW;
}

bool Statement::bind(int index, const QVariant &value)
{
    if (!m_statement)
        return false;
    // Callers count parameters from 0, SQLite from 1.
    const int at = index + 1;
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(m_statement, at);
    } else {
        switch (int(value.type())) {
        case QVariant::ByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite take its own copy during the call; bytes is gone at
            // the end of this case, before the statement runs.
            rc = sqlite3_bind_blob(m_statement, at, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
            break;
        }
        case QVariant::Int:
        case QVariant::Bool:
            rc = sqlite3_bind_int(m_statement, at, value.toInt());
            break;
        case QVariant::Double:
            rc = sqlite3_bind_double(m_statement, at, value.toDouble());
            break;
        case QVariant::UInt:
        case QVariant::LongLong:
            rc = sqlite3_bind_int64(m_statement, at, value.toLongLong());
            break;
        case QVariant::ULongLong:
            // SQLite has no unsigned 64-bit integer: the bits are kept, so 18446744073709551615 is
            // stored as -1.
            rc = sqlite3_bind_int64(m_statement, at, sqlite3_int64(value.toULongLong()));
            break;
        default: {
            const QString text = value.toString();
            rc = sqlite3_bind_text16(m_statement, at, text.utf16(), text.size() * int(sizeof(QChar)), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    return rc == SQLITE_OK;
}

bool Statement::bind(int index, const QString &text)
{
    if (!m_statement)
        return false;
    const int at = index + 1;
    if (text.isNull())
        return sqlite3_bind_null(m_statement, at) == SQLITE_OK;
    // Short plain ASCII (ids) goes in as the UTF-8 it already is; SQLite
    // stores the same text either way.
    char ascii[64];
    const int size = text.size();
    if (size <= int(sizeof ascii)) {
        const QChar *c = text.constData();
        // The OR of the characters' codes stays below 0x80 only if each of them is. "a1" gives
        // 0x71 and goes in as bytes; "é" gives 0xE9 and takes the UTF-16 way. An empty text leaves
        // it 0 and is bound as an empty text, not as NULL.
        ushort any = 0;
        for (int i = 0; i < size; ++i) {
            any |= c[i].unicode();
            ascii[i] = char(c[i].unicode());
        }
        if (any < 0x80)
            return sqlite3_bind_text(m_statement, at, ascii, size, SQLITE_TRANSIENT) == SQLITE_OK;
    }
    return sqlite3_bind_text16(m_statement, at, text.utf16(), size * int(sizeof(QChar)), SQLITE_TRANSIENT) == SQLITE_OK;
}

bool Statement::bind(int index, qint64 number)
{
    return m_statement && sqlite3_bind_int64(m_statement, index + 1, number) == SQLITE_OK;
}

void Statement::reset()
{
    if (m_statement)
        sqlite3_reset(m_statement);
    m_used = false;
}

namespace {

bool isAscii(const unsigned char *text, int size)
{
    unsigned char any = 0;
    for (int i = 0; i < size; ++i)
        any |= text[i];
    return any < 0x80;
}

// A column of the current row taken once from the statement, then read as a
// value: each further read is of the value alone, without the statement's
// checks and error bookkeeping around every call. The statements here are
// used by their connection's thread only, so the value needs no lock.
sqlite3_value *cellOf(sqlite3_stmt *statement, int column) { return sqlite3_column_value(statement, column); }

// Text as the driver reads it: SQLite's own UTF-16 of the value. Plain ASCII
// reads the same either way and is taken as it stands.
QString textValue(sqlite3_value *cell)
{
    // The size is asked for after the text, as it counts the bytes of the form last converted to.
    // The UTF-16 call further down may convert the value in place, after which the utf8 pointer
    // must not be used.
    const unsigned char *utf8 = sqlite3_value_text(cell);
    const int size = sqlite3_value_bytes(cell);
    if (utf8 && isAscii(utf8, size))
        return QString::fromLatin1(reinterpret_cast<const char *>(utf8), size);
    const void *utf16 = sqlite3_value_text16(cell);
    return QString(static_cast<const QChar *>(utf16), sqlite3_value_bytes16(cell) / int(sizeof(QChar)));
}

// QString::number(n): the C locale's digits, a minus sign and no grouping.
QString integerText(qint64 n)
{
    char digits[24];
    char *end = digits + sizeof digits, *p = end;
    // Negating as unsigned also holds for the lowest qint64, whose positive counterpart does not
    // fit the signed type. Digits are written from the end: -42 puts down 2, 4 and then the sign.
    // The longest result has 20 characters, within the 24.
    quint64 magnitude = n < 0 ? 0 - quint64(n) : quint64(n);
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (n < 0)
        *--p = '-';
    return QString::fromLatin1(p, int(end - p));
}

QVariant variantOf(sqlite3_value *cell)
{
    switch (sqlite3_value_type(cell)) {
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(cell)), sqlite3_value_bytes(cell));
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_value_int64(cell));
    case SQLITE_FLOAT:
        return sqlite3_value_double(cell);
    case SQLITE_NULL:
        // A null variant that still has the type String, not an invalid one.
        return QVariant(QVariant::String);
    default:
        return textValue(cell);
    }
}

QString textOf(sqlite3_value *cell)
{
    switch (sqlite3_value_type(cell)) {
    case SQLITE_TEXT:
        return textValue(cell);
    case SQLITE_INTEGER:
        return integerText(sqlite3_value_int64(cell));
    case SQLITE_NULL:
        return QString();
    default:
        // Floats and blobs take the variant's own conversion, so their text is the one a caller of
        // value() would get.
        return variantOf(cell).toString();
    }
}

} // namespace

QVariant value(sqlite3_stmt *statement, int column) { return variantOf(cellOf(statement, column)); }

QString text(sqlite3_stmt *statement, int column) { return textOf(cellOf(statement, column)); }

sqlite3_value *Statement::cell(int column) const { return cellOf(m_statement, column); }

int Statement::integer(int column) const
{
    sqlite3_value *value = cellOf(m_statement, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return int(sqlite3_value_int64(value));
    case SQLITE_NULL:
        return 0;
    default:
        return variantOf(value).toInt();
    }
}

QString Statement::repeatedText(int column) const
{
    sqlite3_value *cell = cellOf(m_statement, column);
    // Only text in columns 0 to 7 is remembered; other cells are read afresh and leave the
    // remembered value alone.
    if (!m_statement || column < 0 || column >= RepeatedColumns || sqlite3_value_type(cell) != SQLITE_TEXT)
        return textOf(cell);
    QString &last = m_repeated[column];
    const unsigned char *utf8 = sqlite3_value_text(cell);
    const int size = sqlite3_value_bytes(cell);
    // The same plain ASCII as the last value: the same text.
    if (utf8 && !last.isNull() && last.size() == size) {
        // Equal sizes alone do not settle it: "é" is two bytes in UTF-8, as many as "ab" has
        // characters. A byte of 0x80 or more ends the comparison, so text beyond ASCII is
        // converted again on every row.
        const QChar *c = last.constData();
        bool same = true;
        for (int i = 0; same && i < size; ++i)
            same = utf8[i] < 0x80 && c[i].unicode() == utf8[i];
        if (same)
            return last;
    }
    last = textValue(cell);
    return last;
}

QByteArray bytes(sqlite3_stmt *statement, int column)
{
    sqlite3_value *cell = cellOf(statement, column);
    if (sqlite3_value_type(cell) == SQLITE_TEXT) {
        const unsigned char *utf8 = sqlite3_value_text(cell);
        const int size = sqlite3_value_bytes(cell);
        if (utf8 && isAscii(utf8, size))
            return QByteArray(reinterpret_cast<const char *>(utf8), size);
    }
    // Other text goes through UTF-16 and back to UTF-8, so malformed bytes come out replaced, as
    // they do by way of value().
    return variantOf(cell).toByteArray();
}

bool beginReads(sqlite3 *db, Statement *begin)
{
    // Autocommit is off while a transaction is open, so a nested call returns false and starts
    // nothing.
    if (!db || !begin || !sqlite3_get_autocommit(db))
        return false;
    const int rc = sqlite3_step(begin->get());
    // BEGIN has taken effect with the step; the reset only readies the kept statement for its next
    // use.
    begin->reset();
    return rc == SQLITE_DONE && !sqlite3_get_autocommit(db);
}

void endReads(sqlite3 *db, Statement *commit)
{
    // Whichever transaction is open on db gets ended, a caller's too, so this belongs only after a
    // beginReads() that returned true.
    if (!db || sqlite3_get_autocommit(db))
        return;
    if (commit) {
        sqlite3_step(commit->get());
        commit->reset();
    }
    // The flag, not the result of COMMIT, decides: it is still off if the commit failed or no
    // commit statement was given.
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace SqliteColumns
