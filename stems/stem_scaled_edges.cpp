// Scaled edges of the diagonal stems: in the scaling states each line and
// segment pair leaves two x and two y edge pairs whose target positions
// keep (or, in the width change, reach) the stem's width about its centre.
// The masters keep the whole set; one sub-group at a time takes the pairs
// that lie in its box.
#include "stems/stem_scaled_edges.h"

#include "stems/stem_classify.h"
#include "stems/stem_diag_pairing.h"
#include "stems/stem_fitting.h"
#include "stems/stem_geometry.h"
#include "stems/stem_lists.h"
#include "stems/stem_result.h"
#include "stems/stem_state.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace {

// A view over columns owned by the line or segment table: index k across the columns describes one
// stem, edge 1 from (x1s, y1s) to (x1e, y1e) and edge 2 likewise.
struct DiagSource {
    int32_t count;
    const double *x1s, *y1s, *x1e, *y1e, *x2s, *y2s, *x2e, *y2e;
    const double *width; // null for segment pairs
};

// Fixes the corner order used below: 0 and 1 are the start and end of edge 1, 2 and 3 those of
// edge 2, so 0 pairs with 2 and 1 with 3 across the stem. Only null columns are refused; the
// caller keeps k below the count.
bool corners(const DiagSource &s, int32_t k, double x[4], double y[4])
{
    for (const double *a : {s.x1s, s.y1s, s.x1e, s.y1e, s.x2s, s.y2s, s.x2e, s.y2e})
        if (!a)
            return false;
    x[0] = s.x1s[k], y[0] = s.y1s[k];
    x[1] = s.x1e[k], y[1] = s.y1e[k];
    x[2] = s.x2s[k], y[2] = s.y2s[k];
    x[3] = s.x2e[k], y[3] = s.y2e[k];
    return true;
}

DiagSource segment_source(const StemSegmentTable *t)
{
    return {t->t5_count, t->t5_x1s, t->t5_y1s, t->t5_x1e, t->t5_y1e,
            t->t5_x2s,   t->t5_y2s, t->t5_x2e, t->t5_y2e, nullptr};
}

double squared(const double x[4], const double y[4], int32_t a, int32_t b)
{
    const double dx = x[b] - x[a], dy = y[b] - y[a];
    return dx * dx + dy * dy;
}

// Squared distances between the ends of the two edges, as found before any
// end is trimmed.
struct Distances {
    // The digits count corners from one: d23 runs from x[1], the end of edge 1, to x[2], the start
    // of edge 2.
    double d13, d14, d23, d24;
};

Distances distances(const double x[4], const double y[4])
{
    return {squared(x, y, 0, 2), squared(x, y, 0, 3), squared(x, y, 1, 2), squared(x, y, 1, 3)};
}

// Half-width changes of the width change state, per corner pair (A from the
// starts, B from the ends) and axis.
struct Growth {
    double ax, ay, bx, by, margin;
};

// The factor of one axis for a stem of width w: a negative global factor
// asks for a target width.
double axis_factor(double f, double w)
{
    if (f >= 0)
        return f;
    // Dividing by w turns the target width back into a factor. A zero width takes factor 1, which
    // avoids the division.
    return w != 0 ? stem_target_width(w, f) / w : 1.0;
}

// Splits the width over the axes along the directions from edge 1 to edge 2, at the starts and at
// the ends. The corners come in already trimmed, while d still holds the untrimmed distances.
Growth width_change(const double x[4], const double y[4], const Distances &d, double w)
{
    double len1 = 0, len2 = 0, sx = 1, sy = 0, ex = 1, ey = 0, ux = 0, uy = 0;
    stem_unit_dir_f(x[0], y[0], x[1], y[1], &len1, &ux, &uy);
    stem_unit_dir_f(x[2], y[2], x[3], y[3], &len2, &ux, &uy);
    double l = 0;
    stem_unit_dir_f(x[0], y[0], x[2], y[2], &l, &sx, &sy);
    stem_unit_dir_f(x[1], y[1], x[3], y[3], &l, &ex, &ey);
    // With lengths more than a quarter apart, one direction serves both ends: that of the starts
    // if corner 3 lies nearer to corner 1 than to corner 2, else that of the ends. Lengths 100 and
    // 130 get here, 100 and 120 do not.
    if (len1 > 1.25 * len2 || len2 > 1.25 * len1) {
        if (d.d23 > d.d13)
            ex = sx, ey = sy;
        else
            sx = ex, sy = ey;
    }
    Growth g{std::fabs(sx * w), std::fabs(sy * w), std::fabs(ex * w), std::fabs(ey * w),
             w / 15000};
    // On an axis with factor 0 the fields stay whole width components, not half changes;
    // stem_build_scaled_edges adds no pair there, so they go unread.
    const double fx = stem_scale_x(), fy = stem_scale_y();
    if (fx != 0) {
        const double f = axis_factor(fx, w);
        // Width 100 across direction (0.6, 0.8) with factor 1.2 gives 60 on x, so ax becomes (72 -
        // 60) / 2 = 6 for each side.
        g.ax = (f * g.ax - g.ax) / 2;
        g.bx = (f * g.bx - g.bx) / 2;
    }
    if (fy != 0) {
        const double f = axis_factor(fy, w);
        g.ay = (f * g.ay - g.ay) / 2;
        g.by = (f * g.by - g.by) / 2;
    }
    return g;
}

// One edge pair from two coordinates at the list's next two places.
void add_pair(StemEdgeList *list, int32_t *at, double a, double b, double f, const Growth *g,
              double grow)
{
    // The used count is set beforehand by lists_for and acts as a limit here; the fill level is
    // *at, which stays put when a pair is refused.
    if (*at < 0 || *at + 2 > list->used || *at + 2 > list->capacity)
        return;
    double lo = std::fmin(a, b), hi = std::fmax(a, b);
    const double half = (hi - lo) / 2, centre = lo + half;
    // For 10 and 30 the centre is 20 and half is 10: factor 1.5 gives targets 5 and 35, while a
    // growth of 3 gives 7 and 33 and ignores f.
    const double new_half = g ? half + grow : f * half;
    // The margin widens only the source positions. Centre and targets are already computed, so it
    // does not shift them.
    if (g) {
        lo -= g->margin;
        hi += g->margin;
    }
    StemEdge &e0 = list->items[*at], &e1 = list->items[*at + 1];
    e0.pos = lo;
    e0.new_pos = centre - new_half;
    // A partner is the truncated position of the opposite edge, margin included, not an index into
    // the list.
    e0.partner = stem_truncated_pos(hi);
    e1.pos = hi;
    e1.new_pos = centre + new_half;
    e1.partner = stem_truncated_pos(lo);
    *at += 2;
}

// Running past either capacity ends the copy early and still returns 0; only a failed
// stem_edge_copy is reported as an error.
int32_t copy_entries(StemEdgeList *to, int32_t at, const StemEdgeList *from, int32_t first,
                     int32_t n)
{
    for (int32_t k = 0; k < n; ++k) {
        if (at + k >= to->capacity || first + k >= from->capacity)
            return 0;
        if (stem_edge_copy(&to->items[at + k], &from->items[first + k]) != 0)
            return STEM_ERR_MEMORY;
    }
    return 0;
}

// A stem takes four entries per scaled axis, two at its starts and two at its ends. With d = 3 and
// 10 vertical entries, the x lists get capacity 22 and used 12. The sums are 64-bit so that the
// INT32_MAX test sees the true size.
int32_t lists_for(StemCoreWork *w, int64_t d)
{
    const int64_t fx = stem_scale_x() != 0 ? 4 * d : 0;
    const int64_t fy = stem_scale_y() != 0 ? 4 * d : 0;
    const int64_t nx = w->counts.vertical + fx, ny = w->counts.horizontal + fy;
    if (nx > INT32_MAX || ny > INT32_MAX)
        return STEM_ERR_MEMORY;
    if (stem_edges_new(&w->scaled_x, (int32_t)nx) != 0 ||
        stem_edges_new(&w->scaled_y, (int32_t)ny) != 0 ||
        stem_edges_new(&w->master_x, (int32_t)nx) != 0 ||
        stem_edges_new(&w->master_y, (int32_t)ny) != 0)
        return STEM_ERR_MEMORY;
    w->scaled_x.used = w->master_x.used = (int32_t)fx;
    w->scaled_y.used = w->master_y.used = (int32_t)fy;
    return 0;
}

}  // namespace

void stem_trim_diagonal_ends(double x[4], double y[4])
{
    const double l12 = squared(x, y, 0, 1), l34 = squared(x, y, 2, 3);
    // Two points of no length: nothing to bring into proportion.
    double ratio = l12 == 0 && l34 == 0 ? 1 : std::sqrt(l12 / l34);
    // Makes the ratio longer over shorter: lengths 50 and 100 give 0.5, then 2. If just one edge
    // has no length it becomes infinite, and the cut points fall on the larger coordinates.
    if (ratio < 1)
        ratio = 1 / ratio;
    // Measured once before any corner moves, so the four tests below judge the same shape. They
    // are strict: when d13 equals d24, none of them holds and the corners stay.
    const Distances d = distances(x, y);
    const double xlo1 = std::fmin(x[0], x[1]), xhi1 = std::fmax(x[0], x[1]);
    const double ylo1 = std::fmin(y[0], y[1]), yhi1 = std::fmax(y[0], y[1]);
    const double xlo2 = std::fmin(x[2], x[3]), xhi2 = std::fmax(x[2], x[3]);
    const double ylo2 = std::fmin(y[2], y[3]), yhi2 = std::fmax(y[2], y[3]);
    const double c1x = xhi1 - (xhi1 - xlo1) / ratio, c1y = yhi1 - (yhi1 - ylo1) / ratio;
    const double c2x = xhi2 - (xhi2 - xlo2) / ratio, c2y = yhi2 - (yhi2 - ylo2) / ratio;
    if (d.d24 > d.d13 && d.d24 > d.d14)
        x[1] = c1x, y[1] = c1y;
    if (d.d13 > d.d24 && d.d13 > d.d23)
        x[0] = c1x, y[0] = c1y;
    if (d.d24 > d.d13 && d.d24 > d.d23)
        x[3] = c2x, y[3] = c2y;
    if (d.d13 > d.d24 && d.d13 > d.d14)
        x[2] = c2x, y[2] = c2y;
}

int32_t stem_build_scaled_edges(StemCoreWork *w)
{
    const StemLineTable *l = w->lines;
    const DiagSource kinds[] = {
        {l->t8_count, l->t8_x1s, l->t8_y1s, l->t8_x1e, l->t8_y1e, l->t8_x2s, l->t8_y2s,
         l->t8_x2e, l->t8_y2e, l->t8_width},
        {l->t10_count, l->t10_x1s, l->t10_y1s, l->t10_x1e, l->t10_y1e, l->t10_x2s, l->t10_y2s,
         l->t10_x2e, l->t10_y2e, l->t10_width},
        {l->t9_count, l->t9_x1s, l->t9_y1s, l->t9_x1e, l->t9_y1e, l->t9_x2s, l->t9_y2s,
         l->t9_x2e, l->t9_y2e, l->t9_width},
        {l->t11_count, l->t11_x1s, l->t11_y1s, l->t11_x1e, l->t11_y1e, l->t11_x2s, l->t11_y2s,
         l->t11_x2e, l->t11_y2e, l->t11_width},
        segment_source(w->segments),
    };
    // In state -1 only segment pairs are taken, so entries 4n to 4n + 3 of a list belong to
    // segment pair n. stem_select_scaled_edges relies on that numbering.
    const int32_t first = w->state == -1 ? 4 : 0;
    int64_t d = 0;
    for (int32_t i = first; i < 5; ++i)
        d += kinds[i].count > 0 ? kinds[i].count : 0;
    if (int32_t rc = lists_for(w, d))
        return rc;

    const bool change = w->state == 2;
    int32_t at_x = 0, at_y = 0;
    for (int32_t i = first; i < 5; ++i) {
        const double fx = stem_scale_x(), fy = stem_scale_y();
        if (fx == 0 && fy == 0)
            break;
        const DiagSource &s = kinds[i];
        for (int32_t k = 0; k < s.count; ++k) {
            double x[4], y[4];
            if (!corners(s, k, x, y))
                break;
            const double width = s.width ? s.width[k] : stem_segment_pair_width(x, y);
            // Width and distances must be taken before the trim, which moves corners in place.
            const Distances dist = distances(x, y);
            stem_trim_diagonal_ends(x, y);
            Growth g{};
            if (change)
                g = width_change(x, y, dist, width);
            // A null growth makes add_pair scale about the centre by the factor; otherwise it adds
            // the half change.
            const Growth *grow = change ? &g : nullptr;
            if (fx != 0) {
                add_pair(&w->scaled_x, &at_x, x[0], x[2], fx, grow, g.ax);
                add_pair(&w->scaled_x, &at_x, x[1], x[3], fx, grow, g.bx);
            }
            if (fy != 0) {
                add_pair(&w->scaled_y, &at_y, y[0], y[2], fy, grow, g.ay);
                add_pair(&w->scaled_y, &at_y, y[1], y[3], fy, grow, g.by);
            }
        }
    }
    // Copied only once the scaled lists are complete, since later selections overwrite those and
    // read the masters.
    if (int32_t rc = copy_entries(&w->master_y, 0, &w->scaled_y, 0, w->scaled_y.used))
        return rc;
    if (int32_t rc = copy_entries(&w->master_x, 0, &w->scaled_x, 0, w->scaled_x.used))
        return rc;
    // Without entries on either axis there is nothing to select later, so the lists are released
    // and both state fields return to 0.
    if (w->state == -1 && w->scaled_x.used == 0 && w->scaled_y.used == 0) {
        for (StemEdgeList *list : {&w->scaled_x, &w->scaled_y, &w->master_x, &w->master_y})
            stem_edges_free(list);
        w->state = w->saved_state = 0;
    }
    return 0;
}

int32_t stem_scaled_diagonal_edges(StemCoreWork *w)
{
    int32_t rc = 0;
    // State 2 runs no segment search here, yet the build still reads the segment table as it
    // stands.
    if (w->state != 2 && (rc = diag_segment_stems(w)) != 0)
        return rc;
    if (w->state == -1) {
        StemLineTable *l = w->lines;
        l->t8_count = l->t9_count = l->t10_count = l->t11_count = 0;
    } else if ((rc = diag_lines_all(w)) != 0) {
        return rc;
    }
    return stem_build_scaled_edges(w);
}

// Refills the scaled lists from the masters, which stay unchanged, so it can run again for another
// box.
int32_t stem_select_scaled_edges(StemCoreWork *w)
{
    const DiagSource s = segment_source(w->segments);
    const double *box = w->box;
    for (StemEdgeList *list : {&w->scaled_y, &w->scaled_x}) {
        const StemEdgeList *master = list == &w->scaled_y ? &w->master_y : &w->master_x;
        // Starts from the full count and drops four per rejected stem, while accepted ones are
        // packed to the front. Of three stems with the middle one outside, the first and third
        // land at 0 to 3 and 4 to 7, and used ends at 8.
        list->used = master->used;
        int32_t at = 0;
        for (int32_t n = 0; n < master->used / 4; ++n) {
            double x[4], y[4];
            // The test uses the table's untrimmed corners, borders included, and all four must be
            // inside. Both axes apply the same test, so their lists keep the same stems.
            bool inside = n < s.count && corners(s, n, x, y);
            for (int32_t c = 0; c < 4 && inside; ++c)
                inside = x[c] >= box[0] && x[c] <= box[2] && y[c] >= box[1] && y[c] <= box[3];
            if (!inside) {
                list->used -= 4;
                continue;
            }
            if (int32_t rc = copy_entries(list, at, master, 4 * n, 4))
                return rc;
            at += 4;
        }
    }
    // Unlike the build, this leaves saved_state as it was.
    if (w->scaled_x.used == 0 && w->scaled_y.used == 0)
        w->state = 0;
    return 0;
}
