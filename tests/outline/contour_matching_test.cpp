#include "outline/contour_matching.h"

#include "outline/contour_directory.h"
#include "outline/lm_outline_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct Outline {
    std::vector<int16_t> types, dir = std::vector<int16_t>(2000);
    std::vector<float> x, y;
    match_outline view() const { return {dir.data(), types.data(), x.data(), y.data()}; }
    void rebuild()
    {
        const int32_t n = static_cast<int32_t>(types.size()), cap = 2000;
        int32_t st = 0;
        build_contour_directory(types.data(), x.data(), y.data(), &n, dir.data(), &cap, &st);
    }
};

Outline from_glyph(const LmGlyph &g)
{
    Outline o;
    o.types = g.types;
    o.x = g.xs;
    o.y = g.ys;
    o.rebuild();
    return o;
}

// Contours of o in the order order[0], order[1], ...
Outline shuffled(const Outline &o, const std::vector<int32_t> &order)
{
    Outline s;
    for (int32_t c : order) {
        int32_t first = 0, last = 0;
        contour_bounds(o.dir.data(), c, &first, &last);
        for (int32_t p = first; p <= last; ++p) {
            s.types.push_back(o.types[p]);
            s.x.push_back(o.x[p]);
            s.y.push_back(o.y[p]);
        }
    }
    s.rebuild();
    return s;
}

} // namespace

TEST(ContourMatching, ShuffledRealGlyphsGiveInversePermutation)
{
    const auto glyphs = load_lm_outlines();
    ASSERT_FALSE(glyphs.empty());
    int tested = 0;
    for (const auto &g : glyphs) {
        const int32_t n = static_cast<int32_t>(g.contours.size());
        if (n < 2)
            continue;
        const Outline a = from_glyph(g);
        std::vector<int32_t> order(n);
        for (int32_t k = 0; k < n; ++k)
            order[k] = (k + 1) % n; // rotate the contour order
        if (n > 2)
            std::swap(order[0], order[n - 1]);
        const Outline b = shuffled(a, order);
        std::vector<int32_t> inverse(n), map(n, -7), ab(n), ba(n);
        for (int32_t k = 0; k < n; ++k)
            inverse[order[k]] = k;
        int32_t status = 9;
        contour_match_xx_new(2, 0, a.view(), b.view(), ab.data(), ba.data(), map.data(), &status);
        EXPECT_EQ(status, 0) << g.label();
        EXPECT_EQ(map, inverse) << g.label();
        contour_match_xx_2stufig(2, 0, a.view(), b.view(), map.data(), &status, 0);
        EXPECT_EQ(status, 0) << g.label();
        EXPECT_EQ(map, inverse) << g.label();
        for (int resampled = 0; resampled < 2; ++resampled) {
            std::fill(map.begin(), map.end(), -7);
            if (resampled)
                match_contours_two_way_resampled(2, 0, a.view(), b.view(), map.data(), &status);
            else
                match_contours_two_way(a.view(), b.view(), map.data(), &status);
            EXPECT_EQ(status, 0) << g.label() << " resampled " << resampled;
            EXPECT_EQ(map, inverse) << g.label() << " resampled " << resampled;
        }
        // The rewrite takes b's contours in the order of b's own map onto a.
        std::vector<int32_t> map_ba(n);
        mmazp_xx(2, 0, b.view(), a.view(), map_ba.data());
        const Outline want = shuffled(b, map_ba);
        Outline c = b;
        match_and_reorder_contours(0, 2, c.dir.data(), c.types.data(), c.x.data(), c.y.data(), 2,
                                   a.view(), &status);
        EXPECT_EQ(status, 0) << g.label();
        EXPECT_EQ(c.x, want.x) << g.label();
        EXPECT_EQ(c.y, want.y) << g.label();
        EXPECT_EQ(c.types, want.types) << g.label();
        ++tested;
    }
    EXPECT_GT(tested, 2);
}

TEST(ContourMatching, StatusTable)
{
    // Two squares side by side; a one-point outline; one square alone.
    Outline two, one, dot;
    for (float dx : {0.0f, 200.0f}) {
        const float xs[] = {0, 100, 100, 0, 0}, ys[] = {0, 0, 100, 100, 0};
        for (int k = 0; k < 5; ++k) {
            two.types.push_back(k == 0 ? 12 : 13);
            two.x.push_back(xs[k] + dx);
            two.y.push_back(ys[k]);
            if (dx == 0) {
                one.types.push_back(k == 0 ? 12 : 13);
                one.x.push_back(xs[k]);
                one.y.push_back(ys[k]);
            }
        }
    }
    dot.types = {12};
    dot.x = {5};
    dot.y = {5};
    two.rebuild();
    one.rebuild();
    dot.rebuild();
    const Outline rev = shuffled(two, {1, 0});
    std::vector<int32_t> map(4, -7), ab(4), ba(4);
    int32_t status = 9;
    contour_match_xx_2stufig(2, 0, two.view(), one.view(), map.data(), &status, 0);
    EXPECT_EQ(status, -1);
    contour_match_xx_new(2, 0, two.view(), one.view(), ab.data(), ba.data(), map.data(), &status);
    EXPECT_EQ(status, 1);
    contour_match_xx_new(2, 0, two.view(), rev.view(), ab.data(), ba.data(), map.data(), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(map[0], 1);
    EXPECT_EQ(map[1], 0);
    // A one-point outline cannot be resampled: the votes decide.
    mmazp_xx(2, 0, dot.view(), one.view(), map.data());
    EXPECT_EQ(map[0], 0);
    // Both contours of the first nearest to one of the second: not one-to-one.
    Outline near = two;
    for (float &v : near.x)
        v = v > 150 ? v - 190 : v;
    near.rebuild();
    std::vector<int32_t> votes(2);
    match_contours_by_distance(near.view(), two.view(), votes.data());
    EXPECT_FALSE(is_permutation(votes.data(), 2));
    EXPECT_EQ(count_equal(votes.data(), 2, 0), 2);
}

TEST(ContourMatching, MoreContoursThanTheTableIsRefused)
{
    Outline many;
    for (int c = 0; c < 101; ++c) {
        const float xs[] = {0, 10, 10, 0}, ys[] = {0, 0, 10, 0};
        for (int k = 0; k < 4; ++k) {
            many.types.push_back(k == 0 ? 12 : 13);
            many.x.push_back(xs[k] + 20.0f * c);
            many.y.push_back(ys[k]);
        }
    }
    many.rebuild();
    int32_t status = 0;
    match_and_reorder_contours(0, 2, many.dir.data(), many.types.data(), many.x.data(),
                               many.y.data(), 2, many.view(), &status);
    EXPECT_EQ(status, 18);
}

namespace {

// Rectangle (closed, five points) from (x0, y0) to (x1, y1).
void add_rect(Outline &o, float x0, float y0, float x1, float y1)
{
    const float sx[] = {x0, x1, x1, x0, x0}, sy[] = {y0, y0, y1, y1, y0};
    for (int k = 0; k < 5; ++k) {
        o.types.push_back(k == 0 ? 12 : 13);
        o.x.push_back(sx[k]);
        o.y.push_back(sy[k]);
    }
}

Outline rects(std::initializer_list<std::array<float, 4>> rs)
{
    Outline o;
    for (const auto &r : rs)
        add_rect(o, r[0], r[1], r[2], r[3]);
    o.rebuild();
    return o;
}

// Squares of side 100 with their lower left corners at (x, 0) for x in xs.
Outline squares_at(std::initializer_list<float> xs)
{
    Outline o;
    for (float dx : xs)
        add_rect(o, dx, 0, dx + 100, 100);
    o.rebuild();
    return o;
}

} // namespace

// Each direction is tried in turn; a failure leaves the caller's map alone.
TEST(ContourMatching, TwoWayMatchersTakeEitherDirection)
{
    struct Case {
        const char *what;
        Outline a, b;
        int32_t status;
        std::vector<int32_t> map;
    };
    const Case cases[] = {
        {"swapped pair", squares_at({0, 200}), squares_at({200, 0}), 0, {1, 0}},
        {"first to second not one-to-one, inverse of second to first", squares_at({0, 10}),
         squares_at({0, 200}), 0, {0, 1}},
        {"neither direction one-to-one", squares_at({0, 10}), squares_at({5, -1000}), 1, {-7, -7}},
        {"different contour counts", squares_at({0, 200}), squares_at({0}), 1, {-7, -7}},
    };
    for (const Case &c : cases) {
        std::vector<int32_t> map(2, -7);
        int32_t status = 9;
        match_contours_two_way(c.a.view(), c.b.view(), map.data(), &status);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(map, c.map) << c.what;
    }
    std::vector<int32_t> map(2, -7);
    int32_t status = 9;
    match_contours_two_way_resampled(2, 0, squares_at({0, 200}).view(), squares_at({200, 0}).view(), map.data(),
                                     &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(map, (std::vector<int32_t>{1, 0}));
    match_contours_two_way_resampled(2, 0, squares_at({0, 200}).view(), squares_at({0}).view(), map.data(),
                                     &status);
    EXPECT_EQ(status, 1);
}

// Outlines whose one-way maps are one-to-one in neither direction: the second
// stage keeps the pairs either map names once and matches the rest among
// themselves, by both directions again or else by the symmetric distance.
TEST(ContourMatching, SecondStageMatchesTheRest)
{
    struct Case {
        const char *what;
        Outline a, b;
        std::vector<int32_t> map;
    };
    const Case cases[] = {
        // a0 and a2 both nearest to b2, b0 and b1 both nearest to a1; a1-b1
        // and a2-b2 are agreed, and a0-b0 is what remains.
        {"rest matched by both directions",
         squares_at({40, 600, 0}), squares_at({900, 610, 0}), {0, 1, 2}},
        // A square on the edge of a long bar lies nearest to the bar in
        // both outlines; only the symmetric distance tells the square from
        // the bar.
        {"rest matched by the symmetric distance",
         rects({{0, 0, 100, 100}, {0, 0, 1000, 100}}),
         rects({{450, 0, 550, 100}, {0, 0, 1000, 100}}), {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t n = static_cast<int32_t>(c.map.size());
        std::vector<int32_t> map(n, -7), ab(n), ba(n);
        int32_t status = 9;
        contour_match_xx_new(2, 0, c.a.view(), c.b.view(), ab.data(), ba.data(), map.data(),
                             &status);
        ASSERT_EQ(status, 2);  // the case needs the second stage
        testing::internal::CaptureStdout();
        contour_match_xx_2stufig(2, 7, c.a.view(), c.b.view(), map.data(), &status, 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0);
        EXPECT_EQ(map, c.map);
        EXPECT_EQ(out, "<contour_match_xx_2stufig> char 7 nicht alle konturen eindeutig , "
                       "calling contour_match_xx_rest...\n");
        std::fill(map.begin(), map.end(), -7);
        EXPECT_EQ(contour_match_xx_rest(2, 7, n, c.a.view(), c.b.view(), ab.data(), ba.data(),
                                        map.data(), 0),
                  0);
        EXPECT_EQ(map, c.map);
    }
}

// The second stage on given one-way maps: agreed pairs, rest pairs written
// through the rest's contour numbers, a conflict between the maps, unequal
// rests.
TEST(ContourMatching, SecondStageOnGivenMaps)
{
    // b holds a's squares in reverse order.
    const Outline a = squares_at({0, 200, 400, 600}), b = squares_at({600, 400, 200, 0});
    struct Case {
        const char *what;
        std::vector<int32_t> ab, ba;
        int32_t status;
        std::vector<int32_t> map;
        const char *line;
    };
    const Case cases[] = {
        {"a1-b2 agreed one way, a2-b1 the other, a0 a3 b0 b3 the rest",
         {0, 2, 0, 0}, {3, 2, 3, 3}, 0, {3, 2, 1, 0}, nullptr},
        {"b0 names a1 once, a1 names b2 once",
         {0, 2, 0, 0}, {1, 3, 3, 3}, 1, {3, 2, 1, 0},
         "char 5 : error - ambiguous contour matching.  contour 1 match before 2, after 0\n"},
        {"b1 takes a2 although a0 took b1 already: rests of 2 and 3",
         {1, 3, 3, 3}, {0, 2, 0, 0}, 1, {1, -1, 1, -1},
         "<contour_match_be_rest> nko_rest_left != nko_rest_right 2 3\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> map(4, -7);
        testing::internal::CaptureStdout();
        const int32_t st = contour_match_xx_rest(2, 5, 4, a.view(), b.view(), c.ab.data(),
                                                 c.ba.data(), map.data(), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(st, c.status);
        EXPECT_EQ(map, c.map);
        if (c.line != nullptr)
            EXPECT_NE(out.find(c.line), std::string::npos) << out;
        else
            EXPECT_EQ(out, "");
    }
}

// mmazp_ reads both outlines as Pelion outlines: circles of curve points are
// resampled along their arcs and matched by distance; a one-point outline
// cannot be resampled and the votes on the given points decide.
TEST(ContourMatching, PelionOneWayMap)
{
    auto circle = [](Outline &o, float cx, float r) {
        for (int k = 0; k <= 8; ++k) {
            const double t = 2 * 3.14159265358979 * (k % 8) / 8;
            o.types.push_back(k == 0 ? 12 : 14);
            o.x.push_back(static_cast<float>(cx + r * std::cos(t)));
            o.y.push_back(static_cast<float>(r * std::sin(t)));
        }
    };
    Outline a, b;
    circle(a, 0, 300);
    circle(a, 1000, 200);
    circle(a, 2000, 100);
    circle(b, 2010, 110);
    circle(b, 0, 290);
    circle(b, 990, 200);
    a.rebuild();
    b.rebuild();
    std::vector<int32_t> map(3, -7);
    testing::internal::CaptureStdout();
    EXPECT_EQ(mmazp_(a.view(), b.view(), map.data()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(map, (std::vector<int32_t>{1, 2, 0}));

    Outline dot;
    dot.types = {12};
    dot.x = {1980};
    dot.y = {0};
    dot.rebuild();
    testing::internal::CaptureStdout();
    EXPECT_EQ(mmazp_(dot.view(), b.view(), map.data()), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("<mmazp_> status zwischenpunkte ", 0), 0u) << out;
    EXPECT_EQ(map[0], 0);
}
