/*
 * Collects positions of interest on an outline into arrays the caller owns, with one small writer,
 * Output, keeping the count. The flat-curve finders slide a window over the whole point list,
 * while the cubic and quadratic inflection finders go contour by contour, so that the joint at a
 * closed contour's start can be compared with the segment before it. The last two finders read
 * their answer from the flags of one shared detail analysis. The count is set to zero before
 * anything is written, and positions that no longer fit are dropped without changing the return
 * value.
 */
#include "outline/mark_finders.h"

#include <cmath>

#include "outline/contour_directory.h"
#include "outline/cubic_to_pelion.h"
#include "outline/outline_geometry.h"
#include "outline/plane_geometry.h"
#include "outline/point_detail.h"
#include "outline/point_types.h"
#include "outline/quadratic_fit.h"

namespace {

// 10 degrees, as the joint tests have always compared it.
const double kSmoothJoint = 0.17452777777777778;

// add writes without a check of its own, so callers first ask room for as many positions as they
// are about to write. With capacity 5 and 4 already written, room(1) holds and room(2) does not.
struct Output {
    int32_t capacity;
    float *xs, *ys;
    int32_t *count;
    void add(float x, float y)
    {
        xs[*count] = x;
        ys[*count] = y;
        ++*count;
    }
    bool room(int32_t k) const { return *count <= capacity - k; }
};

// Every contour of the directory as 0-based first and last point, bounded
// by the list.
template <typename F>
void for_each_contour(const int16_t *directory, int32_t n, F f)
{
    int32_t contours = 0, total = 0;
    count_contours(directory, &contours, &total);
    for (int32_t k = 1; k <= contours; ++k) {
        int32_t o, cl, first, last, st;
        // vq4poi works with 1-based contour and point numbers, hence the loop from 1 and the shift
        // by one in the call of f.
        vq4poi(directory, &k, &o, &cl, &first, &last, &st);
        // An entry that cannot be read, is reversed or reaches past n is skipped, so f may index
        // the point arrays with both bounds.
        if (st == 0 && first >= 1 && last <= n && first <= last)
            f(first - 1, last - 1);
    }
}

// Gathers four control points by index into consecutive slots, the layout the bezier routines
// read. The indices themselves need not be consecutive, which lets a segment run across a
// contour's start.
struct Segment {
    float x[4], y[4];
    Segment(const float *xs, const float *ys, int32_t a, int32_t b, int32_t c, int32_t d)
    {
        const int32_t i[4] = {a, b, c, d};
        for (int32_t k = 0; k < 4; ++k) {
            x[k] = xs[i[k]];
            y[k] = ys[i[k]];
        }
    }
    // Roots outside 0.1 to 0.9 do not count as found, and t is then 0.
    bool inflection(float *t) const
    {
        const int32_t one = 1;
        int32_t found = 0;
        bezier_inflection(x, y, &one, &found, t);
        return found != 0;
    }
    float turning() const
    {
        float total = 0;
        segment_turning(x, y, 1, &total);
        return total;
    }
    float angle(float t) const
    {
        float a = 0;
        bezier_tangent_angle(x, y, 1, t, &a);
        return a;
    }
};

// The sign is kept because it tells on which side of the line p lies: the flatness test drops it,
// the joint test compares two of them.
float distance_from_line(const float *xs, const float *ys, int32_t p, int32_t a, int32_t b)
{
    float d, ux, uy;
    line_distance(&xs[p], &ys[p], &xs[a], &ys[a], &xs[b], &ys[b], &d, &ux, &uy);
    return d;
}

float chord_angle(const float *xs, const float *ys, int32_t a, int32_t b)
{
    float len, ux, uy;
    unit_direction(&xs[a], &ys[a], &xs[b], &ys[b], &len, &ux, &uy);
    return std::atan2(uy, ux);
}

int32_t detail_points(int32_t n, const int16_t *types, const float *xs, const float *ys,
                      const int16_t *directory, Output out, bool inflections)
{
    *out.count = 0;
    if (n <= 0)
        return 1;
    point_detail *detail = vqdetail(&n, directory, types, xs, ys);
    if (detail == nullptr)
        return 1;
    // Stops at the first point once the arrays are full; the positions are copied out before the
    // records are freed.
    for (int32_t i = 0; i < n && out.room(1); ++i)
        if ((inflections ? detail[i].infl : detail[i].islike) != 0)
            out.add(detail[i].X, detail[i].Y);
    free_detail(&detail);
    return 0;
}

}  // namespace

int32_t find_flat_bezier_curves(int32_t n, const int16_t *types, const float *xs,
                                const float *ys, const int16_t *, int32_t capacity,
                                float *out_xs, float *out_ys, int32_t *count)
{
    Output out{capacity, out_xs, out_ys, count};
    *count = 0;
    for (int32_t i = 0; i + 3 < n; ++i) {
        if (types[i + 1] != kCurve || types[i + 2] != kCurve)
            continue;
        const Segment seg(xs, ys, i, i + 1, i + 2, i + 3);
        float t;
        // An S-shaped segment can turn one way and back for a total near zero, so the inflection
        // test has to rule it out before a small turning may count as flat.
        if (!seg.inflection(&t) && std::fabs(seg.turning()) < 0.1f && out.room(2)) {
            out.add(xs[i], ys[i]);
            out.add(xs[i + 3], ys[i + 3]);
        }
    }
    return 0;
}

int32_t find_flat_qspline_curves(int32_t n, const int16_t *types, const float *xs,
                                 const float *ys, const int16_t *, int32_t capacity,
                                 float *out_xs, float *out_ys, int32_t *count)
{
    Output out{capacity, out_xs, out_ys, count};
    *count = 0;
    for (int32_t i = 0; i + 2 < n; ++i) {
        if (types[i + 1] != kCurve)
            continue;
        // A control point at (5, 0.5) over the chord (0, 0) to (10, 0) is 0.5 away, so both chord
        // ends are written.
        if (std::fabs(distance_from_line(xs, ys, i + 1, i, i + 2)) < 1.0f && out.room(2)) {
            out.add(xs[i], ys[i]);
            out.add(xs[i + 2], ys[i + 2]);
        }
    }
    return 0;
}

int32_t find_bezier_inflections(int32_t n, const int16_t *types, const float *xs,
                                const float *ys, const int16_t *directory, int32_t capacity,
                                float *out_xs, float *out_ys, int32_t *count)
{
    Output out{capacity, out_xs, out_ys, count};
    *count = 0;
    for_each_contour(directory, n, [&](int32_t f, int32_t l) {
        // Fewer than four points cannot hold a cubic segment.
        if (l - f <= 2)
            return;
        auto step = [&](int32_t i, int32_t dir, int32_t times) {
            for (int32_t k = 0; k < times; ++k)
                i = nextind(f, l, dir, i);
            return i;
        };
        // The bound keeps i + 3 within l, so only the backward steps below can pass the contour's
        // start.
        for (int32_t i = f; i < l - 2; ++i) {
            const int32_t next = step(i, 1, 1), next2 = step(i, 1, 2), next3 = step(i, 1, 3);
            if (types[next] != kCurve || types[next2] != kCurve)
                continue;
            const Segment cur(xs, ys, i, next, next2, next3);
            float t;
            if (cur.inflection(&t)) {
                if (out.room(1)) {
                    const int32_t first = 1;
                    float px, py;
                    bezier_point(cur.x, cur.y, &first, &t, &px, &py);
                    out.add(px, py);
                }
                // The joint at i is not tested here: the total turning of a segment that bends
                // both ways does not tell how it bends at its end. The check of the segment before
                // follows the same rule.
                continue;
            }
            const int32_t prev = step(i, -1, 1), prev2 = step(i, -1, 2), prev3 = step(i, -1, 3);
            // An open contour has no segment arriving at its first point, so that point is a joint
            // only when both ends coincide.
            if ((i == f && !points_coincide(xs, ys, f, l)) || types[prev] != kCurve ||
                types[prev2] != kCurve)
                continue;
            const Segment before(xs, ys, prev3, prev2, prev, i);
            float tb;
            if (before.inflection(&tb) || cur.turning() * before.turning() >= 0)
                continue;
            // Compares the direction leaving i with the direction arriving there, the end t = 1 of
            // the segment before.
            const float a = cur.angle(0.0f), b = before.angle(1.0f);
            float diff;
            angle_difference(&a, &b, &diff);
            if (std::fabs(diff) < kSmoothJoint && out.room(1))
                out.add(xs[i], ys[i]);
        }
    });
    return 0;
}

int32_t find_qspline_inflections(int32_t n, const int16_t *types, const float *xs,
                                 const float *ys, const int16_t *directory, int32_t capacity,
                                 float *out_xs, float *out_ys, int32_t *count)
{
    Output out{capacity, out_xs, out_ys, count};
    *count = 0;
    for_each_contour(directory, n, [&](int32_t f, int32_t l) {
        if (l - f <= 1)
            return;
        for (int32_t i = f; i < l; ++i) {
            // A joint is an on-curve point; the last point is left out of the loop because on a
            // closed contour it repeats the first.
            if (types[i] == kCurve || (i == f && !points_coincide(xs, ys, f, l)))
                continue;
            const int32_t prev = nextind(f, l, -1, i), next = nextind(f, l, 1, i);
            if (types[prev] != kCurve || types[next] != kCurve)
                continue;
            const int32_t prev2 = nextind(f, l, -1, prev), next2 = nextind(f, l, 1, next);
            // Both chords run in contour direction, so distances of opposite sign put the two
            // control points on opposite sides. For (0,0), (1,1), (2,0), (3,-1), (4,0) the product
            // is -1 and both directions at (2,0) are -45 degrees, so (2,0) is marked.
            const float d1 = distance_from_line(xs, ys, prev, prev2, i);
            const float d2 = distance_from_line(xs, ys, next, i, next2);
            const float a_in = chord_angle(xs, ys, prev, i), a_out = chord_angle(xs, ys, i, next);
            float diff;
            angle_difference(&a_in, &a_out, &diff);
            // A product of zero passes, so a joint between a straight and a bent segment is marked
            // here, unlike in the cubic finder.
            if (d1 * d2 <= 0 && std::fabs(diff) <= kSmoothJoint && out.room(1))
                out.add(xs[i], ys[i]);
        }
    });
    return 0;
}

int32_t find_inflection_points(int32_t n, const int16_t *types, const float *xs,
                               const float *ys, const int16_t *directory, int32_t capacity,
                               float *out_xs, float *out_ys, int32_t *count)
{
    return detail_points(n, types, xs, ys, directory, {capacity, out_xs, out_ys, count}, true);
}

int32_t find_pseudo_corner_points(int32_t n, const int16_t *types, const float *xs,
                                  const float *ys, const int16_t *directory, int32_t capacity,
                                  float *out_xs, float *out_ys, int32_t *count)
{
    return detail_points(n, types, xs, ys, directory, {capacity, out_xs, out_ys, count}, false);
}
