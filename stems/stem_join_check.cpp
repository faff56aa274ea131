// Smooth joins and segment directions of a scaled outline against its
// input.
#include "stems/stem_join_check.h"

#include "outline/point_types.h"

#include <algorithm>
#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
// Points closer than this lie at one place.
const double kApart = 1e-3;

struct Contour {
    int32_t first, last;
    const float *x0, *y0;

    int32_t step(int32_t i, int32_t d) const { return stem_join_step(first, last, i, d); }
    bool same(int32_t i, int32_t j) const { return x0[i] == x0[j] && y0[i] == y0[j]; }
    int32_t neighbour(int32_t i, int32_t d) const
    {
        return stem_join_neighbour(x0, y0, first, last, i, d);
    }
    // From j on in direction d, the first point at another place than i
    // in (x, y); -1 where there is none.
    int32_t apart_after(int32_t i, int32_t j, int32_t d, const float *x, const float *y) const
    {
        for (int32_t k = j; k != i; k = step(k, d))
            if (std::hypot(x[k] - x[i], y[k] - y[i]) > kApart)
                return k;
        return -1;
    }
};

void contour_joins(const Contour &c, const int16_t *t, const float *x1, const float *y1,
                   StemJoinFaults *f)
{
    const float *x0 = c.x0, *y0 = c.y0;
    // A repeated closing point is its contour's first point.
    const int32_t last = c.last > c.first && c.same(c.first, c.last) ? c.last - 1 : c.last;
    for (int32_t i = c.first; i <= last; ++i) {
        if (t[i] == kCurve)
            continue;
        const int32_t a = c.neighbour(i, -1), b = c.neighbour(i, 1);
        if (a < 0 || b < 0)
            continue;
        const double before =
            stem_join_bend(x0[i] - x0[a], y0[i] - y0[a], x0[b] - x0[i], y0[b] - y0[i]);
        if (before < 0 || before >= kStemJoinSmooth)
            continue;
        ++f->smooth;
        // A neighbour that came to lie on the point gives way to the next
        // point apart from it: a segment squashed to nothing leaves the
        // bend to the ones beside it.
        const int32_t a1 = c.apart_after(i, a, -1, x1, y1), b1 = c.apart_after(i, b, 1, x1, y1);
        if (a1 < 0 || b1 < 0)
            continue;
        const double after =
            stem_join_bend(x1[i] - x1[a1], y1[i] - y1[a1], x1[b1] - x1[i], y1[b1] - y1[i]);
        if (after < 0)
            continue;
        f->most = std::max(f->most, after);
        if (after < kStemJoinBent)
            continue;
        const int32_t lines = (t[a1] != kCurve) + (t[b1] != kCurve);
        ++f->bent[lines];
        ++f->by_angle[after < 20 ? 0 : (after < 45 ? 1 : 2)];
    }
    // Segments from each on-curve point to the next one.
    for (int32_t i = c.first; i <= last; ++i) {
        if (t[i] == kCurve)
            continue;
        int32_t e = c.step(i, 1);
        while (e != i && t[e] == kCurve)
            e = c.step(e, 1);
        if (e == i || c.same(i, e))
            continue;
        const double dx = x0[e] - x0[i], dy = y0[e] - y0[i], length = std::hypot(dx, dy);
        const double along = ((x1[e] - x1[i]) * dx + (y1[e] - y1[i]) * dy) / length;
        f->backwards += along < -kStemSegmentBack;
        f->collapsed += e == c.step(i, 1) && length >= kStemSegmentLong &&
                        std::hypot(x1[e] - x1[i], y1[e] - y1[i]) < kStemSegmentBack;
    }
}

} // namespace

double stem_join_bend(double ax, double ay, double bx, double by)
{
    if (std::hypot(ax, ay) < 1e-9 || std::hypot(bx, by) < 1e-9)
        return -1;
    return std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by) * 180 / kPi;
}

int32_t stem_join_step(int32_t first, int32_t last, int32_t i, int32_t d)
{
    return i + d < first ? last : (i + d > last ? first : i + d);
}

int32_t stem_join_neighbour(const float *x, const float *y, int32_t first, int32_t last,
                            int32_t i, int32_t d)
{
    for (int32_t j = stem_join_step(first, last, i, d); j != i;
         j = stem_join_step(first, last, j, d))
        if (x[j] != x[i] || y[j] != y[i])
            return j;
    return -1;
}

int32_t stem_join_faults(const int16_t *types, int32_t n, const float *x0, const float *y0,
                         const float *x1, const float *y1, StemJoinFaults *faults)
{
    *faults = {0, {0, 0, 0}, {0, 0, 0}, 0, 0, 0};
    int32_t first = 0;
    for (int32_t i = 1; i <= n; ++i)
        if (i == n || types[i] == kStart) {
            if (i - 1 > first)
                contour_joins({first, i - 1, x0, y0}, types, x1, y1, faults);
            first = i;
        }
    return faults->bent[0] + faults->bent[1] + faults->bent[2] + faults->backwards +
           faults->collapsed;
}
