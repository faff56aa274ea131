/*
 * Turns a run of curve points with tangents into a short list of arc pieces, in two stages linked
 * by the caller's sample arrays. The chain sampler walks the chords: tangents and length give each
 * chord two radii, and positions with headings are written along the two arcs. The piece fitter
 * then spans those samples greedily, testing each span with a conic and ending, if need be, with a
 * two-sample arc or a straight piece. Sampling must come first, and headings matter as much as
 * positions, since each piece takes its end tangents from them. Nothing is kept between calls.
 */
#include "outline/pelion_arcs.h"

#include <cmath>

#include "outline/outline_geometry.h"
#include "outline/plane_geometry.h"
#include "outline/point_types.h"
#include "outline/rws_status.h"

namespace {

const int32_t kSamplesPerChord = 5;
const float kNoFit = 1000.0f;

// One step of 2 pi towards zero, tested on the input; the constants are
// those of each precision's callers.
template <typename T>
T wrap_once(T a, T pi, T two_pi)
{
    // Both tests read the input, so at most one step is taken: 7 becomes 0.71682, while 10 becomes
    // 3.71682 and is still outside the range.
    T r = a;
    if (a + pi < 0)
        r = a + two_pi;
    if (a - pi > 0)
        r = a - two_pi;
    return r;
}

}  // namespace

void normalize_angle_into(const float *a, float *out) { *out = wrap_once(*a, 3.14159f, 6.28318f); }

// May work in place, as the sampler uses it: the input is read before the result is stored.
void angle_wrap_pi(const double *in, double *out) { *out = wrap_once(*in, 3.14159, 6.28318); }


// The cutoff 0.999 is about 2.6 degrees from the axis. Setting the other component to 0 keeps the
// pair a unit direction: (0.9995, 0.03) becomes (1, 0).
void snap_to_axis(float *c, float *s)
{
    if (std::fabs(*c) > 0.999f) {
        *c = *c > 0.0f ? 1.0f : -1.0f;
        *s = 0.0f;
    } else if (std::fabs(*s) > 0.999f) {
        *s = *s > 0.0f ? 1.0f : -1.0f;
        *c = 0.0f;
    }
}

void arc_end_tangent(int32_t j, const int16_t *types, const float *tx, const float *ty,
                     const float *g, float *x, float *y)
{
    // For j below 2, g[j - 2] would lie ahead of the array, so such a point falls back on its own
    // tangent.
    if (types[j] == kCurve || j < 2) {
        *x = tx[j];
        *y = ty[j];
    } else {
        *x = g[j - 2];
        *y = g[j - 1];
    }
}

int32_t biarc_chord_sense(float cx, float cy, float t0x, float t0y, float t1x, float t1y,
                          float min_cross, float *sin0, float *sin1, float *cos0, float *cos1)
{
    float c1 = 0, c2 = 0, d1 = 0, d2 = 0;
    int32_t sense = 0;
    between_directions(&cx, &cy, &t0x, &t0y, &t1x, &t1y, &c1, &c2, &d1, &d2, &sense);
    // The outputs are written on success only, so callers must preset them or test the sense
    // first.
    if (sense == 0 || c1 < min_cross || c2 < min_cross)
        return 0;
    *sin0 = c1;
    *sin1 = c2;
    *cos0 = d1;
    *cos1 = d2;
    return sense;
}

int32_t biarc_chord_radii(int32_t i, const int16_t *types, const float *tx, const float *ty,
                          const float *g, const float *ux, const float *uy, const float *len,
                          float min_cross, float *r1, float *r2)
{
    *r1 = *r2 = 0.0f;
    float ex, ey, s0 = 0, s1 = 0, c0 = 0, c1 = 0;
    arc_end_tangent(i + 1, types, tx, ty, g, &ex, &ey);
    const int32_t sense =
        biarc_chord_sense(ux[i], uy[i], tx[i], ty[i], ex, ey, min_cross, &s0, &s1, &c0, &c1);
    if (sense == 0)
        return 0;
    // The arcs meet where the heading equals the chord's. Equal height over the chord gives r1 (1
    // - c0) = r2 (1 - c1), and the lengths along it give r1 s0 + r2 s1 = len. With both tangents
    // at 90 degrees and len 10, ratio is 1 and both radii are 5: a half circle.
    const float ratio = (1.0f - c1) / (1.0f - c0);
    *r2 = len[i] / (s0 * ratio + s1);
    *r1 = *r2 * ratio;
    // A start tangent almost along the chord can make 1 - c0 round to 0; the infinity or NaN that
    // follows is caught here.
    if (*r1 == 0.0f || *r2 == 0.0f || !std::isfinite(*r1) || !std::isfinite(*r2))
        return 0;
    return sense;
}

void biarc_chain_samples(const float *xs, const float *ys, const int16_t *types, const float *tx,
                         const float *ty, const float *g, const float *ux, const float *uy,
                         const float *len, int32_t first, int32_t last, float min_cross,
                         float *sx, float *sy, float *sc, float *ss, float *step)
{
    int32_t k = 0, last_sense = 0;
    *step = 0.0f;
    for (int32_t j = first; j < last; ++j) {
        // The start sample carries the point's own tangent even if the chord proves straight. The
        // chord's end is left to the next chord, or to the code after the loop, so no point is
        // written twice.
        sx[k] = xs[j];
        sy[k] = ys[j];
        sc[k] = tx[j];
        ss[k] = ty[j];
        ++k;
        float r1, r2, ex, ey;
        arc_end_tangent(j + 1, types, tx, ty, g, &ex, &ey);
        const int32_t sense =
            biarc_chord_radii(j, types, tx, ty, g, ux, uy, len, min_cross, &r1, &r2);
        float s0 = 0, s1 = 0, c0 = 0, c1 = 0;
        // Taken again without the radius test: a chord whose radii fail is sampled as a line, yet
        // its end sample can still get the arriving tangent after the loop.
        last_sense =
            biarc_chord_sense(ux[j], uy[j], tx[j], ty[j], ex, ey, min_cross, &s0, &s1, &c0, &c1);
        if (sense != 0) {
            const float a = std::atan2(s0, c0), b = std::atan2(s1, c1);
            const float len1 = r1 * a, len2 = r2 * b, total = len1 + len2;
            // The signed radii put both centres on the inner side of the turn: left of the heading
            // for +1, right for -1.
            const float rr1 = sense < 0 ? -r1 : r1, rr2 = sense < 0 ? -r2 : r2;
            const float m1x = xs[j] - rr1 * ty[j], m1y = ys[j] + rr1 * tx[j];
            const float m2x = xs[j + 1] - rr2 * ey, m2y = ys[j + 1] + rr2 * ex;
            const float a0 = std::atan2(ty[j], tx[j]);
            const float ac = std::atan2(uy[j], ux[j]);
            for (int32_t m = 1; m < kSamplesPerChord; ++m) {
                const float dist = total * m / kSamplesPerChord;
                double angle;
                float cxm, cym, r;
                if (dist <= len1) {
                    // The heading runs from the start tangent to the chord direction on the first
                    // arc, and on from there on the second. With two arcs of length 5, m = 2 is
                    // four fifths through the first and m = 3 one fifth into the second.
                    angle = a0 + sense * (dist / len1) * a;
                    cxm = m1x;
                    cym = m1y;
                    r = rr1;
                } else {
                    angle = ac + sense * ((dist - len1) / len2) * b;
                    cxm = m2x;
                    cym = m2y;
                    r = rr2;
                }
                angle_wrap_pi(&angle, &angle);
                const float sa = static_cast<float>(std::sin(angle));
                const float ca = static_cast<float>(std::cos(angle));
                // A point with heading angle lies at the centre plus r (sin, -cos), for either
                // sign of r; at the start heading this gives back point j.
                sx[k] = cxm + r * sa;
                sy[k] = cym - r * ca;
                sc[k] = ca;
                ss[k] = sa;
                ++k;
            }
            *step = total / kSamplesPerChord;
        } else {
            for (int32_t m = 1; m < kSamplesPerChord; ++m) {
                const float f = static_cast<float>(m) / kSamplesPerChord;
                sx[k] = xs[j] + (xs[j + 1] - xs[j]) * f;
                sy[k] = ys[j] + (ys[j + 1] - ys[j]) * f;
                sc[k] = ux[j];
                ss[k] = uy[j];
                ++k;
            }
            *step = len[j] / kSamplesPerChord;
        }
    }
    sx[k] = xs[last];
    sy[k] = ys[last];
    // After a chord without sense the end takes the previous sample's heading, the chord
    // direction. k is 0 only when first equals last, where there is no previous sample.
    if (last_sense == 0 && k > 0) {
        sc[k] = sc[k - 1];
        ss[k] = ss[k - 1];
    } else {
        arc_end_tangent(last, types, tx, ty, g, &sc[k], &ss[k]);
    }
}

// Passes 0 as the least cross product, so even slight turns count. The answer is in *sense; the
// radii are dropped.
int32_t chord_turn_sense(const int32_t *i, const int16_t *types, const float *tx,
                         const float *ty, const float *corner, const float *ux, const float *uy,
                         const float *len, int32_t *sense)
{
    float r1, r2;
    *sense = biarc_chord_radii(*i - 1, types, tx, ty, corner, ux, uy, len, 0.0f, &r1, &r2);
    return 0;
}

int32_t sample_arc_chain(const float *x, const float *y, const int16_t *types, const float *tx,
                         const float *ty, const float *corner, const float *ux, const float *uy,
                         const float *len, const int32_t *start, const int32_t *end, float *sx,
                         float *sy, float *sc, float *ss)
{
    float step;
    biarc_chain_samples(x, y, types, tx, ty, corner, ux, uy, len, *start - 1, *end - 1, 0.0f, sx,
                        sy, sc, ss, &step);
    return 0;
}

// T is where the two tangent lines cross, and w follows from the turn between the headings. tx, ty
// and w are set only together with a nonzero kind, so test kind before reading them.
void arc_from_two_samples(const float *ax, const float *bx, const float *ay, const float *by,
                          const float *ca, const float *sa, const float *cb, const float *sb,
                          float *tx, float *ty, float *w, int32_t *kind)
{
    *kind = 0;
    const float dx = *bx - *ax, dy = *by - *ay;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Coincident samples: a straight piece.
    if (!(d > 0.0f))
        return;
    const float ux = dx / d, uy = dy / d;
    // Sines of the two headings against the chord. An arc needs opposite signs; equal signs mean
    // an S shape, and both near 0 a straight line.
    const float e = *sa * ux - *ca * uy, g = *sb * ux - *cb * uy;
    if (std::fabs(e) + std::fabs(g) < 0.001f || e * g >= 0.0f)
        return;
    // The sine of the turn from A to B; for nearly parallel tangents the crossing runs off towards
    // infinity.
    const float chi = *ca * *sb - *sa * *cb;
    if (std::fabs(chi) < 0.001f)
        return;
    const float lambda = (*sb * dx - *cb * dy) / chi;
    *tx = *ax + lambda * *ca;
    *ty = *ay + lambda * *sa;
    // One plus the cosine of the turn. A quarter circle has J = 1 and w = 0.41421, so 4/3 w is
    // 0.5523. At J = 2 the closed form is 0/0, hence the linear one near it, which gives 0.5
    // there.
    const float J = *ca * *cb + *sa * *sb + 1.0f;
    if (J > 1.99f)
        *w = 0.37468f + 0.06266f * J;
    else
        *w = (std::sqrt(2.0f * J) - J) / (2.0f - J);
    *kind = kTangent;
}

// Works in a skewed frame with origin Q, where the first sample is (0, 1), the last (1, 0) and T
// (1, 1), and fits k, the one free number of the conics that touch both tangents. Early exits
// leave dev at 1000, perhaps with tx, ty and w unset, so test dev first.
void conic_from_samples(const int32_t *n, const float *sx, const float *sy, const float *ca,
                        const float *sa, const float *cb, const float *sb, float *tx, float *ty,
                        float *w, float *dev)
{
    *dev = kNoFit;
    const int32_t cnt = *n;
    if (cnt < 3)
        return;
    const double p1x = sx[0], p1y = sy[0], pnx = sx[cnt - 1], pny = sy[cnt - 1];
    const double c1 = *ca, s1 = *sa, cn = *cb, sn = *sb;
    const double Dx = pnx - p1x, Dy = pny - p1y;
    const double chi = c1 * sn - s1 * cn;
    if (std::fabs(chi) < 0.001)
        return;
    const double lambda = (sn * Dx - cn * Dy) / chi;
    const double Tx = p1x + lambda * c1, Ty = p1y + lambda * s1;
    *tx = static_cast<float>(Tx);
    *ty = static_cast<float>(Ty);
    const double Qx = p1x + pnx - Tx, Qy = p1y + pny - Ty;
    const double ax = Tx - p1x, ay = Ty - p1y, bx = Tx - pnx, by = Ty - pny;
    const double delta = ax * by - bx * ay;
    if (delta == 0.0)
        return;
    auto coords = [&](int32_t j, double &u, double &v) {
        const double rx = sx[j] - Qx, ry = sy[j] - Qy;
        u = (by * rx - bx * ry) / delta;
        v = (ax * ry - ay * rx) / delta;
    };
    // A sample on the conic satisfies 1 - u * u - v * v = 2 k (u + v - u * v - 1); summing both
    // sides over the samples gives the k for which the residuals add up to 0.
    double S1 = 0.0, S2 = 0.0;
    for (int32_t j = 1; j < cnt - 1; ++j) {
        double u, v;
        coords(j, u, v);
        S1 += 1.0 - u * u - v * v;
        S2 += u + v - u * v - 1.0;
    }
    if (S2 == 0.0)
        return;
    const double k = S1 / (2.0 * S2);
    // For a circular arc k is the cosine of the turn, so turns of 120 degrees or more are refused.
    // It also keeps 2 k + 1 positive below.
    if (k <= -0.5)
        return;
    double weight;
    if (std::fabs(1.0 - k) < 0.01) {
        weight = 0.5 + 0.0625 * (1.0 - k);
    } else {
        const double J = k + 1.0;
        weight = (std::sqrt(2.0 * J) - J) / (1.0 - k);
    }
    *w = static_cast<float>(weight);
    double worst = 0.0;
    // With a single interior sample, k was solved from that very sample, so the conic passes
    // through it and the deviation stays 0.
    if (cnt != 3) {
        for (int32_t j = 1; j < cnt - 1; ++j) {
            double u, v;
            coords(j, u, v);
            // Cuts the ray from Q through the sample with the conic: r * r + 2 p r = (2 k + 1) / G
            // has the roots -p +/- sqrt(M). The nearer root counts, and the gap is measured in x
            // and y, not in the skewed frame.
            const double rho = std::sqrt(u * u + v * v);
            if (rho == 0.0)
                continue;
            const double uh = u / rho, vh = v / rho;
            const double G = 1.0 - 2.0 * k * uh * vh;
            if (G == 0.0)
                continue;
            const double p = k * (uh + vh) / G;
            const double M = (2.0 * k + 1.0) / G + p * p;
            // A ray that misses the conic: no fit rather than a silent pass.
            if (!(M >= 0.0)) {
                worst = kNoFit;
                break;
            }
            const double rho1 = std::sqrt(M) - p, rho2 = -p - std::sqrt(M);
            const double r = std::fabs(rho - rho2) < std::fabs(rho - rho1) ? rho2 : rho1;
            const double fx = Qx + r * (uh * ax + vh * bx), fy = Qy + r * (uh * ay + vh * by);
            const double d = std::hypot(fx - sx[j], fy - sy[j]);
            if (!(d <= worst))
                worst = d;
        }
    }
    *dev = static_cast<float>(worst);
}

int32_t fit_arc_pieces(const int32_t *m, const float *scale, const float *sx, const float *sy,
                       const float *sc, const float *ss, int32_t *written, int16_t *out_types,
                       float *out_x, float *out_y, const float *tol, const int32_t *capacity)
{
    const int32_t last = *m;
    const float f = *scale;
    int32_t put = 0;
    *written = 1;
    auto append = [&](int16_t type, float x, float y) {
        if (put >= *capacity)
            return false;
        out_types[put] = type;
        out_x[put] = x;
        out_y[put] = y;
        ++put;
        *written = put + 1;
        return true;
    };
    // Samples a..b are 1-based; index i - 1 in the arrays.
    int32_t a = 1;
    while (a < last) {
        // Each piece first tries to reach the last sample. From a = 1 with last = 11, b goes 11,
        // 6, 4, 3, 2 while fits keep failing. It falls every time and two samples are accepted
        // outright, so the loop ends.
        int32_t b = last, pieces = 1;
        float tx = 0, ty = 0, w = 0;
        int32_t kind;
        for (;;) {
            const int32_t n = b - a + 1;
            kind = kTangent;
            float dev = 0.0f;
            if (n == 2) {
                arc_from_two_samples(&sx[a - 1], &sx[b - 1], &sy[a - 1], &sy[b - 1], &sc[a - 1],
                                     &ss[a - 1], &sc[b - 1], &ss[b - 1], &tx, &ty, &w, &kind);
            } else {
                conic_from_samples(&n, &sx[a - 1], &sy[a - 1], &sc[a - 1], &ss[a - 1],
                                   &sc[b - 1], &ss[b - 1], &tx, &ty, &w, &dev);
            }
            // Only the two-sample case can set kind to 0; a conic that does not fit shows it
            // through dev.
            if (kind == 0 || !(dev > *tol) || n <= 2)
                break;
            ++pieces;
            int32_t next;
            if (pieces >= b) {
                next = b - 1;
            } else {
                const float share = static_cast<float>(last - a) / static_cast<float>(pieces);
                next = a + round_half_away(&share);
            }
            // Never an empty piece, never a longer one than just failed.
            b = next < a + 1 ? a + 1 : (next >= b ? b - 1 : next);
        }
        if (kind != 0) {
            // The piece's start is not written: it is the end of the piece before, or sample 1. On
            // RWS_FULL the output may stop after T or w, without the end point.
            if (!append(kCorner, f * tx, f * ty) || !append(kCurve, w, 0.0f))
                return RWS_FULL;
        }
        if (!append(kTangent, f * sx[b - 1], f * sy[b - 1]))
            return RWS_FULL;
        a = b;
    }
    return 0;
}
