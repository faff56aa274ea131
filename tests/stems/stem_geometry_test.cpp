/*
 * Checks the small numeric, copying and memory helpers under the stem code with hand-computed
 * values, mostly at their thresholds and range ends. The first test is a pipeline: synthetic
 * contours go through the directory builder, and the directory and point arrays then fill a
 * record's contour table and point list. The other tests call the helpers directly on literal
 * data. They share no state, so they can run in any order.
 */
#include "stems/stem_geometry.h"
#include "stems/stem_records.h"

#include "outline/contour_directory.h"
#include "outline/zyvmalloc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Closed contour of n points (n - 1 corners on a circle-ish polygon, then
// the closing point), counter-clockwise when ccw.
void add_contour(std::vector<int16_t> &t, std::vector<float> &x, std::vector<float> &y, int n,
                 float cx, float r, bool ccw)
{
    // Six corners are available, so n may be at most 7.
    const float px[] = {-1, 1, 1, 0, -1, -1};
    const float py[] = {-1, -1, 1, 1.5f, 1, 0};
    int m = n - 1;
    for (int i = 0; i <= m; ++i) {
        // The wrap at i == m repeats corner 0 exactly, which closes the contour.
        int k = i % m;
        if (!ccw)
            k = (m - k) % m;
        t.push_back(i == 0 ? 12 : 13);
        x.push_back(cx + r * px[k]);
        y.push_back(r * py[k]);
    }
}

}  // namespace

TEST(StemRecordCopies, ContourTableFromADirectory)
{
    // Two contours of 5 and 7 points; the second inside the first, reversed.
    std::vector<int16_t> t;
    std::vector<float> x, y;
    add_contour(t, x, y, 5, 0, 100, true);
    add_contour(t, x, y, 7, 0, 10, false);
    // The directory needs six entries per contour plus two, here 14.
    int32_t n = (int32_t)t.size(), cap = 6 * 2 + 2, st = -1;
    std::vector<int16_t> dir(cap);
    build_contour_directory(t.data(), x.data(), y.data(), &n, dir.data(), &cap, &st);
    ASSERT_EQ(st, 0);

    JJChar *ch = NewJJChar(2, n);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(fill_contour_table(dir.data(), &ch->contours), 0);
    ASSERT_EQ(ch->contours.count, 2);
    // Last indices are zero-based and inclusive: 5 points end at 4, and the next 7 end at 11.
    EXPECT_EQ(ch->contours.last[0], 4);
    EXPECT_EQ(ch->contours.last[1], 11);
    EXPECT_EQ(ch->contours.orientation[0], -ch->contours.orientation[1]);
    EXPECT_EQ(ch->contours.contour_class[0] + 1, ch->contours.contour_class[1]);
    EXPECT_EQ(ch->contours.third[1], 0);

    EXPECT_EQ(copy_pointlist(n, t.data(), x.data(), y.data(), &ch->points), 0);
    EXPECT_EQ(ch->points.count, n);
    EXPECT_EQ(ch->points.types[5], 12);
    EXPECT_EQ(ch->points.x[6], x[6]);
    EXPECT_EQ(ch->points.y[11], y[11]);

    // A record too small for the outline is left alone.
    JJChar *small = NewJJChar(1, 3);
    // Room for one contour and three points, against the two contours and 12 points offered; both
    // copies must return 17 and leave their count at 0.
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(fill_contour_table(dir.data(), &small->contours), 17);
    EXPECT_EQ(small->contours.count, 0);
    EXPECT_EQ(copy_pointlist(n, t.data(), x.data(), y.data(), &small->points), 17);
    EXPECT_EQ(small->points.count, 0);
    FreeJJChar(small);
    // FreeJJChar leaves the record itself allocated, so it is freed separately afterwards.
    free(small);
    FreeJJChar(ch);
    free(ch);
}

namespace {

struct UnitDirCase {
    bool single;
    double ax, ay, bx, by;
    double length, ux, uy;
};

}  // namespace

TEST(StemGeometry, UnitDirectionsAndTheirThresholds)
{
    const double r = std::sqrt(0.5);
    // Too short a vector yields length 0 and direction (1, 0). The diagonal of 0.5 by 0.5 is about
    // 0.707 long: the double version rejects it, the single one accepts it but rejects 0.05 by
    // 0.05. Length exactly 1 still counts.
    const UnitDirCase cases[] = {
        {false, 0, 0, 0.5, 0.5, 0, 1, 0},
        {true, 0, 0, 0.5, 0.5, r, r, r},
        {true, 0, 0, 0.05, 0.05, 0, 1, 0},
        {false, 1, 1, 4, 5, 5, 0.6, 0.8},
        {false, 0, 0, -1, 0, 1, -1, 0},
    };
    for (const UnitDirCase &c : cases) {
        double l = -1, ux = -1, uy = -1;
        (c.single ? stem_unit_dir_f : stem_unit_dir)(c.ax, c.ay, c.bx, c.by, &l, &ux, &uy);
        EXPECT_NEAR(l, c.length, 1e-7);
        EXPECT_NEAR(ux, c.ux, 1e-7);
        EXPECT_NEAR(uy, c.uy, 1e-7);
    }
    double d = 0, ux = 0, uy = 0;
    // The distance is signed: positive to the left of the line's direction, negative to the right.
    stem_line_distance(0, 5, 0, 0, 10, 0, &d, &ux, &uy);
    EXPECT_EQ(d, 5);
    stem_line_distance(0, -5, 0, 0, 10, 0, &d, &ux, &uy);
    EXPECT_EQ(d, -5);
    // A line shorter than 1 measures along y.
    stem_line_distance(3, 7, 0, 2, 0.5, 2, &d, &ux, &uy);
    EXPECT_EQ(d, 5);
}

TEST(StemGeometry, IndexRangesAndContourOfPoint)
{
    const int32_t last[] = {4, 9, 15};
    int32_t r[2];
    stem_index_range(last, 0, r);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 4);
    stem_index_range(last, 1, r);
    EXPECT_EQ(r[0], 5);
    EXPECT_EQ(r[1], 9);

    int32_t contour_last[] = {4, 9};
    StemPointTable t{};
    t.contour_count = 2;
    t.contour_last = contour_last;
    // Both ends of each contour are probed; index 10 lies past the last contour and gives -1.
    const int32_t expected[][2] = {{0, 0}, {4, 0}, {5, 1}, {9, 1}, {10, -1}};
    for (const auto &e : expected)
        EXPECT_EQ(stem_contour_of_point(&t, e[0]), e[1]) << e[0];
}

TEST(StemGeometry, IntervalSpanAndOverlap)
{
    struct Case {
        double a[2], b[2];
        int32_t status;
        double low, high;
    };
    // Interval ends may come in either order: {20, 5} is taken as 5 to 20, which leaves 5 to 10 in
    // common with {0, 10}.
    const Case cases[] = {
        {{0, 10}, {10, 20}, 1007, 0, 0}, // touching
        {{0, 10}, {-5, 0}, 1007, 0, 0},
        {{0, 10}, {20, 30}, 1007, 0, 0},
        {{0, 10}, {20, 5}, 0, 5, 10},
        {{10, 0}, {2, 3}, 0, 2, 3},
        {{0, 10}, {-5, 50}, 0, 0, 10},
    };
    for (const Case &c : cases) {
        double lo = -1, hi = -1;
        EXPECT_EQ(stem_interval_overlap(c.a, c.b, &lo, &hi), c.status);
        if (c.status == 0) {
            EXPECT_EQ(lo, c.low);
            EXPECT_EQ(hi, c.high);
        }
    }
    double span[2];
    const double a[] = {10, 0}, b[] = {7, -3};
    // The span covers both intervals, whatever the order of their ends.
    stem_interval_span(a, b, span);
    EXPECT_EQ(span[0], -3);
    EXPECT_EQ(span[1], 10);
}

TEST(StemGeometry, ComparisonsOrderAscending)
{
    const int32_t i[] = {-5, 7};
    // Read as signed, the second value would be negative and sort first.
    const uint32_t u[] = {1, 0x80000000u};
    // The difference is -0.75, which would truncate to 0 if it were converted to an integer
    // result.
    const double d[] = {-0.5, 0.25};
    EXPECT_LT(stem_cmp_i32(&i[0], &i[1]), 0);
    EXPECT_GT(stem_cmp_i32b(&i[1], &i[0]), 0);
    EXPECT_EQ(stem_cmp_i32(&i[0], &i[0]), 0);
    EXPECT_LT(stem_cmp_u32(&u[0], &u[1]), 0);
    EXPECT_LT(stem_cmp_f64(&d[0], &d[1]), 0);
    StemEdge e[2]{};
    e[0].pos = 3;
    e[1].pos = 2;
    EXPECT_GT(stem_cmp_edge_pos(&e[0], &e[1]), 0);
}

TEST(StemGeometry, MemoryWrappers)
{
    char src[] = "stem";
    char *dst = static_cast<char *>(stem_obtain(5));
    ASSERT_NE(dst, nullptr);
    // The source comes first, unlike memcpy; 5 bytes include the terminator.
    EXPECT_EQ(stem_copy_bytes(src, dst, 5), dst);
    EXPECT_STREQ(dst, "stem");
    void *p = dst;
    // Growing may move the block, so p replaces dst from here on; the added bytes must be zero.
    ASSERT_EQ(stem_resize_array(&p, 5, 8, 1), 0);
    EXPECT_STREQ(static_cast<char *>(p), "stem");
    EXPECT_EQ(static_cast<char *>(p)[7], 0);
    EXPECT_EQ(stem_zeroed_array(-1, 4), nullptr);
    // 0x40000000 elements of 4 bytes make 2^32 bytes, which would wrap to 0 in 32 bits.
    EXPECT_EQ(stem_zeroed_array(0x40000000, 4), nullptr);
    EXPECT_EQ(stem_resize_array(&p, 8, 0x40000000, 4), 1004);
    // A failed resize leaves the old block with the caller, who must still free it.
    EXPECT_NE(p, nullptr);
    free_and_null(&p);
}
