#pragma once

#include "foundation/syncrestype.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

class Synchronizable;

// What an action does with its resource.
enum SyncActionType {
    SYNC_ACTION_TYPE_SEND = 0,
    SYNC_ACTION_TYPE_UPDATE = 1,
    SYNC_ACTION_TYPE_RECEIVE = 2,
    SYNC_ACTION_TYPE_DELETE = 3
};

// The request of an action that is in flight (held by the executor and the
// post-processor, not by the action).
enum SyncActionStep {
    SYNC_ACTION_STEP_NONE = -1,
    SYNC_ACTION_STEP_CREATING = 0,
    SYNC_ACTION_STEP_UPDATING = 1,
    SYNC_ACTION_STEP_CONFIRMING = 2,
    SYNC_ACTION_STEP_DOWNLOADING = 3,
    SYNC_ACTION_STEP_DELETING = 4
};

enum SyncActionStatus { SYNC_ACTION_STATUS_EXECUTED = 0, SYNC_ACTION_STATUS_ERROR = 1, SYNC_ACTION_STATUS_WAITING = 2 };

// One thing to do for one resource in a synchronisation run. The item is
// not owned by the action.
class SyncAction : public QObject
{
    Q_OBJECT
public:
    SyncAction(const QString &syncId, SyncActionType type, QObject *parent = nullptr);
    ~SyncAction() override;

    void setItem(Synchronizable *item) { m_item = item; }
    void setStatus(int status) { m_status = status; }
    // Replaces the metadata; a "ResourceType" key also sets the resource type.
    void setMetadata(const QVariantMap &metadata);
    void setResType(int resType) { m_res_type = resType; }
    void setUpdated(uint updated) { m_updated = updated; }
    void setUserId(const QString &userId) { m_user_id = userId; }

    QString getSyncId() const { return m_sync_id; }
    SyncActionType getType() const { return m_type; }
    int getResType() const { return m_res_type; }
    Synchronizable *getItem() const { return m_item; }
    int getStatus() const { return m_status; }
    QVariantMap getMetadata() const { return m_metadata; }
    uint getUpdated() const { return m_updated; }
    QString getUserId() const { return m_user_id; }

    static void initEnumNames();

    static QMap<SyncActionType, QString> typeNames;
    static QMap<SyncActionStep, QString> stepNames;
    static QMap<SyncActionStatus, QString> statusNames;
    static QMap<int, QString> resTypeNames;

private:
    QString m_sync_id;
    int m_res_type = SYNC_RES_TYPE_NONE;
    SyncActionType m_type;
    Synchronizable *m_item = nullptr;
    int m_status = SYNC_ACTION_STATUS_WAITING;
    QVariantMap m_metadata;
    uint m_updated = 0;
    QString m_user_id;
};
