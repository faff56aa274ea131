#ifndef QZYVGLYPHGUIDERECORD_H
#define QZYVGLYPHGUIDERECORD_H

#include "model/font/qzyvffcharset.h"
#include "model/paint/qzyvguidesettings.h"

#include <QVector>

class QZYVOutlinePaths;
class QZYVOutlineSelection;

// What a character keeps beside its glyph for the glyph view: guide
// settings, guide points, a character set, a stored copy of the glyph's
// painter paths drawn as a grey reference, further selections to draw
// (not owned) and the font revision the record last saw.
class QZYVGlyphGuideRecord
{
public:
    enum { Capacity = 1000 };

    QZYVGlyphGuideRecord();
    ~QZYVGlyphGuideRecord();

    // Deletes the stored path copy.
    void dropStoredPath();
    // Back to the guideline record's initial state.
    void resetGuides();

    QZYVGuideSettings guides;
    float guideX[Capacity];
    float guideY[Capacity];
    float guideZ[Capacity];
    float *xs = guideX;
    float *ys = guideY;
    float *zs = guideZ;
    int capacity = Capacity;
    // Valid guide points; never above capacity when read.
    int count = 0;
    QZYVffCharset charset;
    QVector<const QZYVOutlineSelection *> selections;
    QZYVOutlinePaths *storedPath = nullptr;
    int revision = 0;
    int key = -1;

private:
    Q_DISABLE_COPY(QZYVGlyphGuideRecord)
};

// The record of the character module that lives from start-up to exit.
QZYVGlyphGuideRecord *initStaticGlyphRecord();

#endif // QZYVGLYPHGUIDERECORD_H
