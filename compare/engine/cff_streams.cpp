// Memory-backed streams handed to the CFF kit.
#include <cstdlib>
#include <cstring>

#include "compare/engine/cff_context.h"

namespace {

CffBuffer *as_buffer(void *stream) { return static_cast<CffBuffer *>(stream); }

// source is a borrowed block and takes precedence; own is the buffer's heap block, used when
// source is null.
const char *bytes_of(const CffBuffer *b) { return b->source != nullptr ? b->source : b->own; }

// Stream ids in the order of the output buffers.
const int32_t kOutputIds[4] = {CK_STREAM_OUTPUT, CK_STREAM_TEMP, CK_STREAM_DEBUG,
                               CK_STREAM_TEMP2};

}  // namespace

// A position outside 0..length is moved to the end and recorded as an error. A null buffer gives
// -1, which the callers rely on as their null check.
int32_t cffBufferPosition(CffBuffer *b)
{
    if (b == nullptr)
        return -1;
    if (b->position < 0 || b->position > b->length) {
        b->position = b->length;
        b->error = -1;
        return -1;
    }
    return b->position;
}

// The end itself is a valid target: with length 10, offset 10 succeeds, while 11 stops at 10, sets
// the error and returns -1.
int32_t cffBufferSeek(CffBuffer *b, int32_t offset)
{
    if (b == nullptr)
        return -1;
    if (offset < 0) {
        b->position = 0;
        b->error = -1;
        return -1;
    }
    if (offset > b->length) {
        b->position = b->length;
        b->error = -1;
        return -1;
    }
    b->position = offset;
    return 0;
}

// Keeps the bytes up to the smaller of both sizes and zeroes new ones. A borrowed source is
// copied, never reallocated or freed. The position is left alone.
int32_t cffBufferResize(CffBuffer *b, int32_t size)
{
    if (b == nullptr || size < 0)
        return -1;
    if (b->source != nullptr) {
        char *own = nullptr;
        if (size > 0) {
            // calloc already zeroes the part beyond the copied bytes.
            own = static_cast<char *>(std::calloc(1, size));
            if (own == nullptr) {
                b->source = nullptr;
                b->length = 0;
                b->error = -1;
                return -1;
            }
            std::memcpy(own, b->source, b->length < size ? b->length : size);
        }
        b->source = nullptr;
        b->own = own;
        b->length = size;
        return 0;
    }
    // Handled apart because realloc with size 0 may return null or a block, depending on the
    // library.
    if (size == 0) {
        std::free(b->own);
        b->own = nullptr;
        b->length = 0;
        return 0;
    }
    char *grown = static_cast<char *>(std::realloc(b->own, size));
    // A failed realloc leaves the old block allocated, so it must be freed here before the pointer
    // is dropped.
    if (grown == nullptr) {
        std::free(b->own);
        b->own = nullptr;
        b->length = 0;
        b->error = -1;
        return -1;
    }
    if (size > b->length)
        std::memset(grown + b->length, 0, size - b->length);
    b->own = grown;
    b->length = size;
    return 0;
}

// Writes at the current position, growing the buffer when needed, and returns count, or 0 when
// nothing was written.
size_t cffBufferWrite(CffBuffer *b, size_t count, const char *bytes)
{
    const int32_t pos = cffBufferPosition(b);
    if (pos < 0 || bytes == nullptr || count == 0)
        return 0;
    // Keeps pos + count within int32_t, so the sum below cannot overflow.
    if (count > static_cast<size_t>(INT32_MAX - pos)) {
        b->error = -1;
        return 0;
    }
    // With length 10, five bytes at position 8 end at 13 and grow the buffer to 13; three bytes at
    // 2 end at 5 and leave the length at 10.
    const int32_t end = pos + static_cast<int32_t>(count);
    const int32_t size = end > b->length ? end : b->length;
    // Bytes from inside the buffer stay valid across a resize only as a copy.
    const bool resize = size != b->length || b->source != nullptr;
    const char *cur = bytes_of(b);
    const char *from = bytes;
    char *held = nullptr;
    if (resize && cur != nullptr && bytes >= cur && bytes < cur + b->length) {
        held = static_cast<char *>(std::malloc(count));
        if (held == nullptr) {
            b->error = -1;
            return 0;
        }
        std::memcpy(held, bytes, count);
        from = held;
    }
    if (resize && cffBufferResize(b, size) != 0) {
        std::free(held);
        return 0;
    }
    // memmove, because without a resize the bytes may come from this same block and overlap the
    // target.
    std::memmove(b->own + pos, from, count);
    std::free(held);
    b->position = end;
    return count;
}

// Hands the own block to the caller, who must free it, and zeroes the buffer, which also resets
// its position and error.
void cffBufferTake(CffBuffer *b, const char **source, char **own, int32_t *length)
{
    if (source != nullptr)
        *source = b ? b->source : nullptr;
    if (own != nullptr)
        *own = b ? b->own : nullptr;
    if (length != nullptr)
        *length = b ? b->length : 0;
    if (b == nullptr)
        return;
    if (own == nullptr)
        std::free(b->own);  // nobody takes them
    std::memset(b, 0, sizeof *b);
}

// buffers[0] is the source and is only rewound; the outputs sit in buffers[1] to [4] in the order
// of kOutputIds and are emptied on opening. The size argument is ignored and an unknown id gives
// null.
void *cffStreamOpen(ck_stream_callbacks *cb, int32_t id, size_t)
{
    CffContext *ctx = cb ? static_cast<CffContext *>(cb->direct_ctx) : nullptr;
    if (ctx == nullptr)
        return nullptr;
    if (id == CK_STREAM_SOURCE) {
        ctx->buffers[0].position = 0;
        return &ctx->buffers[0];
    }
    for (int32_t i = 0; i < 4; ++i) {
        if (id != kOutputIds[i])
            continue;
        CffBuffer *b = &ctx->buffers[1 + i];
        cffBufferResize(b, 0);
        b->source = nullptr;
        b->length = 0;
        b->position = 0;
        return b;
    }
    return nullptr;
}

int32_t cffStreamSeek(ck_stream_callbacks *, void *stream, int32_t offset)
{
    return cffBufferSeek(as_buffer(stream), offset);
}

int32_t cffStreamTell(ck_stream_callbacks *, void *stream)
{
    return cffBufferPosition(as_buffer(stream));
}

// Delivers everything from the position to the end in one piece without copying. The pointer leads
// into the buffer, so a later resize can invalidate it.
size_t cffStreamRead(ck_stream_callbacks *, void *stream, char **ptr)
{
    CffBuffer *b = as_buffer(stream);
    if (ptr != nullptr)
        *ptr = nullptr;
    const int32_t pos = cffBufferPosition(b);
    if (pos < 0 || ptr == nullptr)
        return 0;
    const int32_t n = b->length - pos;
    if (n == 0)
        return 0;
    *ptr = const_cast<char *>(bytes_of(b)) + pos;
    b->position = b->length;
    return static_cast<size_t>(n);
}

size_t cffStreamWrite(ck_stream_callbacks *, void *stream, size_t count, const char *ptr)
{
    return cffBufferWrite(as_buffer(stream), count, ptr);
}

// Gives 1 for an error or null stream, 2 at the end of the data and 0 while bytes remain.
int32_t cffStreamStatus(ck_stream_callbacks *, void *stream)
{
    CffBuffer *b = as_buffer(stream);
    if (b == nullptr || b->error != 0)
        return 1;
    return b->position < b->length ? 0 : 2;
}

// Only rewinds; the bytes stay in the context's buffer until cffBufferTake collects them or the
// stream is opened again.
int32_t cffStreamClose(ck_stream_callbacks *, void *stream)
{
    CffBuffer *b = as_buffer(stream);
    if (b == nullptr)
        return -1;
    b->position = 0;
    return 0;
}
