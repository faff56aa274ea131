// Plane geometry over single-precision coordinates: directions, distances,
// angles, rounding, line intersections, containment, points and tangents of
// curve segments, conic-arc fitting and chord directions.
//
// Scalars go by pointer (inputs too) unless marked by value; point arrays are
// indexed from 1 (element 1 is a[0]) unless a routine says 0-based.
#pragma once

#include <cstdint>

// Length of the vector 1 -> 2 and its unit direction; below 0.1 the length is
// 0 and the direction (1, 0).  unit_direction2 is the same routine.
void unit_direction(const float *x1, const float *y1, const float *x2, const float *y2,
                    float *length, float *ux, float *uy);
void unit_direction2(const float *x1, const float *y1, const float *x2, const float *y2,
                     float *length, float *ux, float *uy);
// The same without the 0.1 floor: only a length of 0 gets the direction (1, 0).
void unit_direction_exact(const float *x1, const float *y1, const float *x2, const float *y2,
                          float *length, float *ux, float *uy);

// Signed distance of P from the line A -> B (positive on the left, y up) and
// the line's unit direction.
void line_distance(const float *px, const float *py, const float *ax, const float *ay,
                   const float *bx, const float *by, float *distance, float *ux, float *uy);

// Projection of P on the segment A -> B: signed distance, unit direction,
// foot (fx, fy) on the unbounded line; where 0 between A and B, 1 before A,
// 2 beyond B.
void project_on_segment(const float *px, const float *py, const float *ax, const float *ay,
                        const float *bx, const float *by, float *distance, float *ux, float *uy,
                        float *fx, float *fy, int32_t *where);

// a - b brought into -pi..pi.  a and b are not changed.
void angle_difference(const float *a, const float *b, float *difference);
// One step of normalisation into -pi..pi (3.14159 / 6.28318).
float normalize_angle(const float *a);
// normalize_angle(a - b) after lifting both into 0..2pi when they lie more
// than pi apart.
float angle_between(const float *a, const float *b);
// Nearest integer, halves away from zero (saturating at the int32 range,
// NaN gives 0).
int32_t round_half_away(const float *v);
inline int32_t round_half_away(float v) { return round_half_away(&v); }

// Crossing of P + s D with Q + r E: 0 with (x, y), 1 when parallel (outputs
// untouched).
int32_t line_intersection(float px, float py, float dx, float dy, float qx, float qy, float ex,
                          float ey, float *x, float *y);

// Crossing of the unbounded lines through 1, 2 and through 3, 4.  status 0
// found, -1 / -2 first / second line degenerate, 1 parallel, 2 coincident
// steep lines, 3 coincident flat lines; (x, y) is written only for 0.
void line_pair_intersection(const float *x1, const float *y1, const float *x2, const float *y2,
                            const float *x3, const float *y3, const float *x4, const float *y4,
                            const float *slope_tolerance, const float *offset_tolerance,
                            float *x, float *y, int32_t *status);
// Other layers know the routine under this name.
inline void segment_intersection(const float *x1, const float *y1, const float *x2,
                                 const float *y2, const float *x3, const float *y3,
                                 const float *x4, const float *y4, const float *slope_tolerance,
                                 const float *offset_tolerance, float *x, float *y,
                                 int32_t *status)
{
    line_pair_intersection(x1, y1, x2, y2, x3, y3, x4, y4, slope_tolerance, offset_tolerance, x,
                           y, status);
}

// result -1 when P lies inside the closed contour first..last (last repeats
// first), else 1; an open contour never contains anything.
void point_in_contour(const float *xs, const float *ys, const int32_t *first,
                      const int32_t *last, const float *px, const float *py, int32_t *result);

// Point of the cubic segment i..i+3 at t.  Returns 0.
int32_t bezier_point(const float *xs, const float *ys, const int32_t *i, const float *t, float *x,
                     float *y);
// Point of the quadratic segment P0, P1 (control), P2 at t.
void qbezier_point_ref(const float *x0, const float *y0, const float *x1, const float *y1,
                       const float *x2, const float *y2, const float *t, float *x, float *y);
// End tangents of the quadratic segment xs[0..2], ys[0..2].  1 for a chord
// of length 0 (nothing but the angles written), else 0.
int32_t qsegment_tangents(const float *xs, const float *ys, float *leg0, float *leg1, float *sin0,
                          float *cos0, float *angle0, float *sin1, float *cos1, float *angle1);

// Conic arcs from S = point 0 to E = point n (0-based arrays) with control
// point S + (ax, ay) and a weight or shape value.
void conic_fit_error(int32_t n, const float *xs, const float *ys, float ax, float ay, float w,
                     float *error);
int32_t control_within_chord(float ax, float ay, float dx, float dy);
void conic_fit(int32_t n, const float *xs, const float *ys, const float *t0x, const float *t0y,
               const float *t1x, const float *t1y, float *cx, float *cy, float *shape,
               float *error);
int16_t tangent_intersection_control(int32_t n, const float *xs, const float *ys,
                                     const float *t0x, const float *t0y, const float *t1x,
                                     const float *t1y, float *cx, float *cy, float *shape);
void conic_to_cubic_handles(float x0, float y0, float ax, float ay, float shape, float ex,
                            float ey, float *h1x, float *h1y, float *h2x, float *h2y);

// Per point i of first..last the chord to the next point: lengths[i] and the
// unit direction (ux[i], uy[i]), (1, 0) for a chord of length 0.  A tangent
// point at either end of the range gets the chord before / after it as well.
void chord_directions(const int32_t *first, const int32_t *last, const int32_t *contour_first,
                      const int32_t *contour_last, const int16_t *types, const float *xs,
                      const float *ys, float *ux, float *uy, float *lengths);
