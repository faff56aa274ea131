// Routines the stem engine's phases share: unit directions and signed
// distances, contour index ranges, intervals, sort comparisons and the
// engine's memory wrappers.  The copies of an outline into the point-list
// and contour-table records of a JJ character live with those records.
#pragma once

#include "fontfiles/charfiles/jj_char_outline.h"
#include "stems/stem_tables.h"

#include <cstddef>
#include <cstdint>

// Length of a to b and the unit direction; below a length of 1 the length
// is 0 and the direction (1, 0).
void stem_unit_dir(double ax, double ay, double bx, double by, double *length, double *ux,
                   double *uy);
// The same with the differences rounded to single precision first and a
// threshold of 0.1.
void stem_unit_dir_f(double ax, double ay, double bx, double by, double *length, double *ux,
                     double *uy);
// Signed distance of p from the directed line a->b (positive on the left);
// (ux, uy) is stem_unit_dir(a, b).
void stem_line_distance(double px, double py, double ax, double ay, double bx, double by,
                        double *distance, double *ux, double *uy);

// Nearest integer, halves away from zero.
double stem_round(double v);

// True when none of the first n values is NaN or infinite (n <= 0: true).
// Every entry that takes coordinates refuses others before any work.
bool stem_finite_floats(const float *values, int32_t n);
bool stem_finite_doubles(const double *values, int32_t n);
// Both coordinate arrays of n points.
bool stem_finite_points(const float *xs, const float *ys, int32_t n);

// v truncated to an int32, values beyond its range held at its ends (their
// plain conversion is undefined).
int32_t stem_hold_int32(double v);

// Entry i's index range of a table of last indices: (last[i-1] + 1 or 0,
// last[i]).  Contours from contour_last, groups from group_last.
void stem_index_range(const int32_t *last, int32_t i, int32_t range[2]);
// Point range of contour c; 1 when it spans at least two points (a walk
// over it has something to do), else 0.
int32_t stem_contour_range(const StemPointTable *points, int32_t c, int32_t range[2]);
// First contour whose last point is at or after p; -1 when none.
int32_t stem_contour_of_point(const StemPointTable *points, int32_t p);

// (smallest, largest) of the four ends of two intervals in either order.
void stem_interval_span(const double a[2], const double b[2], double out[2]);
// Common part of two intervals: 0 with (low, high), or 1007 when they are
// apart or only touch.
int32_t stem_interval_overlap(const double a[2], const double b[2], double *low, double *high);

// Ascending comparisons for sorting (qsort-style void pointers).
int stem_cmp_i32(const void *a, const void *b);
int stem_cmp_edge_pos(const void *a, const void *b); // first double of each record
int stem_cmp_f64(const void *a, const void *b);
int stem_cmp_i32b(const void *a, const void *b);
int stem_cmp_u32(const void *a, const void *b);

// Block of size bytes or null.  Every allocation of the engine goes through
// the outline allocator.
void *stem_obtain(int32_t size);
// Copies length bytes; returns destination.
void *stem_copy_bytes(const void *source, void *destination, int32_t length);
// Zeroed array of n elements of size bytes; null for n < 0 or a total that
// does not fit 32 bits.
void *stem_zeroed_array(int32_t n, int32_t size);
// Resizes *array from old_n to new_n elements of size bytes, keeping the
// common prefix and zeroing the rest.  0, or 1004 with *array unchanged.
int32_t stem_resize_array(void **array, int32_t old_n, int32_t new_n, int32_t size);
