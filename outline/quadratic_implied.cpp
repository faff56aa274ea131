/*
 * Filters the parallel arrays in one forward pass, closing each gap in place and writing the
 * shorter length back through count.
 */
#include "outline/quadratic_implied.h"

#include <cmath>

#include "outline/point_types.h"

int32_t qq_remove_implied_points(int32_t *count, int16_t *types, float *x, float *y)
{
    const int32_t n = *count;
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        bool implied = false;
        if (i >= 1 && i < n - 2 && types[i] == kCorner && types[i - 1] == kCurve &&
            types[i + 1] == kCurve) {
            const float mx = (x[i - 1] + x[i + 1]) / 2.0f, my = (y[i - 1] + y[i + 1]) / 2.0f;
            implied = std::fabs(x[i] - mx) < 1.0f && std::fabs(y[i] - my) < 1.0f;
        }
        if (implied)
            continue;
        // kept never runs ahead of i, so the neighbours tested at i - 1 and i + 1 still hold their
        // original values.
        types[kept] = types[i];
        x[kept] = x[i];
        y[kept] = y[i];
        ++kept;
    }
    *count = kept;
    return 0;
}
