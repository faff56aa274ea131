// Text assembly for the plot writers: numbers and words go into a small
// buffer that reaches the stream in large pieces, since a plot has one short
// command per point.
#ifndef GW_PLOT_PLOT_TEXT_H
#define GW_PLOT_PLOT_TEXT_H

#include <cstdint>
#include <cstdio>
#include <cstring>

// Writes v as "%*d" with the given width so that the text ends just before
// end; returns where it begins.  end needs 11 + width bytes before it.
inline char *format_decimal(char *end, int32_t v, int width)
{
    char *p = end;
    uint32_t u = v < 0 ? 0u - uint32_t(v) : uint32_t(v);
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (v < 0)
        *--p = '-';
    while (end - p < width)
        *--p = ' ';
    return p;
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
        char tmp[12];
        char *e = tmp + sizeof tmp;
        for (const char *q = format_decimal(e, v, 0); q < e;)
            b[n++] = *q++;
        return *this;
    }

    FILE *f;
    size_t n = 0;
    char b[4096];
};

#endif
