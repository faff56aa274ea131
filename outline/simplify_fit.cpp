/*
 * Replaces a run of cubic segments around a clicked position with a fit of fewer points. The
 * nearest segment is located and widened to a range v..u that ends at sharp turns, extremes, long
 * lines or reversals of direction; the range is then sampled and handed to the chosen fitter. The
 * fit is collected in separate work blocks, rounded and measured, and copied between v and u at
 * the very end, so an earlier failure leaves the outline untouched. The two end points keep their
 * own types and coordinates. The caller must have a directory that matches the point list, and
 * rebuild it when the point count changes.
 */
#include "outline/simplify_fit.h"

#include <cmath>
#include <cstdio>

#include "outline/bezier_rounding.h"
#include "outline/contour_directory.h"
#include "outline/contour_repair.h"
#include "outline/cubic_fitters.h"
#include "outline/curve_tangents.h"
#include "outline/intermediate_points.h"
#include "outline/outline_location.h"
#include "outline/plane_geometry.h"
#include "outline/point_types.h"
#include "outline/quad_to_cubic.h"
#include "outline/zyvmalloc.h"

namespace {

// Capacities are in elements, not bytes: samples of the range and points of the fit. The straight
// limit is a length in outline units.
const int32_t kSampleCapacity = 100000;
const int32_t kResultCapacity = 100;
const float kStraightLimit = 50.0f;

bool on_curve(const int16_t *types, int32_t i) { return types[i] != kCurve; }

// Moves i by several neighbours around the contour; three steps lead from one end of a cubic
// segment to the other.
int32_t step(int32_t first, int32_t last, int32_t direction, int32_t i, int32_t times = 1)
{
    for (int32_t k = 0; k < times; ++k)
        i = nextind(first, last, direction, i);
    return i;
}

// The four points of the cubic that starts at s, walked cyclically.
void gather_cubic(const float *x, const float *y, int32_t s, int32_t first, int32_t last,
                  float *cx, float *cy)
{
    for (int32_t k = 0; k < 4; ++k) {
        cx[k] = x[s];
        cy[k] = y[s];
        s = nextind(first, last, 1, s);
    }
}

// Direction angle in radians of the cubic starting at s, taken at its end or its start.
float cubic_direction_angle(const float *x, const float *y, int32_t s, int32_t first,
                            int32_t last, bool at_end)
{
    float cx[4], cy[4], h0 = 0, h1 = 0, sdy, sdx, sa, edy, edx, ea;
    gather_cubic(x, y, s, first, last, cx, cy);
    cubic_end_tangents(cx, cy, &h0, &h1, &sdy, &sdx, &sa, &edy, &edx, &ea);
    return at_end ? ea : sa;
}

// A chord from a to b whose x or y component runs against d.
bool against(const float *x, const float *y, int32_t a, int32_t b, float dx, float dy)
{
    // Strict comparison: a zero component never counts as running against d. With d = (0.6, 0.8) a
    // chord (10, -1) is against it because of y, while (10, 0) is not.
    return (x[b] - x[a]) * dx < 0.0f || (y[b] - y[a]) * dy < 0.0f;
}

// Tells whether a straight line ends the range: it does when longer than 50 units or when it runs
// backwards. Short lines that go along with d are absorbed into the fit.
bool long_or_against(const float *x, const float *y, int32_t a, int32_t b, float dx, float dy)
{
    float len, ux, uy;
    unit_direction(&x[a], &y[a], &x[b], &y[b], &len, &ux, &uy);
    return len > kStraightLimit || against(x, y, a, b, dx, dy);
}

// Work memory of one fit: st, sx, sy hold the samples, len, ux, uy the length and direction from
// each sample to the next, rt, rx, ry the fitted points, and rmarks is scratch space for the conic
// fitter. The destructor releases the blocks on every return path, also after a partly failed
// allocate. Pass it by reference; a copy would release the same blocks twice.
struct Blocks {
    int16_t *st = nullptr;
    float *sx = nullptr, *sy = nullptr, *len = nullptr, *ux = nullptr, *uy = nullptr;
    int16_t *rt = nullptr;
    float *rx = nullptr, *ry = nullptr;
    int32_t *rmarks = nullptr;

    bool allocate()
    {
        const int32_t fbytes = kSampleCapacity * static_cast<int32_t>(sizeof(float));
        st = static_cast<int16_t *>(zyvmalloc(kSampleCapacity * 2));
        sx = static_cast<float *>(zyvmalloc(fbytes));
        sy = static_cast<float *>(zyvmalloc(fbytes));
        len = static_cast<float *>(zyvmalloc(fbytes));
        ux = static_cast<float *>(zyvmalloc(fbytes));
        uy = static_cast<float *>(zyvmalloc(fbytes));
        rt = static_cast<int16_t *>(zyvmalloc(kResultCapacity * 2));
        rx = static_cast<float *>(zyvmalloc(kResultCapacity * 4));
        ry = static_cast<float *>(zyvmalloc(kResultCapacity * 4));
        rmarks = static_cast<int32_t *>(zyvmalloc(kResultCapacity * 4));
        return st && sx && sy && len && ux && uy && rt && rx && ry && rmarks;
    }
    ~Blocks()
    {
        free_and_null(&st);
        free_and_null(&sx);
        free_and_null(&sy);
        free_and_null(&len);
        free_and_null(&ux);
        free_and_null(&uy);
        free_and_null(&rt);
        free_and_null(&rx);
        free_and_null(&ry);
        free_and_null(&rmarks);
    }
};

// Range v..u around the segment at m in the contour first..last.
void grow_range(const simplify_params &p, const int16_t *types, const float *x, const float *y,
                int32_t m, int32_t first, int32_t last, float dx, float dy, int32_t *v_out,
                int32_t *u_out)
{
    // Degrees to radians, since the turns compared with it are in radians: 30 becomes about 0.524.
    const float limit = p.angle_limit * 3.14159f / 180.0f;
    const int32_t span = last - first + 1;
    float arriving, leaving;

    // Starts one point after m because the loop steps back before it tests, so the first point
    // examined is m itself. The guard bounds the walk to about one round of the contour when no
    // other condition stops it.
    int32_t v = step(first, last, 1, m);
    for (int32_t guard = 0; guard <= span; ++guard) {
        v = step(first, last, -1, v);
        const int32_t w = step(first, last, -1, v);
        if (on_curve(types, w) && on_curve(types, v) && long_or_against(x, y, w, v, dx, dy))
            break;
        if (v == last)
            break;
        // Control points are walked over; the range can end on on-curve points only by these
        // tests.
        if (on_curve(types, v)) {
            if (extremum_flags(types, x, y, v, first, last) != 0 && p.extremum == 0)
                break;
            if (std::fabs(point_turn_angle(types, x, y, v, &arriving, &leaving, first, last)) >
                limit)
                break;
            // The curve segment before v is judged by its chord, from the on-curve point three
            // steps back; if that runs against the clicked segment's direction, the segment stays
            // outside.
            if (!on_curve(types, w) && against(x, y, step(first, last, -1, v, 3), v, dx, dy))
                break;
        }
    }
    // Last and first are the same place, so the lower index is taken. This keeps v below u and the
    // range from running across the contour's start.
    if (v == last)
        v = first;

    // The same walk forwards. With m = 5 the first point tested is 7, a control point, and the
    // next is 8, the segment's end, so the clicked segment itself is always inside the range.
    int32_t u = step(first, last, 1, m);
    for (int32_t guard = 0; guard <= span; ++guard) {
        u = step(first, last, 1, u);
        const int32_t n = step(first, last, 1, u);
        if (on_curve(types, u) && on_curve(types, n) && long_or_against(x, y, u, n, dx, dy))
            break;
        if (u == last)
            break;
        if (on_curve(types, u)) {
            if (extremum_flags(types, x, y, u, first, last) != 0 && p.extremum == 0)
                break;
            const float turn = point_turn_angle(types, x, y, u, &arriving, &leaving, first, last);
            std::printf("Dig %d: Winkel %f\n", u, std::fabs(turn) * 180.0 / 3.1415);
            if (std::fabs(turn) > limit)
                break;
            if (!on_curve(types, n) && against(x, y, u, step(first, last, 1, u, 3), dx, dy))
                break;
        }
    }
    *v_out = v;
    *u_out = u;
}

// Straight cubic from the first to the last sample, or the parabola-like
// cubic over the control point q.
void one_cubic(const Blocks &b, int32_t ns, bool have_q, float qx, float qy, int32_t *n)
{
    const float x0 = b.sx[0], y0 = b.sy[0], x3 = b.sx[ns - 1], y3 = b.sy[ns - 1];
    float c1x, c1y, c2x, c2y;
    // With a control point the quadratic is raised to a cubic. Without one the controls sit at one
    // and two thirds of the chord, which gives a straight cubic: from x 0 to 90 they lie at 30 and
    // 60.
    if (have_q) {
        qq_elevate_segment(x0, y0, qx, qy, x3, y3, &c1x, &c1y, &c2x, &c2y);
    } else {
        c1x = x0 + (x3 - x0) / 3.0f;
        c1y = y0 + (y3 - y0) / 3.0f;
        c2x = x0 + 2.0f * (x3 - x0) / 3.0f;
        c2y = y0 + 2.0f * (y3 - y0) / 3.0f;
    }
    const float xs[4] = {x0, c1x, c2x, x3}, ys[4] = {y0, c1y, c2y, y3};
    // The corner types serve the rounding and measuring of the fit; simplify_cubic copies just the
    // interior points, so they never reach the outline.
    const int16_t ts[4] = {kCorner, kCurve, kCurve, kCorner};
    for (int32_t k = 0; k < 4; ++k) {
        b.rt[k] = ts[k];
        b.rx[k] = xs[k];
        b.ry[k] = ys[k];
    }
    *n = 4;
}

// Puts a parabola through the first sample, the sample farthest from the chord and the last
// sample. When no control point can be found for these three, one_cubic falls back to the straight
// cubic.
void parabola_fit(const Blocks &b, int32_t ns, int32_t *n)
{
    int32_t farthest = 0;
    // Starts below zero so that sample 0 is accepted even if all distances are 0. The distance is
    // signed by side, hence the absolute value.
    float best = -1.0f;
    for (int32_t k = 0; k < ns; ++k) {
        float d, lx, ly;
        line_distance(&b.sx[k], &b.sy[k], &b.sx[0], &b.sy[0], &b.sx[ns - 1], &b.sy[ns - 1], &d,
                      &lx, &ly);
        if (std::fabs(d) > best) {
            best = std::fabs(d);
            farthest = k;
        }
    }
    const float px[3] = {b.sx[0], b.sx[farthest], b.sx[ns - 1]};
    const float py[3] = {b.sy[0], b.sy[farthest], b.sy[ns - 1]};
    float qx = 0, qy = 0;
    const bool have_q = parabola_control_point(px, py, &qx, &qy) == 0;
    one_cubic(b, ns, have_q, qx, qy, n);
}

// Largest distance of a sample from the fit, each sample measured against
// the result segment whose foot it has nearest.
void report_deviation(const Blocks &b, int32_t ns, int32_t n)
{
    float worst = 0.0f, wx = 0.0f, wy = 0.0f;
    for (int32_t k = 0; k < ns; ++k) {
        float nearest = -1.0f;
        for (int32_t j = 0; j + 1 < n; ++j) {
            float d = -1.0f;
            if (j + 3 < n && b.rt[j + 1] == kCurve && b.rt[j + 2] == kCurve &&
                b.rt[j + 3] != kCurve) {
                float t, normal, tangential;
                cubic_nearest_param(b.sx[k], b.sy[k], &b.rx[j], &b.ry[j], &t, &normal,
                                    &tangential);
                // A foot within the outer hundredth of the curve does not count; d then stays -1,
                // meaning no distance. A sample without any foot keeps nearest at -1 and cannot
                // become the worst. The figure is printed and has no influence on the result.
                if (t > 0.01f && t < 0.99f)
                    d = std::fabs(normal);
            } else if (b.rt[j + 1] != kCurve) {
                float perp, lx, ly;
                int32_t outside = 1;
                segment_offset(b.sx[k], b.sy[k], b.rx[j], b.ry[j], b.rx[j + 1], b.ry[j + 1],
                               &perp, &lx, &ly, &outside);
                if (outside == 0)
                    d = std::fabs(perp);
            }
            if (d >= 0.0f && (nearest < 0.0f || d < nearest))
                nearest = d;
        }
        if (nearest > worst) {
            worst = nearest;
            wx = b.sx[k];
            wy = b.sy[k];
        }
    }
    std::printf("max dist. for this fit is %f at %f/%f\n\n", worst, wx, wy);
}

int32_t simplify_cubic(const simplify_params &given, int32_t method, int32_t *count, int16_t *types,
                       float *x, float *y, int32_t capacity, const int16_t *directory, float px,
                       float py)
{
    // A negative or undefined tolerance would keep the fitters splitting
    // forever; no fit can be better than exact.
    simplify_params p = given;
    if (!(p.tolerance >= 0.0f))
        p.tolerance = 0.0f;
    float t = 0.0f;
    int32_t m = -1, found = 1;
    // found is 0 when a segment was located, and m is then its first point. A click that hits
    // nothing is not an error: the outline stays as it is and the status is 0, whatever the
    // method.
    locate_on_cubic(*count, types, x, y, px, py, &t, &m, &found);
    int32_t first, last, contour;
    if (found != 0 || m < 0 || contour_of_point(m, directory, &first, &last, &contour) != 0)
        return 0;
    // A directory that does not fit the list, or a segment that is no curve.
    if (first < 0 || last >= *count || m < first || m + 3 > last || types[m + 1] != kCurve)
        return 0;
    float chord, dx, dy;
    // The chord of the clicked segment gives the reference direction by which grow_range
    // recognises reversals.
    unit_direction(&x[m], &y[m], &x[m + 3], &y[m + 3], &chord, &dx, &dy);

    int32_t v, u;
    grow_range(p, types, x, y, m, first, last, dx, dy, &v, &u);
    std::printf("Anfang/Ende fit : prev %d next %d\n", v, u);
    // Without a point strictly between v and u there is nothing to replace.
    if (u - v < 2)
        return 0;

    // Methods that fit nothing change nothing.
    if (method == 3) {
        std::printf("Internet: bezier fit unused.\n");
        return SIMPLIFY_FIT_UNUSED;
    }
    // Rejected before memory is taken, and it leaves 4 as the sole method that can reach the
    // default case below.
    if (method < 0 || method > 4)
        return SIMPLIFY_UNKNOWN;

    Blocks b;
    if (!b.allocate())
        return SIMPLIFY_NO_MEMORY;
    float range, rx_, ry_;
    unit_direction(&x[v], &y[v], &x[u], &y[u], &range, &rx_, &ry_);
    int32_t ns = 0;
    // The spacing value scales with the range: a chord of 400 units gives 20. If the range is the
    // whole contour, v and u coincide and the value is 0. At least two samples are needed, as the
    // code below reads index ns - 2.
    if (zwischenpunkte_be(types, x, y, v, u, b.st, b.sx, b.sy, &ns, kSampleCapacity,
                          range / 20.0f) != 0 ||
        ns < 2)
        return SIMPLIFY_SAMPLING_FAILED;
    for (int32_t k = 0; k + 1 < ns; ++k)
        unit_direction(&b.sx[k], &b.sy[k], &b.sx[k + 1], &b.sy[k + 1], &b.len[k], &b.ux[k],
                       &b.uy[k]);
    b.len[ns - 1] = 0.0f;
    b.ux[ns - 1] = b.ux[ns - 2];
    b.uy[ns - 1] = b.uy[ns - 2];
    float arr_v, leave_v, arr_u, leave_u;
    const float turn_v = point_turn_angle(types, x, y, v, &arr_v, &leave_v, first, last);
    const float turn_u = point_turn_angle(types, x, y, u, &arr_u, &leave_u, first, last);
    // At the ends the chord directions give way to the outline's own tangents, leaving v and
    // arriving at u, so the fitters work with the true directions where the fit has to meet the
    // rest of the contour.
    b.ux[0] = std::cos(leave_v);
    b.uy[0] = std::sin(leave_v);
    b.ux[ns - 1] = std::cos(arr_u);
    b.uy[ns - 1] = std::sin(arr_u);

    // conic_fit_run reports only what it appended, so the start point is put in place beforehand
    // and counted separately: 6 appended points make n = 7, that is two cubics sharing a point.
    b.rt[0] = kCorner;
    b.rx[0] = x[v];
    b.ry[0] = y[v];
    int32_t n = 0, st = 0;
    const float limit = p.angle_limit * 3.14159f / 180.0f;
    switch (method) {
    case 0: {
        std::printf("vqtobzc fit \n");
        // 0 only when the outline turns more sharply than the limit at both ends; one smooth end
        // is enough for 1.
        const int32_t end_angle =
            (std::fabs(turn_v) > limit && std::fabs(turn_u) > limit) ? 0 : 1;
        int32_t appended = 0;
        st = conic_fit_run(ns - 1, 1.0f, p.tolerance, b.sx, b.sy, b.ux, b.uy, nullptr,
                           &appended, b.rt, b.rx, b.ry, b.rmarks, 2, end_angle,
                           kResultCapacity);
        n = appended + 1;
        break;
    }
    case 1:
        std::printf("vqbezier fit \n");
        st = bezier_fit_run(ns, 1.0f, p.tolerance, b.sx, b.sy, b.ux, b.uy, b.len, &n, b.rt, b.rx,
                            b.ry, kResultCapacity);
        break;
    case 2:
        parabola_fit(b, ns, &n);
        break;
    default: { // 4
        // The shape value decides: above 0 the solved point (ax, ay) becomes the control point,
        // otherwise, and also if shape keeps its initial 0, the result is a straight cubic.
        float ax = 0, ay = 0, shape = 0, error = 99.0f;
        conic_fit_lsq(ns, b.sx, b.sy, &ax, &ay, &shape, p.tolerance, &error);
        one_cubic(b, ns, shape > 0.0f, ax, ay, &n);
        break;
    }
    }
    if (st != 0)
        return SIMPLIFY_FULL;
    if (n < 2)
        return 0;

    // Rounded before measuring, so the printed deviation includes the effect of rounding.
    round_all_bezier_controls(nullptr, n, b.rt, b.rx, b.ry);
    report_deviation(b, ns, n);

    // The result's interior takes the place of v+1..u-1.
    const int32_t old_points = u - v + 1;
    // The fit has more points than the range, so the tail moves up. With v = 10, u = 22 and n = 16
    // the range holds 13 points, grow is 3, u moves to 25 and the 14 interior points fill 11 to
    // 24.
    if (n > old_points) {
        const int32_t grow = n - old_points;
        // Checked before the first write, so a full list comes back unchanged.
        if (*count > capacity - grow)
            return SIMPLIFY_FULL;
        // Runs from the end downwards, because source and destination overlap and an upward loop
        // would overwrite points not yet moved.
        for (int32_t k = *count - 1; k >= u; --k) {
            types[k + grow] = types[k];
            x[k + grow] = x[k];
            y[k + grow] = y[k];
        }
        *count += grow;
    } else {
        // Type 0 marks a point as deleted. With v = 10, u = 22 and n = 4, points 11 to 21 are
        // marked, the two new controls then take 11 and 12, and the nine still marked are removed
        // at the end.
        for (int32_t k = v + 1; k < u; ++k)
            types[k] = 0;
    }
    for (int32_t k = 1; k <= n - 2; ++k) {
        types[v + k] = b.rt[k];
        x[v + k] = b.rx[k];
        y[v + k] = b.ry[k];
    }
    if (n <= old_points)
        remove_deleted_points(count, types, x, y);
    return 0;
}

} // namespace

// Scales the tolerance with the em: 15000 units give 60, 1000 units give 4. The angle limit does
// not depend on units.
simplify_params simplify_params_for_units(int32_t units)
{
    if (units <= 0)
        units = 15000;
    simplify_params p{};
    p.tolerance = static_cast<float>(units) * 60.0f / 15000.0f;
    p.spare = static_cast<float>(units) / 20.0f;
    p.angle_limit = 30.0f;
    p.extremum = 0;
    return p;
}

int32_t edit_simplify_fit(const simplify_params *params, int32_t kind, int32_t method,
                          int32_t *count, int16_t *types, float *x, float *y,
                          const int32_t *capacity, const int16_t *directory,
                          const int32_t *directory_capacity, const float *px, const float *py)
{
    if (kind != 1 && kind != 2 && kind != 4)
        return SIMPLIFY_UNKNOWN;
    if (*count < 0 || *count > *capacity)
        return SIMPLIFY_FULL;
    int32_t contours = 0, total = 0;
    count_contours(directory, &contours, &total);
    // The directory needs 6 words per contour and 2 more, so 3 contours take 20. The product is
    // formed in 64 bits so that a wild contour count cannot overflow.
    if (contours < 0 || 6 * static_cast<int64_t>(contours) + 2 > *directory_capacity)
        return SIMPLIFY_BAD_DIRECTORY;
    float t = 0.0f, distance = 0.0f;
    int32_t s = -1, found = 1, first, last, contour;
    switch (kind) {
    case 2:
        return simplify_cubic(*params, method, count, types, x, y, *capacity, directory, *px,
                              *py);
    case 4:
        std::printf("sorry, not for qq format yet \n");
        locate_on_quadratic(*count, types, x, y, *px, *py, &t, &s, &found);
        if (found == 0)
            contour_of_point(s, directory, &first, &last, &contour);
        return 0;
    case 1:
        std::printf("sorry, not for vq format yet \n");
        s = nearest_point(*count, types, x, y, *px, *py, &distance);
        if (s >= 0)
            contour_of_point(s, directory, &first, &last, &contour);
        return 0;
    default:
        return SIMPLIFY_UNKNOWN;
    }
}

int32_t rwb_simplify_outline(rws_char *ch, float x, float y, int32_t method)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    if (rws_char_alloc(ch) != 0)
        return ch->status;
    const simplify_params p = simplify_params_for_units(ch->units_per_em);
    std::printf("rwb_simplify_outline ( x=%g, y=%g )\n", x, y);
    const int32_t before = ch->point_count;
    // The count is passed as a pointer into the character, so the fit updates it in place; the old
    // value is kept above for comparison.
    const int32_t st = edit_simplify_fit(&p, rws_char_get_kind(ch), method, &ch->point_count,
                                         ch->types, ch->xs, ch->ys, &ch->point_capacity,
                                         ch->directory, &ch->directory_capacity, &x, &y);
    // With an equal count the new points took the old places, and the first and last index of
    // every contour still hold.
    if (st == 0 && ch->point_count != before)
        rws_char_rebuild_directory(ch);
    return st;
}

float point_turn_angle(const int16_t *types, const float *x, const float *y, int32_t i,
                       float *arriving, float *leaving, int32_t first, int32_t last)
{
    const int32_t prev = nextind(first, last, -1, i), next = nextind(first, last, 1, i);
    // A curve before i is measured by the end tangent of its cubic, which starts three points
    // back; a line by its two points. If that start comes out as last, first stands in for it,
    // being the same place.
    if (types[prev] == kCurve) {
        int32_t s = step(first, last, -1, i, 3);
        if (s == last)
            s = first;
        *arriving = cubic_direction_angle(x, y, s, first, last, true);
    } else {
        *arriving = std::atan2(y[i] - y[prev], x[i] - x[prev]);
    }
    // At the closing point the contour goes on with its first segment, so that one is measured
    // from first.
    if (types[next] == kCurve)
        *leaving = cubic_direction_angle(x, y, i == last ? first : i, first, last, false);
    else
        *leaving = std::atan2(y[next] - y[i], x[next] - x[i]);
    float turn = 0.0f;
    angle_difference(leaving, arriving, &turn);
    return turn;
}

int32_t extremum_flags(const int16_t *types, const float *x, const float *y, int32_t i,
                       int32_t first, int32_t last)
{
    // The first point's type is read from the closing point that repeats it.
    const int32_t type = types[i == first ? last : i];
    if (type != kCorner && type != kTangent)
        return 0;
    // Both sides must show two control points, otherwise a neighbour is no cubic and there is no
    // extreme to report.
    for (int32_t d = -1; d <= 1; d += 2)
        if (types[step(first, last, d, i)] != kCurve || types[step(first, last, d, i, 2)] != kCurve)
            return 0;
    const int32_t pp = step(first, last, -1, i, 3), nn = step(first, last, 1, i, 3);
    int32_t flags = 0;
    // Compared with the far ends of both cubics, not with their controls. x = 100 between 80 and
    // 90 gives 20 and 10, both positive, so flag 1. An equal coordinate on either side sets no
    // flag for that axis, and x and y flags may combine, as in 5.
    const float ax = x[i] - x[pp], bx = x[i] - x[nn];
    if ((ax > 0 && bx > 0) || (ax < 0 && bx < 0))
        flags |= ax > 0 ? 1 : 2;
    const float ay = y[i] - y[pp], by = y[i] - y[nn];
    if ((ay > 0 && by > 0) || (ay < 0 && by < 0))
        flags |= ay > 0 ? 4 : 8;
    return flags;
}
