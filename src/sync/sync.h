#pragma once

#include "sync/syncrestype.h"

#include <QObject>
#include <QString>

// The class-management synchronisation: sync ids for new contents, whether
// an item is on the server, and the queue of items to receive.
// GUI thread only, except `generateSyncId`, which any thread may call.
class Sync : public QObject
{
    Q_OBJECT
public:
    static Sync *getInstance();
    static void destroy();

    // A new sync id: 32 lower-case hexadecimal digits, made from the device
    // id, the time in milliseconds, 64 random bits and a process-wide counter.
    static QString generateSyncId();

    // Whether the item of this sync id has a server resource id in the
    // archive; false while the login state is not known yet.
    bool isItemOnServer(const QString &syncId);

    bool isSynced() const;

    // The pending notification download (owner's user id and sync id).
    QString pendingUserId() const;
    QString pendingSyncId() const;

signals:
    void syncing();
    void synced();
    void notSynced();
    // A receiving action for the item of this owner and sync id was queued.
    void receiveActionQueued(const QString &userId, const QString &syncId);

public slots:
    void mustSync();
    void downloadNotificationAttachment(const QString &p_url);

private:
    Sync();
    ~Sync() override;

    bool m_synced = true;
    QString m_pending_user_id;
    QString m_pending_sync_id;
};
