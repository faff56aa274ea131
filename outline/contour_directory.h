// Point list and contour directory.
//
// A point list is three parallel arrays (type int16, x float, y float),
// contours one after another; types 12 contour start, 13 corner, 14 curve
// point, 15 tangent point; a negative type marks a point to skip.  A closed
// contour ends with a point at the position of its first point.  Unless a
// routine says otherwise, point indices are 1-based (point 1 is types[0]).
//
// The contour directory is an int16 word table: words 0/1 hold the total
// length 6c + 2 as a split value, then six words per contour c (from word
// 6c - 4): start offset (split value of 2f + 1), orientation (+1 ccw, -1 cw,
// 0 open), class (nesting depth), reserved 0, point count.  A split value v
// is stored as high = (v - 1) div 2048 and low = v - 2048 high (1..2048).
//
// Scalars go by pointer (inputs too), as everywhere in the outline routines.
#pragma once

#include <cstdint>

// Rebuilds directory from the n points of a point list; capacity is the
// directory's size in words.  status 0, or 17 when the directory is full (it
// must then not be used).  Returns 0.
int32_t build_contour_directory(const int16_t *types, const float *xs, const float *ys,
                                const int32_t *n, int16_t *directory,
                                const int32_t *capacity, int32_t *status);

// Contour k (1-based): orientation and class words, first and last point
// (1-based).  status 1 when k is out of range (outputs untouched), else 0.
void vq4poi(const int16_t *directory, const int32_t *k, int32_t *orientation,
            int32_t *contour_class, int32_t *first, int32_t *last, int32_t *status);

// 1 when contour fk..lk lies inside the closed contour fj..lj (1-based
// ranges, a closed contour's last point repeating its first): more than half
// of up to five points spread over fk..lk - 1 are not outside it.  The
// nesting test of build_contour_directory; all by value.
int32_t contour_lies_inside(const float *xs, const float *ys, int32_t fk, int32_t lk,
                            int32_t fj, int32_t lj);

// Number of contours and the last point index of the last contour (0 when
// there is none).
void count_contours(const int16_t *directory, int32_t *count, int32_t *last_point);

// vq4poi for 0-based contour i with 0-based first and last; returns the
// vq4poi status (first and last are meaningless when it is 1).
int32_t contour_range(const int16_t *directory, int32_t i, int32_t *orientation,
                      int32_t *contour_class, int32_t *first, int32_t *last);
int32_t contour_bounds(const int16_t *directory, int32_t i, int32_t *first, int32_t *last);

// Orientation (+1 ccw / -1 cw, y up) of the closed range i..j (1-based) by its
// signed area.  status 2 when i >= j, 1 when the ends differ by more than
// 0.01, else 0.  Returns 0.
int32_t range_orientation(const int16_t *types, const float *xs, const float *ys,
                          const int32_t *i, const int32_t *j, float *orientation,
                          int32_t *status);

// Next (direction +1) or previous (-1) index on the closed contour
// first..last whose last point repeats the first; any consistent base.  A bad
// index or direction prints a line on stdout and gives last.
int32_t nextind(int32_t first, int32_t last, int32_t direction, int32_t i);
// The same through pointers, silently.
void nextind_ref(const int32_t *first, const int32_t *last, const int32_t *direction,
                 const int32_t *i, int32_t *result);

// Rotates the closed contour first..last (1-based) to start at its first
// corner, else its first tangent point.
void contour_rotate_corner(const int32_t *first, const int32_t *last, int16_t *types,
                           float *xs, float *ys);
// Rotates the closed contour to a better start: a corner, a tangent pair, or
// else an extremum.  Returns 0.
int32_t contour_rotate_start(const int32_t *first, const int32_t *last, int16_t *types,
                             float *xs, float *ys);
// contour_rotate_corner on every contour of the directory.
void outline_rotate_corners(const int16_t *directory, int16_t *types, float *xs, float *ys);
