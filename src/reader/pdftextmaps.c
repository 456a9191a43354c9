#include "reader/pdftextmaps.h"

#include <mupdf/pdf.h>

/*
 * Drawing never uses a font's map from character codes to Unicode text: it
 * is only read for text extraction, which this engine is not used for, and
 * for a two-byte encoding its loading walks every code of the encoding.
 * Removing it from the loaded fonts of the page (in memory, the file is
 * never written) leaves the drawn pixels the same. Fonts reached through
 * forms, patterns and Type 3 glyphs count too.
 */
static void dropTextMaps(fz_context *ctx, pdf_obj *resources, int depth)
{
    static const int MaxDepth = 16;
    pdf_obj *fonts, *xobjects, *patterns;
    int i, n;

    if (!pdf_is_dict(ctx, resources) || depth > MaxDepth || pdf_mark_obj(ctx, resources))
        return;
    fz_try(ctx)
    {
        fonts = pdf_dict_get(ctx, resources, PDF_NAME(Font));
        n = pdf_dict_len(ctx, fonts);
        for (i = 0; i < n; i++) {
            pdf_obj *font = pdf_dict_get_val(ctx, fonts, i);
            if (!pdf_is_dict(ctx, font))
                continue;
            if (pdf_dict_get(ctx, font, PDF_NAME(ToUnicode)))
                pdf_dict_del(ctx, font, PDF_NAME(ToUnicode));
            dropTextMaps(ctx, pdf_dict_get(ctx, font, PDF_NAME(Resources)), depth + 1);
        }
        xobjects = pdf_dict_get(ctx, resources, PDF_NAME(XObject));
        n = pdf_dict_len(ctx, xobjects);
        for (i = 0; i < n; i++) {
            pdf_obj *xobject = pdf_dict_get_val(ctx, xobjects, i);
            if (pdf_name_eq(ctx, pdf_dict_get(ctx, xobject, PDF_NAME(Subtype)), PDF_NAME(Form)))
                dropTextMaps(ctx, pdf_dict_get(ctx, xobject, PDF_NAME(Resources)), depth + 1);
        }
        patterns = pdf_dict_get(ctx, resources, PDF_NAME(Pattern));
        n = pdf_dict_len(ctx, patterns);
        for (i = 0; i < n; i++)
            dropTextMaps(ctx, pdf_dict_get(ctx, pdf_dict_get_val(ctx, patterns, i), PDF_NAME(Resources)), depth + 1);
    }
    fz_always(ctx)
    {
        /* A mark left behind would make the page's own forms look recursive. */
        pdf_unmark_obj(ctx, resources);
    }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

void pdfDropPageTextMaps(fz_context *ctx, fz_page *page)
{
    pdf_page *pdfPage = pdf_page_from_fz_page(ctx, page);
    if (!pdfPage)
        return;
    /* A page whose maps cannot be taken out is drawn with them. */
    fz_try(ctx) { dropTextMaps(ctx, pdf_page_resources(ctx, pdfPage), 0); }
    fz_catch(ctx) {}
}
