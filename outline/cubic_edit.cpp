/*
 * Edits point lists in which a straight piece is two neighbouring on-curve points and a curve has
 * two kCurve controls between them. The single-segment edits let locate_on_cubic pick the segment
 * and then rewrite the list in place. Deletion works in passes: it widens the marks, may fit one
 * curve over the gap, copies the survivors to the output arrays and rebuilds the directory. The
 * directory passed in must describe the input, since it is read until the copy is done and
 * overwritten only then.
 */
#include "outline/cubic_edit.h"

#include <cstdio>

#include "outline/contour_directory.h"
#include "outline/contour_repair.h"
#include "outline/outline_location.h"
#include "outline/plane_geometry.h"
#include "outline/point_arrays.h"
#include "outline/point_types.h"
#include "outline/rws_status.h"

int32_t insert_points_at(int32_t *count, int16_t *types, float *x, float *y, int32_t capacity,
                         int32_t index, int32_t n, const int16_t *new_types, const float *new_x,
                         const float *new_y)
{
    int32_t status = 1;
    insert_points(&index, &n, count, &capacity, new_x, new_y, new_types, x, y, types, &status);
    return status == 0 ? 0 : RWS_FULL;
}

int32_t insert_at_foot(int32_t *count, int16_t *types, float *x, float *y, int32_t capacity,
                       int32_t a, int32_t b, int32_t at, int16_t type, float px, float py)
{
    float d, ux, uy, fx, fy;
    int32_t where;
    project_on_segment(&px, &py, &x[a], &y[a], &x[b], &y[b], &d, &ux, &uy, &fx, &fy, &where);
    if (where != 0)
        return where;
    return insert_points_at(count, types, x, y, capacity, at, 1, &type, &fx, &fy);
}

void put_points(int16_t *types, float *x, float *y, int32_t at, int32_t n,
                const int16_t *new_types, const float *new_x, const float *new_y)
{
    for (int32_t k = 0; k < n; ++k) {
        types[at + k] = new_types[k];
        x[at + k] = new_x[k];
        y[at + k] = new_y[k];
    }
}

// Repeated linear interpolation; the output holds the five inner values of the two halves, without
// the unchanged end points. For 0, 0, 8, 8 at t = 0.5 the first level is 0, 4, 8, the second 2, 6
// and the split point 4, so the output is 0, 2, 4, 6, 8.
void cubic_split_at(const float *x4, const float *y4, float t, float *out_x, float *out_y)
{
    const float s = 1.0f - t;
    const float *c[2] = {x4, y4};
    float *o[2] = {out_x, out_y};
    for (int k = 0; k < 2; ++k) {
        const float *p = c[k];
        const float a = s * p[0] + t * p[1], b = s * p[1] + t * p[2], cc = s * p[2] + t * p[3];
        const float ab = s * a + t * b, bc = s * b + t * cc;
        o[k][0] = a;
        o[k][1] = ab;
        o[k][2] = s * ab + t * bc;
        o[k][3] = bc;
        o[k][4] = cc;
    }
}

int32_t cubic_split_point(int32_t *count, int16_t *types, float *x, float *y, int32_t capacity,
                          float px, float py)
{
    float t;
    int32_t s, status;
    locate_on_cubic(*count, types, x, y, px, py, &t, &s, &status);
    if (status != 0)
        return 1;
    if (types[s + 1] != kCurve)
        return insert_at_foot(count, types, x, y, capacity, s, s + 1, s + 1, kCorner, px, py);
    float nx[5], ny[5];
    // Computed before the insertion, which moves the old controls read here.
    cubic_split_at(&x[s], &y[s], t, nx, ny);
    const int16_t split_types[5] = {kCurve, kCurve, kTangent, kCurve, kCurve};
    // Room for three more: the old controls move up and are overwritten.
    if (insert_points_at(count, types, x, y, capacity, s + 1, 3, split_types, nx, ny) != 0)
        return RWS_FULL;
    // The insertion has moved the old controls to s + 4 and s + 5 and the end point to s + 6, so
    // five points from s + 1 replace the three new ones and both old controls, and stop short of
    // the end point.
    put_points(types, x, y, s + 1, 5, split_types, nx, ny);
    return 0;
}

int32_t otted_be_k5(int32_t *count, int16_t *types, float *x, float *y, int32_t capacity,
                    float px, float py)
{
    float t;
    int32_t s, status;
    locate_on_cubic(*count, types, x, y, px, py, &t, &s, &status);
    if (status != 0)
        return 1;
    const bool c1 = types[s + 1] == kCurve;
    const bool c2 = s + 2 < *count && types[s + 2] == kCurve;
    if (c1 && c2) {
        // Type 0 marks a point for remove_deleted_points; with both controls gone, the two end
        // points are joined by a straight piece.
        types[s + 1] = types[s + 2] = 0;
        remove_deleted_points(count, types, x, y);
        return 0;
    }
    if (c1) {
        std::printf("otted_be_k5, internal error.\n");
        return 0;
    }
    // Controls at the thirds leave the shape as it was: from x = 0 to x = 9 they land on 3 and 6,
    // and the cubic still runs along the same line.
    const float dx = x[s + 1] - x[s], dy = y[s + 1] - y[s];
    const int16_t nt[2] = {kCurve, kCurve};
    const float nx[2] = {x[s] + dx / 3, x[s] + 2 * dx / 3}, ny[2] = {y[s] + dy / 3, y[s] + 2 * dy / 3};
    return insert_points_at(count, types, x, y, capacity, s + 1, 2, nt, nx, ny);
}

namespace {

// An input point, with its 1-based index, as it was before the closed-contour merge overwrote it.
struct saved_point {
    int32_t index;
    int16_t type;
    float x, y;
};

} // namespace

int32_t cubic_delete_points(int32_t mode, int32_t *count, int16_t *types, float *x, float *y,
                            int16_t *directory, int32_t directory_capacity, int32_t *marks,
                            int16_t *out_types, float *out_x, float *out_y)
{
    const int32_t n = *count;
    // 1-based views
    int16_t *T = types - 1;
    float *X = x - 1, *Y = y - 1;
    int32_t *M = marks - 1;
    int32_t contours = 0, total = 0;
    count_contours(directory, &contours, &total);
    // The two ends of a closed contour are one point: a mark on either takes
    // both, so that the contour closes again at its new start.
    for (int32_t k = 1; k <= contours; ++k) {
        int32_t o, cl, first, last, st;
        vq4poi(directory, &k, &o, &cl, &first, &last, &st);
        if (st == 0 && first >= 1 && last <= n && last > first && X[first] == X[last] &&
            Y[first] == Y[last] && (M[first] || M[last]))
            M[first] = M[last] = 1;
    }
    // Counted after the ends of closed contours were tied together, so deleting one inner point
    // gives 1 and deleting a closing point gives 2. The two merge cases below rely on this.
    int32_t n_marked = 0;
    for (int32_t i = 1; i <= n; ++i)
        if (M[i])
            ++n_marked;
    // The closed-contour merge writes into the input; it is put back below.
    saved_point saved[4];
    int32_t n_saved = 0;
    bool merge_pending = false;
    int32_t merge_after = -1; // input index of the second surviving control
    float merged[4][2];
    for (int32_t k = 1; k <= contours; ++k) {
        int32_t o, cl, first, last, st;
        vq4poi(directory, &k, &o, &cl, &first, &last, &st);
        if (st != 0 || first < 1 || last > n || last <= first)
            continue;
        const bool closed = X[first] == X[last] && Y[first] == Y[last];
        for (int32_t i = first + 1; i <= last; ++i) {
            if (!M[i])
                continue;
            if (T[i] == kCurve) {
                if (i < last && T[i + 1] == kCurve)
                    M[i + 1] = 1;
                if (T[i - 1] == kCurve)
                    M[i - 1] = 1;
                continue;
            }
            // After the closing point comes the point behind the start, because the start is the
            // same place.
            const int32_t next = i == last ? first + 1 : i + 1;
            if (!(T[i - 1] == kCurve && T[next] == kCurve))
                continue;
            M[i - 1] = M[next] = 1;
            // For a lone deleted point inside a contour, other modes let the mark on the next
            // control spread to its partner, and the final scan drops the control left over from
            // the preceding curve, so a straight piece remains. In mode 1 the loop skips the next
            // control; the outer control of each curve survives, and the two shape one curve even
            // when cubic_merge_fit fails.
            if (mode != 1)
                continue;
            // The fit needs two whole curves meeting at i, seven points in all. Its controls
            // replace the survivors i - 2 and i + 2 in the output only, so the input needs no
            // repair.
            if (n_marked == 1 && i != first && i != last && i - 3 >= first && i + 3 <= last) {
                float ox[4], oy[4];
                int32_t status;
                cubic_merge_fit(&X[i - 3], &Y[i - 3], ox, oy, &status);
                if (status == 0) {
                    merge_pending = true;
                    merge_after = i + 2;
                    for (int j = 1; j <= 2; ++j) {
                        merged[j][0] = ox[j];
                        merged[j][1] = oy[j];
                    }
                }
            } else if (n_marked == 2 && closed && i == last && last - first >= 6) {
                // Gathers the two curves across the wrap. The merged curve is stored at the end of
                // the contour and the start moves on by one curve: with first = 1 and last = 13,
                // points 2 to 4 go, 11 and 12 take the fitted controls, and 1 and 13 take the
                // position of 4.
                const int32_t idx[7] = {last - 3, last - 2, last - 1, last,
                                        first + 1, first + 2, first + 3};
                float px[7], py[7], ox[4], oy[4];
                for (int j = 0; j < 7; ++j) {
                    px[j] = X[idx[j]];
                    py[j] = Y[idx[j]];
                }
                int32_t status;
                cubic_merge_fit(px, py, ox, oy, &status);
                if (status == 0) {
                    const int32_t touched[4] = {first, last, last - 2, last - 1};
                    for (int j = 0; j < 4; ++j)
                        saved[n_saved++] = {touched[j], T[touched[j]], X[touched[j]],
                                            Y[touched[j]]};
                    X[first] = X[last] = X[first + 3];
                    Y[first] = Y[last] = Y[first + 3];
                    M[first] = M[last] = 0;
                    M[first + 1] = M[first + 2] = M[first + 3] = 1;
                    for (int j = 1; j <= 2; ++j) {
                        X[last - 3 + j] = ox[j];
                        Y[last - 3 + j] = oy[j];
                        M[last - 3 + j] = 0;
                    }
                }
            }
            if (i != last)
                ++i; // go on after the next control point
        }
    }
    // Output pass, 1-based slots.
    int16_t *OT = out_types - 1;
    float *OX = out_x - 1, *OY = out_y - 1;
    int32_t slots = 0;
    for (int32_t k = 1; k <= contours; ++k) {
        int32_t o, cl, first, last, st;
        vq4poi(directory, &k, &o, &cl, &first, &last, &st);
        if (st != 0 || first < 1 || last > n || last < first)
            continue;
        const bool closed = X[first] == X[last] && Y[first] == Y[last];
        const int32_t first_slot = slots + 1;
        for (int32_t i = first; i <= last; ++i) {
            if (M[i])
                continue;
            ++slots;
            OT[slots] = T[i];
            OX[slots] = X[i];
            OY[slots] = Y[i];
            // The slot before this one holds the first surviving control, because the three points
            // between the two controls were not copied.
            if (merge_pending && i == merge_after && slots > first_slot) {
                OX[slots - 1] = merged[1][0];
                OY[slots - 1] = merged[1][1];
                OX[slots] = merged[2][0];
                OY[slots] = merged[2][1];
                merge_pending = false;
            }
        }
        if (slots >= first_slot && OT[first_slot] != kStart) {
            if (closed) {
                // The old start is gone, so the first survivor is repeated to close the contour.
                // The copy must precede the change to kStart, or the closing point would become a
                // start as well.
                ++slots;
                OT[slots] = OT[first_slot];
                OX[slots] = OX[first_slot];
                OY[slots] = OY[first_slot];
            }
            OT[first_slot] = kStart;
            contour_rotate_corner(&first_slot, &slots, out_types, out_x, out_y);
        }
    }
    // Has to wait until the output pass has read the moved points.
    for (int32_t j = n_saved - 1; j >= 0; --j) {
        T[saved[j].index] = saved[j].type;
        X[saved[j].index] = saved[j].x;
        Y[saved[j].index] = saved[j].y;
    }
    *count = slots;
    int32_t status = 0;
    build_contour_directory(out_types, out_x, out_y, count, directory, &directory_capacity,
                            &status);
    // A control left without a partner on either side belongs to no segment.
    bool removed = false;
    for (int32_t s = 2; s <= slots - 1; ++s) {
        if (OT[s] == kCurve && OT[s - 1] != kCurve && OT[s + 1] != kCurve) {
            OT[s] = 0;
            removed = true;
        }
    }
    // Dropping points shifts the positions behind them, so the directory just built no longer
    // fits.
    if (removed) {
        remove_deleted_points(count, out_types, out_x, out_y);
        build_contour_directory(out_types, out_x, out_y, count, directory, &directory_capacity,
                                &status);
    }
    return status;
}
