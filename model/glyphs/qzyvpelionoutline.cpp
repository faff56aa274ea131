/*
 * Implements the Pelion kind of outline on top of QZYVOutline. Both constructors let the base set
 * up the character and then derive its cubic data through updateBezierData. Markers are drawn by
 * walking the character's curves or by a mark finder, and selections from an array of point
 * details that is either passed in or made for the one call.
 */
#include "model/glyphs/qzyvpelionoutline.h"

#include "model/glyphs/qzyvoutlinedrawing.h"
#include "model/glyphs/qzyvoutlineservices.h"
#include "model/paint/qzyvpaintcontext.h"
#include "outline/char_contours.h"
#include "outline/path_building.h"
#include "outline/point_detail.h"
#include "outline/rws_char.h"

#include <algorithm>

QZYVPelionOutline::QZYVPelionOutline(int count, const float *xs, const float *ys,
                                     const short *types, const unsigned *instructions,
                                     int charCode, double advanceWidth, double lsb,
                                     double verticalAdvance, double tsb, int unitsPerEm)
    : QZYVOutline(count, xs, ys, types, instructions, charCode, advanceWidth, lsb,
                  verticalAdvance, tsb, unitsPerEm, RWS_KIND_PELION)
{
    updateBezierData();
}

QZYVPelionOutline::QZYVPelionOutline(rws_char *source, int defaultUnits)
    : QZYVOutline(source, defaultUnits, RWS_KIND_PELION)
{
    updateBezierData();
}

int QZYVPelionOutline::outlineType() const
{
    return PelionOutline;
}

void QZYVPelionOutline::drawPointMarks(QPainter *painter, const QZYVPaintContext &pc,
                                       const QZYVCharViewSettings &settings)
{
    // The record lives on the stack and holds bare pointers, so it is valid only during the walk
    // below, which hands it to drawPelionPiece as a void pointer.
    QZYVPelionPieceRecord record = {painter, &pc, &settings, float(pc.penWidth)};
    qzyvWalkPelionCurves(m_char, &record, drawPelionPiece);
}

void QZYVPelionOutline::drawInflectionMarks(QPainter *painter, const QZYVPaintContext &pc,
                                            const QZYVCharViewSettings &)
{
    drawFinderMarks(painter, pc, FindPelionInflections, true);
}

void QZYVPelionOutline::drawFlatCurveMarks(QPainter *painter, const QZYVPaintContext &pc,
                                           const QZYVCharViewSettings &)
{
    // QZYVMarkFinder has flat-curve finders for cubic and quadratic outlines only; here the pseudo
    // corner points are marked instead.
    drawFinderMarks(painter, pc, FindPseudoCornerPoints, false);
}

point_detail *QZYVPelionOutline::detailRecords()
{
    // The array must be given back through releaseDetailRecords.
    return m_char ? rws_char_detail(m_char) : nullptr;
}

void QZYVPelionOutline::releaseDetailRecords(point_detail **array)
{
    free_detail(array);
}

void QZYVPelionOutline::drawSelection(QPainter *painter, const QZYVPaintContext &pc,
                                      unsigned first, unsigned last, point_detail *details)
{
    const unsigned n = unsigned(pointCount());
    // Both indices must lie inside the outline, so an empty one draws nothing. When
    // drawSinglePoint returns true, the piece below is skipped.
    if (first >= n || last >= n || drawSinglePoint(painter, pc, first, last))
        return;
    // Details are made only when the caller passes none. own stays null otherwise, so the caller's
    // array is never freed here.
    point_detail *own = details ? nullptr : detailRecords();
    // The ends may come in either order: first 7 and last 3 draw the piece from 3 to 7.
    drawDetailPiece(painter, details ? details : own, int(n), int(std::min(first, last)),
                    int(std::max(first, last)), pc);
    if (own)
        free_detail(&own);
}

QZYVOutline *QZYVPelionOutline::clone() const
{
    // The constructor rebuilds the outline from the character, with the same units value as
    // createOutline; takeCloneState then transfers state from this object.
    auto *copy = new QZYVPelionOutline(m_char, 15000);
    copy->takeCloneState(*this);
    return copy;
}

void QZYVPelionOutline::updateBezierData()
{
    rws_char *c = copyForCubic();
    // The null test comes first, so the update never runs without a character; a missing copy and
    // a non-zero status are reported alike.
    if (!c || rwb_update_bezier(c) != 0)
        reportCubicFailure();
}
