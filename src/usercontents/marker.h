#pragma once

#include "usercontents/synchronizable.h"

#include <QList>
#include <QVariantList>

// A free-hand drawing (pen or marker stroke) of a page.
class Marker : public Synchronizable
{
public:
    Marker(QVariantMap item, QString syncId, QVariantMap syncData);

    QString reservedText() override { return QString(); }
    void reservedHookA() override {}
    void reservedHookB() override {}

    QString getIssueCode() const { return issueCode; }
    QString getReferenceId() const { return referenceId; }
    QString getMagazineCode() const { return magazineCode; }
    QString getAlphaChannel() const { return alphaChannel; }
    QString getColor() const { return color; }
    QString getColorWithAlpha() const { return colorWithAlpha; }
    QString getThickness() const { return thickness; }
    QList<QList<float>> getPoints() const { return points; }
    // One [x, y] list of two floats per point, in order.
    QVariantList getPointsAsVariantList() const;

private:
    QString issueCode;
    QString referenceId;
    QString magazineCode;
    QString alphaChannel;
    QString color;
    QString colorWithAlpha;
    QString thickness;
    QList<QList<float>> points;
};
