// Counter groups of hinted stems: chains of parallel stems with free white
// space between them (as in the letter m), per direction, in the edge-and-
// delta form of Type 1 counter control, in 1/1000 em.
#pragma once

#include "stems/stem_bytes.h"
#include "stems/stem_hint_list.h"

#include <cstdint>

enum { HINT_EDGE_INTERVALS = 24, HINT_GHOST_WIDTH = 20, HINT_MIN_BLACK = 50 };

// An edge with more than 24 intervals: no counter groups.
enum : int16_t { HINT_ERR_INTERVALS = 4349 };

// Room a caller gives the result: per direction a count slot and two
// chains that never share a stem.
enum { HINT_COUNTER_MAX_RESULT = 2 * (1 + 2 * HINT_MAX_STEMS) };

// One stem edge: sorted interval ends (pairs), their black length and the
// extreme ends.  Values carry a bias of 0x8000 so that an unsigned sort
// orders negative coordinates too.
struct HintEdge {
    int32_t count;
    uint32_t values[2 * HINT_EDGE_INTERVALS];
    int32_t black;
    int32_t low, high;
};
// edge[0]: lower (left) edge, edge[1]: upper (right) edge.
struct HintStemEdges {
    HintEdge edge[2];
};
struct HintEdgeLists {
    int32_t count;
    HintStemEdges stem[HINT_MAX_STEMS];
};

// Writes to result (HINT_COUNTER_MAX_RESULT values) and *result_length (0
// when neither direction has a group).  The stem lists' widths are used as
// marks and restored.  0, HINT_ERR_INTERVALS (length 0) or 4332 when the
// edge lists cannot be had.
int32_t hint_counters(const HintPoint *points, int32_t n, HintStemList *hstems,
                      HintStemList *vstems, int16_t *result, int32_t *result_length);

// Free width of the counter between lower_stem's upper edge and
// upper_stem's lower edge (0-based stem indices); 0xFFFF when blocked.
uint16_t counter_free_width_h(const HintPoint *points, int32_t n, int32_t upper_stem,
                              int32_t lower_stem, const HintEdgeLists *edges, int32_t low_y,
                              int32_t high_y);
// The same between left_stem's right edge and right_stem's left edge.
uint16_t counter_free_width_v(const HintPoint *points, int32_t n, int32_t left_stem,
                              int32_t right_stem, const HintEdgeLists *edges, int32_t low_x,
                              int32_t high_x);

void sort_u32_keys(uint32_t *keys, int32_t *count);
