/*
 * Walks a list of synchronisation actions, downloads the resource of each one that is waiting to
 * be received, and stores it locally. load() starts the walk and next() picks the action;
 * downloadResource() sends the request and requestComplete() hands the answer to the zip or the
 * JSON handler, chosen by the type in the action's metadata. The signal actionComplete leads
 * through processingComplete() back to next(), until the list is used up and finished is emitted.
 * The handlers read the action in hand from m_current_action, so it must be set before they run.
 */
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
#include "usercontents/contentkinds.h"
#include "usercontents/usercontentwriter.h"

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

// Name of the dynamic property that marks an action whose answer arrived but could not be stored;
// requestComplete() sets it and wasUnstorable() reads it.
const char *const kUnstorable = "syncUnstorable";

// A value from received data that becomes one component of a local path.
bool isPlainName(const QString &name) { return PathGuard::isSafeComponent(name); }

// Copies `source` beside `destination` and puts the copy in its place only
// once it is complete: a failed copy leaves an earlier file as it was.
bool replaceWithCopy(const QString &source, const QString &destination)
{
    // For "/a/pic.png" the copy is first written to "/a/.pic.png.part". Being in the same folder,
    // it can take the final name by a plain rename.
    const QFileInfo target(destination);
    const QString partial = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    QFile::remove(partial);
    if (!FileManager::copyOwnerOnly(source, partial)) {
        QFile::remove(partial);
        return false;
    }
    // QFile::rename() does not overwrite, so an existing target has to be removed first. If that
    // fails, the partial copy is dropped and the old file stays.
    if (QFile::exists(destination) && !QFile::remove(destination)) {
        QFile::remove(partial);
        return false;
    }
    return QFile::rename(partial, destination);
}

QString readUtf8File(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // The text ends at the first NUL byte: the bytes of "{}", a NUL and "xx" are read as "{}". A
    // file that cannot be opened gives a null string, which callers see as empty text.
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

// A content received from the server, as its kind's storing takes it.
ContentKind::Received receivedContent(const QString &syncId, const QString &issueCode, const QVariantMap &descriptor,
                                      uint timestamp, const QString &url, const QString &ownerId)
{
    // Sets only what both ways of receiving have in common; the zip handler adds the resource id,
    // the folder, the file list and the copy functions itself.
    ContentKind::Received received;
    received.syncId = syncId;
    received.issueCode = issueCode;
    received.descriptor = descriptor;
    received.timestamp = timestamp;
    received.url = url;
    received.ownerId = ownerId;
    return received;
}

} // namespace

SyncPostprocessor::SyncPostprocessor(QObject *parent)
    : QObject(parent)
{
    // Sender and receiver are the same object, so the slot runs inside the emit. When an emit of
    // actionComplete returns, the walk may already be at a later action or at its end.
    connect(this, &SyncPostprocessor::actionComplete, this, &SyncPostprocessor::processingComplete);
    m_network_manager = new QNetworkAccessManager(this);
    connect(m_network_manager, &QNetworkAccessManager::finished, this, &SyncPostprocessor::requestComplete);
}

SyncPostprocessor::~SyncPostprocessor() = default;

// Ignored while a run is in progress. The index is not reset here, because both the end of a run
// in next() and stop() leave it at 0. With an empty list, finished is emitted before this call
// returns.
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
    // Only actions of type receive that are still waiting are downloaded; the others count as
    // complete at once. With a sent action at index 0 and a waiting receive at index 1, the first
    // call emits actionComplete, the index becomes 1 and the nested call starts the download.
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
    // The slots get a copy, which stays whole even if one of them calls releaseActions() and so
    // empties m_actions.
    const QList<SyncAction *> done = m_actions;
    emit finished(done);
    m_actions.clear();
}

void SyncPostprocessor::processingComplete()
{
    // After stop() this flag is true, so a late actionComplete does not advance the index or
    // restart the walk.
    if (m_finished)
        return;
    ++m_current_index;
    next();
}

// Does not abort a request under way, and m_reply keeps pointing to it. When its answer arrives,
// the step is no longer downloading, so nothing is stored, and processingComplete() returns early.
// A failed answer still sets the action's status to error, so the actions must outlive the request
// unless releaseActions() is called.
void SyncPostprocessor::stop()
{
    m_current_step = SYNC_ACTION_STEP_NONE;
    m_current_index = 0;
    m_finished = true;
    m_running = false;
}

// To be called before the actions are deleted. Beyond stopping, it clears the pointers, so
// requestComplete() takes a late answer for a foreign one and only deletes the reply.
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
    // Encodes a value so that it stays one segment of the path: "a/b" becomes "a%2Fb". The three
    // values must go into one arg() call, which replaces all placeholders in a single pass; in
    // chained calls the "%2" of an encoded slash would be taken for a placeholder.
    const auto segment = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    const QString path =
        CM_RESOURCE_PATH.arg(segment(m_current_action->getUserId()), segment(EditionConfig::getEditionName()),
                             segment(m_current_action->getSyncId()));
    QNetworkRequest request(QUrl(CM_BASE_URL + path));
    // A stalled download fails its action; the run goes on and ends as failed.
    request.setTransferTimeout(EditionConfig::requestTimeoutMs());
    m_network_manager->setCookieJar(SSO::getInstance()->getCookieJar());
    m_reply = m_network_manager->get(request);
    // Pairs with the AnswerLimit::exceeded() check that requestComplete() makes on the same reply.
    AnswerLimit::watch(m_reply);
}

void SyncPostprocessor::requestComplete(QNetworkReply *p_reply)
{
    if (p_reply != m_reply || !m_current_action) {
        // A download of an abandoned walk.
        p_reply->deleteLater();
        return;
    }
    // Cleared before actionComplete is emitted, because that emit can start the next download,
    // which puts its own reply here.
    m_reply = nullptr;
    if (p_reply->error() != QNetworkReply::NoError || AnswerLimit::exceeded(p_reply)) {
        qWarning() << "SyncPostprocessor::requestComplete() Error: " << p_reply->errorString();
        // A failed transfer sets only the status. Without the unstorable mark, callers can tell it
        // from an answer that arrived but could not be stored.
        m_current_action->setStatus(SYNC_ACTION_STATUS_ERROR);
    } else if (m_current_step == SYNC_ACTION_STEP_DOWNLOADING) {
        m_current_step = SYNC_ACTION_STEP_NONE;
        const bool stored = handleResourceData(p_reply->readAll());
        m_current_action->setStatus(stored ? SYNC_ACTION_STATUS_EXECUTED : SYNC_ACTION_STATUS_ERROR);
        // Fetched whole, yet not stored: fetching it again would not help.
        if (!stored)
            m_current_action->setProperty(kUnstorable, true);
    }
    // This may move m_current_action on to the next action or end the run, so nothing after it may
    // rely on the members; only the local reply is still used.
    emit actionComplete();
    p_reply->deleteLater();
}

// False for a null action and for one that never got the mark, since a missing property converts
// to false.
bool SyncPostprocessor::wasUnstorable(const SyncAction *action)
{
    return action && action->property(kUnstorable).toBool();
}

// Stores data the caller already has, without a download. The handlers work on m_current_action,
// so the given action is put there for the call and the earlier one is restored afterwards. The
// action's status and unstorable mark are left alone; the caller has only the return value to go
// by.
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
    // The type must match exactly: "application/json; charset=utf-8" or a missing type is refused.
    const QVariant type = m_current_action->getMetadata().value(CM_KEY_TYPE);
    if (type == QVariant(QStringLiteral("application/zip")))
        return handleZipResource(data);
    if (type == QVariant(QStringLiteral("application/json")))
        return handleJsonResource(data);
    qWarning() << "SyncPostprocessor::handleResourceData() Invalid json type: " << type;
    return false;
}

// ---- Conversions ------------------------------------------------------------

QString SyncPostprocessor::pointsToString(const QVariantList &points) { return ContentKinds::pointsToString(points); }

QString SyncPostprocessor::resTypeName(int resType) { return SyncAction::resTypeNames.value(resType); }

QString SyncPostprocessor::hexColorToRgb(const QString &color) { return ContentKinds::hexColorToRgb(color); }

// ---- Attachment copies ------------------------------------------------------

QString SyncPostprocessor::getAttachmentFolder(const QString &key)
{
    // The folder depends on the kind of the action in hand, so the same key can give different
    // results at different times. An unknown kind gives an empty string.
    const ContentKind *kind =
        ContentKinds::find(m_current_action ? m_current_action->getResType() : SYNC_RES_TYPE_NONE);
    return kind ? ContentKinds::attachmentFolder(*kind, key) : QString();
}

// Names are appended to the folders without a separator, so both folders must end in a slash. The
// return value is the path of the last name, whether or not its copy worked: "a.png" and "b.png"
// into "/d/" give "/d/b.png". Only allCopied tells of success.
QString SyncPostprocessor::copyAttachmentToFolder(const QStringList &files, const QString &srcDir,
                                                  const QString &destDir, bool *allCopied)
{
    // Preset to false so that the early return for an empty list reports failure.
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

// Copies all files or reports failure; subfolders are left out and an empty source folder counts
// as success. Here srcDir must end in a slash, while destDir gets one added.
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
    // One failed copy removes the whole destination folder, including files that were there before
    // the call.
    if (!result)
        QDir(destDir).removeRecursively();
    return result;
}

// ---- Zip resources ----------------------------------------------------------

bool SyncPostprocessor::handleZipResource(const QByteArray &data)
{
    // The id becomes both a file name and a folder name below the archive folder, and that folder
    // is deleted recursively at the end, so the check has to come before any path is built.
    const QString syncId = m_current_action->getSyncId();
    if (!isPlainName(syncId)) {
        qWarning() << "SyncPostprocessor::handleZipResource() Refused resource name" << syncId;
        return false;
    }
    bool result = false;
    // For the id "abc" the answer is written to "abc.zip" and unpacked into "abc/", both in the
    // archive folder.
    const QString archive = FileManager::getArchiveFolder();
    const QString zipName = syncId + QStringLiteral(".zip");
    const QString zipPath = archive + zipName;
    const QString extraction = archive + syncId + QLatin1Char('/');
    {
        // The inner block closes the file before it is unpacked. The owner-only permissions are
        // set while the file is still empty, ahead of the content.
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
        // The descriptor lies either at the top of the package or, for the id "abc", in the
        // subfolder "SC_abc". A missing or malformed one gives an empty map and no early return.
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
        const QVariantList fileValues = descriptor.value(CM_KEY_FILES).toList();
        QStringList files;
        for (const QVariant &f : fileValues)
            files << f.toString();
        const int resType = m_current_action->getResType();
        const ContentKind *kind = ContentKinds::find(resType);

        // Kinds kept in the test store come first, since they go through SyncTestsStore and not
        // through the kind's own store function. The report is expected under the resource's id,
        // such as "abc.html".
        if (kind && kind->home == ContentKind::TestStore && kind->pack) {
            // A test's report goes to the tests' own store, through its seam.
            const QString report = readUtf8File(extraction + syncId + QStringLiteral(".html"));
            // Stored as the server has it (its time, address, owner and id),
            // like every received content: a local time would make the next
            // run take it for a change and send it back.
            UserContentWriter::ArchiveRecord record(issueCode, resType);
            record.url = uri;
            record.ownerId = userId;
            record.kelId = kelId;
            const bool stored = SyncTestsStore::insertTest(descriptor.value(QStringLiteral("pageId")).toString(),
                                                           descriptor.value(QStringLiteral("areaId")).toString(),
                                                           descriptor.value(QStringLiteral("result")).toString(),
                                                           report, syncId, timestamp, record);
            result = stored && !report.isEmpty();
        } else if (kind && kind->travel != ContentKind::Descriptor && kind->store) {
            // The unpacked folder is deleted before this method returns, so the store function
            // must copy whatever it keeps. The two callbacks lend it this class's copy routines
            // for that.
            ContentKind::Received received = receivedContent(syncId, issueCode, descriptor, timestamp, uri, userId);
            received.kelId = kelId;
            received.folder = extraction;
            received.files = files;
            received.copyFiles = [this](const QStringList &names, const QString &from, const QString &to,
                                        bool *allCopied) { return copyAttachmentToFolder(names, from, to, allCopied); };
            received.copyFolder = [this](const QString &from, const QString &to) {
                return copyNotebookAttachmentsToFolder(from, to);
            };
            result = kind->store(received);
        } else {
            qWarning() << "SyncPostprocessor::handleZipResource() Invalid res type" << resTypeName(resType);
        }
    }

    // Reached after success and failure alike, so neither the zip nor the unpacked folder is left
    // for the next run.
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
    // Malformed JSON gives an empty map, whose empty issue code is then refused below.
    const QVariantMap descriptor = QJsonDocument::fromJson(data).toVariant().toMap();
    const QVariantMap metadata = m_current_action->getMetadata();
    const QString issueCode = descriptor.value(CM_KEY_ISSUE_CODE).toString();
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
    // Whether the folder was made is judged by looking for it, not by the result of
    // ensureFolder().
    if (issueFolder.isEmpty() || !QFileInfo(issueFolder).isDir()) {
        qWarning() << "SyncPostprocessor::handleJsonResource() Unable to create the issue folder" << issueFolder;
        return false;
    }

    bool result = false;
    const int resType = m_current_action->getResType();
    const ContentKind *kind = ContentKinds::find(resType);
    // Counterpart of the test in the zip handler: each excludes the kinds that travel only the
    // other way, and a kind bound to neither passes both.
    if (kind && kind->travel != ContentKind::Package && kind->store) {
        // The resource id, folder, files and copy functions stay unset, as no package comes with a
        // JSON resource.
        result = kind->store(receivedContent(syncId, issueCode, descriptor, timestamp, uri, userId));
    } else if (!kind || (kind->home != ContentKind::TestStore && kind->home != ContentKind::Nowhere)) {
        // Kinds at home in the test store or nowhere are not reported as invalid, yet the result
        // stays false and the action ends in error.
        qWarning() << "SyncPostprocessor::handleJsonResource() Invalid res type" << resTypeName(resType);
    }
    if (!result)
        qWarning() << "SyncPostprocessor::handleJsonResource() Unable to insert item in db" << syncId;
    return result;
}
