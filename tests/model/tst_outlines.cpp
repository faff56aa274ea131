// Glyph outlines: the selection record and its byte form, the base class's
// queries and hit tests, the factory, clones, the outline byte form and its
// clipboard block, and hostile byte forms.
#include "app/qzyvclipboard.h"
#include "app/qzyvtestmain.h"
#include "model/glyphs/qzyvbezieroutline.h"
#include "model/glyphs/qzyvoutlineelements.h"
#include "model/glyphs/qzyvoutlinefactory.h"
#include "model/glyphs/qzyvoutlineselection.h"
#include "model/paint/qzyvpaintcontext.h"
#include "model/glyphs/qzyvpelionoutline.h"
#include "model/glyphs/qzyvqsplineoutline.h"
#include "outline/char_contours.h"
#include "outlinetesthelpers.h"

#include <QPainterPath>

#include <cstring>
#include <memory>
#include <vector>

namespace {

typedef zyvselection<unsigned int> Sel;

// Copying with memcpy means the byte array needs no word alignment, and the words are read in the
// machine's own byte order. A tail shorter than four bytes is dropped: 15 bytes give three words.
std::vector<uint32_t> words(const QByteArray &b)
{
    std::vector<uint32_t> w(size_t(b.size()) / 4);
    std::memcpy(w.data(), b.constData(), w.size() * 4);
    return w;
}

// The size goes in as the room in the buffer and comes back as the bytes written, so the result is
// cut to what toData answered. The 0x55 filling keeps a word that was not written from passing for
// a zero.
QByteArray selectionBytes(const QZYVOutlineSelection &s, unsigned size)
{
    QByteArray b(int(size), '\x55');
    s.toData(b.data(), &size);
    b.resize(int(size));
    return b;
}

// Taking the plain range set by value cuts off mode, anchor and location, so a comparison sees the
// ranges alone. Without spaces the text reads like "2-5,9".
QString rangesText(Sel s)
{
    return QString::fromLatin1(s.toText(-1)).remove(QLatin1Char(' '));
}

// The character record is deleted as soon as the factory has answered, so every later use of the
// outline also depends on it holding its own copy. With units 0 the outline ends up with the
// default of its kind, which factoryPicksTheClassByKind checks.
std::unique_ptr<QZYVOutline> outlineOf(const PointList &p, int kind, int units = 0)
{
    rws_char *c = makeChar(p, kind, units);
    std::unique_ptr<QZYVOutline> o(createOutline(c));
    rws_char_delete(&c);
    return o;
}

// Asks for the length with a null buffer first, then writes into exactly that much room. If the
// two answers differ, the result is an empty array, which makes the comparison in the caller fail.
QByteArray outlineBytes(const QZYVOutline &o)
{
    unsigned n = 0;
    o.toData(nullptr, &n);
    QByteArray b(int(n), '\0');
    unsigned got = n;
    o.toData(b.data(), &got);
    return got == n ? b : QByteArray();
}

// A plain context: glyph units are painter units, y not flipped.
QZYVPaintContext unitContext()
{
    QZYVPaintContext pc;
    pc.updateDirections();
    return pc;
}

// The first points 0 and 5 fit outlines made of squares, which take five points each. One local is
// changed and added twice, so the second element keeps the x of 1.5 and gets y -2 on top.
QZYVOutlineElements twoElements()
{
    QZYVOutlineElements e;
    e.setName("parts");
    QZYVOutlineElement a;
    a.code = 7;
    a.firstPoint = 0;
    a.x = 1.5f;
    e.addElement(a);
    a.code = 9;
    a.firstPoint = 5;
    a.y = -2;
    e.addElement(a);
    return e;
}

} // namespace

// Each slot builds its own outlines, so slots share no state and can run alone or in any order.
// Squares take five points, the last repeating the first, so the second square starts at index 5
// and the third at 10. Lengths handed to toData and fromData go by pointer: room or data available
// goes in, bytes used come back, and 0 stands for refusal.
class OutlinesTest : public QObject
{
    Q_OBJECT

private slots:
    void selectionByteForm()
    {
        QZYVOutlineSelection s(2);
        s.addRange({2, 5});
        s.addRange({9, 9});
        unsigned need = 0;
        s.toData(nullptr, &need);
        // Two ranges of two words each take 16 bytes, and mode and anchor add 8 more.
        QCOMPARE(need, 24u);
        const QByteArray b = selectionBytes(s, need);
        QCOMPARE(words(b), (std::vector<uint32_t>{2, 5, 9, 9, 2, 0xFFFFFFFFu}));

        QZYVOutlineSelection r(1);
        // A location other than the default shows that reading resets it: the byte form has no
        // words for the location, so a stale one must not survive.
        r.location.point = 4;
        unsigned size = unsigned(b.size());
        r.fromData(b.constData(), &size);
        QCOMPARE(size, 24u);
        QCOMPARE(rangesText(r), QStringLiteral("2-5,9"));
        QCOMPARE(r.selectionMode, 2);
        QCOMPARE(r.anchorPoint, 0xFFFFFFFFu);
        QCOMPARE(r.location.point, -1);
    }

    // The answer column is the size reported back, and pairWords is how many words of the buffer
    // are checked afterwards. In the row with 20 bytes the two pairs fill 16 and the remaining 4
    // cannot hold the 8 of mode and anchor, so the pairs are there although the answer is 0.
    void selectionShortBuffers_data()
    {
        QTest::addColumn<int>("ranges");
        QTest::addColumn<unsigned>("size");
        QTest::addColumn<unsigned>("answer");
        QTest::addColumn<int>("pairWords");
        QTest::newRow("empty form") << 0 << 8u << 8u << 0;
        QTest::newRow("empty, 4 bytes") << 0 << 4u << 0u << 0;
        QTest::newRow("pairs only") << 2 << 20u << 0u << 4;
        QTest::newRow("short of the pairs") << 2 << 15u << 0u << 0;
    }

    void selectionShortBuffers()
    {
        QFETCH(int, ranges);
        QFETCH(unsigned, size);
        QFETCH(unsigned, answer);
        QFETCH(int, pairWords);
        QZYVOutlineSelection s(3);
        s.anchorPoint = 7;
        for (int i = 0; i < ranges; ++i)
            s.addRange({unsigned(10 * i), unsigned(10 * i + 1)});
        QByteArray b(int(size), '\x55');
        unsigned got = size;
        s.toData(b.data(), &got);
        QCOMPARE(got, answer);
        const std::vector<uint32_t> w = words(b);
        for (int i = 0; i < pairWords; ++i)
            QCOMPARE(w[size_t(i)], uint32_t(10 * (i / 2) + i % 2));
    }

    void selectionReadsOnlyWhatItHas()
    {
        QZYVOutlineSelection s(2);
        s.addRange({1, 3});
        // One range makes 8 bytes of pairs and 8 of mode and anchor, 16 in all.
        const QByteArray b = selectionBytes(s, 16);
        // Every prefix too short for mode and anchor leaves the selection.
        for (unsigned n = 0; n < 8; ++n) {
            QZYVOutlineSelection r(4);
            r.addRange({5, 6});
            QByteArray prefix = b.left(int(n));
            // The size is written by each read, so it has to be set again for every prefix.
            unsigned size = n;
            r.fromData(n ? prefix.constData() : nullptr, &size);
            QCOMPARE(size, 0u);
            QCOMPARE(rangesText(r), QStringLiteral("5-6"));
            QCOMPARE(r.selectionMode, 4);
        }
        // Eight bytes: only mode and anchor.
        QZYVOutlineSelection r(4);
        r.addRange({5, 6});
        // The last eight bytes of the form are mode and anchor, which alone make a complete form
        // of an empty selection. The old range 5-6 must therefore go, unlike with the shorter
        // prefixes above.
        const QByteArray tail = b.right(8);
        unsigned size = 8;
        r.fromData(tail.constData(), &size);
        QCOMPARE(size, 8u);
        QVERIFY(r.ranges.empty());
        QCOMPARE(r.selectionMode, 2);
        // Reversed pairs are stored as [min, max] and merged.
        const uint32_t raw[] = {9, 4, 3, 5, 1, 0xFFFFFFFFu};
        size = sizeof raw;
        r.fromData(reinterpret_cast<const char *>(raw), &size);
        QCOMPARE(rangesText(r), QStringLiteral("3-9"));
    }

    void selectionConstructors()
    {
        QZYVOutlineSelection full(2);
        full.anchorPoint = 3;
        full.location.point = 8;
        full.addRange({0, 0xFFFFFFFFu});
        // The source covers every possible index, so its complement has no ranges. Mode, anchor
        // and location are no part of the inversion and come over from the source.
        QZYVOutlineSelection none(Sel::Complement(), full);
        QVERIFY(none.ranges.empty());
        QCOMPARE(none.selectionMode, 2);
        QCOMPARE(none.anchorPoint, 3u);
        QCOMPARE(none.location.point, 8);

        QZYVOutlineSelection a(3), b(1);
        a.addRange({0, 10});
        b.addRange({5, 20});
        // Built from two selections, the result holds the indices found in both, here 5-10 out of
        // 0-10 and 5-20. The mode is that of the first argument, 3 and not 1.
        QZYVOutlineSelection both(a, b);
        QCOMPARE(rangesText(both), QStringLiteral("5-10"));
        QCOMPARE(both.selectionMode, 3);
        // A copy is a copy.
        QZYVOutlineSelection copy(a);
        QCOMPARE(rangesText(copy), QStringLiteral("0-10"));
    }

    void elementListForm()
    {
        const QZYVOutlineElements e = twoElements();
        unsigned need = 0;
        e.toData(nullptr, &need);
        // The name "parts" takes 5 bytes, its length word 4, and the two elements 16 bytes each.
        QCOMPARE(need, 5u + 4u + 32u);
        QByteArray b(int(need), '\0');
        // One byte too few refuses the whole list, and the size comes back as 0 instead of a
        // partial count.
        unsigned size = need - 1;
        e.toData(b.data(), &size);
        QCOMPARE(size, 0u);
        size = need;
        e.toData(b.data(), &size);
        QZYVOutlineElements r;
        r.fromData(b.constData(), &size);
        QCOMPARE(size, need);
        QVERIFY(r == e);
        // The list has elements 0 and 1. An index on either side of them answers an element with
        // code -1, so callers can ask without checking the range first.
        QCOMPARE(r.element(2).code, -1);
        QCOMPARE(r.element(-1).code, -1);
        // A name longer than the data is refused.
        uint32_t bad[2] = {5, 0};
        size = 8;
        r.fromData(bad, &size);
        QCOMPARE(size, 0u);
        QCOMPARE(r.count(), 0);
        // The answer of setName tells whether the name changed. The refused read left no name, so
        // setting null changes nothing; "x" counts once, and going back to null counts again.
        QVERIFY(!r.setName(nullptr));
        QVERIFY(r.setName("x"));
        QVERIFY(!r.setName("x"));
        QVERIFY(r.setName(nullptr));
    }

    void applySelectionDropsIndicesPastThePoints()
    {
        PointList p;
        p.square(0, 0, 100).square(200, 0, 50);
        auto o = outlineOf(p, RWS_KIND_CUBIC);
        // Two squares give points 0 to 9. The range 8-20 below is therefore cut to 8-9, while 2-5
        // passes unchanged although it was added second.
        QCOMPARE(o->pointCount(), 10);
        QZYVOutlineSelection saved(2);
        saved.addRange({8, 20});
        saved.addRange({2, 5});
        saved.anchorPoint = 4;
        saved.location.contour = 1;
        o->applySelection(saved);
        QCOMPARE(rangesText(o->selection()), QStringLiteral("2-5,8-9"));
        QCOMPARE(o->selection().selectionMode, 2);
        QCOMPARE(o->selection().anchorPoint, 4u);
        QCOMPARE(o->selection().location.contour, 1);
        // Points 0, 1, 6 and 7 are missing, so this is not a whole selection. The two cases below
        // take it to the edge: 0-9 is whole and 0-8 is not.
        QVERIFY(!o->isWholeSelected());
        QZYVOutlineSelection all;
        all.addRange({0, 9});
        o->applySelection(all);
        QVERIFY(o->isWholeSelected());
        all.ranges.clear();
        all.addRange({0, 8});
        o->applySelection(all);
        QVERIFY(!o->isWholeSelected());

        // Without points nothing of the selection remains, and an outline with nothing in it does
        // not count as wholly selected.
        auto empty = outlineOf(PointList(), RWS_KIND_CUBIC);
        empty->applySelection(saved);
        QVERIFY(empty->selection().ranges.empty());
        QVERIFY(!empty->isWholeSelected());
    }

    void contourQueries()
    {
        PointList p;
        // The second square lies inside the first and the third stands apart. Their points are
        // 0-4, 5-9 and 10-14.
        p.square(0, 0, 100).square(25, 25, 50).square(300, 0, 10);
        auto o = outlineOf(p, RWS_KIND_CUBIC);
        int f, l;
        bool closed = false;
        QVERIFY(o->contourRangeOfPoint(7, &f, &l, &closed));
        QCOMPARE(f, 5);
        QCOMPARE(l, 9);
        QVERIFY(closed);
        // On failure the outputs are reset, not left with the values from point 7, so a caller
        // that ignores the answer does not go on with an old contour.
        QVERIFY(!o->contourRangeOfPoint(99, &f, &l, &closed));
        QCOMPARE(f, -1);
        QVERIFY(!closed);
        QVERIFY(!o->contourRange(3, &f, &l));
        QVERIFY(o->isContourInside(1, 0));
        QVERIFY(!o->isContourInside(0, 1));

        Sel s;
        // The comma expression fills the set and then passes it. The set limits which contours may
        // be answered: with only contour 1 in it the result is 1, with 0 and 1 it is the enclosing
        // 0, and with only 2 there is none, hence -1.
        QCOMPARE(o->outermostContour(1, (s.addRange({1, 1}), s)), 1);
        s.clear();
        s.addRange({0, 1});
        QCOMPARE(o->outermostContour(1, s), 0);
        s.clear();
        s.addRange({2, 2});
        QCOMPARE(o->outermostContour(1, s), -1);
        // A huge set is bounded by the contours there are.
        s.clear();
        s.addRange({1, 0xFFFFFFFFu});
        QCOMPARE(o->outermostContour(1, s), 1);

        Sel c;
        o->selectContourOfPoint(12, c);
        QCOMPARE(rangesText(c), QStringLiteral("10-14"));
    }

    void elementRanges()
    {
        PointList p;
        p.square(0, 0, 100).square(25, 25, 50);
        auto o = outlineOf(p, RWS_KIND_CUBIC);
        QZYVOutlineElements e = twoElements();
        QZYVOutlineElement same;
        same.code = 7;
        // Ten is the point count of the two squares, so this element starts just past the last
        // point and has no range. It can still be found by its code, as findElement shows below.
        same.firstPoint = 10;
        e.addElement(same);
        o->setElements(&e);
        int f, l;
        QVERIFY(o->elementRange(0, &f, &l));
        QCOMPARE(f, 0);
        QCOMPARE(l, 4);
        QVERIFY(o->elementRange(1, &f, &l));
        QCOMPARE(l, 9);
        QVERIFY(!o->elementRange(2, &f, &l));  // starts at the point count
        // The second argument is the index to start from. Code 7 belongs to elements 0 and 2, so a
        // start at 1 finds 2, and a negative start searches from the beginning.
        QCOMPARE(o->findElement(7, 1), 2);
        QCOMPARE(o->findElement(7, -5), 0);
        QCOMPARE(o->findElement(8, 0), -1);

        // An element whose successor starts on the same point is no range.
        QZYVOutlineElements e2;
        QZYVOutlineElement a;
        a.firstPoint = 3;
        e2.addElement(a);
        e2.addElement(a);
        a.firstPoint = 5;
        // The elements start at 3, 3 and 5. An element ends one before its successor's first
        // point, so the first would run from 3 to 2 and is empty, the second is 3-4 and the third
        // runs to the end.
        e2.addElement(a);
        o->setElements(&e2);
        QVERIFY(!o->elementRange(0, &f, &l));
        QCOMPARE(f, -1);
        QCOMPARE(l, -1);
        QVERIFY(o->elementRange(1, &f, &l));
        QCOMPARE(l, 4);
        // The last element ends at the last point.
        QVERIFY(o->elementRange(2, &f, &l));
        QCOMPARE(f, 5);
        QCOMPARE(l, 9);
        float x = 0, y = 0;
        QVERIFY(o->elementOrigin(2, &x, &y));
        QCOMPARE(x, 25.0f);
        QCOMPARE(y, 25.0f);
        QVERIFY(!o->elementRange(3, &f, &l));

        Sel s;
        QZYVPaintContext pc = unitContext();
        // The point lies 1 below the top side of the inner square, just within the radius. The
        // next click is 0.5 from the left side of the outer one, and its result replaces the
        // earlier set instead of joining it.
        QVERIFY(o->selectElementsAt(QPointF(30, 74), pc, s, 1));
        QCOMPARE(rangesText(s), QStringLiteral("2"));
        QVERIFY(o->selectElementsAt(QPointF(0.5, 50), pc, s, 1));
        QCOMPARE(rangesText(s), QStringLiteral("1"));
        o->setElements(nullptr);
        QVERIFY(!o->selectElementsAt(QPointF(30, 74), pc, s, 1));
        QVERIFY(!o->elementRange(0, &f, &l));
    }

    void nearestPoint()
    {
        PointList p;
        // The points lie at (0, 0), (10, 0), (-10, 0) and (0, 30), so the distances asked for
        // below can be read off the axes.
        p.add(12, 0, 0).add(13, 10, 0).add(13, -10, 0).add(13, 0, 30);
        auto o = outlineOf(p, RWS_KIND_CUBIC);
        QZYVPaintContext pc = unitContext();
        // Equal distances: the higher index wins.
        QCOMPARE(o->nearestPoint(0, 0.5, pc, 5), 0);
        QCOMPARE(o->nearestPoint(0, 0, pc, 0), 0);
        QCOMPARE(o->nearestPoint(0, 5, pc, 20), 0);
        QCOMPARE(o->nearestPoint(5, 100, pc, 1), -1);
        QCOMPARE(o->nearestPoint(0, 25, pc, 5), 3);  // exactly at the radius
        QCOMPARE(o->nearestPoint(0, 25.1, pc, 5), 3);
        // The distance to point 3 is 30 - 25.1 = 4.9, inside a radius of 5 but outside 4.8.
        QCOMPARE(o->nearestPoint(0, 25.1, pc, 4.8), -1);
        QZYVOutlineSelection none;
        // Painter scale 2 and offsets: painter (20 + 2 * 10, 40) is point 1.
        pc.scaleX = pc.scaleY = 2;
        pc.offsetX = 20;
        pc.offsetY = 40;
        QCOMPARE(o->nearestPoint(40, 40, pc, 1), 1);
        // The located segment 0-1 ends exactly there too: a tie goes to the
        // location, whose point is the segment's first.
        QCOMPARE(o->hitTest(QPointF(40, 40), pc, 1), 0);
        // With a scale of 0 a painter position cannot be turned back into glyph units, so no point
        // is answered even where one was found before.
        pc.scaleY = 0;
        QCOMPARE(o->nearestPoint(40, 40, pc, 1), -1);
    }

    void selectPointsInRect()
    {
        PointList p;
        p.square(0, 0, 100);
        auto o = outlineOf(p, RWS_KIND_CUBIC);
        QZYVPaintContext pc = unitContext();
        Sel s;
        // The negative height makes the rectangle span y 90 to 110. It has to be normalised before
        // testing, or the corner at (100, 100) would be missed.
        QVERIFY(o->selectPointsInRect(QRectF(90, 110, 20, -20), pc, s, 0));
        QCOMPARE(rangesText(s), QStringLiteral("2"));
        // The rectangle ends at -1 on both axes. A margin of 1 just reaches (0, 0), where both the
        // first and the closing point lie; a margin of 0.5 stops short of them.
        QVERIFY(o->selectPointsInRect(QRectF(-5, -5, 4, 4), pc, s, 1));
        QCOMPARE(rangesText(s), QStringLiteral("0,4"));
        QVERIFY(!o->selectPointsInRect(QRectF(-5, -5, 4, 4), pc, s, 0.5));
        Sel c;
        o->selectContourAt(QPointF(100, 1), pc, c, 2);
        QCOMPARE(rangesText(c), QStringLiteral("0-4"));
    }

    void contourPaths()
    {
        PointList p;
        // A 12 starts a contour, a 13 ends a line or a curve and a 14 is a control point. This
        // contour returns to (0, 0), while the one below ends at (240, 10) away from its start at
        // (200, 0).
        p.add(12, 0, 0).add(13, 100, 0).add(14, 100, 50).add(14, 50, 100).add(13, 0, 0);
        p.add(12, 200, 0).add(14, 210, 0).add(14, 220, 0).add(14, 230, 0).add(13, 240, 10);
        auto o = outlineOf(p, RWS_KIND_CUBIC);
        QZYVPaintContext pc = unitContext();
        QPainterPath path;
        QVERIFY(o->contourPath(path, 0, pc));
        QCOMPARE(path.elementCount(), 5);  // move, line, curve (3); closing adds nothing
        QCOMPARE(path.elementAt(0).type, QPainterPath::MoveToElement);
        QCOMPARE(path.elementAt(1).type, QPainterPath::LineToElement);
        QCOMPARE(path.elementAt(2).type, QPainterPath::CurveToElement);
        QCOMPARE(QPointF(path.elementAt(4)), QPointF(0, 0));

        QPainterPath open;
        // The answer is false because the contour is open, yet the path is filled all the same: a
        // move and three curve elements. False therefore does not mean an empty path.
        QVERIFY(!o->contourPath(open, 1, pc));
        // The third control point is skipped: the curve runs on the first two.
        QCOMPARE(open.elementCount(), 4);
        QCOMPARE(QPointF(open.elementAt(1)), QPointF(210, 0));
        QCOMPARE(QPointF(open.elementAt(3)), QPointF(240, 10));
        QPainterPath none;
        QVERIFY(!o->contourPath(none, 2, pc));
        // Contour 0 was answered as closed above, so the failure here comes from the zero units
        // alone.
        pc.unitsY = 0;
        QVERIFY(!o->contourPath(none, 0, pc));
    }

    // The units column holds what an outline gets when its character is made with units 0. The
    // clone and clipboard tests borrow these rows for kind and type and leave that column unread.
    void factoryPicksTheClassByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("units");
        QTest::newRow("cubic") << int(RWS_KIND_CUBIC) << 3 << 1000;
        QTest::newRow("quadratic") << int(RWS_KIND_QUADRATIC) << 2 << 2048;
        QTest::newRow("Pelion") << int(RWS_KIND_PELION) << 4 << 15000;
    }

    void factoryPicksTheClassByKind()
    {
        QFETCH(int, kind);
        QFETCH(int, type);
        QFETCH(int, units);
        PointList p;
        p.square(0, 0, 100);
        auto o = outlineOf(p, kind);
        QVERIFY(o);
        QCOMPARE(o->outlineType(), type);
        QCOMPARE(rws_char_get_units(o->character(), 0), units);
        QCOMPARE(rws_char_get_kind(o->character()), kind);
        QCOMPARE(rws_char_get_code(o->character()), 65);
        QCOMPARE(rws_char_get_width(o->character()), 600.0);
        // A cubic outline hands out its own character as the cubic form, while the other kinds
        // keep a separate converted record. Conversion can add points, so only a lower bound of 5
        // is checked next.
        QCOMPARE(o->cubic() == o->character(), kind == RWS_KIND_CUBIC);
        QCOMPARE(rws_char_get_kind(o->cubic()), int(RWS_KIND_CUBIC));
        QVERIFY(rws_char_get_point_count(o->cubic()) >= 5);
        QCOMPARE(rws_char_contour_count(o->cubic()), 1);
        QVERIFY(o->selection().ranges.empty());
        QCOMPARE(o->selection().selectionMode, 1);
        QVERIFY(!o->elements());
        // Units set on the character are kept.
        auto kept = outlineOf(p, kind, 777);
        QCOMPARE(rws_char_get_units(kept->character(), 0), 777);
    }

    void factoryRefusesOtherKinds()
    {
        rws_char *c = rws_char_new();
        rws_char_set_kind(c, RWS_KIND_SCAN);
        // After a refusal the record still belongs to the caller, which is why it can be given
        // another kind, tried again and deleted here.
        QVERIFY(!createOutline(c));
        rws_char_set_kind(c, 0);
        QVERIFY(!createOutline(c));
        rws_char_delete(&c);
        QVERIFY(!createOutline(nullptr));
    }

    void kindNames()
    {
        PointList p;
        p.square(0, 0, 10);
        auto o = outlineOf(p, RWS_KIND_CUBIC);
        // A cubic outline accepts the names of all three kinds, not only its own. The comparison
        // is exact: the lower-case spelling, the empty string and null are refused.
        for (const char *name : {"QuadraticSplineOutline", "BezierOutline", "PelionOutline"})
            QVERIFY2(o->acceptsKindName(name), name);
        for (const char *name : {"NoOutline", "UnknownOutline", "", "bezieroutline"})
            QVERIFY2(!o->acceptsKindName(name), name);
        QVERIFY(!o->acceptsKindName(nullptr));
        // The index is one below the type for types 2 and 4, and 0 for type 1. The name table is
        // read by the type itself, so entry 3 belongs to the cubic type 3.
        QCOMPARE(outlineKindIndex(2), 1);
        QCOMPARE(outlineKindIndex(4), 3);
        QCOMPARE(outlineKindIndex(1), 0);
        QCOMPARE(QByteArray(outlineKindNames[3]), QByteArray("BezierOutline"));
    }

    void cloneKeepsPointsAndClipsTheSelection_data()
    {
        factoryPicksTheClassByKind_data();
    }

    void cloneKeepsPointsAndClipsTheSelection()
    {
        QFETCH(int, kind);
        QFETCH(int, type);
        PointList p;
        p.square(0, 0, 100).square(200, 0, 100).square(400, 0, 100).square(600, 0, 100);
        auto o = outlineOf(p, kind, 900);
        rws_char_set_flag15(o->character(), 1);
        QZYVOutlineSelection s(2);
        s.addRange({0, 3});
        s.addRange({10, 50});
        s.anchorPoint = 2;
        // Assigning through the reference keeps the range 10-50 as it is, although the outline has
        // only 20 points. The cut to 10-19 checked below thus happens in clone.
        o->selection() = s;
        QZYVOutlineElements e = twoElements();
        o->setElements(&e);
        std::unique_ptr<QZYVOutline> c(o->clone());
        QCOMPARE(c->outlineType(), type);
        QCOMPARE(c->pointCount(), 20);
        QCOMPARE(rangesText(c->selection()), QStringLiteral("0-3,10-19"));
        QCOMPARE(c->selection().selectionMode, 2);
        QCOMPARE(c->selection().anchorPoint, 2u);
        // The element list stays behind; flag, units, points and selection go along.
        QVERIFY(!c->elements());
        QVERIFY(rws_char_get_flag15(c->character()) != 0);
        QCOMPARE(rws_char_get_units(c->character(), 0), 900);
        QVERIFY(rws_char_compare(c->character(), o->character(), 1) == 0);
    }

    void byteFormLayout()
    {
        PointList p;
        p.square(0, 0, 100);
        auto o = outlineOf(p, RWS_KIND_CUBIC);
        o->selection().addRange({1, 2});
        unsigned total = 0;
        o->toData(nullptr, &total);
        const QByteArray b = outlineBytes(*o);
        QCOMPARE(unsigned(b.size()), total);
        // The form is three sections, each a length word followed by that many bytes: character
        // record, selection, elements. The second length is thus at 4 + l1 and the third at 8 + l1
        // + l2, and the three words account for the 12 in the total.
        const uint32_t l1 = words(b.left(4))[0];
        QVERIFY(l1 > 0);
        uint32_t l2, l3;
        std::memcpy(&l2, b.constData() + 4 + l1, 4);
        // One range of 8 bytes plus 8 for mode and anchor.
        QCOMPARE(l2, 16u);
        std::memcpy(&l3, b.constData() + 8 + l1 + l2, 4);
        QCOMPARE(l3, 0u);  // no element list: a closing zero word
        QCOMPARE(total, l1 + l2 + 12);
        unsigned small = total - 1;
        QByteArray buf(int(total), '\0');
        o->toData(buf.data(), &small);
        QCOMPARE(small, 0u);
    }

    void clipboardRoundTrip_data()
    {
        factoryPicksTheClassByKind_data();
    }

    void clipboardRoundTrip()
    {
        QFETCH(int, kind);
        QFETCH(int, type);
        PointList p;
        p.square(0, 0, 100).square(25, 25, 50);
        auto o = outlineOf(p, kind);
        QZYVOutlineSelection s(3);
        s.addRange({1, 2});
        s.addRange({6, 6});
        s.anchorPoint = 6;
        s.location.point = 2;
        o->selection() = s;
        QZYVOutlineElements e = twoElements();
        o->setElements(&e);

        QZYVClipboard payload;
        // An older block on the clipboard shows that copying replaces the content: a single block
        // is left, under the name of this kind.
        payload.setBlock("junk", 4, "Old", 0);
        o->copyToClipboard(payload);
        QCOMPARE(payload.blocks.size(), 1);
        QCOMPARE(QByteArray(payload.name(0)), QByteArray(outlineKindNames[type]));
        std::unique_ptr<QZYVOutline> r(createOutlineFromClipboard(payload));
        QVERIFY(r);
        QCOMPARE(r->outlineType(), type);
        QVERIFY(rws_char_compare(r->character(), o->character(), 1) == 0);
        QCOMPARE(rangesText(r->selection()), QStringLiteral("1-2,6"));
        QCOMPARE(r->selection().selectionMode, 3);
        QCOMPARE(r->selection().anchorPoint, 6u);
        // The location was set to 2 above but has no place in the byte form, so it comes back as
        // -1.
        QCOMPARE(r->selection().location.point, -1);
        QVERIFY(r->elements() && *r->elements() == e);
        // Writing the outline that was read gives the same bytes, so the form loses nothing that
        // it can express.
        QCOMPARE(outlineBytes(*r), payload.blocks.at(0));
    }

    void clipboardBlockOfAnotherName()
    {
        PointList p;
        p.square(0, 0, 100);
        auto q = outlineOf(p, RWS_KIND_QUADRATIC);
        QZYVClipboard payload;
        q->copyToClipboard(payload);
        // The record decides the class, not the name.
        payload.names[0] = "BezierOutline";
        std::unique_ptr<QZYVOutline> r(createOutlineFromClipboard(payload));
        QVERIFY(r);
        QCOMPARE(r->outlineType(), 2);
        payload.names[0] = "UnknownOutline";
        QVERIFY(!createOutlineFromClipboard(payload));
        payload.clear();
        QVERIFY(!createOutlineFromClipboard(payload));
    }

    void byteFormLengths()
    {
        PointList p;
        p.square(0, 0, 100);
        auto o = outlineOf(p, RWS_KIND_CUBIC);
        QZYVOutlineElements e = twoElements();
        o->setElements(&e);
        const QByteArray b = outlineBytes(*o);
        const unsigned total = unsigned(b.size());

        // Every truncated prefix is refused before anything is read past it.
        for (unsigned n = 0; n < total; ++n) {
            // A vector of exactly n bytes leaves no spare room behind the prefix, so a memory
            // checker would notice a read beyond it.
            std::vector<char> prefix(b.constData(), b.constData() + n);
            unsigned size = n;
            std::unique_ptr<QZYVOutline> r(createOutlineFromData(n ? prefix.data() : nullptr, &size));
            QVERIFY2(!r, qPrintable(QString::number(n)));
            QCOMPARE(size, 0u);
        }
        // Extra bytes after the form are left alone.
        QByteArray longer = b + QByteArray(9, 'x');
        unsigned size = unsigned(longer.size());
        std::unique_ptr<QZYVOutline> r(createOutlineFromData(longer.constData(), &size));
        QVERIFY(r);
        QCOMPARE(size, total);

        // Lengths that would wrap in 32 bits, or that point past the data.
        const uint32_t l1 = words(b.left(4))[0];
        uint32_t l2;
        std::memcpy(&l2, b.constData() + 4 + l1, 4);
        // Added in 32 bits, 0xFFFFFFFF + 4 is 3 and would look as if it fitted. The last patch
        // does not wrap: total bytes of elements cannot follow when the record and the selection
        // already take part of them.
        struct Patch { int offset; uint32_t value; } patches[] = {
            {0, 0xFFFFFFFFu}, {0, 0xFFFFFFF8u}, {int(4 + l1), 0xFFFFFFF4u},
            {int(4 + l1), 0x7FFFFFFFu}, {int(8 + l1 + l2), 0xFFFFFFFFu}, {int(8 + l1 + l2), total}};
        for (const Patch &pt : patches) {
            // Every patch starts from a fresh copy, so just one length is wrong at a time.
            std::vector<char> bad(b.constData(), b.constData() + total);
            std::memcpy(bad.data() + pt.offset, &pt.value, 4);
            unsigned s = total;
            std::unique_ptr<QZYVOutline> x(createOutlineFromData(bad.data(), &s));
            QVERIFY(!x);
            QCOMPARE(s, 0u);
        }
        // A record that does not read answers no outline.
        std::vector<char> bad(b.constData(), b.constData() + total);
        // The length words stay valid and only the first eight bytes of the record change, so the
        // refusal has to come from reading the record and not from the length checks.
        std::memset(bad.data() + 4, 0xff, 8);
        unsigned s = total;
        std::unique_ptr<QZYVOutline> x(createOutlineFromData(bad.data(), &s));
        QVERIFY(!x);
        QCOMPARE(s, 0u);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
GW_QZYV_TEST_MAIN(OutlinesTest)
#include "tst_outlines.moc"
