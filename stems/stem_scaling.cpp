// Scaling passes of the engine core: in the stem-preserving scaling mode
// the outline reaches the core already scaled, so the width limits and the
// length thresholds are scaled down with it.
#include "stems/stem_scaling.h"

#include "stems/stem_state.h"

#include <initializer_list>

void stem_scaling_limits(StemCoreWork *w)
{
    StemParams *params = w->params;
    const double fx = stem_scale_x(), fy = stem_scale_y();
    if (fx > 0) {
        for (double *v : {&w->x_limits[0], &w->x_limits[1], &w->zone_limits[0], &w->zone_limits[1]})
            *v /= fx;
        if (fx >= fy && fx > 1) {
            params->len150 /= fx;
            params->dist10 /= fx;
        }
    }
    if (fy > 0) {
        w->y_limits[0] /= fy;
        w->y_limits[1] /= fy;
        if (w->zone) {
            params->zone_extent /= fy;
            params->zone_tolerance /= fy;
        }
        if (fx < fy && fy > 1) {
            params->len150 /= fy;
            params->dist10 /= fy;
        }
    }
}
