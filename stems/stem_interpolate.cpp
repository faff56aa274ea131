// Axis and curve interpolation of the fitting modes.
#include "stems/stem_interpolate.h"

#include "stems/stem_classify.h"
#include "stems/stem_geometry.h"

#include <cmath>

namespace {

// Carries fitted positions over to the remaining points along one axis. stem_interpolate_axis maps
// points through a sorted edge list, while stem_interpolate_curves walks contours from anchor to
// anchor and rescales what lies between. The walk takes flags and old coordinates from the point
// table and writes only to the view, so the anchors must already hold their new coordinates there.
// Contours turned away by the shape checks keep what the view has.
const int32_t kExtremumBits = PF_XMIN | PF_XMAX | PF_YMIN | PF_YMAX;
const int32_t kAnchorSteps = 1000;

bool is_curve(int32_t flags)
{
    return (flags & PF_CURVE) != 0;
}

// An extremum of the other axis alone does not make an anchor, so a curve point can be fixed in
// one direction and interpolated in the other.
bool is_anchor(int32_t flags, int32_t direction)
{
    return !is_curve(flags) || (flags & PF_ABSORBED) || stem_is_axis_extremum(flags, direction);
}

// First curve point in from..to that is not absorbed; -1 for none.
int32_t next_free_curve(const int32_t *flags, int32_t from, int32_t to)
{
    for (int32_t p = from; p <= to; ++p)
        if (is_curve(flags[p]) && !(flags[p] & PF_ABSORBED))
            return p;
    return -1;
}

// A contour of four curve points and its closing point, which is none.
bool four_point_curve(const int32_t *flags, int32_t first, int32_t last)
{
    if (last - first != 4)
        return false;
    for (int32_t p = first + 1; p <= first + 3; ++p)
        if (!is_curve(flags[p]) || (flags[p] & PF_ABSORBED))
            return false;
    return !is_curve(flags[last]) || (flags[last] & PF_ABSORBED);
}

void interpolate_contour(const StemPointTable *points, StemPointArrays *view, int32_t direction,
                         const int32_t range[2], int32_t *j_anchor)
{
    const int32_t *flags = points->arrays.point_flags;
    const double *old = direction == 1 ? points->arrays.x : points->arrays.y;
    const int32_t first = range[0], last = range[1];
    int32_t &J = *j_anchor;
    int32_t a0;
    if (flags[first] & kExtremumBits) {
        if (stem_is_axis_extremum(flags[last], direction)) {
            a0 = first;
        } else {
            // If the search finds no extremum of this axis, a0 stays one before first, and the
            // next-anchor search then begins at first itself.
            a0 = first - 1;
            for (int32_t p = last - 1; p >= first; --p)
                if (stem_is_axis_extremum(flags[p], direction)) {
                    a0 = p;
                    break;
                }
            J = a0;
        }
    } else {
        // Starting just before the first free curve point passes over leading straight runs;
        // without such a point there is nothing to interpolate.
        const int32_t p = next_free_curve(flags, first + 1, last);
        if (p < 0)
            return;
        a0 = p - 1;
    }
    // Each round moves to a later anchor; twice the contour bounds a walk
    // that starts inside it and wraps once.
    const int32_t rounds = 2 * (last - first) + 2;
    for (int32_t round = 0; round < rounds; ++round) {
        int32_t pair[2] = {a0, a0};
        stem_next_anchor(1, flags, pair, range, direction);
        const int32_t a1 = pair[1];
        // An anchor at or before a0 means the walk wrapped or found none, which ends it unless it
        // began at J inside the contour. With range 0..8, curve points throughout, x extrema only
        // at 2 and 6 and a y bit on point 0, the x walk starts at J = 6, spans 6 to 2 across the
        // closing point, then 2 to 6, and stops.
        if (a0 >= a1 && !(J > first && J < last))
            return;
        // Anchors at nearly the same old coordinate give no usable scale, so the points between
        // them are left alone.
        if (a0 >= 0 && a1 >= 0 && std::fabs(old[a0] - old[a1]) >= 1e-7)
            stem_interpolate_span(points, view, range, pair, direction);
        a0 = a1;
        if (flags[a1] & kExtremumBits) {
            if (a1 == J || a1 == last)
                return;
        } else {
            // From an anchor without extremum bits the walk jumps to the point before the next
            // free curve point.
            const int32_t p = next_free_curve(flags, a1 + 1, last - 1);
            if (p < 0)
                return;
            a0 = p - 1;
        }
    }
}

}  // namespace

void stem_interpolate_axis(const double *c, const double *o, const StemEdgeList *list,
                           double *out, const int32_t range[2])
{
    const int32_t n = list->used < list->capacity ? list->used : list->capacity;
    if (n <= 0)
        return;
    const StemEdge *e = list->items;
    for (int32_t i = range[0]; i <= range[1]; ++i) {
        const double a = c[i];
        // Written so that a value no comparison orders (NaN) takes the
        // first branch: the search below needs two edges that bracket a.
        if (n == 1 || !(a >= e[0].pos)) {
            out[i] = a - e[0].pos + e[0].new_pos;
        } else if (a >= e[n - 1].pos) {
            out[i] = a - e[n - 1].pos + e[n - 1].new_pos;
        } else {
            // With edges 100 to 110 and 200 to 230, a = 150 gives 110 + 50 * 120 / 100 = 170.
            // Where edges share a position, the search passes them all and uses the last.
            int32_t j = 1;
            while (j < n - 1 && !(a < e[j].pos))
                ++j;
            const double span = e[j].pos - e[j - 1].pos;
            out[i] = span > 0 ? e[j - 1].new_pos +
                                    (a - e[j - 1].pos) * (e[j].new_pos - e[j - 1].new_pos) / span
                              : e[j - 1].new_pos;
        }
        // Edges at the same position can have different new ones; a point that is exactly an end
        // of an edge's extent takes that edge's, the first match winning.
        for (int32_t j = 0; j < n; ++j)
            if (e[j].pos == a && (o[i] == e[j].extent[0] || o[i] == e[j].extent[1])) {
                out[i] = e[j].new_pos;
                break;
            }
    }
}

bool stem_is_axis_extremum(int32_t flags, int32_t direction)
{
    const int32_t bits = direction == 1 ? (PF_XMIN | PF_XMAX) : (PF_YMIN | PF_YMAX);
    return is_curve(flags) && (flags & bits) != 0;
}

int32_t stem_check_round_contour(const StemPointTable *points, const int32_t range[2])
{
    const StemPointArrays &a = points->arrays;
    const int32_t first = range[0], last = range[1];
    int32_t extrema = 0;
    for (int32_t p = first + 1; p <= last; ++p) {
        if (!is_curve(a.point_flags[p]))
            return 0;
        if (a.point_flags[p] & kExtremumBits)
            ++extrema;
    }
    // The comparison is exact: two neighbours sharing an x or a y are enough to reject the
    // contour.
    for (int32_t p = first; p < last; ++p)
        if (a.x[p] == a.x[p + 1] || a.y[p] == a.y[p + 1])
            return 2014;
    return extrema < 4 ? 2014 : 0;
}

void stem_next_anchor(int32_t step, const int32_t *flags, int32_t pair[2],
                      const int32_t range[2], int32_t direction)
{
    (void)step;
    const int32_t first = range[0], last = range[1];
    const int32_t a0 = pair[0];
    pair[1] = a0;
    int32_t p = a0 + 1 > last ? first + 1 : a0 + 1;
    for (int32_t k = 0; k < kAnchorSteps; ++k) {
        // Back at the start without an anchor. A walk from first never gets here, because wrapping
        // skips first, so the step limit ends that one.
        if (p == a0)
            return;
        if (p >= first && is_anchor(flags[p], direction)) {
            pair[1] = p;
            return;
        }
        p = p + 1 > last ? first + 1 : p + 1;
    }
}

void stem_interpolate_span(const StemPointTable *points, StemPointArrays *view,
                           const int32_t range[2], const int32_t pair[2], int32_t direction)
{
    const int32_t a0 = pair[0], a1 = pair[1], first = range[0], last = range[1];
    if (a0 == a1 || a0 < 0 || a1 < 0)
        return;
    const double *old = direction == 1 ? points->arrays.x : points->arrays.y;
    double *now = direction == 1 ? view->x : view->y;
    const double d = old[a0] - old[a1];
    if (d == 0)
        return;
    // Old anchors 20 and 60 with new ones 30 and 80 give a ratio of 1.25, so a point at 40 moves
    // to 30 + 20 * 1.25 = 55.
    const double ratio = (now[a0] - now[a1]) / d;
    // Wraps to first, not first + 1 as the anchor search does, so that the first point is also
    // given a new coordinate.
    int32_t p = a0 + 1 > last ? first : a0 + 1;
    for (int32_t k = 0; k <= last - first && p != a1; ++k) {
        now[p] = now[a0] + (old[p] - old[a0]) * ratio;
        p = p + 1 > last ? first : p + 1;
    }
}

void stem_interpolate_curves(const StemPointTable *points, StemPointArrays *view,
                             int32_t direction, const int32_t contour_range[2])
{
    int32_t J = -1;
    for (int32_t c = contour_range[0]; c <= contour_range[1]; ++c) {
        int32_t range[2];
        if (!stem_contour_range(points, c, range))
            continue;
        if (stem_check_round_contour(points, range) == 2014 ||
            four_point_curve(points->arrays.point_flags, range[0], range[1]))
            continue;
        interpolate_contour(points, view, direction, range, &J);
    }
}
