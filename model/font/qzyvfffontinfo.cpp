/*
 * Keeps a font file node, a font index and a glyph index together and tells subclasses when they
 * move. Questions are forwarded: each looks the font up again through the node handle and passes
 * the current font index on, or gives a fixed answer when there is no font. The changes made here
 * store the new values first and then call a hook, so the hook sees the new state. Binding or
 * unbinding a node calls infoChanged, a new font index infoRevised and a new glyph index infoHook.
 */
#include "model/font/qzyvfffontinfo.h"

#include "model/nodes/qzyvfffile.h"
#include "model/font/qzyvfffont.h"
#include "model/nodes/qzyvffnode.h"

namespace {

// Equals the initial value of both indices in the header, so setting it on a fresh object reports
// no change.
const uint32_t kNone = 0xFFFFFFFFu;

// Holds the outputs of one fontMetrics call, from which emSize and secondFurtherValue each pick a
// field.
struct FontMetrics {
    double em = 0;
    double box[4] = {};
    double further[6] = {};
    int flags = 0;
};

// The font's metrics asked with units per em 0, so that the font says its
// own.
FontMetrics metricsOf(QZYVffFont *font, uint32_t fontIndex)
{
    FontMetrics m;
    font->fontMetrics(fontIndex, &m.em, &m.box[0], &m.box[1], &m.box[2], &m.box[3], &m.further[0],
                      &m.further[1], &m.further[2], &m.further[3], &m.further[4], &m.further[5],
                      &m.flags);
    return m;
}

} // namespace

// Handles three cases: unbinding, new indices on the node already bound, and binding another node.
// Only the second goes through the setters with the caller's indices; a new binding stores
// everything and calls a single hook.
bool QZYVffFontInfo::attach(QZYVffNode *node, uint32_t fontIndex, uint32_t glyphIndex)
{
    bool changed = false;
    if (!node) {
        // The check at the end compares against this value, so the caller's index must not survive
        // an unbind.
        glyphIndex = kNone;
        if (m_xnode.owner) {
            m_xnode.setNode(nullptr);
            m_fontIndex = kNone;
            m_glyphIndex = kNone;
            infoChanged();
            changed = true;
        } else {
            // With no owner there is no binding to drop, but the indices may have been set on
            // their own and are cleared through the setters.
            changed = setFontIndex(kNone);
            changed = setGlyphIndex(kNone) || changed;
        }
    } else if (node == m_xnode.owner) {
        // The font index goes first because setting it clears the glyph index. In the next line
        // the setter stands left of the "or", so it runs even when the font index has already
        // changed.
        changed = setFontIndex(fontIndex);
        changed = setGlyphIndex(glyphIndex) || changed;
    } else {
        m_xnode.setNode(node);
        // Both indices are stored before the hook runs, so a subclass never sees the new node with
        // the old indices.
        m_glyphIndex = glyphIndex;
        m_fontIndex = fontIndex;
        infoChanged();
        changed = true;
    }
    // A hook may have moved the glyph index away from the one asked for.
    if (m_glyphIndex != glyphIndex) {
        // Written directly and announced once. The value is not checked again, so a hook that
        // moves it a second time has the last word.
        m_glyphIndex = glyphIndex;
        infoHook();
        changed = true;
    }
    return changed;
}

bool QZYVffFontInfo::setFontIndex(uint32_t index)
{
    if (index == m_fontIndex)
        return false;
    m_fontIndex = index;
    // A glyph index has meaning only within its font, so it is dropped with the old one.
    // Subclasses hear of this through infoRevised alone; infoHook is not called.
    m_glyphIndex = kNone;
    infoRevised();
    return true;
}

bool QZYVffFontInfo::setGlyphIndex(uint32_t index)
{
    if (index == m_glyphIndex)
        return false;
    m_glyphIndex = index;
    infoHook();
    return true;
}

// The default hooks do nothing, so a subclass overrides just those it needs.
void QZYVffFontInfo::infoChanged()
{
}

void QZYVffFontInfo::infoRevised()
{
}

void QZYVffFontInfo::infoHook()
{
}

QZYVffFont *QZYVffFontInfo::font() const
{
    return QZYVffFont::fromFile(m_xnode.owner);
}

bool QZYVffFontInfo::hasOutlineObjects()
{
    QZYVffFont *f = font();
    return f && (f->fontFlags(m_fontIndex) & QZYVffFont::OutlineFlags) != 0;
}

int QZYVffFontInfo::glyphNumberMode()
{
    QZYVffFont *f = font();
    return f ? f->glyphNumberMode(m_fontIndex) : 1;
}

int QZYVffFontInfo::glyphIdentifierType()
{
    QZYVffFont *f = font();
    return f ? f->glyphIdentifierType(m_fontIndex) : UCLNoType;
}

UCLGid QZYVffFontInfo::firstGlyphIdentifier()
{
    QZYVffFont *f = font();
    return f ? f->firstGlyphIdentifier(m_fontIndex) : QZYVffFont::invalidIdentifier();
}

// Asks for the full set of metrics and keeps one field; without a font the answer is 1000.
double QZYVffFontInfo::emSize()
{
    QZYVffFont *f = font();
    return f ? metricsOf(f, m_fontIndex).em : 1000;
}

double QZYVffFontInfo::secondFurtherValue()
{
    QZYVffFont *f = font();
    return f ? metricsOf(f, m_fontIndex).further[1] : -200;
}

double QZYVffFontInfo::italicAngle(bool *ok)
{
    if (QZYVffFont *f = font())
        return f->italicAngle(m_fontIndex, ok);
    // Tells the caller that the 0 returned is a stand-by answer and not a measured upright angle.
    if (ok)
        *ok = false;
    return 0;
}

QZYVffXNode QZYVffFontInfo::xnode()
{
    QZYVffFont *f = font();
    return f ? f->xnode(m_fontIndex) : QZYVffXNode();
}

int QZYVffFontInfo::glyphIndexOf(UCLGid gid)
{
    QZYVffFont *f = font();
    return f ? f->glyphIndexOf(gid, m_fontIndex) : -1;
}

QString QZYVffFontInfo::glyphIdentifierText(UCLGid gid)
{
    QZYVffFont *f = font();
    return f ? f->glyphIdentifierText(gid, m_fontIndex) : QString();
}

UCLGid QZYVffFontInfo::glyphIdentifierOf(int glyphIndex)
{
    QZYVffFont *f = font();
    return f ? f->glyphIdentifierOf(glyphIndex, m_fontIndex) : QZYVffFont::invalidIdentifier();
}

QString QZYVffFontInfo::glyphName(UCLGid gid)
{
    QZYVffFont *f = font();
    return f ? f->glyphName(gid, m_fontIndex) : QString();
}

QString QZYVffFontInfo::glyphPSName(UCLGid gid)
{
    QZYVffFont *f = font();
    return f ? f->glyphPSName(gid, m_fontIndex) : QString();
}

bool QZYVffFontInfo::hasGlyph(UCLGid gid)
{
    QZYVffFont *f = font();
    return f && f->glyphIndexOf(gid, m_fontIndex) != -1;
}

UCLGid QZYVffFontInfo::mapGlyphIdentifier(UCLGid gid)
{
    QZYVffFont *f = font();
    return f ? f->mapGlyphIdentifier(m_fontIndex, gid) : QZYVffFont::invalidIdentifier();
}

bool QZYVffFontInfo::isGlyphIdentifier(int glyphIndex, UCLGid gid)
{
    QZYVffFont *f = font();
    return f && f->isGlyphIdentifier(m_fontIndex, glyphIndex, gid);
}

int QZYVffFontInfo::unicodeEncodingIndex()
{
    QZYVffFont *f = font();
    return f ? f->unicodeEncodingIndex(m_fontIndex) : -1;
}

QString QZYVffFontInfo::encodingText(int encoding)
{
    QZYVffFont *f = font();
    return f ? f->encodingText(m_fontIndex, encoding) : QString();
}

// Without a font or a Unicode column the list is left untouched, whereas a fill that fails further
// on leaves it freed. Callers should therefore go by the result and not by the list's content.
bool QZYVffFontInfo::fillUnicodeList(UCLList *list)
{
    QZYVffFont *f = font();
    if (!f)
        return false;
    const int encoding = f->unicodeEncodingIndex(m_fontIndex);
    return encoding != -1 && f->fillCodeToGidList(m_fontIndex, encoding, list);
}

bool QZYVffFontInfo::fillGlyphIdentifierList(UCLList *list, bool sort)
{
    QZYVffFont *f = font();
    return f && f->fillGlyphIdentifierList(m_fontIndex, list, sort);
}
