/*
 * Calls the option record, location record and two arithmetic helpers directly and compares what
 * they leave in their outputs with fixed values. Records and outputs are filled with values other
 * than the expected ones first, so a field that a call skips shows up. The record tests also pass
 * null pointers and NaN, which pin down the rule that neither compares equal to anything, itself
 * included.
 */
#include "outline/conversion_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ConversionOptions, DefaultsAndSetters)
{
    rwb_ocp a, b;
    ASSERT_EQ(rwb_ocp_init(&a), &a);
    EXPECT_EQ(a.flags, 0u);
    EXPECT_EQ(a.tdo, 1.0f);
    EXPECT_EQ(a.tex, 30.0f);
    EXPECT_EQ(a.tol, 15.0f);
    EXPECT_EQ(rwb_ocp_init(nullptr), nullptr);
    EXPECT_EQ(rwb_ocp_init_tol(20.0f, nullptr), nullptr);
    EXPECT_EQ(rwb_ocp_init_values(1, 2, 3, nullptr), nullptr);

    b.flags = 7;
    ASSERT_EQ(rwb_ocp_init_tol(20.0f, &b), &b);
    EXPECT_EQ(b.flags, 0u);
    EXPECT_EQ(b.tdo, 1.0f);
    EXPECT_EQ(b.tex, 30.0f);
    EXPECT_EQ(b.tol, 20.0f);

    b.flags = 7;
    rwb_ocp_init_values(2.0f, 25.0f, 10.0f, &b);
    EXPECT_EQ(b.flags, 0u);
    EXPECT_EQ(b.tdo, 2.0f);
    EXPECT_EQ(b.tex, 25.0f);
    EXPECT_EQ(b.tol, 10.0f);
}

// Each row changes one field of a default record; compare must see it.
TEST(ConversionOptions, CompareSeesEveryField)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The changes are plain function pointers, so the lambdas cannot capture; NaN reaches them as
    // an argument.
    struct Case { const char *what; void (*change)(rwb_ocp &, float); int expected; };
    const Case cases[] = {
        {"unchanged", [](rwb_ocp &, float) {}, 0},
        {"flags", [](rwb_ocp &r, float) { r.flags = 1; }, 1},
        {"tdo", [](rwb_ocp &r, float) { r.tdo = 1.5f; }, 1},
        {"tex", [](rwb_ocp &r, float) { r.tex = 31.0f; }, 1},
        {"tol", [](rwb_ocp &r, float) { r.tol = -15.0f; }, 1},
        {"nan", [](rwb_ocp &r, float n) { r.tol = n; }, 1},
    };
    for (const Case &c : cases) {
        rwb_ocp a, b;
        rwb_ocp_init(&a);
        rwb_ocp_init(&b);
        c.change(b, nan);
        EXPECT_EQ(rwb_ocp_compare(&a, &b), c.expected) << c.what;
        // The result is a yes or no, not an ordering, so swapping the records must not alter it.
        EXPECT_EQ(rwb_ocp_compare(&b, &a), c.expected) << c.what;
    }
    rwb_ocp a;
    rwb_ocp_init(&a);
    EXPECT_EQ(rwb_ocp_compare(&a, nullptr), 1);
    EXPECT_EQ(rwb_ocp_compare(nullptr, &a), 1);
    EXPECT_EQ(rwb_ocp_compare(nullptr, nullptr), 1);
    // NaN differs from itself, so a record compared with its own address must still give 1. A
    // shortcut on equal pointers would break this.
    a.tdo = nan;
    EXPECT_EQ(rwb_ocp_compare(&a, &a), 1);
}

TEST(ConversionOptions, LocationRecord)
{
    rwb_location a{5, 6, 1, 2}, b{7, 8, 3, 4};
    rwb_location_init(&a);
    rwb_location_init(&b);
    rwb_location_init(nullptr);
    EXPECT_EQ(a.point, -1);
    EXPECT_EQ(a.contour, -1);
    EXPECT_EQ(a.x, 0.0f);
    EXPECT_EQ(a.y, 0.0f);
    EXPECT_EQ(rwb_location_equal(&a, &b), 1);
    b.contour = 0;
    EXPECT_EQ(rwb_location_equal(&a, &b), 0);
    b.contour = -1;
    b.y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(rwb_location_equal(&b, &b), 0);
}

TEST(ConversionOptions, Split16)
{
    struct Case { uint32_t value; int32_t high, low; };
    // Both halves are unsigned: 0xFFFFFFFF gives 65535 twice, not -1, and 0x80000000 gives 32768.
    const Case cases[] = {{0xFFFFFFFFu, 65535, 65535}, {0x00010002u, 1, 2}, {0, 0, 0}, {0x80000000u, 32768, 0}};
    for (const Case &c : cases) {
        int32_t h = -1, l = -1;
        split_16_16(&c.value, &h, &l);
        EXPECT_EQ(h, c.high) << std::hex << c.value;
        EXPECT_EQ(l, c.low) << std::hex << c.value;
    }
}

TEST(ConversionOptions, QuadraticPoint)
{
    // start (0,0), end (100,0), control (50,100)
    struct Case { float t, x, y; };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},
        {1.0f, 100.0f, 0.0f},
        {0.5f, 50.0f, 50.0f},        // (start + 2 control + end) / 4
        {0.25f, 25.0f, 37.5f},
        {2.0f, 200.0f, -400.0f},     // extrapolates along the parabola
        {-1.0f, -100.0f, -400.0f},
    };
    for (const Case &c : cases) {
        float x = NAN, y = NAN;
        // At t = 0.25 the weights are 0.5625, 0.375 and 0.0625, so x = 18.75 + 6.25 = 25 and y =
        // 37.5.
        qbezier_point(0, 0, 100, 0, 50, 100, c.t, &x, &y);
        EXPECT_FLOAT_EQ(x, c.x) << c.t;
        EXPECT_FLOAT_EQ(y, c.y) << c.t;
    }
}
