// Latin Modern glyphs converted from cubic to quadratic contours: the
// structure of the result and its distance from the source curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "conversion_fixture.h"
#include "outline/cubic_to_quadratic.h"

namespace {

struct SegmentResult {
    double deviation = 0;
    double turning = 0;  // degrees between the end tangents' directions, summed
    double length = 0;   // control polygon length
    int cu2qu = 0;
};

double polygon_turning(const Pt *p)
{
    // Total turning of the control polygon, a cheap measure of how curved
    // the segment is.
    double total = 0;
    for (int k = 0; k < 2; ++k) {
        const double ax = p[k + 1].x - p[k].x, ay = p[k + 1].y - p[k].y;
        const double bx = p[k + 2].x - p[k + 1].x, by = p[k + 2].y - p[k + 1].y;
        if ((ax == 0 && ay == 0) || (bx == 0 && by == 0))
            continue;
        total += std::fabs(std::atan2(ax * by - ay * bx, ax * bx + ay * by));
    }
    return total * 180 / M_PI;
}

}  // namespace

// Every cubic segment becomes two off-curve points and its end point, every
// other on-curve point one point; the two pieces stay near the source curve.
TEST(CubicToQuadraticGlyphs, StructureAndDeviationPerGlyph)
{
    const std::vector<LmGlyph> glyphs = load_lm_outlines("lm_conversion_outlines.txt");
    const auto cu2qu = load_cu2qu_reference();
    ASSERT_GE(glyphs.size(), 60u);
    const float to_work = 15.0f, back = 1.0f / 15.0f, tolerance = 15.0f;  // 1/1000 em
    int glyphs_within = 0, segments = 0, segments_beyond = 0;
    std::vector<SegmentResult> all;
    for (const LmGlyph &g : glyphs) {
        SCOPED_TRACE(g.label());
        const int32_t n = static_cast<int32_t>(g.types.size());
        std::vector<float> xs(g.xs), ys(g.ys);
        for (int32_t i = 0; i < n; ++i) {
            xs[i] *= to_work;
            ys[i] *= to_work;
        }
        std::vector<int32_t> lasts = contour_lasts(g);
        const int32_t nc = static_cast<int32_t>(lasts.size());
        const int32_t capacity = 3 * n + 8;
        std::vector<int16_t> ot(capacity);
        std::vector<float> ox(capacity), oy(capacity);
        std::vector<int32_t> os(capacity);
        int32_t count = 0, fit_kind = 0;
        ASSERT_EQ(kontbeqq2_contours(g.types.data(), xs.data(), ys.data(), &n, &nc, lasts.data(),
                                     &back, &tolerance, ot.data(), ox.data(), oy.data(),
                                     os.data(), &count, &capacity, &fit_kind),
                  0);
        const std::vector<int> &ref = cu2qu.at(g.label());
        size_t seg_index = 0;
        double glyph_worst = 0;
        int k = 0;
        for (int32_t i = 0; i < n;) {
            ASSERT_LT(k, count);
            if (g.types[i] == 14) {
                ASSERT_LE(k + 2, count - 1);
                EXPECT_EQ(ot[k], 14);
                EXPECT_EQ(ot[k + 1], 14);
                EXPECT_EQ(ot[k + 2], 15);
                EXPECT_EQ(os[k], -1);
                EXPECT_EQ(os[k + 1], -1);
                EXPECT_EQ(os[k + 2], i + 2);
                EXPECT_FLOAT_EQ(ox[k + 2], xs[i + 2] * back);
                EXPECT_FLOAT_EQ(oy[k + 2], ys[i + 2] * back);
                Pt cubic[4];
                for (int m = 0; m < 4; ++m)
                    cubic[m] = {g.xs[i - 1 + m], g.ys[i - 1 + m]};
                SegmentResult r;
                r.deviation = cubic_to_quadratics_deviation(
                    cubic, {{ox[k], oy[k]}, {ox[k + 1], oy[k + 1]}});
                r.turning = polygon_turning(cubic);
                r.length = dist(cubic[0], cubic[1]) + dist(cubic[1], cubic[2]) +
                           dist(cubic[2], cubic[3]);
                r.cu2qu = seg_index < ref.size() ? ref[seg_index] : 0;
                ++seg_index;
                all.push_back(r);
                glyph_worst = std::max(glyph_worst, r.deviation);
                ++segments;
                segments_beyond += r.deviation > 1.0;
                k += 3;
                i += 3;
            } else {
                EXPECT_EQ(ot[k], g.types[i] == 12 ? 12 : 15);
                EXPECT_EQ(os[k], i);
                ++k;
                ++i;
            }
        }
        EXPECT_EQ(k, count);
        EXPECT_EQ(seg_index, ref.size());
        glyphs_within += glyph_worst <= 1.0;
        std::printf("[ deviation ] %-14s worst %.3f units (1/1000 em)\n", g.label().c_str(),
                    glyph_worst);
    }
    std::printf("[ deviation ] %d of %zu glyphs within 1/1000 em; %d of %d segments beyond\n",
                glyphs_within, glyphs.size(), segments_beyond, segments);
    int beyond_cu2qu_two = 0;
    double worst = 0, turning_beyond = 0, turning_within = 0;
    for (const SegmentResult &r : all) {
        worst = std::max(worst, r.deviation);
        if (r.deviation > 1.0) {
            turning_beyond += r.turning;
            if (r.cu2qu <= 2) {
                ++beyond_cu2qu_two;
                std::printf("[ deviation ] beyond, though cu2qu needs two pieces: %.3f units\n",
                            r.deviation);
            }
        } else {
            turning_within += r.turning;
        }
    }
    turning_beyond /= std::max(1, segments_beyond);
    turning_within /= std::max(1, segments - segments_beyond);
    std::printf("[ deviation ] mean control-polygon turning: %.1f deg beyond, %.1f deg within\n",
                turning_beyond, turning_within);
    // Two pieces per segment whatever the tolerance: most segments, not all
    // glyphs, stay within it; those that do not are the ones that need more
    // than two pieces by cu2qu's measure too, and they turn more.
    EXPECT_GE(segments - segments_beyond, segments * 8 / 10);
    EXPECT_GE(glyphs_within, static_cast<int>(glyphs.size()) / 3);
    EXPECT_LE(beyond_cu2qu_two * 50, segments_beyond);
    EXPECT_GT(turning_beyond, turning_within);
    EXPECT_LT(worst, 5.0);
}
