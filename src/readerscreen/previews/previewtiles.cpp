/*
 * Cuts a page list into two-page tiles, empties a layout of its old tiles, and marks and scrolls
 * to the tiles of a position. The templates in the header drive these steps: reload clears and
 * then builds, and a delayed load settles the layouts before it selects, since scrolling needs
 * final tile positions.
 */
#include "readerscreen/previews/previewtiles.h"

#include "readerscreen/previews/previewelement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>

namespace PreviewTiles {

void clear(QLayout *layout, QList<PreviewElement *> &tiles)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // takeAt hands over the item, which is deleted here at once; its widget outlives it until
        // the event loop runs. Hiding the widget keeps it from being drawn in the container until
        // then.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    tiles.clear();
}

QList<PreviewElement *> build(const QList<PagePreview> &previews, QWidget *container)
{
    QList<PreviewElement *> tiles;
    if (previews.isEmpty())
        return tiles;
    // Only the tiles in sight read their thumbnails, when first painted.
    const auto later = PreviewElement::Thumbnail::OnFirstPaint;
    auto *first = new PreviewElement(container);
    first->setRightPage(previews.at(0).thumbPath, previews.at(0).position, previews.at(0).label, later);
    tiles.append(first);
    const int count = previews.size();
    // Five pages give 0 alone, then 1 with 2 and 3 with 4. With four pages the last round has i =
    // 3, which is not below count - 1, so page 3 keeps an empty right half.
    for (int i = 1; i < count; i += 2) {
        auto *tile = new PreviewElement(container);
        tile->setLeftPage(previews.at(i).thumbPath, previews.at(i).position, previews.at(i).label, later);
        if (i < count - 1)
            tile->setRightPage(previews.at(i + 1).thumbPath, previews.at(i + 1).position, previews.at(i + 1).label,
                               later);
        tiles.append(tile);
    }
    return tiles;
}

void select(QScrollArea *scrollArea, const QList<PreviewElement *> &tiles, int position)
{
    for (PreviewElement *tile : tiles) {
        if (tile->containsPosition(position)) {
            scrollArea->ensureWidgetVisible(tile, 50, 50);
            tile->setSelected(true);
        } else {
            tile->setSelected(false);
        }
    }
}

void scrollToSelected(QScrollArea *scrollArea, const QList<PreviewElement *> &tiles)
{
    for (PreviewElement *tile : tiles) {
        if (tile->isSelected())
            scrollArea->ensureWidgetVisible(tile, 50, 50);
    }
}

void settleLayouts()
{
    // The container's layout asks its parent (the scroll area's viewport)
    // for a layout in turn, which resizes the container: a few rounds.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

} // namespace PreviewTiles

void PreviewTiles::LazyTiles::select(int position)
{
    // While a load waits there are no tiles to mark, so the position is kept for make; a later one
    // replaces it.
    if (pending.waiting)
        pending.select(position);
    else
        PreviewTiles::select(scrollArea, tiles, position);
}
