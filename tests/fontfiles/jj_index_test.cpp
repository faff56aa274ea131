// Single characters of a JJ file: stepping through numbers, choosing a
// number and a place, replacing and deleting.
#include "jj_test_support.h"

using namespace jjtest;

namespace {

// Keeps one new file open in file mode for each test. Changes reach the disk with the call that
// makes them, so bytes() can look at the file without a save or close.
class JJIndex : public JJTest {
protected:
    void SetUp() override
    {
        JJTest::SetUp();
        ASSERT_EQ(jj_open(&f_, path("index.jj"), JJ_OP_CREATE, 0), 0);
    }
    void TearDown() override
    {
        jj_op(&f_, JJ_OP_CLOSE);
        JJTest::TearDown();
    }
    // Builds a random character in the file's work area and stores it with the given operation.
    // The word arrays are set to the file's own, so that its references match the file it goes
    // into. The number actually used comes back through out, which matters for JJ_REC_NEXT_FREE.
    int32_t put(uint32_t number, int32_t op = JJ_REC_REPLACE, int max_points = 12,
                uint32_t *out = nullptr)
    {
        make_char(&f_->work, number, rng_, max_points);
        f_->work.word_arrays = f_->words;
        uint32_t n = number;
        int32_t st = JJCharRecordOp(op, f_, &f_->work, &n);
        if (out)
            *out = n;
        return st;
    }
    JJIndexEntry entry(uint32_t number)
    {
        JJIndexEntry e{};
        // EXPECT is used because ASSERT needs a function that returns nothing. A missing number
        // reports a failure and gives an entry of zeros.
        EXPECT_EQ(GetActJJChar(f_, number, &e), 0) << number;
        return e;
    }
    std::vector<uint8_t> bytes() { return read_all(path("index.jj")); }

    JJFile *f_ = nullptr;
    std::mt19937 rng_{11};
};

TEST_F(JJIndex, StepsGoToTheNearestStoredNumber)
{
    // Stored out of order on purpose: the steps must go by number and not by position in the
    // index.
    for (uint32_t n : {5u, 3u, 9u})
        ASSERT_EQ(put(n), 0);
    struct Case {
        bool next;
        uint32_t from;
        int32_t status;
        uint32_t to;
    };
    // A step that finds nothing leaves the number as it was. The starting number need not be
    // stored itself: 100 steps back to 9 and 0 steps on to 3. The start near the top of the 32-bit
    // range must not wrap round to a low number.
    const Case cases[] = {
        {true, 5, 0, 9},  {true, 9, JJ_NO_CHAR, 9},   {false, 5, 0, 3},
        {false, 3, JJ_NO_CHAR, 3}, {true, 0, 0, 3}, {false, 0, JJ_NO_CHAR, 0},
        {false, 100, 0, 9}, {true, 4294967294u, JJ_NO_CHAR, 4294967294u},
    };
    for (const Case &c : cases) {
        uint32_t n = c.from;
        JJIndexEntry e{};
        int32_t st = c.next ? JJNextChar(f_, &n, &e) : JJPreviousChar(f_, &n, &e);
        EXPECT_EQ(st, c.status) << (c.next ? "next " : "previous ") << c.from;
        EXPECT_EQ(n, c.to) << c.from;
    }
}

TEST_F(JJIndex, NewNumbersAndExistingOnes)
{
    uint32_t got = 0;
    // The 77 passed in is ignored: an empty file gives 1. Later, with 1 and 9 stored, the answer
    // is 10, one above the highest number and not the gap at 2.
    ASSERT_EQ(put(77, JJ_REC_NEXT_FREE, 12, &got), 0);
    EXPECT_EQ(got, 1u);
    ASSERT_EQ(put(9), 0);
    ASSERT_EQ(put(0, JJ_REC_NEXT_FREE, 12, &got), 0);
    EXPECT_EQ(got, 10u);
    EXPECT_EQ(JJMaxNumber(f_), 10u);

    std::vector<uint8_t> before = bytes();
    EXPECT_EQ(put(9, JJ_REC_NEW), JJ_CHAR_EXISTS);
    // A refused new character must leave no trace on disk, neither data at the end nor an index
    // entry.
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(f_->char_count, 3);
}

TEST_F(JJIndex, ReplacedCharactersStayOrMoveByTheRoomThereIs)
{
    // Small characters first, so that the later ones with up to 30 points need more room than
    // these leave.
    ASSERT_EQ(put(1, JJ_REC_REPLACE, 3), 0);
    ASSERT_EQ(put(2, JJ_REC_REPLACE, 3), 0);
    JJIndexEntry first = entry(1), last = entry(2);
    ASSERT_LT(first.offset, last.offset);

    // The last character grows in place and lengthens the data area.
    ASSERT_EQ(put(2, JJ_REC_REPLACE, 30), 0);
    JJIndexEntry grown = entry(2);
    EXPECT_EQ(grown.offset, last.offset);
    EXPECT_GT(grown.length, last.length);
    EXPECT_EQ(f_->table[JJ_VQDT].length, grown.offset + grown.length);

    // The first has no room before the second: it goes to the end, and its
    // old data stays behind.
    std::vector<uint8_t> old = bytes();
    uint32_t at = f_->table[JJ_VQDT].offset + first.offset;
    std::vector<uint8_t> old_data(old.begin() + at, old.begin() + at + first.length);
    // The end of the data area before the call is where the character has to go when it no longer
    // fits.
    uint32_t end = f_->table[JJ_VQDT].length;
    ASSERT_EQ(put(1, JJ_REC_REPLACE, 30), 0);
    JJIndexEntry moved = entry(1);
    EXPECT_EQ(moved.offset, end);
    EXPECT_EQ(moved.index, first.index);
    std::vector<uint8_t> now = bytes();
    // Worked out again from the current start of VQDT, because the position in the file depends on
    // where the table lies now.
    at = f_->table[JJ_VQDT].offset + first.offset;
    EXPECT_EQ(std::vector<uint8_t>(now.begin() + at, now.begin() + at + first.length), old_data);

    // A shorter one fits where it is.
    ASSERT_EQ(put(1, JJ_REC_REPLACE, 2), 0);
    EXPECT_EQ(entry(1).offset, end);
}

TEST_F(JJIndex, DeletingMovesTheLastEntryIntoTheGap)
{
    for (uint32_t n : {4u, 5u, 6u})
        ASSERT_EQ(put(n), 0);
    JJIndexEntry gone = entry(4);
    // The character to delete stands in the first slot, so the last entry has a gap to fill.
    ASSERT_EQ(gone.index, 0u);
    std::vector<uint8_t> before = bytes();
    uint32_t at = f_->table[JJ_VQDT].offset + gone.offset;
    ASSERT_EQ(JJDeleteChar(f_, 4), 0);
    EXPECT_EQ(JJDeleteChar(f_, 4), JJ_NO_CHAR);
    EXPECT_EQ(f_->char_count, 2);
    // The last entry, number 6, is copied into slot 0 and the index gets shorter. The order of
    // entries therefore does not follow the numbers.
    EXPECT_EQ(JJEntryNumber(f_, 0), 6u);
    EXPECT_EQ(entry(6).index, 0u);

    // On disk: the count, the entry in slot 0 and the untouched data.
    std::vector<uint8_t> b = bytes();
    uint32_t fohd = 0, vqdr = 0, len = 0;
    ASSERT_TRUE(find_table(b, "FOHD", &fohd, &len));
    ASSERT_TRUE(find_table(b, "VQDR", &vqdr, &len));
    EXPECT_EQ(le32(b, fohd + 128), 2u);
    EXPECT_EQ(le32(b, vqdr), 6u);
    // Two entries of 12 bytes remain. The table's length in the directory must shrink together
    // with the count in FOHD.
    EXPECT_EQ(len, 24u);
    EXPECT_TRUE(std::equal(b.begin() + at, b.begin() + at + gone.length, before.begin() + at));
}

}  // namespace
