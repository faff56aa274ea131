/*
 * Applies one edit to an outline held as parallel arrays of types and coordinates, then brings the
 * contour directory back in step with it. The public entries choose a helper by outline kind; the
 * helper changes the list, and finish rebuilds the directory and returns the first nonzero status.
 * Helpers that look up contours read the directory as passed in, so it must describe the list on
 * entry. The kind 1 relabel and some early refusals return without a rebuild. Indexes are mixed:
 * vq4poi, fit_curve_runs and contour_rotate_start use 1-based numbers, while most local loops are
 * 0-based.
 */
#include "outline/edit_core.h"

#include <cmath>
#include <cstdio>

#include "outline/contour_directory.h"
#include "outline/contour_repair.h"
#include "outline/cubic_edit.h"
#include "outline/curve_tangents.h"
#include "outline/implied_points.h"
#include "outline/outline_geometry.h"
#include "outline/outline_location.h"
#include "outline/plane_geometry.h"
#include "outline/point_arrays.h"
#include "outline/point_types.h"
#include "outline/quadratic_edit.h"
#include "outline/rws_status.h"
#include "outline/zyvmalloc.h"

namespace {

int32_t rebuild(const int16_t *types, const float *x, const float *y, const int32_t *count,
                int16_t *directory, const int32_t *directory_capacity)
{
    int32_t status = 0;
    build_contour_directory(types, x, y, count, directory, directory_capacity, &status);
    return status;
}

// The edit's own status first, then the rebuild's.
int32_t finish(int32_t result, const int16_t *types, const float *x, const float *y,
               const int32_t *count, int16_t *directory, const int32_t *directory_capacity)
{
    // Runs even after a failed edit, because a helper may have reordered points before it gave up.
    const int32_t status = rebuild(types, x, y, count, directory, directory_capacity);
    return result != 0 ? result : status;
}

// At least one element is requested, so an empty list does not ask for zero bytes. The byte size
// is computed in int32_t, so count times the element size must fit that type.
template <typename T>
T *alloc_array(int32_t count)
{
    return static_cast<T *>(zyvmalloc(static_cast<int32_t>(sizeof(T)) * (count > 0 ? count : 1)));
}

int32_t change_label_pelion(int32_t *count, int16_t *types, float *x, float *y,
                            int16_t *directory, float px, float py)
{
    float d;
    int32_t i = nearest_point(*count, types, x, y, px, py, &d);
    int32_t first, last, contour;
    if (i < 0 || contour_of_point(i, directory, &first, &last, &contour) != 0)
        return 1;
    // A hit on the contour's first point is moved to its last one, so the start label is not what
    // gets cycled.
    if (i == first)
        i = last;
    // The else chain matters: with separate tests a corner would run through all three steps and
    // end as a corner again. A type outside the cycle is left alone and still reported as success.
    if (types[i] == kCorner)
        types[i] = kCurve;
    else if (types[i] == kCurve)
        types[i] = kTangent;
    else if (types[i] == kTangent)
        types[i] = kCorner;
    // contour_rotate_start expects 1-based bounds, so a contour at 0..4 is passed as 1..5.
    const int32_t f1 = first + 1, l1 = last + 1;
    contour_rotate_start(&f1, &l1, types, x, y);
    return 0;
}

int32_t change_label_cubic(int32_t *count, int16_t *types, float *x, float *y,
                           int16_t *directory, const int32_t *directory_capacity, float px,
                           float py)
{
    float t;
    int32_t s, status, first, last, contour;
    locate_on_cubic(*count, types, x, y, px, py, &t, &s, &status);
    // This stage only prepares the located segment. Failing to locate one is no error, since the
    // toggle further down works from the nearest point.
    if (status == 0 && contour_of_point(s, directory, &first, &last, &contour) == 0) {
        const int32_t c = nextind(first, last, 1, s);
        // A cubic segment occupies s to s + 3, with its handles at s + 1 and s + 2; the bound
        // keeps the reads below inside the contour.
        if (types[c] == kCurve && s + 3 <= last) {
            float l1, l2, ux, uy;
            unit_direction2(&x[s], &y[s], &x[s + 1], &y[s + 1], &l1, &ux, &uy);
            unit_direction2(&x[s + 3], &y[s + 3], &x[s + 2], &y[s + 2], &l2, &ux, &uy);
            // A handle of length zero lies on its end point and has no direction that a smooth
            // joint could follow, so it is repaired before the toggle. Only the lengths are used;
            // the directions are discarded.
            if (l1 == 0.0f || l2 == 0.0f)
                fix_retracted_handles(c, first, last, types, x, y);
        }
    }
    float d;
    // Searched after the repair, since that may have moved points.
    const int32_t i = nearest_point(*count, types, x, y, px, py, &d);
    if (i < 0)
        return 1;
    toggle_joint_smoothness(types, x, y, directory, i, 1);
    return finish(0, types, x, y, count, directory, directory_capacity);
}

int32_t change_label_quadratic(int32_t *count, int16_t *types, float *x, float *y,
                               const int32_t *capacity, int16_t *directory,
                               const int32_t *directory_capacity, float px, float py)
{
    outline_rotate_corners(directory, types, x, y);
    const int32_t implied = insert_implied_points(count, types, x, y, capacity);
    // The corners have already been rotated by now, so the directory is rebuilt on this path too.
    // Code 2 becomes RWS_FULL and any other failure 1.
    if (implied != 0)
        return finish(implied == 2 ? RWS_FULL : 1, types, x, y, count, directory, directory_capacity);
    // The contour lookups below need the directory of the normalised list.
    int32_t status = rebuild(types, x, y, count, directory, directory_capacity);
    if (status != 0)
        return status;
    float t;
    int32_t s, first, last, contour;
    locate_on_quadratic(*count, types, x, y, px, py, &t, &s, &status);
    if (status != 0 || contour_of_point(s, directory, &first, &last, &contour) != 0)
        return 1;
    // The point after s tells the two cases apart. With implied points explicit, a curved segment
    // has one control point there, so removing it leaves a straight line; otherwise a control
    // point is inserted.
    const int32_t c = nextind(first, last, 1, s);
    int32_t result = 0;
    if (types[c] == kCurve) {
        // Type 0 marks a point as deleted, and remove_deleted_points then closes the gap.
        types[c] = 0;
        remove_deleted_points(count, types, x, y);
    } else {
        // A foot outside the straight segment changes nothing.
        if (insert_at_foot(count, types, x, y, *capacity, s, c, c, kCurve, px, py) == RWS_FULL)
            result = RWS_FULL;
    }
    return finish(result, types, x, y, count, directory, directory_capacity);
}

// Position on the Pelion piece from k to k + 1 (1-based views) for an
// insertion placed exactly on the outline; 1 when it is ambiguous.
int32_t place_on_piece(const int16_t *T, const float *X, const float *Y, const float *C,
                       const float *S, const float *G, const float *UX, const float *UY,
                       int32_t k, float *px, float *py, int16_t *type)
{
    // Drops the position perpendicularly onto the line through both ends: for a chord from (0, 0)
    // to (10, 0), the point (4, 3) has along = 4 and lands on (4, 0). The distance is not limited
    // to the chord's length.
    auto onto_chord = [&]() {
        float len, ux, uy;
        unit_direction(&X[k], &Y[k], &X[k + 1], &Y[k + 1], &len, &ux, &uy);
        const float along = (*px - X[k]) * ux + (*py - Y[k]) * uy;
        *px = X[k] + along * ux;
        *py = Y[k] + along * uy;
    };
    // With no curve point at either end the piece is straight, so the new point becomes a corner
    // on it.
    if (T[k] != kCurve && T[k + 1] != kCurve) {
        *type = kCorner;
        onto_chord();
        return 0;
    }
    *type = kCurve;
    const float t1x = C[k], t1y = S[k];
    float t2x = C[k + 1], t2y = S[k + 1];
    // When the piece ends at a point that is not a curve point, the end direction comes from G
    // instead of C and S. Requiring k >= 2 keeps G[k - 1] inside the 1-based view.
    if (T[k + 1] != kCurve && k >= 2) {
        t2x = G[k - 1];
        t2y = G[k];
    }
    float xh, yh, r1, xm1, ym1, r2, xm2, ym2;
    int32_t failed = 1;
    tangent_circles(&X[k], &Y[k], &t1x, &t1y, &X[k + 1], &Y[k + 1], &t2x, &t2y, &xh, &yh, &r1,
                    &xm1, &ym1, &r2, &xm2, &ym2, &failed);
    // Without a pair of circles the chord serves instead, but the point keeps its curve type.
    if (failed) {
        onto_chord();
        return 0;
    }
    // The sign of L tells on which side of the join between the two arcs the position lies, with
    // zero going to the first arc. M must not lie behind the start direction, and N must not lie
    // beyond the end direction; a position that fails its test fits neither arc.
    const float L = (*px - xm1) * UX[k] + (*py - ym1) * UY[k];
    const float M = (*px - xm1) * t1x + (*py - ym1) * t1y;
    const float N = (*px - xm2) * t2x + (*py - ym2) * t2y;
    // Moves the position along the ray from the centre. The radius may be signed, so its magnitude
    // is used: for centre (0, 0) and r = -5, the point (3, 0) goes to (5, 0) and not to the
    // opposite side.
    auto onto_circle = [&](float cx, float cy, float r) {
        float len, ux, uy;
        unit_direction(&cx, &cy, px, py, &len, &ux, &uy);
        *px = cx + std::fabs(r) * ux;
        *py = cy + std::fabs(r) * uy;
    };
    if (L <= 0.0f && M >= 0.0f) {
        onto_circle(xm1, ym1, r1);
    } else if (L > 0.0f && N <= 0.0f) {
        onto_circle(xm2, ym2, r2);
    } else {
        std::printf(" Sorry, position on the outline is ambiguous\n");
        return 1;
    }
    return 0;
}

int32_t insert_pelion(int32_t *count, int16_t *types, float *x, float *y, int32_t capacity,
                      const int16_t *directory, float *px, float *py, int32_t mode)
{
    const int32_t n = *count;
    float *arrays[6];
    bool ok = true;
    // Does not stop at the first failure, so every entry has been assigned before the release loop
    // at the end reads it.
    for (auto &a : arrays) {
        a = alloc_array<float>(n);
        ok = ok && a != nullptr;
    }
    int32_t result = 1;
    if (ok) {
        float *C = arrays[0], *S = arrays[1], *G = arrays[2], *UX = arrays[3], *UY = arrays[4],
              *L = arrays[5];
        int32_t contours = 0, total = 0;
        count_contours(directory, &contours, &total);
        // Every contour is fitted before the search, because vq_locate compares the position with
        // the whole outline. Ranges outside 1..n are skipped, as the work arrays have just n
        // entries.
        for (int32_t k = 1; k <= contours; ++k) {
            int32_t o, cl, first, last, st;
            vq4poi(directory, &k, &o, &cl, &first, &last, &st);
            if (st == 0 && first >= 1 && last <= n)
                fit_curve_runs(&first, &last, types, x, y, C, S, G, UX, UY, L);
        }
        int32_t k = 0, contour = 0, found = 0, status = 1;
        vq_locate(types, x, y, UX, UY, L, directory, *px, *py, &k, &contour, &found, &status);
        int32_t o, cl, first, last, st = 1;
        if (found)
            vq4poi(directory, &contour, &o, &cl, &first, &last, &st);
        if (found && st == 0) {
            // The last point of a closed contour repeats the first, so a piece said to start there
            // is really the one starting at first.
            if (k == last)
                k = first;
            // Placement works on copies, so an ambiguous position leaves the caller's coordinates
            // unchanged. Outside mode 1 the point goes in where it was given, as a curve point.
            float qx = *px, qy = *py;
            int16_t type = kCurve;
            int32_t placed = 0;
            if (mode == 1 && k + 1 <= n)
                placed = place_on_piece(types - 1, x - 1, y - 1, C - 1, S - 1, G - 1, UX - 1,
                                        UY - 1, k, &qx, &qy, &type);
            if (placed == 0) {
                *px = qx;
                *py = qy;
                result = insert_points_at(count, types, x, y, capacity, k, 1, &type, &qx, &qy)
                             == 0 ? 0 : 1;
            }
        }
    }
    for (auto &a : arrays)
        free_and_null(&a);
    return result;
}

// Returns no status of its own: edit_delete_points calls finish afterwards, and the rebuild there
// reports a directory that does not fit.
void delete_pelion(int32_t *count, int16_t *types, float *x, float *y, int16_t *directory,
                   const int32_t *directory_capacity, const int32_t *marks)
{
    int32_t contours = 0, total = 0;
    count_contours(directory, &contours, &total);
    for (int32_t c = 0; c < contours; ++c) {
        int32_t o, cl, first, last;
        if (contour_range(directory, c, &o, &cl, &first, &last) != 0 || last >= *count ||
            last < first)
            continue;
        // Closed means that first and last coincide exactly, with no tolerance.
        const bool closed = x[first] == x[last] && y[first] == y[last];
        bool start_deleted = false;
        int32_t first_kept = -1, last_kept = -1;
        for (int32_t i = first; i <= last; ++i) {
            if (!marks[i]) {
                // A point already set to 0 does not count as kept; this matters for the closing
                // point, which is cleared together with the start.
                if (types[i] != 0) {
                    if (first_kept < 0)
                        first_kept = i;
                    last_kept = i;
                }
                continue;
            }
            // One or two points no longer form a contour once one is marked, so the whole contour
            // goes.
            if (last - first <= 1) {
                types[first] = types[last] = 0;
                first_kept = last_kept = -1;
                break;
            }
            if (i == first) {
                types[first] = 0;
                if (closed)
                    types[last] = 0;
                start_deleted = true;
            } else if (i == last && closed) {
                types[last] = types[first] = 0;
                start_deleted = true;
            } else {
                types[i] = 0;
            }
        }
        if (!start_deleted)
            continue;
        // The first slot is reused as the new start, placed on the last kept point, so the contour
        // closes again. Deleting A from A B C D A leaves D B C D. An open contour just gives the
        // start label to its first kept point.
        if (closed && last_kept >= 0 && last_kept != last) {
            types[first] = kStart;
            x[first] = x[last_kept];
            y[first] = y[last_kept];
        } else if (!closed && first_kept >= 0) {
            types[first_kept] = kStart;
        }
    }
    remove_deleted_points(count, types, x, y);
    // The rotation below takes its ranges from the directory, so it must match the shortened list
    // first; if it does not fit, the rotation is skipped.
    if (rebuild(types, x, y, count, directory, directory_capacity) != 0)
        return;
    count_contours(directory, &contours, &total);
    for (int32_t k = 1; k <= contours; ++k) {
        int32_t o, cl, first, last, st;
        vq4poi(directory, &k, &o, &cl, &first, &last, &st);
        if (st == 0)
            contour_rotate_start(&first, &last, types, x, y);
    }
}

} // namespace

int32_t edit_change_label(int32_t kind, int32_t *count, int16_t *types, float *x, float *y,
                          int32_t *capacity, int16_t *directory, int32_t *directory_capacity,
                          float *px, float *py)
{
    switch (kind) {
    case 1:
        return change_label_pelion(count, types, x, y, directory, *px, *py);
    case 2:
        return change_label_cubic(count, types, x, y, directory, directory_capacity, *px, *py);
    case 4:
        return change_label_quadratic(count, types, x, y, capacity, directory,
                                      directory_capacity, *px, *py);
    default:
        return 1;
    }
}

int32_t edit_insert_point(int32_t kind, int32_t *count, int16_t *types, float *x, float *y,
                          int32_t *capacity, int16_t *directory, int32_t *directory_capacity,
                          float *px, float *py, int32_t mode)
{
    int32_t result;
    if (kind == 2) {
        result = mode == 1 ? otted_be_k5(count, types, x, y, *capacity, *px, *py)
                           : cubic_split_point(count, types, x, y, *capacity, *px, *py);
    } else if (kind == 4) {
        std::printf("calling splitqq: xneu %f yneu %f\n", *px, *py);
        result = splitqq(count, types, x, y, *capacity, *px, *py);
    } else if (kind == 1) {
        result = insert_pelion(count, types, x, y, *capacity, directory, px, py, mode);
    } else {
        return 1;
    }
    return finish(result, types, x, y, count, directory, directory_capacity);
}

int32_t edit_delete_points(int32_t kind, int32_t *count, int16_t *types, float *x, float *y,
                           int32_t *capacity, int16_t *directory, int32_t *directory_capacity,
                           int32_t *marks)
{
    int32_t result = 0;
    if (kind == 1) {
        delete_pelion(count, types, x, y, directory, directory_capacity, marks);
    } else if (kind == 2 || kind == 4) {
        // The repaired outline is built in work arrays with room for twice the current points, and
        // it replaces the caller's list only after the capacity check.
        const int32_t room = 2 * *count;
        int16_t *wt = alloc_array<int16_t>(room);
        float *wx = alloc_array<float>(room), *wy = alloc_array<float>(room);
        if (wt == nullptr || wx == nullptr || wy == nullptr) {
            result = 1;
        } else {
            // A local copy, so the caller's count stays valid when the result is rejected.
            int32_t n = *count;
            result = kind == 2 ? cubic_delete_points(1, &n, types, x, y, directory,
                                                     *directory_capacity, marks, wt, wx, wy)
                               : qqdelpoints(1, &n, types, x, y, *capacity, directory,
                                             *directory_capacity, marks, wt, wx, wy);
            if (result == 0 && n > *capacity)
                result = 1;
            if (result == 0)
                copy_points_back(n, wt, wx, wy, count, types, x, y);
        }
        free_and_null(&wt);
        free_and_null(&wx);
        free_and_null(&wy);
    } else {
        // Another kind still passes through the rebuild below, unlike in the other two edits.
        result = 1;
    }
    return finish(result, types, x, y, count, directory, directory_capacity);
}

int32_t set_contour_directions(int32_t kind, int16_t *types, float *x, float *y,
                               int16_t *directory, int32_t *directory_capacity,
                               const int32_t *contour_marks, int32_t mode)
{
    if (mode < 0 || mode > 5)
        return 1;
    int32_t contours = 0, total = 0;
    count_contours(directory, &contours, &total);
    bool reversed = false;
    for (int32_t i = 0; i < contours; ++i) {
        if (!contour_marks[i])
            continue;
        int32_t o, depth, first, last, st;
        const int32_t k = i + 1;
        vq4poi(directory, &k, &o, &depth, &first, &last, &st);
        // Orientation 0 stands for an open contour, which has no direction to correct.
        if (st != 0 || o == 0)
            continue;
        // Odd depths want 1 and even depths -1, so a contour at depth 1 and one directly inside it
        // at depth 2 run in opposite directions.
        const int32_t odd = depth % 2 != 0 ? 1 : -1;
        int32_t wanted = 0;
        switch (mode) {
        // Always differs from o, so mode 0 reverses every marked closed contour.
        case 0: wanted = -o; break;
        case 1: wanted = -1; break;
        case 2: wanted = 1; break;
        case 3: wanted = odd; break;
        case 4: wanted = -odd; break;
        default: wanted = kind == 2 ? -odd : odd; break;
        }
        if (o != wanted) {
            reverse_points(&first, &last, types, x, y);
            reversed = true;
        }
    }
    if (!reversed)
        return -1;
    // No point count is passed in, so the total taken from the directory serves; reversing does
    // not change it.
    return rebuild(types, x, y, &total, directory, directory_capacity);
}
