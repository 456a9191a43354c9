/*
 * Decides which page areas are shown, which a click hits and what each one opens. The rules are
 * written for AreaRecord; most map overloads convert and delegate to them. The functions taking
 * area ids or a page position first fetch records from the IssueManager singleton. A click goes
 * from hitAreaIdsAtPosition through the candidate and rectangle tests to a list of ids, while
 * dispatchFor separately picks an area's branch.
 */
#include "reader/pageareas.h"

#include "issuedata/issuemanager.h"
#include "reader/extracontentdefinition.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace PageAreas {

namespace {

const QString kExtra = QStringLiteral("extra");
const QString kRichText = QStringLiteral("richText");
const QString kClear = QStringLiteral("clear");
const QString kInPlace = QStringLiteral("inplace");

// The first item of the area's definition (see extraContentFirstItem).
QJsonObject firstItem(const AreaRecord &area)
{
    // A failed parse, a missing "items" or an empty array each ends in an empty object, so callers
    // read empty texts and need no checks of their own.
    return QJsonDocument::fromJson(area.definition).object().value(QStringLiteral("items")).toArray().at(0).toObject();
}

} // namespace

const QStringList &shownKinds()
{
    // Built once, at the first call, so the returned reference stays valid. Each kind here also
    // has a row in dispatchFor's table; one added only here would get an item but dispatch as
    // Unrecognized, unless its view mode is "inplace".
    static const QStringList kinds = {
        QStringLiteral("video"),          QStringLiteral("gallery"), QStringLiteral("audio"),
        QStringLiteral("link"),           QStringLiteral("group"),   QStringLiteral("pdf"),
        QStringLiteral("fileAttachment"), QStringLiteral("html"),    QStringLiteral("quizora"),
        QStringLiteral("pageLink"),       QStringLiteral("slide"),   QStringLiteral("form"),
        QStringLiteral("indepthPopup"),
    };
    return kinds;
}

bool isShownKind(const QString &extraType) { return shownKinds().contains(extraType, Qt::CaseSensitive); }

bool isShownArea(const AreaRecord &area) { return isShownKind(area.extraType) && area.groupId == 0; }

QList<QVariantMap> filterAreaRecords(const QList<QVariantMap> &areas)
{
    QList<QVariantMap> shown;
    for (const QVariantMap &area : areas) {
        // The record serves the test only; the caller's own map is appended unchanged.
        if (isShownArea(AreaRecord::fromMap(area)))
            shown.append(area);
    }
    return shown;
}

QList<QVariantMap> filterPageAreas(const QStringList &areaIds)
{
    IssueManager *im = IssueManager::getInstance();
    QList<QVariantMap> areas;
    for (const QString &id : areaIds) {
        // The map is fetched only for areas that pass the test on the record.
        if (isShownArea(im->areaRecord(id)))
            areas.append(im->getArea(id));
    }
    return areas;
}

QList<AreaRecord> shownAreas(const QStringList &areaIds)
{
    IssueManager *im = IssueManager::getInstance();
    QList<AreaRecord> areas;
    for (const QString &id : areaIds) {
        AreaRecord area = im->areaRecord(id);
        if (isShownArea(area))
            areas.append(std::move(area));
    }
    return areas;
}

// "richText" is not among shownKinds, so an article area gets no item of its own and depends on
// this test for its clicks.
bool isHitTestCandidate(const AreaRecord &area) { return area.extraType == kRichText || area.viewMode == kClear; }

bool isHitTestCandidate(const QVariantMap &area) { return isHitTestCandidate(AreaRecord::fromMap(area)); }

QRectF areaRect(const AreaRecord &area)
{
    const double xNorm = AreaRecord::number(area.xNorm);
    const double yNorm = AreaRecord::number(area.yNorm);
    // Position and size on one axis share a factor: x 100 and width 50 with x_norm 0.005 give a
    // left edge of 0.5 and a width of 0.25. A factor that reads as 0 collapses the area onto the
    // page's edge.
    return QRectF(AreaRecord::number(area.x) * xNorm, AreaRecord::number(area.y) * yNorm,
                  AreaRecord::number(area.width) * xNorm, AreaRecord::number(area.height) * yNorm);
}

QRectF areaRect(const QVariantMap &area) { return areaRect(AreaRecord::fromMap(area)); }

bool containsPoint(const AreaRecord &area, const QPointF &p)
{
    // Compared by hand: QRectF::contains would not count the right and
    // bottom edges of a rectangle of no width or height.
    const QRectF r = areaRect(area);
    // With width 0 a point exactly at x still counts; with a negative width no point can satisfy
    // both comparisons.
    return r.x() <= p.x() && r.y() <= p.y() && p.x() <= r.x() + r.width() && p.y() <= r.y() + r.height();
}

bool containsPoint(const QVariantMap &area, const QPointF &p) { return containsPoint(AreaRecord::fromMap(area), p); }

QStringList hitAreaIds(const QList<AreaRecord> &areas, const QPointF &point)
{
    QStringList hits;
    for (const AreaRecord &area : areas) {
        // Group membership is not looked at, so a "clear" area inside a group can be hit although
        // isShownArea rejects it.
        if (isHitTestCandidate(area) && containsPoint(area, point))
            hits.append(area.id);
    }
    return hits;
}

QStringList hitAreaIds(const QList<QVariantMap> &areas, const QPointF &point)
{
    QList<AreaRecord> records;
    records.reserve(areas.size());
    for (const QVariantMap &area : areas)
        records.append(AreaRecord::fromMap(area));
    // The list of records selects the other overload, so this is no recursion.
    return hitAreaIds(records, point);
}

QStringList hitAreaIdsAtPosition(int pagePosition, const QPointF &point)
{
    IssueManager *im = IssueManager::getInstance();
    QList<AreaRecord> areas;
    // Every area of the page goes in, not just the shown ones, because article areas would
    // otherwise be lost before the hit test.
    for (const QString &id : im->getAreaIdsByPosition(pagePosition))
        areas.append(im->areaRecord(id));
    return hitAreaIds(areas, point);
}

// The order of the tests sets the precedence: area type, then article, then view mode, and the
// kind last.
Dispatch dispatchFor(const AreaRecord &area)
{
    // An area unknown to the issue is no "extra" area.
    if (area.type != kExtra)
        return Dispatch::Ignore;
    // Tested before the view mode, so an article area marked "inplace" still gives Article.
    if (area.extraType == kRichText)
        return Dispatch::Article;
    // Tested before the table, so a "video" area with this mode gives InPlace and not Video.
    if (area.viewMode == kInPlace)
        return Dispatch::InPlace;

    static const QList<QPair<QString, Dispatch>> table = {
        {QStringLiteral("video"), Dispatch::Video},
        {QStringLiteral("gallery"), Dispatch::Gallery},
        {QStringLiteral("html"), Dispatch::Html},
        {QStringLiteral("quizora"), Dispatch::Quizora},
        {QStringLiteral("audio"), Dispatch::Audio},
        {QStringLiteral("link"), Dispatch::Link},
        {QStringLiteral("slide"), Dispatch::Slide},
        {QStringLiteral("group"), Dispatch::Group},
        {QStringLiteral("fileAttachment"), Dispatch::FileAttachment},
        {QStringLiteral("indepthPopup"), Dispatch::IndepthPopup},
        {QStringLiteral("pageLink"), Dispatch::PageLink},
        {QStringLiteral("form"), Dispatch::Form},
        {QStringLiteral("pdf"), Dispatch::Pdf},
    };
    // The match is exact and case-sensitive, as in isShownKind; "Video" falls through to
    // Unrecognized.
    for (const auto &entry : table) {
        if (entry.first == area.extraType)
            return entry.second;
    }
    return Dispatch::Unrecognized;
}

Dispatch dispatchFor(const QVariantMap &area)
{
    // An empty map stands for no record and is settled without a conversion.
    if (area.isEmpty())
        return Dispatch::Ignore;
    return dispatchFor(AreaRecord::fromMap(area));
}

bool inhibitsRichText(const QString &extraType) { return extraType != kRichText; }

QString trackedMediaType(const QString &extraType)
{
    if (extraType == QLatin1String("video"))
        return QStringLiteral("video");
    if (extraType == QLatin1String("gallery"))
        return QStringLiteral("image");
    if (extraType == QLatin1String("html"))
        return QStringLiteral("web");
    if (extraType == QLatin1String("audio"))
        return QStringLiteral("audio");
    return QString();
}

ArticleTarget articleTarget(const AreaRecord &area)
{
    const QJsonObject item = firstItem(area);
    ArticleTarget target;
    target.articleId = item.value(QStringLiteral("fileName")).toString();
    // Without the key the fragment keeps its default, an empty string.
    if (item.contains(QStringLiteral("fragment")))
        target.fragment = item.value(QStringLiteral("fragment")).toString();
    return target;
}

ArticleTarget articleTarget(const QVariantMap &area) { return articleTarget(AreaRecord::fromMap(area)); }

int pageLinkTarget(const AreaRecord &area)
{
    bool ok = false;
    // The page must be JSON text: "12" gives 12, while the number 12 reads as empty text and gives
    // 0, as "12a" does. There is no range check, so "-3" comes back as -3.
    const int page = firstItem(area).value(QStringLiteral("fileName")).toString().toInt(&ok, 10);
    return ok ? page : 0;
}

int pageLinkTarget(const QVariantMap &area) { return pageLinkTarget(AreaRecord::fromMap(area)); }

} // namespace PageAreas
