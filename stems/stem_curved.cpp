// Curved stems from curve extrema.
#include "stems/stem_curved.h"

#include "stems/stem_classify.h"
#include "stems/stem_edges.h"
#include "stems/stem_geometry.h"
#include "stems/stem_lists.h"
#include "stems/stem_pairing.h"
#include "stems/stem_state.h"

#include <cmath>

namespace {

// Absolute limits in font units, whatever the units per em.
const double kCurveLower = 100;
const double kCurveUpper = 4000;
// Used for y extrema in two places: snapping the convex edge of a stem, and tying a leftover
// extremum to a height of its own.
const double kZoneTolerance = 375;
const double kDotSlack = 100;

bool has(const StemEdge &e, uint16_t bits)
{
    return (e.flags & bits) != 0;
}

int32_t append_extremum(StemEdgeList *list, int32_t l, double pos, double other, uint16_t side)
{
    if (!list->items || list->used < 0 || list->used >= list->capacity)
        return STEM_ERR_FULL;
    StemEdge &e = list->items[list->used++];
    e.point1 = l;
    e.pos = pos;
    e.extent[0] = other;
    // Assigned rather than or-ed, so EF_USED or EF_PAIRED bits left in the slot by an earlier use
    // of the list are gone before pairing reads them.
    e.flags = side;
    return 0;
}

// Cyclic neighbours of a point inside its contour (the closing point
// repeats the first); contours are found through their start flags.
void neighbours(const StemPointArrays *a, const int32_t range[2], int32_t p, int32_t *prev,
                int32_t *next)
{
    // With a contour at points 10 to 14, where 14 repeats 10, point 10 gets neighbours 13 and 11,
    // and so does point 14. Stepping past the repeated point matters because a neighbour at the
    // same position would say nothing about the shape.
    const int32_t *f = a->point_flags;
    *prev = p - 1;
    *next = p + 1;
    if (p >= range[1] || (f[p + 1] & PF_START)) {
        int32_t s = p;
        while (s > range[0] && !(f[s] & PF_START))
            --s;
        *next = s + 1 <= range[1] ? s + 1 : s;
    }
    if (p <= range[0] || (f[p] & PF_START)) {
        int32_t e = p;
        while (e < range[1] && !(f[e + 1] & PF_START))
            ++e;
        *prev = e - 1 >= range[0] ? e - 1 : e;
    }
}

void tie_to_zone(StemPointArrays *arrays, int32_t p, int32_t zone)
{
    // PF_LINKED has to go because point_link now holds a zone code counted down from 0xFFFF (zone
    // 0 gives 65535, zone 3 gives 65532). Readers that test PF_LINKED would otherwise take the
    // code for a point number.
    arrays->point_flags[p] = (arrays->point_flags[p] | PF_ZONE) & ~PF_LINKED;
    arrays->point_link[p] = 0xFFFF - zone;
}

}  // namespace

int32_t stem_collect_extrema(const StemPointTable *points, StemEdgeList *x_list,
                             StemEdgeList *y_list, const int32_t contour_range[2])
{
    const StemPointArrays &a = points->arrays;
    x_list->used = y_list->used = 0;
    for (int32_t c = contour_range[0]; c <= contour_range[1]; ++c) {
        int32_t r[2];
        if (!stem_contour_range(points, c, r))
            continue;
        for (int32_t l = r[0]; l < r[1]; ++l) {
            const int32_t f = a.point_flags[l];
            int32_t rc = 0;
            // A point carrying both x and y extremum bits lands in the x list alone, so no point
            // is paired in both directions. The side stays 0 when neither ink bit of that axis is
            // set.
            if (f & (PF_XMIN | PF_XMAX)) {
                const uint16_t side =
                    (f & PF_INK_RIGHT) ? EF_LEFT : (f & PF_INK_LEFT) ? EF_RIGHT : 0;
                rc = append_extremum(x_list, l, a.x[l], a.y[l], side);
            } else if (f & (PF_YMIN | PF_YMAX)) {
                const uint16_t side =
                    (f & PF_INK_BELOW) ? EF_TOP : (f & PF_INK_ABOVE) ? EF_BOTTOM : 0;
                rc = append_extremum(y_list, l, a.y[l], a.x[l], side);
            }
            if (rc)
                return rc;
        }
    }
    return 0;
}

// Tests run from cheap flag and distance checks to the outline crossing and the scan over the
// point range. The width is stored before the last tests, so it has a meaning for the caller only
// when the result is 0.
int32_t stem_test_curve_pair(const StemEdgeList *list, int32_t i, int32_t j,
                             const double range[2], const StemPointArrays *arrays, double *width,
                             int32_t direction, const int32_t point_range[2],
                             const StemParams *params)
{
    const StemEdge &ei = list->items[i], &ej = list->items[j];
    const int32_t p = ei.point1, q = ej.point1;
    const double *other = direction == 0 ? arrays->x : arrays->y;
    const int32_t *f = arrays->point_flags;

    // The two extrema must face each other across the stroke.
    int32_t pp, pn, qp, qn;
    neighbours(arrays, point_range, p, &pp, &pn);
    neighbours(arrays, point_range, q, &qp, &qn);
    // The pair fails when both neighbours of q lie beyond the same side of p's span. With p's
    // neighbours at 100 and 300, q's at 320 and 400 fail, while 250 and 400 overlap and pass.
    const double lo = std::fmin(other[pp], other[pn]), hi = std::fmax(other[pp], other[pn]);
    if ((lo > other[qp] && lo > other[qn]) || (hi < other[qp] && hi < other[qn]))
        return STEM_NOT_FOUND;

    const int32_t low = direction == 0 ? PF_YMIN : PF_XMIN;
    const int32_t high = direction == 0 ? PF_YMAX : PF_XMAX;
    // Exactly one of the two must be convex, and a minimum cannot pair with a maximum. Of two
    // minima entry i has to be the convex one, of two maxima entry j; with i below j this puts the
    // convex edge on the outside of the stroke.
    const bool p_convex = (f[p] & PF_CONVEX) != 0, q_convex = (f[q] & PF_CONVEX) != 0;
    if (p_convex == q_convex || ((f[p] & low) && (f[q] & high)) ||
        ((f[p] & high) && (f[q] & low)) || ((f[p] & low) && q_convex) ||
        (p_convex && (f[q] & high)))
        return STEM_NOT_FOUND;

    if (ei.pos == ej.pos)
        return STEM_NOT_FOUND;
    const double w = std::fabs(ei.pos - ej.pos);
    double lower = kCurveLower, upper = kCurveUpper;
    // Width is measured across the stroke, so direction 1 takes the x scale. A scale of 0.5 turns
    // the limits 100 and 4000 into 200 and 8000; the test for g above 0 keeps the division valid.
    const float g = direction == 1 ? stem_scale_x() : stem_scale_y();
    if ((stem_switches() & 2) && g > 0) {
        lower /= g;
        upper /= g;
    }
    if (w < lower || w > upper)
        return STEM_NOT_FOUND;
    // The extrema may be shifted along the stroke by up to three widths: a stem 200 wide allows
    // 600.
    if (std::fabs(ei.extent[0] - ej.extent[0]) > 3 * w)
        return STEM_NOT_FOUND;
    *width = w;
    if (params->target_mode == 1) {
        const int32_t target = direction == 1 ? params->target_vc : params->target_hc;
        const int32_t tol = direction == 1 ? params->target_vc_tol : params->target_hc_tol;
        if (w < (double)target - tol || w > (double)target + tol)
            return STEM_NOT_FOUND;
    }
    // The range is a centre and a half-width, not two ends: 400 and 150 accept widths from 250 to
    // 550.
    if (std::fabs(w - range[0]) > range[1])
        return STEM_NOT_FOUND;
    if (stem_crosses_outline(arrays->x[p], arrays->y[p], arrays->x[q], arrays->y[q],
                             point_range, arrays, 10 + direction) != 0)
        return STEM_NOT_FOUND;

    // One outline point strictly inside the box spanned by p and q is tolerated, a second one
    // rejects the pair. The strict comparisons keep p and q themselves out of the count, and start
    // points are skipped because the closing point stands for them.
    const double bx0 = std::fmin(arrays->x[p], arrays->x[q]);
    const double bx1 = std::fmax(arrays->x[p], arrays->x[q]);
    const double by0 = std::fmin(arrays->y[p], arrays->y[q]);
    const double by1 = std::fmax(arrays->y[p], arrays->y[q]);
    int32_t inside = 0;
    for (int32_t k = point_range[0]; k <= point_range[1]; ++k) {
        if (f[k] & PF_START)
            continue;
        const double x = arrays->x[k], y = arrays->y[k];
        if (x > bx0 && x < bx1 && y > by0 && y < by1 && ++inside > 1)
            return STEM_NOT_FOUND;
    }
    return 0;
}

// Without a convex entry nothing is changed and both entries stay free. Pairs that passed
// stem_test_curve_pair have exactly one, so the order of i and j does not matter here.
void stem_link_curve_pair(StemPointArrays *arrays, StemEdgeList *list, int32_t i, int32_t j)
{
    const int32_t *f = arrays->point_flags;
    int32_t r, t;
    if (f[list->items[i].point1] & PF_CONVEX) {
        r = i;
        t = j;
    } else if (f[list->items[j].point1] & PF_CONVEX) {
        r = j;
        t = i;
    } else {
        return;
    }
    StemEdge &er = list->items[r], &et = list->items[t];
    er.flags |= EF_REFERENCE | EF_PAIRED | EF_USED;
    er.link_count = 0;
    if (er.links && er.link_capacity > 0) {
        er.links[0] = t;
        er.link_count = 1;
    } else {
        stem_edge_add_link(t, r, list);
    }
    // The partner is an index into the list, while point_link holds the outline point number of
    // the reference. The two must not be mixed up, since sorting orders entries by something other
    // than point number.
    et.flags |= EF_USED | EF_DEPENDENT;
    et.partner = r;
    arrays->point_flags[et.point1] |= PF_LINKED;
    arrays->point_link[et.point1] = er.point1;
}

void stem_zone_snap_extremum(StemPointArrays *arrays, const StemEdgeList *list,
                             const StemListHeader *zones, int32_t i, double tolerance)
{
    const StemEdge &e = list->items[i];
    const double a = arrays->y[e.point1];
    // Without a usable link both ends of the interval coincide, so the first search accepts just a
    // height exactly at the point.
    double b = a;
    if (e.link_count > 0 && e.links) {
        const int32_t l = e.links[0];
        if (l >= 0 && l < list->capacity)
            b = arrays->y[list->items[l].point1];
    }
    int32_t found = -1;
    if (zones->pairs && zones->flags) {
        double best = 0;
        for (int32_t z = 0; z < zones->count; ++z) {
            const double h = zones->pairs[2 * z];
            if (!stem_zone_within(z, a, zones, tolerance) || h < std::fmin(a, b) ||
                h > std::fmax(a, b))
                continue;
            const double d = std::fabs(h - a);
            // On equal distance the later zone wins. For a stem from 800 to 1000 snapped at 1000,
            // a height of 990 is taken before 1010, because 1010 lies outside the stem.
            if (found < 0 || d <= best) {
                best = d;
                found = z;
            }
        }
    }
    if (found < 0)
        found = stem_find_zone(a, zones, tolerance, 3);
    if (found >= 0)
        tie_to_zone(arrays, e.point1, found);
}

// The first pass links pairs, the second ties points to heights. They cannot be merged, because
// snapping reads the link to the other edge, which a later round of the first pass may still set.
int32_t stem_pair_curve_extrema(StemPointArrays *arrays, StemEdgeList *list,
                                const StemParams *params, int32_t direction,
                                const int32_t point_range[2])
{
    const double *range = params->width_range[direction == 0 ? 3 : 2];
    const int32_t used = list->used;
    for (int32_t i = 0; i < used; ++i) {
        if (has(list->items[i], EF_USED))
            continue;
        int32_t best = -1;
        double best_w = 0;
        for (int32_t j = i + 1; j < used; ++j) {
            double w = 0;
            if (has(list->items[j], EF_USED) ||
                stem_test_curve_pair(list, i, j, range, arrays, &w, direction, point_range,
                                     params) != 0)
                continue;
            // A partner nearer along the stroke between them takes j.
            const double e = std::fabs(list->items[i].extent[0] - list->items[j].extent[0]);
            bool taken = false;
            // The walk goes down from j and stops at the first entry that pairs with j and is
            // nearer along the stroke than i, not at the nearest of them. With i at 300, k at 500
            // and j at 520, k takes j.
            for (int32_t k = j - 1; k > i && !taken; --k) {
                double wk = 0;
                if (has(list->items[k], EF_USED) ||
                    stem_test_curve_pair(list, k, j, range, arrays, &wk, direction,
                                         point_range, params) != 0 ||
                    !(std::fabs(list->items[k].extent[0] - list->items[j].extent[0]) < e))
                    continue;
                stem_link_curve_pair(arrays, list, k, j);
                taken = true;
            }
            // Among the candidates left to i the narrowest stem wins; on equal width the earlier j
            // stays.
            if (!taken && (best < 0 || w < best_w)) {
                best = j;
                best_w = w;
            }
        }
        // A nearer partner of a later entry may have taken the candidate.
        if (best >= 0 && !has(list->items[best], EF_USED))
            stem_link_curve_pair(arrays, list, i, best);
    }
    const StemListHeader &zones = params->fit_list;
    for (int32_t i = 0; i < used; ++i) {
        StemEdge &e = list->items[i];
        if (has(e, EF_USED)) {
            // The convex edge alone is tied to a height. Its concave partner keeps PF_LINKED and
            // so still follows the reference point.
            if (direction == 0 && (arrays->point_flags[e.point1] & PF_CONVEX))
                stem_zone_snap_extremum(arrays, list, &zones, i, kZoneTolerance);
            continue;
        }
        // An entry without a partner still becomes a reference, and marking it used closes the
        // list: no entry is left open after this pass.
        e.flags |= EF_REFERENCE | EF_USED;
        if (direction != 0)
            continue;
        const int32_t z = stem_find_zone(arrays->y[e.point1], &zones, kZoneTolerance, 3);
        if (z >= 0)
            tie_to_zone(arrays, e.point1, z);
    }
    return 0;
}

int32_t stem_is_round_dot(const StemPointArrays *arrays, const int32_t point_range[2],
                          int32_t out[4])
{
    const int32_t p0 = point_range[0], p1 = point_range[1];
    const int32_t *f = arrays->point_flags;
    int32_t ymax = -1, ymin = -1, xmin = -1, xmax = -1;
    if (p1 <= p0)
        return STEM_NOT_FOUND;
    for (int32_t p = p0 + 1; p <= p1; ++p) {
        if (!(f[p] & PF_CURVE))
            return STEM_NOT_FOUND;
        // The closing point stands in for the start point and borrows its extremum bits. An
        // extremum at p0 is therefore reported as p1, which has the same coordinates.
        const int32_t bits = f[p == p1 ? p0 : p];
        if (!(bits & (PF_XMIN | PF_XMAX | PF_YMIN | PF_YMAX)))
            continue;
        if (!(bits & PF_CONVEX))
            return STEM_NOT_FOUND;
        if (bits & PF_XMIN)
            xmin = p;
        if (bits & PF_XMAX)
            xmax = p;
        if (bits & PF_YMIN)
            ymin = p;
        if (bits & PF_YMAX)
            ymax = p;
    }
    if (ymax < 0 || ymin < 0 || xmin < 0 || xmax < 0)
        return STEM_NOT_FOUND;
    // Filled before the size tests, so out can hold points even when the result is 1007.
    out[0] = ymax;
    out[1] = ymin;
    out[2] = xmin;
    out[3] = xmax;
    const double *x = arrays->x, *y = arrays->y;
    // A shape 480 wide and 560 high passes, being 80 apart. The left and right extrema must also
    // be level, and the top and bottom ones above each other, within the same slack.
    const double w = std::fabs(x[xmax] - x[xmin]), h = std::fabs(y[ymax] - y[ymin]);
    if (std::fabs(w - h) <= kDotSlack && std::fabs(y[xmax] - y[xmin]) <= kDotSlack &&
        std::fabs(x[ymax] - x[ymin]) <= kDotSlack)
        return 0;
    return STEM_NOT_FOUND;
}

int32_t stem_pair_extrema(StemPointTable *points, StemEdgeList *x_list, StemEdgeList *y_list,
                          StemParams *params, const int32_t contour_range[2],
                          const int32_t point_range[2])
{
    int32_t rc = stem_collect_extrema(points, x_list, y_list, contour_range);
    if (rc || (rc = stem_sort_edges(x_list)) != 0 || (rc = stem_sort_edges(y_list)) != 0)
        return rc;
    int32_t dot[4];
    // A dot returns before pairing, so its entries stay in both lists without links, used marks or
    // zone ties.
    if (x_list->used == 2 && y_list->used == 2 &&
        stem_is_round_dot(&points->arrays, point_range, dot) == 0)
        return 0;
    if (y_list->used > 0)
        stem_pair_curve_extrema(&points->arrays, y_list, params, 0, point_range);
    if (x_list->used > 0)
        stem_pair_curve_extrema(&points->arrays, x_list, params, 1, point_range);
    return 0;
}
