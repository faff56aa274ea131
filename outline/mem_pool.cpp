#include "outline/mem_pool.h"

#include "outline/zyvmalloc.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_ASAN 1
#endif
#endif

#if defined(POOL_ASAN)
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
// A poisoned gap after each block, so that a read past a block's end is
// caught as it would be between heap blocks.
const std::size_t kRedzone = 32;
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
const std::size_t kRedzone = 0;
#endif

namespace {

const std::size_t kAlign = 16;
const std::size_t kLargePage = std::size_t(2) << 20;
const std::size_t kChunkSize = std::size_t(8) << 20;

} // namespace

struct mem_pool_chunk {
    mem_pool_chunk *next;
    void *mapping;           // what the system gave, for giving it back
    std::size_t mapping_size;
    std::size_t size;        // bytes from this header to the chunk's end
    std::size_t used;        // bytes from this header to the first free one
};

namespace {

const std::size_t kHeader = (sizeof(mem_pool_chunk) + kAlign - 1) & ~(kAlign - 1);

mem_pool_chunk *new_chunk(std::size_t size)
{
    mem_pool_chunk *c = nullptr;
#if defined(__linux__)
    // One large page of slack puts the chunk on a large-page boundary.
    if (size > SIZE_MAX - kLargePage)
        return nullptr;
    const std::size_t mapping_size = size + kLargePage;
    void *m = mmap(nullptr, mapping_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                   -1, 0);
    if (m == MAP_FAILED)
        return nullptr;
    const std::uintptr_t at =
        (reinterpret_cast<std::uintptr_t>(m) + kLargePage - 1) & ~std::uintptr_t(kLargePage - 1);
#if defined(MADV_HUGEPAGE)
    madvise(reinterpret_cast<void *>(at), size, MADV_HUGEPAGE);  // a hint: refusal is harmless
#endif
    c = reinterpret_cast<mem_pool_chunk *>(at);
    c->mapping = m;
    c->mapping_size = mapping_size;
#else
    void *m = std::calloc(1, size + kAlign);
    if (m == nullptr)
        return nullptr;
    c = reinterpret_cast<mem_pool_chunk *>(
        (reinterpret_cast<std::uintptr_t>(m) + kAlign - 1) & ~std::uintptr_t(kAlign - 1));
    c->mapping = m;
    c->mapping_size = size + kAlign;
#endif
    c->size = size;
    c->used = kHeader;
    POOL_POISON(reinterpret_cast<char *>(c) + kHeader, size - kHeader);
    return c;
}

void free_chunk(mem_pool_chunk *c)
{
    POOL_UNPOISON(reinterpret_cast<char *>(c) + kHeader, c->size - kHeader);
#if defined(__linux__)
    munmap(c->mapping, c->mapping_size);
#else
    std::free(c->mapping);
#endif
}

} // namespace

void mem_pool_init(mem_pool *pool)
{
    pool->chunks = nullptr;
}

void *mem_pool_alloc(mem_pool *pool, std::size_t size)
{
    if (size == 0)
        size = 1;
    if (size > SIZE_MAX / 2)
        return nullptr;
    const std::size_t need = ((size + kAlign - 1) & ~(kAlign - 1)) + kRedzone;
    mem_pool_chunk *c = pool->chunks;
    if (c == nullptr || c->size - c->used < need) {
        // A block larger than a chunk gets a chunk of its own.
        std::size_t chunk = kChunkSize;
        if (need > chunk - kHeader)
            chunk = (need + kHeader + kLargePage - 1) & ~(kLargePage - 1);
        mem_pool_chunk *fresh = new_chunk(chunk);
        if (fresh == nullptr)
            return nullptr;
        fresh->next = pool->chunks;
        pool->chunks = fresh;
        c = fresh;
    }
    char *p = reinterpret_cast<char *>(c) + c->used;
    c->used += need;
    POOL_UNPOISON(p, size);
    return p;  // never handed out before, so still zero
}

void mem_pool_release(mem_pool *pool)
{
    while (pool->chunks != nullptr) {
        mem_pool_chunk *c = pool->chunks;
        pool->chunks = c->next;
        free_chunk(c);
    }
}

void *mem_pool_or_heap(mem_pool *pool, std::size_t size)
{
    return pool != nullptr ? mem_pool_alloc(pool, size) : alloc_zeroed(size);
}
