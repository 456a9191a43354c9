#pragma once

#include <QPalette>
#include <QString>
#include <QWidget>

class NotificationsCountIcon;

// A dashboard feature tile: icon over white text on a coloured fill, with
// an unread-count badge once a count is set. The "notifications" tile asks
// for the notifications; every other one reports its id and its address.
class FeatureButton : public QWidget
{
    Q_OBJECT
public:
    FeatureButton(const QString &id, const QString &iconPath, const QString &text, const QString &color,
                  const QString &hoverColor, QWidget *parent = nullptr);

    void setUrl(const QString &url);
    QString url() const { return m_url; }
    QString id() const { return m_id; }
    void setNotificationsCount(int count);
    NotificationsCountIcon *countBadge() const { return m_badge; }

signals:
    void buttonClicked(QString id);
    void openDashboardFeature(QString url);
    void showNotifications();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_id;
    QString m_url;
    QPalette m_normal;
    QPalette m_hover;
    NotificationsCountIcon *m_badge = nullptr;
};
