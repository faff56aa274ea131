// Interior probe and width sampling of candidate diagonal stems.
#include "stems/stem_probe.h"

#include "outline/outline_geometry.h"
#include "outline/plane_geometry.h"
#include "outline/point_arrays.h"
#include "outline/point_types.h"
#include "outline/zyvmalloc.h"
#include "stems/stem_classify.h"
#include "stems/stem_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

const float kPiDegrees = 3.1415f;

float edge_angle(float dx, float dy)
{
    return std::atan2(dy, dx) * 180.0f / kPiDegrees;
}

// The first matching flag wins, so a contour start that is also a curve is typed as a start. A
// point with none of the flags counts as a corner.
int16_t type_of_flags(int32_t f)
{
    if (f & PF_START)
        return kStart;
    if (f & PF_CORNER)
        return kCorner;
    if (f & PF_CURVE)
        return kCurve;
    if (f & PF_TANGENT)
        return kTangent;
    return kCorner;
}

// The shrunk box of a probe: empty when the probe spans less than 0.2 in x
// or y, so its own end points never count.
struct ProbeBox {
    // A probe from (0, 0) to (50, 30) keeps 0.1 to 49.9 in x and 0.1 to 29.9 in y. A level probe
    // at y 40 gets ylo 40.1 above yhi 39.9, so holds rejects every point.
    float xlo, xhi, ylo, yhi;
    ProbeBox(float ax, float ay, float bx, float by)
        : xlo(std::fmin(ax, bx) + 0.1f), xhi(std::fmax(ax, bx) - 0.1f),
          ylo(std::fmin(ay, by) + 0.1f), yhi(std::fmax(ay, by) - 0.1f)
    {
    }
    bool holds(float x, float y) const { return x >= xlo && x <= xhi && y >= ylo && y <= yhi; }
};

// Crossings of the probe a->b with the whole outline inside its box.
int32_t probe_outline(const DiagWorkCopy &copy, float ax, float ay, float bx, float by)
{
    // The view borrows the arrays of copy, so building it for each probe copies no points.
    const DiagOutlineF o = diag_copy_view(copy);
    const ProbeBox box(ax, ay, bx, by);
    int32_t total = 0;
    for (int32_t c = 0; c < copy.contour_count; ++c) {
        int32_t labels[kDiagCrossingCapacity];
        float cx[kDiagCrossingCapacity], cy[kDiagCrossingCapacity];
        int32_t count = 0, status = 0;
        // The count must start at zero because crossings are appended from it. The status is not
        // consulted: an empty contour adds nothing, and a full buffer still contributes what it
        // recorded.
        diag_probe_contour(o, copy.contour_first[c], copy.contour_last[c], ax, ay, bx, by, labels,
                           cx, cy, kDiagCrossingCapacity, &count, &status);
        for (int32_t i = 0; i < count; ++i)
            if (box.holds(cx[i], cy[i]))
                ++total;
    }
    return total;
}

// Orders p3, p4 to run the way p1, p2 runs.
void orient_second_edge(const DiagWorkCopy &copy, int32_t p1, int32_t p2, int32_t *p3,
                        int32_t *p4)
{
    // Point numbers start at 1 here, hence the - 1 on each array access. Both probes rely on this
    // order, since samples at equal fractions face each other only when the edges run the same
    // way.
    const float *x = copy.xs, *y = copy.ys;
    if (diag_opposite(x[p2 - 1] - x[p1 - 1], y[p2 - 1] - y[p1 - 1], x[*p4 - 1] - x[*p3 - 1],
                      y[*p4 - 1] - y[*p3 - 1])) {
        const int32_t t = *p3;
        *p3 = *p4;
        *p4 = t;
    }
}

bool valid_point(const DiagWorkCopy &copy, int32_t p)
{
    return p >= 1 && p <= copy.point_count;
}

// Eleven samples of one edge whose pieces (from its lower point number)
// have the given arc lengths.
void edge_samples(const DiagOutlineF &o, const DiagEdgeF &e, float *sx, float *sy)
{
    // Piece k joins points k and k + 1, so lengths are stored from the lower number whichever way
    // the edge is walked. The caller must ensure that n does not exceed kDiagSamplePieces.
    const int32_t lo = e.first < e.last ? e.first : e.last;
    const int32_t n = e.first < e.last ? e.last - e.first : e.first - e.last;
    const bool backward = e.first > e.last;
    sx[0] = o.xs[e.first - 1];
    sy[0] = o.ys[e.first - 1];
    sx[10] = o.xs[e.last - 1];
    sy[10] = o.ys[e.last - 1];
    float total = 0.0f;
    for (int32_t i = 0; i < n; ++i)
        total += e.lengths[i];
    // Pieces without any length count alike rather than divide by zero.
    const bool even = !(total > 0.0f);
    // Each entry is the share of the total length reached at the end of its piece; lengths 30 and
    // 70 give 0.3 and 1.0.
    float fractions[kDiagSamplePieces];
    float sum = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        sum += e.lengths[i];
        fractions[i] = even ? (float)(i + 1) / (float)n : sum / total;
    }
    float t = 0.0f;
    for (int32_t j = 1; j <= 9; ++j) {
        t += 0.1f;
        // t grows from the lower point number, while slot 0 belongs to e.first. A backward edge
        // therefore fills its slots from 9 down to 1.
        const int32_t at = backward ? 10 - j : j;
        // An edge whose two ends are one point has no pieces, so all samples repeat that point.
        if (n == 0) {
            sx[at] = sx[0];
            sy[at] = sy[0];
            continue;
        }
        // Stops at the first piece whose end reaches t. The n - 1 limit keeps k valid if rounding
        // leaves the last fraction below t.
        int32_t k = 0;
        while (k < n - 1 && fractions[k] < t)
            ++k;
        // Turns t into a position within piece k. For lengths 30 and 70 at t = 0.2, local is 1 -
        // (100 / 30) * (0.3 - 0.2), about 0.67, which is 20 of the first 30 units. A piece without
        // length yields its end.
        const float len = even ? 1.0f : e.lengths[k];
        const float scale = even ? (float)n : total / len;
        const float local = len > 0.0f ? 1.0f - scale * (fractions[k] - t) : 1.0f;
        diag_piece_point_at(lo + k, e.contour_first, e.contour_last, local, o, &sx[at], &sy[at]);
    }
}

}  // namespace

// On success the caller owns the arrays and releases them with diag_copy_free; on failure they are
// already released.
int32_t diag_copy_build(const StemPointTable *points, const StemCoordTable *coords,
                        DiagWorkCopy *copy)
{
    *copy = DiagWorkCopy{};
    const StemPointArrays &a = points->arrays;
    // The smaller count is used so that neither the flags nor the coordinates are read past their
    // end.
    const int32_t n = a.flag_count < a.coord_count ? a.flag_count : a.coord_count;
    const int32_t contours = points->contour_count;
    if (n < 0 || contours < 0 || contours > n)
        return STEM_ERR_FULL;
    copy->types = static_cast<int16_t *>(stem_zeroed_array(n, sizeof(int16_t)));
    // The order matters: from index 2 on, these arrays line up with sources below, which the copy
    // loop addresses as i + 2.
    float **arrays[] = {&copy->xs,       &copy->ys,       &copy->tan_x,
                        &copy->tan_y,    &copy->tan_work, &copy->chord_ux,
                        &copy->chord_uy, &copy->chord_len};
    bool ok = copy->types != nullptr;
    // After one failed allocation the rest are skipped and stay null from the initial reset, which
    // leaves a state diag_copy_free can take.
    for (float **p : arrays)
        ok = ok && (*p = static_cast<float *>(stem_zeroed_array(n, sizeof(float)))) != nullptr;
    ok = ok &&
         (copy->contour_first = static_cast<int32_t *>(stem_zeroed_array(contours, 4))) &&
         (copy->contour_last = static_cast<int32_t *>(stem_zeroed_array(contours, 4)));
    if (!ok) {
        diag_copy_free(copy);
        return STEM_ERR_MEMORY;
    }
    copy->point_count = n;
    copy->contour_count = contours;
    const double *sources[] = {coords->tan_x,    coords->tan_y,    coords->tan_work,
                               coords->chord_ux, coords->chord_uy, coords->chord_len};
    // Tangent and chord data are optional. If the table is too short or a source is null, the
    // matching arrays keep their zeros.
    const bool have_coords = coords->count >= n;
    for (int32_t j = 0; j < n; ++j) {
        copy->types[j] = type_of_flags(a.point_flags[j]);
        copy->xs[j] = (float)a.x[j];
        copy->ys[j] = (float)a.y[j];
        for (int i = 0; have_coords && i < 6; ++i)
            if (sources[i])
                (*arrays[i + 2])[j] = (float)sources[i][j];
    }
    for (int32_t c = 0; c < contours; ++c) {
        int32_t r[2];
        stem_index_range(points->contour_last, c, r);
        // Ranges become 1-based, so 0 to 11 turns into 1 to 12. One that does not fit the copied
        // points becomes 1 to 0, which diag_probe_contour reports as empty.
        const bool inside = r[0] >= 0 && r[1] < n;
        copy->contour_first[c] = inside ? r[0] + 1 : 1;
        copy->contour_last[c] = inside ? r[1] + 1 : 0;
    }
    return 0;
}

// Also serves the failure path of diag_copy_build, where some arrays were never allocated. The
// counts are reset so that loops over the copy find nothing.
void diag_copy_free(DiagWorkCopy *copy)
{
    free_and_null(&copy->types);
    for (float **p : {&copy->xs, &copy->ys, &copy->tan_x, &copy->tan_y, &copy->tan_work,
                      &copy->chord_ux, &copy->chord_uy, &copy->chord_len})
        free_and_null(p);
    free_and_null(&copy->contour_first);
    free_and_null(&copy->contour_last);
    copy->point_count = copy->contour_count = 0;
}

// Lends the arrays without copying them, so the view must not be used after diag_copy_free. The
// initializers follow the member order of DiagOutlineF.
DiagOutlineF diag_copy_view(const DiagWorkCopy &copy)
{
    return DiagOutlineF{copy.types,    copy.xs,       copy.ys,       copy.tan_x,    copy.tan_y,
                        copy.tan_work, copy.chord_ux, copy.chord_uy, copy.chord_len};
}

int32_t diag_segment_probe(const StemPointTable *points, const StemCoordTable *coords,
                           int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t *crossings)
{
    *crossings = 0;
    DiagWorkCopy copy;
    if (int32_t rc = diag_copy_build(points, coords, &copy))
        return rc;
    // This status is not passed on: an invalid point number ends as 0 crossings with result 0,
    // whereas diag_curved_probe turns it into STEM_NOT_FOUND.
    int32_t status = 0;
    diag_straight_probe(copy, p1 + 1, p2 + 1, p3 + 1, p4 + 1, crossings, &status);
    diag_copy_free(&copy);
    return 0;
}

int32_t diag_curved_probe(const StemPointTable *points, const StemCoordTable *coords,
                          int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t *width,
                          int32_t *crossings)
{
    *crossings = 0;
    *width = 0;
    DiagWorkCopy copy;
    if (int32_t rc = diag_copy_build(points, coords, &copy))
        return rc;
    // The working routines count points from 1 and the callers from 0, hence the + 1 on all four
    // arguments.
    int32_t status = 0;
    diag_curved_width(copy, p1 + 1, p2 + 1, p3 + 1, p4 + 1, crossings, width, &status);
    diag_copy_free(&copy);
    return status != 0 ? STEM_NOT_FOUND : 0;
}

void diag_straight_probe(const DiagWorkCopy &copy, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                         int32_t *crossings, int32_t *status)
{
    *crossings = 0;
    *status = 0;
    for (int32_t p : {p1, p2, p3, p4})
        if (!valid_point(copy, p)) {
            *status = 1;
            return;
        }
    orient_second_edge(copy, p1, p2, &p3, &p4);
    const float *x = copy.xs, *y = copy.ys;
    float t = 0.0f;
    // Nine probes join equal fractions 0.1 to 0.9 of the two edges. The ends are left out, and the
    // crossings of all nine are summed.
    for (int32_t s = 2; s <= 10; ++s) {
        t += 0.1f;
        const float ax = x[p1 - 1] + t * (x[p2 - 1] - x[p1 - 1]);
        const float ay = y[p1 - 1] + t * (y[p2 - 1] - y[p1 - 1]);
        const float bx = x[p3 - 1] + t * (x[p4 - 1] - x[p3 - 1]);
        const float by = y[p3 - 1] + t * (y[p4 - 1] - y[p3 - 1]);
        *crossings += probe_outline(copy, ax, ay, bx, by);
    }
}

void diag_curved_width(const DiagWorkCopy &copy, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                       int32_t *crossings, int32_t *width, int32_t *status)
{
    *crossings = 0;
    *width = 0;
    *status = 0;
    for (int32_t p : {p1, p2, p3, p4})
        if (!valid_point(copy, p)) {
            *status = 1;
            return;
        }
    orient_second_edge(copy, p1, p2, &p3, &p4);
    const int32_t ends[2][2] = {{p1, p2}, {p3, p4}};
    const DiagOutlineF o = diag_copy_view(copy);
    // The edges keep pointers into these rows, so the arrays must live until the samples are
    // taken.
    float lengths[2][kDiagSamplePieces];
    float total[2] = {0.0f, 0.0f};
    DiagEdgeF edges[2];
    for (int e = 0; e < 2; ++e) {
        const int32_t lo = std::min(ends[e][0], ends[e][1]), hi = std::max(ends[e][0], ends[e][1]);
        // Checked before the loop below, which would otherwise write past the end of the row.
        if (hi - lo > kDiagSamplePieces) {
            *status = 1;
            return;
        }
        for (int32_t k = lo; k < hi; ++k) {
            lengths[e][k - lo] = diag_piece_arc_length(k, o);
            total[e] += lengths[e][k - lo];
        }
        int32_t st = 0;
        edges[e] = DiagEdgeF{ends[e][0], ends[e][1], 0, 0, lengths[e]};
        // The contour is looked up from the first end alone and then used for the whole edge.
        diag_contour_of_point(copy.types, copy.point_count, ends[e][0], &edges[e].contour_first,
                              &edges[e].contour_last, &st);
        if (st != 0) {
            *status = 1;
            return;
        }
    }
    float sx[2][11], sy[2][11];
    diag_arc_samples(o, edges, sx, sy, status);
    if (*status != 0)
        return;
    // Reference samples on the shorter edge, each against its nearest
    // sample on the other.
    const int r = total[0] > total[1] ? 1 : 0, other = 1 - r;
    // The width is the mean of the eleven shortest distances, rounded to a whole number: a sum of
    // 893 gives 81.18 and thus 81.
    float sum = 0.0f;
    for (int32_t s = 0; s < 11; ++s) {
        int32_t best = 0;
        float dmin = diag_distance(sx[r][s], sy[r][s], sx[other][0], sy[other][0]);
        for (int32_t q = 1; q < 11; ++q) {
            const float d = diag_distance(sx[r][s], sy[r][s], sx[other][q], sy[other][q]);
            // The strict comparison keeps the earlier sample when two are equally near.
            if (d < dmin) {
                dmin = d;
                best = q;
            }
        }
        sum += dmin;
        *crossings += probe_outline(copy, sx[r][s], sy[r][s], sx[other][best], sy[other][best]);
    }
    *width = round_half_away(sum / 11.0f);
}

// Appends to the output arrays from *count, which the caller sets beforehand. The probe is treated
// as an endless line here: crossings are limited to the outline piece, and probe_outline applies
// the probe's own limits.
void diag_probe_contour(const DiagOutlineF &o, int32_t first, int32_t last, float ax, float ay,
                        float bx, float by, int32_t *labels, float *cx, float *cy,
                        int32_t capacity, int32_t *count, int32_t *status)
{
    *status = 0;
    if (last - first <= 0) {
        *status = DIAG_PROBE_EMPTY;
        return;
    }
    // The first point stands for the closing point, whose type it takes.
    auto type = [&](int32_t k) { return k == first ? o.types[last - 1] : o.types[k - 1]; };
    // Returns false when the buffer is full. The status it sets ends the piece loop, and crossings
    // already stored remain valid.
    auto record = [&](float x, float y, int32_t piece) {
        if (*count >= capacity) {
            *status = DIAG_PROBE_FULL;
            return false;
        }
        labels[*count] = piece;
        cx[*count] = x;
        cy[*count] = y;
        ++*count;
        return true;
    };
    // Piece k runs from point k to k + 1. No piece joins last back to first, so the contour has to
    // repeat its starting place as its last point.
    for (int32_t k = first; k < last && *status == 0; ++k) {
        const float x0 = o.xs[k - 1], y0 = o.ys[k - 1], x1 = o.xs[k], y1 = o.ys[k];
        if (type(k) == kCurve || type(k + 1) == kCurve) {
            const float t0x = o.tan_x[k - 1], t0y = o.tan_y[k - 1];
            // A corner has one tangent on each side. tan_x and tan_y serve the piece that leaves
            // it, so the arriving piece reads the pair in tan_work: for k = 5 these are entries 3
            // and 4. The test on k keeps the index from going below zero.
            const bool corner = type(k + 1) == kCorner && k >= 2;
            const float t1x = corner ? o.tan_work[k - 2] : o.tan_x[k];
            const float t1y = corner ? o.tan_work[k - 1] : o.tan_y[k];
            float jx, jy, r1, c1x, c1y, r2, c2x, c2y;
            int32_t failed = 0;
            tangent_circles(&x0, &y0, &t0x, &t0y, &x1, &y1, &t1x, &t1y, &jx, &jy, &r1, &c1x, &c1y,
                            &r2, &c2x, &c2y, &failed);
            // The curve is treated as two arcs that meet at (jx, jy). When no such circles are
            // found, control drops to the straight test and the chord stands in for the curve.
            if (!failed) {
                const float arcs[2][7] = {{c1x, c1y, r1, x0, y0, jx, jy},
                                          {c2x, c2y, r2, jx, jy, x1, y1}};
                for (const float *arc : arcs) {
                    float p[4];
                    // Results other than 1 are passed over; a touching line returns 2 and fills
                    // just the first point.
                    if (diag_line_circle(arc[0], arc[1], arc[2], ax, ay, bx, by, &p[0], &p[1],
                                         &p[2], &p[3]) != 1)
                        continue;
                    // The circle is complete but the piece covers part of it, so a crossing must
                    // fall in the box spanned by the arc's two ends.
                    for (int i = 0; i < 2; ++i)
                        if (diag_in_box(p[2 * i], p[2 * i + 1], arc[3], arc[4], arc[5], arc[6]) ==
                                0 &&
                            !record(p[2 * i], p[2 * i + 1], k))
                            break;
                    if (*status != 0)
                        break;
                }
                // Keeps a piece handled as arcs from being tested again as a chord.
                continue;
            }
        }
        float x, y;
        if (diag_line_line(x0, y0, x1, y1, ax, ay, bx, by, &x, &y) == 0 &&
            diag_in_box(x, y, x0, y0, x1, y1) == 0)
            record(x, y, k);
    }
    // One crossing found on both sides of a point counts once.
    int32_t i = 0;
    while (i + 1 < *count) {
        if (std::abs(labels[i + 1] - labels[i]) == 1 &&
            diag_distance(cx[i], cy[i], cx[i + 1], cy[i + 1]) < 1.0f) {
            // The merged entry keeps the earlier position but takes the later label, and i stays
            // put. Labels 4, 5, 6 lying close together thus merge to 5 and then to 6.
            labels[i] = labels[i + 1];
            const int32_t rest = *count - i - 2;
            diag_move_ints(labels + i + 2, rest, labels + i + 1);
            move_floats(cx + i + 2, &rest, cx + i + 1);
            move_floats(cy + i + 2, &rest, cy + i + 1);
            --*count;
        } else {
            ++i;
        }
    }
}

void diag_arc_samples(const DiagOutlineF &o, const DiagEdgeF edges[2], float sx[2][11],
                      float sy[2][11], int32_t *status)
{
    *status = 0;
    // Both edges are checked before either is sampled, so a failure leaves the sample arrays
    // untouched.
    for (int e = 0; e < 2; ++e)
        if (std::abs(edges[e].last - edges[e].first) > kDiagSamplePieces) {
            *status = 1;
            return;
        }
    for (int e = 0; e < 2; ++e)
        edge_samples(o, edges[e], sx[e], sy[e]);
}

void diag_contour_of_point(const int16_t *types, int32_t n, int32_t p, int32_t *first,
                           int32_t *last, int32_t *status)
{
    *status = 1;
    if (p < 1 || p > n)
        return;
    // Walks back to the nearest start, which is p itself if p is one. The remainder by 100
    // compares just the last two digits of the type. With no start found, first and last stay
    // unset.
    int32_t f = p;
    while (f >= 1 && types[f - 1] % 100 != kStart)
        --f;
    if (f < 1)
        return;
    // Begins after p so that a start at p is not taken for the next contour. With starts at 1 and
    // 13, p = 7 gives 1 to 12.
    int32_t l = p + 1;
    while (l <= n && types[l - 1] % 100 != kStart)
        ++l;
    *first = f;
    *last = l - 1;
    *status = 0;
}

// Returns 0 for no crossing or degenerate input, 1 for two crossings and 2 for a touching line,
// where x2 and y2 are not written.
int32_t diag_line_circle(float cx, float cy, float r, float ax, float ay, float bx, float by,
                         float *x1, float *y1, float *x2, float *y2)
{
    const float dx = bx - ax, dy = by - ay;
    if (std::fabs(r) < 0.1f || (std::fabs(dx) < 0.1f && std::fabs(dy) < 0.1f))
        return 0;
    // The line as a function of its dominant axis u: v = v0 + m (u - u0).
    const bool steep = std::fabs(dy) > std::fabs(dx);
    const float u0 = steep ? ay : ax, v0 = steep ? ax : ay;
    const float cu = steep ? cy : cx, cv = steep ? cx : cy;
    // Dividing by the larger component keeps m within -1 to 1, and that component is at least 0.1
    // after the check above.
    const float m = steep ? dx / dy : dy / dx;
    const float q = 1.0f + m * m;
    const float e = v0 + m * (cu - u0) - cv; // line minus centre along v at u = cu
    const float d2 = e * e / q;
    // The band on the squared distance amounts to about 0.1 either side of the radius: for r = 50
    // it spans 2490 to 2510, or distances from 49.9 to 50.1.
    const float rr = r * r, band = 0.2f * std::fabs(r);
    if (d2 > rr + band)
        return 0;
    // Foot of the perpendicular from the centre.
    const float fu = cu - m * e / q, fv = cv + e / q;
    if (d2 > rr - band) {
        *x1 = steep ? fv : fu;
        *y1 = steep ? fu : fv;
        return 2;
    }
    // Half the chord, measured along u. With r = 5, d2 = 9 and m = 0 the crossings lie 4 either
    // side of the foot.
    const float h = std::sqrt((rr - d2) / q);
    const float pu[2] = {fu + h, fu - h}, pv[2] = {fv + m * h, fv - m * h};
    *x1 = steep ? pv[0] : pu[0];
    *y1 = steep ? pu[0] : pv[0];
    *x2 = steep ? pv[1] : pu[1];
    *y2 = steep ? pu[1] : pv[1];
    return 1;
}

int32_t diag_line_line(float x1, float y1, float x2, float y2, float ax, float ay, float bx,
                       float by, float *x, float *y)
{
    const float d1x = x2 - x1, d1y = y2 - y1, d2x = bx - ax, d2y = by - ay;
    if ((d1x == 0.0f && d1y == 0.0f) || (d2x == 0.0f && d2y == 0.0f))
        return 1;
    const bool steep1 = std::fabs(d1y) > std::fabs(d1x), steep2 = std::fabs(d2y) > std::fabs(d2x);
    // Slopes are comparable when both are taken over the same dominant axis. Lines with different
    // ones get just the exact zero test on cross.
    if (steep1 == steep2) {
        const float m1 = steep1 ? d1x / d1y : d1y / d1x, m2 = steep2 ? d2x / d2y : d2y / d2x;
        if (std::fabs(m1 - m2) < 0.00001f)
            return 1;
    }
    const float cross = d1x * d2y - d1y * d2x;
    if (cross == 0.0f)
        return 1;
    // t is the position along the first line and is not limited to 0 to 1, so callers test the
    // piece themselves. For (0, 0) to (10, 0) against (4, -5) to (4, 5), t is 40 / 100 = 0.4 and x
    // is 4.
    const float t = ((ax - x1) * d2y - (ay - y1) * d2x) / cross;
    *x = x1 + t * d1x;
    *y = y1 + t * d1y;
    return 0;
}

int32_t diag_in_box(float x, float y, float ax, float ay, float bx, float by)
{
    // The borders count as inside and there is no slack. A level or upright piece still passes, as
    // diag_line_line adds exactly zero to its constant coordinate.
    const bool in = x >= std::fmin(ax, bx) && x <= std::fmax(ax, bx) && y >= std::fmin(ay, by) &&
                    y <= std::fmax(ay, by);
    return in ? 0 : 1;
}

float diag_distance(float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    return std::sqrt(dx * dx + dy * dy);
}

void diag_move_ints(const int32_t *source, int32_t n, int32_t *destination)
{
    // The sign of n picks the copy order for overlapping ranges. A positive count goes upwards, as
    // needed when closing a gap; -3 copies entries 2, 1, 0, as needed when moving up. Zero copies
    // nothing.
    if (n > 0)
        for (int32_t i = 0; i < n; ++i)
            destination[i] = source[i];
    else
        for (int32_t i = -n - 1; i >= 0; --i)
            destination[i] = source[i];
}

bool diag_opposite(float dx1, float dy1, float dx2, float dy2)
{
    // The difference is folded into -180 to 180 first: 170 and -170 differ by 340, which becomes
    // -20 and is not opposite. An exact right angle comes out just above 90 through kPiDegrees and
    // counts as opposite.
    float d = edge_angle(dx1, dy1) - edge_angle(dx2, dy2);
    if (d > 180.0f)
        d -= 360.0f;
    else if (d < -180.0f)
        d += 360.0f;
    return std::fabs(d) > 90.0f;
}
