// The web engine of the program's web views (platform/webbackend.h), loaded
// the first time a web page is made.
#include "platform/webbackend.h"

#include <QGraphicsWebView>
#include <QList>
#include <QNetworkRequest>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>

#include <type_traits>

namespace {

QWebSettings::WebAttribute engineAttribute(WebEngine::Attribute attribute)
{
    switch (attribute) {
    case WebEngine::Attribute::Plugins:
        return QWebSettings::PluginsEnabled;
    case WebEngine::Attribute::DeveloperExtras:
        return QWebSettings::DeveloperExtrasEnabled;
    case WebEngine::Attribute::LocalContentCanAccessFileUrls:
        return QWebSettings::LocalContentCanAccessFileUrls;
    case WebEngine::Attribute::LocalContentCanAccessRemoteUrls:
        return QWebSettings::LocalContentCanAccessRemoteUrls;
    }
    // A value that matches no case is treated as Plugins.
    return QWebSettings::PluginsEnabled;
}

// The address a frame's document counts as: its own URL, or for a document
// written in place (setHtml, about:blank) the base it was given.
QUrl documentUrl(QWebFrame *frame)
{
    // A page filled by setHtml() with the base "app:/help/" has an empty URL or about:blank, so
    // the result is "app:/help/"; a loaded page gives its own address.
    const QUrl url = frame->url();
    if (!url.isEmpty() && url.toString() != QLatin1String("about:blank"))
        return url;
    return frame->baseUrl();
}

// Joins the engine's page to the program's WebPageHost. Signals are relayed to the host, and the
// engine's virtual functions below ask it for decisions. The host is borrowed, and detach() sets
// it to null while the page may still be working, so every use tests it first.
class Page : public QWebPage, public WebPageBackend
{
public:
    Page(WebPageHost *host, QObject *parent)
        : QWebPage(parent)
        , m_host(host)
    {
        // Each connection is kept in m_relays so that the destructor can cut exactly these before
        // the base class is torn down.
        m_relays << connect(this, &QWebPage::loadStarted, this, [this] {
            if (m_host)
                m_host->onLoadStarted();
        });
        m_relays << connect(this, &QWebPage::loadProgress, this, [this](int percent) {
            if (m_host)
                m_host->onLoadProgress(percent);
        });
        m_relays << connect(this, &QWebPage::loadFinished, this, [this](bool ok) {
            if (m_host)
                m_host->onLoadFinished(ok);
        });
        m_relays << connect(this, &QWebPage::linkClicked, this, [this](const QUrl &url) {
            if (m_host)
                m_host->onLinkClicked(url);
        });
        m_relays << connect(this, &QWebPage::selectionChanged, this, [this] {
            if (m_host)
                m_host->onSelectionChanged();
        });
        m_relays << connect(this, &QWebPage::statusBarMessage, this, [this](const QString &text) {
            if (m_host)
                m_host->onStatusBarMessage(text);
        });
        // Taken from the main frame, so navigation inside a subframe does not report a new
        // address.
        m_relays << connect(mainFrame(), &QWebFrame::urlChanged, this, [this](const QUrl &url) {
            if (m_host)
                m_host->onUrlChanged(url);
        });
    }

    ~Page() override
    {
        // The engine still reports while its page goes (a load ended by the
        // deletion); this part of the page is gone by then.
        for (const QMetaObject::Connection &relay : qAsConst(m_relays))
            QObject::disconnect(relay);
    }

    QObject *object() override { return this; }
    // What the page still reports on its way out reaches nobody.
    void detach() override { m_host = nullptr; }

    // The qualified name reaches the engine's own function; unqualified, the override would call
    // itself.
    void setNetworkAccessManager(QNetworkAccessManager *access) override { QWebPage::setNetworkAccessManager(access); }
    QNetworkAccessManager *networkAccessManager() const override { return QWebPage::networkAccessManager(); }

    void setAttribute(WebEngine::Attribute attribute, bool on) override
    {
        // settings() belongs to this page, so the attribute does not change other pages.
        settings()->setAttribute(engineAttribute(attribute), on);
    }
    bool testAttribute(WebEngine::Attribute attribute) const override
    {
        return settings()->testAttribute(engineAttribute(attribute));
    }
    QString serifFontFamily() const override { return settings()->fontFamily(QWebSettings::SerifFont); }
    // Under a delegating policy the engine emits linkClicked for a click it delegates instead of
    // following it, and the relay in the constructor turns that into onLinkClicked().
    void setLinkDelegation(WebEngine::LinkDelegation policy) override
    {
        switch (policy) {
        case WebEngine::LinkDelegation::None:
            setLinkDelegationPolicy(DontDelegateLinks);
            break;
        case WebEngine::LinkDelegation::External:
            setLinkDelegationPolicy(DelegateExternalLinks);
            break;
        case WebEngine::LinkDelegation::All:
            setLinkDelegationPolicy(DelegateAllLinks);
            break;
        }
    }
    WebEngine::LinkDelegation linkDelegation() const override
    {
        switch (linkDelegationPolicy()) {
        case DontDelegateLinks:
            return WebEngine::LinkDelegation::None;
        case DelegateExternalLinks:
            return WebEngine::LinkDelegation::External;
        case DelegateAllLinks:
            return WebEngine::LinkDelegation::All;
        }
        // Covers a policy number outside the cases above, as the function must return something.
        return WebEngine::LinkDelegation::None;
    }
    void setActualVisibleContentRect(const QRect &rect) override { QWebPage::setActualVisibleContentRect(rect); }

    // Loading, content and script calls go to the main frame; subframes are not addressed through
    // this interface.
    void load(const QUrl &url) override { mainFrame()->load(url); }
    void setHtml(const QString &html, const QUrl &baseUrl) override { mainFrame()->setHtml(html, baseUrl); }
    QUrl url() const override { return mainFrame()->url(); }
    QUrl baseUrl() const override { return mainFrame()->baseUrl(); }
    QUrl requestedUrl() const override { return mainFrame()->requestedUrl(); }
    QString title() const override { return mainFrame()->title(); }
    QVariant evaluateJavaScript(const QString &script) override { return mainFrame()->evaluateJavaScript(script); }
    QString toPlainText() const override { return mainFrame()->toPlainText(); }
    QString toHtml() const override { return mainFrame()->toHtml(); }
    bool hasSelection() const override { return QWebPage::hasSelection(); }
    QString selectedText() const override { return QWebPage::selectedText(); }
    qreal textSizeMultiplier() const override { return mainFrame()->textSizeMultiplier(); }
    void setTextSizeMultiplier(qreal factor) override { mainFrame()->setTextSizeMultiplier(factor); }
    void setScrollBarPolicy(Qt::Orientation orientation, Qt::ScrollBarPolicy policy) override
    {
        mainFrame()->setScrollBarPolicy(orientation, policy);
    }

    // The engine asks this before it calls extension(), so both must use the same condition: a
    // host is attached and wants empty error pages.
    bool supportsExtension(Extension extension) const override
    {
        if (extension == ErrorPageExtension && m_host && m_host->emptyErrorPage())
            return true;
        return QWebPage::supportsExtension(extension);
    }

    // Supplies the page shown after a failed load. Returning true with empty content leaves a
    // blank page in place of an error text; other extensions go to the engine's default.
    bool extension(Extension extension, const ExtensionOption *option, ExtensionReturn *output) override
    {
        if (extension != ErrorPageExtension || !m_host || !m_host->emptyErrorPage())
            return QWebPage::extension(extension, option, output);
        // The cast is valid only because the extension was checked above: the type behind output
        // depends on it.
        auto *page = static_cast<ErrorPageExtensionReturn *>(output);
        if (!page)
            return false;
        page->baseUrl = QUrl();
        page->content = QByteArray();
        page->contentType = QStringLiteral("text/html");
        page->encoding = QStringLiteral("utf-8");
        return true;
    }

protected:
    // Decides whether a frame may go to an address. With the policy All, a click makes delegated
    // true, the host's acceptNavigation() is skipped, and the base class emits linkClicked and
    // returns false, so the host hears of it through onLinkClicked(). With None, the same click is
    // put to acceptNavigation() first.
    bool acceptNavigationRequest(QWebFrame *frame, const QNetworkRequest &request, NavigationType type) override
    {
        // A link that the page delegates goes to its view's handler instead.
        const bool delegated = type == NavigationTypeLinkClicked && linkDelegationPolicy() != DontDelegateLinks;
        // Once the host is detached, navigation that is not delegated is refused.
        if (!delegated && (!m_host || !m_host->acceptNavigation(request.url())))
            return false;
        return QWebPage::acceptNavigationRequest(frame, request, type);
    }

    // Replaces the engine's own message box: the host gets the text and the address of the
    // document that raised it, or an empty address without a frame. With no host the alert is
    // dropped and the script goes on.
    void javaScriptAlert(QWebFrame *frame, const QString &msg) override
    {
        if (m_host)
            m_host->javaScriptAlert(frame ? documentUrl(frame) : QUrl(), msg);
    }

    void javaScriptConsoleMessage(const QString &, int, const QString &) override {}

    // The engine's default is worked out first and handed to the host, which can return it, alter
    // it or replace it. A detached page falls back to that default.
    QString userAgentForUrl(const QUrl &url) const override
    {
        const QString agent = QWebPage::userAgentForUrl(url);
        return m_host ? m_host->userAgent(url, agent) : agent;
    }

private:
    WebPageHost *m_host;
    QList<QMetaObject::Connection> m_relays;
};

// Goes from the interface down to Page and then up to QWebPage. The two bases lie at different
// addresses inside the object, so the casts must go through Page. This holds only for pages made
// by calvise_web_page(), as nothing checks the type.
QWebPage *enginePage(WebPageBackend *page) { return page ? static_cast<Page *>(page) : nullptr; }

// The widget form of a view. Of widget() and graphicsWidget(), one returns the object and the
// other null, which tells the caller which form it holds.
class View : public QWebView, public WebViewBackend
{
public:
    explicit View(QWidget *parent)
        : QWebView(parent)
    {}

    QWidget *widget() override { return this; }
    QGraphicsWidget *graphicsWidget() override { return nullptr; }
    // The page stays with its QObject parent; setting it does not make the view its owner.
    void setPage(WebPageBackend *page) override { QWebView::setPage(enginePage(page)); }
    void reload() override { QWebView::reload(); }
    void stop() override { QWebView::stop(); }
};

// The same interface for a graphics scene, with the two accessors the other way round.
class GraphicsView : public QGraphicsWebView, public WebViewBackend
{
public:
    explicit GraphicsView(QGraphicsItem *parent)
        : QGraphicsWebView(parent)
    {}

    QWidget *widget() override { return nullptr; }
    QGraphicsWidget *graphicsWidget() override { return this; }
    void setPage(WebPageBackend *page) override { QGraphicsWebView::setPage(enginePage(page)); }
    void reload() override { QGraphicsWebView::reload(); }
    void stop() override { QGraphicsWebView::stop(); }
};

} // namespace

extern "C" {

// The parent, if given, owns the page. The host is not owned and must call detach() if it goes
// away before the page.
Q_DECL_EXPORT WebPageBackend *calvise_web_page(WebPageHost *host, QObject *parent) { return new Page(host, parent); }

Q_DECL_EXPORT WebViewBackend *calvise_web_view(QWidget *parent) { return new View(parent); }

Q_DECL_EXPORT WebViewBackend *calvise_graphics_web_view(QGraphicsItem *parent) { return new GraphicsView(parent); }

// Applies to the whole process, not to one page. The sizes are in bytes; the first two bound the
// share of dead objects, those that no page uses at present.
Q_DECL_EXPORT void calvise_web_cache_capacities(int deadMin, int deadMax, int total)
{
    QWebSettings::setObjectCacheCapacities(deadMin, deadMax, total);
}

// Empties caches shared by all pages; what is still needed is fetched or decoded again later.
Q_DECL_EXPORT void calvise_web_cache_release()
{
    QWebSettings::clearMemoryCaches();
    QWebSettings::clearIconDatabase();
}

} // extern "C"

// The program finds these functions by name and casts them from a void pointer, so only these
// checks tie each signature to the type it is called through.
static_assert(std::is_same_v<decltype(&calvise_web_page), WebPageFactory>);
static_assert(std::is_same_v<decltype(&calvise_web_view), WebViewFactory>);
static_assert(std::is_same_v<decltype(&calvise_graphics_web_view), GraphicsWebViewFactory>);
static_assert(std::is_same_v<decltype(&calvise_web_cache_capacities), WebCacheCapacities>);
static_assert(std::is_same_v<decltype(&calvise_web_cache_release), WebCacheRelease>);
