/*
 * Computes tangent directions at contour points by solving a spline system and then smoothing the
 * result. fit_curve_runs cuts a contour into runs, and fit_segment_limit solves each one, as a
 * cycle through fit_closed_run when it closes smoothly or else with conditions at its two ends.
 * The smoothing then corrects tangents that sit unevenly between their chords. The work array
 * first holds elimination coefficients and later the tangent arriving at a run's end, while the
 * chord arrays double as scratch and must be refilled afterwards. cubic_end_tangents stands apart
 * and handles a single cubic segment.
 */
#include "outline/curve_tangents.h"

#include <cmath>

#include "outline/outline_geometry.h"
#include "outline/plane_geometry.h"
#include "outline/point_types.h"

namespace {

// 1-based view of a caller's array.
template <typename T>
struct One {
    T *p;
    T &operator[](int32_t i) const { return p[i - 1]; }
};
template <typename T>
One<T> one(T *p) { return One<T>{p}; }

float chord_weight(float length) { return length > 0.1f ? 1.0f / length : 1.0f; }

void normalize(float &x, float &y)
{
    const double len = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
    // A zero vector stays zero, so callers that need a unit vector must deal with that case first.
    if (len > 0.0) {
        x = static_cast<float>(x / len);
        y = static_cast<float>(y / len);
    }
}

void chord(const float *xs, const float *ys, int32_t a, int32_t b, float &len, float &ux, float &uy)
{
    unit_direction(&xs[a - 1], &ys[a - 1], &xs[b - 1], &ys[b - 1], &len, &ux, &uy);
}

// Sense of the chord u between tangents a and b, with the absolute cross
// products when the sense is not 0; cross products below min_cross give 0.
int32_t chord_sense(float ux, float uy, float ax, float ay, float bx, float by, float &c1,
                    float &c2, float min_cross)
{
    float d1 = 0, d2 = 0;
    int32_t sense = 0;
    c1 = c2 = 0;
    between_directions(&ux, &uy, &ax, &ay, &bx, &by, &c1, &c2, &d1, &d2, &sense);
    // c1 and c2 keep their values here, but smoothing_pass uses the previous pair only when the
    // previous sense was not 0.
    if (c1 < min_cross || c2 < min_cross)
        sense = 0;
    return sense;
}

// One smoothing pass over the tangents T[0..m] of points P[0..m] (given by
// index maps into the caller's arrays).  corner_end: the tangent used as the
// outgoing one at P[m] (forward pass into a corner), or null.
template <typename PointAt, typename TanAt>
void smoothing_pass(int32_t m, PointAt point, TanAt tan, const float *corner_end,
                    const run_tangent_rules &rules)
{
    const float min_cross = rules.min_cross;
    int32_t s0 = 0;
    float p1 = 0, p2 = 0;
    // Step k looks at the chord from k to k + 1. Changes are written through the pointers, so the
    // next step starts from the corrected tangent and corrections travel in the direction of the
    // pass.
    for (int32_t k = 0; k < m; ++k) {
        float *ax = nullptr, *ay = nullptr, *bx = nullptr, *by = nullptr;
        tan(k, ax, ay);
        tan(k + 1, bx, by);
        float x0, y0, x1, y1;
        point(k, x0, y0);
        point(k + 1, x1, y1);
        float len, ux, uy;
        if (rules.exact_chords)
            unit_direction_exact(&x0, &y0, &x1, &y1, &len, &ux, &uy);
        else
            unit_direction(&x0, &y0, &x1, &y1, &len, &ux, &uy);
        const float ax_ = *ax, ay_ = *ay;
        float bx_ = *bx, by_ = *by;
        // The replacement affects only the sense test; the stored tangent at the end point is not
        // overwritten by it.
        if (corner_end != nullptr && k + 1 == m) {
            bx_ = corner_end[0];
            by_ = corner_end[1];
        }
        float q1, q2;
        int32_t s1 = chord_sense(ux, uy, ax_, ay_, bx_, by_, q1, q2, min_cross);
        if (k > 0) {
            // A chord without a clear turn after one that turned is taken as straight, and both
            // its tangents become the chord direction. s0 is then 0, so the next step changes
            // nothing. Chords that turn in opposite senses are also left alone.
            if (s0 != 0 && s1 == 0) {
                *ax = *bx = ux;
                *ay = *by = uy;
            } else if (s0 != 0 && s0 * s1 > 0) {
                int32_t rotated = 0;
                rotate_tangent(s1, p1, p2, q1, q2, ax, ay, &rotated);
                // The cross products belong to the old tangent, so they are computed again before
                // being handed to the next step as p1 and p2.
                if (rotated)
                    s1 = chord_sense(ux, uy, *ax, *ay, bx_, by_, q1, q2, min_cross);
            }
        }
        s0 = s1;
        p1 = q1;
        p2 = q2;
    }
}

}  // namespace

// Turns the tangent between two chords by an angle whose sine s comes from the imbalance of the
// cross products on either side. With sense 1, p1 = 0.5, p2 = 0.3, q1 = 0.4 and q2 = 0.2, p and q
// are both 0.14 and s starts at 0.196; h = 0.137 exceeds q * a = 0.098, so s becomes 0.14, a turn
// of about 8 degrees. The return value is always 0; rotated tells whether anything changed.
int32_t rotate_tangent(int32_t sense, float p1, float p2, float q1, float q2, float *tx,
                       float *ty, int32_t *rotated)
{
    *rotated = 0;
    const double a = 0.7 * sense;
    const double p = (static_cast<double>(p1) - p2) * a;
    const double q = (static_cast<double>(q1) - q2) * a;
    double s = 0.7 * (p + q);
    const double h = s * a;
    if (h >= 0) {
        // Small corrections are dropped. For a sense of 1 or -1, h is 0.343 times the summed
        // differences, so these must reach about 0.03 in size. A sense of 0 makes h zero and also
        // ends here.
        if (h < 0.01)
            return 0;
        if (h > q * a)
            s = q;
    } else {
        if (h > -0.01)
            return 0;
        if (h < p * a)
            s = p;
    }
    // Beyond this range no angle has s as its sine, and the square root below would be taken of a
    // negative number.
    if (s > 1.0 || s < -1.0)
        return 0;
    const double c = std::sqrt(1.0 - s * s);
    const double x = *tx, y = *ty;
    *tx = static_cast<float>(x * c - y * s);
    *ty = static_cast<float>(x * s + y * c);
    *rotated = 1;
    return 0;
}

// Solves wp t(i-1) + 2 (wp + w) t(i) + w t(i+1) = 3 (wp u(i-1) + w u(i)) around a closed run whose
// last point repeats the first. For a unit square the neighbours of a point have opposite tangents
// that cancel, leaving 4 t = (3, 3) at the corner (1, 0), hence (0.75, 0.75) and, normalised,
// (0.707, 0.707). Both work and scratch are overwritten.
int32_t fit_closed_run(int32_t first, int32_t last, const float *xs, const float *ys, float *tx,
                       float *ty, float *work, float *scratch)
{
    auto TX = one(tx);
    auto TY = one(ty);
    auto C = one(work);
    auto E = one(scratch);
    const int32_t n = last - first;  // unknowns first..last-1
    if (n < 1)
        return 0;
    if (n == 1) {
        float len, ux, uy;
        chord(xs, ys, first, last, len, ux, uy);
        TX[first] = TX[last] = ux;
        TY[first] = TY[last] = uy;
        return 0;
    }
    // Chord k (first..last-1): weight and right-hand side 3 w u.
    auto chord_at = [&](int32_t k, double &w, double &rx, double &ry) {
        float len, ux, uy;
        chord(xs, ys, k, k + 1, len, ux, uy);
        w = chord_weight(len);
        rx = 3.0 * w * ux;
        ry = 3.0 * w * uy;
    };
    // Sweep: t(i) = D(i) - C(i) t(i+1) - E(i) t(last-1); D lives in the
    // tangent arrays, E in scratch.  The row before the first starts with
    // coefficient 0, right-hand side 0 and E = -1.
    double wp, rpx, rpy;
    // The chord arriving at first is the one from last - 1, because last lies on first. Starting E
    // at -1 states that the point before first is last - 1.
    chord_at(last - 1, wp, rpx, rpy);
    double cp = 0, dpx = 0, dpy = 0, ep = -1;
    for (int32_t i = first; i <= last - 2; ++i) {
        double w, rx, ry;
        chord_at(i, w, rx, ry);
        const double m = 1.0 / (2.0 * (wp + w) - wp * cp);
        const double ci = m * w;
        const double dx = (rpx + rx - dpx * wp) * m;
        const double dy = (rpy + ry - dpy * wp) * m;
        const double ei = -m * wp * ep;
        C[i] = static_cast<float>(ci);
        TX[i] = static_cast<float>(dx);
        TY[i] = static_cast<float>(dy);
        E[i] = static_cast<float>(ei);
        cp = ci;
        dpx = dx;
        dpy = dy;
        ep = ei;
        wp = w;
        rpx = rx;
        rpy = ry;
    }
    // Back substitution into t(i) = P(i) + Q(i) t(last-1): P over D, Q over E.
    double px = 0, py = 0, qq = 1;  // for i = last-1
    // Everything is now expressed through the one remaining unknown, t(last-1), for which P is 0
    // and Q is 1.
    for (int32_t i = last - 2; i >= first; --i) {
        const double ci = C[i];
        const double npx = TX[i] - ci * px;
        const double npy = TY[i] - ci * py;
        const double nq = -ci * qq - E[i];
        TX[i] = static_cast<float>(npx);
        TY[i] = static_cast<float>(npy);
        E[i] = static_cast<float>(nq);
        px = npx;
        py = npy;
        qq = nq;
    }
    // Last row: chords last-2 and last-1 around the last unknown, wrapping to first.
    double wa, rax, ray, wb, rbx, rby;
    chord_at(last - 2, wa, rax, ray);
    chord_at(last - 1, wb, rbx, rby);
    const double p0x = TX[first], p0y = TY[first], q0 = E[first];
    const double pax = (last - 2 >= first) ? TX[last - 2] : 0.0;
    const double pay = (last - 2 >= first) ? TY[last - 2] : 0.0;
    const double qa = (last - 2 >= first) ? E[last - 2] : 1.0;
    // Substituting P + Q t(last-1) for both neighbours leaves a single equation for t(last-1); qa
    // and q0 are the shares of it contained in the neighbours.
    const double den = 2.0 * (wa + wb) + wa * qa + wb * q0;
    double tlx = 0, tly = 0;
    if (den != 0.0) {
        tlx = (rax + rbx - wa * pax - wb * p0x) / den;
        tly = (ray + rby - wa * pay - wb * p0y) / den;
    }
    for (int32_t i = first; i <= last - 2; ++i) {
        const double q = E[i];
        TX[i] = static_cast<float>(TX[i] + q * tlx);
        TY[i] = static_cast<float>(TY[i] + q * tly);
    }
    TX[last - 1] = static_cast<float>(tlx);
    TY[last - 1] = static_cast<float>(tly);
    TX[last] = TX[first];
    TY[last] = TY[first];
    // Normalising has to wait until here, since the equations hold only for the unscaled vectors.
    for (int32_t i = first; i <= last; ++i)
        normalize(TX[i], TY[i]);
    return 0;
}

// Smooths a run once in each direction and keeps the normalised sum, so neither direction of
// travel is favoured: (1, 0) and (0, 1) give (0.707, 0.707). If the run ends in a corner, work
// entries last - 2 and last - 1 (1-based) must already hold the tangent arriving there.
void smooth_run_tangents_rules(int32_t first, int32_t last, const int16_t *types,
                               const float *xs, const float *ys, float *tx, float *ty,
                               float *work, float *save_x, float *save_y,
                               const run_tangent_rules &rules)
{
    if (last <= first)
        return;
    auto TX = one(tx);
    auto TY = one(ty);
    auto SX = one(save_x);
    auto SY = one(save_y);
    auto G = one(work);
    const int32_t m = last - first;

    for (int32_t i = first; i <= last; ++i) {
        SX[i] = TX[i];
        SY[i] = TY[i];
    }
    // Forward pass on the save arrays.
    float corner_end[2] = {0, 0};
    const bool into_corner = types[last - 1] == kCorner && last - 2 >= 1;
    if (into_corner) {
        corner_end[0] = G[last - 2];
        corner_end[1] = G[last - 1];
    }
    smoothing_pass(
        m, [&](int32_t k, float &x, float &y) { x = xs[first + k - 1]; y = ys[first + k - 1]; },
        [&](int32_t k, float *&x, float *&y) { x = &SX[first + k]; y = &SY[first + k]; },
        into_corner ? corner_end : nullptr, rules);

    // Backward pass on the tangent arrays, reversed and negated in place.
    auto reverse = [&]() {
        for (int32_t i = first, j = last; i <= j; ++i, --j) {
            const float x = TX[i], y = TY[i];
            TX[i] = -TX[j];
            TY[i] = -TY[j];
            TX[j] = -x;
            TY[j] = -y;
        }
    };
    reverse();
    smoothing_pass(
        m, [&](int32_t k, float &x, float &y) { x = xs[last - k - 1]; y = ys[last - k - 1]; },
        [&](int32_t k, float *&x, float *&y) { x = &TX[first + k]; y = &TY[first + k]; },
        nullptr, rules);
    reverse();

    for (int32_t i = first; i <= last; ++i) {
        float x = SX[i] + TX[i];
        float y = SY[i] + TY[i];
        // Opposite results cancel out and would leave no direction, so a fixed unit vector takes
        // their place.
        if (x == 0.0f && y == 0.0f) {
            x = 0.0f;
            y = 1.0f;
        }
        normalize(x, y);
        TX[i] = x;
        TY[i] = y;
    }
    // The next run starts at this same point and may overwrite its tangent, so the arriving one is
    // also kept in work.
    if (types[last - 1] != kCurve && last - 2 >= 1) {
        G[last - 2] = TX[last];
        G[last - 1] = TY[last];
    }
}

int32_t smooth_run_tangents(int32_t first, int32_t last, const int16_t *types, const float *xs,
                            const float *ys, float *tx, float *ty, float *work, float *save_x,
                            float *save_y)
{
    smooth_run_tangents_rules(first, last, types, xs, ys, tx, ty, work, save_x, save_y,
                              run_tangent_rules{});
    return 0;
}

// Runs the recurrence t(i) = D(i) - C(i) t(i+1) down to first. The vector enters as the tangent at
// last and leaves as the unscaled one at first; the stored tangents are normalised, but the
// recurrence goes on with unscaled values.
void back_substitute_tangents(double *vector, float *tx, float *ty, int32_t last, int32_t first,
                              const float *work)
{
    auto TX = one(tx);
    auto TY = one(ty);
    auto C = one(work);
    double nx = vector[0], ny = vector[1];
    for (int32_t i = last - 1; i >= first; --i) {
        const double x = TX[i] - C[i] * nx;
        const double y = TY[i] - C[i] * ny;
        float fx = static_cast<float>(x), fy = static_cast<float>(y);
        normalize(fx, fy);
        TX[i] = fx;
        TY[i] = fy;
        nx = x;
        ny = y;
    }
    vector[0] = nx;
    vector[1] = ny;
}

int32_t fit_segment(int32_t first, int32_t last, int32_t contour_first, int32_t contour_last,
                    const int16_t *types, const float *xs, const float *ys, float *tx, float *ty,
                    float *work, float *chord_x, float *chord_y, float *chord_length)
{
    return fit_segment_limit(first, last, contour_first, contour_last, types, xs, ys, tx, ty,
                             work, chord_x, chord_y, chord_length, run_tangent_rules{});
}

int32_t fit_segment_limit(int32_t first, int32_t last, int32_t contour_first,
                          int32_t contour_last, const int16_t *types, const float *xs,
                          const float *ys, float *tx, float *ty, float *work, float *chord_x,
                          float *chord_y, float *chord_length, const run_tangent_rules &rules)
{
    if (last <= first)
        return 0;
    auto T = one(types);
    auto X = one(xs);
    auto Y = one(ys);
    auto TX = one(tx);
    auto TY = one(ty);
    auto C = one(work);
    auto UX = one(chord_x);
    auto UY = one(chord_y);
    auto LEN = one(chord_length);
    const int32_t F = first, L = last;

    // Only a run from a start point to a curve point with exactly equal coordinates is solved as a
    // cycle.
    if (T[L] == kCurve && T[F] == kStart && X[L] == X[F] && Y[L] == Y[F]) {
        fit_closed_run(F, L, xs, ys, tx, ty, work, chord_length);
    } else {
        chord_directions(&F, &L, &contour_first, &contour_last, types, xs, ys, chord_x, chord_y,
                         chord_length);
        auto w = [&](int32_t i) { return static_cast<double>(chord_weight(LEN[i])); };

        // Start condition.
        int32_t first_unknown = F;
        // A tangent point that opens its contour has no arriving chord in it
        // (only a malformed list starts a contour there): natural start.
        if (T[F] == kTangent && F > contour_first) {
            TX[F] = UX[F - 1];
            TY[F] = UY[F - 1];
            C[F] = 0;
            first_unknown = F + 1;
        } else if (T[F] == kCurve) {
            C[F] = 0;
            first_unknown = F + 1;
        } else {
            // Natural start: 2 t(F) + t(F+1) = 3 u, divided by 2.
            C[F] = 0.5f;
            TX[F] = 1.5f * UX[F];
            TY[F] = 1.5f * UY[F];
        }

        // Forward elimination; the end tangent is known after it.
        double lx = 0, ly = 0;
        bool natural_end = true;
        for (int32_t i = F + 1; i <= L; ++i) {
            if (i == L) {
                // C never exceeds 0.5, so the divisor is at least 1.5. In a run of two points C =
                // 0.5 and D = 1.5 u give 1.5 u / 1.5 = u, the chord's own direction.
                const double den = 2.0 - C[L - 1];
                lx = (3.0 * UX[L - 1] - TX[L - 1]) / den;
                ly = (3.0 * UY[L - 1] - TY[L - 1]) / den;
                break;
            }
            const double wp = w(i - 1), wi = w(i);
            const double m = 1.0 / (2.0 * (wp + wi) - C[i - 1] * wp);
            C[i] = static_cast<float>(m * wi);
            TX[i] = static_cast<float>((3.0 * wp * UX[i - 1] + 3.0 * wi * UX[i] - TX[i - 1] * wp) * m);
            TY[i] = static_cast<float>((3.0 * wp * UY[i - 1] + 3.0 * wi * UY[i] - TY[i - 1] * wp) * m);
            if (i == L - 1) {
                // The known ends are tested in the last inner row, and breaking there skips the
                // natural end. A run of two points has no inner row and always gets the natural
                // end.
                if (T[L] == kTangent) {
                    lx = UX[L];
                    ly = UY[L];
                    natural_end = false;
                    break;
                }
                if (T[L] == kCurve && L != contour_last && T[L + 1] > kStart) {
                    lx = TX[L];
                    ly = TY[L];
                    natural_end = false;
                    break;
                }
            }
        }

        // Back substitution overwrites its vector, so lx and ly keep the end tangent for the lines
        // below.
        double end[2] = {lx, ly};
        back_substitute_tangents(end, tx, ty, L, first_unknown, work);
        float fx = static_cast<float>(lx), fy = static_cast<float>(ly);
        if (natural_end)
            normalize(fx, fy);
        TX[L] = fx;
        TY[L] = fy;
        // Back substitution has finished with these coefficients, so their places can pass the
        // corner tangent to the smoothing.
        if (T[L] == kCorner && L - 2 >= 1) {
            C[L - 2] = TX[L];
            C[L - 1] = TY[L];
        }
    }

    smooth_run_tangents_rules(F, L, types, xs, ys, tx, ty, work, chord_x, chord_y, rules);
    // The smoothing used chord_x and chord_y as its save arrays, so the directions must be
    // computed again.
    chord_directions(&F, &L, &contour_first, &contour_last, types, xs, ys, chord_x, chord_y,
                     chord_length);

    // The corner that closes a contour takes over the tangent at the contour's start; the arriving
    // tangent remains in work.
    if (T[L] == kCorner && (L == contour_last || T[L + 1] <= kStart) && X[L] == X[F] &&
        Y[L] == Y[F]) {
        TX[L] = TX[contour_first];
        TY[L] = TY[contour_first];
    }
    return 0;
}

// Cuts the contour at each point that is not a curve point, with neighbouring runs sharing that
// point. Types 12, 13, 14, 14, 13, 13 give the runs 1..2, 2..5 and 5..6, and only 2..5 is fitted.
// The tangents in c and s are not written for runs without curve points.
void fit_curve_runs(const int32_t *first, const int32_t *last, const int16_t *types,
                    const float *xs, const float *ys, float *c, float *s, float *g, float *ux,
                    float *uy, float *lengths)
{
    const int32_t f = *first, l = *last;
    if (f >= l)
        return;
    int32_t start = f;
    while (start < l) {
        int32_t end = start + 1;
        bool has_curve = types[end - 1] == kCurve;
        while (end < l && types[end - 1] == kCurve) {
            ++end;
            has_curve = true;
        }
        if (has_curve)
            fit_segment(start, end, f, l, types, xs, ys, c, s, g, ux, uy, lengths);
        start = end;
    }
    // Also fills in the chords of straight runs, for which fit_segment was not called.
    chord_directions(first, last, first, last, types, xs, ys, ux, uy, lengths);
}

int32_t cubic_end_tangents(const float *x, const float *y, float *start_handle, float *end_handle,
                           float *start_dy, float *start_dx, float *start_angle, float *end_dy,
                           float *end_dx, float *end_angle)
{
    float l03, u03x, u03y;
    unit_direction(&x[0], &y[0], &x[3], &y[3], &l03, &u03x, &u03y);
    // Start and end coincide, so there is no chord to fall back on. The two handle lengths are not
    // written here; the caller has to check for the return value 1.
    if (l03 == 0.0f) {
        *start_dy = *start_dx = *start_angle = 0;
        *end_dy = *end_dx = *end_angle = 0;
        return 1;
    }
    float l01, u01x, u01y, l02, u02x, u02y, l31, u31x, u31y, l32, u32x, u32y;
    unit_direction(&x[0], &y[0], &x[1], &y[1], &l01, &u01x, &u01y);
    unit_direction(&x[0], &y[0], &x[2], &y[2], &l02, &u02x, &u02y);
    unit_direction(&x[3], &y[3], &x[1], &y[1], &l31, &u31x, &u31y);
    unit_direction(&x[3], &y[3], &x[2], &y[2], &l32, &u32x, &u32y);
    *start_handle = l01;
    *end_handle = l32;
    float sx, sy, ex, ey, len;
    // The end direction is measured again from point 2 to point 3, because u32 points backwards
    // along the curve.
    if (l01 > 0 && l32 > 0) {
        sx = u01x;
        sy = u01y;
        unit_direction(&x[2], &y[2], &x[3], &y[3], &len, &ex, &ey);
    } else if ((l01 == 0 && l02 == 0) || (l31 == 0 && l32 == 0) || (l01 == 0 && l32 == 0)) {
        sx = ex = u03x;
        sy = ey = u03y;
    } else if (l32 == 0) {
        // The end control lies on the end point, so the first control gives the arriving
        // direction: (0,0) (3,4) (10,0) (10,0) starts along (0.6, 0.8) and ends along about (0.87,
        // -0.50).
        sx = u01x;
        sy = u01y;
        unit_direction(&x[1], &y[1], &x[3], &y[3], &len, &ex, &ey);
    } else {
        sx = u02x;
        sy = u02y;
        unit_direction(&x[2], &y[2], &x[3], &y[3], &len, &ex, &ey);
    }
    *start_dx = sx;
    *start_dy = sy;
    *end_dx = ex;
    *end_dy = ey;
    *start_angle = std::atan2(sy, sx);
    *end_angle = std::atan2(ey, ex);
    return 0;
}
