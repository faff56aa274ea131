// Directory of a block file header in memory: finding, stepping, storing,
// removing and shifting the (number, block, word) entries and the end
// position.
#include "fontfiles/charfiles/blk_file.h"

#include <cstdint>

namespace {

// A view onto the caller's header, not a copy: writes through h change it directly. L and n repeat
// what the header words say, so store moves both along, while remove updates only the header and
// leaves the view stale. The directory is a length word, two words of end position, then three
// words per entry; with di = 20, entry(2) is 29.
struct Dir {
    int16_t *h;
    int64_t L;
    int64_t di;  // index of d
    int64_t n;   // entries
    int64_t entry(int64_t i) const { return di + 3 + 3 * i; }
    int32_t stored(int64_t i) const { return h[entry(i)]; }
    int32_t number(int64_t i) const { return rwsblk_unsigned_number(stored(i)); }
    int64_t position(int64_t i) const { return running(h[entry(i) + 1], h[entry(i) + 2]); }
    // Blocks and words both count from 1, so with 2048 words a block, block 2 word 5 runs to 2053.
    // This gives positions in different blocks one order.
    static int64_t running(int64_t block, int64_t word) { return (block - 1) * BLK_WORDS + word; }
};

// A header whose part lengths do not hold together is refused before any
// entry is touched.
bool open_dir(int16_t *h, Dir *d)
{
    d->h = h;
    d->L = blk_u16(h, 0);
    d->di = blk_directory_index(h);
    if (d->di < 0)
        return false;
    int64_t len = blk_u16(h, d->di);
    // A length of 3 is an empty directory. The directory must also end exactly where the header
    // ends, because store appends at h + L and remove closes up to L.
    if (len < 3 || (len - 3) % 3 != 0 || d->di + len != d->L)
        return false;
    d->n = (len - 3) / 3;
    return true;
}

// Carries across one block border only, so the word may be at most one block out of range: block 3
// word 2050 becomes block 4 word 2, and block 3 word 0 becomes block 2 word 2048.
void carry(int64_t *block, int64_t *word)
{
    if (*word > BLK_WORDS) {
        *word -= BLK_WORDS;
        ++*block;
    } else if (*word < 1) {
        *word += BLK_WORDS;
        --*block;
    }
}

// Compares the raw signed words, so the caller converts the number to its stored form first. The
// first match wins; -1 means absent.
int64_t find(const Dir &d, int32_t stored)
{
    for (int64_t i = 0; i < d.n; ++i)
        if (d.stored(i) == stored)
            return i;
    return -1;
}

void give(const Dir &d, int64_t i, int32_t *number, int32_t *block, int32_t *word)
{
    if (number)
        *number = d.number(i);
    if (block)
        *block = d.h[d.entry(i) + 1];
    if (word)
        *word = d.h[d.entry(i) + 2];
}

// The entry whose key lies nearest beyond bound, upward or downward; 18
// when there is none.
template <typename Key>
int32_t give_nearest(const Dir &d, bool up, int64_t bound, int32_t *number, int32_t *block,
                     int32_t *word, Key key)
{
    // Entries are in no set order, so the whole list is scanned. The bound itself is excluded:
    // among 65, 70 and 90, going up from 65 gives 70. Of equal keys the first entry is kept.
    int64_t best = -1;
    for (int64_t i = 0; i < d.n; ++i) {
        const int64_t v = key(i);
        if ((up ? v > bound : v < bound) && (best < 0 || (up ? v < key(best) : v > key(best))))
            best = i;
    }
    if (best < 0)
        return BLK_NO_ENTRY;
    give(d, best, number, block, word);
    return 0;
}

// A number already present keeps its slot and gets only a new position; a new one is appended. The
// end position is left to the caller.
int32_t store(Dir &d, int32_t stored, int32_t block, int32_t word)
{
    int64_t i = find(d, stored);
    if (i < 0) {
        int64_t len = blk_u16(d.h, d.di);
        // Both lengths are unsigned 16-bit words. Testing them before the first write leaves a
        // full header unchanged.
        if (d.L + 3 > 65535 || len + 3 > 65535)
            return BLK_FULL;
        int16_t *e = d.h + d.L;
        e[0] = (int16_t)stored;
        // The entry count is also held outside the directory, and must change together with the
        // directory length and the header length.
        d.h[d.h[1] + 3] = (int16_t)(d.h[d.h[1] + 3] + 1);
        d.h[d.di] = (int16_t)(len + 3);
        d.h[0] = (int16_t)(d.L + 3);
        i = d.n++;
        d.L += 3;
    }
    d.h[d.entry(i) + 1] = (int16_t)block;
    d.h[d.entry(i) + 2] = (int16_t)word;
    return 0;
}

void remove(Dir &d, int64_t i)
{
    // The position has to be read before the entries move up over this one.
    int64_t at = d.position(i);
    bool last = true;
    for (int64_t k = 0; k < d.n; ++k)
        if (k != i && d.position(k) > at)
            last = false;
    // Only removing the record farthest into the file pulls the end back, to the word before its
    // start: a start at block 3 word 1 gives block 2 word 2048. Otherwise the end stays.
    if (last) {
        int64_t block = d.h[d.entry(i) + 1], word = d.h[d.entry(i) + 2] - 1;
        carry(&block, &word);
        d.h[d.di + 1] = (int16_t)block;
        d.h[d.di + 2] = (int16_t)word;
    }
    for (int64_t k = d.entry(i); k + 3 < d.L; ++k)
        d.h[k] = d.h[k + 3];
    d.h[d.L - 3] = d.h[d.L - 2] = d.h[d.L - 1] = 0;
    d.h[d.di] = (int16_t)(blk_u16(d.h, d.di) - 3);
    d.h[0] = (int16_t)(d.L - 3);
    d.h[d.h[1] + 3] = (int16_t)(d.h[d.h[1] + 3] - 1);
}

}  // namespace

void rwsblkdir(const int32_t *operation, int32_t *number, int32_t *block, int32_t *word,
               int16_t *header, const int32_t *shift, int32_t *status)
{
    int32_t st = 0;
    Dir d;
    if (!operation || !header || !open_dir(header, &d)) {
        if (status)
            *status = BLK_READ_FAILED;
        return;
    }
    const int32_t given = number ? *number : 0;
    const int32_t stored = rwsblk_stored_number(given);
    switch (*operation) {
    case BLK_DIR_FIND:
    case BLK_DIR_REMOVE: {
        int64_t i = find(d, stored);
        if (i < 0) {
            st = BLK_NO_ENTRY;
        } else {
            // The values are handed out first, since remove overwrites the entry.
            give(d, i, number, block, word);
            if (*operation == BLK_DIR_REMOVE)
                remove(d, i);
        }
        break;
    }
    case BLK_DIR_NEXT:
    case BLK_DIR_PREVIOUS:
        st = give_nearest(d, *operation == BLK_DIR_NEXT, given, number, block, word,
                          [&](int64_t i) { return (int64_t)d.number(i); });
        break;
    case BLK_DIR_STORE:
        st = store(d, stored, block ? *block : 0, word ? *word : 0);
        if (!st && number)
            *number = rwsblk_unsigned_number(stored);
        break;
    case BLK_DIR_SET_END:
        header[d.di + 1] = (int16_t)(block ? *block : 0);
        header[d.di + 2] = (int16_t)(word ? *word : 0);
        break;
    case BLK_DIR_GET_END:
        if (block)
            *block = header[d.di + 1];
        if (word)
            *word = header[d.di + 2];
        break;
    case BLK_DIR_FIRST_BY_POSITION:
    case BLK_DIR_NEXT_BY_POSITION: {
        // Starting below every possible position finds the first record; passing the returned
        // block and word back in steps to the next.
        const int64_t after = *operation == BLK_DIR_FIRST_BY_POSITION
                                  ? INT64_MIN
                                  : Dir::running(block ? *block : 0, word ? *word : 0);
        st = give_nearest(d, true, after, number, block, word,
                          [&](int64_t i) { return d.position(i); });
        break;
    }
    case BLK_DIR_SHIFT: {
        int64_t s = shift ? *shift : 0;
        // One block either way is the most that a single carry can bring back into range.
        if (s < -BLK_WORDS || s > BLK_WORDS) {
            st = BLK_FULL;
            break;
        }
        for (int64_t i = 0; i <= d.n; ++i) {
            // i == n: the end position
            int64_t at = i < d.n ? d.entry(i) + 1 : d.di + 1;
            int64_t b = header[at], w = header[at + 1] + s;
            carry(&b, &w);
            header[at] = (int16_t)b;
            header[at + 1] = (int16_t)w;
        }
        break;
    }
    case BLK_DIR_NEW_NUMBER: {
        int32_t most = 0;
        for (int64_t i = 0; i < d.n; ++i)
            if (d.number(i) > most)
                most = d.number(i);
        // One above both the given number and the highest in use: given 70 with 90 present yields
        // 91. Nothing is reserved until the number is stored.
        int64_t next = (int64_t)(given > most ? given : most) + 1;
        if (next >= 65535)
            st = BLK_FULL;
        else if (number)
            *number = (int32_t)next;
        break;
    }
    default:
        break;
    }
    if (status)
        *status = st;
}
