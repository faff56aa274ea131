// The glyph editor's drag modes: contour stepping, the constrained move and
// handle drags as tables, the curve-handle move, and the drag memory of the
// curve drag, which belongs to one character and segment.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "char_fixture.h"
#include "outline/char_contours.h"
#include "outline/drag_modes.h"

namespace {

// Marks are written straight into the array that rws_char_marks hands out, with no bounds check
// here, so each index must be a point of the glyph. The edit calls in these tests take no point
// index and find their target through these marks.
void mark_only(rws_char *ch, const std::vector<int32_t> &points)
{
    rws_char_set_selection_kind(ch, RWS_SELECT_POINTS);
    int32_t *m = rws_char_marks(ch, 3);
    for (int32_t p : points)
        m[p] = 1;
}

// A closed cubic contour: a quarter curve from (0, 0) to (100, 100), then
// two straight sides.
const std::vector<P> kQuarter = {{12, 0, 0},    {14, 0, 55},  {14, 45, 100},
                                 {13, 100, 100}, {13, 100, 0}, {13, 0, 0}};

}  // namespace

TEST(ContourStep, CyclicOnClosedContoursBoundedOnOpenOnes)
{
    // On a closed contour the first and last index are the same place, so the period is l - f and
    // a step landing there reports the last index. From 2 by 7 with 0..4: 9 mod 4 gives 1; from 2
    // by -6 gives 0, reported as 4. On an open contour a step beyond either end gives -1, and the
    // one-point contour 3..3 stays at 3.
    struct Case {
        int32_t f, l, closed, k, s, want;
    } cases[] = {
        {0, 4, 1, 1, -1, 4}, {0, 4, 1, 4, 1, 1}, {0, 4, 1, 0, 1, 1}, {0, 4, 1, 0, -1, 3},
        {0, 4, 1, 2, 7, 1},  {0, 4, 1, 2, -6, 4}, {5, 9, 1, 6, -2, 8}, {0, 4, 0, 0, -1, -1},
        {0, 4, 0, 4, 1, -1}, {0, 4, 0, 2, 2, 4},  {3, 3, 1, 3, 1, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rwb_contour_step(c.f, c.l, c.closed, c.k, c.s), c.want)
            << c.f << ".." << c.l << (c.closed ? " closed" : " open") << " k " << c.k << " s "
            << c.s;
    const int16_t types[] = {12, 14, 14, 15, 13};
    // The contour start is stored as 12 but reported as 13 here, closed or open. An index outside
    // 0..4 gives 0, which is none of the stored types.
    struct TypeCase {
        int32_t closed, k, want;
    } types_cases[] = {{1, 0, 13}, {0, 0, 13}, {1, 3, 15}, {1, 5, 0}, {1, -1, 0}};
    // A closed contour's start takes the type of its last point, so a 15 stored there has to show
    // up at index 0.
    const int16_t tangent_close[] = {12, 14, 14, 13, 15};
    EXPECT_EQ(rwb_contour_point_type(0, 4, 1, tangent_close, 0), 15);
    for (const TypeCase &c : types_cases)
        EXPECT_EQ(rwb_contour_point_type(0, 4, c.closed, types, c.k), c.want) << c.k;
}

TEST(ConstrainedMove, PointsSlideAlongTheirConstraintLines)
{
    // Each wanted position is the delta projected onto the line the point may slide on. The
    // tangent point at (50, 0) sits between neighbours on y = 0, so (10, 10) leaves (60, 0). The
    // first control at (0, 55) has a vertical handle and turns (5, 10) into (0, 65). The open
    // contour's start has no such line and takes the whole (5, 5).
    struct Case {
        const char *what;
        std::vector<P> pts;
        int32_t marked;
        float dx, dy, want_x, want_y;
    } cases[] = {
        {"corner moves freely", kQuarter, 4, 7, -3, 107, -3},
        {"tangent point along its neighbours",
         {{12, 0, 0}, {15, 50, 0}, {13, 100, 0}, {13, 50, 80}, {13, 0, 0}}, 1, 10, 10, 60, 0},
        {"first control along its handle", kQuarter, 1, 5, 10, 0, 65},
        {"second control along its handle", kQuarter, 2, -5, 10, 40, 100},
        {"open start is a corner",
         {{12, 0, 0}, {14, 0, 30}, {14, 30, 60}, {13, 60, 60}}, 0, 5, 5, 5, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CharPtr ch = make_char(RWS_KIND_CUBIC, 1000, c.pts);
        mark_only(ch.get(), {c.marked});
        ASSERT_EQ(rwb_move_selected_points_prop(ch.get(), c.dx, c.dy), 0);
        EXPECT_NEAR(ch->xs[c.marked], c.want_x, 1e-3);
        EXPECT_NEAR(ch->ys[c.marked], c.want_y, 1e-3);
    }
    // A first control straight above its start keeps x and gains length.
    CharPtr ch = make_char(RWS_KIND_CUBIC, 1000,
                           {{12, 0, 0}, {14, 0, 30}, {14, 40, 60}, {13, 60, 60}, {13, 0, 0}});
    mark_only(ch.get(), {1});
    rwb_move_selected_points_prop(ch.get(), 5, 10);
    EXPECT_FLOAT_EQ(ch->xs[1], 0);
    EXPECT_FLOAT_EQ(ch->ys[1], 40);
}

TEST(HandleDrag, PartnerHandleChangesLengthByTheSameAmount)
{
    // Start handle (0, 0) -> (0, 55), end handle (100, 100) -> (45, 100).
    struct Case {
        // Both handles start 55 long. Dragging the first control by (3, 10) counts only the 10
        // along its vertical handle, so both become 65 and the second control lands at x = 100 -
        // 65 = 35. With both marked, -5 shortens each handle to 50 once; a second application
        // would put the second control at x = 55 instead of 50.
        const char *what;
        std::vector<int32_t> marked;
        float dx, dy;
        P c1, c2;
    } cases[] = {
        {"near handle lengthened by 10", {1}, 3, 10, {14, 0, 65}, {14, 35, 100}},
        {"second control dragged", {2}, -10, 4, {14, 0, 65}, {14, 35, 100}},
        {"both marked: the first moves, the second once", {1, 2}, 0, -5, {14, 0, 50},
         {14, 50, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CharPtr ch = make_char(RWS_KIND_CUBIC, 1000, kQuarter);
        mark_only(ch.get(), c.marked);
        ASSERT_EQ(rwb_move_selected_points_handles(ch.get(), c.dx, c.dy), 0);
        EXPECT_NEAR(ch->xs[1], c.c1.x, 1e-3);
        EXPECT_NEAR(ch->ys[1], c.c1.y, 1e-3);
        EXPECT_NEAR(ch->xs[2], c.c2.x, 1e-3);
        EXPECT_NEAR(ch->ys[2], c.c2.y, 1e-3);
    }
    int32_t frame[RWB_FRAME_SIZE];
    const int16_t t[] = {12, 14, 14, 13, 13, 13};
    const int32_t marks[] = {0, 1, 1, 0, 0, 0};
    // With both controls marked, index 2 yields no frame and index 1 does, so a walk over the
    // marked points treats the segment a single time.
    EXPECT_EQ(rwb_handle_frame(t, marks, 0, 5, 1, 2, frame), 0);
    EXPECT_EQ(frame[RWB_FRAME_HANDLE], -1);
    EXPECT_EQ(rwb_handle_frame(t, marks, 0, 5, 1, 1, frame), 1);
    EXPECT_EQ(frame[RWB_FRAME_NEAR_ON], 5);  // the start, seen as its closing twin
    EXPECT_EQ(frame[RWB_FRAME_FAR_ON], 3);
}

TEST(MoveCurveHandles, OnlyAtACurveSegment)
{
    CharPtr ch = make_char(RWS_KIND_CUBIC, 1000, kQuarter);
    mark_only(ch.get(), {4});
    // The location names the segment by its start index, then gives a position: segment 3 is the
    // straight side from (100, 100) to (100, 0). The refusal returns 1 and must leave the existing
    // mark in place.
    rwb_location straight{3, 0, 100, 50};
    EXPECT_EQ(rwb_move_curve_handles(ch.get(), &straight, 5, 5), 1);
    EXPECT_EQ(ch->marks[4], 1);
    rwb_location curve{0, 0, 30, 70};
    // The two controls move independently here: the delta (3, 10) adds 10 to the vertical first
    // handle and 3 to the x of the horizontal second one. Success also clears the marks, including
    // the unrelated one on point 4.
    EXPECT_EQ(rwb_move_curve_handles(ch.get(), &curve, 3, 10), 0);
    EXPECT_NEAR(ch->ys[1], 65, 1e-3);
    EXPECT_NEAR(ch->xs[2], 48, 1e-3);
    EXPECT_EQ(rws_char_count_marked(ch.get()), 0);
    // The same curve location is refused for a glyph of this other kind, so the result depends on
    // the glyph kind as well as on the segment.
    CharPtr vq = make_char(RWS_KIND_PELION, 1000, kQuarter);
    EXPECT_EQ(rwb_move_curve_handles(vq.get(), &curve, 1, 1), 1);
}

TEST(DragCurve, AcceptsSmallStepsAndRestoresOnlyItsOwnSegment)
{
    // With controls (0, 55) and (45, 100), the midpoint is x = (3 * 45 + 100) / 8 = 29.375 and y =
    // (3 * 55 + 3 * 100 + 100) / 8 = 70.625.
    rwb_location at{0, 0, 29.375f, 70.625f};  // the curve at t = 0.5
    CharPtr a = make_char(RWS_KIND_CUBIC, 1000, kQuarter);
    ASSERT_EQ(rwb_drag_curve(a.get(), &at, -2, 2), 0);
    EXPECT_GT(a->ys[1], 55.0f);  // pulled outwards: both handles longer
    EXPECT_LT(a->xs[2], 45.0f);
    const float accepted_c1 = a->ys[1];

    // Another glyph with the same segment start: a step onto the chord
    // flattens the handles and is refused; its own controls come back.
    CharPtr b = make_char(RWS_KIND_CUBIC, 1000, kQuarter);
    // Outline and segment start equal those of the first glyph, so the character code is what has
    // to keep the two drag memories apart.
    b->code = 66;
    // A refused step still returns 0; the refusal shows only in the unchanged coordinates.
    ASSERT_EQ(rwb_drag_curve(b.get(), &at, 30, -30), 0);
    EXPECT_EQ(b->ys[1], 55.0f);
    EXPECT_EQ(b->xs[2], 45.0f);

    // Back on the first glyph, a refused step restores what it accepted.
    ASSERT_EQ(rwb_drag_curve(a.get(), &at, 30, -30), 0);
    // The comparison is exact because the restored value must be the accepted one itself, not one
    // recomputed from the curve.
    EXPECT_EQ(a->ys[1], accepted_c1);

    rwb_location straight{3, 0, 100, 50};
    EXPECT_EQ(rwb_drag_curve(a.get(), &straight, 1, 1), 1);
    EXPECT_EQ(rwb_drag_curve(a.get(), nullptr, 1, 1), 1);
}

TEST(MoveSelected, EntriesReportWhetherTheEditRan)
{
    CharPtr ch = make_char(RWS_KIND_PELION, 1000, kQuarter);
    // These entries return 1 when no edit ran and 0 when one did.
    EXPECT_EQ(rwb_move_selected_points(ch.get(), 1, 1), 1);  // no marks
    EXPECT_EQ(rwb_move_selected_points_single(ch.get(), 1, 1), 1);
    mark_only(ch.get(), {3});
    EXPECT_EQ(rwb_move_selected_points_single(ch.get(), 10, 0), 0);
    EXPECT_FLOAT_EQ(ch->xs[3], 110);
    // Nothing is marked again between the two moves, so the mark on point 3 must survive the first
    // one.
    EXPECT_EQ(rwb_move_selected_points(ch.get(), 0, 5), 0);
    EXPECT_FLOAT_EQ(ch->ys[3], 105);
}
