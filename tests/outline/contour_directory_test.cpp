/*
 * Checks the word array that describes the contours of a point list, and the routines that move a
 * contour's start to another of its points. A test fills a PointList, has build_contour_directory
 * turn it into a directory, and reads that back through vq4poi, count_contours, contour_range or
 * contour_bounds. The first two number contours and points from 1, the last two from 0. The
 * rotation routines rewrite the type and coordinate arrays in place, so their tests compare the
 * result with the list as it was before. Some tests run on hand-made polygons, others on Latin
 * Modern glyph outlines loaded from a fixture.
 */
#include "outline/contour_directory.h"
#include "outline/point_arrays.h"

#include "outline/analysis_fixtures.h"
#include "outline/lm_outline_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using analysis_fixtures::PointList;

// The array is as long as the capacity passed to the builder, and every word starts as 0x5555 so
// that a test can tell written words from untouched ones. The max keeps at least one word, so
// dir[0] exists whatever capacity is asked for.
std::vector<int16_t> build(const PointList &pl, int32_t capacity, int32_t *status)
{
    std::vector<int16_t> dir(static_cast<size_t>(std::max(capacity, 1)), 0x5555);
    int32_t n = pl.size();
    build_contour_directory(pl.types.data(), pl.xs.data(), pl.ys.data(), &n, dir.data(),
                            &capacity, status);
    return dir;
}

// One contour as vq4poi reports it. first and last are inclusive point numbers, last being the
// closing point that repeats the start. orientation is 1 for counter-clockwise, -1 for clockwise
// and 0 for a contour that does not close; cls is the nesting depth.
struct ContourInfo {
    int32_t orientation, cls, first, last;
};

ContourInfo contour(const std::vector<int16_t> &dir, int32_t k)
{
    ContourInfo c{};
    int32_t status = -1;
    // A bad status is reported with EXPECT because the ASSERT macros need a function that returns
    // void. The caller then goes on with the zeros set above, since vq4poi leaves its outputs
    // alone for a bad contour number.
    vq4poi(dir.data(), &k, &c.orientation, &c.cls, &c.first, &c.last, &status);
    EXPECT_EQ(status, 0) << "contour " << k;
    return c;
}

int32_t contour_count(const std::vector<int16_t> &dir)
{
    int32_t count = -1, last = -1;
    count_contours(dir.data(), &count, &last);
    return count;
}

} // namespace

// Real outlines: every contour's extent, orientation and nesting depth as
// fontTools sees them.
TEST(ContourDirectory, LatinModernGlyphsMatchFontTools)
{
    const auto glyphs = load_lm_outlines();
    // Without this, an empty fixture would let the loop below pass without checking anything.
    ASSERT_GE(glyphs.size(), 10u);
    for (const auto &g : glyphs) {
        SCOPED_TRACE(g.label());
        int32_t n = static_cast<int32_t>(g.types.size());
        // Room for 1000 contours: 6 * 1000 + 2 words.
        int32_t capacity = 6002, status = -1;
        std::vector<int16_t> dir(6002);
        EXPECT_EQ(build_contour_directory(g.types.data(), g.xs.data(), g.ys.data(), &n,
                                          dir.data(), &capacity, &status),
                  0);
        ASSERT_EQ(status, 0);
        int32_t count = 0, last_point = 0;
        count_contours(dir.data(), &count, &last_point);
        ASSERT_EQ(count, static_cast<int32_t>(g.contours.size()));
        EXPECT_EQ(last_point, n);
        // The first two words give the length of the whole directory in units of 2048 and a
        // remainder: two header words plus six for each contour, so three contours give 20.
        EXPECT_EQ(2048 * dir[0] + dir[1], 6 * count + 2);
        for (const auto &c : g.contours) {
            SCOPED_TRACE("contour " + std::to_string(c.k));
            ContourInfo got = contour(dir, c.k);
            EXPECT_EQ(got.first, c.first);
            EXPECT_EQ(got.last, c.last);
            EXPECT_EQ(got.orientation, c.orientation);
            EXPECT_EQ(got.cls, c.depth);
            // The record of contour k starts at word 6k - 4, which is word 2 for the first contour
            // and word 8 for the second. Its start offset is 3 for a contour that begins at point
            // 1.
            const int16_t *w = &dir[static_cast<size_t>(6 * c.k - 4)];
            EXPECT_EQ(2048 * w[0] + w[1], 2 * c.first + 1) << "start offset";
            EXPECT_EQ(w[4], 0) << "reserved";
            EXPECT_EQ(w[5], c.last - c.first + 1) << "point count";
            int32_t f0 = -1, l0 = -1;
            // contour_bounds counts both contours and points from 0, hence the subtraction on the
            // way in and in the two expected values.
            EXPECT_EQ(contour_bounds(dir.data(), c.k - 1, &f0, &l0), 0);
            EXPECT_EQ(f0, c.first - 1);
            EXPECT_EQ(l0, c.last - 1);
        }
        // Bounds over all points (controls included), as the header uses them.
        float xmin, xmax, ymin, ymax;
        minmax_points(g.types.data(), g.xs.data(), &n, &xmin, &xmax);
        minmax_points(g.types.data(), g.ys.data(), &n, &ymin, &ymax);
        EXPECT_FLOAT_EQ(xmin, g.xmin);
        EXPECT_FLOAT_EQ(xmax, g.xmax);
        EXPECT_FLOAT_EQ(ymin, g.ymin);
        EXPECT_FLOAT_EQ(ymax, g.ymax);
    }
}

// The header's total length 6c + 2 crosses the 2048 boundary of its low word.
TEST(ContourDirectory, SplitValuesOfTheTotalLength)
{
    struct Case {
        int contours;
        int16_t high, low;
    };
    // The low word runs from 1 to 2048, not from 0 to 2047. So 341 contours, with a length of
    // 2048, give 0 and 2048 rather than 1 and 0; one contour more gives 2054, which is 1 and 6.
    const Case table[] = {{1, 0, 8}, {340, 0, 2042}, {341, 0, 2048}, {342, 1, 6},
                          {682, 1, 2046}, {683, 2, 4}};
    for (const auto &tc : table) {
        SCOPED_TRACE(tc.contours);
        PointList pl;
        for (int c = 0; c < tc.contours; ++c) {
            // A grid of 100 triangles per row, 10 units apart and 4 wide, so that no two touch and
            // none is nested in another.
            const float x = 10.0f * (c % 100), y = 10.0f * (c / 100);
            pl.polygon({{x, y}, {x + 4, y}, {x, y + 4}});
        }
        int32_t status = -1;
        // The capacity is exactly the length needed, so a builder that asked for one spare word
        // would fail here.
        auto dir = build(pl, 6 * tc.contours + 2, &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(dir[0], tc.high);
        EXPECT_EQ(dir[1], tc.low);
        EXPECT_EQ(contour_count(dir), tc.contours);
        ContourInfo lastc = contour(dir, tc.contours);
        // Each triangle takes four points, three corners and the closing one. Contour 683
        // therefore covers points 2729 to 2732, and its start offset 5459 splits into 2 and 1363.
        EXPECT_EQ(lastc.first, 4 * tc.contours - 3);
        EXPECT_EQ(lastc.last, 4 * tc.contours);
        EXPECT_EQ(lastc.orientation, 1);
        // The start offset of the last contour is split the same way.
        const int32_t start = 2 * lastc.first + 1;
        const int16_t *w = &dir[static_cast<size_t>(6 * tc.contours - 4)];
        EXPECT_EQ(2048 * w[0] + w[1], start);
        EXPECT_GE(w[1], 1);
        EXPECT_LE(w[1], 2048);
    }
}

// Lists without contours and the one-point list have fixed directories.
TEST(ContourDirectory, FixedDirectoriesOfDegenerateLists)
{
    struct Case {
        const char *what;
        PointList pl;
        std::vector<int16_t> words;
    };
    PointList empty, no_start, single12, single13;
    // Only type 12 starts a contour, so these three points form none.
    no_start.add(13, 0, 0);
    no_start.add(14, 5, 5);
    no_start.add(13, 0, 0);
    single12.add(12, 100, 200);
    single13.add(-1, 100, 200);
    // Length 2 means a header without records. The one-point form has length 8, start offset 3 and
    // point count 1, and it is the same whether the point has type 12 or is marked as skipped by a
    // negative type.
    const Case table[] = {{"empty", empty, {0, 2}},
                          {"no type-12 point", no_start, {0, 2}},
                          {"one point", single12, {0, 8, 0, 3, 0, 0, 0, 1}},
                          {"one skipped point", single13, {0, 8, 0, 3, 0, 0, 0, 1}}};
    for (const auto &tc : table) {
        SCOPED_TRACE(tc.what);
        int32_t status = -1;
        auto dir = build(tc.pl, 6002, &status);
        EXPECT_EQ(status, 0);
        // Only the leading words are compared, because the rest of the array still holds the
        // filler.
        EXPECT_EQ(std::vector<int16_t>(dir.begin(), dir.begin() + tc.words.size()), tc.words);
    }
}

// Orientation by area sign, nesting by containment, in either contour order.
TEST(ContourDirectory, OrientationAndNesting)
{
    struct Case {
        const char *what;
        PointList pl;
        std::vector<int32_t> orientation, depth;
    };
    PointList ccw, cw, open, nested, nested_inner_first, side_by_side, shared_edge;
    ccw.polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    cw.polygon({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    open.polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    // Moves only the closing point. The gap of 0.02 is larger than the tolerance of 0.01, so the
    // contour counts as open and gets orientation 0.
    open.xs.back() += 0.02f;
    nested.polygon({{0, 0}, {300, 0}, {300, 300}, {0, 300}});
    nested.polygon({{50, 50}, {50, 250}, {250, 250}, {250, 50}});
    nested.polygon({{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    nested_inner_first.polygon({{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    nested_inner_first.polygon({{50, 50}, {50, 250}, {250, 250}, {250, 50}});
    nested_inner_first.polygon({{0, 0}, {300, 0}, {300, 300}, {0, 300}});
    // Coordinates beyond the 16-bit box words: the boxes are scaled down.
    PointList big = nested;
    // x now runs from -150000 to 150000 and y from 0 to 300000, far outside the int16_t range of
    // -32768 to 32767. Scaling must keep the order of the boxes, as the expected depths are those
    // of the small squares.
    for (auto &x : big.xs)
        x = x * 1000 - 150000;
    for (auto &y : big.ys)
        y *= 1000;
    side_by_side.polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    // The second square has two points on the first one's right edge but the others lie outside,
    // so sharing an edge alone does not nest it.
    side_by_side.polygon({{100, 0}, {200, 0}, {200, 100}, {100, 100}});
    // A counter on the square's right edge: its points there count as inside.
    shared_edge.polygon({{0, 0}, {180, 0}, {180, 180}, {0, 180}});
    shared_edge.polygon({{15, 15}, {15, 165}, {180, 165}, {180, 15}});
    // Both lists follow the order in which the contours were added. A depth is the number of
    // contours around one, so listing the innermost square first turns 0, 1, 2 into 2, 1, 0.
    const Case table[] = {
        {"counter-clockwise square", ccw, {1}, {0}},
        {"clockwise square", cw, {-1}, {0}},
        {"missing the start by 0.02", open, {0}, {0}},
        {"three nested squares", nested, {1, -1, 1}, {0, 1, 2}},
        {"innermost listed first", nested_inner_first, {1, -1, 1}, {2, 1, 0}},
        {"nested squares 300000 units wide", big, {1, -1, 1}, {0, 1, 2}},
        {"touching neighbours", side_by_side, {1, 1}, {0, 0}},
        {"counter sharing an edge", shared_edge, {1, -1}, {0, 1}},
    };
    for (const auto &tc : table) {
        SCOPED_TRACE(tc.what);
        int32_t status = -1;
        auto dir = build(tc.pl, 6002, &status);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(contour_count(dir), static_cast<int32_t>(tc.depth.size()));
        for (size_t k = 0; k < tc.depth.size(); ++k) {
            ContourInfo c = contour(dir, static_cast<int32_t>(k + 1));
            EXPECT_EQ(c.orientation, tc.orientation[k]) << "contour " << k + 1;
            EXPECT_EQ(c.cls, tc.depth[k]) << "contour " << k + 1;
        }
    }
}

// An outer square with an open contour inside: the open one nests nowhere
// and contains nothing.
TEST(ContourDirectory, OpenContoursNeitherNestNorContain)
{
    PointList pl;
    pl.polygon({{0, 0}, {300, 0}, {300, 300}, {0, 300}});
    pl.add(12, 100, 100);
    pl.add(13, 200, 100);
    pl.add(13, 200, 200);
    pl.add(13, 100, 200);
    // This triangle lies inside both the square and the open contour, yet its depth is 1 because
    // only the square counts.
    pl.polygon({{140, 140}, {160, 140}, {160, 160}});
    int32_t status = -1;
    auto dir = build(pl, 6002, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(contour(dir, 2).cls, 0);
    EXPECT_EQ(contour(dir, 2).orientation, 0);
    EXPECT_EQ(contour(dir, 3).cls, 1);
}

TEST(ContourDirectory, FullDirectoryReportsStatus17)
{
    PointList pl;
    for (int c = 0; c < 3; ++c)
        pl.polygon({{10.0f * c, 0}, {10.0f * c + 5, 0}, {10.0f * c, 5}});
    struct Case {
        int32_t capacity, status;
    };
    // Three contours need 6 * 3 + 2 = 20 words. 19 is one short, 14 has room for just two records,
    // and 1 cannot even hold the header.
    const Case table[] = {{14, 17}, {19, 17}, {20, 0}, {1, 17}};
    for (const auto &tc : table) {
        int32_t status = -1;
        build(pl, tc.capacity, &status);
        EXPECT_EQ(status, tc.status) << "capacity " << tc.capacity;
    }
    // A contour whose point count does not fit its 16-bit word.
    PointList huge;
    // One contour of 32768 points, one more than an int16_t can hold. The directory has ample
    // room, so status 17 here comes from the point count alone.
    for (int i = 0; i < 32768; ++i)
        huge.add(i == 0 ? 12 : 13, static_cast<float>(i % 100), static_cast<float>(i / 100));
    int32_t huge_status = -1;
    build(huge, 6002, &huge_status);
    EXPECT_EQ(huge_status, 17);
    // The three arrays run in parallel, so each must lose its last entry. That leaves 32767
    // points, the largest count that fits.
    huge.types.pop_back();
    huge.xs.pop_back();
    huge.ys.pop_back();
    auto fits = build(huge, 6002, &huge_status);
    EXPECT_EQ(huge_status, 0);
    // Word 7 is the last word of the first record, which holds the point count.
    EXPECT_EQ(fits[7], 32767);

    // Too small for the fixed forms as well.
    PointList one;
    one.add(12, 1, 1);
    int32_t status = -1;
    // The one-point form takes 8 words, so 7 is one short.
    auto dir = build(one, 7, &status);
    EXPECT_EQ(status, 17);
    EXPECT_EQ(dir[0], 0x5555) << "nothing written";
}

// Points before the first contour start belong to no contour: the start
// offset counts them, the readers (point counts only) do not.
TEST(ContourDirectory, PointsBeforeTheFirstStart)
{
    PointList pl;
    pl.add(13, 5, 5);
    pl.add(13, 6, 6);
    pl.polygon({{0, 0}, {10, 0}, {0, 10}});
    int32_t status = -1;
    auto dir = build(pl, 6002, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(dir[2], 0);
    // The contour starts at the third point of the list, which gives 2 * 3 + 1 = 7.
    EXPECT_EQ(dir[3], 7);
    // The reader adds up point counts from 1 and so reports 1 to 4, while the contour occupies
    // entries 3 to 6 of the arrays. Reported numbers can index the arrays directly only when the
    // first contour starts at the first point.
    ContourInfo c = contour(dir, 1);
    EXPECT_EQ(c.first, 1);
    EXPECT_EQ(c.last, 4);
    EXPECT_EQ(c.orientation, 1) << "orientation is taken over the contour's own points";
}

TEST(ContourDirectory, BadContourNumbersLeaveOutputsAlone)
{
    PointList pl;
    pl.polygon({{0, 0}, {10, 0}, {0, 10}});
    pl.polygon({{20, 0}, {30, 0}, {20, 10}});
    int32_t status = -1;
    auto dir = build(pl, 6002, &status);
    // With two contours the valid numbers are 1 and 2; these lie just below, further below and
    // just above.
    for (int32_t k : {0, -1, 3}) {
        int32_t o = 77, cls = 77, f = 77, l = 77, st = -1;
        vq4poi(dir.data(), &k, &o, &cls, &f, &l, &st);
        EXPECT_EQ(st, 1) << k;
        EXPECT_EQ(o + cls + f + l, 4 * 77) << k;
    }
    int32_t o, cls, f, l;
    // contour_range counts from 0: index 1 is the second contour, whose points 5 to 8 come back as
    // 4 to 7, and index 2 is already out of range.
    EXPECT_EQ(contour_range(dir.data(), 1, &o, &cls, &f, &l), 0);
    EXPECT_EQ(f, 4);
    EXPECT_EQ(l, 7);
    EXPECT_EQ(contour_range(dir.data(), 2, &o, &cls, &f, &l), 1);
}

TEST(RangeOrientation, StatusAndSign)
{
    PointList pl;
    pl.polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    pl.xs[4] = 0.005f; // within 0.01 still closes
    struct Case {
        int32_t i, j, status;
        float orientation;
    };
    // Status 2 means a range of fewer than two points, whether a single point or reversed ends.
    // Status 1 means that the ends do not meet, as with points 1 and 3 at opposite corners. On
    // either status the orientation keeps its old value, here 9.
    const Case table[] = {{1, 5, 0, 1.0f}, {3, 3, 2, 9.0f}, {4, 2, 2, 9.0f}, {1, 3, 1, 9.0f}};
    for (const auto &tc : table) {
        int32_t i = tc.i, j = tc.j, st = -1;
        float o = 9.0f;
        range_orientation(pl.types.data(), pl.xs.data(), pl.ys.data(), &i, &j, &o, &st);
        EXPECT_EQ(st, tc.status) << tc.i << ".." << tc.j;
        EXPECT_EQ(o, tc.orientation) << tc.i << ".." << tc.j;
    }
    // A skipped (negative) point drops out of the area sum: the square with a
    // spike marked as skipped keeps its sign.
    PointList spike;
    spike.add(12, 0, 0);
    spike.add(13, 10, 0);
    // Were this point counted, twice the signed area would be -9900 and the sign would flip;
    // without it the sum is 200.
    spike.add(-1, -1000, -5000);
    spike.add(13, 10, 10);
    spike.add(13, 0, 10);
    spike.add(13, 0, 0);
    int32_t i = 1, j = 6, st = -1;
    float o = 0;
    range_orientation(spike.types.data(), spike.xs.data(), spike.ys.data(), &i, &j, &o, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(o, 1.0f);
}

TEST(Nextind, CyclicNeighboursAtContourEnds)
{
    struct Case {
        int32_t first, last, direction, i, result;
        const char *message;
    };
    // first and last are the same place on a closed contour, so a step across the seam skips the
    // duplicate: forward from 5 goes to 2, and backward from 1 goes to 4. Backward from 2 gives 5
    // rather than 1, the shared point being named by its last index. A bad index or direction
    // prints a message and returns last.
    const Case table[] = {
        {1, 5, 1, 4, 5, ""},
        {1, 5, 1, 5, 2, ""},
        {1, 5, 1, 1, 2, ""},
        {1, 5, 1, 2, 3, ""},
        {1, 5, -1, 2, 5, ""},
        {1, 5, -1, 1, 4, ""},
        {1, 5, -1, 5, 4, ""},
        {1, 5, -1, 4, 3, ""},
        {0, 4, -1, 1, 4, ""}, // any base
        {7, 7, 1, 7, 7, ""},
        {7, 7, -1, 7, 7, ""},
        {1, 5, 1, 6, 5, "nextind bad index 6 1 5\n"},
        {1, 5, -1, 0, 5, "nextind bad index 0 1 5\n"},
        {1, 5, 2, 3, 5, "nextind bad function switch 2\n"},
        {1, 5, 0, 3, 5, "nextind bad function switch 0\n"},
    };
    for (const auto &tc : table) {
        SCOPED_TRACE(testing::Message() << tc.first << ".." << tc.last << " dir " << tc.direction
                                        << " from " << tc.i);
        // Reading the captured output also ends the capture, so each call under test needs its own
        // pair.
        testing::internal::CaptureStdout();
        EXPECT_EQ(nextind(tc.first, tc.last, tc.direction, tc.i), tc.result);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), tc.message);
        int32_t r = -99;
        testing::internal::CaptureStdout();
        nextind_ref(&tc.first, &tc.last, &tc.direction, &tc.i, &r);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nextind_ref is silent";
        EXPECT_EQ(r, tc.result);
    }
}

namespace {

// Builds one contour with the given types, the last of them belonging to the closing point. Since
// a start is marked 12, the closing point is where the start's real type, such as corner or
// tangent, is kept.
PointList contour_of_types(std::initializer_list<int> types)
{
    // Distinct positions on a circle-ish path; the last point closes.
    PointList pl;
    int k = 0;
    const int n = static_cast<int>(types.size());
    for (int t : types) {
        if (k == n - 1) {
            pl.add(t, pl.xs[0], pl.ys[0]);
        } else {
            pl.add(t, static_cast<float>(k * 10), static_cast<float>((k * k) % 7));
        }
        ++k;
    }
    return pl;
}

} // namespace

// Rotation to a corner start: types, coordinates and the closing copy.
TEST(ContourRotation, RotateCornerCases)
{
    struct Case {
        const char *what;
        PointList pl;
        int shift; // expected new start: former index (1-based), 0 = unchanged
        std::vector<int16_t> types_after;
    };
    PointList open = contour_of_types({12, 14, 13, 14, 14});
    open.xs.back() += 1.0f;
    // In the first case the corner at point 3 becomes the start and is marked 12, points 4, 1 and
    // 2 follow with type 14, and the closing point takes the corner's 13. A contour whose closing
    // type is 15 stays put even if a corner follows. The last case moves nothing but still gets
    // its first type set to 12.
    const Case table[] = {
        {"starts at the first corner", contour_of_types({12, 14, 13, 14, 14}), 3,
         {12, 14, 14, 14, 13}},
        {"tangent point when there is no corner", contour_of_types({12, 14, 15, 14, 14, 14}), 3,
         {12, 14, 14, 14, 14, 15}},
        {"already at a corner", contour_of_types({12, 14, 14, 13}), 0, {12, 14, 14, 13}},
        {"already at a tangent point", contour_of_types({12, 13, 14, 15}), 0, {12, 13, 14, 15}},
        {"open contour", open, 0, {12, 14, 13, 14, 14}},
        {"curve points only", contour_of_types({14, 14, 14, 14}), 0, {12, 14, 14, 14}},
    };
    for (const auto &tc : table) {
        SCOPED_TRACE(tc.what);
        PointList pl = tc.pl;
        int32_t first = 1, last = pl.size();
        contour_rotate_corner(&first, &last, pl.types.data(), pl.xs.data(), pl.ys.data());
        EXPECT_EQ(pl.types, tc.types_after);
        const int n = pl.size();
        for (int i = 0; i < n - 1; ++i) {
            // The cycle has n - 1 points, as the closing copy is not one of its own. With shift 3
            // and n = 5 the former indices are 2, 3, 0, 1.
            const int from = tc.shift ? (tc.shift - 1 + i) % (n - 1) : i;
            EXPECT_EQ(pl.xs[i], tc.pl.xs[from]) << i;
            EXPECT_EQ(pl.ys[i], tc.pl.ys[from]) << i;
        }
        // Limited to rotated contours because the open one, which must stay as it is, has a
        // closing point that differs from its start.
        if (tc.shift) {
            EXPECT_EQ(pl.xs[n - 1], pl.xs[0]);
            EXPECT_EQ(pl.ys[n - 1], pl.ys[0]);
        }
    }
}

TEST(ContourRotation, RotateStartCases)
{
    struct Case {
        const char *what;
        std::vector<std::pair<float, float>> pts; // closing point added
        std::vector<int> types;                    // closing type added by the case
        int start;                                 // expected former index, 0 unchanged
    };
    // A corner wins, then the first of two neighbouring tangent points, then an extremum. In the
    // case across the start, the closing type 15 makes the start itself a tangent point and point
    // 2 is another, so the start already leads a pair.
    const Case table[] = {
        {"first corner", {{0, 0}, {5, 1}, {10, 0}, {5, 9}}, {12, 14, 13, 14, 14}, 3},
        {"closing corner: already fine", {{0, 0}, {5, 1}, {10, 0}, {5, 9}}, {12, 14, 15, 14, 13}, 0},
        {"two tangent points in a row", {{0, 0}, {5, 1}, {10, 0}, {12, 5}, {5, 9}},
         {12, 14, 15, 15, 14, 14}, 3},
        {"tangent pair across the start", {{0, 0}, {5, 1}, {10, 0}, {12, 5}, {5, 9}},
         {12, 15, 14, 15, 14, 15}, 0},
        // A diamond starting half-way along an edge: the first extremum in
        // x or y after the start becomes the start.
        {"extremum", {{7, -3}, {10, 0}, {5, 5}, {0, 0}, {5, -5}}, {12, 14, 14, 14, 14, 14}, 2},
        {"start already an extremum", {{10, 0}, {5, 5}, {0, 0}, {5, -5}}, {12, 14, 14, 14, 14}, 0},
    };
    for (const auto &tc : table) {
        SCOPED_TRACE(tc.what);
        PointList pl;
        for (size_t i = 0; i < tc.pts.size(); ++i)
            pl.add(tc.types[i], tc.pts[i].first, tc.pts[i].second);
        pl.add(tc.types.back(), tc.pts[0].first, tc.pts[0].second);
        PointList before = pl;
        int32_t first = 1, last = pl.size();
        EXPECT_EQ(contour_rotate_start(&first, &last, pl.types.data(), pl.xs.data(), pl.ys.data()),
                  0);
        const int n = pl.size();
        // An unchanged contour must match in full, closing point included.
        if (!tc.start) {
            EXPECT_EQ(pl.types, before.types);
            EXPECT_EQ(pl.xs, before.xs);
            EXPECT_EQ(pl.ys, before.ys);
            continue;
        }
        EXPECT_EQ(pl.types[0], 12);
        // The new start gives up its type for 12, so its former type has to reappear on the
        // closing point or it would be lost.
        EXPECT_EQ(pl.types[n - 1], before.types[tc.start - 1]);
        for (int i = 0; i < n - 1; ++i) {
            const int from = (tc.start - 1 + i) % (n - 1);
            EXPECT_EQ(pl.xs[i], before.xs[from]) << i;
            EXPECT_EQ(pl.ys[i], before.ys[from]) << i;
        }
        EXPECT_EQ(pl.xs[n - 1], pl.xs[0]);
        EXPECT_EQ(pl.ys[n - 1], pl.ys[0]);
    }
}

// Real glyphs whose contours were made to start at a control point come back
// to a corner start with the same cyclic outline and the same directory.
TEST(ContourRotation, OutlineRotateCornersOnLatinModern)
{
    for (const auto &g : load_lm_outlines()) {
        SCOPED_TRACE(g.label());
        PointList pl;
        for (const auto &c : g.contours) {
            // Start at the contour's first control point.
            int k = c.first;
            while (k < c.last && g.types[k - 1] != 14)
                ++k;
            // No control point was found, so this contour keeps its start.
            if (k == c.last)
                k = c.first;
            const int len = c.last - c.first; // without the closing point
            for (int i = 0; i < len; ++i) {
                const int from = c.first - 1 + (k - c.first + i) % len;
                int t = g.types[from];
                // The old start now sits inside the contour, where a 12 would begin a new one, so
                // it gets its real type back from the closing point.
                if (from == c.first - 1)
                    t = g.types[c.last - 1];
                pl.add(i == 0 ? 12 : t, g.xs[from], g.ys[from]);
            }
            pl.add(g.types[k - 1 == c.first - 1 ? c.last - 1 : k - 1], g.xs[k - 1], g.ys[k - 1]);
        }
        int32_t n = pl.size(), capacity = 6002, status = -1;
        std::vector<int16_t> dir(6002);
        build_contour_directory(pl.types.data(), pl.xs.data(), pl.ys.data(), &n, dir.data(),
                                &capacity, &status);
        ASSERT_EQ(status, 0);
        const PointList before = pl;
        // The contour ranges come from dir, so the directory has to be built first. It stays valid
        // during the rotation because points move only within their own contour.
        outline_rotate_corners(dir.data(), pl.types.data(), pl.xs.data(), pl.ys.data());
        for (const auto &c : g.contours) {
            const int f = c.first - 1, l = c.last - 1;
            EXPECT_EQ(pl.types[f], 12);
            EXPECT_EQ(pl.types[l], 13) << "every glyph here has a corner";
            EXPECT_EQ(pl.xs[l], pl.xs[f]);
            EXPECT_EQ(pl.ys[l], pl.ys[f]);
            // The same cycle of points, just another start.
            const int len = l - f;
            int shift = -1;
            // Tries each possible start until every point agrees. The type of the first point is
            // not compared, since it is 12 after rotation, and the former start is compared
            // through its closing point, which holds its real type.
            for (int s = 0; s < len && shift < 0; ++s) {
                bool same = true;
                for (int i = 0; i < len && same; ++i) {
                    const int a = f + i, b = f + (s + i) % len;
                    same = pl.xs[a] == before.xs[b] && pl.ys[a] == before.ys[b] &&
                           (i == 0 || pl.types[a] == (b == f ? before.types[l] : before.types[b]));
                }
                if (same)
                    shift = s;
            }
            EXPECT_GE(shift, 0) << "contour " << c.k;
        }
        std::vector<int16_t> dir2(6002);
        build_contour_directory(pl.types.data(), pl.xs.data(), pl.ys.data(), &n, dir2.data(),
                                &capacity, &status);
        // Extent, orientation and nesting do not depend on where a contour starts. Both arrays
        // begin as zeros, so the unused words at the end compare equal too.
        EXPECT_EQ(dir2, dir);
    }
}
