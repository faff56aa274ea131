// Point interpolation and final positioning: the axis interpolation table,
// curve points between their anchors, round dots, and the extremum marks
// that a fitted outline no longer bears out.
#include "stem_test_support.h"

#include "stems/stem_interpolate.h"
#include "stems/stem_positioning.h"

#include <cmath>
#include <vector>

using namespace stemtest;

namespace {

const double kPi = 3.14159265358979;

void ellipse(Outline *o, float cx, float cy, float rx, float ry, int n)
{
    std::vector<std::pair<float, float>> pts;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * kPi * k / n;
        pts.emplace_back((float)(cx + rx * std::cos(a)), (float)(cy + ry * std::sin(a)));
    }
    o->polygon(pts, 14);
}

// A straight left side from (100, 500) down to (100, 0) and a round right
// side of seven curve points; its x maximum (180, 250) is point 5.
Outline half_disc()
{
    Outline o;
    std::vector<std::pair<float, float>> pts = {{100, 500}, {100, 0}};
    for (int k = 1; k < 8; ++k) {
        const double a = kPi * k / 8;
        pts.emplace_back((float)(100 + 80 * std::sin(a)), (float)(250 - 250 * std::cos(a)));
    }
    o.polygon(pts);
    for (int p = 2; p <= 8; ++p)
        o.t[p] = 14;
    return o;
}

// Working coordinates: a copy of the point table's.
struct View {
    std::vector<double> x, y;
    StemPointArrays a{};
    explicit View(const StemPointTable &points)
        : x(points.arrays.x, points.arrays.x + points.point_count),
          y(points.arrays.y, points.arrays.y + points.point_count)
    {
        a.flag_count = a.coord_count = points.point_count;
        a.x = x.data();
        a.y = y.data();
    }
};

// The alignment list of the fitting modes: four heights, kinds 2, 1, 1, 2,
// grid positions as given.
struct Zones {
    std::vector<double> pairs;
    std::vector<int16_t> kinds = {2, 1, 1, 2};
    Zones(StemParams *params, std::vector<double> heights, std::vector<double> grid)
    {
        for (int i = 0; i < 4; ++i) {
            pairs.push_back(heights[i]);
            pairs.push_back(grid[i]);
        }
        params->fit_list.pairs = pairs.data();
        params->fit_list.flags = kinds.data();
        params->fit_list.capacity = params->fit_list.count = 4;
    }
};

using StemPositioning = StemStateTest;

}  // namespace

// Edges at 100 (fitted 98) and 200 (fitted 206): points between are mapped
// linearly, points outside shift with the nearer edge; a point exactly on
// an edge's end takes that edge's position, one on its line elsewhere the
// interpolated value.
TEST(StemInterpolateAxis, EdgesMapPointsLinearly)
{
    StemEdgeList l{};
    ASSERT_EQ(stem_edges_new(&l, 3), 0);
    l.used = 3;
    const double pos[3] = {100, 100, 200}, now[3] = {98, 101, 206};
    const double ext[3][2] = {{0, 50}, {300, 400}, {0, 500}};
    for (int i = 0; i < 3; ++i) {
        l.items[i].pos = pos[i];
        l.items[i].new_pos = now[i];
        l.items[i].extent[0] = ext[i][0];
        l.items[i].extent[1] = ext[i][1];
    }
    struct Case {
        double c, o, expected;
    };
    const Case cases[] = {
        {150, 10, 153.5}, {50, 10, 48},   {250, 10, 256},  {100, 0, 98},   {100, 50, 98},
        {100, 25, 101},   {100, 300, 101}, {200, 500, 206}, {200, 600, 206},
    };
    std::vector<double> c, o;
    for (const Case &k : cases) {
        c.push_back(k.c);
        o.push_back(k.o);
    }
    std::vector<double> out(c.size(), -1);
    const int32_t range[2] = {0, (int32_t)c.size() - 1};
    stem_interpolate_axis(c.data(), o.data(), &l, out.data(), range);
    for (size_t i = 0; i < c.size(); ++i)
        EXPECT_DOUBLE_EQ(out[i], cases[i].expected) << cases[i].c << " " << cases[i].o;
    // Two edges only: 100 -> 98 and 200 -> 206, as the fitting leaves them.
    l.items[1].new_pos = l.items[2].new_pos;
    l.items[1].pos = l.items[2].pos;
    l.used = 2;
    const double at[3] = {150, 50, 250};
    double moved[3];
    const int32_t three[2] = {0, 2};
    stem_interpolate_axis(at, at, &l, moved, three);
    EXPECT_EQ(moved[0], 152);
    EXPECT_EQ(moved[1], 48);
    EXPECT_EQ(moved[2], 256);
    stem_edges_free(&l);
}

// The round side of a half disc follows its x maximum moved from 180 to
// 190: every curve point between the straight side and the extremum scales
// by 90 / 80 about x = 100; y, whose anchors stayed, is unchanged.
TEST_F(StemPositioning, CurvePointsFollowTheirAnchors)
{
    StemRun r;
    ASSERT_EQ(r.load(half_disc(), 1000), 0);
    ASSERT_EQ(r.classify(), 0);
    const StemPointArrays &a = r.points.arrays;
    ASSERT_TRUE(a.point_flags[5] & PF_XMAX);
    View v(r.points);
    v.x[5] = 190;
    const int32_t contours[2] = {0, 0};
    stem_interpolate_curves(&r.points, &v.a, 1, contours);
    stem_interpolate_curves(&r.points, &v.a, 0, contours);
    for (int32_t p = 0; p < r.points.point_count; ++p) {
        const double expected = (p >= 2 && p <= 8) ? 100 + (a.x[p] - 100) * 90 / 80 : a.x[p];
        EXPECT_NEAR(v.x[p], expected, 1e-9) << p;
        EXPECT_EQ(v.y[p], a.y[p]) << p;
    }
}

// Contours of curve points only are interpolated only with four extrema
// and no level or upright step.
TEST_F(StemPositioning, RoundContourCheck)
{
    struct Case {
        int points;
        int32_t status;
    };
    for (const Case &c : {Case{8, 0}, Case{6, 2014}}) {
        Outline o;
        ellipse(&o, 500, 500, 200, 300, c.points);
        StemRun r;
        ASSERT_EQ(r.load(o, 1000), 0);
        ASSERT_EQ(r.classify(), 0);
        const int32_t range[2] = {0, r.points.point_count - 1};
        EXPECT_EQ(stem_check_round_contour(&r.points, range), c.status) << c.points;
    }
    StemRun r;
    ASSERT_EQ(r.load(half_disc(), 1000), 0);
    ASSERT_EQ(r.classify(), 0);
    const int32_t range[2] = {0, r.points.point_count - 1};
    EXPECT_EQ(stem_check_round_contour(&r.points, range), 0);
}

// A dot 100 wide and 104 high (len100 6.67, grid 1) becomes 102 by 102.
// Standing within 375 units of an alignment height, its bottom is tied to
// it and leads; hanging below one, its top leads; with neither the bottom
// leads untied.
TEST_F(StemPositioning, RoundDot)
{
    struct Case {
        float cy;
        int32_t zone_point, zone_entry;
        double lower, upper;
    };
    const Case cases[] = {
        {300, 6, 0, 248, 350},
        {1600, 2, 2, 1548, 1650},
        {800, -1, -1, 748, 850},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cy);
        Outline o;
        ellipse(&o, 500, c.cy, 50, 52, 8);
        StemRun r;
        ASSERT_EQ(r.load(o, 1000), 0);
        Zones zones(&r.params, {0, 2000, 2000, -2000}, {0, 2000, 2000, -2000});
        StemPointArrays &a = r.points.arrays;
        StemEdgeList xl{}, yl{};
        ASSERT_EQ(stem_edges_new(&xl, 2), 0);
        ASSERT_EQ(stem_edges_new(&yl, 2), 0);
        xl.used = yl.used = 2;
        const int32_t xp[2] = {4, 0}, yp[2] = {6, 2}; // x min, x max; y min, y max
        for (int i = 0; i < 2; ++i) {
            xl.items[i].point1 = xp[i];
            xl.items[i].pos = a.x[xp[i]];
            yl.items[i].point1 = yp[i];
            yl.items[i].pos = a.y[yp[i]];
        }
        ASSERT_EQ(stem_fit_round_dot(&xl, &yl, &a, &r.params, 2, 6, 4, 0), 0);
        EXPECT_EQ(xl.items[0].new_pos, 450);
        EXPECT_EQ(xl.items[1].new_pos, 552);
        EXPECT_EQ(yl.items[0].new_pos, c.lower);
        EXPECT_EQ(yl.items[1].new_pos, c.upper);
        EXPECT_TRUE(a.point_flags[0] & PF_LINKED);
        EXPECT_EQ(a.point_link[0], 4);
        if (c.zone_point >= 0) {
            const int32_t other = c.zone_point == 6 ? 2 : 6;
            EXPECT_TRUE(a.point_flags[c.zone_point] & PF_ZONE);
            EXPECT_EQ(a.point_link[c.zone_point], 0xFFFF - c.zone_entry);
            EXPECT_TRUE(a.point_flags[other] & PF_LINKED);
            EXPECT_EQ(a.point_link[other], c.zone_point);
        } else {
            EXPECT_FALSE((a.point_flags[2] | a.point_flags[6]) & PF_ZONE);
            EXPECT_EQ(a.point_link[2], 6);
        }
        r.params.fit_list = StemListHeader{};
        stem_edges_free(&xl);
        stem_edges_free(&yl);
    }
}

// An x maximum pulled level with its neighbour loses its mark, and the
// point linked to it loses its link; left in place both stay.
TEST_F(StemPositioning, ExtremaTheFittedOutlineContradicts)
{
    for (const double moved : {100.0, 120.0}) {
        Outline o;
        o.polygon({{0, 0}, {100, 40}, {120, 50}, {100, 60}, {0, 100}});
        o.t[2] = 14;
        StemRun r;
        ASSERT_EQ(r.load(o, 1000), 0);
        ASSERT_EQ(r.classify(), 0);
        StemPointArrays &a = r.points.arrays;
        ASSERT_TRUE(a.point_flags[2] & PF_XMAX);
        a.point_flags[4] |= PF_LINKED;
        a.point_link[4] = 2;
        r.params.flags |= (int16_t)0x8000;
        View v(r.points);
        v.x[2] = moved;
        StemEdgeList xl{}, yl{};
        StemSampleList sx{}, sy{};
        StemWidthList wx{}, wy{};
        const int32_t contours[2] = {0, 0}, points[2] = {0, r.points.point_count - 1};
        ASSERT_EQ(stem_final_positioning(&yl, &xl, &sy, &sx, &wy, &wx, &r.params, &r.points,
                                         contours, points, &v.a),
                  0);
        const bool kept = moved == 120.0;
        EXPECT_EQ((a.point_flags[2] & PF_XMAX) != 0, kept);
        EXPECT_EQ((a.point_flags[4] & PF_LINKED) != 0, kept);
    }
}
