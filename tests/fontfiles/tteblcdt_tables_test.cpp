// EBLC/EBDT tables: the writer's layout, our reader on our writer's output
// for every index format, hand-made tables, and truncated or corrupted
// tables under the sanitizers.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "tteblcdt_fixtures.h"

namespace {

using namespace ebtest;
using Bytes = std::vector<uint8_t>;

// ---- Writer layout ----

TEST(TteblcdtWriterLayout, EmptyListAndEmptyStrike)
{
    // With no strikes the first table is its version and a zero count, and the second is only its
    // version. The first version comes from the list, the second from the argument.
    StrikeList none;
    Tables t = write_tables(&none.list, 0x00030000u);
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.eblc, (Bytes{0, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(t.ebdt, (Bytes{0, 3, 0, 0}));

    StrikeList one;
    tteblcdt_strike *s = add_strike(&one.list, 9, 10, 1, 0);
    s->color_ref = 0x01020304u;
    s->hori.ascender = 7;
    t = write_quiet(&one.list);
    ASSERT_EQ(t.status, 0);
    // An 8-byte header, then one 48-byte record per strike.
    ASSERT_EQ(t.eblc.size(), 8u + 48u);
    EXPECT_EQ(be32(t.eblc, 4), 1u);
    // A strike without glyphs has no index data, so its array offset, index size and subtable
    // count are zero.
    for (size_t i = 8; i < 20; ++i)
        EXPECT_EQ(t.eblc[i], 0) << i;
    EXPECT_EQ(be32(t.eblc, 20), 0x01020304u);
    // The caller's ascender is written as it stands, since this strike does not ask for automatic
    // layout.
    EXPECT_EQ(t.eblc[24], 7);
    EXPECT_EQ(be16(t.eblc, 48), 0);
    EXPECT_EQ(be16(t.eblc, 50), 0);
    // The record ends with ppem x, ppem y, bit depth and flags.
    EXPECT_EQ(Bytes(t.eblc.begin() + 52, t.eblc.end()), (Bytes{9, 10, 1, 1}));
}

TEST(TteblcdtWriterLayout, AutomaticLayoutGivesOneFormat1Range)
{
    // Ids 3, 4 and 7 leave a gap that a single range has to bridge. The specs give no formats, so
    // the ones found below are the writer's choice.
    StrikeList l;
    add_strike_with(&l.list, 12, 12, 1, TTEBLCDT_AUTO_LAYOUT,
                    {{3, 5, 7, 1, 6, 7, 0, 0, 0, false, 0, 0},
                     {4, 9, 4, -1, 9, 9, 0, 0, 0, false, 0, 0},
                     {7, 12, 10, 0, 10, 13, 0, 0, 0, false, 0, 0}});
    Tables t = write_quiet(&l.list);
    ASSERT_EQ(t.status, 0);
    const Bytes &e = t.eblc;
    // The index data begins right behind the header and the one record: 8 + 48.
    uint32_t array = be32(e, 8);
    EXPECT_EQ(array, 56u);
    EXPECT_EQ(be32(e, 16), 1u);        // one index subtable
    EXPECT_EQ(be16(e, 48), 3);         // startGlyphIndex
    EXPECT_EQ(be16(e, 50), 7);         // endGlyphIndex
    EXPECT_EQ(be16(e, array), 3);
    EXPECT_EQ(be16(e, array + 2), 7);
    // Subtable offsets count from the start of the array, not of the table; the array has one
    // 8-byte entry.
    uint32_t sub = array + be32(e, array + 4);
    EXPECT_EQ(sub, array + 8);
    EXPECT_EQ(be16(e, sub), 1);        // index format
    EXPECT_EQ(be16(e, sub + 2), 7);    // image format
    EXPECT_EQ(be32(e, sub + 4), 4u);   // image data right after the EBDT version
    // After the 8-byte subtable header come five offsets for ids 3 to 7 and one more for the end
    // of the last image.
    ASSERT_EQ(e.size(), sub + 8 + 6 * 4);
    uint32_t o[6];
    for (int i = 0; i < 6; ++i)
        o[i] = be32(e, sub + 8 + 4 * i);
    // Image format 7 puts 8 metrics bytes before bit-aligned pixels: 35 and 36 bits take 5 bytes
    // each and 120 bits take 15, so the images are 13, 13 and 23 bytes long.
    uint32_t size3 = 8 + (5 * 7 + 7) / 8, size4 = 8 + (9 * 4 + 7) / 8, size7 = 8 + (12 * 10 + 7) / 8;
    EXPECT_EQ(o[0], 0u);
    EXPECT_EQ(o[1], size3);
    EXPECT_EQ(o[2], size3 + size4);  // ids 5 and 6 have no data
    EXPECT_EQ(o[3], o[2]);
    EXPECT_EQ(o[4], o[2]);
    EXPECT_EQ(o[5], size3 + size4 + size7);
    EXPECT_EQ(be32(e, 12), e.size() - array);  // indexTablesSize
    EXPECT_EQ(t.ebdt.size(), 4 + o[5]);
    // Line metrics were computed for the automatic strike.
    EXPECT_EQ(e[24], 8);   // ascender from ppem 12
    EXPECT_EQ(e[26], 12);  // widthMax
    // The reported lengths leave the padding out. Here 96 bytes need none, while 4 + 49 = 53 bytes
    // are followed by three zeros.
    EXPECT_EQ(t.eblc_padded, (4 - e.size() % 4) % 4);
    EXPECT_EQ(t.ebdt_padded, (4 - t.ebdt.size() % 4) % 4);
}

// Glyphs that can be built but not written, with the status the writer must return.
struct RefusalCase {
    const char *name;
    std::vector<GlyphSpec> glyphs;
    int status;
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class TteblcdtWriterRefuses : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(TteblcdtWriterRefuses, FirstErrorAndNoOutput)
{
    const RefusalCase &c = GetParam();
    StrikeList l;
    // Building has to succeed, so that the refusal can come only from the writer.
    ASSERT_NE(add_strike_with(&l.list, 12, 12, 1, 0, c.glyphs), nullptr);
    Tables t = write_quiet(&l.list);
    EXPECT_EQ(t.status, c.status);
    // A refusal hands out neither table, even when an earlier range was fine, as in
    // second_range_bad.
    EXPECT_TRUE(t.eblc.empty());
    EXPECT_TRUE(t.ebdt.empty());
}

// Nine glyphs of 255 x 255 pixels, byte-aligned: the end offset passes 65535.
std::vector<GlyphSpec> large_glyphs(int index_format)
{
    std::vector<GlyphSpec> v;
    // A row of 255 pixels takes 32 bytes, so an image is 5 + 32 * 255 = 8165 bytes. Eight end at
    // 65320, which still fits 16 bits; the ninth ends at 73485. Only the first glyph opens a
    // range, so the offsets add up.
    for (int i = 0; i < 9; ++i)
        v.push_back({i, 255, 255, 0, 0, 255, 0, 0, 0, i == 0, index_format, 1});
    return v;
}

// Format 2 stores no ids and one set of metrics, so its glyphs must be consecutive and alike.
// Formats 1 and 5 allow gaps but need rising ids, and an equal id is refused too. The pair cases
// combine an index format with an image format that the writer does not join to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TteblcdtWriterRefuses,
    ::testing::Values(
        RefusalCase{"format3_offset_above_65535", large_glyphs(3), TTEBLCDT_OFFSET16},
        RefusalCase{"format2_ids_not_consecutive",
                    {{3, 4, 4, 0, 0, 5, 0, 0, 0, true, 2, 5}, {5, 4, 4, 0, 0, 5, 0, 0, 0, false, 2, 5}},
                    TTEBLCDT_BAD_DATA},
        RefusalCase{"format2_metrics_differ",
                    {{3, 4, 4, 0, 0, 5, 0, 0, 0, true, 2, 5}, {4, 4, 4, 0, 0, 6, 0, 0, 0, false, 2, 5}},
                    TTEBLCDT_BAD_DATA},
        RefusalCase{"format5_ids_not_increasing",
                    {{5, 4, 4, 0, 0, 5, 0, 0, 0, true, 5, 5}, {5, 4, 4, 0, 0, 5, 0, 0, 0, false, 5, 5}},
                    TTEBLCDT_BAD_DATA},
        RefusalCase{"format1_ids_not_increasing",
                    {{8, 4, 4, 0, 0, 5, 0, 0, 0, true, 1, 1}, {6, 4, 4, 0, 0, 5, 0, 0, 0, false, 1, 1}},
                    TTEBLCDT_BAD_DATA},
        RefusalCase{"pair_1_5", {{1, 4, 4, 0, 0, 5, 0, 0, 0, true, 1, 5}}, TTEBLCDT_BAD_FORMAT},
        RefusalCase{"pair_2_1", {{1, 4, 4, 0, 0, 5, 0, 0, 0, true, 2, 1}}, TTEBLCDT_BAD_FORMAT},
        RefusalCase{"pair_4_1", {{1, 4, 4, 0, 0, 5, 0, 0, 0, true, 4, 1}}, TTEBLCDT_BAD_FORMAT},
        RefusalCase{"second_range_bad",
                    {{1, 4, 4, 0, 0, 5, 0, 0, 0, true, 1, 1}, {2, 4, 4, 0, 0, 5, 0, 0, 0, true, 3, 5}},
                    TTEBLCDT_BAD_FORMAT}),
    [](const ::testing::TestParamInfo<RefusalCase> &i) { return std::string(i.param.name); });

TEST(TteblcdtWriterLayout, Format5ListsSparseIds)
{
    StrikeList l;
    add_strike_with(&l.list, 12, 12, 1, 0,
                    {{3, 4, 4, 0, 0, 5, 0, 0, 0, true, 5, 5}, {5, 4, 4, 0, 0, 5, 0, 0, 0, false, 5, 5}});
    Tables t = write_quiet(&l.list);
    ASSERT_EQ(t.status, 0);
    // The subtable follows the header, one record and one array entry. Its own header takes 8
    // bytes, the image size 4 and the shared metrics 8, which puts the glyph count at 20 and the
    // ids at 24.
    uint32_t sub = 56 + 8;
    EXPECT_EQ(be16(t.eblc, sub), 5);
    EXPECT_EQ(be32(t.eblc, sub + 8), 2u);    // imageSize of 4 x 4 bit-aligned
    EXPECT_EQ(be32(t.eblc, sub + 20), 2u);   // numGlyphs
    // Only the ids in use are listed; 4 takes no entry and no image.
    EXPECT_EQ(be16(t.eblc, sub + 24), 3);
    EXPECT_EQ(be16(t.eblc, sub + 26), 5);
    // Each image is 16 bits without metrics, so two of them add 4 bytes to the version.
    EXPECT_EQ(t.ebdt.size(), 4u + 2 * 2);
}

TEST(TteblcdtWriterGuards, ShortBitmapRefusedMissingBitmapBlank)
{
    StrikeList l;
    tteblcdt_strike *s = add_strike_with(&l.list, 12, 12, 1, 0,
                                         {{1, 16, 2, 0, 0, 17, 0, 0, 0, true, 1, 1}});
    // A bitmap shorter than its size says is never read past its end.
    s->glyphs[0].bitmap_count = 3;
    // 16 x 2 pixels need 4 bytes, one more than the glyph now claims to have.
    EXPECT_EQ(write_quiet(&l.list).status, TTEBLCDT_BAD_DATA);
    s->glyphs[0].bitmap_count = 4;

    // Without any image the glyph gets a blank one, so offsets stay true.
    std::free(s->glyphs[0].bitmap);
    // Cleared after the free, or the list's destructor would release the same memory again.
    s->glyphs[0].bitmap = nullptr;
    s->glyphs[0].bitmap_count = 0;
    Tables t = write_quiet(&l.list);
    ASSERT_EQ(t.status, 0);
    // The version, five small metrics bytes (height 2, width 16, bearings 0 and 0, advance 17) and
    // four blank image bytes.
    EXPECT_EQ(t.ebdt, (Bytes{0, 2, 0, 0, 2, 16, 0, 0, 17, 0, 0, 0, 0}));

    EXPECT_EQ(tteblcdtWriteTables(&l.list, 0, nullptr, nullptr, nullptr, nullptr),
              TTEBLCDT_BAD_DATA);
    // The lengths start at 1 to show that a refused call still resets them.
    uint8_t *a = nullptr, *b = nullptr;
    uint32_t na = 1, nb = 1;
    EXPECT_EQ(tteblcdtWriteTables(nullptr, 0, &a, &na, &b, &nb), TTEBLCDT_BAD_DATA);
    EXPECT_EQ(na, 0u);
}

// ---- Our reader on our writer's output ----

class TteblcdtRoundTrip : public ::testing::TestWithParam<CaseSpec> {};

// Writes three times: from the built glyphs, from the glyphs just read, whose pixels are still raw
// table bytes, and from those glyphs once they own bitmaps. All three must give the same bytes,
// and the fields are compared with the specs in between.
TEST_P(TteblcdtRoundTrip, ReaderGivesBackWhatWasWritten)
{
    const CaseSpec &c = GetParam();
    StrikeList l;
    Tables t;
    ASSERT_TRUE(build_and_write(c, &l.list, &t));
    ASSERT_EQ(t.status, 0);

    tteblcdt_strikes *read = nullptr;
    ASSERT_EQ(tteblcdtReadStrikes(t.eblc.data(), (uint32_t)t.eblc.size(), &read), 0);
    // Glyph offsets from the reader count from behind the 4-byte version, so the data is passed
    // without it.
    ASSERT_EQ(tteblcdtAttachAll(read, t.ebdt.data() + 4, (uint32_t)t.ebdt.size() - 4), 0);
    EXPECT_EQ(read->version, l.list.version);
    ASSERT_EQ(read->strike_count, c.strikes.size());

    // Written again from the raw table bytes: the same tables.
    Tables again = write_quiet(read);
    ASSERT_EQ(again.status, 0);
    EXPECT_EQ(again.eblc, t.eblc);
    EXPECT_EQ(again.ebdt, t.ebdt);

    for (size_t si = 0; si < c.strikes.size(); ++si) {
        const StrikeSpec &spec = c.strikes[si];
        const tteblcdt_strike &w = l.list.strikes[si];
        tteblcdt_strike &r = read->strikes[si];
        SCOPED_TRACE(spec.ppem_y);
        EXPECT_EQ(r.ppem_x, spec.ppem_x);
        EXPECT_EQ(r.ppem_y, spec.ppem_y);
        EXPECT_EQ(r.sbit_flags, spec.sbit_flags);
        EXPECT_EQ(r.bit_depth, 1);
        // Compared with the written list and not the spec, because automatic layout computes line
        // metrics during the write.
        EXPECT_EQ(std::memcmp(&r.hori, &w.hori, 12), 0);
        EXPECT_EQ(std::memcmp(&r.vert, &w.vert, 12), 0);
        ASSERT_EQ(r.glyph_count, spec.glyphs.size());
        bool automatic = spec.writer_flags & TTEBLCDT_AUTO_LAYOUT;
        for (size_t gi = 0; gi < spec.glyphs.size(); ++gi) {
            const GlyphSpec &g = spec.glyphs[gi];
            tteblcdt_glyph &x = r.glyphs[gi];
            SCOPED_TRACE(g.id);
            int image_format = automatic ? 7 : g.image_format;
            EXPECT_EQ(x.glyph_id, g.id);
            EXPECT_EQ(x.index_format, automatic ? 1 : g.index_format);
            EXPECT_EQ(x.image_format, image_format);
            // The first glyph of a strike comes back with the mark even where its spec had none.
            EXPECT_EQ((x.flags & TTEBLCDT_NEW_RANGE) != 0, gi == 0 || (!automatic && g.new_range));
            EXPECT_EQ(x.width, g.width);
            EXPECT_EQ(x.height, g.height);
            // Formats 1 and 2 store five metrics bytes for one direction, so only that direction
            // can be compared. The others carry both.
            bool small = image_format == 1 || image_format == 2;
            bool vertical_small = small && (spec.sbit_flags & 2);
            if (!vertical_small) {
                EXPECT_EQ(x.hori_bearing_x, g.hbx);
                EXPECT_EQ(x.hori_bearing_y, g.hby);
                EXPECT_EQ(x.hori_advance, g.hadv);
            }
            if (!small) {
                EXPECT_EQ(x.vert_bearing_x, g.vbx);
                EXPECT_EQ(x.vert_bearing_y, g.vby);
                EXPECT_EQ(x.vert_advance, g.vadv);
            }
            if (vertical_small) {
                EXPECT_EQ(x.vert_bearing_x, g.vbx);
                EXPECT_EQ(x.vert_bearing_y, g.vby);
                EXPECT_EQ(x.vert_advance, g.vadv);
                // The direction that was not stored reads as zero.
                EXPECT_EQ(x.hori_advance, 0);
            }
            // Replaces the raw pointer with a bitmap owned by the glyph, which the last write
            // below then uses.
            ASSERT_EQ(tteblcdtTakeImage(&x), 0);
            EXPECT_EQ(x.raw, nullptr);
            EXPECT_EQ(rows_text(x.bitmap, x.width, x.height), expected_rows(g));
        }
    }

    // And once more from the glyphs' own bitmaps.
    Tables third = write_quiet(read);
    EXPECT_EQ(third.eblc, t.eblc);
    EXPECT_EQ(third.ebdt, t.ebdt);
    // Releases the list with its glyphs and clears the caller's pointer.
    tteblcdtFreeStrikes(&read);
    EXPECT_EQ(read, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Formats, TteblcdtRoundTrip, ::testing::ValuesIn(index_format_cases()),
                         [](const ::testing::TestParamInfo<CaseSpec> &i) {
                             return std::string(i.param.name);
                         });

// ---- Hand-made tables ----

void put16(Bytes &v, uint32_t x)
{
    // High byte first, as the tables store numbers; anything above 16 bits is dropped.
    v.push_back((uint8_t)(x >> 8));
    v.push_back((uint8_t)x);
}

void put32(Bytes &v, uint32_t x)
{
    put16(v, x >> 16);
    put16(v, x);
}

// One range and its subtable. body is what follows the 8-byte subtable header, and
// image_data_offset counts from the start of the image table, version included.
struct SubSpec {
    uint16_t first, last, index_format, image_format;
    uint32_t image_data_offset;
    Bytes body;
};

struct SizeSpec {
    uint8_t ppem_x, ppem_y;
    int8_t flags;
    std::vector<SubSpec> subs;
};

// Lays out the header, then the records of all strikes, then one block per strike with its array
// followed by its subtables. Nothing is checked, so tests can describe ranges that contradict each
// other.
Bytes make_eblc(const std::vector<SizeSpec> &sizes)
{
    Bytes v;
    put32(v, 0x00020000u);
    put32(v, (uint32_t)sizes.size());
    // Position of the next strike's index block, starting behind all the records: 56 for one
    // strike, 104 for two.
    uint32_t at = 8 + 48 * (uint32_t)sizes.size();
    std::vector<Bytes> index;
    for (const SizeSpec &s : sizes) {
        Bytes array, tables;
        // Subtables follow the whole array at 8 bytes an entry, so with two ranges the first one
        // starts at 16.
        uint32_t off = 8 * (uint32_t)s.subs.size();
        for (const SubSpec &t : s.subs) {
            put16(array, t.first);
            put16(array, t.last);
            // Taken before this subtable is appended, so the size so far is where it starts.
            put32(array, off + (uint32_t)tables.size());
            put16(tables, t.index_format);
            put16(tables, t.image_format);
            put32(tables, t.image_data_offset);
            tables.insert(tables.end(), t.body.begin(), t.body.end());
        }
        put32(v, s.subs.empty() ? 0 : at);
        put32(v, (uint32_t)(array.size() + tables.size()));
        put32(v, (uint32_t)s.subs.size());
        put32(v, 0);
        // Zeros for the two 12-byte line metrics records.
        v.insert(v.end(), 24, 0);
        put16(v, s.subs.empty() ? 0 : s.subs.front().first);
        put16(v, s.subs.empty() ? 0 : s.subs.back().last);
        v.insert(v.end(), {s.ppem_x, s.ppem_y, 1, (uint8_t)s.flags});
        array.insert(array.end(), tables.begin(), tables.end());
        // Moved on only after the record above has used it and the subtables have joined the
        // array; otherwise later strikes would point into the wrong block.
        at += (uint32_t)array.size();
        index.push_back(array);
    }
    for (const Bytes &b : index)
        v.insert(v.end(), b.begin(), b.end());
    return v;
}

Bytes words32(std::initializer_list<uint32_t> w)
{
    Bytes v;
    for (uint32_t x : w)
        put32(v, x);
    return v;
}

// imageSize and bigGlyphMetrics (and for format 5 the id list).
Bytes fixed_body(uint32_t image_size, std::initializer_list<uint16_t> ids = {}, bool sparse = false)
{
    Bytes v;
    put32(v, image_size);
    // Height 3, width 4, bearings 1 and 3, advance 5, then vertical bearings -2 (0xFE) and 0 and
    // advance 4. The image size is given separately and need not match 3 x 4.
    v.insert(v.end(), {3, 4, 1, 3, 5, 0xFE, 0, 4});
    if (sparse) {
        put32(v, (uint32_t)ids.size());
        for (uint16_t id : ids)
            put16(v, id);
    }
    return v;
}

// Reads a table on construction and owns the resulting list.
struct Read {
    int status = -1;
    tteblcdt_strikes *list = nullptr;
    // The default length stands for the whole vector.
    explicit Read(const Bytes &eblc, uint32_t length = UINT32_MAX)
    {
        status = tteblcdtReadStrikes(eblc.data(), length == UINT32_MAX ? (uint32_t)eblc.size() : length,
                                     &list);
    }
    // Also runs after a refused read, when the list is null.
    ~Read() { tteblcdtFreeStrikes(&list); }
};

TEST(TteblcdtReaderLocations, NoSizesGivesEmptyListWithVersion)
{
    Read r(make_eblc({}));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.list->version, 0x00020000u);
    EXPECT_EQ(r.list->strike_count, 0u);
}

TEST(TteblcdtReaderLocations, Format1SkipsGlyphsWithoutData)
{
    // Four ids need five offsets, the last being the end. Id 11 runs from 20 to 20, so it is empty
    // and gives no glyph.
    Read r(make_eblc({{12, 12, 1, {{10, 13, 1, 1, 100, words32({0, 20, 20, 40, 60})}}}}));
    ASSERT_EQ(r.status, 0);
    const tteblcdt_strike &s = r.list->strikes[0];
    ASSERT_EQ(s.glyph_count, 3u);
    // The offsets count from behind the version: 100 - 4 + 0 = 96, then 116 and 136. Flags 5 are a
    // new range (4) plus small horizontal metrics before the image (1).
    const uint32_t ids[3] = {10, 12, 13}, offsets[3] = {96, 116, 136}, flags[3] = {5, 1, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.glyphs[i].glyph_id, ids[i]);
        EXPECT_EQ(s.glyphs[i].offset, offsets[i]);
        EXPECT_EQ(s.glyphs[i].image_size, 20u);
        EXPECT_EQ(s.glyphs[i].flags, flags[i]);
        EXPECT_EQ(s.glyphs[i].index_format, 1);
    }
}

TEST(TteblcdtReaderLocations, Format2And5UseTheSubtableMetrics)
{
    // Images of one size need no offsets: format 2 gives 96, 105, 114 in steps of 9, and format 5
    // gives 296 and 298 for the ids it lists. The metrics bits of the flags stay 0, since no
    // metrics stand before the pixels.
    Read r(make_eblc({{12, 12, 1,
                       {{5, 7, 2, 5, 100, fixed_body(9)},
                        {20, 40, 5, 5, 300, fixed_body(2, {22, 31}, true)}}}}));
    ASSERT_EQ(r.status, 0);
    const tteblcdt_strike &s = r.list->strikes[0];
    ASSERT_EQ(s.glyph_count, 5u);
    const uint32_t ids[5] = {5, 6, 7, 22, 31}, offsets[5] = {96, 105, 114, 296, 298},
                   sizes[5] = {9, 9, 9, 2, 2}, flags[5] = {4, 0, 0, 4, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.glyphs[i].glyph_id, ids[i]);
        EXPECT_EQ(s.glyphs[i].offset, offsets[i]);
        EXPECT_EQ(s.glyphs[i].image_size, sizes[i]);
        EXPECT_EQ(s.glyphs[i].flags, flags[i]);
        EXPECT_EQ(s.glyphs[i].height, 3);
        EXPECT_EQ(s.glyphs[i].vert_bearing_x, -2);
        EXPECT_EQ(s.glyphs[i].vert_advance, 4);
    }
}

TEST(TteblcdtReaderLocations, OtherFormatsGiveTheRangeEndsWithoutData)
{
    // The reader does not expand index format 4. It keeps the first and last id so that the range
    // stays visible, with no image behind them.
    Read r(make_eblc({{12, 12, 1, {{20, 30, 4, 1, 100, words32({0})}}}}));
    ASSERT_EQ(r.status, 0);
    tteblcdt_strike &s = r.list->strikes[0];
    ASSERT_EQ(s.glyph_count, 2u);
    EXPECT_EQ(s.glyphs[0].glyph_id, 20);
    EXPECT_EQ(s.glyphs[0].flags, 4u);
    EXPECT_EQ(s.glyphs[1].glyph_id, 30);
    EXPECT_EQ(s.glyphs[1].flags, 0u);
    EXPECT_EQ(s.glyphs[1].image_size, 0u);
    // A width set by hand shows whether attaching touches such a glyph; it must also print no
    // message about missing data.
    s.glyphs[0].width = 6;
    Bytes ebdt(200, 0xAA);
    testing::internal::CaptureStdout();
    EXPECT_EQ(tteblcdtAttachStrike(&s, ebdt.data(), (uint32_t)ebdt.size()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(s.glyphs[0].width, 6);
}

TEST(TteblcdtReaderLocations, StrikesSortedByPpemYThenX)
{
    // ppem_y decides: 10, 11, 12 puts the strikes in the order 11 x 10, 10 x 11, 12 x 12.
    Read r(make_eblc({{12, 12, 1, {}}, {10, 11, 1, {}}, {11, 10, 1, {}}}));
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.list->strike_count, 3u);
    EXPECT_EQ(r.list->strikes[0].ppem_x, 11);
    EXPECT_EQ(r.list->strikes[1].ppem_x, 10);
    EXPECT_EQ(r.list->strikes[2].ppem_x, 12);
}

TEST(TteblcdtReaderAttach, DataInsideTheTableOnly)
{
    // The image starts at byte 10 with its small metrics: height, width, two bearings, advance.
    Bytes ebdt(30, 0);
    ebdt[10] = 7;  // height
    ebdt[11] = 9;  // width
    ebdt[14] = 10; // advance
    tteblcdt_glyph g{};
    g.flags = 1;
    g.index_format = 1;
    g.offset = 10;
    g.image_size = 21;  // ends one byte beyond
    EXPECT_EQ(tteblcdtAttachGlyph(&g, ebdt.data(), 30), TTEBLCDT_BAD_DATA);
    EXPECT_EQ(g.raw, nullptr);
    // 10 + 20 is exactly the table's length, which is allowed; from here on each refusal has its
    // own reason.
    g.image_size = 20;
    EXPECT_EQ(tteblcdtAttachGlyph(&g, nullptr, 30), TTEBLCDT_BAD_DATA);
    g.image_size = 4;  // shorter than its small metrics
    EXPECT_EQ(tteblcdtAttachGlyph(&g, ebdt.data(), 30), TTEBLCDT_BAD_DATA);
    g.image_size = 20;
    // A stale vertical advance, which must be cleared because the image brings horizontal metrics
    // only.
    g.vert_advance = 3;
    ASSERT_EQ(tteblcdtAttachGlyph(&g, ebdt.data(), 30), 0);
    // raw points into the caller's buffer, at the metrics and not at the pixels, so that buffer
    // has to outlive the glyph's use of it.
    EXPECT_EQ(g.raw, ebdt.data() + 10);
    EXPECT_EQ(g.height, 7);
    EXPECT_EQ(g.width, 9);
    EXPECT_EQ(g.hori_advance, 10);
    EXPECT_EQ(g.vert_advance, 0);

    // No size and no metrics flag: the glyph is reported on stdout but is not an error.
    tteblcdt_glyph missing{};
    missing.glyph_id = 7;
    missing.index_format = 3;
    testing::internal::CaptureStdout();
    EXPECT_EQ(tteblcdtAttachGlyph(&missing, ebdt.data(), 30), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "**** missing glyph 7 in index format 3 ****\n");
    EXPECT_EQ(tteblcdtAttachGlyph(nullptr, ebdt.data(), 30), 0);
}

// ---- Hostile tables ----

struct CorruptCase {
    // A table that is wrong either by its description or by bytes that patch changes after
    // building.
    const char *name;
    std::vector<SizeSpec> sizes;
    void (*patch)(Bytes &);
    int status;
};

void PrintTo(const CorruptCase &c, std::ostream *os)
{
    *os << c.name;
}

void no_patch(Bytes &) {}

class TteblcdtReaderRefuses : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(TteblcdtReaderRefuses, StatusAndNoList)
{
    const CorruptCase &c = GetParam();
    Bytes eblc = make_eblc(c.sizes);
    c.patch(eblc);
    Read r(eblc);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.list, nullptr);
    // Parsed again one level lower, ignoring the status: whatever this call leaves behind has to
    // be releasable.
    tteblcdt_eblc *parsed = nullptr;
    tteblcdtParseEBLC(eblc.data(), (uint32_t)eblc.size(), &parsed);
    tteblcdtFreeEBLC(&parsed);  // partial results release cleanly
    EXPECT_EQ(parsed, nullptr);
}

// Built alone, this gives 92 bytes: header 0-7, record 8-55, array entry 56-63 (first id, last id
// at 58-59, offset from 60), subtable header 64-71 and five offsets from 72. The patches below
// rely on these positions.
const SizeSpec kFormat1 = {12, 12, 1, {{10, 13, 1, 1, 100, words32({0, 20, 20, 40, 60})}}};

// Last id 9 lies below the first, 10; last id 14 needs six offsets where five exist; a final
// offset of 10 falls below the 40 before it. Data offset 3 would lie inside the 4-byte version. A
// list count of 9 fits the range 20-90, so only the table's end can refuse it. The two ranges of
// the last case cover 65536 + 1 ids.
INSTANTIATE_TEST_SUITE_P(
    Cases, TteblcdtReaderRefuses,
    ::testing::Values(
        CorruptCase{"header_cut", {}, [](Bytes &v) { v.resize(7); }, TTEBLCDT_BAD_DATA},
        CorruptCase{"more_sizes_than_records", {kFormat1}, [](Bytes &v) { v[7] = 2; },
                    TTEBLCDT_BAD_DATA},
        CorruptCase{"sizes_count_huge", {kFormat1}, [](Bytes &v) { v[4] = 0x10; },
                    TTEBLCDT_BAD_DATA},
        CorruptCase{"array_beyond_table", {kFormat1},
                    [](Bytes &v) { v[8] = 0x7F; }, TTEBLCDT_BAD_DATA},
        CorruptCase{"subtable_count_huge", {kFormat1},
                    [](Bytes &v) { v[16] = 0x10; }, TTEBLCDT_BAD_DATA},
        CorruptCase{"subtable_beyond_table", {kFormat1},
                    [](Bytes &v) { v[60] = 0x01; }, TTEBLCDT_BAD_DATA},
        CorruptCase{"last_before_first", {kFormat1},
                    [](Bytes &v) { v[59] = 9; }, TTEBLCDT_BAD_DATA},
        CorruptCase{"offsets_beyond_table", {kFormat1},
                    [](Bytes &v) { v[59] = 14; }, TTEBLCDT_BAD_DATA},
        CorruptCase{"offsets_decrease", {kFormat1},
                    [](Bytes &v) { v[v.size() - 1] = 10; }, TTEBLCDT_BAD_DATA},
        CorruptCase{"data_offset_below_version",
                    {{12, 12, 1, {{5, 7, 2, 5, 3, fixed_body(9)}}}}, no_patch, TTEBLCDT_BAD_DATA},
        CorruptCase{"format5_more_glyphs_than_range",
                    {{12, 12, 1, {{20, 21, 5, 5, 100, fixed_body(2, {20, 21, 21}, true)}}}},
                    no_patch, TTEBLCDT_BAD_DATA},
        CorruptCase{"format5_list_beyond_table",
                    {{12, 12, 1, {{20, 90, 5, 5, 100, fixed_body(2, {20, 21}, true)}}}},
                    [](Bytes &v) { v[v.size() - 5] = 9; }, TTEBLCDT_BAD_DATA},
        CorruptCase{"ranges_cover_more_than_all_ids",
                    {{12, 12, 1,
                      {{0, 65535, 2, 5, 100, fixed_body(0)}, {7, 7, 2, 5, 100, fixed_body(0)}}}},
                    no_patch, TTEBLCDT_BAD_DATA}),
    [](const ::testing::TestParamInfo<CorruptCase> &i) { return std::string(i.param.name); });

TEST(TteblcdtReaderHostile, EveryTruncationOfEitherTableIsRefused)
{
    // The last case has every strike kind, an empty one included, so the cuts fall into each sort
    // of record.
    CaseSpec c = index_format_cases().back();
    StrikeList l;
    Tables t;
    ASSERT_TRUE(build_and_write(c, &l.list, &t));
    ASSERT_EQ(t.status, 0);
    // Copies of exactly the given length, so the sanitizers see any overrun.
    for (size_t n = 0; n < t.eblc.size(); ++n) {
        Bytes cut(t.eblc.begin(), t.eblc.begin() + n);
        Read r(cut);
        ASSERT_EQ(r.status, TTEBLCDT_BAD_DATA) << n;
    }
    Read whole(t.eblc);
    ASSERT_EQ(whole.status, 0);
    // Stops one byte short of the full data; even that cut takes a byte from the last image.
    for (size_t n = 0; n < t.ebdt.size() - 4; ++n) {
        Bytes cut(t.ebdt.begin() + 4, t.ebdt.begin() + 4 + n);
        ASSERT_EQ(tteblcdtAttachAll(whole.list, cut.data(), (uint32_t)n), TTEBLCDT_BAD_DATA) << n;
    }
}

TEST(TteblcdtReaderHostile, CorruptedBytesNeverReachOutside)
{
    StrikeList l;
    Tables t;
    ASSERT_TRUE(build_and_write(index_format_cases().back(), &l.list, &t));
    ASSERT_EQ(t.status, 0);
    // One capture around the whole loop, because both attaching and writing may print. Captures
    // can't be nested, so the loop calls write_tables and not write_quiet.
    testing::internal::CaptureStdout();
    Bytes ebdt(t.ebdt.begin() + 4, t.ebdt.end());
    int accepted = 0;
    for (size_t i = 0; i < t.eblc.size(); ++i) {
        for (int variant = 0; variant < 3; ++variant) {
            Bytes bad = t.eblc;
            // Inverted, zero and plus one: a wild value, a missing one and an off-by-one, with 255
            // wrapping to 0.
            bad[i] = variant == 0 ? (uint8_t)~bad[i] : variant == 1 ? 0 : (uint8_t)(bad[i] + 1);
            Read r(bad);
            // A changed byte may still make a valid table, so success is allowed; any other error
            // is not.
            ASSERT_TRUE(r.status == 0 || r.status == TTEBLCDT_BAD_DATA) << i;
            if (r.status)
                continue;
            ++accepted;
            int st = tteblcdtAttachAll(r.list, ebdt.data(), (uint32_t)ebdt.size());
            ASSERT_TRUE(st == 0 || st == TTEBLCDT_BAD_DATA) << i;
            if (st)
                continue;
            // Rewriting reads every attached image; taking images too.
            Tables w = write_tables(r.list);
            // The writer may refuse what was read, but a corrupt count must not make it run out of
            // memory.
            ASSERT_NE(w.status, TTEBLCDT_NO_MEMORY) << i;
            for (uint32_t k = 0; k < r.list->strike_count; ++k)
                for (uint32_t g = 0; g < r.list->strikes[k].glyph_count; ++g)
                    tteblcdtTakeImage(&r.list->strikes[k].glyphs[g]);
        }
    }
    testing::internal::GetCapturedStdout();
    // If every variant had been refused, the attach and rewrite steps would not have run at all.
    EXPECT_GT(accepted, 0);
}

}  // namespace
