// The text line view: layout rectangles of an empty text, zoom rounding,
// font binding and its metrics, the character cache, mouse positions in
// whole pixels, scrolling and painting glyphs of a fake font.
#include "app/qzyvtestmain.h"
#include "charfont.h"
#include "model/font/qzyvffcharacter.h"
#include "model/text/qzyvfftextscrollarea.h"
#include "model/text/qzyvfftextwidget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

// Counts the repaint requests of a relayout.
class CountingText : public QZYVffText
{
public:
    // The base version is not called, so a test sees how often a relayout is asked for and nothing
    // more. The rectangles checked on this class therefore hold without a repaint.
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

// A font whose metric set leaves the em size as it was handed in.
class NoEmFont : public BareFont
{
public:
    // Only the ascender and the flags are written. The em size and the other outputs keep what the
    // caller put in them, yet the call returns true, so the text has to find an em size by itself.
    bool fontMetrics(unsigned int, double *, double *, double *, double *, double *,
                     double *asc, double *, double *, double *, double *, double *,
                     int *flags) override
    {
        *asc = 640;
        *flags = 0x12;
        return true;
    }
};

// A font of four glyphs, each two squares.
struct SquaresFont : CharFont {
    SquaresFont() : CharFont(4)
    {
        points = twoSquares();
        prepareUpdate();
    }
};

// Fills the sizes, the position and the frame with one value, so that a single expected number
// checks them all after scaling. The glyph number is 1 and has to come through unscaled.
QZYVffText::GlyphPlacement placementOf(double value)
{
    QZYVffText::GlyphPlacement p;
    p.glyph = 1;
    p.sizeX = p.sizeY = p.x = p.y = value;
    for (double &f : p.frame)
        f = value;
    return p;
}

} // namespace

// CountingText serves the tests that need only the text model. Those that depend on a widget's
// size, events or painting use QZYVffTextWidget, alone or inside the scroll area.
class TestTextView : public QObject
{
    Q_OBJECT

private slots:
    void emptyText();
    void zoomRounding_data();
    void zoomRounding();
    void sameZoomKeepsLayout();
    void pixelConversions();
    void fontMetrics_data();
    void fontMetrics();
    void characterCache();
    void scrollAreaBindsFontAndIndex();
    void mousePositions_data();
    void mousePositions();
    void penAdvancesByCharBox();
    void paintsGlyphsAndLabels();
    void outOfRangeIndicesDoNothing();
    void recentreBeyondMaximum();
    void testPatterns();
};

// With nothing placed the bounding rectangle is still 1 by 1, not null. The padding adds 3 on each
// side, so it starts at -3 and measures 1 + 6 = 7, which is also the size hint.
void TestTextView::emptyText()
{
    QZYVffTextWidget w;
    QCOMPARE(w.boundingRect(), QRectF(0, 0, 1, 1));
    QCOMPARE(w.paddedRect(), QRectF(-3, -3, 7, 7));
    QCOMPARE(w.sizeHint(), QSize(7, 7));
    QCOMPARE(w.unitsPerEm(), 1000.0);
    QZYVffTextScrollArea area;
    QCOMPARE(area.textWidget()->size(), QSize(7, 7));
    QCOMPARE(area.textWidget()->backgroundColor(), QColor(Qt::white));
    QVERIFY(area.qt_metacast("QZYVff"));
    // qt_metacast() returns an untyped pointer, so it must already point at the QZYVffText part of
    // the widget. Casting the address of another base to QZYVffText would not give the pointer
    // expected here.
    QCOMPARE(static_cast<QZYVffText *>(area.textWidget()->qt_metacast("QZYVffText")),
             static_cast<QZYVffText *>(area.textWidget()));
}

// The value is multiplied by zoom / 100 and rounded to a whole number, halves away from zero: 7 at
// 150 is 10.5 and becomes 11, -0.25 at 200 is -0.5 and becomes -1.
void TestTextView::zoomRounding_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("scaled");

    QTest::newRow("0.25 at 200 rounds up") << 200 << 0.25 << 1.0;
    QTest::newRow("0.25 at 100 rounds down") << 100 << 0.25 << 0.0;
    QTest::newRow("-0.25 at 200 away from zero") << 200 << -0.25 << -1.0;
    QTest::newRow("1.5 at 100") << 100 << 1.5 << 2.0;
    QTest::newRow("-1.5 at 100") << 100 << -1.5 << -2.0;
    QTest::newRow("7 at 150") << 150 << 7.0 << 11.0;
    QTest::newRow("64 at 50") << 50 << 64.0 << 32.0;
    QTest::newRow("zoom 0") << 0 << 12.0 << 0.0;
}

void TestTextView::zoomRounding()
{
    QFETCH(int, zoom);
    QFETCH(double, value);
    QFETCH(double, scaled);
    CountingText text;
    text.setZoomFactor(zoom);
    const QZYVffText::GlyphPlacement s = text.scaled(placementOf(value));
    for (double v : {s.sizeX, s.sizeY, s.x, s.y, s.frame[0], s.frame[1], s.frame[2], s.frame[3]})
        QCOMPARE(v, scaled);
    QCOMPARE(s.glyph, 1);
}

// A relayout follows a changed zoom, not each call that sets one. Labels differ from the zoom in
// that they wait while updates are suspended.
void TestTextView::sameZoomKeepsLayout()
{
    CountingText text;
    text.setZoomFactor(200);
    QCOMPARE(text.refreshes, 1);
    text.setZoomFactor(200);
    QCOMPARE(text.refreshes, 1);
    // Suspended updates do not hold the zoom back.
    text.suspendUpdates();
    text.setZoomFactor(100);
    QCOMPARE(text.refreshes, 2);
    text.addLabel(QStringLiteral("x"), QRectF(0, 0, 10, 10));
    // The label is stored but its relayout is held back until endUpdate(), which raises the count
    // to 3.
    QCOMPARE(text.refreshes, 2);
    text.endUpdate();
    QCOMPARE(text.refreshes, 3);
    QCOMPARE(text.boundingRect(), QRectF(0, 0, 10, 10));
    text.setZoomFactor(250);
    // The label was given in unzoomed units, so its 10 by 10 becomes 25 by 25 at zoom 250.
    QCOMPARE(text.boundingRect(), QRectF(0, 0, 25, 25));
}

// toPixels() multiplies by the zoom and rounds, halves away from zero: -2.2 at 400 is -8.8 and
// becomes -9. fromPixels() divides and keeps the fraction, 30 / 4 = 7.5, and gives 0 at zoom 0
// instead of dividing by it.
void TestTextView::pixelConversions()
{
    CountingText text;
    QCOMPARE(text.toPixels(QPointF(-0.5, 0.5)), QPoint(-1, 1));
    QCOMPARE(text.fromPixels(30), 30.0);
    text.setZoomFactor(400);
    QCOMPARE(text.fromPixels(30), 7.5);
    QCOMPARE(text.toPixels(QPointF(1.3, -2.2)), QPoint(5, -9));
    text.setZoomFactor(0);
    QCOMPARE(text.fromPixels(30), 0.0);
}

void TestTextView::fontMetrics_data()
{
    // An index into the files array of fontMetrics(), so the rows and that array have to be
    // changed together.
    QTest::addColumn<int>("font");
    QTest::addColumn<double>("em");
    QTest::addColumn<double>("ascender");
    QTest::addColumn<int>("flags");

    QTest::newRow("no font") << 0 << 1000.0 << 500.0 << 0;
    QTest::newRow("interface defaults") << 1 << 1000.0 << 500.0 << 0;
    // The font reports success without an em size, and the text then takes 2048, not the 1000 it
    // uses when no font is bound.
    QTest::newRow("em left at 0") << 2 << 2048.0 << 640.0 << 0x12;
    QTest::newRow("not a font kind") << 3 << 1000.0 << 500.0 << 0;
}

void TestTextView::fontMetrics()
{
    QFETCH(int, font);
    BareFont bare;
    NoEmFont noEm;
    LoaderFile plain(3);
    QZYVffFile *files[] = {nullptr, &bare, &noEm, &plain};
    // Declared after the fonts, so it is destroyed before them and its widget does not outlive the
    // file it is bound to.
    QZYVffTextScrollArea area;
    // The slots are reached by name as well.
    QVERIFY(QMetaObject::invokeMethod(&area, "setFontInfo", Q_ARG(QZYVffFile *, files[font])));
    QZYVffTextWidget *w = area.textWidget();
    QCOMPARE(w->file(), files[font]);
    QTEST(w->unitsPerEm(), "em");
    QTEST(w->fontMetric(0), "ascender");
    QTEST(w->fontFlags(), "flags");
    // Changing the index alone must leave the bound file in place, the null one included.
    area.setFontIndex(3);
    QCOMPARE(w->fontIndex(), 3u);
    QCOMPARE(w->file(), files[font]);
}

// With false, characterAt() only looks a character up and may return null; with true it creates a
// missing one and afterwards returns the same object.
void TestTextView::characterCache()
{
    SquaresFont font;
    CountingText text;
    text.setFontInfo(&font, 0);
    QVERIFY(!text.characterAt(2, false));
    QZYVffCharacter *two = text.characterAt(2, true);
    QVERIFY(two);
    QCOMPARE(text.characterAt(2, true), two);
    QCOMPARE(two->status(), uint32_t(QZYVffCharacter::GlyphAvailable));
    QCOMPARE(two->handle().owner, static_cast<QZYVffFile *>(&font));
    // Marking a glyph that is not cached yet creates its character, which is why the lookup with
    // false can be dereferenced on the next line. Clearing the marks keeps that character.
    text.addGlyphMark(3, 10, 20, 1, 0);
    QCOMPARE(text.characterAt(3, false)->marks().size(), 1);
    text.clearGlyphMarks(3);
    QCOMPARE(text.characterAt(3, false)->marks().size(), 0);
    text.addGlyphAtPen(2, 0, 0, 0, 0, 0, 0);
    text.addGlyphAtPen(2, 1, 0, 0, 0, 0, 0);
    // Glyphs 2 and 3 are cached. The two placements of glyph 2 share one character, so placing it
    // again adds nothing to the count.
    QCOMPARE(text.characterCount(), 2);
    text.clearGlyphs();
    QCOMPARE(text.characterCount(), 0);
    QVERIFY(text.placements().isEmpty());
    text.setFontInfo(&font, 0);
    QCOMPARE(text.characterCount(), 0);
    QCOMPARE(text.boundingRect(), QRectF(0, 0, 1, 1));
}

void TestTextView::scrollAreaBindsFontAndIndex()
{
    SquaresFont font;
    font.em = 2048;
    QZYVffTextScrollArea area;
    QZYVffTextWidget *w = area.textWidget();
    area.setFontInfo(&font, 0);
    // Puts a character in the cache first, otherwise the count of 0 after the second binding would
    // prove nothing.
    QVERIFY(w->characterAt(2, true));
    // The slot with an index is reached by name as well.
    QVERIFY(QMetaObject::invokeMethod(&area, "setFontInfo", Q_ARG(QZYVffFile *, &font),
                                      Q_ARG(uint, 1u)));
    QCOMPARE(w->file(), static_cast<QZYVffFile *>(&font));
    QCOMPARE(w->fontIndex(), 1u);
    QCOMPARE(w->unitsPerEm(), 2048.0);
    QCOMPARE(w->fontMetric(0), 800.0);
    QCOMPARE(w->fontFlags(), 0x02);
    // The cache was emptied; new characters take the new index.
    QCOMPARE(w->characterCount(), 0);
    QZYVffCharacter *c = w->characterAt(2, true);
    QCOMPARE(c->fontIndex(), 1);
    QCOMPARE(c->emSize(), 2048.0);
    // Unbinding keeps the index and restores the default metrics.
    area.setFontInfo(nullptr, 3);
    QVERIFY(!w->file());
    QCOMPARE(w->fontIndex(), 3u);
    QCOMPARE(w->unitsPerEm(), 1000.0);
    QCOMPARE(w->fontMetric(5), 200.0);
    QCOMPARE(w->fontFlags(), 0);
    QCOMPARE(w->characterCount(), 0);
}

// Positions are rounded but not divided by the zoom: 10.6 is reported as 11 at zoom 250 too, where
// unzooming would give about 4.
void TestTextView::mousePositions_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QPointF>("reported");

    QTest::newRow("zoom 100") << 100 << QPointF(10.6, 3.2) << QPointF(11, 3);
    QTest::newRow("zoom 250") << 250 << QPointF(10.6, 3.2) << QPointF(11, 3);
    QTest::newRow("halves away from zero") << 100 << QPointF(2.5, -0.5) << QPointF(3, -1);
}

void TestTextView::mousePositions()
{
    QFETCH(int, zoom);
    QFETCH(QPointF, at);
    QFETCH(QPointF, reported);
    QZYVffTextScrollArea area;
    area.setZoomFactor(zoom);
    QZYVffTextWidget *w = area.textWidget();
    const struct {
        QEvent::Type type;
        void (QZYVffTextScrollArea::*signal)(double, double);
    } events[] = {{QEvent::MouseButtonPress, &QZYVffTextScrollArea::mousePressed},
                  {QEvent::MouseButtonRelease, &QZYVffTextScrollArea::mouseReleased},
                  {QEvent::MouseButtonDblClick, &QZYVffTextScrollArea::mouseDoubleClicked},
                  {QEvent::MouseMove, &QZYVffTextScrollArea::mouseMoved}};
    // sendEvent() delivers before it returns, so the spy can be read at once without an event
    // loop. A new spy for each event type ties the count of 1 to that event's own signal.
    for (const auto &e : events) {
        QSignalSpy spy(&area, e.signal);
        QMouseEvent event(e.type, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(QPointF(spy.at(0).at(0).toDouble(), spy.at(0).at(1).toDouble()), reported);
    }
}

// The pen is kept in ems and placements in scaled units. One glyph moves the pen by 500 / 1000 =
// 0.5 and 950 / 1000 = 0.95, so at size 100 the second glyph lands at 50, 95.
void TestTextView::penAdvancesByCharBox()
{
    SquaresFont font;
    CountingText text;
    text.setFontInfo(&font, 0);
    text.m_style.size = 100;
    // Advance width 50 + 400 + 50 of an em of 1000.
    // The box's height (100 + 700 + 150) moves the pen down as well.
    text.addGlyphAndAdvance(1, 0, 0, 0, 0);
    QCOMPARE(text.penPosition(), QPointF(0.5, 0.95));
    text.addGlyphAndAdvance(2, 0, 0, 0, 0);
    QCOMPARE(text.penPosition(), QPointF(1.0, 1.9));
    QCOMPARE(text.placements().at(1).x, 50.0);
    QCOMPARE(text.placements().at(1).y, 95.0);
    QCOMPARE(text.currentPlacement().glyph, 2);
    // A zero size moves the pen nowhere.
    text.m_style.size = 0;
    text.addGlyphAndAdvance(1, 0, 0, 0, 0);
    QCOMPARE(text.penPosition(), QPointF(1.0, 1.9));
    // Each axis is measured in its own size: the same ems at 100 x 50 and
    // at 50 x 100.
    text.setPenPosition(0, 0);
    QZYVffText::GlyphPlacement p;
    p.glyph = 1;
    p.sizeX = 100;
    p.sizeY = 50;
    text.addGlyph(p);
    text.advancePen();
    // At 100 x 50 the box is 50 wide and 47.5 high, and 47.5 / 50 gives 0.95. Dividing the height
    // by the horizontal size would give 0.475.
    QCOMPARE(text.penPosition(), QPointF(0.5, 0.95));
    p.sizeX = 50;
    p.sizeY = 100;
    text.addGlyph(p);
    text.advancePen();
    QCOMPARE(text.penPosition(), QPointF(1.0, 1.9));
}

void TestTextView::paintsGlyphsAndLabels()
{
    SquaresFont font;
    QZYVffTextWidget w;
    w.setFontInfo(&font, 0);
    w.m_style.look.colour = Qt::blue;
    w.m_style.look.caption = QString::fromUtf8("\xc3\xa9t\xc3\xa9");
    w.addGlyphAndAdvance(1, 0, 0, 0, 0);
    w.addTextAt(QStringLiteral("label"), 2, 1, 1, 0.5);
    QCOMPARE(w.labels().size(), 1);
    // Position and extent are given in ems and multiplied by the style's size, 64 here: 2 x 64 =
    // 128 and 0.5 x 64 = 32. The pen then moves by the label's own extent, to 2 + 1 and 1 + 0.5.
    QCOMPARE(w.labels().at(0).rect, QRectF(128, 32, 64, 32));
    QCOMPARE(w.penPosition(), QPointF(3, 1.5));
    QVERIFY(w.sizeHint().width() >= 192);
    QCOMPARE(w.size(), w.sizeHint());

    QImage image(w.size(), QImage::Format_ARGB32);
    // Black appears in none of the colours expected below, so the white corner and the grey label
    // must come from paint().
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        w.paint(&painter, w.palette(), QRectF(QPointF(0, 0), w.size()));
        // A null painter and an empty rectangle must both be accepted, and the pixels checked
        // below must still be right afterwards.
        w.paint(nullptr, w.palette(), QRectF(QPointF(0, 0), w.size()));
        w.paint(&painter, w.palette(), QRectF());
    }
    // The caption is the label text as it stands.
    QCOMPARE(w.characterAt(1, false)->label().right(5), QString::fromUtf8("(\xc3\xa9t\xc3\xa9)"));
    // The image starts at the corner of the padded rectangle, not at the text's origin, so that
    // corner is subtracted. The label is 64 wide, and 30 left of its centre is still 2 inside its
    // edge, on the background beside the words.
    const QPointF label = w.labels().at(0).rect.center() - w.paddedRect().topLeft();
    QCOMPARE(image.pixelColor(label.toPoint() + QPoint(-30, 0)), QColor(Qt::lightGray));
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::white));
    bool glyphInk = false;
    // White, grey and black have equal channels, so blue well above red can only be glyph ink.
    // Stopping at x 100 keeps the search left of the label, which starts at 128 before padding.
    for (int y = 0; y < image.height() && !glyphInk; ++y)
        for (int x = 0; x < 100 && !glyphInk; ++x)
            glyphInk = image.pixelColor(x, y).blue() > image.pixelColor(x, y).red() + 40;
    QVERIFY(glyphInk);
}

// With one placement, 0 is the only valid index. Storing or replacing at -1 or 1 must neither
// reach the font nor add a placement.
void TestTextView::outOfRangeIndicesDoNothing()
{
    SquaresFont font;
    CountingText text;
    text.setFontInfo(&font, 0);
    text.addGlyphAtPen(1, 0, 0, 0, 0, 0, 0);
    text.storeGlyphOutline(-1);
    text.storeGlyphOutline(1);
    QVERIFY(font.log.isEmpty());
    text.replaceGlyph(1, placementOf(3));
    text.replaceGlyph(-1, placementOf(3));
    QCOMPARE(text.placements().size(), 1);
    text.storeGlyphOutline(0);  // no outline loaded yet
    QVERIFY(font.log.isEmpty());
    text.characterAt(1, false)->updateOutline();
    text.storeGlyphOutline(0);
    // Index 0 names the placement, whose glyph is 1. The log holds a single entry, so the earlier
    // calls left no trace.
    QCOMPARE(font.log, QStringList{QStringLiteral("setOutline(0,1)")});
}

// The label is far larger than the window, so both directions can scroll. A stored centre beyond
// the horizontal maximum sends that bar to 0 instead of its end, while the vertical one is still
// centred on 300.
void TestTextView::recentreBeyondMaximum()
{
    QZYVffTextScrollArea area;
    area.resize(200, 150);
    area.show();
    QZYVffTextWidget *w = area.textWidget();
    w->addLabel(QStringLiteral("wide"), QRectF(0, 0, 1000, 800));
    area.updateScrollRanges();
    QScrollBar *h = area.horizontalScrollBar();
    QVERIFY(h->maximum() > 0);
    w->m_centre = QPointF(100000, 300);
    area.recentre();
    QCOMPARE(h->value(), 0);
    QCOMPARE(area.verticalScrollBar()->value(), 300 - int(w->m_availableHeight / 2));
    // Scrolling stores the new centre, unzoomed.
    area.setZoomFactor(200);
    area.updateScrollRanges();
    // QScrollBar limits a value to its range, so the ranges are updated for the new zoom before
    // this. The centre is the scroll value plus half the visible width, divided by 2 for zoom 200.
    h->setValue(100);
    QCOMPARE(w->m_centre.x(), (100 + int(w->m_availableWidth / 2)) / 2.0);
}

void TestTextView::testPatterns()
{
    QZYVffTextWidget w;
    w.buildTestPattern();
    QCOMPARE(w.backgroundColor(), QColor(0xcc, 0xaa, 0x00));
    // The colour has to be in the palette too, since that is where Qt takes a widget's background
    // from.
    QCOMPARE(w.palette().color(w.backgroundRole()), QColor(0xcc, 0xaa, 0x00));
    const QList<QZYVffText::GlyphPlacement> &p = w.placements();
    QCOMPARE(p.size(), 78);
    QCOMPARE(QPointF(p.at(0).x, p.at(0).y), QPointF(0, 200));
    QCOMPARE(QPointF(p.at(1).x, p.at(1).y), QPointF(80, 200));
    QCOMPARE(QPointF(p.at(2).x, p.at(2).y), QPointF(0, 280));
    QCOMPARE(QPointF(p.at(77).x, p.at(77).y), QPointF(0, 2280));
    QCOMPARE(QSizeF(p.at(77).sizeX, p.at(77).sizeY), QSizeF(425, 350));
    QCOMPARE(p.at(0).look.colour, QColor(Qt::red));
    QCOMPARE(p.at(1).look.colour, QColor(75, 99, 53));
    QCOMPARE(p.at(2).look.colour, QColor(150, 198, 106));
    // The channels are multiples of 75, 99 and 53 that wrap at 255: for the third, 3 x 99 = 297
    // and 297 - 255 = 42, while 225 and 159 still fit.
    QCOMPARE(p.at(3).look.colour, QColor(225, 42, 159));
    QCOMPARE(p.at(5).look.showFlags, 0x4200027);
    // The patterns add to what is there.
    QZYVffTextWidget w2;
    w2.buildTestPattern2();
    QCOMPARE(w2.placements().size(), 78);
    QCOMPARE(w2.backgroundColor(), QColor(Qt::white));
    // The second pattern has as many glyphs as the first, but its last one is four times as far
    // down and four times as wide. It leaves the background white.
    QCOMPARE(w2.placements().at(77).y, 4 * 2280.0);
    QCOMPARE(w2.placements().at(77).sizeX, 4 * 425.0);
    QCOMPARE(w2.size(), w2.sizeHint());
}

GW_QZYV_TEST_MAIN(TestTextView)
#include "tst_textview.moc"
