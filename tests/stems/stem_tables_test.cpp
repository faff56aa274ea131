/*
 * Checks what the setup leaves in the stem tables: lengths derived from the units per em, fixed
 * limits, cleared counts, and the point and contour data of an outline. Most tests pass a small
 * Outline to StemRun::load; one allocates the tables and calls stem_setup itself, to choose the
 * contour classes. Tables are allocated, then set up, then released, and the last tests cover
 * repeated release and refused sizes.
 */
#include "stem_test_support.h"

#include <cmath>

using namespace stemtest;

namespace {

// upm is the value passed in and u the one in force, of which the lengths are fixed fractions:
// len150 is u / 100, len100 is u / 150, min_length is u / 60, and zone_tolerance is a fifth of
// zone_extent.
struct SetupDefaults {
    float upm;
    double u, len150, zone_extent, zone_tolerance, len100, min_length;
    int32_t upm_x;
};

}  // namespace

// Passing 0 or -3 gives the same results as 15000. A fractional 2048.5 is kept for the lengths, so
// len150 is 20.485, but the integers upm_x and upm_y become 2048.
TEST(StemSetupDefaults, LengthsScaleWithTheUnitsPerEm)
{
    const SetupDefaults cases[] = {
        {0, 15000, 150, 1700, 340, 100, 250, 15000},
        {-3, 15000, 150, 1700, 340, 100, 250, 15000},
        {1000, 1000, 10, 113.33333333333333, 22.666666666666668, 6.666666666666667,
         16.666666666666668, 1000},
        {15000, 15000, 150, 1700, 340, 100, 250, 15000},
        {2048.5f, 2048.5, 20.485, 232.16333333333333, 46.43266666666667, 13.656666666666666,
         34.141666666666666, 2048},
    };
    for (const SetupDefaults &c : cases) {
        SCOPED_TRACE(c.upm);
        Outline o;
        o.rect(0, 0, 100, 700);
        StemRun r;
        ASSERT_EQ(r.load(o, c.upm), 0);
        const StemParams &p = r.params;
        EXPECT_DOUBLE_EQ(p.units_per_em, c.u);
        EXPECT_DOUBLE_EQ(p.len150, c.len150);
        EXPECT_DOUBLE_EQ(p.zone_extent, c.zone_extent);
        EXPECT_DOUBLE_EQ(p.zone_tolerance, c.zone_tolerance);
        EXPECT_DOUBLE_EQ(p.len100, c.len100);
        EXPECT_DOUBLE_EQ(r.lines.min_length, c.min_length);
        EXPECT_DOUBLE_EQ(r.segments.min_length, c.min_length);
        EXPECT_EQ(p.upm_x, c.upm_x);
        EXPECT_EQ(p.upm_y, c.upm_x);
    }
}

TEST(StemSetupDefaults, FixedValuesAndClearedCounts)
{
    Outline o;
    // The box is 100 wide and 700 high, hence the half sizes 50 and 350 below. Its negative left
    // edge would expose an xmin that started from 0.
    o.rect(-20, 10, 80, 710);
    StemRun r;
    // Stale values in the records must not survive the setup.
    r.params.width_range[3][1] = 9;
    r.params.target_mode = 1;
    r.params.fit_list.count = 3;
    r.lines.t9_count = 5;
    r.segments.t5_count = 5;
    r.pairs.v_count = 2;
    r.result.n_stems = 7;
    r.result.n_aux14 = 7;
    ASSERT_EQ(r.load(o, 1000), 0);
    const StemParams &p = r.params;
    EXPECT_EQ(p.flags, 0x14);
    EXPECT_EQ(p.reserved, 4);
    EXPECT_EQ(p.hv_tolerance, 0);
    EXPECT_EQ(p.dist10, 10.0);
    EXPECT_EQ(p.dist20, 20.0);
    EXPECT_EQ(p.half_width, 50);
    EXPECT_EQ(p.half_height, 350);
    EXPECT_EQ(p.x_factor, 1.0);
    EXPECT_EQ(p.y_factor, 1.0);
    EXPECT_EQ(p.cos_1deg, 0.9998476951563903);
    EXPECT_EQ(p.sin_1deg, 0.017452406432237513);
    EXPECT_EQ(p.fit_list.count, 0);
    EXPECT_EQ(p.width_range[3][1], 0);
    EXPECT_EQ(p.target_mode, 0);
    EXPECT_EQ(r.lines.t9_count, 0);
    EXPECT_EQ(r.lines.length_ratio, 4.0);
    EXPECT_EQ(r.lines.ratio_limit, 1.666);
    EXPECT_EQ(r.lines.angle_limit, 0.6);
    EXPECT_EQ(r.lines.angle_limit_a, 0.6);
    EXPECT_EQ(r.segments.t5_count, 0);
    EXPECT_EQ(r.segments.angle_limit, 0.6);
    EXPECT_EQ(r.pairs.v_count, 0);
    EXPECT_EQ(r.result.n_stems, 0);
    EXPECT_EQ(r.result.n_aux14, 0);

    const StemPointTable &t = r.points;
    EXPECT_EQ(t.tag, 1);
    EXPECT_EQ(t.reserved_a, 1);
    EXPECT_EQ(t.reserved_b, 1);
    EXPECT_EQ(t.point_count, 5);
    EXPECT_EQ(t.arrays.flag_count, 5);
    EXPECT_EQ(t.arrays.coord_count, 5);
    EXPECT_EQ(t.xmin, -20);
    EXPECT_EQ(t.xmax, 80);
    EXPECT_EQ(t.ymin, 10);
    EXPECT_EQ(t.ymax, 710);
    EXPECT_EQ(t.reserved_box[0], 80);
    EXPECT_EQ(t.reserved_box[2], 100);
    EXPECT_EQ(t.group_count, 0);
    EXPECT_EQ(t.group_last[0], 0);
    // One contour: it ends at the last point.
    EXPECT_EQ(t.contour_count, 1);
    EXPECT_EQ(t.contour_last[0], 4);
    EXPECT_EQ(t.arrays.point_flags[0], 0x80);
    EXPECT_EQ(t.arrays.point_flags[1], 0x100);
    EXPECT_EQ(t.arrays.x[3], -20.0);
    EXPECT_EQ(t.arrays.y[3], 710.0);
}

TEST(StemSetupContours, FlagsClassesAndRanges)
{
    // Two points before the first contour start belong to no contour; then
    // contours of the classes -1, 0 and -2 with orientations 1, -1, 0.
    Outline o;
    o.t = {13, 14};
    o.x = {5, 6};
    o.y = {5, 6};
    o.rect(0, 0, 10, 10);
    o.rect(20, 0, 30, 10);
    o.polygon({{40, 0}, {50, 0}, {45, 9}}, 15);
    // The stray points take indices 0 and 1, the rectangles 2 to 6 and 7 to 11, and the last
    // contour the rest up to n - 1.
    const int32_t n = o.size();
    const int32_t cls[] = {-1, 0, -2}, orient[] = {1, -1, 0};
    const float upm = 1000;
    StemRun r;
    // load is bypassed so that the classes and orientations can be chosen here. stem_setup writes
    // into arrays sized for n points, so these allocations must come first.
    ASSERT_EQ(stem_alloc_points(&r.points, n), 0);
    ASSERT_EQ(stem_alloc_lines(&r.lines, n), 0);
    ASSERT_EQ(stem_alloc_segments(&r.segments, n), 0);
    ASSERT_EQ(stem_alloc_result(&r.result, n), 0);
    ASSERT_EQ(stem_alloc_pairs(&r.pairs, n), 0);
    stem_setup(&r.points, &r.lines, &r.segments, &r.pairs, &r.result, &r.params, &n, o.t.data(),
               o.x.data(), o.y.data(), cls, orient, &upm);
    const StemPointTable &t = r.points;
    ASSERT_EQ(t.contour_count, 3);
    EXPECT_EQ(t.contour_last[0], 6);
    EXPECT_EQ(t.contour_last[1], 11);
    EXPECT_EQ(t.contour_last[2], n - 1);
    // All three contours get the value 4, whatever their orientation. An odd class adds 1 and an
    // even one adds 2, negative classes included: -1 gives 5, while 0 and -2 give 6.
    EXPECT_EQ(t.contour_flags[0], 5);
    EXPECT_EQ(t.contour_flags[1], 6);
    EXPECT_EQ(t.contour_flags[2], 6);
    EXPECT_EQ(t.contour_class[0], -1);
    EXPECT_EQ(t.contour_orient[1], -1);
    EXPECT_EQ(t.arrays.point_flags[0], 0x100);
    EXPECT_EQ(t.arrays.point_flags[1], 0x200);
    EXPECT_EQ(t.arrays.point_flags[2], 0x80);
    EXPECT_EQ(t.arrays.point_flags[n - 2], 0x400);
    // The bounding box takes every point, also those before the first contour.
    EXPECT_EQ(t.xmin, 0);
    EXPECT_EQ(t.xmax, 50);
    EXPECT_EQ(stem_contour_sign(&r.points, 0), 1);
    EXPECT_EQ(stem_contour_sign(&r.points, 1), -1);
}

// No points together with a upm of 0 is accepted. With no point to start the bounding box from,
// its limits must still come out as zeros, and the half width with them.
TEST(StemSetupContours, EmptyOutline)
{
    Outline o;
    StemRun r;
    ASSERT_EQ(r.load(o, 0), 0);
    EXPECT_EQ(r.points.point_count, 0);
    EXPECT_EQ(r.points.contour_count, 0);
    EXPECT_EQ(r.points.xmin, 0);
    EXPECT_EQ(r.points.ymax, 0);
    EXPECT_EQ(r.params.half_width, 0);
}

// One or two pointers stand for each table. Nulling them keeps the second release from freeing the
// same memory again; that last call has no check of its own and can fail only by crashing.
TEST(StemTableRelease, PointersAreNulledAndASecondReleaseIsHarmless)
{
    Outline o;
    o.rect(0, 0, 10, 10);
    StemRun r;
    ASSERT_EQ(r.load(o, 1000), 0);
    EXPECT_EQ(r.coords.count, 5);
    r.release();
    EXPECT_EQ(r.points.arrays.x, nullptr);
    EXPECT_EQ(r.points.group_last, nullptr);
    EXPECT_EQ(r.lines.t11_width, nullptr);
    EXPECT_EQ(r.lines.curve_reject, nullptr);
    EXPECT_EQ(r.segments.seg_side, nullptr);
    EXPECT_EQ(r.result.aux14_y, nullptr);
    EXPECT_EQ(r.pairs.v_y4, nullptr);
    EXPECT_EQ(r.coords.chord_len, nullptr);
    EXPECT_EQ(r.coords.count, 0);
    r.release();
}

TEST(StemTableRelease, NegativeOrOversizedCountsAreRefused)
{
    StemPointTable p{};
    EXPECT_EQ(stem_alloc_points(&p, -1), 1);
    EXPECT_EQ(p.group_last, nullptr);
    stem_free_points(&p);
    StemCoordTable c;
    // c is declared without an initialiser, so it must be cleared before another call reads its
    // pointers or count.
    stem_clear_coords(&c);
    // This asks for 268435456 entries. The refusal code is 1004, where the negative count above
    // gives 1, and the table's own count stays 0.
    EXPECT_EQ(stem_alloc_coords(&c, 0x10000000), 1004);
    EXPECT_EQ(c.count, 0);
    stem_free_coords(&c);
}
