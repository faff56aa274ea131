// Where on an outline a position lies, for the point editors: the nearest
// point, the contour of a point, the nearest segment of a cubic or quadratic
// outline with the parameter of the foot of the perpendicular, and the
// nearest piece of a Pelion outline.
//
// Point lists are 0-based here unless a routine says 1-based.  Segments of a
// cubic list: from an on-curve point straight to the next point when that is
// 13 or 15, else a curve over two controls to the fourth point; of a
// quadratic list: straight as above, else a curve over one control.
#pragma once

#include <cstdint>

// Index of the point nearest to (px, py), -1 for an empty list; distance gets
// its distance (sqrt(1e9) when there is none).  Ties keep the earlier point.
int32_t nearest_point(int32_t count, const int16_t *types, const float *x, const float *y,
                      float px, float py, float *distance);
// The same over the points whose mark is non-zero.
int32_t nearest_marked_point(const int32_t *marks, int32_t count, const int16_t *types,
                             const float *x, const float *y, float px, float py,
                             float *distance);

// 0 with the first and last point and the number (all 0-based) of the
// contour that holds point i; 1 when none does.
int32_t contour_of_point(int32_t i, const int16_t *directory, int32_t *first, int32_t *last,
                         int32_t *contour);

// first = the first start point (12) at or after from (count when none),
// last = the point before the next start point, or count - 1.
void next_contour_bounds(int32_t count, const int16_t *types, int32_t from, int32_t *first,
                         int32_t *last);

// Signed distance of P from the line A -> B (positive on the left, y up), the
// line's unit direction, and outside 0 when the foot lies between A and B.
void segment_offset(float px, float py, float ax, float ay, float bx, float by, float *perp,
                    float *ux, float *uy, int32_t *outside);

// Normal and tangential offset of Q from the cubic at t (along the unit
// tangent there).  A segment without a tangent at t uses its chord, or
// (1, 0).  Returns 0.
int32_t cubic_point_offset(const float *x4, const float *y4, float qx, float qy, float t,
                           float *normal, float *tangential);

// Parameter of the foot of the perpendicular from Q on a cubic (bisection,
// at most 49 evaluations) and the offsets at the last parameter evaluated.
void cubic_nearest_param(float qx, float qy, const float *x4, const float *y4, float *t,
                         float *normal, float *tangential);
// The same for the quadratic segment P0, P1 (control), P2.
void qq_nearest_param(float qx, float qy, float x0, float y0, float x1, float y1, float x2,
                      float y2, float *t, float *normal, float *tangential);

// Nearest segment (start index) to (px, py) with its parameter t (set for
// curves only).  status 0 found, 1 not found.
void locate_on_cubic(int32_t count, const int16_t *types, const float *x, const float *y,
                     float px, float py, float *t, int32_t *segment, int32_t *status);
// The same on a quadratic list; when no segment qualifies, the segment whose
// line passes nearest is taken.
void locate_on_quadratic(int32_t count, const int16_t *types, const float *x, const float *y,
                         float px, float py, float *t, int32_t *segment, int32_t *status);

// Nearest piece or point of the Pelion contour first..last (1-based), with
// the chord directions and lengths of the curve-run fit (1-based arrays).
// index = start of the piece (near_end 1 when the position is nearer its
// end, else 0) or the nearest point (near_end -1).
void vq_contour_nearest(int32_t first, int32_t last, const int16_t *types, const float *x,
                        const float *y, const float *ux, const float *uy, const float *length,
                        float px, float py, float *distance, int32_t *index, int32_t *near_end);
// vq_contour_nearest over every contour: found 1 with index and contour
// (1-based), or status 1.
void vq_locate(const int16_t *types, const float *x, const float *y, const float *ux,
               const float *uy, const float *length, const int16_t *directory, float px,
               float py, int32_t *index, int32_t *contour, int32_t *found, int32_t *status);
