// Type 1 charstring interpreter: decodes one glyph of a font read by
// t1_parse_private into the font's point buffer, the glyph header (width)
// and hint arrays grouped by hint replacement; maps points through the font
// matrix and copies them into the engine's parallel arrays.
#ifndef GW_TYPE1_T1_CHARSTRING_H
#define GW_TYPE1_T1_CHARSTRING_H

#include <cstdint>

#include "type1/t1_font.h"

// Decoding statuses (0 = success).  The decoder stops at the first one;
// points and hints written so far stay in the caller's arrays.
enum {
    T1_DEC_SEAC_MISSING = 1008,   // seac: base or accent code matches no glyph
    T1_DEC_BAD_OPERATOR = 1009,   // operator 12 18..12 32, 12 34 and above
    T1_DEC_STACK_FULL = 1010,     // more than T1_STACK_SIZE operands
    T1_DEC_CALL_DEPTH = 1011,     // more than T1_CALL_DEPTH nested callsubr
    T1_DEC_RETURN_EMPTY = 1012,   // return with an empty call stack
    T1_DEC_CONTOURS_FULL = 1013,  // more than T1_MAX_CONTOURS contours
    T1_DEC_HINTS_FULL = 1014,     // hint count reached capacity
    T1_DEC_GROUPS_FULL = 1015,    // hint group number reached capacity
    T1_DEC_COUNTER_FULL = 1016,   // counter-control arguments do not fit
    T1_DEC_TRUNCATED = 1017,      // a number or escape runs past the charstring's end
    T1_DEC_SEAC_NESTED = 1018,    // seac inside a seac, or naming the glyph itself
    T1_DEC_DIV_ZERO = 1019,       // div by 0, or with fewer than two operands
    T1_DEC_BAD_GLYPH = 1020,      // glyph index outside the stored glyphs, or a missing record
    T1_DEC_TOO_LONG = 1021,       // more than 2^18 numbers and operators read for one glyph
    T1_DEC_POINTS_FULL = 3013,    // point index reached point_capacity
};

enum {
    T1_STACK_SIZE = 256,
    T1_CALL_DEPTH = 20,
    T1_MAX_CONTOURS = 1000, // entries of t1_work::contours the caller provides
    T1_HEADER_SIZE = 19,
    T1_CONTOUR_WORDS = 6,
    T1_COUNTER_START = 1000, // othersubr 12/13 arrays fill down from index 999
};

// Slots of the glyph header, laid out as the character header's.
enum {
    T1_H_SLOT2 = 2,       // 3
    T1_H_SLOT5 = 5,       // 12
    T1_H_WIDTH = 8,       // advance width
    T1_H_WIDTH_COPY = 11, // the advance width again, in a character header's rsb slot
    T1_H_SLOT16 = 16,     // 1
};

// Glyph work record, owned by the caller.
struct t1_work {
    int32_t *header;   // 19 values; T1_H_WIDTH (and T1_H_WIDTH_COPY) the advance width
    int32_t *contours; // T1_MAX_CONTOURS entries of 6: [2]=1, [3]=[4]=0, [5]=points
    void *user1;       // the caller's; not touched here
    void *user2;
};

// Stem hints of one subroutine (built by the comparison engine).  The pair
// arrays hold value, extent, value, extent, ...
struct ssi_entry {
    int32_t subroutine_number;
    int32_t hstem_count;
    int32_t *hstems;
    int32_t vstem_count;
    int32_t *vstems;
};

// Subroutine hint table: entry k describes subroutine k of the font.
struct ssi {
    int32_t num_of_subroutines;
    ssi_entry *entries;
};

// Sets header index 2 to 3, 5 to 12, 16 to 1, the rest to 0; gives 0.
int t1_init_state(t1_work *work);

// Decodes glyph glyph_index of font.  Clears the first capacity entries of
// the nine arrays (istart and iend to -1, the rest to 0), sets *group_count
// and *hint_count to 0 and both counters to 1000; resets point_count and
// contour_count, which endchar then sets.  flex: nonzero recognises flex.
// hint_table_mode 1: every callothersubr opens a new hint group with the
// stems of table entry op0.
int t1_decode_charstring(int32_t glyph_index, t1_work *work, t1_font *font, int16_t flex,
                         int32_t hint_table_mode, const ssi *table, int32_t *group_count,
                         int32_t *hint_count, int32_t *hinttype, int32_t *hintgroup,
                         int32_t *hintabs, int32_t *hintrel, int32_t *istart, int32_t *iend,
                         int32_t *othersubr13, int32_t *othersubr12, int32_t *spare,
                         int32_t capacity, int32_t *counter13, int32_t *counter12);

// x' = a x + c y + e, y' = b x + d y + f, each rounded with halves upward
// (clamped to the int32 range); gives 0.
int t1_apply_matrix(t1_point *points, double a, double b, double c, double d, double e,
                    double f, int32_t count);

// Copies the font's point_count points into types, x, y when they fit in
// capacity; otherwise *overflow = 1, *count = 0 and nothing is copied.
// *width receives header index 8.
int t1_copy_points(const t1_point *points, const t1_font *font, const t1_work *work,
                   int32_t capacity, int32_t *count, int16_t *types, float *x, float *y,
                   float *width, int32_t *overflow);

// Ceiling and floor as whole numbers.
double t1_ceil(double v);
double t1_floor(double v);

#endif
