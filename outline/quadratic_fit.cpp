/*
 * Covers runs of curve samples with quadratic pieces. For each piece, qq_fit_run first tries the
 * control where the end tangents cross; if that deviates too much, a conic is fitted by least
 * squares or from the tangents and used as one quadratic or split into two. If the result is still
 * too far off, the piece is shortened and tried again, and the next piece starts where the
 * accepted one ended. Inside the helpers a control is usually relative to the piece's first
 * sample, while controls handed back to the run are absolute. The tangent angle of a cubic is
 * computed independently of all this.
 */
#include "outline/quadratic_fit.h"

#include <cmath>

#include "outline/plane_geometry.h"
#include "outline/point_types.h"
#include "outline/rws_status.h"

int32_t bezier_tangent_angle(const float *xs, const float *ys, int32_t i, float t, float *angle)
{
    // Shifts the 1-based index so that x[0] to x[3] are the segment's four points.
    const float *x = xs + (i - 1), *y = ys + (i - 1);
    float tx, ty;
    if (t == 0.0f) {
        tx = x[1] - x[0];
        ty = y[1] - y[0];
        // Only the next control is tried; if that coincides as well, the angle comes out as 0.
        if (tx == 0.0f && ty == 0.0f) {
            tx = x[2] - x[0];
            ty = y[2] - y[0];
        }
    } else if (t == 1.0f) {
        tx = x[3] - x[2];
        ty = y[3] - y[2];
        if (tx == 0.0f && ty == 0.0f) {
            tx = x[3] - x[1];
            ty = y[3] - y[1];
        }
    } else {
        const float u = 1.0f - t;
        // Weights of the cubic's derivative; b1 and b2 get their factor 3 where they are used. At
        // t = 0.5 the full weights are -0.75, -0.75, 0.75 and 0.75. They sum to 0, so moving the
        // segment does not change the angle.
        const float b0 = -3.0f * u * u;
        const float b1 = 1.0f - 4.0f * t + 3.0f * t * t;
        const float b2 = 2.0f * t - 3.0f * t * t;
        const float b3 = 3.0f * t * t;
        tx = x[0] * b0 + 3.0f * x[1] * b1 + 3.0f * x[2] * b2 + x[3] * b3;
        ty = y[0] * b0 + 3.0f * y[1] * b1 + 3.0f * y[2] * b2 + y[3] * b3;
    }
    *angle = (tx == 0.0f && ty == 0.0f) ? 0.0f : std::atan2(ty, tx);
    return 0;
}

void qq_fit_lsq_normal(int32_t n, const float *X, const float *Y, double *out)
{
    for (int32_t k = 0; k < 15; ++k)
        out[k] = 0.0;
    const double DX = X[n] - X[0], DY = Y[n] - Y[0];
    // Only inner samples contribute. With n = 1 all sums stay 0 and qq_fit_lsq finds a singular
    // system.
    for (int32_t p = 1; p < n; ++p) {
        const double dx = X[p] - X[0], dy = Y[p] - Y[0];
        // Each row is r . (a, b, c) = q. All four terms vanish at both chord ends, so the conic
        // passes through them whatever the solution is. For a chord (4,0) and a sample at (2,1), r
        // = (-1, 4, 0) and q = 4.
        const double r[3] = {DY * dy - dy * dy, DX * dx - dx * dx, DY * dx + DX * dy - 2.0 * dx * dy};
        const double q = DX * dy - DY * dx;
        for (int32_t j = 0; j < 3; ++j) {
            for (int32_t k = 0; k < 3; ++k)
                out[3 * j + k] += r[j] * r[k];
            out[9 + j] += r[j] * q;
        }
    }
    for (int32_t j = 0; j < 3; ++j)
        out[12 + j] = out[9 + j];
}

namespace {

double det3(const double m[9])
{
    // Cofactors along the first column.
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[3] * (m[1] * m[8] - m[2] * m[7]) +
           m[6] * (m[1] * m[5] - m[2] * m[4]);
}

}  // namespace

int32_t qq_fit_lsq(int32_t n, const float *X, const float *Y, float *u, float *v, float *s,
                   float *dev)
{
    double eq[15];
    qq_fit_lsq_normal(n, X, Y, eq);
    const float DXf = X[n] - X[0], DYf = Y[n] - Y[0];
    const double DX = DXf, DY = DYf;
    const double chord2 = DX * DX + DY * DY;
    // Start and end coincide. The negated test also catches NaN, as does the one on the
    // determinant; u, v and dev stay unwritten.
    if (!(chord2 > 0.0)) {
        *s = 0.0f;
        return 1;
    }
    // Dividing both sides by the squared chord leaves the solution unchanged but scales the
    // determinant that is compared with 1e-7.
    double M[9], R[3];
    for (int32_t k = 0; k < 9; ++k)
        M[k] = eq[k] / chord2;
    for (int32_t k = 0; k < 3; ++k)
        R[k] = eq[9 + k] / chord2;
    const double det = det3(M);
    // The matrix rank is at most the number of inner samples, so apart from rounding a run needs n
    // >= 4 to pass.
    if (!(std::fabs(det) > 1e-7)) {
        *s = 0.0f;
        return 1;
    }
    double sol[3];
    // Cramer's rule: column c of the matrix is replaced by the right-hand side.
    for (int32_t c = 0; c < 3; ++c) {
        double m[9];
        for (int32_t k = 0; k < 9; ++k)
            m[k] = (k % 3 == c) ? R[k / 3] : M[k];
        sol[c] = det3(m) / det;
    }
    const double a = sol[0], b = sol[1], c = sol[2];
    // The crossing of the conic's tangents at both chord ends. For chord (4,0) and a = 0, b = 1, c
    // = 0 it is (2,2).
    const float kx = static_cast<float>(0.5 * (DX - DX * c - DY * a));
    const float ky = static_cast<float>(0.5 * (DY + DX * b + DY * c));
    if (!control_within_chord(kx, ky, DXf, DYf))
        return 0;
    const double g = a * b + 1.0 - c * c;
    // g = 1 is a parabola with w = 1 and s = 0.5; g = 4 gives w = 0.5 and s = 1/3. Without a
    // positive g the weight falls back to 1.
    const float w = g > 0.0 ? static_cast<float>(1.0 / std::sqrt(g)) : 1.0f;
    conic_fit_error(n, X, Y, kx, ky, w, dev);
    *u = kx + X[0];
    *v = ky + Y[0];
    *s = w / (w + 1.0f);
    return 1;
}

void qq_fit_tangents(int32_t n, const float *X, const float *Y, const float *c0, const float *s0,
                     const float *cn, const float *sn, float *u, float *v, float *s, float *dev)
{
    conic_fit(n, X, Y, c0, s0, cn, sn, u, v, s, dev);
}

int32_t tangent_parallel_point(float px, float py, float tx, float ty, float dx, float dy,
                               float *ox, float *oy)
{
    const double den = static_cast<double>(tx) * dy - static_cast<double>(ty) * dx;
    if (den == 0.0)
        return 0;
    const double m = static_cast<double>(dy) * px - static_cast<double>(dx) * py;
    const double o = static_cast<double>(ty) * px - static_cast<double>(tx) * py;
    // The point lies strictly between the directions when its cross products with them have
    // opposite signs. For p = (2,1), t = (0,1), d = (1,0): m = -1, o = 2, den = -1, so lambda = 1
    // and O = (0,1).
    if (!((m > 0.0 && o < 0.0) || (m < 0.0 && o > 0.0)))
        return 0;
    const double lambda = m / den;
    *ox = static_cast<float>(tx * lambda);
    *oy = static_cast<float>(ty * lambda);
    return 1;
}

int32_t qq_deviation(int32_t n, const float *X, const float *Y, float kx, float ky, float *dev)
{
    *dev = 0.0f;
    const float ex = X[n] - X[0], ey = Y[n] - Y[0];
    // A dev of 0 here does not mean a good fit; only the result 0 tells the two apart.
    if (2.0f * (ex * ky - ey * kx) == 0.0f)
        return 0;
    conic_fit_error(n, X, Y, kx, ky, 1.0f, dev);
    return 1;
}

void conic_split_qq(int32_t n, const float *X, const float *Y, float kx, float ky, float s,
                    float c0, float s0, float cn, float sn, float tolerance, float *q1x,
                    float *q1y, float *q2x, float *q2y, float *dev)
{
    // The sample copies below hold at most kFitMaxSamples entries.
    if (n < 1 || n >= kFitMaxSamples) {
        *dev = 99.0f;
        return;
    }
    // Needs s < 1, which refine_from_fit checks before calling. s = 0.75 gives w = 3.
    const float w = s / (1.0f - s);
    const float dx = X[n] - X[0], dy = Y[n] - Y[0];
    // The conic at its middle parameter, relative to sample 0. For K = (2,2) and chord (4,0), w =
    // 1 gives the shoulder (2,1) and w = 3 gives (2,1.5).
    const float den = (w - 1.0f) * 0.5f + 1.0f;
    const float hx = (0.5f * w * kx + 0.25f * dx) / den;
    const float hy = (0.5f * w * ky + 0.25f * dy) / den;
    const float len = std::sqrt(dx * dx + dy * dy);
    const float ex = len > 0.0f ? dx / len : 0.0f, ey = len > 0.0f ? dy / len : 0.0f;
    float a1x = 0.0f, a1y = 0.0f, a2x = 0.0f, a2y = 0.0f;
    // The tangent at the shoulder is parallel to the chord. Q1 is therefore where the start
    // tangent meets that line, and Q2 where the end tangent meets it, computed relative to the
    // shoulder.
    if (!tangent_parallel_point(hx, hy, c0, s0, ex, ey, &a1x, &a1y))
        a1x = a1y = 0.0f;
    if (!tangent_parallel_point(dx - hx, dy - hy, ex, ey, cn, sn, &a2x, &a2y))
        a2x = a2y = 0.0f;
    *q1x = X[0] + a1x;
    *q1y = Y[0] + a1y;
    *q2x = X[0] + hx + a2x;
    *q2y = Y[0] + hy + a2y;

    float px[kFitMaxSamples + 1], py[kFitMaxSamples + 1];
    const float h2 = hx * hx + hy * hy;
    int32_t k = 0;
    for (int32_t i = 0; i <= n - 1; ++i) {
        px[k] = X[i] - X[0];
        py[k] = Y[i] - Y[0];
        ++k;
        if (px[k - 1] * px[k - 1] + py[k - 1] * py[k - 1] >= h2)
            break;
    }
    // The first sample at least as far from sample 0 as the shoulder is replaced by the shoulder,
    // so the first piece is measured up to its true end.
    px[k - 1] = hx;
    py[k - 1] = hy;
    qq_deviation(k - 1, px, py, a1x, a1y, dev);
    if (*dev > tolerance)
        return;

    int32_t m = 0;
    // Absolute coordinates here, relative ones above: qq_deviation accepts both because the
    // control is given relative to the piece's first sample.
    px[m] = X[0] + hx;
    py[m] = Y[0] + hy;
    ++m;
    const int32_t end = n - 1 > k ? n - 1 : k;
    for (int32_t i = k; i <= end; ++i, ++m) {
        px[m] = X[i];
        py[m] = Y[i];
    }
    qq_deviation(m - 1, px, py, a2x, a2y, dev);
}

int32_t qq_fit_simple(int32_t n, const float *X, const float *Y, const float *c0, const float *s0,
                      const float *cn, const float *sn, float *x1, float *y1, int16_t *count)
{
    float cx, cy, shape;
    if (!tangent_intersection_control(n, X, Y, c0, s0, cn, sn, &cx, &cy, &shape))
        return 0;
    *x1 = cx;
    *y1 = cy;
    *count = 1;
    return 1;
}

namespace {

// Steps 2 to 5 shared by both refinements, after the fit.
void refine_from_fit(int32_t n, const float *X, const float *Y, const float *c0, const float *s0,
                     const float *cn, const float *sn, float u, float v, float s, float fit_dev,
                     float *x1, float *y1, float *x2, float *y2, float tol, float *dev,
                     int16_t *count)
{
    // No conic. With count 0 the run stores just the end point, which makes the piece a straight
    // line.
    if (!(s > 0.0f)) {
        *count = 0;
        return;
    }
    *dev = fit_dev;
    // s = 1 is the U-turn of the tangent conic: no control point exists.
    if (fit_dev > tol || s >= 1.0f)
        return;
    const float kx = u - X[0], ky = v - Y[0];
    if (!qq_deviation(n, X, Y, kx, ky, dev)) {
        *count = 0;
        return;
    }
    // The conic's control is first tried with weight 1, as an ordinary quadratic; the split is
    // made only if that misses the tolerance.
    if (!(*dev > tol)) {
        *count = 1;
        *x1 = u;
        *y1 = v;
        return;
    }
    conic_split_qq(n, X, Y, kx, ky, s, *c0, *s0, *cn, *sn, tol, x1, y1, x2, y2, dev);
    // Otherwise count stays as it was and the large dev tells qq_fit_run to shorten the piece.
    if (!(*dev > tol))
        *count = 2;
}

}  // namespace

int32_t qq_refine_lsq(int32_t n, const float *X, const float *Y, const float *c0,
                      const float *s0, const float *cn, const float *sn, float *x1, float *y1,
                      float *x2, float *y2, const float *tolerance, float *dev, int16_t *count)
{
    float u = 0.0f, v = 0.0f, s = 0.0f, d = 0.0f;
    const int32_t r = qq_fit_lsq(n, X, Y, &u, &v, &s, &d);
    // Result 0 makes the run retry with the tangents. A singular system returns 1 with s = 0
    // instead and ends as count 0, without a retry.
    if (r == 0)
        return 0;
    refine_from_fit(n, X, Y, c0, s0, cn, sn, u, v, s, d, x1, y1, x2, y2, *tolerance, dev, count);
    return r;
}

void qq_refine_tangents(int32_t n, const float *X, const float *Y, const float *c0,
                        const float *s0, const float *cn, const float *sn, float *x1, float *y1,
                        float *x2, float *y2, const float *tolerance, float *dev, int16_t *count)
{
    float u = 0.0f, v = 0.0f, s = 0.0f, d = 0.0f;
    qq_fit_tangents(n, X, Y, c0, s0, cn, sn, &u, &v, &s, &d);
    refine_from_fit(n, X, Y, c0, s0, cn, sn, u, v, s, d, x1, y1, x2, y2, *tolerance, dev, count);
}

int32_t qq_fit_run(int32_t n, const float *scale, const float *tolerance, const float *X,
                   const float *Y, const float *C, const float *S, const int32_t *src,
                   int32_t *written, int16_t *out_types, float *out_x, float *out_y,
                   int32_t *out_src, int32_t capacity, int32_t fit_kind, int16_t tangents_only)
{
    *written = 0;
    if (n < 1 || n >= kFitMaxSamples)
        return 0;
    const float tol = *tolerance, f = *scale;
    auto store = [&](int16_t type, float x, float y, int32_t source) {
        if (*written >= capacity)
            return false;
        out_types[*written] = type;
        out_x[*written] = x * f;
        out_y[*written] = y * f;
        out_src[*written] = source;
        ++*written;
        return true;
    };
    // The current piece is first..last; parts is the number of equal shares the remaining samples
    // are divided into.
    int32_t first = 0, last = n, parts = 1;
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    for (;;) {
        const int32_t len = last - first;
        const float *px = X + first, *py = Y + first;
        int16_t count = 0;
        const int32_t ok = qq_fit_simple(len, px, py, &C[first], &S[first], &C[last], &S[last],
                                         &x1, &y1, &count);
        float dev = 0.0f;
        qq_deviation(len, px, py, x1 - px[0], y1 - py[0], &dev);
        if (dev > tol) {
            const bool tangents = fit_kind == 0 || (fit_kind == 2 && tangents_only != 0);
            const bool lsq = fit_kind == 1 || (fit_kind == 2 && tangents_only == 0);
            if (tangents) {
                qq_refine_tangents(len, px, py, &C[first], &S[first], &C[last], &S[last], &x1,
                                   &y1, &x2, &y2, tolerance, &dev, &count);
            } else if (lsq) {
                if (!qq_refine_lsq(len, px, py, &C[first], &S[first], &C[last], &S[last], &x1,
                                   &y1, &x2, &y2, tolerance, &dev, &count))
                    qq_refine_tangents(len, px, py, &C[first], &S[first], &C[last], &S[last],
                                       &x1, &y1, &x2, &y2, tolerance, &dev, &count);
            }
            // A one-interval piece always stands: shortening it would leave
            // an empty piece (only a negative tolerance gets here).
            if (dev > tol && count > 0 && len > 1) {
                ++parts;
                // The piece shrinks to a half, then a third of the remainder, and by single
                // samples once parts - 1 reaches last. From first = 0 and n = 10, last goes 10, 5,
                // 3, 2, 1.
                if (parts - 1 >= last)
                    last = last - 1;
                else
                    last = static_cast<int32_t>(static_cast<float>(first) +
                                                static_cast<float>(n - first) / parts + 0.5f);
                if (last <= first)
                    last = first + 1;
                continue;
            }
        }
        if (ok == 1 && count > 0) {
            if (!store(kCurve, x1, y1, -1))
                return RWS_FULL;
            if (count == 2 && !store(kCurve, x2, y2, -1))
                return RWS_FULL;
        }
        // Sample 0 is not stored. A straight piece yields one point, a single quadratic two and a
        // split one three.
        if (!store(kTangent, X[last], Y[last], src[last]))
            return RWS_FULL;
        if (last >= n)
            return 0;
        // The next piece starts at the accepted end and tries the whole remainder again.
        first = last;
        last = n;
        parts = 1;
    }
}
