/*
 * Builds and frees the character object behind an outline and answers questions about its
 * contours, elements and selection. Point queries read m_char, while nesting tests read m_cubic,
 * which the constructors here leave null; until it is set, no contour counts as inside another.
 * Elements store just their first point, so an element's extent depends on the next entry and on
 * the point count. A selection from elsewhere goes through applySelection(), which fits it to the
 * points present.
 */
#include "model/glyphs/qzyvoutline.h"

#include "app/qzyvapplication.h"
#include "model/glyphs/qzyvoutlineelements.h"
#include "outline/char_contours.h"
#include "outline/rws_char.h"

#include <algorithm>

namespace {

// Null when the outline has no character object or no points.
int pointsOf(rws_char *c)
{
    // A negative count from the core becomes 0, so callers need only test n > 0 before forming
    // unsigned(n - 1).
    return c ? std::max(0, rws_char_get_point_count(c)) : 0;
}

} // namespace

// The result points into the storage of marks, so it holds until marks is next resized, cleared or
// destroyed. With n = 4 and s holding 1-2 the array is 0, 1, 1, 0.
int *fillMarkArray(QVector<int> &marks, int n, const zyvselection<unsigned int> &s)
{
    if (n <= 0) {
        marks.clear();
        return nullptr;
    }
    marks.resize(n);
    // Both values are written, since resize() keeps entries from an earlier fill.
    for (int i = 0; i < n; ++i)
        marks[i] = s.contains(unsigned(i)) ? 1 : 0;
    return marks.data();
}

// Each step runs only when those before it succeeded. A failure is reported but does not throw, so
// the object exists with whatever was set so far, possibly with a null m_char; this is why the
// queries below test it.
QZYVOutline::QZYVOutline(int count, const float *xs, const float *ys, const short *types,
                         const unsigned *instructions, int charCode, double advanceWidth,
                         double lsb, double verticalAdvance, double tsb, int unitsPerEm, int kind)
{
    m_char = rws_char_new();
    // A negative count skips all the setters and leaves the character as rws_char_new() made it.
    bool ok = m_char != nullptr && count >= 0;
    if (ok)
        ok = rws_char_set_points(m_char, count, types, xs, ys) == 0;
    if (ok)
        ok = rws_char_set_instructions(m_char, instructions) == 0;
    if (ok)
        ok = rws_char_set_metrics(m_char, charCode, advanceWidth, lsb, verticalAdvance, tsb) == 0;
    if (ok)
        ok = rws_char_set_units(m_char, unitsPerEm) == 0;
    if (ok)
        ok = rws_char_set_kind(m_char, kind) == 0;
    if (!ok)
        QZYVApplication::message(QStringLiteral("[ERROR] QZYVOutline constructor failed."), true);
}

// The kind comes from the caller, not from source. Flag 15 and the selection are not read here; a
// clone gets them through takeCloneState().
QZYVOutline::QZYVOutline(rws_char *source, int defaultUnits, int kind)
    : QZYVOutline(rws_char_get_point_count(source), rws_char_get_xs(source),
                  rws_char_get_ys(source), rws_char_get_types(source),
                  static_cast<const unsigned *>(rws_char_get_instructions(source)),
                  rws_char_get_code(source), rws_char_get_width(source), rws_char_get_lsb(source),
                  rws_char_get_vadvance(source), rws_char_get_tsb(source),
                  rws_char_get_units(source, defaultUnits), kind)
{
}

QZYVOutline::~QZYVOutline()
{
    // Both pointers may name the same character, which must be freed once: it is then left to the
    // second delete, and m_char is cleared afterwards because it would still hold the old address.
    if (m_char != m_cubic)
        rws_char_delete(&m_char);
    rws_char_delete(&m_cubic);
    m_char = nullptr;
    setElements(nullptr);
}

// Call this once the points are in place: applySelection() fits the ranges to pointCount(), so on
// an outline still without points every range would be lost.
void QZYVOutline::takeCloneState(const QZYVOutline &source)
{
    if (m_char)
        rws_char_set_flag15(m_char, rws_char_get_flag15(source.m_char) != 0);
    applySelection(source.m_selection);
}

// Kinds that do not override this or the next two painters draw none of these marks.
void QZYVOutline::drawPointMarks(QPainter *, const QZYVPaintContext &,
                                 const QZYVCharViewSettings &)
{
}

void QZYVOutline::drawInflectionMarks(QPainter *, const QZYVPaintContext &,
                                      const QZYVCharViewSettings &)
{
}

void QZYVOutline::drawFlatCurveMarks(QPainter *, const QZYVPaintContext &,
                                     const QZYVCharViewSettings &)
{
}

int QZYVOutline::pointCount() const
{
    return pointsOf(m_char);
}

int QZYVOutline::contourOfPoint(int point) const
{
    return m_char ? rws_char_contour_of_point(m_char, point) : -1;
}

namespace {

// Works on locals so that any output may be null, and so that a failure gives -1, -1 and false
// instead of whatever the core left behind.
bool rangeOf(rws_char *c, int contour, int *first, int *last, bool *closed)
{
    int32_t f = -1, l = -1, cl = 0;
    const bool ok = c && rws_char_contour_range(c, contour, &f, &l, &cl) == 0;
    if (!ok)
        f = l = -1, cl = 0;
    if (first)
        *first = f;
    if (last)
        *last = l;
    if (closed)
        *closed = cl != 0;
    return ok;
}

} // namespace

bool QZYVOutline::contourRange(int contour, int *first, int *last, bool *closed) const
{
    return rangeOf(m_char, contour, first, last, closed);
}

// The indices count points of m_cubic and need not match those of contourRange() when the cubic
// copy is a separate character.
bool QZYVOutline::cubicContourRange(int contour, int *first, int *last, bool *closed) const
{
    return rangeOf(m_cubic, contour, first, last, closed);
}

bool QZYVOutline::contourRangeOfPoint(int point, int *first, int *last, bool *closed) const
{
    const int c = contourOfPoint(point);
    if (c < 0) {
        if (first)
            *first = -1;
        if (last)
            *last = -1;
        if (closed)
            *closed = false;
        return false;
    }
    // The return value can be ignored, since a failure sets f and l to -1 and the final test
    // catches that.
    int f = -1, l = -1;
    contourRange(c, &f, &l, closed);
    if (first)
        *first = f;
    if (last)
        *last = l;
    return f != -1 && l != -1;
}

// Asks whether a lies inside b. Only the core's answer -1 means yes; any other answer, or a
// missing cubic copy, gives false.
bool QZYVOutline::isContourInside(int a, int b) const
{
    return m_cubic && rws_char_contour_inside(m_cubic, a, b) == -1;
}

// Looks in contours for contour itself and those around it, and keeps the outermost; -1 when none
// qualifies. If 0 lies in 1 and 1 in 2, then contour 0 with the set 0-2 moves result from 0 to 1
// to 2, while the set 0-1 stops at 1.
int QZYVOutline::outermostContour(int contour, const zyvselection<unsigned int> &contours) const
{
    // Indices past every contour can neither be the contour nor enclose it.
    int64_t limit = int64_t(contour) + 1;
    if (m_char)
        limit = std::max<int64_t>(limit, rws_char_contour_count(m_char));
    if (m_cubic)
        limit = std::max<int64_t>(limit, rws_char_contour_count(m_cubic));
    int result = -1;
    for (const auto &r : contours.ranges) {
        // The 64-bit counter cannot wrap on a range that ends at the largest unsigned value, and
        // limit keeps such a range from running on past the last contour.
        for (int64_t j = r.first; j <= int64_t(r.last) && j < limit; ++j) {
            const int jj = int(j);
            const bool candidate = jj == contour || isContourInside(contour, jj);
            if (candidate && (result == -1 || isContourInside(result, jj)))
                result = jj;
        }
    }
    return result;
}

// Passing the last hit plus 1 as from finds the next element with the same code; a negative from
// starts at 0.
int QZYVOutline::findElement(int code, int from) const
{
    if (!m_elements)
        return -1;
    for (int n = std::max(from, 0); n < m_elements->count(); ++n)
        if (m_elements->entries().at(n).code == code)
            return n;
    return -1;
}

// An element ends just before the next one's first point, and the last one ends with the outline.
// First points 0, 5 and 9 in 12 points give 0-4, 5-8 and 9-11. This needs entries in ascending
// order; an element without points answers false with -1, -1.
bool QZYVOutline::elementRange(int n, int *first, int *last) const
{
    int f = -1, l = -1;
    bool ok = false;
    if (m_elements && n >= 0 && n < m_elements->count()) {
        const int start = m_elements->entries().at(n).firstPoint;
        const int end = n + 1 < m_elements->count() ? m_elements->entries().at(n + 1).firstPoint
                                                    : pointCount();
        if (start < end) {
            f = start;
            l = end - 1;
            ok = f >= 0 && l >= 0;
        }
    }
    if (first)
        *first = f;
    if (last)
        *last = l;
    return ok;
}

// Takes the lower left corner of the box round the element's points. On failure x and y keep their
// old values, unlike the outputs of elementRange().
bool QZYVOutline::elementOrigin(int n, float *x, float *y) const
{
    int f, l;
    if (!elementRange(n, &f, &l))
        return false;
    float xmin = 0, ymin = 0;
    if (rws_char_range_bbox(m_char, f, l, &xmin, nullptr, &ymin, nullptr) <= 0)
        return false;
    if (x)
        *x = xmin;
    if (y)
        *y = ymin;
    return true;
}

// The outline owns its list and copies the given one into it, so the caller keeps its own.
// Replacing the content reuses the same object; null deletes it, and pointers obtained from
// elements() then dangle.
void QZYVOutline::setElements(const QZYVOutlineElements *list)
{
    if (!list) {
        delete m_elements;
        m_elements = nullptr;
        return;
    }
    if (list == m_elements)
        return;
    if (!m_elements)
        m_elements = new QZYVOutlineElements;
    *m_elements = *list;
}

// Combines the saved ranges with one range over all points, so that indices beyond the outline
// drop out: with 10 points, a saved 5-14 becomes 5-9. Without points no range is kept.
void QZYVOutline::applySelection(const QZYVOutlineSelection &saved)
{
    const int n = pointCount();
    QZYVOutlineSelection all;
    if (n > 0)
        all.addRange({0u, unsigned(n - 1)});
    zyvselection<unsigned int> sorted;
    sorted.addRanges(saved);
    QZYVOutlineSelection result;
    if (n > 0)
        result.ranges = zyvselection<unsigned int>(sorted, all).ranges;
    // The mode, anchor point and location are taken over as saved, without being fitted to the
    // point count.
    result.selectionMode = saved.selectionMode;
    result.anchorPoint = saved.anchorPoint;
    result.location = saved.location;
    m_selection = result;
}

// Counts on merged ranges: for 10 points, 0-9 as one range answers true, but 0-3 and 4-9 as two
// entries answer false.
bool QZYVOutline::isWholeSelected() const
{
    const int n = pointCount();
    return n > 0 && m_selection.ranges.size() == 1 && m_selection.ranges[0].first == 0
           && m_selection.ranges[0].last == unsigned(n - 1);
}

// Adds to s and removes nothing; a point without a contour leaves s unchanged.
void QZYVOutline::selectContourOfPoint(int point, zyvselection<unsigned int> &s) const
{
    int f, l;
    if (contourRangeOfPoint(point, &f, &l))
        s.addRange({unsigned(std::min(f, l)), unsigned(std::max(f, l))});
}
