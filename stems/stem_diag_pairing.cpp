// Pairing of candidate edges into diagonal stems, and the core's entries.
#include "stems/stem_diag_pairing.h"

#include "stems/stem_diag_lines.h"
#include "stems/stem_geometry.h"
#include "stems/stem_probe.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// What the three pairings do differently.
enum PairKind { SEGMENTS, CURVES, MIXED };

// p1 and p2 index the point arrays. For line-table candidates the length can exceed the distance
// between the two points, so screen works out the chords again for its projection test.
struct Edge {
    int32_t p1, p2; // first and last point
    int32_t contour;
    double length; // arc length of curve lines, else the chord
};

// Contour flag 2 gives 1 and its absence gives -1; the direction and side tests in screen depend
// on this sign.
int32_t sense(const StemPointTable *points, int32_t c)
{
    return (points->contour_flags[c] & 2) ? 1 : -1;
}

// screen writes through both pointers, so the table keeps the values of the pair tested last,
// whether or not it survived.
struct Work {
    double *sum, *overlap; // the table's work values
};

// Steps after the lengths: angle, sides, distance window, direction,
// inside, overlap; then B oriented to run with A.  True when the pair
// survives.
bool screen(const StemPointTable *points, PairKind kind, const Edge &a, Edge *b,
            double angle_limit, const StemParams *params, Work work)
{
    const StemPointArrays &pt = points->arrays;
    const double ax1 = pt.x[a.p1], ay1 = pt.y[a.p1], ax2 = pt.x[a.p2], ay2 = pt.y[a.p2];
    const double bx1 = pt.x[b->p1], by1 = pt.y[b->p1], bx2 = pt.x[b->p2], by2 = pt.y[b->p2];
    // la and lb are chord lengths, needed for the overlap test. The length limit further down uses
    // the length stored in each edge instead.
    double la, uax, uay, lb, ubx, uby;
    stem_unit_dir_f(ax1, ay1, ax2, ay2, &la, &uax, &uay);
    stem_unit_dir_f(bx1, by1, bx2, by2, &lb, &ubx, &uby);
    const double dot = uax * ubx + uay * uby, cross = uax * uby - uay * ubx;
    // a1 and a2 are the signed distances of A's ends from the line through B; b1 and b2 are those
    // of B's ends from the line through A. Positive means left of the direction of travel with y
    // pointing up. With A from (0,0) to (30,40) and B starting at (50,0), b1 = 0 * 0.6 - 50 * 0.8
    // = -40, so B starts 40 to the right.
    const double a1 = (ay1 - by1) * ubx - (ax1 - bx1) * uby;
    const double a2 = (ay2 - by1) * ubx - (ax2 - bx1) * uby;
    const double b1 = (by1 - ay1) * uax - (bx1 - ax1) * uay;
    const double b2 = (by2 - ay1) * uax - (bx2 - ax1) * uay;

    // The absolute values fold the angle into 0 to 90 degrees, so edges running in opposite
    // directions count as parallel here. Direction is judged later, by the sign of dot.
    if (std::atan2(std::fabs(cross), std::fabs(dot)) > angle_limit)
        return false;
    *work.sum = 0.66 * (a.length + b->length);

    if (kind == CURVES) {
        const bool b_shorter = b->length < a.length;
        // For two curve lines only the shorter one must have both ends on one side of the other;
        // the line through the shorter may cut the longer. On equal lengths A is treated as the
        // shorter. An end lying on the other line, or an end of A nearer than 0.5, rules the pair
        // out.
        if ((a1 * a2 <= 0 && b1 * b2 <= 0) || (!b_shorter && a1 * a2 <= 0) ||
            (b_shorter && b1 * b2 <= 0) || a1 * a2 == 0 || b1 * b2 == 0 ||
            std::fabs(a1) < 0.5 || std::fabs(a2) < 0.5)
            return false;
    } else if (!(a1 * a2 > 0 && b1 * b2 > 0 && std::fabs(a1) >= 0.5 && std::fabs(a2) >= 0.5)) {
        // With a straight edge involved the test is stricter: neither line may pass between the
        // ends of the other.
        return false;
    }

    const double offsets[4] = {std::fabs(a1), std::fabs(a2), std::fabs(b1), std::fabs(b2)};
    // The kind is tested first because line_pair passes null params. In this mode all four
    // distances must fit the requested width: width 80 with tolerance 5 accepts 75 to 85, so a
    // single end at 86 rejects the pair.
    if (kind == SEGMENTS && params->target_mode == 1) {
        const double lo = (double)params->diag_width - params->diag_width_tol;
        const double hi = (double)params->diag_width + params->diag_width_tol;
        for (double d : offsets)
            if ((float)d < lo || (float)d > hi)
                return false;
    } else if (std::none_of(offsets, offsets + 4, [&](double d) { return d <= *work.sum; })) {
        return false;
    }

    const int32_t sa = sense(points, a.contour), sb = sense(points, b->contour);
    const bool one = a.contour == b->contour;
    // Edges of one contour must run in opposite directions. On two contours, equal senses pass
    // only when both are -1 and the edges are opposed, while different senses need edges running
    // the same way. B must still have its own contour direction here, which is why it is turned
    // round only at the end.
    if (one ? dot >= 0
            : ((sa == 1 && sb == 1) || (sa == -1 && sb == -1 && dot >= 0) ||
               (sa != sb && dot <= 0)))
        return false;

    // The other edge must lie on the ink side of A.
    const bool left = kind == CURVES ? b1 > 0 && b2 > 0 : b1 > 0;
    const bool right = kind == CURVES ? b1 < 0 && b2 < 0 : b1 < 0;
    if (one || sa != sb ? (sa == 1 && left) || (sa == -1 && right) : right)
        return false;

    // The shorter edge's projection must overlap the longer one by a third
    // of itself.
    const bool a_longer = la > lb;
    // On equal chords B takes the role of the longer edge. Positions along it are measured from
    // its first point, so it covers 0 to its chord length.
    const double lx = a_longer ? ax1 : bx1, ly = a_longer ? ay1 : by1;
    const double ux = a_longer ? uax : ubx, uy = a_longer ? uay : uby;
    const double sx1 = a_longer ? bx1 : ax1, sy1 = a_longer ? by1 : ay1;
    const double sx2 = a_longer ? bx2 : ax2, sy2 = a_longer ? by2 : ay2;
    const double q1 = (sx1 - lx) * ux + (sy1 - ly) * uy, q2 = (sx2 - lx) * ux + (sy2 - ly) * uy;
    const double lo = std::min(q1, q2), hi = std::max(q1, q2);
    *work.overlap = (hi - lo) / 3;
    // Take a longer edge of 90 and a shorter one projecting to 70..130: the third is 20 and 90 -
    // 70 = 20 is just enough. At 71..131 only 19 remain and the pair is dropped. The comparison
    // with hi does the same at the near end.
    if (*work.overlap > hi || *work.overlap > (a_longer ? la : lb) - lo)
        return false;

    double d11, d12, d21, d22, ux_, uy_;
    stem_unit_dir_f(ax1, ay1, bx1, by1, &d11, &ux_, &uy_);
    stem_unit_dir_f(ax1, ay1, bx2, by2, &d12, &ux_, &uy_);
    stem_unit_dir_f(ax2, ay2, bx1, by1, &d21, &ux_, &uy_);
    stem_unit_dir_f(ax2, ay2, bx2, by2, &d22, &ux_, &uy_);
    // B is swapped when its last point is the one nearer to A's start, or its first point the one
    // nearer to A's end. For A (0,0) to (30,40) and B (80,40) to (50,0), d11 is about 89 and d12
    // is 50, so B becomes (50,0) to (80,40). The caller's edge changes only for a surviving pair.
    if (d11 > d12 || d22 > d21)
        std::swap(b->p1, b->p2);
    return true;
}

// Both lengths present and within the ratio of the line table.
bool lengths_comparable(const StemLineTable *lines, double la, double lb)
{
    // This also keeps the division below from dividing by zero.
    if (la == 0 || lb == 0)
        return false;
    // The limit is twice the table's ratio: with length_ratio 2, lengths 120 and 30 give 4 and
    // still pass.
    return std::max(la, lb) / std::min(la, lb) <= 2 * lines->length_ratio;
}

// A curve line as a candidate: false (and marked) when it is too short.
bool curve_edge(StemLineTable *lines, int32_t i, Edge *e)
{
    // The mark outlives the call, so a line found too short once is skipped by later pairs and by
    // the pairing with straight lines.
    if (lines->curve_reject[i] == 1)
        return false;
    *e = Edge{lines->curve_start[i], lines->curve_end[i], lines->curve_contour[i],
              std::fabs(lines->curve_length[i])};
    // The edge is already filled in at this point, so callers must go by the return value and not
    // by its contents.
    if (e->length < lines->min_length) {
        lines->curve_reject[i] = 1;
        return false;
    }
    return true;
}

// Screens a curve line A with a line B of the line table and probes the
// pair: 0 with the width when it is a stem, 1007 when it is not, or the
// probe's failure.
int32_t line_pair(const StemPointTable *points, const StemCoordTable *coords,
                  StemLineTable *lines, PairKind kind, const Edge &a, Edge *b, int32_t *width)
{
    // The cheap geometric tests come first, so the probe runs only for pairs that pass them. It
    // also needs B as screen has oriented it.
    if (!lengths_comparable(lines, a.length, b->length) ||
        !screen(points, kind, a, b, lines->angle_limit, nullptr,
                Work{&lines->work_sum, &lines->work_overlap}))
        return STEM_NOT_FOUND;
    int32_t crossings = 0;
    const int32_t rc =
        diag_curved_probe(points, coords, a.p1, a.p2, b->p1, b->p2, width, &crossings);
    // Crossings count only after a successful probe; a nonzero probe status is passed on unchanged
    // and decides what the caller does.
    return rc == 0 && crossings > 0 ? STEM_NOT_FOUND : rc;
}

// The arrays of one stem kind.
struct StemKind {
    // The members point into the table itself, so one store routine can append to whichever stem
    // kind it is given.
    int32_t *count;
    int32_t *p1, *p2, *p3, *p4;
    double *x1s, *y1s, *x2s, *y2s, *x1e, *y1e, *x2e, *y2e;
    double *width; // null for type 5
};

// Appends one stem, with e1 as the first edge. Both edges must already run the same way, since
// their starts and ends are stored as matching pairs.
int32_t store(const StemPointTable *points, const StemKind &k, const Edge &e1, const Edge &e2,
              double width)
{
    const StemPointArrays &a = points->arrays;
    const int32_t at = *k.count;
    // Each stem kind holds at most one entry per point. A full table is reported before the count
    // or an array changes.
    if (at >= a.flag_count)
        return STEM_ERR_FULL;
    ++*k.count;
    k.p1[at] = e1.p1;
    k.p2[at] = e1.p2;
    k.p3[at] = e2.p1;
    k.p4[at] = e2.p2;
    // In these names the digit is the edge and s or e its start or end, so x2s belongs to p3 and
    // x1e to p2. The coordinates are copies taken now and do not follow later changes to the
    // points.
    k.x1s[at] = a.x[e1.p1];
    k.y1s[at] = a.y[e1.p1];
    k.x2s[at] = a.x[e2.p1];
    k.y2s[at] = a.y[e2.p1];
    k.x1e[at] = a.x[e1.p2];
    k.y1e[at] = a.y[e1.p2];
    k.x2e[at] = a.x[e2.p2];
    k.y2e[at] = a.y[e2.p2];
    if (k.width)
        k.width[at] = width;
    return 0;
}

// The initialisers must stay in the member order of StemKind. Many neighbouring members share a
// pointer type, so an exchanged pair would compile and fill the wrong arrays.
#define DIAG_LINE_KIND(l, t)                                                                    \
    StemKind                                                                                    \
    {                                                                                           \
        &l->t##_count, l->t##_p1, l->t##_p2, l->t##_p3, l->t##_p4, l->t##_x1s, l->t##_y1s,      \
            l->t##_x2s, l->t##_y2s, l->t##_x1e, l->t##_y1e, l->t##_x2e, l->t##_y2e,             \
            l->t##_width                                                                        \
    }

// Entries [base, base + count) of every group, within the table.
template <typename F>
int32_t for_each_group(const StemPointTable *points, const int32_t *per_group, F f)
{
    // Groups lie one after another, so each base is the sum of the counts before it. With counts 4
    // and 5 and room for 7, the ranges are 0..4 and 4..7, ends excluded.
    const int32_t n = points->arrays.flag_count;
    int32_t base = 0;
    for (int32_t g = 0; g < points->group_count && g < n; ++g) {
        const int32_t count = std::min(per_group[g], n - base);
        // The callback also runs for empty groups, which diag_pair_curve_straight relies on to
        // keep its second base in step. Its first nonzero result ends the walk and is returned.
        if (int32_t rc = f(g, base, base + count))
            return rc;
        base += count;
    }
    return 0;
}

// Checks both that the tangent array exists and that there is an entry for each point.
bool coords_ready(const StemPointTable *points, const StemCoordTable *coords)
{
    return coords->tan_x && coords->count >= points->arrays.flag_count;
}

}  // namespace

int32_t diag_pair_segments(StemPointTable *points, const StemCoordTable *coords,
                           StemSegmentTable *segments, const StemParams *params)
{
    StemSegmentTable *s = segments;
    s->t5_count = 0;
    const StemKind kind{&s->t5_count, s->t5_p1,  s->t5_p2,  s->t5_p3,  s->t5_p4,
                        s->t5_x1s,    s->t5_y1s, s->t5_x2s, s->t5_y2s, s->t5_x1e,
                        s->t5_y1e,    s->t5_x2e, s->t5_y2e, nullptr};
    const StemPointArrays &a = points->arrays;
    // Segments store no length that is used here, so it is taken from the chord, in the contour's
    // own direction.
    auto edge = [&](int32_t i) {
        double l, ux, uy;
        const int32_t p = s->seg_start[i], q = s->seg_end[i];
        stem_unit_dir_f(a.x[p], a.y[p], a.x[q], a.y[q], &l, &ux, &uy);
        return Edge{p, q, s->seg_contour[i], l};
    };
    return for_each_group(points, s->seg_per_group, [&](int32_t, int32_t from, int32_t to) {
        for (int32_t ia = from; ia < to; ++ia) {
            const Edge ea = edge(ia);
            if (ea.length < s->min_length)
                continue;
            for (int32_t ib = ia + 1; ib < to; ++ib) {
                // B is built anew for each pair because screen may swap its points; a swapped copy
                // must not reach the next comparison.
                Edge eb = edge(ib);
                if (eb.length < s->min_length ||
                    !screen(points, SEGMENTS, ea, &eb, s->angle_limit, params,
                            Work{&s->work_sum, &s->work_overlap}))
                    continue;
                int32_t crossings = 0;
                // A probe failure ends the whole pairing, whereas crossings merely drop this pair.
                if (int32_t rc = diag_segment_probe(points, coords, ea.p1, ea.p2, eb.p1, eb.p2,
                                                    &crossings))
                    return rc;
                if (crossings > 0)
                    continue;
                // A segment keeps the side it got in an earlier pair where possible. If segments 3
                // and 5 were stored as sides 1 and 2, a later pair of 5 and 7 finds side 2 on A
                // and stores 7 as edge 1. Swapping the roles is harmless to the orientation, as B
                // already runs with A.
                const bool b_first = s->seg_side[ia] == 2 || s->seg_side[ib] == 1;
                const Edge &e1 = b_first ? eb : ea, &e2 = b_first ? ea : eb;
                if (int32_t rc = store(points, kind, e1, e2, 0))
                    return rc;
                // Sides and links are set only after the stem is stored, so a full table leaves
                // them as they were.
                s->seg_side[b_first ? ib : ia] = 1;
                s->seg_side[b_first ? ia : ib] = 2;
                // Links go from edge 1 to edge 2 only, and a later stem using the same point
                // replaces them. They hold the point numbers from before diag_mirror_indices.
                a.point_link[e1.p1] = e2.p1;
                a.point_link[e1.p2] = e2.p2;
            }
        }
        return 0;
    });
}

int32_t diag_pair_curve_lines(const StemPointTable *points, const StemCoordTable *coords,
                              StemLineTable *lines)
{
    lines->t8_count = 0;
    const StemKind kind = DIAG_LINE_KIND(lines, t8);
    // Starting B after A tests each pair within a group once, with the earlier curve line as edge
    // 1.
    return for_each_group(points, lines->curve_per_group, [&](int32_t, int32_t from, int32_t to) {
        for (int32_t ia = from; ia < to; ++ia) {
            Edge ea;
            if (!curve_edge(lines, ia, &ea))
                continue;
            for (int32_t ib = ia + 1; ib < to; ++ib) {
                Edge eb;
                int32_t width = 0;
                if (!curve_edge(lines, ib, &eb))
                    continue;
                const int32_t rc = line_pair(points, coords, lines, CURVES, ea, &eb, &width);
                // A pair that is no stem is ordinary and the search goes on; other nonzero codes
                // end it.
                if (rc == STEM_NOT_FOUND)
                    continue;
                if (rc != 0)
                    return rc;
                if (int32_t st = store(points, kind, ea, eb, width))
                    return st;
            }
        }
        return 0;
    });
}

int32_t diag_pair_curve_straight(const StemPointTable *points, const StemCoordTable *coords,
                                 StemLineTable *lines)
{
    lines->t9_count = lines->t10_count = lines->t11_count = 0;
    const StemKind kinds[3] = {DIAG_LINE_KIND(lines, t9), DIAG_LINE_KIND(lines, t10),
                               DIAG_LINE_KIND(lines, t11)};
    const StemPointArrays &a = points->arrays;
    const int32_t n = a.flag_count;
    // Straight lines have their own group counts, so their base advances separately from that of
    // the curve lines.
    int32_t straight_base = 0;
    return for_each_group(points, lines->curve_per_group, [&](int32_t g, int32_t from, int32_t to) {
        const int32_t s_from = straight_base;
        const int32_t s_to = std::min(n, s_from + lines->straight_per_group[g]);
        // This must happen before the pair loops, and for groups without curve lines too, or the
        // next group would be matched with the wrong straight lines.
        straight_base = s_to;
        for (int32_t ia = from; ia < to; ++ia) {
            Edge ea;
            if (!curve_edge(lines, ia, &ea))
                continue;
            for (int32_t ib = s_from; ib < s_to; ++ib) {
                if (lines->straight_reject[ib] == 1)
                    continue;
                Edge eb{lines->straight_start[ib], lines->straight_end[ib],
                        lines->straight_contour[ib], std::fabs(lines->straight_length[ib])};
                if (eb.length < lines->min_length) {
                    // The mark spares the following curve lines from measuring this straight line
                    // again.
                    lines->straight_reject[ib] = 1;
                    continue;
                }
                int32_t width = 0;
                const int32_t rc = line_pair(points, coords, lines, MIXED, ea, &eb, &width);
                if (rc == STEM_NOT_FOUND)
                    continue;
                if (rc != 0)
                    return rc;
                const double tol = lines->hv_tolerance_copy;
                // The vertical test comes first, so a line within tolerance both ways counts as
                // vertical. With tolerance 2, points (100,0) and (101,300) differ by 1 in x and
                // select index 1, type 10. The absolute differences make B's orientation
                // irrelevant.
                const int32_t which = std::fabs(a.x[eb.p1] - a.x[eb.p2]) <= tol   ? 1
                                      : std::fabs(a.y[eb.p1] - a.y[eb.p2]) <= tol ? 0
                                                                                   : 2;
                if (int32_t st = store(points, kinds[which], ea, eb, width))
                    return st;
            }
        }
        return 0;
    });
}

void diag_mirror_indices(const StemPointTable *points, StemSegmentTable *segments)
{
    if (segments->t5_count < 1)
        return;
    // Without a flagged contour nothing would change, so the contour lookup for each point is
    // skipped.
    bool any = false;
    for (int32_t c = 0; c < points->contour_count; ++c)
        any = any || (points->contour_flags[c] & 8);
    if (!any)
        return;
    for (int32_t k = 0; k < segments->t5_count; ++k)
        for (int32_t *p : {&segments->t5_p1[k], &segments->t5_p2[k], &segments->t5_p3[k],
                           &segments->t5_p4[k]}) {
            const int32_t c = stem_contour_of_point(points, *p);
            if (c < 0 || !(points->contour_flags[c] & 8))
                continue;
            // In a contour of points 10 to 25, point 12 becomes 10 + 25 - 12 = 23. A second run
            // would turn it back, so this must run once per pairing. Only the numbers change, not
            // the stored coordinates.
            int32_t r[2];
            stem_index_range(points->contour_last, c, r);
            *p = r[0] + r[1] - *p;
        }
}

int32_t diag_segment_stems(StemPointTable *points, const StemCoordTable *coords,
                           StemSegmentTable *segments, const StemParams *params)
{
    int32_t rc = diag_list_segments(points, segments);
    if (!rc)
        rc = diag_pair_segments(points, coords, segments, params);
    // Mirroring has to follow pairing, which uses the point numbers to look up coordinates. After
    // a failure the stems stored so far keep their unmirrored numbers.
    if (!rc)
        diag_mirror_indices(points, segments);
    return rc;
}

namespace {

// The line recognition steps in their order; which ones run is chosen by
// the entry.
int32_t line_steps(StemPointTable *points, StemCoordTable *coords, StemLineTable *lines,
                   bool curves, bool mixed)
{
    // Tested before the first step, so an unsuitable coordinate table leaves points and lines
    // untouched.
    if (!coords_ready(points, coords))
        return STEM_ERR_FULL;
    diag_mark_bend_changes(points, coords);
    // From here the first failing step stops the rest, and its code is the result.
    int32_t rc = diag_list_curve_lines(points, lines);
    if (!rc && mixed)
        rc = diag_list_straight_lines(points, lines);
    if (!rc)
        rc = diag_curve_line_props(points, coords, lines);
    if (!rc && mixed)
        rc = diag_straight_line_props(points, lines);
    // When both pairings run, the curve lines marked as too short here are skipped in the second.
    // Each pairing resets only the counts of its own stem types.
    if (!rc && curves)
        rc = diag_pair_curve_lines(points, coords, lines);
    if (!rc && mixed)
        rc = diag_pair_curve_straight(points, coords, lines);
    return rc;
}

}  // namespace

int32_t diag_lines_all(StemPointTable *points, StemCoordTable *coords, StemLineTable *lines)
{
    return line_steps(points, coords, lines, true, true);
}

int32_t diag_lines_curves(StemPointTable *points, StemCoordTable *coords, StemLineTable *lines)
{
    return line_steps(points, coords, lines, true, false);
}

int32_t diag_lines_mixed(StemPointTable *points, StemCoordTable *coords, StemLineTable *lines)
{
    return line_steps(points, coords, lines, false, true);
}

// The core's slots.
int32_t diag_segment_stems(StemCoreWork *w)
{
    return diag_segment_stems(w->points, w->coords, w->segments, w->params);
}

int32_t diag_lines_all(StemCoreWork *w)
{
    return diag_lines_all(w->points, w->coords, w->lines);
}

int32_t diag_lines_curves(StemCoreWork *w)
{
    return diag_lines_curves(w->points, w->coords, w->lines);
}

int32_t diag_lines_mixed(StemCoreWork *w)
{
    return diag_lines_mixed(w->points, w->coords, w->lines);
}
