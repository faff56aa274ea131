// Bounds-checked reading of CFF structures from a byte block: the sfnt table
// directory, the header, INDEXes and DICT operand/operator runs.
#pragma once

#include <cstdint>

// A byte block; every read checks against len.
struct ck_bytes {
    const uint8_t *p;
    int32_t len;
};

struct ck_index {
    int32_t count;
    int32_t off_size;
    int32_t offsets;  // position of the offset array
    int32_t data;     // position before the first object (offsets are 1-based)
    int32_t end;      // position after the INDEX
};

// Big-endian unsigned of n bytes (1 to 4) at pos; 0 when out of bounds.
bool ck_read_uint(const ck_bytes &b, int32_t pos, int32_t n, uint32_t *out);

// The CFF table of an sfnt ('OTTO', 0x00010000, 'true'), or the block itself
// when it is a bare CFF; CK_OK or CK_ERR_NO_CFF / CK_ERR_FORMAT.
int32_t ck_locate_cff(const ck_bytes &file, ck_bytes *cff);

// Reads the INDEX at pos: its offsets must be ascending and inside b.
int32_t ck_read_index(const ck_bytes &b, int32_t pos, ck_index *ix);
// Start and length of object i; CK_ERR_FORMAT when i is out of range.
int32_t ck_index_object(const ck_bytes &b, const ck_index &ix, int32_t i, int32_t *start,
                        int32_t *len);

enum { CK_DICT_MAX_OPERANDS = 48 };

// Called per operator (escaped operators as 0x0c00 | second byte); operands
// in order.  A non-zero answer stops the walk and is given back.
typedef int32_t (*ck_dict_fn)(void *ctx, int32_t op, const double *args, int32_t n);
// Walks the DICT bytes [start, start + len).
int32_t ck_walk_dict(const ck_bytes &b, int32_t start, int32_t len, ck_dict_fn fn, void *ctx);
