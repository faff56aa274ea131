// Sub-groups of the engine core whatever the order of the contours: a
// counter listed before the contour around it is measured with that
// contour, so the same glyph with its contours reordered gives the same
// stems, pair lists and fitted points.
#include "stem_glyph_support.h"
#include "stem_test_support.h"
#include "required.h"

#include "outline/contour_directory.h"
#include "outline/point_arrays.h"
#include "stems/stem_contour_order.h"
#include "stems/stem_core.h"
#include "stems/stem_core_pairlists.h"
#include "stems/stem_recognition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace stemtest;

namespace {

const double kPi = 3.14159265358979;

// Contours of a point list as (first, last) index pairs.
std::vector<std::pair<int32_t, int32_t>> contour_spans(const std::vector<int16_t> &t)
{
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (int32_t i = 0; i < (int32_t)t.size(); ++i) {
        if (t[i] == 12 || spans.empty())
            spans.push_back({i, i});
        spans.back().second = i;
    }
    return spans;
}

// The outline with its contours in the given order.
template <typename T>
std::vector<T> in_order(const std::vector<T> &values, const std::vector<int16_t> &t,
                        const std::vector<int32_t> &order)
{
    const auto spans = contour_spans(t);
    std::vector<T> out;
    for (int32_t c : order)
        out.insert(out.end(), values.begin() + spans[c].first,
                   values.begin() + spans[c].second + 1);
    return out;
}

// Nesting depth of each contour, as the contour directory gives it, with
// every contour made clockwise: so the stem-hint driver hands outlines to
// the engine, the class's parity telling an outline from a counter.
std::vector<int32_t> depths(std::vector<int16_t> &t, std::vector<float> &x,
                            std::vector<float> &y)
{
    std::vector<int16_t> dir(6 * 200 + 2);
    const int32_t n = (int32_t)t.size(), room = (int32_t)dir.size();
    int32_t status = 0, contours = 0, total = 0;
    build_contour_directory(t.data(), x.data(), y.data(), &n, dir.data(), &room, &status);
    EXPECT_EQ(status, 0);
    count_contours(dir.data(), &contours, &total);
    std::vector<int32_t> out;
    for (int32_t k = 1; k <= contours; ++k) {
        int32_t orientation = 0, cls = 0, first = 0, last = 0, st = 0;
        vq4poi(dir.data(), &k, &orientation, &cls, &first, &last, &st);
        if (orientation != -1)
            reverse_points(&first, &last, t.data(), x.data(), y.data());
        out.push_back(cls);
    }
    return out;
}

// A stem by its type, width and the positions of its two edges (each edge
// as its two ends, the two edges in ascending order), rounded to 1/100.
using StemKey = std::array<long, 10>;

long hundredths(double v)
{
    return std::lround(v * 100);
}

// Recognises the outline (classes: its nesting depths) and returns its
// axis-parallel and line stems as keys; checks on the way that every stem
// names the caller's points by their positions.
std::vector<StemKey> stems_of(std::vector<int16_t> t, std::vector<float> x,
                              std::vector<float> y, float upm, int16_t mode = 1)
{
    const std::vector<int32_t> classes = depths(t, x, y), zeros(classes.size(), 0);
    StemRecognitionRun run;
    const int32_t n = (int32_t)t.size(), tolerance = 0;
    EXPECT_EQ(stem_recognise(&run, &mode, &tolerance, &n, classes.data(), zeros.data(), t.data(),
                             x.data(), y.data(), &upm),
              0);
    std::vector<StemKey> keys;
    const StemResultTable &r = run.result;
    for (int32_t k = 0; k < r.n_stems; ++k) {
        const int32_t p[4] = {r.p1[k], r.p2[k], r.p3[k], r.p4[k]};
        const double ex[4] = {r.x1[k], r.x2[k], r.x3[k], r.x4[k]};
        const double ey[4] = {r.y1[k], r.y2[k], r.y3[k], r.y4[k]};
        if (r.type[k] == 1 || r.type[k] == 2)
            for (int e = 0; e < 4; ++e) {
                EXPECT_EQ(x[p[e]], (float)ex[e]) << "stem " << k << " point " << p[e];
                EXPECT_EQ(y[p[e]], (float)ey[e]) << "stem " << k << " point " << p[e];
            }
        std::array<long, 4> a = {hundredths(ex[0]), hundredths(ey[0]), hundredths(ex[1]),
                                 hundredths(ey[1])},
                            b = {hundredths(ex[2]), hundredths(ey[2]), hundredths(ex[3]),
                                 hundredths(ey[3])};
        if (b < a)
            std::swap(a, b);
        keys.push_back({r.type[k], hundredths(std::fabs(r.width[k])), a[0], a[1], a[2], a[3],
                        b[0], b[1], b[2], b[3]});
    }
    stem_recognition_release(&run);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// An O: a counter-clockwise circle of 16 curve points and the clockwise
// counter inside it, listed counter first.
struct Ring {
    std::vector<int16_t> t;
    std::vector<float> x, y;
    Ring()
    {
        ellipse(500, 400, 280, 280, true);
        ellipse(500, 400, 400, 400, false);
    }
    void ellipse(float cx, float cy, float rx, float ry, bool clockwise)
    {
        const int n = 16;
        for (int k = 0; k <= n; ++k) {
            const double a = (clockwise ? -1 : 1) * 2 * kPi * (k % n) / n;
            t.push_back(k == 0 ? 12 : 14);
            x.push_back((float)(cx + rx * std::cos(a)));
            y.push_back((float)(cy + ry * std::sin(a)));
        }
    }
};

// The ring with the counter first or second, as an outline.
Outline ring_outline(bool outer_first)
{
    const Ring ring;
    const std::vector<int32_t> order =
        outer_first ? std::vector<int32_t>{1, 0} : std::vector<int32_t>{0, 1};
    Outline o;
    o.t = in_order(ring.t, ring.t, order);
    o.x = in_order(ring.x, ring.t, order);
    o.y = in_order(ring.y, ring.t, order);
    o.contours = 2;
    return o;
}

// Loads o, made clockwise, with its nesting depths as the contour classes.
void load_nested(StemRun &r, Outline &o)
{
    const std::vector<int32_t> classes = depths(o.t, o.x, o.y);
    ASSERT_EQ(r.load(o, 1000), 0);
    for (int32_t c = 0; c < o.contours; ++c)
        r.points.contour_flags[c] = (int16_t)(((classes[c] & 1) ? 1 : 2) | 0x4);
}

// Two rings, one inside the other's counter, as circles around (500, 400):
// 0 the outer ring (radius 500), 1 its counter (380), 2 the inner ring
// (260), 3 its counter (160); 4 a square off to the right.  Listed in the
// given order.
Outline nested_rings(const std::vector<int32_t> &listing)
{
    Ring all;
    all.t.clear();
    all.x.clear();
    all.y.clear();
    all.ellipse(500, 400, 500, 500, false);
    all.ellipse(500, 400, 380, 380, true);
    all.ellipse(500, 400, 260, 260, false);
    all.ellipse(500, 400, 160, 160, true);
    const float sq[5][2] = {{1100, 0}, {1100, 100}, {1200, 100}, {1200, 0}, {1100, 0}};
    for (int k = 0; k < 5; ++k) {
        all.t.push_back(k == 0 ? 12 : 13);
        all.x.push_back(sq[k][0]);
        all.y.push_back(sq[k][1]);
    }
    Outline o;
    o.t = in_order(all.t, all.t, listing);
    o.x = in_order(all.x, all.t, listing);
    o.y = in_order(all.y, all.t, listing);
    o.contours = (int32_t)listing.size();
    return o;
}

// Lengths of the curved stems the older core pairs, rounded to units.
std::vector<long> pair_lengths(Outline o)
{
    StemRun r;
    load_nested(r, o);
    StemPairLists lists{};
    int16_t mode = 0;
    EXPECT_EQ(stem_core_pairlists(&mode, &r.points, &r.segments, &r.lines, &r.pairs, &r.result,
                                  &r.params, &r.coords, nullptr, nullptr, &lists),
              0);
    std::vector<long> out;
    for (const StemPairList &l : lists.lists)
        for (int32_t i = 0; i < l.count; ++i) {
            const int32_t a = l.pairs[2 * i], b = l.pairs[2 * i + 1];
            out.push_back(std::lround(std::hypot(o.x[a] - o.x[b], o.y[a] - o.y[b])));
        }
    stem_pair_lists_free(&lists);
    std::sort(out.begin(), out.end());
    return out;
}

using StemSubGroups = StemStateTest;

}  // namespace

// The ring's curved stems, pairs of extrema across its stroke, found with
// the counter first as with it second; the older core hands them back by
// the caller's point indices.
TEST_F(StemSubGroups, RingWithItsCounterFirst)
{
    auto pairs = [](bool outer_first) {
        Outline o = ring_outline(outer_first);
        StemRun r;
        load_nested(r, o);
        StemPairLists lists{};
        int16_t mode = 0;
        EXPECT_EQ(stem_core_pairlists(&mode, &r.points, &r.segments, &r.lines, &r.pairs,
                                      &r.result, &r.params, &r.coords, nullptr, nullptr, &lists),
                  0);
        std::vector<std::array<float, 4>> out;
        for (const StemPairList &l : lists.lists)
            for (int32_t i = 0; i < l.count; ++i) {
                const int32_t a = l.pairs[2 * i], b = l.pairs[2 * i + 1];
                out.push_back({o.x[a], o.y[a], o.x[b], o.y[b]});
            }
        stem_pair_lists_free(&lists);
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto before = pairs(false), after = pairs(true);
    EXPECT_EQ(before, after);
    ASSERT_EQ(before.size(), 4u);
    for (const auto &p : before)
        EXPECT_NEAR(std::hypot(p[0] - p[2], p[1] - p[3]), 120, 0.01);
}

// Grid fitting writes the fitted points back where the caller has them.
TEST_F(StemSubGroups, FittedPointsComeBackInTheCallersOrder)
{
    auto fitted = [](bool outer_first) {
        Outline o = ring_outline(outer_first);
        StemRun r;
        load_nested(r, o);
        r.params.x_factor = r.params.y_factor = 20;
        int16_t mode = -5;
        EXPECT_EQ(stem_core(&mode, &r.points, &r.segments, &r.lines, &r.pairs, &r.result,
                            &r.params, &r.coords, nullptr),
                  0);
        std::vector<std::array<double, 3>> out;
        for (int32_t p = 0; p < o.size(); ++p)
            out.push_back({(double)r.points.arrays.point_flags[p], r.points.arrays.x[p],
                           r.points.arrays.y[p]});
        return out;
    };
    const std::vector<int16_t> counter_first = ring_outline(false).t;
    EXPECT_EQ(in_order(fitted(false), counter_first, {1, 0}), fitted(true));
}

// Real glyphs whose font lists a counter before the contour around it: the
// ring of Latin Modern's aring and Aring, and the theta of a serif face of
// Ghostscript's base fonts, whose two counters come before the outline.
// And the white square bracket of that face, whose small square's counter
// shares an edge with it: the contour directory counts that counter inside,
// so it goes with its square in any order.  Any order of the contours gives
// the same stems.
TEST_F(StemSubGroups, RealGlyphsWithCountersFirst)
{
    struct Case {
        std::string path, glyph;
    };
    std::vector<Case> cases = {{std::string(latin_modern_dir()) + "/lmr10.pfb", "aring"},
                               {std::string(latin_modern_dir()) + "/lmr10.pfb", "Aring"}};
    const std::string serif = type1_font("C059-Roman.t1");
    GW_REQUIRE_GTEST(!serif.empty(), "Ghostscript's base fonts");
    cases.push_back({serif, "theta"});
    cases.push_back({serif, "uni301A"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path + " " + c.glyph);
        bool seen = false;
        for_each_glyph(c.path, {c.glyph}, [&](const std::string &, CubicGlyph &g) {
            seen = true;
            std::vector<int16_t> t;
            std::vector<float> x, y;
            ASSERT_TRUE(digitize(g, &t, &x, &y));
            const int32_t contours = (int32_t)contour_spans(t).size();
            const std::vector<int32_t> d = depths(t, x, y);
            // The font's order has a counter before a contour of lower depth.
            bool counter_first = false;
            for (int32_t k = 0; k + 1 < contours; ++k)
                counter_first = counter_first || (d[k] % 2 == 1 && d[k + 1] < d[k]);
            EXPECT_TRUE(counter_first);
            std::vector<int32_t> reversed(contours), by_depth(contours);
            for (int32_t k = 0; k < contours; ++k)
                reversed[k] = by_depth[k] = contours - 1 - k;
            std::stable_sort(by_depth.begin(), by_depth.end(),
                             [&](int32_t a, int32_t b) { return d[a] < d[b]; });
            const auto given = stems_of(t, x, y, 15000);
            for (const auto &order : {reversed, by_depth}) {
                const auto again = stems_of(in_order(t, t, order), in_order(x, t, order),
                                            in_order(y, t, order), 15000);
                EXPECT_EQ(given, again);
            }
            EXPECT_GT(given.size(), 4u);
        });
        EXPECT_TRUE(seen);
    }
}

// The sub-group order of the nested rings however they are listed: a
// counter follows the innermost ring around it, so the inner ring's counter
// goes with the inner ring though the outer ring holds it too.  A listing
// the class rule already groups right is left alone (no order, nothing
// held), so the core takes its plain path.
TEST_F(StemSubGroups, CountersFollowTheInnermostRingAroundThem)
{
    struct Case {
        std::vector<int32_t> listing; // contours of nested_rings
        std::vector<int32_t> order;   // places of the listing; empty: left alone
    };
    const std::vector<Case> cases = {
        {{3, 1, 0, 2}, {2, 1, 3, 0}},       // counters first
        {{1, 3, 2, 0}, {2, 1, 3, 0}},       // counters first, inner ring before outer
        {{0, 2, 3, 1}, {0, 3, 1, 2}},       // the outer counter after the inner ring
        {{0, 2, 1, 3}, {0, 2, 1, 3}},       // rings first, then counters
        {{0, 1, 2, 3}, {}},                 // in order
        {{2, 3, 0, 1}, {}},                 // in order, inner ring first
        {{0, 1, 2, 3, 4}, {}},              // a square outside both
        {{0, 1}, {}},                       // one ring
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.listing));
        Outline o = nested_rings(c.listing);
        StemRun r;
        load_nested(r, o);
        const std::vector<int32_t> last(r.points.contour_last,
                                        r.points.contour_last + r.points.contour_count);
        StemContourOrder order{};
        int32_t reorder = -1;
        ASSERT_EQ(stem_contour_order_new(&r.points, &order, &reorder), 0);
        std::vector<int32_t> got;
        if (reorder)
            got.assign(order.order, order.order + order.contours);
        EXPECT_EQ(got, c.order);
        EXPECT_EQ(reorder, c.order.empty() ? 0 : 1);
        if (!reorder)
            EXPECT_TRUE(!order.order && !order.last && !order.point_new && !order.point_old &&
                        !order.scratch && !order.scratch_d && order.points == 0);
        EXPECT_EQ(std::vector<int32_t>(r.points.contour_last,
                                       r.points.contour_last + r.points.contour_count),
                  last);
        stem_contour_order_free(&order);
    }
}

// The rings' curved stems whatever the listing: four across each ring's
// stroke (120 and 100 units), each counter measured with its own ring.
TEST_F(StemSubGroups, NestedRingsGiveTheSameStemsInAnyListing)
{
    const std::vector<long> want = {100, 100, 100, 100, 120, 120, 120, 120};
    for (const std::vector<int32_t> &listing :
         {std::vector<int32_t>{0, 1, 2, 3}, {3, 1, 0, 2}, {1, 3, 2, 0}, {0, 2, 3, 1},
          {2, 3, 0, 1}}) {
        SCOPED_TRACE(::testing::PrintToString(listing));
        EXPECT_EQ(pair_lengths(nested_rings(listing)), want);
    }
}
