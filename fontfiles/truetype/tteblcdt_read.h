// Reading embedded bitmaps: an EBLC table into host records and into the
// strike list of tteblcdt.h, and each glyph's data and metrics from EBDT.
// Every offset, count and image size is checked against the lengths of the
// two tables; a breach gives TTEBLCDT_BAD_DATA.
#pragma once

#include <cstdint>

#include "fontfiles/truetype/tteblcdt.h"

struct tteblcdt_range {
    uint16_t first_glyph;
    uint16_t last_glyph;
    uint32_t additional_offset;
};

// Index format 2 body.
struct tteblcdt_fixed {
    uint32_t image_size;
    uint8_t metrics[8];  // bigGlyphMetrics
};

// Index format 5 body; glyph_ids lives in the same block.
struct tteblcdt_sparse {
    uint32_t image_size;
    uint8_t metrics[8];
    uint32_t glyph_count;
    uint16_t *glyph_ids;
};

struct tteblcdt_subtable {
    uint16_t index_format;
    uint16_t image_format;
    uint32_t image_data_offset;
    uint32_t *offsets32;       // format 1: last - first + 2 values
    tteblcdt_fixed *fixed;     // format 2
    uint16_t *offsets16;       // format 3: last - first + 2 values
    tteblcdt_sparse *sparse;   // format 5
};

struct tteblcdt_size {
    uint32_t array_offset;
    uint32_t tables_size;
    uint32_t subtable_count;
    tteblcdt_range *ranges;
    tteblcdt_subtable *subtables;
    uint32_t color_ref;
    tteblcdt_line_metrics hori;
    tteblcdt_line_metrics vert;
    uint16_t start_glyph;
    uint16_t end_glyph;
    uint8_t ppem_x;
    uint8_t ppem_y;
    uint8_t bit_depth;
    int8_t sbit_flags;
};

struct tteblcdt_eblc {
    uint32_t version;
    uint32_t size_count;
    tteblcdt_size *sizes;
};

// Parses an EBLC table of `length` bytes.  7002 or 7006 hand out the part
// read so far, which is released with tteblcdtFreeEBLC like a whole one.
int tteblcdtParseEBLC(const uint8_t *table, uint32_t length, tteblcdt_eblc **parsed);
void tteblcdtFreeEBLC(tteblcdt_eblc **parsed);

// The whole reading of an EBLC table into a strike list (null on failure).
int tteblcdtReadStrikes(const uint8_t *table, uint32_t length, tteblcdt_strikes **strikes);
void tteblcdtFreeStrikes(tteblcdt_strikes **strikes);

int tteblcdtReadGlyphs(const tteblcdt_size *size, tteblcdt_strike *strike);
void tteblcdtFreeGlyphs(tteblcdt_strike *strike);

// Called once per glyph location: (context, glyph index, index format, image
// format, offset in the EBDT bytes after the version, size, flags, metrics
// (eight bytes) or null); a non-zero result stops the walk.
typedef int (*tteblcdt_glyph_fn)(void *context, uint16_t glyph_id, uint16_t index_format,
                                 uint16_t image_format, uint32_t offset, uint32_t size,
                                 uint32_t flags, const uint8_t *metrics);

int tteblcdtWalkIndex(const tteblcdt_size *size, void *context, tteblcdt_glyph_fn fn);
// Context: uint32_t counter.
int tteblcdtCountGlyph(void *context, uint16_t glyph_id, uint16_t index_format,
                       uint16_t image_format, uint32_t offset, uint32_t size, uint32_t flags,
                       const uint8_t *metrics);
// Context: tteblcdt_glyph_store.
struct tteblcdt_glyph_store {
    tteblcdt_glyph *glyphs;
    uint32_t capacity;
    uint32_t count;
};
int tteblcdtStoreGlyph(void *context, uint16_t glyph_id, uint16_t index_format,
                       uint16_t image_format, uint32_t offset, uint32_t size, uint32_t flags,
                       const uint8_t *metrics);

int tteblcdtGlyphOrder(const void *a, const void *b);
int tteblcdtStrikeOrder(const void *a, const void *b);

// `ebdt` is the EBDT table after its 4-byte version, `count` its bytes.
int tteblcdtAttachGlyph(tteblcdt_glyph *glyph, const uint8_t *ebdt, uint32_t count);
int tteblcdtAttachStrike(tteblcdt_strike *strike, const uint8_t *ebdt, uint32_t count);
int tteblcdtAttachAll(tteblcdt_strikes *strikes, const uint8_t *ebdt, uint32_t count);
