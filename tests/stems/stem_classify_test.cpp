#include "stem_test_support.h"

using namespace stemtest;

namespace {

using StemClassify = StemStateTest;

// A closed contour whose only curve point is b = point 2, with the given
// incoming and outgoing steps.
Outline around(double dxi, double dyi, double dxo, double dyo)
{
    Outline o;
    const float bx = 500, by = 500;
    o.polygon({{0, 0},
               {(float)(bx - dxi), (float)(by - dyi)},
               {bx, by},
               {(float)(bx + dxo), (float)(by + dyo)},
               {1000, 0}});
    o.t[2] = 14;
    return o;
}

}  // namespace

TEST_F(StemClassify, ExtremumSignTable)
{
    struct Case {
        double dxi, dyi, dxo, dyo;
        int32_t contour_class; // -1: sign +1, -2: sign -1
        int32_t bits;
    };
    const Case cases[] = {
        {10, 5, -10, 5, -1, PF_XMAX | PF_CONVEX | PF_INK_LEFT},
        {10, 5, -10, 5, -2, PF_XMAX | PF_CONCAVE | PF_INK_RIGHT},
        {-10, -5, 10, -5, -1, PF_XMIN | PF_CONVEX | PF_INK_RIGHT},
        {-10, -5, 10, -5, -2, PF_XMIN | PF_CONCAVE | PF_INK_LEFT},
        {-10, 5, 10, 5, -1, PF_XMIN | PF_CONCAVE | PF_INK_LEFT},
        {10, -5, -10, -5, -1, PF_XMAX | PF_CONCAVE | PF_INK_RIGHT},
        {-5, 10, -5, -10, -1, PF_YMAX | PF_CONVEX | PF_INK_BELOW},
        {-5, 10, -5, -10, -2, PF_YMAX | PF_CONCAVE | PF_INK_ABOVE},
        {5, 10, 5, -10, -1, PF_YMAX | PF_CONCAVE | PF_INK_ABOVE},
        {5, -10, 5, 10, -1, PF_YMIN | PF_CONVEX | PF_INK_ABOVE},
        {5, -10, 5, 10, -2, PF_YMIN | PF_CONCAVE | PF_INK_BELOW},
        {-5, -10, -5, 10, -1, PF_YMIN | PF_CONCAVE | PF_INK_BELOW},
        // Steps along an axis are no extremum.
        {10, 5, 0, 5, -1, 0},
        {10, 0, -10, 5, -1, 0},
        {10, 5, 10, 5, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dxi << "," << c.dyi << " " << c.dxo << "," << c.dyo
                                        << " class " << c.contour_class);
        StemRun r;
        ASSERT_EQ(r.load(around(c.dxi, c.dyi, c.dxo, c.dyo), 1000, c.contour_class), 0);
        stem_mark_extrema(&r.points, &r.params, &r.counts);
        EXPECT_EQ(r.points.arrays.point_flags[2], PF_CURVE | c.bits);
        EXPECT_EQ(r.counts.curve_runs, 1);
        const bool x = (c.bits & (PF_XMIN | PF_XMAX)) != 0;
        const bool y = (c.bits & (PF_YMIN | PF_YMAX)) != 0;
        EXPECT_EQ(r.counts.x_extrema, x ? 1 : 0);
        EXPECT_EQ(r.counts.y_extrema, y ? 1 : 0);
    }
}

TEST_F(StemClassify, ExtremumAtTheContourStartIsCopiedToTheFirstPoint)
{
    // A diamond of curve points; the start point is the rightmost one and
    // the contour runs counter-clockwise.
    Outline o;
    o.polygon({{100, 0}, {0, 100}, {-100, 0}, {0, -100}}, 14);
    o.t[4] = 14;
    StemRun r;
    ASSERT_EQ(r.load(o, 1000), 0);
    const int32_t *f = r.points.arrays.point_flags;
    stem_mark_extrema(&r.points, &r.params, &r.counts);
    EXPECT_EQ(f[4], PF_CURVE | PF_XMAX | PF_CONVEX | PF_INK_LEFT);
    EXPECT_EQ(f[0], PF_START | PF_XMAX | PF_CONVEX | PF_INK_LEFT);
    EXPECT_EQ(f[1], PF_CURVE | PF_YMAX | PF_CONVEX | PF_INK_BELOW);
    EXPECT_EQ(f[2], PF_CURVE | PF_XMIN | PF_CONVEX | PF_INK_RIGHT);
    EXPECT_EQ(f[3], PF_CURVE | PF_YMIN | PF_CONVEX | PF_INK_ABOVE);
    EXPECT_EQ(r.counts.x_extrema, 2);
    EXPECT_EQ(r.counts.y_extrema, 2);
    // The walk looks at the closing point in place of the start: one run.
    EXPECT_EQ(r.counts.curve_runs, 1);

    // With flag 0x800 a point needs curve points on both sides.
    o.t[4] = 13;
    StemRun q;
    ASSERT_EQ(q.load(o, 1000), 0);
    q.params.flags |= 0x800;
    stem_mark_extrema(&q.points, &q.params, &q.counts);
    EXPECT_EQ(q.points.arrays.point_flags[1], PF_CURVE);
    EXPECT_EQ(q.points.arrays.point_flags[2], PF_CURVE | PF_XMIN | PF_CONVEX | PF_INK_RIGHT);
}

TEST_F(StemClassify, StraightSegments)
{
    struct Case {
        std::vector<std::pair<float, float>> polygon;
        int16_t curve_at; // index of a curve point, or -1
        double tolerance;
        int32_t v, h, d;
        std::vector<int32_t> line_bits; // per point, the bits 0x7
    };
    const Case cases[] = {
        // Pentagon: bottom, right, two slopes, left.
        {{{0, 0}, {100, 0}, {100, 100}, {50, 150}, {0, 100}},
         -1, 0, 2, 1, 2, {3, 3, 5, 4, 5, 3}},
        // A repeated point is a vertical segment of length 0.
        {{{0, 0}, {100, 0}, {100, 100}, {100, 100}, {0, 100}},
         -1, 0, 3, 2, 0, {3, 3, 1, 3, 3, 3}},
        // Within the tolerance a leaning side is vertical.
        {{{0, 0}, {100, 0}, {102, 100}, {0, 100}}, -1, 2, 2, 2, 0, {3, 3, 3, 3, 3}},
        {{{0, 0}, {100, 0}, {102, 100}, {0, 100}}, -1, 1, 1, 2, 1, {3, 6, 6, 3, 3}},
        // Segments at a curve point are skipped.
        {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 2, 0, 1, 1, 0, {3, 2, 0, 1, 3}},
    };
    for (const Case &c : cases) {
        Outline o;
        o.polygon(c.polygon);
        if (c.curve_at >= 0)
            o.t[c.curve_at] = 14;
        StemRun r;
        ASSERT_EQ(r.load(o, 1000), 0);
        r.params.hv_tolerance = c.tolerance;
        stem_classify_segments(&r.points, &r.counts, &r.params);
        EXPECT_EQ(r.counts.vertical, c.v);
        EXPECT_EQ(r.counts.horizontal, c.h);
        EXPECT_EQ(r.counts.diagonal, c.d);
        std::vector<int32_t> bits;
        for (int32_t i = 0; i < o.size(); ++i)
            bits.push_back(r.points.arrays.point_flags[i] & 0x7);
        EXPECT_EQ(bits, c.line_bits);
        EXPECT_EQ(r.points.arrays.point_flags[0] & (PF_START | PF_TYPE_BITS), PF_START);
    }
}

TEST(StemAlignment, NearestEntryOfTheKind)
{
    double pairs[] = {0, 0, 2, 2, 1.5, 1.5, 100, 100};
    int16_t kinds[] = {2, 2, 1, 1};
    StemListHeader list{4, 4, pairs, kinds};
    struct Case {
        double value, tolerance;
        int32_t mask, entry;
    };
    const Case cases[] = {
        {1, 5, 2, 1},    // equal distances: the later entry
        {1, 5, 3, 2},    // 1.5 is nearer
        {1, 5, 1, 2},
        {1, -5, 3, -1},  // a negative tolerance matches nothing
        {98, 1, 3, -1},
        {98, 2, 3, 3},
        {0.25, 0.25, 2, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stem_find_zone(c.value, &list, c.tolerance, c.mask), c.entry)
            << c.value << " " << c.tolerance << " " << c.mask;
    EXPECT_EQ(stem_zone_within(1, 1, &list, 1), 1);
    EXPECT_EQ(stem_zone_within(1, 1, &list, 0.5), 0);
}

TEST_F(StemClassify, QuantizerTable)
{
    struct Case {
        double w, u;
        float f;
        int32_t direction;
        int32_t count;
    };
    const Case cases[] = {
        {80, 1, -100, 0, 100},     // an absolute width
        {-80, 1, -100, 0, -100},
        {80, 1, -29950, 0, 130},   // a change of f + 30000
        {-80, 1, -29950, 0, -130},
        {81, 1, 0.5f, 0, 41},      // 40.5 rounds away from zero
        {-81, 1, 0.5f, 0, -41},
        {80.4, 1, 0, 0, 80},       // no factor: the width itself
        {80, 1, -15000, 0, 80},
        {80, 10, 2, 0, 16},
        {85, 10, 0, 1, 9},
        {80, 1, -14999, 1, 14999},
    };
    for (const Case &c : cases) {
        stem_set_scales(c.direction == 1 ? c.f : 7.0f, c.direction == 0 ? c.f : 7.0f);
        int32_t n = -1;
        EXPECT_EQ(stem_quantize_width(nullptr, c.w, c.u, &n, 0x14, c.direction), 0);
        EXPECT_EQ(n, c.count) << c.w << " " << c.f << " " << c.u;
    }
    int32_t n = -1;
    EXPECT_EQ(stem_quantize_width(nullptr, 80, 0, &n, 0, 0), 1007);
    EXPECT_EQ(n, 0);
}

TEST(StemMinMax, SmallestAndLargest)
{
    const double v[] = {3, -2, 8, 0};
    double lo = 1, hi = 1;
    stem_minmax(v, 4, &lo, &hi);
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 8);
    stem_minmax(v, 0, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
}
