// Run marks paired per contour, and the quantized run lengths of the
// fitting modes.
#include "stems/stem_zone_runs.h"

#include "stems/stem_classify.h"
#include "stems/stem_geometry.h"
#include "stems/stem_lists.h"

#include <cmath>

namespace {

bool curve(const int32_t *f, int32_t p)
{
    return (f[p] & PF_CURVE) != 0;
}

// Moves point p by dx in x, and its twin when p is first or closing.
void move_x(StemPointArrays *a, const int32_t range[2], int32_t p, double dx)
{
    // The twin is assigned the new x rather than moved by dx, so both copies of the closing point
    // agree afterwards.
    a->x[p] += dx;
    if (p == range[0] || p == range[1])
        a->x[p == range[0] ? range[1] : range[0]] = a->x[p];
}

// The shift walk's step: c = +1 past last to first + 1, c = -1 at or below
// first to last.
int32_t shift_step(int32_t p, int32_t c, const int32_t range[2])
{
    // First and last are the same place, so going round visits only one of them. In the range 10
    // to 15, a step of +1 from 15 gives 11, and -1 from 11 gives 15.
    p += c;
    if (c > 0 && p > range[1])
        return range[0] + 1;
    if (c < 0 && p <= range[0])
        return range[1];
    return p;
}

struct RunWidths {
    // What fit_one_run needs beyond the two marks. range points to the local array of the contour
    // being scanned, so the context must not outlive that scan.
    StemPointTable *points;
    const StemParams *params;
    StemSampleList *samples;
    const StemWidthList *widths;
    const int32_t *range;
};

int32_t fit_one_run(void *context, int32_t end, int32_t start)
{
    const RunWidths &w = *static_cast<const RunWidths *>(context);
    const double *x = w.points->arrays.x;
    // c leads from end towards start along the indices, so the walk stays inside the run: start 4
    // and end 9 give -1.
    const int32_t c = start < end ? -1 : 1;
    const int32_t lo = start < end ? start : end, hi = start < end ? end : start;
    // The width is the spread of x over all points of the run, control points included, not just
    // the distance between its two marks.
    double xmin = x[lo], xmax = x[lo];
    for (int32_t p = lo + 1; p <= hi; ++p) {
        xmin = std::fmin(xmin, x[p]);
        xmax = std::fmax(xmax, x[p]);
    }
    return stem_fit_run_width(w.points, w.range, w.params, c, w.widths, start, end, xmax - xmin,
                              w.samples);
}

}  // namespace

int32_t stem_scan_run_marks(const StemPointArrays *arrays, const int32_t range[2],
                            int32_t pending[2],
                            int32_t (*fn)(void *context, int32_t end, int32_t start),
                            void *context)
{
    const int32_t *f = arrays->point_flags;
    const int32_t first = range[0], last = range[1];
    // Either window visits one of the two copies of the closing point. When the closing point ends
    // a run and the next point is absorbed, the first copy is taken, at the front of the scan.
    int32_t from = first + 1, to = last;
    if ((f[last] & PF_RUN_END) && (f[first + 1] & PF_ABSORBED)) {
        from = first;
        to = last - 1;
    }
    for (int32_t k = from; k <= to; ++k) {
        if (f[k] & PF_RUN_END) {
            // A negative slot is empty, so pending must start as -1, -1. A second mark of one kind
            // before its counterpart arrives is an error.
            if (pending[0] >= 0)
                return STEM_ERR_RUN_MARKS;
            pending[0] = k;
        }
        if (f[k] & PF_RUN_START) {
            if (pending[1] >= 0)
                return STEM_ERR_RUN_MARKS;
            pending[1] = k;
        }
        // The marks may come in either order, and one point may carry both. The slots are emptied
        // before the call, and a nonzero result from fn ends the scan.
        if (pending[0] >= 0 && pending[1] >= 0) {
            const int32_t end = pending[0], start = pending[1];
            pending[0] = pending[1] = -1;
            if (int32_t rc = fn(context, end, start))
                return rc;
        }
    }
    return 0;
}

void stem_shift_run(StemPointArrays *arrays, const int32_t range[2], int32_t start, int32_t b,
                    int32_t c, double shift, int32_t end)
{
    const double *x = arrays->x;
    const int32_t *f = arrays->point_flags;
    const int32_t n = range[1] - range[0];
    // A positive shift moves start towards end. With start at 100, end at 40 and shift 10, start
    // goes to 90.
    const double d = x[start] > x[end] ? -shift : shift;
    const double span = std::fabs(x[b] - x[start]);
    int32_t anchor = -1, p = b;
    // Curve points between b and the first non-curve point move in proportion to their distance
    // from b, so b itself stays put. With b at 40, start at 100 and d = -10, a point at 70 moves
    // by -5.
    for (int32_t k = 0; k <= n; ++k) {
        if (!curve(f, p)) {
            anchor = p;
            break;
        }
        if (stem_same_point(p, start, range))
            break;
        if (span != 0)
            move_x(arrays, range, p, d * std::fabs(x[b] - x[p]) / span);
        p = shift_step(p, c, range);
    }
    if (anchor < 0)
        return;
    // A tangent anchor other than start keeps its place, and the full shift begins one step later.
    // From there on every point up to start moves by d, which keeps their shape.
    p = (f[anchor] & PF_TANGENT) && !stem_same_point(anchor, start, range)
            ? shift_step(anchor, c, range)
            : anchor;
    for (int32_t k = 0; k <= n; ++k) {
        move_x(arrays, range, p, d);
        if (stem_same_point(p, start, range))
            break;
        p = shift_step(p, c, range);
    }
}

int32_t stem_fit_run_width(StemPointTable *points, const int32_t range[2],
                           const StemParams *params, int32_t c, const StemWidthList *widths,
                           int32_t start, int32_t end, double width, StemSampleList *samples)
{
    StemPointArrays &a = points->arrays;
    int32_t b = stem_walk_step(end, c, range);
    // If the neighbour of end is a curve point, b lies three steps from end instead of one, past
    // the curve's inner points.
    if (curve(a.point_flags, b))
        b = stem_walk_step(stem_walk_step(b, c, range), c, range);
    int32_t count = 0;
    // Without a grid there is no length to quantize to.
    if (stem_quantize_width(widths, width, params->x_factor, &count, params->flags, 1) != 0)
        return 0;
    // With x_factor 10 and a count of 3 the target is 30, so a width of 34 gives a shift of 4 and
    // a width of 28 gives -2, which lengthens the run.
    const double target = count * params->x_factor;
    // The sample is stored before any point moves, so running out of memory leaves this run
    // unchanged.
    if ((params->flags & 0x1000) && stem_samples_add(samples, target, points->tag) != 0)
        return STEM_ERR_MEMORY;
    stem_shift_run(&a, range, start, b, c, width - target, end);
    return 0;
}

int32_t stem_run_widths(StemPointTable *points, const StemParams *params,
                        StemSampleList *samples, const StemWidthList *widths)
{
    int32_t pending[2] = {-1, -1};
    for (int32_t c = 0; c < points->contour_count; ++c) {
        int32_t range[2];
        // A contour needs at least three entries, its closing point included. An error later on
        // leaves the runs fitted so far as they are.
        if (!stem_contour_range(points, c, range) || range[1] - range[0] < 2)
            continue;
        RunWidths context{points, params, samples, widths, range};
        if (int32_t rc =
                stem_scan_run_marks(&points->arrays, range, pending, fit_one_run, &context))
            return rc;
    }
    return 0;
}
