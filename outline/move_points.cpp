/*
 * Moves points of an outline by an offset and repairs the curve around them, in a way chosen by
 * outline kind. The rigid move shifts marked points and, on cubic outlines, mends smooth joints as
 * it goes; the two drag functions hand each point to a drag routine and then smooth the cubic
 * joints it reports as touched. Moving a list of points ends with a rebuild of the contour
 * directory, while the single drag leaves the directory alone. Indices here are 0-based, but the
 * drag and smoothing routines take 1-based ones, hence the many additions of one.
 */
#include "outline/move_points.h"

#include <cmath>

#include "outline/contour_directory.h"
#include "outline/contour_repair.h"
#include "outline/implied_points.h"
#include "outline/outline_location.h"
#include "outline/plane_geometry.h"
#include "outline/point_types.h"
#include "outline/zyvmalloc.h"

namespace {

// The capacity goes by address to the builder, which gets this function's own copy, so the
// caller's value stays as it was.
int32_t rebuild(const int16_t *types, const float *x, const float *y, const int32_t *count,
                int16_t *directory, int32_t directory_capacity)
{
    int32_t status = 0;
    build_contour_directory(types, x, y, count, directory, &directory_capacity, &status);
    return status;
}

float distance(const float *x, const float *y, int32_t a, int32_t b)
{
    return std::hypot(x[a] - x[b], y[a] - y[b]);
}

// Point h placed on the line from a through b, beyond b, at length from b.
void place_beyond(float *x, float *y, int32_t a, int32_t b, int32_t h, float length)
{
    float len, ux, uy;
    unit_direction(&x[a], &y[a], &x[b], &y[b], &len, &ux, &uy);
    // With a at (0,0), b at (3,0) and length 2, h lands on (5,0).
    x[h] = x[b] + length * ux;
    y[h] = y[b] + length * uy;
}

// Keeps the tangent point t (unmarked, between the moved point i and the
// point beyond tt) smooth: a straight piece beyond puts i back on its line,
// a handle beyond is turned to continue the line from i through t.  end and
// other: when tt is end, other takes its position.
void keep_tangent_smooth(float *x, float *y, const int16_t *types, int32_t *marks, int32_t i,
                         int32_t t, int32_t tt, int32_t end, int32_t other)
{
    if (marks[tt]) {
        marks[t] = 1;
        return;
    }
    // Only the part of the move along the straight piece survives; t and tt stay where they are.
    if (types[tt] != kCurve) {
        float d, ux, uy, fx, fy;
        int32_t where;
        project_on_segment(&x[i], &y[i], &x[t], &y[t], &x[tt], &y[tt], &d, &ux, &uy, &fx, &fy,
                           &where);
        x[i] = fx;
        y[i] = fy;
        return;
    }
    const float base = distance(x, y, t, i);
    if (base == 0.0f)
        return; // the moved point sits on the tangent point: no direction to keep
    // The factor keeps the handle's length while its direction changes. With i at (0,3), t at
    // (4,0) and a handle of length 10, base is 5 and f is 2, so tt goes to (12,-6), again 10 from
    // t.
    const float f = distance(x, y, tt, t) / base;
    x[tt] = x[t] + (x[t] - x[i]) * f;
    y[tt] = y[t] + (y[t] - y[i]) * f;
    if (tt == end) {
        x[other] = x[tt];
        y[other] = y[tt];
    }
}

void move_cubic_marked(int32_t count, int16_t *types, float *x, float *y, float dx, float dy,
                       const int16_t *directory, int32_t *marks)
{
    // The marks must be complete before the loop, because the repairs below treat an unmarked
    // neighbour as one that stays and may be adjusted.
    extend_move_marks(types, x, y, directory, marks);
    for (int32_t i = 0; i < count; ++i) {
        if (!marks[i])
            continue;
        int32_t first, last, contour;
        // The old position is still needed after the move, to measure how long the handle was.
        const float qx = x[i], qy = y[i];
        x[i] += dx;
        y[i] += dy;
        // The shift above has already been made; a point without a contour, or in one of fewer
        // than three points, merely gets no repair.
        if (contour_of_point(i, directory, &first, &last, &contour) != 0 || last - first < 2)
            continue;
        // First and last are treated as the same place, so stepping over an end skips the
        // duplicate: in a contour 0..6 the point after 6 is 1 and the point before 0 is 5.
        const int32_t next = i == last ? first + 1 : i + 1;
        const int32_t prev = i == first ? last - 1 : i - 1;
        // The first entry is labelled as a start, so the kind of joint there is read from the last
        // entry.
        const int16_t tn = types[next], tp = prev == first ? types[last] : types[prev];
        const int16_t ti = types[i];
        // A moved corner or handle can break a tangent point beside it, so each side is checked
        // one point further out.
        if (ti == kCorner || ti == kCurve || (ti == kStart && types[last] == kCorner)) {
            if (tn == kTangent && !marks[next]) {
                const int32_t nn = next == last ? first + 1 : next + 1;
                keep_tangent_smooth(x, y, types, marks, i, next, nn, last, first);
            }
            if (tp == kTangent && !marks[prev]) {
                const int32_t pp = prev == first ? last - 1 : prev - 1;
                keep_tangent_smooth(x, y, types, marks, i, prev, pp, first, last);
            }
        } else if (ti == kTangent) {
            // A moved tangent point between a straight piece and a handle: the handle is turned
            // onto the new line and keeps its old length. With prev at (0,0), i moved from (3,0)
            // to (3,4) and the handle at (8,0), its length 5 puts it at (6,8).
            if (tn == kCurve && tp != kCurve && !marks[prev] && !marks[next]) {
                place_beyond(x, y, prev, i, next, std::hypot(x[next] - qx, y[next] - qy));
                if (tp == kTangent) {
                    const int32_t pp = prev == first ? last - 1 : prev - 1;
                    const int16_t tpp = pp == first ? types[last] : types[pp];
                    // The straight piece has turned about prev as well, so a handle on prev's far
                    // side must follow it.
                    if (tpp == kCurve)
                        place_beyond(x, y, i, prev, pp, distance(x, y, prev, pp));
                }
            } else if (tn == kCurve && tp != kCurve && marks[prev] && !marks[next]) {
                // With both ends of the straight piece moving, its direction is unchanged and the
                // handle only needs the same offset.
                x[next] += dx;
                y[next] += dy;
            } else if (tp == kCurve && tn != kCurve && marks[next] && !marks[prev]) {
                x[prev] += dx;
                y[prev] += dy;
            } else if (tp == kCurve && tn != kCurve && !marks[prev] && !marks[next]) {
                // The same repair mirrored, with the handle before i and the straight piece after
                // it.
                place_beyond(x, y, next, i, prev, std::hypot(x[prev] - qx, y[prev] - qy));
                if (tn == kTangent) {
                    const int32_t nn = next == last ? first + 1 : next + 1;
                    if (types[nn] == kCurve)
                        place_beyond(x, y, i, next, nn, distance(x, y, next, nn));
                }
            }
        }
    }
}

// Re-smooths the touched joints of the contour first..last (0-based) after
// a cubic drag.
void resmooth_touched(int16_t *types, float *x, float *y, int32_t first, int32_t last,
                      const int32_t *touched)
{
    const int32_t f1 = first + 1, l1 = last + 1;
    for (int32_t f = first; f <= last; ++f) {
        if (!touched[f])
            continue;
        const int32_t g = f == last ? first + 1 : f + 1;
        const int32_t h = f == first ? last - 1 : f - 1;
        int32_t status;
        // A touched tangent point is smoothed itself; a touched handle has the tangent points on
        // either side of it smoothed, since its move may have bent them.
        if (types[f] == kTangent) {
            smooth_joint(types, x, y, f + 1, f1, l1, &status);
        } else if (types[f] == kCurve) {
            if (types[g] == kTangent)
                smooth_joint(types, x, y, g + 1, f1, l1, &status);
            if (types[h] == kTangent)
                smooth_joint(types, x, y, h + 1, f1, l1, &status);
        }
    }
}

void move_both_ends(float *x, float *y, const int16_t *directory, int32_t index, float dx,
                    float dy)
{
    int32_t first, last, contour;
    const bool known = contour_of_point(index, directory, &first, &last, &contour) == 0;
    // Closure is an exact comparison and has to be made before the move, which would part the two
    // ends.
    const bool closed = known && last > first && x[first] == x[last] && y[first] == y[last];
    x[index] += dx;
    y[index] += dy;
    if (closed && (index == first || index == last)) {
        const int32_t other = index == first ? last : first;
        // Copying the position keeps both ends exactly equal, so later closure tests still
        // succeed.
        x[other] = x[index];
        y[other] = y[index];
    }
}

} // namespace

int32_t edit_move_points(int32_t kind, int32_t *count, int16_t *types, float *x, float *y,
                         int32_t, float *dx, float *dy, int16_t *directory,
                         int32_t directory_capacity, int32_t *marks)
{
    if (kind == 1 || kind == 4) {
        if (kind == 4) {
            // A closed quadratic contour keeps its ends together.
            int32_t n = 0, total = 0;
            count_contours(directory, &n, &total);
            for (int32_t c = 0; c < n; ++c) {
                int32_t o, cl, first, last;
                // With only one end marked, the shift below would pull the contour open.
                if (contour_range(directory, c, &o, &cl, &first, &last) == 0 && last > first &&
                    last < *count && x[first] == x[last] && y[first] == y[last] &&
                    (marks[first] || marks[last]))
                    marks[first] = marks[last] = 1;
            }
        }
        for (int32_t i = 0; i < *count; ++i) {
            if (marks[i]) {
                x[i] += *dx;
                y[i] += *dy;
            }
        }
    } else if (kind == 2) {
        move_cubic_marked(*count, types, x, y, *dx, *dy, directory, marks);
    } else {
        // Leaves before the rebuild, so points and directory stay as they were.
        return 1;
    }
    return rebuild(types, x, y, count, directory, directory_capacity);
}

int32_t edit_move_points_multi(int32_t kind, int32_t *count, int16_t *types, float *x, float *y,
                               int32_t, float *dx, float *dy, int16_t *directory,
                               int32_t directory_capacity, int32_t *marks)
{
    // At least one element is requested, so an empty list does not ask for zero bytes. The array
    // is allocated for every kind, and a failure returns before any point has moved.
    int32_t *touched = static_cast<int32_t *>(zyvmalloc(static_cast<int32_t>(sizeof(int32_t)) *
                                                        (*count > 0 ? *count : 1)));
    if (touched == nullptr)
        return 1;
    int32_t result = 0;
    if (kind == 2) {
        extend_move_marks(types, x, y, directory, marks);
        for (int32_t i = 0; i < *count; ++i) {
            // Marked control points and the start entry are passed over as drag targets.
            if (!marks[i] || types[i] == kCurve || types[i] == kStart)
                continue;
            int32_t first, last, contour;
            if (contour_of_point(i, directory, &first, &last, &contour) != 0)
                continue;
            // The target is computed from the point's present position, which includes whatever
            // earlier drags in this loop did to it.
            cubic_drag_point(types, x, y, first + 1, last + 1, x[i] + *dx, y[i] + *dy, i + 1,
                             touched);
            // Joints are smoothed before the next drag, so that one starts from a mended contour.
            resmooth_touched(types, x, y, first, last, touched);
        }
    } else if (kind == 1) {
        for (int32_t i = 0; i < *count; ++i) {
            if (!marks[i] || types[i] == kStart)
                continue;
            int32_t first, last, contour, low, high;
            if (contour_of_point(i, directory, &first, &last, &contour) != 0)
                continue;
            vq_drag_point(types, x, y, first + 1, last + 1, x[i] + *dx, y[i] + *dy, i + 1, &low,
                          &high);
        }
    } else if (kind == 4) {
        extend_move_marks(types, x, y, directory, marks);
        for (int32_t i = 0; i < *count; ++i) {
            if (marks[i]) {
                x[i] += *dx;
                y[i] += *dy;
            }
        }
    } else {
        // The rebuild and the release of the work array below still run; this result then takes
        // precedence over the rebuild's status.
        result = 1;
    }
    const int32_t status = rebuild(types, x, y, count, directory, directory_capacity);
    free_and_null(&touched);
    return result != 0 ? result : status;
}

int32_t edit_move_point_single(int32_t kind, int32_t *count, int16_t *types, float *x, float *y,
                               int32_t, float *dx, float *dy, int16_t *directory, int32_t,
                               int32_t index)
{
    // This check also guarantees a count of at least one, which the allocation below relies on.
    if (index < 0 || index >= *count || (kind != 1 && kind != 2 && kind != 4))
        return 1;
    if (kind == 4) {
        move_both_ends(x, y, directory, index, *dx, *dy);
        return 0;
    }
    int32_t first, last, contour;
    if (contour_of_point(index, directory, &first, &last, &contour) != 0)
        return 1;
    if (kind == 1) {
        int32_t low, high;
        vq_drag_point(types, x, y, first + 1, last + 1, x[index] + *dx, y[index] + *dy,
                      index + 1, &low, &high);
        return 0;
    }
    int32_t *touched = static_cast<int32_t *>(zyvmalloc(static_cast<int32_t>(sizeof(int32_t)) *
                                                        *count));
    if (touched == nullptr)
        return 1;
    // Old tangent labels are cleared over the whole list, so that the labels rest on the geometry
    // before the drag. This has to precede the drag, as the smoothing afterwards goes by these
    // labels.
    for (int32_t i = 0; i < *count; ++i)
        if (types[i] == kTangent)
            types[i] = kCorner;
    mark_tangent_points(types, x, y, directory);
    cubic_drag_point(types, x, y, first + 1, last + 1, x[index] + *dx, y[index] + *dy,
                     index + 1, touched);
    resmooth_touched(types, x, y, first, last, touched);
    free_and_null(&touched);
    return 0;
}
