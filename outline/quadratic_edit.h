// Quadratic split and delete: a point added at a position on a quadratic
// outline, one quadratic segment split at a parameter, marked points
// deleted with the two segments around a deleted point merged into one, and
// implied on-curve points taken out again.
#pragma once

#include <cstdint>

// Crossing of the line through a and b with the line through c and d
// (the point k is not read); status 0 found, else as line_pair_intersection
// gives it (out not written).  Returns 0.
int32_t line_intersection_point(float ax, float ay, float bx, float by, float kx, float ky,
                                float cx, float cy, float dx, float dy, float *out_x,
                                float *out_y, int32_t *status);

// Splits the quadratic segment x3, y3 (start, control, end) at t: first
// control, split point and second control for x and y.  A control whose
// tangent crossing does not exist is taken from the segment's own split.
void qq_split_at(const float *x3, const float *y3, float t, float *out_x, float *out_y);

// Adds a point at (px, py) on the segment nearest to it (0-based list): a
// curve becomes two (control, corner, control; count + 2), a straight piece
// gets a corner at the foot of the perpendicular (count + 1).  0 inserted,
// 1 nothing located, 1 / 2 the foot fell before / beyond the straight piece,
// 17 no room below capacity; the list is unchanged unless 0.
int32_t splitqq(int32_t *count, int16_t *types, float *x, float *y, int32_t capacity, float px,
                float py);

// Writes the quadratic outline without its marked points into out_* (room
// for 2 * count points), merging the two segments around a deleted on-curve
// point between two controls, and rebuilds the directory for it.  marks
// (room for capacity entries) are re-indexed to the normalised list and
// widened on the way.  0; 1 or 2 when normalising failed and 17 when the
// directory did not fit (count then unchanged, output not usable).  Traces
// go to standard output.
int32_t qqdelpoints(int32_t mode, int32_t *count, const int16_t *types, const float *x,
                    const float *y, int32_t capacity, int16_t *directory,
                    int32_t directory_capacity, int32_t *marks, int16_t *out_types,
                    float *out_x, float *out_y);

// Removes every corner (13) between two control points that lies less than
// 1 unit (in x and in y) from their midpoint.  0-based arrays; count by
// address.  Returns 0.
int32_t qq_remove_implied_points(int32_t *count, int16_t *types, float *x, float *y);
