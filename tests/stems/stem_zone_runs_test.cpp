// Zone runs of a slab-serif stem on a bottom alignment height: traced
// from both ends of the base segment when the contour runs clockwise,
// rejected by the orientation test when it runs counter-clockwise; the
// contour rotation that pairs the marks, quantized run lengths, and the
// runs moved with their alignment entry.
#include "stem_test_support.h"

#include "stems/stem_core.h"
#include "stems/stem_positioning.h"
#include "stems/stem_zone_runs.h"

#include <cmath>
#include <vector>

using namespace stemtest;

namespace {

// A stem 400..600 rising from a serif 300..700, 40 thick, standing on
// y = 0 (units per em 1000).  right_top: x of the stem's right edge at its
// top.
Outline slab(bool clockwise, float right_top = 600)
{
    std::vector<std::pair<float, float>> pts = {{300, 0},   {300, 40},        {400, 40},
                                                {400, 700}, {right_top, 700}, {600, 40},
                                                {700, 40},  {700, 0}};
    if (!clockwise) {
        std::vector<std::pair<float, float>> back = {pts[0]};
        for (size_t i = pts.size() - 1; i > 0; --i)
            back.push_back(pts[i]);
        pts = back;
    }
    Outline o;
    o.polygon(pts);
    return o;
}

// The alignment list: a bottom height at 0 (grid position g0), far tops.
struct Zones {
    std::vector<double> pairs;
    std::vector<int16_t> kinds = {2, 1, 1, 2};
    Zones(StemParams *params, double h0, double g0)
        : pairs{h0, g0, 2000, 2000, 2000, 2000, -2000, -2000}
    {
        params->fit_list.pairs = pairs.data();
        params->fit_list.flags = kinds.data();
        params->fit_list.capacity = params->fit_list.count = 4;
    }
};

// A slab loaded and classified with the zone-run length range of the core
// (100 to 2000 units at 15000 per em).
struct SlabRun {
    StemRun r;
    StemSampleList samples{};
    Zones zones;
    SlabRun(const Outline &o, double h0 = 0, double g0 = 0, int16_t flags = 0)
        : zones((r.load(o, 1000), &r.params), h0, g0)
    {
        const double u = 1000.0 / 15000.0;
        r.params.width_range[4][0] = (100 * u + 2000 * u) / 2;
        r.params.width_range[4][1] = (2000 * u - 100 * u) / 2;
        r.params.flags |= flags;
        EXPECT_EQ(r.classify(), 0);
        EXPECT_EQ(stem_samples_new(&samples), 0);
    }
    ~SlabRun()
    {
        r.params.fit_list = StemListHeader{};
        stem_samples_free(&samples);
    }
    int32_t runs() { return stem_zone_runs(&r.points, &r.params, &samples, &r.counts); }
    const StemPointArrays &a() const { return r.points.arrays; }
    int32_t flags(int32_t p) const { return r.points.arrays.point_flags[p]; }
};

using StemZoneRuns = StemStateTest;

}  // namespace

// Clockwise: both feet are found, each run from the serif's outer corner on
// the height to the stem's foot, 100 long and 40 thick; with params flag
// 0x1 the lengths (with 0x4000 the thicknesses) are recorded.
// Counter-clockwise, or with the height beyond the tolerance, none.
TEST_F(StemZoneRuns, SlabSerifFeet)
{
    struct Case {
        bool clockwise;
        double height;
        int16_t flags;
        int32_t runs;
        std::vector<double> samples;
    };
    const Case cases[] = {
        {true, 0, 0x1, 2, {100, 100}},
        {true, 0, 0x1 | 0x4000, 2, {40, 40}},
        {true, 10, 0, 2, {}},
        {true, 30, 0x1, 0, {}},
        {false, 0, 0x1, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.clockwise ? "cw " : "ccw ") + std::to_string(c.height));
        SlabRun s(slab(c.clockwise), c.height, 0, c.flags);
        ASSERT_EQ(s.runs(), 0);
        EXPECT_EQ(s.r.counts.zone_runs, c.runs);
        EXPECT_EQ(s.r.counts.zone_runs2, c.runs);
        EXPECT_EQ(std::vector<double>(s.samples.values, s.samples.values + s.samples.count),
                  c.samples);
        int32_t marks = 0;
        for (int32_t p = 0; p < s.r.points.point_count; ++p)
            marks += (s.flags(p) & (PF_RUN_START | PF_RUN_END | PF_ABSORBED)) != 0;
        if (c.runs == 0) {
            EXPECT_EQ(marks, 0);
            continue;
        }
        // Right foot: start 7 (outer corner), end 5, corner 6 absorbed.
        EXPECT_EQ(s.flags(7) & (PF_RUN_START | PF_ZONE | PF_ABSORBED | PF_INK_ABOVE),
                  PF_RUN_START | PF_ZONE | PF_ABSORBED | PF_INK_ABOVE);
        EXPECT_EQ(s.a().point_link[7], 0xFFFF);
        EXPECT_TRUE(s.flags(6) & PF_ABSORBED);
        EXPECT_EQ(s.flags(5) & (PF_RUN_END | PF_ABSORBED), PF_RUN_END);
        EXPECT_EQ(s.a().point_link[5], 7);
        // Left foot: start at the contour's start (its closing point),
        // end 2, corner 1 absorbed.
        for (int32_t p : {0, 8}) {
            EXPECT_TRUE(s.flags(p) & PF_RUN_START) << p;
            EXPECT_TRUE(s.flags(p) & PF_ZONE) << p;
            EXPECT_EQ(s.a().point_link[p], 0xFFFF) << p;
        }
        EXPECT_TRUE(s.flags(1) & PF_ABSORBED);
        EXPECT_EQ(s.flags(2) & (PF_RUN_END | PF_ABSORBED), PF_RUN_END);
        EXPECT_EQ(s.a().point_link[2], 8);
    }
}

// The marks pair up only once the contour starts outside the runs: before
// the rotation the scan meets two run ends first (2011); afterwards the
// contour starts at the left foot and every link follows its point.
TEST_F(StemZoneRuns, RotationPairsTheMarks)
{
    SlabRun s(slab(true));
    ASSERT_EQ(s.runs(), 0);
    ASSERT_EQ(s.r.counts.zone_runs, 2);
    EXPECT_EQ(stem_run_widths(&s.r.points, &s.r.params, &s.samples, &s.r.widths_x),
              STEM_ERR_RUN_MARKS);
    stem_rotate_contours(&s.r.points);
    const StemPointArrays &a = s.a();
    const float xs[9] = {400, 400, 600, 600, 700, 700, 300, 300, 400};
    const float ys[9] = {40, 700, 700, 40, 40, 0, 0, 40, 40};
    for (int32_t p = 0; p < 9; ++p) {
        EXPECT_EQ(a.x[p], xs[p]) << p;
        EXPECT_EQ(a.y[p], ys[p]) << p;
    }
    EXPECT_EQ(s.flags(0) & (PF_START | PF_TYPE_BITS), PF_START);
    EXPECT_TRUE(s.flags(8) & PF_CORNER);
    EXPECT_TRUE(s.flags(8) & PF_RUN_END);
    EXPECT_EQ(a.point_link[8], 6);
    EXPECT_EQ(a.point_link[3], 5);
    EXPECT_TRUE(s.flags(5) & PF_RUN_START);
    EXPECT_TRUE(s.flags(6) & PF_RUN_START);
    // A contour starting at a free corner stays as it is.
    SlabRun plain(slab(true), 500);
    ASSERT_EQ(plain.runs(), 0);
    stem_rotate_contours(&plain.r.points);
    EXPECT_EQ(plain.a().x[0], 300);
    EXPECT_EQ(plain.a().y[0], 0);
}

// Run lengths of 100 on an x grid of 30 become 90: each serif's outer part
// slides 10 towards the stem; a grid of 1 leaves them.
TEST_F(StemZoneRuns, RunWidthsFollowTheGrid)
{
    struct Case {
        double grid;
        float left, right;
    };
    for (const Case &c : {Case{30, 310, 690}, Case{1, 300, 700}, Case{25, 300, 700}}) {
        SlabRun s(slab(true), 0, 0, 0x1000);
        ASSERT_EQ(s.runs(), 0);
        stem_rotate_contours(&s.r.points);
        s.r.params.x_factor = c.grid;
        ASSERT_EQ(stem_run_widths(&s.r.points, &s.r.params, &s.samples, &s.r.widths_x), 0);
        const StemPointArrays &a = s.a();
        EXPECT_EQ(a.x[4], c.right);
        EXPECT_EQ(a.x[5], c.right);
        EXPECT_EQ(a.x[6], c.left);
        EXPECT_EQ(a.x[7], c.left);
        for (int32_t p : {0, 1, 2, 3, 8})
            EXPECT_EQ(a.x[p], p == 2 || p == 3 ? 600 : 400) << p;
        ASSERT_EQ(s.samples.count, 2);
        EXPECT_EQ(s.samples.values[0], 100 - (c.right == 690 ? 10 : 0));
    }
}

// A run whose alignment entry moves by 3 on the grid rises by 3 and slides
// along its slanted stem edge by 3 x dx / dy; a level edge gives no slide
// and no division by its zero sine.
TEST_F(StemZoneRuns, RunsMoveWithTheirAlignmentEntry)
{
    SlabRun s(slab(true, 610), 0, 3);
    ASSERT_EQ(s.runs(), 0);
    ASSERT_EQ(s.r.counts.zone_runs, 2);
    stem_rotate_contours(&s.r.points);
    StemPointArrays &a = s.r.points.arrays;
    const int32_t n = s.r.points.point_count;
    const std::vector<double> x0(a.x, a.x + n), y0(a.y, a.y + n);
    std::vector<double> nx = x0, ny = y0;
    StemPointArrays view{};
    view.flag_count = view.coord_count = n;
    view.x = nx.data();
    view.y = ny.data();
    const int32_t contours[2] = {0, 0};
    ASSERT_EQ(stem_position_zone_runs(&s.r.points, &view, contours, &s.r.params), 0);
    const double slide = 3.0 * 10 / 660;
    for (int32_t p = 0; p < n; ++p) {
        const bool right = p >= 3 && p <= 5, left = p >= 6 || p == 0;
        EXPECT_NEAR(a.y[p], y0[p] + (right || left ? 3 : 0), 1e-9) << p;
        EXPECT_NEAR(a.x[p], x0[p] + (right ? slide : 0), 1e-9) << p;
    }

    // Marks set by hand on a rectangle whose run end leaves level.
    Outline o;
    o.rect(0, 0, 300, 100);
    SlabRun m(o, 0, 3);
    StemPointArrays &b = m.r.points.arrays;
    b.point_flags[1] |= PF_RUN_END;
    b.point_link[1] = 3;
    b.point_flags[3] |= PF_RUN_START | PF_ZONE;
    b.point_link[3] = 0xFFFF;
    std::vector<double> mx(b.x, b.x + 5), my(b.y, b.y + 5);
    StemPointArrays mv{};
    mv.flag_count = mv.coord_count = 5;
    mv.x = mx.data();
    mv.y = my.data();
    ASSERT_EQ(stem_position_zone_runs(&m.r.points, &mv, contours, &m.r.params), 0);
    const float ex[5] = {0, 300, 300, 0, 0}, ey[5] = {0, 3, 103, 103, 0};
    for (int32_t p = 0; p < 5; ++p) {
        EXPECT_EQ(b.x[p], ex[p]) << p;
        EXPECT_EQ(b.y[p], ey[p]) << p;
    }
    // A second run end before the start is no pair.
    b.point_flags[2] |= PF_RUN_END;
    EXPECT_EQ(stem_position_zone_runs(&m.r.points, &mv, contours, &m.r.params),
              STEM_ERR_RUN_MARKS);
}

// The core with the zone option (a negative point count): in grid fitting
// the clockwise slab's serifs keep their quantized overhang from the fitted
// stem edges; counter-clockwise there are no runs and nothing fails.
TEST_F(StemZoneRuns, CoreWithTheZoneOption)
{
    struct Case {
        bool clockwise;
        double grid;
        int32_t starts;
    };
    for (const Case &c : {Case{true, 30, 2}, Case{true, 1, 2}, Case{false, 30, 0}}) {
        SCOPED_TRACE(c.grid);
        StemRun r;
        ASSERT_EQ(r.load(slab(c.clockwise), 1000), 0);
        r.points.point_count = -r.points.point_count;
        r.params.x_factor = r.params.y_factor = c.grid;
        const float heights[4] = {0, 2000, 2000, 0};
        int16_t mode = -5;
        ASSERT_EQ(stem_core(&mode, &r.points, &r.segments, &r.lines, &r.pairs, &r.result,
                            &r.params, &r.coords, heights),
                  0);
        const StemPointArrays &a = r.points.arrays;
        int32_t starts = 0;
        for (int32_t p = 0; p < 9; ++p)
            starts += (a.point_flags[p] & PF_RUN_START) != 0;
        EXPECT_EQ(starts, c.starts);
        if (!c.clockwise)
            continue;
        const double overhang = c.grid == 30 ? 90 : 100;
        EXPECT_EQ(a.x[3] - a.x[4], -overhang); // right foot to outer corner
        EXPECT_EQ(a.x[0] - a.x[7], overhang);  // left foot to outer corner
        EXPECT_EQ(a.x[0], a.x[8]);
        EXPECT_EQ(a.y[0], a.y[8]);
        for (int32_t p = 0; p < 9; ++p)
            EXPECT_EQ(std::fmod(a.x[p], c.grid), 0) << p;
    }
}
