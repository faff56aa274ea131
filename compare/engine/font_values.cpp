/*
 * Reads numbers out of Type 1 font data in two forms. GetVals finds a keyword in text and collects
 * the integers of the bracketed list after it, using read_long, which stays within the given range
 * and so needs no terminating zero. decodeGlyphEntry walks charstring bytes and adds a number pair
 * to the entry's stem lists through append_pair for each stem operator. Those lists come from the
 * caller's pool, or from realloc when the pool is null.
 */
#include "compare/engine/font_values.h"

#include "type1/t1_font.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

inline bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// strtol with base 10 over [p, end): white space, optional sign, digits.
// Returns false when no number starts at p (*stop = p).  Out-of-range values
// saturate like strtol's do.
bool read_long(const char *p, const char *end, int64_t *value, const char **stop)
{
    const char *q = p;
    while (q < end && is_space(*q))
        ++q;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-'))
        negative = *q++ == '-';
    if (q >= end || !is_digit(*q)) {
        *stop = p;
        return false;
    }
    uint64_t mag = 0;
    // The negative limit is one larger so that INT64_MIN can be reached. Once mag hits the limit
    // it stays there, while the remaining digits are still consumed.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    for (; q < end && is_digit(*q); ++q) {
        const uint64_t d = uint64_t(*q - '0');
        mag = mag > (limit - d) / 10 ? limit : mag * 10 + d;
    }
    *value = negative ? (mag == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(mag))
                      : int64_t(mag);
    *stop = q;
    return true;
}

// Stem pairs grow by doubling; the count stays the number of pairs.  From a
// pool, a grown list is a copy and the old block stays with the pool.
bool append_pair(int32_t **pairs, int32_t *count, int32_t a, int32_t b, mem_pool *pool)
{
    const int32_t n = *count;
    // No capacity is stored: a full block is recognised by the count alone. At n = 4 the list
    // moves to room for 8 pairs, and n = 5 to 7 need no allocation.
    if (n == 0 || (n >= 4 && (n & (n - 1)) == 0)) {  // blocks of 4, 8, 16, ... pairs
        const size_t cap = n == 0 ? 4 : size_t(n) * 2;
        void *p;
        if (pool != nullptr) {
            p = mem_pool_alloc(pool, cap * 2 * sizeof(int32_t));
            if (p != nullptr && n > 0)
                memcpy(p, *pairs, size_t(n) * 2 * sizeof(int32_t));
        } else {
            p = realloc(*pairs, cap * 2 * sizeof(int32_t));
        }
        // Pointer and count are still untouched here, so the old list remains valid after a
        // failure.
        if (p == nullptr)
            return false;
        *pairs = static_cast<int32_t *>(p);
    }
    (*pairs)[2 * n] = a;
    (*pairs)[2 * n + 1] = b;
    *count = n + 1;
    return true;
}

}  // namespace

int GetVals(const char *data, int32_t length, const char *keyword, int32_t *values,
            int32_t capacity, int32_t *count)
{
    *count = 0;
    if (data == nullptr || keyword == nullptr || length <= 0)
        return 1;
    const int32_t klen = static_cast<int32_t>(strlen(keyword));
    const char *hit = reinterpret_cast<const char *>(
        find_keyword(reinterpret_cast<const unsigned char *>(data), length, keyword, klen));
    if (hit == nullptr)
        return 1;
    const char *end = data + length;
    const char *p = hit + klen;
    if (p >= end)
        return 1;

    // This pass only checks the form and stops once both brackets are seen, so text after the list
    // does not matter. In "[50 60] def" it never reaches the "d", whereas "50 def" without
    // brackets returns 1.
    const char *open = nullptr, *close = nullptr;
    bool digit = false;
    for (; p < end; ++p) {
        const char c = *p;
        if (c == '[' || c == '{')
            open = p;
        else if (c == ']' || c == '}')
            close = p;
        else if (c == ' ' || c == '+' || c == '-')
            ;
        else if (is_digit(c))
            digit = true;
        else
            return 1;
        if (open != nullptr && close != nullptr)
            break;
    }
    if (!digit || open == nullptr)
        return 1;

    const char *q = open + 1;
    for (;;) {
        int64_t v = 0;
        const char *stop = q;
        if (!read_long(q, end, &v, &stop))
            return 0;
        // The values that fitted stay in the array and *count equals capacity, although the result
        // is 1.
        if (*count >= capacity) {
            fputs("GetVals buffer Overflow !\n", stderr);
            return 1;
        }
        values[(*count)++] = static_cast<int32_t>(v);
        // In "[10 20]" reading 20 stops at the bracket and ends here; in "[10 20 ]" the next
        // read_long finds no digit and ends the loop instead.
        if (close == nullptr || stop >= close)
            return 0;
        q = stop;
    }
}

int decodeGlyphEntry(const uint8_t *bytes, int32_t length, ssi_entry *entry, mem_pool *pool)
{
    // On a failed allocation the lists go back to what they held before.
    const int32_t hcount = entry->hstem_count, vcount = entry->vstem_count;
    // The last two numbers, older first: bytes 149 159 1 give a = 10, b = 20 and the hstem pair
    // (10, 20).
    int32_t a = 0, b = 0;
    for (int32_t i = 0; bytes != nullptr && i < length; ++i) {
        const uint8_t v = bytes[i];
        int32_t number;
        if (v >= 32 && v <= 246) {
            number = int32_t(v) - 139;
        } else if (v >= 247 && v <= 254) {
            // A number cut off by the end of the data ends decoding; the stems found so far are
            // kept and the result is 0.
            if (i + 1 >= length)
                break;
            const int32_t w = bytes[++i];
            // Two-byte numbers continue where the one-byte range of -107 to 107 ends: 247 0 gives
            // 108, 250 255 gives 1131, and 251 0 gives -108.
            number = v <= 250 ? (int32_t(v) - 247) * 256 + w + 108
                              : -(int32_t(v) - 251) * 256 - w - 108;
        } else if (v == 255) {
            if (i + 4 >= length)
                break;
            const uint32_t u = uint32_t(bytes[i + 1]) << 24 | uint32_t(bytes[i + 2]) << 16 |
                               uint32_t(bytes[i + 3]) << 8 | uint32_t(bytes[i + 4]);
            number = static_cast<int32_t>(u);
            i += 4;
        } else {
            if (v == 1) {
                if (!append_pair(&entry->hstems, &entry->hstem_count, a, b, pool)) {
                    // Resetting the counts is enough, since new pairs are only appended behind the
                    // old ones; grown blocks stay with the entry.
                    entry->hstem_count = hcount;
                    entry->vstem_count = vcount;
                    return 100;
                }
            } else if (v == 3) {
                if (!append_pair(&entry->vstems, &entry->vstem_count, a, b, pool)) {
                    entry->hstem_count = hcount;
                    entry->vstem_count = vcount;
                    return 100;
                }
            } else if (v == 12) {
                // Without the skip, a second byte of 1 or 3 would be taken for a stem operator.
                ++i;  // the escaped operator's second byte
            }
            continue;
        }
        a = b;
        b = number;
    }
    return 0;
}
