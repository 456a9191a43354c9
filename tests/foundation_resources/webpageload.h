#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWebFrame>
#include <QWebPage>

#include <functional>

// Loading a page in the tests of the resource tree: waits for the page's
// loadFinished (at most a minute) and returns whether it loaded.
namespace WebPageLoad {

inline bool waitForLoad(QWebPage &page, const std::function<void()> &start)
{
    // The load may finish inside the call already.
    QEventLoop loop;
    bool ok = false;
    bool done = false;
    QObject::connect(&page, &QWebPage::loadFinished, &loop, [&](bool r) {
        ok = r;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    start();
    if (!done)
        loop.exec();
    return ok;
}

inline bool loadHtml(QWebPage &page, const QString &html, const QUrl &base)
{
    return waitForLoad(page, [&] { page.mainFrame()->setHtml(html, base); });
}

inline bool loadUrl(QWebPage &page, const QUrl &url)
{
    return waitForLoad(page, [&] { page.mainFrame()->load(url); });
}

} // namespace WebPageLoad
