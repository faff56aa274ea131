// Pelion contours to quadratic contours: polygons, circles, S-shaped and
// straight runs, and the limits of output and samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "conversion_fixture.h"
#include "outline/curve_tangents.h"
#include "outline/pelion_to_quadratic.h"
#include "outline/plane_geometry.h"

namespace {

struct Result {
    int32_t status = -1, count = 0;
    std::vector<int16_t> t;
    std::vector<float> x, y;
    std::vector<int32_t> src;
};

Result convert(const std::vector<P> &in, std::vector<int32_t> lasts, int32_t capacity,
               float tol = 15.0f, int32_t fit_kind = 0)
{
    std::vector<int16_t> t;
    std::vector<float> x, y;
    for (const P &p : in) {
        t.push_back(p.t);
        x.push_back(p.x);
        y.push_back(p.y);
    }
    const int32_t n = static_cast<int32_t>(in.size()), nc = static_cast<int32_t>(lasts.size());
    const size_t w = in.size() + 1;
    std::vector<float> tx(w), ty(w), g(w), ux(w), uy(w), len(w);
    const float scale = 1.0f;
    Result r;
    r.t.assign(capacity + 8, -99);
    r.x.assign(capacity + 8, 0);
    r.y.assign(capacity + 8, 0);
    r.src.assign(capacity + 8, -99);
    r.status = vq_to_qq_entry(t.data(), x.data(), y.data(), &n, &nc, lasts.data(), tx.data(),
                              ty.data(), g.data(), ux.data(), uy.data(), len.data(), &scale, &tol,
                              r.t.data(), r.x.data(), r.y.data(), r.src.data(), &r.count,
                              &capacity, &fit_kind);
    for (int32_t k = capacity; k < capacity + 8; ++k)
        EXPECT_EQ(r.t[k], -99);
    return r;
}

// Largest distance from the circle of radius R around the origin over the
// quadratic contour (implied on-curve points between two off-curve points).
double circle_deviation(const Result &r, double R)
{
    std::vector<Pt> pts;
    std::vector<bool> on;
    for (int32_t k = 0; k < r.count; ++k) {
        pts.push_back({r.x[k], r.y[k]});
        on.push_back(r.t[k] != 14);
    }
    double worst = 0;
    Pt start = pts[0];
    for (size_t k = 1; k < pts.size(); ++k) {
        if (on[k]) {
            start = pts[k];
            continue;
        }
        Pt end = on[k + 1] ? pts[k + 1] : Pt{(pts[k].x + pts[k + 1].x) / 2,
                                               (pts[k].y + pts[k + 1].y) / 2};
        for (int s = 0; s <= 50; ++s) {
            Pt q = quad_at(start, pts[k], end, s / 50.0);
            worst = std::max(worst, std::fabs(std::hypot(q.x, q.y) - R));
        }
        start = end;
    }
    return worst;
}

std::vector<P> circle(double R, int steps, double from_deg = 0)
{
    std::vector<P> c;
    for (int k = 0; k <= steps; ++k) {
        const double a = (from_deg + 360.0 * k / steps) * M_PI / 180;
        c.push_back({static_cast<int16_t>(k == 0 ? 12 : 14), static_cast<float>(R * std::cos(a)),
                     static_cast<float>(R * std::sin(a))});
    }
    c.back().x = c.front().x;
    c.back().y = c.front().y;
    return c;
}

}  // namespace

TEST(PelionToQuadratic, PolygonKeepsEveryPoint)
{
    Result r = convert({{12, 0, 0}, {13, 100, 0}, {15, 100, 100}, {13, 0, 100}, {13, 0, 0}}, {4},
                       10);
    EXPECT_EQ(r.status, 0);
    const std::vector<int16_t> types = {12, 15, 15, 15, 15};
    ASSERT_EQ(r.count, 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(r.t[k], types[k]);
        EXPECT_EQ(r.src[k], k);
    }
    // Empty input: one start point at the origin.
    Result e = convert({}, {}, 4);
    EXPECT_EQ(e.count, 1);
    EXPECT_EQ(e.t[0], 12);
    // Output full: 17, nothing past the capacity.
    Result f = convert({{12, 0, 0}, {13, 100, 0}, {15, 100, 100}, {13, 0, 100}, {13, 0, 0}}, {4},
                       3);
    EXPECT_EQ(f.status, 17);
    EXPECT_EQ(f.count, 3);
}

TEST(PelionToQuadratic, WholeCircleRunsStayOnTheCircle)
{
    struct Case {
        double R;
        int steps;
        double from;
        float tol;
        int32_t fit_kind;
    } cases[] = {
        {5000, 12, 0, 15, 0}, {5000, 12, 0, 15, 2}, {5000, 8, 22.5, 15, 0},
        {3000, 16, 10, 5, 0}, {3000, 16, 10, 5, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " points from " << c.from << " kind "
                                        << c.fit_kind);
        std::vector<P> in = circle(c.R, c.steps, c.from);
        Result r = convert(in, {c.steps}, 400, c.tol, c.fit_kind);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.t[0], 12);
        EXPECT_EQ(r.src[r.count - 1], c.steps);
        // An on-curve output point with a source is that input point.
        for (int32_t k = 0; k < r.count; ++k) {
            if (r.t[k] == 14) {
                EXPECT_EQ(r.src[k], -1);
            } else if (r.src[k] >= 0) {
                EXPECT_EQ(r.x[k], in[r.src[k]].x);
            }
        }
        // Biarcs of a circle's points are the circle; the quadratic pieces
        // stay within the tolerance plus the biarc sampling's own error.
        EXPECT_LT(circle_deviation(r, c.R), 2.0 * c.tol);
    }
}

TEST(PelionToQuadratic, RunsCutStraightAndTooLong)
{
    // An S-shaped run between corners: the interval 3-4 bends both ways (no
    // turn), the interval from point 4 bends against the piece, which ends
    // there; point 2 is the run's top, an extreme.
    Result s = convert({{12, 0, 0},
                        {14, 1000, 600},
                        {14, 2000, 800},
                        {14, 3000, 400},
                        {14, 4000, -400},
                        {14, 5000, -800},
                        {13, 6000, -600},
                        {13, 6000, -3000},
                        {13, 0, 0}},
                       {8}, 200);
    ASSERT_EQ(s.status, 0);
    std::vector<int32_t> ends;
    for (int32_t k = 0; k < s.count; ++k)
        if (s.t[k] != 14)
            ends.push_back(s.src[k]);
    EXPECT_NE(std::find(ends.begin(), ends.end(), 4), ends.end());
    EXPECT_NE(std::find(ends.begin(), ends.end(), 2), ends.end());  // the top extreme

    // Collinear curve points between corners: on-curve points only.
    Result l = convert({{12, 0, 0}, {13, 1000, 0}, {14, 2000, 0}, {14, 3000, 0}, {14, 4000, 0},
                        {13, 5000, 0}, {13, 5000, 1000}, {13, 0, 0}},
                       {7}, 50);
    ASSERT_EQ(l.status, 0);
    for (int32_t k = 0; k < l.count; ++k)
        EXPECT_NE(l.t[k], 14) << k;

    // More than 102 intervals without a cut (a gentle arc inside one
    // quadrant): the samples would not fit, status 17.
    std::vector<P> arc{{12, 0, 0}};
    for (int k = 0; k <= 110; ++k) {
        const double a = (20.0 + 50.0 * k / 110) * M_PI / 180;
        arc.push_back({static_cast<int16_t>(k == 0 || k == 110 ? 13 : 14),
                       static_cast<float>(100000 * std::cos(a)),
                       static_cast<float>(100000 * std::sin(a))});
    }
    arc.push_back({13, 0, 0});
    Result t = convert(arc, {static_cast<int32_t>(arc.size()) - 1}, 2000);
    EXPECT_EQ(t.status, 17);
}

namespace {

// An open run: first point (12), curve points, corner (13) on the circle of
// radius R around the origin from angle a0 counter-clockwise, the gaps
// between the points (along the circle) taken from `gaps` in turn.
struct ArcRun {
    std::vector<int16_t> t;
    std::vector<float> x, y;
    std::vector<double> angle;
    ArcRun(double R, double a0, std::vector<double> gaps, int points)
    {
        double a = a0;
        for (int k = 0; k < points; ++k) {
            t.push_back(static_cast<int16_t>(k == 0 ? 12 : k == points - 1 ? 13 : 14));
            x.push_back(static_cast<float>(R * std::cos(a)));
            y.push_back(static_cast<float>(R * std::sin(a)));
            angle.push_back(a);
            a += gaps[k % gaps.size()] / R;
        }
    }
    int32_t last() const { return static_cast<int32_t>(t.size()) - 1; }
};

// Angle in degrees between (x, y) and the circle's tangent at angle a.
double off_tangent_deg(float x, float y, double a)
{
    const double cross = -std::sin(a) * y - std::cos(a) * x;
    const double dot = -std::sin(a) * x + std::cos(a) * y;
    return std::fabs(std::atan2(cross, dot)) * 180 / M_PI;
}

}  // namespace

// Points 0.05 apart on a circle of radius 1000, alone or between chords
// long enough to bend: the short chords are shorter than 0.1 but keep their
// direction (the smoothing once took them for (1, 0) and turned the
// tangents at their ends that way), so every tangent follows the circle.
TEST(PelionToQuadratic, ShortChordsKeepTheirDirection)
{
    struct Case {
        std::vector<double> gaps;
        int points;
    };
    const Case cases[] = {{{0.05}, 40}, {{30, 0.05}, 8}, {{30, 30, 0.05, 0.05}, 11}};
    for (const Case &c : cases) {
        for (double a0_deg : {30.0, 100.0, 200.0, 290.0}) {
        SCOPED_TRACE(testing::Message() << "gaps from " << c.gaps[0] << ", " << c.points
                                        << " points from " << a0_deg << " degrees");
        const ArcRun run(1000, a0_deg * M_PI / 180, c.gaps, c.points);
        const int32_t e = run.last();
        const size_t n = run.t.size();
        std::vector<float> tx(n), ty(n), g(n), ux(n), uy(n), len(n);
        vq_run_tangents(0, e, 0, e, run.t.data(), run.x.data(), run.y.data(), tx.data(),
                        ty.data(), g.data(), ux.data(), uy.data(), len.data());
        double worst = 0;
        for (int32_t k = 0; k <= e; ++k)
            worst = std::max(worst, off_tangent_deg(tx[k], ty[k], run.angle[k]));
        EXPECT_LT(worst, 1.0);
        // The chords handed on to the cutting keep their directions too.
        for (int32_t k = 0; k < e; ++k) {
            const double gap = c.gaps[k % c.gaps.size()];
            EXPECT_NEAR(len[k], 2000 * std::sin(gap / 2000), 1e-3) << k;
            const double middle = (run.angle[k] + run.angle[k + 1]) / 2;
            EXPECT_LT(off_tangent_deg(ux[k], uy[k], middle), 0.2) << k;  // float coordinates
        }
        // The conversion of the run stays on the circle.
        std::vector<P> in;
        for (size_t k = 0; k < n; ++k)
            in.push_back({run.t[k], run.x[k], run.y[k]});
        in.push_back({13, 0, 0});
        in.push_back({13, in[0].x, in[0].y});
        Result r = convert(in, {static_cast<int32_t>(in.size()) - 1}, 400, 0.01f);
        ASSERT_EQ(r.status, 0);
        Result arc = r;
        arc.count = 0;
        while (arc.count < r.count && (arc.count == 0 || r.src[arc.count - 1] != e))
            ++arc.count;
        EXPECT_LT(circle_deviation(arc, 1000), 0.1);
        }
    }
}

// The routines under the names of the conversion's own steps give what the
// shared tangent code gives (0-based here, 1-based there).
TEST(PelionToQuadratic, NamedTangentStepsAreTheSharedCode)
{
    const ArcRun run(500, 0.3, {80}, 8);
    const int32_t e = run.last();
    const size_t n = run.t.size();
    const int16_t *t = run.t.data();
    const float *x = run.x.data(), *y = run.y.data();

    // Chords, with a tangent point ending the run (one chord more).
    std::vector<int16_t> tt = run.t;
    tt[e] = 15;
    std::vector<float> a(3 * n), b(3 * n);
    run_chords(0, e, 0, e, tt.data(), x, y, a.data(), a.data() + n, a.data() + 2 * n);
    const int32_t s1 = 1, e1 = e + 1, f1 = 1, l1 = e + 1;
    chord_directions(&s1, &e1, &f1, &l1, tt.data(), x, y, b.data(), b.data() + n,
                     b.data() + 2 * n);
    EXPECT_EQ(a, b);
    float cx = 0, cy = 0, cl = 0;
    chord_unit(2, 3, x, y, a.data(), a.data() + n, a.data() + 2 * n);
    unit_direction_exact(&x[2], &y[2], &x[3], &y[3], &cl, &cx, &cy);
    EXPECT_EQ(a[2], cx);
    EXPECT_EQ(a[n + 2], cy);
    EXPECT_EQ(a[2 * n + 2], cl);

    // A whole closed contour of curve points.
    std::vector<P> ring = circle(700, 12, 15);
    std::vector<float> rx, ry;
    for (const P &p : ring) {
        rx.push_back(p.x);
        ry.push_back(p.y);
    }
    const size_t m = ring.size();
    std::vector<float> ta(4 * m), tb(4 * m);
    EXPECT_EQ(closed_run_tangents(0, 12, rx.data(), ry.data(), ta.data(), ta.data() + m,
                                  ta.data() + 2 * m, ta.data() + 3 * m),
              0);
    fit_closed_run(1, 13, rx.data(), ry.data(), tb.data(), tb.data() + m, tb.data() + 2 * m,
                   tb.data() + 3 * m);
    EXPECT_EQ(ta, tb);

    // Back substitution over coefficients and right-hand sides.
    std::vector<float> bx = {0.4f, 0.9f, -0.2f, 0.3f, 0.5f}, by = {0.1f, 0.6f, 0.7f, -0.8f, 0.2f};
    const std::vector<float> c = {0.5f, 0.25f, 0.3f, 0.27f, 0.0f};
    std::vector<float> cx2 = bx, cy2 = by;
    double va[2] = {0.6, -0.4}, vb[2] = {0.6, -0.4};
    tangent_back_substitute(va, bx.data(), by.data(), 4, 1, c.data());
    back_substitute_tangents(vb, cx2.data(), cy2.data(), 5, 2, c.data());
    EXPECT_EQ(bx, cx2);
    EXPECT_EQ(by, cy2);
    EXPECT_EQ(va[0], vb[0]);
    EXPECT_EQ(va[1], vb[1]);
    EXPECT_EQ(bx[0], 0.4f);  // before the first index: untouched
    EXPECT_NEAR(std::hypot(bx[1], by[1]), 1.0, 1e-6);

    // Rotation toward the neighbours' bending.
    float rxa = 1, rya = 0, rxb = 1, ryb = 0;
    int32_t rotated = 0;
    EXPECT_EQ(tangent_rotate_toward(1, 0.02f, 0.3f, 0.4f, 0.05f, &rxa, &rya), 1);
    rotate_tangent(1, 0.02f, 0.3f, 0.4f, 0.05f, &rxb, &ryb, &rotated);
    EXPECT_EQ(rotated, 1);
    EXPECT_EQ(rxa, rxb);
    EXPECT_EQ(rya, ryb);
    EXPECT_EQ(tangent_rotate_toward(1, 0.1f, 0.1f, 0.1f, 0.1f, &rxa, &rya), 0);

    // Smoothing of a run whose tangents at points 3 and 4 both lie 20 degrees
    // left of their chord (chords long, cross products well clear of the
    // conversion's 0.003): the same as the shared smoothing.
    std::vector<float> sa(5 * n, 0), sb;
    for (size_t k = 0; k < n; ++k) {
        double d = run.angle[k] + M_PI / 2;
        if (k == 3 || k == 4)
            d = std::atan2(y[4] - y[3], x[4] - x[3]) + 20 * M_PI / 180;
        sa[k] = static_cast<float>(std::cos(d));
        sa[n + k] = static_cast<float>(std::sin(d));
    }
    sa[2 * n + e - 2] = sa[e];  // the run's arriving tangent at its corner
    sa[2 * n + e - 1] = sa[n + e];
    sb = sa;
    const std::vector<float> before = sa;
    biarc_smooth_tangents(0, e, t, x, y, sa.data(), sa.data() + n, sa.data() + 2 * n,
                          sa.data() + 3 * n, sa.data() + 4 * n);
    smooth_run_tangents(1, e + 1, t, x, y, sb.data(), sb.data() + n, sb.data() + 2 * n,
                        sb.data() + 3 * n, sb.data() + 4 * n);
    EXPECT_EQ(std::vector<float>(sa.begin(), sa.begin() + 3 * n),
              std::vector<float>(sb.begin(), sb.begin() + 3 * n));
    EXPECT_NE(std::vector<float>(sa.begin(), sa.begin() + 2 * n),
              std::vector<float>(before.begin(), before.begin() + 2 * n));  // it did smooth
}
