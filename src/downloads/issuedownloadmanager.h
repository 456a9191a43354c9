#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>

class DownloadManager;

// Downloads an issue as six zip packages, unpacks them and marks the issue
// installed, one issue at a time, on a thread of its own.
//
// Callers queue a code with the invokable "downloadIssue"; the manager sizes
// every package with a HEAD request and downloads the packages one after the
// other through the package DownloadManager. Each package is checked and
// unzipped as soon as it is in, while the next one downloads: the unzips run
// on the global thread pool and write into a staging folder beside the
// issues (stagingFolder()), never into the issue's own files. When every
// package is in and unpacked, the staging folder's contents are moved into
// the issue folder, the packages are removed and the install marker (an
// empty file "." + code in the issue folder) is written; then
// downloadComplete is emitted and the next waiting issue starts. The state
// queries, isBusy() and cancelDownload() are safe to call from the GUI thread
// while the manager works on its own.
//
// An issue whose download fails at any step (a package that cannot be sized
// or fetched, an answer of the wrong size or kind, a package that is not a
// sound zip, an unzip that fails, files that cannot be moved into place, a
// marker that cannot be written) is never marked installed: downloadFailed
// is emitted with its code, the downloads still waiting are dropped, the
// staging folder goes once the unzips still running have ended, and the next
// waiting issue starts. A failure or a cancel before the move leaves the
// issue's files as they were: an issue that was installed before stays
// installed.
class IssueDownloadManager : public QObject
{
    Q_OBJECT
public:
    explicit IssueDownloadManager(QObject *parent = nullptr);
    ~IssueDownloadManager() override;

    void setDownloadManager(DownloadManager *downloadManager);

    Q_INVOKABLE void downloadIssue(const QString &issueCode);
    Q_INVOKABLE qlonglong getTotalSize() const;
    Q_INVOKABLE qlonglong getPartialSize() const;
    Q_INVOKABLE bool isDownloaded(const QString &issueCode) const;
    Q_INVOKABLE bool isDownloading(const QString &issueCode) const;
    Q_INVOKABLE bool isInQueue(const QString &issueCode) const;
    Q_INVOKABLE bool isUnzipping(const QString &issueCode) const;

    bool isBusy() const;
    void cancelDownload(const QString &issueCode);

    // Packages without which an issue cannot be opened: a missing one fails
    // the download instead of being skipped.
    static bool isRequiredKind(const QString &kind);
    // Where the packages of an issue are unpacked before they are moved into
    // its folder: a folder of its own in a hidden folder of the user folder.
    static QString stagingFolder(const QString &issueCode);

signals:
    void elementAdded();
    void downloadStarted(QString issueCode, qlonglong totalSize);
    void downloadProgress(QString issueCode, qlonglong currentSize, qlonglong totalSize);
    void downloadComplete(QString issueCode);
    void downloadFailed(QString issueCode);
    void unzipping(QString issueCode);
    void allHeadComplete();

private slots:
    void downloadFirst();
    void headAnswered(const QString &id, int httpStatus, qlonglong contentLength, const QString &contentType,
                      int networkError);
    void headComplete(const QString &id, qlonglong contentSize);
    void startDownload();
    void singleDownloadComplete(const QString &id);
    void singleDownloadError(const QString &id, const QString &error);
    void downloadProgressSlot(const QString &id, qlonglong currentSize, qlonglong totalSize);
    void fileUnzipped();
    void dropFinishedBatches();

private:
    // Sizing and Downloading: packages still to come (unzips may already
    // run); Unpacking: every package is in, unzips still run; Installing: the
    // unpacked files are being moved into the issue folder.
    enum class Phase { Idle, Sizing, Downloading, Unpacking, Installing };

    // The unzips of one download attempt, all into its staging folder.
    struct UnpackBatch {
        QString issueCode;
        int attempt = 0;
        QString staging;
        QList<QFutureWatcher<bool> *> watchers;
        QStringList kinds;
        int pending = 0;
        QStringList failedKinds;
        bool abandoned = false; // the attempt failed or was cancelled
        bool ownsClaim = false; // the issue folder's claim passed to the batch
    };

    struct Package {
        QString kind;
        QString fileName;
    };

    static QList<Package> packages();
    QString packageUrl(const QString &kind, const QString &issueCode) const;
    bool belongsToCurrent(const QString &id, QString *kind) const;
    bool allHeadsAnswered() const;
    bool allPackagesDownloaded() const;
    qlonglong totalSizeLocked() const;
    qlonglong partialSizeLocked() const;
    void disconnectDownloader();
    QString failCurrentLocked(const char *context, const QString &reason);
    void removePackageFiles(const QString &issueCode);
    void scheduleNext();
    void startUnzipLocked(const QString &kind);
    void abandonBatchLocked();
    void install(const QString &issueCode, int attempt);
    UnpackBatch *batchOf(QFutureWatcher<bool> *watcher) const;

    DownloadManager *m_downloader = nullptr;
    QStringList m_waiting;
    QString m_currentIssueCode;
    int m_unzipCounter = 0;
    mutable std::mutex m_lock;
    bool m_cancelled = false;
    const int m_rasterSize = 20;
    QMap<QString, qlonglong> m_packageSizes;
    QMap<QString, qlonglong> m_receivedSizes;

    const QString m_idPrefix = QStringLiteral("idm");
    const QString m_kindDescriptor = QStringLiteral("iDesc");
    const QString m_kindPdf = QStringLiteral("pdfPack");
    const QString m_kindArticles = QStringLiteral("artPack");
    const QString m_kindExtras = QStringLiteral("extraPack");
    const QString m_kindThumbs = QStringLiteral("thumbPack");
    const QString m_kindSearch = QStringLiteral("searchData");

    Phase m_phase = Phase::Idle;
    int m_attempt = 0;
    bool m_wasInstalled = false;    // the current issue was installed before this download
    bool m_holdsClaim = false;      // the current issue's folder claim is held for it
    QSet<QString> m_pendingKinds;   // packages queued and not yet in
    QMap<QString, QString> m_urls;  // package addresses of the current issue
    UnpackBatch *m_batch = nullptr; // the current attempt's unzips, once one started
    QList<UnpackBatch *> m_batches; // every batch not yet released, the current one included
};
