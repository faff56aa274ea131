// Repairs around a point edit: marks extended before a move, joints made
// smooth again, single points dragged with the curve following, cubic
// segments refitted through a position or merged, the control point of a
// parabola through three points, and compaction of point lists.
//
// Each routine says whether its indices are 0-based or 1-based; 1-based
// routines receive a contour as its first and last point.  Closed contours
// repeat the first position in their last point, whose type is the label of
// the start position.
#pragma once

#include <cstdint>

// Before a move of cubic or quadratic points: closed contours mark both
// ends together; a marked corner takes its neighbouring controls along, a
// marked tangent point both controls of a smooth curve joint, and a tangent
// point next to a straight piece leaves its lone handle to the repair.
// 0-based marks.
void extend_move_marks(const int16_t *types, const float *x, const float *y,
                       const int16_t *directory, int32_t *marks);

// Re-aligns the handles at point k (1-based; first means last) along their
// common direction, each keeping its length projected onto it; the point
// becomes a tangent point.  status 1 when the point is no corner or tangent
// point with a control beside it; 0 otherwise (also when a handle is shorter
// than 1 unit, which changes nothing).
void smooth_joint(int16_t *types, float *x, float *y, int32_t k, int32_t first, int32_t last,
                  int32_t *status);
// The same keeping each handle's full length; a corner is accepted only with
// allow_corner.
void make_joint_smooth(int16_t *types, float *x, float *y, int32_t k, int32_t first,
                       int32_t last, int32_t allow_corner, int32_t *status);
// Cubic relabel of point i (0-based): with allow_corner a tangent point (or
// the start of a contour whose closing point is one) becomes a corner;
// otherwise the joint is made smooth where it can be.  Returns 0.
int32_t toggle_joint_smoothness(int16_t *types, float *x, float *y, const int16_t *directory,
                                int32_t i, int32_t allow_corner);

// Moves Pelion point k (1-based, contour first..last) to (new_x, new_y) and
// scales the curve points on each side towards their anchor; low and high
// get the anchors (k on a side left alone).
void vq_drag_point(const int16_t *types, float *x, float *y, int32_t first, int32_t last,
                   float new_x, float new_y, int32_t k, int32_t *low, int32_t *high);
// Moves cubic on-curve point k (1-based) and scales the segments on each side
// up to their anchor; touched (1-based, one per point) records the moved
// points of the contour.
void cubic_drag_point(const int16_t *types, float *x, float *y, int32_t first, int32_t last,
                      float new_x, float new_y, int32_t k, int32_t *touched);

// Next (+1) or previous (-1) point of i on the closed contour first..last;
// any other direction leaves result alone.  Returns 0.
int32_t cyclic_step(int32_t first, int32_t last, int32_t direction, int32_t i, int32_t *result);

// Least-squares cubic through the n points p (0-based) with the unit end
// tangents T1 and T2: out[1..3] get the controls and the end (14, 14, 15),
// scaled; a failure sets deviation 32768 and writes nothing.  Returns 0.
int32_t cubic_fit_tangents(int32_t n, const float *px, const float *py, const float *chord,
                           float t1x, float t1y, float t2x, float t2y, float scale,
                           float tolerance, float *deviation, float *out_x, float *out_y,
                           int16_t *out_types);
// Refits the controls (1-based k + 1, k + 2) of the cubic segment from k to
// k + 3 through (sx, sy) with the given end tangents.  A failed fit
// (deviation 32768) writes nothing.  Returns 0.
int32_t cubic_refit_through_point(float *x, float *y, int32_t k, float sx, float sy, float t1x,
                                  float t1y, float t2x, float t2y, float *deviation);
// One cubic in place of P0..P3 and P3..P6 (arrays of seven): out[1..3] get
// the controls and the end.  status 1 when the fit fails.
void cubic_merge_fit(const float *px, const float *py, float *out_x, float *out_y,
                     int32_t *status);

// y = a x^2 + b x + c through three points; 1 (nothing written) when two x
// values are equal.
int32_t parabola_through_points(float x1, float y1, float x2, float y2, float x3, float y3,
                                float *a, float *b, float *c);
// Control point of the quadratic segment from p[0] through p[1] to p[2].
// Returns 0, or 1 when there is none.
int32_t parabola_control_point(const float *px, const float *py, float *kx, float *ky);
// Turns n points about (cx, cy) by angle radians; exact for quarter turns.
void rotate_points_about(int32_t n, float *x, float *y, float cx, float cy, float angle);

// Removes the points of type 0, keeping the order (0-based).
void remove_deleted_points(int32_t *count, int16_t *types, float *x, float *y);
// Copies n points over the list and sets count to n.
void copy_points_back(int32_t n, const int16_t *src_types, const float *src_x,
                      const float *src_y, int32_t *count, int16_t *types, float *x, float *y);
