#pragma once

#include "foundation/loggingwebpage.h"

#include <QGraphicsWidget>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>

class LocalFileAccessManager;
class QStyle;
class WebViewBackend;

// The one way out of the program for an address: the desktop's handler gets
// web addresses (http, https) and, where a caller allows it, mail addresses.
// Any other address (a local file, a program, a made-up scheme) is refused,
// logged and reported to the user. GUI thread only.
namespace LinkGuard {

enum class Mail { Refused, Allowed };

bool mayLeave(const QUrl &url, Mail mail = Mail::Refused);
// True when the address was handed to the desktop's handler; when the
// desktop cannot take it, the user is told (DesktopOpener).
bool open(const QUrl &url, Mail mail = Mail::Refused);

} // namespace LinkGuard

// The safe form of every web page of the program, shared by the two view
// classes below: the page is a LoggingWebPage (plugins off, developer extras
// in debug builds only, alerts only from the program's own pages, no
// navigation to other schemes than web, local and the program's resources),
// and its network access is a LocalFileAccessManager that serves "file:"
// addresses only inside the folders it is given (none: no local file at all).
// The program's own resources ("qrc:") are always readable.
namespace SafeWeb {

// Makes the page safe (once) and gives it the folders; returns its file access.
LocalFileAccessManager *secure(LoggingWebPage *page, const QStringList &folders);
// The file access of a page made safe, or null.
LocalFileAccessManager *fileAccess(LoggingWebPage *page);

// The web engine's memory: the capacities of its object cache (0, 0, 0
// keeps nothing), and a release of its memory caches and icon database.
void setObjectCacheCapacities(int deadMin, int deadMax, int total);
void releaseMemoryCaches();

} // namespace SafeWeb

// A web view built the safe way: every web view of the program is one of
// these (or the graphics-scene form below). How its links leave is chosen
// by the view: by default links stay in the view; `setLinksLeave` hands
// links to other documents than local ones to LinkGuard.
//
// The view itself is the web engine's, made by the module "webkit"
// (platform/webbackend.h): a child widget that fills this one and takes its
// focus. Without the module this widget stays empty.
class SafeWebView : public QWidget
{
    Q_OBJECT
public:
    explicit SafeWebView(QWidget *parent = nullptr, const QStringList &folders = QStringList());
    ~SafeWebView() override;

    // Only a LoggingWebPage can be shown; it is made safe with the view's
    // folders. A page that is a child of the view goes when another replaces it.
    void setPage(LoggingWebPage *page);
    // The page shown (a new one of the view's when the one shown is deleted).
    LoggingWebPage *page() const;
    LoggingWebPage *safePage() const { return page(); }
    LocalFileAccessManager *fileAccess() const;

    // The folders whose files the pages may read (their book's or content's).
    void setAllowedFolders(const QStringList &folders);
    QStringList allowedFolders() const { return m_folders; }
    // A view of content from a book or from another user keeps its pages
    // local: they send no request to another host (links the user clicks
    // still leave as the view chooses). Kept for every page the view shows.
    void setRemoteAllowed(bool allowed);

    // Links to documents that are not local leave through LinkGuard instead
    // of being followed in the view.
    void setLinksLeave(LinkGuard::Mail mail);

    // The engine's view widget (for tests: a QWebView), null without the module.
    QWidget *viewWidget() const;
    // The style of this widget and of the engine's view.
    void setViewStyle(QStyle *style);

    void load(const QUrl &url);
    void setHtml(const QString &html, const QUrl &baseUrl = QUrl());
    void reload();
    void stop();
    QUrl url() const;
    QString title() const;
    QString selectedText() const;

signals:
    void loadStarted();
    void loadProgress(int percent);
    void loadFinished(bool ok);
    void urlChanged(const QUrl &url);
    void linkClicked(const QUrl &url);
    void selectionChanged();
    void statusBarMessage(const QString &text);

private:
    void applyLinkPolicy();

    WebViewBackend *m_view = nullptr;
    mutable QPointer<LoggingWebPage> m_page;
    QStringList m_folders;
    bool m_remoteAllowed = true;
    bool m_linksLeave = false;
    LinkGuard::Mail m_mail = LinkGuard::Mail::Refused;
};

// The same safe form for a web view inside a graphics scene: the engine's
// item fills this one.
class SafeGraphicsWebView : public QGraphicsWidget
{
    Q_OBJECT
public:
    explicit SafeGraphicsWebView(QGraphicsItem *parent = nullptr, const QStringList &folders = QStringList());
    ~SafeGraphicsWebView() override;

    LoggingWebPage *page() const { return m_page; }
    LoggingWebPage *safePage() const { return m_page; }
    LocalFileAccessManager *fileAccess() const;
    void setAllowedFolders(const QStringList &folders);
    void setLinksLeave(LinkGuard::Mail mail);

    // The engine's item (for tests: a QGraphicsWebView), null without the module.
    QGraphicsWidget *viewItem() const;

    void load(const QUrl &url);
    void setHtml(const QString &html, const QUrl &baseUrl = QUrl());
    QUrl url() const;

signals:
    void loadStarted();
    void loadProgress(int percent);
    void loadFinished(bool ok);
    void urlChanged(const QUrl &url);
    void linkClicked(const QUrl &url);

protected:
    void resizeEvent(QGraphicsSceneResizeEvent *event) override;

private:
    WebViewBackend *m_view = nullptr;
    LoggingWebPage *m_page = nullptr;
    LinkGuard::Mail m_mail = LinkGuard::Mail::Refused;
};
