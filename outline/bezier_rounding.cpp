/*
 * Each cubic segment that round_all_bezier_controls finds goes to round_bezier_controls, which
 * builds 16 candidate pairs of whole-number controls from kOffsets and scores each by its sampled
 * distance from a reference curve. The smallest distance wins, first among candidates without an
 * inflection and then, if none is left, among all 16. Nothing is kept between calls. The point
 * list changes in place, and just at the two controls of a segment whose winner differs from plain
 * rounding.
 */
#include "outline/bezier_rounding.h"

#include "outline/outline_geometry.h"
#include "outline/plane_geometry.h"
#include "outline/point_types.h"

#include <cmath>

namespace {

// Offsets for (first x, first y, second x, second y) of each candidate.
const float kOffsets[16][4] = {
    {0.5f, 0.5f, 0.5f, 0.5f},     {0.5f, 0.5f, 0.5f, -0.5f},   {0.5f, 0.5f, -0.5f, -0.5f},
    {0.5f, 0.5f, -0.5f, 0.5f},    {0.5f, -0.5f, 0.5f, 0.5f},   {0.5f, -0.5f, 0.5f, -0.5f},
    {0.5f, -0.5f, -0.5f, -0.5f},  {0.5f, -0.5f, -0.5f, 0.5f},  {-0.5f, -0.5f, 0.5f, 0.5f},
    {-0.5f, -0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f, 0.5f},
    {-0.5f, 0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f, -0.5f},  {-0.5f, 0.5f, -0.5f, -0.5f},
    {-0.5f, 0.5f, -0.5f, 0.5f}};

float rounded(float v) { return static_cast<float>(round_half_away(v)); }

} // namespace

// Both curves are compared at the same t, so this is the distance between matching samples and not
// the shortest gap between the shapes. t = 1 is left out; round_bezier_controls gives both curves
// the same end points.
float bezier_max_deviation(const float *ax, const float *ay, const float *bx, const float *by)
{
    const int32_t one = 1;
    float worst = 0.0f;
    for (int32_t k = 0; k < 50; ++k) {
        const float t = static_cast<float>(k) * 0.02f;
        float pax, pay, pbx, pby;
        bezier_point(ax, ay, &one, &t, &pax, &pay);
        bezier_point(bx, by, &one, &t, &pbx, &pby);
        const float d = std::hypot(pax - pbx, pay - pby);
        if (d > worst)
            worst = d;
    }
    return worst;
}

static int32_t pick_candidate(const float *deviations, const int32_t *inflections)
{
    int32_t best = -1;
    // A deviation of 100000 or more, or a NaN, never passes the test below, so -1 can come back
    // even when no inflection is flagged.
    float least = 100000.0f;
    for (int32_t i = 0; i < 16; ++i) {
        if (inflections && inflections[i])
            continue;
        if (deviations[i] < least) {
            least = deviations[i];
            best = i;
        }
    }
    return best;
}

int32_t pick_smooth_candidate(const float *deviations, const int32_t *inflections)
{
    return pick_candidate(deviations, inflections);
}

int32_t pick_any_candidate(const float *deviations) { return pick_candidate(deviations, nullptr); }

int32_t round_bezier_controls(const void *, int32_t, const float *x, const float *y,
                              float *out_x, float *out_y, int32_t *inflection)
{
    for (int k = 0; k < 4; ++k) {
        out_x[k] = x[k];
        out_y[k] = y[k];
    }
    *inflection = 0;
    // The reference has rounded ends but exact controls, so the deviation measures the rounding of
    // the controls alone.
    const float rx[4] = {rounded(x[0]), x[1], x[2], rounded(x[3])};
    const float ry[4] = {rounded(y[0]), y[1], y[2], rounded(y[3])};
    const float plain[4] = {rounded(x[1]), rounded(y[1]), rounded(x[2]), rounded(y[2])};
    float deviations[16], cx[16][4], cy[16][4];
    int32_t inflections[16];
    int32_t plain_index = -1;
    const int32_t one = 1;
    for (int32_t i = 0; i < 16; ++i) {
        // Shifting by half before rounding gives the two neighbouring whole numbers: 10.3 becomes
        // 10.8 and then 11, or 9.8 and then 10.
        const float c[4] = {rounded(x[1] + kOffsets[i][0]), rounded(y[1] + kOffsets[i][1]),
                            rounded(x[2] + kOffsets[i][2]), rounded(y[2] + kOffsets[i][3])};
        cx[i][0] = rx[0];
        cx[i][1] = c[0];
        cx[i][2] = c[2];
        cx[i][3] = rx[3];
        cy[i][0] = ry[0];
        cy[i][1] = c[1];
        cy[i][2] = c[3];
        cy[i][3] = ry[3];
        float t;
        bezier_inflection(cx[i], cy[i], &one, &inflections[i], &t);
        deviations[i] = bezier_max_deviation(rx, ry, cx[i], cy[i]);
        if (plain_index < 0 && c[0] == plain[0] && c[1] == plain[1] && c[2] == plain[2] &&
            c[3] == plain[3])
            plain_index = i;
    }
    int32_t chosen = pick_smooth_candidate(deviations, inflections);
    if (chosen < 0) {
        chosen = pick_any_candidate(deviations);
        *inflection = 1;
        if (chosen < 0)
            return 2;
    }
    if (chosen == plain_index)
        return 0;
    out_x[1] = cx[chosen][1];
    out_y[1] = cy[chosen][1];
    out_x[2] = cx[chosen][2];
    out_y[2] = cy[chosen][2];
    return 1;
}

int32_t round_all_bezier_controls(const void *context, int32_t count, const int16_t *types,
                                  float *x, float *y)
{
    int32_t examined = 0;
    for (int32_t j = 0; j + 3 < count; ++j) {
        ++examined;
        // A run of exactly two curve points is a cubic. Its ends are never written, so
        // neighbouring segments that share an end see the same input in whatever order they are
        // handled.
        if (types[j] == kCurve || types[j + 3] == kCurve || types[j + 1] != kCurve ||
            types[j + 2] != kCurve)
            continue;
        float ox[4], oy[4];
        int32_t inflection = 0;
        if (round_bezier_controls(context, j, x + j, y + j, ox, oy, &inflection) == 1) {
            x[j + 1] = ox[1];
            y[j + 1] = oy[1];
            x[j + 2] = ox[2];
            y[j + 2] = oy[2];
        }
    }
    return examined;
}
