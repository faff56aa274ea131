/*
 * Finds what lies nearest to a position on an outline held as parallel arrays of types and
 * coordinates. The cubic and quadratic searches share one walk: contours are cut at their start
 * points, straight pieces are measured by segment_offset, and curves first pass a bounding box
 * test and then a bisection along the curve. A quadratic curve is searched as a cubic, and its
 * list falls back on plain line distances when no piece qualifies. The Pelion search works
 * separately, on 1-based arrays with chords computed beforehand, and keeps the best result over
 * the contours of a directory.
 */
#include "outline/outline_location.h"

#include <cmath>

#include "outline/contour_directory.h"
#include "outline/plane_geometry.h"
#include "outline/point_arrays.h"
#include "outline/point_types.h"
#include "outline/quad_to_cubic.h"

namespace {

// Squared distances are compared in double and the root is taken once at the end. The search
// begins at 1e9, so a point counts only when it is nearer than about 31623 units; otherwise the
// index stays -1. A null marks array switches the mark test off.
int32_t nearest_of(const int32_t *marks, int32_t count, const float *x, const float *y, float px,
                   float py, float *distance)
{
    double best = 1e9;
    int32_t index = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (marks && marks[i] == 0)
            continue;
        const double dx = static_cast<double>(x[i]) - px, dy = static_cast<double>(y[i]) - py;
        const double d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            index = i;
        }
    }
    *distance = static_cast<float>(std::sqrt(best));
    return index;
}

bool is_on_line_point(int16_t type) { return type == kCorner || type == kTangent; }

// Counts the start points: the contours the segment searches walk.
int32_t start_count(int32_t count, const int16_t *types)
{
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i)
        if (types[i] == kStart)
            ++n;
    return n;
}

// Calls visit(first, last) for every contour of the list, contours found by
// their start points.
template <typename Visit>
void for_each_contour(int32_t count, const int16_t *types, Visit visit)
{
    // Points before the first start point belong to no contour and are skipped. The types start,
    // corner, corner, start, corner give visit(0, 2) and then visit(3, 4).
    const int32_t contours = start_count(count, types);
    int32_t from = 0;
    for (int32_t c = 0; c < contours; ++c) {
        int32_t first, last;
        next_contour_bounds(count, types, from, &first, &last);
        if (first >= count)
            break;
        from = last + 1;
        visit(first, last);
    }
}

// Whether the curve with the bounding box of n points from x, y is worth a
// parameter search against the best squared distance so far.
bool box_in_reach(const float *x, const float *y, int32_t n, float px, float py, double best)
{
    // A Bezier curve stays inside the box of its control points, so the box can stand in for the
    // curve.
    float xmin, xmax, ymin, ymax;
    minmax_floats(x, &n, &xmin, &xmax);
    minmax_floats(y, &n, &ymin, &ymax);
    if (px >= xmin && px <= xmax && py >= ymin && py <= ymax)
        return true;
    // Outside the box the curve is dropped only when all four side lines are farther than the best
    // distance. For a box 0..10 both ways and P = (15, 5) the squares are 225, 25, 25 and 25: a
    // best of 9 drops the curve, a best of 25 keeps it.
    const double d[4] = {px - xmin, px - xmax, py - ymin, py - ymax};
    for (double v : d)
        if (best >= v * v)
            return true;
    return false;
}

// The segment walk shared by the cubic and quadratic searches; span is the
// index step of a curve (3 cubic, 2 quadratic).
void locate_segments(int32_t count, const int16_t *types, const float *x, const float *y,
                     float px, float py, int32_t span, float *t, int32_t *segment,
                     int32_t *status)
{
    // Straight pieces and curves of all contours compete for this one squared distance; the strict
    // comparisons keep the first of equal pieces.
    double best = 1e20;
    *segment = -1;
    *t = 0.0f;
    for_each_contour(count, types, [&](int32_t first, int32_t last) {
        // i must stand on an on-curve point at the top of the loop: one step follows a straight
        // piece, span steps a curve. No line from last back to first is tested, so the closing
        // side counts only when the start point is repeated at the end.
        int32_t i = first;
        while (i < last) {
            if (is_on_line_point(types[i + 1])) {
                float perp, ux, uy;
                int32_t outside;
                segment_offset(px, py, x[i], y[i], x[i + 1], y[i + 1], &perp, &ux, &uy,
                               &outside);
                const double d = static_cast<double>(perp) * perp;
                // Beyond the two ends the distance to the endless line would make a far piece look
                // near, so the foot must lie between them.
                if (outside == 0 && d < best) {
                    best = d;
                    *segment = i;
                }
                ++i;
                continue;
            }
            if (i + span > last)
                break; // a curve cut off by the contour's end
            if (box_in_reach(&x[i], &y[i], span + 1, px, py, best)) {
                float tt, normal, tangential;
                if (span == 3)
                    cubic_nearest_param(px, py, &x[i], &y[i], &tt, &normal, &tangential);
                else
                    qq_nearest_param(px, py, x[i], y[i], x[i + 1], y[i + 1], x[i + 2], y[i + 2],
                                     &tt, &normal, &tangential);
                const double d = static_cast<double>(normal) * normal;
                // The bisection also ends when the curve has no foot, and then the tangential
                // offset stays large. Below 0.01 the offset is practically perpendicular and its
                // normal part is the distance.
                if (std::fabs(tangential) < 0.01f && d < best) {
                    best = d;
                    *segment = i;
                    *t = tt;
                }
            }
            i += span;
        }
    });
    *status = *segment < 0 ? 1 : 0;
}

} // namespace

int32_t nearest_point(int32_t count, const int16_t *, const float *x, const float *y, float px,
                      float py, float *distance)
{
    return nearest_of(nullptr, count, x, y, px, py, distance);
}

int32_t nearest_marked_point(const int32_t *marks, int32_t count, const int16_t *,
                             const float *x, const float *y, float px, float py,
                             float *distance)
{
    return nearest_of(marks, count, x, y, px, py, distance);
}

int32_t contour_of_point(int32_t i, const int16_t *directory, int32_t *first, int32_t *last,
                         int32_t *contour)
{
    // Contours whose range cannot be read are passed over. The outputs stay untouched when no
    // range holds i.
    int32_t n = 0, total = 0;
    count_contours(directory, &n, &total);
    for (int32_t k = 0; k < n; ++k) {
        int32_t o, cl, f, l;
        if (contour_range(directory, k, &o, &cl, &f, &l) != 0)
            continue;
        if (f <= i && i <= l) {
            *first = f;
            *last = l;
            *contour = k;
            return 0;
        }
    }
    return 1;
}

void next_contour_bounds(int32_t count, const int16_t *types, int32_t from, int32_t *first,
                         int32_t *last)
{
    // A negative from counts as 0. When no start point is left, first ends up past last, an empty
    // range on which for_each_contour stops.
    int32_t f = from < 0 ? 0 : from;
    while (f < count && types[f] != kStart)
        ++f;
    int32_t l = f + 1;
    while (l < count && types[l] != kStart)
        ++l;
    *first = f;
    *last = f < count ? l - 1 : count - 1;
}

void segment_offset(float px, float py, float ax, float ay, float bx, float by, float *perp,
                    float *ux, float *uy, int32_t *outside)
{
    float length;
    unit_direction(&ax, &ay, &bx, &by, &length, ux, uy);
    *perp = *ux * (py - ay) - *uy * (px - ax);
    // Projection of AP on the direction. For A = (0, 0), B = (10, 0) and P = (4, 3) it is 4 with
    // perp 3, so outside is 0; P = (12, 3) projects to 12 and is outside. Both ends count as
    // inside.
    const float along = *ux * (px - ax) + *uy * (py - ay);
    *outside = (along >= 0.0f && along <= length) ? 0 : 1;
}

int32_t cubic_point_offset(const float *x4, const float *y4, float qx, float qy, float t,
                           float *normal, float *tangential)
{
    const double s = 1.0 - t, T = t;
    // Bernstein weights of the curve point; d0, d1 and d2 below weight the three control
    // differences to give the derivative.
    const double b0 = s * s * s, b1 = 3 * T * s * s, b2 = 3 * T * T * s, b3 = T * T * T;
    const double bx = b0 * x4[0] + b1 * x4[1] + b2 * x4[2] + b3 * x4[3];
    const double by = b0 * y4[0] + b1 * y4[1] + b2 * y4[2] + b3 * y4[3];
    const double d0 = 3 * s * s, d1 = 6 * s * T, d2 = 3 * T * T;
    double tx = d0 * (x4[1] - x4[0]) + d1 * (x4[2] - x4[1]) + d2 * (x4[3] - x4[2]);
    double ty = d0 * (y4[1] - y4[0]) + d1 * (y4[2] - y4[1]) + d2 * (y4[3] - y4[2]);
    double len = std::sqrt(tx * tx + ty * ty);
    // Written as a negation so that a length that is not a number also takes the fallback.
    if (!(len > 1e-12)) {
        // No tangent here (coinciding controls): fall back on the chord.
        tx = static_cast<double>(x4[3]) - x4[0];
        ty = static_cast<double>(y4[3]) - y4[0];
        len = std::sqrt(tx * tx + ty * ty);
        // When the chord vanishes too, a fixed direction keeps the divisions below from dividing
        // by zero.
        if (!(len > 1e-12)) {
            tx = 1.0;
            ty = 0.0;
            len = 1.0;
        }
    }
    tx /= len;
    ty /= len;
    const double dx = qx - bx, dy = qy - by;
    *normal = static_cast<float>(tx * dy - ty * dx);
    *tangential = static_cast<float>(tx * dx + ty * dy);
    return 0;
}

// Halves the range by the sign of the tangential offset: positive means Q lies ahead of the curve
// point, so the search moves towards t = 1. A positive sign at 0.5 leads to 0.75, and a
// non-positive one there to 0.625. One foot is returned even when the curve has several; without a
// foot t runs towards an end.
void cubic_nearest_param(float qx, float qy, const float *x4, const float *y4, float *t,
                         float *normal, float *tangential)
{
    // previous starts outside 0..1 so that the first pass cannot count as a repeat.
    float lo = 0.0f, hi = 1.0f, tt = 0.5f, previous = 100.0f;
    for (int32_t k = 0; k < 49; ++k) {
        cubic_point_offset(x4, y4, qx, qy, tt, normal, tangential);
        // Once float precision is used up the midpoint repeats and more halving changes nothing.
        // The offsets then belong exactly to the returned t.
        const bool stop = tt == previous;
        previous = tt;
        if (*tangential <= 0.0f)
            hi = tt;
        else
            lo = tt;
        tt = (lo + hi) / 2.0f;
        if (stop)
            break;
    }
    *t = tt;
}

void qq_nearest_param(float qx, float qy, float x0, float y0, float x1, float y1, float x2,
                      float y2, float *t, float *normal, float *tangential)
{
    // The end points carry over and only the two inner controls are computed. The cubic's t is
    // handed back unchanged, so the code relies on both curves sharing one parameter.
    float x4[4] = {x0, 0, 0, x2}, y4[4] = {y0, 0, 0, y2};
    qq_elevate_points(x0, y0, x1, y1, x2, y2, &x4[1], &y4[1], &x4[2], &y4[2]);
    cubic_nearest_param(qx, qy, x4, y4, t, normal, tangential);
}

void locate_on_cubic(int32_t count, const int16_t *types, const float *x, const float *y,
                     float px, float py, float *t, int32_t *segment, int32_t *status)
{
    locate_segments(count, types, x, y, px, py, 3, t, segment, status);
}

void locate_on_quadratic(int32_t count, const int16_t *types, const float *x, const float *y,
                         float px, float py, float *t, int32_t *segment, int32_t *status)
{
    locate_segments(count, types, x, y, px, py, 2, t, segment, status);
    // From here on no piece had a foot, so t is still 0 and segment still -1.
    if (*status == 0)
        return;
    double best = 1e20;
    for_each_contour(count, types, [&](int32_t first, int32_t last) {
        for (int32_t i = first; i < last; ++i) {
            // A piece starts at an on-curve point. For a curve the line measured is the one from
            // its start to its control, and no foot between the ends is required.
            if (types[i] == kCurve)
                continue;
            float d, ux, uy;
            line_distance(&px, &py, &x[i], &y[i], &x[i + 1], &y[i + 1], &d, &ux, &uy);
            if (static_cast<double>(d) * d < best) {
                best = static_cast<double>(d) * d;
                *segment = i;
            }
        }
    });
    *status = *segment < 0 ? 1 : 0;
}

void vq_contour_nearest(int32_t first, int32_t last, const int16_t *types, const float *x,
                        const float *y, const float *ux, const float *uy, const float *length,
                        float px, float py, float *distance, int32_t *index, int32_t *near_end)
{
    // 1-based views
    const int16_t *ty = types - 1;
    // Element 0 of these views lies before the arrays and must not be read, so first has to be at
    // least 1.
    const float *X = x - 1, *Y = y - 1, *UX = ux - 1, *UY = uy - 1, *L = length - 1;
    // Unlike the squared distances of the other searches these are plain distances, which lets
    // chord and point be compared directly at the end.
    double best_chord = 1e9, best_point = 1e18;
    int32_t chord_index = 0, point_index = 0, chord_end = 0;
    for (int32_t h = first + 1; h <= last; ++h) {
        // Points of negative type are stepped over, both as the end h and as the start a of a
        // chord.
        if (ty[h] < 0)
            continue;
        int32_t a = h - 1;
        if (ty[a] < 0)
            a = h - 2;
        // At h = first + 1 a step back by two would leave the contour.
        if (a >= first) {
            float cx, cy, cl;
            // Next to a curve point the chord is taken from the arrays passed in; between two
            // other points it is computed on the spot.
            if (ty[h] == kCurve || ty[h - 1] == kCurve) {
                cx = UX[a];
                cy = UY[a];
                cl = L[a];
            } else {
                unit_direction(&X[a], &Y[a], &X[h], &Y[h], &cl, &cx, &cy);
            }
            const double dx = static_cast<double>(px) - X[a], dy = static_cast<double>(py) - Y[a];
            const double along = cx * dx + cy * dy;
            if (along >= 0.0 && along <= cl) {
                const double perp = std::fabs(cx * dy - cy * dx);
                if (perp < best_chord) {
                    best_chord = perp;
                    chord_index = h - 1;
                    // For a chord from (0, 0) to (10, 0) and P = (7, 2) the squares are 13 to the
                    // end and 53 to the start, so chord_end becomes 1.
                    const double ex = static_cast<double>(px) - X[h], ey = static_cast<double>(py) - Y[h];
                    chord_end = (ex * ex + ey * ey < dx * dx + dy * dy) ? 1 : 0;
                }
            }
        }
        const double ex = static_cast<double>(px) - X[h], ey = static_cast<double>(py) - Y[h];
        const double pd = std::sqrt(ex * ex + ey * ey);
        if (pd < best_point) {
            best_point = pd;
            point_index = h;
        }
    }
    // A point wins when it is strictly nearer than the best chord or when no chord has a foot, as
    // for a position beyond the tip of a convex corner.
    if (chord_index == 0 || best_chord > best_point) {
        *index = point_index;
        *near_end = -1;
        *distance = static_cast<float>(point_index ? best_point : 1e9);
    } else {
        *index = chord_index;
        *near_end = chord_end;
        *distance = static_cast<float>(best_chord);
    }
}

void vq_locate(const int16_t *types, const float *x, const float *y, const float *ux,
               const float *uy, const float *length, const int16_t *directory, float px,
               float py, int32_t *index, int32_t *contour, int32_t *found, int32_t *status)
{
    int32_t n = 0, total = 0;
    count_contours(directory, &n, &total);
    float best = 4e7f;
    int32_t best_index = 0, best_contour = 0;
    for (int32_t k = 1; k <= n; ++k) {
        int32_t o, cl, first, last, st;
        vq4poi(directory, &k, &o, &cl, &first, &last, &st);
        // Unreadable contours and ranges starting below 1 are skipped, which keeps the 1-based
        // views off element 0.
        if (st != 0 || first < 1 || last < first)
            continue;
        float d;
        int32_t i, e;
        vq_contour_nearest(first, last, types, x, y, ux, uy, length, px, py, &d, &i, &e);
        if (i != 0 && d < best) {
            best = d;
            best_index = i;
            best_contour = k;
        }
    }
    *found = 0;
    // index and contour are written only on success, so the caller has to look at found or status
    // first.
    if (best_index != 0) {
        *found = 1;
        *index = best_index;
        *contour = best_contour;
        *status = 0;
    } else {
        *status = 1;
    }
}
