// Bookmarks and article markers of the user contents, and the marker
// transactions.
#include "issuedata/issuecontentsstore.h"
#include "issuedata/issuecontentsstore_rows.h"

#include "foundation/sqlrows.h"

#include <QDebug>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

// Keeps page and article bookmarks and the serialized markers of articles in the user-contents
// database. Single statements run through runLocal() and the small local readers, while the list
// getters open m_localDb with localDbReady(), run their own query and close the connection at the
// end. A page bookmark is written as an upsert, because adding one first asks countPageBookmarks()
// and then updates or inserts. Markers are replaced by a delete and an insert in one transaction,
// either on m_localDb alone or on a separate connection that also has an archive file attached.
// Both replacements take a callback that runs before the commit and can still cancel it.
bool IssueContentsStore::addPageBookmark(const QString &pageId, const QString &label, const QString &syncId,
                                         uint timestamp)
{
    // The page id is bound twice: first as the new value of page_id, which respells it the way the
    // caller does, and last for the WHERE clause.
    if (countPageBookmarks(pageId)) {
        return runLocal(QStringLiteral("UPDATE bookmark SET page_id = ?, label = ?, sync_id = ?, timestamp = ? "
                                       "WHERE page_id = ?"),
                        {pageId, label, syncId, timestamp, pageId});
    }
    return runLocal(QStringLiteral("INSERT INTO bookmark (page_id, label, sync_id, timestamp) VALUES(?,?,?,?)"),
                    {pageId, label, syncId, timestamp});
}

// Answers yes or no rather than giving a number: true when exactly one row matches, false for
// none.
bool IssueContentsStore::countPageBookmarks(const QString &pageId)
{
    static const KeptSql statement(QStringLiteral("SELECT count(*) FROM bookmark WHERE page_id = ?"));
    return withBoundPageId(pageId, [&](const auto &id) { return localCount(statement, id) == 1; });
}

// Returns false when there is nothing to remove, so a caller can tell that from a delete that ran.
bool IssueContentsStore::removePageBookmark(const QString &pageId)
{
    if (!countPageBookmarks(pageId)) {
        m_localDb.close();
        return false;
    }
    return runLocal(QStringLiteral("DELETE FROM bookmark WHERE page_id = ?"), {pageId});
}

QString IssueContentsStore::getPageBookmarkSyncId(const QString &pageId)
{
    static const KeptSql statement(QStringLiteral("SELECT sync_id FROM bookmark WHERE page_id = ?"));
    return localString(statement, pageId);
}

// Runs a statement the caller has already prepared, so one prepared query can serve many pages. It
// must have a single placeholder for the page id and select the label as its second column, which
// is read by index below. A failed run gives an empty list.
ListMapModel IssueContentsStore::bookmarksOfPage(QSqlQuery &query, const QString &pageId)
{
    ListMapModel list;
    query.bindValue(0, pageId);
    if (!query.exec())
        return list;
    while (query.next()) {
        QVariantMap bookmark;
        // The map carries the caller's spelling of the page id, not the stored one, so it matches
        // the id the caller looks pages up by.
        bookmark.insert(QStringLiteral("page_id"), pageId);
        bookmark.insert(QStringLiteral("article_id"), QString());
        bookmark.insert(QStringLiteral("label"), query.value(1).toString());
        bookmark.insert(QStringLiteral("page_label"), m_pages.label(pageId));
        list.append(bookmark);
    }
    return list;
}

ListMapModel IssueContentsStore::getBookmarksByPage(const QString &pageId)
{
    ListMapModel list;
    if (localDbReady()) {
        // Declared inside the block so that the query is destroyed before the connection is closed
        // below.
        QSqlQuery query(m_localDb);
        if (query.prepare(QStringLiteral("SELECT page_id, label FROM bookmark WHERE page_id = ? ORDER BY page_id")))
            list = bookmarksOfPage(query, pageId);
    }
    m_localDb.close();
    return list;
}

ListMapModel IssueContentsStore::getAllBookmarks()
{
    ListMapModel list;
    // Read before the user-contents database is opened; with no pages known, that database is not
    // touched at all. The map is sorted by position, which gives the result its page order.
    const QMap<int, QString> positions = m_pages.idsByPosition();
    if (positions.isEmpty())
        return list;
    // One statement, run in page order for each page a bookmark may be of:
    // its id spelled as a bookmark's page id is, or the same number (the
    // statement compares a number given as text with stored numbers). The
    // other pages have none.
    if (localDbReady()) {
        QSet<QString> texts;
        QSet<double> numbers;
        // Stays false when the page ids can't be read. The filter then lets every page through, so
        // a failure here costs time but loses no bookmarks.
        bool known = false;
        {
            QSqlQuery stored(m_localDb);
            stored.setForwardOnly(true);
            known = stored.exec(QStringLiteral("SELECT page_id FROM bookmark"));
            while (known && stored.next()) {
                const QVariant value = stored.value(0);
                // Rows without a page id, such as article bookmarks, belong to no page.
                if (value.isNull())
                    continue;
                // A stored number goes into both sets. A stored 12 gives the number 12.0 and the
                // text "12", so page id "12" matches by text and "012" matches by number.
                if (value.type() == QVariant::LongLong || value.type() == QVariant::Int
                    || value.type() == QVariant::Double)
                    numbers.insert(value.toDouble());
                texts.insert(value.toString());
            }
        }
        const auto mayHave = [&](const QString &pageId) {
            if (!known || texts.contains(pageId))
                return true;
            bool isNumber = false;
            const double number = pageId.toDouble(&isNumber);
            return isNumber && numbers.contains(number);
        };
        QSqlQuery query(m_localDb);
        // Every page id that was read is in texts, so an empty set after a successful read means
        // that no page has a bookmark and the statement need not be prepared.
        if ((!known || !texts.isEmpty())
            && query.prepare(
                QStringLiteral("SELECT page_id, label FROM bookmark WHERE page_id = ? ORDER BY page_id"))) {
            for (auto it = positions.constBegin(); it != positions.constEnd(); ++it) {
                if (mayHave(it.value()))
                    list.append(bookmarksOfPage(query, it.value()));
            }
        }
    }
    m_localDb.close();
    return list;
}

bool IssueContentsStore::countArticleBookmarks(const QString &articleId)
{
    static const KeptSql statement(QStringLiteral("SELECT count(*) FROM bookmark WHERE article_id = ?"));
    return localCount(statement, articleId) == 1;
}

// Unlike a page bookmark, an existing article bookmark is left as it is: the call returns false
// and the new label is not stored.
bool IssueContentsStore::addArticleBookmark(const QString &articleId, const QString &label)
{
    if (countArticleBookmarks(articleId))
        return false;
    return runLocal(QStringLiteral("INSERT INTO bookmark (article_id, label) VALUES(?,?)"), {articleId, label});
}

bool IssueContentsStore::removeArticleBookmark(const QString &articleId)
{
    if (!countArticleBookmarks(articleId))
        return false;
    return runLocal(QStringLiteral("DELETE FROM bookmark WHERE article_id = ?"), {articleId});
}

// A plain insert. As the article id is the table's key, it fails with a warning when the article
// already has markers; use replaceMarkers() for those.
bool IssueContentsStore::setMarkers(const QString &articleId, const QString &serializedMarkers, const QString &syncId,
                                    uint timestamp)
{
    QString error;
    const bool ok = runLocalReporting(QStringLiteral("INSERT INTO marker (article_id, serialized_markers, timestamp, "
                                                     "sync_id) VALUES(?, ?, ?, ?)"),
                                      {articleId, serializedMarkers, timestamp, syncId}, &error);
    if (!ok)
        qWarning() << "IssueContentsStore::setMarkers() Unable to save marker because" << error;
    return ok;
}

bool IssueContentsStore::deleteMarkers(const QString &articleId)
{
    return runLocal(QStringLiteral("DELETE FROM marker WHERE article_id = ?"), {articleId});
}

QString IssueContentsStore::getMarkers(const QString &articleId)
{
    static const KeptSql statement(QStringLiteral("SELECT serialized_markers FROM marker WHERE article_id = ?"));
    return localString(statement, articleId);
}

QString IssueContentsStore::getMarkersSyncId(const QString &articleId)
{
    static const KeptSql statement(QStringLiteral("SELECT sync_id FROM marker WHERE article_id = ?"));
    return localString(statement, articleId);
}

// Swaps the article's markers and runs the optional callback as one unit. The callback is called
// after the new row is written but before the commit, so returning false from it brings the old
// row back. Returns true only once the commit has succeeded.
bool IssueContentsStore::replaceMarkers(const QString &articleId, const QString &serializedMarkers,
                                        const QString &syncId, uint timestamp, const std::function<bool()> &alongside)
{
    if (!localDbReady()) {
        m_localDb.close();
        return false;
    }
    if (!m_localDb.transaction()) {
        qWarning() << "IssueContentsStore::replaceMarkers() Unable to start a transaction:"
                   << m_localDb.lastError().text();
        m_localDb.close();
        return false;
    }
    // The article id is the table's key: the new row takes the old one's
    // place inside the transaction, so the file holds one or the other.
    QString error;
    QSqlQuery query(m_localDb);
    bool ok =
        SqlRows::runReporting(query, QStringLiteral("DELETE FROM marker WHERE article_id = ?"), {articleId}, &error)
        && SqlRows::runReporting(query,
                                 QStringLiteral("INSERT INTO marker (article_id, serialized_markers, "
                                                "timestamp, sync_id) VALUES(?, ?, ?, ?)"),
                                 {articleId, serializedMarkers, timestamp, syncId}, &error);
    if (!ok)
        qWarning() << "IssueContentsStore::replaceMarkers() Unable to save marker because" << error;
    // Releases the insert statement before the callback and the commit use the same connection.
    query.finish();
    if (ok && alongside)
        ok = alongside();
    if (ok && !m_localDb.commit()) {
        qWarning() << "IssueContentsStore::replaceMarkers() Unable to commit:" << m_localDb.lastError().text();
        ok = false;
    }
    // Also reached when the commit itself failed, so that the transaction is not left open.
    if (!ok)
        m_localDb.rollback();
    m_localDb.close();
    return ok;
}

// The error pointer must not be null, since it is written directly when the database can't be
// opened. The outcome tells which stage failed, and replacedSyncId holds the sync id of the row
// that was replaced, if there was one.
IssueContentsStore::MarkersReplacement IssueContentsStore::replaceMarkersWithArchive(
    const QString &localPath, const QString &archivePath, const QString &articleId, const QString &serializedMarkers,
    const QString &syncId, uint timestamp, const MarkersAlongside &alongside, QString *error)
{
    static const QString kConnection = QStringLiteral("userContentsMarkers");
    MarkersReplacement result;
    {
        // The connection and its query live in inner blocks because Qt requires both to be gone
        // before removeDatabase() is called for their name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(localPath);
        bool ok = db.open();
        if (!ok)
            *error = db.lastError().text();
        {
            QSqlQuery query(db);
            ok = ok
                && SqlRows::runReporting(query, QStringLiteral("ATTACH DATABASE ? AS archive"), {archivePath}, error);
            // One transaction over both files: SQLite commits the two
            // together, so a kill leaves both as they were or both new.
            ok = ok && SqlRows::runReporting(query, QStringLiteral("BEGIN IMMEDIATE"), {}, error);
            // Remembers whether a transaction was opened, since a failure to attach or to begin
            // leaves nothing to roll back.
            const bool begun = ok;
            ok = ok
                && SqlRows::runReporting(query, QStringLiteral("SELECT sync_id FROM main.marker WHERE article_id = ?"),
                                         {articleId}, error);
            // The old sync id has to be read before the delete, which removes the only row that
            // holds it.
            if (ok && query.next())
                result.replacedSyncId = query.value(0).toString();
            query.finish();
            ok = ok
                && SqlRows::runReporting(query, QStringLiteral("DELETE FROM main.marker WHERE article_id = ?"),
                                         {articleId}, error)
                && SqlRows::runReporting(query,
                                         QStringLiteral("INSERT INTO main.marker (article_id, serialized_markers, "
                                                        "timestamp, sync_id) VALUES(?, ?, ?, ?)"),
                                         {articleId, serializedMarkers, timestamp, syncId}, error);
            if (ok) {
                // Set in advance: from here on the local row is written, so a false from the
                // callback leaves this outcome standing. A failed commit or a success overwrites
                // it below.
                result.outcome = MarkersOutcome::AlongsideFailed;
                // The callback gets the query of this connection, so what it runs joins the same
                // transaction and can reach the archive tables. An empty callback counts as
                // success.
                ok = !alongside || alongside(query, result.replacedSyncId, error);
            }
            if (ok && !SqlRows::runReporting(query, QStringLiteral("COMMIT"), {}, error)) {
                ok = false;
                result.outcome = MarkersOutcome::LocalFailed;
            }
            if (ok)
                result.outcome = MarkersOutcome::Written;
            else if (begun)
                query.exec(QStringLiteral("ROLLBACK"));
            // The statement must be finished before the detach, as SQLite refuses to detach a
            // database that is still in use.
            query.finish();
            query.exec(QStringLiteral("DETACH DATABASE archive"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(kConnection);
    return result;
}
