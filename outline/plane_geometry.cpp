/*
 * Supplies line, angle, containment and curve calculations that keep no state between calls.
 * Several routines build on a normaliser that treats vectors shorter than 0.1 as having no length,
 * while the chord pass uses a variant that accepts shorter ones. For conics, the fit derives a
 * control point from the end tangents and a weight from the points between, then has the error
 * routine measure the result. Some failure paths leave outputs unwritten, so status and shape have
 * to be checked before the other results are read.
 */
#include "outline/plane_geometry.h"

#include "outline/point_types.h"

#include <cmath>

void unit_direction(const float *x1, const float *y1, const float *x2, const float *y2,
                    float *length, float *ux, float *uy)
{
    float dx = *x2 - *x1, dy = *y2 - *y1;
    float len = std::sqrt(dx * dx + dy * dy);
    // The negated test also catches a NaN length, which a plain len < 0.1f would let through to
    // the divisions.
    if (!(len >= 0.1f)) {
        *length = 0.0f;
        *ux = 1.0f;
        *uy = 0.0f;
        return;
    }
    *length = len;
    *ux = dx / len;
    *uy = dy / len;
}

void unit_direction2(const float *x1, const float *y1, const float *x2, const float *y2,
                     float *length, float *ux, float *uy)
{
    unit_direction(x1, y1, x2, y2, length, ux, uy);
}

void unit_direction_exact(const float *x1, const float *y1, const float *x2, const float *y2,
                          float *length, float *ux, float *uy)
{
    const float dx = *x2 - *x1, dy = *y2 - *y1;
    const float len = std::sqrt(dx * dx + dy * dy);
    *length = len;
    // A chord of length 0.01 keeps its true direction here, whereas unit_direction would return
    // (1, 0).
    if (len == 0.0f) {
        *ux = 1.0f;
        *uy = 0.0f;
    } else {
        *ux = dx / len;
        *uy = dy / len;
    }
}

void line_distance(const float *px, const float *py, const float *ax, const float *ay,
                   const float *bx, const float *by, float *distance, float *ux, float *uy)
{
    float len;
    // If A and B are closer than 0.1, the direction is (1, 0) and the cross product below reduces
    // to py - ay.
    unit_direction(ax, ay, bx, by, &len, ux, uy);
    *distance = *ux * (*py - *ay) - *uy * (*px - *ax);
}

void project_on_segment(const float *px, const float *py, const float *ax, const float *ay,
                        const float *bx, const float *by, float *distance, float *ux, float *uy,
                        float *fx, float *fy, int32_t *where)
{
    float dx = *px - *ax, dy = *py - *ay;
    float lp, vx, vy, lab;
    // If P is within 0.1 of A, lp is 0 and the foot lands on A itself, although distance and where
    // still use the raw offset.
    unit_direction(ax, ay, px, py, &lp, &vx, &vy);
    unit_direction(ax, ay, bx, by, &lab, ux, uy);
    // Position along the line in coordinate units, hence the comparison with lab. A = (0, 0), B =
    // (10, 0), P = (3, 4) give t = 3, distance 4, where 0 and foot (3, 0).
    float t = *ux * dx + *uy * dy;
    *distance = *ux * dy - *uy * dx;
    *where = t < 0.0f ? 1 : (t > lab ? 2 : 0);
    float c = *ux * vx + *uy * vy;
    *fx = *ax + lp * c * *ux;
    *fy = *ay + lp * c * *uy;
}

void angle_difference(const float *a, const float *b, float *difference)
{
    *difference = 0.0f;
    float A = *a, B = *b;
    // Adding a turn to negative angles closes the gap at pi: for 3 and -3, B becomes 3.28318 and
    // the difference -0.28318. If both are negative the lifts cancel, and the correction after the
    // subtraction does the work.
    if (std::fabs(static_cast<double>(A) - B) > 3.1415926) {
        if (B < 0.0f)
            B = static_cast<float>(B + 6.28318);
        if (A < 0.0f)
            A = static_cast<float>(A + 6.28318);
    }
    // At most one turn is corrected below, so widely separated inputs can stay out of range: a =
    // 10, b = 0 ends at 3.71682.
    float d = A - B;
    *difference = d;
    if (d + 3.1415926 < 0.0)
        *difference = static_cast<float>(d + 6.28318);
    else if (d - 3.1415926 > 0.0)
        *difference = static_cast<float>(d - 6.28318);
}

float normalize_angle(const float *a)
{
    float r = *a;
    if (*a + 3.14159f < 0.0f)
        r = *a + 6.28318f;
    if (*a - 3.14159f > 0.0f)
        r = *a - 6.28318f;
    return r;
}

float angle_between(const float *a, const float *b)
{
    const float pi = 3.1415925f, two_pi = 6.283185f;
    float A = *a, B = *b;
    if (std::fabs(A - B) - pi > 0.0f) {
        if (B < 0.0f)
            B += two_pi;
        if (A < 0.0f)
            A += two_pi;
    }
    float d = A - B;
    return normalize_angle(&d);
}

int32_t round_half_away(const float *v)
{
    // In double the added 0.5 cannot round up; in single precision 0.49999997f + 0.5f is already
    // 1.
    double x = *v;
    // Negative values go through a mirrored floor, so -2.5 gives -floor(3.0) = -3.
    double r = x >= 0.0 ? std::floor(x + 0.5) : -std::floor(0.5 - x);
    if (std::isnan(r))
        return 0;
    // The limits come before the cast because converting an out-of-range double to int32_t is
    // undefined.
    if (r >= 2147483647.0)
        return INT32_MAX;
    if (r <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(r);
}

int32_t line_intersection(float px, float py, float dx, float dy, float qx, float qy, float ex,
                          float ey, float *x, float *y)
{
    // Only an exact 0 counts as parallel, so nearly parallel lines still return a crossing,
    // possibly a very distant one.
    double den = static_cast<double>(dx) * ey - static_cast<double>(ex) * dy;
    if (den == 0.0)
        return 1;
    // Taking the cross product of P + s D = Q + r E with E eliminates r. P = (0, 0), D = (1, 0), Q
    // = (3, -1), E = (0, 1) give den = 1, s = 3 and the point (3, 0).
    double s = (static_cast<double>(ey) * (qx - px) - static_cast<double>(ex) * (qy - py)) / den;
    *x = static_cast<float>(px + s * dx);
    *y = static_cast<float>(py + s * dy);
    return 0;
}

void line_pair_intersection(const float *x1, const float *y1, const float *x2, const float *y2,
                            const float *x3, const float *y3, const float *x4, const float *y4,
                            const float *slope_tolerance, const float *offset_tolerance,
                            float *x, float *y, int32_t *status)
{
    const float dx1 = *x2 - *x1, dy1 = *y2 - *y1, dx2 = *x4 - *x3, dy2 = *y4 - *y3;
    *status = 0;
    if (dx1 == 0.0f && dy1 == 0.0f) {
        *status = -1;
        return;
    }
    if (dx2 == 0.0f && dy2 == 0.0f) {
        *status = -2;
        return;
    }
    // Each line is solved over its dominant axis, so the divisor is not 0 even for vertical lines
    // and the slope stays within -1..1. An exact diagonal counts as flat.
    const bool flat1 = std::fabs(dy1) <= std::fabs(dx1);
    const bool flat2 = std::fabs(dy2) <= std::fabs(dx2);
    // Flat: y = m x + b; steep: x = k y + c.
    float m1 = 0, b1 = 0, k1 = 0, c1 = 0, m2 = 0, b2 = 0, k2 = 0, c2 = 0;
    if (flat1) {
        m1 = dy1 / dx1;
        b1 = *y1 - m1 * *x1;
    } else {
        k1 = dx1 / dy1;
        c1 = *x1 - k1 * *y1;
    }
    if (flat2) {
        m2 = dy2 / dx2;
        b2 = *y3 - m2 * *x3;
    } else {
        k2 = dx2 / dy2;
        c2 = *x3 - k2 * *y3;
    }
    // Slopes can be compared directly only when both lines have the same form. Below the slope
    // tolerance, the intercepts separate coincident from parallel lines.
    if (flat1 && flat2) {
        float dm = m1 - m2;
        if (std::fabs(dm) >= *slope_tolerance) {
            float xi = (b2 - b1) / dm;
            *x = xi;
            *y = b1 + m1 * xi;
        } else {
            *status = std::fabs(b1 - b2) <= *offset_tolerance ? 3 : 1;
        }
    } else if (!flat1 && !flat2) {
        float dk = k1 - k2;
        if (std::fabs(dk) >= *slope_tolerance) {
            float yi = (c2 - c1) / dk;
            *y = yi;
            *x = c1 + k1 * yi;
        } else {
            *status = std::fabs(c1 - c2) <= *offset_tolerance ? 2 : 1;
        }
    } else if (flat1) {
        // |m1| <= 1 and |k2| < 1, so k2 m1 - 1 never vanishes.
        float yi = ((m1 * *x1 - *y1) - c2 * m1) / (k2 * m1 - 1.0f);
        *y = yi;
        *x = c2 + k2 * yi;
    } else {
        // The same substitution as above with the lines exchanged; m2 x3 - y3 stands for -b2.
        float yi = ((m2 * *x3 - c1 * m2) - *y3) / (m2 * k1 - 1.0f);
        *y = yi;
        *x = c1 + k1 * yi;
    }
}

void point_in_contour(const float *xs, const float *ys, const int32_t *first,
                      const int32_t *last, const float *px, const float *py, int32_t *result)
{
    *result = 1;
    const int32_t f = *first, l = *last;
    // The ends must match exactly; a rounding difference makes the contour count as open.
    if (f >= l || xs[l - 1] != xs[f - 1] || ys[l - 1] != ys[f - 1])
        return;
    const float X = *px, Y = *py;
    // 1-based views
    const float *x = xs - 1;
    const float *y = ys - 1;
    // Counts crossings of the horizontal ray from P towards smaller x; an odd total means inside.
    int32_t crossings = 0;
    int32_t start = f;
    // The start vertex is handled apart because its predecessor is l - 1, not f - 1: point l
    // repeats point f.
    if (Y == y[f] && X > x[f]) {
        // A level vertex counts when one neighbour is strictly below and the other level or above.
        // Peaks and valleys add nothing, and climbing through a horizontal edge adds one crossing,
        // not two.
        if ((Y <= y[f + 1] && Y > y[l - 1]) || (Y > y[f + 1] && Y <= y[l - 1]))
            ++crossings;
        start = f + 1;
    }
    for (int32_t k = start; k <= l - 1; ++k) {
        const float yk = y[k], yn = y[k + 1];
        if ((yk < Y && Y < yn) || (yn < Y && Y < yk)) {
            if (x[k] < X && x[k + 1] < X) {
                ++crossings;
            } else {
                // The sign of u gives the side of the edge, and its meaning flips with the edge's
                // direction. Edge (0, 0) to (4, 4) with P = (3, 2) gives u = 3 * 4 - 4 * 2 = 4, a
                // crossing left of P. On the edge u is 0 and nothing is counted.
                float u = (X - x[k]) * (yn - yk) - (x[k + 1] - x[k]) * (Y - yk);
                if ((Y > yk && u > 0.0f) || (yk > Y && u < 0.0f))
                    ++crossings;
            }
        } else if (Y == yk && X > x[k]) {
            // k > f here: the start vertex was handled above.
            if ((Y <= yn && Y > y[k - 1]) || (Y > yn && Y <= y[k - 1]))
                ++crossings;
        }
    }
    if (crossings & 1)
        *result = -1;
}

int32_t bezier_point(const float *xs, const float *ys, const int32_t *i, const float *t, float *x,
                     float *y)
{
    const float *px = xs + (*i - 1), *py = ys + (*i - 1);
    const float T = *t, s = 1.0f - T;
    // The weights sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8, 1/8. t is not clamped, so values
    // outside 0..1 extrapolate.
    const float b0 = s * s * s, b1 = 3.0f * T * s * s, b2 = 3.0f * T * T * s, b3 = T * T * T;
    *x = px[0] * b0 + px[1] * b1 + px[2] * b2 + px[3] * b3;
    *y = py[0] * b0 + py[1] * b1 + py[2] * b2 + py[3] * b3;
    return 0;
}

void qbezier_point_ref(const float *x0, const float *y0, const float *x1, const float *y1,
                       const float *x2, const float *y2, const float *t, float *x, float *y)
{
    const float T = *t, s = 1.0f - T;
    *x = *x0 * s * s + 2.0f * *x1 * s * T + *x2 * T * T;
    *y = *y0 * s * s + 2.0f * *y1 * s * T + *y2 * T * T;
}

int32_t qsegment_tangents(const float *xs, const float *ys, float *leg0, float *leg1, float *sin0,
                          float *cos0, float *angle0, float *sin1, float *cos1, float *angle1)
{
    *angle0 = 0.0f;
    *angle1 = 0.0f;
    float len, cx, cy;
    unit_direction2(&xs[0], &ys[0], &xs[2], &ys[2], &len, &cx, &cy);
    // The 0.1 floor applies, so any chord shorter than that ends the call here.
    if (len == 0.0f)
        return 1;
    float ux0, uy0, ux1, uy1;
    unit_direction2(&xs[0], &ys[0], &xs[1], &ys[1], leg0, &ux0, &uy0);
    unit_direction2(&xs[1], &ys[1], &xs[2], &ys[2], leg1, &ux1, &uy1);
    // One collapsed leg is enough to give both ends the chord direction, since that leg's own
    // direction is just the (1, 0) fallback.
    if (*leg0 > 0.0f && *leg1 > 0.0f) {
        *sin0 = uy0;
        *cos0 = ux0;
        *sin1 = uy1;
        *cos1 = ux1;
    } else {
        *sin0 = *sin1 = cy;
        *cos0 = *cos1 = cx;
    }
    *angle0 = std::atan2(*sin0, *cos0);
    *angle1 = std::atan2(*sin1, *cos1);
    return 0;
}

void conic_fit_error(int32_t n, const float *xs, const float *ys, float ax, float ay, float w,
                     float *error)
{
    *error = 0.0f;
    const float sx = xs[0], sy = ys[0];
    const float dx = xs[n] - sx, dy = ys[n] - sy;
    const float a = ax, b = ay;
    const float h = 2.0f * (dx * b - dy * a);
    // h is 0 when the control point lies on the chord's line; the divisions below need it
    // non-zero.
    if (h == 0.0f)
        return;
    const float r = (1.0f - w * w) / (w * w);
    const float m = dx - 2.0f * a, o = dy - 2.0f * b;
    // Coefficients of the implicit conic with S as origin, hence no constant term in F. At w = 1,
    // r is 0 and the curve is a parabola: E = (2, 0) and control (1, 1) give U = 1, T = V = 0, and
    // F = 0 at (1, 0.5).
    const float U = (o * o + r * dy * dy) / h;
    const float V = (m * m + r * dx * dx) / h;
    const float T = -(m * o + r * dx * dy) / h;
    float worst = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        const float px = xs[i] - sx, py = ys[i] - sy;
        const float F = U * px * px + 2.0f * T * px * py + V * py * py + 2.0f * a * py - 2.0f * b * px;
        const float gx = 2.0f * (b - U * px - T * py);
        const float gy = 2.0f * (V * py + T * px + a);
        // First-order distance to the curve, |F| over its gradient length. gx has the opposite
        // sign of the derivative, which squaring removes.
        const float e = std::fabs(F) / std::sqrt(gx * gx + gy * gy);
        if (e > worst)
            worst = e;
    }
    *error = worst;
}

int32_t control_within_chord(float ax, float ay, float dx, float dy)
{
    // The control point must project between the chord's ends. For chord (10, 0), offset (12, 3)
    // fails the second test with 10 * -2.
    return (ax * dx + ay * dy >= 0.0f && dx * (dx - ax) + dy * (dy - ay) >= 0.0f) ? 1 : 0;
}

void conic_fit(int32_t n, const float *xs, const float *ys, const float *t0x, const float *t0y,
               const float *t1x, const float *t1y, float *cx, float *cy, float *shape,
               float *error)
{
    *shape = 0.0f;
    const float x0 = xs[0], y0 = ys[0];
    const float dx = xs[n] - x0, dy = ys[n] - y0;
    const float cross = *t1y * *t0x - *t1x * *t0y;
    // Opposed parallel tangents report shape 1 and error 99; others leave shape 0 and do not write
    // error, cx or cy.
    if (std::fabs(cross) <= 0.001f) {
        if (*t1y * *t0y + *t1x * *t0x < 0.0f) {
            *shape = 1.0f;
            *error = 99.0f;
        }
        return;
    }
    // Solves S + s t0 = E + r t1 for s, which gives the control offset (Ax, Ay).
    const float s = (*t1y * dx - *t1x * dy) / cross;
    const float Ax = *t0x * s, Ay = *t0y * s;
    const float F0 = (dx * Ay - dy * Ax) / 2.0f;
    float sum1 = 0.0f, sum2 = 0.0f;
    // a, b and c are signed areas adding up to F0, the triangle S, control, E. On a conic of
    // weight w, b^2 = 4 w^2 a c, so the ratio of sums estimates w^2. For E = (2, 0), control (1,
    // 1) and point (1, 0.5): a = c = 0.25, b = 0.5, w = 1, shape 0.5.
    for (int32_t i = 1; i < n; ++i) {
        const float px = xs[i] - x0, py = ys[i] - y0;
        const float a = (Ay * px - Ax * py) / 2.0f;
        const float b = (dx * py - dy * px) / 2.0f;
        const float c = F0 - a - b;
        sum1 += b * b;
        sum2 += 4.0f * a * c;
    }
    if (std::fabs(sum1) <= 0.0f || std::fabs(sum2) <= 0.0f) {
        *shape = 0.0f;
    } else {
        const float w2 = sum1 / sum2;
        const float w = w2 < 0.0f ? 1.0f : std::sqrt(w2);
        if (w > 0.001f) {
            *cx = x0 + Ax;
            *cy = y0 + Ay;
            conic_fit_error(n, xs, ys, Ax, Ay, w, error);
            *shape = w / (w + 1.0f);
            // Weight 3 corresponds to shape 3 / (3 + 1) = 0.75; the error is measured again so
            // that it describes the capped curve.
            if (*shape > 0.75f) {
                conic_fit_error(n, xs, ys, Ax, Ay, 3.0f, error);
                *shape = 0.75f;
            }
        }
    }
    if (!control_within_chord(Ax, Ay, dx, dy)) {
        if (n < 4)
            *shape = 0.0f;
        else
            *error = 99.0f;
    }
}

int16_t tangent_intersection_control(int32_t n, const float *xs, const float *ys,
                                     const float *t0x, const float *t0y, const float *t1x,
                                     const float *t1y, float *cx, float *cy, float *shape)
{
    const float x0 = xs[0], y0 = ys[0];
    const float dx = xs[n] - x0, dy = ys[n] - y0;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f)
        return 0; // coincident ends: no chord to measure the tangents against
    const float ux = dx / len, uy = dy / len;
    if (std::fabs(*t0y * ux - *t0x * uy) <= 0.001f || std::fabs(*t1y * ux - *t1x * uy) <= 0.001f)
        return 0;
    const float den = *t1y * *t0x - *t1x * *t0y;
    if (den == 0.0f)
        return 0;
    const float p = *t1y * dx - *t1x * dy;
    const float q = *t0y * dx - *t0x * dy;
    // The chord's cross products with the two tangents must differ in sign, so the curve leaves
    // and rejoins the chord on one side. Chord (2, 0), t0 = (1, 1), t1 = (1, -1) give p = -2, q =
    // 2, s = 1 and control offset (1, 1).
    if (!((p > 0.0f && q < 0.0f) || (p < 0.0f && q > 0.0f)))
        return 0;
    const float s = p / den;
    *cx = x0 + s * *t0x;
    *cy = y0 + s * *t0y;
    *shape = 0.48f;
    return 1;
}

void conic_to_cubic_handles(float x0, float y0, float ax, float ay, float shape, float ex,
                            float ey, float *h1x, float *h1y, float *h2x, float *h2y)
{
    // The 4/3 puts the cubic's midpoint on the conic's: with shape 0.5, control offset (3, 3) and
    // end offset (6, 0), f = 2/3 gives handle offsets (2, 2) and (4, 2).
    const float f = shape * 4.0f / 3.0f;
    *h1x = x0 + f * ax;
    *h1y = y0 + f * ay;
    *h2x = x0 + ex + f * (ax - ex);
    *h2y = y0 + ey + f * (ay - ey);
}

static void store_chord(const float *xs, const float *ys, int32_t i, int32_t next, float *ux,
                        float *uy, float *lengths)
{
    unit_direction_exact(&xs[i - 1], &ys[i - 1], &xs[next - 1], &ys[next - 1], &lengths[i - 1],
                         &ux[i - 1], &uy[i - 1]);
}

void chord_directions(const int32_t *first, const int32_t *last, const int32_t *contour_first,
                      const int32_t *contour_last, const int16_t *types, const float *xs,
                      const float *ys, float *ux, float *uy, float *lengths)
{
    const int32_t f = *first, l = *last, cf = *contour_first, cl = *contour_last;
    int32_t i = f;
    // This step also writes slot f - 1, outside the requested range.
    if (types[f - 1] == kTangent && cf < f)
        --i;
    for (; i < l; ++i)
        store_chord(xs, ys, i, i + 1, ux, uy, lengths);
    // types[l] belongs to point l + 1 and is read only if l is not the contour's last point.
    // Wrapping goes to cf + 1 because the last point repeats the first: in contour 1..5, chord 5
    // -> 1 would have length 0, so 5 -> 2 is stored.
    if (types[l - 1] == kTangent && l - f >= 2) {
        // Wrap around a closed contour when the range ends at its last point.
        int32_t next = (l == cl || types[l] < kCorner) ? cf + 1 : l + 1;
        store_chord(xs, ys, l, next, ux, uy, lengths);
    }
}
