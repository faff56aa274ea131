// Fitting passes of the scaling modes on one sub-group: edges of a single
// contour that share a position, stems put back about their former centre,
// and the merge of the straight edges into the scaled lists, whose chains
// then take their widths back and give the new x of the points.
#include "stems/stem_scaled_merge.h"

#include "stems/stem_edges.h"
#include "stems/stem_fit_phases.h"
#include "stems/stem_fitting.h"
#include "stems/stem_lists.h"
#include "stems/stem_state.h"

#include <cmath>
#include <cstdint>

namespace {

const int32_t kNoPartner = -999999;

bool valid(const StemEdgeList *list, int32_t i)
{
    return i >= 0 && i < list->used && i < list->capacity;
}

int32_t links_of(const StemEdge &e)
{
    if (!e.links || e.link_count <= 0)
        return 0;
    return e.link_count <= e.link_capacity ? e.link_count : e.link_capacity;
}

// Appends a copy of e, growing the list by its usual step.
int32_t append(StemEdgeList *list, const StemEdge &e)
{
    if (list->used == INT32_MAX)
        return STEM_ERR_MEMORY;
    ++list->used;
    if (stem_edges_grow(list) != 0 ||
        stem_edge_copy(&list->items[list->used - 1], &e) != 0) {
        --list->used;
        return STEM_ERR_MEMORY;
    }
    return 0;
}

// The straight edges of one axis behind the scaled entries: one copy per
// stem the edge belongs to, each naming its opposite edge's position; an
// edge of no stem becomes a chain end.
int32_t merge_edges(StemEdgeList *to, const StemEdgeList *from, float factor)
{
    const int32_t m = to->used;
    for (int32_t i = 0; i < from->used && i < from->capacity; ++i) {
        const StemEdge &e = from->items[i];
        const int32_t n = factor != 0 ? links_of(e) : 0;
        for (int32_t c = 0; c < (n > 0 ? n : 1); ++c) {
            if (int32_t rc = append(to, e))
                return rc;
            if (factor == 0)
                continue;
            StemEdge &d = to->items[to->used - 1];
            if ((e.flags & EF_DEPENDENT) && valid(from, e.partner))
                d.partner = stem_truncated_pos(from->items[e.partner].pos);
            if (n > 0 && valid(from, e.links[c]))
                d.partner = stem_truncated_pos(from->items[e.links[c]].pos);
        }
    }
    for (int32_t k = m; k < to->used; ++k) {
        StemEdge &d = to->items[k];
        if (!(d.flags & EF_DEPENDENT) && links_of(d) == 0) {
            d.flags |= EF_CHAIN;
            d.partner = kNoPartner;
        }
    }
    return 0;
}

// Scales the chains of a merged list, snaps its targets to the grid and
// makes the extrema at its positions references of their own; the negated
// count tells the final positioning to read them from the working
// coordinates.
int32_t fit_scaled(StemEdgeList *list, StemEdgeList *extrema, double grid)
{
    if (int32_t rc = stem_scale_edge_chains(list))
        return rc;
    for (int32_t k = 0; k < list->used; ++k) {
        StemEdge &e = list->items[k];
        e.new_pos = stem_snap_grid(e.new_pos, grid);
        for (int32_t j = 0; j < extrema->used; ++j) {
            StemEdge &x = extrema->items[j];
            if (x.pos != e.pos)
                continue;
            x.flags |= EF_REFERENCE;
            if (!(x.flags & EF_DEPENDENT))
                continue;
            x.flags &= (uint16_t)~EF_DEPENDENT;
            if (valid(extrema, x.partner)) {
                StemEdge &r = extrema->items[x.partner];
                r.link_count = 0;
                r.flags &= (uint16_t)~EF_PAIRED;
            }
        }
    }
    extrema->used = -extrema->used;
    return 0;
}

}  // namespace

void stem_share_equal_positions(StemCoreWork *w)
{
    StemEdgeList *list = &w->vertical;
    for (int32_t i = 0; i < list->used; ++i) {
        const StemEdge &ei = list->items[i];
        const int32_t n = links_of(ei);
        if (n <= 1)
            continue;
        bool shared = false;
        for (int32_t k = 0; k < n && !shared; ++k) {
            const int32_t l = ei.links[k];
            if (!valid(list, l))
                continue;
            for (int32_t j = 0; j < list->used && !shared; ++j) {
                const StemEdge &ej = list->items[j];
                if ((ej.flags & EF_DEPENDENT) || ej.pos != list->items[l].pos)
                    continue;
                const double target = ej.new_pos;
                stem_unlink_edge(l, list);
                StemEdge &el = list->items[l];
                el.flags &= (uint16_t)~(EF_DROP | EF_DEPENDENT | EF_REFERENCE);
                el.new_pos = target;
                shared = true;
            }
        }
    }
}

void stem_recentre_stems(StemCoreWork *w)
{
    StemEdgeList *list = &w->vertical;
    const double grid = w->params->x_factor;
    for (int32_t i = 0; i < list->used; ++i) {
        StemEdge &ei = list->items[i];
        const int32_t n = links_of(ei);
        if ((ei.flags & EF_DEPENDENT) || n == 0)
            continue;
        int32_t p = -1;
        double longest = 0;
        for (int32_t k = 0; k < n; ++k) {
            const int32_t l = ei.links[k];
            if (!valid(list, l))
                continue;
            const double span = std::fabs(list->items[l].extent[0] - list->items[l].extent[1]);
            if (p < 0 || span >= longest) {
                p = l;
                longest = span;
            }
        }
        if (p < 0 || !(std::fabs(ei.pos - ei.new_pos) < 1))
            continue;
        StemEdge &ep = list->items[p];
        double shift =
            (std::fabs(ei.pos - ep.pos) - std::fabs(ei.new_pos - ep.new_pos)) / 2;
        if (ei.pos > ep.pos)
            shift = -shift;
        ei.new_pos = stem_snap_grid(ei.new_pos + shift, grid);
        ep.new_pos = stem_snap_grid(ep.new_pos + shift, grid);
        for (int32_t k = 0; k < n; ++k) {
            const int32_t l = ei.links[k];
            if (l != p && l != i && valid(list, l))
                list->items[l].new_pos = stem_snap_grid(list->items[l].new_pos + shift, grid);
        }
    }
}

int32_t stem_merge_scaled_edges(StemCoreWork *w, StemEdgeList **y_list)
{
    *y_list = &w->scaled_y;
    const float fx = stem_scale_x(), fy = stem_scale_y();
    int32_t rc = 0;
    if ((rc = merge_edges(&w->scaled_y, &w->horizontal, fy)) != 0 ||
        (rc = merge_edges(&w->scaled_x, &w->vertical, fx)) != 0 ||
        (rc = stem_sort_edges(&w->scaled_y)) != 0 || (rc = stem_sort_edges(&w->scaled_x)) != 0)
        return rc;
    const bool fit = w->mode.negative != -43;
    if (fx != 0 && fit && (rc = fit_scaled(&w->scaled_x, &w->x_extrema, w->params->x_factor)) != 0)
        return rc;
    if (fy != 0 && fit && (rc = fit_scaled(&w->scaled_y, &w->y_extrema, w->params->y_factor)) != 0)
        return rc;
    if ((rc = stem_sort_edges(&w->scaled_y)) != 0 || (rc = stem_sort_edges(&w->scaled_x)) != 0)
        return rc;
    if (w->scaled_x.used > 0)
        return stem_interpolate_axis(w, &w->scaled_x, 1);
    return 0;
}
