#ifndef QZYVFFFONTINFO_H
#define QZYVFFFONTINFO_H

#include "fontfiles/codes/ucl_list.h"
#include "model/nodes/qzyvff.h"
#include "model/nodes/qzyvffxnode.h"

#include <QString>

#include <cstdint>

class QZYVffFont;
class QZYVffNode;

// One font of an open font file, named by a handle to the file and a font
// index, with a current glyph index.  Questions go to the file's font
// interface; bound to nothing, or to a file that is no font, they get
// neutral answers.  Subclasses hear of changes through the three hooks.
class QZYVffFontInfo : public QZYVff
{
public:
    QZYVffFontInfo() = default;
    QZYVffFontInfo(const QZYVffFontInfo &) = delete;
    QZYVffFontInfo &operator=(const QZYVffFontInfo &) = delete;

    // Binds to the node's file (null unbinds); true when anything changed
    // or the object was bound anew.
    bool attach(QZYVffNode *node, uint32_t fontIndex, uint32_t glyphIndex);
    bool setFontIndex(uint32_t index);
    bool setGlyphIndex(uint32_t index);

    bool hasOutlineObjects();
    int glyphNumberMode();
    int glyphIdentifierType();
    UCLGid firstGlyphIdentifier();
    double emSize();
    double secondFurtherValue();
    double italicAngle(bool *ok = nullptr);
    QZYVffXNode xnode();
    int glyphIndexOf(UCLGid gid);
    QString glyphIdentifierText(UCLGid gid);
    UCLGid glyphIdentifierOf(int glyphIndex);
    QString glyphName(UCLGid gid);
    QString glyphPSName(UCLGid gid);
    bool hasGlyph(UCLGid gid);
    UCLGid mapGlyphIdentifier(UCLGid gid);
    bool isGlyphIdentifier(int glyphIndex, UCLGid gid);
    int unicodeEncodingIndex();
    QString encodingText(int encoding);
    bool fillUnicodeList(UCLList *list);
    bool fillGlyphIdentifierList(UCLList *list, bool sort);

    // The font of the bound file, looked up afresh; null without one.
    QZYVffFont *font() const;
    uint32_t fontIndex() const { return m_fontIndex; }
    uint32_t glyphIndex() const { return m_glyphIndex; }

protected:
    virtual void infoChanged();
    virtual void infoRevised();
    virtual void infoHook();

    uint32_t m_fontIndex = 0xFFFFFFFFu;
    uint32_t m_glyphIndex = 0xFFFFFFFFu;
    QZYVffXNode m_xnode;
};

#endif // QZYVFFFONTINFO_H
