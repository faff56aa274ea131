/*
 * Measures and constructs the pieces of curves an outline is made of: the angle at a joint, two
 * circles joining given tangents, handles for an arc, the inflection of a cubic and handles that
 * sit on their end points. The circle construction relies on the direction test before it for its
 * signs, sines and cosines. Results go back through pointers, and a degenerate case is reported by
 * a flag, a result code or a fallback value. The routines mix 1-based and 0-based indices, so each
 * has to be called in its own convention.
 */
#include "outline/outline_geometry.h"

#include "outline/contour_directory.h"
#include "outline/plane_geometry.h"
#include "outline/point_types.h"

#include <cmath>

int32_t joint_angle(const int16_t *types, const float *xs, const float *ys, const int32_t *a,
                    const int32_t *b, float *angle)
{
    // Both positions are 1-based: the direction arriving at a is compared with the one leaving b.
    // Point b must have a point after it, while a may be the first.
    const int32_t ia = *a, ib = *b;
    // 1-based views
    const int16_t *ty = types - 1;
    const float *x = xs - 1;
    const float *y = ys - 1;
    float inx = 0.0f, iny = 0.0f;
    if (ia >= 2) {
        inx = x[ia] - x[ia - 1];
        iny = y[ia] - y[ia - 1];
        // A handle lying on its end point gives no direction, so the segment's other handle is
        // used.
        if (inx == 0.0f && iny == 0.0f && ty[ia - 1] == kCurve && ia >= 3 && ty[ia - 2] == kCurve) {
            inx = x[ia] - x[ia - 2];
            iny = y[ia] - y[ia - 2];
        }
    }
    float outx = x[ib + 1] - x[ib], outy = y[ib + 1] - y[ib];
    if (outx == 0.0f && outy == 0.0f && ty[ib + 1] == kCurve && ty[ib + 2] == kCurve) {
        outx = x[ib + 2] - x[ib];
        outy = y[ib + 2] - y[ib];
    }
    // Without a direction on either side the angle is taken as a full reversal; this also covers a
    // at the first point.
    if ((inx == 0.0f && iny == 0.0f) || (outx == 0.0f && outy == 0.0f)) {
        *angle = 3.1415925f;
        return 0;
    }
    // The result is 0 for going straight on; arriving along (1,0) and leaving along (0,1) gives
    // cross 1, dot 0 and a quarter turn.
    const float cross = inx * outy - outx * iny;
    const float dot = iny * outy + inx * outx;
    *angle = std::fabs(std::atan2(cross, dot));
    return 0;
}

int32_t between_directions(const float *ux, const float *uy, const float *ax, const float *ay,
                           const float *bx, const float *by, float *c1, float *c2, float *d1,
                           float *d2, int32_t *result)
{
    *result = 1;
    *c1 = *ay * *ux - *uy * *ax;
    *c2 = *by * *ux - *uy * *bx;
    // Equal signs put both directions on the same side of u, so u is not between them. d1 and d2
    // are not written on this exit or the next.
    if (*c1 * *c2 > 0.0f) {
        *result = 0;
        return 0;
    }
    // The sign records which side a is on: for u = (1,0), a = (0.8,0.6), b = (0.8,-0.6), c1 is 0.6
    // and the result is -1. From here c1 and c2 are plain magnitudes.
    if (*c1 > 0.0f)
        *result = -1;
    *c1 = std::fabs(*c1);
    *c2 = std::fabs(*c2);
    if (*c1 < 0.0015f || *c2 < 0.0015f) {
        *result = 0;
        return 0;
    }
    *d1 = *ay * *uy + *ax * *ux;
    *d2 = *by * *uy + *bx * *ux;
    // For unit vectors this rejects directions more than about 84 degrees away from u.
    if (*d1 < 0.1f || *d2 < 0.1f)
        *result = 0;
    return 0;
}

void tangent_circles(const float *px, const float *py, const float *tpx, const float *tpy,
                     const float *qx, const float *qy, const float *tqx, const float *tqy,
                     float *xh, float *yh, float *r1, float *xm1, float *ym1, float *r2,
                     float *xm2, float *ym2, int32_t *failed)
{
    *failed = 0;
    float len, ux, uy;
    unit_direction(px, py, qx, qy, &len, &ux, &uy);
    float c1 = 0, c2 = 0, d1 = 0, d2 = 0;
    int32_t s = 0;
    between_directions(&ux, &uy, tpx, tpy, tqx, tqy, &c1, &c2, &d1, &d2, &s);
    // The outputs other than the flag are left unwritten on failure.
    if (s == 0) {
        *failed = 1;
        return;
    }
    // The chord is divided into rho1 and rho2 at the foot of the meeting point h, where both
    // circles run parallel to it. Radii are signed, negative with the centre right of the tangent.
    // For p = (0,0), q = (10,0) and tangents (0.8,0.6) and (0.8,-0.6), both parts are 5, both
    // radii about -8.33, and h is about (5,1.67).
    const float den = c1 * (1.0f - d2) + c2 * (1.0f - d1);
    if (den == 0.0f) {
        *failed = 1;
        return;
    }
    const float rho2 = (1.0f - d1) * c2 * len / den;
    if (rho2 == 0.0f) {
        *failed = 1;
        return;
    }
    const float rho1 = len - rho2;
    if (rho1 == 0.0f) {
        *failed = 1;
        return;
    }
    *r1 = static_cast<float>(s) * rho1 / c1;
    *r2 = static_cast<float>(s) * rho2 / c2;
    *xm1 = *px - *tpy * *r1;
    *ym1 = *py + *tpx * *r1;
    *xm2 = *qx - *tqy * *r2;
    *ym2 = *qy + *tqx * *r2;
    *xh = *xm1 + uy * *r1;
    *yh = *ym1 - ux * *r1;
}

int32_t arc_tangent_handles(const float *x1, const float *y1, const float *x2, const float *y2,
                            const float *sin1, const float *sin2, const float *cos1,
                            const float *cos2, const float *cx, const float *cy,
                            const float *radius, float *h1x, float *h1y, float *h2x, float *h2y)
{
    float len, ux, uy;
    unit_direction(x1, y1, x2, y2, &len, &ux, &uy);
    const float a1 = std::atan2(*sin1, *cos1);
    const float mx = (*x1 + *x2) / 2.0f, my = (*y1 + *y2) / 2.0f;
    const float h = len / 2.0f;
    const float r = *radius;
    const float under = r * r - h * h;
    // Written as a negation so that a NaN also takes the straight fallback.
    if (!(under >= 0.0f)) {
        // No circle of that radius spans the chord: take the straight segment.
        *h1x = *x1;
        *h1y = *y1;
        *h2x = *x2;
        *h2y = *y2;
        return 0;
    }
    const float w = std::sqrt(under);
    // The height of the arc over its chord, with the radius's sign: chord 8 and radius 5 give h =
    // 4, w = 3 and g = 2.
    const float g = r > 0.0f ? r - w : r + w;
    float vl, vx, vy;
    unit_direction(cx, cy, &mx, &my, &vl, &vx, &vy);
    // A cubic reaches three quarters of the height of two level handles, so they are placed at 4/3
    // of the arc's height.
    const float f = 4.0f / 3.0f * g;
    const float tx = r >= 0.0f ? mx + f * vx : mx - f * vx;
    const float ty = r >= 0.0f ? my + f * vy : my - f * vy;
    const float a3 = std::atan2(uy, ux);
    float diff;
    angle_difference(&a3, &a1, &diff);
    const float t = std::tan(diff);
    // A tangent along the chord would make the division by t below blow up, so the handles stay on
    // the end points.
    if (std::fabs(static_cast<double>(t)) <= 0.0001) {
        *h1x = *x1;
        *h1y = *y1;
        *h2x = *x2;
        *h2y = *y2;
        return 0;
    }
    // Slides the handles along their line until they meet the end tangent: h = 4, f = 8/3 and t =
    // 4/3 give k = 2.
    const float k = h - f / t;
    *h1x = tx - k * ux;
    *h1y = ty - k * uy;
    *h2x = tx + k * ux;
    *h2y = ty + k * uy;
    return 0;
}

void bezier_inflection(const float *xs, const float *ys, const int32_t *i, int32_t *found,
                       float *t)
{
    *found = 0;
    *t = 0.0f;
    const float *x = xs + (*i - 1), *y = ys + (*i - 1);
    const float ax = x[1] - x[0], ay = y[1] - y[0];
    const float bx = x[2] - 2.0f * x[1] + x[0], by = y[2] - 2.0f * y[1] + y[0];
    const float cx = x[3] + 3.0f * x[1] - x[0] - 3.0f * x[2];
    const float cy = y[3] + 3.0f * y[1] - y[0] - 3.0f * y[2];
    // The curvature's sign follows D t² + A t + B, built from cross products of the curve's
    // coefficients, so its zeros are the inflection candidates. For (0,0), (1,1), (2,-1), (3,0), D
    // is 0, A is 6 and B is -3, which gives t = 0.5.
    const float D = cy * bx - by * cx;
    const float A = cy * ax - ay * cx;
    const float B = by * ax - ay * bx;
    float root = 0.0f;
    if (D == 0.0f) {
        if (A == 0.0f)
            return;
        root = -B / A;
    } else {
        const float h = (A / 2.0f) / D, q = B / D;
        const float disc = h * h - q;
        if (disc < 0.0f)
            return;
        const float sq = std::sqrt(disc);
        const float t1 = sq - h, t2 = -h - sq;
        if ((t1 <= 0.0f && t2 <= 0.0f) || (t1 >= 1.0f && t2 >= 1.0f) ||
            (t1 <= 0.0f && t2 >= 1.0f) || (t2 <= 0.0f && t1 >= 1.0f))
            return;
        const bool in1 = t1 > 0.0f && t1 < 1.0f, in2 = t2 > 0.0f && t2 < 1.0f;
        if (in1 && in2) {
            const float s = t1 < t2 ? t1 : t2, l = t1 < t2 ? t2 : t1;
            // Of two inflections the one nearer the middle is kept: 0.2 and 0.7 give 0.7.
            root = s <= 1.0f - l ? l : s;
        } else {
            root = in1 ? t1 : t2;
        }
    }
    // Inflections in the outer tenths of the segment are reported as not found.
    if (root >= 0.1f && root <= 0.9f) {
        *found = 1;
        *t = root;
    }
}

namespace {

// ux and uy are to be passed together or not at all, since only ux is tested.
float distance_or_zero(const float *xs, const float *ys, int32_t a, int32_t b, float *ux = nullptr,
                       float *uy = nullptr)
{
    float len, dx, dy;
    unit_direction2(&xs[a], &ys[a], &xs[b], &ys[b], &len, &dx, &dy);
    if (ux) {
        *ux = dx;
        *uy = dy;
    }
    return len;
}

} // namespace

// Returns 1 when handles were moved, 0 when neither lies on its own end point, and -1 when no
// usable segment is found at i.
int32_t fix_retracted_handles(int32_t i, int32_t first, int32_t last, int16_t *types, float *xs,
                              float *ys)
{
    if (i < first || i > last || first >= last)
        return -1;
    if (types[i] != kCurve) {
        i = nextind(first, last, 1, i);
        if (types[i] != kCurve)
            return -1;
    }
    const int32_t p = nextind(first, last, -1, i);
    int32_t p0, c1, c2, p3;
    // An on-curve point before i makes i the first handle; otherwise i is taken as the second.
    if (types[p] == kCorner || types[p] == kTangent) {
        p0 = p;
        c1 = i;
        c2 = nextind(first, last, 1, i);
        p3 = nextind(first, last, 1, c2);
    } else {
        p0 = nextind(first, last, -1, p);
        c1 = p;
        c2 = i;
        p3 = nextind(first, last, 1, i);
    }
    float ux, uy;
    const float len = distance_or_zero(xs, ys, p0, p3, &ux, &uy);
    if (len == 0.0f)
        return -1;
    const float d01 = distance_or_zero(xs, ys, p0, c1);
    const float d02 = distance_or_zero(xs, ys, p0, c2);
    const float d31 = distance_or_zero(xs, ys, p3, c1);
    const float d32 = distance_or_zero(xs, ys, p3, c2);
    if (d01 > 0.0f && d32 > 0.0f)
        return 0;
    // Both handles on one end, or each on its own, leave no shape to preserve, so they go to the
    // thirds of the chord: about 10 and 20 on a chord of 30.
    if ((d01 == 0.0f && d02 == 0.0f) || (d31 == 0.0f && d32 == 0.0f) ||
        (d01 == 0.0f && d32 == 0.0f)) {
        xs[c1] = static_cast<float>(xs[p0] + 0.33333 * len * ux);
        ys[c1] = static_cast<float>(ys[p0] + 0.33333 * len * uy);
        xs[c2] = static_cast<float>(xs[p0] + 0.66667 * len * ux);
        ys[c2] = static_cast<float>(ys[p0] + 0.66667 * len * uy);
        return 1;
    }
    // Only the first handle is retracted: it moves a tenth of the way towards the second, 2 units
    // if that is 20 away. The test above ensures that distance is not zero.
    if (d01 == 0.0f) {
        float vx, vy;
        distance_or_zero(xs, ys, p0, c2, &vx, &vy);
        xs[c1] = xs[p0] + 0.1f * d02 * vx;
        ys[c1] = ys[p0] + 0.1f * d02 * vy;
        return 1;
    }
    // What remains is a retracted second handle, drawn out from p3 towards the first in the same
    // way.
    float vx, vy;
    distance_or_zero(xs, ys, p3, c1, &vx, &vy);
    xs[c2] = xs[p3] + 0.1f * d31 * vx;
    ys[c2] = ys[p3] + 0.1f * d31 * vy;
    return 1;
}
