// The compact outline byte stream of the hint generator and the small byte,
// rounding, memory and number-formatting routines of the older stem code.
// Multi-byte values are little-endian.
#pragma once

#include <cstdint>

// One decoded point: kind 12 contour start, 13 on-curve, 14 curve point,
// -1 contour end (repeats its contour start).  hstem/vstem and the groups
// are filled by the hint stem list and the generator.
struct HintPoint {
    int16_t dx;
    int16_t dy;
    int16_t x;
    int16_t y;
    int16_t kind;
    int16_t hstem;
    int16_t vstem;
    uint16_t link; // 1-based point reference, or a zone code; 0 none
    int16_t extremum;
    int16_t hgroup;
    int16_t vgroup;
};

enum : uint16_t {
    EXTBS_CURVE = 0x8000,
    EXTBS_ON_CURVE = 0x4000,
    EXTBS_RESERVED = 0x1f00,
    EXTBS_HAS_VALUE = 0x08,
    EXTBS_KEEP_LINK = 0x40,
    EXTBS_EXTREMUM = 0x20,
};

// Stream statuses: 11 reserved flag bits set, 13 start and closing point
// with different attributes, 15 an attribute of 0 to be written, 17 the
// stream does not fit its buffer or a 16-bit length.
enum : int16_t { EXTBS_BAD_FLAGS = 11, EXTBS_ATTR_CLASH = 13, EXTBS_ZERO_ATTR = 15,
                 EXTBS_NO_ROOM = 17 };

// Largest stream of n points (with the length and the pad byte).
int32_t extbs_capacity(int32_t n);

// Encodes n points into stream (room for capacity bytes).  flags and
// attributes are merged in place; scratch_x/scratch_y get the rounded
// coordinates.  On a status the stream is incomplete.
int16_t intbs2extbs(const float *xs, const float *ys, uint16_t *flags, int32_t *attributes,
                    int32_t n, uint8_t *stream, int32_t capacity, int32_t limit, int32_t wide,
                    int16_t *scratch_x, int16_t *scratch_y);
uint16_t extbs_point_flags(uint16_t flag_word, int32_t *dx, int32_t *dy);
// Returns the new write position; nullptr-free: out must have room for 9
// bytes.
uint8_t *extbs_put_point(uint16_t flag_value, uint16_t flag_word, int32_t dx, int32_t dy,
                         int32_t attribute, int32_t wide, uint8_t *out, int32_t limit,
                         int16_t *status);

// Decoder state carried between calls; the generator starts with positions
// 3 and 3, first_contour 1 and all coordinates 0.
struct ExtbsState {
    int32_t flag_pos = 3;
    int32_t read_pos = 3;
    int32_t first_contour = 1;
    int32_t x = 0;
    int32_t y = 0;
    int32_t last_x = 0; // the current contour's start
    int32_t last_y = 0;
};

// Decodes stream (length bytes as the caller states, never past size, the
// bytes actually there) into records (room for capacity).  *count gets the
// records written.  0, or 17 when the records run out (decoding stops).
int16_t extbs_decode(const uint8_t *stream, int32_t size, HintPoint *records, int32_t capacity,
                     int32_t *count, ExtbsState *state, int32_t n, int32_t extra, int32_t length);
// One delta under the flag byte at flag_pos; reads never pass size (a
// missing byte reads as 0).
void extbs_get_delta(const uint8_t *stream, int32_t size, uint8_t zero_bit, uint8_t wide_bit,
                     uint8_t sign_bit, int32_t flag_pos, int32_t *read_pos, int32_t *value);

uint16_t get_u16(const uint8_t *p);
uint8_t *put_u16(uint16_t value, uint8_t *p);
uint32_t get_u32(const uint8_t *p);
uint8_t *put_u32(uint32_t value, uint8_t *p);
const uint8_t *get_u16_adv(uint16_t *value, const uint8_t *p);
const uint8_t *get_u32_adv(uint32_t *value, const uint8_t *p);
uint8_t *put_float(double value, uint8_t *p);
uint8_t *rescale_u16(const uint8_t *p, double factor, uint8_t *out);
uint8_t flag_byte(int16_t word);
int bytes_equal(const uint8_t *a, const uint8_t *b, int32_t n);
int32_t sort_bytes_with(uint8_t *keys, uint8_t *companions, int32_t n);

int16_t round_to_i16(double v);
int32_t round_to_i32(double v);
int16_t round_f_to_i16(const float *v);
int32_t round_f_to_int(const float *v);

void *alloc_bytes(int32_t n);
void *alloc_array(int32_t count, int32_t size);
void free_and_clear(void **p);

void minmax_floats0(const float *values, int32_t n, float *min, float *max);
char *format_long_radix(int32_t value, char *buffer, int32_t radix);
char *format_short_radix(int32_t value, char *buffer, int32_t radix);
