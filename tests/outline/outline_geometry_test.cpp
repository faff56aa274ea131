/*
 * The tests cover the geometry helpers for outlines: angles at joints, chords between tangents,
 * pairs of touching circles, cubic handles for arcs, inflections and collapsed handles. Most run a
 * table of cases, and joint_angle is also checked against glyphs read by load_lm_outlines. The
 * helpers mostly take their inputs by pointer and write results through further pointers, so
 * outputs are often preset to values that can't pass for an answer. Point numbers start at 1 for
 * joint_angle and bezier_inflection but at 0 for fix_retracted_handles.
 */
#include "outline/outline_geometry.h"

#include "outline/lm_outline_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
const double kPi = 3.14159265358979;
}

// Joint angles of real glyphs against the tangents fontTools' segments give.
TEST(JointAngle, LatinModernJointsMatchSegmentTangents)
{
    const auto glyphs = load_lm_outlines();
    ASSERT_FALSE(glyphs.empty());
    // Counting both kinds keeps the test from passing on data that has only smooth joints or only
    // corners.
    int smooth = 0, corners = 0;
    for (const auto &g : glyphs) {
        ASSERT_FALSE(g.joints.empty()) << g.label();
        for (const auto &j : g.joints) {
            float angle = -1;
            EXPECT_EQ(joint_angle(g.types.data(), g.xs.data(), g.ys.data(), &j.a, &j.b, &angle), 0);
            EXPECT_NEAR(angle, j.angle, 2e-5) << g.label() << " joint " << j.a << "/" << j.b;
            (j.angle < 0.01 ? smooth : corners) += 1;
        }
    }
    EXPECT_GT(smooth, 50);
    EXPECT_GT(corners, 20);
}

TEST(JointAngle, StraightCornerReversalAndZeroChords)
{
    // The angle lies between the chord arriving at point a and the chord leaving point b. Inside a
    // contour a and b are the same point. At the contour start they differ: with 4 and 1, the
    // chord from (0, 10) to (0, 0) meets the one from (0, 0) to (10, 0) at a right angle.
    struct Case {
        const char *what;
        std::vector<int16_t> types;
        std::vector<float> xs, ys;
        int32_t a, b;
        // The size of the turn without its side, from 0 for straight on to pi for a reversal. If a
        // control coincides with the joint, the next point beyond it gives the direction; a zero
        // chord between line points has no such substitute and yields pi.
        float angle;
    };
    // One float step below kPi rounded to float, so the exact comparison at the end of the test
    // can tell the two apart.
    const float pi = 3.1415925f;
    const Case table[] = {
        {"straight", {12, 13, 13}, {0, 5, 10}, {0, 0, 0}, 2, 2, 0},
        {"right angle", {12, 13, 13}, {0, 5, 5}, {0, 0, 5}, 2, 2, static_cast<float>(kPi / 2)},
        {"right angle the other way", {12, 13, 13}, {0, 5, 5}, {0, 0, -5}, 2, 2,
         static_cast<float>(kPi / 2)},
        {"reversal", {12, 13, 13}, {0, 5, 0}, {0, 0, 0}, 2, 2, static_cast<float>(kPi)},
        {"retracted handle before the joint", {12, 14, 14, 13, 13},
         {0, 0, 5, 5, 5}, {0, 0, 0, 0, 5}, 4, 4, static_cast<float>(kPi / 2)},
        {"retracted handle after the joint", {12, 13, 14, 14, 13},
         {0, 5, 5, 5, 10}, {0, 0, 0, 5, 5}, 2, 2, static_cast<float>(kPi / 2)},
        {"zero chord without curve points", {12, 13, 13, 13}, {0, 5, 5, 10}, {0, 0, 0, 0}, 3, 3,
         pi},
        {"contour start: closing point and first point", {12, 13, 13, 13},
         {0, 10, 0, 0}, {0, 0, 10, 0}, 4, 1, static_cast<float>(kPi / 2)},
    };
    for (const auto &tc : table) {
        float angle = -1;
        joint_angle(tc.types.data(), tc.xs.data(), tc.ys.data(), &tc.a, &tc.b, &angle);
        EXPECT_NEAR(angle, tc.angle, 1e-6) << tc.what;
    }
    // A zero chord that cannot be replaced gives exactly the pi constant.
    const std::vector<int16_t> t = {12, 13, 13, 13};
    const std::vector<float> x = {0, 5, 5, 10}, y = {0, 0, 0, 0};
    const int32_t a = 3, b = 3;
    float angle = 0;
    joint_angle(t.data(), x.data(), y.data(), &a, &b, &angle);
    EXPECT_EQ(angle, pi);
}

TEST(BetweenDirections, ChordBetweenTangents)
{
    struct Case {
        const char *what;
        float angle_a, angle_b; // tangent directions against u = (1, 0), degrees
        // Nonzero only if u runs between the two tangents and both point forward: -1 with a above
        // u, 1 with a below. A tangent almost along u counts as along it, as at 0.05 degrees,
        // where the sine is about 0.0009.
        int32_t result;
    };
    const Case table[] = {
        {"mirrored, a above", 30, -30, -1},
        {"mirrored, a below", -30, 30, 1},
        {"a equals b", 30, 30, 0},
        {"same side", 30, 60, 0},
        {"a along u", 0, 30, 0},
        {"nearly along u", 0.05f, -30, 0},
        {"b pointing back", 30, -120, 0},
        {"steep but forward", 80, -80, -1},
    };
    for (const auto &tc : table) {
        SCOPED_TRACE(tc.what);
        const float ux = 1, uy = 0;
        const float ax = std::cos(tc.angle_a * kPi / 180), ay = std::sin(tc.angle_a * kPi / 180);
        const float bx = std::cos(tc.angle_b * kPi / 180), by = std::sin(tc.angle_b * kPi / 180);
        float c1 = 9, c2 = 9, d1 = 9, d2 = 9;
        int32_t r = 9;
        EXPECT_EQ(between_directions(&ux, &uy, &ax, &ay, &bx, &by, &c1, &c2, &d1, &d2, &r), 0);
        EXPECT_EQ(r, tc.result);
        // The four measures are checked only for a nonzero result. As u is (1, 0), c1 and c2 are
        // the sizes of the tangents' parts across u, and d1 and d2 their parts along it.
        if (tc.result != 0) {
            EXPECT_FLOAT_EQ(c1, std::fabs(ay));
            EXPECT_FLOAT_EQ(c2, std::fabs(by));
            EXPECT_FLOAT_EQ(d1, ax);
            EXPECT_FLOAT_EQ(d2, bx);
        }
    }
}

namespace {

float dist(float x1, float y1, float x2, float y2) { return std::hypot(x2 - x1, y2 - y1); }

} // namespace

// The two circles pass through their end points and meet at the joint,
// where the tangent runs parallel to the chord.
TEST(TangentCircles, BiarcGeometry)
{
    struct Case {
        const char *what;
        // In the symmetric row both arcs lie on one circle: its radius is 50 / sin 30 = 100, its
        // centre (50, -86.6) and the joint (50, 13.4). The arcs turn right, so r1 is -100.
        float px, py, a0, qx, qy, a1; // tangent angles in degrees
    };
    const Case table[] = {
        {"symmetric", 0, 0, 30, 100, 0, -30},
        {"asymmetric", 0, 0, 50, 120, 20, -10},
        {"bulging downwards", 0, 0, -40, 80, -10, 20},
    };
    for (const auto &tc : table) {
        SCOPED_TRACE(tc.what);
        const float tpx = std::cos(tc.a0 * kPi / 180), tpy = std::sin(tc.a0 * kPi / 180);
        const float tqx = std::cos(tc.a1 * kPi / 180), tqy = std::sin(tc.a1 * kPi / 180);
        float xh, yh, r1, xm1, ym1, r2, xm2, ym2;
        // Neither 0 nor 1, so the check below fails if the flag is left unwritten.
        int32_t failed = -1;
        tangent_circles(&tc.px, &tc.py, &tpx, &tpy, &tc.qx, &tc.qy, &tqx, &tqy, &xh, &yh, &r1, &xm1,
                        &ym1, &r2, &xm2, &ym2, &failed);
        ASSERT_EQ(failed, 0);
        EXPECT_NEAR(dist(tc.px, tc.py, xm1, ym1), std::fabs(r1), 1e-3);
        EXPECT_NEAR(dist(xh, yh, xm1, ym1), std::fabs(r1), 1e-3);
        EXPECT_NEAR(dist(tc.qx, tc.qy, xm2, ym2), std::fabs(r2), 1e-3);
        EXPECT_NEAR(dist(xh, yh, xm2, ym2), std::fabs(r2), 1e-3);
        // Tangent at P is perpendicular to the radius.
        EXPECT_NEAR(tpx * (tc.px - xm1) + tpy * (tc.py - ym1), 0, 1e-3);
        // The centres and the joint are collinear (the circles touch at H).
        const float cross = (xm1 - xh) * (ym2 - yh) - (ym1 - yh) * (xm2 - xh);
        // The cross product is the product of the two radii and a sine, so scaling by them makes
        // 1e-2 a limit on the sine, whatever the size of the circles.
        EXPECT_NEAR(cross, 0, 1e-2 * std::fabs(r1 * r2));
        // Sign: a positive radius turns left (counter-clockwise), so an arc
        // leaving P upwards towards Q on its right turns right.
        EXPECT_EQ(r1 < 0, tc.a0 > 0);
    }
    // Both tangents along the chord: no biarc.
    const float px = 0, py = 0, qx = 100, qy = 0, tx = 1, ty = 0;
    float xh, yh, r1, xm1, ym1, r2, xm2, ym2;
    // Preset to success, so the 1 below has to come from the call.
    int32_t failed = 0;
    tangent_circles(&px, &py, &tx, &ty, &qx, &qy, &tx, &ty, &xh, &yh, &r1, &xm1, &ym1, &r2, &xm2,
                    &ym2, &failed);
    EXPECT_EQ(failed, 1);
}

TEST(ArcTangentHandles, QuarterCircles)
{
    struct Case {
        const char *what;
        // angle1 is the direction at the first point in degrees, and a negative radius means a
        // clockwise arc.
        float x1, y1, x2, y2, angle1, cx, cy, radius;
        // Where no arc can be drawn the handles fall onto the end points. That holds for a tangent
        // along the chord and for radius 20 with a chord of 100, since a circle through both ends
        // needs a radius of at least 50.
        float h1x, h1y, h2x, h2y;
    };
    const float k = 552.2847f; // 1000 * 4/3 (sqrt 2 - 1)
    const Case table[] = {
        {"counter-clockwise", 1000, 0, 0, 1000, 90, 0, 0, 1000, 1000, k, k, 1000},
        {"clockwise", 0, 1000, 1000, 0, 0, 0, 0, -1000, k, 1000, 1000, k},
        {"straight tangent", 0, 0, 100, 0, 0, 50, -5000, 5000, 0, 0, 100, 0},
        {"radius below half the chord", 0, 0, 100, 0, 30, 50, 0, 20, 0, 0, 100, 0},
    };
    for (const auto &tc : table) {
        SCOPED_TRACE(tc.what);
        const float s1 = std::sin(tc.angle1 * kPi / 180), c1 = std::cos(tc.angle1 * kPi / 180);
        // The same second tangent is passed for all rows, even for the quarter arcs, which arrive
        // at 180 and -90 degrees. The expected handles follow from the first tangent, the centre
        // and the radius.
        const float s2 = 0, c2 = 1;
        float h1x, h1y, h2x, h2y;
        EXPECT_EQ(arc_tangent_handles(&tc.x1, &tc.y1, &tc.x2, &tc.y2, &s1, &s2, &c1, &c2, &tc.cx,
                                      &tc.cy, &tc.radius, &h1x, &h1y, &h2x, &h2y),
                  0);
        EXPECT_NEAR(h1x, tc.h1x, 0.05);
        EXPECT_NEAR(h1y, tc.h1y, 0.05);
        EXPECT_NEAR(h2x, tc.h2x, 0.05);
        EXPECT_NEAR(h2y, tc.h2y, 0.05);
    }
}

TEST(BezierInflection, RootsInsideTheSegment)
{
    // The two rows with two roots are the same curve run in opposite directions, so their results
    // add up to 1. In the first, the inflections solve 8t² - 7t + 1 = 0, giving 0.180 and 0.695;
    // the mirrored curve has 0.305 and 0.820. Both times the root nearer the middle is returned.
    struct Case {
        const char *what;
        float xs[4], ys[4];
        int32_t found;
        float t;
    };
    const Case table[] = {
        {"symmetric S", {0, 1, 2, 3}, {0, 1, -1, 0}, 1, 0.5f},
        {"asymmetric S", {0, 2, 5, 6}, {0, 3, -2, 1}, 1, 0.5152076f},
        {"one root beyond the start", {0, 1, 4, 7}, {0, 4, -3, 0}, 1, 0.4897531f},
        {"two roots, the later one", {0, -4, -4, 4}, {0, -4, -3, 0}, 1, 0.6951941f},
        {"two roots, the earlier one", {4, -4, -4, 0}, {0, -3, -4, 0}, 1, 0.3048059f},
        {"C shape", {0, 0, 10, 10}, {0, 10, 10, 0}, 0, 0},
        {"inflection at 0.056 is too close to the end", {0, 1, 2, 3}, {0, 1, 2.2f, 0}, 0, 0},
        {"straight line", {0, 1, 2, 3}, {0, 0, 0, 0}, 0, 0},
    };
    for (const auto &tc : table) {
        SCOPED_TRACE(tc.what);
        // The segment sits at points 2..5 of a longer list.
        std::vector<float> xs = {99}, ys = {99};
        xs.insert(xs.end(), tc.xs, tc.xs + 4);
        ys.insert(ys.end(), tc.ys, tc.ys + 4);
        // Counted from 1, so 2 is the first segment point, just after the 99 that would spoil the
        // result if the index were off by one.
        const int32_t i = 2;
        int32_t found = -1;
        float t = -1;
        bezier_inflection(xs.data(), ys.data(), &i, &found, &t);
        EXPECT_EQ(found, tc.found);
        // Without an inflection t must be set to 0; the preset -1 would fail here.
        EXPECT_NEAR(t, tc.t, 2e-6);
    }
}

TEST(FixRetractedHandles, RepairsAndRefusals)
{
    struct Case {
        const char *what;
        std::vector<int16_t> types;
        std::vector<float> xs, ys;
        // A segment can be named by the point before it or by either control, here 0, 1 or 2.
        // Index 3 is the end of the curve with a line after it, so it is refused.
        int32_t i; // 0-based
        // 1 means repaired, 0 nothing to repair and -1 refused; in the last two cases the
        // coordinates stay as they were.
        int32_t result;
        // If both controls sit on end points they move to about a third and two thirds of the
        // chord: 30 gives 9.9999 and 20.0001. A single collapsed control moves a tenth of the way
        // towards the other one, so from (0, 0) towards (20, 10) it lands on (2, 1).
        std::vector<float> xs_after, ys_after;
    };
    // Closed contour: start (0,0), cubic to (30,0), corner (30,30), back.
    const std::vector<int16_t> t = {12, 14, 14, 13, 13, 13};
    const Case table[] = {
        {"both controls on the ends", t, {0, 0, 30, 30, 30, 0}, {0, 0, 0, 0, 30, 0}, 1, 1,
         {0, 9.9999f, 20.0001f, 30, 30, 0}, {0, 0, 0, 0, 30, 0}},
        {"both controls on the start", t, {0, 0, 0, 30, 30, 0}, {0, 0, 0, 0, 30, 0}, 2, 1,
         {0, 9.9999f, 20.0001f, 30, 30, 0}, {0, 0, 0, 0, 30, 0}},
        {"first control on the start", t, {0, 0, 20, 30, 30, 0}, {0, 0, 10, 0, 30, 0}, 1, 1,
         {0, 2, 20, 30, 30, 0}, {0, 1, 10, 0, 30, 0}},
        {"second control on the end", t, {0, 10, 30, 30, 30, 0}, {0, 10, 0, 0, 30, 0}, 2, 1,
         {0, 10, 28, 30, 30, 0}, {0, 10, 1, 0, 30, 0}},
        {"nothing retracted", t, {0, 10, 20, 30, 30, 0}, {0, 10, 10, 0, 30, 0}, 1, 0,
         {0, 10, 20, 30, 30, 0}, {0, 10, 10, 0, 30, 0}},
        {"from the point before the segment", t, {0, 0, 30, 30, 30, 0}, {0, 0, 0, 0, 30, 0}, 0,
         1, {0, 9.9999f, 20.0001f, 30, 30, 0}, {0, 0, 0, 0, 30, 0}},
        {"no curve here", t, {0, 10, 20, 30, 30, 0}, {0, 10, 10, 0, 30, 0}, 3, -1,
         {0, 10, 20, 30, 30, 0}, {0, 10, 10, 0, 30, 0}},
        {"zero chord", {12, 14, 14, 13, 13}, {0, 5, 5, 0, 0}, {0, 5, -5, 0, 0}, 1, -1,
         {0, 5, 5, 0, 0}, {0, 5, -5, 0, 0}},
        {"index outside the contour", t, {0, 0, 30, 30, 30, 0}, {0, 0, 0, 0, 30, 0}, 7, -1,
         {0, 0, 30, 30, 30, 0}, {0, 0, 0, 0, 30, 0}},
    };
    for (const auto &tc : table) {
        SCOPED_TRACE(tc.what);
        std::vector<int16_t> types = tc.types;
        std::vector<float> xs = tc.xs, ys = tc.ys;
        // The contour's last index is inclusive.
        const int32_t last = static_cast<int32_t>(types.size()) - 1;
        EXPECT_EQ(fix_retracted_handles(tc.i, 0, last, types.data(), xs.data(), ys.data()),
                  tc.result);
        for (size_t k = 0; k < xs.size(); ++k) {
            EXPECT_NEAR(xs[k], tc.xs_after[k], 1e-3) << k;
            EXPECT_NEAR(ys[k], tc.ys_after[k], 1e-3) << k;
        }
        // A repair moves coordinates only; the point types must come through unchanged.
        EXPECT_EQ(types, tc.types);
    }
}
