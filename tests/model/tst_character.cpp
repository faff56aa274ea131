// The character object on a fake font: load status and its placeholder,
// the font metrics and their fix-ups, attaching records, glyph images that
// stand alone or sit on a font, outlines loaded on demand, the colour-table
// probes and the dropped-font check.
#include "app/qzyvtestmain.h"
#include "charfont.h"
#include "model/font/qzyvffcharacter.h"
#include "model/images/qzyvimage.h"
#include "model/glyphs/qzyvoutline.h"

#include <memory>

namespace {

// Joins the glyph metrics into one string, the left, right, top and bottom bearings before the bar
// and the box after it, so a failing comparison shows all eight values together.
QString boxText(const QZYVffCharacter &c)
{
    return QStringLiteral("%1 %2 %3 %4 | %5 %6 %7 %8")
        .arg(c.lsb())
        .arg(c.rsb())
        .arg(c.tsb())
        .arg(c.bsb())
        .arg(c.xMin())
        .arg(c.yMin())
        .arg(c.xMax())
        .arg(c.yMax());
}

QString fontMetricsText(const QZYVffCharacter &c)
{
    // The font's y axis points up while QRectF's names assume it points down, so top() is the
    // lower edge (-250 by default) and bottom() the upper one (750).
    const QRectF b = c.fontBox();
    return QStringLiteral("em %1 box %2 %3 %4 %5 asc %6 %7")
        .arg(c.emSize())
        .arg(b.left())
        .arg(b.top())
        .arg(b.right())
        .arg(b.bottom())
        .arg(c.ascender())
        .arg(c.descender());
}

// With the typographic and Windows pairs and the font flags.
QString allFontMetricsText(const QZYVffCharacter &c)
{
    return fontMetricsText(c)
           + QStringLiteral(" typo %1 %2 win %3 %4 flags %5")
                 .arg(c.typoAscender())
                 .arg(c.typoDescender())
                 .arg(c.winAscent())
                 .arg(c.winDescent())
                 .arg(c.fontFlags());
}

// A glyph image of em 2000: box x 100..700, y -300..900, lsb 40, advance 800.
QZYVImage *glyphImage()
{
    // A character given this image takes it over and frees it when another replaces it; after
    // releaseImage() it belongs to the test again.
    auto *image = new QZYVImage(2000, 20, 20);
    image->left = 100;
    image->right = 700;
    image->bottom = -300;
    image->top = 900;
    image->setHorizontalMetrics(800, 40);
    return image;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a partner ending in _data once per row
// of that partner. Slots that bind a font declare it before the character, so the character is
// destroyed first; droppedFontIsNoticedOnce() turns that order round on purpose.
class CharacterTest : public QObject
{
    Q_OBJECT

private slots:
    void freshCharacter()
    {
        QZYVffCharacter c;
        QCOMPARE(c.status(), 1u);
        // 0x08 is cleared once the outline is up to date and 0x10 once the image is, so a new
        // character still has both to do.
        QCOMPARE(c.flags(), 0x38u);
        QVERIFY(c.label().isEmpty());
        QCOMPARE(fontMetricsText(c), QStringLiteral("em 1000 box 0 -250 1000 750 asc 500 -200"));
        // Without a glyph the box is the placeholder's: 1000 * 9999 / 15000 = 666.6.
        QCOMPARE(c.xMax(), 1000 * 9999 / 15000.0);
        QCOMPARE(c.statusText(), QStringLiteral("no font selected"));
        // The placeholder is a cubic outline of 142 points in 10 contours.
        c.updateOutline();
        QVERIFY(c.outline());
        QCOMPARE(c.outline()->pointCount(), 142);
        rws_char *ph = c.outline()->character();
        QCOMPARE(rws_char_count_contours(ph), 10);
        // Point types start at 12, so type - 12 is the bucket; four buckets hold the types 12 to
        // 15.
        int counts[4] = {};
        for (int i = 0; i < 142; ++i)
            ++counts[rws_char_get_types(ph)[i] - 12];
        // 10 + 52 + 80 makes 142, so the fourth bucket must be empty without a check of its own.
        // The parentheses around the braced list keep the macro from splitting it at its commas.
        QCOMPARE(QVector<int>(counts, counts + 3), (QVector<int>{10, 52, 80}));
        // The ring through the middles of the square's sides, em 1000.
        const float *xs = rws_char_get_xs(ph), *ys = rws_char_get_ys(ph);
        // Points 0, 3 and 9 are the top, right and left middles at (333.3, 666.6), (666.6, 333.3)
        // and (0, 333.3), so the ring runs clockwise with y upwards.
        QCOMPARE(QPointF(xs[0], ys[0]), QPointF(5000 / 15.0f, 9999 / 15.0f));
        QCOMPARE(QPointF(xs[3], ys[3]), QPointF(9999 / 15.0f, 5000 / 15.0f));
        QCOMPARE(QPointF(xs[9], ys[9]), QPointF(0, 5000 / 15.0f));
        QVERIFY(!(c.flags() & 0x08));
    }

    void statusTable_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::addColumn<int>("glyph");
        QTest::addColumn<int>("failing");
        QTest::addColumn<uint>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("label");
        // Expected in each row but the last: no bearings and the placeholder's box.
        const QString placeholder = QStringLiteral("0 0 0 0 | 0 0 666.6 666.6");
        const QString glyph = QStringLiteral("50 50 100 150 | 50 0 450 700");
        // Index 2 is valid in the rows with a font, but without one status 1 wins and the label is
        // a fixed text, unlike the empty label of a fresh character.
        QTest::newRow("no font") << false << 2 << -1 << 1u << "no font selected" << placeholder
                                << "<no valid glyph identifier>";
        QTest::newRow("no glyph") << true << -1 << -1 << 2u << "no glyph selected"
                                  << placeholder << "";
        QTest::newRow("unknown glyph") << true << 9 << -1 << 3u << "glyph 9 not in font"
                                       << placeholder << "9";
        // The index is known to the font but its metrics cannot be read, which is kept apart from
        // the unknown index of status 3.
        QTest::newRow("metrics fail") << true << 2 << 2 << 4u << "failed to load glyph 2"
                                      << placeholder << "2";
        QTest::newRow("available") << true << 2 << -1 << 0u << "" << glyph << "2";
    }
    void statusTable()
    {
        QFETCH(bool, bound);
        QFETCH(int, glyph);
        QFETCH(int, failing);
        QFETCH(uint, status);
        CharFont font;
        font.failingGlyph = failing;
        QZYVffCharacter c;
        const QZYVffXNode h = handleOf(&font);
        // A null handle leaves the character without a font.
        c.setFont(bound ? &h : nullptr, 0);
        c.setGlyphIndex(glyph);
        QCOMPARE(c.status(), status);
        QTEST(c.statusText(), "text");
        QTEST(boxText(c), "box");
        // Asking for status, text and box brings neither outline nor image up to date, so all
        // three bits stay set in every row.
        QCOMPARE(c.flags() & 0x38u, 0x38u);
        QTEST(c.label(), "label");
    }

    void metricFixups_data()
    {
        QTest::addColumn<double>("em");
        QTest::addColumn<QVector<double>>("box");
        QTest::addColumn<double>("ascender");
        QTest::addColumn<double>("descender");
        QTest::addColumn<QString>("want");
        QTest::newRow("kept") << 2048.0 << QVector<double>{-10, -500, 2100, 1900} << 1800.0
                              << -400.0 << "em 2048 box -10 -500 2100 1900 asc 1800 -400";
        // A width of 0.5 counts as empty, so x becomes 0 to em while the y range is kept.
        QTest::newRow("narrow x box") << 2048.0 << QVector<double>{5, -500, 5.5, 1900} << 1800.0
                                      << -400.0 << "em 2048 box 0 -500 2048 1900 asc 1800 -400";
        // A height of 0.9 counts as empty and is replaced by descender to ascender, -200 to 800.
        QTest::newRow("flat y box") << 1000.0 << QVector<double>{0, 3, 900, 3.9} << 800.0
                                    << -200.0 << "em 1000 box 0 -200 900 800 asc 800 -200";
        // Ascender minus descender is only 0.5, so that pair cannot replace the box either: y
        // falls back to -em / 4 and 3 * em / 4, while the ascender itself stays 0.5.
        QTest::newRow("flat y and flat ascender")
            << 1000.0 << QVector<double>{0, 3, 900, 3.9} << 0.5 << 0.0
            << "em 1000 box 0 -250 900 750 asc 0.5 0";
        // The em is still reported as 0, but the replacement box is worked out with 1000.
        QTest::newRow("em 0 flat") << 0.0 << QVector<double>{0, 0, 0, 0} << 0.0 << 0.0
                                   << "em 0 box 0 -250 1000 750 asc 0 0";
    }
    void metricFixups()
    {
        QFETCH(double, em);
        QFETCH(QVector<double>, box);
        CharFont font;
        font.em = em;
        std::copy(box.begin(), box.end(), font.box);
        QFETCH(double, ascender);
        QFETCH(double, descender);
        font.ascender = ascender;
        font.descender = descender;
        QZYVffCharacter c;
        const QZYVffXNode h = handleOf(&font);
        c.setFont(&h, 0);
        QTEST(fontMetricsText(c), "want");
        // Odd metrics do not make the font unusable; all that is missing is a glyph.
        QCOMPARE(c.status(), 2u);
    }

    void defaultFontMetricsScaleWithEm()
    {
        // A font that keeps the interface's metrics: em 0 is read as 1000.
        BareFont font;
        QZYVffCharacter c;
        const QZYVffXNode h = handleOf(&font);
        c.setFont(&h, 0);
        // Ascender and descender default to em / 2 and -em / 5.
        QCOMPARE(fontMetricsText(c), QStringLiteral("em 1000 box 0 -250 1000 750 asc 500 -200"));
    }

    void outlineRecordWithoutOutlineKeepsAdvances()
    {
        CharFont font;
        font.metrics = {50, 50, 0, 0, 50, 0, 450, 700};
        QZYVffCharacter c;
        const QZYVffXNode h = handleOf(&font);
        c.setFont(&h, 0);
        c.setGlyphIndex(1);
        c.setOutlineRecord(nullptr);
        // The advances were 50 + 400 + 50 = 500 and 0 + 700 + 0 = 700. The box is now empty and
        // lsb and tsb are kept, so the far bearings take the rest: 500 - 50 = 450 and 700 - 0 =
        // 700.
        QCOMPARE(boxText(c), QStringLiteral("50 450 0 700 | 0 0 0 0"));
        QCOMPARE(c.advanceWidth(), 500.0);
        QCOMPARE(c.verticalAdvance(), 700.0);
    }

    void glyphRecordGivesTheMetrics()
    {
        CharFont font;
        QZYVffCharacter c;
        const QZYVffXNode h = handleOf(&font);
        c.setFont(&h, 0);
        c.setGlyphIndex(1);
        QVERIFY(c.flags() & 0x10);
        // The pointer serves for the identity check only and must not be used once the second
        // image is set.
        QZYVImage *first = glyphImage();
        c.setGlyphRecord(first);
        // The image is 600 wide and 1200 high, so the bearings checked next are 800 - 40 - 600 =
        // 160 and 2000 - 1200 = 800.
        QCOMPARE(c.image(), first);
        // rsb = advance - lsb - width, bsb = em - height, tsb 0.
        QCOMPARE(boxText(c), QStringLiteral("40 160 0 800 | 100 -300 700 900"));
        QVERIFY(!(c.flags() & 0x10));
        // A second image replaces (and frees) the first.
        QZYVImage *second = glyphImage();
        second->setHorizontalMetrics(1000, 0);
        c.setGlyphRecord(second);
        // rsb is now 1000 - 0 - 600 = 400; the vertical values do not change.
        QCOMPARE(boxText(c), QStringLiteral("0 400 0 800 | 100 -300 700 900"));
        // Dropping the record keeps both advances.
        c.setGlyphRecord(nullptr);
        QVERIFY(!c.image());
        // With an empty box and lsb and tsb at 0, each advance falls wholly to the right or bottom
        // bearing.
        QCOMPARE(boxText(c), QStringLiteral("0 1000 0 2000 | 0 0 0 0"));
        QCOMPARE(c.advanceWidth(), 1000.0);
        QCOMPARE(c.verticalAdvance(), 2000.0);
    }

    void glyphRecordOnAFontKeepsTheFont()
    {
        CharFont font;
        // Differs from the image's em of 2000, so font metrics taken from the image by mistake
        // would show.
        font.em = 2048;
        QZYVffCharacter c;
        const QZYVffXNode h = handleOf(&font);
        c.setFont(&h, 0);
        c.setGlyphIndex(1);
        const QString fontMetrics = allFontMetricsText(c);
        c.loadGlyphRecord(glyphImage());
        QCOMPARE(c.status(), 0u);
        QCOMPARE(allFontMetricsText(c), fontMetrics);
        // The bottom bearing uses the image's em, 2000 - 1200 = 800; the font's em would give 848.
        QCOMPARE(boxText(c), QStringLiteral("40 160 0 800 | 100 -300 700 900"));
        // A font's image is not the caller's to take.
        QVERIFY(!c.standaloneImage());
        // Without an image: the status of the identifier and default font
        // metrics in proportion to the font's em.
        c.setGlyphIndex(9);
        c.loadGlyphRecord(nullptr);
        QCOMPARE(c.status(), 3u);
        // For em 2048 the box runs from -em / 4 = -512 to 1536, and the pairs are em / 2 = 1024
        // and em / 5 = 409.6. The Windows descent is counted downwards and so is positive.
        QCOMPARE(allFontMetricsText(c),
                 QStringLiteral("em 2048 box 0 -512 2048 1536 asc 1024 -409.6 "
                                "typo 1024 -409.6 win 1024 409.6 flags 2"));
        c.setGlyphIndex(-1);
        c.loadGlyphRecord(nullptr);
        QCOMPARE(c.status(), 2u);
    }

    void standaloneImageDefinesTheFont()
    {
        QZYVffCharacter c;
        c.updateOutline();  // the placeholder
        QVERIFY(c.outline());
        QVERIFY(!c.standaloneImage());  // status 1: nothing to hand out
        QZYVImage *image = glyphImage();
        c.loadGlyphRecord(image);
        QCOMPARE(c.status(), 0u);
        // Without a font the image supplies everything: its em, its box as the font box, and its
        // top and bottom as ascender and descender in all three pairs.
        QCOMPARE(allFontMetricsText(c),
                 QStringLiteral("em 2000 box 100 -300 700 900 asc 900 -300 "
                                "typo 900 -300 win 900 300 flags 0"));
        // lsb is the box's left edge here, not the image's own 40 as it is on a font, and the
        // other bearings are 0.
        QCOMPARE(boxText(c), QStringLiteral("100 0 0 0 | 100 -300 700 900"));
        QVERIFY(!c.outline());
        QVERIFY(!(c.flags() & 0x18));
        QCOMPARE(c.standaloneImage(), image);

        // Released, the image is the caller's again and the character is
        // back to no font.
        c.releaseImage();
        QVERIFY(!c.image());
        QVERIFY(!c.standaloneImage());
        QCOMPARE(c.status(), 1u);
        QCOMPARE(allFontMetricsText(c),
                 QStringLiteral("em 1000 box 0 -250 1000 750 asc 500 -200 "
                                "typo 500 -200 win 500 200 flags 0"));
        QCOMPARE(image->right, 700.0);  // still alive
        // Needed because the release handed ownership back; without the release the character
        // would free the image too.
        delete image;
    }

    void outlineLoadedOnDemand()
    {
        CharFont font;
        font.points = twoSquares();
        QZYVffCharacter c;
        const QZYVffXNode h = handleOf(&font);
        c.setFont(&h, 0);
        c.setGlyphIndex(1);
        c.setPixelSize(100, 100);
        c.updateOutline();
        // The second call finds the outline up to date and does not ask the font again.
        c.updateOutline();
        QCOMPARE(font.outlineLoads, 1);
        QCOMPARE(c.status(), 0u);
        QCOMPARE(c.outline()->pointCount(), 9);
        // The record gives the metrics: box of the squares, advance 600.
        c.setOutlineRecord(c.outline());
        // The squares span 500 by 300, so rsb is 600 - 10 - 500 = 90 and the vertical sum is 20 +
        // 300 + 680 = 1000.
        QCOMPARE(boxText(c), QStringLiteral("10 90 20 680 | 100 0 600 300"));
        // An outline the font cannot give: status 4 and the placeholder.
        font.points = PointList();
        // A new index makes the outline stale, so the next update asks the font again and meets
        // the empty point list.
        c.setGlyphIndex(2);
        c.updateOutline();
        QCOMPARE(c.status(), 4u);
        QCOMPARE(c.outline()->pointCount(), 142);
        QCOMPARE(c.outlineSelectionMode(), 0);
        // A font of glyph images loads no outline and keeps status 0.
        font.flags = 0;
        c.setGlyphIndex(1);
        c.updateOutline();
        // The font's point list is still empty, so status 0 also shows that no load was tried.
        QCOMPARE(c.status(), 0u);
        QVERIFY(!c.outline());
    }

    void colourTableProbes_data()
    {
        QTest::addColumn<int>("fonts");
        QTest::addColumn<int>("fontIndex");
        QTest::addColumn<QByteArrayList>("tables");
        QTest::addColumn<uint>("flags");
        // 0x40 stands for sbix and 0x80 for SVG. Table tags have four characters, so the space in
        // "SVG " belongs to the tag.
        QTest::newRow("single font, both") << -1 << 0 << QByteArrayList{"sbix", "SVG "} << 0xc0u;
        QTest::newRow("single font, none") << -1 << 0 << QByteArrayList{} << 0u;
        // The font index counts from 0 but the directory names from 1, so index 2 reads OTF3.
        QTest::newRow("collection font 2 has SVG")
            << 3 << 2 << QByteArrayList{"OTF3/SVG "} << 0x80u;
        // Both tables exist in the collection, yet they belong to another font and must not set a
        // bit for index 1.
        QTest::newRow("collection font 1 sees none of font 2")
            << 3 << 1 << QByteArrayList{"OTF3/SVG ", "OTF3/sbix"} << 0u;
    }
    void colourTableProbes()
    {
        QFETCH(int, fonts);
        QFETCH(int, fontIndex);
        QFETCH(QByteArrayList, tables);
        // Maps a directory path to the names inside it; the loader serves the font's table tree
        // from it.
        auto shape = std::make_shared<TreeShape>();
        const QByteArray top = fonts < 0 ? "OTF" : "TTC";
        (*shape)["/"] << top;
        for (const QByteArray &t : tables) {
            // "OTF3/SVG " is split at the slash: OTF3 goes into /TTC and "SVG " into /TTC/OTF3. A
            // name without a slash goes straight into the top directory.
            const int slash = t.indexOf('/');
            if (slash < 0) {
                (*shape)["/" + top] << t;
            } else {
                (*shape)["/" + top] << t.left(slash);
                (*shape)["/" + top + "/" + t.left(slash)] << t.mid(slash + 1);
            }
        }
        CharFont font(4, shapeLoader(shape));
        font.fonts = fonts;
        QZYVffCharacter c;
        const QZYVffXNode h = handleOf(&font);
        c.setFont(&h, fontIndex);
        QTEST(c.flags() & 0xc0u, "flags");
    }

    void droppedFontIsNoticedOnce()
    {
        // Declared outside the block so that it outlives the font.
        QZYVffCharacter c;
        {
            CharFont font;
            const QZYVffXNode h = handleOf(&font);
            c.setFont(&h, 0);
            c.setGlyphIndex(1);
            QCOMPARE(c.status(), 0u);
        }
        // Starts before both checks, so the single line compared below shows that the second one
        // stays silent.
        StreamCapture out(stdout);
        QVERIFY(!c.checkFont());
        QVERIFY(!c.checkFont());
        QCOMPARE(out.text(), QByteArray("QZYVffCharacter::gid=1 : [WARNING] m_xff is NULL but "
                                        "m_pfont is not.\n"));
        QCOMPARE(c.status(), 1u);
    }

    void viewStateMarksStale()
    {
        CharFont font;
        font.flags = 0x22;  // outlines depend on the pixel size
        font.points = twoSquares();
        QZYVffCharacter c;
        const QZYVffXNode h = handleOf(&font);
        c.setFont(&h, 0);
        c.setGlyphIndex(1);
        c.updateOutline();
        c.updateImage();
        // The two updates have cleared 0x08 and 0x10; neither touches 0x20.
        QCOMPARE(c.flags() & 0x38u, 0x20u);
        // Setting the flags to what they already are returns false and marks nothing.
        QVERIFY(!c.setShowFlags(c.viewSettings().showFlags));
        // This flag concerns the image alone, so 0x10 comes back and 0x08 does not.
        QVERIFY(c.setShowFlag(true, 0x1000000));
        QCOMPARE(c.flags() & 0x38u, 0x30u);
        // This one concerns the outline too, so 0x08 comes back as well.
        QVERIFY(c.setShowFlag(true, 0x100000));
        QCOMPARE(c.flags() & 0x38u, 0x38u);
        c.updateOutline();
        QZYVPaintContext pc;
        // With the size given in both directions, the context set below does not mark the outline
        // stale, although this font's outlines depend on the pixel size.
        c.setPixelSize(50, 50);
        c.updateOutline();
        c.setPaintContext(pc);
        QCOMPARE(c.flags() & 0x38u, 0x30u);  // both pixel sizes given
    }
};

GW_QZYV_TEST_MAIN(CharacterTest)
#include "tst_character.moc"
