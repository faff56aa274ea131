#include "hint_records.h"
#include "stems/stem_hint_list.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using hinttest::Contour;
using hinttest::records_of;

struct HintRun {
    HintStemList h{}, v{};
    std::vector<HintPoint> r;
};

HintRun run(const std::vector<Contour> &contours, int16_t ymin, int16_t ymax, int16_t w,
        std::vector<uint16_t> hpairs = {}, std::vector<uint16_t> vpairs = {})
{
    HintRun out;
    out.r = records_of(contours);
    HintHeader header{(int16_t)out.r.size(), w, ymin, ymax};
    HintZones zones{700, 500, -200, 1000};
    HintBase base{0, 0};
    HintPairList hp{(int32_t)hpairs.size() / 2, hpairs.data()};
    HintPairList vp{(int32_t)vpairs.size() / 2, vpairs.data()};
    hint_stem_list(out.r.data(), (int32_t)out.r.size(), &header, &zones, 0, &hp, &vp, &base,
                   &out.h, &out.v, 1);
    return out;
}

bool has(const HintStemList &l, int pos, int width)
{
    for (int i = 0; i < l.count; ++i)
        if (l.position[i] == pos && l.width[i] == width)
            return true;
    return false;
}

TEST(HintStemList, GhostsAndDefaultStems)
{
    // A bar from 0 to 300 high and 200 wide.
    Contour bar = {{0, 0}, {200, 0}, {200, 300}, {0, 300}};
    HintRun a = run({bar}, 0, 300, 200, {1, 4});
    EXPECT_TRUE(has(a.h, 0, 300));
    // The stem already has an edge on the baseline: no ghost there.
    EXPECT_FALSE(has(a.h, 0, 20));
    // No vertical pairs or partners: one stem over the width.
    ASSERT_EQ(a.v.count, 1);
    EXPECT_TRUE(has(a.v, 0, 200));

    // No stems: the baseline ghost; a top 10 above zone_a: the overshoot
    // ghost ending at the top.
    Contour tall = {{0, 0}, {200, 0}, {100, 710}};
    HintRun b = run({tall}, 0, 710, 200);
    EXPECT_TRUE(has(b.h, 0, 20));
    EXPECT_TRUE(has(b.h, 690, 20));

    // A pair from the baseline to zone_b is not a stem itself, but sets the
    // ghost at zone_b.
    Contour x = {{0, 0}, {200, 0}, {200, 500}, {0, 500}};
    HintRun c = run({x}, 0, 500, 200, {1, 4});
    EXPECT_FALSE(has(c.h, 0, 500));
    EXPECT_TRUE(has(c.h, 480, 20));
}

TEST(HintStemList, PairEntries)
{
    Contour bar = {{0, 100}, {200, 100}, {200, 180}, {0, 180}};
    // Twice the same stem, once reversed: listed once.
    HintRun a = run({bar}, 100, 180, 200, {1, 4, 3, 2});
    int found = 0;
    for (int i = 0; i < a.h.count; ++i)
        found += a.h.position[i] == 100 && a.h.width[i] == 80;
    EXPECT_EQ(found, 1);
    // The start, its end record and the flat neighbour share the number.
    int s = a.r[0].hstem;
    ASSERT_GT(s, 0);
    EXPECT_EQ(a.h.position[s - 1], 100);
    EXPECT_EQ(a.r[1].hstem, s);
    EXPECT_EQ(a.r[4].hstem, s);

    // A zone code whose height no point has adds no stem.
    HintRun b = run({bar}, 100, 180, 200, {254, 1});
    EXPECT_FALSE(has(b.h, 100, 600));
}

TEST(HintStemList, NegativePositionsSortFirst)
{
    Contour low = {{0, -150}, {100, -150}, {100, -60}, {0, -60}};
    Contour high = {{300, 200}, {400, 200}, {400, 260}, {300, 260}};
    HintRun a = run({high, low}, -150, 260, 400, {1, 4, 6, 9});
    ASSERT_GE(a.h.count, 2);
    for (int i = 1; i < a.h.count; ++i)
        EXPECT_LT(a.h.position[i - 1], a.h.position[i]);
    EXPECT_EQ(a.h.position[0], -150);
    EXPECT_EQ(a.h.width[0], 90);
    // Records follow their stem to its new place.
    EXPECT_EQ(a.h.position[a.r[5].hstem - 1], -150);
    EXPECT_EQ(a.h.position[a.r[0].hstem - 1], 200);
}

// Bars 5 high, 10 apart, each named by a pair: the list holds 250 stems a
// direction and says so when more were found.
TEST(HintStemList, FullListEndsWithStatus)
{
    for (int bars : {250, 251}) {
        std::vector<Contour> contours;
        std::vector<uint16_t> pairs;
        for (int k = 0; k < bars; ++k) {
            contours.push_back({{0, 10 * k}, {200, 10 * k}, {200, 10 * k + 5}, {0, 10 * k + 5}});
            pairs.push_back((uint16_t)(5 * k + 1));
            pairs.push_back((uint16_t)(5 * k + 4));
        }
        std::vector<HintPoint> r = records_of(contours);
        HintHeader header{(int16_t)r.size(), 200, 0, (int16_t)(10 * (bars - 1) + 5)};
        HintZones zones{700, 500, -200, 1000};
        HintBase base{0, 0};
        HintPairList hp{bars, pairs.data()}, vp{0, nullptr};
        HintStemList h{}, v{};
        const int32_t status = hint_stem_list(r.data(), (int32_t)r.size(), &header, &zones, 0,
                                              &hp, &vp, &base, &h, &v, 1);
        EXPECT_EQ(status, bars > HINT_MAX_STEMS ? HINT_ERR_STEMS : 0) << bars;
        EXPECT_EQ(h.count, HINT_MAX_STEMS) << bars;
        EXPECT_EQ(h.position[HINT_MAX_STEMS - 1], 10 * (HINT_MAX_STEMS - 1)) << bars;
    }
}

} // namespace
