// Segmented table buffer: contents in segment order, big-endian puts,
// rewrite mode, lazily materialised zeros, links and finishing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <vector>

#include "fontfiles/truetype/segbuf.h"

namespace {

// Owns one buffer for the length of a test. The destructor also runs when an ASSERT returns early,
// and the buffer outlives finish(), so a test can still query its status after the contents have
// been taken.
struct Buf {
    segbuf *b = segbuf_new();
    ~Buf() { segbuf_delete(&b); }
    // Finished contents (size bytes) and the storage padding after them.
    std::vector<uint8_t> finish(int *status = nullptr, std::vector<uint8_t> *padding = nullptr)
    {
        // Finishing must come before detaching, because links receive their values at this step.
        int st = segbuf_finish(b);
        if (status)
            *status = st;
        uint8_t *d = nullptr;
        uint32_t n = 0;
        // Index -1 asks for the whole buffer instead of a single segment.
        segbuf_detach(b, -1, &d, &n);
        std::vector<uint8_t> v(d, d + n);
        // Rounds n up to a multiple of four: n = 6 gives 8, so two padding bytes are copied, while
        // n = 8 gives none. A null d has no storage to read.
        if (padding && d)
            padding->assign(d + n, d + ((n + 3u) & ~3u));
        // The detached block belongs to the caller and is released with free().
        std::free(d);
        return v;
    }
};

using Bytes = std::vector<uint8_t>;

TEST(SegbufContents, PutsAreBigEndianInSegmentOrder)
{
    Buf x;
    // Only the low eight bits are stored, so 0x1FF becomes 0xFF.
    segbuf_put8(x.b, 0, 0x1FF);
    segbuf_put16(x.b, 0, 0x1234);
    segbuf_put32(x.b, 0, 0xA1B2C3D4u);
    EXPECT_EQ(x.finish(), (Bytes{0xFF, 0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4}));

    Buf y;
    segbuf_put8(y.b, 1, 0x41);
    segbuf_put8(y.b, 1, 0x42);
    // Written last but comes out first: segment 0 precedes segment 1, whose offset therefore
    // becomes 1.
    segbuf_put8(y.b, 0, 0x78);
    EXPECT_EQ(segbuf_offset(y.b, 1), 1u);
    EXPECT_EQ(y.finish(), (Bytes{0x78, 0x41, 0x42}));
}

TEST(SegbufContents, InterleavedAppendsToManySegments)
{
    // Writes alternate between segments so that each insert moves later bytes.
    Buf x;
    Bytes expect[4];
    for (int round = 0; round < 50; ++round)
        for (int s : {3, 0, 2, 1}) {
            // The values run from 0 to 199 without repeats, so a byte that lands in the wrong
            // place cannot match by chance.
            uint8_t v = (uint8_t)(round * 4 + s);
            segbuf_put8(x.b, s, v);
            expect[s].push_back(v);
        }
    // A null source appends zeros: two 16-bit values make four zero bytes.
    segbuf_put16_array(x.b, 2, nullptr, 2);
    expect[2].insert(expect[2].end(), 4, 0);
    const int16_t neg[2] = {-2, 0x0102};
    segbuf_put_int16_array(x.b, 0, neg, 2);
    expect[0].insert(expect[0].end(), {0xFF, 0xFE, 0x01, 0x02});
    const uint32_t words[1] = {0x01020304};
    segbuf_put32_array(x.b, 3, words, 1);
    expect[3].insert(expect[3].end(), {1, 2, 3, 4});
    Bytes all;
    for (auto &e : expect)
        all.insert(all.end(), e.begin(), e.end());
    EXPECT_EQ(segbuf_total(x.b), all.size());
    // Segment 3 is the last one, so it starts at the total less its own length: 212 - 54 = 158.
    EXPECT_EQ(segbuf_offset(x.b, 3), segbuf_total(x.b) - expect[3].size());
    EXPECT_EQ(x.finish(), all);
    EXPECT_EQ(segbuf_status(x.b), 0);
}

TEST(SegbufContents, SkippedBytesAreZeroAndMaterialisedLate)
{
    Buf x;
    segbuf_put8(x.b, 0, 1);
    segbuf_skip(x.b, 1, 1000);  // trailing: only a length
    EXPECT_EQ(x.b->size, 1u);
    EXPECT_EQ(segbuf_total(x.b), 1001u);
    // A put behind the pending run forces its 1000 zeros into storage, since this byte has to
    // follow them.
    segbuf_put8(x.b, 2, 7);     // after the skipped bytes
    segbuf_skip(x.b, 0, 2);     // in front of stored bytes: inserted
    segbuf_put8(x.b, 0, 9);
    Bytes v = x.finish();
    // Segment 0 holds 1 + 2 + 1 bytes, segment 1 holds 1000 and segment 2 holds one, which makes
    // 1005.
    ASSERT_EQ(v.size(), 1005u);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[3], 9);
    for (size_t i = 4; i < 1004; ++i)
        ASSERT_EQ(v[i], 0) << i;
    EXPECT_EQ(v[1004], 7);
}

TEST(SegbufContents, RewriteInsideSegment)
{
    Buf x;
    segbuf_put32(x.b, 0, 0);
    segbuf_put8(x.b, 0, 0xEE);
    segbuf_put8(x.b, 1, 0x55);
    // Setting the cursor switches the segment to rewriting: the next put replaces bytes 1 and 2,
    // moves the cursor to 3 and leaves the length at 5.
    segbuf_set_cursor(x.b, 0, 1);
    segbuf_put16(x.b, 0, 0xABCD);
    EXPECT_EQ(segbuf_cursor(x.b, 0), 3);
    EXPECT_EQ(segbuf_length(x.b, 0), 5u);
    // The rejected put writes nothing, not even the part that would fit; the final contents still
    // show 0xCD, 0, 0xEE from offset 2.
    segbuf_set_cursor(x.b, 0, 2);
    segbuf_put32(x.b, 0, 0x11223344);  // 2 + 4 > 5
    EXPECT_EQ(segbuf_status(x.b), SEGBUF_BAD_INDEX);
    // Back in append mode, the byte goes to the end of segment 0, ahead of the 0x55 in segment 1.
    segbuf_append_mode(x.b, 0);
    segbuf_put8(x.b, 0, 0x77);
    EXPECT_EQ(x.finish(), (Bytes{0, 0xAB, 0xCD, 0, 0xEE, 0x77, 0x55}));
    EXPECT_EQ(segbuf_status(x.b), SEGBUF_BAD_INDEX);  // never cleared by later successes
}

TEST(SegbufContents, FlatLayoutFilledByRewrite)
{
    Buf x;
    // Before allocation these calls only set the segment lengths, here 3 and 2.
    segbuf_skip(x.b, 0, 3);
    segbuf_skip(x.b, 1, 2);
    ASSERT_EQ(segbuf_alloc_flat(x.b, -1), 0);
    EXPECT_EQ(segbuf_alloc_flat(x.b, -1), SEGBUF_BAD_INDEX);  // storage exists already
    // Once the layout is fixed, segments can be filled in any order; segment 1 goes first here.
    segbuf_rewind(x.b, 1);
    segbuf_put8(x.b, 1, 0x10);
    segbuf_rewind(x.b, 0);
    // While rewriting, a skip moves the cursor over existing bytes and does not lengthen the
    // segment, so 0x20 lands at offset 2.
    segbuf_skip(x.b, 0, 2);
    segbuf_put8(x.b, 0, 0x20);
    ASSERT_NE(segbuf_data(x.b, 1), nullptr);
    EXPECT_EQ(*segbuf_data(x.b, 1), 0x10);
    EXPECT_EQ(x.finish(), (Bytes{0, 0, 0x20, 0x10, 0}));
}

TEST(SegbufContents, FinishPadsStorageButNotSize)
{
    Buf x;
    segbuf_put_bytes(x.b, 0, "abcdef", 6);
    int st = -1;
    Bytes pad;
    Bytes v = x.finish(&st, &pad);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(v.size(), 6u);
    EXPECT_EQ(pad, (Bytes{0, 0}));
}

// The link field sits at the start of segment 0 and points to segment 2, so the stored distance is
// len0 + len1.
struct LinkCase {
    const char *name;
    uint32_t len0, len1, len2;
    int width;
    uint32_t expect_value;  // when status is 0
    int status;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const LinkCase &c, std::ostream *os)
{
    *os << c.name;
}

class SegbufLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SegbufLinks, FilledAtFinish)
{
    const LinkCase &c = GetParam();
    Buf x;
    segbuf_skip(x.b, 0, c.len0);
    segbuf_skip(x.b, 1, c.len1);
    segbuf_skip(x.b, 2, c.len2);
    // An entry is returned even for a bad width or a field that does not fit; those cases show up
    // in the status from finish.
    ASSERT_NE(segbuf_add_link(x.b, 0, 2, 0, 0, c.width), nullptr);
    int st = -1;
    Bytes v = x.finish(&st);
    EXPECT_EQ(st, c.status);
    if (c.status == 0) {
        uint32_t got = 0;
        // Width 3 never reaches this mapping, since its expected status is nonzero.
        int bytes = c.width == SEGBUF_FIELD32 ? 4 : c.width == SEGBUF_FIELD16 ? 2 : 1;
        for (int i = 0; i < bytes; ++i)
            got = (got << 8) | v[i];
        EXPECT_EQ(got, c.expect_value);
    }
}

// The limits are exact: 4 + 65531 = 65535 still fits 16 bits and 1 + 254 = 255 fits a byte, while
// 70000 and 256 do not. An empty target stores 0 instead of the distance 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegbufLinks,
    ::testing::Values(LinkCase{"distance", 4, 6, 3, SEGBUF_FIELD32, 10, 0},
                      LinkCase{"empty_target", 4, 6, 0, SEGBUF_FIELD32, 0, 0},
                      LinkCase{"short_fits", 4, 65531, 1, SEGBUF_FIELD16, 65535, 0},
                      LinkCase{"short_overflow", 4, 69996, 1, SEGBUF_FIELD16, 0, SEGBUF_BAD_INDEX},
                      LinkCase{"byte_fits", 1, 254, 1, SEGBUF_FIELD8, 255, 0},
                      LinkCase{"byte_overflow", 1, 255, 1, SEGBUF_FIELD8, 0, SEGBUF_BAD_INDEX},
                      LinkCase{"bad_width", 4, 1, 1, 3, 0, SEGBUF_BAD_INDEX},
                      LinkCase{"field_outside", 1, 1, 1, SEGBUF_FIELD32, 0, SEGBUF_BAD_INDEX}),
    [](const ::testing::TestParamInfo<LinkCase> &i) { return std::string(i.param.name); });

TEST(SegbufLinkErrors, TargetBeforeBaseAndBadIndices)
{
    Buf x;
    segbuf_put32(x.b, 0, 0);
    segbuf_put32(x.b, 1, 0);
    // Segment 0 starts before segment 1, so the distance would be negative and cannot be stored.
    segbuf_add_link(x.b, 1, 0, 1, 0, SEGBUF_FIELD32);
    EXPECT_EQ(segbuf_finish(x.b), SEGBUF_BAD_INDEX);

    Buf y;
    EXPECT_EQ(segbuf_segment(y.b, -1), nullptr);
    EXPECT_EQ(segbuf_status(y.b), SEGBUF_BAD_INDEX);
    segbuf_put8(y.b, 0, 1);
    EXPECT_EQ(segbuf_status(y.b), SEGBUF_BAD_INDEX);
    EXPECT_EQ(segbuf_link_entry(y.b, -1), nullptr);
    // Asking for entry 2 also creates entries 0 and 1, and an entry nobody has set starts with the
    // 16-bit width.
    segbuf_link_entry(y.b, 2);
    EXPECT_EQ(segbuf_links(y.b), 3);
    EXPECT_EQ(y.b->links[1].width, SEGBUF_FIELD16);
}

TEST(SegbufQueries, CountersCursorsAndNullBuffer)
{
    Buf x;
    // Counters start at -1, so the first count gives 0 and the second gives 1.
    EXPECT_EQ(segbuf_counter(x.b, 4), -1);
    EXPECT_EQ(segbuf_segments(x.b), 5);  // querying an entry creates it
    segbuf_count_up(x.b, 4);
    segbuf_count_up(x.b, 4);
    EXPECT_EQ(segbuf_counter(x.b, 4), 1);
    segbuf_reset_counters(x.b);
    EXPECT_EQ(segbuf_counter(x.b, 4), -1);
    EXPECT_EQ(segbuf_offset(x.b, 99), 0u);
    EXPECT_EQ(segbuf_segments(x.b), 5);  // offsets create nothing
    EXPECT_EQ(segbuf_data(x.b, -1), nullptr);

    EXPECT_EQ(segbuf_status(nullptr), SEGBUF_BAD_INDEX);
    EXPECT_EQ(segbuf_length(nullptr, 0), 0u);
    EXPECT_EQ(segbuf_cursor(nullptr, 0), -1);
    // Finishing a null buffer succeeds, although its status query reports SEGBUF_BAD_INDEX.
    EXPECT_EQ(segbuf_finish(nullptr), 0);
    segbuf_put32(nullptr, 0, 1);
    // Both outputs start with nonzero values, to prove that detaching from a buffer without stored
    // bytes resets them.
    uint8_t *d = reinterpret_cast<uint8_t *>(1);
    uint32_t n = 5;
    segbuf_detach(x.b, 0, &d, &n);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(n, 0u);
    segbuf_delete(nullptr);
}

}  // namespace
