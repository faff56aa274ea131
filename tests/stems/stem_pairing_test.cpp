#include "stem_test_support.h"

using namespace stemtest;

namespace {

using StemStraightStems = StemStateTest;

using Stems = std::vector<std::pair<double, double>>;

}  // namespace

TEST_F(StemStraightStems, RectanglesPairTheirSides)
{
    struct Case {
        const char *name;
        float w, h;
        Stems vertical, horizontal;
    };
    const Case cases[] = {
        // Short sides below 0.2 of the width form no stem.
        {"tall bar", 100, 1000, {{0, 100}}, {}},
        // Width 120 exceeds the common extent 100 and the corner score is 7.
        {"flat bar", 120, 100, {}, {{0, 100}}},
        {"square", 100, 100, {{0, 100}}, {{0, 100}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Outline o;
        o.rect(0, 0, c.w, c.h);
        StemRun r;
        ASSERT_EQ(r.all(o, 1000), 0);
        EXPECT_EQ(stems_of(r.vertical), c.vertical);
        EXPECT_EQ(stems_of(r.horizontal), c.horizontal);
    }
}

TEST_F(StemStraightStems, EdgeSidesReferenceAndPlacement)
{
    // A tall bar at x 10.5 .. 110.5: the left edge runs down, the right up.
    Outline o;
    o.rect(10.5f, 0, 110.5f, 1000);
    StemRun r;
    ASSERT_EQ(r.all(o, 1000), 0);
    ASSERT_EQ(r.vertical.used, 2);
    const StemEdge &left = r.vertical.items[0], &right = r.vertical.items[1];
    EXPECT_EQ(left.flags & (EF_LEFT | EF_RIGHT), EF_LEFT);
    EXPECT_EQ(right.flags & (EF_LEFT | EF_RIGHT), EF_RIGHT);
    EXPECT_EQ(left.point1, 3);
    EXPECT_EQ(left.point2, 4);
    // Equal lengths: the first edge is the reference, on the grid.
    EXPECT_EQ(left.flags & (EF_REFERENCE | EF_PAIRED | EF_USED),
              EF_REFERENCE | EF_PAIRED | EF_USED);
    EXPECT_EQ(right.flags & (EF_DEPENDENT | EF_USED), EF_DEPENDENT | EF_USED);
    EXPECT_EQ(right.partner, 0);
    EXPECT_DOUBLE_EQ(left.new_pos, 11);
    EXPECT_DOUBLE_EQ(right.new_pos, 111);
    // The horizontal sides are edges without a stem; their new position is
    // their position.
    ASSERT_EQ(r.horizontal.used, 2);
    EXPECT_EQ(r.horizontal.items[0].flags, EF_BOTTOM);
    EXPECT_EQ(r.horizontal.items[1].flags, EF_TOP);
    EXPECT_EQ(r.horizontal.items[1].new_pos, 1000);
    // Without a recording flag no sample is kept; with 0x8 the width is.
    EXPECT_EQ(r.samples_x.count, 0);

    StemRun q;
    ASSERT_EQ(q.load(o, 1000), 0);
    q.params.flags |= 0x8;
    ASSERT_EQ(q.classify(), 0);
    ASSERT_EQ(q.analyse(), 0);
    ASSERT_EQ(q.samples_x.count, 1);
    EXPECT_DOUBLE_EQ(q.samples_x.values[0], 100);
    EXPECT_EQ(q.samples_x.marks[0], 1);
}

TEST_F(StemStraightStems, NearerFirstEdgeTakesTheStemAndTheFarOneIsAttached)
{
    // Left edges at x 0 (y 0..400) and x 20 (y 500..1000), joined by a
    // slope; right edge at 100.
    Outline o;
    o.polygon({{0, 0}, {100, 0}, {100, 1000}, {20, 1000}, {20, 500}, {0, 400}});
    StemRun r;
    ASSERT_EQ(r.all(o, 1000), 0);
    ASSERT_EQ(r.vertical.used, 3);
    const StemEdge *e = r.vertical.items;
    EXPECT_EQ(e[0].pos, 0);
    EXPECT_EQ(e[1].pos, 20);
    EXPECT_EQ(e[2].pos, 100);
    // The right edge is the longer one: the reference.  Its first dependent
    // is the edge at 20; the edge at 0 is attached afterwards.
    EXPECT_TRUE(e[2].flags & EF_REFERENCE);
    ASSERT_EQ(e[2].link_count, 2);
    EXPECT_EQ(e[2].links[0], 1);
    EXPECT_EQ(e[2].links[1], 0);
    EXPECT_DOUBLE_EQ(e[1].new_pos, 20);
    EXPECT_DOUBLE_EQ(e[0].new_pos, 0);
    EXPECT_EQ(stems_of(r.vertical), (Stems{{0, 100}, {20, 100}}));
}

TEST_F(StemStraightStems, StackedBarsPairTheirOwnSides)
{
    // Two bars one above the other; the right side of the lower one and the
    // left side of the upper one share x = 100 and only touch.
    Outline o;
    o.rect(0, 0, 100, 500);
    o.rect(100, 500, 200, 1000);
    StemRun r;
    ASSERT_EQ(r.all(o, 1000), 0);
    EXPECT_EQ(stems_of(r.vertical), (Stems{{0, 100}, {100, 200}}));
}

TEST(StemExtentOverlap, Table)
{
    struct Case {
        double a[2], b[2];
        int32_t result;
    };
    const Case cases[] = {
        {{0, 100}, {95, 300}, 1},  // 300 > 10 x 5
        {{0, 100}, {50, 300}, 0},
        {{100, 0}, {0, 100}, 0},
        {{0, 100}, {100, 200}, 2}, // touching
        {{0, 100}, {-50, 0}, 2},
        {{300, 95}, {100, 0}, 1},
        {{10, 20}, {0, 1000}, 0},  // a short edge inside a long one
        {{10, 90}, {0, 100}, 0},
    };
    StemParams p{};
    p.dist10 = 10;
    for (const Case &c : cases) {
        double a[2] = {c.a[0], c.a[1]}, b[2] = {c.b[0], c.b[1]};
        EXPECT_EQ(stem_extent_overlap(a, b, &p), c.result) << c.a[0] << " " << c.b[0];
        EXPECT_LE(a[0], a[1]);
        EXPECT_LE(b[0], b[1]);
    }
}

TEST(StemCrossing, SegmentsThroughTheOutline)
{
    // One outline segment per case, after a contour start.
    struct Case {
        const char *name;
        double ox1, oy1, ox2, oy2;
        int32_t mode;
        int32_t result;
    };
    const Case cases[] = {
        {"crosses inside", 40, 60, 60, 40, 10, 1007},
        {"meets at the stem edge", -10, 10, 10, -10, 10, 0},
        {"meets at the far edge", 90, 110, 110, 90, 10, 0},
        {"parallel", 0, 10, 100, 110, 10, 0},
        {"beside", 200, 0, 300, 50, 10, 0},
        // In stem mode the ends of the overlap are tested too.
        {"across the left end", -10, 50, 10, 50, 0, 1007},
        {"across the left end, alone", -10, 50, 10, 50, 10, 0},
        {"across the lower end", 50, -10, 50, 10, 1, 1007},
    };
    for (const Case &c : cases) {
        std::vector<int32_t> flags = {PF_START, PF_CORNER};
        std::vector<double> x = {c.ox1, c.ox2}, y = {c.oy1, c.oy2};
        std::vector<int32_t> link(2);
        StemPointArrays a{2, flags.data(), link.data(), x.data(), y.data(), 2, nullptr};
        const int32_t range[2] = {0, 1};
        EXPECT_EQ(stem_crosses_outline(0, 0, 100, 100, range, &a, c.mode), c.result) << c.name;
    }
    // A segment that ends a contour and one that starts the next are not
    // joined.
    std::vector<int32_t> flags = {PF_START, PF_CORNER, PF_START, PF_CORNER};
    std::vector<double> x = {40, 0, 60, 0}, y = {60, 0, 40, 0};
    std::vector<int32_t> link(4);
    StemPointArrays a{4, flags.data(), link.data(), x.data(), y.data(), 4, nullptr};
    const int32_t range[2] = {0, 3};
    EXPECT_EQ(stem_crosses_outline(0, 0, 100, 100, range, &a, 10), 0);

    // Through a corner of the outline, from one side to the other: the
    // intersection computed with either segment at the corner can land a
    // few 1e-13 past its end when the coordinates are not whole numbers,
    // and counts as on it.
    struct Corner {
        const char *name;
        double x1, y1, x2, y2, px, py, vx, vy, qx, qy;
    };
    const Corner corners[] = {
        {"whole numbers", 0, 0, 100, 100, 40, 70, 50, 50, 70, 40},
        {"past both ends", 392.90000000000003, 567.5, 508.3, 717.5, 433.40000000000003, 731.7,
         450.6, 642.5, 512.7, 566.4},
    };
    for (const Corner &c : corners) {
        std::vector<int32_t> cflags = {PF_START, PF_CORNER, PF_CORNER};
        std::vector<double> cx = {c.px, c.vx, c.qx}, cy = {c.py, c.vy, c.qy};
        std::vector<int32_t> clink(3);
        StemPointArrays ca{3, cflags.data(), clink.data(), cx.data(), cy.data(), 3, nullptr};
        const int32_t crange[2] = {0, 2};
        EXPECT_EQ(stem_crosses_outline(c.x1, c.y1, c.x2, c.y2, crange, &ca, 10), 1007) << c.name;
    }

    double ix = 0, iy = 0;
    EXPECT_EQ(stem_line_intersection(0, 0, 10, 10, 0, 10, 10, 0, &ix, &iy), 0);
    EXPECT_DOUBLE_EQ(ix, 5);
    EXPECT_DOUBLE_EQ(iy, 5);
    EXPECT_EQ(stem_line_intersection(0, 0, 10, 10, 0, 1, 10, 11, &ix, &iy), 1007);
}

TEST_F(StemStraightStems, StraighteningLeaningEdges)
{
    struct Case {
        double zone;  // alignment height, or 0 for none
        double expected;
    };
    const Case cases[] = {{0, 500}, {501, 501}, {499, 499}};
    for (const Case &c : cases) {
        // The top side leans from 501 at the right to 499 at the left.
        Outline o;
        o.polygon({{0, 0}, {1000, 0}, {1000, 501}, {0, 499}});
        StemRun r;
        ASSERT_EQ(r.load(o, 1000), 0);
        r.params.hv_tolerance = 2;
        double pairs[] = {c.zone, c.zone};
        int16_t kinds[] = {1};
        if (c.zone != 0)
            r.params.fit_list = {1, 1, pairs, kinds};
        ASSERT_EQ(r.classify(), 0);
        const int32_t crange[2] = {0, 0};
        ASSERT_EQ(stem_collect_straight_edges(&r.points, &r.vertical, &r.horizontal, &r.params,
                                              crange),
                  0);
        stem_straighten_edges(&r.params, &r.points, &r.horizontal, 0);
        EXPECT_EQ(r.points.arrays.y[2], c.expected);
        EXPECT_EQ(r.points.arrays.y[3], c.expected);
        EXPECT_EQ(r.horizontal.items[0].pos, c.expected);
        r.params.fit_list = {};
    }
    // Vertical edges round to whole units; the first point follows the
    // closing point.
    Outline o;
    o.polygon({{0.5f, 1000}, {0, 0}, {100, 0}, {100, 1000}});
    StemRun r;
    ASSERT_EQ(r.load(o, 1000), 0);
    r.params.hv_tolerance = 1;
    ASSERT_EQ(r.classify(), 0);
    const int32_t crange[2] = {0, 0};
    ASSERT_EQ(
        stem_collect_straight_edges(&r.points, &r.vertical, &r.horizontal, &r.params, crange), 0);
    stem_straighten_edges(&r.params, &r.points, &r.vertical, 1);
    EXPECT_EQ(r.points.arrays.x[4], 0);
    EXPECT_EQ(r.points.arrays.x[0], 0);
    EXPECT_EQ(r.points.arrays.x[1], 0);
}

TEST(StemSort, AscendingWithEqualPositionsReversed)
{
    struct Case {
        std::vector<double> pos;
        std::vector<int32_t> order; // point1 of the entries after the sort
    };
    const Case cases[] = {
        {{5, 5, 5}, {2, 1, 0}},
        {{3, 1, 2, 1}, {3, 1, 2, 0}},
        {{1, 2, 3, 4}, {0, 1, 2, 3}},
        {{4, 3, 2, 1}, {3, 2, 1, 0}},
        {{7}, {0}},
        {{2, 1}, {1, 0}},
        {{1, 1}, {1, 0}},
    };
    for (const Case &c : cases) {
        StemEdgeList l{};
        ASSERT_EQ(stem_edges_new(&l, (int32_t)c.pos.size()), 0);
        l.used = (int32_t)c.pos.size();
        for (int32_t i = 0; i < l.used; ++i) {
            l.items[i].pos = c.pos[i];
            l.items[i].point1 = i;
            stem_edge_add_link(100 + i, i, &l);
        }
        ASSERT_EQ(stem_sort_edges(&l), 0);
        std::vector<int32_t> order;
        for (int32_t i = 0; i < l.used; ++i) {
            order.push_back(l.items[i].point1);
            // Entries move with their own links.
            EXPECT_EQ(l.items[i].links[0], 100 + l.items[i].point1);
        }
        EXPECT_EQ(order, c.order);
        stem_edges_free(&l);
    }
}

TEST_F(StemStraightStems, RegisteringAStemOnAlignmentHeights)
{
    double pairs[] = {0, 0, 700, 703};
    int16_t kinds[] = {2, 1};
    struct Case {
        double pos1, pos2;
        double new1, new2;
        int32_t samples;
    };
    const Case cases[] = {
        {0, 700, 0, 0, 0},      // both on heights: left alone
        {0.5, 80, 0, 80, 1},    // the first on a height, the second 80 above it
        {620, 700.4, 623, 703, 1}, // the second on a height, the first 80 below
        {100, 180.4, 100, 180, 1}, // neither: the grid
    };
    for (const Case &c : cases) {
        Outline o;
        o.rect(0, 0, 10, 10);
        StemRun r;
        ASSERT_EQ(r.load(o, 1000), 0);
        r.params.fit_list = {2, 2, pairs, kinds};
        r.params.flags |= 0x1;
        ASSERT_EQ(stem_samples_new(&r.samples_y), 0);
        StemEdgeList &l = r.horizontal;
        ASSERT_EQ(stem_edges_new(&l, 2), 0);
        l.used = 2;
        l.items[0].pos = c.pos1;
        l.items[1].pos = c.pos2;
        l.items[0].extent[1] = l.items[1].extent[1] = 100;
        const double w = c.pos2 - c.pos1;
        ASSERT_EQ(stem_place_stem_edges(nullptr, &l, &r.samples_y, &r.params, &r.points, 1.0, w,
                                        r.params.half_height, 0, 1, 0, 0),
                  0);
        EXPECT_DOUBLE_EQ(l.items[0].new_pos, c.new1) << c.pos1;
        EXPECT_DOUBLE_EQ(l.items[1].new_pos, c.new2) << c.pos2;
        EXPECT_EQ(r.samples_y.count, c.samples);
        if (c.samples == 0) {
            EXPECT_EQ(l.items[0].flags | l.items[1].flags, 0);
        }
        r.params.fit_list = {};
    }
}

TEST_F(StemStraightStems, SnappingAndZonePositions)
{
    double pairs[] = {0, 0, 700, 703};
    int16_t kinds[] = {2, 1};
    StemParams p{};
    p.y_factor = 1;
    p.fit_list = {2, 2, pairs, kinds};
    StemEdge e{};
    e.pos = 700.6;
    stem_snap_edge(&e, 10, 0, &p);
    EXPECT_EQ(e.new_pos, 703);
    stem_snap_edge(&e, 10, 1, &p);
    EXPECT_EQ(e.new_pos, 700);
    e.pos = -15;
    stem_snap_edge(&e, 10, 0, &p);
    EXPECT_EQ(e.new_pos, -20);
}

TEST_F(StemStraightStems, TargetWidthsFilterStems)
{
    struct Case {
        int32_t target, tolerance;
        size_t stems;
    };
    const Case cases[] = {{100, 0, 1}, {90, 10, 1}, {90, 9, 0}, {111, 10, 0}};
    for (const Case &c : cases) {
        Outline o;
        o.rect(0, 0, 100, 1000);
        StemRun r;
        ASSERT_EQ(r.load(o, 1000), 0);
        r.params.target_mode = 1;
        r.params.target_vs = c.target;
        r.params.target_vs_tol = c.tolerance;
        ASSERT_EQ(r.classify(), 0);
        ASSERT_EQ(r.analyse(), 0);
        EXPECT_EQ(stems_of(r.vertical).size(), c.stems) << c.target << " " << c.tolerance;
    }
}

TEST_F(StemStraightStems, GlobalScaleInStemPreservingScaling)
{
    // With switch bit 1 the x factor (here 30) asks for edges at least
    // 30 / 5 x the width: 1000 high sides pair a 100 wide bar, not a 200 one.
    struct Case {
        float width;
        int16_t switches;
        size_t stems;
    };
    const Case cases[] = {{100, 3, 1}, {200, 3, 0}, {200, 1, 1}};
    for (const Case &c : cases) {
        stem_set_switches(c.switches);
        stem_set_scales(30, 0);
        Outline o;
        o.rect(0, 0, c.width, 1000);
        StemRun r;
        ASSERT_EQ(r.all(o, 1000), 0);
        EXPECT_EQ(stems_of(r.vertical).size(), c.stems) << c.width << " " << c.switches;
    }
}

TEST_F(StemStraightStems, CollectingIntoAFullListFails)
{
    Outline o;
    o.rect(0, 0, 100, 1000);
    StemRun r;
    ASSERT_EQ(r.load(o, 1000), 0);
    ASSERT_EQ(r.classify(), 0);
    stem_edges_free(&r.vertical);
    ASSERT_EQ(stem_edges_new(&r.vertical, 1), 0);
    EXPECT_EQ(r.analyse(), 1020);
    EXPECT_EQ(r.vertical.used, 1);
}
