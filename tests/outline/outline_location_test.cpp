// Locating a position on an outline for editing: nearest points, contour
// lookup, segment offsets, the nearest parameter on cubic and quadratic
// segments against a brute-force search, and the segment and piece searches.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "edit_fixture.h"
#include "outline/curve_tangents.h"
#include "outline/outline_location.h"

namespace {

TEST(NearestPoint, EmptyListTiesAndMarks)
{
    // An empty list gives index -1 but still writes d: 31622.78 is the square root of 1e9, so a
    // caller has to test the index and not the distance.
    float d = 0;
    EXPECT_EQ(nearest_point(0, nullptr, nullptr, nullptr, 1, 1, &d), -1);
    EXPECT_NEAR(d, 31622.78f, 0.01f);
    const int16_t t[3] = {12, 13, 13};
    const float x[3] = {0, 10, 10}, y[3] = {0, 0, 0};
    EXPECT_EQ(nearest_point(3, t, x, y, 9, 0, &d), 1); // tie with 2: earlier wins
    EXPECT_FLOAT_EQ(d, 1.0f);
    // Only index 0 carries a mark, so the two points at distance 1 are passed over and the start,
    // 9 units away, wins.
    const int32_t marks[3] = {1, 0, 0};
    EXPECT_EQ(nearest_marked_point(marks, 3, t, x, y, 9, 0, &d), 0);
    EXPECT_FLOAT_EQ(d, 9.0f);
}

TEST(ContourOfPoint, FindsRangesAndRejectsOutside)
{
    // Two triangles, points 0 to 2 and 3 to 5. Indices and contour numbers are zero-based here, so
    // 6 is already one past the end and gets status 1, as -1 does.
    EditOutline o({{12, 0, 0}, {13, 10, 0}, {13, 0, 0}, {12, 50, 50}, {13, 60, 50}, {13, 50, 50}},
                  4);
    struct Case {
        int32_t i, status, first, last, contour;
    } cases[] = {{0, 0, 0, 2, 0}, {2, 0, 0, 2, 0}, {4, 0, 3, 5, 1}, {6, 1, 0, 0, 0}, {-1, 1, 0, 0, 0}};
    for (const Case &c : cases) {
        int32_t f = 0, l = 0, k = 0;
        ASSERT_EQ(contour_of_point(c.i, o.dir.data(), &f, &l, &k), c.status) << c.i;
        // The bounds are compared only for status 0; the failing rows hold zeros as fillers.
        if (c.status == 0) {
            EXPECT_EQ(f, c.first);
            EXPECT_EQ(l, c.last);
            EXPECT_EQ(k, c.contour);
        }
    }
    int32_t f, l;
    // This lookup gets the point types without the directory, so the bounds have to come from the
    // 12 that starts the second contour.
    next_contour_bounds(6, o.t.data(), 1, &f, &l);
    EXPECT_EQ(f, 3);
    EXPECT_EQ(l, 5);
}

TEST(SegmentOffset, SignAndSpan)
{
    // The segment runs from (0, 0) to (10, 0). The offset is signed, positive on the left of that
    // direction, and the outside flag tells whether the foot misses the segment: (11, 0) has
    // offset 0 yet is outside, while a foot exactly on the end at x = 10 still counts as inside.
    struct Case {
        float px, py, perp;
        int32_t outside;
    } cases[] = {{5, 2, 2, 0}, {5, -3, -3, 0}, {-1, 1, 1, 1}, {11, 0, 0, 1}, {10, 4, 4, 0}};
    for (const Case &c : cases) {
        float perp, ux, uy;
        int32_t outside;
        segment_offset(c.px, c.py, 0, 0, 10, 0, &perp, &ux, &uy, &outside);
        EXPECT_FLOAT_EQ(perp, c.perp);
        EXPECT_EQ(outside, c.outside);
    }
}

// The bisection's parameter against a dense search for the nearest point.
TEST(NearestParameter, MatchesBruteForceNearestPoint)
{
    const float cubics[][8] = {{0, 0, 30, 90, 70, 90, 100, 0},
                               {0, 0, 0, 50, 50, 100, 100, 100},
                               {10, 20, 60, -40, 120, 80, 140, 10}};
    const float queries[][2] = {{50, 100}, {40, 40}, {90, 30}, {20, 60}};
    for (const auto &c : cubics) {
        const float x4[4] = {c[0], c[2], c[4], c[6]}, y4[4] = {c[1], c[3], c[5], c[7]};
        Pt pts[4];
        for (int k = 0; k < 4; ++k)
            pts[k] = {x4[k], y4[k]};
        for (const auto &q : queries) {
            double best = 1e300, bt = 0;
            // Steps of 0.00001 keep the search's own error well below the 0.0002 allowed for t.
            for (int k = 0; k <= 100000; ++k) {
                const double tt = k / 100000.0, d = dist({q[0], q[1]}, cubic_at(pts, tt));
                if (d < best) {
                    best = d;
                    bt = tt;
                }
            }
            if (bt < 1e-3 || bt > 1 - 1e-3)
                continue; // an end point: no perpendicular foot
            float t, normal, tangential;
            cubic_nearest_param(q[0], q[1], x4, y4, &t, &normal, &tangential);
            EXPECT_NEAR(t, bt, 2e-4) << q[0] << "," << q[1];
            // The normal part carries a sign, so its absolute value is compared; it equals the
            // distance only because the tangential part vanishes at a perpendicular foot.
            EXPECT_NEAR(std::fabs(normal), best, 1e-3);
            EXPECT_LT(std::fabs(tangential), 0.01f);
        }
    }
    // A quadratic through its elevated cubic.
    const Pt a{0, 0}, k{50, 100}, b{100, 0};
    // The same search again, on the quadratic itself, so the elevation to a cubic is checked too
    // and not just the bisection.
    double best = 1e300, bt = 0;
    for (int i = 0; i <= 100000; ++i) {
        const double tt = i / 100000.0, d = dist({70, 30}, quad_at(a, k, b, tt));
        if (d < best) {
            best = d;
            bt = tt;
        }
    }
    float t, normal, tangential;
    qq_nearest_param(70, 30, 0, 0, 50, 100, 100, 0, &t, &normal, &tangential);
    EXPECT_NEAR(t, bt, 2e-4);
    EXPECT_NEAR(std::fabs(normal), best, 1e-3);
}

TEST(LocateOnCubic, SegmentsCandidatesAndRejections)
{
    // Square-ish contour: straight bottom, curved top.
    EditOutline o({{12, 0, 0}, {13, 100, 0}, {14, 100, 55}, {14, 55, 100}, {13, 0, 100},
                   {13, 0, 0}},
                  4);
    struct Case {
        float px, py;
        int32_t status, segment;
    } cases[] = {
        {50, -5, 0, 0},   // below the straight bottom
        {90, 90, 0, 1},   // outside the curve
        {-5, 50, 0, 4},   // left side
        {150, -20, 1, -1}, // beyond the bottom's end, and the curve's end is no foot
    };
    for (const Case &c : cases) {
        // The presets differ from the expected results, so a status or segment left unwritten
        // shows up as a failure.
        float t = -1;
        int32_t s = -2, st = -1;
        locate_on_cubic(o.count, o.t.data(), o.x.data(), o.y.data(), c.px, c.py, &t, &s, &st);
        EXPECT_EQ(st, c.status) << c.px << "," << c.py;
        // A segment is named by the index of its starting on-curve point: the curve over points 1
        // to 4 is segment 1, and the left side after it is 4, not 2.
        EXPECT_EQ(s, c.segment) << c.px << "," << c.py;
    }
}

TEST(LocateOnQuadratic, CurveAndLineFallback)
{
    EditOutline o({{12, 0, 0}, {13, 100, 0}, {14, 100, 100}, {13, 0, 100}, {13, 0, 0}}, 4);
    float t;
    int32_t s, st;
    locate_on_quadratic(o.count, o.t.data(), o.x.data(), o.y.data(), 90, 80, &t, &s, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(s, 1);
    // The curve is x = 100(1 - t²), y = 200t - 100t², which puts the foot for (90, 80) near t =
    // 0.46; the wide range only rules out the ends.
    EXPECT_GT(t, 0.2f);
    EXPECT_LT(t, 0.8f);
    // Off every span: the segment whose line passes nearest.
    locate_on_quadratic(o.count, o.t.data(), o.x.data(), o.y.data(), 300, -2, &t, &s, &st);
    // A query beyond the spans still succeeds here, where the cubic search above gives status 1.
    // The line through the bottom passes 2 units from (300, -2).
    EXPECT_EQ(st, 0);
    EXPECT_EQ(s, 0);
}

TEST(VqLocate, PieceOrNearestPoint)
{
    EditOutline o({{12, 0, 0}, {13, 100, 0}, {13, 100, 100}, {13, 0, 100}, {13, 0, 0}}, 4);
    std::vector<float> c(8), s(8), g(8), ux(8), uy(8), len(8);
    // Point numbers are one-based from here on, unlike in the contour lookup above.
    int32_t first = 1, last = 5;
    // Has to run first: it fills the unit directions and lengths that both searches below read.
    fit_curve_runs(&first, &last, o.t.data(), o.x.data(), o.y.data(), c.data(), s.data(),
                   g.data(), ux.data(), uy.data(), len.data());
    // near_end is 0 for the piece's first end, 1 for its second and -1 when only a point was
    // found. At (104, 50) the foot is exactly halfway and gives 0; (120, 120) is off every side,
    // so index 3 is the corner (100, 100).
    struct Case {
        float px, py;
        int32_t index, near_end;
    } cases[] = {{30, -4, 1, 0}, {80, 3, 1, 1}, {104, 50, 2, 0}, {120, 120, 3, -1}};
    for (const Case &k : cases) {
        float d;
        int32_t index, near_end;
        vq_contour_nearest(1, 5, o.t.data(), o.x.data(), o.y.data(), ux.data(), uy.data(),
                           len.data(), k.px, k.py, &d, &index, &near_end);
        EXPECT_EQ(index, k.index) << k.px << "," << k.py;
        EXPECT_EQ(near_end, k.near_end) << k.px << "," << k.py;
    }
    int32_t index, contour, found, status;
    vq_locate(o.t.data(), o.x.data(), o.y.data(), ux.data(), uy.data(), len.data(), o.dir.data(),
              104, 50, &index, &contour, &found, &status);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(index, 2);
    // The contour number is one-based too, where contour_of_point would give 0.
    EXPECT_EQ(contour, 1);
}

} // namespace
