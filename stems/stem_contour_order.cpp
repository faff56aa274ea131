#include "stems/stem_contour_order.h"

#include "outline/plane_geometry.h"

#include <cmath>
#include <cstring>

void collect_contour_starts(const int16_t *types, const int32_t *point_count,
                            const int32_t *capacity, int32_t *found, int32_t *starts,
                            int32_t *status)
{
    const int32_t n = *point_count, cap = *capacity;
    for (int32_t i = 0; i < cap; ++i)
        starts[i] = 0;
    *found = 0;
    *status = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (types[i] != 12)
            continue;
        if (*found < cap)
            starts[*found] = i + 1;
        else
            *status = 1;
        ++*found;
    }
    if (n <= 0 || *found == 0)
        *status = 2;
}

void nesting_take_contour(int32_t *depth_k, int16_t *order, int32_t *placed, const int32_t *k,
                          const int32_t *contour_count, int16_t *matrix)
{
    const int32_t n = *contour_count;
    if (*placed >= n || *k < 1 || *k > n)
        return;
    order[(*placed)++] = (int16_t)*k;
    *depth_k = -*depth_k - 2;
    std::memset(matrix + (size_t)(*k - 1) * n, 0, (size_t)n * sizeof(int16_t));
}

void contour_nesting_order(const float *xs, const float *ys, const int32_t *starts,
                           const int32_t *contour_count, const int32_t *point_count,
                           const int32_t *capacity, int16_t *matrix, int32_t *depth,
                           int16_t *order, int32_t *status)
{
    const int32_t n = *contour_count, np = *point_count, cap = *capacity;
    *status = 0;
    if (n <= 0)
        return;
    if ((int64_t)n * n > cap) {
        *status = 1;
        return;
    }
    // Ranges outside the point list would send the samples off the arrays.
    for (int32_t i = 0; i < n; ++i)
        if (starts[i] < 1 || starts[i] > np || (i > 0 && starts[i] <= starts[i - 1])) {
            *status = 1;
            return;
        }
    const int32_t side = (int32_t)std::sqrt((double)cap);
    const int32_t clear = n + 10 < side ? n + 10 : side;
    for (int32_t i = 0; i < clear; ++i)
        depth[i] = order[i] = 0;
    const int64_t wide = (int64_t)(n + 1) * (n + 1);
    std::memset(matrix, 0, (size_t)(wide <= cap ? wide : (int64_t)n * n) * sizeof(int16_t));

    auto last_of = [&](int32_t i) { return i + 1 < n ? starts[i + 1] - 1 : np; };
    for (int32_t i = 0; i < n; ++i) {
        const int32_t first = starts[i], span = last_of(i) - first;
        const int32_t samples = span < 5 ? span : 5, half = samples / 2;
        for (int32_t j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const int32_t fj = starts[j], lj = last_of(j);
            int32_t inside = 0;
            for (int32_t k = 1; k <= samples; ++k) {
                const int32_t idx = first + round_half_away((float)(k - 1) * span / samples);
                int32_t where = 1;
                point_in_contour(xs, ys, &fj, &lj, &xs[idx - 1], &ys[idx - 1], &where);
                if (where != 1)
                    ++inside;
            }
            if (inside > half) {
                matrix[(size_t)i * n + j] = 1;
                ++depth[i];
            }
        }
    }

    int32_t placed = 0;
    auto take = [&](int32_t m) {
        const int32_t k1 = m + 1;
        nesting_take_contour(&depth[m], order, &placed, &k1, &n, matrix);
    };
    auto take_inside = [&](int32_t outer) {
        for (int32_t x = 0; x < n; ++x)
            if (depth[x] >= 0 && matrix[(size_t)x * n + outer])
                take(x);
    };
    for (int32_t k = 0; k < n && placed < n; ++k) {
        if (depth[k] != 0)
            continue;
        for (;;) {
            int32_t best = -1;
            for (int32_t m = 0; m < n; ++m)
                if (m != k && matrix[(size_t)m * n + k] && depth[m] >= 0 && depth[m] % 2 == 0 &&
                    (best < 0 || depth[m] > depth[best]))
                    best = m;
            if (best < 0)
                break;
            take(best);
            take_inside(best);
        }
        if (depth[k] >= 0)
            take(k);
        take_inside(k);
    }

    for (int32_t i = 0; i < placed; ++i)
        if (order[i] != i + 1)
            *status = 4;
    for (int32_t m = 0; m < n; ++m)
        if (depth[m] >= 0) {
            take(m);
            *status = 2;
        }
    if (placed != n)
        *status = 3;
    for (int32_t m = 0; m < n; ++m)
        if (depth[m] < 0)
            depth[m] = -depth[m] - 2;
}

int32_t order_is_permutation(const int16_t *order, int32_t n)
{
    if (n <= 0)
        return 0;
    uint64_t seen[(0x7FFF + 64) / 64] = {};
    for (int32_t i = 0; i < n; ++i) {
        const int32_t v = order[i];
        if (v < 1 || v > n || (seen[v / 64] >> (v % 64) & 1))
            return 0;
        seen[v / 64] |= (uint64_t)1 << (v % 64);
    }
    return 1;
}

void reorder_contours(int16_t *types, float *xs, float *ys, const int32_t *starts,
                      const int32_t *contour_count, const int32_t *point_count,
                      const int16_t *order, float *scratch_x, float *scratch_y,
                      int16_t *scratch_types)
{
    const int32_t n = *contour_count, np = *point_count;
    if (n <= 0 || np <= 0)
        return;
    // Points before the first start stay where they are.
    int32_t out = starts[0] - 1;
    for (int32_t e = 0; e < n; ++e) {
        const int32_t c = order[e] - 1;
        const int32_t first = starts[c] - 1, end = c + 1 < n ? starts[c + 1] - 1 : np;
        for (int32_t i = first; i < end && out < np; ++i, ++out) {
            scratch_types[out] = types[i];
            scratch_x[out] = xs[i];
            scratch_y[out] = ys[i];
        }
    }
    for (int32_t i = starts[0] - 1; i < out; ++i) {
        types[i] = scratch_types[i];
        xs[i] = scratch_x[i];
        ys[i] = scratch_y[i];
    }
}
