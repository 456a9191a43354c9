// The kept-open read connection of the user contents and the page turn's
// reads through it.
#include "issuedata/issuecontentsstore.h"

#include "foundation/filemanager.h"
#include "issuedata/sqlitecolumns.h"

#include <QFile>
#include <QSqlError>
#include <QThread>

#include <sqlite3.h>

#include <sys/stat.h>

namespace {

bool fileIdentity(const QString &path, quint64 *device, quint64 *inode)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    *device = quint64(info.st_dev);
    *inode = quint64(info.st_ino);
    return true;
}

// pageId.toInt(), without the general conversion for the plain digits a
// page id is.
int pageNumber(const QString &pageId)
{
    const int size = pageId.size();
    if (size < 1 || size > 9)
        return pageId.toInt();
    int n = 0;
    for (const QChar c : pageId) {
        const ushort digit = ushort(c.unicode() - '0');
        if (digit > 9)
            return pageId.toInt();
        n = n * 10 + digit;
    }
    return n;
}

// Whether the table's page_id column has INTEGER affinity (its declared type
// names INT), so that a text bound to it that spells a whole number compares
// as that number.
bool integerPageIds(sqlite3 *db, const char *table)
{
    const char *type = nullptr;
    return sqlite3_table_column_metadata(db, "main", table, "page_id", &type, nullptr, nullptr, nullptr, nullptr)
        == SQLITE_OK
        && type && QByteArray(type).toUpper().contains("INT");
}

} // namespace

// ---- User-contents reads -----------------------------------------------------

bool IssueContentsStore::localReadsReady()
{
    // The statements of a page's read pass after its first: the pass has
    // found everything ready on this thread, and nothing in it changes that.
    if (m_readPassThread && m_readFileChecked && m_readHandle && QThread::currentThreadId() == m_readPassThread)
        return true;
    if (m_issueCode.isEmpty() || !onOwnerThread("IssueContentsStore::openLocalDb()"))
        return false;
    // The reads of one pass (a page turn reads half a dozen statements) ask
    // for the file once.
    if (m_readFileChecked && m_readHandle)
        return true;
    const QString path = FileManager::getIssueLocalDbPath(m_issueCode);
    if (path.isEmpty())
        return false;
    quint64 device = 0, inode = 0;
    if (!fileIdentity(path, &device, &inode)) {
        // A missing file is made with its tables, as the writes make it.
        closeLocalReads();
        const bool made = localDbReady();
        m_localDb.close();
        if (!made || !fileIdentity(path, &device, &inode))
            return false;
    }
    // A file replaced under the same name is a new file: read that one.
    if (m_readDb.isOpen() && device == m_readDevice && inode == m_readInode)
        return readFileChecked();
    closeLocalReads();
    FileManager::prepareOwnerOnlyFile(path);
    m_readDb =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), getLocalDbConnectionName() + QStringLiteral("_reads"));
    m_readDb.setDatabaseName(path);
    if (!m_readDb.open()) {
        closeLocalReads();
        return false;
    }
    // The file read through memory mapped from it (its first 16 MiB): each
    // statement then finds the file's change counter without a read call.
    // SQLite still takes its lock, looks for a journal and checks the size
    // for every statement, and maps the file again when it grew or shrank.
    m_readHandle = SqliteColumns::handle(m_readDb);
    if (!m_readHandle) {
        closeLocalReads();
        return false;
    }
    sqlite3_exec(m_readHandle, "PRAGMA mmap_size = 16777216", nullptr, nullptr, nullptr);
    m_numericPageIds = integerPageIds(m_readHandle, "note") && integerPageIds(m_readHandle, "path")
        && integerPageIds(m_readHandle, "bookmark");
    m_readDevice = device;
    m_readInode = inode;
    return readFileChecked();
}

bool IssueContentsStore::readFileChecked()
{
    if (!m_readFileChecked) {
        m_readFileChecked = true;
        QMetaObject::invokeMethod(
            this, [this] { m_readFileChecked = false; }, Qt::QueuedConnection);
    }
    return true;
}

void IssueContentsStore::closeLocalReads()
{
    // Every statement goes before its connection does.
    m_readStatements.clear();
    m_readHandle = nullptr;
    m_numericPageIds = false;
    const QString name = m_readDb.isValid() ? m_readDb.connectionName() : QString();
    m_readDb.close();
    m_readDb = QSqlDatabase();
    if (!name.isEmpty() && QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
    m_readDevice = m_readInode = 0;
    m_readFileChecked = false;
}

qint64 IssueContentsStore::numericPageId(const QString &pageId) const
{
    // Plain digits without a leading zero: the number's own text, which the
    // column's affinity turns into that number and nothing else does.
    const int size = pageId.size();
    if (!m_numericPageIds || size < 1 || size > 18 || (size > 1 && pageId.at(0) == QLatin1Char('0')))
        return -1;
    qint64 n = 0;
    for (const QChar c : pageId) {
        const ushort digit = ushort(c.unicode() - '0');
        if (digit > 9)
            return -1;
        n = n * 10 + digit;
    }
    return n;
}

bool IssueContentsStore::beginLocalReads()
{
    static const KeptSql begin(QStringLiteral("BEGIN"));
    sqlite3 *db = localReadsReady() ? m_readHandle : nullptr;
    // Inside a transaction already (an outer caller's): that one goes on.
    if (!db || !sqlite3_get_autocommit(db))
        return false;
    return SqliteColumns::beginReads(db, localStatement(begin));
}

void IssueContentsStore::endLocalReads()
{
    static const KeptSql commit(QStringLiteral("COMMIT"));
    // The read connection is the owner thread's alone.
    if (QThread::currentThread() != thread())
        return;
    if (!m_readHandle || sqlite3_get_autocommit(m_readHandle))
        return;
    SqliteColumns::Statement *query = localStatement(commit);
    // The handle as it is once the statement is made.
    SqliteColumns::endReads(m_readHandle, query);
}

PageContents IssueContentsStore::pageContents(const QString &pageId)
{
    PageContents contents;
    // Only reads between the two ends.
    const bool together = beginLocalReads();
    contents.paths = getPathsByPage(pageId);
    contents.inPlaceNotes = getInPlaceNotesByPage(pageId);
    contents.overlayTexts = getAllOverlayTextsByPage(pageId.toInt());
    contents.bookmarked = countPageBookmarks(pageId);
    if (together)
        endLocalReads();
    return contents;
}

PageContentRecords IssueContentsStore::pageContentRecords(const QString &pageId)
{
    PageContentRecords contents;
    const bool together = beginLocalReads();
    if (together)
        m_readPassThread = QThread::currentThreadId();
    contents.paths = pathsOfPage(pageId);
    contents.inPlaceNotes = inPlaceNotesOfPage(pageId);
    contents.overlayTexts = overlayTextsOfPage(pageNumber(pageId));
    contents.bookmarked = countPageBookmarks(pageId);
    m_readPassThread = nullptr;
    if (together)
        endLocalReads();
    return contents;
}
