// Cubic segment edits: splitting the segment nearest to a position, turning
// it between a straight piece and a curve, and deleting marked points of a
// cubic outline with the neighbouring curves merged.
#pragma once

#include <cstdint>

// Inserts n points at 0-based index (the points from there on move up).  0,
// or 17 when count + n would reach capacity (nothing changed).  Shared by the
// point insertions of every outline kind.
int32_t insert_points_at(int32_t *count, int16_t *types, float *x, float *y, int32_t capacity,
                         int32_t index, int32_t n, const int16_t *new_types, const float *new_x,
                         const float *new_y);

// Projects (px, py) onto the piece from point a to point b and inserts a
// point of the given type at the foot at index at.  0 inserted, 1 / 2 the
// foot fell before / beyond the piece (nothing inserted), 17 no room.
int32_t insert_at_foot(int32_t *count, int16_t *types, float *x, float *y, int32_t capacity,
                       int32_t a, int32_t b, int32_t at, int16_t type, float px, float py);

// Writes n points (types, x, y) over the list from index at.
void put_points(int16_t *types, float *x, float *y, int32_t at, int32_t n,
                const int16_t *new_types, const float *new_x, const float *new_y);

// de Casteljau split of the cubic x4, y4 at t: a, ab, m, bc, c for x and y.
void cubic_split_at(const float *x4, const float *y4, float t, float *out_x, float *out_y);

// Splits the segment nearest to (px, py) (0-based list): a curve gets its
// split point as a tangent point (count + 3), a straight piece a corner at
// the foot of the perpendicular (count + 1).  0 inserted, 1 nothing located,
// 1 / 2 the foot fell before / beyond the straight piece, 17 no room for the
// new points below capacity; the list is unchanged unless 0.
int32_t cubic_split_point(int32_t *count, int16_t *types, float *x, float *y, int32_t capacity,
                          float px, float py);

// Turns the segment nearest to (px, py) from a curve into a straight piece,
// or back into a curve with controls at its thirds (count + 2).  0, 1 nothing
// located, 17 no room below capacity (list unchanged).
int32_t otted_be_k5(int32_t *count, int16_t *types, float *x, float *y, int32_t capacity,
                    float px, float py);

// Writes the outline without its marked points into out_* (room for
// 2 * count points) and rebuilds the directory for it; mode 1 merges the two
// curves around a deleted on-curve point.  The input arrays are left as
// they were; marks are widened on the way.  Returns the directory status
// (0, or 17 when it does not fit).
int32_t cubic_delete_points(int32_t mode, int32_t *count, int16_t *types, float *x, float *y,
                            int16_t *directory, int32_t directory_capacity, int32_t *marks,
                            int16_t *out_types, float *out_x, float *out_y);
