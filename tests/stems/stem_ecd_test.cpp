// Width change of diagonal stems: a slanted bar recognised by the engine
// core in the diagonal-adjust modes, its width measured again afterwards,
// and the module's message lines as written to standard output.
#include "stem_test_support.h"

#include "stems/stem_core.h"
#include "stems/stem_ecd.h"

#include <cmath>
#include <sstream>
#include <string>

using namespace stemtest;

namespace {

// A bar slanted to the right: two long diagonal edges, flat ends.
Outline slanted_bar()
{
    Outline o;
    o.polygon({{0, 0}, {200, 0}, {700, 1500}, {500, 1500}});
    return o;
}

// Perpendicular distance between the bar's two long edges (points 0-3 and
// 1-2), the mean over the end points of one from the other.
double bar_width(const StemPointArrays &a)
{
    const double ux = a.x[3] - a.x[0], uy = a.y[3] - a.y[0], l = std::hypot(ux, uy);
    auto d = [&](int i) { return std::fabs((a.x[i] - a.x[0]) * uy - (a.y[i] - a.y[0]) * ux) / l; };
    return (d(1) + d(2)) / 2;
}

class EcdTest : public StemStateTest {
protected:
    // Recognition and the width change of the core; the core's status.
    int32_t run_core(StemRun &r, int16_t mode, double value, std::string *out)
    {
        EXPECT_EQ(r.load(slanted_bar(), 1000), 0);
        r.params.x_factor = value;
        testing::internal::CaptureStdout();
        const int32_t rc = stem_core(&mode, &r.points, &r.segments, &r.lines, &r.pairs, &r.result,
                                     &r.params, &r.coords, nullptr);
        *out = testing::internal::GetCapturedStdout();
        return rc;
    }
};

struct WidthCase {
    const char *name;
    int16_t mode;
    double value;
    double (*target)(double);
};

const WidthCase kWidthChangeReachesTarget[] = {
    {"factor 1.2", -40, 1.2, [](double w) { return 1.2 * w; }},
    {"factor 0.75", -40, 0.75, [](double w) { return 0.75 * w; }},
    {"absolute 150", -41, 150, [](double) { return 150.0; }},
    {"absolute 240", -41, 240, [](double) { return 240.0; }},
    {"relative +30", -42, 30, [](double w) { return w + 30; }},
    {"relative -25.5", -42, -25.5, [](double w) { return w - 25.5; }},
};

TEST_F(EcdTest, WidthChangeReachesTarget)
{
    for (const WidthCase &c : kWidthChangeReachesTarget) {
        SCOPED_TRACE(c.name);
        StemRun before;
        ASSERT_EQ(before.load(slanted_bar(), 1000), 0);
        const double w0 = bar_width(before.points.arrays);
        StemRun r;
        std::string out;
        ASSERT_EQ(run_core(r, c.mode, c.value, &out), 0);
        ASSERT_GE(r.result.n_t5, 1);
        EXPECT_NEAR(bar_width(r.points.arrays), c.target(w0), 0.5);
        EXPECT_EQ(out, "");
        // The closing point stays on the first, the flat ends stay flat.
        const StemPointArrays &a = r.points.arrays;
        EXPECT_EQ(a.x[0], a.x[4]);
        EXPECT_EQ(a.y[0], a.y[4]);
        EXPECT_DOUBLE_EQ(a.y[0], 0);
        EXPECT_DOUBLE_EQ(a.y[1], 0);
        EXPECT_DOUBLE_EQ(a.y[2], 1500);
        EXPECT_DOUBLE_EQ(a.y[3], 1500);
    }
}

struct DirectCase {
    const char *name;
    int32_t kind;
    float value;
    int32_t status;
    const char *message; // null: no output
};

const DirectCase kRequestsAcceptedOrRejected[] = {
    {"kind 3 changes nothing", 3, 123, 0, nullptr},
    {"kind 7 counts as 3", 7, -5, 0, nullptr},
    {"factor within 1%", 0, 1.005f, 0, nullptr},
    {"change within 0.01", 2, -0.005f, 0, nullptr},
    {"factor 0", 0, 0, 2, " Wrong data in diagonalstem-administration "},
    {"absolute 15000", 1, 15000, 2, " Wrong data in diagonalstem-administration "},
    {"absolute 0", 1, 0, 2, " Wrong data in diagonalstem-administration "},
    {"relative -15000", 2, -15000, 2, " Wrong data in diagonalstem-administration "},
};

std::string line78(const char *text)
{
    std::string s(text);
    s.resize(78, ' ');
    return s + "\n";
}

TEST_F(EcdTest, RequestsAcceptedOrRejected)
{
    for (const DirectCase &c : kRequestsAcceptedOrRejected) {
        SCOPED_TRACE(c.name);
        StemRun r;
        std::string out;
        ASSERT_EQ(run_core(r, 0, 0, &out), 0);
        ASSERT_GE(r.result.n_t5, 1);
        const std::vector<double> x(r.points.arrays.x, r.points.arrays.x + 5),
            y(r.points.arrays.y, r.points.arrays.y + 5);
        int32_t status = -1;
        testing::internal::CaptureStdout();
        ecd_adjust(&c.kind, &c.value, &r.points, &r.result, &status);
        out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(out, c.message ? line78(c.message) : "");
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(r.points.arrays.x[i], x[i]);
            EXPECT_EQ(r.points.arrays.y[i], y[i]);
        }
        int32_t count = 0;
        EXPECT_EQ(ecd_stems(&count), nullptr);
        EXPECT_EQ(ecd_points(&count), nullptr);
    }
}

TEST_F(EcdTest, FailuresReportOneLineAndKeepThePoints)
{
    // No diagonal stem: a plain rectangle.
    StemRun r;
    Outline o;
    o.rect(0, 0, 300, 1500);
    ASSERT_EQ(r.load(o, 1000), 0);
    int16_t mode = 0;
    ASSERT_EQ(stem_core(&mode, &r.points, &r.segments, &r.lines, &r.pairs, &r.result, &r.params,
                        &r.coords, nullptr),
              0);
    const int32_t kind = 0;
    const float value = 2;
    int32_t status = 0;
    testing::internal::CaptureStdout();
    ecd_adjust(&kind, &value, &r.points, &r.result, &status);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              line78(" There are no diagonal stems in the current character "));
    EXPECT_EQ(status, 2);

    // A stem whose edge points lie in different contours.
    StemRun s;
    std::string out;
    ASSERT_EQ(run_core(s, 0, 0, &out), 0);
    ASSERT_GE(s.result.n_t5, 1);
    s.points.contour_count = 2;
    s.points.contour_last[0] = 1;
    s.points.contour_last[1] = 4;
    testing::internal::CaptureStdout();
    ecd_adjust(&kind, &value, &s.points, &s.result, &status);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              line78(" Wrong data in diagonalstem-administration "));
    EXPECT_EQ(status, 2);
    EXPECT_DOUBLE_EQ(s.points.arrays.x[1], 200);
}

struct StretchCase {
    const char *name;
    std::vector<std::pair<float, float>> top; // from point 3 up to the corner before 0
    std::vector<int16_t> types;
    // Per point of the stretch: its move as (fx h uy, -fy h ux).
    std::vector<std::pair<double, double>> factors;
    std::vector<int32_t> still; // points that stay
};

// The curve stretch after a moved line end follows it, fading to nothing at
// the first point that is not a plain curve point: a corner, or a curve
// point that is a strict extremum between two curve points.
const StretchCase kCurveStretchFollowsTheLineEnd[] = {
    {"stretch up to a corner",
     {{680, 1560}, {620, 1590}, {540, 1600}, {500, 1500}},
     {14, 14, 13, 13},
     {{140.0 / 160, 40.0 / 100}, {80.0 / 160, 10.0 / 100}},
     {5, 6}},
    {"stretch up to a curve extremum",
     {{680, 1560}, {620, 1600}, {560, 1560}, {500, 1500}},
     {14, 14, 14, 13},
     {{60.0 / 80, 40.0 / 100}},
     {4, 5, 6}},
};

TEST_F(EcdTest, CurveStretchFollowsTheLineEnd)
{
    const double h = 30;
    for (const StretchCase &c : kCurveStretchFollowsTheLineEnd) {
        SCOPED_TRACE(c.name);
        // A slanted bar whose right edge (1 -> 2) runs into a curve at its top.
        Outline o;
        o.t = {12, 13, 13};
        o.x = {0, 200, 700};
        o.y = {0, 0, 1500};
        for (size_t i = 0; i < c.top.size(); ++i) {
            o.t.push_back(c.types[i]);
            o.x.push_back(c.top[i].first);
            o.y.push_back(c.top[i].second);
        }
        o.t.push_back(13);
        o.x.push_back(0);
        o.y.push_back(0);
        o.contours = 1;
        StemRun r;
        ASSERT_EQ(r.load(o, 1000), 0);
        int16_t mode = 0;
        ASSERT_EQ(stem_core(&mode, &r.points, &r.segments, &r.lines, &r.pairs, &r.result,
                            &r.params, &r.coords, nullptr),
                  0);
        ASSERT_GE(r.result.n_t5, 1);
        ASSERT_EQ(ecd_alloc_buffers(&r.result, &r.points), ECD_OK);
        ASSERT_EQ(ecd_collect_stems(&r.result, &r.points), ECD_OK);
        int32_t count = 0, npts = 0;
        EcdStem *stems = ecd_stems(&count);
        EcdLine *line = nullptr;
        for (int32_t k = 0; k < count && !line; ++k)
            for (EcdLine *l : {&stems[k].a, &stems[k].b})
                if (l->start == 1 && l->end == 2)
                    line = l;
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->orientation, 1);
        const EcdPoint *pts = ecd_points(&npts);
        const std::vector<EcdPoint> before(pts, pts + npts);
        line->shift = (float)h;
        EXPECT_EQ(ecd_move_line(&r.points, line), ECD_OK);
        const double ux = line->ux, uy = line->uy;
        // The line end moves by h along the normal (uy, -ux).
        EXPECT_NEAR(pts[2].x, 700 + h * uy, 1e-9);
        EXPECT_NEAR(pts[2].y, 1500 - h * ux, 1e-9);
        for (size_t i = 0; i < c.factors.size(); ++i) {
            const int32_t m = 3 + (int32_t)i;
            EXPECT_NEAR(pts[m].x, before[m].x + c.factors[i].first * h * uy, 1e-9) << m;
            EXPECT_NEAR(pts[m].y, before[m].y - c.factors[i].second * h * ux, 1e-9) << m;
        }
        for (int32_t m : c.still) {
            EXPECT_EQ(pts[m].x, before[m].x) << m;
            EXPECT_EQ(pts[m].y, before[m].y) << m;
        }
        for (int32_t m = 0; m < npts; ++m)
            EXPECT_EQ(pts[m].type, before[m].type) << m; // extremum marks are undone
        EXPECT_EQ(ecd_release(), ECD_OK);
    }
}

TEST(EcdMessages, EveryLineHas78Characters)
{
    for (int32_t st = 1001; st <= 1012; ++st) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(ecd_message(st), ECD_REPORTED);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), line78(ecd_msgtext(st - 1000)));
    }
    // Unknown statuses use the generic text with the number.
    testing::internal::CaptureStdout();
    ecd_message(1234);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), line78(" ecd error: 1234 "));
    // Success and already-reported failures write nothing.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ecd_message(ECD_OK), ECD_OK);
    EXPECT_EQ(ecd_message(ECD_REPORTED), ECD_REPORTED);
    EXPECT_EQ(ecd_report(ECD_OK), 0);
    EXPECT_EQ(ecd_report(ECD_REPORTED), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace
