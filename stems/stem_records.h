// Working records of the stem engine core: edges and extrema with their
// links, width limits, recorded samples and the segment counts.
#pragma once

#include <cstdint>

// One straight edge or curve extremum.
struct StemEdge {
    double pos;     // x of vertical edges and x extrema, y of horizontal ones
    double new_pos; // fitted position
    int16_t link_count;
    int16_t link_capacity;
    int32_t *links; // indices of entries of the same list
    int32_t partner;  // reference of a dependent entry, or the paired entry
    int32_t partner2; // extremum of a mixed stem's straight edge
    int32_t point1, point2;
    double extent[2]; // the other coordinate of the two points
    uint16_t flags;
};

struct StemEdgeList {
    int32_t capacity;
    int32_t used;
    StemEdge *items;
};

struct StemWidthList {
    uint32_t capacity;
    uint32_t count;
    double *values;
    double *values2;
    int32_t *marks;
};

struct StemSampleList {
    int32_t capacity;
    int32_t count;
    double *values;
    int32_t *marks;
};

// Word 1..10 of the counts, in this order.
struct StemSegmentCounts {
    int32_t vertical;
    int32_t horizontal;
    int32_t diagonal;
    int32_t x_extrema;
    int32_t y_extrema;
    int32_t curve_runs;
    int32_t spare7;
    int32_t spare8;
    int32_t zone_runs;
    int32_t zone_runs2;
};

// Edge flags.
enum : uint16_t {
    EF_RIGHT = 0x1,
    EF_LEFT = 0x2,
    EF_BOTTOM = 0x4,
    EF_TOP = 0x8,
    EF_DEPENDENT = 0x10,
    EF_REFERENCE = 0x20,
    EF_PAIRED = 0x40,
    EF_USED = 0x80,
    EF_DROP = 0x100,
    EF_CHAIN = 0x400,
    EF_COPY = 0x800,
    EF_MIXED = 0x1000,
};
