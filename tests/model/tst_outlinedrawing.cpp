// Outline drawing on a recording paint device: marker geometry and pens,
// Pelion marks under a flipped y axis, handle lines, pieces between two
// points, marks at positions, contour path sets and value labels.
#include "model/glyphs/qzyvoutlineservices.h"
#include "app/qzyvtestmain.h"
#include "model/glyphs/qzyvbezieroutline.h"
#include "model/glyphs/qzyvoutlinedrawing.h"
#include "model/glyphs/qzyvoutlinefactory.h"
#include "model/glyphs/qzyvoutlinepaths.h"
#include "model/paint/qzyvpaintcontext.h"
#include "model/glyphs/qzyvpelionoutline.h"
#include "outline/point_detail.h"
#include "outlinetesthelpers.h"
#include "prefs/qzyvcharviewsettings.h"
#include "prefs/qzyvglypheditoruisettingsobject.h"
#include "recordingpaintdevice.h"

#include <memory>

namespace {

// Glyph y upward, painter y downward, one glyph unit per painter unit.
QZYVPaintContext flippedContext(double w, QPainter *painter)
{
    QZYVPaintContext pc;
    // The flip is stored before updateDirections(), which takes no arguments and so can only see a
    // negative scaleY that is already in the context.
    pc.scaleY = -1;
    pc.updateDirections();
    pc.penWidth = w;
    // The context keeps a plain pointer, so the painter has to outlive it; the tests declare the
    // painter first.
    pc.painter = painter;
    return pc;
}

QString opsText(const QVector<PaintOp> &ops)
{
    QStringList l;
    for (const PaintOp &op : ops)
        l << describe(op);
    return l.join(QStringLiteral(" | "));
}

// Compares kind, numbers and order of the recorded ops. On failure QVERIFY2 returns from this
// helper only, so the calling test carries on with the failure already noted.
void expectOps(const QVector<PaintOp> &ops, const QList<QPair<QString, QVector<double>>> &want)
{
    // The sizes are compared first so that want[i] stays in range in the loop, and the message
    // lists the full recording instead of two bare counts.
    QVERIFY2(ops.size() == want.size(), qPrintable(opsText(ops)));
    for (int i = 0; i < ops.size(); ++i) {
        QVERIFY2(ops[i].kind == want[i].first && sameNumbers(ops[i].v, want[i].second, 1e-5),
                 qPrintable(QString::number(i) + QStringLiteral(": ") + opsText(ops)));
    }
}

// Deletes the temporary character before returning, so the tests rely on the outline not pointing
// into it. They go on to call drawing, locate and character() on the result.
std::unique_ptr<QZYVOutline> outlineOf(const PointList &p, int kind)
{
    rws_char *c = makeChar(p, kind);
    std::unique_ptr<QZYVOutline> o(createOutline(c));
    rws_char_delete(&c);
    return o;
}

// A name without commas is needed because QFETCH is a macro: the comma inside QPair<QString,
// QVector<double>> would be read as separating macro arguments.
typedef QList<QPair<QString, QVector<double>>> Expected;

} // namespace

class OutlineDrawingTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before each test function and each data row, so a test that changes
    // Flags does not affect the next one. With Flags 3, corners are filled and control points
    // round; with 0, corners are only outlined and control points square.
    void init()
    {
        uiSettingsInstance.loaded = true;
        uiSettingsInstance.prefs.Flags = 3;
    }

    // Expected lines for a point at the origin and pen width 1. The tangent (0.6, 0.8) has the
    // right-hand normal (0.8, -0.6) in glyph units, which the flipped y axis turns into (0.8, 0.6)
    // on the painter. The marks are measured along that normal.
    void pelionMarks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("tx");
        QTest::addColumn<double>("ty");
        QTest::addColumn<double>("turn");
        QTest::addColumn<Expected>("lines");
        // The line runs from 2 to 7 pen widths along the normal: 2 * (0.8, 0.6) = (1.6, 1.2) and 7
        // * (0.8, 0.6) = (5.6, 4.2).
        QTest::newRow("corner, turn +1")
            << 13 << 0.6 << 0.8 << 1.0 << Expected{{"line", {1.6, 1.2, 5.6, 4.2}}};
        // A negative turn puts the same line on the other side of the contour, so all four numbers
        // change sign.
        QTest::newRow("corner, turn -1")
            << 13 << 0.6 << 0.8 << -1.0 << Expected{{"line", {-1.6, -1.2, -5.6, -4.2}}};
        // A shorter line, from 1 to 3 pen widths along the normal.
        QTest::newRow("control") << 14 << 0.6 << 0.8 << 1.0
                                 << Expected{{"line", {0.8, 0.6, 2.4, 1.8}}};
        // Two arms open from one width out on the normal. They end 6 widths out and 2 widths to
        // either side along the tangent: (4.8, 3.6) + (1.2, -1.6) = (6.0, 2.0) and (4.8, 3.6) -
        // (1.2, -1.6) = (3.6, 5.2).
        QTest::newRow("tangent") << 15 << 0.6 << 0.8 << 1.0
                                 << Expected{{"line", {0.8, 0.6, 6.0, 2.0}},
                                             {"line", {0.8, 0.6, 3.6, 5.2}}};
        // With tangent (1, 0) the normal points down the painter's y axis. The stem covers 1 to 6
        // on it, the pointer goes 7.5 along the tangent, and the cross-bar sits at 6.5, reaching 1
        // to each side.
        QTest::newRow("start") << 12 << 1.0 << 0.0 << 1.0
                               << Expected{{"line", {0, 1, 0, 6}},
                                           {"line", {0, 6, 7.5, 6}},
                                           {"line", {6.5, 5, 6.5, 7}}};
        // A kind without a Pelion mark draws nothing, yet the call still has to return 0.
        QTest::newRow("other kind") << 101 << 1.0 << 0.0 << 1.0 << Expected{};
    }

    void pelionMarks()
    {
        QFETCH(int, kind);
        QFETCH(double, tx);
        QFETCH(double, ty);
        QFETCH(double, turn);
        QFETCH(Expected, lines);
        RecordingDevice device;
        QPainter painter(&device);
        QZYVPaintContext pc = flippedContext(1, &painter);
        QZYVCharViewSettings settings;
        // The last member is the mark width; it matches the context's pen width here, so the row
        // numbers can be read as multiples of 1.
        QZYVPelionPieceRecord record = {&painter, &pc, &settings, 1.0f};
        QCOMPARE(drawPelionPiece(&record, 0, 0, kind, 0, 0, float(tx), float(ty), 1, 0,
                                 float(turn)),
                 0);
        expectOps(device.ops(), lines);
        // The row without lines records no op, so at(0) may only be reached for the other rows.
        if (!lines.isEmpty()) {
            // Colour index by kind: 12 uses 3, 13 uses 4, 14 uses 6, and the remaining case, 15,
            // uses 5.
            const int colour = kind == 12 ? 3 : kind == 13 ? 4 : kind == 14 ? 6 : 5;
            QCOMPARE(device.ops().at(0).pen.color(), settings.colors[colour]);
        }
    }

    // Repeats a corner mark, which would otherwise give a line, with one input missing at a time:
    // zero width, no settings, no record. Each call must return without drawing.
    void pelionMarksNeedAllInputs()
    {
        RecordingDevice device;
        QPainter painter(&device);
        QZYVPaintContext pc = flippedContext(1, &painter);
        QZYVCharViewSettings settings;
        QZYVPelionPieceRecord noWidth = {&painter, &pc, &settings, 0.0f};
        drawPelionPiece(&noWidth, 0, 0, 13, 0, 0, 1, 0, 1, 0, 1);
        QZYVPelionPieceRecord noSettings = {&painter, &pc, nullptr, 1.0f};
        drawPelionPiece(&noSettings, 0, 0, 13, 0, 0, 1, 0, 1, 0, 1);
        drawPelionPiece(nullptr, 0, 0, 13, 0, 0, 1, 0, 1, 0, 1);
        QVERIFY(device.ops().isEmpty());
    }

    // Boxes are centred on the mapped point. Corner and control reach w to each side, so 10 - 2.5
    // = 7.5 and the side is 5; a start point reaches 2w, giving 5 and 10. In the aligned rows e
    // takes the place of w, so the corner begins at 10 - 3 = 7.
    void markerGeometry_data()
    {
        QTest::addColumn<double>("pixel");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("kind");
        QTest::addColumn<Expected>("ops");
        QTest::addColumn<bool>("integer");
        // Point (10, 20) maps to (10, -20); w = 2.5.
        QTest::newRow("corner") << 0.5 << 3 << 13 << Expected{{"rect", {7.5, -22.5, 5, 5}}} << false;
        QTest::newRow("control, round") << 0.5 << 3 << 14
                                        << Expected{{"ellipse", {7.5, -22.5, 5, 5}}} << false;
        QTest::newRow("control, square") << 0.5 << 0 << 14
                                         << Expected{{"rect", {7.5, -22.5, 5, 5}}} << false;
        QTest::newRow("start") << 0.5 << 3 << 12 << Expected{{"rect", {5, -25, 10, 10}}} << false;
        // An unlisted kind falls back to the start point's larger square.
        QTest::newRow("unknown kind") << 0.5 << 3 << 7 << Expected{{"rect", {5, -25, 10, 10}}}
                                      << false;
        // The cross reaches 4w = 10 to each side of the point and the circle has radius 2w = 5.
        // The aligned row below uses Flags 0 and still expects an ellipse, so this circle does not
        // follow the control point setting.
        QTest::newRow("position") << 0.5 << 3 << 101
                                  << Expected{{"line", {0, -20, 20, -20}},
                                              {"line", {10, -30, 10, -10}},
                                              {"ellipse", {5, -25, 10, 10}}}
                                  << false;
        // Pixel-aligned: e = 3.
        QTest::newRow("corner, pixels") << 1.0 << 3 << 13 << Expected{{"rect", {7, -23, 6, 6}}}
                                        << true;
        QTest::newRow("start, pixels") << 1.0 << 3 << 12 << Expected{{"rect", {4, -26, 12, 12}}}
                                       << true;
        QTest::newRow("control, pixels") << 1.0 << 3 << 14
                                         << Expected{{"ellipse", {7, -23, 6, 6}}} << true;
        QTest::newRow("position, pixels") << 1.0 << 0 << 101
                                          << Expected{{"line", {-2, -20, 22, -20}},
                                                      {"line", {10, -32, 10, -8}},
                                                      {"ellipse", {4, -26, 12, 12}}}
                                          << true;
    }

    void markerGeometry()
    {
        QFETCH(double, pixel);
        QFETCH(int, flags);
        QFETCH(int, kind);
        QFETCH(Expected, ops);
        QFETCH(bool, integer);
        uiSettingsInstance.prefs.Flags = flags;
        RecordingDevice device;
        QPainter painter(&device);
        QZYVPaintContext pc = flippedContext(2.5, &painter);
        // The pixel size selects the mode: at 0.5 the fractional coordinates are kept, at 1 the
        // marker is drawn on whole pixels.
        pc.pixelSizeX = pc.pixelSizeY = pixel;
        drawPointMarker(&painter, pc, 10, 20, kind);
        expectOps(device.ops(), ops);
        // Equal numbers alone would not show which mode was used, so the integer flag is checked
        // on each op as well.
        for (const PaintOp &op : device.ops())
            QCOMPARE(op.integer, integer);
    }

    void cubicPointMarksAndHandles()
    {
        PointList p;
        p.add(12, 0, 0).add(14, 10, 0).add(14, 20, 10).add(13, 20, 20).add(15, 0, 20)
            .add(13, 0, 0);
        auto o = outlineOf(p, RWS_KIND_CUBIC);
        RecordingDevice device;
        QPainter painter(&device);
        // The width 0.5 differs from the context's pen width of 1, so the later check on the
        // corner's pen can tell which of the two outlines the mark.
        painter.setPen(QPen(Qt::black, 0.5));
        QZYVPaintContext pc = flippedContext(1, &painter);
        QZYVCharViewSettings settings;
        o->drawPointMarks(&painter, pc, settings);
        QStringList kinds;
        QList<QVector<double>> handles;
        for (const PaintOp &op : device.ops()) {
            kinds << op.kind;
            // Handles share colour 6 with the control marks, so both the op kind and the colour
            // are needed to pick them out.
            if (op.kind == QLatin1String("line") && op.pen.color() == settings.colors[6])
                handles << op.v;
        }
        // Handles from point 0 to 1 and from 2 to 3, none between 1 and 2.
        QCOMPARE(handles.size(), 2);
        QVERIFY(sameNumbers(handles[0], {0, 0, 10, 0}));
        QVERIFY(sameNumbers(handles[1], {20, -10, 20, -20}));

        // Corner: filled square of side 2w in colour 4; control: a filled,
        // outlined circle in colour 6.
        const PaintOp *corner = nullptr, *control = nullptr;
        // Marks are found by their left edge, the point's x minus w: the corner at x = 20 starts
        // at 19 and the first control point at x = 10 starts at 9. The op kind separates the
        // corner from the second control point, which also has x = 20.
        for (const PaintOp &op : device.ops()) {
            if (op.kind == QLatin1String("rect") && op.v[0] == 19)
                corner = &op;
            if (op.kind == QLatin1String("ellipse") && op.v[0] == 9)
                control = &op;
        }
        QVERIFY(corner && control);
        QVERIFY(sameNumbers(corner->v, {19, -21, 2, 2}));
        QCOMPARE(corner->brush.color(), settings.colors[4]);
        QCOMPARE(corner->pen.color(), settings.colors[4]);
        // Width, cap and join are those of the pen set on the painter above; the mark changes only
        // its colour.
        QCOMPARE(corner->pen.widthF(), 0.5);
        QCOMPARE(corner->pen.capStyle(), Qt::SquareCap);
        QCOMPARE(corner->pen.joinStyle(), Qt::BevelJoin);
        QCOMPARE(control->brush.color(), settings.colors[6]);
        QCOMPARE(control->pen.color(), settings.colors[6]);

        // Flags 0: the corner only outlined, the control a square without pen.
        uiSettingsInstance.prefs.Flags = 0;
        device.ops().clear();
        o->drawPointMarks(&painter, pc, settings);
        // Both pointers referred to entries of the list just cleared, so they are reset before the
        // new search.
        corner = control = nullptr;
        for (const PaintOp &op : device.ops()) {
            // With Flags 0 the control point at (20, 10) is also a rect starting at 19. The loop
            // keeps the last match, so the checks below depend on the corner at (20, 20) being
            // recorded after it.
            if (op.kind == QLatin1String("rect") && op.v[0] == 19)
                corner = &op;
            if (op.kind == QLatin1String("rect") && op.v[0] == 9)
                control = &op;
        }
        QVERIFY(corner && control);
        QCOMPARE(corner->brush.style(), Qt::NoBrush);
        QCOMPARE(control->pen.style(), Qt::NoPen);
        QCOMPARE(control->brush.color(), settings.colors[6]);
    }

    // The classes reach the outline core's locate, Pelion walk and finders.
    void outlineCoreServices()
    {
        PointList square;
        square.add(12, 0, 0).add(13, 100, 0).add(13, 100, 100).add(13, 0, 100).add(13, 0, 0);
        auto cubic = outlineOf(square, RWS_KIND_CUBIC);
        RecordingDevice device;
        QPainter painter(&device);
        QZYVPaintContext pc = flippedContext(1, &painter);
        rwb_location where;
        // The position is passed in painter coordinates, 2 units off the bottom edge and within
        // the tolerance of 5. The result names the point that begins the edge and gives the
        // nearest place on it in glyph units, (50, 0).
        QVERIFY(cubic->locate(pc.map(50, 2), pc, where, 5));
        QCOMPARE(where.point, 0);
        QVERIFY(qAbs(where.x - 50) < 0.01 && qAbs(where.y) < 0.01);
        // The nearest edge is 40 units away, far beyond the tolerance.
        QVERIFY(!cubic->locate(pc.map(50, 40), pc, where, 5));

        // A Pelion circle-like contour: every point of the walk gets a mark.
        PointList round;
        round.add(12, 100, 0).add(14, 0, 100).add(14, -100, 0).add(14, 0, -100).add(14, 100, 0);
        auto pelion = outlineOf(round, RWS_KIND_PELION);
        QZYVCharViewSettings settings;
        // Cleared so that the check below counts only what the Pelion outline draws.
        device.ops().clear();
        pelion->drawPointMarks(&painter, pc, settings);
        QVERIFY(!device.ops().isEmpty());

        // An S-shaped cubic segment has one inflection.
        PointList s;
        // The segment is symmetric about its middle, so the inflection lies at t = 0.5: x = (0 + 3
        // * 100 + 3 * 200 + 300) / 8 = 150 and y = (3 * 100 - 3 * 100) / 8 = 0. The closing
        // straight line adds none.
        s.add(12, 0, 0).add(14, 100, 100).add(14, 200, -100).add(13, 300, 0).add(13, 0, 0);
        auto scurve = outlineOf(s, RWS_KIND_CUBIC);
        rws_char *c = scurve->character();
        float mx[8], my[8];
        // Starts at a value that is no valid count, so the comparison with 1 also proves that the
        // finder wrote its result.
        int found = -1;
        QCOMPARE(qzyvFindOutlineMarks(FindBezierInflections, rws_char_get_point_count(c),
                                      rws_char_get_types(c), rws_char_get_xs(c),
                                      rws_char_get_ys(c), rws_char_get_directory(c), 8, mx, my,
                                      &found),
                 0);
        QCOMPARE(found, 1);
        QVERIFY(qAbs(mx[0] - 150) < 0.5 && qAbs(my[0]) < 0.5);
    }

    // Only lines in the handle colour are counted, since the control point's own mark may use that
    // colour too.
    void quadraticMarksDrawNoHandles()
    {
        PointList p;
        p.add(12, 0, 0).add(14, 50, 100).add(13, 100, 0).add(13, 0, 0);
        auto o = outlineOf(p, RWS_KIND_QUADRATIC);
        RecordingDevice device;
        QPainter painter(&device);
        QZYVPaintContext pc = flippedContext(1, &painter);
        QZYVCharViewSettings settings;
        o->drawPointMarks(&painter, pc, settings);
        int lines = 0;
        for (const PaintOp &op : device.ops())
            if (op.kind == QLatin1String("line") && op.pen.color() == settings.colors[6])
                ++lines;
        QCOMPARE(lines, 0);
    }

    void startMarkWithoutTurnIsASquare()
    {
        RecordingDevice device;
        QPainter painter(&device);
        QZYVPaintContext pc = flippedContext(1, &painter);
        QZYVCharViewSettings settings;
        // The last argument is the turn. With 0 there is no side to point to, so a square reaching
        // 2 to each side is drawn around the mapped point (5, -5), starting at (3, -7).
        drawStartMark(&painter, pc, settings, 5, 5, 1, 0, 1, 0, 0);
        expectOps(device.ops(), {{"rect", {3, -7, 4, 4}}});
        device.ops().clear();
        // An oriented start point gets the flag: stem, pointer, cross-bar.
        drawStartMark(&painter, pc, settings, 0, 0, 1, 0, 1, 0, 1);
        // The same three lines as in the start row of pelionMarks_data, so the direct call and the
        // Pelion piece have to agree.
        expectOps(device.ops(), {{"line", {0, 1, 0, 6}}, {"line", {0, 6, 7.5, 6}},
                                 {"line", {6.5, 5, 6.5, 7}}});
    }

    // The arrays hold two contours, as index 6 has kind 12 again. The only curve runs from point 2
    // over the controls 3 and 4 to point 5.
    void cubicPieces()
    {
        //              0   1   2   3   4   5   6   7   8
        const short t[] = {12, 13, 13, 14, 14, 13, 12, 13, 13};
        const float x[] = {0, 10, 20, 30, 40, 50, 60, 70, 80};
        const float y[] = {0, 0, 0, 5, 5, 0, 0, 0, 0};
        RecordingDevice device;
        QPainter painter(&device);
        QZYVPaintContext pc;
        pc.painter = &painter;
        // The curve after 2 is drawn whole although the piece ends at 3.
        drawCubicPiece(&painter, t, x, y, 9, 3, 2, pc);
        QCOMPARE(device.ops().size(), 1);
        const QPainterPath &path = device.ops().at(0).path;
        // One move plus the three elements of a curve; element 3 is therefore the curve's end,
        // point 5 at (50, 0). The indices were passed as 3 and 2, so the order of the two ends
        // must not matter.
        QCOMPARE(path.elementCount(), 4);
        QCOMPARE(QPointF(path.elementAt(3)), QPointF(50, 0));

        device.ops().clear();
        // The range 5 to 8 crosses the start of the second contour at index 6, and two ops are
        // expected. The returned position is that of point 7.
        const QPointF mid = drawCubicPiece(&painter, t, x, y, 9, 5, 8, pc);
        QCOMPARE(device.ops().size(), 2);
        QCOMPARE(mid, QPointF(70, 0));
        // Equal ends, and an end equal to the point count, both give a null point; the unchanged
        // op count below shows that nothing was drawn.
        QCOMPARE(drawCubicPiece(&painter, t, x, y, 9, 4, 4, pc), QPointF(0, 0));
        QCOMPARE(drawCubicPiece(&painter, t, x, y, 9, 4, 9, pc), QPointF(0, 0));
        QCOMPARE(device.ops().size(), 2);
    }

    void piecesStopAtTheEndOfTheList()
    {
        // Exact-size heap arrays: a read past the last type is caught.
        std::vector<short> t = {12, 13, 14, 14};
        std::vector<float> x = {0, 10, 20, 30}, y = {0, 0, 0, 0};
        RecordingDevice device;
        QPainter painter(&device);
        QZYVPaintContext pc;
        // A curve from point 1 would need an end point at index 4, which does not exist. The
        // points are joined by lines instead: one move and three lines make 4 elements, where a
        // line followed by a curve would make 5.
        drawCubicPiece(&painter, t.data(), x.data(), y.data(), 4, 0, 3, pc);
        std::vector<short> q = {12, 13, 14};
        drawQuadraticPiece(&painter, q.data(), x.data(), y.data(), 3, 0, 2, pc);
        QCOMPARE(device.ops().size(), 2);
        QCOMPARE(device.ops().at(0).path.elementCount(), 4);  // lines only
        QCOMPARE(device.ops().at(1).path.elementCount(), 3);
    }

    void quadraticPiece()
    {
        const short t[] = {12, 14, 13, 13};
        const float x[] = {0, 50, 100, 0}, y[] = {0, 100, 0, 0};
        RecordingDevice device;
        QPainter painter(&device);
        QZYVPaintContext pc;
        drawQuadraticPiece(&painter, t, x, y, 4, 0, 2, pc);
        QCOMPARE(device.ops().size(), 1);
        const QPainterPath &path = device.ops().at(0).path;
        // QPainterPath has no quadratic element and stores such a curve as a cubic, so element 1
        // opens the curve and element 3 holds its end.
        QCOMPARE(path.elementAt(1).type, QPainterPath::CurveToElement);
        QCOMPARE(QPointF(path.elementAt(3)), QPointF(100, 0));
    }

    void detailPieceFollowsTheCubicDisplayForm()
    {
        PointList p;
        p.add(12, 0, 0).add(15, 100, 50).add(15, 0, 100).add(15, -100, 50).add(15, 0, 0);
        auto o = outlineOf(p, RWS_KIND_PELION);
        // Makes sure the display form is a separate character; otherwise the comparison below
        // would say nothing about which of the two is drawn.
        QVERIFY(o->cubic() != o->character());
        RecordingDevice device;
        QPainter painter(&device);
        QZYVPaintContext pc;
        o->drawSelection(&painter, pc, 0, 4, nullptr);
        QCOMPARE(device.ops().size(), 1);
        QPainterPath cubic;
        QVERIFY(o->contourPath(cubic, 0, pc));
        const QPainterPath &drawn = device.ops().at(0).path;
        // The same curves as the cubic copy (which may close the contour).
        QVERIFY(drawn.elementCount() >= 2);
        // Positions are compared, not element types. The loop is bounded by the drawn path because
        // the cubic copy may have extra closing elements.
        for (int i = 0; i < drawn.elementCount(); ++i)
            QVERIFY(QLineF(drawn.elementAt(i), cubic.elementAt(i)).length() < 1e-3);
    }

    // Equal ends select one point, drawn as a line only 0.004 long around (100, 100), so that the
    // pen's width makes it visible as a dot. All three outline kinds must behave alike.
    void singlePointSelection()
    {
        PointList p;
        p.square(0, 0, 100);
        RecordingDevice device;
        QPainter painter(&device);
        painter.setPen(QPen(Qt::black, 2));
        QZYVPaintContext pc;
        for (int kind : {int(RWS_KIND_CUBIC), int(RWS_KIND_QUADRATIC), int(RWS_KIND_PELION)}) {
            auto o = outlineOf(p, kind);
            device.ops().clear();
            o->drawSelection(&painter, pc, 2, 2, nullptr);
            expectOps(device.ops(), {{"line", {99.998, 100, 100.002, 100}}});
            device.ops().clear();
            // An end index of 5 and a start of unsigned(-1), the largest unsigned value, are both
            // refused without drawing.
            o->drawSelection(&painter, pc, 2, 5, nullptr);
            o->drawSelection(&painter, pc, unsigned(-1), 1, nullptr);
            QVERIFY(device.ops().isEmpty());
        }
    }

    void marksAtPositions()
    {
        const float x[] = {10}, y[] = {20};
        RecordingDevice device;
        QPainter painter(&device);
        QZYVPaintContext pc = flippedContext(1, &painter);
        // At pen width 1 the circle has radius 3.6 and the square reaches 2.8 to each side of (10,
        // -20): 10 - 3.6 = 6.4 and 10 - 2.8 = 7.2.
        drawMarksAt(&painter, pc, x, y, 1, true);
        drawMarksAt(&painter, pc, x, y, 1, false);
        expectOps(device.ops(), {{"ellipse", {6.4, -23.6, 7.2, 7.2}},
                                 {"rect", {7.2, -22.8, 5.6, 5.6}}});
    }

    void contourPathSets()
    {
        PointList p;
        p.square(0, 0, 100).add(12, 200, 0).add(13, 300, 0);
        auto o = outlineOf(p, RWS_KIND_CUBIC);
        QZYVPaintContext pc;
        QZYVOutlinePaths set;
        // One entry for each of the two contours; zero leaves a contour out, while a null pointer
        // in the later call takes them all.
        const int zeros[2] = {0, 0};
        o->buildContourPaths(set, pc, zeros, nullptr);
        QVERIFY(set.filled.isEmpty());
        QVERIFY(set.open.isEmpty());
        const QRectF clip(0, 0, 50, 50);
        // The clip cuts the filled square down to 50 by 50. The open contour lies wholly outside
        // it and still has to come through with its full extent.
        o->buildContourPaths(set, pc, nullptr, &clip);
        QCOMPARE(set.open.size(), 1);
        QCOMPARE(set.open.at(0).boundingRect(), QRectF(200, 0, 100, 0));
        QCOMPARE(set.filled.boundingRect(), QRectF(0, 0, 50, 50));

        RecordingDevice device;
        QPainter painter(&device);
        // The filled path is drawn first with the brush, then the open one without, so that it is
        // not filled. Afterwards the painter must have its default pen and brush back.
        set.draw(&painter, QPen(Qt::red), QBrush(Qt::blue));
        QCOMPARE(device.ops().size(), 2);
        QCOMPARE(device.ops().at(0).brush.color(), QColor(Qt::blue));
        QCOMPARE(device.ops().at(1).brush.style(), Qt::NoBrush);
        QCOMPARE(painter.pen(), QPen());
        QCOMPARE(painter.brush().style(), Qt::NoBrush);
    }

    // Labels show the size without its sign, rounded to a whole number with halves going up: -12.5
    // becomes 12.5 and then 13.
    void valueLabels_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("12.5") << 12.5f << "13";
        QTest::newRow("-12.5") << -12.5f << "13";
        QTest::newRow("-2.4") << -2.4f << "2";
        QTest::newRow("0") << 0.0f << "0";
    }

    void valueLabels()
    {
        QFETCH(float, value);
        QFETCH(QString, text);
        RecordingDevice device;
        QPainter painter(&device);
        QZYVPaintContext pc;
        pc.scaleX = pc.scaleY = 400;
        // drawValueLabel has no painter argument, so it can only draw through the one stored in
        // the context.
        pc.painter = &painter;
        drawValueLabel(QPointF(200, 200), pc, value);
        QCOMPARE(device.ops().size(), 1);
        QCOMPARE(device.ops().at(0).text, text);
    }

    void outlineLineAndPathElements()
    {
        RecordingDevice device;
        QPainter painter(&device);
        QZYVPaintContext pc = flippedContext(1, &painter);
        drawOutlineLine(&painter, pc, 0.4, 0.6, 10.5, 2);
        // At pixel size 1 the mapped ends are rounded: 0.4 to 0, -0.6 to -1 and 10.5 to 11.
        pc.pixelSizeX = pc.pixelSizeY = 1;
        drawOutlineLine(&painter, pc, 0.4, 0.6, 10.5, 2);
        expectOps(device.ops(), {{"line", {0.4, -0.6, 10.5, -2}}, {"line", {0, -1, 11, -2}}});
        QVERIFY(device.ops().at(1).integer);
        device.ops().clear();
        QPainterPath path;
        path.moveTo(0, 0);
        path.lineTo(5, 0);
        // Returns the number of path elements, here the move and the line, not the number of ops,
        // which is 4.
        QCOMPARE(drawPathElements(path, &painter, pc), 2);
        QCOMPARE(device.ops().size(), 4);
        QCOMPARE(device.ops().at(0).pen.color(), QColor(Qt::black));
        QCOMPARE(device.ops().at(2).pen.color(), QColor(Qt::gray));
    }

    // Takes its arguments in the same layout as drawPelionPiece: the third is the point index, the
    // last five are two directions and the turn, stored as one row.
    void pointDirectionsTable()
    {
        float rows[3][5] = {};
        QZYVPointDirectionTable table = {rows, 3};
        recordPointDirections(&table, 0, 1, 13, 0, 0, 1, 2, 3, 4, -1);
        // Index 3 equals the row count, and index 0 in the next call is ignored too. The nines
        // would show up in the zeroed rows if either call wrote there.
        recordPointDirections(&table, 0, 3, 13, 0, 0, 9, 9, 9, 9, 9);
        recordPointDirections(&table, 0, 0, 13, 0, 0, 9, 9, 9, 9, 9);
        QCOMPARE(rows[1][4], -1.0f);
        QCOMPARE(rows[1][0], 1.0f);
        QCOMPARE(rows[0][0], 0.0f);
        QCOMPARE(rows[2][0], 0.0f);
    }
};

GW_QZYV_TEST_MAIN(OutlineDrawingTest)
#include "tst_outlinedrawing.moc"
