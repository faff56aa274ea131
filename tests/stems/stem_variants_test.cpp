// Engine routines outside the live phases: diagonal corners, the plain
// pairing variants, placing the first pair, equal counters and the list
// utilities.
#include "stem_test_support.h"

#include "stems/stem_curved.h"
#include "stems/stem_diag_pairing.h"
#include "stems/stem_lists.h"
#include "stems/stem_variants.h"

#include <vector>

using namespace stemtest;

using StemVariants = StemStateTest;

// A diamond has a diagonal extreme at each corner; the closing point passes
// its marks to the start; a top corner on an alignment height is tied to it.
TEST_F(StemVariants, DiagonalCorners)
{
    // The diamond's points run left, bottom, right, top, with the closing point 4 on the left
    // corner again. The flat roof rises 1 over 100 on either side of its peak, a slope of about
    // 0.57 degrees, so points 0, 1 and 2 each touch a nearly level side and point 3 alone
    // qualifies.
    Outline diamond, flat_roof;
    diamond.polygon({{0, 100}, {100, 0}, {200, 100}, {100, 200}});
    flat_roof.polygon({{0, 0}, {100, 1}, {200, 0}, {100, -100}});
    struct Case {
        const char *name;
        const Outline &o;
        int32_t contour_class; // -2: flags 2 | 4
        std::vector<int32_t> marks; // per point, without the ink bits
        int32_t ink_top;            // ink bit of point 3
        int32_t left_right, top_bottom;
    } cases[] = {
        {"diamond", diamond, -2,
         {PF_DIAG_XEXT, PF_DIAG_YEXT, PF_DIAG_XEXT, PF_DIAG_YEXT | PF_ZONE, PF_DIAG_XEXT},
         PF_INK_ABOVE, 2, 2},
        {"diamond, closed-contour sense", diamond, -1,
         {PF_DIAG_XEXT, PF_DIAG_YEXT, PF_DIAG_XEXT, PF_DIAG_YEXT | PF_ZONE, PF_DIAG_XEXT},
         PF_INK_BELOW, 2, 2},
        // Only the bottom corner: the others meet a side within a degree of
        // horizontal.
        {"within a degree of flat", flat_roof, -2, {0, 0, 0, PF_DIAG_YEXT, 0}, 0, 0, 1},
    };
    // The ink bits stay out of the mask because they depend on the contour class: the same diamond
    // expects ink above its top for -2 and below it for -1.
    const int32_t mask = PF_DIAG_XEXT | PF_DIAG_YEXT | PF_ZONE;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StemRun run;
        ASSERT_EQ(run.load(c.o, 15000, c.contour_class), 0);
        // One top height at 450, given as the pair of height and grid position. The diamond's top
        // at 200 is 250 away and still gets tied to it, while the flat roof's point 3 at -100 is
        // 550 away and does not.
        double heights[2] = {450, 450};
        int16_t kinds[1] = {1};
        run.params.fit_list = StemListHeader{1, 1, heights, kinds};
        EXPECT_EQ(mark_diagonal_corners(&run.points, &run.params, &run.counts), 1);
        // The header only borrows the two local arrays. They are destroyed before run, so the
        // header is emptied rather than left pointing at them.
        run.params.fit_list = StemListHeader{};
        const int32_t *f = run.points.arrays.point_flags;
        for (int32_t p = 0; p < 5; ++p)
            EXPECT_EQ(f[p] & mask, c.marks[p]) << p;
        if (c.ink_top) {
            EXPECT_TRUE(f[3] & c.ink_top);
            EXPECT_EQ(run.points.arrays.point_link[3], 0xFFFF);
        }
        // Corners are counted once although marks are copied: points 0, 2 and 4 of the diamond
        // carry PF_DIAG_XEXT, but the closing point repeats the start, so the count is 2.
        EXPECT_EQ(run.counts.spare8, c.left_right);
        EXPECT_EQ(run.counts.spare7, c.top_bottom);
    }
}

// The plain segment pairing finds a bar that the target width window of the
// live pairing drops.
TEST_F(StemVariants, PlainSegmentPairing)
{
    Outline bar;
    // The long sides run at 45 degrees and lie 100 times the square root of 2 apart, about 141,
    // far outside a target of 20 with a tolerance of 2.
    bar.polygon({{0, 0}, {1000, 1000}, {900, 1100}, {-100, 100}});
    struct Case {
        const char *name;
        bool plain;
        int32_t stems;
    } cases[] = {{"live with a target of 20", false, 0}, {"plain", true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StemRun run;
        ASSERT_EQ(run.load(bar, 15000), 0);
        // The classification phase is not run here, so the test supplies what the pairing reads:
        // one group ending at contour 0, and the diagonal line mark on each point, the closing one
        // included.
        run.points.group_count = 1;
        run.points.group_last[0] = 0;
        for (int32_t p = 0; p < bar.size(); ++p)
            run.points.arrays.point_flags[p] |= PF_DLINE;
        // The target is set in both cases, but the plain routine does not receive the parameters
        // and so cannot apply it.
        run.params.target_mode = 1;
        run.params.diag_width = 20;
        run.params.diag_width_tol = 2;
        const int32_t rc =
            c.plain ? diag_segments_plain(&run.points, &run.coords, &run.segments)
                    : diag_segment_stems(&run.points, &run.coords, &run.segments, &run.params);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(run.segments.t5_count, c.stems);
        if (!c.plain)
            continue;
        // The first call has already left a 1 here. Clearing it proves that the 1 below comes from
        // pair_segments_plain itself.
        run.segments.t5_count = 0;
        ASSERT_EQ(pair_segments_plain(&run.points, &run.coords, &run.segments), 0);
        EXPECT_EQ(run.segments.t5_count, 1);
    }
}

// The top of a ring: the inner (concave) top and the outer (convex) top
// form a curved stem as wide as the ring's stroke there.
struct RingTop {
    const char *name;
    float inner_top;          // the outer top is at 1000
    bool inner_convex;        // both convex: no stem
    double extent_shift;      // moves the outer entry's other coordinate
    float scale;              // scaling mode with this y scale when not 0
    int32_t plain, live;      // statuses without and with a target of 60 +- 5
};

// The stroke is 1000 minus inner_top. A width of 150 passes the plain test but misses the live
// window of 55 to 65; 60 meets the window but needs the scale of 2, which lowers the limit of 100
// to 50. The distance between the ends may equal three widths: with 3 x 150 = 450, a shift of 450
// passes and 451 fails.
const RingTop kPlainExtremumPairSkipsOnlyTheTarget[] = {
    {"stroke of 150", 850, false, 0, 0, 0, STEM_NOT_FOUND},
    {"stroke of 50, below 100 units", 950, false, 0, 0, STEM_NOT_FOUND, STEM_NOT_FOUND},
    {"stroke of 60, limits halved by a scale of 2", 940, false, 0, 2, 0, 0},
    {"both convex", 850, true, 0, 0, STEM_NOT_FOUND, STEM_NOT_FOUND},
    {"ends further apart than three widths", 850, false, 451, 0, STEM_NOT_FOUND,
     STEM_NOT_FOUND},
    {"ends three widths apart", 850, false, 450, 0, 0, STEM_NOT_FOUND},
};

TEST_F(StemVariants, PlainExtremumPairSkipsOnlyTheTarget)
{
    for (const RingTop &c : kPlainExtremumPairSkipsOnlyTheTarget) {
        SCOPED_TRACE(c.name);
        // Switches and scales are process-wide and SetUp runs once for the whole test, so each
        // case starts from a reset. Otherwise the scale of 2 set by the third case would still
        // halve the limits in the cases after it.
        stem_state_reset();
        stem_set_switches(1);
        const float t = c.inner_top;
        Outline ring;
        ring.polygon({{500, 0}, {850, 150}, {1000, 500}, {850, 850}, {500, 1000}, {150, 850},
                      {0, 500}, {150, 150}},
                     14);
        ring.polygon({{500, 150}, {250, 250}, {150, 500}, {250, t - 100}, {500, t},
                      {750, t - 100}, {850, 500}, {750, 250}},
                     14);
        StemRun run;
        ASSERT_EQ(run.load(ring, 15000), 0);
        int32_t *f = run.points.arrays.point_flags;
        // Each contour stores its first point again at the end, so the outer one fills 0 to 8 and
        // the inner one starts at 9. The tops are the fifth points listed: 4 and 9 + 4 = 13.
        const int32_t outer = 4, inner = 13;
        f[outer] |= PF_YMAX | PF_CONVEX;
        f[inner] |= PF_YMAX | (c.inner_convex ? PF_CONVEX : PF_CONCAVE);
        StemEdgeList &l = run.horizontal;
        ASSERT_EQ(stem_edges_new(&l, 2), 0);
        l.used = 2;
        // The lower edge comes first, so the width is the second position minus the first. Both
        // tops lie at x = 500, and extent_shift moves just the outer entry, not the outline.
        l.items[0].point1 = inner;
        l.items[0].pos = t;
        l.items[0].extent[0] = 500;
        l.items[1].point1 = outer;
        l.items[1].pos = 1000;
        l.items[1].extent[0] = 500 + c.extent_shift;
        if (c.scale != 0) {
            stem_set_switches(3);
            stem_set_scales(1, c.scale);
        }
        // A range is a centre and a half width, so this one admits 0 to 200 and leaves the
        // rejections to the other tests.
        const double range[2] = {100, 100};
        const int32_t points[2] = {0, ring.size() - 1};
        double width = -1;
        EXPECT_EQ(pair_extrema_test_plain(&l, 0, 1, range, &run.points, &width, 0, points),
                  c.plain);
        if (c.plain == 0) {
            EXPECT_EQ(width, 1000 - t);
        }
        run.params.target_mode = 1;
        run.params.target_hc = 60;
        run.params.target_hc_tol = 5;
        double live_width = -1;
        EXPECT_EQ(stem_test_curve_pair(&l, 0, 1, range, &run.points.arrays, &live_width, 0,
                                       points, &run.params),
                  c.live);
    }
}

TEST_F(StemVariants, PlaceFirstPair)
{
    struct Case {
        const char *name;
        double second;
        uint16_t first_flags;
        bool placed;
    } cases[] = {
        {"width of one unit", 101, 0, false},
        {"stem", 180, 0, true},
        {"outside the width range", 260, 0, false},
        {"first edge used", 180, EF_USED, false},
    };
    Outline o;
    o.rect(100, 0, 180, 700);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StemRun run;
        ASSERT_EQ(run.load(o, 15000), 0);
        ASSERT_EQ(stem_samples_new(&run.samples_x), 0);
        StemEdgeList &l = run.vertical;
        ASSERT_EQ(stem_edges_new(&l, 2), 0);
        l.used = 2;
        // Edge 0 is the rectangle's left side, points 0 and 3, and edge 1 its right side, points 1
        // and 2. The outline stays 80 wide in each case; just the second edge's position varies,
        // so the measured width is that of the edges.
        l.items[0].pos = 100;
        l.items[0].point1 = 0;
        l.items[0].point2 = 3;
        l.items[0].flags = c.first_flags;
        l.items[1].pos = c.second;
        l.items[1].point1 = 1;
        l.items[1].point2 = 2;
        // x_factor is the x grid step: 101 lies exactly one step of 1 from the first edge, while
        // 80 is twenty steps of 4 and needs no rounding.
        run.params.x_factor = c.second == 101 ? 1.0 : 4.0;
        // Centre 100 and half width 50 admit 50 to 150: the 80 of the stem fits, the 160 of the
        // edge at 260 does not.
        run.params.width_range[0][0] = 100;
        run.params.width_range[0][1] = 50;
        run.params.flags = 0x1;
        // The status is 0 whether or not a pair is placed, so the edge flags and the sample list
        // have to tell the cases apart.
        ASSERT_EQ(place_first_pair(&l, &run.points, &run.samples_x, nullptr, &run.params, 1, 0),
                  0);
        EXPECT_EQ((l.items[1].flags & (EF_USED | EF_DEPENDENT)) != 0, c.placed);
        EXPECT_EQ(run.samples_x.count, c.placed ? 1 : 0);
        if (c.placed) {
            EXPECT_EQ(run.samples_x.values[0], 80);
        }
    }
}

TEST_F(StemVariants, EqualCounters)
{
    struct Case {
        const char *name;
        std::vector<double> positions;
        double far_extent; // extent start of edge 5
        std::vector<double> expected;
        // Zero does not mean that anything moved: the list that is not ascending also returns 0
        // and keeps its positions. In the first case the last stem moves down by 5 as a whole,
        // which makes both counters 20 and keeps its width of 10.
        bool status;
    } cases[] = {
        {"counters 20 and 25", {0, 10, 30, 40, 65, 75}, 0, {0, 10, 30, 40, 60, 70}, false},
        {"not ascending", {0, 10, 30, 30, 65, 75}, 0, {0, 10, 30, 30, 65, 75}, false},
        {"an edge elsewhere", {0, 10, 30, 40, 65, 75}, 5000, {0, 10, 30, 40, 65, 75}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StemParams params{};
        params.dist10 = 10;
        StemEdgeList l{};
        ASSERT_EQ(stem_edges_new(&l, 6), 0);
        l.used = 6;
        for (int32_t i = 0; i < 6; ++i) {
            l.items[i].new_pos = c.positions[i];
            // With a far extent of 5000 the last edge spans 5000 to 5700 and shares no part with
            // the 0 to 700 of the others.
            l.items[i].extent[0] = i == 5 ? c.far_extent : 0;
            l.items[i].extent[1] = l.items[i].extent[0] + 700;
        }
        EXPECT_EQ(equalize_three_stems(&l, &params) != 0, c.status);
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_EQ(l.items[i].new_pos, c.expected[i]) << i;
        stem_edges_free(&l);
    }
}

TEST_F(StemVariants, ListUtilities)
{
    StemEdgeList l{};
    ASSERT_EQ(stem_edges_new(&l, 3), 0);
    l.used = 3;
    const double pos[3] = {30, -5, 12};
    for (int32_t i = 0; i < 3; ++i) {
        l.items[i].pos = pos[i];
        // The original index travels in point1, which shows that whole entries are sorted and not
        // just positions: -5 must arrive with index 1.
        l.items[i].point1 = i;
    }
    EXPECT_EQ(sort_edge_list(&l), 0);
    EXPECT_EQ(l.items[0].pos, -5);
    EXPECT_EQ(l.items[0].point1, 1);
    EXPECT_EQ(l.items[2].pos, 30);
    stem_edges_free(&l);

    // Contours 0..4 and 5..9: an edge at the second contour's start moves
    // its closing point too.
    std::vector<double> x(10, 1.0);
    const int32_t last[2] = {4, 9}, range[2] = {0, 1};
    StemEdge e{};
    e.pos = 50;
    e.point1 = 5;
    e.point2 = 4;
    EXPECT_EQ(write_edge_position(x.data(), &e, last, range, 0), 1);
    EXPECT_EQ(x[5], 50);
    EXPECT_EQ(x[9], 50);
    EXPECT_EQ(x[4], 1);
    // The last argument picks the edge's point: 0 wrote point1, 1 writes point2. Point 4 closes
    // the first contour, so this time the start, point 0, has to follow it.
    EXPECT_EQ(write_edge_position(x.data(), &e, last, range, 1), 1);
    EXPECT_EQ(x[4], 50);
    EXPECT_EQ(x[0], 50);

    StemShortList s{};
    ASSERT_EQ(short_list_init(&s), 0);
    EXPECT_EQ(s.capacity, 50);
    short_list_free(&s);
    EXPECT_EQ(s.entries, nullptr);
    StemWidthList w{};
    ASSERT_EQ(stem_widths_new50(&w), 0);
    EXPECT_EQ(w.capacity, 50u);
    EXPECT_EQ(w.count, 0u);
    stem_widths_free(&w);

    StemSegmentCounts counts{};
    counts.vertical = 4;
    counts.horizontal = 3;
    counts.x_extrema = 2;
    counts.y_extrema = 1;
    StemParams params{};
    params.fit_list.count = 5;
    StemEdgeList v{}, h{}, xl{}, yl{};
    ASSERT_EQ(edge_lists_init(&counts, &v, &h, &xl, &yl, &params), 0);
    // The horizontal list has room for the 3 horizontal segments plus the 5 alignment entries; the
    // list of y extrema gets just its own count of 1.
    EXPECT_EQ(h.capacity, 8);
    EXPECT_EQ(yl.capacity, 1);
    for (StemEdgeList *e2 : {&v, &h, &xl, &yl})
        stem_edges_free(e2);
    StemSampleList sl[7] = {};
    ASSERT_EQ(sample_lists_init(&sl[0], &sl[1], &sl[2], &sl[3], &sl[4], &sl[5], &sl[6]), 0);
    for (StemSampleList &one : sl)
        stem_samples_free(&one);

    StemRun run;
    ASSERT_EQ(run.load(Outline{}, 15000), 0);
    // StemRun's destructor passes the same table to stem_free_points later, so the pointers must
    // be cleared here and not merely freed.
    free_point_table(&run.points);
    EXPECT_EQ(run.points.arrays.x, nullptr);
    EXPECT_EQ(run.points.arrays.coord_count, 0);
}
