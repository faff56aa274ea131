// The engine core's slots for the zone runs and the grid-fitting passes of
// one sub-group: each hands the core's lists and ranges to its phase.
#include "stems/stem_fit_phases.h"

#include "stems/stem_fitting.h"
#include "stems/stem_interpolate.h"
#include "stems/stem_positioning.h"
#include "stems/stem_zone_runs.h"

// Forwards the steps of one sub-group to overloads of the same names that take separate arguments,
// with lists, ranges and modes drawn from the shared StemCoreWork record. The argument list alone
// selects the overload, so a changed signature must be matched here. Statuses are passed back
// unchanged.
int32_t stem_zone_runs(StemCoreWork *w)
{
    return stem_zone_runs(w->points, w->params, &w->samples[STEM_W_ZONE], &w->counts);
}

void stem_rotate_contours(StemCoreWork *w)
{
    stem_rotate_contours(w->points);
}

// Reads the samples and writes the widths under the same STEM_W_ZONE index, which keeps the two
// lists in step.
int32_t stem_run_widths(StemCoreWork *w)
{
    return stem_run_widths(w->points, w->params, &w->samples[STEM_W_ZONE],
                           &w->widths[STEM_W_ZONE]);
}

int32_t stem_grid_fit_edges(StemCoreWork *w, StemEdgeList *list, double unit, double low,
                            double high, int32_t direction)
{
    (void)direction;
    return stem_grid_fit_edges(w->mode.flag1000, w->mode.negative, &w->points->arrays, list,
                               unit, low, high);
}

int32_t stem_resolve_equal_edges(StemCoreWork *w, StemEdgeList *list, double unit,
                                 int32_t direction)
{
    return stem_resolve_equal_edges(w->points, list, w->params, unit, direction);
}

void stem_keep_edge_order(StemCoreWork *, StemEdgeList *list)
{
    stem_keep_edge_order(list);
}

// The coordinate to be interpolated goes first: direction 1 passes x before y and works with
// new_x, another direction swaps them and uses new_y.
int32_t stem_interpolate_axis(StemCoreWork *w, const StemEdgeList *list, int32_t direction)
{
    const StemPointArrays &a = w->points->arrays;
    if (direction == 1)
        stem_interpolate_axis(a.x, a.y, list, w->new_x, w->point_range);
    else
        stem_interpolate_axis(a.y, a.x, list, w->new_y, w->point_range);
    return 0;
}

int32_t stem_position_zone_runs(StemCoreWork *w)
{
    return stem_position_zone_runs(w->points, &w->view, w->contour_range, w->params);
}

int32_t stem_final_positioning(StemCoreWork *w)
{
    // The H entries come before the V entries. Both have the same type, so the compiler would not
    // notice an exchange.
    return stem_final_positioning(&w->y_extrema, &w->x_extrema, &w->samples[STEM_W_CURVED_H],
                                  &w->samples[STEM_W_CURVED_V], &w->widths[STEM_W_CURVED_H],
                                  &w->widths[STEM_W_CURVED_V], w->params, w->points,
                                  w->contour_range, w->point_range, &w->view);
}
