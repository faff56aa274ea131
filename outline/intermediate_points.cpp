/*
 * Turns an outline into a dense polygon by walking each contour and appending points to one shared
 * output. zwischenpunkte allocates that output, derives the spacing from the outline's size and
 * picks a resampler by kind. Cubic and quadratic contours share resample_contour, while kind 1 has
 * its tangents fitted first and then goes through zwischenpunkte_vq, which passes curve runs to
 * biarc_points. The running count carries over from contour to contour, and the directory is built
 * last, from the finished points.
 */
#include "outline/intermediate_points.h"

#include "outline/contour_directory.h"
#include "outline/curve_tangents.h"
#include "outline/outline_geometry.h"
#include "outline/plane_geometry.h"
#include "outline/point_arrays.h"
#include "outline/point_types.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// There is no bounds check here, so the caller must first make sure that count is below the
// capacity.
void put(int32_t type, float x, float y, int16_t *types, float *xs, float *ys, int32_t *count)
{
    types[*count] = static_cast<int16_t>(type);
    xs[*count] = x;
    ys[*count] = y;
    ++*count;
}

// Shared walk of the cubic and quadratic branches; degree 3 or 2.
int32_t resample_contour(int32_t degree, const char *name, const int16_t *types, const float *x,
                         const float *y, int32_t first, int32_t last, int16_t *ot, float *ox,
                         float *oy, int32_t *count, int32_t capacity, float g)
{
    if (*count > capacity - 1 || !(g > 0.0f))
        return 1;
    put(types[first], x[first], y[first], ot, ox, oy, count);
    int32_t a = first + 1;
    while (a <= last) {
        const int32_t k = types[a];
        if (k == kCorner || k == kTangent) {
            float d, ux, uy;
            unit_direction(&x[a - 1], &y[a - 1], &x[a], &y[a], &d, &ux, &uy);
            const double steps = static_cast<double>(d) / g;
            // The estimate stays in double until it is known to fit, as converting a huge quotient
            // to int32_t would be undefined.
            if (*count + steps + 1 > capacity - 1)
                return 1;
            // Cutting off the fraction leaves the longest gap at the end: a line of length 35 with
            // g = 10 gives n = 3, points at 10 and 20, then the exact end point 15 further on.
            const int32_t n = static_cast<int32_t>(steps);
            for (int32_t j = 1; j <= n - 1; ++j)
                put(kCorner, x[a - 1] + j * g * ux, y[a - 1] + j * g * uy, ot, ox, oy, count);
            put(kCorner, x[a], y[a], ot, ox, oy, count);
            ++a;
        } else if (k == kCurve && a + degree - 1 <= last) {
            // Index a - 1 is the curve's start, a to end - 1 are its control points, and end is
            // its on-curve end, from which the next segment starts.
            const int32_t end = a + degree - 1;
            float e = 0.0f;
            if (degree == 3)
                bezier_length(&x[a - 1], &y[a - 1], &e);
            else
                qbezier_length(&x[a - 1], &y[a - 1], &e);
            // Adding 1 keeps n at 1 or more, so the division by n below is defined. A length of 35
            // with g = 10 gives 4.5, hence n = 4 and points at t = 0.25, 0.5 and 0.75.
            const double steps = static_cast<double>(e) / g + 1.0;
            if (*count + steps + 1 > capacity - 1)
                return 1;
            const int32_t n = static_cast<int32_t>(steps);
            const int32_t one = 1;
            for (int32_t j = 1; j <= n - 1; ++j) {
                const float t = static_cast<float>(j) / static_cast<float>(n);
                float px, py;
                if (degree == 3) {
                    bezier_point(&x[a - 1], &y[a - 1], &one, &t, &px, &py);
                } else {
                    qbezier_point_ref(&x[a - 1], &y[a - 1], &x[a], &y[a], &x[a + 1], &y[a + 1],
                                      &t, &px, &py);
                }
                put(kCorner, px, py, ot, ox, oy, count);
            }
            put(kCorner, x[end], y[end], ot, ox, oy, count);
            a = end + 1;
        } else {
            // An unexpected type is reported and passed over without failing the contour; the next
            // segment then starts from the skipped point.
            std::printf("<%s> - unknown k", name);
            ++a;
        }
    }
    return 0;
}

template <int Degree>
int32_t curve_length(const float *x, const float *y, float *length)
{
    // The curve is measured as a polyline, so a bent curve comes out slightly shorter than it is.
    float total = 0.0f, px = x[0], py = y[0];
    const int32_t one = 1;
    for (int32_t j = 1; j <= 100; ++j) {
        const float t = static_cast<float>(j) * 0.01f;
        float cx, cy;
        if (Degree == 3)
            bezier_point(x, y, &one, &t, &cx, &cy);
        else
            qbezier_point_ref(&x[0], &y[0], &x[1], &y[1], &x[2], &y[2], &t, &cx, &cy);
        total += std::hypot(cx - px, cy - py);
        px = cx;
        py = cy;
    }
    *length = total;
    return 0;
}

} // namespace

int32_t bezier_length(const float *x, const float *y, float *length)
{
    return curve_length<3>(x, y, length);
}

int32_t qbezier_length(const float *x, const float *y, float *length)
{
    return curve_length<2>(x, y, length);
}

int32_t zwischenpunkte_be(const int16_t *types, const float *x, const float *y, int32_t first,
                          int32_t last, int16_t *out_types, float *out_x, float *out_y,
                          int32_t *count, int32_t capacity, float spacing)
{
    return resample_contour(3, "zwischenpunkte_be", types, x, y, first, last, out_types, out_x,
                            out_y, count, capacity, spacing);
}

int32_t zwischenpunkte_qq(const int16_t *types, const float *x, const float *y, int32_t first,
                          int32_t last, int16_t *out_types, float *out_x, float *out_y,
                          int32_t *count, int32_t capacity, float spacing)
{
    return resample_contour(2, "zwischenpunkte_qq", types, x, y, first, last, out_types, out_x,
                            out_y, count, capacity, spacing);
}

// Joins neighbouring run points by two arcs that meet where the tangent is parallel to the chord,
// or by a straight line when no such arcs are found. Entry i of the chord arrays belongs to the
// chord from point i to i + 1, and tangents and chords must be filled in beforehand. The run's
// last point is left to the caller, because the next segment begins with it.
void biarc_points(int32_t run_first, int32_t run_last, int32_t contour_first, const float *x,
                  const float *y, const float *tx, const float *ty, const float *chord_x,
                  const float *chord_y, const float *chord_length, float *out_x, float *out_y,
                  int16_t *out_types, int32_t generated_type, float spacing, int32_t *count,
                  int32_t capacity, int32_t *status)
{
    *status = 0;
    const float g = spacing;
    for (int32_t k = run_first; k < run_last; ++k) {
        const int32_t i = k - 1; // 0-based
        if (*count >= capacity) {
            *status = 1;
            return;
        }
        put(k == contour_first ? kStart : kCorner, x[i], y[i], out_types, out_x, out_y, count);
        const float h = chord_length[i];
        float c1, c2, d1, d2;
        int32_t sense = 0;
        between_directions(&chord_x[i], &chord_y[i], &tx[i], &ty[i], &tx[i + 1], &ty[i + 1], &c1,
                           &c2, &d1, &d2, &sense);
        float r1 = 0.0f, r2 = 0.0f;
        bool biarc = false;
        // A start tangent along the chord gives d1 = 1 and would divide by zero, so it takes the
        // straight branch.
        if (sense != 0 && 1.0f - d1 != 0.0f) {
            // c and d are the sine and cosine of the angles between tangent and chord. Both arcs
            // must rise equally from the chord, r1 (1 - d1) = r2 (1 - d2), and together span it,
            // r1 c1 + r2 c2 = h. For h = 10 and two right angles, c1 = c2 = 1 and d1 = d2 = 0, so
            // m = 1 and both radii are 5: a half circle.
            const float m = (1.0f - d2) / (1.0f - d1);
            const float denominator = m * c1 + c2;
            if (denominator != 0.0f) {
                r2 = h / denominator;
                r1 = m * r2;
                biarc = r1 != 0.0f && r2 != 0.0f && std::isfinite(r1) && std::isfinite(r2);
            }
        }
        if (biarc) {
            const float alpha = std::atan2(ty[i], tx[i]);
            const float beta = std::atan2(chord_y[i], chord_x[i]);
            const float th1 = std::atan2(c1, d1), th2 = std::atan2(c2, d2);
            // The arc lengths are taken before the radii get their sign, so the direction of turn
            // does not affect them.
            const float l1 = r1 * th1, l2 = r2 * th2, total = l1 + l2;
            const float sg = static_cast<float>(sense);
            if (sense < 0) {
                r1 = -r1;
                r2 = -r2;
            }
            // Each centre lies on the normal at its end point, left of the tangent for a positive
            // radius and right of it for a negative one.
            const float c1x = x[i] - ty[i] * r1, c1y = y[i] + tx[i] * r1;
            const float c2x = x[i + 1] - ty[i + 1] * r2, c2y = y[i + 1] + tx[i + 1] * r2;
            // Distances X run along both arcs from the start of this chord. With total = 28 and g
            // = 10, n is 3: X = 10 and 20 give points, while 30 lies past the end and is skipped,
            // as the end point is written separately.
            const int32_t n = g > 0.0f ? round_half_away(total / g) : 0;
            for (int32_t j = 1; j <= n; ++j) {
                const float X = static_cast<float>(j) * g;
                float phi, cx, cy, r;
                if (l1 >= X) {
                    phi = sg * (X / l1) * th1 + alpha;
                    cx = c1x;
                    cy = c1y;
                    r = r1;
                } else if (X / total < 1.0f) {
                    // The second arc sets out in the chord direction beta and turns by th2 into
                    // the end tangent.
                    phi = sg * ((X - l1) / l2) * th2 + beta;
                    cx = c2x;
                    cy = c2y;
                    r = r2;
                } else {
                    continue;
                }
                phi = normalize_angle(&phi);
                if (*count >= capacity) {
                    *status = 1;
                    return;
                }
                // phi is the direction of travel, so the point lies at a right angle to it from
                // the centre; the signed r picks the side.
                put(generated_type, cx + r * std::sin(phi), cy - r * std::cos(phi), out_types,
                    out_x, out_y, count);
            }
        } else {
            const int32_t n = g > 0.0f ? round_half_away(h / g) : 0;
            for (int32_t j = 1; n > 1 && j <= n - 1; ++j) {
                if (*count >= capacity) {
                    *status = 1;
                    return;
                }
                const float f = static_cast<float>(j) / static_cast<float>(n);
                put(generated_type, x[i] + f * (x[i + 1] - x[i]), y[i] + f * (y[i + 1] - y[i]),
                    out_types, out_x, out_y, count);
            }
        }
    }
}

// Point numbers are 1-based while the arrays are 0-based, so point i sits at index i - 1. Lines
// and curve runs both begin by writing their start point, and the contour's last point is added
// after the loop.
void zwischenpunkte_vq(int16_t *types, const float *x, const float *y, float *tx, float *ty,
                       float *work, float *chord_x, float *chord_y, float *chord_length,
                       int32_t contour_first, int32_t contour_last, int16_t *out_types,
                       float *out_x, float *out_y, int32_t *count, int32_t capacity,
                       float spacing, int32_t generated_type, int32_t *status)
{
    *status = 0;
    const int32_t F = contour_first, L = contour_last;
    const float g = spacing;
    int32_t i = F + 1;
    while (i <= L) {
        if (types[i - 1] == kCurve) {
            const int32_t s = i - 1;
            // The run takes in the point after its last curve point as its end. Types start,
            // curve, curve, corner with F = 1 give s = 1 and i = 4.
            while (i < L && types[i - 1] == kCurve)
                ++i;
            if (i == s + 1) {
                types[i - 1] = kCorner; // a lone closing curve point is a line end
            } else {
                // The fit comes first because biarc_points reads the tangent and chord arrays
                // handed over here.
                fit_segment(s, i, F, L, types, x, y, tx, ty, work, chord_x, chord_y,
                            chord_length);
                biarc_points(s, i, F, x, y, tx, ty, chord_x, chord_y, chord_length, out_x,
                             out_y, out_types, generated_type, g, count, capacity, status);
                if (*status != 0)
                    return;
                ++i;
                continue;
            }
        }
        // Straight segment i-1 -> i.
        const int32_t p = i - 2; // 0-based index of point i-1
        if (*count + 1 >= capacity || !(g > 0.0f)) {
            if (*count + 1 >= capacity)
                *status = 1;
            return;
        }
        put(i - 1 == F ? types[p] : kCorner, x[p], y[p], out_types, out_x, out_y, count);
        float d, ux, uy;
        unit_direction(&x[p], &y[p], &x[p + 1], &y[p + 1], &d, &ux, &uy);
        const int32_t n = round_half_away(d / g);
        for (int32_t k = 1; k <= n; ++k) {
            if (!(static_cast<float>(k) * g < d))
                continue;
            if (*count >= capacity) {
                *status = 1;
                return;
            }
            const float f = static_cast<float>(k) / static_cast<float>(n);
            put(kCorner, x[p] + f * (x[p + 1] - x[p]), y[p] + f * (y[p + 1] - y[p]), out_types,
                out_x, out_y, count);
        }
        ++i;
    }
    if (*count >= capacity) {
        *status = 1;
        return;
    }
    put(kCorner, x[L - 1], y[L - 1], out_types, out_x, out_y, count);
}

int32_t zwischenpunkte(int32_t kind, const int16_t *directory, const int16_t *types,
                       const float *x, const float *y, int16_t **new_directory,
                       int16_t **new_types, float **new_x, float **new_y)
{
    *new_directory = nullptr;
    *new_types = nullptr;
    *new_x = nullptr;
    *new_y = nullptr;
    int32_t contours = 0, total = 0;
    count_contours(directory, &contours, &total);
    if (total <= 1 || contours <= 0)
        return 1;
    // Computed in 64 bits so that the sizes can be checked before narrowing. Three contours with
    // 40 points in all get room for 4000 points and 30 directory words.
    const int64_t capacity64 = static_cast<int64_t>(total) * 100;
    const int64_t dir_words = static_cast<int64_t>(contours) * 6 + 12;
    if (capacity64 > 0x7fffffff || dir_words > 0x7fff)
        return 1;
    const int32_t capacity = static_cast<int32_t>(capacity64);
    *new_directory = static_cast<int16_t *>(std::malloc(sizeof(int16_t) * dir_words));
    *new_types = static_cast<int16_t *>(std::malloc(sizeof(int16_t) * capacity));
    *new_x = static_cast<float *>(std::malloc(sizeof(float) * capacity));
    *new_y = static_cast<float *>(std::malloc(sizeof(float) * capacity));
    if (!*new_directory || !*new_types || !*new_x || !*new_y)
        return 1;
    // Working copies are needed because zwischenpunkte_vq may relabel a point, and the caller's
    // arrays must not change.
    std::vector<int16_t> t(types, types + total);
    t.resize(total + 10, 0);
    std::vector<float> xs(x, x + total), ys(y, y + total);
    xs.resize(total + 10, 0.0f);
    ys.resize(total + 10, 0.0f);
    float xmin, xmax, ymin, ymax;
    minmax_points(t.data(), xs.data(), &total, &xmin, &xmax);
    minmax_points(t.data(), ys.data(), &total, &ymin, &ymax);
    const float size = std::max(xmax - xmin, ymax - ymin);
    // The negated test also refuses a NaN extent. A size of at least 10 keeps the spacing at 0.1
    // or more; an outline 700 wide and 500 high gets g = 7.
    if (!(size >= 10.0f))
        return 1;
    const float g = size / 100.0f;
    std::vector<float> tx, ty, work, cx, cy, cl;
    if (kind == 1) {
        for (auto *v : {&tx, &ty, &work, &cx, &cy, &cl})
            v->assign(total + 10, 0.0f);
    }
    int32_t count = 0;
    for (int32_t c = 0; c < contours; ++c) {
        int32_t orientation, klass, first, last;
        if (contour_range(directory, c, &orientation, &klass, &first, &last) != 0)
            return 1;
        // The resamplers index the arrays without checking the range themselves, so a bad
        // directory entry has to stop here.
        if (first < 0 || last >= total || first > last)
            return 1;
        int32_t result = 0;
        if (kind == 2) {
            result = zwischenpunkte_be(t.data(), xs.data(), ys.data(), first, last, *new_types,
                                       *new_x, *new_y, &count, capacity, g);
        } else if (kind == 4) {
            result = zwischenpunkte_qq(t.data(), xs.data(), ys.data(), first, last, *new_types,
                                       *new_x, *new_y, &count, capacity, g);
        } else if (kind == 1) {
            // The kind 1 routines count points from 1, so a contour at 0 to 11 is passed as 1 to
            // 12.
            const int32_t f1 = first + 1, l1 = last + 1;
            fit_curve_runs(&f1, &l1, t.data(), xs.data(), ys.data(), tx.data(), ty.data(),
                           work.data(), cx.data(), cy.data(), cl.data());
            zwischenpunkte_vq(t.data(), xs.data(), ys.data(), tx.data(), ty.data(), work.data(),
                              cx.data(), cy.data(), cl.data(), f1, l1, *new_types, *new_x,
                              *new_y, &count, capacity, g, kCorner, &result);
        }
        if (result != 0)
            return 1;
    }
    const int32_t words = static_cast<int32_t>(dir_words);
    int32_t status = 0;
    build_contour_directory(*new_types, *new_x, *new_y, &count, *new_directory, &words, &status);
    return status == 0 ? 0 : 1;
}
