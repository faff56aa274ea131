// The outline libraries' allocator: zero-filled blocks, released with free()
// or free_and_null().
#pragma once

#include <cstdint>

// Zero-filled block of size bytes (0 counts as 1).  On failure prints
// "<zyvmalloc> malloc failed for %lu bytes\n" to stderr and returns null.
void *zyvmalloc(int32_t size);

// Zero-filled block of size bytes; null on failure, silently.
void *alloc_zeroed(std::size_t size);

// Frees *p when it is not null and leaves the owner's pointer null.
void free_and_null(void **p);

// Typed convenience so that callers need no cast to void **.
template <typename T>
inline void free_and_null(T **p)
{
    void *v = *p;
    free_and_null(&v);
    *p = static_cast<T *>(v);
}
