/*
 * Downloads a section's packages as a chain in which each step starts the next.
 * setExtrasToDownloadSlot fills m_queue with the pages that are not complete, startCurrentItem
 * requests the entry at m_currentIndex, itemDownloadComplete writes the zip, unzipItem extracts it
 * on a worker thread, and processNext returns to startCurrentItem. A fetched entry leaves the
 * queue while a failed one stays and the index moves past it, so the chain ends when the index
 * reaches the queue's size. Stopping works through m_stopped, which the finished handler checks
 * first.
 */
#include "extras/extrasdownloader.h"

#include "accounts/customcookiejar.h"
#include "accounts/sso.h"
#include "downloads/webserviceapi.h"
#include "extras/extrasmanager.h"
#include "foundation/filemanager.h"
#include "foundation/pagenumber.h"
#include "foundation/pathguard.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QUrl>
#include <QtConcurrent>

ExtrasDownloader::ExtrasDownloader(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager())
{
    qRegisterMetaType<ExtrasSection *>("ExtrasSection*");
}

ExtrasDownloader::~ExtrasDownloader()
{
    // Deleting the manager deletes its replies; the disconnect keeps a reply that ends then from
    // calling into a half-destroyed object.
    if (m_reply)
        m_reply->disconnect(this);
    delete m_manager;
    if (m_watcher) {
        // Deleting the watcher does not cancel the extraction, so it is waited for, with
        // processNext already disconnected.
        m_watcher->disconnect(this);
        m_watcher->waitForFinished();
    }
    delete m_watcher;
}

// Leaves m_section, m_issueCode and m_reply alone: startCurrentItem still has to dispose of the
// last reply.
void ExtrasDownloader::reset()
{
    m_currentIndex = 0;
    m_queue.clear();
    m_stopped = false;
    m_severalEntries = false;
    m_received = 0;
    m_total = 0;
}

// Both the queueing and the dropping of pages build their entries here, so operator== finds the
// same entry again.
ExtrasDownloadItem ExtrasDownloader::itemFor(const QString &issueCode, const QString &page) const
{
    ExtrasDownloadItem item;
    item.pageName = formatPageNumber(page.toInt());
    item.url = WebserviceAPI::getInstance()->getPageExtrasUrl(issueCode, item.pageName);
    return item;
}

void ExtrasDownloader::setExtrasToDownloadSlot(QString p_issue_code, int p_index, ExtrasSection *p_section)
{
    Q_UNUSED(p_index)
    reset();
    if (!p_section) {
        qWarning() << "ExtrasDownloader::setExtrasToDownloadSlot() Will not download because of NULL p_section";
        return;
    }
    m_issueCode = p_issue_code;
    m_section = p_section;

    ExtrasManager *model = ExtrasManager::getInstance();
    QStringList toFetch;
    auto addPages = [&](const ExtrasSection *entry, const char *message) {
        for (const QString &page : entry->pages) {
            if (model->getPageDownloadState(page) == 2) {
                qWarning().noquote() << message << QStringLiteral("\"%1\"").arg(page);
                continue;
            }
            // toFetch can hold a page twice, when a section and its child both list it, while the
            // queue takes it once; the size query matches each row once, so the total is not
            // inflated.
            toFetch << page;
            const ExtrasDownloadItem item = itemFor(entry->issueCode, page);
            if (!m_queue.contains(item))
                m_queue << item;
        }
    };
    addPages(p_section, "ExtrasDownloader::setExtrasToDownloadSlot() Will not download section existing page ");
    for (const ExtrasSection *child : p_section->children)
        addPages(child, "ExtrasDownloader::setExtrasToDownloadSlot() Will not download child existing page ");

    m_severalEntries = m_queue.size() > 1;
    m_total = model->getPagesExtrasSize(toFetch);
    // With an empty queue this reports itemDownloaded at once.
    startCurrentItem();
}

void ExtrasDownloader::startCurrentItem()
{
    if (m_reply) {
        QNetworkReply *previous = m_reply;
        // abort() emits finished synchronously, so the reply is forgotten and disconnected first;
        // otherwise itemDownloadComplete would run in the middle of this method.
        m_reply = nullptr;
        previous->disconnect(this);
        if (previous->isRunning())
            previous->abort();
        previous->deleteLater();
    }
    m_manager->clearAccessCache();

    if (m_currentIndex >= 0 && m_currentIndex < m_queue.size()) {
        QNetworkRequest request(QUrl(m_queue.at(m_currentIndex).url, QUrl::TolerantMode));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        m_manager->setCookieJar(SSO::getInstance()->getCookieJar());
        m_reply = m_manager->get(request);
        connect(m_reply, &QNetworkReply::finished, this, &ExtrasDownloader::itemDownloadComplete);
        connect(m_reply, &QNetworkReply::downloadProgress, this, &ExtrasDownloader::itemDownloadProgress);
        return;
    }
    emit itemDownloaded(m_section);
    reset();
}

void ExtrasDownloader::itemDownloadComplete()
{
    // An abort from stopDownload arrives here with m_stopped set; the partial body is dropped and
    // the whole queue with it.
    if (m_stopped || !m_reply) {
        qWarning().noquote() << "ExtrasDownloader::itemDownloadComplete() Download failed "
                             << (m_stopped ? QStringLiteral("\"stopped\"") : QStringLiteral("\"no reply\""));
        emit itemDownloadStopped(m_section);
        reset();
        return;
    }
    if (m_reply->error() != QNetworkReply::NoError || m_currentIndex == -1) {
        emit itemDownloadStopped(m_section);
        // The failed entry stays and is skipped. With A and B queued and A failing, the index
        // becomes 1; B then succeeds and is removed, leaving size 1, and startCurrentItem sees
        // index 1 as the end.
        ++m_currentIndex;
        if (m_currentIndex < 0 || m_currentIndex >= m_queue.size())
            reset();
        else
            startCurrentItem();
        return;
    }

    const QString zipName = m_queue.at(m_currentIndex).pageName + QStringLiteral(".zip");
    m_queue.removeAt(m_currentIndex);
    const QByteArray data = m_reply->readAll();
    m_received += data.size();

    const QString folder = FileManager::getIssueExtrasFolder(m_issueCode);
    if (!PathGuard::isSafeComponent(m_issueCode) || folder.isEmpty()) {
        qWarning() << "ExtrasDownloader::itemDownloadComplete() Refused issue code" << m_issueCode;
        processNext();
        return;
    }
    FileManager::ensureFolder(folder);
    QFile file(folder + zipName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(data);
        file.close();
    }
    unzipItem(zipName, folder);
}

void ExtrasDownloader::unzipItem(const QString &zipName, const QString &folder)
{
    delete m_watcher;
    m_watcher = nullptr;
    m_unzipResult =
        QtConcurrent::run([zipName, folder] { return FileManager::unzipFile(zipName, folder, folder, true, true); });
    m_watcher = new QFutureWatcher<bool>();
    // Connected before setFuture, so that an extraction that ends at once is not missed.
    connect(m_watcher, &QFutureWatcher<bool>::finished, this, &ExtrasDownloader::processNext);
    m_watcher->setFuture(m_unzipResult);
}

void ExtrasDownloader::processNext()
{
    // A package that could not be extracted whole (a full disk, a broken
    // zip) left nothing behind: its page stays not downloaded and is told
    // as stopped, like a package that could not be fetched; the others go on.
    if (m_watcher && m_unzipResult.isFinished() && !m_unzipResult.result()) {
        qWarning() << "ExtrasDownloader::processNext() Could not extract the extras of issue" << m_issueCode;
        m_watcher->deleteLater(); // this call may come from its own signal
        m_watcher = nullptr;
        m_unzipResult = QFuture<bool>();
        emit itemDownloadStopped(m_section);
    }
    if (!m_queue.isEmpty()) {
        startCurrentItem();
        return;
    }
    emit itemDownloaded(m_section);
    reset();
}

void ExtrasDownloader::itemDownloadProgress(qlonglong p_received, qlonglong p_total)
{
    Q_UNUSED(p_total)
    if (m_stopped)
        return;
    // With several packages only finished ones count: of 1000 bytes in total with 300 finished,
    // the bar stays at 30 until the next package is complete.
    qint64 received = m_received;
    // A single package advances with the bytes of its reply.
    if (!m_severalEntries)
        received = m_received + p_received;
    int percent = 0;
    if (received > 0 && m_total > 0)
        percent = int(qMin<qint64>(received * 100 / m_total, 100));
    emit itemPercentDownloaded(percent, m_section);
}

void ExtrasDownloader::stopExtrasDownloadSlot(int p_index, ExtrasSection *p_section)
{
    Q_UNUSED(p_index)
    if (p_section) {
        // With the waiting entries gone, an extraction already running leads processNext to the
        // end instead of to another fetch.
        auto drop = [this](const ExtrasSection *entry) {
            for (const QString &page : entry->pages)
                m_queue.removeOne(itemFor(entry->issueCode, page));
        };
        drop(p_section);
        for (const ExtrasSection *child : p_section->children)
            drop(child);
    }
    stopDownload();
}

void ExtrasDownloader::stopDownload()
{
    m_stopped = true;
    m_severalEntries = false;
    m_received = 0;
    m_total = 0;
    // A running reply reports the stop through its finished handler. With a reply that has already
    // finished nothing is emitted here; if its package is still being unpacked, processNext tells
    // the end.
    if (m_reply && m_reply->isRunning()) {
        m_reply->abort();
    } else if (!m_reply) {
        qWarning() << "ExtrasDownloader::stopDownload() NULL m_reply!";
        emit itemDownloadStopped(m_section);
    }
}

void ExtrasDownloader::deleteDownloadedExtrasSlot(int p_index, ExtrasSection *p_section)
{
    Q_UNUSED(p_index)
    if (!p_section)
        return;
    QStringList pages = p_section->pages;
    for (const ExtrasSection *child : p_section->children)
        pages << child->pages;
    // A section's list repeats its children's pages. Deleting a page a second time would find its
    // files gone and count as a failure, so each page is handled once.
    QSet<QString> done;
    bool someUndeleted = false;
    ExtrasManager *model = ExtrasManager::getInstance();
    for (const QString &page : qAsConst(pages)) {
        if (done.contains(page))
            continue;
        done.insert(page);
        if (!model->deletePageExtras(page)) {
            qWarning().noquote() << "ExtrasDownloader::deleteDownloadedExtrasSlot() Cannot delete some extra from page "
                                 << QStringLiteral("\"%1\"").arg(page);
            someUndeleted = true;
        }
    }
    emit itemDeleted(p_section, someUndeleted);
}
