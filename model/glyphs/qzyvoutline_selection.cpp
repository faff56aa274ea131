// What a selection covers on an outline: contours, points, marks, bounds,
// whole elements, and its painting.
#include "model/glyphs/qzyvoutline.h"

#include "app/qzyvclipboard.h"
#include "model/glyphs/qzyvoutlineelements.h"
#include "model/glyphs/qzyvoutlinefactory.h"
#include "model/paint/qzyvpaintcontext.h"
#include "outline/char_contours.h"
#include "outline/point_types.h"
#include "outline/rws_char.h"
#include "prefs/qzyvglypheditoruisettingsobject.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <memory>

// Works out what a selection covers on an outline and paints it. Ranges hold point indices;
// selectedContours and selectedPoints read them by selectionMode, where 1 means the points as
// given, 2 the touched contours, 3 those plus contours inside them and 4 the whole outline. Marks,
// bounds and collectSelection build on these two. The element checks compare an element's point
// range with m_selection, and canPaste applies the same check to an outline built from the
// clipboard.
typedef zyvselection<unsigned int> IndexSet;

QZYVOutlineSelection::QZYVOutlineSelection(const QZYVOutline &outline, int n)
    : QZYVOutlineSelection(2)
{
    int first, last;
    if (outline.elementRange(n, &first, &last))
        addRange({unsigned(first), unsigned(last)});
}

// Compares the lists piece by piece, so 0-1 followed by 2-3 does not equal a single 0-3.
bool sameRanges(const IndexSet &a, const IndexSet &b)
{
    if (a.ranges.size() != b.ranges.size())
        return false;
    for (std::size_t i = 0; i < a.ranges.size(); ++i)
        if (a.ranges[i].first != b.ranges[i].first || a.ranges[i].last != b.ranges[i].last)
            return false;
    return true;
}

namespace {

int contoursOf(rws_char *c)
{
    return c ? std::max(0, int(rws_char_contour_count(c))) : 0;
}

} // namespace

IndexSet QZYVOutline::selectedContours(const QZYVOutlineSelection &s) const
{
    IndexSet result;
    const int count = contoursOf(m_char);
    if (s.selectionMode == 4) {
        if (!s.ranges.empty() && count > 0)
            result.addRange({0u, unsigned(count - 1)});
        return result;
    }
    int first, last;
    // One selected point is enough to count its contour, and the loop ends at the first index
    // without a range.
    for (int i = 0; contourRange(i, &first, &last); ++i) {
        IndexSet contour;
        contour.addRange({unsigned(std::min(first, last)), unsigned(std::max(first, last))});
        if (!IndexSet(s, contour).ranges.empty())
            result.addRange({unsigned(i), unsigned(i)});
    }
    if (s.selectionMode == 3 && !result.ranges.empty()) {
        // Contours found here do not pull in the ones inside them.
        IndexSet inside;
        // With contour 1 inside contour 0, selecting 0 yields both. j is 64 bits wide so that it
        // can pass the largest unsigned value without wrapping.
        for (const auto &r : result.ranges)
            for (int64_t j = r.first; j <= int64_t(r.last) && j < count; ++j)
                for (int k = 0; k < count; ++k)
                    if (!result.contains(unsigned(k)) && isContourInside(k, int(j)))
                        inside.addRange({unsigned(k), unsigned(k)});
        result.addRanges(inside);
    }
    return result;
}

IndexSet QZYVOutline::selectedPoints(const QZYVOutlineSelection &s) const
{
    IndexSet result;
    if (s.selectionMode == 1) {
        result.ranges = s.ranges;
        result.lowerBound = s.lowerBound;
        result.upperBound = s.upperBound;
        result.position = s.position;
    } else {
        const IndexSet contours = selectedContours(s);
        const int count = contoursOf(m_char);
        for (int i = 0; i < count; ++i) {
            int first, last;
            if (contours.contains(unsigned(i)) && contourRange(i, &first, &last))
                result.addRange(
                    {unsigned(std::min(first, last)), unsigned(std::max(first, last))});
        }
    }
    // The anchor is carried over as the position unless it equals upperBound.
    if (s.anchorPoint != s.upperBound)
        result.position = s.anchorPoint;
    return result;
}

// Grows the ranges in place to the points they stand for; in mode 1 the ranges already are those
// points.
void QZYVOutline::collectSelection(QZYVOutlineSelection &s) const
{
    s.addRanges(selectedPoints(s));
}

// The member array is filled from m_selection at the time of the call, so ask again after the
// selection changes.
int *QZYVOutline::contourMarks()
{
    return fillMarkArray(m_contourMarks, contoursOf(m_char), selectedContours(m_selection));
}

int *QZYVOutline::pointMarks()
{
    return fillMarkArray(m_pointMarks, pointCount(), selectedPoints(m_selection));
}

void QZYVOutline::selectionBounds(double *xmin, double *xmax, double *ymin, double *ymax)
{
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    int counted = 0;
    if (m_char) {
        // The box is measured from the marks stored in m_char, so they must be set first, and the
        // call leaves them changed.
        rws_char_set_selection(m_char, pointMarks(), RWS_SELECT_POINTS);
        counted = rws_char_selection_bbox(m_char, &x0, &x1, &y0, &y1);
    }
    double bx0 = x0, bx1 = x1, by0 = y0, by1 = y1;
    // Above mode 3 the box takes in the bearings: xmin 50 with lsb 50 and xmax 450 with rsb 30
    // reach from 0 to 480.
    if (m_selection.selectionMode > 3 && m_char) {
        const double ax0 = rws_char_get_xmin(m_char) - rws_char_get_lsb(m_char);
        const double ax1 = rws_char_get_xmax(m_char) + rws_char_get_rsb(m_char);
        const double ay0 = rws_char_get_ymin(m_char) - rws_char_get_bsb(m_char);
        const double ay1 = rws_char_get_ymax(m_char) + rws_char_get_tsb(m_char);
        // With nothing counted, the zero box must stay out of the minimum and maximum, or it would
        // pull the result to 0.
        if (counted <= 0) {
            bx0 = std::min(ax0, ax1), bx1 = std::max(ax0, ax1);
            by0 = std::min(ay0, ay1), by1 = std::max(ay0, ay1);
        } else {
            bx0 = std::min({bx0, ax0, ax1}), bx1 = std::max({bx1, ax0, ax1});
            by0 = std::min({by0, ay0, ay1}), by1 = std::max({by1, ay0, ay1});
        }
    }
    if (xmin)
        *xmin = bx0;
    if (xmax)
        *xmax = bx1;
    if (ymin)
        *ymin = by0;
    if (ymax)
        *ymax = by1;
}

bool QZYVOutline::isElementSelected(int n, bool *untouched) const
{
    const QZYVOutlineSelection element(*this, n);
    const IndexSet both(element, m_selection);
    // The element is whole when cutting it by the selection leaves its range intact. untouched is
    // written just when it is not, so callers set it beforehand.
    const bool whole = sameRanges(both, element);
    if (!whole && untouched)
        *untouched = both.ranges.empty();
    return whole;
}

// With elements 0-9 and 10-19 and points 0-12 selected, the answer is true but noPartial is false.
// Without elements the answer is false and noPartial is true.
bool QZYVOutline::hasSelectedElements(bool *noPartial) const
{
    bool any = false, partial = false;
    const int count = m_elements ? m_elements->count() : 0;
    for (int n = 0; n < count; ++n) {
        bool untouched = true;
        if (isElementSelected(n, &untouched))
            any = true;
        else if (!untouched)
            partial = true;
    }
    if (noPartial)
        *noPartial = !partial;
    return any;
}

bool QZYVOutline::selectionIsWhole() const
{
    if (!m_elements)
        return !m_selection.ranges.empty();
    bool noPartial = false;
    return hasSelectedElements(&noPartial) && noPartial;
}

bool QZYVOutline::canPaste(const QZYVClipboard &payload) const
{
    if (payload.blocks.isEmpty() || !acceptsKindName(payload.lastName()))
        return false;
    if (!m_elements)
        return true;
    // An outline with elements takes content of the same element name whose selection covers whole
    // elements. The temporary outline is built to check this and freed on return.
    std::unique_ptr<QZYVOutline> other(createOutlineFromClipboard(payload));
    if (!other || !other->m_elements || other->m_elements->name() != m_elements->name())
        return false;
    bool noPartial = false;
    return other->hasSelectedElements(&noPartial) && noPartial;
}

void QZYVOutline::paintSelection(const QZYVOutlineSelection &s, QPainter *painter,
                                 const QZYVPaintContext &pc) const
{
    if (!painter || s.ranges.empty())
        return;
    if (!uiSettingsInstance.loaded)
        uiSettingsInstance.checkPrefs();
    if (s.selectionMode == 1) {
        const unsigned n = unsigned(pointCount());
        if (n == 0)
            return;
        const bool circles = (uiSettingsInstance.prefs.Flags & 2) != 0;
        const float *xs = rws_char_get_xs(m_char);
        const float *ys = rws_char_get_ys(m_char);
        const int16_t *types = rws_char_get_types(m_char);
        // Half the marker size: a pen width of 1.5 gives boxes 6 units wide.
        const double h = 2.0 * pc.penWidth;
        for (const auto &r : s.ranges) {
            for (unsigned i = r.first; i <= r.last && i < n; ++i) {
                const QPointF p = pc.map(xs[i], ys[i]);
                const QRectF box(p.x() - h, p.y() - h, 2 * h, 2 * h);
                if (circles && types[i] == kCurve)
                    painter->drawEllipse(box);
                else
                    painter->drawRect(box);
                if (i == r.last)
                    break;
            }
        }
        return;
    }
    if (s.selectionMode < 2 || s.selectionMode > 4)
        return;
    const IndexSet contours = selectedContours(s);
    const int count = contoursOf(m_char);
    for (int i = 0; i < count; ++i) {
        QPainterPath path;
        if (!contours.contains(unsigned(i)))
            continue;
        // The path comes from the cubic copy and is drawn whether open or closed.
        contourPath(path, i, pc); // answers whether the contour is closed
        if (!path.isEmpty())
            painter->drawPath(path);
    }
}

void QZYVOutline::drawSelection(QPainter *painter, const QZYVPaintContext &pc, unsigned first,
                                unsigned last, point_detail *)
{
    // A temporary mode 1 selection makes paintSelection draw point markers; first and last may
    // come in either order.
    QZYVOutlineSelection one(1);
    one.addRange({std::min(first, last), std::max(first, last)});
    paintSelection(one, painter, pc);
}
