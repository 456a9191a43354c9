/*
 * Declares the notifications panel and its row widget, which are tied together by signals: a row
 * reports that it was opened, and the panel shows the detail and tells its owner what to mark,
 * reset, download or open. The widgets handed out by the accessors still belong to the panel or
 * row.
 */
#pragma once

#include "accounts/notification.h"

#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QTextBrowser;
class QVBoxLayout;
class IndexListButton;

// One row of the notifications list: unread marker, title (and date), ">".
class NotificationsListItem : public QWidget
{
    Q_OBJECT
public:
    // Here id is the place of the notification in the panel's list, not the id field of
    // Notification. An empty date leaves out the date line.
    NotificationsListItem(int id, const QString &title, const QString &date, bool unread, QWidget *parent = nullptr);
    ~NotificationsListItem() override;

    void setRead();

    int id() const { return m_id; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *iconLabel() const { return m_icon; }
    IndexListButton *button() const { return m_button; }

signals:
    void showNotification(int p_id);

private slots:
    void buttonClickedSlot(const QString &p_id);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    IndexListButton *m_button = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    int m_id = 0;
};

// The notifications list of the information panel: rows, and the detail of
// one notification with its attachment or test button.
class NotificationsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit NotificationsWidget(QWidget *parent = nullptr);
    ~NotificationsWidget() override;

    void setNotifications(const QList<Notification> &notifications);

    // For the panel's owner and tests.
    int currentIndex() const { return m_currentIndex; }
    // The rows in list order. The next rebuild deletes them, so the pointers are not to be kept.
    QList<NotificationsListItem *> rows() const;
    QLabel *emptyLabel() const { return m_emptyLabel; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    QTextBrowser *detailBrowser() const { return m_browser; }
    QPushButton *backButton() const { return m_backButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    QPushButton *attachmentButton() const { return m_attachmentButton; }
    QPushButton *quizoraButton() const { return m_quizoraButton; }

public slots:
    void showNotifications();
    void showNotification(int p_id);

private slots:
    void closeNotification();
    void resetCurrentNotification();
    void downloadNotificationAttachment_slot();
    void openQuizora_slot();

signals:
    // Carries the id field of the notification, whereas showNotification takes an index.
    void notificationRead(int);
    void resetCount();
    void closeNotifications();
    void downloadNotificationAttachment(QString p_url);
    void openQuizora(QString p_url);

private:
    void rebuildRows();

    QLabel *m_emptyLabel = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    // Once built, holds the rows from slot 0 in list order, then one stretch.
    QVBoxLayout *m_rowsLayout = nullptr;
    QHBoxLayout *m_headerLayout = nullptr;
    QTextBrowser *m_browser = nullptr;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_attachmentButton = nullptr;
    QPushButton *m_quizoraButton = nullptr;
    // Index into m_notifications of the detail opened last; -1 before the first and after Chiudi.
    int m_currentIndex = -1;
    QList<Notification> m_notifications;
};
