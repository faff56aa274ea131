// The stem result table of a run.
#include "stems/stem_result.h"

#include "outline/plane_geometry.h"
#include "outline/point_types.h"
#include "stems/stem_classify.h"

#include <cmath>
#include <utility>

namespace {

// Runs before anything else in the build: add_point appends at the current count, and the early
// STEM_ERR_FULL return relies on the stem counts already being 0.
void clear_counts(StemResultTable *r)
{
    r->n_hstems = r->n_vstems = r->n_t5 = r->n_yext_linked = r->n_xext_linked = 0;
    r->n_t8 = r->n_t9 = r->n_t10 = r->n_t11 = 0;
    r->n_yext_mixed = r->n_xext_mixed = r->n_dsegs = r->n_aux15 = r->n_aux14 = 0;
    r->n_yext = r->n_xext = r->n_stems = 0;
}

// The count doubles as the next free slot of three parallel arrays, so it is advanced only after
// all three hold the new entry.
void add_point(int32_t *point, double *xs, double *ys, int32_t *count, int32_t j, double x,
               double y)
{
    point[*count] = j;
    xs[*count] = x;
    ys[*count] = y;
    ++*count;
}

// One side of the pair table, and the coordinate that measures a partner's
// length (x for horizontal pairs, y for vertical ones).
struct PairSide {
    // The columns point into the caller's pair table, so swapping through this view reorders that
    // table itself.
    int32_t count;
    int32_t *p1, *p2, *p3, *p4;
    double *x1, *y1, *x2, *y2, *x3, *y3, *x4, *y4;
    double *len_a, *len_b;
};

// Each run of pairs with the same first edge starts with its longest
// second edge.
void longest_first(const PairSide &s)
{
    // Works on one run at a time, start up to but not including end. Pairs that share a first edge
    // must already be neighbours; equal edges further apart count as separate runs.
    int32_t start = 0;
    while (start < s.count) {
        int32_t end = start + 1;
        while (end < s.count && s.p1[end] == s.p1[start] && s.p2[end] == s.p2[start])
            ++end;
        int32_t best = start;
        // The strict comparison keeps the earliest of equally long partners. Lengths 10, 30, 30
        // make the second pair best, and it trades places with the first.
        for (int32_t k = start + 1; k < end; ++k)
            if (std::fabs(s.len_a[k] - s.len_b[k]) > std::fabs(s.len_a[best] - s.len_b[best]))
                best = k;
        if (best != start) {
            // The first edge is the same throughout the run, so only the second edge's columns
            // trade places. len_a and len_b need no swap of their own, as they point to two of the
            // coordinate columns swapped here.
            std::swap(s.p3[best], s.p3[start]);
            std::swap(s.p4[best], s.p4[start]);
            std::swap(s.x3[best], s.x3[start]);
            std::swap(s.y3[best], s.y3[start]);
            std::swap(s.x4[best], s.x4[start]);
            std::swap(s.y4[best], s.y4[start]);
        }
        start = end;
    }
}

struct StemSource {
    // The common shape of the pair, segment and line tables: one column per point index and
    // coordinate. It lets add_stem copy a row without knowing which table it came from.
    const int32_t *p1, *p2, *p3, *p4;
    const double *x1, *y1, *x2, *y2, *x3, *y3, *x4, *y4;
};

void add_stem(StemResultTable *r, int32_t at, const StemSource &s, int32_t k, double width,
              int32_t type)
{
    // Row k of the source becomes row at of the result. Width and type come separately because the
    // tables differ in how the width is obtained.
    r->p1[at] = s.p1[k];
    r->p2[at] = s.p2[k];
    r->p3[at] = s.p3[k];
    r->p4[at] = s.p4[k];
    r->x1[at] = s.x1[k];
    r->y1[at] = s.y1[k];
    r->x2[at] = s.x2[k];
    r->y2[at] = s.y2[k];
    r->x3[at] = s.x3[k];
    r->y3[at] = s.y3[k];
    r->x4[at] = s.x4[k];
    r->y4[at] = s.y4[k];
    r->width[at] = width;
    r->type[at] = type;
}

// The order of the tests decides when several flags are set: corner wins over curve, and curve
// over tangent. A point with none of the three becomes kStart.
int16_t point_type(int32_t flags)
{
    return (flags & PF_CORNER)    ? kCorner
           : (flags & PF_CURVE)   ? kCurve
           : (flags & PF_TANGENT) ? kTangent
                                  : kStart;
}

}  // namespace

double stem_segment_pair_width(const double x[4], const double y[4])
{
    const float ax = (float)x[0], ay = (float)y[0], bx = (float)x[1], by = (float)y[1],
                cx = (float)x[2], cy = (float)y[2], dx = (float)x[3], dy = (float)y[3];
    // ux and uy only receive line_distance's further outputs and are not used afterwards.
    float d[4], ux = 0, uy = 0;
    line_distance(&ax, &ay, &cx, &cy, &dx, &dy, &d[0], &ux, &uy);
    line_distance(&bx, &by, &cx, &cy, &dx, &dy, &d[1], &ux, &uy);
    line_distance(&cx, &cy, &ax, &ay, &bx, &by, &d[2], &ux, &uy);
    line_distance(&dx, &dy, &ax, &ay, &bx, &by, &d[3], &ux, &uy);
    // Absolute values keep distances of opposite sign from cancelling. Parallel edges at y = 0 and
    // y = 10 give 10 four times, so the mean is 10.
    return (std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]) + std::fabs(d[3])) / 4;
}

int32_t stem_build_result(const StemPointTable *points, const StemLineTable *lines,
                          const StemSegmentTable *segments, StemPairTable *pairs,
                          StemResultTable *result)
{
    StemResultTable *r = result;
    clear_counts(r);
    const StemPointArrays &a = points->arrays;
    // Flags are read for each point, so the walk stops at the shorter of the two counts.
    const int32_t n = points->point_count < a.flag_count ? points->point_count : a.flag_count;
    for (int32_t j = 0; j < n; ++j) {
        const int32_t f = a.point_flags[j];
        const double x = a.x[j], y = a.y[j];
        // The list takes every x extremum, while the two extra counts exclude each other: a mixed
        // point is not counted as linked as well. The y test below is independent, so one point
        // can enter both lists.
        if (f & (PF_XMIN | PF_XMAX)) {
            add_point(r->xext_point, r->xext_x, r->xext_y, &r->n_xext, j, x, y);
            if (f & PF_MIXED_V)
                ++r->n_xext_mixed;
            else if (f & PF_LINKED)
                ++r->n_xext_linked;
        }
        if (f & (PF_YMIN | PF_YMAX)) {
            add_point(r->yext_point, r->yext_x, r->yext_y, &r->n_yext, j, x, y);
            if (f & PF_MIXED_H)
                ++r->n_yext_mixed;
            else if (f & PF_LINKED)
                ++r->n_yext_linked;
        }
        if (f & PF_AUX15)
            add_point(r->aux15_point, r->aux15_x, r->aux15_y, &r->n_aux15, j, x, y);
        if (f & PF_AUX14)
            add_point(r->aux14_point, r->aux14_x, r->aux14_y, &r->n_aux14, j, x, y);
        // Records a line between neighbouring flagged points only when it is neither vertical nor
        // horizontal: (0,0) to (5,8) counts, (0,0) to (5,0) does not. Three flagged points in a
        // row can give two segments sharing the middle one.
        if (j + 1 < n && (f & PF_DLINE) && (a.point_flags[j + 1] & PF_DLINE) &&
            x != a.x[j + 1] && y != a.y[j + 1]) {
            const int32_t k = r->n_dsegs++;
            r->dseg_p1[k] = j;
            r->dseg_p2[k] = j + 1;
            r->dseg_x1[k] = x;
            r->dseg_y1[k] = y;
            r->dseg_x2[k] = a.x[j + 1];
            r->dseg_y2[k] = a.y[j + 1];
        }
    }

    // Every kind counted in 64 bits: the table holds one stem per point.
    const int64_t total = (int64_t)pairs->h_count + pairs->v_count + segments->t5_count +
                          lines->t8_count + lines->t9_count + lines->t10_count +
                          lines->t11_count;
    // Negative counts are refused one by one because they could hide in the total: 12 and -4 add
    // up to 8. The lists of marked points are already filled when this returns.
    if (pairs->h_count < 0 || pairs->v_count < 0 || segments->t5_count < 0 ||
        lines->t8_count < 0 || lines->t9_count < 0 || lines->t10_count < 0 ||
        lines->t11_count < 0 || total > a.flag_count)
        return STEM_ERR_FULL;
    r->n_t5 = segments->t5_count;
    r->n_t8 = lines->t8_count;
    r->n_t9 = lines->t9_count;
    r->n_t10 = lines->t10_count;
    r->n_t11 = lines->t11_count;
    r->n_hstems = pairs->h_count;
    r->n_vstems = pairs->v_count;

    // The last two columns are the x of the second edge's ends, so longest_first measures
    // horizontal partners along x. The vertical side below passes y instead.
    PairSide h{pairs->h_count, pairs->h_p1, pairs->h_p2, pairs->h_p3, pairs->h_p4,
               pairs->h_x1,    pairs->h_y1, pairs->h_x2, pairs->h_y2, pairs->h_x3,
               pairs->h_y3,    pairs->h_x4, pairs->h_y4, pairs->h_x3, pairs->h_x4};
    PairSide v{pairs->v_count, pairs->v_p1, pairs->v_p2, pairs->v_p3, pairs->v_p4,
               pairs->v_x1,    pairs->v_y1, pairs->v_x2, pairs->v_y2, pairs->v_x3,
               pairs->v_y3,    pairs->v_x4, pairs->v_y4, pairs->v_y3, pairs->v_y4};
    // One running row number serves all groups, so each type fills a contiguous block. With 3
    // horizontal and 2 vertical pairs, type 5 starts at row 5.
    int32_t at = 0;
    // Has to come before the copy, so that the result rows carry the new order too.
    longest_first(h);
    // The width is signed: it is negative when the second edge has the smaller y.
    for (int32_t k = 0; k < h.count; ++k, ++at)
        add_stem(r, at, {h.p1, h.p2, h.p3, h.p4, h.x1, h.y1, h.x2, h.y2, h.x3, h.y3, h.x4, h.y4},
                 k, h.y3[k] - h.y1[k], 1);
    longest_first(v);
    for (int32_t k = 0; k < v.count; ++k, ++at)
        add_stem(r, at, {v.p1, v.p2, v.p3, v.p4, v.x1, v.y1, v.x2, v.y2, v.x3, v.y3, v.x4, v.y4},
                 k, v.x3[k] - v.x1[k], 2);

    const StemSegmentTable &s = *segments;
    for (int32_t k = 0; k < s.t5_count; ++k, ++at) {
        // Edge starts and ends: (x1s, y1s), (x1e, y1e), (x2s, y2s), (x2e, y2e).
        add_stem(r, at, {s.t5_p1, s.t5_p2, s.t5_p3, s.t5_p4, s.t5_x1s, s.t5_y1s, s.t5_x1e,
                         s.t5_y1e, s.t5_x2s, s.t5_y2s, s.t5_x2e, s.t5_y2e},
                 k, 0, 5);
        // The row is stored with width 0 first, then its own coordinates are read back in the
        // order P1 to P4 to work out the real width.
        const double x[4] = {r->x1[at], r->x2[at], r->x3[at], r->x4[at]};
        const double y[4] = {r->y1[at], r->y2[at], r->y3[at], r->y4[at]};
        r->width[at] = stem_segment_pair_width(x, y);
    }
    const StemLineTable &l = *lines;
    // The four line kinds differ only in their columns and type number. Their order here is the
    // order of their blocks in the result.
    const struct {
        int32_t count;
        StemSource src;
        const double *width;
        int32_t type;
    } groups[] = {
        {l.t8_count,
         {l.t8_p1, l.t8_p2, l.t8_p3, l.t8_p4, l.t8_x1s, l.t8_y1s, l.t8_x1e, l.t8_y1e, l.t8_x2s,
          l.t8_y2s, l.t8_x2e, l.t8_y2e},
         l.t8_width, 8},
        {l.t9_count,
         {l.t9_p1, l.t9_p2, l.t9_p3, l.t9_p4, l.t9_x1s, l.t9_y1s, l.t9_x1e, l.t9_y1e, l.t9_x2s,
          l.t9_y2s, l.t9_x2e, l.t9_y2e},
         l.t9_width, 9},
        {l.t10_count,
         {l.t10_p1, l.t10_p2, l.t10_p3, l.t10_p4, l.t10_x1s, l.t10_y1s, l.t10_x1e, l.t10_y1e,
          l.t10_x2s, l.t10_y2s, l.t10_x2e, l.t10_y2e},
         l.t10_width, 10},
        {l.t11_count,
         {l.t11_p1, l.t11_p2, l.t11_p3, l.t11_p4, l.t11_x1s, l.t11_y1s, l.t11_x1e, l.t11_y1e,
          l.t11_x2s, l.t11_y2s, l.t11_x2e, l.t11_y2e},
         l.t11_width, 11},
    };
    for (const auto &g : groups)
        for (int32_t k = 0; k < g.count; ++k, ++at)
            add_stem(r, at, g.src, k, g.width[k], g.type);

    // Runs once over all finished rows, whatever their type. A point index outside the flag array,
    // such as a negative one, gets kStart instead of being looked up.
    for (int32_t k = 0; k < at; ++k) {
        const int32_t p[4] = {r->p1[k], r->p2[k], r->p3[k], r->p4[k]};
        int16_t *t[4] = {r->t1, r->t2, r->t3, r->t4};
        for (int i = 0; i < 4; ++i)
            t[i][k] = p[i] >= 0 && p[i] < a.flag_count ? point_type(a.point_flags[p[i]]) : kStart;
    }
    r->n_stems = at;
    return 0;
}
