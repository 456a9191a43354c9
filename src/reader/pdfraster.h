#pragma once

/*
 * Rasterising one page of a PDF file with the PDF engine, behind a plain C
 * interface. The engine reports failures by long jumps; keeping every engine
 * call in C code means no jump ever crosses a C++ frame.
 *
 * A page is opened with an engine context of its own, which is freed with the
 * page: the functions are safe to use from any thread, on different pages at
 * the same time.
 */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PdfRasterPage PdfRasterPage;

typedef struct PdfRasterRequest {
    const char *path;                     /* file name in the local 8-bit encoding */
    int pageIndex;                        /* zero-based page inside the file */
    float scale;                          /* 1.0 renders one page unit as one pixel */
    int useClip;                          /* 0: the page's bounds; otherwise the area below */
    float clipX0, clipY0, clipX1, clipY1; /* page units, outer edges */
    long long maxPixels;                  /* refuse larger images; 0 for no limit */
} PdfRasterRequest;

/* Byte order of the four bytes of a drawn pixel. */
typedef enum PdfRasterOrder { PdfRasterRgba = 0, PdfRasterBgra = 1 } PdfRasterOrder;

/*
 * Opens the file, loads the page and works out its pixel box: the transformed
 * area widened to whole pixels. NULL on failure, with a message in error
 * (always terminated when errorSize > 0).
 */
PdfRasterPage *pdfRasterOpen(const PdfRasterRequest *request, char *error, size_t errorSize);

int pdfRasterWidth(const PdfRasterPage *page);
int pdfRasterHeight(const PdfRasterPage *page);

/*
 * Draws the page into the caller's buffer of height rows of stride bytes
 * (stride at least 4 * width): every byte is first set to 255 (opaque white),
 * then the page is drawn with four bytes per pixel in the given order, the
 * fourth being alpha. Returns 0, or -1 with a message in error.
 */
int pdfRasterDraw(PdfRasterPage *page, unsigned char *samples, int stride, PdfRasterOrder order, char *error,
                  size_t errorSize);

/* Number of warnings the engine gave so far (a repaired file gives some). */
int pdfRasterWarnings(const PdfRasterPage *page);

void pdfRasterClose(PdfRasterPage *page);

#ifdef __cplusplus
}
#endif
