#include "outline/point_detail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis_fixtures.h"
#include "outline/contour_directory.h"

using analysis_fixtures::PointList;

namespace {

const double kPi = 3.14159265358979;

struct Analysed {
    std::vector<int16_t> dir;
    point_detail *rec = nullptr;
    explicit Analysed(const PointList &pl) : dir(6002)
    {
        int32_t n = pl.size(), cap = 6002, st = -1;
        build_contour_directory(pl.types.data(), pl.xs.data(), pl.ys.data(), &n, dir.data(), &cap, &st);
        EXPECT_EQ(st, 0);
        rec = vqdetail(&n, dir.data(), pl.types.data(), pl.xs.data(), pl.ys.data());
    }
    ~Analysed() { free_detail(&rec); }
};

PointList polygon(std::initializer_list<std::pair<float, float>> pts)
{
    PointList pl;
    bool first = true;
    for (auto p : pts) {
        pl.add(first ? 12 : 13, p.first, p.second);
        first = false;
    }
    pl.add(13, pts.begin()->first, pts.begin()->second);
    return pl;
}

}  // namespace

// Corner-only outlines: no arcs, no inflections, no resemblance; the turn at
// each corner is its signed exterior angle.
TEST(PointDetail, PolygonsTurnByTheirExteriorAngles)
{
    struct Case { const char *what; PointList pl; double turn_deg; };
    const Case cases[] = {
        {"ccw square", polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), 90},
        {"cw square", polygon({{0, 0}, {0, 100}, {100, 100}, {100, 0}}), -90},
        {"ccw triangle", polygon({{0, 0}, {300, 0}, {150, 259.807621f}}), 120},
    };
    for (const Case &c : cases) {
        Analysed a(c.pl);
        ASSERT_NE(a.rec, nullptr);
        for (int i = 0; i < c.pl.size(); ++i) {
            const point_detail &r = a.rec[i];
            EXPECT_EQ(r.ke, c.pl.types[i]);
            EXPECT_EQ(r.circles, 0) << c.what << i;
            EXPECT_EQ(r.infl, 0) << c.what << i;
            EXPECT_EQ(r.islike, 0) << c.what << i;
            if (i + 1 < c.pl.size()) {
                EXPECT_FLOAT_EQ(r.weg, r.DS) << c.what << i;
            }
            if (i > 0 && i + 1 < c.pl.size()) {
                EXPECT_NEAR(r.dphi * 180 / kPi, c.turn_deg, 1e-3) << c.what << " point " << i;
            }
        }
        // The closing corner turns into the first chord again.
        EXPECT_NEAR(a.rec[c.pl.size() - 1].dphi * 180 / kPi, c.turn_deg, 1e-3) << c.what;
    }
}

TEST(PointDetail, OnePointContour)
{
    PointList pl;
    pl.add(12, 5, 5);
    Analysed a(pl);
    ASSERT_NE(a.rec, nullptr);
    EXPECT_EQ(a.rec[0].C0, 1.0f);
    EXPECT_EQ(a.rec[0].S0, 0.0f);
    EXPECT_EQ(a.rec[0].DS, 0.0f);
    EXPECT_EQ(a.rec[0].weg, 0.0f);
    EXPECT_EQ(a.rec[0].circles, 0);
}

// A closed circle of curve points: the first record carries the closing
// point's kind, every point gets its biarc with radii close to the circle's
// and a path length close to the arc between the points.
TEST(PointDetail, CircleOfCurvePoints)
{
    const int n = 12;
    const double r = 1000;
    PointList pl;
    for (int k = 0; k <= n; ++k) {
        const double t = 2 * kPi * (k % n) / n;
        pl.add(k == 0 ? 12 : 14, static_cast<float>(r * std::cos(t)), static_cast<float>(r * std::sin(t)));
    }
    Analysed a(pl);
    ASSERT_NE(a.rec, nullptr);
    EXPECT_EQ(a.rec[0].start_kind, 14);
    for (int i = 0; i < n; ++i) {
        const point_detail &d = a.rec[i];
        EXPECT_EQ(d.circles, 1) << i;
        EXPECT_NEAR(std::fabs(d.r1), r, 5) << i;
        EXPECT_NEAR(std::fabs(d.r2), r, 5) << i;
        EXPECT_NEAR(d.weg, 2 * kPi * r / n, 0.5) << i;
        EXPECT_NEAR(std::hypot(d.xh, d.yh), r, 1) << i;
        EXPECT_EQ(d.infl, 0) << i;
        EXPECT_EQ(d.islike, 0) << i;
    }
}

// An S-shaped run reports its inflection at the point where the bend turns,
// and a nearly straight curve point between corners behaves like a corner.
TEST(PointDetail, InflectionAndCornerResemblance)
{
    PointList s;
    s.add(12, 0, 0);
    for (int k = 1; k <= 7; ++k) {
        const double x = 250.0 * k;
        s.add(14, static_cast<float>(x), static_cast<float>(300 * std::sin(x / 1000 * kPi)));
    }
    s.add(13, 2000, 0);
    s.add(13, 2000, -1000);
    s.add(13, 0, -1000);
    s.add(13, 0, 0);
    Analysed a(s);
    ASSERT_NE(a.rec, nullptr);
    for (int i = 0; i < s.size(); ++i)
        EXPECT_EQ(a.rec[i].infl, s.xs[i] == 1000.0f ? 1 : 0) << "point " << i << " x " << s.xs[i];

    PointList flat;
    flat.add(12, 0, 0);
    flat.add(13, 1000, 0);
    flat.add(14, 1500, 0.5f);
    flat.add(13, 2000, 0);
    flat.add(13, 2000, 1000);
    flat.add(13, 0, 0);
    Analysed b(flat);
    ASSERT_NE(b.rec, nullptr);
    EXPECT_EQ(b.rec[2].islike, 13);
    EXPECT_EQ(b.rec[1].islike, 0);
}

// A curve point closes the contour and the point after the start is a
// corner: the arrival at that corner is its straight chord; nothing before
// the contour is read (sanitizers).
TEST(PointDetail, CornerAfterCurvedStart)
{
    PointList pl;
    pl.add(12, 0, 0);
    pl.add(13, 1000, 0);
    pl.add(13, 1000, 1000);
    pl.add(14, 200, 800);
    pl.add(14, -100, 300);
    pl.add(14, 0, 0);
    Analysed a(pl);
    ASSERT_NE(a.rec, nullptr);
    EXPECT_EQ(a.rec[0].start_kind, 14);
    EXPECT_NEAR(a.rec[1].cein, 1.0f, 1e-6);
    EXPECT_NEAR(a.rec[1].sein, 0.0f, 1e-6);
    EXPECT_NEAR(a.rec[1].caus, 0.0f, 1e-6);
    EXPECT_NEAR(a.rec[1].saus, 1.0f, 1e-6);
}

// Points ahead of the first contour start shift the directory's first
// contour onto them, so it opens on a curve or tangent point: the analysis
// must still read nothing before the arrays (sanitizers) and give finite
// directions.
TEST(PointDetail, ContoursOpeningOffAStartPoint)
{
    struct Case { const char *what; std::vector<int> types; };
    const Case cases[] = {
        {"curve point first", {14, 12, 13, 14, 13}},
        {"tangent point first", {15, 14, 14, 13, 12, 13, 13}},
    };
    for (const Case &c : cases) {
        PointList pl;
        for (size_t k = 0; k < c.types.size(); ++k)
            pl.add(c.types[k], 100.0f * k, k % 2 ? 80.0f : 0.0f);
        Analysed a(pl);
        ASSERT_NE(a.rec, nullptr) << c.what;
        for (int i = 0; i < pl.size(); ++i) {
            EXPECT_TRUE(std::isfinite(a.rec[i].C) && std::isfinite(a.rec[i].S)) << c.what << " " << i;
            EXPECT_TRUE(std::isfinite(a.rec[i].dphi)) << c.what << " " << i;
        }
    }
}

TEST(PointDetail, FailuresAndDump)
{
    // A directory that claims more points than given.
    PointList pl = polygon({{0, 0}, {100, 0}, {100, 100}});
    std::vector<int16_t> dir(6002);
    int32_t n = pl.size(), cap = 6002, st = -1;
    build_contour_directory(pl.types.data(), pl.xs.data(), pl.ys.data(), &n, dir.data(), &cap, &st);
    int32_t fewer = n - 1;
    testing::internal::CaptureStdout();
    point_detail *rec = vqdetail(&fewer, dir.data(), pl.types.data(), pl.xs.data(), pl.ys.data());
    EXPECT_EQ(rec, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "<vqdetail> bad status vq4poi 1, exiting \n");

    const std::string header = "ind  ke       X       Y   C      S      G      C0      S0        DS   sein   cein   "
                               "saus   caus    wrein   wraus   dphideg weg\n";
    point_detail *none = nullptr;
    int32_t zero = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(print_detail(&zero, &none), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), header);

    rec = vqdetail(&n, dir.data(), pl.types.data(), pl.xs.data(), pl.ys.data());
    ASSERT_NE(rec, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(print_detail(&n, &rec), n);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.substr(0, header.size()), header);
    EXPECT_NE(out.find("\n  1  13     100       0   0.00   0.00   0.00   0.00    1.00     100   0.00   1.00   "
                       "1.00   0.00       0      90      90    100\n"),
              std::string::npos)
        << out;

    int32_t i = 2, flag = -1;
    float w = -1, C, S, G, C0, S0, DS, sein, cein, saus, caus, ia, oa, dphi;
    detail_weg(&rec, &i, &w);
    EXPECT_EQ(w, 100.0f);
    detail_terms(&rec, &i, &C, &S, &G, &C0, &S0, &DS, &sein, &cein, &saus, &caus, &ia, &oa, &dphi);
    EXPECT_EQ(DS, 100.0f);
    EXPECT_NEAR(oa, kPi / 2, 1e-6);
    EXPECT_NEAR(dphi, kPi / 2, 1e-6);
    detail_inflection(&rec, &i, &flag);
    EXPECT_EQ(flag, 0);
    free_detail(&rec);
    EXPECT_EQ(rec, nullptr);
    free_detail(&rec);
}
