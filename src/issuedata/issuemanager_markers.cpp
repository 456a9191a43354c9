// Replacing an article's marker row as one step.

#include "issuedata/issuemanager.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

bool IssueManager::replaceMarkers(const QString &articleId, const QString &serializedMarkers, const QString &syncId,
                                  uint timestamp, const std::function<bool()> &alongside)
{
    if (!localDbReady()) {
        m_localDb.close();
        return false;
    }
    if (!m_localDb.transaction()) {
        qWarning() << "IssueManager::replaceMarkers() Unable to start a transaction:" << m_localDb.lastError().text();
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
        qWarning() << "IssueManager::replaceMarkers() Unable to save marker because" << error;
    query.finish();
    if (ok && alongside)
        ok = alongside();
    if (ok && !m_localDb.commit()) {
        qWarning() << "IssueManager::replaceMarkers() Unable to commit:" << m_localDb.lastError().text();
        ok = false;
    }
    if (!ok)
        m_localDb.rollback();
    m_localDb.close();
    return ok;
}
