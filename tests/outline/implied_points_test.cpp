#include "outline/implied_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "analysis_fixtures.h"
#include "lm_outline_fixture.h"
#include "outline/contour_directory.h"
#include "outline/quad_to_cubic.h"

using analysis_fixtures::PointList;

namespace {

const double kPi = 3.14159265358979;

std::vector<int16_t> directory_of(const PointList &pl, int32_t words = 6002)
{
    std::vector<int16_t> dir(words);
    int32_t n = pl.size(), st = -1;
    build_contour_directory(pl.types.data(), pl.xs.data(), pl.ys.data(), &n, dir.data(), &words, &st);
    EXPECT_EQ(st, 0);
    return dir;
}

// Room for insertion: the arrays of a list with spare capacity.
PointList with_room(const PointList &pl, int32_t capacity)
{
    PointList r = pl;
    r.types.resize(capacity, -1);
    r.xs.resize(capacity, -1);
    r.ys.resize(capacity, -1);
    return r;
}

using Pt = std::pair<double, double>;

// On-curve points of a quadratic list with all implied points explicit; a
// start point counts only when its contour does not close on a control.
std::vector<Pt> on_curve(const PointList &pl, int32_t n)
{
    std::vector<Pt> pts;
    for (int32_t i = 0; i < n; ++i) {
        if (pl.types[i] != 12)
            continue;
        int32_t l = i + 1;
        while (l < n && pl.types[l] != 12)
            ++l;
        --l;
        if (pl.types[l] != 14)
            pts.emplace_back(pl.xs[i], pl.ys[i]);
        for (int32_t k = i + 1; k < l; ++k)
            if (pl.types[k] != 14)
                pts.emplace_back(pl.xs[k], pl.ys[k]);
    }
    std::sort(pts.begin(), pts.end());
    return pts;
}

}  // namespace

// DejaVu Sans contours, stored and rotated to a control-point start: the
// inserted points are exactly fontTools' implied on-curve points, and after
// normalisation the explicit list raises to the same cubic outline.
TEST(ImpliedPoints, DejaVuOnCurvePointsMatchFontTools)
{
    const auto glyphs = analysis_fixtures::read_quadratic_fixture();
    ASSERT_GT(glyphs.size(), 30u);
    for (const auto &g : glyphs) {
        std::vector<Pt> want;
        for (const auto &c : g.contours)
            for (const auto &s : c) {
                const size_t k = s.kind == 'L' ? 2 : 4;  // segment end point
                want.emplace_back(s.v[k], s.v[k + 1]);
            }
        std::sort(want.begin(), want.end());
        for (const PointList *src : {&g.raw, &g.rotated}) {
            PointList pl = with_room(*src, 2 * src->size());
            int32_t n = src->size(), cap = 2 * src->size();
            ASSERT_EQ(insert_implied_points(&n, pl.types.data(), pl.xs.data(), pl.ys.data(), &cap), 0);
            EXPECT_EQ(on_curve(pl, n), want) << g.name << (src == &g.raw ? " raw" : " rotated");

            // Normalised: corner starts, every on-curve point explicit.
            PointList q = with_room(*src, 2 * src->size());
            auto dir = directory_of(*src);
            n = src->size();
            int32_t added = -1;
            ASSERT_EQ(qq_normalize_keep_marks(dir.data(), 6002, &n, q.types.data(), q.xs.data(), q.ys.data(),
                                              nullptr, &cap, &added), 0);
            EXPECT_EQ(added, n - src->size());
            PointList cubic = with_room(PointList{}, 3 * n);
            int32_t cn = 0;
            ASSERT_EQ(qq_outline_to_cubic(q.types.data(), q.xs.data(), q.ys.data(), n, cubic.types.data(),
                                          cubic.xs.data(), cubic.ys.data(), &cn, 3 * n), 0);
            // Every cubic segment's controls sit at 2/3 towards its quadratic control.
            size_t curves = 0;
            for (int32_t i = 1; i + 2 < cn; ++i) {
                if (cubic.types[i] != 14)
                    continue;
                const double x0 = cubic.xs[i - 1], y0 = cubic.ys[i - 1], x3 = cubic.xs[i + 2], y3 = cubic.ys[i + 2];
                // Recover the quadratic control from the first cubic control (independent 3/2 step).
                const double qx = x0 + 1.5 * (cubic.xs[i] - x0), qy = y0 + 1.5 * (cubic.ys[i] - y0);
                if ((x3 - x0) * (qy - y0) - (y3 - y0) * (qx - x0) != 0) {
                    EXPECT_NEAR(cubic.xs[i + 1], x3 + 2.0 / 3 * (qx - x3), 1e-3) << g.name;
                    EXPECT_NEAR(cubic.ys[i + 1], y3 + 2.0 / 3 * (qy - y3), 1e-3) << g.name;
                }
                ++curves;
                i += 2;
            }
            size_t want_curves = 0;
            for (const auto &c : g.contours)
                want_curves += std::count_if(c.begin(), c.end(), [](const analysis_fixtures::Segment &s) { return s.kind == 'Q'; });
            EXPECT_EQ(curves, want_curves) << g.name;
        }
    }
}

// Small contours that pin the insertion rules and the capacity check.
TEST(ImpliedPoints, InsertionRules)
{
    struct Case {
        const char *what;
        std::vector<int16_t> types;
        int32_t capacity;
        int32_t result;
        std::vector<int16_t> out_types;
    };
    const Case cases[] = {
        {"two controls in a row", {12, 14, 14, 13}, 8, 0, {12, 14, 13, 14, 13}},
        {"start on a control followed by a control", {12, 14, 13, 14}, 8, 0, {12, 13, 14, 13, 14}},
        {"start on a control followed by a corner", {12, 13, 14, 14}, 8, 0, {12, 13, 14, 13, 14}},
        {"explicit points stay", {12, 14, 13, 14, 13}, 5, 0, {12, 14, 13, 14, 13}},
        {"capacity too small", {12, 14, 14, 13}, 4, 2, {12, 14, 14, 13}},
        {"two contours", {12, 14, 14, 13, 12, 14, 14, 14}, 16, 0, {12, 14, 13, 14, 13, 12, 13, 14, 13, 14, 13, 14}},
    };
    for (const Case &c : cases) {
        PointList pl;
        for (size_t i = 0; i < c.types.size(); ++i)
            pl.add(c.types[i], static_cast<float>(10 * i), static_cast<float>(i % 2));
        const PointList before = pl;
        pl = with_room(pl, 16);
        int32_t n = before.size(), status = -1;
        insert_implied_points_st(&n, pl.types.data(), pl.xs.data(), pl.ys.data(), &c.capacity, &status);
        EXPECT_EQ(status, c.result) << c.what;
        pl.types.resize(n);
        EXPECT_EQ(pl.types, c.out_types) << c.what;
        if (c.result != 0) {
            EXPECT_EQ(n, before.size());
            EXPECT_TRUE(std::equal(before.xs.begin(), before.xs.end(), pl.xs.begin())) << c.what;
        }
    }
    // The inserted point lies halfway between its two controls.
    PointList pl = with_room(PointList{}, 0);
    pl.add(12, 0, 0); pl.add(14, 10, 20); pl.add(14, 31, 40); pl.add(13, 0, 0);
    pl = with_room(pl, 8);
    int32_t n = 4, cap = 8;
    ASSERT_EQ(insert_implied_points(&n, pl.types.data(), pl.xs.data(), pl.ys.data(), &cap), 0);
    EXPECT_EQ(pl.xs[2], 20.5f);
    EXPECT_EQ(pl.ys[2], 30.0f);
}

// Marks follow their points through rotation; inserted points are unmarked;
// a directory that does not fit leaves everything as it was.
TEST(ImpliedPoints, NormalizeKeepsMarks)
{
    PointList pl;  // starts on a curve control, first corner at index 3
    pl.add(12, 0, 0); pl.add(14, 100, 0); pl.add(14, 100, 100); pl.add(13, 0, 100); pl.add(14, 0, 0);
    auto dir = directory_of(pl);
    PointList w = with_room(pl, 16);
    std::vector<int32_t> marks(16, 0);
    marks[3] = 7;  // the corner
    marks[1] = 5;  // a control
    int32_t n = pl.size(), cap = 16, added = -1;
    ASSERT_EQ(qq_normalize_keep_marks(dir.data(), 6002, &n, w.types.data(), w.xs.data(), w.ys.data(), marks.data(),
                                      &cap, &added), 0);
    EXPECT_EQ(w.types[0], 12);
    EXPECT_EQ(w.xs[0], 0.0f);
    EXPECT_EQ(w.ys[0], 100.0f);
    EXPECT_EQ(marks[0], 7);
    EXPECT_EQ(marks[n - 1], 7);  // the closing copy sits on the corner too
    int marked_controls = 0, marked_inserted = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (w.xs[i] == 100.0f && w.ys[i] == 0.0f)
            marked_controls += marks[i] == 5;
        if (w.xs[i] == 100.0f && w.ys[i] == 50.0f)
            marked_inserted += marks[i] != 0;
    }
    EXPECT_EQ(marked_controls, 1);
    EXPECT_EQ(marked_inserted, 0);
    EXPECT_EQ(added, 2);  // (100, 50) and (0, 0) between the two control pairs
    EXPECT_EQ(n, 7);
    int32_t count = 0, last = 0;
    count_contours(dir.data(), &count, &last);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(last, n);

    // Too small a directory for the work copy: 17, nothing changed.
    PointList two = pl;
    two.add(12, 500, 500); two.add(14, 600, 500); two.add(14, 600, 600); two.add(13, 500, 500);
    auto dir2 = directory_of(two, 14);
    const std::vector<int16_t> dir_before = dir2;
    PointList w2 = with_room(two, 32);
    std::vector<int32_t> m2(32, 3);
    n = two.size();
    cap = 32;
    EXPECT_EQ(qq_normalize_keep_marks(dir2.data(), 8, &n, w2.types.data(), w2.xs.data(), w2.ys.data(), m2.data(),
                                      &cap, &added), 17);
    EXPECT_EQ(n, two.size());
    EXPECT_EQ(dir2, dir_before);
    EXPECT_TRUE(std::equal(two.types.begin(), two.types.end(), w2.types.begin()));
    EXPECT_TRUE(std::all_of(m2.begin(), m2.end(), [](int32_t v) { return v == 3; }));
    // Capacity too small for the implied points: 2.
    n = pl.size();
    cap = 6;
    w = with_room(pl, 16);
    EXPECT_EQ(qq_normalize_keep_marks(dir.data(), 6002, &n, w.types.data(), w.xs.data(), w.ys.data(), nullptr, &cap,
                                      &added), 2);
    EXPECT_EQ(n, pl.size());
}

// A corner between a straight line and a curve whose handle continues the
// line is smooth below 5 degrees.
TEST(ImpliedPoints, TangentMarking)
{
    struct Case { const char *what; double handle_deg; int16_t joint_type; int16_t expected; };
    const Case cases[] = {
        {"4 degrees", 4, 13, 15},
        {"6 degrees", 6, 13, 13},
        {"straight continuation", 0, 13, 15},
        {"former tangent point at 6 degrees", 6, 15, 13},
    };
    for (const Case &c : cases) {
        const double a = c.handle_deg * kPi / 180;
        PointList pl;  // line (0,0)->(1000,0), then a curve leaving (1000,0)
        pl.add(12, 0, 0);
        pl.add(c.joint_type, 1000, 0);
        pl.add(14, static_cast<float>(1000 + 300 * std::cos(a)), static_cast<float>(300 * std::sin(a)));
        pl.add(14, 1500, 500);
        pl.add(13, 1000, 800);
        pl.add(13, 0, 0);
        auto dir = directory_of(pl);
        mark_tangent_points(pl.types.data(), pl.xs.data(), pl.ys.data(), dir.data());
        EXPECT_EQ(pl.types[1], c.expected) << c.what;
        EXPECT_EQ(pl.types[0], 12) << c.what;
        EXPECT_EQ(pl.types[4], 13) << c.what;  // the curve's end meets a line at a corner
    }
    // A tangent point between two lines becomes a corner; so does one at the
    // closing point of a polygon; a curve's smooth return into the start is marked.
    PointList pl;
    pl.add(12, 0, 0);
    pl.add(15, 100, 0);
    pl.add(13, 200, 0);
    pl.add(14, 300, 0);
    pl.add(14, 300, -100);
    pl.add(13, 0, -100);
    pl.add(15, 0, 0);
    auto dir = directory_of(pl);
    mark_tangent_points(pl.types.data(), pl.xs.data(), pl.ys.data(), dir.data());
    const std::vector<int16_t> want = {12, 13, 15, 14, 14, 13, 13};
    EXPECT_EQ(pl.types, want);
}

// Stem points of a quadratic circle: per quarter the curve's midpoint and a
// smooth on-curve point.
TEST(ImpliedPoints, StemPointListOfACircle)
{
    const float r = 1000;
    PointList pl;
    pl.add(12, r, 0); pl.add(14, r, r); pl.add(13, 0, r); pl.add(14, -r, r); pl.add(13, -r, 0);
    pl.add(14, -r, -r); pl.add(13, 0, -r); pl.add(14, r, -r); pl.add(13, r, 0);
    auto dir = directory_of(pl);
    PointList out = with_room(PointList{}, 16);
    int32_t count = 0, cap = 16;
    ASSERT_EQ(stem_point_list(dir.data(), pl.types.data(), pl.xs.data(), pl.ys.data(), out.types.data(),
                              out.xs.data(), out.ys.data(), &cap, &count), 0);
    ASSERT_EQ(count, 9);
    const std::vector<int16_t> want = {12, 14, 14, 14, 14, 14, 14, 14, 14};
    out.types.resize(count);
    EXPECT_EQ(out.types, want);
    EXPECT_EQ(out.xs[1], 750.0f);
    EXPECT_EQ(out.ys[1], 750.0f);
    EXPECT_EQ(out.xs[2], 0.0f);
    EXPECT_EQ(out.ys[2], r);
    EXPECT_EQ(out.xs[7], 750.0f);
    EXPECT_EQ(out.ys[7], -750.0f);

    // A corner with a curve leaving it along the incoming line is a tangent
    // point; the curve's end against a line at a right angle is a corner.
    PointList d;
    d.add(12, 0, 0); d.add(13, 1000, 0); d.add(14, 2000, 0); d.add(13, 2000, 1000); d.add(13, 0, 0);
    dir = directory_of(d);
    out = with_room(PointList{}, 16);
    count = 0;
    ASSERT_EQ(stem_point_list(dir.data(), d.types.data(), d.xs.data(), d.ys.data(), out.types.data(), out.xs.data(),
                              out.ys.data(), &cap, &count), 0);
    out.types.resize(count);
    EXPECT_EQ(out.types, (std::vector<int16_t>{12, 15, 14, 13, 13}));

    // Output full: 1 and nothing appended.
    out = with_room(PointList{}, 16);
    count = 3;
    cap = 11;
    dir = directory_of(pl);
    EXPECT_EQ(stem_point_list(dir.data(), pl.types.data(), pl.xs.data(), pl.ys.data(), out.types.data(),
                              out.xs.data(), out.ys.data(), &cap, &count), 1);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(std::all_of(out.types.begin(), out.types.end(), [](int16_t t) { return t == -1; }));
}

// Latin Modern joints: a corner next to a curve handle becomes a tangent
// point exactly when fontTools' segment tangents meet within 5 degrees.
TEST(ImpliedPoints, TangentMarkingOnLatinModern)
{
    const auto glyphs = load_lm_outlines();
    ASSERT_GE(glyphs.size(), 8u);
    int smooth = 0;
    for (const LmGlyph &g : glyphs) {
        PointList pl;
        for (size_t i = 0; i < g.types.size(); ++i)
            pl.add(g.types[i], g.xs[i], g.ys[i]);
        auto dir = directory_of(pl);
        mark_tangent_points(pl.types.data(), pl.xs.data(), pl.ys.data(), dir.data());
        for (const LmJoint &j : g.joints) {
            const double deg = j.angle * 180 / kPi;
            if (deg > 4.9 && deg < 5.1)
                continue;  // too close to the threshold to judge from another computation
            const int32_t p = j.a;  // 1-based: the inner point, or the closing point at a start
            const int32_t b = j.b;
            const bool next_to_curve = pl.types[b] == 14 || (p >= 2 && pl.types[p - 2] == 14);
            const int16_t want = (next_to_curve && deg < 5) ? 15 : 13;
            EXPECT_EQ(pl.types[p - 1], want) << g.label() << " joint " << j.a << "/" << j.b << " " << deg;
            smooth += want == 15;
            if (j.a != j.b) {
                EXPECT_EQ(pl.types[j.b - 1], 12) << g.label();
            }
        }
    }
    EXPECT_GT(smooth, 20);
}
