#ifndef OUTLINETESTHELPERS_H
#define OUTLINETESTHELPERS_H

// Small point lists for the outline tests, as character objects of a kind.

#include "outline/rws_char.h"

#include <vector>

struct PointList
{
    std::vector<short> types;
    std::vector<float> xs;
    std::vector<float> ys;

    PointList &add(short t, float x, float y)
    {
        types.push_back(t);
        xs.push_back(x);
        ys.push_back(y);
        return *this;
    }
    // A closed square contour from (x, y) with side s, counter-clockwise.
    PointList &square(float x, float y, float s, short corner = 13)
    {
        return add(12, x, y).add(corner, x + s, y).add(corner, x + s, y + s).add(corner, x, y + s)
            .add(corner, x, y);
    }
    int count() const { return int(types.size()); }
};

// The selection fixture: an outer contour of 20 corners and its closing
// twin (points 0-20, 0..400 square), a counter inside it (21-25) and a
// separate square beside it (26-30); all closed.
inline PointList fixtureGlyph()
{
    PointList p;
    const float step = 80;
    for (int i = 0; i < 5; ++i)
        p.add(i ? 13 : 12, i * step, 0);
    for (int i = 0; i < 5; ++i)
        p.add(13, 400, i * step);
    for (int i = 0; i < 5; ++i)
        p.add(13, 400 - i * step, 400);
    for (int i = 0; i < 5; ++i)
        p.add(13, 0, 400 - i * step);
    p.add(13, 0, 0);
    p.square(100, 100, 100);
    p.square(500, 0, 100);
    return p;
}

// Two bars 100 wide and 700 high at x 100 and 400, one closed contour each.
inline PointList barsGlyph()
{
    PointList p;
    for (float x : {100.0f, 400.0f})
        p.add(12, x, 0).add(13, x + 100, 0).add(13, x + 100, 700).add(13, x, 700).add(13, x, 0);
    return p;
}

// A new character object of the kind holding the points; units 0 leaves
// them unset.
inline rws_char *makeChar(const PointList &p, int kind, int units = 0, int code = 65)
{
    rws_char *c = rws_char_new();
    rws_char_set_kind(c, kind);
    rws_char_set_points(c, p.count(), p.types.data(), p.xs.data(), p.ys.data());
    rws_char_set_metrics(c, code, 600, 10, 1000, 20);
    if (units)
        rws_char_set_units(c, units);
    return c;
}

#endif // OUTLINETESTHELPERS_H
