// What one run of the engine core owns besides the caller's tables: the
// edge, width and sample lists it hands to its phases, the working
// coordinates of the fitting modes, the decoded mode and the run's state.
#pragma once

#include "stems/stem_records.h"
#include "stems/stem_tables.h"

#include <cstdint>

// Width and sample lists, indexed as the width ranges of StemParams.
enum {
    STEM_W_STRAIGHT_V = 0,
    STEM_W_STRAIGHT_H = 1,
    STEM_W_CURVED_V = 2,
    STEM_W_CURVED_H = 3,
    STEM_W_ZONE = 4,
    STEM_W_MIXED_H = 5,
    STEM_W_MIXED_V = 6,
    STEM_W_COUNT = 7,
};

// The mode word as decoded.
struct StemModeInfo {
    int16_t word;      // what the caller's word holds afterwards
    int16_t negative;  // the negative mode, 0 for none
    int16_t flag10000;
    int16_t flag1000;  // handed to grid fitting
    int16_t diag_kind; // 0, 1 or 2 for -40, -41, -42
};

struct StemPairLists;

struct StemCoreWork {
    StemPointTable *points;
    StemPairLists *pair_lists; // the older core's extra output, else null
    StemSegmentTable *segments;
    StemLineTable *lines;
    StemParams *params;
    StemCoordTable *coords;

    StemModeInfo mode;
    int32_t zone;    // alignment zones and zone runs requested
    int32_t fitting; // fitting passes run
    int32_t state, saved_state;
    float saved_scale_x, saved_scale_y;
    float diag_value;
    float heights[4];

    // Width limits in font units: x, y and zone runs (lower, upper).
    double x_limits[2], y_limits[2], zone_limits[2];

    StemEdgeList vertical, horizontal, x_extrema, y_extrema;
    StemEdgeList scaled_x, scaled_y, master_x, master_y; // scaling states only
    StemWidthList widths[STEM_W_COUNT];
    StemSampleList samples[STEM_W_COUNT];
    StemSegmentCounts counts;

    // Fitting modes: new coordinates per point and the view on them that
    // the positioning phases receive (only x and y are set).
    double *new_x, *new_y;
    StemPointArrays view;

    // The sub-group being processed.
    int32_t contour_range[2];
    int32_t point_range[2];
    double box[4]; // xmin, ymin, xmax, ymax
};

// True in the scaling states, where the core keeps the scaled edge lists.
inline bool stem_scaling_state(const StemCoreWork *w, int32_t state)
{
    return state == 2 || (state != 0 && w->mode.negative == -10);
}

// One run of the core; with pair_lists the older core (its mode decoding
// and the extremum pair collection).
int32_t stem_core_run(int16_t *mode, StemPointTable *points, StemSegmentTable *segments,
                      StemLineTable *lines, StemPairTable *pairs, StemResultTable *result,
                      StemParams *params, StemCoordTable *coords, const float *alignment_heights,
                      StemPairLists *pair_lists);
