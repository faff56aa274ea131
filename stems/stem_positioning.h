// Final positioning of the fitting modes: zone runs moved with their
// alignment heights, curved stems and round dots placed on the grid, curve
// points interpolated between them, and extremum marks the fitted outline
// no longer bears out removed.  Old coordinates are the point table's, new
// ones the working arrays of the view.  Direction 1 is x, 0 is y.
#pragma once

#include "stems/stem_records.h"
#include "stems/stem_tables.h"

#include <cstdint>

// Moves every zone run of the contour range: its outer part with its end's
// new x, all of it by its alignment entry's grid offset in y, sliding along
// the stem edge that leaves its end.  Each contour's new coordinates are
// then written to the point table.  0 or 2011.
int32_t stem_position_zone_runs(StemPointTable *points, StemPointArrays *view,
                                const int32_t contour_range[2], const StemParams *params);
// Walks from start (left out in mode 0) in direction b to stop: mode 0 sets
// new x = old x + dx, mode 1 new y = old y + dy and new x += dx.
void stem_shift_run_points(const StemPointTable *points, StemPointArrays *view, int32_t stop,
                           const int32_t range[2], int32_t b, double dx, double dy,
                           int32_t start, int32_t mode);
// Extremum positions from the coordinate source: y list pos = y, x list
// pos = x, extent[0] the other coordinate.
void stem_refresh_extrema(const StemPointArrays *source, StemEdgeList *y_list,
                          StemEdgeList *x_list);
// References on the grid, dependents at their quantized width.  0 or 1004.
int32_t stem_fit_extremum_stems(StemEdgeList *list, StemSampleList *samples,
                                const StemWidthList *widths, const StemParams *params,
                                const StemPointTable *points, int32_t direction);
// A round dot (extremum points y max, y min, x min, x max) made as round as
// its sizes allow, standing on or hanging from an alignment height.  0 or
// the status of a link.
int32_t stem_fit_round_dot(StemEdgeList *x_list, StemEdgeList *y_list, StemPointArrays *arrays,
                           const StemParams *params, int32_t ymax, int32_t ymin, int32_t xmin,
                           int32_t xmax);
// The positioning phase of one sub-group.  0, 1004, or the status of a
// quantization step.
int32_t stem_final_positioning(StemEdgeList *y_list, StemEdgeList *x_list,
                               StemSampleList *samples_y, StemSampleList *samples_x,
                               const StemWidthList *widths_y, const StemWidthList *widths_x,
                               const StemParams *params, StemPointTable *points,
                               const int32_t contour_range[2], const int32_t point_range[2],
                               StemPointArrays *view);
