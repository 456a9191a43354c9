#pragma once

#include "issuedata/issuemanager.h"

#include <QList>
#include <QTimer>

#include <utility>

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
// (from 1) elements 2k - 1 and 2k. An empty list gives none. Each tile reads
// its thumbnails on its first paint.
QList<PreviewElement *> build(const QList<PagePreview> &previews, QWidget *container);

// Replaces the tiles of container's layout with those of previews, each
// connected to clicked. The container stays hidden while its tiles change: a
// widget added to the layout of a visible container is shown through a queued
// call, and hundreds of those (with the hide of each old tile) fill the
// application's event queue that every later delete then walks.
template <typename Receiver, typename Signal>
void reload(QWidget *container, QList<PreviewElement *> &tiles, const QList<PagePreview> &previews, Receiver *receiver,
            Signal clicked);

// Marks the tiles that hold position, scrolling each into view, and unmarks
// the others.
void select(QScrollArea *scrollArea, const QList<PreviewElement *> &tiles, int position);
// Scrolls the selected tiles into view again.
void scrollToSelected(QScrollArea *scrollArea, const QList<PreviewElement *> &tiles);
// Runs the layout requests waiting in the event queue now (tiles just added
// to a layout, and the scroll area that sizes their container after them).
void settleLayouts();

// A load that waits for its panel to be needed: a hidden panel (the reader
// screen keeps both hidden until the user opens one) makes its tiles when it
// is first shown or asked for them, and applies the last selection then.
struct Pending {
    bool waiting = false;
    QList<PagePreview> previews;
    bool selected = false;
    int position = -1;

    void wait(const QList<PagePreview> &list)
    {
        waiting = true;
        previews = list;
        selected = false;
    }
    void select(int p)
    {
        selected = true;
        position = p;
    }
};

// The tiles of one panel (the grid or the slider) with their load that
// waits: a hidden panel makes its tiles when it is first shown or asked for
// them (make), a shown one at once.
struct LazyTiles {
    QList<PreviewElement *> tiles;
    Pending pending;
    QScrollArea *scrollArea = nullptr;
    QWidget *container = nullptr;

    // Loads previews now when panelVisible, else drops the old tiles and
    // keeps the list for later; each tile is connected to clicked.
    template <typename Receiver, typename Signal>
    void load(const QList<PagePreview> &previews, bool panelVisible, Receiver *receiver, Signal clicked);
    // Selects position, or remembers it while the tiles wait.
    void select(int position);
    // Makes the waiting tiles, if any, and applies the remembered selection;
    // the current tile is scrolled into view once the layouts have run.
    template <typename Receiver, typename Signal>
    void make(Receiver *receiver, Signal clicked);
};

} // namespace PreviewTiles

#include "readerscreen/previews/previewelement.h"

#include <QLayout>

template <typename Receiver, typename Signal>
void PreviewTiles::reload(QWidget *container, QList<PreviewElement *> &tiles, const QList<PagePreview> &previews,
                          Receiver *receiver, Signal clicked)
{
    const bool wasHidden = container->isHidden();
    if (!wasHidden)
        container->hide();
    QLayout *layout = container->layout();
    clear(layout, tiles);
    tiles = build(previews, container);
    for (PreviewElement *tile : tiles) {
        layout->addWidget(tile);
        QObject::connect(tile, &PreviewElement::clicked, receiver, clicked);
    }
    if (!wasHidden)
        container->show();
}

template <typename Receiver, typename Signal>
void PreviewTiles::LazyTiles::load(const QList<PagePreview> &previews, bool panelVisible, Receiver *receiver,
                                   Signal clicked)
{
    if (panelVisible) {
        pending = Pending();
        reload(container, tiles, previews, receiver, clicked);
        return;
    }
    // Hidden: the old tiles go now, the new ones are made when needed.
    clear(container->layout(), tiles);
    pending.wait(previews);
}

template <typename Receiver, typename Signal>
void PreviewTiles::LazyTiles::make(Receiver *receiver, Signal clicked)
{
    if (!pending.waiting)
        return;
    const Pending waited = std::exchange(pending, Pending());
    reload(container, tiles, waited.previews, receiver, clicked);
    if (waited.selected) {
        // The tiles are laid out and the current one scrolled into view now,
        // before the panel's first paint shows the top of the grid.
        settleLayouts();
        PreviewTiles::select(scrollArea, tiles, waited.position);
        QScrollArea *area = scrollArea;
        QList<PreviewElement *> *shown = &tiles;
        QTimer::singleShot(0, receiver, [area, shown] { scrollToSelected(area, *shown); });
    }
}
