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
