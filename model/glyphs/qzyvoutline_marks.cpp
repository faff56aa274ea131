// Drawing helpers the outline classes share.
#include "model/glyphs/qzyvoutline.h"

#include "app/qzyvapplication.h"
#include "model/glyphs/qzyvoutlinedrawing.h"
#include "model/glyphs/qzyvoutlineservices.h"
#include "outline/char_contours.h"
#include "outline/rws_char.h"

// Small helpers around the outline's character: a reusable cubic copy, the message for a failed
// conversion, and drawing of finder marks and single points. copyForCubic allocates m_cubic once
// and refills it from m_char on later calls, returning null when allocation or copying fails or
// there is no separate source to copy.
rws_char *QZYVOutline::copyForCubic()
{
    if (!m_cubic)
        m_cubic = rws_char_new();
    if (!m_cubic || !m_char || m_cubic == m_char)
        return nullptr;
    return rws_char_copy(m_cubic, m_char) == 0 ? m_cubic : nullptr;
}

void QZYVOutline::reportCubicFailure()
{
    QZYVApplication::message(QStringLiteral("[ERROR] update bezier data failed."), true);
}

void QZYVOutline::drawFinderMarks(QPainter *painter, const QZYVPaintContext &pc, int finder,
                                  bool inflection) const
{
    const int n = pointCount();
    if (!m_char || !painter)
        return;
    enum { Capacity = 100 };
    float mx[Capacity], my[Capacity];
    int found = 0;
    qzyvFindOutlineMarks(QZYVMarkFinder(finder), n, rws_char_get_types(m_char),
                         rws_char_get_xs(m_char), rws_char_get_ys(m_char),
                         rws_char_get_directory(m_char), Capacity, mx, my, &found);
    // Capping found keeps drawMarksAt inside the two arrays: a count of 130 would draw 100 marks.
    if (found > Capacity)
        found = Capacity;
    drawMarksAt(painter, pc, mx, my, found, inflection);
}

bool QZYVOutline::drawSinglePoint(QPainter *painter, const QZYVPaintContext &pc, unsigned first,
                                  unsigned last) const
{
    const unsigned n = unsigned(pointCount());
    // A range of several points is refused, and false tells the caller nothing was drawn. The
    // bounds check must come before the coordinate arrays are indexed.
    if (first >= n || last >= n || first != last)
        return false;
    drawSinglePointSelection(painter, pc, rws_char_get_xs(m_char)[first],
                             rws_char_get_ys(m_char)[first]);
    return true;
}
