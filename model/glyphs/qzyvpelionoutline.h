#ifndef QZYVPELIONOUTLINE_H
#define QZYVPELIONOUTLINE_H

#include "model/glyphs/qzyvoutline.h"

// An outline in the Pelion format; its cubic copy is the cubic display form
// built from its point analysis.
class QZYVPelionOutline : public QZYVOutline
{
public:
    QZYVPelionOutline(int count, const float *xs, const float *ys, const short *types,
                      const unsigned *instructions, int charCode, double advanceWidth,
                      double lsb, double verticalAdvance, double tsb, int unitsPerEm);
    // A copy of source's points and metrics (defaultUnits when it has none).
    QZYVPelionOutline(rws_char *source, int defaultUnits);

    int outlineType() const override;
    void drawPointMarks(QPainter *painter, const QZYVPaintContext &pc,
                        const QZYVCharViewSettings &settings) override;
    void drawInflectionMarks(QPainter *painter, const QZYVPaintContext &pc,
                             const QZYVCharViewSettings &settings) override;
    void drawFlatCurveMarks(QPainter *painter, const QZYVPaintContext &pc,
                            const QZYVCharViewSettings &settings) override;
    point_detail *detailRecords() override;
    void releaseDetailRecords(point_detail **array) override;
    void drawSelection(QPainter *painter, const QZYVPaintContext &pc, unsigned first,
                       unsigned last, point_detail *details) override;
    QZYVOutline *clone() const override;
    void updateBezierData() override;
};

#endif // QZYVPELIONOUTLINE_H
