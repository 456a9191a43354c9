#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

// One book waiting to be downloaded.
struct EPubDownloadItem {
    QString id;
    QString epub_url;
    QString folder;
};

// Downloads EPUB books one at a time into their book folders, unpacks them,
// writes a page twin (the page inside the page engine's template) beside
// every reading page and marks the book as installed. Also holds the
// receiving side of the EPUB list and its walk through the book descriptors.
// GUI thread only.
class EPubDownloadManager : public QObject
{
    Q_OBJECT
public:
    explicit EPubDownloadManager(QObject *parent = nullptr);
    ~EPubDownloadManager() override;

    void addToQueue(const EPubDownloadItem &item);
    void cancelDownload(const QString &id);
    bool isEPubDownloaded(const QString &id) const;
    bool isEPubQueued(const QString &id) const;
    bool isEPubDownloading(const QString &id) const;
    bool isEPubUnzipping(const QString &id) const;

    // Asks the list address for the EPUB list and walks the descriptors it
    // names; ends in dataReady (or noDataReceived when the list fails).
    // The edition does not call it (downloadList sends nothing).
    void requestList(const QUrl &url);

    // Tests: the size of the queue.
    int queueSize() const { return m_queue.size(); }

    static void createPageTwins(const QString &id);

public slots:
    void downloadNextEPub();
    void downloadList();

signals:
    void dataReady(QVariantList p_downloaded_json);
    void noDataReceived();
    void ePubDownloadProgress(QString id, qlonglong p_downloaded, qlonglong p_total);
    void ePubDownloaded(QString id);
    void ePubUnzipping(QString id);
    // The book's download ended without installing it: the transfer failed
    // or stalled beyond the time limit, brought no data, or its archive
    // could not be unpacked. A book the user cancelled gives none.
    void ePubDownloadFailed(QString id);

private slots:
    void contentsReady(QNetworkReply *p_reply);
    void ePubDownloaded();
    void ePubDownloadProgress(qlonglong p_downloaded, qlonglong p_total);

private:
    void downloadNextEPubDescriptor();
    bool currentInQueue() const { return m_current_index >= 0 && m_current_index < m_queue.size(); }
    QString currentId() const { return currentInQueue() ? m_queue.at(m_current_index).id : QString(); }

    QNetworkAccessManager *m_network_manager = nullptr;
    QNetworkReply *m_current_transfer = nullptr;
    int m_request_kind = -1;
    QVariantList m_metadata_list;
    QVariantList m_descriptor_list;
    int m_current_index = -1;
    QList<EPubDownloadItem> m_queue;
    bool m_busy = false;
    int m_unpacking = 0;
};
