// Tracing and marking of zone runs.
#include "stems/stem_zone_runs.h"

#include "stems/stem_classify.h"
#include "stems/stem_geometry.h"
#include "stems/stem_lists.h"

#include <cmath>
#include <initializer_list>

namespace {

const int32_t kSideBits = PF_INK_LEFT | PF_INK_RIGHT | PF_INK_ABOVE | PF_INK_BELOW;

bool closed(const int32_t *flags, int32_t p)
{
    // A walk ends at such a point; among others this keeps a new run from crossing one already
    // marked, whose points are absorbed.
    return (flags[p] & (PF_ABSORBED | PF_CONVEX)) != 0;
}

bool curve(const int32_t *flags, int32_t p)
{
    return (flags[p] & PF_CURVE) != 0;
}

// The unit direction from point a to point b.
void direction(const StemPointArrays &pa, int32_t a, int32_t b, double *length, double *c,
               double *s)
{
    stem_unit_dir(pa.x[a], pa.y[a], pa.x[b], pa.y[b], length, c, s);
}

// Sets (or clears) bits on p, and on its twin when p is first or closing.
void set_bits(StemPointArrays *a, const int32_t range[2], int32_t p, int32_t bits, bool on)
{
    // Both indices of the contour's start must agree. For an inner point the list names p twice,
    // and repeating the same bit change has no effect.
    for (int32_t t : {p, p == range[0] ? range[1] : p == range[1] ? range[0] : p}) {
        if (on)
            a->point_flags[t] |= bits;
        else
            a->point_flags[t] &= ~bits;
    }
}

// The walks of one trace share the contour, the height and the side.
struct Trace {
    const StemPointArrays &pa;
    const int32_t *range;
    double h;
    int32_t a, q, n;
    double extent, tolerance;

    int32_t step(int32_t i, int32_t by) const { return stem_walk_step(i, by, range); }
    // The point that carries a contour start's flags.
    int32_t master(int32_t p) const { return p == range[0] ? range[1] : p; }
    bool beyond(int32_t p, double above, double below) const
    {
        // q is 1 for a bottom height and -1 for a top one, so "above" means towards the inside of
        // the shape in both cases. With q = -1 and h = 700, y = 650 counts as 50 above.
        return q * (pa.y[p] - h) > above || q * (h - pa.y[p]) > below;
    }
};

// Step 6: L points back from the foot r.
int32_t step_back(const Trace &t, int32_t r, int32_t L)
{
    const int32_t first = t.range[0], last = t.range[1];
    int32_t p = r;
    bool wrapped = false;
    for (int32_t k = 0; k < L; ++k) {
        p -= t.a;
        if (t.a > 0 && p <= first) {
            p = last;
            wrapped = true;
        } else if (t.a < 0 && p > last) {
            p = first;
            wrapped = true;
        }
    }
    // From a foot at the contour start, one step back lands on the closing index, which is the
    // same point, so the true neighbour is one further on.
    if (wrapped && L == 1)
        p = t.a > 0 ? last - 1 : first + 1;
    return p;
}

}  // namespace

// Zone entries count down from 65535, the same code mark_diagonal_corner writes.
void stem_zone_link(int32_t *slot, const StemParams *params, int32_t e)
{
    (void)params;
    *slot = 0xFFFF - e;
}

void stem_mark_zone_run(StemPointArrays *arrays, const int32_t range[2], int32_t s, int32_t r,
                        int32_t a, StemSegmentCounts *counts)
{
    const int32_t first = range[0], last = range[1];
    set_bits(arrays, range, s, PF_RUN_START, true);
    set_bits(arrays, range, r, PF_RUN_END, true);
    // The run's end links back to its start, and a foot at either end of the contour gives its
    // twin the same link.
    arrays->point_link[r] = s;
    if (r == first || r == last)
        arrays->point_link[r == first ? last : first] = s;
    ++counts->zone_runs;
    ++counts->zone_runs2;
    set_bits(arrays, range, s, arrays->y[s] <= arrays->y[r] ? PF_INK_ABOVE : PF_INK_BELOW, true);
    const int32_t extrema = PF_YMIN | PF_YMAX | PF_XMIN | PF_XMAX;
    int32_t p = s;
    // The marking covers s up to but not including r, so the foot stays free for the stem edge.
    // The count limit ends the loop even if r were not met. Points in the run lose their extreme
    // and ink bits.
    for (int32_t k = 0; k <= last - first && !stem_same_point(p, r, range); ++k) {
        set_bits(arrays, range, p, PF_ABSORBED, true);
        if (arrays->point_flags[p] & extrema)
            set_bits(arrays, range, p, extrema | kSideBits, false);
        p = stem_walk_step(p, a, range);
    }
    stem_sync_closing_point(range, arrays);
}

// Follows one end of a flat base segment up and over the serif to the stem, then walks back around
// the tip to find where the run begins. Each failed test returns 0 before anything is written, so
// the caller can go on to the other direction. Marks, counters and *run change only after the last
// test.
int32_t stem_trace_zone_run(StemPointTable *points, const int32_t range[2], int32_t j,
                            double h, const StemParams *params, int32_t a, int32_t q,
                            int16_t contour_flags, StemSegmentCounts *counts, StemZoneRun *run)
{
    StemPointArrays &pa = points->arrays;
    const int32_t *f = pa.point_flags;
    const double *x = pa.x, *y = pa.y;
    const int32_t first = range[0], last = range[1];
    const Trace t{pa, range, h, a, q, last - first, params->zone_extent, params->zone_tolerance};
    const int32_t n = t.n;
    double d = 0, cs = 0, sn = 0;

    // 1. The base segment's far end as reference.
    const int32_t c = t.step(j, -a);
    // dx0 is the signed run from j to the base's other end, used to recognise the edge that turns
    // back over the base. mid is the height that edge must reach.
    const double dx0 = x[c] - x[j], mid = (y[c] + y[j]) / 2;

    // 2. Walk 1: along the return edge.
    int32_t i = j, i2 = j, k = 1;
    for (;; ++k) {
        if (k > n || closed(f, i))
            return 0;
        i2 = t.step(i, a);
        direction(pa, i2, i, &d, &cs, &sn);
        const double v = d * cs;
        if (v != 0) {
            if (t.beyond(i2, t.extent, t.extent / 5))
                return 0;
            // The return edge is at most about 35 degrees steep and heads the same way as dx0.
            // With j at x 0 and the base ending at 200, a step from 0 to 80 gives v = -80, and the
            // product is negative.
            if (std::fabs(sn) <= 0.7 * std::fabs(cs) && v * dx0 < 0)
                break;
        }
        i = i2;
    }
    // 3.
    if (q * y[i2] < q * mid)
        return 0;

    // 4. Walk 2: up to the foot of the stem edge.
    int32_t m = 0, steps = 0, r = i, e = i;
    for (;;) {
        i = t.step(i, a);
        ++k;
        ++steps;
        if (k > n || closed(f, i) || t.beyond(i, 1.2 * t.extent, t.tolerance))
            return 0;
        if (curve(f, i)) {
            ++m;
            // Curve points are counted in m, so step 6 can later jump back over the whole bracket
            // between serif and stem.
            continue;
        }
        r = i;
        e = t.step(r, a);
        if (closed(f, e))
            return 0;
        if (curve(f, e))
            continue;
        direction(pa, r, e, &d, &cs, &sn);
        // The stem edge must be within about one degree of vertical, since 1/57.2 is the tangent
        // of that angle.
        if (std::fabs(sn) > 57.2 * std::fabs(cs))
            break;
    }
    const int32_t w2 = steps - 1;

    // 5. The stem edge leads away from the height.
    if (q * y[e] < q * y[r])
        return 0;

    // 6, 7. The serif's side of the stem edge.
    const int32_t L = curve(f, t.step(r, -a)) ? m : 1;
    // After a curved approach the point before the foot is a control point, so the reference lies
    // m points back instead of one.
    int32_t p = step_back(t, r, L);
    double D = 0, ux = 0, uy = 0;
    stem_line_distance(x[p], y[p], x[r], y[r], x[e], y[e], &D, &ux, &uy);
    if (D == 0 || D * uy == 0)
        return 0;
    // Step 16 ties z to a side: 0 needs the run's start to the right of the foot, 1 to the left.
    const int32_t z = D * uy > 0 ? 1 : 0;

    // 8. Walk 3: the outer flat part.
    p -= a;
    k = L + 1;
    double dv = 0;
    for (;;) {
        if (++k > n)
            return 0;
        int32_t nb;
        if (a < 0 && p > last) {
            p = first;
            nb = last - 1;
        } else if (a > 0 && p < first) {
            p = last;
            nb = first + 1;
        } else {
            nb = t.step(p, a);
        }
        // Both points on this line have x[r], so dv measures the distance from the vertical
        // through the foot. Step 11 uses its final value.
        double lx = 0, ly = 0;
        stem_line_distance(x[p], y[p], x[r], y[r], x[r], y[e], &dv, &lx, &ly);
        direction(pa, nb, p, &d, &cs, &sn);
        // The walk has gone round the tip once a segment within about 27 degrees of horizontal
        // heads back towards the stem: rightwards for a serif on the left, leftwards for one on
        // the right.
        if ((z == 1 && cs >= 0.89 && cs <= 1) || (z == 0 && cs >= -1 && cs <= -0.89))
            break;
        // The height limit is not applied until this walk has gone as many points as walk 2 did.
        if (k >= w2 && t.beyond(p, t.extent, t.tolerance))
            return 0;
        p -= a;
    }

    // 9.
    int32_t s = p + a;
    if (a > 0 && s >= last)
        s = first;
    else if (a < 0 && s <= first)
        s = last;

    // 10. Walk 4: the corner on the height (a tangent point when no corner).
    int32_t mask = PF_CORNER, count = 0;
    const int32_t before_foot = t.step(r, -a);
    for (;;) {
        p += a;
        if (p > last)
            p = first;
        else if (p < first)
            p = last;
        if (++count > n)
            return 0;
        // Reaching the point before the foot ends a pass. The first pass looks for corners, the
        // second for tangent points, restarting one step before s so that s is tested too; if both
        // fail, s itself is taken.
        if (stem_same_point(p, before_foot, range)) {
            if (mask == PF_TANGENT) {
                p = s;
                break;
            }
            mask = PF_TANGENT;
            count = 0;
            p = s - a;
            continue;
        }
        const int32_t tp = t.master(p);
        if ((f[tp] & mask) && std::fabs(y[tp] - h) < t.extent / 5)
            break;
    }

    // 11, 12.
    if (std::fabs(dv) <= 10) {
        p += a;
        if (a > 0 && p >= last)
            p = first;
        else if (a < 0 && p <= first)
            p = last;
    }
    // This tests the s found by walk 3, so it must come before s is replaced by the result of walk
    // 4.
    if (!(f[t.master(s)] & PF_CORNER))
        return 0;
    s = t.master(p);

    // 13. The serif's underside is flat where it meets the stem's line.
    int32_t b = s;
    for (int32_t step = 0; step <= n; ++step, b = t.step(b, -a)) {
        // Walks back from the start until the stem's vertical is reached or passed. A curve point
        // there may lie at a slope of less than 0.14, about 8 degrees, from the start.
        if (!(z == 0 ? x[b] <= x[r] : x[b] >= x[r]))
            continue;
        direction(pa, s, b, &d, &cs, &sn);
        if (curve(f, b) && std::fabs(sn) >= 0.14 * std::fabs(cs))
            return 0;
        break;
    }

    // 14, 15. Measure.
    double lo = x[s], hi = x[s];
    // The width is the horizontal span of the whole run up to the foot, so a tip that bulges
    // beyond both ends still counts. The height is taken from the first segment alone.
    for (int32_t w = s, step = 0; step <= n; ++step) {
        lo = std::fmin(lo, x[w]);
        hi = std::fmax(hi, x[w]);
        if (stem_same_point(w, r, range))
            break;
        w = t.step(w, a);
    }
    const double width = hi - lo, height = std::fabs(y[s] - y[t.step(s, a)]);
    // Row 4 holds a centre and a half span: 30 and 10 accept 20 to 40. The width is always tested,
    // the height only under flag 0x4000.
    const double zc = params->width_range[4][0], zh = params->width_range[4][1];
    if (((params->flags & 0x4000) && std::fabs(height - zc) > zh) || std::fabs(width - zc) > zh)
        return 0;

    // 16. Orientation: the serif lies outside the ink of the stem.
    const int32_t o = a * ((contour_flags & 8) ? 1 : -1) * q;
    if (z == 0 ? !(x[s] > x[r] && o > 0) : !(x[r] > x[s] && o < 0))
        return 0;

    stem_mark_zone_run(&pa, range, s, r, a, counts);
    run->width = width;
    run->height = height;
    run->start = s;
    run->end = r;
    return 1;
}

int32_t stem_zone_run_at(StemPointTable *points, const StemParams *params,
                         StemSampleList *samples, StemSegmentCounts *counts, int32_t c,
                         int32_t j, int32_t e, int32_t q)
{
    StemPointArrays &pa = points->arrays;
    const StemListHeader &zones = params->fit_list;
    const double h = zones.pairs[2 * e];
    // One end of the segment within tolerance is enough, as the other may sit slightly off the
    // height.
    if (!(std::fabs(pa.y[j] - h) < params->zone_tolerance) &&
        !(std::fabs(pa.y[j + 1] - h) < params->zone_tolerance))
        return 0;
    int32_t range[2];
    stem_index_range(points->contour_last, c, range);
    const struct {
        // The base is followed outwards from both ends, backwards from j and forwards from j + 1,
        // so one segment can yield two runs.
        int32_t from, a;
    } traces[2] = {{j, -1}, {j + 1, 1}};
    for (const auto &tr : traces) {
        StemZoneRun run{};
        if (!stem_trace_zone_run(points, range, tr.from, h, params, tr.a, q,
                                 points->contour_flags[c], counts, &run))
            continue;
        if (params->flags & 0x1) {
            // The sample is the same measure that flag 0x4000 selects for the extra range test.
            const double value = (params->flags & 0x4000) ? run.height : run.width;
            if (stem_samples_add(samples, value, points->tag) != 0)
                return STEM_ERR_MEMORY;
        }
        const int32_t s = run.start;
        set_bits(&pa, range, s, PF_ZONE, true);
        // The zone code is written after the trace has set its own links, and is repeated at the
        // twin index so both copies of a contour start agree.
        stem_zone_link(&pa.point_link[s], params, e);
        if (s == range[0] || s == range[1])
            pa.point_link[s == range[0] ? range[1] : range[0]] = pa.point_link[s];
    }
    return 0;
}

int32_t stem_zone_runs(StemPointTable *points, const StemParams *params,
                       StemSampleList *samples, StemSegmentCounts *counts)
{
    // The counters are cleared ahead of the early return, so without zones they read 0 instead of
    // an older total.
    counts->zone_runs = counts->zone_runs2 = 0;
    const StemListHeader &zones = params->fit_list;
    if (!zones.pairs || !zones.flags || zones.count <= 0)
        return 0;
    StemPointArrays &pa = points->arrays;
    const double tol = params->zone_tolerance;
    for (int32_t c = 0; c < points->contour_count; ++c) {
        int32_t range[2];
        if (!stem_contour_range(points, c, range) || range[1] - range[0] < 2)
            continue;
        double ymin = 0, ymax = 0;
        stem_minmax(pa.y + range[0], range[1] - range[0] + 1, &ymin, &ymax);
        for (int32_t j = range[0]; j < range[1]; ++j) {
            // A base may rise by at most half its horizontal length: 100 across and 50 up passes,
            // 100 and 51 does not.
            if (!(std::fabs(pa.x[j] - pa.x[j + 1]) / 2 >= std::fabs(pa.y[j] - pa.y[j + 1])))
                continue;
            int32_t e = stem_find_zone(pa.y[j], &zones, tol, 2);
            // A bottom zone counts only if the contour does not reach further below it than the
            // tolerance: for height 0 and tolerance 10, ymin must be at least -10. The top test
            // mirrors this with ymax, so shapes that pass through a zone are left alone.
            if (e >= 0 && zones.pairs[2 * e] - std::fabs(tol) <= ymin)
                if (int32_t rc = stem_zone_run_at(points, params, samples, counts, c, j, e, 1))
                    return rc;
            e = stem_find_zone(pa.y[j], &zones, tol, 1);
            if (e >= 0 && ymax <= zones.pairs[2 * e] + std::fabs(tol))
                if (int32_t rc = stem_zone_run_at(points, params, samples, counts, c, j, e, -1))
                    return rc;
        }
    }
    return 0;
}
