/*
 * Fills a bookmark from a map of its row's values; a key missing from the map leaves an empty
 * text, or 0 for the time.
 */
#include "usercontents/bookmark.h"

Bookmark::Bookmark(QVariantMap item, QString syncId, QVariantMap syncData)
    : Synchronizable(std::move(syncId), 1, std::move(syncData))
{
    issueCode = item.value(QStringLiteral("issue_code")).toString();
    referenceId = item.value(QStringLiteral("page_id")).toString();
    articleId = item.value(QStringLiteral("article_id")).toString();
    magazineCode = MAGAZINE_CODE;
    setTimestamp(item.value(QStringLiteral("timestamp")).toLongLong());
    setLabel(item.value(QStringLiteral("label")).toString());
}
