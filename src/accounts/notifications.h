#pragma once

#include "accounts/notification.h"

#include <QList>
#include <QObject>
#include <QVariant>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The user's class-management notifications: the list and the unread count,
// announced by signal whenever an answer of the server changes them. This
// edition issues no notification request (start, sync and the two slots do
// nothing); the answer handling is complete for any answer that arrives.
// GUI thread only.
class Notifications : public QObject
{
    Q_OBJECT
public:
    enum RequestKind { REQUEST_NONE = 0, REQUEST_COUNT = 1, REQUEST_LIST = 2, REQUEST_SET_READ = 3, REQUEST_RESET = 4 };

    static Notifications *getInstance();
    static void destroy();

    void start();

    int count() const;
    QList<Notification> notifications() const;

    // The address of a request kind below the class-management base.
    static QString requestUrl(int kind, int notificationId = 0);
    // Sends one request of a kind with the login cookies; its answer goes
    // through the answer handling. Nothing in this edition calls it on its own.
    void sendRequest(int kind, int notificationId = 0);

    // What the answer to a request of a kind says, read without side effects.
    struct Answer {
        enum Result { Invalid, Refused, Accepted };
        Result result = Invalid;
        QVariant resultValue;              // the answer's "Result"
        int count = 0;                     // the count, or the unread notifications of a list
        QList<Notification> notifications; // a list's notifications, in answer order
    };
    static Answer parseAnswer(int kind, const QByteArray &body);

public slots:
    void setNotificationRead(int p_id);
    void resetNotificationsCount();

signals:
    void newNotifications(QList<Notification> p_notifications);
    void notificationsCountRcvd(int count);
    // An answer (or a failed request) of that kind has been handled, after
    // the signals it gave.
    void answerHandled(int kind);

private slots:
    void sync();
    void requestComplete(QNetworkReply *p_reply);

private:
    Notifications();
    ~Notifications() override;

    QNetworkAccessManager *m_networkManager = nullptr;
    QTimer *m_timer = nullptr;
    int m_current_req = REQUEST_NONE;
    int m_count = 0;
    QList<Notification> m_notifications;
};
