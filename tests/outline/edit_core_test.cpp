// The edit entries by outline kind: relabel, insert, delete, contour
// direction and the three move entries, on small outlines with exact
// expected point lists.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "edit_fixture.h"
#include "outline/edit_core.h"
#include "outline/move_points.h"
#include "outline/outline_location.h"

namespace {

// Exercises the edit entries on raw parallel arrays: the fixture holds labels, coordinates and
// directions with their capacities, each entry rewrites them in place, and the test checks the
// status and the resulting points. The first argument picks the route; 1, 2 and 4 are edited here,
// while 3 and 5 are tried only as refusals. Label 12 opens a contour, and a closed contour ends by
// repeating its start coordinates, so this square has five entries for four corners. It runs
// counter-clockwise, which the direction and reversal expectations rely on.
const std::vector<P> kSquare = {{12, 0, 0}, {13, 100, 0}, {13, 100, 100}, {13, 0, 100}, {13, 0, 0}};

// Looks a point up by position instead of index, because an edit can turn the contour to a new
// start and shift the indices. The distance written to d is not used.
int16_t type_near(const EditOutline &o, float px, float py)
{
    float d;
    return o.t[nearest_point(o.count, o.t.data(), o.x.data(), o.y.data(), px, py, &d)];
}

TEST(EditChangeLabel, PelionCyclesAndStartPoint)
{
    EditOutline o({{12, 0, 0}, {13, 100, 0}, {13, 100, 100}, {13, 50, 140}, {13, 0, 100},
                   {13, 0, 0}},
                  4);
    float px = 52, py = 138;
    // Labels expected after each call. The point begins as 13, so four calls give 14, 15, 13, 14,
    // the last one showing that the cycle wraps round.
    const int16_t cycle[4] = {14, 15, 13, 14};
    for (int16_t want : cycle) {
        EXPECT_EQ(edit_change_label(1, &o.count, o.t.data(), o.x.data(), o.y.data(), &o.capacity,
                                    o.dir.data(), &o.dir_capacity, &px, &py),
                  0);
        EXPECT_EQ(type_near(o, 50, 140), want);
    }
    // The start point's label lives in the closing point.
    EditOutline s(kSquare, 4);
    // The click is nearest to (0, 0), which the square holds twice, as entry 0 and as closing
    // entry 4.
    px = 1;
    py = -1;
    edit_change_label(1, &s.count, s.t.data(), s.x.data(), s.y.data(), &s.capacity, s.dir.data(),
                      &s.dir_capacity, &px, &py);
    EXPECT_EQ(s.t[0], 12); // turned to start at the next corner
    // Label 14 can sit on (0, 0) only because that point is no longer the start; entry 0 has to
    // keep its 12.
    EXPECT_EQ(type_near(s, 0, 0), 14);
    EXPECT_EQ(edit_change_label(3, &s.count, s.t.data(), s.x.data(), s.y.data(), &s.capacity,
                                s.dir.data(), &s.dir_capacity, &px, &py),
              1);
}

TEST(EditChangeLabel, CubicTogglesCornerAndSmooth)
{
    // A corner between two handles that are 20 degrees apart.
    EditOutline o({{12, 0, 0}, {14, 0, 60}, {14, 40, 100}, {13, 100, 100}, {14, 160, 100},
                   {14, 200, 60}, {13, 200, 0}, {13, 0, 0}},
                  4);
    o.y[4] = 121.8f; // 160 - 100 = 60 along, 21.8 up: about 20 degrees
    o.rebuild();
    float px = 100, py = 101;
    ASSERT_EQ(edit_change_label(2, &o.count, o.t.data(), o.x.data(), o.y.data(), &o.capacity,
                                o.dir.data(), &o.dir_capacity, &px, &py),
              0);
    EXPECT_EQ(o.t[3], 15);
    // Cross product of the incoming handle (point 2 to 3) and the outgoing one (point 3 to 4). It
    // is zero when they are parallel. It is not divided by the handle lengths, so the tolerance is
    // in squared units and very tight for handles about 60 long.
    const float c1 = (o.x[3] - o.x[2]) * (o.y[4] - o.y[3]) - (o.y[3] - o.y[2]) * (o.x[4] - o.x[3]);
    EXPECT_NEAR(c1, 0.0f, 0.05f); // the handles are in line
    // Smoothing may turn the outgoing handle but must keep its length, here about 63.8.
    EXPECT_NEAR(std::hypot(o.x[4] - o.x[3], o.y[4] - o.y[3]), std::hypot(60.0f, 21.8f), 1e-3);
    // The second call uses the same click and takes the label back to 13. Only the label is
    // checked, not whether the handles return to their old angle.
    ASSERT_EQ(edit_change_label(2, &o.count, o.t.data(), o.x.data(), o.y.data(), &o.capacity,
                                o.dir.data(), &o.dir_capacity, &px, &py),
              0);
    EXPECT_EQ(o.t[3], 13);
}

TEST(EditChangeLabel, QuadraticStraightAndCurved)
{
    // room goes to the fixture as its second argument and status is the expected return value. In
    // the first case the curve passes through (50, 50), so the click at (50, 48) picks it. In the
    // third, two neighbouring controls imply the on-curve point (50, 100) halfway between them; it
    // is written out as a 13, and the clicked closing line gets its own control at (50, 0), so
    // five points become seven. The last case must leave the square untouched.
    struct Case {
        const char *name;
        std::vector<P> in;
        float px, py;
        int32_t room, status;
        std::vector<P> out;
    } cases[] = {
        {"curve loses its control",
         {{12, 0, 0}, {14, 50, 100}, {13, 100, 0}, {13, 0, 0}}, 50, 48, 4, 0,
         {{12, 0, 0}, {13, 100, 0}, {13, 0, 0}}},
        {"line gets a control at the foot", kSquare, 30, -6, 4, 0,
         {{12, 0, 0}, {14, 30, 0}, {13, 100, 0}, {13, 100, 100}, {13, 0, 100}, {13, 0, 0}}},
        {"implied points made explicit",
         {{12, 0, 0}, {14, 0, 100}, {14, 100, 100}, {13, 100, 0}, {13, 0, 0}}, 50, -3, 4, 0,
         {{12, 0, 0}, {14, 0, 100}, {13, 50, 100}, {14, 100, 100}, {13, 100, 0}, {14, 50, 0},
          {13, 0, 0}}},
        {"no room for the control", kSquare, 30, -6, 1, 17, kSquare},
    };
    for (const Case &c : cases) {
        EditOutline o(c.in, c.room);
        // The entry takes the click by pointer, so it gets copies and the const case stays as
        // written.
        float px = c.px, py = c.py;
        EXPECT_EQ(edit_change_label(4, &o.count, o.t.data(), o.x.data(), o.y.data(), &o.capacity,
                                    o.dir.data(), &o.dir_capacity, &px, &py),
                  c.status)
            << c.name;
        EXPECT_TRUE(same_points(o.points(), c.out)) << c.name;
        EXPECT_TRUE(outline_consistent(o, true)) << c.name;
    }
}

TEST(EditInsertPoint, PelionOntoTheOutline)
{
    // Curve points on a circle of radius 100: a point placed on the outline
    // lands on that circle.
    std::vector<P> circle;
    // Eight steps of 45 degrees; k = 8 comes back to the start, which makes nine entries.
    for (int k = 0; k <= 8; ++k) {
        const double a = k * 3.14159265358979 / 4;
        circle.push_back({static_cast<int16_t>(k == 0 ? 12 : 14), static_cast<float>(100 * std::cos(a)),
                          static_cast<float>(100 * std::sin(a))});
    }
    // The computed sine and cosine of a full turn need not equal those of zero exactly, so the
    // start is copied to make the contour close exactly.
    circle.back().x = circle.front().x;
    circle.back().y = circle.front().y;
    EditOutline o(circle, 4);
    // This click lies at about 27 degrees and radius 89, between entries 0 and 1, so the new point
    // is expected at index 1.
    float px = 80, py = 40;
    ASSERT_EQ(edit_insert_point(1, &o.count, o.t.data(), o.x.data(), o.y.data(), &o.capacity,
                                o.dir.data(), &o.dir_capacity, &px, &py, 1),
              0);
    EXPECT_EQ(o.count, 10);
    // The entry writes the placed position back to px and py. The straight chord here is only
    // about 92.6 from the centre, so a tolerance of 0.5 tells a point on the arc from one on the
    // chord.
    EXPECT_NEAR(std::hypot(px, py), 100.0f, 0.5f);
    EXPECT_EQ(o.t[1], 14);
    EXPECT_FLOAT_EQ(o.x[1], px);
    EXPECT_TRUE(outline_consistent(o, true));
    // A straight piece: a corner on the chord; a full list: 1, unchanged.
    EditOutline s(kSquare, 2);
    px = 40;
    py = 5;
    ASSERT_EQ(edit_insert_point(1, &s.count, s.t.data(), s.x.data(), s.y.data(), &s.capacity,
                                s.dir.data(), &s.dir_capacity, &px, &py, 1),
              0);
    EXPECT_TRUE(same_points(s.points(), {{12, 0, 0}, {13, 40, 0}, {13, 100, 0}, {13, 100, 100},
                                         {13, 0, 100}, {13, 0, 0}}));
    // The first insert brought the square to six points; with a room of 2 the second one is
    // already refused.
    px = 60;
    py = 5;
    EXPECT_EQ(edit_insert_point(1, &s.count, s.t.data(), s.x.data(), s.y.data(), &s.capacity,
                                s.dir.data(), &s.dir_capacity, &px, &py, 0),
              1);
    EXPECT_EQ(s.count, 6);
}

TEST(EditInsertPoint, CubicAndQuadraticRoutes)
{
    EditOutline c(kSquare, 8);
    float px = 50, py = -2;
    EXPECT_EQ(edit_insert_point(2, &c.count, c.t.data(), c.x.data(), c.y.data(), &c.capacity,
                                c.dir.data(), &c.dir_capacity, &px, &py, 1),
              0);
    // Five points become seven: the clicked bottom line gains two controls and no further on-curve
    // point.
    EXPECT_EQ(c.count, 7); // line became curve
    EXPECT_TRUE(outline_consistent(c, true));
    EditOutline q({{12, 0, 0}, {14, 50, 100}, {13, 100, 0}, {13, 0, 0}}, 8);
    px = 50;
    py = 48;
    // The quadratic split prints a trace line, so capture has to begin before the call. The
    // expected text holds the click as passed in, (50, 48), not the nearby curve point (50, 50).
    testing::internal::CaptureStdout();
    EXPECT_EQ(edit_insert_point(4, &q.count, q.t.data(), q.x.data(), q.y.data(), &q.capacity,
                                q.dir.data(), &q.dir_capacity, &px, &py, 0),
              0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "calling splitqq: xneu 50.000000 yneu 48.000000\n");
    // Splitting replaces one control by two controls with an on-curve point between them, so four
    // points become six.
    EXPECT_EQ(q.count, 6);
    EXPECT_TRUE(outline_consistent(q, true));
}

TEST(EditDeletePoints, PelionContoursAndStarts)
{
    // marked lists the point indices to delete. In the first case, removing one of two points
    // would leave a single point, so the contour disappears and the next one moves to the front.
    // In the second, (0, 0) goes at both ends; the last survivor, (0, 100), is then also written
    // as the start, giving four entries.
    struct Case {
        const char *name;
        std::vector<P> in;
        std::vector<int> marked;
        std::vector<P> out;
    } cases[] = {
        {"two-point contour goes whole",
         {{12, 0, 0}, {13, 10, 0}, {12, 50, 0}, {13, 60, 0}, {13, 60, 10}, {13, 50, 0}},
         {1},
         {{12, 50, 0}, {13, 60, 0}, {13, 60, 10}, {13, 50, 0}}},
        {"start marked at both ends: the last point left closes it", kSquare, {0, 4},
         {{12, 0, 100}, {13, 100, 0}, {13, 100, 100}, {13, 0, 100}}},
        {"inner point", kSquare, {2}, {{12, 0, 0}, {13, 100, 0}, {13, 0, 100}, {13, 0, 0}}},
    };
    for (const Case &c : cases) {
        EditOutline o(c.in, 4);
        for (int i : c.marked)
            o.marks[i] = 1;
        EXPECT_EQ(edit_delete_points(1, &o.count, o.t.data(), o.x.data(), o.y.data(), &o.capacity,
                                     o.dir.data(), &o.dir_capacity, o.marks.data()),
                  0)
            << c.name;
        EXPECT_TRUE(same_points(o.points(), c.out)) << c.name;
        EXPECT_TRUE(outline_consistent(o, true)) << c.name;
    }
    EditOutline o(kSquare, 4);
    EXPECT_EQ(edit_delete_points(5, &o.count, o.t.data(), o.x.data(), o.y.data(), &o.capacity,
                                 o.dir.data(), &o.dir_capacity, o.marks.data()),
              1);
}

TEST(SetContourDirections, ModesMarksAndOpenContours)
{
    // The calls below share this outline and depend on their order: it stays counter-clockwise
    // until mode 1 reverses it, and the mode 5 checks need that reversed state.
    EditOutline o(kSquare, 4); // counter-clockwise
    int32_t on = 1, off = 0;
    // Mode 1 with the contour's mark off: -1 reports that nothing was changed, although the same
    // mode reverses the square once the mark is on.
    EXPECT_EQ(set_contour_directions(2, o.t.data(), o.x.data(), o.y.data(), o.dir.data(),
                                     &o.dir_capacity, &off, 1),
              -1);
    // A mode past 5 is refused with 1, distinct from the -1 for nothing to change.
    EXPECT_EQ(set_contour_directions(2, o.t.data(), o.x.data(), o.y.data(), o.dir.data(),
                                     &o.dir_capacity, &on, 6),
              1);
    // Mode 2 finds the square already counter-clockwise, so there is nothing to reverse.
    EXPECT_EQ(set_contour_directions(2, o.t.data(), o.x.data(), o.y.data(), o.dir.data(),
                                     &o.dir_capacity, &on, 2),
              -1);
    EXPECT_EQ(set_contour_directions(2, o.t.data(), o.x.data(), o.y.data(), o.dir.data(),
                                     &o.dir_capacity, &on, 1),
              0);
    // Reversal keeps (0, 0) as the start and runs the other corners backwards, so label 12 stays
    // at the front.
    EXPECT_TRUE(same_points(o.points(), {{12, 0, 0}, {13, 0, 100}, {13, 100, 100}, {13, 100, 0},
                                         {13, 0, 0}}));
    // Mode 5 wants an outer contour counter-clockwise on a cubic outline,
    // clockwise on the others.
    EXPECT_EQ(set_contour_directions(4, o.t.data(), o.x.data(), o.y.data(), o.dir.data(),
                                     &o.dir_capacity, &on, 5),
              -1);
    // The square is clockwise by now, so the cubic route has to reverse it, which restores the
    // original list exactly.
    EXPECT_EQ(set_contour_directions(2, o.t.data(), o.x.data(), o.y.data(), o.dir.data(),
                                     &o.dir_capacity, &on, 5),
              0);
    EXPECT_TRUE(same_points(o.points(), kSquare));
    // An open contour has no direction to set.
    EditOutline open({{12, 0, 0}, {13, 100, 0}, {13, 100, 100}}, 4);
    for (int32_t mode = 0; mode <= 5; ++mode)
        EXPECT_EQ(set_contour_directions(2, open.t.data(), open.x.data(), open.y.data(),
                                         open.dir.data(), &open.dir_capacity, &on, mode),
                  -1)
            << mode;
}

TEST(EditMovePoints, CubicRepairsBesideTheMove)
{
    // In the first case the corner goes to (10, 7) and is then put back on the line y = 0 through
    // points 2 and 3, ending at (10, 0), so the tangent point stays smooth. In the second, the
    // straight piece now runs along (100, 10); the handle keeps its length of 50, so its offset is
    // 50 / sqrt(10100) times that, or (49.7519, 4.97519), added to (100, 10).
    struct Case {
        const char *name;
        std::vector<P> in;
        std::vector<int> marked;
        float dx, dy;
        std::vector<P> out;
    } cases[] = {
        {"corner back onto the straight piece beyond its tangent neighbour",
         {{12, 0, 100}, {13, 0, 0}, {15, 100, 0}, {13, 200, 0}, {13, 200, 100}, {13, 0, 100}},
         {1}, 10, 7,
         {{12, 0, 100}, {13, 10, 0}, {15, 100, 0}, {13, 200, 0}, {13, 200, 100}, {13, 0, 100}}},
        {"handle turned onto the straight piece's extension",
         {{12, 0, 0}, {15, 100, 0}, {14, 150, 0}, {14, 200, 50}, {13, 200, 100}, {13, 0, 0}},
         {1}, 0, 10,
         {{12, 0, 0}, {15, 100, 10}, {14, 149.7519f, 14.97519f}, {14, 200, 50}, {13, 200, 100},
          {13, 0, 0}}},
        {"start point takes the closing point along", kSquare, {0}, 5, 5,
         {{12, 5, 5}, {13, 100, 0}, {13, 100, 100}, {13, 0, 100}, {13, 5, 5}}},
    };
    for (const Case &c : cases) {
        EditOutline o(c.in, 4);
        for (int i : c.marked)
            o.marks[i] = 1;
        float dx = c.dx, dy = c.dy;
        EXPECT_EQ(edit_move_points(2, &o.count, o.t.data(), o.x.data(), o.y.data(), o.capacity, &dx,
                                   &dy, o.dir.data(), o.dir_capacity, o.marks.data()),
                  0)
            << c.name;
        EXPECT_TRUE(same_points(o.points(), c.out)) << c.name;
    }
    EditOutline o(kSquare, 4);
    // All three move entries refuse kind 3 with 1. The single-point entry takes an index where the
    // others take the marks array.
    float dx = 1, dy = 1;
    EXPECT_EQ(edit_move_points(3, &o.count, o.t.data(), o.x.data(), o.y.data(), o.capacity, &dx, &dy,
                               o.dir.data(), o.dir_capacity, o.marks.data()),
              1);
    EXPECT_EQ(edit_move_points_multi(3, &o.count, o.t.data(), o.x.data(), o.y.data(), o.capacity,
                                     &dx, &dy, o.dir.data(), o.dir_capacity, o.marks.data()),
              1);
    EXPECT_EQ(edit_move_point_single(3, &o.count, o.t.data(), o.x.data(), o.y.data(), o.capacity,
                                     &dx, &dy, o.dir.data(), o.dir_capacity, 1),
              1);
}

TEST(EditMovePointSingle, QuadraticStartTakesClosingPoint)
{
    EditOutline o(kSquare, 4);
    float dx = 3, dy = -4;
    // Moving by either end must carry the other along, and by one step only. Two moves of (3, -4)
    // add up to (6, -8); a step applied twice would overshoot.
    for (int32_t index : {0, 4}) {
        EXPECT_EQ(edit_move_point_single(4, &o.count, o.t.data(), o.x.data(), o.y.data(),
                                         o.capacity, &dx, &dy, o.dir.data(), o.dir_capacity, index),
                  0);
        EXPECT_EQ(o.x[0], o.x[4]);
        EXPECT_EQ(o.y[0], o.y[4]);
    }
    EXPECT_FLOAT_EQ(o.x[0], 6.0f);
    EXPECT_FLOAT_EQ(o.y[0], -8.0f);
}

// Before the drag every smooth joint is found again from the geometry: a
// corner within 5 degrees becomes a tangent point, a tangent point that is
// not smooth a corner.
TEST(EditMovePointSingle, CubicRelabelsJointsFromGeometry)
{
    EditOutline o({{12, 0, 0}, {14, 0, 50}, {14, 50, 100}, {13, 100, 100}, {14, 150, 102},
                   {14, 200, 50}, {15, 200, 0}, {13, 100, -50}, {13, 0, 0}},
                  4);
    // A zero move of point 7, which is neither of the joints checked, leaves relabelling as the
    // only cause of the label changes.
    float dx = 0, dy = 0;
    ASSERT_EQ(edit_move_point_single(2, &o.count, o.t.data(), o.x.data(), o.y.data(), o.capacity,
                                     &dx, &dy, o.dir.data(), o.dir_capacity, 7),
              0);
    // The handles run along (50, 0) and (50, 2), and atan(2 / 50) is under the limit of 5 degrees.
    EXPECT_EQ(o.t[3], 15); // 2.3 degrees
    // The handle arrives along (0, -50) and the straight piece leaves along (-100, -50), about 63
    // degrees apart, so the tangent label cannot stand.
    EXPECT_EQ(o.t[6], 13); // a handle against a straight piece at 45 degrees
}

TEST(EditMovePointsMulti, CubicDragScalesOnlyTheCurveSide)
{
    // Point 3 sits between a curve (before) and a straight piece (after).
    EditOutline o({{12, 0, 0}, {14, 0, 50}, {14, 50, 100}, {13, 100, 100}, {13, 200, 100},
                   {13, 200, 0}, {13, 0, 0}},
                  4);
    // Only the joint is marked; its two handles have to follow through the scaling, not through
    // marks of their own.
    o.marks[3] = 1;
    float dx = 10, dy = 20;
    ASSERT_EQ(edit_move_points_multi(2, &o.count, o.t.data(), o.x.data(), o.y.data(), o.capacity,
                                     &dx, &dy, o.dir.data(), o.dir_capacity, o.marks.data()),
              0);
    // Handles scaled about the anchor (0, 0): x by 110/100, y by 120/100.
    EXPECT_TRUE(same_points(o.points(), {{12, 0, 0}, {14, 0, 60}, {14, 55, 120}, {13, 110, 120},
                                         {13, 200, 100}, {13, 200, 0}, {13, 0, 0}}));
}

} // namespace
