/*
 * Collects an outline's closed and open contours and paints the closed ones as one shape, so that
 * the fill rule decides where contours overlap.
 */
#include "model/glyphs/qzyvoutlinepaths.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

void QZYVOutlinePaths::clear()
{
    // A new QPainterPath starts with the odd-even rule, so the current one is carried over.
    const Qt::FillRule rule = filled.fillRule();
    filled = QPainterPath();
    filled.setFillRule(rule);
    open.clear();
}

void QZYVOutlinePaths::addPath(const QPainterPath &path, bool closed)
{
    if (closed)
        filled.addPath(path);
    else
        open.append(path);
}

void QZYVOutlinePaths::draw(QPainter *painter, const QPen &pen, const QBrush &brush) const
{
    if (!painter)
        return;
    painter->setPen(pen);
    painter->setBrush(brush);
    painter->drawPath(filled);
    // QPainter would fill an open path as if it were closed.
    painter->setBrush(Qt::NoBrush);
    for (const QPainterPath &p : open)
        painter->drawPath(p);
    painter->setPen(QPen());
    painter->setBrush(Qt::NoBrush);
}
