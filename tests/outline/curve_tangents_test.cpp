#include "outline/curve_tangents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis_fixtures.h"

using analysis_fixtures::PointList;

namespace {

const double kPi = 3.14159265358979;

struct Columns {
    std::vector<float> c, s, g, ux, uy, len;
    explicit Columns(int n, float fill = 0) : c(n, fill), s(n, fill), g(n, fill), ux(n, fill), uy(n, fill), len(n, fill) {}
};

Columns fit(const PointList &pl, int32_t first, int32_t last)
{
    Columns col(pl.size() + 2);
    fit_curve_runs(&first, &last, pl.types.data(), pl.xs.data(), pl.ys.data(), col.c.data(), col.s.data(),
                   col.g.data(), col.ux.data(), col.uy.data(), col.len.data());
    return col;
}

double angle_deg(double ax, double ay, double bx, double by)
{
    return std::fabs(std::atan2(ax * by - ay * bx, ax * bx + ay * by)) * 180 / kPi;
}

// Closed contour of n curve points on an ellipse, counter-clockwise, with
// the true tangent direction at each point.
PointList ellipse(int n, double a, double b, std::vector<double> *tx, std::vector<double> *ty)
{
    PointList pl;
    for (int k = 0; k <= n; ++k) {
        const double t = 2 * kPi * (k % n) / n;
        pl.add(k == 0 ? 12 : 14, static_cast<float>(a * std::cos(t)), static_cast<float>(b * std::sin(t)));
        tx->push_back(-a * std::sin(t));
        ty->push_back(b * std::cos(t));
    }
    return pl;
}

}  // namespace

// Closed runs of curve points solved by the periodic fit.
TEST(CurveTangents, ClosedEllipsesFollowTheTrueTangent)
{
    struct Case { int n; double a, b, max_deg; };
    const Case cases[] = {
        {4, 1000, 1000, 0.01}, {8, 1000, 1000, 0.01}, {12, 700, 700, 0.01}, {16, 1000, 500, 3.0}, {32, 1200, 300, 3.0}, {24, 300, 900, 3.0},
    };
    for (const Case &c : cases) {
        std::vector<double> tx, ty;
        const PointList pl = ellipse(c.n, c.a, c.b, &tx, &ty);
        const Columns col = fit(pl, 1, pl.size());
        for (int k = 0; k < pl.size(); ++k) {
            EXPECT_NEAR(std::hypot(col.c[k], col.s[k]), 1.0, 1e-5) << c.n << " point " << k;
            EXPECT_LT(angle_deg(col.c[k], col.s[k], tx[k], ty[k]), c.max_deg)
                << "n " << c.n << " a " << c.a << " b " << c.b << " point " << k;
        }
        // The closing point carries the first point's tangent.
        EXPECT_EQ(col.c[pl.size() - 1], col.c[0]);
        EXPECT_EQ(col.s[pl.size() - 1], col.s[0]);
        // Chords: unit directions and lengths of the contour.
        EXPECT_NEAR(col.len[0], std::hypot(pl.xs[1] - pl.xs[0], pl.ys[1] - pl.ys[0]), 1e-2);
    }
}

// An arc between two corners, and the same arc entered from a straight line
// through a tangent point: inner tangents follow the circle, the tangent
// arriving at the closing corner is left in the work column.
TEST(CurveTangents, OpenArcRuns)
{
    const double r = 1000;
    for (int entry : {13, 15}) {
        PointList pl;
        if (entry == 15)
            pl.add(12, static_cast<float>(r), -400);  // straight line up into the arc
        const int first_arc = pl.size();
        const int n = 10;  // quarter circle from angle 0 to 90 degrees
        for (int k = 0; k <= n; ++k) {
            const double t = kPi / 2 * k / n;
            int type = 14;
            if (k == 0)
                type = entry == 15 ? 15 : 12;
            else if (k == n)
                type = 13;
            pl.add(type, static_cast<float>(r * std::cos(t)), static_cast<float>(r * std::sin(t)));
        }
        const Columns col = fit(pl, 1, pl.size());
        for (int k = 1; k < n; ++k) {
            const double t = kPi / 2 * k / n;
            const int i = first_arc + k;
            EXPECT_LT(angle_deg(col.c[i], col.s[i], -std::sin(t), std::cos(t)), entry == 15 ? 1.0 : 2.5)
                << "entry " << entry << " point " << k;
        }
        if (entry == 15) {
            // The tangent point keeps the direction of the straight chord into it.
            EXPECT_NEAR(col.c[first_arc], 0.0f, 1e-6);
            EXPECT_NEAR(col.s[first_arc], 1.0f, 1e-6);
        }
        const int L = pl.size();  // 1-based index of the closing corner
        const double ex = col.g[L - 3], ey = col.g[L - 2];
        EXPECT_NEAR(std::hypot(ex, ey), 1.0, 1e-5);
        EXPECT_LT(angle_deg(ex, ey, -1, 0), 4.0) << "entry " << entry;
    }
}

// A run that ends at a tangent point takes the direction of the straight
// chord that leaves it.
TEST(CurveTangents, RunEndingAtTangentPoint)
{
    PointList pl;
    pl.add(12, 0, 0);
    pl.add(14, 300, 200);
    pl.add(14, 700, 300);
    pl.add(15, 1000, 300);
    pl.add(13, 2000, 300);
    pl.add(13, 0, 0);
    const Columns col = fit(pl, 1, pl.size());
    EXPECT_NEAR(col.c[3], 1.0f, 1e-6);
    EXPECT_NEAR(col.s[3], 0.0f, 1e-6);
    // Work column at L-2, L-1 holds the final tangent of a run ending off a curve point.
    EXPECT_NEAR(col.g[1], 1.0f, 1e-6);
    EXPECT_NEAR(col.g[2], 0.0f, 1e-6);
}

// A tangent point that opens the fitted range has no arriving chord: the
// run starts with the natural end condition and nothing before the arrays is
// read (sanitizers).
TEST(CurveTangents, TangentPointOpeningTheRange)
{
    PointList pl;
    pl.add(15, 0, 0);
    pl.add(14, 300, 200);
    pl.add(14, 700, 300);
    pl.add(13, 1000, 300);
    Columns col(pl.size());
    int32_t first = 1, last = pl.size();
    fit_curve_runs(&first, &last, pl.types.data(), pl.xs.data(), pl.ys.data(), col.c.data(), col.s.data(),
                   col.g.data(), col.ux.data(), col.uy.data(), col.len.data());
    for (int i = 0; i < pl.size(); ++i)
        EXPECT_NEAR(std::hypot(col.c[i], col.s[i]), 1.0, 1e-5) << i;
    // Leaves the start rising towards the bulge, like an arc's tangent.
    EXPECT_GT(col.s[0], 0.0f);
}

// One chord from corner to corner: both ends take the chord's direction and
// nothing outside the run is written.
TEST(CurveTangents, SingleChordRunTouchesOnlyItsPoints)
{
    PointList pl;
    pl.add(12, 0, 0);
    pl.add(13, 100, 0);
    pl.add(13, 400, 400);
    pl.add(13, 0, 500);
    pl.add(13, 0, 0);
    Columns col(pl.size() + 2, -9.0f);
    fit_segment(2, 3, 1, 5, pl.types.data(), pl.xs.data(), pl.ys.data(), col.c.data(), col.s.data(),
                col.g.data(), col.ux.data(), col.uy.data(), col.len.data());
    for (int i : {1, 2}) {
        EXPECT_NEAR(col.c[i], 0.6f, 1e-6) << i;
        EXPECT_NEAR(col.s[i], 0.8f, 1e-6) << i;
    }
    for (int i : {0, 3, 4, 5, 6}) {
        EXPECT_EQ(col.c[i], -9.0f) << i;
        EXPECT_EQ(col.s[i], -9.0f) << i;
    }
    EXPECT_EQ(col.len[1], 500.0f);
    EXPECT_EQ(col.len[2], -9.0f);
}

// rotate_tangent turns only when the combined measure reaches 0.01, and never
// further than the smaller of the two chords' share.
TEST(CurveTangents, RotateTangentThresholds)
{
    struct Case { const char *what; int sense; float p1, p2, q1, q2; int rotated; double sine; };
    const Case cases[] = {
        {"balanced chords", 1, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0},
        {"below threshold", 1, 0.51f, 0.5f, 0.51f, 0.5f, 0, 0},
        {"uncapped turn", 1, 0.52f, 0.5f, 0.6f, 0.5f, 1, 0.7 * (0.014 + 0.07)},
        {"equal chords capped by the current one", 1, 0.6f, 0.5f, 0.6f, 0.5f, 1, 0.07},
        {"capped by current chord", 1, 0.9f, 0.1f, 0.2f, 0.1f, 1, 0.07},
        {"negative sense", -1, 0.6f, 0.5f, 0.6f, 0.5f, 1, -0.07},
        {"negative turn capped by previous chord", 1, 0.1f, 0.2f, 0.1f, 0.9f, 1, -0.07},
    };
    for (const Case &c : cases) {
        float tx = 1, ty = 0;
        int32_t rotated = -1;
        EXPECT_EQ(rotate_tangent(c.sense, c.p1, c.p2, c.q1, c.q2, &tx, &ty, &rotated), 0);
        EXPECT_EQ(rotated, c.rotated) << c.what;
        EXPECT_NEAR(ty, c.sine, 1e-5) << c.what;
        EXPECT_NEAR(tx, std::sqrt(1 - c.sine * c.sine), 1e-5) << c.what;
    }
}

TEST(CurveTangents, CubicEndTangents)
{
    struct Case {
        const char *what;
        float x[4], y[4];
        int result;
        float start_handle, end_handle, sx, sy, ex, ey;
    };
    const Case cases[] = {
        {"both handles", {0, 0, 100, 100}, {0, 50, 100, 0}, 0, 50, 100, 0, 1, 0, -1},
        {"start handle retracted", {0, 0.05f, 100, 100}, {0, 0, 100, 0}, 0, 0, 100, 0.70710677f, 0.70710677f, 0, -1},
        {"end handle retracted", {0, 0, 100, 100}, {0, 100, 0.05f, 0}, 0, 100, 0, 0, 1, 0.70710677f, -0.70710677f},
        {"both retracted", {0, 0, 100, 100}, {0, 0, 0, 0}, 0, 0, 0, 1, 0, 1, 0},
        {"controls on the start", {0, 0, 0, 0}, {0, 0, 0, 80}, 0, 0, 80, 0, 1, 0, 1},
    };
    for (const Case &c : cases) {
        float sh = -1, eh = -1, sy, sx, sa, ey, ex, ea;
        EXPECT_EQ(cubic_end_tangents(c.x, c.y, &sh, &eh, &sy, &sx, &sa, &ey, &ex, &ea), c.result) << c.what;
        EXPECT_NEAR(sh, c.start_handle, 1e-4) << c.what;
        EXPECT_NEAR(eh, c.end_handle, 1e-4) << c.what;
        EXPECT_NEAR(sx, c.sx, 1e-5) << c.what;
        EXPECT_NEAR(sy, c.sy, 1e-5) << c.what;
        EXPECT_NEAR(ex, c.ex, 1e-5) << c.what;
        EXPECT_NEAR(ey, c.ey, 1e-5) << c.what;
        EXPECT_NEAR(sa, std::atan2(c.sy, c.sx), 1e-5) << c.what;
        EXPECT_NEAR(ea, std::atan2(c.ey, c.ex), 1e-5) << c.what;
    }
    const float x[4] = {5, 50, 80, 5.05f}, y[4] = {5, 50, 0, 5};
    float sh = -1, eh = -1, sy = 9, sx = 9, sa = 9, ey = 9, ex = 9, ea = 9;
    EXPECT_EQ(cubic_end_tangents(x, y, &sh, &eh, &sy, &sx, &sa, &ey, &ex, &ea), 1);
    EXPECT_EQ(sh, -1.0f);
    EXPECT_EQ(sx, 0.0f);
    EXPECT_EQ(ea, 0.0f);
}

// The two-way smoothing on an arc of curve points between corners (16 points
// to the circle): the true tangents bend every chord alike and stay as they
// are; a chord whose two tangents lie on one side of it (no turn), between
// chords that do turn, gets its own direction at both ends from both passes.
TEST(CurveTangents, SmoothRunTangentsEvensOutAgainstTheArc)
{
    const double r = 1000, step = 2 * kPi / 16;
    const int n = 8;  // points 1..n (1-based), corners at both ends
    std::vector<int16_t> types(n);
    std::vector<float> xs(n), ys(n), tx(n), ty(n), work(n, 0), save_x(n), save_y(n);
    for (int k = 0; k < n; ++k) {
        const double a = 0.2 + k * step;
        types[k] = static_cast<int16_t>(k == 0 ? 12 : k == n - 1 ? 13 : 14);
        xs[k] = static_cast<float>(r * std::cos(a));
        ys[k] = static_cast<float>(r * std::sin(a));
        tx[k] = static_cast<float>(-std::sin(a));
        ty[k] = static_cast<float>(std::cos(a));
    }
    // The tangent arriving at the closing corner, where the solver keeps it.
    work[n - 3] = tx[n - 1];
    work[n - 2] = ty[n - 1];

    struct Case {
        const char *what;
        int bent;  // 0-based chord whose tangents are both turned left of it, -1 none
    };
    const Case cases[] = {{"true tangents", -1}, {"chord 3 without a turn", 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> cx = tx, cy = ty, g = work;
        float ux = 0, uy = 0;
        if (c.bent >= 0) {
            const int k = c.bent;
            const double len = std::hypot(xs[k + 1] - xs[k], ys[k + 1] - ys[k]);
            ux = static_cast<float>((xs[k + 1] - xs[k]) / len);
            uy = static_cast<float>((ys[k + 1] - ys[k]) / len);
            const double turn = 20 * kPi / 180;
            for (int j : {k, k + 1}) {
                cx[j] = static_cast<float>(ux * std::cos(turn) - uy * std::sin(turn));
                cy[j] = static_cast<float>(ux * std::sin(turn) + uy * std::cos(turn));
            }
        }
        EXPECT_EQ(smooth_run_tangents(1, n, types.data(), xs.data(), ys.data(), cx.data(),
                                      cy.data(), g.data(), save_x.data(), save_y.data()),
                  0);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(std::hypot(cx[k], cy[k]), 1.0, 1e-6) << k;
            if (c.bent >= 0 && (k == c.bent || k == c.bent + 1)) {
                EXPECT_NEAR(cx[k], ux, 1e-6) << k;
                EXPECT_NEAR(cy[k], uy, 1e-6) << k;
            } else if (c.bent < 0) {
                EXPECT_NEAR(cx[k], tx[k], 1e-6) << k;
                EXPECT_NEAR(cy[k], ty[k], 1e-6) << k;
            }
        }
        // The corner's final tangent is kept again in the work array.
        EXPECT_EQ(g[n - 3], cx[n - 1]);
        EXPECT_EQ(g[n - 2], cy[n - 1]);
    }
}
