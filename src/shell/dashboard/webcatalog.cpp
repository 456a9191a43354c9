#include "shell/dashboard/webcatalog.h"

#include "accounts/networktrust.h"
#include "accounts/sso.h"
#include "foundation/editionconfig.h"
#include "foundation/loggingwebpage.h"

#include <QNetworkAccessManager>

namespace {

QString s_testToken;

// The web area's page. A load that fails leaves an empty document instead of
// the engine's error page, which would show the address, token included.
class WebCatalogPage : public LoggingWebPage
{
public:
    explicit WebCatalogPage(QObject *parent)
        : LoggingWebPage(parent)
    {}

protected:
    bool showsEmptyErrorPage() const override { return true; }
};

// A URL query value: unreserved characters stand for themselves, every other
// UTF-8 byte is written as "%XX".
QString encoded(const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

} // namespace

WebCatalog::WebCatalog()
    : SafeWebView(nullptr)
    // The Agorix service lives on the Calvise edition's web host; by default
    // the same host as this edition's own web services.
    , redirectServiceUrl(QStringLiteral("https://")
                         + EditionConfig::setting(QStringLiteral("AGORIX_SITE_HOST"), EditionConfig::editionSiteHost())
                         + QStringLiteral("/webservices/ozra/webviewredirect/index.php"))
{}

WebCatalog::~WebCatalog() = default;

QString WebCatalog::webViewRedirectUrlTemplate()
{
    return QStringLiteral("https://") + EditionConfig::editionSiteHost()
        + QStringLiteral("/webservices/trovel/webviewredirect/index.php?token=%1&lang=%2");
}

void WebCatalog::setTokenForTests(const QString &token) { s_testToken = token; }

QString WebCatalog::currentToken()
{
    if (!s_testToken.isNull())
        return s_testToken;
    return SSO::getInstance()->getToken();
}

QUrl WebCatalog::agorixPageUrl(const QString &token, const QString &language) const
{
    return QUrl(redirectServiceUrl + QStringLiteral("?lang=") + encoded(language) + QStringLiteral("&token=")
                    + encoded(token),
                QUrl::TolerantMode);
}

QUrl WebCatalog::redirectPageUrl(const QString &token, const QString &language)
{
    // One pass over the template: the token's text is never read as a placeholder.
    return QUrl(webViewRedirectUrlTemplate().arg(encoded(token), encoded(language)), QUrl::TolerantMode);
}

void WebCatalog::loadAgorixPage()
{
    setHtml(QString(), QUrl());
    loadFresh(agorixPageUrl(currentToken(), EditionConfig::getLanguageCode()));
}

void WebCatalog::loadRedirectPage()
{
    setHtml(QString(), QUrl());
    loadFresh(redirectPageUrl(currentToken(), EditionConfig::getLanguageCode()));
}

void WebCatalog::loadFresh(const QUrl &url)
{
    // The web services' TLS certificates are checked against the edition's CAs.
    NetworkTrust::install();
    // A new page for every load: its own network access and in-memory
    // cookies; a failed load shows an empty document. The page it replaces (a child of the view) is released by
    // setPage. Plugins stay off; developer extras are on in debug builds only
    // (both set by LoggingWebPage). Its alerts are not listened to.
    auto *page = new WebCatalogPage(this);
    setPage(page);
    page->networkAccessManager()->setTransferTimeout(EditionConfig::requestTimeoutMs());
    load(url);
}
