#pragma once

#include "issuedata/bookrecords.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The page reader's rules for the areas of a page, free of widgets: which
// areas become items on the page, which ones a click on the page image hits,
// and which branch of the dispatch an area takes. Each rule takes an
// AreaRecord, and also its record map (IssueManager::getArea), read back
// with AreaRecord::fromMap.
namespace PageAreas {

// The thirteen extra types that get an item on the page, in their order.
const QStringList &shownKinds();
bool isShownKind(const QString &extraType);

// The records to show as area items: those of a shown kind that are not an
// item of a group ("group_id" reads as 0), in the given order.
bool isShownArea(const AreaRecord &area);
QList<QVariantMap> filterAreaRecords(const QList<QVariantMap> &areas);
// The same for area ids of the open issue.
QList<QVariantMap> filterPageAreas(const QStringList &areaIds);
QList<AreaRecord> shownAreas(const QStringList &areaIds);

// Whether a click on the page image is tested against the area: article
// areas and areas with the view mode "clear" (the others have items of their
// own that report their clicks).
bool isHitTestCandidate(const AreaRecord &area);
bool isHitTestCandidate(const QVariantMap &area);

// The area's rectangle in page fractions: "x", "y", "width" and "height"
// scaled by "x_norm" and "y_norm", as the page scene places the area items.
// Texts that are not numbers read as 0.
QRectF areaRect(const AreaRecord &area);
QRectF areaRect(const QVariantMap &area);

// Whether the point (page fractions) lies in the area's rectangle, all four
// edges included.
bool containsPoint(const AreaRecord &area, const QPointF &point);
bool containsPoint(const QVariantMap &area, const QPointF &point);

// The ids of the candidate areas under the point, in list order; every one
// of them is dispatched, overlapping ones included.
QStringList hitAreaIds(const QList<AreaRecord> &areas, const QPointF &point);
QStringList hitAreaIds(const QList<QVariantMap> &areas, const QPointF &point);
// The same for the page at a position of the open issue.
QStringList hitAreaIdsAtPosition(int pagePosition, const QPointF &point);

// The branch of the area dispatch.
enum class Dispatch {
    Ignore,  // no record, or not an "extra" area: nothing at all happens
    Article, // "richText": the article view
    InPlace, // view mode "inplace" of any other kind: shown on the page, nothing to open
    Video,
    Gallery,
    Html,
    Quizora,
    Audio,
    Link,
    Slide,
    Group,
    FileAttachment,
    IndepthPopup,
    PageLink,
    Form,
    Pdf,
    Unrecognized, // any other extra type: a warning, then the closing step
};
Dispatch dispatchFor(const AreaRecord &area);
Dispatch dispatchFor(const QVariantMap &area);

// Whether the closing step of a dispatch of this extra type inhibits the
// article view (every kind but "richText").
bool inhibitsRichText(const QString &extraType);

// The media type of the analytics report of a kind: "video", "image" for
// "gallery", "web" for "html", "audio"; empty for the others.
QString trackedMediaType(const QString &extraType);

// The article an article area opens: the first item's "fileName" and, when
// it has one, its "fragment".
struct ArticleTarget {
    QString articleId;
    QString fragment;
};
ArticleTarget articleTarget(const AreaRecord &area);
ArticleTarget articleTarget(const QVariantMap &area);

// The page position a page-link area jumps to: the first item's "fileName"
// read as a decimal number, 0 when it is not one.
int pageLinkTarget(const AreaRecord &area);
int pageLinkTarget(const QVariantMap &area);

} // namespace PageAreas
