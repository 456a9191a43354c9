#include "reader/pdffilestream.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

/* Four blocks of 16 KB: a page file's regions (its first objects, the
 * streams, the table at its end) each stay in one of them. */
#define BLOCK_BYTES (16 * 1024)
#define BLOCKS      4

typedef struct Block {
    int64_t start; /* file offset of data[0]; -1 when the block is empty */
    size_t length;
    unsigned lastUse;
    unsigned char *data;
} Block;

typedef struct FileState {
    int fd;
    int64_t size; /* the file's size when opened, for seeks from the end */
    int64_t next; /* offset of the next byte to hand out */
    unsigned uses;
    Block block[BLOCKS];
} FileState;

/* The block holding offset, read if none holds it; NULL at the file's end. */
static Block *blockAt(fz_context *ctx, FileState *state, int64_t offset)
{
    const int64_t start = offset - offset % BLOCK_BYTES;
    Block *block = NULL;
    ssize_t n;
    int i;

    for (i = 0; i < BLOCKS; i++) {
        if (state->block[i].start == start) {
            block = &state->block[i];
            break;
        }
    }
    if (!block) {
        /* The one used longest ago makes room. */
        block = &state->block[0];
        for (i = 1; i < BLOCKS; i++)
            if (state->block[i].lastUse < block->lastUse)
                block = &state->block[i];
        block->start = -1;
        if (!block->data)
            block->data = (unsigned char *)fz_malloc(ctx, BLOCK_BYTES);
        do
            n = pread(state->fd, block->data, BLOCK_BYTES, (off_t)start);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            fz_throw(ctx, FZ_ERROR_GENERIC, "cannot read the file: %s", strerror(errno));
        block->start = start;
        block->length = (size_t)n;
    }
    block->lastUse = ++state->uses;
    return offset < block->start + (int64_t)block->length ? block : NULL;
}

static int nextBytes(fz_context *ctx, fz_stream *stm, size_t max)
{
    FileState *state = (FileState *)stm->state;
    Block *block;
    (void)max;

    block = blockAt(ctx, state, state->next);
    if (!block)
        return EOF;
    stm->rp = block->data + (state->next - block->start);
    stm->wp = block->data + block->length;
    state->next = block->start + (int64_t)block->length;
    stm->pos = state->next;
    return *stm->rp++;
}

static void seekTo(fz_context *ctx, fz_stream *stm, int64_t offset, int whence)
{
    FileState *state = (FileState *)stm->state;
    int64_t target = offset;
    (void)ctx;

    if (whence == SEEK_CUR)
        target = stm->pos - (stm->wp - stm->rp) + offset;
    else if (whence == SEEK_END)
        target = state->size + offset;
    if (target < 0)
        target = 0;
    state->next = target;
    stm->pos = target;
    stm->rp = stm->wp = NULL;
}

static void dropState(fz_context *ctx, void *opaque)
{
    FileState *state = (FileState *)opaque;
    int i;

    close(state->fd);
    for (i = 0; i < BLOCKS; i++)
        fz_free(ctx, state->block[i].data);
    fz_free(ctx, state);
}

fz_document *pdfOpenFile(fz_context *ctx, const char *path, struct stat *identity)
{
    struct stat st;
    FileState *volatile state = NULL;
    fz_stream *volatile stream = NULL;
    fz_document *volatile doc = NULL;
    int i;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);

    if (fd < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot open %s: %s", path, strerror(errno));
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot read %s: not a file", path);
    }
    fz_try(ctx) { state = (FileState *)fz_malloc_struct(ctx, FileState); }
    fz_catch(ctx)
    {
        close(fd);
        fz_rethrow(ctx);
    }
    state->fd = fd;
    state->size = (int64_t)st.st_size;
    for (i = 0; i < BLOCKS; i++)
        state->block[i].start = -1;

    fz_try(ctx)
    {
        /* From here the stream owns the state, and closes the file. */
        stream = fz_new_stream(ctx, state, nextBytes, dropState);
        stream->seek = seekTo;
        doc = fz_open_document_with_stream(ctx, "application/pdf", stream);
        if (identity)
            *identity = st;
    }
    fz_always(ctx) { fz_drop_stream(ctx, stream); }
    fz_catch(ctx) { fz_rethrow(ctx); }
    return doc;
}
