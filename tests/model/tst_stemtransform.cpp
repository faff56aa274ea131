// Transforming an outline's selection: what counts as nothing to do, drags,
// directly mapped points, new metrics, and the stem-preserving scaling with
// its refusals.
#include "app/qzyvtestmain.h"
#include "model/glyphs/qzyvoutline.h"
#include "model/glyphs/qzyvoutlinefactory.h"
#include "outline/char_contours.h"
#include "outline/point_types.h"
#include "outline/rws_char.h"
#include "outlinetesthelpers.h"
#include "required.h"
#include "selectiontesthelpers.h"
#include "stemtesthelpers.h"
#include "stems/stem_join_check.h"
#include "stems/stem_scale_check.h"
#include "stems/stem_shape_check.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// transformSelection's flags as the int columns of the data tables.
const int kNewMetrics = QZYVOutline::NewMetrics;
const int kDragSingle = QZYVOutline::DragSingle;
const int kKeepStems = QZYVOutline::KeepStems;
const int kKeepStemsWithOption = QZYVOutline::KeepStems | QZYVOutline::EngineOption;

// The outline kinds the stem engine scales: digitized and cubic.
void addKindRows()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("digitized") << int(RWS_KIND_PELION);
    QTest::newRow("cubic") << int(RWS_KIND_CUBIC);
}

// The points as "x,y" texts.
QStringList points(const QZYVOutline &o)
{
    QStringList out;
    rws_char *c = o.character();
    for (int i = 0; i < o.pointCount(); ++i)
        out << QStringLiteral("%1,%2").arg(rws_char_get_xs(c)[i]).arg(rws_char_get_ys(c)[i]);
    return out;
}

// Width of contour k of the outline.
double contourExtent(const QZYVOutline &o, int k)
{
    int first = 0, last = 0;
    if (!o.contourRange(k, &first, &last))
        return -1;
    const float *xs = rws_char_get_xs(o.character());
    const auto span = std::minmax_element(xs + first, xs + last + 1);
    return *span.second - *span.first;
}

// The smallest share of its plainly scaled room that the room between a
// contour's side and its long vertical sides (a stem's edges, 100 units
// or more, on-curve points alike in x) keeps: 1 when there is no such
// room.
double roomBesideStems(const PointList &p, const float *xs, double sx)
{
    double share = 1;
    const int n = int(p.count());
    for (int first = 0; first < n;) {
        int last = first;
        while (last + 1 < n && p.types[last + 1] != kStart)
            ++last;
        const auto span0 = std::minmax_element(p.xs.begin() + first, p.xs.begin() + last + 1);
        const auto span1 = std::minmax_element(xs + first, xs + last + 1);
        for (int i = first; i < last; ++i) {
            int j = i + 1;
            while (j <= last && p.types[j] == kCurve)
                ++j;
            if (j > last || p.xs[i] != p.xs[j] || std::fabs(p.ys[j] - p.ys[i]) < 100)
                continue;
            const double left = p.xs[i] - *span0.first, right = *span0.second - p.xs[i];
            if (left > 10)
                share = std::min(share, (xs[i] - *span1.first) / (sx * left));
            if (right > 10)
                share = std::min(share, (*span1.second - xs[i]) / (sx * right));
        }
        first = last + 1;
    }
    return share;
}

} // namespace

class StemTransformTest : public QObject
{
    Q_OBJECT

private slots:
    void nothingToDo_data()
    {
        QTest::addColumn<QTransform>("matrix");
        QTest::addColumn<QString>("ranges");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("instructionsKept");
        QTest::newRow("identity") << QTransform() << "26-30" << kNewMetrics << false << true;
        QTest::newRow("almost identity")
            << QTransform(1 + 1e-13, 0, 0, 1, 1e-13, 0) << "26-30" << 0 << false << true;
        QTest::newRow("translation, nothing selected")
            << QTransform::fromTranslate(10, 0) << "" << 0 << false << true;
        QTest::newRow("translation, metrics only")
            << QTransform::fromTranslate(10, 0) << "" << kNewMetrics << true << false;
    }
    void nothingToDo()
    {
        QFETCH(QTransform, matrix);
        QFETCH(QString, ranges);
        QFETCH(int, flags);
        auto o = fixture();
        const unsigned block[2] = {8, 0x12345678};
        rws_char_set_instructions(o->character(), block);
        o->selection() = sel(1, ranges.toLatin1().constData());
        const QStringList before = points(*o);
        QTEST(o->transformSelection(matrix, flags), "answer");
        QTEST(rws_char_get_instructions(o->character()) != nullptr, "instructionsKept");
        QCOMPARE(points(*o), before);
        // A translation leaves the metrics as they were.
        QCOMPARE(rws_char_get_width(o->character()), 600.0);
        QCOMPARE(rws_char_get_lsb(o->character()), 10.0);
    }

    void selectedPointsMove_data()
    {
        QTest::addColumn<QTransform>("matrix");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("square");
        QTest::newRow("drag") << QTransform::fromTranslate(10, 5) << 0
                              << "510,5 610,5 610,105 510,105 510,5";
        QTest::newRow("single drag") << QTransform::fromTranslate(10, 5)
                                     << (QZYVOutline::DragSingle | QZYVOutline::DragConstrained)
                                     << "510,5 610,5 610,105 510,105 510,5";
        QTest::newRow("rotation with stems kept maps directly")
            << QTransform(0, 1, -1, 0, 0, 0) << kKeepStems << "0,500 0,600 -100,600 -100,500 0,500";
        QTest::newRow("scaling without stems kept")
            << QTransform::fromScale(2, 1) << 0 << "1000,0 1200,0 1200,100 1000,100 1000,0";
    }
    void selectedPointsMove()
    {
        QFETCH(QTransform, matrix);
        QFETCH(int, flags);
        auto o = fixture();
        o->selection() = sel(1, "26-30");
        const QStringList before = points(*o);
        QVERIFY(o->transformSelection(matrix, flags));
        const QStringList after = points(*o);
        QTEST(after.mid(26).join(' '), "square");
        QCOMPARE(after.mid(0, 26), before.mid(0, 26));
        QCOMPARE(text(o->selection()), QString("26-30"));
    }

    // Without a selection a translation drags the handles of the located
    // curve, unless flag 1 asks for point drags only.
    void locatedCurveDrag_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("moved");
        QTest::newRow("curve drag") << 0 << true << true;
        QTest::newRow("points only") << kDragSingle << false << false;
    }
    void locatedCurveDrag()
    {
        QFETCH(int, flags);
        PointList p;
        p.add(12, 0, 0).add(14, 10, 20).add(14, 20, 20).add(13, 30, 0).add(13, 0, 0);
        auto o = outlineOf(p, RWS_KIND_CUBIC);
        o->selection().location.point = 0;
        o->selection().location.contour = 0;
        o->selection().location.x = 15;
        o->selection().location.y = 15;
        const QStringList before = points(*o);
        QTEST(o->transformSelection(QTransform::fromTranslate(0, 10), flags), "answer");
        const QStringList after = points(*o);
        QTEST(after.mid(1, 2) != before.mid(1, 2), "moved");
        QCOMPARE(after.mid(3), before.mid(3));
        QCOMPARE(after[0], before[0]);
    }

    // Scaled by 2 in x about the origin: both side bearings double and the
    // advance is the new box width plus both.
    void metricsFollowTheMatrix()
    {
        auto o = fixture();
        o->selection() = sel(4, "0");
        QVERIFY(o->transformSelection(QTransform::fromScale(2, 1), QZYVOutline::NewMetrics));
        rws_char *c = o->character();
        QCOMPARE(rws_char_get_lsb(c), 20.0);
        QCOMPARE(rws_char_get_rsb(c), -20.0);
        QCOMPARE(rws_char_get_width(c), 1200.0); // box 1200, bearings 20 and -20
        QCOMPARE(rws_char_get_tsb(c), 20.0);
    }

    // The engine refuses a negative factor: nothing changes, not even the
    // instruction block or the order of the contours.
    void refusedScalingLeavesTheOutline_data()
    {
        addKindRows();
    }
    void refusedScalingLeavesTheOutline()
    {
        QFETCH(int, kind);
        auto o = outlineOf(barsGlyph(), kind);
        const unsigned block[2] = {8, 0x12345678};
        rws_char_set_instructions(o->character(), block);
        o->selection() = sel(1, "5-9");
        const QStringList before = points(*o);
        QVERIFY(!o->transformSelection(QTransform(-1, 0, 0, 1, 900, 0), QZYVOutline::KeepStems));
        QCOMPARE(points(*o), before);
        QVERIFY(rws_char_get_instructions(o->character()));
        QCOMPARE(text(o->selection()), QString("5-9"));
    }

    // Only the contour whose first point is selected is scaled; it comes
    // first and is selected afterwards, the other follows unchanged.
    void scaledContoursComeFirst_data()
    {
        addKindRows();
    }
    void scaledContoursComeFirst()
    {
        QFETCH(int, kind);
        auto o = outlineOf(barsGlyph(), kind);
        o->selection() = sel(1, "1-3,5");
        const QStringList before = points(*o);
        QVERIFY(o->transformSelection(QTransform(1, 0, 0, 2, 0, 0), QZYVOutline::KeepStems));
        QCOMPARE(o->pointCount(), 10);
        QCOMPARE(points(*o).mid(5), before.mid(0, 5));
        QCOMPARE(text(o->selection()), QString("0-4"));
        float ymin = 0, ymax = 0;
        rws_char_range_bbox(o->character(), 0, 4, nullptr, nullptr, &ymin, &ymax);
        QVERIFY(qAbs(ymax - ymin - 1400) <= 1);
    }

    // Scaled by 2 in x, the bars keep their width of 100 while the outline
    // takes the scaled width.
    void scalingKeepsStemWidths_data()
    {
        addKindRows();
    }
    void scalingKeepsStemWidths()
    {
        QFETCH(int, kind);
        auto o = outlineOf(barsGlyph(), kind);
        o->selection() = sel(4, "0");
        QVERIFY(o->transformSelection(QTransform::fromScale(2, 1), QZYVOutline::KeepStems));
        QCOMPARE(o->pointCount(), 10);
        float xmin = 0, xmax = 0;
        rws_char_range_bbox(o->character(), 0, 9, &xmin, &xmax, nullptr, nullptr);
        QVERIFY2(qAbs(xmax - xmin - 800) <= 1, qPrintable(points(*o).join(' ')));
        QVERIFY2(qAbs(contourExtent(*o, 0) - 100) <= 1 && qAbs(contourExtent(*o, 1) - 100) <= 1,
                 qPrintable(points(*o).join(' ')));
        QCOMPARE(text(o->selection()), QString("0-9"));
    }

    // A bar whose scaled edges fall between whole units (61..201 by 0.8 is
    // 48.8..160.8) keeps its width 140, its low edge where the scaling put
    // it.
    void barOffWholeUnitsKeepsItsWidth_data()
    {
        addKindRows();
    }
    void barOffWholeUnitsKeepsItsWidth()
    {
        QFETCH(int, kind);
        PointList p;
        p.add(12, 61, 0).add(13, 201, 0).add(13, 201, 540).add(13, 61, 540).add(13, 61, 0);
        auto o = outlineOf(p, kind);
        o->selection() = sel(4, "0");
        QVERIFY(o->transformSelection(QTransform::fromScale(0.8, 1), QZYVOutline::KeepStems));
        float xmin = 0, xmax = 0;
        rws_char_range_bbox(o->character(), 0, 4, &xmin, &xmax, nullptr, nullptr);
        QVERIFY2(qAbs(xmax - xmin - 140) <= 1 && qAbs(xmin - 48.8) <= 1,
                 qPrintable(points(*o).join(' ')));
    }

    // The bold sans "R" of Ghostscript's base fonts 1 % taller, stems kept:
    // the points on the outline stay within a few units of where the plain
    // scaling puts them, and each handle within a few units of where its
    // on-curve point carries it, its vector plainly scaled (two handles once
    // went 500 units up, others tens of units along their tangents).
    void boldSansKeepsItsHandles()
    {
        const PointList p = type1Glyph(t1test::type1_font_ending("Sans-Bold.t1"), "R");
        GW_REQUIRE_QTEST(p.count() > 0, "Ghostscript's base fonts");
        auto o = outlineOf(p, RWS_KIND_CUBIC);
        o->selection() = sel(4, "0");
        QVERIFY(o->transformSelection(QTransform::fromScale(1, 1.01), QZYVOutline::KeepStems));
        QCOMPARE(o->pointCount(), p.count());
        const float *xs = rws_char_get_xs(o->character());
        const float *ys = rws_char_get_ys(o->character());
        for (int i = 0; i < p.count(); ++i) {
            double x = p.xs[i], y = 1.01 * p.ys[i];
            if (p.types[i] == 14) {
                const int a = p.types[i - 1] == 14 ? i + 1 : i - 1;
                x = xs[a] + (p.xs[i] - p.xs[a]);
                y = ys[a] + 1.01 * (p.ys[i] - p.ys[a]);
            }
            QVERIFY2(std::hypot(xs[i] - x, ys[i] - y) <= 5,
                     qPrintable(QStringLiteral("point %1: %2,%3").arg(i).arg(xs[i]).arg(ys[i])));
        }
    }

    // Glyphs from Ghostscript's base fonts whose dots and rings the view
    // once crushed, blew up, tore off their stems or pushed apart, whose
    // like parts it treated unlike, whose parts it ran together or whose
    // counters it closed, and the i whose serifs a pass no closer to the
    // target squeezed: each part now stays within the slack of where plain
    // scaling puts it, like parts alike, parts apart and counters open, the
    // i's room beside its stem at least a third of its plain room, and the
    // outline stays sound; and glyphs whose smooth joins it bent, whose
    // segments it ran backwards or squashed, whose facing parts it closed
    // up: they come back as plain scaling keeps them.
    void glyphsKeepWhatPlainScalingKeeps_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<double>("sx");
        QTest::addColumn<double>("sy");
        QTest::addColumn<int>("flags");
        // The share of its plain room beside the stems the glyph keeps.
        QTest::addColumn<double>("room");
        QTest::newRow("round dot crushed")
            << "Bookman-Demi.t1" << "i" << 0.7 << 1.0 << kKeepStems << kStemCounterShare;
        QTest::newRow("round dot blown up")
            << "Bookman-Demi.t1" << "j" << 1.4 << 1.0 << kKeepStems << 0.0;
        QTest::newRow("dots piled together")
            << "Bookman-Demi.t1" << "idieresis" << 0.7 << 1.0 << kKeepStems << 0.0;
        QTest::newRow("dot torn off its stem")
            << "Sans-Bold.t1" << "j" << 0.7 << 1.0 << kKeepStems << 0.0;
        QTest::newRow("dots pushed apart")
            << "Bookman-Demi.t1" << "odieresis" << 1.4 << 1.0 << kKeepStemsWithOption << 0.0;
        QTest::newRow("ring grown")
            << "Gothic-Demi.t1" << "percent" << 1.4 << 1.4 << kKeepStemsWithOption << 0.0;
        QTest::newRow("like dots, one mended")
            << "Gothic-Book.t1" << "adieresis" << 1.4 << 1.4 << kKeepStems << 0.0;
        QTest::newRow("like dots, one mended, narrower")
            << "Gothic-Demi.t1" << "adieresis" << 0.85 << 0.85 << kKeepStems << 0.0;
        QTest::newRow("like chevrons, one plain")
            << "MonoPS-Regular.t1" << "guillemotleft" << 1.4 << 1.4 << kKeepStemsWithOption << 0.0;
        QTest::newRow("like marks judged apart")
            << "Gothic-Demi.t1" << "quotedblright" << 0.85 << 0.85 << kKeepStemsWithOption << 0.0;
        QTest::newRow("bars run together")
            << "Bookman-Demi.t1" << "equal" << 0.7 << 0.7 << kKeepStems << 0.0;
        QTest::newRow("chevrons run together")
            << "Bookman-Demi.t1" << "guillemotleft" << 0.85 << 1.0 << kKeepStemsWithOption << 0.0;
        QTest::newRow("eye closed")
            << "Bookman-Demi.t1" << "eacute" << 0.7 << 0.7 << kKeepStemsWithOption << 0.0;
        QTest::newRow("bowl closed") << "Bookman-Demi.t1" << "b" << 0.7 << 1.0 << kKeepStems << 0.0;
        QTest::newRow("serif bracket bent")
            << "Bookman-Light.t1" << "V" << 1.4 << 1.0 << kKeepStemsWithOption << 0.0;
        QTest::newRow("crossbar run backwards")
            << "P052-Roman.t1" << "four" << 1.15 << 1.15 << kKeepStemsWithOption << 0.0;
        QTest::newRow("stroke run backwards")
            << "MonoPS-Regular.t1" << "w" << 0.85 << 1.0 << kKeepStemsWithOption << 0.0;
        QTest::newRow("bars touching")
            << "Gothic-Demi.t1" << "equal" << 0.7 << 0.7 << kKeepStems << 0.0;
        QTest::newRow("dots touching")
            << "Gothic-Demi.t1" << "Odieresis" << 0.7 << 1.0 << kKeepStemsWithOption << 0.0;
        QTest::newRow("dot on the hook")
            << "Bookman-Light.t1" << "question" << 0.7 << 0.7 << kKeepStemsWithOption << 0.0;
        QTest::newRow("bracket squashed")
            << "Roman-Bold.t1" << "K" << 0.7 << 0.7 << kKeepStemsWithOption << 0.0;
    }
    void glyphsKeepWhatPlainScalingKeeps()
    {
        QFETCH(QString, face);
        QFETCH(QString, glyph);
        QFETCH(double, sx);
        QFETCH(double, sy);
        QFETCH(int, flags);
        QFETCH(double, room);
        const PointList p = type1Glyph(t1test::type1_font_ending(face.toStdString()),
                                       glyph.toLatin1().constData());
        GW_REQUIRE_QTEST(p.count() > 0, "Ghostscript's base fonts");
        auto o = outlineOf(p, RWS_KIND_CUBIC);
        o->selection() = sel(4, "0");
        QVERIFY(o->transformSelection(QTransform::fromScale(sx, sy), flags));
        QCOMPARE(o->pointCount(), p.count());
        const int32_t n = int32_t(p.count());
        const float *xs = rws_char_get_xs(o->character());
        const float *ys = rws_char_get_ys(o->character());
        StemScaleFaults f;
        stem_scale_faults(STEM_CHECK_CUBIC, p.types.data(), n, p.xs.data(), p.ys.data(), xs, ys,
                          sx, sy, &f);
        QCOMPARE(f.turned + f.crossings + f.wrong_way + f.extent, 0);
        StemPartFaults parts;
        const double figure = stem_part_faults(STEM_CHECK_CUBIC, p.types.data(), n, p.xs.data(),
                                               p.ys.data(), xs, ys, sx, sy, &parts);
        QVERIFY2(figure <= kStemPartSlack,
                 qPrintable(QStringLiteral("size %1, alignment %2, placement %3")
                                .arg(parts.size)
                                .arg(parts.alignment)
                                .arg(parts.placement)));
        StemApartFaults apart;
        stem_apart_faults(STEM_CHECK_CUBIC, p.types.data(), n, p.xs.data(), p.ys.data(), xs, ys,
                          sx, sy, &apart);
        QCOMPARE(apart.like, 0);
        QCOMPARE(apart.overlaps, 0);
        QCOMPARE(apart.counters, 0);
        QCOMPARE(apart.gaps, 0);
        StemJoinFaults joins;
        stem_join_faults(p.types.data(), n, p.xs.data(), p.ys.data(), xs, ys, &joins);
        QCOMPARE(joins.bent[0] + joins.bent[1] + joins.bent[2], 0);
        QCOMPARE(joins.backwards, 0);
        QCOMPARE(joins.collapsed, 0);
        QVERIFY2(roomBesideStems(p, xs, sx) >= room,
                 qPrintable(QString::number(roomBesideStems(p, xs, sx))));
    }

    // The geometric sans demi's j, whose dot is too short for a stem of its
    // own: scaled plainly it overhung the kept stem and the axis lost its
    // stems; now it takes the stem's kept sides and the glyph is not only
    // scaled.
    void dotsTakeTheSidesOfTheirStems_data()
    {
        QTest::addColumn<double>("sx");
        QTest::newRow("1.15") << 1.15;
        QTest::newRow("1.4") << 1.4;
    }
    void dotsTakeTheSidesOfTheirStems()
    {
        QFETCH(double, sx);
        const PointList p = type1Glyph(t1test::type1_font_ending("Gothic-Demi.t1"), "j");
        GW_REQUIRE_QTEST(p.count() > 0, "Ghostscript's base fonts");
        auto o = outlineOf(p, RWS_KIND_CUBIC);
        o->selection() = sel(4, "0");
        QVERIFY(o->transformSelection(QTransform::fromScale(sx, 1), QZYVOutline::KeepStems));
        QCOMPARE(o->pointCount(), p.count());
        const int32_t n = int32_t(p.count());
        const float *xs = rws_char_get_xs(o->character());
        const float *ys = rws_char_get_ys(o->character());
        StemPartFaults parts;
        QVERIFY(stem_part_faults(STEM_CHECK_CUBIC, p.types.data(), n, p.xs.data(), p.ys.data(),
                                 xs, ys, sx, 1, &parts) <= kStemPartSlack);
        double off = 0;
        for (int32_t i = 0; i < n; ++i)
            off = std::max<double>(off, std::fabs(xs[i] - sx * p.xs[i]));
        QVERIFY2(off > 5, qPrintable(QString::number(off)));
    }

    // Round dots whose size the view's scaling keeps, and a counter and an
    // eye that narrow between kept stems, once came back out of round (a
    // lemon, a rounded square, boxy): the fill of every round part and oval
    // contour stays within the slack of the input's.
    void roundShapesStayRound_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("flags");
        QTest::newRow("dots of a colon, 0.7")
            << "Bookman-Demi.t1" << "colon" << 0.7 << kKeepStemsWithOption;
        QTest::newRow("dot of an i, 1.4")
            << "Bookman-Demi.t1" << "i" << 1.4 << kKeepStemsWithOption;
        QTest::newRow("dieresis dots, 0.7")
            << "Bookman-Demi.t1" << "dieresis" << 0.7 << kKeepStemsWithOption;
        QTest::newRow("counter of an o") << "Gothic-Demi.t1" << "o" << 0.7 << kKeepStems;
        QTest::newRow("eye of an e") << "Bookman-Demi.t1" << "e" << 0.7 << kKeepStemsWithOption;
    }
    void roundShapesStayRound()
    {
        QFETCH(QString, face);
        QFETCH(QString, glyph);
        QFETCH(double, factor);
        QFETCH(int, flags);
        const PointList p = type1Glyph(t1test::type1_font_ending(face.toStdString()),
                                       glyph.toLatin1().constData());
        GW_REQUIRE_QTEST(p.count() > 0, "Ghostscript's base fonts");
        auto o = outlineOf(p, RWS_KIND_CUBIC);
        o->selection() = sel(4, "0");
        QVERIFY(o->transformSelection(QTransform::fromScale(factor, factor), flags));
        QCOMPARE(o->pointCount(), p.count());
        StemShapeFaults f;
        stem_shape_faults(STEM_CHECK_CUBIC, p.types.data(), int32_t(p.count()), p.xs.data(),
                          p.ys.data(), rws_char_get_xs(o->character()),
                          rws_char_get_ys(o->character()), &f);
        QVERIFY(f.round_parts + f.ovals > 0);
        QVERIFY2(f.round_out + f.ovals_out == 0,
                 qPrintable(QStringLiteral("round parts: fill moved %1, ovals: %2")
                                .arg(f.round_moved)
                                .arg(f.oval_moved)));
    }

    // Latin Modern's "n" and "m" (stems 69 wide) scaled in x: with the
    // stems kept the display still finds 69 wide stems, mapped directly they
    // grow with the factor.  The 141 of "m" is the top serif's outer side
    // paired with the first stem, which the display shows as a stem and the
    // scaling keeps as one.
    void latinModernStemsKeepTheirWidths_data()
    {
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("stems");
        QTest::newRow("n, kept") << "n" << 1.5 << kKeepStems << QStringList{"69", "69"};
        QTest::newRow("n, mapped") << "n" << 1.5 << 0 << QStringList{"104", "104"};
        QTest::newRow("m, narrower, kept")
            << "m" << 0.8 << kKeepStems << QStringList{"141", "69", "69", "69"};
    }
    void latinModernStemsKeepTheirWidths()
    {
        QFETCH(QString, glyph);
        QFETCH(double, factor);
        QFETCH(int, flags);
        const PointList p = latinModernGlyph(glyph.toLatin1().constData());
        GW_REQUIRE_QTEST(p.count() > 0, "Latin Modern Roman 10");
        auto o = outlineOf(p, RWS_KIND_CUBIC);
        o->selection() = sel(4, "0");
        QVERIFY(o->transformSelection(QTransform::fromScale(factor, 1), flags));
        QTEST(paintStems(*o, 0x100).labels, "stems");
    }
};

GW_QZYV_TEST_MAIN(StemTransformTest)
#include "tst_stemtransform.moc"
