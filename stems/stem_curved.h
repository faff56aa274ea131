// Curved stems: the outer (convex) and inner (concave) extremum of a round
// stroke paired into a stem, round dots left alone, and free-standing
// extrema tied to the alignment heights.  Direction 1 is x (x extrema), 0
// is y.
#pragma once

#include "stems/stem_records.h"
#include "stems/stem_tables.h"

#include <cstdint>

// Collects, sorts and pairs both extremum lists of a sub-group.  0 or the
// first non-zero status.
int32_t stem_pair_extrema(StemPointTable *points, StemEdgeList *x_list, StemEdgeList *y_list,
                          StemParams *params, const int32_t contour_range[2],
                          const int32_t point_range[2]);
// Curve points with an x extremum bit go to the x list, with a y extremum
// bit to the y list (the closing point is left out); sets both used counts.
// 0, or 1020 when a list has no room.
int32_t stem_collect_extrema(const StemPointTable *points, StemEdgeList *x_list,
                             StemEdgeList *y_list, const int32_t contour_range[2]);
// Pairs one sorted extremum list; entries left over become free-standing
// references.  0.
int32_t stem_pair_curve_extrema(StemPointArrays *arrays, StemEdgeList *list,
                                const StemParams *params, int32_t direction,
                                const int32_t point_range[2]);
// 0 when entries i and j (i below j) form a curved stem (width in *width),
// 1007 otherwise.
int32_t stem_test_curve_pair(const StemEdgeList *list, int32_t i, int32_t j,
                             const double range[2], const StemPointArrays *arrays, double *width,
                             int32_t direction, const int32_t point_range[2],
                             const StemParams *params);
// The convex entry becomes the reference of the other.
void stem_link_curve_pair(StemPointArrays *arrays, StemEdgeList *list, int32_t i, int32_t j);
// Ties the point of paired y extremum i to the nearest alignment height
// within tolerance, preferring one between the stem's two edges.
void stem_zone_snap_extremum(StemPointArrays *arrays, const StemEdgeList *list,
                             const StemListHeader *zones, int32_t i, double tolerance);
// 0 when the point range is one contour of curve points whose convex
// extrema span a near circle (out: y max, y min, x min, x max points);
// 1007 otherwise.
int32_t stem_is_round_dot(const StemPointArrays *arrays, const int32_t point_range[2],
                          int32_t out[4]);
