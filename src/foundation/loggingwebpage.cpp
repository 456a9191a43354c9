#include "foundation/loggingwebpage.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QWebFrame>
#include <QWebSettings>

namespace {

// The address a frame's document counts as: its own URL, or for a document
// written in place (setHtml, about:blank) the base it was given.
QUrl documentUrl(QWebFrame *frame)
{
    const QUrl url = frame->url();
    if (!url.isEmpty() && url.toString() != QLatin1String("about:blank"))
        return url;
    return frame->baseUrl();
}

// An absolute, cleaned path with symbolic links resolved as far as the path
// exists, so that "..", links and missing file names compare fairly.
QString cleanLocalPath(const QString &path)
{
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString head = cleaned;
    QString tail;
    while (!head.isEmpty()) {
        const QFileInfo info(head);
        if (info.exists())
            return QDir::cleanPath(info.canonicalFilePath() + tail);
        const int slash = head.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            break;
        tail.prepend(head.mid(slash));
        head.truncate(slash);
    }
    return cleaned;
}

} // namespace

LoggingWebPage::LoggingWebPage(QObject *parent)
    : QWebPage(parent)
{
    settings()->setAttribute(QWebSettings::PluginsEnabled, false);
#ifdef NDEBUG
    settings()->setAttribute(QWebSettings::DeveloperExtrasEnabled, false);
#else
    settings()->setAttribute(QWebSettings::DeveloperExtrasEnabled, true);
#endif
}

bool LoggingWebPage::isOwnPage(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("qrc"))
        return true;
    if (scheme != QLatin1String("file") || !url.host().isEmpty())
        return false;
    const QString local = url.toLocalFile();
    if (local.isEmpty())
        return false;
    const QString root = cleanLocalPath(FileManager::getAppFolder());
    const QString path = cleanLocalPath(local);
    return path.startsWith(root + QLatin1Char('/'));
}

bool LoggingWebPage::mayNavigate(const QUrl &url)
{
    static const QStringList schemes{QString(),
                                     QStringLiteral("http"),
                                     QStringLiteral("https"),
                                     QStringLiteral("file"),
                                     QStringLiteral("qrc"),
                                     QStringLiteral("about"),
                                     QStringLiteral("data")};
    return schemes.contains(url.scheme().toLower());
}

bool LoggingWebPage::acceptNavigationRequest(QWebFrame *frame, const QNetworkRequest &request, NavigationType type)
{
    // A link that the page delegates goes to its view's handler instead.
    const bool delegated = type == NavigationTypeLinkClicked && linkDelegationPolicy() != DontDelegateLinks;
    if (!delegated && !mayNavigate(request.url())) {
        qWarning() << "LoggingWebPage::acceptNavigationRequest() Refused address"
                   << request.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
        return false;
    }
    return QWebPage::acceptNavigationRequest(frame, request, type);
}

void LoggingWebPage::javaScriptAlert(QWebFrame *frame, const QString &msg)
{
    const QUrl origin = frame ? documentUrl(frame) : QUrl();
    if (!isOwnPage(origin)) {
        qWarning() << "LoggingWebPage::javaScriptAlert() Ignored alert of a foreign page"
                   << origin.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
        return;
    }
    emit alert(msg);
}

void LoggingWebPage::javaScriptConsoleMessage(const QString &, int, const QString &) {}

QString LoggingWebPage::userAgentForUrl(const QUrl &url) const
{
    QString agent = QWebPage::userAgentForUrl(url);
    const QString appName = QCoreApplication::applicationName();
    const QString typeName = EditionConfig::getAppTypeName();
    if (appName.isEmpty()) {
        // Without an application name there is nothing to replace; the
        // edition's name is still announced.
        agent += QLatin1Char(' ') + typeName;
    } else {
        agent.replace(appName, typeName, Qt::CaseSensitive);
    }
    return agent;
}
