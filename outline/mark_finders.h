// Positions the glyph view marks on an outline: flat curve segments and
// inflections of cubic and quadratic outlines, and the inflections and
// corner-like or tangent-like points of Pelion outlines.
//
// All take the point list (n points, 0-based), its contour directory, the
// capacity of the output arrays and give back count positions.  A pair of
// segment ends is written only when both fit.
#pragma once

#include <cstdint>

// Cubic: both ends of every curve segment without inflection that turns by
// less than 0.1 radians.  Returns 0.
int32_t find_flat_bezier_curves(int32_t n, const int16_t *types, const float *xs,
                                const float *ys, const int16_t *directory, int32_t capacity,
                                float *out_xs, float *out_ys, int32_t *count);
// Cubic: the inflection inside each curve segment, and each joint of two
// curve segments where the bend changes sense smoothly.  Returns 0.
int32_t find_bezier_inflections(int32_t n, const int16_t *types, const float *xs,
                                const float *ys, const int16_t *directory, int32_t capacity,
                                float *out_xs, float *out_ys, int32_t *count);
// Quadratic: both ends of every curve segment whose control point lies
// less than 1 unit from its chord.  Returns 0.
int32_t find_flat_qspline_curves(int32_t n, const int16_t *types, const float *xs,
                                 const float *ys, const int16_t *directory, int32_t capacity,
                                 float *out_xs, float *out_ys, int32_t *count);
// Quadratic: each on-curve joint of two curve segments where the bend
// changes sense within 10 degrees.  Returns 0.
int32_t find_qspline_inflections(int32_t n, const int16_t *types, const float *xs,
                                 const float *ys, const int16_t *directory, int32_t capacity,
                                 float *out_xs, float *out_ys, int32_t *count);
// Pelion: the points the detail analysis flags as inflections / as behaving
// like corners or tangent points.  1 (no positions) when it fails.
int32_t find_inflection_points(int32_t n, const int16_t *types, const float *xs,
                               const float *ys, const int16_t *directory, int32_t capacity,
                               float *out_xs, float *out_ys, int32_t *count);
int32_t find_pseudo_corner_points(int32_t n, const int16_t *types, const float *xs,
                                  const float *ys, const int16_t *directory, int32_t capacity,
                                  float *out_xs, float *out_ys, int32_t *count);
