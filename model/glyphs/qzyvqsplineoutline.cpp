/*
 * Serves quadratic outlines by steering shared code: the constructors fix the kind to
 * RWS_KIND_QUADRATIC, and the drawing methods pass the matching finder, flag or point arrays to
 * common drawing helpers. The cubic copy is derived data, built by updateBezierData at the end of
 * both constructors, so a new object starts with the conversion already tried. A failed conversion
 * is reported, not returned.
 */
#include "model/glyphs/qzyvqsplineoutline.h"

#include "model/glyphs/qzyvoutlinedrawing.h"
#include "model/glyphs/qzyvoutlineservices.h"
#include "outline/conversion_drivers.h"
#include "outline/rws_char.h"

#include <algorithm>

QZYVQSplineOutline::QZYVQSplineOutline(int count, const float *xs, const float *ys,
                                       const short *types, const unsigned *instructions,
                                       int charCode, double advanceWidth, double lsb,
                                       double verticalAdvance, double tsb, int unitsPerEm)
    : QZYVOutline(count, xs, ys, types, instructions, charCode, advanceWidth, lsb,
                  verticalAdvance, tsb, unitsPerEm, RWS_KIND_QUADRATIC)
{
    // A virtual call made inside a constructor runs this class's version, here after the base
    // constructor has done its part.
    updateBezierData();
}

QZYVQSplineOutline::QZYVQSplineOutline(rws_char *source, int defaultUnits)
    : QZYVOutline(source, defaultUnits, RWS_KIND_QUADRATIC)
{
    updateBezierData();
}

int QZYVQSplineOutline::outlineType() const
{
    return QSplineOutline;
}

void QZYVQSplineOutline::drawPointMarks(QPainter *painter, const QZYVPaintContext &pc,
                                        const QZYVCharViewSettings &settings)
{
    drawSplinePointMarks(painter, pc, settings, m_char, false);
}

void QZYVQSplineOutline::drawInflectionMarks(QPainter *painter, const QZYVPaintContext &pc,
                                             const QZYVCharViewSettings &)
{
    drawFinderMarks(painter, pc, FindQSplineInflections, true);
}

void QZYVQSplineOutline::drawFlatCurveMarks(QPainter *painter, const QZYVPaintContext &pc,
                                            const QZYVCharViewSettings &)
{
    drawFinderMarks(painter, pc, FindFlatQSplineCurves, false);
}

void QZYVQSplineOutline::drawSelection(QPainter *painter, const QZYVPaintContext &pc,
                                       unsigned first, unsigned last, point_detail *)
{
    const unsigned n = unsigned(pointCount());
    // drawSinglePoint stands last because it may draw; when it returns true the work is done.
    if (first >= n || last >= n || drawSinglePoint(painter, pc, first, last))
        return;
    // Ordered with min and max, so a piece picked backwards, first 7 and last 4, is drawn from 4
    // to 7.
    drawQuadraticPiece(painter, rws_char_get_types(m_char), rws_char_get_xs(m_char),
                       rws_char_get_ys(m_char), int(n), int(std::min(first, last)),
                       int(std::max(first, last)), pc);
}

QZYVOutline *QZYVQSplineOutline::clone() const
{
    auto *copy = new QZYVQSplineOutline(m_char, 15000);
    copy->takeCloneState(*this);
    return copy;
}

void QZYVQSplineOutline::updateBezierData()
{
    // The null test comes first, so rwb_qqtobe is not called without a copy; a nonzero result from
    // it counts as failure too.
    rws_char *c = copyForCubic();
    if (!c || rwb_qqtobe(c, rws_char_get_units(m_char, 2048)) != 0)
        reportCubicFailure();
}
