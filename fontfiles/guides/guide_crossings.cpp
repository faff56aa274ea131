/*
 * Turns guidelines into straight segments, collects the points where they cross and moves a point
 * onto the closest guideline or crossing. Two lines are solved directly as unbounded lines, while
 * a parabola is walked in short pieces that are tested as bounded segments, so two parabolas
 * become pieces of one against pieces of the other. Results gather in parallel x and y arrays,
 * with the list's count as both the fill level and the next write position. Snapping to crossings
 * needs that list built beforehand and passed in; the other snap modes search the guidelines
 * themselves.
 */
#include "fontfiles/guides/guide_crossings.h"

#include "outline/plane_geometry.h"
#include "outline/zyvmalloc.h"

#include <cmath>
#include <cstdlib>

namespace {

const double kReach = GUIDE_REACH;
const float kEndMargin = 0.1f;  // crossings this near a segment end do not count
// A straight line meets a parabola in at most two points and two different parabolas meet in at
// most four, so these sizes hold the crossings of one pair.
const int32_t kCrossingsPerLine = 2;
const int32_t kCrossingsPerParabola = 4;

struct segment {
    float x1, y1, x2, y2;
};

// Where a crossing coordinate i lies on a segment from a to b (its longer
// axis): false when more than m outside; else code 0 inside, start_code or
// end_code within m of an end (the upper end wins when both are near).
bool classify(float a, float b, float i, float m, int32_t start_code, int32_t end_code,
              int32_t *code)
{
    // With a = 0, b = 10 and m = 0.1, i = 5 gives 0, 10.05 gives end_code and 10.2 is rejected. On
    // a very short segment both ends can be near, as with b = 0.05 and i = 0.02; the order of the
    // assignments below then settles which code stays.
    float lo = a < b ? a : b, hi = a < b ? b : a;
    if (i < lo - m || i > hi + m)
        return false;
    const bool near_a = std::fabs(i - a) <= m, near_b = std::fabs(i - b) <= m;
    *code = 0;
    if (a > b) {
        if (near_b)
            *code = end_code;
        if (near_a)
            *code = start_code;
    } else {
        if (near_a)
            *code = start_code;
        if (near_b)
            *code = end_code;
    }
    return true;
}

// The capacity is the room in xs and ys, passed separately from list->capacity. A full list is
// left as it is, so the crossings already stored stay valid.
bool append(intersection_list *list, float *xs, float *ys, int32_t capacity, float x, float y)
{
    if (list->count >= capacity)
        return false;
    xs[list->count] = x;
    ys[list->count] = y;
    ++list->count;
    return true;
}

bool is_line(int32_t type)
{
    return type == GUIDE_HORIZONTAL || type == GUIDE_VERTICAL;
}

// A horizontal or vertical guideline as the short segment of the line passes.
segment axis_segment(const char_guideline &e)
{
    // A horizontal at 700 becomes (0, 700) to (1000, 700), a vertical at 300 becomes (300, 0) to
    // (300, 1000).
    float v = e.line.value;
    if (e.type == GUIDE_HORIZONTAL)
        return {0.0f, v, GUIDE_PROBE, v};
    return {v, 0.0f, v, GUIDE_PROBE};
}

// A diagonal from (x, y) forward, or through it both ways.
segment diagonal_segment(const char_guideline &e, bool both_ways)
{
    const guide_diagonal &d = e.diagonal;
    // Both ends are worked out in double and narrowed last. From (100, 0) at angle 0 the forward
    // segment ends at (20100, 0) and the two-way one starts at (-19900, 0).
    double c = std::cos(d.angle), s = std::sin(d.angle);
    float ex = static_cast<float>(d.x + kReach * c), ey = static_cast<float>(d.y + kReach * s);
    if (!both_ways)
        return {d.x, d.y, ex, ey};
    return {static_cast<float>(d.x - kReach * c), static_cast<float>(d.y - kReach * s), ex, ey};
}

// The segment a line guideline is met with by a parabola.
segment parabola_partner(const char_guideline &e)
{
    // Parabola pieces are tested with segment_crossing, which drops crossings beyond a segment's
    // ends, so horizontals and verticals are drawn out 20000 units to both sides here instead of
    // using the short probe.
    const float r = static_cast<float>(kReach);
    if (e.type == GUIDE_HORIZONTAL)
        return {-r, e.line.value, r, e.line.value};
    if (e.type == GUIDE_VERTICAL)
        return {e.line.value, -r, e.line.value, r};
    segment s = {e.diagonal.x, e.diagonal.y, 0.0f, 0.0f};
    guide_diagonal_far_point(&e.diagonal, &s.x2, &s.y2);
    return s;
}

// Crossing of two unbounded lines; true for a single point.
bool line_crossing(const segment &a, const segment &b, float *x, float *y)
{
    int32_t status;
    segment_intersection(&a.x1, &a.y1, &a.x2, &a.y2, &b.x1, &b.y1, &b.x2, &b.y2,
                         &GUIDE_SLOPE_TOLERANCE, &GUIDE_SAME_LINE, x, y, &status);
    return status == 0;
}

}  // namespace

void segment_crossing(const float *x1, const float *y1, const float *x2, const float *y2,
                      const float *x3, const float *y3, const float *x4, const float *y4,
                      const float *slope_tolerance, const float *distance_tolerance,
                      const float *margin, float *out_x, float *out_y, int32_t *out_code)
{
    const float m = *margin;
    *out_code = CROSS_NONE;
    const float xa = std::fmin(*x1, *x2), xb = std::fmax(*x1, *x2);
    const float ya = std::fmin(*y1, *y2), yb = std::fmax(*y1, *y2);
    // Rejects a second segment lying wholly beyond one side of the first one's box. This also
    // keeps collinear segments with a gap wider than m away from the overlap branch, which assumes
    // that they touch.
    if ((*x3 > xb + m && *x4 > xb + m) || (*x3 < xa - m && *x4 < xa - m) ||
        (*y3 > yb + m && *y4 > yb + m) || (*y3 < ya - m && *y4 < ya - m))
        return;
    float ix, iy;
    int32_t status;
    segment_intersection(x1, y1, x2, y2, x3, y3, x4, y4, slope_tolerance, distance_tolerance,
                         &ix, &iy, &status);
    // These codes are handed on unchanged and the output point is not written, so callers must
    // look at the code before reading it.
    if (status == -1 || status == -2 || status == 1) {
        *out_code = status;
        return;
    }
    if (status == 2 || status == 3) {
        // Overlapping lines: an end of the overlap, on the compared axis.
        const bool on_y = status == 2;
        // The point chosen is where the overlap ends when going from 3 to 4: point 4 if it lies
        // within the first segment, else the end of the first segment on that side. With 1-2 from
        // 0 to 10 and 3-4 from 5 to 15, point 4 is outside and point 2 at 10 is taken.
        const float c1 = on_y ? *y1 : *x1, c2 = on_y ? *y2 : *x2;
        const float c3 = on_y ? *y3 : *x3, c4 = on_y ? *y4 : *x4;
        bool fourth;
        bool first = false;
        if (c1 > c2 && c3 > c4) {
            fourth = c4 > c2;
        } else if (c1 > c2) {
            fourth = c4 < c1;
            first = !fourth;
        } else if (c3 > c4) {
            fourth = c4 > c1;
            first = !fourth;
        } else {
            fourth = c4 < c2;
        }
        *out_x = fourth ? *x4 : (first ? *x1 : *x2);
        *out_y = fourth ? *y4 : (first ? *y1 : *y2);
        *out_code = CROSS_OVERLAP;
        return;
    }
    *out_x = ix;
    *out_y = iy;
    int32_t code1, code2;
    // Each segment is judged on its longer axis because the shorter one may hardly change: on a
    // horizontal segment both ends have the same y, and every crossing would seem to be near both.
    const bool flat1 = std::fabs(*x2 - *x1) > std::fabs(*y2 - *y1);
    const bool flat2 = std::fabs(*x4 - *x3) > std::fabs(*y4 - *y3);
    // The sums stay distinct: ends 3 and 4 combined with 5 and 7 give 8, 10, 9 and 11, none of
    // which equals a single end code, CROSS_INSIDE or CROSS_OVERLAP. When either test fails the
    // point is already written but the code remains CROSS_NONE.
    if (!classify(flat1 ? *x1 : *y1, flat1 ? *x2 : *y2, flat1 ? ix : iy, m, 3, 4, &code1) ||
        !classify(flat2 ? *x3 : *y3, flat2 ? *x4 : *y4, flat2 ? ix : iy, m, 5, 7, &code2))
        return;
    *out_code = code1 == 0 && code2 == 0 ? CROSS_INSIDE : code1 + code2;
}

int32_t parabola_line_intersections(float x1, float y1, float x2, float y2,
                                    const char_guideline *parabola, float *xs, float *ys,
                                    int32_t max, int32_t *out_count)
{
    *out_count = 0;
    guide_parabola_walk w;
    if (!parabola || guide_parabola_walk_start(&w, parabola, GUIDE_WALK_START))
        return 1;
    // The test on max comes first, so a full array ends the walk and the crossings kept are those
    // with the lowest t.
    while (*out_count < max && guide_parabola_walk_next(&w)) {
        float x, y;
        int32_t code;
        segment_crossing(&x1, &y1, &x2, &y2, &w.bx, &w.by, &w.ax, &w.ay, &GUIDE_SLOPE_TOLERANCE,
                         &GUIDE_SAME_LINE, &kEndMargin, &x, &y, &code);
        // Accepting the end codes as well could report a crossing at the joint of two pieces
        // twice, once from each piece.
        if (code == CROSS_INSIDE) {
            xs[*out_count] = x;
            ys[*out_count] = y;
            ++*out_count;
        }
    }
    return 0;
}

int32_t parabola_intersections(const char_guideline *a, const char_guideline *b, float *xs,
                               float *ys, int32_t capacity, int32_t *out_count)
{
    *out_count = 0;
    guide_parabola_walk w;
    if (!a || guide_parabola_walk_start(&w, a, GUIDE_WALK_START))
        return 1;
    while (*out_count < capacity && guide_parabola_walk_next(&w)) {
        float px[kCrossingsPerParabola], py[kCrossingsPerParabola];
        int32_t n;
        // The whole of b is walked again for each piece of a, so the cost is the product of both
        // piece counts. If b has parallel tangents the call leaves n at 0 and nothing is added;
        // the return value reflects a alone.
        parabola_line_intersections(w.ax, w.ay, w.bx, w.by, b, px, py, kCrossingsPerParabola, &n);
        for (int32_t k = 0; k < n && *out_count < capacity; ++k) {
            xs[*out_count] = px[k];
            ys[*out_count] = py[k];
            ++*out_count;
        }
    }
    return 0;
}

int32_t guidelines_intersections(const char_guidelines *g, float *xs, float *ys,
                                 int32_t capacity, intersection_list *list)
{
    // Having no guidelines counts as success and leaves the list untouched; this is decided before
    // the output arrays are checked.
    if (!g || g->count == 0 || !g->items || !list)
        return 0;
    if (!xs || !ys || list->count < 0)
        return 1;
    const char_guideline *items = g->items;
    const uint32_t n = g->count;
    float x, y;

    // Horizontal x vertical.
    for (uint32_t i = 0; i < n; ++i) {
        if (items[i].type != GUIDE_HORIZONTAL)
            continue;
        for (uint32_t j = 0; j < n; ++j)
            if (items[j].type == GUIDE_VERTICAL &&
                !append(list, xs, ys, capacity, items[j].line.value, items[i].line.value))
                return 1;
    }
    // Horizontal or vertical x diagonal, then diagonal x later diagonal.
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t i = 0; i < n; ++i) {
            const bool first_ok = pass == 0 ? is_line(items[i].type)
                                            : items[i].type == GUIDE_DIAGONAL;
            if (!first_ok)
                continue;
            // A line and a diagonal meet once, from the line's side, so pass 0 scans all j. In
            // pass 1 both are diagonals, and starting at i + 1 avoids self-pairs and mirrored
            // duplicates.
            for (uint32_t j = pass == 0 ? 0 : i + 1; j < n; ++j) {
                if (items[j].type != GUIDE_DIAGONAL)
                    continue;
                // With a full list this gives up before knowing whether the pair crosses at all,
                // so a return of 1 does not prove that a crossing was lost.
                if (list->count >= capacity)
                    return 1;
                segment a = pass == 0 ? axis_segment(items[i]) : diagonal_segment(items[i], false);
                segment b = diagonal_segment(items[j], pass == 0);
                if (line_crossing(a, b, &x, &y) && !append(list, xs, ys, capacity, x, y))
                    return 1;
            }
        }
    }
    // Parabola x line, then parabola x later parabola.
    int32_t status = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (items[i].type != GUIDE_PARABOLIC)
            continue;
        for (uint32_t j = 0; j < n; ++j) {
            const int32_t t = items[j].type;
            if (t != GUIDE_DIAGONAL && !is_line(t))
                continue;
            segment s = parabola_partner(items[j]);
            float px[kCrossingsPerLine], py[kCrossingsPerLine];
            int32_t found;
            // Each call overwrites status, so an earlier 1 can be replaced by a later 0. The count
            // is zeroed even when the walk cannot start, which keeps the loop below valid.
            status = parabola_line_intersections(s.x1, s.y1, s.x2, s.y2, &items[i], px, py,
                                                 kCrossingsPerLine, &found);
            for (int32_t k = 0; k < found; ++k)
                if (!append(list, xs, ys, capacity, px[k], py[k]))
                    return 1;
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (items[i].type != GUIDE_PARABOLIC)
            continue;
        for (uint32_t j = i + 1; j < n; ++j) {
            if (items[j].type != GUIDE_PARABOLIC)
                continue;
            float px[kCrossingsPerParabola], py[kCrossingsPerParabola];
            int32_t found;
            status = parabola_intersections(&items[i], &items[j], px, py, kCrossingsPerParabola,
                                            &found);
            for (int32_t k = 0; k < found; ++k)
                if (!append(list, xs, ys, capacity, px[k], py[k]))
                    return 1;
        }
    }
    return status;
}

int32_t intersection_nearest(float px, float py, const float *xs, const float *ys,
                             const intersection_list *list, float *out_distance)
{
    int32_t index = -1;
    double best = -1.0;
    if (list && xs && ys)
        for (int32_t i = 0; i < list->count; ++i) {
            // The strict comparison keeps the first of equally distant points. With no points,
            // best stays at -1 and is reported as the distance.
            double d = std::hypot(static_cast<double>(px) - xs[i], static_cast<double>(py) - ys[i]);
            if (index < 0 || d < best) {
                index = i;
                best = d;
            }
        }
    if (out_distance)
        *out_distance = static_cast<float>(best);
    return index;
}

int32_t guidelines_snap(float *px, float *py, const char_guidelines *g, const guide_snap *snap,
                        const intersection_list *list)
{
    if (!px || !py || !g || !snap)
        return 0;
    float x, y, d;
    if (snap->mode != GUIDE_SNAP_CROSSING) {
        const int32_t all = GUIDE_HORIZONTAL | GUIDE_VERTICAL | GUIDE_DIAGONAL | GUIDE_PARABOLIC;
        // Moving along x can never reach a horizontal, nor moving along y a vertical, so that type
        // is masked out: 15 becomes 14 for x and 13 for y.
        int32_t mask = snap->mode == GUIDE_SNAP_X   ? all & ~GUIDE_HORIZONTAL
                       : snap->mode == GUIDE_SNAP_Y ? all & ~GUIDE_VERTICAL
                                                    : all;
        // The result goes to temporaries, so the point stays where it was when no guideline is
        // found.
        if (guidelines_nearest_of(g, snap, *px, *py, mask, &x, &y, &d) >= 0) {
            *px = x;
            *py = y;
        }
        return 0;
    }
    if (!list || !list->xs || !list->ys || list->count <= 0)
        return 0;
    int32_t i = intersection_nearest(*px, *py, list->xs, list->ys, list, &d);
    if (i >= 0) {
        *px = list->xs[i];
        *py = list->ys[i];
    }
    return 0;
}

intersection_list *guidelines_intersection_list(const char_guidelines *g,
                                                const guide_snap *snap)
{
    if (!snap || snap->mode != GUIDE_SNAP_CROSSING)
        return nullptr;
    // The count is not assigned here, so zyvmalloc has to deliver it as zero; appending starts
    // from it.
    intersection_list *list = static_cast<intersection_list *>(zyvmalloc(sizeof *list));
    if (!list)
        return nullptr;
    const int32_t bytes = GUIDE_CROSSING_CAPACITY * static_cast<int32_t>(sizeof(float));
    list->xs = static_cast<float *>(zyvmalloc(bytes));
    list->ys = static_cast<float *>(zyvmalloc(bytes));
    if (!list->xs || !list->ys) {
        intersection_list_free(&list);
        return nullptr;
    }
    list->capacity = GUIDE_CROSSING_CAPACITY;
    // Without a record the caller still gets an empty list with its arrays, to be freed like any
    // other.
    if (!g)
        return list;
    char_guidelines *clone;
    // The clone, if one was made, may be what work points to, so it is freed only after the
    // crossings are computed. They are copied out as plain coordinates and do not depend on it.
    const char_guidelines *work = guidelines_with_heights(g, snap, &clone);
    if (!work) {
        intersection_list_free(&list);
        return nullptr;
    }
    // The status is not passed on: a list that filled up at 500 is returned with what it holds.
    guidelines_intersections(work, list->xs, list->ys, list->capacity, list);
    guidelines_free_clone(clone);
    return list;
}

void intersection_list_free(intersection_list **list)
{
    if (!list || !*list)
        return;
    // The arrays go before the structure that holds their pointers. Either may be null after a
    // failed allocation, which free accepts.
    std::free((*list)->xs);
    std::free((*list)->ys);
    free_and_null(list);
}
