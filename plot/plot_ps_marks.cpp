#include "plot/plot_writers.h"

static void ps_square(FILE *stream, int32_t x, int32_t y, int32_t h)
{
    fprintf(stream, "%d %d  M\n", x - h, y + h);
    fprintf(stream, "%d %d  L\n", x + h, y + h);
    fprintf(stream, "%d %d  L\n", x + h, y - h);
    fprintf(stream, "%d %d  L\n", x - h, y - h);
    fputs("closepath stroke \n", stream);
}

int plot_ps_marks(FILE *stream, const int16_t *types, const float *x, const float *y,
                  int32_t count, const int16_t *flags)
{
    for (int32_t k = 0; k < count; ++k) {
        if (flags[k] != 0)
            continue;
        const int32_t px = plot_coord(x[k]), py = plot_coord(y[k]);
        ps_square(stream, px, py, 3);
        if (types[k] == 12)
            ps_square(stream, px, py, 2);
    }
    return 0;
}
