#pragma once

#include <QJsonDocument>
#include <QObject>
#include <QString>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;

// The network side of the dashboard's tab contents: every reply that
// finishes on its network manager becomes dataReady (the parsed body) or
// noDataReceived. GUI thread only.
class TabsContentsDownloadManager : public QObject
{
    Q_OBJECT
public:
    explicit TabsContentsDownloadManager(QObject *parent = nullptr);
    ~TabsContentsDownloadManager() override;

    // The class platform's user-items endpoint (the e-mail value goes last).
    static QString userItemsEndpoint();
    // The product-type codes of the tab contents, in their order.
    static const QStringList &productTypeCodes();

    QNetworkAccessManager *networkManager() const { return m_network_manager; }

signals:
    void dataReady(QJsonDocument p_json_obj);
    void noDataReceived();

private slots:
    void contentsReady(QNetworkReply *p_reply);

public slots:
    void downloadContents();

private:
    QNetworkAccessManager *m_network_manager = nullptr;
};
