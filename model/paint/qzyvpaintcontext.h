#ifndef QZYVPAINTCONTEXT_H
#define QZYVPAINTCONTEXT_H

#include <QRectF>
#include <QTransform>

class QGraphicsView;
class QPainter;
class QPointF;
class QString;

// A rectangle that never collapses: normalized, and a side that is exactly 0
// replaced by the smallest positive normal double.
QRectF nonEmptyRect(const QRectF &r);

// What one paint pass over a glyph needs beside the painter's state: the
// glyph-to-painter mapping, device measures in painter units, the marker pen
// width and a matrix that draws text upright at device size.  The owner
// initialises the fields; the measures are derived by setDeviceMetrics.
struct QZYVPaintContext
{
    // The owner's neutral setting; directions as updateDirections leaves them.
    double scaleX = 1.0;
    double scaleY = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double unitsX = 1.0;
    double unitsY = 1.0;
    double originX = 0.0;
    double originY = 0.0;
    double directionX = 1.0;
    double directionY = -1.0;
    double pixelSizeX = 0.0;
    double pixelSizeY = 0.0;
    double unitsPerMmX = 0.0;
    double unitsPerMmY = 0.0;
    double unitsPerPointX = 0.0;
    double unitsPerPointY = 0.0;
    double penWidth = 0.0;
    QTransform textMatrix;
    QPainter *painter = nullptr;

    void updateDirections();
    void setDeviceMetrics(const QTransform &world, const QTransform &base, int dpiX, int dpiY);
    void setFromPainter();
    void setFromView(QGraphicsView *view);

    void drawText(const QPointF &pos, const QString &text) const;
    void drawText(const QRectF &rect, int flags, const QString &text) const;

    QTransform toGlyphMatrix(const QTransform &m, bool *ok) const;
    QTransform toPainterMatrix(const QTransform &m, bool *ok) const;

    // Glyph to painter coordinates; a zero unit count maps to the offset.
    double mapX(double x) const;
    double mapY(double y) const;
    QPointF map(double x, double y) const;
    // Painter to glyph coordinates and a painter radius in glyph units.
    double glyphX(double px) const;
    double glyphY(double py) const;
    double glyphRadius(double radius) const;
    // False when a scale or unit count is exactly 0.
    bool canMap() const;

private:
    QTransform glyphToPainter() const;
    bool textMatrixIsIdentity() const;
};

#endif // QZYVPAINTCONTEXT_H
