/*
 * Wraps the page object that a web engine module supplies, forwarding calls to it and answering
 * its questions about navigation, alerts and the user agent. The pointer to that page is set once
 * in the constructor and may be null, so the forwarding methods test it and otherwise do nothing
 * or return a neutral value. Two static checks hold the address rules: one decides whose alerts
 * are passed on, the other which addresses a frame may load.
 */
#include "foundation/loggingwebpage.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/pathguard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>

#include "platform/modules.h"

LoggingWebPage::LoggingWebPage(QObject *parent)
    : QObject(parent)
{
    // The lookup gives a null function when the engine cannot be had; the object then lives on
    // without a page and the reason goes to the log.
    if (auto make = Modules::function<WebPageFactory>(WebEngine::moduleName, WebEngine::pageFactory))
        m_page = make(this, this);
    else
        qWarning() << "LoggingWebPage::LoggingWebPage() No web engine:" << Modules::failure(WebEngine::moduleName);
    // This has to follow the creation of the page: setAttribute() drops the value when there is no
    // page, and nothing stores it for later.
    setAttribute(Attribute::Plugins, false);
#ifdef NDEBUG
    setAttribute(Attribute::DeveloperExtras, false);
#else
    setAttribute(Attribute::DeveloperExtras, true);
#endif
}

LoggingWebPage::~LoggingWebPage()
{
    // The engine's page goes now, while this object still answers it; what it
    // reports on its way out reaches nobody.
    if (m_page) {
        // Detaching comes before the deletion so that the dying page no longer calls back here.
        // Leaving the deletion to QObject's child cleanup would be too late, because by then this
        // class's own part is already destroyed.
        m_page->detach();
        delete m_page->object();
        m_page = nullptr;
    }
}

QObject *LoggingWebPage::enginePage() const { return m_page ? m_page->object() : nullptr; }

void LoggingWebPage::setNetworkAccessManager(QNetworkAccessManager *access)
{
    // The manager is remembered even without a page, so that networkAccessManager() can still
    // return it. The QPointer does not own it and turns null when the manager is deleted
    // elsewhere.
    m_access = access;
    if (m_page)
        m_page->setNetworkAccessManager(access);
}

QNetworkAccessManager *LoggingWebPage::networkAccessManager() const
{
    return m_page ? m_page->networkAccessManager() : m_access.data();
}

void LoggingWebPage::setAttribute(Attribute attribute, bool on)
{
    if (m_page)
        m_page->setAttribute(attribute, on);
}

bool LoggingWebPage::testAttribute(Attribute attribute) const { return m_page && m_page->testAttribute(attribute); }

QString LoggingWebPage::serifFontFamily() const { return m_page ? m_page->serifFontFamily() : QString(); }

void LoggingWebPage::setLinkDelegationPolicy(LinkDelegation policy)
{
    if (m_page)
        m_page->setLinkDelegation(policy);
}

LoggingWebPage::LinkDelegation LoggingWebPage::linkDelegationPolicy() const
{
    return m_page ? m_page->linkDelegation() : LinkDelegation::None;
}

void LoggingWebPage::setActualVisibleContentRect(const QRect &rect)
{
    if (m_page)
        m_page->setActualVisibleContentRect(rect);
}

void LoggingWebPage::load(const QUrl &url)
{
    if (m_page)
        m_page->load(url);
}

void LoggingWebPage::setHtml(const QString &html, const QUrl &baseUrl)
{
    if (m_page)
        m_page->setHtml(html, baseUrl);
}

QUrl LoggingWebPage::url() const { return m_page ? m_page->url() : QUrl(); }

QUrl LoggingWebPage::baseUrl() const { return m_page ? m_page->baseUrl() : QUrl(); }

QUrl LoggingWebPage::requestedUrl() const { return m_page ? m_page->requestedUrl() : QUrl(); }

QString LoggingWebPage::title() const { return m_page ? m_page->title() : QString(); }

QVariant LoggingWebPage::evaluateJavaScript(const QString &script)
{
    return m_page ? m_page->evaluateJavaScript(script) : QVariant();
}

QString LoggingWebPage::toPlainText() const { return m_page ? m_page->toPlainText() : QString(); }

QString LoggingWebPage::toHtml() const { return m_page ? m_page->toHtml() : QString(); }

bool LoggingWebPage::hasSelection() const { return m_page && m_page->hasSelection(); }

QString LoggingWebPage::selectedText() const { return m_page ? m_page->selectedText() : QString(); }

// The fallback is 1.0, not 0, so that code which multiplies by the factor keeps its sizes when
// there is no page.
qreal LoggingWebPage::textSizeMultiplier() const { return m_page ? m_page->textSizeMultiplier() : 1.0; }

void LoggingWebPage::setTextSizeMultiplier(qreal factor)
{
    if (m_page)
        m_page->setTextSizeMultiplier(factor);
}

void LoggingWebPage::setScrollBarPolicy(Qt::Orientation orientation, Qt::ScrollBarPolicy policy)
{
    if (m_page)
        m_page->setScrollBarPolicy(orientation, policy);
}

// Resource addresses pass on their scheme alone. A file address must have no host and must lie
// below the application folder once both paths are canonical. Every other scheme fails, and so
// does an empty local path.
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
    // Links resolved as far as the paths exist, so that "..", links and
    // missing file names compare fairly; a link to nothing is no own page.
    const QString root = PathGuard::canonicalPath(FileManager::getAppFolder());
    const QString path = PathGuard::canonicalPath(local);
    // The added slash makes the match end at a folder boundary: with the root "/data/app",
    // "/data/app/a.html" passes but "/data/app2/a.html" does not. An empty root is rejected first,
    // since otherwise the prefix would be just "/" and match every absolute Unix path.
    return !root.isEmpty() && path.startsWith(root + QLatin1Char('/'));
}

bool LoggingWebPage::mayNavigate(const QUrl &url)
{
    // The empty entry admits addresses without a scheme, such as an empty or relative one. The
    // others must be in lower case, because the scheme is lowered before the lookup; "mailto", for
    // example, is refused.
    static const QStringList schemes{QString(),
                                     QStringLiteral("http"),
                                     QStringLiteral("https"),
                                     QStringLiteral("file"),
                                     QStringLiteral("qrc"),
                                     QStringLiteral("about"),
                                     QStringLiteral("data")};
    return schemes.contains(url.scheme().toLower());
}

bool LoggingWebPage::acceptNavigation(const QUrl &url)
{
    if (!mayNavigate(url)) {
        // Query, user information and fragment are cut from the logged address, as they can carry
        // private data.
        qWarning() << "LoggingWebPage::acceptNavigationRequest() Refused address"
                   << url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
        return false;
    }
    return true;
}

void LoggingWebPage::javaScriptAlert(const QUrl &origin, const QString &msg)
{
    // The origin is checked before the signal goes out, so receivers of alert() get messages from
    // own pages only.
    if (!isOwnPage(origin)) {
        qWarning() << "LoggingWebPage::javaScriptAlert() Ignored alert of a foreign page"
                   << origin.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
        return;
    }
    emit alert(msg);
}

// Swaps the application name inside the engine's agent for the edition's type name, at every place
// where it occurs with the same case. With the application name "App" and the type name "Desk",
// "X/1 App/2" becomes "X/1 Desk/2"; an agent that lacks the name comes back unchanged.
QString LoggingWebPage::userAgent(const QUrl &, const QString &engineAgent)
{
    QString agent = engineAgent;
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
