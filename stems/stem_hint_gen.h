// Stem hints, hint groups and zones of a JJ character record whose point
// list is a Pelion outline, in 1/1000 em (vertical stems measured from the
// glyph's smallest x).
#pragma once

#include "fontfiles/charfiles/jj_char.h"
#include "stems/stem_bytes.h"
#include "stems/stem_hint_list.h"

#include <cstdint>

enum {
    HINT_MAX_PAIRS = 249,
    HINT_MAX_GROUPS = 200,
    HINT_MAX_ENTRIES = 1000, // each array of the caller
};

// Statuses of the generator: 4332 no memory, 4345 more than 200 hint
// groups, 4346 more than 249 stem pairs, 4347 more than 1000 entries, hint
// groups or zones, 4348 a record that contradicts itself (units per em not
// positive, more points announced than held, a coordinate or metric that
// is not finite), 4350 more than 250 stems in a
// direction; encoder statuses pass through.
enum : int16_t {
    HINT_ERR_MEMORY = 4332,
    HINT_ERR_GROUPS = 4345,
    HINT_ERR_PAIRS = 4346,
    HINT_ERR_ENTRIES = 4347,
    HINT_ERR_RECORD = 4348,
};

struct HintPairBuffer {
    int32_t count; // pairs; after hint_groups the number of groups
    uint16_t values[2 * HINT_MAX_PAIRS];
};

// One hint group: ascending stem numbers with their positions and widths.
struct HintGroup {
    int16_t *stems;
    int16_t count;
    int16_t *positions;
    int16_t *widths;
};

// Caller's arrays, HINT_MAX_ENTRIES values each.
struct HintOutput {
    int32_t entry_count, group_count;
    int32_t *entry_group, *entry_dir, *entry_edge1, *entry_edge2;
    int32_t *group_first, *group_last;
    int32_t zone_entries, zone_max;
    int32_t *zone_dir, *zone_number, *zone_low, *zone_high; // low, high truncated to 16 bits
};

// params: units per em, zone_a, zone_b, zone_bottom (font units).  Scales
// the record's coordinates and metrics in place.  *status: 0 or the first
// failure (nothing is reported then: the counts stay 0).
void hint_generate(JJChar *record, const int32_t *params, HintOutput *out, int32_t no_ghosts,
                   int32_t *status);

// Encoder input of the record's point list (n = points.count values each)
// and, with with_pairs, the two pair lists of 0-based point indices (or a
// kind-3 point and its zone code).  0 or HINT_ERR_PAIRS (the list
// keeps its first 249 entries).
int32_t hint_points_from_jj(const JJChar *record, int16_t *types, float *xs, float *ys,
                            uint16_t *flags, int32_t *attributes, int32_t with_pairs,
                            HintPairBuffer *hpairs, HintPairBuffer *vpairs);

// Zones of kinds 18 (dir 1, y) and 19 (dir 2, x) with numbers 1..99.  0, or
// HINT_ERR_ENTRIES past capacity entries (the rest are left out).
int32_t hint_zones_from_jj(const JJChar *record, int32_t *count, int32_t *max_number,
                           int32_t *dir, int32_t *number, int32_t *low, int32_t *high,
                           int32_t capacity);

// hgroups, vgroups: HINT_MAX_GROUPS each, zeroed; freed with
// hint_groups_free.  0, 4345 or 4332.
int32_t hint_groups(HintPoint *points, int32_t n, const HintStemList *hstems,
                    const HintStemList *vstems, HintGroup *hgroups, HintPairBuffer *hpairs,
                    HintGroup *vgroups, HintPairBuffer *vpairs);
void hint_groups_free(HintGroup *groups);

void hint_group_new(HintGroup *groups, int32_t index, int16_t position, int16_t width,
                    int32_t stem_index, int32_t capacity, int32_t *status);
int32_t hint_group_overlaps(int32_t position, int32_t width, int32_t spare, int32_t count,
                            const int16_t *positions, const int16_t *widths);
