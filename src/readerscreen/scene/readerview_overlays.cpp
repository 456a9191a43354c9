// The overlay text items of the page scene.

#include "readerscreen/scene/readerview.h"

#include "annotations/overlaytextitem.h"

#include <QDebug>
#include <QGraphicsScene>

namespace {

// A key that is already in the target gets the new value, so the order of calls decides which
// value stands.
void insertAll(QVariantMap &target, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        target.insert(it.key(), it.value());
}

// A new overlay text given -1 starts at a tenth of the page and covers half.
double orDefault(double value, double fallback) { return value == -1 ? fallback : value; }

} // namespace

// Shared by the three functions that add overlay texts, so each item reports clicks and changes
// the same way, whatever it was built from.
void ReaderView::connectOverlayText(OverlayTextItem *item)
{
    connect(item, &OverlayTextItem::showEditPopup, this, &ReaderView::overlayTextClickedSlot);
    connect(item, &OverlayTextItem::updateOverlayText, this, &ReaderView::updateOverlayTextInDB);
}

// The map is taken by value because the geometry and the split rectangle are written into it.
void ReaderView::addOverlayTextItem(QVariantMap overlayText, PagePosition position)
{
    PageGraphicsPixmap *page = side(position).page;
    if (!page)
        return;
    insertAll(overlayText, pageGeometry(page));

    // "rect" is "[x, y, width, height]" in page fractions.
    QString rect = overlayText.value(QStringLiteral("rect")).toString();
    // "[0.1, 0.2, 0.5, 0.3]" is split into four strings for x, y, width and height. The separator
    // is a comma with a space; text without the spaces stays in one part, and the map's own x, y,
    // width and height are then left as they are.
    rect.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const QStringList parts = rect.split(QStringLiteral(", "), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() == 4) {
        // Written after the geometry, so the text's rectangle wins over equal keys from the page.
        overlayText.insert(QStringLiteral("x"), parts.at(0));
        overlayText.insert(QStringLiteral("y"), parts.at(1));
        overlayText.insert(QStringLiteral("width"), parts.at(2));
        overlayText.insert(QStringLiteral("height"), parts.at(3));
    }

    auto *item = new OverlayTextItem(overlayText.value(QStringLiteral("page_id")).toInt(), position, overlayText);
    connectOverlayText(item);
    pageScene->addItem(item);
    // The highest value given to items here, so texts lie even over an enabled front draw layer
    // (400).
    item->setZValue(600);
    side(position).overlayTexts.append(item);
}

// For texts that come as records: the item gets the record and the page geometry separately, so no
// keys have to be merged.
void ReaderView::addStoredOverlayText(const OverlayTextRecord &overlayText, PagePosition position)
{
    PageGraphicsPixmap *page = side(position).page;
    if (!page)
        return;
    auto *item = new OverlayTextItem(position, overlayText, pageGeometry(page));
    connectOverlayText(item);
    pageScene->addItem(item);
    item->setZValue(600);
    side(position).overlayTexts.append(item);
}

// Adds a text from single values and selects it at once, which the other two add functions don't
// do.
void ReaderView::addOverlayText(const QString &id, int pageId, PagePosition position, const QString &text, double x,
                                double y, double width, double height)
{
    PageGraphicsPixmap *page = side(position).page;
    if (!page)
        return;
    QVariantMap data;
    // Just -1 asks for the default: x of -1 becomes 0.1, while 0 stays 0 and puts the text at the
    // page's edge.
    data.insert(QStringLiteral("x"), orDefault(x, 0.1));
    data.insert(QStringLiteral("y"), orDefault(y, 0.1));
    data.insert(QStringLiteral("text"), text);
    insertAll(data, pageGeometry(page));
    // Width and height follow the geometry so that the text's own size stands if the geometry uses
    // the same keys.
    data.insert(QStringLiteral("width"), orDefault(width, 0.5));
    data.insert(QStringLiteral("height"), orDefault(height, 0.5));
    data.insert(QStringLiteral("id"), id);

    auto *item = new OverlayTextItem(pageId, position, data);
    connectOverlayText(item);
    pageScene->addItem(item);
    item->setZValue(600);
    item->select();
    side(position).overlayTexts.append(item);
}

void ReaderView::updateOverlayTextItem(const QVariantMap &data)
{
    const int position = data.value(QStringLiteral("page_pos")).toInt();
    // The number comes from the map and is checked before it is cast, as side() is to be asked for
    // one of the two real sides.
    if (position != PagePositionLeft && position != PagePositionRight) {
        qWarning().noquote() << QStringLiteral(" ReaderView::updateOverlayTextItem() Invalid page position:")
                             << position;
        return;
    }
    const QString id = data.value(QStringLiteral("id")).toString();
    const QList<OverlayTextItem *> &items = side(static_cast<PagePosition>(position)).overlayTexts;
    // The first item with the id is changed and redrawn; an unknown id is passed over without a
    // warning.
    for (OverlayTextItem *item : items) {
        if (item->getId() == id) {
            item->setText(data.value(QStringLiteral("text")).toString());
            item->update();
            return;
        }
    }
}

// The caller gives no position, so both sides are searched until the id is found.
void ReaderView::removeOverlayText(const QString &id)
{
    for (PageSide &pageSide : sides) {
        QList<OverlayTextItem *> &items = pageSide.overlayTexts;
        for (int i = 0; i < items.size(); ++i) {
            OverlayTextItem *item = items.at(i);
            if (item->getId() == id) {
                if (item->scene() == pageScene)
                    pageScene->removeItem(item);
                // The item leaves the scene and the list before it is deleted, so neither keeps a
                // pointer to it. Returning right after also means the shortened list isn't walked
                // any further.
                items.removeAt(i);
                delete item;
                return;
            }
        }
    }
}

// Selection is shared by both pages: a click on one text deselects the others on either side, and
// then the edit request goes out with the clicked item's data.
void ReaderView::overlayTextClickedSlot(const QVariantMap &p_data)
{
    const QString id = p_data.value(QStringLiteral("id")).toString();
    for (const PageSide &pageSide : sides) {
        for (OverlayTextItem *item : pageSide.overlayTexts) {
            if (item->getId() != id)
                item->deselect();
        }
    }
    emit editOverlayTextContents(p_data);
}
