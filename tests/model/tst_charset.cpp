// Character sets: the wildcard converter, items and the visible sequence
// under code, variant and name filters, the current position, neighbours,
// marks and their texts and glyph reference, the filter text, value
// semantics and the code lists built from encodings, the Unicode encoding
// and the stroke/element files.
#include "app/qzyvtestmain.h"
#include "fakefont.h"
#include "model/font/qzyvffcharset.h"
#include "model/strokes/qzyvsmfdata.h"
#include "model/font/qzyvwildcard.h"

#include <QVector>

#include <memory>

namespace {

// Expected wherever the set has no answer: no current position, no step target, no item found, no
// code index. The tests also pass it to attach() as the code index when the font's own glyphs
// should serve as the codes.
const uint32_t kNone = 0xFFFFFFFFu;
// Same bit values as Qt::ControlModifier and Qt::ShiftModifier. Being single bits they can be
// or-ed, as the ctrl+shift row of markTable does.
const int kCtrl = 0x04000000;
const int kShift = 0x02000000;
typedef zyvselection<unsigned int> Ranges;

// Ranges from pairs: {a, b, c, d} is [a, b], [c, d].
Ranges ranges(std::initializer_list<unsigned> pairs)
{
    Ranges s;
    const QVector<unsigned> v(pairs);
    // Takes the numbers two at a time, both ends inclusive. The i + 1 bound drops a last number
    // without a partner: {2, 5, 7} gives [2, 5] only.
    for (int i = 0; i + 1 < v.size(); i += 2)
        s.addRange({v[i], v[i + 1]});
    return s;
}

QString rangesText(const Ranges &s)
{
    // Works on a copy so that const results such as marks() or variantRanges() can be passed in
    // and stay as they are.
    Ranges copy(s);
    return QString::fromLatin1(copy.toText(-1));
}

// Gives the tests access to the protected filter text and rebuild step, and counts the three
// change hooks. The counters only grow, so a test that is interested in one call notes the value
// before it and compares the difference afterwards.
class CountingSet : public QZYVffCharset
{
public:
    int contents = 0, marksHook = 0, currentHook = 0;
    // Writes the text field directly, without parsing it or touching the visible sequence. A test
    // has to call setOrderFromFilter() afterwards for the text to take effect.
    void setRawFilterText(const QString &t) { m_filterText = t; }
    void setOrderFromFilter() { rebuildOrder(); }

protected:
    void contentsChanged() override { ++contents; }
    void marksChanged() override { ++marksHook; }
    void currentChanged() override { ++currentHook; }
};

// A list of number codes (glyph ids = their index), or variant codes when
// variants are given.
struct ListBuilder {
    // Released by the destructor. The tests declare the builder before the set that is given its
    // list, so on leaving the scope the set is destroyed first.
    UCLList list;
    QList<QByteArray> names;  // the list borrows them
    ListBuilder() { uclInit(&list); }
    ~ListBuilder() { uclFree(&list); }

    // Entry i gets glyph id i, so an expected glyph id can be read straight off as the index of
    // its entry.
    UCLList &numbers(const QList<uint32_t> &codes, int size, bool hex,
                     const QList<uint32_t> &variants = {}, int variantSize = 0)
    {
        // The count comes first: uclGetEntry() below fills slots that have to exist already.
        uclSetCount(&list, uint32_t(codes.size()));
        for (int i = 0; i < codes.size(); ++i) {
            UCLEntry *e = uclGetEntry(&list, uint32_t(i));
            // Without variants the entries are plain number codes. With them, variants.value(i)
            // yields 0 for an index beyond the end of the variants list, so a shorter list is
            // allowed.
            if (variants.isEmpty())
                uclCodeSetNum(&e->code, codes[i]);
            else
                uclCodeSetVar(&e->code, codes[i], variants.value(i));
            uclGidSetNum(&e->gid, uint32_t(i));
        }
        // A variant size without variants is a combination of its own: the list is typed as a
        // variant list while its entries stay plain numbers. filterTextTable uses it, since the
        // filter text depends on the list's sizes.
        if (variants.isEmpty() && variantSize == 0)
            uclSetCodeType(&list, UCLNumType, size);
        else
            uclSetVarCodeType(&list, size, variantSize);
        uclSetGidType(&list, UCLNumType, 4);
        // UCL_CHAR_CODES is what switches the set's texts to hexadecimal: with it
        // markedCodesTextTable expects 0x41,0x42, without it 65,66 for the same codes.
        uclSetFlags(&list, UCL_FILLED | (hex ? UCL_CHAR_CODES : 0), 2);
        return list;
    }

    UCLList &namesList(const QStringList &texts)
    {
        // The UTF-8 bytes go into the member before any entry is made, because the entries keep
        // pointers to them. A local array would be gone when this function returns.
        for (const QString &t : texts)
            names << t.toUtf8();
        uclSetCount(&list, uint32_t(names.size()));
        for (int i = 0; i < names.size(); ++i) {
            UCLEntry *e = uclGetEntry(&list, uint32_t(i));
            uclCodeSetName(&e->code, names[i].constData());
            uclGidSetNum(&e->gid, uint32_t(i));
        }
        uclSetCodeType(&list, UCLNamType, UCL_NAME_SIZE);
        uclSetGidType(&list, UCLNumType, 4);
        uclSetFlags(&list, UCL_FILLED, 2);
        return list;
    }
};

// Walks positions, not list indices, so the result shows what passes the filters and in which
// order. Numbers come out in decimal and without their variant: 0x4E00 with variants 0 and 2 reads
// "19968 19968", and only the count tells how many variants passed.
QString visibleCodes(QZYVffCharset &set)
{
    QStringList out;
    for (uint32_t p = 0; p < set.count(); ++p) {
        UCLCode c;
        set.item(p, &c);
        out << (c.type == UCLNamType ? QString::fromUtf8(c.value.name)
                                     : QString::number(c.value.num));
    }
    return out.join(QLatin1Char(' '));
}

// A font with n numbered glyphs and a settable encoding count whose lists
// are numbers code -> glyph.
class EncodedFont : public FakeFont
{
public:
    explicit EncodedFont(const QList<UCLGid> &gids) : FakeFont(gids) {}
    // The same count for both fonts. With three encodings, code indices 0 to 2 are encodings, and
    // listsFromEncodingsAndElements expects the two element lists at 3 and 4.
    int encodingCount(unsigned int) override { return encodings; }
    int unicodeEncodingIndex(unsigned int fid) override
    {
        // Font 1 has an answer of its own, so a caller that asks with the wrong font index gets a
        // visibly different encoding.
        return fid == 1 ? secondUnicode : unicode;
    }
    // One entry: code 100 + encoding, plus 10 in the second font.
    bool fillCodeToGidList(unsigned int fid, int encoding, UCLList *list) override
    {
        // Drops what the caller's list held before, so the result is exactly one entry whatever
        // was loaded earlier.
        uclFree(list);
        uclSetCount(list, 1);
        // The code tells both the encoding and the font it came from: encoding 2 of font 0 gives
        // 102, encoding 1 of font 1 gives 100 + 1 + 10 = 111.
        uclCodeSetNum(&uclGetEntry(list, 0)->code, uint32_t(100 + encoding + 10 * int(fid)));
        uclGidSetNum(&uclGetEntry(list, 0)->gid, 0);
        uclSetCodeType(list, UCLNumType, 2);
        uclSetFlags(list, UCL_FILLED, 2);
        return true;
    }
    int encodings = 3;
    // -1 means that the font has no Unicode encoding; resetToUnicode() is then expected to end
    // with code index kNone and an empty list.
    int unicode = -1;
    int secondUnicode = -1;  // of font 1
};

// The tool on or off over the three-code element file.
void saveSmfSettings(bool active)
{
    QZYVSmfSettings s;
    s.setFlags(active ? 1 : 0);
    s.setElementFile(GW_TEST_DATA "/smf/three_codes_elements.smf");
    s.setStrokeFile(GW_TEST_DATA "/smf/several_strokes_strokes.smf");
    // The settings object is local, so its values reach the tool only through this call. It has to
    // come after the flags and both file names are set.
    s.transfer(QStringLiteral("/tool/gedt/func"), true);
}

// Keeps the given order, so the place of an id in the braces is its glyph index.
QList<UCLGid> numberGlyphs(std::initializer_list<uint32_t> ids)
{
    QList<UCLGid> gids;
    for (uint32_t id : ids)
        gids << numberGid(id);
    return gids;
}

} // namespace

// QFETCH and addColumn need these types known to the meta-type system. The macro has to stand
// outside the unnamed namespace, at global scope.
Q_DECLARE_METATYPE(Ranges)
Q_DECLARE_METATYPE(QList<UCLGid>)

class TestCharset : public QObject
{
    Q_OBJECT

private slots:
    // A pattern has to cover the whole name and respects case. Besides *, ? and bracket sets,
    // characters stand for themselves, including those with a meaning in regular expressions.
    void wildcardPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("star prefix") << "a*" << "acute" << true;
        QTest::newRow("star is whole-name") << "a*" << "bacute" << false;
        QTest::newRow("case-sensitive") << "a*" << "Acute" << false;
        QTest::newRow("exact") << "b" << "b" << true;
        QTest::newRow("exact, longer name") << "b" << "bb" << false;
        // The question mark takes exactly one character: here it stands for the 4 of uni0041,
        // while uni001 in the next row has nothing left for it.
        QTest::newRow("question") << "uni00?1" << "uni0041" << true;
        QTest::newRow("question needs one") << "uni00?1" << "uni001" << false;
        QTest::newRow("set") << "[AB]*" << "Bdot" << true;
        QTest::newRow("set miss") << "[AB]*" << "Cdot" << false;
        QTest::newRow("negated set") << "[!AB]*" << "Cdot" << true;
        QTest::newRow("negated set miss") << "[!AB]*" << "Adot" << false;
        QTest::newRow("range set") << "[a-c]" << "b" << true;
        QTest::newRow("dot is literal") << "a.sc" << "a.sc" << true;
        QTest::newRow("dot not any") << "a.sc" << "axsc" << false;
        QTest::newRow("plus and parens literal") << "f(+)" << "f(+)" << true;
        QTest::newRow("backslash literal") << "a\\b" << "a\\b" << true;
        // A bracket that is not closed cannot start a set, so it is matched as an ordinary
        // character and the expression still has to be valid.
        QTest::newRow("unclosed bracket literal") << "a[b" << "a[b" << true;
        // A closing bracket right after the opening one is a member, not the end. The set here
        // holds ] and x, and the last bracket closes it.
        QTest::newRow("bracket first member") << "[]x]" << "]" << true;
    }
    void wildcardPatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        const QRegularExpression rx = wildcardExpression(pattern);
        // Checked first because an invalid QRegularExpression never matches: the rows that expect
        // no match would pass with a broken conversion.
        QVERIFY2(rx.isValid(), qPrintable(rx.pattern()));
        QTEST(rx.match(name).hasMatch(), "matches");
    }

    void newSetIsEmpty()
    {
        QZYVffCharset set;
        QCOMPARE(set.count(), 0u);
        UCLCode c;
        UCLGid g;
        uint32_t index = 0;
        // A failed item() still writes its outputs. The index starts at 0 so that the kNone
        // expected below can only come from the call.
        QVERIFY(!set.item(0, &c, &g, nullptr, nullptr, &index));
        QCOMPARE(c.type, int(UCLNoType));
        QCOMPARE(g.type, int(UCLNoType));
        QCOMPARE(index, kNone);
        // Even with wrapping there is no position to go to in an empty set.
        QCOMPARE(set.stepPosition(false, true), kNone);
        // The same 17 is expected in nameFilterTable for a list set without a font; an attached
        // font with named glyphs and no code index gives 1 in fontGlyphNamesAreFiltered.
        QCOMPARE(set.codeValueType(), 17);
        QCOMPARE(set.codeDisplayMode(), 1);
        QCOMPARE(set.markMode(), 2u);
    }

    // Three items, so positions 0 to 2. Wrapping joins the two ends, and it is also what lets a
    // step start from no position: forward enters at 0, backward at 2. Without wrapping, a step
    // from kNone or past an end yields kNone.
    void stepPositionTable_data()
    {
        QTest::addColumn<uint32_t>("current");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<uint32_t>("result");
        QTest::newRow("last forward") << 2u << false << false << kNone;
        QTest::newRow("last forward wrap") << 2u << false << true << 0u;
        QTest::newRow("middle forward") << 1u << false << false << 2u;
        QTest::newRow("none backward wrap") << kNone << true << true << 2u;
        QTest::newRow("none backward") << kNone << true << false << kNone;
        QTest::newRow("none forward") << kNone << false << false << kNone;
        QTest::newRow("none forward wrap") << kNone << false << true << 0u;
        QTest::newRow("first backward") << 0u << true << false << kNone;
        QTest::newRow("middle backward") << 1u << true << false << 0u;
    }
    void stepPositionTable()
    {
        QFETCH(uint32_t, current);
        QFETCH(bool, backward);
        QFETCH(bool, wrap);
        ListBuilder b;
        CountingSet set;
        set.setCodeList(b.numbers({1, 2, 3}, 2, false));
        set.setCurrent(current);
        QTEST(set.stepPosition(backward, wrap), "result");
        // stepPosition() only calculates the target; moving there is left to the caller.
        QCOMPARE(set.current(), current);
    }

    void setCurrentCallsHookOnlyOnChange()
    {
        ListBuilder b;
        CountingSet set;
        set.setCodeList(b.numbers({1, 2, 3, 4, 5}, 2, false));
        // Position 7 is beyond the five items and becomes kNone. That was the current value
        // already, so the hook stays silent. After position 3 has been set, the same call is a
        // real change and counts.
        QCOMPARE(set.setCurrent(7), kNone);
        QCOMPARE(set.currentHook, 0);
        QCOMPARE(set.setCurrent(3), 3u);
        QCOMPARE(set.currentHook, 1);
        QCOMPARE(set.setCurrent(7), kNone);
        QCOMPARE(set.currentHook, 2);
        UCLCode code;
        uclCodeSetNum(&code, 2);
        // Both lookups end in a position: code 2 is the second entry, position 1, and glyph id 4
        // belongs to the entry with index 4.
        QCOMPARE(set.setCurrentCode(code), 1u);
        QCOMPARE(set.setCurrentGlyph(numberGid(4)), 4u);
    }

    // Filters the five names a, acute, b, bb, c. A text without a usable pattern is no filter at
    // all: everything stays visible, there is no order and the text counts as invalid.
    void nameFilterTable_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("visible");
        QTest::addColumn<bool>("ordered");
        QTest::addColumn<bool>("valid");
        // The label up to the colon is cut. The star takes a and acute, while the plain b takes
        // only the exact name, not bb.
        QTest::newRow("label, star and plain")
            << "label: a*, b" << "a acute b" << true << true;
        QTest::newRow("empty parts skipped") << "a*,,  " << "a acute" << true << true;
        QTest::newRow("empty text") << "" << "a acute b bb c" << false << false;
        QTest::newRow("blanks only") << "names:  , " << "a acute b bb c" << false << false;
        // Unlike an empty text, a pattern that fits no name is a valid filter: an order exists,
        // with nothing in it.
        QTest::newRow("nothing matches") << "z*" << "" << true << true;
        // Cutting at the first colon leaves the patterns "b:c" and "bb", and only bb has a match.
        // A cut at the last colon would leave "c" and "bb" and show c as well.
        QTest::newRow("only first colon cuts") << "x: b:c, bb" << "bb" << true << true;
    }
    void nameFilterTable()
    {
        QFETCH(QString, filter);
        ListBuilder b;
        CountingSet set;
        set.setCodeList(b.namesList({"a", "acute", "b", "bb", "c"}));
        // Two steps on purpose: the raw text is stored first, then the order is built from it.
        // order() stays null when nothing is filtered, which is how the "ordered" column tells the
        // cases apart.
        set.setRawFilterText(filter);
        set.setOrderFromFilter();
        QTEST(visibleCodes(set), "visible");
        QTEST(set.order() != nullptr, "ordered");
        QTEST(set.isFilterValid(), "valid");
        QCOMPARE(set.codeValueType(), 17);  // code index -1 on no font
    }

    void fontGlyphNamesAreFiltered()
    {
        FakeFont font({nameGid("A"), nameGid("Aacute"), nameGid("B"), nameGid("C")});
        CountingSet set;
        // With no code index the font's glyph names take the place of the codes, so a name filter
        // works on them.
        set.attach(&font, 0, kNone);
        QCOMPARE(set.count(), 4u);
        set.setRawFilterText(QStringLiteral("names: A*,C"));
        set.setOrderFromFilter();
        QCOMPARE(visibleCodes(set), QStringLiteral("A Aacute C"));
        QCOMPARE(set.filterText(), QStringLiteral("A*,C"));
        QCOMPARE(set.codeValueType(), 1);
        UCLGid g;
        uint32_t index = 0;
        // Positions count visible items, indices count the whole list. With B (index 2) hidden, C
        // is at position 2 but keeps index 3. positionOf() goes the other way and gives kNone for
        // the hidden B.
        QVERIFY(set.item(2, nullptr, &g, nullptr, nullptr, &index));
        QCOMPARE(index, 3u);
        QCOMPARE(gidText(g), QStringLiteral("'C'"));
        QCOMPARE(set.positionOf(3), 2u);
        QCOMPARE(set.positionOf(2), kNone);
    }

    void fontGlyphNumbersAreFiltered()
    {
        FakeFont font(numberGlyphs({10, 65, 66, 200}));
        CountingSet set;
        set.attach(&font, 0, kNone);
        // The glyph numbers themselves serve as codes here. The range is 65 to 90 in decimal, so
        // 10 and 200 drop out.
        set.setCodeRanges(ranges({0x41, 0x5A}));
        QCOMPARE(visibleCodes(set), QStringLiteral("65 66"));
    }

    void codeFilterTable_data()
    {
        QTest::addColumn<Ranges>("codes");
        QTest::addColumn<Ranges>("variants");
        QTest::addColumn<QString>("visible");
        QTest::addColumn<bool>("ordered");
        // Plain number codes: the same codes without variants.
        QTest::addColumn<bool>("plain");
        // Both ends belong to the range: 0x41 and 0x5A stay, their neighbours 0x40 and 0x5B go.
        QTest::newRow("A to Z") << ranges({0x41, 0x5A}) << Ranges() << "65 90" << true << false;
        QTest::newRow("no filter") << Ranges() << Ranges() << "64 65 90 91 19968 19968"
                                   << false << false;
        // The two entries 0x4E00 have variants 0 and 2, so [0, 1] keeps the first and hides the
        // second. The other entries have variant 0 and pass.
        QTest::newRow("variant 2 hidden by [0,1]")
            << Ranges() << ranges({0, 1}) << "64 65 90 91 19968" << true << false;
        // An entry has to pass both filters: the code range leaves the two entries 0x4E00, the
        // variant range only the one with variant 2.
        QTest::newRow("both") << ranges({0x4E00, 0x4E00}) << ranges({2, 2}) << "19968" << true
                              << false;
        // Variant ranges hold for variant codes only: plain numbers pass.
        QTest::newRow("plain numbers under [1,3]")
            << Ranges() << ranges({1, 3}) << "64 65 90 91 19968 19968" << true << true;
        QTest::newRow("plain numbers, A to Z under [1,3]")
            << ranges({0x41, 0x5A}) << ranges({1, 3}) << "65 90" << true << true;
    }
    void codeFilterTable()
    {
        QFETCH(Ranges, codes);
        QFETCH(Ranges, variants);
        QFETCH(bool, plain);
        ListBuilder b;
        CountingSet set;
        const QList<uint32_t> numbers = {0x40, 0x41, 0x5A, 0x5B, 0x4E00, 0x4E00};
        // Same six numbers either way. The plain rows pass no variants, so the builder makes
        // number codes and the variant ranges have nothing to compare with.
        set.setCodeList(plain ? b.numbers(numbers, 2, true)
                              : b.numbers(numbers, 2, true, {0, 0, 0, 0, 0, 2}, 1));
        set.setRanges(codes, variants);
        QTEST(visibleCodes(set), "visible");
        QTEST(set.order() != nullptr, "ordered");
    }

    void filterTextReadsRangesAfterLastColon()
    {
        ListBuilder b;
        CountingSet set;
        set.setCodeList(b.numbers({1, 3, 5, 7, 9}, 2, false));
        // The label is skipped and the rest read as ranges; 5 - 7 takes in the list's 5 and 7. The
        // field keeps the text as it was typed, label included.
        set.setFilterText(QStringLiteral("codes: 3, 5 - 7"));
        QCOMPARE(visibleCodes(set), QStringLiteral("3 5 7"));
        QCOMPARE(set.filterTextField(), QStringLiteral("codes: 3, 5 - 7"));
        QVERIFY(set.isFilterTextValid(QStringLiteral("0x41")));
        // A label with nothing behind the colon names no range and is not accepted.
        QVERIFY(!set.isFilterTextValid(QStringLiteral("label:")));
        // Ranges set directly replace the typed text by a generated one. The label is lost, and
        // [3, 3] is written as the single number 3.
        set.setCodeRanges(ranges({3, 3, 5, 9}));
        QCOMPARE(set.filterTextField(), QStringLiteral("3, 5 - 9"));
    }

    // The text is "codes / variants", with a dash for a side without ranges. Hexadecimal numbers
    // are padded to two digits per byte: code size 2 gives 0x0041, variant size 1 gives 0x01.
    void filterTextTable_data()
    {
        QTest::addColumn<bool>("hex");
        QTest::addColumn<int>("variantSize");
        QTest::addColumn<Ranges>("codes");
        QTest::addColumn<Ranges>("variants");
        QTest::addColumn<QString>("text");
        QTest::newRow("hex both") << true << 1 << ranges({0x41, 0x5A}) << ranges({1, 1})
                                  << "0x0041 - 0x005a / 0x01";
        QTest::newRow("hex no codes") << true << 1 << Ranges() << ranges({1, 1}) << " - / 0x01";
        QTest::newRow("hex no variants")
            << true << 1 << ranges({0x41, 0x5A}) << Ranges() << "0x0041 - 0x005a / -";
        QTest::newRow("decimal, no variant size, empty") << false << 0 << Ranges() << Ranges()
                                                         << "";
        QTest::newRow("decimal variants only")
            << false << 2 << Ranges() << ranges({3, 4}) << " - / 3 - 4";
        // Without a variant size the slash and the variant part are left out.
        QTest::newRow("decimal codes, no variant size")
            << false << 0 << ranges({3, 3, 5, 9}) << Ranges() << "3, 5 - 9";
    }
    void filterTextTable()
    {
        QFETCH(bool, hex);
        QFETCH(int, variantSize);
        QFETCH(Ranges, codes);
        QFETCH(Ranges, variants);
        ListBuilder b;
        CountingSet set;
        // One entry is enough, as the text is made from the ranges and from the list's sizes and
        // hex flag. The ranges do not have to fit the entries.
        set.setCodeList(b.numbers({0x41}, 2, hex, {}, variantSize));
        set.setRanges(codes, variants);
        QTEST(set.filterText(), "text");
    }

    void neighboursOfCode()
    {
        ListBuilder b;
        CountingSet set;
        set.setCodeList(b.numbers({5, 8, 8, 10, 12, 12, 15}, 2, false));
        UCLCode code;
        uclCodeSetNum(&code, 10);
        // Below and above hold the entries of the nearest differing code, duplicates included: for
        // 10 these are both 8s (indices 1 and 2) and both 12s (4 and 5), not the 5 or the 15
        // further out.
        const QZYVffCharset::Neighbours n = set.neighbours(code);
        QCOMPARE(n.below, (QList<uint32_t>{1, 2}));
        QCOMPARE(n.equal, (QList<uint32_t>{3}));
        QCOMPARE(n.above, (QList<uint32_t>{4, 5}));
        // Smaller than the whole list: above is the first entry, below is empty.
        uclCodeSetNum(&code, 4);
        QCOMPARE(set.neighbours(code).above, (QList<uint32_t>{0}));
        QVERIFY(set.neighbours(code).below.isEmpty());
        UCLCode none;
        uclCodeInit(&none, UCLNoType);
        QVERIFY(set.neighbours(none).equal.isEmpty());
        QCOMPARE(set.findCode(code, 0), kNone);
        uclCodeSetNum(&code, 12);
        // The second argument is the index where the search starts, and that index is itself
        // tried: from 0 the first 12 is at 4, from 5 it is the second one at 5.
        QCOMPARE(set.findCode(code, 0), 4u);
        QCOMPARE(set.findCode(code, 5), 5u);
        // Code and glyph both have to agree. Entry 4 also has code 12, but its glyph id is 4, so
        // the search goes on to 5.
        QCOMPARE(set.findItem(code, numberGid(5), 0), 5u);
        QCOMPARE(set.findGlyph(numberGid(6), 0), 6u);
    }

    // Mode 2 takes clicks, ctrl and shift. Mode 1 lets ctrl remove a mark but not add one, and
    // ignores shift. Mode 0 leaves the marks alone. Except for the empty case, each row starts
    // from the marks 2 to 5.
    void markTable_data()
    {
        QTest::addColumn<uint32_t>("mode");
        QTest::addColumn<Ranges>("before");
        QTest::addColumn<uint32_t>("index");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("after");
        const Ranges m = ranges({2, 5});
        // A plain click on a marked item keeps the whole run; on an unmarked one it replaces the
        // marks by that item.
        QTest::newRow("click marked") << 2u << m << 3u << 0 << false << "2 - 5";
        QTest::newRow("click unmarked") << 2u << m << 7u << 0 << true << "7";
        QTest::newRow("ctrl marked") << 2u << m << 3u << kCtrl << true << "2, 4 - 5";
        QTest::newRow("ctrl edge") << 2u << m << 5u << kCtrl << true << "2 - 4";
        QTest::newRow("ctrl adds in mode 2") << 2u << m << 6u << kCtrl << true << "2 - 6";
        QTest::newRow("ctrl no add in mode 1") << 1u << m << 6u << kCtrl << false << "2 - 5";
        QTest::newRow("ctrl removes in mode 1") << 1u << m << 2u << kCtrl << true << "3 - 5";
        QTest::newRow("shift above") << 2u << m << 9u << kShift << true << "2 - 9";
        // Shift spans from the first mark to the clicked index. The first mark is 2, so index 0
        // gives 0 - 2 and the marks 3 to 5 are dropped.
        QTest::newRow("shift below") << 2u << m << 0u << kShift << true << "0 - 2";
        QTest::newRow("shift without marks") << 2u << Ranges() << 4u << kShift << true << "4";
        QTest::newRow("shift in mode 1") << 1u << m << 9u << kShift << false << "2 - 5";
        QTest::newRow("ctrl+shift unknown")
            << 2u << m << 9u << (kCtrl | kShift) << false << "2 - 5";
        QTest::newRow("mode 0 click") << 0u << m << 7u << 0 << false << "2 - 5";
        QTest::newRow("mode 0 ctrl") << 0u << m << 3u << kCtrl << false << "2 - 5";
        // As a signed number this index would be negative and sort below 2, giving a wrong span.
        // The comparison has to be unsigned.
        QTest::newRow("shift huge index unsigned")
            << 2u << m << 0x80000000u << kShift << true << "2 - 2147483648";
    }
    void markTable()
    {
        QFETCH(uint32_t, mode);
        QFETCH(Ranges, before);
        QFETCH(uint32_t, index);
        QFETCH(int, modifiers);
        CountingSet set;
        // The set has no items in this test, yet the marks are taken and extended: mark() does not
        // limit the index to count().
        set.setMarks(before);
        set.setMarkMode(mode);
        // Read after setMarks() and setMarkMode(), so that only the hook calls of mark() itself
        // are counted: one if it reports a change, otherwise none.
        const int hooks = set.marksHook;
        const bool changed = set.mark(index, modifiers);
        QTEST(changed, "changed");
        QTEST(rangesText(set.marks()), "after");
        QCOMPARE(set.marksHook - hooks, changed ? 1 : 0);
    }

    void markedCodesTextTable_data()
    {
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("text");
        QTest::newRow("decimal") << false << "65,66";
        QTest::newRow("hexadecimal") << true << "0x41,0x42";
    }
    void markedCodesTextTable()
    {
        QFETCH(bool, hex);
        ListBuilder b;
        CountingSet set;
        set.setCodeList(b.numbers({64, 65, 66, 67}, 2, hex));
        // Marks are indices: 1 and 2 select the codes 65 and 66.
        set.setMarks(ranges({1, 2}));
        QTEST(set.markedCodesText(), "text");
        QCOMPARE(set.markedCount(), 2u);
        QCOMPARE(set.markedGlyphs().size(), 2);
        QCOMPARE(set.markedGlyphMap().size(), std::size_t(2));
        set.setMarks(Ranges());
        QCOMPARE(set.markedCodesText(), QString());
    }

    void markedGlyphUrlNamesFileFontAndGlyphs_data()
    {
        QTest::addColumn<QList<UCLGid>>("glyphs");
        QTest::addColumn<Ranges>("marks");
        QTest::addColumn<QString>("url");
        const QString file = QStringLiteral("file:///nonexistent/loader.fnt#1");
        // The font index follows the #, then the glyph ids, not their indices: marks 1 to 3 of 10,
        // 65, 66, 200 give 65,66,200. With nothing marked the reference ends after the font index.
        QTest::newRow("numbers") << numberGlyphs({10, 65, 66, 200}) << ranges({1, 2, 3, 3})
                                 << file + ",65,66,200";
        QTest::newRow("names") << QList<UCLGid>{nameGid("A"), nameGid("B.alt")} << ranges({1, 1})
                               << file + ",B.alt";
        QTest::newRow("nothing marked") << numberGlyphs({10, 65}) << Ranges() << file;
    }
    void markedGlyphUrlNamesFileFontAndGlyphs()
    {
        QFETCH(QList<UCLGid>, glyphs);
        QFETCH(Ranges, marks);
        FakeFont font(glyphs);
        font.fonts = 2;
        CountingSet set;
        set.attach(&font, 1, kNone);
        set.setMarks(marks);
        const QUrl url = set.markedGlyphUrl();
        QTEST(url.toString(), "url");
        // The reference reads back to the same file, font and glyphs.
        QString path;
        // Starts at a value the reference does not contain, so the 1 below must have been read
        // from it.
        int fid = -1;
        QList<UCLGid> gids;
        QZYVffFont::parseGlyphReference(url, &path, &fid, &gids);
        QCOMPARE(path, QStringLiteral("/nonexistent/loader.fnt"));
        QCOMPARE(fid, 1);
        QStringList want, got;
        for (const UCLGid &g : set.markedGlyphs())
            want << gidText(g);
        for (const UCLGid &g : gids)
            got << gidText(g);
        QCOMPARE(got, want);
    }

    void resetToUnicodeChoosesTheUnicodeEncoding_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::addColumn<uint32_t>("fontIndex");
        QTest::addColumn<int>("unicode");
        QTest::addColumn<int>("secondUnicode");
        QTest::addColumn<uint32_t>("codeIndex");
        QTest::addColumn<QString>("entries");
        // The two fonts name different Unicode encodings, 2 and 1, so a look into the wrong font
        // would show in both the code index and the entry.
        QTest::newRow("encoding 2") << true << 0u << 2 << 1 << 2u << "102->0";
        QTest::newRow("no Unicode encoding") << true << 0u << -1 << 1 << kNone << "";
        QTest::newRow("no font") << false << 0u << 2 << 1 << kNone << "";
        // Bound to the second font of the file: its own encoding, not font 0's.
        QTest::newRow("second font, encoding 1") << true << 1u << 2 << 1 << 1u << "111->0";
        QTest::newRow("second font without one") << true << 1u << 2 << -1 << kNone << "";
    }
    void resetToUnicodeChoosesTheUnicodeEncoding()
    {
        QFETCH(bool, bound);
        QFETCH(uint32_t, fontIndex);
        QFETCH(int, unicode);
        QFETCH(int, secondUnicode);
        EncodedFont font(numberGlyphs({10, 20}));
        font.fonts = 2;
        font.unicode = unicode;
        font.secondUnicode = secondUnicode;
        CountingSet set;
        if (bound)
            set.attach(&font, fontIndex, kNone);
        // Both filters are set beforehand so that the test can tell the one that is dropped from
        // the one that is kept.
        set.setRanges(ranges({100, 102}), ranges({1, 1}));
        const int contents = set.contents;
        set.resetToUnicode();
        QTEST(set.codeIndex(), "codeIndex");
        QTEST(entriesText(&set.codeList()), "entries");
        // The code filter goes, the variant filter stays.
        QCOMPARE(set.codeRanges().count(), std::size_t(0));
        QVERIFY(set.filterTextField().isEmpty());
        QCOMPARE(rangesText(set.variantRanges()), QStringLiteral("1"));
        // The list and the code filter change together, but contentsChanged() is called once for
        // the whole reset.
        QCOMPARE(set.contents, contents + 1);
    }

    void variantRangesFilterWithoutTouchingTheText()
    {
        ListBuilder b;
        CountingSet set;
        set.setCodeList(b.numbers({0x41, 0x4E00, 0x4E00, 0x4E00}, 2, false, {0, 0, 1, 2}, 1));
        set.setFilterText(QStringLiteral("codes: 19968"));
        QCOMPARE(visibleCodes(set), QStringLiteral("19968 19968 19968"));
        // Set only to show that a new variant filter clears the marks.
        set.setMarks(ranges({1, 1}));
        const int contents = set.contents;
        // Hides the entry with variant 2. The typed code filter text stays, unlike with
        // setCodeRanges(), which writes a new one.
        set.setVariantRanges(ranges({0, 1}));
        QCOMPARE(visibleCodes(set), QStringLiteral("19968 19968"));
        QCOMPARE(set.filterTextField(), QStringLiteral("codes: 19968"));
        QCOMPARE(set.contents, contents + 1);
        QCOMPARE(set.marks().count(), std::size_t(0));
        // Without a code filter the variant filter alone decides; the
        // entry without variant passes.
        set.setCodeRanges(Ranges());
        QCOMPARE(visibleCodes(set), QStringLiteral("65 19968 19968"));
        set.setVariantRanges(Ranges());
        QCOMPARE(visibleCodes(set), QStringLiteral("65 19968 19968 19968"));
        // With both filters empty the set goes back to having no order, not to an order that lists
        // everything.
        QVERIFY(!set.order());
    }

    void markedNamesAndRebuildClearsMarks()
    {
        ListBuilder b;
        CountingSet set;
        set.setCodeList(b.namesList({"a", "b", "c"}));
        set.setMarks(ranges({0, 0, 2, 2}));
        QCOMPARE(set.markedCodesText(), QStringLiteral("a,c"));
        set.setCurrent(2);
        const int hooks = set.marksHook;
        // A rebuild clears the marks and tells so through the hook once, but the current position
        // is kept.
        set.setOrderFromFilter();
        QCOMPARE(set.marks().count(), std::size_t(0));
        QCOMPARE(set.marksHook, hooks + 1);
        QCOMPARE(set.current(), 2u);
    }

    void assignmentCopiesAndCallsOneHook()
    {
        FakeFont font(numberGlyphs({1, 2, 3}));
        ListBuilder b;
        CountingSet a, target;
        // Glyph index 1 here against 2 in the target: the assignment leaves the target's own
        // value, and operator== does not look at it either.
        a.attach(&font, 0, 1);
        a.setCodeList(b.numbers({7, 8, 9}, 2, false));
        a.setCodeRanges(ranges({8, 9}));
        a.setMarks(ranges({1, 1}));
        target.attach(&font, 0, 2);
        const int contents = target.contents;
        QZYVffCharset &base = target;  // the counters stay the target's own
        base = a;
        QCOMPARE(target.contents, contents + 1);
        QVERIFY(target == a);
        QCOMPARE(target.glyphIndex(), 2u);
        QCOMPARE(visibleCodes(target), QStringLiteral("8 9"));
        base = a;  // already equal: no hook
        QCOMPARE(target.contents, contents + 1);
        // The current position does take part in the comparison, so moving it in one set makes the
        // two differ.
        target.setCurrent(0);
        QVERIFY(!(target == a));
    }

    void listsFromEncodingsAndElements_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<uint32_t>("codeIndex");
        QTest::addColumn<uint32_t>("resultIndex");
        QTest::addColumn<QString>("entries");
        QTest::newRow("encoding 1") << true << 1u << 1u << "101->0";
        QTest::newRow("elements by element")
            << true << 3u << 3u << "7->10 7->20 8->20 9->20";
        // Same pairs as in the row above, reached through the other code index. The element file's
        // glyph 30 is not in the font and therefore appears in neither list.
        QTest::newRow("elements by glyph") << true << 4u << 4u << "7->10 7->20 8->20 9->20";
        QTest::newRow("past the sources") << true << 5u << kNone << "";
        // Index 3 is valid only while the tool is on; with it off the sources end after the three
        // encodings.
        QTest::newRow("tool off") << false << 3u << kNone << "";
        QTest::newRow("none") << true << kNone << kNone << "";
    }
    void listsFromEncodingsAndElements()
    {
        QFETCH(bool, active);
        QFETCH(uint32_t, codeIndex);
        // Has to come before reset(), as the setting decides whether the element lists exist.
        saveSmfSettings(active);
        // Glyphs 10 and 20 are known, 30 is not.
        EncodedFont font(numberGlyphs({10, 20}));
        CountingSet set;
        set.attach(&font, 0, kNone);
        StreamCapture quiet(stdout);
        set.reset(codeIndex);
        QTEST(set.codeIndex(), "resultIndex");
        QTEST(entriesText(&set.codeList()), "entries");
    }

    void markHandsElementToStrokeTool()
    {
        saveSmfSettings(true);
        EncodedFont font(numberGlyphs({10, 20}));
        CountingSet set;
        set.attach(&font, 0, kNone);
        StreamCapture quiet(stdout);
        set.reset(4);  // by glyph: 7->10 7->20 8->20 9->20
        // The data object is shared through instance(), so an earlier value is overwritten first;
        // the 8 must then come from mark().
        QZYVSmfData::instance().preferredElement = -1;
        // Item 2 is the pair 8->20, so marking it passes on element 8.
        set.mark(2, 0);
        QCOMPARE(QZYVSmfData::instance().preferredElement, 8);
        set.reset(1);  // an encoding: nothing handed over
        // Marks an item that is an encoding's code and not an element; the 8 from before has to
        // survive.
        set.mark(0, 0);
        QCOMPARE(QZYVSmfData::instance().preferredElement, 8);
        QZYVSmfData::instance().close();
    }
};

GW_QZYV_TEST_MAIN(TestCharset)
#include "tst_charset.moc"
