/*
 * Builds and tears down the context through which a CFF font is read or a new one started. Opening
 * allocates the context, ties the memory and stream callbacks to it, creates the reader and then
 * the writer, and ends with an own top dictionary, copied from the reader's or made from defaults.
 * A failure at any step after the allocation goes through closeCffContext, which therefore has to
 * accept a half-built context. The accessors at the end answer null arguments with null or 0.
 */
#include "compare/engine/cff_context.h"

#include <cstdlib>
#include <cstring>

#include "outline/zyvmalloc.h"

// One entry serves three requests: size 0 frees, a null old block gives zero-filled memory,
// anything else resizes. Bytes gained by resizing are not cleared, and when resizing fails the old
// block stays valid.
void *cffMemoryManage(ck_mem_callbacks *, void *old, size_t size)
{
    if (size == 0) {
        std::free(old);
        return nullptr;
    }
    return old != nullptr ? std::realloc(old, size) : std::calloc(1, size);
}

void freeCffBuffer(CffBuffer *buf)
{
    if (buf == nullptr)
        return;
    std::free(buf->own);
    std::memset(buf, 0, sizeof *buf);
}

int32_t openCffContext(const void *data, int32_t length, CffContext **out)
{
    if (out == nullptr)
        return 1;
    *out = nullptr;
    CffContext *ctx = static_cast<CffContext *>(zyvmalloc(sizeof(CffContext)));
    if (ctx == nullptr)
        return 1;
    ctx->memory = {ctx, cffMemoryManage};
    ctx->streams = {ctx,           nullptr,         nullptr,        cffStreamOpen,
                    cffStreamSeek, cffStreamTell,   cffStreamRead,  cffStreamWrite,
                    cffStreamStatus, cffStreamClose};
    ctx->tag = -1;
    const bool has_data = data != nullptr && length > 0;
    if (has_data) {
        ctx->buffers[CFF_BUFFER_SOURCE].source = static_cast<const char *>(data);
        ctx->buffers[CFF_BUFFER_SOURCE].length = length;
    }
    // The call sites are built against reader 0x20100 and writer 0x10036 with
    // the kit's type sizes 2, 4, 4, 4, 8 and 24.
    int32_t st = 0;
    ctx->reader = ck_reader_new(&ctx->memory, &ctx->streams, 0x20100, 2, 4, 4, 4, 8, 24);
    if (ctx->reader == nullptr)
        st = 2;
    if (st == 0) {
        ctx->writer = ck_writer_new(&ctx->memory, &ctx->streams, 0x10036, 2, 4, 4, 4, 8, 24);
        if (ctx->writer == nullptr)
            st = 3;
    }
    if (st == 0 && has_data) {
        if (ck_reader_begin_font(ctx->reader, 0, 0, 0, &ctx->readerTop, nullptr) != 0 ||
            ctx->readerTop == nullptr) {
            // A non-null readerTop means a font was begun; it is cleared so that closeCffContext
            // does not end a font that never started.
            ctx->readerTop = nullptr;
            st = 4;
        } else if (copyCffTopDict(&ctx->top, ctx->readerTop) != 0) {
            st = 5;
        }
    } else if (st == 0 && newCffTopDict(&ctx->top) != 0) {
        st = 6;
    }
    if (st != 0) {
        closeCffContext(&ctx);
        return st;
    }
    *out = ctx;
    return 0;
}

void closeCffContext(CffContext **pctx)
{
    if (pctx == nullptr || *pctx == nullptr)
        return;
    CffContext *ctx = *pctx;
    freeCffTopDict(&ctx->top);
    // The font is ended while its reader still exists. The buffers follow after reader and writer,
    // and the context goes last because it contains them.
    if (ctx->readerTop != nullptr)
        ck_reader_end_font(ctx->reader);
    if (ctx->reader != nullptr)
        ck_reader_free(ctx->reader);
    if (ctx->writer != nullptr)
        ck_writer_free(ctx->writer);
    for (CffBuffer &b : ctx->buffers)
        freeCffBuffer(&b);
    std::free(ctx);
    *pctx = nullptr;
}

ck_top_dict *cffContextTopDict(const CffContext *ctx) { return ctx ? ctx->top : nullptr; }
ck_reader *cffContextReader(const CffContext *ctx) { return ctx ? ctx->reader : nullptr; }
ck_writer *cffContextWriter(const CffContext *ctx) { return ctx ? ctx->writer : nullptr; }
CffBuffer *cffContextSource(CffContext *ctx) { return ctx ? &ctx->buffers[0] : nullptr; }
CffBuffer *cffContextOutput(CffContext *ctx) { return ctx ? &ctx->buffers[1] : nullptr; }

ck_glyph_callbacks *cffContextGlyphCallbacks(CffContext *ctx)
{
    return ctx ? &ctx->glyph : nullptr;
}

int32_t cffBluesCount(const ck_blues *a) { return a ? a->cnt : 0; }
float *cffBluesValues(ck_blues *a) { return a ? a->array : nullptr; }
int32_t cffOtherBluesCount(const ck_other_blues *a) { return a ? a->cnt : 0; }
float *cffOtherBluesValues(ck_other_blues *a) { return a ? a->array : nullptr; }
int32_t cffStemSnapCount(const ck_stem_snap *a) { return a ? a->cnt : 0; }
float *cffStemSnapValues(ck_stem_snap *a) { return a ? a->array : nullptr; }

namespace {

int32_t field(const void *record, int32_t k)
{
    // Field k starts at byte 4 * k, so k = 2 reads bytes 8 to 11. Copying the bytes avoids any
    // demand on the record's type or alignment.
    if (record == nullptr)
        return 0;
    int32_t v;
    std::memcpy(&v, static_cast<const char *>(record) + 4 * k, sizeof v);
    return v;
}

}  // namespace

int32_t cffRecordField0(const void *record) { return field(record, 0); }
int32_t cffRecordField1(const void *record) { return field(record, 1); }
int32_t cffRecordField2(const void *record) { return field(record, 2); }

int32_t setCffCount(int32_t *f, int32_t count)
{
    // A refused count leaves the field at its old value.
    if (f == nullptr || count > 48)
        return 1;
    *f = count;
    return 0;
}

int32_t newCffBlock(void **out, int32_t flag)
{
    if (out == nullptr)
        return 1;
    // A null block is a success here, so callers have to go by the return value and not by the
    // pointer.
    if (!flag) {
        *out = nullptr;
        return 0;
    }
    *out = std::calloc(1, 44);
    return *out == nullptr ? 1 : 0;
}
