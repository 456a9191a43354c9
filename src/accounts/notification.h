#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

// One class-management notification, as the notifications service read it
// from the server's list.
class Notification
{
public:
    Notification() = default;
    Notification(int position, const QVariantMap &element);

    int id = 0;
    int position = 0;
    QString title;
    QString shortDescription;
    QString longDescription;
    QString link;
    QString applicationType;
    QString color;
    QString sendTime;
    QString readTime;
    QString type;
    bool share = false;
};
Q_DECLARE_METATYPE(Notification)
Q_DECLARE_METATYPE(QList<Notification>)
