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
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

Statement::Statement(sqlite3 *db, const char *sql)
{
    if (db && sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

Statement::~Statement() { sqlite3_finalize(m_statement); }

bool Statement::next() { return m_statement && sqlite3_step(m_statement) == SQLITE_ROW; }

bool Statement::bind(int index, const QVariant &value)
{
    if (!m_statement)
        return false;
    const int at = index + 1;
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(m_statement, at);
    } else {
        switch (int(value.type())) {
        case QVariant::ByteArray: {
            const QByteArray bytes = value.toByteArray();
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
}

namespace {

bool isAscii(const unsigned char *text, int size)
{
    unsigned char any = 0;
    for (int i = 0; i < size; ++i)
        any |= text[i];
    return any < 0x80;
}

// Text as the driver reads it: SQLite's own UTF-16 of the value. Plain ASCII
// reads the same either way and is taken as it stands.
QString textValue(sqlite3_stmt *statement, int column)
{
    const unsigned char *utf8 = sqlite3_column_text(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    if (utf8 && isAscii(utf8, size))
        return QString::fromLatin1(reinterpret_cast<const char *>(utf8), size);
    const void *utf16 = sqlite3_column_text16(statement, column);
    return QString(static_cast<const QChar *>(utf16), sqlite3_column_bytes16(statement, column) / int(sizeof(QChar)));
}

// QString::number(n): the C locale's digits, a minus sign and no grouping.
QString integerText(qint64 n)
{
    char digits[24];
    char *end = digits + sizeof digits, *p = end;
    quint64 magnitude = n < 0 ? 0 - quint64(n) : quint64(n);
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (n < 0)
        *--p = '-';
    return QString::fromLatin1(p, int(end - p));
}

} // namespace

QVariant value(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_NULL:
        return QVariant(QVariant::String);
    default:
        return textValue(statement, column);
    }
}

QString text(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_TEXT:
        return textValue(statement, column);
    case SQLITE_INTEGER:
        return integerText(sqlite3_column_int64(statement, column));
    case SQLITE_NULL:
        return QString();
    default:
        return value(statement, column).toString();
    }
}

QString Statement::repeatedText(int column) const
{
    if (!m_statement || column < 0 || sqlite3_column_type(m_statement, column) != SQLITE_TEXT)
        return SqliteColumns::text(m_statement, column);
    if (column >= m_repeated.size())
        m_repeated.resize(column + 1);
    QString &last = m_repeated[column];
    const unsigned char *utf8 = sqlite3_column_text(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    // The same plain ASCII as the last value: the same text.
    if (utf8 && !last.isNull() && last.size() == size) {
        const QChar *c = last.constData();
        bool same = true;
        for (int i = 0; same && i < size; ++i)
            same = utf8[i] < 0x80 && c[i].unicode() == utf8[i];
        if (same)
            return last;
    }
    last = textValue(m_statement, column);
    return last;
}

QByteArray bytes(sqlite3_stmt *statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_TEXT) {
        const unsigned char *utf8 = sqlite3_column_text(statement, column);
        const int size = sqlite3_column_bytes(statement, column);
        if (utf8 && isAscii(utf8, size))
            return QByteArray(reinterpret_cast<const char *>(utf8), size);
    }
    return value(statement, column).toByteArray();
}

} // namespace SqliteColumns
