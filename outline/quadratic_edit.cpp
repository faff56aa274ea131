/*
 * Adds points to quadratic outlines held as parallel type, x and y arrays, and deletes points from
 * them. An insertion finds the nearest segment and, on a curve, computes the new points before the
 * list is shifted. A deletion works on a copy in the output arrays: implied points are made
 * explicit, a walk over the contours sets the type of dropped points to 0, and the list is
 * compacted afterwards. Compaction waits for all walks because it moves the indices that the
 * directory and the marks refer to. The directory is rebuilt last, then used to rotate the
 * corners.
 */
#include "outline/quadratic_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "outline/contour_directory.h"
#include "outline/contour_repair.h"
#include "outline/cubic_edit.h"
#include "outline/implied_points.h"
#include "outline/outline_location.h"
#include "outline/plane_geometry.h"
#include "outline/point_types.h"
#include "outline/rws_status.h"

int32_t line_intersection_point(float ax, float ay, float bx, float by, float, float, float cx,
                                float cy, float dx, float dy, float *out_x, float *out_y,
                                int32_t *status)
{
    const float slope_tolerance = 0.00001f, offset_tolerance = 0.1f;
    line_pair_intersection(&ax, &ay, &bx, &by, &cx, &cy, &dx, &dy, &slope_tolerance,
                           &offset_tolerance, out_x, out_y, status);
    return 0;
}

void qq_split_at(const float *x3, const float *y3, float t, float *out_x, float *out_y)
{
    float mx, my, nx, ny;
    // On a quadratic the chord from t to t + 0.01 has the direction of the tangent at t + 0.005,
    // which serves as the tangent at the split. For t = 1 this asks for the point at 1.01.
    const float t2 = t + 0.01f;
    qbezier_point_ref(&x3[0], &y3[0], &x3[1], &y3[1], &x3[2], &y3[2], &t, &mx, &my);
    qbezier_point_ref(&x3[0], &y3[0], &x3[1], &y3[1], &x3[2], &y3[2], &t2, &nx, &ny);
    float len, ux, uy;
    unit_direction2(&mx, &my, &nx, &ny, &len, &ux, &uy);
    const float ax = mx + 1000 * ux, ay = my + 1000 * uy;
    // The controls of the two halves lie on the old control lines; where the
    // tangent does not cross a line (a split at an end), take the point on it
    // that the parameter gives.
    for (int half = 0; half < 2; ++half) {
        const int end = half == 0 ? 0 : 2, slot = half == 0 ? 0 : 2;
        int32_t status;
        line_intersection_point(x3[end], y3[end], x3[1], y3[1], 0, 0, mx, my, ax, ay,
                                &out_x[slot], &out_y[slot], &status);
        if (status != 0) {
            // The fraction runs from each half's own end: t = 0.25 puts the first control a
            // quarter of the way from start to control, the second three quarters of the way from
            // end to control.
            const float f = half == 0 ? t : 1.0f - t;
            out_x[slot] = x3[end] + f * (x3[1] - x3[end]);
            out_y[slot] = y3[end] + f * (y3[1] - y3[end]);
        }
    }
    out_x[1] = mx;
    out_y[1] = my;
}

int32_t splitqq(int32_t *count, int16_t *types, float *x, float *y, int32_t capacity, float px,
                float py)
{
    float t;
    int32_t s, status;
    locate_on_quadratic(*count, types, x, y, px, py, &t, &s, &status);
    // A curve needs its end point at s + 2 inside the list, because qq_split_at reads three points
    // from s.
    if (status != 0 || (types[s + 1] == kCurve && s + 2 >= *count))
        return 1;
    if (types[s + 1] != kCurve)
        return insert_at_foot(count, types, x, y, capacity, s, s + 1, s + 1, kCorner, px, py);
    // Local arrays, since qq_split_at must read the old x and y before the insertion shifts them.
    float nx[3], ny[3];
    qq_split_at(&x[s], &y[s], t, nx, ny);
    const int16_t split_types[3] = {kCurve, kCorner, kCurve};
    // The old control moves up and is overwritten with the first one.
    if (insert_points_at(count, types, x, y, capacity, s + 2, 2, split_types, nx, ny) != 0)
        return RWS_FULL;
    // With s = 4 the controls end up at 5 and 7, the corner at 6 and the old end point at 8.
    put_points(types, x, y, s + 1, 3, split_types, nx, ny);
    return 0;
}

namespace {

// The deletion walk over one contour of the normalised output list.
struct qq_contour_walk {
    // Type 0 means dropped. Such points keep their slot during the walk, so indices stay valid,
    // but step() does not skip them.
    int16_t *T;
    float *X, *Y;
    int32_t *M;
    int32_t first, last;
    bool closed;

    // Neighbour of i in direction on the contour; an open contour has none
    // beyond its ends (-1).
    int32_t step(int32_t i, int32_t direction) const
    {
        // Passing -1 through lets calls be chained; type, marked and control accept it too.
        if (i < 0)
            return -1;
        if (!closed) {
            const int32_t j = i + direction;
            return (j < first || j > last) ? -1 : j;
        }
        return nextind(first, last, direction, i);
    }
    int16_t type(int32_t i) const { return i < 0 ? 0 : T[i]; }
    bool marked(int32_t i) const { return i >= 0 && M[i] != 0; }
    bool control(int32_t i) const { return type(i) == kCurve; }

    // X of the merged segment: the crossing of the outer control lines E D
    // and A F, or the middle of D and A where they do not cross.
    void merged_control(int32_t e, int32_t d, int32_t a, int32_t f, float *cx, float *cy) const
    {
        int32_t status;
        line_intersection_point(X[e], Y[e], X[d], Y[d], 0, 0, X[a], Y[a], X[f], Y[f], cx, cy,
                                &status);
        if (status != 0) {
            *cx = (X[d] + X[a]) / 2;
            *cy = (Y[d] + Y[a]) / 2;
        }
    }

    void run()
    {
        // A closed contour holds its start twice, so a mark on either copy counts for both. The
        // loop below then visits only the first copy.
        if (closed && (M[first] || M[last]))
            M[first] = M[last] = 1;
        bool start_deleted = false;
        const int32_t end = closed ? last - 1 : last;
        for (int32_t k = first; k <= end; ++k) {
            if (!M[k] || T[k] == 0)
                continue;
            const int32_t A = step(k, 1), F = step(A, 1), D = step(k, -1), E = step(D, -1);
            // A missing neighbour (-1) counts as unmarked, which is why the merging cases also
            // test E and F for >= 0.
            const bool quiet = !marked(D) && !marked(A) && !marked(E) && !marked(F);
            const int16_t tk = T[k];
            if (last - first <= 1) {
                std::printf("Fall 1 - punkt %d\n", k);
                T[first] = T[last] = 0;
                break;
            }
            if (tk == kStart && closed && control(A) && control(D) && quiet && E >= 0 && F >= 0) {
                std::printf("Fall 2 - punkt %d\n", k);
                float cx, cy;
                merged_control(E, D, A, F, &cx, &cy);
                // F becomes the new start, D carries the merged control and the closing point
                // moves onto F. With first = 0, last = 6 and D = 5, points 2 to 6 remain.
                T[k] = T[A] = 0;
                T[F] = kStart;
                X[D] = cx;
                Y[D] = cy;
                X[last] = X[F];
                Y[last] = Y[F];
                // A and F are settled; with the loop's own increment the walk goes on at k + 3.
                k += 2;
            } else if (tk == kStart) {
                std::printf("Fall 3 - punkt %d\n", k);
                T[k] = 0;
                if (closed)
                    T[last] = 0;
                start_deleted = true;
                if (control(A))
                    T[A] = 0;
                if (control(D))
                    T[D] = 0;
            } else if ((tk == kCorner || tk == kTangent) && control(A) && control(D) && quiet &&
                       E >= 0 && F >= 0) {
                std::printf("Fall 4 - punkt %d\n", k);
                float cx, cy;
                merged_control(E, D, A, F, &cx, &cy);
                // The deleted point's slot is reused for the merged control. For E (0,0), D
                // (10,10), A (30,10), F (40,0) the outer lines cross at (20,20), giving one
                // segment from E to F.
                T[k] = kCurve;
                X[k] = cx;
                Y[k] = cy;
                T[A] = 0;
                T[D] = 0;
                k += 2;
            } else if ((tk == kCorner || tk == kTangent) &&
                       (type(A) + type(D) == kCorner + kCurve ||
                        type(A) + type(D) == kCurve + kTangent) &&
                       !marked(A) && !marked(D)) {
                // One neighbour is a control, which stays and bends the longer segment. The sum 13
                // + 14 equals 12 + 15 as well, so a point between a start and a tangent point also
                // lands here and is dropped alone.
                T[k] = 0;
            } else if (tk == kCorner || tk == kTangent) {
                std::printf("Fall 5 - punkt %d\n", k);
                // No merge is possible, so the adjacent controls go too and a straight piece
                // closes the gap.
                T[k] = 0;
                if (control(A))
                    T[A] = 0;
                if (control(D))
                    T[D] = 0;
            } else if (tk == kCurve) {
                std::printf("Fall 6 - punkt %d\n", k);
                T[k] = 0;
            } else {
                std::printf("Strange case k[ipu] = %d\n", tk);
            }
        }
        if (!start_deleted)
            return;
        if (closed) {
            // Both copies of the start are gone. The last surviving point now closes the contour,
            // and its position is copied into the first slot so that start and end coincide again.
            for (int32_t k = end; k > first; --k) {
                if (T[k] != 0) {
                    T[first] = kStart;
                    X[first] = X[k];
                    Y[first] = Y[k];
                    break;
                }
            }
        } else {
            for (int32_t k = first; k <= end; ++k) {
                if (T[k] != 0) {
                    T[k] = kStart;
                    break;
                }
            }
        }
    }
};

} // namespace

int32_t qqdelpoints(int32_t, int32_t *count, const int16_t *types, const float *x,
                    const float *y, int32_t capacity, int16_t *directory,
                    int32_t directory_capacity, int32_t *marks, int16_t *out_types,
                    float *out_x, float *out_y)
{
    const int32_t n0 = *count;
    for (int32_t i = 0; i < n0; ++i)
        std::printf("qqdelpoints entry i %d k %d x %f y %f selpkt %d\n", i, types[i], x[i], y[i],
                    marks[i]);
    if (n0 > 0) {
        std::memcpy(out_types, types, sizeof(int16_t) * n0);
        std::memcpy(out_x, x, sizeof(float) * n0);
        std::memcpy(out_y, y, sizeof(float) * n0);
    }
    int32_t n = n0, added = 0;
    // Room for the implied points: the output's and the marks' size.
    const int32_t room = std::min(capacity, 2 * n0);
    // The walk needs a real on-curve point between two controls to find E and F. From here on n,
    // the marks and the directory describe the normalised list.
    const int32_t normal = qq_normalize_keep_marks(directory, directory_capacity, &n, out_types,
                                                   out_x, out_y, marks, &room, &added);
    if (normal != 0)
        return normal;
    int32_t contours = 0, total = 0;
    count_contours(directory, &contours, &total);
    for (int32_t c = 0; c < contours; ++c) {
        int32_t o, cl, first, last;
        if (contour_range(directory, c, &o, &cl, &first, &last) != 0 || first < 0 ||
            last >= n || last < first)
            continue;
        // Closed means that the first and last positions are exactly equal, without tolerance.
        qq_contour_walk walk{out_types, out_x, out_y, marks, first, last,
                             out_x[first] == out_x[last] && out_y[first] == out_y[last]};
        walk.run();
    }
    remove_deleted_points(&n, out_types, out_x, out_y);
    // Skipped when normalising added nothing, so corners that were explicit midpoints in the input
    // survive in that case.
    if (added > 0)
        qq_remove_implied_points(&n, out_types, out_x, out_y);
    int32_t status = 0;
    build_contour_directory(out_types, out_x, out_y, &n, directory, &directory_capacity,
                            &status);
    if (status != 0)
        return status;
    outline_rotate_corners(directory, out_types, out_x, out_y);
    *count = n;
    return 0;
}

int32_t qq_remove_implied_points(int32_t *count, int16_t *types, float *x, float *y)
{
    const int32_t n = *count;
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        bool implied = false;
        if (i >= 1 && i < n - 2 && types[i] == kCorner && types[i - 1] == kCurve &&
            types[i + 1] == kCurve) {
            // Controls (0,0) and (10,4) have the midpoint (5,2): a corner at (5.5,2.9) is dropped,
            // one at (6,2) stays.
            const float mx = (x[i - 1] + x[i + 1]) / 2.0f, my = (y[i - 1] + y[i + 1]) / 2.0f;
            implied = std::fabs(x[i] - mx) < 1.0f && std::fabs(y[i] - my) < 1.0f;
        }
        if (implied)
            continue;
        // kept never exceeds i, so slots i - 1 and i + 1 still hold their original points when
        // they are tested.
        types[kept] = types[i];
        x[kept] = x[i];
        y[kept] = y[i];
        ++kept;
    }
    *count = kept;
    return 0;
}
