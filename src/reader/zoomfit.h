#pragma once

#include <QRectF>

// Zoom steps and the fit of the first page into the reader view, free of
// widgets. Zooms are whole percents.
namespace ZoomFit {

constexpr int Step = 20;         // zoom-in and zoom-out buttons
constexpr double PageMargin = 6; // page units on each side of the page

// The zoom after one step up or down, kept within the limit; equal to the
// given zoom when that already is the limit (then nothing changes).
int stepUp(int zoom, int maxZoom);
int stepDown(int zoom, int minZoom);

// The two fits of a page (width × height page units, margins added, doubled
// in width in spread mode) into a view of viewWidth × viewHeight pixels,
// each truncated toward zero and kept within the limits.
struct Fits {
    int heightFit = 0;
    int widthFit = 0;
};
Fits fits(double pageWidth, double pageHeight, int displayMode, int viewWidth, int viewHeight, int minZoom,
          int maxZoom);

// The zoom that fits the page: the height fit, unless the row of pages is
// wider than the view while the page fits its height, then the width fit.
int fitZoom(double pageWidth, double pageHeight, int displayMode, int viewWidth, int viewHeight, int minZoom,
            int maxZoom);

// The scene rectangle of the view after the fit: the items' bounding
// rectangle widened to the left by its own width (x - w, y, 2w, h).
QRectF extendedSceneRect(const QRectF &itemsBoundingRect);

} // namespace ZoomFit
