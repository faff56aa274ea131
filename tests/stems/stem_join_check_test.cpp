// Smooth joins, segment directions and lengths of a scaled outline, each rule alone
// on a small cubic contour: a bottom edge whose straight run meets a curve
// smoothly at (100, 0), then a corner, a top edge and a closing point.
#include "outline/point_types.h"
#include "stems/stem_join_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Point {
    int16_t t;
    float x, y;
};

// Line (0, 0)-(100, 0), curve over (150, 0) and (200, 50) to (200, 100),
// lines to (0, 100) and back to the start.
const std::vector<Point> kLineIntoCurve = {{kStart, 0, 0},   {kCorner, 100, 0},
                                           {kCurve, 150, 0}, {kCurve, 200, 50},
                                           {kCorner, 200, 100}, {kCorner, 0, 100},
                                           {kCorner, 0, 0}};
// A straight bottom edge split at (100, 0), the contour starting there.
const std::vector<Point> kSplitRun = {{kStart, 100, 0},   {kCorner, 200, 0}, {kCorner, 200, 100},
                                      {kCorner, 0, 100}, {kCorner, 0, 0},   {kCorner, 100, 0}};

struct Move {
    int32_t index;
    float x, y;
};

struct JoinCase {
    std::string name;
    const std::vector<Point> *in;
    std::vector<Move> moves;
    int32_t bent[3], backwards, collapsed = 0;
};

const std::vector<JoinCase> kEachJoinRuleAlone = {
    {"nothing moved", &kLineIntoCurve, {}, {0, 0, 0}, 0},
    {"the handle turned 9 degrees", &kLineIntoCurve, {{2, 149.38f, 7.82f}}, {0, 0, 0}, 0},
    {"and 11", &kLineIntoCurve, {{2, 149.08f, 9.54f}}, {0, 1, 0}, 0},
    {"a corner turned", &kLineIntoCurve, {{4, 230, 100}}, {0, 0, 0}, 0},
    {"the run bent where it is split", &kSplitRun, {{0, 100, 20}, {5, 100, 20}}, {0, 0, 1}, 0},
    {"a segment half a unit behind its start", &kSplitRun, {{1, 99.5f, 0}}, {0, 0, 1}, 0},
    {"and 0.6", &kSplitRun, {{1, 99.4f, 0}}, {0, 0, 1}, 1},
    {"a segment squashed to a point", &kLineIntoCurve, {{5, 200.3f, 100}}, {0, 0, 0}, 0, 1},
    {"a bend past a squashed segment", &kSplitRun, {{1, 100, 0}, {2, 120, 100}}, {0, 0, 1}, 0,
     1},
};

TEST(StemJoinCheck, EachJoinRuleAlone)
{
    for (const JoinCase &c : kEachJoinRuleAlone) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> t;
        std::vector<float> x0, y0;
        for (const Point &p : *c.in) {
            t.push_back(p.t);
            x0.push_back(p.x);
            y0.push_back(p.y);
        }
        std::vector<float> x1 = x0, y1 = y0;
        for (const Move &m : c.moves) {
            x1[m.index] = m.x;
            y1[m.index] = m.y;
        }
        StemJoinFaults f;
        const int32_t sum = stem_join_faults(t.data(), (int32_t)t.size(), x0.data(), y0.data(),
                                             x1.data(), y1.data(), &f);
        EXPECT_EQ(f.smooth, 1);
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(f.bent[k], c.bent[k]) << "kind " << k;
        EXPECT_EQ(f.backwards, c.backwards);
        EXPECT_EQ(f.collapsed, c.collapsed);
        EXPECT_EQ(sum, c.bent[0] + c.bent[1] + c.bent[2] + c.backwards + c.collapsed);
    }
}

} // namespace
