#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

// The login's cookie jar. It presents every cookie it holds with every
// request to one of the edition's own hosts (EditionConfig::editionHosts),
// whatever the cookie's domain, path or expiry; requests to any other host
// get no cookie at all. Cookies enter the Qt way (setCookiesFromUrl).
class CustomCookieJar : public QNetworkCookieJar
{
    Q_OBJECT
public:
    explicit CustomCookieJar(QObject *parent = nullptr);
    ~CustomCookieJar() override;

    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override;

    QList<QNetworkCookie> getAllCookies() const;
    void clear();
    // A parentless jar holding a copy of every cookie; the caller owns it.
    CustomCookieJar *clone() const;

    // True when the URL's host (and port, where the edition names one) is one
    // of the edition's hosts.
    static bool isEditionHost(const QUrl &url);
};
