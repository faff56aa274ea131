// Font info: binding to a font of a file and the order of its hooks, the
// neutral answers without a font, and the questions passed to the font
// with the bound font index.
#include "app/qzyvtestmain.h"
#include "fakefont.h"
#include "model/font/qzyvfffontinfo.h"

#include <memory>

namespace {

// Both indices hold this before the first binding and after an unbinding. Setting the font index
// to it on a fresh object is no change and returns false.
const uint32_t kNone = 0xFFFFFFFFu;

// Records its hooks; infoChanged may move the glyph index, as a subclass
// that rebuilds itself might.
class RecordingInfo : public QZYVffFontInfo
{
public:
    // Reads the member itself, because xnode() reports no owner even for a bound object: the
    // eighth text is 0 in kNeutral and in the answers of a bound font alike.
    const QZYVffXNode &handle() const { return m_xnode; }

    QStringList hooks;
    bool moveGlyphOnChange = false;

protected:
    void infoChanged() override
    {
        hooks << QStringLiteral("changed");
        // Moving the index inside the hook checks that attach() still ends on the glyph it was
        // given: the last step passes 5, this sets 0, and the step expects 5 after a further
        // infoHook.
        if (moveGlyphOnChange)
            m_glyphIndex = 0;
    }
    void infoRevised() override { hooks << QStringLiteral("revised"); }
    void infoHook() override { hooks << QStringLiteral("hook"); }
};

// Every answer of the object, as texts.
QStringList answersOf(QZYVffFontInfo &info)
{
    UCLList list;
    uclInit(&list);
    // One entry is prepared so that a refused fill is visible: the list then still reads back with
    // that single entry.
    uclSetCount(&list, 1);
    // Starts true, so the 0 behind the angle shows that italicAngle() itself cleared it.
    bool ok = true;
    const double angle = info.italicAngle(&ok);
    QZYVffXNode handle = info.xnode();
    QStringList a;
    // The texts are compared by position, so an answer added here needs a text at the same place
    // in kNeutral and in the list expected of a bound font.
    a << QString::number(info.hasOutlineObjects()) << QString::number(info.glyphNumberMode())
      << QString::number(info.glyphIdentifierType()) << gidText(info.firstGlyphIdentifier())
      << QString::number(info.emSize()) << QString::number(info.secondFurtherValue())
      << QString::number(angle) + QString::number(ok)
      << QString::number(handle.owner != nullptr) + QString::fromLatin1(handle.path)
      << QString::number(info.glyphIndexOf(numberGid(4)))
      << info.glyphIdentifierText(numberGid(65)) << gidText(info.glyphIdentifierOf(1))
      << info.glyphName(numberGid(5)) << info.glyphPSName(numberGid(4))
      << QString::number(info.hasGlyph(numberGid(4)))
      << gidText(info.mapGlyphIdentifier(numberGid(4)))
      << QString::number(info.isGlyphIdentifier(4, numberGid(4)))
      << QString::number(info.unicodeEncodingIndex()) << info.encodingText(1);
    const bool unicode = info.fillUnicodeList(&list);
    a << QString::number(unicode) + ":" + entriesText(&list);
    // The Unicode fill can leave another count, two entries with the encoding used below, so the
    // list goes back to one entry before the second fill.
    uclSetCount(&list, 1);
    const bool identifiers = info.fillGlyphIdentifierList(&list, true);
    a << QString::number(identifiers) + ":" + QString::number(uclGetCount(&list));
    uclFree(&list);
    return a;
}

const QStringList kNeutral = {"0", "1", "3", "none(-1)", "1000", "-200", "00", "0", "-1", "",
                              "none(-1)", "", "", "0", "none(-1)", "0", "-1", "",
                              "0:0->none(-1)", "0:1"};

} // namespace

class TestFontInfo : public QObject
{
    Q_OBJECT

private slots:
    void hookOrder();
    void neutralAnswers();
    void answersOfTheFont();
};

// One object through a sequence of bindings: each step's result, hooks,
// indices and owner.
void TestFontInfo::hookOrder()
{
    FakeFont a, b;
    a.prepareUpdate();
    b.prepareUpdate();
    QZYVffNode *headA = a.findNode("/head", 3);
    QZYVffNode *headB = b.findNode("/head", 3);
    QVERIFY(headA && headB);

    enum Action { AttachNull, AttachHeadA, AttachA, AttachHeadB, SetFont, SetGlyph, MoveOnChange };
    // In the SetFont and SetGlyph steps fid carries the new index and gid is not read: {SetGlyph,
    // 5, 0} sets glyph 5.
    struct Step {
        const char *name;
        Action action;
        uint32_t fid, gid;
        bool result;
        QString hooks;
        uint32_t fontIndex, glyphIndex;
        const char *owner;
    };
    // The steps share one object, so each starts from the state the one before left. Attaching a
    // node calls infoChanged even when nothing differs, while attaching the owner itself reports
    // only moved indices. A new font index also makes the glyph count as new: going from font 1 to
    // 2 with glyph 5 both times gives "revised,hook". Without an owner, attaching null drops both
    // indices but calls infoRevised alone.
    const Step steps[] = {
        {"never bound, null", AttachNull, 0, 0, false, "", kNone, kNone, "none"},
        {"same font index", SetFont, kNone, 0, false, "", kNone, kNone, "none"},
        {"new font index", SetFont, 1, 0, true, "revised", 1, kNone, "none"},
        {"new glyph index", SetGlyph, 5, 0, true, "hook", 1, 5, "none"},
        {"same glyph index", SetGlyph, 5, 0, false, "", 1, 5, "none"},
        {"bind to a node", AttachHeadA, 1, 5, true, "changed", 1, 5, "a"},
        {"bind to it again", AttachHeadA, 1, 5, true, "changed", 1, 5, "a"},
        {"the owner itself", AttachA, 2, 5, true, "revised,hook", 2, 5, "a"},
        {"the owner, nothing new", AttachA, 2, 5, false, "", 2, 5, "a"},
        {"the owner, new glyph", AttachA, 2, 6, true, "hook", 2, 6, "a"},
        {"a node of another file", AttachHeadB, 0, 3, true, "changed", 0, 3, "b"},
        {"unbind", AttachNull, 7, 7, true, "changed", kNone, kNone, "none"},
        {"font index while unbound", SetFont, 3, 0, true, "revised", 3, kNone, "none"},
        {"glyph index while unbound", SetGlyph, 4, 0, true, "hook", 3, 4, "none"},
        {"null without owner", AttachNull, 0, 0, true, "revised", kNone, kNone, "none"},
        {"null again", AttachNull, 0, 0, false, "", kNone, kNone, "none"},
        {"hook moves the glyph", MoveOnChange, 1, 5, true, "changed,hook", 1, 5, "a"},
    };
    RecordingInfo info;
    QCOMPARE(info.fontIndex(), kNone);
    QCOMPARE(info.glyphIndex(), kNone);
    for (const Step &s : steps) {
        info.hooks.clear();
        bool result = false;
        switch (s.action) {
        case AttachNull:
            result = info.attach(nullptr, s.fid, s.gid);
            break;
        case AttachHeadA:
            result = info.attach(headA, s.fid, s.gid);
            break;
        case AttachA:
            result = info.attach(&a, s.fid, s.gid);
            break;
        case AttachHeadB:
            result = info.attach(headB, s.fid, s.gid);
            break;
        case SetFont:
            result = info.setFontIndex(s.fid);
            break;
        case SetGlyph:
            result = info.setGlyphIndex(s.fid);
            break;
        case MoveOnChange:
            // The flag stays set, so a step added after this one would also have its glyph moved
            // whenever infoChanged runs.
            info.moveGlyphOnChange = true;
            result = info.attach(headA, s.fid, s.gid);
            break;
        }
        QVERIFY2(result == s.result, s.name);
        QVERIFY2(info.hooks.join(',') == s.hooks, qPrintable(info.hooks.join(',')));
        QVERIFY2(info.fontIndex() == s.fontIndex, s.name);
        QVERIFY2(info.glyphIndex() == s.glyphIndex, s.name);
        const QZYVffFile *owner = info.handle().owner;
        const QString ownerName = !owner ? "none" : owner == &a ? "a" : owner == &b ? "b" : "?";
        QVERIFY2(ownerName == QLatin1String(s.owner), s.name);
        QVERIFY2(owner || info.handle().path.isEmpty(), s.name);
        // Both nodes have the path /head, so the path only proves that a node was bound; the owner
        // tells the two files apart.
        if (owner)
            QVERIFY2(info.handle().path == "/head", s.name);
    }
}

void TestFontInfo::neutralAnswers()
{
    RecordingInfo fresh;
    QCOMPARE(answersOf(fresh), kNeutral);

    // A file of kind 16 is no font, though it implements the interface.
    FakeFont kind16(numberedGlyphs(6), 16);
    kind16.prepareUpdate();
    RecordingInfo notFont;
    // Binding succeeds for any kind of file here; the kind matters only when a question is asked.
    QVERIFY(notFont.attach(kind16.findNode("/head", 3), 0, 0));
    QCOMPARE(answersOf(notFont), kNeutral);

    // The owner goes: the indices stay, the answers turn neutral.
    std::unique_ptr<FakeFont> font(new FakeFont(numberedGlyphs(6)));
    font->prepareUpdate();
    RecordingInfo orphan;
    orphan.attach(font->findNode("/head", 3), 0, 2);
    // A real answer first, so that the neutral ones after the reset are known to come from the
    // loss of the owner.
    QCOMPARE(orphan.glyphIndexOf(numberGid(4)), 4);
    // Cleared before the font is destroyed, so the empty list below shows that losing the owner
    // calls no hook.
    orphan.hooks.clear();
    font.reset();
    QVERIFY(!orphan.handle().owner);
    QCOMPARE(orphan.fontIndex(), 0u);
    QCOMPARE(orphan.glyphIndex(), 2u);
    QVERIFY(orphan.hooks.isEmpty());
    QCOMPARE(answersOf(orphan), kNeutral);
}

void TestFontInfo::answersOfTheFont()
{
    // Declared before the font, which keeps a pointer into it, so that it is destroyed after the
    // font.
    EncodingFile enc;
    FakeFont font(numberedGlyphs(6));
    font.prepareUpdate();
    font.table = &enc.table;
    font.fonts = 3;
    font.flags = 0x101;
    font.unitsPerEmAnswer = 2048;
    RecordingInfo info;
    info.attach(font.findNode("/head", 3), 2, 0);
    // The second em value follows the font's em: -409.6 is -0.2 * 2048, as the neutral -200 is
    // -0.2 * 1000. The 2 in .2GID5 matches the bound font index.
    const QStringList expected = {"1", "2", "0", "0", "2048", "-409.6", "00", "0", "4",
                                  "0x00000041", "1", ".2GID5", "B", "1", "4", "1", "1",
                                  "std.cha; UNINum", "1:65->3 66->4", "1:6"};
    QCOMPARE(answersOf(info), expected);

    // A font without a Unicode column leaves the list alone.
    font.table = nullptr;
    UCLList list;
    uclInit(&list);
    uclSetCount(&list, 2);
    QVERIFY(!info.fillUnicodeList(&list));
    QCOMPARE(uclGetCount(&list), 2u);
    uclFree(&list);

    // The font is asked afresh: a changed kind is seen at once.
    font.fileKindCode = 3;
    QCOMPARE(info.emSize(), 1000.0);
    QVERIFY(!info.font());
}

GW_QZYV_TEST_MAIN(TestFontInfo)

#include "tst_fontinfo.moc"
