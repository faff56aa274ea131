/*
 * Writes a character's contours as one SVG path element, turning point types into move, curve and
 * line commands and flipping y.
 */
#include "plot/plot_text.h"
#include "plot/plot_writers.h"

// y is flipped as 1000 - y so the glyph stands upright on the 1200 x 1200
// canvas without a transform.
int plot_svg_contours(FILE *stream, const int16_t *types, const float *x, const float *y,
                      int32_t count, const char *colour)
{
    plot_text out(stream);
    out.s("<path stroke=\"").s(colour).s("\" stroke-width=\"1\" fill=\"none\" d=\"");
    for (int32_t k = 0; k < count; ++k) {
        const int32_t px = plot_coord(x[k]), py = 1000 - plot_coord(y[k]);
        if (types[k] == 12) {
            out.s("M ").d(px).s(" ").d(py).s(" ");
        } else if (types[k] == 14 && k + 2 < count) {
            // Type 14 uses three points, so k + 2 must lie inside the arrays; with fewer left, the
            // points are drawn as lines.
            out.s("C ").d(px).s(" ").d(py).s(" ").d(plot_coord(x[k + 1])).s(" ");
            out.d(1000 - plot_coord(y[k + 1])).s(" ").d(plot_coord(x[k + 2])).s(" ");
            out.d(1000 - plot_coord(y[k + 2])).s(" ");
            // The loop's own ++k completes the step of three.
            k += 2;
        } else if (types[k] == 13 || types[k] == 15 || types[k] == 14 || k == count - 1) {
            out.s("L ").d(px).s(" ").d(py).s(" ");
        }
    }
    out.s("\"/>\n");
    return 0;
}
