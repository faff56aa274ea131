/*
 * Declares the outline kind whose character is cubic already, so no separate converted copy is
 * needed. It overrides the mark painters that do nothing in the base class, and supplies the
 * clone() that the base leaves pure virtual.
 */
#ifndef QZYVBEZIEROUTLINE_H
#define QZYVBEZIEROUTLINE_H

#include "model/glyphs/qzyvoutline.h"

// A cubic outline: it is its own cubic copy.
class QZYVBezierOutline : public QZYVOutline
{
public:
    QZYVBezierOutline(int count, const float *xs, const float *ys, const short *types,
                      const unsigned *instructions, int charCode, double advanceWidth,
                      double lsb, double verticalAdvance, double tsb, int unitsPerEm);
    // A copy of source's points and metrics (defaultUnits when it has none).
    QZYVBezierOutline(rws_char *source, int defaultUnits);

    // The answer picks the kind name written with a clipboard block and tested by
    // acceptsKindName().
    int outlineType() const override;
    void drawPointMarks(QPainter *painter, const QZYVPaintContext &pc,
                        const QZYVCharViewSettings &settings) override;
    void drawInflectionMarks(QPainter *painter, const QZYVPaintContext &pc,
                             const QZYVCharViewSettings &settings) override;
    void drawFlatCurveMarks(QPainter *painter, const QZYVPaintContext &pc,
                            const QZYVCharViewSettings &settings) override;
    void drawSelection(QPainter *painter, const QZYVPaintContext &pc, unsigned first,
                       unsigned last, point_detail *details) override;
    // Copy construction is deleted in the base, so a duplicate has to come from here.
    QZYVOutline *clone() const override;
};

#endif // QZYVBEZIEROUTLINE_H
