/*
 * Holds what one synchronisation action knows about its resource, and the tables that give
 * printable names to action types, steps, statuses and resource types. The sync id and the type
 * are fixed at construction, while the other values arrive through setters as the run goes on. The
 * name tables are static, hence shared by all actions, and start empty until `initEnumNames` fills
 * them.
 */
#include "sync/syncaction.h"

#include "foundation/constants.h"

// Before `initEnumNames` has run, a lookup with `value()` in these maps gives an empty string.
QMap<SyncActionType, QString> SyncAction::typeNames;
QMap<SyncActionStep, QString> SyncAction::stepNames;
QMap<SyncActionStatus, QString> SyncAction::statusNames;
QMap<int, QString> SyncAction::resTypeNames;

// A new action is waiting, with no item and no resource type. Both must be set before a send or an
// update, or the executor cannot build the body and fails the action.
SyncAction::SyncAction(const QString &syncId, SyncActionType type, QObject *parent)
    : QObject(parent)
    , m_sync_id(syncId)
    , m_type(type)
{}

SyncAction::~SyncAction() = default;

void SyncAction::setMetadata(const QVariantMap &metadata)
{
    // Replaced whole, not merged: keys of the earlier metadata that are missing from the new map
    // are gone.
    m_metadata = metadata;
    // Without the key the earlier resource type stays. A value that is not a number becomes 0
    // through `toInt`.
    if (metadata.contains(CM_KEY_RESOURCE_TYPE))
        m_res_type = metadata.value(CM_KEY_RESOURCE_TYPE).toInt();
}

// Inserting an existing key overwrites its value, so a repeated call changes nothing. A new
// enumerator needs its line here to have a name.
void SyncAction::initEnumNames()
{
    typeNames.insert(SYNC_ACTION_TYPE_SEND, QStringLiteral("SYNC_ACTION_TYPE_SEND"));
    typeNames.insert(SYNC_ACTION_TYPE_UPDATE, QStringLiteral("SYNC_ACTION_TYPE_UPDATE"));
    typeNames.insert(SYNC_ACTION_TYPE_RECEIVE, QStringLiteral("SYNC_ACTION_TYPE_RECEIVE"));
    typeNames.insert(SYNC_ACTION_TYPE_DELETE, QStringLiteral("SYNC_ACTION_TYPE_DELETE"));

    stepNames.insert(SYNC_ACTION_STEP_NONE, QStringLiteral("SYNC_ACTION_STEP_NONE"));
    stepNames.insert(SYNC_ACTION_STEP_CREATING, QStringLiteral("SYNC_ACTION_STEP_CREATING"));
    stepNames.insert(SYNC_ACTION_STEP_UPDATING, QStringLiteral("SYNC_ACTION_STEP_UPDATING"));
    stepNames.insert(SYNC_ACTION_STEP_CONFIRMING, QStringLiteral("SYNC_ACTION_STEP_CONFIRMING"));
    stepNames.insert(SYNC_ACTION_STEP_DOWNLOADING, QStringLiteral("SYNC_ACTION_STEP_DOWNLOADING"));
    stepNames.insert(SYNC_ACTION_STEP_DELETING, QStringLiteral("SYNC_ACTION_STEP_DELETING"));

    statusNames.insert(SYNC_ACTION_STATUS_EXECUTED, QStringLiteral("SYNC_ACTION_STATUS_EXECUTED"));
    statusNames.insert(SYNC_ACTION_STATUS_ERROR, QStringLiteral("SYNC_ACTION_STATUS_ERROR"));
    statusNames.insert(SYNC_ACTION_STATUS_WAITING, QStringLiteral("SYNC_ACTION_STATUS_WAITING"));

    resTypeNames.insert(SYNC_RES_TYPE_NONE, QStringLiteral("SYNC_RES_TYPE_NONE"));
    resTypeNames.insert(SYNC_RES_TYPE_BOOKMARK, QStringLiteral("SYNC_RES_TYPE_BOOKMARK"));
    resTypeNames.insert(SYNC_RES_TYPE_MARKER_LINE, QStringLiteral("SYNC_RES_TYPE_MARKER_LINE"));
    resTypeNames.insert(SYNC_RES_TYPE_TEXT_HIGHLIGHT, QStringLiteral("SYNC_RES_TYPE_TEXT_HIGHLIGHT"));
    resTypeNames.insert(SYNC_RES_TYPE_NOTE, QStringLiteral("SYNC_RES_TYPE_NOTE"));
    resTypeNames.insert(SYNC_RES_TYPE_SCREENSHOT, QStringLiteral("SYNC_RES_TYPE_SCREENSHOT"));
    resTypeNames.insert(SYNC_RES_TYPE_NOTEBOOK_DOC, QStringLiteral("SYNC_RES_TYPE_NOTEBOOK_DOC"));
    resTypeNames.insert(SYNC_RES_TYPE_OVERLAY_TEXT, QStringLiteral("SYNC_RES_TYPE_OVERLAY_TEXT"));
    resTypeNames.insert(SYNC_RES_TYPE_QUIZORA_RESULT, QStringLiteral("SYNC_RES_TYPE_QUIZORA_RESULT"));
    resTypeNames.insert(SYNC_RES_TYPE_QUIZORA_REPORT, QStringLiteral("SYNC_RES_TYPE_QUIZORA_REPORT"));
    resTypeNames.insert(SYNC_RES_TYPE_ALL, QStringLiteral("SYNC_RES_TYPE_ALL"));
}
