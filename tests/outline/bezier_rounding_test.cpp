/*
 * Tests how the two control points of a cubic segment are rounded to whole numbers without bending
 * the curve too much. One table runs single segments, where result 0 hands the controls back as
 * given and result 1 hands them back rounded. Another table checks how one of sixteen candidates
 * is picked from their deviations and inflection flags. The last test rounds a whole point list in
 * place.
 */
#include "outline/bezier_rounding.h"

#include <gtest/gtest.h>

TEST(BezierRounding, CandidateChoiceTable)
{
    struct Case {
        const char *what;
        float x[4], y[4];
        int32_t result;
        float c1x, c1y, c2x, c2y;
    };
    const Case table[] = {
        {"integer controls keep the plain rounding", {0, 10, 20, 30}, {0, 5, 5, 0}, 0, 10, 5, 20, 5},
        {"plain best: controls stay real", {0, 10.3f, 19.6f, 30}, {0, 5.2f, 4.7f, 0}, 0, 10.3f,
         5.2f, 19.6f, 4.7f},
        {"flat S: straight rounding, no inflection", {0, 10, 20, 30}, {0, 0.45f, -0.45f, 0}, 0, 10,
         0.45f, 20, -0.45f},
        // 0.5 rounds to 1 plainly; rounding down is as close and has the lower number.
        {"equal deviations: lower candidate wins", {0, 10, 20, 30}, {0, 0.5f, 0.5f, 0}, 1, 10, 0,
         20, 0},
        {"uneven flat curve", {0, 10, 20, 30}, {0, 0.6f, 0.4f, 0}, 1, 10, 0, 20, 0},
        {"negative halves round away from zero", {0.4f, 10.5f, 19.5f, 29.6f},
         {0, -0.5f, -0.5f, 0}, 1, 11, 0, 19, 0},
    };
    for (const auto &tc : table) {
        float ox[4], oy[4];
        // Starts at -1 so that the expected 0 shows the function wrote it.
        int32_t inflection = -1;
        EXPECT_EQ(round_bezier_controls(nullptr, 0, tc.x, tc.y, ox, oy, &inflection), tc.result)
            << tc.what;
        EXPECT_EQ(inflection, 0) << tc.what;
        EXPECT_FLOAT_EQ(ox[1], tc.c1x) << tc.what;
        EXPECT_FLOAT_EQ(oy[1], tc.c1y) << tc.what;
        EXPECT_FLOAT_EQ(ox[2], tc.c2x) << tc.what;
        EXPECT_FLOAT_EQ(oy[2], tc.c2y) << tc.what;
        // The ends are never rewritten.
        EXPECT_EQ(ox[0], tc.x[0]);
        EXPECT_EQ(oy[3], tc.y[3]);
    }
}

TEST(BezierRounding, PickAndDeviationTable)
{
    const float ax[4] = {0, 1, 2, 3}, ay[4] = {0, 1, 1, 0};
    // The second curve is the first moved by (3, 4), so each point lies sqrt(9 + 16) = 5 away.
    const float bx[4] = {3, 4, 5, 6}, by[4] = {4, 5, 5, 4};
    EXPECT_FLOAT_EQ(bezier_max_deviation(ax, ay, ax, ay), 0);
    EXPECT_FLOAT_EQ(bezier_max_deviation(ax, ay, bx, by), 5);

    struct Case {
        float dev[16];
        int32_t infl[16];
        int32_t smooth, any;
    };
    // Equal deviations go to the lower number: candidates 1 and 2 both have 3, and 1 wins. With an
    // inflection flag on 1 the smooth choice moves on to 2. Deviations of 100000 count as no
    // candidate, giving -1. In the last row all are flagged, so only the other choice finds number
    // 15.
    const Case table[] = {
        {{5, 3, 3, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, {0}, 1, 1},
        {{5, 3, 3, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, {0, 1, 0}, 2, 1},
        {{100000, 100000, 100000, 100000, 100000, 100000, 100000, 100000, 100000, 100000, 100000,
          100000, 100000, 100000, 100000, 100000},
         {0},
         -1,
         -1},
        {{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         -1,
         15},
    };
    for (const auto &tc : table) {
        EXPECT_EQ(pick_smooth_candidate(tc.dev, tc.infl), tc.smooth);
        EXPECT_EQ(pick_any_candidate(tc.dev), tc.any);
    }
}

TEST(BezierRounding, WholeListRoundsOnlyCubicSegments)
{
    // Line, cubic, line: only the cubic's controls move.
    const int16_t types[] = {12, 13, 14, 14, 13, 13};
    // The cubic runs from point 1 to point 4. Its controls go from 0.5 to 0, while point 1 keeps
    // its 0.3 because it is an end and not a control.
    float x[] = {0, 0, 10, 20, 30, 0};
    float y[] = {0, 0.3f, 0.5f, 0.5f, 0, 0};
    EXPECT_EQ(round_all_bezier_controls(nullptr, 6, types, x, y), 3);
    EXPECT_FLOAT_EQ(y[1], 0.3f);
    EXPECT_FLOAT_EQ(y[2], 0);
    EXPECT_FLOAT_EQ(y[3], 0);
    // Two points cannot hold a cubic segment, so the result is 0.
    EXPECT_EQ(round_all_bezier_controls(nullptr, 2, types, x, y), 0);
}
