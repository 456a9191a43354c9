/*
 * Copies a capture's fields from a variant map into the object and its base class; keys that are
 * absent give empty texts or zero numbers.
 */
#include "usercontents/screencapture.h"

ScreenCapture::ScreenCapture(QVariantMap item, QString syncId, QVariantMap syncData)
    : Synchronizable(std::move(syncId), 1, std::move(syncData))
{
    issueCode = item.value(QStringLiteral("issue_code")).toString();
    body = item.value(QStringLiteral("body")).toString();
    magazineCode = MAGAZINE_CODE;
    // The default applies only when the key is absent, giving "0"; a page id present but empty
    // stays empty.
    pageId = item.value(QStringLiteral("page_id"), 0).toString();
    setTimestamp(item.value(QStringLiteral("timestamp")).toLongLong());
    setLabel(item.value(QStringLiteral("label")).toString());
    setType(item.value(QStringLiteral("type")).toString());
    setAssociatedFile(item.value(QStringLiteral("associated_file")).toString());
    setKelType(item.value(QStringLiteral("kel_type")).toInt());
}
