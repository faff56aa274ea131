// Width clustering, the parameter import and the small numeric routines.
#include "stems/stem_lists.h"
#include "stems/stem_widths_cluster.h"

#include "outline/zyvmalloc.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The centre is midway between the smallest and largest width, and half_plus_one is half their
// distance plus 1: 100 to 126 gives 113 and 13 + 1 = 14. The rounded value follows the dominant
// run instead, here 100 and 102, giving 101.
struct Cluster {
    double centre, half_plus_one;
    int32_t rounded;
};

struct ClusterCase {
    const char *name;
    std::vector<double> widths;
    int32_t start;
    // 2010 is expected where several runs merge into one cluster. The list is filled all the same,
    // so callers cannot treat it as a failure.
    int32_t status;
    std::vector<Cluster> clusters;
};

TEST(StemWidthClustering, ClustersOfTheTable)
{
    // Clusters come out in ascending order whatever the input order: 200, 100 yields 100 first.
    // The keys quoted below fit steps of 25, as 50 has key 2 and 100 has key 4.
    const std::vector<ClusterCase> cases = {
        // Keys 4, 4, 5: one cluster of kind 1; the first run dominates.
        {"neighbouring keys merge", {126, 100, 102}, 0, 2010, {{113, 14, 101}}},
        {"far apart", {200, 100}, 0, 0, {{100, 1, 100}, {200, 1, 200}}},
        {"one run reaching the last key", {100, 101}, 0, 0, {{100, 1, 100}}},
        {"one width", {87.4}, 0, 0, {{87.4, 1, 87}}},
        {"start skips the first widths", {500, 100, 200}, 1, 0, {{100, 1, 100}, {200, 1, 200}}},
        // Keys 2, 4, 4 (step 2): two runs; the second dominates.
        {"keys two apart", {50, 100, 104, 300}, 0, 2010, {{77, 28, 102}, {300, 1, 300}}},
        // Keys 4, 5, 6: three runs in one cluster.
        {"three runs", {100, 125, 150, 400}, 0, 2010, {{125, 26, 125}, {400, 1, 400}}},
        {"a run of equal keys alone", {100, 101, 300}, 0, 0, {{100.5, 1.5, 101}, {300, 1, 300}}},
        {"nothing from start on", {100}, 1, 0, {}},
    };
    for (const ClusterCase &c : cases) {
        SCOPED_TRACE(c.name);
        StemWidthList list{};
        StemWidthSet set{(int32_t)c.widths.size(), c.widths.data()};
        EXPECT_EQ(c.status, cluster_widths(&set, &list, nullptr, c.start, 0));
        ASSERT_EQ(c.clusters.size(), list.count);
        for (size_t i = 0; i < c.clusters.size(); ++i) {
            EXPECT_DOUBLE_EQ(c.clusters[i].centre, list.values[i]);
            EXPECT_DOUBLE_EQ(c.clusters[i].half_plus_one, list.values2[i]);
            EXPECT_EQ(c.clusters[i].rounded, list.marks[i]);
        }
        stem_widths_free(&list);
    }
}

TEST(StemParamImport, FlagsByCode)
{
    struct Case {
        int32_t code, p6, p19, p74;
        int16_t flags;
    };
    // The flags field is a signed 16-bit integer, so values with the top bit set need a cast:
    // 0x8000 is stored as -32768, and braces would reject the bare constant as narrowing.
    const Case cases[] = {{11, 0, 0, 0, 0x5},  {12, 0, 0, 0, 0x9},          {14, 0, 0, 0, 0x4009},
                          {21, 0, 0, 0, 0x20}, {23, 0, 0, 0, 0x4040},       {24, 0, 0, 0, (int16_t)0x8000},
                          {26, 0, 0, 0, (int16_t)0xC000}, {0, 11, 3, 1, 0x710}, {0, 1, 0, 0, 0x200}};
    for (const Case &c : cases) {
        // The table holds untyped pointers to the values. Entries a case does not supply stay
        // null, and 80 slots cover the highest index used, 74.
        std::vector<const void *> e(80, nullptr);
        e[8] = &c.code;
        e[6] = &c.p6;
        e[19] = &c.p19;
        e[74] = &c.p74;
        StemParamTable t{e.data(), (int32_t)e.size()};
        StemParams p{};
        flags_from_table(&p, &t);
        EXPECT_EQ(c.flags, p.flags) << c.code;
    }
}

TEST(StemParamImport, UnitsFromTheCode26)
{
    int32_t code = 26, upm_x = 500, upm_y = 250;
    float upm = 1000.7f, extent = 50.0f;
    std::vector<const void *> e(80, nullptr);
    e[8] = &code;
    e[33] = &upm_x;
    e[34] = &upm_y;
    e[16] = &upm;
    e[20] = &extent;
    StemParamTable t{e.data(), (int32_t)e.size()};
    StemParams p{};
    EXPECT_EQ(0, params_from_table(&p, &t));
    // The fraction is cut off, not rounded to 1001, and the 500 and 250 of entries 33 and 34 do
    // not show in the result. x_factor keeps the lost part: 1000.7 / 1000 = 1.0007.
    EXPECT_EQ(1000, p.upm_x);
    EXPECT_EQ(1000, p.upm_y);
    EXPECT_NEAR(1.0007, p.x_factor, 1e-6);
    EXPECT_DOUBLE_EQ(10.0, p.zone_tolerance);
    EXPECT_DOUBLE_EQ(100.0, p.len100);
}

TEST(StemSmallRoutines, RoundingAndMarks)
{
    // Halves round away from zero: 25 / 10 is 2.5 steps and gives 3, and -25 gives -3. Values
    // beyond 16 bits are clamped, not wrapped.
    EXPECT_EQ(3, round_steps(25, 10));
    EXPECT_EQ(-3, round_steps(-25, 10));
    EXPECT_EQ(-3, round_d_to_i16(-2.5));
    EXPECT_EQ(32767, round_d_to_i16(1e9));
    int32_t marks[] = {4, 7, 7, 2};
    double vals[4] = {};
    StemSampleList s{4, 4, vals, marks};
    int32_t first = -1, count = -1;
    EXPECT_EQ(2, find_mark(&s, 7, &first, &count));
    EXPECT_EQ(1, first);
    // A missing mark also sets first to 0, which is a valid index, so callers must test the
    // returned count.
    EXPECT_EQ(0, find_mark(&s, 9, &first, &count));
    EXPECT_EQ(0, first);
    void *p = zyvmalloc(8);
    // The block's address is passed because resizing may move it. Success is 1 here, unlike the 0
    // of the list routines.
    EXPECT_EQ(1, resize_block(&p, 64));
    free_and_null(&p);
}

} // namespace
