/*
 * Serves the contents of one open issue: pages, areas, extra contents, articles and search terms.
 * setIssue() lets go of the previous issue's connections and caches, starts the background read
 * and opens the issue file, the user contents (through m_contents) and the term file. Page,
 * article and extra-content queries pass through issueDbReady(), which refuses other threads and
 * reopens a closed connection, so methods may close the file after use. Pages, articles and the
 * extra-contents list are read once and then answered from memory.
 */
#include "issuedata/issuemanager.h"

#include "foundation/filemanager.h"
#include "foundation/pagenumber.h"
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
#include <QVariant>
#include <QtDebug>

#include <sqlite3.h>

#include <algorithm>

const QString IssueManager::NOTE_TYPE_TEXT = QStringLiteral("text");
// This text is what the vocal-note writers store in the note table's type column; with another
// value, rows already stored would no longer match it.
const QString IssueManager::NOTE_TYPE_VOCAL = QStringLiteral("vocal");
const QString IssueManager::NOTE_TYPE_HYPERLINK = QStringLiteral("hyperlink");

namespace {

const QString kDriver = QStringLiteral("QSQLITE");
// Used for the issue file and the term file, so a write through either connection fails.
const QString kReadOnly = QStringLiteral("QSQLITE_OPEN_READONLY");

// Booleans of the issue file: NULL, empty, "0" and "false" (any case) are
// false, everything else true.
bool readFlag(const QVariant &value)
{
    if (value.isNull())
        return false;
    // Trimmed first, so " False " is false as well; a text such as "no" is true.
    const QString text = value.toString().trimmed();
    return !(text.isEmpty() || text == QLatin1String("0")
             || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

using SqlRows::As;

// Whether releaseAtExit() is registered with the current application object.
bool s_exitReleaseAdded = false;

// Runs while the QCoreApplication is being destroyed, when the SQL driver can still close its
// connections.
void releaseAtExit()
{
    // Qt runs a post routine once, so an application object created later needs a new
    // registration.
    s_exitReleaseAdded = false;
    IssueManager *im = IssueManager::getInstance();
    im->closeIssueDb();
    im->closeLocalDb();
    im->closeSearchDb();
}

// The handles must be released before the SQL driver goes at program end.
void ensureExitRelease()
{
    // Called from each place that adds a connection; without this test the routine would be queued
    // once per call.
    if (s_exitReleaseAdded)
        return;
    s_exitReleaseAdded = true;
    qAddPostRoutine(releaseAtExit);
}

} // namespace

// The contents store gets its page facts through three callbacks into this object, so they follow
// whichever issue is open at the time of the call. The first takes the label from the loaded
// pages, the second asks the file by numeric id, and the third gives the page ids by position.
IssueManager::IssueManager()
    : m_contents(new IssueContentsStore({[this](const QString &pageId) { return pageRecord(pageId).label; },
                                         [this](int pageId) { return getPageLabelById(pageId); },
                                         [this] { return getPageIdsByPosition(); }},
                                        this))
{}

IssueManager::~IssueManager() = default;

// A Qt SQL connection may be used only from the thread that created it. The owner is the thread
// this object lives in; a call from elsewhere is logged under the given context and refused.
bool IssueManager::onOwnerThread(const char *context) const
{
    if (QThread::currentThread() == thread())
        return true;
    qWarning() << context << "Refused: the issue connections belong to another thread";
    return false;
}

// ---- Teacher flag ------------------------------------------------------------

namespace {

// The flag comes from a function supplied from outside and is kept after the first answer, so that
// function isn't called for each area list.
struct TeacherFlag {
    IssueManager::TeacherFlagProvider provider;
    int cached = -1; // -1: not read since the last reset
};

// A function-local static is made at its first use, so a provider can be set before this file's
// other statics are initialised.
TeacherFlag &teacherFlag()
{
    static TeacherFlag flag;
    return flag;
}

} // namespace

void IssueManager::setTeacherFlagProvider(TeacherFlagProvider provider)
{
    teacherFlag().provider = std::move(provider);
    // An answer from the previous provider must not outlive it.
    teacherFlag().cached = -1;
}

void IssueManager::resetTeacherFlag() { teacherFlag().cached = -1; }

// Asks the provider once after each reset. Without a provider the answer is false, and that is
// kept too until a provider is set or the flag is reset.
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
    // An empty code is ignored, not taken as a request to close: the current issue stays open.
    if (issueCode.isEmpty())
        return;
    // The code becomes part of file paths and connection names, so one that isn't a plain path
    // component is refused before anything of the current issue is closed.
    if (!PathGuard::isSafeComponent(issueCode)) {
        qWarning() << "IssueManager::setIssue() Refused issue code" << issueCode;
        return;
    }
    if (!onOwnerThread("IssueManager::setIssue()"))
        return;

    // Connection names are built from m_issueCode, so the old connections have to be released
    // before the code changes; afterwards their names could no longer be formed.
    closeIssueDb();
    closeSearchDb();
    // The previous issue's user contents are let go with it.
    m_contents->setIssue(issueCode);
    ensureExitRelease();
    // Comes before the new read is started, so that results for the previous issue can't land in
    // the new one's caches.
    dropAreaRead();
    // The previous issue's caches go before the workers read this one's:
    // much of them was made in those workers' memory, and letting it go
    // while they allocate there would make each wait for the other.
    takeCaches().reset();
    // The provider is asked again for each issue.
    resetTeacherFlag();

    // From here on the names and paths are those of the new issue.
    m_issueCode = issueCode;
    // The pages and areas are read on workers while the connections open
    // here and the reader's screen is set up.
    startAreaRead();

    // A failure to open is not reported here; issueDbReady() tries the issue file again at its
    // next use.
    openIssueDb();
    openLocalDb();
    openSearchDb();
    // The word index waits for the first search (prepareSearch()).
}

QString IssueManager::getIssueCode() const { return m_issueCode; }

QString IssueManager::getIssueLabel() const
{
    return CatalogManager::getInstance()->getIssueLabelByIssueCode(m_issueCode);
}

// Looks up the code passed in, which need not be the open issue. setIssue() doesn't call this, so
// the language changes only when a caller asks for it.
void IssueManager::setIssueLanguage(const QString &issueCode)
{
    m_issueLanguage = CatalogManager::getInstance()->getIssueLanguageByIssueCode(issueCode);
}

QString IssueManager::getIssueLanguage() const { return m_issueLanguage; }

// Qt registers connections by name for the whole process; the issue file takes the bare code, and
// the term file the same code with a suffix.
QString IssueManager::getIssueDbConnectionName() const { return m_issueCode; }

QString IssueManager::getLocalDbConnectionName() const { return m_contents->getLocalDbConnectionName(); }

QString IssueManager::getSearchDbConnectionName() const { return m_issueCode + QStringLiteral("_searchdata"); }

// Registers the connection without opening it. openReadOnly() passes this method on as the
// callback that makes the connection when one is needed.
void IssueManager::addIssueDatabase()
{
    ensureExitRelease();
    m_issueDb = QSqlDatabase::addDatabase(kDriver, getIssueDbConnectionName());
    m_issueDb.setDatabaseName(FileManager::getIssueDbPath(m_issueCode));
    // Has to be set before the connection opens; connect options have no effect on an open one.
    m_issueDb.setConnectOptions(kReadOnly);
}

void IssueManager::addLocalDatabase()
{
    ensureExitRelease();
    m_contents->addLocalDatabase();
}

// The counterpart of addIssueDatabase() for the term file, read-only as well.
void IssueManager::addSearchDatabase()
{
    ensureExitRelease();
    m_searchDb = QSqlDatabase::addDatabase(kDriver, getSearchDbConnectionName());
    m_searchDb.setDatabaseName(FileManager::getIssueTermsDbPath(m_issueCode));
    m_searchDb.setConnectOptions(kReadOnly);
}

// Closes a connection and drops its handle. Qt warns that a connection is still in use if its name
// is removed while a handle to it is alive, so handle and name are passed on together.
void IssueManager::releaseConnection(QSqlDatabase &handle, const QString &name)
{
    // Without an issue the name would be empty or a bare suffix, so the handle is just closed and
    // reset.
    if (m_issueCode.isEmpty()) {
        handle.close();
        handle = QSqlDatabase();
        return;
    }
    SqlRows::release(handle, name);
}

// Shared by the issue file and the term file; the member pointer says which of the two add methods
// registers the connection.
bool IssueManager::openReadOnly(QSqlDatabase &handle, const QString &name, const QString &path,
                                void (IssueManager::*add)())
{
    if (m_issueCode.isEmpty() || !onOwnerThread("IssueManager::openIssueDb()"))
        return false;
    // A registration for another file (another user's folder) is stale; the
    // package's files are never created here.
    return SqlRows::openExisting(handle, name, path, [this, add] { (this->*add)(); });
}

// Closes the file but keeps the registration and the page caches, so the next issueDbReady() can
// open it again. closeIssueDb() goes further and releases the connection.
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

// Called by setIssue(), and again by searchTermHits(), which closes the term file after each
// search.
bool IssueManager::openSearchDb()
{
    return openReadOnly(m_searchDb, getSearchDbConnectionName(), FileManager::getIssueTermsDbPath(m_issueCode),
                        &IssueManager::addSearchDatabase);
}

bool IssueManager::openLocalDb() { return m_contents->openLocalDb(); }

// The kept statements are cleared before the connection is released, since a prepared statement
// has to be finalized before its database closes.
void IssueManager::closeIssueDb()
{
    clearExtraContentFacts();
    m_issueStatements.clear();
    releaseConnection(m_issueDb, getIssueDbConnectionName());
}

void IssueManager::closeLocalDb() { m_contents->closeLocalDb(); }

void IssueManager::closeSearchDb() { releaseConnection(m_searchDb, getSearchDbConnectionName()); }

// Forgets the areas that were read, leaving pages and articles in place. The order matters: the
// running read is dropped first, then the index and the caches.
void IssueManager::clearAreas()
{
    // A read still under way would bring them back.
    dropAreaRead();
    // The per-page lists go too: a later load must not list an area twice.
    m_areaIndex.reset();
    m_areasWhole = false;
    clearAreaCaches();
}

// The gate in front of the issue file's queries: refuses other threads and opens the connection if
// an earlier method closed it.
bool IssueManager::issueDbReady()
{
    if (!onOwnerThread("IssueManager::openIssueDb()"))
        return false;
    if (!m_issueDb.isOpen())
        openIssueDb();
    // Asks the connection itself, so an already open one and a freshly opened one are answered
    // alike.
    return m_issueDb.isOpen();
}

// The connection is made ready before the kept statements are looked up: reopening clears those of
// the old connection, and a lookup made earlier could return one of them. Gives null when the file
// can't be opened.
SqliteColumns::Statement *IssueManager::issueStatement(const KeptSql &statement)
{
    return issueDbReady() ? keptStatement(m_issueStatements, m_issueDb, statement) : nullptr;
}

// Puts the following reads into one transaction, so that SQLite takes its file lock once instead
// of for each statement. True means that this call began it; on false the caller leaves the ending
// to whoever did. A closed connection is not opened for this.
bool IssueManager::beginIssueReads()
{
    static const KeptSql begin(QStringLiteral("BEGIN"));
    if (!onOwnerThread("IssueManager::beginIssueReads()") || !m_issueDb.isOpen())
        return false;
    sqlite3 *db = SqliteColumns::handle(m_issueDb);
    // Autocommit is off inside a transaction, and SQLite doesn't nest BEGIN, so an outer one
    // simply goes on.
    if (!db || !sqlite3_get_autocommit(db))
        return false;
    return SqliteColumns::beginReads(db, issueStatement(begin));
}

// Does nothing when the connection is closed or no transaction is open.
void IssueManager::endIssueReads()
{
    static const KeptSql commit(QStringLiteral("COMMIT"));
    if (!onOwnerThread("IssueManager::endIssueReads()") || !m_issueDb.isOpen())
        return;
    sqlite3 *db = SqliteColumns::handle(m_issueDb);
    // With autocommit on there is nothing to commit, and a COMMIT would fail.
    if (!db || sqlite3_get_autocommit(db))
        return;
    SqliteColumns::endReads(db, issueStatement(commit));
}

// Binds one value and returns the first result as text. An empty string can mean no file, no row
// or an empty column.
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
    // The tests run from cheap to costly: pages already held, then the connection, then the pages
    // of the opening read. If takeOpeningPages() supplies them, the query below is not run.
    if (!m_pages.isEmpty() || !issueDbReady() || takeOpeningPages())
        return;
    readPages(SqliteColumns::handle(m_issueDb), m_pages, m_pageIdsByPosition, m_pageLabelsByPosition);
}

// Works on the handle and containers it is given and not on the members, so it can fill a set of
// pages that isn't this object's own.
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
        // When two rows share a position, the later one replaces the earlier here, though both
        // stay in pages under their ids. The number of positions can therefore differ from the
        // number of pages.
        idsByPosition.insert(page.position, page.id);
        labelsByPosition.insert(page.position, page.label);
        // A later row of the same id takes the earlier one's place.
        pages.insert(page.id, page);
    }
}

// Builds a map for each page at every call. The result is sorted by id as text, so "10" comes
// before "2"; getPageIdsByPosition() gives the reading order.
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

// The map of a page is built at the first request and kept beside its record.
QVariantMap IssueManager::getPage(const QString &pageId)
{
    loadPages();
    const auto it = m_pages.constFind(pageId);
    // An unknown id is not kept, so asking for one leaves no empty entry behind.
    if (it == m_pages.constEnd())
        return QVariantMap();
    auto map = m_pageMaps.find(pageId);
    if (map == m_pageMaps.end())
        map = m_pageMaps.insert(pageId, it->toMap());
    return map.value();
}

// A position without a page looks up the empty id and normally ends in an empty map.
QVariantMap IssueManager::getPageByPosition(int position)
{
    loadPages();
    return getPage(m_pageIdsByPosition.value(position));
}

// Gives a default record for an unknown id; isValid() tells it from a real one.
PageRecord IssueManager::pageRecord(const QString &pageId)
{
    loadPages();
    return m_pages.value(pageId);
}

// Takes the page from the position table when there is one. The map lookup serves issues whose
// positions are too scattered for the table.
PageRecord IssueManager::pageRecordAt(int position)
{
    if (const PageRecord *page = pageInOrder(position))
        return *page;
    return m_pages.value(m_pageIdsByPosition.value(position));
}

// Looks a position up in a table indexed from the first position, which is quicker than the map
// and the hash together. Null means no page there or no table, so callers go on to the map. The
// pointer is into the table and is good only until the table is next rebuilt.
const PageRecord *IssueManager::pageInOrder(int position)
{
    loadPages();
    // The stored copy shares its data with the map until the map is changed or replaced, so this
    // cheap test shows whether the table is still current without a separate flag.
    if (!m_pagesInOrderFrom.isSharedWith(m_pageIdsByPosition)) {
        m_pagesInOrderFrom = m_pageIdsByPosition;
        m_pagesInOrder.clear();
        if (!m_pageIdsByPosition.isEmpty()) {
            const qint64 first = m_pageIdsByPosition.firstKey();
            // Counted in 64 bits, because the distance between two int positions can exceed an
            // int.
            const qint64 span = qint64(m_pageIdsByPosition.lastKey()) - first + 1;
            // Limits the empty slots. Positions 1 to 100 have a span of 100, well below 2 * 100 +
            // 16 = 216; one more page at 5000 makes the span 5000 against a limit of 218, and the
            // table stays empty.
            if (span <= 2 * qint64(m_pageIdsByPosition.size()) + 16) {
                m_firstPagePosition = int(first);
                m_pagesInOrder.resize(int(span));
                for (auto it = m_pageIdsByPosition.constBegin(); it != m_pageIdsByPosition.constEnd(); ++it)
                    m_pagesInOrder[int(it.key() - first)] = m_pages.value(it.value());
            }
        }
    }
    // With a first position of 3, position 5 is slot 2. The subtraction is in 64 bits for the same
    // reason as the span.
    const qint64 at = qint64(position) - m_firstPagePosition;
    // A gap between positions holds a default record, which isValid() sorts out.
    if (at < 0 || at >= m_pagesInOrder.size() || !m_pagesInOrder.at(int(at)).isValid())
        return nullptr;
    return &m_pagesInOrder.at(int(at));
}

// Counts distinct page ids, not rows or positions.
int IssueManager::getPageCount()
{
    loadPages();
    return m_pages.size();
}

// Built once and kept. An empty list isn't taken as an answer, so an issue whose pages couldn't be
// read is tried again at the next call.
QList<PagePreview> IssueManager::getPagePreviews()
{
    if (!m_pagePreviews.isEmpty())
        return m_pagePreviews;
    const QMap<int, QString> positions = getPageIdsByPosition();
    // The paths of FileManager::getPageThumbPath, their folder found once.
    const QString thumbs = FileManager::getIssueThumbsFolder(m_issueCode);
    for (auto it = positions.constBegin(); it != positions.constEnd(); ++it) {
        PagePreview preview;
        // Without a thumbnail folder the path stays empty and does not turn into a bare file name.
        if (!thumbs.isEmpty())
            preview.thumbPath = thumbs + formatPageNumber(it.key()) + QStringLiteral(".jpg");
        preview.position = it.key();
        // m_pages is filled by now: getPageIdsByPosition() loaded the pages above.
        preview.label = m_pages.value(it.value()).label;
        m_pagePreviews.append(preview);
    }
    return m_pagePreviews;
}

// Asks the file each time and does not use the loaded pages, like the five lookups after it. This
// works without loading the pages, at the cost of a query.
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

// An unknown id gives 0, because the empty text converts to that; a real position 0 looks the
// same.
int IssueManager::getPagePositionById(const QString &pageId)
{
    return issueString(QStringLiteral("SELECT position FROM page WHERE id = ?"), pageId).toInt();
}

// Labels are not keys here: if several pages carry the same one, the first row SQLite finds
// decides. An unknown label gives 0.
int IssueManager::getPagePositionByLabel(const QString &label)
{
    return issueString(QStringLiteral("SELECT position FROM page WHERE label = ?"), label).toInt();
}

// Returns -1 when no value could be read, and closes the file afterwards.
int IssueManager::getMaxPagePosition()
{
    int result = -1;
    if (issueDbReady()) {
        bool found = false;
        const QVariant value =
            SqlRows::firstValue(m_issueDb, QStringLiteral("SELECT MAX(position) FROM page"), {}, &found);
        // MAX() over an empty table still gives one row, holding a null, and a null converts to 0.
        if (found)
            result = value.toInt();
    }
    // Checked again because issueDbReady() may have failed on the thread test, and the connection
    // must not be closed from another thread either. The next query opens it again.
    if (onOwnerThread("IssueManager::getMaxPagePosition()"))
        closeIssueDbOnly();
    return result;
}

// The same lookup as getPageLabelByPosition(), but it doesn't leave the file open behind it.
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
    // Finding an area may load and keep it, which changes the caches; the cast lets a method that
    // is const for its callers do so.
    const AreaRecord *area = const_cast<IssueManager *>(this)->findArea(areaId);
    return area ? *area : AreaRecord();
}

// Returns the kept map if there is one, otherwise builds it from the record. An unknown area gives
// an empty map, which is not kept.
QVariantMap IssueManager::getArea(const QString &areaId) const
{
    finishAreaRead();
    // A map is kept only beside its kept area, and goes with it: one found
    // is the area's as it is kept.
    const auto kept = m_areaMaps.constFind(areaId);
    if (kept != m_areaMaps.constEnd())
        return kept.value();
    const AreaRecord *area = const_cast<IssueManager *>(this)->findArea(areaId);
    if (!area)
        return QVariantMap();
    return m_areaMaps.insert(areaId, area->toMap()).value();
}

// Gives the areas of a page that the user may see. hidesNothing has three states: -1 not yet
// known, 0 some area is hidden, 1 none is. Once it is known to be 1, the whole list is returned
// without looking at the areas again.
QStringList IssueManager::getAreaIdsByPageId(const QString &pageId)
{
    finishAreaRead();
    PageAreaIds *page = pageAreas(pageId);
    if (!page)
        return QStringList();
    if (teacherContentsVisible() || page->hidesNothing == 1)
        return page->ids;
    // An area is hidden only if it is both an extra content and restricted. One that can't be
    // found counts as visible.
    const auto hidden = [this](const QString &id) {
        const AreaRecord *area = findArea(id);
        return area && area->extra && area->restricted;
    };
    // The page's own list when it hides nothing; the answer, once found, is
    // kept with the list (found again: finding the areas may read the file).
    const QStringList ids = page->ids;
    // The answer doesn't depend on the teacher flag, so it stays good when the flag changes.
    if (page->hidesNothing < 0) {
        const bool hidesNothing = std::none_of(ids.cbegin(), ids.cend(), hidden);
        const auto kept = m_areaIdsByPageId.find(pageId);
        // The entry may have been replaced while the areas were looked up. Still sharing its data
        // with the copy shows that it is the same list the answer was worked out for.
        if (kept != m_areaIdsByPageId.end() && kept->ids.isSharedWith(ids))
            kept->hidesNothing = hidesNothing ? 1 : 0;
        if (hidesNothing)
            return ids;
    }
    // Reached when at least one area is hidden. The filtered list is not kept and is made again at
    // each call.
    QStringList visible;
    for (const QString &id : ids) {
        if (!hidden(id))
            visible.append(id);
    }
    return visible;
}

// The id alone, without copying a record; falls back to the map as pageRecordAt() does. An unknown
// position gives an empty id.
QString IssueManager::pageIdAt(int position)
{
    if (const PageRecord *page = pageInOrder(position))
        return page->id;
    const auto it = m_pages.constFind(m_pageIdsByPosition.value(position));
    return it == m_pages.constEnd() ? QString() : it->id;
}

QStringList IssueManager::getAreaIdsByPosition(int pagePosition) { return getAreaIdsByPageId(pageIdAt(pagePosition)); }

// The area_id column is returned under the key "id".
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

// The ids stand in the JSON text of the definition: {"items":[{"id":"a"},{"id":"b"}]} gives "a",
// "b". Text that isn't valid JSON gives an empty list, and an item without an id adds an empty
// string.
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

// Read once and then kept; a repeated call returns the same list and logs a warning. After a
// failed query the list is still empty, so the next call tries again.
QList<QVariantMap> IssueManager::getExtraContentsList()
{
    if (!m_extraContentsList.isEmpty()) {
        qWarning() << "IssueManager::getExtraContentsList() extraContentsList is not empty!";
        return m_extraContentsList;
    }
    if (!issueDbReady())
        return m_extraContentsList;
    // The LEFT JOIN keeps an extra content whose page is missing, with empty label and position;
    // such rows sort first. A row with a null type is left out, since a null compared with != is
    // not true.
    QString statement = QStringLiteral("SELECT ec.area_id, p.label, ec.page_id, ec.title, ec.type, ec.embedded, "
                                       "ec.group_id, p.position "
                                       "FROM extra_content ec LEFT JOIN page p ON ec.page_id = p.id "
                                       "WHERE ec.type != 'richText' ");
    // Users without the teacher flag get only the rows whose restricted column holds exactly the
    // text 'false'.
    if (!teacherContentsVisible())
        statement += QStringLiteral("AND restricted = 'false' ");
    // Appended last, because the optional condition has to stand before it.
    statement += QStringLiteral("ORDER BY p.position");
    QSqlQuery query(m_issueDb);
    query.setForwardOnly(true);
    if (!query.exec(statement)) {
        qWarning() << "IssueManager::getExtraContentsList() Unable to exec query: " << statement << " -> "
                   << query.lastError().text();
        return m_extraContentsList;
    }
    // Column 5 is absent on purpose: embedded is stored in several spellings and goes through
    // readFlag() below.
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

QStringList IssueManager::getRichTextAreaIdsByPosition(int pagePosition)
{
    finishAreaRead();
    QStringList ids;
    const QString pageId = pageIdAt(pagePosition);
    for (const QString &id : pageAreaIds(pageId)) {
        const AreaRecord *area = findArea(id);
        // Both tests are needed: an area that is no extra content has no type to compare.
        if (area && area->extra && area->extraType == QLatin1String("richText"))
            ids.append(id);
    }
    return ids;
}

QString IssueManager::getExtraContentDefinitionByTitle(const QString &title)
{
    return issueString(QStringLiteral("SELECT definition FROM extra_content WHERE title = ?;"), title);
}

// Counts the page's extra contents other than groups, page links and rich texts. IS NOT is true
// for a null type, so such a row counts here, while the != in getExtraContentsList() drops it.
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

// ---- Articles ----------------------------------------------------------------

QMap<QString, QVariantMap> IssueManager::getArticles()
{
    // An issue without articles leaves the map empty and is asked again each time.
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
    // Prepared once and bound anew for each page.
    if (!query.prepare(QStringLiteral("SELECT article.id, article.title, article.teaser, article.author, "
                                      "article.summary, article.type FROM article JOIN article_page "
                                      "ON article_page.article_id = article.id WHERE article_page.page_id = ?")))
        return m_articles;
    // Pages are visited in the order of their positions, which decides the page an article is
    // assigned to.
    for (auto it = positions.constBegin(); it != positions.constEnd(); ++it) {
        const QString pageId = it.value();
        query.bindValue(0, pageId);
        // A page whose query fails is skipped; the articles of the others are still collected.
        if (!query.exec())
            continue;
        while (query.next()) {
            const QString id = query.value(0).toString();
            // An article on pages 3 to 5 is met three times and kept at the first, so its page_id
            // is that of page 3 and it is listed under no other page.
            if (m_articles.contains(id))
                continue;
            QVariantMap article = SqlRows::record(query, columns);
            article.insert(QStringLiteral("page_id"), pageId);
            m_articles.insert(id, article);
            m_articleIdsByPageId[pageId].append(id);
        }
        // Ends the cursor before the next page id is bound.
        query.finish();
    }
    return m_articles;
}

QVariantMap IssueManager::getArticle(const QString &articleId)
{
    getArticles();
    return m_articles.value(articleId);
}

// Lists the articles that begin on the page, as assigned by getArticles().
// getDistinctArticleIdsOfPage() also gives those that continue from an earlier page.
QStringList IssueManager::getArticleIdsByPageId(const QString &pageId)
{
    getArticles();
    return m_articleIdsByPageId.value(pageId);
}

// Lists the articles in reading order: by the position of their first page and, within a page, in
// the order the query gave them.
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

// Despite its name it answers whether the page has an article at all; the count itself is not
// returned.
bool IssueManager::getArticleCountByPageId(const QString &pageId)
{
    if (pageId.isEmpty() || !issueDbReady())
        return false;
    int count = 0;
    if (SqliteColumns::Statement *query = articleCountStatement()) {
        if (query->bind(0, pageId) && query->next())
            count = query->integer(0);
        // Reset even after a failed bind or step, so that the kept statement doesn't hold the file
        // locked.
        query->reset();
    }
    return count > 0;
}

// Chooses the statement that counts a page's articles: one on an indexed temporary copy of the
// page ids if that can be made, otherwise one on the file's own table. The choice is made once per
// connection.
SqliteColumns::Statement *IssueManager::articleCountStatement()
{
    static const KeptSql indexed(QStringLiteral("SELECT count(*) FROM issue_article_pages WHERE page_id = ?"));
    static const KeptSql plain(QStringLiteral("SELECT count(*) FROM article_page WHERE page_id = ?"));
    // Only looks whether a statement exists. issueStatement() would try to prepare it, and the
    // indexed one can't be prepared before its table is there.
    const auto kept = [this](const KeptSql &statement) {
        // The list may still be shorter than the statement's slot number, so the size is tested
        // first.
        return statement.slot < int(m_issueStatements.size()) && m_issueStatements[size_t(statement.slot)];
    };
    if (kept(indexed))
        return issueStatement(indexed);
    // A plain statement already kept means that the copy was not possible on this connection, so
    // it isn't tried again.
    if (kept(plain))
        return issueStatement(plain);
    // The page ids copied as they are, with their column's affinity (a table
    // made from a select takes it), so that the bound id compares with them
    // as with the file's own; only a column of the plain byte order can be
    // copied so. Temporary tables live in memory with the connection, even
    // on a read-only one; the kept statements go with it too.
    sqlite3 *db = SqliteColumns::handle(m_issueDb);
    const char *collation = nullptr;
    // A table made from a select gets the BINARY collation whatever its source had, so a column
    // with another one would compare differently in the copy.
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
        // If the statement can't be made after all, the plain one below gives the same count.
        if (SqliteColumns::Statement *query = issueStatement(indexed))
            return query;
    }
    return issueStatement(plain);
}

QString IssueManager::getArticleTitle(const QString &articleId)
{
    return issueString(QStringLiteral("SELECT title FROM article WHERE id = ?"), articleId);
}

// Asks the link table directly, so it needs neither the pages nor the article cache.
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
    // A wrapper that turns the hits into maps for callers working with keys.
    const TermHits hits = searchTermHits(pattern);
    ListMapModel list;
    list.reserve(hits.size());
    // The keys are made once; each row then shares them instead of building its own.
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

// Finds the words that match a LIKE pattern and gives one hit for each page a word is on. The
// index in memory answers if it is ready, otherwise the term file; both ways end by closing that
// file.
TermHits IssueManager::searchTermHits(const QString &pattern)
{
    TermHits hits;
    if (!onOwnerThread("IssueManager::searchTerms()"))
        return hits;
    // Called before anything is looked up, since setIssue() leaves the word index to the first
    // search.
    prepareSearch();
    loadPages();
    // A page id that isn't among the issue's pages gets an empty label, and the hit is kept.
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
            // Labels are held per distinct page of the index, not per hit. They are rebuilt for
            // another index, or when the number of pages has changed, as after a search made
            // before the pages could be read.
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
                // The slot numbers the page among the index's distinct pages, so a page that holds
                // a hundred of the words has its label looked up once and not a hundred times.
                const int slot = index->pageSlot(w, i);
                hits.append(TermHit{word, index->distinctPage(slot), m_termPageLabels.at(slot)});
            }
        }
        m_searchDb.close();
        return hits;
    }
    // An earlier search closed the file, so it usually has to be opened again here.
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
    // Labels are filled in afterwards, because the page table is in the issue file and can't be
    // joined from the term file.
    for (TermHit &hit : hits)
        hit.pageLabel = labelOf(hit.pageId);
    // The query has gone out of scope by now, so no statement is left on the connection when it
    // closes.
    m_searchDb.close();
    return hits;
}
