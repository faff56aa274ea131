#include "plot/plot_text.h"
#include "plot/plot_writers.h"

// Each segment is stroked on its own and the path restarts at its end, so a
// contour needs no closepath: its closing point draws the last segment.
int plot_ps_contours(FILE *stream, const int16_t *types, const float *x, const float *y,
                     int32_t count)
{
    plot_text out(stream);
    for (int32_t k = 0; k < count; ++k) {
        const int32_t px = plot_coord(x[k]), py = plot_coord(y[k]);
        if (types[k] == 12) {
            out.d(px).s(" ").d(py).s(" M\n");
        } else if (types[k] == 14 && k + 2 < count) {
            const int32_t ex = plot_coord(x[k + 2]), ey = plot_coord(y[k + 2]);
            out.d(px).s(" ").d(py).s(" ").d(plot_coord(x[k + 1])).s(" ").d(plot_coord(y[k + 1]));
            out.s(" ").d(ex).s(" ").d(ey).s(" C S ").d(ex).s(" ").d(ey).s(" M\n");
            k += 2;
        } else if (types[k] == 13 || types[k] == 15 || types[k] == 14 || k == count - 1) {
            out.d(px).s(" ").d(py).s(" L S ").d(px).s(" ").d(py).s(" M\n");
        }
    }
    return 0;
}
