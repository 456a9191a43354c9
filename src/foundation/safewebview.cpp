/*
 * Wraps the web engine's view in a widget and in a graphics item, and filters the addresses that
 * leave for the desktop. The engine's view comes from a module looked up at run time, so m_view
 * may be null, while the pages exist either way. A page passes through SafeWeb::secure before it
 * is attached to the view. Its signals are relayed as the wrapper's own, and a clicked link can go
 * on from linkClicked to LinkGuard::open, which asks mayLeave first.
 */
#include "foundation/safewebview.h"

#include "foundation/desktopopener.h"
#include "foundation/localfileaccessmanager.h"
#include "foundation/loggingwebpage.h"
#include "foundation/messagebox.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QGraphicsSceneResizeEvent>
#include <QVBoxLayout>

#include "platform/modules.h"
#include "platform/webbackend.h"

namespace LinkGuard {

// A web address needs a host, and a mail address needs something after the scheme: "mailto:" alone
// is refused even with Mail::Allowed.
bool mayLeave(const QUrl &url, Mail mail)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return mail == Mail::Allowed && scheme == QLatin1String("mailto") && !url.path().isEmpty();
}

bool open(const QUrl &url, Mail mail)
{
    if (!mayLeave(url, mail)) {
        // The log leaves out query, user info and fragment, which can carry passwords or session
        // data.
        qWarning() << "LinkGuard::open() Refused address"
                   << url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
        showInformationBox(
            QCoreApplication::translate("LinkGuard", "This link cannot be opened"),
            QCoreApplication::translate("LinkGuard", "Only web addresses can be opened outside the program."));
        return false;
    }
    // The desktop's handler, or the program's watched opener
    // (DesktopOpener), reports what becomes of it.
    if (QDesktopServices::openUrl(url))
        return true;
    qWarning() << "LinkGuard::open() The desktop did not take the address"
               << url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    DesktopOpener::tellNotOpened();
    return false;
}

} // namespace LinkGuard

namespace SafeWeb {

// The cast gives null for a page that still has another network manager, which is how secure tells
// whether its own has been installed.
LocalFileAccessManager *fileAccess(LoggingWebPage *page)
{
    return page ? qobject_cast<LocalFileAccessManager *>(page->networkAccessManager()) : nullptr;
}

LocalFileAccessManager *secure(LoggingWebPage *page, const QStringList &folders)
{
    if (!page)
        return nullptr;
    LocalFileAccessManager *access = fileAccess(page);
    // A second call keeps the manager installed by the first and gives it the new folders.
    if (!access) {
        access = new LocalFileAccessManager(page);
        page->setNetworkAccessManager(access);
    }
    access->setAllowedFolders(folders);
    // LoggingWebPage starts with these; a page may not have changed them.
    page->setAttribute(LoggingWebPage::Attribute::Plugins, false);
#ifdef NDEBUG
    page->setAttribute(LoggingWebPage::Attribute::DeveloperExtras, false);
#endif
    return access;
}

void setObjectCacheCapacities(int deadMin, int deadMax, int total)
{
    if (auto set = Modules::function<WebCacheCapacities>(WebEngine::moduleName, WebEngine::cacheCapacities))
        set(deadMin, deadMax, total);
}

void releaseMemoryCaches()
{
    if (auto release = Modules::function<WebCacheRelease>(WebEngine::moduleName, WebEngine::cacheRelease))
        release();
}

} // namespace SafeWeb

namespace {

// A page that goes with its view still reports (a load ended by the
// deletion): by then the view's owner may be half destroyed, so nobody
// hears of it any more.
void silenceForDeletion(QObject *view)
{
    QObject::disconnect(view, nullptr, nullptr, nullptr);
    // For SafeWebView the loop also cuts the destroyed handler made in setPage, which would
    // otherwise put a new page into a view that is being deleted.
    for (LoggingWebPage *page : view->findChildren<LoggingWebPage *>(QString(), Qt::FindDirectChildrenOnly))
        QObject::disconnect(page, nullptr, nullptr, nullptr);
}

WebViewBackend *makeView(QWidget *parent)
{
    if (auto make = Modules::function<WebViewFactory>(WebEngine::moduleName, WebEngine::viewFactory))
        return make(parent);
    qWarning() << "SafeWebView::SafeWebView() No web engine:" << Modules::failure(WebEngine::moduleName);
    return nullptr;
}

WebViewBackend *makeGraphicsView(QGraphicsItem *parent)
{
    if (auto make = Modules::function<GraphicsWebViewFactory>(WebEngine::moduleName, WebEngine::graphicsViewFactory))
        return make(parent);
    qWarning() << "SafeGraphicsWebView::SafeGraphicsWebView() No web engine:"
               << Modules::failure(WebEngine::moduleName);
    return nullptr;
}

} // namespace

SafeWebView::SafeWebView(QWidget *parent, const QStringList &folders)
    : QWidget(parent)
    , m_folders(folders)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The engine's view must exist before setPage below, which is where the page is attached to
    // it.
    m_view = makeView(this);
    if (QWidget *inner = viewWidget()) {
        layout->addWidget(inner);
        setFocusProxy(inner);
    }
    setPage(new LoggingWebPage(this));
    // Connected once to the view's own signal, so it holds across page changes; the flag and the
    // mail choice are read at the click, so a later setLinksLeave takes effect.
    connect(this, &SafeWebView::linkClicked, this, [this](const QUrl &url) {
        if (m_linksLeave)
            LinkGuard::open(url, m_mail);
    });
}

SafeWebView::~SafeWebView()
{
    silenceForDeletion(this);
    // The engine's view goes before the pages it shows.
    delete viewWidget();
    m_view = nullptr;
}

QWidget *SafeWebView::viewWidget() const { return m_view ? m_view->widget() : nullptr; }

void SafeWebView::setViewStyle(QStyle *style)
{
    // Qt does not pass a widget's style on to its children, so the inner view is set separately.
    setStyle(style);
    if (QWidget *inner = viewWidget())
        inner->setStyle(style);
}

void SafeWebView::setPage(LoggingWebPage *page)
{
    if (!page || page == m_page)
        return;
    LoggingWebPage *old = m_page;
    // This also removes the old page's destroyed handler, so deleting that page at the end does
    // not start another replacement.
    if (old)
        disconnect(old, nullptr, this, nullptr);
    LocalFileAccessManager *access = SafeWeb::secure(page, m_folders);
    // A page kept local by the view (or by its maker) stays so.
    if (!m_remoteAllowed)
        access->setRemoteAllowed(false);
    // Must be set before applyLinkPolicy, whose call of page() could otherwise find no page and
    // enter setPage again with a new one.
    m_page = page;
    if (m_view)
        m_view->setPage(page->backend());
    connect(page, &LoggingWebPage::loadStarted, this, &SafeWebView::loadStarted);
    connect(page, &LoggingWebPage::loadProgress, this, &SafeWebView::loadProgress);
    connect(page, &LoggingWebPage::loadFinished, this, &SafeWebView::loadFinished);
    connect(page, &LoggingWebPage::urlChanged, this, &SafeWebView::urlChanged);
    connect(page, &LoggingWebPage::linkClicked, this, &SafeWebView::linkClicked);
    connect(page, &LoggingWebPage::selectionChanged, this, &SafeWebView::selectionChanged);
    connect(page, &LoggingWebPage::statusBarMessage, this, &SafeWebView::statusBarMessage);
    // A page deleted while shown gives way to a new safe one at once, before
    // the engine's view could make a page of its own.
    connect(page, &QObject::destroyed, this, [this](QObject *gone) {
        // The QPointer has normally cleared itself by the time destroyed is emitted, so null here
        // means that the shown page is the one gone.
        if (!m_page || m_page.data() == gone) {
            m_page = nullptr;
            setPage(new LoggingWebPage(this));
        }
    });
    applyLinkPolicy();
    // A page the view made (or was given as its own) goes when replaced.
    if (old && old->parent() == this)
        delete old;
}

// Makes a page when none is left, so callers here use the result without a null check; setPage is
// not const, hence the casts.
LoggingWebPage *SafeWebView::page() const
{
    if (!m_page)
        const_cast<SafeWebView *>(this)->setPage(new LoggingWebPage(const_cast<SafeWebView *>(this)));
    return m_page;
}

LocalFileAccessManager *SafeWebView::fileAccess() const { return SafeWeb::fileAccess(page()); }

void SafeWebView::setAllowedFolders(const QStringList &folders)
{
    m_folders = folders;
    if (LocalFileAccessManager *access = fileAccess())
        access->setAllowedFolders(folders);
}

void SafeWebView::setRemoteAllowed(bool allowed)
{
    m_remoteAllowed = allowed;
    // Passes true on as well, unlike setPage, so it can lift a restriction that the page's maker
    // set.
    if (LocalFileAccessManager *access = fileAccess())
        access->setRemoteAllowed(allowed);
}

void SafeWebView::setLinksLeave(LinkGuard::Mail mail)
{
    // Nothing in the class sets this back to false. Mail::Refused bars mail addresses only; web
    // links leave either way.
    m_linksLeave = true;
    m_mail = mail;
    applyLinkPolicy();
}

void SafeWebView::applyLinkPolicy()
{
    // A page that delegates all its links handles them itself.
    if (m_linksLeave && page()->linkDelegationPolicy() == LoggingWebPage::LinkDelegation::None)
        page()->setLinkDelegationPolicy(LoggingWebPage::LinkDelegation::External);
}

void SafeWebView::load(const QUrl &url) { page()->load(url); }

void SafeWebView::setHtml(const QString &html, const QUrl &baseUrl) { page()->setHtml(html, baseUrl); }

void SafeWebView::reload()
{
    // Goes through the engine's view, not through the page as load does, so it does nothing
    // without the module.
    if (m_view)
        m_view->reload();
}

void SafeWebView::stop()
{
    if (m_view)
        m_view->stop();
}

QUrl SafeWebView::url() const { return page()->url(); }

QString SafeWebView::title() const { return page()->title(); }

QString SafeWebView::selectedText() const { return page()->selectedText(); }

SafeGraphicsWebView::SafeGraphicsWebView(QGraphicsItem *parent, const QStringList &folders)
    : QGraphicsWidget(parent)
{
    m_view = makeGraphicsView(this);
    m_page = new LoggingWebPage(this);
    // The page gets its guarded file access before the view can show it. It stays for the item's
    // lifetime, as there is no setPage here.
    SafeWeb::secure(m_page, folders);
    if (m_view)
        m_view->setPage(m_page->backend());
    connect(m_page, &LoggingWebPage::loadStarted, this, &SafeGraphicsWebView::loadStarted);
    connect(m_page, &LoggingWebPage::loadProgress, this, &SafeGraphicsWebView::loadProgress);
    connect(m_page, &LoggingWebPage::loadFinished, this, &SafeGraphicsWebView::loadFinished);
    connect(m_page, &LoggingWebPage::urlChanged, this, &SafeGraphicsWebView::urlChanged);
    connect(m_page, &LoggingWebPage::linkClicked, this, &SafeGraphicsWebView::linkClicked);
    // No flag guards this as in SafeWebView: a linkClicked signal goes to LinkGuard even if
    // setLinksLeave was never called, then with mail refused.
    connect(this, &SafeGraphicsWebView::linkClicked, this, [this](const QUrl &url) { LinkGuard::open(url, m_mail); });
}

SafeGraphicsWebView::~SafeGraphicsWebView()
{
    silenceForDeletion(this);
    // The engine's item goes first; the page is a child of this object and follows in the base
    // destructor.
    delete viewItem();
    m_view = nullptr;
}

QGraphicsWidget *SafeGraphicsWebView::viewItem() const { return m_view ? m_view->graphicsWidget() : nullptr; }

void SafeGraphicsWebView::resizeEvent(QGraphicsSceneResizeEvent *event)
{
    QGraphicsWidget::resizeEvent(event);
    // No layout holds the engine's item, so its size is set by hand; the position is in this
    // item's coordinates, hence the origin.
    if (QGraphicsWidget *inner = viewItem())
        inner->setGeometry(QRectF(QPointF(0, 0), event->newSize()));
}

LocalFileAccessManager *SafeGraphicsWebView::fileAccess() const { return SafeWeb::fileAccess(m_page); }

void SafeGraphicsWebView::setAllowedFolders(const QStringList &folders)
{
    if (LocalFileAccessManager *access = fileAccess())
        access->setAllowedFolders(folders);
}

void SafeGraphicsWebView::setLinksLeave(LinkGuard::Mail mail)
{
    m_mail = mail;
    // Replaces whatever policy the page has, whereas SafeWebView leaves a page that already
    // delegates as it is.
    m_page->setLinkDelegationPolicy(LoggingWebPage::LinkDelegation::External);
}

void SafeGraphicsWebView::load(const QUrl &url) { m_page->load(url); }

void SafeGraphicsWebView::setHtml(const QString &html, const QUrl &baseUrl) { m_page->setHtml(html, baseUrl); }

QUrl SafeGraphicsWebView::url() const { return m_page->url(); }
