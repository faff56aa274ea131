/*
 * Converts outlines with quadratic control points into cubic ones with two controls per segment.
 * One route takes contours in which an end point follows each control; the other follows a contour
 * directory and works out the points implied between neighbouring controls. The public converters
 * run the same conversion twice, first to count and then to write, so the output arrays stay
 * untouched when the result would not fit. Both runs must therefore put the same number of points.
 */
#include "outline/quad_to_cubic.h"

#include "outline/contour_directory.h"
#include "outline/point_types.h"
#include "outline/rws_status.h"

namespace {

// Output sink: counts always, writes only when arrays are given.
struct Sink {
    // types decides between counting and writing; when it is given, xs and ys must be given too.
    int16_t *types;
    float *xs;
    float *ys;
    int32_t count;

    void put(int type, float x, float y)
    {
        if (types != nullptr) {
            types[count] = static_cast<int16_t>(type);
            xs[count] = x;
            ys[count] = y;
        }
        ++count;
    }
};

void contour_to_cubic(const int16_t *types, const float *x, const float *y, int32_t first,
                      int32_t last, Sink &out)
{
    out.put(types[first], x[first], y[first]);
    for (int32_t i = first + 1; i <= last; ++i) {
        // A control at the very end has no end point within the contour, so it is copied
        // unchanged; this also keeps i + 1 within last.
        if (types[i] != kCurve || i == last) {
            out.put(types[i], x[i], y[i]);
            continue;
        }
        // Control point of a segment from the last output point to point i + 1.
        float c1x, c1y, c2x, c2y;
        // A segment starts where the output left off. A counting run has nothing to read back, and
        // 0 will do because the number of points does not depend on coordinates.
        const float x0 = out.types ? out.xs[out.count - 1] : 0.0f;
        const float y0 = out.types ? out.ys[out.count - 1] : 0.0f;
        qq_elevate_points(x0, y0, x[i], y[i], x[i + 1], y[i + 1], &c1x, &c1y, &c2x, &c2y);
        out.put(kCurve, c1x, c1y);
        out.put(kCurve, c2x, c2y);
        out.put(kCorner, x[i + 1], y[i + 1]);
        // The end point has just been put and must not be handled again. Start, control, corner
        // thus becomes four points: start, two controls, corner.
        ++i;
    }
}

void outline_to_cubic(const int16_t *types, const float *x, const float *y, int32_t count, Sink &out)
{
    int32_t i = 0;
    // Points before the first kStart belong to no contour and are passed over.
    while (i < count && types[i] != kStart)
        ++i;
    while (i < count) {
        int32_t j = i + 1;
        while (j < count && types[j] != kStart)
            ++j;
        contour_to_cubic(types, x, y, i, j - 1, out);
        i = j;
    }
}

void list_to_cubic(const int16_t *directory, const int16_t *types, const float *x, const float *y,
                   int32_t contours, Sink &out)
{
    // 1-based access into the input arrays, as the directory gives it.
    auto T = [&](int32_t i) { return types[i - 1]; };
    auto X = [&](int32_t i) { return x[i - 1]; };
    auto Y = [&](int32_t i) { return y[i - 1]; };

    for (int32_t k = 1; k <= contours; ++k) {
        int32_t orientation = 0, cls = 0, first = 0, last = 0, st = 0;
        vq4poi(directory, &k, &orientation, &cls, &first, &last, &st);
        // An unusable contour is left out and the others are still converted.
        if (st != 0 || first < 1 || last < first)
            continue;
        // When the last point is a control, the first point is not on the outline and a start has
        // to be found.
        const bool closes_on_control = T(last) == kCurve;
        for (int32_t i = first; i <= last; ++i) {
            const int16_t t = T(i);
            if (i == first) {
                if (!closes_on_control) {
                    out.put(kStart, X(i), Y(i));
                } else if (T(first + 1) == kCurve) {
                    // The start lies halfway between the first two controls, so x values 0 and 10
                    // give 5. If the second point is on the outline, it becomes the start itself
                    // and is skipped in the loop.
                    out.put(kStart, (X(first) + X(first + 1)) / 2, (Y(first) + Y(first + 1)) / 2);
                } else {
                    out.put(kStart, X(first + 1), Y(first + 1));
                    ++i;
                }
                continue;
            }
            if (t == kCorner || t == kTangent) {
                // The output type depends only on what comes before: kTangent after a control,
                // kCorner after a straight piece.
                out.put(T(i - 1) == kCurve ? kTangent : kCorner, X(i), Y(i));
                continue;
            }
            if (t != kCurve)
                continue;
            const int32_t p = i - 1;
            float sx = X(p), sy = Y(p);
            // Between two controls the segment starts at their midpoint. The same holds right
            // after a first point that is itself a control, whatever its type says.
            if (T(p) == kCurve || (p == first && closes_on_control)) {
                sx = (X(p) + X(i)) / 2;
                sy = (Y(p) + Y(i)) / 2;
            }
            // After the closing control the outline goes on at first + 1, as the first point
            // stands for the closing one.
            const int32_t n = (i == last) ? first + 1 : i + 1;
            float ex = X(n), ey = Y(n);
            const bool implied_end = T(n) == kCurve;
            if (implied_end) {
                ex = (X(i) + X(n)) / 2;
                ey = (Y(i) + Y(n)) / 2;
            }
            float c1x, c1y, c2x, c2y;
            qq_elevate_segment(sx, sy, X(i), Y(i), ex, ey, &c1x, &c1y, &c2x, &c2y);
            out.put(kCurve, c1x, c1y);
            out.put(kCurve, c2x, c2y);
            // An implied end exists nowhere in the input and is put here, as is the end of the
            // closing segment. Any other end point is put when the loop reaches it.
            if (implied_end || i == last)
                out.put(kTangent, ex, ey);
        }
    }
}

}  // namespace

void qq_elevate_points(float x0, float y0, float qx, float qy, float x2, float y2,
                       float *c1x, float *c1y, float *c2x, float *c2y)
{
    const float cross = (x2 - x0) * (qy - y0) - (y2 - y0) * (qx - x0);
    // With all three points on one line, both controls collapse to the middle of the chord: 0, 3
    // and 10 on the x axis give 5 twice.
    if (cross == 0.0f) {
        *c1x = *c2x = (x0 + x2) / 2;
        *c1y = *c2y = (y0 + y2) / 2;
        return;
    }
    // Each control lies two thirds of the way from its end point to the quadratic control: (0, 0),
    // (3, 3), (6, 0) give about (2, 2) and (4, 2).
    const float f = 0.6666667f;
    *c1x = x0 + f * (qx - x0);
    *c1y = y0 + f * (qy - y0);
    *c2x = x2 + f * (qx - x2);
    *c2y = y2 + f * (qy - y2);
}

int qq_elevate_segment(float x0, float y0, float qx, float qy, float x2, float y2,
                       float *c1x, float *c1y, float *c2x, float *c2y)
{
    qq_elevate_points(x0, y0, qx, qy, x2, y2, c1x, c1y, c2x, c2y);
    return 0;
}

int qq_contour_to_cubic(const int16_t *types, const float *x, const float *y, int32_t first,
                        int32_t last, int16_t *out_types, float *out_x, float *out_y,
                        int32_t *out_count, int32_t capacity)
{
    if (first < 0 || last < first)
        return 0;
    // Counting starts at the points already stored, since this converter appends. With 10 stored,
    // 4 more and capacity 13, the count of 14 is refused and *out_count stays 10.
    Sink probe{nullptr, nullptr, nullptr, *out_count};
    contour_to_cubic(types, x, y, first, last, probe);
    if (probe.count > capacity)
        return RWS_FULL;
    Sink out{out_types, out_x, out_y, *out_count};
    contour_to_cubic(types, x, y, first, last, out);
    *out_count = out.count;
    return 0;
}

int qq_outline_to_cubic(const int16_t *types, const float *x, const float *y, int32_t count,
                        int16_t *out_types, float *out_x, float *out_y, int32_t *out_count,
                        int32_t capacity)
{
    // Unlike the single-contour converter, this one starts at 0 and replaces what the output held.
    Sink probe{nullptr, nullptr, nullptr, 0};
    outline_to_cubic(types, x, y, count, probe);
    if (probe.count > capacity)
        return RWS_FULL;
    Sink out{out_types, out_x, out_y, 0};
    outline_to_cubic(types, x, y, count, out);
    *out_count = out.count;
    return 0;
}

int qq_list_to_cubic_list(const int16_t *directory, const int16_t *types, const float *x,
                          const float *y, int16_t *out_types, float *out_x, float *out_y,
                          int32_t capacity, int32_t *out_count, int32_t *status)
{
    int32_t contours = 0, last_point = 0;
    count_contours(directory, &contours, &last_point);
    Sink probe{nullptr, nullptr, nullptr, 0};
    list_to_cubic(directory, types, x, y, contours, probe);
    // On overflow only status is set; *out_count keeps its old value.
    if (probe.count > capacity) {
        *status = RWS_FULL;
        return *status;
    }
    Sink out{out_types, out_x, out_y, 0};
    list_to_cubic(directory, types, x, y, contours, out);
    *out_count = out.count;
    *status = 0;
    return 0;
}
