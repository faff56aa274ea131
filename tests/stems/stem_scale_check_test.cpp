// What counts as a spoiled scaling: each rule alone on a small outline, its
// threshold from both sides.
#include "stems/stem_scale_check.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

struct Pt {
    float x, y;
    int16_t type = 13;
};

// Closed contours, each listed without its repeated first point.
struct Shape {
    std::vector<int16_t> t;
    std::vector<float> x, y;
};

Shape shape(const std::vector<std::vector<Pt>> &contours)
{
    Shape s;
    for (const std::vector<Pt> &c : contours) {
        for (size_t i = 0; i <= c.size(); ++i) {
            const Pt &p = c[i % c.size()];
            s.t.push_back(i == 0 ? 12 : (i == c.size() ? 13 : p.type));
            s.x.push_back(p.x);
            s.y.push_back(p.y);
        }
    }
    return s;
}

const std::vector<Pt> kSquare = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
const std::vector<Pt> kFarSquare = {{300, 0}, {300, 100}, {400, 100}, {400, 0}};
// A box with a spike on top, from (120, 100) up to its tip and back down
// to (80, 100).
std::vector<Pt> spiked(float tip_x, float first_x = 120)
{
    return {{0, 0}, {0, 100}, {80, 100}, {tip_x, 200}, {first_x, 100}, {200, 100}, {200, 0}};
}
// A curve from (300, 90) down to (300, 10) whose handles pull it to x.
std::vector<Pt> bulging(float handle_x)
{
    return {{300, 10}, {300, 90}, {handle_x, 90, 14}, {handle_x, 10, 14}};
}
// A triangle too small for any of its segments to run 20 units the wrong way.
const std::vector<Pt> kSmall = {{0, 0}, {0, 15}, {15, 0}};
const std::vector<Pt> kSmallMirrored = {{0, 0}, {0, 15}, {-15, 0}};

struct FaultCase {
    std::string name;
    int32_t kind;
    std::vector<std::vector<Pt>> in, out;
    double fx, fy;
    StemScaleFaults expected;
};

const std::vector<FaultCase> kEachRuleAlone = {
    {"plain scaling", STEM_CHECK_CUBIC, {kSquare, kFarSquare},
     {{{0, 0}, {0, 100}, {50, 100}, {50, 0}}, {{150, 0}, {150, 100}, {200, 100}, {200, 0}}},
     0.5, 1, {0, 0, 0, 0}},
    {"contour turned over", STEM_CHECK_CUBIC, {kSmall}, {kSmallMirrored}, 1, 1, {1, 0, 0, 0}},
    {"contours overlap", STEM_CHECK_CUBIC, {kSquare, kFarSquare},
     {kSquare, {{50, 20}, {50, 120}, {150, 120}, {150, 20}}}, 1, 1, {0, 2, 0, 0}},
    {"a curve's handles pull it across", STEM_CHECK_CUBIC, {kSquare, bulging(300)},
     {kSquare, bulging(-40)}, 1, 1, {0, 1, 0, 0}},
    {"the same points as samples do not", STEM_CHECK_DIGITIZED, {kSquare, bulging(300)},
     {kSquare, bulging(140)}, 1, 1, {0, 0, 0, 0}},
    {"the same points as samples cross", STEM_CHECK_DIGITIZED, {kSquare, bulging(300)},
     {kSquare, bulging(60)}, 1, 1, {0, 2, 0, 0}},
    {"spike reversed by 25", STEM_CHECK_CUBIC, {spiked(100)}, {spiked(145)}, 1, 1,
     {0, 0, 1, 0}},
    {"spike reversed by 19", STEM_CHECK_CUBIC, {spiked(100)}, {spiked(139)}, 1, 1,
     {0, 0, 0, 0}},
    {"a span of 2 may turn", STEM_CHECK_CUBIC, {spiked(100, 102)}, {spiked(132, 102)}, 1, 1,
     {0, 0, 0, 0}},
    {"box back at the unscaled width", STEM_CHECK_CUBIC, {kSquare},
     {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}}, 0.5, 1, {0, 0, 0, 0}},
    {"box 3 past the unscaled width", STEM_CHECK_CUBIC, {kSquare},
     {{{0, 0}, {0, 100}, {103, 100}, {103, 0}}}, 0.5, 1, {0, 0, 0, 1}},
    {"box past it on an axis not scaled", STEM_CHECK_CUBIC, {kSquare},
     {{{0, 0}, {0, 130}, {50, 130}, {50, 0}}}, 0.5, 1, {0, 0, 0, 0}},
    {"box past it on both axes", STEM_CHECK_CUBIC, {kSquare},
     {{{0, 0}, {0, 160}, {160, 160}, {160, 0}}}, 1.2, 0.8, {0, 0, 0, 2}},
};

TEST(StemScaleCheck, EachRuleAlone)
{
    for (const FaultCase &c : kEachRuleAlone) {
        SCOPED_TRACE(c.name);
        const Shape in = shape(c.in), out = shape(c.out);
        ASSERT_EQ(in.t, out.t);
        StemScaleFaults f;
        const int32_t sum = stem_scale_faults(c.kind, in.t.data(), (int32_t)in.t.size(),
                                              in.x.data(), in.y.data(), out.x.data(),
                                              out.y.data(), c.fx, c.fy, &f);
        EXPECT_EQ(f.turned, c.expected.turned);
        EXPECT_EQ(f.crossings, c.expected.crossings);
        EXPECT_EQ(f.wrong_way, c.expected.wrong_way);
        EXPECT_EQ(f.extent, c.expected.extent);
        EXPECT_EQ(sum, f.turned + f.crossings + f.wrong_way + f.extent);
    }
}

// Crossings the input already has are not the scaling's.
TEST(StemScaleCheck, CrossingsOfTheInputAreNotCounted)
{
    const Shape s = shape({kSquare, {{50, 0}, {50, 100}, {150, 100}, {150, 0}}});
    StemScaleFaults f;
    EXPECT_EQ(stem_scale_faults(STEM_CHECK_CUBIC, s.t.data(), (int32_t)s.t.size(), s.x.data(),
                                s.y.data(), s.x.data(), s.y.data(), 1, 1, &f),
              0);
}

} // namespace

namespace {

// Both outlines are cut into segments as the input is: a closed contour
// whose last point parts from its first after scaling, and one that meets
// it only after, each compare segment by segment (the second once read
// past the segments of the first).
TEST(StemScaleCheck, OutlinesAreCutAsTheInputIs)
{
    const std::vector<int16_t> t = {12, 13, 13, 13, 13};
    const std::vector<float> closed_x = {0, 0, 100, 100, 0}, closed_y = {0, 100, 100, 0, 0};
    const std::vector<float> open_x = {0, 0, 100, 100, 30}, open_y = {0, 100, 100, 0, 0};
    StemScaleFaults f;
    EXPECT_EQ(stem_scale_faults(STEM_CHECK_CUBIC, t.data(), 5, closed_x.data(), closed_y.data(),
                                open_x.data(), open_y.data(), 1, 1, &f),
              0);
    EXPECT_EQ(stem_scale_faults(STEM_CHECK_DIGITIZED, t.data(), 5, open_x.data(), open_y.data(),
                                closed_x.data(), closed_y.data(), 1, 1, &f),
              0);
}

} // namespace

namespace {

// A rectangle x0..x1 by y0..y1.
std::vector<Pt> rect(float x0, float x1, float y0, float y1)
{
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

// A tall stem (the largest part) and a dot above it, scaled to half their
// width: each rule of the parts alone, its threshold from both sides.
const std::vector<Pt> kStem = rect(0, 100, 0, 500);
const std::vector<Pt> kStemHalf = rect(0, 50, 0, 500);
const std::vector<Pt> kDotAside = rect(200, 300, 600, 700);    // plainly 100..150
const std::vector<Pt> kDotOnStem = rect(0, 100, 600, 700);     // both sides on the stem's
// A stem with an apex at x 40, and a dot whose left side only lies on it.
const std::vector<Pt> kApexStem = {{0, 0}, {0, 500}, {40, 540}, {100, 500}, {100, 0}};
const std::vector<Pt> kApexStemHalf = {{0, 0}, {0, 500}, {20, 540}, {50, 500}, {50, 0}};
const std::vector<Pt> kDotOnApex = rect(40, 90, 600, 700);
const std::vector<Pt> kDotNearly = rect(-0.4f, 100.4f, 600, 700);
const std::vector<Pt> kDotBeside = rect(-0.6f, 100.6f, 600, 700);

struct PartCase {
    std::string name;
    std::vector<std::vector<Pt>> in, out;
    double fx, fy;
    StemPartFaults expected;
};

const std::vector<PartCase> kEachPartRuleAlone = {
    {"plain scaling", {kStem, kDotAside}, {kStemHalf, rect(100, 150, 600, 700)}, 0.5, 1,
     {0, 0, 0}},
    {"a dot keeps its width about its place", {kStem, kDotAside},
     {kStemHalf, rect(75, 175, 600, 700)}, 0.5, 1, {0, 0, 0}},
    {"a dot 3 narrower than plainly", {kStem, kDotAside},
     {kStemHalf, rect(101.5f, 148.5f, 600, 700)}, 0.5, 1, {3, 0, 0}},
    {"a dot 3 wider than unscaled", {kStem, kDotAside},
     {kStemHalf, rect(73.5f, 176.5f, 600, 700)}, 0.5, 1, {3, 0, 0}},
    {"the largest part is not sized", {kStem, kDotAside},
     {rect(0, 30, 0, 500), rect(100, 150, 600, 700)}, 0.5, 1, {0, 0, 0}},
    {"a dot moved 5", {kStem, kDotAside}, {kStemHalf, rect(105, 155, 600, 700)}, 0.5, 1,
     {0, 0, 5}},
    {"a dot 10 wider moved 10", {kStem, kDotAside}, {kStemHalf, rect(105, 165, 600, 700)}, 0.5,
     1, {0, 0, 0}},
    {"a dot 10 wider moved 13", {kStem, kDotAside}, {kStemHalf, rect(108, 168, 600, 700)}, 0.5,
     1, {0, 0, 3}},
    {"a dot moved on an axis not scaled", {kStem, kDotAside},
     {kStemHalf, rect(100, 150, 630, 730)}, 0.5, 1, {0, 0, 0}},
    {"a stem 6 wider under a plain dot", {kStem, kDotOnStem},
     {rect(0, 56, 0, 500), rect(0, 50, 600, 700)}, 0.5, 1, {0, 6, 0}},
    {"a dot 0.4 beside the stem lies on it", {kStem, kDotNearly},
     {rect(0, 56, 0, 500), rect(-0.2f, 50.2f, 600, 700)}, 0.5, 1, {0, 5.4, 0}},
    {"a dot 0.6 beside it does not", {kStem, kDotBeside},
     {rect(0, 56, 0, 500), rect(-0.3f, 50.3f, 600, 700)}, 0.5, 1, {0, 0, 0}},
    {"one side on a point moves with the dot's width", {kApexStem, kDotOnApex},
     {kApexStemHalf, rect(-5, 45, 600, 700)}, 0.5, 1, {0, 0, 0}},
    {"and 3 more", {kApexStem, kDotOnApex}, {kApexStemHalf, rect(-8, 42, 600, 700)}, 0.5, 1,
     {0, 3, 0}},
};

TEST(StemScaleCheck, EachPartRuleAlone)
{
    for (const PartCase &c : kEachPartRuleAlone) {
        SCOPED_TRACE(c.name);
        const Shape in = shape(c.in), out = shape(c.out);
        ASSERT_EQ(in.t, out.t);
        StemPartFaults f;
        const double figure =
            stem_part_faults(STEM_CHECK_CUBIC, in.t.data(), (int32_t)in.t.size(), in.x.data(),
                             in.y.data(), out.x.data(), out.y.data(), c.fx, c.fy, &f);
        EXPECT_NEAR(f.size, c.expected.size, 1e-4);
        EXPECT_NEAR(f.alignment, c.expected.alignment, 1e-4);
        EXPECT_NEAR(f.placement, c.expected.placement, 1e-4);
        EXPECT_DOUBLE_EQ(figure, std::max({f.size, f.alignment, f.placement}));
    }
}

// A counter belongs to the part around it, wherever it is listed; a figure
// is charged to the parts that have a share in it but the largest.
TEST(StemScaleCheck, PartsAreOuterContours)
{
    const std::vector<Pt> ring = rect(200, 400, 0, 200), counter = rect(250, 350, 50, 150);
    const Shape s = shape({counter, kStem, ring, kDotOnStem});
    std::vector<int32_t> part_of(4);
    ASSERT_EQ(stem_contour_parts(s.t.data(), (int32_t)s.t.size(), s.x.data(), s.y.data(),
                                 part_of.data(), 4),
              4);
    EXPECT_EQ(part_of, (std::vector<int32_t>{2, 1, 2, 3}));
    EXPECT_EQ(stem_contour_parts(s.t.data(), (int32_t)s.t.size(), s.x.data(), s.y.data(),
                                 part_of.data(), 3),
              -1);

    // The stem 6 wider under a plain dot, the ring's counter grown: only
    // the dot is charged.
    const Shape out = shape({rect(225, 375, 25, 175), rect(0, 56, 0, 500), rect(100, 200, 0, 200),
                             rect(0, 50, 600, 700)});
    StemPartFaults f;
    double blame[4] = {-1, -1, -1, -1};
    EXPECT_NEAR(stem_part_faults(STEM_CHECK_CUBIC, s.t.data(), (int32_t)s.t.size(), s.x.data(),
                                 s.y.data(), out.x.data(), out.y.data(), 0.5, 1, &f, blame),
                6, 1e-4);
    EXPECT_EQ(blame[0], 0);
    EXPECT_EQ(blame[1], 0);
    EXPECT_EQ(blame[2], 0);
    EXPECT_NEAR(blame[3], 6, 1e-4);
}

} // namespace

namespace {

// Two like marks side by side (the second 200 to the right), scaled to half
// their width, and a ring whose counter is 100 wide and high: each rule of
// like parts, parts apart, gaps between facing parts and counters alone,
// its threshold from both sides.
const std::vector<Pt> kMark = rect(0, 100, 0, 100);
const std::vector<Pt> kMarkRight = rect(200, 300, 0, 100);
const std::vector<Pt> kRing = rect(0, 300, 0, 300);
const std::vector<Pt> kCounter = rect(100, 200, 100, 200);

struct ApartCase {
    std::string name;
    std::vector<std::vector<Pt>> in, out;
    double fx, fy;
    StemApartFaults expected;
};

const std::vector<ApartCase> kEachApartRuleAlone = {
    {"plain scaling", {kMark, kMarkRight}, {rect(0, 50, 0, 100), rect(100, 150, 0, 100)}, 0.5,
     1, {0, 0, 0, 1, 0, 0}},
    {"one mark keeps its width", {kMark, kMarkRight},
     {rect(0, 50, 0, 100), rect(100, 200, 0, 100)}, 0.5, 1, {1, 0, 0, 1, 0, 0}},
    {"like marks 6 apart in width", {kMark, kMarkRight},
     {rect(0, 50, 0, 100), rect(100, 156, 0, 100)}, 0.5, 1, {0, 0, 0, 1, 0, 0}},
    {"and 7", {kMark, kMarkRight}, {rect(0, 50, 0, 100), rect(100, 157, 0, 100)}, 0.5, 1,
     {1, 0, 0, 1, 0, 0}},
    {"and 7 in height on an axis not scaled", {kMark, kMarkRight},
     {rect(0, 50, 0, 100), rect(100, 150, 0, 107)}, 0.5, 1, {1, 0, 0, 1, 0, 0}},
    {"marks 0.4 apart in width are alike", {kMark, rect(200, 300.4f, 0, 100)},
     {rect(0, 50, 0, 100), rect(100, 160, 0, 100)}, 0.5, 1, {1, 0, 0, 1, 0, 0}},
    {"marks 0.6 apart are not", {kMark, rect(200, 300.6f, 0, 100)},
     {rect(0, 50, 0, 100), rect(100, 160, 0, 100)}, 0.5, 1, {0, 0, 0, 1, 0, 0}},
    {"marks of one box but 2 % apart in area are not",
     {kMark, {{200, 0}, {200, 100}, {300, 100}, {300, 20}, {280, 0}}},
     {rect(0, 50, 0, 100), {{100, 0}, {100, 100}, {160, 100}, {160, 20}, {150, 0}}}, 0.5, 1,
     {0, 0, 0, 1, 0, 0}},
    {"and 1 % are", {kMark, {{200, 0}, {200, 100}, {300, 100}, {300, 14}, {286, 0}}},
     {rect(0, 50, 0, 100), {{100, 0}, {100, 100}, {160, 100}, {160, 14}, {153, 0}}}, 0.5, 1,
     {1, 0, 0, 1, 0, 0}},
    {"marks apart overlap", {kMark, kMarkRight}, {rect(0, 80, 0, 100), rect(70, 150, 0, 100)},
     0.5, 1, {0, 1, 0, 1, 1, 1}},
    {"marks apart touch", {kMark, kMarkRight}, {rect(0, 75, 0, 100), rect(75, 150, 0, 100)},
     0.5, 1, {0, 0, 0, 1, 1, 1}},
    {"boxes that overlapped in the input overlap more", {kMark, rect(90, 190, 0, 100)},
     {rect(0, 60, 0, 100), rect(40, 100, 0, 100)}, 0.5, 1, {0, 0, 0, 0, 0, 0}},
    {"marks apart in y overlap", {kMark, rect(0, 100, 200, 300)},
     {rect(0, 50, 0, 100), rect(0, 50, 80, 180)}, 0.5, 1, {0, 1, 0, 1, 1, 1}},
    {"boxes apart in y overlap in x only", {kMark, rect(0, 100, 200, 300)},
     {rect(0, 50, 0, 100), rect(-10, 40, 200, 300)}, 0.5, 1, {0, 0, 0, 1, 0, 0}},
    {"a counter at its plain width", {kRing, kCounter},
     {rect(0, 150, 0, 300), rect(50, 100, 100, 200)}, 0.5, 1, {0, 0, 0, 0, 0, 0}},
    {"a counter at 17 of its plain 50", {kRing, kCounter},
     {rect(0, 150, 0, 300), rect(66, 83, 100, 200)}, 0.5, 1, {0, 0, 0, 0, 0, 0}},
    {"a counter at 16", {kRing, kCounter}, {rect(0, 150, 0, 300), rect(67, 83, 100, 200)}, 0.5,
     1, {0, 0, 1, 0, 0, 0}},
    {"a counter at 16 on an axis not scaled", {kRing, kCounter},
     {rect(0, 150, 0, 300), rect(50, 100, 142, 158)}, 0.5, 1, {0, 0, 0, 0, 0, 0}},
    {"a counter closed on both axes counts once", {kRing, kCounter},
     {rect(0, 150, 0, 150), rect(67, 83, 67, 83)}, 0.5, 0.5, {0, 0, 1, 0, 0, 0}},
    {"a gap at 17 of its plain 50", {kMark, kMarkRight},
     {rect(0, 50, 0, 100), rect(67, 117, 0, 100)}, 0.5, 1, {0, 0, 0, 1, 0, 0}},
    {"a gap at 16", {kMark, kMarkRight}, {rect(0, 50, 0, 100), rect(66, 116, 0, 100)}, 0.5, 1,
     {0, 0, 0, 1, 1, 0}},
    {"a gap of half a unit is shut", {kMark, kMarkRight},
     {rect(0, 50, 0, 100), rect(50.5f, 100.5f, 0, 100)}, 0.5, 1, {0, 0, 0, 1, 1, 1}},
    {"a gap across an axis not scaled at 34 of 100", {kMark, rect(0, 100, 200, 300)},
     {rect(0, 50, 0, 100), rect(0, 50, 134, 234)}, 0.5, 1, {0, 0, 0, 1, 0, 0}},
    {"and at 33", {kMark, rect(0, 100, 200, 300)}, {rect(0, 50, 0, 100), rect(0, 50, 133, 233)},
     0.5, 1, {0, 0, 0, 1, 1, 0}},
    {"parts apart on both axes face no gap", {kMark, rect(200, 300, 200, 300)},
     {rect(0, 50, 0, 100), rect(51, 101, 101, 201)}, 0.5, 1, {0, 0, 0, 0, 0, 0}},
};

TEST(StemScaleCheck, EachApartRuleAlone)
{
    for (const ApartCase &c : kEachApartRuleAlone) {
        SCOPED_TRACE(c.name);
        const Shape in = shape(c.in), out = shape(c.out);
        ASSERT_EQ(in.t, out.t);
        StemApartFaults f;
        const int32_t sum =
            stem_apart_faults(STEM_CHECK_CUBIC, in.t.data(), (int32_t)in.t.size(), in.x.data(),
                              in.y.data(), out.x.data(), out.y.data(), c.fx, c.fy, &f);
        EXPECT_EQ(f.like, c.expected.like);
        EXPECT_EQ(f.overlaps, c.expected.overlaps);
        EXPECT_EQ(f.counters, c.expected.counters);
        EXPECT_EQ(f.facing, c.expected.facing);
        EXPECT_EQ(f.gaps, c.expected.gaps);
        EXPECT_EQ(f.shut, c.expected.shut);
        EXPECT_EQ(sum, f.overlaps + f.gaps + f.counters);
    }
}

} // namespace

namespace {

// A dot over a stem whose width was kept (100 wide, moved to 25..125)
// while the dot narrowed: a part whose two sides lay on points of another
// part takes that part's new sides; one with a single side on one, one
// within the slack or on an axis not given stays where it is.
struct NeighbourCase {
    std::string name;
    std::vector<std::vector<Pt>> in, out;
    bool on_x;
    int32_t moved;
    float lo, hi; // the dot's sides after (the second contour)
};

const std::vector<NeighbourCase> kPartsTakeTheirNeighboursSides = {
    {"a dot on the stem", {kStem, kDotOnStem}, {rect(25, 125, 0, 500), rect(25, 75, 600, 700)},
     true, 1, 25, 125},
    {"a dot 0.4 beside it", {kStem, kDotNearly}, {rect(25, 125, 0, 500), rect(25, 75, 600, 700)},
     true, 1, 24.6f, 125.4f},
    {"a dot 0.6 beside it", {kStem, kDotBeside},
     {rect(25, 125, 0, 500), rect(25, 75, 600, 700)}, true, 0, 25, 75},
    {"a dot on the stem within the slack", {kStem, kDotOnStem},
     {rect(25, 125, 0, 500), rect(25, 122, 600, 700)}, true, 0, 25, 122},
    {"a dot on the stem on an axis not given", {kStem, kDotOnStem},
     {rect(25, 125, 0, 500), rect(25, 75, 600, 700)}, false, 0, 25, 75},
    {"a dot with one side on the apex", {kApexStem, kDotOnApex},
     {kApexStemHalf, rect(-20, 30, 600, 700)}, true, 0, -20, 30},
};

TEST(StemScaleCheck, PartsTakeTheirNeighboursSides)
{
    for (const NeighbourCase &c : kPartsTakeTheirNeighboursSides) {
        SCOPED_TRACE(c.name);
        const Shape in = shape(c.in);
        Shape out = shape(c.out);
        ASSERT_EQ(in.t, out.t);
        EXPECT_EQ(stem_neighbour_parts(STEM_CHECK_CUBIC, in.t.data(), (int32_t)in.t.size(),
                                       in.x.data(), in.y.data(), out.x.data(), out.y.data(), 0.5,
                                       1, kStemPartSlack, c.on_x, false),
                  c.moved);
        const size_t dot = c.in[0].size() + 1;
        const auto span = std::minmax_element(out.x.begin() + dot, out.x.end());
        EXPECT_NEAR(*span.first, c.lo, 1e-3);
        EXPECT_NEAR(*span.second, c.hi, 1e-3);
    }
}

} // namespace
