// Paint context: device measures and marker pen width under the zoom of a
// painter or a graphics view, the glyph-space matrix conversions and upright
// text through the text matrix.
#include "app/qzyvtestmain.h"
#include "model/paint/qzyvpaintcontext.h"
#include "prefs/qzyvglypheditoruisettingsobject.h"
#include "recordingpaintdevice.h"

#include <QGraphicsView>

#include <cfloat>

// Fills a QZYVPaintContext from a painter, a QGraphicsView or bare matrices and compares the
// derived measures with values worked out by hand. The tests assign inputs such as scaleY, the
// scale factors or the units first and then call the method that reads them, since assigning a
// field leaves the derived ones as they were. Text tests draw on a RecordingDevice and read back
// the recorded operation with its transform, which shows where the text lands in device
// coordinates. The marker size lives in the shared uiSettingsInstance, which init() sets again
// before each test function and data row.
class PaintContextTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        uiSettingsInstance.loaded = true;
        // The pen width rows count on 4 as the largest multiplier. markerSizeScalesThePen() leaves
        // 8 behind in the shared settings, so the value has to be put back here.
        uiSettingsInstance.prefs.MarkerSize = 4;
    }

    void withoutPainterNothingIsMeasuredOrDrawn()
    {
        QZYVPaintContext pc;
        // Stale non-zero values are planted so that the zeros below prove a reset by
        // setFromPainter(), not just the initial state of a new context.
        pc.pixelSizeX = pc.penWidth = 7;
        pc.textMatrix = QTransform::fromScale(2, 2);
        pc.setFromPainter();
        QCOMPARE(pc.pixelSizeX, 0.0);
        QCOMPARE(pc.pixelSizeY, 0.0);
        QCOMPARE(pc.unitsPerMmX, 0.0);
        QCOMPARE(pc.unitsPerPointY, 0.0);
        QCOMPARE(pc.penWidth, 0.0);
        QVERIFY(pc.textMatrix.isIdentity());
        // With no painter set, both overloads must return without drawing. There is no device to
        // inspect, so getting past these calls is the whole check.
        pc.drawText(QPointF(1, 1), QStringLiteral("x"));
        pc.drawText(QRectF(0, 0, 5, 5), 132, QStringLiteral("x"));
    }

    void measuresFollowTheZoomOfThePainter()
    {
        RecordingDevice device(96);
        QPainter painter(&device);
        // At a zoom of 0.05 one device pixel covers 1 / 0.05 = 20 painter units. A millimetre is
        // 96 / 25.4 pixels, hence 96 * 20 / 25.4 units, and a point is 96 * 20 / 72 units.
        painter.scale(0.05, 0.05);
        QZYVPaintContext pc;
        pc.painter = &painter;
        pc.setFromPainter();
        QCOMPARE(pc.pixelSizeX, 20.0);
        QCOMPARE(pc.pixelSizeY, 20.0);
        QVERIFY(qFuzzyCompare(pc.unitsPerMmX, 96 * 20 / 25.4));
        QVERIFY(qFuzzyCompare(pc.unitsPerPointX, 96 * 20 / 72.0));
        // The painter keeps its zoom.
        QCOMPARE(painter.worldTransform(), QTransform::fromScale(0.05, 0.05));
        QVERIFY(qFuzzyCompare(pc.textMatrix.m11(), 20.0));
    }

    void measuresFollowTheZoomOfAView()
    {
        QGraphicsView view;
        // Different zooms on the two axes catch a mix-up of x and y: the pixel sizes must be 1 /
        // 0.05 = 20 and 1 / 0.1 = 10. The shift by 30 and 40 must not reach the text matrix.
        view.setTransform(QTransform(0.05, 0, 0, 0.1, 30, 40));
        // The resolution is read from the viewport because it depends on the platform the test
        // runs on, so the expected values can't be fixed numbers.
        const int dpiX = view.viewport()->logicalDpiX();
        const int dpiY = view.viewport()->logicalDpiY();
        QZYVPaintContext pc;
        // Must be set before setFromView(), which works out the pen width from the em size along
        // with the other measures.
        pc.scaleY = -1e7;
        pc.setFromView(&view);
        QVERIFY(qFuzzyCompare(pc.pixelSizeX, 20.0));
        QVERIFY(qFuzzyCompare(pc.pixelSizeY, 10.0));
        QVERIFY(qFuzzyCompare(pc.unitsPerMmX, dpiX * 20 / 25.4));
        QVERIFY(qFuzzyCompare(pc.unitsPerMmY, dpiY * 10 / 25.4));
        QVERIFY(qFuzzyCompare(pc.unitsPerPointY, dpiY * 10 / 72.0));
        // The text matrix undoes the zoom and drops the translation.
        QVERIFY(qFuzzyCompare(pc.textMatrix.m11(), 20.0));
        QVERIFY(qFuzzyCompare(pc.textMatrix.m22(), 10.0));
        QCOMPARE(pc.textMatrix.dx(), 0.0);
        QCOMPARE(pc.textMatrix.dy(), 0.0);
        // A huge em gets the widest marker pen: four times the larger of a
        // device pixel and three quarters of a point.
        QCOMPARE(pc.penWidth, 4 * std::max(10.0, 0.75 * pc.unitsPerPointY));
        // Without a view nothing is measured.
        QZYVPaintContext untouched;
        untouched.pixelSizeX = 7;
        // Unlike setFromPainter() without a painter, which zeroes the measures, a null view leaves
        // the context as it was.
        untouched.setFromView(nullptr);
        QCOMPARE(untouched.pixelSizeX, 7.0);
        QVERIFY(untouched.textMatrix.isIdentity());
    }

    void penWidthFollowsTheEmSize_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<double>("emPoints");
        QTest::addColumn<double>("penWidth");
        // At 72 dpi one pixel is one point: base 1.
        QTest::newRow("small em") << 72 << 10.0 << 1.0;
        QTest::newRow("15 mm") << 72 << 42.52 << 1.0;
        // The multiplier grows linearly between the two limits: 616.535 is the mean of 42.52 and
        // 1190.55, so the width is the mean of 1 and 4, which is 2.5.
        QTest::newRow("halfway") << 72 << 616.535 << 2.5;
        QTest::newRow("420 mm") << 72 << 1190.55 << 4.0;
        // Beyond the upper limit the multiplier stays at the marker size and grows no further.
        QTest::newRow("huge em") << 72 << 5000.0 << 4.0;
        // At 200 dpi a pixel is below 0.75 point: base 0.75 point.
        QTest::newRow("fine device") << 200 << 10.0 << 0.75 * 200 / 72.0;
    }

    void penWidthFollowsTheEmSize()
    {
        QFETCH(int, dpi);
        QFETCH(double, emPoints);
        QFETCH(double, penWidth);
        QZYVPaintContext pc;
        // Called twice on purpose. The first call supplies unitsPerPointY, needed to turn the em
        // size from points into painter units; the second derives the pen width from the scaleY
        // set in between. At 200 dpi, 10 points become a scaleY of about -27.8.
        pc.setDeviceMetrics(QTransform(), QTransform(), dpi, dpi);
        pc.scaleY = -emPoints * pc.unitsPerPointY;
        pc.setDeviceMetrics(QTransform(), QTransform(), dpi, dpi);
        QVERIFY2(std::fabs(pc.penWidth - penWidth) < 1e-9, qPrintable(QString::number(pc.penWidth)));
    }

    void markerSizeScalesThePen()
    {
        uiSettingsInstance.prefs.MarkerSize = 8;
        QZYVPaintContext pc;
        // At 72 dpi with identity matrices a unit is a point, so this em of 2000 points lies above
        // the 1190.55 point limit and gets the full multiplier. The positive sign, against the
        // negative one in the other pen tests, shows that the size of scaleY counts and not its
        // direction.
        pc.scaleY = 2000;
        pc.setDeviceMetrics(QTransform(), QTransform(), 72, 72);
        QCOMPARE(pc.penWidth, 8.0);
    }

    void textIsDrawnUprightAtDeviceSize()
    {
        RecordingDevice device(96);
        QPainter painter(&device);
        painter.translate(100, 50);
        painter.scale(2, -2);
        QZYVPaintContext pc;
        pc.painter = &painter;
        pc.setFromPainter();
        pc.drawText(QPointF(10, 10), QStringLiteral("A"));
        QCOMPARE(device.ops().size(), 1);
        const PaintOp &op = device.ops().at(0);
        QCOMPARE(op.text, QStringLiteral("A"));
        // The recorded position is relative to the transform in force while drawing, so it has to
        // be mapped to get device coordinates. The point (10, 10) lands at x = 100 + 2 * 10 = 120
        // and y = 50 - 2 * 10 = 30.
        const QPointF at = op.transform.map(QPointF(op.v[0], op.v[1]));
        QCOMPARE(at, QPointF(120, 30));
        // The text matrix cancels both the zoom and the y flip of the painter. A value of -1 in
        // m22 would mean mirrored glyphs.
        QVERIFY(op.transform.m11() == 1 && op.transform.m22() == 1);
        // The painter's state is back.
        QCOMPARE(painter.worldTransform(), QTransform(2, 0, 0, -2, 100, 50));
    }

    void textMatrixNearIdentity_data()
    {
        QTest::addColumn<double>("noise");
        QTest::addColumn<bool>("direct");
        // The two rows bracket the tolerance within which a text matrix counts as the identity:
        // noise of 1e-13 is ignored, 1e-11 is not.
        QTest::newRow("1e-13") << 1e-13 << true;
        QTest::newRow("1e-11") << 1e-11 << false;
    }

    void textMatrixNearIdentity()
    {
        QFETCH(double, noise);
        QFETCH(bool, direct);
        RecordingDevice device(96);
        QPainter painter(&device);
        QZYVPaintContext pc;
        pc.painter = &painter;
        // Set by hand without setFromPainter(), which would overwrite the matrix. The noise goes
        // into the scale, shear and translation entries alike, so a check of just some of them
        // would not be enough.
        pc.textMatrix = QTransform(1 + noise, noise, noise, 1 + noise, noise, noise);
        pc.drawText(QPointF(30, 40), QStringLiteral("t"));
        QCOMPARE(device.ops().size(), 1);
        const PaintOp &op = device.ops().at(0);
        // Drawn directly the text item sits at the point; through the text
        // matrix it sits at the origin of a translated painter.
        QCOMPARE(op.v[0] == 30 && op.v[1] == 40, direct);
        QCOMPARE(op.transform.isIdentity(), direct);
    }

    void rectangleTextFillsTheSameDeviceArea()
    {
        RecordingDevice device(96);
        QPainter painter(&device);
        painter.scale(4, 4);
        QZYVPaintContext pc;
        pc.painter = &painter;
        pc.setFromPainter();
        // The zoom of 4 makes this a device area of 400 by 200. As the text is drawn under an
        // identity transform, the rectangle itself has to be enlarged to that size on the way.
        pc.drawText(QRectF(0, 0, 100, 50), 132, QStringLiteral("W"));
        QCOMPARE(device.ops().size(), 1);
        const PaintOp &op = device.ops().at(0);
        QVERIFY(op.transform.isIdentity());
        const QPointF at(op.v[0], op.v[1]);
        QVERIFY(at.x() > 0 && at.x() < 400 && at.y() > 0 && at.y() < 200);
    }

    void nonEmptyRectKeepsSidesPositive()
    {
        // The negative height is folded up, so y becomes 5 - 3 = 2 with height 3. The zero width
        // becomes the smallest positive normal double, which keeps the side above zero without
        // visibly widening the rectangle.
        const QRectF r = nonEmptyRect(QRectF(5, 5, 0, -3));
        QCOMPARE(r.x(), 5.0);
        QCOMPARE(r.y(), 2.0);
        QCOMPARE(r.width(), DBL_MIN);
        QCOMPARE(r.width(), 2.2250738585072014e-308);
        QCOMPARE(r.height(), 3.0);
        QCOMPARE(nonEmptyRect(QRectF(1, 2, 3, 4)), QRectF(1, 2, 3, 4));
        QCOMPARE(nonEmptyRect(QRectF(4, 6, -3, -4)), QRectF(1, 2, 3, 4));
    }

    void directionsFollowTheSigns_data()
    {
        QTest::addColumn<double>("scaleX");
        QTest::addColumn<double>("unitsX");
        QTest::addColumn<double>("scaleY");
        QTest::addColumn<double>("unitsY");
        QTest::addColumn<double>("dirX");
        QTest::addColumn<double>("dirY");
        // directionX is the sign of scaleX times unitsX; directionY is the opposite of that sign
        // for y. A negative scaleY with positive units, where glyph y points up, therefore gives
        // 1.
        QTest::newRow("screen") << 100.0 << 1000.0 << -100.0 << 1000.0 << 1.0 << 1.0;
        QTest::newRow("mirrored x") << -100.0 << 1000.0 << -100.0 << 1000.0 << -1.0 << 1.0;
        QTest::newRow("y down") << 100.0 << 1000.0 << 100.0 << 1000.0 << 1.0 << -1.0;
        QTest::newRow("negative units") << 100.0 << -1000.0 << 100.0 << -1000.0 << -1.0 << 1.0;
    }

    void directionsFollowTheSigns()
    {
        QFETCH(double, scaleX);
        QFETCH(double, unitsX);
        QFETCH(double, scaleY);
        QFETCH(double, unitsY);
        QZYVPaintContext pc;
        pc.scaleX = scaleX;
        pc.unitsX = unitsX;
        pc.scaleY = scaleY;
        pc.unitsY = unitsY;
        pc.updateDirections();
        QTEST(pc.directionX, "dirX");
        QTEST(pc.directionY, "dirY");
    }

    void matrixConversions()
    {
        QZYVPaintContext pc;
        bool ok = true;
        // A zero scaleY can't be inverted. Both conversions then return the identity and report
        // failure through ok, whatever matrix is passed in.
        pc.scaleY = 0;
        QVERIFY(pc.toGlyphMatrix(QTransform::fromScale(3, 3), &ok).isIdentity());
        QVERIFY(!ok);
        QVERIFY(pc.toPainterMatrix(QTransform::fromScale(3, 3), &ok).isIdentity());
        QVERIFY(!ok);

        pc.scaleY = 1;
        // Entries within 1e-12 of a whole number must come back exact, in the scale, shear and
        // translation parts alike, while the real values 2 and 3 survive.
        const QTransform noisy(1 + 1e-12, 1e-12, -1e-12, 2, 3, 1e-12);
        QCOMPARE(pc.toGlyphMatrix(noisy, &ok), QTransform(1, 0, 0, 2, 3, 0));
        QVERIFY(ok);

        // Glyph units 1000 over 100 painter units, y flipped, origin and
        // offset: a painter shift of 10 is a glyph shift of 100 and back.
        pc.scaleX = 100;
        pc.scaleY = -100;
        pc.unitsX = pc.unitsY = 1000;
        pc.originX = 50;
        pc.offsetY = 300;
        const QTransform g = pc.toGlyphMatrix(QTransform::fromTranslate(10, 10), &ok);
        QVERIFY(ok);
        // A shift of 10 becomes 10 * 1000 / 100 = 100 in x and 10 * 1000 / -100 = -100 in y.
        // Origin and offset cancel out for a pure shift, which is why the scaling further down is
        // needed to test them.
        QCOMPARE(g.map(QPointF(0, 0)), QPointF(100, -100));
        const QTransform p = pc.toPainterMatrix(g, &ok);
        QCOMPARE(p.map(QPointF(0, 0)), QPointF(10, 10));
        // A glyph scaling about the glyph origin keeps its painter image.
        const QTransform s = pc.toPainterMatrix(QTransform::fromScale(2, 2), &ok);
        QCOMPARE(s.map(pc.map(0, 0)), pc.map(0, 0));
        // Glyph x 100 doubled is 200, so scaling the painter image of the one point must give the
        // painter image of the other.
        QCOMPARE(s.map(pc.map(100, 0)), pc.map(200, 0));
    }
};

GW_QZYV_TEST_MAIN(PaintContextTest)
#include "tst_paintcontext.moc"
