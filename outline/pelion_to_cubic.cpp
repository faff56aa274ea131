/*
 * Two separate paths lead from outline points to cubic data. The arc path takes contours from the
 * directory, computes tangents run by run, cuts each run into groups that bend one way, samples a
 * group and lets the arc fitter append to the output. The sense test and the sampler read the
 * tangent and chord arrays that fit_segment fills, so it must come first for every run. The mark
 * path takes its end directions from a per-point analysis instead and fits one conic per mark
 * group, written as two handles and an end point.
 */
#include "outline/pelion_to_cubic.h"

#include <cmath>
#include <limits>

#include "outline/contour_directory.h"
#include "outline/curve_tangents.h"
#include "outline/pelion_arcs.h"
#include "outline/pelion_prepare.h"
#include "outline/plane_geometry.h"
#include "outline/point_arrays.h"
#include "outline/point_detail.h"
#include "outline/point_types.h"
#include "outline/rws_status.h"
#include "outline/zyvmalloc.h"

namespace {

// Samples per chord. A group of npts points needs one more sample for its end, so 5 * (npts - 1) +
// 1 = 5 * npts - 4.
const int32_t kPerChord = 5;

// Chords i - 1 and i run against each other in x or in y.
bool axis_reversal(const float *ux, const float *uy, int32_t i)
{
    // Points count from 1, so i must be at least 2. A component of exactly 0 makes its product 0
    // and is no reversal.
    return ux[i - 2] * ux[i - 1] < 0.0f || uy[i - 2] * uy[i - 1] < 0.0f;
}

}  // namespace

// The count is not reset here, so contours follow one another in the output. Failure shows in
// status only; the return value stays 0.
int32_t vq_contour_to_arcs(const int32_t *first, const int32_t *last, const float *scale,
                           int16_t *types, float *x, float *y, int16_t *out_types, float *out_x,
                           float *out_y, const int32_t *capacity, int32_t *count, float *tx,
                           float *ty, float *corner, float *ux, float *uy, float *len,
                           const float *tol, int32_t *status)
{
    const int32_t f = *first, l = *last;
    *status = 0;
    auto append = [&](int16_t type, int32_t p) {
        if (*count >= *capacity) {
            *status = RWS_FULL;
            return false;
        }
        out_types[*count] = type;
        out_x[*count] = x[p - 1] * *scale;
        out_y[*count] = y[p - 1] * *scale;
        ++*count;
        return true;
    };
    auto sense_of = [&](int32_t i) {
        int32_t sense = 0;
        chord_turn_sense(&i, types, tx, ty, corner, ux, uy, len, &sense);
        return sense;
    };
    float sx[kArcSamples], sy[kArcSamples], sc[kArcSamples], ss[kArcSamples];
    int32_t p = f;
    while (p <= l) {
        // A contour that opens on a curve point has no run start inside it.
        if (types[p - 1] != kCurve || p == f) {
            // Corners and tangent points both leave as kTangent; a contour start keeps its type.
            if (!append(types[p - 1] == kStart ? kStart : kTangent, p))
                return 0;
            ++p;
            continue;
        }
        const int32_t s = p - 1;
        int32_t e = p;
        while (e < l && types[e - 1] == kCurve)
            ++e;
        // A lone curve point at the contour's end becomes a corner while p stays put, so the next
        // round stores it through the branch above. Without the new type the loop would come back
        // here forever.
        if (e == p && p == l) {
            types[p - 1] = kCorner;
            continue;
        }
        fit_segment(s, e, f, l, types, x, y, tx, ty, corner, ux, uy, len);
        const bool whole = s == f && e == l;
        bool snap_start = whole, snap_end = false;
        int32_t g0 = s, gi = s + 1;
        // A sense belongs to the chord leaving a point: sense_prev describes the group's first
        // chord, last_sense the chord last looked at.
        int32_t sense_prev = sense_of(s), last_sense = sense_prev;
        for (;;) {
            // Extends the group while the next chord bends the same way. A sense of 0 never gives
            // a positive product, so such a chord stands alone: senses 1, 1, 0, -1 give groups of
            // two, one and one chords.
            for (;;) {
                if (gi == e) {
                    snap_end = whole;
                    break;
                }
                const int32_t sense = sense_of(gi);
                last_sense = sense;
                if (sense * sense_prev > 0) {
                    if (!axis_reversal(ux, uy, gi)) {
                        ++gi;
                        continue;
                    }
                    // The bending goes on but the direction passes an axis at gi, so the tangent
                    // there is snapped. A cut at a change of sense leaves the tangent as computed.
                    snap_end = true;
                }
                break;
            }
            const int32_t npts = gi - g0 + 1;
            bool fitted = false;
            if (npts != 2 || sense_prev != 0) {
                const int32_t m = kPerChord * npts - 4;
                // The sample buffers have a fixed size. With 512 samples a group of 103 points
                // (511) passes and one of 104 (516) does not.
                if (m > kArcSamples) {
                    *status = RWS_FULL;
                    return 0;
                }
                sample_arc_chain(x, y, types, tx, ty, corner, ux, uy, len, &g0, &gi, sx, sy, sc,
                                 ss);
                if (snap_start)
                    snap_to_axis(&sc[0], &ss[0]);
                if (snap_end)
                    snap_to_axis(&sc[m - 1], &ss[m - 1]);
                // Equal end directions, compared exactly and after snapping, mean no net turn; the
                // group is then stored as a line to gi.
                if (sc[0] != sc[m - 1] || ss[0] != ss[m - 1]) {
                    const int32_t room = *capacity - *count;
                    // Starts at 1, so a returned 4 adds three points to the count. The count moves
                    // before the status test, which keeps pieces already written.
                    int32_t written = 1;
                    const int32_t st =
                        fit_arc_pieces(&m, scale, sx, sy, sc, ss, &written, out_types + *count,
                                       out_x + *count, out_y + *count, tol, &room);
                    *count += written - 1;
                    if (st != 0) {
                        *status = RWS_FULL;
                        return 0;
                    }
                    fitted = true;
                }
            }
            if (!fitted && !append(kTangent, gi))
                return 0;
            if (gi >= e)
                break;
            // The next group starts where this one ended and takes over its snapping, so both
            // sides of the joint are treated alike. The sense of its first chord is known from the
            // scan.
            g0 = gi;
            snap_start = snap_end;
            snap_end = false;
            sense_prev = last_sense;
            ++gi;
        }
        p = e + 1;
    }
    return 0;
}

int32_t vq_outline_to_arcs(const int32_t *n, int16_t *directory, int32_t directory_capacity,
                           const float *scale, int16_t *types, float *x, float *y,
                           int16_t *out_types, float *out_x, float *out_y,
                           const int32_t *capacity, int32_t *count, float *tx, float *ty,
                           float *corner, float *ux, float *uy, float *len, const float *tol,
                           const int32_t *mode, int32_t *status)
{
    *count = 0;
    *status = 0;
    if (*n <= 1) {
        directory[0] = 0;
        directory[1] = 2;
        return 0;
    }
    int32_t contours = 0, last_point = 0;
    count_contours(directory, &contours, &last_point);
    for (int32_t k = 1; k <= contours; ++k) {
        int32_t o = 0, c = 0, first = 0, last = 0, st = 0;
        vq4poi(directory, &k, &o, &c, &first, &last, &st);
        // A directory that does not describe the list ends the walk.
        if (st != 0 || first < 1 || last > *n || last < first)
            break;
        if (o != 0 && *mode <= 0) {
            // An even c asks for orientation -1, an odd one for 1. With c = 1 and o = -1 the
            // product is 1, so the points are reversed and the directory word becomes 1.
            const int32_t sign = c % 2 != 0 ? -1 : 1;
            if (sign * o != -1) {
                reverse_points(&first, &last, types, x, y);
                directory[6 * k - 2] = static_cast<int16_t>(-o);
            }
        }
        if (o == 0 && *mode < 2)
            continue;
        contour_rotate_start(&first, &last, types, x, y);
        vq_contour_to_arcs(&first, &last, scale, types, x, y, out_types, out_x, out_y, capacity,
                           count, tx, ty, corner, ux, uy, len, tol, status);
        // Done before the status test, so the directory is refreshed after a failed contour too;
        // vq4poi reads it for the next k.
        rebuild_contour_directory(types, n, directory, directory_capacity);
        if (*status != 0)
            break;
    }
    return 0;
}

int32_t vq_to_bezier_points(const int16_t *directory, const int16_t *types, const float *x,
                            const float *y, const int32_t *marks, int16_t *out_types,
                            float *out_x, float *out_y, int32_t capacity, int32_t *count)
{
    *count = 0;
    int32_t contours = 0, n = 0;
    count_contours(directory, &contours, &n);
    if (n <= 0)
        return 0;
    auto put = [&](int16_t type, float px, float py) {
        if (*count >= capacity)
            return false;
        out_types[*count] = type;
        out_x[*count] = px;
        out_y[*count] = py;
        ++*count;
        return true;
    };
    if (n == 1)
        return put(types[0], x[0], y[0]) ? 0 : RWS_FULL;
    // Owned by this function: the loops below leave by break, not return, so that free_detail is
    // reached.
    point_detail *detail = vqdetail(&n, directory, types, x, y);
    if (detail == nullptr)
        return RWS_NO_MEMORY;
    int32_t status = 0;
    for (int32_t c = 0; c < contours && status == 0; ++c) {
        int32_t first, last;
        // Unusable bounds end the walk without an error; the points stored before remain.
        if (contour_bounds(directory, c, &first, &last) != 0 || first < 0 || last >= n ||
            last < first)
            break;
        if (!put(types[first], x[first], y[first])) {
            status = RWS_FULL;
            break;
        }
        int32_t k = first;
        while (k < last) {
            // At least three points must follow k: with last = 5 a group starts at k = 2 at the
            // latest, and from later points lines are drawn.
            if (k < last - 2 && types[k + 1] == kCurve && types[k + 2] == kCurve) {
                // The group ends at the first point after k with another mark,
                // or at the first on-curve point that closes the segment.
                int32_t j = k + 1;
                // Starting at k + 1 guarantees progress. Marks 7, 7, 7, 8 on points 0 to 3, the
                // last three being curve points, give j = 3, where the next group starts with mark
                // 8.
                while (j < last && marks[j] == marks[k] && types[j] == kCurve)
                    ++j;
                const int32_t span = j - k;
                const point_detail &a = detail[k], &b = detail[j];
                // NaN lets the finite test below also catch a fit that leaves cx and cy unset.
                float cx = std::numeric_limits<float>::quiet_NaN(), cy = cx, shape = 0,
                      error = 0;
                conic_fit(span, x + k, y + k, &a.caus, &a.saus, &b.cein, &b.sein, &cx, &cy,
                          &shape, &error);
                if (!std::isfinite(cx) || !std::isfinite(cy)) {
                    shape = 0.0f;
                    cx = x[k];
                    cy = y[k];
                }
                float h1x, h1y, h2x, h2y;
                conic_to_cubic_handles(x[k], y[k], cx - x[k], cy - y[k], shape, x[j] - x[k],
                                       y[j] - y[k], &h1x, &h1y, &h2x, &h2y);
                if (!put(kCurve, h1x, h1y) || !put(kCurve, h2x, h2y) ||
                    !put(kCorner, x[j], y[j])) {
                    status = RWS_FULL;
                    break;
                }
                k = j;
            } else {
                if (!put(kCorner, x[k + 1], y[k + 1])) {
                    status = RWS_FULL;
                    break;
                }
                ++k;
            }
        }
    }
    free_detail(&detail);
    return status;
}
