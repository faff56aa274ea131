/*
 * Checks how guidelines (horizontal, vertical, diagonal, parabolic) cross each other, what happens
 * when the result arrays run full, and how a point snaps to them. Small builders make single
 * guidelines, a record object collects them, and a helper runs the intersection passes and returns
 * the points in the order they were stored. Results are judged against hand-worked coordinates or
 * against a distance computed separately from the tested geometry. The lower-level parabola and
 * segment routines are also called directly, so that their return codes can be tested apart from
 * the passes.
 */
#include "fontfiles/guides/guide_crossings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Point {
    float x, y;
};

// Runs the passes into plain arrays and copies out the first list.count points. The list's own two
// pointers stay null because the coordinates travel through xs and ys.
std::vector<Point> crossings(const char_guidelines *g, int32_t capacity, int32_t *status)
{
    // At least one slot is allocated, so data() has real storage behind it when the capacity under
    // test is 0; the callee is still told the true capacity.
    std::vector<float> xs(capacity > 0 ? capacity : 1), ys(xs.size());
    intersection_list list = {0, capacity, nullptr, nullptr};
    *status = guidelines_intersections(g, xs.data(), ys.data(), capacity, &list);
    std::vector<Point> out;
    for (int32_t i = 0; i < list.count; ++i)
        out.push_back({xs[i], ys[i]});
    return out;
}

// Distance from a point to a guideline, computed here without the module's
// geometry: lines exactly, parabolas against the true curve over the walked
// parameter range.
double distance_to(const char_guideline &e, double x, double y)
{
    switch (e.type) {
    case GUIDE_HORIZONTAL:
        return std::fabs(y - e.line.value);
    case GUIDE_VERTICAL:
        return std::fabs(x - e.line.value);
    case GUIDE_DIAGONAL: {
        // The direction (c, s) has length 1, so the cross product with the offset is already the
        // perpendicular distance. For 45 degrees through the origin, (10, 0) gives 10 * 0.7071 =
        // 7.07.
        double c = std::cos(e.diagonal.angle), s = std::sin(e.diagonal.angle);
        return std::fabs((x - e.diagonal.x) * s - (y - e.diagonal.y) * c);
    }
    case GUIDE_PARABOLIC: {
        const guide_parabola &p = e.parabola;
        // Control point: P0 + s (start_dx, start_dy) = P2 + r (end_dx, end_dy).
        double den = double(p.start_dx) * p.end_dy - double(p.end_dx) * p.start_dy;
        // Cramer's rule for the control point. Start (0, 0) with direction dx 2, dy 1 and end
        // (100, 0) with dx -2, dy 1 give den = 4 and s = 100 / 4 = 25, so the control point is
        // (50, 25). Parallel end tangents make den zero, so this helper is for curves whose
        // tangents meet.
        double s = (double(p.end_dy) * (p.x2 - p.x0) - double(p.end_dx) * (p.y2 - p.y0)) / den;
        double kx = p.x0 + s * p.start_dx, ky = p.y0 + s * p.start_dy;
        auto dist = [&](double t) {
            double u = 1 - t;
            double bx = u * u * p.x0 + 2 * t * u * kx + t * t * p.x2;
            double by = u * u * p.y0 + 2 * t * u * ky + t * t * p.y2;
            return std::hypot(bx - x, by - y);
        };
        // A coarse scan finds the right neighbourhood first, because the distance to a parabola
        // can have two local minima and a pure narrowing search could settle in the wrong one. The
        // range runs past 0..1 because crossings on the extended curve count too.
        double best_t = -3, best = dist(-3);
        for (double t = -3; t <= 4.05; t += 0.001)
            if (dist(t) < best)
                best = dist(t), best_t = t;
        // Ternary search within one scan step on either side. Every round keeps two thirds of the
        // interval, so after 60 rounds the error is far below the test tolerances.
        double lo = best_t - 0.001, hi = best_t + 0.001;
        for (int k = 0; k < 60; ++k) {
            double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
            if (dist(a) < dist(b))
                hi = b;
            else
                lo = a;
        }
        return dist((lo + hi) / 2);
    }
    default:
        // A type without a formula is reported as hopelessly far away, which makes a distance
        // check fail instead of passing unnoticed.
        return 1e30;
    }
}

char_guideline horizontal(float y)
{
    char_guideline e;
    guideline_clear(&e);
    e.type = GUIDE_HORIZONTAL;
    e.line.value = y;
    return e;
}

char_guideline vertical(float x)
{
    // Both straight types keep their coordinate in line.value, so changing the type is enough.
    char_guideline e = horizontal(x);
    e.type = GUIDE_VERTICAL;
    return e;
}

char_guideline diagonal(float x, float y, double degrees)
{
    char_guideline e;
    guideline_clear(&e);
    e.type = GUIDE_DIAGONAL;
    e.diagonal.x = x;
    e.diagonal.y = y;
    // The stored angle is in radians: 45 degrees becomes about 0.785.
    e.diagonal.angle = degrees * 3.14159265358979323846 / 180;
    return e;
}

// The tangents are given dy before dx, in the field order of the initializer below. Swapping them
// turns a start direction of dx 2, dy 1 into a steeper one and moves the control point.
char_guideline parabola(float x0, float y0, float sdy, float sdx, float x2, float y2, float edy,
                        float edx)
{
    char_guideline e;
    guideline_clear(&e);
    e.type = GUIDE_PARABOLIC;
    e.parabola = {x0, y0, sdy, sdx, x2, y2, edy, edx};
    return e;
}

// Holds a guideline record for one scope: filled from the list in order, reset on destruction.
// List order matters because the crossings come out in it.
struct Record {
    char_guidelines g;
    explicit Record(const std::vector<char_guideline> &items)
    {
        guidelines_init(&g);
        for (const char_guideline &e : items)
            guidelines_add(&g, &e);
    }
    ~Record() { guidelines_reset(&g); }
};

}  // namespace

TEST(GuideCrossings, LinesCrossInListOrder)
{
    int32_t status = -1;
    Record empty({});
    EXPECT_TRUE(crossings(&empty.g, 10, &status).empty());
    EXPECT_EQ(status, 0);
    // A null record is accepted together with null arrays and a null list, and returns 0.
    EXPECT_EQ(guidelines_intersections(nullptr, nullptr, nullptr, 0, nullptr), 0);

    // Horizontal-major: each horizontal with every vertical in list order.
    Record grid({horizontal(10), vertical(1), vertical(2), horizontal(20), vertical(3)});
    std::vector<Point> got = crossings(&grid.g, 10, &status);
    EXPECT_EQ(status, 0);
    // Exact comparison is possible because the expected coordinates are the very values the
    // guidelines were built from.
    const Point want[] = {{1, 10}, {2, 10}, {3, 10}, {1, 20}, {2, 20}, {3, 20}};
    ASSERT_EQ(got.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(got[i].x, want[i].x) << i;
        EXPECT_EQ(got[i].y, want[i].y) << i;
    }

    struct Case {
        const char *what;
        std::vector<char_guideline> items;
        std::vector<Point> want;
    };
    // The diagonals are checkable by hand. The one at 45 degrees is y = x; the one through (100,
    // 0) at 135 degrees is y = 100 - x; they meet at (50, 50). The case with y = -50 shows that a
    // diagonal is a full line and not a ray starting at its point.
    const Case cases[] = {
        {"horizontal and a flat diagonal are parallel", {horizontal(5), diagonal(0, 0, 0)}, {}},
        {"45 degrees and a vertical", {vertical(100), diagonal(0, 0, 45)}, {{100, 100}}},
        {"a diagonal is met behind its point too", {horizontal(-50), diagonal(0, 0, 45)},
         {{-50, -50}}},
        {"two diagonals", {diagonal(0, 0, 45), diagonal(100, 0, 135)}, {{50, 50}}},
        {"parallel diagonals", {diagonal(0, 0, 30), diagonal(0, 10, 30)}, {}},
    };
    for (const Case &c : cases) {
        Record r(c.items);
        got = crossings(&r.g, 10, &status);
        // This check has to end the test on a mismatch, since the loop below indexes c.want by the
        // size of got.
        ASSERT_EQ(got.size(), c.want.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.want[i].x, 1e-3) << c.what;
            EXPECT_NEAR(got[i].y, c.want[i].y, 1e-3) << c.what;
        }
    }
}

// Tests pairs in isolation first, then the whole set, so a wrong point can be traced to two
// guidelines while the total still checks the passes together.
TEST(GuideCrossings, EveryCrossingLiesOnBothGuidelines)
{
    const std::vector<char_guideline> items = {
        horizontal(10),
        horizontal(-120.5f),
        vertical(37),
        vertical(-250),
        diagonal(0, 0, 45),
        diagonal(30, -40, 100),
        diagonal(-500, 300, -20),
        parabola(0, 0, 1, 2, 100, 0, 1, -2),      // control (50, 25)
        parabola(0, 20, -1, 2, 100, 20, -1, -2),  // control (50, -5), crosses the first
        parabola(0, 0, 1, 0, 100, 100, 0, -1),    // control (0, 100)
    };
    // Every pair on its own: each crossing must lie on both of its guidelines.
    size_t total = 0;
    int pairs_with_crossings = 0;
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j) {
            Record r({items[i], items[j]});
            int32_t status = -1;
            std::vector<Point> got = crossings(&r.g, 500, &status);
            EXPECT_EQ(status, 0) << i << " x " << j;
            for (const Point &p : got) {
                // Parabolas get the wider tolerance: the crossing is found on a chord of the
                // curve, but distance_to measures to the true curve, so the sag of the chord shows
                // up as distance.
                double tol_i = items[i].type == GUIDE_PARABOLIC ? 0.15 : 0.02;
                double tol_j = items[j].type == GUIDE_PARABOLIC ? 0.15 : 0.02;
                EXPECT_LT(distance_to(items[i], p.x, p.y), tol_i)
                    << i << " x " << j << " at " << p.x << ", " << p.y;
                EXPECT_LT(distance_to(items[j], p.x, p.y), tol_j)
                    << i << " x " << j << " at " << p.x << ", " << p.y;
            }
            total += got.size();
            pairs_with_crossings += !got.empty();
        }
    // Ten guidelines make 10 * 9 / 2 = 45 pairs. Without this lower bound the distance checks
    // would also pass if hardly any crossing were found.
    EXPECT_GT(pairs_with_crossings, 25);
    std::printf("%d of 45 pairs cross, %zu crossings\n", pairs_with_crossings, total);

    // The whole set gives the same crossings, pass by pass.
    Record all(items);
    int32_t status = -1;
    std::vector<Point> got = crossings(&all.g, 500, &status);
    EXPECT_EQ(status, 0);
    // Just the number is compared, because the passes may order the points differently from the
    // pair loop. Equality means no crossing is lost or counted twice when the guidelines share one
    // record.
    EXPECT_EQ(got.size(), total);

    // The two crossings of the first two parabolas: t (1 - t) = 0.2.
    Record two({items[7], items[8]});
    got = crossings(&two.g, 500, &status);
    ASSERT_EQ(got.size(), 2u);
    // Both curves are met as polylines whose chords sag opposite ways, so
    // the crossing slides along the shallow cut.
    const double t = (1 - std::sqrt(0.2)) / 2;
    // The curves are y = 50 t (1 - t) and y = 20 - 50 t (1 - t), both with x = 100 t. Setting them
    // equal gives t (1 - t) = 0.2, so t is about 0.276 or 0.724 and the points are near (27.6, 10)
    // and (72.4, 10).
    EXPECT_NEAR(got[0].x, 100 * t, 0.2);
    EXPECT_NEAR(got[0].y, 10, 0.1);
    EXPECT_NEAR(got[1].x, 100 * (1 - t), 0.2);
    EXPECT_NEAR(got[1].y, 10, 0.1);
}

TEST(GuideCrossings, ParabolaSamplePointsAndSegmentEndsAreNotCrossings)
{
    // y = 50 t (1 - t), x = 100 t: y = 8 meets the curve at t = 0.2 and 0.8,
    // both sample points of the walk; y = 12.5 touches it at t = 0.5.
    char_guideline p = parabola(0, 0, 1, 2, 100, 0, 1, -2);
    float xs[4], ys[4];
    // Starts at -1 so that a count of 0 proves the routine wrote it.
    int32_t n = -1;
    // The first four arguments are the ends of a segment, here long enough to span the whole
    // curve. A crossing that falls exactly on a sample point is not counted, so this line reports
    // none although it cuts the curve twice.
    EXPECT_EQ(parabola_line_intersections(-1000, 8, 1000, 8, &p, xs, ys, 4, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(parabola_line_intersections(-1000, 12.5f, 1000, 12.5f, &p, xs, ys, 4, &n), 0);
    EXPECT_EQ(n, 0);
    // y = 10 meets it twice between samples.
    EXPECT_EQ(parabola_line_intersections(-1000, 10, 1000, 10, &p, xs, ys, 4, &n), 0);
    EXPECT_EQ(n, 2);
    // With room for one point the second crossing is dropped, yet the return value stays 0; the
    // count alone shows that the limit was reached.
    EXPECT_EQ(parabola_line_intersections(-1000, 10, 1000, 10, &p, xs, ys, 1, &n), 0);
    EXPECT_EQ(n, 1);
    // The segment ending right at a crossing does not count it.
    const double t = (1 - std::sqrt(0.2)) / 2;
    // The segment now ends at x of about 27.64, the first crossing itself, and the second one at
    // about 72.36 lies beyond it.
    EXPECT_EQ(parabola_line_intersections(-1000, 10, float(100 * t), 10, &p, xs, ys, 4, &n), 0);
    EXPECT_EQ(n, 0);

    // Both tangents have direction (1, 1), so they never meet and no control point exists: the
    // denominator is 1 * 1 - 1 * 1 = 0.
    char_guideline flat = parabola(0, 0, 1, 1, 100, 0, 1, 1);
    EXPECT_EQ(parabola_line_intersections(-1000, 10, 1000, 10, &flat, xs, ys, 4, &n), 1);
    EXPECT_EQ(n, 0);
    // The return value depends on the argument order: a curve without a control point gives 1 as
    // the first argument but 0 as the second. There are no crossings either way.
    EXPECT_EQ(parabola_intersections(&flat, &p, xs, ys, 4, &n), 1);
    EXPECT_EQ(parabola_intersections(&p, &flat, xs, ys, 4, &n), 0);
    EXPECT_EQ(n, 0);

    // A parabola with parallel tangents in the last call sets the status.
    Record r({flat, horizontal(10), p});
    int32_t status = -1;
    std::vector<Point> got = crossings(&r.g, 500, &status);
    // The two points come from p and y = 10. A status of 1 therefore does not mean that the list
    // is empty; crossings found with other guidelines are kept.
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(status, 1);
}

// Pins what a full result list does: the passes stop, the points stored so far stay, and the
// status becomes 1.
TEST(GuideCrossings, FullArraysEndThePasses)
{
    struct Case {
        const char *what;
        std::vector<char_guideline> items;
        int32_t capacity, status;
        size_t count;
    };
    // Exact fit is not a failure. Three lines with three crossings and a capacity of 3 give status
    // 0, while a grid of 2 by 2 needs 4 slots and with 3 gives status 1. In the second case the
    // horizontal and the flat diagonal are parallel, yet examining that pair with a full list
    // already sets the status.
    const Case cases[] = {
        {"pass 1 fills, pass 2 stops at its first pair",
         {horizontal(0), vertical(0), diagonal(5, 5, 0)}, 1, 1, 1},
        {"a full list stops even a pair without crossing",
         {horizontal(0), vertical(3), diagonal(5, 5, 0)}, 1, 1, 1},
        {"room for everything", {horizontal(0), vertical(0), diagonal(5, 5, 30)}, 3, 0, 3},
        {"grid larger than the arrays", {horizontal(0), horizontal(1), vertical(0), vertical(1)},
         3, 1, 3},
        {"parabola crossings cut at the limit",
         {parabola(0, 0, 1, 2, 100, 0, 1, -2), horizontal(10)}, 1, 1, 1},
        {"no room at all", {horizontal(0), vertical(0)}, 0, 1, 0},
    };
    for (const Case &c : cases) {
        Record r(c.items);
        // Neither expected status is -1, so a status left unwritten is noticed.
        int32_t status = -1;
        std::vector<Point> got = crossings(&r.g, c.capacity, &status);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(got.size(), c.count) << c.what;
    }
}

// Walks through the result codes of the segment routine: negative for a segment without length, 0
// for no crossing, 1 for parallel, 2 for a clean crossing and higher codes for ends that touch or
// segments that overlap.
TEST(GuideCrossings, SegmentCrossingCodes)
{
    struct Case {
        const char *what;
        // Two segments as x, y pairs: start and end of the first, then start and end of the
        // second.
        float s[8];
        int32_t code;
        float x, y;  // checked for codes 2 to 11
    };
    // Codes 3 and 4 are the start and end of the first segment, 5 and 7 those of the second, and 8
    // to 11 the combinations where two ends meet. Code 6 is an overlap; its point is the end of
    // the shared stretch lying farthest in the second segment's direction. For 0..10 against 5..15
    // that is 10, and for 0..10 against 15..5 it is 5.
    const Case cases[] = {
        {"clean crossing", {0, 0, 10, 10, 0, 10, 10, 0}, 2, 5, 5},
        {"boxes apart", {0, 0, 10, 10, 20, 0, 30, 10}, 0, 0, 0},
        {"lines cross outside the first", {0, 0, 10, 0, 15, -5, 15, 5}, 0, 0, 0},
        {"parallel", {0, 0, 10, 10, 0, 1, 10, 11}, 1, 0, 0},
        {"coincident within the distance tolerance", {0, 0, 10, 0, 5, 0.05f, 15, 0.05f}, 6, 10, 0},
        {"first of zero length", {1, 1, 1, 1, 0, 0, 2, 2}, -1, 0, 0},
        {"second of zero length", {0, 0, 2, 2, 1, 1, 1, 1}, -2, 0, 0},
        {"at the start of the first", {0, 0, 10, 0, 0, -5, 0, 5}, 3, 0, 0},
        {"at the end of the first", {0, 0, 10, 0, 10, -5, 10, 5}, 4, 10, 0},
        {"at the start of the second", {-5, 0, 5, 0, 0, 0, 0, 5}, 5, 0, 0},
        {"at the end of the second", {-5, 0, 5, 0, 0, 5, 0, 0}, 7, 0, 0},
        {"start of both", {0, 0, 10, 0, 0, 0, 0, 5}, 8, 0, 0},
        {"end of first, start of second", {0, 0, 10, 0, 10, 0, 10, 5}, 9, 10, 0},
        {"start of first, end of second", {0, 0, 10, 0, 0, 5, 0, 0}, 10, 0, 0},
        {"end of both", {0, 0, 10, 0, 10, 5, 10, 0}, 11, 10, 0},
        {"within the margin of an end", {0, 0, 10, 0, 10.05f, -5, 10.05f, 5}, 4, 10.05f, 0},
        {"short first segment: the upper end wins", {10, 0, 10.1f, 0, 10.05f, -5, 10.05f, 5}, 4,
         10.05f, 0},
        {"short reversed: the upper end wins", {10.1f, 0, 10, 0, 10.05f, -5, 10.05f, 5}, 3,
         10.05f, 0},
        {"overlap, flat, same direction", {0, 0, 10, 0, 5, 0, 15, 0}, 6, 10, 0},
        {"overlap, flat, second inside", {0, 0, 10, 0, 2, 0, 8, 0}, 6, 8, 0},
        {"overlap, flat, both reversed", {10, 0, 0, 0, 15, 0, 5, 0}, 6, 5, 0},
        {"overlap, first reversed", {10, 0, 0, 0, 5, 0, 15, 0}, 6, 10, 0},
        {"overlap, second reversed", {0, 0, 10, 0, 15, 0, 5, 0}, 6, 5, 0},
        {"overlap, steep", {0, 0, 0, 10, 0, 5, 0, 15}, 6, 0, 10},
    };
    const float tol = 0.00001f, dist = 0.1f, margin = 0.1f;
    for (const Case &c : cases) {
        // Impossible start values, so an output that was not written cannot match by chance.
        float x = -99, y = -99;
        int32_t code = -99;
        const float *s = c.s;
        segment_crossing(&s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6], &s[7], &tol, &dist,
                         &margin, &x, &y, &code);
        EXPECT_EQ(code, c.code) << c.what;
        // Codes below 2 have no single crossing point, so the coordinates are not compared for
        // them.
        if (c.code >= 2) {
            EXPECT_NEAR(x, c.x, 1e-4) << c.what;
            EXPECT_NEAR(y, c.y, 1e-4) << c.what;
        }
    }
}

// Mode 1 moves the point along x, 2 along y, 3 to the nearest place on a guideline and 4 to the
// nearest crossing. One set of guidelines serves all cases, so the same neighbours compete under
// each mode.
TEST(GuideSnap, ModesAsATable)
{
    Record r({diagonal(0, 0, 45), horizontal(3), vertical(-4)});
    // A reference height at y = 12. It attracts points when with_heights is set, and otherwise
    // must have no effect.
    r.g.heights[0] = 12;
    struct Case {
        const char *what;
        int32_t mode, with_heights;
        float px, py;
        float x, y;
    };
    // From (10, 0) the free mode sees y = 3 at distance 3 and the diagonal at 7.07, so the result
    // is (10, 3). From (-4.5, 20) along y, the diagonal is 24.5 away and y = 3 is 17 away, so y
    // becomes 3. From (11, 11) the winner is (12, 12), where the reference height cuts the
    // diagonal; it exists just when heights are included.
    const Case cases[] = {
        {"along x onto the diagonal", 1, 0, 10, 0, 0, 0},
        {"along x: the near horizontal does not count", 1, 0, 10, 2.5f, 2.5f, 2.5f},
        {"along y onto the diagonal", 2, 0, 10, 9, 10, 10},
        {"along y: the near vertical does not count", 2, 0, -4.5f, 20, -4.5f, 3},
        {"free onto the nearest guideline", 3, 0, 10, 0, 10, 3},
        {"free onto the foot on the diagonal", 3, 0, 20, 21, 20.5f, 20.5f},
        {"reference height", 2, 1, 30, 13, 30, 12},
        {"nearest crossing", 4, 0, 2, 4, 3, 3},
        {"nearest crossing of the heights too", 4, 1, 11, 11, 12, 12},
    };
    for (const Case &c : cases) {
        guide_snap snap;
        guide_snap_init(&snap);
        snap.mode = c.mode;
        snap.with_heights = c.with_heights;
        // A crossing list is built for mode 4; the other modes get null and must snap without one.
        intersection_list *list = guidelines_intersection_list(&r.g, &snap);
        EXPECT_EQ(list != nullptr, c.mode == 4) << c.what;
        float x = c.px, y = c.py;
        EXPECT_EQ(guidelines_snap(&x, &y, &r.g, &snap, list), 0);
        EXPECT_NEAR(x, c.x, 1e-4) << c.what;
        EXPECT_NEAR(y, c.y, 1e-4) << c.what;
        // Takes the address of the pointer and sets it to null, as the next line checks.
        intersection_list_free(&list);
        EXPECT_EQ(list, nullptr);
    }

    // Crossings: horizontal x vertical, then each line with the diagonal.
    guide_snap snap;
    guide_snap_init(&snap);
    snap.mode = 4;
    intersection_list *list = guidelines_intersection_list(&r.g, &snap);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->capacity, 500);
    ASSERT_EQ(list->count, 3);
    const Point want[] = {{-4, 3}, {3, 3}, {-4, -4}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(list->xs[i], want[i].x, 1e-4);
        EXPECT_NEAR(list->ys[i], want[i].y, 1e-4);
    }
    float d = 0;
    // The distances from the origin are 5, 4.24 and 5.66, so index 1 wins and d is the square root
    // of 18.
    EXPECT_EQ(intersection_nearest(0, 0, list->xs, list->ys, list, &d), 1);
    EXPECT_NEAR(d, std::sqrt(18.0f), 1e-4);
    intersection_list_free(&list);

    // An empty or missing crossing list and a null record leave the point.
    list = guidelines_intersection_list(nullptr, &snap);
    // A null record still yields an allocated list with a count of 0, which the caller has to free
    // like any other.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 0);
    // With nothing to choose from, both the index and the distance come back as -1.
    EXPECT_EQ(intersection_nearest(0, 0, list->xs, list->ys, list, &d), -1);
    EXPECT_EQ(d, -1.0f);
    float x = 1, y = 2;
    guidelines_snap(&x, &y, &r.g, &snap, list);
    guidelines_snap(&x, &y, &r.g, &snap, nullptr);
    // Mode 3 works on the guidelines themselves, so this call exercises the null record and not
    // the empty list.
    snap.mode = 3;
    guidelines_snap(&x, &y, nullptr, &snap, list);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    intersection_list_free(&list);
    intersection_list_free(nullptr);
}
