// Curve run geometry, the interior probe and the diagonal pairing against
// outlines whose answers are known: points on circles, slanted bars and
// concentric arcs.
#include "stem_test_support.h"

#include "stems/stem_curve_runs.h"
#include "stems/stem_diag_lines.h"
#include "stems/stem_diag_pairing.h"
#include "stems/stem_probe.h"
#include "stems/stem_recognition.h"

#include <cmath>
#include <vector>

using namespace stemtest;

namespace {

const double kPi = 3.14159265358979323846;

// Arc of radius r around the origin from angle a0 to a1 (radians) with n
// pieces, its ends corners, as part of the outline being built.
void arc(Outline *o, double r, double a0, double a1, int n)
{
    for (int i = 0; i <= n; ++i) {
        const double a = a0 + (a1 - a0) * i / n;
        o->t.push_back(i == 0 || i == n ? 13 : 14);
        o->x.push_back((float)(r * std::cos(a)));
        o->y.push_back((float)(r * std::sin(a)));
    }
}

// Closed contour: the origin, then a counter-clockwise quarter arc.
Outline quarter_arc(double r, int n)
{
    Outline o;
    o.t.push_back(12);
    o.x.push_back(0);
    o.y.push_back(0);
    arc(&o, r, 0, kPi / 2, n);
    o.t.push_back(13);
    o.x.push_back(0);
    o.y.push_back(0);
    o.contours = 1;
    return o;
}

// Closed contour of curve points only around the origin.
Outline circle(double r, int n)
{
    Outline o;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n;
        o.t.push_back(i == 0 ? 12 : 14);
        o.x.push_back((float)(r * std::cos(a)));
        o.y.push_back((float)(r * std::sin(a)));
    }
    o.t.push_back(14);
    o.x.push_back(o.x[0]);
    o.y.push_back(o.y[0]);
    o.contours = 1;
    return o;
}

// Curved bar between two concentric arcs (outer counter-clockwise, inner
// back), radii ro > ri, from angle a0 to a1.
Outline arc_bar(double ro, double ri, double a0, double a1, int n)
{
    Outline o;
    arc(&o, ro, a0, a1, n);
    arc(&o, ri, a1, a0, n);
    o.t[0] = 12;
    o.t.push_back(13);
    o.x.push_back(o.x[0]);
    o.y.push_back(o.y[0]);
    o.contours = 1;
    return o;
}

// Loads an outline as one group of contours.
void load(StemRun *run, const Outline &o, int32_t contour_class = -1)
{
    ASSERT_EQ(run->load(o, 15000, contour_class), 0);
    run->points.group_count = 1;
    run->points.group_last[0] = run->points.contour_count - 1;
}

// Sum of the float arc lengths of pieces first..last-1 (0-based).
double arc_length(const StemRun &run, int32_t first, int32_t last)
{
    DiagWorkCopy copy;
    EXPECT_EQ(diag_copy_build(&run.points, &run.coords, &copy), 0);
    double sum = 0;
    for (int32_t k = first; k < last; ++k)
        sum += diag_piece_arc_length(k + 1, diag_copy_view(copy));
    diag_copy_free(&copy);
    return sum;
}

// Exact tangents of a counter-clockwise circle around the origin.
void exact_tangents(StemRun *run)
{
    const StemPointArrays &a = run->points.arrays;
    for (int32_t p = 0; p < a.flag_count; ++p) {
        const double l = std::hypot(a.x[p], a.y[p]);
        run->coords.tan_x[p] = l > 0 ? -a.y[p] / l : 0;
        run->coords.tan_y[p] = l > 0 ? a.x[p] / l : 0;
    }
    // The arrival tangent at the arc's closing corner.
    const int32_t e = a.flag_count - 2;
    run->coords.tan_work[e - 2] = run->coords.tan_x[e];
    run->coords.tan_work[e - 1] = run->coords.tan_y[e];
}

using StemDiagGeometry = StemStateTest;

}  // namespace

// Tangents computed for points on a circle stand perpendicular to the
// radius and have unit length: on a closed run of curve points everywhere,
// on an open arc between corners at every inner point.
TEST_F(StemDiagGeometry, CircleTangentsArePerpendicularToTheRadius)
{
    struct Case {
        const char *name;
        bool closed;
        double r;
        int n;
        double tolerance; // of the cosine with the radius
    };
    const Case cases[] = {{"closed 16", true, 3000, 16, 1e-5},
                          {"closed 40", true, 500, 40, 1e-5},
                          {"open quarter 8", false, 3000, 8, 2e-2},
                          {"open quarter 24", false, 3000, 24, 2e-3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StemRun run;
        const Outline o = c.closed ? circle(c.r, c.n) : quarter_arc(c.r, c.n);
        load(&run, o);
        diag_mark_bend_changes(&run.points, &run.coords);
        const StemPointArrays &a = run.points.arrays;
        for (int32_t p = 0; p < a.flag_count; ++p) {
            // The open arc's natural end conditions bend the tangents next
            // to its corners; those are left out.
            const bool near_end = !c.closed && (p == 2 || p == c.n);
            if (!(a.point_flags[p] & PF_CURVE) || near_end)
                continue;
            const double tx = run.coords.tan_x[p], ty = run.coords.tan_y[p];
            const double l = std::hypot(a.x[p], a.y[p]);
            EXPECT_NEAR(std::hypot(tx, ty), 1.0, 1e-9) << p;
            EXPECT_NEAR((tx * a.x[p] + ty * a.y[p]) / l, 0.0, c.tolerance) << p;
            EXPECT_GT(tx * -a.y[p] + ty * a.x[p], 0) << p; // counter-clockwise
        }
        // A circle bends one way throughout.
        for (int32_t p = 0; p < a.flag_count; ++p)
            EXPECT_FALSE(a.point_flags[p] & PF_BEND_CHANGE) << p;
    }
}

// The biarcs of a circle's pieces are the circle: with the circle's own
// tangents their lengths sum to pi r / 2 for a quarter, and points taken
// along them lie on it.  With the computed tangents the sum stays close.
TEST_F(StemDiagGeometry, BiarcLengthOfAQuarterCircle)
{
    struct Case {
        double r;
        int n;
        bool exact;
        double tolerance; // relative
    };
    const Case cases[] = {{3000, 6, true, 1e-5},  {3000, 24, true, 1e-5},
                          {250, 9, true, 1e-5},   {3000, 6, false, 2e-3},
                          {3000, 24, false, 2e-4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.n << (c.exact ? " exact" : ""));
        StemRun run;
        load(&run, quarter_arc(c.r, c.n));
        const int32_t first = 1, last = 1 + c.n;
        diag_run_tangents(&run.points, first, last, 0, run.points.contour_last[0], &run.coords);
        if (c.exact)
            exact_tangents(&run);
        const double expected = kPi * c.r / 2;
        EXPECT_NEAR(arc_length(run, first, last) / expected, 1.0, c.tolerance);
        // The double-precision length of the same run as one curve line.
        if (!c.exact) {
            ASSERT_EQ(diag_list_curve_lines(&run.points, &run.lines), 0);
            ASSERT_EQ(run.lines.curve_count, 1);
            ASSERT_EQ(diag_curve_line_props(&run.points, &run.coords, &run.lines), 0);
            EXPECT_NEAR(run.lines.curve_length[0] / expected, 1.0, c.tolerance);
            continue;
        }
        DiagWorkCopy copy;
        ASSERT_EQ(diag_copy_build(&run.points, &run.coords, &copy), 0);
        for (int32_t k = first; k < last; ++k)
            for (float f : {0.0f, 0.3f, 0.5f, 0.8f, 1.0f}) {
                float x = 0, y = 0;
                diag_piece_point_at(k + 1, 1, copy.point_count, f, diag_copy_view(copy), &x, &y);
                EXPECT_NEAR(std::hypot(x, y), c.r, 1e-4 * c.r) << k << " " << f;
            }
        diag_copy_free(&copy);
    }
}

// Bend codes: a proper bend names the side of the start tangent; tangents
// on one side, nearly straight pieces and backward tangents have none.
TEST_F(StemDiagGeometry, BendCodes)
{
    const double s = std::sqrt(0.5);
    struct Case {
        const char *name;
        double t0x, t0y, t1x, t1y;
        int32_t code;
    };
    // Chord (1, 0) throughout.
    const Case cases[] = {
        {"arc turning right", s, s, s, -s, DIAG_BEND_LEFT},
        {"arc turning left", s, -s, s, s, DIAG_BEND_RIGHT},
        {"both tangents above", s, s, s, s, STEM_NOT_FOUND},
        {"nearly straight", 1, 0.001, 1, -0.2, STEM_NOT_FOUND},
        {"backward tangent", -0.05, 1, s, -s, STEM_NOT_FOUND},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double s0, s1, c0, c1;
        EXPECT_EQ(diag_bend_code(1, 0, c.t0x, c.t0y, c.t1x, c.t1y, &s0, &s1, &c0, &c1), c.code);
    }
}

// Two pieces bending alike turn their shared tangent only when the balance
// value reaches 0.01; the turn keeps the tangent a unit vector.
TEST_F(StemDiagGeometry, BalanceThreshold)
{
    struct Case {
        double s0a, s1a, s0b, s1b;
        int32_t code;
    };
    // f = 0.7, m = 0.343 (s0a - s1a + s0b - s1b).
    const Case cases[] = {{0.5, 0.5, 0.5, 0.5, DIAG_UNCHANGED},
                          {0.52, 0.5, 0.5, 0.49, DIAG_ROTATED},   // m = 0.0103
                          {0.51, 0.5, 0.5, 0.4955, DIAG_UNCHANGED}, // m = 0.0050
                          {0.3, 0.5, 0.3, 0.5, DIAG_ROTATED}};
    for (const Case &c : cases) {
        double tx = 0.6, ty = 0.8;
        EXPECT_EQ(diag_balance_tangent(1, c.s0a, c.s1a, c.s0b, c.s1b, &tx, &ty), c.code);
        EXPECT_NEAR(std::hypot(tx, ty), 1.0, 1e-12);
        if (c.code == DIAG_UNCHANGED) {
            EXPECT_EQ(tx, 0.6);
            EXPECT_EQ(ty, 0.8);
        }
    }
}

// The probe's line against a circle: a miss, a touch within 0.2 |r| of
// the radius squared (no crossing) and a cut with both points on it.
TEST_F(StemDiagGeometry, ProbeLineAgainstCircle)
{
    struct Case {
        float ax, ay, bx, by, r;
        int32_t code;
    };
    const Case cases[] = {{-200, 120, 200, 120, 100, 0}, {-200, 100.05f, 200, 100.05f, 100, 2},
                          {-200, 30, 200, 30, 100, 1},   {40, -300, 60, 300, 100, 1},
                          {-200, 0, 200, 0, 0.05f, 0},   {5, 5, 5.05f, 5.05f, 100, 0}};
    for (const Case &c : cases) {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        EXPECT_EQ(diag_line_circle(0, 0, c.r, c.ax, c.ay, c.bx, c.by, &x1, &y1, &x2, &y2), c.code);
        if (c.code == 1) {
            EXPECT_NEAR(std::hypot(x1, y1), std::fabs(c.r), 1e-3);
            EXPECT_NEAR(std::hypot(x2, y2), std::fabs(c.r), 1e-3);
        }
    }
    float x = 0, y = 0;
    EXPECT_EQ(diag_line_line(0, 0, 100, 100, 0, 10, 100, 110, &x, &y), 1); // parallel
    EXPECT_EQ(diag_line_line(0, 0, 0, 0, 0, 10, 100, 110, &x, &y), 1);      // no extent
    ASSERT_EQ(diag_line_line(0, 0, 100, 100, 0, 100, 100, 0, &x, &y), 0);
    EXPECT_FLOAT_EQ(x, 50);
    EXPECT_FLOAT_EQ(y, 50);
}

// Crossings of a probe with one contour: a crossing at a shared point of
// two pieces counts once; a full list stops the scan; an empty contour has
// none.  The probe of two edges ignores crossings at its own ends and finds
// nothing when its box is empty.
TEST_F(StemDiagGeometry, ProbeCrossings)
{
    Outline o;
    o.polygon({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    StemRun run;
    load(&run, o);
    DiagWorkCopy copy;
    ASSERT_EQ(diag_copy_build(&run.points, &run.coords, &copy), 0);
    const DiagOutlineF v = diag_copy_view(copy);
    int32_t labels[4], count = 0, status = -1;
    float cx[4], cy[4];
    // Through the corner (1000, 0): found on pieces 1 and 2, counted once.
    diag_probe_contour(v, 1, 5, 500, -500, 1500, 500, labels, cx, cy, 4, &count, &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(labels[0], 2);
    // Across the square: two crossings.
    count = 0;
    diag_probe_contour(v, 1, 5, -100, 200, 1100, 700, labels, cx, cy, 4, &count, &status);
    EXPECT_EQ(count, 2);
    count = 0;
    diag_probe_contour(v, 1, 5, -100, 500, 1100, 500, labels, cx, cy, 1, &count, &status);
    EXPECT_EQ(status, DIAG_PROBE_FULL);
    EXPECT_EQ(count, 1);
    count = 0;
    diag_probe_contour(v, 3, 3, -100, 500, 1100, 500, labels, cx, cy, 4, &count, &status);
    EXPECT_EQ(status, DIAG_PROBE_EMPTY);
    diag_copy_free(&copy);

    struct Case {
        const char *name;
        int32_t p1, p2, p3, p4;
        int32_t crossings;
    };
    // Edges of the square probed against each other: the probes end on the
    // square itself (never counted); a vertical probe box is empty.
    const Case cases[] = {{"opposite sides", 0, 1, 3, 2, 0}, {"bottom to top", 0, 1, 2, 3, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int32_t crossings = -1;
        ASSERT_EQ(diag_segment_probe(&run.points, &run.coords, c.p1, c.p2, c.p3, c.p4,
                                     &crossings),
                  0);
        EXPECT_EQ(crossings, c.crossings);
    }
}

// Slanted bars at several angles: one segment stem whose width is the
// perpendicular distance of the long sides; a hole in the bar stops it.
TEST_F(StemDiagGeometry, SlantedBarWidths)
{
    struct Case {
        double degrees, width;
        bool hole;
        int32_t stems;
    };
    const Case cases[] = {{20, 300, false, 1},  {35, 450, false, 1}, {45, 300, false, 1},
                          {60, 220, false, 1},  {75, 600, false, 1}, {110, 300, false, 1},
                          {150, 380, false, 1}, {45, 600, true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees" << (c.hole ? ", hole" : ""));
        const double a = c.degrees * kPi / 180, len = 3000;
        const double dx = std::cos(a), dy = std::sin(a), nx = -dy, ny = dx;
        const double x0 = 1000, y0 = 1000;
        Outline o;
        auto at = [&](double along, double across) {
            return std::make_pair((float)(x0 + along * dx + across * nx),
                                  (float)(y0 + along * dy + across * ny));
        };
        o.polygon({at(0, 0), at(len, 0), at(len, c.width), at(0, c.width)});
        if (c.hole) // clockwise, in the middle of the bar
            o.polygon({at(1200, 200), at(1200, 400), at(1800, 400), at(1800, 200)});
        // The width as the distance of the far side's ends from the near
        // side's line, from the coordinates the engine receives.
        const double ux = o.x[1] - o.x[0], uy = o.y[1] - o.y[0], ul = std::hypot(ux, uy);
        const double d2 = std::fabs(ux * (o.y[2] - o.y[0]) - uy * (o.x[2] - o.x[0])) / ul;
        const double d3 = std::fabs(ux * (o.y[3] - o.y[0]) - uy * (o.x[3] - o.x[0])) / ul;
        StemRecognitionRun run;
        int16_t mode = 0;
        const int32_t n = o.size(), tolerance = 0;
        const float upm = 15000;
        const std::vector<int32_t> classes(o.contours, -1), zeros(o.contours, 0);
        ASSERT_EQ(stem_recognise(&run, &mode, &tolerance, &n, classes.data(), zeros.data(),
                                 o.t.data(), o.x.data(), o.y.data(), &upm),
                  0);
        const StemResultTable &r = run.result;
        int32_t bar_stems = 0;
        for (int32_t k = 0; k < r.n_stems; ++k)
            if (r.type[k] == 5 && r.p1[k] <= 3 && r.p3[k] <= 3) {
                ++bar_stems;
                EXPECT_NEAR(r.width[k], (d2 + d3) / 2, 0.05);
                EXPECT_NEAR(r.width[k], c.width, 0.1);
            }
        EXPECT_EQ(bar_stems, c.stems);
        stem_recognition_release(&run);
    }
}

// A curved bar between concentric arcs is one curve-line stem whose width
// is the difference of the radii; an edge of more than 100 pieces cannot be
// sampled and the pair is dropped.
TEST_F(StemDiagGeometry, ConcentricArcsWidth)
{
    struct Case {
        double ro, ri, a0, a1;
        int n;
        int32_t stems;
    };
    const Case cases[] = {{3000, 2700, 0.3, 1.2, 6, 1},   {3000, 2500, 0.2, 1.0, 8, 1},
                          {2000, 1850, 2.0, 2.9, 5, 1},   {6000, 5700, 0.3, 1.2, 100, 1},
                          {6000, 5700, 0.3, 1.2, 101, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ro - c.ri << ", " << c.n << " pieces");
        StemRun run;
        load(&run, arc_bar(c.ro, c.ri, c.a0, c.a1, c.n));
        ASSERT_EQ(diag_lines_curves(&run.points, &run.coords, &run.lines), 0);
        ASSERT_EQ(run.lines.curve_count, 2);
        ASSERT_EQ(run.lines.t8_count, c.stems);
        if (c.stems) {
            EXPECT_NEAR(run.lines.t8_width[0], c.ro - c.ri, 1.0);
        }
    }
}

// What the pairing turns down, one rule per row: the angle limit of 0.6
// radian, collinear segments, two segments running the same way on one
// contour, and curve lines more than eight times as long as their partner
// (eight times is still paired).
TEST_F(StemDiagGeometry, PairingRejections)
{
    struct Case {
        const char *name;
        std::vector<std::pair<float, float>> points;
        int32_t a, b; // the pair's first points
        bool paired;
    };
    // A bar at 30 degrees whose far side turns by the given angle about its
    // start.
    auto turned = [](double turn) {
        const double len = 3000, w = 400, c = std::cos(kPi / 6), s = std::sin(kPi / 6);
        const double pts[4][2] = {
            {0, 0}, {len, 0}, {len * std::cos(turn), w + len * std::sin(turn)}, {0, w}};
        std::vector<std::pair<float, float>> out;
        for (const auto &p : pts)
            out.emplace_back((float)(c * p[0] - s * p[1]), (float)(s * p[0] + c * p[1]));
        return out;
    };
    // Segments on the diagonal through the origin, and a sawtooth whose two
    // rising sides run the same way.
    const Case cases[] = {
        {"parallel", turned(0), 0, 2, true},
        {"0.55 rad", turned(0.55), 0, 2, true},
        {"0.65 rad", turned(0.65), 0, 2, false},
        {"collinear",
         {{0, 0}, {1000, 1000}, {1000, 2200}, {3000, 3000}, {2000, 2000}, {2600, 0}},
         0,
         3,
         false},
        {"same direction",
         {{0, 0}, {1000, 1000}, {1000, 300}, {1700, 1000}, {1700, -200}, {0, -200}},
         0,
         2,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Outline o;
        o.polygon(c.points);
        StemRun run;
        load(&run, o);
        for (int32_t p = 0; p < o.size(); ++p)
            run.points.arrays.point_flags[p] |= PF_DLINE;
        ASSERT_EQ(diag_segment_stems(&run.points, &run.coords, &run.segments, &run.params), 0);
        bool found = false;
        for (int32_t k = 0; k < run.segments.t5_count; ++k) {
            const int32_t e1 = std::min(run.segments.t5_p1[k], run.segments.t5_p2[k]);
            const int32_t e2 = std::min(run.segments.t5_p3[k], run.segments.t5_p4[k]);
            found = found || (std::min(e1, e2) == c.a && std::max(e1, e2) == c.b);
        }
        EXPECT_EQ(found, c.paired);
    }

    struct Ratio {
        double ratio;
        int32_t stems;
    };
    for (const Ratio &c : {Ratio{1, 1}, Ratio{8, 1}, Ratio{8.01, 0}, Ratio{1 / 8.01, 0}}) {
        SCOPED_TRACE(c.ratio);
        StemRun run;
        load(&run, arc_bar(3000, 2700, 0.3, 1.2, 6));
        ASSERT_EQ(diag_lines_curves(&run.points, &run.coords, &run.lines), 0);
        ASSERT_EQ(run.lines.curve_count, 2);
        run.lines.curve_length[0] = run.lines.curve_length[1] * c.ratio;
        ASSERT_EQ(diag_pair_curve_lines(&run.points, &run.coords, &run.lines), 0);
        EXPECT_EQ(run.lines.t8_count, c.stems);
    }
}
