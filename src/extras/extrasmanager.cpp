/*
 * Builds the tree of sections with extras for one issue and answers how much of it is on disk.
 * loadSectionsForIssue reads titles and start pages from the index JSON, opens the extras database
 * and then runs the passes that derive ranges, pages, states and labels. The queries share one
 * database connection and give empty results while it is closed. Page states come from comparing
 * the file names in the database with the issue's extras folder. The manager owns the sections,
 * and loading an issue deletes the previous ones, so pointers to them must be dropped first.
 */
#include "extras/extrasmanager.h"

#include "foundation/filemanager.h"
#include "foundation/pathguard.h"
#include "issuedata/issuemanager.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace {
// One fixed connection name, so a single extras database can be registered at a time.
const QString kConnection = QStringLiteral("extrasManagerDb");
ExtrasManager *s_manager = nullptr;

// Takes the number 12 as well as the text "12"; a missing key or text that is no number gives 0.
int pageOf(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toInt();
    return value.toString().toInt();
}
} // namespace

ExtrasSection::ExtrasSection(const QString &issueCode_, const QString &title_, int startPage_, int endPage_,
                             const QStringList &pages_, int downloadState_, bool isChild_)
    : issueCode(issueCode_)
    , title(title_)
    , startPage(startPage_)
    , endPage(endPage_)
    , isChild(isChild_)
    , pages(pages_)
    , downloadState(downloadState_)
{}

ExtrasSection::~ExtrasSection() { qDeleteAll(children); }

// Created on first use and without a lock, so first calls must not race.
ExtrasManager *ExtrasManager::getInstance()
{
    if (!s_manager)
        s_manager = new ExtrasManager();
    return s_manager;
}

void ExtrasManager::destroy()
{
    delete s_manager;
    s_manager = nullptr;
}

ExtrasManager::~ExtrasManager()
{
    clearSections();
    closeDatabase();
}

void ExtrasManager::clearSections()
{
    qDeleteAll(m_sections);
    m_sections.clear();
}

void ExtrasManager::closeDatabase()
{
    if (m_db.isOpen())
        m_db.close();
    // Qt wants no live handle on a connection when it is removed, so the member is replaced by an
    // empty one first.
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(kConnection))
        QSqlDatabase::removeDatabase(kConnection);
}

void ExtrasManager::addDatabase(const QString &path)
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    m_db.setDatabaseName(path);
}

bool ExtrasManager::openDatabase(const QString &issueCode)
{
    const QString path = FileManager::getIssueExtrasDbPath(issueCode);
    if (path.isEmpty() || !QFile::exists(path)) {
        qWarning().noquote() << "ExtrasManager::openDatabase() Unexisting DB" << QStringLiteral("\"%1\"").arg(path);
        return false;
    }
    if (!QSqlDatabase::contains(kConnection))
        addDatabase(path);
    // An open connection is kept whatever issue it belongs to; loadSectionsForIssue therefore
    // closes it before it opens the next.
    if (m_db.isOpen())
        return true;
    // The extras database is only read here.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    return m_db.open();
}

QString ExtrasManager::extrasFolder() const { return FileManager::getIssueExtrasFolder(m_issueCode); }

// ---- Queries ---------------------------------------------------------------------

bool ExtrasManager::pageHasExtras(int page)
{
    QSqlQuery query(m_db);
    if (!m_db.isOpen() || !query.prepare(QStringLiteral("SELECT COUNT(position) FROM page WHERE position = ?;")))
        return false;
    query.addBindValue(page);
    if (!query.exec())
        return false;
    int count = 0;
    while (query.next())
        count = query.value(0).toInt();
    return count > 0;
}

bool ExtrasManager::arePageExtrasDownloaded(int page)
{
    // The reader does not mark pages with extras in this edition.
    Q_UNUSED(page)
    return true;
}

// Both bounds are included. DISTINCT folds the several file rows of a page into one.
QStringList ExtrasManager::getPagesWithExtrasInRange(int from, int to)
{
    QStringList pages;
    QSqlQuery query(m_db);
    if (!m_db.isOpen()
        || !query.prepare(
            QStringLiteral("SELECT DISTINCT page_position FROM file WHERE page_position >= ? AND page_position <= ?;")))
        return pages;
    query.addBindValue(from);
    query.addBindValue(to);
    if (!query.exec())
        return pages;
    while (query.next())
        pages << query.value(0).toString();
    return pages;
}

QStringList ExtrasManager::getPagesWithExtras()
{
    QStringList pages;
    QSqlQuery query(m_db);
    if (!m_db.isOpen() || !query.exec(QStringLiteral("SELECT DISTINCT page_position FROM file;")))
        return pages;
    while (query.next())
        pages << query.value(0).toString();
    return pages;
}

QStringList ExtrasManager::fileNames(const QString &page)
{
    QStringList names;
    QSqlQuery query(m_db);
    if (!m_db.isOpen() || !query.prepare(QStringLiteral("SELECT name FROM file WHERE page_position = ?;")))
        return names;
    query.addBindValue(page);
    if (!query.exec())
        return names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// Returns 0 when none of the page's files exists, 2 when all do and 1 in between: two of three
// present gives 1. A page without listed files is 0. Only existence is checked, not content.
int ExtrasManager::getPageDownloadState(const QString &page)
{
    const QStringList names = fileNames(page);
    const QString folder = extrasFolder();
    int present = 0;
    for (const QString &name : names) {
        const QString path = PathGuard::safeJoin(folder, name, "ExtrasManager::getPageDownloadState()");
        if (!path.isEmpty() && QFileInfo::exists(path))
            ++present;
    }
    if (present == 0)
        return 0;
    return present == names.size() ? 2 : 1;
}

// 0 of 5 gives 0, 3 of 5 gives 1 and 5 of 5 gives 2. The zero test comes first, so that 0 of 0 is
// not taken for complete.
int ExtrasManager::computeDownloadState(int downloaded, int total)
{
    if (downloaded == 0)
        return 0;
    if (downloaded == total)
        return 2;
    if (total > downloaded)
        return 1;
    return 0;
}

int ExtrasManager::entryDownloadState(const QStringList &pages)
{
    int counted = 0;
    for (const QString &page : pages) {
        if (getPageDownloadState(page) > 0)
            ++counted;
    }
    return computeDownloadState(counted, pages.size());
}

qint64 ExtrasManager::getPagesExtrasSize(const QStringList &pages)
{
    QString statement = QStringLiteral("SELECT dimension FROM page WHERE ");
    // One placeholder per page, so pages 3 and 7 need two, and the values are bound below in the
    // same order. Repeated pages match the same row, which is summed once.
    for (int i = 0; i < pages.size(); ++i)
        statement += i == 0 ? QStringLiteral(" position = ? ") : QStringLiteral(" or position = ? ");
    QSqlQuery query(m_db);
    if (pages.isEmpty() || !m_db.isOpen() || !query.prepare(statement))
        return 0;
    for (const QString &page : pages)
        query.addBindValue(page);
    if (!query.exec())
        return 0;
    qint64 total = 0;
    while (query.next()) {
        bool ok = false;
        const int value = query.value(0).toInt(&ok);
        if (ok)
            total += value;
    }
    return total;
}

// Succeeds only if every listed file was there and got removed; an absent file or a refused name
// makes it false, and a page without files gives true.
bool ExtrasManager::deletePageExtras(const QString &page)
{
    const QStringList names = fileNames(page);
    const QString folder = extrasFolder();
    int removed = 0;
    for (const QString &name : names) {
        // Names come from downloaded data: they must stay inside the folder
        // and never name the folder itself.
        const QString path = PathGuard::safeJoin(folder, name, "ExtrasManager::deletePageExtras()");
        if (path.isEmpty() || QDir(path) == QDir(folder))
            continue;
        const QFileInfo info(path);
        // exists() follows links, so a link with a missing target shows up only through isSymLink.
        if (!info.exists() && !info.isSymLink())
            continue;
        bool ok = false;
        // A link to a folder is removed as a link; recursing would empty the folder it points to.
        if (info.isDir() && !info.isSymLink())
            ok = QDir(path).removeRecursively();
        else
            ok = QFile::remove(path);
        if (ok)
            ++removed;
    }
    if (removed < names.size()) {
        qWarning() << "ExtrasManager::deletePageExtras() Some file cannot be deleted";
        return false;
    }
    return true;
}

// ---- Loading -----------------------------------------------------------------------

void ExtrasManager::loadSectionsForIssue(const QString &issueCode)
{
    m_pagesWithExtras.clear();
    m_issueCode = issueCode;
    clearSections();
    if (!PathGuard::isSafeComponent(issueCode)) {
        qWarning() << "ExtrasManager::loadSections() Refused issue code" << issueCode;
        return;
    }

    const QString path = FileManager::getIssueIndexJsonPath(issueCode);
    QFile file(path);
    if (!file.exists()) {
        qWarning().noquote() << "ExtrasManager::loadSections() Unexisting " << QStringLiteral("\"%1\"").arg(path);
        return;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().noquote() << "ExtrasManager::loadSections() Cannot open " << QStringLiteral("\"%1\"").arg(path);
        return;
    }
    const QByteArray data = file.readAll();
    file.close();
    const QJsonDocument doc = QJsonDocument::fromJson(data);

    // The connection name is shared, so the previous issue's connection has to go first; otherwise
    // openDatabase would go on with the old path.
    if (m_db.isOpen() || QSqlDatabase::contains(kConnection))
        closeDatabase();
    // If this fails, the queries return nothing and assignSectionPages drops every section.
    openDatabase(issueCode);
    m_pagesWithExtras = getPagesWithExtras();

    parseSections(doc.isArray() ? doc.array().toVariantList() : QVariantList());
    // Order matters. Pages are looked up by range, so ranges come first. Dropping empty entries
    // leaves gaps, so ranges are closed again, now without leading entries, which the first pass
    // has added where pages call for them. Labels need the final ranges, and since labelSections
    // also drops entries with equal starts, pages and states are assigned once more.
    fixSectionRanges(true);
    assignSectionPages();
    fixSectionRanges(false);
    labelSections();
    assignSectionPages();
}

void ExtrasManager::parseSections(const QVariantList &entries)
{
    const QJsonArray array = QJsonArray::fromVariantList(entries);
    for (const QJsonValue &value : array) {
        const QJsonObject o = value.toObject();
        const int page = pageOf(o.value(QLatin1String("page")));
        auto *section = new ExtrasSection(m_issueCode, o.value(QLatin1String("title")).toString(), page, page,
                                          QStringList(), 0, false);
        const QJsonArray children = o.value(QLatin1String("children")).toArray();
        for (const QJsonValue &childValue : children) {
            const QJsonObject c = childValue.toObject();
            const int childPage = pageOf(c.value(QLatin1String("page")));
            section->children << new ExtrasSection(m_issueCode, c.value(QLatin1String("title")).toString(), childPage,
                                                   childPage, QStringList(), 0, true);
        }
        m_sections << section;
    }
}

void ExtrasManager::fixSectionRanges(bool insertLeading)
{
    const int maxPage = m_sections.isEmpty() ? -1 : IssueManager::getInstance()->getMaxPagePosition();
    // With starts 5, 9, 9 and a last page 20 the ranges become 5 to 8, 9 to 9 and 9 to 20. A next
    // start that is not larger leaves a one-page range.
    for (int i = m_sections.size() - 1; i >= 0; --i) {
        ExtrasSection *section = m_sections.at(i);
        const bool last = i == m_sections.size() - 1;
        if (last) {
            if (maxPage >= 0)
                section->endPage = maxPage;
        } else {
            const int next = m_sections.at(i + 1)->startPage;
            section->endPage = next <= section->startPage ? section->startPage : next - 1;
        }
        QList<ExtrasSection *> &children = section->children;
        for (int c = children.size() - 1; c >= 0; --c) {
            ExtrasSection *child = children.at(c);
            // The last child runs to the end of its section, the others to the page before their
            // next sibling; qMax below keeps the end from falling before the start.
            int end;
            if (c == children.size() - 1)
                end = last ? section->endPage : m_sections.at(i + 1)->startPage - 1;
            else
                end = children.at(c + 1)->startPage <= child->startPage ? child->startPage
                                                                        : children.at(c + 1)->startPage - 1;
            child->endPage = qMax(end, child->startPage);
        }
        // Pages before the first child would belong to no child. For a section at 10 with its
        // first child at 14, an untitled child for 10 to 13 is added if those pages have extras.
        if (insertLeading && !children.isEmpty() && children.first()->startPage > section->startPage) {
            const int to = children.first()->startPage - 1;
            const QStringList pages = getPagesWithExtrasInRange(section->startPage, to);
            if (!pages.isEmpty())
                children.prepend(new ExtrasSection(m_issueCode, QString(), section->startPage, to, pages, 0, true));
        }
    }
    // The same for pages before the first section, added after the loop because a prepend would
    // shift the indexes it uses.
    if (insertLeading && !m_sections.isEmpty() && m_sections.first()->startPage > 1) {
        const int to = m_sections.first()->startPage - 1;
        const QStringList pages = getPagesWithExtrasInRange(1, to);
        if (!pages.isEmpty())
            m_sections.prepend(new ExtrasSection(m_issueCode, QString(), 1, to, pages, 0, false));
    }
}

void ExtrasManager::assignSectionPages()
{
    for (int i = 0; i < m_sections.size();) {
        ExtrasSection *section = m_sections.at(i);
        for (int c = 0; c < section->children.size();) {
            ExtrasSection *child = section->children.at(c);
            const QStringList pages = getPagesWithExtrasInRange(child->startPage, child->endPage);
            if (pages.isEmpty()) {
                delete section->children.takeAt(c);
                continue;
            }
            child->pages = pages;
            child->downloadState = entryDownloadState(pages);
            ++c;
        }
        // Child pages are appended to the section's own, so a page covered by both is listed
        // twice; users of the list have to allow for that.
        QStringList pages = getPagesWithExtrasInRange(section->startPage, section->endPage);
        for (const ExtrasSection *child : qAsConst(section->children))
            pages << child->pages;
        QStringList kept;
        for (const QString &page : qAsConst(pages)) {
            if (m_pagesWithExtras.contains(page))
                kept << page;
        }
        if (i > 0) {
            ExtrasSection *previous = m_sections.at(i - 1);
            // Closes the gap left by a dropped section: with starts 1, 10 and 20 and no extras on
            // 10 to 19, the first section grows from 1 to 9 into 1 to 19.
            if (previous->endPage < section->startPage - 1)
                previous->endPage = section->startPage - 1;
        }
        if (kept.isEmpty()) {
            delete m_sections.takeAt(i);
            continue;
        }
        section->pages = kept;
        section->downloadState = entryDownloadState(kept);
        ++i;
    }
}

void ExtrasManager::labelSections()
{
    IssueManager *issue = IssueManager::getInstance();
    for (ExtrasSection *section : qAsConst(m_sections)) {
        section->startLabel = issue->getPageLabelByPositionAndClose(section->startPage);
        section->endLabel = issue->getPageLabelByPositionAndClose(section->endPage);
        for (ExtrasSection *child : qAsConst(section->children)) {
            child->startLabel = issue->getPageLabelByPositionAndClose(child->startPage);
            child->endLabel = issue->getPageLabelByPositionAndClose(child->endPage);
        }
        // Of neighbours with the same start the last one stays. The earlier one covers just that
        // page, which the later range contains too. After a removal the same position is compared
        // again.
        for (int c = 0; c + 1 < section->children.size();) {
            if (section->children.at(c)->startPage == section->children.at(c + 1)->startPage)
                delete section->children.takeAt(c);
            else
                ++c;
        }
    }
    for (int i = 0; i + 1 < m_sections.size();) {
        if (m_sections.at(i)->startPage == m_sections.at(i + 1)->startPage)
            delete m_sections.takeAt(i);
        else
            ++i;
    }
}
