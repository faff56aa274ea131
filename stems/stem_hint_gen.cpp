/*
 * Turns a character record into stem hints, hint groups and zones in 1/1000 em. hint_generate is
 * the driver: it checks the record, scales it in place, has hint_points_from_jj build flags and
 * pair lists, and runs the points through the encoder and decoder to get the records that
 * hint_stem_list marks with stem numbers. hint_groups then collects stems that do not overlap, and
 * a last walk over the records opens an output group wherever either direction changes its group.
 * The two HintPairBuffers change meaning on the way: their count is pairs at first and groups
 * after hint_groups.
 */
#include "stems/stem_hint_gen.h"

#include "outline/point_types.h"
#include "outline/zyvmalloc.h"
#include "stems/stem_geometry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Elements of one record kind, bounds-checked: words(e, j) is 0 for a
// word the element does not have.
struct Kind {
    const JJRecordKind *k = nullptr;
    int32_t words = 0;
    int32_t count() const { return k ? k->count : 0; }
    int32_t at(int32_t e, int32_t j) const
    {
        // A word past the element's size reads as -1, which the point and zone range tests of the
        // loops over kinds 3, 8, 18 and 19 turn away.
        return j < words && k->data ? k->data[(size_t)e * words + j] : -1;
    }
};

// Missing records, a kind outside the range and a kind without elements all give a Kind with count
// 0, so callers loop over it without a test of their own.
Kind kind_of(const JJChar *record, int32_t kind)
{
    Kind r;
    if (!record->records || kind < 1 || kind > JJ_RECORD_KINDS)
        return r;
    const JJRecordKind &k = record->records[kind - 1];
    if (!k.data || k.count == 0)
        return r;
    r.k = &k;
    // element_size is in bytes and the data is read as 16-bit words: an element of 6 bytes has
    // words 0 to 2.
    r.words = k.element_size / 2;
    return r;
}

// Global zone codes by zone index.
const uint16_t kZoneCodes[4] = {0xFFFE, 0xFFFD, 0xFFFF, 0xFFFC};

int32_t add_pair(HintPairBuffer *list, int32_t a, int32_t b)
{
    // A full list refuses the pair and keeps what it has; callers go on with their loops and hand
    // the status back at the end.
    if (list->count >= HINT_MAX_PAIRS)
        return HINT_ERR_PAIRS;
    list->values[2 * list->count] = (uint16_t)a;
    list->values[2 * list->count + 1] = (uint16_t)b;
    ++list->count;
    return 0;
}

// Values beyond 32 bits (a scaled record of huge coordinates) are held at
// its ends: the cast of such a value is undefined.
int16_t trunc16(double v) { return (int16_t)stem_hold_int32(v); }

bool has_stem(const HintGroup &g, int32_t number)
{
    for (int32_t i = 0; i < g.count; ++i)
        if (g.stems[i] == number)
            return true;
    return false;
}

// Keeps the stem numbers ascending, with positions and widths moved in step. The caller must have
// checked that the group has room and lacks the number. Inserting 4 into 2, 5, 9 stops at index 1
// and gives 2, 4, 5, 9.
void insert_stem(HintGroup &g, int32_t number, int16_t position, int16_t width)
{
    int32_t at = g.count;
    while (at > 0 && g.stems[at - 1] > number)
        --at;
    // Runs from the top down so that no value is overwritten before it has been moved.
    for (int32_t i = g.count; i > at; --i) {
        g.stems[i] = g.stems[i - 1];
        g.positions[i] = g.positions[i - 1];
        g.widths[i] = g.widths[i - 1];
    }
    g.stems[at] = (int16_t)number;
    g.positions[at] = position;
    g.widths[at] = width;
    ++g.count;
}

// Walks the records in outline order with one open group. A stem that overlaps none of the group's
// stems joins it; otherwise a new group is opened and the old one is not returned to, so the same
// stem can stand in several groups. The group number is written into the record 1-based, which
// leaves 0 for a record without a stem.
int32_t group_direction(HintPoint *points, int32_t n, const HintStemList *stems,
                        HintGroup *groups, HintPairBuffer *pairs, bool horizontal)
{
    int32_t current = -1;
    for (int32_t i = 0; i < n; ++i) {
        HintPoint &p = points[i];
        const int32_t s = horizontal ? p.hstem : p.vstem;
        // Records without a listed stem, or with one of width 0, are passed over; the open group
        // stays open across them.
        if (s < 1 || s > stems->count || stems->width[s - 1] == 0)
            continue;
        const int16_t pos = stems->position[s - 1], width = stems->width[s - 1];
        int32_t status = 0;
        if (current < 0) {
            hint_group_new(groups, 0, pos, width, s - 1, HINT_MAX_STEMS, &status);
            current = 0;
        } else if (!has_stem(groups[current], s)) {
            HintGroup &g = groups[current];
            // A group that is full is closed just like one with an overlap, so insert_stem has a
            // free slot whenever it is called.
            if (!hint_group_overlaps(pos, width, 0, g.count, g.positions, g.widths) &&
                g.count < HINT_MAX_STEMS)
                insert_stem(g, s, pos, width);
            else
                hint_group_new(groups, ++current, pos, width, s - 1, HINT_MAX_STEMS, &status);
        }
        if (status)
            return status;
        (horizontal ? p.hgroup : p.vgroup) = (int16_t)(current + 1);
    }
    // From here on the count is the number of groups, which hint_generate reads to decide whether
    // one output group is enough.
    pairs->count = current + 1;
    return 0;
}

// Owns the working memory of hint_generate, so each early return there releases it.
struct Buffers {
    uint8_t *stream = nullptr;
    int16_t *types = nullptr, *sx = nullptr, *sy = nullptr;
    uint16_t *flags = nullptr;
    float *xs = nullptr, *ys = nullptr;
    int32_t *attributes = nullptr;
    HintPoint *records = nullptr;
    HintGroup *groups = nullptr; // horizontal, then vertical
    ~Buffers()
    {
        for (void *p : {(void *)stream, (void *)types, (void *)sx, (void *)sy, (void *)flags,
                        (void *)xs, (void *)ys, (void *)attributes, (void *)records})
            std::free(p);
        // The arrays inside the groups go before the block that holds their pointers. Both halves
        // are visited in full, used or not, so the block has to start out zeroed.
        if (groups) {
            hint_groups_free(groups);
            hint_groups_free(groups + HINT_MAX_GROUPS);
            std::free(groups);
        }
    }
};

template <typename T> T *obtain(int32_t count)
{
    return static_cast<T *>(stem_obtain(count * (int32_t)sizeof(T)));
}

// Stores a stem as its two edges: position 680 and width 20 give 680 and 700. Once the arrays are
// full the status is set, and the loops of put_group_entries stop on it.
void put_entry(HintOutput *out, int32_t group, int32_t dir, int16_t pos, int16_t width,
               int32_t *status)
{
    if (out->entry_count >= HINT_MAX_ENTRIES) {
        *status = HINT_ERR_ENTRIES;
        return;
    }
    const int32_t e = out->entry_count++;
    out->entry_group[e] = group;
    out->entry_dir[e] = dir;
    out->entry_edge1[e] = pos;
    out->entry_edge2[e] = pos + width;
}

void put_group_entries(HintOutput *out, int32_t g, const HintGroup &hg, const HintGroup &vg,
                       int32_t *status)
{
    for (int32_t i = 0; i < hg.count && !*status; ++i)
        put_entry(out, g, 1, hg.positions[i], hg.widths[i], status);
    for (int32_t i = 0; i < vg.count && !*status; ++i)
        put_entry(out, g, 2, vg.positions[i], vg.widths[i], status);
}

} // namespace

// Fills one value per point in each array, so the caller's buffers must hold points.count values.
// Corner and tangent points get one flag bit, curve points another, the rest none; an attribute of
// -1 means no zone binding.
int32_t hint_points_from_jj(const JJChar *record, int16_t *types, float *xs, float *ys,
                            uint16_t *flags, int32_t *attributes, int32_t with_pairs,
                            HintPairBuffer *hpairs, HintPairBuffer *vpairs)
{
    const JJPointArrays &pts = record->points;
    const int32_t n = pts.count;
    for (int32_t i = 0; i < n; ++i) {
        types[i] = pts.types[i];
        xs[i] = pts.x[i];
        ys[i] = pts.y[i];
        attributes[i] = -1;
        flags[i] = types[i] == kCorner || types[i] == kTangent ? 0x4000
                   : types[i] == kCurve                        ? 0x8000
                                                               : 0;
    }
    hpairs->count = vpairs->count = 0;
    if (!record->records || !with_pairs)
        return 0;
    int32_t status = 0;
    // The range tests come first because they guard the read of types[p].
    auto curve_or_bad = [&](int32_t p) { return p < 0 || p >= n || types[p] == kCurve; };

    Kind k3 = kind_of(record, 3);
    for (int32_t e = 0; e < k3.count(); ++e) {
        const int32_t p = k3.at(e, 0), z = k3.at(e, 1);
        if (curve_or_bad(p))
            continue;
        if (z < 0 || z > 3) {
            std::printf("UNKNOWN FOGL INDEX %d\n", z);
            continue;
        }
        // The codes are resolved by hint_stem_list: index 0 becomes 0xFFFE and ends up as zone_a,
        // 1 as zone_b, 2 as the baseline and 3 as zone_bottom.
        if (int32_t rc = add_pair(hpairs, p, kZoneCodes[z]))
            status = rc;
    }
    Kind k8 = kind_of(record, 8);
    for (int32_t e = 0; e < k8.count(); ++e) {
        int32_t p = k8.at(e, 0);
        const int32_t z = k8.at(e, 1);
        if (curve_or_bad(p))
            continue;
        if (types[p] == kStart) {
            // The binding travels with the contour's closing point.
            int32_t q = p + 1;
            // Stops at the next start point or the end of the list, so q - 1 is the contour's last
            // point. With starts at 0 and 5 among 9 points, a binding on 0 moves to 4 and one on 5
            // moves to 8.
            while (q < n && types[q] != kStart)
                ++q;
            p = q - 1;
        }
        // The bits are added to those the point has. They are set even when the zone index is
        // unknown, in which case the attribute stays -1.
        flags[p] |= 0x4048;
        if (z >= 0 && z <= 3)
            attributes[p] = kZoneCodes[z];
        else
            std::printf("UNKNOWN FOGL INDEX %d\n", z);
    }
    // Word 1 goes in before word 0. The order counts, because hint_stem_list completes a pair from
    // the baseline only when its first value is known and its second is not.
    for (int32_t kind : {4, 9, 11, 5, 10, 12}) {
        HintPairBuffer *list = kind == 4 || kind == 9 || kind == 11 ? hpairs : vpairs;
        Kind k = kind_of(record, kind);
        for (int32_t e = 0; e < k.count(); ++e)
            if (int32_t rc = add_pair(list, k.at(e, 1), k.at(e, 0)))
                status = rc;
    }
    return status;
}

// Reads the record's coordinates as they stand, so the results are in 1/1000 em only after
// hint_generate has scaled the record. Elements with a bad number or point index are skipped
// silently.
int32_t hint_zones_from_jj(const JJChar *record, int32_t *count, int32_t *max_number,
                           int32_t *dir, int32_t *number, int32_t *low, int32_t *high,
                           int32_t capacity)
{
    *count = 0;
    *max_number = 0;
    if (!record->records)
        return 0;
    const JJPointArrays &pts = record->points;
    int32_t status = 0;
    for (int32_t kind : {18, 19}) {
        Kind k = kind_of(record, kind);
        for (int32_t e = 0; e < k.count(); ++e) {
            const int32_t p1 = k.at(e, 0), p2 = k.at(e, 1), z = k.at(e, 2);
            if (z < 1 || z > 99 || p1 < 0 || p1 >= pts.count || p2 < 0 || p2 >= pts.count)
                continue;
            if (*count >= capacity) {
                status = HINT_ERR_ENTRIES;
                // Goes on counting nothing further: max_number covers only the zones that were
                // stored.
                continue;
            }
            const float *c = kind == 18 ? pts.y : pts.x;
            dir[*count] = kind == 18 ? 1 : 2;
            number[*count] = z;
            low[*count] = trunc16(c[p1]);
            high[*count] = trunc16(c[p2]);
            ++*count;
            *max_number = std::max(*max_number, z);
        }
    }
    return status;
}

// Opens a group with a single stem. stem_index is 0-based and stored as a 1-based number; capacity
// is the most stems the group may ever hold, since the arrays do not grow.
void hint_group_new(HintGroup *groups, int32_t index, int16_t position, int16_t width,
                    int32_t stem_index, int32_t capacity, int32_t *status)
{
    if (index >= HINT_MAX_GROUPS) {
        *status = HINT_ERR_GROUPS;
        return;
    }
    HintGroup &g = groups[index];
    g.stems = obtain<int16_t>(capacity);
    g.positions = obtain<int16_t>(capacity);
    g.widths = obtain<int16_t>(capacity);
    if (!g.stems || !g.positions || !g.widths) {
        *status = HINT_ERR_MEMORY;
        // Arrays already obtained stay in the group, where hint_groups_free finds them.
        return;
    }
    g.stems[0] = (int16_t)(stem_index + 1);
    g.positions[0] = position;
    g.widths[0] = width;
    g.count = 1;
    *status = 0;
}

int32_t hint_group_overlaps(int32_t position, int32_t width, int32_t, int32_t count,
                            const int16_t *positions, const int16_t *widths)
{
    // A negative width runs downwards from the position, so the ends are ordered before they are
    // compared.
    const int32_t lo = std::min(position, position + width);
    const int32_t hi = std::max(position, position + width);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t glo = std::min(positions[i], (int16_t)(positions[i] + widths[i]));
        const int32_t ghi = std::max(positions[i], (int16_t)(positions[i] + widths[i]));
        // Stems that only touch do not overlap: 150..180 against 100..150 fails the last test
        // because lo equals ghi. 140..200 against 100..150 does overlap, since 140 lies inside.
        if ((glo >= lo && glo <= hi && glo != hi) || (lo >= glo && lo <= ghi && lo != ghi))
            return 1;
    }
    return 0;
}

int32_t hint_groups(HintPoint *points, int32_t n, const HintStemList *hstems,
                    const HintStemList *vstems, HintGroup *hgroups, HintPairBuffer *hpairs,
                    HintGroup *vgroups, HintPairBuffer *vpairs)
{
    // The directions are grouped independently, so a record may be in horizontal group 2 and still
    // in vertical group 1.
    if (int32_t rc = group_direction(points, n, hstems, hgroups, hpairs, true))
        return rc;
    return group_direction(points, n, vstems, vgroups, vpairs, false);
}

void hint_groups_free(HintGroup *groups)
{
    for (int32_t i = 0; i < HINT_MAX_GROUPS; ++i) {
        free_and_null(&groups[i].stems);
        free_and_null(&groups[i].positions);
        free_and_null(&groups[i].widths);
        groups[i].count = 0;
    }
}

// Up to the buffer check a failure leaves the record untouched; after it the record stays scaled
// whatever the outcome, so a second call on the same record would scale it again.
void hint_generate(JJChar *record, const int32_t *params, HintOutput *out, int32_t no_ghosts,
                   int32_t *status)
{
    *status = 0;
    out->entry_count = out->group_count = 0;
    out->zone_entries = out->zone_max = 0;
    const int32_t n = (int32_t)record->point_count;
    if (n <= 1)
        return;
    // params[0] divides 1000 further down, so zero has to be refused here.
    if ((int64_t)record->point_count > record->points.count || params[0] <= 0 ||
        n > 0x7FFFFFF) {
        *status = HINT_ERR_RECORD;
        return;
    }
    const float metrics[] = {record->advance, record->lsb,  record->width, record->rsb,
                             record->xmin,    record->xmax, record->ymin,  record->ymax};
    if (!stem_finite_points(record->points.x, record->points.y, n) ||
        !stem_finite_floats(metrics, 8)) {
        *status = HINT_ERR_RECORD;
        return;
    }
    Buffers b;
    const int32_t capacity = extbs_capacity(n);
    const int32_t record_capacity = 2 * n + 16; // points, one end record per contour
    b.stream = obtain<uint8_t>(capacity);
    b.types = obtain<int16_t>(n);
    b.sx = obtain<int16_t>(n);
    b.sy = obtain<int16_t>(n);
    b.flags = obtain<uint16_t>(n);
    b.xs = obtain<float>(n);
    b.ys = obtain<float>(n);
    b.attributes = obtain<int32_t>(n);
    b.records = obtain<HintPoint>(record_capacity);
    b.groups = obtain<HintGroup>(2 * HINT_MAX_GROUPS);
    if (!b.stream || !b.types || !b.sx || !b.sy || !b.flags || !b.xs || !b.ys ||
        !b.attributes || !b.records || !b.groups) {
        std::printf("malloc failed - not enough memory !\n");
        *status = HINT_ERR_MEMORY;
        return;
    }

    // With 15000 units per em the factor is 1/15, and a coordinate of 7500 becomes 500.
    const double h = 1000.0 / params[0];
    for (int32_t i = 0; i < n; ++i) {
        record->points.x[i] = (float)(record->points.x[i] * h);
        record->points.y[i] = (float)(record->points.y[i] * h);
    }
    for (float *m : {&record->advance, &record->lsb, &record->width, &record->rsb,
                     &record->xmin, &record->xmax, &record->ymin, &record->ymax})
        *m = (float)(*m * h);

    // The encoder reads the first n points only.
    HintPairBuffer hp{}, vp{};
    // hint_points_from_jj runs to points.count, which may be larger than point_count. Cutting the
    // count in a copy keeps it inside the buffers of n values and leaves the record's own count
    // alone.
    JJChar view = *record;
    view.points.count = n;
    if ((*status = hint_points_from_jj(&view, b.types, b.xs, b.ys, b.flags, b.attributes, 1,
                                       &hp, &vp)) != 0)
        return;

    // The zones get the same factor as the outline, since they are compared with its coordinates
    // for equality.
    const HintZones zones{trunc16(params[1] * h), trunc16(params[2] * h), trunc16(params[3] * h),
                          1000};
    const HintHeader header{(int16_t)n, trunc16(record->width), trunc16(record->ymin),
                            trunc16(record->ymax)};
    const HintBase base{0, 0};

    if ((*status = intbs2extbs(b.xs, b.ys, b.flags, b.attributes, n, b.stream, capacity, 0xFFFC,
                               n > 251, b.sx, b.sy)) != 0)
        return;
    ExtbsState state;
    int32_t count = 0;
    if ((*status = extbs_decode(b.stream, capacity, b.records, record_capacity, &count, &state,
                                n, 4, get_u16(b.stream))) != 0)
        return;
    // An end record's step is measured from the record before it; hint_stem_list looks at it for
    // the direction in which a contour arrives at its start.
    for (int32_t i = 1; i < count; ++i)
        if (b.records[i].kind == -1) {
            b.records[i].dx = (int16_t)(b.records[i].x - b.records[i - 1].x);
            b.records[i].dy = (int16_t)(b.records[i].y - b.records[i - 1].y);
        }

    // The stem list names records 1-based; the decoder writes one record per
    // point (a contour's closing point becomes its end record), so point p
    // is record p + 1.  Zone codes stay.
    for (HintPairBuffer *list : {&hp, &vp})
        for (int32_t k = 0; k < 2 * list->count; ++k)
            if (list->values[k] < 0xFFFC)
                ++list->values[k];
    HintStemList hstems{}, vstems{};
    // These views take the pair counts now, before hint_groups overwrites them.
    const HintPairList hlist{hp.count, hp.values}, vlist{vp.count, vp.values};
    if ((*status = hint_stem_list(b.records, count, &header, &zones, no_ghosts, &hlist, &vlist,
                                  &base, &hstems, &vstems, 1)) != 0)
        return;
    HintGroup *hg = b.groups, *vg = b.groups + HINT_MAX_GROUPS;
    if ((*status = hint_groups(b.records, count, &hstems, &vstems, hg, &hp, vg, &vp)) != 0)
        return;

    // Group 0 starts with the first group of each direction and covers the whole outline. A
    // direction without stems has an empty first group and adds no entries.
    if (hp.count > 0 || vp.count > 0) {
        out->group_count = 1;
        out->group_first[0] = 0;
        out->group_last[0] = n - 1;
        put_group_entries(out, 0, hg[0], vg[0], status);
        if (!*status && (hp.count > 1 || vp.count > 1)) {
            int32_t ch = 1, cv = 1;
            for (int32_t i = 0; i < count && !*status; ++i) {
                const HintPoint &p = b.records[i];
                // A record without a group in a direction keeps the current one; only a different
                // number counts as a change.
                const bool h_new = p.hgroup && p.hgroup != ch;
                const bool v_new = p.vgroup && p.vgroup != cv;
                if (!h_new && !v_new)
                    continue;
                if (h_new)
                    ch = p.hgroup;
                if (v_new)
                    cv = p.vgroup;
                if (out->group_count >= HINT_MAX_ENTRIES) {
                    *status = HINT_ERR_ENTRIES;
                    break;
                }
                const int32_t g = out->group_count++;
                // Neighbouring groups share the record where they meet. If horizontal group 2
                // begins at record 12, output group 0 ends at 12 and group 1 runs from 12 to n -
                // 1, listing the stems of both directions again even though only one changed.
                out->group_last[g - 1] = i;
                out->group_first[g] = i;
                out->group_last[g] = n - 1;
                put_group_entries(out, g, hg[ch - 1], vg[cv - 1], status);
            }
        }
    }
    // Zones are collected even after a failure above, but the earlier status wins.
    int32_t zstatus = hint_zones_from_jj(record, &out->zone_entries, &out->zone_max,
                                         out->zone_dir, out->zone_number, out->zone_low,
                                         out->zone_high, HINT_MAX_ENTRIES);
    if (!*status)
        *status = zstatus;
    // The arrays may be partly filled at this point; zero counts tell the caller to ignore them.
    if (*status) {
        out->entry_count = out->group_count = 0;
        out->zone_entries = out->zone_max = 0;
    }
}
