// Edge collection, straightening and sorting of the edge analysis.
#include "stems/stem_edges.h"

#include "stems/stem_classify.h"
#include "stems/stem_geometry.h"
#include "stems/stem_pairing.h"

#include <cmath>
#include <utility>

namespace {

// Appends the edge (l, m) at pos spanning (e0, e1); 1020 when the list is
// full.  Other members keep what the entry held.
int32_t append_edge(StemEdgeList *list, int32_t l, int32_t m, double pos, double e0, double e1,
                    uint16_t side)
{
    // Tested before anything is written, so a full list stays as it was.
    if (!list->items || list->used >= list->capacity)
        return STEM_ERR_FULL;
    StemEdge &e = list->items[list->used++];
    e.point1 = l;
    e.point2 = m;
    e.pos = pos;
    e.extent[0] = e0;
    e.extent[1] = e1;
    e.flags = side;
    return 0;
}

}  // namespace

// Walks the points first + 1 to last of each contour and tests each one with its successor. The
// closing point last stands for first, which is therefore not visited itself.
int32_t stem_collect_straight_edges(StemPointTable *points, StemEdgeList *vertical,
                                    StemEdgeList *horizontal, const StemParams *params,
                                    const int32_t contour_range[2])
{
    const StemPointArrays &a = points->arrays;
    const int32_t *f = a.point_flags;
    const double t = params->hv_tolerance, min_len = params->len150;
    vertical->used = horizontal->used = 0;
    for (int32_t c = contour_range[0]; c <= contour_range[1]; ++c) {
        int32_t range[2];
        if (!stem_contour_range(points, c, range))
            continue;
        const int32_t first = range[0], last = range[1];
        const int32_t s = stem_contour_sign(points, c);
        for (int32_t l = first + 1; l <= last; ++l) {
            // The last point is followed by first + 1: a contour 0..4 gives the pairs 1-2, 2-3,
            // 3-4 and 4-1.
            const int32_t m = l == last ? first + 1 : l + 1;
            if ((f[l] & PF_VLINE) && (f[m] & PF_VLINE) && std::fabs(a.x[l] - a.x[m]) <= t &&
                !(f[l] & PF_ABSORBED) && !(f[m] & PF_ABSORBED) &&
                std::fabs(a.y[l] - a.y[m]) > min_len) {
                // The side follows from the direction of travel times the contour sign. With sign
                // 1, going from y 0 to 700 gives a positive product and EF_RIGHT; with sign -1 the
                // same segment is EF_LEFT.
                if (append_edge(vertical, l, m, a.x[l], a.y[l], a.y[m],
                                s * (a.y[m] - a.y[l]) < 0 ? EF_LEFT : EF_RIGHT))
                    return STEM_ERR_FULL;
                // A pair stored as vertical is not tested as horizontal too.
                continue;
            }
            // Horizontal edges accept an absorbed point if it starts a run, whereas the vertical
            // test above refuses absorbed points altogether.
            const bool free_l = !(f[l] & PF_ABSORBED) || (f[l] & PF_RUN_START);
            const bool free_m = !(f[m] & PF_ABSORBED) || (f[m] & PF_RUN_START);
            if ((f[l] & PF_HLINE) && (f[m] & PF_HLINE) && std::fabs(a.y[l] - a.y[m]) <= t &&
                std::fabs(a.x[l] - a.x[m]) > min_len && free_l && free_m) {
                if (append_edge(horizontal, l, m, a.y[l], a.x[l], a.x[m],
                                s * (a.x[m] - a.x[l]) > 0 ? EF_BOTTOM : EF_TOP))
                    return STEM_ERR_FULL;
            }
        }
    }
    return 0;
}

void stem_straighten_edges(const StemParams *params, StemPointTable *points, StemEdgeList *list,
                           int32_t direction)
{
    StemPointArrays &a = points->arrays;
    // Vertical edges share an x, horizontal ones a y; c is the coordinate that has to become
    // common.
    double *c = direction == 1 ? a.x : a.y;
    const StemListHeader &zones = params->fit_list;
    for (int32_t i = 0; i < list->used; ++i) {
        StemEdge &e = list->items[i];
        const double c1 = c[e.point1], c2 = c[e.point2];
        if (c1 == c2)
            continue;
        double v = 0;
        bool on_zone = false;
        // A horizontal edge with one point exactly on a zone value takes that value, so the zone's
        // height isn't lost by averaging. The first matching zone wins, and just the first number
        // of each pair is compared.
        if (direction == 0 && zones.pairs) {
            for (int32_t z = 0; z < zones.count && !on_zone; ++z) {
                const double h = zones.pairs[2 * z];
                if (h == c1 || h == c2) {
                    v = h;
                    on_zone = true;
                }
            }
        }
        // Without a zone the edge goes to its rounded middle: 100 and 104 become 102.
        if (!on_zone)
            v = stem_round((c1 + c2) / 2);
        c[e.point1] = c[e.point2] = v;
        e.pos = v;
        const int32_t k = stem_contour_of_point(points, e.point1);
        if (k >= 0) {
            int32_t range[2];
            stem_index_range(points->contour_last, k, range);
            // The contour's first point repeats the closing point, so it must follow when the
            // closing point moves; otherwise the outline would no longer close.
            if (e.point1 == range[1] || e.point2 == range[1])
                c[range[0]] = v;
        }
    }
}

int32_t stem_swap_edges(StemEdge *a, StemEdge *b)
{
    std::swap(*a, *b);
    return 0;
}

// Insertion sort from the right end, done in place with whole-entry swaps. The last two entries
// are put in order first, which also settles a list of two.
int32_t stem_sort_edges(StemEdgeList *list)
{
    const int32_t u = list->used;
    StemEdge *e = list->items;
    if (u <= 1)
        return 0;
    if (e[u - 2].pos >= e[u - 1].pos)
        stem_swap_edges(&e[u - 2], &e[u - 1]);
    // Each entry from the right end inwards sinks into the sorted tail.
    for (int32_t j = u - 2; j >= 1; --j) {
        int32_t k = j;
        // Comparing with >= moves an entry past its equals, which is what reverses their order.
        // For 30, 10, 20 the entry 30 is swapped with 10 and then with 20.
        while (e[k - 1].pos >= e[k].pos) {
            stem_swap_edges(&e[k - 1], &e[k]);
            // After a swap with the last entry there is no right neighbour left to compare.
            if (k > u - 2)
                break;
            ++k;
        }
    }
    return 0;
}

int32_t stem_edge_analysis(StemPointTable *points, StemParams *params, StemSampleList *samples_x,
                           StemSampleList *samples_y, StemWidthList *widths_x,
                           StemWidthList *widths_y, StemEdgeList *vertical,
                           StemEdgeList *horizontal, const int32_t contour_range[2],
                           const int32_t point_range[2], double ymin, double ymax)
{
    (void)ymin;
    (void)ymax;
    int32_t rc = stem_collect_straight_edges(points, vertical, horizontal, params, contour_range);
    if (rc)
        return rc;
    // Straightening has to precede the sort, because it rewrites pos, the sort key.
    stem_straighten_edges(params, points, vertical, 1);
    stem_straighten_edges(params, points, horizontal, 0);
    // An empty list skips sorting and pairing, so its samples and widths are not touched here.
    if (vertical->used > 0) {
        if ((rc = stem_sort_edges(vertical)) != 0 ||
            (rc = stem_pair_straight_edges(points, vertical, samples_x, widths_x, params,
                                           point_range, 1)) != 0)
            return rc;
    }
    if (horizontal->used > 0) {
        if ((rc = stem_sort_edges(horizontal)) != 0 ||
            (rc = stem_pair_straight_edges(points, horizontal, samples_y, widths_y, params,
                                           point_range, 0)) != 0)
            return rc;
    }
    return 0;
}
