/*
 * Finds chains of parallel stems with free white space between them and writes them as deltas,
 * horizontal stems first, then vertical ones. In a direction, straight outline pieces lying on
 * stem edges are gathered as sorted intervals; a first chain is built from them, and a stem that
 * could not join it may start a second. A gap is free where facing intervals overlap and no
 * outline point lies in the middle of the overlap. Chain members are marked by a negative width in
 * the caller's lists, so widths are read through abs_width until hint_counters restores them.
 */
#include "stems/stem_counters.h"

#include "outline/point_types.h"
#include "stems/stem_geometry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const int32_t kBias = 0x8000;

// Undoes the bias: -100 is stored as 32668 and comes back as -100.
int32_t unbias(uint32_t v) { return (int32_t)v - kBias; }

// Relies on count being 0 for a new edge, which lets its first interval set low and high. Returns
// false and leaves the edge as it was once its 48 values are taken.
bool add_interval(HintEdge &e, int32_t a, int32_t b)
{
    if (a > b)
        std::swap(a, b);
    if (e.count + 2 > 2 * HINT_EDGE_INTERVALS)
        return false;
    if (e.count == 0 || a < e.low)
        e.low = a;
    if (e.count == 0 || b > e.high)
        e.high = b;
    e.values[e.count++] = (uint32_t)(a + kBias);
    e.values[e.count++] = (uint32_t)(b + kBias);
    return true;
}

bool collect_edges(const HintPoint *p, int32_t n, const HintStemList *stems, int32_t used,
                   HintAxis d, HintEdgeLists *out)
{
    bool fits = true;
    for (int32_t i = 1; i < n; ++i) {
        // A start point ends no piece, and a piece with a curve point at either end is not a
        // straight edge.
        if (p[i].kind == kStart || p[i].kind == kCurve || p[i - 1].kind == kCurve)
            continue;
        if (d.d_along(p[i]) != 0)
            continue;
        const int32_t at = d.along(p[i]);
        const int32_t end = d.across(p[i]);
        const int32_t begin = end - d.d_across(p[i]);
        for (int32_t s = 0; s < used; ++s) {
            // The match is exact. A stem of width 0 gets intervals on edge[0] alone, so eligible
            // turns it down later.
            if (stems->position[s] == at)
                fits &= add_interval(out->stem[s].edge[0], begin, end);
            else if (stems->position[s] + stems->width[s] == at)
                fits &= add_interval(out->stem[s].edge[1], begin, end);
        }
    }
    for (int32_t s = 0; s < used; ++s)
        for (HintEdge &e : out->stem[s].edge) {
            // Ends are sorted as single keys, and intervals that do not overlap stay paired:
            // 80..100 and 0..50 become 0, 50, 80, 100 with a black length of 70.
            sort_u32_keys(e.values, &e.count);
            e.black = 0;
            for (int32_t k = 0; k + 1 < e.count; k += 2)
                e.black += (int32_t)(e.values[k + 1] - e.values[k]);
        }
    return fits;
}

// Both directions: a and b are the two edges facing each other across the
// counter; low..high spans the counter along the stems' widths.
uint16_t free_width(const HintPoint *p, int32_t n, const HintEdge &a, const HintEdge &b,
                    int32_t low, int32_t high, HintAxis d)
{
    uint32_t sum = 0;
    bool last_blocked = false;
    for (int32_t i = 0; i + 1 < a.count; i += 2)
        for (int32_t j = 0; j + 1 < b.count; j += 2) {
            const int32_t c = std::max(unbias(a.values[i]), unbias(b.values[j]));
            const int32_t e = std::min(unbias(a.values[i + 1]), unbias(b.values[j + 1]));
            if (c >= e)
                continue;
            // Points are looked for in the middle half, so those near the ends of the overlap do
            // not block it. An overlap of 100..300 is tested strictly between 150 and 250, yet
            // adds its whole 200 when free.
            const auto from = (int16_t)(c + 0.25 * (e - c));
            const auto to = (int16_t)(c + 0.75 * (e - c));
            int32_t inside = 0;
            for (int32_t k = 0; k < n; ++k) {
                const int32_t x = d.across(p[k]), y = d.along(p[k]);
                if (x > from && x < to && y > low && y < high)
                    ++inside;
            }
            last_blocked = inside != 0;
            if (!inside)
                sum += (uint32_t)(e - c);
        }
    // With a sum of 0 no overlap was free. last_blocked then separates edges that face each other
    // with points between them from edges that do not overlap at all, which give 0.
    if (sum == 0 && last_blocked)
        return 0xFFFF;
    // A sum that large is still a free counter, never the blocked mark.
    return (uint16_t)std::min<uint32_t>(sum, 0xFFFE);
}

struct Chain {
    std::vector<int32_t> stems;
    int32_t second = -1;
};

int32_t abs_width(const HintStemList *s, int32_t i) { return std::abs((int32_t)s->width[i]); }

// A stem needs straight pieces on both edges and a black length of at least 50 on one of them.
bool eligible(const HintStemList *s, const HintEdgeLists *e, int32_t i, bool ghosts_out)
{
    if (ghosts_out && s->width[i] == HINT_GHOST_WIDTH)
        return false;
    const HintStemEdges &se = e->stem[i];
    return se.edge[0].count > 0 && se.edge[1].count > 0 &&
           (se.edge[0].black >= HINT_MIN_BLACK || se.edge[1].black >= HINT_MIN_BLACK);
}

// Negation can serve as the mark because an eligible stem has a nonzero width.
void mark(HintStemList *s, int32_t i) { s->width[i] = (int16_t)-abs_width(s, i); }
bool marked(const HintStemList *s, int32_t i) { return s->width[i] < 0; }

// Builds a chain from `start` (or the first eligible stem when -1) over the
// later stems; skip_marked leaves out stems of an earlier chain.
Chain build_chain(const HintPoint *p, int32_t n, HintStemList *s, const HintEdgeLists *e,
                  int32_t used, HintAxis d, int32_t start, bool skip_marked)
{
    Chain ch;
    const bool ghosts_out = d.horizontal;
    int32_t from = 0;
    if (start < 0) {
        while (from < used && !eligible(s, e, from, ghosts_out))
            ++from;
        if (from >= used)
            return ch;
        start = from;
    }
    mark(s, start);
    ch.stems.push_back(start);
    int32_t u = start;
    for (int32_t l = start + 1; l < used; ++l) {
        if ((skip_marked && marked(s, l)) || !eligible(s, e, l, ghosts_out))
            continue;
        const int32_t u_top = s->position[u] + abs_width(s, u);
        uint16_t v = 0;
        const bool gap = u_top < s->position[l];
        // The horizontal call takes the upper stem l first, the vertical one the left stem u;
        // either way the edges facing the gap are compared.
        if (gap)
            v = d.horizontal ? counter_free_width_h(p, n, l, u, e, u_top, s->position[l])
                             : counter_free_width_v(p, n, u, l, e, u_top, s->position[l]);
        // A blocked gap right after the start moves the start to l. The old start keeps its mark,
        // so a second chain leaves it out. Once the chain has two stems, a blocked stem is passed
        // over.
        if (gap && v == 0xFFFF) {
            if (ch.stems.size() == 1) {
                mark(s, l);
                ch.stems[0] = l;
                u = l;
            }
        } else if (gap && v > 5) {
            mark(s, l);
            ch.stems.push_back(l);
            u = l;
        } else if (ch.second < 0) {
            // Reached by a stem that leaves no gap above u or whose free width is at most 5; the
            // first such stem may start the second chain.
            ch.second = l;
        }
    }
    return ch;
}

void put_group(const Chain &ch, const HintStemList *s, int16_t *out, int32_t *len)
{
    std::vector<int32_t> edges;
    for (int32_t i : ch.stems) {
        edges.push_back(s->position[i]);
        edges.push_back(s->position[i] + abs_width(s, i));
    }
    // Goes from the back so that edges[k - 1] is still absolute. Stems at 100 and 300, both 50
    // wide, give 100, 50, 150, 50.
    for (size_t k = edges.size() - 1; k > 0; --k)
        edges[k] -= edges[k - 1];
    const size_t m = edges.size();
    // The last stem is written upper edge first, and its negative width ends the group: the
    // example becomes 100, 50, 200, -50.
    edges[m - 2] += edges[m - 1];
    edges[m - 1] = -edges[m - 1];
    for (int32_t v : edges)
        out[(*len)++] = (int16_t)v;
}

// One direction: count slot, then the values of up to two groups.  0 or a
// status.
int32_t direction(const HintPoint *p, int32_t n, HintStemList *s, int32_t used, HintAxis d,
                  int16_t *out, int32_t *len, int32_t *groups_out)
{
    *groups_out = 0;
    // Zeroed memory is needed, since add_interval counts up from 0.
    auto *edges = static_cast<HintEdgeLists *>(std::calloc(1, sizeof(HintEdgeLists)));
    if (!edges)
        return 4332;
    edges->count = used;
    if (!collect_edges(p, n, s, used, d, edges)) {
        std::free(edges);
        return HINT_ERR_INTERVALS;
    }
    // The count slot is taken before the groups are known and filled after them; it stays in the
    // result even when it holds 0.
    const int32_t slot = (*len)++;
    int32_t groups = 0;
    Chain first = build_chain(p, n, s, edges, used, d, -1, false);
    if (first.stems.size() > 1) {
        put_group(first, s, out, len);
        ++groups;
    }
    if (first.second >= 0) {
        Chain second = build_chain(p, n, s, edges, used, d, first.second, true);
        if (second.stems.size() > 1) {
            put_group(second, s, out, len);
            ++groups;
        }
    }
    out[slot] = (int16_t)groups;
    std::free(edges);
    *groups_out = groups;
    return 0;
}

// Stem numbers in the points count from 1, so the highest one is also how many stems need a look.
int32_t used_stems(const HintPoint *p, int32_t n, const HintStemList *s, bool horizontal)
{
    int32_t most = 0;
    for (int32_t i = 0; i < n; ++i)
        most = std::max<int32_t>(most, horizontal ? p[i].hstem : p[i].vstem);
    return std::min({most, s->count, (int32_t)HINT_MAX_STEMS});
}

} // namespace

uint16_t counter_free_width_h(const HintPoint *points, int32_t n, int32_t upper_stem,
                              int32_t lower_stem, const HintEdgeLists *edges, int32_t low_y,
                              int32_t high_y)
{
    return free_width(points, n, edges->stem[upper_stem].edge[0],
                      edges->stem[lower_stem].edge[1], low_y, high_y, HintAxis{true});
}

uint16_t counter_free_width_v(const HintPoint *points, int32_t n, int32_t left_stem,
                              int32_t right_stem, const HintEdgeLists *edges, int32_t low_x,
                              int32_t high_x)
{
    return free_width(points, n, edges->stem[left_stem].edge[1],
                      edges->stem[right_stem].edge[0], low_x, high_x, HintAxis{false});
}

void sort_u32_keys(uint32_t *keys, int32_t *count)
{
    if (*count > 1)
        std::qsort(keys, (size_t)*count, sizeof *keys, stem_cmp_u32);
}

int32_t hint_counters(const HintPoint *points, int32_t n, HintStemList *hstems,
                      HintStemList *vstems, int16_t *result, int32_t *result_length)
{
    *result_length = 0;
    if (!points || n <= 0)
        return 0;
    const int32_t hused = used_stems(points, n, hstems, true);
    const int32_t vused = used_stems(points, n, vstems, false);
    int32_t len = 0, hg = 0, vg = 0;
    int32_t rc = direction(points, n, hstems, hused, HintAxis{true}, result, &len, &hg);
    if (!rc)
        rc = direction(points, n, vstems, vused, HintAxis{false}, result, &len, &vg);
    // Runs after a failure too, so the caller gets positive widths back in either case.
    for (int32_t i = 0; i < hused; ++i)
        hstems->width[i] = (int16_t)abs_width(hstems, i);
    for (int32_t i = 0; i < vused; ++i)
        vstems->width[i] = (int16_t)abs_width(vstems, i);
    *result_length = !rc && (hg || vg) ? len : 0;
    return rc;
}
