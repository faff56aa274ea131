/*
 * Finds the stems of a decoded outline, first the horizontal ones from the y values, then the
 * vertical ones from x, and writes stem numbers into the records on their edges. One Builder per
 * direction works on the shared records. Given point pairs come first; the horizontal pass adds
 * steep segments at extremes and ghost stems at the zone heights, and both can add partner stems
 * from links. The order matters: a point takes the first listed stem with an edge at its height, a
 * ghost is added only where no edge stands yet, and the closing sort renumbers stems and records
 * together.
 */
#include "stems/stem_hint_list.h"

#include "outline/point_types.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

const double kSteepAngle = 0.4712388981; // 27 degrees

// State of one direction. Stems are known by their 1-based place in the list, with 0 for none, and
// those numbers hold only until sort is called.
struct Builder {
    HintPoint *r;
    int32_t nr;
    HintAxis axis;
    HintStemList *list;
    bool full = false; // a stem was refused for want of room

    // 1-based number of the stem, 0 when not listed.
    int32_t find(int32_t pos, int32_t width) const
    {
        for (int32_t i = 0; i < list->count; ++i)
            if (list->position[i] == pos && list->width[i] == width)
                return i + 1;
        return 0;
    }
    // Does not look for duplicates; callers ask find or has_edge_at first. A full list returns 0
    // and sets full, so the run continues and the failure is reported at its end.
    int32_t append(int32_t pos, int32_t width)
    {
        if (list->count >= HINT_MAX_STEMS) {
            full = true;
            return 0;
        }
        list->position[list->count] = (int16_t)pos;
        list->width[list->count] = (int16_t)width;
        return ++list->count;
    }
    bool has_edge_at(int32_t v) const
    {
        for (int32_t i = 0; i < list->count; ++i)
            if (list->position[i] == v || list->position[i] + list->width[i] == v)
                return true;
        return false;
    }
    // s must be a listed number; 0 would read in front of the arrays.
    bool on_edge(int32_t v, int32_t s) const
    {
        return list->position[s - 1] == v || list->position[s - 1] + list->width[s - 1] == v;
    }
    // Gives -1 when another contour starts, or the records run out, before an end record is met.
    int32_t contour_end(int32_t i) const
    {
        for (int32_t j = i + 1; j < nr; ++j) {
            if (r[j].kind == -1)
                return j;
            if (r[j].kind == kStart)
                break;
        }
        return -1;
    }
    int32_t contour_start(int32_t i) const
    {
        for (int32_t j = i - 1; j >= 0; --j)
            if (r[j].kind == kStart)
                return j;
        return -1;
    }
    void mark_flat(int32_t i, int32_t s, int32_t j)
    {
        // Overwrites an earlier mark, provided the neighbour is no curve point and lies at exactly
        // the same height (the same x for vertical stems).
        if (j >= 0 && j < nr && r[j].kind != kCurve && axis.along(r[j]) == axis.along(r[i]))
            axis.stem(r[j]) = (int16_t)s;
    }
    // The record and its flat neighbours within its contour; a contour's
    // start and end record go together.
    void mark_with_neighbours(int32_t i, int32_t s)
    {
        axis.stem(r[i]) = (int16_t)s;
        // Start and end record count as one point of a closed contour. The start's neighbour on
        // the far side is therefore the record before the end, and the end's is the one after the
        // start.
        if (r[i].kind == kStart) {
            mark_flat(i, s, i + 1);
            int32_t e = contour_end(i);
            if (e >= 0) {
                axis.stem(r[e]) = (int16_t)s;
                mark_flat(i, s, e - 1);
            }
        } else if (r[i].kind == -1) {
            mark_flat(i, s, i - 1);
            int32_t b = contour_start(i);
            if (b >= 0) {
                axis.stem(r[b]) = (int16_t)s;
                mark_flat(i, s, b + 1);
            }
        } else {
            mark_flat(i, s, i - 1);
            mark_flat(i, s, i + 1);
        }
    }
    // Unmarked non-curve records on an edge of stem s.
    void mark_on_edges(int32_t s)
    {
        // Serves ghosts that are added after mark_points has run, and leaves marks already made
        // alone.
        for (int32_t i = 0; i < nr; ++i)
            if (r[i].kind != kCurve && !axis.stem(r[i]) && on_edge(axis.along(r[i]), s))
                axis.stem(r[i]) = (int16_t)s;
    }
    void mark_points()
    {
        for (int32_t i = 0; i < nr; ++i) {
            if (r[i].kind == kCurve || axis.stem(r[i]))
                continue;
            // The lowest number wins when two stems share an edge, so stems from the given pairs
            // go before ghosts.
            for (int32_t s = 1; s <= list->count; ++s)
                if (on_edge(axis.along(r[i]), s)) {
                    axis.stem(r[i]) = (int16_t)s;
                    break;
                }
        }
    }
    // Partner stems between extremes and their linked points.
    void partners(int32_t n, int32_t limit)
    {
        for (int32_t i = 0; i < nr; ++i) {
            const HintPoint &p = r[i];
            // Links are 1-based record numbers; those above n may be zone codes, which
            // hint_stem_list handles in a loop of its own.
            if (p.link < 1 || p.link > n || p.link > nr || (p.kind != kStart && p.kind != kCorner))
                continue;
            const HintPoint *in = &p;
            // A start record has no predecessor in its contour, so the incoming step is taken from
            // the end record.
            if (p.kind == kStart) {
                int32_t e = contour_end(i);
                if (e < 0)
                    continue;
                in = &r[e];
            }
            if (i + 1 >= nr)
                continue;
            const HintPoint &out = r[i + 1];
            // Holds where the outline keeps its direction across but turns back or is flat along
            // the measured axis. For horizontal stems, steps (10, 5) and (8, -3) give products of
            // -15 and 80 and pass.
            if (!(axis.d_along(*in) * axis.d_along(out) < 1 &&
                  axis.d_across(*in) * axis.d_across(out) > 0))
                continue;
            HintPoint &q = r[p.link - 1];
            int32_t a = axis.along(p), b = axis.along(q);
            int32_t pos = std::min(a, b), width = std::abs(a - b);
            int32_t s = find(pos, width);
            // Here the width must stay below the limit, whereas a given pair may reach it.
            if (!s && width < limit)
                s = append(pos, width);
            if (s) {
                axis.stem(r[i]) = (int16_t)s;
                axis.stem(q) = (int16_t)s;
            }
        }
    }
    // Ascending by position, then width; records renumbered.
    void sort()
    {
        // Has to follow the last append, as it changes every stem's number. Stems at 480, 0 and
        // 220 turn from numbers 1, 2, 3 into 3, 1, 2.
        int32_t m = list->count;
        std::vector<int32_t> order(m);
        for (int32_t i = 0; i < m; ++i)
            order[i] = i;
        // The factor exceeds any 16-bit width, so width decides only between equal positions; the
        // products need 64 bits. Below 0 the width is subtracted: at -200 a stem 50 wide
        // (-20000050) comes before one 20 wide (-20000020).
        auto key = [&](int32_t i) {
            int64_t p = list->position[i], w = list->width[i];
            return p < 0 ? p * 100000 - w : p * 100000 + w;
        };
        std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return key(a) < key(b); });
        // The sorted values are built aside because writing them straight into the list would
        // destroy entries still to be read.
        std::vector<int16_t> place(m + 1, 0), pos(m), width(m);
        for (int32_t k = 0; k < m; ++k) {
            place[order[k] + 1] = (int16_t)(k + 1);
            pos[k] = list->position[order[k]];
            width[k] = list->width[order[k]];
        }
        std::copy(pos.begin(), pos.end(), list->position);
        std::copy(width.begin(), width.end(), list->width);
        for (int32_t i = 0; i < nr; ++i) {
            int16_t &s = axis.stem(r[i]);
            s = (s >= 1 && s <= m) ? place[s] : 0;
        }
    }
};

// Accepts a code in its 8-bit and its 16-bit form: 254 and 0xFFFE both give 2. which is left alone
// when the value is no code.
bool zone_code(uint32_t v, int32_t *which)
{
    if (v >= 252 && v <= 255)
        *which = (int32_t)v - 252;
    else if (v >= 0xFFFC)
        *which = (int32_t)v - 0xFFFC;
    else
        return false;
    return true;
}

} // namespace

int32_t hint_stem_list(HintPoint *records, int32_t record_count, const HintHeader *header,
                       const HintZones *zones, int32_t no_ghosts, const HintPairList *hpairs,
                       const HintPairList *vpairs, const HintBase *base, HintStemList *hstems,
                       HintStemList *vstems, int32_t partner_mode)
{
    const int32_t n = header->n, h = header->ymax - header->ymin, w = header->w;
    const int32_t za = zones->zone_a, zb = zones->zone_b, zbot = zones->zone_bottom;
    const int32_t baseline = base ? base->baseline : 0;
    // The ghost width. The division comes first and drops the remainder: 1000 and 1500 units both
    // give 20, 2000 gives 40.
    const int32_t g = (zones->units_per_em / 1000) * 20;
    const int32_t heights[4] = {zbot, zb, za, baseline}; // by zone code 252..255
    int32_t touch_a = 0, touch_b = 0;
    const int32_t touch_base = 1;
    hstems->count = vstems->count = 0;
    if (record_count < 0)
        record_count = 0;

    // ---- horizontal ----
    Builder hb{records, record_count, HintAxis{true}, hstems};
    // A zone height or glyph width is accepted as a stem edge only if the outline has a record
    // exactly there.
    auto some_record_at = [&](const HintAxis &ax, int32_t v) {
        for (int32_t i = 0; i < record_count; ++i)
            if (ax.along(records[i]) == v)
                return true;
        return false;
    };
    // Value of one pair entry: the height, or false when missing.
    auto pair_value = [&](const HintAxis &ax, uint32_t v, int32_t *out, bool *is_point) {
        *is_point = false;
        // Values up to n are record numbers. Above that, a horizontal pair holds a zone code, and
        // a vertical one the glyph width itself, taken as an x value.
        if ((int32_t)v > n) {
            if (ax.horizontal) {
                int32_t z;
                if (!zone_code(v, &z) || !some_record_at(ax, heights[z]))
                    return false;
                *out = heights[z];
                return true;
            }
            if ((int32_t)v != w || !some_record_at(ax, w))
                return false;
            *out = w;
            return true;
        }
        if (v < 1 || (int32_t)v > record_count)
            return false;
        *out = ax.along(records[v - 1]);
        *is_point = true;
        return true;
    };
    auto pair_stems = [&](Builder &b, const HintPairList *pairs, int32_t limit) {
        for (int32_t k = 0; pairs && pairs->values && k < pairs->count; ++k) {
            uint32_t v[2] = {pairs->values[2 * k], pairs->values[2 * k + 1]};
            int32_t y[2] = {0, 0};
            bool point[2], known[2];
            for (int j = 0; j < 2; ++j)
                known[j] = pair_value(b.axis, v[j], &y[j], &point[j]);
            // A point at the height of zone a or b whose partner cannot be resolved is measured
            // from the baseline instead.
            if (b.axis.horizontal && known[0] && !known[1] && (y[0] == zb || y[0] == za)) {
                y[1] = baseline;
                known[1] = true;
                point[1] = false;
            }
            if (!known[0] || !known[1] || y[0] == y[1])
                continue;
            int32_t pos = std::min(y[0], y[1]), width = std::abs(y[0] - y[1]);
            bool to_zone = false;
            // A span from the baseline to a zone top is not listed as a stem but noted for the
            // ghosts. With zone_a at 700, a pair of heights 0 and 700 sets touch_a, and a ghost
            // 680..700 can follow.
            if (b.axis.horizontal && pos == baseline) {
                if (pos + width == zb)
                    touch_b = to_zone = true;
                if (pos + width == za)
                    touch_a = to_zone = true;
            }
            int32_t s = b.find(pos, width);
            if (!s && width <= limit && !to_zone)
                s = b.append(pos, width);
            if (!s)
                continue;
            // Only values that came from a record have one to mark.
            for (int j = 0; j < 2; ++j)
                if (point[j])
                    b.mark_with_neighbours((int32_t)v[j] - 1, s);
        }
    };
    pair_stems(hb, hpairs, h);

    // Flat extremes paired with a steep neighbour segment.
    for (int32_t i = 1; i < record_count; ++i) {
        const HintPoint &p = records[i];
        if (p.extremum != 1 || p.kind == kStart)
            continue;
        const HintPoint &q = records[i - 1];
        int32_t dx = p.x - q.x, dy = p.y - q.y;
        const HintPoint *partner = nullptr;
        // dx of 0 is tested first, as it would divide by zero. With dx 10, a dy of 6 is about 31
        // degrees and steep; a dy of 5 is about 26.6 and not.
        if (dx == 0 || std::fabs(std::atan((double)dy / dx)) >= kSteepAngle) {
            partner = &q;
        } else {
            if (i + 1 >= record_count || records[i + 1].kind == kStart)
                break;
            const HintPoint &t = records[i + 1];
            dx = t.x - p.x;
            dy = t.y - p.y;
            if (dx == 0 || std::fabs(std::atan((double)dy / dx)) >= kSteepAngle)
                partner = &t;
        }
        if (!partner)
            continue;
        int32_t pos = std::min<int32_t>(p.y, partner->y), width = std::abs(p.y - partner->y);
        // The stem is only listed here; its records are marked by mark_points below.
        if (width > 0 && !hb.find(pos, width))
            hb.append(pos, width);
    }

    if (!no_ghosts) {
        // Ghosts hang below the top heights and stand on the bottom ones. A height that is already
        // an edge gets none.
        auto zone_ghost = [&](int32_t height, int32_t pos) {
            if (!hb.has_edge_at(height))
                hb.append(pos, g);
        };
        if (header->ymax == za || touch_a)
            zone_ghost(za, za - g);
        if (header->ymax == zb || touch_b)
            zone_ghost(zb, zb - g);
        // touch_base is 1, so the baseline is considered whatever ymin is.
        if (header->ymin == baseline || touch_base)
            zone_ghost(baseline, baseline);
        if (header->ymin == zbot)
            zone_ghost(zbot, zbot);
    }
    hb.mark_points();

    const bool partners_ran = partner_mode || hstems->count == 0;
    if (partners_ran)
        hb.partners(n, h);
    if (partners_ran && !no_ghosts) {
        for (int32_t i = 0; i < record_count; ++i) {
            HintPoint &p = records[i];
            int32_t z;
            if ((int32_t)p.link <= n || !zone_code(p.link, &z))
                continue;
            int32_t pos, edge;
            // Codes for zones b and a are tops: with zone_a 700 and the point at 710 the edge is
            // 710 and the ghost 690..710. The other two are bottoms and take the lower value.
            if (z == 1 || z == 2) {
                edge = std::max<int32_t>(heights[z], p.y);
                pos = edge - g;
            } else {
                pos = edge = std::min<int32_t>(heights[z], p.y);
            }
            if (hb.has_edge_at(edge))
                continue;
            if (int32_t s = hb.append(pos, g))
                if (!p.hstem && hb.on_edge(p.y, s))
                    p.hstem = (int16_t)s;
        }
        // The overshoot depth is negative and at least one ghost width. With g 20 and no overshoot
        // it is -20, so a ymin of -15 gets a ghost -15..5, while -25 lies too deep.
        const int32_t o = std::min<int32_t>(base ? base->overshoot : 0, -g);
        auto overshoot_ghost = [&](int32_t height, int32_t pos) {
            if (hb.has_edge_at(height))
                return;
            if (int32_t s = hb.append(pos, g))
                hb.mark_on_edges(s);
        };
        const int32_t ymin = header->ymin, ymax = header->ymax;
        if (ymin < baseline && o < ymin)
            overshoot_ghost(ymin, ymin);
        if (za < ymax && ymax < za + std::abs(o))
            overshoot_ghost(ymax, ymax - g);
        if (zb < ymax && ymax < zb + std::abs(o))
            overshoot_ghost(ymax, ymax - g);
        if (zbot >= ymin && zbot + o < ymin)
            overshoot_ghost(ymin, ymin);
    }
    hb.sort();

    // ---- vertical ----
    Builder vb{records, record_count, HintAxis{false}, vstems};
    // Vertical stems know no zones and no ghosts, only pairs and partners.
    pair_stems(vb, vpairs, w);
    vb.mark_points();
    if (partner_mode || vstems->count == 0)
        vb.partners(n, w);
    // An empty list gets one stem over the full width. It comes after the marking steps, so no
    // record is given its number here.
    if (vstems->count == 0)
        vb.append(0, w);
    vb.sort();
    // Even when a stem was refused, both lists are sorted and the records renumbered by now.
    return hb.full || vb.full ? HINT_ERR_STEMS : 0;
}
