/*
 * Checks the conversion of quadratic point lists to cubic ones, first on real glyph outlines and
 * then on small cases worked by hand. For a glyph, directory_of builds the contour directory the
 * list conversion needs; the output and the reference contours are then both reduced to plain
 * segment lists, sorted and compared, so the start point and the order of segments do not matter,
 * but their direction does. A segment is a bare vector of 4 values for a line or 8 for a cubic,
 * and its length alone tells the two apart. The capacity test fills the output with marker values
 * beforehand, so that a refused call can be shown to have written nothing.
 */
#include "outline/quad_to_cubic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis_fixtures.h"
#include "outline/contour_directory.h"

using analysis_fixtures::PointList;
using analysis_fixtures::Segment;

namespace {

std::vector<int16_t> directory_of(const PointList &pl)
{
    std::vector<int16_t> dir(6002);
    int32_t n = pl.size(), cap = 6002, st = -1;
    build_contour_directory(pl.types.data(), pl.xs.data(), pl.ys.data(), &n, dir.data(), &cap, &st);
    // EXPECT is used because the ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(st, 0);
    return dir;
}

// Segments of a cubic point list: lines between on-curve points and
// (start, c1, c2, end) runs; zero-length lines are dropped.
std::vector<std::vector<double>> cubic_segments(const PointList &pl)
{
    std::vector<std::vector<double>> segs;
    for (int32_t i = 1; i < pl.size(); ++i) {
        // A 12 opens a new contour, so no segment may join it to the last point of the contour
        // before.
        if (pl.types[i] == 12)
            continue;
        if (pl.types[i] == 14) {
            EXPECT_LT(i + 2, pl.size() + 1);
            EXPECT_EQ(pl.types[i + 1], 14);
            segs.push_back({pl.xs[i - 1], pl.ys[i - 1], pl.xs[i], pl.ys[i], pl.xs[i + 1],
                            pl.ys[i + 1], pl.xs[i + 2], pl.ys[i + 2]});
            // Together with the loop's own increment this steps past the second control and the
            // end point, which then serves as the start of the next segment.
            i += 2;
        } else if (pl.xs[i] != pl.xs[i - 1] || pl.ys[i] != pl.ys[i - 1]) {
            segs.push_back({pl.xs[i - 1], pl.ys[i - 1], pl.xs[i], pl.ys[i]});
        }
    }
    return segs;
}

// The same segments expected from fontTools' decomposition; a control on the
// chord gives both cubic controls at the chord's midpoint.
std::vector<std::vector<double>> expected_segments(const std::vector<std::vector<Segment>> &contours)
{
    std::vector<std::vector<double>> segs;
    for (const auto &c : contours)
        for (const Segment &s : c) {
            const auto &v = s.v;
            if (s.kind == 'L') {
                if (v[0] != v[2] || v[1] != v[3])
                    segs.push_back(v);
                continue;
            }
            // The values are start (0, 1), quadratic control (2, 3), end (4, 5) and the reference
            // cubic controls (6 to 9).
            double c1x = v[6], c1y = v[7], c2x = v[8], c2y = v[9];
            const double cross = (v[4] - v[0]) * (v[3] - v[1]) - (v[5] - v[1]) * (v[2] - v[0]);
            // A zero cross product puts the control on the chord's line. For (0, 0), (50, 0), (90,
            // 0) both controls become (45, 0), where the 2/3 rule would give x = 33.3 and 63.3.
            if (cross == 0) {
                c1x = c2x = (v[0] + v[4]) / 2;
                c1y = c2y = (v[1] + v[5]) / 2;
            }
            segs.push_back({v[0], v[1], c1x, c1y, c2x, c2y, v[4], v[5]});
        }
    return segs;
}

// Multiset comparison within tol after sorting on rounded keys.
void expect_same_segments(std::vector<std::vector<double>> got, std::vector<std::vector<double>> want,
                          double tol, const std::string &what)
{
    // Comparing values rounded to tenths keeps the ordering consistent, which std::sort requires;
    // a comparison within a tolerance would not be transitive. Shorter vectors sort first, so
    // lines come before cubics.
    auto key = [](const std::vector<double> &a, const std::vector<double> &b) {
        if (a.size() != b.size())
            return a.size() < b.size();
        for (size_t i = 0; i < a.size(); ++i) {
            const double ra = std::round(a[i] * 10), rb = std::round(b[i] * 10);
            if (ra != rb)
                return ra < rb;
        }
        return false;
    };
    std::sort(got.begin(), got.end(), key);
    std::sort(want.begin(), want.end(), key);
    // The sizes must agree before the loops index both lists. A failure here leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].size(), want[i].size()) << what << " segment " << i;
        for (size_t k = 0; k < got[i].size(); ++k)
            EXPECT_NEAR(got[i][k], want[i][k], tol) << what << " segment " << i << " value " << k;
    }
}

}  // namespace

// Degree elevation of DejaVu Sans outlines, stored order and rotated to a
// control-point start, against fontTools' own 2/3 decomposition.
TEST(QuadToCubic, ListMatchesFontToolsOnDejaVu)
{
    const auto glyphs = analysis_fixtures::read_quadratic_fixture();
    // This keeps a missing or cut-off fixture from letting the loop below pass without checking
    // anything.
    ASSERT_GT(glyphs.size(), 30u);
    for (const auto &g : glyphs) {
        const auto want = expected_segments(g.contours);
        for (const PointList *pl : {&g.raw, &g.rotated}) {
            const auto dir = directory_of(*pl);
            // A quadratic control can turn into three points, two cubic controls and an on-curve
            // end, so the output arrays get three times the input size.
            const int32_t cap = 3 * pl->size();
            PointList out;
            out.types.resize(cap);
            out.xs.resize(cap);
            out.ys.resize(cap);
            int32_t count = 0, st = -1;
            qq_list_to_cubic_list(dir.data(), pl->types.data(), pl->xs.data(), pl->ys.data(),
                                  out.types.data(), out.xs.data(), out.ys.data(), cap, &count, &st);
            ASSERT_EQ(st, 0) << g.name;
            out.types.resize(count);
            out.xs.resize(count);
            out.ys.resize(count);
            // Every contour starts with 12 and ends where it started.
            int32_t start = -1;
            // The loop runs one step past the last point so that the final contour is checked as
            // well. At the first 12 there is no earlier contour, hence the test on start.
            for (int32_t i = 0; i <= count; ++i) {
                if (i == count || out.types[i] == 12) {
                    if (start >= 0) {
                        EXPECT_EQ(out.xs[i - 1], out.xs[start]) << g.name;
                        EXPECT_EQ(out.ys[i - 1], out.ys[start]) << g.name;
                    }
                    start = i;
                }
            }
            expect_same_segments(cubic_segments(out), want, 1e-3,
                                 g.name + (pl == &g.raw ? " raw" : " rotated"));
        }
    }
}

TEST(QuadToCubic, ElevatePoints)
{
    struct Case { const char *what; float p[6]; float c[4]; };
    // For the arc, the controls lie 2/3 of the way from each end to (30, 60): (20, 40) from (0, 0)
    // and (50, 40) from (90, 0). The other two have the control on the chord's line, even past its
    // end, and get the chord's midpoint twice.
    const Case cases[] = {
        {"arc", {0, 0, 30, 60, 90, 0}, {20, 40, 50, 40}},
        {"control on the chord", {0, 0, 50, 0, 90, 0}, {45, 0, 45, 0}},
        {"control beyond the chord's end", {0, 0, 120, 120, 60, 60}, {30, 30, 30, 30}},
    };
    for (const Case &c : cases) {
        float r[4];
        EXPECT_EQ(qq_elevate_segment(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], &r[0], &r[1], &r[2], &r[3]), 0);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(r[k], c.c[k], 1e-4) << c.what << " " << k;
    }
}

// Contours with and without a control-point start, through all three list
// routines; output that would not fit leaves the caller's arrays alone.
TEST(QuadToCubic, CapacityLeavesOutputUntouched)
{
    PointList pl;  // 12 14 13 | closes on a control: 12 14 14 13 14
    pl.add(12, 0, 0); pl.add(14, 50, 100); pl.add(13, 100, 0); pl.add(13, 0, 0);
    // The contour ends on a control, and its 12 at (200, 0) acts as a control too. The curve
    // therefore has to start between (200, 0) and (300, 0), at a point the input does not store.
    pl.add(12, 200, 0); pl.add(14, 300, 0); pl.add(14, 300, 100); pl.add(13, 200, 100); pl.add(14, 200, 0);
    const auto dir = directory_of(pl);
    int32_t need = 0, st = -1;
    // No point type used here is -7, so a changed entry shows that something was written.
    std::vector<int16_t> t(64, -7);
    std::vector<float> x(64, -7), y(64, -7);
    qq_list_to_cubic_list(dir.data(), pl.types.data(), pl.xs.data(), pl.ys.data(), t.data(), x.data(),
                          y.data(), 64, &need, &st);
    ASSERT_EQ(st, 0);
    // First contour: 12, 14 14 13(15), closing 13; second starts at the implied
    // midpoint (250, 0) of its first two points.
    ASSERT_GE(need, 6);
    EXPECT_EQ(t[0], 12);
    EXPECT_EQ(t[4], 13);  // closing point after a straight line
    EXPECT_EQ(t[5], 12);
    EXPECT_EQ(x[5], 250.0f);
    EXPECT_EQ(y[5], 0.0f);
    // The contour returns to its computed start, and this curved closing is typed 15 where the
    // straight one above is 13.
    EXPECT_EQ(x[need - 1], 250.0f);
    EXPECT_EQ(t[need - 1], 15);

    std::fill(t.begin(), t.end(), -7);
    int32_t count = 99;
    // The first call measured need, so this capacity is exactly one point short. The count must
    // stay at 99 and not report a partial result.
    qq_list_to_cubic_list(dir.data(), pl.types.data(), pl.xs.data(), pl.ys.data(), t.data(), x.data(),
                          y.data(), need - 1, &count, &st);
    EXPECT_EQ(st, 17);
    EXPECT_EQ(count, 99);
    EXPECT_TRUE(std::all_of(t.begin(), t.end(), [](int16_t v) { return v == -7; }));

    PointList ex;  // explicit on-curve points only
    // The single curve gains one control, so five input points become six; the straight points
    // keep their types 13 and 15.
    ex.add(12, 0, 0); ex.add(14, 50, 100); ex.add(13, 100, 0); ex.add(15, 50, -20); ex.add(13, 0, 0);
    count = 0;
    EXPECT_EQ(qq_outline_to_cubic(ex.types.data(), ex.xs.data(), ex.ys.data(), ex.size(), t.data(),
                                  x.data(), y.data(), &count, 64), 0);
    ASSERT_EQ(count, 6);
    const int16_t want[] = {12, 14, 14, 13, 15, 13};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(t[i], want[i]) << i;
    // The first control is 2/3 of the way from (0, 0) to (50, 100).
    EXPECT_NEAR(x[1], 100.0f / 3, 1e-4);
    EXPECT_NEAR(y[1], 200.0f / 3, 1e-4);
    std::fill(t.begin(), t.end(), -7);
    count = 42;
    EXPECT_EQ(qq_outline_to_cubic(ex.types.data(), ex.xs.data(), ex.ys.data(), ex.size(), t.data(),
                                  x.data(), y.data(), &count, 5), 17);
    EXPECT_EQ(count, 42);
    EXPECT_EQ(t[0], -7);
    // The count is also the position to append at. The contour needs 6 points, and 62 + 6 exceeds
    // the capacity of 64, so the call is refused although the contour alone would fit.
    count = 62;
    EXPECT_EQ(qq_contour_to_cubic(ex.types.data(), ex.xs.data(), ex.ys.data(), 0, 4, t.data(), x.data(),
                                  y.data(), &count, 64), 17);
    EXPECT_EQ(count, 62);
}
