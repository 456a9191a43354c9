#include "issuedata/termindex.h"

#include <QHash>
#include <QLocale>

#include <sqlite3.h>

#include <algorithm>

namespace {

// The longest LIKE pattern SQLite accepts by default; a longer one makes the
// statement fail, so it matches nothing.
constexpr int kMaxPatternBytes = 50000;

// A column read as the SQL driver hands it to the program as text.
QString columnText(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return QString::number(sqlite3_column_double(statement, column), 'g', QLocale::FloatingPointShortest);
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    }
}

// A join key: SQLite's value classes compare as NULL < numbers < text < blob.
struct Key {
    int kind = 0;          // 0 null, 1 number, 2 text, 3 blob
    double number = 0;
    qint64 integer = 0;
    bool isInteger = false;
    QByteArray bytes;

    static Key read(sqlite3_stmt *statement, int column)
    {
        Key k;
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            k.kind = 1;
            k.isInteger = true;
            k.integer = sqlite3_column_int64(statement, column);
            k.number = double(k.integer);
            break;
        case SQLITE_FLOAT:
            k.kind = 1;
            k.number = sqlite3_column_double(statement, column);
            break;
        default:
            k.kind = sqlite3_column_type(statement, column) == SQLITE_TEXT ? 2 : 3;
            k.bytes = QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                                 sqlite3_column_bytes(statement, column));
            break;
        }
        return k;
    }

    bool operator<(const Key &o) const
    {
        if (kind != o.kind)
            return kind < o.kind;
        if (kind == 1) {
            if (isInteger && o.isInteger)
                return integer < o.integer;
            return number < o.number;
        }
        return bytes < o.bytes;
    }
};

struct Connection {
    sqlite3 *db = nullptr;
    ~Connection() { sqlite3_close(db); }
};

struct Statement {
    sqlite3_stmt *s = nullptr;
    ~Statement() { sqlite3_finalize(s); }
};

} // namespace

std::shared_ptr<const TermIndex> TermIndex::load(const QString &path)
{
    Connection c;
    if (sqlite3_open_v2(path.toUtf8().constData(), &c.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return nullptr;

    // Page ids by word id, in the order the join's index would give them.
    struct PageRow {
        Key pageKey;
        QString pageId;
    };
    QHash<QByteArray, QVector<PageRow>> pagesOfTerm;
    {
        Statement q;
        if (sqlite3_prepare_v2(c.db, "SELECT term_id, page_id FROM page_term", -1, &q.s, nullptr) != SQLITE_OK)
            return nullptr;
        int rc;
        while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
            if (sqlite3_column_type(q.s, 0) == SQLITE_NULL)
                continue;  // NULL joins nothing
            const Key termKey = Key::read(q.s, 0);
            QByteArray hashKey = QByteArray::number(termKey.kind) + ':';
            hashKey += termKey.kind == 1 ? QByteArray::number(termKey.number, 'g', 17) : termKey.bytes;
            pagesOfTerm[hashKey].append(PageRow{Key::read(q.s, 1), columnText(q.s, 1)});
        }
        if (rc != SQLITE_DONE)
            return nullptr;
    }

    auto index = std::make_shared<TermIndex>();
    Statement q;
    if (sqlite3_prepare_v2(c.db, "SELECT id, name FROM term", -1, &q.s, nullptr) != SQLITE_OK)
        return nullptr;
    QHash<QByteArray, QPair<int, int>> placed;  // word id -> range in m_pages
    int rc;
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
        if (sqlite3_column_type(q.s, 0) == SQLITE_NULL || sqlite3_column_type(q.s, 1) == SQLITE_NULL)
            continue;  // joins nothing, or never matches
        const Key termKey = Key::read(q.s, 0);
        QByteArray hashKey = QByteArray::number(termKey.kind) + ':';
        hashKey += termKey.kind == 1 ? QByteArray::number(termKey.number, 'g', 17) : termKey.bytes;
        Term term;
        term.name = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(q.s, 1)), sqlite3_column_bytes(q.s, 1));
        term.word = columnText(q.s, 1);
        auto done = placed.constFind(hashKey);
        if (done == placed.constEnd()) {
            QVector<PageRow> rows = pagesOfTerm.take(hashKey);
            std::stable_sort(rows.begin(), rows.end(),
                             [](const PageRow &a, const PageRow &b) { return a.pageKey < b.pageKey; });
            const int first = index->m_pages.size();
            for (const PageRow &row : rows)
                index->m_pages.append(row.pageId);
            done = placed.insert(hashKey, qMakePair(first, int(rows.size())));
        }
        term.firstPage = done->first;
        term.pageCount = done->second;
        if (term.pageCount > 0)
            index->m_terms.append(term);
    }
    if (rc != SQLITE_DONE)
        return nullptr;
    return index;
}

QVector<TermIndex::Hit> TermIndex::search(const QString &pattern) const
{
    QVector<Hit> hits;
    const QByteArray like = pattern.toUtf8();
    if (like.size() > kMaxPatternBytes)
        return hits;
    for (const Term &term : m_terms) {
        if (sqlite3_strlike(like.constData(), term.name.constData(), 0) != 0)
            continue;
        for (int i = 0; i < term.pageCount; ++i)
            hits.append(Hit{term.word, m_pages.at(term.firstPage + i)});
    }
    return hits;
}
