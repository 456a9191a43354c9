#pragma once

#include <mupdf/fitz.h>

#include <sys/stat.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Opens the PDF document of the file at path over a stream of ours that keeps
 * the last few blocks of the file it read. The engine's own file stream keeps
 * one block of a few kilobytes and reads it again after every seek; parsing a
 * page jumps between the objects, the cross-reference table at the end and
 * the streams, about a hundred reads for a page file. Here a block once read
 * is read again only when it has made room for others. The identity of the
 * file opened (from the open file itself) goes to identity, when given.
 * Throws, as the engine's calls do, when the file cannot be read or is not a
 * document.
 */
fz_document *pdfOpenFile(fz_context *ctx, const char *path, struct stat *identity);

#ifdef __cplusplus
}
#endif
