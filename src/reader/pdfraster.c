#include "reader/pdfraster.h"

#include "reader/pdffilestream.h"
#include "reader/pdftextmaps.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

/* A file changed less than this long before it was read may change again
 * within the same timestamp: its document is not kept. */
#define RECENT_CHANGE_SECONDS 2

/* Large blocks the engine frees are kept for its next allocations of about
 * their size, up to these bounds; they are given back when the engine is
 * released. */
#define KEPT_BLOCKS          8
#define KEPT_BLOCK_MIN_BYTES (256 * 1024)
#define KEPT_BYTES           (16 * 1024 * 1024)

/*
 * Drawing a page makes large buffers of a few sizes and frees them again
 * (decoded and converted pictures, shadings): the process maps every large
 * block on its own, so that dropped page images go back to the system at
 * once, and each of these buffers would be mapped anew, and every one of its
 * pages faulted in, for every page drawn. Kept here, they are reused while
 * pages are being drawn.
 */
typedef struct KeptBlocks {
    void *block[KEPT_BLOCKS];
    size_t size[KEPT_BLOCKS];
    int count;
    size_t bytes;
} KeptBlocks;

struct PdfRasterEngine {
    fz_context *ctx;
    KeptBlocks kept;
    fz_document *doc; /* the kept document, or that of the open page */
    char *docPath;
    struct stat docStat;
    int docKeepable; /* the file's identity was read, and it was not changed just before */
    int warnings;    /* counted while counting is set */
    int counting;
    int pageOpen;
};

struct PdfRasterPage {
    PdfRasterEngine *engine;
    fz_page *page;
    fz_matrix ctm;
    fz_irect box;  /* what is drawn */
    fz_irect area; /* the whole area, of which box is a part */
    int warningsAtStart;
    int failed;
};

/* The engine would print to stderr; the caller reports failures itself. */
static void quietError(void *user, const char *message)
{
    (void)user;
    (void)message;
}

static void countWarning(void *user, const char *message)
{
    PdfRasterEngine *engine = (PdfRasterEngine *)user;
    (void)message;
    if (engine->counting)
        engine->warnings++;
}

static void setError(char *error, size_t errorSize, const char *message)
{
    if (error && errorSize > 0)
        snprintf(error, errorSize, "%s", message ? message : "unknown error");
}

/*
 * The engine holds back a warning equal to the one before and tells the
 * repetitions later: ending every page with a flush that is not counted
 * keeps the warnings of one page from being told on the next.
 */
static void flushWarningsUncounted(PdfRasterEngine *engine)
{
    const int counting = engine->counting;
    engine->counting = 0;
    fz_flush_warnings(engine->ctx);
    engine->counting = counting;
}

/*
 * Every page is a file of its own. What the engine's store keeps of a
 * document it let go (its decoded pictures, fonts, shadings) can never be
 * asked for again, since the next document is another one even when it is
 * the same file: left there, it would fill the store up to its budget, and
 * every picture of the next pages would be decoded into memory fresh from
 * the system, faulted in page by page, instead of memory just freed.
 */
static void dropDocument(PdfRasterEngine *engine)
{
    if (engine->doc) {
        fz_drop_document(engine->ctx, engine->doc);
        engine->doc = NULL;
        fz_empty_store(engine->ctx);
    }
    free(engine->docPath);
    engine->docPath = NULL;
    engine->docKeepable = 0;
}

static int sameIdentity(const struct stat *a, const struct stat *b)
{
    return a->st_dev == b->st_dev && a->st_ino == b->st_ino && a->st_size == b->st_size
        && a->st_mtim.tv_sec == b->st_mtim.tv_sec && a->st_mtim.tv_nsec == b->st_mtim.tv_nsec
        && a->st_ctim.tv_sec == b->st_ctim.tv_sec && a->st_ctim.tv_nsec == b->st_ctim.tv_nsec;
}

/* Whether the kept document is the file at path as it is now. */
static int keptDocumentFits(const PdfRasterEngine *engine, const char *path)
{
    struct stat now;
    if (!engine->doc || !engine->docKeepable || !engine->docPath || strcmp(engine->docPath, path) != 0)
        return 0;
    return stat(path, &now) == 0 && sameIdentity(&now, &engine->docStat);
}

static int changedRecently(const struct stat *st)
{
    const time_t now = time(NULL);
    const time_t changed = st->st_mtim.tv_sec > st->st_ctim.tv_sec ? st->st_mtim.tv_sec : st->st_ctim.tv_sec;
    return changed > now - RECENT_CHANGE_SECONDS;
}

static void releaseKeptBlocks(KeptBlocks *kept)
{
    int i;
    for (i = 0; i < kept->count; i++)
        free(kept->block[i]);
    kept->count = 0;
    kept->bytes = 0;
}

static void dropKeptBlock(KeptBlocks *kept, int i)
{
    kept->bytes -= kept->size[i];
    memmove(kept->block + i, kept->block + i + 1, (size_t)(kept->count - i - 1) * sizeof kept->block[0]);
    memmove(kept->size + i, kept->size + i + 1, (size_t)(kept->count - i - 1) * sizeof kept->size[0]);
    kept->count--;
}

static void *allocateBlock(void *user, size_t size)
{
    KeptBlocks *kept = (KeptBlocks *)user;
    void *block;
    int i, best = -1;

    if (size >= KEPT_BLOCK_MIN_BYTES) {
        /* The smallest kept block that holds size, wasting at most half of it. */
        for (i = 0; i < kept->count; i++) {
            if (kept->size[i] >= size && kept->size[i] - size <= size / 2
                && (best < 0 || kept->size[i] < kept->size[best]))
                best = i;
        }
        if (best >= 0) {
            block = kept->block[best];
            dropKeptBlock(kept, best);
            return block;
        }
    }
    block = malloc(size);
    if (!block && kept->count > 0) {
        releaseKeptBlocks(kept);
        block = malloc(size);
    }
    return block;
}

static void *reallocateBlock(void *user, void *old, size_t size)
{
    if (!old)
        return allocateBlock(user, size);
    return realloc(old, size);
}

static void freeBlock(void *user, void *block)
{
    KeptBlocks *kept = (KeptBlocks *)user;
#ifdef __GLIBC__
    size_t size;

    if (!block)
        return;
    size = malloc_usable_size(block);
    if (size >= KEPT_BLOCK_MIN_BYTES && size <= KEPT_BYTES) {
        /* The oldest kept blocks make room. */
        while (kept->count > 0 && (kept->count == KEPT_BLOCKS || kept->bytes + size > KEPT_BYTES)) {
            free(kept->block[0]);
            dropKeptBlock(kept, 0);
        }
        kept->block[kept->count] = block;
        kept->size[kept->count] = size;
        kept->count++;
        kept->bytes += size;
        return;
    }
#else
    (void)kept;
#endif
    free(block);
}

/* The engine's PDF handler, which its headers do not declare. */
extern fz_document_handler pdf_document_handler;

/* Page files are PDF files (named so): the PDF handler alone is registered,
   so that the engine's other formats (XPS, EPUB, HTML, SVG, comic books,
   pictures) and their layout code are not linked into the program, whose
   pages would all be mapped and resident for nothing. */
static int registerHandlers(fz_context *ctx)
{
    int failed = 0;
    fz_try(ctx) { fz_register_document_handler(ctx, &pdf_document_handler); }
    fz_catch(ctx) { failed = 1; }
    return failed ? -1 : 0;
}

PdfRasterEngine *pdfRasterEngineNew(size_t storeBytes)
{
    PdfRasterEngine *engine = (PdfRasterEngine *)calloc(1, sizeof(PdfRasterEngine));
    fz_alloc_context alloc;

    if (!engine)
        return NULL;
    alloc.user = &engine->kept;
    alloc.malloc = allocateBlock;
    alloc.realloc = reallocateBlock;
    alloc.free = freeBlock;
    engine->ctx = fz_new_context(&alloc, NULL, storeBytes);
    if (!engine->ctx) {
        free(engine);
        return NULL;
    }
    fz_set_error_callback(engine->ctx, quietError, NULL);
    fz_set_warning_callback(engine->ctx, countWarning, engine);
    if (registerHandlers(engine->ctx) != 0) {
        pdfRasterEngineFree(engine);
        return NULL;
    }
    return engine;
}

void pdfRasterEngineRelease(PdfRasterEngine *engine)
{
    if (!engine || engine->pageOpen)
        return;
    dropDocument(engine);
    fz_empty_store(engine->ctx);
    releaseKeptBlocks(&engine->kept);
}

int pdfRasterEngineHasDocument(const PdfRasterEngine *engine) { return engine && engine->doc ? 1 : 0; }

size_t pdfRasterEngineKeptBytes(const PdfRasterEngine *engine) { return engine ? engine->kept.bytes : 0; }

void pdfRasterEngineFree(PdfRasterEngine *engine)
{
    if (!engine)
        return;
    if (engine->ctx) {
        dropDocument(engine);
        engine->counting = 0;
        fz_drop_context(engine->ctx);
    }
    releaseKeptBlocks(&engine->kept);
    free(engine);
}

static double clampFraction(float value) { return value < 0 ? 0.0 : value > 1 ? 1.0 : (double)value; }

/* The part of the request of a pixel box: its edges cut at the fractions,
 * outward to whole pixels. */
static fz_irect partOf(fz_irect whole, const PdfRasterRequest *request)
{
    const double w = whole.x1 - whole.x0;
    const double h = whole.y1 - whole.y0;
    fz_irect part;
    part.x0 = whole.x0 + (int)floor(clampFraction(request->partX0) * w);
    part.y0 = whole.y0 + (int)floor(clampFraction(request->partY0) * h);
    part.x1 = whole.x0 + (int)ceil(clampFraction(request->partX1) * w);
    part.y1 = whole.y0 + (int)ceil(clampFraction(request->partY1) * h);
    return part;
}

/* Loads document and page into p and sets its box; 0 or -1. */
static int openPage(PdfRasterPage *p, const PdfRasterRequest *request, char *error, size_t errorSize)
{
    PdfRasterEngine *engine = p->engine;
    fz_context *ctx = engine->ctx;
    int failed = 0;

    fz_try(ctx)
    {
        fz_rect area;
        long long pixels;

        if (!engine->doc) {
            struct stat st;
            memset(&st, 0, sizeof st);
            engine->doc = pdfOpenFile(ctx, request->path, &st);
            engine->docPath = strdup(request->path);
            engine->docStat = st;
            engine->docKeepable = engine->docPath && !changedRecently(&st);
        }
        p->page = fz_load_page(ctx, engine->doc, request->pageIndex);
        pdfDropPageTextMaps(ctx, p->page);

        p->ctm = fz_scale(request->scale, request->scale);
        if (request->useClip)
            area = fz_make_rect(request->clipX0, request->clipY0, request->clipX1, request->clipY1);
        else
            area = fz_bound_page(ctx, p->page);
        p->box = fz_round_rect(fz_transform_rect(area, p->ctm));
        p->area = p->box;
        if (request->usePart && p->box.x1 > p->box.x0 && p->box.y1 > p->box.y0)
            p->box = partOf(p->area, request);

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

PdfRasterPage *pdfRasterOpen(PdfRasterEngine *engine, const PdfRasterRequest *request, char *error, size_t errorSize)
{
    PdfRasterPage *p;

    setError(error, errorSize, "");
    if (!engine || !request || !request->path) {
        setError(error, errorSize, "no engine or no file given");
        return NULL;
    }
    if (engine->pageOpen) {
        setError(error, errorSize, "the engine already has a page open");
        return NULL;
    }
    p = (PdfRasterPage *)calloc(1, sizeof(PdfRasterPage));
    if (!p) {
        setError(error, errorSize, "out of memory");
        return NULL;
    }
    p->engine = engine;
    engine->pageOpen = 1;
    if (engine->doc && !keptDocumentFits(engine, request->path))
        dropDocument(engine);
    engine->counting = 1;
    p->warningsAtStart = engine->warnings;

    if (openPage(p, request, error, errorSize) != 0) {
        p->failed = 1;
        pdfRasterClose(p);
        return NULL;
    }
    return p;
}

int pdfRasterWidth(const PdfRasterPage *page) { return page ? page->box.x1 - page->box.x0 : 0; }

int pdfRasterHeight(const PdfRasterPage *page) { return page ? page->box.y1 - page->box.y0 : 0; }

int pdfRasterAreaWidth(const PdfRasterPage *page) { return page ? page->area.x1 - page->area.x0 : 0; }

int pdfRasterAreaHeight(const PdfRasterPage *page) { return page ? page->area.y1 - page->area.y0 : 0; }

int pdfRasterPartLeft(const PdfRasterPage *page) { return page ? page->box.x0 - page->area.x0 : 0; }

int pdfRasterPartTop(const PdfRasterPage *page) { return page ? page->box.y0 - page->area.y0 : 0; }

/* From this size on a page image is cleared with stores that bypass the
 * caches. */
#define STREAMED_CLEAR_BYTES (4 * 1024 * 1024)

/*
 * Sets the bytes of the rows of the buffer to 255. A large page image does
 * not stay in the caches between the draws that use its buffer: stores that
 * bypass them do not read its old contents in before overwriting them.
 */
static void clearToWhite(unsigned char *samples, size_t stride, size_t height, size_t rowBytes)
{
    size_t y;

    if (stride == rowBytes) {
        rowBytes *= height;
        height = 1;
    }
#if defined(__SSE2__)
    if (rowBytes * height >= STREAMED_CLEAR_BYTES) {
        const __m128i white = _mm_set1_epi8((char)0xff);
        for (y = 0; y < height; y++) {
            unsigned char *row = samples + y * stride;
            size_t x = 0;
            while (x < rowBytes && ((uintptr_t)(row + x) & 15) != 0)
                row[x++] = 0xff;
            for (; x + 64 <= rowBytes; x += 64) {
                _mm_stream_si128((__m128i *)(void *)(row + x), white);
                _mm_stream_si128((__m128i *)(void *)(row + x + 16), white);
                _mm_stream_si128((__m128i *)(void *)(row + x + 32), white);
                _mm_stream_si128((__m128i *)(void *)(row + x + 48), white);
            }
            memset(row + x, 0xff, rowBytes - x);
        }
        /* Ordered before the drawing's own stores. */
        _mm_sfence();
        return;
    }
#endif
    for (y = 0; y < height; y++)
        memset(samples + y * stride, 0xff, rowBytes);
}

/*
 * The page is drawn with alpha straight into the caller's four-byte pixels.
 * Drawing without alpha into three-byte pixels at the end of the buffer and
 * widening them in place afterwards was measured slower, at 100 % and at
 * 200 %: the engine paints a solid colour into four-byte pixels with one
 * 32-bit store each, into three-byte ones byte by byte, so the drawing
 * itself is slower, and the widening comes on top.
 */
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
    ctx = p->engine->ctx;

    fz_var(pix);
    fz_var(dev);

    fz_try(ctx)
    {
        fz_colorspace *cs = order == PdfRasterBgra ? fz_device_bgr(ctx) : fz_device_rgb(ctx);
        /* The pixmap only borrows the caller's buffer. */
        pix = fz_new_pixmap_with_bbox_and_data(ctx, cs, p->box, NULL, 1, samples);
        if (fz_pixmap_stride(ctx, pix) != stride)
            fz_throw(ctx, FZ_ERROR_GENERIC, "buffer rows of %d bytes do not fit", stride);
        clearToWhite(samples, (size_t)stride, (size_t)(p->box.y1 - p->box.y0), 4 * (size_t)(p->box.x1 - p->box.x0));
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
    if (failed)
        p->failed = 1;
    return failed ? -1 : 0;
}

int pdfRasterWarnings(const PdfRasterPage *page) { return page ? page->engine->warnings - page->warningsAtStart : 0; }

void pdfRasterClose(PdfRasterPage *p)
{
    PdfRasterEngine *engine;

    if (!p)
        return;
    engine = p->engine;
    engine->counting = 0;
    fz_drop_page(engine->ctx, p->page);
    /* A document that warned or failed is read anew next time, so that its
     * warnings are told again; so is one that may still be changing. */
    if (p->failed || pdfRasterWarnings(p) > 0 || !engine->docKeepable)
        dropDocument(engine);
    flushWarningsUncounted(engine);
    engine->counting = 0;
    engine->pageOpen = 0;
    free(p);
}
