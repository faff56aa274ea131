// Pair-table records of the straight stems.
#include "stems/stem_pair_table.h"

namespace {

// Turns the linked straight edges into four-point records, appended to the horizontal or vertical
// half of the pair table. Side bundles the count and columns of one half so that both share the
// same code. stem_fill_pair_table starts from edges that are not dependent, and add_edge_records
// reaches the dependent ones through their links. stem_reset_links empties those links, so it must
// run after the table has been filled.
struct Side {
    int32_t *count;
    int32_t *p1, *p2, *p3, *p4;
    double *x1, *y1, *x2, *y2, *x3, *y3, *x4, *y4;
};

// One record of edge a with edge b; horizontal records share y per edge,
// vertical ones x.
int32_t add_record(const Side &t, const StemPointArrays &a, const StemEdge &ea,
                   const StemEdge &eb, bool horizontal)
{
    const int32_t k = *t.count;
    // The columns hold flag_count entries. This and the point checks come before the first write,
    // so a refused record leaves the table and its count unchanged.
    if (k < 0 || k >= a.flag_count)
        return STEM_ERR_FULL;
    const int32_t p[4] = {ea.point1, ea.point2, eb.point1, eb.point2};
    for (int32_t q : p)
        if (q < 0 || q >= a.flag_count)
            return STEM_ERR_FULL;
    t.p1[k] = p[0];
    t.p2[k] = p[1];
    t.p3[k] = p[2];
    t.p4[k] = p[3];
    double *xs[4] = {t.x1, t.x2, t.x3, t.x4}, *ys[4] = {t.y1, t.y2, t.y3, t.y4};
    for (int i = 0; i < 4; ++i) {
        // Both points of an edge take the shared coordinate from its first point. A horizontal
        // edge through (10, 0) and (90, 1) is stored as (10, 0) and (90, 0).
        const int32_t edge_first = p[i < 2 ? 0 : 2];
        xs[i][k] = a.x[horizontal ? p[i] : edge_first];
        ys[i][k] = a.y[horizontal ? edge_first : p[i]];
    }
    *t.count = k + 1;
    return 0;
}

int32_t add_edge_records(const Side &t, const StemPointArrays &a, const StemEdgeList *list,
                         const StemEdge &e, bool with_links, bool horizontal)
{
    // An edge without links is recorded against itself, so points 3 and 4 repeat points 1 and 2.
    if (!with_links || e.link_count <= 0 || !e.links)
        return add_record(t, a, e, e, horizontal);
    // One record per link: an edge with three dependents fills three records, with its own points
    // first in each. On an error the records already added stay counted.
    for (int32_t k = 0; k < e.link_count; ++k) {
        const int32_t b = e.links[k];
        if (b < 0 || b >= list->capacity)
            return STEM_ERR_FULL;
        if (int32_t rc = add_record(t, a, e, list->items[b], horizontal))
            return rc;
    }
    return 0;
}

}  // namespace

int32_t stem_fill_pair_table(const StemPointTable *points, StemPairTable *pairs,
                             const StemEdgeList *horizontal, const StemEdgeList *vertical)
{
    const StemPointArrays &a = points->arrays;
    const Side h{&pairs->h_count, pairs->h_p1, pairs->h_p2, pairs->h_p3, pairs->h_p4,
                 pairs->h_x1,     pairs->h_y1, pairs->h_x2, pairs->h_y2, pairs->h_x3,
                 pairs->h_y3,     pairs->h_x4, pairs->h_y4};
    const Side v{&pairs->v_count, pairs->v_p1, pairs->v_p2, pairs->v_p3, pairs->v_p4,
                 pairs->v_x1,     pairs->v_y1, pairs->v_x2, pairs->v_y2, pairs->v_x3,
                 pairs->v_y3,     pairs->v_x4, pairs->v_y4};
    for (int32_t i = 0; i < horizontal->used; ++i) {
        const StemEdge &e = horizontal->items[i];
        // Mixed edges are left out here, whereas the vertical loop keeps them as single edges
        // without following their links.
        if (e.flags & (EF_DEPENDENT | EF_MIXED))
            continue;
        if (int32_t rc = add_edge_records(h, a, horizontal, e, true, true))
            return rc;
    }
    for (int32_t i = 0; i < vertical->used; ++i) {
        const StemEdge &e = vertical->items[i];
        if (e.flags & EF_DEPENDENT)
            continue;
        if (int32_t rc = add_edge_records(v, a, vertical, e, !(e.flags & EF_MIXED), false))
            return rc;
    }
    return 0;
}

void stem_reset_links(StemEdgeList *list)
{
    // Runs over the capacity, not used, so that spare slots start empty too. The link arrays stay
    // allocated for reuse.
    for (int32_t i = 0; i < list->capacity && list->items; ++i)
        list->items[i].link_count = 0;
}
