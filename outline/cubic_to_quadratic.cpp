/*
 * Rewrites cubic contours as quadratic ones, one input point or one whole segment at a time.
 * kontbeqq2 walks a contour and checks the room before anything is stored; convert_segment samples
 * a curve at 16 parameters with its tangents, and betoqq2 turns the samples into two controls and
 * an end point. qqtncn2 fits a conic to the samples and splits it into the two controls. Fitting
 * and tolerance work in input units, and the scale is applied only as points are stored.
 */
#include "outline/cubic_to_quadratic.h"

#include <cmath>
#include <cstdio>

#include "outline/contour_table.h"
#include "outline/outline_geometry.h"
#include "outline/plane_geometry.h"
#include "outline/point_types.h"
#include "outline/quadratic_fit.h"
#include "outline/rws_status.h"

namespace {

const int32_t kSegmentSteps = 15;

#ifdef GW_LAYOUT32
const bool kTrace = true;
#else
const bool kTrace = false;
#endif

}  // namespace

void qqtncn2(int32_t n, const float *X, const float *Y, const float *c0, const float *s0,
             const float *cn, const float *sn, float *q1x, float *q1y, float *q2x, float *q2y,
             const float *tolerance, float *dev, int16_t *status)
{
    float u = 0.0f, v = 0.0f, s = 0.0f, fit_dev = 0.0f;
#ifdef GW_LAYOUT32
    // A failed fit is turned into s = 0, the value that means no conic below.
    if (qq_fit_lsq(n, X, Y, &u, &v, &s, &fit_dev) == 0)
        s = 0.0f;
#else
    qq_fit_tangents(n, X, Y, c0, s0, cn, sn, &u, &v, &s, &fit_dev);
    if (s >= 1.0f)  // opposite end tangents: no control point
        s = 0.0f;
#endif
    if (kTrace)
        std::printf(" qqtncn2 u,v,s,dmax %f %f %f %f \n", u, v, s, fit_dev);
    *status = 0;
    // With s at 0 or less the control outputs and dev are left as the caller set them, and status
    // 0 tells betoqq2 to find its own controls.
    if (s > 0.0f) {
        conic_split_qq(n, X, Y, u - X[0], v - Y[0], s, *c0, *s0, *cn, *sn, *tolerance, q1x, q1y,
                       q2x, q2y, dev);
        *status = 2;
    }
}

void betoqq2(int32_t n, const float *scale, const float *tolerance, const float *X,
             const float *Y, const float *C, const float *S, const int32_t *src,
             int32_t *written, int16_t *out_types, float *out_x, float *out_y, int32_t *out_src)
{
    float q1x = 0.0f, q1y = 0.0f, q2x = 0.0f, q2y = 0.0f, dev = 0.0f;
    int16_t status = 0;
    qqtncn2(n, X, Y, &C[0], &S[0], &C[n], &S[n], &q1x, &q1y, &q2x, &q2y, tolerance, &dev,
            &status);
    if (kTrace)
        std::printf("betoqq2 :  %f %f %f %f %d %f \n", q1x, q1y, q2x, q2y, status, dev);
    const float f = *scale;
    float cx[2] = {q1x, q2x}, cy[2] = {q1y, q2y};
    // Without a conic the controls are points on the curve itself at a third and two thirds of the
    // samples: indices 5 and 10 for n = 15.
    if (status != 2) {
        cx[0] = X[n / 3];
        cy[0] = Y[n / 3];
        cx[1] = X[2 * n / 3];
        cy[1] = Y[2 * n / 3];
    }
    for (int32_t k = 0; k < 2; ++k) {
        out_types[k] = kCurve;
        out_x[k] = cx[k] * f;
        out_y[k] = cy[k] * f;
        out_src[k] = -1;
    }
    out_types[2] = kTangent;
    out_x[2] = X[n] * f;
    out_y[2] = Y[n] * f;
    out_src[2] = src[n];
    *written = 3;
}

namespace {

// One cubic segment a..a+3 (0-based) appended at out index *count.
void convert_segment(const int16_t *types, const float *xs, const float *ys, int32_t i,
                     const float *scale, const float *tolerance, int16_t *out_types,
                     float *out_x, float *out_y, int32_t *out_src, int32_t *count,
                     int32_t *fit_kind)
{
    // i is the first control, so the segment runs from the point before it to the point two after
    // it. The caller must make sure that i - 1 lies in the contour.
    const int32_t a = i - 1, b = i + 2;
    const int32_t one_based = a + 1;
    int32_t found = 0;
    float t_inflection = 0.0f;
    bezier_inflection(xs, ys, &one_based, &found, &t_inflection);

    float X[kSegmentSteps + 1], Y[kSegmentSteps + 1], C[kSegmentSteps + 1], S[kSegmentSteps + 1];
    int32_t src[kSegmentSteps + 1];
    // np1 and np2 feed only the trace. They add up to 17, one more than the 16 samples, because
    // the dividing sample counts in both parts: an inflection at t = 0.5 has samples 0 to 7 before
    // it, giving 9 and 8.
    int32_t np1 = 1;
    for (int32_t k = 0; k <= kSegmentSteps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(kSegmentSteps);
        bezier_point(xs, ys, &one_based, &t, &X[k], &Y[k]);
        float angle = 0.0f;
        bezier_tangent_angle(xs, ys, one_based, t, &angle);
        C[k] = std::cos(angle);
        S[k] = std::sin(angle);
        src[k] = -1;
        if (found && t < t_inflection)
            ++np1;
    }
    src[0] = a;
    src[kSegmentSteps] = b;
    const int32_t np2 = 17 - np1;
    if (kTrace && found) {
        std::printf("inflection ? , %d, at t= %f , kanf, kend %d %d\n", found, t_inflection, a, b);
        std::printf(" foundinflection np,np1,np2 %d %d  %d %d \n", found, kSegmentSteps, np1, np2);
    }
    // Equal end directions alone do not prove a straight line, since an S-shaped curve can leave
    // and arrive in the same direction. Only when no inflection is found as well is the segment
    // treated as straight.
    const bool equal_ends = C[0] == C[kSegmentSteps] && S[0] == S[kSegmentSteps];
    if (kTrace && equal_ends && found == 1) {
        std::printf("equal tangents but found inflection at dig %d. no straight line.\n", i);
        std::printf("Found inflection but first part consists of %d and second of %d, no devision!\n",
                    np1, np2);
    }
    const float f = *scale;
    if (equal_ends && !found) {
        if (kTrace)
            std::printf("equal tangents but found & no inflection = straight line.\n");
        const int32_t picks[3] = {kSegmentSteps / 3, 2 * kSegmentSteps / 3, kSegmentSteps};
        for (int32_t k = 0; k < 3; ++k) {
            out_types[*count] = k < 2 ? kCurve : kTangent;
            out_x[*count] = X[picks[k]] * f;
            out_y[*count] = Y[picks[k]] * f;
            out_src[*count] = k < 2 ? -1 : b;
            ++*count;
        }
        // Leaves before fit_kind is set, so a straight segment does not count as a curved one.
        return;
    }
    *fit_kind = 2;
    int32_t written = 0;
    betoqq2(kSegmentSteps, scale, tolerance, X, Y, C, S, src, &written, out_types + *count,
            out_x + *count, out_y + *count, out_src + *count);
    *count += written;
}

}  // namespace

void kontbeqq2(int32_t *fit_kind, const int32_t *first, const int32_t *last, const float *scale,
               const int16_t *types, const float *xs, const float *ys, int16_t *out_types,
               float *out_x, float *out_y, const int32_t *capacity, int32_t *last_out,
               const float *tolerance, int32_t *status, int32_t *out_src)
{
    const int32_t f = *first, l = *last, cap = *capacity;
    // The output index continues after the points of earlier contours; -1 in last_out starts at
    // index 0.
    int32_t count = *last_out + 1;
    *status = 0;
    const float sc = *scale;
    int32_t i = f;
    while (i <= l) {
        const int16_t t = types[i];
        int32_t need = 0;
        bool segment = false;
        if (t == kStart || t == kCorner || t == kTangent) {
            // A segment needs i > f because its start point is i - 1, which has already been
            // stored by an earlier step. The bound on i + 2 is tested before types[i + 1] is read.
            need = 1;
        } else if (t == kCurve && i > f && i + 2 <= l && types[i + 1] == kCurve) {
            need = 3;
            segment = true;
        }
        if (need == 0) {
            // Other types, and control points without their segment, are dropped.
            ++i;
            continue;
        }
        // A segment is stored whole or not at all: with capacity 10 and 8 points stored, its 3
        // points do not fit, so the walk stops and the last two places stay empty.
        if (count < 0 || count + need > cap) {
            *status = RWS_FULL;
            break;
        }
        if (segment) {
            convert_segment(types, xs, ys, i, scale, tolerance, out_types, out_x, out_y, out_src,
                            &count, fit_kind);
            // Skips both controls and the end point, which convert_segment has already written.
            // Types 12, 14, 14, 13 therefore give one start point and one group of three.
            i += 3;
        } else {
            // Corners and tangent points both come out as kTangent, so the difference between them
            // is lost in the output.
            out_types[count] = t == kStart ? kStart : kTangent;
            out_x[count] = xs[i] * sc;
            out_y[count] = ys[i] * sc;
            out_src[count] = i;
            ++count;
            ++i;
        }
    }
    *last_out = count - 1;
}

int32_t kontbeqq2_contours(const int16_t *types, const float *xs, const float *ys,
                           const int32_t *npoints, const int32_t *ncontours,
                           const int32_t *contour_last, const float *scale,
                           const float *tolerance, int16_t *out_types, float *out_x,
                           float *out_y, int32_t *out_src, int32_t *count,
                           const int32_t *capacity, int32_t *fit_kind)
{
    // The table walk chooses the ranges and calls back once per contour; last_out and status carry
    // the output position and the full condition between kontbeqq2 and that walk.
    return convert_contour_table(
        types, xs, ys, *npoints, *ncontours, contour_last, *scale, 2, out_types, out_x, out_y,
        out_src, *capacity, count,
        [&](int32_t first, int32_t last, int32_t *last_out, int32_t *status) {
            kontbeqq2(fit_kind, &first, &last, scale, types, xs, ys, out_types, out_x, out_y,
                      capacity, last_out, tolerance, status, out_src);
        });
}

int32_t kontbeqq2_entry(const int16_t *types, const float *xs, const float *ys,
                        const int32_t *npoints, const int32_t *ncontours,
                        const int32_t *contour_last, const float *scale, const float *tolerance,
                        int16_t *out_types, float *out_x, float *out_y, int32_t *out_src,
                        int32_t *count, const int32_t *capacity, int32_t *fit_kind)
{
    return kontbeqq2_contours(types, xs, ys, npoints, ncontours, contour_last, scale, tolerance,
                              out_types, out_x, out_y, out_src, count, capacity, fit_kind);
}
