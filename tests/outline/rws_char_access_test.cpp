// Character accessors, metrics, flag word, saved origin and typed header access.
#include "outline/rws_char.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Drives the accessors of rws_char and checks both what they return and what they leave in the
// header, a float array that mirrors the metrics. box_char supplies a rectangle whose bounds are
// easy to follow through the side-bearing arithmetic. Metrics, flag fields and saved origin share
// one object, so the tests also watch that writing one field leaves its neighbours alone. CharPtr
// deletes the characters even when an ASSERT ends a test early.
struct CharDeleter {
    void operator()(rws_char *c) const { rws_char_delete(&c); }
};
using CharPtr = std::unique_ptr<rws_char, CharDeleter>;

// A character with one closed rectangle xmin..xmax, ymin..ymax.
CharPtr box_char(float xmin, float ymin, float xmax, float ymax)
{
    CharPtr c(rws_char_new());
    // Code 12 opens a contour and 13 continues it. The fifth point repeats the first, which closes
    // the rectangle.
    const int16_t t[] = {12, 13, 13, 13, 13};
    const float x[] = {xmin, xmax, xmax, xmin, xmin};
    const float y[] = {ymin, ymin, ymax, ymax, ymin};
    EXPECT_EQ(rws_char_set_points(c.get(), 5, t, x, y), 0);
    return c;
}

} // namespace

TEST(RwsCharAccess, GettersWithoutObjectGiveNeutralValues)
{
    // Neutral does not mean zero everywhere: the units getter hands back the caller's default and
    // the character number reads -1, the same answers a new object gives.
    EXPECT_EQ(rws_char_get_flags(nullptr), 0u);
    EXPECT_EQ(rws_char_get_kind(nullptr), 0);
    EXPECT_EQ(rws_char_get_selection_kind(nullptr), 0);
    EXPECT_EQ(rws_char_get_scan_orientation(nullptr), 0);
    EXPECT_EQ(rws_char_has_vertical(nullptr), 0);
    EXPECT_EQ(rws_char_get_flag15(nullptr), 0u);
    EXPECT_EQ(rws_char_get_units(nullptr, 1000), 1000);
    EXPECT_EQ(rws_char_get_code(nullptr), -1);
    EXPECT_EQ(rws_char_get_point_count(nullptr), 0);
    EXPECT_EQ(rws_char_get_point_capacity(nullptr), 0);
    EXPECT_EQ(rws_char_get_xs(nullptr), nullptr);
    EXPECT_EQ(rws_char_get_directory_capacity(nullptr), nullptr);
    EXPECT_EQ(rws_char_get_bsb(nullptr), 0.0);
    EXPECT_EQ(rws_char_get_header_slot16(nullptr), 0);
    double v[4] = {9, 9, 9, 9};
    rws_char_get_bbox(nullptr, &v[0], &v[1], &v[2], &v[3]);
    for (double d : v)
        EXPECT_EQ(d, 0.0);
    rws_char_get_bbox(nullptr, nullptr, nullptr, nullptr, nullptr);

    // Setters: 103, except the scan orientation, which refuses with 105.
    EXPECT_EQ(rws_char_set_flags(nullptr, 1), 103);
    EXPECT_EQ(rws_char_set_kind(nullptr, 1), 103);
    EXPECT_EQ(rws_char_set_code(nullptr, 1), 103);
    EXPECT_EQ(rws_char_set_width(nullptr, 1), 103);
    EXPECT_EQ(rws_char_set_metrics(nullptr, 1, 2, 3, 4, 5), 103);
    EXPECT_EQ(rws_char_set_scan_orientation(nullptr, 12), 105);
    rws_char_save_origin(nullptr);
    rws_char_restore_origin(nullptr);
    rws_char_save_origin_of(nullptr, nullptr);
}

TEST(RwsCharAccess, GettersLeaveTheLastStatus)
{
    CharPtr c(rws_char_new());
    rws_char_set_error(c.get(), 4);
    // The first array access on a new object also creates the storage. rws_char_alloc clears the
    // status, but a getter has to keep it, or reading would wipe an unseen error.
    ASSERT_NE(rws_char_get_types(c.get()), nullptr);
    EXPECT_EQ(rws_char_get_error(c.get()), 4);
    EXPECT_EQ(rws_char_get_xmin(c.get()), 0.0);
}

TEST(RwsCharAccess, UnitsFallBackToTheDefault)
{
    const struct {
        int32_t units, expect;
    } cases[] = {{0, 15000}, {-5, 15000}, {2048, 2048}, {1000, 1000}};
    CharPtr c(rws_char_new());
    for (auto k : cases) {
        // The setter takes 0 and -5 without complaint; it is the getter that treats them as unset.
        EXPECT_EQ(rws_char_set_units(c.get(), k.units), 0);
        EXPECT_EQ(rws_char_get_units(c.get(), 15000), k.expect) << k.units;
    }
}

TEST(RwsCharAccess, MetricSettersKeepTheRightSideBearing)
{
    CharPtr c = box_char(10, -20, 410, 680);
    ASSERT_EQ(rws_char_set_width(c.get(), 500), 0);
    ASSERT_EQ(rws_char_set_lsb(c.get(), 10), 0);
    EXPECT_EQ(rws_char_get_bbox_width(c.get()), 400.0);
    // 500 - 10 - 400 = 90. The lsb is a stored metric, not read from xmin, so raising it to 30
    // lowers this to 70 while the outline stays at 10.
    EXPECT_EQ(rws_char_get_rsb(c.get()), 90.0);
    ASSERT_EQ(rws_char_set_lsb(c.get(), 30), 0);
    EXPECT_EQ(rws_char_get_rsb(c.get()), 70.0);
    EXPECT_EQ(c->header[9], 30.0f);

    ASSERT_EQ(rws_char_set_code(c.get(), 66), 0);
    EXPECT_EQ(rws_char_get_code(c.get()), 66);
    EXPECT_EQ(c->header[3], 66.0f);

    ASSERT_EQ(rws_char_set_metrics(c.get(), 67, 600, 50, 1000, 100), 0);
    EXPECT_EQ(rws_char_get_code(c.get()), 67);
    EXPECT_EQ(rws_char_get_width(c.get()), 600.0);
    EXPECT_EQ(rws_char_get_lsb(c.get()), 50.0);
    EXPECT_EQ(rws_char_get_rsb(c.get()), 150.0);
    EXPECT_EQ(rws_char_get_vadvance(c.get()), 1000.0);
    EXPECT_EQ(rws_char_get_tsb(c.get()), 100.0);
    EXPECT_EQ(rws_char_get_bbox_height(c.get()), 700.0);
    EXPECT_EQ(rws_char_get_bsb(c.get()), 200.0); // 1000 - 100 - 700

    double xmin, xmax, ymin, ymax;
    rws_char_get_bbox(c.get(), &xmin, &xmax, &ymin, &ymax);
    EXPECT_EQ(xmin, 10.0);
    EXPECT_EQ(xmax, 410.0);
    EXPECT_EQ(ymin, -20.0);
    EXPECT_EQ(ymax, 680.0);
}

TEST(RwsCharFlags, KindSelectionAndBits)
{
    CharPtr c(rws_char_new());
    // Bits 4 and 5 of 0x35 lie outside the kind field and are dropped, so they cannot leak into
    // neighbouring flags.
    EXPECT_EQ(rws_char_set_kind(c.get(), 0x35), 0);
    EXPECT_EQ(rws_char_get_kind(c.get()), 5);
    EXPECT_EQ(rws_char_get_flags(c.get()), 5u);
    // 0x120 loses bit 8 and leaves 0x20, stored beside the kind without disturbing it.
    EXPECT_EQ(rws_char_set_selection_kind(c.get(), 0x120), 0);
    EXPECT_EQ(rws_char_get_selection_kind(c.get()), 32);
    EXPECT_EQ(rws_char_get_kind(c.get()), 5);

    rws_char_set_vertical(c.get(), 1);
    rws_char_set_flag15(c.get(), 1);
    EXPECT_EQ(rws_char_has_vertical(c.get()), 1);
    EXPECT_EQ(rws_char_get_flag15(c.get()), 0x8000u);
    rws_char_change_flags(c.get(), RWS_PATH_ACTIVE | RWS_PATH_AUTO_CLOSE, 1);
    rws_char_change_flags(c.get(), RWS_PATH_ACTIVE, 0);
    // RWS_PATH_ACTIVE was set and cleared again; 0x10000 and 0x400 are the vertical flag and
    // RWS_PATH_AUTO_CLOSE.
    EXPECT_EQ(rws_char_get_flags(c.get()), 0x10000u | 0x8000u | 0x400u | 0x20u | 5u);
    rws_char_set_vertical(c.get(), 0);
    rws_char_set_flag15(c.get(), 0);
    EXPECT_EQ(rws_char_has_vertical(c.get()), 0);
    EXPECT_EQ(rws_char_get_flag15(c.get()), 0u);

    rws_char_set_status(c.get(), 7);
    // Replaces the whole word, kind and selection included, and resets the status 7 to 0.
    EXPECT_EQ(rws_char_set_flags(c.get(), 0x2), 0);
    EXPECT_EQ(rws_char_get_flags(c.get()), 2u);
    EXPECT_EQ(rws_char_status(c.get()), 0);
}

TEST(RwsCharFlags, ScanOrientationCodes)
{
    // The code packs into three bits: 0x1000 for a last digit of 2, 0x2000 for a first digit of 2,
    // 0x4000 for a minus sign, so -21 gives 0x6000. Codes outside the eight, such as 5, give no
    // bits and read back as 11.
    const struct {
        int32_t code;
        uint32_t bits;
        int32_t reads;
    } cases[] = {
        {11, 0x0000, 11},  {12, 0x1000, 12},   {21, 0x2000, 21},   {22, 0x3000, 22},
        {-11, 0x4000, -11}, {-12, 0x5000, -12}, {-21, 0x6000, -21}, {-22, 0x7000, -22},
        {5, 0x0000, 11},   {0, 0x0000, 11},
    };
    CharPtr c(rws_char_new());
    rws_char_set_kind(c.get(), RWS_KIND_SCAN);
    rws_char_set_flag15(c.get(), 1);
    for (auto k : cases) {
        EXPECT_EQ(rws_orientation_to_flags(k.code), k.bits) << k.code;
        ASSERT_EQ(rws_char_set_scan_orientation(c.get(), k.code), 0);
        // The old field must be cleared before the new one goes in: 5 follows -22 here and has to
        // bring 0x7000 back to 0, with flag 15 and the kind kept.
        EXPECT_EQ(rws_char_get_flags(c.get()), 0x8000u | k.bits | 5u) << k.code;
        EXPECT_EQ(rws_char_get_scan_orientation(c.get()), k.reads) << k.code;
    }

    CharPtr cubic(rws_char_new());
    rws_char_set_kind(cubic.get(), RWS_KIND_CUBIC);
    rws_char_set_status(cubic.get(), 3);
    EXPECT_EQ(rws_char_set_scan_orientation(cubic.get(), 21), 105);
    EXPECT_EQ(rws_char_get_flags(cubic.get()), 2u);
    EXPECT_EQ(rws_char_status(cubic.get()), 3); // refused without recording
    EXPECT_EQ(rws_char_get_scan_orientation(cubic.get()), 0);
}

TEST(RwsCharAccess, ScanAreasOnlyForScanCharacters)
{
    CharPtr cubic(rws_char_new());
    rws_char_set_kind(cubic.get(), RWS_KIND_CUBIC);
    EXPECT_EQ(rws_char_get_scan_word_capacity(cubic.get()), 0);
    EXPECT_EQ(rws_char_get_scan_long_capacity(cubic.get()), 0);
    EXPECT_EQ(rws_char_get_scan_words(cubic.get()), nullptr);
    EXPECT_EQ(rws_char_get_scan_area(cubic.get()), nullptr);

    CharPtr c(rws_char_new());
    rws_char_set_kind(c.get(), RWS_KIND_SCAN);
    EXPECT_EQ(rws_char_get_scan_word_capacity(c.get()), 60000);
    // The long area shares the ys array, whose first two entries hold the counts, hence 30000 - 2.
    // Words share xs, two to a float, hence 60000.
    EXPECT_EQ(rws_char_get_scan_long_capacity(c.get()), 29998);
    int32_t *area = rws_char_get_scan_area(c.get());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(static_cast<void *>(area), static_cast<void *>(c->ys));
    EXPECT_EQ(rws_char_get_scan_longs(c.get()), area + 2);
    EXPECT_EQ(static_cast<void *>(rws_char_get_scan_words(c.get())), static_cast<void *>(c->xs));
    area[0] = 17;
    area[1] = 3;
    EXPECT_EQ(rws_char_get_scan_word_count(c.get()), 17);
    EXPECT_EQ(rws_char_get_scan_long_count(c.get()), 3);
    // Permission 2 shrinks to one point; 1 - 2 would be negative, so the getter stops at 0.
    ASSERT_EQ(rws_char_resize(c.get(), 2, 1), 0);
    EXPECT_EQ(rws_char_get_scan_long_capacity(c.get()), 0);
}

TEST(RwsCharOrigin, SideBearingsFollowTheEditedBox)
{
    CharPtr c = box_char(100, 0, 400, 700);
    ASSERT_EQ(rws_char_set_lsb(c.get(), 40), 0);
    ASSERT_EQ(rws_char_set_tsb(c.get(), 20), 0);
    rws_char_save_origin(c.get());
    // xmin - lsb = 100 - 40 and ymax + tsb = 700 + 20.
    EXPECT_EQ(c->origin_x, 60.0);
    EXPECT_EQ(c->origin_y, 720.0);

    CharPtr other = box_char(0, 0, 1, 1);
    rws_char_save_origin_of(other.get(), c.get());
    EXPECT_EQ(other->origin_x, 60.0);
    EXPECT_EQ(other->origin_y, 720.0);

    // The edit moves the box right by 10 and lowers its top by 10.
    const int16_t t[] = {12, 13, 13, 13, 13};
    const float x[] = {110, 410, 410, 110, 110};
    const float y[] = {0, 0, 690, 690, 0};
    ASSERT_EQ(rws_char_set_points(c.get(), 5, t, x, y), 0);
    // Works back from the saved origin: lsb = 110 - 60 = 50 and tsb = 720 - 690 = 30, replacing
    // the stored 40 and 20.
    rws_char_restore_origin(c.get());
    EXPECT_EQ(rws_char_get_lsb(c.get()), 50.0);
    EXPECT_EQ(rws_char_get_tsb(c.get()), 30.0);
    EXPECT_EQ(c->header[9], 50.0f);
}

TEST(RwsCharHeaderAccess, TypedReadAndWrite)
{
    int32_t code = 7, s4 = 7, s6 = 7, count = 7, s16 = 7;
    double d[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // Mode 0 reads. Without an object slot 16 answers 1 here, while rws_char_get_header_slot16
    // answers 0.
    rws_char_header(nullptr, 0, &code, &s4, &s6, &count, &d[0], &d[1], &d[2], &d[3], &d[4],
                    &d[5], &d[6], &d[7], &s16);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(s4, 0);
    EXPECT_EQ(s6, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(s16, 1);
    for (double v : d)
        EXPECT_EQ(v, 0.0);

    CharPtr c = box_char(10, 20, 30, 40);
    int32_t in_code = 99, in_s4 = -3, in_s6 = 5, in_count = 77, in_s16 = 2;
    double in_d[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Mode 1 leaves the character number and the point count alone.
    rws_char_header(c.get(), 1, &in_code, &in_s4, &in_s6, &in_count, &in_d[0], &in_d[1],
                    &in_d[2], &in_d[3], &in_d[4], &in_d[5], &in_d[6], &in_d[7], &in_s16);
    EXPECT_EQ(c->header[3], -1.0f);
    EXPECT_EQ(c->header[7], 5.0f);
    EXPECT_EQ(c->header[4], -3.0f);
    EXPECT_EQ(c->header[16], 2.0f);
    // The eight doubles go straight into slots 8 to 15, so box and right side bearing take the
    // given values instead of being derived from the points.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(c->header[8 + i], static_cast<float>(in_d[i])) << i;
    // Mode 2 also writes the number and the count, with 77 taken as given although the outline has
    // five points.
    rws_char_header(c.get(), 2, &in_code, nullptr, nullptr, &in_count, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(c->header[3], 99.0f);
    EXPECT_EQ(c->header[7], 77.0f);

    // Integer reads round half away from zero.
    const struct {
        float value;
        int32_t expect;
    } rounding[] = {{2.5f, 3}, {-2.5f, -3}, {2.49f, 2}, {-0.5f, -1}, {0.0f, 0}};
    for (auto k : rounding) {
        // Slots are floats even for integer fields, so the typed and the single-slot getters must
        // round alike; round-half-to-even would turn 2.5 into 2.
        c->header[4] = k.value;
        c->header[6] = k.value;
        c->header[16] = k.value;
        rws_char_header(c.get(), 0, nullptr, &s4, &s6, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr, nullptr, &s16);
        EXPECT_EQ(s4, k.expect) << k.value;
        EXPECT_EQ(s6, k.expect) << k.value;
        EXPECT_EQ(s16, k.expect) << k.value;
        EXPECT_EQ(rws_char_get_header_slot4(c.get()), k.expect) << k.value;
        EXPECT_EQ(rws_char_get_header_slot6(c.get()), k.expect) << k.value;
        EXPECT_EQ(rws_char_get_header_slot16(c.get()), k.expect) << k.value;
    }
}
