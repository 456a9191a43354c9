#include "downloads/issuedownloadmanager.h"

#include "downloads/downloadmanager.h"
#include "downloads/issuefolderlock.h"
#include "downloads/packagecheck.h"
#include "downloads/webserviceapi.h"
#include "foundation/filemanager.h"
#include "foundation/pathguard.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QtConcurrent>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// How long a waiting issue waits for its folder when another writer (the
// descriptor run) holds it, before trying again.
const int kClaimRetryMs = 100;

// The package stays where it is until the whole issue is in place: the
// install removes it, and so do a failure and a cancel.
bool unzipPackage(const QString &zipName, const QString &sourceFolder, const QString &destinationFolder)
{
    return FileManager::unzipFile(zipName, sourceFolder, destinationFolder, false, true);
}

bool isRealFolder(const QFileInfo &info) { return info.isDir() && !info.isSymLink(); }

// Moves every entry of `from` into `to`: folders present on both sides are
// merged, files replace their old copy in one step (a rename), and what
// `to` holds beside them stays. An entry of `to` that is in the way (a link,
// or a file where a folder comes, or the other way round) is removed first.
// True when every entry was moved.
bool moveContents(const QString &from, const QString &to)
{
    const QStringList names =
        QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    bool moved = true;
    for (const QString &name : names) {
        const QString source = from + QLatin1Char('/') + name;
        const QString target = to + QLatin1Char('/') + name;
        const QFileInfo sourceInfo(source);
        const QFileInfo targetInfo(target);
        if (isRealFolder(sourceInfo) && isRealFolder(targetInfo)) {
            if (moveContents(source, target))
                QDir().rmdir(source);
            else
                moved = false;
            continue;
        }
        if (targetInfo.isSymLink() || (targetInfo.exists() && isRealFolder(sourceInfo) != isRealFolder(targetInfo))) {
            if (isRealFolder(targetInfo))
                QDir(target).removeRecursively();
            else
                QFile::remove(target);
        }
        if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0) {
            qWarning() << "IssueDownloadManager: unable to move" << source << "to" << target << ":"
                       << std::strerror(errno);
            moved = false;
        }
    }
    return moved;
}

bool writeMarker(const QString &path, QString *error = nullptr)
{
    QFile marker(path);
    if (!marker.open(QIODevice::WriteOnly)) {
        if (error)
            *error = marker.errorString();
        return false;
    }
    marker.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    marker.close();
    return true;
}

} // namespace

IssueDownloadManager::IssueDownloadManager(QObject *parent)
    : QObject(parent)
{
    connect(this, &IssueDownloadManager::elementAdded, this, &IssueDownloadManager::downloadFirst,
            Qt::QueuedConnection);
    connect(this, &IssueDownloadManager::downloadComplete, this, &IssueDownloadManager::downloadFirst,
            Qt::QueuedConnection);
    connect(this, &IssueDownloadManager::allHeadComplete, this, &IssueDownloadManager::startDownload,
            Qt::QueuedConnection);
}

IssueDownloadManager::~IssueDownloadManager()
{
    // Running unzips are not interrupted: wait for each to end.
    for (UnpackBatch *batch : qAsConst(m_batches)) {
        for (QFutureWatcher<bool> *watcher : qAsConst(batch->watchers)) {
            watcher->disconnect(this);
            watcher->waitForFinished();
        }
    }
    // An issue whose packages were all in and are now all unpacked is
    // installed all the same.
    if (m_batch && m_phase == Phase::Unpacking) {
        bool unpacked = true;
        for (QFutureWatcher<bool> *watcher : qAsConst(m_batch->watchers))
            unpacked = unpacked && watcher->result();
        const QString code = m_currentIssueCode;
        if (unpacked && moveContents(m_batch->staging, FileManager::getIssueDataFolder(code))) {
            removePackageFiles(code);
            writeMarker(FileManager::getIssueInstalledMarkerPath(code));
        }
    }
    for (UnpackBatch *batch : qAsConst(m_batches)) {
        QDir(batch->staging).removeRecursively();
        qDeleteAll(batch->watchers);
        if (batch->ownsClaim)
            IssueFolderLock::release(batch->issueCode);
        delete batch;
    }
    m_batches.clear();
    m_batch = nullptr;
    if (m_holdsClaim)
        IssueFolderLock::release(m_currentIssueCode);
}

QString IssueDownloadManager::stagingFolder(const QString &issueCode)
{
    // Beside the issues, not in them: the issue folder holds nothing that is
    // not in place. On the same disk, so that moving into place is renaming.
    if (FileManager::getIssueFolder(issueCode).isEmpty())
        return QString();
    return FileManager::getUnpackingFolder() + issueCode + QLatin1Char('/');
}

void IssueDownloadManager::setDownloadManager(DownloadManager *downloadManager) { m_downloader = downloadManager; }

QList<IssueDownloadManager::Package> IssueDownloadManager::packages()
{
    static const QList<Package> list = {
        {QStringLiteral("iDesc"), FileManager::getIssueZipName()},
        {QStringLiteral("artPack"), FileManager::getArticlesZipName()},
        {QStringLiteral("extraPack"), FileManager::getExtrasZipName()},
        {QStringLiteral("pdfPack"), FileManager::getPagesZipName()},
        {QStringLiteral("thumbPack"), FileManager::getThumbsZipName()},
        {QStringLiteral("searchData"), FileManager::getSearchDataZipName()},
    };
    return list;
}

bool IssueDownloadManager::isRequiredKind(const QString &kind)
{
    return kind == QLatin1String("iDesc") || kind == QLatin1String("pdfPack");
}

QString IssueDownloadManager::packageUrl(const QString &kind, const QString &issueCode) const
{
    WebserviceAPI *api = WebserviceAPI::getInstance();
    if (kind == m_kindDescriptor)
        return api->getIssueDescriptorUrl(issueCode);
    if (kind == m_kindArticles)
        return api->getArticlesUrl(issueCode);
    if (kind == m_kindExtras)
        return api->getExtrasUrl(issueCode);
    if (kind == m_kindPdf)
        return api->getPdfPackUrl(issueCode);
    if (kind == m_kindThumbs)
        return api->getRasterUrl(issueCode, m_rasterSize);
    if (kind == m_kindSearch)
        return api->getSearchDataUrl(issueCode);
    return QString();
}

// ---- Queue --------------------------------------------------------------

void IssueDownloadManager::downloadIssue(const QString &issueCode)
{
    std::unique_lock<std::mutex> locker(m_lock);
    m_waiting.append(issueCode);
    emit elementAdded();
}

void IssueDownloadManager::scheduleNext()
{
    QMetaObject::invokeMethod(this, &IssueDownloadManager::downloadFirst, Qt::QueuedConnection);
}

void IssueDownloadManager::disconnectDownloader()
{
    if (!m_downloader)
        return;
    disconnect(m_downloader, nullptr, this, nullptr);
    disconnect(this, nullptr, m_downloader, nullptr);
}

void IssueDownloadManager::downloadFirst()
{
    std::unique_lock<std::mutex> locker(m_lock);
    if (!m_currentIssueCode.isEmpty() || m_waiting.isEmpty())
        return;

    const QString code = m_waiting.first();
    if (!PathGuard::isSafeComponent(code) || !m_downloader) {
        m_waiting.removeFirst();
        locker.unlock();
        qWarning() << "IssueDownloadManager::downloadFirst() Refusing to download issue" << code
                   << (m_downloader ? "(its code cannot name a folder)" : "(no downloader set)");
        emit downloadFailed(code);
        scheduleNext();
        return;
    }
    if (!IssueFolderLock::tryClaim(code)) {
        // The descriptor run is unpacking into this issue's folder right
        // now; come back when it is done.
        locker.unlock();
        QTimer::singleShot(kClaimRetryMs, this, &IssueDownloadManager::downloadFirst);
        return;
    }
    m_waiting.removeFirst();
    m_currentIssueCode = code;
    m_holdsClaim = true;
    m_phase = Phase::Sizing;
    m_unzipCounter = 0;
    ++m_attempt;
    m_pendingKinds.clear();
    m_packageSizes.clear();
    m_receivedSizes.clear();
    for (const Package &package : packages()) {
        m_packageSizes.insert(package.kind, -1);
        m_receivedSizes.insert(package.kind, 0);
    }

    disconnectDownloader();
    connect(m_downloader, &DownloadManager::headAnswered, this, &IssueDownloadManager::headAnswered);

    // The issue reads as not installed until its new install completes; the
    // marker comes back if this download fails before any file is touched.
    const QString marker = FileManager::getIssueInstalledMarkerPath(code);
    m_wasInstalled = QFile::exists(marker);
    QFile::remove(marker);
    const int attempt = m_attempt;
    locker.unlock();

    // What an interrupted run may have left unpacked goes; the claim keeps
    // every other writer out of the folder meanwhile.
    const QString staging = stagingFolder(code);
    if (!staging.isEmpty() && QFileInfo::exists(staging))
        QDir(staging).removeRecursively();

    // The addresses are built without the lock: building one may wait for
    // the GUI thread, which may be waiting for the lock.
    QMap<QString, QString> urls;
    for (const Package &package : packages())
        urls.insert(package.kind, packageUrl(package.kind, code));

    locker.lock();
    if (m_currentIssueCode != code || m_attempt != attempt || m_phase != Phase::Sizing)
        return; // cancelled meanwhile
    m_urls = urls;
    bool queued = true;
    for (const Package &package : packages()) {
        const QString id = m_idPrefix + QLatin1Char('|') + package.kind + QLatin1Char('|') + code + QLatin1Char('|')
            + QString::number(m_attempt);
        queued = QMetaObject::invokeMethod(m_downloader, "addHead", Qt::AutoConnection, Q_ARG(QString, id),
                                           Q_ARG(QString, m_urls.value(package.kind)))
            && queued;
    }
    if (queued)
        return;
    const QString failedCode = failCurrentLocked("downloadFirst", QStringLiteral("the downloader refused addHead"));
    locker.unlock();
    emit downloadFailed(failedCode);
    scheduleNext();
}

// True when the id names a package of the current issue; *kind receives it.
bool IssueDownloadManager::belongsToCurrent(const QString &id, QString *kind) const
{
    const QStringList fields = id.split(QLatin1Char('|'));
    if (fields.size() < 3 || fields.at(0) != m_idPrefix || m_currentIssueCode.isEmpty()
        || fields.at(2) != m_currentIssueCode)
        return false;
    if (!m_packageSizes.contains(fields.at(1)))
        return false;
    // HEAD ids carry the attempt, so that a late answer to an abandoned
    // attempt of the same issue is not taken for a new one.
    if (fields.size() >= 4 && fields.at(3) != QString::number(m_attempt))
        return false;
    *kind = fields.at(1);
    return true;
}

// ---- Sizing -------------------------------------------------------------

void IssueDownloadManager::headAnswered(const QString &id, int httpStatus, qlonglong contentLength,
                                        const QString &contentType, int networkError)
{
    QString failedCode;
    {
        std::unique_lock<std::mutex> locker(m_lock);
        QString kind;
        if (m_phase != Phase::Sizing || !belongsToCurrent(id, &kind) || m_packageSizes.value(kind) != -1)
            return;

        const bool answered = networkError == 0 && httpStatus >= 200 && httpStatus < 300;
        QString problem;
        qlonglong size = 0;
        if (answered) {
            if (DownloadManager::isRefusedContentType(contentType))
                problem = QStringLiteral("its size answer is of the wrong type \"%1\"").arg(contentType);
            else if (contentType.isEmpty())
                size = 0; // no content type: the package is absent
            else if (contentLength < 0)
                problem = QStringLiteral("its size answer has no Content-Length");
            else
                size = contentLength;
        } else if (httpStatus == 404 || httpStatus == 410) {
            size = 0; // the issue has no such package
        } else {
            problem = QStringLiteral("its size could not be asked (HTTP status %1, network error %2)")
                          .arg(httpStatus)
                          .arg(networkError);
        }
        if (problem.isEmpty() && size == 0 && isRequiredKind(kind))
            problem = QStringLiteral("the required package is not available");
        if (!problem.isEmpty()) {
            failedCode = failCurrentLocked("headComplete", QStringLiteral("package %1: %2").arg(kind, problem));
        } else {
            if (size == 0)
                qWarning() << "IssueDownloadManager::headComplete() No package" << kind << "for" << m_currentIssueCode
                           << "- skipped";
            locker.unlock();
            headComplete(id, size);
            return;
        }
    }
    if (!failedCode.isEmpty()) {
        emit downloadFailed(failedCode);
        scheduleNext();
    }
}

void IssueDownloadManager::headComplete(const QString &id, qlonglong contentSize)
{
    std::unique_lock<std::mutex> locker(m_lock);
    QString kind;
    if (m_phase != Phase::Sizing || !belongsToCurrent(id, &kind))
        return;
    m_packageSizes[kind] = contentSize;
    if (allHeadsAnswered())
        emit allHeadComplete();
}

bool IssueDownloadManager::allHeadsAnswered() const
{
    for (const Package &package : packages()) {
        if (m_packageSizes.value(package.kind, 0) == -1)
            return false;
    }
    return true;
}

// ---- Downloading --------------------------------------------------------

void IssueDownloadManager::startDownload()
{
    QString failedCode;
    {
        std::unique_lock<std::mutex> locker(m_lock);
        if (m_phase != Phase::Sizing || m_currentIssueCode.isEmpty() || !allHeadsAnswered())
            return;
        m_phase = Phase::Downloading;
        disconnect(m_downloader, &DownloadManager::headAnswered, this, &IssueDownloadManager::headAnswered);
        connect(m_downloader, &DownloadManager::downloadComplete, this, &IssueDownloadManager::singleDownloadComplete);
        connect(m_downloader, &DownloadManager::downloadProgress, this, &IssueDownloadManager::downloadProgressSlot);
        connect(m_downloader, &DownloadManager::downloadError, this, &IssueDownloadManager::singleDownloadError);

        const QString code = m_currentIssueCode;
        const QString folder = FileManager::getIssueDownloadFolder(code);
        bool queued = true;
        for (const Package &package : packages()) {
            if (m_packageSizes.value(package.kind) == 0)
                continue;
            const QString id = m_idPrefix + QLatin1Char('|') + package.kind + QLatin1Char('|') + code;
            m_pendingKinds.insert(package.kind);
            queued = QMetaObject::invokeMethod(m_downloader, "addDownload", Qt::AutoConnection, Q_ARG(QString, id),
                                               Q_ARG(QString, m_urls.value(package.kind)), Q_ARG(QString, folder),
                                               Q_ARG(QString, package.fileName), Q_ARG(bool, false), Q_ARG(bool, true))
                && queued;
        }
        m_cancelled = false;
        if (m_pendingKinds.isEmpty())
            failedCode = failCurrentLocked("startDownload", QStringLiteral("no package to download"));
        else if (!queued)
            failedCode = failCurrentLocked("startDownload", QStringLiteral("the downloader refused addDownload"));
        else
            emit downloadStarted(code, totalSizeLocked());
    }
    if (!failedCode.isEmpty()) {
        emit downloadFailed(failedCode);
        scheduleNext();
    }
}

void IssueDownloadManager::downloadProgressSlot(const QString &id, qlonglong currentSize, qlonglong totalSize)
{
    Q_UNUSED(totalSize)
    std::unique_lock<std::mutex> locker(m_lock);
    QString kind;
    if (m_phase != Phase::Downloading || !belongsToCurrent(id, &kind) || !m_pendingKinds.contains(kind))
        return;
    m_receivedSizes[kind] = currentSize;
    emit downloadProgress(m_currentIssueCode, partialSizeLocked(), totalSizeLocked());
}

void IssueDownloadManager::singleDownloadError(const QString &id, const QString &error)
{
    QString failedCode;
    {
        std::unique_lock<std::mutex> locker(m_lock);
        QString kind;
        if (m_phase != Phase::Downloading || !belongsToCurrent(id, &kind) || !m_pendingKinds.contains(kind))
            return;
        failedCode = failCurrentLocked(
            "singleDownloadError", QStringLiteral("package %1 could not be downloaded (error %2)").arg(kind, error));
    }
    emit downloadFailed(failedCode);
    scheduleNext();
}

void IssueDownloadManager::singleDownloadComplete(const QString &id)
{
    QString failedCode;
    {
        std::unique_lock<std::mutex> locker(m_lock);
        QString kind;
        if (m_phase != Phase::Downloading || !belongsToCurrent(id, &kind) || !m_pendingKinds.contains(kind))
            return;
        const QString code = m_currentIssueCode;
        const QString folder = FileManager::getIssueDownloadFolder(code);
        QString fileName;
        for (const Package &package : packages()) {
            if (package.kind == kind)
                fileName = package.fileName;
        }
        const qlonglong written = QFileInfo(folder + fileName).size();
        QString problem;
        if (written != m_packageSizes.value(kind)) {
            problem = QStringLiteral("package %1 has %2 bytes where its size answer announced %3")
                          .arg(kind)
                          .arg(written)
                          .arg(m_packageSizes.value(kind));
        } else {
            // A package is unpacked only when it is a sound zip; the check
            // reads its directory alone.
            const QString reason = PackageCheck::checkZip(folder + fileName);
            if (!reason.isEmpty())
                problem = QStringLiteral("package %1 refused: %2").arg(kind, reason);
        }
        if (!problem.isEmpty()) {
            failedCode = failCurrentLocked("singleDownloadComplete", problem);
        } else {
            m_pendingKinds.remove(kind);
            m_receivedSizes[kind] = m_packageSizes.value(kind);
            // Unpacked into the staging folder while the next package
            // downloads.
            startUnzipLocked(kind);
            if (!allPackagesDownloaded())
                return;

            disconnectDownloader();
            if (m_cancelled)
                return;
            m_phase = Phase::Unpacking;
            m_unzipCounter = qMax(1, m_batch->pending);
            emit unzipping(code);
        }
    }
    if (!failedCode.isEmpty()) {
        emit downloadFailed(failedCode);
        scheduleNext();
    }
}

bool IssueDownloadManager::allPackagesDownloaded() const
{
    for (const Package &package : packages()) {
        if (m_receivedSizes.value(package.kind, 0) != m_packageSizes.value(package.kind, 0))
            return false;
    }
    return true;
}

// ---- Unpacking and install ---------------------------------------------

// Starts the unzip of one package of the current issue; the lock is held.
void IssueDownloadManager::startUnzipLocked(const QString &kind)
{
    const QString code = m_currentIssueCode;
    if (!m_batch) {
        m_batch = new UnpackBatch;
        m_batch->issueCode = code;
        m_batch->attempt = m_attempt;
        m_batch->staging = stagingFolder(code);
        m_batches.append(m_batch);
        FileManager::ensureFolder(m_batch->staging);
    }
    QString zipName;
    for (const Package &package : packages()) {
        if (package.kind == kind)
            zipName = package.fileName;
    }
    // The staging folder stands for the issue folder: every package lands
    // where it would land there.
    QString destination = m_batch->staging;
    if (kind == m_kindThumbs) {
        destination += QDir(FileManager::getIssueFolder(code)).relativeFilePath(FileManager::getIssueThumbsFolder(code))
            + QLatin1Char('/');
    }
    auto *watcher = new QFutureWatcher<bool>;
    connect(watcher, &QFutureWatcher<bool>::finished, this, &IssueDownloadManager::fileUnzipped);
    m_batch->watchers.append(watcher);
    m_batch->kinds.append(kind);
    ++m_batch->pending;
    watcher->setFuture(
        QtConcurrent::run(unzipPackage, zipName, FileManager::getIssueDownloadFolder(code), destination));
}

IssueDownloadManager::UnpackBatch *IssueDownloadManager::batchOf(QFutureWatcher<bool> *watcher) const
{
    for (UnpackBatch *batch : m_batches) {
        if (batch->watchers.contains(watcher))
            return batch;
    }
    return nullptr;
}

void IssueDownloadManager::fileUnzipped()
{
    auto *watcher = static_cast<QFutureWatcher<bool> *>(sender());
    QString failedCode;
    QString installCode;
    int installAttempt = 0;
    {
        std::unique_lock<std::mutex> locker(m_lock);
        UnpackBatch *batch = batchOf(watcher);
        if (!batch)
            return;
        const QString kind = batch->kinds.at(batch->watchers.indexOf(watcher));
        const bool unpacked = watcher->result();
        if (!unpacked)
            batch->failedKinds.append(kind);
        --batch->pending;
        if (batch->abandoned) {
            // The attempt is over; its staging folder goes once its last
            // unzip has ended.
            if (batch->pending == 0)
                QMetaObject::invokeMethod(this, &IssueDownloadManager::dropFinishedBatches, Qt::QueuedConnection);
            return;
        }
        if (!unpacked) {
            // The packages still to come are not waited for.
            failedCode = failCurrentLocked("fileUnzipped", QStringLiteral("unpacking failed for %1").arg(kind));
        } else if (m_phase == Phase::Unpacking) {
            m_unzipCounter = qMax(1, batch->pending);
            if (batch->pending == 0) {
                m_phase = Phase::Installing;
                m_wasInstalled = false; // from here on the old files are being replaced
                installCode = m_currentIssueCode;
                installAttempt = m_attempt;
            }
        }
    }
    if (!installCode.isEmpty()) {
        install(installCode, installAttempt);
        return;
    }
    if (!failedCode.isEmpty()) {
        emit downloadFailed(failedCode);
        scheduleNext();
    }
}

// Moves the unpacked issue into its folder and marks it installed. Runs
// without the lock, so that the GUI thread's queries never wait for the
// files; a cancel meanwhile leaves the issue unmarked.
void IssueDownloadManager::install(const QString &issueCode, int attempt)
{
    const QString staging = stagingFolder(issueCode);
    const bool moved =
        moveContents(QDir::cleanPath(staging), QDir::cleanPath(FileManager::getIssueDataFolder(issueCode)));

    QString completedCode;
    QString failedCode;
    UnpackBatch *done = nullptr;
    {
        std::unique_lock<std::mutex> locker(m_lock);
        if (m_currentIssueCode != issueCode || m_attempt != attempt || m_phase != Phase::Installing) {
            qWarning() << "IssueDownloadManager::install() Issue" << issueCode
                       << "was cancelled while its files were moved into place; it is not marked installed";
            return;
        }
        QString error;
        if (!moved) {
            failedCode =
                failCurrentLocked("install", QStringLiteral("the unpacked files could not be moved into place"));
        } else {
            // The packages leave the issue folder now and are deleted once
            // the issue is announced: deleting large files can take a while.
            for (const Package &package : packages()) {
                const QString zip = FileManager::getIssueDownloadFolder(issueCode) + package.fileName;
                if (QFileInfo::exists(zip)
                    && std::rename(QFile::encodeName(zip).constData(),
                                   QFile::encodeName(staging + package.fileName).constData())
                        != 0)
                    QFile::remove(zip);
            }
            if (!writeMarker(FileManager::getIssueInstalledMarkerPath(issueCode), &error)) {
                failedCode =
                    failCurrentLocked("install", QStringLiteral("the install marker cannot be written: %1").arg(error));
            } else {
                done = m_batch;
                m_batch = nullptr;
                m_batches.removeAll(done);
                if (m_holdsClaim)
                    IssueFolderLock::release(issueCode);
                m_holdsClaim = false;
                m_currentIssueCode.clear();
                m_phase = Phase::Idle;
                m_unzipCounter = 0;
                completedCode = issueCode;
            }
        }
    }
    if (done) {
        for (QFutureWatcher<bool> *w : qAsConst(done->watchers))
            w->deleteLater();
        delete done;
    }
    if (!completedCode.isEmpty()) {
        emit downloadComplete(completedCode);
        QDir(staging).removeRecursively();
    }
    if (!failedCode.isEmpty()) {
        emit downloadFailed(failedCode);
        scheduleNext();
    }
}

// The current attempt is over (failed or cancelled); the lock is held. Its
// unzips still running are left to end, and the folder claim stays with
// them until then.
void IssueDownloadManager::abandonBatchLocked()
{
    if (!m_batch) {
        if (m_holdsClaim)
            IssueFolderLock::release(m_currentIssueCode);
        m_holdsClaim = false;
        return;
    }
    m_batch->abandoned = true;
    m_batch->ownsClaim = m_holdsClaim;
    m_holdsClaim = false;
    m_batch = nullptr;
    QMetaObject::invokeMethod(this, &IssueDownloadManager::dropFinishedBatches, Qt::QueuedConnection);
}

// Removes the staging folders of the abandoned attempts whose unzips have
// all ended, then gives their folder claims back.
void IssueDownloadManager::dropFinishedBatches()
{
    QList<UnpackBatch *> finished;
    {
        std::unique_lock<std::mutex> locker(m_lock);
        for (UnpackBatch *batch : qAsConst(m_batches)) {
            if (batch->abandoned && batch->pending == 0)
                finished.append(batch);
        }
        for (UnpackBatch *batch : qAsConst(finished))
            m_batches.removeAll(batch);
    }
    for (UnpackBatch *batch : qAsConst(finished)) {
        if (!batch->staging.isEmpty())
            QDir(batch->staging).removeRecursively();
        if (batch->ownsClaim)
            IssueFolderLock::release(batch->issueCode);
        for (QFutureWatcher<bool> *w : qAsConst(batch->watchers))
            w->deleteLater();
        delete batch;
    }
}

// ---- Failure ------------------------------------------------------------

void IssueDownloadManager::removePackageFiles(const QString &issueCode) { FileManager::removeIssuePackages(issueCode); }

// Ends the current issue as failed; the lock is held. Returns the code to
// announce with downloadFailed once the lock is released.
QString IssueDownloadManager::failCurrentLocked(const char *context, const QString &reason)
{
    const QString code = m_currentIssueCode;
    qWarning().noquote() << QStringLiteral("IssueDownloadManager::%1() Download of issue \"%2\" failed: %3")
                                .arg(QLatin1String(context), code, reason);
    if (m_downloader)
        m_downloader->removeIssueDownloads(code);
    disconnectDownloader();
    removePackageFiles(code);
    // Until the move into place the issue's own files were not touched.
    if (m_wasInstalled)
        writeMarker(FileManager::getIssueInstalledMarkerPath(code));
    abandonBatchLocked();
    m_wasInstalled = false;
    m_pendingKinds.clear();
    m_currentIssueCode.clear();
    m_phase = Phase::Idle;
    m_unzipCounter = 0;
    return code;
}

// ---- Sizes and state queries -------------------------------------------

qlonglong IssueDownloadManager::totalSizeLocked() const
{
    if (m_packageSizes.isEmpty())
        return 0;
    if (!allHeadsAnswered())
        return -1;
    qlonglong total = 0;
    for (qlonglong size : m_packageSizes)
        total += size;
    return total;
}

qlonglong IssueDownloadManager::partialSizeLocked() const
{
    qlonglong total = 0;
    for (qlonglong size : m_receivedSizes)
        total += size;
    return total;
}

qlonglong IssueDownloadManager::getTotalSize() const
{
    std::unique_lock<std::mutex> locker(m_lock);
    return totalSizeLocked();
}

qlonglong IssueDownloadManager::getPartialSize() const
{
    std::unique_lock<std::mutex> locker(m_lock);
    return partialSizeLocked();
}

bool IssueDownloadManager::isDownloaded(const QString &issueCode) const
{
    if (issueCode.isEmpty())
        return false;
    const QString marker = FileManager::getIssueInstalledMarkerPath(issueCode);
    return !marker.isEmpty() && QFile::exists(marker);
}

bool IssueDownloadManager::isDownloading(const QString &issueCode) const
{
    if (issueCode.isEmpty())
        return false;
    std::unique_lock<std::mutex> locker(m_lock);
    return issueCode == m_currentIssueCode && m_unzipCounter == 0;
}

bool IssueDownloadManager::isUnzipping(const QString &issueCode) const
{
    if (issueCode.isEmpty())
        return false;
    std::unique_lock<std::mutex> locker(m_lock);
    return issueCode == m_currentIssueCode && m_unzipCounter > 0;
}

bool IssueDownloadManager::isInQueue(const QString &issueCode) const
{
    if (issueCode.isEmpty())
        return false;
    std::unique_lock<std::mutex> locker(m_lock);
    return m_waiting.contains(issueCode);
}

bool IssueDownloadManager::isBusy() const
{
    std::unique_lock<std::mutex> locker(m_lock);
    return !m_currentIssueCode.isEmpty();
}

// ---- Cancelling ---------------------------------------------------------

void IssueDownloadManager::cancelDownload(const QString &issueCode)
{
    bool startNext = false;
    {
        std::unique_lock<std::mutex> locker(m_lock);
        if (m_waiting.contains(issueCode)) {
            // Only the waiting issue leaves; the current one goes on.
            m_waiting.removeAll(issueCode);
        } else if (issueCode.isEmpty() || issueCode != m_currentIssueCode) {
            // Neither waiting nor under way: nothing to cancel, and the
            // current download must go on undisturbed.
            return;
        } else {
            if (m_downloader)
                m_downloader->removeIssueDownloads(issueCode);
            // The packages received so far are of no further use: a new
            // download fetches every one again.
            removePackageFiles(issueCode);
            m_cancelled = true;
            // Before the move into place nothing of the installed files was
            // touched: an installed issue stays installed.
            if (m_wasInstalled && m_phase != Phase::Installing)
                writeMarker(FileManager::getIssueInstalledMarkerPath(issueCode));
            // What was unpacked so far goes on the manager's thread, once
            // the unzips still running have ended.
            abandonBatchLocked();
            m_wasInstalled = false;
            m_pendingKinds.clear();
            m_currentIssueCode.clear();
            m_phase = Phase::Idle;
            m_unzipCounter = 0;
            startNext = !m_waiting.isEmpty();
        }
    }
    emit downloadFailed(issueCode);
    if (startNext)
        scheduleNext();
}
