// Pelion outlines to cubic form: a prepared Pelion outline becomes an
// arc-piece list (12 contour start, 15 on-curve point, 13 tangent
// intersection and 14 weight slot before the end of an arc piece), which the
// re-typing step of the conversion driver turns into cubic segments; and
// Pelion points that carry the marks of their source segments are rebuilt
// into one cubic segment per mark group.
#pragma once

#include <cstdint>

// Every contour of the directory (1-based point list of n points, the count
// taken from the caller) into 1-based output arrays of capacity points; count
// receives the points written.  Six work arrays of one float per point:
// tangent x, y, corner work array, chord x, y, length.  mode <= 0 gives
// outer contours orientation -1 and holes +1; mode < 2 drops contours of
// orientation 0.  The directory (capacity words) is rebuilt after each
// contour.  status 0, or 17 when the output is full or a group needs more
// than 512 samples.  Returns 0.
int32_t vq_outline_to_arcs(const int32_t *n, int16_t *directory, int32_t directory_capacity,
                           const float *scale, int16_t *types, float *x, float *y,
                           int16_t *out_types, float *out_x, float *out_y,
                           const int32_t *capacity, int32_t *count, float *tx, float *ty,
                           float *corner, float *ux, float *uy, float *len, const float *tol,
                           const int32_t *mode, int32_t *status);

// Contour first..last appended after count.  A contour that ends on a curve
// point gets that point's type changed to 13.  Returns 0.
int32_t vq_contour_to_arcs(const int32_t *first, const int32_t *last, const float *scale,
                           int16_t *types, float *x, float *y, int16_t *out_types, float *out_x,
                           float *out_y, const int32_t *capacity, int32_t *count, float *tx,
                           float *ty, float *corner, float *ux, float *uy, float *len,
                           const float *tol, int32_t *status);

// 0-based Pelion list with per-point marks (points of one source segment
// share a mark) -> 0-based cubic list, one segment per group of curve points
// with the mark of the group's start.  count receives the points written.
// Returns 0, 17 when the output would pass capacity, 100 when the point
// analysis cannot get memory.
int32_t vq_to_bezier_points(const int16_t *directory, const int16_t *types, const float *x,
                            const float *y, const int32_t *marks, int16_t *out_types,
                            float *out_x, float *out_y, int32_t capacity, int32_t *count);
