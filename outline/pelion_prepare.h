// Preparation of a Pelion outline before its curves become cubic segments:
// double points merged, curve chords that turn too far split, points placed
// at the horizontal and vertical extremes of the curves, and the contour
// directory brought up to date after points came or went.
//
// Point lists are 1-based (point 1 is types[0]); scalars go by pointer.  A
// run is given by run start and end and its contour's first and last point;
// routines that insert points advance run end and contour last and raise the
// count.  The tangent arrays are those of the tangent pass (fit_segment):
// tangent x, y per point, the corner work array, chord direction x, y and
// chord length.
#pragma once

#include <cstdint>

// Merges neighbouring points closer than tol; count is updated.  Returns 0.
int32_t merge_double_points(int32_t *count, int16_t *types, float *x, float *y,
                            const float *tol);

// Rewrites start offsets, point counts and length of a directory of capacity
// words from the contour starts (12) of the list; orientation and class words
// stay.  Returns 0, or 17 when the contours do not fit (directory unchanged).
int32_t rebuild_contour_directory(const int16_t *types, const int32_t *count, int16_t *directory,
                                  int32_t capacity);

// Inserts a curve point at the biarc joint of every chord of the run that
// turns by more than 0.71 rad.  Returns 0, or 17 when the list is full.
int32_t split_sharp_curve_chords(int32_t *start, int32_t *end, int32_t *first, int32_t *last,
                                 int16_t *types, float *x, float *y, float *tx, float *ty,
                                 float *corner, float *ux, float *uy, float *len, int32_t *count,
                                 const int32_t *capacity);

// Places points at the horizontal and vertical extremes of the run's curve
// (tex: percent of a chord within which a neighbour is snapped instead; a
// value above 50 is replaced by 100 - tex).  Returns 0, or 17 when full.
int32_t insert_extreme_points(int32_t *start, int32_t *end, int32_t *first, int32_t *last,
                              int16_t *types, float *x, float *y, float *tx, float *ty,
                              float *corner, float *ux, float *uy, float *len, int32_t *count,
                              const int32_t *capacity, float *tex);

// Extreme of the curve on chord i: found 0 none, 1 in x (vertical tangent),
// 2 in y, 3 both (the y extreme is given) at (ex, ey).
void locate_chord_extreme(const int16_t *types, const float *x, const float *y, const float *tx,
                          const float *ty, const float *ux, const float *uy, const int32_t *i,
                          float *ex, float *ey, int32_t *found);

// Snaps a neighbour of chord i onto the extreme (ex, ey) or inserts it after
// point i as a curve point.  Returns 0, or 17 when the list is full.
int32_t place_extreme_point(int16_t *types, float *x, float *y, const float *ex, const float *ey,
                            const int32_t *i, const int32_t *capacity, int32_t *count,
                            int32_t *start, int32_t *end, int32_t *first, int32_t *last,
                            float *tex);
