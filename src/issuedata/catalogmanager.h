#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QThread;

// Read-only access to the downloaded catalogue "catalog.sqlite" of the
// logged-in user. Every call opens the file, runs its statement and closes
// it again; the file is never written and never created.
class CatalogManager
{
public:
    static CatalogManager *getInstance();

    // Connection.
    bool openDatabase();
    void addDatabase();
    void closeDatabase();
    void deleteDatabase();

    // Single values.
    QString getIssueLabelByIssueCode(const QString &issueCode);
    QString getIssueLanguageByIssueCode(const QString &issueCode);
    QString getIssueIdByIssueCode(const QString &issueCode);
    QString getIssueCodeByID(const QString &issueId);
    QString getIssueAuthorsByIssueId(const QString &issueId);
    QString getIssueBrandByIssueId(const QString &issueId);
    QString getIssueVolumeByIssueId(const QString &issueId);

    // Lists of issue codes.
    QStringList getAllIssueCodes();
    QStringList getFreePublishedIssueCodes();
    QStringList getPublishedIssueCodes();
    QStringList getPurchasedIssueCodes(const QStringList &releaseCodes);
    QStringList getAllGravos();
    QStringList executeQuery(const QString &statement);

    // Issue information and export date.
    QVariantMap getIssueInfo(const QString &issueCode);
    QDateTime getIssueLatestExportDate(const QString &issueCode);

    // Staleness of the local copies.
    bool isCoverOutdated(const QString &issueCode);
    bool isThumbnailOutdated(const QString &issueCode);
    bool isIssuePackageOutdated(const QString &issueCode);
    bool isNewIssueVersionAvailable(const QString &issueCode);
    QStringList getIssueCodesToRefresh();

    void setUserReleaseCodes(const QStringList &releaseCodes);
    QStringList getUserReleaseCodes() const;
    QString getEnvironmentName();

    static const QString CONNECTION_NAME;

    // While one lives, the lookups share one open connection instead of
    // opening and closing the file each (a screen that asks for many
    // books at once). The last one to go closes it. GUI thread only, and
    // only around lookups that run to their end (no event loop inside).
    class KeepOpen
    {
    public:
        KeepOpen();
        ~KeepOpen();
        KeepOpen(const KeepOpen &) = delete;
        KeepOpen &operator=(const KeepOpen &) = delete;
    };

private:
    CatalogManager();
    ~CatalogManager();
    CatalogManager(const CatalogManager &) = delete;
    CatalogManager &operator=(const CatalogManager &) = delete;

    bool onOwnerThread(const char *context) const;
    void dropConnection();
    QString lookup(const char *context, const QString &statement, const QString &value,
                   const QString &extraValue = QString());
    QString issueProperty(const char *context, const QString &issueId, const QString &name);
    QStringList runCodeQuery(const QString &statement, const QVariantList &values);
    bool isOutdated(const QDateTime &fileTime, const QString &issueCode);
    // Closes the connection after a lookup, unless it is kept open.
    void closeAfterUse();

    QSqlDatabase m_db;
    QStringList m_userReleaseCodes;
    QThread *m_ownerThread = nullptr;
    int m_keptOpen = 0;
};
