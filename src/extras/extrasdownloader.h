#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

struct ExtrasSection;
class QNetworkAccessManager;
class QNetworkReply;
template <typename T>
class QFutureWatcher;

// One package to fetch: the four-digit page number and its URL.
struct ExtrasDownloadItem {
    QString pageName;
    QString url;
    bool operator==(const ExtrasDownloadItem &other) const { return pageName == other.pageName && url == other.url; }
};

// Fetches the per-page extras packages of one section at a time, one after
// the other, unpacks each into the issue's extras folder on a worker thread
// and reports progress, the end and stops; also deletes a section's extras.
// GUI thread only (the unpacking runs on the global thread pool).
class ExtrasDownloader : public QObject
{
    Q_OBJECT
public:
    explicit ExtrasDownloader(QObject *parent = nullptr);
    ~ExtrasDownloader() override;

    QList<ExtrasDownloadItem> queue() const { return m_queue; }

signals:
    void itemDownloaded(ExtrasSection *section);
    void itemDownloadStopped(ExtrasSection *section);
    void itemPercentDownloaded(int percent, ExtrasSection *section);
    void itemDeleted(ExtrasSection *section, bool someUndeleted);

public slots:
    void setExtrasToDownloadSlot(QString p_issue_code, int p_index, ExtrasSection *p_section);
    void stopExtrasDownloadSlot(int p_index, ExtrasSection *p_section);
    void deleteDownloadedExtrasSlot(int p_index, ExtrasSection *p_section);

private slots:
    void itemDownloadComplete();
    void itemDownloadProgress(qlonglong p_received, qlonglong p_total);
    void processNext();

private:
    void stopDownload();
    void startCurrentItem();
    void unzipItem(const QString &zipName, const QString &folder);
    void reset();
    ExtrasDownloadItem itemFor(const QString &issueCode, const QString &page) const;

    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    ExtrasSection *m_section = nullptr;
    int m_currentIndex = 0;
    bool m_stopped = false;
    QString m_issueCode;
    qint64 m_received = 0;
    qint64 m_total = 0;
    bool m_severalEntries = false;
    QFuture<bool> m_unzipResult;
    QFutureWatcher<bool> *m_watcher = nullptr;
    QList<ExtrasDownloadItem> m_queue;
};
