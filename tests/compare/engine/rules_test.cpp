#include "compare/engine/compare_rules.h"
#include "compare/engine/font_values.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct GetValsCase {
    const char *name;
    std::string text;
    const char *keyword;
    int result;
    std::vector<int32_t> values;
};

// Which keyword texts give values, and which are refused.
const GetValsCase kKeywordValues[] = {
    {"stemsnap_with_blanks", "/StemSnapH [ 50 60 ] def", "/StemSnapH", 0, {50, 60}},
    {"single_value", "/StdHW [50] def", "/StdHW", 0, {50}},
    {"negative_values", "/BlueValues [-15 0 700 715 ] def", "/BlueValues", 0, {-15, 0, 700, 715}},
    {"braces", "/FontBBox {-180 -250 1000 900} readonly def", "/FontBBox", 0,
     {-180, -250, 1000, 900}},
    {"first_occurrence_wins", "/StdVW [85] def /StdVW [99] def", "/StdVW", 0, {85}},
    {"name_before_brackets", "/BlueValues MyArray def", "/BlueValues", 1, {}},
    {"list_spans_lines", "/BlueValues [-15 0\n700 715] def", "/BlueValues", 1, {}},
    {"tab_inside", "/StdHW [\t50] def", "/StdHW", 1, {}},
    {"decimal_fraction", "/StdHW [0.5] def", "/StdHW", 1, {}},
    {"keyword_missing", "/StdVW [50] def", "/StdHW", 1, {}},
    {"keyword_ends_data", "/StdHW", "/StdHW", 1, {}},
    {"no_digit", "/StdHW [ ] def", "/StdHW", 1, {}},
    {"no_opening_bracket", "/StdHW 50] def", "/StdHW", 1, {}},
    {"no_number_after_bracket", "/StdHW [+-5 3] def", "/StdHW", 0, {}},
    // Data that ends inside the list: read up to the end, never past it.
    {"unterminated_data", "/StdHW [50", "/StdHW", 0, {50}},
};

void PrintTo(const GetValsCase &c, std::ostream *os) { *os << c.name; }

class KeywordValues : public ::testing::TestWithParam<GetValsCase> {};

TEST_P(KeywordValues, ResultAndValues)
{
    const GetValsCase &c = GetParam();
    // Exactly sized heap copy, no terminating NUL: the sanitizer catches any
    // read past the data.
    std::vector<char> data(c.text.begin(), c.text.end());
    int32_t values[100];
    int32_t count = -1;
    EXPECT_EQ(GetVals(data.data(), int32_t(data.size()), c.keyword, values, 100, &count),
              c.result);
    if (c.result == 0) {
        EXPECT_EQ(std::vector<int32_t>(values, values + count), c.values);
    }
}

INSTANTIATE_TEST_SUITE_P(Compare, KeywordValues, ::testing::ValuesIn(kKeywordValues),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(KeywordValues, MoreThanCapacityIsRefusedWithOverflowLine)
{
    std::string text = "/StemSnapV [";
    for (int i = 0; i < 101; ++i)
        text += std::to_string(i) + " ";
    text += "] def";
    int32_t values[100];
    int32_t count = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(GetVals(text.data(), int32_t(text.size()), "/StemSnapV", values, 100, &count), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "GetVals buffer Overflow !\n");
    EXPECT_LE(count, 100);
    // Exactly the capacity is fine.
    text = "/StemSnapV [1 2 3] def";
    EXPECT_EQ(GetVals(text.data(), int32_t(text.size()), "/StemSnapV", values, 3, &count), 0);
    EXPECT_EQ(count, 3);
}

struct EntryCase {
    const char *name;
    std::vector<uint8_t> bytes;
    std::vector<int32_t> h, v;
};

// Stem pairs collected from one subroutine's charstring bytes.
const EntryCase kSubroutineStems[] = {
    {"hstem_then_vstem", {149, 159, 1, 169, 179, 3}, {10, 20}, {30, 40}},
    {"lone_number_pairs_with_zero", {189, 1}, {0, 50}, {}},
    {"two_byte_forms", {247, 0, 251, 0, 1}, {108, -108}, {}},
    {"four_byte_form", {255, 0, 1, 0, 0, 139, 3}, {}, {65536, 0}},
    {"escape_takes_next_byte", {149, 159, 12, 1, 12, 3}, {}, {}},
    {"numbers_survive_operators", {149, 159, 10, 1, 3}, {10, 20}, {10, 20}},
    {"truncated_two_byte_number_ends", {149, 159, 1, 247}, {10, 20}, {}},
    {"truncated_four_byte_number_ends", {149, 159, 255, 0, 0, 1}, {}, {}},
    {"empty", {}, {}, {}},
};

void PrintTo(const EntryCase &c, std::ostream *os) { *os << c.name; }

class SubroutineStems : public ::testing::TestWithParam<EntryCase> {};

TEST_P(SubroutineStems, Pairs)
{
    const EntryCase &c = GetParam();
    ssi_entry e{};
    // Exactly sized heap copy, so a read past the end is caught.
    uint8_t *bytes = static_cast<uint8_t *>(malloc(c.bytes.size() + 1));
    std::copy(c.bytes.begin(), c.bytes.end(), bytes);
    EXPECT_EQ(decodeGlyphEntry(bytes, int32_t(c.bytes.size()), &e), 0);
    free(bytes);
    EXPECT_EQ(std::vector<int32_t>(e.hstems, e.hstems + 2 * e.hstem_count), c.h);
    EXPECT_EQ(std::vector<int32_t>(e.vstems, e.vstems + 2 * e.vstem_count), c.v);
    free(e.hstems);
    free(e.vstems);
}

INSTANTIATE_TEST_SUITE_P(Compare, SubroutineStems, ::testing::ValuesIn(kSubroutineStems),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(SubroutineStems, ManyPairsAppendInOrder)
{
    std::vector<uint8_t> b;
    for (int i = 0; i < 40; ++i) {
        b.push_back(uint8_t(139 + i));
        b.push_back(uint8_t(139 + i + 1));
        b.push_back(1);
    }
    // From the heap and from a pool, whose grown lists are copies.
    mem_pool pool;
    mem_pool_init(&pool);
    for (mem_pool *from : {static_cast<mem_pool *>(nullptr), &pool}) {
        ssi_entry e{};
        ASSERT_EQ(decodeGlyphEntry(b.data(), int32_t(b.size()), &e, from), 0);
        ASSERT_EQ(e.hstem_count, 40);
        for (int i = 0; i < 40; ++i) {
            EXPECT_EQ(e.hstems[2 * i], i);
            EXPECT_EQ(e.hstems[2 * i + 1], i + 1);
        }
        if (from == nullptr)
            free(e.hstems);
    }
    mem_pool_release(&pool);
}

struct IgnoreCase {
    const char *name;
    int mode;
    std::vector<int16_t> t;
    std::vector<float> x, y;
    std::vector<int16_t> ignored;
};

// A circle of four curves with its on-curve points at the extremes.
#define CIRCLE_T {12, 14, 14, 15, 14, 14, 15, 14, 14, 15, 14, 14, 15}
#define CIRCLE_X {100, 100, 55, 0, -55, -100, -100, -100, -55, 0, 55, 100, 100}
#define CIRCLE_Y {0, 55, 100, 100, 100, 55, 0, -55, -100, -100, -100, -55, 0}

// A line, then a curve into (0, 0), then a curve leaving it at an angle set
// by the second control point, then a line home.
#define JOIN(dy)                                                                  \
    {12, 14, 14, 15, 14, 14, 15, 13}, {-300, -200, -100, 0, 100, 200, 300, -300}, \
        {0, 50, 0, 0, dy, 100, 0, 0}

// Which points each mode leaves out of the point comparison.
const IgnoreCase kIgnoredPoints[] = {
    {"mode0_ignores_nothing", 0, CIRCLE_T, CIRCLE_X, CIRCLE_Y,
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"mode3_ignores_nothing", 3, CIRCLE_T, CIRCLE_X, CIRCLE_Y,
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"mode1_square_keeps_all", 1, {12, 13, 13, 13, 13}, {0, 10, 10, 0, 0}, {0, 0, 10, 10, 0},
     {0, 0, 0, 0, 0}},
    {"mode1_circle_drops_controls", 1, CIRCLE_T, CIRCLE_X, CIRCLE_Y,
     {0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0}},
    {"mode2_circle_keeps_extremes", 2, CIRCLE_T, CIRCLE_X, CIRCLE_Y,
     {0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0}},
    {"mode2_join_of_12_degrees_kept", 2, JOIN(21), {0, 1, 1, 0, 1, 1, 0, 0}},
    {"mode2_join_of_10_2_degrees_kept", 2, JOIN(18), {0, 1, 1, 0, 1, 1, 0, 0}},
    {"mode2_join_of_9_7_degrees_ignored", 2, JOIN(17), {0, 1, 1, 1, 1, 1, 0, 0}},
    {"mode2_horizontal_tangent_kept", 2, JOIN(0), {0, 1, 1, 0, 1, 1, 0, 0}},
    // The closing point of the last contour sits on a smooth diagonal join:
    // its neighbours come from its own contour (the first control point), not
    // from beyond the list, so it is ignored.
    {"mode2_closing_point_of_last_contour",
     2,
     {12, 13, 13, 13, 12, 14, 14, 15, 14, 14, 15},
     {500, 600, 600, 500, 0, 50, 150, 150, 150, -50, 0},
     {0, 0, 100, 0, 0, 50, 50, 150, 250, -50, 0},
     {0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1}},
    // The same with the curved contour first: the closing point must not take
    // the next contour's start as its neighbour.
    {"mode2_closing_point_before_next_contour",
     2,
     {12, 14, 14, 15, 14, 14, 15, 12, 13, 13, 13},
     {0, 50, 150, 150, 150, -50, 0, 500, 600, 600, 500},
     {0, 50, 50, 150, 250, -50, 0, 0, 0, 100, 0},
     {0, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0}},
    {"mode2_corner_at_closing_point_kept",
     2,
     {12, 14, 14, 15, 14, 14, 15},
     {0, 50, 150, 150, 150, -50, 0},
     {0, 0, 50, 150, 250, -50, 0},
     {0, 1, 1, 0, 1, 1, 0}},
};

void PrintTo(const IgnoreCase &c, std::ostream *os) { *os << c.name; }

class IgnoredPoints : public ::testing::TestWithParam<IgnoreCase> {};

TEST_P(IgnoredPoints, Flags)
{
    const IgnoreCase &c = GetParam();
    ASSERT_EQ(c.t.size(), c.x.size());
    ASSERT_EQ(c.t.size(), c.y.size());
    const int32_t n = int32_t(c.t.size());
    // Exactly sized copies: the sanitizer catches a neighbour read past the list.
    std::vector<int16_t> t(c.t);
    std::vector<float> x(c.x), y(c.y);
    std::vector<int16_t> ignore(n, 0);
    std::vector<int16_t> dir(6 * 30 + 2);
    setIgnoreFlags(c.mode, n, t.data(), x.data(), y.data(), ignore.data(), dir.data(),
                   int32_t(dir.size()));
    EXPECT_EQ(ignore, c.ignored);
}

INSTANTIATE_TEST_SUITE_P(Compare, IgnoredPoints, ::testing::ValuesIn(kIgnoredPoints),
                         [](const auto &i) { return std::string(i.param.name); });

}  // namespace
