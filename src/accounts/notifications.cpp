#include "accounts/notifications.h"

#include "accounts/customcookiejar.h"
#include "accounts/sso.h"
#include "foundation/constants.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

namespace {

Notifications *s_instance = nullptr;

const QString KEY_ID = QStringLiteral("id");
const QString KEY_RESULT = QStringLiteral("Result");
const QString KEY_COUNT = QStringLiteral("count");
const QString KEY_LAST = QStringLiteral("last");
const QString KEY_NOTIFICATIONS = QStringLiteral("notifications");
const QString KEY_ERROR_MSG = QStringLiteral("ErrorMsg");
const QString KEY_READ_TS = QStringLiteral("read_ts");
const QString PATH_COUNT = QStringLiteral("notifiche/getNewsCount");
const QString PATH_LIST = QStringLiteral("notifiche/getList");
const QString PATH_SET_READ = QStringLiteral("notifiche/setRead?id_notifica=");
const QString PATH_RESET = QStringLiteral("notifiche/resetNews");
const QString RESULT_OK = QStringLiteral("OK");
const QString RESULT_KO = QStringLiteral("KO");

// Answers are small; anything past this is not one.
const qint64 kMaxAnswerBytes = 8 * 1024 * 1024;

} // namespace

Notifications *Notifications::getInstance()
{
    if (!s_instance)
        s_instance = new Notifications();
    return s_instance;
}

void Notifications::destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

Notifications::Notifications()
{
    qRegisterMetaType<Notification>("Notification");
    qRegisterMetaType<QList<Notification>>("QList<Notification>");
    m_networkManager = new QNetworkAccessManager();
    connect(m_networkManager, &QNetworkAccessManager::finished, this, &Notifications::requestComplete);
}

Notifications::~Notifications()
{
    if (m_timer) {
        disconnect(m_timer, &QTimer::timeout, this, &Notifications::sync);
        m_timer->stop();
        delete m_timer;
    }
    delete m_networkManager;
}

void Notifications::start() {}
void Notifications::sync() {}
void Notifications::setNotificationRead(int) {}
void Notifications::resetNotificationsCount() {}

int Notifications::count() const { return m_count; }
QList<Notification> Notifications::notifications() const { return m_notifications; }

QString Notifications::requestUrl(int kind, int notificationId)
{
    switch (kind) {
    case REQUEST_COUNT: return CM_BASE_URL + PATH_COUNT;
    case REQUEST_LIST: return CM_BASE_URL + PATH_LIST;
    case REQUEST_SET_READ: return CM_BASE_URL + PATH_SET_READ + QString::number(notificationId);
    case REQUEST_RESET: return CM_BASE_URL + PATH_RESET;
    default: return QString();
    }
}

void Notifications::sendRequest(int kind, int notificationId)
{
    const QString url = requestUrl(kind, notificationId);
    if (url.isEmpty())
        return;
    m_current_req = kind;
    m_networkManager->setCookieJar(SSO::getInstance()->getCookieJar());
    QNetworkReply *reply = m_networkManager->get(QNetworkRequest(QUrl(url)));
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxAnswerBytes && reply->isRunning())
            reply->abort();
    });
}

void Notifications::requestComplete(QNetworkReply *p_reply)
{
    const int kind = m_current_req;
    m_current_req = REQUEST_NONE;
    if (!p_reply)
        return;
    if (p_reply->error() != QNetworkReply::NoError) {
        p_reply->deleteLater();
        return;
    }
    const QVariantMap answer = QJsonDocument::fromJson(p_reply->readAll()).object().toVariantMap();
    const QVariant result = answer.value(KEY_RESULT);
    if (result.type() == QVariant::String && result.toString() == RESULT_OK) {
        switch (kind) {
        case REQUEST_COUNT: {
            bool ok = false;
            const int count = answer.value(KEY_COUNT).toInt(&ok);
            m_count = ok ? count : 0;
            emit notificationsCountRcvd(m_count);
            break;
        }
        case REQUEST_LIST: {
            m_notifications.clear();
            const QVariantList elements = answer.value(KEY_NOTIFICATIONS).toList();
            int unread = 0;
            int position = 0;
            for (const QVariant &element : elements) {
                const QVariantMap map = element.toMap();
                if (map.value(KEY_READ_TS).toString().isEmpty())
                    ++unread;
                m_notifications.append(Notification(position, map));
                ++position;
            }
            m_count = unread;
            emit notificationsCountRcvd(m_count);
            if (!m_notifications.isEmpty())
                emit newNotifications(m_notifications);
            break;
        }
        case REQUEST_SET_READ:
            break;
        case REQUEST_RESET:
            m_count = 0;
            break;
        default:
            qWarning() << "Notifications::requestComplete() Invalid m_current_req " << kind;
            break;
        }
    } else if (result.type() == QVariant::String && result.toString() == RESULT_KO) {
        // Refused by the server: nothing changes.
    } else {
        qWarning() << "Notifications::requestComplete() Invalid 'Result' in json " << result;
    }
    p_reply->deleteLater();
}
