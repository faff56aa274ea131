// Conic arcs and quadratic pieces fitted to runs of curve samples, and the
// tangent direction of a cubic segment.
//
// A run is samples 0..n of two parallel arrays X, Y (0-based, at most
// kFitMaxSamples samples); tangents are unit vectors given as cosine and
// sine.  A conic arc from sample 0 to sample n has a control point K and a
// shoulder value s = w / (1 + w) for its weight w: 0.5 is an ordinary
// quadratic piece, 0 means "no conic".  Sums are accumulated in double and
// results stored as float.
#pragma once

#include <cstdint>

// Largest number of samples (indices 0..kFitMaxSamples-1) of one run.
const int32_t kFitMaxSamples = 512;

// Tangent angle (-pi..pi) of the cubic segment i..i+3 (1-based arrays) at t;
// t = 0 and t = 1 fall back to the next control point when a handle is
// empty.  Returns 0.
int32_t bezier_tangent_angle(const float *xs, const float *ys, int32_t i, float t, float *angle);

// Normal equations of the least-squares conic through samples 0 and n: the
// 3x3 matrix row by row, the right-hand side, and a copy of the right-hand
// side (fifteen values, not yet divided by the squared chord).
void qq_fit_lsq_normal(int32_t n, const float *X, const float *Y, double *out15);

// Least-squares conic.  1 with (u, v) absolute control, s and dev; 1 with
// only s = 0 for a singular system; 0 (nothing written) when the control
// point does not project inside the chord.
int32_t qq_fit_lsq(int32_t n, const float *X, const float *Y, float *u, float *v, float *s,
                   float *dev);

// Conic from the end tangents (conic_fit).  s is always written.
void qq_fit_tangents(int32_t n, const float *X, const float *Y, const float *c0, const float *s0,
                     const float *cn, const float *sn, float *u, float *v, float *s, float *dev);

// Splits the conic (control kx, ky relative to sample 0, shoulder s) at its
// shoulder point into two quadratic pieces with absolute controls Q1, Q2.
// dev is the first piece's deviation when that exceeds tolerance, else the
// second piece's.
void conic_split_qq(int32_t n, const float *X, const float *Y, float kx, float ky, float s,
                    float c0, float s0, float cn, float sn, float tolerance, float *q1x,
                    float *q1y, float *q2x, float *q2y, float *dev);

// O = m (tx, ty) with O - (px, py) parallel to (dx, dy); 1 and (ox, oy) when
// (px, py) lies strictly between the two directions, else 0 (nothing written).
int32_t tangent_parallel_point(float px, float py, float tx, float ty, float dx, float dy,
                               float *ox, float *oy);

// Largest distance of samples 0..n-1 from the quadratic piece sample 0,
// sample 0 + (kx, ky), sample n.  dev = 0 and result 0 when the control point
// lies on the chord's line, else 1.
int32_t qq_deviation(int32_t n, const float *X, const float *Y, float kx, float ky, float *dev);

// Control point at the crossing of the end tangents; 1 with (x1, y1) absolute
// and count = 1, or 0 with nothing written.
int32_t qq_fit_simple(int32_t n, const float *X, const float *Y, const float *c0, const float *s0,
                      const float *cn, const float *sn, float *x1, float *y1, int16_t *count);

// One conic fit used as one quadratic piece (count 1) or split into two
// (count 2); count 0 for no usable fit, unchanged when the fit is too far.
int32_t qq_refine_lsq(int32_t n, const float *X, const float *Y, const float *c0,
                      const float *s0, const float *cn, const float *sn, float *x1, float *y1,
                      float *x2, float *y2, const float *tolerance, float *dev, int16_t *count);
void qq_refine_tangents(int32_t n, const float *X, const float *Y, const float *c0,
                        const float *s0, const float *cn, const float *sn, float *x1, float *y1,
                        float *x2, float *y2, const float *tolerance, float *dev, int16_t *count);

// Covers samples 0..n (tangents C, S, source indices src) with quadratic
// pieces and writes them, scaled, to out_*[0..]: controls as 14 (source -1),
// piece ends as 15 with their sample's source.  fit_kind 0 tangent conics,
// 1 least squares, 2 least squares unless tangents_only.  written = points
// stored.  Returns 0, or 17 when the next point would not fit in capacity
// (the points before it stay).
int32_t qq_fit_run(int32_t n, const float *scale, const float *tolerance, const float *X,
                   const float *Y, const float *C, const float *S, const int32_t *src,
                   int32_t *written, int16_t *out_types, float *out_x, float *out_y,
                   int32_t *out_src, int32_t capacity, int32_t fit_kind, int16_t tangents_only);
