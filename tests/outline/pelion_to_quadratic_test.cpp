// Pelion contours to quadratic contours: polygons, circles, S-shaped and
// straight runs, and the limits of output and samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "conversion_fixture.h"
#include "outline/pelion_to_quadratic.h"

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
