#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <mutex>

class QNetworkAccessManager;
class QNetworkReply;

// One waiting or running GET of a DownloadManager.
struct DownloadItem {
    QString id;                // the caller's download id, named in every signal
    QUrl url;                  // the address fetched
    QString destinationFolder; // receives the file; created when missing
    QString newFileName;       // empty: the name comes from the answer
};

// A serial HTTP downloader meant to live on a thread of its own.
//
// GET requests wait in a queue and run strictly one after another; each
// answer is written into a file of its destination folder. HEAD requests are
// sent at once, beside the queue, so that callers can learn a size before
// fetching. Every request carries a caller-chosen id that every signal names.
//
// Callers on other threads reach it only through QMetaObject::invokeMethod by
// name ("addDownload", "addHead", "clearQueue") and through its signals; the
// one direct call is removeIssueDownloads(), which is thread-safe.
//
// An answer is written only when it is complete and acceptable: the network
// layer reported no error, the HTTP status is 2xx (redirections are not
// followed), the body has the announced length, the answer is not a text or
// document type (error pages), and the file name stays inside its folder.
// The file is written to a temporary name and renamed into place, so an
// existing file of that name is replaced only by a complete answer (issue
// packages, unpacked at once, are not flushed to the disk before). Any
// refusal is logged and reported through downloadError.
class DownloadManager : public QObject
{
    Q_OBJECT
public:
    // Error numbers reported by downloadError besides the network layer's
    // QNetworkReply::NetworkError values.
    static const int RefusedAnswerError = 299; // QNetworkReply::UnknownContentError
    static const int LocalFileError = -1;      // the file could not be written

    explicit DownloadManager(QObject *parent = nullptr);
    ~DownloadManager() override;

    Q_INVOKABLE void addDownload(const QString &id, const QUrl &url, const QString &destinationFolder,
                                 const QString &newFileName = QString(), bool addOnTop = false,
                                 bool overrideExistingFile = true);
    Q_INVOKABLE void addDownload(const QString &id, const QString &url, const QString &destinationFolder,
                                 const QString &newFileName = QString(), bool addOnTop = false,
                                 bool overrideExistingFile = true);
    Q_INVOKABLE void addHead(const QString &id, const QString &url);
    Q_INVOKABLE void clearQueue();

    // Drops the queued package requests of an issue and aborts the running
    // one when it belongs to that issue; a package of the issue being
    // written at that moment is not put in place. Once this returns, no
    // package file of the issue appears any more. Callable from any thread.
    void removeIssueDownloads(const QString &issueCode);
    int getQueueSize() const;

    // Milliseconds without any received byte after which a request is
    // abandoned (reported as an aborted request). Taken from the edition
    // setting "DOWNLOAD_STALL_TIMEOUT_MS" (default 30000); 0 disables it.
    void setStallTimeout(int msecs);
    int stallTimeout() const;

    // The file name chosen from a Content-Disposition value (see the .cpp).
    static QString fileNameFromContentDisposition(const QByteArray &value);
    // True for content types that are never a downloadable file here
    // (text, HTML, JSON, XML: typically an error or portal page).
    static bool isRefusedContentType(const QString &contentType);

signals:
    void downloadComplete(QString id);
    void headComplete(QString id, qlonglong contentSize);
    void downloadError(QString id, QString error);
    void emptyQueue();
    void downloadAdded();
    void downloadStarted(QString id);
    void downloadStopped();
    void downloadProgress(QString id, qlonglong received, qlonglong total);
    // Emitted right before headComplete with what the answer said:
    // httpStatus 0 when no answer came, contentLength -1 when the header is
    // missing, networkError the QNetworkReply::NetworkError value (0: none).
    void headAnswered(QString id, int httpStatus, qlonglong contentLength, QString contentType, int networkError);
    // Internal: asks the downloader's thread to abort the running GET of id.
    void abortRequested(QString id);

public slots:
    void init();
    void stopCurrentDownload();
    void downloadProgressSlot(qint64 received, qint64 total);

private slots:
    void nextDownload();
    void onRequestComplete();
    void onRequestAborted();
    void abortCurrentIf(const QString &id);

private:
    void finishGet(QNetworkReply *reply);
    void finishHead(QNetworkReply *reply);
    QString writeAnswer(QNetworkReply *reply, const DownloadItem &item);
    QString writePackage(QNetworkReply *reply, qint64 available, const QString &path);

    QList<DownloadItem> *m_queue = nullptr;
    QStringList m_queuedIds;
    mutable std::mutex m_lock;
    bool m_busy = false;
    QNetworkAccessManager *m_nam = nullptr;
    DownloadItem m_currentItem;
    // The current item was removed by removeIssueDownloads: its answer is
    // not put in place.
    bool m_currentDropped = false;
    QNetworkReply *m_currentReply = nullptr;
    int m_stallTimeout = -1; // -1: not read yet
};
