/*
 * Copies one entry of the server's list into plain fields and tolerates gaps: a missing text
 * becomes an empty string, an id that is not a number becomes 0.
 */
#include "accounts/notification.h"

Notification::Notification(int p_position, const QVariantMap &element)
    : position(p_position)
{
    bool ok = false;
    const int value = element.value(QStringLiteral("id")).toInt(&ok);
    id = ok ? value : 0;
    auto text = [&element](const char *key) {
        const auto it = element.constFind(QLatin1String(key));
        return it == element.constEnd() ? QString() : it.value().toString();
    };
    title = text("title");
    shortDescription = text("desc_short");
    longDescription = text("desc_long");
    link = text("link");
    applicationType = text("app_type");
    color = text("color");
    sendTime = text("send_ts");
    readTime = text("read_ts");
    type = text("type");
    // Case is ignored, so "Share" sets the flag too, while type keeps the server's spelling.
    share = type.toLower() == QLatin1String("share");
}
