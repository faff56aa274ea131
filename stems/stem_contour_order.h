// Contour order in the stem engine, both by the contour directory's nesting
// test (outline/contour_directory.h).
//
// The stem-hint driver puts a point list into nesting order before it
// converts it: each outer contour comes with the contours it encloses.
// Point and contour numbers are 1-based there.
//
// The engine core forms its sub-groups by the contour class: a contour of
// even class (flag 2) starts a sub-group and an odd one joins the sub-group
// before it.  So that a counter is measured with the contour around it
// whatever their order in the font, the core runs its sub-groups over the
// contours put in that order and puts the point table back afterwards.
// Point and contour numbers are 0-based there, as in the point table.
#pragma once

#include "stems/stem_tables.h"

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

struct StemContourOrder {
    int32_t contours, points;
    int32_t *order;     // place -> contour
    int32_t *last;      // the contour_last the caller loaded
    int32_t *point_new; // point -> its place in the reordered table
    int32_t *point_old; // place -> point
    int32_t *scratch;   // one int32 per point
    double *scratch_d;  // one double per point
};

// Every odd contour that lies inside even ones follows the innermost of
// them, the one that lies inside the others (and the other contours it
// holds, in their order); an odd contour inside none stays after the
// contour before it, as the class rule has it.
// 0 with *reorder set when this moves a contour (the record then holds the
// order and its point maps), 0 with *reorder clear and nothing held, or
// 1004 when memory fails.
int32_t stem_contour_order_new(const StemPointTable *points, StemContourOrder *order,
                               int32_t *reorder);
void stem_contour_order_free(StemContourOrder *order);

// Puts the points, their flags and links and the per-contour values into the
// order (forward) or back (not forward).  A link that names a point moves
// with it; a zone's link stays.
void stem_contour_order_apply(const StemContourOrder *order, StemPointTable *points,
                              int32_t forward);
// The point a place of the reordered table holds; p outside stays.
int32_t stem_contour_order_point(const StemContourOrder *order, int32_t p);
