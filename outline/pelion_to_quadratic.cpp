/*
 * Converts contours to quadratic pieces, one run of curve points at a time. For each contour a
 * ContourState gathers the input, the caller's work arrays and the output position. Its run method
 * computes the tangents, reads the turn of the chords to decide where to cut, and hands each part
 * to piece, which samples and fits it. Turns and samples depend on the arrays just filled, and run
 * replaces some tangents before piece reads them, so this order must hold. The wrappers ahead of
 * it adapt shared tangent and biarc routines to this module's indices.
 */
#include "outline/pelion_to_quadratic.h"

#include <cmath>

#include "outline/contour_table.h"
#include "outline/curve_tangents.h"
#include "outline/pelion_arcs.h"
#include "outline/plane_geometry.h"
#include "outline/point_types.h"
#include "outline/quadratic_fit.h"
#include "outline/rws_status.h"

namespace {

// Each chord of a piece owns five samples and the end point adds one, so n points need 5 * (n - 1)
// + 1.
const int32_t kSamplesPerInterval = 5;
// One limit goes to the tangent rules, the turn test, the radii and the sampler, so that they
// judge a chord alike.
const float kMinCross = 0.003f;

// Strict on both sides: 0.2 and -0.1 change sign, 0.2 and 0 do not.
bool sign_change(float a, float b) { return (a < 0.0f && b > 0.0f) || (a > 0.0f && b < 0.0f); }

// Short chords keep their direction here: a Pelion outline may place its
// points closer than 0.1 on a large curve.
const run_tangent_rules kRules{kMinCross, 1};

}  // namespace

// The routines below are the shared tangent code of curve_tangents
// (1-based) under this module's names and 0-based indices.

int32_t closed_run_tangents(int32_t s, int32_t e, const float *xs, const float *ys,
                            float *tangent_x, float *tangent_y, float *coefficients,
                            float *scratch)
{
    // Only the point indices shift by 1; the arrays go on unshifted, as the shared routine does
    // its own counting from 1.
    return fit_closed_run(s + 1, e + 1, xs, ys, tangent_x, tangent_y, coefficients, scratch);
}

void tangent_back_substitute(double *vector, float *tangent_x, float *tangent_y, int32_t last,
                             int32_t first, const float *coefficients)
{
    // The end index comes before the start, because the substitution runs backwards from last.
    back_substitute_tangents(vector, tangent_x, tangent_y, last + 1, first + 1, coefficients);
}

void run_chords(int32_t s, int32_t e, int32_t first, int32_t last, const int16_t *types,
                const float *xs, const float *ys, float *chord_x, float *chord_y,
                float *chord_length)
{
    // The shared routine takes its indices by address, hence the named copies.
    const int32_t s1 = s + 1, e1 = e + 1, f1 = first + 1, l1 = last + 1;
    chord_directions(&s1, &e1, &f1, &l1, types, xs, ys, chord_x, chord_y, chord_length);
}

void chord_unit(int32_t from, int32_t to, const float *xs, const float *ys, float *chord_x,
                float *chord_y, float *chord_length)
{
    // The results are filed under the chord's start point, the same indexing that run relies on
    // when it reads ux[L] and uy[L].
    unit_direction_exact(&xs[from], &ys[from], &xs[to], &ys[to], &chord_length[from],
                         &chord_x[from], &chord_y[from]);
}

void biarc_smooth_tangents(int32_t s, int32_t e, const int16_t *types, const float *xs,
                           const float *ys, float *tangent_x, float *tangent_y,
                           float *coefficients, float *chord_x, float *chord_y)
{
    smooth_run_tangents_rules(s + 1, e + 1, types, xs, ys, tangent_x, tangent_y, coefficients,
                              chord_x, chord_y, kRules);
}

int32_t tangent_rotate_toward(int32_t previous_turn, float previous_sin0, float previous_sin1,
                              float sin0, float sin1, float *tx, float *ty)
{
    int32_t rotated = 0;
    rotate_tangent(previous_turn, previous_sin0, previous_sin1, sin0, sin1, tx, ty, &rotated);
    return rotated;
}

int32_t chord_tangent_turn(float cx, float cy, float t0x, float t0y, float t1x, float t1y,
                           float *sin0, float *sin1, float *cos0, float *cos1)
{
    return biarc_chord_sense(cx, cy, t0x, t0y, t1x, t1y, kMinCross, sin0, sin1, cos0, cos1);
}

int32_t biarc_turn(int32_t i, const int16_t *types, const float *tangent_x,
                   const float *tangent_y, const float *coefficients, const float *chord_x,
                   const float *chord_y, const float *chord_length, float *r1, float *r2)
{
    // The index goes on as it is, without the + 1 of the tangent wrappers; the same holds for
    // first and last in biarc_sample_run.
    return biarc_chord_radii(i, types, tangent_x, tangent_y, coefficients, chord_x, chord_y,
                             chord_length, kMinCross, r1, r2);
}

void biarc_sample_run(const float *xs, const float *ys, const int16_t *types,
                      const float *tangent_x, const float *tangent_y, const float *coefficients,
                      const float *chord_x, const float *chord_y, const float *chord_length,
                      int32_t first, int32_t last, float *sx, float *sy, float *sc, float *ss,
                      float *step)
{
    biarc_chain_samples(xs, ys, types, tangent_x, tangent_y, coefficients, chord_x, chord_y,
                        chord_length, first, last, kMinCross, sx, sy, sc, ss, step);
}

void vq_run_tangents(int32_t s, int32_t e, int32_t first, int32_t last, const int16_t *types,
                     const float *xs, const float *ys, float *tangent_x, float *tangent_y,
                     float *coefficients, float *chord_x, float *chord_y, float *chord_length)
{
    // Has to run before biarc_turn and biarc_sample_run on the same points, since both read the
    // arrays filled here.
    fit_segment_limit(s + 1, e + 1, first + 1, last + 1, types, xs, ys, tangent_x, tangent_y,
                      coefficients, chord_x, chord_y, chord_length, kRules);
}

namespace {

// Working state for one contour. The pointers are borrowed from the caller; count is the next free
// output index, and capacity - count is the room left for the fitter.
struct ContourState {
    const int16_t *types;
    const float *xs, *ys;
    float *tx, *ty, *g, *ux, *uy, *len;
    const float *scale, *tolerance;
    int32_t fit_kind;
    int16_t *out_types;
    float *out_x, *out_y;
    int32_t *out_src;
    int32_t count, capacity;

    // Stores input point i scaled, with i as its source. When the output is full it changes
    // nothing and returns false.
    bool store(int16_t type, int32_t i)
    {
        if (count >= capacity)
            return false;
        out_types[count] = type;
        out_x[count] = xs[i] * *scale;
        out_y[count] = ys[i] * *scale;
        out_src[count] = i;
        ++count;
        return true;
    }

    // Turn of the chord from i to i + 1. The cutting needs only the sign, so the radii are
    // dropped.
    int32_t turn_at(int32_t i)
    {
        float r1, r2;
        return biarc_turn(i, types, tx, ty, g, ux, uy, len, &r1, &r2);
    }

    // Stores the piece K..L; 0 or 17.
    int32_t piece(int32_t K, int32_t L, int32_t M, bool start_extreme, bool end_extreme,
                  int32_t contour_last)
    {
        const int32_t n = L - K + 1;
        // K is already in the output, so a piece adds only what follows it. A single chord without
        // a turn is a line and needs just its end point.
        if (n == 2 && M == 0)
            return store(kTangent, L) ? 0 : RWS_FULL;
        // Keeps the samples within the fixed arrays below. With 512 samples, 103 points need 511
        // and pass; 104 need 516 and give 17.
        if (kSamplesPerInterval * (n - 1) > kFitMaxSamples - 1)
            return RWS_FULL;
        // The tangent with which a run arrives at a corner is kept in the two slots of g before
        // the run's end. For the contour's last point it is moved into tx and ty before sampling;
        // L >= 2 keeps the index from going below 0.
        if (L == contour_last && types[L] == kCorner && L >= 2) {
            tx[L] = g[L - 2];
            ty[L] = g[L - 1];
        }
        float X[kFitMaxSamples], Y[kFitMaxSamples], C[kFitMaxSamples], S[kFitMaxSamples], step;
        int32_t src[kFitMaxSamples];
        biarc_sample_run(xs, ys, types, tx, ty, g, ux, uy, len, K, L, X, Y, C, S, &step);
        const int32_t ns = kSamplesPerInterval * (n - 1);
        // Every fifth sample lies on an input point: with K = 3, sample 10 maps to point 5 and
        // sample 11 to -1.
        for (int32_t k = 0; k <= ns; ++k)
            src[k] = k % kSamplesPerInterval == 0 ? K + k / kSamplesPerInterval : -1;
        if (start_extreme)
            snap_to_axis(&C[0], &S[0]);
        if (end_extreme)
            snap_to_axis(&C[ns], &S[ns]);
        // Tested after the snapping and by exact equality: the same direction at both ends means
        // no net turn, so the piece is stored as a line to L.
        if (C[0] == C[ns] && S[0] == S[ns])
            return store(kTangent, L) ? 0 : RWS_FULL;
        const int16_t tangents_only = (fit_kind == 2 && (start_extreme || end_extreme)) ? 1 : 0;
        int32_t written = 0;
        const int32_t st =
            qq_fit_run(ns, scale, tolerance, X, Y, C, S, src, &written, out_types + count,
                       out_x + count, out_y + count, out_src + count, capacity - count, fit_kind,
                       tangents_only);
        // Added even when st reports a failure, so that the points the fitter stored stay in the
        // output.
        count += written;
        return st;
    }

    // The run s..e of contour first..last; 0 or 17.
    int32_t run(int32_t s, int32_t e, int32_t first, int32_t last)
    {
        vq_run_tangents(s, e, first, last, types, xs, ys, tx, ty, g, ux, uy, len);
        const bool whole = s == first && e == last;
        // M is the turn the current piece bends with, O the turn of the chord before the one being
        // tested; both start from the first chord.
        int32_t M = turn_at(s), O = M;
        // A chord without a turn is straight, so the tangent at its start is replaced by the chord
        // direction, which the sign tests and the sampler then use.
        if (M == 0) {
            tx[s] = ux[s];
            ty[s] = uy[s];
        }
        int32_t K = s;
        bool start_extreme = whole;
        while (K < e) {
            int32_t L = K + 1;
            bool end_extreme = false;
            int32_t last_turn = M;
            // Moves L on until the piece has to end there. The turn t belongs to the chord leaving
            // L, one beyond the piece, and last_turn hands it to the next piece.
            for (;; ++L) {
                if (L >= e) {
                    L = e;
                    end_extreme = whole;
                    break;
                }
                const int32_t t = turn_at(L);
                last_turn = t;
                // A straight first chord takes on the turn of the one after it: without an axis
                // crossing, turns 0, 1, 1, -1 give one piece of three chords, cut before the last.
                if (M == 0)
                    M = t;
                if (t == 0) {
                    tx[L] = ux[L];
                    ty[L] = uy[L];
                }
                // An opposite turn ends the piece whichever branch is taken; only the snapping
                // differs. Before the last chord of a run that is not the whole contour the sign
                // test gets its say, so the cut may count as an extreme. Elsewhere an opposite
                // turn cuts without snapping.
                const bool opposite = t * M < 0;
                bool ends = false;
                if (opposite && L + 1 == e && whole) {
                    ends = true;
                } else if (opposite && L + 1 != e) {
                    ends = true;
                } else if (O == 0 && t == 0) {
                    // Two straight chords in a row are parted so that they can be stored as lines.
                    // A single one between chords of equal turn stays in the piece: 1, 0, 1 is not
                    // cut by this rule.
                    ends = true;
                } else if (sign_change(uy[L - 1], uy[L]) || sign_change(ux[L - 1], ux[L]) ||
                           sign_change(ty[L - 1], ty[L]) || sign_change(tx[L - 1], tx[L])) {
                    // The chord or the tangent passes an axis direction between L - 1 and L, so
                    // the cut is an extreme and its tangent gets snapped.
                    ends = true;
                    end_extreme = true;
                } else if (opposite) {
                    ends = true;
                }
                // Set before the break, so that O already holds the turn of the next piece's first
                // chord.
                O = t;
                if (ends)
                    break;
            }
            const int32_t st = piece(K, L, M, start_extreme, end_extreme, last);
            if (st != 0)
                return st;
            // The next piece begins at this end point with the same extreme flag, so both sides of
            // the joint are snapped or neither is. L is at least K + 1, which makes the loop end.
            K = L;
            start_extreme = end_extreme;
            M = last_turn;
        }
        return 0;
    }
};

}  // namespace

// Appends after *last_out, where -1 stands for an empty output. The index is written back after a
// failure too, so it covers the points stored until then.
void vq_contour_to_qq(const int32_t *fit_kind, const int32_t *first, const int32_t *last,
                      const float *scale, const int16_t *types, const float *xs, const float *ys,
                      int16_t *out_types, float *out_x, float *out_y, const int32_t *capacity,
                      int32_t *last_out, float *tangent_x, float *tangent_y,
                      float *coefficients, float *chord_x, float *chord_y, float *chord_length,
                      const float *tolerance, int32_t *status, int32_t *out_src)
{
    // Filled by position: the order must follow the member list, and two swapped float arrays
    // would compile without complaint.
    ContourState w{types,       xs,       ys,        tangent_x, tangent_y, coefficients,
                  chord_x,     chord_y,  chord_length, scale,  tolerance, *fit_kind,
                  out_types,   out_x,    out_y,     out_src,   *last_out + 1, *capacity};
    const int32_t f = *first, l = *last;
    *status = 0;
    int32_t i = f;
    while (i <= l) {
        if (types[i] != kCurve || i == f) {
            // A contour that opens with a curve point has no run start: the
            // point is kept as an on-curve point.
            if (!w.store(types[i] == kStart ? kStart : kTangent, i)) {
                *status = RWS_FULL;
                break;
            }
            ++i;
            continue;
        }
        // Point i - 1 is already stored, either by the branch above or as the end of the run
        // before.
        const int32_t s = i - 1;
        int32_t e = i;
        while (e < l && types[e] == kCurve)
            ++e;
        // The count test keeps the room that piece passes to the fitter from turning negative.
        if (w.count > w.capacity || w.run(s, e, f, l) != 0) {
            *status = RWS_FULL;
            break;
        }
        i = e + 1;
    }
    *last_out = w.count - 1;
}

int32_t vq_to_qq_contours(const int16_t *types, const float *xs, const float *ys,
                          const int32_t *npoints, const int32_t *ncontours,
                          const int32_t *contour_last, float *tangent_x, float *tangent_y,
                          float *coefficients, float *chord_x, float *chord_y,
                          float *chord_length, const float *scale, const float *tolerance,
                          int16_t *out_types, float *out_x, float *out_y, int32_t *out_src,
                          int32_t *count, const int32_t *capacity, const int32_t *fit_kind)
{
    // The table routine drives the contours and this callback converts one, reporting through
    // last_out and status. The tangent and chord arrays are reused from contour to contour.
    return convert_contour_table(
        types, xs, ys, *npoints, *ncontours, contour_last, *scale, 0, out_types, out_x, out_y,
        out_src, *capacity, count,
        [&](int32_t first, int32_t last, int32_t *last_out, int32_t *status) {
            vq_contour_to_qq(fit_kind, &first, &last, scale, types, xs, ys, out_types, out_x,
                             out_y, capacity, last_out, tangent_x, tangent_y, coefficients,
                             chord_x, chord_y, chord_length, tolerance, status, out_src);
        });
}

int32_t vq_to_qq_entry(const int16_t *types, const float *xs, const float *ys,
                       const int32_t *npoints, const int32_t *ncontours,
                       const int32_t *contour_last, float *tangent_x, float *tangent_y,
                       float *coefficients, float *chord_x, float *chord_y, float *chord_length,
                       const float *scale, const float *tolerance, int16_t *out_types,
                       float *out_x, float *out_y, int32_t *out_src, int32_t *count,
                       const int32_t *capacity, const int32_t *fit_kind)
{
    return vq_to_qq_contours(types, xs, ys, npoints, ncontours, contour_last, tangent_x,
                             tangent_y, coefficients, chord_x, chord_y, chord_length, scale,
                             tolerance, out_types, out_x, out_y, out_src, count, capacity,
                             fit_kind);
}
