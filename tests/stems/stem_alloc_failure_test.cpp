// Allocation failures anywhere in the stem engine: every routine that
// allocates goes through the outline allocator, which this program wraps at
// link time (-Wl,--wrap) so that one chosen call fails.  For every k, the
// k-th allocation of a scenario fails; the scenario must report a status
// and release everything (LeakSanitizer checks at exit).
#include "stem_test_support.h"

#include "alloc_failure_hook.h"

#include "outline/zyvmalloc.h"
#include "outline/contour_directory.h"
#include "stems/stem_adjust.h"
#include "stems/stem_hint_driver.h"
#include "stems/stem_recognition.h"
#include "stems/stem_variants.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

using namespace stemtest;

namespace {

// An outline with stems in both directions, many edges and a curved
// contour.
Outline busy_outline()
{
    Outline o;
    o.rect(0, 0, 1000, 60);
    for (int i = 0; i < 8; ++i)
        o.rect(100.0f * i, 100, 100.0f * i + 40, 900);
    o.polygon({{0, 1000}, {200, 950}, {400, 1000}, {200, 1100}}, 14);
    return o;
}

// The tables and first phases over a whole outline, with every list the core
// would create; releases everything whatever happens.
int32_t whole_run()
{
    StemRun r;
    int32_t rc = r.load(busy_outline(), 1000);
    if (!rc) {
        r.params.flags |= 0x9; // record samples
        rc = r.classify();
    }
    if (!rc)
        rc = r.analyse();
    return rc;
}

int32_t list_routines()
{
    int32_t rc = 0;
    StemEdgeList l{};
    StemSampleList s{};
    StemWidthList a{}, b{};
    StemEdge e{};
    if (!(rc = stem_edges_new(&l, 2))) {
        l.used = 3;
        rc = stem_edges_grow(&l);
    }
    for (int32_t k = 0; !rc && k < 12; ++k)
        rc = stem_edge_add_link(k, 1, &l);
    if (!rc)
        rc = stem_edge_copy(&e, &l.items[1]);
    if (!rc)
        rc = stem_edge_copy(&l.items[0], &l.items[1]);
    if (!rc)
        rc = stem_samples_new(&s);
    for (int32_t k = 0; !rc && k < 120; ++k)
        rc = stem_samples_add(&s, k, k);
    if (!rc)
        rc = stem_widths_new(&a, 1, 2);
    if (!rc)
        rc = stem_widths_grow(&a);
    if (!rc) {
        a.count = 51;
        rc = stem_widths_copy(&a, &b);
    }
    free_and_null(&e.links);
    stem_edges_free(&l);
    stem_samples_free(&s);
    stem_widths_free(&a);
    stem_widths_free(&b);
    return rc;
}

}  // namespace

namespace {

// A slanted bar and a bar between two concentric arcs: the diagonal phases
// probe both.
Outline diagonal_outline()
{
    Outline o;
    o.polygon({{0, 0}, {600, 600}, {560, 640}, {-40, 40}});
    const size_t first = o.t.size();
    for (double r : {600.0, 540.0})
        for (int i = 0; i <= 6; ++i) {
            const double a = r > 550 ? 0.3 + 0.15 * i : 1.2 - 0.15 * i;
            o.t.push_back(i == 0 || i == 6 ? 13 : 14);
            o.x.push_back((float)(1000 + r * std::cos(a)));
            o.y.push_back((float)(r * std::sin(a)));
        }
    o.t[first] = 12;
    o.t.push_back(13);
    o.x.push_back(o.x[first]);
    o.y.push_back(o.y[first]);
    ++o.contours;
    return o;
}

// The recognition driver over an outline in one mode; its status.
int32_t driver_run(int16_t mode, const Outline &o = busy_outline())
{
    const std::vector<int32_t> classes(o.contours, -1), zeros(o.contours, 0);
    const int32_t n = o.size();
    const int16_t capacity = 100;
    const float upm = 1000;
    int16_t count = 0, status = 0;
    std::vector<float> coords(8 * 700), widths(700);
    std::vector<uint32_t> types(700);
    std::vector<int32_t> indices(4 * 700);
    std::vector<StemDiagPair> p1(200), p2(200);
    int32_t n1 = 0, n2 = 0;
    stemrec(&mode, nullptr, &n, classes.data(), zeros.data(), o.t.data(), o.x.data(), o.y.data(),
            &count, coords.data(), widths.data(), types.data(), indices.data(), &capacity,
            &status, &upm, &n1, p1.data(), &n2, p2.data());
    return status;
}

}  // namespace

// The drivers and the engine core: a failing allocation anywhere gives the
// driver's status for a work table (1), the scratch table (2) or the engine
// (5), and the run releases everything it obtained.
TEST(StemAllocationFailures, RecognitionRuns)
{
    for (int16_t mode : {0, 1, -5}) {
        SCOPED_TRACE(mode);
        stem_state_reset();
        g_calls = 0;
        g_fail_at = 1L << 30;
        testing::internal::CaptureStdout();
        ASSERT_EQ(driver_run(mode), 0);
        const long total = g_calls;
        g_fail_at = -1;
        EXPECT_GE(total, 60);
        for (long k = 0; k < total; ++k) {
            g_calls = 0;
            g_fail_at = k;
            const int32_t rc = driver_run(mode);
            g_fail_at = -1;
            EXPECT_TRUE(rc == 1 || rc == 2 || rc == 5) << "allocation " << k << " gave " << rc;
            EXPECT_FALSE(stem_engine_active());
        }
        testing::internal::GetCapturedStdout();
    }
    stem_state_reset();
}

// The diagonal phases' work copies and lists fail the same way.
TEST(StemAllocationFailures, DiagonalPhases)
{
    const Outline o = diagonal_outline();
    stem_state_reset();
    g_calls = 0;
    g_fail_at = 1L << 30;
    testing::internal::CaptureStdout();
    ASSERT_EQ(driver_run(1, o), 0);
    const long total = g_calls;
    g_calls = 0;
    ASSERT_EQ(driver_run(0, o), 0);
    // Without line recognition there are fewer work copies to make.
    const long plain = g_calls;
    g_fail_at = -1;
    for (long k = 0; k < total; ++k) {
        g_calls = 0;
        g_fail_at = k;
        const int32_t rc = driver_run(1, o);
        g_fail_at = -1;
        EXPECT_TRUE(rc == 1 || rc == 2 || rc == 5) << "allocation " << k << " gave " << rc;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_GT(total, plain);
    stem_state_reset();
}

namespace {

// The stem-hint driver on a ring listed hole first, with its result record;
// the driver's status, or -1 when the result record could not be had.
int32_t hint_driver_run()
{
    Outline o;
    o.polygon({{1500, 1500}, {1500, 4500}, {4500, 4500}, {4500, 1500}});
    o.rect(0, 0, 6000, 6000);
    std::vector<int16_t> dir(200);
    const int32_t n = o.size(), room = 200;
    int32_t status = 0;
    build_contour_directory(o.t.data(), o.x.data(), o.y.data(), &n, dir.data(), &room, &status);
    std::vector<float> header(100, 0.0f);
    const float metrics[8] = {6000, 0, 6000, 0, 0, 6000, 0, 6000};
    header[7] = (float)n;
    for (int i = 0; i < 8; ++i)
        header[8 + i] = metrics[i];
    StemHintOptions options{};
    options.flags = STEMHINT_STEM_RECORDS | STEMHINT_PAIR_RECORDS;
    options.len150 = 150;
    options.zone_top_a = 6000;
    StemHintResult *result = stemhint_result_new();
    if (!result)
        return -1;
    const int32_t rc = stemhint_be(header.data(), dir.data(), room, o.t.data(), o.x.data(),
                                   o.y.data(), 15000, &options, result);
    stemhint_result_free(&result);
    return rc;
}

int32_t variant_lists()
{
    StemShortList s{};
    StemWidthList w{};
    StemSampleList l[7] = {};
    StemEdgeList e[4] = {};
    StemSegmentCounts counts{};
    counts.vertical = counts.horizontal = counts.x_extrema = counts.y_extrema = 3;
    StemParams params{};
    int32_t rc = short_list_init(&s);
    if (!rc)
        rc = stem_widths_new50(&w);
    if (!rc)
        rc = sample_lists_init(&l[0], &l[1], &l[2], &l[3], &l[4], &l[5], &l[6]);
    if (!rc)
        rc = edge_lists_init(&counts, &e[0], &e[1], &e[2], &e[3], &params);
    short_list_free(&s);
    stem_widths_free(&w);
    for (StemSampleList &one : l)
        stem_samples_free(&one);
    for (StemEdgeList &one : e)
        stem_edges_free(&one);
    return rc;
}

// Stem-preserving scaling of the diagonal outline by 0.8 and 1.25 with a
// mode selector: plain, every diagonal stem scaled, segment pairs per
// sub-group.  Its status.
int32_t scaling_run(int32_t selector)
{
    Outline o = diagonal_outline();
    const std::vector<int32_t> classes(o.contours, -1), orient(o.contours, -1);
    const int32_t n = o.size(), zero = 0;
    float sx = 0.8f, sy = 1.25f, lsb = 0, rsb = 0, heights[4] = {0, 0, 0, 0};
    const float zone = 0, cx = 0, cy = 0, upm = 1000;
    int32_t status = -1;
    stemadjust_scale(&selector, o.t.data(), o.x.data(), o.y.data(), &n, &lsb, &rsb,
                     orient.data(), classes.data(), &sx, &sy, &zone, heights, &zero, &cx, &cy,
                     &zero, &zero, &zero, &status, &upm);
    return status;
}

}  // namespace

// Every allocation of a scenario may fail: the scenario reports one of its
// statuses (the stem-hint driver its own 1 or the hint generator's 4332,
// -1 when the result record is not handed out) and releases everything.
TEST(StemAllocationFailures, EveryAllocationMayFail)
{
    struct Scenario {
        const char *name;
        std::function<int32_t()> run;
        long min_calls;
        std::vector<int32_t> statuses;
    };
    const Scenario scenarios[] = {
        {"tables and the first phases", whole_run, 60, {1, 1004}},
        {"list routines", list_routines, 20, {1, 1004}},
        {"stem-hint driver", hint_driver_run, 100, {-1, 1, 4332}},
        {"further list routines", variant_lists, 10, {1004}},
    };
    for (const Scenario &s : scenarios) {
        SCOPED_TRACE(s.name);
        stem_state_reset();
        stem_set_switches(1);
        // The clean run and its number of allocations.
        g_calls = 0;
        g_fail_at = 1L << 30;
        testing::internal::CaptureStdout();
        const int32_t clean = s.run();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(clean, 0);
        const long total = g_calls;
        g_fail_at = -1;
        EXPECT_GE(total, s.min_calls);
        for (long k = 0; k < total; ++k) {
            g_calls = 0;
            g_fail_at = k;
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            const int32_t rc = s.run();
            g_fail_at = -1;
            testing::internal::GetCapturedStderr();
            testing::internal::GetCapturedStdout();
            EXPECT_NE(std::find(s.statuses.begin(), s.statuses.end(), rc), s.statuses.end())
                << "allocation " << k << " gave " << rc;
            EXPECT_FALSE(stem_engine_active());
        }
        stem_state_reset();
    }
}

// The scaled edge lists of the scaling states fail like every other list:
// the driver reports a table (1, 2) or the engine (3) and nothing is left.
TEST(StemAllocationFailures, ScalingRuns)
{
    for (int32_t selector : {0, 1, 2}) {
        SCOPED_TRACE(selector);
        stem_state_reset();
        g_calls = 0;
        g_fail_at = 1L << 30;
        ASSERT_EQ(scaling_run(selector), 0);
        const long total = g_calls;
        g_fail_at = -1;
        for (long k = 0; k < total; ++k) {
            g_calls = 0;
            g_fail_at = k;
            const int32_t rc = scaling_run(selector);
            g_fail_at = -1;
            EXPECT_TRUE(rc == 1 || rc == 2 || rc == 3) << "allocation " << k << " gave " << rc;
            EXPECT_FALSE(stem_engine_active());
        }
    }
    stem_state_reset();
}
