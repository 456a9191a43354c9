#pragma once

#include "foundation/safewebview.h"
#include <QString>
#include <QUrl>

// The dashboard's page of the publisher's reserved web area (the e-learning
// site). It opens a redirect page of the publisher's web services with the
// token of the user's login and the language; the redirect service leads the
// view on to the site. Every load starts from a fresh page, with its own
// network access and in-memory cookies, so nothing of an earlier visit
// survives and nothing is written to disk. Loads are not verified: a page
// that fails leaves the view empty, and the next opening tries again.
// GUI thread only.
class WebCatalog : public SafeWebView
{
    Q_OBJECT
public:
    WebCatalog();
    ~WebCatalog() override;

    // The Agorix redirect service ("?lang=...&token=..."), loaded once when
    // the dashboard is built.
    void loadAgorixPage();
    // This edition's redirect page ("?token=...&lang=..."), loaded each time
    // the user opens the e-learning entry.
    void loadRedirectPage();

    // The addresses the two loads open, for the given token and language.
    QUrl agorixPageUrl(const QString &token, const QString &language) const;
    static QUrl redirectPageUrl(const QString &token, const QString &language);

    // This edition's redirect page, with %1 for the token and %2 for the
    // language.
    static QString webViewRedirectUrlTemplate();

    // Tests: the token used instead of the login's (a null string restores it).
    static void setTokenForTests(const QString &token);

private:
    static QString currentToken();
    void loadFresh(const QUrl &url);

    QString redirectServiceUrl;
};
