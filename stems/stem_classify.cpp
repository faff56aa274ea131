// Segment classification, curve extrema and the shared small services of
// the stem engine phases.
#include "stems/stem_classify.h"

#include "stems/stem_geometry.h"
#include "stems/stem_state.h"

#include <cmath>

int32_t stem_contour_sign(const StemPointTable *points, int32_t c)
{
    const int32_t f = points->contour_flags[c];
    return ((f & 4) && (f & 1)) || ((f & 8) && (f & 2)) ? 1 : -1;
}

// The copy replaces the whole flag word, so a bit set on the first point alone is lost; marks for
// that point have to go on the closing point before this call.
void stem_sync_closing_point(const int32_t range[2], StemPointArrays *arrays)
{
    const int32_t first = range[0], last = range[1];
    arrays->point_flags[first] = (arrays->point_flags[last] & ~PF_TYPE_BITS) | PF_START;
    arrays->point_link[first] = arrays->point_link[last];
}

void stem_classify_segments(StemPointTable *points, StemSegmentCounts *counts,
                            const StemParams *params)
{
    StemPointArrays &a = points->arrays;
    const double t = params->hv_tolerance;
    for (int32_t c = 0; c < points->contour_count; ++c) {
        int32_t range[2];
        if (!stem_contour_range(points, c, range))
            continue;
        const int32_t first = range[0], last = range[1];
        for (int32_t j0 = first; j0 < last; ++j0) {
            // The closing point stands in for the first one, so it gathers the bits of the
            // segments on both its sides.
            const int32_t j = j0 == first ? last : j0, k = j0 + 1;
            if ((a.point_flags[j] & PF_CURVE) || (a.point_flags[k] & PF_CURVE))
                continue;
            int32_t bit;
            // x is tested first, so a segment within tolerance both ways counts as vertical. With
            // a tolerance of 2, steps of (1, 40) and (1, 1) are vertical, (40, 1) is horizontal
            // and (40, 3) diagonal.
            if (std::fabs(a.x[j] - a.x[k]) <= t) {
                bit = PF_VLINE;
                ++counts->vertical;
            } else if (std::fabs(a.y[j] - a.y[k]) <= t) {
                bit = PF_HLINE;
                ++counts->horizontal;
            } else {
                bit = PF_DLINE;
                ++counts->diagonal;
            }
            a.point_flags[j] |= bit;
            a.point_flags[k] |= bit;
        }
        stem_sync_closing_point(range, &a);
    }
}

namespace {

// Convexity and ink side of an extremum (s: contour sign).
int32_t extremum_bits(int32_t extremum, int32_t s, double dxi, double dyi)
{
    // The caller's strict product tests rule out a zero in the step read here. At an x maximum
    // reached with dyi = 4, s = 1 gives convex with ink on the left, s = -1 concave with ink on
    // the right.
    switch (extremum) {
    case PF_XMIN:
        return s * dyi < 0 ? PF_CONVEX | PF_INK_RIGHT : PF_CONCAVE | PF_INK_LEFT;
    case PF_XMAX:
        return s * dyi > 0 ? PF_CONVEX | PF_INK_LEFT : PF_CONCAVE | PF_INK_RIGHT;
    case PF_YMAX:
        return s * dxi < 0 ? PF_CONVEX | PF_INK_BELOW : PF_CONCAVE | PF_INK_ABOVE;
    default: // PF_YMIN
        return s * dxi > 0 ? PF_CONVEX | PF_INK_ABOVE : PF_CONCAVE | PF_INK_BELOW;
    }
}

}  // namespace

void stem_mark_extrema(StemPointTable *points, const StemParams *params,
                       StemSegmentCounts *counts)
{
    StemPointArrays &a = points->arrays;
    bool in_run = false; // not reset between contours
    for (int32_t c = 0; c < points->contour_count; ++c) {
        int32_t range[2];
        if (!stem_contour_range(points, c, range))
            continue;
        const int32_t first = range[0], last = range[1];
        const int32_t s = stem_contour_sign(points, c);
        for (int32_t pos = first; pos < last; ++pos) {
            int32_t b = pos, prev = pos - 1, next = pos + 1;
            if (pos == first) {
                b = last;
                prev = last - 1;
                next = first + 1;
            } else if (pos == first + 1) {
                // The first point has the closing point's position, but the copy clears its type
                // bits, so the curve test on prev must read the closing point.
                prev = last;
            }
            if (!(a.point_flags[b] & PF_CURVE)) {
                in_run = false;
                continue;
            }
            if (!in_run) {
                ++counts->curve_runs;
                in_run = true;
            }
            // With 0x800 set, a curve point beside a non-curve point gets no extremum, though its
            // run is already counted.
            if ((params->flags & 0x800) &&
                !((a.point_flags[prev] & PF_CURVE) && (a.point_flags[next] & PF_CURVE)))
                continue;
            const double dxi = a.x[b] - a.x[prev], dxo = a.x[next] - a.x[b];
            const double dyi = a.y[b] - a.y[prev], dyo = a.y[next] - a.y[b];
            int32_t bits = 0;
            // Strict products leave out zero steps, so a flat side is not marked. The two cases
            // exclude each other, as one needs dyi * dyo positive and the other negative. A step
            // (5, 4) in and (-3, 2) out is an x maximum.
            if (dxi * dxo < 0 && dyi * dyo > 0) {
                ++counts->x_extrema;
                const int32_t e = dxi > 0 ? PF_XMAX : PF_XMIN;
                bits |= e | extremum_bits(e, s, dxi, dyi);
            }
            if (dyi * dyo < 0 && dxi * dxo > 0) {
                ++counts->y_extrema;
                const int32_t e = dyi > 0 ? PF_YMAX : PF_YMIN;
                bits |= e | extremum_bits(e, s, dxi, dyi);
            }
            a.point_flags[b] |= bits;
        }
        stem_sync_closing_point(range, &a);
    }
}

void stem_minmax(const double *values, int32_t n, double *min, double *max)
{
    *min = *max = 0;
    if (n <= 0 || !values)
        return;
    *min = *max = values[0];
    // fmin and fmax prefer a number to a NaN, so NaN entries drop out unless all are NaN.
    for (int32_t i = 1; i < n; ++i) {
        *min = std::fmin(*min, values[i]);
        *max = std::fmax(*max, values[i]);
    }
}

int32_t stem_zone_within(int32_t i, double value, const StemListHeader *list, double tolerance)
{
    return std::fabs(value - list->pairs[2 * i]) <= tolerance ? 1 : 0;
}

int32_t stem_find_zone(double value, const StemListHeader *list, double tolerance,
                       int32_t kind_mask)
{
    if (!list->pairs || !list->flags)
        return -1;
    int32_t found = -1;
    double best = std::fabs(tolerance);
    for (int32_t i = 0; i < list->count; ++i) {
        if (!(list->flags[i] & kind_mask) || !stem_zone_within(i, value, list, tolerance))
            continue;
        const double d = std::fabs(list->pairs[2 * i] - value);
        // The bound shrinks with each hit. For value 105 and tolerance 8, entries at 100 and 110
        // are both 5 away, and equality lets the second replace the first.
        if (d <= best) {
            best = d;
            found = i;
        }
    }
    return found;
}

double stem_target_width(double w, double f)
{
    if (f > 0)
        return w * f;
    if (f > -15000 && f < 0)
        return w >= 0 ? -f : f;
    // For f = -29990 the change is 10: a width of 80 becomes 90, and -80 becomes -90.
    if (f < -15000)
        return w >= 0 ? w + (f + 30000) : w - (f + 30000);
    return w;
}

int32_t stem_quantize_width(const StemWidthList *widths, double w, double u, int32_t *count,
                            int16_t flags, int32_t direction)
{
    (void)widths;
    (void)flags;
    const double target = stem_target_width(w, direction == 0 ? stem_scale_y() : stem_scale_x());
    // The negated test also catches a NaN unit.
    if (!(u > 0)) {
        *count = 0;
        return STEM_NOT_FOUND;
    }
    // The quotient is clamped while still a double, because converting one outside the 32-bit
    // range is undefined. Width 128 with factor 0.5 and unit 32 gives 64 / 32 = 2 units.
    const double q = stem_round(target / u);
    *count = q > INT32_MAX ? INT32_MAX : q < INT32_MIN ? INT32_MIN : (int32_t)q;
    return 0;
}
