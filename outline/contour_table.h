// The walk over a table of contour ends shared by the converters into
// quadratic contours: an empty list gives one start point at the origin, a
// single point is copied, and every contour longer than min_span intervals
// is handed to the converter of one contour.
#pragma once

#include <cstdint>

#include "outline/point_types.h"
#include "outline/rws_status.h"

// contour(first, last, &last_out, &status) appends one contour (0-based
// indices) after output index last_out.  A table entry outside the list or
// before the previous contour's end is skipped.  Returns the first non-zero
// status, else 0; count = points written.
template <typename Contour>
int32_t convert_contour_table(const int16_t *types, const float *xs, const float *ys, int32_t n,
                              int32_t ncontours, const int32_t *contour_last, float scale,
                              int32_t min_span, int16_t *out_types, float *out_x, float *out_y,
                              int32_t *out_src, int32_t capacity, int32_t *count,
                              Contour contour)
{
    *count = 0;
    if (n <= 1) {
        if (capacity < 1)
            return RWS_FULL;
        out_types[0] = n == 1 ? types[0] : kStart;
        out_x[0] = n == 1 ? xs[0] * scale : 0.0f;
        out_y[0] = n == 1 ? ys[0] * scale : 0.0f;
        out_src[0] = 0;
        *count = 1;
        return 0;
    }
    int32_t status = 0, last_out = -1, first = 0;
    for (int32_t c = 0; c < ncontours; ++c) {
        const int32_t last = contour_last[c];
        if (last < first || last >= n)
            continue;
        if (last - first > min_span) {
            contour(first, last, &last_out, &status);
            if (status != 0)
                break;
        }
        first = last + 1;
    }
    *count = last_out + 1;
    return status;
}
