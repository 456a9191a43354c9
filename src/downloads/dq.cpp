/*
 * Fetches a list of URLs one at a time and streams each body into its file as it arrives.
 * Appending only extends the list; start() begins the run. From then on the end or the failure of
 * one request starts the next, until endRun() resets the counters and emits empty().
 */
#include "downloads/dq.h"

#include "foundation/pathguard.h"

#include <QDebug>
#include <QDir>
#include <QUrl>

DQ::DQ(QObject *parent)
    : QObject(parent)
{}

DQ::~DQ()
{
    // Disconnecting comes first because abort() emits finished() at once, which would start the
    // next download from an object being destroyed.
    if (m_currentReply) {
        m_currentReply->disconnect(this);
        m_currentReply->abort();
        m_currentReply->deleteLater();
    }
}

DQ &DQ::setFolder(const QString &folder)
{
    if (!folder.isEmpty() && QDir(folder).exists())
        m_folder = folder;
    return *this;
}

DQ &DQ::append(const QString &url)
{
    if (url.isEmpty())
        return *this;
    // A URL added during a run joins it, since the end of each request compares the index with the
    // current list size.
    m_urls.append(url);
    ++m_pending;
    return *this;
}

DQ &DQ::append(const QStringList &urls)
{
    for (const QString &url : urls)
        append(url);
    return *this;
}

void DQ::start()
{
    if (m_busy || m_urls.isEmpty())
        return;
    m_busy = true;
    startNextDownload();
}

int DQ::pendingCount() const { return m_pending; }

// Takes the part after the last slash and drops trailing slashes by recursion: "a/b.zip/" gives
// "b.zip", while "/" ends as "noname".
QString DQ::saveFileName(const QString &url) const
{
    if (url.isEmpty())
        return QStringLiteral("noname");
    const int slash = url.lastIndexOf(QLatin1Char('/'));
    QString name;
    if (slash < 0)
        name = url;
    else if (slash < url.size() - 1)
        name = url.mid(slash + 1);
    else
        return saveFileName(url.left(slash));
    // A name that would leave the download folder is not used.
    if (!PathGuard::isSafeComponent(name))
        return QStringLiteral("noname");
    return name;
}

void DQ::startNextDownload()
{
    const QString url = m_urls.at(m_currentIndex);
    m_currentFailed = false;
    m_output.setFileName(m_folder + QLatin1Char('/') + saveFileName(url));
    if (!m_output.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qWarning() << "DQ::startNextDownload() Unable to write" << m_output.fileName();
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    m_currentReply = m_nam.get(request);
    connect(m_currentReply, &QNetworkReply::readyRead, this, &DQ::downloadReadyRead);
    connect(m_currentReply, &QNetworkReply::finished, this, &DQ::downloadFinished);
    connect(m_currentReply, &QNetworkReply::errorOccurred, this, &DQ::downloadError);
    emit started(url);
}

void DQ::downloadReadyRead()
{
    if (!m_currentReply || m_currentFailed)
        return;
    const QByteArray data = m_currentReply->readAll();
    if (m_output.isOpen())
        m_output.write(data);
}

void DQ::downloadFinished()
{
    QNetworkReply *reply = m_currentReply;
    if (!reply)
        return;
    if (m_currentFailed) {
        // The error has already moved the queue on.
        reply->deleteLater();
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means the reply carried no HTTP status; only real codes outside 2xx, such as 302,
    // become failures here.
    if (reply->error() == QNetworkReply::NoError && status != 0 && (status < 200 || status >= 300)) {
        // An answer that is not the file (a redirection): treat it as failed.
        downloadError(QNetworkReply::UnknownContentError);
        reply->deleteLater();
        return;
    }
    m_currentReply = nullptr;
    reply->deleteLater();
    m_output.flush();
    m_output.close();
    const QString url = m_urls.at(m_currentIndex);
    emit finished(url);
    // Taken before the counters move: with 3 URLs and index 1, pending is 2, so partial(2, 3) is
    // sent. Failed URLs count as done too.
    const int total = m_currentIndex + m_pending;
    --m_pending;
    ++m_currentIndex;
    emit partial(m_currentIndex, total);
    if (m_currentIndex < m_urls.size())
        startNextDownload();
    else
        endRun();
}

void DQ::downloadError(QNetworkReply::NetworkError code)
{
    Q_UNUSED(code)
    if (m_currentFailed)
        return;
    m_currentFailed = true;
    QNetworkReply *reply = m_currentReply;
    m_currentReply = nullptr;
    // Qt emits finished() after an error; still connected, it would reach downloadFinished() while
    // the next request is already current.
    if (reply)
        reply->disconnect(this);
    if (reply)
        reply->deleteLater();
    m_output.close();
    m_output.remove();
    --m_pending;
    ++m_currentIndex;
    if (m_currentIndex < m_urls.size())
        startNextDownload();
    else
        endRun();
}

void DQ::endRun()
{
    m_pending = 0;
    m_currentIndex = 0;
    // Cleared before empty() is emitted, so that a slot may append and call start() again right
    // away.
    m_busy = false;
    m_urls.clear();
    emit empty();
}
