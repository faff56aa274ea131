// The engine core and the stems it reports: the mode word, curved stems of
// an O, round dots, mixed stems, the pair table, sub-groups and the
// result builder.
#include "stem_test_support.h"

#include "stems/stem_core.h"
#include "stems/stem_core_pairlists.h"
#include "stems/stem_curved.h"
#include "stems/stem_mixed.h"
#include "stems/stem_recognition.h"
#include "stems/stem_result.h"

#include <cmath>
#include <vector>

using namespace stemtest;

namespace {

const double kPi = 3.14159265358979;

// An ellipse of n curve points starting at its rightmost point;
// counter-clockwise or clockwise.
void ellipse(Outline *o, float cx, float cy, float rx, float ry, int n, bool ccw)
{
    std::vector<std::pair<float, float>> pts;
    for (int k = 0; k < n; ++k) {
        const double a = (ccw ? 1 : -1) * 2 * kPi * k / n;
        pts.emplace_back((float)(cx + rx * std::cos(a)), (float)(cy + ry * std::sin(a)));
    }
    o->polygon(pts, 14);
}

// A recognition run over a small outline, released at the end.
struct Recognised {
    StemRecognitionRun run{};
    int32_t rc = -1;
    Recognised(const Outline &o, float upm, int16_t mode = 0, std::vector<int32_t> classes = {})
    {
        if (classes.empty())
            classes.assign(std::max(o.contours, 1), -1);
        const std::vector<int32_t> zeros(classes.size(), 0);
        const int32_t n = o.size(), tolerance = 0;
        rc = stem_recognise(&run, &mode, &tolerance, &n, classes.data(), zeros.data(), o.t.data(),
                            o.x.data(), o.y.data(), &upm);
    }
    ~Recognised() { stem_recognition_release(&run); }
    const StemPointArrays &a() const { return run.points.arrays; }
    // Dependent extremum points (not mixed) with their reference points.
    std::vector<std::pair<int32_t, int32_t>> curved() const
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int32_t p = 0; p < run.points.point_count; ++p) {
            const int32_t f = a().point_flags[p];
            if ((f & PF_LINKED) && !(f & (PF_MIXED_V | PF_MIXED_H)) &&
                (f & (PF_XMIN | PF_XMAX | PF_YMIN | PF_YMAX)))
                out.emplace_back(p, a().point_link[p]);
        }
        return out;
    }
};

Outline letter_o(float stroke)
{
    Outline o;
    ellipse(&o, 500, 400, 400, 400, 16, true);
    ellipse(&o, 500, 400, 400 - stroke, 400 - stroke, 16, false);
    return o;
}

using StemCore = StemStateTest;

}  // namespace

TEST(StemModeWord, DecodesAsTheTableSays)
{
    struct Case {
        int16_t word;
        int16_t after, negative, flag10000, flag1000, kind;
    };
    const Case cases[] = {
        {9990, 0, -10, 1, 0, 0},  {10990, 0, -10, 1, 1, 0}, {957, 0, -43, 0, 1, 0},
        {956, 956, 0, 0, 0, 0},   {-5, 5, -5, 0, 0, 0},     {-41, 0, -40, 0, 0, 1},
        {-42, 0, -40, 0, 0, 2},   {0, 0, 0, 0, 0, 0},       {1, 1, 0, 0, 0, 0},
        {-9, 9, -9, 0, 0, 0},     {-10, 0, -10, 0, 0, 0},   {9956, 8956, 0, 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        StemModeInfo m{};
        stem_decode_mode(c.word, &m);
        EXPECT_EQ(m.word, c.after);
        EXPECT_EQ(m.negative, c.negative);
        EXPECT_EQ(m.flag10000, c.flag10000);
        EXPECT_EQ(m.flag1000, c.flag1000);
        EXPECT_EQ(m.diag_kind, c.kind);
    }
}

// The core over a real outline in each of these modes: the word it leaves,
// the factors of the parameter record and the global scale factors.
TEST_F(StemCore, ModeWordRuns)
{
    struct Case {
        int16_t word, after;
        double x_factor;   // afterwards; the run starts with 2 and 3
        float scale_x;     // global factor afterwards
        int16_t switches;
    };
    const Case cases[] = {
        {9990, 0, 1.0, 2, 3}, {10990, 0, 1.0, 2, 3}, {957, 0, 1.0, 2, 1},
        {956, 956, 2, 0, 1},  {-5, 5, 2, 0, 1},       {-41, 0, 1.0, 0, 1},
    };
    Outline o;
    o.rect(0, 0, 100, 1000);
    ellipse(&o, 500, 500, 200, 300, 16, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        StemRun r;
        ASSERT_EQ(r.load(o, 1000), 0);
        r.params.x_factor = 2;
        r.params.y_factor = 3;
        int16_t word = c.word;
        const float heights[4] = {0, 0, 0, 0};
        EXPECT_EQ(stem_core(&word, &r.points, &r.segments, &r.lines, &r.pairs, &r.result,
                            &r.params, &r.coords, heights),
                  0);
        EXPECT_EQ(word, c.after);
        EXPECT_EQ(r.params.x_factor, c.x_factor);
        EXPECT_EQ(stem_scale_x(), c.scale_x);
        EXPECT_EQ(stem_switches(), c.switches);
        EXPECT_FALSE(stem_engine_active());
        // The fitting modes leave no alignment list behind.
        EXPECT_EQ(r.params.fit_list.pairs, nullptr);
        // Every mode recognises the bar.
        EXPECT_EQ(r.result.n_vstems, 1);
    }
}

TEST_F(StemCore, BusyEngineAndTinyOutlines)
{
    Outline o;
    o.rect(0, 0, 100, 1000);
    {
        ASSERT_EQ(stem_engine_enter(), 0);
        Recognised r(o, 1000);
        EXPECT_EQ(r.rc, 5); // the core refuses a second run
        stem_engine_leave();
    }
    Outline one;
    one.t = {12};
    one.x = {5};
    one.y = {5};
    one.contours = 1;
    Recognised r(one, 1000);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.run.result.n_stems, 0);
    EXPECT_EQ(r.run.result.n_xext, 0);
}

// An O of two all-curve contours: each round stroke is a curved stem whose
// outer extremum is the reference of the inner one.  Below 100 units there
// are none, whatever the units per em.
TEST_F(StemCore, CurvedStemsOfAnO)
{
    struct Case {
        float stroke, upm;
        size_t stems;
    };
    for (const Case &c : {Case{120, 1000, 4}, Case{80, 1000, 0}, Case{80, 15000, 0}}) {
        SCOPED_TRACE(c.stroke);
        Recognised r(letter_o(c.stroke), c.upm);
        ASSERT_EQ(r.rc, 0);
        const auto stems = r.curved();
        EXPECT_EQ(stems.size(), c.stems);
        for (const auto &s : stems) {
            const int32_t inner = s.first, outer = s.second;
            EXPECT_GE(inner, 17); // points of the inner contour
            EXPECT_LT(outer, 17);
            EXPECT_TRUE(r.a().point_flags[outer] & PF_CONVEX);
            EXPECT_TRUE(r.a().point_flags[inner] & PF_CONCAVE);
            const double d = std::hypot(r.a().x[outer] - r.a().x[inner],
                                        r.a().y[outer] - r.a().y[inner]);
            EXPECT_NEAR(d, c.stroke, 1e-3);
        }
        if (c.stems == 4) {
            EXPECT_EQ(r.run.result.n_xext_linked, 2);
            EXPECT_EQ(r.run.result.n_yext_linked, 2);
        }
    }
}

// The two contours form one sub-group when the second's class is odd; with
// an even class they are apart and the strokes are no stems.
TEST_F(StemCore, SubGroupsFollowTheContourClass)
{
    struct Case {
        std::vector<int32_t> classes;
        size_t stems;
    };
    for (const Case &c : {Case{{-1, -1}, 4}, Case{{-1, -2}, 0}, Case{{1, 3}, 4}, Case{{1, 2}, 0}}) {
        Recognised r(letter_o(120), 1000, 0, c.classes);
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(r.curved().size(), c.stems) << c.classes[0] << " " << c.classes[1];
    }
}

// A near circle of curve points is a round dot; a taller ellipse is not,
// and neither pairs its (all convex) extrema.
TEST_F(StemCore, RoundDots)
{
    struct Case {
        float rx, ry;
        int32_t dot;
    };
    for (const Case &c : {Case{150, 150, 0}, Case{150, 225, STEM_NOT_FOUND},
                          Case{150, 190, 0}}) {
        SCOPED_TRACE(c.ry);
        Outline o;
        ellipse(&o, 500, 500, c.rx, c.ry, 8, true);
        StemRun t;
        ASSERT_EQ(t.load(o, 1000), 0);
        ASSERT_EQ(t.classify(), 0);
        const int32_t range[2] = {0, t.points.point_count - 1};
        int32_t four[4] = {-1, -1, -1, -1};
        EXPECT_EQ(stem_is_round_dot(&t.points.arrays, range, four), c.dot);
        if (c.dot == 0) {
            EXPECT_EQ(t.points.arrays.y[four[0]], 500 + c.ry);
            EXPECT_EQ(t.points.arrays.x[four[2]], 500 - c.rx);
        }
        Recognised r(o, 1000);
        ASSERT_EQ(r.rc, 0);
        EXPECT_TRUE(r.curved().empty());
    }
}

Outline half_disc()
{
    Outline o;
    o.t.push_back(12);
    o.x.push_back(100);
    o.y.push_back(500);
    o.t.push_back(13);
    o.x.push_back(100);
    o.y.push_back(0);
    for (int k = 1; k < 8; ++k) {
        const double a = kPi * k / 8;
        o.t.push_back(14);
        o.x.push_back((float)(100 + 80 * std::sin(a)));
        o.y.push_back((float)(250 - 250 * std::cos(a)));
    }
    o.t.push_back(13);
    o.x.push_back(100);
    o.y.push_back(500);
    o.contours = 1;
    return o;
}

// A straight left side facing a round right side: a mixed vertical stem of
// the side and the free x maximum, in recognition and in grid fitting
// (where a copy of the extremum joins the straight edges).
TEST_F(StemCore, MixedVerticalStem)
{
    const Outline o = half_disc();
    for (int16_t mode : {0, -5}) {
    SCOPED_TRACE(mode);
    Recognised r(o, 1000, mode);
    ASSERT_EQ(r.rc, 0);
    const StemResultTable &res = r.run.result;
    EXPECT_EQ(res.n_xext_mixed, 1);
    const int32_t top = 5; // the x maximum at (180, 250)
    ASSERT_EQ(r.a().x[top], 180);
    EXPECT_TRUE(r.a().point_flags[top] & PF_MIXED_V);
    // The straight side's first point depends on the extremum, 80 away.
    const int32_t side = o.size() - 1;
    EXPECT_TRUE(r.a().point_flags[side] & PF_MIXED_V);
    EXPECT_TRUE(r.a().point_flags[side] & PF_LINKED);
    EXPECT_EQ(r.a().point_link[side], top);
    EXPECT_EQ(r.a().x[top] - r.a().x[side], 80);
    // Recognition: the mixed side is its own vertical record.  Fitting:
    // the extremum's copy is the reference of the side, a stem of -80.
    ASSERT_EQ(res.n_vstems, 1);
    EXPECT_EQ(res.type[0], 2);
    EXPECT_EQ(res.p1[0], mode == 0 ? side : top);
    EXPECT_EQ(res.p3[0], side);
    EXPECT_EQ(res.width[0], mode == 0 ? 0 : -80);
    }
}

// A copy goes after the entries at or below its position; indices at or
// above the insertion move up with their entries.
TEST(StemMixedCopy, InsertionKeepsIndices)
{
    struct Case {
        double pos;
        int32_t at, keep_after;
    };
    for (const Case &c : {Case{15, 1, 3}, Case{20, 2, 3}, Case{35, 3, 2}, Case{5, 0, 3}}) {
        SCOPED_TRACE(c.pos);
        StemEdgeList l{};
        ASSERT_EQ(stem_edges_new(&l, 3), 0);
        l.used = 3;
        for (int i = 0; i < 3; ++i)
            l.items[i].pos = 10.0 * (i + 1);
        l.items[2].partner = 1;
        ASSERT_EQ(stem_edge_add_link(2, 1, &l), 0);
        StemEdge x{};
        x.pos = c.pos;
        x.point1 = 7;
        x.flags = EF_RIGHT | EF_USED | EF_REFERENCE;
        int32_t keep = 2, at = -1;
        ASSERT_EQ(stem_insert_edge_copy(&l, &x, &keep, &at), 0);
        EXPECT_EQ(at, c.at);
        EXPECT_EQ(keep, c.keep_after);
        ASSERT_EQ(l.used, 4);
        EXPECT_EQ(l.items[at].flags, EF_RIGHT | EF_COPY);
        EXPECT_EQ(l.items[at].point1, 7);
        EXPECT_EQ(l.items[at].link_count, 0);
        // The entry at 20 and its dependent at 30, wherever they went.
        const int32_t e20 = c.at <= 1 ? 2 : 1, e30 = c.at <= 2 ? 3 : 2;
        EXPECT_EQ(l.items[e30].partner, e20);
        ASSERT_EQ(l.items[e20].link_count, 1);
        EXPECT_EQ(l.items[e20].links[0], e30);
        for (int i = 1; i < 4; ++i)
            EXPECT_LE(l.items[i - 1].pos, l.items[i].pos);
        stem_edges_free(&l);
    }
}

// Pair-table records: a stem with its two edges, free-standing edges with
// themselves; widths signed.
TEST_F(StemCore, PairTableRecords)
{
    Outline o;
    o.rect(0, 0, 100, 1000);
    Recognised r(o, 1000);
    ASSERT_EQ(r.rc, 0);
    const StemResultTable &res = r.run.result;
    ASSERT_EQ(res.n_hstems, 2);
    ASSERT_EQ(res.n_vstems, 1);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(res.type[k], 1);
        EXPECT_EQ(res.p1[k], res.p3[k]);
        EXPECT_EQ(res.p2[k], res.p4[k]);
        EXPECT_EQ(res.width[k], 0);
    }
    EXPECT_EQ(res.type[2], 2);
    EXPECT_EQ(std::fabs(res.width[2]), 100);
    EXPECT_EQ(res.width[2], res.x3[2] - res.x1[2]);
    EXPECT_EQ(res.x1[2], res.x2[2]);
    EXPECT_EQ(res.x3[2], res.x4[2]);
    EXPECT_EQ(res.n_stems, 3);
}

namespace {

// Tables with room for n points, and setters for the builder's inputs.
struct Tables {
    StemRun r;
    explicit Tables(int32_t n)
    {
        Outline o;
        for (int32_t i = 0; i < n; ++i) {
            o.t.push_back(i == 0 ? 12 : 13);
            o.x.push_back(0);
            o.y.push_back(0);
        }
        o.contours = 1;
        EXPECT_EQ(r.load(o, 1000), 0);
    }
    void point(int32_t j, double x, double y, int32_t flags)
    {
        r.points.arrays.x[j] = x;
        r.points.arrays.y[j] = y;
        r.points.arrays.point_flags[j] = flags;
    }
    // A horizontal pair: first edge (p1, p2) at y1, second (p3, p4) at y3
    // from x3 to x4.
    void hpair(int32_t p1, int32_t p2, double y1, int32_t p3, int32_t p4, double y3, double x3,
               double x4)
    {
        StemPairTable &t = r.pairs;
        const int32_t k = t.h_count++;
        t.h_p1[k] = p1;
        t.h_p2[k] = p2;
        t.h_p3[k] = p3;
        t.h_p4[k] = p4;
        t.h_y1[k] = t.h_y2[k] = y1;
        t.h_y3[k] = t.h_y4[k] = y3;
        t.h_x3[k] = x3;
        t.h_x4[k] = x4;
    }
    int32_t build()
    {
        return stem_build_result(&r.points, &r.lines, &r.segments, &r.pairs, &r.result);
    }
};

}  // namespace

// Runs of horizontal pairs with one first edge start with the longest
// second edge; equal lengths keep their order; widths are signed.
TEST(StemResultBuilder, LongestPartnerFirst)
{
    struct Case {
        const char *name;
        double len_a1, len_a2;
        std::vector<int32_t> order; // second-edge first points of the stems
    };
    const Case cases[] = {
        {"A2 longer", 100, 300, {2, 4, 6}},
        {"equal", 200, 200, {4, 2, 6}},
        {"A1 longer", 300, 100, {4, 2, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tables t(8);
        t.hpair(0, 1, 0, 4, 5, 50, 0, c.len_a1);
        t.hpair(0, 1, 0, 2, 3, -40, 0, c.len_a2);
        t.hpair(6, 7, 500, 6, 7, 500, 0, 10);
        ASSERT_EQ(t.build(), 0);
        ASSERT_EQ(t.r.result.n_hstems, 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(t.r.result.p3[k], c.order[k]) << k;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(t.r.result.width[k], t.r.result.y3[k] - t.r.result.y1[k]);
    }
}

// Point lists, diagonal segments, the type-5 width and point types.
TEST(StemResultBuilder, PointListsSegmentsAndTypes)
{
    Tables t(8);
    t.point(0, 0, 0, PF_DLINE | PF_CORNER);
    t.point(1, 100, 100, PF_DLINE | PF_CORNER | PF_CURVE);
    t.point(2, 100, 200, PF_DLINE | PF_CURVE);          // same x as 1: no segment
    t.point(3, 50, 50, PF_XMIN | PF_MIXED_V | PF_TANGENT);
    t.point(4, 60, 60, PF_YMAX | PF_LINKED);
    t.point(5, 70, 70, PF_AUX15 | PF_AUX14);
    t.point(6, 10, 10, PF_DLINE);
    t.point(7, 20, 20, PF_DLINE); // the last point never starts a segment
    StemSegmentTable &s = t.r.segments;
    s.t5_count = 1;
    s.t5_p1[0] = 0;
    s.t5_p2[0] = 1;
    s.t5_p3[0] = 2;
    s.t5_p4[0] = 3;
    // Edges y = 0 and y = 50 from x 0 to 100.
    s.t5_x1s[0] = 0, s.t5_y1s[0] = 0, s.t5_x1e[0] = 100, s.t5_y1e[0] = 0;
    s.t5_x2s[0] = 0, s.t5_y2s[0] = 50, s.t5_x2e[0] = 100, s.t5_y2e[0] = 50;
    ASSERT_EQ(t.build(), 0);
    const StemResultTable &r = t.r.result;
    EXPECT_EQ(r.n_dsegs, 2); // (0, 1) and (6, 7)
    EXPECT_EQ(r.dseg_p1[0], 0);
    EXPECT_EQ(r.dseg_p1[1], 6);
    EXPECT_EQ(r.n_xext, 1);
    EXPECT_EQ(r.n_xext_mixed, 1);
    EXPECT_EQ(r.n_yext, 1);
    EXPECT_EQ(r.n_yext_linked, 1);
    EXPECT_EQ(r.n_aux15, 1);
    EXPECT_EQ(r.n_aux14, 1);
    ASSERT_EQ(r.n_stems, 1);
    EXPECT_EQ(r.type[0], 5);
    EXPECT_NEAR(r.width[0], 50, 1e-6);
    EXPECT_EQ(r.t1[0], 13); // corner wins over curve
    EXPECT_EQ(r.t2[0], 13);
    EXPECT_EQ(r.t3[0], 14);
    EXPECT_EQ(r.t4[0], 15);
}

// Pair stems carry the point types of their four points as every other kind.
TEST(StemResultBuilder, PairStemsCarryPointTypes)
{
    Tables t(4);
    t.point(0, 0, 0, PF_CORNER | PF_CURVE);
    t.point(1, 100, 0, PF_CURVE);
    t.point(2, 100, 50, PF_TANGENT);
    t.point(3, 0, 50, 0);
    t.hpair(0, 1, 0, 2, 3, 50, 100, 0);
    StemPairTable &v = t.r.pairs;
    v.v_count = 1;
    v.v_p1[0] = 3, v.v_p2[0] = 2, v.v_p3[0] = 1, v.v_p4[0] = 0;
    ASSERT_EQ(t.build(), 0);
    const StemResultTable &r = t.r.result;
    ASSERT_EQ(r.n_stems, 2);
    const int16_t want[2][4] = {{13, 14, 15, 12}, {12, 15, 14, 13}};
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(r.type[k], k + 1);
        const int16_t got[4] = {r.t1[k], r.t2[k], r.t3[k], r.t4[k]};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(got[i], want[k][i]) << "stem " << k << " point " << i;
    }
}

// More stems than the table's entries: refused, the stem counts stay 0.
TEST(StemResultBuilder, MoreStemsThanEntries)
{
    Tables t(2);
    t.hpair(0, 1, 0, 0, 1, 0, 0, 1);
    t.hpair(0, 1, 0, 0, 1, 0, 0, 1);
    t.r.pairs.v_count = 1;
    EXPECT_EQ(t.build(), STEM_ERR_FULL);
    EXPECT_EQ(t.r.result.n_stems, 0);
    EXPECT_EQ(t.r.result.n_hstems, 0);
}

// The older core: plain recognition whatever the word (offsets aside), and
// the extremum pairs of each direction.
TEST_F(StemCore, OlderCorePairLists)
{
    struct Case {
        const char *name;
        int16_t word, after;
        bool round; // an O besides the bar
        int32_t y_pairs, x_pairs;
    };
    const Case cases[] = {
        {"O, mode 0", 0, 0, true, 2, 2},
        {"O, mode -10 stays", -10, -10, true, 2, 2},
        {"O, mode 10001 reads 1", 10001, 1, true, 2, 2},
        {"bar alone: no extrema", 0, 0, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Outline o = c.round ? letter_o(120) : Outline{};
        o.rect(1200, 0, 1300, 1000);
        StemRun r;
        ASSERT_EQ(r.load(o, 1000), 0);
        r.params.x_factor = 2;
        StemPairLists lists{};
        int16_t word = c.word;
        EXPECT_EQ(stem_core_pairlists(&word, &r.points, &r.segments, &r.lines, &r.pairs,
                                      &r.result, &r.params, &r.coords, nullptr, nullptr, &lists),
                  0);
        EXPECT_EQ(word, c.after);
        EXPECT_EQ(r.params.x_factor, 2); // never a fitting or scaling mode
        EXPECT_EQ(stem_scale_x(), 0);
        EXPECT_EQ(stem_switches(), 1);
        EXPECT_FALSE(stem_engine_active());
        EXPECT_EQ(r.result.n_vstems, 1);
        EXPECT_EQ(lists.lists[0].count, c.y_pairs);
        EXPECT_EQ(lists.lists[1].count, c.x_pairs);
        // Each pair joins a point of the outer contour of the O and one of
        // its inner contour, at the same extremum.
        for (int l = 0; l < 2; ++l)
            for (int32_t i = 0; i < lists.lists[l].count; ++i) {
                const int32_t a = lists.lists[l].pairs[2 * i], b = lists.lists[l].pairs[2 * i + 1];
                EXPECT_NE(a < 17, b < 17);
                const double *along = l == 0 ? r.points.arrays.x : r.points.arrays.y;
                EXPECT_NEAR(along[a], along[b], 1e-3);
            }
        stem_pair_lists_free(&lists);
    }
}

TEST(StemOlderCore, PairsOfSinglyLinkedExtrema)
{
    struct Case {
        const char *name;
        std::vector<std::vector<int32_t>> links; // per entry
        std::vector<int32_t> pairs;              // of point1 values (10 + index)
    };
    const Case cases[] = {
        {"mutual single links give two pairs", {{1}, {0}}, {10, 11, 11, 10}},
        {"two links give none, the partners one each", {{1, 2}, {0}, {0}}, {11, 10, 12, 10}},
        {"no links", {{}, {}}, {}},
        {"a link past the list is skipped", {{7}, {0}}, {11, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<StemEdge> items(c.links.size());
        std::vector<std::vector<int32_t>> links = c.links;
        for (size_t i = 0; i < items.size(); ++i) {
            items[i].point1 = (int32_t)(10 + i);
            items[i].link_count = (int16_t)links[i].size();
            items[i].links = links[i].data();
        }
        StemEdgeList list{(int32_t)items.size(), (int32_t)items.size(), items.data()};
        StemPairList out{};
        ASSERT_EQ(stem_collect_extremum_pairs(&list, &out), 0);
        EXPECT_EQ(std::vector<int32_t>(out.pairs, out.pairs + 2 * out.count), c.pairs);
        StemPairLists all{{out, {}}};
        stem_pair_lists_free(&all);
    }
}

TEST(StemOlderCore, ModeWordKeepsNegativeValues)
{
    struct Case {
        int16_t word, after, flag10000, flag1000;
    } cases[] = {{-10, -10, 0, 0}, {10001, 1, 1, 0}, {9990, -10, 1, 0}, {957, -43, 0, 1},
                 {-41, -41, 0, 0}, {956, 956, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        StemModeInfo m{};
        stem_decode_mode_old(c.word, &m);
        EXPECT_EQ(m.word, c.after);
        EXPECT_EQ(m.negative, 0);
        EXPECT_EQ(m.diag_kind, 0);
        EXPECT_EQ(m.flag10000, c.flag10000);
        EXPECT_EQ(m.flag1000, c.flag1000);
    }
}
