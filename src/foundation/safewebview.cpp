#include "foundation/safewebview.h"

#include "foundation/localfileaccessmanager.h"
#include "foundation/loggingwebpage.h"
#include "foundation/messagebox.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QWebFrame>
#include <QWebSettings>

namespace LinkGuard {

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
        qWarning() << "LinkGuard::open() Refused address"
                   << url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
        showInformationBox(
            QCoreApplication::translate("LinkGuard", "This link cannot be opened"),
            QCoreApplication::translate("LinkGuard", "Only web addresses can be opened outside the program."));
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace LinkGuard

namespace SafeWeb {

LocalFileAccessManager *fileAccess(QWebPage *page)
{
    return page ? qobject_cast<LocalFileAccessManager *>(page->networkAccessManager()) : nullptr;
}

LocalFileAccessManager *secure(LoggingWebPage *page, const QStringList &folders)
{
    if (!page)
        return nullptr;
    LocalFileAccessManager *access = fileAccess(page);
    if (!access) {
        access = new LocalFileAccessManager(page);
        page->setNetworkAccessManager(access);
    }
    access->setAllowedFolders(folders);
    // LoggingWebPage starts with these; a page may not have changed them.
    page->settings()->setAttribute(QWebSettings::PluginsEnabled, false);
#ifdef NDEBUG
    page->settings()->setAttribute(QWebSettings::DeveloperExtrasEnabled, false);
#endif
    return access;
}

} // namespace SafeWeb

namespace {

// A page that goes with its view still reports (a load ended by the
// deletion): by then the view's owner may be half destroyed, so nobody
// hears of it any more.
void silenceForDeletion(QObject *view)
{
    QObject::disconnect(view, nullptr, nullptr, nullptr);
    for (QWebPage *page : view->findChildren<QWebPage *>(QString(), Qt::FindDirectChildrenOnly))
        QObject::disconnect(page, nullptr, nullptr, nullptr);
}

} // namespace

SafeWebView::SafeWebView(QWidget *parent, const QStringList &folders)
    : QWebView(parent)
    , m_folders(folders)
{
    setPage(new LoggingWebPage(this));
    connect(this, &QWebView::linkClicked, this, [this](const QUrl &url) {
        if (m_linksLeave)
            LinkGuard::open(url, m_mail);
    });
}

void SafeWebView::setPage(LoggingWebPage *page)
{
    SafeWeb::secure(page, m_folders);
    QWebView::setPage(page);
    applyLinkPolicy();
}

LoggingWebPage *SafeWebView::safePage() const { return qobject_cast<LoggingWebPage *>(page()); }

LocalFileAccessManager *SafeWebView::fileAccess() const { return SafeWeb::fileAccess(page()); }

void SafeWebView::setAllowedFolders(const QStringList &folders)
{
    m_folders = folders;
    if (LocalFileAccessManager *access = fileAccess())
        access->setAllowedFolders(folders);
}

void SafeWebView::setLinksLeave(LinkGuard::Mail mail)
{
    m_linksLeave = true;
    m_mail = mail;
    applyLinkPolicy();
}

void SafeWebView::applyLinkPolicy()
{
    // A page that delegates all its links handles them itself.
    if (m_linksLeave && page()->linkDelegationPolicy() == QWebPage::DontDelegateLinks)
        page()->setLinkDelegationPolicy(QWebPage::DelegateExternalLinks);
}

SafeWebView::~SafeWebView() { silenceForDeletion(this); }

SafeGraphicsWebView::~SafeGraphicsWebView() { silenceForDeletion(this); }

SafeGraphicsWebView::SafeGraphicsWebView(QGraphicsItem *parent, const QStringList &folders)
    : QGraphicsWebView(parent)
{
    auto *page = new LoggingWebPage(this);
    SafeWeb::secure(page, folders);
    QGraphicsWebView::setPage(page);
    connect(this, &QGraphicsWebView::linkClicked, this, [this](const QUrl &url) { LinkGuard::open(url, m_mail); });
}

LoggingWebPage *SafeGraphicsWebView::safePage() const { return qobject_cast<LoggingWebPage *>(page()); }

LocalFileAccessManager *SafeGraphicsWebView::fileAccess() const { return SafeWeb::fileAccess(page()); }

void SafeGraphicsWebView::setAllowedFolders(const QStringList &folders)
{
    if (LocalFileAccessManager *access = fileAccess())
        access->setAllowedFolders(folders);
}

void SafeGraphicsWebView::setLinksLeave(LinkGuard::Mail mail)
{
    m_mail = mail;
    page()->setLinkDelegationPolicy(QWebPage::DelegateExternalLinks);
}
