// The reader: opens a font through the client's stream callbacks (stream id
// CK_STREAM_SOURCE), delivers its top dictionary and runs a glyph's Type 2
// charstring through the client's glyph callbacks.  The writer is only
// created and freed.
#pragma once

#include <cstdint>

#include "cff/ck_records.h"

struct ck_reader;
struct ck_writer;

// Versions the call sites are built against; a reader or writer is created
// only for its own major version and the record sizes of this build.
enum : uint32_t { CK_READER_VERSION = 0x20100, CK_WRITER_VERSION = 0x10036 };

// The type sizes passed are those of int16, int32, float, a 16.16 fixed,
// double and a six-float matrix (2, 4, 4, 4, 8, 24); null on a mismatch or
// without memory.
ck_reader *ck_reader_new(const ck_mem_callbacks *mem, const ck_stream_callbacks *stm,
                         uint32_t version, int32_t s_short, int32_t s_int, int32_t s_float,
                         int32_t s_fixed, int32_t s_double, int32_t s_matrix);
// Reads the font (font index within a CFF FontSet) and gives its top
// dictionary, which lives until EndFont.  flags, origin and the design vector
// are accepted for the call form; this kit reads CFF version 1 only.
int32_t ck_reader_begin_font(ck_reader *r, int32_t flags, int32_t origin, int32_t font_index,
                             ck_top_dict **top, const float *design_vector);
// Runs the glyph with that index through cb; CK_ERR_NO_GLYPH when there is
// none.  cb->info is set to the glyph's info (valid until the next glyph)
// before beg runs; beg and end run for every glyph begun, also when its
// charstring fails.
int32_t ck_reader_glyph_by_tag(ck_reader *r, uint16_t tag, ck_glyph_callbacks *cb);
int32_t ck_reader_end_font(ck_reader *r);
int32_t ck_reader_free(ck_reader *r);

ck_writer *ck_writer_new(const ck_mem_callbacks *mem, const ck_stream_callbacks *stm,
                         uint32_t version, int32_t s_short, int32_t s_int, int32_t s_float,
                         int32_t s_fixed, int32_t s_double, int32_t s_matrix);
int32_t ck_writer_free(ck_writer *w);
