/*
 * Fills a marker from a variant map, a stored path row or an article's markers row, so that code
 * using the getters need not know the source. The location decides what the reference id means: an
 * article's id or a page's. Path coordinates arrive as one comma-separated text, which setPoints
 * turns into pairs and getPointsAsVariantList hands on as nested variant lists.
 */
#include "usercontents/marker.h"

#include "foundation/syncrestype.h"
#include "issuedata/contentrecords.h"

#include <QStringList>

Marker::Marker(QVariantMap item, QString syncId, QVariantMap syncData)
    : Synchronizable(std::move(syncId), 1, std::move(syncData))
{
    issueCode = item.value(QStringLiteral("issue_code")).toString();
    // Must be set before isArticleMarker() is asked, as that compares this field. The default
    // covers only an absent key; a location present but empty stays empty and still takes the page
    // branch.
    location = item.value(QStringLiteral("location"), QStringLiteral("page")).toString();
    if (isArticleMarker()) {
        referenceId = item.value(QStringLiteral("article_id")).toString();
        serializedMarkers = item.value(QStringLiteral("serialized_markers")).toString();
    } else {
        referenceId = item.value(QStringLiteral("page_id")).toString();
    }
    magazineCode = MAGAZINE_CODE;
    alphaChannel = item.value(QStringLiteral("alpha_channel")).toString();
    color = item.value(QStringLiteral("color")).toString();
    thickness = item.value(QStringLiteral("weight")).toString();
    colorWithAlpha = alphaChannel + QLatin1Char(',') + color;
    setTimestamp(item.value(QStringLiteral("timestamp")).toLongLong());
    setKelType(item.value(QStringLiteral("kel_type")).toInt());
    setPoints(item.value(QStringLiteral("points")).toString());
}

Marker::Marker(const PathRecord &row, const QString &issueCode_)
    : Synchronizable(row.syncId, 1, QVariantMap())
{
    issueCode = issueCode_;
    location = QStringLiteral("page");
    // Passing through int gives the id in plain decimal form; an id that is no number becomes "0".
    referenceId = QString::number(row.pageId.toInt());
    magazineCode = MAGAZINE_CODE;
    alphaChannel = row.alphaChannel;
    color = row.color;
    thickness = QString::number(row.weight);
    colorWithAlpha = alphaChannel + QLatin1Char(',') + color;
    setTimestamp(row.timestamp);
    setKelType(SYNC_RES_TYPE_MARKER_LINE);
    setPoints(row.points);
}

Marker::Marker(const MarkersRecord &row, const QString &issueCode_)
    : Synchronizable(row.syncId, 1, QVariantMap())
{
    issueCode = issueCode_;
    location = QStringLiteral("article");
    referenceId = row.articleId;
    serializedMarkers = row.serializedMarkers;
    magazineCode = MAGAZINE_CODE;
    // The same text the map form gives when alpha and colour are both empty.
    colorWithAlpha = QStringLiteral(",");
    setTimestamp(row.timestamp);
    setKelType(SYNC_RES_TYPE_MARKER_LINE);
}

void Marker::setPoints(const QString &text)
{
    // Empty pieces are dropped before pairing, so a trailing comma adds no point.
    const QStringList pieces = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    float x = -1.0f;
    float y = -1.0f;
    // Steps by two, x then y. With an odd count the last x takes the y of the point before:
    // "10,20,30" gives [10, 20] and [30, 20], while "5" alone gives [5, -1].
    for (int i = 0; i < pieces.size(); i += 2) {
        x = pieces.at(i).toFloat();
        if (i + 1 < pieces.size())
            y = pieces.at(i + 1).toFloat();
        points.append(QList<float>{x, y});
    }
}

QVariantList Marker::getPointsAsVariantList() const
{
    QVariantList list;
    for (const QList<float> &p : points)
        list.append(QVariant(QVariantList{QVariant(p.value(0)), QVariant(p.value(1))}));
    return list;
}
