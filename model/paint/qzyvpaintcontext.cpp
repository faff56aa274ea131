/*
 * Maps between glyph units and painter coordinates and derives the measures that keep pens and
 * text at a readable size under zoom. The caller fills in scale, units, origin and offset;
 * setFromPainter or setFromView then passes the transforms and resolution to setDeviceMetrics. Set
 * scaleY before that call, because the marker pen width depends on it. Text drawing uses the
 * matrix computed there, while point and matrix mapping read the scale fields directly.
 */
#include "model/paint/qzyvpaintcontext.h"

#include "app/qzyvhelpers.h"
#include "prefs/qzyvglypheditoruisettingsobject.h"

#include <QGraphicsView>
#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QString>

#include <cfloat>
#include <cmath>

QRectF nonEmptyRect(const QRectF &r)
{
    // Normalizing first turns a negative side into a positive one, so only an exact 0 is left to
    // replace. QRectF stores width and height themselves, so the tiny side survives even where
    // right() rounds to left().
    QRectF n = r.normalized();
    if (n.width() == 0.0)
        n.setWidth(DBL_MIN);
    if (n.height() == 0.0)
        n.setHeight(DBL_MIN);
    return n;
}

void QZYVPaintContext::updateDirections()
{
    // The product has the same sign as scale divided by units but needs no division, so zero units
    // are harmless here. A zero product gives 1 in both directions.
    directionX = scaleX * unitsX < 0.0 ? -1.0 : 1.0;
    directionY = scaleY * unitsY > 0.0 ? -1.0 : 1.0;
}

void QZYVPaintContext::setDeviceMetrics(const QTransform &world, const QTransform &base, int dpiX,
                                        int dpiY)
{
    const QTransform wi = world.inverted();
    const QTransform bi = base.inverted();
    // Taking the base out of the world transform and inverting the rest gives a matrix that
    // cancels zoom and rotation. The translation is dropped because drawText positions the text
    // itself.
    const QTransform t = (world * bi).inverted();
    textMatrix = QTransform(t.m11(), t.m12(), t.m21(), t.m22(), 0.0, 0.0);

    // One device pixel is mapped back to painter units: at a zoom of 2 it measures 0.5. Using the
    // length keeps this right under rotation.
    pixelSizeX = wi.map(QLineF(0, 0, 1, 0)).length();
    pixelSizeY = wi.map(QLineF(0, 0, 0, 1)).length();
    unitsPerMmX = dpiX * pixelSizeX / 25.4;
    unitsPerMmY = dpiY * pixelSizeY / 25.4;
    unitsPerPointX = unitsPerMmX * 25.4 / 72.0;
    unitsPerPointY = unitsPerMmY * 25.4 / 72.0;

    if (!uiSettingsInstance.loaded)
        uiSettingsInstance.checkPrefs();
    const double markerSize = uiSettingsInstance.prefs.MarkerSize;

    // The larger of one device pixel and three quarters of a point.
    double base0 = pixelSizeY;
    // At 300 dpi a pixel is only 0.24 point, so three quarters of a point wins, which is 3.125
    // pixels.
    if (unitsPerPointY == 0.0 || base0 / unitsPerPointY < 0.75)
        base0 = 0.75 * unitsPerPointY;
    const double low = markerSize * 0.25 * base0;
    const double high = markerSize * base0;

    // Markers grow from a 15 mm em to a 420 mm em.
    const double emPoints = unitsPerPointY != 0.0 ? std::fabs(scaleY) / unitsPerPointY : 0.0;
    // Between the limits the width is linear and meets both ends: 42.52 points gives low and
    // 1190.55 gives high, with 1148.03 as the span. Without a point size the em counts as 0 and
    // the width is low.
    if (emPoints <= 42.52)
        penWidth = low;
    else if (emPoints >= 1190.55)
        penWidth = high;
    else
        penWidth = (1190.55 * low - 42.52 * high + emPoints * (high - low)) / 1148.03;
}

void QZYVPaintContext::setFromPainter()
{
    QPaintDevice *device = painter ? painter->device() : nullptr;
    if (!device) {
        pixelSizeX = pixelSizeY = 0.0;
        unitsPerMmX = unitsPerMmY = 0.0;
        unitsPerPointX = unitsPerPointY = 0.0;
        penWidth = 0.0;
        textMatrix = QTransform();
        return;
    }
    const QTransform world = painter->worldTransform();
    // The world transform is saved before the reset and put back with combine off, so it replaces
    // the current one instead of multiplying it.
    painter->resetTransform();
    const QTransform base = painter->worldTransform();
    painter->setWorldTransform(world, false);
    setDeviceMetrics(world, base, device->logicalDpiX(), device->logicalDpiY());
}

void QZYVPaintContext::setFromView(QGraphicsView *view)
{
    // A missing view or viewport keeps the earlier measures, whereas setFromPainter clears them
    // when there is no device.
    if (!view)
        return;
    QWidget *viewport = view->viewport();
    if (!viewport)
        return;
    setDeviceMetrics(view->transform(), QTransform(), viewport->logicalDpiX(),
                     viewport->logicalDpiY());
}

bool QZYVPaintContext::textMatrixIsIdentity() const
{
    const double eps = 1e-12;
    return std::fabs(textMatrix.m11() - 1.0) <= eps && std::fabs(textMatrix.m22() - 1.0) <= eps
           && std::fabs(textMatrix.m12()) <= eps && std::fabs(textMatrix.m21()) <= eps
           && std::fabs(textMatrix.dx()) <= eps && std::fabs(textMatrix.dy()) <= eps;
}

void QZYVPaintContext::drawText(const QPointF &pos, const QString &text) const
{
    if (!painter)
        return;
    if (textMatrixIsIdentity()) {
        painter->drawText(pos, text);
        return;
    }
    painter->save();
    // Moving to pos comes first, while painter units still apply; the text matrix then shrinks or
    // turns the text around that point.
    painter->translate(pos);
    painter->setWorldTransform(textMatrix, true);
    painter->drawText(QPointF(0, 0), text);
    painter->restore();
}

void QZYVPaintContext::drawText(const QRectF &rect, int flags, const QString &text) const
{
    if (!painter)
        return;
    if (textMatrixIsIdentity()) {
        painter->drawText(rect, flags, text);
        return;
    }
    painter->save();
    painter->setWorldTransform(textMatrix, true);
    // The rectangle is mapped through the inverse so that it lands back on its place: with a text
    // matrix of 0.25, a width of 10 becomes 40 and is drawn as 10.
    const QRectF r = textMatrix.inverted().mapRect(rect).normalized();
    painter->drawText(r, flags, text);
    painter->restore();
}

QTransform QZYVPaintContext::glyphToPainter() const
{
    // Same formula as mapX and mapY, with the origin folded into the translation. Scale 500, units
    // 1000, origin 100 and offset 20 take x = 300 to 220. Callers check canMap first, since this
    // divides by the units and is later inverted.
    const double sx = scaleX / unitsX;
    const double sy = scaleY / unitsY;
    return QTransform(sx, 0.0, 0.0, sy, originX * sx + offsetX, originY * sy + offsetY);
}

QTransform QZYVPaintContext::toGlyphMatrix(const QTransform &m, bool *ok) const
{
    if (!canMap()) {
        if (ok)
            *ok = false;
        return QTransform();
    }
    const QTransform g = glyphToPainter();
    // Qt applies the left factor first: glyph to painter, then m, then back. toPainterMatrix uses
    // the opposite order. On failure both return an identity matrix, so only ok tells that apart
    // from a real one.
    QTransform r = g * m * g.inverted();
    normaliseMatrix(r);
    if (ok)
        *ok = true;
    return r;
}

QTransform QZYVPaintContext::toPainterMatrix(const QTransform &m, bool *ok) const
{
    if (!canMap()) {
        if (ok)
            *ok = false;
        return QTransform();
    }
    const QTransform g = glyphToPainter();
    QTransform r = g.inverted() * m * g;
    normaliseMatrix(r);
    if (ok)
        *ok = true;
    return r;
}

bool QZYVPaintContext::canMap() const
{
    return unitsX != 0.0 && unitsY != 0.0 && scaleX != 0.0 && scaleY != 0.0;
}

double QZYVPaintContext::mapX(double x) const
{
    return unitsX == 0.0 ? offsetX : (x + originX) * scaleX / unitsX + offsetX;
}

double QZYVPaintContext::mapY(double y) const
{
    return unitsY == 0.0 ? offsetY : (y + originY) * scaleY / unitsY + offsetY;
}

QPointF QZYVPaintContext::map(double x, double y) const
{
    return QPointF(mapX(x), mapY(y));
}

double QZYVPaintContext::glyphX(double px) const
{
    // Inverse of mapX; it needs a non-zero scaleX, which canMap can confirm.
    return unitsX * (px - offsetX) / scaleX - originX;
}

double QZYVPaintContext::glyphY(double py) const
{
    return unitsY * (py - offsetY) / scaleY - originY;
}

double QZYVPaintContext::glyphRadius(double radius) const
{
    return radius * unitsX / scaleX;
}
