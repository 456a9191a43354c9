#pragma once

#include "usercontents/synchronizable.h"

#include <QList>
#include <QVariantList>

struct MarkersRecord;
struct PathRecord;

// A free-hand drawing (pen or marker stroke) of a page, or the markers of
// an article (its one stored text, with the article id as reference).
class Marker : public Synchronizable
{
public:
    Marker(QVariantMap item, QString syncId, QVariantMap syncData);
    // The drawing path of this row of the issue's user-contents file.
    Marker(const PathRecord &row, const QString &issueCode);
    // The markers of an article, from its row of that file.
    Marker(const MarkersRecord &row, const QString &issueCode);

    QString reservedText() override { return QString(); }
    void reservedHookA() override {}
    void reservedHookB() override {}

    QString getIssueCode() const { return issueCode; }
    QString getReferenceId() const { return referenceId; }
    // "page" for a drawing path, "article" for an article's markers.
    QString getLocation() const { return location; }
    bool isArticleMarker() const { return location == QLatin1String("article"); }
    // The article's serialised markers; empty for a drawing path.
    QString getSerializedMarkers() const { return serializedMarkers; }
    QString getMagazineCode() const { return magazineCode; }
    QString getAlphaChannel() const { return alphaChannel; }
    QString getColor() const { return color; }
    QString getColorWithAlpha() const { return colorWithAlpha; }
    QString getThickness() const { return thickness; }
    QList<QList<float>> getPoints() const { return points; }
    // One [x, y] list of two floats per point, in order.
    QVariantList getPointsAsVariantList() const;

private:
    void setPoints(const QString &text);

    QString issueCode;
    QString referenceId;
    QString location;
    QString serializedMarkers;
    QString magazineCode;
    QString alphaChannel;
    QString color;
    QString colorWithAlpha;
    QString thickness;
    QList<QList<float>> points;
};
