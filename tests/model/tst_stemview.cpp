// The stem display: stems recognised on the outline and drawn in the
// colours of the guide flags, with their widths, and the framed pass that
// drops the stems built on the outer sides of the glyph.
#include "app/qzyvsettingsstore.h"
#include "app/qzyvtestmain.h"
#include "model/glyphs/qzyvoutline.h"
#include "model/glyphs/qzyvoutlinedrawing.h"
#include "model/glyphs/qzyvoutlinefactory.h"
#include "model/paint/qzyvpaintcontext.h"
#include "outline/rws_char.h"
#include "outlinetesthelpers.h"
#include "prefs/qzyvcharviewsettings.h"
#include "required.h"
#include "selectiontesthelpers.h"
#include "stemtesthelpers.h"

#include <QLineF>

#include <memory>

namespace {

// An "l": a bar 100 wide and 700 high standing on a foot serif 300 wide and
// 30 high, one closed contour, counter-clockwise.
PointList lGlyph()
{
    PointList p;
    return p.add(12, 0, 0)
        .add(13, 300, 0)
        .add(13, 300, 30)
        .add(13, 200, 30)
        .add(13, 200, 700)
        .add(13, 100, 700)
        .add(13, 100, 30)
        .add(13, 0, 30)
        .add(13, 0, 0);
}

// A slanted bar from (0, 0) to (400, 700), 100 wide along x.
PointList slash()
{
    PointList p;
    return p.add(12, 0, 0).add(13, 100, 0).add(13, 400, 700).add(13, 300, 700).add(13, 0, 0);
}

// A ring of cubic quarter circles about (300, 300): outer radius 300
// counter-clockwise, inner 200 clockwise.
PointList ring()
{
    PointList p;
    for (float r : {300.0f, 200.0f}) {
        const float k = 0.5523f * r, c = 300, d = r == 300 ? 1 : -1;
        p.add(12, c + r, c);
        p.add(14, c + r, c + d * k).add(14, c + k, c + d * r).add(15, c, c + d * r);
        p.add(14, c - k, c + d * r).add(14, c - r, c + d * k).add(15, c - r, c);
        p.add(14, c - r, c - d * k).add(14, c - k, c - d * r).add(15, c, c - d * r);
        p.add(14, c + k, c - d * r).add(14, c + r, c - d * k).add(15, c + r, c);
    }
    return p;
}

// The "l" with a round top of two quadratic control points: their implied
// on-curve point between them makes one more point.
PointList roundTopL()
{
    const PointList l = lGlyph();
    PointList p;
    for (int i = 0; i < l.count(); ++i) {
        p.add(l.types[i], l.xs[i], l.ys[i]);
        if (i == 4) // (200, 700), the top of the stem's right side
            p.add(14, 200, 760).add(14, 100, 760);
    }
    return p;
}

PointList glyphNamed(const QString &name)
{
    if (name == QLatin1String("round l"))
        return roundTopL();
    if (name == QLatin1String("bars"))
        return barsGlyph();
    if (name == QLatin1String("slash"))
        return slash();
    if (name == QLatin1String("ring"))
        return ring();
    return lGlyph();
}

} // namespace

class StemViewTest : public QObject
{
    Q_OBJECT

private slots:
    void stemsByGuideFlags_data()
    {
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("labels");
        const int digitized = RWS_KIND_PELION, cubic = RWS_KIND_CUBIC;
        const QStringList stem{"25:100,30-100,700", "25:200,700-200,30"};
        QTest::newRow("l, vertical") << "l" << digitized << 0x100 << stem << QStringList{"100"};
        QTest::newRow("l, vertical, cubic") << "l" << cubic << 0x100 << stem
                                            << QStringList{"100"};
        QTest::newRow("l, vertical, quadratic") << "l" << int(RWS_KIND_QUADRATIC) << 0x100
                                                << stem << QStringList{"100"};
        // Control points and an implied on-curve point beside the stem.
        QTest::newRow("round l, quadratic") << "round l" << int(RWS_KIND_QUADRATIC) << 0x100
                                            << stem << QStringList{"100"};
        QTest::newRow("l, horizontal: the serif")
            << "l" << digitized << 0x80
            << QStringList{"25:0,30-100,30", "25:200,30-300,30", "25:300,0-0,0", "25:300,0-0,0"}
            << QStringList{"30", "30"};
        QTest::newRow("slash, segment stem") << "slash" << digitized << 0x200
                                             << QStringList{"26:0,0-300,700", "26:100,0-400,700"}
                                             << QStringList{"92"};
        QTest::newRow("slash, other bits") << "slash" << digitized << 0x180 << QStringList()
                                           << QStringList();
        const QStringList pieces = QVector<QString>(8, "27:piece").toList();
        // Curve stems drawn as outline pieces; the cubic ring also reports the
        // distances of its extremum pairs.
        QTest::newRow("ring, diagonal")
            << "ring" << cubic << 0x400 << pieces
            << QStringList{"100", "100", "100", "100"};
        QTest::newRow("ring, digitized, diagonal")
            << "ring" << digitized << 0x400 << pieces << QStringList();
        // Without the diagonal switch no curve stems and so no pairs.
        QTest::newRow("ring, diagonal bit clear") << "ring" << cubic << 0x300 << QStringList()
                                                  << QStringList();
        // In the frame the outer sides pair with the frame's sides and are
        // dropped: nothing of the l is left, and between the bars the gap
        // shows whatever the bits 0x80 to 0x200 say.
        QTest::newRow("l, framed") << "l" << digitized << 0x800 << QStringList()
                                   << QStringList();
        QTest::newRow("l, framed, cubic") << "l" << cubic << 0x800 << QStringList()
                                          << QStringList();
        const QStringList gap{"25:200,700-200,0", "25:400,0-400,700"};
        QTest::newRow("bars, framed") << "bars" << digitized << 0x800 << gap
                                      << QStringList{"200"};
        QTest::newRow("bars, framed, cubic") << "bars" << cubic << 0x800 << gap
                                             << QStringList{"200"};
        QTest::newRow("bars, unframed")
            << "bars" << digitized << 0x100
            << QStringList{"25:100,0-100,700", "25:200,700-200,0", "25:400,0-400,700",
                           "25:500,700-500,0"}
            << QStringList{"100", "100"};
    }
    void stemsByGuideFlags()
    {
        QFETCH(QString, glyph);
        QFETCH(int, kind);
        QFETCH(int, flags);
        const auto o = outlineOf(glyphNamed(glyph), kind);
        const Painted p = paintStems(*o, quint32(flags));
        QTEST(p.lines, "lines");
        QTEST(p.labels, "labels");
    }

    // Latin Modern Roman 10 against its own hints: "l" vstem 78 66, "n"
    // vstems 78 69 and 356 69, "m" vstem3 of three 69.  The 141 of "n" and
    // "m" pairs the outer side of the top serif with the stem's side above
    // the arch.  In the frame the outer sides go, and what stays are the
    // counters (209) and the gaps between the foot serifs (53).
    void latinModernStems_data()
    {
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("l") << "l" << 0x100 << QStringList{"66"};
        QTest::newRow("n") << "n" << 0x100 << QStringList{"141", "69", "69"};
        QTest::newRow("m") << "m" << 0x100 << QStringList{"141", "69", "69", "69"};
        QTest::newRow("n, framed") << "n" << 0x800 << QStringList{"209", "53"};
        QTest::newRow("m, framed") << "m" << 0x800 << QStringList{"209", "209", "53", "53"};
    }
    void latinModernStems()
    {
        QFETCH(QString, glyph);
        QFETCH(int, flags);
        const PointList p = latinModernGlyph(glyph.toLatin1().constData());
        GW_REQUIRE_QTEST(p.count() > 0, "Latin Modern Roman 10");
        const auto o = outlineOf(p, RWS_KIND_CUBIC);
        QTEST(paintStems(*o, quint32(flags)).labels, "labels");
    }

    void labelPoint_data()
    {
        QTest::addColumn<QLineF>("edge1");
        QTest::addColumn<QLineF>("edge2");
        QTest::addColumn<QPointF>("label");
        QTest::newRow("horizontal: middle of the overlap")
            << QLineF(0, 30, 100, 30) << QLineF(300, 0, 0, 0) << QPointF(50, 15);
        QTest::newRow("vertical") << QLineF(100, 30, 100, 700) << QLineF(200, 700, 200, 30)
                                  << QPointF(150, 365);
        QTest::newRow("sloped: heights at the middle")
            << QLineF(0, 0, 100, 10) << QLineF(20, 50, 120, 60) << QPointF(60, 30);
        QTest::newRow("edge of no length") << QLineF(10, 10, 10, 10) << QLineF(20, 0, 30, 0)
                                           << QPointF(15, 5);
    }
    void labelPoint()
    {
        QFETCH(QLineF, edge1);
        QFETCH(QLineF, edge2);
        QTEST(stemLabelPoint(edge1.p1(), edge1.p2(), edge2.p1(), edge2.p2()), "label");
    }

    void emptyOutlineDrawsNothing()
    {
        const auto o = outlineOf(PointList(), RWS_KIND_CUBIC);
        QCOMPARE(paintStems(*o, 0xF80).ops, 0);
    }

    // A glyph at the point capacity has no room for the frame: the framed
    // pass draws nothing and the outline is untouched.
    void noFrameWithoutRoom()
    {
        const auto o = outlineOf(lGlyph(), RWS_KIND_PELION);
        rws_char *c = o->character();
        PointList big;
        const int capacity = rws_char_get_point_capacity(c);
        for (int i = 0; big.count() + 5 <= capacity - 2; ++i)
            big.square(float(i % 100) * 300, float(i / 100) * 300, 100);
        big.add(12, 0, -1000).add(13, 0, -1000);
        QCOMPARE(rws_char_set_points(c, big.count(), big.types.data(), big.xs.data(),
                                     big.ys.data()),
                 0);
        QVERIFY(big.count() > capacity - 5);
        const Painted p = paintStems(*o, 0x800);
        QCOMPARE(p.lines, QStringList());
        QCOMPARE(rws_char_get_point_count(c), big.count());
    }
};

GW_QZYV_TEST_MAIN(StemViewTest)
#include "tst_stemview.moc"
