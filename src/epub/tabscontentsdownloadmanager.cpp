/*
 * Routes whatever finishes on its own network manager into one slot, which reads the reply, emits
 * the outcome and frees the reply. downloadContents sends nothing, so a request has to be made
 * through networkManager() to reach that slot.
 */
#include "epub/tabscontentsdownloadmanager.h"

#include "foundation/constants.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>

TabsContentsDownloadManager::TabsContentsDownloadManager(QObject *parent)
    : QObject(parent)
    , m_network_manager(new QNetworkAccessManager)
{
    connect(m_network_manager, &QNetworkAccessManager::finished, this, &TabsContentsDownloadManager::contentsReady);
}

TabsContentsDownloadManager::~TabsContentsDownloadManager()
{
    // The manager was created without a parent, so it is deleted by hand; its replies are its
    // children and go with it.
    delete m_network_manager;
    m_network_manager = nullptr;
}

QString TabsContentsDownloadManager::userItemsEndpoint() { return Constants::classPlatformUserItemsUrl(); }

const QStringList &TabsContentsDownloadManager::productTypeCodes()
{
    static const QStringList codes = {QStringLiteral("GRAVO"),  QStringLiteral("SUPPLO"), QStringLiteral("NUVIA"),
                                      QStringLiteral("TORVI"),  QStringLiteral("BRISA"),  QStringLiteral("VITRINO"),
                                      QStringLiteral("ZEFIRA"), QStringLiteral("EPUB")};
    return codes;
}

void TabsContentsDownloadManager::downloadContents()
{
    // No request is sent in this edition.
}

void TabsContentsDownloadManager::contentsReady(QNetworkReply *p_reply)
{
    if (!p_reply)
        return;
    if (p_reply->error() == QNetworkReply::NoError) {
        const QByteArray body = p_reply->readAll();
        // A body that is not valid JSON still ends in dataReady, with a null document.
        emit dataReady(QJsonDocument::fromJson(QString::fromLocal8Bit(body.constData()).toUtf8()));
    } else {
        qWarning() << "TabsContentsDownloadManager::contentsReady() Request threw an error:" << p_reply->errorString();
        emit noDataReceived();
    }
    // The reply is still being reported as finished at this point, hence the deferred delete.
    p_reply->deleteLater();
}
