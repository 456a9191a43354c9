#pragma once

#include <mupdf/fitz.h>

#include <sys/stat.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Opens the PDF document of the file at path, read whole into memory with one
 * call: the engine's own file stream reads a file a few kilobytes at a time,
 * and again after every seek, about a hundred calls for a page file. What was
 * read is all the document ever sees, even when the file changes later. The
 * identity of the file read (from the open file itself) goes to identity,
 * when given. Throws, as the engine's calls do, when the file cannot be read
 * or is not a document.
 */
fz_document *pdfOpenWholeFile(fz_context *ctx, const char *path, struct stat *identity);

#ifdef __cplusplus
}
#endif
