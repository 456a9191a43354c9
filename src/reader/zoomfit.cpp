#include "reader/zoomfit.h"

namespace ZoomFit {

int stepUp(int zoom, int maxZoom)
{
    const int z = zoom + Step;
    return z > maxZoom ? maxZoom : z;
}

int stepDown(int zoom, int minZoom)
{
    const int z = zoom - Step;
    return z < minZoom ? minZoom : z;
}

namespace {

// available × 100 / needed, truncated toward zero and kept within the
// limits. The limits are applied before the conversion to int, so a page
// of no size (or a size that is not a number) gives the highest zoom
// instead of an undefined conversion.
int boundedFit(int available, double needed, int minZoom, int maxZoom)
{
    const double fit = double(available * 100) / needed;
    if (!(fit < maxZoom))
        return maxZoom;
    if (fit < minZoom)
        return minZoom;
    return int(fit);
}

} // namespace

Fits fits(double pageWidth, double pageHeight, int displayMode, int viewWidth, int viewHeight, int minZoom, int maxZoom)
{
    const double ph = pageHeight + PageMargin + PageMargin;
    const double pw = (pageWidth + PageMargin + PageMargin) * (displayMode == 0 ? 1.0 : 2.0);
    Fits f;
    f.heightFit = boundedFit(viewHeight, ph, minZoom, maxZoom);
    f.widthFit = boundedFit(viewWidth, pw, minZoom, maxZoom);
    return f;
}

int fitZoom(double pageWidth, double pageHeight, int displayMode, int viewWidth, int viewHeight, int minZoom,
            int maxZoom)
{
    const double ph = pageHeight + PageMargin + PageMargin;
    const double pw = (pageWidth + PageMargin + PageMargin) * (displayMode == 0 ? 1.0 : 2.0);
    const Fits f = fits(pageWidth, pageHeight, displayMode, viewWidth, viewHeight, minZoom, maxZoom);
    int zoom = pw <= viewWidth ? f.heightFit : f.widthFit;
    if (ph > viewHeight)
        zoom = f.heightFit;
    return zoom;
}

QRectF extendedSceneRect(const QRectF &r) { return QRectF(r.x() - r.width(), r.y(), 2 * r.width(), r.height()); }

} // namespace ZoomFit
