// Fill of round parts and oval contours before and after a scaling.
#include "stems/stem_shape_check.h"

#include "outline/point_types.h"
#include "stems/stem_scale_check.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Signed area and box of one contour, points first..last, closed back to
// its first point.  A cubic outline's curves count exactly in the area: a
// curve is an on-curve point, two type 14 controls and the next on-curve
// point; anything else runs straight between its on-curve points.  The box
// is the one the soundness check measures (curves flattened).
struct Shape {
    double area, width, height;
};

Shape shape_of(int32_t kind, const int16_t *t, const float *x, const float *y, int32_t first,
               int32_t last)
{
    Shape s{0, 0, 0};
    int32_t k = first;
    while (k <= last) {
        int32_t e = k + 1;
        if (kind == STEM_CHECK_CUBIC)
            while (e <= last && t[e] == kCurve)
                ++e;
        const int32_t end = e > last ? first : e;
        const double x0 = x[k], y0 = y[k], x3 = x[end], y3 = y[end];
        if (e - k == 3) {
            const double x1 = x[k + 1], y1 = y[k + 1], x2 = x[k + 2], y2 = y[k + 2];
            // The curve's share of twice the signed area (Green's theorem).
            s.area += (6 * (x0 * y1 - x1 * y0) + 3 * (x0 * y2 - x2 * y0) + x0 * y3 - x3 * y0 +
                       3 * (x1 * y2 - x2 * y1) + 3 * (x1 * y3 - x3 * y1) +
                       6 * (x2 * y3 - x3 * y2)) /
                      10;
        } else {
            s.area += x0 * y3 - x3 * y0;
        }
        k = e;
    }
    s.area /= 2;
    stem_check_extent(kind, t + first, last - first + 1, x + first, y + first, &s.width,
                      &s.height);
    return s;
}

double fill_of(double area, const Shape &box)
{
    const double a = box.width * box.height;
    return a > 0 ? area / a : 0;
}

} // namespace

int32_t stem_shape_faults(int32_t kind, const int16_t *types, int32_t n, const float *x0,
                          const float *y0, const float *x1, const float *y1,
                          StemShapeFaults *faults)
{
    *faults = {0, 0, 0, 0, 0, 0};
    if (n <= 0)
        return 0;
    std::vector<int32_t> first, part_of(n);
    for (int32_t i = 0; i < n; ++i)
        if (i == 0 || types[i] == kStart)
            first.push_back(i);
    const int32_t c = stem_contour_parts(types, n, x0, y0, part_of.data(), n);
    if (c != (int32_t)first.size())
        return 0;
    first.push_back(n);
    std::vector<Shape> in(c), out(c);
    for (int32_t k = 0; k < c; ++k) {
        in[k] = shape_of(kind, types, x0, y0, first[k], first[k + 1] - 1);
        out[k] = shape_of(kind, types, x1, y1, first[k], first[k + 1] - 1);
    }
    for (int32_t k = 0; k < c; ++k) {
        const double f0 = fill_of(std::fabs(in[k].area), in[k]);
        if (first[k + 1] - first[k] < kStemOvalPoints || f0 < kStemOvalFillLow ||
            f0 > kStemOvalFillHigh)
            continue;
        const double moved = std::fabs(fill_of(std::fabs(out[k].area), out[k]) - f0);
        ++faults->ovals;
        faults->ovals_out += moved > kStemFillSlack;
        faults->oval_moved = std::max(faults->oval_moved, moved);
    }
    for (int32_t k = 0; k < c; ++k) {
        if (part_of[k] != k)
            continue;
        double a0 = std::fabs(in[k].area), a1 = std::fabs(out[k].area);
        for (int32_t j = 0; j < c; ++j)
            if (j != k && part_of[j] == k)
                a0 -= std::fabs(in[j].area), a1 -= std::fabs(out[j].area);
        const double w = in[k].width, h = in[k].height;
        const double f0 = fill_of(a0, in[k]);
        if (std::fabs(w - h) > kStemRoundSquare * std::max(w, h) || f0 < kStemRoundFillLow ||
            f0 > kStemRoundFillHigh)
            continue;
        const double moved = std::fabs(fill_of(a1, out[k]) - f0);
        ++faults->round_parts;
        faults->round_out += moved > kStemFillSlack;
        faults->round_moved = std::max(faults->round_moved, moved);
    }
    return faults->round_out + faults->ovals_out;
}
