// Diagonal-stem width change: the request, the shift of each edge line and
// the moving of one line with its neighbouring points.
#include "stems/stem_ecd.h"

#include "outline/point_types.h"
#include "stems/stem_geometry.h"

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

struct Vec {
    double x, y;
};

// Positive when b is turned counter-clockwise from a with y up, zero when they are parallel; for
// unit vectors it is the sine of the angle.
double cross(Vec a, Vec b)
{
    return a.x * b.y - a.y * b.x;
}

Vec at(const EcdPoint *pts, int32_t i)
{
    return {pts[i].x, pts[i].y};
}

// Signed distances of the end points of line l from line m along m's
// normal; with unmoved set the coordinates come from the point table.
float width_between(const EcdLine &l, const EcdLine &m, const EcdPoint *pts,
                    const StemPointTable *points, bool m_unmoved)
{
    // Measured along the normal of the longer line.
    const bool m_longer = m.length >= l.length;
    // On equal lengths m is the base. The longer line is preferred because its direction suffers
    // less from a small displacement of an end.
    const EcdLine &base = m_longer ? m : l;
    const EcdLine &other = m_longer ? l : m;
    // m_unmoved is for a line already moved by an earlier entry: the point table still has its old
    // coordinates, so the width before the change can be measured. The address comparison finds m
    // whether it became base or other.
    auto pos = [&](const EcdLine &line, int32_t i) -> Vec {
        if (m_unmoved && &line == &m)
            return {points->arrays.x[i], points->arrays.y[i]};
        return at(pts, i);
    };
    const Vec o = pos(base, base.start);
    const Vec n = {-base.uy, base.ux};
    const Vec p1 = pos(other, other.start), p2 = pos(other, other.end);
    const double d1 = (p1.x - o.x) * n.x + (p1.y - o.y) * n.y;
    const double d2 = (p2.x - o.x) * n.x + (p2.y - o.y) * n.y;
    // The sign is dropped from each distance before averaging, so 78 and -82 give a width of 80.
    return ((float)std::fabs(d1) + (float)std::fabs(d2)) / 2;
}

// The ring runs from first to last - 1, since last is the closing copy of first. With first 10 and
// last 20, the point after 19 is 10 and the one before 10 is 19.
int32_t ring_next(int32_t i, int32_t first, int32_t last, int32_t dir)
{
    if (dir > 0)
        return i + 1 >= last ? first : i + 1;
    return i <= first ? last - 1 : i - 1;
}

// Curve points with curve neighbours that are strict extrema get type 114.
void mark_extrema(EcdPoint *pts, int32_t first, int32_t last)
{
    for (int32_t i = first; i < last; ++i) {
        if (pts[i].type != kCurve)
            continue;
        const int32_t p = ring_next(i, first, last, -1), n = ring_next(i, first, last, 1);
        // The previous point may have been marked earlier in this same pass, so type 114 still
        // counts as a curve point there.
        if ((pts[p].type != kCurve && pts[p].type != 114) || pts[n].type != kCurve)
            continue;
        const EcdPoint &a = pts[p], &b = pts[i], &c = pts[n];
        // The comparisons are strict, so a point level with a neighbour in x or y is no extremum
        // in that coordinate.
        const bool ex = (b.x < a.x && b.x < c.x) || (b.x > a.x && b.x > c.x) ||
                        (b.y < a.y && b.y < c.y) || (b.y > a.y && b.y > c.y);
        if (ex)
            pts[i].type = 114;
    }
}

void unmark_extrema(EcdPoint *pts, int32_t first, int32_t last)
{
    for (int32_t i = first; i <= last; ++i)
        if (pts[i].type == 114)
            pts[i].type = kCurve;
}

// Zero counts as positive.
double sgn(double v)
{
    return v < 0 ? -1 : 1;
}

// Drags the curve stretch that starts at point from along the contour
// (direction dir) with a line end that sat at p and moves by h along the
// line's normal; the stretch fades out at the first point that is not a
// plain curve point.
void drag_stretch(EcdPoint *pts, const EcdLine &line, int32_t from, int32_t dir, Vec p, double h)
{
    const int32_t first = line.first_point, last = line.last_point;
    // The temporary marks make the walk below stop at curve extrema as well as at points of other
    // types. They must be gone before returning, because the rest of the module expects the plain
    // curve type.
    mark_extrema(pts, first, last);
    std::vector<int32_t> stretch;
    int32_t i = from, w = -1;
    // The step limit ends the walk on a contour of nothing but unmarked curve points. Then w stays
    // -1 and no point is dragged.
    for (int32_t steps = 0; steps < last - first; ++steps) {
        if (pts[i].type != kCurve) {
            w = i;
            break;
        }
        stretch.push_back(i);
        i = ring_next(i, first, last, dir);
    }
    if (w >= 0) {
        const Vec wp = at(pts, w);
        // These spans are taken before a point moves, so all points of the stretch are scaled by
        // the same lengths. Points reaching further from p than w does widen them.
        double lx = std::fabs(wp.x - p.x), ly = std::fabs(wp.y - p.y);
        for (int32_t m : stretch) {
            lx = std::fmax(lx, std::fabs(pts[m].x - p.x));
            ly = std::fmax(ly, std::fabs(pts[m].y - p.y));
        }
        // With this sign the displacement in the loop equals h times the normal that ecd_move_line
        // chose for the orientation.
        const double sigma = line.orientation == -1 ? -1 : 1;
        const double sx = sgn(wp.x - p.x), sy = sgn(wp.y - p.y);
        for (int32_t m : stretch) {
            // The weight is the remaining distance to w over the span, separately in x and y. With
            // p at x = 0, w at x = 100 and a point at x = 25, the point takes 0.75 of the shift in
            // x, while w itself stays in place. A zero span is skipped to avoid dividing by it.
            if (lx > 0)
                pts[m].x += h * sigma * line.uy * (wp.x - pts[m].x) * sx / lx;
            if (ly > 0)
                pts[m].y += -h * sigma * line.ux * (wp.y - pts[m].y) * sy / ly;
            // The closing copy lies outside the ring and is never in the stretch, so it is updated
            // along with the first point.
            if (m == first) {
                pts[last].x = pts[m].x;
                pts[last].y = pts[m].y;
            }
        }
    }
    unmark_extrema(pts, first, last);
}

// New position of line end e (neighbour nb on the side dir).
Vec move_end(EcdPoint *pts, const EcdLine &line, int32_t e, int32_t dir, Vec n, double h)
{
    const int32_t first = line.first_point, last = line.last_point;
    // The closing point is outside the ring, so the search for its neighbour starts from first.
    const int32_t nb = ring_next(e == last ? first : e, first, last, dir);
    const Vec p = at(pts, e);
    const Vec u = {line.ux, line.uy};
    // Next to a curve the end moves straight along the normal and the curve follows. Otherwise the
    // end slides along its neighbouring edge, and the neighbour stays where it is.
    if (pts[nb].type == kCurve) {
        drag_stretch(pts, line, nb, dir, p, h);
        return {p.x + h * n.x, p.y + h * n.y};
    }
    Vec d = {pts[nb].x - p.x, pts[nb].y - p.y};
    const double dl = std::hypot(d.x, d.y);
    if (dl <= 0)
        return p;
    d = {d.x / dl, d.y / dl};
    // Below a sine of 0.1, about 5.7 degrees, the two edges are so nearly parallel that their
    // intersection would run far away, so the end stays. Above it the slide is at most ten times
    // the shift.
    if (std::fabs(cross(u, d)) < 0.1)
        return p;
    // The shifted line p + h n + t u meets p + s d at s = h (n x u) / (d x u).
    const double s = h * cross(n, u) / cross(d, u);
    return {p.x + s * d.x, p.y + s * d.y};
}

} // namespace

int32_t ecd_check(const int32_t *kind, const float *value)
{
    const double v = *value;
    switch (*kind & 3) {
    case 0:
        // The negated comparison also catches NaN, which fails every ordering test; infinity needs
        // the separate check.
        if (!(v > 0.0) || !std::isfinite(v))
            return ECD_ERR_DATA;
        // A factor within one percent of 1 counts as no change, so 1.005 ends the request without
        // touching a point.
        return v >= 0.99 && v <= 1.01 ? ECD_NOTHING : ECD_OK;
    case 1:
        return v > 0.0 && v < 15000.0 ? ECD_OK : ECD_ERR_DATA;
    case 2:
        if (!(v > -15000.0 && v < 15000.0))
            return ECD_ERR_DATA;
        return v >= -0.01 && v <= 0.01 ? ECD_NOTHING : ECD_OK;
    default:
        return ECD_OK;
    }
}

int32_t ecd_line_shifts(const int32_t *kind, const float *value, const StemPointTable *points,
                        const int32_t *entry)
{
    int32_t count = 0, npts = 0;
    EcdStem *stems = ecd_stems(&count);
    EcdPoint *pts = ecd_points(&npts);
    if (*entry < 0 || *entry >= count)
        return ecd_message(ECD_ERR_DATA);
    EcdStem &st = stems[*entry];
    const int32_t k = *kind & 3;
    const double v = *value;
    // A relative change is split evenly and needs no measured width, so this comes before the
    // checks on line A and its partner.
    if (k == 2) {
        st.a.shift = st.b.shift = (float)(v / 2);
        return ECD_OK;
    }
    if (k == 3) {
        st.a.shift = st.b.shift = 0;
        return ECD_OK;
    }
    if ((st.a.flags & 3) != 3)
        return ecd_message(ECD_ERR_LINE_A);
    // The wanted change in width, not yet divided between the lines. From a width of 80, an
    // absolute 90 gives 10 and a factor of 1.25 gives 20.
    auto change = [&](float width) { return k == 1 ? v - width : (v - 1) * width; };
    if (st.a.flags & 0x100) {
        // An even partner number means line A of entry partner / 2. That entry must come before
        // this one, because its shift has to be settled already; the test also keeps the index in
        // range.
        if ((st.a.partner & 1) || st.a.partner / 2 >= *entry)
            return ecd_message(ECD_ERR_LINE_A);
        const EcdLine &pa = stems[st.a.partner / 2].a;
        const float width = width_between(st.b, pa, pts, points, true);
        st.a.shift = 0;
        // Line A is fixed by the earlier entry, so line B takes the whole change less what the
        // partner has already contributed. For a change of 10 and a partner shift of 4, line B
        // moves by 6.
        st.b.shift = (float)(change(width) - pa.shift);
    } else if (st.b.flags & 0x100) {
        // The same with the roles exchanged: line B is the shared one, so its partner number must
        // be odd.
        if (!(st.b.partner & 1) || st.b.partner / 2 >= *entry)
            return ecd_message(ECD_ERR_LINE_B);
        const EcdLine &pb = stems[st.b.partner / 2].b;
        const float width = width_between(st.a, pb, pts, points, true);
        st.b.shift = 0;
        st.a.shift = (float)(change(width) - pb.shift);
    } else {
        const float width = width_between(st.a, st.b, pts, points, false);
        st.a.shift = st.b.shift = (float)(change(width) / 2);
    }
    return ECD_OK;
}

int32_t ecd_move_line(const StemPointTable *, EcdLine *line)
{
    // This is a valid line A shared with an earlier entry, whose points are left to that entry.
    if ((line->flags & 0x103) == 0x103)
        return ECD_OK;
    // A positive shift moves along n. For u = (1,0), orientation -1 gives (0,1) and orientation 1
    // gives (0,-1).
    Vec n;
    if (line->orientation == -1)
        n = {-line->uy, line->ux};
    else if (line->orientation == 1)
        n = {line->uy, -line->ux};
    else
        return ecd_message(ECD_ERR_ADMIN);
    int32_t npts = 0;
    EcdPoint *pts = ecd_points(&npts);
    const int32_t first = line->first_point, last = line->last_point;
    // last is itself a valid index, as the closing point is written too, so it must lie below the
    // point count.
    if (last <= first || last >= npts || line->start < first || line->start > last ||
        line->end < first || line->end > last)
        return ecd_message(ECD_ERR_ADMIN);
    const double h = line->shift;
    // Both new positions are worked out before either end is written, so the second is not based
    // on an end that has already moved. Curve points beside the line, however, are moved during
    // these calls.
    const Vec e = move_end(pts, *line, line->end, 1, n, h);
    const Vec s = move_end(pts, *line, line->start, -1, n, h);
    for (const auto &[i, p] : {std::pair<int32_t, Vec>{line->end, e}, {line->start, s}}) {
        pts[i].x = p.x;
        pts[i].y = p.y;
        pts[i].mark |= 0x100;
        // The closing point and the first point stay together.
        const int32_t twin = i == first ? last : i == last ? first : -1;
        if (twin >= 0) {
            pts[twin].x = p.x;
            pts[twin].y = p.y;
            pts[twin].mark |= 0x100;
        }
    }
    return ECD_OK;
}

void ecd_adjust(const int32_t *kind, const float *value, StemPointTable *points,
                const StemResultTable *result, int32_t *status)
{
    *status = 0;
    // A request without effect returns here with status 0, before buffers are allocated.
    int32_t rc = ecd_check(kind, value);
    if (rc == ECD_NOTHING)
        return;
    // The lines move by the points' coordinates: none may be undefined.
    const StemPointArrays &a = points->arrays;
    if (rc == ECD_OK && (!stem_finite_doubles(a.x, a.flag_count) ||
                         !stem_finite_doubles(a.y, a.flag_count)))
        rc = ECD_ERR_DATA;
    if (rc == ECD_OK)
        rc = ecd_alloc_buffers(result, points);
    if (rc == ECD_OK)
        rc = ecd_collect_stems(result, points);
    // The buffer is fetched only after collecting, when the entries and their count are final.
    int32_t count = 0;
    EcdStem *stems = ecd_stems(&count);
    // Each entry is shifted and moved before the next is examined. A shared line needs the shift
    // of an earlier entry, so the order must stay ascending and the two steps cannot be split into
    // separate loops.
    for (int32_t i = 0; rc == ECD_OK && i < count; ++i) {
        rc = ecd_line_shifts(kind, value, points, &i);
        if (rc == ECD_OK)
            rc = ecd_move_line(points, &stems[i].a);
        if (rc == ECD_OK)
            rc = ecd_move_line(points, &stems[i].b);
    }
    // The moves so far changed only the module's buffer. Writing back only after every entry
    // succeeded keeps a partly widened outline out of the point table.
    if (rc == ECD_OK) {
        ecd_write_back(points, &count);
        rc = ecd_release();
    }
    *status = ecd_report(rc);
}
