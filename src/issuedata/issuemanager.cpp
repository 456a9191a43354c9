#include "issuedata/issuemanager.h"

#include "foundation/filemanager.h"
#include "foundation/pathguard.h"
#include "issuedata/catalogmanager.h"
#include "issuedata/sqlitecolumns.h"
#include "issuedata/termindex.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QVarLengthArray>
#include <QVariant>
#include <QtDebug>

#include <sqlite3.h>

#include <algorithm>

const QString IssueManager::NOTE_TYPE_TEXT = QStringLiteral("text");
const QString IssueManager::NOTE_TYPE_VOCAL = QStringLiteral("vocal");
const QString IssueManager::NOTE_TYPE_HYPERLINK = QStringLiteral("hyperlink");

namespace {

const QString kDriver = QStringLiteral("QSQLITE");
const QString kReadOnly = QStringLiteral("QSQLITE_OPEN_READONLY");

// Booleans of the issue file: NULL, empty, "0" and "false" (any case) are
// false, everything else true.
bool readFlag(const QVariant &value)
{
    if (value.isNull())
        return false;
    const QString text = value.toString().trimmed();
    return !(text.isEmpty() || text == QLatin1String("0")
             || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

using SqlRows::As;

bool s_exitReleaseAdded = false;

void releaseAtExit()
{
    s_exitReleaseAdded = false;
    IssueManager *im = IssueManager::getInstance();
    im->closeIssueDb();
    im->closeLocalDb();
    im->closeSearchDb();
}

// The handles must be released before the SQL driver goes at program end.
void ensureExitRelease()
{
    if (s_exitReleaseAdded)
        return;
    s_exitReleaseAdded = true;
    qAddPostRoutine(releaseAtExit);
}

} // namespace

IssueManager::IssueManager() = default;

IssueManager::~IssueManager() = default;

bool IssueManager::onOwnerThread(const char *context) const
{
    if (QThread::currentThread() == thread())
        return true;
    qWarning() << context << "Refused: the issue connections belong to another thread";
    return false;
}

// ---- Teacher flag ------------------------------------------------------------

namespace {

struct TeacherFlag {
    IssueManager::TeacherFlagProvider provider;
    int cached = -1; // -1: not read since the last reset
};

TeacherFlag &teacherFlag()
{
    static TeacherFlag flag;
    return flag;
}

} // namespace

void IssueManager::setTeacherFlagProvider(TeacherFlagProvider provider)
{
    teacherFlag().provider = std::move(provider);
    teacherFlag().cached = -1;
}

void IssueManager::resetTeacherFlag() { teacherFlag().cached = -1; }

bool IssueManager::teacherContentsVisible()
{
    TeacherFlag &flag = teacherFlag();
    if (flag.cached < 0)
        flag.cached = flag.provider && flag.provider() ? 1 : 0;
    return flag.cached == 1;
}

// ---- Open issue and connections --------------------------------------------

void IssueManager::setIssue(const QString &issueCode)
{
    if (issueCode.isEmpty())
        return;
    if (!PathGuard::isSafeComponent(issueCode)) {
        qWarning() << "IssueManager::setIssue() Refused issue code" << issueCode;
        return;
    }
    if (!onOwnerThread("IssueManager::setIssue()"))
        return;

    closeIssueDb();
    closeLocalDb();
    closeSearchDb();
    dropAreaRead();
    // The previous issue's caches go before the workers read this one's:
    // much of them was made in those workers' memory, and letting it go
    // while they allocate there would make each wait for the other.
    takeCaches().reset();
    m_lastInsertedNoteId = -1;
    resetTeacherFlag();

    m_issueCode = issueCode;
    // The pages and areas are read on workers while the connections open
    // here and the reader's screen is set up.
    startAreaRead();

    openIssueDb();
    openLocalDb();
    openSearchDb();
    // The word index is read beside the reader's first page.
    startTermIndex();
}

QString IssueManager::getIssueCode() const { return m_issueCode; }

QString IssueManager::getIssueLabel() const
{
    return CatalogManager::getInstance()->getIssueLabelByIssueCode(m_issueCode);
}

void IssueManager::setIssueLanguage(const QString &issueCode)
{
    m_issueLanguage = CatalogManager::getInstance()->getIssueLanguageByIssueCode(issueCode);
}

QString IssueManager::getIssueLanguage() const { return m_issueLanguage; }

QString IssueManager::getIssueDbConnectionName() const { return m_issueCode; }

QString IssueManager::getLocalDbConnectionName() const { return m_issueCode + QStringLiteral("_local"); }

QString IssueManager::getSearchDbConnectionName() const { return m_issueCode + QStringLiteral("_searchdata"); }

void IssueManager::addIssueDatabase()
{
    ensureExitRelease();
    m_issueDb = QSqlDatabase::addDatabase(kDriver, getIssueDbConnectionName());
    m_issueDb.setDatabaseName(FileManager::getIssueDbPath(m_issueCode));
    m_issueDb.setConnectOptions(kReadOnly);
}

void IssueManager::addLocalDatabase()
{
    ensureExitRelease();
    m_localDb = QSqlDatabase::addDatabase(kDriver, getLocalDbConnectionName());
    m_localDb.setDatabaseName(FileManager::getIssueLocalDbPath(m_issueCode));
}

void IssueManager::addSearchDatabase()
{
    ensureExitRelease();
    m_searchDb = QSqlDatabase::addDatabase(kDriver, getSearchDbConnectionName());
    m_searchDb.setDatabaseName(FileManager::getIssueTermsDbPath(m_issueCode));
    m_searchDb.setConnectOptions(kReadOnly);
}

void IssueManager::releaseConnection(QSqlDatabase &handle, const QString &name)
{
    if (m_issueCode.isEmpty()) {
        handle.close();
        handle = QSqlDatabase();
        return;
    }
    SqlRows::release(handle, name);
}

bool IssueManager::openReadOnly(QSqlDatabase &handle, const QString &name, const QString &path,
                                void (IssueManager::*add)())
{
    if (m_issueCode.isEmpty() || !onOwnerThread("IssueManager::openIssueDb()"))
        return false;
    // A registration for another file (another user's folder) is stale; the
    // package's files are never created here.
    return SqlRows::openExisting(handle, name, path, [this, add] { (this->*add)(); });
}

void IssueManager::closeIssueDbOnly()
{
    // The kept statements go before the connection does.
    m_issueStatements.clear();
    m_issueDb.close();
}

bool IssueManager::openIssueDb()
{
    // A statement kept from before belongs to a connection that is gone.
    if (!m_issueDb.isOpen())
        m_issueStatements.clear();
    return openReadOnly(m_issueDb, getIssueDbConnectionName(), FileManager::getIssueDbPath(m_issueCode),
                        &IssueManager::addIssueDatabase);
}

bool IssueManager::openSearchDb()
{
    return openReadOnly(m_searchDb, getSearchDbConnectionName(), FileManager::getIssueTermsDbPath(m_issueCode),
                        &IssueManager::addSearchDatabase);
}

bool IssueManager::openLocalDb()
{
    if (m_issueCode.isEmpty() || !onOwnerThread("IssueManager::openLocalDb()"))
        return false;
    const QString path = FileManager::getIssueLocalDbPath(m_issueCode);
    if (path.isEmpty())
        return false;
    const QString name = getLocalDbConnectionName();
    const QFileInfo info(path);
    if (info.exists()) {
        if (QSqlDatabase::contains(name)) {
            if (!m_localDb.isValid() || m_localDb.connectionName() != name)
                m_localDb = QSqlDatabase::database(name, false);
            if (m_localDb.databaseName() != path)
                releaseConnection(m_localDb, name);
        }
        if (!QSqlDatabase::contains(name))
            addLocalDatabase();
        if (m_localDb.isOpen())
            return true;
        FileManager::prepareOwnerOnlyFile(path);
        // A file that exists may still lack its tables (a kill right after
        // it was made): they are created whenever they are missing.
        const bool opened = m_localDb.open();
        if (opened)
            createLocalTables();
        return opened;
    }
    if (QSqlDatabase::contains(name))
        releaseConnection(m_localDb, name);
    // The user's contents: owner-only before the driver fills the file.
    FileManager::prepareOwnerOnlyFile(path);
    addLocalDatabase();
    const bool opened = m_localDb.open();
    if (opened)
        createLocalTables();
    return opened;
}

void IssueManager::closeIssueDb()
{
    clearExtraContentFacts();
    m_issueStatements.clear();
    releaseConnection(m_issueDb, getIssueDbConnectionName());
}

void IssueManager::closeLocalDb()
{
    closeLocalReads();
    releaseConnection(m_localDb, getLocalDbConnectionName());
}

void IssueManager::closeSearchDb() { releaseConnection(m_searchDb, getSearchDbConnectionName()); }

void IssueManager::clearAreas()
{
    // A read still under way would bring them back.
    dropAreaRead();
    // The per-page lists go too: a later load must not list an area twice.
    m_areas.clear();
    m_areaIdsByPageId.clear();
    m_areaMaps.clear();
}

bool IssueManager::issueDbReady()
{
    if (!onOwnerThread("IssueManager::openIssueDb()"))
        return false;
    if (!m_issueDb.isOpen())
        openIssueDb();
    return m_issueDb.isOpen();
}

bool IssueManager::localDbReady()
{
    if (!onOwnerThread("IssueManager::openLocalDb()"))
        return false;
    if (!m_localDb.isOpen())
        openLocalDb();
    return m_localDb.isOpen();
}

// ---- User-contents tables --------------------------------------------------

QStringList IssueManager::localTableStatements()
{
    return {
        QStringLiteral(
            "CREATE TABLE bookmark (page_id int primary key, article_id int default 0, label text default '', "
            "sync_id text default '', timestamp int default 0);"),
        QStringLiteral("CREATE TABLE marker (article_id int primary key, serialized_markers text default '', "
                       "timestamp integer, sync_id text default '');"),
        QStringLiteral("CREATE TABLE note (id integer primary key autoincrement, type text default '', "
                       "location text default '', associated_file text default '', page_id integer default 0, "
                       "article_id integer default 0, note_text text default '', inplace boolean default false, "
                       "x double default 0, y double default 0, recording_duration integer default 0, "
                       "timestamp integer, sync_id text default '');"),
        QStringLiteral("CREATE TABLE path (id integer primary key autoincrement, page_id integer default 0, "
                       "type text default '', color text default '', alpha_channel text default '', "
                       "weight integer default 1, points text default '', timestamp integer, "
                       "sync_id text default '');"),
        QStringLiteral("CREATE TABLE screencapture (id integer primary key autoincrement, page_id integer default 0, "
                       "associated_file text default '', title text default '', sync_id text default '', "
                       "timestamp integer);"),
        QStringLiteral("CREATE TABLE overlaytext (id integer primary key autoincrement, sync_id text default '', "
                       "timestamp integer default 0, page_id integer default 0, font_size double default 0, "
                       "font_color text default '', bg_color text default '', body text default '', "
                       "rect text default '');"),
    };
}

QStringList IssueManager::localIndexStatements()
{
    // The reader asks for the contents of one page at a time.
    return {
        QStringLiteral("CREATE INDEX note_page_id ON note (page_id);"),
        QStringLiteral("CREATE INDEX path_page_id ON path (page_id);"),
        QStringLiteral("CREATE INDEX overlaytext_page_id ON overlaytext (page_id);"),
    };
}

QStringList IssueManager::localSchemaStatements() { return localTableStatements() + localIndexStatements(); }

namespace {

// Whether the file holds every table and index the statements make, so that
// each of them would leave it as it is: one look at its schema instead of a
// statement per table. A name that an object of another kind holds too is
// left to the statements.
bool holdsSchema(const QSqlDatabase &db, const QStringList &statements)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT type, name FROM sqlite_master")))
        return false;
    // SQLite's names compare without regard to ASCII case.
    QHash<QString, QStringList> kinds;
    while (query.next())
        kinds[query.value(1).toString().toLower()].append(query.value(0).toString());
    static const QLatin1String kTable("CREATE TABLE "), kIndex("CREATE INDEX ");
    for (const QString &statement : statements) {
        const QStringList held = kinds.value(statement.section(QLatin1Char(' '), 2, 2).toLower());
        if (statement.startsWith(kIndex)) {
            if (held != QStringList{QStringLiteral("index")})
                return false;
        } else if (!statement.startsWith(kTable)
                   || (held != QStringList{QStringLiteral("table")} && held != QStringList{QStringLiteral("view")})) {
            return false;
        }
    }
    return true;
}

} // namespace

void IssueManager::createLocalTables()
{
    if (!m_localDb.isOpen())
        return;
    const QStringList statements = localSchemaStatements();
    if (holdsSchema(m_localDb, statements))
        return;
    if (!SqlRows::createMissing(m_localDb, statements))
        qWarning() << "IssueManager::createLocalTables() Unable to create the tables of" << m_localDb.databaseName();
}

bool IssueManager::runLocal(const QString &statement, const QVariantList &values, qint64 *insertId)
{
    bool ok = false;
    if (localDbReady()) {
        QSqlQuery query(m_localDb);
        ok = SqlRows::run(query, statement, values);
        if (ok && insertId) {
            const QVariant id = query.lastInsertId();
            *insertId = id.isValid() ? id.toLongLong() : -1;
        }
    }
    m_localDb.close();
    return ok;
}

IssueManager::KeptSql::KeptSql(const QString &statement)
    : text(statement)
    , utf8(statement.toUtf8())
{
    // Given on the owner thread, as every read runs there.
    static int given = 0;
    slot = given++;
}

namespace {

// The kept statement of the text on the connection, prepared when first
// asked for and back at its start; null when it cannot be prepared (a table
// still missing: it is not kept then).
SqliteColumns::Statement *keptStatement(std::vector<std::unique_ptr<SqliteColumns::Statement>> &kept,
                                        const QSqlDatabase &db, const QByteArray &statement, int slot)
{
    if (slot >= int(kept.size()))
        kept.resize(size_t(slot) + 1);
    std::unique_ptr<SqliteColumns::Statement> &query = kept[size_t(slot)];
    if (!query) {
        auto prepared = std::make_unique<SqliteColumns::Statement>(SqliteColumns::handle(db), statement.constData());
        if (!prepared->isValid())
            return nullptr;
        query = std::move(prepared);
    }
    query->reset();
    return query.get();
}

// Binds the values in order from the first parameter.
template <typename... Values>
bool bindAll(SqliteColumns::Statement *query, const Values &...values)
{
    int at = 0;
    bool ok = true;
    ((ok = ok && query->bind(at++, values)), ...);
    return ok;
}

} // namespace

SqliteColumns::Statement *IssueManager::localStatement(const KeptSql &statement)
{
    return localReadsReady() ? keptStatement(m_readStatements, m_readDb, statement.utf8, statement.slot) : nullptr;
}

SqliteColumns::Statement *IssueManager::issueStatement(const KeptSql &statement)
{
    return issueDbReady() ? keptStatement(m_issueStatements, m_issueDb, statement.utf8, statement.slot) : nullptr;
}

template <typename Record, typename... Values>
QVector<Record> IssueManager::localRows(const KeptSql &statement, Record (*read)(const SqliteColumns::Statement &),
                                        bool *ran, const Values &...values)
{
    QVector<Record> rows;
    SqliteColumns::Statement *query = localStatement(statement);
    if (query && !bindAll(query, values...))
        query = nullptr;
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

namespace {

// A row's place in "ORDER BY timestamp, id": a null timestamp before every
// number, as SQLite orders them.
struct RowKey {
    bool hasTimestamp;
    qint64 timestamp;
    qint64 id;
    int row;
    bool operator<(const RowKey &other) const
    {
        if (hasTimestamp != other.hasTimestamp)
            return !hasTimestamp;
        if (timestamp != other.timestamp)
            return timestamp < other.timestamp;
        return id < other.id;
    }
    bool sameOrder(const RowKey &other) const
    {
        return hasTimestamp == other.hasTimestamp && timestamp == other.timestamp && id == other.id;
    }
};

} // namespace

template <typename Record, typename... Values>
QVector<Record> IssueManager::localRowsInOrder(const KeptSql &unordered, const KeptSql &ordered, RowOrder order,
                                               Record (*read)(const SqliteColumns::Statement &), bool *ran,
                                               const Values &...values)
{
    SqliteColumns::Statement *query = localStatement(unordered);
    if (query && bindAll(query, values...)) {
        QVector<Record> rows;
        QVarLengthArray<RowKey, 16> keys;
        sqlite3_stmt *row = query->get();
        bool plain = true;
        int rc = SQLITE_OK;
        while (plain && (rc = sqlite3_step(row)) == SQLITE_ROW) {
            const int timestampType = sqlite3_column_type(row, order.timestampColumn);
            plain = (timestampType == SQLITE_INTEGER || timestampType == SQLITE_NULL)
                && sqlite3_column_type(row, order.idColumn) == SQLITE_INTEGER;
            if (plain) {
                keys.append(RowKey{timestampType == SQLITE_INTEGER, sqlite3_column_int64(row, order.timestampColumn),
                                   sqlite3_column_int64(row, order.idColumn), rows.size()});
                rows.append(read(*query));
            }
        }
        // The file is let go until the next read.
        query->reset();
        if (plain && rc == SQLITE_DONE) {
            std::sort(keys.begin(), keys.end());
            const auto alike = std::adjacent_find(keys.cbegin(), keys.cend(),
                                                  [](const RowKey &a, const RowKey &b) { return a.sameOrder(b); });
            if (alike == keys.cend()) {
                if (ran)
                    *ran = true;
                if (order.newestFirst)
                    std::reverse(keys.begin(), keys.end());
                bool inOrder = true;
                for (int i = 0; i < keys.size(); ++i)
                    inOrder = inOrder && keys[i].row == i;
                if (inOrder)
                    return rows;
                QVector<Record> sorted;
                sorted.reserve(rows.size());
                for (const RowKey &key : keys)
                    sorted.append(std::move(rows[key.row]));
                return sorted;
            }
        }
    }
    return localRows(ordered, read, ran, values...);
}

template <typename... Values>
QString IssueManager::localString(const KeptSql &statement, const Values &...values)
{
    QString result;
    if (SqliteColumns::Statement *query = localStatement(statement)) {
        if (bindAll(query, values...) && query->next())
            result = query->value(0).toString();
        query->reset();
    }
    return result;
}

template <typename... Values>
int IssueManager::localCount(const KeptSql &statement, const Values &...values)
{
    int result = -1;
    if (SqliteColumns::Statement *query = localStatement(statement)) {
        if (bindAll(query, values...) && query->next())
            result = query->value(0).toInt();
        query->reset();
    }
    return result;
}

bool IssueManager::runLocalReporting(const QString &statement, const QVariantList &values, QString *error)
{
    bool ok = false;
    if (localDbReady()) {
        QSqlQuery query(m_localDb);
        ok = SqlRows::runReporting(query, statement, values, error);
    } else {
        *error = m_localDb.lastError().text();
    }
    m_localDb.close();
    return ok;
}

QString IssueManager::issueString(const QString &statement, const QVariant &value)
{
    if (!issueDbReady())
        return QString();
    return SqlRows::firstValue(m_issueDb, statement, {value}).toString();
}

// ---- Pages -----------------------------------------------------------------

// The pages are read once per issue; an issue whose pages could not be read
// (or has none) is asked again at the next call.
void IssueManager::loadPages()
{
    if (!m_pages.isEmpty() || !issueDbReady() || takeOpeningPages())
        return;
    readPages(SqliteColumns::handle(m_issueDb), m_pages, m_pageIdsByPosition, m_pageLabelsByPosition);
}

void IssueManager::readPages(sqlite3 *db, QHash<QString, PageRecord> &pages, QMap<int, QString> &idsByPosition,
                             QMap<int, QString> &labelsByPosition)
{
    SqliteColumns::Statement query(db, "SELECT id, position, label, width, height FROM page ORDER BY position");
    while (query.next()) {
        PageRecord page;
        page.id = query.text(0);
        page.position = query.value(1).toInt();
        page.label = query.text(2);
        page.width = query.value(3).toDouble();
        page.height = query.value(4).toDouble();
        idsByPosition.insert(page.position, page.id);
        labelsByPosition.insert(page.position, page.label);
        // A later row of the same id takes the earlier one's place.
        pages.insert(page.id, page);
    }
}

QMap<QString, QVariantMap> IssueManager::getPages()
{
    loadPages();
    QMap<QString, QVariantMap> pages;
    for (auto it = m_pages.constBegin(); it != m_pages.constEnd(); ++it)
        pages.insert(it.key(), it->toMap());
    return pages;
}

QMap<int, QString> IssueManager::getPageIdsByPosition()
{
    loadPages();
    return m_pageIdsByPosition;
}

QMap<int, QString> IssueManager::getPageLabelsByPosition()
{
    loadPages();
    return m_pageLabelsByPosition;
}

QVariantMap IssueManager::getPage(const QString &pageId)
{
    loadPages();
    const auto it = m_pages.constFind(pageId);
    if (it == m_pages.constEnd())
        return QVariantMap();
    auto map = m_pageMaps.find(pageId);
    if (map == m_pageMaps.end())
        map = m_pageMaps.insert(pageId, it->toMap());
    return map.value();
}

QVariantMap IssueManager::getPageByPosition(int position)
{
    loadPages();
    return getPage(m_pageIdsByPosition.value(position));
}

PageRecord IssueManager::pageRecord(const QString &pageId)
{
    loadPages();
    return m_pages.value(pageId);
}

PageRecord IssueManager::pageRecordAt(int position)
{
    loadPages();
    return m_pages.value(m_pageIdsByPosition.value(position));
}

int IssueManager::getPageCount()
{
    loadPages();
    return m_pages.size();
}

QList<PagePreview> IssueManager::getPagePreviews()
{
    if (!m_pagePreviews.isEmpty())
        return m_pagePreviews;
    const QMap<int, QString> positions = getPageIdsByPosition();
    for (auto it = positions.constBegin(); it != positions.constEnd(); ++it) {
        PagePreview preview;
        preview.thumbPath = FileManager::getPageThumbPath(m_issueCode, it.key());
        preview.position = it.key();
        preview.label = m_pages.value(it.value()).label;
        m_pagePreviews.append(preview);
    }
    return m_pagePreviews;
}

QString IssueManager::getPageIdByPosition(int position)
{
    return issueString(QStringLiteral("SELECT id FROM page WHERE position = ?"), position);
}

QString IssueManager::getPageLabelById(int pageId)
{
    return issueString(QStringLiteral("SELECT label FROM page WHERE id = ?"), pageId);
}

QString IssueManager::getPageLabelByPosition(int position)
{
    return issueString(QStringLiteral("SELECT label FROM page WHERE position = ?"), position);
}

QString IssueManager::getPageIdByLabel(const QString &label)
{
    return issueString(QStringLiteral("SELECT id FROM page WHERE label = ?"), label);
}

int IssueManager::getPagePositionById(const QString &pageId)
{
    return issueString(QStringLiteral("SELECT position FROM page WHERE id = ?"), pageId).toInt();
}

int IssueManager::getPagePositionByLabel(const QString &label)
{
    return issueString(QStringLiteral("SELECT position FROM page WHERE label = ?"), label).toInt();
}

int IssueManager::getMaxPagePosition()
{
    int result = -1;
    if (issueDbReady()) {
        bool found = false;
        const QVariant value =
            SqlRows::firstValue(m_issueDb, QStringLiteral("SELECT MAX(position) FROM page"), {}, &found);
        if (found)
            result = value.toInt();
    }
    if (onOwnerThread("IssueManager::getMaxPagePosition()"))
        closeIssueDbOnly();
    return result;
}

QString IssueManager::getPageLabelByPositionAndClose(int position)
{
    QString result;
    if (issueDbReady())
        result = SqlRows::firstValue(m_issueDb, QStringLiteral("SELECT label FROM page WHERE position = ?"), {position})
                     .toString();
    if (onOwnerThread("IssueManager::getPageLabelByPositionAndClose()"))
        closeIssueDbOnly();
    return result;
}

// ---- Areas and extra contents ----------------------------------------------

AreaRecord IssueManager::areaRecord(const QString &areaId) const
{
    finishAreaRead();
    return m_areas.value(areaId);
}

QVariantMap IssueManager::getArea(const QString &areaId) const
{
    finishAreaRead();
    const auto it = m_areas.constFind(areaId);
    if (it == m_areas.constEnd())
        return QVariantMap();
    auto map = m_areaMaps.find(areaId);
    if (map == m_areaMaps.end())
        map = m_areaMaps.insert(areaId, it->toMap());
    return map.value();
}

QStringList IssueManager::getAreaIdsByPageId(const QString &pageId)
{
    finishAreaRead();
    const QStringList ids = m_areaIdsByPageId.value(pageId);
    if (teacherContentsVisible())
        return ids;
    const auto hidden = [this](const QString &id) {
        const auto it = m_areas.constFind(id);
        return it != m_areas.constEnd() && it->extra && it->restricted;
    };
    // The page's own list when it hides nothing.
    if (std::none_of(ids.cbegin(), ids.cend(), hidden))
        return ids;
    QStringList visible;
    for (const QString &id : ids) {
        if (!hidden(id))
            visible.append(id);
    }
    return visible;
}

QString IssueManager::pageIdAt(int position)
{
    loadPages();
    const auto it = m_pages.constFind(m_pageIdsByPosition.value(position));
    return it == m_pages.constEnd() ? QString() : it->id;
}

QStringList IssueManager::getAreaIdsByPosition(int pagePosition) { return getAreaIdsByPageId(pageIdAt(pagePosition)); }

QList<QVariantMap> IssueManager::getGroupItems(const QString &groupId)
{
    if (!issueDbReady())
        return QList<QVariantMap>();
    static const SqlRows::Columns columns = {
        {QStringLiteral("id"), 0, As::String},
        {QStringLiteral("title"), 1, As::String},
        {QStringLiteral("type"), 2, As::String},
    };
    return SqlRows::select(m_issueDb,
                           QStringLiteral("SELECT area_id, title, type FROM extra_content WHERE group_id = ?"),
                           {groupId}, columns);
}

QStringList IssueManager::getExtraContentItemIds(const QString &areaId)
{
    QStringList ids;
    if (!issueDbReady())
        return ids;
    bool found = false;
    const QVariant definition = SqlRows::firstValue(
        m_issueDb, QStringLiteral("SELECT definition FROM extra_content WHERE area_id = ?"), {areaId}, &found);
    if (!found)
        return ids;
    const QJsonDocument doc = QJsonDocument::fromJson(definition.toString().toUtf8());
    const QVariantList items = doc.object().value(QStringLiteral("items")).toArray().toVariantList();
    for (const QVariant &item : items)
        ids.append(item.toMap().value(QStringLiteral("id")).toString());
    return ids;
}

QList<QVariantMap> IssueManager::getExtraContentsList()
{
    if (!m_extraContentsList.isEmpty()) {
        qWarning() << "IssueManager::getExtraContentsList() extraContentsList is not empty!";
        return m_extraContentsList;
    }
    if (!issueDbReady())
        return m_extraContentsList;
    QString statement = QStringLiteral("SELECT ec.area_id, p.label, ec.page_id, ec.title, ec.type, ec.embedded, "
                                       "ec.group_id, p.position "
                                       "FROM extra_content ec LEFT JOIN page p ON ec.page_id = p.id "
                                       "WHERE ec.type != 'richText' ");
    if (!teacherContentsVisible())
        statement += QStringLiteral("AND restricted = 'false' ");
    statement += QStringLiteral("ORDER BY p.position");
    QSqlQuery query(m_issueDb);
    query.setForwardOnly(true);
    if (!query.exec(statement)) {
        qWarning() << "IssueManager::getExtraContentsList() Unable to exec query: " << statement << " -> "
                   << query.lastError().text();
        return m_extraContentsList;
    }
    static const SqlRows::Columns columns = {
        {QStringLiteral("area_id"), 0, As::String},  {QStringLiteral("label"), 1, As::String},
        {QStringLiteral("page_id"), 2, As::String},  {QStringLiteral("title"), 3, As::String},
        {QStringLiteral("type"), 4, As::String},     {QStringLiteral("group_id"), 6, As::String},
        {QStringLiteral("position"), 7, As::String},
    };
    while (query.next()) {
        QVariantMap row = SqlRows::record(query, columns);
        row.insert(QStringLiteral("embedded"), readFlag(query.value(5)));
        m_extraContentsList.append(row);
    }
    return m_extraContentsList;
}

QMap<QString, QVariantMap> IssueManager::getAreas() const
{
    finishAreaRead();
    QMap<QString, QVariantMap> areas;
    for (auto it = m_areas.constBegin(); it != m_areas.constEnd(); ++it)
        areas.insert(it.key(), it->toMap());
    return areas;
}

QStringList IssueManager::getRichTextAreaIdsByPosition(int pagePosition)
{
    finishAreaRead();
    QStringList ids;
    const QString pageId = pageIdAt(pagePosition);
    for (const QString &id : m_areaIdsByPageId.value(pageId)) {
        const auto it = m_areas.constFind(id);
        if (it != m_areas.constEnd() && it->extra && it->extraType == QLatin1String("richText"))
            ids.append(id);
    }
    return ids;
}

QString IssueManager::getExtraContentDefinitionByTitle(const QString &title)
{
    return issueString(QStringLiteral("SELECT definition FROM extra_content WHERE title = ?;"), title);
}

bool IssueManager::pageHasExtraContents(int pagePosition)
{
    const QString pageId = getPageIdByPosition(pagePosition);
    if (pageId.isEmpty() || !issueDbReady())
        return false;
    return SqlRows::firstValue(m_issueDb,
                               QStringLiteral("SELECT COUNT(page_id) FROM extra_content WHERE page_id = ? "
                                              "AND type IS NOT 'group' AND type IS NOT 'pageLink' "
                                              "AND type IS NOT 'richText'"),
                               {pageId})
               .toInt()
        > 0;
}

// ---- Bookmarks and article markers -----------------------------------------

bool IssueManager::addPageBookmark(const QString &pageId, const QString &label, const QString &syncId, uint timestamp)
{
    if (countPageBookmarks(pageId)) {
        return runLocal(QStringLiteral("UPDATE bookmark SET page_id = ?, label = ?, sync_id = ?, timestamp = ? "
                                       "WHERE page_id = ?"),
                        {pageId, label, syncId, timestamp, pageId});
    }
    return runLocal(QStringLiteral("INSERT INTO bookmark (page_id, label, sync_id, timestamp) VALUES(?,?,?,?)"),
                    {pageId, label, syncId, timestamp});
}

bool IssueManager::countPageBookmarks(const QString &pageId)
{
    static const KeptSql statement(QStringLiteral("SELECT count(*) FROM bookmark WHERE page_id = ?"));
    return localCount(statement, pageId) == 1;
}

bool IssueManager::removePageBookmark(const QString &pageId)
{
    if (!countPageBookmarks(pageId)) {
        m_localDb.close();
        return false;
    }
    return runLocal(QStringLiteral("DELETE FROM bookmark WHERE page_id = ?"), {pageId});
}

QString IssueManager::getPageBookmarkSyncId(const QString &pageId)
{
    static const KeptSql statement(QStringLiteral("SELECT sync_id FROM bookmark WHERE page_id = ?"));
    return localString(statement, pageId);
}

ListMapModel IssueManager::bookmarksOfPage(QSqlQuery &query, const QString &pageId)
{
    ListMapModel list;
    query.bindValue(0, pageId);
    if (!query.exec())
        return list;
    while (query.next()) {
        QVariantMap bookmark;
        bookmark.insert(QStringLiteral("page_id"), pageId);
        bookmark.insert(QStringLiteral("article_id"), QString());
        bookmark.insert(QStringLiteral("label"), query.value(1).toString());
        bookmark.insert(QStringLiteral("page_label"), getPage(pageId).value(QStringLiteral("label")).toString());
        list.append(bookmark);
    }
    return list;
}

ListMapModel IssueManager::getBookmarksByPage(const QString &pageId)
{
    ListMapModel list;
    if (localDbReady()) {
        QSqlQuery query(m_localDb);
        if (query.prepare(QStringLiteral("SELECT page_id, label FROM bookmark WHERE page_id = ? ORDER BY page_id")))
            list = bookmarksOfPage(query, pageId);
    }
    m_localDb.close();
    return list;
}

ListMapModel IssueManager::getAllBookmarks()
{
    ListMapModel list;
    const QMap<int, QString> positions = getPageIdsByPosition();
    if (positions.isEmpty())
        return list;
    // One statement, run once per page in page order.
    if (localDbReady()) {
        QSqlQuery query(m_localDb);
        if (query.prepare(QStringLiteral("SELECT page_id, label FROM bookmark WHERE page_id = ? ORDER BY page_id"))) {
            for (auto it = positions.constBegin(); it != positions.constEnd(); ++it)
                list.append(bookmarksOfPage(query, it.value()));
        }
    }
    m_localDb.close();
    return list;
}

bool IssueManager::countArticleBookmarks(const QString &articleId)
{
    static const KeptSql statement(QStringLiteral("SELECT count(*) FROM bookmark WHERE article_id = ?"));
    return localCount(statement, articleId) == 1;
}

bool IssueManager::addArticleBookmark(const QString &articleId, const QString &label)
{
    if (countArticleBookmarks(articleId))
        return false;
    return runLocal(QStringLiteral("INSERT INTO bookmark (article_id, label) VALUES(?,?)"), {articleId, label});
}

bool IssueManager::removeArticleBookmark(const QString &articleId)
{
    if (!countArticleBookmarks(articleId))
        return false;
    return runLocal(QStringLiteral("DELETE FROM bookmark WHERE article_id = ?"), {articleId});
}

bool IssueManager::setMarkers(const QString &articleId, const QString &serializedMarkers, const QString &syncId,
                              uint timestamp)
{
    QString error;
    const bool ok = runLocalReporting(QStringLiteral("INSERT INTO marker (article_id, serialized_markers, timestamp, "
                                                     "sync_id) VALUES(?, ?, ?, ?)"),
                                      {articleId, serializedMarkers, timestamp, syncId}, &error);
    if (!ok)
        qWarning() << "IssueManager::setMarkers() Unable to save marker because" << error;
    return ok;
}

bool IssueManager::deleteMarkers(const QString &articleId)
{
    return runLocal(QStringLiteral("DELETE FROM marker WHERE article_id = ?"), {articleId});
}

QString IssueManager::getMarkers(const QString &articleId)
{
    static const KeptSql statement(QStringLiteral("SELECT serialized_markers FROM marker WHERE article_id = ?"));
    return localString(statement, articleId);
}

QString IssueManager::getMarkersSyncId(const QString &articleId)
{
    static const KeptSql statement(QStringLiteral("SELECT sync_id FROM marker WHERE article_id = ?"));
    return localString(statement, articleId);
}

// ---- Notes -----------------------------------------------------------------

bool IssueManager::insertNote(const QString &statement, const QVariantList &values)
{
    qint64 id = -1;
    const bool ok = runLocal(statement, values, &id);
    if (ok)
        m_lastInsertedNoteId = id;
    return ok;
}

bool IssueManager::insertPageNote(const QString &pageId, const QString &noteText, const QString &type,
                                  const QString &syncId, uint timestamp)
{
    return insertNote(QStringLiteral("INSERT INTO note (type, location, page_id, note_text, timestamp, sync_id) "
                                     "VALUES (?,?,?,?,?,?)"),
                      {type, QStringLiteral("page"), pageId, noteText, timestamp, syncId});
}

bool IssueManager::insertPageNoteInPlace(const QString &pageId, const QString &noteText, const QString &type,
                                         const QString &syncId, uint timestamp, double x, double y)
{
    return insertNote(QStringLiteral("INSERT INTO note (type, location, page_id, note_text, inplace, x, y, "
                                     "timestamp, sync_id) VALUES (?,?,?,?,?,?,?,?,?)"),
                      {type, QStringLiteral("page"), pageId, noteText, true, x, y, timestamp, syncId});
}

bool IssueManager::insertPageVocalNote(const QString &pageId, const QString &associatedFile, int recordingDuration,
                                       uint timestamp, const QString &syncId)
{
    return insertNote(
        QStringLiteral("INSERT INTO note (type, location, associated_file, page_id, "
                       "recording_duration, timestamp, sync_id) VALUES (?,?,?,?,?,?,?)"),
        {NOTE_TYPE_VOCAL, QStringLiteral("page"), associatedFile, pageId, recordingDuration, timestamp, syncId});
}

bool IssueManager::insertPageVocalNoteInPlace(const QString &pageId, const QString &associatedFile,
                                              int recordingDuration, uint timestamp, const QString &syncId, double x,
                                              double y)
{
    return insertNote(QStringLiteral("INSERT INTO note (type, location, associated_file, page_id, "
                                     "recording_duration, timestamp, x, y, inplace, sync_id) "
                                     "VALUES (?,?,?,?,?,?,?,?,?,?)"),
                      {NOTE_TYPE_VOCAL, QStringLiteral("page"), associatedFile, pageId, recordingDuration, timestamp, x,
                       y, true, syncId});
}

bool IssueManager::insertArticleNote(const QString &articleId, const QString &noteText, const QString &type,
                                     const QString &syncId, uint timestamp)
{
    return insertNote(QStringLiteral("INSERT INTO note (type, location, article_id, note_text, sync_id, timestamp) "
                                     "VALUES (?,?,?,?,?,?)"),
                      {type, QStringLiteral("article"), articleId, noteText, syncId, timestamp});
}

bool IssueManager::insertArticleVocalNote(const QString &articleId, const QString &associatedFile,
                                          int recordingDuration, const QString &syncId, uint timestamp)
{
    return insertNote(
        QStringLiteral("INSERT INTO note (type, location, associated_file, article_id, "
                       "recording_duration, timestamp, sync_id) VALUES (?,?,?,?,?,?,?)"),
        {NOTE_TYPE_VOCAL, QStringLiteral("article"), associatedFile, articleId, recordingDuration, timestamp, syncId});
}

bool IssueManager::updateNoteText(const QString &noteId, const QString &noteText, uint timestamp)
{
    return runLocal(QStringLiteral("UPDATE note SET note_text = ?, timestamp = ? WHERE id = ?"),
                    {noteText, timestamp, noteId});
}

bool IssueManager::updateNotePosition(const QString &noteId, uint timestamp, double x, double y)
{
    return runLocal(QStringLiteral("UPDATE note SET inplace = ?, x = ?, y = ?, timestamp = ?  WHERE id = ?"),
                    {true, x, y, timestamp, noteId});
}

bool IssueManager::deleteNote(const QString &noteId)
{
    return runLocal(QStringLiteral("DELETE FROM note WHERE id = ?"), {noteId});
}

QString IssueManager::getNoteSyncId(const QString &noteId)
{
    static const KeptSql statement(QStringLiteral("SELECT sync_id FROM note WHERE id = ?"));
    return localString(statement, noteId);
}

// ---- Typed reads of the user contents -----------------------------------------

namespace {

const auto readNoteRow = &ContentRecords::readNote<SqliteColumns::Statement>;
const auto readPathRow = &ContentRecords::readPath<SqliteColumns::Statement>;
const auto readOverlayTextRow = &ContentRecords::readOverlayText<SqliteColumns::Statement>;

const QString kNewestFirst = QStringLiteral(" ORDER BY timestamp DESC, id DESC");

// The keys every note list has: "id", "note_text", "inplace", "x", "y",
// "timestamp", "type", "associated_file", "recording_duration".
QVariantMap noteListMap(const NoteRecord &note, const QVariantMap &base)
{
    QVariantMap map = base;
    map.insert(QStringLiteral("id"), note.id);
    map.insert(QStringLiteral("note_text"), note.text);
    map.insert(QStringLiteral("inplace"), note.inPlace);
    map.insert(QStringLiteral("x"), note.x);
    map.insert(QStringLiteral("y"), note.y);
    map.insert(QStringLiteral("timestamp"), note.timestamp);
    map.insert(QStringLiteral("type"), note.type);
    map.insert(QStringLiteral("associated_file"), note.associatedFile);
    map.insert(QStringLiteral("recording_duration"), note.recordingDuration);
    return map;
}

} // namespace

NoteRecords IssueManager::notesOfPage(const QString &pageId)
{
    static const KeptSql unordered(ContentRecords::noteSelect(QStringLiteral(" WHERE page_id = ?")));
    static const KeptSql statement(ContentRecords::noteSelect(QStringLiteral(" WHERE page_id = ?") + kNewestFirst));
    // The columns of noteSelect: id first, timestamp twelfth.
    return localRowsInOrder(unordered, statement, RowOrder{11, 0, true}, readNoteRow, nullptr, pageId);
}

NoteRecords IssueManager::inPlaceNotesOfPage(const QString &pageId)
{
    static const KeptSql statement(ContentRecords::noteSelect(QStringLiteral(" WHERE page_id = ? AND inplace = 1")));
    return localRows(statement, readNoteRow, nullptr, pageId);
}

NoteRecords IssueManager::allNoteRecords()
{
    static const KeptSql statement(ContentRecords::noteSelect(kNewestFirst));
    return localRows(statement, readNoteRow, nullptr);
}

NoteRecords IssueManager::notesOfArticle(const QString &articleId, const QString &type)
{
    static const KeptSql statement(
        ContentRecords::noteSelect(QStringLiteral(" WHERE article_id = ? AND type = ?") + kNewestFirst));
    return localRows(statement, readNoteRow, nullptr, articleId, type);
}

NoteRecord IssueManager::noteRecord(const QString &noteId)
{
    static const KeptSql statement(ContentRecords::noteSelect(QStringLiteral(" WHERE id = ?")));
    const NoteRecords rows = localRows(statement, readNoteRow, nullptr, noteId);
    return rows.isEmpty() ? NoteRecord() : rows.last();
}

NoteRecord IssueManager::noteRecordBySyncId(const QString &syncId)
{
    static const KeptSql statement(ContentRecords::noteSelect(QStringLiteral(" WHERE sync_id = ?")));
    const NoteRecords rows = localRows(statement, readNoteRow, nullptr, syncId);
    return rows.isEmpty() ? NoteRecord() : rows.last();
}

ListMapModel IssueManager::getAllNotes()
{
    const NoteRecords notes = allNoteRecords();
    ListMapModel list;
    list.reserve(notes.size());
    // The page labels once the user-contents file is let go again.
    for (const NoteRecord &note : notes) {
        QVariantMap map = noteListMap(note, QVariantMap());
        map.insert(QStringLiteral("page_id"), note.pageId);
        map.insert(QStringLiteral("article_id"), note.articleId);
        map.insert(QStringLiteral("location"), note.location);
        map.insert(QStringLiteral("sync_id"), note.syncId);
        map.insert(QStringLiteral("page_label"), note.pageId == 0 ? QString() : getPageLabelById(note.pageId));
        list.append(map);
    }
    return list;
}

ListMapModel IssueManager::getNotesByPage(const QString &pageId)
{
    const NoteRecords notes = notesOfPage(pageId);
    ListMapModel list;
    if (notes.isEmpty())
        return list;
    // The keys of noteListMap() and the page's.
    static const ContentRecords::MapShape shape({"id", "note_text", "inplace", "x", "y", "timestamp", "type",
                                                 "associated_file", "recording_duration", "location", "page_id",
                                                 "article_id", "page_label", "sync_id"});
    static const QString page = QStringLiteral("page");
    loadPages();
    const auto record = m_pages.constFind(pageId);
    const QString label = record == m_pages.constEnd() ? QString() : record->label;
    list.reserve(notes.size());
    for (const NoteRecord &note : notes)
        list.append(shape.make(note.id, note.text, note.inPlace, note.x, note.y, note.timestamp, note.type,
                               note.associatedFile, note.recordingDuration, page, pageId, QString(), label,
                               note.syncId));
    return list;
}

namespace {
ListMapModel keepType(const ListMapModel &notes, const QString &type)
{
    ListMapModel kept;
    for (const QVariantMap &note : notes) {
        if (note.value(QStringLiteral("type")).toString() == type)
            kept.append(note);
    }
    return kept;
}
} // namespace

ListMapModel IssueManager::getTextNotesByPage(const QString &pageId)
{
    return keepType(getNotesByPage(pageId), NOTE_TYPE_TEXT);
}

ListMapModel IssueManager::getVocalNotesByPage(const QString &pageId)
{
    return keepType(getNotesByPage(pageId), NOTE_TYPE_VOCAL);
}

ListMapModel IssueManager::getHyperlinkNotesByPage(const QString &pageId)
{
    return keepType(getNotesByPage(pageId), NOTE_TYPE_HYPERLINK);
}

namespace {

// An article's notes: only a vocal note's record names its type and its
// recording's length.
ListMapModel articleNoteMaps(const NoteRecords &notes, const QString &articleId, bool vocal)
{
    QVariantMap base;
    if (vocal)
        base.insert(QStringLiteral("type"), IssueManager::NOTE_TYPE_VOCAL);
    base.insert(QStringLiteral("location"), QStringLiteral("article"));
    base.insert(QStringLiteral("page_id"), QString());
    base.insert(QStringLiteral("article_id"), articleId);
    base.insert(QStringLiteral("inplace"), false);
    base.insert(QStringLiteral("x"), 0.0);
    base.insert(QStringLiteral("y"), 0.0);
    base.insert(QStringLiteral("page_label"), QString());
    ListMapModel list;
    list.reserve(notes.size());
    for (const NoteRecord &note : notes) {
        QVariantMap map = base;
        map.insert(QStringLiteral("id"), note.id);
        map.insert(QStringLiteral("note_text"), note.text);
        map.insert(QStringLiteral("timestamp"), note.timestamp);
        map.insert(QStringLiteral("sync_id"), note.syncId);
        if (vocal)
            map.insert(QStringLiteral("recording_duration"), note.recordingDuration);
        list.append(map);
    }
    return list;
}

} // namespace

ListMapModel IssueManager::getTextNotesByArticle(const QString &articleId)
{
    return articleNoteMaps(notesOfArticle(articleId, NOTE_TYPE_TEXT), articleId, false);
}

ListMapModel IssueManager::getHyperlinkNotesByArticle(const QString &articleId)
{
    return articleNoteMaps(notesOfArticle(articleId, NOTE_TYPE_HYPERLINK), articleId, false);
}

ListMapModel IssueManager::getVocalNotesByArticle(const QString &articleId)
{
    return articleNoteMaps(notesOfArticle(articleId, NOTE_TYPE_VOCAL), articleId, true);
}

ListMapModel IssueManager::getInPlaceNotesByPage(const QString &pageId)
{
    const NoteRecords notes = inPlaceNotesOfPage(pageId);
    ListMapModel list;
    list.reserve(notes.size());
    static const ContentRecords::MapShape shape({"id", "x", "y", "type", "sync_id"});
    for (const NoteRecord &note : notes)
        list.append(shape.make(note.id, note.x, note.y, note.type, note.syncId));
    return list;
}

QString IssueManager::getLastNoteId()
{
    // The note this object inserted last, when it is still there: what the
    // caller has just saved, whatever the times of the other notes (notes
    // received from the server may carry later times than the clock).
    // Otherwise the newest row of the table.
    QString result = QStringLiteral("-1");
    if (localDbReady()) {
        QSqlQuery query(m_localDb);
        bool found = false;
        if (m_lastInsertedNoteId >= 0) {
            query.prepare(QStringLiteral("SELECT id FROM note WHERE id = ?"));
            query.addBindValue(m_lastInsertedNoteId);
            if (query.exec() && query.first()) {
                result = query.value(0).toString();
                found = true;
            }
        }
        if (!found && query.exec(QStringLiteral("SELECT MAX(id) FROM note")) && query.first()
            && !query.value(0).isNull()) {
            result = query.value(0).toString();
        }
    }
    m_localDb.close();
    return result;
}

namespace {
// A note's row under the keys of the note getters that return every column
// but the sync id, with the id as given.
QVariantMap wholeNoteMap(const NoteRecord &note, const QVariant &id)
{
    QVariantMap map;
    map.insert(QStringLiteral("id"), id);
    map.insert(QStringLiteral("type"), note.type);
    map.insert(QStringLiteral("associated_file"), note.associatedFile);
    map.insert(QStringLiteral("page_id"), note.pageId);
    map.insert(QStringLiteral("article_id"), note.articleId);
    map.insert(QStringLiteral("text"), note.text);
    map.insert(QStringLiteral("inplace"), note.inPlace);
    map.insert(QStringLiteral("x"), note.x);
    map.insert(QStringLiteral("y"), note.y);
    map.insert(QStringLiteral("recording_duration"), note.recordingDuration);
    map.insert(QStringLiteral("timestamp"), note.timestamp);
    map.insert(QStringLiteral("location"), note.location);
    return map;
}
} // namespace

QVariantMap IssueManager::getNoteById(const QString &noteId)
{
    static const KeptSql statement(ContentRecords::noteSelect(QStringLiteral(" WHERE id = ?")));
    const NoteRecords rows = localRows(statement, readNoteRow, nullptr, noteId);
    if (rows.isEmpty())
        return QVariantMap();
    QVariantMap map = wholeNoteMap(rows.last(), noteId.toInt());
    map.insert(QStringLiteral("sync_id"), rows.last().syncId);
    return map;
}

QVariantMap IssueManager::getInPlaceNoteById(const QString &noteId)
{
    static const KeptSql statement(ContentRecords::noteSelect(QStringLiteral(" WHERE id = ?")));
    const NoteRecords rows = localRows(statement, readNoteRow, nullptr, noteId);
    if (rows.isEmpty())
        return QVariantMap();
    const NoteRecord &note = rows.first();
    QVariantMap map;
    map.insert(QStringLiteral("id"), noteId);
    map.insert(QStringLiteral("x"), note.x);
    map.insert(QStringLiteral("y"), note.y);
    map.insert(QStringLiteral("inplace"), note.inPlace);
    map.insert(QStringLiteral("text"), note.text);
    map.insert(QStringLiteral("type"), note.type);
    map.insert(QStringLiteral("associated_file"), note.associatedFile);
    map.insert(QStringLiteral("recording_duration"), note.recordingDuration);
    map.insert(QStringLiteral("sync_id"), note.syncId);
    return map;
}

QVariantMap IssueManager::getNoteBySyncId(const QString &syncId)
{
    static const KeptSql statement(ContentRecords::noteSelect(QStringLiteral(" WHERE sync_id = ?")));
    const NoteRecords rows = localRows(statement, readNoteRow, nullptr, syncId);
    if (rows.isEmpty())
        return QVariantMap();
    return wholeNoteMap(rows.last(), rows.last().id);
}

// ---- Drawings, screen captures, overlay texts ------------------------------

bool IssueManager::insertPath(const QString &pageId, const QString &type, const QString &color,
                              const QString &alphaChannel, int weight, const QString &points, const QString &syncId,
                              uint timestamp)
{
    Q_UNUSED(type)
    // The stored kind follows the opacity: 130 is the marker's, all else pen.
    const QString storedType =
        alphaChannel.toInt(nullptr, 10) == 130 ? QStringLiteral("marker") : QStringLiteral("pen");
    return runLocal(QStringLiteral("INSERT INTO path (timestamp, type, page_id, color, alpha_channel, weight, points, "
                                   "sync_id) VALUES (?,?,?,?,?,?,?,?)"),
                    {timestamp, storedType, pageId, color, alphaChannel, weight, points, syncId});
}

namespace {

// A stroke's record map after its first key (the stroke's id, or its page's).
QVariantMap pathMap(const QString &firstKey, const QString &first, const PathRecord &path)
{
    QVariantMap map;
    map.insert(firstKey, first);
    map.insert(QStringLiteral("path_type"), path.type);
    map.insert(QStringLiteral("color"), path.color);
    map.insert(QStringLiteral("alpha_channel"), path.alphaChannel);
    map.insert(QStringLiteral("weight"), path.weight);
    map.insert(QStringLiteral("points"), path.points);
    map.insert(QStringLiteral("timestamp"), path.timestamp);
    return map;
}

} // namespace

PathRecords IssueManager::pathsOfPage(const QString &pageId)
{
    // Oldest first; strokes of the same second in the order they were stored.
    static const KeptSql unordered(ContentRecords::pathSelect(QStringLiteral(" WHERE page_id = ?")));
    static const KeptSql statement(
        ContentRecords::pathSelect(QStringLiteral(" WHERE page_id = ? ORDER BY timestamp ASC, id ASC")));
    // The columns of pathSelect: id first, timestamp eighth.
    return localRowsInOrder(unordered, statement, RowOrder{7, 0, false}, readPathRow, nullptr, pageId);
}

PathRecord IssueManager::pathRecord(const QString &id)
{
    static const KeptSql statement(ContentRecords::pathSelect(QStringLiteral(" WHERE id = ?")));
    return localRows(statement, readPathRow, nullptr, id).value(0);
}

ListMapModel IssueManager::getPathsByPage(const QString &pageId)
{
    const PathRecords paths = pathsOfPage(pageId);
    ListMapModel list;
    list.reserve(paths.size());
    static const ContentRecords::MapShape shape(
        {"id", "path_type", "color", "alpha_channel", "weight", "points", "timestamp"});
    for (const PathRecord &path : paths)
        list.append(
            shape.make(path.id, path.type, path.color, path.alphaChannel, path.weight, path.points, path.timestamp));
    return list;
}

bool IssueManager::countPathsOfPage(const QString &pageId)
{
    static const KeptSql statement(QStringLiteral("SELECT count(*) FROM path WHERE page_id = ?"));
    return localCount(statement, pageId) > 0;
}

QStringList IssueManager::getPathSyncIdsOfPage(const QString &pageId)
{
    QStringList ids;
    if (localDbReady())
        ids = SqlRows::strings(
            m_localDb, QStringLiteral("SELECT sync_id FROM path WHERE page_id = ? ORDER BY timestamp ASC, id ASC"),
            {pageId});
    m_localDb.close();
    return ids;
}

bool IssueManager::deletePathsOfPage(const QString &pageId)
{
    return runLocal(QStringLiteral("DELETE FROM path WHERE page_id = ?"), {pageId});
}

// The index of a stroke counts the page's strokes in the order in which the
// page shows them (getPathsByPage): by time, then by storing order.
QString IssueManager::pathIndexSelect(const char *head)
{
    return QString::fromLatin1(head)
        + QStringLiteral(" FROM path WHERE id = (SELECT id FROM path WHERE page_id = ? "
                         "ORDER BY timestamp ASC, id ASC LIMIT ?,1)");
}

QString IssueManager::getPathSyncIdByIndex(int index, const QString &pageId)
{
    if (index < 0)
        return QString();
    static const KeptSql statement(pathIndexSelect("SELECT sync_id"));
    return localString(statement, pageId, index);
}

bool IssueManager::deletePathByIndex(int index, const QString &pageId)
{
    if (index < 0)
        return false;
    return runLocal(pathIndexSelect("DELETE"), {pageId, index});
}

bool IssueManager::deletePath(const QString &id)
{
    return runLocal(QStringLiteral("DELETE FROM path WHERE id = ?"), {id});
}

QVariantMap IssueManager::getPath(const QString &id)
{
    static const KeptSql statement(ContentRecords::pathSelect(QStringLiteral(" WHERE id = ?")));
    const PathRecords rows = localRows(statement, readPathRow, nullptr, id);
    return rows.isEmpty() ? QVariantMap() : pathMap(QStringLiteral("page_id"), rows.first().pageId, rows.first());
}

bool IssueManager::insertScreenCapture(const QString &pageId, const QString &associatedFile, const QString &title,
                                       const QString &syncId, uint timestamp)
{
    return runLocal(QStringLiteral("INSERT INTO screencapture (page_id, associated_file, title, sync_id, timestamp) "
                                   "VALUES (?,?,?,?,?);"),
                    {pageId, associatedFile, title, syncId, timestamp});
}

bool IssueManager::insertOverlayText(const QString &syncId, uint timestamp, int pageId, float fontSize,
                                     const QString &fontColor, const QString &bgColor, const QString &body,
                                     const QString &rect)
{
    return runLocal(QStringLiteral("INSERT INTO overlaytext (sync_id, timestamp, page_id, font_size, font_color, "
                                   "bg_color, body, rect) VALUES (?,?,?,?,?,?,?,?);"),
                    {syncId, timestamp, pageId, fontSize, fontColor, bgColor, body, rect});
}

bool IssueManager::updateTextOverlay(const QString &syncId, uint timestamp, int pageId, float fontSize,
                                     const QString &fontColor, const QString &bgColor, const QString &body,
                                     const QString &rect)
{
    QString error;
    const bool ok =
        runLocalReporting(QStringLiteral("UPDATE overlaytext SET sync_id = ?, timestamp = ?, page_id = ?, "
                                         "font_size = ?, font_color = ?, bg_color = ?, body = ?, rect = ? "
                                         "WHERE sync_id = ?;"),
                          {syncId, timestamp, pageId, fontSize, fontColor, bgColor, body, rect, syncId}, &error);
    if (!ok)
        qWarning() << "IssueManager::updateTextOverlay() Unable to update overlay text: " << syncId << ":" << error;
    return ok;
}

bool IssueManager::deleteOverlayText(const QString &syncId)
{
    return runLocal(QStringLiteral("DELETE FROM overlaytext WHERE sync_id = ?"), {syncId});
}

OverlayTextRecords IssueManager::overlayTextsOfPage(int pageId)
{
    // The columns of overlayTextSelect, timestamp second, and then the id.
    static const KeptSql unordered(QStringLiteral("SELECT ")
                                   + ContentRecords::overlayTextColumns().join(QStringLiteral(", "))
                                   + QStringLiteral(", id FROM overlaytext WHERE page_id = ?"));
    static const KeptSql statement(
        ContentRecords::overlayTextSelect(QStringLiteral(" WHERE page_id = ? ORDER BY timestamp DESC, id DESC ")));
    bool ran = false;
    OverlayTextRecords texts =
        localRowsInOrder(unordered, statement, RowOrder{1, ContentRecords::overlayTextColumns().size(), true},
                         readOverlayTextRow, &ran, pageId);
    if (ran)
        return texts;
    // The failure, with its reason, as the named connection reports it.
    // Opening that connection makes missing tables: a write, which must not
    // wait for a read transaction of this thread.
    endLocalReads();
    bool ok = false;
    QString error;
    if (localDbReady()) {
        QSqlQuery query(m_localDb);
        ok = SqlRows::runReporting(query, statement.text, {pageId}, &error);
        while (ok && query.next())
            texts.append(ContentRecords::readOverlayText(query));
    } else {
        error = m_localDb.lastError().text();
    }
    m_localDb.close();
    if (!ok)
        qWarning() << "IssueManager::getAllOverlayTextsByPage() Unable to exec query. " << error;
    return texts;
}

ListMapModel IssueManager::getAllOverlayTextsByPage(int pageId)
{
    const OverlayTextRecords texts = overlayTextsOfPage(pageId);
    ListMapModel list;
    list.reserve(texts.size());
    for (const OverlayTextRecord &text : texts)
        list.append(ContentRecords::overlayTextMap(text, false));
    return list;
}

bool IssueManager::updateOverlayTextRect(const QString &syncId, const QString &rect)
{
    return runLocal(QStringLiteral("UPDATE overlaytext SET rect = ? WHERE sync_id = ?"), {rect, syncId});
}

OverlayTextRecords IssueManager::allOverlayTextRecords()
{
    static const KeptSql statement(
        ContentRecords::overlayTextSelect(QStringLiteral(" ORDER BY timestamp DESC, id DESC")));
    return localRows(statement, readOverlayTextRow, nullptr);
}

ListMapModel IssueManager::getAllOverlayTexts()
{
    const OverlayTextRecords texts = allOverlayTextRecords();
    ListMapModel list;
    list.reserve(texts.size());
    for (const OverlayTextRecord &text : texts)
        list.append(ContentRecords::overlayTextMap(text, true));
    return list;
}

// ---- Articles ----------------------------------------------------------------

QMap<QString, QVariantMap> IssueManager::getArticles()
{
    if (!m_articles.isEmpty())
        return m_articles;
    const QMap<int, QString> positions = getPageIdsByPosition();
    if (positions.isEmpty() || !issueDbReady())
        return m_articles;
    static const SqlRows::Columns columns = {
        {QStringLiteral("id"), 0, As::String},     {QStringLiteral("title"), 1, As::String},
        {QStringLiteral("teaser"), 2, As::String}, {QStringLiteral("author"), 3, As::String},
        {QStringLiteral("summary"), 4, As::Bool},  {QStringLiteral("type"), 5, As::String},
    };
    QSqlQuery query(m_issueDb);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT article.id, article.title, article.teaser, article.author, "
                                      "article.summary, article.type FROM article JOIN article_page "
                                      "ON article_page.article_id = article.id WHERE article_page.page_id = ?")))
        return m_articles;
    for (auto it = positions.constBegin(); it != positions.constEnd(); ++it) {
        const QString pageId = it.value();
        query.bindValue(0, pageId);
        if (!query.exec())
            continue;
        while (query.next()) {
            const QString id = query.value(0).toString();
            if (m_articles.contains(id))
                continue;
            QVariantMap article = SqlRows::record(query, columns);
            article.insert(QStringLiteral("page_id"), pageId);
            m_articles.insert(id, article);
            m_articleIdsByPageId[pageId].append(id);
        }
        query.finish();
    }
    return m_articles;
}

QVariantMap IssueManager::getArticle(const QString &articleId)
{
    getArticles();
    return m_articles.value(articleId);
}

QStringList IssueManager::getArticleIdsByPageId(const QString &pageId)
{
    getArticles();
    return m_articleIdsByPageId.value(pageId);
}

ListMapModel IssueManager::getAllArticles()
{
    ListMapModel list;
    getArticles();
    const QMap<int, QString> positions = getPageIdsByPosition();
    for (auto it = positions.constBegin(); it != positions.constEnd(); ++it) {
        for (const QString &id : m_articleIdsByPageId.value(it.value()))
            list.append(m_articles.value(id));
    }
    return list;
}

bool IssueManager::getArticleCountByPageId(const QString &pageId)
{
    if (pageId.isEmpty() || !issueDbReady())
        return false;
    int count = 0;
    if (SqliteColumns::Statement *query = articleCountStatement()) {
        if (query->bind(0, pageId) && query->next())
            count = query->value(0).toInt();
        query->reset();
    }
    return count > 0;
}

SqliteColumns::Statement *IssueManager::articleCountStatement()
{
    static const KeptSql indexed(QStringLiteral("SELECT count(*) FROM issue_article_pages WHERE page_id = ?"));
    static const KeptSql plain(QStringLiteral("SELECT count(*) FROM article_page WHERE page_id = ?"));
    const auto kept = [this](const KeptSql &statement) {
        return statement.slot < int(m_issueStatements.size()) && m_issueStatements[size_t(statement.slot)];
    };
    if (kept(indexed))
        return issueStatement(indexed);
    if (kept(plain))
        return issueStatement(plain);
    // The page ids copied as they are, with their column's affinity (a table
    // made from a select takes it), so that the bound id compares with them
    // as with the file's own; only a column of the plain byte order can be
    // copied so. Temporary tables live in memory with the connection, even
    // on a read-only one; the kept statements go with it too.
    sqlite3 *db = SqliteColumns::handle(m_issueDb);
    const char *collation = nullptr;
    const bool copyable = db
        && sqlite3_table_column_metadata(db, "main", "article_page", "page_id", nullptr, &collation, nullptr, nullptr,
                                         nullptr)
            == SQLITE_OK
        && collation && qstricmp(collation, "BINARY") == 0;
    if (copyable
        && sqlite3_exec(db,
                        "CREATE TEMP TABLE IF NOT EXISTS issue_article_pages AS "
                        "SELECT page_id FROM main.article_page;"
                        "CREATE INDEX IF NOT EXISTS temp.issue_article_pages_page_id "
                        "ON issue_article_pages (page_id);",
                        nullptr, nullptr, nullptr)
            == SQLITE_OK) {
        if (SqliteColumns::Statement *query = issueStatement(indexed))
            return query;
    }
    return issueStatement(plain);
}

QString IssueManager::getArticleTitle(const QString &articleId)
{
    return issueString(QStringLiteral("SELECT title FROM article WHERE id = ?"), articleId);
}

QStringList IssueManager::getDistinctArticleIdsOfPage(const QString &pageId)
{
    if (!issueDbReady())
        return QStringList();
    return SqlRows::strings(
        m_issueDb, QStringLiteral("SELECT DISTINCT article_id FROM article_page WHERE page_id = ? ORDER BY article_id"),
        {pageId});
}

// ---- Search terms ------------------------------------------------------------

ListMapModel IssueManager::searchTerms(const QString &pattern)
{
    const TermHits hits = searchTermHits(pattern);
    ListMapModel list;
    list.reserve(hits.size());
    const QString wordKey = QStringLiteral("word"), pageKey = QStringLiteral("page_id"),
                  pageLabelKey = QStringLiteral("page_label");
    for (const TermHit &hit : hits) {
        QVariantMap row;
        row.insert(wordKey, hit.word);
        row.insert(pageKey, hit.pageId);
        row.insert(pageLabelKey, hit.pageLabel);
        list.append(row);
    }
    return list;
}

TermHits IssueManager::searchTermHits(const QString &pattern)
{
    TermHits hits;
    if (!onOwnerThread("IssueManager::searchTerms()"))
        return hits;
    // The index is read as the issue opens; a read that failed is tried
    // again only when the issue is opened again.
    if (!m_termIndex && !m_termIndexJob && !m_termIndexTried)
        startTermIndex();
    loadPages();
    auto labelOf = [this](const QString &pageId) {
        const auto page = m_pages.constFind(pageId);
        return page == m_pages.constEnd() ? QString() : page->label;
    };
    // Once the word index of the issue is in memory it answers, with the
    // rows the statement below gives, in its order; until then the file does.
    if (const std::shared_ptr<const TermIndex> index = readyTermIndex()) {
        const QVector<int> words = index->matchingWords(pattern);
        int count = 0;
        for (const int w : words)
            count += index->pageCount(w);
        // The label of each of the index's pages, found once per issue.
        if (m_termLabelsIndex != index || m_termLabelsPageCount != m_pages.size()) {
            m_termPageLabels.clear();
            m_termPageLabels.reserve(index->distinctPageCount());
            for (int slot = 0; slot < index->distinctPageCount(); ++slot)
                m_termPageLabels.append(labelOf(index->distinctPage(slot)));
            m_termLabelsIndex = index;
            m_termLabelsPageCount = m_pages.size();
        }
        hits.reserve(count);
        for (const int w : words) {
            const QString &word = index->word(w);
            for (int i = 0, n = index->pageCount(w); i < n; ++i) {
                const int slot = index->pageSlot(w, i);
                hits.append(TermHit{word, index->distinctPage(slot), m_termPageLabels.at(slot)});
            }
        }
        m_searchDb.close();
        return hits;
    }
    if (!m_searchDb.isOpen())
        openSearchDb();
    if (m_searchDb.isOpen()) {
        QSqlQuery query(m_searchDb);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT term.name, page_term.page_id FROM term, page_term "
                                     "ON term.id = page_term.term_id WHERE term.name LIKE ?"));
        query.addBindValue(pattern);
        if (query.exec()) {
            while (query.next())
                hits.append(TermHit{query.value(0).toString(), query.value(1).toString(), QString()});
        }
    }
    for (TermHit &hit : hits)
        hit.pageLabel = labelOf(hit.pageId);
    m_searchDb.close();
    return hits;
}
