// Embedded-bitmap records: image sizes and conversion, bitmap sizing, line
// metrics, strike look-ups and the dynamic-array views.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "tteblcdt_fixtures.h"

namespace {

using namespace ebtest;

// Exercises the record-level functions on glyphs and strikes held in memory, without reading or
// writing a table. The tests go from pure size and format arithmetic, through converting and
// owning bitmaps, to what is computed over a whole strike or list. Glyphs built on the stack own
// their bitmap and the test must free it, while strikes added to a StrikeList are released by its
// destructor. Refused calls are checked for what they leave behind as well as for their status.
TEST(TteblcdtFormats, MetricsAndAlignmentByImageFormat)
{
    struct Row {
        int format, metrics, alignment;
    };
    // Each row gives format, metrics bytes and row alignment. Metrics take 5 bytes when small, 8
    // when big and 0 when the format has none; -1 marks an unknown format. Alignment 0 means that
    // the format has no plain bitmap to align.
    const Row rows[] = {{1, 5, 8}, {2, 5, 1}, {5, 0, 1}, {6, 8, 8}, {7, 8, 1}, {8, 5, 0},
                        {9, 8, 0}, {17, 5, 0}, {18, 8, 0}, {19, 0, 0}, {3, -1, 0}, {0, -1, 0}};
    for (const Row &r : rows) {
        EXPECT_EQ(tteblcdtMetricsSize(r.format), r.metrics) << r.format;
        EXPECT_EQ(tteblcdtImageAlignment(r.format), r.alignment) << r.format;
    }
    // Kinds are 0 none, 1 small horizontal, 2 small vertical and 3 big. Five bytes alone don't
    // tell the direction, so the strike flags decide, and with both bits set (3) vertical wins.
    EXPECT_EQ(tteblcdtMetricsKind(5, 0), 1);
    EXPECT_EQ(tteblcdtMetricsKind(5, 3), 2);
    EXPECT_EQ(tteblcdtMetricsKind(8, 2), 3);
    EXPECT_EQ(tteblcdtMetricsKind(0, 1), 0);
    EXPECT_EQ(tteblcdtImageMetricsKind(6, 2), 3);
    const int by_kind[4] = {0, 5, 5, 8};
    // Only the low two bits hold the kind; 4 to 7 repeat the sizes of 0 to 3, because bit 4 has
    // another use.
    for (uint32_t f = 0; f < 8; ++f)
        EXPECT_EQ(tteblcdtFlagsMetricsSize(f), by_kind[f & 3]);
    // Bit-aligned, 3 x 3 is 9 bits and takes 2 bytes; byte-aligned, each row takes one byte of its
    // own. Alignment 0 counts like 8: 9 x 2 gives 2 bytes a row, so 4, where bit alignment would
    // give 3.
    EXPECT_EQ(tteblcdtImageSize(3, 3, 1), 2);
    EXPECT_EQ(tteblcdtImageSize(3, 3, 8), 3);
    EXPECT_EQ(tteblcdtImageSize(9, 2, 0), 4);
    EXPECT_EQ(tteblcdtImageSize(0, 5, 8), 0);
}

TEST(TteblcdtConvertImage, BetweenByteAndBitAlignment)
{
    // 3 x 3: rows 101, 010, 111.
    const uint8_t bytes[3] = {0xA0, 0x40, 0xE0};
    // The target starts as all ones so that the zeros expected in the unused tail bits prove that
    // the converter clears them.
    uint8_t bits[2] = {0xFF, 0xFF};
    EXPECT_EQ(tteblcdtConvertImage(3, 3, bits, 1, bytes, 8), 2);
    EXPECT_EQ(bits[0], 0xAB);  // 101 010 11
    EXPECT_EQ(bits[1], 0x80);  // 1
    uint8_t back[3] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(tteblcdtConvertImage(3, 3, back, 8, bits, 1), 3);
    EXPECT_EQ(std::memcmp(back, bytes, 3), 0);

    // Round trip of wider patterns, including full rows of 8 and 16.
    for (int w : {1, 7, 8, 9, 16, 17}) {
        for (int h : {1, 2, 5}) {
            tteblcdt_glyph g{};
            ASSERT_EQ(tteblcdtSetBitmapSize(&g, w, h), 0);
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c)
                    if (ink(w + h, r, c))
                        g.bitmap[r * ((w + 7) / 8) + c / 8] |= (uint8_t)(0x80 >> (c % 8));
            // One buffer has the packed size and the other the byte-aligned size. For 9 x 5 these
            // are 6 and 10 bytes, so an overrun in either direction leaves its buffer.
            std::vector<uint8_t> packed(tteblcdtImageSize(w, h, 1)), again(g.bitmap_count);
            tteblcdtConvertImage(w, h, packed.data(), 1, g.bitmap, 8);
            tteblcdtConvertImage(w, h, again.data(), 8, packed.data(), 1);
            EXPECT_EQ(std::memcmp(again.data(), g.bitmap, g.bitmap_count), 0) << w << "x" << h;
            // This glyph belongs to no list, so nothing else releases its bitmap.
            std::free(g.bitmap);
        }
    }
    // A width of zero gives zero bytes whatever the height.
    EXPECT_EQ(tteblcdtConvertImage(0, 3, back, 8, bytes, 1), 0);
}

TEST(TteblcdtBitmapSize, SizesClearsAndRefuses)
{
    // Start with a raw pointer and metrics that are not zero, so the checks below can tell that
    // sizing resets them.
    tteblcdt_glyph g{};
    uint8_t raw[1] = {0};
    g.raw = raw;
    g.hori_advance = 9;
    g.vert_bearing_y = -3;
    ASSERT_EQ(tteblcdtSetBitmapSize(&g, 9, 2), 0);
    // 9 pixels need 2 bytes a row, times 2 rows.
    EXPECT_EQ(g.bitmap_count, 4u);
    EXPECT_EQ(std::vector<uint8_t>(g.bitmap, g.bitmap + 4), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(g.raw, nullptr);
    EXPECT_EQ(g.width, 9);
    EXPECT_EQ(g.height, 2);
    EXPECT_EQ(g.hori_advance, 0);
    EXPECT_EQ(g.vert_bearing_y, 0);

    // Mark the pixels and a metric first; a refused call that had already begun its work would
    // wipe them.
    g.bitmap[0] = 0xFF;
    g.hori_advance = 5;
    // Width and height are limited to 255, so 256 is just too large, and negative values are
    // refused too.
    EXPECT_EQ(tteblcdtSetBitmapSize(&g, 256, 1), TTEBLCDT_BAD_SIZE);
    EXPECT_EQ(tteblcdtSetBitmapSize(&g, 1, -1), TTEBLCDT_BAD_SIZE);
    EXPECT_EQ(g.bitmap_count, 4u);  // unchanged after a refusal
    EXPECT_EQ(g.bitmap[0], 0xFF);
    EXPECT_EQ(g.hori_advance, 5);
    EXPECT_EQ(tteblcdtSetBitmapSize(nullptr, 1, 1), DYNA_NO_STORAGE);

    // An empty size is valid and leaves a null bitmap, so the test has nothing to free at its end.
    ASSERT_EQ(tteblcdtSetBitmapSize(&g, 0, 0), 0);
    EXPECT_EQ(g.bitmap_count, 0u);
    EXPECT_EQ(g.bitmap, nullptr);
}

TEST(TteblcdtTakeImage, RawImageBecomesOwnBitmapOnlyWhenItFits)
{
    // Small metrics, then a bit-aligned 3 x 3 image (format 2).
    const uint8_t data[7] = {3, 3, 0, 3, 4, 0xAB, 0x80};
    tteblcdt_glyph g{};
    // Metrics kind 1 in the flags says that five metrics bytes stand before the pixels. With 9
    // bits of image the raw data must have 5 + 2 = 7 bytes.
    g.flags = 1;
    g.image_format = 2;
    g.width = g.height = 3;
    g.raw = data;
    g.image_size = 7;
    ASSERT_EQ(tteblcdtTakeImage(&g), 0);
    EXPECT_EQ(g.raw, nullptr);
    EXPECT_EQ(rows_text(g.bitmap, 3, 3), "101/010/111");
    std::free(g.bitmap);

    tteblcdt_glyph short_raw{};
    short_raw.flags = 1;
    short_raw.image_format = 2;
    short_raw.width = short_raw.height = 3;
    short_raw.raw = data;
    short_raw.image_size = 6;  // one byte of the image missing
    EXPECT_EQ(tteblcdtTakeImage(&short_raw), TTEBLCDT_BAD_DATA);
    // A refusal keeps the raw pointer and makes no bitmap, which lets the same glyph serve for the
    // next check.
    EXPECT_EQ(short_raw.raw, data);
    EXPECT_EQ(short_raw.bitmap, nullptr);

    short_raw.image_format = 8;  // composite: no image to take
    // Back to the full length, so that only the format can be the reason for the refusal.
    short_raw.image_size = 7;
    EXPECT_EQ(tteblcdtTakeImage(&short_raw), TTEBLCDT_BAD_DATA);
    // A null glyph counts as nothing to do, not as an error.
    EXPECT_EQ(tteblcdtTakeImage(nullptr), 0);
}

// One strike setup with its ascender and descender before and after the computation. The glyphs
// are the same in each case, so the other extremes depend only on the flags.
struct LineCase {
    const char *name;
    int sbit_flags, ppem_x, ppem_y;
    int ascender, descender;      // horizontal, before
    int expect_asc, expect_desc;  // horizontal, after
    int expect_vasc, expect_vdesc;
};

void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << c.name;
}

class TteblcdtLineMetrics : public ::testing::TestWithParam<LineCase> {};

TEST_P(TteblcdtLineMetrics, AscentDefaultsAndExtremes)
{
    const LineCase &c = GetParam();
    StrikeList l;
    tteblcdt_strike *s = add_strike_with(&l.list, c.ppem_x, c.ppem_y, c.sbit_flags, 0,
                                         {{3, 5, 7, 1, 6, 7, -2, 0, 8, false, 1, 1},
                                          {4, 9, 4, -1, 9, 9, -4, 1, 5, false, 1, 1}});
    ASSERT_NE(s, nullptr);
    s->hori.ascender = (int8_t)c.ascender;
    s->hori.descender = (int8_t)c.descender;
    // A caret value that is not zero shows whether the computation overwrites more than it should.
    s->hori.caret_slope_numerator = 1;
    ASSERT_EQ(tteblcdtComputeLineMetrics(s), 0);
    EXPECT_EQ(s->hori.ascender, c.expect_asc);
    EXPECT_EQ(s->hori.descender, c.expect_desc);
    EXPECT_EQ(s->vert.ascender, c.expect_vasc);
    EXPECT_EQ(s->vert.descender, c.expect_vdesc);
    EXPECT_EQ(s->hori.caret_slope_numerator, 1);  // caret fields stay
    // Flag bit 1 turns the horizontal metrics on and bit 2 the vertical ones; a direction that is
    // off keeps zeros.
    if (c.sbit_flags & 1) {
        EXPECT_EQ(s->hori.width_max, 9);
        EXPECT_EQ(s->hori.min_origin_sb, -1);      // min bearing x
        EXPECT_EQ(s->hori.min_advance_sb, 1);      // min(7-5-1, 9-9+1)
        EXPECT_EQ(s->hori.max_before_bl, 9);       // max bearing y
        EXPECT_EQ(s->hori.min_after_bl, -1);       // min(6-7, 9-4)
    } else {
        EXPECT_EQ(s->hori.width_max, 0);
        EXPECT_EQ(s->hori.min_origin_sb, 0);
    }
    if (c.sbit_flags & 2) {
        EXPECT_EQ(s->vert.width_max, 9);
        EXPECT_EQ(s->vert.min_origin_sb, 0);       // min vert bearing y
        EXPECT_EQ(s->vert.min_advance_sb, 0);      // min(8-7-0, 5-4-1)
        EXPECT_EQ(s->vert.max_before_bl, -2);      // max vert bearing x
        EXPECT_EQ(s->vert.min_after_bl, -13);      // min(-2-5, -4-9)
    } else {
        EXPECT_EQ(s->vert.max_before_bl, 0);
    }
}

// A pair of zeros, or one that is symmetric like 10 and -10, is replaced; 9 and -3 stay. The
// default ascender is two thirds of the ppem rounded down, and the descender is the rest as a
// positive number. Horizontal values use ppem_x and vertical ones ppem_y: 16 x 9 gives 10 and 6,
// then 6 and 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, TteblcdtLineMetrics,
    ::testing::Values(LineCase{"zero_pair", 1, 12, 12, 0, 0, 8, 4, 0, 0},
                      LineCase{"symmetric_pair", 1, 12, 12, 10, -10, 8, 4, 0, 0},
                      LineCase{"kept_pair", 1, 12, 12, 9, -3, 9, -3, 0, 0},
                      LineCase{"vertical_only", 2, 12, 15, 0, 0, 0, 0, 10, 5},
                      LineCase{"both", 3, 16, 9, 0, 0, 10, 6, 6, 3}),
    [](const ::testing::TestParamInfo<LineCase> &i) { return std::string(i.param.name); });

TEST(TteblcdtLineMetricsEmpty, StrikeWithoutGlyphsGetsZeroExtremes)
{
    // The stale extremes must go back to zero although no glyph replaces them, while the ascent
    // default still comes from the ppem: 30 gives 20 and 10.
    tteblcdt_strike s{};
    s.sbit_flags = 1;
    s.ppem_x = 30;
    s.hori.width_max = 5;
    s.hori.min_after_bl = -7;
    ASSERT_EQ(tteblcdtComputeLineMetrics(&s), 0);
    EXPECT_EQ(s.hori.ascender, 20);
    EXPECT_EQ(s.hori.descender, 10);
    EXPECT_EQ(s.hori.width_max, 0);
    EXPECT_EQ(s.hori.min_after_bl, 0);
}

TEST(TteblcdtLookUp, FindAndNearestStrike)
{
    // Glyph 8 exists only in the 9 x 9 strike, so a lookup can fail on the glyph or on the size.
    StrikeList l;
    add_strike_with(&l.list, 12, 12, 1, 0, {{5, 1, 1, 0, 0, 1, 0, 0, 0, false, 1, 1}});
    add_strike_with(&l.list, 9, 9, 1, 0,
                    {{5, 1, 1, 0, 0, 1, 0, 0, 0, false, 1, 1},
                     {8, 1, 1, 0, 0, 1, 0, 0, 0, false, 1, 1}});
    tteblcdt_strike *found = nullptr;
    tteblcdt_glyph *g = tteblcdtFindGlyph(&l.list, &found, 8, 9, 9);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(found, &l.list.strikes[1]);
    EXPECT_EQ(g->glyph_id, 8);
    // When only the glyph is missing, found still names the strike of that size; when no strike
    // has the size, found is reset to null.
    EXPECT_EQ(tteblcdtFindGlyph(&l.list, &found, 8, 12, 12), nullptr);
    EXPECT_EQ(found, &l.list.strikes[0]);
    EXPECT_EQ(tteblcdtFindGlyph(&l.list, &found, 8, 10, 10), nullptr);
    EXPECT_EQ(found, nullptr);

    // From 10 the strike at 9 is one away and the one at 12 is two away; the answer replaces the
    // request in x and y.
    int x = 10, y = 10;
    EXPECT_EQ(tteblcdtNearestStrike(&l.list, &x, &y), 0);
    EXPECT_EQ(x, 9);
    EXPECT_EQ(y, 9);
    x = y = 12;
    EXPECT_EQ(tteblcdtNearestStrike(&l.list, &x, &y), 0);
    EXPECT_EQ(x, 12);
    // Without both coordinates there is nowhere to put the answer, which gives status 1, as an
    // empty list does.
    EXPECT_EQ(tteblcdtNearestStrike(&l.list, nullptr, &y), 1);

    // A strike exists but lies too far off. That has a status of its own, 2, and zeroes both
    // coordinates.
    StrikeList far;
    add_strike(&far.list, 200, 200, 1, 0);
    x = y = 10;
    EXPECT_EQ(tteblcdtNearestStrike(&far.list, &x, &y), 2);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    StrikeList none;
    EXPECT_EQ(tteblcdtNearestStrike(&none.list, &x, &y), 1);
}

TEST(TteblcdtViews, NewStrikeDefaultsSortAndDeepCopy)
{
    StrikeList l;
    // s is used only until the next append, which may move the array; after that the strikes are
    // reached through the list.
    tteblcdt_strike *s = add_strike(&l.list, 20, 20, 1, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->bit_depth, 1);  // set by the list's init callback
    add_strike(&l.list, 12, 14, 1, 0);
    add_strike(&l.list, 12, 13, 1, 0);
    add_glyph(&l.list.strikes[0], {7, 3, 2, 0, 0, 3, 0, 0, 0, false, 1, 1});
    add_glyph(&l.list.strikes[0], {2, 4, 1, 0, 0, 4, 0, 0, 0, false, 1, 1});
    ASSERT_EQ(l.list.strikes[0].glyph_count, 2u);

    // The order is by ppem_y, so 20, 14, 13 becomes 13, 14, 20 and the strike with the glyphs
    // moves from index 0 to 2.
    dyna_sub_sort(&l.list, 0, tteblcdtStrikeListAccess, nullptr);
    EXPECT_EQ(l.list.strikes[0].ppem_y, 13);
    EXPECT_EQ(l.list.strikes[2].ppem_x, 20);
    dyna_sub_sort(&l.list.strikes[2], 0, tteblcdtGlyphListAccess, nullptr);
    EXPECT_EQ(l.list.strikes[2].glyphs[0].glyph_id, 2);

    // A deep copy owns its own glyph arrays and bitmaps.
    StrikeList copy;
    // A view works on its own copy of the array fields: load both, assign, then store the target
    // back. Without the store the list would not learn of its new array.
    dyna src, dst;
    tteblcdtStrikeListAccess(&l.list, 0, &src, 0);
    tteblcdtStrikeListAccess(&copy.list, 0, &dst, 0);
    ASSERT_EQ(dyna_assign(&dst, &src, 2), 0);
    tteblcdtStrikeListAccess(&copy.list, 0, &dst, DYNA_STORE);
    ASSERT_EQ(copy.list.strike_count, 3u);
    const tteblcdt_glyph &a = l.list.strikes[2].glyphs[1], &b = copy.list.strikes[2].glyphs[1];
    EXPECT_NE(a.bitmap, b.bitmap);
    EXPECT_EQ(rows_text(a.bitmap, a.width, a.height), rows_text(b.bitmap, b.width, b.height));
}

}  // namespace
