#include "reader/pageareas.h"

#include "issuedata/issuemanager.h"
#include "reader/extracontentdefinition.h"

namespace PageAreas {

namespace {

const QString kExtra = QStringLiteral("extra");
const QString kRichText = QStringLiteral("richText");
const QString kClear = QStringLiteral("clear");
const QString kInPlace = QStringLiteral("inplace");

double number(const QVariantMap &area, const char *key)
{
    bool ok = false;
    const double value = area.value(QLatin1String(key)).toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace

const QStringList &shownKinds()
{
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

QList<QVariantMap> filterAreaRecords(const QList<QVariantMap> &areas)
{
    QList<QVariantMap> shown;
    for (const QVariantMap &area : areas) {
        if (isShownKind(area.value(QStringLiteral("extra_type")).toString())
            && area.value(QStringLiteral("group_id")).toInt() == 0)
            shown.append(area);
    }
    return shown;
}

QList<QVariantMap> filterPageAreas(const QStringList &areaIds)
{
    IssueManager *im = IssueManager::getInstance();
    QList<QVariantMap> areas;
    for (const QString &id : areaIds)
        areas.append(im->getArea(id));
    return filterAreaRecords(areas);
}

bool isHitTestCandidate(const QVariantMap &area)
{
    return area.value(QStringLiteral("extra_type")).toString() == kRichText
        || area.value(QStringLiteral("view_mode")).toString() == kClear;
}

QRectF areaRect(const QVariantMap &area)
{
    const double xNorm = number(area, "x_norm");
    const double yNorm = number(area, "y_norm");
    return QRectF(number(area, "x") * xNorm, number(area, "y") * yNorm, number(area, "width") * xNorm,
                  number(area, "height") * yNorm);
}

bool containsPoint(const QVariantMap &area, const QPointF &p)
{
    // Compared by hand: QRectF::contains would not count the right and
    // bottom edges of a rectangle of no width or height.
    const QRectF r = areaRect(area);
    return r.x() <= p.x() && r.y() <= p.y() && p.x() <= r.x() + r.width() && p.y() <= r.y() + r.height();
}

QStringList hitAreaIds(const QList<QVariantMap> &areas, const QPointF &point)
{
    QStringList hits;
    for (const QVariantMap &area : areas) {
        if (isHitTestCandidate(area) && containsPoint(area, point))
            hits.append(area.value(QStringLiteral("id")).toString());
    }
    return hits;
}

QStringList hitAreaIdsAtPosition(int pagePosition, const QPointF &point)
{
    IssueManager *im = IssueManager::getInstance();
    QList<QVariantMap> areas;
    for (const QString &id : im->getAreaIdsByPosition(pagePosition))
        areas.append(im->getArea(id));
    return hitAreaIds(areas, point);
}

Dispatch dispatchFor(const QVariantMap &area)
{
    if (area.isEmpty() || area.value(QStringLiteral("type")).toString() != kExtra)
        return Dispatch::Ignore;
    const QString extraType = area.value(QStringLiteral("extra_type")).toString();
    if (extraType == kRichText)
        return Dispatch::Article;
    if (area.value(QStringLiteral("view_mode")).toString() == kInPlace)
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
    for (const auto &entry : table) {
        if (entry.first == extraType)
            return entry.second;
    }
    return Dispatch::Unrecognized;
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

ArticleTarget articleTarget(const QVariantMap &area)
{
    const QJsonObject item = extraContentFirstItem(area);
    ArticleTarget target;
    target.articleId = item.value(QStringLiteral("fileName")).toString();
    if (item.contains(QStringLiteral("fragment")))
        target.fragment = item.value(QStringLiteral("fragment")).toString();
    return target;
}

int pageLinkTarget(const QVariantMap &area)
{
    bool ok = false;
    const int page = extraContentFirstItem(area).value(QStringLiteral("fileName")).toString().toInt(&ok, 10);
    return ok ? page : 0;
}

} // namespace PageAreas
