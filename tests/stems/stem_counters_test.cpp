/*
 * Feeds small hand-built outlines with known stems to the counter detection and compares the
 * encoded groups it returns. Contours and stem lists become point records and HintStemList values
 * through two helpers, and hint_counters works on both. Two table tests cover the choice of groups
 * and the limit on edge intervals. The others call single steps directly: the free-width
 * measurement, with edge lists filled by hand, and the key sort.
 */
#include "hint_records.h"
#include "stems/stem_counters.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using hinttest::Contour;

// A stem covers pos to pos + width along one axis; {200, 80} has its edges at 200 and 280.
struct Stem {
    int pos, width;
};

// Records of the contours, each point numbered with the first stem it lies
// on.
std::vector<HintPoint> records_of(const std::vector<Contour> &contours,
                                  const std::vector<Stem> &h, const std::vector<Stem> &v)
{
    // Only an exact hit on either edge counts, so a point inside a stem stays unassigned. Numbers
    // are 1-based because 0 means no stem: with kThreeStems, x = 280 gives 2 and x = 330 gives 0.
    auto on = [](const std::vector<Stem> &stems, int at) {
        for (size_t s = 0; s < stems.size(); ++s)
            if (stems[s].pos == at || stems[s].pos + stems[s].width == at)
                return (int16_t)(s + 1);
        return (int16_t)0;
    };
    std::vector<HintPoint> r = hinttest::records_of(contours);
    for (HintPoint &p : r) {
        // Horizontal stems are bounded in y and vertical ones in x, hence the crossed coordinates.
        p.hstem = on(h, p.y);
        p.vstem = on(v, p.x);
    }
    return r;
}

HintStemList list_of(const std::vector<Stem> &stems)
{
    // Zeroed first so that entries past count hold no stray values. The stems must fit the fixed
    // arrays, as nothing here checks it.
    HintStemList l{};
    l.count = (int32_t)stems.size();
    for (size_t i = 0; i < stems.size(); ++i) {
        l.position[i] = (int16_t)stems[i].pos;
        l.width[i] = (int16_t)stems[i].width;
    }
    return l;
}

// Both orders start at (x0, y0). The default runs counter-clockwise with y upward; the clockwise
// order is for a hole.
Contour box(int x0, int y0, int x1, int y1, bool clockwise = false)
{
    if (clockwise)
        return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

struct CounterCase {
    const char *name;
    std::vector<Contour> contours;
    std::vector<Stem> h, v;
    std::vector<int16_t> expected; // empty: no group in either direction
};

// Must stay above the table: globals in one source file are initialised in order, and the table
// copies these vectors.
const std::vector<Stem> kThreeStems = {{0, 80}, {200, 80}, {400, 80}};
// The leading 0 says there is no horizontal group, the 1 opens the vertical one. Pairs of distance
// and width follow, each distance measured from the end of the previous stem: 0 80, then 200 - 80
// = 120 80. The last stem is written from its far edge with a negative width: 480 - 280 = 200,
// then -80.
const std::vector<int16_t> kThreeStemGroup = {0, 1, 0, 80, 120, 80, 200, -80};

// Horizontal data comes first, so the E gives 1, its pairs, then 0 for no vertical group. A stem
// left out widens the next distance: without the middle stem it is 480 - 80 = 400.
const CounterCase kCounterGroups[] = {
    {"m with three equal counters",
     {box(0, 0, 80, 500), box(200, 0, 280, 500), box(400, 0, 480, 500)}, {}, kThreeStems,
     kThreeStemGroup},
    {"m below the baseline",
     {box(0, -300, 80, 200), box(200, -300, 280, 200), box(400, -300, 480, 200)}, {},
     kThreeStems, kThreeStemGroup},
    {"dot in the second counter stops the chain",
     {box(0, 0, 80, 500), box(200, 0, 280, 500), box(400, 0, 480, 500),
      box(330, 240, 350, 260)},
     {}, kThreeStems, {0, 1, 0, 80, 200, -80}},
    {"dot in the only counter: no group",
     {box(0, 0, 80, 500), box(200, 0, 280, 500), box(130, 240, 150, 260)}, {},
     {{0, 80}, {200, 80}}, {}},
    {"overlap of 5 units does not join",
     {box(0, 0, 80, 500), box(200, 495, 280, 900)}, {}, {{0, 80}, {200, 80}}, {}},
    {"overlap of 6 units joins",
     {box(0, 0, 80, 500), box(200, 494, 280, 900)}, {}, {{0, 80}, {200, 80}},
     {0, 1, 0, 80, 200, -80}},
    {"stem with under 50 units of edge is ignored",
     {box(0, 0, 80, 500), box(200, 0, 280, 40), box(400, 0, 480, 500)}, {}, kThreeStems,
     {0, 1, 0, 80, 400, -80}},
    // Hole listed first, a bar nested in it at depth 2: two vertical
    // counters; the bar blocks the horizontal counter of the frame.
    {"hole first, bar at depth 2",
     {box(80, 80, 400, 420, true), box(0, 0, 480, 500), box(200, 150, 280, 350)},
     {{0, 80}, {420, 80}}, kThreeStems, kThreeStemGroup},
    {"horizontal bars stacked like an E",
     {box(0, 0, 300, 60), box(0, 300, 300, 360), box(0, 600, 300, 660)},
     {{0, 60}, {300, 60}, {600, 60}}, {}, {1, 0, 60, 240, 60, 300, -60, 0}},
    {"horizontal ghost stem takes no part",
     {box(0, 0, 300, 20), box(0, 300, 300, 360)}, {{0, 20}, {300, 60}}, {}, {}},
};

TEST(StemCounters, CounterGroups)
{
    for (const CounterCase &c : kCounterGroups) {
        SCOPED_TRACE(c.name);
        std::vector<HintPoint> r = records_of(c.contours, c.h, c.v);
        HintStemList h = list_of(c.h), v = list_of(c.v);
        // The filler and the length of -1 differ from any expected result, so output that was
        // never written shows up.
        std::vector<int16_t> out(HINT_COUNTER_MAX_RESULT, 0x5555);
        int32_t len = -1;
        EXPECT_EQ(hint_counters(r.data(), (int32_t)r.size(), &h, &v, out.data(), &len), 0);
        EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + len), c.expected);
        // The lists are passed as non-const pointers; their widths must come back unchanged.
        for (size_t i = 0; i < c.h.size(); ++i)
            EXPECT_EQ(h.width[i], c.h[i].width);
        for (size_t i = 0; i < c.v.size(); ++i)
            EXPECT_EQ(v.width[i], c.v[i].width);
    }
}

// A comb on a stem's upper edge: 23 teeth leave 24 flat pieces, as many as
// an edge holds; 24 teeth one more.
TEST(StemCounters, TooManyIntervalsEndWithAStatus)
{
    for (int teeth : {23, 24}) {
        SCOPED_TRACE(teeth);
        // Tooth tops at y = 110 lie on no stem edge, so they split the edge at y = 100 into teeth
        // + 1 flat pieces.
        Contour comb = {{0, 0}, {0, 100}};
        for (int t = 0; t < teeth; ++t) {
            comb.push_back({20 * t + 10, 100});
            comb.push_back({20 * t + 10, 110});
            comb.push_back({20 * t + 20, 110});
            comb.push_back({20 * t + 20, 100});
        }
        comb.push_back({20 * teeth + 20, 100});
        comb.push_back({20 * teeth + 20, 0});
        const std::vector<Stem> h = {{0, 100}, {300, 60}};
        std::vector<HintPoint> r = records_of({comb, box(0, 300, 500, 360)}, h, {});
        HintStemList hl = list_of(h), vl{};
        std::vector<int16_t> out(HINT_COUNTER_MAX_RESULT);
        int32_t len = -1;
        EXPECT_EQ(hint_counters(r.data(), (int32_t)r.size(), &hl, &vl, out.data(), &len),
                  teeth == 23 ? 0 : HINT_ERR_INTERVALS);
        // On the error status the length must still be set, to 0. Otherwise the distance runs from
        // 100 to the far edge at 360, giving 260 and -60.
        const std::vector<int16_t> expected =
            teeth == 23 ? std::vector<int16_t>{1, 0, 100, 260, -60, 0} : std::vector<int16_t>{};
        EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + len), expected);
        EXPECT_EQ(hl.width[0], 100);
    }
}

TEST(StemCounters, FreeWidthBlockedAndOpen)
{
    // The counter spans x 80 to 200. Both dots lie within it and differ only in height: of y 0 to
    // 500 the middle half is 125 to 375, which holds 240 to 260 but not 20 to 40. An open counter
    // yields the shared height of 500, not the gap of 120, and a blocked one 0xFFFF.
    const std::vector<Stem> v = {{0, 80}, {200, 80}};
    struct Case {
        const char *name;
        std::vector<Contour> extra;
        uint16_t width;
    } cases[] = {
        {"open counter", {}, 500},
        {"point in the middle half", {box(130, 240, 150, 260)}, 0xFFFF},
        {"point outside the middle half", {box(130, 20, 150, 40)}, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Contour> contours = {box(0, 0, 80, 500), box(200, 0, 280, 500)};
        contours.insert(contours.end(), c.extra.begin(), c.extra.end());
        std::vector<HintPoint> r = records_of(contours, {}, v);
        // Both stems carry y 0..500 on both edges.
        auto *e = new HintEdgeLists{};
        e->count = 2;
        for (int s = 0; s < 2; ++s) {
            HintEdge &left = e->stem[s].edge[0], &right = e->stem[s].edge[1];
            // Counts values, not intervals: one start and one end. The 0x8000 bias keeps negative
            // coordinates in order when compared as unsigned.
            left.count = right.count = 2;
            left.values[0] = right.values[0] = 0x8000;
            left.values[1] = right.values[1] = 0x8000 + 500;
        }
        // Stems are given by 0-based index here, unlike the 1-based numbers in the records.
        EXPECT_EQ(counter_free_width_v(r.data(), (int32_t)r.size(), 0, 1, e, 80, 200), c.width);
        delete e;
    }
}

TEST(StemCounters, SortsAsUnsigned)
{
    // 0xFFFFFFFF would sort first as a signed value, being -1; it must come last.
    uint32_t keys[] = {5, 0xFFFFFFFFu, 0, 70000, 3};
    int32_t n = 5;
    sort_u32_keys(keys, &n);
    EXPECT_EQ(std::vector<uint32_t>(keys, keys + 5),
              (std::vector<uint32_t>{0, 3, 5, 70000, 0xFFFFFFFFu}));
}

} // namespace
