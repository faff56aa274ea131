/*
 * Turns runs of sampled points with tangents into chains of cubic segments. Both drivers follow
 * one plan: from a start sample they try to reach the last one, pull the end back until the fit is
 * within tolerance or only two samples are left, and go on from there. bezier_fit_run solves for
 * handle lengths along the given end tangents, while conic_fit_run fits a conic, converts it to
 * cubic handles and may settle for a straight piece. Tolerances apply to the unscaled samples;
 * scale is applied as points are written. Tangents are taken to have unit length.
 */
#include "outline/cubic_fitters.h"

#include <cmath>
#include <cstring>

#include "outline/cubic_to_pelion.h"
#include "outline/outline_location.h"
#include "outline/plane_geometry.h"
#include "outline/point_types.h"
#include "outline/quadratic_fit.h"
#include "outline/rws_status.h"

namespace {

// One buffer shared by all callers, padded or cut to 32 characters. A successful fit does not
// clear it, so it tells something only right after bezier_fit_segment has failed.
char g_reason[33] = "                                ";

void set_reason(const char *text)
{
    std::memset(g_reason, ' ', 32);
    const std::size_t n = std::strlen(text);
    std::memcpy(g_reason, text, n < 32 ? n : 32);
    g_reason[32] = '\0';
}

void put(float *out_x, float *out_y, int16_t *out_types, int32_t at, float x, float y,
         int16_t type, float scale)
{
    out_x[at] = x * scale;
    out_y[at] = y * scale;
    out_types[at] = type;
}

void cubic_length_handles(float x0, float y0, float x3, float y3, float t0x, float t0y,
                          float t3x, float t3y, float h, float *c)
{
    c[0] = x0 + h * t0x;
    c[1] = y0 + h * t0y;
    c[2] = x3 - h * t3x;
    c[3] = y3 - h * t3y;
}

} // namespace

const char *bezier_fit_reason() { return g_reason; }

// Least-squares cubic with fixed ends and end tangents, alternating between solving for the two
// handle lengths and moving the parameter of each inner sample. The return value is 0 even on
// failure, which shows in *error staying at kFitFailed and in the reason text. Results go to
// elements 1 to 3; element 0, the place of the start point, is not written.
int32_t bezier_fit_segment(int32_t n, const float *x, const float *y, const float *chord,
                           float t0x, float t0y, float t3x, float t3y, float scale,
                           float tolerance, float *error, float *out_x, float *out_y,
                           int16_t *out_types)
{
    *error = kFitFailed;
    if (n < 2 || n > kBezierFitMaxSamples) {
        set_reason(" sAMPLE COUNT IN bezier");
        return 0;
    }
    double u[kBezierFitMaxSamples], t[kBezierFitMaxSamples];
    u[0] = 0.0;
    for (int32_t k = 1; k < n; ++k)
        u[k] = u[k - 1] + chord[k - 1];
    if (!(u[n - 1] > 0.0)) {
        set_reason(" zERO CHORD IN bezier");
        return 0;
    }
    // u stays fixed as the chord-length ruler for step sizes, while t starts equal to it and is
    // moved in every round.
    for (int32_t k = 0; k < n; ++k)
        t[k] = u[k] = u[k] / u[n - 1];
    const double P0x = x[0], P0y = y[0], P3x = x[n - 1], P3y = y[n - 1];
    const double c = static_cast<double>(t0x) * t3x + static_cast<double>(t0y) * t3y;
    const double s = static_cast<double>(t0x) * t3y - static_cast<double>(t0y) * t3x;
    const double t0P0 = t0x * P0x + t0y * P0y, t0P3 = t0x * P3x + t0y * P3y;
    const double t3P0 = t3x * P0x + t3y * P0y, t3P3 = t3x * P3x + t3y * P3y;
    float cp[4] = {0, 0, 0, 0};
    for (int32_t round = 0; round < 25; ++round) {
        double SAA = 0, SBB = 0, SAB = 0, R1 = 0, R2 = 0, Q1 = 0, Q2 = 0, Q3 = 0, Q4 = 0;
        // Inner samples alone count, since the ends are met exactly. A and B are a third of the
        // Bernstein weights of the two handles; the Q sums carry the share of the fixed end
        // points, which is taken off in X1 and X2.
        for (int32_t k = 1; k < n - 1; ++k) {
            const double tk = t[k], s1 = 1.0 - tk;
            const double A = tk * s1 * s1, B = tk * tk * s1;
            const double l = (s1 / 3 + tk) * tk * s1, m = (tk / 3 + s1) * tk * s1;
            SAA += A * A;
            SBB += B * B;
            SAB += A * B * c;
            R1 += A * (t0x * static_cast<double>(x[k]) + t0y * static_cast<double>(y[k]));
            R2 += B * (t3x * static_cast<double>(x[k]) + t3y * static_cast<double>(y[k]));
            Q1 += l * s1 * s1 * s1;
            Q2 += m * tk * tk * s1;
            Q3 += l * tk * s1 * s1;
            Q4 += m * tk * tk * tk;
        }
        const double det = SAA * SBB - SAB * SAB;
        // With one inner sample det is A^2 B^2 (1 - c^2), which is zero for parallel tangents;
        // with none it is zero outright.
        if (std::fabs(det) < 1e-8) {
            set_reason(" dETERMINAT(a) -> 0  IN bezier");
            return 0;
        }
        const double X1 = R1 / 3 - t0P0 * Q1 - t0P3 * Q2;
        const double X2 = R2 / 3 - t3P0 * Q3 - t3P3 * Q4;
        const double a1 = (SBB * X1 - SAB * X2) / det;
        const double a2 = (SAB * X1 - SAA * X2) / det;
        if (a1 < 0 || a2 < 0) {
            set_reason(" nEGATIVE LEG IN bezier");
            return 0;
        }
        // lambda and mu are the distances from the two ends to the point where the tangent lines
        // meet. The legs cross only when both handles reach that point; with s = 0 the lines are
        // parallel and the test does not apply.
        if (s != 0.0) {
            const double Dx = P3x - P0x, Dy = P3y - P0y;
            const double lambda = (Dx * t3y - Dy * t3x) / s;
            const double mu = (t0x * Dy - t0y * Dx) / s;
            if (lambda >= 0 && lambda <= a1 && mu >= 0 && mu <= a2) {
                set_reason(" cROSSING LEGS IN bezier");
                return 0;
            }
        }
        const float xs4[4] = {static_cast<float>(P0x), static_cast<float>(P0x + a1 * t0x),
                              static_cast<float>(P3x - a2 * t3x), static_cast<float>(P3x)};
        const float ys4[4] = {static_cast<float>(P0y), static_cast<float>(P0y + a1 * t0y),
                              static_cast<float>(P3y - a2 * t3y), static_cast<float>(P3y)};
        cp[0] = xs4[1];
        cp[1] = ys4[1];
        cp[2] = xs4[2];
        cp[3] = ys4[2];
        float worst = 0.0f;
        bool converged = true;
        for (int32_t k = 1; k < n - 1; ++k) {
            double tk = t[k];
            int recorded = 0;
            for (int32_t step_no = 1;; ++step_no) {
                if (step_no == 10) {
                    set_reason(" nO CONVERGENCE IN bezier");
                    return 0;
                }
                float e, o;
                cubic_point_offset(xs4, ys4, x[k], y[k], static_cast<float>(tk), &e, &o);
                if (std::fabs(e) > worst)
                    worst = std::fabs(e);
                // The offset o becomes a parameter step through the gap on the side it points to:
                // where a chord of 20 spans 0.25 of u, an offset of 4 moves t by 0.05.
                double step = 0.0;
                if (o < 0 && chord[k - 1] > 0)
                    step = (u[k] - u[k - 1]) * o / chord[k - 1];
                else if (o > 0 && chord[k] > 0)
                    step = (u[k + 1] - u[k]) * o / chord[k];
                const int sign = step > 0 ? 1 : (step < 0 ? -1 : 0);
                if (recorded == 0) {
                    recorded = sign;
                } else if (sign != 0 && sign != recorded) {
                    step /= 2;
                    recorded = 0;
                }
                tk += step;
                if (tk <= 0.0 || tk >= 1.0) {
                    set_reason(" t OUTSIDE UNIT RANGE IN bezier");
                    return 0;
                }
                // Repeating takes both a step above 0.001 and a distance above tolerance. A repeat
                // makes the round unconverged, so the handles are solved again with the new
                // parameters; the segment is written only after a round in which each inner sample
                // passed at its first try.
                if (std::fabs(step) > 0.001 && std::fabs(e) > tolerance) {
                    converged = false;
                    continue;
                }
                break;
            }
            t[k] = tk;
        }
        // worst may still exceed tolerance, because a small step alone ends the search, so callers
        // have to compare *error themselves.
        if (converged) {
            put(out_x, out_y, out_types, 1, cp[0], cp[1], kCurve, scale);
            put(out_x, out_y, out_types, 2, cp[2], cp[3], kCurve, scale);
            put(out_x, out_y, out_types, 3, x[n - 1], y[n - 1], kTangent, scale);
            *error = worst;
            return 0;
        }
    }
    set_reason(" nO CONVERGENCE IN bezier");
    return 0;
}

// There are no samples in between, so no error is measured. The handles are a third of the curve
// length, found by starting from a third of the chord and measuring the curve in eight straight
// pieces, three times over. A chord of 30 starts with handles of 10, and tangents along the chord
// keep them there.
void bezier_fit_two(float x0, float y0, float x3, float y3, float chord, float t0x, float t0y,
                    float t3x, float t3y, float scale, float *out_x, float *out_y,
                    int16_t *out_types)
{
    float c[4];
    cubic_length_handles(x0, y0, x3, y3, t0x, t0y, t3x, t3y, chord / 3.0f, c);
    for (int round = 0; round < 3; ++round) {
        const float xs4[4] = {x0, c[0], c[2], x3}, ys4[4] = {y0, c[1], c[3], y3};
        float length = 0.0f, px = x0, py = y0;
        const int32_t one = 1;
        for (int k = 1; k <= 8; ++k) {
            const float tt = k * 0.125f;
            float qx, qy;
            bezier_point(xs4, ys4, &one, &tt, &qx, &qy);
            length += std::sqrt((qx - px) * (qx - px) + (qy - py) * (qy - py));
            px = qx;
            py = qy;
        }
        cubic_length_handles(x0, y0, x3, y3, t0x, t0y, t3x, t3y, length / 3.0f, c);
    }
    put(out_x, out_y, out_types, 1, c[0], c[1], kCurve, scale);
    put(out_x, out_y, out_types, 2, c[2], c[3], kCurve, scale);
    put(out_x, out_y, out_types, 3, x3, y3, kTangent, scale);
}

void biarc_joint(float ax, float ay, float bx, float by, float tax, float tay, float tbx,
                 float tby, float *jx, float *jy, float *da, float *db)
{
    const double dx = static_cast<double>(bx) - ax, dy = static_cast<double>(by) - ay;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0.0)) {
        *jx = (ax + bx) / 2;
        *jy = (ay + by) / 2;
        *da = *db = 0.0f;
        return;
    }
    const double ux = dx / len, uy = dy / len;
    double x = 0, y = 0;
    bool found = false;
    // Tangents on opposite sides of the chord make a single bulge, and the joint is where the
    // bisectors of chord and tangent at both ends meet. From (0, 0) to (8, 0) with tangents (0, 1)
    // and (0, -1), lambda is 4 and the joint (4, 4), the top of the half circle.
    if ((dy * tax > dx * tay) != (dy * tbx > dx * tby)) {
        const double den = (tax + ux) * (tby + uy) - (tay + uy) * (tbx + ux);
        if (den == 0.0) {
            x = (ax + static_cast<double>(bx)) / 2;
            y = (ay + static_cast<double>(by)) / 2;
        } else {
            const double lambda = (dx * (tby + uy) - dy * (tbx + ux)) / den;
            x = ax + lambda * (tax + ux);
            y = ay + lambda * (tay + uy);
        }
        // A joint closer to an end than 1/1024 of the chord is refused, as it would leave a gap of
        // almost no length.
        const double lim = len / 1024;
        found = std::hypot(x - ax, y - ay) >= lim && std::hypot(x - bx, y - by) >= lim;
    }
    if (!found) {
        // For an S shape or a refused joint: the middle between the point half a chord ahead of a
        // and the point half a chord behind b, along their tangents. From (0, 0) to (8, 0) with
        // both tangents (0, 1) this is (4, 0).
        x = ((ax + static_cast<double>(bx)) + (len / 2) * (tax - static_cast<double>(tbx))) / 2;
        y = ((ay + static_cast<double>(by)) + (len / 2) * (tay - static_cast<double>(tby))) / 2;
    }
    *jx = static_cast<float>(x);
    *jy = static_cast<float>(y);
    *da = static_cast<float>(std::hypot(x - ax, y - ay));
    *db = static_cast<float>(std::hypot(bx - x, by - y));
}

// A joint in each gap makes five samples of three, so the fit has three inner ones from which to
// find two handle lengths. The middle tangent serves only to place the joints.
int32_t bezier_fit_three(const float *x, const float *y, const float *tx, const float *ty,
                         float scale, float tolerance, float *error, float *out_x, float *out_y,
                         int16_t *out_types)
{
    float sx[5], sy[5], chord[4];
    sx[0] = x[0];
    sy[0] = y[0];
    sx[2] = x[1];
    sy[2] = y[1];
    sx[4] = x[2];
    sy[4] = y[2];
    biarc_joint(x[0], y[0], x[1], y[1], tx[0], ty[0], tx[1], ty[1], &sx[1], &sy[1], &chord[0],
                &chord[1]);
    biarc_joint(x[1], y[1], x[2], y[2], tx[1], ty[1], tx[2], ty[2], &sx[3], &sy[3], &chord[2],
                &chord[3]);
    return bezier_fit_segment(5, sx, sy, chord, tx[0], ty[0], tx[2], ty[2], scale, tolerance,
                              error, out_x, out_y, out_types);
}

int32_t bezier_fit_run(int32_t n, float scale, float tolerance, const float *x, const float *y,
                       const float *tx, const float *ty, const float *chord, int32_t *count,
                       int16_t *out_types, float *out_x, float *out_y, int32_t capacity)
{
    // Samples 1..N as in the splitting rule; sample i is element i - 1.
    const int32_t N = n;
    int32_t written = 0;
    *count = 1;
    int32_t s = 1;
    while (s < N) {
        int32_t e = N, k = 1;
        // After N, the ends tried are s plus (N - s) divided by 2, 3, 4 and so on. For N = 13 and
        // s = 1, repeated failure gives 13, 7, 5, 4, 3, 2; the test on k forces e down by one
        // where rounding would repeat an end.
        for (;;) {
            if (e <= s)
                e = s + 1;
            const int32_t m = e - s + 1;
            const int32_t a = s - 1, b = e - 1;
            if (x[a] == x[b] && y[a] == y[b]) {
                if (m == 2)
                    break; // coinciding neighbours: nothing to draw, step over
            } else if (m <= kBezierFitMaxSamples) {
                // Elements up to written + 3 get filled, so that index must lie below capacity. On
                // this exit *count is still 1, whatever was written before.
                if (written + 4 > capacity)
                    return RWS_FULL;
                float err = 0.0f;
                float *ox = out_x + written, *oy = out_y + written;
                int16_t *ot = out_types + written;
                if (m == 2)
                    bezier_fit_two(x[a], y[a], x[b], y[b], chord[a], tx[a], ty[a], tx[b], ty[b],
                                   scale, ox, oy, ot);
                else if (m == 3)
                    bezier_fit_three(x + a, y + a, tx + a, ty + a, scale, tolerance, &err, ox,
                                     oy, ot);
                else
                    bezier_fit_segment(m, x + a, y + a, chord + a, tx[a], ty[a], tx[b], ty[b],
                                       scale, tolerance, &err, ox, oy, ot);
                // err stays 0 for a two-sample piece, so with a tolerance of 0 or more the
                // shortest piece is accepted and the run moves on.
                if (err <= tolerance) {
                    written += 3;
                    break;
                }
            }
            const int32_t old_e = e;
            e = s + round_half_away(static_cast<float>(N - s) / static_cast<float>(k + 1));
            ++k;
            if (k >= old_e)
                e = old_e - 1;
        }
        s = e;
    }
    *count = written + 1;
    return 0;
}

// Returns 0 with the handles unset when the end tangents give no control point; conic_fit_run then
// draws the piece straight.
int32_t conic_piece_two(float x0, float y0, float x1, float y1, float t0x, float t0y, float t1x,
                        float t1y, float *h1x, float *h1y, float *h2x, float *h2y)
{
    const float xs[2] = {x0, x1}, ys[2] = {y0, y1};
    float cx, cy, shape;
    if (!tangent_intersection_control(1, xs, ys, &t0x, &t0y, &t1x, &t1y, &cx, &cy, &shape))
        return 0;
    conic_to_cubic_handles(x0, y0, cx - x0, cy - y0, shape, x1 - x0, y1 - y0, h1x, h1y, h2x,
                           h2y);
    return 1;
}

namespace {

bool samples_near_chord(int32_t d, const float *x, const float *y, float tolerance)
{
    for (int32_t k = 1; k < d; ++k) {
        float dist, lx, ly;
        line_distance(&x[k], &y[k], &x[0], &y[0], &x[d], &y[d], &dist, &lx, &ly);
        if (!(std::fabs(dist) <= tolerance))
            return false;
    }
    return true;
}

} // namespace

// The result steers conic_fit_run: -1 asks for a straight piece, 0 up to tolerance accepts the
// handles, and more than tolerance asks for another try or a shorter piece. The handles are to be
// used only in the second case.
float conic_piece_fit(int32_t d, const float *x, const float *y, float t0x, float t0y,
                      float t1x, float t1y, int32_t mode, float tolerance, float scale,
                      float *h1x, float *h1y, float *h2x, float *h2y)
{
    float ax = 0, ay = 0, shape = 0, error = 0;
    bool fitted = false;
    if (mode == 1) {
        float dev = 0;
        if (qq_fit_lsq(d, x, y, &ax, &ay, &shape, &dev) == 1 && shape > 0.0f) {
            error = dev;
            fitted = true;
        }
    }
    if (!fitted) {
        shape = 0;
        error = 0;
        conic_fit(d, x, y, &t0x, &t0y, &t1x, &t1y, &ax, &ay, &shape, &error);
    }
    // A piece taken for straight (no conic, or flat handles) must have its
    // samples near the chord; otherwise the driver splits it.
    const float straight_error = samples_near_chord(d, x, y, tolerance) ? -1.0f : tolerance + 1.0f;
    if (shape <= 0.0f)
        return straight_error;
    if (shape > 0.75f)
        return tolerance + 1.0f;
    if (!(error <= tolerance))
        return error;
    conic_to_cubic_handles(x[0], y[0], ax - x[0], ay - y[0], shape, x[d] - x[0], y[d] - y[0],
                           h1x, h1y, h2x, h2y);
    // Straightness is judged on the grid the result will be stored on.
    float rx[4] = {x[0], *h1x, *h2x, x[d]}, ry[4] = {y[0], *h1y, *h2y, y[d]};
    // Rounding can collapse a shallow curve onto its chord. Handles within a sine of 0.001 of the
    // chord, or a turning below 0.001, make the piece straight; a handle rounded onto the start
    // has no direction and is passed over.
    for (int k = 0; k < 4; ++k) {
        rx[k] = static_cast<float>(round_half_away(rx[k] * scale));
        ry[k] = static_cast<float>(round_half_away(ry[k] * scale));
    }
    float len, ux, uy;
    unit_direction(&rx[0], &ry[0], &rx[3], &ry[3], &len, &ux, &uy);
    bool straight = true;
    for (int k = 1; k <= 2; ++k) {
        float hl, hx, hy;
        unit_direction(&rx[0], &ry[0], &rx[k], &ry[k], &hl, &hx, &hy);
        if (hl > 0.0f && std::fabs(hx * uy - hy * ux) > 0.001f)
            straight = false;
    }
    float turning = 0.0f;
    segment_turning(rx, ry, 1, &turning);
    if (straight || std::fabs(turning) < 0.001f)
        return straight_error;
    return error;
}

// Output starts at element 1 and *count leaves out the start point, whereas bezier_fit_run counts
// it.
int32_t conic_fit_run(int32_t last, float scale, float tolerance, const float *x,
                      const float *y, const float *tx, const float *ty, const int32_t *marks,
                      int32_t *count, int16_t *out_types, float *out_x, float *out_y,
                      int32_t *out_marks, int32_t mode, int32_t end_angle_flag,
                      int32_t capacity)
{
    if (mode == 2)
        mode = end_angle_flag == 0 ? 1 : 0;
    if (tolerance == 555.0f)
        mode = 0;
    int32_t written = 0;
    *count = 0;
    auto append = [&](float px, float py, int16_t type, int32_t mark) {
        ++written;
        out_x[written] = px * scale;
        out_y[written] = py * scale;
        out_types[written] = type;
        out_marks[written] = mark;
    };
    int32_t s = 0;
    while (s < last) {
        int32_t e = last, i = 1;
        float h[4];
        bool handles = false;
        for (;;) {
            if (e <= s)
                e = s + 1;
            if (e - s == 1) {
                handles = conic_piece_two(x[s], y[s], x[e], y[e], tx[s], ty[s], tx[e], ty[e],
                                          &h[0], &h[1], &h[2], &h[3]) == 1;
                break;
            }
            float err = conic_piece_fit(e - s, x + s, y + s, tx[s], ty[s], tx[e], ty[e], mode,
                                        tolerance, scale, &h[0], &h[1], &h[2], &h[3]);
            // In mode 1 a least-squares fit with too large an error comes back without a try at
            // the given tangents, so that try is made here. The switch to mode 0 holds for the
            // rest of the run, later pieces included.
            if (err > tolerance && mode == 1) {
                mode = 0;
                err = conic_piece_fit(e - s, x + s, y + s, tx[s], ty[s], tx[e], ty[e], mode,
                                      tolerance, scale, &h[0], &h[1], &h[2], &h[3]);
            }
            if (err <= tolerance) { // an undefined error is no fit
                handles = err >= 0.0f;
                break;
            }
            const int32_t old_i = i, old_e = e;
            e = s + static_cast<int32_t>(static_cast<float>(last - s) / (i + 1) + 0.5f);
            ++i;
            if (old_i >= old_e)
                e = old_e - 1;
        }
        if (written + (handles ? 3 : 1) >= capacity) {
            *count = written;
            return RWS_FULL;
        }
        if (handles) {
            append(h[0], h[1], kCurve, -1);
            append(h[2], h[3], kCurve, -1);
        }
        // Only the end sample of a piece passes its mark on; the marks of samples inside it are
        // dropped.
        append(x[e], y[e], kTangent, marks ? marks[e] : 0);
        s = e;
    }
    *count = written;
    return 0;
}

// n counts samples, while qq_fit_lsq takes the index of the last one. Apex and shape are stored
// only for a fit within tolerance; when qq_fit_lsq returns 0, *shape alone is written and *error
// keeps its earlier value.
void conic_fit_lsq(int32_t n, const float *x, const float *y, float *apex_x, float *apex_y,
                   float *shape, float tolerance, float *error)
{
    if (n < 2) {
        *error = 99.0f;
        return;
    }
    float u = 0, v = 0, s = 0, dev = 0;
    const int32_t r = qq_fit_lsq(n - 1, x, y, &u, &v, &s, &dev);
    if (r == 0) {
        *shape = 0.0f;
        return;
    }
    if (!(s > 0.0f)) {
        *error = 99.0f;
        return;
    }
    *error = dev;
    if (dev <= tolerance) {
        *apex_x = u;
        *apex_y = v;
        *shape = s;
    }
}

// With fewer than two samples there is no chord, so the error is 0 and conic_fit_error is not
// called.
void conic_fit_error_all(int32_t n, const float *x, const float *y, float a, float b, float w,
                         float *error)
{
    // The chord's end lies on every such conic, so the last sample adds
    // nothing to the worst distance.
    if (n < 2) {
        *error = 0.0f;
        return;
    }
    conic_fit_error(n - 1, x, y, a, b, w, error);
}
