// Cutting and pasting selections between characters: splices keep marks
// with their points, pasted outlines equal a direct conversion whatever the
// units and kinds, and the runs of a point selection become the contours
// the glyph editor expects.
#include <gtest/gtest.h>

#include <vector>

#include "char_fixture.h"
#include "edit_fixture.h"
#include "outline/char_contours.h"
#include "outline/conversion_entries.h"
#include "outline/selection_transfer.h"

namespace {

// A closed contour of five points: the last repeats the start's coordinates as type 13. Contour n
// of several joined squares therefore begins at index 5n, which the index checks below rely on.
std::vector<P> square(float x0, float y0, float s)
{
    return {{12, x0, y0}, {13, x0 + s, y0}, {13, x0 + s, y0 + s}, {13, x0, y0 + s}, {13, x0, y0}};
}

// Plain joining is enough to make several contours, because each part opens with a type 12 point.
std::vector<P> concat(std::vector<std::vector<P>> parts)
{
    std::vector<P> out;
    for (auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<P> points_of(rws_char *ch)
{
    std::vector<P> out;
    for (int32_t i = 0; i < ch->point_count; ++i)
        out.push_back({ch->types[i], ch->xs[i], ch->ys[i]});
    return out;
}

// The kind is set first because it decides whether an index in the marks means a point or a
// contour. Only as many marks as the list holds are written, so callers pass one for each point or
// contour.
void set_marks(rws_char *ch, int32_t kind, const std::vector<int32_t> &marks)
{
    rws_char_set_selection_kind(ch, kind);
    int32_t *m = rws_char_marks(ch, 3);
    for (size_t i = 0; i < marks.size(); ++i)
        m[i] = marks[i];
}

// The caller gives the length, since it depends on the selection kind. The marks must exist: a
// character without them has a null pointer here.
std::vector<int32_t> marks_of(rws_char *ch, int32_t n)
{
    return std::vector<int32_t>(ch->marks, ch->marks + n);
}

}  // namespace

// The change d is passed by pointer: positive opens a gap, negative removes, and it comes back as
// what was really done. With 8 elements and p = 5 only three can go, so -10 returns as -3.
TEST(SpliceArray, DeltaIsClampedToTheElementsThere)
{
    struct Case {
        int32_t p, d, want_d;
        std::vector<int16_t> want;
    } cases[] = {
        {5, -10, -3, {1, 2, 3, 4, 5}},        // three left from p = n - 3
        {2, -2, -2, {1, 2, 5, 6, 7, 8}},      // a gap closed inside
        {8, -2, 0, {1, 2, 3, 4, 5, 6, 7, 8}}, // nothing at or after n
        {20, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0}}, // beyond n: opened at the end
        {1, 1, 1, {1, 0, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case &c : cases) {
        CharPtr ch = make_char(RWS_KIND_CUBIC, 1000, {});
        // Makes room for eight elements in a character built from no points; the splice is then
        // told the length 8 as an argument.
        rws_char_resize(ch.get(), RWS_GROW, 8);
        for (int16_t i = 0; i < 8; ++i)
            ch->types[i] = static_cast<int16_t>(i + 1);
        int32_t d = c.d;
        EXPECT_EQ(rwb_splice_array(ch.get(), RWB_ARRAY_TYPES, 8, 2, c.p, &d), 0);
        EXPECT_EQ(d, c.want_d) << c.p << " " << c.d;
        // The length compared comes from the expected list, so it also covers the zeros in an
        // opened gap.
        EXPECT_EQ(std::vector<int16_t>(ch->types, ch->types + c.want.size()), c.want);
    }
    // A null character is answered with a status and is not dereferenced.
    EXPECT_EQ(rwb_splice_points(nullptr, 0, 1), RWS_NO_OBJECT);
}

TEST(SpliceArray, GrowingKeepsEveryArrayAndMarkWithItsPoint)
{
    CharPtr ch = make_char(RWS_KIND_CUBIC, 1000, square(0, 0, 10));
    set_marks(ch.get(), RWS_SELECT_POINTS, {0, 1, 0, 1, 0});
    // Inserting as many points as the capacity holds cannot fit beside the five already there, so
    // the arrays are forced to grow.
    const int32_t cap = ch->point_capacity;
    // Marks and points are spliced by separate calls with the same position and amount; leaving
    // one out would put the marks beside the wrong points.
    ASSERT_EQ(rwb_splice_marks(ch.get(), 2, cap), 0);
    ASSERT_EQ(rwb_splice_points(ch.get(), 2, cap), 0);
    EXPECT_EQ(ch->point_count, 5 + cap);
    EXPECT_GE(ch->point_capacity, 5 + cap);
    EXPECT_EQ(ch->marks[1], 1);
    EXPECT_EQ(ch->marks[2], 0);
    // The mark of old point 3 has moved by cap exactly once, which shows that splicing the points
    // does not shift the marks again.
    EXPECT_EQ(ch->marks[cap + 3], 1);
    EXPECT_EQ(ch->xs[cap + 2], 10.0f);
    EXPECT_EQ(ch->ys[cap + 2], 10.0f);
}

TEST(RemoveSelectedContours, MarksStayWithTheirContours)
{
    const auto three = concat({square(0, 0, 10), square(100, 0, 20), square(200, 0, 30)});
    {
        CharPtr ch = make_char(RWS_KIND_CUBIC, 1000, three, 300, 0);
        set_marks(ch.get(), RWS_SELECT_CONTOURS, {0, 1, 1});
        // Removes by index whatever the marks say: contour 0 is unmarked and still goes, and the
        // marks of the other two move down by one.
        ASSERT_EQ(rwb_remove_contour(ch.get(), 0), 0);
        EXPECT_EQ(rws_char_contour_count(ch.get()), 2);
        EXPECT_EQ(marks_of(ch.get(), 2), (std::vector<int32_t>{1, 1}));
        EXPECT_EQ(ch->xs[0], 100.0f);
    }
    {
        CharPtr ch = make_char(RWS_KIND_CUBIC, 1000, three, 300, 0);
        set_marks(ch.get(), RWS_SELECT_CONTOURS, {1, 0, 1});
        // Contours 0 and 2 go. Marks and points must shift together during the removals, or the
        // survivor at x = 100 would inherit a neighbour's mark.
        ASSERT_EQ(rwb_remove_selected_contours(ch.get()), 0);
        EXPECT_EQ(points_of(ch.get()).size(), 5u);
        EXPECT_EQ(ch->xs[0], 100.0f);
        EXPECT_EQ(ch->marks[0], 0);
        // The glyph keeps its origin: lsb follows the new xmin.
        EXPECT_DOUBLE_EQ(rws_char_get_lsb(ch.get()), 100.0);
    }
    {
        CharPtr ch = make_char(RWS_KIND_CUBIC, 1000, three, 300, 7);
        set_marks(ch.get(), RWS_SELECT_CONTOURS, {0, 0, 0});
        // Marks that are all zero count as success with nothing changed, and the lsb of 7 must not
        // be recomputed to another value.
        ASSERT_EQ(rwb_remove_selected_contours(ch.get()), 0);
        EXPECT_EQ(ch->point_count, 15);
        EXPECT_DOUBLE_EQ(rws_char_get_lsb(ch.get()), 7.0);
    }
    {
        // Point selection: the marks of the removed points go.
        CharPtr ch = make_char(RWS_KIND_CUBIC, 1000, three, 300, 0);
        std::vector<int32_t> m(15, 0);
        m[2] = m[7] = m[12] = 1;
        set_marks(ch.get(), RWS_SELECT_POINTS, m);
        // Contour 1 owns points 5 to 9, so mark 7 disappears and mark 12 moves to 12 - 5 = 7.
        ASSERT_EQ(rwb_remove_contour(ch.get(), 1), 0);
        EXPECT_EQ(marks_of(ch.get(), 10),
                  (std::vector<int32_t>{0, 0, 1, 0, 0, 0, 0, 1, 0, 0}));
    }
}

// Pasting into an empty character of another kind or units gives what the
// conversion gives, placed by the origin.
TEST(AppendSelected, AcrossUnitsAndKindsEqualsDirectConversion)
{
    // The target takes kind and units from the case while the source is made cubic each time;
    // points selects which of the two append functions runs.
    struct Case {
        int32_t kind, units;
        bool points;
    } cases[] = {{RWS_KIND_CUBIC, 1000, false}, {RWS_KIND_CUBIC, 2000, false},
                 {RWS_KIND_PELION, 1000, false}, {RWS_KIND_QUADRATIC, 1000, false},
                 {RWS_KIND_QUADRATIC, 2048, false}, {RWS_KIND_PELION, 2000, false},
                 {RWS_KIND_CUBIC, 2000, true}, {RWS_KIND_QUADRATIC, 1000, true},
                 {RWS_KIND_PELION, 1000, true}};
    for (const char *label : {"lmr10/O", "lmr10/B"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(label) + " kind " + std::to_string(c.kind) + " units " +
                         std::to_string(c.units) + (c.points ? " points" : " contours"));
            CharPtr src = glyph_char(label, RWS_KIND_CUBIC);
            // The reference is a clone, because the conversion changes its character in place and
            // the source is still needed for the paste.
            CharPtr direct(rws_char_clone(src.get()));
            ASSERT_EQ(rwb_convert(direct.get(), c.units, c.kind, 0, nullptr), 0);
            // The direct conversion leaves the outline where it was, whereas the paste puts the
            // source's origin, xmin minus lsb, on that of the empty target. The difference is lsb
            // minus xmin, and only x is affected.
            const float dx = static_cast<float>(rws_char_get_lsb(direct.get()) -
                                                rws_char_get_xmin(direct.get()));

            CharPtr target = make_char(c.kind, c.units, {});
            if (c.points) {
                // Point marks need one entry per point, contour marks one per contour, so the two
                // branches size their lists differently.
                set_marks(src.get(), RWS_SELECT_POINTS, std::vector<int32_t>(src->point_count, 1));
                ASSERT_EQ(rwb_append_selected_points(target.get(), src.get(), nullptr), 0);
            } else {
                set_marks(src.get(), RWS_SELECT_CONTOURS,
                          std::vector<int32_t>(rws_char_contour_count(src.get()), 1));
                ASSERT_EQ(rwb_append_selected_contours(target.get(), src.get(), nullptr), 0);
            }
            // Stops here on a mismatch, since the loop reads the target at the reference's
            // indices.
            ASSERT_EQ(target->point_count, direct->point_count);
            for (int32_t i = 0; i < direct->point_count; ++i) {
                EXPECT_EQ(target->types[i], direct->types[i]) << i;
                EXPECT_NEAR(target->xs[i], direct->xs[i] + dx, 1e-3) << i;
                EXPECT_NEAR(target->ys[i], direct->ys[i], 1e-3) << i;
            }
            // Even a paste by points leaves a contour selection behind, with the pasted contours
            // marked, so the user can go on working with them as a whole.
            EXPECT_EQ(rws_char_get_selection_kind(target.get()), RWS_SELECT_CONTOURS);
            EXPECT_EQ(rws_char_count_marked(target.get()),
                      rws_char_contour_count(direct.get()));
        }
    }
}

TEST(AppendSelectedContours, SameKindCopiesShiftedByTheOrigin)
{
    // With xmin 10 and lsb 10 the source's origin is 0.
    CharPtr src = make_char(RWS_KIND_CUBIC, 1000, concat({square(10, 0, 10), square(50, 0, 10)}),
                            100, 10);
    CharPtr target = make_char(RWS_KIND_CUBIC, 1000, square(300, 300, 5), 400, 100);
    set_marks(src.get(), RWS_SELECT_CONTOURS, {0, 1});
    ASSERT_EQ(rwb_append_selected_contours(target.get(), src.get(), nullptr), 0);
    // target origin 300 - 100 = 200, source origin 0: dx = 200.
    ASSERT_EQ(target->point_count, 10);
    // The target's own five points come first, so the pasted contour starts at index 5, and 50 +
    // 200 = 250. Its y stays 0 although the target lies at 300: the origin shifts x only.
    EXPECT_EQ(target->xs[5], 250.0f);
    EXPECT_EQ(target->ys[6], 0.0f);
    // The contour already there ends up unmarked and the pasted one marked.
    EXPECT_EQ(marks_of(target.get(), 2), (std::vector<int32_t>{0, 1}));

    // Nothing marked: points stay, the marks are fresh, contour selection.
    CharPtr none = make_char(RWS_KIND_CUBIC, 1000, square(0, 0, 5));
    set_marks(none.get(), RWS_SELECT_POINTS, {1, 1, 1, 1, 1});
    set_marks(src.get(), RWS_SELECT_CONTOURS, {0, 0});
    ASSERT_EQ(rwb_append_selected_contours(none.get(), src.get(), nullptr), 0);
    EXPECT_EQ(none->point_count, 5);
    // The old point marks are discarded instead of being read as contour marks, which would select
    // contours by point indices.
    EXPECT_EQ(none->marks, nullptr);
    EXPECT_EQ(rws_char_get_selection_kind(none.get()), RWS_SELECT_CONTOURS);

    // Pasting a character into itself duplicates the marked contour.
    set_marks(src.get(), RWS_SELECT_CONTOURS, {1, 0});
    // Source and target are one object here, so growing the target may move the arrays being read.
    // Equal origins give no shift: the copy starts at index 10 with x = 10.
    ASSERT_EQ(rwb_append_selected_contours(src.get(), src.get(), nullptr), 0);
    EXPECT_EQ(src->point_count, 15);
    EXPECT_EQ(src->xs[10], 10.0f);

    // A scan target refuses the conversion.
    CharPtr scan = make_char(RWS_KIND_SCAN, 1000, {});
    // After the self-paste the source has three contours and needs three marks.
    set_marks(src.get(), RWS_SELECT_CONTOURS, {1, 0, 0});
    EXPECT_EQ(rwb_append_selected_contours(scan.get(), src.get(), nullptr), RWS_UNSUPPORTED);
}

// Consecutive marked points form a run, and in an empty target a run becomes a contour whose first
// point turns into type 12. The wrapping case marks 3, 4, 0 and 1, but points 4 and 0 are the same
// place, so four marks give three points: (0, 100), (0, 0), (100, 0).
TEST(AppendSelectedPoints, RunsBecomeContoursOrContinueTheTarget)
{
    const std::vector<P> sq = square(0, 0, 100);
    struct Case {
        const char *what;
        std::vector<int32_t> marks;
        std::vector<P> want;
    } cases[] = {
        {"fully marked closed contour", {1, 1, 1, 1, 1},
         {{12, 0, 0}, {13, 100, 0}, {13, 100, 100}, {13, 0, 100}, {13, 0, 0}}},
        {"an inner run", {0, 1, 1, 0, 0}, {{12, 100, 0}, {13, 100, 100}}},
        {"a run wrapping over the start", {1, 1, 0, 1, 1},
         {{12, 0, 100}, {13, 0, 0}, {13, 100, 0}}},
        {"closing point marked, first not: not pasted", {0, 1, 1, 0, 1},
         {{12, 100, 0}, {13, 100, 100}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CharPtr src = make_char(RWS_KIND_CUBIC, 1000, sq);
        set_marks(src.get(), RWS_SELECT_POINTS, c.marks);
        CharPtr target = make_char(RWS_KIND_CUBIC, 1000, {});
        ASSERT_EQ(rwb_append_selected_points(target.get(), src.get(), nullptr), 0);
        // A tolerance of 0 asks for exact coordinates, as neither kind nor units change.
        EXPECT_TRUE(same_points(points_of(target.get()), c.want, 0)) << show(points_of(target.get()));
    }
}

// Half a curve cannot be pasted, so the mark on control 3 is widened to points 1 to 4: both ends
// and both controls. The first end, a 13 in the source, has to open the new contour as 12.
TEST(AppendSelectedPoints, MarkedControlPastesItsWholeSegment)
{
    const std::vector<P> pts = {{12, 0, 0},   {13, 100, 0}, {14, 130, 30}, {14, 130, 70},
                                {13, 100, 100}, {13, 0, 100}, {13, 0, 0}};
    CharPtr src = make_char(RWS_KIND_CUBIC, 1000, pts);
    set_marks(src.get(), RWS_SELECT_POINTS, {0, 0, 0, 1, 0, 0, 0});
    CharPtr target = make_char(RWS_KIND_CUBIC, 1000, {});
    ASSERT_EQ(rwb_append_selected_points(target.get(), src.get(), nullptr), 0);
    const std::vector<P> want = {{12, 100, 0}, {14, 130, 30}, {14, 130, 70}, {13, 100, 100}};
    EXPECT_TRUE(same_points(points_of(target.get()), want, 0)) << show(points_of(target.get()));
}

TEST(AppendSelectedPoints, FirstRunContinuesTheTargetAtItsMarkedPoint)
{
    // An open target ending at (50, 0); two runs from an open source.
    CharPtr target = make_char(RWS_KIND_CUBIC, 1000, {{12, 0, 0}, {13, 50, 0}}, 100, 0);
    // The mark is on the target's last point, which is what lets the first run join on.
    set_marks(target.get(), RWS_SELECT_POINTS, {0, 1});
    CharPtr src = make_char(RWS_KIND_CUBIC, 1000,
                            {{12, 0, 0}, {13, 10, 0}, {13, 20, 0}, {13, 30, 0}, {13, 40, 0}});
    set_marks(src.get(), RWS_SELECT_POINTS, {1, 1, 0, 1, 1});
    // The first run is moved so that its start meets (50, 0); that start is not repeated and its
    // next point lands at 10 + 50 = 60. The second run keeps its own place and opens a new contour
    // at (30, 0).
    ASSERT_EQ(rwb_append_selected_points(target.get(), src.get(), nullptr), 0);
    const std::vector<P> want = {{12, 0, 0}, {13, 50, 0}, {13, 60, 0}, {12, 30, 0}, {13, 40, 0}};
    EXPECT_TRUE(same_points(points_of(target.get()), want, 0)) << show(points_of(target.get()));
    EXPECT_EQ(rws_char_get_selection_kind(target.get()), RWS_SELECT_CONTOURS);
    // Only the new contour is marked; the one that was merely continued is not.
    EXPECT_EQ(marks_of(target.get(), 2), (std::vector<int32_t>{0, 1}));
}

// Checks the status for a character without marks before any are set, then deletes one corner of
// the first square, so 10 points become 9.
TEST(RemoveSelectedPoints, DeletesThroughTheEditCore)
{
    CharPtr ch = make_char(RWS_KIND_PELION, 1000, concat({square(0, 0, 100), square(200, 0, 10)}),
                           300, 0);
    EXPECT_EQ(rwb_remove_selected_points(ch.get()), 1);  // no marks: nothing to do
    set_marks(ch.get(), RWS_SELECT_POINTS, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(rwb_remove_selected_points(ch.get()), 0);
    EXPECT_EQ(ch->point_count, 9);
    // No mark may remain after the deletion; a leftover one would now stand beside a different
    // point and a second call would delete that too.
    EXPECT_EQ(rws_char_count_marked(ch.get()), 0);
    // With nothing marked there is no point to continue from, which is reported as -1.
    EXPECT_EQ(rwb_marked_join_index(ch.get()), -1);
}
