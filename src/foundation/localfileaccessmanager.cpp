#include "foundation/localfileaccessmanager.h"

#include "foundation/pathguard.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QUrl>

LocalFileAccessManager::LocalFileAccessManager(QObject *parent)
    : QNetworkAccessManager(parent)
{}

void LocalFileAccessManager::setAllowedFolders(const QStringList &folders)
{
    m_folders.clear();
    for (const QString &f : folders) {
        if (!f.isEmpty())
            m_folders << QDir::cleanPath(f);
    }
}

bool LocalFileAccessManager::isAllowed(const QUrl &url) const
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("file")) {
        // The program's resources and data written into the page itself
        // come from nowhere else.
        return m_remote_allowed || scheme == QLatin1String("qrc") || scheme == QLatin1String("data");
    }
    // A file address naming another host is a network share: refused.
    if (!url.host().isEmpty() && url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return false;
    const QString path = QDir::cleanPath(url.toLocalFile());
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    // Links inside a permitted folder could point anywhere: the real path
    // of an existing file must be inside too.
    const QString real = QFileInfo::exists(path) ? QFileInfo(path).canonicalFilePath() : path;
    for (const QString &folder : m_folders) {
        const QString realFolder = QFileInfo(folder).canonicalFilePath();
        if (PathGuard::isInside(folder, path)
            && (real == path || PathGuard::isInside(realFolder.isEmpty() ? folder : realFolder, real)))
            return true;
    }
    return false;
}

QNetworkReply *LocalFileAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                     QIODevice *outgoingData)
{
    if (isAllowed(request.url()))
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    const QString shown = request.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    if (request.url().scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
        qWarning() << "LocalFileAccessManager::createRequest() Refused local file outside the page's folders" << shown;
    else
        qWarning() << "LocalFileAccessManager::createRequest() Refused request of a local page to another host"
                   << shown;
    m_refused << shown;
    while (m_refused.size() > 50)
        m_refused.removeFirst();
    // A request without an address ends at once as an error reply.
    QNetworkRequest refused(request);
    refused.setUrl(QUrl());
    return QNetworkAccessManager::createRequest(op, refused, nullptr);
}
