/*
 * Checks the conversion between character objects and their byte records in the 32-bit and 64-bit
 * layouts, then the older JJ records built from the same characters. Glyph descriptions read from
 * a text file become characters, are packed, and are compared with stored hex fixtures; the bytes
 * are then decoded into a second character and packed again. Scan characters start from fixture
 * records instead. The refusal cases damage a good record one way at a time and decode it over an
 * existing character. Sizes travel through one in/out argument, so it has to be set again before a
 * call that needs a different limit.
 */
#include "outline/char_record.h"

#include "outline/instr_block.h"
#include "fontfiles/charfiles/jj_char_outline.h"
#include "outline/char_contours.h"
#include "outline/rws_char.h"

#include "hex_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Plain values of one glyph, kept apart from the character so that decoded results can be checked
// against the input. The three point vectors run in parallel, and an empty block means the glyph
// has no instructions.
struct Glyph {
    std::string name;
    int32_t code = 0, units = 0;
    uint32_t flags = 0;
    double width = 0, lsb = 0, vadvance = 0, tsb = 0;
    std::vector<int16_t> types;
    std::vector<float> xs, ys;
    std::vector<uint8_t> block;
};

// Point lists of Latin Modern glyphs as the fixture script read them with
// fontTools.
std::vector<Glyph> read_glyphs()
{
    std::vector<Glyph> out;
    std::ifstream in(std::string(GW_TEST_DATA) + "/records/glyphs.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // A glyph starts with one line of nine values and a hex block, followed by one line per
        // point. Blank lines and # lines are skipped only between glyphs, because the inner loop
        // takes the next n lines as points.
        std::istringstream ls(line);
        Glyph g;
        int n = 0;
        std::string block;
        ls >> g.name >> g.code >> g.units >> g.flags >> g.width >> g.lsb >> g.vadvance >> g.tsb >>
            n >> block;
        // A single dash stands for no block. Otherwise each pair of hex digits gives one byte, so
        // "0e00" becomes 14, 0; the i + 1 bound keeps substr from starting a pair at a lone last
        // digit.
        if (block != "-")
            for (size_t i = 0; i + 1 < block.size(); i += 2)
                g.block.push_back((uint8_t)std::stoul(block.substr(i, 2), nullptr, 16));
        for (int i = 0; i < n && std::getline(in, line); ++i) {
            std::istringstream ps(line);
            int t;
            float x, y;
            ps >> t >> x >> y;
            g.types.push_back((int16_t)t);
            g.xs.push_back(x);
            g.ys.push_back(y);
        }
        out.push_back(g);
    }
    return out;
}

// The caller owns the result and releases it with rws_char_delete. The checks are EXPECT and not
// ASSERT because a fatal gtest assertion can only be used in a function returning void.
rws_char *make_char(const Glyph &g)
{
    rws_char *c = rws_char_new();
    EXPECT_EQ(rws_char_set_metrics(c, g.code, g.width, g.lsb, g.vadvance, g.tsb), 0);
    EXPECT_EQ(rws_char_set_units(c, g.units), 0);
    EXPECT_EQ(rws_char_set_flags(c, g.flags), 0);
    EXPECT_EQ(rws_char_set_points(c, (int32_t)g.types.size(), g.types.data(), g.xs.data(),
                                  g.ys.data()),
              0);
    // No length is passed along with the block, so the block has to state its own in its first
    // word. Null stands for no instructions.
    EXPECT_EQ(rws_char_set_instructions(c, g.block.empty() ? nullptr : g.block.data()), 0);
    return c;
}

// Packs in two passes: with a null buffer the call only reports the size needed, then the second
// call takes that size as its limit and reports the bytes written. Both passes need the same
// layout and instruction choice, or the buffer would not fit the record.
std::vector<uint8_t> pack(rws_char *c, int layout, int32_t with_instructions = 1)
{
    uint64_t size = 0;
    EXPECT_EQ(rws_char_to_record_l(c, with_instructions, nullptr, &size, layout), 0);
    std::vector<uint8_t> buf(size);
    EXPECT_EQ(rws_char_to_record_l(c, with_instructions, buf.data(), &size, layout), 0);
    EXPECT_EQ(size, buf.size());
    return buf;
}

std::vector<uint8_t> fixture_bytes(const std::string &name)
{
    HexFixture f = read_hex_fixture(name);
    EXPECT_TRUE(f.ok) << name;
    return f.bytes;
}

// Both layouts are tested in every build, whichever one RWS_RECORD_LAYOUT selects for the plain
// entry points.
const int kLayouts[] = {RWS_LAYOUT32, RWS_LAYOUT64};

}  // namespace

// The fixture comparison is needed besides the round trip: an error made alike in packing and
// unpacking would cancel out in a round trip and show only against stored bytes.
TEST(CharRecordGlyphs, BothLayoutsMatchIndependentBytesAndRoundTrip)
{
    std::vector<Glyph> glyphs = read_glyphs();
    ASSERT_GE(glyphs.size(), 5u);
    for (const Glyph &g : glyphs) {
        rws_char *c = make_char(g);
        for (int layout : kLayouts) {
            std::string fx = "char_" + g.name + "_" + std::to_string(layout) + ".hex";
            std::vector<uint8_t> want = fixture_bytes(fx);
            std::vector<uint8_t> got = pack(c, layout);
            EXPECT_EQ(got, want) << fx;

            rws_char *back = rws_char_new();
            // On entry the size is the number of bytes available, on return the number the record
            // used; here the two must agree.
            uint64_t size = want.size();
            ASSERT_EQ(rws_char_from_record_l(back, want.data(), &size, layout), 0) << fx;
            EXPECT_EQ(size, want.size());
            EXPECT_EQ(rws_char_get_code(back), g.code);
            EXPECT_EQ(rws_char_get_units(back, 0), g.units);
            EXPECT_EQ(rws_char_get_flags(back), g.flags);
            // The metrics are doubles compared for exact equality, so a detour through float in
            // the record would show for values that float cannot hold.
            EXPECT_EQ(rws_char_get_width(back), g.width);
            EXPECT_EQ(rws_char_get_lsb(back), g.lsb);
            EXPECT_EQ(rws_char_get_vadvance(back), g.vadvance);
            EXPECT_EQ(rws_char_get_tsb(back), g.tsb);
            ASSERT_EQ(rws_char_get_point_count(back), (int32_t)g.types.size());
            int32_t n = (int32_t)g.types.size();
            // An empty vector may return a null data pointer, which memcmp must not be given even
            // for zero bytes.
            if (n > 0) {
                EXPECT_EQ(std::memcmp(rws_char_get_xs(back), g.xs.data(), 4 * n), 0);
                EXPECT_EQ(std::memcmp(rws_char_get_ys(back), g.ys.data(), 4 * n), 0);
                EXPECT_EQ(std::memcmp(rws_char_get_types(back), g.types.data(), 2 * n), 0);
            }
            // Header and directory were refreshed as for the original.
            EXPECT_EQ(std::memcmp(rws_char_get_header(back), rws_char_get_header(c), 400), 0);
            int16_t *d0 = rws_char_get_directory(c), *d1 = rws_char_get_directory(back);
            // The directory states its own length in 16-bit words, split over its first two
            // entries in base 2048: entries 1 and 5 would mean 2053 words, or 4106 bytes to
            // compare.
            int words = d0[0] * 2048 + d0[1];
            EXPECT_EQ(std::memcmp(d0, d1, 2 * words), 0) << fx;
            EXPECT_EQ(InstrBlockCompare(rws_char_get_instructions(back), rws_char_get_instructions(c)),
                      0);
            EXPECT_EQ(rws_char_compare(back, c, 1), 0) << fx;
            EXPECT_EQ(pack(back, layout), want) << fx;
            rws_char_delete(&back);
        }
        // The build's own layout through the plain entry points.
        rws_record_size_t size = 0;
        ASSERT_EQ(rws_char_to_record(c, 1, nullptr, &size), 0);
        std::vector<uint8_t> buf(size);
        ASSERT_EQ(rws_char_to_record(c, 1, buf.data(), &size), 0);
        // The fixture is picked by the layout of the build, so the plain calls must give the same
        // bytes as the calls with an explicit layout.
        EXPECT_EQ(buf, fixture_bytes("char_" + g.name + "_" + std::to_string(RWS_RECORD_LAYOUT) +
                                     ".hex"));
        rws_char *back = rws_char_new();
        ASSERT_EQ(rws_char_from_record(back, buf.data(), &size), 0);
        EXPECT_EQ(size, buf.size());
        rws_char_delete(&back);
        rws_char_delete(&c);
    }
}

TEST(CharRecordSizes, MeasuringAndShortBuffers)
{
    Glyph g;
    g.flags = RWS_KIND_CUBIC;
    for (int i = 0; i < 10; ++i) {
        g.types.push_back(i == 0 ? 12 : 13);
        g.xs.push_back((float)(i * 10 % 40));
        g.ys.push_back((float)(i * 7 % 30));
    }
    // The loop leaves the tenth point at (10, 3); moving it onto the first point closes the
    // contour.
    g.xs.back() = g.xs[0];
    g.ys.back() = g.ys[0];
    rws_char *c = make_char(g);
    struct Case {
        int layout;
        uint64_t want;
    };
    // A point takes 10 bytes, a 2-byte type and two 4-byte coordinates. Ten points after a 52-byte
    // header give 152, and after a 56-byte header 156.
    for (Case k : {Case{RWS_LAYOUT32, 152}, Case{RWS_LAYOUT64, 156}}) {
        uint64_t size = 0;
        EXPECT_EQ(rws_char_to_record_l(c, 1, nullptr, &size, k.layout), 0);
        EXPECT_EQ(size, k.want);  // asked for instructions, has none: L = 0
        std::vector<uint8_t> buf(size);
        // One byte too few must be refused and the size set to 0, so a caller cannot mistake the
        // old limit for a written length. A buffer without a size pointer is refused with the same
        // status.
        size = k.want - 1;
        EXPECT_EQ(rws_char_to_record_l(c, 1, buf.data(), &size, k.layout), RWS_RECORD_TOO_SMALL);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(rws_char_to_record_l(c, 1, buf.data(), nullptr, k.layout), RWS_RECORD_TOO_SMALL);
    }
    // A block that is not asked for is not carried.
    uint8_t block[8] = {8, 0, 0, 0, 1, 0, 4, 0};
    // The first four bytes hold the block's whole length, 8, including that word itself. Asking
    // for instructions therefore raises the size from 152 to 160.
    ASSERT_EQ(rws_char_set_instructions(c, block), 0);
    uint64_t size = 0;
    EXPECT_EQ(rws_char_to_record_l(c, 0, nullptr, &size, RWS_LAYOUT32), 0);
    EXPECT_EQ(size, 152u);
    EXPECT_EQ(rws_char_to_record_l(c, 1, nullptr, &size, RWS_LAYOUT32), 0);
    EXPECT_EQ(size, 160u);
    rws_char_delete(&c);
}

// These characters come from fixture records and not from point lists, so the bounds checked here
// are those the decoder leaves behind. Packing the character again must restore the record byte
// for byte.
TEST(CharRecordScan, RowsWordsAndBoundsFromTheRecord)
{
    struct Case {
        const char *name;
        int32_t points;
        float xmin, xmax, ymin, ymax;
        uint64_t size32;
    };
    const Case cases[] = {
        {"scan12", 2, 3, 8, -12, -12, 64 + 4 + 6},
        {"scan21", 5, 1, 3, 3, 3 + 7 - 2 - 1, 90},
    };
    for (const Case &k : cases) {
        for (int layout : kLayouts) {
            std::string fx = std::string("char_") + k.name + "_" + std::to_string(layout) + ".hex";
            std::vector<uint8_t> rec = fixture_bytes(fx);
            if (layout == RWS_LAYOUT32) {
                EXPECT_EQ(rec.size(), k.size32);
            }
            uint64_t hs = rec.size(), R = 0, W = 0;
            EXPECT_EQ(rws_char_record_info_l(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, &R, &W, rec.data(), &hs,
                                             layout),
                      0);
            // A scan header is the common header plus two size fields: 52 + 2 * 4 = 60 bytes in
            // the 32-bit layout and 56 + 2 * 8 = 72 in the 64-bit one.
            EXPECT_EQ(hs, layout == RWS_LAYOUT32 ? 60u : 72u);
            rws_char *c = rws_char_new();
            uint64_t size = rec.size();
            ASSERT_EQ(rws_char_from_record_l(c, rec.data(), &size, layout), 0) << fx;
            EXPECT_EQ(size, rec.size());
            EXPECT_EQ(rws_char_get_kind(c), RWS_KIND_SCAN);
            EXPECT_EQ(rws_char_get_point_count(c), k.points);
            EXPECT_EQ(rws_char_get_scan_long_count(c) >= 0, true);
            EXPECT_EQ(rws_char_get_xmin(c), k.xmin) << fx;
            EXPECT_EQ(rws_char_get_xmax(c), k.xmax) << fx;
            EXPECT_EQ(rws_char_get_ymin(c), k.ymin) << fx;
            EXPECT_EQ(rws_char_get_ymax(c), k.ymax) << fx;
            EXPECT_EQ(pack(c, layout), rec) << fx;

            // With point count 0 the header refresh sets the bounds to 1.
            std::vector<uint8_t> zero = rec;
            // The first four bytes are the point count. The record stays acceptable with its other
            // bytes unchanged, because the length of a scan body does not follow from this count.
            // Decoding into the character already in use also shows that old bounds are replaced.
            std::memset(zero.data(), 0, 4);
            size = zero.size();
            ASSERT_EQ(rws_char_from_record_l(c, zero.data(), &size, layout), 0);
            EXPECT_EQ(rws_char_get_xmin(c), 1);
            EXPECT_EQ(rws_char_get_ymax(c), 1);
            rws_char_delete(&c);
        }
    }
}

namespace {

// A record of "a" (with its 14-byte block) mutated in one way.
struct Refusal {
    const char *what;
    // Status expected from decoding. The status of the info call is derived from it in the test.
    int32_t want;
    void (*mutate)(std::vector<uint8_t> &rec, int layout);
};

// Copies bytes because the offset need not be aligned for a 32-bit store. The caller must leave
// four bytes from the offset on inside the vector.
void put32(std::vector<uint8_t> &r, size_t at, uint32_t v)
{
    std::memcpy(r.data() + at, &v, 4);
}

// Size fields are 4 bytes wide in one layout and 8 in the other, so writing them with a fixed
// width would either leave half a field unchanged or run into the next one.
void put_size(std::vector<uint8_t> &r, size_t at, uint64_t v, int layout)
{
    if (layout == RWS_LAYOUT32)
        put32(r, at, (uint32_t)v);
    else
        std::memcpy(r.data() + at, &v, 8);
}

// Length of the header without the scan fields. The block length L sits at offset 48 and comes
// last, which gives 48 + 4 or 48 + 8.
size_t base(int layout)
{
    return layout == RWS_LAYOUT32 ? 52 : 56;
}

// L counts the block's own 4-byte length word, so 1, 2 and 3 are impossible while 0 means no
// block. The block ends the record, which puts its length word 14 bytes before the end; writing 12
// there contradicts an L of 14.
const Refusal kRefusals[] = {
    {"one byte short of the header", RWS_BAD_RECORD,
     [](std::vector<uint8_t> &r, int layout) { r.resize(base(layout) - 1); }},
    {"point count -1", RWS_BAD_RECORD, [](std::vector<uint8_t> &r, int) { put32(r, 0, 0xFFFFFFFFu); }},
    {"point count beyond the bytes", RWS_BAD_RECORD,
     [](std::vector<uint8_t> &r, int) { put32(r, 0, 0x7FFFFFFFu); }},
    {"record cut inside the block", RWS_BAD_RECORD,
     [](std::vector<uint8_t> &r, int) { r.resize(r.size() - 1); }},
    {"L = 1", RWS_BAD_RECORD, [](std::vector<uint8_t> &r, int l) { put_size(r, 48, 1, l); }},
    {"L = 2", RWS_BAD_RECORD, [](std::vector<uint8_t> &r, int l) { put_size(r, 48, 2, l); }},
    {"L = 3", RWS_BAD_RECORD, [](std::vector<uint8_t> &r, int l) { put_size(r, 48, 3, l); }},
    {"block word differs from L", RWS_BAD_RECORD,
     [](std::vector<uint8_t> &r, int) { put32(r, r.size() - 14, 12); }},
    {"L overflows with the body", RWS_BAD_RECORD,
     [](std::vector<uint8_t> &r, int l) { put_size(r, 48, l == RWS_LAYOUT32 ? 0xFFFFFFFFu : ~0ull, l); }},
    {"scan rows beyond the bytes", RWS_BAD_RECORD,
     [](std::vector<uint8_t> &r, int l) {
         put32(r, 4, RWS_KIND_SCAN | 0x1000);
         put_size(r, 48, 0, l);
         // The counts are chosen to wrap when multiplied: 2^62 * 4 is 0 in 64 bits and 2^30 * 4 is
         // 0 in 32 bits. A length check has to refuse them before such a product can look small.
         put_size(r, base(l), l == RWS_LAYOUT32 ? 0xFFFFFFFFu : 0x4000000000000000ull, l);
         put_size(r, base(l) + (l == RWS_LAYOUT32 ? 4 : 8), 0x40000000u, l);
     }},
    {"scan header cut short", RWS_BAD_RECORD,
     [](std::vector<uint8_t> &r, int l) {
         put32(r, 4, RWS_KIND_SCAN | 0x1000);
         // Four bytes past the common header is less than the two scan fields need, 8 or 16 bytes.
         r.resize(base(l) + 4);
     }},
    {"scan orientation 11", RWS_UNSUPPORTED,
     [](std::vector<uint8_t> &r, int l) {
         // Leaves out the 0x1000 bit that the other scan cases set. L and both scan counts are
         // zeroed so that the lengths are consistent and the flags alone cause the refusal.
         put32(r, 4, RWS_KIND_SCAN);
         put_size(r, 48, 0, l);
         put_size(r, base(l), 0, l);
         put_size(r, base(l) + (l == RWS_LAYOUT32 ? 4 : 8), 0, l);
     }},
};

}  // namespace

// The damaged record is of "a" while the character holds "o", so even a partly applied record
// would change the bytes packed afterwards.
TEST(CharRecordRefusals, RefusedRecordsLeaveTheCharacterAlone)
{
    std::vector<Glyph> glyphs = read_glyphs();
    const Glyph *a = nullptr, *o = nullptr;
    for (const Glyph &g : glyphs) {
        if (g.name == "a")
            a = &g;
        if (g.name == "o")
            o = &g;
    }
    ASSERT_TRUE(a && o);
    for (int layout : kLayouts) {
        std::vector<uint8_t> good = fixture_bytes("char_a_" + std::to_string(layout) + ".hex");
        for (const Refusal &k : kRefusals) {
            // Each case starts from a fresh copy, since the mutations resize and overwrite the
            // record.
            std::vector<uint8_t> rec = good;
            k.mutate(rec, layout);
            rws_char *c = make_char(*o);
            std::vector<uint8_t> before = pack(c, layout);
            uint64_t size = rec.size();
            EXPECT_EQ(rws_char_from_record_l(c, rec.data(), &size, layout), k.want)
                << k.what << " / " << layout;
            EXPECT_EQ(size, 0u) << k.what;
            EXPECT_EQ(pack(c, layout), before) << k.what << " / " << layout;
            uint64_t hs = rec.size();
            int32_t st = rws_char_record_info_l(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, nullptr, nullptr, nullptr, nullptr,
                                                rec.data(), &hs, layout);
            // The info call reads the header and checks lengths but accepts an orientation that
            // decoding does not support, so that one case succeeds here.
            EXPECT_EQ(st, k.want == RWS_UNSUPPORTED ? 0 : RWS_BAD_RECORD) << k.what;
            rws_char_delete(&c);
        }
    }
    uint64_t size = 100;
    EXPECT_EQ(rws_char_from_record_l(nullptr, nullptr, &size, RWS_LAYOUT64), RWS_BAD_RECORD);
    EXPECT_EQ(rws_char_from_record_l(nullptr, nullptr, nullptr, RWS_LAYOUT64), RWS_BAD_RECORD);
}

TEST(CharRecordLegacy, JJRecordsFromAGlyph)
{
    std::vector<Glyph> glyphs = read_glyphs();
    for (const Glyph &g : glyphs) {
        // The checks below rely on a glyph with exactly two contours, an outer and an inner one.
        if (g.name != "o")
            continue;
        rws_char *c = make_char(g);
        JJWordArrays *table = nullptr;
        JJChar *jj = nullptr;
        ASSERT_EQ(rws_char_make_records(c, &table, &jj), 0);
        ASSERT_TRUE(table && jj);
        EXPECT_EQ(table[0].capacity, 4);
        EXPECT_EQ(table[1].capacity, 0);
        EXPECT_EQ(jj->records, nullptr);
        EXPECT_EQ(jj->number, (uint32_t)g.code);
        EXPECT_EQ(jj->point_count, g.types.size());
        // The JJ fields are floats, so the doubles are narrowed the same way before comparing.
        EXPECT_EQ(jj->advance, (float)g.width);
        EXPECT_EQ(jj->xmin, (float)rws_char_get_xmin(c));
        EXPECT_EQ(jj->ymax, (float)rws_char_get_ymax(c));
        ASSERT_EQ(jj->points.count, (int32_t)g.types.size());
        EXPECT_EQ(std::memcmp(jj->points.x, g.xs.data(), 4 * g.xs.size()), 0);
        ASSERT_EQ(jj->contours.count, 2);
        EXPECT_EQ(jj->contours.last[1], (int32_t)g.types.size() - 1);
        // The point after the first contour's last one must have type 12, which starts a contour;
        // this ties the contour table to the point list.
        EXPECT_EQ(g.types[jj->contours.last[0] + 1], 12);
        // The outline and its counter run in opposite directions.
        EXPECT_NE(jj->contours.orientation[0], jj->contours.orientation[1]);
        rws_char_free_records(&table, &jj);
        EXPECT_EQ(table, nullptr);
        EXPECT_EQ(jj, nullptr);

        // The word table is optional in both calls. The earlier release set jj back to null, so
        // the pointer can be reused.
        ASSERT_EQ(rws_char_make_records(c, nullptr, &jj), 0);
        rws_char_free_records(nullptr, &jj);
        rws_char_delete(&c);
    }

    // A scan character's point count is only a stored number: the legacy
    // point list never reads past the arrays.
    std::vector<uint8_t> rec = fixture_bytes("char_scan12_64.hex");
    int32_t huge = 1000000;
    std::memcpy(rec.data(), &huge, 4);
    rws_char *c = rws_char_new();
    uint64_t size = rec.size();
    ASSERT_EQ(rws_char_from_record_l(c, rec.data(), &size, RWS_LAYOUT64), 0);
    JJChar *jj = nullptr;
    ASSERT_EQ(rws_char_make_records(c, nullptr, &jj), 0);
    // Although the stored count is 1000000, the list has to stay within the capacity of the point
    // arrays.
    EXPECT_LE(jj->points.count, rws_char_get_point_capacity(c));
    rws_char_free_records(nullptr, &jj);
    rws_char_delete(&c);
}
