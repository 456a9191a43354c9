/*
 * Arranges the issue's multimedia contents as rows under the headings of the table of contents.
 * loadMultimediaContentsList filters the contents and builds the look-ups, parseJson turns the
 * index entries into page ranges, and parseJsonArray uses both to make the rows. fixMissingItems
 * then hands the contents that got no row to addMissingItems, which fits them in by position. The
 * steps share the sets of visited leaf pages and area ids, which have to be emptied before each
 * new load or rows would be left out.
 */
#include "readerscreen/indexes/multimediaindex.h"

#include "issuedata/areaicons.h"
#include "issuedata/issuemanager.h"

#include <QIcon>
#include <QJsonObject>
#include <QJsonValue>
#include <QTreeWidgetItem>

namespace {

const QString KEY_TYPE = QStringLiteral("type");
const QString KEY_TITLE = QStringLiteral("title");
const QString KEY_LABEL = QStringLiteral("label");
const QString KEY_POSITION = QStringLiteral("position");
const QString KEY_AREA_ID = QStringLiteral("area_id");
const QString KEY_PAGE_ID = QStringLiteral("page_id");

bool isMultimediaType(const QString &type)
{
    // The list is in lower case because the type is lowered before the comparison: "Video" matches
    // "video".
    static const QStringList types{QStringLiteral("video"),          QStringLiteral("html"),
                                   QStringLiteral("gallery"),        QStringLiteral("audio"),
                                   QStringLiteral("fileattachment"), QStringLiteral("photo360")};
    return types.contains(type.toLower());
}

} // namespace

// Fills the contents and their look-ups at once, so they can be queried before any index file is
// loaded; the page ranges stay empty until parseJson runs.
MultimediaIndex::MultimediaIndex(QWidget *parent)
    : GeneralIndex(parent)
{
    loadMultimediaContentsList();
}

MultimediaIndex::~MultimediaIndex() = default;

void MultimediaIndex::loadMultimediaContentsList()
{
    // Forgets the row buttons without deleting them, and empties the page maps inherited from
    // GeneralIndex, so loadIndex has to come after this method.
    itemWidgets.clear();
    pageIdsByPosition.clear();
    pageLabelsByPosition.clear();
    multimediaContentsList.clear();
    pagePositions.clear();
    pageRanges.clear();
    pagePositionsLeafVisited.clear();
    areaIdsVisited.clear();
    pagePositionsSeen.clear();
    contentIndexesByPageId.clear();
    firstContentIndexByLabel.clear();
    positionByAreaId.clear();
    contentPositions.clear();
    leafPagesVisited.clear();
    areaIdsVisitedSet.clear();
    iconsByPath.clear();

    const QList<QVariantMap> contents = IssueManager::getInstance()->getExtraContentsList();
    for (const QVariantMap &content : contents) {
        if (!isMultimediaType(content.value(KEY_TYPE).toString()))
            continue;
        // The look-ups store indexes into multimediaContentsList, so the list and the look-ups
        // must be rebuilt together. Skipped types take no index: if the second of three contents
        // is skipped, the third gets index 1.
        const int index = multimediaContentsList.size();
        multimediaContentsList.append(content);
        const QString position = content.value(KEY_POSITION).toString();
        contentIndexesByPageId[content.value(KEY_PAGE_ID).toString()].append(index);
        const QString label = content.value(KEY_LABEL).toString();
        // With a repeated label or area id the first content wins, here and for positionByAreaId
        // below.
        if (!firstContentIndexByLabel.contains(label))
            firstContentIndexByLabel.insert(label, index);
        const QString areaId = content.value(KEY_AREA_ID).toString();
        if (!positionByAreaId.contains(areaId))
            positionByAreaId.insert(areaId, position);
        contentPositions.insert(position);
    }
    if (multimediaContentsList.isEmpty())
        qWarning() << "MultimediaIndex::loadMultimediaContentsList()  Empty multimedia list!";
}

// parseJsonArray looks up pageRanges, so the ranges have to be in place before the rows are built.
// A document that is not an array gives no positions and thus no ranges.
void MultimediaIndex::parseJson(const QString &indexPath)
{
    GeneralIndex::parseJson(indexPath);
    collectPagePositions(indexDocument.isArray() ? indexDocument.array() : QJsonArray());
    computePageRanges();
}

// Walks the entries in reading order, each parent before its children, and keeps a position only
// where it first appears. A heading on page 1 with children on 1 and 5 gives "1", "5". Entries of
// every level count, also those for which parseJsonArray makes no row.
void MultimediaIndex::collectPagePositions(const QJsonArray &entries)
{
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QString pageText = pageTextOf(entry.value(QStringLiteral("page")));
        if (!pagePositionsSeen.contains(pageText)) {
            pagePositions.append(pageText);
            pagePositionsSeen.insert(pageText);
        }
        collectPagePositions(entry.value(QStringLiteral("children")).toArray());
    }
}

// Lets each position reach to the page before the next collected one, and the last to the end of
// the issue. Positions 1, 5 and 9 in an issue of 20 pages give 1 to 4, 5 to 8 and 9 to 20. A
// position followed by a lower one gets an end below its start, and the page loop in
// parseJsonArray then does not run.
void MultimediaIndex::computePageRanges()
{
    const int count = pagePositions.size();
    for (int i = 0; i < count; ++i) {
        const QString end = i + 1 < count ? QString::number(pagePositions.at(i + 1).toInt() - 1)
                                          : QString::number(IssueManager::getInstance()->getPageCount());
        pageRanges.insert(pagePositions.at(i), qMakePair(pagePositions.at(i), end));
    }
}

QList<QTreeWidgetItem *> MultimediaIndex::parseJsonArray(const QJsonArray &entries)
{
    QList<QTreeWidgetItem *> rows;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QJsonValue pageValue = entry.value(QStringLiteral("page"));
        const int page = pagePositionOf(pageValue);
        const QJsonArray children = entry.value(QStringLiteral("children")).toArray();
        const int level = entry.value(QStringLiteral("level")).toInt(0);

        // Children of an entry deeper than level 1 are not walked, yet their positions have
        // already cut its range. A level 2 entry on page 5 with a child on 7, followed by an entry
        // on 10, lists pages 5 and 6 only; pages 7 to 9 get no rows from it.
        if (children.isEmpty() || level > 1) {
            // A leaf stands for the contents of its page range.
            const QString pageText = QString::number(page);
            // Leaves on the same page share one range, so a second one would repeat all the rows
            // of the first.
            if (leafPagesVisited.contains(pageText))
                continue;
            markLeafVisited(pageText);
            const QPair<QString, QString> range = pageRanges.value(pageText);
            const int from = range.first.toInt();
            const int to = range.second.toInt();
            for (int p = from; p <= to; ++p) {
                const QList<QVariantMap> contents = getItemsByPageId(pageIdsByPosition.value(p));
                for (const QVariantMap &content : contents) {
                    auto *item = new QTreeWidgetItem;
                    setContentColumns(item, content);
                    item->setText(1, pageLabelsByPosition.value(p));
                    const QString areaId = content.value(KEY_AREA_ID).toString();
                    // Columns 2 and 3 carry hidden data for rowPosition: the area id and the page
                    // value of the index entry. All rows of one leaf share that page value,
                    // whatever page p they come from.
                    item->setData(2, Qt::UserRole, areaId);
                    item->setData(3, Qt::UserRole, pageValue.toVariant());
                    // Tells fixMissingItems that this content already has a row.
                    markAreaIdVisited(areaId);
                    rows.append(item);
                    makeItemButton(item, pageIdsByPosition.value(p));
                }
            }
            continue;
        }

        // A heading: its own row over the rows of its children.
        auto *item = new QTreeWidgetItem;
        item->setText(0, entry.value(QStringLiteral("title")).toString());
        item->setText(1, pageLabelsByPosition.value(page));
        item->setData(2, Qt::UserRole, IssueManager::getInstance()->getAreaIdByPosition(page));
        item->setData(3, Qt::UserRole, pageValue.toVariant());
        const QList<QTreeWidgetItem *> childRows = parseJsonArray(children);
        // A heading is kept even if its children gave no rows, since addMissingItems may still put
        // contents under it; top-level headings that stay empty are checked there.
        if (!childRows.isEmpty())
            item->addChildren(childRows);
        rows.append(item);
        makeItemButton(item, pageIdsByPosition.value(page));
    }
    return rows;
}

// Collects the contents that have no row yet. The position is found through the label, so contents
// with equal labels are all tested with the position of the first. A content is passed over if a
// leaf started on that page or if its area id has been visited.
void MultimediaIndex::fixMissingItems()
{
    QVariantList missing;
    for (const QVariantMap &content : qAsConst(multimediaContentsList)) {
        const QString positionText = QString::number(getPositionByLabel(content.value(KEY_LABEL).toString()));
        if (leafPagesVisited.contains(positionText)) {
            qWarning().noquote() << " MultimediaIndex::fixMissingItems() !pagePositionsLeafVisited.contains"
                                 << ('"' + positionText + '"');
            continue;
        }
        if (containsPosition(positionText) && !isAreaIdVisited(content.value(KEY_AREA_ID).toString()))
            missing.append(content);
    }
    // Called with an empty list too, because it also clears out the empty top-level rows.
    addMissingItems(missing);
}

// Finds the position through the area id in column 2. If no content has that id, a top-level row
// falls back on the page value in column 3, while a child row counts as 0 and so never lies beyond
// a position of 0 or more.
int MultimediaIndex::rowPosition(QTreeWidgetItem *item, bool topLevel) const
{
    QString position = getPositionByAreaId(item->data(2, Qt::UserRole).toString());
    if (topLevel && position.isEmpty())
        return item->data(3, Qt::UserRole).toInt();
    return position.toInt();
}

void MultimediaIndex::dropItem(QTreeWidgetItem *item)
{
    // take also removes the map entry, which would otherwise keep a dangling key; for a row
    // without a button it gives null, which delete accepts. Deleting the item unlinks it from the
    // tree and deletes its children but not their buttons, so callers pass childless rows only.
    delete itemWidgets.take(item);
    delete item;
}

// Places each content under a top-level row by its position. With top rows at 1, 10 and 20 and
// children at 11 and 14 under 10, a content at 12 goes in before 14. Without the child at 14 the
// search goes on to 20 and the content becomes the last child of 10. A row that finds no place is
// deleted together with its button.
void MultimediaIndex::addMissingItems(const QVariantList &contents)
{
    IssueManager *issue = IssueManager::getInstance();
    for (const QVariant &value : contents) {
        const QVariantMap content = value.toMap();
        const QString positionText = content.value(KEY_POSITION).toString();
        auto *item = new QTreeWidgetItem;
        setContentColumns(item, content);
        item->setText(1, content.value(KEY_LABEL).toString());
        const QString pageAreaId = issue->getAreaIdByPosition(positionText.toInt());
        item->setData(2, Qt::UserRole, pageAreaId);
        makeItemButton(item, issue->getPageIdByPosition(positionText.toInt()));
        markAreaIdVisited(pageAreaId);

        bool placed = false;
        if (!positionText.isEmpty()) {
            const int position = positionText.toInt();
            const int count = topLevelItemCount();
            bool decided = false;
            for (int i = 0; i < count && !decided; ++i) {
                QTreeWidgetItem *top = topLevelItem(i);
                if (position < rowPosition(top, true)) {
                    // The first top-level row that lies beyond the position ends the search, and
                    // the row above it takes the content. At index 0 there is no row above, so the
                    // content stays unplaced.
                    if (i > 0) {
                        topLevelItem(i - 1)->addChild(item);
                        placed = true;
                    }
                    decided = true;
                    break;
                }
                for (int c = 0; c < top->childCount(); ++c) {
                    // Inserting before the first child with a greater position puts contents of
                    // equal position after the ones already there.
                    if (rowPosition(top->child(c), false) > position) {
                        top->insertChild(c, item);
                        placed = true;
                        decided = true;
                        break;
                    }
                }
            }
        }
        if (!placed)
            dropItem(item);
    }

    // Top-level rows left without contents go.
    for (int i = topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *top = topLevelItem(i);
        if (top->childCount() > 0)
            continue;
        // A childless row stays if its area id is that of a known content, as with content rows
        // that a leaf has put at the top level. The loop runs backwards so that a deletion does
        // not shift the rows still to be visited.
        if (!containsPosition(getPositionByAreaId(top->data(2, Qt::UserRole).toString())))
            dropItem(top);
    }
}

// Gives -1 for an empty label, an unknown label and a position that is not a number; otherwise the
// position of the first content with that label.
int MultimediaIndex::getPositionByLabel(const QString &label) const
{
    if (label.isEmpty())
        return -1;
    const auto found = firstContentIndexByLabel.constFind(label);
    if (found == firstContentIndexByLabel.constEnd())
        return -1;
    const QString positionText = multimediaContentsList.at(found.value()).value(KEY_POSITION).toString();
    bool ok = false;
    const int position = positionText.toInt(&ok);
    if (!ok) {
        qWarning().noquote() << "MultimediaIndex::getPositionByLabel() Error: unable to convert to number:"
                             << ('"' + positionText + '"');
        return -1;
    }
    return position;
}

// Compares text, not numbers: a content stored with "07" is not found by "7".
bool MultimediaIndex::containsPosition(const QString &position) const { return contentPositions.contains(position); }

QString MultimediaIndex::getPositionByAreaId(const QString &areaId) const
{
    if (areaId.isEmpty())
        return QString();
    return positionByAreaId.value(areaId);
}

// Returns the contents in the order of the issue's list; an unknown page id gives an empty list.
QList<QVariantMap> MultimediaIndex::getItemsByPageId(const QString &pageId) const
{
    QList<QVariantMap> items;
    for (int index : contentIndexesByPageId.value(pageId))
        items.append(multimediaContentsList.at(index));
    return items;
}

bool MultimediaIndex::isAreaIdVisited(const QString &areaId) const { return areaIdsVisitedSet.contains(areaId); }

void MultimediaIndex::markLeafVisited(const QString &pageText)
{
    pagePositionsLeafVisited.append(pageText);
    leafPagesVisited.insert(pageText);
}

void MultimediaIndex::markAreaIdVisited(const QString &areaId)
{
    if (areaIdsVisitedSet.contains(areaId))
        return;
    areaIdsVisited.append(areaId);
    areaIdsVisitedSet.insert(areaId);
}

// Column 0 of a content row: the content's small icon and its title.
void MultimediaIndex::setContentColumns(QTreeWidgetItem *item, const QVariantMap &content)
{
    const QString type = content.value(KEY_TYPE).toString();
    const QString areaId = content.value(KEY_AREA_ID).toString();
    const QString path = IconPaths::getExtraContentSmallIcon(type, areaId);
    // Each icon file is wrapped in a QIcon once per load, and both branches leave the iterator on
    // a valid entry.
    auto icon = iconsByPath.constFind(path);
    if (icon == iconsByPath.constEnd())
        icon = iconsByPath.insert(path, QIcon(path));
    item->setData(0, Qt::DecorationRole, icon.value());
    item->setText(0, content.value(KEY_TITLE).toString());
}
