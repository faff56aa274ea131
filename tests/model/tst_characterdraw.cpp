// Character drawing on a recording paint device: the fitting of the em box,
// centring in the em, the advance rectangle, text font sizes and pen widths
// by element, the box and metric lines of DrawCharBox, point numbers with
// and without the closing-point flag, the selections and the status text.
#include "app/qzyvtestmain.h"
#include "charfont.h"
#include "model/font/qzyvffcharacter.h"
#include "model/font/qzyvglyphguiderecord.h"
#include "model/glyphs/qzyvoutline.h"
#include "prefs/prefstesthelpers.h"
#include "recordingpaintdevice.h"

#include <QPainter>

#include <cfloat>

namespace {

// Kind and numbers of each operation in painting order. The alias also keeps the commas of the
// type out of QFETCH, which would take them as separators between its arguments.
typedef QList<QPair<QString, QVector<double>>> Expected;

// Used in failure messages, so that a wrong count or number shows the whole recorded sequence.
QString opsText(const QVector<PaintOp> &ops)
{
    QStringList l;
    for (const PaintOp &op : ops)
        l << describe(op);
    return l.join(QStringLiteral(" | "));
}

// Keeps the painting order, so the tests can compare against an ordered list.
QStringList texts(const QVector<PaintOp> &ops)
{
    QStringList l;
    for (const PaintOp &op : ops)
        if (op.kind == QLatin1String("text"))
            l << op.text;
    return l;
}

// Glyph 2 of a 1000-unit font with box 0..1000 x -250..750: lsb 50, box
// 50..450 x 0..700, rsb 50, tsb 100, bsb 150.  Placed by setViewport so
// that painter x = glyph x + 100 and painter y = 500 - glyph y.
struct PlacedCharacter
{
    // The font is filled in before setFont() and setGlyphIndex(), so the character reads finished
    // values. A test that changes the font's metrics afterwards has to set the index again.
    explicit PlacedCharacter(int fontFlags = 0x02)
    {
        font.flags = fontFlags;
        font.box[0] = 0, font.box[1] = -250, font.box[2] = 1000, font.box[3] = 750;
        font.points = twoSquares();
        handle = handleOf(&font);
        c.setFont(&handle, 0);
        c.setGlyphIndex(2);
        c.setViewport(100, 500, 1000, 1000, 1);
    }
    // The order matters: members are destroyed from the last to the first, so the character goes
    // before the handle and the font it uses.
    CharFont font;
    QZYVffXNode handle;
    QZYVffCharacter c;
};

} // namespace

class CharacterDrawTest : public QObject
{
    Q_OBJECT

private slots:
    void placement()
    {
        PlacedCharacter p;
        const QZYVPaintContext &pc = p.c.paintContext();
        QCOMPARE(pc.map(0, 0), QPointF(100, 500));
        QCOMPARE(pc.map(500, 700), QPointF(600, -200));
        // Without flag 0x40 this is the em box centred on the advance: the 500 wide advance leaves
        // (500 - 1000) / 2 = -250, which lies at painter x -150. Its top is 500 - 750 = -250.
        QCOMPARE(p.c.charBox(), QRectF(-150, -250, 1000, 1000));
        QCOMPARE(p.c.glyphBoxRect(), QRectF(150, -200, 400, 700));
        // This square starts at the glyph's origin instead, and its top is the glyph's top plus
        // tsb: 500 - (700 + 100) = -300.
        QCOMPARE(p.c.emSquareRect(), QRectF(100, -300, 1000, 1000));
        p.c.setShowFlags(0x40);
        // Flag 0x40 turns the box into the advance box, 50 + 400 + 50 = 500 wide and 100 + 700 +
        // 150 = 950 high.
        QCOMPARE(p.c.charBox(), QRectF(100, -300, 500, 950));
        // The ascender line reaches above the advance box; a 2% margin.
        p.c.setShowFlags(0x140);
        // The margin is 20 on each side, 2% of 1000 and not of the box: 500 + 40 = 540 and 950 +
        // 40 = 990.
        QCOMPARE(p.c.drawExtent(), QRectF(80, -320, 540, 990));
    }

    void advanceRect_data()
    {
        QTest::addColumn<uint>("show");
        QTest::addColumn<QVector<double>>("frame");
        QTest::addColumn<QVector<double>>("metrics");  // lsb rsb tsb bsb xMin yMin xMax yMax
        QTest::addColumn<QRectF>("rect");
        const QVector<double> glyph{50, 50, 100, 150, 50, 0, 450, 700};
        // The em box of the font runs from -250 to 750.
        QTest::newRow("advance across the em box")
            << 0u << QVector<double>{0, 0, 0, 0} << glyph << QRectF(100, -250, 500, 1000);
        // The height now comes from the vertical metrics, 100 + 700 + 150 = 950, and starts at 500
        // - 800 = -300.
        QTest::newRow("advance box") << 0x40u << QVector<double>{0, 0, 0, 0} << glyph
                                     << QRectF(100, -300, 500, 950);
        // The frame holds an x shift, a y shift, an extra width and an extra height. Here x is 100
        // - 20 = 80 and the width 500 + 30 = 530; the vertical pair has no effect without flag
        // 0x40.
        QTest::newRow("shifted, with extras")
            << 0u << QVector<double>{20, 10, 30, 40} << glyph << QRectF(80, -250, 530, 1000);
        // With flag 0x40 the vertical pair counts too: the top moves from -300 to -290 and the
        // height grows from 950 to 990.
        QTest::newRow("advance box shifted, with extras")
            << 0x40u << QVector<double>{20, 10, 30, 40} << glyph << QRectF(80, -290, 530, 990);
        // The advance starts at xMin - lsb = 200, painter x 300. Its width is 0, and the smallest
        // positive double stands in for it because a QRectF of width 0 counts as empty.
        QTest::newRow("no advance")
            << 0u << QVector<double>{0, 0, 0, 0} << QVector<double>{0, 0, 0, 0, 200, 0, 200, 700}
            << QRectF(300, -250, DBL_MIN, 1000);
    }
    void advanceRect()
    {
        QFETCH(uint, show);
        QFETCH(QVector<double>, frame);
        QFETCH(QVector<double>, metrics);
        PlacedCharacter p;
        p.font.metrics = {metrics[0], metrics[1], metrics[2], metrics[3],
                          metrics[4], metrics[5], metrics[6], metrics[7]};
        // The constructor has already read the metrics of this glyph, so the index is set again to
        // read the changed ones.
        p.c.setGlyphIndex(2);
        p.c.setShowFlags(show);
        p.c.setFrame(frame[0], frame[1], frame[2], frame[3]);
        QTEST(p.c.advanceRect(), "rect");
    }

    // The origin is the margin left beside the joined extent of advance and box, less the left
    // edge of that extent. For the overhang row the advance is -30 + 400 + 50 = 420 from x 80 and
    // the box starts at 50, so the extent is 50 to 500: (1000 - 450) / 2 - 50 = 225.
    void centreInEm_data()
    {
        QTest::addColumn<double>("em");
        QTest::addColumn<QVector<double>>("metrics");
        QTest::addColumn<double>("originX");
        // Advance 0..500 in an em of 1000: a quarter em on either side.
        QTest::newRow("advance") << 1000.0 << QVector<double>{50, 50, 0, 0, 50, 0, 450, 700}
                                 << 250.0;
        // The box reaches left of the advance (negative lsb): 50..500.
        QTest::newRow("overhang") << 1000.0 << QVector<double>{-30, 50, 0, 0, 50, 0, 450, 700}
                                  << 225.0;
        // The box sticks out of the em by 100 on either side, so it is centred with the origin at
        // 0.
        QTest::newRow("wider than the em")
            << 2048.0 << QVector<double>{0, 0, 0, 0, -100, 0, 2148, 700} << 0.0;
    }
    void centreInEm()
    {
        QFETCH(double, em);
        QFETCH(QVector<double>, metrics);
        QFETCH(double, originX);
        CharFont font;
        font.em = em;
        font.metrics = {metrics[0], metrics[1], metrics[2], metrics[3],
                        metrics[4], metrics[5], metrics[6], metrics[7]};
        QZYVffCharacter c;
        const QZYVffXNode h = handleOf(&font);
        c.setFont(&h, 0);
        c.setGlyphIndex(1);
        QZYVPaintContext pc;
        pc.scaleX = 2, pc.scaleY = -2;
        pc.offsetX = 10, pc.offsetY = 20;
        // Not 0, so that the reset of originY checked below is visible.
        pc.originY = 77;
        pc.updateDirections();
        c.setPaintContext(pc);
        // Clears the image bit first; otherwise the check at the end could not tell that
        // centreInEm() sets it.
        c.updateImage();
        QVERIFY(!(c.flags() & 0x10));
        c.centreInEm();
        const QZYVPaintContext &got = c.paintContext();
        QCOMPARE(got.unitsX, em);
        QCOMPARE(got.unitsY, em);
        QTEST(got.originX, "originX");
        QCOMPARE(got.originY, 0.0);
        // Scale and offsets stay: the em runs from offsetX over scaleX.
        QCOMPARE(got.map(-originX, 0), QPointF(10, 20));
        // A coordinate is mapped as (value + origin) / units * scale + offset. At the far corner
        // the quotient is 1, which gives 10 + 2 = 12 and 20 - 2 = 18.
        QCOMPARE(got.map(em - originX, em), QPointF(12, 18));
        QCOMPARE(got.directionY, 1.0);
        QVERIFY(c.flags() & 0x10);  // the image follows the new mapping
    }

    void fitToRect_data()
    {
        QTest::addColumn<QVector<double>>("box");
        QTest::addColumn<double>("em");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<int>("margin");
        QTest::addColumn<QVector<double>>("want");  // scaleX, scaleY, offsetX, offsetY
        // The height 100 less 10 gives a scale of 90. The em is centred, so offsetX is (200 - 90)
        // / 2 = 55. The box's middle lies 250 units above the baseline, so offsetY is 50 + 90 *
        // 250 / 1000 = 72.5.
        QTest::newRow("margin 10, height bound")
            << QVector<double>{0, -250, 1000, 750} << 1000.0 << QRectF(0, 0, 200, 100) << 10
            << QVector<double>{90, -90, 55, 72.5};
        // The rectangle's middle is y 220 and the box's middle is (1548 - 500) / 2 = 524 units,
        // which puts the baseline 400 * 524 / 2048 below that middle.
        QTest::newRow("no margin, square")
            << QVector<double>{0, -500, 2048, 1548} << 2048.0 << QRectF(10, 20, 400, 400) << 0
            << QVector<double>{400, -400, 10, 220 + 400 * 524 / 2048.0};
        // Here the width limits the scale, 100 - 50 = 50, and offsetX is (100 - 50) / 2 = 25.
        QTest::newRow("width bound") << QVector<double>{0, -250, 1000, 750} << 1000.0
                                     << QRectF(0, 0, 100, 500) << 50
                                     << QVector<double>{50, -50, 25, 250 + 50 * 250 / 1000.0};
    }
    void fitToRect()
    {
        QFETCH(QVector<double>, box);
        QFETCH(double, em);
        QFETCH(QRectF, rect);
        QFETCH(int, margin);
        QFETCH(QVector<double>, want);
        CharFont font;
        font.em = em;
        std::copy(box.begin(), box.end(), font.box);
        QZYVffCharacter c;
        const QZYVffXNode h = handleOf(&font);
        c.setFont(&h, 0);
        c.fitToRect(rect, margin);
        const QZYVPaintContext &pc = c.paintContext();
        QVERIFY2(sameNumbers({pc.scaleX, pc.scaleY, pc.offsetX, pc.offsetY}, want),
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(pc.scaleX)
                                .arg(pc.scaleY)
                                .arg(pc.offsetX)
                                .arg(pc.offsetY)));
    }

    void textFontSizes_data()
    {
        QTest::addColumn<double>("emPoints");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("size");
        QTest::newRow("label at 20 pt") << 20.0 << 1 << 8.25;
        // Exactly halfway between the sizes at 20 and 1000 pt, (8.25 + 12.833333) / 2, though 220
        // is not halfway between those em sizes: the growth is not linear over the whole range.
        QTest::newRow("label at 220 pt") << 220.0 << 1 << 10.541667;
        QTest::newRow("label at 1000 pt") << 1000.0 << 1 << 12.833333;
        QTest::newRow("status text at 400 pt") << 400.0 << 32 << 12.833333;
        QTest::newRow("point numbers at 40 pt") << 40.0 << 28 << 5.5;
        QTest::newRow("mark labels at 220 pt") << 220.0 << 30 << 6.875;
        // Three times the size of the mark labels at the same em, 3 * 6.875.
        QTest::newRow("contour numbers at 220 pt") << 220.0 << 27 << 20.625;
    }
    void textFontSizes()
    {
        QFETCH(double, emPoints);
        QFETCH(int, type);
        QFETCH(double, size);
        QZYVffCharacter c;
        QZYVPaintContext pc;
        // The em in points is the length of scaleY over unitsPerPointY, here 2 * emPoints / 2. The
        // sign is negative because glyph y points up and painter y down.
        pc.scaleY = -2 * emPoints;
        pc.unitsPerPointY = 2;
        c.setPaintContext(pc);
        // The tolerance covers expected sizes that are rounded to six decimals.
        QVERIFY2(std::fabs(c.textFont(type).pointSizeF() - size) < 1e-4,
                 qPrintable(QString::number(c.textFont(type).pointSizeF())));
        // Type 5 has no size of its own and keeps that of the default font, whatever the em.
        QCOMPARE(c.textFont(5).pointSizeF(), QFont().pointSizeF());
    }

    void penWidths_data()
    {
        QTest::addColumn<double>("pixelPoints");
        QTest::addColumn<double>("thin");
        // A width of 0 is Qt's cosmetic pen, one device pixel wide at any scale.
        QTest::newRow("device pixel of 0.5 pt: cosmetic") << 0.5 << 0.0;
        QTest::newRow("device pixel of 0.1 pt: 0.3 pt") << 0.1 << 0.3;
    }
    void penWidths()
    {
        QFETCH(double, pixelPoints);
        QFETCH(double, thin);
        QZYVffCharacter c;
        QZYVPaintContext pc;
        pc.unitsPerPointY = 4;
        // The pixel size is in painter units, so a pixel of 0.1 pt is 0.4 units at 4 units per
        // point.
        pc.pixelSizeY = 4 * pixelPoints;
        c.setPaintContext(pc);
        // These thin pens follow the device pixel: 0 in the first row and 4 * 0.3 = 1.2 units in
        // the second.
        for (int type : {1, 2, 11, 27, 32})
            QCOMPARE(c.pen(type).widthF(), 4 * thin);
        // These pens are 2 pt wide, 2 * 4 = 8 units, whatever the pixel size.
        for (int type : {13, 18, 19, 21})
            QCOMPARE(c.pen(type).widthF(), 8.0);
        QCOMPARE(c.pen(21).capStyle(), Qt::FlatCap);
        QCOMPARE(c.pen(5).style(), Qt::DashLine);
        QCOMPARE(c.pen(2).color(), c.viewSettings().colors[15]);
    }

    void monochrome()
    {
        PlacedCharacter p;
        // 0x80000 is the monochrome flag.
        p.c.setShowFlags(0x80000);
        QCOMPARE(p.c.pen(2).color(), QColor(Qt::black));
        QCOMPARE(p.c.brush(10).color(), p.c.viewSettings().colors[1]);
        // An index the font does not have: the same brush now turns black instead of using a
        // colour from the settings.
        p.c.setGlyphIndex(9);
        QCOMPARE(p.c.brush(10).color(), QColor(Qt::black));
        p.c.setShowFlags(0);
        // The glyph is still unavailable here, but without the flag the brush takes the colour
        // that the status text is drawn in.
        QCOMPARE(p.c.brush(10).color(), p.c.viewSettings().colors[19]);
        QCOMPARE(p.c.brush(2).style(), Qt::NoBrush);
    }

    void drawCharBoxLines_data()
    {
        QTest::addColumn<uint>("show");
        QTest::addColumn<int>("fontFlags");
        QTest::addColumn<double>("angle");
        QTest::addColumn<Expected>("ops");
        // Flag 0x40 is not set, so the rectangle has the em box's height. The bearing ticks reach
        // 20 to either side of the baseline, 2% of 1000, each with a foot 10 long pointing
        // outwards. Ascender 800 and descender -200 map to y -300 and 700.
        QTest::newRow("advance box, baseline, side bearings, ascender, descender")
            << 0x4004320u << 0x02 << 0.0
            << Expected{{"rect", {100, -250, 500, 1000}},
                        {"line", {100, 500, 600, 500}},
                        {"line", {100, 520, 100, 480}},
                        {"line", {600, 520, 600, 480}},
                        {"line", {90, 520, 100, 520}},
                        {"line", {600, 520, 610, 520}},
                        {"line", {100, -300, 600, -300}},
                        {"line", {100, 700, 600, 700}}};
        // At 45 degrees a bearing line moves 1000 sideways over the box height of 1000. It still
        // crosses the baseline at the bearing: 250 above the lower end at (-150, 750) it is at x
        // 100, and the second line is at 600. The Windows pair lies at 900 and -300.
        QTest::newRow("em box, slanted side bearings, Windows pair")
            << 0x10007010u << 0x02 << 45.0
            << Expected{{"rect", {-150, -250, 1000, 1000}},
                        {"line", {-150, 750, 850, -250}},
                        {"line", {350, 750, 1350, -250}},
                        {"line", {-150, -400, 850, -400}},
                        {"line", {-150, 800, 850, 800}}};
        // Font flag 0x10 supplies the vertical metrics. The top and bottom markers stand at 500 -
        // 800 = -300 and 500 + 150 = 650, which is 950 apart, the full vertical advance, and
        // extend 20 to each side of x 100.
        QTest::newRow("vertical metrics") << 0x400c000u << 0x12 << 0.0
                                          << Expected{{"line", {-150, 500, 850, 500}},
                                                      {"line", {100, 750, 100, -250}},
                                                      {"line", {100, 520, 100, 480}},
                                                      {"line", {600, 520, 600, 480}},
                                                      {"line", {90, 520, 100, 520}},
                                                      {"line", {600, 520, 610, 520}},
                                                      {"line", {80, -310, 80, -300}},
                                                      {"line", {80, -300, 120, -300}},
                                                      {"line", {80, 660, 80, 650}},
                                                      {"line", {80, 650, 120, 650}}};
        // The show flags ask for vertical markers, but without font flag 0x10 they are left out
        // and the two lines at 700 and -250 remain.
        QTest::newRow("typographic pair, vertical markers without vertical metrics")
            << 0x8c00u << 0x02 << 0.0
            << Expected{{"line", {-150, -200, 850, -200}}, {"line", {-150, 750, 850, 750}}};
    }
    void drawCharBoxLines()
    {
        QFETCH(uint, show);
        QFETCH(int, fontFlags);
        QFETCH(double, angle);
        QFETCH(Expected, ops);
        PlacedCharacter p(fontFlags);
        p.font.angle = angle;
        QZYVPaintContext pc = p.c.paintContext();
        pc.penWidth = 2;
        p.c.setPaintContext(pc);
        p.c.setShowFlags(show);
        RecordingDevice device;
        QPainter painter(&device);
        p.c.DrawCharBox(&painter);
        const QVector<PaintOp> &got = device.ops();
        // Checked before the loop, which indexes both lists with the same counter.
        QVERIFY2(got.size() == ops.size(), qPrintable(opsText(got)));
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(got[i].kind == ops[i].first && sameNumbers(got[i].v, ops[i].second, 1e-6),
                     qPrintable(QString::number(i) + QStringLiteral(": ") + opsText(got)));
        // The baseline is dashed with this flag. It is the first line drawn, so it has index 1
        // after a rectangle and index 0 where none is drawn.
        if (show & 0x4000000)
            QCOMPARE(got.at(got.at(0).kind == QLatin1String("rect") ? 1 : 0).pen.style(),
                     Qt::DashLine);
    }

    void drawCharBoxWithoutMapping()
    {
        QZYVffCharacter c;
        QZYVPaintContext pc;
        // Mapping divides by the units, so 0 makes the context unusable.
        pc.unitsX = 0;
        c.setPaintContext(pc);
        RecordingDevice device;
        QPainter painter(&device);
        MessageCapture capture;
        c.DrawCharBox(&painter);
        // A null painter is turned away with the same warning as a context without a mapping.
        c.DrawCharBox(nullptr);
        const QString warning =
            QStringLiteral("[WARNING] no valid input for QZYVffCharacter::DrawCharBox().");
        QCOMPARE(capture.lines(), (QStringList{warning, warning}));
        QVERIFY(device.ops().isEmpty());
    }

    // Point 4 closes the first square by repeating its start and gets no label in either row. Font
    // flag 0x08 decides whether it still uses up a number: without it the second square starts at
    // 4, with it at 5.
    void pointNumbers_data()
    {
        QTest::addColumn<int>("fontFlags");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("closing point not counted")
            << 0x02 << QStringList{"0", "1", "2", "3", "4", "5", "6", "7"};
        QTest::newRow("closing point counted")
            << 0x0a << QStringList{"0", "1", "2", "3", "5", "6", "7", "8"};
    }
    void pointNumbers()
    {
        QFETCH(int, fontFlags);
        PlacedCharacter p(fontFlags);
        p.c.setShowFlags(0x8);
        RecordingDevice device;
        QPainter painter(&device);
        p.c.draw(&painter, QPalette(), &device);
        QTEST(texts(device.ops()), "numbers");
        // Number 1 stands at point 1, glyph (400, 0).
        const QVector<PaintOp> &ops = device.ops();
        // The text position is the point itself, (400 + 100, 500 - 0), without an offset for the
        // label.
        QVERIFY2(sameNumbers(ops.at(1).v, {500, 500}, 1e-6), qPrintable(opsText(ops)));
    }

    void statusTextAndMessageLevel()
    {
        // The message level belongs to the application class, so the test needs an application of
        // that type and stops if it is another.
        auto *app = qobject_cast<QZYVApplication *>(qApp);
        QVERIFY(app);
        QZYVffCharacter c;
        // Works without a font by using the default em box; this gives the status text a valid
        // mapping to be placed with.
        c.fitToRect(QRectF(0, 0, 400, 400), 0);
        RecordingDevice device;
        QPainter painter(&device);
        // Set before drawing so that a level changed during the pass and not put back would show.
        app->setMessageLevel(0);
        c.draw(&painter, QPalette(), &device);
        QCOMPARE(app->messageLevel(), 0);
        app->setMessageLevel(2);
        QCOMPARE(texts(device.ops()), QStringList{QStringLiteral("no font selected")});
        QCOMPARE(device.ops().last().pen.color(), c.viewSettings().colors[19]);
        // The painter lives only in this test, so the context must not keep its address after the
        // pass.
        QVERIFY(!c.paintContext().painter);
    }

    void contourNumbersAndMarks()
    {
        PlacedCharacter p;
        // The two flags ask for contour numbers and marks. The squares are contours 0 and 1, and
        // the mark shows its third argument, 7.
        p.c.setShowFlags(0x20010000);
        p.c.addMark(10, 20, 7, 0);
        RecordingDevice device;
        QPainter painter(&device);
        p.c.draw(&painter, QPalette(), &device);
        QCOMPARE(texts(device.ops()), (QStringList{"0", "1", "7"}));
    }

    void outlinePointSequences()
    {
        PlacedCharacter p;
        p.font.points = PointList();
        p.font.points.add(12, 0, 0).add(14, 10, 10).add(13, 20, 0);  // one control
        // Three controls in a row fit no curve either, since a curve takes exactly two between its
        // end points; this gives the second warning.
        p.font.points.add(14, 30, 0).add(14, 40, 0).add(14, 50, 0).add(13, 60, 0);
        // Type 15 serves as an end point like 13, so the two controls between 70 and 100 form the
        // one valid curve.
        p.font.points.add(15, 70, 0).add(14, 80, 0).add(14, 90, 0).add(15, 100, 0);
        p.c.setGlyphIndex(2);
        p.c.updateOutline();
        RecordingDevice device;
        QPainter painter(&device);
        QZYVPaintContext pc = p.c.paintContext();
        pc.painter = &painter;
        // drawOutlinePoints() is called directly here and takes its painter from the context,
        // which draw() would otherwise fill in.
        p.c.setPaintContext(pc);
        MessageCapture capture;
        p.c.drawOutlinePoints();
        const QString bad =
            QStringLiteral("[WARNING] Invalid sequence of bezier points in glyph 2.");
        QCOMPARE(capture.lines(), (QStringList{bad, bad}));
        QCOMPARE(device.ops().size(), 1);
        // The bad pieces are skipped: a move, lines to 60 and 70, one curve.
        const QPainterPath got = device.ops().at(0).path;
        // A curve counts as three path elements, so one move, two lines and one curve make 6.
        // Element 5 is the curve's end, glyph (100, 0), at painter (200, 500).
        QCOMPARE(got.elementCount(), 6);
        QCOMPARE(QPointF(got.elementAt(5)), QPointF(200, 500));
    }

    void selectionsCycleThePenStyle()
    {
        PlacedCharacter p;
        QZYVPaintContext pc = p.c.paintContext();
        pc.penWidth = 1;
        pc.unitsPerPointY = 1;
        p.c.setPaintContext(pc);
        p.c.updateOutline();
        p.c.outline()->selection().addRange({1, 1});
        // The further selections are kept in the glyph record, which has to exist before it is
        // used below.
        p.c.ensureGlyphRecord(false);
        QZYVOutlineSelection a, b, c;
        a.addRange({5, 5});
        b.addRange({6, 6});
        c.addRange({7, 7});
        // The record holds addresses of these local selections, so they must stay alive until the
        // drawing is done.
        p.c.glyphRecord()->selections << &a << &b << &c;
        RecordingDevice device;
        QPainter painter(&device);
        pc = p.c.paintContext();
        pc.painter = &painter;
        p.c.setPaintContext(pc);
        p.c.drawSelection();
        // Each marker is a 4 by 4 square centred on its point: point 1 at glyph (400, 0) maps to
        // (500, 500), so its square starts at (498, 498). The own selection comes first, then the
        // record's in list order.
        const Expected want{{"rect", {498, 498, 4, 4}},
                            {"rect", {598, 498, 4, 4}},
                            {"rect", {698, 498, 4, 4}},
                            {"rect", {698, 398, 4, 4}}};
        const QVector<PaintOp> &got = device.ops();
        QVERIFY2(got.size() == want.size(), qPrintable(opsText(got)));
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(got[i].kind == want[i].first && sameNumbers(got[i].v, want[i].second),
                     qPrintable(opsText(got)));
        // The own selection in the selection pen (2 pt), then each further
        // one with the style stepped: dash, dot, solid again.
        QCOMPARE(got[0].pen.color(), p.c.viewSettings().colors[17]);
        QCOMPARE(got[0].pen.widthF(), 2.0);
        QCOMPARE(got[0].brush.style(), Qt::NoBrush);
        const Qt::PenStyle styles[4] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::SolidLine};
        // The style returns to solid at the third further selection, so the styles repeat when
        // there are more of them.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(got[i].pen.style(), styles[i]);
        QCOMPARE(got[3].pen.widthF(), 2.0);

        // A font of images has no outline: no selection is drawn.
        PlacedCharacter images(0);
        images.c.updateOutline();
        QVERIFY(!images.c.outline());
        QZYVPaintContext ipc = images.c.paintContext();
        ipc.painter = &painter;
        images.c.setPaintContext(ipc);
        // Empties the log of the first character, so the final check sees only what the second one
        // draws.
        device.ops().clear();
        images.c.drawSelection();
        QVERIFY(device.ops().isEmpty());
    }

    void stemDisplayFollowsTheGuideFlags()
    {
        // The stem bits hand the drawing to the outline's stem view (two
        // 100-wide bars); without them no stem label is drawn.
        QStringList labels[2];
        for (int i = 0; i < 2; ++i) {
            PlacedCharacter p;
            // The outline is read on demand, so the points can still be exchanged here, before
            // updateOutline().
            p.font.points = barsGlyph();
            // The settings are copied, changed and handed back whole.
            QZYVCharViewSettings s = p.c.viewSettings();
            s.guideFlags = i == 0 ? 0 : 0x100;
            p.c.setViewSettings(s);
            p.c.updateOutline();
            RecordingDevice device;
            QPainter painter(&device);
            p.c.draw(&painter, QPalette(), &device);
            labels[i] = texts(device.ops());
        }
        QVERIFY(!labels[0].contains(QStringLiteral("100")));
        QVERIFY(labels[1].contains(QStringLiteral("100")));
    }
    void everyElementAtOnce()
    {
        // All show and guide flags with a glyph record, a reference path, a
        // selection and guide points: each element draws within the pass.
        PlacedCharacter p;
        QZYVCharViewSettings s = p.c.viewSettings();
        // Every show flag except monochrome.
        s.showFlags = 0xffffffffu & ~0x80000u;
        s.guideFlags = 0x3fff;
        p.c.setViewSettings(s);
        p.c.updateOutline();
        // Needs the current outline, so it comes after updateOutline(). The record is dereferenced
        // in the next step and has to exist by then.
        p.c.storeReferencePath(false);
        QZYVGlyphGuideRecord *record = p.c.glyphRecord();
        // The count tells how many entries of xs and ys are valid, so it has to match the two
        // points filled in below.
        record->count = 2;
        record->xs[0] = 10, record->ys[0] = 20, record->xs[1] = 30, record->ys[1] = 40;
        QZYVOutlineSelection extra;
        extra.addRange({0, 2});
        record->selections << &extra;
        p.c.outline()->selection().addRange({5, 8});
        p.c.addMark(1, 2, 3, 4);
        RecordingDevice device;
        QPainter painter(&device);
        p.c.draw(&painter, QPalette(), &device);
        // Only a lower limit: this pass checks that the elements can be drawn together, while the
        // exact numbers are checked by the tests for single elements.
        QVERIFY(device.ops().size() > 20);
        QVERIFY(texts(device.ops()).contains(QStringLiteral("2")));
        bool ok = false;
        const QRectF sel = p.c.selectionRect(false, &ok);
        QVERIFY(ok);
        // Points 5 to 8 are the square from glyph (500, 0) to (600, 100), which maps to x 600 to
        // 700 and y 400 to 500. The further selection includes point 1 at painter x 500 and does
        // not widen the result.
        QCOMPARE(sel, QRectF(600, 400, 100, 100));
    }
};

GW_QZYV_TEST_MAIN(CharacterDrawTest)
#include "tst_characterdraw.moc"
