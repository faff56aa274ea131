// Builds a Type 1 font file from its decrypted form, encrypting as the font
// format does: every charstring with key 4330 (its lead bytes included), then
// the whole eexec part with key 55665.  A mutation of the decrypted form
// thus lands where it was made, instead of garbling every byte after it.
//
// Decrypted form: one byte that chooses the packing ('B' PFB segments, 'A'
// hexadecimal, anything else binary after eexec), then the font with its
// eexec part in clear.  That part runs from the line after "eexec" (its four
// lead bytes first) to the end of the line of the last "closefile"; the
// charstrings in it are the bytes after "<count> RD " or "<count> -| ", in
// clear unless /lenIV -1 says the font stores them so anyway.
#ifndef GW_FUZZ_T1_ENCRYPT_H
#define GW_FUZZ_T1_ENCRYPT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace t1fuzz {

const uint16_t kEexecKey = 55665;
const uint16_t kCharKey = 4330;

inline void encrypt(unsigned char *p, size_t n, uint16_t key)
{
    uint16_t r = key;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i] ^ (r >> 8));
        r = static_cast<uint16_t>((uint32_t(c) + r) * 52845u + 22719u);
        p[i] = c;
    }
}

// Start of the last occurrence of word in t[from, n), or n.
inline size_t find_last(const unsigned char *t, size_t from, size_t n, const char *word)
{
    const size_t w = std::strlen(word);
    for (size_t q = n; q >= from + w; --q)
        if (std::memcmp(t + q - w, word, w) == 0)
            return q - w;
    return n;
}

// lenIV as the last "/lenIV <n>" before position before gives it, 4 without.
inline long len_iv(const unsigned char *t, size_t before)
{
    const size_t s = find_last(t, 0, before, "/lenIV");
    if (s == before)
        return 4;
    size_t i = s + 6;
    while (i < before && t[i] == ' ')
        ++i;
    if (i + 1 < before && t[i] == '-' && t[i + 1] == '1')
        return -1;
    return 4;
}

// Encrypts each charstring of the private text t[0, n) in place.
inline void encrypt_charstrings(unsigned char *t, size_t n)
{
    size_t line = 0;
    int clear = -1; // decided at the first charstring
    for (size_t i = 0; i < n; ++i) {
        if (t[i] == '\r' || t[i] == '\n')
            line = i + 1;
        if (i < 3 || (t[i] != 'D' && t[i] != '|') || t[i - 2] != ' ' ||
            (t[i - 1] != 'R' && t[i - 1] != '-' && t[i - 1] != 'V'))
            continue;
        size_t d = i - 2;
        size_t count = 0;
        size_t digits = 0;
        while (d > 0 && t[d - 1] >= '0' && t[d - 1] <= '9') {
            --d;
            ++digits;
        }
        if (digits == 0)
            continue;
        for (size_t k = d; k < i - 2; ++k)
            count = count > n ? count : count * 10 + size_t(t[k] - '0');
        if (clear < 0)
            clear = len_iv(t, line) == -1;
        const size_t from = i + 2; // after the blank that ends the token
        if (from > n)
            break;
        const size_t len = count < n - from ? count : n - from;
        if (!clear)
            encrypt(t + from, len, kCharKey);
        i = from + len - 1;
    }
}

inline void put_segment(std::vector<unsigned char> &out, int type, const unsigned char *p,
                        size_t n)
{
    out.push_back(0x80);
    out.push_back(static_cast<unsigned char>(type));
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<unsigned char>((n >> (8 * k)) & 255));
    out.insert(out.end(), p, p + n);
}

// The font file of decrypted form data[0, size).
inline std::vector<unsigned char> font_from_clear(const uint8_t *data, size_t size)
{
    std::vector<unsigned char> out;
    if (size == 0)
        return out;
    const unsigned char form = data[0];
    std::vector<unsigned char> t(data + 1, data + size);
    const size_t n = t.size();
    size_t start = n; // after the first "eexec"
    for (size_t q = 0; q + 5 <= n; ++q)
        if (std::memcmp(t.data() + q, "eexec", 5) == 0) {
            start = q + 5;
            break;
        }
    if (start < n && (t[start] == '\r' || t[start] == '\n'))
        ++start;
    size_t end = n;
    if (start < n) {
        end = find_last(t.data(), start, n, "closefile");
        if (end < n) {
            end += 9;
            if (end < n && t[end] == '\r')
                ++end;
            if (end < n && t[end] == '\n')
                ++end;
        }
    }
    if (end - start > 4)
        encrypt_charstrings(t.data() + start + 4, end - start - 4);
    encrypt(t.data() + start, end - start, kEexecKey);

    if (form == 'B') {
        put_segment(out, 1, t.data(), start);
        put_segment(out, 2, t.data() + start, end - start);
        put_segment(out, 1, t.data() + end, n - end);
        out.push_back(0x80);
        out.push_back(3);
    } else if (form == 'A') {
        static const char hex[] = "0123456789abcdef";
        out.assign(t.begin(), t.begin() + long(start));
        for (size_t i = start; i < end; ++i) {
            out.push_back(static_cast<unsigned char>(hex[t[i] >> 4]));
            out.push_back(static_cast<unsigned char>(hex[t[i] & 15]));
            if ((i - start) % 32 == 31)
                out.push_back('\n');
        }
        out.push_back('\n');
        out.insert(out.end(), t.begin() + long(end), t.end());
    } else {
        out = t;
    }
    return out;
}

} // namespace t1fuzz

#endif
