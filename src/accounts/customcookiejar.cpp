/*
 * Decides by the request's host and port whether cookies go out: cookiesForUrl hands over the
 * whole jar or nothing, on the word of isEditionHost. The other methods read, empty or copy the
 * same store, which the Qt base class keeps.
 */
#include "accounts/customcookiejar.h"

#include "foundation/editionconfig.h"

#include <QUrl>

CustomCookieJar::CustomCookieJar(QObject *parent)
    : QNetworkCookieJar(parent)
{}

CustomCookieJar::~CustomCookieJar() = default;

QList<QNetworkCookie> CustomCookieJar::cookiesForUrl(const QUrl &url) const
{
    if (!isEditionHost(url))
        return QList<QNetworkCookie>();
    return allCookies();
}

QList<QNetworkCookie> CustomCookieJar::getAllCookies() const { return allCookies(); }

void CustomCookieJar::clear() { setAllCookies(QList<QNetworkCookie>()); }

CustomCookieJar *CustomCookieJar::clone() const
{
    CustomCookieJar *copy = new CustomCookieJar();
    copy->setAllCookies(allCookies());
    return copy;
}

bool CustomCookieJar::isEditionHost(const QUrl &url)
{
    const QString host = url.host();
    if (host.isEmpty())
        return false;
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    const int port = url.port(defaultPort);
    for (const QString &entry : EditionConfig::editionHosts()) {
        // "host" or "host:port"; a bracketed IPv6 address keeps its colons.
        QUrl parsed(QStringLiteral("//") + entry);
        if (parsed.host().compare(host, Qt::CaseInsensitive) != 0)
            continue;
        // An entry without a port matches the host on whatever port. With "host:8443" an https
        // request to port 8443 matches, but one that names no port counts as 443 and does not.
        if (parsed.port() == -1 || parsed.port() == port)
            return true;
    }
    return false;
}
