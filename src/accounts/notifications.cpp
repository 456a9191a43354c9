/*
 * Asks the notifications service for the unread count or the list, or tells it that something was
 * read, and keeps the last count and list received. sendRequest notes the kind of request in
 * m_current_req and sends it with the login's cookies; requestComplete takes the kind back, has
 * parseAnswer read the body, stores the outcome and emits the signals. Only one kind is
 * remembered, so the next request has to wait for the answer to the last, which answerHandled
 * announces.
 */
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

// The pointer is reset so that a later getInstance makes a new object; pointers handed out before
// are no longer valid.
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

// The id is used only for REQUEST_SET_READ: 17 gives an address ending in
// "setRead?id_notifica=17". The paths have no leading slash, so CM_BASE_URL has to end in one. An
// unknown kind gives an empty string, on which sendRequest returns before it touches
// m_current_req.
QString Notifications::requestUrl(int kind, int notificationId)
{
    switch (kind) {
    case REQUEST_COUNT:
        return CM_BASE_URL + PATH_COUNT;
    case REQUEST_LIST:
        return CM_BASE_URL + PATH_LIST;
    case REQUEST_SET_READ:
        return CM_BASE_URL + PATH_SET_READ + QString::number(notificationId);
    case REQUEST_RESET:
        return CM_BASE_URL + PATH_RESET;
    default:
        return QString();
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
    // Stops a reply once more than 8 MiB (8388608 bytes) have come in. The abort finishes it with
    // an error, so requestComplete drops it without parsing the body.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxAnswerBytes && reply->isRunning())
            reply->abort();
    });
}

// Works on the bytes alone and changes no member. A body that is not a JSON object gives an empty
// map, so "Result" is missing and the answer goes back at the first check, with resultValue kept
// for the warning in requestComplete.
Notifications::Answer Notifications::parseAnswer(int kind, const QByteArray &body)
{
    Answer answer;
    const QVariantMap map = QJsonDocument::fromJson(body).object().toVariantMap();
    answer.resultValue = map.value(KEY_RESULT);
    if (answer.resultValue.type() != QVariant::String)
        return answer;
    const QString result = answer.resultValue.toString();
    if (result == RESULT_KO)
        answer.result = Answer::Refused;
    if (result != RESULT_OK)
        return answer;
    answer.result = Answer::Accepted;
    if (kind == REQUEST_COUNT) {
        bool ok = false;
        const int count = map.value(KEY_COUNT).toInt(&ok);
        answer.count = ok ? count : 0;
    } else if (kind == REQUEST_LIST) {
        const QVariantList elements = map.value(KEY_NOTIFICATIONS).toList();
        int position = 0;
        for (const QVariant &element : elements) {
            const QVariantMap entry = element.toMap();
            // The list carries no use of a separate count: entries without a read time are counted
            // as unread. Of three entries with one read time filled in, count ends at 2 and the
            // positions are 0, 1 and 2.
            if (entry.value(KEY_READ_TS).toString().isEmpty())
                ++answer.count;
            answer.notifications.append(Notification(position, entry));
            ++position;
        }
    }
    return answer;
}

void Notifications::requestComplete(QNetworkReply *p_reply)
{
    // Taken and reset before any signal goes out, so a slot that sends the next request from one
    // of them does not have its kind wiped afterwards.
    const int kind = m_current_req;
    m_current_req = REQUEST_NONE;
    if (!p_reply)
        return;
    if (p_reply->error() != QNetworkReply::NoError) {
        // Deleted later, not at once, because this runs inside the reply's own finished signal.
        // Count and list keep their last values after a network error.
        p_reply->deleteLater();
        emit answerHandled(kind);
        return;
    }
    const Answer answer = parseAnswer(kind, p_reply->readAll());
    if (answer.result == Answer::Accepted) {
        switch (kind) {
        case REQUEST_COUNT:
            m_count = answer.count;
            emit notificationsCountRcvd(m_count);
            break;
        case REQUEST_LIST:
            m_notifications = answer.notifications;
            m_count = answer.count;
            emit notificationsCountRcvd(m_count);
            // An empty list is still stored and its count of 0 announced, but newNotifications is
            // not emitted for it.
            if (!m_notifications.isEmpty())
                emit newNotifications(m_notifications);
            break;
        case REQUEST_SET_READ:
            break;
        // Only the count drops to 0; the stored list stays, and the one signal sent is
        // answerHandled.
        case REQUEST_RESET:
            m_count = 0;
            break;
        default:
            qWarning() << "Notifications::requestComplete() Invalid m_current_req " << kind;
            break;
        }
    } else if (answer.result == Answer::Invalid) {
        qWarning() << "Notifications::requestComplete() Invalid 'Result' in json " << answer.resultValue;
    }
    // Refused by the server: nothing changes.
    p_reply->deleteLater();
    emit answerHandled(kind);
}
