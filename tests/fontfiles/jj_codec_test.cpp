// Character records: encoding and decoding of the four parts, the scale,
// and the re-mapping of table references when records change files.
#include "jj_test_support.h"

#include <memory>

using namespace jjtest;

namespace {

// A handle for encoding and decoding in memory. The number width and header size are filled in by
// hand because no file is opened that would supply them.
struct Handle {
    Handle(uint16_t version = 259)
    {
        f = JJFileNew();
        f->version = version;
        f->number_width = 4;
        f->header_size = 28;
    }
    ~Handle()
    {
        JJFileRelease(f);
        std::free(f);
    }
    // The write parts become the read parts, as if stored and read back.
    void read_back()
    {
        // Old read buffers go first, so nothing from an earlier round can be mistaken for data
        // just written.
        JJFreePartBuffers(&f->read);
        for (int k = 0; k < JJ_PARTS; ++k) {
            JJPart &w = f->write.part[k];
            JJPart &r = f->read.part[k];
            // The buffer must be large enough before the copy. The length is set separately
            // afterwards, since it is the number of valid bytes.
            JJGrowPart(&r, w.length);
            std::memcpy(r.data, w.data, w.length);
            r.length = w.length;
        }
    }
    int16_t header_word(uint32_t at) const
    {
        // A part begins with four bytes ahead of its content, hence the + 4. Here the argument is
        // a byte offset, while point_word below takes a word index.
        return (int16_t)JJRead16(f, f->write.part[JJ_PART_HEADER].data + 4 + at);
    }
    int16_t point_word(int i) const
    {
        return (int16_t)JJRead16(f, f->write.part[JJ_PART_POINTS].data + 4 + 2 * i);
    }
    JJFile *f;
};

// A character with one contour. Without explicit types the first point gets 12 and the rest 13.
// Built from empty vectors, it serves as a decoding target whose point arrays have to be grown by
// the decoder.
struct Char {
    Char(std::vector<float> xs, std::vector<float> ys, std::vector<int16_t> types = {})
    {
        int n = (int)xs.size();
        c = NewJJChar(1, n);
        for (int i = 0; i < n; ++i) {
            c->points.x[i] = xs[i];
            c->points.y[i] = ys[i];
            c->points.types[i] = types.empty() ? (i == 0 ? 12 : 13) : types[i];
        }
        c->points.count = n;
        c->contours.count = 1;
        // Contours are stored by the index of their last point; with no points this becomes -1.
        c->contours.last[0] = n - 1;
        c->contours.orientation[0] = c->contours.contour_class[0] = c->contours.third[0] = 0;
    }
    ~Char()
    {
        FreeJJChar(c);
        std::free(c);
    }
    // Sets the stored box without looking at the points, so a test can let the two disagree.
    void box(float x0, float x1, float y0, float y1)
    {
        c->xmin = x0;
        c->xmax = x1;
        c->ymin = y0;
        c->ymax = y1;
    }
    JJChar *c;
};

TEST(JJCodec, BoxIsGatheredFromTheStoredOneAndXMinimumMovesToZero)
{
    struct Case {
        const char *name;
        float box[4];
        float advance;
        int16_t want[6];  // advance, lsb, xmin, xmax, ymin, ymax words
        uint16_t scale;
        float shift;
    };
    // With box 100..500 the minimum moves to 0 and the maximum becomes 400. With a zero box the
    // gathered range starts from 0 and grows to 500, so nothing moves. An advance of 40000 does
    // not fit a signed word, so scale 2 halves everything: 20000, 200, -100, 350.
    const Case cases[] = {
        {"box 100..500", {100, 500, -200, 700}, 600, {600, 0, 0, 400, -200, 700}, 1, 100},
        {"stored box zero", {0, 0, 0, 0}, 600, {600, 0, 0, 500, -200, 700}, 1, 0},
        {"largest value 40000", {100, 500, -200, 700}, 40000, {20000, 0, 0, 200, -100, 350}, 2, 100},
        // The scale steps where the largest value reaches 32767.5.
        {"largest value 32767", {100, 500, -200, 700}, 32767, {32767, 0, 0, 400, -200, 700}, 1, 100},
        {"largest value 32768", {100, 500, -200, 700}, 32768, {16384, 0, 0, 200, -100, 350}, 2, 100},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Handle h;
        Char ch({100, 500, 300}, {-200, 700, 0});
        ch.box(k.box[0], k.box[1], k.box[2], k.box[3]);
        ch.c->advance = k.advance;
        ASSERT_EQ(JJEncodeChar(ch.c, h.f), 0);
        EXPECT_EQ(JJCharScale(ch.c), k.scale);
        EXPECT_EQ((uint16_t)h.header_word(22), k.scale);
        // The six words lie at byte offsets 10 to 20 of the header, directly before the scale at
        // 22.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(h.header_word(10 + 2 * i), k.want[i]) << i;
        // Encoding shifts the source character itself. The comparisons after decoding rely on
        // this, since they match against ch as it is now and not against the original input.
        EXPECT_EQ(ch.c->points.x[0], 100 - k.shift);

        h.read_back();
        Char back({}, {});
        ASSERT_EQ(JJDecodeChar(h.f, back.c), 0);
        ASSERT_EQ(back.c->points.count, 3);
        EXPECT_EQ(back.c->xmin, 0);
        // 400 after a shift; without one, 400 * 1.25 = 500, the untouched right edge.
        EXPECT_EQ(back.c->xmax, 400 * (k.shift ? 1 : 1.25f));
        EXPECT_EQ(back.c->ymin, -200);
        EXPECT_EQ(back.c->ymax, 700);
        EXPECT_EQ(back.c->advance, k.advance);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(back.c->points.x[i], ch.c->points.x[i]) << i;
            EXPECT_EQ(back.c->points.y[i], ch.c->points.y[i]) << i;
        }
    }
}

// A coordinate is stored as its distance from the box minimum plus 1, and the signs of x and y
// hold the point type. The added 1 keeps the value away from zero, which could not carry a sign.
TEST(JJCodec, PointSignsCarryTheTypes)
{
    Handle h;
    Char ch({0, 10, 20, 30}, {-50, 0, 10, 20}, {13, 12, 15, 14});
    ch.box(0, 30, -50, 20);
    ASSERT_EQ(JJEncodeChar(ch.c, h.f), 0);
    // A corner at the box minimum is (-1, -1).
    const int16_t want[8] = {-1, -1, -11, 51, 21, -61, 31, 71};
    // Point (10, 0) of type 12 gives 10 + 1 = 11 and 0 + 50 + 1 = 51, and its x is negated. Type
    // 13 negates both, 15 negates y and 14 neither, so the four points cover the four sign
    // combinations.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(h.point_word(i), want[i]) << i;
    h.read_back();
    Char back({}, {});
    ASSERT_EQ(JJDecodeChar(h.f, back.c), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(back.c->points.types[i], ch.c->points.types[i]) << i;
}

// Stores two elements of kind 3 under both versions and expects the same record back, although the
// stored length differs.
TEST(JJCodec, RecordLengthWordsFollowTheVersion)
{
    for (uint16_t version : {258, 259}) {
        Handle h(version);
        Char ch({0, 10}, {0, 10});
        ch.box(0, 10, 0, 10);
        JJRecordKind &k = ch.c->records[2];
        k.data = static_cast<uint16_t *>(std::malloc(8));
        const uint16_t words[4] = {1, 2, 0, 3};
        std::memcpy(k.data, words, 8);
        k.count = 2;
        k.capacity = 2;
        // The character refers to the tables of the file it is written to, so its reference words
        // come back unchanged.
        ch.c->word_arrays = h.f->words;
        ASSERT_EQ(JJEncodeChar(ch.c, h.f), 0);
        const JJPart &r = h.f->write.part[JJ_PART_RECORDS];
        // Four leading bytes, a kind word, a length word and 2 * 4 bytes of elements make 16.
        // Version 258 stores the 8 bytes of elements as the length; 259 adds the four-byte head
        // and stores 12.
        ASSERT_EQ(r.length, 16u);
        EXPECT_EQ(JJRead16(h.f, r.data + 4), 3);
        EXPECT_EQ(JJRead16(h.f, r.data + 6), version == 258 ? 8 : 12);

        h.read_back();
        Char back({}, {});
        ASSERT_EQ(JJDecodeChar(h.f, back.c), 0);
        EXPECT_EQ(back.c->records[2].count, 2);
        EXPECT_EQ(std::memcmp(back.c->records[2].data, words, 8), 0);
    }
}

TEST(JJCodec, NoRecordsGiveAFourBytePartAndClearADecodedTable)
{
    Handle h;
    Char ch({0, 10}, {0, 10});
    ch.box(0, 10, 0, 10);
    ASSERT_EQ(JJEncodeChar(ch.c, h.f), 0);
    EXPECT_EQ(h.f->write.part[JJ_PART_RECORDS].length, 4u);
    h.read_back();
    Char back({}, {});
    // The target starts with a record of its own, so the check below fails if decoding an empty
    // part leaves old entries in place.
    back.c->records[0].data = static_cast<uint16_t *>(std::malloc(2));
    back.c->records[0].count = 1;
    back.c->records[0].capacity = 1;
    ASSERT_EQ(JJDecodeChar(h.f, back.c), 0);
    EXPECT_EQ(JJCharHasRecords(back.c), 0);
}

// References are indexes into the source's pair tables, so copying an element means finding or
// adding the same pair in the target and writing the new index. Elements whose index lies beyond
// the source table are dropped.
TEST(JJCodec, CopiedRecordsFollowTheirPairsIntoTheTargetTables)
{
    // Source FOGL: the four fixed lines and six more pairs (10 in all).
    JJWordArrays *src = NewJJWordArrays();
    ASSERT_EQ(GrowJJWordArrays(&src[1], 10), 0);
    // Each pair has its own values, so an index in the target can be traced back to its source
    // pair.
    for (int i = 0; i < 10; ++i) {
        src[1].first[i] = (int16_t)(100 + i);
        src[1].second[i] = (int16_t)i;
    }
    src[1].count = 10;
    ASSERT_EQ(GrowJJWordArrays(&src[0], 2), 0);
    src[0].first[1] = 55;
    src[0].second[1] = 66;
    src[0].count = 2;
    JJWordArrays *dst = NewJJWordArrays();
    ASSERT_EQ(GrowJJWordArrays(&dst[1], 4), 0);
    // The target's first four pairs differ from the source's on purpose: references to fixed lines
    // keep their index and are not matched by value.
    for (int i = 0; i < 4; ++i)
        dst[1].first[i] = dst[1].second[i] = 0;
    dst[1].count = 4;
    // Pair 6 of the source is already in the target, as pair 4.
    uint16_t at = 0;
    ASSERT_EQ(JJFindOrAddPair(&dst[1], 106, 6, &at), 0);
    ASSERT_EQ(at, 4);

    Char ch({0}, {0});
    ch.c->word_arrays = src;
    struct Element {
        int kind;
        std::vector<uint16_t> words;
        std::vector<uint16_t> want;  // empty: dropped
    };
    // The target starts with five FOGL pairs. Source pair 7 is appended as 5, pair 6 is found at
    // 4, and kind 15 later brings pair 8 in as 6. The FORT pair (55, 66) is added as 0 by kind 4
    // and found again by kind 15.
    const Element elements[] = {
        {3, {1, 2}, {1, 2}},              // fixed line stays
        {3, {1, 7}, {1, 5}},              // appended to the target
        {3, {2, 6}, {2, 4}},              // found in the target
        {3, {3, 40}, {}},                 // beyond the source's pairs
        {3, {4, 65535}, {4, 65535}},      // no reference
        {4, {1, 2, 1}, {1, 2, 0}},        // FORT pair 1 becomes the target's first
        {4, {1, 2, 9}, {}},               // beyond the source's FORT
        {15, {1, 2, 1, 8}, {1, 2, 0, 6}}, // FORT, then FOGL
        {18, {1, 2, 77}, {1, 2, 77}},     // copied as it is
        {22, {9, 8, 7, 6}, {9, 8, 7, 6}},
    };
    // Indexed by kind, so slot 0 stays unused. Elements of one kind are joined in table order,
    // which makes the expected indexes depend on that order.
    std::vector<std::vector<uint16_t>> per_kind(27);
    for (const Element &e : elements)
        per_kind[e.kind].insert(per_kind[e.kind].end(), e.words.begin(), e.words.end());
    for (int k = 1; k <= 26; ++k) {
        if (per_kind[k].empty())
            continue;
        JJRecordKind &rk = ch.c->records[k - 1];
        rk.data = static_cast<uint16_t *>(std::malloc(2 * per_kind[k].size()));
        std::memcpy(rk.data, per_kind[k].data(), 2 * per_kind[k].size());
        // Bytes divided by the element size: the five kind 3 elements are 20 bytes at 4 bytes
        // each.
        rk.count = (uint16_t)(2 * per_kind[k].size() / rk.element_size);
        rk.capacity = (int16_t)rk.count;
    }
    JJRecordKind *target = NewJJRecordTable();
    ASSERT_EQ(JJCopyRecords(ch.c, target, dst), 0);
    std::vector<std::vector<uint16_t>> want(27);
    // A dropped element has an empty want and adds nothing, so the following elements close up.
    for (const Element &e : elements)
        want[e.kind].insert(want[e.kind].end(), e.want.begin(), e.want.end());
    for (int k = 1; k <= 26; ++k) {
        std::vector<uint16_t> got(target[k - 1].data,
                                  target[k - 1].data + target[k - 1].count *
                                                           target[k - 1].element_size / 2);
        EXPECT_EQ(got, want[k]) << "kind " << k;
    }
    // Five pairs at the start plus source pairs 7 and 8. Pair 6 and the fixed lines add none.
    EXPECT_EQ(dst[1].count, 7);
    EXPECT_EQ(dst[1].first[5], 107);
    EXPECT_EQ(dst[1].first[6], 108);
    EXPECT_EQ(dst[0].count, 1);
    EXPECT_EQ(dst[0].first[0], 55);

    // Without word arrays only the plain kinds are copied.
    ch.c->word_arrays = nullptr;
    // The target table is used again, so the zero counts also show that results of the first copy
    // are cleared. Kind 18 is left out here although its words were copied unchanged before; kind
    // 22 does not depend on the pair tables.
    ASSERT_EQ(JJCopyRecords(ch.c, target, dst), 0);
    EXPECT_EQ(target[2].count, 0);
    EXPECT_EQ(target[17].count, 0);
    EXPECT_EQ(target[21].count, 1);

    FreeJJRecordTable(target);
    std::free(target);
    FreeJJWordArrays(src);
    FreeJJWordArrays(dst);
    std::free(src);
    std::free(dst);
}

// Fills a pair array up to the largest signed 16-bit count and checks that one more pair is
// refused while lookups go on working.
TEST(JJCodec, FullPairArraysRefuseInsteadOfOverflowing)
{
    JJWordArrays *w = NewJJWordArrays();
    ASSERT_EQ(GrowJJWordArrays(&w[0], 32760), 0);
    for (int i = 0; i < 32760; ++i) {
        // First values run from 0 upwards, so a pair starting with -1 cannot match and has to be
        // appended.
        w[0].first[i] = (int16_t)i;
        w[0].second[i] = 0;
    }
    w[0].count = 32760;
    uint16_t at = 0;
    // The growth stops at the largest capacity a pair array can have.
    ASSERT_EQ(JJFindOrAddPair(&w[0], -1, 1, &at), 0);
    EXPECT_EQ(at, 32760);
    EXPECT_EQ(w[0].capacity, 32767);
    // The pairs (-1, 2) to (-1, 7) take indexes 32761 to 32766, the last free slots.
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(JJFindOrAddPair(&w[0], -1, (int16_t)(2 + i), &at), 0);
    EXPECT_EQ(w[0].count, 32767);
    EXPECT_EQ(JJFindOrAddPair(&w[0], -1, -1, &at), JJ_NO_MEMORY);
    // The array is searched before room is needed, so an existing pair is still found when it is
    // full.
    EXPECT_EQ(JJFindOrAddPair(&w[0], 5, 0, &at), 0);
    EXPECT_EQ(at, 5);
    FreeJJWordArrays(w);
    std::free(w);
}

// Characters copied from one file to another through the work characters:
// their FOGL references are re-mapped into the second file's pairs.
class JJTransfer : public JJTest {};

// Stores a character in one file, moves it to a second one and checks that its reference points at
// the same pair under the new index.
TEST_F(JJTransfer, CopyingACharacterRemapsItsReferences)
{
    JJFile *a = nullptr, *b = nullptr;
    ASSERT_EQ(jj_open(&a, path("a.jj"), JJ_OP_CREATE, 0), 0);
    ASSERT_EQ(jj_open(&b, path("b.jj"), JJ_OP_CREATE, 0), 0);
    uint16_t at = 0;
    ASSERT_EQ(JJFindOrAddPair(&a->words[1], 1, 1, &at), 0);
    ASSERT_EQ(JJFindOrAddPair(&a->words[1], 2, 2, &at), 0);
    // Index 5 after two additions shows that a newly created file already holds four pairs.
    ASSERT_EQ(at, 5);
    std::mt19937 rng(4);
    make_char(&a->work, 9, rng);
    JJRecordKind &k = a->work.records[2];
    // Empties the entries but keeps the table, so the reference k taken above stays valid. It must
    // come before the new data is attached, or that would be released as well.
    FreeJJRecordTable(a->work.records);
    k.data = static_cast<uint16_t *>(std::malloc(4));
    k.data[0] = 0;
    // Refers to the pair (2, 2) at index 5 of the first file.
    k.data[1] = 5;
    k.count = 1;
    k.capacity = 1;
    a->work.word_arrays = a->words;
    uint32_t num = 9;
    ASSERT_EQ(JJCharRecordOp(JJ_REC_REPLACE, a, &a->work, &num), 0);

    // The read fills the first file's work character, the replace stores that one in the second
    // file, and the last read loads the result back for the checks.
    ASSERT_EQ(JJTransferOp(JJ_REC_READ, &num, a, a), 0);
    ASSERT_EQ(JJTransferOp(JJ_REC_REPLACE, &num, a, b), 0);
    ASSERT_EQ(JJTransferOp(JJ_REC_READ, &num, b, b), 0);
    EXPECT_EQ(b->work.records[2].count, 1);
    // Pair (2, 2) becomes index 4, directly after the four initial pairs. The unreferenced (1, 1)
    // is not carried over, which is why the count is 5 and not 6.
    EXPECT_EQ(b->work.records[2].data[1], 4);
    EXPECT_EQ(b->words[1].count, 5);
    EXPECT_EQ(b->words[1].first[4], 2);
    // The delete acts on the first handle given, as the failing read of the second file shows.
    EXPECT_EQ(JJTransferOp(JJ_REC_DELETE, &num, b, a), 0);
    EXPECT_EQ(JJTransferOp(JJ_REC_READ, &num, b, b), JJ_NO_CHAR);
    // An operation code that is not known returns 0.
    EXPECT_EQ(JJTransferOp(99, &num, a, b), 0);
    jj_op(&a, JJ_OP_CLOSE);
    jj_op(&b, JJ_OP_CLOSE);
}

}  // namespace
