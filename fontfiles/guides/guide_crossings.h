// Crossings of a character's guidelines (lines with lines, lines with
// parabolas, parabolas with parabolas) and snapping a point onto the nearest
// guideline or crossing.
#pragma once

#include "fontfiles/guides/char_guidelines.h"

#include <cstdint>

struct intersection_list {
    int32_t count;
    int32_t capacity;
    float *xs, *ys;  // owned, capacity each
};

enum { GUIDE_CROSSING_CAPACITY = 500 };

// segment_crossing codes besides the end sums 3 to 11: no crossing, parallel
// lines, a clean crossing inside both segments, overlapping segments.
enum {
    CROSS_NONE = 0,
    CROSS_PARALLEL = 1,
    CROSS_INSIDE = 2,
    CROSS_OVERLAP = 6
};

// Moves (px, py) onto the nearest guideline the snap mode allows, or with
// mode 4 onto the nearest point of list.  Always 0.
int32_t guidelines_snap(float *px, float *py, const char_guidelines *g, const guide_snap *snap,
                        const intersection_list *list);
// A new list of every crossing (capacity 500) for snap mode 4, else null.
intersection_list *guidelines_intersection_list(const char_guidelines *g,
                                                const guide_snap *snap);
void intersection_list_free(intersection_list **list);
// Index of the list point nearest to P (the first of equal ones), -1 for an
// empty list.
int32_t intersection_nearest(float px, float py, const float *xs, const float *ys,
                             const intersection_list *list, float *out_distance);

// Appends crossings at xs/ys[list->count] on, counting them in list->count.
// 1 when the arrays are full; otherwise the status of the last parabola
// call (1 for parallel tangents), or 0.
int32_t guidelines_intersections(const char_guidelines *g, float *xs, float *ys,
                                 int32_t capacity, intersection_list *list);
// Crossings of the segment with the parabola, up to max; 1 when the
// parabola's tangents are parallel.
int32_t parabola_line_intersections(float x1, float y1, float x2, float y2,
                                    const char_guideline *parabola, float *xs, float *ys,
                                    int32_t max, int32_t *out_count);
int32_t parabola_intersections(const char_guideline *a, const char_guideline *b, float *xs,
                               float *ys, int32_t capacity, int32_t *out_count);
// How the segment 1-2 meets the segment 3-4 (see the codes above; 3 / 4 at
// the start / end of the first, 5 / 7 at the start / end of the second,
// sums for both, -1 / -2 a segment of zero length).
void segment_crossing(const float *x1, const float *y1, const float *x2, const float *y2,
                      const float *x3, const float *y3, const float *x4, const float *y4,
                      const float *slope_tolerance, const float *distance_tolerance,
                      const float *margin, float *out_x, float *out_y, int32_t *out_code);
