/*
 * The tests build small instruction blocks and check how they are measured, copied, compared,
 * dropped and walked. A block is a 32-bit byte count that includes itself, followed by 16-bit
 * words; an instruction is a code word, a length word in bytes that also counts these two words,
 * then its operands. For the walks, a Recorder travels through InstrWalk as an integer handle, and
 * the record callback logs each word with its role and can refuse one. The walk helper gathers the
 * visits, the result and the printed text, so one table row can state all three.
 */
#include "outline/instr_block.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// A heap block of exactly L bytes (so ASan sees any read past it): the
// length word, then the given 16-bit words.
void *make_block(uint32_t len, const std::vector<uint16_t> &words)
{
    // The length word itself needs four bytes, so lengths 0 to 3 still get a 4-byte buffer while
    // the stored word keeps the small value.
    std::size_t bytes = len < 4 ? 4 : len;
    auto *b = static_cast<unsigned char *>(std::calloc(1, bytes));
    std::memcpy(b, &len, 4);
    // Words that don't fit are cut off: length 4 with {1, 4} copies nothing, length 8 copies both.
    // The subtraction can't wrap because bytes is at least 4.
    std::size_t n = std::min(words.size(), (bytes - 4) / 2);
    if (n)
        std::memcpy(b + 4, words.data(), 2 * n);
    return b;
}

// A well-formed block: L is computed from the words.
void *block_of(const std::vector<uint16_t> &words)
{
    // The count includes its own four bytes, so six words give 16 and an empty list gives 4.
    return make_block(static_cast<uint32_t>(4 + 2 * words.size()), words);
}

struct Visit {
    int32_t role;
    uint16_t word;
    bool operator==(const Visit &o) const { return role == o.role && word == o.word; }
};

struct Recorder {
    std::vector<Visit> seen;
    // Visit indexes start at 0, so -1 refuses nothing.
    int refuse_at = -1; // index of the visit to refuse
    // Any nonzero value refuses; 7 is easy to recognise when it comes back as the result of the
    // walk.
    int32_t refusal = 7;
};

// Logs the visit before deciding on it, so a refused word is still the last entry in seen.
int32_t record(intptr_t user, int32_t role, uint16_t word)
{
    auto *r = reinterpret_cast<Recorder *>(user);
    // Taken before the push, so the first visit has index 0.
    int idx = static_cast<int>(r->seen.size());
    r->seen.push_back({role, word});
    return idx == r->refuse_at ? r->refusal : 0;
}

struct WalkResult {
    std::vector<Visit> seen;
    int32_t result;
    std::string out;
};

// The walk reports malformed blocks on stdout, hence the capture around the call. The recorder is
// a local whose address is valid only inside this function, so its visits are copied into the
// result.
WalkResult walk(void *block, int refuse_at = -1)
{
    Recorder r;
    r.refuse_at = refuse_at;
    testing::internal::CaptureStdout();
    int32_t res = InstrWalk(block, reinterpret_cast<intptr_t>(&r), record);
    std::string out = testing::internal::GetCapturedStdout();
    return {r.seen, res, out};
}

} // namespace

TEST(InstrBlock, LengthCountsOnlyAboveThree)
{
    EXPECT_EQ(InstrBlockLength(nullptr), 0u);
    // Length words 0 to 3 read as 0, and 4 is the smallest that counts. The largest value must
    // come back unchanged, which rules out a detour through a signed type.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 4}, {16, 16}, {0xffffffffu, 0xffffffffu}};
    for (auto [word, expect] : cases) {
        uint32_t w = word;
        EXPECT_EQ(InstrBlockLength(&w), expect) << word;
    }
}

TEST(InstrBlock, LengthReadsAnUnalignedBlock)
{
    // With the buffer aligned to 4, buf + 1 is certain to be misaligned.
    alignas(4) unsigned char buf[12] = {};
    uint32_t len = 8;
    std::memcpy(buf + 1, &len, 4);
    EXPECT_EQ(InstrBlockLength(buf + 1), 8u);
}

TEST(InstrBlock, CopyReplacesFreesAndClears)
{
    EXPECT_EQ(InstrBlockCopy(nullptr, nullptr), 0);

    void *src = block_of({3, 8, 5, 2});
    void *dst = block_of({1, 4});

    // Copying replaces the old block (LSan would report it if it leaked).
    ASSERT_EQ(InstrBlockCopy(&dst, src), 0);
    ASSERT_NE(dst, nullptr);
    EXPECT_NE(dst, src);
    EXPECT_EQ(InstrBlockCompare(dst, src), 0);

    // Copying an equal block onto itself gives an equal, separate block.
    void *before = dst;
    // Slot and source are the same block here, so the copy must be filled before the old block is
    // freed.
    ASSERT_EQ(InstrBlockCopy(&dst, dst), 0);
    EXPECT_NE(dst, before);
    EXPECT_EQ(InstrBlockCompare(dst, src), 0);

    // An absent source (null or a length word of 3 or less) empties dst.
    void *short_block = make_block(3, {});
    ASSERT_EQ(InstrBlockCopy(&dst, short_block), 0);
    EXPECT_EQ(dst, nullptr);
    // The previous copy left dst null; a new block gives the null source something to free.
    dst = block_of({});
    ASSERT_EQ(InstrBlockCopy(&dst, nullptr), 0);
    EXPECT_EQ(dst, nullptr);

    std::free(short_block);
    InstrBlockFree(&src);
    EXPECT_EQ(src, nullptr);
    InstrBlockFree(&src); // a second free does nothing
}

TEST(InstrBlock, CopyThatCannotBeHadKeepsTheOldBlock)
{
    // A length word beyond what the allocator can serve.
    uint32_t huge = 0x80000000u;
    void *dst = block_of({1, 4});
    void *old = dst;
    testing::internal::CaptureStderr();
    // Only the four bytes of huge exist, so the call must give up at the allocation, before it
    // reads a body. The size is printed unsigned: 0x80000000 is 2147483648.
    EXPECT_EQ(InstrBlockCopy(&dst, &huge), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "<zyvmalloc> malloc failed for 2147483648 bytes\n");
    EXPECT_EQ(dst, old);
    InstrBlockFree(&dst);
}

TEST(InstrBlock, CompareByLengthThenBytes)
{
    // The table owns its blocks and the loop frees them after use. Lengths of 3 or less all count
    // as 0 and so equal null, whereas an empty block has length 4 and differs from null.
    struct Case {
        const char *name;
        void *a, *b;
        int32_t expect;
    } cases[] = {
        {"both null", nullptr, nullptr, 0},
        {"null vs length 3", nullptr, make_block(3, {}), 0},
        {"length 0 vs length 2", make_block(0, {}), make_block(2, {}), 0},
        {"null vs empty", nullptr, block_of({}), 1},
        {"equal", block_of({3, 8, 5, 2}), block_of({3, 8, 5, 2}), 0},
        {"one word differs", block_of({3, 8, 5, 2}), block_of({3, 8, 5, 3}), 1},
        {"lengths differ", block_of({1, 4}), block_of({1, 4, 0}), 1},
    };
    for (auto &c : cases) {
        EXPECT_EQ(InstrBlockCompare(c.a, c.b), c.expect) << c.name;
        // The swapped call expects the same value: the result says equal or different and gives no
        // order.
        EXPECT_EQ(InstrBlockCompare(c.b, c.a), c.expect) << c.name;
        std::free(c.a);
        std::free(c.b);
    }
}

TEST(InstrBlock, DropEmptyFreesOnlyBlocksWithoutInstructions)
{
    // Lengths 2 and 4 leave no room for an instruction. Length 8 holds exactly one, code 1 with
    // length 4, and must survive.
    const std::pair<uint32_t, bool> cases[] = {{2, true}, {4, true}, {8, false}};
    for (auto [len, dropped] : cases) {
        void *b = make_block(len, {1, 4});
        InstrBlockDropEmpty(&b);
        EXPECT_EQ(b == nullptr, dropped) << len;
        // A dropped block has left b null, which free accepts.
        std::free(b);
    }
    void *none = nullptr;
    InstrBlockDropEmpty(&none);
    InstrBlockDropEmpty(nullptr);
}

TEST(InstrBlock, ElementSizesAndRolesByCode)
{
    // The size is in bytes and each role covers one 16-bit word, so code 15 with 8 bytes has the
    // four roles 8, 7, 20 and 18.
    struct Case {
        int32_t code;
        uint16_t size;
        std::vector<int32_t> roles;
    } cases[] = {
        {1, 2, {3}},          {21, 2, {3}},          {3, 4, {3, 17}},
        {8, 4, {3, 17}},      {4, 6, {3, 4, 19}},    {19, 6, {3, 4, 19}},
        {6, 2, {5}},          {7, 2, {5}},           {13, 2, {6}},
        {14, 4, {6, 17}},     {15, 8, {8, 7, 20, 18}}, {16, 6, {9, 10, 20}},
        {17, 6, {11, 12, 21}}, {22, 8, {15, 16, 13, 14}}, {26, 8, {15, 16, 13, 14}},
    };
    for (auto &c : cases) {
        EXPECT_EQ(JJRecordElementSize(c.code), c.size) << c.code;
        // One role per 16-bit word of an element, 0 past it.
        ASSERT_EQ(c.roles.size(), c.size / 2u) << c.code;
        for (std::size_t k = 0; k < c.roles.size(); ++k)
            EXPECT_EQ(InstrWordRole(c.code, static_cast<int32_t>(k)), c.roles[k]) << c.code;
        EXPECT_EQ(InstrWordRole(c.code, static_cast<int32_t>(c.roles.size())), 0) << c.code;
    }
    // Codes outside the known range get element size 1, so that any operand length divides evenly,
    // and role 22 for their words.
    for (int32_t bad : {0, 27, 300, -1}) {
        EXPECT_EQ(JJRecordElementSize(bad), 1) << bad;
        EXPECT_EQ(InstrWordRole(bad, 0), 22) << bad;
    }
}

TEST(InstrBlockWalk, VisitsEveryWordOfAWellFormedBlock)
{
    // In the expected visits role 1 marks a code word and role 2 a length word; operands carry the
    // role of their place in the element. With a second element the roles start over, as in the
    // code 15 row, where word 5 has role 8 again.
    struct Case {
        const char *name;
        std::vector<uint16_t> words;
        std::vector<Visit> expect;
    } cases[] = {
        {"two instructions, the second without operand",
         {3, 8, 5, 2, 1, 4},
         {{1, 3}, {2, 8}, {3, 5}, {17, 2}, {1, 1}, {2, 4}}},
        {"two elements of code 15",
         {15, 20, 1, 2, 3, 4, 5, 6, 7, 8},
         {{1, 15}, {2, 20}, {8, 1}, {7, 2}, {20, 3}, {18, 4},
          {8, 5}, {7, 6}, {20, 7}, {18, 8}}},
        {"code 4 then code 13",
         {4, 10, 9, 8, 7, 13, 6, 1},
         {{1, 4}, {2, 10}, {3, 9}, {4, 8}, {19, 7}, {1, 13}, {2, 6}, {6, 1}}},
        {"no instruction", {}, {}},
    };
    for (auto &c : cases) {
        void *b = block_of(c.words);
        WalkResult r = walk(b);
        EXPECT_EQ(r.seen, c.expect) << c.name;
        EXPECT_EQ(r.result, 0) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        std::free(b);
    }
    WalkResult none = walk(nullptr);
    EXPECT_TRUE(none.seen.empty());
    EXPECT_EQ(none.result, 0);
}

TEST(InstrBlockWalk, StopsAtMalformedOrRefusedWords)
{
    const std::string mismatch = "InstrLoopNext: instruction code block length mismatch\n";
    // A bad length is noticed before its word is visited: code 4 has 6-byte elements, and length 8
    // leaves 4 operand bytes, so only the code is seen. Such a walk prints a message yet returns
    // 0; only a refusal by the callback gives a nonzero result. Length 40 in a block with two
    // operands left is no error: the walk ends with the block.
    struct Case {
        const char *name;
        std::vector<uint16_t> words;
        // Counts code and length words too: index 3 in the operand row is the second operand, word
        // 2.
        int refuse_at;
        std::vector<Visit> expect;
        int32_t result;
        std::string out;
    } cases[] = {
        {"length not 4 plus elements", {4, 8, 1, 2, 1, 4}, -1, {{1, 4}}, 0, mismatch},
        {"length below 4", {1, 2, 1, 4}, -1, {{1, 1}}, 0, mismatch},
        {"refused code", {30, 4, 1, 4}, 0, {{1, 30}}, 7,
         "InstrLoopNext: invalid instruction code 30\n"},
        {"refused length", {1, 6, 9}, 1, {{1, 1}, {2, 6}}, 7, mismatch},
        {"refused operand stops silently", {3, 12, 1, 2, 3, 4, 1, 4}, 3,
         {{1, 3}, {2, 12}, {3, 1}, {17, 2}}, 7, ""},
        {"instruction longer than the block", {1, 40, 5, 6}, -1,
         {{1, 1}, {2, 40}, {3, 5}, {3, 6}}, 0, ""},
        {"unknown code accepted: word operands", {0, 6, 9, 1, 4}, -1,
         {{1, 0}, {2, 6}, {22, 9}, {1, 1}, {2, 4}}, 0, ""},
    };
    for (auto &c : cases) {
        void *b = block_of(c.words);
        WalkResult r = walk(b, c.refuse_at);
        EXPECT_EQ(r.seen, c.expect) << c.name;
        EXPECT_EQ(r.result, c.result) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        std::free(b);
    }
}

TEST(InstrBlockWalk, LoopNextDoesNotConsumeTheNextCode)
{
    Recorder r;
    InstrWalkState s;
    InstrLoopInit(&s, 3, INSTR_HOST_VERSION, reinterpret_cast<intptr_t>(&r), record);
    EXPECT_EQ(s.step_state, 1);
    EXPECT_EQ(s.version, INSTR_HOST_VERSION);
    // Code 1 with length 4 is a complete instruction without operands; the 2 is the code of the
    // next one.
    const uint16_t words[] = {1, 4, 2};
    EXPECT_EQ(InstrLoopNext(&s, &words[0]), 1);
    EXPECT_EQ(InstrLoopNext(&s, &words[1]), 1);
    EXPECT_EQ(s.word_index, 2);
    // The instruction is used up: the word stays for the next code.
    EXPECT_EQ(InstrLoopNext(&s, &words[2]), 1);
    EXPECT_EQ(s.word_index, 2);
    EXPECT_EQ(s.step_state, 1);
    // The caller has to offer the same word again. This time it is taken as the code, and the 0
    // returned here and by the call after it means that the loop has ended.
    EXPECT_EQ(InstrLoopNext(&s, &words[2]), 0);
    EXPECT_EQ(s.code, 2);
    EXPECT_EQ(InstrLoopNext(&s, &words[2]), 0);
}
