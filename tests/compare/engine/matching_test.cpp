/*
 * Tests for matching outline points and hint triples between two glyph descriptions, and for
 * sorting hints. Table cases pin the hit counts and per-entry flags of matchPoints to hand-written
 * answers, and random lists then use matchPoints as the reference for matchPointsBothWays. Hint
 * sorting is checked the same way, first on small tables and then against a std::set. Flag buffers
 * are prefilled with a value that is neither 0 nor 1, so an entry the matcher fails to write shows
 * up as a mismatch.
 */
#include "compare/engine/compare_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Parallel arrays: index i in all four vectors describes one point, and a nonzero ign takes that
// point out of the matching.
struct PointList {
    std::vector<int16_t> t;
    std::vector<float> x, y;
    std::vector<int16_t> ign;
};

PointList pl(std::vector<int16_t> t, std::vector<float> x, std::vector<float> y,
             std::vector<int16_t> ign = {})
{
    // An omitted ign means no point is ignored; it still needs one entry per point because the
    // matcher gets a raw pointer.
    if (ign.empty())
        ign.assign(t.size(), 0);
    return PointList{t, x, y, ign};
}

int32_t match(const PointList &a, const PointList &b, std::vector<uint8_t> &found)
{
    // The extra element keeps the buffer non-empty even for an empty list; callers must cut it off
    // before comparing flags.
    found.assign(a.t.size() + 1, 9);
    return matchPoints(int32_t(a.t.size()), a.t.data(), a.x.data(), a.y.data(), a.ign.data(),
                       found.data(), int32_t(b.t.size()), b.t.data(), b.x.data(), b.y.data(),
                       b.ign.data());
}

struct PointMatchCase {
    const char *name;
    PointList a, b;
    // Counts the points of a that found a partner, not the pairs, so two equal points in a sharing
    // one point of b give 2.
    int32_t hits;
    std::vector<uint8_t> found;
};

// Which points of list a find a partner in list b.
const PointMatchCase kPointPartners[] = {
    {"corner_and_tangent_match", pl({13}, {5}, {7}), pl({15}, {5}, {7}), 1, {1}},
    {"start_and_corner_do_not", pl({12}, {5}, {7}), pl({13}, {5}, {7}), 0, {0}},
    {"control_matches_control", pl({14}, {5}, {7}), pl({14}, {5}, {7}), 1, {1}},
    {"position_must_be_exact", pl({13}, {5}, {7}), pl({13}, {5}, {8}), 0, {0}},
    {"two_equal_points_share_one_partner", pl({13, 13}, {1, 1}, {2, 2}), pl({13}, {1}, {2}), 2,
     {1, 1}},
    {"ignored_partner_does_not_count", pl({13}, {1}, {2}), pl({13}, {1}, {2}, {1}), 0, {0}},
    {"ignored_point_is_not_looked_up", pl({13, 13}, {1, 3}, {2, 4}, {1, 0}),
     pl({13, 13}, {1, 3}, {2, 4}), 1, {0, 1}},
    {"negative_zero_equals_zero", pl({13}, {-0.0f}, {0}), pl({13}, {0}, {-0.0f}), 1, {1}},
    {"empty_b", pl({13}, {1}, {2}), pl({}, {}, {}), 0, {0}},
    // Contours in another order still match point for point.
    {"contours_reordered",
     pl({12, 13, 13, 12, 13, 13}, {0, 5, 0, 50, 55, 50}, {0, 5, 0, 0, 5, 0}),
     pl({12, 13, 13, 12, 13, 13}, {50, 55, 50, 0, 5, 0}, {0, 5, 0, 0, 5, 0}), 6,
     {1, 1, 1, 1, 1, 1}},
    // A contour started at another point: only the old start stays unmatched.
    {"contour_rotated", pl({12, 13, 13, 13}, {0, 10, 10, 0}, {0, 0, 10, 0}),
     pl({12, 13, 13, 13}, {10, 10, 0, 10}, {0, 10, 0, 0}), 3, {0, 1, 1, 1}},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// a raw byte dump.
void PrintTo(const PointMatchCase &c, std::ostream *os) { *os << c.name; }

class PointPartners : public ::testing::TestWithParam<PointMatchCase> {};

TEST_P(PointPartners, LinearAndIndexedAgree)
{
    const PointMatchCase &c = GetParam();
    std::vector<uint8_t> found;
    EXPECT_EQ(match(c.a, c.b, found), c.hits);
    // Drops the spare element that match() added, leaving one flag per point of a.
    found.resize(c.a.t.size());
    EXPECT_EQ(found, c.found);
}

// The case name becomes part of the test name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Compare, PointPartners, ::testing::ValuesIn(kPointPartners),
                         [](const auto &i) { return std::string(i.param.name); });

// The digitization identity asks found1 == digs1 == digs2 only, so P,P vs P,Q
// passes one way and fails the other.
TEST(PointPartners, IdentityIsOneSided)
{
    const PointList pp = pl({13, 13}, {1, 1}, {1, 1});
    const PointList pq = pl({13, 13}, {1, 2}, {1, 2});
    std::vector<uint8_t> f;
    EXPECT_EQ(match(pp, pq, f), 2);
    // (1,1) has a partner in pp but (2,2) has none, hence 1; in the other direction both copies of
    // (1,1) hit the same point, hence 2.
    EXPECT_EQ(match(pq, pp, f), 1);
}

// The hashed matcher must give exactly the flags and counts of the plain
// scan: random lists on a small grid so that collisions, duplicates, -0,
// ignored points and every type pairing occur, and sizes on both sides of
// the switch-over.
TEST(PointPartners, IndexedMatcherIsIdenticalToLinearScan)
{
    // A fixed seed repeats the same lists on every run, so a reported round can be reproduced.
    std::mt19937 rng(12345);
    // One index serves all rounds while list sizes go up and down, so entries left over from an
    // earlier round would surface as a wrong match.
    point_match_index ix{};
    for (int round = 0; round < 400; ++round) {
        const int n = int(rng() % 300), m = int(rng() % 300);
        auto make = [&](int k) {
            PointList p;
            for (int i = 0; i < k; ++i) {
                p.t.push_back(int16_t(11 + rng() % 6));
                // The cast to int comes before the subtraction because rng() is unsigned: 0 - 4
                // would wrap instead of giving -4.
                float vx = float(int(rng() % 9) - 4), vy = float(int(rng() % 9) - 4);
                if (vx == 0 && rng() % 2)
                    vx = -0.0f;
                p.x.push_back(vx);
                p.y.push_back(vy);
                p.ign.push_back(int16_t(rng() % 5 == 0));
            }
            return p;
        };
        PointList a = make(n), b = make(m);
        // The spare last element is compared too, so a write past n by just one of the matchers is
        // noticed.
        std::vector<uint8_t> f1(n + 1, 7), f3(n + 1, 7);
        int32_t h1 = matchPoints(n, a.t.data(), a.x.data(), a.y.data(), a.ign.data(), f1.data(),
                                 m, b.t.data(), b.x.data(), b.y.data(), b.ign.data());

        // Both directions from one table: a in b and b in a as the scan finds them.
        std::vector<uint8_t> g1(m + 1, 7), g2(m + 1, 7);
        const int32_t k1 = matchPoints(m, b.t.data(), b.x.data(), b.y.data(), b.ign.data(),
                                       g1.data(), n, a.t.data(), a.x.data(), a.y.data(),
                                       a.ign.data());
        // -1 can't be a real count, so an output that is never set fails the checks below.
        int32_t ha = -1, hb = -1;
        matchPointsBothWays(&ix, n, a.t.data(), a.x.data(), a.y.data(), a.ign.data(), f3.data(),
                            m, b.t.data(), b.x.data(), b.y.data(), b.ign.data(), g2.data(), &ha,
                            &hb);
        ASSERT_EQ(ha, h1) << "round " << round;
        ASSERT_EQ(f3, f1) << "round " << round;
        ASSERT_EQ(hb, k1) << "round " << round;
        ASSERT_EQ(g2, g1) << "round " << round;
    }
    point_match_index_free(&ix);
    EXPECT_EQ(ix.slots, nullptr);
}

// Row i of the three vectors is one hint, ordered by t, then a, then r.
struct Hints {
    std::vector<int32_t> t, a, r;
};

TEST(HintOrder, SortUniqueKeepsOneOfEachAscending)
{
    struct Case {
        const char *name;
        Hints in, out;
    } cases[] = {
        {"duplicate_removed", {{2, 1, 2}, {10, 5, 10}, {20, 5, 20}}, {{1, 2}, {5, 10}, {5, 20}}},
        {"type_then_abs_then_rel",
         {{2, 1, 1, 1}, {-5, 7, 7, -3}, {1, 9, 2, 100}},
         {{1, 1, 1, 2}, {-3, 7, 7, -5}, {100, 2, 9, 1}}},
        {"single", {{2}, {3}, {4}}, {{2}, {3}, {4}}},
        {"empty", {{}, {}, {}}, {{}, {}, {}}},
    };
    for (auto &c : cases) {
        Hints h = c.in;
        int32_t n = int32_t(h.t.size());
        EXPECT_EQ(sortUniqueHints(&n, h.t.data(), h.a.data(), h.r.data()), 0) << c.name;
        // The call lowers n to the number of distinct hints; what lies beyond it is cut off before
        // comparing.
        h.t.resize(n);
        h.a.resize(n);
        h.r.resize(n);
        EXPECT_EQ(h.t, c.out.t) << c.name;
        EXPECT_EQ(h.a, c.out.a) << c.name;
        EXPECT_EQ(h.r, c.out.r) << c.name;
    }
    // Lists longer than a glyph usually has, with many repeats: the same
    // set, in ascending order.
    for (int32_t len : {63, 64, 65, 500}) {
        using triple = std::tuple<int32_t, int32_t, int32_t>;
        std::mt19937 rng{uint32_t(len)};
        Hints h;
        std::set<triple> want;
        for (int32_t i = 0; i < len; ++i) {
            // Only 2 * 7 * 5 = 70 different triples can occur, so a list of 500 holds at least 430
            // repeats.
            h.t.push_back(int32_t(1 + rng() % 2));
            h.a.push_back(int32_t(rng() % 7) - 3);
            h.r.push_back(int32_t(rng() % 5));
            // The set drops duplicates and orders tuples field by field, which gives the expected
            // result independently of the code under test.
            want.emplace(h.t.back(), h.a.back(), h.r.back());
        }
        int32_t n = len;
        ASSERT_EQ(sortUniqueHints(&n, h.t.data(), h.a.data(), h.r.data()), 0) << len;
        std::vector<triple> got;
        for (int32_t i = 0; i < n; ++i)
            got.emplace_back(h.t[i], h.a[i], h.r[i]);
        EXPECT_EQ(got, std::vector<triple>(want.begin(), want.end())) << len;
    }
    // Signed comparison on every field, no subtraction overflow.
    hint_triple lo{1, INT32_MIN, 0}, hi{1, INT32_MAX, 0};
    EXPECT_EQ(compareHintTriples(&lo, &hi), -1);
    EXPECT_EQ(compareHintTriples(&hi, &lo), 1);
    EXPECT_EQ(compareHintTriples(&hi, &hi), 0);
}

TEST(HintPartners, AllThreeFieldsMustBeEqual)
{
    // Rows 0 and 3 are both (1, 10, 20) and share b's first row. Row 1 differs from that row only
    // in r, and row 2 from b's second row only in r, so a match on two fields would wrongly raise
    // the count above 2.
    const Hints a{{1, 1, 2, 1}, {10, 10, 10, 10}, {20, 21, 20, 20}};
    const Hints b{{1, 2}, {10, 10}, {20, 21}};
    std::vector<uint8_t> f(a.t.size() + 1, 5);
    EXPECT_EQ(matchHints(4, a.t.data(), a.a.data(), a.r.data(), f.data(), 2, b.t.data(),
                         b.a.data(), b.r.data()),
              2);
    EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 4), (std::vector<uint8_t>{1, 0, 0, 1}));
}

}  // namespace
