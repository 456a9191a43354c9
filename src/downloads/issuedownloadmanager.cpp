#include "downloads/issuedownloadmanager.h"

#include "downloads/downloadmanager.h"
#include "downloads/issuefolderlock.h"
#include "downloads/packagecheck.h"
#include "downloads/webserviceapi.h"
#include "foundation/filemanager.h"
#include "foundation/pathguard.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <QTimer>
#include <QtConcurrent>

namespace {

// How long a waiting issue waits for its folder when another writer (the
// descriptor run) holds it, before trying again.
const int kClaimRetryMs = 100;

bool unzipPackage(const QString &zipName, const QString &sourceFolder, const QString &destinationFolder)
{
    return FileManager::unzipFile(zipName, sourceFolder, destinationFolder, true, true);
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
            watcher->cancel();
            watcher->waitForFinished();
            delete watcher;
        }
        IssueFolderLock::release(batch->issueCode);
        delete batch;
    }
    m_batches.clear();
    if (m_holdsClaim)
        IssueFolderLock::release(m_currentIssueCode);
}

void IssueDownloadManager::setDownloadManager(DownloadManager *downloadManager)
{
    m_downloader = downloadManager;
}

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

    // The addresses are built without the lock: building one may wait for
    // the GUI thread, which may be waiting for the lock.
    QMap<QString, QString> urls;
    for (const Package &package : packages())
        urls.insert(package.kind, packageUrl(package.kind, code));

    locker.lock();
    if (m_currentIssueCode != code || m_attempt != attempt || m_phase != Phase::Sizing)
        return;  // cancelled meanwhile
    m_urls = urls;
    bool queued = true;
    for (const Package &package : packages()) {
        const QString id = m_idPrefix + QLatin1Char('|') + package.kind + QLatin1Char('|') + code
            + QLatin1Char('|') + QString::number(m_attempt);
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
                size = 0;  // no content type: the package is absent
            else if (contentLength < 0)
                problem = QStringLiteral("its size answer has no Content-Length");
            else
                size = contentLength;
        } else if (httpStatus == 404 || httpStatus == 410) {
            size = 0;  // the issue has no such package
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
                qWarning() << "IssueDownloadManager::headComplete() No package" << kind << "for"
                           << m_currentIssueCode << "- skipped";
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
        connect(m_downloader, &DownloadManager::downloadComplete, this,
                &IssueDownloadManager::singleDownloadComplete);
        connect(m_downloader, &DownloadManager::downloadProgress, this,
                &IssueDownloadManager::downloadProgressSlot);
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
                                               Q_ARG(QString, package.fileName), Q_ARG(bool, false),
                                               Q_ARG(bool, true))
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
        failedCode = failCurrentLocked("singleDownloadError",
                                       QStringLiteral("package %1 could not be downloaded (error %2)").arg(kind, error));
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
        if (written != m_packageSizes.value(kind)) {
            failedCode = failCurrentLocked(
                "singleDownloadComplete",
                QStringLiteral("package %1 has %2 bytes where its size answer announced %3")
                    .arg(kind)
                    .arg(written)
                    .arg(m_packageSizes.value(kind)));
        } else {
            m_pendingKinds.remove(kind);
            m_receivedSizes[kind] = m_packageSizes.value(kind);
            if (!allPackagesDownloaded())
                return;

            disconnectDownloader();
            if (m_cancelled)
                return;

            // Every package must be a sound zip before anything is unpacked,
            // so that a bad package leaves the installed files untouched.
            QString problem;
            for (const Package &package : packages()) {
                if (m_packageSizes.value(package.kind) == 0)
                    continue;
                const QString reason = PackageCheck::checkZip(folder + package.fileName);
                if (!reason.isEmpty()) {
                    problem = QStringLiteral("package %1 refused: %2").arg(package.kind, reason);
                    break;
                }
            }
            if (!problem.isEmpty()) {
                failedCode = failCurrentLocked("singleDownloadComplete", problem);
            } else {
                m_phase = Phase::Unpacking;
                m_wasInstalled = false;  // from here on the old files are being replaced

                auto *batch = new UnpackBatch;
                batch->issueCode = code;
                batch->attempt = m_attempt;
                // Unzip order: descriptor, pages, articles, extras, thumbnails,
                // search data.
                const QStringList order = {m_kindDescriptor, m_kindPdf, m_kindArticles,
                                           m_kindExtras, m_kindThumbs, m_kindSearch};
                for (const QString &unzipKind : order) {
                    if (m_packageSizes.value(unzipKind) == 0)
                        continue;
                    QString zipName;
                    for (const Package &package : packages()) {
                        if (package.kind == unzipKind)
                            zipName = package.fileName;
                    }
                    QString destination = folder;
                    if (unzipKind == m_kindDescriptor)
                        destination = FileManager::getIssueDataFolder(code);
                    else if (unzipKind == m_kindThumbs)
                        destination = FileManager::getIssueThumbsFolder(code);
                    auto *watcher = new QFutureWatcher<bool>;
                    connect(watcher, &QFutureWatcher<bool>::finished, this, &IssueDownloadManager::fileUnzipped);
                    batch->watchers.append(watcher);
                    batch->kinds.append(unzipKind);
                    watcher->setFuture(QtConcurrent::run(unzipPackage, zipName, folder, destination));
                }
                batch->pending = batch->watchers.size();
                m_unzipCounter = batch->pending;
                m_batches.append(batch);
                // The folder claim now belongs to the unpacking: it is
                // released when the last unzip of this batch has ended.
                m_holdsClaim = false;
                emit unzipping(code);
            }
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

void IssueDownloadManager::fileUnzipped()
{
    auto *watcher = static_cast<QFutureWatcher<bool> *>(sender());
    UnpackBatch *batch = nullptr;
    for (UnpackBatch *candidate : qAsConst(m_batches)) {
        if (candidate->watchers.contains(watcher))
            batch = candidate;
    }
    if (!batch)
        return;

    QString completedCode;
    QString failedCode;
    {
        std::unique_lock<std::mutex> locker(m_lock);
        const int index = batch->watchers.indexOf(watcher);
        if (!watcher->isCanceled() && !watcher->result())
            batch->failedKinds.append(batch->kinds.at(index));
        --batch->pending;
        const bool current = batch->issueCode == m_currentIssueCode && batch->attempt == m_attempt
            && m_phase == Phase::Unpacking;
        if (current)
            m_unzipCounter = batch->pending;
        if (batch->pending > 0)
            return;

        m_batches.removeAll(batch);
        if (current) {
            const QString code = m_currentIssueCode;
            if (!batch->failedKinds.isEmpty()) {
                failedCode = failCurrentLocked("fileUnzipped",
                                               QStringLiteral("unpacking failed for %1").arg(batch->failedKinds.join(", ")));
            } else {
                QFile marker(FileManager::getIssueInstalledMarkerPath(code));
                if (marker.open(QIODevice::WriteOnly))
                    marker.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                if (!marker.isOpen()) {
                    failedCode = failCurrentLocked(
                        "fileUnzipped", QStringLiteral("the install marker cannot be written: %1").arg(marker.errorString()));
                } else {
                    marker.close();
                    m_currentIssueCode.clear();
                    m_phase = Phase::Idle;
                    m_unzipCounter = 0;
                    completedCode = code;
                }
            }
        } else {
            qWarning() << "IssueDownloadManager::fileUnzipped() Unpacking of cancelled issue" << batch->issueCode
                       << "ended; it is not marked installed";
        }
        IssueFolderLock::release(batch->issueCode);
    }
    for (QFutureWatcher<bool> *w : qAsConst(batch->watchers))
        w->deleteLater();
    delete batch;

    if (!completedCode.isEmpty())
        emit downloadComplete(completedCode);
    if (!failedCode.isEmpty()) {
        emit downloadFailed(failedCode);
        scheduleNext();
    }
}

// ---- Failure ------------------------------------------------------------

void IssueDownloadManager::removePackageFiles(const QString &issueCode)
{
    const QString folder = FileManager::getIssueDownloadFolder(issueCode);
    if (folder.isEmpty())
        return;
    for (const Package &package : packages())
        QFile::remove(folder + package.fileName);
}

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
    if (m_wasInstalled && m_phase != Phase::Unpacking) {
        QFile marker(FileManager::getIssueInstalledMarkerPath(code));
        if (marker.open(QIODevice::WriteOnly)) {
            marker.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            marker.close();
        }
    }
    if (m_holdsClaim)
        IssueFolderLock::release(code);
    m_holdsClaim = false;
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
            m_cancelled = true;
            if (m_phase != Phase::Unpacking) {
                // Nothing of the installed files was touched yet.
                if (m_wasInstalled) {
                    QFile marker(FileManager::getIssueInstalledMarkerPath(issueCode));
                    if (marker.open(QIODevice::WriteOnly)) {
                        marker.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                        marker.close();
                    }
                }
                if (m_holdsClaim)
                    IssueFolderLock::release(issueCode);
                m_holdsClaim = false;
            }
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
