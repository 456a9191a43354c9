#include "issuedata/termindex.h"

#include "issuedata/sqlitecolumns.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The longest LIKE pattern SQLite accepts by default; a longer one makes the
// statement fail, so it matches nothing.
constexpr int kMaxPatternBytes = 50000;

// A join key: SQLite's value classes compare as NULL < numbers < text < blob.
struct Key {
    int kind = 0; // 0 null, 1 number, 2 text, 3 blob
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

// Appends a word as LIKE reads it (up to a NUL) with ASCII letters in lower
// case, and a NUL; returns its size.
int appendFolded(QByteArray &to, const char *text)
{
    const int size = text ? int(qstrlen(text)) : 0;
    const int at = to.size();
    to.append(text, size);
    to.append('\0');
    for (char *c = to.data() + at, *end = c + size; c != end; ++c) {
        if (*c >= 'A' && *c <= 'Z')
            *c = char(*c - 'A' + 'a');
    }
    return size;
}

// A LIKE pattern made ready for many words. Patterns of ASCII text and "%"
// only are matched here; others go through SQLite's own comparison. Words
// are held with ASCII letters in lower case, which LIKE does not tell apart.
class Like
{
public:
    explicit Like(const QString &pattern)
    {
        if (pattern.isNull())
            return; // bound as NULL: no row matches
        m_pattern = pattern.toUtf8();
        if (m_pattern.size() > kMaxPatternBytes)
            return; // the statement fails
        m_any = true;
        for (const char c : qAsConst(m_pattern)) {
            if (uchar(c) >= 0x80 || c == '_' || c == '\0')
                return;
        }
        m_own = true;
        appendFolded(m_text, m_pattern.constData());
        m_text.chop(1);
        // The literal parts between the "%" signs (empty ones too).
        const std::string_view text(m_text.constData(), size_t(m_text.size()));
        size_t from = 0;
        for (size_t at; (at = text.find('%', from)) != std::string_view::npos; from = at + 1)
            m_segments.append(text.substr(from, at - from));
        m_segments.append(text.substr(from));
        m_wild = m_segments.size() > 1;
    }

    // name: a word as appendFolded() leaves it, size bytes and a NUL.
    bool matches(const char *name, int size) const
    {
        if (!m_any)
            return false;
        if (!m_own)
            return sqlite3_strlike(m_pattern.constData(), name, 0) == 0;
        const std::string_view word(name, size_t(size));
        if (!m_wild)
            return word == m_segments.first();
        const std::string_view first = m_segments.first(), last = m_segments.last();
        if (word.size() < first.size() + last.size() || word.compare(0, first.size(), first) != 0
            || word.compare(word.size() - last.size(), last.size(), last) != 0)
            return false;
        // The middle parts in order, each as early as it comes.
        size_t from = first.size();
        const size_t end = word.size() - last.size();
        for (int i = 1; i + 1 < m_segments.size(); ++i) {
            const std::string_view part = m_segments.at(i);
            if (part.empty())
                continue;
            const size_t at = word.substr(0, end).find(part, from);
            if (at == std::string_view::npos)
                return false;
            from = at + part.size();
        }
        return true;
    }

    // A part every matching word holds (the first non-empty one between
    // "%" signs), or empty when there is none to look for.
    std::string_view anchor() const
    {
        if (!m_any || !m_own || !m_wild)
            return {};
        for (int i = 1; i + 1 < m_segments.size(); ++i) {
            if (!m_segments.at(i).empty())
                return m_segments.at(i);
        }
        return {};
    }

private:
    QByteArray m_pattern; // UTF-8, for SQLite
    QByteArray m_text;    // lower case, for the own comparison
    QVector<std::string_view> m_segments;
    bool m_any = false, m_own = false, m_wild = false;
};

// Where part (not empty) first lies in block at or after from, or npos. The
// words' block is scanned sixteen bytes at a time for the part's first and
// last bytes together, and only where both are in place is the rest
// compared: a short part like "ar" is otherwise met at every "a".
size_t findPart(std::string_view block, size_t from, std::string_view part)
{
    const size_t n = part.size(), size = block.size();
    if (n == 0 || size < n || from > size - n)
        return std::string_view::npos;
    const char *hay = block.data();
    size_t i = from;
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(part.front()), last = _mm_set1_epi8(part.back());
    for (; i + n - 1 + 16 <= size; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + i + n - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        for (; mask; mask &= mask - 1) {
            const size_t at = i + size_t(__builtin_ctz(mask));
            if (n <= 2 || std::memcmp(hay + at + 1, part.data() + 1, n - 2) == 0)
                return at;
        }
    }
#endif
    for (; i + n <= size; ++i) {
        if (hay[i] == part.front() && std::memcmp(hay + i, part.data(), n) == 0)
            return i;
    }
    return std::string_view::npos;
}

} // namespace

std::shared_ptr<const TermIndex> TermIndex::load(const QString &path, const std::atomic<bool> *cancelled)
{
    int rows = 0;
    auto stopped = [&rows, cancelled] { return cancelled && (++rows & 1023) == 0 && cancelled->load(); };
    Connection c;
    if (sqlite3_open_v2(path.toUtf8().constData(), &c.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return nullptr;

    // Word ids compare as SQLite compares them: numbers by value, text and
    // blobs by their bytes.
    QHash<double, int> numberGroups;
    QHash<QByteArray, int> bytesGroups;
    auto groupKey = [](const Key &k) {
        QByteArray key(1, char('0' + k.kind));
        return key + k.bytes;
    };

    // Page ids by word id, in the order the join's index would give them.
    struct PageRow {
        Key pageKey;
        int slot = 0; // in m_distinctPages
    };
    QVector<QVector<PageRow>> groups;
    auto index = std::make_shared<TermIndex>();
    {
        // One slot per numeric page id, and per text of the others.
        QHash<qint64, int> numericSlots;
        QHash<QString, int> textSlots;
        int nullSlot = 0; // a NULL id reads as a null text, which a hash takes for an empty one
        auto slotOfText = [&index, &textSlots, &nullSlot](const QString &text) {
            int &slot = text.isNull() ? nullSlot : textSlots[text];
            if (slot == 0) {
                index->m_distinctPages.append(text);
                slot = index->m_distinctPages.size();
            }
            return slot - 1;
        };
        Statement q;
        if (sqlite3_prepare_v2(c.db, "SELECT term_id, page_id FROM page_term", -1, &q.s, nullptr) != SQLITE_OK)
            return nullptr;
        int rc;
        while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
            if (stopped())
                return nullptr;
            if (sqlite3_column_type(q.s, 0) == SQLITE_NULL)
                continue; // NULL joins nothing
            const Key termKey = Key::read(q.s, 0);
            int &group = termKey.kind == 1 ? numberGroups[termKey.number] : bytesGroups[groupKey(termKey)];
            if (group == 0) {
                groups.append(QVector<PageRow>());
                group = groups.size();
            }
            PageRow row{Key::read(q.s, 1)};
            if (row.pageKey.kind == 1 && row.pageKey.isInteger) {
                int &slot = numericSlots[row.pageKey.integer];
                if (slot == 0)
                    slot = slotOfText(SqliteColumns::text(q.s, 1)) + 1;
                row.slot = slot - 1;
            } else {
                row.slot = slotOfText(SqliteColumns::text(q.s, 1));
            }
            groups[group - 1].append(row);
        }
        if (rc != SQLITE_DONE)
            return nullptr;
    }

    Statement q;
    if (sqlite3_prepare_v2(c.db, "SELECT id, name FROM term", -1, &q.s, nullptr) != SQLITE_OK)
        return nullptr;
    QVector<QPair<int, int>> placed(groups.size(), qMakePair(-1, 0)); // group -> range in m_pageSlots
    // Built so, SQLite's LIKE matches no blob.
    const bool blobsNeverMatch = sqlite3_compileoption_used("LIKE_DOESNT_MATCH_BLOBS") != 0;
    int rc;
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
        if (stopped())
            return nullptr;
        if (sqlite3_column_type(q.s, 0) == SQLITE_NULL || sqlite3_column_type(q.s, 1) == SQLITE_NULL
            || (blobsNeverMatch && sqlite3_column_type(q.s, 1) == SQLITE_BLOB))
            continue; // joins nothing, or never matches
        const Key termKey = Key::read(q.s, 0);
        const int group = termKey.kind == 1 ? numberGroups.value(termKey.number) : bytesGroups.value(groupKey(termKey));
        if (group == 0)
            continue; // on no page
        QPair<int, int> &range = placed[group - 1];
        if (range.first < 0) {
            QVector<PageRow> &pages = groups[group - 1];
            std::stable_sort(pages.begin(), pages.end(),
                             [](const PageRow &a, const PageRow &b) { return a.pageKey < b.pageKey; });
            range = qMakePair(index->m_pageSlots.size(), int(pages.size()));
            for (const PageRow &row : qAsConst(pages))
                index->m_pageSlots.append(row.slot);
            pages = QVector<PageRow>();
        }
        Term term;
        // The text first: reading the bytes may change how the value reads.
        term.word = SqliteColumns::text(q.s, 1);
        term.nameAt = index->m_names.size();
        term.nameSize = appendFolded(index->m_names, reinterpret_cast<const char *>(sqlite3_column_text(q.s, 1)));
        term.firstPage = range.first;
        term.pageCount = range.second;
        index->m_terms.append(term);
    }
    if (rc != SQLITE_DONE)
        return nullptr;
    return index;
}

QVector<int> TermIndex::matchingWords(const QString &pattern) const
{
    QVector<int> places;
    const Like like(pattern);
    const char *names = m_names.constData();
    const std::string_view anchor = like.anchor();
    if (!anchor.empty()) {
        // Only words that hold the part can match: the part is looked for in
        // the block of all words at once, and each word it is found in is
        // matched whole, in the words' order.
        const std::string_view block(names, size_t(m_names.size()));
        auto from = m_terms.cbegin();
        for (size_t at = findPart(block, 0, anchor); at != std::string_view::npos;) {
            // The word the part lies in (the parts hold no NUL, so it lies
            // in one word).
            auto next = from;
            while (next != m_terms.cend() && next->nameAt <= int(at))
                ++next;
            const auto term = next - 1;
            if (like.matches(names + term->nameAt, term->nameSize))
                places.append(int(term - m_terms.cbegin()));
            from = term + 1;
            if (from == m_terms.cend())
                break;
            at = findPart(block, size_t(from->nameAt), anchor);
        }
        return places;
    }
    places.reserve(m_terms.size());
    for (int i = 0; i < m_terms.size(); ++i) {
        const Term &term = m_terms.at(i);
        if (like.matches(names + term.nameAt, term.nameSize))
            places.append(i);
    }
    return places;
}

QVector<TermIndex::Hit> TermIndex::search(const QString &pattern) const
{
    QVector<Hit> hits;
    for (const int place : matchingWords(pattern)) {
        const Term &term = m_terms.at(place);
        for (int i = 0; i < term.pageCount; ++i)
            hits.append(Hit{term.word, m_distinctPages.at(m_pageSlots.at(term.firstPage + i))});
    }
    return hits;
}
