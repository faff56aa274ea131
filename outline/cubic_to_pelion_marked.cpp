/*
 * Walks the usable contours of a directory and emits scaled output points, each with the input
 * point it came from. be_to_vq_points_marked drives the rest: next_directory_contour supplies a
 * range, cubic_segment_at tells curves from line points, and a curve is normalised in place before
 * its joint is judged and its samples are taken. The contour's last point is kept out of the walk
 * and appended at the end, typed by its joint back to the first point. Every append goes through
 * one lambda, so a full output stops the work at once.
 */
#include "outline/cubic_to_pelion_marked.h"

#include <cmath>

#include "outline/contour_directory.h"
#include "outline/outline_geometry.h"
#include "outline/plane_geometry.h"
#include "outline/point_arrays.h"
#include "outline/point_types.h"
#include "outline/rws_status.h"

void bezier_segment_normalize(const int32_t *i, const float *x0, const float *y0, float *x1,
                              float *y1, float *x2, float *y2, const float *x3, const float *y3)
{
    // The order tests below need the controls where they first stood, since snapping may have
    // moved them onto an end point by then.
    const float ox1 = *x1, oy1 = *y1, ox2 = *x2, oy2 = *y2;
    if (std::fabs(*x1 - *x0) <= 1.0f && std::fabs(*y1 - *y0) <= 1.0f) {
        *x1 = *x0;
        *y1 = *y0;
    }
    if (std::fabs(*x2 - *x3) <= 1.0f && std::fabs(*y2 - *y3) <= 1.0f) {
        *x2 = *x3;
        *y2 = *y3;
    }
    const float dx = *x3 - *x0, dy = *y3 - *y0;
    auto cross = [&](float ax, float ay) { return ax * dy - ay * dx; };
    auto dot = [&](float ax, float ay) { return ax * dx + ay * dy; };
    // The cross products must be exactly 0, so a slightly bent segment keeps its controls. A
    // segment that ends where it starts gives 0 for whatever controls it has, hence the separate
    // chord test.
    if (cross(*x1 - *x0, *y1 - *y0) != 0.0f || cross(*x2 - *x0, *y2 - *y0) != 0.0f ||
        (dx == 0.0f && dy == 0.0f))
        return;
    // A control snapped onto the start has a dot product of 0 and fails here: x values 0, 0.5, 20,
    // 30 on a level line get their controls at 10 and 20.
    if (dot(*x1 - *x0, *y1 - *y0) > 0.0f && dot(*x2 - *x0, *y2 - *y0) > 0.0f &&
        dot(ox2 - ox1, oy2 - oy1) > 0.0f && dot(*x3 - ox1, *y3 - oy1) > 0.0f &&
        dot(*x3 - ox2, *y3 - oy2) > 0.0f)
        return;
    *x1 = *x0 + dx * 0.33333334f;
    *y1 = *y0 + dy * 0.33333334f;
    *x2 = *x0 + dx * 0.6666667f;
    *y2 = *y0 + dy * 0.6666667f;
}

void normalize_cubic_segment(int32_t i, float *xs, float *ys)
{
    float *x = xs + (i - 1), *y = ys + (i - 1);
    bezier_segment_normalize(&i, &x[0], &y[0], &x[1], &y[1], &x[2], &y[2], &x[3], &y[3]);
}

int32_t cubic_segment_at(const int16_t *types, int32_t i, int32_t last)
{
    return (i + 3 <= last && types[i] == kCurve && types[i + 1] == kCurve) ? 1 : 0;
}

float contour_joint_angle(const int16_t *types, const float *xs, const float *ys, int32_t a,
                          int32_t b, int32_t last)
{
    // types[b] is point b + 1, because b is 1-based. A curve leaving b also needs its second
    // control, point b + 2.
    if (b + 1 > last || (types[b] == kCurve && b + 2 > last))
        return 3.1415925f;
    float angle = 3.1415925f;
    joint_angle(types, xs, ys, &a, &b, &angle);
    return angle;
}

int32_t next_directory_contour(const int16_t *directory, int32_t *k, int32_t *previous_last,
                               int32_t *first, int32_t *last)
{
    for (++*k;; ++*k) {
        int32_t orientation, contour_class, st = 0;
        vq4poi(directory, k, &orientation, &contour_class, first, last, &st);
        if (st != 0)
            return 0;
        // previous_last moves only when a contour is accepted: with ranges 1..10, 5..12 and 11..20
        // the second is skipped and the third is still taken.
        if (*first > *previous_last && *last >= *first) {
            *previous_last = *last;
            return 1;
        }
    }
}

int32_t closing_point_type(const int16_t *types, const float *xs, const float *ys,
                           int32_t first, int32_t last, float limit)
{
    // A contour of one point: its closing point is its first point.
    if (last == first)
        return kStart;
    if (last < first)
        return kCorner;
    // These are points first + 1 and last - 1, the neighbours of the closing joint inside the
    // contour.
    const bool starts = types[first] == kCurve, ends = types[last - 2] == kCurve;
    if ((starts || ends) && contour_joint_angle(types, xs, ys, last, first, last) <= limit)
        return (starts && ends) ? kCurve : kTangent;
    return kCorner;
}

void be_to_vq_points_marked(const int16_t *directory, const float *scale, const int16_t *types,
                            float *xs, float *ys, int16_t *out_types, float *out_x,
                            float *out_y, int32_t *marks, const int32_t *capacity,
                            int32_t *count, int32_t *status)
{
    const float kSmooth = 0.17f;
    const float params[6] = {0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 0.9f};
    *count = 0;
    auto put = [&](int32_t type, float x, float y, int32_t mark) {
        append_scaled_point(capacity, scale, &type, &x, &y, count, out_types, out_x, out_y,
                            status);
        if (*status == RWS_FULL)
            return false;
        marks[*count - 1] = mark;
        return true;
    };
    int32_t k = 0, previous_last = 0, f = 0, l = 0;
    while (next_directory_contour(directory, &k, &previous_last, &f, &l)) {
        int32_t i = f;
        while (i < l) {
            if (!cubic_segment_at(types, i, l)) {
                if (!put(i == f ? kStart : kCorner, xs[i - 1], ys[i - 1], i))
                    return;
                ++i;
                continue;
            }
            bool ended = false;
            for (;;) {
                normalize_cubic_segment(i, xs, ys);
                int32_t type = kStart;
                if (i != f) {
                    // The joint is measured after this segment was normalised, so a snapped
                    // control already counts. A missing direction gives pi, which is above the
                    // limit and makes a corner.
                    if (contour_joint_angle(types, xs, ys, i, i, l) > kSmooth)
                        type = kCorner;
                    else
                        type = types[i - 2] == kCurve ? kCurve : kTangent;
                }
                if (!put(type, xs[i - 1], ys[i - 1], i))
                    return;
                const int32_t j = i + 3;
                // Measured before i moves on; it decides the type of the end point if a line
                // follows the curve.
                const float end_angle = j < l ? contour_joint_angle(types, xs, ys, j, j, l)
                                              : contour_joint_angle(types, xs, ys, l, f, l);
                for (float t : params) {
                    float x, y;
                    bezier_point(xs, ys, &i, &t, &x, &y);
                    if (!put(kCurve, x, y, i))
                        return;
                }
                i = j;
                if (i >= l) {
                    ended = true;
                    break;
                }
                if (cubic_segment_at(types, i, l))
                    continue;
                if (!put(end_angle <= kSmooth ? kTangent : kCorner, xs[i - 1], ys[i - 1], i))
                    return;
                ++i;
                break;
            }
            if (ended)
                break;
        }
        // A contour of one curve thus yields 8 points: its start, six samples and this one, marked
        // f seven times and then l.
        if (!put(closing_point_type(types, xs, ys, f, l, kSmooth), xs[l - 1], ys[l - 1], l))
            return;
    }
}
