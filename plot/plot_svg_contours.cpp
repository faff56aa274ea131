#include "plot/plot_writers.h"

// y is flipped as 1000 - y so the glyph stands upright on the 1200 x 1200
// canvas without a transform.
int plot_svg_contours(FILE *stream, const int16_t *types, const float *x, const float *y,
                      int32_t count, const char *colour)
{
    fprintf(stream, "<path stroke=\"%s\" stroke-width=\"1\" fill=\"none\" d=\"", colour);
    for (int32_t k = 0; k < count; ++k) {
        const int32_t px = plot_coord(x[k]), py = 1000 - plot_coord(y[k]);
        if (types[k] == 12) {
            fprintf(stream, "M %d %d ", px, py);
        } else if (types[k] == 14 && k + 2 < count) {
            fprintf(stream, "C %d %d %d %d %d %d ", px, py, plot_coord(x[k + 1]),
                    1000 - plot_coord(y[k + 1]), plot_coord(x[k + 2]),
                    1000 - plot_coord(y[k + 2]));
            k += 2;
        } else if (types[k] == 13 || types[k] == 15 || types[k] == 14 || k == count - 1) {
            fprintf(stream, "L %d %d ", px, py);
        }
    }
    fputs("\"/>\n", stream);
    return 0;
}
