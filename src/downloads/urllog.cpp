#include "downloads/urllog.h"

#include <QUrlQuery>

namespace UrlLog {

namespace {
bool isSecretKey(const QString &key)
{
    const QString k = key.toLower();
    return k.contains(QLatin1String("password")) || k.contains(QLatin1String("token"))
        || k.contains(QLatin1String("secret")) || k == QLatin1String("key") || k.endsWith(QLatin1String("_key"));
}
} // namespace

QString loggable(const QUrl &url)
{
    if (!url.hasQuery())
        return url.toString(QUrl::RemoveUserInfo);
    QUrlQuery query(url);
    QList<QPair<QString, QString>> items = query.queryItems(QUrl::FullyEncoded);
    for (auto &item : items) {
        if (isSecretKey(item.first) && !item.second.isEmpty())
            item.second = QStringLiteral("***");
    }
    QUrlQuery cleaned;
    cleaned.setQueryItems(items);
    QUrl copy(url);
    copy.setQuery(cleaned);
    return copy.toString(QUrl::RemoveUserInfo);
}

QString loggable(const QString &url) { return loggable(QUrl(url, QUrl::TolerantMode)); }

} // namespace UrlLog
