// Final positioning of the fitting modes.
#include "stems/stem_positioning.h"

#include "stems/stem_classify.h"
#include "stems/stem_curved.h"
#include "stems/stem_fitting.h"
#include "stems/stem_geometry.h"
#include "stems/stem_interpolate.h"
#include "stems/stem_lists.h"
#include "stems/stem_zone_runs.h"

#include <cmath>
#include <initializer_list>

namespace {

// Alignment heights a round dot may stand on, in font units whatever the
// units per em.
const double kDotZoneTolerance = 375;

// Lets check_extremum leave at once for a point that carries none of the four marks.
const int32_t kExtremumBits = PF_XMIN | PF_XMAX | PF_YMIN | PF_YMAX;

// Travels through the scanner's void pointer to place_run. It borrows everything it holds, and
// range is a local array of the contour loop, so an instance must not outlive one scan.
struct ZoneRuns {
    const StemPointTable *points;
    StemPointArrays *view;
    const StemParams *params;
    const int32_t *range;
};

// Callback of stem_scan_run_marks. It reads old coordinates from the table and writes new ones to
// the view, in two passes: the first carries x along with the end, the second adds the height
// offset and the slide.
int32_t place_run(void *context, int32_t end, int32_t start)
{
    const ZoneRuns &z = *static_cast<const ZoneRuns *>(context);
    const StemPointArrays &a = z.points->arrays;
    // b leads from end towards start, so -b steps out of the run. The direction from end to c is
    // therefore that of the edge leaving the run.
    const int32_t b = start < end ? -1 : 1;
    const int32_t c = stem_walk_step(end, -b, z.range);
    double length = 0, cs = 0, sn = 0;
    stem_unit_dir(a.x[end], a.y[end], a.x[c], a.y[c], &length, &cs, &sn);
    // The end's own view x is already its new one, so mode 0 leaves that point out and gives the
    // others the same displacement from their old x.
    stem_shift_run_points(z.points, z.view, start, z.range, b, z.view->x[end] - a.x[end], 0, end,
                          0);
    const StemListHeader &zones = z.params->fit_list;
    // Undoes the encoding of tie_to_zone: a link of 65533 gives entry 2. An ordinary point number
    // gives a large e that the count check rejects, and the run then keeps just its x shift.
    const int32_t e = 0xFFFF - a.point_link[start];
    if (!zones.pairs || e < 0 || e >= zones.count)
        return 0;
    // Each entry is a pair of height and grid position, so the pair 700, 720 gives D = 20.
    const double D = zones.pairs[2 * e + 1] - zones.pairs[2 * e];
    // The foot's edge is upright by construction; a level one gives no slide.
    const double dx = sn != 0 ? (a.y[end] + D - z.view->y[end]) * cs / sn : 0;
    // With 20 units left to climb and an edge direction of (0.6, 0.8), dx is 20 * 0.6 / 0.8 = 15,
    // which keeps the end on its edge line. Mode 1 adds dx to the x values of the first pass, so
    // the two calls cannot change places.
    stem_shift_run_points(z.points, z.view, start, z.range, b, dx, D, end, 1);
    return 0;
}

// Clears the extremum marks that the fitted neighbours of j contradict.
void check_extremum(StemPointArrays *a, const StemPointArrays *view, const int32_t range[2],
                    int32_t j)
{
    int32_t &f = a->point_flags[j];
    if (!(f & kExtremumBits))
        return;
    const int32_t first = range[0], last = range[1];
    // The first and last numbers are the same place on a closed contour, so the neighbour search
    // steps over the twin. Otherwise the point would be compared with itself and lose its mark as
    // a tie.
    const int32_t prev = j == first ? last - 1 : j - 1, next = j == last ? first + 1 : j + 1;
    const double *x = view->x, *y = view->y;
    int32_t clear = 0;
    // A mark survives when the point lies strictly beyond both neighbours; being level with one is
    // enough to clear it.
    if ((f & PF_XMIN) && (x[j] >= x[prev] || x[j] >= x[next]))
        clear |= PF_XMIN;
    if ((f & PF_XMAX) && (x[prev] >= x[j] || x[j] <= x[next]))
        clear |= PF_XMAX;
    if ((f & PF_YMIN) && (y[j] >= y[prev] || y[j] >= y[next]))
        clear |= PF_YMIN;
    if ((f & PF_YMAX) && (y[prev] >= y[j] || y[j] <= y[next]))
        clear |= PF_YMAX | PF_ZONE;
    if (!clear)
        return;
    // A point that loses a mark also gives up its link, and points linked to it are released. The
    // loop covers the whole table because a link may come from another contour.
    f &= ~(clear | PF_LINKED);
    for (int32_t p = 0; p < a->flag_count; ++p)
        if ((a->point_flags[p] & PF_LINKED) && a->point_link[p] == j)
            a->point_flags[p] &= ~PF_LINKED;
}

bool valid_point(const StemPointArrays *a, int32_t p)
{
    return p >= 0 && p < a->flag_count;
}

// Ties point p to the nearest alignment height within the dot tolerance.
bool tie_to_zone(StemPointArrays *a, const StemParams *params, int32_t p)
{
    const int32_t e = stem_find_zone(a->y[p], &params->fit_list, kDotZoneTolerance, 3);
    if (e < 0)
        return false;
    // point_link holds either a point number or an encoded alignment entry, so the linked flag
    // must go when the zone flag is set.
    a->point_flags[p] = (a->point_flags[p] | PF_ZONE) & ~PF_LINKED;
    // Counting down from 0xFFFF keeps entries apart from point numbers: entry 2 is stored as
    // 65533. place_run relies on this form.
    a->point_link[p] = 0xFFFF - e;
    return true;
}

}  // namespace

void stem_shift_run_points(const StemPointTable *points, StemPointArrays *view, int32_t stop,
                           const int32_t range[2], int32_t b, double dx, double dy,
                           int32_t start, int32_t mode)
{
    const StemPointArrays &a = points->arrays;
    const int32_t first = range[0], last = range[1];
    // Stepping past one end of the range lands beside the other end, not on it, because both
    // numbers name one point that has just been handled.
    auto advance = [&](int32_t p) {
        if (b > 0)
            return p >= last ? first + 1 : p + 1;
        return p <= first ? last - 1 : p - 1;
    };
    int32_t p = mode == 0 ? advance(start) : start;
    // The count limits the walk to one pass over the range, so it ends even when stop is never
    // met.
    for (int32_t k = 0; k <= last - first; ++k) {
        if (mode == 0) {
            view->x[p] = a.x[p] + dx;
        } else {
            view->y[p] = a.y[p] + dy;
            view->x[p] += dx;
        }
        // The twin is overwritten with the finished values rather than shifted itself, as the +=
        // of mode 1 could otherwise reach the shared point twice.
        if (p == first || p == last) {
            const int32_t twin = p == first ? last : first;
            view->x[twin] = view->x[p];
            view->y[twin] = view->y[p];
        }
        // Tested after the write, so the stop point is moved too.
        if (stem_same_point(p, stop, range))
            break;
        p = advance(p);
    }
}

int32_t stem_position_zone_runs(StemPointTable *points, StemPointArrays *view,
                                const int32_t contour_range[2], const StemParams *params)
{
    // Declared outside the loop, so whatever the scan leaves here is handed on to the next
    // contour.
    int32_t pending[2] = {-1, -1};
    StemPointArrays &a = points->arrays;
    for (int32_t c = contour_range[0]; c <= contour_range[1]; ++c) {
        int32_t range[2];
        if (!stem_contour_range(points, c, range) || range[1] - range[0] < 2)
            continue;
        ZoneRuns context{points, view, params, range};
        if (int32_t rc = stem_scan_run_marks(&a, range, pending, place_run, &context))
            return rc;
        // Copied back once the whole contour is scanned. place_run measures displacements against
        // the old coordinates, so writing earlier would make later runs start from moved points.
        for (int32_t p = range[0]; p <= range[1]; ++p) {
            a.x[p] = view->x[p];
            a.y[p] = view->y[p];
        }
    }
    return 0;
}

void stem_refresh_extrema(const StemPointArrays *source, StemEdgeList *y_list,
                          StemEdgeList *x_list)
{
    for (StemEdgeList *l : {y_list, x_list}) {
        const bool y = l == y_list;
        // A negative used count makes this loop do nothing, which is why stem_final_positioning
        // restores the sign before calling.
        for (int32_t i = 0; i < l->used && i < l->capacity; ++i) {
            StemEdge &e = l->items[i];
            if (!valid_point(source, e.point1))
                continue;
            e.pos = (y ? source->y : source->x)[e.point1];
            e.extent[0] = (y ? source->x : source->y)[e.point1];
        }
    }
}

int32_t stem_fit_extremum_stems(StemEdgeList *list, StemSampleList *samples,
                                const StemWidthList *widths, const StemParams *params,
                                const StemPointTable *points, int32_t direction)
{
    const double u = direction == 1 ? params->x_factor : params->y_factor;
    const bool quantize = (params->flags & (0x20 | 0x40 | (int16_t)0x8000)) != 0;
    for (int32_t i = 0; i < list->used; ++i) {
        StemEdge &e = list->items[i];
        // The reference is snapped before its dependent is placed, since the dependent's position
        // is counted from e.new_pos.
        if (e.flags & EF_REFERENCE)
            e.new_pos = stem_snap_grid(e.pos, u);
        if (!(e.flags & EF_PAIRED) || e.link_count <= 0 || !e.links)
            continue;
        const int32_t t = e.links[0];
        if (t < 0 || t >= list->used)
            continue;
        StemEdge &et = list->items[t];
        const double w = std::fabs(e.pos - et.pos);
        int32_t n = 0;
        if (quantize)
            stem_quantize_width(widths, w, u, &n, params->flags, direction);
        else
            n = stem_grid_units(w, u);
        // Bit 0x1000 records the fitted width and takes precedence; with 0x1 alone the measured
        // width is recorded.
        if (params->flags & (0x1 | 0x1000)) {
            const double value = (params->flags & 0x1000) ? n * u : w;
            if (stem_samples_add(samples, value, points->tag) != 0)
                return STEM_ERR_MEMORY;
        }
        // The dependent stays on the side it was on: with e.new_pos 700, u 20 and n 4 it goes to
        // 620 when it lay below, to 780 when above.
        et.new_pos = e.pos > et.pos ? e.new_pos - n * u : e.new_pos + n * u;
    }
    return 0;
}

int32_t stem_fit_round_dot(StemEdgeList *x_list, StemEdgeList *y_list, StemPointArrays *arrays,
                           const StemParams *params, int32_t ymax, int32_t ymin, int32_t xmin,
                           int32_t xmax)
{
    if (x_list->used != 2 || y_list->used != 2)
        return 0;
    for (int32_t p : {ymax, ymin, xmin, xmax})
        if (!valid_point(arrays, p))
            return 0;
    const double ux = params->x_factor, uy = params->y_factor;
    const double *x = arrays->x, *y = arrays->y;
    const double w = std::fabs(x[xmax] - x[xmin]), h = std::fabs(y[ymax] - y[ymin]);
    int32_t fx = stem_grid_units(w, ux), fy = stem_grid_units(h, uy);
    // Nearly equal sizes are replaced by their mean before rounding: 102 by 98 is fitted as 100 by
    // 100 if len100 exceeds 4. The unit counts can still differ when the two factors do.
    if (std::fabs(w - h) < params->len100) {
        const double o = (w + h) / 2;
        if (std::fabs(o - w) < params->len100 && std::fabs(o - h) < params->len100) {
            fx = stem_grid_units(o, ux);
            fy = stem_grid_units(o, uy);
        }
    }
    const double bottom = stem_snap_grid(y[ymin], uy), left = stem_snap_grid(x[xmin], ux);
    // The bottom has first claim on an alignment height; the top is tried when the bottom finds
    // none, and leads only if it finds one.
    bool top_leads = false;
    if (!tie_to_zone(arrays, params, ymin))
        top_leads = tie_to_zone(arrays, params, ymax);
    // List order says nothing about which edge is lower, so the positions decide.
    const int32_t lower = y_list->items[0].pos <= y_list->items[1].pos ? 0 : 1;
    const int32_t upper = 1 - lower;
    int32_t rc = 0;
    if (top_leads) {
        // The top is counted up from the snapped bottom, and the lower edge is linked with a
        // negative count because it lies beneath its reference.
        y_list->items[upper].new_pos = bottom + fy * (uy > 0 ? uy : 0);
        rc = stem_edge_link(arrays, y_list, upper, lower, -fy, uy, 1);
    } else {
        y_list->items[lower].new_pos = bottom;
        rc = stem_edge_link(arrays, y_list, lower, upper, fy, uy, 1);
    }
    if (rc)
        return rc;
    // No alignment heights are consulted in x, so the left edge leads in every case.
    const int32_t left_i = x_list->items[0].pos <= x_list->items[1].pos ? 0 : 1;
    x_list->items[left_i].new_pos = left;
    return stem_edge_link(arrays, x_list, left_i, 1 - left_i, fx, ux, 1);
}

int32_t stem_final_positioning(StemEdgeList *y_list, StemEdgeList *x_list,
                               StemSampleList *samples_y, StemSampleList *samples_x,
                               const StemWidthList *widths_y, const StemWidthList *widths_x,
                               const StemParams *params, StemPointTable *points,
                               const int32_t contour_range[2], const int32_t point_range[2],
                               StemPointArrays *view)
{
    StemPointArrays &a = points->arrays;
    // A negative count in either list signals that current positions are in the view. This must be
    // read before the loop below makes the counts positive.
    const bool working = y_list->used < 0 || x_list->used < 0;
    for (StemEdgeList *l : {y_list, x_list})
        if (l->used < 0)
            l->used = -l->used;
    stem_refresh_extrema(working ? view : &a, y_list, x_list);

    int32_t four[4] = {-1, -1, -1, -1};
    if (y_list->used == 2 && x_list->used == 2 && stem_is_round_dot(&a, point_range, four) == 0) {
        if (stem_fit_round_dot(x_list, y_list, &a, params, four[0], four[1], four[2], four[3]))
            return STEM_ERR_MEMORY;
    } else {
        if (int32_t rc = stem_fit_extremum_stems(y_list, samples_y, widths_y, params, points, 0))
            return rc;
        if (int32_t rc = stem_fit_extremum_stems(x_list, samples_x, widths_x, params, points, 1))
            return rc;
    }
    // Without one of these flags the work ends with the fitted edge lists, and the view is left as
    // it was.
    if (!(params->flags & (0x20 | 0x40 | 0x80 | (int16_t)0x8000)))
        return 0;

    // The fitted extremum points become the fixed values that both interpolation passes work from,
    // so they must be in the view first.
    for (StemEdgeList *l : {y_list, x_list})
        for (int32_t i = 0; i < l->used; ++i)
            if (valid_point(view, l->items[i].point1))
                (l == y_list ? view->y : view->x)[l->items[i].point1] = l->items[i].new_pos;
    for (int32_t c = contour_range[0]; c <= contour_range[1]; ++c) {
        int32_t range[2];
        if (!stem_contour_range(points, c, range))
            continue;
        view->x[range[1]] = view->x[range[0]];
        view->y[range[1]] = view->y[range[0]];
    }
    stem_interpolate_curves(points, view, 1, contour_range);
    stem_interpolate_curves(points, view, 0, contour_range);
    // Runs after both axes are interpolated, because the check compares fitted neighbours in x and
    // in y.
    for (int32_t c = contour_range[0]; c <= contour_range[1]; ++c) {
        int32_t range[2];
        if (!stem_contour_range(points, c, range))
            continue;
        for (int32_t j = range[0]; j <= range[1]; ++j)
            check_extremum(&a, view, range, j);
    }
    return 0;
}
