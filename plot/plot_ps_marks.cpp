/*
 * Draws a small square around each point whose flag is 0, and a second, smaller one inside it for
 * type 12.
 */
#include "plot/plot_text.h"
#include "plot/plot_writers.h"

static void ps_square(plot_text &out, int32_t x, int32_t y, int32_t h)
{
    // The path runs clockwise from the top left corner, and closepath adds the left edge.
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
        if (flags[k] != 0)
            continue;
        const int32_t px = plot_coord(x[k]), py = plot_coord(y[k]);
        ps_square(out, px, py, 3);
        if (types[k] == 12)
            ps_square(out, px, py, 2);
    }
    return 0;
}
