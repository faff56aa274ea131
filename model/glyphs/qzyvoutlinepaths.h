#ifndef QZYVOUTLINEPATHS_H
#define QZYVOUTLINEPATHS_H

#include <QPainterPath>
#include <QVector>

class QBrush;
class QPainter;
class QPen;

// The painter paths of an outline: closed contours in one filled path, each
// open contour on its own.
class QZYVOutlinePaths
{
public:
    void clear();
    void addPath(const QPainterPath &path, bool closed);
    // Leaves the painter with the default pen and no brush.
    void draw(QPainter *painter, const QPen &pen, const QBrush &brush) const;

    QPainterPath filled;
    QVector<QPainterPath> open;
};

#endif // QZYVOUTLINEPATHS_H
