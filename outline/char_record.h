// Flat character record: a character object packed into one block in the
// machine's byte order, and back.
//
// Header: int32 point count, uint32 flag word, int32 character number,
// int32 units per em, doubles advance width, lsb, vertical advance, tsb,
// then L (instruction bytes carried).  L is 32-bit in the 32-bit layout
// (52-byte header) and 64-bit in the 64-bit layout (56).  A scan character
// (kind 5) adds R (rows) and W (run words) of the same width (60 or 72
// bytes).  Body: types (int16), x, y (float) and the block; for a scan
// character the row entries (int32), the words (int16), ymin (float) and
// the block.
#pragma once

#include <cstdint>

struct rws_char;

enum { RWS_LAYOUT32 = 32, RWS_LAYOUT64 = 64 };

#if defined(GW_LAYOUT32) && GW_LAYOUT32
typedef uint32_t rws_record_size_t;
enum { RWS_RECORD_LAYOUT = RWS_LAYOUT32 };
#else
typedef uint64_t rws_record_size_t;
enum { RWS_RECORD_LAYOUT = RWS_LAYOUT64 };
#endif

// Packs the character (the block only when with_instructions and it has
// one).  Null buffer: stores the needed size, 0.  Too small a buffer or no
// size: 109 and size 0.  Otherwise the bytes written.
int32_t rws_char_to_record(rws_char *obj, int32_t with_instructions, void *buffer,
                           rws_record_size_t *size);

// Reads and checks a record header; every output optional.  size: bytes
// available in, header size out (0 on failure).  0 or 110.
int32_t rws_char_record_info(int32_t *count, uint32_t *flags, int32_t *code, int32_t *units,
                             double *width, double *lsb, double *vertical_advance, double *tsb,
                             rws_record_size_t *L, rws_record_size_t *R, rws_record_size_t *W,
                             const void *record, rws_record_size_t *size);

// Unpacks into an existing character.  The record is checked completely
// first: a refused one (110, 112) leaves the character as it was.  size:
// bytes available in, bytes consumed out (0 on failure).
int32_t rws_char_from_record(rws_char *obj, const void *record, rws_record_size_t *size);

// The same for an explicit layout (RWS_LAYOUT32 or RWS_LAYOUT64).
int32_t rws_char_to_record_l(rws_char *obj, int32_t with_instructions, void *buffer,
                             uint64_t *size, int layout);
int32_t rws_char_record_info_l(int32_t *count, uint32_t *flags, int32_t *code, int32_t *units,
                               double *width, double *lsb, double *vertical_advance, double *tsb,
                               uint64_t *L, uint64_t *R, uint64_t *W, const void *record,
                               uint64_t *size, int layout);
int32_t rws_char_from_record_l(rws_char *obj, const void *record, uint64_t *size, int layout);
