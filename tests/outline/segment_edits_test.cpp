// Cubic and quadratic segment edits: splits against fontTools' references,
// the split and line-curve change at a position, and deletes with merging.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "edit_fixture.h"
#include "outline/cubic_edit.h"
#include "outline/quadratic_edit.h"

namespace {

// One reference record: in and out hold coordinates flattened as x, y, x, y, so point k sits at 2k
// and 2k + 1. A cubic record needs 8 numbers in and 10 out, a quadratic one 6 and 6, because the
// tests index them directly.
struct SplitRef {
    std::string kind;
    float t = 0;
    std::vector<float> in, out;
};

// Parses lines of the form "kind t inputs : outputs". A file that cannot be opened gives an empty
// list and no error here; the record counts checked at the end of both split tests turn that into
// a failure.
std::vector<SplitRef> load_split_refs()
{
    std::vector<SplitRef> refs;
    std::ifstream f(std::string(GW_TEST_DATA) + "/outline/split_references.txt");
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream s(line);
        SplitRef r;
        s >> r.kind >> r.t;
        std::string tok;
        bool after = false;
        while (s >> tok) {
            // The colon must stand alone between blanks. In "3:" std::stof would read 3 and drop
            // the rest, after would stay false, and the outputs would be appended to the inputs.
            if (tok == ":")
                after = true;
            else
                (after ? r.out : r.in).push_back(std::stof(tok));
        }
        refs.push_back(r);
    }
    return refs;
}

TEST(SegmentSplit, CubicMatchesSplitCubicAtT)
{
    int n = 0;
    for (const SplitRef &r : load_split_refs()) {
        // Both kinds share one fixture, so each test picks its own records and counts them.
        if (r.kind != "cubic")
            continue;
        ++n;
        const float x4[4] = {r.in[0], r.in[2], r.in[4], r.in[6]};
        const float y4[4] = {r.in[1], r.in[3], r.in[5], r.in[7]};
        // Five points come back because the segment's two ends do not change: two controls, the
        // split point at index 2, two controls. Control x values 0, 0, 100, 100 split at 0.5 give
        // 0, 25, 50, 75, 100.
        float ox[5], oy[5];
        cubic_split_at(x4, y4, r.t, ox, oy);
        for (int k = 0; k < 5; ++k) {
            EXPECT_NEAR(ox[k], r.out[2 * k], 1e-4) << "t " << r.t << " point " << k;
            EXPECT_NEAR(oy[k], r.out[2 * k + 1], 1e-4) << "t " << r.t << " point " << k;
        }
    }
    // Without the count an empty or partly read fixture would pass, as the loop would compare
    // little or nothing.
    EXPECT_EQ(n, 12);
}

// The split point is the segment's own point; the controls come from the
// crossing of the old control lines with the direction towards the curve
// point 0.01 further on, a chord rather than the tangent, so they stay a
// little off the exact halves (largest deviation over the fixture 0.83
// units on segments of about 150 units).
TEST(SegmentSplit, QuadraticAgainstSplitQuadraticAtT)
{
    int n = 0;
    double worst = 0;
    for (const SplitRef &r : load_split_refs()) {
        if (r.kind != "quad")
            continue;
        ++n;
        const float x3[3] = {r.in[0], r.in[2], r.in[4]}, y3[3] = {r.in[1], r.in[3], r.in[5]};
        // Three points come back: control, split point, control. Index 1 is held to 1e-4, whereas
        // indices 0 and 2 only feed the worst deviation.
        float ox[3], oy[3];
        qq_split_at(x3, y3, r.t, ox, oy);
        EXPECT_NEAR(ox[1], r.out[2], 1e-4);
        EXPECT_NEAR(oy[1], r.out[3], 1e-4);
        // The cast makes each difference a double, the type of worst; std::max over a braced list
        // needs one common type.
        for (int k : {0, 2})
            worst = std::max({worst, std::fabs(ox[k] - static_cast<double>(r.out[2 * k])),
                              std::fabs(oy[k] - static_cast<double>(r.out[2 * k + 1]))});
    }
    EXPECT_EQ(n, 12);
    // The limit lies just above the deviation recorded for the fixture, so a change that makes the
    // controls less exact fails here, and the printed figure shows how much room is left.
    EXPECT_LT(worst, 1.0);
    std::printf("quadratic split: largest control deviation from splitQuadraticAtT %.4f\n", worst);
}

// A split at the end of a segment has no tangent crossing with its first
// control line: the control is taken on that line, not from garbage.
TEST(SegmentSplit, QuadraticSplitAtEndKeepsControlsOnTheLines)
{
    // At t = 0 the split point is the segment's start, so the first control and the new point both
    // fall on (0, 0).
    const float x3[3] = {0, 50, 100}, y3[3] = {0, 100, 0};
    float ox[3], oy[3];
    qq_split_at(x3, y3, 0.0f, ox, oy);
    EXPECT_FLOAT_EQ(ox[0], 0.0f);
    EXPECT_FLOAT_EQ(oy[0], 0.0f);
    EXPECT_FLOAT_EQ(ox[1], 0.0f);
    EXPECT_FLOAT_EQ(oy[1], 0.0f);
    // Only finiteness is asked of the second control: its exact place is not fixed by this test,
    // but a division by a vanishing length would show up as infinity or NaN.
    EXPECT_TRUE(std::isfinite(ox[2]) && std::isfinite(oy[2]));
}

const std::vector<P> kArc = {{12, 0, 0}, {14, 0, 55}, {14, 45, 100}, {13, 100, 100},
                             {13, 100, 0}, {13, 0, 0}};

// Calls cubic_split_point with a position near the outline and compares the status and the whole
// list. In the curve case the position (50, 40) leads to the point at t = 0.5, where y = 0.75 * 50
// = 37.5; it enters as type 15 between two new controls. On the straight piece (40, -3) drops to
// its foot (40, 0), which enters as a plain 13. Status 1 goes with an unchanged list.
TEST(CubicSplitPoint, PointListsPerCase)
{
    struct Case {
        const char *name;
        std::vector<P> in;
        float px, py;
        int32_t status;
        std::vector<P> out;
    } cases[] = {
        {"curve at its middle",
         {{12, 0, 0}, {14, 0, 50}, {14, 100, 50}, {13, 100, 0}, {13, 0, 0}},
         50, 40, 0,
         {{12, 0, 0}, {14, 0, 25}, {14, 25, 37.5f}, {15, 50, 37.5f}, {14, 75, 37.5f},
          {14, 100, 25}, {13, 100, 0}, {13, 0, 0}}},
        {"straight piece",
         {{12, 0, 0}, {13, 100, 0}, {13, 100, 100}, {13, 0, 0}},
         40, -3, 0,
         {{12, 0, 0}, {13, 40, 0}, {13, 100, 0}, {13, 100, 100}, {13, 0, 0}}},
        // The cubic search takes no straight piece whose foot lies outside it.
        {"foot beyond a straight end", {{12, 0, 0}, {13, 100, 0}}, 120, 1, 1,
         {{12, 0, 0}, {13, 100, 0}}},
        {"nothing located", {{12, 0, 0}}, 5, 5, 1, {{12, 0, 0}}},
    };
    for (const Case &c : cases) {
        EditOutline o(c.in, 8);
        EXPECT_EQ(cubic_split_point(&o.count, o.t.data(), o.x.data(), o.y.data(), o.capacity,
                                    c.px, c.py),
                  c.status)
            << c.name;
        EXPECT_TRUE(same_points(o.points(), c.out)) << c.name;
    }
}

// The same function turns a line into a curve and a curve back into a line, depending on what it
// finds at the position. The new controls lie at the thirds of the line, 30 and 60 on a length of
// 90, so the shape does not change.
TEST(OttedBeK5, LineCurveChangeBothWays)
{
    EditOutline o({{12, 0, 0}, {13, 90, 0}, {13, 0, 90}, {13, 0, 0}}, 8);
    ASSERT_EQ(otted_be_k5(&o.count, o.t.data(), o.x.data(), o.y.data(), o.capacity, 45, -2), 0);
    EXPECT_TRUE(same_points(o.points(), {{12, 0, 0}, {14, 30, 0}, {14, 60, 0}, {13, 90, 0},
                                         {13, 0, 90}, {13, 0, 0}}));
    // Works on the result of the first call: the position now meets a curve, whose two controls
    // are dropped while its ends stay.
    ASSERT_EQ(otted_be_k5(&o.count, o.t.data(), o.x.data(), o.y.data(), o.capacity, 45, -2), 0);
    EXPECT_TRUE(same_points(o.points(), {{12, 0, 0}, {13, 90, 0}, {13, 0, 90}, {13, 0, 0}}));
    // A segment with a single control is left alone with a note.
    EditOutline bad({{12, 0, 0}, {14, 50, 50}, {13, 100, 0}, {13, 100, -50}, {13, 0, 0}}, 8);
    // The edit works in place, so the points have to be copied before the call.
    const std::vector<P> before = bad.points();
    testing::internal::CaptureStdout();
    otted_be_k5(&bad.count, bad.t.data(), bad.x.data(), bad.y.data(), bad.capacity, 68, 14);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(same_points(bad.points(), before));
    // The text is compared whole, newline included, so rewording the message breaks this test.
    EXPECT_EQ(out, "otted_be_k5, internal error.\n");
}

// Every insertion checks its room first and leaves the list as it was.
TEST(SegmentInsertions, FullListReturns17Unchanged)
{
    // The captureless lambdas convert to plain function pointers, which lets three edits with
    // different positions share one table. The member room is the spare space given to
    // EditOutline.
    struct Case {
        const char *name;
        std::vector<P> in;
        int32_t room;
        int32_t (*edit)(EditOutline &);
    } cases[] = {
        {"cubic split +3", {{12, 0, 0}, {14, 0, 50}, {14, 100, 50}, {13, 100, 0}, {13, 0, 0}}, 3,
         [](EditOutline &o) {
             return cubic_split_point(&o.count, o.t.data(), o.x.data(), o.y.data(), o.capacity, 50,
                                      40);
         }},
        {"line to curve +2", {{12, 0, 0}, {13, 90, 0}, {13, 0, 90}, {13, 0, 0}}, 2,
         [](EditOutline &o) {
             return otted_be_k5(&o.count, o.t.data(), o.x.data(), o.y.data(), o.capacity, 45, -2);
         }},
        {"quadratic split +2", {{12, 0, 0}, {14, 50, 100}, {13, 100, 0}, {13, 0, 0}}, 2,
         [](EditOutline &o) {
             return splitqq(&o.count, o.t.data(), o.x.data(), o.y.data(), o.capacity, 50, 45);
         }},
    };
    for (const Case &c : cases) {
        // Room equal to the number of added points is still refused: the cubic split adds 3 and
        // returns 17 with room 3.
        EditOutline o(c.in, c.room);
        EXPECT_EQ(c.edit(o), 17) << c.name;
        EXPECT_TRUE(same_points(o.points(), c.in)) << c.name;
        // One place more is enough, which pins the limit from both sides: the same split succeeds
        // with room 4. A check loosened or tightened by one fails one of the two calls.
        EditOutline roomy(c.in, c.room + 1);
        EXPECT_EQ(c.edit(roomy), 0) << c.name;
    }
}

// Marks go in by point index and the result comes out in separate arrays. Marking control 2 also
// removes control 1, leaving a straight piece. Marking the split point 3 stretches the outer
// controls back, (0, 25) to (0, 50) and (100, 25) to (100, 50); this merge is compared within one
// unit, the other cases within 1e-3.
TEST(CubicDelete, MarkedPointsPerCase)
{
    struct Case {
        const char *name;
        std::vector<P> in;
        std::vector<int> marked;
        std::vector<P> out;
        float tol;
    } cases[] = {
        {"a control takes its partner",
         {{12, 0, 0}, {14, 0, 50}, {14, 100, 50}, {13, 100, 0}, {13, 50, -50}, {13, 0, 0}},
         {2},
         {{12, 0, 0}, {13, 100, 0}, {13, 50, -50}, {13, 0, 0}},
         1e-3f},
        // The halves of a split merge back into the curve they came from.
        {"on-curve point between two curves",
         {{12, 0, 0}, {14, 0, 25}, {14, 25, 37.5f}, {15, 50, 37.5f}, {14, 75, 37.5f},
          {14, 100, 25}, {13, 100, 0}, {13, 0, 0}},
         {3},
         {{12, 0, 0}, {14, 0, 50}, {14, 100, 50}, {13, 100, 0}, {13, 0, 0}},
         1.0f},
        {"a corner between straight pieces",
         {{12, 0, 0}, {13, 50, 0}, {13, 100, 0}, {13, 100, 100}, {13, 0, 0}},
         {1},
         {{12, 0, 0}, {13, 100, 0}, {13, 100, 100}, {13, 0, 0}},
         1e-3f},
    };
    for (const Case &c : cases) {
        EditOutline o(c.in, 8);
        for (int i : c.marked)
            o.marks[i] = 1;
        // The output arrays are sized at twice the input count, although these cases only shrink
        // the list.
        std::vector<int16_t> ot(2 * o.count);
        std::vector<float> ox(2 * o.count), oy(2 * o.count);
        // Carries the input count into the call and the output count back, so the result must be
        // read up to n and not up to o.count.
        int32_t n = o.count;
        EXPECT_EQ(cubic_delete_points(1, &n, o.t.data(), o.x.data(), o.y.data(), o.dir.data(),
                                      o.dir_capacity, o.marks.data(), ot.data(), ox.data(),
                                      oy.data()),
                  0);
        std::vector<P> got;
        for (int32_t i = 0; i < n; ++i)
            got.push_back({ot[i], ox[i], oy[i]});
        EXPECT_TRUE(same_points(got, c.out, c.tol)) << c.name;
        // The deletion must not write to its input arrays, unlike the split functions, which edit
        // in place.
        EXPECT_TRUE(same_points(o.points(), c.in)) << c.name << ": input changed";
    }
}

TEST(QuadraticSplit, CurveAddsControlCornerControl)
{
    // The curve's middle lies at (50, 50), since y = 2 * 0.25 * 100. The new corner goes there
    // with a control on either side, so 4 points become 6.
    EditOutline o({{12, 0, 0}, {14, 50, 100}, {13, 100, 0}, {13, 0, 0}}, 8);
    ASSERT_EQ(splitqq(&o.count, o.t.data(), o.x.data(), o.y.data(), o.capacity, 50, 45), 0);
    // Has to stop the test on a mismatch, because the loop below reads six entries.
    ASSERT_EQ(o.count, 6);
    const int16_t want[6] = {12, 14, 13, 14, 13, 13};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(o.t[i], want[i]) << i;
    EXPECT_NEAR(o.x[2], 50, 0.05);
    EXPECT_NEAR(o.y[2], 50, 0.05);
    EXPECT_FLOAT_EQ(o.x[4], 100); // the old end two places on
    // A straight piece gets a corner at the foot; a foot beyond gives 2.
    EditOutline s({{12, 0, 0}, {13, 100, 0}}, 4);
    // The foot at x = 130 lies past the end at 100. The outline must survive this refusal, as the
    // next call splits the same one.
    EXPECT_EQ(splitqq(&s.count, s.t.data(), s.x.data(), s.y.data(), s.capacity, 130, 2), 2);
    EXPECT_EQ(splitqq(&s.count, s.t.data(), s.x.data(), s.y.data(), s.capacity, 30, 2), 0);
    EXPECT_TRUE(same_points(s.points(), {{12, 0, 0}, {13, 30, 0}, {13, 100, 0}}));
}

// Compares both the resulting points and the printed trace. In the merging case the outer control
// lines rise 3 per unit from (0, 0) and from (100, 0) towards each other, so they cross at (50,
// 150), the new control. A contour that loses its start gets type 12 on the next point, and a
// two-point contour vanishes, leaving n at 0.
TEST(QuadraticDelete, MarkedPointsPerCase)
{
    struct Case {
        const char *name;
        std::vector<P> in;
        std::vector<int> marked;
        std::vector<P> out;
        const char *trace;
    } cases[] = {
        {"corner between two controls merges them",
         {{12, 0, 0}, {14, 20, 60}, {13, 50, 80}, {14, 80, 60}, {13, 100, 0}, {13, 0, 0}},
         {2},
         {{12, 0, 0}, {14, 50, 150}, {13, 100, 0}, {13, 0, 0}},
         "Fall 4 - punkt 2"},
        {"open contour loses its start",
         {{12, 0, 0}, {13, 50, 0}, {13, 50, 50}},
         {0},
         {{12, 50, 0}, {13, 50, 50}},
         "Fall 3 - punkt 0"},
        {"two-point contour goes", {{12, 0, 0}, {13, 50, 0}}, {1}, {}, "Fall 1 - punkt 1"},
        {"point beside one control and one corner",
         {{12, 0, 0}, {14, 50, 50}, {13, 100, 0}, {13, 100, -50}, {13, 0, 0}},
         {2},
         {{12, 0, 0}, {14, 50, 50}, {13, 100, -50}, {13, 0, 0}},
         nullptr},
    };
    for (const Case &c : cases) {
        EditOutline o(c.in, 8);
        for (int i : c.marked)
            o.marks[i] = 1;
        std::vector<int16_t> ot(2 * o.count);
        std::vector<float> ox(2 * o.count), oy(2 * o.count);
        int32_t n = o.count;
        testing::internal::CaptureStdout();
        const int32_t st = qqdelpoints(1, &n, o.t.data(), o.x.data(), o.y.data(), o.capacity,
                                       o.dir.data(), o.dir_capacity, o.marks.data(), ot.data(),
                                       ox.data(), oy.data());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(st, 0) << c.name;
        std::vector<P> got;
        for (int32_t i = 0; i < n; ++i)
            got.push_back({ot[i], ox[i], oy[i]});
        EXPECT_TRUE(same_points(got, c.out)) << c.name;
        // One entry line per input point before anything else.
        size_t lines = 0, at = 0;
        // Stepping at past the match start keeps find from returning the same entry again, which
        // would loop without end.
        while ((at = out.find("qqdelpoints entry", at)) != std::string::npos) {
            ++lines;
            ++at;
        }
        EXPECT_EQ(lines, c.in.size()) << c.name;
        // A null trace asks for the opposite: no case line may be printed at all.
        if (c.trace)
            EXPECT_NE(out.find(c.trace), std::string::npos) << c.name << "\n" << out;
        else
            EXPECT_EQ(out.find("Fall"), std::string::npos) << c.name << "\n" << out;
    }
}

// Parallel outer control lines have no crossing: the merged control goes to
// the middle of the two old controls instead of to garbage.
TEST(QuadraticDelete, ParallelControlLinesUseTheMiddle)
{
    EditOutline o({{12, 0, 0}, {14, 0, 50}, {13, 50, 50}, {14, 100, 50}, {13, 100, 0},
                   {13, 0, 0}},
                  8);
    // Gives the on-curve point type 15, so the merge is also run for that type; the table above
    // marks a 13.
    o.t[2] = 15;
    // E D and A F are the verticals x = 0 and x = 100.
    o.marks[2] = 1;
    std::vector<int16_t> ot(2 * o.count);
    std::vector<float> ox(2 * o.count), oy(2 * o.count);
    int32_t n = o.count;
    testing::internal::CaptureStdout();
    qqdelpoints(1, &n, o.t.data(), o.x.data(), o.y.data(), o.capacity, o.dir.data(),
                o.dir_capacity, o.marks.data(), ot.data(), ox.data(), oy.data());
    // Ends the capture and drops the text; only the points matter here. The controls (0, 50) and
    // (100, 50) average to (50, 50).
    testing::internal::GetCapturedStdout();
    std::vector<P> got;
    for (int32_t i = 0; i < n; ++i)
        got.push_back({ot[i], ox[i], oy[i]});
    EXPECT_TRUE(same_points(got, {{12, 0, 0}, {14, 50, 50}, {13, 100, 0}, {13, 0, 0}}));
}

} // namespace
