// Curve lines, straight lines and diagonal segments of an outline.
#include "stems/stem_diag_lines.h"

#include "stems/stem_classify.h"
#include "stems/stem_curve_runs.h"

#include <algorithm>
#include <cmath>

namespace {

// Extremum, bend-change and convex extremum points cut curve lines.
const int32_t kCutFlags = PF_XMIN | PF_XMAX | PF_YMIN | PF_YMAX | PF_BEND_CHANGE | PF_CONVEX;
// Points of horizontal and vertical stems keep straight lines out.
const int32_t kStemPointFlags = PF_LINKED | PF_MIXED_V | PF_MIXED_H;

bool curve(const StemPointTable *points, int32_t p)
{
    return (points->arrays.point_flags[p] & PF_CURVE) != 0;
}

// Limits the group counters to the table size of one entry per point. diag_for_each_contour stops
// at the same bound, so add does not count into a slot that clear skipped.
int32_t group_slots(const StemPointTable *points)
{
    return std::min(points->group_count, points->arrays.flag_count);
}

// Appends (a, b) of contour c to a line list.
struct LineList {
    int32_t *start, *end, *contour;
    int32_t *count;
    // The contour counters may be null, as they are for segments; the group counters are required.
    int32_t *per_contour, *per_group;
    int32_t capacity;

    // The room check comes before the first write, so a full list keeps its entries and counters
    // in step.
    int32_t add(int32_t g, int32_t c, int32_t a, int32_t b)
    {
        if (*count >= capacity)
            return STEM_ERR_FULL;
        start[*count] = a;
        end[*count] = b;
        contour[*count] = c;
        ++*count;
        if (per_contour)
            ++per_contour[c];
        ++per_group[g];
        return 0;
    }
    void clear(const StemPointTable *points)
    {
        *count = 0;
        for (int32_t c = 0; per_contour && c < points->contour_count; ++c)
            per_contour[c] = 0;
        for (int32_t g = 0; g < group_slots(points); ++g)
            per_group[g] = 0;
    }
};

double chord_length(const StemPointArrays &a, int32_t p, int32_t q)
{
    double l, ux, uy;
    stem_unit_dir_f(a.x[p], a.y[p], a.x[q], a.y[q], &l, &ux, &uy);
    return l;
}

// Length of one arc of a biarc from its chord c and signed radius r.
double arc_length(double c, double r)
{
    // The law of cosines gives the angle of the arc: chord 100 and radius -100 give a cosine of
    // 0.5, an angle of 1.047 and a length of about 104.7. Clamping keeps acos defined when
    // rounding makes the chord longer than the diameter.
    const double v = std::max(-1.0, std::min(1.0, 1 - c * c / (2 * r * r)));
    return std::fabs(r * std::acos(v));
}

}  // namespace

void diag_mark_bend_changes(StemPointTable *points, StemCoordTable *coords)
{
    int32_t *f = points->arrays.point_flags;
    diag_for_each_contour(points, [&](int32_t, int32_t, int32_t first, int32_t last) {
        int32_t start = -1;
        for (int32_t k = first + 1; k < last; ++k) {
            // The run starts at the non-curve point before its first curve point. With curve
            // points 1 to 3 between plain points 0 and 4, start is 0 and end is 4.
            if (!curve(points, k - 1) && curve(points, k))
                start = k - 1;
            if (!curve(points, k) || (curve(points, k + 1) && k + 1 != last) || start < 0)
                continue;
            const int32_t end = k + 1;
            // Bend codes are read from the stored tangents, so the whole run needs its tangents
            // before the loop below asks for the first piece.
            diag_run_tangents(points, start, end, first, last, coords);
            int32_t current = STEM_NOT_FOUND;
            for (int32_t p = start; p + 1 < end; ++p) {
                const int32_t code = diag_piece_bend(points, coords, p, p + 1);
                if (code == STEM_NOT_FOUND)
                    continue;
                // Pieces without a bend leave current as it was, so a left bend, a straight piece
                // and a right bend still count as one change. The flag goes to the end point of
                // the piece that shows the new side.
                if (current != STEM_NOT_FOUND && code != current)
                    f[p + 1] |= PF_BEND_CHANGE;
                current = code;
            }
            start = -1;
        }
    });
}

// Cuts at bend changes depend on flags that diag_mark_bend_changes sets, so it has to run first.
int32_t diag_list_curve_lines(const StemPointTable *points, StemLineTable *lines)
{
    LineList list{lines->curve_start,       lines->curve_end,       lines->curve_contour,
                  &lines->curve_count,      lines->curve_per_contour, lines->curve_per_group,
                  points->arrays.flag_count};
    list.clear(points);
    const int32_t *f = points->arrays.point_flags;
    int32_t rc = 0;
    diag_for_each_contour(points, [&](int32_t g, int32_t c, int32_t first, int32_t last) {
        int32_t open = -1;
        for (int32_t l = first + 1; l < last && rc == 0; ++l) {
            if (!curve(points, l - 1) && curve(points, l))
                open = l - 1;
            // A cut point ends one line and opens the next, so neighbouring lines share it: a run
            // from 4 to 8 with an extremum at 6 gives 4 to 6 and 6 to 8. This comes before the
            // end-of-run test, so a cut at the last curve point still leaves a final one-piece
            // line.
            if ((f[l] & kCutFlags) && open >= 0 && open < l) {
                rc = list.add(g, c, open, l);
                open = l;
            }
            if (rc == 0 && open >= 0 && curve(points, l) &&
                (!curve(points, l + 1) || l + 1 == last)) {
                rc = list.add(g, c, open, l + 1);
                open = -1;
            }
        }
    });
    return rc;
}

int32_t diag_curve_line_props(const StemPointTable *points, StemCoordTable *coords,
                              StemLineTable *lines)
{
    const StemPointArrays &a = points->arrays;
    for (int32_t i = 0; i < lines->curve_count; ++i) {
        const int32_t s = lines->curve_start[i], e = lines->curve_end[i];
        const int32_t c = lines->curve_contour[i];
        int32_t range[2];
        // Indices are checked before they reach the tables; a bad entry is rejected and the
        // remaining lines are still measured.
        if (c < 0 || c >= points->contour_count || s < 0 || e >= a.flag_count || s >= e) {
            lines->curve_reject[i] = 1;
            continue;
        }
        stem_index_range(points->contour_last, c, range);
        lines->curve_reject[i] = 0;
        double l;
        stem_unit_dir_f(a.x[s], a.y[s], a.x[e], a.y[e], &l, &lines->curve_ux[i],
                        &lines->curve_uy[i]);
        // Neighbouring lines share an end point, and the next round overwrites its tangent with
        // its own end conditions. The length must therefore be summed in this same round.
        diag_run_tangents(points, s, e, range[0], range[1], coords);
        double total = 0;
        for (int32_t k = s; k < e; ++k) {
            double jx, jy, r1, r2;
            // A piece touching a corner counts with its chord, as does one without a biarc.
            const bool corner = (a.point_flags[k] & PF_CORNER) || (a.point_flags[k + 1] & PF_CORNER);
            if (corner || diag_piece_biarc(points, coords, k, k + 1, &jx, &jy, &r1, &r2) != 0) {
                total += chord_length(a, k, k + 1);
                continue;
            }
            // The biarc is two arcs meeting at the junction, so each half is measured from its own
            // chord and radius.
            total += arc_length(std::hypot(a.x[k] - jx, a.y[k] - jy), r1) +
                     arc_length(std::hypot(jx - a.x[k + 1], jy - a.y[k + 1]), r2);
        }
        // Rejection leaves the stored length untouched, so curve_reject has to be read before
        // curve_length.
        if (total == 0)
            lines->curve_reject[i] = 1;
        else
            lines->curve_length[i] = total;
    }
    return 0;
}

int32_t diag_exclusion_list(const StemPointTable *points, StemLineTable *lines)
{
    const StemPointArrays &a = points->arrays;
    lines->excl_count = 0;
    int32_t rc = 0;
    diag_for_each_contour(points, [&](int32_t, int32_t, int32_t first, int32_t last) {
        for (int32_t p = first + 1; p < last && rc == 0; ++p) {
            // Points tied to a zone have lost PF_LINKED, which keeps their zone codes out of this
            // list of point numbers. Several dependents may name the same reference; duplicates do
            // no harm to the search.
            if (!(a.point_flags[p] & PF_LINKED))
                continue;
            if (lines->excl_count >= a.flag_count)
                rc = STEM_ERR_FULL;
            else
                lines->excl_points[lines->excl_count++] = a.point_link[p];
        }
    });
    return rc;
}

int32_t diag_list_straight_lines(const StemPointTable *points, StemLineTable *lines)
{
    // Built afresh first, because the excluded test below searches it for both ends of a line.
    if (int32_t rc = diag_exclusion_list(points, lines))
        return rc;
    LineList list{lines->straight_start,   lines->straight_end,
                  lines->straight_contour, &lines->straight_count,
                  lines->straight_per_contour, lines->straight_per_group,
                  points->arrays.flag_count};
    list.clear(points);
    const int32_t *f = points->arrays.point_flags;
    const int32_t *excl = lines->excl_points, *excl_end = excl + lines->excl_count;
    auto excluded = [&](int32_t p) {
        return (f[p] & kStemPointFlags) || std::find(excl, excl_end, p) != excl_end;
    };
    int32_t rc = 0;
    diag_for_each_contour(points, [&](int32_t g, int32_t c, int32_t first, int32_t last) {
        for (int32_t l = first + 1; l <= last && rc == 0; ++l) {
            const int32_t m = l == first + 1 ? last : l - 1;
            if (m == l || curve(points, m) || curve(points, l) || excluded(m) || excluded(l))
                continue;
            rc = list.add(g, c, m == last ? first : m, l == last ? first : l);
        }
    });
    return rc;
}

int32_t diag_straight_line_props(const StemPointTable *points, StemLineTable *lines)
{
    const StemPointArrays &a = points->arrays;
    for (int32_t i = 0; i < lines->straight_count; ++i) {
        const int32_t s = lines->straight_start[i], e = lines->straight_end[i];
        lines->straight_reject[i] = 0;
        double l;
        stem_unit_dir_f(a.x[s], a.y[s], a.x[e], a.y[e], &l, &lines->straight_ux[i],
                        &lines->straight_uy[i]);
        lines->straight_length[i] = std::fabs(l);
        // A line of exactly min_length is kept, and a rejected one still has its direction and
        // length stored.
        if (lines->straight_length[i] < lines->min_length)
            lines->straight_reject[i] = 1;
    }
    return 0;
}

int32_t diag_list_segments(const StemPointTable *points, StemSegmentTable *segments)
{
    const StemPointArrays &a = points->arrays;
    int32_t count = 0;
    LineList list{segments->seg_start, segments->seg_end, segments->seg_contour, &count,
                  nullptr,             segments->seg_per_group, a.flag_count};
    list.clear(points);
    int32_t rc = 0;
    diag_for_each_contour(points, [&](int32_t g, int32_t c, int32_t first, int32_t last) {
        for (int32_t l = first; l < last && rc == 0; ++l) {
            // For the first piece the diagonal mark is read from the closing point, while the
            // coordinates come from l itself. Pieces with equal x or equal y are exactly vertical
            // or horizontal and are left out.
            const int32_t m = l == first ? last : l;
            if (!(a.point_flags[m] & PF_DLINE) || !(a.point_flags[l + 1] & PF_DLINE) ||
                a.x[l] == a.x[l + 1] || a.y[l] == a.y[l + 1])
                continue;
            // The side is reset after add has raised count, so count - 1 is the new entry.
            if ((rc = list.add(g, c, l, l + 1)) == 0)
                segments->seg_side[count - 1] = 0;
        }
    });
    return rc;
}
