// Soundness of a scaled outline against its input.
#include "stems/stem_scale_check.h"

#include "outline/contour_directory.h"
#include "outline/point_types.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// A flattened cubic has one point more than steps, nine in all, and its first and last points are
// the segment's own ends.
const int32_t kCurveSteps = 8;

struct Pt {
    double x, y;
};

// One segment of the outline as a polyline, with its box.
struct Segment {
    int32_t contour;
    int32_t index; // within its contour
    std::vector<Pt> pts;
    double xmin, xmax, ymin, ymax;
};

struct Contour {
    // The count is 0 for a contour of a single point, which keeps its place in the list so that
    // contour numbers stay valid.
    int32_t first, count; // segments
};

// Points first..last of one contour as segments: for a cubic outline a
// segment runs from an on-curve point over its controls (flattened), for a
// digitized one over its inner samples.  A contour that does not end on its
// first point (in the input: both outlines are cut alike) is closed by one
// more segment.
void contour_segments(int32_t kind, const int16_t *t, const float *x, const float *y,
                      int32_t first, int32_t last, int32_t contour, bool pieces, bool closing,
                      std::vector<Segment> *out)
{
    // Positions in idx, not point numbers, drive the walk. Repeating the first point at the end
    // lets the closing segment be built like any other.
    std::vector<int32_t> idx;
    for (int32_t i = first; i <= last; ++i)
        idx.push_back(i);
    if (closing)
        idx.push_back(first);
    const int32_t m = (int32_t)idx.size();
    int32_t k = 0, index = 0;
    while (k + 1 < m) {
        int32_t e = k + 1;
        // Runs on over curve points to the next on-curve one. The test against first ends the
        // closing segment on the repeated first point, whatever its type.
        while (!pieces && e + 1 < m && t[idx[e]] == kCurve && idx[e] != first)
            ++e;
        Segment s{contour, index++, {}, 0, 0, 0, 0};
        const Pt p0{x[idx[k]], y[idx[k]]}, p1{x[idx[e]], y[idx[e]]};
        // A cubic needs exactly two controls between its ends. For the types start, curve, curve,
        // corner, k = 0 and e = 3.
        if (kind == STEM_CHECK_CUBIC && e - k == 3) {
            const Pt c1{x[idx[k + 1]], y[idx[k + 1]]}, c2{x[idx[k + 2]], y[idx[k + 2]]};
            for (int32_t j = 0; j <= kCurveSteps; ++j) {
                const double u = (double)j / kCurveSteps, v = 1 - u;
                const double a = v * v * v, b = 3 * v * v * u, c = 3 * v * u * u, d = u * u * u;
                s.pts.push_back({a * p0.x + b * c1.x + c * c2.x + d * p1.x,
                                 a * p0.y + b * c1.y + c * c2.y + d * p1.y});
            }
        } else if (kind == STEM_CHECK_CUBIC) {
            // Any other cubic-outline segment becomes the straight line between its end points.
            s.pts = {p0, p1};
        } else {
            for (int32_t j = k; j <= e; ++j)
                s.pts.push_back({x[idx[j]], y[idx[j]]});
        }
        // The box comes from the polyline, so control points off the curve do not widen it.
        s.xmin = s.xmax = s.pts[0].x;
        s.ymin = s.ymax = s.pts[0].y;
        for (const Pt &p : s.pts) {
            s.xmin = std::min(s.xmin, p.x);
            s.xmax = std::max(s.xmax, p.x);
            s.ymin = std::min(s.ymin, p.y);
            s.ymax = std::max(s.ymax, p.y);
        }
        out->push_back(std::move(s));
        // The end point of one segment is the start of the next.
        k = e;
    }
}

struct Outline {
    std::vector<Segment> segments;
    std::vector<Contour> contours;
};

// The outline (x, y) cut into segments as the input (x0, y0) is.  pieces:
// every two neighbouring points of a digitized outline make a segment of
// their own.
Outline outline_of(int32_t kind, const int16_t *t, int32_t n, const float *x0, const float *y0,
                   const float *x, const float *y, bool pieces = false)
{
    Outline o;
    int32_t first = 0;
    // The step to i == n closes the last contour, which has no start point after it.
    for (int32_t i = 1; i <= n; ++i)
        if (i == n || t[i] == kStart) {
            const int32_t c = (int32_t)o.contours.size();
            const int32_t before = (int32_t)o.segments.size();
            const int32_t last = i - 1;
            // Decided on the input coordinates even when x and y are the scaled ones. Both
            // outlines then get the same segments in the same order, which the comparisons by
            // index depend on.
            const bool closing = x0[last] != x0[first] || y0[last] != y0[first];
            if (last > first)
                contour_segments(kind, t, x, y, first, last, c, pieces, closing, &o.segments);
            o.contours.push_back({before, (int32_t)o.segments.size() - before});
            first = i;
        }
    return o;
}

double cross(const Pt &o, const Pt &a, const Pt &b)
{
    // The sign tells on which side of the line from o to a the point b lies; 0 means on the line.
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Two pieces cross at one point inside both.
bool pieces_cross(const Pt &a, const Pt &b, const Pt &c, const Pt &d)
{
    // Each piece must have the other's ends strictly on opposite sides, so touching ends and
    // pieces on one line do not count. (0,0)-(4,4) and (0,4)-(4,0) give 16, -16, -16, 16 and
    // cross.
    const double d1 = cross(a, b, c), d2 = cross(a, b, d);
    const double d3 = cross(c, d, a), d4 = cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) &&
           ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool segments_cross(const Segment &s, const Segment &r)
{
    // Segments whose boxes do not meet cannot cross, which spares the piece-by-piece comparison.
    if (s.xmax < r.xmin || r.xmax < s.xmin || s.ymax < r.ymin || r.ymax < s.ymin)
        return false;
    for (size_t i = 0; i + 1 < s.pts.size(); ++i)
        for (size_t j = 0; j + 1 < r.pts.size(); ++j)
            if (pieces_cross(s.pts[i], s.pts[i + 1], r.pts[j], r.pts[j + 1]))
                return true;
    return false;
}

bool adjacent(const Outline &o, const Segment &s, const Segment &r)
{
    if (s.contour != r.contour)
        return false;
    // Neighbours share an end point, and so do the first and last segments of the closed contour:
    // with five segments, 0 and 4 are adjacent.
    const int32_t count = o.contours[s.contour].count;
    const int32_t d = std::abs(s.index - r.index);
    return d <= 1 || d == count - 1;
}

// Crossing pairs (lower segment index first), sorted; segments are swept
// by their left ends so that only overlapping boxes are compared.
std::vector<std::pair<int32_t, int32_t>> crossings(const Outline &o)
{
    const int32_t m = (int32_t)o.segments.size();
    std::vector<int32_t> order(m);
    for (int32_t i = 0; i < m; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return o.segments[a].xmin < o.segments[b].xmin;
    });
    std::vector<std::pair<int32_t, int32_t>> c;
    for (int32_t i = 0; i < m; ++i) {
        const Segment &a = o.segments[order[i]];
        // The order is by xmin, so the first segment that starts beyond a's right side ends the
        // search: none after it can reach a.
        for (int32_t j = i + 1; j < m && o.segments[order[j]].xmin <= a.xmax; ++j) {
            const Segment &b = o.segments[order[j]];
            // The sweep order changes when points move. Naming a pair by its segment numbers,
            // lower first, lets pairs from input and output be matched.
            if (!adjacent(o, a, b) && segments_cross(a, b))
                c.push_back({std::min(order[i], order[j]), std::max(order[i], order[j])});
        }
    }
    // stem_scale_faults looks pairs up by binary search, which needs this order.
    std::sort(c.begin(), c.end());
    return c;
}

double signed_area(const Outline &o, const Contour &c)
{
    // The shoelace sum, whose sign tells the direction of travel. A square (0,0), (10,0), (10,10),
    // (0,10) gives 100, and -100 when run the other way.
    double area = 0;
    for (int32_t s = c.first; s < c.first + c.count; ++s) {
        const std::vector<Pt> &p = o.segments[s].pts;
        for (size_t i = 0; i + 1 < p.size(); ++i)
            area += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
    }
    return area / 2;
}

void extent_of(const Outline &o, double *w, double *h)
{
    *w = *h = 0;
    // An outline without segments has extent 0 by 0.
    if (o.segments.empty())
        return;
    double xmin = o.segments[0].xmin, xmax = o.segments[0].xmax;
    double ymin = o.segments[0].ymin, ymax = o.segments[0].ymax;
    for (const Segment &s : o.segments) {
        xmin = std::min(xmin, s.xmin);
        xmax = std::max(xmax, s.xmax);
        ymin = std::min(ymin, s.ymin);
        ymax = std::max(ymax, s.ymax);
    }
    *w = xmax - xmin;
    *h = ymax - ymin;
}

bool reversed(double before, double after)
{
    // A short input span or a slight turn back is tolerated, and a span that collapsed to 0 is not
    // reversed. A span of 20 that came out as -3 counts if both figures exceed their limits.
    return std::fabs(before) > kStemCheckMinSpan && before * after < 0 &&
           std::fabs(after) > kStemCheckWrongWay;
}

bool extent_left_target(double before, double after, double f)
{
    // A factor of 0 or 1 sets no target for this axis.
    if (f == 0 || f == 1)
        return false;
    const double target = f * before;
    // The result may be off target by as much as the input was, plus the slack. For 100 at factor
    // 0.8 the target is 80 and the input is 20 away: 95 passes, while 55 is 25 away and fails if
    // the slack is below 5.
    return std::fabs(after - target) > std::fabs(before - target) + kStemCheckExtentSlack;
}

// Box of one contour's segments (curves flattened); false when it has none.
bool contour_box(const Outline &o, int32_t c, double box[4])
{
    // When the result is false, box is left unwritten, so callers test it before reading.
    const Contour &k = o.contours[c];
    if (k.count == 0)
        return false;
    const Segment &f = o.segments[k.first];
    box[0] = f.xmin, box[1] = f.xmax, box[2] = f.ymin, box[3] = f.ymax;
    for (int32_t i = k.first; i < k.first + k.count; ++i) {
        const Segment &s = o.segments[i];
        box[0] = std::min(box[0], s.xmin), box[1] = std::max(box[1], s.xmax);
        box[2] = std::min(box[2], s.ymin), box[3] = std::max(box[3], s.ymax);
    }
    return true;
}

// One part: its outer contour, its area, and on the axis measured its
// sides before and after.
struct Part {
    int32_t contour;
    double area;
    double lo0, hi0, lo1, hi1;
};

// Two parts alike in the input, by their boxes b (xmin, xmax, ymin, ymax)
// and areas.
bool parts_alike(const double *a, double area_a, const double *b, double area_b)
{
    // Only sizes are compared, not positions. The area limit is a share of the larger area, so
    // both areas must be passed without sign.
    return std::fabs((a[1] - a[0]) - (b[1] - b[0])) <= kStemLikeBox &&
           std::fabs((a[3] - a[2]) - (b[3] - b[2])) <= kStemLikeBox &&
           std::fabs(area_a - area_b) <= kStemLikeArea * std::max(area_a, area_b);
}

// How far apart the widths or heights of two parts alike in the input came
// out, by their boxes before and after (xmin, xmax, ymin, ymax each); 0 for
// parts not alike.
double unlike_by(const std::array<double, 8> &a, double area_a, const std::array<double, 8> &b,
                 double area_b)
{
    // Entries 0 to 3 are the box before and 4 to 7 the box after. Two like dots that come out 20
    // and 23 wide, equally high, give 3.
    if (!parts_alike(&a[0], area_a, &b[0], area_b))
        return 0;
    return std::max(std::fabs((a[5] - a[4]) - (b[5] - b[4])),
                    std::fabs((a[7] - a[6]) - (b[7] - b[6])));
}

// Boxes apart, or overlapping on both axes.
bool boxes_apart(const double *a, const double *b)
{
    // Strict here and in boxes_overlap, so boxes that just touch are neither apart nor
    // overlapping.
    return a[1] < b[0] || b[1] < a[0] || a[3] < b[2] || b[3] < a[2];
}

bool boxes_overlap(const double *a, const double *b)
{
    return a[0] < b[1] && b[0] < a[1] && a[2] < b[3] && b[2] < a[3];
}

// Two parts that face each other across a gap in the input, by their
// boxes before and after (xmin, xmax, ymin, ymax each): the axis across
// the gap, its width before and after (below 0 where they overlap now).
bool facing_gap(const std::array<double, 8> &a, const std::array<double, 8> &b, int32_t *axis,
                double *before, double *after)
{
    // At most one axis can qualify: parts separated on one axis do not overlap on it, as the other
    // axis would require. When none does, the outputs stay unwritten.
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t o = 1 - k; // the axis on which they overlap
        if (!(a[2 * o] < b[2 * o + 1] && b[2 * o] < a[2 * o + 1]))
            continue;
        const bool b_beyond = b[2 * k] > a[2 * k + 1], a_beyond = a[2 * k] > b[2 * k + 1];
        if (!b_beyond && !a_beyond)
            continue;
        // Sorting the two by position makes the gap the upper one's low side minus the lower one's
        // high side. With x ranges 0 to 10 and 16 to 30 the gap is 6; if they become 0 to 12 and
        // 14 to 28, it is 2.
        const std::array<double, 8> &lo = b_beyond ? a : b, &hi = b_beyond ? b : a;
        *axis = k;
        *before = hi[2 * k] - lo[2 * k + 1];
        *after = hi[4 + 2 * k] - lo[5 + 2 * k];
        return true;
    }
    return false;
}

} // namespace

int32_t stem_contour_parts(const int16_t *types, int32_t n, const float *xs, const float *ys,
                           int32_t *part_of, int32_t room)
{
    std::vector<int32_t> first, last; // 1-based, as the nesting test takes them
    for (int32_t i = 0; i < n; ++i)
        if (i == 0 || types[i] == kStart) {
            // Being 1-based, the previous contour's last point has the number i. Seven points with
            // a new start at index 4 give first 1, 5 and last 4, 7.
            if (!first.empty())
                last.back() = i;
            first.push_back(i + 1);
            last.push_back(n);
        }
    const int32_t c = (int32_t)first.size();
    // Checked before part_of is touched, so a result of -1 leaves it as it was.
    if (c > room)
        return -1;
    std::vector<double> box(4 * (size_t)c);
    for (int32_t k = 0; k < c; ++k) {
        double *b = &box[4 * (size_t)k];
        b[0] = b[1] = xs[first[k] - 1];
        b[2] = b[3] = ys[first[k] - 1];
        // i counts from 0 while first and last count from 1, so this starts at the contour's
        // second point and ends on its last.
        for (int32_t i = first[k]; i < last[k]; ++i) {
            b[0] = std::min<double>(b[0], xs[i]), b[1] = std::max<double>(b[1], xs[i]);
            b[2] = std::min<double>(b[2], ys[i]), b[3] = std::max<double>(b[3], ys[i]);
        }
    }
    // Boxes that do not meet rule out nesting, so the costlier contour test is skipped for them.
    auto inside = [&](int32_t k, int32_t j) {
        const double *a = &box[4 * (size_t)k], *b = &box[4 * (size_t)j];
        return a[0] <= b[1] && b[0] <= a[1] && a[2] <= b[3] && b[2] <= a[3] &&
               contour_lies_inside(xs, ys, first[k], last[k], first[j], last[j]);
    };
    // First every contour inside another is marked -1. Only then is it known which contours are
    // outer ones that the second pass can assign to.
    for (int32_t k = 0; k < c; ++k) {
        part_of[k] = k;
        for (int32_t j = 0; j < c; ++j)
            if (j != k && inside(k, j)) {
                part_of[k] = -1;
                break;
            }
    }
    // A contour within others belongs to an outer one around it.
    for (int32_t k = 0; k < c; ++k)
        if (part_of[k] < 0) {
            // Takes the first outer contour that encloses k, so an island in a hole goes to the
            // outer contour directly. A ring with its hole gives 0, 0, and two separate dots give
            // 0, 1.
            for (int32_t j = 0; j < c && part_of[k] < 0; ++j)
                if (part_of[j] == j && inside(k, j))
                    part_of[k] = j;
            // Without an outer contour around it, for instance when two contours each count as
            // inside the other, a contour becomes a part of its own.
            if (part_of[k] < 0)
                part_of[k] = k;
        }
    return c;
}

double stem_part_faults(int32_t kind, const int16_t *types, int32_t n, const float *x0,
                        const float *y0, const float *x1, const float *y1, double fx, double fy,
                        StemPartFaults *faults, double *blame)
{
    *faults = {0, 0, 0};
    if (n <= 0)
        return 0;
    const Outline in = outline_of(kind, types, n, x0, y0, x0, y0);
    const Outline out = outline_of(kind, types, n, x0, y0, x1, y1);
    const int32_t c = (int32_t)in.contours.size();
    std::vector<int32_t> part_of(c);
    stem_contour_parts(types, n, x0, y0, part_of.data(), c);
    // blame has one entry per contour, but charges go to the outer ones alone; callers look up an
    // inner contour through part_of.
    if (blame)
        std::fill(blame, blame + c, 0.0);
    // Each part by its outer contour: its box before and after, its area.
    std::vector<Part> parts;
    std::vector<std::array<double, 8>> boxes;
    std::vector<int32_t> part_index(c, -1);
    for (int32_t k = 0; k < c; ++k) {
        std::array<double, 8> b;
        // Parts are numbered apart from contours. part_index stays -1 for inner contours and for
        // those without segments.
        if (part_of[k] != k || !contour_box(in, k, &b[0]) || !contour_box(out, k, &b[4]))
            continue;
        part_index[k] = (int32_t)parts.size();
        parts.push_back({k, std::fabs(signed_area(in, in.contours[k])), 0, 0, 0, 0});
        boxes.push_back(b);
    }
    // The part with the largest area is the reference for the others. The size, alignment and
    // placement checks never charge it, though it still counts in the alignment and placement
    // figures.
    size_t largest = 0;
    for (size_t p = 1; p < parts.size(); ++p)
        if (parts[p].area > parts[largest].area)
            largest = p;
    auto charge = [&](size_t p, double figure) {
        // Charges do not add up: each part keeps the largest one it received.
        if (blame && figure > blame[parts[p].contour])
            blame[parts[p].contour] = figure;
    };
    // The on-curve points of each part, by index.
    std::vector<int32_t> point_part(n, -1);
    {
        int32_t k = -1;
        for (int32_t i = 0; i < n; ++i) {
            k += i == 0 || types[i] == kStart;
            // Points of inner contours count for the part around them. Control points keep -1 and
            // take no part in the alignment check.
            if (types[i] != kCurve && part_index[part_of[k]] >= 0)
                point_part[i] = part_index[part_of[k]];
        }
    }
    for (int32_t axis = 0; axis < 2; ++axis) {
        const double f = axis == 0 ? fx : fy;
        // An axis with factor 0 or 1 is not judged; callers pass 1 to leave one out.
        if (f == 0 || f == 1)
            continue;
        const float *p0 = axis == 0 ? x0 : y0, *p1 = axis == 0 ? x1 : y1;
        for (size_t p = 0; p < parts.size(); ++p) {
            Part &q = parts[p];
            q.lo0 = boxes[p][2 * axis], q.hi0 = boxes[p][2 * axis + 1];
            q.lo1 = boxes[p][4 + 2 * axis], q.hi1 = boxes[p][5 + 2 * axis];
        }
        // Change in extent against plain scaling.
        auto change = [&](const Part &q) {
            // How far the part's size departs from plain scaling. The checks below allow that much
            // movement before they find fault.
            return std::fabs((q.hi1 - q.lo1) - f * (q.hi0 - q.lo0));
        };
        for (size_t p = 0; p < parts.size(); ++p) {
            const Part &q = parts[p];
            if (p != largest) {
                const double e0 = q.hi0 - q.lo0, e1 = q.hi1 - q.lo1;
                // Any size between the unscaled and the scaled one is accepted. For 100 at factor
                // 0.8 that is 80 to 100, so 75 is off by 5 and 103 by 3.
                const double lo = std::min(e0, f * e0), hi = std::max(e0, f * e0);
                const double off = std::max(lo - e1, e1 - hi);
                if (off > 0) {
                    faults->size = std::max(faults->size, off);
                    charge(p, off);
                }
            }
            // Sides on points of other parts.
            const double side0[2] = {q.lo0, q.hi0}, side1[2] = {q.lo1, q.hi1};
            bool on[2] = {false, false};
            double moved[2] = {0, 0};
            int32_t other[2] = {-1, -1};
            for (int32_t i = 0; i < n; ++i) {
                if (point_part[i] < 0 || point_part[i] == (int32_t)p)
                    continue;
                for (int32_t e = 0; e < 2; ++e) {
                    const double d0 = std::fabs(p0[i] - side0[e]);
                    if (d0 > kStemPartAligned)
                        continue;
                    // Measures how much further the point is from the side than it was in the
                    // input. The largest growth on each side is kept, together with the part that
                    // owns the point.
                    const double d = std::fabs(p1[i] - side1[e]) - d0;
                    if (!on[e] || d > moved[e])
                        moved[e] = d, other[e] = point_part[i];
                    on[e] = true;
                }
            }
            // With neighbours on both sides the part has to span between them, so no allowance is
            // made. With one side aligned or none, its change in size is allowed for.
            const double slack = on[0] && on[1] ? 0 : change(q);
            for (int32_t e = 0; e < 2; ++e) {
                const double off = moved[e] - slack;
                if (!on[e] || off <= 0)
                    continue;
                faults->alignment = std::max(faults->alignment, off);
                if (p != largest)
                    charge(p, off);
                if ((size_t)other[e] != largest)
                    charge((size_t)other[e], off);
            }
        }
        for (size_t a = 0; a < parts.size(); ++a)
            for (size_t b = a + 1; b < parts.size(); ++b) {
                const Part &qa = parts[a], &qb = parts[b];
                // Compares the distance between the two box centres with its scaled input value.
                // Centres 50 apart at factor 0.8 should be 40 apart; if they are 44 apart and the
                // sizes changed by 1 and 2, the placement is off by 2.
                const double before = f * ((qa.lo0 + qa.hi0) - (qb.lo0 + qb.hi0)) / 2;
                const double after = ((qa.lo1 + qa.hi1) - (qb.lo1 + qb.hi1)) / 2;
                const double off =
                    std::fabs(after - before) - std::max(change(qa), change(qb));
                if (off <= 0)
                    continue;
                faults->placement = std::max(faults->placement, off);
                if (a != largest)
                    charge(a, off);
                if (b != largest)
                    charge(b, off);
            }
    }
    // Like parts that came out unlike are charged how far apart they came;
    // parts alike in the input take the largest charge among them, so that
    // they are treated alike.
    if (blame) {
        // This pass has no exception for the largest part, so it can be charged here. It changes
        // blame alone, not the figure returned.
        for (size_t a = 0; a < parts.size(); ++a)
            for (size_t b = a + 1; b < parts.size(); ++b) {
                const double off = unlike_by(boxes[a], parts[a].area, boxes[b], parts[b].area);
                if (off > kStemLikeSpread) {
                    charge(a, off);
                    charge(b, off);
                }
            }
        // Likeness need not carry over: a may be like b and b like c without a being like c.
        // Passes repeat until nothing changes, which must happen because a charge only ever rises
        // to one already present.
        for (bool spread = true; spread;) {
            spread = false;
            for (size_t a = 0; a < parts.size(); ++a)
                for (size_t b = a + 1; b < parts.size(); ++b) {
                    double &ba = blame[parts[a].contour], &bb = blame[parts[b].contour];
                    if (ba != bb && parts_alike(&boxes[a][0], parts[a].area, &boxes[b][0],
                                                parts[b].area)) {
                        ba = bb = std::max(ba, bb);
                        spread = true;
                    }
                }
        }
    }
    return std::max({faults->size, faults->alignment, faults->placement});
}

int32_t stem_plain_parts(int32_t kind, const int16_t *types, int32_t n, const float *x0,
                         const float *y0, float *x1, float *y1, double fx, double fy, double cx,
                         double cy, double slack, bool plain_x, bool plain_y, bool follow,
                         int16_t *types1)
{
    if (n <= 0)
        return 0;
    // There are at most n contours, so n entries are room enough.
    std::vector<int32_t> part_of(n);
    const int32_t c = stem_contour_parts(types, n, x0, y0, part_of.data(), n);
    std::vector<double> blame(c);
    StemPartFaults faults;
    // Factor 1 on an axis that will not be replaced keeps its faults from being charged.
    stem_part_faults(kind, types, n, x0, y0, x1, y1, plain_x ? fx : 1, plain_y ? fy : 1, &faults,
                     blame.data());
    int32_t replaced = 0;
    // Counts parts, not contours. Nothing is written to the output when no charge exceeds the
    // slack.
    for (int32_t k = 0; k < c; ++k)
        replaced += part_of[k] == k && blame[k] > slack;
    if (replaced == 0)
        return 0;
    // Following the largest part: how far its box centre ended from where
    // plain scaling puts it.
    double shift_x = 0, shift_y = 0;
    if (follow) {
        const Outline in = outline_of(kind, types, n, x0, y0, x0, y0);
        const Outline out = outline_of(kind, types, n, x0, y0, x1, y1);
        int32_t largest = -1;
        double area = -1, b0[4], b1[4];
        for (int32_t k = 0; k < c; ++k) {
            const double a = std::fabs(signed_area(in, in.contours[k]));
            if (part_of[k] == k && a > area && contour_box(in, k, b0)) {
                area = a;
                largest = k;
            }
        }
        if (largest >= 0 && contour_box(in, largest, b0) && contour_box(out, largest, b1)) {
            // The shift is the largest part's actual centre minus its plainly scaled one. With cx
            // = 0 and fx = 0.5, a centre at 100 belongs at 50; if it ended at 53, the shift is 3.
            shift_x = (b1[0] + b1[1]) / 2 - (cx + ((b0[0] + b0[1]) / 2 - cx) * fx);
            shift_y = (b1[2] + b1[3]) / 2 - (cy + ((b0[2] + b0[3]) / 2 - cy) * fy);
        }
    }
    int32_t k = -1;
    for (int32_t i = 0; i < n; ++i) {
        k += i == 0 || types[i] == kStart;
        // Looked up through the part, so inner contours are replaced together with their outer
        // one.
        if (blame[part_of[k]] <= slack)
            continue;
        // types1 may be null. Otherwise the replaced points get their input types back along with
        // their plain positions.
        if (types1)
            types1[i] = types[i];
        // Starts from the input position, so nothing of the earlier fitted x remains. A largest
        // part that is itself replaced keeps its centre when following.
        if (plain_x)
            x1[i] = (float)(cx + (x0[i] - cx) * fx + shift_x);
        if (plain_y)
            y1[i] = (float)(cy + (y0[i] - cy) * fy + shift_y);
    }
    return replaced;
}

int32_t stem_neighbour_parts(int32_t kind, const int16_t *types, int32_t n, const float *x0,
                             const float *y0, float *x1, float *y1, double fx, double fy,
                             double slack, bool on_x, bool on_y, int16_t *types1)
{
    if (n <= 0)
        return 0;
    std::vector<int32_t> part_of(n);
    const int32_t c = stem_contour_parts(types, n, x0, y0, part_of.data(), n);
    std::vector<double> blame(c);
    StemPartFaults faults;
    stem_part_faults(kind, types, n, x0, y0, x1, y1, on_x ? fx : 1, on_y ? fy : 1, &faults,
                     blame.data());
    const Outline in = outline_of(kind, types, n, x0, y0, x0, y0);
    // The contour of every point.
    std::vector<int32_t> contour_of(n);
    for (int32_t i = 0, k = -1; i < n; ++i) {
        k += i == 0 || types[i] == kStart;
        contour_of[i] = k;
    }
    int32_t moved = 0;
    for (int32_t k = 0; k < c; ++k) {
        double b[4];
        // Only outer contours are visited; their inner contours move with them below.
        if (part_of[k] != k || blame[k] <= slack || !contour_box(in, k, b))
            continue;
        bool any = false;
        for (int32_t axis = 0; axis < 2; ++axis) {
            if (!(axis == 0 ? on_x : on_y))
                continue;
            const float *p0 = axis == 0 ? x0 : y0;
            float *p1 = axis == 0 ? x1 : y1;
            const double lo0 = b[2 * axis], hi0 = b[2 * axis + 1];
            int32_t lo = -1, hi = -1;
            for (int32_t i = 0; i < n; ++i) {
                // Only on-curve points of other parts can serve as neighbours, and the first match
                // on each side is taken.
                if (types[i] == kCurve || part_of[contour_of[i]] == k)
                    continue;
                if (lo < 0 && std::fabs(p0[i] - lo0) <= kStemPartAligned)
                    lo = i;
                if (hi < 0 && std::fabs(p0[i] - hi0) <= kStemPartAligned)
                    hi = i;
            }
            // Both sides need a neighbour, and the part needs some extent in the input, as that
            // extent is the divisor below.
            if (lo < 0 || hi < 0 || hi0 <= lo0)
                continue;
            // Each side keeps its input offset from the neighbouring point. A side at 10 beside a
            // point at 10.5 that moved to 8 lands at 7.5.
            const double lo1 = p1[lo] + (lo0 - p0[lo]), hi1 = p1[hi] + (hi0 - p0[hi]);
            // Neighbours that met or changed places leave no room to fit the part into, so it
            // stays as it is on this axis.
            if (hi1 <= lo1)
                continue;
            for (int32_t i = 0; i < n; ++i)
                if (part_of[contour_of[i]] == k) {
                    // Maps the input span onto the new one linearly. With 10 to 30 going to 8 to
                    // 24, a point at 20 lands at 16. The result is written at once, so parts
                    // handled later see this one in its new place.
                    p1[i] = (float)(lo1 + (p0[i] - lo0) * (hi1 - lo1) / (hi0 - lo0));
                    if (types1)
                        types1[i] = types[i];
                }
            any = true;
        }
        // A part moved on both axes counts once.
        moved += any;
    }
    return moved;
}

void stem_check_extent(int32_t kind, const int16_t *types, int32_t n, const float *xs,
                       const float *ys, double *width, double *height)
{
    // The coordinates serve as both input and output. Curves are measured by their flattened
    // shape, not by their control points.
    extent_of(outline_of(kind, types, n, xs, ys, xs, ys), width, height);
}

int32_t stem_scale_faults(int32_t kind, const int16_t *types, int32_t n, const float *x0,
                          const float *y0, const float *x1, const float *y1, double fx,
                          double fy, StemScaleFaults *faults)
{
    *faults = {0, 0, 0, 0};
    if (n <= 0)
        return 0;
    const Outline in = outline_of(kind, types, n, x0, y0, x0, y0);
    const Outline out = outline_of(kind, types, n, x0, y0, x1, y1);
    for (size_t c = 0; c < in.contours.size(); ++c) {
        const double a0 = signed_area(in, in.contours[c]), a1 = signed_area(out, out.contours[c]);
        // Opposite signs mean the contour now runs the other way round. One that collapsed to area
        // 0 is not counted here.
        faults->turned += a0 * a1 < 0;
    }
    // A digitized outline's samples are compared piece by piece: a run of
    // them can fold onto itself or onto its neighbour.
    const bool pieces = kind == STEM_CHECK_DIGITIZED;
    const auto c0 = crossings(pieces ? outline_of(kind, types, n, x0, y0, x0, y0, true) : in);
    const auto c1 = crossings(pieces ? outline_of(kind, types, n, x0, y0, x1, y1, true) : out);
    // Crossings already present in the input are not held against the result. The lookup works
    // because both outlines have the same segment numbers.
    for (const auto &pair : c1)
        faults->crossings += !std::binary_search(c0.begin(), c0.end(), pair);
    for (size_t s = 0; s < in.segments.size(); ++s) {
        const Segment &a = in.segments[s], &b = out.segments[s];
        const Pt &a0 = a.pts.front(), &a1 = a.pts.back(), &b0 = b.pts.front(),
                 &b1 = b.pts.back();
        // Compares the direction from first to last point of matching segments. A segment reversed
        // on both axes counts once.
        faults->wrong_way += reversed(a1.x - a0.x, b1.x - b0.x) ||
                             reversed(a1.y - a0.y, b1.y - b0.y);
    }
    double w0, h0, w1, h1;
    extent_of(in, &w0, &h0);
    extent_of(out, &w1, &h1);
    // Each axis adds 0 or 1, so extent is at most 2.
    faults->extent = extent_left_target(w0, w1, fx) + extent_left_target(h0, h1, fy);
    return faults->turned + faults->crossings + faults->wrong_way + faults->extent;
}

int32_t stem_apart_faults(int32_t kind, const int16_t *types, int32_t n, const float *x0,
                          const float *y0, const float *x1, const float *y1, double fx,
                          double fy, StemApartFaults *faults)
{
    *faults = {0, 0, 0, 0, 0, 0};
    if (n <= 0)
        return 0;
    const Outline in = outline_of(kind, types, n, x0, y0, x0, y0);
    const Outline out = outline_of(kind, types, n, x0, y0, x1, y1);
    const int32_t c = (int32_t)in.contours.size();
    std::vector<int32_t> part_of(c);
    stem_contour_parts(types, n, x0, y0, part_of.data(), c);
    std::vector<std::array<double, 8>> boxes;
    std::vector<double> areas;
    const double f[2] = {fx, fy};
    for (int32_t k = 0; k < c; ++k) {
        std::array<double, 8> b;
        // Contours without segments have no box and are left out of all checks below.
        if (!contour_box(in, k, &b[0]) || !contour_box(out, k, &b[4]))
            continue;
        if (part_of[k] == k) {
            boxes.push_back(b);
            areas.push_back(std::fabs(signed_area(in, in.contours[k])));
            continue;
        }
        for (int32_t axis = 0; axis < 2; ++axis) {
            const double e0 = b[2 * axis + 1] - b[2 * axis], e1 = b[5 + 2 * axis] - b[4 + 2 * axis];
            // An inner contour is at fault when it came out smaller than the given share of its
            // plainly scaled size. For 40 at factor 0.5 that is the share of 20. The break counts
            // it once even if both axes fall short.
            if (f[axis] != 0 && f[axis] != 1 && e1 < kStemCounterShare * f[axis] * e0) {
                ++faults->counters;
                break;
            }
        }
    }
    for (size_t a = 0; a < boxes.size(); ++a)
        for (size_t b = a + 1; b < boxes.size(); ++b) {
            faults->like += unlike_by(boxes[a], areas[a], boxes[b], areas[b]) > kStemLikeSpread;
            // Counts pairs that were clear of each other in the input and now overlap on both
            // axes.
            faults->overlaps += boxes_apart(&boxes[a][0], &boxes[b][0]) &&
                                boxes_overlap(&boxes[a][4], &boxes[b][4]);
            double gap0, gap1;
            int32_t axis;
            if (!facing_gap(boxes[a], boxes[b], &axis, &gap0, &gap1))
                continue;
            ++faults->facing;
            // An axis with factor 0 is taken as unscaled, so its gap is expected to keep its input
            // width.
            const double plain = (f[axis] == 0 ? 1 : f[axis]) * gap0;
            if (gap1 < kStemGapShare * plain) {
                ++faults->gaps;
                // shut counts those narrowed gaps that closed altogether, so it never exceeds
                // gaps.
                faults->shut += gap1 <= kStemGapShut;
            }
        }
    // like, facing and shut are reported in the structure but are not part of the returned sum.
    return faults->overlaps + faults->gaps + faults->counters;
}
