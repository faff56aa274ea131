// Blocks that live and die together: a font's buffer and tables, a
// comparison's work buffers.  The pool hands out zero-filled blocks from a
// few large chunks and gives all of them back at once.
//
// Chunks are reserved on 2 MB boundaries and marked for large pages where
// the system offers them, so that the first touch of a chunk costs one page
// fault per 2 MB instead of one per 4 KB.  Address space a chunk reserves but
// nobody touches costs nothing.
#pragma once

#include <cstddef>

struct mem_pool_chunk;

struct mem_pool {
    mem_pool_chunk *chunks; // newest first; blocks are cut from the head
};

// An empty pool; it reserves nothing until the first block.
void mem_pool_init(mem_pool *pool);

// A zero-filled block of size bytes (0 counts as 1), aligned to 16 bytes,
// valid until mem_pool_release.  Null when the system refuses the memory.
void *mem_pool_alloc(mem_pool *pool, std::size_t size);

// Gives every block back; the pool is empty again and can be reused.
void mem_pool_release(mem_pool *pool);

// A block from pool, or from the heap (released with free()) when pool is
// null: the choice the readers that accept a pool make.
void *mem_pool_or_heap(mem_pool *pool, std::size_t size);
