// Segmented table buffer.  One contiguous store holds the segments in order;
// an append into segment n inserts bytes at its end (the "gap"), moving the
// later segments up.  Bytes skipped at the end of the last segments exist
// only as lengths until something after them is written or the buffer is
// finished.
#include "fontfiles/truetype/segbuf.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Largest total length; leaves room for the padding to a multiple of 4.
const uint64_t kMaxTotal = 0xFFFFFFF0u;

// The latest code wins and later successes leave it in place; only segbuf_init resets it. A caller
// can therefore make many writes and check segbuf_status once at the end.
void fail(segbuf *b, int code)
{
    b->status = (uint16_t)code;
}

// Widened to 64 bits so that room_for can add a request without wrapping.
uint64_t total_of(const segbuf *b)
{
    return b->total_length;
}

// offset(n); n beyond the last segment counts as the segment count.
uint32_t offset_of(segbuf *b, int32_t n)
{
    if (n <= 0)
        return 0;
    if (n >= b->segment_count)
        return b->total_length;
    int32_t i = 0;
    uint32_t off = 0;
    // The walk resumes from the remembered segment when that lies at or before n. With lengths 4,
    // 6, 2, 8 and segment 2 known at 10, the offset of segment 3 is 10 + 2 = 12 after one
    // addition.
    if (b->known_segment > 0 && b->known_segment <= n) {
        i = b->known_segment;
        off = b->known_offset;
    }
    for (; i < n; ++i)
        off += b->segments[i].length;
    b->known_segment = n;
    b->known_offset = off;
    return off;
}

// Every length change goes through here so the offset cache stays valid.
void grow_length(segbuf *b, int32_t n, uint32_t count)
{
    b->segments[n].length += count;
    b->total_length += count;
    // A known offset sums only the segments before it, so it goes stale just when one of those
    // grows. Growing the known segment itself keeps it, which makes repeated appends to one
    // segment cheap.
    if (b->known_segment > n) {
        b->known_segment = 0;
        b->known_offset = 0;
    }
}

bool room_for(segbuf *b, uint64_t more)
{
    if (total_of(b) + more > kMaxTotal) {
        fail(b, SEGBUF_BAD_INDEX);
        return false;
    }
    return true;
}

// On failure the old store stays in place and owned by the buffer, since realloc leaves it
// untouched.
bool reserve_capacity(segbuf *b, uint32_t need)
{
    // Testing data as well makes a request for 0 bytes allocate on a new buffer, so a reservation
    // of 0 bytes still yields a usable pointer.
    if (need <= b->capacity && b->data)
        return true;
    uint64_t cap = b->capacity ? (uint64_t)b->capacity * 2 : 64;
    if (cap < need)
        cap = need;
    // Doubling can pass 32 bits: 0x90000000 would become 0x120000000. The clamp keeps the value
    // within the 32-bit capacity field.
    if (cap > kMaxTotal)
        cap = kMaxTotal;
    if ((uint64_t)cap > (uint64_t)std::numeric_limits<size_t>::max()) {
        fail(b, SEGBUF_NO_MEMORY);
        return false;
    }
    uint8_t *nd = static_cast<uint8_t *>(std::realloc(b->data, (size_t)cap));
    if (!nd) {
        fail(b, SEGBUF_NO_MEMORY);
        return false;
    }
    if (b->gap_at)
        b->gap_at = nd + (b->gap_at - b->data);
    b->data = nd;
    b->capacity = (uint32_t)cap;
    return true;
}

// Zero bytes up to `upto` when the store is shorter.
bool materialize(segbuf *b, uint32_t upto)
{
    if (b->size >= upto)
        return true;
    if (!reserve_capacity(b, upto))
        return false;
    std::memset(b->data + b->size, 0, upto - b->size);
    b->size = upto;
    return true;
}

// Needs pos <= size, which segbuf_reserve ensures by calling materialize first. With size 10, pos
// 4 and count 2, bytes 4..9 move to 6..11, bytes 4..5 become zero and size becomes 12.
bool insert_zeros(segbuf *b, uint32_t pos, uint32_t count)
{
    if (!reserve_capacity(b, b->size + count))
        return false;
    // The ranges may overlap, hence memmove, and the move must come before the zeroing or the
    // later segments would be overwritten.
    std::memmove(b->data + pos + count, b->data + pos, b->size - pos);
    std::memset(b->data + pos, 0, count);
    b->size += count;
    return true;
}

// Entry n of a table, growing it with copies of `fresh` up to n.
template <typename T>
T *table_entry(segbuf *b, T **table, int32_t *count, int32_t n, const T &fresh)
{
    if (n < 0) {
        fail(b, SEGBUF_BAD_INDEX);
        return nullptr;
    }
    if (n >= *count) {
        uint64_t want = (uint64_t)n + 1;
        void *grown = nullptr;
        if (want * sizeof(T) <= std::numeric_limits<size_t>::max())
            grown = std::realloc(*table, (size_t)(want * sizeof(T)));
        // The old table and its count remain valid here, so a failed growth loses no entries.
        if (!grown) {
            fail(b, SEGBUF_NO_MEMORY);
            return nullptr;
        }
        *table = static_cast<T *>(grown);
        for (int32_t i = *count; i <= n; ++i)
            (*table)[i] = fresh;
        *count = n + 1;
    }
    // Growth can move the table, so this pointer holds only until a higher index is asked for.
    return &(*table)[n];
}

struct segbuf_segment *entry(segbuf *b, int32_t n)
{
    // A new segment is uncounted, empty and in append mode. Its length of 0 leaves the total and
    // the remembered offset correct.
    const struct segbuf_segment fresh = {-1, 0, -1};
    return table_entry(b, &b->segments, &b->segment_count, n, fresh);
}

}  // namespace

// ---- Creation and release ----

segbuf *segbuf_new()
{
    segbuf *b = static_cast<segbuf *>(std::calloc(1, sizeof(segbuf)));
    if (b)
        segbuf_init(b);
    return b;
}

// Overwrites the pointers without freeing them, so it is meant for raw memory; a buffer already in
// use goes through segbuf_clear.
void segbuf_init(segbuf *buffer)
{
    if (!buffer)
        return;
    std::memset(buffer, 0, sizeof *buffer);
    // Zero would name segment 0 as open, so "none" needs its own value.
    buffer->open_segment = -1;
}

// Ends with segbuf_init, so the status is reset too and the buffer can be filled again.
void segbuf_clear(segbuf *buffer)
{
    if (!buffer)
        return;
    std::free(buffer->data);
    std::free(buffer->segments);
    std::free(buffer->links);
    segbuf_init(buffer);
}

// Frees the structure itself as well, so it suits buffers from segbuf_new; one embedded elsewhere
// or on the stack takes segbuf_clear.
void segbuf_delete(segbuf **buffer)
{
    if (!buffer || !*buffer)
        return;
    segbuf_clear(*buffer);
    std::free(*buffer);
    *buffer = nullptr;
}

// ---- Segment queries ----

struct segbuf_segment *segbuf_segment(segbuf *buffer, int32_t n)
{
    return buffer ? entry(buffer, n) : nullptr;
}

// Asking goes through entry, so even this query creates segments up to n; segbuf_offset does not.
uint32_t segbuf_length(segbuf *buffer, int32_t n)
{
    struct segbuf_segment *s = segbuf_segment(buffer, n);
    return s ? s->length : 0;
}

// A result of -1 means either append mode or a failed lookup; the status tells them apart only if
// it was 0 before.
int32_t segbuf_cursor(segbuf *buffer, int32_t n)
{
    struct segbuf_segment *s = segbuf_segment(buffer, n);
    return s ? s->cursor : -1;
}

uint32_t segbuf_offset(segbuf *buffer, int32_t n)
{
    return buffer ? offset_of(buffer, n) : 0;
}

// Counts skipped bytes that are not stored yet but not the unused part of the gap, so it can
// differ from size in both directions.
uint32_t segbuf_total(const segbuf *buffer)
{
    return buffer ? (uint32_t)total_of(buffer) : 0;
}

int32_t segbuf_segments(const segbuf *buffer)
{
    return buffer ? buffer->segment_count : 0;
}

uint8_t *segbuf_data(segbuf *buffer, int32_t n)
{
    if (!buffer || !buffer->data)
        return nullptr;
    // The gap stays open on this path, so segments behind it may still be displaced from their
    // offsets.
    if (n == -1)
        return buffer->data;
    if (n < 0)
        return nullptr;
    // Later segments sit behind the gap until it is closed.
    segbuf_close_gap(buffer);
    uint32_t off = offset_of(buffer, n);
    return off <= buffer->size ? buffer->data + off : nullptr;
}

// The first call gives 0 and the second 1, so the counter is the index of the item just counted.
struct segbuf_segment *segbuf_count_up(segbuf *buffer, int32_t n)
{
    struct segbuf_segment *s = segbuf_segment(buffer, n);
    if (s)
        s->counter = s->counter == -1 ? 0 : s->counter + 1;
    return s;
}

int32_t segbuf_counter(segbuf *buffer, int32_t n)
{
    struct segbuf_segment *s = segbuf_segment(buffer, n);
    return s ? s->counter : -1;
}

void segbuf_reset_counters(segbuf *buffer)
{
    if (!buffer)
        return;
    for (int32_t i = 0; i < buffer->segment_count; ++i)
        buffer->segments[i].counter = -1;
}

// The position is not checked here; segbuf_write_ptr and segbuf_advance compare it with the
// segment length when it is used.
void segbuf_set_cursor(segbuf *buffer, int32_t n, int32_t position)
{
    struct segbuf_segment *s = segbuf_segment(buffer, n);
    if (s)
        s->cursor = position;
}

void segbuf_rewind(segbuf *buffer, int32_t n)
{
    segbuf_set_cursor(buffer, n, 0);
}

void segbuf_append_mode(segbuf *buffer, int32_t n)
{
    segbuf_set_cursor(buffer, n, -1);
}

// ---- Writing ----

void segbuf_close_gap(segbuf *buffer)
{
    if (!buffer)
        return;
    // Drops the reserved bytes that were never advanced over. Take segments of 4 and 6 bytes, with
    // 8 reserved in the first and 3 advanced: length is 7, gap 5, size 18. The 6 bytes at 12 move
    // down to 7 and size becomes 13, the sum of the lengths.
    if (buffer->open_segment >= 0 && buffer->gap) {
        uint32_t pos = offset_of(buffer, buffer->open_segment) +
                       buffer->segments[buffer->open_segment].length;
        std::memmove(buffer->data + pos, buffer->data + pos + buffer->gap,
                     buffer->size - pos - buffer->gap);
        buffer->size -= buffer->gap;
    }
    buffer->open_segment = -1;
    buffer->gap = 0;
    buffer->gap_at = nullptr;
}

// Makes room at the end of segment n without changing its length; segbuf_advance later claims the
// bytes. The pointer holds until the store grows or the gap closes, and bytes written but not
// advanced over are lost at closing.
uint8_t *segbuf_reserve(segbuf *buffer, int32_t n, uint32_t count)
{
    if (!buffer)
        return nullptr;
    if (!entry(buffer, n))
        return nullptr;
    // A gap that is already large enough is reused, so a caller can reserve generously once and
    // then append many times without moving the later segments.
    if (buffer->open_segment == n && buffer->gap >= count)
        return buffer->gap_at;
    if (!room_for(buffer, count))
        return nullptr;
    segbuf_close_gap(buffer);
    uint32_t pos = offset_of(buffer, n) + buffer->segments[n].length;
    // Skipped bytes may put the end of the segment beyond the stored bytes, so those are filled in
    // before anything is inserted there.
    if (!materialize(buffer, pos) || !insert_zeros(buffer, pos, count))
        return nullptr;
    buffer->open_segment = n;
    buffer->gap = count;
    buffer->gap_at = buffer->data + pos;
    return buffer->gap_at;
}

// Gives the place for the next write but moves nothing; the caller stores its bytes and then calls
// segbuf_advance with the count.
uint8_t *segbuf_write_ptr(segbuf *buffer, int32_t n, uint32_t count)
{
    if (!buffer)
        return nullptr;
    struct segbuf_segment *s = entry(buffer, n);
    if (!s)
        return nullptr;
    if (s->cursor == -1)
        return segbuf_reserve(buffer, n, count);
    // A rewrite stays inside the existing length and cannot extend the segment. The 64-bit sum
    // keeps a huge count from wrapping past the test.
    if (s->cursor < 0 || (uint64_t)s->cursor + count > s->length) {
        fail(buffer, SEGBUF_BAD_INDEX);
        return nullptr;
    }
    // A gap in segment n lies behind its written bytes and does no harm here, but one in an
    // earlier segment would shift this segment away from its computed offset.
    if (buffer->open_segment != n)
        segbuf_close_gap(buffer);
    uint32_t off = offset_of(buffer, n);
    if (!materialize(buffer, off + s->length))
        return nullptr;
    return buffer->data + off + s->cursor;
}

void segbuf_advance(segbuf *buffer, int32_t n, uint32_t count)
{
    if (!buffer)
        return;
    struct segbuf_segment *s = entry(buffer, n);
    if (!s)
        return;
    if (s->cursor == -1) {
        // In append mode only reserved bytes can be claimed, so a matching segbuf_reserve or
        // segbuf_write_ptr must come first.
        if (buffer->open_segment != n || buffer->gap < count) {
            fail(buffer, SEGBUF_BAD_INDEX);
            return;
        }
        // The bytes pass from the gap to the segment length; size stays as it is because it
        // already counts the gap.
        buffer->gap_at += count;
        buffer->gap -= count;
        grow_length(buffer, n, count);
        return;
    }
    if (s->cursor < 0 || (uint64_t)s->cursor + count > s->length) {
        fail(buffer, SEGBUF_BAD_INDEX);
        return;
    }
    s->cursor += (int32_t)count;
}

void segbuf_skip(segbuf *buffer, int32_t n, uint32_t count)
{
    if (!buffer)
        return;
    struct segbuf_segment *s = entry(buffer, n);
    if (!s)
        return;
    if (s->cursor != -1) {
        // Skipping may carry the cursor beyond the segment end; a later write there is what gets
        // refused.
        if (s->cursor < 0 || (uint64_t)s->cursor + count > (uint64_t)INT32_MAX) {
            fail(buffer, SEGBUF_BAD_INDEX);
            return;
        }
        s->cursor += (int32_t)count;
        return;
    }
    if (count == 0)
        return;
    if (buffer->open_segment == n && buffer->gap >= count) {
        // The caller may have written into the reserved bytes without advancing, so they are
        // cleared again.
        std::memset(buffer->gap_at, 0, count);
        segbuf_advance(buffer, n, count);
        return;
    }
    if (!room_for(buffer, count))
        return;
    segbuf_close_gap(buffer);
    uint32_t end = offset_of(buffer, n) + s->length;
    // Stored bytes behind this segment force a real insertion; otherwise only the length grows.
    // With stored segments of 4 and 6 bytes, skipping 2 in the first inserts two zeros at 4, while
    // skipping 2 in the second leaves size at 10 and makes the total 12.
    if (buffer->size > end && n != buffer->segment_count - 1) {
        if (segbuf_reserve(buffer, n, count))
            segbuf_advance(buffer, n, count);
        return;
    }
    grow_length(buffer, n, count);
}

namespace {

// Gets room for `bytes` bytes in segment n; null (status set) on failure.
uint8_t *begin_put(segbuf *b, int32_t n, uint64_t bytes)
{
    if (!b)
        return nullptr;
    if (bytes > kMaxTotal) {
        fail(b, SEGBUF_BAD_INDEX);
        return nullptr;
    }
    return segbuf_write_ptr(b, n, (uint32_t)bytes);
}

void put_be(segbuf *b, int32_t n, uint32_t value, int bytes)
{
    uint8_t *p = begin_put(b, n, (uint64_t)bytes);
    if (!p)
        return;
    // Most significant byte first: 0x1234 in two bytes gives 12 then 34. Bits above the field
    // width are dropped without a status.
    for (int i = 0; i < bytes; ++i)
        p[i] = (uint8_t)(value >> (8 * (bytes - 1 - i)));
    segbuf_advance(b, n, (uint32_t)bytes);
}

}  // namespace

void segbuf_put8(segbuf *buffer, int32_t n, uint32_t value)
{
    put_be(buffer, n, value, 1);
}

void segbuf_put16(segbuf *buffer, int32_t n, uint32_t value)
{
    put_be(buffer, n, value, 2);
}

void segbuf_put32(segbuf *buffer, int32_t n, uint32_t value)
{
    put_be(buffer, n, value, 4);
}

// A null source writes zeros that are really stored, unlike segbuf_skip. The source must lie
// outside this buffer, because making room can move the store before the copy.
void segbuf_put_bytes(segbuf *buffer, int32_t n, const void *source, uint32_t count)
{
    if (count == 0)
        return;
    uint8_t *p = begin_put(buffer, n, count);
    if (!p)
        return;
    if (source)
        std::memcpy(p, source, count);
    else
        std::memset(p, 0, count);
    segbuf_advance(buffer, n, count);
}

void segbuf_put16_array(segbuf *buffer, int32_t n, const uint16_t *values, uint32_t count)
{
    if (count == 0)
        return;
    uint8_t *p = begin_put(buffer, n, (uint64_t)count * 2);
    if (!p)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t v = values ? values[i] : 0;
        p[2 * i] = (uint8_t)(v >> 8);
        p[2 * i + 1] = (uint8_t)v;
    }
    // The 32-bit product cannot wrap, since begin_put has already refused anything above
    // kMaxTotal.
    segbuf_advance(buffer, n, count * 2);
}

void segbuf_put32_array(segbuf *buffer, int32_t n, const uint32_t *values, uint32_t count)
{
    if (count == 0)
        return;
    uint8_t *p = begin_put(buffer, n, (uint64_t)count * 4);
    if (!p)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t v = values ? values[i] : 0;
        for (int k = 0; k < 4; ++k)
            p[4 * i + k] = (uint8_t)(v >> (24 - 8 * k));
    }
    segbuf_advance(buffer, n, count * 4);
}

// ---- Links and finishing ----

struct segbuf_link *segbuf_link_entry(segbuf *buffer, int32_t n)
{
    if (!buffer)
        return nullptr;
    const struct segbuf_link fresh = {0, 0, 0, 0, SEGBUF_FIELD16};
    return table_entry(buffer, &buffer->links, &buffer->link_count, n, fresh);
}

// Nothing about the link is checked until segbuf_finish, so it may name segments that do not exist
// yet. The returned pointer holds until the link table next grows.
struct segbuf_link *segbuf_add_link(segbuf *buffer, int32_t field_segment, int32_t target_segment,
                                    int32_t base_segment, uint32_t field_offset, int32_t width)
{
    if (!buffer || buffer->link_count == INT32_MAX)
        return nullptr;
    struct segbuf_link *l = segbuf_link_entry(buffer, buffer->link_count);
    if (!l)
        return nullptr;
    l->field_segment = field_segment;
    l->target_segment = target_segment;
    l->base_segment = base_segment;
    l->field_offset = field_offset;
    l->width = width;
    return l;
}

int32_t segbuf_links(const segbuf *buffer)
{
    return buffer ? buffer->link_count : 0;
}

namespace {

// Runs only after the gap is closed and skipped bytes are stored, as offsets would not match the
// data otherwise. With the base at 10 and the target at 24, a 16-bit field receives 00 0E.
int fill_link(segbuf *b, const struct segbuf_link *l)
{
    if (l->field_segment < 0 || l->target_segment < 0 || l->base_segment < 0)
        return SEGBUF_BAD_INDEX;
    uint32_t base = offset_of(b, l->base_segment);
    uint32_t target = offset_of(b, l->target_segment);
    if (target < base)
        return SEGBUF_BAD_INDEX;
    // A missing or empty target is written as 0 rather than as a distance, but it must still not
    // lie before the base.
    bool empty = l->target_segment >= b->segment_count ||
                 b->segments[l->target_segment].length == 0;
    uint32_t value = empty ? 0 : target - base;
    int bytes;
    switch (l->width) {
    case SEGBUF_FIELD32: bytes = 4; break;
    case SEGBUF_FIELD16: bytes = 2; if (value > 0xFFFF) return SEGBUF_BAD_INDEX; break;
    case SEGBUF_FIELD8: bytes = 1; if (value > 0xFF) return SEGBUF_BAD_INDEX; break;
    default: return SEGBUF_BAD_INDEX;
    }
    uint64_t at = (uint64_t)offset_of(b, l->field_segment) + l->field_offset;
    if (at + (uint64_t)bytes > b->size)
        return SEGBUF_BAD_INDEX;
    for (int i = 0; i < bytes; ++i)
        b->data[at + i] = (uint8_t)(value >> (8 * (bytes - 1 - i)));
    return 0;
}

}  // namespace

// Links are filled in order up to the first failure, so earlier fields are already written when an
// error returns. A result of 0 covers this call alone; an earlier refused write shows only in
// segbuf_status.
int segbuf_finish(segbuf *buffer)
{
    if (!buffer)
        return 0;
    segbuf_close_gap(buffer);
    uint32_t total = (uint32_t)total_of(buffer);
    uint32_t padded = (total + 3u) & ~3u;
    if (buffer->size < padded) {
        if (!materialize(buffer, padded))
            return SEGBUF_NO_MEMORY;
        // The padding is stored as zeros but not counted: a total of 13 has zeros at 13..15 while
        // size stays 13.
        buffer->size = total;
    }
    for (int32_t i = 0; i < buffer->link_count; ++i) {
        int st = fill_link(buffer, &buffer->links[i]);
        if (st) {
            fail(buffer, st);
            return st;
        }
    }
    return 0;
}

// Turns lengths built up by segbuf_skip into a zeroed store in one allocation, ready for rewriting
// at cursors. It is refused once a store exists.
int segbuf_alloc_flat(segbuf *buffer, int32_t n)
{
    if (!buffer)
        return SEGBUF_BAD_INDEX;
    if (n != -1 || buffer->data) {
        fail(buffer, SEGBUF_BAD_INDEX);
        return SEGBUF_BAD_INDEX;
    }
    uint32_t total = (uint32_t)total_of(buffer);
    if (!materialize(buffer, (total + 3u) & ~3u))
        return SEGBUF_NO_MEMORY;
    buffer->size = total;
    return 0;
}

// Ownership of the store passes to the caller, or the store is freed when data is null. The size
// covers stored bytes only, so trailing skipped bytes are included only after segbuf_finish.
// Segment lengths and links stay behind; segbuf_clear removes them.
void segbuf_detach(segbuf *buffer, int32_t n, uint8_t **data, uint32_t *size)
{
    if (data)
        *data = nullptr;
    if (size)
        *size = 0;
    if (!buffer || n != -1)
        return;
    segbuf_close_gap(buffer);
    if (data)
        *data = buffer->data;
    else
        std::free(buffer->data);
    if (size)
        *size = buffer->size;
    buffer->data = nullptr;
    buffer->size = 0;
    buffer->capacity = 0;
}

int segbuf_status(const segbuf *buffer)
{
    return buffer ? (int)buffer->status : (int)SEGBUF_BAD_INDEX;
}
