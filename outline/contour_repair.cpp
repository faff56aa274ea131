/*
 * Adjusts the points around an edit directly in the caller's arrays, keeping no state between
 * calls. The two drag routines look along the contour on each side of the moved point for an
 * anchor, scale what lies between, and write the moved point last. The joint routines share one
 * body that turns control points about a fixed on-curve point. The fitting routines replace cubic
 * controls from sampled or given positions, and the parabola routine works in a rotated frame
 * where the curve is a function of x.
 */
#include "outline/contour_repair.h"

#include <cmath>
#include <cstring>

#include "outline/contour_directory.h"
#include "outline/cubic_fitters.h"
#include "outline/outline_geometry.h"
#include "outline/outline_location.h"
#include "outline/plane_geometry.h"
#include "outline/point_types.h"

namespace {

// The comparison is exact, so a contour counts as closed only when its last point repeats the
// first without any rounding difference.
bool closed_at(const float *x, const float *y, int32_t a, int32_t b)
{
    return x[a] == x[b] && y[a] == y[b];
}

// Shared body of smooth_joint and make_joint_smooth (1-based arrays through
// the views).  full keeps the handle lengths, else their projections.
void align_handles(int16_t *types, float *x, float *y, int32_t k, int32_t first, int32_t last,
                   bool full, bool accept_corner, int32_t *status)
{
    *status = 1;
    if (first < 1 || last - first < 2 || k < first || k > last)
        return;
    int16_t *T = types - 1;
    float *X = x - 1, *Y = y - 1;
    // The start carries only the start label, so the joint is handled at the closing point, whose
    // label is the real one. The neighbour after it is first + 1, because first is the same
    // position again.
    const int32_t p = k == first ? last : k;
    const int32_t prev = p - 1, next = p == last ? first + 1 : p + 1;
    const bool before = T[prev] == kCurve, after = T[next] == kCurve;
    if (!before && !after)
        return;
    if (!(T[p] == kTangent || (T[p] == kCorner && accept_corner)))
        return;
    *status = 0;
    const float d1x = X[p] - X[prev], d1y = Y[p] - Y[prev];
    const float d2x = X[next] - X[p], d2y = Y[next] - Y[p];
    const float len1 = std::sqrt(d1x * d1x + d1y * d1y), len2 = std::sqrt(d2x * d2x + d2y * d2y);
    // Status is already 0 here, so a side shorter than 1 unit reports success with type and
    // coordinates unchanged. This also keeps atan2 away from a zero-length side.
    if (len1 < 1.0f || len2 < 1.0f)
        return;
    const float a1 = std::atan2(d1y, d1x), a2 = std::atan2(d2y, d2x);
    float a, ux, uy;
    if (before && after) {
        // The sum of the two unit directions bisects them. Directions of 0 and 90 degrees add to
        // (1, 1), giving 45 degrees; a handle of length 10 then keeps 10 with full set and about
        // 7.07 without.
        const float sy = std::sin(a1) + std::sin(a2), sx = std::cos(a1) + std::cos(a2);
        const float len = std::sqrt(sx * sx + sy * sy);
        if (len < 0.001f) {
            // A cusp: no common direction, stand the handles upright.
            ux = 0.0f;
            uy = 1.0f;
            a = 1.5707963f;
        } else {
            ux = sx / len;
            uy = sy / len;
            a = std::atan2(sy, sx);
        }
    } else if (before) {
        // With a control on one side only, the straight side dictates the direction and its far
        // point stays where it is; only the lone handle turns.
        a = a2;
        ux = std::cos(a2);
        uy = std::sin(a2);
    } else {
        a = a1;
        ux = std::cos(a1);
        uy = std::sin(a1);
    }
    const float e1 = angle_between(&a1, &a), e2 = angle_between(&a2, &a);
    T[p] = kTangent;
    const float l1 = full ? len1 : std::cos(e1) * len1, l2 = full ? len2 : std::cos(e2) * len2;
    if (before) {
        X[prev] = X[p] - l1 * ux;
        Y[prev] = Y[p] - l1 * uy;
    }
    if (after) {
        X[next] = X[p] + l2 * ux;
        Y[next] = Y[p] + l2 * uy;
    }
}

// One step along a closed contour for the scaling walks: below first comes
// last, above last comes first.
int32_t walk_step(int32_t first, int32_t last, int32_t direction, int32_t i)
{
    i += direction;
    if (i < first)
        return last;
    if (i > last)
        return first;
    return i;
}

// One step for the neighbour and anchor searches (1-based): wraps to
// last - 1 / first + 1, a start point reads as the closing point.
int32_t search_step(const int16_t *T, int32_t first, int32_t last, int32_t direction, int32_t i)
{
    int32_t m = i + direction;
    if (m < first)
        m = last - 1;
    else if (m > last)
        m = first + 1;
    if (T[m] == kStart)
        m = last;
    return m;
}

// Scales the points strictly between k and the anchor about the anchor so
// that k's old position K maps to the new one (1-based views).  touched may
// be null.
void scale_towards_anchor(float *X, float *Y, int32_t first, int32_t last, int32_t k,
                          int32_t anchor, int32_t direction, float Kx, float Ky, float new_x,
                          float new_y, int32_t *touched)
{
    const float Ax = X[anchor], Ay = Y[anchor];
    const float ddx = Ax - Kx, ddy = Ay - Ky;
    // The factors below divide by these differences. When the anchor shares an x or a y with the
    // old position, this side is left unscaled in both axes.
    if (ddx == 0.0f || ddy == 0.0f)
        return;
    // The anchor stays fixed and the old position lands on the new one. With the anchor at x = 0
    // and k moved from 100 to 120, fx is 1.2, so a point at 50 goes to 60.
    const float fx = (Ax - new_x) / ddx, fy = (Ay - new_y) / ddy;
    // The two ends of a closed contour are one position: scaled once, both
    // take it.
    const bool closed = X[first] == X[last] && Y[first] == Y[last];
    bool ends_done = false;
    int32_t i = walk_step(first, last, direction, k);
    for (int32_t guard = last - first + 2; guard > 0 && i != anchor && i != k; --guard) {
        const bool end = closed && (i == first || i == last);
        if (!(end && ends_done)) {
            X[i] = Ax + (X[i] - Ax) * fx;
            Y[i] = Ay + (Y[i] - Ay) * fy;
            if (touched)
                touched[i] = 1;
            if (end) {
                const int32_t other = i == first ? last : first;
                X[other] = X[i];
                Y[other] = Y[i];
                if (touched)
                    touched[other] = 1;
                ends_done = true;
            }
        }
        i = walk_step(first, last, direction, i);
    }
}

// Both ends are written when k is either of them, which keeps the contour closed.
void place_dragged(float *X, float *Y, int32_t first, int32_t last, int32_t k, float new_x,
                   float new_y)
{
    X[k] = new_x;
    Y[k] = new_y;
    if (k == first || k == last) {
        X[first] = X[last] = new_x;
        Y[first] = Y[last] = new_y;
    }
}

// Both products must be strictly positive, so a step that is exactly horizontal or vertical
// already ends a run.
bool same_signs(float ax, float ay, float bx, float by) { return ax * bx > 0.0f && ay * by > 0.0f; }

} // namespace

void extend_move_marks(const int16_t *types, const float *x, const float *y,
                       const int16_t *directory, int32_t *marks)
{
    int32_t n = 0, total = 0;
    count_contours(directory, &n, &total);
    for (int32_t c = 0; c < n; ++c) {
        int32_t o, cl, first, last;
        if (contour_range(directory, c, &o, &cl, &first, &last) != 0 || last <= first)
            continue;
        if (closed_at(x, y, first, last)) {
            if (marks[first])
                marks[last] = 1;
            if (marks[last])
                marks[first] = 1;
        }
        // The start is skipped because its joint is examined at last, where the real label is and
        // where next wraps to first + 1.
        for (int32_t i = first + 1; i <= last; ++i) {
            if (!marks[i])
                continue;
            const int32_t next = i == last ? first + 1 : i + 1, prev = i - 1;
            const bool cp = types[prev] == kCurve, cn = types[next] == kCurve;
            if (types[i] == kCorner) {
                if (cp)
                    marks[prev] = 1;
                if (cn)
                    marks[next] = 1;
            } else if (types[i] == kTangent) {
                if (cp && cn) {
                    marks[prev] = marks[next] = 1;
                } else if (!cp && cn) {
                    // The handle stays marked only if the far end of the straight piece moves too.
                    // With tangent point 5 marked, 4 unmarked and 6 its control, 6 loses its mark;
                    // the branch below mirrors this.
                    if (marks[next] && !marks[prev])
                        marks[next] = 0;
                } else if (cp && !cn) {
                    if (!marks[next] && marks[prev])
                        marks[prev] = 0;
                }
            }
        }
    }
}

void smooth_joint(int16_t *types, float *x, float *y, int32_t k, int32_t first, int32_t last,
                  int32_t *status)
{
    align_handles(types, x, y, k, first, last, false, true, status);
}

void make_joint_smooth(int16_t *types, float *x, float *y, int32_t k, int32_t first,
                       int32_t last, int32_t allow_corner, int32_t *status)
{
    align_handles(types, x, y, k, first, last, true, allow_corner != 0, status);
}

int32_t toggle_joint_smoothness(int16_t *types, float *x, float *y, const int16_t *directory,
                                int32_t i, int32_t allow_corner)
{
    int32_t first, last, contour;
    if (contour_of_point(i, directory, &first, &last, &contour) != 0)
        return 0;
    // Only the value 1 turns a tangent point into a corner; for other values it goes on to be
    // smoothed. The start is checked through the closing point's label.
    if (types[i] == kTangent && allow_corner == 1) {
        types[i] = kCorner;
    } else if (i == first && types[last] == kTangent && allow_corner == 1) {
        types[last] = kCorner;
    } else {
        int32_t status;
        // The indices become 1-based here. The status is dropped, so a joint that does not qualify
        // stays as it was without notice.
        make_joint_smooth(types, x, y, i + 1, first + 1, last + 1, allow_corner, &status);
    }
    return 0;
}

void vq_drag_point(const int16_t *types, float *x, float *y, int32_t first, int32_t last,
                   float new_x, float new_y, int32_t k, int32_t *low, int32_t *high)
{
    *low = *high = k;
    if (first < 1 || last - first < 2 || k < first || k > last)
        return;
    const int16_t *T = types - 1;
    float *X = x - 1, *Y = y - 1;
    // The old position is saved first because scaling one side can already move k: when k is an
    // end of the contour, its twin lies on the walk and both are rewritten.
    const float Kx = X[k], Ky = Y[k];
    for (int32_t direction = -1; direction <= 1; direction += 2) {
        const int32_t m = search_step(T, first, last, direction, k);
        if (T[m] != kCurve)
            continue;
        const float rx = X[m] - Kx, ry = Y[m] - Ky;
        int32_t p = k, q = m, anchor = k;
        // The run continues while each step keeps the x and y signs of the first step away from k.
        // It stops at the first point that is not a curve point, or at the last point before a
        // turn. From k = (0, 0) through (10, 5), (20, 8) and (18, 12) the anchor is (20, 8), since
        // x turns back after it.
        for (int32_t guard = last - first + 1; guard > 0; --guard) {
            p = q;
            q = search_step(T, first, last, direction, q);
            anchor = p;
            if (!same_signs(X[q] - X[p], Y[q] - Y[p], rx, ry))
                break;
            anchor = q;
            const int16_t tq = q == first ? T[last] : T[q];
            if (tq != kCurve)
                break;
            anchor = p;
        }
        if (anchor == k)
            continue;
        (direction < 0 ? *low : *high) = anchor;
        scale_towards_anchor(X, Y, first, last, k, anchor, direction, Kx, Ky, new_x, new_y,
                             nullptr);
    }
    place_dragged(X, Y, first, last, k, new_x, new_y);
}

void cubic_drag_point(const int16_t *types, float *x, float *y, int32_t first, int32_t last,
                      float new_x, float new_y, int32_t k, int32_t *touched)
{
    if (first < 1 || last - first < 2 || k < first || k > last)
        return;
    const int16_t *T = types - 1;
    float *X = x - 1, *Y = y - 1;
    int32_t *touch = touched - 1;
    for (int32_t i = first; i <= last; ++i)
        touch[i] = 0;
    touch[k] = 1;
    const float Kx = X[k], Ky = Y[k];
    // A start point answers with the closing point's label, so a contour can be walked across its
    // ends.
    auto type_at = [&](int32_t i) { return T[i] == kStart ? T[last] : T[i]; };
    // Next on-curve point from p in direction, with the steps taken.
    auto next_on_curve = [&](int32_t p, int32_t direction, int32_t *steps) {
        int32_t q = p;
        *steps = 0;
        // A straight piece gives one step and a cubic segment three, which is how the anchor
        // search tells them apart. The step limit ends the walk if the contour has no on-curve
        // point.
        do {
            cyclic_step(first, last, direction, q, &q);
            ++*steps;
        } while (type_at(q) == kCurve && *steps <= last - first);
        return q;
    };
    for (int32_t direction = -1; direction <= 1; direction += 2) {
        int32_t nb = k;
        cyclic_step(first, last, direction, k, &nb);
        if (type_at(nb) != kCurve)
            continue;
        int32_t steps;
        const int32_t e = next_on_curve(k, direction, &steps);
        const float rx = X[e] - Kx, ry = Y[e] - Ky;
        int32_t p = e, anchor = e;
        for (int32_t guard = last - first + 1; guard > 0; --guard) {
            const int32_t q = next_on_curve(p, direction, &steps);
            anchor = p;
            // The segment beside k is always included. A later one joins only if it is curved and
            // keeps the signs of the first; otherwise the anchor stays at its beginning.
            if (steps == 1 || !same_signs(X[q] - X[p], Y[q] - Y[p], rx, ry))
                break;
            anchor = q;
            int32_t after;
            cyclic_step(first, last, direction, q, &after);
            // A straight piece starts after q, so q becomes the anchor and the straight piece is
            // not bent.
            if (type_at(after) != kCurve)
                break;
            int32_t a = q, b = q;
            if (q == first || q == last) {
                a = last;
                b = first;
            }
            // The starting value lies above the limit, so a joint that is not measured ends the
            // search with the anchor at q.
            float angle = 3.1415925f;
            if (b + 2 <= last) // joint_angle may look two points ahead
                joint_angle(types, x, y, &a, &b, &angle);
            // The limit is 10 degrees in radians: a sharper joint stops the scaling there, a
            // flatter one lets it run into the next segment.
            if (angle > 0.1745329f)
                break;
            p = q;
        }
        scale_towards_anchor(X, Y, first, last, k, anchor, direction, Kx, Ky, new_x, new_y,
                             touch);
    }
    place_dragged(X, Y, first, last, k, new_x, new_y);
}

int32_t cyclic_step(int32_t first, int32_t last, int32_t direction, int32_t i, int32_t *result)
{
    // The start index is not returned for a point of the contour, as last stands for that
    // position. On 1..5, going forward from 4 gives 5 and from 5 gives 2; going back from 2 gives
    // 5 and from 1 or 5 gives 4.
    if (direction == 1) {
        *result = (i == first || i == last) ? first + 1 : i + 1;
    } else if (direction == -1) {
        if (i == first || i == last)
            *result = last - 1;
        else if (i == first + 1)
            *result = last;
        else
            *result = i - 1;
    }
    return 0;
}

int32_t cubic_fit_tangents(int32_t n, const float *px, const float *py, const float *chord,
                           float t1x, float t1y, float t2x, float t2y, float scale,
                           float tolerance, float *deviation, float *out_x, float *out_y,
                           int16_t *out_types)
{
    return bezier_fit_segment(n, px, py, chord, t1x, t1y, t2x, t2y, scale, tolerance, deviation,
                              out_x, out_y, out_types);
}

int32_t cubic_refit_through_point(float *x, float *y, int32_t k, float sx, float sy, float t1x,
                                  float t1y, float t2x, float t2y, float *deviation)
{
    // With k 1-based, x[k - 1] is the segment's start and x[k + 2] its end. Only the two controls
    // between them are written below, so the neighbouring segments stay attached.
    const float px[3] = {x[k - 1], sx, x[k + 2]}, py[3] = {y[k - 1], sy, y[k + 2]};
    const float chord[2] = {std::hypot(sx - px[0], sy - py[0]), std::hypot(px[2] - sx, py[2] - sy)};
    float ox[4], oy[4];
    int16_t ot[4];
    cubic_fit_tangents(3, px, py, chord, t1x, t1y, t2x, t2y, 1.0f, 10.0f, deviation, ox, oy, ot);
    if (*deviation >= kFitFailed)
        return 0;
    x[k] = ox[1];
    y[k] = oy[1];
    x[k + 1] = ox[2];
    y[k + 1] = oy[2];
    return 0;
}

void cubic_merge_fit(const float *px, const float *py, float *out_x, float *out_y,
                     int32_t *status)
{
    *status = 0;
    auto length = [&](int a, int b) {
        float len, ux, uy;
        unit_direction(&px[a], &py[a], &px[b], &py[b], &len, &ux, &uy);
        return len;
    };
    auto take = [&](int a, int b, int c) {
        out_x[1] = px[a];
        out_y[1] = py[a];
        out_x[2] = px[b];
        out_y[2] = py[b];
        out_x[3] = px[c];
        out_y[3] = py[c];
    };
    // A first half whose end or second control coincides with its start is dropped, and the other
    // half is taken over unchanged. The second half is tested the same way from P3.
    if (length(0, 3) == 0.0f || length(0, 2) == 0.0f) {
        take(4, 5, 6);
        return;
    }
    if (length(3, 6) == 0.0f || length(3, 5) == 0.0f) {
        take(1, 2, 6);
        return;
    }
    float len, t1x, t1y, t2x, t2y;
    unit_direction(&px[0], &py[0], &px[1], &py[1], &len, &t1x, &t1y);
    // When a control sits on its end point it gives no direction, so the tangent comes from the
    // next control. The far end does the same with P4.
    if (len == 0.0f)
        unit_direction(&px[0], &py[0], &px[2], &py[2], &len, &t1x, &t1y);
    unit_direction(&px[5], &py[5], &px[6], &py[6], &len, &t2x, &t2y);
    if (len == 0.0f)
        unit_direction(&px[4], &py[4], &px[6], &py[6], &len, &t2x, &t2y);
    float sx[21], sy[21], chord[20];
    // Each half gives its start and nine inner points at t = 0.1 to 0.9, filling sx[0..9] and
    // sx[10..19]. P6 completes the 21 points, and the shared P3 appears once, at index 10.
    for (int32_t half = 0; half < 2; ++half) {
        const int32_t seg = 1 + 3 * half;
        sx[10 * half] = px[3 * half];
        sy[10 * half] = py[3 * half];
        for (int32_t j = 1; j <= 9; ++j) {
            const float t = 0.1f * j;
            bezier_point(px, py, &seg, &t, &sx[10 * half + j], &sy[10 * half + j]);
        }
    }
    sx[20] = px[6];
    sy[20] = py[6];
    for (int32_t j = 0; j < 20; ++j)
        chord[j] = std::hypot(sx[j + 1] - sx[j], sy[j + 1] - sy[j]);
    float deviation;
    int16_t ot[4];
    float ox[4], oy[4];
    bezier_fit_segment(21, sx, sy, chord, t1x, t1y, t2x, t2y, 1.0f, 15.0f, &deviation, ox, oy, ot);
    // A failed fit reports 32768, which this bound catches; the output arrays are then left
    // untouched.
    if (deviation > 32767.0f) {
        *status = 1;
        return;
    }
    for (int j = 1; j <= 3; ++j) {
        out_x[j] = ox[j];
        out_y[j] = oy[j];
    }
}

int32_t parabola_through_points(float x1, float y1, float x2, float y2, float x3, float y3,
                                float *a, float *b, float *c)
{
    if (x1 == x2 || x1 == x3 || x3 == x2)
        return 1;
    // The sums subtract products of similar size, so they are formed in double. The points (0, 0),
    // (1, 1), (2, 4) give d = 2 and e = -2, hence a = 1, b = 0, c = 0.
    const double X1 = x1, X2 = x2, X3 = x3, Y1 = y1, Y2 = y2, Y3 = y3;
    const double d = (X3 - X2) * (X1 - X2) * (X1 - X3);
    const double e = (X1 - X2) * (X1 - X3) * (X2 - X3);
    *a = static_cast<float>((X1 * (Y2 - Y3) + X2 * (Y3 - Y1) + X3 * (Y1 - Y2)) / d);
    *b = static_cast<float>((X1 * X1 * (Y2 - Y3) + X2 * X2 * (Y3 - Y1) + X3 * X3 * (Y1 - Y2)) / e);
    *c = static_cast<float>((X1 * X1 * (X2 * Y3 - X3 * Y2) + X1 * (X3 * X3 * Y2 - X2 * X2 * Y3) +
                             (X2 - X3) * X2 * X3 * Y1) /
                            e);
    return 0;
}

int32_t parabola_control_point(const float *px, const float *py, float *kx, float *ky)
{
    float len, ux, uy;
    unit_direction2(&px[0], &py[0], &px[2], &py[2], &len, &ux, &uy);
    // Turning the chord from p[0] to p[2] horizontal lets the curve be written as y over x. The
    // end tangents, with slope 2ax + b, meet in the control point, which is then turned back. For
    // (0, 0), (1, 1), (2, 0) the slopes are 2 and -2 and the control point is (1, 2).
    const float theta = std::atan2(uy, ux);
    float x[3] = {px[0], px[1], px[2]}, y[3] = {py[0], py[1], py[2]};
    rotate_points_about(3, x, y, px[0], py[0], -theta);
    float a, b, c;
    if (parabola_through_points(x[0], y[0], x[1], y[1], x[2], y[2], &a, &b, &c) != 0)
        return 1;
    const float start = std::atan(2 * a * x[0] + b), end = std::atan(2 * a * x[2] + b);
    // The distance of 100 only supplies a second point on each tangent line; it does not scale the
    // result.
    const float e0x = x[0] + 100 * std::cos(start), e0y = y[0] + 100 * std::sin(start);
    const float e2x = x[2] - 100 * std::cos(end), e2y = y[2] - 100 * std::sin(end);
    const float slope_tolerance = 0.00001f, offset_tolerance = 0.1f;
    float qx, qy;
    int32_t status;
    line_pair_intersection(&x[0], &y[0], &e0x, &e0y, &e2x, &e2y, &x[2], &y[2], &slope_tolerance,
                           &offset_tolerance, &qx, &qy, &status);
    if (status != 0)
        return 1;
    rotate_points_about(1, &qx, &qy, px[0], py[0], theta);
    *kx = qx;
    *ky = qy;
    return 0;
}

void rotate_points_about(int32_t n, float *x, float *y, float cx, float cy, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    for (int32_t i = 0; i < n; ++i) {
        const float X = x[i], Y = y[i];
        // Quarter and half turns avoid the products, since the cosine of a rounded quarter turn is
        // not exactly zero. Turning (3, 1) about (1, 1) by a quarter gives (1, 3). A cosine of 1
        // leaves the point untouched.
        if (s == -1.0f) {
            x[i] = Y + cx - cy;
            y[i] = cx + cy - X;
        } else if (s == 1.0f) {
            x[i] = cx + cy - Y;
            y[i] = cy - cx + X;
        } else if (c == -1.0f) {
            x[i] = 2 * cx - X;
            y[i] = 2 * cy - Y;
        } else if (c != 1.0f) {
            x[i] = c * X - s * Y + (1 - c) * cx + s * cy;
            y[i] = s * X + c * Y + (1 - c) * cy - s * cx;
        }
    }
}

void remove_deleted_points(int32_t *count, int16_t *types, float *x, float *y)
{
    int32_t m = 0;
    for (int32_t i = 0; i < *count; ++i) {
        if (types[i] == 0)
            continue;
        // Since m never passes i, compacting in place does not overwrite a point still to be read.
        // Only the count and the three arrays change, so directory indices into the old list no
        // longer fit once a point is dropped.
        types[m] = types[i];
        x[m] = x[i];
        y[m] = y[i];
        ++m;
    }
    *count = m;
}

void copy_points_back(int32_t n, const int16_t *src_types, const float *src_x,
                      const float *src_y, int32_t *count, int16_t *types, float *x, float *y)
{
    // A negative n must not reach the size computation, where it would turn into a huge unsigned
    // value; it gives an empty list instead. memmove allows the source to overlap the destination.
    if (n > 0) {
        std::memmove(types, src_types, sizeof(int16_t) * n);
        std::memmove(x, src_x, sizeof(float) * n);
        std::memmove(y, src_y, sizeof(float) * n);
    }
    *count = n < 0 ? 0 : n;
}
