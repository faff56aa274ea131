/*
 * Checks the conversions between characters, packed tags and fixed-point numbers in two ways.
 * Tables of literal cases cover the edges, such as short text, saturation and bytes next to the
 * letter range. AgainstPythonReference then runs a script, reads its output word by word and
 * compares each line with the result of the same functions. The first word of a line selects the
 * function and the number of fields to read, so script and test must agree on that format.
 */
#include "fontfiles/truetype/tt_tags.h"
#include "required.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(TtTags, TagText)
{
    // Four characters plus the terminator. The highest byte of the tag comes first: 0x45 is E and
    // the lowest, 0x43, is C.
    char s[5];
    EXPECT_STREQ(ttTag4ToString(0x45424C43u, s), "EBLC");
    EXPECT_STREQ(ttTag2ToString(0x4142u, s), "AB");
    struct TextCase {
        const char *text;
        uint32_t tag4;
        uint16_t tag2;
    };
    const TextCase cases[] = {
        {"cmap", 0x636D6170u, 0x636D},
        {"glyfx", 0x676C7966u, 0x676C},  // cut after four
        {"ab", 0x61622020u, 0x6162},     // blank-padded
        {"a", 0x61202020u, 0x6120},
        {"", 0x20202020u, 0x2020},
        {nullptr, 0x20202020u, 0x2020},
    };
    for (const TextCase &c : cases) {
        EXPECT_EQ(ttStringToTag4(c.text), c.tag4) << (c.text ? c.text : "null");
        EXPECT_EQ(ttStringToTag2(c.text), c.tag2) << (c.text ? c.text : "null");
    }
    // A byte above 0x7F must not spread its sign into the upper bits, and a zero byte must not end
    // the tag. The arrays have no terminator, so the strings are built with length 4.
    const char raw[4] = {'\xff', 'a', '\0', 'Z'};
    uint32_t tag = ttCharsToTag4(raw);
    EXPECT_EQ(tag, 0xFF61005Au);
    char back[4];
    ttTag4ToChars(tag, back);
    EXPECT_EQ(std::string(back, 4), std::string(raw, 4));
    EXPECT_EQ(ttCharsToTag2(raw), 0xFF61u);
}

TEST(TtTags, FixedPointEdges)
{
    struct FixedCase {
        double x;
        int32_t fixed;
        int32_t f2dot14;
    };
    // Fixed scales by 65536 and F2Dot14 by 16384, so 1.5 gives 98304 and 24576. Values out of
    // range stop at the limits: 3 fits Fixed as 196608 but becomes 32767 in F2Dot14.
    // 1.99993896484375 is exactly 32767 / 16384, the largest F2Dot14 value.
    const FixedCase cases[] = {
        {1.5, 98304, 24576},
        {-1.25, -81920, -20480},
        {1.9999999, 131072, 32767},
        {-0.00000001, 0, 0},
        {40000, 2147483647, 32767},
        {-40000, -2147483647 - 1, -32768},
        {0.5, 32768, 8192},
        {3, 196608, 32767},
        {-3, -196608, -32768},
        {1.99993896484375, 131068, 32767},
        {-2, -131072, -32768},
        {NAN, 0, 0},
    };
    for (const FixedCase &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(ttDoubleToFixed(c.x), c.fixed);
        EXPECT_EQ(ttDoubleToF2Dot14(c.x), c.f2dot14);
    }
    EXPECT_EQ(static_cast<uint32_t>(ttDoubleToFixed(-1.25)), 0xFFFEC000u);
    // 0xC000 as a signed 16-bit number is -16384, and -16384 / 16384 is -1.
    EXPECT_EQ(ttF2Dot14ToDouble(0xC000), -1.0);
    EXPECT_EQ(ttF2Dot14ToDouble(0x1C000), -1.0);  // only the low 16 bits count
    EXPECT_EQ(ttFixedToDouble(0x10000), 1.0);
}

TEST(TtTags, CaseAndPrintable)
{
    EXPECT_EQ(ttTag4ToLower(ttStringToTag4("OS/2")), ttStringToTag4("os/2"));
    EXPECT_EQ(ttTag4ToLower(0x5B40415Au), 0x5B40617Au);  // '[' and '@' stay
    struct CompareCase {
        const char *a;
        const char *b;
        int32_t plain;
        int32_t ignoring;
    };
    // The plain result is the difference of the first unequal bytes, as in 'z' - 'a' = 25. With
    // case ignored, letters that differ only in case still give 1 or -1, the capital being
    // greater, and that settles the order: A!cd against a!ce gives 1 although d comes before e. Z
    // against [ keeps its plain difference; lowering Z alone would give 122 - 91 = 31.
    const CompareCase cases[] = {
        {"abcd", "abce", -1, -1},
        {"abcd", "abcd", 0, 0},
        {"abcz", "abca", 25, 25},
        {"Abcd", "abcd", 'A' - 'a', 1},
        {"abcd", "aBcd", 'b' - 'B', -1},
        {"Abcd", "bbcd", 'A' - 'b', -1},
        {"A!cd", "a!ce", 'A' - 'a', 1},
        {"Z", "[", 'Z' - '[', 'Z' - '['},  // '[' is no letter
    };
    for (const CompareCase &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        uint32_t a = ttStringToTag4(c.a), b = ttStringToTag4(c.b);
        EXPECT_EQ(ttTag4Compare(a, b, 0), c.plain);
        EXPECT_EQ(ttTag4Compare(a, b, 1), c.ignoring);
    }
    // Only the low byte counts, so 0x120 is tested as 0x20, the lowest printable value; 0x7E is
    // the highest. The wider forms need each of their bytes in that range.
    EXPECT_EQ(ttIsPrintable1(0x120), 1);
    EXPECT_EQ(ttIsPrintable1(0x7F), 0);
    EXPECT_EQ(ttIsPrintable1(0x1F), 0);
    EXPECT_EQ(ttIsPrintable2(0x417E), 1);
    EXPECT_EQ(ttIsPrintable2(0x4100), 0);
    EXPECT_EQ(ttIsPrintable4(0x45424C43u), 1);
    EXPECT_EQ(ttIsPrintable4(0x45424C80u), 0);
}

std::string unhex(const std::string &h)
{
    std::string out;
    // A lone dash stands for empty text, since reading with >> would skip an empty field.
    if (h == "-")
        return out;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        out += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
    return out;
}

// The helpers against Python's struct and fontTools, one line per case from
// the reference script.
TEST(TtTags, AgainstPythonReference)
{
    const char *python = "/usr/bin/python3";
    std::string script = std::string(GW_SOURCE_DIR) + "/tests/fontfiles/tt_reference.py";
    GW_REQUIRE_GTEST(access(python, X_OK) == 0, python);
    // Error output joins the same pipe, so the message about a missing module can be found in the
    // text. That search comes before the check of rc, which would otherwise fail first.
    FILE *p = popen((std::string(python) + " " + script + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string all;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        all.append(buf, n);
    int rc = pclose(p);
    GW_REQUIRE_GTEST(all.find("No module named 'fontTools'") == std::string::npos, "fontTools");
    ASSERT_EQ(rc, 0) << all.substr(0, 2000);

    std::istringstream in(all);
    std::string kind;
    int lines = 0, f2dot14_differ = 0, f2dot14_cases = 0, fixed_differ = 0;
    while (in >> kind) {
        ++lines;
        if (kind == "fixed" || kind == "f2dot14") {
            std::string hex;
            long long tools, own;
            in >> hex >> tools >> own;
            double x = std::strtod(hex.c_str(), nullptr);
            if (kind == "fixed") {
                int32_t got = ttDoubleToFixed(x);
                EXPECT_EQ(got, own) << hex;
                if (got != tools) {
                    // Only exact halves below zero part: fontTools rounds them up.
                    double scaled = x * 65536.0;
                    // The only disagreement accepted. For scaled = -2.5, floor gives -3 and the
                    // distance is 0.5, so the case passes; -2.4 would be reported.
                    EXPECT_TRUE(scaled < 0 && scaled - std::floor(scaled) == 0.5) << hex;
                    ++fixed_differ;
                }
            } else {
                // This extra field exists only on f2dot14 lines and has to be consumed here, or it
                // would be taken for the next kind.
                int exact;
                in >> exact;
                int32_t got = ttDoubleToF2Dot14(x);
                EXPECT_EQ(got, own) << hex;
                // Through Fixed, a value already on the Fixed grid rounds as
                // fontTools does; others can round twice.
                if (exact) {
                    EXPECT_EQ(got, tools) << hex;
                }
                // Counts double rounding. If x * 65536 is 1.6, Fixed holds 2, half an F2Dot14
                // step, while the direct value is 0.4 of a step and rounds to 0.
                f2dot14_differ += got != tools;
                ++f2dot14_cases;
            }
        } else if (kind == "fixed2double" || kind == "f2dot14todouble") {
            long long v;
            std::string hex;
            in >> v >> hex;
            double want = std::strtod(hex.c_str(), nullptr);
            double got = kind == "fixed2double" ? ttFixedToDouble(static_cast<int32_t>(v))
                                                : ttF2Dot14ToDouble(static_cast<int32_t>(v));
            EXPECT_EQ(got, want) << kind << " " << v;
        } else if (kind == "tag4" || kind == "tag2") {
            std::string hex;
            unsigned long long want;
            in >> hex >> want;
            std::string text = unhex(hex);
            if (kind == "tag4")
                EXPECT_EQ(ttStringToTag4(text.c_str()), want) << hex;
            else
                EXPECT_EQ(ttStringToTag2(text.c_str()), want) << hex;
        } else if (kind == "tag4text") {
            unsigned long long v;
            std::string hex;
            in >> v >> hex;
            char chars[4];
            ttTag4ToChars(static_cast<uint32_t>(v), chars);
            EXPECT_EQ(std::string(chars, 4), unhex(hex)) << v;
            EXPECT_EQ(ttCharsToTag4(chars), v);
        } else {
            // The field count of an unknown kind is not known, so the remaining words cannot be
            // assigned to lines and reading stops.
            ADD_FAILURE() << "unknown line " << kind;
            break;
        }
    }
    // Without this floor, output that is empty or cut short could pass with few comparisons or
    // none.
    EXPECT_GT(lines, 10000);
    std::printf("F2Dot14 through Fixed differs from fontTools' direct rounding in %d of %d "
                "cases; Fixed in %d (negative exact halves)\n",
                f2dot14_differ, f2dot14_cases, fixed_differ);
}

} // namespace
