/*
 * Finds which contours lie inside which and reorders outlines by that nesting. Two paths share the
 * test contour_lies_inside but no state. The first works on float outlines with 1-based numbers:
 * the collected starts feed the nesting order, and that order, which has to be a permutation,
 * drives the moving of the points. The second works on the stem point table with 0-based numbers:
 * it builds maps between old and new places, applies them forward, and later backward to restore
 * the table, before the maps are freed. The sequence of calls is left to the caller.
 */
#include "stems/stem_contour_order.h"

#include "outline/contour_directory.h"
#include "outline/point_types.h"
#include "outline/zyvmalloc.h"
#include "stems/stem_classify.h"
#include "stems/stem_geometry.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>

// Counting goes on past the capacity, so with status 1 *found still tells how much room is needed.
// Start types at indices 0 and 4 give the starts 1 and 5; an outline without a start gives status
// 2.
void collect_contour_starts(const int16_t *types, const int32_t *point_count,
                            const int32_t *capacity, int32_t *found, int32_t *starts,
                            int32_t *status)
{
    const int32_t n = *point_count, cap = *capacity;
    for (int32_t i = 0; i < cap; ++i)
        starts[i] = 0;
    *found = 0;
    *status = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (types[i] != kStart)
            continue;
        if (*found < cap)
            starts[*found] = i + 1;
        else
            *status = 1;
        ++*found;
    }
    if (n <= 0 || *found == 0)
        *status = 2;
}

// Appends contour k to the order and marks it taken by turning its depth d into -d - 2, which is
// negative for any depth and undoes itself when applied again: 1 becomes -3, then 1. Clearing its
// row stops it from counting as inside anything; its column stays, so contours inside it can still
// be found.
void nesting_take_contour(int32_t *depth_k, int16_t *order, int32_t *placed, const int32_t *k,
                          const int32_t *contour_count, int16_t *matrix)
{
    const int32_t n = *contour_count;
    if (*placed >= n || *k < 1 || *k > n)
        return;
    order[(*placed)++] = (int16_t)*k;
    *depth_k = -*depth_k - 2;
    std::memset(matrix + (size_t)(*k - 1) * n, 0, (size_t)n * sizeof(int16_t));
}

// Matrix row i, column j is 1 when contour i lies inside j, and depth[i] counts the contours
// around i. For each outermost contour, the deepest even-depth contour inside it is taken with
// what is left in it, repeatedly, and then the outer contour and the rest. With 2 inside 1 and 3
// inside 2, the depths are 0, 1, 2 and the order is 3, 1, 2, which differs from the given one and
// so yields status 4.
void contour_nesting_order(const float *xs, const float *ys, const int32_t *starts,
                           const int32_t *contour_count, const int32_t *point_count,
                           const int32_t *capacity, int16_t *matrix, int32_t *depth,
                           int16_t *order, int32_t *status)
{
    const int32_t n = *contour_count, np = *point_count, cap = *capacity;
    *status = 0;
    if (n <= 0)
        return;
    // The capacity counts matrix cells. Both early returns with status 1 leave matrix, depth and
    // order untouched.
    if ((int64_t)n * n > cap) {
        *status = 1;
        return;
    }
    // Ranges outside the point list would send the samples off the arrays.
    for (int32_t i = 0; i < n; ++i)
        if (starts[i] < 1 || starts[i] > np || (i > 0 && starts[i] <= starts[i - 1])) {
            *status = 1;
            return;
        }
    // depth and order need room for this many entries: up to ten beyond n, held to the square root
    // of the capacity. With 15 contours and 400 cells that is 20, not 25.
    const int32_t side = (int32_t)std::sqrt((double)cap);
    const int32_t clear = n + 10 < side ? n + 10 : side;
    for (int32_t i = 0; i < clear; ++i)
        depth[i] = order[i] = 0;
    const int64_t wide = (int64_t)(n + 1) * (n + 1);
    std::memset(matrix, 0, (size_t)(wide <= cap ? wide : (int64_t)n * n) * sizeof(int16_t));

    auto last_of = [&](int32_t i) { return i + 1 < n ? starts[i + 1] - 1 : np; };
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            if (j != i &&
                contour_lies_inside(xs, ys, starts[i], last_of(i), starts[j], last_of(j))) {
                matrix[(size_t)i * n + j] = 1;
                ++depth[i];
            }

    int32_t placed = 0;
    auto take = [&](int32_t m) {
        const int32_t k1 = m + 1;
        nesting_take_contour(&depth[m], order, &placed, &k1, &n, matrix);
    };
    auto take_inside = [&](int32_t outer) {
        for (int32_t x = 0; x < n; ++x)
            if (depth[x] >= 0 && matrix[(size_t)x * n + outer])
                take(x);
    };
    for (int32_t k = 0; k < n && placed < n; ++k) {
        if (depth[k] != 0)
            continue;
        for (;;) {
            int32_t best = -1;
            // Each pass marks at least one contour as taken, which ends the loop; among equal
            // depths the lowest index wins.
            for (int32_t m = 0; m < n; ++m)
                if (m != k && matrix[(size_t)m * n + k] && depth[m] >= 0 && depth[m] % 2 == 0 &&
                    (best < 0 || depth[m] > depth[best]))
                    best = m;
            if (best < 0)
                break;
            take(best);
            take_inside(best);
        }
        if (depth[k] >= 0)
            take(k);
        take_inside(k);
    }

    for (int32_t i = 0; i < placed; ++i)
        if (order[i] != i + 1)
            *status = 4;
    // Contours that no outermost contour holds are left over, for example two that each test as
    // inside the other and so both have depth 1. They follow in index order.
    for (int32_t m = 0; m < n; ++m)
        if (depth[m] >= 0) {
            take(m);
            *status = 2;
        }
    if (placed != n)
        *status = 3;
    for (int32_t m = 0; m < n; ++m)
        if (depth[m] < 0)
            depth[m] = -depth[m] - 2;
}

// n values from 1 to n without a repeat must include each number, so no second pass looks for
// gaps.
int32_t order_is_permutation(const int16_t *order, int32_t n)
{
    if (n <= 0)
        return 0;
    // One bit for each int16_t value from 0 to 32767, so an accepted v stays within the array even
    // for a larger n.
    uint64_t seen[(0x7FFF + 64) / 64] = {};
    for (int32_t i = 0; i < n; ++i) {
        const int32_t v = order[i];
        if (v < 1 || v > n || (seen[v / 64] >> (v % 64) & 1))
            return 0;
        seen[v / 64] |= (uint64_t)1 << (v % 64);
    }
    return 1;
}

// order has to be a permutation of 1 to n, and the scratch arrays need a place for each point.
// starts keeps describing the old layout: with starts 1 and 4, five points and order 2, 1, points
// 4 and 5 move to the front and the contours then begin at 1 and 3.
void reorder_contours(int16_t *types, float *xs, float *ys, const int32_t *starts,
                      const int32_t *contour_count, const int32_t *point_count,
                      const int16_t *order, float *scratch_x, float *scratch_y,
                      int16_t *scratch_types)
{
    const int32_t n = *contour_count, np = *point_count;
    if (n <= 0 || np <= 0)
        return;
    // Points before the first start stay where they are.
    int32_t out = starts[0] - 1;
    for (int32_t e = 0; e < n; ++e) {
        const int32_t c = order[e] - 1;
        const int32_t first = starts[c] - 1, end = c + 1 < n ? starts[c + 1] - 1 : np;
        for (int32_t i = first; i < end && out < np; ++i, ++out) {
            scratch_types[out] = types[i];
            scratch_x[out] = xs[i];
            scratch_y[out] = ys[i];
        }
    }
    for (int32_t i = starts[0] - 1; i < out; ++i) {
        types[i] = scratch_types[i];
        xs[i] = scratch_x[i];
        ys[i] = scratch_y[i];
    }
}

// The engine core's sub-group order.

namespace {

struct Box {
    float x0, y0, x1, y1;
};

bool overlap(const Box &a, const Box &b)
{
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// The nesting test reads single precision, as the directory's classes were
// found; coordinates beyond its range are held at its ends.
float held_float(double v)
{
    return v > FLT_MAX ? FLT_MAX : (v < -FLT_MAX ? -FLT_MAX : (float)v);
}

// The point table's coordinates in single precision, with each contour's
// box and its 1-based range for the nesting test.
struct Nesting {
    float *x, *y;
    Box *boxes;
    int32_t *first, *last;
};

bool inside(const Nesting &nest, int32_t k, int32_t j)
{
    return contour_lies_inside(nest.x, nest.y, nest.first[k], nest.last[k], nest.first[j],
                               nest.last[j]);
}

// On failure the arrays already made stay in nest for the caller to release with nesting_free.
// Each contour needs a point, because its first one seeds the box.
int32_t nesting_new(const StemPointTable *points, int32_t n, Nesting *nest)
{
    const int32_t c = points->contour_count;
    nest->x = static_cast<float *>(stem_zeroed_array(n, sizeof(float)));
    nest->y = static_cast<float *>(stem_zeroed_array(n, sizeof(float)));
    nest->boxes = static_cast<Box *>(stem_zeroed_array(c, sizeof(Box)));
    nest->first = static_cast<int32_t *>(stem_zeroed_array(c, sizeof(int32_t)));
    nest->last = static_cast<int32_t *>(stem_zeroed_array(c, sizeof(int32_t)));
    if (!nest->x || !nest->y || !nest->boxes || !nest->first || !nest->last)
        return STEM_ERR_MEMORY;
    const StemPointArrays &a = points->arrays;
    for (int32_t p = 0; p < n; ++p) {
        nest->x[p] = held_float(a.x[p]);
        nest->y[p] = held_float(a.y[p]);
    }
    for (int32_t k = 0; k < c; ++k) {
        int32_t r[2];
        stem_index_range(points->contour_last, k, r);
        nest->first[k] = r[0] + 1;
        nest->last[k] = r[1] + 1;
        Box &b = nest->boxes[k];
        b = {nest->x[r[0]], nest->y[r[0]], nest->x[r[0]], nest->y[r[0]]};
        for (int32_t p = r[0] + 1; p <= r[1]; ++p) {
            b.x0 = nest->x[p] < b.x0 ? nest->x[p] : b.x0;
            b.y0 = nest->y[p] < b.y0 ? nest->y[p] : b.y0;
            b.x1 = nest->x[p] > b.x1 ? nest->x[p] : b.x1;
            b.y1 = nest->y[p] > b.y1 ? nest->y[p] : b.y1;
        }
    }
    return 0;
}

void nesting_free(Nesting *nest)
{
    free_and_null(&nest->x);
    free_and_null(&nest->y);
    free_and_null(&nest->boxes);
    free_and_null(&nest->first);
    free_and_null(&nest->last);
}

// A link names a point unless it ties its point to a zone.
int32_t moved_link(int32_t link, int32_t flags, const int32_t *map, int32_t n)
{
    const bool zone = (flags & PF_ZONE) && !(flags & PF_LINKED);
    // A zone link is no point number and an index outside the n points has no map entry, so both
    // stay as they are.
    return zone || link < 0 || link >= n ? link : map[link];
}

// Forward gathers and backward scatters through the same map, so one undoes the other: with
// point_old 2, 0, 1 the values a, b, c become c, a, b and then a, b, c again.
template <typename T>
void permute(T *values, T *scratch, const int32_t *point_old, int32_t n, int32_t forward)
{
    if (!values)
        return;
    for (int32_t j = 0; j < n; ++j) {
        if (forward)
            scratch[j] = values[point_old[j]];
        else
            scratch[point_old[j]] = values[j];
    }
    for (int32_t j = 0; j < n; ++j)
        values[j] = scratch[j];
}

}  // namespace

// A return of 0 also covers tables left alone; *reorder is 1 when the maps exist, and order then
// owns arrays that stem_contour_order_free has to release.
int32_t stem_contour_order_new(const StemPointTable *points, StemContourOrder *order,
                               int32_t *reorder)
{
    *order = StemContourOrder{};
    *reorder = 0;
    const int32_t c = points->contour_count;
    if (c < 2 || !points->contour_last || !points->contour_flags)
        return 0;
    const int32_t n = points->contour_last[c - 1] + 1;
    if (n < c || n > points->arrays.flag_count)
        return 0;
    // Contours of one point or more, one after another; a table that says
    // otherwise keeps its order.
    for (int32_t k = 0, end = -1; k < c; end = points->contour_last[k++])
        if (points->contour_last[k] <= end)
            return 0;
    // Starts with null pointers because a failed lead reaches nesting_free without nesting_new
    // having run.
    Nesting nest{};
    int32_t *lead = static_cast<int32_t *>(stem_zeroed_array(c, sizeof(int32_t)));
    if (!lead || nesting_new(points, n, &nest)) {
        nesting_free(&nest);
        free_and_null(&lead);
        return STEM_ERR_MEMORY;
    }
    // Leaders: every even contour, and the first contour; an odd one joins
    // the innermost even contour around it, else the sub-group before it.
    bool moved = false;
    for (int32_t k = 0; k < c; ++k) {
        lead[k] = k;
        if (points->contour_flags[k] & 2)
            continue;
        int32_t best = -1;
        for (int32_t j = 0; j < c; ++j) {
            if (j == k || !(points->contour_flags[j] & 2) ||
                !overlap(nest.boxes[j], nest.boxes[k]) || !inside(nest, k, j))
                continue;
            if (best < 0 || inside(nest, j, best))
                best = j;
        }
        // A leader leads itself: best is even, and lead[k - 1] was settled in the pass before. The
        // placing loop relies on this to reach each contour exactly once.
        if (best >= 0)
            lead[k] = best;
        else if (k > 0)
            lead[k] = lead[k - 1];
        // Nothing moves when each contour leads itself or shares the leader of the one before it,
        // with no leader after its members. With 0 and 1 even and 2 odd inside 0, lead is 0, 1, 0
        // and contour 2 has to move.
        moved = moved || lead[k] > k || (k > 0 && lead[k] != lead[k - 1] && lead[k] != k);
    }
    nesting_free(&nest);
    if (!moved) {
        free_and_null(&lead);
        return 0;
    }

    order->contours = c;
    order->points = n;
    order->order = static_cast<int32_t *>(stem_zeroed_array(c, sizeof(int32_t)));
    order->last = static_cast<int32_t *>(stem_zeroed_array(c, sizeof(int32_t)));
    order->point_new = static_cast<int32_t *>(stem_zeroed_array(n, sizeof(int32_t)));
    order->point_old = static_cast<int32_t *>(stem_zeroed_array(n, sizeof(int32_t)));
    order->scratch = static_cast<int32_t *>(stem_zeroed_array(n, sizeof(int32_t)));
    order->scratch_d = static_cast<double *>(stem_zeroed_array(n, sizeof(double)));
    if (!order->order || !order->last || !order->point_new || !order->point_old ||
        !order->scratch || !order->scratch_d) {
        free_and_null(&lead);
        stem_contour_order_free(order);
        return STEM_ERR_MEMORY;
    }
    int32_t place = 0, at = 0;
    for (int32_t l = 0; l < c; ++l) {
        if (lead[l] != l)
            continue;
        // The leader, then the contours it holds, wherever they stand.
        for (int32_t m = -1; m < c; ++m) {
            const int32_t k = m < 0 ? l : m;
            if (lead[k] != l || (m >= 0 && k == l))
                continue;
            order->order[place++] = k;
            int32_t r[2];
            stem_index_range(points->contour_last, k, r);
            // With last points 2, 4, 5 and contour order 0, 2, 1, point_old becomes 0, 1, 2, 5, 3,
            // 4 and its inverse point_new 0, 1, 2, 4, 5, 3.
            for (int32_t p = r[0]; p <= r[1]; ++p) {
                order->point_old[at] = p;
                order->point_new[p] = at++;
            }
        }
    }
    // A forward apply overwrites contour_last, so the old ends are kept for the contour sizes and
    // for the way back.
    for (int32_t k = 0; k < c; ++k)
        order->last[k] = points->contour_last[k];
    free_and_null(&lead);
    *reorder = 1;
    return 0;
}

void stem_contour_order_free(StemContourOrder *order)
{
    free_and_null(&order->order);
    free_and_null(&order->last);
    free_and_null(&order->point_new);
    free_and_null(&order->point_old);
    free_and_null(&order->scratch);
    free_and_null(&order->scratch_d);
    // With zero counts a freed order maps each point to itself, and applying it changes nothing.
    order->contours = order->points = 0;
}

// A backward call undoes a forward one and expects the layout that call left, with the same
// contours and points.
void stem_contour_order_apply(const StemContourOrder *order, StemPointTable *points,
                              int32_t forward)
{
    const int32_t n = order->points, c = order->contours;
    StemPointArrays &a = points->arrays;
    int32_t *s = order->scratch;
    // Links first, while each still sits with its own point's flags.
    const int32_t *map = forward ? order->point_new : order->point_old;
    for (int32_t j = 0; j < n; ++j)
        a.point_link[j] = moved_link(a.point_link[j], a.point_flags[j], map, n);
    permute(a.point_link, s, order->point_old, n, forward);
    permute(a.point_flags, s, order->point_old, n, forward);
    permute(a.point_aux, s, order->point_old, n, forward);
    permute(a.x, order->scratch_d, order->point_old, n, forward);
    permute(a.y, order->scratch_d, order->point_old, n, forward);
    // The scratch array has one entry per point, enough here because stem_contour_order_new turns
    // away tables with fewer points than contours.
    for (int16_t *values : {points->contour_flags, points->contour_class, points->contour_orient}) {
        for (int32_t k = 0; k < c; ++k) {
            if (forward)
                s[k] = values[order->order[k]];
            else
                s[order->order[k]] = values[k];
        }
        for (int32_t k = 0; k < c; ++k)
            values[k] = (int16_t)s[k];
    }
    if (forward) {
        int32_t last = -1;
        for (int32_t k = 0; k < c; ++k) {
            int32_t r[2];
            stem_index_range(order->last, order->order[k], r);
            // Old ends 2, 4, 5 in contour order 0, 2, 1 have sizes 3, 1, 2 and give the new ends
            // 2, 3, 5.
            last += r[1] - r[0] + 1;
            points->contour_last[k] = last;
        }
    } else {
        for (int32_t k = 0; k < c; ++k)
            points->contour_last[k] = order->last[k];
    }
}

// Turns an index in the reordered table into the original one; an index outside the table comes
// back unchanged.
int32_t stem_contour_order_point(const StemContourOrder *order, int32_t p)
{
    return p >= 0 && p < order->points ? order->point_old[p] : p;
}
