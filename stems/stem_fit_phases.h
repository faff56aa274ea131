// The engine core's slots for the zone runs and the grid-fitting passes of
// one sub-group, each over the core's work record.
#pragma once

#include "stems/stem_core_work.h"

#include <cstdint>

// Zone runs: traced once for the outline, contours rotated, run widths
// recorded in the fitting modes.
int32_t stem_zone_runs(StemCoreWork *w);
void stem_rotate_contours(StemCoreWork *w);
int32_t stem_run_widths(StemCoreWork *w);

// Fitting passes of one sub-group.
int32_t stem_grid_fit_edges(StemCoreWork *w, StemEdgeList *list, double unit, double low,
                            double high, int32_t direction);
int32_t stem_resolve_equal_edges(StemCoreWork *w, StemEdgeList *list, double unit,
                                 int32_t direction);
void stem_keep_edge_order(StemCoreWork *w, StemEdgeList *list);
int32_t stem_interpolate_axis(StemCoreWork *w, const StemEdgeList *list, int32_t direction);
int32_t stem_position_zone_runs(StemCoreWork *w);
// Takes the extremum positions of lists whose used count is negative from
// the working coordinates and makes the counts positive again.
int32_t stem_final_positioning(StemCoreWork *w);
