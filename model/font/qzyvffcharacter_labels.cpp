// Character labels, image colour, marks and the glyph record.
#include "model/font/qzyvffcharacter.h"

#include "model/nodes/qzyvffnode.h"
#include "model/font/qzyvfffont.h"
#include "model/font/qzyvglyphguiderecord.h"
#include "model/glyphs/qzyvoutline.h"
#include "outline/rws_char.h"
#include "prefs/qzyvvalidator.h"

#include <QSignalBlocker>

#include <cmath>

namespace {

// Half away from zero, held within int.
int32_t roundedUnits(double v)
{
    const double r = std::round(v);
    // The test is written as a negation so that a NaN fails it too and comes out as INT32_MIN,
    // since converting a NaN to int32_t is undefined.
    if (!(r > -2147483648.0))
        return INT32_MIN;
    if (!(r < 2147483647.0))
        return INT32_MAX;
    return int32_t(r);
}

// Width is a byte count and has to be at least 1, because it indexes the table as width - 1;
// setCodeLabel() checks that before each call. Widths above 4 are read as 4, so a width of 3 picks
// UInt24 and a width of 6 picks UInt32.
QString codeText(unsigned code, int width, bool hex)
{
    static const int types[4] = {QZYVValidator::UInt8, QZYVValidator::UInt16,
                                 QZYVValidator::UInt24, QZYVValidator::UInt32};
    const QZYVValidator v(nullptr, types[qMin(width, 4) - 1],
                          hex ? QZYVValidator::HexMode : QZYVValidator::DecimalMode, 0);
    return v.integerToText(int(code));
}

} // namespace

// ---- label ----

bool QZYVffCharacter::setLabel(const QString &text)
{
    if (text == m_label)
        return false;
    m_label = text;
    return true;
}

// Returns whether the label changed, as setLabel() reports it. A character without an identifier
// type gets an empty label and extra is ignored. Otherwise a glyph text of g with an extra of alt
// gives "g (alt)".
bool QZYVffCharacter::updateLabel(const QString &extra)
{
    if (m_gid.type == UCLNoType)
        return setLabel(QString());
    QString text = glyphIdentifierText();
    if (!extra.isEmpty())
        text += QStringLiteral(" (") + extra + QLatin1Char(')');
    return setLabel(text);
}

// A width of 0 or less leaves out its code, and a colon is added just where something stands
// before it. With both widths set and a glyph text of g the label is code:code2:g, with the second
// alone it is code2:g, and with neither it is g.
bool QZYVffCharacter::setCodeLabel(unsigned code, unsigned code2, int width, int width2,
                                   bool hex)
{
    QString t;
    if (width > 0)
        t = codeText(code, width, hex);
    if (width2 > 0) {
        if (!t.isEmpty())
            t += QLatin1Char(':');
        t += codeText(code2, width2, hex);
    }
    if (!t.isEmpty())
        t += QLatin1Char(':');
    return setLabel(t + glyphIdentifierText());
}

// ---- image colour ----

QColor QZYVffCharacter::imageColor() const
{
    return m_settings.colors[1];
}

bool QZYVffCharacter::setImageColor(const QColor &colour)
{
    if (m_settings.colors[1] == colour)
        return false;
    m_settings.colors[1] = colour;
    return true;
}

// Takes the colour channels from the argument and keeps the opacity already set, the counterpart
// of setImageAlpha(), which keeps the channels.
bool QZYVffCharacter::setImageRgb(const QColor &colour)
{
    QColor c = colour;
    c.setAlpha(m_settings.colors[1].alpha());
    return setImageColor(c);
}

bool QZYVffCharacter::setImageAlpha(int alpha)
{
    QColor c = m_settings.colors[1];
    // Values outside the range are pulled to its ends: 300 becomes 255 and -5 becomes 0.
    c.setAlpha(qBound(0, alpha, 255));
    return setImageColor(c);
}

// ---- marks ----

void QZYVffCharacter::clearMarks()
{
    m_marks.clear();
}

void QZYVffCharacter::addMark(int x, int y, int label, int tag)
{
    m_marks.append(QZYVCharMark{x, y, label, tag});
}

void QZYVffCharacter::addPointMark(int point, int label, int tag)
{
    // The outline is brought up to date first, since both the point count and the coordinates are
    // read from it. A point outside the outline adds no mark, and the caller is not told.
    updateOutline();
    rws_char *c = m_outline ? m_outline->character() : nullptr;
    if (!c || point < 0 || point >= rws_char_get_point_count(c))
        return;
    const float x = rws_char_get_xs(c)[point];
    const float y = rws_char_get_ys(c)[point];
    // Truncated towards zero, held within int.
    addMark(roundedUnits(std::trunc(x)), roundedUnits(std::trunc(y)), label, tag);
}

void QZYVffCharacter::setFirstMark(const QZYVCharMark &mark)
{
    if (m_marks.isEmpty())
        m_marks.append(mark);
    else
        m_marks.first() = mark;
}

void QZYVffCharacter::setFirstMark(int x, int y, int label, int tag)
{
    setFirstMark(QZYVCharMark{x, y, label, tag});
}

// Keeps the entry mark ahead of the exit mark. An empty list first gets the default entry from
// firstMark(1), so it ends up with two marks; a single mark is taken as the entry and gets the
// exit appended; with two or more, the last is replaced.
void QZYVffCharacter::setLastMark(const QZYVCharMark &mark)
{
    if (m_marks.isEmpty())
        m_marks.append(firstMark(1));
    if (m_marks.size() == 1)
        m_marks.append(mark);
    else
        m_marks.last() = mark;
}

void QZYVffCharacter::setLastMark(int x, int y, int label, int tag)
{
    setLastMark(QZYVCharMark{x, y, label, tag});
}

QZYVCharMark QZYVffCharacter::firstMark(int kind) const
{
    // The entry point stays the stored one once an exit mark follows it.
    if (!m_marks.isEmpty())
        return m_marks.first();
    // With no stored mark the entry is derived from the extents: kind 2 starts at the right end,
    // kind 3 at the left end and the top, and other kinds at the left end with y at 0.
    QZYVCharMark m;
    m.x = roundedUnits(kind == 2 ? rightEnd() : leftEnd());
    m.y = kind == 3 ? roundedUnits(topEnd()) : 0;
    return m;
}

QZYVCharMark QZYVffCharacter::lastMark(int kind) const
{
    // A lone stored mark is the entry, so it does not count as an exit and the default is derived
    // instead.
    if (m_marks.size() >= 2)
        return m_marks.last();
    QZYVCharMark m;
    m.x = roundedUnits(kind == 2 || kind == 3 ? leftEnd() : rightEnd());
    m.y = kind == 3 ? roundedUnits(bottomEnd()) : 0;
    return m;
}

QZYVCharMark QZYVffCharacter::toGlyphX(const QZYVCharMark &mark) const
{
    QZYVCharMark m = mark;
    // Moves x by the distance between left side bearing and left edge: x 120 with m_lsb 50 and
    // m_xMin 20 gives 150, and fromGlyphX() takes 150 back to 120. The other fields are carried
    // over unchanged.
    m.x = roundedUnits(mark.x + m_lsb - m_xMin);
    return m;
}

QZYVCharMark QZYVffCharacter::fromGlyphX(const QZYVCharMark &mark) const
{
    QZYVCharMark m = mark;
    m.x = roundedUnits(mark.x - m_lsb + m_xMin);
    return m;
}

// ---- glyph record ----

bool QZYVffCharacter::setRevisionKey(bool on, int revision, int key)
{
    if (on) {
        // Returns false when the same revision and key are already being followed, so the caller
        // can tell a real change from a repeated call.
        if ((m_flags & FollowsRevision) && m_glyphRecord && m_glyphRecord->revision == revision &&
            m_glyphRecord->key == key)
            return false;
        ensureGlyphRecord(false);
        m_glyphRecord->revision = revision;
        m_glyphRecord->key = key;
        m_flags |= FollowsRevision;
        return true;
    }
    if (!(m_flags & FollowsRevision))
        return false;
    if (m_glyphRecord) {
        m_glyphRecord->revision = 0;
        m_glyphRecord->key = -1;
    }
    return true;
}

// Returns whether a record exists afterwards. After a drop, pointers to the record taken earlier
// are invalid.
bool QZYVffCharacter::ensureGlyphRecord(bool drop)
{
    if (drop) {
        if (m_glyphRecord) {
            m_glyphRecord->dropStoredPath();
            m_glyphRecord->resetGuides();
        }
        delete m_glyphRecord;
        m_glyphRecord = nullptr;
        // The revision flag goes with the record it refers to.
        m_flags &= ~uint32_t(FollowsRevision);
        return false;
    }
    if (!m_glyphRecord)
        m_glyphRecord = new QZYVGlyphGuideRecord;
    return true;
}

void QZYVffCharacter::storeReferencePath(bool clear)
{
    if (clear) {
        if (m_glyphRecord)
            m_glyphRecord->dropStoredPath();
        return;
    }
    ensureGlyphRecord(false);
    const Qt::FillRule rule =
        (m_settings.showFlags & 0x8000000) ? Qt::WindingFill : Qt::OddEvenFill;
    // The new path is built before the old one is dropped, so an exception while building leaves
    // the stored path in place. The fill rule is fixed at this moment; later changes to the
    // settings do not reach the copy.
    QZYVOutlinePaths *copy = new QZYVOutlinePaths(painterPath(rule));
    m_glyphRecord->dropStoredPath();
    m_glyphRecord->storedPath = copy;
}

void QZYVffCharacter::syncRevision()
{
    if (!m_glyphRecord || !m_pfont)
        return;
    const int revision = m_pfont->fontRevision(unsigned(m_fontIndex));
    QZYVffNode *node = m_xff.node();
    // Keeps the node from emitting signals until this method returns, which covers the revision
    // check below. QSignalBlocker accepts a null node.
    const QSignalBlocker block(node);
    if (m_pfont->checkFontRevision(unsigned(m_fontIndex), m_glyphRecord->revision))
        m_glyphRecord->revision = revision;
}

void QZYVffCharacter::refreshRevision()
{
    if (m_flags & FollowsRevision)
        syncRevision();
}
