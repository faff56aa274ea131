// Cubic contours to quadratic contours: every cubic segment becomes two
// off-curve points and its end point.  The 32-bit layout places the two
// controls by the least-squares conic and traces each segment on stdout; the
// 64-bit layout uses the tangent conic and prints nothing.
//
// Point lists here are 0-based.  Output types: 12 first point, 14 off-curve,
// 15 on-curve; out_src names the input point each output point stands for
// (-1 for made points).  The contour table holds each contour's last index.
#pragma once

#include <cstdint>

// All contours.  Returns 0, or 17 when the output would exceed capacity (the
// points stored before stay; nothing is written past the capacity).  fit_kind
// is set to 2 for every curved segment.  A contour entry outside the list or
// before the previous contour's end is not converted.
int32_t kontbeqq2_contours(const int16_t *types, const float *xs, const float *ys,
                           const int32_t *npoints, const int32_t *ncontours,
                           const int32_t *contour_last, const float *scale,
                           const float *tolerance, int16_t *out_types, float *out_x,
                           float *out_y, int32_t *out_src, int32_t *count,
                           const int32_t *capacity, int32_t *fit_kind);
int32_t kontbeqq2_entry(const int16_t *types, const float *xs, const float *ys,
                        const int32_t *npoints, const int32_t *ncontours,
                        const int32_t *contour_last, const float *scale, const float *tolerance,
                        int16_t *out_types, float *out_x, float *out_y, int32_t *out_src,
                        int32_t *count, const int32_t *capacity, int32_t *fit_kind);

// One contour first..last appended after output index *last_out (-1 for an
// empty output).  status 0 or 17.
void kontbeqq2(int32_t *fit_kind, const int32_t *first, const int32_t *last, const float *scale,
               const int16_t *types, const float *xs, const float *ys, int16_t *out_types,
               float *out_x, float *out_y, const int32_t *capacity, int32_t *last_out,
               const float *tolerance, int32_t *status, int32_t *out_src);

// The two controls and the end of one segment sampled at k = 0..n (n = 15):
// three points written to out_*[0..2]; written = 3.
void betoqq2(int32_t n, const float *scale, const float *tolerance, const float *X,
             const float *Y, const float *C, const float *S, const int32_t *src,
             int32_t *written, int16_t *out_types, float *out_x, float *out_y, int32_t *out_src);

// Controls Q1, Q2 of one sampled segment: status 2 when placed, else 0.
void qqtncn2(int32_t n, const float *X, const float *Y, const float *c0, const float *s0,
             const float *cn, const float *sn, float *q1x, float *q1y, float *q2x, float *q2y,
             const float *tolerance, float *dev, int16_t *status);
