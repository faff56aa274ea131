// Plot writers: one compared character's outlines into a PostScript or SVG
// file.  They only format text into an open stream and always give 0.
#ifndef GW_PLOT_PLOT_WRITERS_H
#define GW_PLOT_PLOT_WRITERS_H

#include <cmath>
#include <cstdint>
#include <cstdio>

int plot_ps_header(FILE *stream);
int plot_ps_contours(FILE *stream, const int16_t *types, const float *x, const float *y,
                     int32_t count);
int plot_ps_marks(FILE *stream, const int16_t *types, const float *x, const float *y,
                  int32_t count, const int16_t *flags);
int plot_ps_trailer(FILE **stream, int32_t pages);

int plot_svg_header(FILE *stream);
int plot_svg_contours(FILE *stream, const int16_t *types, const float *x, const float *y,
                      int32_t count, const char *colour);
int plot_svg_marks(FILE *stream, const int16_t *types, const float *x, const float *y,
                   int32_t count, const int16_t *flags, const char *colour);
int plot_svg_trailer(FILE **stream);

// Coordinate as written: truncated toward zero, held inside int range so a
// wild value can never make the conversion undefined.  The limit is far
// beyond any glyph coordinate and small enough that the writers' offsets
// (x + 3, 1003 - y) cannot overflow.
inline int32_t plot_coord(float v)
{
    const float limit = 1.0e9f;
    if (std::isnan(v))
        return 0;
    if (v > limit)
        return static_cast<int32_t>(limit);
    if (v < -limit)
        return -static_cast<int32_t>(limit);
    return static_cast<int32_t>(v);
}

#endif
