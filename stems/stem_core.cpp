// The stem engine core.
#include "stems/stem_core.h"

#include "outline/zyvmalloc.h"
#include "stems/stem_classify.h"
#include "stems/stem_contour_order.h"
#include "stems/stem_core_pairlists.h"
#include "stems/stem_core_phases.h"
#include "stems/stem_curved.h"
#include "stems/stem_diag_pairing.h"
#include "stems/stem_edges.h"
#include "stems/stem_fit_phases.h"
#include "stems/stem_geometry.h"
#include "stems/stem_lists.h"
#include "stems/stem_mixed.h"
#include "stems/stem_pair_table.h"
#include "stems/stem_result.h"
#include "stems/stem_scaled_edges.h"
#include "stems/stem_scaled_merge.h"
#include "stems/stem_scaling.h"
#include "stems/stem_state.h"

#include <cmath>
#include <initializer_list>

// Strips the 10000 and 1000 flags through stem_decode_mode_old, then splits what is left into
// negative mode and word. For 9959 the first step leaves -41 with flag10000 set, so diag_kind
// becomes 1, negative -40 and word 0. For -3 negative is -3 and word 3, so a fitting run still
// reaches case 3 in finish.
void stem_decode_mode(int16_t word, StemModeInfo *info)
{
    stem_decode_mode_old(word, info);
    int32_t v = info->word;
    if (v == -40 || v == -41 || v == -42) {
        info->diag_kind = (int16_t)(-40 - v);
        v = -40;
    }
    if (v < 0) {
        info->negative = (int16_t)v;
        v = v >= -9 ? -v : 0;
    }
    info->word = (int16_t)v;
}

namespace {

void set_scales(float x, float y)
{
    stem_set_scales(x, y);
}

// Phases that must run unscaled set the scales to 0 and call this afterwards. It puts back the
// pair that enter saved once the mode was decided.
void restore_scales(const StemCoreWork *w)
{
    set_scales(w->saved_scale_x, w->saved_scale_y);
}

// Steps of the entry that decide the modes, flags, limits and state.
void enter(StemCoreWork *w, int16_t *mode, const float *alignment_heights)
{
    StemPointTable *points = w->points;
    StemParams *params = w->params;
    // A negative count asks for the zone option, and the caller's count is turned positive for the
    // rest of the run. INT32_MIN has no positive counterpart in int32, so it becomes 0 and the run
    // then skips every phase.
    if (points->point_count < 0) {
        points->point_count = points->point_count == INT32_MIN ? 0 : -points->point_count;
        params->flags |= 0x100;
        w->zone = 1;
    }
    // The bit stays set in the caller's parameters, so state 1 applies to the first run with a
    // record, and later runs start from state 0 unless the bit is cleared.
    if (!(params->flags & 0x4)) {
        params->flags |= 0x4;
        w->state = 1;
    }
    set_scales(0, 0);
    // The limits grow with the em size. With 1000 units u is about 0.0667, which gives widths from
    // 6.7 to 266.7 and zone widths from 6.7 to 133.3.
    const float u = (float)params->units_per_em / 15000.0f;
    w->x_limits[0] = w->y_limits[0] = 100 * u;
    w->x_limits[1] = w->y_limits[1] = 4000 * u;
    w->zone_limits[0] = 100 * u;
    w->zone_limits[1] = 2000 * u;
    if (w->zone && alignment_heights) {
        for (int i = 0; i < 4; ++i)
            w->heights[i] = alignment_heights[i];
        // The last height is kept at or below zero whatever sign the caller gave it.
        if (w->heights[3] > 0)
            w->heights[3] = -w->heights[3];
    }

    // With pair lists the word is only stripped of its flags. negative then stays 0, so none of
    // the fitting branches below apply, even for a word below zero.
    if (w->pair_lists)
        stem_decode_mode_old(*mode, &w->mode);
    else
        stem_decode_mode(*mode, &w->mode);
    const int16_t neg = w->mode.negative;
    if (neg < 0) {
        // Below -9 the two factors are scale factors, not grid steps. They move into the scale
        // state, and the parameters become 1.0 so that later code dividing by them works with a
        // step of one unit.
        if (neg < -9) {
            set_scales((float)params->x_factor, (float)params->y_factor);
            params->x_factor = params->y_factor = 1.0;
        }
        // Mode -40 only borrows x_factor as the amount for finish. The scales go back to 0 so that
        // recognition runs unscaled.
        if (neg == -40) {
            w->diag_value = stem_scale_x();
            set_scales(0, 0);
        }
        if (neg == -10)
            stem_scaling_limits(w);
        // This flag decides whether the fitting storage is obtained, whether fit_sub_group runs
        // and what release frees, so it must not change after this point.
        w->fitting = neg != -40;
    }
    // Saved only after the mode has had its say, because restore_scales must bring back the scales
    // of this mode and not the zeros set on entry.
    w->saved_scale_x = stem_scale_x();
    w->saved_scale_y = stem_scale_y();
    *mode = w->mode.word;

    stem_set_switches(1);
    if (neg == -10) {
        stem_set_switches(3);
        // The request bit is used up here. State -1 makes run_sub_group select scaled edges for
        // each sub-group.
        if (params->flags & 0x2) {
            params->flags &= ~0x2;
            w->state = -1;
        }
    }
    if (neg == -43)
        w->state = 2;
    // Phases may change w->state, so run_sub_groups reloads it from this copy for each sub-group,
    // and release uses the copy to decide which lists to free.
    w->saved_state = w->state;
}

// The alignment list of the fitting modes and the working coordinates.
int32_t obtain_fitting_storage(StemCoreWork *w)
{
    StemParams *params = w->params;
    const int32_t n = w->points->arrays.flag_count;
    w->new_x = static_cast<double *>(stem_zeroed_array(n > 0 ? n : 1, sizeof(double)));
    w->new_y = static_cast<double *>(stem_zeroed_array(n > 0 ? n : 1, sizeof(double)));
    stem_params_clear_lists(params);
    StemListHeader &fit = params->fit_list;
    fit.pairs = static_cast<double *>(stem_zeroed_array(8, sizeof(double)));
    fit.flags = static_cast<int16_t *>(stem_zeroed_array(4, sizeof(int16_t)));
    // Whatever was obtained before a failure stays in the work record and the parameters. release
    // frees it, since fitting is already set.
    if (!w->new_x || !w->new_y || !fit.pairs || !fit.flags)
        return STEM_ERR_MEMORY;
    fit.capacity = fit.count = 4;
    const int16_t kinds[4] = {2, 1, 1, 2};
    // Each height is paired with its nearest grid position. With a step of 50, a height of 718
    // gives 14.36 steps, rounds to 14 and is paired with 700. A step of zero or less leaves the
    // height as its own target.
    const double g = params->y_factor;
    for (int i = 0; i < 4; ++i) {
        const double h = w->heights[i];
        fit.pairs[2 * i] = h;
        fit.pairs[2 * i + 1] = g > 0 ? stem_round(h / g) * g : h;
        fit.flags[i] = kinds[i];
    }
    // A second set of point arrays over the working coordinates. It borrows new_x and new_y and
    // owns nothing.
    w->view = StemPointArrays{};
    w->view.flag_count = w->view.coord_count = n;
    w->view.x = w->new_x;
    w->view.y = w->new_y;
    return 0;
}

int32_t create_lists(StemCoreWork *w)
{
    // The zone list stands last in the order table, so counting one less leaves out just that list
    // when the zone option is off.
    const int32_t lists = w->zone ? STEM_W_COUNT : STEM_W_COUNT - 1;
    const int32_t order[STEM_W_COUNT] = {STEM_W_STRAIGHT_V, STEM_W_STRAIGHT_H, STEM_W_CURVED_V,
                                         STEM_W_CURVED_H,   STEM_W_MIXED_H,    STEM_W_MIXED_V,
                                         STEM_W_ZONE};
    for (int32_t k = 0; k < lists; ++k)
        if (stem_samples_new(&w->samples[order[k]]) != 0)
            return STEM_ERR_MEMORY;
    for (int32_t k = 0; k < lists; ++k) {
        // The table gives the order of creation, while i is the slot. Vertical lists take the x
        // limits because a vertical stem's width is measured along x.
        const int32_t i = order[k];
        const double *limits = i == STEM_W_ZONE ? w->zone_limits
                               : (i == STEM_W_STRAIGHT_V || i == STEM_W_CURVED_V ||
                                  i == STEM_W_MIXED_V)
                                   ? w->x_limits
                                   : w->y_limits;
        if (stem_widths_new(&w->widths[i], limits[0], limits[1]) != 0)
            return STEM_ERR_MEMORY;
    }
    stem_counts_clear(&w->counts);
    return 0;
}

// Runs right after create_lists, before any phase adds widths, and writes each range to the same
// slot its width list has. The visiting order differs from create_lists, which does no harm
// because both go through the slot number.
void fill_width_ranges(StemCoreWork *w)
{
    StemParams *params = w->params;
    const int32_t order[STEM_W_COUNT] = {STEM_W_STRAIGHT_H, STEM_W_STRAIGHT_V, STEM_W_CURVED_H,
                                         STEM_W_CURVED_V,   STEM_W_MIXED_H,    STEM_W_MIXED_V,
                                         STEM_W_ZONE};
    const int32_t lists = w->zone ? STEM_W_COUNT : STEM_W_COUNT - 1;
    for (int32_t k = 0; k < lists; ++k)
        stem_widths_range(params->width_range[order[k]], &w->widths[order[k]], params->flags);
    // Half the outline's width, which report_sub_group passes on when it marks mixed vertical
    // stems.
    params->half_width = (w->points->xmax - w->points->xmin) / 2;
}

// Classification over the whole outline and the lists that depend on it.
int32_t classify(StemCoreWork *w)
{
    StemPointTable *points = w->points;
    StemParams *params = w->params;
    if (w->fitting)
        params->flags |= (int16_t)0x8000;
    // Both passes work on w->counts, and the edge lists below are sized from it. They must
    // therefore finish before any list is created.
    stem_mark_extrema(points, params, &w->counts);
    stem_classify_segments(points, &w->counts, params);
    if (w->zone) {
        if (int32_t rc = stem_zone_runs(w))
            return rc;
        stem_rotate_contours(w);
    }
    // The lists are created once for the whole outline and reused by every sub-group, which is why
    // report_sub_group resets their links in between.
    if (stem_edges_new(&w->vertical, w->counts.vertical) != 0 ||
        stem_edges_new(&w->horizontal, w->counts.horizontal) != 0 ||
        stem_edges_new(&w->x_extrema, w->counts.x_extrema) != 0 ||
        stem_edges_new(&w->y_extrema, w->counts.y_extrema) != 0)
        return STEM_ERR_MEMORY;
    if (w->fitting && w->zone)
        if (int32_t rc = stem_run_widths(w))
            return rc;
    if (stem_scaling_state(w, w->state))
        if (int32_t rc = stem_scaled_diagonal_edges(w))
            return rc;
    return 0;
}

// The fitting passes of one sub-group.
int32_t fit_sub_group(StemCoreWork *w)
{
    StemPointTable *points = w->points;
    StemParams *params = w->params;
    const int16_t neg = w->mode.negative;
    int32_t rc = 0;
    // The scales are switched off in two places, here for the edges and further down for the final
    // positioning. Mode -30 scales only the positioning, -20 only the edges, and -43 neither.
    if (neg == -30 || neg == -43)
        set_scales(0, 0);
    // Vertical edges and x extrema have positions along x, so they take x_factor and the x extent.
    // The horizontal edges and y extrema take the y values.
    if ((rc = stem_grid_fit_edges(w, &w->vertical, params->x_factor, points->xmin, points->xmax,
                                  1)) != 0 ||
        (rc = stem_grid_fit_edges(w, &w->horizontal, params->y_factor, points->ymin,
                                  points->ymax, 0)) != 0 ||
        (rc = stem_grid_fit_edges(w, &w->x_extrema, params->x_factor, points->xmin,
                                  points->xmax, 1)) != 0 ||
        (rc = stem_grid_fit_edges(w, &w->y_extrema, params->y_factor, points->ymin,
                                  points->ymax, 0)) != 0)
        return rc;
    // With the zone option and a scale in force, a vertical edge that is neither dependent nor
    // paired is flagged EF_DROP before equal edges are resolved.
    if (stem_scale_x() > 0 && w->zone && neg != -43)
        for (int32_t i = 0; i < w->vertical.used; ++i)
            if (!(w->vertical.items[i].flags & (EF_DEPENDENT | EF_PAIRED)))
                w->vertical.items[i].flags |= EF_DROP;
    // Kept in a constant because the two steps it guards belong together, one before the equal
    // edges are resolved and one after.
    const bool single =
        stem_scale_x() > 0 && !w->zone && w->state < 1 && neg == -10 && points->contour_count == 1;
    if (single)
        stem_share_equal_positions(w);
    if (w->vertical.used > 0 &&
        (rc = stem_resolve_equal_edges(w, &w->vertical, params->x_factor, 1)) != 0)
        return rc;
    if (w->horizontal.used > 0 &&
        (rc = stem_resolve_equal_edges(w, &w->horizontal, params->y_factor, 0)) != 0)
        return rc;
    if (single)
        stem_recentre_stems(w);
    // The merge gets the address of this pointer and may aim it at another list, so the y
    // interpolation below must go through y_list and not w->horizontal.
    StemEdgeList *y_list = &w->horizontal;
    if (stem_scaling_state(w, w->state)) {
        if ((rc = stem_merge_scaled_edges(w, &y_list)) != 0)
            return rc;
    } else {
        stem_keep_edge_order(w, &w->horizontal);
        stem_keep_edge_order(w, &w->vertical);
        if (w->vertical.used > 0 && (rc = stem_interpolate_axis(w, &w->vertical, 1)) != 0)
            return rc;
    }
    if (y_list->used > 0 && (rc = stem_interpolate_axis(w, y_list, 0)) != 0)
        return rc;
    restore_scales(w);
    if (neg == -20 || neg == -43)
        set_scales(0, 0);
    // A negative count makes a loop up to used do nothing, while the number itself can still be
    // recovered by changing the sign.
    if (w->state < 1 && w->mode.flag10000) {
        w->x_extrema.used = -w->x_extrema.used;
        w->y_extrema.used = -w->y_extrema.used;
    }
    if (w->zone && (rc = stem_position_zone_runs(w)) != 0)
        return rc;
    if ((rc = stem_final_positioning(w)) != 0)
        return rc;
    restore_scales(w);
    StemPointArrays &a = points->arrays;
    // Until here the passes read the source coordinates from the point table and keep their
    // results in new_x and new_y. Only this sub-group's points are copied, so the others stay as
    // they were.
    for (int32_t p = w->point_range[0]; p <= w->point_range[1]; ++p) {
        a.x[p] = w->new_x[p];
        a.y[p] = w->new_y[p];
    }
    return 0;
}

// Analyses contours s to k as one unit: edges first, then extrema, then the mixed pairs that need
// both lists, and last the fitting. The scales are switched off and restored around single phases,
// so the order of those calls matters as much as that of the phases.
int32_t run_sub_group(StemCoreWork *w, int32_t s, int32_t k)
{
    StemPointTable *points = w->points;
    StemParams *params = w->params;
    StemPointArrays &a = points->arrays;
    const int16_t neg = w->mode.negative;
    w->contour_range[0] = s;
    w->contour_range[1] = k;
    int32_t r[2];
    // The range runs from the first point of contour s to the last point of contour k. If contours
    // end at points 3, 7 and 12, s = 1 and k = 2 give points 4 to 12.
    stem_index_range(points->contour_last, s, r);
    w->point_range[0] = r[0];
    stem_index_range(points->contour_last, k, r);
    w->point_range[1] = r[1];
    const int32_t p0 = w->point_range[0], p1 = w->point_range[1];
    // An empty or out-of-table range is skipped without an error, so the remaining sub-groups
    // still run.
    if (p0 < 0 || p1 >= a.flag_count || p1 < p0)
        return 0;
    // The box holds xmin, ymin, xmax, ymax in that order and starts from the first point, so a
    // single point gives a box of zero size.
    w->box[0] = w->box[2] = a.x[p0];
    w->box[1] = w->box[3] = a.y[p0];
    for (int32_t p = p0 + 1; p <= p1; ++p) {
        w->box[0] = std::fmin(w->box[0], a.x[p]);
        w->box[1] = std::fmin(w->box[1], a.y[p]);
        w->box[2] = std::fmax(w->box[2], a.x[p]);
        w->box[3] = std::fmax(w->box[3], a.y[p]);
    }
    if (w->state == -1 && neg == -10)
        if (int32_t rc = stem_select_scaled_edges(w))
            return rc;
    // The working coordinates start as a copy, so a point that no fitting pass moves is written
    // back unchanged.
    if (w->fitting)
        for (int32_t p = p0; p <= p1; ++p) {
            w->new_x[p] = a.x[p];
            w->new_y[p] = a.y[p];
        }
    double ymin = 0, ymax = 0;
    stem_minmax(a.y + p0, p1 - p0 + 1, &ymin, &ymax);

    if (neg == -30 || neg == -43)
        set_scales(0, 0);
    int32_t rc = stem_edge_analysis(
        points, params, &w->samples[STEM_W_STRAIGHT_V], &w->samples[STEM_W_STRAIGHT_H],
        &w->widths[STEM_W_STRAIGHT_V], &w->widths[STEM_W_STRAIGHT_H], &w->vertical,
        &w->horizontal, w->contour_range, w->point_range, ymin, ymax);
    // Set before the status is tested, so every sub-group after the first is analysed with this
    // bit on.
    params->flags |= 0x10;
    if (rc)
        return rc;

    restore_scales(w);
    if (neg == -20 || neg == -43)
        set_scales(0, 0);
    if ((rc = stem_pair_extrema(points, &w->x_extrema, &w->y_extrema, params, w->contour_range,
                                w->point_range)) != 0)
        return rc;
    // The pairs are read from the extremum links, so this must happen before report_sub_group
    // resets them. List 0 takes the y extrema and list 1 the x extrema.
    if (w->pair_lists &&
        ((rc = stem_collect_extremum_pairs(&w->x_extrema, &w->pair_lists->lists[1])) != 0 ||
         (rc = stem_collect_extremum_pairs(&w->y_extrema, &w->pair_lists->lists[0])) != 0))
        return rc;

    // Mixed pairing runs unscaled in all modes below -9. Modes -1 to -9 keep the scales they have.
    if (neg < -9)
        set_scales(0, 0);
    if ((rc = stem_pair_mixed(&w->vertical, &w->x_extrema, points, params, 1, w->point_range,
                              w->fitting, &w->widths[STEM_W_MIXED_V],
                              &w->samples[STEM_W_MIXED_V])) != 0 ||
        (rc = stem_pair_mixed(&w->horizontal, &w->y_extrema, points, params, 0, w->point_range,
                              w->fitting, &w->widths[STEM_W_MIXED_H],
                              &w->samples[STEM_W_MIXED_H])) != 0)
        return rc;
    restore_scales(w);

    if (w->fitting && (rc = fit_sub_group(w)) != 0)
        return rc;
    return 0;
}

// After a sub-group: its stems into the pair table, its mixed stems into
// the point flags, the links cleared for the next one.
int32_t report_sub_group(StemCoreWork *w, StemPairTable *pairs)
{
    StemPointArrays *a = &w->points->arrays;
    // The table is filled from the edge lists while their links still stand. Resetting them first
    // would lose this sub-group's stems.
    if (int32_t rc = stem_fill_pair_table(w->points, pairs, &w->horizontal, &w->vertical))
        return rc;
    stem_mark_mixed_stems(a, &w->horizontal, &w->y_extrema, w->params->half_height, 0);
    stem_mark_mixed_stems(a, &w->vertical, &w->x_extrema, w->params->half_width, 1);
    for (StemEdgeList *l : {&w->horizontal, &w->vertical, &w->y_extrema, &w->x_extrema})
        stem_reset_links(l);
    return 0;
}

int32_t run_sub_groups(StemCoreWork *w, StemPairTable *pairs)
{
    StemPointTable *points = w->points;
    const int16_t neg = w->mode.negative;
    for (int32_t g = 0; g < points->group_count; ++g) {
        int32_t range[2];
        stem_index_range(points->group_last, g, range);
        const int32_t first = range[0], last = range[1];
        int32_t s = first;
        for (int32_t k = first; k <= last; ++k) {
            w->state = w->saved_state;
            // Contour k does not close the sub-group while the next one would join it. Classes
            // even, odd, odd, even give sub-groups 0 to 2 and 3 to 3. State 2, or state 1 in mode
            // -10, keeps the whole group together, and the last contour always closes it.
            const bool extend =
                k < last && (w->state == 2 || (w->state == 1 && neg == -10) ||
                             !(points->contour_flags[k + 1] & 2));
            if (extend)
                continue;
            if (int32_t rc = run_sub_group(w, s, k))
                return rc;
            if (int32_t rc = report_sub_group(w, pairs))
                return rc;
            s = k + 1;
        }
    }
    return 0;
}

// The point indices the sub-groups wrote, from places of the reordered
// table back to the caller's points.
void restore_indices(const StemContourOrder *order, StemCoreWork *w, StemPairTable *pairs,
                     const int32_t listed[2])
{
    // The pair counts were zeroed at the start of the run, so every entry holds a place in the
    // reordered table and needs mapping.
    for (int32_t *p : {pairs->h_p1, pairs->h_p2, pairs->h_p3, pairs->h_p4})
        for (int32_t i = 0; i < pairs->h_count; ++i)
            p[i] = stem_contour_order_point(order, p[i]);
    for (int32_t *p : {pairs->v_p1, pairs->v_p2, pairs->v_p3, pairs->v_p4})
        for (int32_t i = 0; i < pairs->v_count; ++i)
            p[i] = stem_contour_order_point(order, p[i]);
    if (!w->pair_lists)
        return;
    for (int32_t l = 0; l < 2; ++l) {
        StemPairList &list = w->pair_lists->lists[l];
        // Pairs the caller already had are in its own numbering and must not be mapped again. With
        // 3 pairs before and 5 now, only entries 6 to 9 change.
        for (int32_t i = 2 * listed[l]; i < 2 * list.count; ++i)
            list.pairs[i] = stem_contour_order_point(order, list.pairs[i]);
    }
}

// Sub-groups by the contour class, each counter with the contour around
// it.  Where the whole group is one sub-group the order does not matter.
int32_t run_groups(StemCoreWork *w, StemPairTable *pairs)
{
    StemContourOrder order{};
    int32_t reorder = 0;
    const bool whole = w->saved_state == 2 || (w->saved_state == 1 && w->mode.negative == -10);
    if (!whole)
        if (int32_t rc = stem_contour_order_new(w->points, &order, &reorder))
            return rc;
    // Without a reorder the record holds nothing, so there is nothing to undo or free.
    if (!reorder)
        return run_sub_groups(w, pairs);
    const int32_t listed[2] = {w->pair_lists ? w->pair_lists->lists[0].count : 0,
                               w->pair_lists ? w->pair_lists->lists[1].count : 0};
    stem_contour_order_apply(&order, w->points, 1);
    // The status is held back until the points and indices are in the caller's order again, so a
    // failed phase does not leave the table rearranged.
    const int32_t rc = run_sub_groups(w, pairs);
    stem_contour_order_apply(&order, w->points, 0);
    restore_indices(&order, w, pairs, listed);
    stem_contour_order_free(&order);
    return rc;
}

// Runs once, after all sub-groups. It adds the diagonal stems and lines and then builds the
// result, which the width change of mode -40 needs as its input.
int32_t finish(StemCoreWork *w, StemPairTable *pairs, StemResultTable *result)
{
    int32_t rc = 0;
    if (w->state == 0 && (rc = diag_segment_stems(w)) != 0)
        return rc;
    // Fitting modes -1 to -3 arrive here as words 1 to 3, so they get the same line recognition as
    // the positive modes.
    switch (w->mode.word) {
    case 1:
        rc = diag_lines_all(w);
        break;
    case 2:
        rc = diag_lines_curves(w);
        break;
    case 3:
        rc = diag_lines_mixed(w);
        break;
    default:
        break;
    }
    if (rc)
        return rc;
    if ((rc = stem_build_result(w->points, w->lines, w->segments, pairs, result)) != 0)
        return rc;
    if (w->mode.negative == -40 && w->diag_value != 0 && result->n_t5 > 0)
        return ecd_adjust(w, result);
    return 0;
}

// Runs on every exit after enter, also when only part of the lists exists. The work record starts
// zeroed, so a list that was never created is still all zero here.
void release(StemCoreWork *w)
{
    if (stem_scaling_state(w, w->saved_state))
        for (StemEdgeList *l : {&w->scaled_x, &w->scaled_y, &w->master_x, &w->master_y})
            stem_edges_free(l);
    for (StemEdgeList *l : {&w->vertical, &w->horizontal, &w->x_extrema, &w->y_extrema})
        stem_edges_free(l);
    for (int32_t i = 0; i < STEM_W_COUNT; ++i) {
        stem_samples_free(&w->samples[i]);
        stem_widths_free(&w->widths[i]);
    }
    restore_scales(w);
    if (w->fitting) {
        stem_params_free_lists(w->params);
        free_and_null(&w->new_x);
        free_and_null(&w->new_y);
    }
}


// The coordinates the run reads and the parameters it measures with.  The
// grid steps or scale factors count in the modes that use them, the
// alignment heights with the zone option.
bool finite_input(const int16_t *mode, const StemPointTable *points, const StemParams *params,
                  const float *alignment_heights, bool older)
{
    const int32_t pc = points->point_count;
    // Mirrors the sign handling in enter without changing the table. INT32_MIN becomes INT32_MAX,
    // and the next line cuts the count to the array size.
    const int32_t count = pc == INT32_MIN ? INT32_MAX : (pc < 0 ? -pc : pc);
    const StemPointArrays &a = points->arrays;
    const int32_t n = count < a.flag_count ? count : a.flag_count;
    if ((a.x && !stem_finite_doubles(a.x, n)) || (a.y && !stem_finite_doubles(a.y, n)))
        return false;
    const double lengths[] = {params->units_per_em, params->hv_tolerance, params->dist10,
                              params->dist20,       params->len150,       params->len100,
                              params->zone_extent,  params->zone_tolerance};
    if (!stem_finite_doubles(lengths, (int32_t)(sizeof lengths / sizeof lengths[0])))
        return false;
    StemModeInfo info{};
    // For a pair-list run info stays zero, so the factors are not tested, just as enter then finds
    // no negative mode.
    if (!older)
        stem_decode_mode(*mode, &info);
    if (info.negative < 0 && !(std::isfinite(params->x_factor) && std::isfinite(params->y_factor)))
        return false;
    return !(pc < 0 && alignment_heights && !stem_finite_floats(alignment_heights, 4));
}

}  // namespace

// Passes no pair lists, which also selects the full mode decoding with its negative modes.
int32_t stem_core(int16_t *mode, StemPointTable *points, StemSegmentTable *segments,
                  StemLineTable *lines, StemPairTable *pairs, StemResultTable *result,
                  StemParams *params, StemCoordTable *coords, const float *alignment_heights)
{
    return stem_core_run(mode, points, segments, lines, pairs, result, params, coords,
                         alignment_heights, nullptr);
}

int32_t stem_core_run(int16_t *mode, StemPointTable *points, StemSegmentTable *segments,
                      StemLineTable *lines, StemPairTable *pairs, StemResultTable *result,
                      StemParams *params, StemCoordTable *coords, const float *alignment_heights,
                      StemPairLists *pair_lists)
{
    // Tested before the engine is claimed and before enter changes the mode word, the parameters
    // or the points.
    if (!finite_input(mode, points, params, alignment_heights, pair_lists != nullptr))
        return STEM_ERR_RECORD;
    // Returns without stem_engine_leave, because the claim belongs to the run that is already
    // active.
    if (stem_engine_enter() != 0)
        return STEM_ERR_BUSY;
    StemCoreWork w{};
    w.points = points;
    w.pair_lists = pair_lists;
    w.segments = segments;
    w.lines = lines;
    w.params = params;
    w.coords = coords;
    enter(&w, mode, alignment_heights);

    int32_t rc = w.fitting ? obtain_fitting_storage(&w) : 0;
    if (!rc) {
        pairs->h_count = pairs->v_count = 0;
        rc = create_lists(&w);
    }
    if (!rc) {
        fill_width_ranges(&w);
        points->group_count = 1;
        points->group_last[0] = points->contour_count - 1;
        // With fewer than two points the run ends with status 0 and the result builder is not
        // called, so the result table is left as it was passed in.
        if (points->point_count > 1 && (rc = classify(&w)) == 0 &&
            (rc = run_groups(&w, pairs)) == 0)
            rc = finish(&w, pairs, result);
    }
    // release still sets the shared scales, so it must come before the engine is given up to
    // another run.
    release(&w);
    stem_engine_leave();
    return rc;
}
