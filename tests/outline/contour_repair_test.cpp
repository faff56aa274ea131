// Contour repair routines and the cubic segment fitters: joint smoothing,
// drags with their anchors, least-squares fits against known cubics, the
// parabola control point, quarter turns, and the fit drivers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "edit_fixture.h"
#include "outline/contour_repair.h"
#include "outline/cubic_fitters.h"

namespace {

TEST(ExtendMoveMarks, NeighboursByType)
{
    struct Case {
        const char *name;
        std::vector<P> in;
        std::vector<int> marked, want;
    } cases[] = {
        {"corner takes its controls",
         {{12, 0, 0}, {14, 0, 50}, {14, 50, 100}, {13, 100, 100}, {14, 150, 100}, {14, 200, 50},
          {13, 200, 0}, {13, 0, 0}},
         {3}, {2, 3, 4}},
        {"closed ends go together", {{12, 0, 0}, {13, 100, 0}, {13, 0, 100}, {13, 0, 0}}, {3},
         {0, 3}},
        {"tangent beside a straight piece keeps its handle free",
         {{12, 0, 0}, {15, 100, 0}, {14, 150, 0}, {14, 200, 50}, {13, 200, 100}, {13, 0, 0}},
         {1, 2}, {1}},
    };
    for (const Case &c : cases) {
        EditOutline o(c.in, 2);
        for (int i : c.marked)
            o.marks[i] = 1;
        extend_move_marks(o.t.data(), o.x.data(), o.y.data(), o.dir.data(), o.marks.data());
        std::vector<int> got;
        for (int32_t i = 0; i < o.count; ++i)
            if (o.marks[i])
                got.push_back(i);
        EXPECT_EQ(got, c.want) << c.name;
    }
}

TEST(SmoothJoint, ShortHandleCuspAndRefusals)
{
    int32_t st = -1;
    // Handle shorter than 1 unit: nothing changes, status 0.
    EditOutline a({{12, 0, 0}, {14, 50, 0}, {14, 99.5f, 0.5f}, {15, 100, 0}, {14, 150, 20},
                   {14, 200, 0}, {13, 200, -50}, {13, 0, 0}},
                  2);
    const std::vector<P> before = a.points();
    smooth_joint(a.t.data(), a.x.data(), a.y.data(), 4, 1, 8, &st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(same_points(a.points(), before));
    // Opposite handles: both stand along (0, 1), keeping their projection.
    EditOutline c({{12, 0, 0}, {14, 50, 0}, {14, 90, 0}, {15, 100, 0}, {14, 90, 0.0f},
                   {14, 150, 50}, {13, 200, 0}, {13, 0, 0}},
                  2);
    c.x[4] = 80;
    smooth_joint(c.t.data(), c.x.data(), c.y.data(), 4, 1, 8, &st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(c.x[2], 100.0f, 1e-4);
    EXPECT_NEAR(c.x[4], 100.0f, 1e-4);
    // A corner without allow_corner, and a point without control neighbours.
    EditOutline k({{12, 0, 0}, {14, 0, 50}, {14, 50, 100}, {13, 100, 100}, {13, 100, 0},
                   {13, 0, 0}},
                  2);
    make_joint_smooth(k.t.data(), k.x.data(), k.y.data(), 4, 1, 6, 0, &st);
    EXPECT_EQ(st, 1);
    make_joint_smooth(k.t.data(), k.x.data(), k.y.data(), 5, 1, 6, 1, &st);
    EXPECT_EQ(st, 1);
    make_joint_smooth(k.t.data(), k.x.data(), k.y.data(), 4, 1, 6, 1, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(k.t[3], 15);
    // The handle turned onto the straight piece's line, at its full length.
    EXPECT_NEAR(k.x[2], 100.0f, 1e-4);
    EXPECT_NEAR(k.y[2], 150.0f, 1e-4);
}

TEST(Drags, AnchorsStopAtTurnsAndStraightPieces)
{
    // Pelion: curve points rising, then turning down after two steps.
    EditOutline v({{12, 0, 0}, {14, 10, 10}, {14, 20, 20}, {14, 30, 25}, {14, 40, 20},
                   {13, 50, 0}, {13, 0, 0}},
                  2);
    int32_t low, high;
    vq_drag_point(v.t.data(), v.x.data(), v.y.data(), 1, 7, 25, 30, 3, &low, &high);
    EXPECT_EQ(low, 7); // the start reads as the closing point
    EXPECT_EQ(high, 4); // the turn after point 4
    EXPECT_FLOAT_EQ(v.x[2], 25.0f);
    EXPECT_FLOAT_EQ(v.y[2], 30.0f);
    EXPECT_FLOAT_EQ(v.x[1], 12.5f); // scaled about the anchor (0, 0)
    EXPECT_FLOAT_EQ(v.y[1], 15.0f);
    EXPECT_FLOAT_EQ(v.x[4], 40.0f); // beyond the anchor: untouched
    // Cubic: a straight piece after the first segment ends the search.
    EditOutline c({{12, 0, 0}, {14, 0, 50}, {14, 50, 100}, {13, 100, 100}, {13, 200, 100},
                   {13, 200, 0}, {13, 0, 0}},
                  2);
    std::vector<int32_t> touched(c.capacity, 0);
    cubic_drag_point(c.t.data(), c.x.data(), c.y.data(), 1, 7, 0, 10, 1, touched.data());
    EXPECT_TRUE(same_points(c.points(), {{12, 0, 10}, {14, 0, 55}, {14, 50, 100},
                                         {13, 100, 100}, {13, 200, 100}, {13, 200, 0},
                                         {13, 0, 10}}));
    EXPECT_EQ(touched[0] + touched[1] + touched[2], 3);
    EXPECT_EQ(touched[3] + touched[6], 0);
}

TEST(CubicFits, RecoverKnownCubicsAndFailCleanly)
{
    // Samples of an exact cubic with its end tangents.
    const float cx[4] = {0, 20, 80, 100}, cy[4] = {0, 60, 60, 0};
    Pt p4[4];
    for (int k = 0; k < 4; ++k)
        p4[k] = {cx[k], cy[k]};
    std::vector<float> sx, sy, chord;
    for (int k = 0; k <= 20; ++k) {
        const Pt q = cubic_at(p4, k / 20.0);
        sx.push_back(static_cast<float>(q.x));
        sy.push_back(static_cast<float>(q.y));
    }
    for (int k = 0; k < 20; ++k)
        chord.push_back(std::hypot(sx[k + 1] - sx[k], sy[k + 1] - sy[k]));
    const float t0x = 20 / std::hypot(20.0f, 60.0f), t0y = 60 / std::hypot(20.0f, 60.0f);
    float ox[4], oy[4], dev = 0;
    int16_t ot[4];
    cubic_fit_tangents(21, sx.data(), sy.data(), chord.data(), t0x, t0y, t0x, -t0y, 1.0f, 0.1f,
                       &dev, ox, oy, ot);
    ASSERT_LT(dev, 0.1f);
    EXPECT_NEAR(ox[1], 20, 0.1);
    EXPECT_NEAR(oy[1], 60, 0.1);
    EXPECT_NEAR(ox[2], 80, 0.1);
    EXPECT_NEAR(oy[2], 60, 0.1);
    EXPECT_EQ(ot[3], 15);
    // One inner point with parallel end tangents: singular, nothing written.
    const float px[3] = {0, 50, 100}, py[3] = {0, 0, 0}, ch[3] = {50, 50};
    float keep[4] = {7, 7, 7, 7};
    cubic_fit_tangents(3, px, py, ch, 1, 0, 1, 0, 1.0f, 1.0f, &dev, keep, keep, ot);
    EXPECT_EQ(dev, kFitFailed);
    EXPECT_EQ(keep[1], 7.0f);
    // The merge of the two halves of a split gives the whole curve back.
    const float mx[7] = {0, 0, 25, 50, 75, 100, 100}, my[7] = {0, 25, 37.5f, 37.5f, 37.5f, 25, 0};
    int32_t st;
    cubic_merge_fit(mx, my, ox, oy, &st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(ox[1], 0, 0.5);
    EXPECT_NEAR(oy[1], 50, 1.0);
    EXPECT_NEAR(ox[2], 100, 0.5);
    EXPECT_NEAR(oy[2], 50, 1.0);
}

TEST(CubicFits, TwoSampleAndRunDrivers)
{
    float ox[4], oy[4];
    int16_t ot[4];
    bezier_fit_two(0, 0, 100, 0, 100, 0.6f, 0.8f, 0.6f, -0.8f, 1.0f, ox, oy, ot);
    // Handles a third of the curve's length, measured with 8 chords.
    float len = 0, qx = 0, qy = 0;
    const float bx[4] = {0, ox[1], ox[2], 100}, by[4] = {0, oy[1], oy[2], 0};
    Pt p4[4];
    for (int k = 0; k < 4; ++k)
        p4[k] = {bx[k], by[k]};
    for (int k = 1; k <= 8; ++k) {
        const Pt q = cubic_at(p4, k / 8.0);
        len += std::hypot(static_cast<float>(q.x) - qx, static_cast<float>(q.y) - qy);
        qx = static_cast<float>(q.x);
        qy = static_cast<float>(q.y);
    }
    EXPECT_NEAR(std::hypot(ox[1], oy[1]), len / 3, 0.5f);
    // A quarter circle sampled densely fits within the tolerance.
    std::vector<float> x, y, tx, ty, ch;
    for (int k = 0; k <= 30; ++k) {
        const float a = 1.5707963f * k / 30;
        x.push_back(100 * std::cos(a));
        y.push_back(100 * std::sin(a));
        tx.push_back(-std::sin(a));
        ty.push_back(std::cos(a));
    }
    for (int k = 0; k < 30; ++k)
        ch.push_back(std::hypot(x[k + 1] - x[k], y[k + 1] - y[k]));
    std::vector<int16_t> rt(100);
    std::vector<float> rx(100), ry(100);
    int32_t count = 0;
    ASSERT_EQ(bezier_fit_run(31, 1.0f, 0.5f, x.data(), y.data(), tx.data(), ty.data(), ch.data(),
                             &count, rt.data(), rx.data(), ry.data(), 100),
              0);
    EXPECT_EQ(count, 4); // one piece
    EXPECT_NEAR(rx[3], 0, 1e-3);
    EXPECT_NEAR(ry[3], 100, 1e-3);
    // Straight samples in mode 0 give only their end point.
    const float lx[5] = {0, 25, 50, 75, 100}, ly[5] = {0, 0, 0, 0, 0}, ltx[5] = {1, 1, 1, 1, 1},
                lty[5] = {0, 0, 0, 0, 0};
    const int32_t marks[5] = {0, 0, 0, 0, 9};
    std::vector<int32_t> rm(100);
    ASSERT_EQ(conic_fit_run(4, 1.0f, 555.0f, lx, ly, ltx, lty, marks, &count, rt.data(),
                            rx.data(), ry.data(), rm.data(), 1, 0, 100),
              0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(rt[1], 15);
    EXPECT_EQ(rm[1], 9);
    EXPECT_FLOAT_EQ(rx[1], 100);
}

TEST(Parabola, ControlPointAndRefusals)
{
    float a, b, c;
    EXPECT_EQ(parabola_through_points(1, 2, 1, 3, 4, 5, &a, &b, &c), 1);
    ASSERT_EQ(parabola_through_points(0, 1, 1, 2, 2, 5, &a, &b, &c), 0);
    EXPECT_NEAR(a, 1, 1e-6);
    EXPECT_NEAR(b, 0, 1e-6);
    EXPECT_NEAR(c, 1, 1e-6);
    // The quadratic 0,0 / 50,100 / 100,0 passes (50, 50) at its middle; turned
    // by 30 degrees about its start the same control comes back.
    const float px[3] = {0, 50, 100}, py[3] = {0, 50, 0};
    float kx, ky;
    ASSERT_EQ(parabola_control_point(px, py, &kx, &ky), 0);
    EXPECT_NEAR(kx, 50, 0.01);
    EXPECT_NEAR(ky, 100, 0.01);
    float rx[3] = {0, 50, 100}, ry[3] = {0, 50, 0};
    rotate_points_about(3, rx, ry, 0, 0, 0.5235988f);
    float ex = 50, ey = 100;
    rotate_points_about(1, &ex, &ey, 0, 0, 0.5235988f);
    ASSERT_EQ(parabola_control_point(rx, ry, &kx, &ky), 0);
    EXPECT_NEAR(kx, ex, 0.05);
    EXPECT_NEAR(ky, ey, 0.05);
}

TEST(RotatePointsAbout, QuarterTurnsAreExact)
{
    float x[2] = {10, 3}, y[2] = {20, -7};
    rotate_points_about(2, x, y, 1, 2, 1.5707964f);
    EXPECT_EQ(x[0], -17.0f);
    EXPECT_EQ(y[0], 11.0f);
    EXPECT_EQ(x[1], 10.0f);
    EXPECT_EQ(y[1], 4.0f);
}

} // namespace

// One-chord conic pieces: the apex is where the end tangents cross, the
// handles lie 4/3 of the shape 0.48 along the legs; parallel tangents give
// a straight piece.  The run driver takes such a piece as it is.
TEST(CubicFits, ConicPieceOverOneChord)
{
    float h[4] = {7, 7, 7, 7};
    // Quarter circle from (100, 0) to (0, 100): apex (100, 100).
    EXPECT_EQ(conic_piece_two(100, 0, 0, 100, 0, 1, -1, 0, &h[0], &h[1], &h[2], &h[3]), 1);
    EXPECT_NEAR(h[0], 100, 1e-4);
    EXPECT_NEAR(h[1], 64, 1e-4);
    EXPECT_NEAR(h[2], 64, 1e-4);
    EXPECT_NEAR(h[3], 100, 1e-4);
    EXPECT_EQ(conic_piece_two(0, 0, 100, 0, 1, 0, 1, 0, &h[0], &h[1], &h[2], &h[3]), 0);

    const float x[2] = {100, 0}, y[2] = {0, 100}, tx[2] = {0, -1}, ty[2] = {1, 0};
    const int32_t marks[2] = {0, 4};
    std::vector<int16_t> rt(8);
    std::vector<float> rx(8), ry(8);
    std::vector<int32_t> rm(8);
    int32_t count = 0;
    ASSERT_EQ(conic_fit_run(1, 2.0f, 1.0f, x, y, tx, ty, marks, &count, rt.data(), rx.data(),
                            ry.data(), rm.data(), 0, 0, 8),
              0);
    ASSERT_EQ(count, 3);
    const int16_t types[3] = {14, 14, 15};
    const float wx[3] = {200, 128, 0}, wy[3] = {128, 200, 200};
    const int32_t wm[3] = {-1, -1, 4};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(rt[k + 1], types[k]) << k;
        EXPECT_NEAR(rx[k + 1], wx[k], 1e-3) << k;
        EXPECT_NEAR(ry[k + 1], wy[k], 1e-3) << k;
        EXPECT_EQ(rm[k + 1], wm[k]) << k;
    }
}

// The conic error is the largest distance of a sample from the conic given
// by apex and weight: 0 for samples on a parabola (weight 1) or on a
// quarter circle (weight cos 45 degrees), and about the offset of a sample
// moved off it along the normal.
TEST(CubicFits, ConicErrorIsTheDistanceFromTheConic)
{
    struct Case {
        const char *what;
        bool circle;
        float offset;
    };
    const Case cases[] = {{"parabola", false, 0},
                          {"parabola, top sample 2 above", false, 2},
                          {"quarter circle", true, 0},
                          {"quarter circle, middle sample 3 outside", true, 3}};
    for (const Case &c : cases) {
        std::vector<float> x, y;
        const int n = 11;
        for (int k = 0; k < n; ++k) {
            const double t = static_cast<double>(k) / (n - 1);
            if (c.circle) {  // radius 100 about the origin from (100, 0) to (0, 100)
                const double a = t * 3.14159265358979 / 2, r = 100 + (k == 5 ? c.offset : 0);
                x.push_back(static_cast<float>(r * std::cos(a)));
                y.push_back(static_cast<float>(r * std::sin(a)));
            } else {  // (0, 0), apex (50, 100), (100, 0); the top is (50, 50)
                x.push_back(static_cast<float>(100 * t));
                y.push_back(static_cast<float>(200 * t * (1 - t) + (k == 5 ? c.offset : 0)));
            }
        }
        float error = -1;
        if (c.circle)
            conic_fit_error_all(n, x.data(), y.data(), 0, 100, std::sqrt(0.5f), &error);
        else
            conic_fit_error_all(n, x.data(), y.data(), 50, 100, 1.0f, &error);
        if (c.offset == 0)
            EXPECT_LT(error, 0.01f) << c.what;
        else
            EXPECT_NEAR(error, c.offset, 0.1f * c.offset) << c.what;
    }
}

// Merging two adjacent cubics P0..P3, P3..P6: a collapsed segment leaves
// the other one's controls; a control on its end point gives the tangent
// of the next control; samples the end tangents cannot follow fail the fit
// (status 1) and write nothing.
TEST(CubicFits, MergeFitOfDegenerateSegments)
{
    struct Case {
        const char *what;
        float x[7], y[7];
        int32_t status;
        int take;  // 0 fitted, 1 P4 P5 P6, 2 P1 P2 P6
    };
    const Case cases[] = {
        {"first segment collapsed", {0, 0.05f, 0.02f, 0.05f, 30, 70, 100},
         {0, 0, 0.03f, 0.05f, 60, 60, 0}, 0, 1},
        {"P2 on P0", {0, 40, 0.05f, 50, 60, 90, 100},
         {0, 30, 0.05f, 40, 40, 30, 0}, 0, 1},
        {"second segment collapsed", {0, 30, 70, 100, 100.05f, 100.02f, 100.05f},
         {0, 60, 60, 0, 0, 0.02f, 0.06f}, 0, 2},
        {"P5 on P3", {0, 10, 40, 50, 60, 50.05f, 100}, {0, 30, 40, 40, 40, 40.02f, 0}, 0, 2},
        {"P1 on P0", {0, 0, 20, 50, 80, 100, 100},
         {0, 0, 50, 60, 60, 40, 0}, 0, 0},
        {"P5 on P6", {0, 0, 20, 50, 80, 100, 100},
         {0, 30, 50, 60, 60, 0, 0}, 0, 0},
        {"a loop against the end tangents", {0, 100, 100, 50, 0, 0, 100},
         {0, 0, 100, 100, 100, 0, 0}, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        float ox[4] = {-1, -1, -1, -1}, oy[4] = {-1, -1, -1, -1};
        int32_t st = -1;
        cubic_merge_fit(c.x, c.y, ox, oy, &st);
        EXPECT_EQ(st, c.status);
        if (c.status != 0) {
            EXPECT_EQ(ox[1], -1.0f);
            EXPECT_EQ(ox[3], -1.0f);
            continue;
        }
        if (c.take != 0) {
            const int from[2][3] = {{4, 5, 6}, {1, 2, 6}};
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(ox[k + 1], c.x[from[c.take - 1][k]]) << k;
                EXPECT_EQ(oy[k + 1], c.y[from[c.take - 1][k]]) << k;
            }
            continue;
        }
        // The fitted controls leave P0 along P0 -> P1 (P0 -> P2 when P1 is
        // on P0) and reach P6 along P5 -> P6 (P4 -> P6 when P5 is on P6).
        const int a = (c.x[1] == c.x[0] && c.y[1] == c.y[0]) ? 2 : 1;
        const int b = (c.x[5] == c.x[6] && c.y[5] == c.y[6]) ? 4 : 5;
        const double d1x = c.x[a] - c.x[0], d1y = c.y[a] - c.y[0];
        const double h1x = ox[1] - c.x[0], h1y = oy[1] - c.y[0];
        EXPECT_NEAR(d1x * h1y - d1y * h1x, 0, 1e-2 * std::hypot(h1x, h1y) * std::hypot(d1x, d1y));
        EXPECT_GT(d1x * h1x + d1y * h1y, 0);
        const double d2x = c.x[6] - c.x[b], d2y = c.y[6] - c.y[b];
        const double h2x = c.x[6] - ox[2], h2y = c.y[6] - oy[2];
        EXPECT_NEAR(d2x * h2y - d2y * h2x, 0, 1e-2 * std::hypot(h2x, h2y) * std::hypot(d2x, d2y));
        EXPECT_GT(d2x * h2x + d2y * h2y, 0);
        EXPECT_EQ(ox[3], c.x[6]);
        EXPECT_EQ(oy[3], c.y[6]);
    }
}
