// Embedded bitmaps: strikes (one per pixel size) with their glyph bitmaps,
// the record operations editors use, and the writer of the EBLC (locations)
// and EBDT (data) tables.  Table numbers are big-endian; layouts are those
// of the OpenType EBLC/EBDT tables.  Reading the tables back is in
// tteblcdt_read.h.
#pragma once

#include <cstdint>

#include "fontfiles/truetype/segbuf.h"
#include "outline/dyna.h"

// Status codes (0 success).
enum {
    TTEBLCDT_NO_MEMORY = 7002,
    TTEBLCDT_BAD_DATA = 7006,    // null argument, or data that do not fit the formats or table
    TTEBLCDT_BAD_FORMAT = 7022,  // index/image format pair that is not written
    TTEBLCDT_OFFSET16 = 7023,    // index format 3 offset above 65535
    TTEBLCDT_BAD_SIZE = 10       // bitmap width or height outside 0 ... 255
};

// tteblcdt_glyph.flags
enum {
    TTEBLCDT_METRICS_MASK = 3,  // 0 none, 1 small horizontal, 2 small vertical, 3 big
    TTEBLCDT_NEW_RANGE = 4      // the glyph starts a new range (index subtable)
};

// tteblcdt_strike.writer_flags
enum { TTEBLCDT_AUTO_LAYOUT = 8 };

struct tteblcdt_glyph {
    uint32_t flags;
    uint16_t glyph_id;
    uint16_t index_format;  // of the range it starts (or came from)
    uint16_t image_format;
    uint32_t offset;        // position of its data in EBDT minus 4 (set by reading)
    uint32_t image_size;    // bytes of its data in EBDT, metrics included (set by reading)
    const uint8_t *raw;     // its data inside a read EBDT (not owned), or null
    // The eight bytes below are bigGlyphMetrics in the table's order.
    uint8_t height;
    uint8_t width;
    int8_t hori_bearing_x;
    int8_t hori_bearing_y;
    uint8_t hori_advance;
    int8_t vert_bearing_x;
    int8_t vert_bearing_y;
    uint8_t vert_advance;
    uint32_t bitmap_count;
    uint8_t *bitmap;        // owned: height rows of (width + 7) / 8 bytes, MSB first, 1 = ink
};

// SbitLineMetrics, byte for byte.
struct tteblcdt_line_metrics {
    int8_t ascender;
    int8_t descender;
    uint8_t width_max;
    int8_t caret_slope_numerator;
    int8_t caret_slope_denominator;
    int8_t caret_offset;
    int8_t min_origin_sb;
    int8_t min_advance_sb;
    int8_t max_before_bl;
    int8_t min_after_bl;
    int8_t pad1;
    int8_t pad2;
};

struct tteblcdt_strike {
    uint32_t color_ref;
    tteblcdt_line_metrics hori;
    tteblcdt_line_metrics vert;
    uint8_t ppem_x;
    uint8_t ppem_y;
    uint8_t bit_depth;
    int8_t sbit_flags;       // bit 0 horizontal metrics, bit 1 vertical metrics
    uint32_t writer_flags;   // TTEBLCDT_AUTO_LAYOUT
    uint32_t glyph_count;
    tteblcdt_glyph *glyphs;  // owned, sorted by glyph_id within each range
};

struct tteblcdt_strikes {
    uint32_t version;        // written as the EBLC version
    uint32_t strike_count;
    tteblcdt_strike *strikes;  // owned
};

// ---- Record operations ----

int tteblcdtSetBitmapSize(tteblcdt_glyph *glyph, int width, int height);
// Resizes a byte array view (as given by tteblcdtBitmapAccess) to
// height * ((width + 7) / 8) bytes, new bytes zero; the caller stores it back.
int tteblcdtResizeBitmap(dyna *bitmap, int width, int height);
int tteblcdtTakeImage(tteblcdt_glyph *glyph);
int tteblcdtComputeLineMetrics(tteblcdt_strike *strike);
tteblcdt_strike *tteblcdtFindStrike(tteblcdt_strikes *strikes, int ppem_x, int ppem_y);
tteblcdt_glyph *tteblcdtFindGlyphInStrike(tteblcdt_strike *strike, int glyph_id);
tteblcdt_glyph *tteblcdtFindGlyph(tteblcdt_strikes *strikes, tteblcdt_strike **strike,
                                  int glyph_id, int ppem_x, int ppem_y);
int tteblcdtNearestStrike(const tteblcdt_strikes *strikes, int *ppem_x, int *ppem_y);

// Dynamic-array views: the strike list (element: tteblcdt_strikes), a
// strike's glyphs (element: tteblcdt_strike), a glyph's bitmap (element:
// tteblcdt_glyph).
dyna *tteblcdtStrikeListAccess(void *element, dyna_size_t index, dyna *view, int flags);
dyna *tteblcdtStrikeGlyphsAccess(void *element, dyna_size_t index, dyna *view, int flags);
dyna *tteblcdtGlyphListAccess(void *element, dyna_size_t index, dyna *view, int flags);
dyna *tteblcdtGlyphBitmapAccess(void *element, dyna_size_t index, dyna *view, int flags);
dyna *tteblcdtBitmapAccess(void *element, dyna_size_t index, dyna *view, int flags);
int tteblcdtStrikeCompare(const void *a, const void *b);
int tteblcdtGlyphCompare(const void *a, const void *b);
void tteblcdtStrikeInit(void *element, int what);

// ---- Sizes and formats ----

int tteblcdtMetricsSize(int image_format);
int tteblcdtMetricsKind(int metrics_size, int sbit_flags);
int tteblcdtImageMetricsKind(int image_format, int sbit_flags);
int tteblcdtFlagsMetricsSize(uint32_t glyph_flags);
int tteblcdtImageAlignment(int image_format);  // 8 byte-aligned, 1 bit-aligned, 0 unknown
int32_t tteblcdtImageSize(int width, int height, int alignment);
int32_t tteblcdtConvertImage(int width, int height, uint8_t *destination, int destination_alignment,
                             const uint8_t *source, int source_alignment);
void tteblcdtDefaultAscent(tteblcdt_line_metrics *metrics, int ppem);

// ---- Writing ----

// Builds both tables; the caller releases the two blocks with std::free.
// Each block is padded with zeros to a multiple of 4 beyond its length.
int tteblcdtWriteTables(tteblcdt_strikes *strikes, uint32_t ebdt_version, uint8_t **eblc_data,
                        uint32_t *eblc_size, uint8_t **ebdt_data, uint32_t *ebdt_size);

// The steps of the writing.
struct tteblcdt_writer {
    segbuf *eblc;
    segbuf *ebdt;
    int32_t array_segment;  // IndexSubTableArray of the strike being written
};

typedef int (*tteblcdt_range_fn)(void *context, tteblcdt_strike *strike, uint32_t begin,
                                 uint32_t end, int index_format, int image_format);

int tteblcdtWriteStrikes(tteblcdt_writer *writer, tteblcdt_strikes *strikes);
int tteblcdtWriteStrikeIndex(tteblcdt_writer *writer, tteblcdt_strike *strike, uint32_t number);
int tteblcdtGlyphRangeLoop(tteblcdt_strike *strike, void *context, tteblcdt_range_fn range_writer);
int tteblcdtWriteRange(void *context, tteblcdt_strike *strike, uint32_t begin, uint32_t end,
                       int index_format, int image_format);
int tteblcdtWriteIndex1(tteblcdt_writer *writer, tteblcdt_strike *strike, int32_t segment,
                        uint32_t begin, uint32_t end, int image_format);
int tteblcdtWriteIndex3(tteblcdt_writer *writer, tteblcdt_strike *strike, int32_t segment,
                        uint32_t begin, uint32_t end, int image_format);
int tteblcdtWriteIndex2(tteblcdt_writer *writer, tteblcdt_strike *strike, int32_t segment,
                        uint32_t begin, uint32_t end);
int tteblcdtWriteIndex5(tteblcdt_writer *writer, tteblcdt_strike *strike, int32_t segment,
                        uint32_t begin, uint32_t end);
int tteblcdtWriteGlyph(tteblcdt_writer *writer, const tteblcdt_strike *strike,
                       const tteblcdt_glyph *glyph, int image_format);
void tteblcdtPutLineMetrics(segbuf *buffer, int32_t segment, const tteblcdt_line_metrics *metrics);
