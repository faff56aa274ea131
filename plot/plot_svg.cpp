// SVG difference plots.
#include "plot/plot_writers.h"

#include "outline/point_types.h"
#include "plot/plot_text.h"

// The svg element opened here stays open until plot_svg_trailer writes its end tag, so the paths
// must come in between.
int plot_svg_header(FILE *stream)
{
    fputs("<?xml version=\"1.0\" standalone=\"no\" ?>\n"
          "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n"
          "\"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n"
          "<svg width=\"1200\" height=\"1200\" xmlns=\"http://www.w3.org/2000/svg\"\n"
          "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n",
          stream);
    return 0;
}

// y is flipped as 1000 - y so the glyph stands upright on the 1200 x 1200
// canvas without a transform.
int plot_svg_contours(FILE *stream, const int16_t *types, const float *x, const float *y,
                      int32_t count, const char *colour)
{
    plot_text out(stream);
    // One path element holds all the contours, and each M starts a new subpath in it. With count 0
    // the element is still written, with empty path data.
    out.s("<path stroke=\"").s(colour).s("\" stroke-width=\"1\" fill=\"none\" d=\"");
    for (int32_t k = 0; k < count; ++k) {
        // The coordinate is truncated first and flipped afterwards: y 700.9 becomes 700, then 300.
        const int32_t px = plot_coord(x[k]), py = 1000 - plot_coord(y[k]);
        if (types[k] == kStart) {
            out.s("M ").d(px).s(" ").d(py).s(" ");
        } else if (types[k] == kCurve && k + 2 < count) {
            out.s("C ").d(px).s(" ").d(py).s(" ").d(plot_coord(x[k + 1])).s(" ");
            out.d(1000 - plot_coord(y[k + 1])).s(" ").d(plot_coord(x[k + 2])).s(" ");
            out.d(1000 - plot_coord(y[k + 2])).s(" ");
            // Steps over the second control point and the end point, which the C command has
            // already used.
            k += 2;
        } else if (types[k] == kCorner || types[k] == kTangent || types[k] == kCurve ||
                   k == count - 1) {
            out.s("L ").d(px).s(" ").d(py).s(" ");
        }
    }
    out.s("\"/>\n");
    return 0;
}

int plot_svg_marks(FILE *stream, const int16_t *types, const float *x, const float *y,
                   int32_t count, const int16_t *flags, const char *colour)
{
    plot_text out(stream);
    for (int32_t k = 0; k < count; ++k) {
        if (flags[k] != 0)
            continue;
        const int32_t px = plot_coord(x[k]), py = plot_coord(y[k]);
        // Start points stand out by a stroke width of 5.
        out.s("<path stroke=\"").s(colour).s("\" stroke-width=\"").d(types[k] == kStart ? 5 : 1);
        // 1003 - py is the flipped py - 3, the lower edge. For the point (100, 700) the square
        // spans x 97 to 103 and y 303 to 297, and the last line returns to the first corner to
        // close it.
        out.s("\" fill=\"none\" d=\"M ").d(px - 3).s(" ").d(1003 - py).s(" L ").d(px + 3);
        out.s(" ").d(1003 - py).s(" L ").d(px + 3).s(" ").d(997 - py).s(" L ").d(px - 3);
        out.s(" ").d(997 - py).s(" L ").d(px - 3).s(" ").d(1003 - py).s(" \"/>\n");
    }
    return 0;
}

int plot_svg_trailer(FILE **stream)
{
    // A null stream, or one cleared by an earlier call, is left alone.
    if (stream == nullptr || *stream == nullptr)
        return 0;
    fputs("</svg>\n", *stream);
    fclose(*stream);
    *stream = nullptr;
    return 0;
}
