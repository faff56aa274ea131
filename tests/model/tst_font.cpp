// The font interface: what a font answers where its format offers nothing,
// and the font-level helpers driven through a fake font: glyph names,
// identifier texts, number modes, neighbours, encodings and code-to-glyph
// lists, the font box and glyph references.
#include "app/qzyvtestmain.h"
#include "fakefont.h"
#include "fontfiles/codes/cha_table.h"
#include "fontfiles/codes/ucl_cha.h"
#include "outline/sid_table.h"
#include "prefs/prefstesthelpers.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Gives a flag a fixed spelling so that it can be joined to other results in one answer text, as
// in "true11" or "0false".
QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Puts reals into one blank-separated text so that several outputs can be compared at once.
// QString::number keeps six significant digits by default, so rounding noise such as that of 0.2 *
// 2048 does not make two texts differ, and -1.0 reads "-1".
QString realsText(std::initializer_list<double> values)
{
    QStringList parts;
    for (double v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(' '));
}

// The parentheses stay for an empty list, so three lists written one after the other can still be
// told apart: "(4)()(7)" means one index, none, one index.
QString indicesText(const QList<uint32_t> &list)
{
    QStringList parts;
    for (uint32_t i : list)
        parts << QString::number(i);
    return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

// Each slot builds its own fonts and tables, and the class has no fields, so slots pass nothing to
// each other through it. BareFont shows the answers of the interface itself; FakeFont has settable
// answers (flags, fonts, boxes, table) and records flag writes, so the helpers can be driven
// without a real font file.
class TestFont : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test does not run a slot ending in _data as a test: it calls it to fill the rows for the
    // slot of the same name without the suffix. The two names must therefore change together, and
    // the column names must match the QFETCH and QTEST names.
    void fromFileByKind_data();
    void fromFileByKind();
    void defaultAnswers();
    void defaultHelpers();
    void metricsAndBounds();
    void glyphNames_data();
    void glyphNames();
    void identifierTexts_data();
    void identifierTexts();
    void numberModes();
    void validFontIndex_data();
    void validFontIndex();
    void neighbours_data();
    void neighbours();
    void encodings();
    void codeToGidLists();
    void namesFromTable();
    void glyphIdentifierLists();
    void fontBoundingBox();
    void referenceRoundTrips_data();
    void referenceRoundTrips();
    void parseReferences();
};

// Rows for the two conditions of fromFile: the file's kind has to be a font kind, and the object
// has to implement the font interface.
void TestFont::fromFileByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("implements");
    QTest::addColumn<bool>("font");
    for (int kind : {5, 10, 15, 17, 24})
        QTest::addRow("font kind %d", kind) << kind << true << true;
    // Kinds 16, 18 and 23 lie next to or between accepted ones (15, 17, 24), so a range check in
    // place of the exact set would fail here.
    for (int kind : {0, 3, 4, 16, 18, 23, 42})
        QTest::addRow("kind %d", kind) << kind << true << false;
    // Kind 5 is accepted in a row above; here only the object differs, which shows that the kind
    // code alone does not make a font.
    QTest::newRow("font kind without the interface") << 5 << false << false;
}

void TestFont::fromFileByKind()
{
    QFETCH(int, kind);
    QFETCH(bool, implements);
    std::unique_ptr<QZYVffFile> file;
    if (implements) {
        file.reset(new BareFont(kind));
    } else {
        // The file is built with another kind and then given the row's kind, so that only the
        // lacking interface can be the cause of the null result.
        file.reset(new LoaderFile(3));
        file->fileKindCode = uint32_t(kind);
    }
    // The cast is expected to give back a view of the same object. The unique_ptr keeps the
    // ownership, so the returned pointer is valid only as long as file is.
    QZYVffFont *font = QZYVffFont::fromFile(file.get());
    // QTEST leaves the function on a mismatch, so below this line font is non-null only in rows
    // whose object is a BareFont, which is what makes the static_cast valid.
    QTEST(font != nullptr, "font");
    if (font)
        QCOMPARE(static_cast<BareFont *>(font), static_cast<BareFont *>(file.get()));
    QVERIFY(!QZYVffFont::fromFile(nullptr));
}

// Every operation of a font that overrides nothing: its answer and the one
// message line it writes, if any.
void TestFont::defaultAnswers()
{
    // One operation per entry: run calls it and packs the return value and all outputs into one
    // text for comparison with answer. An empty message means that nothing may be written.
    struct DefaultCase {
        const char *operation;
        std::function<QString(QZYVffFont &)> run;
        QString answer;
        QString message;
    };
    // The "nameString given" lambda captures this by reference, so it has to live until the loop
    // over the cases is done.
    const QString text = QStringLiteral("given");
    const DefaultCase cases[] = {
        {"fontCount", [](QZYVffFont &f) { return QString::number(f.fontCount()); }, "-1", {}},
        {"glyphCount", [](QZYVffFont &f) { return QString::number(f.glyphCount(0)); }, "0", {}},
        {"fontFlags", [](QZYVffFont &f) { return QString::number(f.fontFlags(0)); }, "0", {}},
        {"firstGlyphIdentifier",
         [](QZYVffFont &f) { return gidText(f.firstGlyphIdentifier(0)); },
         "none(-1)",
         {}},
        {"mapGlyphIdentifier",
         [](QZYVffFont &f) { return gidText(f.mapGlyphIdentifier(0, nameGid("x"))); },
         "'x'",
         {}},
        {"nameString given",
         [&text](QZYVffFont &f) { return f.nameString(1, 2, &text); },
         "given",
         {}},
        {"nameString none",
         [](QZYVffFont &f) { return f.nameString(1, 6, nullptr); },
         "font-index1-name-string-id6-not-available",
         {}},
        {"fontValue6..11",
         [](QZYVffFont &f) {
             // All six flags start true, so "false" at the end of the answer means that every one
             // of the calls cleared its own flag.
             bool ok[6] = {true, true, true, true, true, true};
             const double v = f.fontValue6(0, &ok[0]) + f.fontValue7(0, &ok[1]) +
                              f.italicAngle(0, &ok[2]) + f.fontValue9(0, &ok[3]) +
                              f.fontValue10(0, &ok[4]) + f.fontValue11(0, &ok[5]);
             const bool any = ok[0] || ok[1] || ok[2] || ok[3] || ok[4] || ok[5];
             // A null flag pointer has to be accepted; the result of this call is not looked at.
             f.italicAngle(0, nullptr);
             return QString::number(v) + boolText(any);
         },
         "0false",
         {}},
        {"fontValue12",
         [](QZYVffFont &f) {
             int v[11];
             // The array starts with 7 so that untouched elements show. The answer "true11" is the
             // return value followed by the number of zeros, hence all 11 elements were written.
             std::fill(v, v + 11, 7);
             const bool r = f.fontValue12(1, 2, 3, 4, 5, v);
             return boolText(r) + QString::number(std::count(v, v + 11, 0));
         },
         "true11",
         {}},
        {"fontName", [](QZYVffFont &f) { return f.fontName(3); }, "Font 3", {}},
        {"xnode",
         [](QZYVffFont &f) {
             // The answer "false" has nothing after it, so the node has neither an owner nor any
             // path text.
             QZYVffXNode h = f.xnode(0);
             return boolText(h.owner != nullptr) + QString::fromLatin1(h.path);
         },
         "false",
         {}},
        {"glyphIndexKey",
         [](QZYVffFont &f) { return QString::fromLatin1(f.glyphIndexKey()); },
         "GlyInd",
         {}},
        {"encodingTable",
         [](QZYVffFont &f) { return boolText(f.encodingTable() != nullptr); },
         "false",
         {}},
        {"setFontFlags",
         [](QZYVffFont &f) { return boolText(f.setFontFlags(0, 0x100, true)); },
         "false",
         {}},
        {"newGlyph invalid",
         [](QZYVffFont &f) {
             // The message names the identifier's type, 3, as invalid. The case with a null
             // identifier further down expects the same wording.
             UCLGid gid = noGid();
             return QString::number(f.newGlyph(2, &gid));
         },
         "0", "[ERROR] newGlyph(fontindex=2,invalid type 3) not yet implemented."},
        {"newGlyph number",
         [](QZYVffFont &f) {
             // A number identifier appears in the message twice, in decimal with leading blanks
             // and as eight hexadecimal digits, so 65 is followed by 0x00000041.
             UCLGid gid = numberGid(65);
             return QString::number(f.newGlyph(0, &gid));
         },
         "0", "[ERROR] newGlyph(fontindex=0,   65 = 0x00000041) not yet implemented."},
        {"newGlyph without identifier",
         [](QZYVffFont &f) { return QString::number(f.newGlyph(0, nullptr)); }, "0",
         "[ERROR] newGlyph(fontindex=0,invalid type 3) not yet implemented."},
        {"fontValue21, 22",
         [](QZYVffFont &f) {
             return QString::number(f.fontValue21(1, 2, 3, 4, 5)) +
                    QString::number(f.fontValue22(1));
         },
         "00",
         {}},
        {"glyphNeighbours",
         [](QZYVffFont &f) {
             // With no glyphs to compare, all three lists come back empty and the text is
             // "()()()".
             const QZYVffGlyphNeighbours n = f.glyphNeighbours(numberGid(1), 0);
             return indicesText(n.below) + indicesText(n.equal) + indicesText(n.above);
         },
         "()()()",
         {}},
        {"glyphIndexOf",
         [](QZYVffFont &f) { return QString::number(f.glyphIndexOf(numberGid(0), 0)); },
         "-1",
         {}},
        {"glyphIdentifierOf",
         [](QZYVffFont &f) { return gidText(f.glyphIdentifierOf(0, 0)); },
         "none(-1)",
         {}},
        {"glyphIdentifierFromText",
         [](QZYVffFont &f) { return gidText(f.glyphIdentifierFromText(QStringLiteral("A"), 0)); },
         "none(-1)",
         {}},
        {"fontValue29",
         [](QZYVffFont &f) { return QString::fromLatin1(f.fontValue29(1, 2)); },
         "",
         {}},
        {"fontValue30",
         [](QZYVffFont &f) {
             // Both outputs start at 5, a value the expected "0 -1 -1" does not contain, so an
             // output left unwritten would be noticed.
             int b = 5, c = 5;
             const int r = f.fontValue30(1, &b, &c);
             return realsText({double(r), double(b), double(c)});
         },
         "0 -1 -1",
         {}},
        {"glyphMetrics",
         [](QZYVffFont &f) {
             // Starting from 1 and counting zeros proves that all eight outputs were set, giving
             // "true8".
             double v[8] = {1, 1, 1, 1, 1, 1, 1, 1};
             const bool r = f.glyphMetrics(0, 0, 4, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                                           &v[6], &v[7]);
             // Every output is optional: the call with eight null pointers must return without
             // writing through any of them.
             f.glyphMetrics(0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr);
             return boolText(r) + QString::number(std::count(v, v + 8, 0.0));
         },
         "true8",
         {}},
        {"loadGlyphOutline, loadGlyph",
         [](QZYVffFont &f) {
             // The second call runs only if the first one returned false, so "false" requires that
             // both were made and both declined.
             return boolText(f.loadGlyphOutline(0, 0, 10, 10, 1, 1, 0) ||
                             f.loadGlyph(0, 0, 1, 1, 0));
         },
         "false",
         {}},
        {"fontValue34, 35",
         [](QZYVffFont &f) { return QString::number(f.fontValue34(1) + f.fontValue35(1)); },
         "0",
         {}},
        {"glyphVersionOriginal",
         [](QZYVffFont &f) { return QString::number(f.glyphVersionOriginal(1, 2)); }, "0",
         "[ERROR] glyphVersionOriginal(fid=1,cid=2) not yet implemented."},
        {"glyphVersionCurrent",
         [](QZYVffFont &f) { return QString::number(f.glyphVersionCurrent(0, 7)); }, "0",
         "[ERROR] glyphVersionCurrent(fid=0,cid=7) not yet implemented."},
        {"glyphChanged", [](QZYVffFont &f) { return QString::number(f.glyphChanged(1, 2, -3)); },
         "-1", "[ERROR] glyphChanged(fid=1,cid=2,incr=-3) not yet implemented."},
        {"glyphFlags (glyph -1 as unsigned)",
         [](QZYVffFont &f) { return QString::number(f.glyphFlags(0, -1)); }, "0",
         "[ERROR] glyphFlags(fid=0,cid=4294967295) not yet implemented."},
        {"setOutline", [](QZYVffFont &f) { return QString::number(f.setOutline(0, 1, nullptr)); },
         "0", "[ERROR] setOutline(fid=0,cid=1,outline) not yet implemented."},
        {"setImage", [](QZYVffFont &f) { return QString::number(f.setImage(0, 1, nullptr)); }, "0",
         "[ERROR] setImage(fid=0,cid=1,image) not yet implemented."},
        {"setHorizontalMetrics",
         [](QZYVffFont &f) { return QString::number(f.setHorizontalMetrics(0, 3, 12.5, 600)); },
         "0", "[ERROR] setHorizontalMetrics(fid=0,cid=3,lsb=12.5,adw=600) not yet implemented."},
        {"setVerticalMetrics",
         [](QZYVffFont &f) { return QString::number(f.setVerticalMetrics(0, 3, 1e-07, -250)); },
         "0", "[ERROR] setVerticalMetrics(fid=0,cid=3,tsb=1e-07,adh=-250) not yet implemented."},
        {"isGlyphIdentifier of the invalid identifier",
         [](QZYVffFont &f) {
             // The default answer for a glyph's identifier is the invalid one, as the
             // glyphIdentifierOf case shows. Asking about that one gives true, while the number 0
             // is not taken for glyph 0.
             return boolText(f.isGlyphIdentifier(0, 0, noGid())) +
                    boolText(f.isGlyphIdentifier(0, 0, numberGid(0)));
         },
         "truefalse",
         {}},
        {"revertGlyph", [](QZYVffFont &f) { return QString::number(f.revertGlyph(0, 1)); }, "0",
         "[ERROR] revertGlyph(fid=0,cid=1) not yet implemented."},
        {"saveGlyph", [](QZYVffFont &f) { return QString::number(f.saveGlyph(0, 1)); }, "0",
         "[ERROR] saveGlyph(fid=0,cid=1) not supported."},
        {"fontValue47, 48",
         [](QZYVffFont &f) {
             return realsText({double(f.fontValue47(1)), double(f.fontValue48(1))});
         },
         "0 -1",
         {}},
        {"encodingName",
         [](QZYVffFont &f) { return f.encodingName(0, 0); },
         "Unknown Glyph Encoding",
         {}},
        {"encodingInfo",
         [](QZYVffFont &f) {
             // The start values 9 and false differ from all expected ones. In "0 0 0 4 0 2true"
             // the first 0 is the return value, then come the five outputs 0, 0, 4, 0, 2, and the
             // flag has turned true.
             int o[5] = {9, 9, 9, 9, 9};
             bool b = false;
             const int r = f.encodingInfo(0, 0, &o[0], &o[1], &o[2], &o[3], &o[4], &b);
             return realsText({double(r), double(o[0]), double(o[1]), double(o[2]), double(o[3]),
                               double(o[4])}) +
                    boolText(b);
         },
         "0 0 0 4 0 2true",
         {}},
        {"encodingCount and indices",
         [](QZYVffFont &f) {
             // The count is 0, and the three index queries answer -1, which is no valid position
             // in any list.
             return realsText({double(f.encodingCount(0)), double(f.unicodeEncodingIndex(0)),
                               double(f.cidEncodingIndex(0)), double(f.fontValue54(1))});
         },
         "0 -1 -1 -1",
         {}},
        {"encodingText -1",
         [](QZYVffFont &f) { return f.encodingText(0, -1); },
         "Glyph Identifier (GID)",
         {}},
        {"encodingText without table",
         [](QZYVffFont &f) { return f.encodingText(0, 0); },
         "invalid encoding at index 0",
         {}},
        {"fillCodeToGidList null list",
         [](QZYVffFont &f) { return boolText(f.fillCodeToGidList(0, 0, nullptr)); },
         "true",
         {}},
        {"fillCodeToGidList index -1",
         [](QZYVffFont &f) {
             // A list has to be initialised before it is handed over. Index -1 fails, leaves the
             // list at count 0 and appears in the message as its unsigned value 4294967295.
             UCLList list;
             uclInit(&list);
             const bool r = f.fillCodeToGidList(0, -1, &list);
             return boolText(r) + QString::number(uclGetCount(&list));
         },
         "false0", "[ERROR] Failed to fill code to gid list by CHA file code index 4294967295."},
        {"fontValue57..61",
         [](QZYVffFont &f) {
             // The three numbers come first and the two texts are appended after them. As the
             // answer ends with the last number, both texts are empty.
             return realsText({double(f.fontValue57()), double(f.fontValue59()),
                               double(f.fontValue61(1))}) +
                    f.fontValue58(1, 2) + f.fontValue60(1, 2);
         },
         "-1 -1 0",
         {}},
        {"fontRevision, checkFontRevision",
         [](QZYVffFont &f) {
             return QString::number(f.fontRevision(0)) + boolText(f.checkFontRevision(0, 3));
         },
         "0false",
         {}},
        {"fontValue64..66",
         [](QZYVffFont &f) {
             return gidText(f.fontValue64(1)) +
                    QString::number(f.fontValue65(1) + f.fontValue66(1));
         },
         "none(-1)0",
         {}},
    };
    // One font serves all cases, so a setter that did change something would show in the cases
    // after it.
    BareFont font;
    for (const DefaultCase &c : cases) {
        // The capture has to exist before the operation runs, and a new one per case keeps lines
        // from carrying over to the next.
        MessageCapture messages;
        const QString answer = c.run(font);
        QVERIFY2(answer == c.answer, qPrintable(QStringLiteral("%1: %2").arg(c.operation, answer)));
        // The whole list of lines is compared, so a second line fails the case just as a missing
        // one does.
        const QStringList expected = c.message.isEmpty() ? QStringList() : QStringList(c.message);
        QVERIFY2(messages.lines() == expected,
                 qPrintable(QStringLiteral("%1: %2").arg(c.operation, messages.lines().join('|'))));
    }
}

// The helpers on a font that overrides nothing.
void TestFont::defaultHelpers()
{
    BareFont font;
    // A font that reports no count (-1) is treated as holding just one font, so any index is
    // brought to 0.
    QCOMPARE(QZYVffFont::validFontIndex(&font, 7), 0);
    // The mode is derived from the font flags, and their default 0 means mode 1, decimal.
    QCOMPARE(font.glyphNumberMode(0), 1);
    QVERIFY(!font.canChangeGlyphNumberMode(0));
    QVERIFY(!font.setGlyphNumberMode(0, 2));
    QCOMPARE(font.glyphIdentifierType(0), int(UCLNoType));
    QCOMPARE(font.glyphPSName(numberGid(1), 0), QString());
    // A "uni" name needs a Unicode column to look the code up in, and this font has no encoding
    // table. "GID12" below carries the number itself and needs neither table nor glyph.
    QCOMPARE(gidText(font.glyphIdentifierFromName(QStringLiteral("uni0041"), 0)),
             QStringLiteral("none(-1)"));
    QCOMPARE(gidText(font.glyphIdentifierFromName(QStringLiteral("GID12"), 0)),
             QStringLiteral("12"));
    QVERIFY(font.encodingColumns("GlyInd").isEmpty());
    QCOMPARE(font.encodingIndexOf("UNINum"), -1);

    UCLList list;
    uclInit(&list);
    // The entries must exist before uclGetEntry can give access to them; the two identifiers are
    // then set by hand.
    uclSetCount(&list, 2);
    uclGetEntry(&list, 0)->gid = numberGid(0);
    uclGetEntry(&list, 1)->gid = numberGid(1);
    font.keepKnownGlyphs(0, &list);  // no glyph is known
    QCOMPARE(uclGetCount(&list), 0u);
    // A null list is accepted and leaves nothing to do.
    font.keepKnownGlyphs(0, nullptr);
    // The list gets an entry again so that the count of 0 afterwards shows that a failing fill
    // still empties it.
    uclSetCount(&list, 1);
    QVERIFY(!font.fillGlyphIdentifierList(0, &list, true));
    QCOMPARE(uclGetCount(&list), 0u);
    QVERIFY(!font.fillGlyphIdentifierList(0, nullptr, false));

    // With a glyph count of 0 the box becomes all zeros, although its four values start at 1, and
    // none of the start and end lines that fontBoundingBox prints for glyphs may reach stdout.
    StreamCapture out(stdout);
    double box[4] = {1, 1, 1, 1};
    font.fontBoundingBox(0, 0, &box[0], &box[1], &box[2], &box[3]);
    QCOMPARE(realsText({box[0], box[1], box[2], box[3]}), QStringLiteral("0 0 0 0"));
    QCOMPARE(out.text(), QByteArray());
}

// The default metrics are fixed fractions of the units per em, and fontBounds answers from the
// metrics even where these fail.
void TestFont::metricsAndBounds()
{
    // Units per em 0 becomes 1000; another value stays and scales.
    for (double em : {0.0, 2048.0}) {
        BareFont font;
        // The units per em are both input and output: the caller's value is used unless it is 0.
        // The ten reals are left unset because the call has to fill all of them.
        double upem = em, v[10];
        int flags = -1;
        QVERIFY(font.fontMetrics(0, &upem, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                                 &v[7], &v[8], &v[9], &flags));
        // For 0 the expected reals are 0, -250, 1000, 750, 500, -200, 500, -200, 500 and 200; for
        // 2048 the second one is -512 and the last 409.6.
        const double e = em == 0 ? 1000 : em;
        QCOMPARE(upem, e);
        QCOMPARE(realsText({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]}),
                 realsText({0, -0.25 * e, e, 0.75 * e, 0.5 * e, -0.2 * e, 0.5 * e, -0.2 * e,
                            0.5 * e, 0.2 * e}));
        QCOMPARE(flags, 0);
    }
    FakeFont flagged;
    // The font's flags have to come out of fontMetrics unchanged as its last output, low bits
    // included.
    flagged.flags = 0x105;
    double upem = 0, v[10];
    int flags = 0;
    flagged.fontMetrics(0, &upem, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8],
                        &v[9], &flags);
    QCOMPARE(flags, 0x105);

    // The with... fields choose which outputs get a pointer. One not asked for keeps its start
    // value -1 in values, as in "-250 -1 -1".
    struct BoundsCase {
        const char *name;
        bool failMetrics;
        double unitsPerEm;
        bool withYMin, withEm, withHeight;
        bool result;
        QString values;  // yMin em height of the outputs given
    };
    // The expected yMin is a quarter of the em below zero: -250 for 1000 and -512 for 2048. When
    // the metrics fail and leave the em at 0, the result is still true and the values fall back on
    // 1000 units.
    const BoundsCase cases[] = {
        {"defaults", false, 0, true, true, true, true, "-250 1000 1000"},
        {"only yMin", false, 0, true, false, false, true, "-250 -1 -1"},
        {"none given", false, 0, false, false, false, true, "-1 -1 -1"},
        {"font of 2048 units", false, 2048, true, true, true, true, "-512 2048 2048"},
        {"metrics fail, em left 0", true, 0, true, true, true, true, "-250 1000 1000"},
    };
    for (const BoundsCase &c : cases) {
        FakeFont font;
        font.failMetrics = c.failMetrics;
        font.unitsPerEmAnswer = c.unitsPerEm;
        double yMin = -1, em = -1, height = -1;
        const bool r = font.fontBounds(0, c.withYMin ? &yMin : nullptr, c.withEm ? &em : nullptr,
                                       c.withHeight ? &height : nullptr);
        QVERIFY2(r == c.result, c.name);
        QVERIFY2(realsText({yMin, em, height}) == c.values, c.name);
    }
}

// A glyph name starts with a font part that depends on fonts and fid: ".0" for a font in range,
// ".nofont" for one out of range, and nothing if the font reports no count (-1). A number then
// adds "GID5", a name adds itself, and anything else adds ".noname.".
void TestFont::glyphNames_data()
{
    QTest::addColumn<int>("fonts");
    QTest::addColumn<uint>("fid");
    QTest::addColumn<QString>("gid");
    QTest::addColumn<QString>("name");
    // gid: "#<number>", "s<name>", "null" (a name identifier without name)
    // or "none".
    QTest::newRow("number, font in range") << 2 << 0u << "#5" << ".0GID5";
    // With two fonts the valid indices are 0 and 1, so index 2 is the first one out of range.
    QTest::newRow("number, font out of range") << 2 << 2u << "#5" << ".nofontGID5";
    QTest::newRow("no fonts") << 0 << 0u << "#5" << ".nofontGID5";
    QTest::newRow("no count") << -1 << 0u << "#5" << "GID5";
    // The largest 32-bit number is written like any other here, whereas glyphIdentifierText
    // refuses it as invalid.
    QTest::newRow("large number") << -1 << 0u << "#4294967295" << "GID4294967295";
    QTest::newRow("name") << 3 << 1u << "sA.alt" << ".1A.alt";
    QTest::newRow("UTF-8 name") << -1 << 0u << QStringLiteral("s\u00e9")
                                << QStringLiteral("\u00e9");
    QTest::newRow("name without text") << -1 << 0u << "null" << ".noname.";
    QTest::newRow("invalid") << -1 << 0u << "none" << ".noname.";
    QTest::newRow("invalid, font part") << 1 << 0u << "none" << ".0.noname.";
}

void TestFont::glyphNames()
{
    QFETCH(int, fonts);
    QFETCH(uint, fid);
    QFETCH(QString, gid);
    FakeFont font;
    font.fonts = fonts;
    // The bytes stay in a local variable so that the pointer given to nameGid is valid until
    // glyphName has answered. For "null" and "none" they are not used.
    const QByteArray name = gid.mid(1).toUtf8();
    UCLGid id = noGid();
    if (gid.startsWith('#'))
        id = numberGid(gid.mid(1).toUInt());
    else if (gid.startsWith('s'))
        id = nameGid(name.constData());
    else if (gid == QLatin1String("null"))
        id = nameGid(nullptr);
    QTEST(font.glyphName(id, fid), "name");
}

// Only the bits 0x100 and 0x200 of the flags choose the form of a number: the first alone gives
// hexadecimal, the second alone gives two halves, none or both give decimal. Type 0 is a number
// and type 2 a name.
void TestFont::identifierTexts_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("type");
    QTest::addColumn<uint>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("decimal") << 0 << 0 << 65u << "65";
    QTest::newRow("hexadecimal") << 0x100 << 0 << 65u << "0x00000041";
    QTest::newRow("halves") << 0x200 << 0 << 65u << "0;65";
    // 0x00030002 splits into the upper 16 bits, 3, and the lower 16 bits, 2. The low bits 0xff of
    // the flags have no influence.
    QTest::newRow("halves of a large number") << 0x2ff << 0 << 0x00030002u << "3;2";
    QTest::newRow("both bits: decimal") << 0x300 << 0 << 65u << "65";
    QTest::newRow("large decimal") << 0 << 0 << 4000000000u << "4000000000";
    // The number 0xFFFFFFFF counts as no identifier, whatever form the flags ask for.
    QTest::newRow("number -1") << 0x100 << 0 << 0xFFFFFFFFu << "<no valid glyph identifier number>";
    QTest::newRow("name") << 0x100 << 2 << 0u << "A.alt";
    // For names the number column is a switch: 0 gives the name "A.alt", any other value a null
    // name.
    QTest::newRow("name without text") << 0 << 2 << 1u << "<no valid glyph identifier name>";
    QTest::newRow("none") << 0 << 3 << 0u << "<no valid glyph identifier>";
    QTest::newRow("unknown type") << 0 << 7 << 0u << "<no valid glyph identifier>";
}

void TestFont::identifierTexts()
{
    QFETCH(int, flags);
    QFETCH(int, type);
    QFETCH(uint, number);
    FakeFont font;
    font.flags = flags;
    // The identifier starts as a number. For types other than name and number only the type field
    // is overwritten, which yields an identifier that no helper function would build.
    UCLGid gid = numberGid(number);
    if (type == UCLNamType)
        gid = nameGid(number ? nullptr : "A.alt");
    else if (type != UCLNumType)
        gid.type = type;
    QTEST(font.glyphIdentifierText(gid, 0), "text");
}

void TestFont::numberModes()
{
    struct ModeCase {
        int flags;
        int mode;
    };
    // Pairs of flags and expected mode: 0x100 alone means 2 and 0x200 alone means 4. Neither bit
    // and both bits mean 1, and the low bits in 0x1ff and 0x20f change nothing.
    const ModeCase modes[] = {{0, 1}, {0x100, 2}, {0x200, 4}, {0x300, 1}, {0x1ff, 2}, {0x20f, 4}};
    for (const ModeCase &c : modes) {
        FakeFont font;
        font.flags = c.flags;
        QVERIFY2(font.glyphNumberMode(0) == c.mode, qPrintable(QString::number(c.flags, 16)));
    }

    // Setting clears the two bits, adds the mode's and notifies.
    struct SetCase {
        int flags, mode, written;
    };
    // Example: 0x1ff with mode 4 loses 0x300, leaving 0x0ff, and gains 0x200, so 0x2ff is written.
    // Modes 1 and 3 add no bit, so 0x3ff and 0x0ff both end as 0x0ff.
    const SetCase sets[] = {
        {0x1ff, 4, 0x2ff}, {0x2ff, 2, 0x1ff}, {0x3ff, 1, 0x0ff}, {0x0ff, 3, 0x0ff}};
    for (const SetCase &c : sets) {
        FakeFont font;
        font.flags = c.flags;
        // Makes the fake font take the write; without it the setter reports failure, as the
        // refusing font below shows.
        font.acceptFlags = true;
        QVERIFY(font.setGlyphNumberMode(0, c.mode));
        // The comparison covers the whole record, so there must be exactly one write, with notice.
        // The extra parentheses keep the comma in the template arguments from splitting the
        // macro's argument.
        QCOMPARE(font.flagWrites, (QList<QPair<int, bool>>{qMakePair(c.written, true)}));
    }
    // This font is used again below, and its record of writes already holds this refused one by
    // then.
    FakeFont refusing;
    QVERIFY(!refusing.setGlyphNumberMode(0, 2));

    // The probe inverts the two bits and restores them, both without notice.
    FakeFont accepting;
    // 0x145 with both mode bits inverted is 0x245, the first write expected; the second one puts
    // 0x145 back.
    accepting.flags = 0x145;
    accepting.acceptFlags = true;
    QVERIFY(accepting.canChangeGlyphNumberMode(0));
    QCOMPARE(accepting.flagWrites,
             (QList<QPair<int, bool>>{qMakePair(0x245, false), qMakePair(0x145, false)}));
    QCOMPARE(accepting.flags, 0x145);
    // 0x100 inverts to 0x200. As the font refuses that write, nothing has changed and no second
    // write to restore the flags follows.
    refusing.flags = 0x100;
    QVERIFY(!refusing.canChangeGlyphNumberMode(0));
    QCOMPARE(refusing.flagWrites.size(), 2);  // the set above and one probe
    QCOMPARE(refusing.flagWrites.last(), qMakePair(0x200, false));

    // The two glyphs have identifiers of different types, and the answer is the type of the first
    // glyph.
    FakeFont names({nameGid("a"), numberGid(1)});
    QCOMPARE(names.glyphIdentifierType(0), int(UCLNamType));
    FakeFont numbers({numberGid(4)});
    QCOMPARE(numbers.glyphIdentifierType(0), int(UCLNumType));
}

// The result is an index that can be used with the font, or -1 if there is none. An index that is
// too large is clamped rather than refused.
void TestFont::validFontIndex_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("fonts");
    QTest::addColumn<uint>("fid");
    QTest::addColumn<int>("valid");
    // Three fonts have the indices 0 to 2, so 7 becomes 2.
    QTest::newRow("clamped to the last font") << 5 << 3 << 7u << 2;
    QTest::newRow("in range") << 5 << 3 << 1u << 1;
    QTest::newRow("no fonts") << 5 << 0 << 0u << -1;
    // Without a count only index 0 is possible, so 9 becomes 0 instead of being clamped to a last
    // font.
    QTest::newRow("no count") << 17 << -1 << 9u << 0;
    // The object does implement the font interface here, yet its kind is not a font kind, so the
    // count of 3 does not matter.
    QTest::newRow("directory kind") << 2 << 3 << 1u << -1;
    QTest::newRow("kind 16") << 16 << 3 << 1u << -1;
}

void TestFont::validFontIndex()
{
    QFETCH(int, kind);
    QFETCH(int, fonts);
    QFETCH(uint, fid);
    FakeFont font({}, kind);
    font.fonts = fonts;
    QTEST(QZYVffFont::validFontIndex(&font, fid), "valid");
    QCOMPARE(QZYVffFont::validFontIndex(nullptr, fid), -1);
}

// The three lists hold glyph indices, not identifiers: the glyphs with the nearest smaller
// identifier, those with an equal one and those with the nearest larger one. For #10 these are
// glyphs 1 and 2 (both 9), glyph 3, and glyph 5 (11, which is nearer than the 12 of glyph 4).
void TestFont::neighbours_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("lists");
    // The glyphs' identifiers: 3, 9, 9, 10, 12, 11, then names 'b', 'a'.
    QTest::newRow("between") << "#10" << "(1,2)(3)(5)";
    QTest::newRow("below all") << "#2" << "()()(0)";
    // No glyph has the number 8, so the middle list is empty, but both neighbours are still found,
    // and the two glyphs with 9 are both listed.
    QTest::newRow("missing number") << "#8" << "(0)()(1,2)";
    // Names sort after all numbers: above 13 comes 'a', glyph 7, although 'b' stands before it in
    // the font.
    QTest::newRow("above the numbers") << "#13" << "(4)()(7)";
    // Seen from 'a' the order is the same: the nearest below is the largest number, 12 at glyph 4,
    // and the nearest above is 'b' at glyph 6.
    QTest::newRow("name") << "sa" << "(4)(7)(6)";
    QTest::newRow("above all") << "sc" << "(6)()()";
    QTest::newRow("invalid reference") << "none" << "()()()";
}

void TestFont::neighbours()
{
    QFETCH(QString, reference);
    FakeFont font({numberGid(3), numberGid(9), numberGid(9), numberGid(10), numberGid(12),
                   numberGid(11), nameGid("b"), nameGid("a")});
    // Keeps the name's bytes alive while the identifier made from them is in use.
    const QByteArray name = reference.mid(1).toLatin1();
    UCLGid ref = noGid();
    if (reference.startsWith('#'))
        ref = numberGid(reference.mid(1).toUInt());
    else if (reference.startsWith('s'))
        ref = nameGid(name.constData());
    const QZYVffGlyphNeighbours n = font.glyphNeighbours(ref, 0);
    QTEST(indicesText(n.below) + indicesText(n.equal) + indicesText(n.above), "lists");
}

void TestFont::encodings()
{
    // Declared before the font, which is handed a pointer into it, so the table is destroyed after
    // the font.
    EncodingFile enc;
    QCOMPARE(enc.status, int(CHA_OK));
    FakeFont font(numberedGlyphs(6));
    font.table = &enc.table;
    // The columns are looked up by key, so the expectations do not depend on the order of the
    // columns in the test table.
    const int psName = chaGetKeyType(enc.table, "PSName");
    const int uni = chaGetKeyType(enc.table, "UNINum");
    const int cid = chaGetKeyType(enc.table, "CID");
    // An encoding index is a position in this list, which leaves out the glyph-index column: 0 is
    // PSName, 1 is UNINum and 2 is CID. The other encoding functions below count in the same way.
    QCOMPARE(font.encodingColumns("GlyInd"), (QList<int>{psName, uni, cid}));
    // Without a key no column is left out, so the glyph-index column makes it four.
    QCOMPARE(font.encodingColumns(nullptr).size(), 4);
    QCOMPARE(font.encodingCount(0), 3);
    QCOMPARE(font.unicodeEncodingIndex(0), 1);
    QCOMPARE(font.cidEncodingIndex(0), 2);
    // The glyph-index column is not an encoding of its own; a key without a column and a null key
    // get the same -1.
    QCOMPARE(font.encodingIndexOf("GlyInd"), -1);
    QCOMPARE(font.encodingIndexOf("KernClass"), -1);
    QCOMPARE(font.encodingIndexOf(nullptr), -1);

    // The text is the table's name followed by the column's key. Index -1 stands for the glyph
    // identifier itself; 3 is one past the end, and -2 is shown as unsigned 4294967294.
    const QStringList texts = {font.encodingText(0, -1), font.encodingText(0, 0),
                               font.encodingText(0, 1), font.encodingText(0, 3),
                               font.encodingText(0, -2)};
    QCOMPARE(texts, (QStringList{"Glyph Identifier (GID)", "std.cha; PSName", "std.cha; UNINum",
                                 "std.cha; invalid key at index 3",
                                 "std.cha; invalid key at index 4294967294"}));
    // The table's name is taken away for one check and then put back, so that the table is
    // complete again when it is destroyed. Without the name, even the valid index 1 has no text.
    char *name = enc.table.pchName;
    enc.table.pchName = nullptr;
    QCOMPARE(font.encodingText(0, 1), QStringLiteral("invalid encoding at index 1"));
    enc.table.pchName = name;
}

// Filling goes from an encoding column to the glyph index, then drops entries whose glyph the font
// does not have. The font here has six glyphs, numbered from 0.
void TestFont::codeToGidLists()
{
    EncodingFile enc;
    FakeFont font(numberedGlyphs(6));
    font.table = &enc.table;

    // In entries each item reads code->glyph, in list order. A failing case expects an empty list
    // with no code type, whatever the list held before.
    struct FillCase {
        const char *name;
        int encoding;
        bool result;
        QString entries;
        int codeType;
    };
    const FillCase cases[] = {
        {"Unicode, sorted, unknown glyph left out", 1, true, "65->3 66->4", UCLNumType},
        {"CID", 2, true, "7->3 8->4 10->5", UCLNumType},
        {"PostScript names", 0, true, "A->3 B->4 D->5", UCLNamType},
        {"past the end", 3, false, "", UCLNoType},
        {"negative", -5, false, "", UCLNoType},
    };
    for (const FillCase &c : cases) {
        UCLList list;
        uclInit(&list);
        uclSetCount(&list, 3);  // what was there goes
        MessageCapture messages;
        QVERIFY2(font.fillCodeToGidList(0, c.encoding, &list) == c.result, c.name);
        QVERIFY2(entriesText(&list) == c.entries, qPrintable(entriesText(&list)));
        QVERIFY2(uclGetCodeType(&list) == c.codeType, c.name);
        if (c.result) {
            QVERIFY2(messages.lines().isEmpty(), c.name);
            // Types, sizes and flags are those of the table's own list.
            int32_t status = 0;
            // Fills a second list straight from the same two columns as a reference. Only type,
            // sizes and flags are compared, since the font's own list may hold fewer entries.
            UCLList *all = uclFillFromCha(&enc.table, font.encodingColumns("GlyInd").at(c.encoding),
                                          chaGetKeyType(enc.table, "GlyInd"), 0, nullptr, &status);
            QVERIFY(all);
            QCOMPARE(list.csize, all->csize);
            QCOMPARE(list.gtype, all->gtype);
            QCOMPARE(list.gsize, all->gsize);
            QCOMPARE(list.flags, all->flags);
            // This list was allocated by uclFillFromCha and is deleted as a whole, while the local
            // list below only has its contents freed.
            uclDelete(&all);
        } else {
            // The failing index is printed as unsigned, so -5 appears as 4294967291.
            QCOMPARE(messages.lines(),
                     QStringList(QStringLiteral("[ERROR] Failed to fill code to gid list by CHA "
                                                "file code index %1.")
                                     .arg(uint(c.encoding))));
        }
        uclFree(&list);
    }

    // A glyph-index key the table lacks fails as well.
    struct OtherKeyFont : FakeFont {
        using FakeFont::FakeFont;
        const char *glyphIndexKey() override { return "TTFontNum"; }
    } otherKey(numberedGlyphs(6));
    // Encoding 1 does exist in this table, so the failure can only come from the missing
    // glyph-index column. It writes a single message line.
    otherKey.table = &enc.table;
    UCLList list;
    uclInit(&list);
    MessageCapture messages;
    QVERIFY(!otherKey.fillCodeToGidList(0, 1, &list));
    QCOMPARE(messages.lines().size(), 1);

    // Keeping the known glyphs closes the gaps in order.
    uclSetCount(&list, 4);
    // The font knows 3 and 4 but not 9 and 77. With the codes 100 to 103 this leaves 100->3 and
    // 102->4, so each code must move together with its glyph.
    const uint32_t gids[] = {3, 9, 4, 77};
    for (uint32_t i = 0; i < 4; ++i) {
        // The code has to be given its type before a number is stored in it.
        uclCodeInit(&list.entries[i].code, UCLNumType);
        uclCodeSetNum(&list.entries[i].code, 100 + i);
        list.entries[i].gid = numberGid(gids[i]);
    }
    font.keepKnownGlyphs(0, &list);
    QCOMPARE(entriesText(&list), QStringLiteral("100->3 102->4"));
    // A second pass finds only known glyphs and must leave the list as it is.
    font.keepKnownGlyphs(0, &list);
    QCOMPARE(uclGetCount(&list), 2u);
    uclFree(&list);
}

// PostScript names from the table, and identifiers from names.
void TestFont::namesFromTable()
{
    EncodingFile enc;
    FakeFont font(numberedGlyphs(6));
    font.table = &enc.table;

    // Only number identifiers are looked up in the table: 4 gives "B", while the name "B" and the
    // invalid identifier give an empty text. So do 1 and 0x80000000, for which no name is found.
    const QStringList psNames = {font.glyphPSName(numberGid(4), 0),
                                 font.glyphPSName(numberGid(9), 0),  // not asked of the font
                                 font.glyphPSName(numberGid(1), 0),
                                 font.glyphPSName(numberGid(0x80000000u), 0),
                                 font.glyphPSName(nameGid("B"), 0),
                                 font.glyphPSName(noGid(), 0)};
    QCOMPARE(psNames, (QStringList{"B", "E", "", "", "", ""}));

    // The two lookups do not overlap: glyphIdentifierFromText searches the PostScript names, while
    // glyphIdentifierFromName reads the forms uni, CID and GID followed by a number.
    struct NameCase {
        const char *text;
        QString fromText;  // glyphIdentifierFromText
        QString fromName;  // glyphIdentifierFromName
    };
    // uni0042 is code 66, which the Unicode column maps to glyph 4, and CID10 maps to glyph 5.
    // "CID10x" fails because the rest must be a number throughout. A GID number is not checked
    // against the font, and -2 wraps to 4294967294.
    const NameCase cases[] = {
        {"B", "4", "none(-1)"},
        {"E", "none(-1)", "none(-1)"},  // glyph 9 is not in the font
        {"Z", "none(-1)", "none(-1)"},
        {"uni0042", "none(-1)", "4"},
        {"uni0043", "none(-1)", "none(-1)"},
        {"CID10", "none(-1)", "5"},
        {"CID10x", "none(-1)", "none(-1)"},
        {"GID17", "none(-1)", "17"},  // taken as it stands
        {"GID-2", "none(-1)", "4294967294"},
    };
    for (const NameCase &c : cases) {
        // A name that is not found is an ordinary answer and must not write a message.
        MessageCapture messages;
        const QString text = QString::fromLatin1(c.text);
        QVERIFY2(gidText(font.glyphIdentifierFromText(text, 0)) == c.fromText, c.text);
        QVERIFY2(gidText(font.glyphIdentifierFromName(text, 0)) == c.fromName, c.text);
        QVERIFY2(messages.lines().isEmpty(), c.text);
    }

    // Any glyph-index column serves; a table without the columns finds
    // nothing.
    struct NoNames : FakeFont {
        using FakeFont::FakeFont;
        // With UNINum as the glyph-index column the number 0x41 is looked up among the Unicode
        // values, and the name in the same row is "A".
        const char *glyphIndexKey() override { return "UNINum"; }
    } noNames(numberedGlyphs(6));
    noNames.table = &enc.table;
    QCOMPARE(noNames.glyphPSName(numberGid(0x41), 0), QStringLiteral("A"));
    // The table is emptied in place, so the font's pointer to it stays valid, and initialised
    // again so that it can still be read and destroyed.
    chaFreeTable(&enc.table);
    chaInitTable(&enc.table);
    QCOMPARE(noNames.glyphPSName(numberGid(0x41), 0), QString());
    QCOMPARE(gidText(noNames.glyphIdentifierFromText(QStringLiteral("A"), 0)),
             QStringLiteral("none(-1)"));
}

// Each glyph's identifier becomes an entry with itself as the code. The glyph without an
// identifier is left out, so four glyphs give three entries.
void TestFont::glyphIdentifierLists()
{
    FakeFont font({numberGid(5), nameGid("x"), noGid(), numberGid(2)});
    // Unsorted entries follow the order of the glyphs; sorted ones have the numbers first, in
    // rising order, and then the names.
    for (bool sort : {false, true}) {
        UCLList list;
        uclInit(&list);
        QVERIFY(font.fillGlyphIdentifierList(0, &list, sort));
        QCOMPARE(entriesText(&list), sort ? QStringLiteral("2->2 5->5 x->'x'")
                                          : QStringLiteral("5->5 x->'x' 2->2"));
        QCOMPARE(list.flags, 1u);
        // The list is declared as four-byte numbers for both code and glyph, although one of its
        // entries is a name.
        QCOMPARE(uclGetCodeType(&list), int(UCLNumType));
        QCOMPARE(uclGetCodeSize(&list), 4);
        QCOMPARE(uclGetGidType(&list), int(UCLNumType));
        QCOMPARE(uclGetGidSize(&list), 4);
        uclFree(&list);
    }
    FakeFont empty;
    UCLList list;
    uclInit(&list);
    // Flags are set beforehand so that the 0 at the end shows that a fill without any glyph resets
    // them.
    uclSetFlags(&list, 1, 2);
    QVERIFY(!empty.fillGlyphIdentifierList(0, &list, true));
    QCOMPARE(list.flags, 0u);
}

void TestFont::fontBoundingBox()
{
    // Each box entry holds the left side bearing and then xMin, yMin, xMax and yMax of the
    // outline. The outline is moved so that its left edge is at the bearing: glyph 0 runs from 10
    // to 10 + 350 - 50 = 310.
    FakeFont font(numberedGlyphs(4));
    font.boxes = {{10, 50, -5, 350, 700},    // box 10..310
                  {-20, 0, 0, 100, 800},     // further left and up
                  {0, 0, -120, 500, 100},    // further right and down
                  {-20, 5, -120, 10, 800}};  // equal extremes keep the first glyph
    StreamCapture out(stdout);
    double xMin = 1, yMin = 1, xMax = 1, yMax = 1;
    font.fontBoundingBox(0, 4, &xMin, &yMin, &xMax, &yMax);
    QCOMPARE(realsText({xMin, yMin, xMax, yMax}), QStringLiteral("-20 -120 500 800"));
    // The number in parentheses is the glyph that set the extreme. Glyph 3 also reaches -20, -120
    // and 800, but a tie does not replace the earlier glyph, so 1 and 2 stay.
    QCOMPARE(out.text(),
             QByteArray("start calculating KA font bounding box of 4 characters\n"
                        "end calculating KA font bounding box: xMin=-20(1), yMin=-120(2), "
                        "xMax=500(2), yMax=800(1)\n"));
}

// A reference is a file URL whose fragment holds the font index and then the identifiers,
// separated by commas. The parsed column uses the form of gidText, in which names are quoted and
// numbers are not.
void TestFont::referenceRoundTrips_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<uint>("fid");
    QTest::addColumn<QStringList>("gids");  // "#<number>", "s<name>" or "none"
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QStringList>("parsed");
    QTest::newRow("number and name") << "/fonts/a.otf" << 1u << QStringList{"#65", "sA.alt"}
                                     << "1,65,A.alt" << QStringList{"65", "'A.alt'"};
    QTest::newRow("no identifiers") << "/fonts/a.otf" << 0u << QStringList() << "0"
                                    << QStringList();
    // Invalid identifiers leave no gap in the fragment, so the parsed list can be shorter than the
    // one given.
    QTest::newRow("invalid left out") << "/f.otf" << 3u << QStringList{"none", "#0", "none"}
                                      << "3,0" << QStringList{"0"};
    QTest::newRow("large number") << "/f.otf" << 0u << QStringList{"#4000000000", "#4294967295"}
                                  << "0,4000000000,4294967295"
                                  << QStringList{"4000000000", "4294967295"};
    // "0065" and "+7" would convert to numbers, but they are not how a number is written into a
    // reference, so parsing has to keep them as names.
    QTest::newRow("digit-like name stays a name")
        << "/f.otf" << 0u << QStringList{"s0065", "s+7"} << "0,0065,+7"
        << QStringList{"'0065'", "'+7'"};
    QTest::newRow("path with a blank and UTF-8 name")
        << QStringLiteral("/my fonts/\u00e9.pfb") << 2u
        << QStringList{QStringLiteral("s\u00e9t\u00e9")} << QStringLiteral("2,\u00e9t\u00e9")
        << QStringList{QStringLiteral("'\u00e9t\u00e9'")};
}

void TestFont::referenceRoundTrips()
{
    QFETCH(QString, path);
    QFETCH(uint, fid);
    QFETCH(QStringList, gids);
    // Holds the bytes that the name identifiers point to until the URL is built. Growing the list
    // moves the QByteArray objects but not their character data.
    QList<QByteArray> names;
    QList<UCLGid> ids;
    for (const QString &g : gids) {
        names << g.mid(1).toUtf8();
        if (g.startsWith('#'))
            ids << numberGid(g.mid(1).toUInt());
        else if (g.startsWith('s'))
            ids << nameGid(names.last().constData());
        else
            ids << noGid();
    }
    const QUrl url = QZYVffFont::glyphReference(path, fid, ids);
    QVERIFY(url.isValid());
    QCOMPARE(url.toLocalFile(), path);
    QTEST(url.fragment(QUrl::FullyDecoded), "fragment");

    QString parsedPath;
    // The index and the list below start with values no row expects, so the checks fail if parsing
    // leaves an output alone or adds to the old list.
    int parsedFid = -7;
    QList<UCLGid> parsed{numberGid(99)};
    // Going through the URL's text and back also tests that blanks and non-ASCII characters
    // survive the encoding.
    QZYVffFont::parseGlyphReference(QUrl(url.toString()), &parsedPath, &parsedFid, &parsed);
    QCOMPARE(parsedPath, path);
    QCOMPARE(parsedFid, int(fid));
    QStringList texts;
    for (const UCLGid &g : parsed)
        texts << gidText(g);
    QTEST(texts, "parsed");
}

void TestFont::parseReferences()
{
    struct ParseCase {
        const char *url;
        int fid;
        QString gids;
    };
    // These fragments were not written by glyphReference. "0065" stays a name because of its
    // leading zeros, a font index that is no number becomes 0, an empty part becomes an empty
    // name, -1 wraps to 4294967295, and %41 is decoded to "A" before the text is split into
    // identifiers.
    const ParseCase cases[] = {
        {"file:///f.otf#2,65,0065,B", 2, "65 '0065' 'B'"},
        {"file:///f.otf", 0, ""},  // one empty part
        {"file:///f.otf#x,1", 0, "1"},
        {"file:///f.otf#1,,2", 1, "'' 2"},
        {"file:///f.otf#1,-1", 1, "4294967295"},
        {"file:///f.otf#1,%41b", 1, "'Ab'"},
    };
    for (const ParseCase &c : cases) {
        int fid = -7;
        // The list is not empty at the start, so the case without identifiers also proves that
        // parsing clears it.
        QList<UCLGid> gids{numberGid(1)};
        QZYVffFont::parseGlyphReference(QUrl(QString::fromLatin1(c.url)), nullptr, &fid, &gids);
        QStringList texts;
        for (const UCLGid &g : gids)
            texts << gidText(g);
        QVERIFY2(fid == c.fid, c.url);
        QVERIFY2(texts.join(' ') == c.gids, qPrintable(texts.join(' ')));
    }

    // Names are the table's own copies: they outlive the URL, and one name
    // parsed twice is one copy.
    QList<UCLGid> first, second;
    {
        const QUrl url(QStringLiteral("file:///f.otf#0,glyph.one"));
        // Path and font index are not asked for here: each output of the parser may be null on its
        // own.
        QZYVffFont::parseGlyphReference(url, nullptr, nullptr, &first);
        QZYVffFont::parseGlyphReference(url, nullptr, nullptr, &second);
    }
    QCOMPARE(first.size(), 1);
    QCOMPARE(QByteArray(first.at(0).value.name), QByteArray("glyph.one"));
    QCOMPARE(first.at(0).value.name, second.at(0).value.name);
    // The table of names exists once a name has been parsed, and the parsed name can be found in
    // it.
    QVERIFY(QZYVffFont::glyphNameTable());
    QVERIFY(sidtab_find_sid(QZYVffFont::glyphNameTable(), "glyph.one") != SIDTAB_NONE);

    // Only the path asked for.
    QString path;
    QZYVffFont::parseGlyphReference(QUrl::fromLocalFile(QStringLiteral("/a/b.pfa")), &path, nullptr,
                                    nullptr);
    QCOMPARE(path, QStringLiteral("/a/b.pfa"));
}

GW_QZYV_TEST_MAIN(TestFont)

#include "tst_font.moc"
