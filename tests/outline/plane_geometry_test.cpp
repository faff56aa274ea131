/*
 * Pins down the plane geometry routines with small tables of hand-worked results, and checks the
 * containment test against a separate even-odd count over glyph outlines. The tests share no
 * state. Inputs and results mostly go through pointers, so many outputs are preset to a value that
 * no right answer has (-9, 77, 99); this shows both a missing write and a write that should not
 * happen. Contours are addressed by 1-based first and last point, with the closing point repeating
 * the first, while the arrays here are 0-based, hence the many "- 1" subscripts.
 */
#include "outline/plane_geometry.h"

#include "outline/lm_outline_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

TEST(PlaneGeometry, UnitDirectionAndDistances)
{
    struct Case {
        float x1, y1, x2, y2, length, ux, uy;
    };
    // The second row is a 0.03 by 0.04 step, so 0.05 long, yet it must report length 0 and
    // direction (1, 0), just like coincident points. The fourth row, 0.1 long, is still measured,
    // so the cutoff lies between these two lengths.
    const Case table[] = {{0, 0, 3, 4, 5, 0.6f, 0.8f},
                          {1, 1, 1.03f, 1.04f, 0, 1, 0}, // 0.05 apart
                          {0, 0, 0, 0, 0, 1, 0},
                          {0, 0, 0, -0.1f, 0.1f, 0, -1},
                          {5, 5, -5, 5, 10, -1, 0}};
    for (const auto &tc : table) {
        float len = -1, ux = -1, uy = -1;
        unit_direction(&tc.x1, &tc.y1, &tc.x2, &tc.y2, &len, &ux, &uy);
        EXPECT_FLOAT_EQ(len, tc.length) << tc.x2 << "," << tc.y2;
        EXPECT_FLOAT_EQ(ux, tc.ux);
        EXPECT_FLOAT_EQ(uy, tc.uy);
    }
    // Left of A->B is positive (y up).
    const float ax = 0, ay = 0, bx = 10, by = 0, lx = 3, ly = 2, rx = 3, ry = -2;
    float d, ux, uy;
    // The sign depends on the order of A and B: with A->B = (10, 0) the cross product for (3, 2)
    // is 10 * 2 - 0 * 3 = 20, and dividing by the length 10 gives 2. Swapping A and B would give
    // -2.
    line_distance(&lx, &ly, &ax, &ay, &bx, &by, &d, &ux, &uy);
    EXPECT_FLOAT_EQ(d, 2);
    line_distance(&rx, &ry, &ax, &ay, &bx, &by, &d, &ux, &uy);
    EXPECT_FLOAT_EQ(d, -2);
}

TEST(PlaneGeometry, ProjectOnSegment)
{
    // The foot of the perpendicular is not clamped to the segment; `where` tells its place: 0 on
    // the segment with its ends, 1 before the start, 2 past the end. For (14, 10) the foot is (12,
    // 12), beyond (10, 10), so 2, and the distance is negative because the point lies right of the
    // direction.
    struct Case {
        float px, py;
        int32_t where;
        float distance, fx, fy;
    };
    // Segment (0,0) -> (10,10).
    const Case table[] = {{0, 10, 0, 7.0710678f, 5, 5},
                          {-4, -2, 1, 1.4142135f, -3, -3},
                          {14, 10, 2, -2.8284271f, 12, 12},
                          {10, 10, 0, 0, 10, 10}};
    const float ax = 0, ay = 0, bx = 10, by = 10;
    for (const auto &tc : table) {
        float d, ux, uy, fx, fy;
        int32_t where = -1;
        project_on_segment(&tc.px, &tc.py, &ax, &ay, &bx, &by, &d, &ux, &uy, &fx, &fy, &where);
        EXPECT_EQ(where, tc.where) << tc.px << "," << tc.py;
        EXPECT_NEAR(d, tc.distance, 1e-5);
        EXPECT_NEAR(fx, tc.fx, 1e-4);
        EXPECT_NEAR(fy, tc.fy, 1e-4);
        EXPECT_FLOAT_EQ(ux, std::sqrt(0.5f));
    }
}

TEST(PlaneGeometry, AnglesWrapIntoMinusPiToPi)
{
    struct Case {
        float a, b, difference;
    };
    // The wrap uses 6.28318 as the full turn: 3 - (-3) = 6 becomes -0.28318. A more exact two pi
    // would give -0.283185, about 5e-6 away, which fails the 1e-6 tolerance of angle_difference
    // but passes the 1e-5 granted to angle_between.
    const Case diffs[] = {{0.5f, 0.25f, 0.25f}, {3.0f, -3.0f, -0.28318f},
                          {-3.0f, 3.0f, 0.28318f}, {0.1f, -0.1f, 0.2f}, {1.0f, 1.0f, 0.0f}};
    for (const auto &tc : diffs) {
        float a = tc.a, b = tc.b, d = 99;
        angle_difference(&a, &b, &d);
        EXPECT_NEAR(d, tc.difference, 1e-6) << tc.a << " - " << tc.b;
        EXPECT_EQ(a, tc.a) << "inputs stay";
        EXPECT_EQ(b, tc.b);
        EXPECT_NEAR(angle_between(&a, &b), tc.difference, 1e-5) << tc.a << " - " << tc.b;
    }
    struct Norm {
        float a, r;
    };
    // Just one turn is added or subtracted. 4 becomes -2.28318, but 10 becomes 3.71682, which is
    // still above pi, so callers with angles of several turns cannot count on a result between
    // minus pi and pi.
    const Norm norms[] = {{4.0f, 4.0f - 6.28318f}, {-4.0f, -4.0f + 6.28318f}, {3.14f, 3.14f},
                          {-3.14f, -3.14f}, {10.0f, 10.0f - 6.28318f}};
    for (const auto &tc : norms)
        EXPECT_FLOAT_EQ(normalize_angle(&tc.a), tc.r) << tc.a;
}

TEST(PlaneGeometry, RoundHalfAwayFromZero)
{
    struct Case {
        float v;
        int32_t r;
    };
    // 0.49999997f is the largest float below one half; adding 0.5f to it rounds to 1.0f, so
    // rounding by "add a half and truncate" in float would give 1. The last three rows matter
    // because converting an out-of-range or NaN float to an integer is undefined in C++: they must
    // saturate, or give 0 for NaN.
    const Case table[] = {{2.5f, 3},
                          {-2.5f, -3},
                          {0.5f, 1},
                          {-0.5f, -1},
                          {1.49f, 1},
                          {-1.49f, -1},
                          {0.49999997f, 0},
                          {0.0f, 0},
                          {1e20f, INT32_MAX},
                          {-1e20f, INT32_MIN},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto &tc : table) {
        EXPECT_EQ(round_half_away(&tc.v), tc.r) << tc.v;
        EXPECT_EQ(round_half_away(tc.v), tc.r) << tc.v;
    }
}

TEST(PlaneGeometry, LineIntersection)
{
    float x = 7, y = 7;
    // Each line is a point followed by a direction, not two points. Here 0 means a crossing was
    // found and 1 means parallel, in which case x and y keep their old values.
    EXPECT_EQ(line_intersection(0, 0, 1, 1, 10, 0, -1, 1, &x, &y), 0);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FLOAT_EQ(y, 5);
    x = y = 7;
    EXPECT_EQ(line_intersection(0, 0, 1, 1, 0, 5, 2, 2, &x, &y), 1);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 7);
}

TEST(PlaneGeometry, LinePairIntersectionStatuses)
{
    // `p` holds four points as x, y pairs, the first two on one line and the last two on the
    // other. Status 0 is a crossing, 1 parallel, 2 coincident vertical, 3 coincident horizontal,
    // -1 or -2 a first or second line whose two points are equal. The coincident rows use
    // stretches that do not touch (0 to 10 and 20 to 30), so the lines are judged, not the
    // overlap.
    struct Case {
        const char *what;
        float p[8];
        int32_t status;
        float x, y;
    };
    const Case table[] = {
        {"coincident horizontal", {0, 5, 10, 5, 20, 5, 30, 5}, 3, 0, 0},
        {"coincident vertical", {5, 0, 5, 10, 5, 20, 5, 30}, 2, 0, 0},
        {"parallel flat", {0, 0, 10, 1, 0, 5, 10, 6}, 1, 0, 0},
        {"parallel steep", {0, 0, 1, 10, 5, 0, 6, 10}, 1, 0, 0},
        {"first degenerate", {3, 3, 3, 3, 0, 0, 1, 1}, -1, 0, 0},
        {"second degenerate", {0, 0, 1, 1, 3, 3, 3, 3}, -2, 0, 0},
        {"flat and flat", {0, 0, 10, 2, 0, 4, 10, 2}, 0, 10, 2},
        {"steep and steep", {0, 0, 2, 10, 4, 0, 2, 10}, 0, 2, 10},
        {"flat and steep", {0, 0, 10, 0, 3, -5, 4, 5}, 0, 3.5f, 0},
        {"steep and flat", {3, -5, 4, 5, 0, 0, 10, 0}, 0, 3.5f, 0},
        {"diagonals", {0, 0, 10, 10, 0, 10, 10, 0}, 0, 5, 5},
    };
    // The parallel rows lie 5 apart, ten times offset_tol, and the coincident rows 0 apart, so
    // none of them depends on the exact limit. New rows near a limit would test something
    // different.
    const float slope_tol = 0.001f, offset_tol = 0.5f;
    for (const auto &tc : table) {
        SCOPED_TRACE(tc.what);
        const float *p = tc.p;
        float x = 77, y = 77;
        int32_t status = 99;
        line_pair_intersection(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &slope_tol,
                               &offset_tol, &x, &y, &status);
        EXPECT_EQ(status, tc.status);
        if (tc.status == 0) {
            EXPECT_NEAR(x, tc.x, 1e-4);
            EXPECT_NEAR(y, tc.y, 1e-4);
            // The same crossing from the point-and-direction form.
            float lx, ly;
            ASSERT_EQ(line_intersection(p[0], p[1], p[2] - p[0], p[3] - p[1], p[4], p[5],
                                        p[6] - p[4], p[7] - p[5], &lx, &ly),
                      0);
            EXPECT_NEAR(x, lx, 1e-4);
            EXPECT_NEAR(y, ly, 1e-4);
        } else {
            EXPECT_EQ(x, 77) << "untouched";
            EXPECT_EQ(y, 77);
        }
        float sx = 77, sy = 77;
        int32_t sst = 99;
        // Each crossing in the table lies on both segments, twice at a common end point such as
        // (10, 2), so the segment form must report the same status as the line form.
        segment_intersection(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &slope_tol,
                             &offset_tol, &sx, &sy, &sst);
        EXPECT_EQ(sst, status);
    }
}

namespace {

// Even-odd test with the half-open rule, ray towards smaller x.
bool reference_inside(const float *xs, const float *ys, int first, int last, double px, double py)
{
    bool in = false;
    // Edge k runs from 1-based point k to k + 1, so stopping before `last` covers the whole
    // contour: the closing point already repeats the first and needs no extra edge.
    for (int k = first; k < last; ++k) {
        const double x1 = xs[k - 1], y1 = ys[k - 1], x2 = xs[k], y2 = ys[k];
        // A vertex exactly at the ray's height counts as above it. With py = 5, an edge from 0 to
        // 5 is counted and the next from 5 to 10 is not, so passing through the vertex toggles
        // once. Horizontal edges fail the test too, which keeps the divisor below from being zero.
        if ((y1 >= py) != (y2 >= py)) {
            const double xc = x1 + (py - y1) * (x2 - x1) / (y2 - y1);
            if (xc < px)
                in = !in;
        }
    }
    return in;
}

} // namespace

// The containment test against an independent even-odd count over the
// control polygons of real glyphs, on a grid whose rows run through the
// points' own heights (the vertex rules matter there).
TEST(PointInContour, AgreesWithEvenOddOnLatinModern)
{
    const auto glyphs = load_lm_outlines();
    // With no glyphs the loops would run zero times and compare nothing, so loading must be seen
    // to succeed first.
    ASSERT_FALSE(glyphs.empty());
    int checked = 0, inside = 0;
    for (const auto &g : glyphs) {
        for (const auto &c : g.contours) {
            for (float y = g.ymin - 3; y <= g.ymax + 3; y += 7) {
                // The odd 0.37 keeps the columns off whole x values when xmin is whole (10 gives
                // 6.63, 11.63, ...), so samples do not land on vertical edges, where inside and
                // outside are a matter of convention.
                for (float x = g.xmin - 3.37f; x <= g.xmax + 3; x += 5) {
                    const int32_t f = c.first, l = c.last;
                    int32_t r = 0;
                    point_in_contour(g.xs.data(), g.ys.data(), &f, &l, &x, &y, &r);
                    const bool want = reference_inside(g.xs.data(), g.ys.data(), f, l, x, y);
                    // The routine answers -1 for inside and 1 for outside; 0 is only the preset.
                    EXPECT_EQ(r, want ? -1 : 1)
                        << g.label() << " contour " << c.k << " at " << x << "," << y;
                    ++checked;
                    inside += want;
                }
            }
            // Through every vertex height, just left and right of the vertex.
            for (int k = c.first; k < c.last; ++k) {
                for (float dx : {-0.25f, 0.25f}) {
                    // The height is copied unchanged from the vertex, so the comparison meets
                    // exact equality, while the quarter unit sideways keeps the sample off the
                    // vertex itself.
                    float x = g.xs[k - 1] + dx, y = g.ys[k - 1];
                    const int32_t f = c.first, l = c.last;
                    int32_t r = 0;
                    point_in_contour(g.xs.data(), g.ys.data(), &f, &l, &x, &y, &r);
                    EXPECT_EQ(r, reference_inside(g.xs.data(), g.ys.data(), f, l, x, y) ? -1 : 1)
                        << g.label() << " contour " << c.k << " vertex " << k;
                }
            }
        }
    }
    // More than a twentieth of the grid samples must fall inside, or the agreement would say
    // little about interior points. The samples beside the vertices are not counted.
    EXPECT_GT(inside, checked / 20);
}

TEST(PointInContour, OpenOrTinyContoursContainNothing)
{
    std::vector<float> xs = {0, 10, 10, 0, 0}, ys = {0, 0, 10, 10, 0};
    const float px = 5, py = 5;
    int32_t first = 1, last = 5, r = 0;
    point_in_contour(xs.data(), ys.data(), &first, &last, &px, &py, &r);
    EXPECT_EQ(r, -1);
    // Moving the closing point 0.001 away from the first is enough to make the contour open, and
    // the same centre point that was inside now counts as outside.
    ys[4] = 0.001f;
    point_in_contour(xs.data(), ys.data(), &first, &last, &px, &py, &r);
    EXPECT_EQ(r, 1) << "open contour";
    last = 1;
    point_in_contour(xs.data(), ys.data(), &first, &last, &px, &py, &r);
    EXPECT_EQ(r, 1) << "first >= last";
}

TEST(CurveSegments, PointsAndTangents)
{
    const float xs[] = {0, 0, 10, 10}, ys[] = {0, 10, 10, 0};
    struct Case {
        float t, x, y;
    };
    // At t = 0.5 the four control points weigh 1, 3, 3, 1 eighths: x = (30 + 10) / 8 = 5 and y =
    // (30 + 30) / 8 = 7.5. The index passed as 1 is the 1-based first control point.
    const Case cubic[] = {{0, 0, 0}, {1, 10, 0}, {0.5f, 5, 7.5f}};
    for (const auto &tc : cubic) {
        int32_t i = 1;
        float x, y;
        EXPECT_EQ(bezier_point(xs, ys, &i, &tc.t, &x, &y), 0);
        EXPECT_FLOAT_EQ(x, tc.x);
        EXPECT_FLOAT_EQ(y, tc.y);
    }
    const float x0 = 0, y0 = 0, x1 = 5, y1 = 10, x2 = 10, y2 = 0, t = 0.5f;
    float qx, qy;
    qbezier_point_ref(&x0, &y0, &x1, &y1, &x2, &y2, &t, &qx, &qy);
    EXPECT_FLOAT_EQ(qx, 5);
    EXPECT_FLOAT_EQ(qy, 5);

    struct Tan {
        const char *what;
        float xs[3], ys[3];
        int32_t result;
        float sin0, cos0, sin1, cos1;
    };
    const float r = std::sqrt(0.5f);
    // A control point on the start leaves no first leg, so the start tangent follows the chord
    // instead, here sine 0 and cosine 1. When both ends coincide the result is 1, and the sines
    // and cosines keep their preset 9 while both angles are set to 0.
    const Tan tans[] = {
        {"proper segment", {0, 5, 10}, {0, 5, 0}, 0, r, r, -r, r},
        {"control on the start", {0, 0, 10}, {0, 0, 0}, 0, 0, 1, 0, 1},
        {"zero chord", {0, 5, 0}, {0, 5, 0}, 1, 9, 9, 9, 9},
    };
    for (const auto &tc : tans) {
        SCOPED_TRACE(tc.what);
        float l0 = 9, l1 = 9, s0 = 9, c0 = 9, a0 = 9, s1 = 9, c1 = 9, a1 = 9;
        EXPECT_EQ(qsegment_tangents(tc.xs, tc.ys, &l0, &l1, &s0, &c0, &a0, &s1, &c1, &a1),
                  tc.result);
        EXPECT_NEAR(s0, tc.sin0, 1e-6);
        EXPECT_NEAR(c0, tc.cos0, 1e-6);
        EXPECT_NEAR(s1, tc.sin1, 1e-6);
        EXPECT_NEAR(c1, tc.cos1, 1e-6);
        if (tc.result == 0) {
            EXPECT_NEAR(a0, std::atan2(tc.sin0, tc.cos0), 1e-6);
            EXPECT_NEAR(a1, std::atan2(tc.sin1, tc.cos1), 1e-6);
        } else {
            EXPECT_EQ(a0, 0);
            EXPECT_EQ(a1, 0);
        }
    }
}

namespace {

// Points of the quarter circle of radius R from (R, 0) to (0, R).
void quarter_circle(float R, int n, std::vector<float> &xs, std::vector<float> &ys)
{
    xs.clear();
    ys.clear();
    // The loop includes n, so n is the index of the last point and there are n + 1 points; the
    // conic routines take their count in the same sense (8 for nine points).
    for (int i = 0; i <= n; ++i) {
        const double a = (3.14159265358979 / 2) * i / n;
        xs.push_back(static_cast<float>(R * std::cos(a)));
        ys.push_back(static_cast<float>(R * std::sin(a)));
    }
}

} // namespace

// A circular arc is a conic of weight cos(angle / 2): the fit recovers the
// tangent intersection and shape w / (w + 1), and the cubic handles come out
// at the well-known 0.5523 R.
TEST(ConicArcs, QuarterCircle)
{
    const float R = 1000;
    std::vector<float> xs, ys;
    quarter_circle(R, 8, xs, ys);
    // Both tangents point along the direction of travel, upward at (R, 0) and leftward at (0, R),
    // so their lines meet at the corner (R, R).
    const float t0x = 0, t0y = 1, t1x = -1, t1y = 0;
    float cx = 0, cy = 0, shape = -1, error = -1;
    conic_fit(8, xs.data(), ys.data(), &t0x, &t0y, &t1x, &t1y, &cx, &cy, &shape, &error);
    EXPECT_NEAR(cx, R, 0.01);
    EXPECT_NEAR(cy, R, 0.01);
    const double w = std::sqrt(0.5);
    EXPECT_NEAR(shape, w / (w + 1), 1e-4);
    EXPECT_LT(error, 0.05);

    float exact = -1;
    // The control point is passed relative to the first point: (0, R) from (R, 0) is the corner
    // (R, R). This call takes the weight w = 0.7071, whereas the fit reports the shape w / (w + 1)
    // = 0.4142. With weight 1 the curve's middle is (750, 750), 1060.7 from the origin and so
    // about 61 off the circle.
    conic_fit_error(8, xs.data(), ys.data(), 0, R, static_cast<float>(w), &exact);
    EXPECT_LT(exact, 0.05);
    float off = -1;
    conic_fit_error(8, xs.data(), ys.data(), 0, R, 1.0f, &off); // a parabola misses
    EXPECT_GT(off, 10);

    float h1x, h1y, h2x, h2y;
    // Control and chord go in relative to the first point, but the handles come out as absolute
    // positions. The expected 0.5523 equals 4/3 of the shape 0.4142.
    conic_to_cubic_handles(xs[0], ys[0], 0, R, shape, xs[8] - xs[0], ys[8] - ys[0], &h1x, &h1y,
                           &h2x, &h2y);
    EXPECT_NEAR(h1x, R, 0.01);
    EXPECT_NEAR(h1y, 0.5523 * R, 0.5);
    EXPECT_NEAR(h2x, 0.5523 * R, 0.5);
    EXPECT_NEAR(h2y, R, 0.01);

    float ix = 0, iy = 0, ishape = 0;
    // Here 1 means success, the reverse of line_intersection. The shape is 0.48 although the fit
    // found 0.4142 for these same points, so the two results are not interchangeable.
    EXPECT_EQ(tangent_intersection_control(8, xs.data(), ys.data(), &t0x, &t0y, &t1x, &t1y, &ix,
                                           &iy, &ishape),
              1);
    EXPECT_NEAR(ix, R, 0.01);
    EXPECT_NEAR(iy, R, 0.01);
    EXPECT_FLOAT_EQ(ishape, 0.48f);
}

TEST(ConicArcs, DegenerateTangents)
{
    std::vector<float> xs = {0, 5, 10}, ys = {0, 1, 0};
    struct Case {
        const char *what;
        float t0x, t0y, t1x, t1y;
        float shape, error;
        int16_t intersection;
    };
    // Shape 0 means no conic was fitted and the error is left unwritten, so a caller has to look
    // at the shape before reading the error. Anti-parallel tangents are a separate case with shape
    // 1 and error 99. The intersection routine refuses all four.
    const Case table[] = {
        {"anti-parallel", 0, 1, 0, -1, 1, 99, 0},
        {"parallel", 1, 0, 1, 0, 0, -5, 0},
        {"tangent along the chord", 1, 0, 0.6f, -0.8f, 0, -5, 0},
        {"tangents on one side", 0.8f, 0.6f, 0.8f, 0.6f, 0, -5, 0},
    };
    for (const auto &tc : table) {
        SCOPED_TRACE(tc.what);
        float cx = -5, cy = -5, shape = -5, error = -5;
        conic_fit(2, xs.data(), ys.data(), &tc.t0x, &tc.t0y, &tc.t1x, &tc.t1y, &cx, &cy, &shape,
                  &error);
        EXPECT_EQ(shape, tc.shape);
        EXPECT_EQ(error, tc.error) << "-5: not written";
        EXPECT_EQ(tangent_intersection_control(2, xs.data(), ys.data(), &tc.t0x, &tc.t0y, &tc.t1x,
                                               &tc.t1y, &cx, &cy, &shape),
                  tc.intersection);
    }
    // Coincident ends: no chord to measure against.
    std::vector<float> loop = {0, 5, 0}, loopy = {0, 5, 0};
    const float a = 0, b = 1, c = 1, d = 0;
    float cx, cy, shape;
    EXPECT_EQ(tangent_intersection_control(2, loop.data(), loopy.data(), &a, &b, &c, &d, &cx, &cy,
                                           &shape),
              0);

    struct Within {
        float ax, ay, dx, dy;
        int32_t r;
    };
    // What counts is the position along the chord, from 0 to 10 with both ends included: -1 and 11
    // fail, 0 and 10 pass, and the sideways offsets of 3 and 5 make no difference.
    const Within within[] = {{5, 5, 10, 0, 1}, {-1, 5, 10, 0, 0}, {11, 5, 10, 0, 0},
                             {0, 0, 10, 0, 1}, {10, 3, 10, 0, 1}};
    for (const auto &tc : within)
        EXPECT_EQ(control_within_chord(tc.ax, tc.ay, tc.dx, tc.dy), tc.r) << tc.ax;
}

TEST(ChordDirections, RangesAndWrapAround)
{
    // Closed square contour 1..5 with tangent labels at both ends of the
    // range 2..4 of interest.
    const std::vector<int16_t> types = {12, 15, 13, 15, 13};
    const std::vector<float> xs = {0, 10, 10, 0, 0}, ys = {0, 0, 10, 10, 0};
    struct Case {
        const char *what;
        int32_t first, last;
        std::vector<int> filled; // 1-based points that get a chord
    };
    // The chord of point i leads to point i + 1, so a plain range 3..5 fills 3 and 4. A tangent
    // point (15) at an end of the range also needs the chord on its far side, which adds points 1
    // and 4 to the range 2..4.
    const Case table[] = {
        {"tangent at both ends", 2, 4, {1, 2, 3, 4}},
        {"plain range", 3, 5, {3, 4}},
    };
    for (const auto &tc : table) {
        SCOPED_TRACE(tc.what);
        std::vector<float> ux(5, -9), uy(5, -9), len(5, -9);
        const int32_t cf = 1, cl = 5;
        chord_directions(&tc.first, &tc.last, &cf, &cl, types.data(), xs.data(), ys.data(),
                         ux.data(), uy.data(), len.data());
        for (int i = 1; i <= 5; ++i) {
            const bool want = std::find(tc.filled.begin(), tc.filled.end(), i) != tc.filled.end();
            EXPECT_EQ(len[i - 1] != -9, want) << "point " << i;
            if (want) {
                EXPECT_FLOAT_EQ(len[i - 1], 10) << "point " << i;
                const int next = i == 5 ? 2 : i + 1;
                EXPECT_FLOAT_EQ(ux[i - 1], (xs[next - 1] - xs[i - 1]) / 10);
                EXPECT_FLOAT_EQ(uy[i - 1], (ys[next - 1] - ys[i - 1]) / 10);
            }
        }
    }
    // A tangent point at the contour's end wraps to the point after the start.
    const std::vector<int16_t> t2 = {12, 13, 13, 13, 15};
    std::vector<float> ux(5, -9), uy(5, -9), len(5, -9);
    const int32_t f = 2, l = 5, cf = 1, cl = 5;
    // Point 5 repeats point 1, so a chord between them would have no length; the next distinct
    // point is 2, giving (0, 0) to (10, 0).
    chord_directions(&f, &l, &cf, &cl, t2.data(), xs.data(), ys.data(), ux.data(), uy.data(),
                     len.data());
    EXPECT_FLOAT_EQ(len[4], 10);
    EXPECT_FLOAT_EQ(ux[4], 1) << "from the closing point towards point 2";
    // A zero chord points along x.
    const std::vector<float> zx = {3, 3}, zy = {4, 4};
    const std::vector<int16_t> zt = {12, 13};
    const int32_t one = 1, two = 2;
    // The arrays are reused, but their first entries still hold -9, since the range before began
    // at point 2 with a plain corner. The 0, 1 and 0 checked below therefore come from this call.
    chord_directions(&one, &two, &one, &two, zt.data(), zx.data(), zy.data(), ux.data(),
                     uy.data(), len.data());
    EXPECT_EQ(len[0], 0);
    EXPECT_EQ(ux[0], 1);
    EXPECT_EQ(uy[0], 0);
}
