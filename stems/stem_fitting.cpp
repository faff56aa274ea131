// Edge fitting passes.
#include "stems/stem_fitting.h"

#include "stems/stem_classify.h"
#include "stems/stem_geometry.h"
#include "stems/stem_lists.h"
#include "stems/stem_pairing.h"
#include "stems/stem_state.h"

#include <cmath>
#include <vector>

namespace {

// Fits the edges of a stem list to a grid, settles edges that share a position, and keeps the
// result in order. Each edge holds its original pos and its fitted new_pos; a reference edge lists
// its dependents in links, and a dependent names its reference in partner. stem_grid_fit_edges
// moves stems, stem_resolve_equal_edges thins out the list, and stem_keep_edge_order pushes apart
// edges that have crossed. stem_scale_edge_chains works differently: there partner is compared
// with a truncated position, not an index. Equal positions are sought among neighbours, so the
// list must be sorted by pos.
bool has(const StemEdge &e, uint16_t bits)
{
    return (e.flags & bits) != 0;
}

// A link index that names an entry of the list.
bool valid(const StemEdgeList *list, int32_t i)
{
    return i >= 0 && i < list->used && i < list->capacity;
}

// Number of links that may be read: 0 without an array or with a negative count, and no more than
// the capacity. A count of 5 with capacity 4 gives 4.
int32_t links_of(const StemEdge &e)
{
    return e.links && e.link_count > 0 ? (e.link_count <= e.link_capacity ? e.link_count
                                                                         : e.link_capacity)
                                       : 0;
}

// True for a pure reference, one that is not at the same time a dependent, a copy or mixed.
bool qualifies(const StemEdge &e)
{
    return has(e, EF_REFERENCE) && !has(e, EF_DEPENDENT | EF_COPY | EF_MIXED);
}

// Grid centring of one reference and its dependents: the reference moves
// by the mean of the extreme half width changes; with B clear an edge on
// the outline's bounds stays there.
void centre_stem(StemEdgeList *list, int32_t r, int32_t flag1000, double g, double lo,
                 double hi)
{
    StemEdge &er = list->items[r];
    const int32_t n = links_of(er);
    // The former positions are saved because both are overwritten below, while the stem widths
    // still have to be computed from them.
    const double old_ref = er.new_pos;
    std::vector<double> old_dep((size_t)n, 0.0);
    double cmin = 0, cmax = 0;
    bool any = false;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t t = er.links[k];
        if (!valid(list, t))
            continue;
        const StemEdge &et = list->items[t];
        old_dep[(size_t)k] = et.new_pos;
        // Half the change of the signed width. A reference at 100 fitted to 102 with a dependent
        // at 60 fitted to 58 goes from width 40 to 44, so c is 2 and the reference ends at 102,
        // with the stem's centre still at 80.
        const double c = ((old_ref - et.new_pos) - (er.pos - et.pos)) / 2;
        cmin = any ? std::fmin(cmin, c) : c;
        cmax = any ? std::fmax(cmax, c) : c;
        any = true;
    }
    // Without a usable dependent there is no width to centre, and the reference keeps its
    // position.
    if (!any)
        return;
    er.new_pos = stem_snap_grid(er.pos + (cmin + cmax) / 2, g);
    if (!flag1000) {
        if (er.pos == lo || er.pos == hi)
            er.new_pos = stem_snap_grid(er.pos, g);
        for (int32_t k = 0; k < n; ++k) {
            const int32_t t = er.links[k];
            if (!valid(list, t))
                continue;
            // A dependent on a bound takes precedence over the reference's own place: the
            // reference is set one fitted width away from it. If several dependents lie on bounds,
            // the last one decides.
            const double e = list->items[t].pos;
            if (e == lo || e == hi) {
                const int32_t u = stem_grid_units(old_ref - old_dep[(size_t)k], g);
                er.new_pos = stem_snap_grid(e + (double)u * g, g);
            }
        }
    }
    // Dependents are placed last, from the final reference position, each at its former fitted
    // width in whole grid units.
    for (int32_t k = 0; k < n; ++k) {
        const int32_t t = er.links[k];
        if (valid(list, t))
            list->items[t].new_pos =
                er.new_pos - (double)stem_grid_units(old_ref - old_dep[(size_t)k], g) * g;
    }
}

// Passes 0 and 1 of the hand-over: a reference l whose only dependent
// lies on reference r's position becomes the dependent of that edge.
int32_t hand_over(StemPointArrays *arrays, StemEdgeList *list, int32_t pass, int32_t mode,
                  double g)
{
    for (int32_t r = 0; r < list->used; ++r) {
        // Pass 0 takes a reference with any number of links, pass 1 just those with two or more.
        if (!qualifies(list->items[r]) || (pass == 1 && links_of(list->items[r]) <= 1))
            continue;
        for (int32_t l = 0; l < list->used; ++l) {
            StemEdge &el = list->items[l];
            if (l == r || !qualifies(el) || links_of(el) != 1)
                continue;
            const int32_t t = el.links[0];
            if (!valid(list, t) || t == r || list->items[t].pos != list->items[r].pos)
                continue;
            StemEdge &et = list->items[t];
            // The signed distance from t to l is measured before t is moved. In mode -1 with a
            // grid other than 1 it comes from the original positions, otherwise from the fitted
            // ones.
            const int32_t u = mode == -1 && g != 1.0 ? stem_grid_units(el.pos - et.pos, g)
                                                     : stem_grid_units(el.new_pos - et.new_pos, g);
            // The old roles are cleared before the new link is made: l gives up its links and its
            // reference bit, t its dependent bit.
            el.flags &= (uint16_t)~EF_REFERENCE;
            el.link_count = 0;
            et.flags &= (uint16_t)~EF_DEPENDENT;
            // In modes above -20 the edge t is snapped from its original position; lower modes
            // keep the place it already has.
            if (mode > -20)
                et.new_pos = stem_snap_grid(et.pos, g);
            if (int32_t rc = stem_edge_link(arrays, list, t, l, u, g, 0))
                return rc;
            // r is tested anew after each link, and the inner search stops once it no longer
            // qualifies.
            if (!qualifies(list->items[r]))
                break;
        }
    }
    return 0;
}

// Pass 2: stems whose dependents all lie on the first reference's position
// put them on its new position and follow with their reference.
void share_first_reference(StemEdgeList *list)
{
    int32_t r = 0;
    while (r < list->used && !qualifies(list->items[r]))
        ++r;
    if (r >= list->used)
        return;
    const StemEdge &er = list->items[r];
    for (int32_t k = r + 1; k < list->used; ++k) {
        StemEdge &ek = list->items[k];
        // Stems without links are skipped here, since the test below would hold for an empty set
        // and links[0] would then be read.
        const int32_t n = links_of(ek);
        if (!qualifies(ek) || n == 0)
            continue;
        bool all = true;
        for (int32_t m = 0; m < n && all; ++m)
            all = valid(list, ek.links[m]) && list->items[ek.links[m]].pos == er.pos;
        if (!all)
            continue;
        StemEdge &first = list->items[ek.links[0]];
        // Measured before the dependents move, so the width survives. If the first dependent goes
        // from 58 to 60, a reference at 98 goes to 100.
        const double offset = ek.new_pos - first.new_pos;
        for (int32_t m = 0; m < n; ++m)
            list->items[ek.links[m]].new_pos = er.new_pos;
        ek.new_pos = first.new_pos + offset;
    }
}

// An edge with exactly one valid link that is itself no dependent, copy or mixed edge, that is,
// one end of a simple stem.
bool single_stem_edge(const StemEdgeList *list, int32_t i)
{
    const StemEdge &e = list->items[i];
    return links_of(e) == 1 && !has(e, EF_DEPENDENT | EF_MIXED | EF_COPY) &&
           valid(list, e.links[0]);
}

// The stem (a, b) widens or narrows symmetrically about its former centre.
void widen_symmetrically(StemEdgeList *list, int32_t a, int32_t b, double g)
{
    StemEdge &ea = list->items[a];
    StemEdge &eb = list->items[b];
    const double w0 = std::fabs(ea.pos - eb.pos), w1 = std::fabs(ea.new_pos - eb.new_pos);
    // Half the width change goes to each side: 100 and 140 with a fitted width of 46 give h = 3,
    // hence 97 and 143 before snapping.
    const double h = (w1 - w0) / 2;
    StemEdge &low = ea.pos < eb.pos ? ea : eb;
    StemEdge &high = ea.pos < eb.pos ? eb : ea;
    low.new_pos = stem_snap_grid(low.pos - h, g);
    high.new_pos = stem_snap_grid(high.pos + h, g);
}

// Mode -10: overlapping stems of opposite orientation.
void widen_opposite_stems(StemEdgeList *list, double g)
{
    for (int32_t j = 0; j < list->used; ++j) {
        if (!single_stem_edge(list, j))
            continue;
        const int32_t t = list->items[j].links[0];
        const double j0 = list->items[j].pos, j1 = list->items[t].pos;
        bool first = true;
        for (int32_t l = j + 1; l < list->used; ++l) {
            if (!single_stem_edge(list, l))
                continue;
            const int32_t t2 = list->items[l].links[0];
            const double l0 = list->items[l].pos, l1 = list->items[t2].pos;
            // A negative product means that the links point in opposite directions. Stem 100 to
            // 140 against 180 to 120 gives -40 * 60, and as 120 lies below 140 the two overlap.
            if ((j0 - j1) * (l0 - l1) >= 0)
                continue;
            const double jlo = std::fmin(j0, j1), jhi = std::fmax(j0, j1);
            if ((l0 > jhi && l1 > jhi) || (l0 < jlo && l1 < jlo))
                continue;
            // Stem j is widened once, at its first match; later matches change only the other
            // stem.
            if (first)
                widen_symmetrically(list, j, t, g);
            first = false;
            widen_symmetrically(list, l, t2, g);
        }
    }
}

// The entry at from stays, the rest of the group is marked for removal.
void drop_group_extras(StemEdgeList *list, int32_t from, int32_t to)
{
    for (int32_t k = from + 1; k < to; ++k)
        list->items[k].flags |= EF_DROP;
}

// Step 1 of the resolution over one group [from, to) of equal positions.
void resolve_group(StemEdgeList *list, int32_t from, int32_t to, const StemParams *params,
                   double g, int32_t direction)
{
    bool reference = false, dependent = false;
    for (int32_t k = from; k < to; ++k) {
        reference = reference || has(list->items[k], EF_REFERENCE);
        dependent = dependent || has(list->items[k], EF_DEPENDENT);
    }
    // A reference in the group outranks the others. Dependents that are dropped must also leave
    // their reference's link list, or it would still count them.
    if (reference) {
        for (int32_t k = from; k < to; ++k) {
            StemEdge &e = list->items[k];
            if (has(e, EF_REFERENCE | EF_COPY | EF_MIXED))
                continue;
            e.flags |= EF_DROP;
            if (has(e, EF_DEPENDENT))
                stem_unlink_edge(k, list);
        }
    } else if (dependent) {
        // Without a reference the first dependent survives; further ones are unlinked, which also
        // marks them for removal.
        bool kept = false;
        for (int32_t k = from; k < to; ++k) {
            StemEdge &e = list->items[k];
            if (has(e, EF_COPY | EF_MIXED))
                continue;
            if (!has(e, EF_USED))
                e.flags |= EF_DROP;
            if (has(e, EF_DEPENDENT)) {
                if (kept)
                    stem_unlink_edge(k, list);
                kept = true;
            }
        }
    } else {
        // A group of free edges is reduced to its first entry, which is snapped on its own and
        // becomes a reference.
        StemEdge &e = list->items[from];
        stem_snap_edge(&e, g, direction, params);
        e.flags |= EF_REFERENCE | EF_USED;
        drop_group_extras(list, from, to);
    }
}

// Index one past the run of entries equal to from, which must itself be a valid index. Positions
// 10, 10, 20 with from = 0 give 2.
int32_t group_end(const StemEdgeList *list, int32_t from)
{
    int32_t to = from + 1;
    while (to < list->used && list->items[to].pos == list->items[from].pos)
        ++to;
    return to;
}

// Step 2: neighbours whose new positions lie within 0.1 of each other.
int32_t merge_near_edges(StemPointTable *points, StemEdgeList *list, int32_t direction)
{
    for (int32_t l = 1; l < list->used; ++l) {
        StemEdge &a = list->items[l - 1];
        StemEdge &b = list->items[l];
        // Written as a negated comparison so that a NaN position skips the pair too.
        if (!(std::fabs(a.new_pos - b.new_pos) < 0.1))
            continue;
        // A reference displaces a neighbour that is not in use. Beyond this point only two
        // references that both remain are treated.
        if (has(a, EF_REFERENCE) && !has(b, EF_USED))
            b.flags |= EF_DROP;
        if (has(b, EF_REFERENCE) && !has(a, EF_USED))
            a.flags |= EF_DROP;
        if (!has(a, EF_REFERENCE) || !has(b, EF_REFERENCE) || has(a, EF_DROP) ||
            has(b, EF_DROP))
            continue;
        // An unpaired reference gives way, and its outline points move to the original position of
        // the one that stays. If both are paired or mixed, the lower one is dropped and its
        // dependents go to the upper one.
        if (!has(a, EF_PAIRED | EF_MIXED)) {
            a.flags |= EF_DROP;
            stem_move_edge_points(points, &a, b.pos, direction);
        } else if (has(b, EF_PAIRED | EF_MIXED)) {
            a.flags |= EF_DROP;
            if (int32_t rc = stem_merge_links(l - 1, l, list))
                return rc;
        } else {
            b.flags |= EF_DROP;
            stem_move_edge_points(points, &b, a.pos, direction);
        }
    }
    return 0;
}

void set_point(StemPointArrays &a, int32_t p, double value, int32_t direction)
{
    if (p < 0 || p >= a.flag_count)
        return;
    (direction == 1 ? a.x : a.y)[p] = value;
}

}  // namespace

double stem_snap_grid(double v, double g)
{
    // A grid of zero or less leaves the value alone. With grid 10, 103 becomes 100.
    return g > 0 ? stem_round(v / g) * g : v;
}

int32_t stem_grid_units(double v, double g)
{
    if (!(g > 0))
        return 0;
    const double q = stem_round(v / g);
    // NaN fails the comparison with itself and gives 0. The limits below are needed because
    // converting an out-of-range double to int32_t is undefined.
    if (!(q == q))
        return 0;
    return q > INT32_MAX ? INT32_MAX : q < INT32_MIN ? INT32_MIN : (int32_t)q;
}

int32_t stem_grid_fit_edges(int32_t flag1000, int32_t mode, StemPointArrays *arrays,
                            StemEdgeList *list, double g, double lo, double hi)
{
    // Mode 0 and modes below -30 leave the list untouched; positive modes still pass through the
    // hand-over and the shared reference.
    if (list->used <= 0 || mode == 0 || mode < -30)
        return 0;
    // Centring belongs to modes -30 to -20 on a unit grid, and it comes before the hand-over
    // changes who is whose reference.
    if (mode >= -30 && mode <= -20 && g == 1.0)
        for (int32_t r = 0; r < list->used; ++r) {
            const StemEdge &e = list->items[r];
            if (has(e, EF_REFERENCE) && !has(e, EF_DEPENDENT | EF_MIXED) && links_of(e) > 0)
                centre_stem(list, r, flag1000, g, lo, hi);
        }
    for (int32_t pass = 0; pass < 2; ++pass)
        if (int32_t rc = hand_over(arrays, list, pass, mode, g))
            return rc;
    if (mode != -1)
        share_first_reference(list);
    if (mode == -10)
        widen_opposite_stems(list, g);
    return 0;
}

void stem_move_edge_points(StemPointTable *points, const StemEdge *edge, double value,
                           int32_t direction)
{
    // Nothing to move when the target is the edge's own position. The entry's pos is not updated
    // here, so it keeps the former coordinate.
    if (value == edge->pos)
        return;
    StemPointArrays &a = points->arrays;
    set_point(a, edge->point1, value, direction);
    set_point(a, edge->point2, value, direction);
    const int32_t c = stem_contour_of_point(points, edge->point1);
    if (c < 0)
        return;
    int32_t range[2];
    stem_index_range(points->contour_last, c, range);
    // The contour's first point doubles the closing point and has to move along with it.
    if (edge->point1 == range[1] || edge->point2 == range[1])
        set_point(a, range[0], value, direction);
}

void stem_unlink_edge(int32_t i, StemEdgeList *list)
{
    if (!valid(list, i))
        return;
    StemEdge &e = list->items[i];
    // The edge is marked for removal even when its partner turns out to be no valid index.
    e.flags |= EF_DROP;
    if (!valid(list, e.partner))
        return;
    StemEdge &r = list->items[e.partner];
    const int32_t n = links_of(r);
    for (int32_t k = 0; k < n; ++k) {
        if (r.links[k] != i)
            continue;
        // Later links move down one place, which keeps their order.
        for (int32_t m = k + 1; m < n; ++m)
            r.links[m - 1] = r.links[m];
        r.link_count = (int16_t)(n - 1);
        // A reference that loses its last dependent no longer counts as paired or used, though it
        // stays a reference.
        if (r.link_count == 0)
            r.flags &= (uint16_t)~(EF_PAIRED | EF_USED);
        break;
    }
}

int32_t stem_merge_links(int32_t a, int32_t b, StemEdgeList *list)
{
    if (!valid(list, a) || !valid(list, b))
        return 0;
    const int32_t na = links_of(list->items[a]);
    for (int32_t k = 0; k < na; ++k) {
        const int32_t t = list->items[a].links[k];
        if (!valid(list, t))
            continue;
        // Fetched again for each link, since stem_edge_add_link can have added one to b in the
        // meantime.
        const StemEdge &eb = list->items[b];
        const int32_t nb = links_of(eb);
        if (nb == 0)
            return 0;
        // A dependent already linked to b needs nothing. One that shares its fitted position with
        // a dependent of b is dropped as a duplicate; the rest are added to b.
        bool known = false, same = false;
        for (int32_t m = 0; m < nb && !known && !same; ++m) {
            known = eb.links[m] == t;
            same = !known && valid(list, eb.links[m]) &&
                   list->items[eb.links[m]].new_pos == list->items[t].new_pos;
        }
        if (known)
            continue;
        if (same) {
            list->items[t].flags |= EF_DROP;
            continue;
        }
        // A full link array is reported as a memory error, other statuses unchanged.
        if (int32_t rc = stem_edge_add_link(t, b, list))
            return rc == STEM_ERR_FULL ? STEM_ERR_MEMORY : rc;
    }
    return 0;
}

int32_t stem_remove_edge(StemEdgeList *list, int32_t i, int32_t renumber)
{
    if (!valid(list, i))
        return 0;
    // Entries are copied down one by one, and the count is lowered only after the last copy
    // succeeded.
    for (int32_t k = i; k + 1 < list->used; ++k)
        if (stem_edge_copy(&list->items[k], &list->items[k + 1]) != 0)
            return STEM_ERR_MEMORY;
    --list->used;
    // Renumbering is for lists whose partner and links are indexes. With entry 2 removed, partner
    // 5 becomes 4.
    if (!renumber)
        return 0;
    for (int32_t k = 0; k < list->used; ++k) {
        StemEdge &e = list->items[k];
        if (e.partner > i)
            --e.partner;
        const int32_t n = links_of(e);
        for (int32_t m = 0; m < n; ++m)
            if (e.links[m] > i)
                --e.links[m];
    }
    return 0;
}

int32_t stem_resolve_equal_edges(StemPointTable *points, StemEdgeList *list,
                                 const StemParams *params, double g, int32_t direction)
{
    for (int32_t from = 0; from < list->used;) {
        const int32_t to = group_end(list, from);
        resolve_group(list, from, to, params, g, direction);
        from = to;
    }
    if (int32_t rc = merge_near_edges(points, list, direction))
        return rc;
    for (int32_t from = 0; from < list->used;) {
        const int32_t to = group_end(list, from);
        // If a whole group of two or more was marked, its first entry is kept so that the position
        // doesn't vanish. A single marked entry stays marked.
        bool all = to - from > 1;
        for (int32_t k = from; k < to && all; ++k)
            all = has(list->items[k], EF_DROP);
        if (all)
            list->items[from].flags &= (uint16_t)~EF_DROP;
        from = to;
    }
    // Going backwards, a removal shifts only entries that were already visited.
    for (int32_t k = list->used - 1; k >= 0; --k)
        if (has(list->items[k], EF_DROP))
            if (int32_t rc = stem_remove_edge(list, k, 1))
                return rc;
    return 0;
}

// Cuts towards zero, so 12.9 gives 12 and -3.7 gives -3. NaN gives INT32_MIN, and values out of
// range are clamped.
int32_t stem_truncated_pos(double v)
{
    if (!(v == v))
        return INT32_MIN;
    const double t = std::trunc(v);
    return t > INT32_MAX ? INT32_MAX : t < INT32_MIN ? INT32_MIN : (int32_t)t;
}

namespace {

// Places the partners of entry i (one propagation step); true when one was
// found.
bool propagate_from(StemEdgeList *list, int32_t i, float f, int32_t step)
{
    const int32_t n = list->used;
    const int32_t key = stem_truncated_pos(list->items[i].pos);
    bool found = false;
    for (int32_t s = 0; s < n; ++s) {
        const int32_t k = step > 0 ? s : n - 1 - s;
        StemEdge &ek = list->items[k];
        if (has(ek, EF_USED) || ek.partner != key)
            continue;
        const StemEdge &ei = list->items[i];
        // The original gap is scaled and set off from the placed edge: with f 0.5, an edge at 100
        // placed at 90 puts its partner at 140 to 110.
        ek.new_pos = ei.new_pos + (double)(float)(f * (ek.pos - ei.pos));
        for (int32_t m = 0; m < n; ++m) {
            StemEdge &em = list->items[m];
            if (has(em, EF_USED))
                continue;
            // All unused edges on either position are settled together. Those at the partner's
            // position also get EF_DROP, which here marks them as starting points for the next
            // round, not for removal.
            if (em.pos == ei.pos) {
                em.flags |= EF_CHAIN | EF_USED;
                em.new_pos = ei.new_pos;
            } else if (em.pos == ek.pos) {
                em.flags |= EF_CHAIN | EF_USED | EF_DROP;
                em.new_pos = ek.new_pos;
            }
        }
        found = true;
    }
    return found;
}

bool all_chained(const StemEdgeList *list)
{
    for (int32_t k = 0; k < list->used; ++k)
        if (!has(list->items[k], EF_CHAIN))
            return false;
    return true;
}

}  // namespace

int32_t stem_scale_edge_chains(StemEdgeList *list)
{
    // The y scale is used when it is not zero, otherwise the x scale; if both are zero the list
    // stays unchanged.
    const float f = stem_scale_y() != 0 ? stem_scale_y() : stem_scale_x();
    const int32_t n = list->used;
    if (f == 0 || n <= 0)
        return 0;
    for (int32_t i = 0; i < n; ++i) {
        StemEdge &ei = list->items[i];
        ei.flags &= (uint16_t)~(EF_USED | EF_DROP);
        // Relies on the sorted order: an edge at the same position as its predecessor takes over
        // the predecessor's result.
        if (i > 0 && ei.pos == list->items[i - 1].pos) {
            ei.new_pos = list->items[i - 1].new_pos;
            continue;
        }
        const int32_t key = stem_truncated_pos(ei.pos);
        for (int32_t k = 0; k < n; ++k) {
            StemEdge &ek = list->items[k];
            if (ek.partner != key)
                continue;
            const double d = ei.pos - ek.pos;
            // Half of the width change, given to both sides. For edges at 140 and 100 with f 1.5,
            // d is 40 and s is 10, so they go to 150 and 90, a width of 60.
            const double s = ((double)(float)(f * d) - d) / 2;
            ei.new_pos = ei.pos + s;
            ek.new_pos = ek.pos - s;
        }
    }
    int32_t step = 1;
    // The bound on rounds ends the loop even if some edges can't be reached from a partner.
    for (int32_t round = 0; round <= n && !all_chained(list); ++round) {
        bool dropped = false;
        for (int32_t k = 0; k < n && !dropped; ++k)
            dropped = has(list->items[k], EF_DROP);
        // With no starting points left from the round before, the scan turns round and looks for a
        // fresh chain from the other end.
        if (round > 0 && !dropped)
            step = -step;
        bool have_last = false, found = false;
        double last = 0;
        for (int32_t s = 0; s < n && !found; ++s) {
            const int32_t i = step > 0 ? s : n - 1 - s;
            StemEdge &ei = list->items[i];
            // While marked edges exist, they alone serve as sources. Their mark is taken off when
            // they are visited, and one edge per position is enough.
            if (dropped && !has(ei, EF_DROP))
                continue;
            const bool later = have_last && ei.pos == last;
            have_last = true;
            last = ei.pos;
            ei.flags &= (uint16_t)~EF_DROP;
            if (!later)
                found = propagate_from(list, i, f, step);
        }
    }
    for (int32_t k = 0; k < n; ++k) {
        StemEdge &e = list->items[k];
        // The working bits are cleared, and EF_DROP now takes on its other meaning: the repeated
        // entry of a position is to be removed.
        e.flags &= (uint16_t)~(EF_DROP | EF_CHAIN | EF_USED);
        if (k > 0 && e.pos == list->items[k - 1].pos)
            e.flags |= EF_DROP;
    }
    for (int32_t k = n - 1; k > 0; --k)
        if (has(list->items[k], EF_DROP))
            if (int32_t rc = stem_remove_edge(list, k, 0))
                return rc;
    return 0;
}

void stem_keep_edge_order(StemEdgeList *list)
{
    for (int32_t i = 0; i + 1 < list->used; ++i) {
        const StemEdge &a = list->items[i];
        const StemEdge &e = list->items[i + 1];
        const double lo = std::fmin(a.extent[0], a.extent[1]);
        const double hi = std::fmax(a.extent[0], a.extent[1]);
        const bool below = e.extent[0] < lo && e.extent[1] < lo;
        const bool above = e.extent[0] > hi && e.extent[1] > hi;
        // The order matters only where the extents overlap or touch; edges that lie wholly beside
        // each other may cross.
        if (below || above || !(a.new_pos > e.new_pos))
            continue;
        // The upper edge is put about 2 units above the lower one: 105 followed by 103 gives a
        // shift of 4 and a new position of 107.
        const double shift = stem_round(a.new_pos - e.new_pos + 2);
        // The following edges move by the same amount, which keeps their distances to each other.
        for (int32_t k = i + 1; k < list->used; ++k)
            list->items[k].new_pos += shift;
    }
}
