/*
 * Builds small outline records by hand and checks what the hint generator makes of them, both in
 * whole runs and in its separate steps. A Record owns the input and an Output owns the arrays that
 * the generator fills; hint_generate reads the first, rescales its coordinates in place and writes
 * hint groups, stem entries and zones to the second. Other tests call the steps directly: turning
 * a record into encoder points and pair lists, testing stems for overlap, and assigning groups.
 * Several inputs sit at or past a fixed limit to show which status comes back.
 */
#include "stems/stem_hint_gen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using Contour = std::vector<std::pair<int, int>>;

// A JJ record of corner-point contours (units per em 1000) with the given
// elements per record kind.
struct Record {
    // Owned by this object and released in the destructor, so a Record must not be copied: both
    // copies would free the same pointer.
    JJChar *ch = nullptr;
    explicit Record(const std::vector<Contour> &contours,
                    const std::vector<std::pair<int, std::vector<uint16_t>>> &kinds = {})
    {
        // The points are counted first because NewJJChar needs the total before any can be stored.
        int32_t n = 0;
        for (const Contour &c : contours)
            n += (int32_t)c.size();
        ch = NewJJChar((int32_t)contours.size(), n);
        int32_t i = 0;
        float xmin = 1e9f, xmax = -1e9f, ymin = 1e9f, ymax = -1e9f;
        for (size_t k = 0; k < contours.size(); ++k) {
            for (size_t j = 0; j < contours[k].size(); ++j, ++i) {
                ch->points.types[i] = j == 0 ? 12 : 13;
                ch->points.x[i] = (float)contours[k][j].first;
                ch->points.y[i] = (float)contours[k][j].second;
                xmin = std::min(xmin, ch->points.x[i]);
                xmax = std::max(xmax, ch->points.x[i]);
                ymin = std::min(ymin, ch->points.y[i]);
                ymax = std::max(ymax, ch->points.y[i]);
            }
            // The last index is 0-based and inclusive, so two boxes of four points give 3 and 7.
            ch->contours.last[k] = i - 1;
        }
        ch->contours.count = (int32_t)contours.size();
        ch->points.count = ch->point_count = n;
        ch->xmin = xmin;
        ch->xmax = xmax;
        ch->ymin = ymin;
        ch->ymax = ymax;
        ch->width = xmax - xmin;
        ch->advance = xmax + 50;
        for (const auto &k : kinds) {
            // Kinds are numbered from 1 and the table from 0. The element size is in bytes, so
            // halving it gives words: the nine words given for kind 18 below make three elements
            // of three.
            JJRecordKind &rk = ch->records[k.first - 1];
            const size_t words = rk.element_size / 2;
            rk.count = (uint16_t)(k.second.size() / words);
            // The extra word keeps the allocation from being empty when a kind has no elements.
            rk.data = static_cast<uint16_t *>(std::calloc(k.second.size() + 1, 2));
            std::memcpy(rk.data, k.second.data(), k.second.size() * 2);
        }
    }
    ~Record()
    {
        // FreeJJChar releases the contents but not the structure, which needs its own free
        // afterwards.
        FreeJJChar(ch);
        std::free(ch);
    }
};

// The generator writes through the pointers in out, which lead into the vectors of the same
// object. A copied Output would still point into the original's arrays.
struct Output {
    std::vector<int32_t> a[10];
    HintOutput out{};
    Output()
    {
        for (auto &v : a)
            v.assign(HINT_MAX_ENTRIES, 0);
        // This order gives the tests their indices: a[0] to a[3] are group, direction and the two
        // edges of an entry, a[4] and a[5] a group's first and last point, and a[6] to a[9] a
        // zone's direction, number, low and high.
        int32_t **slots[10] = {&out.entry_group, &out.entry_dir,  &out.entry_edge1,
                               &out.entry_edge2, &out.group_first, &out.group_last,
                               &out.zone_dir,    &out.zone_number, &out.zone_low,
                               &out.zone_high};
        for (int i = 0; i < 10; ++i)
            *slots[i] = a[i].data();
    }
};

Contour box(int x0, int y0, int x1, int y1)
{
    // Counter-clockwise, with no repeated closing point, so a box has four points.
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Stems that never overlap: one hint group over every point.
TEST(HintGenerator, OneGroupWithoutOverlaps)
{
    // Kind 5 pairs points 0 and 1, the two sides of the first box. Each kind 18 element names two
    // points and a zone number, as in points 0 and 3 with zone 7.
    Record r({box(100, 0, 200, 700), box(300, 0, 400, 650)},
             {{5, {0, 1, 0}}, {18, {0, 3, 7, 1, 2, 0, 4, 5, 100}}});
    const int32_t params[4] = {2000, 1400, 1300, -400}; // units per em 2000
    Output o;
    int32_t status = -1;
    hint_generate(r.ch, params, &o.out, 0, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(o.out.group_count, 1);
    EXPECT_EQ(o.a[4][0], 0);
    EXPECT_EQ(o.a[5][0], 7);
    ASSERT_GT(o.out.entry_count, 0);
    for (int32_t i = 0; i < o.out.entry_count; ++i) {
        EXPECT_EQ(o.a[0][i], 0);
        EXPECT_TRUE(o.a[1][i] == 1 || o.a[1][i] == 2);
        EXPECT_LT(o.a[2][i], o.a[3][i]);
    }
    // Coordinates are now in 1/1000 em; only zone 7 counts (0 and 100 do not).
    EXPECT_EQ(r.ch->points.y[2], 350);
    // With 2000 units per em the coordinates are halved: points 0 and 3 lie at y 0 and 700, so the
    // zone runs from 0 to 350.
    ASSERT_EQ(o.out.zone_entries, 1);
    EXPECT_EQ(o.a[6][0], 1);
    EXPECT_EQ(o.a[7][0], 7);
    EXPECT_EQ(o.a[8][0], 0);
    EXPECT_EQ(o.a[9][0], 350);
    EXPECT_EQ(o.out.zone_max, 7);
}

// Outlines of 251 and 252 points (the latter a wide stream) both come
// through with one group over all points.
TEST(HintGenerator, WideStreams)
{
    for (int n : {251, 252}) {
        SCOPED_TRACE(n);
        // The integer divisions make the steps alternate right and up: (3, 0), (3, 3), (6, 3) and
        // so on. The loop adds n - 2 points to the first, and the last returns to x = 0 at the top
        // height, which makes n in all.
        Contour stairs = {{0, 0}};
        for (int i = 1; i < n - 1; ++i)
            stairs.push_back({(i + 1) / 2 * 3, i / 2 * 3});
        stairs.push_back({0, stairs.back().second});
        Record r({stairs}, {{5, {0, 1, 0}}});
        const int32_t params[4] = {1000, 700, 650, -200};
        Output o;
        int32_t status = -1;
        hint_generate(r.ch, params, &o.out, 0, &status);
        EXPECT_EQ(status, 0);
        ASSERT_EQ(o.out.group_count, 1);
        EXPECT_EQ(o.a[5][0], n - 1);
    }
}

TEST(HintGenerator, RecordsThatContradictThemselves)
{
    const int32_t params[4] = {1000, 700, 650, -200};
    const int32_t bad_upm[4] = {0, 700, 650, -200};
    Record more({box(0, 0, 100, 100)});
    // Only the outer count changes; the point list still holds four.
    more.ch->point_count = 9; // more than the list holds
    Record fine({box(0, 0, 100, 100)});
    struct Case {
        const char *name;
        JJChar *ch;
        const int32_t *params;
        int32_t status;
    } cases[] = {
        {"point count above the list", more.ch, params, HINT_ERR_RECORD},
        {"units per em 0", fine.ch, bad_upm, HINT_ERR_RECORD},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Output o;
        int32_t status = -1;
        hint_generate(c.ch, c.params, &o.out, 0, &status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(o.out.entry_count, 0);
        EXPECT_EQ(o.out.group_count, 0);
    }
}

// Flags, attributes and pair entries of the encoder input.
TEST(HintGenerator, PointsFromTheRecord)
{
    // Two contours; kind 8 on each contour start moves to its closing point.
    Record r({box(0, 0, 100, 100), box(200, 0, 300, 100)},
             {{3, {1, 0, 2, 5, 5, 2}}, {8, {0, 1, 4, 3}}, {4, {2, 3, 0}}, {10, {6, 7, 0}}});
    // The boxes take points 0 to 3 and 4 to 7, so the kind 8 elements on points 0 and 4 must show
    // up at 3 and 7.
    const int32_t n = 8;
    std::vector<int16_t> types(n);
    std::vector<float> xs(n), ys(n);
    std::vector<uint16_t> flags(n);
    std::vector<int32_t> attributes(n);
    HintPairBuffer hp{}, vp{};
    testing::internal::CaptureStdout();
    EXPECT_EQ(hint_points_from_jj(r.ch, types.data(), xs.data(), ys.data(), flags.data(),
                                  attributes.data(), 1, &hp, &vp),
              0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "UNKNOWN FOGL INDEX 5\n");
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[3], 0x4000 | 0x4048);
    EXPECT_EQ(attributes[3], 0xFFFD);
    EXPECT_EQ(flags[7], 0x4000 | 0x4048);
    EXPECT_EQ(attributes[7], 0xFFFC);
    // A point that no element names keeps the attribute -1.
    EXPECT_EQ(attributes[1], -1);
    // Kind 3 (point, code; index 5 unknown), then kind 4 (second, first).
    EXPECT_EQ(std::vector<uint16_t>(hp.values, hp.values + 2 * hp.count),
              (std::vector<uint16_t>{1, 0xFFFE, 5, 0xFFFF, 3, 2}));
    EXPECT_EQ(std::vector<uint16_t>(vp.values, vp.values + 2 * vp.count),
              (std::vector<uint16_t>{7, 6}));
}

TEST(HintGenerator, PairListLimit)
{
    // The pairs are identical, yet each one counts. The list fills to its limit and the next pair
    // ends the call with an error, leaving the count at the limit.
    std::vector<uint16_t> pairs;
    for (int i = 0; i < 250; ++i)
        pairs.insert(pairs.end(), {0, 1, 0});
    Record r({box(0, 0, 100, 100)}, {{4, pairs}});
    std::vector<int16_t> types(4);
    std::vector<float> xs(4), ys(4);
    std::vector<uint16_t> flags(4);
    std::vector<int32_t> attributes(4);
    HintPairBuffer hp{}, vp{};
    EXPECT_EQ(hint_points_from_jj(r.ch, types.data(), xs.data(), ys.data(), flags.data(),
                                  attributes.data(), 1, &hp, &vp),
              HINT_ERR_PAIRS);
    EXPECT_EQ(hp.count, HINT_MAX_PAIRS);
}

TEST(HintGenerator, GroupOverlaps)
{
    struct Case {
        int32_t pos, width, gpos, gwidth, overlaps;
    } cases[] = {
        {0, 50, 0, 50, 1},    // identical
        {0, 50, 50, 50, 0},   // touching at the high end
        {0, 50, 40, 50, 1},   // group stem starts inside
        {40, 50, 0, 50, 1},   // new stem starts inside
        {0, 50, 60, 20, 0},   // apart
        {50, -50, 40, 20, 1}, // negative width counts downwards
    };
    // Widths are signed: position 50 with width -50 covers 0 to 50 and so meets a group stem from
    // 40 to 60.
    for (const Case &c : cases) {
        const int16_t p = (int16_t)c.gpos, w = (int16_t)c.gwidth;
        EXPECT_EQ(hint_group_overlaps(c.pos, c.width, 0, 1, &p, &w), c.overlaps)
            << c.pos << " " << c.width << " / " << c.gpos << " " << c.gwidth;
    }
}

// Records carrying stem numbers in order: overlapping stems start a new
// group; stems already in the group or disjoint ones do not.
TEST(HintGenerator, GroupsFollowOverlaps)
{
    // Stem 1 covers 0 to 50, stem 2 covers 30 to 80 and stem 3 covers 500 to 540, so only 1 and 2
    // collide. Records name stems from 1, and 0 means none. In the sequence 1, 3, 2, 2, 0, 1 the
    // first 2 opens group 2, and the final 1 collides with it and opens group 3; group 1 is not
    // taken up again.
    HintStemList h{};
    h.count = 3;
    const int16_t pos[3] = {0, 30, 500}, width[3] = {50, 50, 40};
    std::memcpy(h.position, pos, sizeof pos);
    std::memcpy(h.width, width, sizeof width);
    HintStemList v{};
    struct Case {
        const char *name;
        std::vector<int16_t> stems; // hstem per record
        std::vector<int16_t> groups;
        int32_t count;
    } cases[] = {
        {"disjoint stems share one group", {1, 3, 1, 3}, {1, 1, 1, 1}, 1},
        {"an overlapping stem starts a group", {1, 3, 2, 2, 0, 1}, {1, 1, 2, 2, 0, 3}, 3},
        {"no stems, no group", {0, 0}, {0, 0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<HintPoint> r(c.stems.size());
        for (size_t i = 0; i < r.size(); ++i)
            r[i].hstem = c.stems[i];
        std::vector<HintGroup> hg(HINT_MAX_GROUPS), vg(HINT_MAX_GROUPS);
        HintPairBuffer hp{}, vp{};
        EXPECT_EQ(hint_groups(r.data(), (int32_t)r.size(), &h, &v, hg.data(), &hp, vg.data(),
                              &vp),
                  0);
        // The buffer counts one entry per group here, and the empty vertical list must add none.
        EXPECT_EQ(hp.count, c.count);
        EXPECT_EQ(vp.count, 0);
        for (size_t i = 0; i < r.size(); ++i)
            EXPECT_EQ(r[i].hgroup, c.groups[i]) << i;
        if (c.count >= 1) {
            EXPECT_EQ(hg[0].stems[0], 1);
        }
        hint_groups_free(hg.data());
        hint_groups_free(vg.data());
    }
}

TEST(HintGenerator, MoreThan200Groups)
{
    // The stems cover 0 to 50 and 10 to 60 and alternate from record to record, so each record
    // opens a group and 202 records ask for 202.
    HintStemList h{};
    h.count = 2;
    h.position[0] = 0;
    h.width[0] = 50;
    h.position[1] = 10;
    h.width[1] = 50;
    HintStemList v{};
    std::vector<HintPoint> r(202);
    for (size_t i = 0; i < r.size(); ++i)
        r[i].hstem = (int16_t)(1 + i % 2);
    std::vector<HintGroup> hg(HINT_MAX_GROUPS), vg(HINT_MAX_GROUPS);
    HintPairBuffer hp{}, vp{};
    EXPECT_EQ(hint_groups(r.data(), (int32_t)r.size(), &h, &v, hg.data(), &hp, vg.data(), &vp),
              HINT_ERR_GROUPS);
    // Groups made before the error still have to be released by the caller.
    hint_groups_free(hg.data());
    hint_groups_free(vg.data());
}

} // namespace

// The pair lists name 0-based points, the stem list 1-based records: point
// p is record p + 1 (a contour's closing point is its end record), so pairs
// on the first point and in a later contour give the stems they name.
TEST(HintGenerator, PairPointsNameTheirRecords)
{
    // The closing points are listed here, so b starts at point 5. The kind 4 pair 7 and 6 spans y
    // 0 to 650. The kind 5 pairs span x 100 to 200 and 300 to 400, which become 0 to 100 and 200
    // to 300 when measured from the smallest x, 100.
    const Contour a = {{100, 0}, {200, 0}, {200, 700}, {100, 700}, {100, 0}};
    const Contour b = {{300, 0}, {400, 0}, {400, 650}, {300, 650}, {300, 0}};
    Record r({a, b}, {{4, {7, 6, 0}}, {5, {0, 1, 0, 5, 6, 0}}});
    const int32_t params[4] = {1000, 900, 800, -200};
    Output o;
    int32_t status = -1;
    testing::internal::CaptureStdout();
    hint_generate(r.ch, params, &o.out, 1, &status);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0);
    struct Want {
        int32_t dir, lo, hi;
    } wants[] = {{1, 0, 650}, {2, 0, 100}, {2, 200, 300}};
    // Entries may come in any order and others may be present; each wanted stem just has to occur.
    for (const Want &w : wants) {
        bool found = false;
        for (int32_t e = 0; e < o.out.entry_count; ++e)
            found = found || (o.a[1][e] == w.dir && o.a[2][e] == w.lo && o.a[3][e] == w.hi);
        EXPECT_TRUE(found) << w.dir << " [" << w.lo << "," << w.hi << "]";
    }
}
