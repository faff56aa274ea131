#include "plot/plot_writers.h"

int plot_svg_marks(FILE *stream, const int16_t *types, const float *x, const float *y,
                   int32_t count, const int16_t *flags, const char *colour)
{
    for (int32_t k = 0; k < count; ++k) {
        if (flags[k] != 0)
            continue;
        const int32_t px = plot_coord(x[k]), py = plot_coord(y[k]);
        fprintf(stream,
                "<path stroke=\"%s\" stroke-width=\"%d\" fill=\"none\" "
                "d=\"M %d %d L %d %d L %d %d L %d %d L %d %d \"/>\n",
                colour, types[k] == 12 ? 5 : 1, px - 3, 1003 - py, px + 3, 1003 - py, px + 3,
                997 - py, px - 3, 997 - py, px - 3, 1003 - py);
    }
    return 0;
}
