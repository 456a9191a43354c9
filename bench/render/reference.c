/*
 * renderbench_reference: the render bench's reference, a program that draws
 * as `mutool draw -q -D -c rgb -F pnm -o OUT -r DPI FILE...` draws, and that
 * also does two things as our renderer does them, from the same sources: it
 * reads each file through our stream that keeps the blocks it read, and takes
 * the fonts' maps to Unicode text out of every page before drawing it
 * (drawing never reads them, so the pixels stay the same). The two sides then
 * do the same work.
 *
 * For every file named: the document opened over our stream, each of its
 * pages loaded, its fonts' text maps taken out (of the page's resources, and
 * those of its forms, patterns and Type 3 fonts), its box scaled to the
 * resolution and rounded,
 * an RGB raster without alpha of that box cleared to white, the page run
 * through a draw device into it (its annotations too), and the raster written
 * as a binary PPM to OUT (one after another, when there are several pages).
 *
 *   renderbench_reference draw [-q] [-D] [-c rgb] [-F pnm] -o OUT -r DPI FILE...
 *   renderbench_reference -v   (starts and ends, as `mutool -v`)
 *
 * Exits 1 when a file or page cannot be drawn.
 */

#include "reader/pdffilestream.h"
#include "reader/pdftextmaps.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void quiet(void *user, const char *message)
{
    (void)user;
    (void)message;
}

static void drawPage(fz_context *ctx, fz_document *doc, int index, float dpi, fz_band_writer *writer)
{
    fz_page *page = NULL;
    fz_pixmap *pix = NULL;
    fz_device *dev = NULL;

    fz_var(page);
    fz_var(pix);
    fz_var(dev);
    fz_try(ctx)
    {
        fz_matrix ctm;
        fz_irect box;

        page = fz_load_page(ctx, doc, index);
        /* The same taking out as our renderer's, from the same source. */
        pdfDropPageTextMaps(ctx, page);
        ctm = fz_scale(dpi / 72, dpi / 72);
        box = fz_round_rect(fz_transform_rect(fz_bound_page(ctx, page), ctm));
        pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, NULL, 0);
        fz_set_pixmap_resolution(ctx, pix, (int)dpi, (int)dpi);
        fz_write_header(ctx, writer, pix->w, pix->h, pix->n, pix->alpha, pix->xres, pix->yres, 0, pix->colorspace,
                        NULL);
        fz_clear_pixmap_with_value(ctx, pix, 255);
        dev = fz_new_draw_device(ctx, fz_identity, pix);
        fz_run_page(ctx, page, dev, ctm, NULL);
        fz_close_device(ctx, dev);
        fz_write_band(ctx, writer, pix->stride, pix->h, pix->samples);
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, dev);
        fz_drop_pixmap(ctx, pix);
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

/* Every page of the files, one after another into output; 0, or -1 when one
 * could not be drawn. */
static int drawFiles(fz_context *ctx, const char *output, float dpi, char **files, int count)
{
    fz_output *out = NULL;
    fz_band_writer *writer = NULL;
    int i, failed = 0;

    fz_var(out);
    fz_var(writer);
    fz_var(i);
    fz_try(ctx)
    {
        fz_register_document_handlers(ctx);
        out = fz_new_output_with_path(ctx, output, 0);
        writer = fz_new_pnm_band_writer(ctx, out);
        for (i = 0; i < count; i++) {
            /* Read as our renderer reads it. */
            fz_document *doc = pdfOpenFile(ctx, files[i], NULL);
            fz_try(ctx)
            {
                int page, pages = fz_count_pages(ctx, doc);
                for (page = 0; page < pages; page++)
                    drawPage(ctx, doc, page, dpi, writer);
            }
            fz_always(ctx) { fz_drop_document(ctx, doc); }
            fz_catch(ctx) { fz_rethrow(ctx); }
        }
        fz_close_band_writer(ctx, writer);
        fz_close_output(ctx, out);
    }
    fz_always(ctx)
    {
        fz_drop_band_writer(ctx, writer);
        fz_drop_output(ctx, out);
    }
    fz_catch(ctx) { failed = 1; }
    return failed ? -1 : 0;
}

int main(int argc, char **argv)
{
    const char *output = NULL;
    float dpi = 72;
    int first = 0, i, rc;
    fz_context *ctx;

    if (argc == 2 && strcmp(argv[1], "-v") == 0)
        return 0;
    if (argc < 2 || strcmp(argv[1], "draw") != 0) {
        fprintf(stderr, "usage: renderbench_reference draw -o OUT -r DPI FILE... | -v\n");
        return 2;
    }
    for (i = 2; i < argc && !first; i++) {
        if (strcmp(argv[i], "-q") == 0 || strcmp(argv[i], "-D") == 0)
            continue;
        if (i + 1 < argc && strcmp(argv[i], "-o") == 0)
            output = argv[++i];
        else if (i + 1 < argc && strcmp(argv[i], "-r") == 0)
            dpi = (float)atof(argv[++i]);
        else if (i + 1 < argc && strcmp(argv[i], "-c") == 0 && strcmp(argv[i + 1], "rgb") == 0)
            ++i;
        else if (i + 1 < argc && strcmp(argv[i], "-F") == 0 && strcmp(argv[i + 1], "pnm") == 0)
            ++i;
        else if (argv[i][0] == '-') {
            fprintf(stderr, "renderbench_reference: unknown option %s\n", argv[i]);
            return 2;
        } else
            first = i;
    }
    if (!output || !first || dpi <= 0) {
        fprintf(stderr, "renderbench_reference: an output, a resolution and files are needed\n");
        return 2;
    }

    ctx = fz_new_context(NULL, NULL, FZ_STORE_DEFAULT);
    if (!ctx)
        return 1;
    fz_set_warning_callback(ctx, quiet, NULL);
    fz_set_error_callback(ctx, quiet, NULL);
    rc = drawFiles(ctx, output, dpi, argv + first, argc - first);
    fz_drop_context(ctx);
    return rc == 0 ? 0 : 1;
}
