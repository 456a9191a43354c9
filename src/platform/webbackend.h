#pragma once

#include <QRect>
#include <QString>
#include <QUrl>
#include <QVariant>

class QGraphicsItem;
class QGraphicsWidget;
class QNetworkAccessManager;
class QObject;
class QWidget;

// The web engine behind the module "webkit" (platform/modules.h). The
// program's web views and pages (foundation/safewebview.h,
// foundation/loggingwebpage.h) are facades over these objects; the module
// knows nothing of the program but what the hosts below answer. Plain
// interfaces: no function of them lives in the program, so the module needs
// no symbol of it.
namespace WebEngine {

// The switches of a page the program sets.
enum class Attribute { Plugins, DeveloperExtras, LocalContentCanAccessFileUrls, LocalContentCanAccessRemoteUrls };

// Which clicked links the page hands to its host instead of following them.
enum class LinkDelegation { None, External, All };

} // namespace WebEngine

// What a page of the engine asks of the program and tells it. Called on the
// GUI thread only, never after WebPageBackend::detach().
class WebPageHost
{
public:
    virtual ~WebPageHost() = default;

    // True when a frame may go to the address (asked for every navigation
    // that is not a link handed to the host); the host logs a refusal.
    virtual bool acceptNavigation(const QUrl &url) = 0;
    // A script's alert(); `origin` is the address of the frame's document.
    virtual void javaScriptAlert(const QUrl &origin, const QString &message) = 0;
    // The user agent sent with a request, given the engine's own.
    virtual QString userAgent(const QUrl &url, const QString &engineAgent) = 0;
    // True when a load that fails shows an empty document instead of the
    // engine's error page.
    virtual bool emptyErrorPage() = 0;

    // What the page reports (the engine's signals).
    virtual void onLoadStarted() = 0;
    virtual void onLoadProgress(int percent) = 0;
    virtual void onLoadFinished(bool ok) = 0;
    virtual void onUrlChanged(const QUrl &url) = 0;
    virtual void onLinkClicked(const QUrl &url) = 0;
    virtual void onSelectionChanged() = 0;
    virtual void onStatusBarMessage(const QString &text) = 0;
};

// A page of the engine and its main frame. The engine's page object
// (object()) is a child of the parent given to the factory.
class WebPageBackend
{
public:
    virtual ~WebPageBackend() = default;

    virtual QObject *object() = 0;
    // The host is not called any more (the page goes with its owner).
    virtual void detach() = 0;

    // The page's network access; the page does not own it.
    virtual void setNetworkAccessManager(QNetworkAccessManager *access) = 0;
    virtual QNetworkAccessManager *networkAccessManager() const = 0;

    virtual void setAttribute(WebEngine::Attribute attribute, bool on) = 0;
    virtual bool testAttribute(WebEngine::Attribute attribute) const = 0;
    virtual QString serifFontFamily() const = 0;
    virtual void setLinkDelegation(WebEngine::LinkDelegation policy) = 0;
    virtual WebEngine::LinkDelegation linkDelegation() const = 0;
    virtual void setActualVisibleContentRect(const QRect &rect) = 0;

    virtual void load(const QUrl &url) = 0;
    virtual void setHtml(const QString &html, const QUrl &baseUrl) = 0;
    virtual QUrl url() const = 0;
    virtual QUrl baseUrl() const = 0;
    virtual QUrl requestedUrl() const = 0;
    virtual QString title() const = 0;
    virtual QVariant evaluateJavaScript(const QString &script) = 0;
    virtual QString toPlainText() const = 0;
    virtual QString toHtml() const = 0;
    virtual bool hasSelection() const = 0;
    virtual QString selectedText() const = 0;
    virtual qreal textSizeMultiplier() const = 0;
    virtual void setTextSizeMultiplier(qreal factor) = 0;
    virtual void setScrollBarPolicy(Qt::Orientation orientation, Qt::ScrollBarPolicy policy) = 0;
};

// A view of the engine showing one page at a time: a widget, or an item of
// a graphics scene. The view never owns its page.
class WebViewBackend
{
public:
    virtual ~WebViewBackend() = default;

    // The view's widget (null for a view of a graphics scene).
    virtual QWidget *widget() = 0;
    // The view's item (null for a widget view).
    virtual QGraphicsWidget *graphicsWidget() = 0;
    virtual void setPage(WebPageBackend *page) = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
};

// The module's functions (resolved by these names).
using WebPageFactory = WebPageBackend *(*)(WebPageHost *host, QObject *parent);
using WebViewFactory = WebViewBackend *(*)(QWidget *parent);
using GraphicsWebViewFactory = WebViewBackend *(*)(QGraphicsItem *parent);
// The engine's memory caches: object cache capacities (0, 0, 0: none), and
// a release of the memory caches and the icon database.
using WebCacheCapacities = void (*)(int deadMin, int deadMax, int total);
using WebCacheRelease = void (*)();

namespace WebEngine {
constexpr const char *moduleName = "webkit";
constexpr const char *pageFactory = "calvise_web_page";
constexpr const char *viewFactory = "calvise_web_view";
constexpr const char *graphicsViewFactory = "calvise_graphics_web_view";
constexpr const char *cacheCapacities = "calvise_web_cache_capacities";
constexpr const char *cacheRelease = "calvise_web_cache_release";
} // namespace WebEngine
