/*
 * Works through a list of synchronisation actions one at a time, each as one or two HTTP requests.
 * `load` takes the list and `next(true)` starts it; each answer comes back to `requestComplete`,
 * which either sends the following step or emits `actionFinished`, and the executor's own slot on
 * that signal moves on to the next action. A failed action is marked and the run continues, until
 * `finished` hands over the whole list. Uploads carry either a JSON descriptor or a zip package
 * built in the archive folder. The current action, its step and the reply awaited are shared
 * state, so only one request counts at any time.
 */
#include "sync/syncexecutor.h"

#include "accounts/customcookiejar.h"
#include "accounts/sso.h"
#include "foundation/answerlimit.h"
#include "foundation/constants.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "sync/serverdate.h"
#include "usercontents/bookmark.h"
#include "usercontents/contentkinds.h"
#include "usercontents/marker.h"
#include "usercontents/note.h"
#include "usercontents/syncoverlaytext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QtDebug>

namespace {

// The sync-id segment and the edition segment of a resource path.
QString pathSegment(const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

} // namespace

// All replies of the manager reach the one slot `requestComplete`, which tells them apart by
// `m_reply`. The executor also listens to its own `actionFinished`; as this connection is made
// first, the next action has already been started when slots connected later hear of the finished
// one. They must use the signal's argument, not the current action.
SyncExecutor::SyncExecutor(QObject *parent)
    : QObject(parent)
{
    m_network_manager = new QNetworkAccessManager(this);
    connect(m_network_manager, &QNetworkAccessManager::finished, this, &SyncExecutor::requestComplete);
    connect(this, &SyncExecutor::actionFinished, this, &SyncExecutor::actionFinishedSlot);
}

SyncExecutor::~SyncExecutor() = default;

// Ignored while a run is going on. Only the pointers are copied, so the actions must outlive the
// run.
void SyncExecutor::load(QList<SyncAction *> actions)
{
    if (m_running)
        return;
    // A late answer of an abandoned run must not act on the new one.
    m_reply = nullptr;
    m_finished = false;
    m_actions = actions;
}

// Starts the action at the current index, or ends the run when the index is past the end. With
// three actions the indexes 0, 1 and 2 start one each and 3 ends the run; an empty list ends it at
// once, inside this call.
void SyncExecutor::next(bool p_start)
{
    if (p_start)
        m_finished = false;
    m_running = true;
    if (m_current_index < m_actions.size()) {
        m_current_action = m_actions.at(m_current_index);
        startAction();
        return;
    }
    // The state is reset before the signal, so that a slot of `finished` already sees an executor
    // at rest.
    m_current_step = SYNC_ACTION_STEP_NONE;
    m_current_index = 0;
    m_running = false;
    m_finished = true;
    // A copy, so that the list being handed out stays whole if a slot calls `releaseActions`.
    const QList<SyncAction *> done = m_actions;
    emit finished(done);
    m_actions.clear();
}

// Ends the run without emitting `finished` and without aborting the request in flight.
// `m_finished` keeps a late answer from starting the next action.
void SyncExecutor::stop()
{
    m_current_step = SYNC_ACTION_STEP_NONE;
    m_current_index = 0;
    m_running = false;
    m_finished = true;
}

// Forgets the actions without deleting them. Dropping the reply and the current action as well
// makes `requestComplete` discard a late answer instead of touching an action that its owner may
// have deleted.
void SyncExecutor::releaseActions()
{
    stop();
    m_actions.clear();
    m_current_action = nullptr;
    m_reply = nullptr;
}

// The step from one action to the next, whether the last one succeeded or failed. After `stop` it
// does nothing, so the index stays at 0 for the next run.
void SyncExecutor::actionFinishedSlot(SyncAction *action)
{
    Q_UNUSED(action)
    if (m_finished)
        return;
    ++m_current_index;
    m_current_step = SYNC_ACTION_STEP_NONE;
    next(false);
}

// Marks the current action as failed and lets the run go on. The next action starts inside the
// emit, so the current action may be another one when this returns, and callers must not touch it
// afterwards.
void SyncExecutor::failCurrent()
{
    m_current_step = SYNC_ACTION_STEP_NONE;
    if (m_current_action) {
        m_current_action->setStatus(SYNC_ACTION_STATUS_ERROR);
        emit actionFinished(m_current_action);
    }
}

// Reads an answer without side effects. A body that is not valid JSON gives an empty map, hence
// neither `ok` nor `notExists`, and is handled as a refusal. The server time is only read from an
// accepted answer.
SyncExecutor::StepAnswer SyncExecutor::parseStepAnswer(const QByteArray &body)
{
    StepAnswer step;
    const QVariantMap answer = QJsonDocument::fromJson(body).toVariant().toMap();
    step.ok = answer.value(CM_KEY_RESULT) == QVariant(CM_RESULT_OK);
    step.notExists = answer.value(CM_KEY_ERROR_CODES).toString().contains(CM_ERROR_NOT_EXISTS, Qt::CaseInsensitive);
    step.metadata = answer.value(CM_KEY_METADATA).toMap();
    if (step.ok)
        step.updated = parseServerDate(step.metadata.value(CM_KEY_UPDATED).toString());
    return step;
}

void SyncExecutor::requestComplete(QNetworkReply *p_reply)
{
    if (p_reply != m_reply || !m_current_action) {
        // The answer to a request of an abandoned run.
        p_reply->deleteLater();
        return;
    }
    // Cleared before the answer is handled: the handling may send the next request, which stores
    // its own reply here, and clearing later would make that one look abandoned.
    m_reply = nullptr;
    if (p_reply->error() != QNetworkReply::NoError || AnswerLimit::exceeded(p_reply)) {
        qWarning() << "SyncExecutor::requestComplete() p_reply->error() != NoError : " << p_reply->errorString();
        qWarning() << "SyncExecutor::requestComplete() m_current_action id = " << m_current_action->getSyncId();
        failCurrent();
        p_reply->deleteLater();
        return;
    }
    const StepAnswer answer = parseStepAnswer(p_reply->readAll());
    if (!answer.ok) {
        qWarning() << "SyncExecutor::requestComplete() Result = KO " << m_current_action->getSyncId();
        if (m_current_step == SYNC_ACTION_STEP_DELETING) {
            // A resource the server no longer has is what the deletion wanted, so this refusal
            // counts as executed. Other refusals of a deletion are errors.
            const bool gone = answer.notExists;
            m_current_step = SYNC_ACTION_STEP_NONE;
            m_current_action->setStatus(gone ? SYNC_ACTION_STATUS_EXECUTED : SYNC_ACTION_STATUS_ERROR);
            emit actionFinished(m_current_action);
        } else {
            failCurrent();
        }
        p_reply->deleteLater();
        return;
    }
    // Each accepted step replaces the metadata, so after an upload the action ends with what the
    // confirmation answered. The local time for the query has already been read by then.
    m_current_action->setMetadata(answer.metadata);
    m_current_action->setUpdated(answer.updated);
    switch (m_current_step) {
    case SYNC_ACTION_STEP_CREATING:
    case SYNC_ACTION_STEP_UPDATING:
        // The upload is in; the server keeps it once it is confirmed.
        sendConfirm();
        break;
    case SYNC_ACTION_STEP_CONFIRMING:
    case SYNC_ACTION_STEP_DELETING:
        // Reset before the emit, because the next action sets its own step during it.
        m_current_step = SYNC_ACTION_STEP_NONE;
        m_current_action->setStatus(SYNC_ACTION_STATUS_EXECUTED);
        emit actionFinished(m_current_action);
        break;
    case SYNC_ACTION_STEP_DOWNLOADING:
        // The status is left as it was: the action now has the server's metadata, but is not
        // marked as executed here.
        emit actionFinished(m_current_action);
        break;
    default:
        // An accepted answer arrives here when `stop` has reset the step while the request was in
        // flight. It is logged and the run stays ended.
        qWarning() << "SyncExecutor::requestComplete() Invalid m_current_step = " << m_current_step;
        break;
    }
    p_reply->deleteLater();
}

// ---- Step senders -----------------------------------------------------------

void SyncExecutor::startAction()
{
    if (!m_current_action)
        return;
    // Sending and updating take two requests, the upload and its confirmation; receiving and
    // deleting take one.
    switch (m_current_action->getType()) {
    case SYNC_ACTION_TYPE_SEND:
        sendCreate();
        break;
    case SYNC_ACTION_TYPE_UPDATE:
        sendUpdate();
        break;
    case SYNC_ACTION_TYPE_RECEIVE:
        sendDownload();
        break;
    case SYNC_ACTION_TYPE_DELETE:
        sendDelete();
        break;
    }
}

QString SyncExecutor::resourcePath(const QString &pathTemplate) const
{
    // The three texts go into one `arg` call on purpose. An encoded text can itself look like a
    // place marker: "a/b" becomes "a%2Fb", and chained calls would take its "%2" for one. The
    // encoding also keeps such an id within a single path segment.
    return pathTemplate.arg(pathSegment(m_current_action->getUserId()), pathSegment(EditionConfig::getEditionName()),
                            pathSegment(m_current_action->getSyncId()));
}

// Callers set the step first, since `requestComplete` chooses by it what to do with the answer.
void SyncExecutor::send(const QByteArray &verb, const QString &path, const QByteArray &body, const QString &contentType)
{
    QNetworkRequest request(QUrl(CM_BASE_URL + path));
    // A stalled step fails its action; the run goes on and ends as failed.
    request.setTransferTimeout(EditionConfig::requestTimeoutMs());
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // The login cookies of the moment.
    m_network_manager->setCookieJar(SSO::getInstance()->getCookieJar());
    // Remembered as the one reply that `requestComplete` will accept.
    m_reply = m_network_manager->sendCustomRequest(request, verb, body);
    AnswerLimit::watch(m_reply);
}

// Fills both outputs only when it returns true. It fails for an action without an item, for an
// unknown resource type, and when the package or descriptor cannot be made.
bool SyncExecutor::buildBody(QByteArray *body, QString *contentType)
{
    Synchronizable *item = m_current_action->getItem();
    if (!item)
        return false;
    const ContentKind *kind = ContentKinds::find(m_current_action->getResType());
    if (!kind)
        return false;
    if (kind->travelsAsPackage(*item)) {
        const QString zipPath = createResourceZip(item);
        if (zipPath.isEmpty())
            return false;
        QFile zip(zipPath);
        if (!zip.open(QIODevice::ReadOnly))
            return false;
        *body = zip.readAll();
        zip.close();
        // The zip is only a carrier for the upload; its bytes are in memory now.
        QFile::remove(zipPath);
        *contentType = QStringLiteral("application/zip");
        return true;
    }
    if (!kind->descriptor)
        return false;
    const QVariantMap descriptor = kind->descriptor(*item);
    *body = QJsonDocument::fromVariant(descriptor).toJson(QJsonDocument::Compact);
    *contentType = QStringLiteral("application/json");
    return true;
}

// The local time of the content, so that the server's copy carries it.
static QString updatedQuery(const SyncAction *action, QChar separator)
{
    // Gives no query when the time is missing or empty. With '?' and a time of 1700000000 the
    // result is "?updated=1700000000".
    const QVariant updated = action->getMetadata().value(CM_KEY_UPDATED);
    if (!updated.isValid() || updated.toString().isEmpty())
        return QString();
    return separator + QStringLiteral("updated=") + QString::number(updated.toULongLong());
}

// The body is built before the step is set, so an item that cannot be packed fails without any
// request, and the run goes on with the next action.
void SyncExecutor::sendCreate()
{
    QByteArray body;
    QString contentType;
    if (!buildBody(&body, &contentType)) {
        qWarning() << "SyncExecutor::sendCreate() Unable to build the resource of" << m_current_action->getSyncId();
        failCurrent();
        return;
    }
    m_current_step = SYNC_ACTION_STEP_CREATING;
    const QString path = CM_RESOURCE_UPLOAD_PATH.arg(
                             pathSegment(m_current_action->getUserId()), pathSegment(EditionConfig::getEditionName()),
                             pathSegment(m_current_action->getSyncId()),
                             QString::number(m_current_action->getResType()), QStringLiteral("true"))
        + updatedQuery(m_current_action, QLatin1Char('&'));
    send("POST", path, body, contentType);
}

void SyncExecutor::sendUpdate()
{
    QByteArray body;
    QString contentType;
    if (!buildBody(&body, &contentType)) {
        qWarning() << "SyncExecutor::sendUpdate() Unable to build the resource of" << m_current_action->getSyncId();
        failCurrent();
        return;
    }
    m_current_step = SYNC_ACTION_STEP_UPDATING;
    send("POST", resourcePath(CM_RESOURCE_UPDATE_PATH) + updatedQuery(m_current_action, QLatin1Char('?')), body,
         contentType);
}

// Called once an upload is accepted, for the same action: user id and sync id must still be those
// of the upload.
void SyncExecutor::sendConfirm()
{
    m_current_step = SYNC_ACTION_STEP_CONFIRMING;
    send("POST", resourcePath(CM_RESOURCE_CONFIRM_PATH));
}

// Fetches the metadata of the resource, which `requestComplete` puts into the action.
void SyncExecutor::sendDownload()
{
    m_current_step = SYNC_ACTION_STEP_DOWNLOADING;
    send("GET", resourcePath(CM_RESOURCE_METADATA_PATH));
}

// Needs only the ids of the action, so the local item may already be gone.
void SyncExecutor::sendDelete()
{
    m_current_step = SYNC_ACTION_STEP_DELETING;
    send("DELETE", resourcePath(CM_RESOURCE_PATH));
}

// ---- Resource descriptors ---------------------------------------------------

QVariantMap SyncExecutor::createNoteDescriptor(Note *item)
{
    // This and the three methods below call the descriptor function registered for their kind. The
    // item is dereferenced, so it must not be null.
    return ContentKinds::find(SYNC_RES_TYPE_NOTE)->descriptor(*item);
}

QVariantMap SyncExecutor::createBookmarkDescriptor(Bookmark *item)
{
    return ContentKinds::find(SYNC_RES_TYPE_BOOKMARK)->descriptor(*item);
}

QVariantMap SyncExecutor::createMarkerDescriptor(Marker *item)
{
    return ContentKinds::find(SYNC_RES_TYPE_MARKER_LINE)->descriptor(*item);
}

QVariantMap SyncExecutor::createOverlayTextDescriptor(SyncOverlayText *item)
{
    return ContentKinds::find(SYNC_RES_TYPE_OVERLAY_TEXT)->descriptor(*item);
}

QString SyncExecutor::argbToHexColor(const QString &color) { return ContentKinds::argbToHexColor(color); }

// ---- Resource zip -----------------------------------------------------------

QString SyncExecutor::createResourceZip(Synchronizable *item)
{
    // The paths are joined without adding a separator, so the archive folder must end with one.
    // For the archive "/a/" and the id "x1" the working folder is "/a/x1/" and the zip
    // "/a/x1.zip".
    const QString archive = FileManager::getArchiveFolder();
    const QString syncId = item->getSyncId();
    const QString itemFolder = archive + syncId + QLatin1Char('/');
    const QString zipPath = archive + syncId + QStringLiteral(".zip");
    const int kelType = item->getKelType();
    const ContentKind *kind = ContentKinds::find(kelType);

    if (!kind || !kind->pack) {
        qWarning() << "SyncExecutor::createResourceZip() Invalid item kel type:" << kelType;
        return QString();
    }
    // The sync id names the working folder and the zip.
    if (syncId.isEmpty() || syncId.contains(QLatin1Char('/')) || syncId.contains(QLatin1Char('\\'))
        || syncId == QLatin1String(".") || syncId == QLatin1String("..")) {
        // This check must stay ahead of the removal below: with an empty id the working folder
        // would be the archive folder itself, and with ".." its parent, and either would be
        // deleted with its contents.
        qWarning() << "SyncExecutor::createResourceZip() Invalid sync id:" << syncId;
        return QString();
    }

    // A notebook's files go in a folder of their own inside the package.
    const QString notebookContent = itemFolder + QStringLiteral("SC_") + syncId + QLatin1Char('/');
    const bool notebook = kind->home == ContentKind::NotebookFolder;
    const QString copyFolder = notebook ? notebookContent : itemFolder;
    // Files left from an earlier packing would otherwise end up in the new package.
    QDir(itemFolder).removeRecursively();
    FileManager::ensureFolder(itemFolder);
    if (notebook)
        FileManager::ensureFolder(notebookContent);
    if (!QDir(copyFolder).exists()) {
        qWarning() << "SyncExecutor::createResourceZip() Unable to create dir: " << copyFolder;
        return QString();
    }

    QVariantMap descriptor;
    // The kind copies its files into the working folder and fills in the descriptor, which is
    // written only afterwards.
    if (!kind->pack(*item, itemFolder, &descriptor))
        return QString();

    const QString descriptorPath = itemFolder + QStringLiteral("descriptor.json");
    QFile::remove(descriptorPath);
    QFile file(descriptorPath);
    // Stays -1 when the file cannot be opened, so one test below covers that case and a failed
    // write.
    qint64 written = -1;
    if (file.open(QIODevice::WriteOnly)) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        written = file.write(QJsonDocument::fromVariant(descriptor).toJson(QJsonDocument::Indented));
        file.close();
    }
    if (written < 1)
        qWarning() << "SyncExecutor::createResourceZip() Unable to write descriptor: " << descriptorPath;

    if (FileManager::zipFolder(itemFolder, zipPath, true))
        return zipPath;
    // An empty path tells `buildBody` that there is no package, which fails the action.
    return QString();
}
