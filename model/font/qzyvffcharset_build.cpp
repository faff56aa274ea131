// What the character set shows: its code list, its filter as text and the
// marks a click leaves.
#include "model/font/qzyvffcharset.h"

#include "model/font/qzyvfffont.h"
#include "model/strokes/qzyvsmfdata.h"

#include <algorithm>

namespace {

const uint32_t kNone = 0xFFFFFFFFu;
const int kCtrl = 0x04000000;   // Qt::ControlModifier
const int kShift = 0x02000000;  // Qt::ShiftModifier

zyvselection<unsigned int> single(uint32_t first, uint32_t last)
{
    zyvselection<unsigned int> s;
    s.addRange({first, last});
    return s;
}

// The ranges without one index.
zyvselection<unsigned int> without(const zyvselection<unsigned int> &ranges, uint32_t index)
{
    // Pieces are appended in their old order, so sorted ranges stay sorted. Taking 5 out of 3-8
    // leaves 3-4 and 6-8, and taking it out of 5-5 leaves nothing.
    zyvselection<unsigned int> s;
    for (std::size_t i = 0; i < ranges.count(); ++i) {
        const auto &r = ranges.range(i);
        if (index < r.first || index > r.last) {
            s.ranges.push_back(r);
            continue;
        }
        // The two tests also keep the arithmetic from wrapping: index - 1 is formed only when
        // index is above r.first, and index + 1 only when it is below r.last.
        if (r.first < index)
            s.ranges.push_back({r.first, index - 1});
        if (index < r.last)
            s.ranges.push_back({index + 1, r.last});
    }
    return s;
}

} // namespace

bool QZYVffCharset::rebuildList()
{
    // The old list goes first, so a set without a font or with an unknown index ends up with an
    // unfilled list and not a stale one.
    uclFree(&m_codeList);
    QZYVffFont *f = font();
    if (f && m_codeIndex != kNone) {
        // A negative count has to become 0 before the cast; -1 would turn into 4294967295 and make
        // nearly every index look like an encoding of the font.
        const int n = std::max(0, f->encodingCount(m_fontIndex));
        const uint32_t encodings = uint32_t(n);
        QZYVSmfData &smf = QZYVSmfData::instance();
        if (m_codeIndex < encodings) {
            f->fillCodeToGidList(m_fontIndex, int(m_codeIndex), &m_codeList);
        } else if ((m_codeIndex == encodings || m_codeIndex == encodings + 1) &&
                   smf.isActive()) {
            // The complement of an empty selection covers all elements, so none is left out here.
            const zyvselection<unsigned int> none;
            const zyvselection<unsigned int> everything{zyvselection<unsigned int>::Complement(),
                                                        none};
            smf.fillElementGlyphs(&m_codeList, everything, m_codeIndex == encodings ? 1 : 3);
            // The element list does not come from the font, so it is reduced to the glyphs this
            // font knows.
            f->keepKnownGlyphs(m_fontIndex, &m_codeList);
        }
    }
    // Covers a missing font, an index out of range and a failed fill alike, so a valid m_codeIndex
    // after this call means a filled list.
    if (!uclTestFlags(&m_codeList, UCL_FILLED))
        m_codeIndex = kNone;
    return true;
}

QString QZYVffCharset::filterText()
{
    const bool filled = uclTestFlags(&m_codeList, UCL_FILLED) != 0;
    if (codesAreNames()) {
        // Only the first colon separates: "a:b:c" gives "b:c", and text without a colon is
        // returned whole, trimmed.
        const int colon = m_filterText.indexOf(QLatin1Char(':'));
        return (colon < 0 ? m_filterText : m_filterText.mid(colon + 1)).trimmed();
    }
    const bool hex = filled && uclTestFlags(&m_codeList, UCL_CHAR_CODES);
    zyvselection<unsigned int> codes(m_codeRanges);
    QString text =
        QString::fromUtf8(codes.toText(hex ? uclGetCodeSize(&m_codeList) : -1));
    const int variantSize = uclGetVariantSize(&m_codeList);
    if (filled && variantSize != 0) {
        zyvselection<unsigned int> variants(m_variantRanges);
        const QString t = QString::fromUtf8(variants.toText(hex ? variantSize : -1));
        if (!t.isEmpty()) {
            // A dash stands for the empty side, so the slash keeps its meaning: variants 5 alone
            // give " - / 5", codes 7 alone give "7 / -", and two empty sides give an empty text.
            if (text.isEmpty())
                text += QLatin1String(" -");
            text += QLatin1String(" / ") + t;
        } else if (!text.isEmpty()) {
            text += QLatin1String(" / -");
        }
    }
    return text;
}

bool QZYVffCharset::mark(uint32_t itemIndex, int modifiers)
{
    bool changed = false;
    if (m_markMode == 0)
        return false;
    const bool isMarked = m_marks.contains(itemIndex);
    // A plain click on an item already marked keeps the whole marking. Modifiers are compared for
    // equality, so Ctrl and Shift together change no marks.
    if (modifiers == 0) {
        if (!isMarked)
            changed = setMarks(single(itemIndex, itemIndex));
    } else if (modifiers == kCtrl) {
        if (isMarked) {
            changed = setMarks(without(m_marks, itemIndex));
        } else if (m_markMode == 2) {
            zyvselection<unsigned int> more;
            more.ranges = m_marks.ranges;
            more.addRange({itemIndex, itemIndex});
            changed = setMarks(more);
        }
    } else if (modifiers == kShift && m_markMode == 2) {
        if (!m_marks.count()) {
            changed = mark(itemIndex, 0);
        } else {
            // The span starts at the lowest end of the first range, not at the last click: with
            // 4-6 marked, Shift on 10 asks for 4-10 and Shift on 2 asks for 2-4.
            const uint32_t first = m_marks.range(0).first;
            changed = setMarks(single(std::min(first, itemIndex), std::max(first, itemIndex)));
        }
    }
    // Reached even when the marks did not change, so a repeated click still hands over its
    // element.
    handSmfElement(itemIndex);
    return changed;
}
