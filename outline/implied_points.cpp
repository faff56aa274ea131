/*
 * Reworks outline points and their types. One routine adds the corner implied between neighbouring
 * control points, and qq_normalize_keep_marks surrounds it with a rotation of the contours and
 * fresh directories. Another relabels corners and tangent points in place by the angle at each
 * joint, and the last derives a list of points lying on the curves. The inserting, normalising and
 * listing routines use scratch arrays or a counting pass first, so an error leaves the caller's
 * points alone.
 */
#include "outline/implied_points.h"

#include <cmath>
#include <cstring>

#include "outline/contour_directory.h"
#include "outline/outline_geometry.h"
#include "outline/plane_geometry.h"
#include "outline/point_arrays.h"
#include "outline/zyvmalloc.h"
#include "outline/point_types.h"

namespace {

template <typename T>
T *alloc_array(int32_t count)
{
    return static_cast<T *>(zyvmalloc(static_cast<int32_t>(sizeof(T)) * count));
}

int32_t directory_points(const int16_t *directory)
{
    int32_t count = 0, last = 0;
    count_contours(directory, &count, &last);
    return last;
}

// joint_angle at (a, b), 1-based, in an outline of total points.  When the
// chord leaving b is zero and the point after it is a control, the routine
// looks two points ahead; at the very end of the list there is nothing there,
// so the joint counts as not smooth.
float safe_joint_angle(const int16_t *types, const float *xs, const float *ys, int32_t a, int32_t b,
                       int32_t total)
{
    // b is 1-based, so xs[b] is the point after it. With total = 8 and b = 7, b + 2 runs past the
    // list while b + 1 still exists. The half turn returned is far above the 5 degree test in
    // mark_tangent_points, so the joint stays a corner.
    if (b + 2 > total && b + 1 <= total && xs[b] == xs[b - 1] && ys[b] == ys[b - 1] && types[b] == kCurve)
        return 3.1415925f;
    float angle = 0;
    joint_angle(types, xs, ys, &a, &b, &angle);
    return angle;
}

// nextind without its trace: every index passed here lies on the contour.
int32_t nextind_quiet(int32_t first, int32_t last, int32_t direction, int32_t i)
{
    int32_t r = 0;
    nextind_ref(&first, &last, &direction, &i, &r);
    return r;
}

float chord_angle(const float *xs, const float *ys, int32_t a, int32_t b)
{
    float len, ux, uy;
    unit_direction2(&xs[a], &ys[a], &xs[b], &ys[b], &len, &ux, &uy);
    return std::atan2(uy, ux);
}

// End tangent angles of the quadratic segment (a, b, c), 0-based indices
// that need not be consecutive.
void segment_angles(const float *xs, const float *ys, int32_t a, int32_t b, int32_t c, float *start,
                    float *end)
{
    const float x3[3] = {xs[a], xs[b], xs[c]};
    const float y3[3] = {ys[a], ys[b], ys[c]};
    float leg0, leg1, sin0, cos0, sin1, cos1;
    *start = *end = 0;
    qsegment_tangents(x3, y3, &leg0, &leg1, &sin0, &cos0, start, &sin1, &cos1, end);
}

// 0.1745329 radians is 10 degrees; directions exactly that far apart no longer count as aligned.
bool within(float a, float b)
{
    float d = 0;
    angle_difference(&a, &b, &d);
    return std::fabs(d) < 0.1745329f;
}

// With null arrays put only counts, so the same walk can first measure and then fill. append_point
// gets the largest int32_t as its capacity, which leaves the bounds check to the counting pass.
struct StemSink {
    int16_t *types;
    float *xs, *ys;
    int32_t count;
    void put(int type, float x, float y)
    {
        if (types != nullptr)
            append_point(type, x, y, &count, types, xs, ys, 0x7fffffff);
        else
            ++count;
    }
};

void stem_points(const int16_t *directory, const int16_t *types, const float *xs, const float *ys,
                 StemSink &out)
{
    int32_t contours = 0, last_point = 0;
    count_contours(directory, &contours, &last_point);
    for (int32_t c = 0; c < contours; ++c) {
        int32_t orientation, cls, f = 0, l = -1;
        if (contour_range(directory, c, &orientation, &cls, &f, &l) != 0 || f < 0 || l < f)
            continue;
        for (int32_t i = f; i <= l; ++i) {
            const int32_t prev = nextind_quiet(f, l, -1, i);
            const int32_t next = nextind_quiet(f, l, 1, i);
            const int32_t next2 = nextind_quiet(f, l, 1, next);
            const int16_t t = types[i];
            if (t == kStart) {
                out.put(kStart, xs[i], ys[i]);
            } else if (t == kCorner || t == kTangent) {
                int kind = kCorner;
                if (types[next] == kCurve) {
                    float s, e;
                    segment_angles(xs, ys, i, next, next2, &s, &e);
                    if (within(chord_angle(xs, ys, prev, i), s))
                        kind = kTangent;
                }
                out.put(kind, xs[i], ys[i]);
            } else if (t == kCurve) {
                float mx, my;
                const float half = 0.5f;
                // The control is replaced by the curve's own point at parameter 0.5: ends (0, 0)
                // and (20, 0) with control (10, 20) give (10, 10).
                qbezier_point_ref(&xs[prev], &ys[prev], &xs[i], &ys[i], &xs[next], &ys[next], &half, &mx, &my);
                out.put(kCurve, mx, my);
                float s, e;
                segment_angles(xs, ys, prev, i, next, &s, &e);
                int kind;
                // The end's type depends on what follows: a curve leaving in nearly the same
                // direction makes it kCurve, a straight piece in line makes it kTangent, and a
                // bend of 10 degrees or more makes it kCorner.
                if (types[next2] == kCurve) {
                    float s2, e2;
                    segment_angles(xs, ys, next, next2, nextind_quiet(f, l, 1, next2), &s2, &e2);
                    kind = within(e, s2) ? kCurve : kCorner;
                } else {
                    kind = within(e, chord_angle(xs, ys, next, next2)) ? kTangent : kCorner;
                }
                out.put(kind, xs[next], ys[next]);
                // The end has been put already, so the loop skips it. When the neighbour wraps to
                // a lower index i stays, as going back would walk the contour again without end.
                if (next > i)
                    i = next;
            }
        }
    }
}

}  // namespace

int32_t insert_implied_points(int32_t *n, int16_t *types, float *xs, float *ys,
                              const int32_t *capacity)
{
    const int32_t count = *n > 0 ? *n : 0;
    // Each input point yields at most one extra, so twice the count is enough.
    int16_t *wt = alloc_array<int16_t>(2 * count);
    float *wx = alloc_array<float>(2 * count);
    float *wy = alloc_array<float>(2 * count);
    int32_t result = 0;
    if (wt == nullptr || wx == nullptr || wy == nullptr) {
        result = 1;
    } else {
        int32_t m = 0, last = -1;
        for (int32_t i = 0; i < count; ++i) {
            // last becomes the final index of the contour that begins here; the test below needs
            // to know whether that point is a control.
            if (types[i] == kStart) {
                last = i + 1;
                while (last < count && types[last] != kStart)
                    ++last;
                --last;
            }
            wt[m] = types[i];
            wx[m] = xs[i];
            wy[m] = ys[i];
            ++m;
            // Neighbouring controls (0, 0) and (10, 4) get a corner at (5, 2) between them. A
            // start point is treated like a control when both the next point and the contour's
            // last one are controls. A pair of kCurve points cannot straddle two contours, since a
            // new contour opens with kStart.
            if (i < count - 1 &&
                ((types[i] == kCurve && types[i + 1] == kCurve) ||
                 (types[i] == kStart && types[i + 1] == kCurve && last >= 0 && types[last] == kCurve))) {
                wt[m] = kCorner;
                wx[m] = (xs[i] + xs[i + 1]) / 2;
                wy[m] = (ys[i] + ys[i + 1]) / 2;
                ++m;
            }
        }
        if (m > *capacity) {
            result = 2;
        } else {
            std::memcpy(types, wt, sizeof(int16_t) * m);
            std::memcpy(xs, wx, sizeof(float) * m);
            std::memcpy(ys, wy, sizeof(float) * m);
            *n = m;
        }
    }
    free_and_null(&wt);
    free_and_null(&wx);
    free_and_null(&wy);
    return result;
}

void insert_implied_points_st(int32_t *n, int16_t *types, float *xs, float *ys,
                              const int32_t *capacity, int32_t *status)
{
    *status = insert_implied_points(n, types, xs, ys, capacity);
}

int32_t qq_normalize_keep_marks(int16_t *directory, int32_t directory_capacity, int32_t *n,
                                int16_t *types, float *xs, float *ys, int32_t *marks,
                                const int32_t *capacity, int32_t *added)
{
    const int32_t count = *n > 0 ? *n : 0;
    int16_t *wt = alloc_array<int16_t>(2 * count);
    float *wx = alloc_array<float>(2 * count);
    float *wy = alloc_array<float>(2 * count);
    int16_t *wdir = alloc_array<int16_t>(directory_capacity);
    int32_t *wmarks = marks ? alloc_array<int32_t>(2 * count) : nullptr;
    int32_t result = 0;
    int32_t m = count;
    if (wt == nullptr || wx == nullptr || wy == nullptr || wdir == nullptr ||
        (marks != nullptr && wmarks == nullptr)) {
        result = 1;
    } else {
        // The steps run on copies, so a failure in one of them leaves the caller's outline,
        // directory and marks unchanged.
        std::memcpy(wt, types, sizeof(int16_t) * count);
        std::memcpy(wx, xs, sizeof(float) * count);
        std::memcpy(wy, ys, sizeof(float) * count);
        build_contour_directory(wt, wx, wy, &m, wdir, &directory_capacity, &result);
        if (result == 0) {
            outline_rotate_corners(wdir, wt, wx, wy);
            // The capacity is the caller's although the arrays are scratch, so passing here means
            // the copy back will fit.
            result = insert_implied_points(&m, wt, wx, wy, capacity);
        }
        if (result == 0)
            build_contour_directory(wt, wx, wy, &m, wdir, &directory_capacity, &result);
    }
    if (result == 0) {
        if (marks != nullptr) {
            int32_t contours = 0, last_point = 0;
            // Rotation and insertion change the indices, so marks are carried over by exact
            // coordinates. Matching contour by contour keeps a point at the same spot in another
            // contour from taking the mark. directory has to describe the input still, which is
            // why it is rebuilt only at the end.
            count_contours(directory, &contours, &last_point);
            for (int32_t c = 1; c <= contours; ++c) {
                int32_t o, cl, f0 = 0, l0 = -1, f1 = 0, l1 = -1, s0 = 1, s1 = 1;
                vq4poi(directory, &c, &o, &cl, &f0, &l0, &s0);
                vq4poi(wdir, &c, &o, &cl, &f1, &l1, &s1);
                if (s0 != 0 || s1 != 0 || f0 < 1 || l0 > count || f1 < 1 || l1 > m)
                    continue;
                for (int32_t i = f0; i <= l0; ++i) {
                    if (marks[i - 1] == 0)
                        continue;
                    for (int32_t j = f1; j <= l1; ++j)
                        if (wx[j - 1] == xs[i - 1] && wy[j - 1] == ys[i - 1])
                            wmarks[j - 1] = marks[i - 1];
                }
            }
            std::memcpy(marks, wmarks, sizeof(int32_t) * m);
        }
        std::memcpy(types, wt, sizeof(int16_t) * m);
        std::memcpy(xs, wx, sizeof(float) * m);
        std::memcpy(ys, wy, sizeof(float) * m);
        *added = m - count;
        *n = m;
        int32_t st = 0;
        build_contour_directory(types, xs, ys, n, directory, &directory_capacity, &st);
    }
    free_and_null(&wt);
    free_and_null(&wx);
    free_and_null(&wy);
    free_and_null(&wdir);
    free_and_null(&wmarks);
    return result;
}

void mark_tangent_points(int16_t *types, const float *xs, const float *ys,
                         const int16_t *directory)
{
    const int32_t total = directory_points(directory);
    int32_t contours = 0, last_point = 0;
    count_contours(directory, &contours, &last_point);
    for (int32_t k = 1; k <= contours; ++k) {
        int32_t o, cl, first = 0, last = -1, st = 1;
        vq4poi(directory, &k, &o, &cl, &first, &last, &st);
        if (st != 0 || first < 1 || last <= first)
            continue;
        for (int32_t i = first; i <= last; ++i) {
            int16_t &t = types[i - 1];
            // Old tangent types are dropped before the test, so the outcome follows the geometry
            // and not an earlier run.
            if (t == kTangent)
                t = kCorner;
            if (t != kCorner)
                continue;
            // The closing point is treated as lying on the start, so its successor is first + 1
            // and its joint is measured with last and first as the pair.
            const int32_t succ = (i == last) ? first + 1 : i + 1;
            const bool pred_curve = i > first && types[i - 2] == kCurve;
            // A joint between two straight pieces stays a corner even when they are in line.
            if (!pred_curve && types[succ - 1] != kCurve)
                continue;
            const float angle = (i == last) ? safe_joint_angle(types, xs, ys, last, first, total)
                                            : safe_joint_angle(types, xs, ys, i, i, total);
            if (std::fabs(static_cast<double>(angle)) * 180 / 3.1415 < 5.0)
                t = kTangent;
        }
    }
}

int32_t stem_point_list(const int16_t *directory, const int16_t *types, const float *xs,
                        const float *ys, int16_t *out_types, float *out_xs, float *out_ys,
                        const int32_t *out_capacity, int32_t *out_count)
{
    // Both passes begin at the same *out_count, so new points go after those already listed and
    // the total tested includes them. When 1 is returned neither the arrays nor *out_count have
    // changed.
    StemSink probe{nullptr, nullptr, nullptr, *out_count};
    stem_points(directory, types, xs, ys, probe);
    if (probe.count > *out_capacity)
        return 1;
    StemSink out{out_types, out_xs, out_ys, *out_count};
    stem_points(directory, types, xs, ys, out);
    *out_count = out.count;
    return 0;
}
