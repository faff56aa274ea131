// Conic and quadratic fits of sample runs on exact parabolas, circles and
// rational conics, and the covering of a run with quadratic pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outline/plane_geometry.h"
#include "outline/quadratic_fit.h"

namespace {

struct SampleRun {
    std::vector<float> x, y, c, s;
    std::vector<int32_t> src;
    int32_t n() const { return static_cast<int32_t>(x.size()) - 1; }
};

// Rational quadratic P0, K (weight w), P2 sampled at n + 1 even parameters,
// with unit tangents.
SampleRun conic_run(float x0, float y0, float kx, float ky, float x2, float y2, double w, int n)
{
    SampleRun r;
    for (int k = 0; k <= n; ++k) {
        const double t = static_cast<double>(k) / n, u = 1 - t;
        const double d = u * u + 2 * w * u * t + t * t;
        const double px = (u * u * x0 + 2 * w * u * t * kx + t * t * x2) / d;
        const double py = (u * u * y0 + 2 * w * u * t * ky + t * t * y2) / d;
        // Derivative of the rational curve.
        const double nx = -2 * u * x0 + 2 * w * (1 - 2 * t) * kx + 2 * t * x2;
        const double ny = -2 * u * y0 + 2 * w * (1 - 2 * t) * ky + 2 * t * y2;
        const double dd = -2 * u + 2 * w * (1 - 2 * t) + 2 * t;
        const double tx = (nx * d - (u * u * x0 + 2 * w * u * t * kx + t * t * x2) * dd);
        const double ty = (ny * d - (u * u * y0 + 2 * w * u * t * ky + t * t * y2) * dd);
        const double len = std::hypot(tx, ty);
        r.x.push_back(static_cast<float>(px));
        r.y.push_back(static_cast<float>(py));
        r.c.push_back(static_cast<float>(tx / len));
        r.s.push_back(static_cast<float>(ty / len));
        r.src.push_back(k == 0 || k == n ? 100 + k : -1);
    }
    return r;
}

}  // namespace

TEST(QuadraticFit, LeastSquaresRecoversExactParabolas)
{
    struct Case {
        float x0, y0, kx, ky, x2, y2;
    } cases[] = {
        {0, 0, 1000, 2000, 2000, 0},
        {100, 200, 900, 1500, 3000, 700},
        {5000, 5000, 4000, 7000, 2000, 6500},
        {0, 0, 10, 40, 60, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kx);
        SampleRun r = conic_run(c.x0, c.y0, c.kx, c.ky, c.x2, c.y2, 1.0, 15);
        float u = -1, v = -1, s = -1, dev = -1;
        ASSERT_EQ(qq_fit_lsq(r.n(), r.x.data(), r.y.data(), &u, &v, &s, &dev), 1);
        const float scale = std::fabs(c.x2 - c.x0) + std::fabs(c.y2 - c.y0);
        EXPECT_NEAR(u, c.kx, 1e-3f * scale);
        EXPECT_NEAR(v, c.ky, 1e-3f * scale);
        EXPECT_NEAR(s, 0.5f, 1e-3f);
        EXPECT_LT(dev, 1e-3f * scale);
        // The normal matrix is symmetric and carries a copy of its right side.
        double eq[15];
        qq_fit_lsq_normal(r.n(), r.x.data(), r.y.data(), eq);
        EXPECT_EQ(eq[1], eq[3]);
        EXPECT_EQ(eq[2], eq[6]);
        EXPECT_EQ(eq[5], eq[7]);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(eq[9 + k], eq[12 + k]);
    }
}

TEST(QuadraticFit, TangentConicOfCircleArcsAndItsSplit)
{
    // Quarter and eighth circles of radius 1000 around the origin.
    struct Case {
        double degrees;
    } cases[] = {{90}, {60}, {45}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.degrees);
        const double a = c.degrees * M_PI / 180, R = 1000;
        const int n = 15;
        SampleRun r;
        for (int k = 0; k <= n; ++k) {
            const double t = a * k / n;
            r.x.push_back(static_cast<float>(R * std::cos(t)));
            r.y.push_back(static_cast<float>(R * std::sin(t)));
            r.c.push_back(static_cast<float>(-std::sin(t)));
            r.s.push_back(static_cast<float>(std::cos(t)));
        }
        float u = 0, v = 0, s = 0, dev = 0;
        qq_fit_tangents(n, r.x.data(), r.y.data(), &r.c[0], &r.s[0], &r.c[n], &r.s[n], &u, &v, &s,
                        &dev);
        // Control at the crossing of the end tangents; weight cos(a / 2).
        EXPECT_NEAR(u, R, 0.5);
        EXPECT_NEAR(v, R * std::tan(a / 2), 0.5);
        const double w = std::cos(a / 2);
        EXPECT_NEAR(s, w / (1 + w), 1e-3);
        EXPECT_LT(dev, 0.5f);
        float q1x, q1y, q2x, q2y, split_dev;
        conic_split_qq(n, r.x.data(), r.y.data(), u - r.x[0], v - r.y[0], s, r.c[0], r.s[0],
                       r.c[n], r.s[n], 15.0f, &q1x, &q1y, &q2x, &q2y, &split_dev);
        // The two pieces meet at the arc's midpoint.
        EXPECT_NEAR((q1x + q2x) / 2, R * std::cos(a / 2), 0.5);
        EXPECT_NEAR((q1y + q2y) / 2, R * std::sin(a / 2), 0.5);
        EXPECT_LE(split_dev, 15.0f);
    }
}

TEST(QuadraticFit, TangentConicSpecialCases)
{
    struct Case {
        const char *what;
        float c0, s0, cn, sn;  // end tangents
        float expect_s, expect_dev;
    } cases[] = {
        {"parallel, same way", 1, 0, 1, 0, 0.0f, -1.0f},
        {"U-turn", 1, 0, -1, 0, 1.0f, 99.0f},
    };
    const float x[] = {0, 50, 100, 150}, y[] = {0, 10, 10, 0};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        float u = -1, v = -1, s = -1, dev = -1;
        qq_fit_tangents(3, x, y, &c.c0, &c.s0, &c.cn, &c.sn, &u, &v, &s, &dev);
        EXPECT_EQ(s, c.expect_s);
        EXPECT_EQ(dev, c.expect_dev);
        EXPECT_EQ(u, -1.0f);  // no control point
    }
    // A strongly hyperbolic arc (weight 5): shoulder 0.75, deviation for weight 3.
    SampleRun r = conic_run(0, 0, 500, 1000, 1000, 0, 5.0, 15);
    float u = 0, v = 0, s = 0, dev = 0;
    qq_fit_tangents(15, r.x.data(), r.y.data(), &r.c[0], &r.s[0], &r.c[15], &r.s[15], &u, &v, &s,
                    &dev);
    EXPECT_EQ(s, 0.75f);
    float expect = 0;
    conic_fit_error(15, r.x.data(), r.y.data(), u - r.x[0], v - r.y[0], 3.0f, &expect);
    EXPECT_EQ(dev, expect);
}

TEST(QuadraticFit, LeastSquaresControlBeyondTheChordIsRefused)
{
    // The control point projects beyond the chord's end.
    SampleRun r = conic_run(0, 0, 300, 100, 100, 0, 1.0, 15);
    float u = -7, v = -7, s = -7, dev = -7;
    EXPECT_EQ(qq_fit_lsq(r.n(), r.x.data(), r.y.data(), &u, &v, &s, &dev), 0);
    EXPECT_EQ(u, -7.0f);
    EXPECT_EQ(v, -7.0f);
    EXPECT_EQ(s, -7.0f);
    EXPECT_EQ(dev, -7.0f);
}

TEST(QuadraticFit, DeviationAndParallelPoint)
{
    const float x[] = {0, 40, 100}, y[] = {0, 20, 0};
    float dev = -1;
    EXPECT_EQ(qq_deviation(2, x, y, 50, 0, &dev), 0);  // control on the chord's line
    EXPECT_EQ(dev, 0.0f);
    EXPECT_EQ(qq_deviation(2, x, y, 50, 40, &dev), 1);
    EXPECT_GT(dev, 0.0f);

    struct Case {
        float px, py, tx, ty, dx, dy;
        int32_t found;
        float ox, oy;
    } cases[] = {
        {10, 10, 1, 0, 0, 1, 1, 10, 0},   // drop to the x axis
        {10, 10, 0, 1, 1, 0, 1, 0, 10},   // across to the y axis
        {10, -10, 1, 0, 0, 1, 0, 0, 0},   // not between the directions
        {10, 10, 1, 0, 1, 0, 0, 0, 0},    // parallel directions
    };
    for (const Case &c : cases) {
        float ox = -1, oy = -1;
        EXPECT_EQ(tangent_parallel_point(c.px, c.py, c.tx, c.ty, c.dx, c.dy, &ox, &oy), c.found);
        if (c.found) {
            EXPECT_FLOAT_EQ(ox, c.ox);
            EXPECT_FLOAT_EQ(oy, c.oy);
        } else {
            EXPECT_EQ(ox, -1.0f);
        }
    }
}

TEST(QuadraticFit, CubicTangentAngleFallbacks)
{
    struct Case {
        const char *what;
        float x[4], y[4];
        float t, angle;
    } cases[] = {
        {"start handle", {0, 10, 20, 30}, {0, 10, 10, 0}, 0.0f, float(M_PI / 4)},
        {"empty start handle uses P2", {0, 0, 10, 30}, {0, 0, 0, 0}, 0.0f, 0.0f},
        {"empty end handle uses P1", {0, 0, 30, 30}, {0, 30, 0, 0}, 1.0f, float(-M_PI / 4)},
        {"end handle", {0, 10, 20, 20}, {0, 0, 0, 10}, 1.0f, float(M_PI / 2)},
        {"all on one point", {5, 5, 5, 5}, {5, 5, 5, 5}, 0.5f, 0.0f},
        {"inner derivative", {0, 0, 100, 100}, {0, 100, 100, 0}, 0.5f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        float a = 99;
        bezier_tangent_angle(c.x, c.y, 1, c.t, &a);
        EXPECT_NEAR(a, c.angle, 1e-6);
    }
}

TEST(QuadraticFit, RunCoveringTable)
{
    const float scale = 1.0f;
    // Exact parabola with exact tangents: one piece (control and end).
    {
        SampleRun r = conic_run(0, 0, 500, 800, 1000, 0, 1.0, 20);
        const float tol = 1.0f;
        std::vector<int16_t> t(64);
        std::vector<float> x(64), y(64);
        std::vector<int32_t> s(64);
        int32_t written = 0;
        ASSERT_EQ(qq_fit_run(r.n(), &scale, &tol, r.x.data(), r.y.data(), r.c.data(), r.s.data(),
                             r.src.data(), &written, t.data(), x.data(), y.data(), s.data(), 64,
                             0, 0),
                  0);
        ASSERT_EQ(written, 2);
        EXPECT_EQ(t[0], 14);
        EXPECT_NEAR(x[0], 500, 0.05);
        EXPECT_NEAR(y[0], 800, 0.05);
        EXPECT_EQ(s[0], -1);
        EXPECT_EQ(t[1], 15);
        EXPECT_EQ(x[1], r.x.back());
        EXPECT_EQ(s[1], r.src.back());
    }
    // Tolerance 0 on a circle arc: pieces of one interval with their simple
    // control, or of two intervals (whose conic split measures 0: only the
    // shoulder point is left to measure); a capacity one short ends the run
    // with 17 and nothing beyond it.
    {
        SampleRun r;
        const int n = 8;
        for (int k = 0; k <= n; ++k) {
            const double a = M_PI / 2 * k / n;
            r.x.push_back(static_cast<float>(1000 * std::cos(a)));
            r.y.push_back(static_cast<float>(1000 * std::sin(a)));
            r.c.push_back(static_cast<float>(-std::sin(a)));
            r.s.push_back(static_cast<float>(std::cos(a)));
            r.src.push_back(k);
        }
        const float tol = 0.0f;
        std::vector<int16_t> t(2 * n);
        std::vector<float> x(2 * n), y(2 * n);
        std::vector<int32_t> s(2 * n);
        for (int32_t fit_kind : {0, 1, 2}) {
            SCOPED_TRACE(fit_kind);
            int32_t written = 0;
            ASSERT_EQ(qq_fit_run(n, &scale, &tol, r.x.data(), r.y.data(), r.c.data(), r.s.data(),
                                 r.src.data(), &written, t.data(), x.data(), y.data(), s.data(),
                                 2 * n, fit_kind, 0),
                      0);
            int32_t previous = 0, controls = 0;
            for (int32_t k = 0; k < written; ++k) {
                if (t[k] == 14) {
                    ++controls;
                    EXPECT_EQ(s[k], -1);
                    EXPECT_GT(std::hypot(x[k], y[k]), 1000.0);  // outside the circle
                    continue;
                }
                ASSERT_EQ(t[k], 15);
                const int32_t span = s[k] - previous;
                EXPECT_TRUE(span == 1 || span == 2) << span;
                // Over three samples the least-squares system is singular:
                // no conic, so a two-interval piece is stored straight.
                EXPECT_EQ(controls, fit_kind == 0 || span == 1 ? span : 0);
                EXPECT_EQ(x[k], r.x[s[k]]);
                previous = s[k];
                controls = 0;
            }
            EXPECT_EQ(previous, n);
            const int32_t full = written;
            written = 0;
            EXPECT_EQ(qq_fit_run(n, &scale, &tol, r.x.data(), r.y.data(), r.c.data(),
                                 r.s.data(), r.src.data(), &written, t.data(), x.data(), y.data(),
                                 s.data(), full - 1, fit_kind, 0),
                      17);
            EXPECT_EQ(written, full - 1);
        }
    }
    // An S-shaped run: the tangents turn to the same side of the chord, so no
    // simple control exists; the first attempt measures its start control
    // (0, 0 relative: degenerate, deviation 0) and stores the run as one
    // straight piece.
    {
        SampleRun r;
        const int n = 12;
        const float px[4] = {0, 400, 600, 1000}, py[4] = {0, 300, -300, 0};
        for (int k = 0; k <= n; ++k) {
            const float tt = static_cast<float>(k) / n;
            float x, y, a;
            const int32_t one = 1;
            bezier_point(px, py, &one, &tt, &x, &y);
            bezier_tangent_angle(px, py, 1, tt, &a);
            r.x.push_back(x);
            r.y.push_back(y);
            r.c.push_back(std::cos(a));
            r.s.push_back(std::sin(a));
            r.src.push_back(k);
        }
        const float tol = 5.0f;
        std::vector<int16_t> t(64);
        std::vector<float> x(64), y(64);
        std::vector<int32_t> s(64);
        int32_t written = 0;
        ASSERT_EQ(qq_fit_run(n, &scale, &tol, r.x.data(), r.y.data(), r.c.data(), r.s.data(),
                             r.src.data(), &written, t.data(), x.data(), y.data(), s.data(), 64,
                             0, 0),
                  0);
        ASSERT_EQ(written, 1);
        EXPECT_EQ(t[0], 15);
        EXPECT_EQ(s[0], n);
    }
}
