#include "reader/pdfwholefile.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

/* Reads the open file to its end into a new buffer. */
static fz_buffer *readToEnd(fz_context *ctx, int fd, const char *path, const struct stat *st)
{
    /* One byte more than the file's size, so that the end is seen in the
     * same call; a file that grew meanwhile is read to its end. */
    fz_buffer *buffer = fz_new_buffer(ctx, (size_t)st->st_size + 1);

    fz_try(ctx)
    {
        size_t length = 0;
        for (;;) {
            ssize_t n;
            if (length == buffer->cap)
                fz_grow_buffer(ctx, buffer);
            n = read(fd, buffer->data + length, buffer->cap - length);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fz_throw(ctx, FZ_ERROR_GENERIC, "cannot read %s: %s", path, strerror(errno));
            if (n == 0)
                break;
            length += (size_t)n;
        }
        buffer->len = length;
    }
    fz_catch(ctx)
    {
        fz_drop_buffer(ctx, buffer);
        fz_rethrow(ctx);
    }
    return buffer;
}

fz_document *pdfOpenWholeFile(fz_context *ctx, const char *path, struct stat *identity)
{
    struct stat st;
    fz_buffer *volatile buffer = NULL;
    fz_stream *volatile stream = NULL;
    fz_document *volatile doc = NULL;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);

    if (fd < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot open %s: %s", path, strerror(errno));
    fz_try(ctx)
    {
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            fz_throw(ctx, FZ_ERROR_GENERIC, "cannot read %s: not a file", path);
        buffer = readToEnd(ctx, fd, path, &st);
        stream = fz_open_buffer(ctx, buffer);
        doc = fz_open_document_with_stream(ctx, "application/pdf", stream);
        if (identity)
            *identity = st;
    }
    fz_always(ctx)
    {
        close(fd);
        fz_drop_stream(ctx, stream);
        fz_drop_buffer(ctx, buffer);
    }
    fz_catch(ctx) { fz_rethrow(ctx); }
    return doc;
}
