#ifndef SELECTIONTESTHELPERS_H
#define SELECTIONTESTHELPERS_H

// The selection fixture as an outline, with its element lists, selections
// from their text form and a plain paint context.

#include "model/glyphs/qzyvoutline.h"
#include "model/glyphs/qzyvoutlineelements.h"
#include "model/glyphs/qzyvoutlinefactory.h"
#include "model/paint/qzyvpaintcontext.h"
#include "outlinetesthelpers.h"

#include <QString>

#include <memory>

typedef zyvselection<unsigned int> Sel;

inline QString text(Sel s)
{
    return QString::fromLatin1(s.toText(-1)).remove(QLatin1Char(' '));
}

// "a-b,c" into a selection of the mode.
inline QZYVOutlineSelection sel(int mode, const char *ranges,
                                unsigned anchor = QZYVOutlineSelection::NoAnchor)
{
    QZYVOutlineSelection s(mode);
    Sel t;
    t.fromText(ranges);
    s.ranges = t.ranges;
    s.anchorPoint = anchor;
    return s;
}

// The points as an outline of the kind, 1000 units per em.
inline std::unique_ptr<QZYVOutline> outlineOf(const PointList &p, int kind)
{
    rws_char *c = makeChar(p, kind, 1000);
    std::unique_ptr<QZYVOutline> o(createOutline(c));
    rws_char_delete(&c);
    return o;
}

inline std::unique_ptr<QZYVOutline> fixture(int kind = RWS_KIND_CUBIC)
{
    return outlineOf(fixtureGlyph(), kind);
}

// Elements: the outer contour with its counter (0-25) and the square (26-30).
inline QZYVOutlineElements fixtureElements(bool three = false)
{
    QZYVOutlineElements e;
    e.setName("parts");
    QZYVOutlineElement a;
    a.code = 1;
    e.addElement(a);
    if (three) {
        a.code = 2;
        a.firstPoint = 21;
        e.addElement(a);
    }
    a.code = 3;
    a.firstPoint = 26;
    e.addElement(a);
    return e;
}

inline QZYVPaintContext unitContext()
{
    QZYVPaintContext pc;
    pc.penWidth = 1.5;
    pc.updateDirections();
    return pc;
}


#endif // SELECTIONTESTHELPERS_H
