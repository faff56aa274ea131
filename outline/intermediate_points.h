// Intermediate points: an outline resampled into a dense polygon with points
// at roughly even spacing along lines and curves (cubic and quadratic curves
// at equal parameter steps, Pelion curve runs along biarcs).
#pragma once

#include <cstdint>

// One cubic contour first..last (0-based) appended to the output at count
// (advanced).  1 when the output would not fit (or the spacing is not
// positive), else 0.
int32_t zwischenpunkte_be(const int16_t *types, const float *x, const float *y, int32_t first,
                          int32_t last, int16_t *out_types, float *out_x, float *out_y,
                          int32_t *count, int32_t capacity, float spacing);
// The same for a quadratic contour.
int32_t zwischenpunkte_qq(const int16_t *types, const float *x, const float *y, int32_t first,
                          int32_t last, int16_t *out_types, float *out_x, float *out_y,
                          int32_t *count, int32_t capacity, float spacing);

// Whole outline of kind 1, 2 or 4 into new blocks (malloc; the caller frees
// them, also after a failure; missing blocks are null).  Status 0 or 1.
int32_t zwischenpunkte(int32_t kind, const int16_t *directory, const int16_t *types,
                       const float *x, const float *y, int16_t **new_directory,
                       int16_t **new_types, float **new_x, float **new_y);

// One Pelion contour F..L (1-based) with its tangent data; status 1 when the
// output is full.  types is a working copy (a lone closing curve point is
// relabelled kCorner).
void zwischenpunkte_vq(int16_t *types, const float *x, const float *y, float *tx, float *ty,
                       float *work, float *chord_x, float *chord_y, float *chord_length,
                       int32_t contour_first, int32_t contour_last, int16_t *out_types,
                       float *out_x, float *out_y, int32_t *count, int32_t capacity,
                       float spacing, int32_t generated_type, int32_t *status);

// Points of the curve run first..last (1-based) except its last point.
void biarc_points(int32_t run_first, int32_t run_last, int32_t contour_first, const float *x,
                  const float *y, const float *tx, const float *ty, const float *chord_x,
                  const float *chord_y, const float *chord_length, float *out_x, float *out_y,
                  int16_t *out_types, int32_t generated_type, float spacing, int32_t *count,
                  int32_t capacity, int32_t *status);

// Sum of the 100 chords between curve points at t = 0, 0.01, ..., 1.  Return 0.
int32_t bezier_length(const float *x, const float *y, float *length);
int32_t qbezier_length(const float *x, const float *y, float *length);
