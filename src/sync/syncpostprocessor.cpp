#include "sync/syncpostprocessor.h"

#include "accounts/customcookiejar.h"
#include "accounts/sso.h"
#include "foundation/answerlimit.h"
#include "foundation/constants.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/pathguard.h"
#include "sync/serverdate.h"
#include "sync/synctestsstore.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/contentsmanager.h"
#include "usercontents/usercontents.h"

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

const char *const kUnstorable = "syncUnstorable";

// A value from received data that becomes one component of a local path.
bool isPlainName(const QString &name) { return PathGuard::isSafeComponent(name); }

// Copies `source` beside `destination` and puts the copy in its place only
// once it is complete: a failed copy leaves an earlier file as it was.
bool replaceWithCopy(const QString &source, const QString &destination)
{
    const QFileInfo target(destination);
    const QString partial = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    QFile::remove(partial);
    if (!FileManager::copyOwnerOnly(source, partial)) {
        QFile::remove(partial);
        return false;
    }
    if (QFile::exists(destination) && !QFile::remove(destination)) {
        QFile::remove(partial);
        return false;
    }
    return QFile::rename(partial, destination);
}

// Puts a complete new folder in the place of `target` (which may be
// missing): the old one is moved aside first and removed only once the new
// one is in place; when the swap fails the old folder is put back.
bool swapInFolder(const QString &staging, const QString &target)
{
    const QFileInfo info(target);
    const QString previous = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".previous");
    QDir(previous).removeRecursively();
    const bool hadTarget = QFileInfo(target).isDir();
    if (hadTarget && !QDir().rename(target, previous))
        return false;
    if (!QDir().rename(staging, target)) {
        if (hadTarget)
            QDir().rename(previous, target);
        return false;
    }
    QDir(previous).removeRecursively();
    return true;
}

QString readUtf8File(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

// A received content under the server's sync id, time and record: the
// row and the record, or neither (see UserContents::storeReceived).
bool storeReceived(const QString &issueCode, const QString &table, const QString &column, const QVariant &key,
                   const QString &syncId, uint timestamp, int kind, const QString &url, const QString &ownerId,
                   int kelId, const std::function<bool()> &writeRow)
{
    UserContentWriter::ArchiveRecord record(issueCode, kind);
    record.url = url;
    record.ownerId = ownerId;
    record.kelId = kelId;
    return UserContents::storeReceived(issueCode, table, column, key, syncId, timestamp, record, writeRow)
        .writtenOrWarn("SyncPostprocessor: unable to store the received " + syncId + " in local db",
                       "SyncPostprocessor: the archive refused the received " + syncId
                           + "; its local row is put back as it was");
}

} // namespace

SyncPostprocessor::SyncPostprocessor(QObject *parent)
    : QObject(parent)
{
    connect(this, &SyncPostprocessor::actionComplete, this, &SyncPostprocessor::processingComplete);
    m_network_manager = new QNetworkAccessManager(this);
    connect(m_network_manager, &QNetworkAccessManager::finished, this, &SyncPostprocessor::requestComplete);
}

SyncPostprocessor::~SyncPostprocessor() = default;

void SyncPostprocessor::load(QList<SyncAction *> actions)
{
    if (m_running)
        return;
    // A late answer of an abandoned run must not act on the new one.
    m_reply = nullptr;
    m_finished = false;
    m_actions = actions;
    next();
}

void SyncPostprocessor::next()
{
    m_running = true;
    if (m_current_index < m_actions.size()) {
        m_current_action = m_actions.at(m_current_index);
        if (m_current_action->getType() == SYNC_ACTION_TYPE_RECEIVE
            && m_current_action->getStatus() == SYNC_ACTION_STATUS_WAITING) {
            downloadResource();
            return;
        }
        emit actionComplete();
        return;
    }
    m_current_step = SYNC_ACTION_STEP_NONE;
    m_current_index = 0;
    m_finished = true;
    m_running = false;
    const QList<SyncAction *> done = m_actions;
    emit finished(done);
    m_actions.clear();
}

void SyncPostprocessor::processingComplete()
{
    if (m_finished)
        return;
    ++m_current_index;
    next();
}

void SyncPostprocessor::stop()
{
    m_current_step = SYNC_ACTION_STEP_NONE;
    m_current_index = 0;
    m_finished = true;
    m_running = false;
}

void SyncPostprocessor::releaseActions()
{
    stop();
    m_actions.clear();
    m_current_action = nullptr;
    m_reply = nullptr;
}

void SyncPostprocessor::downloadResource()
{
    m_current_step = SYNC_ACTION_STEP_DOWNLOADING;
    const auto segment = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    const QString path =
        CM_RESOURCE_PATH.arg(segment(m_current_action->getUserId()), segment(EditionConfig::getEditionName()),
                             segment(m_current_action->getSyncId()));
    QNetworkRequest request(QUrl(CM_BASE_URL + path));
    // A stalled download fails its action; the run goes on and ends as failed.
    request.setTransferTimeout(EditionConfig::requestTimeoutMs());
    m_network_manager->setCookieJar(SSO::getInstance()->getCookieJar());
    m_reply = m_network_manager->get(request);
    AnswerLimit::watch(m_reply);
}

void SyncPostprocessor::requestComplete(QNetworkReply *p_reply)
{
    if (p_reply != m_reply || !m_current_action) {
        // A download of an abandoned walk.
        p_reply->deleteLater();
        return;
    }
    m_reply = nullptr;
    if (p_reply->error() != QNetworkReply::NoError || AnswerLimit::exceeded(p_reply)) {
        qWarning() << "SyncPostprocessor::requestComplete() Error: " << p_reply->errorString();
        m_current_action->setStatus(SYNC_ACTION_STATUS_ERROR);
    } else if (m_current_step == SYNC_ACTION_STEP_DOWNLOADING) {
        m_current_step = SYNC_ACTION_STEP_NONE;
        const bool stored = handleResourceData(p_reply->readAll());
        m_current_action->setStatus(stored ? SYNC_ACTION_STATUS_EXECUTED : SYNC_ACTION_STATUS_ERROR);
        // Fetched whole, yet not stored: fetching it again would not help.
        if (!stored)
            m_current_action->setProperty(kUnstorable, true);
    }
    emit actionComplete();
    p_reply->deleteLater();
}

bool SyncPostprocessor::wasUnstorable(const SyncAction *action)
{
    return action && action->property(kUnstorable).toBool();
}

bool SyncPostprocessor::storeResource(SyncAction *action, const QByteArray &data)
{
    SyncAction *previous = m_current_action;
    m_current_action = action;
    const bool stored = handleResourceData(data);
    m_current_action = previous;
    return stored;
}

bool SyncPostprocessor::handleResourceData(const QByteArray &data)
{
    const QVariant type = m_current_action->getMetadata().value(CM_KEY_TYPE);
    if (type == QVariant(QStringLiteral("application/zip")))
        return handleZipResource(data);
    if (type == QVariant(QStringLiteral("application/json")))
        return handleJsonResource(data);
    qWarning() << "SyncPostprocessor::handleResourceData() Invalid json type: " << type;
    return false;
}

// ---- Conversions ------------------------------------------------------------

QString SyncPostprocessor::pointsToString(const QVariantList &points)
{
    QString text;
    for (int i = 0; i < points.size(); ++i) {
        const QVariantList pair = points.at(i).toList();
        if (i > 0)
            text += QLatin1Char(',');
        text += pair.value(0).toString() + QLatin1Char(',') + pair.value(1).toString();
    }
    return text;
}

QString SyncPostprocessor::resTypeName(int resType) { return SyncAction::resTypeNames.value(resType); }

QString SyncPostprocessor::hexColorToRgb(const QString &color)
{
    QString hex = color;
    hex.remove(QLatin1Char('#'));
    bool ok = false;
    uint value = hex.toUInt(&ok, 16);
    if (!ok)
        value = 0;
    return QStringLiteral("%1,%2,%3").arg((value >> 16) & 0xFF).arg((value >> 8) & 0xFF).arg(value & 0xFF);
}

// ---- Attachment copies ------------------------------------------------------

QString SyncPostprocessor::getAttachmentFolder(const QString &key)
{
    QString folder;
    switch (m_current_action ? m_current_action->getResType() : SYNC_RES_TYPE_NONE) {
    case SYNC_RES_TYPE_NOTE:
        folder = FileManager::getIssueDataFolder(key) + QStringLiteral("vocalNotes/");
        break;
    case SYNC_RES_TYPE_SCREENSHOT:
        folder = FileManager::getIssueDataFolder(key) + QStringLiteral("screenCaptures/");
        break;
    case SYNC_RES_TYPE_NOTEBOOK_DOC:
        folder = FileManager::getNotebooksFolder() + key;
        break;
    default:
        break;
    }
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        FileManager::ensureFolder(folder);
    return folder;
}

QString SyncPostprocessor::copyAttachmentToFolder(const QStringList &files, const QString &srcDir,
                                                  const QString &destDir, bool *allCopied)
{
    if (allCopied)
        *allCopied = false;
    if (files.isEmpty()) {
        qWarning() << "SyncPostprocessor::copyAttachmentToFolder() Empty files list!!";
        return QString();
    }
    bool all = true;
    QString destination;
    for (const QString &name : files) {
        const QString source = srcDir + name;
        destination = destDir + name;
        if (srcDir.isEmpty()) {
            qWarning() << "SyncPostprocessor::copyAttachmentToFolder() Empty src dir " << srcDir;
            all = false;
            continue;
        }
        if (!replaceWithCopy(source, destination)) {
            all = false;
            qWarning() << "SyncPostprocessor::copyAttachmentToFolder() Unable to copy " << source << " - > "
                       << destination;
        }
    }
    if (allCopied)
        *allCopied = all;
    return destination;
}

bool SyncPostprocessor::copyNotebookAttachmentsToFolder(const QString &srcDir, const QString &destDir)
{
    if (!QFileInfo(srcDir).isDir()) {
        qWarning() << "SyncPostprocessor::copyNotebookAttachmentsToFolder() Unexisting src dir " << srcDir;
        return false;
    }
    const QStringList names = QDir(srcDir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    bool result = true;
    for (const QString &name : names) {
        const QString source = srcDir + name;
        const QString destination = destDir + QLatin1Char('/') + name;
        if (QFile::exists(destination))
            QFile::remove(destination);
        if (result && !FileManager::copyOwnerOnly(source, destination)) {
            result = false;
            qWarning() << "SyncPostprocessor::copyNotebookAttachmentsToFolder() Unable to copy " << source << " to "
                       << destination;
        }
    }
    if (!result)
        QDir(destDir).removeRecursively();
    return result;
}

// ---- Zip resources ----------------------------------------------------------

bool SyncPostprocessor::handleZipResource(const QByteArray &data)
{
    const QString syncId = m_current_action->getSyncId();
    if (!isPlainName(syncId)) {
        qWarning() << "SyncPostprocessor::handleZipResource() Refused resource name" << syncId;
        return false;
    }
    bool result = false;
    const QString archive = FileManager::getArchiveFolder();
    const QString zipName = syncId + QStringLiteral(".zip");
    const QString zipPath = archive + zipName;
    const QString extraction = archive + syncId + QLatin1Char('/');
    {
        QFile zip(zipPath);
        if (zip.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            zip.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            zip.write(data);
            zip.close();
        }
    }
    const QVariantMap metadata = m_current_action->getMetadata();
    const uint timestamp = parseServerDate(metadata.value(CM_KEY_UPDATED).toString());

    if (!FileManager::unzipFile(zipName, archive, extraction, false, true)) {
        qWarning() << "SyncPostprocessor::handleZipResource() Unable to extract file: " << zipPath;
    } else {
        QString descriptorPath = extraction + QStringLiteral("descriptor.json");
        if (!QFile::exists(descriptorPath))
            descriptorPath = extraction + QStringLiteral("SC_") + syncId + QStringLiteral("/descriptor.json");
        const QVariantMap descriptor =
            QJsonDocument::fromJson(readUtf8File(descriptorPath).toUtf8()).toVariant().toMap();

        const QString issueCode = descriptor.value(CM_KEY_ISSUE_CODE).toString();
        // The owner: the package's, else the one the resource was fetched
        // from (another user for a shared content).
        QString userId = descriptor.value(CM_KEY_USER_ID).toString();
        if (userId.isEmpty())
            userId = m_current_action->getUserId();
        const int kelId = metadata.value(CM_KEY_RESOURCE_ID).toInt();
        const QString uri = metadata.value(CM_KEY_URI).toString();
        const QString title = descriptor.value(CM_KEY_TITLE).toString();
        const QVariantList fileValues = descriptor.value(CM_KEY_FILES).toList();
        QStringList files;
        for (const QVariant &f : fileValues)
            files << f.toString();
        const QString type = descriptor.value(CM_KEY_DESCRIPTOR_TYPE).toString();
        const int resType = m_current_action->getResType();

        switch (resType) {
        case SYNC_RES_TYPE_NOTE: {
            if (!isPlainName(issueCode)) {
                qWarning() << "SyncPostprocessor::handleZipResource() Refused issue code" << issueCode;
                break;
            }
            const QString destination = getAttachmentFolder(issueCode);
            const QStringList listed =
                QDir(extraction).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
            QString audioPath;
            for (const QString &name : listed)
                if (name.endsWith(QStringLiteral("mp4"), Qt::CaseInsensitive))
                    audioPath = destination + name;
            bool copied = false;
            copyAttachmentToFolder(listed, extraction, destination, &copied);
            if (audioPath.isEmpty() || !copied)
                break;
            ContentsManager contents(issueCode);
            const QString displayMode = descriptor.value(CM_KEY_DISPLAY_MODE).toString();
            const QVariantList position = descriptor.value(CM_KEY_POSITION).toList();
            double x = 0;
            double y = 0;
            if (position.size() == 2) {
                x = position.at(0).toDouble();
                y = position.at(1).toDouble();
            }
            const QString referenceId = descriptor.value(CM_KEY_REFERENCE_ID).toString();
            if (type != QLatin1String("page") && type != QLatin1String("article")) {
                qWarning() << "SyncPostprocessor::handleZipResource() Invalid type:" << type;
                break;
            }
            // The length, when the sender gave it (0 otherwise, as before).
            const int duration = qMax(0, descriptor.value(QStringLiteral("recordingDuration")).toInt());
            result = storeReceived(
                issueCode, QStringLiteral("note"), QStringLiteral("sync_id"), syncId, syncId, timestamp,
                SYNC_RES_TYPE_NOTE, uri, userId, kelId, [&] {
                    if (type == QLatin1String("article"))
                        return contents.insertArticleVocalNote(referenceId, audioPath, duration, syncId, timestamp);
                    if (displayMode == QLatin1String("punctual"))
                        return contents.insertPageVocalNoteInPlace(referenceId, audioPath, duration, int(timestamp),
                                                                   syncId, x, y);
                    return contents.insertPageVocalNote(referenceId, audioPath, duration, int(timestamp), syncId);
                });
            break;
        }
        case SYNC_RES_TYPE_SCREENSHOT: {
            bool plain = isPlainName(issueCode);
            for (const QString &f : files)
                plain = plain && isPlainName(f);
            if (!plain) {
                qWarning() << "SyncPostprocessor::handleZipResource() Refused names of" << syncId;
                break;
            }
            const QString destination = getAttachmentFolder(issueCode);
            bool copied = false;
            const QString stored = copyAttachmentToFolder(files, extraction, destination, &copied);
            if (stored.isEmpty() || !copied)
                break;
            ContentsManager contents(issueCode);
            // The page, when the sender gave it ("0", no page, otherwise).
            const QString pageId = QString::number(qMax(0, descriptor.value(QStringLiteral("pageId")).toInt()));
            result = storeReceived(issueCode, QStringLiteral("screencapture"), QStringLiteral("sync_id"), syncId,
                                   syncId, timestamp, SYNC_RES_TYPE_SCREENSHOT, uri, userId, kelId, [&] {
                                       return contents.insertScreenCapture(pageId, stored, title, syncId, timestamp);
                                   });
            break;
        }
        case SYNC_RES_TYPE_NOTEBOOK_DOC: {
            const QString path = descriptor.value(CM_KEY_PATH).toString();
            if (!path.isEmpty() && !isPlainName(path)) {
                qWarning() << "SyncPostprocessor::handleZipResource() Refused notebook path" << path;
                break;
            }
            // The received notebook replaces the local one whole, but only
            // once its copy beside it is complete.
            const QString notebook = FileManager::getNotebooksFolder() + syncId;
            const QString staging =
                FileManager::getNotebooksFolder() + QLatin1Char('.') + syncId + QStringLiteral(".receiving");
            const QString source = path.isEmpty() ? extraction : extraction + path + QLatin1Char('/');
            QDir(staging).removeRecursively();
            FileManager::ensureFolder(staging);
            const bool copied = QFileInfo(staging).isDir() && copyNotebookAttachmentsToFolder(source, staging)
                && copyNotebookAttachmentsToFolder(extraction, staging);
            if (!copied) {
                QDir(staging).removeRecursively();
                qWarning() << "SyncPostprocessor::handleZipResource() Unable to copy notebook contents to " << notebook;
                break;
            }
            // The folder is the local half and the record the other, in one
            // step: a kill between them has the next start write the record.
            UserContentWriter::ArchiveRecord record(issueCode, SYNC_RES_TYPE_NOTEBOOK_DOC);
            record.url = uri;
            record.ownerId = userId;
            record.kelId = kelId;
            result =
                UserContentWriter::write(
                    syncId, timestamp, record, [&](const QString &, uint) { return swapInFolder(staging, notebook); },
                    [](const QString &) { return true; })
                    .writtenOrWarn("SyncPostprocessor: unable to put the received notebook " + syncId + " in place",
                                   "SyncPostprocessor: the archive refused the received notebook " + syncId);
            if (QFileInfo(staging).exists())
                QDir(staging).removeRecursively();
            break;
        }
        case SYNC_RES_TYPE_QUIZORA_REPORT: {
            const QString report = readUtf8File(extraction + syncId + QStringLiteral(".html"));
            // Stored as the server has it (its time, address, owner and id),
            // like every received content: a local time would make the next
            // run take it for a change and send it back.
            UserContentWriter::ArchiveRecord record(issueCode, SYNC_RES_TYPE_QUIZORA_REPORT);
            record.url = uri;
            record.ownerId = userId;
            record.kelId = kelId;
            const bool stored = SyncTestsStore::insertTest(descriptor.value(QStringLiteral("pageId")).toString(),
                                                           descriptor.value(QStringLiteral("areaId")).toString(),
                                                           descriptor.value(QStringLiteral("result")).toString(),
                                                           report, syncId, timestamp, record);
            result = stored && !report.isEmpty();
            break;
        }
        default:
            qWarning() << "SyncPostprocessor::handleZipResource() Invalid res type" << resTypeName(resType);
            break;
        }
    }

    if (QFile::exists(zipPath))
        QFile::remove(zipPath);
    const QString folder = archive + syncId;
    if (QFileInfo(folder).exists() && !QDir(folder).removeRecursively())
        qWarning() << "SyncPostprocessor::handleZipResource() Unable to remove temp dir: " << folder;
    return result;
}

// ---- JSON resources ---------------------------------------------------------

bool SyncPostprocessor::handleJsonResource(const QByteArray &data)
{
    const QVariantMap descriptor = QJsonDocument::fromJson(data).toVariant().toMap();
    const QVariantMap metadata = m_current_action->getMetadata();
    const QString issueCode = descriptor.value(CM_KEY_ISSUE_CODE).toString();
    const QString referenceId = descriptor.value(CM_KEY_REFERENCE_ID).toString();
    const QString color = descriptor.value(CM_KEY_COLOR).toString();
    const int thickness = descriptor.value(CM_KEY_THICKNESS).toInt();
    const QVariantList points = descriptor.value(CM_KEY_POINTS).toList();
    const QString uri = metadata.value(CM_KEY_URI).toString();
    // The owner: the descriptor's, else the one the resource was fetched
    // from (another user for a shared content).
    QString userId = descriptor.value(CM_KEY_USER_ID).toString();
    if (userId.isEmpty())
        userId = m_current_action->getUserId();
    const uint timestamp = parseServerDate(metadata.value(CM_KEY_UPDATED).toString());
    const QString syncId = m_current_action->getSyncId();

    if (issueCode.isEmpty() || !isPlainName(issueCode)) {
        qWarning() << "SyncPostprocessor::handleJsonResource() Empty issue code for item " << syncId;
        return false;
    }
    // The book may not be installed here: its folder is made for the
    // user-contents database, which the download of the book keeps.
    const QString issueFolder = FileManager::getIssueDataFolder(issueCode);
    if (!issueFolder.isEmpty())
        FileManager::ensureFolder(issueFolder);
    if (issueFolder.isEmpty() || !QFileInfo(issueFolder).isDir()) {
        qWarning() << "SyncPostprocessor::handleJsonResource() Unable to create the issue folder" << issueFolder;
        return false;
    }

    bool result = false;
    {
        ContentsManager contents(issueCode);
        const int resType = m_current_action->getResType();
        switch (resType) {
        case SYNC_RES_TYPE_BOOKMARK:
            // A page has one bookmark: the received one takes the place of the page's.
            result = storeReceived(issueCode, QStringLiteral("bookmark"), QStringLiteral("page_id"), referenceId,
                                   syncId, timestamp, SYNC_RES_TYPE_BOOKMARK, uri, userId, 0, [&] {
                                       return contents.setBookmark(
                                           referenceId, descriptor.value(CM_KEY_TITLE).toString(), syncId, timestamp);
                                   });
            break;
        case SYNC_RES_TYPE_MARKER_LINE: {
            if (descriptor.value(CM_KEY_DESCRIPTOR_TYPE).toString() == QLatin1String("article")) {
                // The markers of an article: its one row of the marker table.
                if (referenceId.isEmpty())
                    break;
                result =
                    storeReceived(issueCode, QStringLiteral("marker"), QStringLiteral("article_id"), referenceId,
                                  syncId, timestamp, SYNC_RES_TYPE_MARKER_LINE, uri, userId, 0, [&] {
                                      return contents.setMarkers(referenceId, descriptor.value(CM_KEY_BODY).toString(),
                                                                 syncId, timestamp);
                                  });
                break;
            }
            const QString pointsText = pointsToString(points);
            QString hex = color;
            hex.remove(QLatin1Char('#'));
            bool ok = false;
            qulonglong value = hex.toULongLong(&ok, 16);
            if (!ok)
                value = 0;
            const QString alpha = QString::number((quint32(value & 0xFFFFFFFFu)) >> 24);
            const QString rgb = hexColorToRgb(color);
            const QString kind = alpha == QLatin1String("255") ? QStringLiteral("pen") : QStringLiteral("marker");
            result = storeReceived(issueCode, QStringLiteral("path"), QStringLiteral("sync_id"), syncId, syncId,
                                   timestamp, SYNC_RES_TYPE_MARKER_LINE, uri, userId, 0, [&] {
                                       return contents.insertPath(referenceId, kind, rgb, alpha, thickness, pointsText,
                                                                  syncId, timestamp);
                                   });
            break;
        }
        case SYNC_RES_TYPE_NOTE: {
            const QString contentType = descriptor.value(CM_KEY_CONTENT_TYPE).toString();
            const QString type = descriptor.value(CM_KEY_DESCRIPTOR_TYPE).toString();
            const QString body = descriptor.value(CM_KEY_BODY).toString();
            const QString displayMode = descriptor.value(CM_KEY_DISPLAY_MODE).toString();
            const QVariantList position = descriptor.value(CM_KEY_POSITION).toList();
            double x = 0;
            double y = 0;
            if (position.size() == 2) {
                x = position.at(0).toDouble();
                y = position.at(1).toDouble();
            }
            if (type != QLatin1String("page") && type != QLatin1String("article")) {
                qWarning() << "SyncPostprocessor::handleJsonResource() Invalid type:" << type;
                break;
            }
            result = storeReceived(
                issueCode, QStringLiteral("note"), QStringLiteral("sync_id"), syncId, syncId, timestamp,
                SYNC_RES_TYPE_NOTE, uri, userId, 0, [&] {
                    if (type == QLatin1String("article"))
                        return contents.insertArticleNote(referenceId, body, contentType, syncId, timestamp);
                    if (displayMode == QLatin1String("punctual"))
                        return contents.insertPageNoteInPlace(referenceId, body, contentType, syncId, timestamp, x, y);
                    return contents.insertPageNote(referenceId, body, contentType, syncId, timestamp);
                });
            break;
        }
        case SYNC_RES_TYPE_OVERLAY_TEXT: {
            const QVariantList bounds = descriptor.value(CM_KEY_BOUNDS_RECT).toList();
            QString rect;
            if (bounds.size() == 4) {
                QStringList parts;
                for (const QVariant &v : bounds)
                    parts << QString::number(v.toDouble(), 'g', 6);
                rect = QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
            }
            result = storeReceived(issueCode, QStringLiteral("overlaytext"), QStringLiteral("sync_id"), syncId, syncId,
                                   timestamp, SYNC_RES_TYPE_OVERLAY_TEXT, uri, userId, 0, [&] {
                                       return contents.insertOverlayText(
                                           syncId, timestamp, referenceId.toInt(), 14.0f, OVERLAY_TEXT_FONT_COLOR,
                                           OVERLAY_TEXT_BG_COLOR, descriptor.value(CM_KEY_BODY).toString(), rect);
                                   });
            break;
        }
        case SYNC_RES_TYPE_TEXT_HIGHLIGHT:
        case SYNC_RES_TYPE_QUIZORA_RESULT:
        case SYNC_RES_TYPE_QUIZORA_REPORT:
            break;
        default:
            qWarning() << "SyncPostprocessor::handleJsonResource() Invalid res type" << resTypeName(resType);
            break;
        }
    }
    if (!result)
        qWarning() << "SyncPostprocessor::handleJsonResource() Unable to insert item in db" << syncId;
    return result;
}
