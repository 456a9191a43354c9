#pragma once

#include <mupdf/fitz.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Takes the fonts' maps to Unicode text out of a loaded page (in memory; the
 * file is never written): its fonts', and those of the forms, patterns and
 * Type 3 fonts it reaches. Drawing never reads them, so the pixels stay the
 * same. A page whose maps cannot be taken out keeps them. Not a PDF page:
 * nothing is done.
 */
void pdfDropPageTextMaps(fz_context *ctx, fz_page *page);

#ifdef __cplusplus
}
#endif
