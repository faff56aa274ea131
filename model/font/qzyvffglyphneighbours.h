#ifndef QZYVFFGLYPHNEIGHBOURS_H
#define QZYVFFGLYPHNEIGHBOURS_H

#include <QList>

#include <cstdint>

// The glyphs next to a reference identifier in identifier order: those with
// the greatest identifier below it, those equal to it and those with the
// smallest identifier above it, each in ascending glyph order.
struct QZYVffGlyphNeighbours {
    QList<uint32_t> below;
    QList<uint32_t> equal;
    QList<uint32_t> above;
};

#endif // QZYVFFGLYPHNEIGHBOURS_H
