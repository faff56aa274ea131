// Pelion curve runs as arcs: biarc samples, the arc-piece fit, the
// preparation of a Pelion outline and its conversion into arc pieces, and
// the rebuilding of cubic segments from digitised points with source marks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "conversion_fixture.h"
#include "outline/contour_directory.h"
#include "outline/cubic_to_pelion_marked.h"
#include "outline/curve_tangents.h"
#include "outline/pelion_arcs.h"
#include "outline/pelion_prepare.h"
#include "outline/pelion_to_cubic.h"
#include "outline/quadratic_edit.h"

namespace {

struct PointList {
    std::vector<int16_t> t;
    std::vector<float> x, y;
    explicit PointList(const std::vector<P> &pts, size_t room = 0)
    {
        for (const P &p : pts) {
            t.push_back(p.t);
            x.push_back(p.x);
            y.push_back(p.y);
        }
        t.resize(pts.size() + room);
        x.resize(pts.size() + room);
        y.resize(pts.size() + room);
    }
    int32_t size() const { return static_cast<int32_t>(t.size()); }
};

// Tangent data of a run, one entry per point, as the tangent pass leaves it.
struct Tangents {
    std::vector<float> tx, ty, g, ux, uy, len;
    explicit Tangents(size_t n) : tx(n), ty(n), g(n), ux(n), uy(n), len(n) {}
    void fit(PointList &p, int32_t s, int32_t e, int32_t f, int32_t l)
    {
        fit_segment(s, e, f, l, p.t.data(), p.x.data(), p.y.data(), tx.data(), ty.data(),
                    g.data(), ux.data(), uy.data(), len.data());
    }
};

// A closed contour of four curve points a quarter turn apart from start
// degrees, its closing point exactly on its first; room for more points.
PointList circle_of_curve_points(float r, double start, size_t room)
{
    PointList p({on_circle(12, r, start), on_circle(14, r, start + 90),
                 on_circle(14, r, start + 180), on_circle(14, r, start + 270),
                 on_circle(14, r, start)},
                room);
    p.x[4] = p.x[0];
    p.y[4] = p.y[0];
    return p;
}

}  // namespace

// A chord whose tangents lie along it is sampled on the chord; a quarter
// circle given by its ends and exact tangents is sampled on the circle and
// fitted with a single arc piece.
TEST(PelionArcs, SampleChainsAndArcPieces)
{
    {
        const float x[] = {0, 100}, y[] = {0, 0}, tx[] = {1, 1}, ty[] = {0, 0};
        const float ux[] = {1, 1}, uy[] = {0, 0}, len[] = {100, 0}, g[] = {0, 0};
        const int16_t t[] = {14, 14};
        const int32_t s = 1, e = 2;
        float sx[6], sy[6], sc[6], ss[6];
        sample_arc_chain(x, y, t, tx, ty, g, ux, uy, len, &s, &e, sx, sy, sc, ss);
        for (int k = 0; k < 6; ++k) {
            EXPECT_FLOAT_EQ(sx[k], 20.0f * k);
            EXPECT_EQ(sy[k], 0.0f);
            EXPECT_EQ(sc[k], 1.0f);
            EXPECT_EQ(ss[k], 0.0f);
        }
        // Parallel end directions: every piece shrinks to a straight one.
        const int32_t m = 6, cap = 20;
        const float scale = 1.0f, tol = 15.0f;
        int16_t ot[20];
        float ox[20], oy[20];
        int32_t written = 0;
        ASSERT_EQ(fit_arc_pieces(&m, &scale, sx, sy, sc, ss, &written, ot, ox, oy, &tol, &cap), 0);
        ASSERT_EQ(written, 6);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(ot[k], 15);
            EXPECT_FLOAT_EQ(ox[k], 20.0f * (k + 1));
        }
    }
    const float r = 1000.0f, c = std::sqrt(0.5f);
    const float x[] = {r, 0}, y[] = {0, r}, tx[] = {0, -1}, ty[] = {1, 0};
    const float ux[] = {-c, 0}, uy[] = {c, 0}, len[] = {r * std::sqrt(2.0f), 0}, g[] = {0, 0};
    const int16_t t[] = {14, 14};
    const int32_t s = 1, e = 2;
    float sx[6], sy[6], sc[6], ss[6];
    sample_arc_chain(x, y, t, tx, ty, g, ux, uy, len, &s, &e, sx, sy, sc, ss);
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(std::hypot(sx[k], sy[k]), r, 0.05);
        EXPECT_NEAR(sc[k] * sx[k] + ss[k] * sy[k], 0.0, 0.05);  // tangent to the circle
    }
    const int32_t m = 6;
    const float scale = 1.0f;
    struct Case {
        float tol;
        int32_t capacity;
        int32_t status, min_written, max_written;
    } cases[] = {
        {15.0f, 20, 0, 4, 4},   // one arc piece: T, weight slot, end
        {0.0f, 40, 0, 4, 16},   // still ends, at the latest with two-sample pieces
        {15.0f, 2, 17, 3, 3},   // no room for the end point: nothing past the capacity
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.tol);
        std::vector<int16_t> ot(cs.capacity + 1, -7);
        std::vector<float> ox(cs.capacity + 1, -7), oy(cs.capacity + 1, -7);
        int32_t written = 0;
        EXPECT_EQ(fit_arc_pieces(&m, &scale, sx, sy, sc, ss, &written, ot.data(), ox.data(),
                                 oy.data(), &cs.tol, &cs.capacity),
                  cs.status);
        EXPECT_GE(written, cs.min_written);
        EXPECT_LE(written, cs.max_written);
        EXPECT_EQ(ot[cs.capacity], -7);
        if (cs.status == 0 && written == 4) {
            EXPECT_EQ(ot[0], 13);
            EXPECT_NEAR(ox[0], r, 0.5);
            EXPECT_NEAR(oy[0], r, 0.5);
            EXPECT_EQ(ot[1], 14);
            EXPECT_NEAR(ox[1], std::cos(M_PI / 4) / (1 + std::cos(M_PI / 4)), 1e-3);
            EXPECT_EQ(ot[2], 15);
            EXPECT_NEAR(ox[2], 0.0, 1e-3);
            EXPECT_NEAR(oy[2], r, 1e-3);
        }
    }
}

// Single arcs and conics between samples.
TEST(PelionArcs, ArcsBetweenSamples)
{
    float tx = 0, ty = 0, w = 0, dev = 0;
    int32_t kind = -1;
    // Parallel directions, and directions on one side of the chord: no arc.
    const float ax = 0, ay = 0, bx = 100, by = 0;
    const float up = 1, right = 1, zero = 0;
    arc_from_two_samples(&ax, &bx, &ay, &by, &right, &zero, &right, &zero, &tx, &ty, &w, &kind);
    EXPECT_EQ(kind, 0);
    arc_from_two_samples(&ax, &bx, &ay, &by, &zero, &up, &zero, &up, &tx, &ty, &w, &kind);
    EXPECT_EQ(kind, 0);
    // A quarter arc leaving A up and to the right, reaching B down and to the right.
    const float cx = std::sqrt(0.5f), ncx = -cx;
    arc_from_two_samples(&ax, &bx, &ay, &by, &cx, &cx, &cx, &ncx, &tx, &ty, &w, &kind);
    EXPECT_EQ(kind, 15);
    EXPECT_NEAR(tx, 50.0, 1e-3);
    EXPECT_NEAR(ty, 50.0, 1e-3);
    EXPECT_NEAR(w, std::cos(M_PI / 4) / (1 + std::cos(M_PI / 4)), 1e-4);
    // A conic over three samples always fits exactly.
    const float sx[] = {0, 50, 100}, sy[] = {0, 30, 0};
    const int32_t three = 3;
    conic_from_samples(&three, sx, sy, &cx, &cx, &cx, &ncx, &tx, &ty, &w, &dev);
    EXPECT_EQ(dev, 0.0f);
    // Parallel end directions: no conic.
    conic_from_samples(&three, sx, sy, &right, &zero, &right, &zero, &tx, &ty, &w, &dev);
    EXPECT_EQ(dev, 1000.0f);
}

// Double points: merged by the type rules, the contour ends kept together.
TEST(PelionPrepare, MergeDoublePointsTable)
{
    struct Case {
        const char *name;
        std::vector<P> in, out;
    } cases[] = {
        {"two corners merge at their midpoint",
         {{12, 0, 0}, {13, 100, 0}, {13, 100.4f, 0.3f}, {13, 0, 100}, {13, 0, 0}},
         {{12, 0, 0}, {13, 100.2f, 0.15f}, {13, 0, 100}, {13, 0, 0}}},
        {"a start beside a corner stays",
         {{12, 0, 0}, {13, 0.3f, 0.4f}, {13, 100, 0}, {13, 0, 0}},
         {{12, 0, 0}, {13, 0.3f, 0.4f}, {13, 100, 0}, {13, 0, 0}}},
        {"two tangent points become a curve point",
         {{12, 0, 0}, {15, 100, 0}, {15, 100, 0.5f}, {13, 0, 100}, {13, 0, 0}},
         {{12, 0, 0}, {14, 100, 0.25f}, {13, 0, 100}, {13, 0, 0}}},
        {"a curve point and a tangent point become a tangent point",
         {{12, 0, 0}, {14, 100, 0}, {15, 100, 0.5f}, {13, 0, 100}, {13, 0, 0}},
         {{12, 0, 0}, {15, 100, 0.25f}, {13, 0, 100}, {13, 0, 0}}},
        {"a closing point merged into the start moves both ends",
         {{12, 0, 0}, {13, 100, 0}, {13, 0, 100}, {14, 0.2f, 0.2f}, {14, 0, 0}},
         {{12, 0.1f, 0.1f}, {13, 100, 0}, {13, 0, 100}, {14, 0.1f, 0.1f}}},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        PointList p(cs.in);
        int32_t n = p.size();
        const float tol = 1.0f;
        merge_double_points(&n, p.t.data(), p.x.data(), p.y.data(), &tol);
        ASSERT_EQ(n, static_cast<int32_t>(cs.out.size()));
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(p.t[i], cs.out[i].t) << i;
            EXPECT_NEAR(p.x[i], cs.out[i].x, 1e-4) << i;
            EXPECT_NEAR(p.y[i], cs.out[i].y, 1e-4) << i;
        }
    }
}

// A circle of four curve points: each quarter turns by 90 degrees, so a
// point goes in at its biarc joint; the half after it, still turning by 45
// degrees, is split again, the half before it is not examined again.
TEST(PelionPrepare, SharpChordsAreSplitOnce)
{
    const float r = 1000;
    PointList p = circle_of_curve_points(r, 0, 9);
    Tangents tg(p.t.size());
    int32_t s = 1, e = 5, f = 1, l = 5, count = 5;
    const int32_t capacity = p.size();
    tg.fit(p, s, e, f, l);
    ASSERT_EQ(split_sharp_curve_chords(&s, &e, &f, &l, p.t.data(), p.x.data(), p.y.data(),
                                       tg.tx.data(), tg.ty.data(), tg.g.data(), tg.ux.data(),
                                       tg.uy.data(), tg.len.data(), &count, &capacity),
              0);
    ASSERT_EQ(count, 13);
    EXPECT_EQ(e, 13);
    EXPECT_EQ(l, 13);
    const double degrees[] = {0, 45, 67.5, 90, 135, 157.5, 180, 225, 247.5, 270, 315, 337.5, 360};
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_NEAR(std::hypot(p.x[i], p.y[i]), r, 0.03 * r) << i;
        EXPECT_NEAR(std::remainder(std::atan2(p.y[i], p.x[i]) - degrees[i] * M_PI / 180, 2 * M_PI),
                    0.0, 0.03)
            << i;
    }
    // No room left: the list stays and 17 comes back.
    PointList q = circle_of_curve_points(r, 0, 0);
    int32_t qs = 1, qe = 5, qf = 1, ql = 5, qn = 5;
    const int32_t full = 5;
    tg.fit(q, qs, qe, qf, ql);
    EXPECT_EQ(split_sharp_curve_chords(&qs, &qe, &qf, &ql, q.t.data(), q.x.data(), q.y.data(),
                                       tg.tx.data(), tg.ty.data(), tg.g.data(), tg.ux.data(),
                                       tg.uy.data(), tg.len.data(), &qn, &full),
              17);
    EXPECT_EQ(qn, 5);
}

// Where an extreme is placed on the chord from (100, 0) to (200, 50): a
// curve point near it moves onto it, a corner gets it inserted unless it
// lies within 5 percent, and a rounded coordinate shared with an end leaves
// everything alone.
TEST(PelionPrepare, ExtremePlacementTable)
{
    struct Case {
        const char *name;
        int16_t type2;
        float tex, ex, ey;
        int32_t count;   // points afterwards (4 before)
        int32_t at;      // index that holds E afterwards, 0 for none
        float tex_after;
    } cases[] = {
        {"curve point within 30 percent moves", 14, 30, 110, 5, 4, 2, 30},
        {"a tolerance of 70 acts as 30", 14, 70, 110, 5, 4, 2, 30},
        {"corner at 10 percent gets E inserted", 13, 30, 110, 5, 5, 3, 30},
        {"corner within 5 percent stays", 13, 30, 103, 1.5f, 4, 0, 30},
        {"corner end near 90 percent gets E inserted", 13, 30, 190, 45, 5, 3, 30},
        {"beyond 95 percent nothing", 13, 30, 197, 48.5f, 4, 0, 30},
        {"middle with a shared rounded y stays", 13, 30, 160, 0.4f, 4, 0, 30},
        {"middle otherwise gets E inserted", 13, 30, 150, 25.6f, 5, 3, 30},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        PointList p({{12, 0, 0}, {cs.type2, 100, 0}, {13, 200, 50}, {13, 0, 0}}, 2);
        int32_t count = 4, s = 1, e = 4, f = 1, l = 4;
        const int32_t i = 2, capacity = p.size();
        float tex = cs.tex;
        ASSERT_EQ(place_extreme_point(p.t.data(), p.x.data(), p.y.data(), &cs.ex, &cs.ey, &i,
                                      &capacity, &count, &s, &e, &f, &l, &tex),
                  0);
        EXPECT_EQ(count, cs.count);
        EXPECT_EQ(l, cs.count);
        EXPECT_EQ(tex, cs.tex_after);
        for (int32_t k = 1; k <= count; ++k) {
            const bool is_e = p.x[k - 1] == cs.ex && p.y[k - 1] == cs.ey;
            EXPECT_EQ(is_e, k == cs.at) << k;
        }
        if (cs.at == 3) {
            EXPECT_EQ(p.t[2], 14);
        }
    }
}

// A full circle of curve points gets points at its four extremes, each with
// an axis-parallel tangent, and the directory follows the new points.
TEST(PelionPrepare, ExtremesOfARotatedCircle)
{
    const float r = 1000;
    PointList p = circle_of_curve_points(r, 20, 20);
    Tangents tg(p.t.size());
    int32_t s = 1, e = 5, f = 1, l = 5, count = 5;
    const int32_t capacity = p.size();
    float tex = 30;
    tg.fit(p, s, e, f, l);
    ASSERT_EQ(insert_extreme_points(&s, &e, &f, &l, p.t.data(), p.x.data(), p.y.data(),
                                    tg.tx.data(), tg.ty.data(), tg.g.data(), tg.ux.data(),
                                    tg.uy.data(), tg.len.data(), &count, &capacity, &tex),
              0);
    EXPECT_EQ(e, count);
    for (const Pt want : {Pt{r, 0}, Pt{0, r}, Pt{-r, 0}, Pt{0, -r}}) {
        double best = 1e9;
        for (int32_t i = 0; i < count; ++i)
            best = std::min(best, dist(want, {p.x[i], p.y[i]}));
        EXPECT_LT(best, 0.05 * r) << want.x << " " << want.y;
    }
    std::vector<int16_t> dir(8, 0);
    const int32_t n = count;
    ASSERT_EQ(rebuild_contour_directory(p.t.data(), &n, dir.data(), 8), 0);
    int32_t contours = 0, last = 0;
    count_contours(dir.data(), &contours, &last);
    EXPECT_EQ(contours, 1);
    EXPECT_EQ(last, count);
    EXPECT_EQ(rebuild_contour_directory(p.t.data(), &n, dir.data(), 7), 17);
}

// Contours into arc pieces.
TEST(PelionToCubic, ContoursToArcPieces)
{
    // Corners only: every point but the start becomes 15.
    {
        PointList p({{12, 0, 0}, {13, 100, 0}, {13, 100, 100}, {13, 0, 100}, {13, 0, 0}});
        Tangents tg(p.t.size());
        int16_t ot[8];
        float ox[8], oy[8];
        int32_t count = 0, st = -1;
        const int32_t f = 1, l = 5, cap = 8;
        const float scale = 1, tol = 15;
        vq_contour_to_arcs(&f, &l, &scale, p.t.data(), p.x.data(), p.y.data(), ot, ox, oy, &cap,
                           &count, tg.tx.data(), tg.ty.data(), tg.g.data(), tg.ux.data(),
                           tg.uy.data(), tg.len.data(), &tol, &st);
        EXPECT_EQ(st, 0);
        ASSERT_EQ(count, 5);
        const int16_t want[] = {12, 15, 15, 15, 15};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(ot[i], want[i]);
    }
    // One group of curve points along an arc between two corners: 103 points
    // fit the 512 samples, 104 do not.
    for (int points : {103, 104}) {
        SCOPED_TRACE(points);
        PointList p(quarter_arc_run(points));
        Tangents tg(p.t.size());
        const int32_t f = 1, l = p.size(), cap = 4 * p.size();
        std::vector<int16_t> ot(cap);
        std::vector<float> ox(cap), oy(cap);
        int32_t count = 0, st = -1;
        const float scale = 1, tol = 15;
        vq_contour_to_arcs(&f, &l, &scale, p.t.data(), p.x.data(), p.y.data(), ot.data(),
                           ox.data(), oy.data(), &cap, &count, tg.tx.data(), tg.ty.data(),
                           tg.g.data(), tg.ux.data(), tg.uy.data(), tg.len.data(), &tol, &st);
        EXPECT_EQ(st, points == 103 ? 0 : 17);
    }
}

// Mode 0 turns outer contours clockwise and holes counter-clockwise; mode 2
// leaves every contour as it is.
TEST(PelionToCubic, ModeSetsTheOrientation)
{
    for (int32_t mode : {0, 2}) {
        SCOPED_TRACE(mode);
        PointList p({{12, 0, 0}, {13, 100, 0}, {13, 100, 100}, {13, 0, 100}, {13, 0, 0},
                     {12, 20, 20}, {13, 20, 80}, {13, 80, 80}, {13, 80, 20}, {13, 20, 20}});
        const int32_t n = p.size(), dcap = 14;
        std::vector<int16_t> dir(dcap);
        int32_t st = 0;
        build_contour_directory(p.t.data(), p.x.data(), p.y.data(), &n, dir.data(), &dcap, &st);
        ASSERT_EQ(st, 0);
        ASSERT_EQ(dir[4], 1);   // outer, counter-clockwise
        ASSERT_EQ(dir[10], -1); // hole, clockwise
        Tangents tg(p.t.size());
        const int32_t cap = 40;
        std::vector<int16_t> ot(cap);
        std::vector<float> ox(cap), oy(cap);
        int32_t count = 0;
        const float scale = 1, tol = 15;
        vq_outline_to_arcs(&n, dir.data(), dcap, &scale, p.t.data(), p.x.data(), p.y.data(),
                           ot.data(), ox.data(), oy.data(), &cap, &count, tg.tx.data(),
                           tg.ty.data(), tg.g.data(), tg.ux.data(), tg.uy.data(), tg.len.data(),
                           &tol, &mode, &st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(count, 10);
        EXPECT_EQ(dir[4], mode == 0 ? -1 : 1);
        EXPECT_EQ(dir[10], mode == 0 ? 1 : -1);
        // The second point of the outer square tells the direction it runs.
        EXPECT_EQ(ox[1], mode == 0 ? 0.0f : 100.0f);
    }
}

// Latin Modern glyphs digitised with source marks come back as one cubic
// segment per source segment: the same point types, the on-curve points in
// place, the curves near the source.
TEST(PelionToCubic, MarkGroupsBecomeTheSourceSegments)
{
    const std::vector<LmGlyph> glyphs = load_lm_outlines("lm_conversion_outlines.txt");
    ASSERT_GE(glyphs.size(), 60u);
    double worst = 0;
    int segments = 0, beyond = 0;
    for (const LmGlyph &g : glyphs) {
        SCOPED_TRACE(g.label());
        std::vector<int16_t> t(g.types);
        std::vector<float> x(g.xs), y(g.ys);
        const int32_t n = static_cast<int32_t>(t.size()), dcap = 6 * 64 + 2;
        std::vector<int16_t> dir(dcap);
        int32_t st = 0;
        build_contour_directory(t.data(), x.data(), y.data(), &n, dir.data(), &dcap, &st);
        ASSERT_EQ(st, 0);
        const int32_t cap = 8 * n;
        std::vector<int16_t> vt(cap);
        std::vector<float> vx(cap), vy(cap);
        std::vector<int32_t> marks(cap);
        int32_t vn = 0;
        const float one = 1;
        be_to_vq_points_marked(dir.data(), &one, t.data(), x.data(), y.data(), vt.data(),
                               vx.data(), vy.data(), marks.data(), &cap, &vn, &st);
        ASSERT_EQ(st, 0);
        std::vector<int16_t> vdir(dcap);
        build_contour_directory(vt.data(), vx.data(), vy.data(), &vn, vdir.data(), &dcap, &st);
        ASSERT_EQ(st, 0);
        std::vector<int16_t> ct(n);
        std::vector<float> cx(n), cy(n);
        int32_t cn = 0;
        ASSERT_EQ(vq_to_bezier_points(vdir.data(), vt.data(), vx.data(), vy.data(), marks.data(),
                                      ct.data(), cx.data(), cy.data(), n, &cn),
                  0);
        ASSERT_EQ(cn, n);
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(ct[i] == 14, t[i] == 14) << i;
            if (t[i] != 14) {
                EXPECT_FLOAT_EQ(cx[i], x[i]) << i;
                EXPECT_FLOAT_EQ(cy[i], y[i]) << i;
            }
        }
        for (int32_t i = 0; i + 3 < n; ++i) {
            if (t[i + 1] != 14 || t[i] == 14)
                continue;
            const Pt a[4] = {{x[i], y[i]}, {x[i + 1], y[i + 1]}, {x[i + 2], y[i + 2]},
                             {x[i + 3], y[i + 3]}};
            const Pt b[4] = {{cx[i], cy[i]}, {cx[i + 1], cy[i + 1]}, {cx[i + 2], cy[i + 2]},
                             {cx[i + 3], cy[i + 3]}};
            double seg = 0;
            for (int k = 0; k <= 16; ++k)
                seg = std::max(seg, distance_to_curve(cubic_at(a, k / 16.0),
                                                          [&](double u) { return cubic_at(b, u); }));
            worst = std::max(worst, seg);
            ++segments;
            if (seg > 2.0)
                ++beyond;
        }
        // Too small an output: 17, and nothing past the capacity.
        std::vector<int16_t> small(6, -7);
        std::vector<float> sx(6), sy(6);
        EXPECT_EQ(vq_to_bezier_points(vdir.data(), vt.data(), vx.data(), vy.data(), marks.data(),
                                      small.data(), sx.data(), sy.data(), 5, &cn),
                  17);
        EXPECT_EQ(cn, 5);
        EXPECT_EQ(small[5], -7);
    }
    // One conic per segment cannot follow a segment that runs almost straight
    // and then turns (lmr10 "two" reaches 14 units); such segments are few.
    std::printf("[ marks ] %d of %d rebuilt segments beyond 2 units, largest distance %.3f\n",
                beyond, segments, worst);
    EXPECT_GT(segments, 900);
    EXPECT_LE(beyond, segments / 100);
    EXPECT_LT(worst, 20.0);
}

// Implied on-curve points: a corner less than one unit from the midpoint of
// its two controls goes, one a full unit away stays.
TEST(QuadraticImplied, RemoveImpliedPointsTable)
{
    struct Case {
        float offset;
        int32_t count;
    } cases[] = {{0.0f, 5}, {0.99f, 5}, {1.0f, 6}, {-0.99f, 5}, {-1.0f, 6}};
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.offset);
        PointList p({{12, 0, 0}, {14, 50, 100}, {13, 100 + cs.offset, 100}, {14, 150, 100},
                     {13, 200, 0}, {13, 0, 0}});
        int32_t n = p.size();
        EXPECT_EQ(qq_remove_implied_points(&n, p.t.data(), p.x.data(), p.y.data()), 0);
        EXPECT_EQ(n, cs.count);
        EXPECT_EQ(p.t[2], cs.count == 5 ? 14 : 13);
    }
}
