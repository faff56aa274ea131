// The stem recogniser of the stem-hint driver: recognition as stemrec,
// set up from an options record, that also hands back the curve extrema
// paired with exactly one other extremum.
#pragma once

#include "stems/stem_core_pairlists.h"
#include "stems/stem_tables.h"

#include <cstdint>

// Options of the stem-hint driver (read only).
struct StemHintOptions {
    uint32_t flags;       // 0x1 stem records, 0x2 pair-list records, 0x8 no ghost stems
    float hv_tolerance;   // lean of a straight segment still taken as axis-parallel
    float len150;         // minimum straight edge length
    float zone_top_b;     // global zone 1 (outline units)
    float zone_top_a;     // global zone 0
    float zone_bottom;    // global zone 3
};

enum : uint32_t {
    STEMHINT_STEM_RECORDS = 0x1,
    STEMHINT_PAIR_RECORDS = 0x2,
    STEMHINT_NO_GHOSTS = 0x8,
};

// stem_setup with the options' hv_tolerance (also in the line table's copy)
// and len150.
void stem_setup_opts(StemPointTable *points, StemLineTable *lines, StemSegmentTable *segments,
                     StemPairTable *pairs, StemResultTable *result, StemParams *params,
                     const int32_t *n, const int16_t *types, const float *xs, const float *ys,
                     const int32_t *contour_values1, const int32_t *contour_values2,
                     const StemHintOptions *options, const float *units_per_em);

// Stem list as stemrec (status 1, 2, 5 or 6 with its line on stdout; 5
// also, before any work, for a coordinate, tolerance, length or units per
// em that is not finite); the
// caller's arrays hold 8 * capacity stems, and a result with more is an
// overflow (6).  The stem count is handed back only on success.  The pair
// lists are appended to (zeroed by the caller, freed with
// stem_pair_lists_free, also after a failure).  Returns 0.
int32_t stemrec_pairlists(int16_t *mode, const int32_t *n, const int32_t *contour_values1,
                          const int32_t *contour_values2, const int16_t *types, const float *xs,
                          const float *ys, int16_t *stem_count, float *coords, float *widths,
                          uint32_t *stem_types, int32_t *indices, const int16_t *capacity,
                          int16_t *status, const float *units_per_em,
                          const StemHintOptions *options, StemPairLists *pair_lists);
