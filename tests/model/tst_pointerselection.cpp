// Selection by clicks and rubber bands on the fixture glyph: point runs,
// the flag word's combinations, contour modes and elements by position.
#include "app/qzyvtestmain.h"
#include "selectiontesthelpers.h"

#include <QtTest>

// Runs the selection code on the glyph from fixture() and compares the outcome as text, where
// "0-5,20" stands for points 0 to 5 and point 20. The expected runs show closed contours at 0-20,
// 21-25 and 26-30 whose first and last points are selected together. updateSelection() reads the
// old selection and writes a new one, while the flag word carries the request in and the hit
// result out in the bits 0x600. Rows with 0x80 are clicks at a position, rows with 0x100 use a
// rectangle, and element lookups depend on setElements() having been called.
class PointerSelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void pointRuns_data()
    {
        QTest::addColumn<unsigned>("from");
        QTest::addColumn<unsigned>("to");
        QTest::addColumn<QString>("run");
        // Within a contour a downward run goes forward through the end: 10 to 20, then 0 to 5.
        QTest::newRow("down wraps forward") << 10u << 5u << "0-5,10-20";
        QTest::newRow("up") << 5u << 10u << "5-10";
        // Points 0 and 20 are the two ends of the same closed contour, so the run between them is
        // that one place and not the whole contour.
        QTest::newRow("first to last is the first") << 0u << 20u << "0,20";
        // Ending at the first point is an exception to the forward wrap: the run covers 0 to 5
        // directly, and 20 joins as the twin of 0.
        QTest::newRow("down to the first") << 5u << 0u << "0-5,20";
        QTest::newRow("from the last down") << 20u << 3u << "0-3,20";
        // Across contours the run is the plain index range, with twins added: 20 brings in 0, and
        // 26 brings in 30. The reverse direction gives the same set.
        QTest::newRow("up across contours") << 3u << 27u << "0,3-27,30";
        QTest::newRow("down across contours") << 27u << 3u << "0,3-27,30";
        // A closed start contour entered at its first point gives only its ends.
        QTest::newRow("up from a first point") << 21u << 28u << "21,25-28,30";
        // The fixture's last point is 30, so 31 is out of range and the whole run is dropped
        // instead of being cut short.
        QTest::newRow("past the points") << 3u << 31u << "";
    }
    void pointRuns()
    {
        QFETCH(unsigned, from);
        QFETCH(unsigned, to);
        auto o = fixture();
        Sel s;
        selectPointRun(o->character(), s, from, to);
        QTEST(text(s), "run");
    }

    void flagCombinations_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("current");
        QTest::addColumn<unsigned>("anchor");
        QTest::addColumn<QRectF>("where"); // a click at the corner, or the rectangle
        QTest::addColumn<QString>("result");
        QTest::addColumn<unsigned>("newAnchor");
        QTest::addColumn<int>("out");
        QTest::addColumn<bool>("changed");
        const unsigned none = QZYVOutlineSelection::NoAnchor;
        // Reaches from (490, -10) to (610, 110) and catches just the contour 26-30.
        const QRectF square(490, -10, 120, 120);
        QTest::newRow("click start takes its twin")
            << 0x80 << 1 << "" << none << QRectF(0, 0, 0, 0) << "0,20" << 0u << 0x600 << true;
        // Point 5 lies at (400, 0). Even when a click deselects its point, the point becomes the
        // anchor. Bit 0x200 reports the hit; 0x400 is missing because nothing was added.
        QTest::newRow("toggle off moves the anchor")
            << 0x80 << 1 << "5" << 0u << QRectF(400, 0, 0, 0) << "" << 5u << 0x200 << true;
        QTest::newRow("extend down wraps")
            << 0xc0 << 1 << "10" << 10u << QRectF(400, 0, 0, 0) << "0-5,10-20" << 5u << 0x600
            << true;
        // The state of the anchor decides whether an extension adds or removes. Point 12 is
        // unselected, so the run from 12 down to 5, which is 12-20 and 0-5, is taken out and
        // leaves 6-11 and 21-30.
        QTest::newRow("extend from an unselected anchor removes")
            << 0xc0 << 1 << "0-11,13-30" << 12u << QRectF(400, 0, 0, 0) << "6-11,21-30" << 5u
            << 0x200
            << true;
        // A miss keeps selection and anchor, and must clear both result bits that were set on
        // entry.
        QTest::newRow("click on nothing") << 0x80 << 1 << "3" << 3u << QRectF(250, 250, 0, 0)
                                          << "3" << 3u << 0 << false;
        QTest::newRow("replace") << 0x90 << 1 << "3" << 3u << QRectF(80, 0, 0, 0) << "1" << 1u
                                 << 0x600 << true;
        QTest::newRow("rect, all selected: off")
            << 0x120 << 1 << "26-30" << 26u << square << "" << none << 0 << true;
        // One unselected point inside the rectangle is enough to switch the whole group on. The
        // old anchor 27 moves to 26, the first point of the group.
        QTest::newRow("rect, mixed: all on")
            << 0x120 << 1 << "27" << 27u << square << "26-30" << 26u << 0 << true;
        // Point 27 goes off while 26 and 28-30 come on. Point 3 lies outside and stays, as does
        // the anchor on it.
        QTest::newRow("rect, invert each")
            << 0x160 << 1 << "3,27" << 3u << square << "3,26,28-30" << 3u << 0 << true;
        QTest::newRow("rect, touching: off")
            << 0x140 << 1 << "3,27" << 3u << square << "3" << 3u << 0 << true;
        QTest::newRow("rect, plain: nothing")
            << 0x100 << 1 << "3" << 3u << square << "3" << 3u << 0 << false;
        QTest::newRow("rect, replace") << 0x110 << 1 << "3" << 3u << square << "26-30" << 26u
                                       << 0 << true;
        QTest::newRow("whole-outline request on points acts on points")
            << 0x84 << 1 << "" << none << QRectF(0, 0, 0, 0) << "0,20" << 0u << 0x600 << true;
        QTest::newRow("contour click, replace")
            << 0x91 << 1 << "3" << 3u << QRectF(600, 0, 0, 0) << "26-30" << 26u << 0x600
            << true;
        // The click hits the inner contour, yet the outer one around it is deselected too, so 0-25
        // goes as a whole.
        QTest::newRow("counter click acts on the selected outer contour")
            << 0x82 << 3 << "0-25" << 0u << QRectF(200, 100, 0, 0) << "" << 0u << 0x200
            << true;
        // The rectangle covers only part of the contour, but in this mode touching it selects all
        // of its points. The anchor stays unset.
        QTest::newRow("contour rect adds whole contours")
            << 0x121 << 2 << "" << none << QRectF(590, -10, 20, 20) << "26-30" << none << 0
            << true;
        QTest::newRow("modes 5 to 7 select nothing")
            << 0x85 << 1 << "3" << 3u << QRectF(0, 0, 0, 0) << "3" << 3u << 0x200 << false;
    }
    void flagCombinations()
    {
        QFETCH(int, flags);
        QFETCH(int, mode);
        QFETCH(QString, current);
        QFETCH(unsigned, anchor);
        QFETCH(QRectF, where);
        auto o = fixture();
        const QZYVOutlineSelection before = sel(mode, current.toLatin1().constData(), anchor);
        QZYVOutlineSelection after;
        const double pos[2] = {where.x(), where.y()};
        const double corner[2] = {where.right(), where.bottom()};
        // Both result bits are set on entry, so the rows expecting 0 or 0x200 prove that stale
        // bits are cleared and not just left unset.
        const int in = flags | 0x600;
        int f = in;
        const bool changed = o->updateSelection(after, &f, before, pos, corner, 3, unitContext());
        QTEST(text(after), "result");
        QTEST(after.anchorPoint, "newAnchor");
        QTEST(f & 0x600, "out");
        // The request bits must come back unchanged; updateSelection() may alter only the two
        // result bits.
        QCOMPARE(f & ~0x600, flags);
        QCOMPARE(after.selectionMode, mode);
        QTEST(changed, "changed");
    }

    void curveLocationOnReplace()
    {
        auto o = fixture();
        QZYVOutlineSelection before = sel(1, "3", 3), after;
        // Halfway between point 0 at (0, 0) and point 1 at (80, 0), far beyond the tolerance of 3
        // from either, so the click can hit only the curve between them.
        const double pos[2] = {40, 0};
        int f = 0x98;
        QVERIFY(o->updateSelection(after, &f, before, pos, nullptr, 3, unitContext()));
        QCOMPARE(f, 0x698);
        // A hit on the curve replaces the point selection by a location: no points remain selected
        // and the anchor is cleared.
        QVERIFY(after.ranges.empty());
        QCOMPARE(after.anchorPoint, QZYVOutlineSelection::NoAnchor);
        QCOMPARE(after.location.contour, 0);
        QCOMPARE(after.location.x, 40.0f);
        // Without 0x08 the location is reset.
        f = 0x90;
        // Carries the stored location into the next call. Its removal is then the change that
        // makes updateSelection() return true, as no points were selected before.
        before = after;
        QVERIFY(o->updateSelection(after, &f, before, pos, nullptr, 3, unitContext()));
        QCOMPARE(after.location.point, -1);
    }

    void elementsByPosition()
    {
        auto o = fixture();
        const QZYVPaintContext pc = unitContext();
        Sel out;
        // Until elements are set, a position on the outline finds none: the lookup gives -1 and
        // the rectangle search returns false.
        QCOMPARE(o->elementAt(QPointF(600, 0), pc, 3), -1);
        QVERIFY(!o->elementsInRect(QRectF(490, -10, 20, 20), pc, out, 3));
        const QZYVOutlineElements e = fixtureElements();
        o->setElements(&e);
        QCOMPARE(o->elementAt(QPointF(600, 0), pc, 3), 1);
        QCOMPARE(o->elementAt(QPointF(200, 100), pc, 3), 0);
        QCOMPARE(o->elementAt(QPointF(900, 900), pc, 3), -1);
        // Spans x from 390 to 510 and so reaches both elements. The ranges in out are element
        // indices here, not point numbers.
        QVERIFY(o->elementsInRect(QRectF(390, -10, 120, 20), pc, out, 3));
        QCOMPARE(text(out), QString("0-1"));
    }
};

GW_QZYV_TEST_MAIN(PointerSelectionTest)
#include "tst_pointerselection.moc"
