// Placeholders of the fitting, scaling, zone and diagonal phases: each
// leaves the tables as they are.
#include "stems/stem_core_phases.h"

#include "stems/stem_ecd.h"

#include <initializer_list>

int32_t stem_zone_runs(StemCoreWork *) { return 0; }
void stem_rotate_contours(StemCoreWork *) {}
int32_t stem_run_widths(StemCoreWork *) { return 0; }
int32_t stem_scaled_diagonal_edges(StemCoreWork *) { return 0; }
int32_t stem_select_scaled_edges(StemCoreWork *) { return 0; }

int32_t stem_grid_fit_edges(StemCoreWork *, StemEdgeList *, double, double, double, int32_t)
{
    return 0;
}

void stem_share_equal_positions(StemCoreWork *) {}
int32_t stem_resolve_equal_edges(StemCoreWork *, StemEdgeList *, double, int32_t) { return 0; }
void stem_recentre_stems(StemCoreWork *) {}

int32_t stem_merge_scaled_edges(StemCoreWork *w, StemEdgeList **y_list)
{
    *y_list = &w->scaled_y;
    return 0;
}

void stem_keep_edge_order(StemCoreWork *, StemEdgeList *) {}
int32_t stem_interpolate_axis(StemCoreWork *, const StemEdgeList *, int32_t) { return 0; }
int32_t stem_position_zone_runs(StemCoreWork *) { return 0; }

int32_t stem_final_positioning(StemCoreWork *w)
{
    // The marker is the used count's sign; the lists themselves stay.
    for (StemEdgeList *l : {&w->x_extrema, &w->y_extrema})
        if (l->used < 0)
            l->used = -l->used;
    return 0;
}

int32_t ecd_adjust(StemCoreWork *w, StemResultTable *result)
{
    const int32_t kind = w->mode.diag_kind;
    const float value = w->diag_value;
    int32_t status = 0;
    ecd_adjust(&kind, &value, w->points, result, &status);
    return status;
}
