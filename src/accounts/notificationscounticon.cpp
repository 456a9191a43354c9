/*
 * Lays the picture and the number over each other by hand, without a layout, in a widget fixed at
 * 66 by 66; the number label is created last and so lies on top.
 */
#include "accounts/notificationscounticon.h"

#include "foundation/iconpaths.h"

#include <QLabel>
#include <QPixmap>

NotificationsCountIcon::NotificationsCountIcon(QWidget *parent)
    : QWidget(parent)
{
    m_picture = new QLabel(this);
    m_count = new QLabel(this);
    m_count->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: 23px; font-weight: bold"));
    setAutoFillBackground(true);
    setMinimumSize(66, 66);
    setMaximumSize(66, 66);
}

NotificationsCountIcon::~NotificationsCountIcon() = default;

int NotificationsCountIcon::pictureNumber(int count)
{
    // Zero and negative counts also end here.
    if (count < 10)
        return 1;
    if (count < 100)
        return 2;
    return 3;
}

void NotificationsCountIcon::setCount(int count)
{
    m_picture->setPixmap(QPixmap(IconPaths::getNotificationCountIcon(pictureNumber(count))));
    m_picture->setAlignment(Qt::AlignCenter);
    m_count->setText(QString::number(count));
    m_count->setAlignment(Qt::AlignCenter);
    // The moves read the labels' sizes, so both are adjusted first: a label 20 wide goes to x = 33
    // - 10 = 23.
    m_picture->adjustSize();
    m_count->adjustSize();
    m_picture->move(width() / 2 - m_picture->width() / 2, height() / 2 - m_picture->height() / 2);
    m_count->move(width() / 2 - m_count->width() / 2, height() / 2 - m_count->height() / 2);
}
