// Edit core: relabel, insert and delete points and set contour directions,
// by outline kind (1 Pelion, 2 cubic, 4 quadratic), on plain 0-based point
// lists.  count, capacity, directory_capacity and the position go by
// address.  Every entry rebuilds the contour directory unless it says
// otherwise; a directory that no longer fits is reported as 17.
#pragma once

#include <cstdint>

// Changes the label nearest to (px, py): Pelion types cycle 13 -> 14 -> 15;
// a cubic joint toggles between corner and smooth; a quadratic segment
// changes between straight and curved (the list keeps its implied points
// explicit afterwards).  0, 1 (nothing located, another kind), or 17 when a
// quadratic list has no room for the new points (shape unchanged).
int32_t edit_change_label(int32_t kind, int32_t *count, int16_t *types, float *x, float *y,
                          int32_t *capacity, int16_t *directory, int32_t *directory_capacity,
                          float *px, float *py);

// Adds a point at (px, py): Pelion (mode 1 places it exactly on the
// outline and writes the position back), cubic (mode 1 changes the located
// segment between line and curve, else splits it), quadratic (splits).
// 0, 1 (nothing located or inserted, ambiguous position), 2 (foot beyond a
// straight piece) or 17 (no room: the list is unchanged).
int32_t edit_insert_point(int32_t kind, int32_t *count, int16_t *types, float *x, float *y,
                          int32_t *capacity, int16_t *directory, int32_t *directory_capacity,
                          float *px, float *py, int32_t mode);

// Removes the marked points and repairs the outline.  marks need room for
// capacity entries and no longer describe the list afterwards.  0, 1
// (another kind, no work storage, the result would not fit) or 17.
int32_t edit_delete_points(int32_t kind, int32_t *count, int16_t *types, float *x, float *y,
                           int32_t *capacity, int16_t *directory, int32_t *directory_capacity,
                           int32_t *marks);

// Reverses the marked closed contours (one mark per contour) whose
// orientation differs from the wanted one: mode 0 the opposite, 1 clockwise,
// 2 counter-clockwise, 3 / 4 by nesting depth, 5 as 3 but opposite for
// cubic outlines.  Open contours are left alone.  1 for a mode outside
// 0..5, -1 when nothing was reversed, else 0 (or 17 from the rebuild).
int32_t set_contour_directions(int32_t kind, int16_t *types, float *x, float *y,
                               int16_t *directory, int32_t *directory_capacity,
                               const int32_t *contour_marks, int32_t mode);
