#include "reader/pdfraster.h"

#include <mupdf/fitz.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct PdfRasterPage {
    fz_context *ctx;
    fz_document *doc;
    fz_page *page;
    fz_matrix ctm;
    fz_irect box;
    int warnings;
};

/* The engine would print to stderr; the caller reports failures itself. */
static void quietError(void *user, const char *message)
{
    (void)user;
    (void)message;
}

static void countWarning(void *user, const char *message)
{
    (void)message;
    ((PdfRasterPage *)user)->warnings++;
}

static void setError(char *error, size_t errorSize, const char *message)
{
    if (error && errorSize > 0)
        snprintf(error, errorSize, "%s", message ? message : "unknown error");
}

/* Loads document and page into p and sets its box; 0 or -1. */
static int openPage(PdfRasterPage *p, const PdfRasterRequest *request, char *error, size_t errorSize)
{
    fz_context *ctx = p->ctx;
    int failed = 0;

    fz_try(ctx)
    {
        fz_rect area;
        long long pixels;

        fz_register_document_handlers(ctx);
        p->doc = fz_open_document(ctx, request->path);
        p->page = fz_load_page(ctx, p->doc, request->pageIndex);

        p->ctm = fz_scale(request->scale, request->scale);
        if (request->useClip)
            area = fz_make_rect(request->clipX0, request->clipY0, request->clipX1, request->clipY1);
        else
            area = fz_bound_page(ctx, p->page);
        p->box = fz_round_rect(fz_transform_rect(area, p->ctm));

        if (p->box.x1 <= p->box.x0 || p->box.y1 <= p->box.y0)
            fz_throw(ctx, FZ_ERROR_GENERIC, "empty page area");
        pixels = (long long)(p->box.x1 - p->box.x0) * (long long)(p->box.y1 - p->box.y0);
        if (request->maxPixels > 0 && pixels > request->maxPixels)
            fz_throw(ctx, FZ_ERROR_GENERIC, "page image of %d x %d pixels is too large", p->box.x1 - p->box.x0,
                     p->box.y1 - p->box.y0);
    }
    fz_catch(ctx)
    {
        setError(error, errorSize, fz_caught_message(ctx));
        failed = 1;
    }
    return failed ? -1 : 0;
}

PdfRasterPage *pdfRasterOpen(const PdfRasterRequest *request, char *error, size_t errorSize)
{
    PdfRasterPage *p;

    setError(error, errorSize, "");
    if (!request || !request->path) {
        setError(error, errorSize, "no file given");
        return NULL;
    }
    p = (PdfRasterPage *)calloc(1, sizeof(PdfRasterPage));
    if (!p) {
        setError(error, errorSize, "out of memory");
        return NULL;
    }
    p->ctx = fz_new_context(NULL, NULL, FZ_STORE_UNLIMITED);
    if (!p->ctx) {
        free(p);
        setError(error, errorSize, "cannot create engine context");
        return NULL;
    }
    fz_set_error_callback(p->ctx, quietError, NULL);
    fz_set_warning_callback(p->ctx, countWarning, p);

    if (openPage(p, request, error, errorSize) != 0) {
        pdfRasterClose(p);
        return NULL;
    }
    return p;
}

int pdfRasterWidth(const PdfRasterPage *page) { return page ? page->box.x1 - page->box.x0 : 0; }

int pdfRasterHeight(const PdfRasterPage *page) { return page ? page->box.y1 - page->box.y0 : 0; }

int pdfRasterDraw(PdfRasterPage *p, unsigned char *samples, int stride, PdfRasterOrder order, char *error,
                  size_t errorSize)
{
    fz_context *ctx;
    fz_pixmap *pix = NULL;
    fz_device *dev = NULL;
    int failed = 0;

    setError(error, errorSize, "");
    if (!p || !samples || stride < 4 * pdfRasterWidth(p)) {
        setError(error, errorSize, "no page or no buffer to draw into");
        return -1;
    }
    ctx = p->ctx;

    fz_var(pix);
    fz_var(dev);

    fz_try(ctx)
    {
        fz_colorspace *cs = order == PdfRasterBgra ? fz_device_bgr(ctx) : fz_device_rgb(ctx);
        /* The pixmap only borrows the caller's buffer. */
        pix = fz_new_pixmap_with_bbox_and_data(ctx, cs, p->box, NULL, 1, samples);
        if (fz_pixmap_stride(ctx, pix) != stride)
            fz_throw(ctx, FZ_ERROR_GENERIC, "buffer rows of %d bytes do not fit", stride);
        fz_clear_pixmap_with_value(ctx, pix, 255);
        dev = fz_new_draw_device(ctx, fz_identity, pix);
        fz_run_page(ctx, p->page, dev, p->ctm, NULL);
        fz_close_device(ctx, dev);
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, dev);
        fz_drop_pixmap(ctx, pix);
    }
    fz_catch(ctx)
    {
        setError(error, errorSize, fz_caught_message(ctx));
        failed = 1;
    }
    return failed ? -1 : 0;
}

int pdfRasterWarnings(const PdfRasterPage *page) { return page ? page->warnings : 0; }

void pdfRasterClose(PdfRasterPage *p)
{
    if (!p)
        return;
    if (p->ctx) {
        fz_drop_page(p->ctx, p->page);
        fz_drop_document(p->ctx, p->doc);
        fz_drop_context(p->ctx);
    }
    free(p);
}
