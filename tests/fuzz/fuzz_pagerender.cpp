// Page rendering: any page file is drawn or refused with a message, never
// larger than the renderer's pixel limit.
#include "fuzzsupport.h"

#include "reader/pagerasteriser.h"

namespace {

void renderOnce(const QString &path, int zoom, const QRect &clip)
{
    RenderQueueElement request;
    request.filePath = path;
    request.pageIndex = 0;
    request.zoom = zoom;
    request.clipRect = clip;
    const PageRasteriser::Result result = PageRasteriser::render(request, zoom);
    if (result.image.isNull() == result.error.isEmpty())
        FuzzSupport::fail("pagerender", QStringLiteral("an image and an error, or neither: ") + result.error);
    if (qint64(result.image.width()) * result.image.height() > PageRasteriser::MaxPixels)
        FuzzSupport::fail("pagerender", QStringLiteral("image beyond the pixel limit"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::start();
    const QString path = FuzzSupport::writeInput(QStringLiteral("page.pdf"), data, size);
    // The whole page small, and a part of it larger, as the reader asks.
    renderOnce(path, 10, QRect());
    renderOnce(path, 150, QRect(20, 30, 120, 80));
    return 0;
}
