#ifndef QZYVOUTLINEDRAWING_H
#define QZYVOUTLINEDRAWING_H

// Drawing primitives the outline classes share with the character drawing,
// the stem view and the stroke drawing.  Glyph positions are mapped through
// the paint context; marks are sized in multiples of its penWidth (w).

#include <QPointF>

#include <cstdint>

struct point_detail;
struct rws_char;
struct QZYVPaintContext;
class QPainter;
class QPainterPath;
class QZYVCharViewSettings;

// Marker kinds beside the point types kStart to kTangent.
enum { PositionMarker = 101 };

// What drawPelionPiece receives from the walker.
struct QZYVPelionPieceRecord
{
    QPainter *painter;
    const QZYVPaintContext *pc;
    const QZYVCharViewSettings *settings;
    float w;
};

// Rows of five floats (tx, ty, ox, oy, turn) filled by recordPointDirections.
struct QZYVPointDirectionTable
{
    float (*entries)[5];
    int size;
};

// The "Flags" word of the glyph-editor UI settings, read once from the store.
int glyphEditorMarkerFlags();

void drawPointMarker(QPainter *painter, const QZYVPaintContext &pc, double x, double y, int kind);
void drawStartMark(QPainter *painter, const QZYVPaintContext &pc,
                   const QZYVCharViewSettings &settings, double x, double y, float inX, float inY,
                   float outX, float outY, int turn);
int drawPelionPiece(void *record, int contour, int point, int kind, float x, float y, float tx,
                    float ty, float ox, float oy, float turn);
int recordPointDirections(void *table, int contour, int point, int kind, float x, float y,
                          float tx, float ty, float ox, float oy, float turn);

// Point markers of a cubic or quadratic outline; handles joins the control
// points to their on-curve points.
void drawSplinePointMarks(QPainter *painter, const QZYVPaintContext &pc,
                          const QZYVCharViewSettings &settings, rws_char *c, bool handles);
// Ellipses (inflection) or squares (flat curves) at the positions a finder
// gives, with the painter's pen and brush.
void drawMarksAt(QPainter *painter, const QZYVPaintContext &pc, const float *xs, const float *ys,
                 int count, bool inflection);

// The outline between points i and j; the middle of the last drawn subpath,
// or (0, 0) when nothing is drawn.
QPointF drawCubicPiece(QPainter *painter, const short *types, const float *xs, const float *ys,
                       int count, int i, int j, const QZYVPaintContext &pc);
QPointF drawQuadraticPiece(QPainter *painter, const short *types, const float *xs,
                           const float *ys, int count, int i, int j, const QZYVPaintContext &pc);
QPointF drawDetailPiece(QPainter *painter, const point_detail *details, int count, int i, int j,
                        const QZYVPaintContext &pc);
// The short horizontal mark of a single selected point.
void drawSinglePointSelection(QPainter *painter, const QZYVPaintContext &pc, double x, double y);

void drawOutlineLine(QPainter *painter, const QZYVPaintContext &pc, double x1, double y1,
                     double x2, double y2);
void drawValueLabel(const QPointF &at, const QZYVPaintContext &pc, float value);
// Where the width of a stem with edges a1-b1 and a2-b2 is written: the
// middle of the edges' overlap along the first edge's direction, halfway
// between the edges across it.
QPointF stemLabelPoint(const QPointF &a1, const QPointF &b1, const QPointF &a2,
                       const QPointF &b2);
int drawPathElements(const QPainterPath &path, QPainter *painter, const QZYVPaintContext &pc);

#endif // QZYVOUTLINEDRAWING_H
