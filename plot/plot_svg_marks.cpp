/*
 * Draws a 6 by 6 square path around each point whose flag is 0, with a thicker outline for type
 * 12.
 */
#include "plot/plot_text.h"
#include "plot/plot_writers.h"

int plot_svg_marks(FILE *stream, const int16_t *types, const float *x, const float *y,
                   int32_t count, const int16_t *flags, const char *colour)
{
    plot_text out(stream);
    for (int32_t k = 0; k < count; ++k) {
        if (flags[k] != 0)
            continue;
        const int32_t px = plot_coord(x[k]), py = plot_coord(y[k]);
        out.s("<path stroke=\"").s(colour).s("\" stroke-width=\"").d(types[k] == 12 ? 5 : 1);
        // 1003 - py and 997 - py are py - 3 and py + 3 after the flip; the fifth position repeats
        // the first.
        out.s("\" fill=\"none\" d=\"M ").d(px - 3).s(" ").d(1003 - py).s(" L ").d(px + 3);
        out.s(" ").d(1003 - py).s(" L ").d(px + 3).s(" ").d(997 - py).s(" L ").d(px - 3);
        out.s(" ").d(997 - py).s(" L ").d(px - 3).s(" ").d(1003 - py).s(" \"/>\n");
    }
    return 0;
}
