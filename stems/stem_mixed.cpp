// Mixed stems of a straight edge and a curve extremum.
#include "stems/stem_mixed.h"

#include "stems/stem_classify.h"
#include "stems/stem_lists.h"
#include "stems/stem_pairing.h"
#include "stems/stem_state.h"

#include <cmath>
#include <cstring>

namespace {

// Pairs free curve extrema with straight edges on the opposite side and then places, marks or
// samples the resulting stems. stem_pair_mixed works in two passes: the first lets an extremum
// claim the narrowest straight edge that stem_test_mixed_pair accepts, and the second handles the
// claims. A claim is EF_MIXED plus partner2, an index into the extremum list. In the fitting modes
// a copy of the extremum goes into the straight list, so the placement code can treat the two as
// entries of one list. stem_mark_mixed_stems reads the same claims afterwards and writes point
// flags and links.
bool has(const StemEdge &e, uint16_t bits)
{
    return (e.flags & bits) != 0;
}

// Checks an index such as partner2 against both used and capacity before it selects an entry.
bool valid(const StemEdgeList *list, int32_t i)
{
    return i >= 0 && i < list->used && i < list->capacity;
}

}  // namespace

// Runs the cheap side, span and width tests before the outline crossing test, which walks the
// points. *width is written on success alone, so a caller must not read it after STEM_NOT_FOUND.
int32_t stem_test_mixed_pair(const StemEdge *x, const StemEdge *s, const StemParams *params,
                             int32_t direction, double *width, const StemPointArrays *arrays,
                             const int32_t point_range[2])
{
    const uint16_t upper = direction == 0 ? EF_TOP : EF_RIGHT;
    const uint16_t lower = direction == 0 ? EF_BOTTOM : EF_LEFT;
    // Rejects two edges on the same side, then an extremum facing the wrong way: an upper or right
    // one must not lie below s, and a lower or left one must lie strictly below it.
    if ((has(*x, upper) && has(*s, upper)) || (has(*x, lower) && has(*s, lower)) ||
        (s->pos > x->pos && has(*x, upper)) || (s->pos <= x->pos && has(*x, lower)))
        return STEM_NOT_FOUND;
    const double lo = std::fmin(s->extent[0], s->extent[1]);
    const double hi = std::fmax(s->extent[0], s->extent[1]);
    // The extremum must face the inside of the straight edge, so one level with either end is
    // rejected.
    if (!(x->extent[0] > lo && x->extent[0] < hi))
        return STEM_NOT_FOUND;
    const double w = std::fabs(x->pos - s->pos), length = hi - lo;
    // Without flag 0x10 the straight edge must be at least as long as the stem is wide. With it,
    // the limit below remains: for w = 100 and g = 1, a length of 20 is enough.
    if (length < w && !(params->flags & 0x10))
        return STEM_NOT_FOUND;
    const float factor = direction == 1 ? stem_scale_x() : stem_scale_y();
    const double g = (stem_switches() & 2) && factor > 0 ? factor : 1.0;
    if (length < w * g / 5)
        return STEM_NOT_FOUND;
    const double *range = params->width_range[direction == 0 ? 5 : 6];
    // The row holds a centre and a half-width, so {80, 10} accepts widths from 70 to 90.
    if (std::fabs(w - range[0]) > range[1])
        return STEM_NOT_FOUND;
    const double c = x->extent[0];
    // Both ends share the coordinate c, so modes 10 and 11 test this one segment and leave out the
    // extra tests at the ends of an overlap.
    const int32_t crossed =
        direction == 0
            ? stem_crosses_outline(c, x->pos, c, s->pos, point_range, arrays, 10)
            : stem_crosses_outline(x->pos, c, s->pos, c, point_range, arrays, 11);
    if (crossed != 0)
        return STEM_NOT_FOUND;
    *width = w;
    return 0;
}

int32_t stem_insert_edge_copy(StemEdgeList *list, const StemEdge *entry, int32_t *keep,
                              int32_t *position)
{
    const int32_t used = list->used;
    // Checked first so that used + 1 cannot overflow.
    if (used < 0 || used == INT32_MAX)
        return STEM_ERR_FULL;
    int32_t at = used;
    // An entry at or beyond the last position is appended and no index changes. Otherwise it goes
    // before the first greater position, after its equals: 20 put into 10, 20, 20, 30 gets index
    // 3.
    if (used > 0 && list->items[used - 1].pos > entry->pos) {
        at = 0;
        while (at < used && !(list->items[at].pos > entry->pos))
            ++at;
        // partner and links are indices into this list and must follow the entries that move up.
        // partner2 is left alone, because for mixed stems it counts in the extremum list.
        for (int32_t i = 0; i < used; ++i) {
            StemEdge &e = list->items[i];
            if (e.partner >= at)
                ++e.partner;
            for (int32_t k = 0; k < e.link_count && e.links; ++k)
                if (e.links[k] >= at)
                    ++e.links[k];
        }
        if (*keep >= at)
            ++*keep;
    }
    StemEdge copy = *entry;
    // stem_edges_grow compares used with the capacity, so the new count has to be in place before
    // the call; it is put back when memory runs out.
    list->used = used + 1;
    if (stem_edges_grow(list) != 0) {
        list->used = used;
        return STEM_ERR_MEMORY;
    }
    // The slot at the end owns the free link array that the copy takes.
    StemEdge *e = list->items;
    // Saved before the move, which overwrites the end slot whenever the copy goes in further down.
    // Without this, two entries would end up sharing one link array.
    int32_t *links = e[used].links;
    const int16_t room = e[used].link_capacity;
    std::memmove(&e[at + 1], &e[at], (size_t)(used - at) * sizeof(StemEdge));
    copy.links = links;
    copy.link_capacity = room;
    copy.link_count = 0;
    // State bits such as EF_REFERENCE and EF_MIXED are dropped, so later loops do not take the
    // copy for a claimed edge. EF_COPY makes stem_place_pair choose its reference by position
    // instead of length.
    copy.flags = (uint16_t)((entry->flags & (EF_LEFT | EF_RIGHT | EF_TOP | EF_BOTTOM)) | EF_COPY);
    e[at] = copy;
    *position = at;
    return 0;
}

int32_t stem_fit_mixed_pair(const StemEdge *x, StemEdgeList *straight, int32_t *j,
                            double half_extent, double unit, StemPointArrays *arrays, int32_t n,
                            const StemParams *params, int32_t direction)
{
    const int32_t p = x->point1;
    if (p >= 0 && p < arrays->flag_count)
        arrays->point_flags[p] &= ~PF_ZONE;
    int32_t c = 0;
    // The insertion may move the straight edge up, so from here on it is reached through *j, and
    // the copy through c.
    if (int32_t rc = stem_insert_edge_copy(straight, x, j, &c))
        return rc;
    const int32_t z = direction == 0 ? stem_edge_fit_entry(&straight->items[*j], params) : -1;
    int32_t rc = 0;
    if (z < 0) {
        // stem_place_pair counts n upward from its first index to its second, so the lower of the
        // two edges goes first.
        const bool copy_lower = x->pos <= straight->items[*j].pos;
        rc = stem_place_pair(straight, arrays, copy_lower ? c : *j, copy_lower ? *j : c,
                             half_extent, unit, n);
    } else {
        // An alignment entry fixes the straight edge, and the copy is then set n steps from it,
        // downward (-n) when the copy lies below.
        stem_take_zone_position(&straight->items[*j], &params->fit_list.pairs[2 * z]);
        rc = stem_edge_link(arrays, straight, *j, c, c < *j ? -n : n, unit, 0);
    }
    if (rc)
        return rc;
    // The outline point is flagged when the copy ended up as the dependent edge, not when it
    // served as the reference.
    if ((params->flags & 0x8000) && has(straight->items[c], EF_DEPENDENT) && p >= 0 &&
        p < arrays->flag_count)
        arrays->point_flags[p] |= PF_MIXED_MOVED;
    return 0;
}

int32_t stem_pair_mixed(StemEdgeList *straight, StemEdgeList *extrema, StemPointTable *points,
                        const StemParams *params, int32_t direction,
                        const int32_t point_range[2], int32_t fitting, StemWidthList *widths,
                        StemSampleList *samples)
{
    StemPointArrays *arrays = &points->arrays;
    const double unit = direction == 1 ? params->x_factor : params->y_factor;
    const double half = direction == 1 ? params->half_width : params->half_height;
    for (int32_t i = 0; i < extrema->used; ++i) {
        const StemEdge &x = extrema->items[i];
        // Extrema that are not references, or are already paired among themselves, are not offered
        // to straight edges.
        if (!has(x, EF_REFERENCE) || has(x, EF_PAIRED))
            continue;
        int32_t best = -1;
        double best_w = 0;
        for (int32_t j = 0; j < straight->used; ++j) {
            const StemEdge &s = straight->items[j];
            double w = 0;
            if (has(s, EF_USED | EF_MIXED) ||
                stem_test_mixed_pair(&x, &s, params, direction, &w, arrays, point_range) != 0)
                continue;
            // Zero width is no stem. The strict comparison keeps the earlier edge on a tie.
            if (w != 0 && (best < 0 || w < best_w)) {
                best = j;
                best_w = w;
            }
        }
        if (best >= 0) {
            // EF_MIXED also shuts this edge out for the extrema that follow, so a straight edge
            // has at most one partner and earlier extrema choose first.
            straight->items[best].flags |= EF_MIXED;
            straight->items[best].partner2 = i;
        }
    }
    for (int32_t j = 0; j < straight->used; ++j) {
        const StemEdge &s = straight->items[j];
        if (!has(s, EF_MIXED) || has(s, EF_USED) || !valid(extrema, s.partner2))
            continue;
        StemEdge &x = extrema->items[s.partner2];
        // Taken before the fit, because the insertion can move the entries and leave s referring
        // to another one.
        const double w = std::fabs(s.pos - x.pos);
        int32_t n = 0;
        if (fitting) {
            stem_quantize_width(widths, w, unit, &n, params->flags, direction);
            const StemEdge xc = x;
            // Passing &j lets the loop index follow its edge. If the copy goes in below edge 4, j
            // becomes 5 and the loop goes on with 6 instead of visiting the same edge again.
            if (int32_t rc = stem_fit_mixed_pair(&xc, straight, &j, half, unit, arrays, n,
                                                 params, direction))
                return rc;
        } else {
            straight->items[j].flags |= EF_USED;
            x.flags |= EF_USED;
        }
        if (params->flags & 0x9) {
            const double value = (params->flags & 0x1000) ? n * unit : w;
            if (int32_t rc = stem_samples_add(samples, value, points->tag))
                return rc;
        }
    }
    return 0;
}

void stem_mark_mixed_stems(StemPointArrays *arrays, const StemEdgeList *straight,
                           const StemEdgeList *extrema, double half_extent, int32_t direction)
{
    const int32_t bit = direction == 1 ? PF_MIXED_V : PF_MIXED_H;
    int32_t *f = arrays->point_flags;
    for (int32_t j = 0; j < straight->used; ++j) {
        const StemEdge &s = straight->items[j];
        if (!has(s, EF_MIXED) || !valid(extrema, s.partner2))
            continue;
        const StemEdge &x = extrema->items[s.partner2];
        f[s.point1] |= bit;
        f[x.point1] |= bit;
        const bool x_lower = x.pos <= s.pos;
        const StemEdge &lo = x_lower ? x : s, &hi = x_lower ? s : x;
        // The reference is the lower edge if it lies below half_extent, else the upper one. With
        // half_extent 500, edges at 0 and 100 use the point at 0, and edges at 600 and 700 the
        // point at 700.
        const int32_t ref = lo.pos < half_extent ? lo.point1 : hi.point1;
        const int32_t other = ref == lo.point1 ? hi.point1 : lo.point1;
        f[other] |= PF_LINKED;
        arrays->point_link[other] = ref;
    }
}
