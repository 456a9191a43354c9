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
// every package with a HEAD request, downloads the packages one after the
// other through the package DownloadManager, checks each package, unzips them
// in parallel and writes the install marker (an empty file "." + code in the
// issue folder), then emits downloadComplete and starts the next waiting
// issue. The state queries, isBusy() and cancelDownload() are safe to call
// from the GUI thread while the manager works on its own.
//
// An issue whose download fails at any step (a package that cannot be sized
// or fetched, an answer of the wrong size or kind, a package that is not a
// sound zip, an unzip that fails, a marker that cannot be written) is never
// marked installed: downloadFailed is emitted with its code and the next
// waiting issue starts. An issue that was installed before and whose new
// download fails before its files were touched stays installed.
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

private:
    enum class Phase { Idle, Sizing, Downloading, Unpacking };

    struct UnpackBatch {
        QString issueCode;
        int attempt = 0;
        QList<QFutureWatcher<bool> *> watchers;
        QStringList kinds;
        int pending = 0;
        QStringList failedKinds;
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
    bool m_wasInstalled = false;   // the current issue was installed before this download
    bool m_holdsClaim = false;     // the current issue's folder claim is held for it
    QSet<QString> m_pendingKinds;  // packages queued and not yet in
    QMap<QString, QString> m_urls; // package addresses of the current issue
    QList<UnpackBatch *> m_batches;
};

