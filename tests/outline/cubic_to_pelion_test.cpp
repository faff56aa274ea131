// Cubic contours digitised into Pelion points: the marked digitiser, the
// 30-degree digitiser, the two-point digitiser and the quadratic-to-cubic or
// Pelion conversion in new units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "outline/contour_directory.h"
#include "outline/cubic_to_pelion.h"
#include "outline/cubic_to_pelion_marked.h"
#include "outline/quadratic_fit.h"

namespace {

// Owns the input as parallel arrays, with the contour directory built from them. The digitisers
// take mutable pointers and can rewrite the points, so a test that needs the original points
// afterwards must keep a copy.
struct List {
    std::vector<int16_t> t;
    std::vector<float> x, y;
    std::vector<int16_t> dir = std::vector<int16_t>(6002);
    explicit List(const std::vector<P> &in)
    {
        for (const P &p : in) {
            t.push_back(p.t);
            x.push_back(p.x);
            y.push_back(p.y);
        }
        rebuild();
    }
    List(const std::vector<int16_t> &ts, const std::vector<float> &xs, const std::vector<float> &ys)
        : t(ts), x(xs), y(ys)
    {
        rebuild();
    }
    void rebuild()
    {
        // The capacity told to the builder has to equal the size given to dir above; change both
        // together. The directory depends on the coordinates, so it must be rebuilt if they are
        // edited after construction.
        const int32_t n = static_cast<int32_t>(t.size()), cap = 6002;
        int32_t st = 0;
        build_contour_directory(t.data(), x.data(), y.data(), &n, dir.data(), &cap, &st);
    }
};

// Output arrays with eight spare entries past the capacity that the digitiser is told about. Types
// and marks start at -99, a value the tests never expect as output, so an overrun or an unwritten
// entry can be recognised.
struct Out {
    std::vector<int16_t> t;
    std::vector<float> x, y;
    std::vector<int32_t> marks;
    int32_t count = 0, status = 0;
    explicit Out(int32_t capacity)
        : t(capacity + 8, -99), x(capacity + 8), y(capacity + 8), marks(capacity + 8, -99)
    {
    }
};

enum Digitiser { kMarked, kCore, kTwoPoints };

// Runs one of the three digitisers on the list and returns its output, count and status. Only the
// marked one fills the marks; for the others they stay at -99. The input list is passed by
// reference and may come back changed.
Out digitise(List &in, Digitiser d, int32_t capacity, float scale = 1.0f)
{
    Out o(capacity);
    switch (d) {
    case kMarked:
        be_to_vq_points_marked(in.dir.data(), &scale, in.t.data(), in.x.data(), in.y.data(),
                               o.t.data(), o.x.data(), o.y.data(), o.marks.data(), &capacity,
                               &o.count, &o.status);
        break;
    case kCore:
        vq_convert_core(in.dir.data(), &scale, in.t.data(), in.x.data(), in.y.data(), o.t.data(),
                        o.x.data(), o.y.data(), &capacity, &o.count, &o.status);
        break;
    case kTwoPoints:
        bezier_to_vq_points(in.dir.data(), &scale, in.t.data(), in.x.data(), in.y.data(),
                            o.t.data(), o.x.data(), o.y.data(), &capacity, &o.count, &o.status);
        break;
    }
    // The spare types are checked here, so each call in this file also tests that the capacity is
    // respected.
    for (int32_t k = capacity; k < capacity + 8; ++k)
        EXPECT_EQ(o.t[k], -99);
    return o;
}

// Control distance for a quarter circle of radius 1, 4/3 * (sqrt(2) - 1), the usual cubic
// approximation.
const float kArc = 0.5522848f;

// Four smooth quarter circles of radius 1000 around (1000, 1000).
std::vector<P> round_contour()
{
    const float c = 1000, r = 1000, k = kArc * r;
    return {{12, c + r, c},     {14, c + r, c + k}, {14, c + k, c + r}, {13, c, c + r},
            {14, c - k, c + r}, {14, c - r, c + k}, {13, c - r, c},     {14, c - r, c - k},
            {14, c - k, c - r}, {13, c, c - r},     {14, c + k, c - r}, {14, c + r, c - k},
            {13, c + r, c}};
}

// Evaluates the cubic whose start point has the 1-based index i, the same numbering the marks use.
// With i = 1 it reads array entries 0 to 3, so i must be at least 1 and three more points must
// follow the start.
Pt seg_at(const List &in, int32_t i, double t)
{
    Pt p[4];
    for (int m = 0; m < 4; ++m)
        p[m] = {in.x[i - 1 + m], in.y[i - 1 + m]};
    return cubic_at(p, t);
}

}  // namespace

TEST(CubicToPelionMarked, SmallContoursTable)
{
    struct Case {
        const char *what;
        std::vector<P> in;
        int32_t capacity;
        std::vector<int16_t> types;
        // A mark is the 1-based input index of an on-curve point, or of the start of the segment
        // that a curve point came from. For the circle, the start and its six curve points carry
        // 1, the next seven carry 4, and the closing point carries 13: 4 * 7 + 1 = 29 points.
        std::vector<int32_t> marks;
        // Status 17 means the output filled up. The points that fitted are kept and counted, so
        // nine entries of the full circle result remain.
        int32_t status;
    } cases[] = {
        {"square of lines",
         {{12, 0, 0}, {13, 100, 0}, {13, 100, 100}, {13, 0, 100}, {13, 0, 0}},
         20,
         {12, 13, 13, 13, 13},
         {1, 2, 3, 4, 5},
         0},
        {"four smooth quarter circles",
         round_contour(),
         40,
         {12, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14,
          14, 14, 14, 14, 14, 14, 14, 14},
         {1,  1,  1,  1,  1,  1,  1,  4,  4,  4,  4,  4,  4,  4,  7,
          7,  7,  7,  7,  7,  7,  10, 10, 10, 10, 10, 10, 10, 13},
         0},
        {"output full", round_contour(), 9, {12, 14, 14, 14, 14, 14, 14, 14, 14},
         {1, 1, 1, 1, 1, 1, 1, 4, 4}, 17},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        List in(c.in);
        Out o = digitise(in, kMarked, c.capacity);
        EXPECT_EQ(o.status, c.status);
        ASSERT_EQ(o.count, static_cast<int32_t>(c.types.size()));
        for (int32_t k = 0; k < o.count; ++k) {
            EXPECT_EQ(o.t[k], c.types[k]) << k;
            EXPECT_EQ(o.marks[k], c.marks[k]) << k;
        }
        // The entry after the last counted one must be untouched, which also holds when the count
        // equals the capacity, because of the spare entries.
        EXPECT_EQ(o.marks[o.count], -99);
    }
}

TEST(CubicToPelionMarked, SegmentCleanUp)
{
    struct Case {
        const char *what;
        float x[4], y[4];
        // Expected control points. A control less than a unit from its end is moved onto it: (0.5,
        // 0.5) is about 0.71 from the start and becomes (0, 0). On a straight segment with
        // misplaced controls they go to the thirds, 30 and 60 for a length of 90. The last row has
        // the same x values but is curved, so it must stay.
        float ex1, ey1, ex2, ey2;
    } cases[] = {
        {"control within a unit of its end", {0, 0.5f, 80, 100}, {0, 0.5f, 120, 100}, 0, 0, 80,
         120},
        {"second control within a unit", {0, 20, 99.5f, 100}, {0, 50, 100.8f, 100}, 20, 50, 100,
         100},
        {"straight, first control behind the start", {0, -30, 60, 90}, {0, 0, 0, 0}, 30, 0, 60,
         0},
        {"straight, controls out of order", {0, 60, 30, 90}, {0, 0, 0, 0}, 30, 0, 60, 0},
        {"straight and in order stays", {0, 10, 80, 90}, {0, 0, 0, 0}, 10, 0, 80, 0},
        {"curved stays", {0, -30, 60, 90}, {0, 10, 10, 0}, -30, 10, 60, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        float x[4], y[4];
        std::copy(c.x, c.x + 4, x);
        std::copy(c.y, c.y + 4, y);
        // The call edits the arrays in place, hence the copies; its first argument is the 1-based
        // index of the segment's start.
        normalize_cubic_segment(1, x, y);
        EXPECT_NEAR(x[1], c.ex1, 1e-4);
        EXPECT_NEAR(y[1], c.ey1, 1e-4);
        EXPECT_NEAR(x[2], c.ex2, 1e-4);
        EXPECT_NEAR(y[2], c.ey2, 1e-4);
        EXPECT_EQ(x[0], c.x[0]);
        EXPECT_EQ(x[3], c.x[3]);
    }
}

// Every digitised point lies on its source curve: the marked digitiser on
// the segment its mark names, the 30-degree digitiser on some segment of the
// glyph (its contours are rotated); on-curve points are input points.
TEST(CubicToPelionGlyphs, PointsLieOnTheirSourceCurves)
{
    const std::vector<LmGlyph> glyphs = load_lm_outlines("lm_conversion_outlines.txt");
    ASSERT_GE(glyphs.size(), 60u);
    double worst_marked = 0, worst_core = 0;
    for (const LmGlyph &g : glyphs) {
        SCOPED_TRACE(g.label());
        // Glyph coordinates are multiplied by 15 to reach the 15000 units per em named in the
        // report line. This has to happen before the List is built, since the directory is made
        // from the scaled values.
        std::vector<float> xs(g.xs), ys(g.ys);
        for (float &v : xs)
            v *= 15;
        for (float &v : ys)
            v *= 15;
        List marked(g.types, xs, ys);
        Out m = digitise(marked, kMarked, 30000);
        ASSERT_EQ(m.status, 0);
        int32_t segments = 0, lines = 0;
        // The first of two control points counts a segment and the second counts nothing. Looking
        // back one entry relies on the glyph starting with an on-curve point.
        for (size_t i = 0; i < g.types.size(); ++i) {
            if (g.types[i] == 14 && g.types[i - 1] != 14)
                ++segments;
            else if (g.types[i] != 14)
                ++lines;
        }
        // Six curve points per segment besides the on-curve points.
        EXPECT_EQ(m.count, 6 * segments + lines);
        for (int32_t k = 0; k < m.count; ++k) {
            const int32_t i = m.marks[k];
            ASSERT_GE(i, 1);
            // An on-curve point is copied with scale 1, so exact comparison with the marked input
            // point is enough to recognise it. What remains must be a curve point and is measured
            // against the segment its mark names.
            if (m.x[k] == marked.x[i - 1] && m.y[k] == marked.y[i - 1])
                continue;
            ASSERT_EQ(m.t[k], 14);
            const double d = distance_to_curve({m.x[k], m.y[k]},
                                               [&](double t) { return seg_at(marked, i, t); });
            worst_marked = std::max(worst_marked, d);
            EXPECT_LT(d, 0.01) << k;
        }

        // A fresh list, so that the second digitiser does not start from points the first one may
        // have changed.
        List core(g.types, xs, ys);
        Out c = digitise(core, kCore, 30000);
        ASSERT_EQ(c.status, 0);
        std::vector<int32_t> starts;
        // The starts are collected after the call because the contours may have been rotated in
        // the input arrays. The zero-based index of the first control point equals the 1-based
        // index of the start point, which is what seg_at takes. The loop bounds keep all four
        // points of the segment inside the list.
        for (size_t i = 1; i + 2 < core.t.size(); ++i)
            if (core.t[i] == 14 && core.t[i - 1] != 14)
                starts.push_back(static_cast<int32_t>(i));  // 1-based start = i
        int32_t curve_points = 0;
        for (int32_t k = 0; k < c.count; ++k) {
            // Type 14 alone does not show that a point is inside a segment, so points that
            // coincide with a segment's start (s - 1) or end (s + 2) are left out as well.
            if (c.t[k] != 14 || std::find_if(starts.begin(), starts.end(), [&](int32_t s) {
                                    return (core.x[s - 1] == c.x[k] && core.y[s - 1] == c.y[k]) ||
                                           (core.x[s + 2] == c.x[k] && core.y[s + 2] == c.y[k]);
                                }) != starts.end())
                continue;
            ++curve_points;
            // Without marks the source segment is unknown, so the distance to the nearest segment
            // of the glyph is taken.
            double d = 1e9;
            for (int32_t s : starts)
                d = std::min(d, distance_to_curve({c.x[k], c.y[k]},
                                                  [&](double t) { return seg_at(core, s, t); }));
            worst_core = std::max(worst_core, d);
            EXPECT_LT(d, 0.01) << k;
        }
        EXPECT_GE(curve_points, segments);
    }
    std::printf("[ on curve ] largest distance: marked %.5f, 30-degree %.5f units of 15000/em\n",
                worst_marked, worst_core);
}

TEST(CubicToPelion, QuarterArcParameters)
{
    // One quarter circle from (1000, 0) to (0, 1000), closed by two lines:
    // corners at both ends of the arc.
    const float r = 1000, k = kArc * r;
    List in({{12, r, 0}, {14, r, k}, {14, k, r}, {13, 0, r}, {13, 0, 0}, {13, r, 0}});
    // Reference copy for evaluating the true curve, since digitising can change the input.
    List keep = in;
    Out o = digitise(in, kCore, 100);
    ASSERT_EQ(o.status, 0);
    std::vector<Pt> curve;
    for (int32_t i = 0; i < o.count; ++i)
        if (o.t[i] == 14)
            curve.push_back({o.x[i], o.y[i]});
    // 30 and 60 degrees of turning, min(t1/2, 0.12) in front, 0.88 behind,
    // and the gap of 0.34 between the two split at 45 degrees.
    ASSERT_EQ(curve.size(), 5u);
    // The circle is centred on the origin, so the polar angle of a point equals the turning since
    // the start of the arc.
    auto angle_at = [&](Pt p) { return std::atan2(p.y, p.x) * 180 / M_PI; };
    std::vector<double> degrees;
    for (Pt p : curve)
        degrees.push_back(angle_at(p));
    // Sorting makes the checks independent of the order in which the contour is walked.
    std::sort(degrees.begin(), degrees.end());
    const Pt at012 = seg_at(keep, 1, 0.12), at088 = seg_at(keep, 1, 0.88);
    // The 30-degree point lies near t = 0.33; half of that, about 0.165, exceeds 0.12, so 0.12 is
    // used. The fixed parameters 0.12 and 0.88 allow a tight tolerance, while the points found by
    // angle get half a degree.
    EXPECT_NEAR(degrees[0], angle_at(at012), 0.01);
    EXPECT_NEAR(degrees[1], 30, 0.5);
    EXPECT_NEAR(degrees[2], 45, 0.5);
    EXPECT_NEAR(degrees[3], 60, 0.5);
    EXPECT_NEAR(degrees[4], angle_at(at088), 0.01);

    // The two-point digitiser takes 1/3 and 2/3.
    List two = keep;
    Out t = digitise(two, kTwoPoints, 100);
    ASSERT_EQ(t.status, 0);
    // One start point, two curve points and the ends of the arc and the two lines make six.
    ASSERT_EQ(t.count, 6);
    const Pt third = seg_at(keep, 1, 1.0 / 3), two_thirds = seg_at(keep, 1, 2.0 / 3);
    EXPECT_EQ(t.t[0], 12);
    EXPECT_NEAR(t.x[1], third.x, 1e-3);
    EXPECT_NEAR(t.y[2], two_thirds.y, 1e-3);
    EXPECT_EQ(t.t[3], 13);
}

TEST(CubicToPelion, WalkEdgeCases)
{
    struct Case {
        const char *what;
        std::vector<P> in;
        int32_t curve_points;
        // A negative count means the total is not checked. A contour of zero area is no error: it
        // gives status 0 and no points.
        int32_t count;
    } cases[] = {
        {"closed contour of zero area", {{12, 0, 0}, {13, 100, 0}, {13, 0, 0}}, 0, 0},
        // About 5 degrees of turning: one parameter at 1/2, then both gaps
        // of 1/2 are split.
        {"gentle segment between smooth lines",
         {{12, -1000, 0}, {15, 0, 0}, {14, 300, 0}, {14, 700, 26.2f}, {15, 1000, 87.5f},
          {13, 2000, 175}, {13, 2000, 2000}, {13, -1000, 0}},
         3,
         -1},
        {"empty first segment moves the start",
         {{12, 0, 0}, {14, 10, 10}, {14, -10, 10}, {13, 0, 0}, {13, 100, 0}, {13, 100, 100},
          {13, 0, 0}},
         0,
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        List in(c.in);
        Out o = digitise(in, kCore, 100);
        EXPECT_EQ(o.status, 0);
        int32_t curve = 0;
        for (int32_t k = 0; k < o.count; ++k)
            curve += o.t[k] == 14;
        EXPECT_EQ(curve, c.curve_points);
        if (c.count >= 0) {
            EXPECT_EQ(o.count, c.count);
        }
    }
    // The empty first segment: its end became the contour's start in the input.
    List moved({{12, 0, 0}, {14, 10, 10}, {14, -10, 10}, {13, 0, 0}, {13, 100, 0},
                {13, 100, 100}, {13, 0, 0}});
    Out o = digitise(moved, kCore, 100);
    // The first segment starts and ends at (0, 0), so it is dropped and entry 3 becomes the new
    // start with type 12. Entries 3 to 6 are what is left, hence four output points.
    EXPECT_EQ(moved.t[3], 12);
    EXPECT_EQ(o.count, 4);
}

TEST(CubicToPelion, ParameterListAndOutputBounds)
{
    // A looping segment turns by almost a full turn; whatever its parameter
    // count, no list is written past its end and a full list ends with 17.
    List loop({{12, 0, 0}, {14, 3000, 3000}, {14, -3000, 3000}, {13, 100, 0}, {13, 0, 0}});
    Out o = digitise(loop, kCore, 100);
    // Either status is accepted here; the test is about the bounds, not about how many parameters
    // the loop needs.
    EXPECT_TRUE(o.status == 0 || o.status == 17);
    int32_t curve = 0;
    for (int32_t k = 0; k < o.count; ++k)
        curve += o.t[k] == 14;
    // The contour holds a single cubic, so the limit for one segment's parameter list also bounds
    // all its curve points.
    EXPECT_LE(curve, kSegmentParameters);
    std::printf("[ loop ] status %d, %d curve points\n", o.status, curve);

    List round(round_contour());
    for (Digitiser d : {kMarked, kCore, kTwoPoints}) {
        List copy = round;
        // Five entries are too few for each digitiser: even two points per quarter circle would
        // need 1 + 4 * 3 = 13.
        Out full = digitise(copy, d, 5);
        EXPECT_EQ(full.status, 17);
        EXPECT_EQ(full.count, 5);
    }
}

TEST(QuadraticToUnits, CubicAndPelionInNewUnits)
{
    // A quadratic square-ish contour with one curve (off-curve point 14).
    const std::vector<P> q = {{12, 100, 0}, {13, 1100, 0}, {14, 1100, 1000}, {13, 100, 1000},
                              {13, 100, 0}};
    struct Case {
        const char *what;
        const char *format;
        // The factor is target divided by source. Zero for both selects the defaults, 15000 and
        // 2048, a factor of about 7.32.
        float target, source;
        int32_t capacity;
        int32_t result;
        float factor;
    } cases[] = {
        {"same units, cubic", "be", 1000, 1000, 100, 0, 1.0f},
        {"default units, cubic", "be", 0, 0, 100, 0, 15000.0f / 2048},
        {"Pelion", "vq", 2000, 1000, 100, 0, 2.0f},
        {"cubic does not fit", "be", 1000, 1000, 5, 17, 1.0f},  // six cubic points
        {"Pelion does not fit", "vq", 1000, 1000, 6, 17, 1.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The conversion works in place, so the arrays are as long as the capacity and only their
        // front holds the input. A capacity of 5 takes the five input points but not the six cubic
        // ones, because one quadratic control point becomes two.
        std::vector<int16_t> t(c.capacity);
        std::vector<float> x(c.capacity), y(c.capacity);
        for (size_t k = 0; k < q.size(); ++k) {
            t[k] = q[k].t;
            x[k] = q[k].x;
            y[k] = q[k].y;
        }
        const std::vector<float> x0 = x;
        int32_t count = static_cast<int32_t>(q.size()), dir_status = -1;
        std::vector<int16_t> dir(200);
        float header[100] = {};
        const int32_t r = qq_to_be_units(t.data(), x.data(), y.data(), &count, c.capacity, 65, 600,
                                         header, dir.data(), 200, c.format, c.target, c.source,
                                         &dir_status);
        EXPECT_EQ(r, c.result);
        // A failed conversion must leave the count, the x coordinates and the header as they were,
        // so the caller still has its quadratic contour.
        if (r != 0) {
            EXPECT_EQ(count, static_cast<int32_t>(q.size()));
            EXPECT_EQ(x, x0);
            EXPECT_EQ(header[2], 0.0f);
            continue;
        }
        EXPECT_EQ(header[2], 3.0f);
        EXPECT_EQ(header[3], 65.0f);
        EXPECT_EQ(header[7], static_cast<float>(count));
        // The width argument 600 is scaled like the outline: with factor 2 it becomes 1200.
        EXPECT_FLOAT_EQ(header[8], 600 * c.factor);
        EXPECT_FLOAT_EQ(header[9], 100 * c.factor);
        EXPECT_FLOAT_EQ(header[10], 1000 * c.factor);
        EXPECT_EQ(header[12], 0.0f);
        EXPECT_FLOAT_EQ(header[15], 1000 * c.factor);
        // The outline is shifted so that its smallest x is 0; the original left edge, 100 before
        // scaling, is kept in header[9].
        EXPECT_FLOAT_EQ(*std::min_element(x.begin(), x.begin() + count), 0.0f);
        if (std::string(c.format) == "be") {
            ASSERT_EQ(count, 6);
            EXPECT_EQ(t[2], 14);
            EXPECT_EQ(t[3], 14);
            // The first cubic control lies two thirds of the way from (1100, 0) to (1100, 1000),
            // at y = 666.7. Less the left edge of 100, x is 1000 before scaling.
            EXPECT_FLOAT_EQ(x[2], 1000 * c.factor);
            EXPECT_FLOAT_EQ(y[2], 1000 * 2.0f / 3 * c.factor);
        } else {
            int32_t curve = 0;
            for (int32_t k = 0; k < count; ++k)
                curve += t[k] == 14;
            EXPECT_GE(curve, 2);
        }
    }
}
