/*
 * Finds contour corners where two slanted segments meet in a left, right, top or bottom peak, and
 * gathers stem helpers that work on edge lists. Corner marking runs from the contour loop through
 * a test of the two unit directions to the marker, which writes flags and zone links into the
 * shared point table. The edge helpers use two sets of positions: pos holds the measured place
 * that pairing and write-back read, while new_pos holds the placed one that counter equalising
 * needs filled beforehand. The remaining routines set up or release lists and report 0 for
 * success.
 */
#include "stems/stem_variants.h"

#include "outline/zyvmalloc.h"
#include "stems/stem_classify.h"
#include "stems/stem_curved.h"
#include "stems/stem_diag_pairing.h"
#include "stems/stem_geometry.h"
#include "stems/stem_lists.h"
#include "stems/stem_pairing.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {

// The target widths are only read when target_mode is 1; a record with
// target_mode 0 leaves every other test as it is.
const StemParams &no_targets()
{
    // One record, built on first use and kept until the program ends, so the returned reference
    // stays valid for the three wrappers that pass it on.
    static const StemParams plain{};
    return plain;
}

} // namespace

int32_t classify_diagonal_corner(StemPointTable *points, int32_t prev, int32_t cur, int32_t next,
                                 int32_t contour, StemSegmentCounts *counts,
                                 const StemParams *params)
{
    const StemPointArrays &a = points->arrays;
    if (a.point_flags[cur] & (PF_VLINE | PF_HLINE))
        return 0;
    double l1, ux1, uy1, l2, ux2, uy2;
    stem_unit_dir(a.x[prev], a.y[prev], a.x[cur], a.y[cur], &l1, &ux1, &uy1);
    stem_unit_dir(a.x[cur], a.y[cur], a.x[next], a.y[next], &l2, &ux2, &uy2);
    // With the values params_from_table sets, up and down accept a vertical component between
    // about 0.017 and 0.9998 in size. Both segments must therefore lean at least one degree away
    // from horizontal and from vertical, which keeps the sign tests below from deciding on noise.
    const double c = params->cos_1deg, s = params->sin_1deg;
    auto up = [&](double uy) { return s <= uy && uy <= c; };
    auto down = [&](double uy) { return -c <= uy && uy <= -s; };
    int32_t cls = 0;
    // The classes are 1 leftmost, 2 rightmost, 3 lowest and 4 highest. For example, (0.6, 0.8)
    // followed by (0.6, -0.8) rises and then falls while still heading right, giving 4; (0.6, 0.8)
    // followed by (-0.6, 0.8) keeps rising but turns back left, giving 2.
    if (ux1 >= 0 && up(uy1))
        cls = down(uy2) && ux2 >= 0 ? 4 : up(uy2) && ux2 <= 0 ? 2 : 0;
    else if (ux1 >= 0 && down(uy1))
        cls = up(uy2) && ux2 >= 0 ? 3 : down(uy2) && ux2 <= 0 ? 2 : 0;
    else if (ux1 < 0 && down(uy1))
        cls = down(uy2) && ux2 >= 0 ? 1 : up(uy2) && ux2 <= 0 ? 3 : 0;
    else if (ux1 < 0 && up(uy1))
        cls = down(uy2) && ux2 <= 0 ? 4 : up(uy2) && ux2 >= 0 ? 1 : 0;
    // A path that goes on in the same quadrant, such as up-right into up-right, has no peak and
    // leaves the point unmarked.
    if (cls == 0)
        return 0;
    const int32_t kind = cls <= 2 ? PF_DIAG_XEXT : PF_DIAG_YEXT;
    ++(cls <= 2 ? counts->spare8 : counts->spare7);
    mark_diagonal_corner(prev, cur, next, points, params, contour, kind);
    return 1;
}

void mark_diagonal_corner(int32_t prev, int32_t cur, int32_t next, StemPointTable *points,
                          const StemParams *params, int32_t contour, int32_t kind)
{
    StemPointArrays &a = points->arrays;
    const int32_t f = points->contour_flags[contour];
    // Ink on the rising side by the contour's sense and orientation bits.
    auto rising = [f](double before, double after) {
        // Swapping bit 1 for 2, or bit 4 for 8, reverses the answer. With flags 2 and 4 set, y
        // falling from 100 to 50 is true and gives PF_INK_LEFT. Equal coordinates are false for
        // every combination and so give the right or below side.
        return ((f & 2) && (f & 4) && before > after) || ((f & 2) && (f & 8) && after > before) ||
               ((f & 1) && (f & 4) && before < after) || ((f & 1) && (f & 8) && after < before);
    };
    int32_t &flags = a.point_flags[cur];
    if (kind == PF_DIAG_XEXT) {
        flags |= PF_DIAG_XEXT;
        flags |= rising(a.y[prev], a.y[next]) ? PF_INK_LEFT : PF_INK_RIGHT;
        return;
    }
    flags |= PF_DIAG_YEXT;
    flags |= rising(a.x[prev], a.x[next]) ? PF_INK_ABOVE : PF_INK_BELOW;
    const int32_t e = stem_find_zone(a.y[cur], &params->fit_list, 300, 3);
    if (e >= 0) {
        // The link slot now holds a zone code instead of a point index, so PF_LINKED has to go
        // when PF_ZONE is set. Entry 2 is stored as 65533.
        flags = (flags | PF_ZONE) & ~PF_LINKED;
        a.point_link[cur] = 0xFFFF - e;
    }
}

int32_t mark_diagonal_corners(StemPointTable *points, const StemParams *params,
                              StemSegmentCounts *counts)
{
    const StemPointArrays &a = points->arrays;
    // The smaller count bounds the indices, because a point needs both coordinates and flags to be
    // tested.
    const int32_t n = a.coord_count < a.flag_count ? a.coord_count : a.flag_count;
    auto testable = [&](int32_t j) {
        const int32_t f = a.point_flags[j];
        return (f & PF_CORNER) && !(f & (PF_ABSORBED | PF_RUN_END));
    };
    for (int32_t c = 0; c < points->contour_count; ++c) {
        int32_t r[2];
        stem_index_range(points->contour_last, c, r);
        if (r[0] < 0 || r[1] >= n || r[1] - r[0] < 2)
            continue;
        // The first and last index of a contour stand for the same point. Taking r[0] as the next
        // neighbour would give a segment of no length, and the loop below leaves r[0] out because
        // its marks come from the copy made here.
        if (testable(r[1]) &&
            classify_diagonal_corner(points, r[1] - 1, r[1], r[0] + 1, c, counts, params))
            stem_sync_closing_point(r, &points->arrays);
        for (int32_t j = r[0] + 1; j < r[1]; ++j)
            if (testable(j))
                classify_diagonal_corner(points, j - 1, j, j + 1, c, counts, params);
    }
    return points->contour_count;
}

int32_t pair_extrema_test_plain(const StemEdgeList *list, int32_t index, int32_t other,
                                const double range[2], const StemPointTable *points,
                                double *width, int32_t direction, const int32_t point_range[2])
{
    return stem_test_curve_pair(list, index, other, range, &points->arrays, width, direction,
                                point_range, &no_targets());
}

int32_t diag_segments_plain(StemPointTable *points, const StemCoordTable *coords,
                            StemSegmentTable *segments)
{
    return diag_segment_stems(points, coords, segments, &no_targets());
}

int32_t pair_segments_plain(StemPointTable *points, const StemCoordTable *coords,
                            StemSegmentTable *segments)
{
    return diag_pair_segments(points, coords, segments, &no_targets());
}

int32_t place_first_pair(StemEdgeList *list, StemPointTable *points, StemSampleList *samples,
                         const StemWidthList *widths, const StemParams *params,
                         int32_t direction, int32_t quantize)
{
    if (list->used < 2 || (list->items[0].flags & EF_USED) || (list->items[1].flags & EF_USED))
        return 0;
    // Row 0 of width_range belongs to x and row 1 to y, the reverse of the direction value.
    const double *range = params->width_range[direction != 0 ? 0 : 1];
    const double half = direction != 0 ? params->half_width : params->half_height;
    const double u = direction != 0 ? params->x_factor : params->y_factor;
    const double d = list->items[1].pos - list->items[0].pos;
    // The width range is a centre and a half span: 80 and 20 accept widths from 60 to 100. The
    // test against u also turns away edges in descending order, since their d is negative.
    if (d <= u || std::fabs(d - range[0]) > range[1])
        return 0;
    int32_t k = 0;
    if (quantize) {
        if (int32_t rc = stem_quantize_width(widths, d, u, &k, params->flags, direction))
            return rc;
    } else {
        // Without quantizing, k is the measured width in whole units: 52 with a unit of 20 is 2.6,
        // so 3.
        k = (int32_t)stem_round(d / u);
    }
    if (int32_t rc = stem_place_pair(list, &points->arrays, 0, 1, half, u, k))
        return rc;
    // Sampling comes after placement, so a pair that failed to be placed leaves no sample. Flag
    // 0x1000 records the rounded width k * u in place of the measured one.
    if (params->flags & (0x1 | 0x8))
        return stem_samples_add(samples, (params->flags & 0x1000) ? k * u : d, points->tag);
    return 0;
}

int32_t equalize_three_stems(StemEdgeList *list, const StemParams *params)
{
    if (list->used < 6)
        return 0;
    StemEdge *e = list->items;
    // The negated comparison rejects equal positions and also NaN, which a plain "less or equal"
    // test would let through.
    for (int32_t i = 1; i < 6; ++i)
        if (!(e[i].new_pos > e[i - 1].new_pos))
            return 0;
    for (int32_t i = 0; i < 5; ++i)
        for (int32_t j = 1; j < 6; ++j) {
            // The overlap test gets copies, so it cannot alter the extents stored in the edges. A
            // failing status returns before a position has been changed.
            double a[2] = {e[i].extent[0], e[i].extent[1]};
            double b[2] = {e[j].extent[0], e[j].extent[1]};
            if (int32_t rc = stem_extent_overlap(a, b, params))
                return rc;
        }
    // Positions 0, 20, 50, 70, 110, 130 have counters of 30 and 40. p5 becomes 70 + 30 = 100, and
    // the last edge moves by the same -10 to 120, so the third stem stays 20 wide. Edge 5 must be
    // updated first because it needs the old position of edge 4.
    const double p5 = e[3].new_pos + (e[2].new_pos - e[1].new_pos);
    e[5].new_pos += p5 - e[4].new_pos;
    e[4].new_pos = p5;
    return 0;
}

int32_t write_edge_position(double *coords, const StemEdge *edge, const int32_t *contour_last,
                            const int32_t range[2], int32_t both)
{
    const int32_t pts[2] = {edge->point1, edge->point2};
    const int32_t count = both ? 2 : 1;
    for (int32_t k = 0; k < count; ++k)
        coords[pts[k]] = edge->pos;
    // A contour stores its start again as its last index, so a write to one end must reach the
    // other or the outline would no longer close. Both ends of range are included.
    for (int32_t c = range[0]; c <= range[1]; ++c) {
        int32_t r[2];
        stem_index_range(contour_last, c, r);
        for (int32_t k = 0; k < count; ++k) {
            if (r[0] == pts[k])
                coords[r[1]] = coords[r[0]];
            else if (r[1] == pts[k])
                coords[r[0]] = coords[r[1]];
        }
    }
    return range[1];
}

int32_t sort_edge_list(StemEdgeList *list)
{
    // An empty list or a single edge is already in order, and qsort is not handed a null array.
    if (list->items && list->used > 1)
        std::qsort(list->items, (size_t)list->used, sizeof(StemEdge), stem_cmp_edge_pos);
    return 0;
}

int32_t short_list_init(StemShortList *list)
{
    list->count = 0;
    list->entries = static_cast<int16_t *>(zyvmalloc(50 * sizeof(int16_t)));
    // A failed allocation leaves capacity 0, so the list never claims room it lacks.
    list->capacity = list->entries ? 50 : 0;
    return list->entries ? 0 : 1004;
}

void short_list_free(StemShortList *list)
{
    free_and_null(&list->entries);
}

int32_t stem_widths_new50(StemWidthList *list)
{
    list->capacity = 50;
    list->count = 0;
    list->values = static_cast<double *>(zyvmalloc(50 * sizeof(double)));
    list->values2 = static_cast<double *>(zyvmalloc(50 * sizeof(double)));
    list->marks = static_cast<int32_t *>(zyvmalloc(50 * sizeof(int32_t)));
    // The three allocations are checked together. If one fails, the others are released too, so
    // the caller has nothing to clean up after 1004.
    if (list->values && list->values2 && list->marks)
        return 0;
    free_and_null(&list->values);
    free_and_null(&list->values2);
    free_and_null(&list->marks);
    list->capacity = 0;
    return 1004;
}

void free_point_table(StemPointTable *points)
{
    stem_free_points(points);
    points->arrays.coord_count = 0;
}

int32_t edge_lists_init(const StemSegmentCounts *counts, StemEdgeList *vlist,
                        StemEdgeList *hlist, StemEdgeList *xlist, StemEdgeList *ylist,
                        const StemParams *params)
{
    int32_t rc = stem_edges_new(vlist, counts->vertical);
    // Creation stops at the first failure, and lists made before it are not released here.
    if (!rc)
        rc = stem_edges_new(hlist, counts->horizontal + params->fit_list.count);
    if (!rc)
        rc = stem_edges_new(xlist, counts->x_extrema);
    if (!rc)
        rc = stem_edges_new(ylist, counts->y_extrema);
    return rc;
}

int32_t sample_lists_init(StemSampleList *l1, StemSampleList *l2, StemSampleList *l3,
                          StemSampleList *l4, StemSampleList *l5, StemSampleList *l6,
                          StemSampleList *l7)
{
    for (StemSampleList *l : {l1, l2, l3, l4, l5, l6, l7})
        if (int32_t rc = stem_samples_new(l))
            return rc;
    return 0;
}
