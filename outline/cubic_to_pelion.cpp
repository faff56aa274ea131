/*
 * Samples contours of cubic Bezier segments into points lying on the curves. A Walk takes contours
 * from the directory, classes joints by their angle and writes points through a shared count and
 * status; a full output ends the walk. In the full conversion the sample parameters follow the
 * turning of the tangent and contour starts are rotated afterwards, while the simple variant
 * samples at one and two thirds. The unit conversion on top turns a quadratic list into cubics,
 * optionally runs the full conversion, scales, and fills a glyph header. The walk can alter its
 * input arrays, so callers must pass ones they can spare.
 */
#include "outline/cubic_to_pelion.h"

#include <cmath>
#include <cstring>

#include "outline/contour_directory.h"
#include "outline/cubic_to_pelion_marked.h"
#include "outline/outline_geometry.h"
#include "outline/plane_geometry.h"
#include "outline/point_arrays.h"
#include "outline/point_types.h"
#include "outline/quad_to_cubic.h"
#include "outline/quadratic_fit.h"
#include "outline/rws_char.h"
#include "outline/zyvmalloc.h"

namespace {

const float kDegree = 0.017453290f;

// Tangent direction in radians at parameter t. i is the 1-based position of the segment's start,
// so the segment is xs[i - 1] to xs[i + 2].
float tangent_angle(const float *xs, const float *ys, int32_t i, float t)
{
    float a = 0.0f;
    bezier_tangent_angle(xs, ys, i, t, &a);
    return a;
}

// The order matters: callers use the result as the signed turn from b to a, and add parts of it to
// b to get target angles.
float between(float a, float b) { return angle_between(&a, &b); }

int32_t inflection_of(const float *xs, const float *ys, int32_t i, float *t)
{
    int32_t found = 0;
    *t = 0.0f;
    bezier_inflection(xs, ys, &i, &found, t);
    return found;
}

// Parameter list of one segment, ascending, at most kSegmentParameters.
struct Params {
    float t[kSegmentParameters];
    int32_t k = 0;
    bool full = false;
    // Shifts the later entries up from the end so none is overwritten. When the list is full the
    // value is dropped and full stays set, which the walk later turns into RWS_FULL.
    void insert(int32_t pos, float v)  // 0-based position
    {
        if (k >= kSegmentParameters) {
            full = true;
            return;
        }
        for (int32_t m = k; m > pos; --m)
            t[m] = t[m - 1];
        t[pos] = v;
        ++k;
    }
    void append(float v) { insert(k, v); }
};

// Wraps the bisection for use in expressions; total only supplies the direction in which the angle
// runs from lo to hi.
float search(const float *xs, const float *ys, int32_t i, float lo, float hi, float total,
             float target)
{
    float t = lo;
    find_parameter_at_angle(xs, ys, i, &t, lo, hi, total, target);
    return t;
}

// Parameters of the segment at i (steps 6 to 15).  flag / tI / aI: its
// inflection; start_type, jE, next_flag, prev_flag as the walk gives them.
void segment_parameters(const float *xs, const float *ys, int32_t i, int32_t first,
                        const int16_t *types, int32_t flag, float tI, float aI, int32_t start_type,
                        float jE, int32_t next_flag, int32_t following, int32_t prev_flag,
                        Params &p)
{
    const float d10 = 10.0f * kDegree, d30 = 30.0f * kDegree;
    const float a0 = tangent_angle(xs, ys, i, 0.0f), a1 = tangent_angle(xs, ys, i, 1.0f);
    // A flat S, with start, inflection and end directions within 0.1 radian of each other, needs
    // just the inflection point, provided the start is a corner or the end joint bends by more
    // than 10 degrees.
    if (flag && std::fabs(between(a1, a0)) < 0.1f && std::fabs(between(aI, a0)) < 0.1f &&
        std::fabs(between(aI, a1)) < 0.1f && (start_type == kCorner || jE > d10)) {
        p.append(tI);
        return;
    }
    // T is the turn still to be divided and t_end the parameter where it ends. With an inflection
    // that is only the part before it, because the angle turns the other way afterwards and a
    // bisection across both parts would not be monotonic.
    float T = 0.0f, t_end = 1.0f;
    if (flag) {
        T = between(aI, a0);
        t_end = tI;
    } else {
        segment_turning(xs, ys, i, &T);
    }
    // Neither segment has an inflection of its own, but opposite turning directions make the joint
    // itself one, so it is treated alike. following is 0 when no curve comes next.
    if (!flag && next_flag == 0 && following > 0) {
        float next_turn = 0.0f;
        segment_turning(xs, ys, following, &next_turn);
        next_flag = T * next_turn < 0.0f ? 1 : 0;
    }
    // One piece for about 30 degrees of turn: 100 degrees gives 3.33, so n = 3 and the searches
    // aim at 33.3 and 66.7 degrees past a0.
    int32_t n = round_half_away(std::fabs(T) / d30);
    if (n > 2) {
        bool even = false;
        for (int32_t m = 1; m <= n - 1; ++m) {
            const float tm = search(xs, ys, i, 0.0f, t_end, T, a0 + m * T / n);
            // A search that ran into an end of its range found no usable interior point, so the
            // angle-based list is given up for even spacing.
            if (tm == 0.0f || tm == t_end) {
                even = true;
                break;
            }
            p.append(tm);
        }
        if (even) {
            // Drops the values already found; otherwise the even ones would be appended behind
            // them and the list would no longer ascend.
            p.k = 0;
            for (int32_t m = 1; m <= n - 1; ++m)
                p.append(m * t_end / n);
        }
    } else {
        n = 2;
        p.append(t_end / 2.0f);
    }
    // An inflection inside this or the previous segment already accounts for the change of
    // direction. Only when both lack one is the joint tested for opposite turning, and then only
    // between smoothly joined curves.
    if (prev_flag || flag) {
        prev_flag = 0;
    } else if (i > first && types[i - 2] == kCurve && start_type == kCurve) {
        float prev_turn = 0.0f;
        segment_turning(xs, ys, i - 3, &prev_turn);
        prev_flag = T * prev_turn < 0.0f ? 1 : 0;
    }
    // Keeps a sample close to a contour start, corner or change of direction. A first parameter of
    // 0.5 gets 0.12 put before it, one of 0.2 gets 0.1.
    if ((start_type == kStart || start_type == kCorner || prev_flag == 1) && p.t[0] > 0.12f)
        p.insert(0, std::fmin(p.t[0] / 2.0f, 0.12f));
    // The part after the inflection is divided the same way from aI to a1, with at least two
    // pieces: a 70 degree turn gives n2 = 2 and one sample halfway through the turn.
    if (flag) {
        p.append(tI);
        const float T2 = between(a1, aI);
        int32_t n2 = round_half_away(std::fabs(T2) / d30);
        if (n2 < 2)
            n2 = 2;
        for (int32_t m = 1; m <= n2 - 1; ++m)
            p.append(search(xs, ys, i, tI, 1.0f, T2, aI + m * T2 / n2));
    }
    // Mirror of the rule at the start: a last parameter of 0.5 is followed by 0.88, one of 0.8 by
    // 0.9. The list holds at least one entry here, so p.k - 1 is a valid index.
    if ((jE > d10 || next_flag == 1) && p.t[p.k - 1] < 0.88f)
        p.append(std::fmax((p.t[p.k - 1] + 1.0f) / 2.0f, 0.88f));
    // Widest parameter gap allowed: 0.3 for up to three pieces, otherwise 1 / n, such as 0.2 for n
    // = 5.
    const float d = n > 3 ? 1.0f / n : 0.3f;
    // Checks the gaps including those to 0 and 1. A wide gap is split where half its turn is
    // reached; after the insertion the next pass looks at the upper part of the split gap, and a
    // full list ends the loop.
    for (int32_t pos = 0; pos <= p.k && !p.full; ++pos) {
        const float lo = pos == 0 ? 0.0f : p.t[pos - 1];
        const float hi = pos == p.k ? 1.0f : p.t[pos];
        if (hi - lo > d) {
            const float alo = tangent_angle(xs, ys, i, lo), ahi = tangent_angle(xs, ys, i, hi);
            const float turn = between(ahi, alo);
            p.insert(pos, search(xs, ys, i, lo, hi, turn, alo + turn / 2.0f));
        }
    }
}

// State of one conversion. The pointers belong to the caller, and point positions i, f and l are
// 1-based, hence the - 1 in the array accesses.
struct Walk {
    const int16_t *directory;
    const float *scale;
    int16_t *types;
    float *xs, *ys;
    int16_t *out_types;
    float *out_x, *out_y;
    const int32_t *capacity;
    int32_t *count, *status;
    bool simple;  // two points per segment (stem drivers)
    int16_t last_written = 0;

    // Returns false only for RWS_FULL, and callers must then stop at once. last_written changes
    // only after a successful write, as the next joint's type depends on it.
    bool put(int32_t type, float x, float y)
    {
        append_scaled_point(capacity, scale, &type, &x, &y, count, out_types, out_x, out_y,
                            status);
        if (*status == RWS_FULL)
            return false;
        last_written = static_cast<int16_t>(type);
        return true;
    }
    bool put_point(int32_t type, int32_t i) { return put(type, xs[i - 1], ys[i - 1]); }

    // One contour; false when the walk must stop.
    bool contour(int32_t f, int32_t l)
    {
        const float limit = simple ? 0.1745329f : 10.0f * kDegree;
        // Closed contours of at most five points whose control polygon has no area are skipped
        // without output; returning true lets the walk go on with the next contour.
        if (!simple && l - f <= 4) {
            float area = 0.0f;
            int32_t open = 0;
            contour_area(xs, ys, f, l, &area, &open);
            if (!open && area == 0.0f)
                return true;
        }
        int32_t i = f, prev_flag = 0;
        bool at_end = false;
        while (i < l && !at_end) {
            // A point that starts no curve is a polygon vertex, written as the contour start or a
            // corner.
            if (!cubic_segment_at(types, i, l)) {
                if (!put_point(i == f ? kStart : kCorner, i))
                    return false;
                prev_flag = 0;
                ++i;
                continue;
            }
            // Chain of segments starting at i.
            for (;;) {
                normalize_cubic_segment(i, xs, ys);
                const int32_t j = i + 3;
                // A segment ending exactly where it starts is dropped. If it opened the contour,
                // its end takes over the start mark and f moves along, so later tests against f
                // and the closing joint refer to the new start.
                if (!simple && xs[j - 1] == xs[i - 1] && ys[j - 1] == ys[i - 1]) {
                    if (types[i - 1] == kStart) {
                        types[j - 1] = kStart;
                        f = j;
                    }
                    i = j;
                    if (i >= l) {
                        at_end = true;
                        break;
                    }
                    if (cubic_segment_at(types, i, l))
                        continue;
                    // A line follows the dropped segment, so its start point has to be written
                    // here before the chain is left.
                    if (!put_point(types[i - 1] == kStart ? kStart : kCorner, i))
                        return false;
                    prev_flag = 0;
                    ++i;
                    break;
                }
                float tI = 0.0f, aI = 0.0f;
                const int32_t flag = simple ? 0 : inflection_of(xs, ys, i, &tI);
                if (flag)
                    aI = tangent_angle(xs, ys, i, tI);
                // Joint angle at the segment's start; at the contour's first point the joint is
                // the one between the last and first points.
                const float jS = i > f ? contour_joint_angle(types, xs, ys, i, i, l)
                                       : contour_joint_angle(types, xs, ys, l, f, l);
                int32_t start_type = kStart;
                if (i != f) {
                    // Without an inflection a bend must exceed the limit to count as a corner;
                    // with one, any bend above zero does. The simple variant uses the limit alone.
                    const bool corner = simple ? jS > limit
                                               : ((!flag && jS > limit) || (flag && jS > 0.0f));
                    if (corner)
                        start_type = kCorner;
                    else if (simple)
                        start_type = types[i - 2] == kCurve ? kCurve : kTangent;
                    else
                        start_type = last_written == kCurve ? kCurve : kTangent;
                }
                if (!put_point(start_type, i))
                    return false;
                const float jE = j < l ? contour_joint_angle(types, xs, ys, j, j, l)
                                       : contour_joint_angle(types, xs, ys, l, f, l);
                Params p;
                if (simple) {
                    p.append(1.0f / 3.0f);
                    p.append(2.0f / 3.0f);
                } else {
                    // Position of the curve that comes next, wrapping from the last segment to the
                    // contour's first, or 0 when a line comes next.
                    const int32_t following =
                        j < l ? (cubic_segment_at(types, j, l) ? j : 0)
                              : (cubic_segment_at(types, f, l) ? f : 0);
                    int32_t next_flag = 0;
                    if (following > 0) {
                        float t_next = 0.0f;
                        next_flag = inflection_of(xs, ys, following, &t_next);
                    }
                    segment_parameters(xs, ys, i, f, types, flag, tI, aI, start_type, jE,
                                       next_flag, following, prev_flag, p);
                    if (p.full) {
                        *status = RWS_FULL;
                        return false;
                    }
                }
                // Only interior samples are written. The start went out above, and the end is
                // written by the next segment, the line branch below or the closing point.
                for (int32_t m = 0; m < p.k; ++m) {
                    float x, y;
                    bezier_point(xs, ys, &i, &p.t[m], &x, &y);
                    if (!put(kCurve, x, y))
                        return false;
                }
                i = j;
                prev_flag = flag;
                if (i >= l) {
                    at_end = true;
                    break;
                }
                // The next segment writes the shared point itself as its start; writing it here
                // too would duplicate it.
                if (cubic_segment_at(types, i, l))
                    continue;
                // The curve runs into a line: a bend of at most 10 degrees makes the shared point
                // a tangent point. i then steps past it, as it is already written.
                if (!put_point(jE <= limit ? kTangent : kCorner, i))
                    return false;
                prev_flag = 0;
                ++i;
                break;
            }
        }
        // The last point is written once per contour, here, with its type taken from the closing
        // joint. f may have moved past dropped segments by now.
        return put_point(closing_point_type(types, xs, ys, f, l, limit), l);
    }

    void run()
    {
        int32_t k = 0, previous_last = 0, f = 0, l = 0;
        while (next_directory_contour(directory, &k, &previous_last, &f, &l))
            if (!contour(f, l))
                break;
    }
};

}  // namespace

// Signed sum of the tangent's turning in radians over the segment at 1-based i. It stays 0 when
// either end has no direction even after stepping past a handle that lies on its end point.
int32_t segment_turning(const float *xs, const float *ys, int32_t i, float *total)
{
    *total = 0.0f;
    const float *x = xs + (i - 1), *y = ys + (i - 1);
    const bool p1_on_p0 = x[1] == x[0] && y[1] == y[0];
    const float sx = p1_on_p0 ? x[2] - x[0] : x[1] - x[0];
    const float sy = p1_on_p0 ? y[2] - y[0] : y[1] - y[0];
    const bool p2_on_p3 = x[3] == x[2] && y[3] == y[2];
    const float ex = p2_on_p3 ? x[3] - x[1] : x[3] - x[2];
    const float ey = p2_on_p3 ? y[3] - y[1] : y[3] - y[2];
    if ((sx == 0.0f && sy == 0.0f) || (ex == 0.0f && ey == 0.0f))
        return 0;
    // Summing 100 small turns keeps loops visible: a full turn ends in the direction it began, so
    // comparing the end angles alone would show nothing.
    float previous = tangent_angle(xs, ys, i, 0.0f), sum = 0.0f;
    for (int32_t m = 1; m <= 100; ++m) {
        const float a = tangent_angle(xs, ys, i, static_cast<float>(m) / 100.0f);
        sum += between(a, previous);
        previous = a;
    }
    *total = sum;
    return 0;
}

// Bisection that expects the angle to run one way between lo and hi. For a positive total, an
// angle past the target lowers hi; a negative total swaps the sides. It stops within 0.005 radian,
// and after 1000 steps simply leaves the last midpoint in t, so the return value says nothing
// about success.
int32_t find_parameter_at_angle(const float *xs, const float *ys, int32_t i, float *t, float lo,
                                float hi, float total, float target)
{
    const float sign = total < 0.0f ? -1.0f : 1.0f;
    for (int32_t step = 0; step < 1000; ++step) {
        *t = (lo + hi) / 2.0f;
        const float d = between(tangent_angle(xs, ys, i, *t), target);
        if (std::fabs(d) < 0.005f)
            break;
        if (d * sign < 0.0f)
            lo = *t;
        else
            hi = *t;
    }
    return 0;
}

// Shoelace sum over 1-based first to last. The edge from last back to first is not added, so the
// area is complete only for a contour that repeats its start point, which open reports by exact
// comparison.
void contour_area(const float *xs, const float *ys, int32_t first, int32_t last, float *area,
                  int32_t *open)
{
    float sum = 0.0f;
    for (int32_t i = first; i < last; ++i)
        sum += xs[i - 1] * ys[i] - xs[i] * ys[i - 1];
    *area = std::fabs(sum) / 2.0f;
    *open = (xs[last - 1] != xs[first - 1] || ys[last - 1] != ys[first - 1]) ? 1 : 0;
}

// Indices are 0-based here, unlike the 1-based positions used by the walk.
int32_t points_coincide(const float *xs, const float *ys, int32_t i, int32_t j)
{
    return (xs[i] == xs[j] && ys[i] == ys[j]) ? 1 : 0;
}

int32_t vq_convert_core(const int16_t *directory, const float *scale, int16_t *types, float *xs,
                        float *ys, int16_t *out_types, float *out_x, float *out_y,
                        const int32_t *capacity, int32_t *count, int32_t *status)
{
    *count = 0;
    Walk w{directory, scale, types, xs, ys, out_types, out_x, out_y, capacity, count, status,
           false};
    w.run();
    if (*count > 1) {
        int32_t start = 1;
        // Runs one past the end so the last contour is closed off too. With 9 points and starts at
        // 1 and 6, the rotated ranges are 1 to 5 and 6 to 9.
        for (int32_t k = 2; k <= *count + 1; ++k) {
            if (k == *count + 1 || out_types[k - 1] == kStart) {
                const int32_t last = k - 1;
                contour_rotate_start(&start, &last, out_types, out_x, out_y);
                start = k;
            }
        }
    }
    return 0;
}

// Same walk with two samples per segment; the contour starts stay where the walk put them.
int32_t bezier_to_vq_points(const int16_t *directory, const float *scale, int16_t *types,
                            float *xs, float *ys, int16_t *out_types, float *out_x,
                            float *out_y, const int32_t *capacity, int32_t *count,
                            int32_t *status)
{
    *count = 0;
    Walk w{directory, scale, types, xs, ys, out_types, out_x, out_y, capacity, count, status,
           true};
    w.run();
    return 0;
}

// Converts the caller's point list in place. The points go through work arrays and are copied back
// only once the whole result fits; count and header are written only when the result is 0.
int32_t qq_to_be_units(int16_t *types, float *xs, float *ys, int32_t *count, int32_t capacity,
                       int32_t char_number, float advance, float *header, int16_t *directory,
                       int32_t directory_capacity, const char *format, float target_units,
                       float source_units, int32_t *directory_status)
{
    const int32_t kWork = 60000;
    int16_t *wt = static_cast<int16_t *>(zyvmalloc(sizeof(int16_t) * kWork));
    float *wx = static_cast<float *>(zyvmalloc(sizeof(float) * kWork));
    float *wy = static_cast<float *>(zyvmalloc(sizeof(float) * kWork));
    int16_t *vt = nullptr;
    float *vx = nullptr, *vy = nullptr;
    int32_t result = 0;
    // Units that are not positive fall back to 15000 and 2048. A target of 1024 from a source of
    // 2048 gives 0.5.
    const float factor = (target_units > 0.0f ? target_units : 15000.0f) /
                         (source_units > 0.0f ? source_units : 2048.0f);
    int32_t n = *count;
    if (wt == nullptr || wx == nullptr || wy == nullptr || n < 0) {
        result = RWS_FULL;
    } else {
        int32_t st = 0;
        build_contour_directory(types, xs, ys, &n, directory, &directory_capacity, &st);
        // Fewer than two points make no contour to convert; a single point is only scaled.
        if (n < 2) {
            result = st;
            if (n == 1) {
                xs[0] *= factor;
                ys[0] *= factor;
            }
        } else {
            int32_t wn = 0;
            qq_list_to_cubic_list(directory, types, xs, ys, wt, wx, wy, kWork, &wn, &st);
            if (st != 0) {
                result = st;
            } else {
                // The directory described the quadratic points; it must be rebuilt for the cubic
                // list before the walk reads contours from it.
                build_contour_directory(wt, wx, wy, &wn, directory, &directory_capacity,
                                        directory_status);
                if (format != nullptr && format[0] == 'v') {
                    // Converted aside, so that a full output leaves the points as they were.
                    const int32_t cap = capacity < kWork ? capacity : kWork;
                    vt = static_cast<int16_t *>(zyvmalloc(sizeof(int16_t) * kWork));
                    vx = static_cast<float *>(zyvmalloc(sizeof(float) * kWork));
                    vy = static_cast<float *>(zyvmalloc(sizeof(float) * kWork));
                    int32_t vn = 0, vst = 0;
                    if (*directory_status != 0 || vt == nullptr || vx == nullptr ||
                        vy == nullptr) {
                        result = RWS_FULL;
                    } else {
                        // The factor is passed in as the scale, so the copy back does not multiply
                        // again, unlike the plain cubic branch.
                        vq_convert_core(directory, &factor, wt, wx, wy, vt, vx, vy, &cap, &vn,
                                        &vst);
                        result = vst;
                    }
                    if (result == 0) {
                        std::memcpy(types, vt, sizeof(int16_t) * vn);
                        std::memcpy(xs, vx, sizeof(float) * vn);
                        std::memcpy(ys, vy, sizeof(float) * vn);
                        n = vn;
                    }
                } else if (wn > capacity) {
                    result = RWS_FULL;
                } else {
                    for (int32_t k = 0; k < wn; ++k) {
                        types[k] = wt[k];
                        xs[k] = wx[k] * factor;
                        ys[k] = wy[k] * factor;
                    }
                    n = wn;
                }
            }
        }
    }
    if (result == 0) {
        *count = n;
        float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        minmax_points(types, xs, &n, &xmin, &xmax);
        minmax_points(types, ys, &n, &ymin, &ymax);
        header[RWS_H_SLOT2] = 3.0f;
        header[RWS_H_CODE] = static_cast<float>(char_number);
        header[RWS_H_POINT_COUNT] = static_cast<float>(n);
        header[RWS_H_SLOT5] = 12.0f;
        header[RWS_H_YMIN] = ymin;
        header[RWS_H_YMAX] = ymax;
        header[RWS_H_WIDTH] = advance * factor;
        header[RWS_H_LSB] = xmin;
        header[RWS_H_BOX_WIDTH] = xmax - xmin;
        // What the advance leaves to the right of the box: width 1000, left bearing 100 and box
        // width 700 give 200.
        header[RWS_H_RSB] = header[RWS_H_WIDTH] - header[RWS_H_LSB] - header[RWS_H_BOX_WIDTH];
        // Without points there is no box, so the advance is split evenly: a width of 600 gives 300
        // on each side.
        if (n == 0) {
            header[RWS_H_LSB] = header[RWS_H_WIDTH] / 2.0f;
            header[RWS_H_RSB] = header[RWS_H_LSB];
            if (header[RWS_H_WIDTH] > header[RWS_H_LSB] + header[RWS_H_RSB])
                header[RWS_H_RSB] += 1.0f;
        }
        // The box is stored from 0 because the loop below moves the points left by xmin; the
        // offset survives only as the left bearing.
        header[RWS_H_XMIN] = 0.0f;
        header[RWS_H_XMAX] = header[RWS_H_BOX_WIDTH];
        for (int32_t k = 0; k < n; ++k)
            xs[k] -= xmin;
    }
    // Every path arrives here, so the work arrays are released on failure as well.
    free_and_null(&wt);
    free_and_null(&wx);
    free_and_null(&wy);
    free_and_null(&vt);
    free_and_null(&vx);
    free_and_null(&vy);
    return result;
}
