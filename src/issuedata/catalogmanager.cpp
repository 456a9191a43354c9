/*
 * Reads texts, code lists and export dates from the catalogue over one named SQLite connection
 * owned by a singleton. A lookup calls openDatabase(), runs a statement with bound values, copies
 * the result out and ends in closeAfterUse(), which closes the file unless a KeepOpen guard is
 * alive. lookup() and runCodeQuery() carry the common cases, while getIssueInfo() and the batched
 * purchase query handle their own QSqlQuery. The staleness checks build on this by comparing a
 * local file's time with the issue's latest_export. Opening, closing and deleting are refused
 * outside the thread that created the singleton.
 */
#include "issuedata/catalogmanager.h"

#include "foundation/configfilemanager.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/sqlrows.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTime>
#include <QVariant>
#include <QtDebug>

const QString CatalogManager::CONNECTION_NAME = QStringLiteral("catalog");

namespace {

// Release codes matched in one statement; keeps the number of bound values
// far below SQLite's limit however many releases the user owns.
const int kReleaseCodesPerStatement = 250;

// Keeps the post routine registered once, although addDatabase() can run again after the
// connection was dropped.
bool s_postRoutineAdded = false;

// Qt calls a post routine once per registration, when the application object is destroyed. The
// flag is cleared so that a connection added after that registers the routine again.
void releaseCatalogConnection()
{
    s_postRoutineAdded = false;
    CatalogManager::getInstance()->closeDatabase();
}

} // namespace

// The first caller decides the owner thread, since the constructor runs inside this call and
// records the current thread.
CatalogManager *CatalogManager::getInstance()
{
    static CatalogManager instance;
    return &instance;
}

// Qt allows a database connection to be used only from the thread that created it, so the thread
// is recorded before the first attempt to open. A failed open is ignored here because the lookups
// call openDatabase() again.
CatalogManager::CatalogManager()
    : m_ownerThread(QThread::currentThread())
{
    openDatabase();
}

CatalogManager::~CatalogManager() = default;

// Guards the entry points that touch the connection; context is the method name that appears in
// the warning.
bool CatalogManager::onOwnerThread(const char *context) const
{
    if (QThread::currentThread() == m_ownerThread)
        return true;
    qWarning() << context << "Refused: the catalogue connection belongs to another thread";
    return false;
}

// Registers and configures the connection without opening it. The read-only option has to be set
// before the open, because Qt applies connect options only at that moment.
void CatalogManager::addDatabase()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), CONNECTION_NAME);
    m_db.setDatabaseName(FileManager::getCatalogDbPath());
    // The catalogue is the publisher's file: never written here.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!s_postRoutineAdded) {
        // Handles must go before the SQL driver does at program end.
        s_postRoutineAdded = true;
        qAddPostRoutine(releaseCatalogConnection);
    }
}

// Gives up the named connection itself, whereas closeAfterUse() only closes the file and leaves
// m_db configured for the next lookup.
void CatalogManager::dropConnection() { SqlRows::release(m_db, CONNECTION_NAME); }

// The path is asked for again on each call and addDatabase() is handed over as a callback, so a
// connection can be set up anew for the current path. On a foreign thread it returns false before
// m_db is touched.
bool CatalogManager::openDatabase()
{
    if (!onOwnerThread("CatalogManager::openDatabase()"))
        return false;
    // The connection follows the logged-in user: after a change of user it
    // must not stay on the previous user's file.
    return SqlRows::openExisting(m_db, CONNECTION_NAME, FileManager::getCatalogDbPath(), [this] { addDatabase(); });
}

void CatalogManager::closeDatabase()
{
    if (!onOwnerThread("CatalogManager::closeDatabase()"))
        return;
    dropConnection();
}

// Must run only after results have been copied out and the query object is gone, since closing
// ends the statements on the connection.
void CatalogManager::closeAfterUse()
{
    if (m_keptOpen == 0)
        m_db.close();
}

// Only counts; the file is opened by the first lookup made while the guard lives. The counter is a
// plain int, which is one reason for the single-thread rule.
CatalogManager::KeepOpen::KeepOpen() { ++CatalogManager::getInstance()->m_keptOpen; }

CatalogManager::KeepOpen::~KeepOpen()
{
    CatalogManager *catalog = CatalogManager::getInstance();
    // Guards may nest: with two alive the count goes 2, 1, 0, and the file is closed at 0 only.
    if (--catalog->m_keptOpen == 0)
        catalog->m_db.close();
}

// The connection is dropped before the file is removed, because some platforms, Windows among
// them, refuse to delete a file that is still open. A path that is empty or is not a regular file
// is left alone.
void CatalogManager::deleteDatabase()
{
    if (!onOwnerThread("CatalogManager::deleteDatabase()"))
        return;
    dropConnection();
    const QString path = FileManager::getCatalogDbPath();
    if (!path.isEmpty() && QFileInfo(path).isFile())
        QFile::remove(path);
}

// Runs a statement with one or two placeholders and returns its first value as text. When the file
// can't be opened the result is a null string, and context is logged as the start of the message,
// so callers pass a complete phrase.
QString CatalogManager::lookup(const char *context, const QString &statement, const QString &value,
                               const QString &extraValue)
{
    if (!openDatabase()) {
        qWarning() << context << m_db.lastError().text();
        return QString();
    }
    QVariantList values{value};
    // Null, not empty, means that there is no second placeholder. An empty but non-null text is
    // still bound, which keeps the number of values equal to the number of question marks.
    if (!extraValue.isNull())
        values.append(extraValue);
    const QString result = SqlRows::firstValue(m_db, statement, values).toString();
    closeAfterUse();
    return result;
}

QString CatalogManager::getIssueLabelByIssueCode(const QString &issueCode)
{
    return lookup("CatalogManager::getIssueLabelByIssueCode() Could not open database. Cause:",
                  QStringLiteral("SELECT label FROM issue WHERE issue_code = ?"), issueCode);
}

QString CatalogManager::getIssueLanguageByIssueCode(const QString &issueCode)
{
    return lookup("CatalogManager::getIssueLanguageByIssueCode() Could not open database. Cause:",
                  QStringLiteral("SELECT language FROM issue WHERE issue_code = ?"), issueCode);
}

QString CatalogManager::getIssueIdByIssueCode(const QString &issueCode)
{
    return lookup("CatalogManager::getIssueIdByIssueCode() Could not open database. Cause:",
                  QStringLiteral("SELECT id FROM issue WHERE issue_code = ?"), issueCode);
}

QString CatalogManager::getIssueCodeByID(const QString &issueId)
{
    return lookup("CatalogManager::getIssueCodeByID() Could not open database. Cause:",
                  QStringLiteral("SELECT issue_code FROM issue WHERE id = ?"), issueId);
}

// Properties are name and value rows keyed by the issue's id, not its code. A caller that holds a
// code translates it first with getIssueIdByIssueCode(), as getIssueInfo() does.
QString CatalogManager::issueProperty(const char *context, const QString &issueId, const QString &name)
{
    return lookup(context, QStringLiteral("SELECT value FROM issue_properties WHERE issue_id = ? AND name = ?"),
                  issueId, name);
}

QString CatalogManager::getIssueAuthorsByIssueId(const QString &issueId)
{
    return issueProperty("CatalogManager::getIssueAuthorsByIssueId() Could not open database. Cause:", issueId,
                         QStringLiteral("authors"));
}

QString CatalogManager::getIssueBrandByIssueId(const QString &issueId)
{
    return issueProperty("CatalogManager::getIssueBrandByIssueId() Could not open database. Cause:", issueId,
                         QStringLiteral("brand"));
}

QString CatalogManager::getIssueVolumeByIssueId(const QString &issueId)
{
    return issueProperty("CatalogManager::getIssueVolumeByIssueId() Could not open database. Cause:", issueId,
                         QStringLiteral("volume"));
}

// Applies no filter on published or free. An empty list can mean an empty table, a file that did
// not open or a failed statement; only the failed statement is logged here.
QStringList CatalogManager::getAllIssueCodes()
{
    QStringList codes;
    if (!openDatabase())
        return codes;
    const QString statement = QStringLiteral("SELECT DISTINCT issue_code FROM issue");
    bool ran = false;
    codes = SqlRows::strings(m_db, statement, {}, &ran);
    if (!ran)
        qWarning() << "CatalogManager::getAllIssueCodes() Cannot exec query:" << statement;
    closeAfterUse();
    return codes;
}

// Shared path of the code lists: values are bound to the placeholders in order, so their count and
// sequence must match the statement. An empty statement returns at once without opening the file.
QStringList CatalogManager::runCodeQuery(const QString &statement, const QVariantList &values)
{
    QStringList codes;
    if (statement.isEmpty())
        return codes;
    if (!openDatabase()) {
        qWarning() << "CatalogManager::executeQuery() Could not open database. Cause:" << m_db.lastError().text();
        return codes;
    }
    codes = SqlRows::strings(m_db, statement, values);
    closeAfterUse();
    return codes;
}

QStringList CatalogManager::executeQuery(const QString &statement) { return runCodeQuery(statement, QVariantList()); }

// The flags are matched as the texts "true" and "false", not as numbers. DISTINCT covers code and
// release date together, so a code with two release dates yields two rows.
QStringList CatalogManager::getFreePublishedIssueCodes()
{
    return runCodeQuery(QStringLiteral("SELECT DISTINCT i.issue_code, i.release_date FROM issue i "
                                       "WHERE i.published = ? AND  i.free = ?"),
                        {QStringLiteral("true"), QStringLiteral("true")});
}

QStringList CatalogManager::getPublishedIssueCodes()
{
    return runCodeQuery(
        QStringLiteral("SELECT DISTINCT i.issue_code, i.release_date FROM issue i WHERE i.published = ?"),
        {QStringLiteral("true")});
}

// Lists paid, published issues that match the user's releases. The codes are remembered before any
// early return, so getUserReleaseCodes() reflects the latest call even when the list comes back
// empty. With the test catalogue enabled the codes don't narrow the result, and all paid,
// published issues are returned.
QStringList CatalogManager::getPurchasedIssueCodes(const QStringList &releaseCodes)
{
    m_userReleaseCodes = releaseCodes;
    const bool testCatalog = ConfigFileManager::getInstance()->testCatalogIsEnabled();
    if (releaseCodes.isEmpty() && !testCatalog)
        return QStringList();

    const QString base = QStringLiteral("SELECT DISTINCT issue_code, release_date FROM issue "
                                        "WHERE free = ? AND published = ?");
    if (testCatalog)
        return runCodeQuery(base, {QStringLiteral("false"), QStringLiteral("true")});

    // Each release code names magazine, year and number; parts after the
    // third are ignored, and a code with fewer parts cannot match a release.
    QList<QStringList> groups;
    for (const QString &code : releaseCodes) {
        // Empty parts are kept so that the positions hold: "abc__5" gives "abc", "" and "5", and
        // the 5 is not taken for the year. "abc_2020_5_x" is cut to "abc", "2020" and "5".
        const QStringList parts = code.split(QLatin1Char('_'), Qt::KeepEmptyParts);
        if (parts.size() < 3)
            continue;
        groups.append(parts.mid(0, 3));
    }
    if (groups.isEmpty())
        return QStringList();

    // The statements are run in batches; the same (code, release date) pair
    // found by two batches is listed once, as one statement would list it.
    QStringList codes;
    // A full statement binds 2 + 250 * 3 = 752 values. Up to 250 groups need one statement and its
    // DISTINCT is enough; 251 groups make two, of 250 and 1, and duplicates between them have to
    // be removed by hand.
    if (groups.size() <= kReleaseCodesPerStatement) {
        QStringList conditions;
        // These two values fill the free and published placeholders of base, so they must come
        // before the release values.
        QVariantList values{QStringLiteral("false"), QStringLiteral("true")};
        for (const QStringList &g : groups) {
            conditions.append(QStringLiteral("(magazine_id = ? AND year = ? AND number = ?)"));
            for (const QString &p : g)
                values.append(p);
        }
        // The parentheses around the OR list are needed because AND binds tighter than OR. Without
        // them the free and published conditions would apply to the first release alone.
        return runCodeQuery(
            base + QStringLiteral(" AND (") + conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')'), values);
    }
    QSet<QString> seenPairs;
    for (int start = 0; start < groups.size(); start += kReleaseCodesPerStatement) {
        QStringList conditions;
        QVariantList values{QStringLiteral("false"), QStringLiteral("true")};
        for (int i = start; i < qMin(groups.size(), start + kReleaseCodesPerStatement); ++i) {
            conditions.append(QStringLiteral("(magazine_id = ? AND year = ? AND number = ?)"));
            for (const QString &p : groups.at(i))
                values.append(p);
        }
        const QString statement =
            base + QStringLiteral(" AND (") + conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        if (!openDatabase()) {
            qWarning() << "CatalogManager::executeQuery() Could not open database. Cause:" << m_db.lastError().text();
            return codes;
        }
        {
            // The query lives in its own block so that it is destroyed, and its statement
            // finished, before closeAfterUse() closes the connection.
            QSqlQuery query(m_db);
            if (SqlRows::run(query, statement, values)) {
                while (query.next()) {
                    // The control character marks where the code ends. Joined directly, "A1" with
                    // "2" and "A" with "12" would both give "A12" and one of them would be
                    // dropped.
                    const QString pair = query.value(0).toString() + QChar(0x1f) + query.value(1).toString();
                    if (seenPairs.contains(pair))
                        continue;
                    seenPairs.insert(pair);
                    codes.append(query.value(0).toString());
                }
            }
        }
        closeAfterUse();
    }
    return codes;
}

// Lists the issues whose magazine id equals the edition's web service app id. Opening here lets a
// failure be logged under this method's name; runCodeQuery() then calls openDatabase() again for
// the actual query.
QStringList CatalogManager::getAllGravos()
{
    if (!openDatabase()) {
        qWarning() << "CatalogManager::getAllGravos() Could not open database. Cause:" << m_db.lastError().text();
        return QStringList();
    }
    return runCodeQuery(QStringLiteral("SELECT DISTINCT issue_code FROM issue WHERE magazine_id = ?"),
                        {EditionConfig::getWebserviceAppId()});
}

// The map always holds authors, brand and volume, possibly empty, while label, year and teaser are
// present only when the issue row was found.
QVariantMap CatalogManager::getIssueInfo(const QString &issueCode)
{
    QVariantMap info;
    // Fetched before the connection is opened for the query below, because lookup() ends in
    // closeAfterUse() and would close the file under a running query. The three property lookups
    // at the end stay outside the query block for the same reason.
    const QString issueId = getIssueIdByIssueCode(issueCode);
    if (!openDatabase()) {
        qWarning() << "CatalogManager::getIssueInfo() Could not open database. Cause:" << m_db.lastError().text();
    } else {
        {
            QSqlQuery query(m_db);
            query.prepare(QStringLiteral("SELECT label, year, teaser FROM issue WHERE issue_code = ?"));
            query.addBindValue(issueCode);
            // An unknown issue code also takes the warning branch, since first() returns false
            // without a row; the logged cause is then blank.
            if (query.exec() && query.first()) {
                info.insert(QStringLiteral("label"), query.value(0).toString());
                info.insert(QStringLiteral("year"), query.value(1).toString());
                info.insert(QStringLiteral("teaser"), query.value(2).toString());
            } else {
                qWarning()
                    << "CatalogManager::getIssueInfo() Could not retrieve issue info (label, year and teaser). Cause:"
                    << query.lastError().text();
            }
        }
        closeAfterUse();
    }
    info.insert(QStringLiteral("authors"), getIssueAuthorsByIssueId(issueId));
    info.insert(QStringLiteral("brand"), getIssueBrandByIssueId(issueId));
    info.insert(QStringLiteral("volume"), getIssueVolumeByIssueId(issueId));
    return info;
}

// Returns an invalid QDateTime when the file can't be opened, no row matches or the text is not a
// real date and time. Callers must test isValid() before comparing.
QDateTime CatalogManager::getIssueLatestExportDate(const QString &issueCode)
{
    QDateTime result;
    result.setTimeSpec(Qt::UTC);
    if (!openDatabase()) {
        qWarning() << "CatalogManager::getIssueLatestExportDate() Could not open database. Cause:"
                   << m_db.lastError().text();
        return result;
    }
    bool found = false;
    const QString text =
        SqlRows::firstValue(m_db, QStringLiteral("SELECT latest_export FROM issue WHERE issue_code = ?"), {issueCode},
                            &found)
            .toString();
    closeAfterUse();
    if (!found)
        return result;

    // "yyyy-MM-dd HH:mm:ss", wall-clock values in UTC. Parts that are missing
    // or not numbers read as 0.
    const QStringList halves = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    const QStringList dateParts = halves.value(0).split(QLatin1Char('-'), Qt::KeepEmptyParts);
    const QStringList timeParts = halves.value(1).split(QLatin1Char(':'), Qt::KeepEmptyParts);
    // Missing parts fall back through value() to an empty text and so to 0. "2021-03-04" alone
    // becomes midnight of that day, while "2021-03" gets day 0, which is no valid date and leads
    // to the invalid result.
    auto part = [](const QStringList &parts, int i) { return parts.value(i).toInt(nullptr, 10); };
    const QDate date(part(dateParts, 0), part(dateParts, 1), part(dateParts, 2));
    const QTime time(part(timeParts, 0), part(timeParts, 1), part(timeParts, 2), 0);
    if (!date.isValid() || !time.isValid())
        return result;
    return QDateTime(date, time, Qt::UTC);
}

// An unknown time on either side counts as not outdated, so a missing file has to be detected
// separately, as getIssueCodesToRefresh() does. A file written at 12:00 in a UTC+2 zone is 10:00
// UTC, so an export at 11:00 UTC makes it outdated; equal times do not.
bool CatalogManager::isOutdated(const QDateTime &fileTime, const QString &issueCode)
{
    if (!fileTime.isValid())
        return false;
    const QDateTime exported = getIssueLatestExportDate(issueCode);
    if (!exported.isValid())
        return false;
    // Instants, not wall-clock texts: the file time is local, the export UTC.
    return fileTime.toMSecsSinceEpoch() < exported.toMSecsSinceEpoch();
}

bool CatalogManager::isCoverOutdated(const QString &issueCode)
{
    return isOutdated(FileManager::getCatalogCoverLastModified(issueCode), issueCode);
}

bool CatalogManager::isThumbnailOutdated(const QString &issueCode)
{
    return isOutdated(FileManager::getCatalogThumbLastModified(issueCode), issueCode);
}

bool CatalogManager::isIssuePackageOutdated(const QString &issueCode)
{
    return isOutdated(FileManager::getIssueMarkerLastModified(issueCode), issueCode);
}

// Only an installed issue can have a newer version; the installed check comes first and spares the
// catalogue lookup for the others.
bool CatalogManager::isNewIssueVersionAvailable(const QString &issueCode)
{
    if (!FileManager::isIssueInstalled(issueCode))
        return false;
    return isIssuePackageOutdated(issueCode);
}

// The result is not freed of duplicates. A missing issue file adds the code once per pass;
// otherwise cover and thumbnail each add it. A free, published issue goes through both passes, so
// with its issue file present but both images missing it is listed four times.
QStringList CatalogManager::getIssueCodesToRefresh()
{
    QStringList result;
    auto pass = [this, &result](const QStringList &codes) {
        for (const QString &code : codes) {
            const QString dbPath = FileManager::getIssueDbPath(code);
            // With the issue file absent the code is already listed, so the image checks are
            // skipped for this pass.
            if (dbPath.isEmpty() || !QFileInfo(dbPath).isFile()) {
                result.append(code);
                continue;
            }
            // A cover or thumbnail that is missing is asked for as one that is
            // outdated: one whose download did not end (a failed request, a
            // run that ended first) would otherwise never come, and the
            // dashboard would show its tile waiting for it at every start.
            const QString cover = FileManager::getCatalogCoverPath(code);
            // An empty path means no cover is asked for. The existence test comes before the date
            // test because isCoverOutdated() reports false when the file time is invalid.
            if (!cover.isEmpty() && (!QFileInfo(cover).isFile() || isCoverOutdated(code)))
                result.append(code);
            const QString thumb = FileManager::getCatalogThumbPath(code);
            if (!thumb.isEmpty() && (!QFileInfo(thumb).isFile() || isThumbnailOutdated(code)))
                result.append(code);
        }
    };
    // Each list is complete and its query closed before the pass starts, so the lookups inside the
    // pass can open and close the connection freely.
    pass(getAllIssueCodes());
    pass(getFreePublishedIssueCodes());
    return result;
}

// The next getPurchasedIssueCodes() call replaces this list with its own argument.
void CatalogManager::setUserReleaseCodes(const QStringList &releaseCodes) { m_userReleaseCodes = releaseCodes; }

QStringList CatalogManager::getUserReleaseCodes() const { return m_userReleaseCodes; }

// Follows the same setting that makes getPurchasedIssueCodes() ignore the release codes.
QString CatalogManager::getEnvironmentName()
{
    return ConfigFileManager::getInstance()->testCatalogIsEnabled() ? QStringLiteral("test")
                                                                    : QStringLiteral("production");
}
