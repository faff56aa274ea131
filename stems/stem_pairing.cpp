// Pairing straight edges into stems, and the placement routines that the
// later phases share.
#include "stems/stem_pairing.h"

#include "stems/stem_classify.h"
#include "stems/stem_geometry.h"
#include "stems/stem_lists.h"
#include "stems/stem_state.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace {

// Finds straight stems by testing pairs of opposite edges, then rounds one edge of the pair and
// hangs the other on it a whole number of units away. stem_pair_straight_edges drives this:
// stem_test_straight_pair judges a pair, stem_place_stem_edges positions it, and stem_attach_edges
// finally adds leftover edges to existing references. The search relies on the list being in
// ascending position order. Links between edges are made through stem_edge_link, where a positive
// count places the dependent edge above its reference and a negative one below. The crossing test
// and placement routines also serve the mixed stems.
bool has(const StemEdge &e, uint16_t bits)
{
    return (e.flags & bits) != 0;
}

// The absolute value makes this work for extents stored in either order.
double edge_length(const StemEdge &e)
{
    return std::fabs(e.extent[1] - e.extent[0]);
}

// Unit count of a width: the quantizer in the fitting modes, else rounded.
int32_t unit_count(const StemWidthList *widths, double w, double unit, const StemParams *params,
                   int32_t quantize, int32_t direction)
{
    int32_t k = 0;
    if (quantize) {
        stem_quantize_width(widths, w, unit, &k, params->flags, direction);
        return k;
    }
    // A width of 47 with unit 20 gives 2.35 and so 2 units. A unit of zero or less gives 0 instead
    // of a division.
    const double q = unit > 0 ? stem_round(w / unit) : 0;
    // Limited before the cast, since converting a double outside the int32_t range is undefined.
    return q > INT32_MAX ? INT32_MAX : q < INT32_MIN ? INT32_MIN : (int32_t)q;
}

// Samples are kept under flag 0x1 or 0x8. Flag 0x1000 selects the fitted width k * unit in place
// of the measured one, so for 47 measured and 2 units of 20 it stores 40.
int32_t record_sample(StemSampleList *samples, const StemParams *params, double width,
                      int32_t k, double unit, int32_t tag)
{
    if (!(params->flags & 0x9))
        return 0;
    const double value = (params->flags & 0x1000) ? k * unit : width;
    return stem_samples_add(samples, value, tag);
}

}  // namespace

// Any of the bits 0x8000, 0x80, 0x40 and 0x20 turns the width quantizer on in place of plain
// rounding.
int32_t stem_quantize_flag(const StemParams *params)
{
    return ((uint16_t)params->flags & 0x80E0) != 0 ? 1 : 0;
}

// Returns 0 when the extents overlap enough, 1 when the overlap is too slight and 2 when they are
// apart or just touch. Both arrays are sorted in place, so the caller's extents come back in
// ascending order.
int32_t stem_extent_overlap(double a[2], double b[2], const StemParams *params)
{
    if (a[0] > a[1])
        std::swap(a[0], a[1]);
    if (b[0] > b[1])
        std::swap(b[0], b[1]);
    const double k = params->dist10;
    if (b[0] >= a[1] || a[0] >= b[1])
        return 2;
    // Compares the reach from the lower start to the other extent's end with dist10 times the
    // overlap. With dist10 at 10, 0..100 and 95..200 give 200 > 50 and fail, while 0..100 and
    // 50..150 give 150 against 500 and pass.
    if ((b[0] >= a[0] && b[1] - a[0] > k * (a[1] - b[0])) ||
        (a[0] >= b[0] && a[1] - b[0] > k * (b[1] - a[0])))
        return 1;
    return 0;
}

// Intersects the infinite lines through the two point pairs, so the caller must check that the
// point lies on both segments. For (0,5)-(10,5) and (4,0)-(4,8), t is 80, o is 32 and l is -50,
// which gives (4, 5).
int32_t stem_line_intersection(double x1, double y1, double x2, double y2, double x3, double y3,
                               double x4, double y4, double *x, double *y)
{
    const double t = (y1 - y2) * (x4 - x3) - (y3 - y4) * (x2 - x1);
    // Parallel or nearly parallel lines would divide by almost zero; *x and *y are left unset for
    // them.
    if (std::fabs(t) < 1e-10)
        return STEM_NOT_FOUND;
    const double o = x3 * (y4 - y3) - (x4 - x3) * y3;
    const double l = x1 * (y2 - y1) - y1 * (x2 - x1);
    *x = ((x2 - x1) * o - (x4 - x3) * l) / t;
    *y = ((y3 - y4) * l - (y1 - y2) * o) / t;
    return 0;
}

namespace {

// An intersection computed at a segment's own end (a stem corner on the
// outline) can come out a few 1e-14 inside or outside it when the
// coordinates are not whole numbers; closer than this to an end counts as
// the end, in the strict tests and the inclusive ones alike, so that two
// like marks are judged alike.
const double kEndTolerance = 1e-6;

// Accepts the ends and a tolerance beyond them, in either order of a and b: 10.0000005 is within
// 0..10.
bool within(double v, double a, double b)
{
    return v >= std::fmin(a, b) - kEndTolerance && v <= std::fmax(a, b) + kEndTolerance;
}

// Leaves out the ends together with a tolerance inside them, so a segment shorter than twice the
// tolerance has no strict interior.
bool strictly_within(double v, double a, double b)
{
    return v > std::fmin(a, b) + kEndTolerance && v < std::fmax(a, b) - kEndTolerance;
}

// Does the test segment cross an outline segment of the range?  digit 0:
// thickness along y, 1: along x.
bool segment_crosses(double x1, double y1, double x2, double y2, const int32_t range[2],
                     const StemPointArrays *a, int32_t digit)
{
    // Reads point j + 1, so range[1] must not exceed the index of the last point.
    for (int32_t j = range[0]; j < range[1]; ++j) {
        // The next point opens another contour, so no outline runs from j to j + 1.
        if (a->point_flags[j + 1] & PF_START)
            continue;
        const double ox1 = a->x[j], oy1 = a->y[j], ox2 = a->x[j + 1], oy2 = a->y[j + 1];
        // Both ends of the test segment past the outline segment on one side.
        const double t1 = digit == 0 ? x1 : y1, t2 = digit == 0 ? x2 : y2;
        const double o1 = digit == 0 ? ox1 : oy1, o2 = digit == 0 ? ox2 : oy2;
        if ((t1 > o1 && t1 > o2 && t2 > o1 && t2 > o2) ||
            (t1 < o1 && t1 < o2 && t2 < o1 && t2 < o2))
            continue;
        double ix = 0, iy = 0;
        // A parallel outline segment has no single crossing point and does not count.
        if (stem_line_intersection(x1, y1, x2, y2, ox1, oy1, ox2, oy2, &ix, &iy) != 0)
            continue;
        bool crosses;
        // The test is strict along the thickness alone. The stem's own edges lie at the ends of
        // the test segment, and touching them there must not count as a crossing.
        if (digit == 0)
            crosses = strictly_within(iy, y1, y2) && within(iy, oy1, oy2) &&
                      within(ix, x1, x2) && within(ix, ox1, ox2);
        else
            crosses = strictly_within(ix, x1, x2) && within(ix, ox1, ox2) &&
                      within(iy, y1, y2) && within(iy, oy1, oy2);
        if (crosses)
            return true;
    }
    return false;
}

}  // namespace

// Returns 0 when the way is clear and STEM_NOT_FOUND at the first crossing. The last digit of mode
// gives the axis of the thickness, and a mode of 10 or more tests just the given segment.
int32_t stem_crosses_outline(double x1, double y1, double x2, double y2,
                             const int32_t point_range[2], const StemPointArrays *arrays,
                             int32_t mode)
{
    const int32_t digit = mode % 10;
    int32_t range[2] = {point_range[0], point_range[1]};
    if (range[0] < 0)
        range[0] = 0;
    // The loop in segment_crosses looks one point ahead, so the end is held to the last index.
    if (range[1] > arrays->flag_count - 1)
        range[1] = arrays->flag_count - 1;
    if (segment_crosses(x1, y1, x2, y2, range, arrays, digit))
        return STEM_NOT_FOUND;
    if (mode >= 10)
        return 0;
    // The two ends of the stem's overlap.
    for (int end = 0; end < 2; ++end) {
        double ax = x1, ay = y1, bx = x2, by = y2;
        // Repeats the test straight across the stem at both ends of the diagonal. For
        // (20,0)-(80,50) with digit 0 these are the lines x = 20 and x = 80 from y 0 to 50.
        if (digit == 0)
            ax = bx = end == 0 ? std::fmin(x1, x2) : std::fmax(x1, x2);
        else
            ay = by = end == 0 ? std::fmin(y1, y2) : std::fmax(y1, y2);
        if (segment_crosses(ax, ay, bx, by, range, arrays, digit))
            return STEM_NOT_FOUND;
    }
    return 0;
}

// Returns 0 when entries i and j bound a stem. The outline walk comes last because it costs the
// most. *width may already be set when a later test rejects the pair, so it counts only with a
// result of 0.
int32_t stem_test_straight_pair(StemEdgeList *list, int32_t i, int32_t j, const double range[2],
                                const StemParams *params, double *width,
                                const StemPointArrays *arrays, const int32_t point_range[2],
                                int32_t direction)
{
    StemEdge &ei = list->items[i];
    StemEdge &ej = list->items[j];
    double span[2];
    stem_interval_span(ei.extent, ej.extent, span);
    // Any non-zero answer rejects the pair, be it no overlap or too little. The call may also
    // reorder the extents stored in the list.
    if (stem_extent_overlap(ei.extent, ej.extent, params) != 0)
        return STEM_NOT_FOUND;
    const double w = std::fabs(ej.pos - ei.pos);
    *width = w;
    // In target mode the width must lie within the tolerance, both ends included: target 80 with
    // tolerance 5 accepts 75 to 85.
    if (params->target_mode == 1) {
        const int32_t target = direction == 1 ? params->target_vs : params->target_hs;
        const int32_t tol = direction == 1 ? params->target_vs_tol : params->target_hs_tol;
        if (w < (double)target - tol || w > (double)target + tol)
            return STEM_NOT_FOUND;
    }
    const bool slim = (params->flags & 0x10) != 0;
    const double li = edge_length(ei), lj = edge_length(ej);
    const double f = slim ? (double)0.2f : 1.0;
    // Both edges must be at least as long as the stem is wide, or about a fifth of that with flag
    // 0x10. A width of 50 asks for 50, or 10 in the slim case.
    if (li < f * w || lj < f * w)
        return STEM_NOT_FOUND;

    // Corner score: the two short sides of a bar are no stem.
    const int32_t *pf = arrays->point_flags;
    // A point on both a vertical and a horizontal line counts 1, a point of the first edge next to
    // one of the second counts 2, and four corners add 1 more.
    int32_t score = 0, corners = 0;
    for (int32_t p : {ei.point1, ei.point2, ej.point1, ej.point2})
        if ((pf[p] & PF_VLINE) && (pf[p] & PF_HLINE)) {
            ++score;
            ++corners;
        }
    for (int32_t p : {ei.point1, ei.point2})
        if (std::abs(p - ej.point1) == 1 || std::abs(p - ej.point2) == 1)
            score += 2;
    if (corners == 4)
        ++score;
    // With flag 0x10, the short sides of a 30 by 100 bar with points 0 to 3 score 4 + 2 + 1 = 7 at
    // width 100 over a span of 30, and are rejected. The long sides have width 30 over a span of
    // 100 and pass.
    if (w > span[1] - span[0] && score > 4)
        return STEM_NOT_FOUND;

    const float factor = direction == 1 ? stem_scale_x() : stem_scale_y();
    const float g = (stem_switches() & 2) && factor > 0 ? factor : 1.0f;
    const float m = slim ? g / 5 : g;
    // Repeats the length test with the scale factor when switch bit 2 is on. For width 30 and
    // factor 2 each edge needs 60, or 12 with flag 0x10.
    if (li < w * m || lj < w * m)
        return STEM_NOT_FOUND;
    // In direction 1 both edges must also reach the minimum length len150, whatever the width.
    if (direction == 1 && (li < params->len150 || lj < params->len150))
        return STEM_NOT_FOUND;
    // range is {centre, half-width}, here for straight stems.
    if (std::fabs(w - range[0]) > range[1])
        return STEM_NOT_FOUND;
    double lo = 0, hi = 0;
    if (stem_interval_overlap(ei.extent, ej.extent, &lo, &hi) != 0)
        return STEM_NOT_FOUND;
    const double pi = ei.pos, pj = ej.pos;
    // Tries both diagonals of the overlap, and modes 0 and 1 add the straight lines at its two
    // ends. An outline part between the edges that misses one diagonal can still be caught by the
    // other.
    const bool crossed =
        direction == 0
            ? stem_crosses_outline(hi, pi, lo, pj, point_range, arrays, 0) != 0 ||
                  stem_crosses_outline(lo, pi, hi, pj, point_range, arrays, 0) != 0
            : stem_crosses_outline(pi, lo, pj, hi, point_range, arrays, 1) != 0 ||
                  stem_crosses_outline(pi, hi, pj, lo, point_range, arrays, 1) != 0;
    return crossed ? STEM_NOT_FOUND : 0;
}

// entry points at a pair inside the alignment list, and its second value is the fitted position.
void stem_take_zone_position(StemEdge *edge, const double *entry)
{
    edge->new_pos = entry[1];
}

// An alignment entry takes precedence over the grid, but in direction 0 alone. Otherwise position
// 47 with unit 20 rounds to 40, and a unit of zero or less keeps the position.
void stem_snap_edge(StemEdge *edge, double unit, int32_t direction, const StemParams *params)
{
    if (direction == 0) {
        const int32_t z = stem_edge_fit_entry(edge, params);
        if (z >= 0) {
            stem_take_zone_position(edge, &params->fit_list.pairs[2 * z]);
            return;
        }
    }
    edge->new_pos = unit > 0 ? stem_round(edge->pos / unit) * unit : edge->pos;
}

// Expects a to be the lower edge, since n counts upward from a to b. The reference edge is rounded
// to the grid and the other follows at n units, so the stem keeps its whole-unit width.
int32_t stem_place_pair(StemEdgeList *list, StemPointArrays *arrays, int32_t a, int32_t b,
                        double half_extent, double unit, int32_t n)
{
    const StemEdge &ea = list->items[a];
    const StemEdge &eb = list->items[b];
    bool ref_a;
    // With a copied extremum in the pair, length says nothing useful, so a is the reference if it
    // lies below half_extent and b otherwise. Among ordinary edges the longer one wins, and a wins
    // a tie.
    if (has(ea, EF_COPY) || has(eb, EF_COPY))
        ref_a = half_extent > ea.pos;
    else
        ref_a = edge_length(ea) >= edge_length(eb);
    const int32_t r = ref_a ? a : b, d = ref_a ? b : a;
    StemEdge &er = list->items[r];
    er.new_pos = unit > 0 ? stem_round(er.pos / unit) * unit : er.pos;
    // Counting from the upper edge reverses the sign. With n = 3 and unit 20, a reference a at 98
    // rounds to 100 and b is linked 3 steps up; if b is the reference, a is linked 3 steps down.
    return stem_edge_link(arrays, list, r, d, ref_a ? n : -n, unit, 0);
}

// r1 is the lower edge. distance is the measured width of the pair and distance2 the half extent
// passed on to stem_place_pair.
int32_t stem_place_stem_edges(const StemWidthList *widths, StemEdgeList *list,
                              StemSampleList *samples, const StemParams *params,
                              StemPointTable *points, double step, double distance,
                              double distance2, int32_t r1, int32_t r2, int32_t quantize,
                              int32_t direction)
{
    const int32_t k = unit_count(widths, distance, step, params, quantize, direction);
    bool placed = false;
    if (direction == 0) {
        const int32_t z1 = stem_edge_fit_entry(&list->items[r1], params);
        const int32_t z2 = stem_edge_fit_entry(&list->items[r2], params);
        // With both edges in alignment entries the pair is neither linked nor sampled, and the
        // call still succeeds.
        if (z1 >= 0 && z2 >= 0)
            return 0;
        if (z1 >= 0 || z2 >= 0) {
            // The aligned edge becomes the reference whatever the lengths, because its position is
            // fixed and the other edge has to give way.
            const int32_t r = z1 >= 0 ? r1 : r2, d = z1 >= 0 ? r2 : r1;
            const int32_t z = z1 >= 0 ? z1 : z2;
            stem_take_zone_position(&list->items[r], &params->fit_list.pairs[2 * z]);
            if (int32_t rc =
                    stem_edge_link(&points->arrays, list, r, d, z1 >= 0 ? k : -k, step, 0))
                return rc;
            placed = true;
        }
    }
    if (!placed) {
        if (int32_t rc = stem_place_pair(list, &points->arrays, r1, r2, distance2, step, k))
            return rc;
    }
    return record_sample(samples, params, distance, k, step, points->tag);
}

// Gives references further edges that the main pairing left unused. The inner loop does not stop
// at a match, so one reference can collect several dependents.
int32_t stem_attach_edges(StemPointTable *points, StemEdgeList *list, StemSampleList *samples,
                          StemWidthList *widths, const StemParams *params,
                          const int32_t point_range[2], int32_t direction, double unit,
                          double half_extent, const double range[2], int32_t quantize)
{
    (void)half_extent;
    for (int32_t i = 0; i < list->used; ++i) {
        if (!has(list->items[i], EF_REFERENCE))
            continue;
        // A left or bottom edge has its stem above it and searches up the list; a right or top
        // edge searches down.
        const bool upward = has(list->items[i], EF_LEFT | EF_BOTTOM);
        for (int32_t c = upward ? i + 1 : i - 1; upward ? c < list->used : c >= 0;
             c += upward ? 1 : -1) {
            const StemEdge &ec = list->items[c];
            // Skips edges already in use and those facing the wrong way: above the reference a
            // right or top edge is wanted, below it a left or bottom one.
            if (has(ec, EF_USED) || (c > i && has(ec, EF_LEFT | EF_BOTTOM)) ||
                (c < i && has(ec, EF_RIGHT | EF_TOP)))
                continue;
            double w = 0;
            if (stem_test_straight_pair(list, i, c, range, params, &w, &points->arrays,
                                        point_range, direction) != 0)
                continue;
            const int32_t n = unit_count(widths, w, unit, params, quantize, direction);
            if (int32_t rc = stem_edge_link(&points->arrays, list, i, c, c > i ? n : -n, unit, 0))
                return rc;
            if (int32_t rc = record_sample(samples, params, w, n, unit, points->tag))
                return rc;
        }
    }
    return 0;
}

// Takes a left or bottom edge as the first of a pair and looks up the list for a right or top edge
// to close it. The first status other than 0 ends the work, and edges placed until then keep their
// positions.
int32_t stem_pair_straight_edges(StemPointTable *points, StemEdgeList *list,
                                 StemSampleList *samples, StemWidthList *widths,
                                 StemParams *params, const int32_t point_range[2],
                                 int32_t direction)
{
    const double *range = params->width_range[direction == 1 ? 0 : 1];
    const double unit = direction == 1 ? params->x_factor : params->y_factor;
    const double half = direction == 1 ? params->half_width : params->half_height;
    const int32_t quantize = stem_quantize_flag(params);
    const uint16_t not_first = EF_USED | EF_RIGHT | EF_TOP;
    const uint16_t not_second = EF_USED | EF_LEFT | EF_BOTTOM;
    const int32_t used = list->used;
    for (int32_t i = 0; i + 1 < used; ++i) {
        if (has(list->items[i], not_first))
            continue;
        for (int32_t j = i + 1; j < used; ++j) {
            if (has(list->items[j], not_second))
                continue;
            double w = 0;
            if (stem_test_straight_pair(list, i, j, range, params, &w, &points->arrays,
                                        point_range, direction) != 0)
                continue;
            // A nearer first edge takes this second edge.
            int32_t nearer = -1;
            double wk = 0;
            // Walks down from j, so the first match in position order is the closest one. Edges at
            // the same position as i do not count as nearer.
            for (int32_t k = j - 1; k > i; --k) {
                if (has(list->items[k], not_first))
                    continue;
                if (stem_test_straight_pair(list, k, j, range, params, &wk, &points->arrays,
                                            point_range, direction) == 0 &&
                    list->items[k].pos > list->items[i].pos) {
                    nearer = k;
                    break;
                }
            }
            const int32_t a = nearer >= 0 ? nearer : i;
            const double width = nearer >= 0 ? wk : w;
            if (int32_t rc = stem_place_stem_edges(widths, list, samples, params, points, unit,
                                                   width, half, a, j, quantize, direction))
                return rc;
            // If i itself was paired, its search ends. If a nearer edge took j, i stays open and
            // tries later ones: with first edges at 0 and 60, the edge at 80 goes to 60, and 0
            // goes on to an edge at 140.
            if (nearer < 0)
                break;
        }
    }
    // A new_pos of 0 counts as not placed here and is replaced by the outline position before
    // stem_attach_edges runs.
    for (int32_t i = 0; i < used; ++i)
        if (list->items[i].new_pos == 0)
            list->items[i].new_pos = list->items[i].pos;
    return stem_attach_edges(points, list, samples, widths, params, point_range, direction, unit,
                             half, range, quantize);
}
