#pragma once

#include "issuedata/issuemanager.h"

#include <QList>

class PreviewElement;
class QLayout;
class QScrollArea;

// What the preview grid and the preview slider share: cutting the page list
// into spread tiles and marking the current one.
namespace PreviewTiles {

// Takes every item out of layout and empties tiles; the tile widgets are
// released with deleteLater, since a reload may run inside a tile's own click.
void clear(QLayout *layout, QList<PreviewElement *> &tiles);

// The tiles of previews, made as children of container (the layout would
// adopt them anyway; a tile born without parent costs a reparenting that
// walks the posted events): tile 0 shows element 0 on its right half; tile k
// (from 1) elements 2k - 1 and 2k. An empty list gives none.
QList<PreviewElement *> build(const QList<PagePreview> &previews, QWidget *container);

// Marks the tiles that hold position, scrolling each into view, and unmarks
// the others.
void select(QScrollArea *scrollArea, const QList<PreviewElement *> &tiles, int position);

} // namespace PreviewTiles
