// Overlay painting: guides, em square, grid and guideline list drawn from the
// guideline record, the em extent, the option setters and the line clipping.
#include "app/qzyvtestmain.h"
#include "model/paint/qzyvguidesettings.h"
#include "model/paint/qzyvpaintcontext.h"
#include "recordingpaintdevice.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// A 1000-unit em, baseline 0, descender -200, ascender 800, box 0..500 by
// -10..700, advance 0..600.  Visible area in glyph units: -500..1500 by
// -700..1300.
struct Metrics
{
    // The visible area follows from these: half an em is added around the em, so the left edge is
    // 0 - 500 and the bottom -200 - 500. A test that changes em or descender moves the area as
    // well.
    double em = 1000, baseline = 0, descender = -200, ascender = 800;
    double boxLeft = 0, boxRight = 500, advanceLeft = 0, advanceRight = 600;
    double boxBottom = -10, boxTop = 700, advanceTop = 0, advanceBottom = 0;
};

// One glyph unit is `scale` painter units; y points down.
QZYVPaintContext context(double scale, double pixel = 1.0)
{
    QZYVPaintContext pc;
    pc.scaleX = scale;
    // The sign flip puts glyph height 700 at painter y -700, which is why expected y values below
    // have the opposite sign of the glyph coordinates. Offsets and units keep their defaults.
    pc.scaleY = -scale;
    pc.pixelSizeX = pc.pixelSizeY = pixel;
    return pc;
}

enum Painter { Grid, Horizontal, Vertical, Em, Guidelines };

QVector<PaintOp> paint(const QZYVGuideSettings &g, Painter which, const QZYVPaintContext &pc,
                       const Metrics &m = Metrics())
{
    RecordingDevice device;
    QPainter p(&device);
    // The painters share one signature, so a member pointer is enough to choose between them. All
    // the metrics are doubles, so two swapped arguments would still compile and only show up as
    // wrong coordinates.
    auto call = [&](auto fn) {
        (g.*fn)(&p, pc, m.em, m.baseline, m.descender, m.ascender, m.boxLeft, m.boxRight,
                m.advanceLeft, m.advanceRight, m.boxBottom, m.boxTop, m.advanceTop,
                m.advanceBottom);
    };
    switch (which) {
    case Grid: call(&QZYVGuideSettings::paintGrid); break;
    case Horizontal: call(&QZYVGuideSettings::paintHorizontalGuides); break;
    case Vertical: call(&QZYVGuideSettings::paintVerticalGuides); break;
    case Em: call(&QZYVGuideSettings::paintEmSquare); break;
    case Guidelines: call(&QZYVGuideSettings::paintGuidelines); break;
    }
    // Ends painting before the record is read, while the device is still alive.
    p.end();
    return device.ops();
}

int countLines(const QVector<PaintOp> &ops, bool horizontal)
{
    int n = 0;
    // The numbers of a line are x1, y1, x2, y2. A line whose ends differ in y at all counts as
    // vertical, a slanted one included, so the counts suit upright grids only.
    for (const PaintOp &op : ops)
        if (op.kind == QLatin1String("line") && (op.v[1] == op.v[3]) == horizontal)
            ++n;
    return n;
}

QZYVGridOptions gridOptions(const QZYVGuideSettings &g)
{
    QZYVGridOptions o;
    // The record keeps the options as raw storage, hence the byte copy. The result is a separate
    // copy: a change to it reaches the settings only through setGridOptions().
    std::memcpy(&o, g.record().display_options, sizeof o);
    return o;
}

} // namespace

class GuideSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void defaultsDrawAdvanceEdgesEmSquareAndTenByTenGrid()
    {
        QZYVGuideSettings g;
        const QZYVPaintContext pc = context(1.0);
        // The lines stand at the advance edges 0 and 600 and run upward, from the area bottom at
        // glyph -700 (painter 700) to its top at 1300 (painter -1300).
        QVector<PaintOp> v = paint(g, Vertical, pc);
        QCOMPARE(v.size(), 2);
        QVERIFY2(sameNumbers(v[0].v, {0, 700, 0, -1300}), qPrintable(describe(v[0])));
        QVERIFY2(sameNumbers(v[1].v, {600, 700, 600, -1300}), qPrintable(describe(v[1])));

        // The four sides of the em square. The first is the left one, from the descender -200 up
        // to the ascender 800, the second the top edge across the 1000 units.
        QVector<PaintOp> em = paint(g, Em, pc);
        QCOMPARE(em.size(), 4);
        QVERIFY(sameNumbers(em[0].v, {0, 200, 0, -800}));
        QVERIFY(sameNumbers(em[1].v, {0, -800, 1000, -800}));

        // Lines every 100 units over the area, anchored at the advance and baseline.
        QVector<PaintOp> grid = paint(g, Grid, pc);
        // The area is 2000 units each way, so steps of 100 give 2000 / 100 + 1 = 21 lines, both
        // borders included.
        QCOMPARE(countLines(grid, true), 21);
        QCOMPARE(countLines(grid, false), 21);
        QVERIFY(sameNumbers(grid.first().v, {-500, 700, 1500, 700}));

        QVERIFY(paint(g, Horizontal, pc).isEmpty());
        QVERIFY(paint(g, Guidelines, pc).isEmpty());
    }

    void gridLineCounts_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("pixel");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        // An em 25 pixels wide in ten parts: 2.5-pixel steps, not drawn.
        QTest::newRow("2.5 px skipped") << 0.025 << 1.0 << 2 << 0 << 0 << 0;
        // 1000 units * 0.03 / 10 parts is exactly 3 pixels a step, which is enough; the number of
        // lines then depends on the glyph units only, not on the scale. The step of 0 shows that
        // mode 2 does not use it.
        QTest::newRow("3 px drawn") << 0.03 << 1.0 << 2 << 0 << 21 << 21;
        // 2000 / 50 + 1 = 41 lines each way.
        QTest::newRow("unit steps of 50") << 1.0 << 1.0 << 1 << 50 << 41 << 41;
        // Without a pixel size the distance check cannot reject the grid, so a step of 0 has to be
        // caught by itself; a loop advancing by 0 would not end.
        QTest::newRow("zero step, no pixel size") << 1.0 << 0.0 << 1 << 0 << 0 << 0;
        // 2000 lines a direction with no pixel size to judge by: still drawn.
        QTest::newRow("dense but bounded") << 1.0 << 0.0 << 1 << 1 << 2001 << 2001;
    }
    void gridLineCounts()
    {
        QFETCH(double, scale);
        QFETCH(double, pixel);
        QFETCH(int, mode);
        QFETCH(int, step);
        QZYVGuideSettings g;
        // Starts from the default options, so the fields not set here, such as the ten divisions,
        // keep their defaults.
        QZYVGridOptions o = gridOptions(g);
        o.mode = mode;
        o.stepX = o.stepY = step;
        g.setGridOptions(o);
        QVector<PaintOp> ops = paint(g, Grid, context(scale, pixel));
        QTEST(countLines(ops, true), "horizontal");
        QTEST(countLines(ops, false), "vertical");
    }

    void gridTooDenseIsSkippedAndZeroScaleDrawsNothing()
    {
        QZYVGuideSettings g;
        QZYVGridOptions o = gridOptions(g);
        o.mode = 1;
        o.stepX = o.stepY = 1;
        g.setGridOptions(o);
        Metrics huge;
        huge.em = 100000;  // 200000 lines each way
        // The pixel size of 0 rules out the distance check, so it is the number of lines that
        // stops the grid. The limit lies above the 2001 lines of the "dense but bounded" row.
        QVERIFY(paint(g, Grid, context(1.0, 0.0), huge).isEmpty());

        QZYVGuideSettings d;
        QZYVPaintContext pc = context(1.0);
        // Each pass zeroes one field in a fresh copy of the context. The default settings do draw
        // a grid, advance edges and an em square at this scale, so an empty result is due to that
        // field alone.
        for (double QZYVPaintContext::*f :
             {&QZYVPaintContext::scaleX, &QZYVPaintContext::scaleY, &QZYVPaintContext::unitsX,
              &QZYVPaintContext::unitsY}) {
            QZYVPaintContext z = pc;
            z.*f = 0.0;
            QVERIFY(paint(d, Grid, z).isEmpty());
            QVERIFY(paint(d, Vertical, z).isEmpty());
            QVERIFY(paint(d, Em, z).isEmpty());
        }
    }

    void gridStartAtAreaBottomAndInEmSquare()
    {
        QZYVGuideSettings g;
        QZYVGridOptions o = gridOptions(g);
        o.startY = 2;
        o.stepY = 0;
        g.setGridOptions(o);
        // Area bottom at glyph -700 is painter 700: the first line lies there.
        Metrics m;
        m.descender = -250;  // area bottom -750, not a multiple of the step
        QVector<PaintOp> ops = paint(g, Grid, context(1.0), m);
        // The first line lies on the area bottom, glyph -750. Anchored at the baseline, lines
        // would fall on multiples of 100 and the lowest would be at -700.
        QVERIFY2(sameNumbers(ops.first().v, {-500, 750, 1500, 750}), qPrintable(describe(ops.first())));

        o.startY = 1;
        o.inEmSquare = 1;
        // The setter returns whether anything changed, so the same options a second time give
        // false.
        QVERIFY(g.setGridOptions(o));
        QVERIFY(!g.setGridOptions(o));
        ops = paint(g, Grid, context(1.0));
        // Now the lines cover only the em square: 1000 / 100 + 1 = 11 each way.
        QCOMPARE(countLines(ops, true), 11);
        QCOMPARE(countLines(ops, false), 11);
    }

    void slantAndInnerBox()
    {
        QZYVGuideSettings g;
        g.record().display_angle = 12.0f;
        g.record().display_words[1] = 1;  // inner box
        const QZYVPaintContext pc = context(1.0);
        QVector<PaintOp> v = paint(g, Vertical, pc);
        QCOMPARE(v.size(), 2);
        // About 0.2126 units sideways for each unit of height. The left edge, upright at x 0, then
        // runs from x 148.8 at the bottom to x -276.3 at the top, so in these coordinates a
        // positive angle leans the upper end to the left, pivoting on the baseline.
        const double shift = std::tan(12.0 * 3.141592653589793 / 180.0);
        // Bottom end 700 below the baseline, top end 1300 above it.
        QVERIFY2(sameNumbers(v[0].v, {shift * 700, 700, shift * -1300, -1300}),
                 qPrintable(describe(v[0])));

        // Back to upright, as the slant would shift the expected corners of the boxes.
        g.record().display_angle = 0.0f;
        QVector<PaintOp> em = paint(g, Em, pc);
        // Four sides of the em square first, then four of the inner box, so index 4 is the left
        // side of the inner box: from -200 + 50 up to 800 - 50 in glyph units.
        QCOMPARE(em.size(), 8);
        // Inner box inset by 50 units on every side.
        QVERIFY2(sameNumbers(em[4].v, {50, 150, 50, -750}), qPrintable(describe(em[4])));
        QVERIFY(sameNumbers(em[5].v, {50, -750, 950, -750}));
    }

    void verticalGuideSlots()
    {
        QZYVGuideSettings g;
        // These two flags draw the advance edges by default; with them off, only the position
        // slots can give vertical lines.
        g.record().display_flags[0] = g.record().display_flags[1] = 0;
        // INT_MAX marks an empty slot, while INT_MAX - 1 is an ordinary position and is drawn,
        // hence the single line. The scale of 1e-9 brings that position to about 2.1 painter
        // units.
        g.record().display_positions[0] = INT_MAX;
        g.record().display_positions[1] = INT_MAX - 1;
        g.record().heights[3] = 250;
        QVector<PaintOp> v = paint(g, Vertical, context(1e-9, 0.0));
        QCOMPARE(v.size(), 1);
        QVector<PaintOp> h = paint(g, Horizontal, context(1.0));
        QCOMPARE(h.size(), 1);
        QVERIFY(sameNumbers(h[0].v, {-500, -250, 1500, -250}));
    }

    void optionSetters()
    {
        QZYVGuideSettings g;
        // Filled from the record itself, so that each setter sees a difference only in the field
        // changed here.
        QZYVGuideOptions o;
        std::memcpy(o.switches, g.record().display_flags, sizeof o.switches);
        std::memcpy(o.verticalGuides, g.record().display_positions, sizeof o.verticalGuides);
        std::memcpy(o.emSquare, g.record().display_words, sizeof o.emSquare);
        o.slantAngle = g.record().display_angle;
        o.emSquare[1] = 1;
        // The em square words are not the business of this setter: it reports no change and leaves
        // the word at 0. setEmSquareOptions() takes the word over, and the angle in turn goes
        // through setGuideOptions().
        QVERIFY(!g.setGuideOptions(o));
        QCOMPARE(g.record().display_words[1], 0);
        QVERIFY(g.setEmSquareOptions(o));
        QCOMPARE(g.record().display_words[1], 1);
        o.slantAngle = 5.0f;
        QVERIFY(g.setGuideOptions(o));
        QCOMPARE(g.record().display_angle, 5.0f);

        QZYVGridOptions a = gridOptions(g), b = a;
        // Copies the second argument into the first and returns whether they differed.
        QVERIFY(!QZYVGuideSettings::assignGridOptions(a, b));
        b.divisionsX = 4;
        QVERIFY(QZYVGuideSettings::assignGridOptions(a, b));
        QCOMPARE(a.divisionsX, 4);
    }

    void guidelineListIsCopiedAndCompared()
    {
        QZYVGuideSettings g;
        char_guideline e[2];
        std::memset(e, 0, sizeof e);
        e[0].type = GUIDE_HORIZONTAL;
        e[0].line.value = 100;
        e[1].type = GUIDE_VERTICAL;
        e[1].line.value = 40;
        QVERIFY(g.setGuidelines(2, e));
        QVERIFY(!g.setGuidelines(2, e));
        // The source here is the record's own array. The call has to compare before it releases or
        // overwrites the old list, or it would read its input after destroying it.
        QVERIFY(!g.setGuidelines(g.record().count, g.record().items));
        QVector<PaintOp> ops = paint(g, Guidelines, context(1.0));
        QCOMPARE(ops.size(), 2);
        QVERIFY(sameNumbers(ops[0].v, {-500, -100, 1500, -100}));
        // A vertical guideline is drawn from the top down, the reverse of the lines from
        // paintVerticalGuides().
        QVERIFY(sameNumbers(ops[1].v, {40, -1300, 40, 700}));
        QVERIFY(g.setGuidelines(0, nullptr));
        QCOMPARE(g.record().count, 0u);
    }

    void diagonalAndParabolicGuidelines()
    {
        QZYVGuideSettings g;
        char_guideline e[3];
        std::memset(e, 0, sizeof e);
        // The middle is x (-500 + 1500) / 2 = 500 and y (-700 + 1300) / 2 = 300. With its other
        // fields 0 the line is flat.
        e[0].type = GUIDE_DIAGONAL;  // through the middle of the area, flat
        e[0].diagonal.x = 500;
        e[0].diagonal.y = 300;
        e[1].type = GUIDE_DIAGONAL;  // far outside the area
        e[1].diagonal.x = 500;
        e[1].diagonal.y = 90000;
        // The two tangents belong to the curve: y = x^2 / 400 has slope x / 200, which is 0 at x =
        // 0 and 1 at x = 200.
        e[2].type = GUIDE_PARABOLIC;  // y = x^2 / 400 through (0,0) and (200,100)
        e[2].parabola = {0, 0, 0, 1, 200, 100, 1, 1};
        g.setGuidelines(3, e);
        QVector<PaintOp> ops = paint(g, Guidelines, context(1.0));
        // One line for the flat diagonal, none for the one at 90000, and 142 pieces for the
        // parabola.
        QCOMPARE(ops.size(), 1 + 142);
        QVERIFY2(sameNumbers(ops[0].v, {-500, -300, 1500, -300}), qPrintable(describe(ops[0])));
        // The walk starts at t = -3: x = -600, y = 900.
        QVERIFY2(sameNumbers(ops[1].v.mid(0, 2), {-600, -900}, 1e-2), qPrintable(describe(ops[1])));

        e[2].parabola.end_dy = 0;  // parallel tangents: nothing
        g.setGuidelines(3, e);
        // Only the flat diagonal is left: with both tangents flat they never cross, so no parabola
        // is defined.
        QCOMPARE(paint(g, Guidelines, context(1.0)).size(), 1);
    }

    void emExtent_data()
    {
        QTest::addColumn<bool>("useBox");
        QTest::addColumn<int>("squareSize");
        QTest::addColumn<double>("scaleX");
        QTest::addColumn<double>("unitsX");
        QTest::addColumn<double>("extent");
        // The em of 1000 units at half a painter unit a unit.
        QTest::newRow("em") << false << 800 << 0.5 << 1.0 << 500.0;
        QTest::newRow("square of the box") << true << 800 << 0.5 << 1.0 << 400.0;
        QTest::newRow("box without a square") << true << 0 << 0.5 << 1.0 << 500.0;
        QTest::newRow("box with a negative square") << true << -5 << 0.5 << 1.0 << 500.0;
        // The result is size * scaleX / unitsX, here 1000 * 2000 / 1000.
        QTest::newRow("units per em") << false << 0 << 2000.0 << 1000.0 << 2000.0;
        // The sign of the scale is kept, 800 * -0.5, so callers can get a negative extent.
        QTest::newRow("mirrored") << true << 800 << -0.5 << 1.0 << -400.0;
        // A unit count of 0 gives 0 instead of a division by zero.
        QTest::newRow("no units") << true << 800 << 0.5 << 0.0 << 0.0;
    }
    void emExtent()
    {
        QFETCH(bool, useBox);
        QFETCH(int, squareSize);
        QFETCH(double, scaleX);
        QFETCH(double, unitsX);
        QZYVGuideSettings g;
        g.record().display_words[2] = squareSize;
        QZYVPaintContext pc = context(1.0);
        pc.scaleX = scaleX;
        pc.unitsX = unitsX;
        QTEST(g.emExtent(pc, useBox, 1000), "extent");
    }

    void clipLineToRect_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("angle");
        QTest::addColumn<QVector<double>>("points");  // x1 y1 x2 y2 ...
        const double pi = 3.141592653589793;
        // Rectangle left 0, right 100, top 0, bottom 50.
        QTest::newRow("flat through middle") << 50.0 << 25.0 << 0.0 << QVector<double>{0, 25, 100, 25};
        // Lines leaving through bottom and top report the bottom point first; those leaving
        // through the sides report the left point first.
        QTest::newRow("upright") << 30.0 << 25.0 << pi / 2
                                 << QVector<double>{30, 50, 30, 0};
        // The corner (0, 0) lies on the left and the top edge but must come out as one point. Here
        // y grows downward, so a positive angle runs down to the right.
        QTest::newRow("45 degrees through a corner") << 0.0 << 0.0 << pi / 4
                                                     << QVector<double>{50, 50, 0, 0};
        QTest::newRow("outside") << 50.0 << 200.0 << 0.0 << QVector<double>{};
        // From the middle to the bottom is 25, and 25 / tan(60 degrees) is 14.43, so the points
        // are at x 50 + 14.43 and 50 - 14.43.
        QTest::newRow("steep, leaves by bottom and top") << 50.0 << 25.0 << pi / 3
                                                         << QVector<double>{64.433756729740646, 50,
                                                                            35.566243270259354, 0};
        // Half the width times tan(0.1) is 5.017, so the sides are met at y 25 - 5.017 and 25 +
        // 5.017.
        QTest::newRow("shallow, leaves by the sides") << 50.0 << 25.0 << 0.1
                                                      << QVector<double>{0, 19.9832664, 100, 30.0167336};
    }
    void clipLineToRect()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, angle);
        QFETCH(QVector<double>, points);
        // Preset so that the failure message prints defined numbers when fewer than two points are
        // returned.
        double xs[2] = {0, 0}, ys[2] = {0, 0};
        const int n = QZYVGuideSettings::clipLineToRect(0, 100, 0, 50, x, y, angle, xs, ys);
        QCOMPARE(n, points.size() / 2);
        QVector<double> got;
        for (int i = 0; i < n; ++i)
            got << xs[i] << ys[i];
        QVERIFY2(sameNumbers(got, points, 1e-5),
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(xs[0]).arg(ys[0]).arg(xs[1]).arg(ys[1])));
    }
};

GW_QZYV_TEST_MAIN(GuideSettingsTest)
#include "tst_guidesettings.moc"
