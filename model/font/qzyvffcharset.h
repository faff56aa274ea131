/*
 * Declares a character set that lists a font's codes and glyphs, narrows them by a filter and
 * remembers which are current or marked. The code index decides the source: rebuildList turns it
 * into the code list, and clears the index again when nothing was filled. Two numberings run side
 * by side: positions count in the visible sequence, item indices in the unfiltered set, and
 * positionOf leads from an item index to a position. Clicks enter through mark, which works out
 * new ranges and passes them to setMarks.
 */
#ifndef QZYVFFCHARSET_H
#define QZYVFFCHARSET_H

#include "fontfiles/codes/ucl_list.h"
#include "model/font/qzyvfffontinfo.h"
#include "model/nodes/zyvselection.h"

#include <QList>
#include <map>
#include <QRegularExpression>
#include <QString>
#include <QUrl>
#include <QVector>

#include <cstdint>

// Orders glyph identifiers the way the code lists compare them.
struct QZYVGidLess {
    // Identifiers that compare as 0 count as one key, so markedGlyphMap holds a single entry for
    // them.
    bool operator()(const UCLGid &a, const UCLGid &b) const { return uclGidCompare(&a, &b) < 0; }
};

// The character set of one font: items pairing a code with a glyph
// identifier, from the set's own code list when it is filled, else the
// font's glyphs.  A filter hides items; what remains is the visible
// sequence, with a current position and marked items.
class QZYVffCharset : public QZYVffFontInfo
{
public:
    typedef zyvselection<unsigned int> Ranges;

    struct Neighbours {
        QList<uint32_t> below, equal, above;
    };

    QZYVffCharset();
    virtual ~QZYVffCharset();
    // A memberwise copy would leave two sets with the same m_order pointer, so copies are made by
    // assigning to an existing set.
    QZYVffCharset(const QZYVffCharset &) = delete;
    bool operator==(const QZYVffCharset &other) const;
    bool operator!=(const QZYVffCharset &other) const { return !(*this == other); }
    QZYVffCharset &operator=(const QZYVffCharset &other);

    // Rebuilding.
    void reset(uint32_t codeIndex);
    void resetToUnicode();
    bool rebuildList();
    bool rebuildOrder();
    void setCodeList(const UCLList &list);

    // Filter.
    void setFilterText(const QString &text);
    void setCodeRanges(const Ranges &ranges);
    void setVariantRanges(const Ranges &ranges);
    void setRanges(const Ranges &codes, const Ranges &variants);
    bool isFilterTextValid(const QString &text);
    bool isFilterValid() { return isFilterTextValid(m_filterText); }
    QString filterText();

    // Items.
    uint32_t count();
    // The outputs default to null, so a caller names just the ones it wants.
    bool item(uint32_t position, UCLCode *code = nullptr, UCLGid *gid = nullptr,
              bool *fromList = nullptr, bool *marked = nullptr, uint32_t *itemIndex = nullptr);
    uint32_t positionOf(uint32_t itemIndex) const;
    uint32_t findCode(const UCLCode &code, uint32_t start);
    uint32_t findGlyph(const UCLGid &gid, uint32_t start);
    uint32_t findItem(const UCLCode &code, const UCLGid &gid, uint32_t start);
    Neighbours neighbours(const UCLCode &code);
    int codeValueType();
    int codeDisplayMode();

    // Current position.
    uint32_t current() const { return m_current; }
    uint32_t setCurrent(uint32_t position);
    uint32_t stepPosition(bool backward, bool wrap);
    uint32_t setCurrentGlyph(const UCLGid &gid);
    uint32_t setCurrentCode(const UCLCode &code);

    // Marks.
    bool setMarks(const Ranges &marks);
    bool mark(uint32_t itemIndex, int modifiers);
    uint32_t markedCount();
    QString markedCodesText();
    QVector<UCLGid> markedGlyphs();
    QUrl markedGlyphUrl();
    std::map<UCLGid, uint32_t, QZYVGidLess> markedGlyphMap();
    void handSmfElement(uint32_t itemIndex);

    uint32_t codeIndex() const { return m_codeIndex; }
    const UCLList &codeList() const { return m_codeList; }
    const Ranges &codeRanges() const { return m_codeRanges; }
    const Ranges &variantRanges() const { return m_variantRanges; }
    const Ranges &marks() const { return m_marks; }
    // The raw stored text; filterText instead composes its result from the ranges unless the codes
    // are names.
    const QString &filterTextField() const { return m_filterText; }
    const QVector<uint32_t> *order() const { return m_order; }
    uint32_t markMode() const { return m_markMode; }
    // Affects later clicks only: going from 2 to 1 leaves several marks in place if they were set
    // before.
    void setMarkMode(uint32_t mode) { m_markMode = mode; }

    // The name patterns of a filter text.
    static QList<QRegularExpression> patternsOf(const QString &text);

protected:
    void infoChanged() override;
    void infoRevised() override;

    virtual void contentsChanged();
    virtual void marksChanged();
    virtual void currentChanged();

    // With 3 encodings in the font, 0 to 2 select those, 3 and 4 the SMF element lists, and
    // 0xFFFFFFFF means no code list.
    uint32_t m_codeIndex = 0xFFFFFFFFu;
    UCLList m_codeList;
    uint32_t m_current = 0xFFFFFFFFu;
    // In mark, 0 refuses clicks and 2 lets Ctrl add items and Shift mark a span; other values
    // allow replacing the mark or removing it with Ctrl.
    uint32_t m_markMode = 2;
    QString m_filterText;
    Ranges m_codeRanges;
    Ranges m_variantRanges;
    // Holds item indices, not positions.
    Ranges m_marks;
    QVector<uint32_t> *m_order = nullptr;

private:
    bool listFilled() const;
    bool codesAreNames();
    bool passesRanges(const UCLCode &code) const;
    void startOrder();
    void dropOrder();
};

#endif // QZYVFFCHARSET_H
