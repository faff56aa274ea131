// The stem-hint driver for cubic outlines: contours put into nesting
// order, the stems recognised on the digitized outline, outline and stems
// stored in a JJ character record, and Type 1 style stem hints, hint groups
// and zones generated from it.
#pragma once

#include "fontfiles/charfiles/jj_char.h"
#include "stems/stem_rec_pairlists.h"

#include <cstdint>

enum { STEMHINT_CAPACITY = 1000 }; // values per result array

struct StemHintResult {
    int32_t entry_count;
    int32_t hint_group_count;
    int32_t zone_max;
    // Per entry: group (0 first), direction (1 horizontal, 2 vertical) and the
    // two edges in 1/1000 em (vertical ones from the glyph's smallest x).
    int32_t *entry_group, *entry_dir, *entry_edge1, *entry_edge2;
    // Per group: 0-based first and last point.
    int32_t *hint_group_first, *hint_group_last;
    // Per zone: direction, number 1..99, low and high (16-bit values).
    int32_t *zone_dir, *zone_number, *zone_low, *zone_high;
};

// A record with its ten arrays zeroed; null (nothing kept) when any part
// cannot be had.
StemHintResult *stemhint_result_new();
// Frees the arrays and the record and sets *result to null; null is ignored.
void stemhint_result_free(StemHintResult **result);

// Statuses of stemhint_be besides those handed on: 1 a buffer, the JJ
// record or one of its stem records cannot be had, or recognition fails; 2 the arguments contradict
// themselves (point count, directory, result record) or hold a coordinate,
// metric or option length that is not finite; 6 the digitized
// outline does not have one point per cubic point.  A rebuilt directory or
// conversion status (17) and a hint generator status are handed on.
enum : int32_t { STEMHINT_ERR_MEMORY = 1, STEMHINT_ERR_INPUT = 2, STEMHINT_ERR_CONVERSION = 6 };

// header: the 100-value character header (3 number, 7 point count, 8..15
// metrics, 16); directory (capacity words) is rebuilt for the points, which
// are put into nesting order in place.  units_per_em 0 keeps the engine's
// 15000.  The result's counts are 0 unless the run succeeds.
int32_t stemhint_be(const float *header, int16_t *directory, int32_t directory_capacity,
                    int16_t *types, float *xs, float *ys, float units_per_em,
                    const StemHintOptions *options, StemHintResult *result);

// Point index (0-based) before the reversal of its contour.
void unreverse_point_index(int32_t *index, const int32_t *reversed_flags,
                           const int16_t *directory);

// Number, value 16, point count and the eight metrics from the header.
int32_t jj_header_from_char(const float *header, JJChar *record);

// Adds one element (four values) to record kind kind unless its first
// value already starts one there.  status 999 kind outside 1..26; 998 a
// point index outside 0..point_count-1 or an element already there; 17 no
// memory; else 0.
void jj_add_point_record(JJChar *record, const int32_t *point_count, const int16_t *element,
                         const int32_t *kind, int32_t *status);
// Appends one element to kind (1..26; others add nothing, 0); the element
// array stays exactly count long.  0, or 17 when memory fails or the count
// is full (the entry unchanged).
int32_t jj_append_record(int32_t kind, const int16_t *element, JJChar *record);
