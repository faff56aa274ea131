// Edge fitting passes: grid centring, reference hand-over, the symmetric
// width change, equal-edge resolution, the order of overlapping edges and
// the chain scaling of the scaled lists.
#include "stem_test_support.h"

#include "stems/stem_fitting.h"

#include <cmath>
#include <vector>

using namespace stemtest;

namespace {

const uint16_t kRef = EF_REFERENCE | EF_USED;

using StemFitting = StemStateTest;

}  // namespace

TEST(StemGridUnits, SnapAndCountGuardTheGrid)
{
    EXPECT_EQ(stem_snap_grid(7.5, 5), 10);
    EXPECT_EQ(stem_snap_grid(-7.5, 5), -10);
    EXPECT_EQ(stem_snap_grid(7.4, 0), 7.4);
    EXPECT_EQ(stem_grid_units(-12.5, 5), -3);
    EXPECT_EQ(stem_grid_units(12, 0), 0);
    EXPECT_EQ(stem_grid_units(1e300, 1e-300), INT32_MAX);
    EXPECT_EQ(stem_grid_units(std::nan(""), 1), 0);
}

// A reference at 100 with dependents at 150 (fitted 152) and 200 (fitted
// 206): centring moves it by the mean of the extreme half width changes,
// unless it or a dependent lies on the outline's bounds and the 1000 flag
// is clear.  Outside modes -20..-30 or off grid 1 nothing is centred.
TEST_F(StemFitting, GridCentring)
{
    struct Case {
        int32_t flag1000, mode;
        double g, lo, hi;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {1, -20, 1, 100, 300, {98, 150, 204}},  // bounds ignored with the flag
        {0, -20, 1, 0, 300, {98, 150, 204}},
        {0, -30, 1, 100, 300, {100, 152, 206}}, // the reference on lo stays
        {0, -25, 1, 0, 200, {94, 146, 200}},    // the dependent lands on hi
        {0, -5, 1, 0, 300, {100, 152, 206}},
        {0, -20, 2, 0, 300, {100, 152, 206}},
        {0, 0, 1, 0, 300, {100, 152, 206}},
        {0, -31, 1, 0, 300, {100, 152, 206}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        Edges e({{100, 100, -1, kRef}, {150, 152, 0}, {200, 206, 0}});
        EXPECT_EQ(stem_grid_fit_edges(c.flag1000, c.mode, nullptr, &e.l, c.g, c.lo, c.hi), 0);
        EXPECT_EQ(e.new_positions(), c.expected);
    }
}

// References A at 300 and B at 100 whose single dependent lies at 300: B
// becomes the dependent of its former dependent.  Above -20 that edge is
// rounded first; in mode -1 off grid 1 the unit count comes from the old
// positions.
TEST_F(StemFitting, HandOver)
{
    struct Case {
        int32_t mode;
        double g;
        double b_new, t_new;
    };
    for (const Case &c : {Case{-5, 1, 99, 300}, Case{-1, 2, 100, 300}, Case{-20, 2, 99.4, 301.4}}) {
        SCOPED_TRACE(c.mode);
        Edges e({{100, 100, -1, kRef}, {300, 301.4, 0}, {300, 300, -1, kRef}, {400, 400, 2}});
        ASSERT_EQ(stem_grid_fit_edges(0, c.mode, nullptr, &e.l, c.g, -1000, 1000), 0);
        EXPECT_TRUE(e[0].flags & EF_DEPENDENT);
        EXPECT_FALSE(e[0].flags & EF_REFERENCE);
        EXPECT_EQ(e[0].partner, 1);
        EXPECT_TRUE(e[1].flags & EF_REFERENCE);
        EXPECT_FALSE(e[1].flags & EF_DEPENDENT);
        EXPECT_EQ(e.links(1), std::vector<int32_t>{0});
        EXPECT_EQ(e[1].new_pos, c.t_new);
        EXPECT_NEAR(e[0].new_pos, c.b_new, 1e-9);
        EXPECT_EQ(e.links(2), std::vector<int32_t>{3}); // A keeps its stem
    }
}

// Pass 2: a stem whose dependents all sit on the first reference's
// position moves them onto its new position and follows with its
// reference; mode -1 skips the pass.
TEST_F(StemFitting, SharedFirstReference)
{
    struct Case {
        int32_t mode;
        std::vector<double> expected;
    };
    for (const Case &c : {Case{-5, {102, 102, 102, 184}}, Case{-1, {102, 99, 99, 181}}}) {
        Edges e({{100, 102, -1, kRef}, {100, 99, 3}, {100, 99, 3}, {180, 181, -1, kRef}});
        ASSERT_EQ(stem_grid_fit_edges(0, c.mode, nullptr, &e.l, 1, -1000, 1000), 0);
        EXPECT_EQ(e.new_positions(), c.expected) << c.mode;
    }
}

// Mode -10: two overlapping stems of opposite orientation, each 80 wide
// and fitted 90 wide, widen by 5 on each side about their old centres;
// stems side by side, or in another mode, are left alone.
TEST_F(StemFitting, SymmetricWidthChange)
{
    struct Case {
        int32_t mode;
        std::vector<EdgeSpec> edges;
        std::vector<double> expected;
    };
    const std::vector<EdgeSpec> overlapping = {
        {100, 100, -1, kRef}, {120, 110, 3}, {180, 190, 0}, {200, 200, -1, kRef}};
    const Case cases[] = {
        {-10, overlapping, {95, 115, 185, 205}},
        {-5, overlapping, {100, 110, 190, 200}},
        {-10,
         {{100, 100, -1, kRef}, {180, 190, 0}, {320, 310, 3}, {400, 400, -1, kRef}},
         {100, 190, 310, 400}},
    };
    for (const Case &c : cases) {
        Edges e(c.edges);
        ASSERT_EQ(stem_grid_fit_edges(0, c.mode, nullptr, &e.l, 1, -1000, 1000), 0);
        EXPECT_EQ(e.new_positions(), c.expected);
    }
}

// Equal positions: free edges at one position give one reference at the
// rounded position; a reference takes over free edges at its position.
TEST_F(StemFitting, EqualEdgeGroups)
{
    StemRun r;
    Outline o;
    o.rect(100, 0, 300, 500);
    ASSERT_EQ(r.load(o, 1000), 0);
    {
        Edges e({{100.4, 0, -1}, {100.4, 0, -1}, {100.4, 0, -1}, {200, 0, -1}});
        ASSERT_EQ(stem_resolve_equal_edges(&r.points, &e.l, &r.params, 1, 1), 0);
        ASSERT_EQ(e.l.used, 2);
        EXPECT_EQ(e.new_positions(), (std::vector<double>{100, 200}));
        EXPECT_EQ(e[0].flags & kRef, kRef);
    }
    {
        // A free edge and another stem's dependent at a reference's
        // position are removed, the dependent unlinked first.
        Edges e({{100, 100, -1, kRef},
                 {100, 0, -1},
                 {100, 100, 3},
                 {150, 150, -1, kRef},
                 {220, 220, 3},
                 {300, 300, 0}});
        ASSERT_EQ(stem_resolve_equal_edges(&r.points, &e.l, &r.params, 1, 1), 0);
        ASSERT_EQ(e.l.used, 4);
        EXPECT_EQ(e.links(0), std::vector<int32_t>{3});
        EXPECT_EQ(e[1].pos, 150);
        EXPECT_EQ(e.links(1), std::vector<int32_t>{2});
        EXPECT_EQ(e[2].partner, 1);
        EXPECT_EQ(e[3].partner, 0);
    }
}

// Two references whose new positions are 100.00 and 100.05: the first,
// without dependents, is removed and its points move to the second's
// position (the closing point's twin with them); with dependents it hands
// them to the second.
TEST_F(StemFitting, NearEqualReferencesMerge)
{
    StemRun r;
    Outline o;
    o.rect(100, 0, 300, 500);
    ASSERT_EQ(r.load(o, 1000), 0);
    {
        Edges e({{100, 100, -1, kRef}, {100.05, 100.05, -1, kRef}});
        e.l.items[0].point1 = 3;
        e.l.items[0].point2 = 4;
        ASSERT_EQ(stem_resolve_equal_edges(&r.points, &e.l, &r.params, 1, 1), 0);
        ASSERT_EQ(e.l.used, 1);
        EXPECT_EQ(e[0].pos, 100.05);
        for (int32_t p : {0, 3, 4})
            EXPECT_EQ(r.points.arrays.x[p], 100.05) << p;
    }
    {
        Edges e({{100, 100, -1, kRef}, {100.05, 100.05, -1, kRef}, {200, 200, 0}, {250, 250, 1}});
        ASSERT_EQ(stem_resolve_equal_edges(&r.points, &e.l, &r.params, 1, 1), 0);
        ASSERT_EQ(e.l.used, 3);
        EXPECT_EQ(e.links(0), (std::vector<int32_t>{2, 1}));
        EXPECT_EQ(e[1].partner, 0);
        EXPECT_EQ(e[2].partner, 0);
    }
}

// Overlapping edges whose new positions cross: the later ones move up by
// the rounded overlap plus two; edges side by side are left alone.
TEST_F(StemFitting, KeepEdgeOrder)
{
    struct Case {
        double extent0;
        std::vector<double> expected;
    };
    for (const Case &c : {Case{50, {105.2, 107, 206}}, Case{150, {105.2, 101, 200}}}) {
        Edges e({{100, 105.2, -1}, {102, 101, -1, 0, c.extent0, c.extent0 + 40}, {200, 200, -1}});
        stem_keep_edge_order(&e.l);
        EXPECT_EQ(e.new_positions(), c.expected);
    }
}

// Chain scaling by the global factor 2: a pair at 100 and 150 whose
// partners name each other spreads to 75 and 175; a second entry at 150
// joins its position and is removed.
TEST_F(StemFitting, ChainScaling)
{
    stem_set_scales(0, 2);
    Edges e({{100, 0, -1}, {150, 0, -1}, {150, 0, -1}});
    e.l.items[0].partner = 150;
    e.l.items[1].partner = 100;
    e.l.items[2].partner = -999999;
    e.l.items[2].flags = EF_CHAIN;
    ASSERT_EQ(stem_scale_edge_chains(&e.l), 0);
    ASSERT_EQ(e.l.used, 2);
    EXPECT_EQ(e.new_positions(), (std::vector<double>{75, 175}));
    EXPECT_EQ(e[0].flags & (EF_CHAIN | EF_USED | EF_DROP), 0);
    stem_set_scales(0, 0);
    EXPECT_EQ(stem_scale_edge_chains(&e.l), 0);
    EXPECT_EQ(e.l.used, 2);
}
