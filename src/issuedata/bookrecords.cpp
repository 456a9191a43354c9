/*
 * Converts page and area records to QVariantMap and back. The key strings are the contract between
 * the two directions, so a key renamed in toMap() must be renamed in fromMap() as well. A key
 * absent from the map reads as an empty text, 0 or false, so fromMap() has no failure result;
 * isValid() on the returned record tells whether an id was present.
 */
#include "issuedata/bookrecords.h"

QVariantMap PageRecord::toMap() const
{
    QVariantMap page;
    page.insert(QStringLiteral("id"), id);
    // The position travels under the key "number", not under its field name.
    page.insert(QStringLiteral("number"), position);
    page.insert(QStringLiteral("label"), label);
    page.insert(QStringLiteral("width"), width);
    page.insert(QStringLiteral("height"), height);
    return page;
}

PageRecord PageRecord::fromMap(const QVariantMap &map)
{
    PageRecord page;
    page.id = map.value(QStringLiteral("id")).toString();
    page.position = map.value(QStringLiteral("number")).toInt();
    page.label = map.value(QStringLiteral("label")).toString();
    page.width = map.value(QStringLiteral("width")).toDouble();
    page.height = map.value(QStringLiteral("height")).toDouble();
    return page;
}

// Keeps callers free of conversion checks: "12.5" gives 12.5, while an empty text or "abc" gives
// 0.
double AreaRecord::number(const QVariant &value)
{
    bool ok = false;
    const double n = value.toDouble(&ok);
    return ok ? n : 0.0;
}

QVariantMap AreaRecord::toMap() const
{
    QVariantMap area;
    area.insert(QStringLiteral("id"), id);
    area.insert(QStringLiteral("type"), type);
    area.insert(QStringLiteral("page_id"), pageId);
    area.insert(QStringLiteral("pagePosition"), pagePosition);
    // Geometry leaves as text whatever type the variant held, and a null value becomes an empty
    // text. After a round trip through fromMap() the fields therefore hold strings, which number()
    // turns back into doubles.
    area.insert(QStringLiteral("x"), x.toString());
    area.insert(QStringLiteral("y"), y.toString());
    area.insert(QStringLiteral("width"), width.toString());
    area.insert(QStringLiteral("height"), height.toString());
    area.insert(QStringLiteral("x_norm"), xNorm.toString());
    area.insert(QStringLiteral("y_norm"), yNorm.toString());
    area.insert(QStringLiteral("issueCode"), issueCode);
    // The keys are inserted even when their values are empty, because fromMap() recognises an
    // extra area by the presence of "extra_type".
    if (extra) {
        area.insert(QStringLiteral("title"), title);
        area.insert(QStringLiteral("caption"), caption);
        area.insert(QStringLiteral("extra_type"), extraType);
        area.insert(QStringLiteral("embedded"), embedded);
        area.insert(QStringLiteral("view_mode"), viewMode);
        area.insert(QStringLiteral("definition"), definition);
        area.insert(QStringLiteral("group_id"), groupId);
        area.insert(QStringLiteral("restricted"), restricted);
    }
    return area;
}

AreaRecord AreaRecord::fromMap(const QVariantMap &map)
{
    AreaRecord area;
    area.id = map.value(QStringLiteral("id")).toString();
    area.type = map.value(QStringLiteral("type")).toString();
    area.pageId = map.value(QStringLiteral("page_id")).toString();
    area.issueCode = map.value(QStringLiteral("issueCode")).toString();
    area.pagePosition = map.value(QStringLiteral("pagePosition")).toInt();
    area.x = map.value(QStringLiteral("x"));
    area.y = map.value(QStringLiteral("y"));
    area.width = map.value(QStringLiteral("width"));
    area.height = map.value(QStringLiteral("height"));
    area.xNorm = map.value(QStringLiteral("x_norm"));
    area.yNorm = map.value(QStringLiteral("y_norm"));
    // Tests for the key and not for its value, so an extra area with an empty type is still read
    // back as extra.
    area.extra = map.contains(QStringLiteral("extra_type"));
    area.title = map.value(QStringLiteral("title")).toString();
    area.caption = map.value(QStringLiteral("caption")).toString();
    area.extraType = map.value(QStringLiteral("extra_type")).toString();
    area.embedded = map.value(QStringLiteral("embedded")).toBool();
    area.viewMode = map.value(QStringLiteral("view_mode")).toString();
    area.definition = map.value(QStringLiteral("definition")).toByteArray();
    area.groupId = map.value(QStringLiteral("group_id")).toInt();
    area.restricted = map.value(QStringLiteral("restricted")).toBool();
    return area;
}
