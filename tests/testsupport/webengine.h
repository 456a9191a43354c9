#pragma once

// The web engine's objects behind the program's web views and pages, for
// tests that look inside them (a test program using these links
// Qt5::WebKitWidgets).

#include "foundation/loggingwebpage.h"
#include "foundation/safewebview.h"

#include <QGraphicsWebView>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

namespace TestWeb {

inline QWebView *view(const SafeWebView *view) { return view ? qobject_cast<QWebView *>(view->viewWidget()) : nullptr; }

inline QGraphicsWebView *view(const SafeGraphicsWebView *view)
{
    return view ? qobject_cast<QGraphicsWebView *>(view->viewItem()) : nullptr;
}

inline QWebPage *page(const LoggingWebPage *page)
{
    return page ? qobject_cast<QWebPage *>(page->enginePage()) : nullptr;
}

inline QWebFrame *frame(const LoggingWebPage *page)
{
    QWebPage *engine = TestWeb::page(page);
    return engine ? engine->mainFrame() : nullptr;
}

// The facade around an engine's view (its parent), or null.
inline SafeWebView *facade(QWidget *engineView)
{
    return engineView ? qobject_cast<SafeWebView *>(engineView->parentWidget()) : nullptr;
}

} // namespace TestWeb
