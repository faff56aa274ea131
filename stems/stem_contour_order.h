// Contour starts, nesting order and reordering of a point list, so that
// each outer contour comes with the contours it encloses.  Point and
// contour numbers are 1-based.
#pragma once

#include <cstdint>

// Clears starts[0..capacity) and stores the 1-based index of every type-12
// point.  status 0; 1 more starts than capacity (the surplus is not
// stored, found counts them all); 2 no points or no contour start.
void collect_contour_starts(const int16_t *types, const int32_t *point_count,
                            const int32_t *capacity, int32_t *found, int32_t *starts,
                            int32_t *status);

// Nesting of the contour_count contours (starts ascending, the last one
// ending at point_count): matrix[i * n + j] = 1 when contour i lies inside
// contour j, depth[i] the number of contours around i, order the 1-based
// contour numbers, outer contours each followed by what they enclose,
// deeper even-level contours first.  matrix, depth and order hold capacity
// entries each.  status 0 identity order; 1 capacity below n * n (nothing
// ordered); 2 some contour could only be appended; 3 the order does not
// hold n entries; 4 the order differs from 1..n.
void contour_nesting_order(const float *xs, const float *ys, const int32_t *starts,
                           const int32_t *contour_count, const int32_t *point_count,
                           const int32_t *capacity, int16_t *matrix, int32_t *depth,
                           int16_t *order, int32_t *status);

// Appends contour k to the order, marks it placed (depth -depth - 2) and
// clears its row of the matrix.
void nesting_take_contour(int32_t *depth_k, int16_t *order, int32_t *placed, const int32_t *k,
                          const int32_t *contour_count, int16_t *matrix);

// 1 when order holds each of 1..n exactly once.
int32_t order_is_permutation(const int16_t *order, int32_t n);

// Rewrites the point list in the contour order given by order (which must
// be a permutation of 1..n, see order_is_permutation); the scratch arrays
// hold point_count entries.
void reorder_contours(int16_t *types, float *xs, float *ys, const int32_t *starts,
                      const int32_t *contour_count, const int32_t *point_count,
                      const int16_t *order, float *scratch_x, float *scratch_y,
                      int16_t *scratch_types);
