/*
 * The tests take blocks from a pool that is set up once with mem_pool_init, serves requests
 * through mem_pool_alloc and gives back its memory as a whole with mem_pool_release. They check
 * that blocks are zeroed, aligned to 16 and separate, that impossible sizes give null, and that a
 * null pool falls back to the heap.
 */
#include "outline/mem_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool all_zero(const void *p, std::size_t n)
{
    const unsigned char *b = static_cast<const unsigned char *>(p);
    for (std::size_t k = 0; k < n; ++k)
        if (b[k] != 0)
            return false;
    return true;
}

// Sizes around the chunk boundary and past it: every block is zero, aligned,
// and apart from every other one.
TEST(MemPool, BlocksAreZeroAlignedAndDisjoint)
{
    const std::size_t sizes[] = {0, 1, 15, 16, 17, 4096, 119236, std::size_t(2) << 20,
                                 (std::size_t(8) << 20) - 100, std::size_t(9) << 20, 3};
    mem_pool pool;
    mem_pool_init(&pool);
    struct block {
        unsigned char *p;
        std::size_t n;
    };
    std::vector<block> blocks;
    for (std::size_t n : sizes) {
        auto *p = static_cast<unsigned char *>(mem_pool_alloc(&pool, n));
        ASSERT_NE(p, nullptr) << n;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << n;
        // A request for 0 bytes must still yield one usable byte.
        const std::size_t used = n == 0 ? 1 : n;
        EXPECT_TRUE(all_zero(p, used)) << n;
        std::memset(p, 0xA5, used);
        blocks.push_back({p, used});
    }
    // Checked only after the last allocation, so that a later block reaching into an earlier one
    // shows up.
    for (const block &b : blocks)
        for (std::size_t k = 0; k < b.n; ++k)
            ASSERT_EQ(b.p[k], 0xA5) << "block of " << b.n << " overwritten at " << k;
    mem_pool_release(&pool);
    EXPECT_EQ(pool.chunks, nullptr);

    // Reused after release: fresh zero memory again.
    auto *p = static_cast<unsigned char *>(mem_pool_alloc(&pool, 4096));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(all_zero(p, 4096));
    mem_pool_release(&pool);
}

TEST(MemPool, RefusesSizesNoSystemCanGive)
{
    mem_pool pool;
    mem_pool_init(&pool);
    // Rounding this up to a multiple of 16 would wrap around to a tiny size; the pool must return
    // null instead.
    EXPECT_EQ(mem_pool_alloc(&pool, SIZE_MAX), nullptr);
    EXPECT_EQ(mem_pool_alloc(&pool, SIZE_MAX / 2 + 1), nullptr);
    // The refused requests leave the pool usable.
    EXPECT_NE(mem_pool_alloc(&pool, 10), nullptr);
    mem_pool_release(&pool);
}

TEST(MemPool, WithoutPoolTheHeapServes)
{
    void *p = mem_pool_or_heap(nullptr, 100);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(all_zero(p, 100));
    // Without a pool the caller owns the block and frees it singly.
    std::free(p);
}

#if defined(__SANITIZE_ADDRESS__)
// A read one past a pooled block is caught, as between heap blocks.
TEST(MemPoolDeathTest, ReadPastABlockIsCaught)
{
    // Blocks start at multiples of 16, so byte 24 of a 24-byte block can't belong to the next one.
    EXPECT_DEATH(
        {
            mem_pool pool;
            mem_pool_init(&pool);
            auto *p = static_cast<volatile char *>(mem_pool_alloc(&pool, 24));
            mem_pool_alloc(&pool, 24);
            (void)p[24];
        },
        "use-after-poison");
}
#endif

}  // namespace
