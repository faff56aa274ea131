// Geometry at a point with its neighbours and on one curve segment: joint
// angle, direction test, biarcs, arc handles, inflections and handle repair.
//
// Scalars go by pointer (inputs too) unless marked by value; point arrays are
// indexed from 1 (element 1 is a[0]) unless a routine says 0-based.  Angles
// are radians in single precision.
#pragma once

#include <cstdint>

// Angle in [0, pi] between the direction arriving at point a and the one
// leaving point b (a = b at an inner point; a = closing point, b = first
// point at a contour's start).  A zero chord next to two curve points is
// replaced by the chord two points away; pi (3.1415925) when a direction is
// still missing.  Returns 0.
int32_t joint_angle(const int16_t *types, const float *xs, const float *ys, const int32_t *a,
                    const int32_t *b, float *angle);

// Does chord direction u run between tangents a and b like an arc's chord
// between its end tangents?  result +1, -1 or 0; c1, c2 (cross products,
// absolute once the sides differ) and d1, d2 (dot products) are given back.
// Returns 0.
int32_t between_directions(const float *ux, const float *uy, const float *ax, const float *ay,
                           const float *bx, const float *by, float *c1, float *c2, float *d1,
                           float *d2, int32_t *result);

// Biarc from P (tangent tp) to Q (tangent tq): joint H, circles (r1, M1) and
// (r2, M2) with signed radii; failed 1 when there is none, else 0.
void tangent_circles(const float *px, const float *py, const float *tpx, const float *tpy,
                     const float *qx, const float *qy, const float *tqx, const float *tqy,
                     float *xh, float *yh, float *r1, float *xm1, float *ym1, float *r2,
                     float *xm2, float *ym2, int32_t *failed);

// Cubic control points approximating the arc of signed radius around
// (cx, cy) from point 1 (tangent (cos1, sin1)) to point 2.  A radius too
// small to span the chord gives the straight segment (controls on the ends).
// Returns 0.
int32_t arc_tangent_handles(const float *x1, const float *y1, const float *x2, const float *y2,
                            const float *sin1, const float *sin2, const float *cos1,
                            const float *cos2, const float *cx, const float *cy,
                            const float *radius, float *h1x, float *h1y, float *h2x, float *h2y);

// Inflection of the cubic segment i..i+3: found 1 with t in [0.1, 0.9],
// else found 0 and t 0.
void bezier_inflection(const float *xs, const float *ys, const int32_t *i, int32_t *found,
                       float *t);

// Repairs retracted handles of the cubic segment holding point i (0-based;
// first..last its closed contour).  -1 no segment or zero chord, 0 nothing
// to do, 1 repaired.
int32_t fix_retracted_handles(int32_t i, int32_t first, int32_t last, int16_t *types, float *xs,
                              float *ys);
