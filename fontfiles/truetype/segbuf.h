// Segmented table buffer: an output buffer for font tables whose parts refer
// to each other by byte offsets.  The bytes are divided into numbered
// segments that are written independently (each grows at its end, or is
// rewritten at a cursor); numbers go out big-endian; links name places where
// the distance between two segments is filled in once every segment is
// complete (segbuf_finish).  The contents are the segments one after another.
//
// Segment indices are signed; -1 (and any other negative index) is refused
// with SEGBUF_BAD_INDEX.  Referring to segment n creates segments up to n.
// Storage handed out by segbuf_detach is released with std::free.
#pragma once

#include <cstdint>

enum {
    SEGBUF_NO_MEMORY = 7002,
    SEGBUF_BAD_INDEX = 7006  // bad segment index, overflow, rewrite past the end, unfillable link
};

// Link field widths.
enum { SEGBUF_FIELD32 = 0, SEGBUF_FIELD16 = 1, SEGBUF_FIELD8 = 2 };

struct segbuf_segment {
    int32_t counter;  // -1 until first counted
    uint32_t length;  // bytes in the segment
    int32_t cursor;   // -1 append mode, else where the next rewrite goes
};

struct segbuf_link {
    int32_t field_segment;   // segment holding the field
    int32_t target_segment;  // segment whose position is written
    int32_t base_segment;    // segment the distance is measured from
    uint32_t field_offset;   // byte position of the field inside field_segment
    int32_t width;           // SEGBUF_FIELD32, SEGBUF_FIELD16 or SEGBUF_FIELD8
};

struct segbuf {
    uint16_t status;        // 0, or the code of the latest failure
    uint32_t size;          // bytes held in data (gap bytes included)
    uint8_t *data;          // all segments, segment 0 first
    int32_t open_segment;   // segment with the insertion gap, -1 for none
    uint32_t gap;           // inserted bytes not yet written at its end
    uint8_t *gap_at;        // where the next append into it goes
    int32_t segment_count;
    struct segbuf_segment *segments;
    int32_t link_count;
    struct segbuf_link *links;
    // Bookkeeping: allocated bytes, the sum of all lengths, and one segment
    // whose offset is known, so appends do not re-add all lengths.
    uint32_t capacity;
    uint32_t total_length;
    int32_t known_segment;
    uint32_t known_offset;
};

// Creation and release
segbuf *segbuf_new();
void segbuf_delete(segbuf **buffer);
void segbuf_init(segbuf *buffer);
void segbuf_clear(segbuf *buffer);

// Segment queries
struct segbuf_segment *segbuf_segment(segbuf *buffer, int32_t n);
uint32_t segbuf_length(segbuf *buffer, int32_t n);
int32_t segbuf_cursor(segbuf *buffer, int32_t n);
uint32_t segbuf_offset(segbuf *buffer, int32_t n);
uint32_t segbuf_total(const segbuf *buffer);
int32_t segbuf_segments(const segbuf *buffer);
// Start of segment n inside data (n = -1: data itself); null without storage
// or when the segment lies beyond the bytes held so far.
uint8_t *segbuf_data(segbuf *buffer, int32_t n);
struct segbuf_segment *segbuf_count_up(segbuf *buffer, int32_t n);
int32_t segbuf_counter(segbuf *buffer, int32_t n);
void segbuf_reset_counters(segbuf *buffer);
void segbuf_rewind(segbuf *buffer, int32_t n);
void segbuf_append_mode(segbuf *buffer, int32_t n);
void segbuf_set_cursor(segbuf *buffer, int32_t n, int32_t position);

// Writing
void segbuf_put8(segbuf *buffer, int32_t n, uint32_t value);
void segbuf_put16(segbuf *buffer, int32_t n, uint32_t value);
void segbuf_put32(segbuf *buffer, int32_t n, uint32_t value);
void segbuf_put_bytes(segbuf *buffer, int32_t n, const void *source, uint32_t count);
void segbuf_put16_array(segbuf *buffer, int32_t n, const uint16_t *values, uint32_t count);
void segbuf_put32_array(segbuf *buffer, int32_t n, const uint32_t *values, uint32_t count);
void segbuf_skip(segbuf *buffer, int32_t n, uint32_t count);
uint8_t *segbuf_write_ptr(segbuf *buffer, int32_t n, uint32_t count);
void segbuf_advance(segbuf *buffer, int32_t n, uint32_t count);
uint8_t *segbuf_reserve(segbuf *buffer, int32_t n, uint32_t count);
void segbuf_close_gap(segbuf *buffer);

// Second names for signed values (same bytes).
inline void segbuf_put_int8(segbuf *b, int32_t n, int32_t v) { segbuf_put8(b, n, (uint32_t)v); }
inline void segbuf_put_int16(segbuf *b, int32_t n, int32_t v) { segbuf_put16(b, n, (uint32_t)v); }
inline void segbuf_put_int32(segbuf *b, int32_t n, int32_t v) { segbuf_put32(b, n, (uint32_t)v); }
inline void segbuf_put_data(segbuf *b, int32_t n, const void *source, uint32_t count)
{
    segbuf_put_bytes(b, n, source, count);
}
inline void segbuf_put_int16_array(segbuf *b, int32_t n, const int16_t *values, uint32_t count)
{
    segbuf_put16_array(b, n, reinterpret_cast<const uint16_t *>(values), count);
}
inline void segbuf_put_int32_array(segbuf *b, int32_t n, const int32_t *values, uint32_t count)
{
    segbuf_put32_array(b, n, reinterpret_cast<const uint32_t *>(values), count);
}

// Links and finishing
struct segbuf_link *segbuf_add_link(segbuf *buffer, int32_t field_segment, int32_t target_segment,
                                    int32_t base_segment, uint32_t field_offset, int32_t width);
int32_t segbuf_links(const segbuf *buffer);
struct segbuf_link *segbuf_link_entry(segbuf *buffer, int32_t n);
int segbuf_finish(segbuf *buffer);
int segbuf_alloc_flat(segbuf *buffer, int32_t n);
void segbuf_detach(segbuf *buffer, int32_t n, uint8_t **data, uint32_t *size);
int segbuf_status(const segbuf *buffer);
