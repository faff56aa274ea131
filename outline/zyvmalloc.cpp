#include "outline/zyvmalloc.h"

#include <cstdio>
#include <cstdlib>

void *zyvmalloc(int32_t size)
{
    // A negative size cannot be satisfied; report it as the unsigned request
    // the message format shows instead of wrapping into a huge allocation.
    if (size < 0) {
        std::fprintf(stderr, "<zyvmalloc> malloc failed for %lu bytes\n",
                     static_cast<unsigned long>(static_cast<uint32_t>(size)));
        return nullptr;
    }
    std::size_t n = size == 0 ? 1 : static_cast<std::size_t>(size);
    void *p = std::calloc(1, n);
    if (!p)
        std::fprintf(stderr, "<zyvmalloc> malloc failed for %lu bytes\n",
                     static_cast<unsigned long>(size));
    return p;
}

void *alloc_zeroed(std::size_t size)
{
    return std::calloc(size, 1);
}

void free_and_null(void **p)
{
    if (p && *p) {
        std::free(*p);
        *p = nullptr;
    }
}
