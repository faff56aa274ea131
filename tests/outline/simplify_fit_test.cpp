#include "outline/simplify_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "edit_fixture.h"
#include "lm_outline_fixture.h"
#include "outline/path_building.h"
#include "outline/rws_char.h"

namespace {

struct Pt2 {
    float x, y;
};

// A cubic from a to b leaving at angle a0 and arriving at angle a3
// (degrees), handles a third of the chord.
void curve_to(std::vector<P> &ps, Pt2 b, float a0, float a3, int16_t end_type = 13)
{
    const float ax = ps.back().x, ay = ps.back().y;
    const float h = std::hypot(b.x - ax, b.y - ay) / 3.0f, r = 3.14159265f / 180.0f;
    ps.push_back({14, ax + h * std::cos(a0 * r), ay + h * std::sin(a0 * r)});
    ps.push_back({14, b.x - h * std::cos(a3 * r), b.y - h * std::sin(a3 * r)});
    ps.push_back({end_type, b.x, b.y});
}

int32_t simplify(EditOutline &o, const simplify_params &p, int32_t method, float px, float py,
                 int32_t kind = 2)
{
    const int32_t st = edit_simplify_fit(&p, kind, method, &o.count, o.t.data(), o.x.data(),
                                         o.y.data(), &o.capacity, o.dir.data(), &o.dir_capacity,
                                         &px, &py);
    o.rebuild();
    return st;
}

// Dense polyline of contour first..last of a cubic list.
std::vector<Pt2> polyline(const EditOutline &o, int32_t first, int32_t last)
{
    std::vector<Pt2> out{{o.x[first], o.y[first]}};
    for (int32_t i = first + 1; i <= last; ++i) {
        if (o.t[i] != 14 || i + 2 > last) {
            out.push_back({o.x[i], o.y[i]});
            continue;
        }
        const float *x = &o.x[i - 1], *y = &o.y[i - 1];
        for (int k = 1; k <= 32; ++k) {
            const float t = k / 32.0f, s = 1 - t;
            out.push_back({s * s * s * x[0] + 3 * s * s * t * x[1] + 3 * s * t * t * x[2] +
                               t * t * t * x[3],
                           s * s * s * y[0] + 3 * s * s * t * y[1] + 3 * s * t * t * y[2] +
                               t * t * t * y[3]});
        }
        i += 2;
    }
    return out;
}

float distance_to_polyline(Pt2 q, const std::vector<Pt2> &line)
{
    float best = 1e30f;
    for (size_t k = 0; k + 1 < line.size(); ++k) {
        const float dx = line[k + 1].x - line[k].x, dy = line[k + 1].y - line[k].y;
        const float l2 = dx * dx + dy * dy;
        float t = l2 > 0 ? ((q.x - line[k].x) * dx + (q.y - line[k].y) * dy) / l2 : 0;
        t = std::min(1.0f, std::max(0.0f, t));
        best = std::min(best, std::hypot(q.x - line[k].x - t * dx, q.y - line[k].y - t * dy));
    }
    return best;
}

// Largest distance between the two outlines, both ways, over the contours
// that differ.
float outline_distance(const EditOutline &a, const EditOutline &b)
{
    int32_t n = 0, total = 0;
    count_contours(a.dir.data(), &n, &total);
    float worst = 0;
    for (int32_t k = 0; k < n; ++k) {
        int32_t fa, la, fb, lb;
        contour_bounds(a.dir.data(), k, &fa, &la);
        contour_bounds(b.dir.data(), k, &fb, &lb);
        const std::vector<Pt2> pa = polyline(a, fa, la), pb = polyline(b, fb, lb);
        if (pa.size() == pb.size() &&
            std::equal(pa.begin(), pa.end(), pb.begin(),
                       [](Pt2 u, Pt2 v) { return u.x == v.x && u.y == v.y; }))
            continue;
        for (Pt2 q : pa)
            worst = std::max(worst, distance_to_polyline(q, pb));
        for (Pt2 q : pb)
            worst = std::max(worst, distance_to_polyline(q, pa));
    }
    return worst;
}

// A flat curve (0,0)-(100,0), a rise to the y maximum (200,40), a fall to
// (300,0) and a line back: every chord runs right, so only the extreme at
// (200,40) can end a range that starts on the flat curve.
std::vector<P> hump()
{
    std::vector<P> ps{{12, 0, 0}};
    curve_to(ps, {100, 0}, -17, 17);
    curve_to(ps, {200, 40}, 17, 0);
    curve_to(ps, {300, 0}, 0, -40);
    ps.push_back({13, 0, 0});
    return ps;
}

// Rising curves with a 45 degree corner at (200,80), closed by a line.
std::vector<P> bend()
{
    std::vector<P> ps{{12, 0, 0}};
    curve_to(ps, {100, 50}, 30, 20);
    curve_to(ps, {200, 80}, 20, 10);
    curve_to(ps, {260, 160}, 55, 60);
    ps.push_back({13, 260, -100});
    ps.push_back({13, 0, 0});
    return ps;
}

// Arc of the given degrees on a circle about the origin, symmetric about
// the x axis, in `pieces` cubic segments (tangent joints), closed by two
// lines through the centre so that the arc's ends are sharp corners.
std::vector<P> arc(float radius, float degrees, int pieces)
{
    const float r = 3.14159265f / 180.0f, step = degrees / pieces;
    const float h = 4.0f / 3.0f * std::tan(step * r / 4) * radius;
    std::vector<P> ps{{12, 0, 0}};
    float a = -degrees / 2;
    ps.push_back({13, radius * std::cos(a * r), radius * std::sin(a * r)});
    for (int k = 0; k < pieces; ++k, a += step) {
        const float b = a + step;
        ps.push_back({14, radius * std::cos(a * r) - h * std::sin(a * r),
                      radius * std::sin(a * r) + h * std::cos(a * r)});
        ps.push_back({14, radius * std::cos(b * r) + h * std::sin(b * r),
                      radius * std::sin(b * r) - h * std::cos(b * r)});
        ps.push_back({static_cast<int16_t>(k + 1 == pieces ? 13 : 15), radius * std::cos(b * r),
                      radius * std::sin(b * r)});
    }
    ps.push_back({13, 0, 0});
    return ps;
}

// A zigzag rising line of 40 cubics joined at 45 degrees from (0,0) to
// (1000,1000), closed by a line: no extremes, no turns, every chord up and
// right, and samples that no long piece passes exactly.
std::vector<P> wave()
{
    std::vector<P> ps{{12, 0, 0}};
    for (int k = 1; k <= 40; ++k)
        curve_to(ps, {25.0f * k, 25.0f * k - 15.0f * (k % 2)}, 45, 45, k == 40 ? 13 : 15);
    ps.push_back({13, 0, 0});
    return ps;
}

simplify_params params(float tolerance, float angle = 30, int32_t extremum = 0)
{
    simplify_params p = simplify_params_for_units(1000);
    p.tolerance = tolerance;
    p.angle_limit = angle;
    p.extremum = extremum;
    return p;
}

} // namespace

TEST(SimplifyFit, ParametersFromUnits)
{
    struct Case {
        int32_t units;
        float tolerance, spare;
    };
    const Case table[] = {{1000, 4, 50}, {0, 60, 750}, {-5, 60, 750}, {2048, 8.192f, 102.4f}};
    for (const Case &c : table) {
        const simplify_params p = simplify_params_for_units(c.units);
        EXPECT_FLOAT_EQ(p.tolerance, c.tolerance) << c.units;
        EXPECT_FLOAT_EQ(p.spare, c.spare) << c.units;
        EXPECT_FLOAT_EQ(p.angle_limit, 30) << c.units;
        EXPECT_EQ(p.extremum, 0) << c.units;
    }
}

TEST(SimplifyFit, TurnAndExtremumTable)
{
    // 0 start, 3 (100,0), 6 (200,40), 9 (300,0), 10 close
    const EditOutline h(hump(), 0);
    const int16_t *t = h.t.data();
    const float *x = h.x.data(), *y = h.y.data();
    struct Case {
        int32_t i;
        float turn_degrees;
        int32_t extremum;
    };
    const Case table[] = {
        {3, 0, 0},            // smooth joint on the flat part
        {6, 0, 4},            // y maximum between two curves
        {9, -(180 - 40), 0},  // curve arriving at -40 degrees, line leaving left
        {0, 180 - 17, 0},     // line arriving left, curve leaving at -17 degrees
    };
    for (const Case &c : table) {
        float arriving, leaving;
        const float turn = point_turn_angle(t, x, y, c.i, &arriving, &leaving, 0, 10);
        EXPECT_NEAR(turn * 180 / 3.14159265f, c.turn_degrees, 0.01) << c.i;
        EXPECT_EQ(extremum_flags(t, x, y, c.i, 0, 10), c.extremum) << c.i;
    }
    // x minimum at the joint of a curve that turns back to the right.
    std::vector<P> v{{12, 100, 100}};
    curve_to(v, {0, 0}, -135, -90);
    curve_to(v, {100, -100}, -90, -45);
    v.push_back({13, 100, 100});
    const EditOutline vo(v, 0);
    EXPECT_EQ(extremum_flags(vo.t.data(), vo.x.data(), vo.y.data(), 3, 0, 7), 2);
}

// Method 2 replaces the range by exactly one cubic, so the points that
// survive show where the range ended.
TEST(SimplifyFit, RangeEndsTable)
{
    struct Case {
        const char *what;
        std::vector<P> outline;
        Pt2 click;
        simplify_params p;
        int32_t count_after; // range v..u of W points becomes 4 points
    };
    const Case table[] = {
        {"y extreme ends the range", hump(), {50, -8}, params(4), 11 - 3},
        {"extremes allowed: the range runs to the sharp end", hump(), {50, -8},
         params(4, 30, 1), 11 - 6},
        {"a chord against the clicked direction ends it", hump(), {150, 25}, params(4, 30, 1),
         11 - 3},
        {"45 degree corner ends it at 30 degrees", bend(), {49, 27}, params(4), 12 - 3},
        {"a 60 degree limit lets it pass", bend(), {49, 27}, params(4, 60), 12 - 6},
    };
    for (const Case &c : table) {
        EditOutline o(c.outline, 10);
        EXPECT_EQ(simplify(o, c.p, 2, c.click.x, c.click.y), 0) << c.what;
        EXPECT_EQ(o.count, c.count_after) << c.what;
        EXPECT_TRUE(outline_consistent(o, true)) << c.what;
    }
}

TEST(SimplifyFit, ParabolaOnArcOfSixtyDegrees)
{
    // Three 20 degree pieces between sharp corners: one cubic over the
    // parabola through the ends and the farthest sample, the apex.
    EditOutline o(arc(300, 60, 3), 10);
    ASSERT_EQ(simplify(o, params(4), 2, 300, 0), 0);
    ASSERT_EQ(o.count, 6);
    const float c30 = std::cos(3.14159265f / 6), s30 = 0.5f;
    const float qx = 2 * 300 - 300 * c30; // parabola control on the axis
    const float expect[2][2] = {{300 * c30 + 2.0f / 3 * (qx - 300 * c30), -300 * s30 / 3},
                                {300 * c30 + 2.0f / 3 * (qx - 300 * c30), 300 * s30 / 3}};
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(o.t[2 + k], 14);
        EXPECT_NEAR(o.x[2 + k], expect[k][0], 1.0) << k;
        EXPECT_NEAR(o.y[2 + k], expect[k][1], 1.0) << k;
        EXPECT_EQ(o.x[2 + k], std::round(o.x[2 + k])) << "rounded to the grid";
    }
    EXPECT_TRUE(outline_consistent(o, true));
}

TEST(SimplifyFit, ConicMethodsOnArcOfSixtyDegrees)
{
    // A circular arc is a conic: the least-squares conic (method 4) finds its
    // apex at the tangents' crossing, so the controls lie 2/3 of the way
    // towards it; the piecewise methods need one cubic as well.
    const float c30 = std::cos(3.14159265f / 6), apex = 300 / c30;
    struct Case {
        int32_t method;
        int32_t count;
    };
    for (const Case c : {Case{4, 6}, Case{0, 6}, Case{1, 6}}) {
        EditOutline o(arc(300, 60, 3), 10);
        const EditOutline before = o;
        ASSERT_EQ(simplify(o, params(4), c.method, 300, 0), 0) << c.method;
        ASSERT_EQ(o.count, c.count) << c.method;
        EXPECT_LT(outline_distance(before, o), 4.0f + 1.0f) << c.method;
        if (c.method == 4)
            for (int k = 0; k < 2; ++k) {
                EXPECT_NEAR(o.x[2 + k], 300 * c30 + 2.0f / 3 * (apex - 300 * c30), 1.0) << k;
                EXPECT_NEAR(o.y[2 + k], (k == 0 ? -50 : 50), 1.0) << k;
            }
    }
}

TEST(SimplifyFit, RefusalsLeaveTheOutlineTable)
{
    // A loop whose ends lie 0.05 apart, between two long lines.
    const std::vector<P> loop{{12, 0, 0},  {14, -300, 600}, {14, 300, 600},
                              {13, 0.05f, 0}, {13, 0, -200},  {13, 0, 0}};
    struct Case {
        const char *what;
        std::vector<P> outline;
        int32_t room, kind, method;
        simplify_params p;
        Pt2 click;
        int32_t status;
    };
    const Case table[] = {
        {"method 3 fits nothing", arc(300, 60, 3), 10, 2, 3, params(4), {300, 0},
         SIMPLIFY_FIT_UNUSED},
        {"unknown method", arc(300, 60, 3), 10, 2, 5, params(4), {300, 0}, SIMPLIFY_UNKNOWN},
        {"negative method", arc(300, 60, 3), 10, 2, -1, params(4), {300, 0}, SIMPLIFY_UNKNOWN},
        {"unknown kind", arc(300, 60, 3), 10, 3, 1, params(4), {300, 0}, SIMPLIFY_UNKNOWN},
        {"range ends coincide", loop, 10, 2, 1, params(4), {0, 450},
         SIMPLIFY_SAMPLING_FAILED},
        {"fit longer than its 100 points", wave(), 200, 2, 1, params(0), {12.5f, 7}, SIMPLIFY_FULL},
        {"a negative tolerance fits as exactly as 0", wave(), 200, 2, 1, params(-1), {12.5f, 7},
         SIMPLIFY_FULL},
        {"growth beyond the point capacity", arc(300, 60, 1), 0, 2, 1, params(0.01f), {300, 0},
         SIMPLIFY_FULL},
        {"quadratic outline: located only", arc(300, 60, 3), 10, 4, 1, params(4), {300, 0}, 0},
        {"Pelion outline: located only", arc(300, 60, 3), 10, 1, 1, params(4), {300, 0}, 0},
        {"directory longer than its capacity", arc(300, 60, 3), 10, 2, 1, params(4), {300, 0},
         SIMPLIFY_BAD_DIRECTORY},
        {"a click on a straight segment", arc(300, 60, 3), 10, 2, 1, params(4), {100, -60}, 0},
    };
    for (const Case &c : table) {
        EditOutline o(c.outline, c.room);
        const std::vector<P> before = o.points();
        if (c.status == SIMPLIFY_BAD_DIRECTORY)
            o.dir_capacity = 7; // one contour needs 8 words
        EXPECT_EQ(simplify(o, c.p, c.method, c.click.x, c.click.y, c.kind), c.status) << c.what;
        EXPECT_TRUE(same_points(o.points(), before, 0)) << c.what;
    }
}

TEST(SimplifyFit, GrowingFitKeepsTheFollowingPoints)
{
    // One 60 degree cubic refitted at a tiny tolerance becomes several.
    EditOutline o(arc(300, 60, 1), 100);
    const std::vector<P> before = o.points();
    ASSERT_EQ(simplify(o, params(0.01f), 1, 300, 0), 0);
    ASSERT_GT(o.count, 6);
    const int32_t grow = o.count - 6;
    EXPECT_TRUE(same_points({o.points()[4 + grow], o.points()[5 + grow]}, {before[4], before[5]},
                            0));
    EXPECT_TRUE(outline_consistent(o, true));
    EXPECT_LT(outline_distance(EditOutline(before, 0), o), 1.0f);
}

// Latin Modern glyphs whose every curve was cut into three by splitCubicAtT:
// a click on each original curve refits the smooth range around it with
// fewer segments, within the tolerance (4 at 1000 units) plus the rounding
// of the controls to the grid.
TEST(SimplifyFit, OverSplitLatinModernCurves)
{
    const std::vector<LmGlyph> glyphs = load_lm_outlines("lm_oversplit.txt");
    ASSERT_EQ(glyphs.size(), 11u);
    const simplify_params p = simplify_params_for_units(1000);
    for (int32_t method : {0, 1}) {
        int clicks = 0, fewer = 0;
        float worst = 0;
        for (const LmGlyph &g : glyphs) {
            for (const auto &click : g.clicks) {
                EditOutline o(g.types, g.xs, g.ys, 20);
                const EditOutline before = o;
                ASSERT_EQ(simplify(o, p, method, click.first, click.second), 0) << g.label();
                ASSERT_TRUE(outline_consistent(o, true)) << g.label();
                EXPECT_LE(o.count, before.count) << g.label();
                fewer += o.count < before.count;
                ++clicks;
                const float d = outline_distance(before, o);
                worst = std::max(worst, d);
                EXPECT_LE(d, p.tolerance + 1.0f)
                    << g.label() << " method " << method << " at " << click.first << "/"
                    << click.second;
            }
        }
        EXPECT_EQ(clicks, 182);
        EXPECT_EQ(fewer, clicks) << "method " << method;
        std::printf("method %d: %d of %d clicks simplified, worst distance %.3f\n", method,
                    fewer, clicks, worst);
    }
}

TEST(SimplifyFit, CharacterEntry)
{
    EXPECT_EQ(rwb_simplify_outline(nullptr, 0, 0, 1), RWS_NO_OBJECT);
    rws_char *ch = rws_char_new();
    ASSERT_NE(ch, nullptr);
    const EditOutline a(arc(300, 60, 3), 0);
    for (int32_t kind : {1, 4, 2}) {
        rws_char_set_points(ch, a.count, a.t.data(), a.x.data(), a.y.data());
        rws_char_set_kind(ch, kind);
        rws_char_set_units(ch, 1000);
        EXPECT_EQ(rwb_simplify_outline(ch, 300, 0, 2), 0) << kind;
        EXPECT_EQ(ch->point_count, kind == 2 ? 6 : 12) << kind;
        EXPECT_EQ(rws_char_count_contours(ch), 1);
        int32_t n = 0, total = 0;
        count_contours(ch->directory, &n, &total);
        EXPECT_EQ(total, ch->point_count) << "directory follows the list";
    }
    rws_char_delete(&ch);
}
