// Shared geometry, intervals, comparisons and memory wrappers of the stem
// engine.
#include "stems/stem_geometry.h"

#include "outline/zyvmalloc.h"

#include <cmath>
#include <cstring>

void stem_unit_dir(double ax, double ay, double bx, double by, double *length, double *ux,
                   double *uy)
{
    const double dx = bx - ax, dy = by - ay;
    const double l = std::sqrt(dx * dx + dy * dy);
    // The early exit also keeps the divisions below away from a zero length. Differences of 0.6
    // and 0.7 give about 0.92, so such a short step counts as having no direction of its own.
    if (l < 1.0) {
        *length = 0;
        *ux = 1;
        *uy = 0;
        return;
    }
    *length = l;
    *ux = dx / l;
    *uy = dy / l;
}

void stem_unit_dir_f(double ax, double ay, double bx, double by, double *length, double *ux,
                     double *uy)
{
    // Only the differences lose precision; the root and the quotients are still computed in
    // double.
    const double dx = (float)(bx - ax), dy = (float)(by - ay);
    const double l = std::sqrt(dx * dx + dy * dy);
    if (l < 0.1) {
        *length = 0;
        *ux = 1;
        *uy = 0;
        return;
    }
    *length = l;
    *ux = dx / l;
    *uy = dy / l;
}

void stem_line_distance(double px, double py, double ax, double ay, double bx, double by,
                        double *distance, double *ux, double *uy)
{
    double l = 0;
    // The length goes unused. When a and b nearly coincide the direction is (1, 0) and the
    // distance becomes py - ay. Example: a = (0, 0), b = (10, 0), p = (3, 4) gives 1 * 4 - 0 * 3 =
    // 4.
    stem_unit_dir(ax, ay, bx, by, &l, ux, uy);
    *distance = *ux * (py - ay) - *uy * (px - ax);
}

double stem_round(double v)
{
    return std::round(v);
}

bool stem_finite_floats(const float *values, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

bool stem_finite_doubles(const double *values, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

bool stem_finite_points(const float *xs, const float *ys, int32_t n)
{
    return stem_finite_floats(xs, n) && stem_finite_floats(ys, n);
}

int32_t stem_hold_int32(double v)
{
    return (int32_t)(v < -2147483648.0 ? -2147483648.0 : (v > 2147483647.0 ? 2147483647.0 : v));
}

void stem_index_range(const int32_t *last, int32_t i, int32_t range[2])
{
    // With last = {4, 9}, entry 1 covers 5 to 9. An entry without members repeats its
    // predecessor's last index, so its end lies one below its start.
    range[0] = i == 0 ? 0 : last[i - 1] + 1;
    range[1] = last[i];
}

int32_t stem_contour_range(const StemPointTable *points, int32_t c, int32_t range[2])
{
    stem_index_range(points->contour_last, c, range);
    return range[1] > range[0] ? 1 : 0;
}

int32_t stem_contour_of_point(const StemPointTable *points, int32_t p)
{
    // The first match is the right contour only because last indices ascend; p is not checked
    // against a lower bound.
    for (int32_t c = 0; c < points->contour_count; ++c)
        if (points->contour_last[c] >= p)
            return c;
    return -1;
}

void stem_interval_span(const double a[2], const double b[2], double out[2])
{
    out[0] = std::fmin(std::fmin(a[0], a[1]), std::fmin(b[0], b[1]));
    out[1] = std::fmax(std::fmax(a[0], a[1]), std::fmax(b[0], b[1]));
}

int32_t stem_interval_overlap(const double a[2], const double b[2], double *low, double *high)
{
    const double a0 = std::fmin(a[0], a[1]), a1 = std::fmax(a[0], a[1]);
    const double b0 = std::fmin(b[0], b[1]), b1 = std::fmax(b[0], b[1]);
    // Equality counts as apart: 0..5 and 5..9 share only an end, and low and high stay unwritten.
    // A zero-length interval strictly inside the other still overlaps.
    if (b0 >= a1 || b1 <= a0)
        return STEM_NOT_FOUND;
    *low = std::fmax(a0, b0);
    *high = std::fmin(a1, b1);
    return 0;
}

namespace {

template <typename T>
int ascending(const void *a, const void *b)
{
    const T x = *static_cast<const T *>(a), y = *static_cast<const T *>(b);
    // Comparing instead of subtracting avoids overflow for int32 values far apart and wraparound
    // for unsigned ones.
    return x < y ? -1 : (y < x ? 1 : 0);
}

}  // namespace

int stem_cmp_i32(const void *a, const void *b) { return ascending<int32_t>(a, b); }
int stem_cmp_edge_pos(const void *a, const void *b) { return ascending<double>(a, b); }
int stem_cmp_f64(const void *a, const void *b) { return ascending<double>(a, b); }
int stem_cmp_i32b(const void *a, const void *b) { return ascending<int32_t>(a, b); }
int stem_cmp_u32(const void *a, const void *b) { return ascending<uint32_t>(a, b); }

void *stem_obtain(int32_t size)
{
    return size < 0 ? nullptr : zyvmalloc(size);
}

void *stem_copy_bytes(const void *source, void *destination, int32_t length)
{
    // memmove permits overlapping blocks; a zero or negative length touches neither pointer.
    if (length > 0)
        std::memmove(destination, source, (size_t)length);
    return destination;
}

void *stem_zeroed_array(int32_t n, int32_t size)
{
    // The product needs 64 bits: 70000 elements of 70000 bytes would wrap in 32 and could pass the
    // limit test.
    const int64_t bytes = (int64_t)n * size;
    if (n < 0 || size <= 0 || bytes > INT32_MAX)
        return nullptr;
    return zyvmalloc((int32_t)bytes);
}

int32_t stem_resize_array(void **array, int32_t old_n, int32_t new_n, int32_t size)
{
    // The new block is obtained before the old one is released, which is what leaves *array intact
    // on failure. Growing from 5 to 8 elements of 4 bytes copies 20 bytes and leaves the last 12
    // as allocated.
    void *fresh = stem_zeroed_array(new_n, size);
    if (!fresh)
        return STEM_ERR_MEMORY;
    const int32_t keep = old_n < new_n ? old_n : new_n;
    if (*array && keep > 0)
        std::memcpy(fresh, *array, (size_t)keep * (size_t)size);
    free_and_null(array);
    *array = fresh;
    return 0;
}
