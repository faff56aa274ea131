// Horizontal and vertical stem lists of one glyph for the hint generator,
// in 1/1000 em, with ghost stems at the zones; every point record is
// marked with the stems it lies on.
#pragma once

#include "stems/stem_bytes.h"

#include <cstdint>

enum { HINT_MAX_STEMS = 250 };
// More stems in one direction than the list holds.
enum : int16_t { HINT_ERR_STEMS = 4350 };

// One direction: coordinate along the stem width, and the record's stem
// number slot.
struct HintAxis {
    bool horizontal;
    int32_t along(const HintPoint &p) const { return horizontal ? p.y : p.x; }
    int32_t across(const HintPoint &p) const { return horizontal ? p.x : p.y; }
    int32_t d_along(const HintPoint &p) const { return horizontal ? p.dy : p.dx; }
    int32_t d_across(const HintPoint &p) const { return horizontal ? p.dx : p.dy; }
    int16_t &stem(HintPoint &p) const { return horizontal ? p.hstem : p.vstem; }
};

struct HintStemList {
    int32_t count;
    int16_t position[HINT_MAX_STEMS];
    int16_t width[HINT_MAX_STEMS];
};

// n: point count (pair values and links above it are zone codes); w: the
// bounding-box width; ymin, ymax.
struct HintHeader {
    int16_t n, w, ymin, ymax;
};
struct HintZones {
    int16_t zone_a, zone_b, zone_bottom, units_per_em;
};
struct HintBase {
    int16_t baseline, overshoot;
};
// count pairs of 1-based record indices or zone codes.
struct HintPairList {
    int32_t count;
    const uint16_t *values; // 2 per pair
};

// records: record_count decoded records (contour end records included).
// 0, or HINT_ERR_STEMS when stems past HINT_MAX_STEMS in a direction had
// to be left out (the lists then hold the first ones found).
int32_t hint_stem_list(HintPoint *records, int32_t record_count, const HintHeader *header,
                       const HintZones *zones, int32_t no_ghosts, const HintPairList *hpairs,
                       const HintPairList *vpairs, const HintBase *base, HintStemList *hstems,
                       HintStemList *vstems, int32_t partner_mode);
