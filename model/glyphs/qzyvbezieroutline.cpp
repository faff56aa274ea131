/*
 * Provides the outline variant for cubic curves. The constructors give the base class the cubic
 * kind, and the drawing methods hand the character to shared helpers with the Bezier choices
 * filled in. Selections are checked against the point count before any curve is drawn, and clone
 * builds a second outline from the same character data.
 */
#include "model/glyphs/qzyvbezieroutline.h"

#include "model/glyphs/qzyvoutlinedrawing.h"
#include "model/glyphs/qzyvoutlineservices.h"
#include "outline/rws_char.h"

#include <algorithm>

QZYVBezierOutline::QZYVBezierOutline(int count, const float *xs, const float *ys,
                                     const short *types, const unsigned *instructions,
                                     int charCode, double advanceWidth, double lsb,
                                     double verticalAdvance, double tsb, int unitsPerEm)
    : QZYVOutline(count, xs, ys, types, instructions, charCode, advanceWidth, lsb,
                  verticalAdvance, tsb, unitsPerEm, RWS_KIND_CUBIC)
{
    // A second pointer to the base class's character, valid only once the base constructor has set
    // that one.
    m_cubic = m_char;
}

QZYVBezierOutline::QZYVBezierOutline(rws_char *source, int defaultUnits)
    : QZYVOutline(source, defaultUnits, RWS_KIND_CUBIC)
{
    m_cubic = m_char;
}

int QZYVBezierOutline::outlineType() const
{
    return BezierOutline;
}

void QZYVBezierOutline::drawPointMarks(QPainter *painter, const QZYVPaintContext &pc,
                                       const QZYVCharViewSettings &settings)
{
    drawSplinePointMarks(painter, pc, settings, m_char, true);
}

void QZYVBezierOutline::drawInflectionMarks(QPainter *painter, const QZYVPaintContext &pc,
                                            const QZYVCharViewSettings &)
{
    drawFinderMarks(painter, pc, FindBezierInflections, true);
}

void QZYVBezierOutline::drawFlatCurveMarks(QPainter *painter, const QZYVPaintContext &pc,
                                           const QZYVCharViewSettings &)
{
    drawFinderMarks(painter, pc, FindFlatBezierCurves, false);
}

void QZYVBezierOutline::drawSelection(QPainter *painter, const QZYVPaintContext &pc,
                                      unsigned first, unsigned last, point_detail *)
{
    const unsigned n = unsigned(pointCount());
    // An outline without points stops here as well, since no index is below 0. When
    // drawSinglePoint returns true, it has dealt with the selection and no piece is drawn.
    if (first >= n || last >= n || drawSinglePoint(painter, pc, first, last))
        return;
    // The ends are put in order, so a selection from 7 to 3 draws the piece from 3 to 7.
    drawCubicPiece(painter, rws_char_get_types(m_char), rws_char_get_xs(m_char),
                   rws_char_get_ys(m_char), int(n), int(std::min(first, last)),
                   int(std::max(first, last)), pc);
}

// The caller owns the new object. The constructor takes only the character, so the remaining state
// has to be taken over separately before the copy is returned.
QZYVOutline *QZYVBezierOutline::clone() const
{
    auto *copy = new QZYVBezierOutline(m_char, 15000);
    copy->takeCloneState(*this);
    return copy;
}
