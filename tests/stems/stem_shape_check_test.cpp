// What counts as a round shape out of round: a circle drawn with four
// curves, its handles moved along their tangents, against its plainly
// scaled and its unchanged forms.
#include "outline/point_types.h"
#include "stems/stem_scale_check.h"
#include "stems/stem_shape_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Outline {
    std::vector<int16_t> t;
    std::vector<float> x, y;
};

const float kCircle = 0.5523f; // handle length of a circle's quarter, over its radius

// A closed contour of four quarter curves about (cx, cy), radii rx and ry,
// handles k times the radius long; clockwise when turned.  Dense: every
// quarter as 16 samples on the curve, all curve points but its ends.
void add_oval(Outline *o, float cx, float cy, float rx, float ry, float k, bool turned = false,
              bool dense = false)
{
    const float s = turned ? -1 : 1;
    // The quarter ends and their handles, from the bottom.
    const float ex[5] = {0, 1, 0, -1, 0}, ey[5] = {-1, 0, 1, 0, -1};
    for (int q = 0; q < 4; ++q) {
        const float x0 = ex[q], y0 = ey[q], x3 = ex[q + 1], y3 = ey[q + 1];
        const float x1 = x0 + k * x3, y1 = y0 + k * y3, x2 = x3 + k * x0, y2 = y3 + k * y0;
        const int steps = dense ? 16 : 3;
        o->t.push_back(q == 0 ? kStart : kCorner);
        o->x.push_back(cx + s * rx * x0);
        o->y.push_back(cy + ry * y0);
        for (int j = 1; j < steps; ++j) {
            const float u = float(j) / steps, v = 1 - u;
            const float a = v * v * v, b = 3 * v * v * u, c = 3 * v * u * u, d = u * u * u;
            float px = j == 1 ? x1 : x2, py = j == 1 ? y1 : y2;
            if (dense)
                px = a * x0 + b * x1 + c * x2 + d * x3, py = a * y0 + b * y1 + c * y2 + d * y3;
            o->t.push_back(kCurve);
            o->x.push_back(cx + s * rx * px);
            o->y.push_back(cy + ry * py);
        }
    }
    o->t.push_back(kCorner);
    o->x.push_back(cx);
    o->y.push_back(cy - ry);
}

void add_square(Outline *o, float x0, float y0, float side)
{
    const float xs[5] = {x0, x0, x0 + side, x0 + side, x0};
    const float ys[5] = {y0, y0 + side, y0 + side, y0, y0};
    for (int i = 0; i < 5; ++i) {
        o->t.push_back(i == 0 ? kStart : kCorner);
        o->x.push_back(xs[i]);
        o->y.push_back(ys[i]);
    }
}

struct ShapeCase {
    const char *what;
    bool dense;
    bool ring;         // a counter inside: the part is no round part
    float rx0, ry0;    // the input's radii
    float rx1, ry1, k; // the result's radii and handle length
    int32_t rounds, round_out, ovals, ovals_out;
};

// A round part's fill moves with its curves, not with its size: a circle
// scaled plainly keeps it, one whose handles shrank or grew with a factor
// while its box was kept loses it (0.9 times the handles moves it by
// 0.024, 0.85 times by 0.037).  Round parts are near square and solid;
// any contour of eight points or more with an oval's fill is an oval.
const ShapeCase kFillMovesWithTheCurves[] = {
    {"unchanged", false, false, 100, 100, 100, 100, kCircle, 1, 0, 1, 0},
    {"plainly scaled 0.7 x 1", false, false, 100, 100, 70, 100, kCircle, 1, 0, 1, 0},
    {"plainly scaled 1.4 x 1.4", false, false, 100, 100, 140, 140, kCircle, 1, 0, 1, 0},
    {"box kept, handles 0.7: a lemon", false, false, 100, 100, 100, 100, 0.7f * kCircle, 1, 1,
     1, 1},
    {"box kept, handles 1.4: a rounded square", false, false, 100, 100, 100, 100,
     1.4f * kCircle, 1, 1, 1, 1},
    {"handles 0.9: within the slack", false, false, 100, 100, 100, 100, 0.9f * kCircle, 1, 0, 1,
     0},
    {"handles 0.85: beyond it", false, false, 100, 100, 100, 100, 0.85f * kCircle, 1, 1, 1, 1},
    {"4 % from square", false, false, 100, 104, 100, 104, 0.7f * kCircle, 1, 1, 1, 1},
    {"6 % from square: an oval only", false, false, 100, 106.4f, 100, 106.4f, 0.7f * kCircle, 0,
     0, 1, 1},
    {"a ring: two ovals, no round part", false, true, 100, 100, 100, 100, 0.7f * kCircle, 0, 0,
     2, 2},
    {"dense, plainly scaled", true, false, 100, 100, 70, 100, kCircle, 1, 0, 1, 0},
    {"dense, a lemon", true, false, 100, 100, 100, 100, 0.7f * kCircle, 1, 1, 1, 1},
};

TEST(StemShapeCheck, FillMovesWithTheCurves)
{
    for (const ShapeCase &c : kFillMovesWithTheCurves) {
        SCOPED_TRACE(c.what);
        Outline in, out;
        // A square beside: a part that is not round.
        add_square(&in, 400, 0, 100);
        add_square(&out, 400, 0, 100);
        add_oval(&in, 150, 150, c.rx0, c.ry0, kCircle, false, c.dense);
        add_oval(&out, 150, 150, c.rx1, c.ry1, c.k, false, c.dense);
        if (c.ring) {
            add_oval(&in, 150, 150, 0.6f * c.rx0, 0.6f * c.ry0, kCircle, true, c.dense);
            add_oval(&out, 150, 150, 0.6f * c.rx1, 0.6f * c.ry1, c.k, true, c.dense);
        }
        ASSERT_EQ(in.t.size(), out.t.size());
        StemShapeFaults f;
        const int32_t sum = stem_shape_faults(c.dense ? STEM_CHECK_DIGITIZED : STEM_CHECK_CUBIC,
                                              in.t.data(), (int32_t)in.t.size(), in.x.data(),
                                              in.y.data(), out.x.data(), out.y.data(), &f);
        EXPECT_EQ(f.round_parts, c.rounds);
        EXPECT_EQ(f.round_out, c.round_out) << f.round_moved;
        EXPECT_EQ(f.ovals, c.ovals);
        EXPECT_EQ(f.ovals_out, c.ovals_out) << f.oval_moved;
        EXPECT_EQ(sum, f.round_out + f.ovals_out);
    }
}

} // namespace
