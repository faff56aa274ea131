// Outline selections: what they cover, marks, bounds, whole elements,
// painting, their byte form, and the edits that run through them.
#include "app/qzyvapplication.h"
#include "app/qzyvclipboard.h"
#include "app/qzyvtestmain.h"
#include "model/glyphs/qzyvbezieroutline.h"
#include "model/glyphs/qzyvoutline.h"
#include "model/glyphs/qzyvoutlineelements.h"
#include "model/glyphs/qzyvoutlinefactory.h"
#include "model/paint/qzyvpaintcontext.h"
#include "outline/point_entries.h"
#include "outline/rws_char.h"
#include "outlinetesthelpers.h"
#include "prefs/prefstesthelpers.h"
#include "recordingpaintdevice.h"
#include "selectiontesthelpers.h"

#include <QLineF>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// A cubic outline whose class refuses every edit.
class LockedOutline : public QZYVBezierOutline
{
public:
    // The record passed in can be deleted after construction; pointEditFailures does so and goes
    // on using the outline.
    explicit LockedOutline(rws_char *c) : QZYVBezierOutline(c, 1000) {}
    // The point edits ask this before they change anything, so false turns each of them into a
    // refusal without a message.
    bool outlineFlag() const override { return false; }
};

// Words of a byte form.
QVector<quint32> wordsOf(const QByteArray &bytes)
{
    // A tail shorter than a word is dropped, and memcpy spares the byte array any alignment.
    QVector<quint32> w(bytes.size() / 4);
    std::memcpy(w.data(), bytes.constData(), size_t(w.size()) * 4);
    return w;
}

// One closed cubic contour: a curve from 0 to 3 and a line back.
PointList oneCurve()
{
    PointList p;
    // Points 0 and 3 lie on the outline, 1 and 2 are control points, and 4 repeats 0 to close the
    // contour. The painting tests tell the two sorts apart by their marks.
    p.add(12, 0, 0).add(14, 10, 20).add(14, 20, 20).add(13, 30, 0).add(13, 0, 0);
    return p;
}

// A closed Pelion contour of four curve points round the origin.
PointList pelionRound()
{
    PointList p;
    // Every point is 100 from the origin, and the last repeats the first. The test of the shift
    // flag computes its expected position from that radius.
    return p.add(12, 100, 0).add(14, 0, 100).add(14, -100, 0).add(14, 0, -100).add(14, 100, 0);
}

// A cubic contour with a smooth point 3 between two curves.
PointList curvedGlyph()
{
    PointList p;
    // Point 3 at (200, 200) lies on a straight line between its control points at (100, 200) and
    // (300, 200), as a smooth join needs. That lets changePointLabel turn it into a corner and
    // back without moving it.
    p.add(12, 0, 0).add(14, 0, 100).add(14, 100, 200).add(15, 200, 200).add(14, 300, 200)
        .add(14, 400, 100).add(13, 400, 0).add(13, 0, 0);
    return p;
}

} // namespace

// The slots work on fixture(), a glyph of 31 points in three contours: 0-20, its counter 21-25,
// and 26-30 beside it. The mode decides how far marked points reach: 1 is the points themselves, 2
// their contours, 3 those with their counters, 4 the whole glyph. The element list starts at 0 and
// 26, or at 0, 21 and 26 when fixtureElements gets true. Each slot makes its own outlines, so
// their order does not matter.
class OutlineSelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void coveredContours_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("ranges");
        QTest::addColumn<QString>("contours");
        QTest::addColumn<QString>("points");
        // In point mode the contours are those touched, while the points stay the two that were
        // marked.
        QTest::newRow("points") << 1 << "3,22" << "0-1" << "3,22";
        QTest::newRow("contour") << 2 << "3" << "0" << "0-20";
        QTest::newRow("with counters") << 3 << "3" << "0-1" << "0-25";
        // Counters are added from the outside in only: marking the counter does not bring in the
        // contour round it.
        QTest::newRow("counter alone") << 3 << "22" << "1" << "21-25";
        QTest::newRow("beside") << 3 << "27" << "2" << "26-30";
        QTest::newRow("whole") << 4 << "27" << "0-2" << "0-30";
        // Mode 4 covers everything only when something is marked. With no ranges the result is
        // empty, not the whole glyph.
        QTest::newRow("whole, nothing") << 4 << "" << "" << "";
        // The last point is 30, so the range 40-50 meets no contour.
        QTest::newRow("past the points") << 2 << "40-50" << "" << "";
    }
    void coveredContours()
    {
        QFETCH(int, mode);
        QFETCH(QString, ranges);
        auto o = fixture();
        const QZYVOutlineSelection s = sel(mode, ranges.toLatin1().constData());
        QTEST(text(o->selectedContours(s)), "contours");
        QTEST(text(o->selectedPoints(s)), "points");
    }

    void pointsCarryTheAnchorAndCollectCompletesContours()
    {
        auto o = fixture();
        // The third argument is the anchor, which the returned set carries as its position.
        // Without an anchor the position is 0, so 0 alone does not tell whether there was one.
        const Sel p = o->selectedPoints(sel(2, "27", 27));
        QCOMPARE(text(p), QString("26-30"));
        QCOMPARE(p.position, 27u);
        QCOMPARE(o->selectedPoints(sel(2, "27")).position, 0u);

        QZYVOutlineSelection c = sel(2, "27");
        // The selection is changed in place. In contour mode point 27 grows to 26-30, in point
        // mode it stays as it is.
        o->collectSelection(c);
        QCOMPARE(text(c), QString("26-30"));
        QZYVOutlineSelection pts = sel(1, "27");
        o->collectSelection(pts);
        QCOMPARE(text(pts), QString("27"));
    }

    void marksFollowTheOwnSelection()
    {
        auto o = fixture();
        // Mode 3 on point 2 takes contour 0 and its counter 1. The marks are therefore 1 up to
        // point 25 and 0 from 26 on, where contour 2 begins.
        o->selection() = sel(3, "2");
        const int *cm = o->contourMarks();
        QVERIFY(cm);
        QCOMPARE(QVector<int>(cm, cm + 3), QVector<int>({1, 1, 0}));
        const int *pm = o->pointMarks();
        QCOMPARE(pm[25], 1);
        QCOMPARE(pm[26], 0);
    }

    void bounds()
    {
        auto o = fixture();
        double x0 = -1, x1 = -1, y0 = -1, y1 = -1;
        o->selection() = sel(1, "26-30");
        // An output that is not wanted may be null, here the upper y.
        o->selectionBounds(&x0, &x1, &y0, nullptr);
        QCOMPARE(QVector<double>({x0, x1, y0}), QVector<double>({500, 600, 0}));
        // The whole outline reaches out to the advance box.
        o->selection() = sel(4, "0");
        o->selectionBounds(&x0, &x1, &y0, &y1);
        // The outline starts at x 0 with a left bearing of 10, which puts the left side of the
        // advance box at -10.
        QCOMPARE(x0, -10.0);
        QCOMPARE(x1, 600.0); // the advance ends inside the points (rsb -10)
        QCOMPARE(y1, 420.0);
    }

    void wholeElements_data()
    {
        // The first element is points 0-25 and the second 26-30. The column "any" asks for at
        // least one whole element, "noPartial" for none that is cut, and "whole" holds in these
        // rows only when both do.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("ranges");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("firstUntouched");
        QTest::addColumn<bool>("any");
        QTest::addColumn<bool>("noPartial");
        QTest::addColumn<bool>("whole");
        // An empty selection cuts no element, so noPartial is true, but it has no element either
        // and so is not whole.
        QTest::newRow("none") << 1 << "" << false << true << false << true << false;
        QTest::newRow("first whole") << 1 << "0-25" << true << true << true << true << true;
        // Only point 25 is missing, and that is enough to make the element a partial one.
        QTest::newRow("first partly") << 1 << "0-24" << false << false << false << false << false;
        QTest::newRow("second whole, first partly")
            << 1 << "3,26-30" << false << false << true << false << false;
        QTest::newRow("both") << 1 << "0-30" << true << true << true << true << true;
    }
    void wholeElements()
    {
        QFETCH(int, mode);
        QFETCH(QString, ranges);
        auto o = fixture();
        const QZYVOutlineElements e = fixtureElements();
        o->setElements(&e);
        o->selection() = sel(mode, ranges.toLatin1().constData());
        bool untouched = true;
        QTEST(o->isElementSelected(0, &untouched), "first");
        QTEST(untouched, "firstUntouched");
        bool noPartial = false;
        QTEST(o->hasSelectedElements(&noPartial), "any");
        QTEST(noPartial, "noPartial");
        QTEST(o->selectionIsWhole(), "whole");
        // This constructor selects the points of one element by index. The list has elements 0 and
        // 1, so index 2 gives an empty selection.
        QCOMPARE(text(QZYVOutlineSelection(*o, 1)), QString("26-30"));
        QVERIFY(QZYVOutlineSelection(*o, 2).ranges.empty());
    }

    void pasteNeedsWholeElementsOfTheSameList()
    {
        auto target = fixture();
        auto source = fixture();
        QZYVClipboard empty;
        // A clipboard without blocks offers nothing to paste.
        QVERIFY(!target->canPaste(empty));
        const QZYVOutlineElements e = fixtureElements();
        source->setElements(&e);
        source->selection() = sel(1, "26-30");
        QZYVClipboard board;
        source->copyToClipboard(board);
        QVERIFY(target->canPaste(board)); // no list here
        target->setElements(&e);
        QVERIFY(target->canPaste(board));
        // Leaving out point 30 cuts the second element. The board still holds the bytes of the
        // earlier selection, so the outline has to be copied again before asking.
        source->selection() = sel(1, "26-29");
        source->copyToClipboard(board);
        QVERIFY(!target->canPaste(board));
    }

    void paintingPointsAndContours()
    {
        auto o = outlineOf(oneCurve(), RWS_KIND_CUBIC);
        RecordingDevice dev;
        QPainter painter(&dev);
        const QZYVPaintContext pc = unitContext();
        // Index 40 is past the last point 4 and is skipped without stopping the marks for 0 and 1.
        o->paintSelection(sel(1, "0-1,40"), &painter, pc);
        o->paintSelection(sel(1, ""), &painter, pc);
        o->paintSelection(sel(2, "2"), &painter, pc);
        // Mode 7 is none of the known modes and draws nothing, like the empty selection above.
        // Three operations remain: two marks and one contour path.
        o->paintSelection(sel(7, "2"), &painter, pc);
        // The painter is ended before the device is asked for its operations.
        painter.end();
        const auto ops = dev.ops();
        QCOMPARE(ops.size(), 3);
        QCOMPARE(ops[0].kind, QString("rect"));
        // A mark is 6 wide and centred on its point, so (0, 0) gives a corner at -3, -3. The
        // control point at (10, 20) gets an ellipse from 7, 17, which tells it from a point on the
        // outline.
        QCOMPARE(ops[0].v, QVector<double>({-3, -3, 6, 6}));
        QCOMPARE(ops[1].kind, QString("ellipse"));
        QCOMPARE(ops[1].v, QVector<double>({7, 17, 6, 6}));
        QCOMPARE(ops[2].kind, QString("path"));
    }

    void drawSelectionPaintsTheRunAsPoints()
    {
        auto o = outlineOf(oneCurve(), RWS_KIND_CUBIC);
        RecordingDevice dev;
        QPainter painter(&dev);
        // The base body, with the ends given in either order and no details.
        o->QZYVOutline::drawSelection(&painter, unitContext(), 3, 1, nullptr);
        o->QZYVOutline::drawSelection(&painter, unitContext(), 4, 9, nullptr);
        painter.end();
        const auto ops = dev.ops();
        QCOMPARE(ops.size(), 4);
        QCOMPARE(ops[0].kind, QString("ellipse"));
        QCOMPARE(ops[0].v, QVector<double>({7, 17, 6, 6}));
        QCOMPARE(ops[1].kind, QString("ellipse"));
        QCOMPARE(ops[1].v, QVector<double>({17, 17, 6, 6}));
        QCOMPARE(ops[2].kind, QString("rect"));
        QCOMPARE(ops[2].v, QVector<double>({27, -3, 6, 6}));
        // Indices past the last point are skipped.
        QCOMPARE(ops[3].v, QVector<double>({-3, -3, 6, 6}));
        // The run is drawn from the indices given, and the outline's own selection is not used to
        // hold them.
        QVERIFY(o->selection().ranges.empty());
    }

    void byteFormThroughTheRangeSet()
    {
        // The outline selection's own form behind the range set's interface.
        QZYVOutlineSelection s = sel(2, "2-5,9");
        // Through the base reference the calls still reach the outline selection's form: 24 bytes
        // with mode and anchor, not the 16 of the two ranges.
        zyvselection<unsigned int> &set = s;
        std::size_t size = 0;
        QVERIFY(!set.toData(nullptr, size));
        QCOMPARE(size, std::size_t(24));
        QByteArray bytes(24, '\0');
        // This interface answers the end of what was written, here the start plus 24, and reports
        // the size through its second argument.
        QCOMPARE(set.toData(bytes.data(), size), bytes.data() + 24);
        QCOMPARE(size, std::size_t(24));
        QCOMPARE(wordsOf(bytes), QVector<quint32>({2, 5, 9, 9, 2, 0xFFFFFFFFu}));
        // Room for the pairs only: answered with 0.
        size = 20;
        set.toData(bytes.data(), size);
        QCOMPARE(size, std::size_t(0));

        QZYVOutlineSelection back(1);
        // Anchor and location start with other values, so the checks below can tell a reset from a
        // field that was left alone.
        back.anchorPoint = 4;
        back.location.point = 7;
        zyvselection<unsigned int> &target = back;
        target.fromData(bytes.constData(), 24);
        QCOMPARE(text(back), QString("2-5,9"));
        QCOMPARE(back.selectionMode, 2);
        QCOMPARE(back.anchorPoint, unsigned(QZYVOutlineSelection::NoAnchor));
        QCOMPARE(back.location.point, -1);
        // Too short to hold mode and anchor: left as it was.
        target.fromData(bytes.constData(), 3);
        QCOMPARE(text(back), QString("2-5,9"));
        QCOMPARE(back.selectionMode, 2);
        // Eight bytes: no ranges, only mode and anchor.
        const quint32 modeAndAnchor[2] = {3, 6};
        target.fromData(reinterpret_cast<const char *>(modeAndAnchor), 8);
        QVERIFY(back.ranges.empty());
        QCOMPARE(back.selectionMode, 3);
        QCOMPARE(back.anchorPoint, 6u);
    }

    // Edits.

    void removeRenumbersTheElementsLeft_data()
    {
        // The firsts column lists the first points of the elements that remain, after renumbering.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("ranges");
        QTest::addColumn<bool>("ran");
        QTest::addColumn<int>("points");
        QTest::addColumn<QVector<int>>("firsts");
        // The first and third contour go, and with them the first and third element. The middle
        // one started at 21 and now starts at 0, with its 5 points left.
        QTest::newRow("two of three, contours") << 2 << "0-20,26-30" << true << 5 << QVector<int>{0};
        // Removing the 5 points of the middle element moves the third from 26 down to 21.
        QTest::newRow("middle one, points") << 1 << "21-25" << true << 26 << QVector<int>{0, 21};
        // Point 27 alone would cut the third element, so nothing is removed, not even the middle
        // element that is wholly selected.
        QTest::newRow("one partly") << 1 << "21-25,27" << false << 31
                                     << QVector<int>{0, 21, 26};
    }
    void removeRenumbersTheElementsLeft()
    {
        QFETCH(int, mode);
        QFETCH(QString, ranges);
        auto o = fixture();
        const QZYVOutlineElements e = fixtureElements(true);
        o->setElements(&e);
        o->selection() = sel(mode, ranges.toLatin1().constData());
        QTEST(o->removeSelection(), "ran");
        QTEST(o->pointCount(), "points");
        QVector<int> firsts;
        for (const auto &entry : o->elements()->entries())
            firsts << entry.firstPoint;
        QTEST(firsts, "firsts");
    }

    void appendAddsRenumberedElements()
    {
        auto target = fixture();
        const QZYVOutlineElements e = fixtureElements(true);
        target->setElements(&e);
        // Without a list the whole glyph is one more element.
        auto plain = fixture();
        // Point 27 in contour mode stands for the five points 26-30. Added to 31 they make 36, so
        // the new element starts at 31 and the target's selection becomes 31-35. Its code 65 is
        // taken from the glyph.
        plain->selection() = sel(2, "27");
        QVERIFY(target->appendSelection(*plain));
        QCOMPARE(target->pointCount(), 36);
        QCOMPARE(target->elements()->count(), 4);
        QCOMPARE(target->elements()->element(3).firstPoint, 31);
        QCOMPARE(target->elements()->element(3).code, 65);
        QCOMPARE(text(target->selection()), QString("31-35"));

        // With one, the wholly selected elements follow in order.
        auto listed = fixture();
        listed->setElements(&e);
        // Contours 1 and 2 are exactly the second and third element, ten points together. They
        // follow the 36 already there, so they start at 36 and 41 and keep their codes.
        listed->selection() = sel(2, "21-30");
        QVERIFY(target->appendSelection(*listed));
        QCOMPARE(target->pointCount(), 46);
        QCOMPARE(target->elements()->count(), 6);
        QCOMPARE(target->elements()->element(4).firstPoint, 36);
        QCOMPARE(target->elements()->element(4).code, 2);
        QCOMPARE(target->elements()->element(5).firstPoint, 41);

        // A partly selected element stops it.
        listed->selection() = sel(1, "27");
        QVERIFY(!target->appendSelection(*listed));
        QCOMPARE(target->pointCount(), 46);
        QCOMPARE(target->elements()->count(), 6);
    }

    void pointEdits()
    {
        // The capture has to exist before the failing call to collect its message.
        MessageCapture capture;
        rws_char *c = makeChar(PointList(), RWS_KIND_CUBIC, 1000);
        std::unique_ptr<QZYVOutline> empty(createOutline(c));
        rws_char_delete(&c);
        QVERIFY(!empty->deletePoint(10, 10));
        QCOMPARE(capture.lines(),
                 QStringList({"[ERROR] Delete point failed with error code 1."}));
        auto o = fixture();
        // One point of the 31 goes. The selection is empty afterwards, since indices behind a
        // removed point would name other points.
        QVERIFY(o->deletePoint(500, 0));
        QCOMPARE(o->pointCount(), 30);
        QVERIFY(o->selection().ranges.empty());
    }

    void shiftPointMovesThePointAndItsTwin()
    {
        auto o = fixture();
        const unsigned block[2] = {8, 0x12345678};
        rws_char_set_instructions(o->character(), block);
        // The outline starts at x 0 with lsb 10: its origin is at x -10.
        QVERIFY(o->shiftPoint(-8, -5, 0));
        rws_char *c = o->character();
        QCOMPARE(o->pointCount(), 31);
        QCOMPARE(QPointF(rws_char_get_xs(c)[0], rws_char_get_ys(c)[0]), QPointF(-8, -5));
        QCOMPARE(QPointF(rws_char_get_xs(c)[20], rws_char_get_ys(c)[20]), QPointF(-8, -5));
        QCOMPARE(text(o->selection()), QString("0,20"));
        // With the origin at -10 and the leftmost point now at -8, the left bearing shrinks from
        // 10 to 2.
        QCOMPARE(rws_char_get_lsb(c), 2.0);  // the origin stays put
        QCOMPARE(rws_char_get_tsb(c), 20.0);
        // Instructions refer to the outline as it was, so an edit that moves points drops them.
        QVERIFY(!rws_char_get_instructions(c));
        // The cubic copy follows.
        QCOMPARE(rws_char_get_xs(o->cubic())[0], -8.0f);
    }

    // The flag reaches the point routine: on a Pelion outline flag 1 slides
    // the nearest point along the outline instead of onto the click.  The
    // contour's points lie on a circle, so its arcs are that circle and the
    // point lands where the ray to the click meets it.
    void shiftPointFlagReachesTheRoutine_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QPointF>("lands");
        const QPointF click(60, 90);
        // The click is about 108.17 from the origin, so scaling it by 100 / 108.17 gives roughly
        // (55.47, 83.21) on the circle.
        const QPointF onCircle = click * (100 / std::hypot(click.x(), click.y()));
        QTest::newRow("Pelion, along the outline") << int(RWS_KIND_PELION) << 1 << onCircle;
        QTest::newRow("Pelion, onto the click") << int(RWS_KIND_PELION) << 0 << click;
        QTest::newRow("cubic ignores the flag") << int(RWS_KIND_CUBIC) << 1 << click;
    }
    void shiftPointFlagReachesTheRoutine()
    {
        QFETCH(int, kind);
        QFETCH(int, flag);
        QFETCH(QPointF, lands);
        const PointList p = pelionRound();
        // Point 1 is about 60.8 away and the next nearest, (100, 0), about 98.5, so the choice is
        // clear for every row.
        const QPointF click(60, 90);  // nearest point: 1 at (0, 100)
        auto o = outlineOf(p, kind);
        QVERIFY(o->shiftPoint(click.x(), click.y(), flag));
        rws_char *c = o->character();
        const QPointF moved(rws_char_get_xs(c)[1], rws_char_get_ys(c)[1]);
        // The coordinates are stored as floats, so the place is compared with a small tolerance.
        QVERIFY2(QLineF(moved, lands).length() < 1e-3,
                 qPrintable(QString("at %1, %2").arg(moved.x()).arg(moved.y())));
        QCOMPARE(text(o->selection()), QString("1"));

        // Every point as the routine leaves it when called directly.
        rws_char *direct = makeChar(p, kind, 1000);
        QCOMPARE(rwb_shift_point(direct, float(click.x()), float(click.y()), flag), 0);
        QCOMPARE(o->pointCount(), p.count());
        for (int i = 0; i < p.count(); ++i)
            QCOMPARE(QPointF(rws_char_get_xs(c)[i], rws_char_get_ys(c)[i]),
                     QPointF(rws_char_get_xs(direct)[i], rws_char_get_ys(direct)[i]));
        rws_char_delete(&direct);
    }

    void insertPointSplitsOrTurnsTheSegment_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QVector<int>>("types");  // of points 0 to 4 afterwards
        QTest::addColumn<int>("points");
        // The first segment is the line from (0, 0) to (80, 0), and the click is 1 away from it.
        // Splitting adds one point at x 40, and turning it into a curve adds two control points:
        // 31 becomes 32 or 33.
        QTest::newRow("split the line") << 0 << QVector<int>{12, 13, 13, 13, 13} << 32;
        QTest::newRow("turn the line into a curve") << 1 << QVector<int>{12, 14, 14, 13, 13} << 33;
    }
    void insertPointSplitsOrTurnsTheSegment()
    {
        QFETCH(int, flag);
        auto o = fixture();
        // Something is selected beforehand to show that inserting clears it, because the indices
        // behind the new points shift.
        o->selection() = sel(1, "3");
        QVERIFY(o->insertPoint(40, 1, flag));
        QTEST(o->pointCount(), "points");
        QVector<int> types;
        for (int i = 0; i < 5; ++i)
            types << rws_char_get_types(o->character())[i];
        QTEST(types, "types");
        if (flag == 0)
            QCOMPARE(rws_char_get_xs(o->character())[1], 40.0f);
        QVERIFY(o->selection().ranges.empty());
        QCOMPARE(rws_char_get_lsb(o->character()), 10.0);
    }

    void changePointLabelToggles()
    {
        auto o = outlineOf(curvedGlyph(), RWS_KIND_CUBIC);
        o->selection() = sel(1, "6");
        // A smooth point becomes a corner, and the corner between two
        // curves smooth again; the selection stays.
        QVERIFY(o->changePointLabel(201, 199));
        QCOMPARE(rws_char_get_types(o->character())[3], short(13));
        QCOMPARE(text(o->selection()), QString("6"));
        QVERIFY(o->changePointLabel(201, 199));
        QCOMPARE(rws_char_get_types(o->character())[3], short(15));
        QCOMPARE(rws_char_get_xs(o->character())[3], 200.0f);
        QCOMPARE(o->pointCount(), 8);
        QCOMPARE(text(o->selection()), QString("6"));
    }

    void pointEditFailures_data()
    {
        // The number picks the edit in the switch below, so all three share one test body.
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("message");
        QTest::newRow("shift") << 0 << "[ERROR] Shift point failed with error code 1.";
        QTest::newRow("insert") << 1 << "[ERROR] Insert point failed with error code 1.";
        QTest::newRow("change label")
            << 2 << "[ERROR] Change point label failed with error code 1.";
    }
    void pointEditFailures()
    {
        QFETCH(int, edit);
        auto run = [edit](QZYVOutline &o) {
            switch (edit) {
            case 0: return o.shiftPoint(10, 10, 0);
            case 1: return o.insertPoint(10, 10, 0);
            default: return o.changePointLabel(10, 10);
            }
        };
        {
            MessageCapture capture;
            auto empty = outlineOf(PointList(), RWS_KIND_CUBIC);
            QVERIFY(!run(*empty));
            QTEST(capture.lines().join(QLatin1Char('|')), "message");
        }

        // A class that refuses edits: nothing is done and nothing reported,
        // and the edit does not claim to have happened.
        MessageCapture quiet;
        rws_char *c = makeChar(fixtureGlyph(), RWS_KIND_CUBIC, 1000);
        LockedOutline locked(c);
        rws_char_delete(&c);
        // Coordinate, point count and the type of point 1 each stand for what one of the three
        // edits would change.
        const float x0 = rws_char_get_xs(locked.character())[0];
        QVERIFY(!run(locked));
        QCOMPARE(locked.pointCount(), 31);
        QCOMPARE(rws_char_get_xs(locked.character())[0], x0);
        QCOMPARE(rws_char_get_types(locked.character())[1], short(13));
        QVERIFY(quiet.lines().isEmpty());
    }

    void roundingAndTranslationDropTheInstructions()
    {
        auto o = fixture();
        const unsigned block[2] = {8, 0x12345678};
        rws_char_set_instructions(o->character(), block);
        QVERIFY(o->translate(0.4f, 0.0f));
        QVERIFY(!rws_char_get_instructions(o->character()));
        // Point 1 stood at 80. The fraction from the shift gives the rounding below something to
        // remove.
        QCOMPARE(rws_char_get_xs(o->character())[1], 80.4f);
        QVERIFY(o->roundPoints(1));
        const float *xs = rws_char_get_xs(o->character());
        // Rounding must keep the distance between the two points while removing the fraction.
        // Where the outline ends up as a whole is not checked.
        QCOMPARE(xs[1] - xs[0], 80.0f);
        QCOMPARE(xs[1], float(int(xs[1])));
    }

    void readsItsByteFormBack()
    {
        auto a = fixture();
        const QZYVOutlineElements e = fixtureElements();
        a->setElements(&e);
        a->selection() = sel(2, "27");
        unsigned n = 0;
        a->toData(nullptr, &n);
        QByteArray b(int(n), '\0');
        a->toData(b.data(), &n);

        auto c = fixture(RWS_KIND_CUBIC);
        // The units differ on purpose: reading replaces points, elements and selection, but the
        // outline read into keeps its own 2048.
        rws_char_set_units(c->character(), 2048);
        // One byte too few refuses the form, and the outline does not get a part of it: there is
        // still no element list afterwards.
        unsigned size = n - 1;
        c->fromData(b.constData(), &size);
        QCOMPARE(size, 0u);
        QVERIFY(!c->elements());
        size = n;
        c->fromData(b.constData(), &size);
        QCOMPARE(size, n);
        QVERIFY(c->elements() && *c->elements() == e);
        QCOMPARE(text(c->selection()), QString("27"));
        QCOMPARE(rws_char_get_units(c->character(), 0), 2048);

        // An element length of 0 drops the list.
        a->setElements(nullptr);
        a->toData(nullptr, &n);
        b.resize(int(n));
        a->toData(b.data(), &n);
        size = n;
        // The outline still has the list from the read before, so the zero length has to remove it
        // and not merely add nothing.
        c->fromData(b.constData(), &size);
        QCOMPARE(size, n);
        QVERIFY(!c->elements());
    }
};

// As the class is declared in this .cpp file, the moc output is included below it, where the class
// is complete.
GW_QZYV_TEST_MAIN(OutlineSelectionTest)
#include "tst_outlineselection.moc"
