#include "annotations/overlaytext.h"

#include <QStringList>

OverlayText::OverlayText(QVariantMap item, QString syncId, QVariantMap syncData)
    : Synchronizable(syncId, 1, syncData)
{
    issueCode = item.value(QStringLiteral("issue_code")).toString();
    body = item.value(QStringLiteral("body")).toString();
    source = QStringLiteral("VANDO");
    pageId = item.value(QStringLiteral("page_id")).toString();

    QString rect = item.value(QStringLiteral("boundsRect")).toString();
    rect.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const QStringList parts = rect.split(QStringLiteral(", "), Qt::KeepEmptyParts);
    if (parts.size() == 4) {
        boundsX = parts.at(0).toDouble();
        boundsY = parts.at(1).toDouble();
        boundsWidth = parts.at(2).toDouble();
        boundsHeight = parts.at(3).toDouble();
    }

    setTimestamp(item.value(QStringLiteral("timestamp")).toLongLong());
    setType(item.value(QStringLiteral("type")).toString());
    setKelType(item.value(QStringLiteral("kel_type")).toInt());
}
