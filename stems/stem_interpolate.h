// Point interpolation of the fitting modes: new coordinates of the points
// from the fitted edge positions along one axis, and of the curve points
// between the fitted anchors of each contour.  Old coordinates are the
// point table's, new ones the working arrays (the view).  Direction 1 is x,
// 0 is y.
#pragma once

#include "stems/stem_records.h"
#include "stems/stem_tables.h"

#include <cstdint>

// out[i] for every point i of the range from the sorted edges: points on
// an edge take its new position, points between two edges are mapped
// linearly, points outside shift with the nearest edge.  c is the old
// coordinate of the axis, o the other one.
void stem_interpolate_axis(const double *c, const double *o, const StemEdgeList *list,
                           double *out, const int32_t range[2]);

// True for a curve point with an extremum bit of the direction's axis.
bool stem_is_axis_extremum(int32_t flags, int32_t direction);
// 2014 for a contour of curve points only that has a level or upright step
// or fewer than four extrema; 0 otherwise.
int32_t stem_check_round_contour(const StemPointTable *points, const int32_t range[2]);
// From pair[0] the next anchor (a point that is no curve point, absorbed,
// or an axis extremum), walking forward and wrapping past the closing
// point to first + 1, at most 1000 steps; pair[1] = pair[0] when the walk
// finds none.
void stem_next_anchor(int32_t step, const int32_t *flags, int32_t pair[2],
                      const int32_t range[2], int32_t direction);
// New coordinates of the points strictly between the anchors pair[0] and
// pair[1], scaled between their new positions.
void stem_interpolate_span(const StemPointTable *points, StemPointArrays *view,
                           const int32_t range[2], const int32_t pair[2], int32_t direction);
// Curve points of every contour of the range between their anchors.
void stem_interpolate_curves(const StemPointTable *points, StemPointArrays *view,
                             int32_t direction, const int32_t contour_range[2]);
