// The areas of the open issue with their extra contents, and the look-ups
// of its extra-content rows by area and by page: the restricted flag, the
// area's own icon and the first area of a page. Where the rows of both lie
// is found as the issue opens, on workers beside the reader's first page;
// the records and answers are read from those rows when asked, so that what
// the open issue holds does not grow with its pages. The look-ups' rows are
// kept until the issue's connection is released, and found again in the
// file when next asked.
#include "issuedata/issuemanager.h"

#include "foundation/filemanager.h"
#include "foundation/pathguard.h"
#include "issuedata/sqlitecolumns.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QThreadPool>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>

namespace {

bool readRestricted(const QVariant &value)
{
    if (value.isNull())
        return false;
    const QString text = value.toString().trimmed();
    return !(text.isEmpty() || text == QLatin1String("0")
             || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

// The key under which a stored id is kept: its text, as a bound text value
// equal to it would read. NULL and binary values equal no bound text.
bool storedKey(const QVariant &value, QString *key)
{
    if (value.isNull() || value.type() == QVariant::ByteArray)
        return false;
    *key = value.toString();
    return true;
}

// storedKey of a column of the current row, without the value in between.
bool storedKeyAt(const SqliteColumns::Statement &query, int column, QString *key)
{
    const int type = sqlite3_column_type(query.get(), column);
    if (type == SQLITE_NULL || type == SQLITE_BLOB)
        return false;
    *key = query.text(column);
    return true;
}

// Whether the table could hold a row equal to the bound text that no key
// spells the same way: the id columns compare numbers, so a number written
// otherwise ("012", " 12", "12.0") can equal a stored integer. Such a rare
// question is asked of the file itself.
bool mayEqualOtherwise(const QString &key)
{
    bool isNumber = false;
    key.trimmed().toDouble(&isNumber);
    if (!isNumber)
        return false;
    bool isInteger = false;
    const qlonglong n = key.toLongLong(&isInteger);
    return !(isInteger && QString::number(n) == key);
}

// The page position a stored value equals when an integer is bound against
// it: integers and whole reals, and text that spells the integer.
bool positionKey(const QVariant &value, int *key)
{
    if (value.isNull())
        return false;
    switch (value.type()) {
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong: {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return false;
        *key = int(n);
        return true;
    }
    case QVariant::Double: {
        const double d = value.toDouble();
        if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            return false;
        *key = int(d);
        return true;
    }
    case QVariant::String: {
        bool ok = false;
        const int n = value.toString().toInt(&ok);
        if (!ok || QString::number(n) != value.toString())
            return false;
        *key = n;
        return true;
    }
    default:
        return false;
    }
}

// The extra contents of an area as its record carries them.
struct Extra {
    QString title, caption, type, viewMode;
    bool embedded = false, restricted = false;
    QByteArray definition;
    int groupId = 0;
};

// A flag column of the current row as readRestricted reads its value,
// without the value in between for plain text and integers.
bool flagAt(const SqliteColumns::Statement &query, int column)
{
    sqlite3_stmt *statement = query.get();
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
        // Its text is "0" for 0 only.
        return sqlite3_column_int64(statement, column) != 0;
    case SQLITE_TEXT: {
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        unsigned char any = 0;
        for (int i = 0; i < size; ++i)
            any |= uchar(text[i]);
        // Other text trims and folds as Unicode does: read as a value.
        if (!text || any >= 0x80)
            break;
        const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        int from = 0, to = size;
        while (from < to && blank(text[from]))
            ++from;
        while (to > from && blank(text[to - 1]))
            --to;
        const int length = to - from;
        return !(length == 0 || (length == 1 && text[from] == '0')
                 || (length == 5 && qstrnicmp(text + from, "false", 5) == 0));
    }
    default:
        break;
    }
    return readRestricted(query.value(column));
}

// The texts of a column that repeats a few values (types, modes, the page of
// rows in page order), made once and shared: equal stored values give equal
// texts. Other values are made each time.
class SharedTexts
{
public:
    QString text(const SqliteColumns::Statement &query, int column)
    {
        sqlite3_stmt *statement = query.get();
        const int type = sqlite3_column_type(statement, column);
        if (type == SQLITE_INTEGER) {
            const qint64 n = sqlite3_column_int64(statement, column);
            for (const Kept &kept : m_kept) {
                if (kept.integer && kept.number == n)
                    return kept.text;
            }
            return keep(Kept{true, n, QByteArray(), query.text(column)});
        }
        if (type != SQLITE_TEXT)
            return query.text(column);
        const char *raw = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        if (!raw || size > 64)
            return query.text(column);
        for (const Kept &kept : m_kept) {
            if (!kept.integer && kept.bytes.size() == size
                && std::memcmp(kept.bytes.constData(), raw, size_t(size)) == 0)
                return kept.text;
        }
        return keep(Kept{false, 0, QByteArray(raw, size), query.text(column)});
    }

private:
    struct Kept {
        bool integer;
        qint64 number;
        QByteArray bytes;
        QString text;
    };
    QString keep(Kept kept)
    {
        // The latest few: rows of one page come together.
        if (m_kept.size() == 16)
            m_kept.removeFirst();
        m_kept.append(std::move(kept));
        return m_kept.last().text;
    }
    QVector<Kept> m_kept;
};

// The columns of an extra-content row as a few values repeat in them.
struct ExtraTexts {
    SharedTexts type, viewMode;
};

// Whether two columns of the current row hold the same text.
bool sameText(const SqliteColumns::Statement &query, int a, int b)
{
    sqlite3_stmt *statement = query.get();
    if (sqlite3_column_type(statement, a) != SQLITE_TEXT || sqlite3_column_type(statement, b) != SQLITE_TEXT)
        return false;
    const void *textA = sqlite3_column_text(statement, a);
    const int sizeA = sqlite3_column_bytes(statement, a);
    const void *textB = sqlite3_column_text(statement, b);
    const int sizeB = sqlite3_column_bytes(statement, b);
    return textA && textB && sizeA == sizeB && std::memcmp(textA, textB, size_t(sizeA)) == 0;
}

// The group id as the column's text read as an integer.
int groupIdAt(const SqliteColumns::Statement &query, int column)
{
    sqlite3_stmt *statement = query.get();
    if (sqlite3_column_type(statement, column) == SQLITE_INTEGER) {
        const qint64 n = sqlite3_column_int64(statement, column);
        return n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max() ? 0 : int(n);
    }
    return query.text(column).trimmed().toInt();
}

// The first row of an area id is the one that counts, as a look-up by area
// id would find it.
void readExtraFields(const SqliteColumns::Statement &query, Extra &e, ExtraTexts &texts)
{
    // The caption, as a rule, repeats the title; compared as stored,
    // before either is read as text.
    const bool captionIsTitle = sameText(query, 1, 2);
    e.title = query.text(1);
    e.caption = captionIsTitle ? e.title : query.text(2);
    e.type = texts.type.text(query, 3);
    e.embedded = flagAt(query, 4);
    e.viewMode = texts.viewMode.text(query, 5);
    e.definition = query.bytes(6);
    e.groupId = groupIdAt(query, 7);
    e.restricted = flagAt(query, 8);
}

void readExtra(const SqliteColumns::Statement &query, const QString &areaId, QHash<QString, Extra> &extras,
               ExtraTexts &texts)
{
    const int known = extras.size();
    Extra &e = extras[areaId];
    if (extras.size() != known)
        readExtraFields(query, e, texts);
}

// The position of the page with the id, 0 when there is none.
int pagePosition(const QHash<QString, PageRecord> &pages, const QString &pageId)
{
    const auto page = pages.constFind(pageId);
    return page == pages.constEnd() ? 0 : page->position;
}

// An "extra" area's extra contents.
void applyExtra(AreaRecord &area, const Extra *e)
{
    area.title = e->title;
    area.caption = e->caption;
    area.extraType = e->type;
    area.embedded = e->embedded;
    area.viewMode = e->viewMode;
    area.definition = e->definition;
    area.groupId = e->groupId;
    area.restricted = e->restricted;
}

// An "extra" area's extra contents, when the table has them.
void fillExtra(AreaRecord &area, const QHash<QString, Extra> &extras)
{
    const auto e = extras.constFind(area.id);
    if (e != extras.constEnd())
        applyExtra(area, &*e);
}

const char *const kExtrasStatement = "SELECT area_id, title, caption, type, embedded, view_mode, definition, "
                                     "group_id, restricted FROM extra_content";

// Whether the read was asked to stop, looked at every few hundred rows.
bool stopped(const std::atomic<bool> *cancelled, int row)
{
    return cancelled && (row & 255) == 0 && cancelled->load(std::memory_order_relaxed);
}

const char *const kAreaColumns = "area_id, type, x, y, width, height, x_norm, y_norm, page_id";
const char *const kExtraColumns =
    "area_id, title, caption, type, embedded, view_mode, definition, group_id, restricted";

// An area row's values (of kAreaColumns) but its page position and extras.
void readAreaFields(const SqliteColumns::Statement &query, const QString &areaId, const QString &issueCode,
                    SharedTexts &types, SharedTexts &pageIds, AreaRecord &area)
{
    area.id = areaId;
    area.type = types.text(query, 1);
    area.pageId = pageIds.text(query, 8);
    area.issueCode = issueCode;
    area.x = query.value(2);
    area.y = query.value(3);
    area.width = query.value(4);
    area.height = query.value(5);
    area.xNorm = query.value(6);
    area.yNorm = query.value(7);
    area.extra = area.type == QLatin1String("extra");
}

// The areas of the issue, added to areas and the pages' lists; the first
// row of an area id counts. An area's page position and an "extra" area's
// extra contents come from pages and extras when given, otherwise they are
// filled in later.
void readAreas(sqlite3 *db, const QString &issueCode, const QHash<QString, Extra> *extras,
               const QHash<QString, PageRecord> *pages, QHash<QString, AreaRecord> &areas,
               QHash<QString, QStringList> &areaIdsByPageId, const std::atomic<bool> *cancelled)
{
    SqliteColumns::Statement query(db, "SELECT area_id, type, x, y, width, height, x_norm, y_norm, page_id FROM area");
    SharedTexts types, pageIds;
    for (int row = 0; query.next(); ++row) {
        if (stopped(cancelled, row))
            return;
        const QString areaId = query.text(0);
        const int known = areas.size();
        AreaRecord &area = areas[areaId];
        if (areas.size() == known)
            continue;
        readAreaFields(query, areaId, issueCode, types, pageIds, area);
        if (pages)
            area.pagePosition = pagePosition(*pages, area.pageId);
        if (area.extra && extras)
            fillExtra(area, *extras);
        areaIdsByPageId[area.pageId].append(areaId);
    }
}

// Steps a statement as the SQL module runs one: false when its first step
// fails (the statement did not run); a later failure ends the rows.
class Rows
{
public:
    explicit Rows(SqliteColumns::Statement &query)
        : m_query(query)
    {}
    bool ran()
    {
        if (!m_query.isValid())
            return false;
        m_rc = sqlite3_step(m_query.get());
        return m_rc == SQLITE_ROW || m_rc == SQLITE_DONE;
    }
    bool next()
    {
        if (m_first) {
            m_first = false;
            return m_rc == SQLITE_ROW;
        }
        return sqlite3_step(m_query.get()) == SQLITE_ROW;
    }

private:
    SqliteColumns::Statement &m_query;
    int m_rc = SQLITE_ERROR;
    bool m_first = true;
};

// A read-only connection of the calling thread to the issue's file, which is
// never made here; closed when it goes.
class OwnConnection
{
public:
    explicit OwnConnection(const QString &path)
    {
        // Used by this thread alone: SQLite need not lock it per call.
        if (path.isEmpty()
            || sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
                != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
            return;
        }
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~OwnConnection() { sqlite3_close(m_db); }
    // The connection, closed by the caller from then on.
    sqlite3 *take()
    {
        sqlite3 *db = m_db;
        m_db = nullptr;
        return db;
    }
    OwnConnection(const OwnConnection &) = delete;
    OwnConnection &operator=(const OwnConnection &) = delete;
    sqlite3 *db() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// Whether the column's text is "extra", as readAreaFields reads the type:
// only a text or the bytes of one can be.
bool isExtraType(const SqliteColumns::Statement &query, int column)
{
    const int type = sqlite3_column_type(query.get(), column);
    if (type != SQLITE_TEXT && type != SQLITE_BLOB)
        return false;
    const void *bytes = type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_column_text(query.get(), column))
                                            : sqlite3_column_blob(query.get(), column);
    return bytes && sqlite3_column_bytes(query.get(), column) == 5 && std::memcmp(bytes, "extra", 5) == 0;
}

// The name under which a table's rowid is selected: the first of SQLite's
// three names that no column of the table takes; empty when all are taken.
QByteArray rowidName(sqlite3 *db, const char *table)
{
    SqliteColumns::Statement info(db, QByteArray("PRAGMA main.table_info(").append(table).append(')').constData());
    QSet<QString> declared;
    while (info.next())
        declared.insert(info.text(1).toLower());
    for (const char *name : {"rowid", "_rowid_", "oid"}) {
        if (!declared.contains(QLatin1String(name)))
            return name;
    }
    return QByteArray();
}

// The first extra-content row of each area id, by rowid, as readExtra
// counts them; false when the table's rows cannot be reached by rowid.
bool scanExtraRows(sqlite3 *db, QHash<QString, qint64> &rows, const std::atomic<bool> *cancelled)
{
    const QByteArray rowid = rowidName(db, "extra_content");
    if (rowid.isEmpty())
        return false;
    SqliteColumns::Statement query(db,
                                   QByteArray("SELECT ")
                                       .append(kExtraColumns)
                                       .append(", ")
                                       .append(rowid)
                                       .append(" FROM extra_content")
                                       .constData());
    if (!query.isValid())
        return false;
    const int rowColumn = 9;
    for (int row = 0; query.next() && !stopped(cancelled, row); ++row) {
        const QString key = query.text(0);
        if (!rows.contains(key))
            rows.insert(key, sqlite3_column_int64(query.get(), rowColumn));
    }
    return true;
}

} // namespace

// Where the areas lie in the issue's file: for each area id its first row
// (with the first extra-content row of the id, for an "extra" one), found
// by the id's hash and by its page's, in the order of the table. A record is
// read from its row when asked, through the connection the index was made
// on, and checked against the id or page asked for (hashes may collide).
// A file whose rows cannot be reached by rowid is read whole instead.
struct IssueManager::AreaIndex {
    struct Entry {
        uint hash;
        int order;
        qint64 row;
        qint64 extraRow;
    };
    struct Scanned {
        QString id;
        uint pageHash;
        qint64 row;
        bool extra;
    };

    explicit AreaIndex(QString code)
        : issueCode(std::move(code))
    {}
    ~AreaIndex()
    {
        areaAt.reset();
        extraAt.reset();
        sqlite3_close(db);
    }
    AreaIndex(const AreaIndex &) = delete;
    AreaIndex &operator=(const AreaIndex &) = delete;

    QString issueCode;
    sqlite3 *db = nullptr;
    QByteArray areaRowid, extraRowid;
    std::vector<Entry> byId, byPage;
    // The whole issue's areas, for a file read whole.
    bool whole = false;
    QHash<QString, AreaRecord> areas;
    QHash<QString, PageAreaIds> areaIdsByPageId;
    // The first rows of the area ids, while the index is made.
    std::vector<Scanned> scanned;
    bool areasScanned = false;
    std::unique_ptr<SqliteColumns::Statement> areaAt, extraAt;

    static bool byHash(const Entry &a, const Entry &b) { return a.hash < b.hash; }

    void scanAreas(const std::atomic<bool> *cancelled)
    {
        // A record is a few pages of the file away: the connection, kept
        // while the issue is open, caches little.
        sqlite3_exec(db, "PRAGMA cache_size = -256", nullptr, nullptr, nullptr);
        areaRowid = rowidName(db, "area");
        if (areaRowid.isEmpty())
            return;
        SqliteColumns::Statement query(
            db,
            QByteArray("SELECT ").append(kAreaColumns).append(", ").append(areaRowid).append(" FROM area").constData());
        if (!query.isValid())
            return;
        QSet<QString> seen;
        for (int row = 0; query.next(); ++row) {
            if (stopped(cancelled, row))
                return;
            const QString id = query.text(0);
            const int known = seen.size();
            seen.insert(id);
            if (seen.size() == known)
                continue;
            scanned.push_back(
                Scanned{id, qHash(query.text(8)), sqlite3_column_int64(query.get(), 9), isExtraType(query, 1)});
        }
        areasScanned = true;
    }

    // Puts the index together with the extra rows found; reads the file whole
    // when its rows could not be reached.
    void finish(const QHash<QString, qint64> &extraRows, bool extrasScanned, const QHash<QString, PageRecord> *pages)
    {
        if (!areasScanned || !extrasScanned) {
            whole = true;
            scanned = std::vector<Scanned>();
            readWhole(pages, areas, &areaIdsByPageId);
        } else {
            extraRowid = rowidName(db, "extra_content");
            byId.reserve(scanned.size());
            byPage.reserve(scanned.size());
            for (size_t i = 0; i < scanned.size(); ++i) {
                const Scanned &a = scanned[i];
                const qint64 extraRow = a.extra ? extraRows.value(a.id, -1) : -1;
                byId.push_back(Entry{qHash(a.id), int(i), a.row, extraRow});
                byPage.push_back(Entry{a.pageHash, int(i), a.row, extraRow});
            }
            scanned = std::vector<Scanned>();
            const auto order = [](const Entry &a, const Entry &b) {
                return a.hash != b.hash ? a.hash < b.hash : a.order < b.order;
            };
            std::sort(byId.begin(), byId.end(), order);
            std::sort(byPage.begin(), byPage.end(), order);
        }
        // What the scan brought into the connection's cache is let go.
        if (db)
            sqlite3_db_release_memory(db);
    }

    // Every area, as the whole file gives them.
    void readWhole(const QHash<QString, PageRecord> *pages, QHash<QString, AreaRecord> &into,
                   QHash<QString, PageAreaIds> *idsByPage)
    {
        QHash<QString, Extra> extras;
        {
            SqliteColumns::Statement query(db, kExtrasStatement);
            ExtraTexts texts;
            while (query.next())
                readExtra(query, query.text(0), extras, texts);
        }
        QHash<QString, QStringList> lists;
        readAreas(db, issueCode, &extras, pages, into, lists, nullptr);
        if (idsByPage) {
            idsByPage->reserve(lists.size());
            for (auto it = lists.begin(); it != lists.end(); ++it)
                idsByPage->insert(it.key(), PageAreaIds{std::move(it.value()), -1});
        }
    }

    // The record of the entry's row, when that row's id (or page) is the
    // one asked for.
    bool read(const Entry &entry, const QString *id, const QString *pageId, const QHash<QString, PageRecord> &pages,
              AreaRecord &area)
    {
        if (!areaAt)
            areaAt.reset(new SqliteColumns::Statement(db,
                                                      QByteArray("SELECT ")
                                                          .append(kAreaColumns)
                                                          .append(" FROM area WHERE ")
                                                          .append(areaRowid)
                                                          .append(" = ?")
                                                          .constData()));
        if (!areaAt->bind(0, entry.row) || !areaAt->next()) {
            areaAt->reset();
            return false;
        }
        const QString areaId = areaAt->text(0);
        SharedTexts types, pageIds;
        const bool asked = !id || areaId == *id;
        if (asked)
            readAreaFields(*areaAt, areaId, issueCode, types, pageIds, area);
        areaAt->reset();
        if (!asked || (pageId && area.pageId != *pageId))
            return false;
        area.pagePosition = pagePosition(pages, area.pageId);
        if (area.extra && entry.extraRow >= 0) {
            if (!extraAt)
                extraAt.reset(new SqliteColumns::Statement(db,
                                                           QByteArray("SELECT ")
                                                               .append(kExtraColumns)
                                                               .append(" FROM extra_content WHERE ")
                                                               .append(extraRowid)
                                                               .append(" = ?")
                                                               .constData()));
            if (extraAt->bind(0, entry.extraRow) && extraAt->next()) {
                Extra extra;
                ExtraTexts texts;
                readExtraFields(*extraAt, extra, texts);
                applyExtra(area, &extra);
            }
            extraAt->reset();
        }
        return true;
    }

    bool findById(const QString &id, const QHash<QString, PageRecord> &pages, AreaRecord &area)
    {
        const auto range = std::equal_range(byId.cbegin(), byId.cend(), Entry{qHash(id), 0, 0, 0}, byHash);
        for (auto it = range.first; it != range.second; ++it) {
            if (read(*it, &id, nullptr, pages, area))
                return true;
        }
        return false;
    }

    QVector<AreaRecord> pageAreas(const QString &pageId, const QHash<QString, PageRecord> &pages)
    {
        QVector<AreaRecord> found;
        const auto range = std::equal_range(byPage.cbegin(), byPage.cend(), Entry{qHash(pageId), 0, 0, 0}, byHash);
        for (auto it = range.first; it != range.second; ++it) {
            AreaRecord area;
            if (read(*it, nullptr, &pageId, pages, area))
                found.append(std::move(area));
        }
        return found;
    }
};

// The read of the pages and areas, in parts that run side by side on
// workers, each on a connection of its own: the pages, the areas, their extra
// contents and the look-ups' answers. The part that ends last puts the areas
// together.
struct IssueManager::AreaRead {
    enum Part { Pages, AreaRows, ExtraRows, Facts, PartCount };

    QString path;
    QString issueCode;

    // What the read found, taken by the owner thread once it is done (the
    // pages once their part is).
    QHash<QString, PageRecord> pages;
    QMap<int, QString> pageIdsByPosition, pageLabelsByPosition;
    std::shared_ptr<AreaIndex> index;
    ExtraFactsState factsState = ExtraFactsUnread;
    std::vector<KeyedRow> factRowsByArea, firstRowByPage;
    int factsRowid = 0;
    QHash<int, QString> firstPageIdAtPosition;
    bool pagePositionsRead = false;
    // The first extra-content row of each area id, until the index has them.
    QHash<QString, qint64> extraRows;
    bool extraRowsScanned = false;

    // Each part is claimed once, by a worker or by the owner thread when it
    // needs the result before a worker has begun it.
    std::atomic<bool> claimed[PartCount] = {};
    std::atomic<int> remaining{PartCount};
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::condition_variable finishedChanged;
    bool partFinished[PartCount] = {};
    bool finished = false;
    // Owner thread only: set when the issue's connection was released while
    // the read was under way, as its look-up answers are then to be read
    // again when asked.
    bool factsDropped = false;

    bool claim(int part) { return !claimed[part].exchange(true); }
    // Runs a claimed part; the last one also puts the areas together.
    void run(int part)
    {
        {
            OwnConnection connection(path);
            if (connection.db() && !cancelled.load())
                read(part, connection);
        }
        const bool last = remaining.fetch_sub(1) == 1;
        if (last)
            assemble();
        {
            std::lock_guard<std::mutex> lock(mutex);
            partFinished[part] = true;
            // Only ever set: a part that ends after the last one has counted
            // itself down (its lock taken later) must not clear it.
            if (last)
                finished = true;
        }
        finishedChanged.notify_all();
    }
    // Until the part, or (for PartCount) the whole read, is done.
    void wait(int part)
    {
        std::unique_lock<std::mutex> lock(mutex);
        finishedChanged.wait(lock, [this, part] { return part == PartCount ? finished : partFinished[part]; });
    }
    void read(int part, OwnConnection &connection);
    void readFacts(sqlite3 *db);
    static bool readFactRows(sqlite3 *db, std::vector<KeyedRow> &byArea, std::vector<KeyedRow> &byPage, int *rowid,
                             const std::atomic<bool> *cancelled);
    void assemble();
};

void IssueManager::AreaRead::read(int part, OwnConnection &connection)
{
    sqlite3 *db = connection.db();
    switch (part) {
    case AreaRows: {
        // The records are read from this connection when asked: it stays
        // with the index.
        auto made = std::make_shared<AreaIndex>(issueCode);
        made->db = connection.take();
        made->scanAreas(&cancelled);
        index = std::move(made);
        break;
    }
    case ExtraRows:
        extraRowsScanned = scanExtraRows(db, extraRows, &cancelled);
        break;
    case Pages:
        readPages(db, pages, pageIdsByPosition, pageLabelsByPosition);
        break;
    case Facts:
        readFacts(db);
        break;
    }
}

namespace {

// The statements that read the facts' row by its rowid, by the name the
// table's rowid goes by (see rowidName).
const char *const kRowidNames[] = {"rowid", "_rowid_", "oid"};

const KeptSql &factRowStatement(int rowid)
{
    static const KeptSql statements[] = {
        KeptSql(QStringLiteral("SELECT area_id, page_id, restricted, icon FROM extra_content WHERE rowid = ?")),
        KeptSql(QStringLiteral("SELECT area_id, page_id, restricted, icon FROM extra_content WHERE _rowid_ = ?")),
        KeptSql(QStringLiteral("SELECT area_id, page_id, restricted, icon FROM extra_content WHERE oid = ?")),
    };
    return statements[rowid - 1];
}

} // namespace

bool IssueManager::AreaRead::readFactRows(sqlite3 *db, std::vector<KeyedRow> &byArea, std::vector<KeyedRow> &byPage,
                                          int *rowid, const std::atomic<bool> *cancelled)
{
    const QByteArray name = rowidName(db, "extra_content");
    *rowid = 0;
    for (int i = 0; i < 3; ++i) {
        if (name == kRowidNames[i])
            *rowid = i + 1;
    }
    if (!*rowid)
        return false;
    SqliteColumns::Statement query(db,
                                   QByteArray("SELECT area_id, page_id, restricted, icon, ")
                                       .append(name)
                                       .append(" FROM extra_content")
                                       .constData());
    Rows rows(query);
    if (!rows.ran())
        return false;
    // The first row of an id answers for it, as a look-up by that id finds.
    QSet<QString> areas, pages;
    for (int row = 0; rows.next(); ++row) {
        if (stopped(cancelled, row))
            return false;
        const qint64 at = sqlite3_column_int64(query.get(), 4);
        QString key;
        if (storedKeyAt(query, 0, &key) && !areas.contains(key)) {
            areas.insert(key);
            byArea.push_back(KeyedRow{qHash(key), at});
        }
        if (storedKeyAt(query, 1, &key) && !pages.contains(key)) {
            pages.insert(key);
            byPage.push_back(KeyedRow{qHash(key), at});
        }
    }
    const auto order = [](const KeyedRow &a, const KeyedRow &b) { return a.hash < b.hash; };
    std::sort(byArea.begin(), byArea.end(), order);
    std::sort(byPage.begin(), byPage.end(), order);
    return true;
}

void IssueManager::AreaRead::readFacts(sqlite3 *db)
{
    if (!readFactRows(db, factRowsByArea, firstRowByPage, &factsRowid, &cancelled)) {
        // Each question then goes to the file on its own.
        factsState = ExtraFactsUnreadable;
        return;
    }
    // The page at each position, as the first page row there names it.
    SqliteColumns::Statement pages(db, "SELECT id, position FROM page");
    Rows pageRows(pages);
    pagePositionsRead = pageRows.ran();
    while (pagePositionsRead && pageRows.next()) {
        int position = 0;
        if (positionKey(pages.value(1), &position) && !firstPageIdAtPosition.contains(position))
            firstPageIdAtPosition.insert(position, pages.value(0).toString());
    }
    factsState = ExtraFactsRead;
}

void IssueManager::AreaRead::assemble()
{
    if (cancelled.load() || !index)
        return;
    index->finish(extraRows, extraRowsScanned, &pages);
    extraRows = QHash<QString, qint64>();
}

QSizeF IssueManager::firstPageSize(const QString &issueCode)
{
    if (issueCode.isEmpty() || !PathGuard::isSafeComponent(issueCode))
        return {};
    const QString path = FileManager::getIssueDbPath(issueCode);
    if (!QFileInfo::exists(path))
        return {};
    OwnConnection connection(path);
    if (!connection.db())
        return {};
    SqliteColumns::Statement query(connection.db(), "SELECT width, height FROM page WHERE position = 1");
    if (!query.next())
        return {};
    const QSizeF size(query.value(0).toDouble(), query.value(1).toDouble());
    return size.width() > 0 && size.height() > 0 ? size : QSizeF();
}

void IssueManager::startAreaRead()
{
    dropAreaRead();
    auto read = std::make_shared<AreaRead>();
    read->path = FileManager::getIssueDbPath(m_issueCode);
    read->issueCode = m_issueCode;
    m_areaRead = read;
    for (int part = 0; part < AreaRead::PartCount; ++part) {
        QThreadPool::globalInstance()->start([read, part] {
            if (read->claim(part))
                read->run(part);
        });
    }
}

void IssueManager::finishAreaRead() const
{
    // The getters that ask are const: what they ask for is read once, here.
    if (m_areaRead)
        const_cast<IssueManager *>(this)->takeAreaRead();
}

void IssueManager::takeAreaRead()
{
    const std::shared_ptr<AreaRead> read = std::move(m_areaRead);
    m_areaRead.reset();
    if (!read)
        return;
    // The parts no worker has begun yet (the workers are busy) are read here.
    for (int part = 0; part < AreaRead::PartCount; ++part) {
        if (read->claim(part))
            read->run(part);
    }
    read->wait(AreaRead::PartCount);
    if (m_pages.isEmpty()) {
        m_pages = read->pages;
        m_pageIdsByPosition = read->pageIdsByPosition;
        m_pageLabelsByPosition = read->pageLabelsByPosition;
    }
    installAreaIndex(std::move(read->index));
    if (!read->factsDropped && read->factsState != ExtraFactsUnread && m_extraFactsState == ExtraFactsUnread) {
        m_extraFactsState = read->factsState;
        m_extraFactRowsByArea.swap(read->factRowsByArea);
        m_firstExtraRowByPage.swap(read->firstRowByPage);
        m_extraFactsRowid = read->factsRowid;
        m_firstPageIdAtPosition.swap(read->firstPageIdAtPosition);
        m_pagePositionsRead = read->pagePositionsRead;
    }
}

bool IssueManager::takeOpeningPages()
{
    if (!m_areaRead)
        return false;
    AreaRead &read = *m_areaRead;
    if (read.claim(AreaRead::Pages))
        read.run(AreaRead::Pages);
    read.wait(AreaRead::Pages);
    // Shared, not taken: the areas' part reads them still.
    m_pages = read.pages;
    m_pageIdsByPosition = read.pageIdsByPosition;
    m_pageLabelsByPosition = read.pageLabelsByPosition;
    return !m_pages.isEmpty();
}

void IssueManager::dropAreaRead()
{
    if (!m_areaRead)
        return;
    m_areaRead->cancelled = true;
    m_areaRead.reset();
}

void IssueManager::loadAreas()
{
    finishAreaRead();
    if (!issueDbReady())
        return;
    loadPages();
    OwnConnection connection(FileManager::getIssueDbPath(m_issueCode));
    if (!connection.db())
        return;
    auto index = std::make_shared<AreaIndex>(m_issueCode);
    index->db = connection.take();
    index->scanAreas(nullptr);
    QHash<QString, qint64> extraRows;
    const bool extrasScanned = scanExtraRows(index->db, extraRows, nullptr);
    index->finish(extraRows, extrasScanned, &m_pages);
    installAreaIndex(std::move(index));
}

void IssueManager::installAreaIndex(std::shared_ptr<AreaIndex> index)
{
    m_areaIndex.reset();
    m_areasWhole = false;
    clearAreaCaches();
    if (index && index->whole) {
        m_areas.swap(index->areas);
        m_areaIdsByPageId.swap(index->areaIdsByPageId);
        m_areasWhole = true;
    } else {
        m_areaIndex = std::move(index);
    }
}

void IssueManager::clearAreaCaches()
{
    m_areas.clear();
    m_areaIdsByPageId.clear();
    m_areaMaps.clear();
    m_areaPagesKept.clear();
    m_areasKeptById.clear();
    m_areasNotFound.clear();
}

namespace {
// The pages whose areas are kept once read, and the areas kept that were
// asked for by id alone or were not found: a few screens' worth, whatever
// the size of the book.
const int kKeptAreaPages = 64;
const int kKeptLoneAreas = 256;
} // namespace

const AreaRecord *IssueManager::findArea(const QString &areaId)
{
    const auto kept = m_areas.constFind(areaId);
    if (kept != m_areas.constEnd())
        return &*kept;
    if (m_areasWhole || !m_areaIndex || m_areasNotFound.contains(areaId))
        return nullptr;
    loadPages();
    AreaRecord area;
    if (!m_areaIndex->findById(areaId, m_pages, area)) {
        if (m_areasNotFound.size() >= kKeptLoneAreas)
            m_areasNotFound.clear();
        m_areasNotFound.insert(areaId);
        return nullptr;
    }
    if (m_areasKeptById.size() >= kKeptLoneAreas) {
        for (const QString &id : qAsConst(m_areasKeptById)) {
            m_areas.remove(id);
            m_areaMaps.remove(id);
        }
        m_areasKeptById.clear();
    }
    m_areasKeptById.append(areaId);
    return &*m_areas.insert(areaId, std::move(area));
}

QStringList IssueManager::pageAreaIds(const QString &pageId)
{
    const PageAreaIds *page = pageAreas(pageId);
    return page ? page->ids : QStringList();
}

IssueManager::PageAreaIds *IssueManager::pageAreas(const QString &pageId)
{
    const auto kept = m_areaIdsByPageId.find(pageId);
    if (kept != m_areaIdsByPageId.end())
        return &*kept;
    if (m_areasWhole || !m_areaIndex)
        return nullptr;
    loadPages();
    QStringList ids;
    for (AreaRecord &area : m_areaIndex->pageAreas(pageId, m_pages)) {
        ids.append(area.id);
        if (!m_areas.contains(area.id))
            m_areas.insert(area.id, std::move(area));
    }
    if (m_areaPagesKept.size() >= kKeptAreaPages) {
        const QStringList gone = m_areaIdsByPageId.take(m_areaPagesKept.takeFirst()).ids;
        for (const QString &id : gone) {
            m_areas.remove(id);
            m_areaMaps.remove(id);
        }
    }
    m_areaPagesKept.append(pageId);
    return &*m_areaIdsByPageId.insert(pageId, PageAreaIds{ids, -1});
}

int IssueManager::keptAreaCount() const { return m_areas.size(); }

QMap<QString, QVariantMap> IssueManager::getAreas() const
{
    finishAreaRead();
    QMap<QString, QVariantMap> areas;
    QHash<QString, AreaRecord> read;
    const QHash<QString, AreaRecord> *all = &m_areas;
    if (!m_areasWhole) {
        if (!m_areaIndex)
            return areas;
        // The whole issue is read for the caller and not kept.
        const_cast<IssueManager *>(this)->loadPages();
        m_areaIndex->readWhole(&m_pages, read, nullptr);
        all = &read;
    }
    for (auto it = all->constBegin(); it != all->constEnd(); ++it)
        areas.insert(it.key(), it->toMap());
    return areas;
}

bool IssueManager::extraContentFactsReady()
{
    finishAreaRead();
    // The owner-thread check comes first, as for any question to the file.
    if (m_extraFactsState == ExtraFactsUnreadable || !issueDbReady())
        return false;
    if (m_extraFactsState == ExtraFactsRead)
        return true;
    if (!AreaRead::readFactRows(SqliteColumns::handle(m_issueDb), m_extraFactRowsByArea, m_firstExtraRowByPage,
                                &m_extraFactsRowid, nullptr)) {
        // Each question then goes to the file on its own, as it would
        // without the table being read.
        m_extraFactRowsByArea.clear();
        m_firstExtraRowByPage.clear();
        m_extraFactsState = ExtraFactsUnreadable;
        return false;
    }
    // The page at each position, as the first page row there names it.
    QSqlQuery pages(m_issueDb);
    pages.setForwardOnly(true);
    m_pagePositionsRead = pages.exec(QStringLiteral("SELECT id, position FROM page"));
    while (m_pagePositionsRead && pages.next()) {
        int position = 0;
        if (positionKey(pages.value(1), &position) && !m_firstPageIdAtPosition.contains(position))
            m_firstPageIdAtPosition.insert(position, pages.value(0).toString());
    }
    m_extraFactsState = ExtraFactsRead;
    return true;
}

void IssueManager::clearExtraContentFacts()
{
    if (m_areaRead)
        m_areaRead->factsDropped = true;
    m_extraFactRowsByArea = std::vector<KeyedRow>();
    m_firstExtraRowByPage = std::vector<KeyedRow>();
    m_extraFactsRowid = 0;
    m_firstPageIdAtPosition.clear();
    m_pagePositionsRead = false;
    m_extraFactsState = ExtraFactsUnread;
}

QString IssueManager::getAreaIdByPosition(int pagePosition)
{
    const bool ready = extraContentFactsReady();
    const QString pageId =
        ready && m_pagePositionsRead ? m_firstPageIdAtPosition.value(pagePosition) : getPageIdByPosition(pagePosition);
    if (pageId.isEmpty())
        return QString();
    if (ready && !mayEqualOtherwise(pageId)) {
        QString areaId;
        if (SqliteColumns::Statement *row = extraFactRow(m_firstExtraRowByPage, pageId, 1)) {
            areaId = row->value(0).toString();
            row->reset();
            return areaId;
        }
        if (m_extraFactsState == ExtraFactsRead)
            return areaId;
    }
    return issueString(QStringLiteral("SELECT area_id FROM extra_content WHERE page_id = ?"), pageId);
}

bool IssueManager::isAreaRestricted(const QString &areaId)
{
    if (areaId.isEmpty())
        return true;
    if (!issueDbReady())
        return false;
    if (extraContentFactsReady() && !mayEqualOtherwise(areaId)) {
        bool restricted = false;
        if (SqliteColumns::Statement *row = extraFactRow(m_extraFactRowsByArea, areaId, 0)) {
            restricted = readRestricted(row->value(2));
            row->reset();
            return restricted;
        }
        if (m_extraFactsState == ExtraFactsRead)
            return restricted;
    }
    bool found = false;
    const QVariant value = SqlRows::firstValue(
        m_issueDb, QStringLiteral("SELECT restricted FROM extra_content WHERE area_id = ?"), {areaId}, &found);
    return found && readRestricted(value);
}

QString IssueManager::getAreaIcon(const QString &areaId)
{
    if (!issueDbReady())
        return QString();
    if (extraContentFactsReady() && !mayEqualOtherwise(areaId)) {
        QString icon;
        if (SqliteColumns::Statement *row = extraFactRow(m_extraFactRowsByArea, areaId, 0)) {
            const QVariant value = row->value(3);
            icon = value.isNull() ? QString() : value.toString();
            row->reset();
            return icon;
        }
        if (m_extraFactsState == ExtraFactsRead)
            return icon;
    }
    const QVariant value =
        SqlRows::firstValue(m_issueDb, QStringLiteral("SELECT icon FROM extra_content WHERE area_id = ?"), {areaId});
    return value.isNull() ? QString() : value.toString();
}

SqliteColumns::Statement *IssueManager::extraFactRow(const std::vector<KeyedRow> &rows, const QString &id, int column)
{
    const auto range = std::equal_range(rows.cbegin(), rows.cend(), KeyedRow{qHash(id), 0},
                                        [](const KeyedRow &a, const KeyedRow &b) { return a.hash < b.hash; });
    if (range.first == range.second)
        return nullptr;
    SqliteColumns::Statement *row = issueStatement(factRowStatement(m_extraFactsRowid));
    if (!row) {
        // The answers go to the file on their own.
        m_extraFactsState = ExtraFactsUnreadable;
        return nullptr;
    }
    for (auto it = range.first; it != range.second; ++it) {
        QString key;
        if (row->bind(0, it->row) && row->next() && storedKey(row->value(column), &key) && key == id)
            return row;
        row->reset();
    }
    return nullptr;
}
