// Character labels, image colour, marks and the glyph record on a fake
// font: code labels, computed entry and exit marks, point marks, revision
// tracking and the reference path.
#include "app/qzyvtestmain.h"
#include "charfont.h"
#include "model/font/qzyvffcharacter.h"
#include "model/font/qzyvglyphguiderecord.h"
#include "model/glyphs/qzyvoutline.h"

namespace {

// Joins the fields in the order x, y, label, tag, so a failed comparison prints the whole mark
// instead of naming one field.
QString markText(const QZYVCharMark &m)
{
    return QStringLiteral("%1,%2,%3,%4").arg(m.x).arg(m.y).arg(m.label).arg(m.tag);
}

// Keeps list order, entry mark first, and gives an empty string for an empty list; the rows that
// expect no mark rely on that.
QString marksText(const QVector<QZYVCharMark> &marks)
{
    QStringList l;
    for (const QZYVCharMark &m : marks)
        l << markText(m);
    return l.join(QLatin1Char(' '));
}

// Glyph 2 of a font whose glyph has lsb 50, box 50..450 x 0..700, rsb 50,
// tsb 100 and bsb 150.
struct BoundCharacter
{
    BoundCharacter()
    {
        font.points = twoSquares();
        handle = handleOf(&font);
        c.setFont(&handle, 0);
        c.setGlyphIndex(2);
    }
    // The order of these members matters: they are destroyed in reverse, so the character goes
    // first, while the handle and the font it was given still exist.
    CharFont font;
    QZYVffXNode handle;
    QZYVffCharacter c;
};

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data, and each run
// builds its own fixture.
class CharacterLabelsTest : public QObject
{
    Q_OBJECT

private slots:
    void codeLabel_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<uint>("code2");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("width2");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("label");
        QTest::newRow("code only") << 65u << 0u << 1 << 0 << false << "65:2";
        QTest::newRow("both codes") << 65u << 300u << 1 << 2 << false << "65:300:2";
        QTest::newRow("second code only") << 0u << 300u << 0 << 2 << false << "300:2";
        // Both codes are nonzero here and still stay out of the label: a width of 0 drops a code,
        // whatever its value.
        QTest::newRow("no code") << 65u << 300u << 0 << 0 << false << "2";
        QTest::newRow("hexadecimal") << 255u << 0u << 1 << 0 << true << "0xff:2";
    }
    void codeLabel()
    {
        QFETCH(uint, code);
        QFETCH(uint, code2);
        QFETCH(int, width);
        QFETCH(int, width2);
        QFETCH(bool, hex);
        BoundCharacter b;
        b.c.setCodeLabel(code, code2, width, width2, hex);
        QTEST(b.c.label(), "label");
        // Setting the same label again must report no change.
        QVERIFY(!b.c.setCodeLabel(code, code2, width, width2, hex));
        // The text replaces the code part instead of joining it: the result is "2 (x)" for every
        // row, even the one that began as "65:300:2".
        QVERIFY(b.c.updateLabel(QStringLiteral("x")));
        QCOMPARE(b.c.label(), QStringLiteral("2 (x)"));
    }

    void imageColour()
    {
        QZYVffCharacter c;
        QVERIFY(c.setImageColor(QColor(10, 20, 30, 64)));
        QVERIFY(!c.setImageColor(QColor(10, 20, 30, 64)));
        // This QColor has the default alpha of 255, so the 64 expected below shows that only red,
        // green and blue are taken over.
        QVERIFY(c.setImageRgb(QColor(200, 100, 50)));
        QCOMPARE(c.imageColor(), QColor(200, 100, 50, 64));
        QVERIFY(c.setImageAlpha(128));
        QCOMPARE(c.imageColor(), QColor(200, 100, 50, 128));
        QCOMPARE(c.flags(), 0x38u);
    }

    void computedMarks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // Ends with frame (10, -5, 20, 30): left -10, right 510, top 805,
        // bottom -175.
        QTest::newRow("horizontal") << 1 << "-10,0,0,0" << "510,0,0,0";
        // Kind 2 swaps the ends of kind 1, and y stays 0 in both.
        QTest::newRow("right to left") << 2 << "510,0,0,0" << "-10,0,0,0";
        QTest::newRow("vertical") << 3 << "-10,805,0,0" << "-10,-175,0,0";
    }
    void computedMarks()
    {
        QFETCH(int, kind);
        BoundCharacter b;
        // The frame acts as offset and growth. Advance 500 and height 950 grow to 520 and 980; x
        // starts at 0 - 10 = -10 and ends at 510, y starts at 800 + 5 = 805 and ends at -175.
        b.c.setFrame(10, -5, 20, 30);
        QTEST(markText(b.c.firstMark(kind)), "first");
        QTEST(markText(b.c.lastMark(kind)), "last");
    }

    void markList()
    {
        BoundCharacter b;
        QZYVffCharacter &c = b.c;
        // One mark: it is the entry, but the exit is still computed.
        c.addMark(7, 8, 1, 2);
        QCOMPARE(markText(c.firstMark(1)), QStringLiteral("7,8,1,2"));
        QCOMPARE(markText(c.lastMark(1)), QStringLiteral("500,0,0,0"));
        c.clearMarks();
        // With an empty list, an exit mark needs an entry before it, so a zero mark fills the
        // first place.
        c.setLastMark(600, 0, 3, 0);
        QCOMPARE(marksText(c.marks()), QStringLiteral("0,0,0,0 600,0,3,0"));
        // Both ends now exist, so these two calls overwrite them and the list stays at two marks.
        c.setLastMark(650, 1, 4, 0);
        c.setFirstMark(1, 1, 1, 1);
        QCOMPARE(marksText(c.marks()), QStringLiteral("1,1,1,1 650,1,4,0"));
        QCOMPARE(markText(c.lastMark(1)), QStringLiteral("650,1,4,0"));
        QCOMPARE(markText(c.firstMark(1)), QStringLiteral("1,1,1,1"));
        QCOMPARE(markText(c.toGlyphX({100, 5, 1, 2})), QStringLiteral("100,5,1,2"));
        // The box still starts at 50, so the shift becomes 50 - 20.5 = 29.5. Results are rounded,
        // not the shift: 70.5 gives 71 and 129.5 gives 130.
        b.font.metrics.lsb = 20.5;
        // Choosing the same index again is not a no-op: it reads the new metrics and drops the
        // marks.
        c.setGlyphIndex(2);
        QVERIFY(c.marks().isEmpty());
        QCOMPARE(markText(c.toGlyphX({100, 5, 1, 2})), QStringLiteral("71,5,1,2"));
        QCOMPARE(markText(c.fromGlyphX({100, 5, 1, 2})), QStringLiteral("130,5,1,2"));
    }

    void pointMarks_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<QString>("marks");
        QTest::newRow("corner") << 1 << "-399,0,5,6";
        QTest::newRow("fraction truncated towards zero") << 2 << "-399,-299,5,6";
        QTest::newRow("past the last point") << 9 << "";
        QTest::newRow("negative index") << -1 << "";
    }
    void pointMarks()
    {
        QFETCH(int, point);
        BoundCharacter b;
        b.font.points = PointList();
        // Puts point 1 at (-399.7, 0.5) and point 2 at (-399.7, -299.2). Rounding down would give
        // -400 and -300 instead of the expected -399 and -299.
        b.font.points.square(-100, 0.5f, -299.7f);
        b.c.setGlyphIndex(2);
        b.c.addPointMark(point, 5, 6);
        QTEST(marksText(b.c.marks()), "marks");
    }

    void revisionKey()
    {
        QZYVffCharacter c;
        // Without a record there is nothing to reset, so this reports no change.
        QVERIFY(!c.setRevisionKey(false, 3, 4));
        QVERIFY(c.setRevisionKey(true, 3, 4));
        QVERIFY(c.glyphRecord());
        QCOMPARE(c.flags() & 0x100u, 0x100u);
        QVERIFY(!c.setRevisionKey(true, 3, 4));
        // Switching off resets the values to revision 0 and key -1 but keeps the record and its
        // flag. That is why setting 0 and -1 afterwards changes nothing.
        QVERIFY(c.setRevisionKey(false, 3, 4));
        QCOMPARE(c.flags() & 0x100u, 0x100u);
        QCOMPARE(c.glyphRecord()->revision, 0);
        QCOMPARE(c.glyphRecord()->key, -1);
        QVERIFY(!c.setRevisionKey(true, 0, -1));
        QVERIFY(c.setRevisionKey(true, 0, 5));
        // Dropping the record takes the revision flag with it.
        QVERIFY(!c.ensureGlyphRecord(true));
        QVERIFY(!c.glyphRecord());
        QCOMPARE(c.flags() & 0x100u, 0u);
        // Must cope with a character that has no record. The record made next starts at key -1, so
        // the earlier 5 is not remembered.
        c.refreshRevision();
        QVERIFY(c.ensureGlyphRecord(false));
        QCOMPARE(c.glyphRecord()->key, -1);
    }

    void recordFollowsFontRevision()
    {
        BoundCharacter b;
        b.font.revision = 7;
        b.c.setRevisionKey(true, 2, 0);
        // Setting the key may already have asked the font, so the list is emptied to count only
        // the checks made by the glyph change.
        b.font.revisionChecks.clear();
        b.c.setGlyphIndex(1);
        // Before and after the metrics load: the first check takes 7.
        QCOMPARE(b.font.revisionChecks, (QList<int>{2, 7}));
        QCOMPARE(b.c.glyphRecord()->revision, 7);
    }

    void referencePath()
    {
        BoundCharacter b;
        b.c.setPixelSize(1000, 1000);
        b.c.updateOutline();
        b.c.storeReferencePath(false);
        // QVERIFY leaves the test on failure, so the lines below never dereference a missing
        // record or path.
        QVERIFY(b.c.glyphRecord() && b.c.glyphRecord()->storedPath);
        QCOMPARE(b.c.glyphRecord()->storedPath->filled.boundingRect(),
                 QRectF(100, 0, 300, 300));
        // Clears the path but keeps the record, which the next line still reads through.
        b.c.storeReferencePath(true);
        QVERIFY(!b.c.glyphRecord()->storedPath);
    }
};

// The Q_OBJECT class lives in a .cpp file, so its generated .moc has to be included after it or
// the test does not link.
GW_QZYV_TEST_MAIN(CharacterLabelsTest)
#include "tst_characterlabels.moc"
