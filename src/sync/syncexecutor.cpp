#include "sync/syncexecutor.h"

#include "accounts/customcookiejar.h"
#include "accounts/sso.h"
#include "accounts/user.h"
#include "foundation/answerlimit.h"
#include "foundation/constants.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "sync/serverdate.h"
#include "sync/syncoverlaytext.h"
#include "usercontents/bookmark.h"
#include "usercontents/marker.h"
#include "usercontents/note.h"
#include "usercontents/notebook.h"
#include "usercontents/quizorareport.h"
#include "usercontents/screencapture.h"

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

QVariantList positionList(const QString &position)
{
    const QStringList parts = position.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QVariantList list;
    if (parts.size() == 2) {
        list << parts.at(0).toDouble();
        list << parts.at(1).toDouble();
    }
    return list;
}

QVariantList fileList(const QString &file)
{
    QVariantList list;
    if (!file.isEmpty())
        list << file;
    return list;
}

// The sync-id segment and the edition segment of a resource path.
QString pathSegment(const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

} // namespace

SyncExecutor::SyncExecutor(QObject *parent)
    : QObject(parent)
{
    m_network_manager = new QNetworkAccessManager(this);
    connect(m_network_manager, &QNetworkAccessManager::finished, this, &SyncExecutor::requestComplete);
    connect(this, &SyncExecutor::actionFinished, this, &SyncExecutor::actionFinishedSlot);
}

SyncExecutor::~SyncExecutor() = default;

void SyncExecutor::load(QList<SyncAction *> actions)
{
    if (m_running)
        return;
    // A late answer of an abandoned run must not act on the new one.
    m_reply = nullptr;
    m_finished = false;
    m_actions = actions;
}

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
    m_current_step = SYNC_ACTION_STEP_NONE;
    m_current_index = 0;
    m_running = false;
    m_finished = true;
    const QList<SyncAction *> done = m_actions;
    emit finished(done);
    m_actions.clear();
}

void SyncExecutor::stop()
{
    m_current_step = SYNC_ACTION_STEP_NONE;
    m_current_index = 0;
    m_running = false;
    m_finished = true;
}

void SyncExecutor::releaseActions()
{
    stop();
    m_actions.clear();
    m_current_action = nullptr;
    m_reply = nullptr;
}

void SyncExecutor::actionFinishedSlot(SyncAction *action)
{
    Q_UNUSED(action)
    if (m_finished)
        return;
    ++m_current_index;
    m_current_step = SYNC_ACTION_STEP_NONE;
    next(false);
}

void SyncExecutor::failCurrent()
{
    m_current_step = SYNC_ACTION_STEP_NONE;
    if (m_current_action) {
        m_current_action->setStatus(SYNC_ACTION_STATUS_ERROR);
        emit actionFinished(m_current_action);
    }
}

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
        m_current_step = SYNC_ACTION_STEP_NONE;
        m_current_action->setStatus(SYNC_ACTION_STATUS_EXECUTED);
        emit actionFinished(m_current_action);
        break;
    case SYNC_ACTION_STEP_DOWNLOADING:
        emit actionFinished(m_current_action);
        break;
    default:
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
    return pathTemplate.arg(pathSegment(m_current_action->getUserId()), pathSegment(EditionConfig::getEditionName()),
                            pathSegment(m_current_action->getSyncId()));
}

void SyncExecutor::send(const QByteArray &verb, const QString &path, const QByteArray &body, const QString &contentType)
{
    QNetworkRequest request(QUrl(CM_BASE_URL + path));
    // A stalled step fails its action; the run goes on and ends as failed.
    request.setTransferTimeout(EditionConfig::requestTimeoutMs());
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // The login cookies of the moment.
    m_network_manager->setCookieJar(SSO::getInstance()->getCookieJar());
    m_reply = m_network_manager->sendCustomRequest(request, verb, body);
    AnswerLimit::watch(m_reply);
}

bool SyncExecutor::buildBody(QByteArray *body, QString *contentType)
{
    Synchronizable *item = m_current_action->getItem();
    if (!item)
        return false;
    const int resType = m_current_action->getResType();
    const bool zipped = resType == SYNC_RES_TYPE_SCREENSHOT || resType == SYNC_RES_TYPE_NOTEBOOK_DOC
        || resType == SYNC_RES_TYPE_QUIZORA_REPORT
        || (resType == SYNC_RES_TYPE_NOTE && !item->getAssociatedFile().isEmpty());
    if (zipped) {
        const QString zipPath = createResourceZip(item);
        if (zipPath.isEmpty())
            return false;
        QFile zip(zipPath);
        if (!zip.open(QIODevice::ReadOnly))
            return false;
        *body = zip.readAll();
        zip.close();
        QFile::remove(zipPath);
        *contentType = QStringLiteral("application/zip");
        return true;
    }
    QVariantMap descriptor;
    switch (resType) {
    case SYNC_RES_TYPE_NOTE:
        descriptor = createNoteDescriptor(static_cast<Note *>(item));
        break;
    case SYNC_RES_TYPE_BOOKMARK:
        descriptor = createBookmarkDescriptor(static_cast<Bookmark *>(item));
        break;
    case SYNC_RES_TYPE_MARKER_LINE:
        descriptor = createMarkerDescriptor(static_cast<Marker *>(item));
        break;
    case SYNC_RES_TYPE_OVERLAY_TEXT:
        descriptor = createOverlayTextDescriptor(static_cast<SyncOverlayText *>(item));
        break;
    default:
        return false;
    }
    *body = QJsonDocument::fromVariant(descriptor).toJson(QJsonDocument::Compact);
    *contentType = QStringLiteral("application/json");
    return true;
}

// The local time of the content, so that the server's copy carries it.
static QString updatedQuery(const SyncAction *action, QChar separator)
{
    const QVariant updated = action->getMetadata().value(CM_KEY_UPDATED);
    if (!updated.isValid() || updated.toString().isEmpty())
        return QString();
    return separator + QStringLiteral("updated=") + QString::number(updated.toULongLong());
}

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

void SyncExecutor::sendConfirm()
{
    m_current_step = SYNC_ACTION_STEP_CONFIRMING;
    send("POST", resourcePath(CM_RESOURCE_CONFIRM_PATH));
}

void SyncExecutor::sendDownload()
{
    m_current_step = SYNC_ACTION_STEP_DOWNLOADING;
    send("GET", resourcePath(CM_RESOURCE_METADATA_PATH));
}

void SyncExecutor::sendDelete()
{
    m_current_step = SYNC_ACTION_STEP_DELETING;
    send("DELETE", resourcePath(CM_RESOURCE_PATH));
}

// ---- Resource descriptors ---------------------------------------------------

QVariantMap SyncExecutor::createNoteDescriptor(Note *item)
{
    QVariantMap d;
    d.insert(QStringLiteral("id"), item->getSyncId());
    d.insert(CM_KEY_ISSUE_CODE, item->getIssueCode());
    d.insert(QStringLiteral("magazineCode"), item->getMagazineCode());
    d.insert(CM_KEY_REFERENCE_ID, item->getReferenceId());
    d.insert(QStringLiteral("type"), item->getLocation());
    d.insert(QStringLiteral("contentType"), item->getType());
    d.insert(QStringLiteral("displayMode"), item->getDisplayMode());
    d.insert(QStringLiteral("body"), item->getBody());
    d.insert(QStringLiteral("files"), fileList(item->getAssociatedFile()));
    d.insert(QStringLiteral("position"), positionList(item->getPosition()));
    return d;
}

QVariantMap SyncExecutor::createBookmarkDescriptor(Bookmark *item)
{
    QVariantMap d;
    d.insert(QStringLiteral("id"), item->getSyncId());
    d.insert(CM_KEY_ISSUE_CODE, item->getIssueCode());
    d.insert(QStringLiteral("magazineCode"), item->getMagazineCode());
    d.insert(CM_KEY_REFERENCE_ID, item->getReferenceId());
    d.insert(QStringLiteral("type"), QStringLiteral("page"));
    d.insert(QStringLiteral("title"), item->getLabel());
    return d;
}

QVariantMap SyncExecutor::createMarkerDescriptor(Marker *item)
{
    QVariantMap d;
    d.insert(QStringLiteral("id"), item->getSyncId());
    d.insert(CM_KEY_ISSUE_CODE, item->getIssueCode());
    d.insert(QStringLiteral("magazineCode"), item->getMagazineCode());
    d.insert(CM_KEY_REFERENCE_ID, item->getReferenceId());
    if (item->isArticleMarker()) {
        // The markers of an article travel as the one text the article page
        // made of them, under the article's id.
        d.insert(CM_KEY_DESCRIPTOR_TYPE, item->getLocation());
        d.insert(CM_KEY_BODY, item->getSerializedMarkers());
        return d;
    }
    d.insert(QStringLiteral("color"), argbToHexColor(item->getColorWithAlpha()));
    d.insert(QStringLiteral("thickness"), item->getThickness());
    d.insert(QStringLiteral("points"), item->getPointsAsVariantList());
    return d;
}

QVariantMap SyncExecutor::createOverlayTextDescriptor(SyncOverlayText *item)
{
    QVariantMap d;
    d.insert(QStringLiteral("id"), item->getSyncId());
    d.insert(CM_KEY_ISSUE_CODE, item->getIssueCode());
    d.insert(QStringLiteral("magazineCode"), item->getMagazineCode());
    d.insert(QStringLiteral("body"), item->getBody());
    d.insert(CM_KEY_REFERENCE_ID, item->getPageId());
    d.insert(CM_KEY_BOUNDS_RECT, QVariantList{item->getX(), item->getY(), item->getWidth(), item->getHeight()});
    d.insert(CM_KEY_FONT_SIZE, 14.0f);
    d.insert(CM_KEY_FONT_COLOR, OVERLAY_TEXT_FONT_COLOR);
    d.insert(CM_KEY_BACKGROUND_COLOR, OVERLAY_TEXT_BG_COLOR);
    return d;
}

QString SyncExecutor::argbToHexColor(const QString &color)
{
    const QStringList parts = color.split(QLatin1Char(','));
    QString result = QStringLiteral("#000000");
    if (parts.size() == 4) {
        const uint a = uint(parts.at(0).toInt()) & 0xFF;
        const uint r = uint(parts.at(1).toInt()) & 0xFF;
        const uint g = uint(parts.at(2).toInt()) & 0xFF;
        const uint b = uint(parts.at(3).toInt()) & 0xFF;
        result = QLatin1Char('#') + QString::number((a << 24) | (r << 16) | (g << 8) | b, 16);
    }
    return result;
}

// ---- Resource zip -----------------------------------------------------------

QString SyncExecutor::createResourceZip(Synchronizable *item)
{
    const QString archive = FileManager::getArchiveFolder();
    const QString syncId = item->getSyncId();
    const QString itemFolder = archive + syncId + QLatin1Char('/');
    const QString zipPath = archive + syncId + QStringLiteral(".zip");
    const QString fileName = QFileInfo(item->getAssociatedFile()).fileName();
    const int kelType = item->getKelType();

    if (kelType != SYNC_RES_TYPE_NOTE && kelType != SYNC_RES_TYPE_SCREENSHOT && kelType != SYNC_RES_TYPE_NOTEBOOK_DOC
        && kelType != SYNC_RES_TYPE_QUIZORA_REPORT) {
        qWarning() << "SyncExecutor::createResourceZip() Invalid item kel type:" << kelType;
        return QString();
    }
    // The sync id names the working folder and the zip.
    if (syncId.isEmpty() || syncId.contains(QLatin1Char('/')) || syncId.contains(QLatin1Char('\\'))
        || syncId == QLatin1String(".") || syncId == QLatin1String("..")) {
        qWarning() << "SyncExecutor::createResourceZip() Invalid sync id:" << syncId;
        return QString();
    }

    const QString notebookContent = itemFolder + QStringLiteral("SC_") + syncId + QLatin1Char('/');
    const QString copyFolder = kelType == SYNC_RES_TYPE_NOTEBOOK_DOC ? notebookContent : itemFolder;
    QDir(itemFolder).removeRecursively();
    FileManager::ensureFolder(itemFolder);
    if (kelType == SYNC_RES_TYPE_NOTEBOOK_DOC)
        FileManager::ensureFolder(notebookContent);
    if (!QDir(copyFolder).exists()) {
        qWarning() << "SyncExecutor::createResourceZip() Unable to create dir: " << copyFolder;
        return QString();
    }

    QVariantMap descriptor;
    if (kelType == SYNC_RES_TYPE_QUIZORA_REPORT) {
        auto *report = static_cast<QuizoraReport *>(item);
        descriptor.insert(QStringLiteral("areaId"), report->getAreaId());
        descriptor.insert(QStringLiteral("id"), syncId);
        descriptor.insert(QStringLiteral("issueCode"), report->getIssueCode());
        descriptor.insert(QStringLiteral("magazineCode"), QStringLiteral("VANDO"));
        descriptor.insert(QStringLiteral("pageId"), report->getPageId());
        descriptor.insert(QStringLiteral("result"), report->getResult());
        const QString pagePath = itemFolder + syncId + QStringLiteral(".html");
        QFile::remove(pagePath);
        QFile page(pagePath);
        if (page.open(QIODevice::ReadWrite)) {
            page.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            page.write(report->getReport().toUtf8());
            page.close();
        }
    } else {
        const QString target = copyFolder + fileName;
        if (!FileManager::copyOwnerOnly(item->getAssociatedFile(), target)) {
            qWarning() << "SyncExecutor::createResourceZip() Unable to copy " << item->getAssociatedFile() << " to "
                       << target;
            return QString();
        }
        if (kelType == SYNC_RES_TYPE_NOTE) {
            auto *note = static_cast<Note *>(item);
            descriptor.insert(QStringLiteral("body"), QString());
            descriptor.insert(QStringLiteral("contentType"), QStringLiteral("audio"));
            descriptor.insert(QStringLiteral("displayMode"), note->getDisplayMode());
            descriptor.insert(QStringLiteral("files"), fileList(fileName));
            descriptor.insert(QStringLiteral("id"), syncId);
            descriptor.insert(QStringLiteral("issueCode"), note->getIssueCode());
            descriptor.insert(QStringLiteral("magazineCode"), note->getMagazineCode());
            descriptor.insert(QStringLiteral("position"), positionList(note->getPosition()));
            // Beyond the keys every reader knows: the recording's length,
            // which a receiving reader would otherwise lose.
            descriptor.insert(QStringLiteral("recordingDuration"), note->getRecordingDuration());
            descriptor.insert(QStringLiteral("referenceId"), note->getReferenceId());
            descriptor.insert(QStringLiteral("title"), note->getBody());
            descriptor.insert(QStringLiteral("type"), note->getLocation());
            descriptor.insert(QStringLiteral("userId"), User::getInstance()->getUserID());
        } else if (kelType == SYNC_RES_TYPE_SCREENSHOT) {
            auto *capture = static_cast<ScreenCapture *>(item);
            descriptor.insert(QStringLiteral("files"), fileList(fileName));
            descriptor.insert(QStringLiteral("id"), syncId);
            descriptor.insert(QStringLiteral("issueCode"), capture->getIssueCode());
            descriptor.insert(QStringLiteral("magazineCode"), capture->getMagazineCode());
            // Beyond the keys every reader knows: the page of the capture.
            descriptor.insert(QStringLiteral("pageId"), capture->getPageId());
            descriptor.insert(QStringLiteral("title"), capture->getBody());
        } else {
            descriptor.insert(QStringLiteral("id"), syncId);
            descriptor.insert(QStringLiteral("path"), QStringLiteral("SC_") + syncId);
            descriptor.insert(QStringLiteral("title"), item->getLabel());
            // A notebook save cut short by a kill is completed before it is sent.
            FileManager::recoverNotebookFolders();
            const QString source = FileManager::getNotebooksFolder() + syncId + QLatin1Char('/');
            const QStringList names =
                QDir(source).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
            for (const QString &name : names) {
                const QString from = source + name;
                const QString to = notebookContent + name;
                QFile::remove(to);
                if (FileManager::copyOwnerOnly(from, to))
                    qWarning() << "SyncExecutor::createResourceZip() Copied " << from << " to " << to;
                else
                    qWarning() << "SyncExecutor::createResourceZip() Unable to copy " << from << " to " << to;
            }
        }
    }

    const QString descriptorPath = itemFolder + QStringLiteral("descriptor.json");
    QFile::remove(descriptorPath);
    QFile file(descriptorPath);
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
    return QString();
}
