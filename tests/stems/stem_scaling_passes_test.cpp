// Scaling passes of the engine core: trimmed diagonal ends, the scaled edge
// pairs of line and segment stems (scaling and width change), their
// selection per sub-group, equal positions, re-centring and the merge of
// the straight edges into the scaled lists.
#include "stem_test_support.h"

#include "stems/stem_scaled_edges.h"
#include "stems/stem_scaled_merge.h"

#include <cmath>
#include <vector>

using namespace stemtest;

namespace {

struct Quad {
    double x[4], y[4];
};

struct TrimCase {
    const char *what;
    Quad in, out;
};

// Corners P1 P2 (first edge) and P3 P4 (second edge).
const TrimCase kTrimMovesFarEnds[] = {
    {"equal lengths, ends apart: P2 and P4 to their edge's low corner",
     {{0, -60, 10, 70}, {0, 80, 0, 80}},
     {{0, -60, 10, 10}, {0, 0, 0, 0}}},
    {"equal lengths, starts apart: P1 and P3 to their edge's low corner",
     {{-60, 0, 70, 10}, {80, 0, 80, 0}},
     {{-60, 0, 10, 10}, {0, 0, 0, 0}}},
    {"first edge twice as long: P2 halfway along its extent",
     {{0, -120, 10, 70}, {0, 160, 0, 80}},
     {{0, -60, 10, 70}, {0, 80, 0, 80}}},
    {"parallel, equal: nothing moves",
     {{0, 100, 60, 160}, {0, 300, 0, 300}},
     {{0, 100, 60, 160}, {0, 300, 0, 300}}},
    {"all four points equal: nothing moves",
     {{5, 5, 5, 5}, {7, 7, 7, 7}},
     {{5, 5, 5, 5}, {7, 7, 7, 7}}},
};

TEST(StemScaledEdges, TrimMovesFarEnds)
{
    for (const TrimCase &c : kTrimMovesFarEnds) {
        SCOPED_TRACE(c.what);
        Quad q = c.in;
        stem_trim_diagonal_ends(q.x, q.y);
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(q.x[i], c.out.x[i]) << i;
            EXPECT_DOUBLE_EQ(q.y[i], c.out.y[i]) << i;
        }
    }
}

// Line and segment tables holding diagonal pairs, and a core work record
// on them.
struct DiagRun {
    std::vector<double> lx[8], sx[8], width;
    StemLineTable lines{};
    StemSegmentTable segments{};
    StemCoreWork w{};

    DiagRun(const std::vector<Quad> &line_pairs, const std::vector<double> &widths,
            const std::vector<Quad> &segment_pairs)
    {
        fill(lx, line_pairs);
        fill(sx, segment_pairs);
        width = widths;
        double **l[8] = {&lines.t8_x1s, &lines.t8_y1s, &lines.t8_x1e, &lines.t8_y1e,
                         &lines.t8_x2s, &lines.t8_y2s, &lines.t8_x2e, &lines.t8_y2e};
        double **s[8] = {&segments.t5_x1s, &segments.t5_y1s, &segments.t5_x1e,
                         &segments.t5_y1e, &segments.t5_x2s, &segments.t5_y2s,
                         &segments.t5_x2e, &segments.t5_y2e};
        for (int i = 0; i < 8; ++i) {
            *l[i] = lx[i].data();
            *s[i] = sx[i].data();
        }
        lines.t8_width = width.data();
        lines.t8_count = (int32_t)line_pairs.size();
        segments.t5_count = (int32_t)segment_pairs.size();
        w.lines = &lines;
        w.segments = &segments;
        w.mode.negative = -10;
    }
    ~DiagRun()
    {
        for (StemEdgeList *list : {&w.scaled_x, &w.scaled_y, &w.master_x, &w.master_y})
            stem_edges_free(list);
    }
    static void fill(std::vector<double> *v, const std::vector<Quad> &pairs)
    {
        for (const Quad &q : pairs)
            for (int c = 0; c < 4; ++c) {
                v[2 * c].push_back(q.x[c]);
                v[2 * c + 1].push_back(q.y[c]);
            }
    }
    int32_t build(int32_t state)
    {
        w.state = w.saved_state = state;
        return stem_build_scaled_edges(&w);
    }
};

// A slanted bar: edges from (0, 0) to (100, 300) and from (60, 0) to
// (160, 300), stored width 100.
const Quad kBar = {{0, 100, 60, 160}, {0, 300, 0, 300}};

struct Entry {
    double pos, new_pos;
    int32_t partner;
};

void expect_entries(const StemEdgeList &l, const std::vector<Entry> &want)
{
    ASSERT_EQ(l.used, (int32_t)want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(l.items[k].pos, want[k].pos, 1e-9);
        EXPECT_NEAR(l.items[k].new_pos, want[k].new_pos, 1e-9);
        EXPECT_EQ(l.items[k].partner, want[k].partner);
    }
}

class StemScaledEdgesTest : public StemStateTest {};

// Scaling (state 1) by 1.25 in x: each corner pair keeps its centre and
// takes the factor on its half-width; the y list stays empty; the masters
// hold the same entries.
TEST_F(StemScaledEdgesTest, PairsScaleAboutTheirCentre)
{
    DiagRun r({kBar}, {100}, {});
    stem_set_scales(1.25f, 0);
    ASSERT_EQ(r.build(1), 0);
    const std::vector<Entry> want = {
        {0, -7.5, 60}, {60, 67.5, 0}, {100, 92.5, 160}, {160, 167.5, 100}};
    expect_entries(r.w.scaled_x, want);
    expect_entries(r.w.master_x, want);
    EXPECT_EQ(r.w.scaled_y.used, 0);
    EXPECT_EQ(r.w.state, 1);
}

// Width change (state 2): a negative factor asks for a target width; the
// pair's ends widen by w / 15000 and the half-width grows by half the change
// along the direction from start to start, here (1, 0).
struct WidthCase {
    float factor;
    double grow; // added to each half-width
};

const WidthCase kWidthChangeTargets[] = {
    {-200, 50},                     // target 200 for width 100: factor 2
    {-15100, (150.0 * 100 - 100) / 2}, // below -15000: w + 14900 = 15000
    {-15000, 0},                    // neither rule: the width stays
    {1.5f, 25},                     // a plain factor
};

TEST_F(StemScaledEdgesTest, WidthChangeTargets)
{
    for (const WidthCase &c : kWidthChangeTargets) {
        SCOPED_TRACE(c.factor);
        DiagRun r({kBar}, {100}, {});
        stem_set_scales(c.factor, 0);
        ASSERT_EQ(r.build(2), 0);
        const double m = 100.0 / 15000;
        expect_entries(r.w.scaled_x, {{-m, 30 - (30 + c.grow), 60},
                                      {60 + m, 30 + (30 + c.grow), 0},
                                      {100 - m, 130 - (30 + c.grow), 160},
                                      {160 + m, 130 + (30 + c.grow), 99}});
    }
}

// State -1 takes segment pairs only; with none it leaves the scaling
// states for the whole run.
TEST_F(StemScaledEdgesTest, SegmentStateWithoutPairsLeavesScaling)
{
    DiagRun r({kBar}, {100}, {});
    stem_set_scales(0, 1.25f);
    ASSERT_EQ(r.build(-1), 0);
    EXPECT_EQ(r.w.state, 0);
    EXPECT_EQ(r.w.saved_state, 0);
    EXPECT_EQ(r.w.scaled_y.items, nullptr);
    EXPECT_EQ(r.w.master_y.items, nullptr);
}

// Selection per sub-group: only the segment pairs whose four corners lie in
// the box (bounds included) come back from the masters.
struct SelectCase {
    double box[4];
    int32_t used, state;
    double first_pos;
};

const SelectCase kSelectionKeepsPairsInBox[] = {
    {{0, 0, 160, 300}, 4, -1, 0},     // the first bar, touching the box
    {{500, 0, 700, 300}, 4, -1, 500}, // the second bar
    {{-10, -10, 800, 400}, 8, -1, 0}, // both
    {{0, 0, 159, 300}, 0, 0, 0},      // none: the state falls to 0
};

TEST_F(StemScaledEdgesTest, SelectionKeepsPairsInBox)
{
    const Quad second = {{500, 600, 560, 660}, {0, 300, 0, 300}};
    for (const SelectCase &c : kSelectionKeepsPairsInBox) {
        SCOPED_TRACE(c.box[2]);
        DiagRun r({}, {}, {kBar, second});
        stem_set_scales(1.25f, 0);
        ASSERT_EQ(r.build(-1), 0);
        ASSERT_EQ(r.w.master_x.used, 8);
        for (int i = 0; i < 4; ++i)
            r.w.box[i] = c.box[i];
        ASSERT_EQ(stem_select_scaled_edges(&r.w), 0);
        EXPECT_EQ(r.w.scaled_x.used, c.used);
        EXPECT_EQ(r.w.scaled_y.used, 0);
        EXPECT_EQ(r.w.state, c.state);
        if (c.used > 0) {
            EXPECT_EQ(r.w.scaled_x.items[0].pos, c.first_pos);
        }
    }
}

// A core work record over a vertical-edge list (shared with the Edges
// fixture, which frees it).
struct VerticalRun {
    Edges e;
    StemParams params{};
    StemCoreWork w{};
    explicit VerticalRun(const std::vector<EdgeSpec> &specs) : e(specs)
    {
        params.x_factor = params.y_factor = 1;
        w.params = &params;
        w.vertical = e.l;
    }
};

// A dependent at the very position of a free edge takes that edge's target
// and leaves its reference; one per reference, and none for a reference
// with a single link.
TEST_F(StemScaledEdgesTest, EqualPositionsShareTargets)
{
    {
        VerticalRun r({{100, 100, -1}, {200, 190, 0}, {300, 290, 0}, {300, 310, -1}});
        stem_share_equal_positions(&r.w);
        EXPECT_EQ(r.e.links(0), (std::vector<int32_t>{1}));
        EXPECT_EQ(r.e[2].new_pos, 310);
        EXPECT_EQ(r.e[2].flags & (EF_DROP | EF_DEPENDENT | EF_REFERENCE), 0);
        EXPECT_EQ(r.e[1].new_pos, 190);
    }
    {
        VerticalRun r({{100, 100, -1}, {300, 290, 0}, {300, 310, -1}});
        stem_share_equal_positions(&r.w);
        EXPECT_EQ(r.e.links(0), (std::vector<int32_t>{1}));
        EXPECT_EQ(r.e[1].new_pos, 290);
    }
}

// A reference that hardly moved shifts with its longest partner by half the
// width change; every position snapped to whole units.
struct RecentreCase {
    const char *what;
    std::vector<EdgeSpec> edges;
    std::vector<double> expected;
};

TEST_F(StemScaledEdgesTest, RecentreKeepsTheCentre)
{
    const RecentreCase cases[] = {
        {"moved 0.6, one partner", {{100, 100.6, -1}, {200, 180, 0}}, {111, 190}},
        {"partner on the left", {{200, 200, -1}, {100, 120, 0}}, {190, 110}},
        {"longest partner decides, others follow",
         {{100, 100.3, -1}, {200, 180, 0, 0, 0, 100}, {210, 190, 0, 0, 0, 50}},
         {110, 190, 200}},
        {"equal lengths: the later link", {{100, 100, -1}, {200, 180, 0}, {220, 210, 0}},
         {105, 185, 215}},
        {"reference moved by 1: left alone", {{100, 101, -1}, {200, 180, 0}}, {101, 180}},
    };
    for (const RecentreCase &c : cases) {
        SCOPED_TRACE(c.what);
        VerticalRun r(c.edges);
        stem_recentre_stems(&r.w);
        EXPECT_EQ(r.e.new_positions(), c.expected);
    }
}

// The merge in the x stage (y factor 0): a reference with two partners
// gives one copy per partner, its dependents name the reference's
// position, a lone edge becomes a chain end; the chains are scaled and
// snapped, the extremum at a scaled position becomes a reference of its own
// and the extremum count is negated for the final positioning.
TEST_F(StemScaledEdgesTest, MergeFillsTheScaledLists)
{
    Edges vertical({{100, 100, -1}, {180, 180, 0}, {250, 250, 0}, {400, 400, -1}});
    Edges horizontal({{50, 52, -1}});
    Edges extrema({{300, 300, -1}, {180, 180, 0}});
    StemParams params{};
    params.x_factor = params.y_factor = 1;
    StemPointTable points{};
    StemCoreWork w{};
    w.params = &params;
    w.points = &points;
    w.point_range[0] = 0;
    w.point_range[1] = -1;
    w.mode.negative = -10;
    w.vertical = vertical.l;
    w.horizontal = horizontal.l;
    w.x_extrema = extrema.l;
    ASSERT_EQ(stem_edges_new(&w.scaled_x, 1), 0); // grows while merging
    ASSERT_EQ(stem_edges_new(&w.scaled_y, 0), 0);
    stem_set_scales(1.25f, 0);
    StemEdgeList *y_list = nullptr;
    ASSERT_EQ(stem_merge_scaled_edges(&w, &y_list), 0);
    EXPECT_EQ(y_list, &w.scaled_y);

    ASSERT_EQ(w.scaled_y.used, 1);
    EXPECT_EQ(w.scaled_y.items[0].new_pos, 52);
    EXPECT_EQ(w.scaled_y.items[0].partner, -999999);
    EXPECT_TRUE(w.scaled_y.items[0].flags & EF_CHAIN);

    std::vector<double> pos, target;
    for (int32_t k = 0; k < w.scaled_x.used; ++k) {
        pos.push_back(w.scaled_x.items[k].pos);
        target.push_back(w.scaled_x.items[k].new_pos);
    }
    EXPECT_EQ(pos, (std::vector<double>{100, 180, 250, 400}));
    for (double t : target)
        EXPECT_EQ(t, std::round(t));
    EXPECT_EQ(w.scaled_x.items[3].partner, -999999);

    EXPECT_EQ(w.x_extrema.used, -2);
    EXPECT_EQ(extrema[1].flags & (EF_REFERENCE | EF_DEPENDENT), EF_REFERENCE);
    EXPECT_EQ(extrema[0].link_count, 0);
    EXPECT_EQ(extrema[0].flags & EF_PAIRED, 0);
    stem_edges_free(&w.scaled_x);
    stem_edges_free(&w.scaled_y);
}

}  // namespace
