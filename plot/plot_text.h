// Text assembly for the plot writers: numbers and words go into a small
// buffer that reaches the stream in large pieces, since a plot has one short
// command per point.
#ifndef GW_PLOT_PLOT_TEXT_H
#define GW_PLOT_PLOT_TEXT_H

#include <cstdint>
#include <cstdio>
#include <cstring>

// "00" to "99", two bytes each.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// 0..999 as "%d" (left-aligned in four bytes, with its length), "%3d" and
// "%03d": most numbers in a report or plot are one lookup.
struct digit_tables {
    char left[1000][4];
    uint8_t length[1000];
    char blank3[1000][3];
    char zero3[1000][3];
};

constexpr digit_tables make_digit_tables()
{
    digit_tables t{};
    for (int v = 0; v < 1000; ++v) {
        const char d[3] = {char('0' + v / 100), char('0' + v / 10 % 10), char('0' + v % 10)};
        const int skip = v < 10 ? 2 : v < 100 ? 1 : 0;  // leading zeros
        t.length[v] = uint8_t(3 - skip);
        for (int k = 0; k < 3; ++k) {
            t.zero3[v][k] = d[k];
            t.blank3[v][k] = k < skip ? ' ' : d[k];
            if (k >= skip)
                t.left[v][k - skip] = d[k];
        }
    }
    return t;
}

inline constexpr digit_tables kDigits = make_digit_tables();

// Writes v as "%d" at p; returns the end.  p needs 11 bytes.
inline char *put_decimal(char *p, int32_t v)
{
    uint32_t u = v < 0 ? 0u - uint32_t(v) : uint32_t(v);
    if (v < 0)
        *p++ = '-';
    if (u < 1000) {
        memcpy(p, kDigits.left[u], 4);
        return p + kDigits.length[u];
    }
    if (u < 1000000) {
        const uint32_t high = u / 1000;
        memcpy(p, kDigits.left[high], 4);
        p += kDigits.length[high];
        memcpy(p, kDigits.zero3[u % 1000], 3);
        return p + 3;
    }
    char tmp[10];
    char *q = tmp + sizeof tmp;
    while (u >= 100) {
        q -= 2;
        memcpy(q, kDigitPairs + 2 * (u % 100), 2);
        u /= 100;
    }
    if (u >= 10) {
        q -= 2;
        memcpy(q, kDigitPairs + 2 * u, 2);
    } else {
        *--q = char('0' + u);
    }
    const size_t len = size_t(tmp + sizeof tmp - q);
    memcpy(p, q, len);
    return p + len;
}

// Copies a string literal at p; returns the end.
template <size_t N>
inline char *put_literal(char *p, const char (&t)[N])
{
    memcpy(p, t, N - 1);
    return p + N - 1;
}

struct plot_text {
    explicit plot_text(FILE *stream) : f(stream) {}
    ~plot_text() { flush(); }
    plot_text(const plot_text &) = delete;
    plot_text &operator=(const plot_text &) = delete;

    void flush()
    {
        if (n > 0)
            fwrite(b, 1, n, f);
        n = 0;
    }
    plot_text &s(const char *t)
    {
        const size_t len = strlen(t);
        if (len > sizeof b - n) {
            flush();
            if (len > sizeof b) {
                fwrite(t, 1, len, f);
                return *this;
            }
        }
        memcpy(b + n, t, len);
        n += len;
        return *this;
    }
    // "%d"
    plot_text &d(int32_t v)
    {
        if (sizeof b - n < 12)
            flush();
        n = size_t(put_decimal(b + n, v) - b);
        return *this;
    }
    // Room for n more bytes (at most kRoom): write them at the pointer this
    // gives, then hand the end to advance().
    static const size_t kRoom = 256;
    char *room(size_t count)
    {
        if (sizeof b - n < count)
            flush();
        return b + n;
    }
    void advance(const char *end) { n = size_t(end - b); }

    FILE *f;
    size_t n = 0;
    char b[4096];
};

#endif
