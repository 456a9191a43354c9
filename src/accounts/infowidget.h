#pragma once

#include "accounts/notification.h"

#include <QList>
#include <QString>
#include <QWidget>

class NotificationsWidget;
class QPushButton;
class QVBoxLayout;
class SafeWebView;

// The fixed-size panel that screens lay over themselves: one information
// page from the resource tree with a close button, or the notifications list.
// It passes the notifications list's requests on under its own signals.
class InfoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit InfoWidget(QWidget *parent = nullptr);
    ~InfoWidget() override;

    void showHtmlFile(const QString &path);
    void setNotifications(const QList<Notification> &notifications);
    void showNotifications();

    // Made when a page is first shown (a web view is costly to make).
    SafeWebView *webView() const;
    QPushButton *closeButton() const { return m_closeButton; }
    NotificationsWidget *notificationsWidget() const { return m_notifications; }

signals:
    void closeButtonClicked();
    void markNotificationAsRead(int);
    void resetNotificationsCount();
    void downloadNotificationAttachment(QString);
    void openQuizora(QString p_url);

private:
    SafeWebView *ensureWebView();

    QVBoxLayout *m_layout = nullptr;
    SafeWebView *m_webView = nullptr;
    QPushButton *m_closeButton = nullptr;
    NotificationsWidget *m_notifications = nullptr;
};
