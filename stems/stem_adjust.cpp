// Stem-preserving scaling of digitized and cubic outlines.
#include "stems/stem_adjust.h"

#include "outline/point_types.h"
#include "stems/stem_core.h"
#include "stems/stem_geometry.h"
#include "stems/stem_join_check.h"
#include "stems/stem_lists.h"
#include "stems/stem_recognition.h"
#include "stems/stem_scale_check.h"
#include "stems/stem_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct Box {
    double xmin, xmax, ymin, ymax;
};

Box box_of(const std::vector<float> &x, const std::vector<float> &y, int32_t n)
{
    Box b{x[0], x[0], y[0], y[0]};
    for (int32_t i = 1; i < n; ++i) {
        b.xmin = std::min<double>(b.xmin, x[i]);
        b.xmax = std::max<double>(b.xmax, x[i]);
        b.ymin = std::min<double>(b.ymin, y[i]);
        b.ymax = std::max<double>(b.ymax, y[i]);
    }
    return b;
}

// Contours as runs from a type-12 point to the point before the next.
std::vector<std::pair<int32_t, int32_t>> contour_spans(const std::vector<int16_t> &t, int32_t n)
{
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (int32_t i = 0; i < n; ++i)
        if (t[i] == kStart || i == 0) {
            if (!spans.empty())
                spans.back().second = i - 1;
            spans.push_back({i, n - 1});
        }
    return spans;
}

// The tables shared by all passes of one call.
struct Tables {
    StemLineTable lines{};
    StemSegmentTable segments{};
    StemResultTable result{};
    StemPairTable pairs{};
    ~Tables()
    {
        stem_free_lines(&lines);
        stem_free_segments(&segments);
        stem_free_result(&result);
        stem_free_pairs(&pairs);
    }
};

struct Scaling {
    int32_t n;
    std::vector<int16_t> t;
    std::vector<float> x, y;
    // The caller's outline, which no result may be worse than, and the
    // factors of its target box (1: that axis is not scaled).
    const int16_t *t0;
    const float *x0, *y0;
    double target_fx, target_fy;
    float heights[4];
    int32_t height_count;
    const int32_t *orientations, *classes;
    int32_t mode_selector, keep, zone;
    float zone_extent, upm;
    std::vector<char> marked; // group mode: points of contours beyond the heights
    Tables tables;
};

// Reverses every contour the caller did not mark clockwise.
void reverse_contours(StemPointTable *points, const int32_t *orientations)
{
    StemPointArrays &a = points->arrays;
    for (int32_t c = 0; c < points->contour_count; ++c) {
        if (orientations[c] == -1)
            continue;
        int32_t r[2];
        stem_index_range(points->contour_last, c, r);
        stem_reverse_span(r[0], r[1], a.point_flags, a.x, a.y);
    }
}

// Each pass writes the types back from the point flags, where a type
// outside 12..15 would come back as a contour start: a contour the
// per-contour values do not cover.
bool point_types_known(const int16_t *types, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (types[i] < kStart || types[i] > kTangent)
            return false;
    return true;
}

// One pass of the core over the scaled points; 0 or a status.
int32_t core_pass(Scaling &s, bool x_stage, double f)
{
    StemPointTable points{};
    StemCoordTable coords{};
    StemParams params{};
    stem_clear_coords(&coords);
    int32_t status = 0;
    if (stem_alloc_points(&points, s.n) != 0)
        status = STEMADJ_ERR_TABLE;
    else if (stem_alloc_coords(&coords, s.n) != 0)
        status = STEMADJ_ERR_SCRATCH;
    if (status == 0) {
        Tables &tb = s.tables;
        stem_setup(&points, &tb.lines, &tb.segments, &tb.pairs, &tb.result, &params, &s.n,
                   s.t.data(), s.x.data(), s.y.data(), s.classes, s.orientations, &s.upm);
        reverse_contours(&points, s.orientations);
        params.zone_extent = s.zone_extent;
        params.zone_tolerance = s.zone_extent / 5;
        params.upm_x = params.upm_y = stem_hold_int32(s.upm);
        params.x_factor = x_stage ? 1 / f : 0;
        params.y_factor = x_stage ? 0 : 1 / f;
        if (s.mode_selector == 1)
            params.flags &= ~0x4;
        if (s.mode_selector == 2)
            params.flags |= 0x2;
        int16_t mode = s.keep == 0 ? 9990 : -10;
        if (x_stage && s.zone == 1)
            points.point_count = -points.point_count;
        if (stem_core(&mode, &points, &tb.segments, &tb.lines, &tb.pairs, &tb.result, &params,
                      &coords, s.heights) != 0)
            status = STEMADJ_ERR_CORE;
        reverse_contours(&points, s.orientations);
        const StemPointArrays &a = points.arrays;
        for (int32_t i = 0; i < s.n; ++i) {
            s.x[i] = (float)a.x[i];
            s.y[i] = (float)a.y[i];
            int16_t type = kStart;
            if (a.point_flags[i] & 0x100)
                type = kCorner;
            if (a.point_flags[i] & 0x200)
                type = kCurve;
            if (a.point_flags[i] & 0x400)
                type = kTangent;
            s.t[i] = type;
        }
        if (status == 0 && !stem_result_within(&tb.result, 500))
            status = STEMADJ_ERR_COUNT;
    }
    stem_params_free_lists(&params);
    stem_free_points(&points);
    stem_free_coords(&coords);
    return status;
}

// Scales one axis of the working outline, and in y its heights, as the
// first pass of a stage does.
void plain_scale(Scaling &s, bool x_stage, double f, double centre)
{
    std::vector<float> &axis = x_stage ? s.x : s.y;
    for (int32_t i = 0; i < s.n; ++i)
        axis[i] = (float)(centre + (axis[i] - centre) * f);
    if (!x_stage)
        for (int32_t k = 0; k < stemadjust_heights_read(s.height_count); ++k)
            s.heights[k] = (float)(centre + (s.heights[k] - centre) * f);
}

// The working outline spoils none of what plain scaling keeps: nor runs
// parts together, closes a gap or a counter, runs a segment backwards,
// squashes one to a point or bends a straight run at a point.  A join with
// a curve is the cubic driver's to keep, where the curve's handles are
// known; the digitized points of a curve tell its direction too coarsely.
// In the x stage the height is not scaled yet.
bool sound(const Scaling &s, bool x_stage)
{
    const int16_t *t = s.t0;
    const float *x0 = s.x0, *y0 = s.y0, *x1 = s.x.data(), *y1 = s.y.data();
    int32_t n = s.n;
    // In group mode the contours beyond the heights are put back in their
    // own shape afterwards: only the others are judged.
    std::vector<int16_t> kept_t;
    std::vector<float> kept_x0, kept_y0, kept_x1, kept_y1;
    if (!s.marked.empty()) {
        for (int32_t i = 0; i < s.n; ++i)
            if (!s.marked[i]) {
                kept_t.push_back(s.t0[i]);
                kept_x0.push_back(s.x0[i]);
                kept_y0.push_back(s.y0[i]);
                kept_x1.push_back(s.x[i]);
                kept_y1.push_back(s.y[i]);
            }
        t = kept_t.data();
        x0 = kept_x0.data(), y0 = kept_y0.data(), x1 = kept_x1.data(), y1 = kept_y1.data();
        n = (int32_t)kept_t.size();
    }
    StemScaleFaults faults;
    StemApartFaults apart;
    StemJoinFaults joins;
    const double fy = x_stage ? 1 : s.target_fy;
    if (stem_scale_faults(STEM_CHECK_DIGITIZED, t, n, x0, y0, x1, y1, s.target_fx, fy,
                          &faults) != 0 ||
        stem_apart_faults(STEM_CHECK_DIGITIZED, t, n, x0, y0, x1, y1, s.target_fx, fy,
                          &apart) != 0)
        return false;
    stem_join_faults(t, n, x0, y0, x1, y1, &joins);
    return joins.backwards == 0 && joins.collapsed == 0 && joins.bent[STEM_JOIN_LINES] == 0;
}

// How far from its target a box may end and still count as on it.
const double kBoxSlack = 2;
// A later pass stands over an earlier one only when closer to the target
// by this much: passes that stall at one extent still move the stems.
const double kCloser = 0.5;

// What mend_parts did.
enum { PARTS_WHOLE = 0, PARTS_MENDED = 1, PARTS_BROKEN = 2, PARTS_BY_NEIGHBOUR = 3 };

// Keeps every part of the working outline whole and in place: a part that
// plain scaling would leave in better shape gets its plainly scaled form on
// the stage's axis, the rest keeping their stems; in its plainly scaled
// place, or else moved with the largest part, or else, where it was
// aligned with a neighbour, on the neighbour's new sides.  Where none
// leaves the outline sound, it is left as it was and the parts are broken.
int32_t mend_parts(Scaling &s, bool x_stage, double centre)
{
    const double fx = x_stage ? s.target_fx : 1, fy = x_stage ? 1 : s.target_fy;
    const std::vector<float> keep_x = s.x, keep_y = s.y;
    const std::vector<int16_t> keep_t = s.t;
    // The outline sound and every part within the slack; else back as it
    // was.
    auto whole = [&]() {
        StemPartFaults faults;
        if (sound(s, x_stage) && stem_part_faults(STEM_CHECK_DIGITIZED, s.t0, s.n, s.x0, s.y0,
                                                  s.x.data(), s.y.data(), fx, fy,
                                                  &faults) <= kStemPartSlack)
            return true;
        s.x = keep_x;
        s.y = keep_y;
        s.t = keep_t;
        return false;
    };
    for (const bool follow : {false, true}) {
        if (stem_plain_parts(STEM_CHECK_DIGITIZED, s.t0, s.n, s.x0, s.y0, s.x.data(),
                             s.y.data(), fx, fy, centre, centre, kStemPartSlack, x_stage,
                             !x_stage, follow, s.t.data()) == 0)
            return PARTS_WHOLE;
        if (whole())
            return PARTS_MENDED;
    }
    // A part aligned with a neighbour in the input takes the neighbour's
    // new sides, the rest their plain form in place.
    if (stem_neighbour_parts(STEM_CHECK_DIGITIZED, s.t0, s.n, s.x0, s.y0, s.x.data(), s.y.data(),
                             fx, fy, kStemPartSlack, x_stage, !x_stage, s.t.data()) != 0) {
        stem_plain_parts(STEM_CHECK_DIGITIZED, s.t0, s.n, s.x0, s.y0, s.x.data(), s.y.data(), fx,
                         fy, centre, centre, kStemPartSlack, x_stage, !x_stage, false,
                         s.t.data());
        if (whole())
            return PARTS_BY_NEIGHBOUR;
    }
    return PARTS_BROKEN;
}

// One axis: passes until the box has the target extent.  Where the passes
// do not get there, the sound pass that came closest stands; where none is
// sound, the axis is only scaled and *checked is cleared.
int32_t stage(Scaling &s, bool x_stage, double f, double target, double extent, double centre,
              float *bearings, int32_t method, bool *checked)
{
    *checked = true;
    const std::vector<int16_t> start_t = s.t;
    const std::vector<float> start_x = s.x, start_y = s.y;
    float start_heights[4], best_heights[4];
    std::copy(s.heights, s.heights + 4, start_heights);
    const double first_f = f;
    std::vector<int16_t> best_t;
    std::vector<float> best_x, best_y;
    // The closest pass overall, and the closest pass sound but for its
    // parts.
    double best_error = -1, sound_error = -1;
    bool best_by_neighbour = false;
    for (int32_t pass = 0; pass < 11; ++pass) {
        if (x_stage && pass == 0 && method <= 1)
            for (int k = 0; k < 2; ++k)
                bearings[k] = (float)stem_round(bearings[k] * f);
        plain_scale(s, x_stage, f, centre);
        const Box b1 = box_of(s.x, s.y, s.n);
        const int32_t status = core_pass(s, x_stage, f);
        Box b2 = box_of(s.x, s.y, s.n);
        const float dx = (float)(b1.xmin - b2.xmin), dy = (float)(b1.ymin - b2.ymin);
        for (int32_t i = 0; i < s.n; ++i) {
            s.x[i] += dx;
            s.y[i] += dy;
        }
        if (status != 0)
            return status;
        b2 = box_of(s.x, s.y, s.n);
        const double m = x_stage ? b2.xmax - b2.xmin : b2.ymax - b2.ymin;
        const double error = std::fabs(m - target);
        const bool pass_sound = sound(s, x_stage);
        if (pass_sound && (sound_error < 0 || error < sound_error))
            sound_error = error;
        if ((best_error < 0 || error < best_error - kCloser) && pass_sound) {
            // Only the candidate has its broken parts mended: the passes
            // go on from the pass itself.
            const std::vector<int16_t> pass_t = s.t;
            const std::vector<float> pass_x = s.x, pass_y = s.y;
            const int32_t parts = mend_parts(s, x_stage, centre);
            const Box b3 = box_of(s.x, s.y, s.n);
            const double e =
                std::fabs((x_stage ? b3.xmax - b3.xmin : b3.ymax - b3.ymin) - target);
            if (parts != PARTS_BROKEN) {
                if (best_error < 0 || e < best_error - kCloser) {
                    best_error = e;
                    best_by_neighbour = parts == PARTS_BY_NEIGHBOUR;
                    best_t = s.t;
                    best_x = s.x;
                    best_y = s.y;
                    std::copy(s.heights, s.heights + 4, best_heights);
                }
            }
            s.t = pass_t;
            s.x = pass_x;
            s.y = pass_y;
        }
        // Back at its unscaled extent the outline is all stem: a further
        // pass would only move it about the centre again.  The box of the
        // single-precision points meets that extent only to within their
        // rounding, which the final whole units take away.
        if (error < 1 || f == 1 || std::fabs(m - extent) < 0.5 || m == 0)
            break;
        f = target / m;
    }
    // Where keeping the parts whole cost the box its target, plain
    // scaling keeps both; so too where a part set on its neighbour's sides
    // holds the box off it.
    const bool box_lost = best_error > kBoxSlack &&
                          ((sound_error >= 0 && sound_error <= kBoxSlack) || best_by_neighbour);
    if (best_error >= 0 && !box_lost) {
        s.t = best_t;
        s.x = best_x;
        s.y = best_y;
        std::copy(best_heights, best_heights + 4, s.heights);
        return 0;
    }
    s.t = start_t;
    s.x = start_x;
    s.y = start_y;
    std::copy(start_heights, start_heights + 4, s.heights);
    plain_scale(s, x_stage, first_f, centre);
    *checked = false;
    return 0;
}

} // namespace

bool stemadjust_finite_arguments(const float *xs, const float *ys, int32_t n,
                                 const float *left_bearing, const float *right_bearing,
                                 const float *sx, const float *sy, const float *cx,
                                 const float *cy, const float *units_per_em)
{
    const float values[] = {*left_bearing, *right_bearing, *sx, *sy, *cx, *cy, *units_per_em};
    return stem_finite_points(xs, ys, n) &&
           stem_finite_floats(values, (int32_t)(sizeof values / sizeof values[0]));
}

int32_t stemadjust_heights_read(int32_t count)
{
    return count < -4 || count > 4 ? 4 : (count < 0 ? -count : count);
}

void stem_reverse_span(int32_t first, int32_t last, int32_t *flags, double *xs, double *ys)
{
    for (int32_t i = first + 1, j = last - 1; i < j; ++i, --j) {
        std::swap(flags[i], flags[j]);
        std::swap(xs[i], xs[j]);
        std::swap(ys[i], ys[j]);
    }
}

int32_t stemadjust_scale(const int32_t *mode_selector, int16_t *types, float *xs, float *ys,
                         const int32_t *n, float *left_bearing, float *right_bearing,
                         const int32_t *orientations, const int32_t *classes, float *sx,
                         float *sy, const float *zone_extent, float *heights,
                         const int32_t *height_count, const float *cx, const float *cy,
                         const int32_t *keep, const int32_t *zone, const int32_t *method,
                         int32_t *status, const float *units_per_em)
{
    *status = 0;
    const int32_t count = *n;
    if (count <= 0)
        return 0;
    if (!stemadjust_finite_arguments(xs, ys, count, left_bearing, right_bearing, sx, sy, cx, cy,
                                     units_per_em) ||
        !std::isfinite(*zone_extent) ||
        !stem_finite_floats(heights, stemadjust_heights_read(*height_count)) ||
        !point_types_known(types, count)) {
        *status = STEMADJ_ERR_FACTOR;
        return 0;
    }
    if (*sx < 0 || *sy < 0 || (*sx == 0 && *sy == 0)) {
        *status = STEMADJ_ERR_FACTOR;
        return 0;
    }
    Scaling s;
    s.n = count;
    s.t0 = types;
    s.x0 = xs;
    s.y0 = ys;
    s.t.assign(types, types + count);
    s.x.assign(xs, xs + count);
    s.y.assign(ys, ys + count);
    s.height_count = *height_count;
    const int32_t used_heights = stemadjust_heights_read(s.height_count);
    for (int k = 0; k < 4; ++k)
        s.heights[k] = k < used_heights ? heights[k] : 0;
    s.orientations = orientations;
    s.classes = classes;
    s.mode_selector = *mode_selector;
    s.keep = *keep;
    s.zone = *zone;
    s.zone_extent = *zone_extent;
    s.upm = *units_per_em;

    // Group mode: contours beyond the alignment heights keep their size.
    const bool group = s.height_count < -3;
    std::vector<char> &marked = s.marked;
    if (group) {
        marked.assign(count, 0);
        for (const auto &span : contour_spans(s.t, count)) {
            double lo = s.y[span.first], hi = lo;
            for (int32_t i = span.first; i <= span.second; ++i) {
                lo = std::min<double>(lo, s.y[i]);
                hi = std::max<double>(hi, s.y[i]);
            }
            const float *h = s.heights;
            if (lo > h[1] || lo > h[2] || hi < h[0] || hi < h[3])
                std::fill(marked.begin() + span.first, marked.begin() + span.second + 1, 1);
        }
    }

    const Box b0 = box_of(s.x, s.y, count);
    const double fx = *sx == 0 ? 1 : *sx, fy = *sy == 0 ? 1 : *sy;
    const double w0 = b0.xmax - b0.xmin, h0 = b0.ymax - b0.ymin;
    double tw = fx * w0, f_x = fx;
    const double th = fy * h0;
    float bearings[2] = {*left_bearing, *right_bearing};
    const double advance = bearings[0] + w0 + bearings[1];
    if (*method == 2) {
        tw = fx * advance - bearings[0] - bearings[1];
        f_x = w0 != 0 ? tw / w0 : 0;
    }
    const bool scale_x = tw != 0 && f_x != 1, scale_y = th != 0 && fy != 1;
    if (!scale_x && !scale_y)
        return 0;

    Tables &tb = s.tables;
    if (stem_alloc_lines(&tb.lines, count) || stem_alloc_segments(&tb.segments, count) ||
        stem_alloc_result(&tb.result, count) || stem_alloc_pairs(&tb.pairs, count)) {
        *status = STEMADJ_ERR_TABLE;
        return 0;
    }
    s.target_fx = scale_x ? f_x : 1;
    s.target_fy = scale_y ? fy : 1;
    // The caller's outline only scaled, its stems not kept.
    auto scale_plainly = [&]() {
        s.t.assign(types, types + count);
        s.x.assign(xs, xs + count);
        s.y.assign(ys, ys + count);
        for (int32_t k = 0; k < 4; ++k)
            s.heights[k] = k < used_heights ? heights[k] : 0;
        if (scale_x)
            plain_scale(s, true, f_x, *cx);
        if (scale_y)
            plain_scale(s, false, fy, *cy);
    };
    // The last stage's pass was checked as a whole outline (the x stage's
    // check leaves y out only where y is not scaled).
    int32_t rc = 0;
    bool checked = false;
    if (scale_x)
        rc = stage(s, true, f_x, tw, w0, *cx, bearings, *method, &checked);
    const bool y_left = rc != 0;
    if (rc == 0 && scale_y)
        rc = stage(s, false, fy, th, h0, *cy, bearings, *method, &checked);
    if (rc != 0) {
        // A failed pass ends the passes with its scaled state, not
        // rounded; an axis whose stage did not run is only scaled, and a
        // state that is not sound gives way to plain scaling.
        if (y_left && scale_y)
            plain_scale(s, false, fy, *cy);
        if (!sound(s, false))
            scale_plainly();
        std::copy(s.t.begin(), s.t.end(), types);
        std::copy(s.x.begin(), s.x.end(), xs);
        std::copy(s.y.begin(), s.y.end(), ys);
        *left_bearing = bearings[0];
        *right_bearing = bearings[1];
        for (int32_t k = 0; k < used_heights; ++k)
            heights[k] = s.heights[k];
        *status = rc;
        return 0;
    }
    // A sound x stage and a y axis only scaled can still spoil the outline
    // together: then it is only scaled, its stems not kept.
    if (!checked && !sound(s, false))
        scale_plainly();

    if (group) {
        Box o{1e30, -1e30, 1e30, -1e30}, c = o;
        for (int32_t i = 0; i < count; ++i)
            if (!marked[i]) {
                o = {std::min<double>(o.xmin, xs[i]), std::max<double>(o.xmax, xs[i]),
                     std::min<double>(o.ymin, ys[i]), std::max<double>(o.ymax, ys[i])};
                c = {std::min<double>(c.xmin, s.x[i]), std::max<double>(c.xmax, s.x[i]),
                     std::min<double>(c.ymin, s.y[i]), std::max<double>(c.ymax, s.y[i])};
            }
        if (o.xmin <= o.xmax) {
            const double ox = (o.xmin + o.xmax) / 2, oy = (o.ymin + o.ymax) / 2;
            const double nx = (c.xmin + c.xmax) / 2, ny = (c.ymin + c.ymax) / 2;
            for (const auto &span : contour_spans(s.t, count)) {
                if (!marked[span.first])
                    continue;
                Box g{1e30, -1e30, 1e30, -1e30};
                for (int32_t i = span.first; i <= span.second; ++i)
                    g = {std::min<double>(g.xmin, xs[i]), std::max<double>(g.xmax, xs[i]),
                         std::min<double>(g.ymin, ys[i]), std::max<double>(g.ymax, ys[i])};
                const double gx = (g.xmin + g.xmax) / 2, gy = (g.ymin + g.ymax) / 2;
                const double ux = *sx < 0.01 ? 1 : *sx, uy = *sy < 0.01 ? 1 : *sy;
                const double dx = nx + ux * (gx - ox) - gx, dy = ny + uy * (gy - oy) - gy;
                for (int32_t i = span.first; i <= span.second; ++i) {
                    s.t[i] = types[i];
                    s.x[i] = (float)(xs[i] + dx);
                    s.y[i] = (float)(ys[i] + dy);
                }
            }
        }
    }
    if (*method == 1) {
        const Box b = box_of(s.x, s.y, count);
        const double width = b.xmax - b.xmin;
        const double h = stem_round((advance - (bearings[0] + width + bearings[1])) / 2);
        bearings[0] += (float)h;
        bearings[1] += (float)h;
        const double sum = bearings[0] + width + bearings[1];
        if (sum > advance)
            bearings[1] -= 1;
        else if (sum < advance)
            bearings[1] += 1;
    }
    for (int32_t i = 0; i < count; ++i) {
        types[i] = s.t[i];
        xs[i] = (float)stem_round(s.x[i]);
        ys[i] = (float)stem_round(s.y[i]);
    }
    *left_bearing = bearings[0];
    *right_bearing = bearings[1];
    for (int32_t k = 0; k < used_heights; ++k)
        heights[k] = s.heights[k];
    return 0;
}
