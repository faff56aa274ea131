// Stem-preserving scaling of a cubic outline: digitized, scaled and
// converted back, with the level tangents of its curves kept level.
#include "stems/stem_adjust.h"

#include "outline/contour_directory.h"
#include "outline/cubic_to_pelion_marked.h"
#include "outline/pelion_to_cubic.h"
#include "outline/point_types.h"
#include "outline/rws_status.h"
#include "stems/stem_geometry.h"
#include "stems/stem_join_check.h"
#include "stems/stem_scale_check.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

namespace {

const int32_t kWorkPoints = 30000;

// A curve whose handles lie this close to its chord (in units, and at most
// this share of the chord) is drawn straight.
const float kFlatOffset = 2.0f;
const float kFlatShare = 0.05f;

// A point smooth in the input whose handles' carries, made by two
// segments that moved differently, no longer line up: both turn towards
// the line between their directions, each keeping its length; a straight
// segment's handle stays on its line and the other one follows it.  A
// handle moves at most kSmoothMove units, so a bend that needs more is only
// eased and no handle strays far from its segment.  Bends sharper than
// kSmoothTurn come from ends that moved apart already and are left as they
// are.
const float kSmoothSine = 0.02f;
const float kSmoothTurn = 0.5f; // radians
const float kSmoothMove = 4.0f;

void keep_smooth(const float *xs, const float *ys, int32_t p, int32_t a, int32_t b,
                 bool a_straight, bool b_straight, float *out_x, float *out_y)
{
    const float ux = xs[a] - xs[p], uy = ys[a] - ys[p], vx = xs[b] - xs[p], vy = ys[b] - ys[p];
    const float lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu == 0 || lv == 0 || ux * vx + uy * vy >= 0 ||
        std::fabs(ux * vy - uy * vx) > kSmoothSine * lu * lv || (a_straight && b_straight))
        return;
    const float px = out_x[p], py = out_y[p];
    float ax = out_x[a] - px, ay = out_y[a] - py, bx = out_x[b] - px, by = out_y[b] - py;
    const float la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (la == 0 || lb == 0 ||
        std::fabs(std::atan2(ax * by - ay * bx, -(ax * bx + ay * by))) > kSmoothTurn)
        return;
    float dx = ax / la - bx / lb, dy = ay / la - by / lb;
    if (a_straight)
        dx = ax / la, dy = ay / la;
    else if (b_straight)
        dx = -bx / lb, dy = -by / lb;
    const float ld = std::hypot(dx, dy);
    if (ld == 0)
        return;
    dx /= ld, dy /= ld;
    const float ta_x = px + la * dx, ta_y = py + la * dy, tb_x = px - lb * dx, tb_y = py - lb * dy;
    const float most = std::fmax(std::hypot(ta_x - out_x[a], ta_y - out_y[a]),
                                 std::hypot(tb_x - out_x[b], tb_y - out_y[b]));
    const float share = most > kSmoothMove ? kSmoothMove / most : 1;
    out_x[a] += share * (ta_x - out_x[a]), out_y[a] += share * (ta_y - out_y[a]);
    out_x[b] += share * (tb_x - out_x[b]), out_y[b] += share * (tb_y - out_y[b]);
}

// Where a handle's coordinate on one axis goes with its segment's ends
// (s0, e0 before, s1, e1 after): between them it keeps its share of the
// span, so a segment that kept its size keeps its curve and one that
// narrowed keeps its proportions; beyond them it keeps its distance from
// the nearer end, scaled by the caller's factor f.  Where the ends
// coincide that is the end it belongs to (own is s0 or e0).
float carried_coordinate(float h, float s0, float e0, float s1, float e1, float own, float f)
{
    const float lo = std::fmin(s0, e0), hi = std::fmax(s0, e0);
    if (hi > lo && h >= lo && h <= hi)
        return s1 + (h - s0) * ((e1 - s1) / (e0 - s0));
    if (hi == lo)
        return (own == s0 ? s1 : e1) + f * (h - own);
    return std::fabs(h - s0) < std::fabs(h - e0) ? s1 + f * (h - s0) : e1 + f * (h - e0);
}

// The conversion back fits each segment from its end tangents alone.  A
// straight segment drawn as a curve keeps its line but its handles slide
// along it (to its ends, or to a third of it); those go back to their place
// relative to the chord: their share along it and their small offset
// across it, now on the new chord.  On a curved segment the fit can throw a
// handle tens of units off, even behind its point, or flatten a round
// shape: its handles move with its ends, on each axis, and a point that
// was smooth stays smooth.
void restore_handles(int32_t count, const int16_t *types, const float *xs, const float *ys,
                     float fx, float fy, float *out_x, float *out_y)
{
    // Handles of straight segments; a curved segment by its first handle.
    std::vector<char> curved(count, 0), straight(count, 0);
    for (int32_t i = 1; i + 2 < count; ++i) {
        if (types[i] != kCurve || types[i + 1] != kCurve || types[i - 1] == kCurve ||
            types[i + 2] == kCurve)
            continue;
        const int32_t s = i - 1, e = i + 2;
        const float cx = xs[e] - xs[s], cy = ys[e] - ys[s];
        const float chord2 = cx * cx + cy * cy;
        float along[2] = {0, 0}, across[2] = {0, 0};
        bool flat = chord2 > 0;
        if (flat) {
            const float tolerance = std::fmin(kFlatOffset, kFlatShare * std::sqrt(chord2));
            for (int32_t h = 0; h < 2; ++h) {
                const float hx = xs[i + h] - xs[s], hy = ys[i + h] - ys[s];
                along[h] = (hx * cx + hy * cy) / chord2;
                across[h] = (cx * hy - cy * hx) / chord2;
                flat = flat && along[h] >= 0 && along[h] <= 1 &&
                       std::fabs(across[h]) * std::sqrt(chord2) <= tolerance;
            }
        }
        if (flat) {
            const float nx = out_x[e] - out_x[s], ny = out_y[e] - out_y[s];
            for (int32_t h = 0; h < 2; ++h) {
                out_x[i + h] = out_x[s] + along[h] * nx - across[h] * ny;
                out_y[i + h] = out_y[s] + along[h] * ny + across[h] * nx;
            }
            straight[i] = straight[i + 1] = 1;
            continue;
        }
        curved[i] = 1;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!curved[i])
            continue;
        const int32_t s = i - 1, e = i + 2;
        for (int32_t h = i; h < i + 2; ++h) {
            const int32_t own = h == i ? s : e;
            out_x[h] = carried_coordinate(xs[h], xs[s], xs[e], out_x[s], out_x[e], xs[own], fx);
            out_y[h] = carried_coordinate(ys[h], ys[s], ys[e], out_y[s], out_y[e], ys[own], fy);
        }
    }
    // Smooth points: between two handles, or a contour's closing point
    // between its last handle and its first one.
    int32_t first = 0;
    for (int32_t i = 2; i < count; ++i) {
        if (types[i] == kStart)
            first = i;
        if (types[i] == kCurve || types[i - 1] != kCurve)
            continue;
        const bool closing = xs[i] == xs[first] && ys[i] == ys[first] &&
                             (i + 1 == count || types[i + 1] == kStart);
        const int32_t b = closing ? first + 1 : i + 1;
        if (b < count && types[b] == kCurve && (curved[i - 2] || curved[b]))
            keep_smooth(xs, ys, i, i - 1, b, straight[i - 1] != 0, straight[b] != 0, out_x,
                        out_y);
    }
    // Where a curve met a straight segment smoothly, the curve's handle
    // lies on the straight segment's new line, keeping its length.
    first = 0;
    for (int32_t i = 1; i <= count; ++i) {
        if (i < count && types[i] != kStart)
            continue;
        for (int32_t p = first; p < i; ++p) {
            if (types[p] == kCurve)
                continue;
            const int32_t a = stem_join_neighbour(xs, ys, first, i - 1, p, -1);
            const int32_t b = stem_join_neighbour(xs, ys, first, i - 1, p, 1);
            if (a < 0 || b < 0 || (types[a] == kCurve) == (types[b] == kCurve))
                continue;
            const int32_t h = types[a] == kCurve ? a : b, q = h == a ? b : a;
            // The handle must be p's own: past a handle of no length lies
            // the far handle of the curve, which belongs to its other end.
            const int32_t d = h == a ? -1 : 1;
            bool own = true;
            for (int32_t j = stem_join_step(first, i - 1, p, d); own && j != h;
                 j = stem_join_step(first, i - 1, j, d))
                own = types[j] != kCurve;
            if (!own || straight[h] ||
                stem_join_bend(xs[p] - xs[a], ys[p] - ys[a], xs[b] - xs[p], ys[b] - ys[p]) >=
                    kStemJoinSmooth)
                continue;
            const float ux = out_x[p] - out_x[q], uy = out_y[p] - out_y[q];
            const float lu = std::hypot(ux, uy);
            const float lh = std::hypot(out_x[h] - out_x[p], out_y[h] - out_y[p]);
            if (lu == 0)
                continue;
            out_x[h] = out_x[p] + lh * ux / lu;
            out_y[h] = out_y[p] + lh * uy / lu;
        }
        first = i;
    }
}

} // namespace

int32_t mark_hori_vert_tangents(const int16_t *directory, const int16_t *types, const float *xs,
                                const float *ys, int16_t *marks)
{
    int32_t contours = 0, total = 0;
    count_contours(directory, &contours, &total);
    for (int32_t i = 0; i < total; ++i)
        marks[i] = 0;
    for (int32_t c = 0; c < contours; ++c) {
        int32_t orientation = 0, cls = 0, f = 0, l = 0;
        if (contour_range(directory, c, &orientation, &cls, &f, &l) != 0 || f < 0 || l >= total ||
            l <= f)
            continue;
        for (int32_t i = f; i <= l; ++i) {
            if (types[i] == kCurve)
                continue;
            const int32_t prev = nextind(f, l, -1, i), next = nextind(f, l, 1, i);
            if (types[prev] == kCurve && i != f) {
                if (xs[i] == xs[prev])
                    marks[prev] = 1;
                if (ys[i] == ys[prev])
                    marks[prev] = 3;
            }
            if (types[next] == kCurve && i != l) {
                if (xs[i] == xs[next])
                    marks[next] = 2;
                if (ys[i] == ys[next])
                    marks[next] = 4;
            }
        }
    }
    return 0;
}

int32_t re_adjust_hori_vert_tangents(const int32_t *count, const int16_t *types, float *xs,
                                     float *ys, const int16_t *marks)
{
    for (int32_t i = 1; i <= *count - 2; ++i) {
        if (types[i] != kCurve || marks[i] == 0)
            continue;
        switch (marks[i]) {
        case 1:
            xs[i] = xs[i + 1];
            break;
        case 2:
            xs[i] = xs[i - 1];
            break;
        case 3:
            ys[i] = ys[i + 1];
            break;
        case 4:
            ys[i] = ys[i - 1];
            break;
        default:
            std::printf("re_adjust_hori_vert_tangents: bad flag %d\n", marks[i]);
            break;
        }
    }
    std::fflush(stdout);
    return 0;
}

int32_t stemadjust_be(const int32_t *mode_selector, const int16_t *directory, int16_t *types,
                      float *xs, float *ys, int32_t *n, const int32_t *capacity,
                      float *left_bearing, float *right_bearing, float *sx, float *sy,
                      const float *cx, const float *cy, const float *units_per_em)
{
    const int32_t count = *n;
    if (count <= 0 || count > kWorkPoints || *capacity <= 0)
        return 0;
    if (!stemadjust_finite_arguments(xs, ys, count, left_bearing, right_bearing, sx, sy, cx, cy,
                                     units_per_em))
        return 3;
    int32_t contours = 0, total = 0;
    count_contours(directory, &contours, &total);
    if (total > count || contours <= 0)
        return 0;
    try {
        std::vector<int16_t> marks(kWorkPoints), dt(kWorkPoints), ct(*capacity);
        std::vector<float> cubic_x(xs, xs + count), cubic_y(ys, ys + count);
        std::vector<float> dx(kWorkPoints), dy(kWorkPoints), out_x(*capacity), out_y(*capacity);
        std::vector<int32_t> map(kWorkPoints), orient(contours), cls(contours);
        mark_hori_vert_tangents(directory, types, xs, ys, marks.data());
        for (int32_t c = 0; c < contours; ++c) {
            int32_t f = 0, l = 0;
            contour_range(directory, c, &orient[c], &cls[c], &f, &l);
        }
        const float fx = *sx == 0 ? 1 : *sx, fy = *sy == 0 ? 1 : *sy;
        const float scale = 1.0f;
        const int32_t room = kWorkPoints;
        int32_t digits = 0, status = 0;
        be_to_vq_points_marked(directory, &scale, types, cubic_x.data(), cubic_y.data(),
                               dt.data(), dx.data(), dy.data(), map.data(), &room, &digits,
                               &status);
        if (status != 0 || digits <= 0)
            return RWS_FULL;
        for (int32_t i = 0; i < digits; ++i)
            map[i] -= 1;
        // The digitised outline must have the contours the per-contour
        // values describe.
        int32_t starts = 0;
        for (int32_t i = 0; i < digits; ++i)
            starts += dt[i] == kStart;
        if (starts > contours)
            return RWS_FULL;
        const int32_t zero = 0;
        const float zone_extent = 0;
        float heights[4] = {0, 0, 0, 0};
        int32_t scale_status = 0;
        float bearings[2] = {*left_bearing, *right_bearing};
        stemadjust_scale(mode_selector, dt.data(), dx.data(), dy.data(), &digits, &bearings[0],
                         &bearings[1], orient.data(), cls.data(), sx, sy, &zone_extent, heights,
                         &zero, cx, cy, &zero, &zero, &zero, &scale_status, units_per_em);
        // Refused factors leave the outline as it is; a pass that failed
        // still hands back a scaled outline.
        if (scale_status == STEMADJ_ERR_FACTOR)
            return 3;
        std::vector<int16_t> dir(6 * digits + 2);
        const int32_t dir_room = (int32_t)dir.size();
        build_contour_directory(dt.data(), dx.data(), dy.data(), &digits, dir.data(), &dir_room,
                                &status);
        if (status != 0)
            return RWS_FULL;
        int32_t got = 0;
        const int32_t rc = vq_to_bezier_points(dir.data(), dt.data(), dx.data(), dy.data(),
                                               map.data(), ct.data(), out_x.data(), out_y.data(),
                                               *capacity, &got);
        if (rc != 0)
            return rc;
        if (got != count) {
            std::printf("unexpected number of be digs: %d expected, got %d", count, got);
            std::fflush(stdout);
        } else {
            bool same_kinds = true;
            for (int32_t i = 0; i < got; ++i)
                same_kinds = same_kinds && (ct[i] == kCurve) == (types[i] == kCurve);
            if (same_kinds)
                restore_handles(got, types, xs, ys, fx, fy, out_x.data(), out_y.data());
            re_adjust_hori_vert_tangents(&got, ct.data(), out_x.data(), out_y.data(),
                                         marks.data());
            // The conversion back can still spoil what the scaling kept
            // sound, bend a smooth join the handles cannot keep, or leave a
            // part worse than plain scaling would: such a part is only
            // scaled, and where that is not enough the glyph.
            // Not rounded: contours that touch could cross on whole units.
            StemScaleFaults faults;
            StemPartFaults parts;
            StemApartFaults apart;
            StemJoinFaults joins;
            auto sound = [&]() {
                return stem_scale_faults(STEM_CHECK_CUBIC, types, count, xs, ys, out_x.data(),
                                         out_y.data(), fx, fy, &faults) == 0 &&
                       stem_join_faults(types, count, xs, ys, out_x.data(), out_y.data(),
                                        &joins) == 0 &&
                       stem_apart_faults(STEM_CHECK_CUBIC, types, count, xs, ys, out_x.data(),
                                         out_y.data(), fx, fy, &apart) == 0 &&
                       stem_part_faults(STEM_CHECK_CUBIC, types, count, xs, ys, out_x.data(),
                                        out_y.data(), fx, fy, &parts) <= kStemPartSlack;
            };
            bool usable = !same_kinds || sound();
            if (!usable) {
                const std::vector<int16_t> keep_t = ct;
                const std::vector<float> keep_x = out_x, keep_y = out_y;
                for (const bool follow : {false, true}) {
                    usable = stem_plain_parts(STEM_CHECK_CUBIC, types, count, xs, ys,
                                              out_x.data(), out_y.data(), fx, fy, *cx, *cy,
                                              kStemPartSlack, *sx != 0, *sy != 0, follow,
                                              ct.data()) != 0 &&
                             sound();
                    if (usable)
                        break;
                    ct = keep_t;
                    out_x = keep_x;
                    out_y = keep_y;
                }
            }
            if (!usable)
                for (int32_t i = 0; i < got; ++i) {
                    ct[i] = types[i];
                    out_x[i] = (float)(*cx + (xs[i] - *cx) * fx);
                    out_y[i] = (float)(*cy + (ys[i] - *cy) * fy);
                }
        }
        for (int32_t i = 0; i < got; ++i) {
            types[i] = ct[i];
            xs[i] = out_x[i];
            ys[i] = out_y[i];
        }
        *n = got;
        *left_bearing = bearings[0];
        *right_bearing = bearings[1];
        return 0;
    } catch (const std::bad_alloc &) {
        return RWS_NO_MEMORY;
    }
}
