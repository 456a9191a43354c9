/*
 * Builds a clickable tile with two palettes prepared in the constructor, which entering and
 * leaving the widget swap. A mouse release sends either the notifications signal alone or the id
 * followed by the address, so setUrl() has to come before the click for the address to be filled.
 * The badge is made by the first setNotificationsCount(), and countBadge() is null until then.
 */
#include "shell/dashboard/featurebutton.h"

#include "accounts/notificationscounticon.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

FeatureButton::FeatureButton(const QString &id, const QString &iconPath, const QString &text, const QString &color,
                             const QString &hoverColor, QWidget *parent)
    : QWidget(parent)
    , m_id(id)
{
    // Without this a plain child widget would not paint its palette's Window colour, and the
    // palette swap on hover would not show.
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    QColor normal;
    normal.setNamedColor(color);
    QColor hover;
    hover.setNamedColor(hoverColor);
    m_normal = palette();
    m_normal.setColor(QPalette::Window, normal);
    m_hover = palette();
    m_hover.setColor(QPalette::Window, hover);
    setPalette(m_normal);

    auto *icon = new QLabel;
    icon->setPixmap(QPixmap(iconPath));
    icon->setAlignment(Qt::AlignCenter);
    auto *label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("text-align: center; color: white; font-size: 14px"));
    label->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    layout->addWidget(label, 0, Qt::AlignCenter);
    layout->addStretch(1);
}

void FeatureButton::setUrl(const QString &url) { m_url = url; }

void FeatureButton::setNotificationsCount(int count)
{
    if (!m_badge)
        m_badge = new NotificationsCountIcon(this);
    m_badge->setCount(count);
    m_badge->move(10, 10);
    // A count of 0 hides the badge but keeps it for the next count.
    m_badge->setVisible(count != 0);
}

void FeatureButton::mouseReleaseEvent(QMouseEvent *)
{
    if (m_id == QLatin1String("notifications")) {
        emit showNotifications();
        return;
    }
    emit buttonClicked(m_id);
    emit openDashboardFeature(m_url);
}

void FeatureButton::enterEvent(QEvent *) { setPalette(m_hover); }

void FeatureButton::leaveEvent(QEvent *) { setPalette(m_normal); }
