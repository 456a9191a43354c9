#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class DownloadManager;

// After the catalogue is in place, fetches for every catalogue issue that
// needs them the issue descriptor package (unpacked into the issue folder),
// the cover and the thumbnail, through the descriptor DownloadManager.
//
// The descriptor package is downloaded into a staging folder of the
// catalogue and unpacked into the issue folder only while no issue download
// works on that issue (see IssueFolderLock); otherwise it is dropped, since
// the issue download brings its own. Issue codes that cannot name a folder
// are skipped with a log line. Lives on the GUI thread.
class IssueDescriptorDownloadManager : public QObject
{
    Q_OBJECT
public:
    explicit IssueDescriptorDownloadManager(DownloadManager *downloadManager, QObject *parent = nullptr);
    ~IssueDescriptorDownloadManager() override;

    void updateIssueList();
    void startDownloads();

    QStringList issueCodes() const { return m_issueCodes; }
    int pendingCount() const { return m_pending; }

    static QString getIdKind(const QString &id);
    static QString getIdIssueCode(const QString &id);
    static bool isPostSplashId(const QString &id);
    // Where descriptor packages wait before they are unpacked.
    static QString stagingFolder();

signals:
    void complete();
    void issueThumbDownloadComplete(QString issueCode);
    void issueCoverDownloadComplete(QString issueCode);

private slots:
    void issueFileDownloadProgress(const QString &id, qlonglong currentSize, qlonglong total);
    void issueFileDownloadComplete(const QString &id);
    void issueFileDownloadError(const QString &id, const QString &error);

private:
    void queueDescriptorDownload(const QString &issueCode);
    void queueCoverDownload(const QString &issueCode);
    void queueThumbDownload(const QString &issueCode);
    void queue(const QString &kind, const QString &issueCode, const QString &url, const QString &folder,
               const QString &fileName);
    bool belongsToRun(const QString &id) const;
    void unpackDescriptor(const QString &issueCode);

    DownloadManager *m_downloadManager = nullptr;
    const QString m_idPrefix = QStringLiteral("postSplash");
    const QString m_thumbKind = QStringLiteral("thumb");
    const QString m_coverKind = QStringLiteral("cover");
    const QString m_descriptorKind = QStringLiteral("issueDes");
    const QString m_idSeparator = QStringLiteral("|");
    QStringList m_issueCodes;
    int m_pending = 0;
    int m_run = 0;
};
