/*
 * Queues three downloads per issue and counts their answers until the run is over.
 * updateIssueList() picks the issues and opens a new run; startDownloads() then sets the counter,
 * connects the slots and queues the requests. Kind, issue code and run number travel inside the
 * request id, and the completion slot reads them back to choose its action. Success and failure
 * both lower the counter, and complete() follows when it reaches zero.
 */
#include "downloads/issuedescriptordownloadmanager.h"

#include "accounts/sso.h"
#include "accounts/usercatalog.h"
#include "downloads/downloadmanager.h"
#include "downloads/issuefolderlock.h"
#include "downloads/packagecheck.h"
#include "downloads/webserviceapi.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/pathguard.h"
#include "issuedata/catalogmanager.h"

#include <QDebug>
#include <QFile>

IssueDescriptorDownloadManager::IssueDescriptorDownloadManager(DownloadManager *downloadManager, QObject *parent)
    : QObject(parent)
    , m_downloadManager(downloadManager)
{}

IssueDescriptorDownloadManager::~IssueDescriptorDownloadManager() = default;

// An id reads "postSplash|cover|A1|2": prefix, kind, issue code, run. A missing field yields an
// empty string through value().
QString IssueDescriptorDownloadManager::getIdKind(const QString &id) { return id.split(QLatin1Char('|')).value(1); }

QString IssueDescriptorDownloadManager::getIdIssueCode(const QString &id)
{
    return id.split(QLatin1Char('|')).value(2);
}

bool IssueDescriptorDownloadManager::isPostSplashId(const QString &id)
{
    return id.split(QLatin1Char('|')).value(0) == QLatin1String("postSplash");
}

QString IssueDescriptorDownloadManager::stagingFolder()
{
    const QString catalog = FileManager::getCatalogFolder();
    // No separator is added here, so the catalogue folder has to end in a slash.
    return catalog.isEmpty() ? QString() : catalog + QStringLiteral("descriptors/");
}

void IssueDescriptorDownloadManager::updateIssueList()
{
    // startDownloads() connects anew each time; without this step a second run would receive every
    // answer twice.
    if (m_downloadManager)
        disconnect(m_downloadManager, nullptr, this, nullptr);
    m_pending = 0;
    // Requests of an earlier run may still wait in the downloader; their ids carry the old number,
    // so belongsToRun() turns them away.
    ++m_run;

    QStringList releases;
    UserCatalog *userCatalog = SSO::getInstance()->getUserCatalog();
    if (userCatalog)
        releases = userCatalog->getReleases(EditionConfig::getMagazineId());
    CatalogManager::getInstance()->setUserReleaseCodes(releases);
    m_issueCodes = CatalogManager::getInstance()->getIssueCodesToRefresh();
}

// Needs a call of updateIssueList() before each use. With no usable issue code it returns without
// emitting complete().
void IssueDescriptorDownloadManager::startDownloads()
{
    if (!m_downloadManager || m_issueCodes.isEmpty())
        return;
    QStringList codes;
    for (const QString &code : qAsConst(m_issueCodes)) {
        if (PathGuard::isSafeComponent(code))
            codes << code;
        else
            qWarning() << "IssueDescriptorDownloadManager::startDownloads() Skipping catalogue issue code that"
                          " cannot name a folder:"
                       << code;
    }
    if (codes.isEmpty())
        return;
    // Set before anything is queued, since queue() may report a failure at once and lower it: two
    // codes give 6, and one refused call leaves 5.
    m_pending = 3 * codes.size();
    connect(m_downloadManager, &DownloadManager::downloadComplete, this,
            &IssueDescriptorDownloadManager::issueFileDownloadComplete);
    connect(m_downloadManager, &DownloadManager::downloadProgress, this,
            &IssueDescriptorDownloadManager::issueFileDownloadProgress);
    connect(m_downloadManager, &DownloadManager::downloadError, this,
            &IssueDescriptorDownloadManager::issueFileDownloadError);
    for (const QString &code : qAsConst(codes)) {
        queueDescriptorDownload(code);
        queueCoverDownload(code);
        queueThumbDownload(code);
    }
}

void IssueDescriptorDownloadManager::queue(const QString &kind, const QString &issueCode, const QString &url,
                                           const QString &folder, const QString &fileName)
{
    // The fourth field names this run, so that late answers of an earlier
    // run of a reused manager do not count for this one.
    const QString id =
        m_idPrefix + m_idSeparator + kind + m_idSeparator + issueCode + m_idSeparator + QString::number(m_run);
    // Qt looks the method up by name and argument types at run time, so a changed addDownload
    // signature shows up here as a false result, not as a build error. The QString url selects the
    // text overload.
    if (!QMetaObject::invokeMethod(m_downloadManager, "addDownload", Qt::AutoConnection, Q_ARG(QString, id),
                                   Q_ARG(QString, url), Q_ARG(QString, folder), Q_ARG(QString, fileName),
                                   Q_ARG(bool, false), Q_ARG(bool, true))) {
        // Counted as a failed file, so that the run still completes.
        qWarning() << "IssueDescriptorDownloadManager::queue() The downloader refused addDownload for" << kind
                   << issueCode;
        issueFileDownloadError(id, QStringLiteral("-1"));
    }
}

// The file name has to match the one unpackDescriptor() builds from the issue code.
void IssueDescriptorDownloadManager::queueDescriptorDownload(const QString &issueCode)
{
    queue(m_descriptorKind, issueCode, WebserviceAPI::getInstance()->getIssueDescriptorUrl(issueCode), stagingFolder(),
          issueCode + QStringLiteral(".zip"));
}

void IssueDescriptorDownloadManager::queueCoverDownload(const QString &issueCode)
{
    queue(m_coverKind, issueCode, WebserviceAPI::getInstance()->getCoverUrl(issueCode, 75),
          FileManager::getCatalogCoversFolder(), FileManager::getCatalogCoverFileName(issueCode));
}

void IssueDescriptorDownloadManager::queueThumbDownload(const QString &issueCode)
{
    queue(m_thumbKind, issueCode, WebserviceAPI::getInstance()->getCoverUrl(issueCode, 20),
          FileManager::getCatalogThumbsFolder(), FileManager::getCatalogThumbFileName(issueCode));
}

// The slots hear about all requests of the downloader, so foreign prefixes are rejected. During
// run 2 an id ending in "|1" fails, while one with just three fields passes, having no run number
// to compare.
bool IssueDescriptorDownloadManager::belongsToRun(const QString &id) const
{
    const QStringList fields = id.split(QLatin1Char('|'));
    return fields.size() >= 3 && fields.at(0) == m_idPrefix
        && (fields.size() < 4 || fields.at(3) == QString::number(m_run));
}

void IssueDescriptorDownloadManager::issueFileDownloadProgress(const QString &id, qlonglong currentSize,
                                                               qlonglong total)
{
    Q_UNUSED(id)
    Q_UNUSED(currentSize)
    Q_UNUSED(total)
}

void IssueDescriptorDownloadManager::unpackDescriptor(const QString &issueCode)
{
    const QString staging = stagingFolder();
    const QString zipName = issueCode + QStringLiteral(".zip");
    // Claimed before the package is checked and held until unpacking returns. When the claim fails
    // it belongs to another holder, so this branch must not release it.
    if (!IssueFolderLock::tryClaim(issueCode)) {
        // The issue download is writing this folder; it brings its own
        // descriptor package.
        qWarning() << "IssueDescriptorDownloadManager::issueFileDownloadComplete() Issue" << issueCode
                   << "is being downloaded; its descriptor package is dropped";
        QFile::remove(staging + zipName);
        return;
    }
    const QString problem = PackageCheck::checkZip(staging + zipName);
    if (!problem.isEmpty()) {
        qWarning().noquote() << QStringLiteral(
                                    "IssueDescriptorDownloadManager::issueFileDownloadComplete() Descriptor package "
                                    "of \"%1\" refused: %2")
                                    .arg(issueCode, problem);
        QFile::remove(staging + zipName);
    } else {
        FileManager::unzipFile(zipName, staging, FileManager::getIssueDataFolder(issueCode), true, true);
    }
    // Both outcomes of the check arrive here; an early return added above would have to release as
    // well, or the issue would stay claimed.
    IssueFolderLock::release(issueCode);
}

void IssueDescriptorDownloadManager::issueFileDownloadComplete(const QString &id)
{
    if (!belongsToRun(id))
        return;
    // Lowered even if the package is then dropped or refused, so complete() tells that each file
    // was answered, not that each is in place.
    --m_pending;
    const QString kind = getIdKind(id);
    const QString code = getIdIssueCode(id);
    if (kind == m_descriptorKind)
        unpackDescriptor(code);
    else if (kind == m_thumbKind)
        emit issueThumbDownloadComplete(code);
    else if (kind == m_coverKind)
        emit issueCoverDownloadComplete(code);
    // Tested last, so that the final package has been handled, or its signal emitted, before
    // complete().
    if (m_pending == 0)
        emit complete();
}

// Also called directly by queue() when a request could not be handed over. A failure emits no
// signal for its issue; it only counts.
void IssueDescriptorDownloadManager::issueFileDownloadError(const QString &id, const QString &error)
{
    Q_UNUSED(error)
    if (!belongsToRun(id))
        return;
    --m_pending;
    if (m_pending == 0)
        emit complete();
}
