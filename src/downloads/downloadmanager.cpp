/*
 * Fetches files over HTTP one at a time from a queue and writes each to its folder. addDownload()
 * queues an item and signals nextDownload(), which starts one request; finishGet() checks and
 * stores the answer, and its success or error signal starts the next item. init() must run first,
 * since it creates the queue, the network manager and these connections. m_lock guards the queue,
 * its ids and the current item; signals that lead back to code taking the lock must be queued or
 * sent after it is released. HEAD requests run beside the queue.
 */
#include "downloads/downloadmanager.h"

#include "downloads/urllog.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/pathguard.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTemporaryFile>
#include <mutex>

#include <cstdio>

namespace {

const qint64 kBufferSize = 1000000;
// copyReply() reads at most this much per step into a buffer of kBufferSize bytes, so it must not
// be the larger of the two.
const qint64 kChunkSize = 100000;
const int kDefaultStallTimeoutMs = 30000;

// removeIssueDownloads() finds an issue's items by comparing whole ids, so they must be queued in
// exactly this form: for issue X1, "idm|artPack|X1". A kind not listed here would not be removed.
QStringList issueDownloadIds(const QString &issueCode)
{
    static const QStringList kinds = {QStringLiteral("iDesc"),     QStringLiteral("artPack"),
                                      QStringLiteral("extraPack"), QStringLiteral("pdfPack"),
                                      QStringLiteral("thumbPack"), QStringLiteral("searchData")};
    QStringList ids;
    for (const QString &kind : kinds)
        ids << QStringLiteral("idm|") + kind + QLatin1Char('|') + issueCode;
    return ids;
}

bool isIssuePackage(const QString &id) { return id.startsWith(QLatin1String("idm|")); }

// Copies the first `available` bytes of the reply into the file; returns how
// many of them were not written (0 when all were).
qint64 copyReply(QNetworkReply *reply, qint64 available, QIODevice &file)
{
    QByteArray buffer(int(kBufferSize), Qt::Uninitialized);
    // For 250000 bytes the steps are 100000, 100000 and 50000. A short read or a failed write
    // leaves a rest, which the callers take as a failed file.
    qint64 remaining = available;
    while (remaining > 0) {
        const qint64 got = reply->read(buffer.data(), qMin(remaining, kChunkSize));
        if (got <= 0)
            break;
        if (file.write(buffer.constData(), got) != got)
            break;
        remaining -= got;
    }
    return remaining;
}

} // namespace

DownloadManager::DownloadManager(QObject *parent)
    : QObject(parent)
{}

DownloadManager::~DownloadManager()
{
    disconnect(this, &DownloadManager::downloadStopped, this, &DownloadManager::onRequestAborted);
    disconnect(this, &DownloadManager::downloadAdded, this, &DownloadManager::nextDownload);
    disconnect(this, &DownloadManager::downloadComplete, this, &DownloadManager::nextDownload);
    disconnect(this, &DownloadManager::downloadError, this, &DownloadManager::nextDownload);
    disconnect(this, &DownloadManager::abortRequested, this, &DownloadManager::abortCurrentIf);
    if (m_nam) {
        // Replies still open go with their manager; none may call back into
        // this object while it is being destroyed.
        const auto replies = m_nam->findChildren<QNetworkReply *>();
        for (QNetworkReply *reply : replies)
            reply->disconnect(this);
        delete m_nam;
        m_nam = nullptr;
    }
    delete m_queue;
    m_queue = nullptr;
}

void DownloadManager::init()
{
    {
        std::unique_lock<std::mutex> locker(m_lock);
        if (!m_queue)
            m_queue = new QList<DownloadItem>;
        m_queue->clear();
        m_queuedIds.clear();
        m_busy = false;
    }
    if (!m_nam)
        m_nam = new QNetworkAccessManager;
    // These must stay queued. addDownload() emits downloadAdded while it holds m_lock, and
    // nextDownload() takes the same lock, so a direct call would block for ever. Queued slots also
    // run on this object's thread, where the network manager must have been created, so init() has
    // to be called there.
    connect(this, &DownloadManager::downloadAdded, this, &DownloadManager::nextDownload, Qt::QueuedConnection);
    connect(this, &DownloadManager::downloadComplete, this, &DownloadManager::nextDownload, Qt::QueuedConnection);
    connect(this, &DownloadManager::downloadError, this, &DownloadManager::nextDownload, Qt::QueuedConnection);
    connect(this, &DownloadManager::downloadStopped, this, &DownloadManager::onRequestAborted, Qt::QueuedConnection);
    connect(this, &DownloadManager::abortRequested, this, &DownloadManager::abortCurrentIf, Qt::QueuedConnection);
}

void DownloadManager::setStallTimeout(int msecs) { m_stallTimeout = qMax(0, msecs); }

// A value from setStallTimeout() wins; a negative m_stallTimeout means the configuration is read
// instead. Text that is no number, or a negative one, gives 30000 ms. 0 is valid and means that
// requests get no timeout.
int DownloadManager::stallTimeout() const
{
    if (m_stallTimeout >= 0)
        return m_stallTimeout;
    bool ok = false;
    const int value =
        EditionConfig::setting(QStringLiteral("DOWNLOAD_STALL_TIMEOUT_MS"), QString::number(kDefaultStallTimeoutMs))
            .toInt(&ok);
    return ok && value >= 0 ? value : kDefaultStallTimeoutMs;
}

void DownloadManager::addDownload(const QString &id, const QUrl &url, const QString &destinationFolder,
                                  const QString &newFileName, bool addOnTop, bool overrideExistingFile)
{
    if (!overrideExistingFile && QFile::exists(destinationFolder + QLatin1Char('/') + newFileName)) {
        emit downloadComplete(id);
        return;
    }
    DownloadItem item{id, url, destinationFolder, newFileName};
    std::unique_lock<std::mutex> locker(m_lock);
    if (!m_queue) {
        qWarning() << "DownloadManager::addDownload() Downloader not initialised, dropping" << id;
        return;
    }
    if (addOnTop) {
        // m_queue and m_queuedIds hold the same items in the same order. Each change must be made
        // to both, because removal finds an index in one and uses it in the other.
        m_queue->prepend(item);
        m_queuedIds.prepend(id);
    } else {
        m_queue->append(item);
        m_queuedIds.append(id);
    }
    emit downloadAdded();
}

void DownloadManager::addDownload(const QString &id, const QString &url, const QString &destinationFolder,
                                  const QString &newFileName, bool addOnTop, bool overrideExistingFile)
{
    addDownload(id, QUrl::fromEncoded(url.toLocal8Bit(), QUrl::TolerantMode), destinationFolder, newFileName, addOnTop,
                overrideExistingFile);
}

// Sent at once, without the queue or m_busy, so it may run beside a download. The id travels as
// the request's User attribute, and finishHead() reads it back from there.
void DownloadManager::addHead(const QString &id, const QString &url)
{
    if (!m_nam) {
        qWarning() << "DownloadManager::addHead() Downloader not initialised, dropping" << id;
        return;
    }
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setAttribute(QNetworkRequest::User, id);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (stallTimeout() > 0)
        request.setTransferTimeout(stallTimeout());
    QNetworkReply *reply = m_nam->head(request);
    connect(reply, &QNetworkReply::finished, this, &DownloadManager::onRequestComplete);
}

// The running request is not touched. emptyQueue is sent after the lock is released, so that a
// receiver can queue new items at once.
void DownloadManager::clearQueue()
{
    {
        std::unique_lock<std::mutex> locker(m_lock);
        if (m_queue)
            m_queue->clear();
        m_queuedIds.clear();
    }
    emit emptyQueue();
}

void DownloadManager::onRequestAborted() { clearQueue(); }

// Stops more than the running request: the signal aborts its reply and also reaches
// onRequestAborted(), which empties the queue. That connection is older than the reply's, so the
// emptying is posted before the nextDownload() that follows the abort's error, and the waiting
// items are not started.
void DownloadManager::stopCurrentDownload() { emit downloadStopped(); }

void DownloadManager::removeIssueDownloads(const QString &issueCode)
{
    const QStringList ids = issueDownloadIds(issueCode);
    QString runningId;
    {
        std::unique_lock<std::mutex> locker(m_lock);
        if (!m_queue)
            return;
        for (const QString &id : ids) {
            int index;
            while ((index = m_queuedIds.indexOf(id)) >= 0) {
                m_queuedIds.removeAt(index);
                m_queue->removeAt(index);
            }
        }
        if (ids.contains(m_currentItem.id)) {
            // Also when its answer is being written now.
            m_currentDropped = true;
            // finishGet() clears m_busy before it writes the file, so during the writing there is
            // no request left to abort; the flag above then makes writePackage() drop the file.
            if (m_busy)
                runningId = m_currentItem.id;
        }
    }
    // Only the running request of this issue is aborted; other callers'
    // items stay queued. The abort runs on the downloader's thread.
    if (!runningId.isEmpty())
        emit abortRequested(runningId);
}

// The signal arrives later, when another item may be running, so the id is checked again. abort()
// can emit finished() at once, which leads to finishGet() and m_lock, so it must be called after
// the lock is released.
void DownloadManager::abortCurrentIf(const QString &id)
{
    QNetworkReply *reply = nullptr;
    {
        std::unique_lock<std::mutex> locker(m_lock);
        if (m_busy && m_currentItem.id == id)
            reply = m_currentReply;
    }
    if (reply)
        reply->abort();
}

int DownloadManager::getQueueSize() const
{
    std::unique_lock<std::mutex> locker(m_lock);
    return m_queue ? m_queue->size() : 0;
}

void DownloadManager::nextDownload()
{
    std::unique_lock<std::mutex> locker(m_lock);
    // Each item added sends its own signal, so calls also come while a request is running. They
    // can be ignored, since the end of that request brings another call.
    if (m_busy)
        return;
    if (!m_queue || m_queue->isEmpty()) {
        locker.unlock();
        emit emptyQueue();
        return;
    }
    m_busy = true;
    m_currentItem = m_queue->takeFirst();
    m_currentDropped = false;
    m_queuedIds.removeFirst();

    // An empty name passes here because it is taken from the answer later, and writeAnswer()
    // checks it then. After a refusal, the queued downloadError signal starts the next item.
    if (!m_currentItem.newFileName.isEmpty() && !PathGuard::isSafeComponent(m_currentItem.newFileName)) {
        m_busy = false;
        const QString id = m_currentItem.id;
        const QString name = m_currentItem.newFileName;
        locker.unlock();
        qWarning() << "DownloadManager::nextDownload() Refusing file name that leaves its folder:" << name << "for"
                   << id;
        emit downloadError(id, QString::number(RefusedAnswerError));
        return;
    }

    QNetworkRequest request(m_currentItem.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The timeout counts time without data, not the whole transfer, so a slow but steady download
    // is not cut off.
    if (stallTimeout() > 0)
        request.setTransferTimeout(stallTimeout());
    QNetworkReply *reply = m_nam->get(request);
    m_currentReply = reply;
    connect(reply, &QNetworkReply::finished, this, &DownloadManager::onRequestComplete);
    connect(reply, &QNetworkReply::downloadProgress, this, &DownloadManager::downloadProgressSlot);
    connect(this, &DownloadManager::downloadStopped, reply, &QNetworkReply::abort);
}

void DownloadManager::downloadProgressSlot(qint64 received, qint64 total)
{
    emit downloadProgress(m_currentItem.id, received, total);
}

void DownloadManager::onRequestComplete()
{
    QNetworkReply *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply) {
        qWarning() << "DownloadManager::onRequestComplete() NULL REPLY";
        return;
    }
    if (reply->operation() == QNetworkAccessManager::HeadOperation)
        finishHead(reply);
    else if (reply->operation() == QNetworkAccessManager::GetOperation)
        finishGet(reply);
    reply->deleteLater();
}

// Sends two signals: headAnswered with the raw facts, where a missing length is -1, and
// headComplete with a size that is 0 on failure. A 200 answer with a type and a length of 5000
// gives 5000; without a type, or with status 404, the size is 0.
void DownloadManager::finishHead(QNetworkReply *reply)
{
    const QString id = reply->request().attribute(QNetworkRequest::User).toString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant type = reply->header(QNetworkRequest::ContentTypeHeader);
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const qlonglong contentLength = length.isValid() ? length.toLongLong() : -1;
    const int error = reply->error();
    emit headAnswered(id, status, contentLength, type.toString(), error);

    qlonglong size = 0;
    if (error == QNetworkReply::NoError && status >= 200 && status < 300 && type.isValid() && !type.isNull())
        size = qMax<qlonglong>(0, contentLength);
    if (error != QNetworkReply::NoError || status < 200 || status >= 300)
        qWarning() << "DownloadManager::onRequestComplete() HEAD failed for" << id << "status" << status << "error"
                   << error << UrlLog::loggable(reply->url());
    emit headComplete(id, size);
}

void DownloadManager::finishGet(QNetworkReply *reply)
{
    DownloadItem item;
    {
        std::unique_lock<std::mutex> locker(m_lock);
        if (reply != m_currentReply)
            return; // a reply of an earlier request; already reported
        // Cleared before the checks and the writing. nextDownload() is reached through queued
        // calls on this same thread, so m_currentItem stays as it is until this method has
        // returned.
        m_busy = false;
        m_currentReply = nullptr;
        item = m_currentItem;
    }
    const QString url = UrlLog::loggable(item.url);
    if (reply->error() != QNetworkReply::NoError) {
        qWarning() << "DownloadManager::onRequestComplete() Download failed for" << item.id << "error" << reply->error()
                   << url;
        emit downloadError(item.id, QString::number(reply->error()));
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Qt reports 4xx and 5xx answers as errors, which are handled above. With the manual redirect
    // policy a 3xx answer carries no error and is stopped here, so its body is not saved as the
    // file.
    if (status < 200 || status >= 300) {
        qWarning() << "DownloadManager::onRequestComplete() Refusing answer with HTTP status" << status
                   << (status >= 300 && status < 400 ? "(redirections are not followed)" : "") << "for" << item.id
                   << url;
        emit downloadError(item.id, QString::number(RefusedAnswerError));
        return;
    }
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (isRefusedContentType(type)) {
        qWarning() << "DownloadManager::onRequestComplete() Refusing answer of type" << type << "for" << item.id << url;
        emit downloadError(item.id, QString::number(RefusedAnswerError));
        return;
    }
    const QString failure = writeAnswer(reply, item);
    if (!failure.isEmpty()) {
        emit downloadError(item.id, failure);
        return;
    }
    emit downloadComplete(item.id);
}

// Writes the answer; returns the error number as text, or an empty string.
QString DownloadManager::writeAnswer(QNetworkReply *reply, const DownloadItem &item)
{
    QString name = item.newFileName;
    if (name.isEmpty()) {
        if (reply->hasRawHeader("Content-Disposition"))
            name = fileNameFromContentDisposition(reply->rawHeader("Content-Disposition"));
        else
            name = QStringLiteral("Unknown");
    }
    // The name may have come from the server's header, so it is checked here although
    // nextDownload() checked the requested one.
    if (!PathGuard::isSafeComponent(name)) {
        qWarning() << "DownloadManager::onRequestComplete() Refusing file name that leaves its folder:" << name << "for"
                   << item.id;
        return QString::number(RefusedAnswerError);
    }

    const qint64 available = reply->bytesAvailable();
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // Finds an answer cut short: 1000 bytes announced and 600 received is refused. With a content
    // encoding the length counts the encoded bytes while Qt may hand over decoded ones, so the two
    // cannot be compared.
    if (announced.isValid() && (encoding.isEmpty() || encoding == "identity") && announced.toLongLong() != available) {
        qWarning() << "DownloadManager::onRequestComplete() Refusing truncated answer for" << item.id << ":"
                   << available << "of" << announced.toLongLong() << "bytes";
        return QString::number(RefusedAnswerError);
    }

    if (!QDir(item.destinationFolder).exists())
        FileManager::ensureFolder(item.destinationFolder);
    if (!QDir(item.destinationFolder).exists()) {
        qWarning() << "DownloadManager::onRequestComplete() Unable to create folder" << item.destinationFolder << "for"
                   << item.id;
        return QString::number(LocalFileError);
    }
    const QString path = item.destinationFolder + QLatin1Char('/') + name;
    if (isIssuePackage(item.id))
        return writePackage(reply, available, path);
    // Unbuffered: a disk without room refuses the write itself, which a
    // buffered file would report only when it is closed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qWarning() << "DownloadManager::onRequestComplete() Unable to write" << path << ":" << file.errorString();
        return QString::number(LocalFileError);
    }
    // QSaveFile writes to a temporary file and commit() renames it, so a failure before that
    // leaves an older file at this path as it was.
    const qint64 remaining = copyReply(reply, available, file);
    if (remaining != 0 || !file.commit()) {
        qWarning() << "DownloadManager::onRequestComplete() Unable to write" << path << ":" << file.errorString();
        file.cancelWriting();
        return QString::number(LocalFileError);
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return QString();
}

// An issue package is written to a temporary name and renamed into place
// like any answer, but not flushed to the disk first: it is checked and
// unpacked at once, and one that a crash cut short is fetched again, since
// its issue is marked installed only once it is unpacked.
QString DownloadManager::writePackage(QNetworkReply *reply, qint64 available, const QString &path)
{
    // The temporary file lies in the target's folder, so the rename stays within one file system.
    // On an early return its destructor deletes it.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open()) {
        qWarning() << "DownloadManager::onRequestComplete() Unable to write" << path << ":" << file.errorString();
        return QString::number(LocalFileError);
    }
    const qint64 remaining = copyReply(reply, available, file);
    // Hands the buffered bytes to the system before the rename; otherwise a reader could find an
    // incomplete file under the final name.
    if (remaining != 0 || !file.flush()) {
        qWarning() << "DownloadManager::onRequestComplete() Unable to write" << path << ":" << file.errorString();
        return QString::number(LocalFileError);
    }
    {
        // Put in place under the lock: a removal of its issue's downloads
        // comes either before (and the copy goes) or after (and finds it).
        std::unique_lock<std::mutex> locker(m_lock);
        if (m_currentDropped) {
            qWarning() << "DownloadManager::onRequestComplete() Download of" << path << "cancelled; not kept";
            return QString::number(QNetworkReply::OperationCanceledError);
        }
        // On POSIX systems this replaces an existing file, which QFile::rename() refuses to do.
        if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
            qWarning() << "DownloadManager::onRequestComplete() Unable to write" << path << ":" << file.errorString();
            return QString::number(LocalFileError);
        }
    }
    // The temporary name is gone after the rename, so the destructor must not try to delete it.
    file.setAutoRemove(false);
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return QString();
}

// The text between the first "=" and the next "=" (or the end), unchanged;
// the whole value when it holds no "=".
QString DownloadManager::fileNameFromContentDisposition(const QByteArray &value)
{
    const QList<QByteArray> parts = value.split('=');
    if (parts.size() < 2)
        return QString::fromUtf8(value);
    return QString::fromUtf8(parts.at(1));
}

bool DownloadManager::isRefusedContentType(const QString &contentType)
{
    // Parameters and case are dropped: "Application/JSON; charset=utf-8" is compared as
    // "application/json" and refused, while "application/zip" passes. An answer without a type is
    // accepted.
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    if (type.isEmpty())
        return false;
    return type.startsWith(QLatin1String("text/")) || type.endsWith(QLatin1String("/json"))
        || type.endsWith(QLatin1String("+json")) || type.endsWith(QLatin1String("/xml"))
        || type.endsWith(QLatin1String("+xml")) || type.endsWith(QLatin1String("/javascript"));
}
