// Rounding of characters, character-number helpers and font-file removal.
#include "outline/rws_char.h"

#include "lm_outline_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Covers three independent groups: rounding a character to whole coordinates, choosing and
// ordering character numbers, and removing a font file with its lock. The rounding tests build
// characters with char_from, round them, then read points, metrics and header together, since the
// three have to agree afterwards. Hand-worked outlines pin exact numbers and the fixture's glyphs
// check the same relations on real shapes. The number helpers work on plain int32_t arrays and
// need no character.
struct CharDeleter {
    void operator()(rws_char *c) const { rws_char_delete(&c); }
};
using CharPtr = std::unique_ptr<rws_char, CharDeleter>;

CharPtr char_from(const std::vector<int16_t> &t, const std::vector<float> &x,
                  const std::vector<float> &y, double width, double lsb)
{
    CharPtr c(rws_char_new());
    // The metrics go in before the points, so the header refresh done with the points already
    // finds the width and lsb it derives the right side bearing from.
    EXPECT_EQ(rws_char_set_code_metrics(c.get(), 1, width, lsb), 0);
    EXPECT_EQ(rws_char_set_points(c.get(), static_cast<int32_t>(t.size()), t.data(), x.data(),
                                  y.data()),
              0);
    return c;
}

bool is_integer(float v) { return std::floor(v) == v; }

} // namespace

TEST(RwsCharRound, HalfAwayFromZero)
{
    // 0.49999997f is the float just below one half: adding 0.5 in float arithmetic would already
    // give 1, so floor(v + 0.5f) is not enough.
    const struct {
        float value;
        double expect;
    } cases[] = {{0.0f, 0},   {0.5f, 1},    {-0.5f, -1}, {1.49f, 1},        {-1.49f, -1},
                 {2.5f, 3},   {-2.5f, -3},  {-1.5f, -2}, {23333.334f, 23333}, {1e9f, 1e9f},
                 {0.49999997f, 0}};
    for (auto k : cases)
        EXPECT_EQ(round_float_half_away(k.value), k.expect) << k.value;
}

TEST(RwsCharRound, ScaledRoundingFitsSixteenBits)
{
    // Advance width 70000 needs factor 3: 3 * round(23333.33) = 69999.
    const std::vector<int16_t> t = {12, 13, 13, 13, 13};
    // The width decides the factor: 61000.2 would fit in 16 bits after halving, but 70000 / 2 =
    // 35000 still exceeds 32767.
    const std::vector<float> x = {1000.4f, 61000.2f, 61000.2f, 1000.4f, 1000.4f};
    const std::vector<float> y = {-10.2f, -10.2f, 40000.7f, 40000.7f, -10.2f};
    CharPtr c = char_from(t, x, y, 70000, 1000.4);
    c->vertical_advance = 1200.6;
    c->tsb = -3.5;
    ASSERT_EQ(rws_char_round(c.get(), 0), 0);
    const float *h = c->header;
    EXPECT_EQ(h[8], 69999.0f);
    EXPECT_EQ(c->advance_width, 69999.0);
    EXPECT_EQ(h[9], 999.0f); // 3 * round(333.47)
    EXPECT_EQ(h[12], 0.0f);
    EXPECT_EQ(h[13], 60000.0f);
    EXPECT_EQ(h[10], 60000.0f);
    EXPECT_EQ(h[11], 69999.0f - 999.0f - 60000.0f);
    EXPECT_EQ(c->vertical_advance, 1201.0); // not divided by the factor
    EXPECT_EQ(c->tsb, -4.0);
    for (int i = 0; i < 5; ++i) {
        // Multiples of 3 counted from the new xmin and ymin.
        EXPECT_EQ(std::fmod(c->xs[i] - h[12], 3.0f), 0.0f) << i;
        EXPECT_EQ(std::fmod(c->ys[i] - h[14], 3.0f), 0.0f) << i;
    }
    EXPECT_EQ(c->xs[1], 60000.0f);
}

TEST(RwsCharRound, PlainRoundingMovesXOntoTheRoundedLsb)
{
    const std::vector<int16_t> t = {12, 13, 13, 13, 13};
    const std::vector<float> x = {10.4f, 200.6f, 200.6f, 10.4f, 10.4f};
    const std::vector<float> y = {-0.5f, -0.5f, 300.5f, 300.5f, -0.5f};
    for (int32_t mode : {1, 2}) {
        CharPtr c = char_from(t, x, y, 250.5, 12.6);
        ASSERT_EQ(mode == 1 ? rws_char_round_mode1(c.get()) : rws_char_round(c.get(), mode), 0);
        // d = round(12.6) - round(10.4) = 3.
        const float expect_x[] = {13, 204, 204, 13, 13};
        const float expect_y[] = {-1, -1, 301, 301, -1};
        for (int i = 0; i < 5; ++i) {
            // Points are rounded first and then moved by the whole number d, so 200.6 becomes 201
            // + 3 = 204. y is rounded without a move.
            EXPECT_EQ(c->xs[i], expect_x[i]) << mode << " " << i;
            EXPECT_EQ(c->ys[i], expect_y[i]) << mode << " " << i;
        }
        EXPECT_EQ(c->header[8], 251.0f);
        EXPECT_EQ(c->lsb, 13.0);
        EXPECT_EQ(c->header[12], 13.0f);
        EXPECT_EQ(c->header[13], 204.0f);
        EXPECT_EQ(c->header[10], 191.0f);
        EXPECT_EQ(c->header[11], 251.0f - 13.0f - 191.0f);
    }
}

TEST(RwsCharRound, OtherModesOnlyRefreshTheHeader)
{
    const std::vector<int16_t> t = {12, 13, 13};
    const std::vector<float> x = {0.3f, 5.7f, 0.3f};
    const std::vector<float> y = {0.3f, 5.7f, 0.3f};
    CharPtr c = char_from(t, x, y, 10.2, 0.3);
    // An unlisted mode is not refused: status 0, with points and width left fractional.
    ASSERT_EQ(rws_char_round(c.get(), 3), 0);
    EXPECT_EQ(c->xs[1], 5.7f);
    EXPECT_EQ(c->advance_width, 10.2);
    EXPECT_EQ(rws_char_round(nullptr, 0), 103);
}

// After rounding, the header agrees with the rounded points: a fresh refresh
// of the header gives the same bounding box.  Real glyphs, scaled so that
// their coordinates are fractional (x1.37) or beyond 16 bits (x97.3).
TEST(RwsCharRound, RoundedHeaderMatchesRoundedRealOutlines)
{
    const std::vector<LmGlyph> glyphs = load_lm_outlines();
    // An empty list would let the loops below pass without checking a glyph.
    ASSERT_FALSE(glyphs.empty());
    for (float scale : {1.37f, 97.3f}) {
        for (int32_t mode : {0, 2}) {
            for (const LmGlyph &g : glyphs) {
                SCOPED_TRACE(g.label() + " scale " + std::to_string(scale) + " mode " +
                             std::to_string(mode));
                // Copies, because each glyph is scaled afresh for every scale and mode.
                std::vector<float> x(g.xs), y(g.ys);
                for (float &v : x)
                    v *= scale;
                for (float &v : y)
                    v *= scale;
                CharPtr c = char_from(g.types, x, y, g.width * scale, g.lsb * scale);
                ASSERT_EQ(rws_char_round(c.get(), mode), 0);
                float before[16];
                std::copy(c->header, c->header + 16, before);
                const int32_t n = c->point_count;
                for (int32_t i = 0; i < n; ++i)
                    ASSERT_TRUE(is_integer(c->xs[i]) && is_integer(c->ys[i])) << i;
                // The first 0 asks for no shift, so the box is measured on the rounded points as
                // they stand.
                ASSERT_EQ(rws_char_update_header(c.get(), 0, 0), 0);
                for (int s = 12; s <= 15; ++s)
                    EXPECT_EQ(c->header[s], before[s]) << "slot " << s;
                if (mode == 0) {
                    // Mode 0 subtracts xmin before rounding. The order matters: with x 2.4 and
                    // xmin 1.6 the difference rounds to 1, while rounding both first gives 0.
                    EXPECT_EQ(c->header[12], 0.0f);
                    if (scale < 2) // fits 16 bits: no factor, every point moves by -xmin
                        EXPECT_EQ(c->xs[0], std::round(x[0] - *std::min_element(x.begin(), x.end())));
                    else
                        EXPECT_LE(before[13], 32767.0f * 3); // factor stays small
                }
            }
        }
    }
}

TEST(RwsCodes, Validity)
{
    // Narrow numbers run from 1 to 65534; with wide set, any positive int32_t is valid.
    const struct {
        int32_t number, wide, expect;
    } cases[] = {{0, 0, 0},      {1, 0, 1},          {65534, 0, 1},         {65535, 0, 0},
                 {65535, 1, 1},  {2147483647, 1, 1}, {-1, 1, 0},            {2147483647, 0, 0}};
    for (auto k : cases)
        EXPECT_EQ(rws_code_valid(k.number, k.wide), k.expect) << k.number << " " << k.wide;
}

TEST(RwsCodes, CompareSortsInvalidNumbersLast)
{
    std::vector<int32_t> v = {5, 0, -3, 2, 70000, 2147483647, 1};
    std::qsort(v.data(), v.size(), sizeof(int32_t), rws_code_compare);
    EXPECT_EQ(std::vector<int32_t>(v.begin(), v.begin() + 5),
              (std::vector<int32_t>{1, 2, 5, 70000, 2147483647}));
    // 0 and -3 compare equal and qsort is not stable, so their order among themselves is left
    // open.
    EXPECT_LE(v[5], 0);
    EXPECT_LE(v[6], 0);
    int32_t a = 0, b = -7;
    EXPECT_EQ(rws_code_compare(&a, &b), 0);
}

TEST(RwsCodes, FreeNumberNearTheWish)
{
    std::vector<int32_t> all(65534);
    std::iota(all.begin(), all.end(), 1);
    // A block is 65536 numbers sharing the same value of number / 65536; 131072 / 65536 = 2.
    std::vector<int32_t> block2(65536); // 131072 .. 196607, the whole block 2
    std::iota(block2.begin(), block2.end(), 131072);

    // Options bit 0 admits numbers above 65534, bit 1 honours the wish and bit 2 says that the
    // list is sorted.
    const struct Case {
        const char *name;
        std::vector<int32_t> numbers;
        int32_t wish, options, expect;
    } cases[] = {
        {"after the last", {1, 2, 3, 7}, -1, 0, 8},
        {"unsorted, after the last", {7, 3, 1, 2}, -1, 0, 8},
        {"wish ignored without bit 1", {1, 2, 3, 7}, 4, 0, 8},
        {"all used", all, -1, 0, -1},
        {"empty list", {}, -1, 0, 1},
        {"empty list, upper block", {}, -1, 3, 65537},
        {"empty list, free wish", {}, 70000, 3, 70000},
        {"invalid numbers dropped", {0, -5, 3, 1, 2}, -1, 0, 4},
        {"narrow drops wide numbers", {1, 70000}, -1, 0, 2},
        {"wide keeps them", {1, 70000}, -1, 1, 70001},
        {"free wish", {70000}, 70005, 3, 70005},
        {"wish used: after its run", {65537, 70000, 70001}, 70000, 3, 70002},
        {"repeated numbers stay in the run", {65540, 65541, 65541, 65542}, 65540, 3, 65543},
        {"block end: below the run", {131070, 131071}, 131071, 3, 131069},
        {"whole block used: the set-aside number", block2, 131072, 3, 196608},
        {"top used: downward", {65533, 65534}, -1, 0, 65532},
    };
    // A used wish moves up past its run: 70000 and 70001 give 70002. At 131071, the last number of
    // block 1, up would leave the block, so the search goes below 131070. A full block 2 yields
    // 196608, the first number of block 3. In narrow mode 65534 is the top, so 65533 and 65534
    // used give 65532.
    for (const Case &k : cases) {
        // Worked on as a copy, because without bit 2 the function may reorder the list.
        std::vector<int32_t> v = k.numbers;
        EXPECT_EQ(rws_code_free(v.data(), static_cast<int32_t>(v.size()), k.wish, k.options),
                  k.expect)
            << k.name;
    }

    // Bit 2: the list is taken as sorted and left in its order.
    std::vector<int32_t> v = {1, 2, 3, 7};
    EXPECT_EQ(rws_code_free(v.data(), 4, -1, 4), 8);
    std::vector<int32_t> w = {9, 1};
    // The list breaks the promise of bit 2, so the result is not looked at, only that nothing was
    // sorted.
    rws_code_free(w.data(), 2, -1, 4);
    EXPECT_EQ(w, (std::vector<int32_t>{9, 1}));
    EXPECT_EQ(rws_code_free(nullptr, 0, -1, 0), 1);
}

TEST(RwsFontFile, DeleteRemovesFileAndLock)
{
    // An array rather than a string literal pointer, as mkdtemp writes the final name over the
    // X's.
    char dir[] = "/tmp/gw_fontfile_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string font = std::string(dir) + "/a.fnt";
    const std::string lock = font + "_LOCK";
    auto touch = [](const std::string &p) {
        FILE *f = std::fopen(p.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    };
    auto exists = [](const std::string &p) { return access(p.c_str(), F_OK) == 0; };

    touch(font);
    touch(lock);
    EXPECT_EQ(rws_delete_font_file(font.c_str()), 0);
    EXPECT_FALSE(exists(font));
    EXPECT_FALSE(exists(lock));

    touch(font); // no lock file: not a failure
    EXPECT_EQ(rws_delete_font_file(font.c_str()), 0);
    EXPECT_FALSE(exists(font));

    touch(lock); // the font file is missing: reported, the lock still goes
    // The errno of the failed removal comes back with 1000 added, the same offset
    // rws_char_set_error uses for outside errors.
    EXPECT_EQ(rws_delete_font_file(font.c_str()), 1000 + ENOENT);
    EXPECT_FALSE(exists(lock));

    EXPECT_EQ(rws_delete_font_file(nullptr), 101);
    rmdir(dir);
}
