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
