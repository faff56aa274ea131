// PS difference plots.
#include "plot/plot_writers.h"

#include "outline/point_types.h"
#include "plot/plot_text.h"

// fputs does no formatting, so the doubled percent signs reach the file as they are. The page
// count is put off with (atend) until plot_ps_trailer. Translating before scaling keeps the offset
// unscaled: the point (1000, 1000) lands at (700, 800).
int plot_ps_header(FILE *stream)
{
    fputs("%!\n"
          "%%Pages: (atend)\n"
          "%%BeginProcSet: ZYV plot-procs 1.0\n"
          "/L {lineto} bind def\n"
          "/M {moveto} bind def\n"
          "/S {stroke} bind def\n"
          "/C {curveto} bind def\n"
          "/T {show} bind def\n"
          "%%EndProcSet: ZYV plot-procs 1.0\n"
          "/Courier findfont 25.00 scalefont setfont\n"
          "%%Page: 1 1\n"
          "0 setlinewidth\n"
          "100 200 translate\n"
          "0.6 0.6 scale\n",
          stream);
    return 0;
}

// Each segment is stroked on its own and the path restarts at its end, so a
// contour needs no closepath: its closing point draws the last segment.
int plot_ps_contours(FILE *stream, const int16_t *types, const float *x, const float *y,
                     int32_t count)
{
    // The destructor flushes the buffer on return, so the text is in the stream before the trailer
    // closes it.
    plot_text out(stream);
    for (int32_t k = 0; k < count; ++k) {
        const int32_t px = plot_coord(x[k]), py = plot_coord(y[k]);
        char *p = out.room(plot_text::kRoom);  // a line: at most six numbers
        if (types[k] == kStart) {
            p = put_decimal(p, px);
            *p++ = ' ';
            p = put_literal(put_decimal(p, py), " M\n");
        } else if (types[k] == kCurve && k + 2 < count) {
            // A curve takes three points: two controls and the end. The end is written twice
            // because S clears the current path and M must set the point again. Eight numbers of
            // at most 11 bytes and 14 bytes of separators make 102, within kRoom.
            const int32_t ex = plot_coord(x[k + 2]), ey = plot_coord(y[k + 2]);
            const int32_t numbers[] = {px, py, plot_coord(x[k + 1]), plot_coord(y[k + 1]), ex};
            for (int32_t v : numbers) {
                p = put_decimal(p, v);
                *p++ = ' ';
            }
            p = put_literal(put_decimal(p, ey), " C S ");
            p = put_decimal(p, ex);
            *p++ = ' ';
            p = put_literal(put_decimal(p, ey), " M\n");
            k += 2;
        } else if (types[k] == kCorner || types[k] == kTangent || types[k] == kCurve ||
                   k == count - 1) {
            // A curve point with fewer than two points after it also ends up here and is drawn as
            // a line.
            p = put_decimal(p, px);
            *p++ = ' ';
            p = put_literal(put_decimal(p, py), " L S ");
            p = put_decimal(p, px);
            *p++ = ' ';
            p = put_literal(put_decimal(p, py), " M\n");
        }
        // For a point that wrote nothing, p is still the start of the room, so the buffer does not
        // grow.
        out.advance(p);
    }
    return 0;
}

// With x 100, y 200 and h 3 the corners are (97, 203), (103, 203), (103, 197) and (97, 197).
static void ps_square(plot_text &out, int32_t x, int32_t y, int32_t h)
{
    out.d(x - h).s(" ").d(y + h).s("  M\n");
    out.d(x + h).s(" ").d(y + h).s("  L\n");
    out.d(x + h).s(" ").d(y - h).s("  L\n");
    out.d(x - h).s(" ").d(y - h).s("  L\n");
    out.s("closepath stroke \n");
}

int plot_ps_marks(FILE *stream, const int16_t *types, const float *x, const float *y,
                  int32_t count, const int16_t *flags)
{
    plot_text out(stream);
    for (int32_t k = 0; k < count; ++k) {
        // A nonzero flag suppresses the mark.
        if (flags[k] != 0)
            continue;
        const int32_t px = plot_coord(x[k]), py = plot_coord(y[k]);
        ps_square(out, px, py, 3);
        if (types[k] == kStart)
            ps_square(out, px, py, 2);
    }
    return 0;
}

int plot_ps_trailer(FILE **stream, int32_t pages)
{
    if (stream == nullptr || *stream == nullptr)
        return 0;
    // The literal's 28 bytes, up to 11 for the number and the newline make 40, so the text fits.
    char text[48];
    char *p = put_literal(text, "showpage\n%%Trailer\n%%Pages: ");
    p = put_decimal(p, pages);
    *p++ = '\n';
    fwrite(text, 1, size_t(p - text), *stream);
    // Clearing the caller's pointer afterwards makes a second call return at the check above.
    fclose(*stream);
    *stream = nullptr;
    return 0;
}
