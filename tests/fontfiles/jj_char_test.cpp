/*
 * Checks allocation, growth and release of character records and of the paired word arrays.
 * Releasing empties the contents and nulls the pointers but leaves the outer struct, which the
 * caller then frees; this is why fields can still be read after a release.
 */
#include "fontfiles/charfiles/jj_char.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(JJRecords, NewCharHasCapacitiesAndAKindTable)
{
    JJChar *ch = NewJJChar(3, 40);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->contours.capacity, 3);
    EXPECT_EQ(ch->points.capacity, 40);
    EXPECT_EQ(ch->contours.count, 0);
    ASSERT_NE(ch->records, nullptr);
    // Kind and element size per entry.
    const struct {
        int kind;
        int size;
    } sizes[] = {{1, 2}, {3, 4}, {4, 6}, {13, 2}, {14, 4}, {15, 8}, {16, 6}, {19, 6}, {21, 2}, {26, 8}};
    for (auto s : sizes) {
        // Kinds count from 1, so kind k sits at index k - 1.
        EXPECT_EQ(ch->records[s.kind - 1].kind, s.kind);
        EXPECT_EQ(ch->records[s.kind - 1].element_size, s.size) << s.kind;
    }
    EXPECT_EQ(JJCharHasRecords(ch), 0);
    // Allocated with malloc because the table takes the buffer over and releases it below.
    ch->records[4].data = static_cast<uint16_t *>(std::malloc(12));
    ch->records[4].count = 2;
    EXPECT_EQ(JJCharHasRecords(ch), 1);
    FreeJJRecordTable(ch->records);
    EXPECT_EQ(ch->records[4].data, nullptr);
    EXPECT_EQ(JJCharHasRecords(ch), 0);
    FreeJJChar(ch);
    EXPECT_EQ(ch->records, nullptr);
    EXPECT_EQ(ch->points.types, nullptr);
    std::free(ch);
}

TEST(JJRecords, WordArraysGrowOnlyUpwards)
{
    JJWordArrays *w = NewJJWordArrays();
    ASSERT_NE(w, nullptr);
    struct Case {
        int32_t ask;
        int16_t want;
    };
    // 0, smaller and negative (as 16-bit) requests change nothing.
    const Case cases[] = {{4, 4}, {0, 4}, {2, 4}, {10, 10}, {0x18000, 10}, {-3, 10}};
    for (const Case &c : cases) {
        EXPECT_EQ(GrowJJWordArrays(&w[0], c.ask), 0);
        EXPECT_EQ(w[0].capacity, c.want) << c.ask;
    }
    // Index 9 is the last slot of capacity 10, so these writes need both arrays to have grown.
    w[0].first[9] = 7;
    w[0].second[9] = 8;
    EXPECT_EQ(GrowJJWordArrays(&w[1], 3), 0);
    // One call releases every pair of arrays in the block, here both w[0] and w[1].
    FreeJJWordArrays(w);
    EXPECT_EQ(w[0].capacity, 0);
    EXPECT_EQ(w[0].first, nullptr);
    EXPECT_EQ(w[1].second, nullptr);
    ClearJJWordArrays(w);
    std::free(w);
}
