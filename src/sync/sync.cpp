#include "sync/sync.h"

#include "accounts/customcookiejar.h"
#include "accounts/onlinestatus.h"
#include "accounts/sso.h"
#include "accounts/user.h"
#include "foundation/answerlimit.h"
#include "foundation/constants.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/localfileaccessmanager.h"
#include "foundation/messagebox.h"
#include "foundation/pathguard.h"
#include "foundation/safewebview.h"
#include "sync/serverdate.h"
#include "sync/syncexecutor.h"
#include "sync/syncpostprocessor.h"
#include "sync/synctestsstore.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/contentkinds.h"
#include "usercontents/quizorareport.h"
#include "usercontents/usercontents.h"
#include "usercontents/usercontentwriter.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QUrlQuery>
#include <QVariantMap>
#include <QtDebug>

namespace {
Sync *s_instance = nullptr;
const QString SYNC_MUTEX_NAME = QStringLiteral("SYNC_MUTEX");
bool s_lastRunFailed = false;
bool s_checksHeld = false;
QDateTime s_nextTry;
} // namespace

bool Sync::lastRunFailed() { return s_lastRunFailed; }

QDateTime Sync::nextTryTime() { return s_nextTry; }

void Sync::noteFailure()
{
    m_retry = true;
    s_lastRunFailed = true;
    s_nextTry = QDateTime::currentDateTime().addMSecs(qMax(0, m_timer->remainingTime()));
}

Sync *Sync::getInstance()
{
    if (!s_instance)
        s_instance = new Sync();
    return s_instance;
}

void Sync::destroy()
{
    delete s_instance;
    s_instance = nullptr;
    // A hold is the running program's: the next instance starts without.
    s_checksHeld = false;
}

Sync::Sync()
    : QObject(nullptr)
{
    SyncAction::initEnumNames();
    m_network_manager = new QNetworkAccessManager();
    connect(m_network_manager, &QNetworkAccessManager::finished, this, &Sync::requestComplete);
    m_executor = new SyncExecutor();
    m_postprocessor = new SyncPostprocessor();
    connect(m_executor, &SyncExecutor::finished, m_postprocessor, &SyncPostprocessor::load);
    connect(m_postprocessor, &SyncPostprocessor::finished, this, &Sync::postProcessorFinished);
    connect(m_postprocessor, &SyncPostprocessor::finished, this, &Sync::handlePendingDownload);
    // Whatever screen made it, a saved, changed or removed content leaves
    // the user's contents not synchronised.
    connect(UserContents::instance(), &UserContents::contentChanged, this, &Sync::mustSync);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &Sync::checkSync);
    m_timer->start(60000);
    // The first check runs once control is back in the event loop, so that
    // whoever asked for the instance first finds it idle.
    QTimer::singleShot(0, this, &Sync::checkSync);
}

Sync::~Sync()
{
    if (m_list_reply) {
        QNetworkReply *reply = m_list_reply;
        m_list_reply = nullptr;
        reply->abort();
    }
    delete m_network_manager;
    m_network_manager = nullptr;
    delete m_executor;
    m_executor = nullptr;
    delete m_postprocessor;
    m_postprocessor = nullptr;
    // The workers are gone, nothing points at the actions any more.
    deleteActions();
}

QString Sync::generateSyncId() { return UserContentWriter::generateSyncId(); }

bool Sync::isItemOnServer(const QString &syncId) { return Synchronizable::isItemOnServer(syncId); }

bool Sync::isSynced() const { return m_synced; }

bool Sync::isIdle() const { return !m_busy && !m_executor->isRunning() && !m_postprocessor->isRunning(); }

bool Sync::isBusy() const { return !isIdle(); }

QString Sync::pendingUserId() const { return m_pending_user_id; }

QString Sync::pendingSyncId() const { return m_pending_sync_id; }

// ---- State ------------------------------------------------------------------

void Sync::sendListRequest()
{
    // Without a logged-in user there is no list to ask for.
    const QString userId = User::getInstance()->getUserID();
    if (userId.isEmpty())
        return;
    const QString address = CM_BASE_URL + CM_RESOURCE_LIST_PATH
        + CM_LIST_QUERY.arg(QString::fromLatin1(QUrl::toPercentEncoding(userId)),
                            QString::fromLatin1(QUrl::toPercentEncoding(EditionConfig::getEditionName())));
    m_network_manager->setCookieJar(SSO::getInstance()->getCookieJar());
    QNetworkRequest request{QUrl(address)};
    // A stalled answer ends the run as a failed one.
    request.setTransferTimeout(EditionConfig::requestTimeoutMs());
    m_busy = true;
    m_list_reply = m_network_manager->get(request);
    // The list is read whole: it is read only up to the edition's limit.
    AnswerLimit::watch(m_list_reply);
}

void Sync::holdChecks() { s_checksHeld = true; }

void Sync::releaseChecks()
{
    if (!s_checksHeld)
        return;
    s_checksHeld = false;
    if (s_instance && s_instance->m_checkWaiting) {
        s_instance->m_checkWaiting = false;
        QTimer::singleShot(0, s_instance, &Sync::checkSync);
    }
}

bool Sync::checksHeld() { return s_checksHeld; }

void Sync::checkSync()
{
    if (s_checksHeld) {
        m_checkWaiting = true;
        return;
    }
    // A run under way (the user's included) is never cut short by the
    // minute check: the check is skipped and the next one looks again.
    if (!isIdle())
        return;
    // After a failed run the check runs it again.
    if (m_retry && !User::getInstance()->getUserID().isEmpty()) {
        m_retry = false;
        m_sync_started = true;
    }
    sendListRequest();
}

void Sync::startSync()
{
    m_sync_started = true;
    emit syncing();
    checkSync();
}

void Sync::stopSync()
{
    m_postprocessor->stop();
    m_executor->stop();
    // A list answer still under way would start a run nobody asked for.
    if (m_list_reply) {
        QNetworkReply *reply = m_list_reply;
        m_list_reply = nullptr;
        reply->abort();
    }
    m_synced = false;
    m_busy = false;
}

void Sync::mustSync()
{
    // A change while a run goes on never stops it (a stop would strand the
    // run's actions): what the run stores itself counts for nothing, any
    // other change marks the contents not synchronised once the run ends.
    if (isBusy()) {
        if (!m_storingReceived && !m_postprocessor->isRunning())
            m_changedDuringRun = true;
        return;
    }
    m_synced = false;
    emit notSynced();
}

void Sync::endRunSynced()
{
    m_synced = true;
    s_lastRunFailed = false;
    emit synced();
    if (m_changedDuringRun) {
        m_changedDuringRun = false;
        mustSync();
    }
}

void Sync::loadActions(const QList<SyncAction *> &actions)
{
    if (actions.isEmpty()) {
        endRunSynced();
        return;
    }
    m_synced = false;
    if (!m_sync_started)
        emit notSynced();
    m_executor->load(actions);
}

void Sync::failRun()
{
    m_sync_started = false;
    m_busy = false;
    m_synced = false;
    noteFailure();
    emit syncFailed();
    emit notSynced();
}

void Sync::finishRequest()
{
    if (m_sync_started) {
        m_executor->next(true);
        m_sync_started = false;
    } else {
        m_busy = false;
    }
}

// Deletes the actions of the last run and of notification downloads, with
// the items that send and update actions own.
void Sync::deleteActions()
{
    const QList<SyncAction *> all = m_actions + m_single_actions;
    m_actions.clear();
    m_single_actions.clear();
    for (SyncAction *action : all) {
        if (!action)
            continue;
        if (action->getType() == SYNC_ACTION_TYPE_SEND || action->getType() == SYNC_ACTION_TYPE_UPDATE)
            delete action->getItem();
        delete action;
    }
}

void Sync::releaseActions()
{
    // The workers are idle here; make them forget the pointers first.
    m_executor->releaseActions();
    m_postprocessor->releaseActions();
    deleteActions();
}

// ---- Resource list ----------------------------------------------------------

void Sync::requestComplete(QNetworkReply *p_reply)
{
    if (p_reply != m_list_reply) {
        // The answer to an abandoned request.
        p_reply->deleteLater();
        return;
    }
    m_list_reply = nullptr;
    releaseActions();
    bool answered = false;
    if (AnswerLimit::exceeded(p_reply)) {
        qWarning() << "Sync::requestComplete() The list answer is beyond the size limit";
    } else if (p_reply->error() != QNetworkReply::NoError) {
        qWarning() << "Sync::requestComplete() Error:" << p_reply->errorString();
    } else {
        const ListAnswer answer = parseListAnswer(p_reply->readAll());
        if (answer.result == ListAnswer::Accepted) {
            answered = true;
            buildActions(answer.entries);
            loadActions(m_actions);
        } else if (answer.result == ListAnswer::Refused) {
            qWarning() << "Sync::requestComplete() The server refused the list:" << answer.errorCodes;
        } else {
            qWarning() << "Sync::requestComplete() Invalid 'Result' in json " << answer.answer;
        }
    }
    p_reply->deleteLater();
    if (!answered && m_sync_started) {
        // Without the list there is no run: the user's run has failed.
        failRun();
        return;
    }
    finishRequest();
}

Sync::ListAnswer Sync::parseListAnswer(const QByteArray &body)
{
    ListAnswer list;
    list.answer = QJsonDocument::fromJson(body).toVariant().toMap();
    const QVariant result = list.answer.value(CM_KEY_RESULT);
    if (result == QVariant(CM_RESULT_OK)) {
        list.result = ListAnswer::Accepted;
        list.entries = list.answer.value(CM_KEY_METADATAS).toList();
    } else if (result == QVariant(CM_RESULT_KO)) {
        list.result = ListAnswer::Refused;
        list.errorCodes = list.answer.value(CM_KEY_ERROR_CODES).toString();
    }
    return list;
}

QList<SyncAction *> Sync::buildActions(QVariantList serverEntries)
{
    // What a kill left between the two halves of a save is completed first,
    // so that the run sends it; rows an older build left without their
    // record are recorded unless the server has them.
    UserContents::repairInterruptedSaves();
    QSet<QString> serverIds;
    for (const QVariant &value : qAsConst(serverEntries))
        serverIds.insert(value.toMap().value(CM_KEY_NAME).toString());
    UserContents::adoptUnrecordedRows(serverIds);
    ArchiveDbManager *archive = ArchiveDbManager::getInstance();
    QStringList localIds = archive->getAllSyncIds();
    // One read of the archive for the whole list, however long it is.
    const QHash<QString, QVariantMap> rows = archive->getAllSyncData();
    QSet<QString> serverNames;
    QSet<QString> handledLocal; // archive rows the server's entries took care of
    const QString userId = User::getInstance()->getUserID();
    m_receiveTimes.clear();

    for (const QVariant &value : serverEntries) {
        const QVariantMap entry = value.toMap();
        const QString name = entry.value(CM_KEY_NAME).toString();
        if (name == SYNC_MUTEX_NAME)
            continue;
        if (entry.value(CM_KEY_OWNER_ID).toString() != userId)
            continue;
        serverNames.insert(name);
        const QVariantMap row = rows.value(name);
        SyncAction *action = nullptr;
        const uint serverTime = qMax(parseServerDate(entry.value(CM_KEY_UPDATED).toString()),
                                     parseServerDate(entry.value(CM_KEY_CREATED).toString()));
        const auto unstorable = m_unstorable.constFind(name);
        if (unstorable != m_unstorable.constEnd() && unstorable.value() == serverTime) {
            // Known to be impossible to store: pending, not fetched again.
            handledLocal.insert(name);
            continue;
        }
        if (row.isEmpty()) {
            action = new SyncAction(name, SYNC_ACTION_TYPE_RECEIVE);
            m_receiveTimes.insert(name, serverTime);
        } else {
            if (row.value(QStringLiteral("deleted")).toBool()) {
                action = new SyncAction(name, SYNC_ACTION_TYPE_DELETE);
                action->setMetadata(row);
            } else {
                const uint localTime = row.value(QStringLiteral("timestamp")).toUInt();
                if (serverTime > localTime) {
                    action = new SyncAction(name, SYNC_ACTION_TYPE_RECEIVE);
                    m_receiveTimes.insert(name, serverTime);
                    action->setMetadata(row);
                } else if (serverTime < localTime) {
                    action = createSendOrUpdateAction(name, row, true);
                }
            }
            handledLocal.insert(name);
        }
        if (action) {
            action->setUserId(userId);
            m_actions << action;
        }
    }

    for (const QString &syncId : qAsConst(localIds)) {
        if (handledLocal.contains(syncId))
            continue;
        const QVariantMap row = rows.value(syncId);
        // A content shared by another user is that user's: this user's run
        // neither deletes nor sends it.
        const QString owner = row.value(QStringLiteral("owner_id")).toString();
        if (!owner.isEmpty() && owner != userId)
            continue;
        SyncAction *action = nullptr;
        if (row.value(QStringLiteral("deleted")).toBool()
            || row.value(QStringLiteral("kel_id")).toString().toInt() != 0) {
            action = new SyncAction(syncId, SYNC_ACTION_TYPE_DELETE);
            action->setMetadata(row);
        } else if (serverNames.contains(syncId)) {
            continue;
        } else {
            action = createSendOrUpdateAction(syncId, row, false);
        }
        if (action) {
            action->setUserId(userId);
            m_actions << action;
        }
    }
    return m_actions;
}

// ---- Send and update actions ------------------------------------------------

SyncAction *Sync::createSendOrUpdateAction(const QString &syncId, const QVariantMap &contentsRow, bool update)
{
    const int resType = contentsRow.value(QStringLiteral("type")).toInt();
    const QString issueCode = contentsRow.value(QStringLiteral("issue_code")).toString();
    const ContentKind *kind = ContentKinds::find(resType);
    ContentKind::Local local;
    if (kind && kind->home == ContentKind::TestStore && kind->pack)
        // A test's report: the tests' store sits above this library and is
        // read through its seam.
        local.item.reset(SyncTestsStore::getReportBySyncId(syncId, issueCode));
    else if (kind && kind->read)
        local = ArchiveDbManager::getInstance()->readLocal(*kind, issueCode, syncId);
    else
        qWarning() << "Sync::createSendOrUpdateAction() Invalid or ignored res type " << resType;
    // An item built from nothing would replace the server's copy with an
    // empty one: a content of the issue file that is not there is not sent.
    if (!local.item && kind && kind->read && kind->home == ContentKind::IssueFile)
        qWarning() << "Sync::createSendOrUpdateAction() No local content for" << syncId;
    if (!local.item) {
        qWarning() << "Sync::createSendOrUpdateAction() Unable to build action";
        return nullptr;
    }
    QVariantMap metadata;
    metadata.insert(CM_KEY_RESOURCE_TYPE, resType);
    metadata.insert(CM_KEY_UPDATED, local.updated);
    metadata.insert(CM_KEY_ISSUE_CODE, issueCode);

    auto *action = new SyncAction(syncId, update ? SYNC_ACTION_TYPE_UPDATE : SYNC_ACTION_TYPE_SEND);
    action->setItem(local.item.release());
    action->setMetadata(metadata);
    action->setStatus(SYNC_ACTION_STATUS_WAITING);
    return action;
}

// ---- Finished runs ----------------------------------------------------------

// Whether something of the content of this archive row may still be stored
// here after its local removal failed: its issue database or its notebook
// folder is there.
static bool localContentRemains(const QString &syncId, const QVariantMap &row)
{
    const ContentKind *kind = ContentKinds::find(row.value(QStringLiteral("type")).toInt());
    switch (kind ? kind->home : ContentKind::Nowhere) {
    case ContentKind::NotebookFolder:
        return PathGuard::isSafeComponent(syncId) && QFileInfo::exists(FileManager::getNotebooksFolder() + syncId);
    case ContentKind::IssueFile: {
        const QString dbPath = FileManager::getIssueLocalDbPath(row.value(QStringLiteral("issue_code")).toString());
        return !dbPath.isEmpty() && QFileInfo(dbPath).isFile();
    }
    default:
        // Nothing of other kinds is kept in the issue databases.
        return false;
    }
}

void Sync::postProcessorFinished(QList<SyncAction *> p_actions)
{
    m_storingReceived = true;
    ArchiveDbManager *archive = ArchiveDbManager::getInstance();
    int failures = 0;
    const int count = p_actions.size();
    for (int i = 0; i < count; ++i) {
        SyncAction *action = p_actions.at(i);
        if (!action)
            continue;
        if (action->getStatus() != SYNC_ACTION_STATUS_EXECUTED) {
            // Not done: the content stays as it is and the next run meets it
            // again, but this run did not synchronise it.
            ++failures;
            if (action->getType() == SYNC_ACTION_TYPE_RECEIVE && SyncPostprocessor::wasUnstorable(action)
                && m_receiveTimes.contains(action->getSyncId())) {
                // Fetched but impossible to store (a broken package): it is
                // reported by this run and left pending, not fetched again
                // until the server has another copy.
                qWarning() << "Sync::postProcessorFinished() Resource" << action->getSyncId()
                           << "cannot be stored; it stays pending until the server has a newer copy";
                m_unstorable.insert(action->getSyncId(), m_receiveTimes.value(action->getSyncId()));
            }
            continue;
        }
        const QString syncId = action->getSyncId();
        const QVariantMap metadata = action->getMetadata();
        switch (action->getType()) {
        case SYNC_ACTION_TYPE_DELETE: {
            const QVariantMap row = archive->getSyncData(syncId);
            const bool removed = archive->removeItemFromLocalDb(syncId);
            const ContentKind *kind = ContentKinds::find(row.value(QStringLiteral("type")).toInt());
            // A notebook's folder is removed whole or not at all: what is
            // left of it says whether the removal failed.
            const bool remains = kind && kind->home == ContentKind::NotebookFolder
                ? localContentRemains(syncId, row)
                : !removed && localContentRemains(syncId, row);
            if (remains) {
                // The archive row keeps the content indexed; the next run
                // removes it again.
                qWarning() << "Sync::postProcessorFinished() Unable to remove the local content of" << syncId;
                ++failures;
                break;
            }
            archive->deleteItem(syncId);
            break;
        }
        case SYNC_ACTION_TYPE_SEND:
            archive->setServerTimestamp(syncId, parseServerDate(metadata.value(CM_KEY_UPDATED).toString()));
            archive->setKelId(syncId, metadata.value(CM_KEY_RESOURCE_ID).toInt());
            archive->setUrl(syncId, metadata.value(CM_KEY_URI).toString());
            break;
        default:
            archive->setKelId(syncId, metadata.value(CM_KEY_RESOURCE_ID).toInt());
            break;
        }
    }
    m_storingReceived = false;
    m_busy = false;
    if (failures > 0) {
        qWarning() << "Sync::postProcessorFinished() The run did not complete:" << failures << "of" << count
                   << "actions failed";
        m_synced = false;
        noteFailure();
        emit syncFailed();
        emit notSynced();
        return;
    }
    endRunSynced();
}

// ---- Sharing ----------------------------------------------------------------

QString Sync::homePageUrl()
{
    return EditionConfig::setting(QStringLiteral("PUBLISHER_HOME_URL"),
                                  QStringLiteral("https://") + EditionConfig::editionSiteHost() + QLatin1Char('/'));
}

QUrl Sync::shareUrl(const Synchronizable *item)
{
    // Every value is percent-encoded before it joins the query, so that no
    // value can end its item, add one or start a fragment. The resource
    // address keeps its ":" and "/", which a query value may hold as they are.
    // An empty value still gets its "=" (a null one would not).
    const auto encoded = [](const QString &value, const QByteArray &kept = QByteArray()) {
        const QString text = QString::fromLatin1(QUrl::toPercentEncoding(value, kept));
        return text.isNull() ? QString::fromLatin1("") : text;
    };
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id_res"), encoded(item->getKelId()));
    query.addQueryItem(QStringLiteral("res_name"), encoded(item->getLabel()));
    query.addQueryItem(QStringLiteral("id_res_type"), QString::number(item->getKelType()));
    query.addQueryItem(QStringLiteral("url_redirect"), encoded(homePageUrl()));
    query.addQueryItem(QStringLiteral("resource_url"), encoded(item->getUrl(), QByteArrayLiteral(":/")));
    QUrl url(CM_BASE_URL + QStringLiteral("widget/share"), QUrl::TolerantMode);
    url.setQuery(query);
    return url;
}

void Sync::shareItem(Synchronizable *p_item)
{
    if (!p_item)
        return;
    if (!OnlineStatus::getInstance()->isOnline()) {
        showInformationBox(QStringLiteral("Non è possibile condividere dei contenuti se non si è connessi"), QString());
        return;
    }
    // A server page: it reads no local file; the login cookies go with its
    // requests to the edition's hosts only (the jar is a copy for this view).
    auto *view = new SafeWebView();
    view->fileAccess()->setCookieJar(SSO::getInstance()->getCookieJar());
    view->setAttribute(Qt::WA_DeleteOnClose);
    m_webview = view;
    connect(view, &SafeWebView::urlChanged, this, &Sync::webviewStartedLoading);
    view->load(shareUrl(p_item));
    view->showMaximized();
}

void Sync::webviewStartedLoading(const QUrl &url)
{
    const QString text = url.toString();
    if (text.startsWith(homePageUrl(), Qt::CaseSensitive) && m_webview)
        m_webview->close();
}

// ---- Notification attachments -----------------------------------------------

void Sync::downloadNotificationAttachment(const QString &p_url)
{
    if (!p_url.isEmpty()) {
        QString rest = p_url;
        rest.remove(CM_BASE_URL + QStringLiteral("resources/"), Qt::CaseSensitive);
        const QString name = EditionConfig::getEditionName();
        const QString plain = QLatin1Char('/') + name + QLatin1Char('/');
        QString encoded = plain;
        encoded.replace(QLatin1Char(' '), QStringLiteral("%20"));
        rest.replace(plain, encoded);
        // The segment may also come with its slashes percent-encoded.
        QString escapedName = name;
        escapedName.replace(QLatin1Char(' '), QStringLiteral("%20"));
        rest.replace(QStringLiteral("%2F") + escapedName + QStringLiteral("%2F"), encoded, Qt::CaseInsensitive);
        rest.replace(QStringLiteral("%2F") + name + QStringLiteral("%2F"), encoded, Qt::CaseInsensitive);
        const QStringList parts = rest.split(encoded, Qt::KeepEmptyParts);
        if (parts.size() == 2) {
            m_pending_user_id = parts.at(0);
            m_pending_sync_id = parts.at(1);
        }
    }
    if (m_pending_sync_id.isEmpty() || m_pending_user_id.isEmpty()) {
        qWarning() << "Sync::downloadNotificationAttachment() Unable to create action: m_pending_user_id:"
                   << m_pending_user_id << ", m_pending_sync_id:" << m_pending_sync_id;
        return;
    }
    // The ids name a user's folder and an item's files later on.
    if (!PathGuard::isSafeComponent(m_pending_user_id) || !PathGuard::isSafeComponent(m_pending_sync_id)) {
        qWarning() << "Sync::downloadNotificationAttachment() Refused attachment ids" << m_pending_user_id
                   << m_pending_sync_id;
        m_pending_user_id.clear();
        m_pending_sync_id.clear();
        return;
    }
    if (!isIdle())
        return;
    const QString userId = m_pending_user_id;
    const QString syncId = m_pending_sync_id;
    auto *action = new SyncAction(syncId, SYNC_ACTION_TYPE_RECEIVE);
    action->setUserId(userId);
    m_single_actions << action;
    m_sync_started = true;
    m_pending_sync_id.clear();
    m_pending_user_id.clear();
    emit receiveActionQueued(userId, syncId);
    loadActions(QList<SyncAction *>{action});
    finishRequest();
}

void Sync::handlePendingDownload()
{
    if (!m_pending_sync_id.isEmpty())
        downloadNotificationAttachment(QString());
}
