// Selection by clicks and rubber bands: points, point runs, contours and
// elements under the pointer.
#include "model/glyphs/qzyvoutline.h"

#include "model/glyphs/qzyvoutlineelements.h"
#include "model/paint/qzyvpaintcontext.h"
#include "outline/char_contours.h"
#include "outline/rws_char.h"

#include <algorithm>

// Turns clicks and rubber bands into changes of a selection of point indices. updateSelection is
// the centre: it copies the current selection, finds the hit points, applies the flags either to
// points or to whole contours, and reports through result, the flags and its return value. The
// local set helpers supply difference, overlap and containment, while selectPointRun fills the
// stretch between an anchor and a clicked point. Contour modes store point ranges too, so contours
// are looked up from points and expanded back again. Elements are found by comparing their point
// ranges with the points or contour hit.
typedef zyvselection<unsigned int> IndexSet;

namespace {

// The low three bits hold a mode number and the rest are single flags. Hit and HitSelected are
// answers: updateSelection clears them on entry and sets them again.
enum {
    ModeMask = 7,
    FindLocation = 0x08,
    Replace = 0x10,
    RectToggleAll = 0x20,
    Extend = 0x40,
    Click = 0x80,
    Rectangle = 0x100,
    Hit = 0x200,
    HitSelected = 0x400,
};

struct ContourSpan
{
    int first = -1;
    int last = -1;
    bool closed = false;
};

bool spanOf(rws_char *c, int contour, ContourSpan &span)
{
    int32_t f = -1, l = -1, cl = 0;
    if (!c || contour < 0 || rws_char_contour_range(c, contour, &f, &l, &cl) != 0 || f < 0
        || l < f)
        return false;
    span.first = f;
    span.last = l;
    span.closed = cl != 0;
    return true;
}

void addRun(IndexSet &s, int a, int b)
{
    s.addRange({unsigned(std::min(a, b)), unsigned(std::max(a, b))});
}

void addEnds(IndexSet &s, const ContourSpan &span)
{
    addRun(s, span.first, span.first);
    addRun(s, span.last, span.last);
}

// Intersects a with the complement of b: 0-5 minus 2-3 leaves 0-1 and 4-5.
IndexSet minus(const IndexSet &a, const IndexSet &b)
{
    return IndexSet(a, IndexSet(IndexSet::Complement(), b));
}

bool meets(const IndexSet &a, const IndexSet &b)
{
    return !IndexSet(a, b).ranges.empty();
}

// Holds when intersecting with b leaves a unchanged, so an empty a counts as contained.
bool within(const IndexSet &a, const IndexSet &b)
{
    return sameRanges(IndexSet(a, b), a);
}

bool sameLocation(const rwb_location &a, const rwb_location &b)
{
    return a.point == b.point && a.contour == b.contour && a.x == b.x && a.y == b.y;
}

} // namespace

// Adds the points from one index to another, taking into account that the two ends of a closed
// contour belong together. Indices out of range add nothing, and s is not cleared first.
void selectPointRun(rws_char *c, IndexSet &s, unsigned from, unsigned to)
{
    const int n = c ? rws_char_get_point_count(c) : 0;
    if (from >= unsigned(n) || to >= unsigned(n))
        return;
    int a = int(from), b = int(to);
    const int ca = rws_char_contour_of_point(c, a), cb = rws_char_contour_of_point(c, b);
    ContourSpan sa, sb;
    const bool haveA = spanOf(c, ca, sa), haveB = spanOf(c, cb, sb);
    if (ca == cb) {
        if (!haveA)
            return;
        if (b >= a) {
            // From first to last of a closed contour is no distance at all, so just the two ends
            // are added: on points 0-4, from 0 to 4 gives 0 and 4, while 0 to 2 gives 0-2 and 4.
            if (sa.closed && a == sa.first && b == sa.last)
                b = sa.first;
            addRun(s, a, b);
            if (sa.closed && a == sa.first)
                addRun(s, sa.last, sa.last);
            if (sa.closed && b == sa.last)
                addRun(s, sa.first, sa.first);
            return;
        }
        // Going backwards on a closed contour wraps past its end: on points 0-4, from 3 to 1 gives
        // 3-4 and 0-1.
        if (sa.closed && b != sa.first) {
            addRun(s, a, sa.last);
            addRun(s, sa.first, b);
            return;
        }
        if (a == sa.last)
            a = b;
        addRun(s, b, a);
        if (sa.closed && b == sa.first)
            addRun(s, sa.last, sa.last);
        if (sa.closed && a == sa.last)
            addRun(s, sa.first, sa.first);
        return;
    }
    // Across contours the run takes the rest of the first, the ones between in full, and the last
    // up to b, plus both ends of a closed contour. With closed contours 0-4 and 5-9, from 2 to 7
    // gives 0, 2-7 and 9.
    if (cb > ca) {
        if (haveA) {
            if (sa.closed)
                addEnds(s, sa);
            if (!sa.closed || a != sa.first)
                addRun(s, a, sa.last);
        }
        for (int k = ca + 1; k < cb; ++k) {
            ContourSpan mid;
            if (spanOf(c, k, mid))
                addRun(s, mid.first, mid.last);
        }
        if (haveB) {
            if (sb.closed)
                addEnds(s, sb);
            if (!sb.closed || b != sb.last)
                addRun(s, sb.first, b);
        }
        return;
    }
    addRun(s, b, a);
    if (haveA && sa.closed)
        addEnds(s, sa);
    if (haveB && sb.closed)
        addEnds(s, sb);
}

// Where a contour's first and last points share coordinates, picking either adds both; the test is
// on position, not on the closed flag. Otherwise i alone is added.
void QZYVOutline::selectPoint(int i, IndexSet &s) const
{
    int first, last;
    if (i < 0 || i >= pointCount())
        return;
    if (contourRangeOfPoint(i, &first, &last) && (i == first || i == last)) {
        const float *xs = rws_char_get_xs(m_char), *ys = rws_char_get_ys(m_char);
        if (xs[first] == xs[last] && ys[first] == ys[last]) {
            addRun(s, first, first);
            addRun(s, last, last);
            return;
        }
    }
    addRun(s, i, i);
}

// A negative index empties the set, which lets selectNearestPoint pass a miss straight through.
void QZYVOutline::setPointSelection(int i, IndexSet &s) const
{
    s.clear();
    if (i >= 0)
        selectPoint(i, s);
}

void QZYVOutline::selectNearestPoint(const QPointF &p, const QZYVPaintContext &pc, IndexSet &s,
                                     double tolerance) const
{
    setPointSelection(nearestPoint(p.x(), p.y(), pc, tolerance), s);
}

void QZYVOutline::setContoursSelected(const IndexSet &contours, QZYVOutlineSelection &target,
                                      bool add, bool expand) const
{
    // points takes the target's mode because selectedPoints expands by mode: in mode 3 it also
    // brings in contours lying inside the listed ones, in mode 1 it adds nothing.
    QZYVOutlineSelection points(target.selectionMode);
    const int count = m_char ? rws_char_contour_count(m_char) : 0;
    for (int i = 0; i < count; ++i) {
        int first, last;
        if (contours.contains(unsigned(i)) && contourRange(i, &first, &last))
            addRun(points, first, last);
    }
    if (expand)
        points.addRanges(selectedPoints(points));
    if (add)
        target.addRanges(points);
    else
        target.ranges = minus(target, points).ranges;
}

bool QZYVOutline::updateSelection(QZYVOutlineSelection &result, int *flags,
                                  const QZYVOutlineSelection &current,
                                  const double position[2], const double corner[2],
                                  double tolerance, const QZYVPaintContext &pc) const
{
    result = current;
    int f = flags ? *flags : 0;
    f &= ~(Hit | HitSelected);
    int w = f & ModeMask;
    // Mode 4 follows the current selection: selection modes 2 to 4 become 1 to 3, and other values
    // fall back to point mode 0.
    if (w == 4) {
        const int m = current.selectionMode;
        w = m >= 2 && m <= 4 ? m - 1 : 0;
    }
    const QPointF at = position ? QPointF(position[0], position[1]) : QPointF();
    QZYVOutlineSelection hits(1);
    int hit = -1;
    const bool click = (f & Click) && position;
    const bool rect = !click && (f & Rectangle) && position && corner;
    if (click) {
        // Point mode accepts hits near a point; the contour modes use hitTest, so a click on the
        // outline between points counts too.
        hit = w == 0 ? nearestPoint(at.x(), at.y(), pc, tolerance) : hitTest(at, pc, tolerance);
        if (hit >= 0) {
            selectPoint(hit, hits);
            f |= Hit;
        }
    } else if (rect) {
        // The size is negative when the drag goes left or up; selectPointsInRect orders the
        // corners itself.
        selectPointsInRect(
            QRectF(position[0], position[1], corner[0] - position[0], corner[1] - position[1]),
            pc, hits, tolerance);
    }
    const unsigned none = QZYVOutlineSelection::NoAnchor;
    bool locationFound = false;

    if (w == 0) {
        if (click && !hits.ranges.empty()) {
            const unsigned firstHit = hits.ranges.front().first;
            if (f & Replace) {
                // A click on points already selected keeps the rest of the selection; otherwise
                // the hit replaces it.
                if (!within(hits, current)) {
                    result.ranges.clear();
                    result.addRanges(hits);
                }
                f |= HitSelected;
                result.anchorPoint = firstHit;
            } else if ((f & Extend) && result.anchorPoint != none) {
                const unsigned t = hits.ranges.back().last;
                IndexSet run;
                selectPointRun(m_char, run, result.anchorPoint, t);
                // The anchor's own state decides: a selected anchor extends the selection over the
                // run, an unselected one removes the run. The anchor then moves to t, so the next
                // extension starts there.
                if (result.contains(result.anchorPoint)) {
                    result.addRanges(run);
                    f |= HitSelected;
                } else {
                    result.ranges = minus(result, run).ranges;
                }
                result.anchorPoint = t;
            } else {
                if (!meets(hits, current)) {
                    result.addRanges(hits);
                    f |= HitSelected;
                } else {
                    result.ranges = minus(result, hits).ranges;
                }
                result.anchorPoint = firstHit;
            }
        } else if (rect) {
            bool changed = true;
            if (f & Replace) {
                result.ranges.clear();
                rwb_location_init(&result.location);
                result.addRanges(hits);
            } else if (hits.ranges.empty()) {
                changed = false;
            } else if ((f & Extend) && (f & RectToggleAll)) {
                // Both flags together keep what is in exactly one of the two sets: current 1-4 and
                // hits 3-6 give 1-2 and 5-6. With the same sets, Extend alone removes the hits
                // because they overlap, leaving 1-2, and RectToggleAll alone adds them because
                // some are unselected, giving 1-6.
                IndexSet both = current;
                both.addRanges(hits);
                result.ranges = minus(both, IndexSet(current, hits)).ranges;
            } else if (f & Extend) {
                if (!meets(hits, result))
                    result.addRanges(hits);
                else
                    result.ranges = minus(result, hits).ranges;
            } else if (f & RectToggleAll) {
                if (within(hits, result))
                    result.ranges = minus(result, hits).ranges;
                else
                    result.addRanges(hits);
            } else {
                changed = false;
            }
            if (changed)
                result.anchorPoint = result.ranges.empty() ? none : result.ranges.front().first;
        }
        // When a replacing click misses the points, FindLocation falls back to a position on the
        // outline. It takes the place of the point selection, so ranges and anchor are cleared.
        if ((f & (Click | Replace | FindLocation)) == (Click | Replace | FindLocation)
            && !(f & Hit) && position) {
            rwb_location where;
            if (locate(at, pc, where, tolerance) && where.point >= 0) {
                result.ranges.clear();
                result.anchorPoint = none;
                result.location = where;
                f |= Hit | HitSelected;
                locationFound = true;
            }
        }
    } else if (w <= 3) {
        const int m0 = result.selectionMode;
        // Raised to 2 for the work below because selectedPoints in mode 1 returns the ranges as
        // they are and would not grow them to whole contours; a lower former mode is put back at
        // the end.
        result.selectionMode = std::max(m0, 2);
        QZYVOutlineSelection hitContours(2);
        hitContours.ranges = hits.ranges;
        IndexSet hc = selectedContours(hitContours);
        const IndexSet sc = selectedContours(result);
        if (click && !hc.ranges.empty()) {
            if (w == 2) {
                const int outer = outermostContour(int(hc.ranges.front().first), sc);
                if (outer >= 0) {
                    hc.clear();
                    hc.addRange({unsigned(outer), unsigned(outer)});
                }
            }
            int anchorContour = int(hc.ranges.front().first);
            if (f & Replace) {
                if (within(hc, sc)) {
                    collectSelection(result);
                } else {
                    result.ranges.clear();
                    setContoursSelected(hc, result, true, true);
                }
            } else if ((f & Extend) && result.anchorPoint != none) {
                const int k = int(hc.ranges.back().last);
                int kf = -1, kl = -1;
                contourRange(k, &kf, &kl);
                // The cap keeps a large unsigned anchor from turning negative in the cast.
                const int ac = contourOfPoint(int(std::min<unsigned>(result.anchorPoint, INT32_MAX)));
                // The run ends at the last point of contour k when the anchor's contour comes
                // before it, and at its first point otherwise. Adding k in full afterwards matters
                // because selectPointRun may take just the ends of a closed contour.
                const int target = ac < k ? kl : kf;
                QZYVOutlineSelection run(m0);
                if (target >= 0)
                    selectPointRun(m_char, run, result.anchorPoint, unsigned(target));
                if (kf >= 0)
                    addRun(run, kf, kl);
                collectSelection(run);
                // In mode 1 the anchor point itself must be selected; in higher modes its contour
                // is enough.
                const bool anchorSelected =
                    m0 == 1 ? result.contains(result.anchorPoint)
                            : ac >= 0 && sc.contains(unsigned(ac));
                if (anchorSelected)
                    result.addRanges(run);
                else
                    result.ranges = minus(result, run).ranges;
                if (m0 > 1)
                    collectSelection(result);
                anchorContour = k;
            } else {
                setContoursSelected(hc, result, !meets(hc, sc), true);
                if (m0 > 1)
                    collectSelection(result);
            }
            if (hit >= 0 && result.contains(unsigned(hit)))
                f |= HitSelected;
            int first = -1;
            contourRange(anchorContour, &first, nullptr);
            result.anchorPoint = first >= 0 ? unsigned(first) : none;
        } else if (rect) {
            if (f & Replace) {
                result.ranges.clear();
                setContoursSelected(hc, result, true, true);
            } else if (!hc.ranges.empty()) {
                if ((f & RectToggleAll) && (f & Extend)) {
                    // hc and sc were taken before either call, so contours removed by the first
                    // are not added again by the second.
                    setContoursSelected(IndexSet(hc, sc), result, false, true);
                    setContoursSelected(minus(hc, sc), result, true, true);
                } else if (f & RectToggleAll) {
                    setContoursSelected(hc, result, !within(hc, sc), true);
                } else if (f & Extend) {
                    setContoursSelected(hc, result, !meets(hc, sc), true);
                }
            }
            collectSelection(result);
            if (!hc.ranges.empty())
                result.anchorPoint = none;
        }
        if (m0 < 2)
            result.selectionMode = m0;
    }
    // A location survives just when this call found it; otherwise the one copied from current is
    // dropped.
    if (!locationFound)
        rwb_location_init(&result.location);
    if (flags)
        *flags = f;
    return !sameRanges(result, current) || result.selectionMode != current.selectionMode
           || result.anchorPoint != current.anchorPoint
           || !sameLocation(result.location, current.location);
}

int QZYVOutline::elementAt(const QPointF &p, const QZYVPaintContext &pc, double tolerance) const
{
    if (!m_elements || m_elements->count() == 0)
        return -1;
    IndexSet contour;
    selectContourAt(p, pc, contour, tolerance);
    if (contour.ranges.empty())
        return -1;
    // The hit contour must lie wholly inside the element's point range, and the lowest matching
    // index wins.
    for (int n = 0; n < m_elements->count(); ++n)
        if (within(contour, QZYVOutlineSelection(*this, n)))
            return n;
    return -1;
}

bool QZYVOutline::elementsInRect(const QRectF &r, const QZYVPaintContext &pc, IndexSet &out,
                                 double tolerance) const
{
    out.clear();
    if (!m_elements)
        return false;
    IndexSet points;
    selectPointsInRect(r, pc, points, tolerance);
    for (int n = 0; n < m_elements->count(); ++n) {
        int first, last;
        IndexSet element;
        if (elementRange(n, &first, &last)) {
            addRun(element, first, last);
            // One shared point is enough here, unlike in elementAt.
            if (meets(points, element))
                out.addRange({unsigned(n), unsigned(n)});
        }
    }
    return !out.ranges.empty();
}
