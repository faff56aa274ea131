/*
 * Answers metric, outline and version queries from public fields that a test sets directly, mostly
 * without looking at which glyph is asked for. An outline load builds a character from the point
 * list, unless a written one is held, which then replaces its content. Writing stores a clone and
 * raises the current version; reverting drops the clone and puts the version back. That single
 * clone and version pair serves every glyph number, so a write to one glyph shows up in loads of
 * the others.
 */
#ifndef CHARFONT_H
#define CHARFONT_H

// A fake font for the character tests: full glyph metrics per glyph, font
// metrics from fields, cubic outlines from point lists, glyph versions, and
// a log of what is written back or reverted.

#include "fakefont.h"
#include "model/glyphs/qzyvbezieroutline.h"
#include "model/glyphs/qzyvoutlinefactory.h"
#include "outline/char_contours.h"
#include "outlinetesthelpers.h"

#include <QStringList>

struct GlyphMetrics {
    double lsb, rsb, tsb, bsb, xMin, yMin, xMax, yMax;
};

class CharFont : public FakeFont
{
public:
    // Without a tree loader the one installed by the base class stays, which makes a "head" child.
    explicit CharFont(int glyphCount = 4, LoaderFile::Loader tree = LoaderFile::Loader())
        : FakeFont(numberedGlyphs(glyphCount))
    {
        flags = 0x02;  // a font of cubic outlines
        if (tree)
            load = tree;
    }

    bool fontMetrics(unsigned int, double *unitsPerEm, double *xMin, double *yMin, double *xMax,
                     double *yMax, double *asc, double *desc, double *typoAsc,
                     double *typoDesc, double *winAsc, double *winDesc, int *outFlags) override
    {
        *unitsPerEm = em;
        *xMin = box[0], *yMin = box[1], *xMax = box[2], *yMax = box[3];
        *asc = ascender, *desc = descender;
        *typoAsc = 700, *typoDesc = -250;
        *winAsc = 900, *winDesc = 300;
        *outFlags = flags;
        return true;
    }
    // With the default box the height is 900 - (-250) = 1150.
    bool fontBounds(unsigned int, double *yMin, double *outEm, double *height) override
    {
        *yMin = box[1], *outEm = em, *height = box[3] - box[1];
        return true;
    }
    bool glyphMetrics(unsigned int, int cid, int, double *lsb, double *rsb, double *tsb,
                      double *bsb, double *xMin, double *yMin, double *xMax,
                      double *yMax) override
    {
        // On failure the outputs are left unwritten.
        if (cid == failingGlyph)
            return false;
        const GlyphMetrics m = metrics;
        *lsb = m.lsb, *rsb = m.rsb, *tsb = m.tsb, *bsb = m.bsb;
        *xMin = m.xMin, *yMin = m.yMin, *xMax = m.xMax, *yMax = m.yMax;
        return true;
    }
    QZYVOutline *loadGlyphOutline(unsigned int, int cid, int, int, double, double,
                                  int) override
    {
        // Counted before the checks, so loads that return null are included.
        ++outlineLoads;
        // Empty points make the load fail even when an edited character is held, so a test must
        // fill them first.
        if (cid < 0 || cid >= glyphs.size() || points.count() == 0)
            return nullptr;
        rws_char *c = makeChar(points, RWS_KIND_CUBIC, int(em));
        // An edited glyph comes back as last written.
        if (edited)
            rws_char_copy(c, edited);
        QZYVOutline *o = createOutline(c);
        rws_char_delete(&c);
        return o;
    }
    double italicAngle(unsigned int, bool *ok) override
    {
        if (ok)
            *ok = true;
        return angle;
    }
    int glyphVersionOriginal(unsigned int, int) override { return originalVersion; }
    int glyphVersionCurrent(unsigned int, int) override { return currentVersion; }
    int setOutline(unsigned int fid, int cid, QZYVOutline *outline) override
    {
        log << QStringLiteral("setOutline(%1,%2)").arg(fid).arg(cid);
        rws_char_delete(&edited);
        edited = rws_char_clone(outline->character());
        // Two writes take the version from 1 to 3; a revert then brings it back to 1.
        ++currentVersion;
        return 1;
    }
    int revertGlyph(unsigned int fid, int cid) override
    {
        log << QStringLiteral("revertGlyph(%1,%2)").arg(fid).arg(cid);
        // The next load tests this pointer, so it relies on the delete call leaving it null.
        rws_char_delete(&edited);
        currentVersion = originalVersion;
        return 1;
    }
    int fontRevision(unsigned int) override { return revision; }
    bool checkFontRevision(unsigned int, int last) override
    {
        revisionChecks << last;
        // True means the revision differs from the one the caller last saw.
        return last != revision;
    }
    ~CharFont() override { rws_char_delete(&edited); }

    double em = 1000;
    double box[4] = {-50, -250, 1050, 900};
    double ascender = 800, descender = -200;
    // The defaults agree across the width: 50 + (450 - 50) + 50 = 500.
    GlyphMetrics metrics = {50, 50, 100, 150, 50, 0, 450, 700};
    // With -1, no glyph number from 0 up fails.
    int failingGlyph = -1;
    PointList points;
    int outlineLoads = 0;
    double angle = 0;
    int originalVersion = 1;
    int currentVersion = 1;
    // Owned here and freed by the destructor; null means that loads use the points alone.
    rws_char *edited = nullptr;
    QStringList log;
    int revision = 0;
    QList<int> revisionChecks;
};

// Two closed squares; the first repeats its start point at its end, the
// second does not.
inline PointList twoSquares()
{
    PointList p;
    p.square(100, 0, 300);
    // Appended to the same list, so one character gets both contours.
    p.add(12, 500, 0).add(13, 600, 0).add(13, 600, 100).add(13, 500, 100);
    return p;
}

inline QZYVffXNode handleOf(QZYVffNode *file)
{
    QZYVffXNode h;
    h.setNode(file);
    return h;
}

#endif // CHARFONT_H
