#ifndef FAKEFONT_H
#define FAKEFONT_H

// Fonts for the font-interface tests: a file that implements the interface
// and overrides nothing, and one that answers from plain fields: glyph
// identifiers by glyph index, a flag word it may accept changes of, glyph
// boxes and an encoding table.

#include "fontfiles/codes/cha_table.h"
#include "model/font/qzyvfffont.h"
#include "modeltesthelpers.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstring>

// A font file with the interface's defaults only.
class BareFont : public LoaderFile, public QZYVffFont
{
public:
    explicit BareFont(int kind = 5) : LoaderFile(3) { fileKindCode = uint32_t(kind); }
};

inline UCLGid numberGid(uint32_t number)
{
    return QZYVffFont::numberIdentifier(number);
}

inline UCLGid nameGid(const char *name)
{
    UCLGid gid;
    uclGidInit(&gid, UCLNamType);
    uclGidSetName(&gid, name);
    return gid;
}

inline UCLGid noGid()
{
    return QZYVffFont::invalidIdentifier();
}

// "65", "'A'", "'(null)'" or "none(-1)" for comparing identifiers as text.
inline QString gidText(const UCLGid &gid)
{
    if (gid.type == UCLNumType)
        return QString::number(gid.value.num);
    if (gid.type == UCLNamType)
        return QStringLiteral("'%1'").arg(gid.value.name ? gid.value.name : "(null)");
    return QStringLiteral("none(%1)").arg(int(gid.value.num));
}

// The glyph box a fake font answers: left side bearing and box.
struct GlyphBox {
    double lsb, xMin, yMin, xMax, yMax;
};

class FakeFont : public LoaderFile, public QZYVffFont
{
public:
    explicit FakeFont(const QList<UCLGid> &gids = {}, int kind = 5)
        : LoaderFile(3, [](LoaderFile *f) { f->ensureChild("head", 0, LoaderNode::Loader()); }),
          glyphs(gids)
    {
        fileKindCode = uint32_t(kind);
    }

    int fontCount() override { return fonts; }
    int glyphCount(unsigned int) override { return glyphs.size(); }
    int fontFlags(unsigned int) override { return flags; }
    bool setFontFlags(unsigned int, int newFlags, bool notify) override
    {
        flagWrites << qMakePair(newFlags, notify);
        if (acceptFlags)
            flags = newFlags;
        return acceptFlags;
    }
    int glyphIndexOf(UCLGid gid, unsigned int) override
    {
        for (int i = 0; i < glyphs.size(); ++i)
            if (glyphs.at(i).type != UCLNoType && uclGidCompare(&glyphs.at(i), &gid) == 0)
                return i;
        return -1;
    }
    UCLGid glyphIdentifierOf(int cid, unsigned int) override
    {
        return cid >= 0 && cid < glyphs.size() ? glyphs.at(cid) : noGid();
    }
    bool fontMetrics(unsigned int fid, double *unitsPerEm, double *xMin, double *yMin,
                     double *xMax, double *yMax, double *value1, double *value2, double *value3,
                     double *value4, double *value5, double *value6, int *outFlags) override
    {
        if (failMetrics)
            return false;
        if (*unitsPerEm == 0 && unitsPerEmAnswer)
            *unitsPerEm = unitsPerEmAnswer;
        return QZYVffFont::fontMetrics(fid, unitsPerEm, xMin, yMin, xMax, yMax, value1, value2,
                                       value3, value4, value5, value6, outFlags);
    }
    bool glyphMetrics(unsigned int, int cid, int, double *lsb, double *rsb, double *tsb,
                      double *bsb, double *xMin, double *yMin, double *xMax,
                      double *yMax) override
    {
        // The font box asks with null for the three other bearings.
        if (rsb || tsb || bsb)
            return false;
        const GlyphBox b = cid >= 0 && cid < boxes.size() ? boxes.at(cid) : GlyphBox{};
        *lsb = b.lsb, *xMin = b.xMin, *yMin = b.yMin, *xMax = b.xMax, *yMax = b.yMax;
        return true;
    }
    ChaTable *encodingTable() override { return table; }

    QList<UCLGid> glyphs;
    QList<GlyphBox> boxes;
    int fonts = -1;
    int flags = 0;
    bool acceptFlags = false;
    QList<QPair<int, bool>> flagWrites;
    bool failMetrics = false;
    double unitsPerEmAnswer = 0;
    ChaTable *table = nullptr;
};

// Each entry as "code->glyph".
inline QString entriesText(const UCLList *list)
{
    QStringList parts;
    for (uint32_t i = 0; i < uclGetCount(list); ++i) {
        const UCLEntry *e = uclGetEntry(list, i);
        const QString code = e->code.type == UCLNamType
                                 ? QString::fromLatin1(e->code.value.name)
                                 : QString::number(e->code.value.num);
        parts << code + QStringLiteral("->") + gidText(e->gid);
    }
    return parts.join(QLatin1Char(' '));
}

// A small encoding table in a file named std.cha; its rows are out of code
// order, and the glyph of E is not in the fake font (a row that begins
// with C would be a comment).
class EncodingFile
{
public:
    EncodingFile()
    {
        path = dir.filePath(QStringLiteral("std.cha"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("Version 002.000\n"
                    "Starttable\n"
                    "PSName;UNINum;GlyInd;CID\n"
                    "B;x42;4;8\n"
                    "A;x41;3;7\n"
                    "E;x43;9;9\n"
                    "D;;5;10\n"
                    "Endtable\n");
        f.close();
        chaInitTable(&table);
        status = chaReadTable(path.toLatin1().constData(), &table);
    }
    ~EncodingFile() { chaFreeTable(&table); }

    QTemporaryDir dir;
    QString path;
    ChaTable table;
    int status = -1;
};

// Glyph i has the number identifier i.
inline QList<UCLGid> numberedGlyphs(int count)
{
    QList<UCLGid> gids;
    for (int i = 0; i < count; ++i)
        gids << numberGid(uint32_t(i));
    return gids;
}

#endif // FAKEFONT_H
