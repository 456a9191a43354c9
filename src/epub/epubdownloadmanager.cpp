/*
 * Fetches queued books one at a time: the archive is saved and unpacked in the item's folder, page
 * twins are written, then the installed marker. m_current_index points at the running book, which
 * stays in m_queue meanwhile, and m_busy keeps a second transfer from starting. The end of a
 * transfer releases m_busy and starts the next book; a walk that runs past the end empties the
 * queue. A second walk, through the list and its descriptors, shares the network manager,
 * m_current_index and m_request_kind (0 list, 1 descriptor, 2 book).
 */
#include "epub/epubdownloadmanager.h"

#include "accounts/customcookiejar.h"
#include "accounts/sso.h"
#include "epub/epub.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/htmlsanitizer.h"
#include "foundation/pathguard.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

EPubDownloadManager::EPubDownloadManager(QObject *parent)
    : QObject(parent)
    , m_network_manager(new QNetworkAccessManager)
{}

EPubDownloadManager::~EPubDownloadManager()
{
    // The transfer's signals must not reach a half-destroyed manager.
    if (m_current_transfer)
        m_current_transfer->disconnect(this);
    // Created without a parent, so it has to be deleted here.
    delete m_network_manager;
    m_network_manager = nullptr;
}

void EPubDownloadManager::addToQueue(const EPubDownloadItem &item)
{
    // The id names the book's folder and its marker file.
    if (!PathGuard::isSafeComponent(item.id)) {
        qWarning() << "EPubDownloadManager::addToQueue() Refused book id" << item.id;
        return;
    }
    // If a transfer is running, the call below just logs and returns; the book waits until
    // ePubDownloaded() moves the walk on.
    m_queue.append(item);
    downloadNextEPub();
}

void EPubDownloadManager::cancelDownload(const QString &id)
{
    // Taken before the queue changes, because the id is looked up by index: after the removal the
    // same index would name the following book.
    const QString current = currentId();
    // Drops the first match only, so a book queued twice keeps its second place.
    auto removeFirst = [this, &id]() {
        for (int i = 0; i < m_queue.size(); ++i) {
            if (m_queue.at(i).id == id) {
                m_queue.removeAt(i);
                return;
            }
        }
    };
    if (current.isEmpty()) {
        removeFirst();
    } else if (current == id) {
        // The aborted transfer is no longer ours: its end and its last
        // progress reports are dropped, whenever the network layer
        // delivers them.
        QNetworkReply *reply = m_current_transfer;
        m_current_transfer = nullptr;
        m_queue.removeAt(m_current_index);
        m_current_index = -1;
        if (reply) {
            reply->disconnect(this);
            reply->abort();
            reply->close();
            reply->deleteLater();
        }
    } else {
        // A waiting book leaves the queue without touching the running transfer, hence the return
        // before the state is reset below.
        removeFirst();
        return;
    }
    m_busy = false;
    m_request_kind = -1;
    // With -1 here, the increment in downloadNextEPub() starts again at the front of the queue.
    m_current_index = -1;
    // The cancelled transfer's end no longer restarts the walk (its
    // signals are cut off), so the next waiting book starts here.
    if (!m_queue.isEmpty() && current == id)
        downloadNextEPub();
}

bool EPubDownloadManager::isEPubDownloaded(const QString &id) const { return FileManager::isEpubInstalled(id); }

bool EPubDownloadManager::isEPubQueued(const QString &id) const
{
    // The running book counts as queued too, since it leaves the list only once it is installed or
    // cancelled.
    for (const EPubDownloadItem &item : m_queue) {
        if (item.id == id)
            return true;
    }
    return false;
}

bool EPubDownloadManager::isEPubDownloading(const QString &id) const
{
    // The same current book is either downloading or unzipping; m_unpacking decides which, so the
    // two queries are not true together.
    return currentInQueue() && m_queue.at(m_current_index).id == id && m_unpacking == 0;
}

bool EPubDownloadManager::isEPubUnzipping(const QString &id) const
{
    return currentInQueue() && m_queue.at(m_current_index).id == id && m_unpacking > 0;
}

void EPubDownloadManager::downloadNextEPub()
{
    if (m_busy) {
        qWarning() << "EPubDownloadManager::downloadNextEPub() Awaiting to complete current download:" << currentId();
        return;
    }
    // Set before the index moves; the end of the walk, ePubDownloaded() and cancelDownload()
    // release it.
    m_busy = true;
    // Starts at 0 from the idle value -1. After a failure the index still points at the failed
    // book, so the step passes over it: a failure at 0 leads to book 1.
    ++m_current_index;
    if (!currentInQueue()) {
        m_current_index = -1;
        // Past the end, whatever is left in the queue has failed in this walk and is dropped with
        // it.
        m_queue.clear();
        m_request_kind = -1;
        m_busy = false;
        return;
    }
    m_request_kind = 2;
    m_network_manager->clearAccessCache();
    QNetworkRequest request(QUrl(m_queue.at(m_current_index).epub_url, QUrl::TolerantMode));
    // A transfer that stalls ends as failed instead of holding the queue.
    request.setTransferTimeout(EditionConfig::requestTimeoutMs());
    m_current_transfer = m_network_manager->get(request);
    // The string form picks the overload by its signature: ePubDownloaded and ePubDownloadProgress
    // each name both a signal (with the book id) and a private slot (without it).
    connect(m_current_transfer, SIGNAL(finished()), this, SLOT(ePubDownloaded()));
    connect(m_current_transfer, SIGNAL(downloadProgress(qint64, qint64)), this,
            SLOT(ePubDownloadProgress(qint64, qint64)));
}

void EPubDownloadManager::downloadList()
{
    // No list request is sent in this edition.
}

void EPubDownloadManager::requestList(const QUrl &url)
{
    m_request_kind = 0;
    m_current_index = -1;
    m_descriptor_list.clear();
    // List answers arrive through the manager's own signal, not the reply's. The unique connection
    // keeps a repeated request from handling one answer twice.
    connect(m_network_manager, SIGNAL(finished(QNetworkReply *)), this, SLOT(contentsReady(QNetworkReply *)),
            Qt::UniqueConnection);
    m_network_manager->clearAccessCache();
    m_network_manager->get(QNetworkRequest(url));
}

void EPubDownloadManager::ePubDownloadProgress(qlonglong p_downloaded, qlonglong p_total)
{
    // A late report from another reply is dropped; a direct call has no sender and passes.
    if (sender() && sender() != m_current_transfer)
        return;
    if (currentInQueue())
        emit ePubDownloadProgress(m_queue.at(m_current_index).id, p_downloaded, p_total);
}

void EPubDownloadManager::ePubDownloaded()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    // The end of a transfer that is no longer the current one (a cancelled
    // book) is never stored under the book that is current now.
    if (reply != m_current_transfer) {
        reply->deleteLater();
        return;
    }
    // Cleared before any signal goes out, so that a slot which cancels the book does not abort a
    // reply that has already ended.
    m_current_transfer = nullptr;
    // Kept for the failure signal, because slots run below may change the queue.
    const QString id = currentId();
    // Stays true through a network error, empty data and a failed unpacking; a successful
    // extraction alone clears it.
    bool failed = true;
    if (reply->error() != QNetworkReply::NoError) {
        // A book the user cancels never gets here (its transfer is cut off
        // first): a cancelled transfer is one that hit its time limit, and
        // the walk moves on like after any other failure.
        qWarning() << "EPubDownloadManager::ePubDownloaded() Error: " << reply->errorString();
        reply->deleteLater();
    } else {
        const QByteArray data = reply->readAll();
        reply->deleteLater();
        if (data.isEmpty()) {
            qWarning() << "EPubDownloadManager::ePubDownloaded() Empty data received!";
        } else if (currentInQueue()) {
            // A copy, not a reference: slots of the signals below may change the queue while the
            // item is still in use.
            const EPubDownloadItem item = m_queue.at(m_current_index);
            // Set before the signal, so a slot that asks isEPubUnzipping() already gets true.
            m_unpacking = 1;
            emit ePubUnzipping(item.id);
            // Joined without a separator, so the folder must end with one: "books/7/" gives
            // "books/7/archive.zip".
            const QString archive = item.folder + QStringLiteral("archive.zip");
            bool extracted = false;
            // With an empty folder the archive name would be relative to the working directory, so
            // nothing is written and the book counts as failed.
            if (!item.folder.isEmpty()) {
                // Removed first so that, if the new file cannot be opened, an archive from an
                // earlier download is not unpacked in its place.
                QFile::remove(archive);
                QFile file(archive);
                if (file.open(QIODevice::WriteOnly)) {
                    file.write(data);
                    file.close();
                }
                extracted = FileManager::unzipFile(QStringLiteral("archive.zip"), item.folder, item.folder, true, true);
            }
            if (!extracted) {
                m_unpacking = 0;
                qWarning() << "EPubDownloadManager::ePubDownloaded() Unable to extract " << archive;
            } else {
                failed = false;
                // Twins come before the marker, so the book is not reported as installed while its
                // pages are still being written.
                createPageTwins(item.id);
                FileManager::createEpubInstalledMarker(item.id);
                m_unpacking = 0;
                emit ePubDownloaded(item.id);
                // Checked again because a slot of the signal above may have changed the queue.
                if (currentInQueue())
                    m_queue.removeAt(m_current_index);
                // The walk restarts at the front after a success, so a book that failed earlier
                // and is still queued gets another try.
                m_current_index = -1;
            }
        }
    }
    // Released before the failure signal and the next start, as downloadNextEPub() refuses while
    // busy. If a slot queues a book and so starts a transfer, the call below finds the manager
    // busy and returns.
    m_busy = false;
    if (failed && !id.isEmpty())
        emit ePubDownloadFailed(id);
    downloadNextEPub();
}

void EPubDownloadManager::createPageTwins(const QString &id)
{
    const QMap<QString, QString> paths = EPub::getPathsById(id, QString());
    const QString rootFile = paths.value(QStringLiteral("root_file"));
    if (rootFile.isEmpty())
        return;
    const QString mainDir = paths.value(QStringLiteral("main_dir"));
    const QString filesDir = paths.value(QStringLiteral("files_dir"));
    QStringList pages = EPub::getPages(rootFile, EPub::getSpine(rootFile));
    pages.removeDuplicates(); // a page read twice has one twin
    for (const QString &href : qAsConst(pages)) {
        // For example "ch1.xhtml" gets the twin "ch1.html", while "ch1.html" gets "ch1.html.html".
        const QString twinHref = EPub::twinOf(href);
        // A page href comes from the downloaded package: it must stay
        // inside the book folder, and a twin never replaces its own page.
        const QString pagePath = PathGuard::safeJoin(filesDir, href, "EPubDownloadManager::createPageTwins()");
        const QString twinPath = PathGuard::safeJoin(filesDir, twinHref, "EPubDownloadManager::createPageTwins()");
        if (pagePath.isEmpty() || twinPath.isEmpty() || !PathGuard::isInside(mainDir, pagePath)
            || !PathGuard::isInside(mainDir, twinPath) || twinPath == pagePath)
            continue;

        // Loaded anew for each page, because the replacements below use up the placeholders.
        QByteArray templ;
        QFile templateFile(QStringLiteral(":/epub/epub/Assets/WKEPubTemplate.html"));
        if (templateFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
            templ = templateFile.readAll();
            templateFile.close();
        }
        // The old twin goes before the page is opened, so a page that cannot be read keeps no
        // outdated twin.
        if (QFile::exists(twinPath))
            QFile::remove(twinPath);
        QFile page(pagePath);
        if (!page.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QFile twin(twinPath);
        if (twin.open(QIODevice::WriteOnly | QIODevice::Text)) {
            const QByteArray prefix = QByteArray("file:///") + FileManager::copyEpubEngineAssets().toUtf8();
            // Filled in before the page text, so that a "%2$@" occurring in the book's own text is
            // left as it is.
            templ.replace("%2$@", prefix);
            // The book's own scripts and event handlers never reach the
            // page: only the engine of the template runs there.
            templ.replace("%3$@", HtmlSanitizer::clean(QString::fromUtf8(page.readAll())).toUtf8());
            twin.write(templ);
            twin.close();
        }
        page.close();
    }
}

void EPubDownloadManager::contentsReady(QNetworkReply *p_reply)
{
    if (!p_reply)
        return;
    if (p_reply->error() != QNetworkReply::NoError) {
        qWarning() << "EPubDownloadManager::contentsReady() Request threw an error:" << p_reply->errorString();
        if (m_request_kind == 0)
            emit noDataReceived();
        p_reply->deleteLater();
        return;
    }
    const QByteArray body = p_reply->readAll();
    const QJsonDocument doc = QJsonDocument::fromJson(QString::fromLocal8Bit(body.constData()).toUtf8());
    if (m_request_kind == 1) {
        // An answer that is not valid JSON still adds an empty entry, which keeps the descriptors
        // in step with the metadata list.
        m_descriptor_list.append(doc.isNull() ? QVariant() : doc.toVariant());
        downloadNextEPubDescriptor();
    } else if (m_request_kind == 0) {
        // An answer without this list gives an empty one, and the walk then ends at once with an
        // empty dataReady.
        m_metadata_list = doc.toVariant().toMap().value(QStringLiteral("Metadatas")).toList();
        downloadNextEPubDescriptor();
    }
    p_reply->deleteLater();
}

void EPubDownloadManager::downloadNextEPubDescriptor()
{
    m_request_kind = 1;
    // requestList() left the index at -1, so the first call takes entry 0; each answer handled in
    // contentsReady() calls again for the next one.
    ++m_current_index;
    if (m_current_index < 0 || m_current_index >= m_metadata_list.size()) {
        emit dataReady(m_descriptor_list);
        m_current_index = -1;
        m_request_kind = -1;
        m_metadata_list.clear();
        // Cut at the end of the walk, so the replies of later book transfers do not reach
        // contentsReady().
        disconnect(m_network_manager, SIGNAL(finished(QNetworkReply *)), this, SLOT(contentsReady(QNetworkReply *)));
        return;
    }
    const QUrl url = m_metadata_list.at(m_current_index).toMap().value(QStringLiteral("Uri")).toUrl();
    if (url.isEmpty()) {
        qWarning() << "EPubDownloadManager::downloadNextEPubDescriptor() Empty Uri for item #" << m_current_index;
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    m_network_manager->clearAccessCache();
    m_network_manager->setCookieJar(SSO::getInstance()->getCookieJar());
    m_network_manager->get(request);
}
