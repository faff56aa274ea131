// Queries and small services over the outline of a character object:
// contour lookup, neighbours and directions, detail analysis, bounding
// boxes, selection marks, clearing, copying, cloning and comparison.
// Contours are numbered from 0 here.
#pragma once

#include <cstdint>

#include "outline/point_detail.h"
#include "outline/rws_char.h"

// ---- contours ---------------------------------------------------------------

// Address of the six directory words of contour i, or null.  Optional
// outputs: first point of the entry (0 when out of range) and the number of
// contours.
int16_t *rws_char_contour_entry(rws_char *obj, int32_t i, int32_t *first, int32_t *contours);
int32_t rws_char_contour_count(rws_char *obj);
// Contours the directory capacity can hold (ensures the storage).
int32_t rws_char_contour_capacity(rws_char *obj);
// Reads (write 0) or writes one entry's orientation, class and reserved
// ("third") word; reading also gives the point count and first point.  All
// pointers optional; for a missing entry every output is 0.  The entry or null.
int16_t *rws_char_contour(rws_char *obj, int32_t i, int32_t write, int32_t *orientation,
                          int32_t *contour_class, int32_t *third, int32_t *points,
                          int32_t *first);
// First and last point of contour i, closed 1 when it has at least two points
// and ends on its first.  0, or 101 for a missing contour.
int32_t rws_char_contour_range(rws_char *obj, int32_t i, int32_t *first, int32_t *last,
                               int32_t *closed);
int32_t rws_char_contour_of_point(rws_char *obj, int32_t p);
// -1 when the first point of contour a lies inside contour b, 1 outside, 0
// when either is missing or empty.
int32_t rws_char_contour_inside(rws_char *obj, int32_t a, int32_t b);

// ---- neighbours, directions, detail --------------------------------------------

// Previous and next point of p on its contour (cyclic, a closing point that
// repeats the start is skipped); outputs optional, -1 when not found.
int32_t rws_char_neighbours(rws_char *obj, int32_t p, int32_t *prev, int32_t *next);
// Unit directions prev -> p and p -> next (defaults (1, 0)); result the
// contour's side sign: 1 outer counter-clockwise or hole clockwise, -1 the
// opposite, 0 unknown.
int32_t rws_char_point_directions(rws_char *obj, int32_t p, float *in_x, float *in_y,
                                  float *out_x, float *out_y);
// Detail records of the whole character / of contour i (free_detail).
point_detail *rws_char_detail(rws_char *obj);
point_detail *rws_char_contour_detail(rws_char *obj, int32_t i, int32_t *points, int32_t *first,
                                      int32_t *last);

// ---- bounding boxes (outputs optional, 0 when nothing was measured) ------------

int32_t rws_char_range_bbox(rws_char *obj, int32_t start, int32_t end, float *xmin, float *xmax,
                            float *ymin, float *ymax);
int32_t rws_char_contour_bbox(rws_char *obj, int32_t i, float *xmin, float *xmax, float *ymin,
                              float *ymax);
int32_t rws_char_selection_bbox(rws_char *obj, float *xmin, float *xmax, float *ymin,
                                float *ymax);

// ---- marks ------------------------------------------------------------------------

// op 0 nothing, 1 allocate, 2 free when nothing counted is set, 3 zero (or
// allocate), 4 free, 5 set all to 1.  Returns the array (null when none).
int32_t *rws_char_marks(rws_char *obj, int32_t op);
int32_t *rws_char_get_marks(const rws_char *obj);
// Selection kind and a copy of the counted entries of marks (null frees).
int32_t rws_char_set_selection(rws_char *obj, const int32_t *marks, int32_t kind);
void rws_char_invert_marks(rws_char *obj);
// Entries that count: contours for kind 32, points for kind 16, else 0.
int32_t rws_char_mark_count(rws_char *obj);
int32_t rws_char_count_marked(rws_char *obj);

// ---- clearing, copying, cloning, comparison ---------------------------------------

int32_t rws_char_clear(rws_char *obj);
// Deep copy with the source's capacities; the saved origin is not copied.
int32_t rws_char_copy(rws_char *dst, rws_char *src);
rws_char *rws_char_clone(rws_char *src);
// 0 equal, 1 different.
int32_t rws_char_compare(rws_char *a, rws_char *b, int32_t with_code);
// 0 when count points of a from start_a equal those of b from start_b up to
// one translation (dx, dy optional outputs); count < 0 means to the end.
int32_t rws_char_compare_range(rws_char *a, rws_char *b, int32_t start_a, int32_t start_b,
                               int32_t count, float *dx, float *dy);
