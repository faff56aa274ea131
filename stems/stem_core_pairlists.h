// The older engine core: recognition as in stem_core, without fitting,
// scaling or diagonal modes, that also hands back the curve extrema paired
// with exactly one other extremum.
#pragma once

#include "stems/stem_core_work.h"
#include "stems/stem_tables.h"

#include <cstdint>

// A count and count pairs of point indices.
struct StemPairList {
    int32_t count;
    int32_t *pairs;
};
// lists[0]: pairs of y extrema (horizontal curve stems); lists[1]: pairs
// of x extrema (vertical curve stems).  The caller zeroes the record and
// frees it with stem_pair_lists_free.
struct StemPairLists {
    StemPairList lists[2];
};

void stem_pair_lists_free(StemPairLists *lists);

// Only the 10000 and 1000 offsets are taken off the word; every other value,
// negative ones too, runs plain recognition (line recognition for 1..3).
void stem_decode_mode_old(int16_t word, StemModeInfo *info);

// Appends (point1, point1 of the linked entry) for every entry of list with
// exactly one link.  1004 when the pair array cannot grow (the pairs so far
// stay).
int32_t stem_collect_extremum_pairs(const StemEdgeList *list, StemPairList *out);

// The arguments of stem_core, an address that is not used, and the pair
// lists, which grow over all sub-groups of the call.  Statuses as
// stem_core; 1004 also when a pair list cannot grow.
int32_t stem_core_pairlists(int16_t *mode, StemPointTable *points, StemSegmentTable *segments,
                            StemLineTable *lines, StemPairTable *pairs, StemResultTable *result,
                            StemParams *params, StemCoordTable *coords,
                            const float *alignment_heights, void *unused,
                            StemPairLists *pair_lists);
