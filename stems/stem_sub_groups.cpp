// The contour order of the core's sub-groups: counters after the contour
// around them.
#include "stems/stem_sub_groups.h"

#include "outline/zyvmalloc.h"
#include "stems/stem_classify.h"
#include "stems/stem_geometry.h"

#include <initializer_list>

namespace {

// Works out which even contour leads each odd one and turns that into a permutation of contours
// and points. stem_contour_order_new picks the leaders with a box test followed by a sampled
// point-in-polygon test, then writes the maps only when some contour has to move.
// stem_contour_order_apply uses those maps to rearrange the point table in place, and the same
// record with forward clear undoes it. The record must therefore outlive the reordered state, and
// the table must keep its point and contour counts in between.
struct Box {
    double x0, y0, x1, y1;
};

// Starts from the contour's first point, so the contour needs at least one; stem_contour_order_new
// checks that before it asks for boxes.
Box box_of(const StemPointTable *points, int32_t c)
{
    int32_t r[2];
    stem_index_range(points->contour_last, c, r);
    const StemPointArrays &a = points->arrays;
    Box b{a.x[r[0]], a.y[r[0]], a.x[r[0]], a.y[r[0]]};
    for (int32_t p = r[0] + 1; p <= r[1]; ++p) {
        b.x0 = a.x[p] < b.x0 ? a.x[p] : b.x0;
        b.y0 = a.y[p] < b.y0 ? a.y[p] : b.y0;
        b.x1 = a.x[p] > b.x1 ? a.x[p] : b.x1;
        b.y1 = a.y[p] > b.y1 ? a.y[p] : b.y1;
    }
    return b;
}

// Shared edges count as held, so two equal boxes hold each other and the polygon test has to
// decide.
bool holds(const Box &outer, const Box &inner)
{
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 &&
           inner.y1 <= outer.y1;
}

// Crossings of a ray to the right with the polygon first .. last - 1 (the
// last point repeats the first).
bool point_inside(const StemPointArrays &a, int32_t first, int32_t last, double x, double y)
{
    bool in = false;
    for (int32_t i = first, j = last - 1; i < last; j = i++) {
        const double yi = a.y[i], yj = a.y[j];
        // An edge counts only when its ends lie on different sides of y, with an end exactly at y
        // taken as below. A corner on the ray is thus not counted twice, and yj - yi cannot be 0.
        // In a square from 0 to 10 the point (5, 5) crosses only the edge at x = 10, so it is
        // inside.
        if ((yi > y) != (yj > y) && x < a.x[i] + (y - yi) * (a.x[j] - a.x[i]) / (yj - yi))
            in = !in;
    }
    return in;
}

// A link names a point unless it ties its point to a zone.
int32_t moved_link(int32_t link, int32_t flags, const int32_t *map, int32_t n)
{
    // PF_LINKED outranks PF_ZONE: with both set the link still names a point and is mapped.
    const bool zone = (flags & PF_ZONE) && !(flags & PF_LINKED);
    return zone || link < 0 || link >= n ? link : map[link];
}

// Gathers through point_old when going forward and scatters through it when going back, so one map
// serves both and they cancel out. The copy goes through scratch because places still to be read
// would otherwise be overwritten.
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

bool stem_contour_inside(const StemPointTable *points, int32_t k, int32_t j)
{
    int32_t rk[2], rj[2];
    stem_index_range(points->contour_last, k, rk);
    stem_index_range(points->contour_last, j, rj);
    const int32_t span = rk[1] - rk[0];
    if (span < 1 || rj[1] - rj[0] < 3)
        return false;
    const int32_t samples = span < 5 ? span : 5;
    int32_t inside = 0;
    for (int32_t s = 0; s < samples; ++s) {
        // Steps evenly through the points before the closing one: a span of 12 with 5 samples
        // takes offsets 0, 2, 4, 7 and 9. The product is formed in 64 bits so that a long contour
        // cannot overflow it.
        const int32_t p = rk[0] + (int32_t)((int64_t)s * span / samples);
        inside += point_inside(points->arrays, rj[0], rj[1], points->arrays.x[p],
                               points->arrays.y[p]);
    }
    // A strict majority: 3 of 5, 3 of 4, 2 of 2, or the single sample. Stray points on or across
    // the other outline do not decide alone.
    return inside > samples / 2;
}

int32_t stem_contour_order_new(const StemPointTable *points, StemContourOrder *order,
                               int32_t *reorder)
{
    *order = StemContourOrder{};
    *reorder = 0;
    const int32_t c = points->contour_count;
    if (c < 2 || !points->contour_last || !points->contour_flags)
        return 0;
    const int32_t n = points->contour_last[c - 1] + 1;
    // Rejects a last index that leaves too few points for the contours or reaches past the loaded
    // points.
    if (n < c || n > points->arrays.flag_count)
        return 0;
    // Contours of one point or more, one after another; a table that says
    // otherwise keeps its order.
    for (int32_t k = 0, end = -1; k < c; end = points->contour_last[k++])
        if (points->contour_last[k] <= end)
            return 0;
    Box *boxes = static_cast<Box *>(stem_zeroed_array(c, sizeof(Box)));
    int32_t *lead = static_cast<int32_t *>(stem_zeroed_array(c, sizeof(int32_t)));
    if (!boxes || !lead) {
        free_and_null(&boxes);
        free_and_null(&lead);
        return STEM_ERR_MEMORY;
    }
    for (int32_t k = 0; k < c; ++k)
        boxes[k] = box_of(points, k);
    // Leaders: every even contour, and the first contour; an odd one joins
    // the innermost even contour around it, else the sub-group before it.
    bool moved = false;
    for (int32_t k = 0; k < c; ++k) {
        lead[k] = k;
        if (points->contour_flags[k] & 2)
            continue;
        int32_t best = -1;
        double best_area = 0;
        for (int32_t j = 0; j < c; ++j) {
            if (j == k || !(points->contour_flags[j] & 2) || !holds(boxes[j], boxes[k]))
                continue;
            const double area = (boxes[j].x1 - boxes[j].x0) * (boxes[j].y1 - boxes[j].y0);
            // The smallest box wins, and the lower index on equal areas. An even contour leads
            // itself, so the one chosen here is a leader even when it stands after k.
            if ((best < 0 || area < best_area) && stem_contour_inside(points, k, j)) {
                best = j;
                best_area = area;
            }
        }
        if (best >= 0)
            lead[k] = best;
        else if (k > 0)
            lead[k] = lead[k - 1];
        // A move is needed when the leader stands later, or when k joins a sub-group other than
        // its predecessor's. With contours 0 and 1 even and 2 odd inside 0, lead is 0, 1, 0 and
        // contour 2 sets the flag.
        moved = moved || lead[k] > k || (k > 0 && lead[k] != lead[k - 1] && lead[k] != k);
    }
    free_and_null(&boxes);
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
            // The pass with m = -1 places the leader first; the later passes skip it and add its
            // members in table order.
            const int32_t k = m < 0 ? l : m;
            if (lead[k] != l || (m >= 0 && k == l))
                continue;
            order->order[place++] = k;
            int32_t r[2];
            stem_index_range(points->contour_last, k, r);
            for (int32_t p = r[0]; p <= r[1]; ++p) {
                order->point_old[at] = p;
                order->point_new[p] = at++;
            }
        }
    }
    // Saved because the forward pass overwrites contour_last, while the original ranges are still
    // needed then and on the way back.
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
    // With both counts at 0 the record moves nothing, and stem_contour_order_point returns its
    // argument.
    order->contours = order->points = 0;
}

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
    // These 16-bit values borrow the point scratch, which is long enough because there are at
    // least as many points as contours.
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
            // Adds up contour lengths in the new order, read from the saved copy. Last indices 3,
            // 9, 12 with the order 0, 2, 1 have lengths 4, 3, 6 in that order and become 3, 6, 12.
            last += r[1] - r[0] + 1;
            points->contour_last[k] = last;
        }
    } else {
        for (int32_t k = 0; k < c; ++k)
            points->contour_last[k] = order->last[k];
    }
}

int32_t stem_contour_order_point(const StemContourOrder *order, int32_t p)
{
    return p >= 0 && p < order->points ? order->point_old[p] : p;
}
