#pragma once

#include "reader/renderqueueelement.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Which page images the renderer must make for a shown page or spread, and
// which cached images are no longer wanted. Free of widgets and of the
// renderer: the reader controller hands the result to the renderer.
namespace PageImagePlan {

struct Request {
    int page = 0;
    int zoom = 0;
    int type = RenderQueueElement::TypeFull;
    bool operator==(const Request &o) const { return page == o.page && zoom == o.zoom && type == o.type; }
};

// How far from the current page images are made, in pages; ahead, in
// spread mode, in spreads.
struct Windows {
    int after100 = 1;
    int afterZoom = 1;
    int before100 = 0;
    int beforeZoom = 0;
};

struct Plan {
    QList<Request> requests; // in the order the renderer is to draw them
    QStringList removals;    // render ids of cached images to drop (pages 1..N only)
};

// Whether the cache holds the image of a page at a zoom (100, or the zoom
// of the zoom images).
using Held = std::function<bool(int page, int zoom)>;
// The zoom above 100 % at which the cache holds the page's zoom image
// whole (not a part of the page), 0 when it holds none so.
using HeldWhole = std::function<int(int page)>;

// The plan for `page` (0 counts as 1) at `zoom` with N = pageCount pages.
// Zoom images are asked for (and dropped) only above 99 %. The walk outward
// from the page skips stretches that lie wholly outside 1..N, so a page far
// outside the issue costs no more than one inside it. With `held`, the
// removals name only images it holds: a turn in a long issue then builds no
// id for the hundreds of pages the cache does not have.
//
// With `heldWhole`, a page whose zoom image is asked for and held whole at
// `zoom` (above 100 %) needs no 100 % image: none is asked for and the one
// held is dropped. A page held whole at another zoom and not at 100 % has
// its zoom image asked for before its 100 % one: the sharp image it shows
// meanwhile is replaced by the one at the zoom first.
Plan plan(int page, int displayMode, int zoom, int pageCount, const Windows &windows = Windows(),
          const Held &held = Held(), const HeldWhole &heldWhole = HeldWhole());

// The requests as the renderer's queue for the issue with that code.
RenderQueueList renderQueue(const Plan &plan, const QString &issueCode);

} // namespace PageImagePlan
