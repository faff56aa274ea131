// Cubic contours to quadratic contours: one table of small contours, with
// the trace lines of the 32-bit layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "outline/cubic_to_quadratic.h"

namespace {

#ifdef GW_LAYOUT32
// A constant instead of further conditional blocks, so the expectations of both layouts are
// compiled in each build.
const bool kLayout32 = true;
#else
const bool kLayout32 = false;
#endif

// The status starts at -1, which no case expects, so a result that was never filled in cannot pass
// as success.
struct Result {
    int32_t status = -1, count = 0;
    std::vector<int16_t> t;
    std::vector<float> x, y;
    std::vector<int32_t> src;
    std::string trace;
};

// Splits the points into parallel arrays and converts them with scale 1 and tolerance 15, so
// output coordinates can be compared directly with the input. Each entry of lasts is the
// zero-based index of a contour's last point.
Result convert(const std::vector<P> &in, std::vector<int32_t> lasts, int32_t capacity)
{
    std::vector<int16_t> t;
    std::vector<float> x, y;
    for (const P &p : in) {
        t.push_back(p.t);
        x.push_back(p.x);
        y.push_back(p.y);
    }
    const int32_t n = static_cast<int32_t>(in.size()), nc = static_cast<int32_t>(lasts.size());
    const float scale = 1.0f, tol = 15.0f;
    Result r;
    // Room beyond the capacity shows any write past it.
    r.t.assign(capacity + 8, -99);
    r.x.assign(capacity + 8, -99);
    r.y.assign(capacity + 8, -99);
    r.src.assign(capacity + 8, -99);
    int32_t fit_kind = 0;
    // The trace goes to standard output. The capture encloses just the conversion, and it must be
    // closed before the next call because the test library permits one capture at a time.
    testing::internal::CaptureStdout();
    r.status = kontbeqq2_entry(t.data(), x.data(), y.data(), &n, &nc, lasts.data(), &scale, &tol,
                               r.t.data(), r.x.data(), r.y.data(), r.src.data(), &r.count,
                               &capacity, &fit_kind);
    r.trace = testing::internal::GetCapturedStdout();
    for (int32_t k = capacity; k < capacity + 8; ++k)
        EXPECT_EQ(r.t[k], -99);
    return r;
}

// How the first segment's two off-curve points were placed.
enum Placed { kUnchecked, kOnChord, kFitted };

// True when (x, y) lies at the cubic's point for t (its first four points).
bool at_cubic_point(const std::vector<P> &p, double t, float x, float y)
{
    // Valid only for contours that open with a cubic segment, since the first four points are
    // taken as its start, two controls and end.
    const Pt q[4] = {{p[0].x, p[0].y}, {p[1].x, p[1].y}, {p[2].x, p[2].y}, {p[3].x, p[3].y}};
    return dist(cubic_at(q, t), {x, y}) < 0.5;
}

}  // namespace

TEST(CubicToQuadratic, SmallContoursTable)
{
    struct Case {
        const char *what;
        std::vector<P> in;
        std::vector<int32_t> lasts;
        // Status 17 means the capacity was too small. A segment is written whole or not at all:
        // its three points do not fit after the start in a capacity of 3, so the count stays at 1.
        int32_t capacity, status;
        std::vector<int16_t> types;
        // Zero-based input index of each on-curve point, and -1 for the off-curve points, which
        // have no source point. A skipped contour leaves a gap: the second contour's entries begin
        // at 3. The empty list still yields one entry, type 12 with source 0.
        std::vector<int32_t> src;
        const char *trace32;  // a line the 32-bit layout prints, or null
        Placed placed = kUnchecked;  // straight: samples at t = 1/3 and 2/3; else a fit's control points
    } cases[] = {
        {"empty list", {}, {}, 10, 0, {12}, {0}, nullptr},
        {"one point", {{13, 7, 8}}, {0}, 10, 0, {13}, {0}, nullptr},
        {"four-point loop",
         {{12, 0, 0}, {14, 1000, 0}, {14, 1000, 1000}, {13, 0, 0}},
         {3},
         10,
         0,
         {12, 14, 14, 15},
         {0, -1, -1, 3},
         " qqtncn2 u,v,s,dmax"},
        {"straight segment and corners",
         {{12, 0, 0}, {14, 300, 0}, {14, 600, 0}, {13, 900, 0}, {13, 900, 500}, {13, 0, 0}},
         {5},
         10,
         0,
         {12, 14, 14, 15, 15, 15},
         {0, -1, -1, 3, 4, 5},
         "equal tangents but found & no inflection = straight line.\n",
         kOnChord},
        // Straight takes both end tangent components equal; one is not enough.
        {"arch: end tangents share the cosine only",
         {{12, 0, 0}, {14, 300, 300}, {14, 600, 300}, {13, 900, 0}, {13, 0, 0}},
         {4},
         10,
         0,
         {12, 14, 14, 15, 15},
         {0, -1, -1, 3, 4},
         " qqtncn2 u,v,s,dmax",
         kFitted},
        {"bow: end tangents share the sine only",
         {{12, 0, 0}, {14, 300, 300}, {14, 300, 600}, {13, 0, 900}, {13, 0, 0}},
         {4},
         10,
         0,
         {12, 14, 14, 15, 15},
         {0, -1, -1, 3, 4},
         " qqtncn2 u,v,s,dmax",
         kFitted},
        {"S-shaped segment",
         {{12, 0, 0}, {14, 400, 300}, {14, 600, -300}, {13, 1000, 0}, {13, 0, 0}},
         {4},
         10,
         0,
         {12, 14, 14, 15, 15},
         {0, -1, -1, 3, 4},
         "inflection ? , 1, at t= 0.500000 , kanf, kend 0 3\n"},
        {"all four points on one place",
         {{12, 5, 5}, {14, 5, 5}, {14, 5, 5}, {13, 5, 5}},
         {3},
         10,
         0,
         {12, 14, 14, 15},
         {0, -1, -1, 3},
         "equal tangents but found & no inflection = straight line.\n"},
        {"short contour skipped, second converted",
         {{12, 0, 0}, {13, 10, 0}, {13, 0, 0}, {12, 0, 0}, {13, 5, 0}, {13, 5, 5}, {13, 0, 0}},
         {2, 6},
         10,
         0,
         {12, 15, 15, 15},
         {3, 4, 5, 6},
         nullptr},
        {"contour entry outside the list",
         {{12, 0, 0}, {13, 10, 0}, {13, 10, 10}, {13, 0, 0}},
         {3, 40},
         10,
         0,
         {12, 15, 15, 15},
         {0, 1, 2, 3},
         nullptr},
        {"capacity ends the conversion",
         {{12, 0, 0}, {14, 1000, 0}, {14, 1000, 1000}, {13, 0, 0}, {12, 0, 0}, {13, 5, 0},
          {13, 5, 5}, {13, 0, 0}},
         {3, 7},
         3,
         17,
         {12},
         {0},
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Result r = convert(c.in, c.lasts, c.capacity);
        EXPECT_EQ(r.status, c.status);
        // This stops the case on a mismatch, because the loop below uses the count to index the
        // expected lists.
        ASSERT_EQ(r.count, static_cast<int32_t>(c.types.size()));
        for (int32_t k = 0; k < r.count; ++k) {
            EXPECT_EQ(r.t[k], c.types[k]) << k;
            EXPECT_EQ(r.src[k], c.src[k]) << k;
        }
        if (c.placed != kUnchecked) {
            // Output entry 0 is the contour's start, so entries 1 and 2 are the first segment's
            // off-curve points. For the straight row they must be the samples at x = 300 and 600.
            // A fitted row passes when at least one of them is away from its sample.
            const bool thirds = at_cubic_point(c.in, 1.0 / 3, r.x[1], r.y[1]) &&
                                at_cubic_point(c.in, 2.0 / 3, r.x[2], r.y[2]);
            EXPECT_EQ(thirds, c.placed == kOnChord) << r.x[1] << " " << r.y[1];
        }
        if (kLayout32 && c.trace32 != nullptr) {
            EXPECT_NE(r.trace.find(c.trace32), std::string::npos) << r.trace;
        }
        // Outside the 32-bit layout the conversion must print nothing at all.
        if (!kLayout32) {
            EXPECT_EQ(r.trace, "");
        }
    }
}

TEST(CubicToQuadratic, StraightSegmentKeepsItsThirdsAndSemicircleFallsBack)
{
    Result r = convert({{12, 0, 0}, {14, 300, 0}, {14, 600, 0}, {13, 900, 0}, {13, 0, 0}}, {4}, 10);
    ASSERT_EQ(r.count, 5);
    // The controls are evenly spaced, so x = 900 * t and the samples at 1/3 and 2/3 fall on 300
    // and 600, the original control points.
    EXPECT_FLOAT_EQ(r.x[1], 300);
    EXPECT_FLOAT_EQ(r.x[2], 600);
    EXPECT_EQ(r.y[1], 0.0f);
    EXPECT_EQ(r.y[2], 0.0f);

    // A semicircle as one segment: opposite end tangents.  The tangent conic
    // has no control point, so samples 5 and 10 (t = 1/3, 2/3) stand in.
    Result s = convert({{12, 0, 0}, {14, 0, 1333}, {14, 2000, 1333}, {13, 2000, 0}, {13, 0, 0}},
                       {4}, 10);
    ASSERT_EQ(s.count, 5);
    EXPECT_EQ(s.t[1], 14);
    EXPECT_EQ(s.t[2], 14);
    if (!kLayout32) {
        // B(1/3) and B(2/3) of the segment.
        EXPECT_NEAR(s.x[1], 2000 * (3 * (1.0 / 3) * (2.0 / 3) * (1.0 / 3) + 1.0 / 27), 0.01);
        EXPECT_NEAR(s.y[1], 1333 * 3 * (1.0 / 3) * (2.0 / 3), 0.01);
        // The segment is symmetric about x = 1000, so the second sample mirrors the first at about
        // 1481.5 and has the same height.
        EXPECT_NEAR(s.x[2], 2000 - s.x[1], 0.01);
        EXPECT_NEAR(s.y[2], s.y[1], 0.01);
    }
}
