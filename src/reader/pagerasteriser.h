#pragma once

#include "reader/renderqueueelement.h"

#include <QImage>
#include <QString>

#include <cstddef>

// Draws one page of a PDF file into a QImage with the PDF engine. Each thread
// that draws has an engine of its own (context, bounded resource store), kept
// until the thread ends, so calls on several threads at once are safe. The
// engine keeps the last file it read while the next calls are for the same
// file, unchanged on disk; a file replaced or rewritten is read anew.
namespace PageRasteriser {

// Largest image drawn, in pixels (a damaged page size must not exhaust the
// memory): a 600 % image of a page of about 1 m by 1.4 m still fits.
constexpr qint64 MaxPixels = 100 * 1000 * 1000;

// Decoded resources (fonts, images) the engine of a thread keeps between
// the draws of one file, in bytes, at most.
constexpr size_t StoreBytes = 64 * 1024 * 1024;

struct Result {
    QImage image;     // Format_RGB32; null on failure
    QString error;    // the engine's message on failure
    int warnings = 0; // engine warnings (a repaired file gives some)
};

// The request's page at the given zoom (percent), the whole page when the
// request's clip rectangle is not valid, otherwise that rectangle (its
// inclusive edges in page units at 100 %) widened to whole pixels. With a
// valid part, only that part of it (see partArea).
Result render(const RenderQueueElement &request, int zoom);

// The same, drawn into `reuse` when it has the page's size and format and
// nothing else shares its memory (a dropped cache image): its pages are
// already mapped, so the draw starts without faulting in fresh memory.
Result render(const RenderQueueElement &request, int zoom, QImage reuse);

// An image of a part of a page tells where it lies in the image of the
// whole page: its offset() is its top-left pixel there, and this the size of
// that whole image. The null size for an image of the whole page.
QSize partArea(const QImage &image);

// Lets the calling thread's engine close the file it keeps and free its
// decoded resources and kept buffers (when nothing more is to be drawn for a
// while).
void releaseThreadEngine();

// Whether the calling thread's engine keeps a file open (for tests).
bool threadEngineHasDocument();

// Bytes of the buffers the calling thread's engine keeps for its next draws
// (for tests).
qint64 threadEngineKeptBytes();

} // namespace PageRasteriser
