#include "compare/engine/compare_rules.h"

#include "outline/contour_directory.h"
#include "outline/outline_geometry.h"
#include "outline/point_types.h"

#include <cmath>

namespace {

// Joint angle at p in degrees, with every neighbour taken on p's own contour:
// the routine sees a five-point window (two before, p, two after), so the
// closing point of the last contour never reads past the list and no point
// borrows a neighbour from the next contour.
float joint_degrees(const int16_t *types, const float *x, const float *y, int32_t first,
                    int32_t last, int32_t p, int32_t prev, int32_t next)
{
    const int32_t plus = 1, minus = -1;
    int32_t prev2 = 0, next2 = 0;
    nextind_ref(&first, &last, &minus, &prev, &prev2);
    nextind_ref(&first, &last, &plus, &next, &next2);
    const int32_t at[5] = {prev2, prev, p, next, next2};
    int16_t wt[5];
    float wx[5], wy[5];
    for (int i = 0; i < 5; ++i) {
        wt[i] = types[at[i] - 1];
        wx[i] = x[at[i] - 1];
        wy[i] = y[at[i] - 1];
    }
    const int32_t q = 3;
    float angle = 0.0f;
    joint_angle(wt, wx, wy, &q, &q, &angle);
    return std::fabs(angle) * 180.0f / 3.1415f;
}

void ignore_curves(int32_t n, const int16_t *types, const float *x, const float *y,
                   int16_t *ignore, int16_t *directory, int32_t capacity)
{
    if (capacity < 2)
        return;
    int32_t status = 0;
    build_contour_directory(types, x, y, &n, directory, &capacity, &status);
    if (status != 0)
        return;  // a full directory is unusable; every point stays in
    int32_t contours = 0, last_point = 0;
    count_contours(directory, &contours, &last_point);
    for (int32_t k = 1; k <= contours; ++k) {
        int32_t orientation = 0, cls = 0, first = 0, last = 0, st = 0;
        vq4poi(directory, &k, &orientation, &cls, &first, &last, &st);
        if (st != 0 || first < 1 || last > n || first > last)
            continue;
        for (int32_t p = first; p <= last; ++p) {
            const int16_t t = types[p - 1];
            if (t == kCurve) {
                ignore[p - 1] = 1;
                continue;
            }
            if (t != kCorner && t != kTangent)
                continue;
            const int32_t plus = 1, minus = -1;
            int32_t next = 0, prev = 0;
            nextind_ref(&first, &last, &plus, &p, &next);
            nextind_ref(&first, &last, &minus, &p, &prev);
            if (types[next - 1] != kCurve || types[prev - 1] != kCurve)
                continue;
            const float px = x[p - 1], py = y[p - 1];
            if ((px == x[prev - 1] && px == x[next - 1]) ||
                (py == y[prev - 1] && py == y[next - 1]))
                continue;  // vertical or horizontal tangent: an extreme
            if (joint_degrees(types, x, y, first, last, p, prev, next) < 10.0f)
                ignore[p - 1] = 1;
        }
    }
}

}  // namespace

void setIgnoreFlags(int mode, int32_t n, const int16_t *types, const float *x, const float *y,
                    int16_t *ignore, int16_t *directory, int32_t directory_capacity)
{
    if (mode == 1) {
        for (int32_t i = 0; i < n; ++i)
            if (types[i] == kCurve)
                ignore[i] = 1;
    } else if (mode == 2) {
        ignore_curves(n, types, x, y, ignore, directory, directory_capacity);
    }
}
