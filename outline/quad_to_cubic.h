// Raising quadratic outlines to cubic form: single segments and whole
// point lists (with all on-curve points explicit, or with implied ones).
#pragma once

#include <cstdint>

// Cubic controls of the quadratic segment P0 Q P2: P0 + 2/3 (Q - P0) and
// P2 + 2/3 (Q - P2); both at the chord's midpoint when Q lies on the chord.
void qq_elevate_points(float x0, float y0, float qx, float qy, float x2, float y2,
                       float *c1x, float *c1y, float *c2x, float *c2y);
int qq_elevate_segment(float x0, float y0, float qx, float qy, float x2, float y2,
                       float *c1x, float *c1y, float *c2x, float *c2y);

// Quadratic list whose on-curve points (12, 13, 15) are all explicit -> cubic
// list.  Arrays 0-based.  Result 0, or 17 when the output would not fit in
// capacity (then nothing is written and *out_count is unchanged).
int qq_outline_to_cubic(const int16_t *types, const float *x, const float *y, int32_t count,
                        int16_t *out_types, float *out_x, float *out_y, int32_t *out_count,
                        int32_t capacity);

// Appends contour first..last (0-based, inclusive) to the output at
// *out_count.  Result 0, or 17 when it would not fit below capacity (nothing
// written).  A control point without a following point is copied as it is.
int qq_contour_to_cubic(const int16_t *types, const float *x, const float *y, int32_t first,
                        int32_t last, int16_t *out_types, float *out_x, float *out_y,
                        int32_t *out_count, int32_t capacity);

// Quadratic list with implied on-curve points (contours from the directory,
// input arrays addressed by the directory's 1-based indices) -> cubic list in
// 0-based output arrays.  *status 0 with *out_count the points written, or 17
// when the whole list does not fit in capacity (then nothing is written and
// *out_count is unchanged).  Returns *status.
int qq_list_to_cubic_list(const int16_t *directory, const int16_t *types, const float *x,
                          const float *y, int16_t *out_types, float *out_x, float *out_y,
                          int32_t capacity, int32_t *out_count, int32_t *status);
