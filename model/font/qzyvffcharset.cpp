/*
 * Presents the characters or glyphs of one font as numbered positions that can be filtered,
 * marked, searched and stepped through. The items come from the code list when it is filled,
 * otherwise from the font's glyphs in index order. rebuildOrder() applies the filter and keeps the
 * passing item indices in m_order; a null m_order means no filter, so position and item index are
 * the same. item() translates a position into its code, glyph and mark, and the searches and mark
 * queries are built on it. Marks are stored by item index but the current entry by position, so
 * the two must not be mixed.
 */
#include "model/font/qzyvffcharset.h"

#include "model/nodes/qzyvfffile.h"
#include "model/font/qzyvfffont.h"
#include "model/strokes/qzyvsmfdata.h"
#include "model/font/qzyvwildcard.h"

namespace {

// Stands for no encoding, no item and no position alike, so it can be passed from one of these
// methods to another without translation.
const uint32_t kNone = 0xFFFFFFFFu;

// Built at start-up and left alone: nothing reads it.
QZYVffCharset unusedCharset;

// Compares range by range in stored order, so 1-5 and the pair 1-3, 4-5 count as different if they
// are stored that way.
bool sameRanges(const zyvselection<unsigned int> &a, const zyvselection<unsigned int> &b)
{
    if (a.count() != b.count())
        return false;
    for (std::size_t i = 0; i < a.count(); ++i)
        if (a.range(i).first != b.range(i).first || a.range(i).last != b.range(i).last)
            return false;
    return true;
}

// The decimal text of ranges, taken from a copy so that the original keeps
// its own text buffer.
QString rangesText(const zyvselection<unsigned int> &ranges, int style)
{
    zyvselection<unsigned int> copy(ranges);
    return QString::fromUtf8(copy.toText(style));
}

// Lets a glyph identifier stand in as the code when there is no code list. An identifier that is
// neither number nor name gives a code without type, which item() reports as no item.
UCLCode codeOfGid(const UCLGid &gid)
{
    UCLCode code;
    uclCodeInit(&code, UCLNoType);
    if (gid.type == UCLNumType)
        uclCodeSetNum(&code, gid.value.num);
    else if (gid.type == UCLNamType)
        uclCodeSetName(&code, gid.value.name);
    return code;
}

} // namespace

QZYVffCharset::QZYVffCharset()
{
    uclInit(&m_codeList);
}

QZYVffCharset::~QZYVffCharset()
{
    delete m_order;
    uclFree(&m_codeList);
}

void QZYVffCharset::infoChanged()
{
    reset(kNone);
}

void QZYVffCharset::infoRevised()
{
    reset(kNone);
}

// These hooks do nothing here. contentsChanged() is called after the order is rebuilt or another
// object is assigned, marksChanged() after the marks change, and currentChanged() after the
// current position moves.
void QZYVffCharset::contentsChanged() {}
void QZYVffCharset::marksChanged() {}
void QZYVffCharset::currentChanged() {}

bool QZYVffCharset::listFilled() const
{
    return uclTestFlags(&m_codeList, UCL_FILLED) != 0;
}

bool QZYVffCharset::codesAreNames()
{
    if (listFilled())
        return uclGetCodeType(&m_codeList) == UCLNamType;
    return glyphIdentifierType() == 2;
}

// ---- Rebuilding ----

void QZYVffCharset::reset(uint32_t codeIndex)
{
    m_codeIndex = codeIndex;
    m_codeRanges.clear();
    m_filterText.clear();
    // The list has to be rebuilt before the order, because rebuildOrder() filters what m_codeList
    // holds at that moment.
    rebuildList();
    rebuildOrder();
}

void QZYVffCharset::resetToUnicode()
{
    QZYVffFont *f = font();
    // An index of -1 from the font turns into kNone through the cast, which is the same state as
    // having no font.
    reset(f ? uint32_t(f->unicodeEncodingIndex(m_fontIndex)) : kNone);
}

void QZYVffCharset::setCodeList(const UCLList &list)
{
    // The list is copied, so the caller keeps its own. It belongs to no encoding of the font,
    // hence kNone. setRanges() goes straight to rebuildOrder() without rebuildList(), which leaves
    // the copied list in place.
    uclCopy(&m_codeList, &list);
    m_codeIndex = kNone;
    setRanges(Ranges(), Ranges());
}

void QZYVffCharset::startOrder()
{
    // Leaves an empty order, not a null one. Empty means that a filter is active and nothing has
    // passed yet, whereas null means that there is no filter.
    if (m_order)
        m_order->clear();
    else
        m_order = new QVector<uint32_t>;
}

void QZYVffCharset::dropOrder()
{
    delete m_order;
    m_order = nullptr;
}

QList<QRegularExpression> QZYVffCharset::patternsOf(const QString &text)
{
    // Everything up to the first colon is a prefix and is ignored. The rest is split at commas:
    // "set: a*, ,b" gives the patterns a* and b.
    const int colon = text.indexOf(QLatin1Char(':'));
    const QString body = colon < 0 ? text : text.mid(colon + 1);
    QList<QRegularExpression> patterns;
    for (const QString &part : body.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        // A part of blanks alone names nothing.
        if (!trimmed.isEmpty())
            patterns << wildcardExpression(trimmed);
    }
    return patterns;
}

namespace {

// One matching pattern is enough. A null name matches nothing.
bool matchesAny(const QList<QRegularExpression> &patterns, const char *name)
{
    if (!name)
        return false;
    const QString text = QString::fromUtf8(name);
    for (const QRegularExpression &p : patterns)
        if (p.match(text).hasMatch())
            return true;
    return false;
}

} // namespace

bool QZYVffCharset::passesRanges(const UCLCode &code) const
{
    // Ranges apply to numeric codes, so named codes pass. An empty range set does not restrict:
    // with code range 65-90 and no variant ranges, 70 passes and 97 does not. The variant ranges
    // are tested on codes that carry a variant.
    const bool numeric = code.type == UCLNumType || code.type == UCLVarType;
    if (!numeric)
        return true;
    if (m_codeRanges.count() && !m_codeRanges.contains(code.value.num))
        return false;
    if (m_variantRanges.count() && code.type == UCLVarType &&
        !m_variantRanges.contains(code.variant))
        return false;
    return true;
}

bool QZYVffCharset::rebuildOrder()
{
    QZYVffFont *f = font();
    if (listFilled()) {
        const int type = uclGetCodeType(&m_codeList);
        const uint32_t n = uclGetCount(&m_codeList);
        if (type == UCLNamType) {
            const QList<QRegularExpression> patterns = patternsOf(m_filterText);
            // Text without a usable pattern shows the whole list, while patterns that match no
            // name leave an empty order and therefore a count of 0.
            if (patterns.isEmpty()) {
                dropOrder();
            } else {
                startOrder();
                for (uint32_t i = 0; i < n; ++i) {
                    const UCLCode *c = uclGetCode(&m_codeList, i);
                    if (c->type == UCLNamType && matchesAny(patterns, c->value.name))
                        m_order->append(i);
                }
            }
        } else if (type == UCLNumType || type == UCLVarType) {
            if (!m_codeRanges.count() && !m_variantRanges.count()) {
                dropOrder();
            } else {
                startOrder();
                for (uint32_t i = 0; i < n; ++i)
                    if (passesRanges(*uclGetCode(&m_codeList, i)))
                        m_order->append(i);
            }
        } else {
            dropOrder();
        }
    } else if (f && f->glyphCount(m_fontIndex) > 0) {
        const int glyphs = f->glyphCount(m_fontIndex);
        // The identifier type of glyph 0 decides how the whole font is filtered, by number ranges
        // or by name patterns.
        const UCLGid first = f->glyphIdentifierOf(0, m_fontIndex);
        if (first.type == UCLNumType) {
            if (!m_codeRanges.count()) {
                dropOrder();
            } else {
                startOrder();
                for (int g = 0; g < glyphs; ++g) {
                    const UCLGid gid = f->glyphIdentifierOf(g, m_fontIndex);
                    // An identifier that is not a number is tested as kNone, so it stays out
                    // unless the ranges reach that value.
                    if (m_codeRanges.contains(gid.type == UCLNumType ? gid.value.num : kNone))
                        m_order->append(uint32_t(g));
                }
            }
        } else if (first.type == UCLNamType) {
            const QList<QRegularExpression> patterns = patternsOf(m_filterText);
            if (patterns.isEmpty()) {
                dropOrder();
            } else {
                startOrder();
                for (int g = 0; g < glyphs; ++g) {
                    const UCLGid gid = f->glyphIdentifierOf(g, m_fontIndex);
                    if (gid.type == UCLNamType && matchesAny(patterns, gid.value.name))
                        m_order->append(uint32_t(g));
                }
            }
        } else {
            dropOrder();
        }
    } else {
        dropOrder();
    }
    // Marks refer to item indices of the previous contents, so they are cleared on every rebuild.
    // contentsChanged() comes last so that it finds the order and the marks already settled.
    setMarks(Ranges());
    contentsChanged();
    return true;
}

// ---- Filter ----

void QZYVffCharset::setFilterText(const QString &text)
{
    m_filterText = text;
    m_codeRanges.clear();
    // The same text is read both ways, as ranges here and as name patterns in rebuildOrder(),
    // which then uses whichever suits the codes.
    m_codeRanges.fromText(text.toLatin1().constData());
    rebuildOrder();
}

void QZYVffCharset::setCodeRanges(const Ranges &ranges)
{
    m_codeRanges = ranges;
    // The text is written from the ranges so that both describe the same filter.
    m_filterText = rangesText(m_codeRanges, -1);
    rebuildOrder();
}

void QZYVffCharset::setVariantRanges(const Ranges &ranges)
{
    m_variantRanges = ranges;
    rebuildOrder();
}

void QZYVffCharset::setRanges(const Ranges &codes, const Ranges &variants)
{
    // Both sets are assigned before the single rebuild, so contentsChanged() is not called for a
    // half-changed filter.
    m_codeRanges = codes;
    m_variantRanges = variants;
    m_filterText = rangesText(m_codeRanges, -1);
    rebuildOrder();
}

bool QZYVffCharset::isFilterTextValid(const QString &text)
{
    if (codesAreNames())
        return !patternsOf(text).isEmpty();
    // Parsed into a local selection, so testing a text leaves the active filter alone.
    Ranges probe;
    probe.fromText(text.toLatin1().constData());
    return probe.count() > 0;
}

// ---- Items ----

uint32_t QZYVffCharset::count()
{
    // The order comes first because, even when empty, it replaces the full list. Without it, the
    // code list or the font's glyph count decides, with negative counts read as 0.
    if (m_order)
        return uint32_t(m_order->size());
    if (listFilled())
        return uclGetCount(&m_codeList);
    QZYVffFont *f = font();
    if (!f)
        return 0;
    const int n = f->glyphCount(m_fontIndex);
    return n > 0 ? uint32_t(n) : 0;
}

bool QZYVffCharset::item(uint32_t position, UCLCode *code, UCLGid *gid, bool *fromList,
                         bool *marked, uint32_t *itemIndex)
{
    uint32_t index = kNone;
    // Past the end the outputs are still filled, with an empty code and an invalid identifier, so
    // callers never read stale values.
    if (position >= count()) {
        if (code)
            uclCodeInit(code, UCLNoType);
        if (gid)
            *gid = QZYVffFont::invalidIdentifier();
    } else {
        // From here on index counts items in the list or the font, not positions. With the order
        // {3, 7, 9}, position 1 is item 7.
        index = m_order ? m_order->at(int(position)) : position;
        if (code || gid) {
            UCLCode c;
            UCLGid g;
            uclCodeInit(&c, UCLNoType);
            g = QZYVffFont::invalidIdentifier();
            // A list entry holds a code and a glyph that may differ. Without a list, the glyph's
            // identifier also serves as its code.
            if (listFilled()) {
                if (const UCLEntry *e = uclGetEntry(&m_codeList, index)) {
                    c = e->code;
                    g = e->gid;
                }
            } else if (QZYVffFont *f = font()) {
                g = f->glyphIdentifierOf(int(index), m_fontIndex);
                c = codeOfGid(g);
            }
            if (code)
                *code = c;
            if (gid)
                *gid = g;
        }
    }
    if (fromList)
        *fromList = listFilled();
    if (marked)
        *marked = index != kNone && m_marks.contains(index);
    if (itemIndex)
        *itemIndex = index;
    // The result depends on which outputs were asked for. An entry with a code but no glyph gives
    // true when just the code is requested and false as soon as the glyph is requested too.
    if (index == kNone || (code && code->type == UCLNoType))
        return false;
    return !gid || gid->type != UCLNoType;
}

uint32_t QZYVffCharset::positionOf(uint32_t itemIndex) const
{
    // Without an order the index is returned as it is, with no check against count(). With the
    // order {3, 7, 9}, item 7 gives 1 and item 5 gives kNone.
    if (!m_order)
        return itemIndex;
    if (itemIndex == kNone)
        return kNone;
    const int at = m_order->indexOf(itemIndex);
    return at < 0 ? kNone : uint32_t(at);
}

uint32_t QZYVffCharset::findCode(const UCLCode &code, uint32_t start)
{
    if (code.type == UCLNoType)
        return kNone;
    UCLCode c;
    // The start position is included, so a search for the next match begins one after the last
    // hit. The walk ends at the first position for which item() returns false.
    for (uint32_t p = start; item(p, &c); ++p)
        if (uclCodeCompare(&c, &code) == 0)
            return p;
    return kNone;
}

uint32_t QZYVffCharset::findGlyph(const UCLGid &gid, uint32_t start)
{
    if (gid.type == UCLNoType)
        return kNone;
    UCLGid g;
    for (uint32_t p = start; item(p, nullptr, &g); ++p)
        if (uclGidCompare(&g, &gid) == 0)
            return p;
    return kNone;
}

uint32_t QZYVffCharset::findItem(const UCLCode &code, const UCLGid &gid, uint32_t start)
{
    if (code.type == UCLNoType || gid.type == UCLNoType)
        return kNone;
    UCLCode c;
    UCLGid g;
    // Code and glyph have to match at the same position. Use this rather than findCode() where
    // several entries share a code.
    for (uint32_t p = start; item(p, &c, &g); ++p)
        if (uclCodeCompare(&c, &code) == 0 && uclGidCompare(&g, &gid) == 0)
            return p;
    return kNone;
}

QZYVffCharset::Neighbours QZYVffCharset::neighbours(const UCLCode &code)
{
    Neighbours n;
    if (code.type == UCLNoType)
        return n;
    UCLCode below, above;
    const uint32_t total = count();
    // Every position is visited, since the list need not be sorted by code. Entries without a code
    // are skipped and do not end the walk.
    for (uint32_t p = 0; p < total; ++p) {
        UCLCode c;
        if (!item(p, &c))
            continue;
        const int order = uclCodeCompare(&c, &code);
        if (order < 0) {
            // A closer code replaces the positions collected so far, and an equal one joins them.
            // For codes 10, 20, 20, 30, 40 at positions 0 to 4 and a search for 25, below ends as
            // 1 and 2, above as 3, and equal stays empty.
            const int against = n.below.isEmpty() ? 1 : uclCodeCompare(&c, &below);
            if (against > 0) {
                n.below.clear();
                below = c;
            }
            if (against >= 0)
                n.below << p;
        } else if (order == 0) {
            n.equal << p;
        } else {
            const int against = n.above.isEmpty() ? -1 : uclCodeCompare(&c, &above);
            if (against < 0) {
                n.above.clear();
                above = c;
            }
            if (against <= 0)
                n.above << p;
        }
    }
    return n;
}

int QZYVffCharset::codeValueType()
{
    // Without an encoding the codes are taken as glyph identifiers, so glyph 0 decides between the
    // name and number results.
    if (m_codeIndex == kNone) {
        QZYVffFont *f = font();
        return f && f->glyphIdentifierOf(0, m_fontIndex).type == UCLNamType ? 1 : 17;
    }
    if (listFilled()) {
        if (uclGetCodeType(&m_codeList) == UCLNamType)
            return 1;
        // Code sizes other than 1 and 2 fall through to the general number result at the end.
        if (uclGetCodeSize(&m_codeList) == 1)
            return 5;
        if (uclGetCodeSize(&m_codeList) == 2)
            return 10;
    }
    return 17;
}

int QZYVffCharset::codeDisplayMode()
{
    if (m_codeIndex == kNone)
        return font() ? glyphNumberMode() : 1;
    return listFilled() && uclTestFlags(&m_codeList, UCL_CHAR_CODES) ? 2 : 1;
}

// ---- Current position ----

uint32_t QZYVffCharset::setCurrent(uint32_t position)
{
    // Brought to kNone before the comparison, so setting one invalid position after another calls
    // currentChanged() once at most. With 5 items, position 9 becomes kNone.
    if (position >= count())
        position = kNone;
    if (position == m_current)
        return m_current;
    m_current = position;
    currentChanged();
    return m_current;
}

uint32_t QZYVffCharset::stepPosition(bool backward, bool wrap)
{
    const uint32_t n = count();
    if (n == 0)
        return kNone;
    // Just computes the position; the caller passes it to setCurrent(). A current position of
    // kNone counts as outside, so stepping from it needs wrap. With 5 items and wrap, forward from
    // 4 gives 0 and backward from 0 gives 4; without wrap both give kNone.
    const bool outside = m_current >= n;
    if (backward) {
        if (outside || m_current == 0)
            return wrap ? n - 1 : kNone;
        return m_current - 1;
    }
    if (outside || m_current == n - 1)
        return wrap ? 0 : kNone;
    return m_current + 1;
}

uint32_t QZYVffCharset::setCurrentGlyph(const UCLGid &gid)
{
    UCLGid g;
    // If the current position already shows this glyph it is kept, so a glyph that occurs more
    // than once does not jump back to its first place. Otherwise the first match becomes current,
    // or kNone if there is none.
    if (!item(m_current, nullptr, &g) || uclGidCompare(&g, &gid) != 0)
        setCurrent(findGlyph(gid, 0));
    return m_current;
}

uint32_t QZYVffCharset::setCurrentCode(const UCLCode &code)
{
    UCLCode c;
    if (!item(m_current, &c) || uclCodeCompare(&c, &code) != 0)
        setCurrent(findCode(code, 0));
    return m_current;
}

// ---- Marks ----

bool QZYVffCharset::setMarks(const Ranges &marks)
{
    // Returns false and skips marksChanged() when the marks are the same, so setting them again
    // causes no notification.
    if (sameRanges(marks, m_marks))
        return false;
    m_marks = marks;
    marksChanged();
    return true;
}

uint32_t QZYVffCharset::markedCount()
{
    uint32_t marked = 0;
    const uint32_t n = count();
    for (uint32_t p = 0; p < n; ++p) {
        bool isMarked = false;
        // Neither code nor glyph is requested, so marked entries without a glyph count too.
        // markedGlyphs() requests the glyph and leaves them out, so its size can be smaller.
        if (item(p, nullptr, nullptr, nullptr, &isMarked) && isMarked)
            ++marked;
    }
    return marked;
}

QString QZYVffCharset::markedCodesText()
{
    const bool hex = listFilled() && uclTestFlags(&m_codeList, UCL_CHAR_CODES);
    QString text;
    const uint32_t n = count();
    for (uint32_t p = 0; p < n; ++p) {
        UCLCode c;
        bool isMarked = false;
        // The result is not needed here: an entry without a code adds no text below. Marked codes
        // 65 and 66 give "65,66", or "0x41,0x42" for a list of character codes.
        item(p, &c, nullptr, nullptr, &isMarked);
        if (!isMarked)
            continue;
        if (c.type == UCLNumType || c.type == UCLVarType)
            text += hex ? QStringLiteral("0x%1,").arg(c.value.num, 0, 16)
                        : QStringLiteral("%1,").arg(c.value.num);
        else if (c.type == UCLNamType)
            text += QStringLiteral("%1,").arg(QString::fromUtf8(c.value.name ? c.value.name : ""));
    }
    // Removes the comma left after the last code; an empty text has none to remove.
    if (!text.isEmpty())
        text.chop(1);
    return text;
}

QVector<UCLGid> QZYVffCharset::markedGlyphs()
{
    QVector<UCLGid> gids;
    const uint32_t n = count();
    for (uint32_t p = 0; p < n; ++p) {
        UCLGid g;
        bool isMarked = false;
        if (item(p, nullptr, &g, nullptr, &isMarked) && isMarked)
            gids << g;
    }
    return gids;
}

QUrl QZYVffCharset::markedGlyphUrl()
{
    const QVector<UCLGid> gids = markedGlyphs();
    return QZYVffFont::glyphReference(m_xnode.owner ? m_xnode.owner->filePath : QString(),
                                      m_fontIndex, QList<UCLGid>(gids.begin(), gids.end()));
}

std::map<UCLGid, uint32_t, QZYVGidLess> QZYVffCharset::markedGlyphMap()
{
    std::map<UCLGid, uint32_t, QZYVGidLess> map;
    const uint32_t n = count();
    for (uint32_t p = 0; p < n; ++p) {
        UCLGid g;
        bool isMarked = false;
        // A glyph marked at several positions is kept once, with the last of them: marked at 2 and
        // 6, it maps to 6. markedGlyphs() lists it twice.
        if (item(p, nullptr, &g, nullptr, &isMarked) && isMarked)
            map[g] = p;
    }
    return map;
}

void QZYVffCharset::handSmfElement(uint32_t itemIndex)
{
    QZYVSmfData &smf = QZYVSmfData::instance();
    if (m_codeIndex == kNone || !smf.isActive())
        return;
    QZYVffFont *f = font();
    const int encodings = f ? f->encodingCount(m_fontIndex) : 0;
    // Indices below the font's encoding count are its own encodings and are not handed on. With 3
    // encodings, 0 to 2 return here and 3 goes on.
    if (encodings > 0 && m_codeIndex < uint32_t(encodings))
        return;
    // Takes an item index, not a position, so a caller working with a filtered view has to
    // translate first, for instance through the last output of item().
    const UCLEntry *e = uclGetEntry(&m_codeList, itemIndex);
    if (e && e->code.type == UCLNumType)
        smf.preferredElement = int32_t(e->code.value.num);
}

// ---- Value semantics ----

bool QZYVffCharset::operator==(const QZYVffCharset &other) const
{
    if (m_xnode.owner != other.m_xnode.owner || m_xnode.path != other.m_xnode.path)
        return false;
    if (m_fontIndex != other.m_fontIndex || m_codeIndex != other.m_codeIndex ||
        m_current != other.m_current || m_filterText != other.m_filterText ||
        m_markMode != other.m_markMode)
        return false;
    if (!sameRanges(m_codeRanges, other.m_codeRanges) ||
        !sameRanges(m_variantRanges, other.m_variantRanges) ||
        !sameRanges(m_marks, other.m_marks))
        return false;
    if (uclCompare(&m_codeList, &other.m_codeList) != 0)
        return false;
    // A missing order equals just another missing one. An empty order means that nothing passed
    // the filter, so it differs from having no filter.
    if (!m_order || !other.m_order)
        return !m_order && !other.m_order;
    return *m_order == *other.m_order;
}

QZYVffCharset &QZYVffCharset::operator=(const QZYVffCharset &other)
{
    // Covers self-assignment as well, which would otherwise delete the order it is about to copy.
    // Equal objects return without calling contentsChanged().
    if (*this == other)
        return *this;
    m_xnode = other.m_xnode;
    m_fontIndex = other.m_fontIndex;
    m_codeIndex = other.m_codeIndex;
    m_current = other.m_current;
    m_filterText = other.m_filterText;
    m_codeRanges = other.m_codeRanges;
    m_variantRanges = other.m_variantRanges;
    m_marks = other.m_marks;
    m_markMode = other.m_markMode;
    uclCopy(&m_codeList, &other.m_codeList);
    delete m_order;
    // Each object owns its order and deletes it in the destructor, so the vector is copied and the
    // pointer is not shared.
    m_order = other.m_order ? new QVector<uint32_t>(*other.m_order) : nullptr;
    contentsChanged();
    return *this;
}
