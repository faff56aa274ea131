#ifndef QZYVGUIDESETTINGS_H
#define QZYVGUIDESETTINGS_H

#include "fontfiles/guides/char_guidelines.h"

#include <QtGlobal>

#include <cstdint>

class QPainter;
struct QZYVPaintContext;

// Grid words of the guideline record, in its order.
struct QZYVGridOptions
{
    int32_t mode;          // 1 steps in glyph units, else em divisions
    int32_t stepX;
    int32_t stepY;
    int32_t divisionsX;
    int32_t divisionsY;
    int32_t originX;       // 2 anchors at the box's left edge
    int32_t startY;        // 2 starts at the area's bottom
    int32_t inEmSquare;
};

// Guide words of the guideline record, in its order.
struct QZYVGuideOptions
{
    int32_t switches[6];        // advance left/right, box left/right/centre, advance centre
    int32_t verticalGuides[8];  // offsets from the advance's left edge
    int32_t emSquare[5];        // show square, show inner box, size, bottom, inner percent
    float slantAngle;           // degrees
};

// Design aids painted behind a glyph (guides, em square, grid, guideline
// list), all kept in one guideline record.
class QZYVGuideSettings
{
public:
    QZYVGuideSettings();
    ~QZYVGuideSettings();

    char_guidelines &record() { return m_record; }
    const char_guidelines &record() const { return m_record; }

    bool setGridOptions(const QZYVGridOptions &options);
    static bool assignGridOptions(QZYVGridOptions &to, const QZYVGridOptions &from);
    bool setGuideOptions(const QZYVGuideOptions &options);
    bool setEmSquareOptions(const QZYVGuideOptions &options);
    bool setGuidelines(uint32_t count, const char_guideline *entries);

    static double slantedX(double angle, double y0, double x, double y);
    double emExtent(const QZYVPaintContext &pc, bool useBox, double size) const;
    void emSquareCorners(const QZYVPaintContext &pc, bool useBox, bool inset, double size,
                         double bottom, double left, double *outLeft, double *outRight,
                         double *outTop, double *outBottom) const;
    static void visibleArea(const QZYVPaintContext &pc, double margin, double unitsPerEm,
                            double descender, double ascender, double boxLeft, double boxRight,
                            double advanceLeft, double advanceRight, double boxBottom,
                            double boxTop, double advanceTop, double advanceBottom,
                            double *outLeft, double *outRight, double *outTop,
                            double *outBottom);
    static int clipLineToRect(double left, double right, double top, double bottom, double x,
                              double y, double angle, double *xs, double *ys);

    // Each takes the glyph metrics in glyph units: units per em, baseline,
    // descender, ascender, box left/right, advance left/right, box
    // bottom/top, vertical advance top/bottom.
    void paintGrid(QPainter *p, const QZYVPaintContext &pc, double unitsPerEm, double baseline,
                   double descender, double ascender, double boxLeft, double boxRight,
                   double advanceLeft, double advanceRight, double boxBottom, double boxTop,
                   double advanceTop, double advanceBottom) const;
    void paintHorizontalGuides(QPainter *p, const QZYVPaintContext &pc, double unitsPerEm,
                               double baseline, double descender, double ascender,
                               double boxLeft, double boxRight, double advanceLeft,
                               double advanceRight, double boxBottom, double boxTop,
                               double advanceTop, double advanceBottom) const;
    void paintVerticalGuides(QPainter *p, const QZYVPaintContext &pc, double unitsPerEm,
                             double baseline, double descender, double ascender, double boxLeft,
                             double boxRight, double advanceLeft, double advanceRight,
                             double boxBottom, double boxTop, double advanceTop,
                             double advanceBottom) const;
    void paintEmSquare(QPainter *p, const QZYVPaintContext &pc, double unitsPerEm,
                       double baseline, double descender, double ascender, double boxLeft,
                       double boxRight, double advanceLeft, double advanceRight,
                       double boxBottom, double boxTop, double advanceTop,
                       double advanceBottom) const;
    void paintGuidelines(QPainter *p, const QZYVPaintContext &pc, double unitsPerEm,
                         double baseline, double descender, double ascender, double boxLeft,
                         double boxRight, double advanceLeft, double advanceRight,
                         double boxBottom, double boxTop, double advanceTop,
                         double advanceBottom) const;

    // A direction with more lines than this is not drawn: such a grid is a
    // solid fill at any zoom.
    static const int maxGridLines = 10000;

private:
    Q_DISABLE_COPY(QZYVGuideSettings)
    double slantRadians() const;

    char_guidelines m_record;
};

#endif // QZYVGUIDESETTINGS_H
