#pragma once

#include <QGraphicsWebView>
#include <QStringList>
#include <QUrl>
#include <QWebView>

class LocalFileAccessManager;
class LoggingWebPage;
class QWebPage;

// The one way out of the program for an address: the desktop's handler gets
// web addresses (http, https) and, where a caller allows it, mail addresses.
// Any other address (a local file, a program, a made-up scheme) is refused,
// logged and reported to the user. GUI thread only.
namespace LinkGuard {

enum class Mail { Refused, Allowed };

bool mayLeave(const QUrl &url, Mail mail = Mail::Refused);
// True when the address was handed to the desktop's handler.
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
LocalFileAccessManager *fileAccess(QWebPage *page);

} // namespace SafeWeb

// A web view built the safe way: every web view of the program is one of
// these (or the graphics-scene form below). How its links leave is chosen
// by the view: by default links stay in the view; `setLinksLeave` hands
// links to other documents than local ones to LinkGuard.
class SafeWebView : public QWebView
{
    Q_OBJECT
public:
    explicit SafeWebView(QWidget *parent = nullptr, const QStringList &folders = QStringList());
    ~SafeWebView() override;

    // Only a LoggingWebPage can be shown; it is made safe with the view's folders.
    void setPage(LoggingWebPage *page);
    LoggingWebPage *safePage() const;
    LocalFileAccessManager *fileAccess() const;

    // The folders whose files the pages may read (their book's or content's).
    void setAllowedFolders(const QStringList &folders);
    QStringList allowedFolders() const { return m_folders; }

    // Links to documents that are not local leave through LinkGuard instead
    // of being followed in the view.
    void setLinksLeave(LinkGuard::Mail mail);

private:
    void applyLinkPolicy();

    QStringList m_folders;
    bool m_linksLeave = false;
    LinkGuard::Mail m_mail = LinkGuard::Mail::Refused;
};

// The same safe form for a web view inside a graphics scene.
class SafeGraphicsWebView : public QGraphicsWebView
{
    Q_OBJECT
public:
    explicit SafeGraphicsWebView(QGraphicsItem *parent = nullptr, const QStringList &folders = QStringList());
    ~SafeGraphicsWebView() override;

    LoggingWebPage *safePage() const;
    LocalFileAccessManager *fileAccess() const;
    void setAllowedFolders(const QStringList &folders);
    void setLinksLeave(LinkGuard::Mail mail);

private:
    LinkGuard::Mail m_mail = LinkGuard::Mail::Refused;
};
