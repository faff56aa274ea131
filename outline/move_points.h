// Moving marked points by an offset with the curve around them kept in
// shape, by outline kind (1 Pelion, 2 cubic, 4 quadratic).  Point lists and
// marks are 0-based; count, dx and dy go by address.
#pragma once

#include <cstdint>

// Moves the marked points rigidly; on cubic outlines the marks are extended
// first and the smooth joints beside the moved points repaired.  Returns 1
// for another kind (nothing changed), else the directory rebuild's status.
int32_t edit_move_points(int32_t kind, int32_t *count, int16_t *types, float *x, float *y,
                         int32_t capacity, float *dx, float *dy, int16_t *directory,
                         int32_t directory_capacity, int32_t *marks);

// Drags every marked point so that the neighbouring curve stretches with it
// (quadratic outlines: marks extended, points moved).  Returns 1 for another
// kind or when the work array cannot be allocated, else the directory
// rebuild's status.
int32_t edit_move_points_multi(int32_t kind, int32_t *count, int16_t *types, float *x, float *y,
                               int32_t capacity, float *dx, float *dy, int16_t *directory,
                               int32_t directory_capacity, int32_t *marks);

// Drags the point index; a cubic outline has its smooth joints relabelled
// from the geometry first.  The first or closing point of a closed contour
// takes the other along in every kind.  The directory is not rebuilt.
// Returns 0, or 1 for another kind, a bad index or no work array.
int32_t edit_move_point_single(int32_t kind, int32_t *count, int16_t *types, float *x, float *y,
                               int32_t capacity, float *dx, float *dy, int16_t *directory,
                               int32_t directory_capacity, int32_t index);
