#pragma once

/*
 * Rasterising one page of a PDF file with the PDF engine, behind a plain C
 * interface. The engine reports failures by long jumps; keeping every engine
 * call in C code means no jump ever crosses a C++ frame.
 *
 * Pages are opened through an engine: an engine context with its resource
 * store (bounded), set up once and kept for many pages. An engine is used by
 * one thread at a time, with one page open on it at a time; engines on
 * different threads are independent of each other.
 *
 * An engine keeps the last document it opened after its page is closed, and
 * uses it again while the requests are for the same file and the file on
 * disk is still the one that was read (same device, inode, size, modification
 * and change times, and not changed so recently that a further change could
 * go unseen). A document that gave warnings, or whose page failed, is never
 * kept: every draw of it reads it anew and reports its warnings again.
 *
 * The large buffers a draw makes and frees (decoded pictures, shadings) are
 * kept by the engine for the next draws, a few of them, until it is released.
 */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PdfRasterEngine PdfRasterEngine;
typedef struct PdfRasterPage PdfRasterPage;

typedef struct PdfRasterRequest {
    const char *path;                     /* file name in the local 8-bit encoding */
    int pageIndex;                        /* zero-based page inside the file */
    float scale;                          /* 1.0 renders one page unit as one pixel */
    int useClip;                          /* 0: the page's bounds; otherwise the area below */
    float clipX0, clipY0, clipX1, clipY1; /* page units, outer edges */
    long long maxPixels;                  /* refuse larger images; 0 for no limit */
    int usePart;                          /* 0: all of the area; otherwise the part below of it */
    float partX0, partY0, partX1, partY1; /* fractions (0 to 1) of the area's pixel box */
} PdfRasterRequest;

/* Byte order of the four bytes of a drawn pixel. */
typedef enum PdfRasterOrder { PdfRasterRgba = 0, PdfRasterBgra = 1 } PdfRasterOrder;

/*
 * A new engine whose store keeps at most storeBytes of decoded resources
 * (fonts, images) between the draws of one document; NULL on failure.
 */
PdfRasterEngine *pdfRasterEngineNew(size_t storeBytes);

/*
 * Lets go of the kept document, empties the store and frees the large blocks
 * kept for the next draws; the engine stays usable.
 */
void pdfRasterEngineRelease(PdfRasterEngine *engine);

/* Whether the engine holds a document for the next request (for tests). */
int pdfRasterEngineHasDocument(const PdfRasterEngine *engine);

/* Bytes of the large blocks freed by drawing and kept for the next draws
 * (at most 16 MB; for tests). */
size_t pdfRasterEngineKeptBytes(const PdfRasterEngine *engine);

void pdfRasterEngineFree(PdfRasterEngine *engine);

/*
 * Opens the file (or takes the kept document), loads the page and works out
 * its pixel box: the transformed area widened to whole pixels. NULL on
 * failure, with a message in error (always terminated when errorSize > 0).
 */
PdfRasterPage *pdfRasterOpen(PdfRasterEngine *engine, const PdfRasterRequest *request, char *error, size_t errorSize);

int pdfRasterWidth(const PdfRasterPage *page);
int pdfRasterHeight(const PdfRasterPage *page);

/*
 * The pixel box of the whole area (the page or the clip) and where the drawn
 * part starts in it. Without a part these are the drawn size and 0, 0. The
 * part is the area's box cut at the part's fractions, widened to whole
 * pixels: it is drawn with the same transform as the whole area, so its
 * pixels are those of the same place in the whole area's image.
 */
int pdfRasterAreaWidth(const PdfRasterPage *page);
int pdfRasterAreaHeight(const PdfRasterPage *page);
int pdfRasterPartLeft(const PdfRasterPage *page);
int pdfRasterPartTop(const PdfRasterPage *page);

/*
 * Draws the page into the caller's buffer of height rows of stride bytes
 * (stride exactly 4 * width: rows without padding; another stride is refused
 * with a message): every byte is first set to 255 (opaque white), then the
 * page is drawn with four bytes per pixel in the given order, the fourth
 * being alpha. Returns 0, or -1 with a message in error.
 */
int pdfRasterDraw(PdfRasterPage *page, unsigned char *samples, int stride, PdfRasterOrder order, char *error,
                  size_t errorSize);

/*
 * Number of warnings the engine gave for this page so far (a repaired file
 * gives some): those of opening its document, loading and drawing it, as if
 * the file had been read for this page alone.
 */
int pdfRasterWarnings(const PdfRasterPage *page);

/* Closes the page; its document stays with the engine when it may be kept. */
void pdfRasterClose(PdfRasterPage *page);

#ifdef __cplusplus
}
#endif
