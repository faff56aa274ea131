// Tangents, chords, bends and biarcs of the curve runs.
#include "stems/stem_curve_runs.h"

#include "outline/outline_geometry.h"
#include "outline/plane_geometry.h"
#include "outline/point_types.h"
#include "stems/stem_classify.h"
#include "stems/stem_geometry.h"

#include <cmath>

namespace {

// A zero vector stays zero, so callers that need a direction must handle that case themselves.
void normalise(double *x, double *y)
{
    const double l = std::sqrt(*x * *x + *y * *y);
    if (l > 0) {
        *x /= l;
        *y /= l;
    }
}

// Tangent with which a piece arrives at point e: the saved one at a corner.
void arrival_tangent(const StemPointTable *points, const StemCoordTable *c, int32_t e,
                     double *tx, double *ty)
{
    // At a corner tan_x and tan_y can hold the tangent leaving the point, so the arriving one is
    // kept in the two tan_work slots before e. An index below 2 has no such slots.
    if ((points->arrays.point_flags[e] & PF_CORNER) && e >= 2) {
        *tx = c->tan_work[e - 2];
        *ty = c->tan_work[e - 1];
    } else {
        *tx = c->tan_x[e];
        *ty = c->tan_y[e];
    }
}

// A chord is stored under the index of its start point a, whatever b is; diag_run_chords uses this
// for the piece that wraps around the contour.
void store_chord(const StemPointTable *points, StemCoordTable *c, int32_t a, int32_t b)
{
    const StemPointArrays &p = points->arrays;
    stem_unit_dir(p.x[a], p.y[a], p.x[b], p.y[b], &c->chord_len[a], &c->chord_ux[a],
                  &c->chord_uy[a]);
}

// One smoothing pass over the run's points in walking order j = 0..m.
// Forward it walks s..e on the scratch arrays (tangents as stored, the
// corner arrival at the end); backward it walks e..s on the tangents,
// negated.
struct SmoothPass {
    const double *x, *y;
    double *tx, *ty;
    int32_t s, e;
    bool backward;
    // Null when the end tangent is to be read from tx and ty like the others.
    const double *arrival; // forward pass into a corner: its saved tangent

    int32_t at(int32_t j) const { return backward ? e - j : s + j; }
    // Walking backward reverses the direction of travel, so tangents change sign on the way in and
    // again on the way out. The arrays thus keep their forward orientation.
    double sign() const { return backward ? -1.0 : 1.0; }

    void get(int32_t j, double *vx, double *vy) const
    {
        if (arrival && j == e - s) {
            *vx = arrival[0];
            *vy = arrival[1];
            return;
        }
        *vx = sign() * tx[at(j)];
        *vy = sign() * ty[at(j)];
    }
    void set(int32_t j, double vx, double vy)
    {
        tx[at(j)] = sign() * vx;
        ty[at(j)] = sign() * vy;
    }

    // Compares each piece with the one before it and turns the tangent at their shared point when
    // both bend the same way. Where the bend changes side, the tangent is left alone. The result
    // depends on the walking order, which is why diag_smooth_tangents runs it both ways.
    void run()
    {
        const int32_t m = e - s;
        int32_t before = STEM_NOT_FOUND;
        double b0 = 0, b1 = 0;
        for (int32_t j = 0; j < m; ++j) {
            const int32_t p = at(j), q = at(j + 1);
            double ux = x[q] - x[p], uy = y[q] - y[p];
            const double l = std::sqrt(ux * ux + uy * uy);
            if (l > 0) {
                ux /= l;
                uy /= l;
            } else {
                // Points that coincide have no direction; a fixed one keeps the division out.
                ux = 1;
                uy = 0;
            }
            double t0x, t0y, t1x, t1y, h0, h1, c0, c1;
            get(j, &t0x, &t0y);
            get(j + 1, &t1x, &t1y);
            int32_t here = diag_bend_code(ux, uy, t0x, t0y, t1x, t1y, &h0, &h1, &c0, &c1);
            if (before == STEM_NOT_FOUND) {
                // nothing to balance against
            } else if (here == STEM_NOT_FOUND) {
                // A piece without a bend is taken as straight.
                set(j, ux, uy);
                set(j + 1, ux, uy);
            } else if (here == before) {
                const int32_t sense = here == DIAG_BEND_RIGHT ? 1 : -1;
                if (diag_balance_tangent(sense, b0, b1, h0, h1, &t0x, &t0y) == DIAG_ROTATED) {
                    set(j, t0x, t0y);
                    // The turned tangent changes this piece's sines, and the next step balances
                    // against them, so they are computed again.
                    here = diag_bend_code(ux, uy, t0x, t0y, t1x, t1y, &h0, &h1, &c0, &c1);
                }
            }
            before = here;
            b0 = h0;
            b1 = h1;
        }
    }
};

}  // namespace

int32_t diag_bend_code(double ux, double uy, double t0x, double t0y, double t1x, double t1y,
                       double *s0, double *s1, double *c0, double *c1)
{
    *s0 = ux * t0y - uy * t0x;
    *s1 = ux * t1y - uy * t1x;
    *c0 = ux * t0x + uy * t0y;
    *c1 = ux * t1x + uy * t1y;
    // s0 and s1 are the sines of the angles from the chord to the two tangents. A simple bend has
    // its tangents on opposite sides of the chord; the same side means an S shape. For the chord
    // (1, 0) with tangents (0.8, 0.6) and (0.8, -0.6) the sines are 0.6 and -0.6, which gives
    // DIAG_BEND_LEFT.
    if (*s0 * *s1 > 0)
        return STEM_NOT_FOUND;
    const int32_t code = *s0 > 0 ? DIAG_BEND_LEFT : DIAG_BEND_RIGHT;
    *s0 = std::fabs(*s0);
    *s1 = std::fabs(*s1);
    // Nearly straight ends (under about 0.09 degrees) and ends turned more than about 84 degrees
    // from the chord are not bends. From here on the caller's sines are positive; after the return
    // above they still carry their signs.
    if (*s0 < 0.0015 || *s1 < 0.0015 || *c0 < 0.1 || *c1 < 0.1)
        return STEM_NOT_FOUND;
    return code;
}

// Takes the stored tangents at both ends, without the saved arrival tangent that diag_piece_biarc
// uses at a corner.
int32_t diag_piece_bend(const StemPointTable *points, const StemCoordTable *coords, int32_t k,
                        int32_t k1)
{
    const StemPointArrays &p = points->arrays;
    double l, ux, uy, s0, s1, c0, c1;
    stem_unit_dir(p.x[k], p.y[k], p.x[k1], p.y[k1], &l, &ux, &uy);
    return diag_bend_code(ux, uy, coords->tan_x[k], coords->tan_y[k], coords->tan_x[k1],
                          coords->tan_y[k1], &s0, &s1, &c0, &c1);
}

// Replaces the piece by two arcs that meet at (jx, jy), where their common tangent is parallel to
// the chord. The radii are signed, negative for DIAG_BEND_LEFT. On STEM_NOT_FOUND the four outputs
// are not written.
int32_t diag_piece_biarc(const StemPointTable *points, const StemCoordTable *coords, int32_t k,
                         int32_t k1, double *jx, double *jy, double *r1, double *r2)
{
    const StemPointArrays &p = points->arrays;
    double l, ux, uy, s0, s1, c0, c1, t1x, t1y;
    stem_unit_dir(p.x[k], p.y[k], p.x[k1], p.y[k1], &l, &ux, &uy);
    const double t0x = coords->tan_x[k], t0y = coords->tan_y[k];
    arrival_tangent(points, coords, k1, &t1x, &t1y);
    const int32_t code = diag_bend_code(ux, uy, t0x, t0y, t1x, t1y, &s0, &s1, &c0, &c1);
    if (code == STEM_NOT_FOUND)
        return STEM_NOT_FOUND;
    const double d = s0 * (1 - c1) + s1 * (1 - c0);
    if ((float)d == 0)
        return STEM_NOT_FOUND;
    // x is the second arc's share of the chord, l - x the first one's. With l = 100, both sines
    // 0.6 and both cosines 0.8, d is 0.24 and x is 50, so both radii have size 50 / 0.6 = 83.3.
    const double x = l * s1 * (1 - c0) / d;
    if ((float)x == 0 || (float)(l - x) == 0)
        return STEM_NOT_FOUND;
    const double sign = code == DIAG_BEND_LEFT ? -1.0 : 1.0;
    *r1 = sign * (l - x) / s0;
    *r2 = sign * x / s1;
    // The centre lies at distance r1 square to the start tangent, and the joint at distance r1
    // from it square to the chord. In the example, starting at (0, 0) along (0.8, 0.6), the centre
    // is (50, -66.7) and the joint (50, 16.7).
    const double cx = p.x[k] - *r1 * t0y, cy = p.y[k] + *r1 * t0x;
    *jx = cx + *r1 * uy;
    *jy = cy - *r1 * ux;
    return 0;
}

void diag_run_chords(const StemPointTable *points, int32_t run_start, int32_t run_end,
                     int32_t contour_first, int32_t contour_last, StemCoordTable *coords)
{
    const int32_t *f = points->arrays.point_flags;
    // A tangent point takes its direction from the neighbouring piece outside the run, so that
    // chord is needed too. diag_run_tangents tests the same condition before it reads index s - 1;
    // the two must stay alike.
    if ((f[run_start] & PF_TANGENT) && run_start != contour_first && run_start > 0)
        store_chord(points, coords, run_start - 1, run_start);
    for (int32_t k = run_start; k < run_end; ++k)
        store_chord(points, coords, k, k + 1);
    if ((f[run_end] & PF_TANGENT) && contour_first + 1 <= contour_last) {
        // At the end of the contour the next piece is the contour's first one, so the chord goes
        // to its second point. The first half of the test keeps run_end + 1 inside the contour.
        const bool wraps = run_end >= contour_last || (f[run_end + 1] & PF_START);
        store_chord(points, coords, run_end, wraps ? contour_first + 1 : run_end + 1);
    }
}

// Solves for tangents that join the pieces smoothly, then smooths them. The order matters: chords
// feed the solver, the corner's arrival tangent is saved before smoothing reads it, and the chords
// are built again at the end. A run starting or ending at a split point relies on the tangent
// already stored there.
void diag_run_tangents(const StemPointTable *points, int32_t run_start, int32_t run_end,
                       int32_t contour_first, int32_t contour_last, StemCoordTable *coords)
{
    const int32_t s = run_start, e = run_end;
    if (e <= s)
        return;
    const StemPointArrays &a = points->arrays;
    const int32_t *f = a.point_flags;
    double *tx = coords->tan_x, *ty = coords->tan_y, *c = coords->tan_work;
    const double *ux = coords->chord_ux, *uy = coords->chord_uy, *len = coords->chord_len;

    // A run that closes on itself at a curve point has no ends to fix, so its equations are
    // cyclic. That solver works out its own chords.
    if (a.x[s] == a.x[e] && a.y[s] == a.y[e] && (f[e] & PF_CURVE)) {
        diag_closed_run_tangents(s, e, a.x, a.y, tx, ty, c, coords->chord_len);
    } else {
        diag_run_chords(points, s, e, contour_first, contour_last, coords);
        // Shorter pieces weigh more; up to a length of 0.1 the weight is 1, which keeps it from
        // growing without limit.
        auto w = [&](int32_t k) { return len[k] > 0.1 ? 1.0 / len[k] : 1.0; };
        // First row: a fixed tangent, or the natural end 2 T0 + T1 = 3 u0.
        if ((f[s] & PF_TANGENT) && s != contour_first && s > 0) {
            tx[s] = ux[s - 1];
            ty[s] = uy[s - 1];
            c[s] = 0;
        } else if (f[s] & PF_CURVE) {
            // The stored tangent stays as it is: with c at 0 the back substitution takes nothing
            // from it.
            c[s] = 0;
        } else {
            c[s] = 0.5;
            tx[s] = 1.5 * ux[s];
            ty[s] = 1.5 * uy[s];
        }
        // Forward elimination: T(k) = d(k) - c(k) T(k + 1), d in tan_x/tan_y.
        for (int32_t k = s + 1; k < e; ++k) {
            const double wp = w(k - 1), wk = w(k);
            // Row k reads wp T(k-1) + 2 (wp + wk) T(k) + wk T(k+1) = 3 (wp u(k-1) + wk u(k)), and
            // m is its pivot once T(k-1) is replaced. Pieces of 10 and 20 units after a fixed
            // tangent give wp = 0.1, wk = 0.05, m = 0.3 and c = 1/6.
            const double m = 2 * (wp + wk) - wp * c[k - 1];
            c[k] = wk / m;
            tx[k] = (3 * (wp * ux[k - 1] + wk * ux[k]) - wp * tx[k - 1]) / m;
            ty[k] = (3 * (wp * uy[k - 1] + wk * uy[k]) - wp * ty[k - 1]) / m;
        }
        // Last row: fixed at a tangent point, kept at a split point, else the
        // natural end T(n-1) + 2 T(n) = 3 u(n-1).
        if (f[e] & PF_TANGENT) {
            tx[e] = ux[e];
            ty[e] = uy[e];
        } else if (!(f[e] & PF_CURVE) || e >= contour_last || (f[e + 1] & PF_START)) {
            const double m = 2 - c[e - 1];
            tx[e] = (3 * ux[e - 1] - tx[e - 1]) / m;
            ty[e] = (3 * uy[e - 1] - ty[e - 1]) / m;
        }
        normalise(&tx[e], &ty[e]);
        // Goes backward because a row needs the finished tangent after it, which is already scaled
        // to unit length when it is used.
        for (int32_t k = e - 1; k >= s; --k) {
            tx[k] -= c[k] * tx[k + 1];
            ty[k] -= c[k] * ty[k + 1];
            normalise(&tx[k], &ty[k]);
        }
    }
    // tan_work held the elimination factors until here, so these slots are free only after the
    // back substitution.
    if ((f[e] & PF_CORNER) && e >= 2) {
        c[e - 2] = tx[e];
        c[e - 1] = ty[e];
    }
    diag_smooth_tangents(points, s, e, tx, ty, c, coords->chord_ux, coords->chord_uy);
    // The smoothing used chord_ux and chord_uy as scratch space, and the closed solver used
    // chord_len, so the chords must be restored for later readers.
    diag_run_chords(points, s, e, contour_first, contour_last, coords);
    if ((f[e] & PF_CORNER) && (e >= contour_last || (f[e + 1] & PF_START)) &&
        a.x[e] == a.x[s] && a.y[e] == a.y[s]) {
        // The closing corner is the same place as the contour's first point and takes over its
        // leaving tangent; the arriving one remains in tan_work.
        tx[e] = tx[contour_first];
        ty[e] = ty[contour_first];
    }
}

// Point last repeats point first, so it is not an unknown and gets a copy at the end. tan_work and
// extra are overwritten from first to last - 1.
void diag_closed_run_tangents(int32_t first, int32_t last, const double *xs, const double *ys,
                              double *tan_x, double *tan_y, double *tan_work, double *extra)
{
    const int32_t n = last - first; // unknowns: points first..last-1
    if (n < 1)
        return;
    // Piece k of the run: weight and direction.
    auto piece = [&](int32_t k, double *w, double *ux, double *uy) {
        double l = 0;
        stem_unit_dir_f(xs[k], ys[k], xs[k + 1], ys[k + 1], &l, ux, uy);
        *w = l >= 0.1 ? 1.0 / l : 1.0;
    };
    // Row i: a T(i-1) + b T(i) + c T(i+1) = r, indices taken around the run.
    struct Row {
        double a, b, c, rx, ry;
    };
    auto row = [&](int32_t i) {
        double wp, upx, upy, wc, ucx, ucy;
        // The piece before the first point is the run's last one, which closes the ring.
        piece(i == 0 ? last - 1 : first + i - 1, &wp, &upx, &upy);
        piece(first + i, &wc, &ucx, &ucy);
        return Row{wp, 2 * (wp + wc), wc, 3 * (wp * upx + wc * ucx), 3 * (wp * upy + wc * ucy)};
    };
    double *tx = tan_x + first, *ty = tan_y + first, *gam = tan_work + first, *z = extra + first;
    if (n == 1) {
        double w;
        piece(first, &w, &tx[0], &ty[0]);
    } else if (n == 2) {
        // With two points the neighbour before and the neighbour after are the same unknown, so a
        // and c add up and a 2 by 2 system remains. A zero determinant leaves zero tangents.
        const Row r0 = row(0), r1 = row(1);
        const double off0 = r0.a + r0.c, off1 = r1.a + r1.c;
        const double det = r0.b * r1.b - off0 * off1;
        tx[0] = ty[0] = tx[1] = ty[1] = 0;
        if (det != 0) {
            tx[0] = (r0.rx * r1.b - off0 * r1.rx) / det;
            ty[0] = (r0.ry * r1.b - off0 * r1.ry) / det;
            tx[1] = (r0.b * r1.rx - off1 * r0.rx) / det;
            ty[1] = (r0.b * r1.ry - off1 * r0.ry) / det;
        }
    } else {
        // The corners of the cyclic matrix are removed by a rank-one
        // correction: solve A' x = r and A' z = u, then x -= f z.
        const Row r0 = row(0), rl = row(n - 1);
        // Taking gamma as -b doubles the first pivot instead of cancelling it. With all weights 1
        // the diagonal is 4, gamma is -4, the first pivot 8 and the last diagonal entry 4.25.
        const double gamma = -r0.b, alpha = rl.c, beta = r0.a;
        double bet = r0.b - gamma;
        tx[0] = r0.rx / bet;
        ty[0] = r0.ry / bet;
        z[0] = gamma / bet;
        double c_prev = r0.c;
        // Both systems share one matrix, so a single elimination serves x, y and the correction
        // vector z.
        for (int32_t j = 1; j < n; ++j) {
            const Row r = row(j);
            const double b = j == n - 1 ? r.b - alpha * beta / gamma : r.b;
            gam[j] = c_prev / bet;
            bet = b - r.a * gam[j];
            tx[j] = (r.rx - r.a * tx[j - 1]) / bet;
            ty[j] = (r.ry - r.a * ty[j - 1]) / bet;
            z[j] = ((j == n - 1 ? alpha : 0.0) - r.a * z[j - 1]) / bet;
            c_prev = r.c;
        }
        for (int32_t j = n - 2; j >= 0; --j) {
            tx[j] -= gam[j + 1] * tx[j + 1];
            ty[j] -= gam[j + 1] * ty[j + 1];
            z[j] -= gam[j + 1] * z[j + 1];
        }
        const double den = 1 + z[0] + beta * z[n - 1] / gamma;
        // x and y have different right sides and need their own factor, while z is common to both.
        const double fx = den != 0 ? (tx[0] + beta * tx[n - 1] / gamma) / den : 0;
        const double fy = den != 0 ? (ty[0] + beta * ty[n - 1] / gamma) / den : 0;
        for (int32_t j = 0; j < n; ++j) {
            tx[j] -= fx * z[j];
            ty[j] -= fy * z[j];
        }
    }
    for (int32_t j = 0; j < n; ++j)
        normalise(&tx[j], &ty[j]);
    tan_x[last] = tan_x[first];
    tan_y[last] = tan_y[first];
}

// Runs the forward and backward passes on separate copies and takes the middle direction of the
// two, so neither end of the run is favoured. The scratch arrays must not be the tangent arrays
// and are left overwritten.
void diag_smooth_tangents(const StemPointTable *points, int32_t run_start, int32_t run_end,
                          double *tan_x, double *tan_y, double *tan_work, double *scratch_x,
                          double *scratch_y)
{
    const int32_t s = run_start, e = run_end;
    if (e <= s)
        return;
    const StemPointArrays &a = points->arrays;
    for (int32_t i = s; i <= e; ++i) {
        scratch_x[i] = tan_x[i];
        scratch_y[i] = tan_y[i];
    }
    double arrival[2] = {0, 0};
    const bool corner_end = (a.point_flags[e] & PF_CORNER) && e >= 2;
    if (corner_end) {
        arrival[0] = tan_work[e - 2];
        arrival[1] = tan_work[e - 1];
    }
    SmoothPass{a.x, a.y, scratch_x, scratch_y, s, e, false, corner_end ? arrival : nullptr}.run();
    SmoothPass{a.x, a.y, tan_x, tan_y, s, e, true, nullptr}.run();
    for (int32_t i = s; i <= e; ++i) {
        double x = scratch_x[i] + tan_x[i], y = scratch_y[i] + tan_y[i];
        // Opposite directions cancel out; an upright unit vector stands in so that the result has
        // a length.
        if (x == 0 && y == 0)
            y = 1;
        normalise(&x, &y);
        tan_x[i] = x;
        tan_y[i] = y;
    }
    if (!(a.point_flags[e] & PF_CURVE) && e >= 2) {
        tan_work[e - 2] = tan_x[e];
        tan_work[e - 1] = tan_y[e];
    }
}

// The sines belong to the piece before (s0a, s1a) and the piece after (s0b, s1b) the shared point.
// Their differences tell how unevenly the two pieces bend, and the tangent is turned by an angle
// whose sine is o. For sense 1 and sines 0.5, 0.3, 0.4, 0.3, g is 0.14, h is 0.07 and l is 0.147;
// m = 0.103 exceeds f * h = 0.049, so o becomes 0.07, about 4 degrees.
int32_t diag_balance_tangent(int32_t sense, double s0a, double s1a, double s0b, double s1b,
                             double *tx, double *ty)
{
    const double f = 0.7 * sense;
    const double g = f * (s0a - s1a), h = f * (s0b - s1b);
    const double l = 0.7 * (g + h), m = f * l;
    double o = l;
    if (m >= 0) {
        if (m < 0.01)
            return DIAG_UNCHANGED;
        if (m > f * h)
            o = h;
    } else {
        if (m > -0.01)
            return DIAG_UNCHANGED;
        if (m < f * g)
            o = g;
    }
    // A sine beyond 1 has no angle, and the root below would fail.
    if (o > 1 || o < -1)
        return DIAG_UNCHANGED;
    const double co = std::sqrt(1 - o * o), x = *tx, y = *ty;
    *tx = x * co - o * y;
    *ty = o * x + y * co;
    return DIAG_ROTATED;
}

namespace {

// The usable biarc of piece k of a float copy: sense, radii (positive),
// angles, and the end tangents and chord it was built from.
struct BiarcF {
    int32_t sense;
    float r1, r2, a1, a2;
    float t0x, t0y, t1x, t1y, ux, uy;
};

// Piece k runs from index k - 1 to index k, so k must be at least 1; its chord and start tangent
// sit at k - 1. On false, b may be partly filled.
bool usable_biarc(int32_t k, const DiagOutlineF &o, BiarcF *b)
{
    b->ux = o.chord_ux[k - 1];
    b->uy = o.chord_uy[k - 1];
    const float len = o.chord_len[k - 1];
    b->t0x = o.tan_x[k - 1];
    b->t0y = o.tan_y[k - 1];
    if (o.types[k] == kCorner && k >= 2) {
        b->t1x = o.tan_work[k - 2];
        b->t1y = o.tan_work[k - 1];
    } else {
        b->t1x = o.tan_x[k];
        b->t1y = o.tan_y[k];
    }
    float s0 = 0, s1 = 0, c0 = 0, c1 = 0;
    between_directions(&b->ux, &b->uy, &b->t0x, &b->t0y, &b->t1x, &b->t1y, &s0, &s1, &c0, &c1,
                       &b->sense);
    if (b->sense == 0 || 1.0f - c0 == 0.0f)
        return false;
    const float f = (1.0f - c1) / (1.0f - c0);
    const float den = f * s0 + s1;
    if (den == 0.0f)
        return false;
    // f is the ratio r1 / r2, the same construction as in diag_piece_biarc. Radii under 1 are
    // refused, which also turns down negative ones.
    b->r2 = len / den;
    b->r1 = f * b->r2;
    if (b->r2 < 1.0f || b->r1 < 1.0f)
        return false;
    float t1 = std::atan2(s0, c0), t2 = std::atan2(s1, c1);
    b->a1 = normalize_angle(&t1);
    b->a2 = normalize_angle(&t2);
    return true;
}

}  // namespace

float diag_piece_arc_length(int32_t k, const DiagOutlineF &o)
{
    BiarcF b{};
    if (!usable_biarc(k, o, &b))
        return o.chord_len[k - 1];
    // The tangent at the joint is parallel to the chord, so each arc turns by the angle between
    // its end tangent and the chord. Radii of 83.3 and angles of 0.6435 give about 107.2 for a
    // chord of 100.
    return b.r1 * b.a1 + b.r2 * b.a2;
}

void diag_piece_point_at(int32_t k, int32_t contour_first, int32_t contour_last, float fraction,
                         const DiagOutlineF &o, float *x, float *y)
{
    // There is no upper limit: a fraction above 1 goes on past the end point.
    if (fraction < 0.0f)
        fraction = 0.0f;
    const float x0 = o.xs[k - 1], y0 = o.ys[k - 1], x1 = o.xs[k], y1 = o.ys[k];
    // The contour's first piece takes its start type from the contour's last point rather than
    // from its own start entry.
    const int16_t start_type = k == contour_first ? o.types[contour_last - 1] : o.types[k - 1];
    BiarcF b{};
    // Without a curve point at either end, or without a usable biarc, the point is interpolated on
    // the chord.
    if ((start_type == kCurve || o.types[k] == kCurve) && usable_biarc(k, o, &b)) {
        const float arc1 = b.r1 * b.a1, arc2 = b.r2 * b.a2;
        const float s = fraction * (arc1 + arc2);
        const float sg = (float)b.sense;
        const float r1 = sg * b.r1, r2 = sg * b.r2;
        float angle, cx, cy, r;
        // angle is the direction of travel at the wanted point. On the first arc it turns away
        // from the start tangent, on the second from the chord direction, and the centre is found
        // from the nearer end. The signed radius lets the same sine and cosine formula serve both
        // senses.
        if (arc1 >= s) {
            angle = sg * (s / arc1) * b.a1 + std::atan2(b.t0y, b.t0x);
            cx = x0 - r1 * b.t0y;
            cy = y0 + r1 * b.t0x;
            r = r1;
        } else {
            angle = sg * ((s - arc1) / arc2) * b.a2 + std::atan2(b.uy, b.ux);
            cx = x1 - r2 * b.t1y;
            cy = y1 + r2 * b.t1x;
            r = r2;
        }
        angle = normalize_angle(&angle);
        *x = cx + r * std::sin(angle);
        *y = cy - r * std::cos(angle);
        return;
    }
    *x = x0 + fraction * (x1 - x0);
    *y = y0 + fraction * (y1 - y0);
}
