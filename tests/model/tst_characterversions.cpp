// Character conversion, versions and flat data on a fake font: the target
// formats, the flat byte form, writing back, reverting, and copy and paste
// through a glyph clipboard with version numbers.
#include "app/qzyvtestmain.h"
#include "charfont.h"
#include "model/font/qzyvffcharacter.h"
#include "model/glyphs/qzyvoutline.h"
#include "prefs/prefstesthelpers.h"
#include "recordingpaintdevice.h"

#include <QPainter>

#include <memory>

namespace {

// Glyph 1 of a font of cubic outlines, loaded.
struct LoadedCharacter
{
    // The points are set before the outline is loaded from them. That load is the first one the
    // font counts, and it leaves the font's log empty, so tests can compare the whole log.
    LoadedCharacter()
    {
        font.points = twoSquares();
        handle = handleOf(&font);
        c.setFont(&handle, 0);
        c.setGlyphIndex(1);
        c.updateOutline();
    }
    CharFont font;
    QZYVffXNode handle;
    QZYVffCharacter c;
};

// Writes each range as first-last, so one range over points 5 and 6 reads "5-6".
QString selectionText(const QZYVOutlineSelection &s)
{
    QStringList l;
    for (const auto &r : s.ranges)
        l << QStringLiteral("%1-%2").arg(r.first).arg(r.last);
    return l.join(QLatin1Char(','));
}

} // namespace

class CharacterVersionsTest : public QObject
{
    Q_OBJECT

private slots:
    // Neighbouring codes pin down where the target changes: 5 and 6, 13 and 14, 14 and 15, 21 and
    // 22. A negative code counts as no target.
    void targetFormats_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("outlineType");
        QTest::newRow("5: none") << 5 << 0 << 0;
        QTest::newRow("6: Pelion") << 6 << 1 << int(QZYVOutline::PelionOutline);
        QTest::newRow("10: Pelion") << 10 << 1 << int(QZYVOutline::PelionOutline);
        QTest::newRow("13: none") << 13 << 0 << 0;
        QTest::newRow("14: cubic") << 14 << 2 << int(QZYVOutline::BezierOutline);
        QTest::newRow("15: quadratic") << 15 << 4 << int(QZYVOutline::QSplineOutline);
        QTest::newRow("17: quadratic") << 17 << 4 << int(QZYVOutline::QSplineOutline);
        QTest::newRow("21: cubic") << 21 << 2 << int(QZYVOutline::BezierOutline);
        QTest::newRow("22: none") << 22 << 0 << 0;
        QTest::newRow("-1: none") << -1 << 0 << 0;
    }
    void targetFormats()
    {
        QFETCH(int, code);
        QFETCH(int, outlineType);
        QTEST(QZYVffCharacter::targetOutlineKind(code), "kind");
        LoadedCharacter l;
        // The caller owns the returned outline. It is null for codes without a target, which the
        // next line maps to type 0. The 2048 passed in does not show up in the units, which stay
        // 1000 for each target.
        std::unique_ptr<QZYVOutline> target(l.c.targetOutline(code, 2048));
        QCOMPARE(target ? target->outlineType() : 0, outlineType);
        if (target)
            QCOMPARE(rws_char_get_units(target->character(), 0), 1000);
    }

    void targetOutlineDrawn()
    {
        LoadedCharacter l;
        // This is a copy, so the changed flags only take effect once it is handed back with
        // setViewSettings. It also supplies the expected colour below.
        QZYVCharViewSettings s = l.c.viewSettings();
        s.guideFlags = 0x1000;
        l.c.setViewSettings(s);
        l.c.fitToRect(QRectF(0, 0, 100, 100), 0);
        RecordingDevice device;
        QPainter painter(&device);
        l.c.drawTargetOutline(&painter, false);
        QCOMPARE(device.ops().size(), 2);  // the filled path and the open contour
        QCOMPARE(device.ops().at(0).brush.color(), s.colors[31]);
    }

    void flatData()
    {
        LoadedCharacter l;
        unsigned size = 0;
        // A null buffer asks for the size only; the kind name comes back as the result, and a null
        // result means failure.
        QCOMPARE(QByteArray(l.c.flatData(nullptr, &size)), QByteArray("BezierOutline"));
        QVERIFY(size > 0);
        QCOMPARE(QByteArray(l.c.dataKindName()), QByteArray("BezierOutline"));
        QByteArray bytes(int(size), '\0');
        // The size is passed in as capacity and overwritten on return, so each call gets its own
        // variable. One byte too few fails and sets it to 0 instead of the size needed.
        unsigned small = size - 1;
        QVERIFY(!l.c.flatData(bytes.data(), &small));
        QCOMPARE(small, 0u);
        unsigned written = size;
        QVERIFY(l.c.flatData(bytes.data(), &written));
        QCOMPARE(written, size);
        QVERIFY(l.c.setFlatData(bytes.constData(), size));
        // Cut-off data is refused, and the character still has its nine points afterwards.
        QVERIFY(!l.c.setFlatData(bytes.constData(), size / 2));
        QCOMPARE(l.c.outline()->pointCount(), 9);
        // No font: no data.
        QZYVffCharacter none;
        QVERIFY(!none.flatData(nullptr, &size));
        // The variable still held the earlier nonzero size, so 0 shows that the failed call resets
        // it.
        QCOMPARE(size, 0u);
    }

    void writeBackAndRevert()
    {
        LoadedCharacter l;
        l.c.setOutline();
        QVERIFY(l.c.revertGlyph());
        // The log entries give font index 0 and glyph index 1, and their order shows that the
        // write reached the font before the revert.
        QCOMPARE(l.font.log, (QStringList{"setOutline(0,1)", "revertGlyph(0,1)"}));
        QCOMPARE(l.c.flags() & 0x38u, 0x38u);
        // A font without these slots reports them.
        BareFont bare;
        const QZYVffXNode h = handleOf(&bare);
        QZYVffCharacter c;
        c.setFont(&h, 0);
        MessageCapture capture;
        // No glyph is chosen yet, so the index is -1, which prints as 4294967295 when read as
        // unsigned 32-bit.
        QVERIFY(!c.revertGlyph());
        c.setGlyphIndex(3);
        // Fails as well but adds no second line: the capture holds only the report from the first
        // call.
        QVERIFY(!c.revertGlyph());
        // The font's report shows the missing glyph index unsigned.
        const QString report =
            QStringLiteral("[ERROR] revertGlyph(fid=0,cid=4294967295) not yet implemented.");
        QCOMPARE(capture.lines(), QStringList{report});
    }

    void copyThenPasteSameVersionReverts()
    {
        LoadedCharacter l;
        // The selection is made before the copy and cleared before the paste, so finding 5-6 again
        // proves that it travelled with the clipboard data.
        l.c.outline()->selection().addRange({5, 6});
        QZYVGlyphClipboard clipboard;
        QVERIFY(l.c.copyGlyph(clipboard, QStringLiteral("caption")));
        QCOMPARE(clipboard.size(), size_t(1));
        const QZYVClipboard &item = clipboard.begin()->second.last();
        QCOMPARE(item.text, QStringLiteral("caption"));
        // Names and blocks run in parallel: block 0 holds the outline data and block 1 its version
        // in four bytes.
        QCOMPARE(item.names, (QList<QByteArray>{"BezierOutline", "version"}));
        QCOMPARE(item.blocks.at(1).size(), 4);
        l.c.outline()->selection().clear();
        QVERIFY(l.c.pasteGlyph(clipboard));
        // The copied version equals the font's original one, so the paste asks the font to revert
        // and writes no outline.
        QCOMPARE(l.font.log, QStringList{QStringLiteral("revertGlyph(0,1)")});
        QCOMPARE(selectionText(l.c.outline()->selection()), QStringLiteral("5-6"));
        // One load came from the fixture, the second from fetching the glyph again after the
        // revert.
        QCOMPARE(l.font.outlineLoads, 2);
    }

    void editedVersionWritesBack()
    {
        LoadedCharacter from;
        // The copy records this version. As it differs from the original version of the receiving
        // font, the paste has to write the outline instead of reverting.
        from.font.currentVersion = 2;  // edited since it was loaded
        rws_char *c = from.c.outline()->character();
        // Changes the loaded outline only; the source font's own points stay as they were, so 450
        // can reach the other font only through the clipboard.
        rws_char_get_xs(c)[1] = 450;
        QZYVGlyphClipboard clipboard;
        QVERIFY(from.c.copyGlyph(clipboard, QString()));

        // Pasted onto the same glyph of another font.
        LoadedCharacter to;
        QVERIFY(to.c.pasteGlyph(clipboard));
        QCOMPARE(to.font.log, QStringList{QStringLiteral("setOutline(0,1)")});
        QVERIFY(to.font.edited);
        QCOMPARE(rws_char_get_xs(to.font.edited)[1], 450.0f);
        QCOMPARE(to.c.outline()->pointCount(), 9);
        // Reloads the glyph from the font, to show that the edit is held there and not just in the
        // character's outline.
        to.c.setGlyphIndex(1);
        to.c.updateOutline();
        QCOMPARE(rws_char_get_xs(to.c.outline()->character())[1], 450.0f);
    }

    void pasteRefusals_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("glyph");
        // Empty bytes mean that the copied block is kept, so this row fails on the name alone.
        QTest::newRow("another data kind") << QByteArray("PelionOutline") << QByteArray() << 1;
        QTest::newRow("bytes that do not restore")
            << QByteArray("BezierOutline") << QByteArray(40, '\x7f') << 1;
        QTest::newRow("no item for the glyph") << QByteArray("BezierOutline") << QByteArray() << 2;
    }
    void pasteRefusals()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, glyph);
        LoadedCharacter l;
        QZYVGlyphClipboard clipboard;
        QVERIFY(l.c.copyGlyph(clipboard, QString()));
        QZYVClipboard &item = clipboard.begin()->second.last();
        item.names[0] = name;
        if (!bytes.isEmpty())
            item.blocks[0] = bytes;
        // Only the last row really moves to another glyph, for which the clipboard has no entry.
        l.c.setGlyphIndex(glyph);
        QVERIFY(!l.c.pasteGlyph(clipboard));
        // The copy has an unedited version, which would normally lead to a revert. The empty log
        // shows that a refused item causes neither a revert nor a write.
        QVERIFY(l.font.log.isEmpty());
    }

    void itemWithoutVersionCountsAsOne_data()
    {
        QTest::addColumn<int>("original");
        QTest::addColumn<QString>("log");
        // The fallback version 1 equals original 1, so the glyph is reverted; against original 3
        // it differs and is written.
        QTest::newRow("original 1: reverted") << 1 << "revertGlyph(0,1)";
        QTest::newRow("original 3: written") << 3 << "setOutline(0,1)";
    }
    void itemWithoutVersionCountsAsOne()
    {
        QFETCH(int, original);
        LoadedCharacter l;
        // Copied as version 7, which matches neither original. If the paste still used 7, the
        // first row would write instead of revert.
        l.font.currentVersion = 7;
        QZYVGlyphClipboard clipboard;
        QVERIFY(l.c.copyGlyph(clipboard, QString()));
        QZYVClipboard &item = clipboard.begin()->second.last();
        // Five bytes cannot be read as a version, so the item is treated as if it had none.
        item.blocks[1] = QByteArray("12345");  // not a 4-byte version
        l.font.originalVersion = original;
        QVERIFY(l.c.pasteGlyph(clipboard));
        QTEST(l.font.log.join(QLatin1Char(' ')), "log");
    }

    void failedCopyKeepsOlderCopy()
    {
        LoadedCharacter l;
        QZYVGlyphClipboard clipboard;
        QVERIFY(l.c.copyGlyph(clipboard, QStringLiteral("older")));
        l.font.points = PointList();
        // Without choosing the glyph again, the outline loaded by the fixture would still be there
        // to copy.
        l.c.setGlyphIndex(1);  // the outline can no longer be loaded
        QVERIFY(!l.c.copyGlyph(clipboard, QStringLiteral("newer")));
        // A failed copy must leave the list as it was: no half-filled item added and the older one
        // not removed.
        QCOMPARE(clipboard.begin()->second.size(), 1);
        QCOMPARE(clipboard.begin()->second.last().text, QStringLiteral("older"));
    }
};

// As the class is declared in this .cpp file, the generated .moc must follow it.
GW_QZYV_TEST_MAIN(CharacterVersionsTest)
#include "tst_characterversions.moc"
