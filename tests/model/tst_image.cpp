// Glyph images: resolution and placement, horizontal metrics, the gray
// working copy and pixel edits, tinted display, SVG glyphs, and the
// conversions to and from scan characters, flat records, the clipboard,
// embedded bitmaps and packed bitmap data.
#include "app/qzyvclipboard.h"
#include "app/qzyvtestmain.h"
#include "fontfiles/truetype/tteblcdt.h"
#include "model/images/qzyvimage.h"
#include "model/paint/qzyvpaintcontext.h"
#include "outline/rws_char.h"
#include "prefs/prefstesthelpers.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <climits>
#include <cstring>

namespace {

// A gray image from rows of '#' (ink) and '.' (paper).
QZYVImage *grayFrom(const QStringList &rows, double em = 10, int ppem = 10)
{
    // With the default em of 10 units and 10 pixels per em one pixel is one unit, so the tests can
    // read left, top and bearings as pixel counts. The caller owns the image.
    auto *img = new QZYVImage(em, ppem, ppem);
    // The width comes from the first row alone, so no later row may be longer: its extra pixels
    // would be written past the frame.
    img->resizeGray(rows.first().size(), rows.size());
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            img->grayImage()->scanLine(y)[x] = rows[y][x] == QLatin1Char('#') ? 255 : 0;
    return img;
}

QStringList rowsOf(QZYVImage &img)
{
    QStringList out;
    QImage *g = img.grayImage();
    // An image without a gray copy gives an empty list. Any value other than 0 counts as ink here,
    // not just 255.
    for (int y = 0; g && y < g->height(); ++y) {
        QString row;
        for (int x = 0; x < g->width(); ++x)
            row += g->constScanLine(y)[x] ? QLatin1Char('#') : QLatin1Char('.');
        out << row;
    }
    return out;
}

QVector<int> scanWords(rws_char *c)
{
    QVector<int> out;
    const int16_t *w = rws_char_get_scan_words(c);
    for (int i = 0; i < rws_char_get_scan_word_count(c); ++i)
        out << w[i];
    return out;
}

} // namespace

class ImageTest : public QObject
{
    Q_OBJECT

private slots:
    void setImageMetrics_data()
    {
        QTest::addColumn<int>("dpmX");
        QTest::addColumn<int>("dpmY");
        QTest::addColumn<int>("ppem");
        QTest::addColumn<int>("mm");
        QTest::addColumn<int>("wantPpemX");
        QTest::addColumn<int>("wantPpemY");
        QTest::addColumn<QStringList>("lines");
        const QString h = QStringLiteral("[WARNING] Horizontal resolution not available for image "
                                         "file \"pic.png\", defaulting to 11811 dpm.");
        const QString v = QStringLiteral("[WARNING] Vertical resolution not available for image "
                                         "file \"pic.png\", defaulting to 11811 dpm.");
        // A stored resolution of 1 dpm is less than a pixel per em: missing.
        QTest::newRow("none given") << 1 << 1 << 0 << 0 << 1772 << 1772 << QStringList{h, v};
        // Pixels per em are dpm times the em size in metres: 11811 * 0.025 = 295.3, rounded to
        // 295. With no size given, the expected 1772 corresponds to 150 mm: 11811 * 0.15 =
        // 1771.65.
        QTest::newRow("25 mm per em") << 11811 << 11811 << 0 << 25 << 295 << 295 << QStringList{};
        // A given ppem replaces the computation, so the missing resolution of 1 dpm is not
        // reported.
        QTest::newRow("ppem given") << 1 << 1 << 64 << 0 << 64 << 64 << QStringList{};
        // Each axis is computed on its own, 5906 * 0.15 = 885.9 giving 886 for y, and the
        // difference is reported in two messages.
        QTest::newRow("different resolutions")
            << 11811 << 5906 << 0 << 0 << 1772 << 886
            << QStringList{QStringLiteral("[NOTE] Image file \"pic.png\" has different resolutions "
                                          "in vertical (5906 dpm) and horizontal (11811 dpm) "
                                          "direction."),
                           QStringLiteral("[WARNING] Different horizontal and vertical "
                                          "resolutions not fully supported.")};
    }
    void setImageMetrics()
    {
        QFETCH(int, dpmX);
        QFETCH(int, dpmY);
        QFETCH(int, ppem);
        QFETCH(int, mm);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pic.png"));
        QImage pic(20, 10, QImage::Format_RGB32);
        pic.fill(Qt::white);
        pic.setDotsPerMeterX(dpmX);
        pic.setDotsPerMeterY(dpmY);
        QVERIFY(pic.save(path));
        // Has to exist before the image, whose constructor writes the messages.
        MessageCapture capture;
        QZYVImage img(-5, 0, path, ppem, 0, mm, 0, 1);
        QVERIFY(!img.isNull());
        QTEST(img.pixelsPerEmX, "wantPpemX");
        QTEST(img.pixelsPerEmY, "wantPpemY");
        QTEST(capture.lines(), "lines");
        // The em equals the vertical pixels per em, so a pixel is one unit high and the ten rows
        // reach from -5 to 5. Horizontally a pixel is ppemY / ppemX units wide: in the last row of
        // the table the 20 columns take 20 * 886 / 1772 = 10 units.
        QCOMPARE(img.emUnits, double(img.pixelsPerEmY));
        QCOMPARE(img.bottom, -5.0);
        QCOMPARE(img.top, 5.0);
        QCOMPARE(img.right, 20.0 * img.pixelsPerEmY / img.pixelsPerEmX);
    }

    void pixelGeometry()
    {
        QImage pic(30, 40, QImage::Format_RGB32);
        pic.fill(Qt::black);
        // 10 units a pixel; the bottom -133 snaps to -130.
        QZYVImage img(1000, -133, 100, 100, 0, 1, pic);
        // 30 columns of 10 units; likewise the top is -130 + 40 * 10 = 270.
        QCOMPARE(img.right, 300.0);
        QCOMPARE(img.top, 270.0);
        QCOMPARE(img.bottom, -130.0);
        QCOMPARE(img.advanceWidth, 300.0);
        QZYVPaintContext pc;  // one unit a painter unit, y down
        pc.scaleY = -1;
        // Painter y -265 is glyph y 265, 5 units below the top at 270, so row 0; x 15 / 10 falls
        // in column 1.
        QCOMPARE(img.pixelAt(QPointF(15, -265), pc), QPoint(1, 0));
        // Rounds down, not toward zero: x -0.05 becomes column -1, and (270 + 135) / 10 = 40.5 row
        // 40, just below the last row 39. Points outside get such indices instead of being clamped
        // to the picture.
        QCOMPARE(img.pixelAt(QPointF(-0.5, 135), pc), QPoint(-1, 40));
        img.translate(100, 10);
        // Left is now 100 and top 280, so the column is (15 - 100) / 10 = -8.5, rounded down to
        // -9, and the row (280 - 265) / 10 = 1.5, rounded down to 1.
        QCOMPARE(img.pixelAt(QPointF(15, -265), pc), QPoint(-9, 1));
        QZYVImage none(10, 0, 0);  // no resolution: no pixel, no division by zero
        QCOMPARE(none.pixelAt(QPointF(1, 1), pc), QPoint(INT_MIN, INT_MIN));
        pc.scaleX = 0;
        // With a horizontal scale of 0 the point cannot be mapped back; x counts as 0 and gives (0
        // - 100) / 10 = -10.
        QCOMPARE(img.pixelAt(QPointF(15, -265), pc).x(), int(std::floor((0 - 100) / 10.0)));
    }

    void bearingFollowsTheFrame()
    {
        QZYVImage img(1000, 10, 10);
        img.left = 30;
        QVERIFY(img.setHorizontalMetrics(640, 50));
        QCOMPARE(img.advanceWidth, 640.0);
        QCOMPARE(img.leftSideBearing, 50.0);
        img.saveBearing();
        // What is saved is the distance from the bearing to the frame, left - bearing = 30 - 50.
        // restoreBearing() subtracts it from the new left: 130 - (-20) = 150. So saveBearing() has
        // to run before the frame moves.
        QCOMPARE(img.savedBearing, -20.0);
        // Moving the picture moves the bearing with it.
        img.translate(100, 0);
        img.restoreBearing();
        QCOMPARE(img.leftSideBearing, 150.0);
        QCOMPARE(img.advanceWidth, 640.0);
    }

    void svgGlyph()
    {
        // Glyph 5 fills the document's view box; SVG y runs downward, so the
        // glyph stands from -100 to 700 in glyph units.
        const QByteArray svg("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                             "viewBox=\"100 -700 400 800\"><rect id=\"glyph5\" x=\"100\" "
                             "y=\"-700\" width=\"400\" height=\"800\" fill=\"#000\"/></svg>");
        QZYVImage img(1000.7, 600, 5, svg.constData(), svg.size());
        QVERIFY(img.svgRenderer && img.svgRenderer->isValid());
        QCOMPARE(img.emUnits, 1000.7);
        // The fraction is cut off, not rounded: 1000.7 gives 1000 pixels, while emUnits keeps the
        // exact value.
        QCOMPARE(img.pixelsPerEmX, 1000);
        QCOMPARE(img.pixelsPerEmY, 1000);
        QCOMPARE(img.glyphId, 5u);
        QCOMPARE(img.advanceWidth, 600.0);
        // The frame is the view box with y turned over: left 100, right 100 + 400, top -(-700) and
        // bottom -(-700 + 800). The advance comes from the argument, not from the box.
        QCOMPARE(img.left, 100.0);
        QCOMPARE(img.leftSideBearing, 100.0);
        QCOMPARE(img.right, 500.0);
        QCOMPARE(img.top, 700.0);
        QCOMPARE(img.bottom, -100.0);

        // A tenth of a unit a pixel, baseline at row 80: the glyph covers
        // columns 10..50 and rows 10..90.
        QZYVPaintContext pc;
        pc.scaleX = 0.1;
        pc.scaleY = -0.1;
        pc.offsetY = 80;
        QImage target(100, 100, QImage::Format_ARGB32_Premultiplied);
        target.fill(0);
        QPainter p(&target);
        img.paintSvg(&p, nullptr, pc, nullptr);
        p.end();
        // Points well inside the rectangle and near two opposite corners, then points left, right
        // and below it. They would catch a wrong offset as well as a wrong size.
        QCOMPARE(qAlpha(target.pixel(30, 50)), 255);
        QCOMPARE(qAlpha(target.pixel(11, 11)), 255);
        QCOMPARE(qAlpha(target.pixel(48, 88)), 255);
        QCOMPARE(qAlpha(target.pixel(5, 50)), 0);
        QCOMPARE(qAlpha(target.pixel(55, 50)), 0);
        QCOMPARE(qAlpha(target.pixel(30, 95)), 0);

        // An invalid document leaves the rectangle at 0 and paints nothing.
        const QByteArray broken("<svg");
        QZYVImage bad(1000, 600, 5, broken.constData(), broken.size());
        QCOMPARE(bad.advanceWidth, 600.0);
        // QRectF only bundles the four fields into one comparison; its width and height hold right
        // and top here.
        QCOMPARE(QRectF(bad.left, bad.bottom, bad.right, bad.top), QRectF(0, 0, 0, 0));
        target.fill(0);
        QPainter q(&target);
        bad.paintSvg(&q, nullptr, pc, nullptr);
        // A null painter has to be tolerated even when the image itself is valid.
        img.paintSvg(nullptr, nullptr, pc, nullptr);
        q.end();
        QCOMPARE(target, [] {
            QImage blank(100, 100, QImage::Format_ARGB32_Premultiplied);
            blank.fill(0);
            return blank;
        }());
    }

    void turnToGrayThresholds_data()
    {
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QString>("ink");  // ink of black, gray 100, gray 200, white
        QTest::newRow("0 acts as 128") << 0 << "##..";
        QTest::newRow("300 acts as 128") << 300 << "##..";
        // Ink is what is darker than the threshold: 200 < 201 counts, while white at 255 stays
        // paper. Thresholds of 0 and 300 lie outside the usable range and are replaced by 128.
        QTest::newRow("201") << 201 << "###.";
        QTest::newRow("1: black only") << 1 << "#...";
    }
    void turnToGrayThresholds()
    {
        QFETCH(int, threshold);
        QImage pic(4, 1, QImage::Format_RGB32);
        const int levels[4] = {0, 100, 200, 255};
        // Equal channels make the gray level equal to the number itself, however the colours are
        // weighted.
        for (int i = 0; i < 4; ++i)
            pic.setPixel(i, 0, qRgb(levels[i], levels[i], levels[i]));
        QZYVImage::turnToGray(pic, threshold);
        QCOMPARE(pic.format(), QImage::Format_Indexed8);
        QCOMPARE(pic.colorCount(), 256);
        QString got;
        // The stored values run against brightness: 255 is ink and 0 paper. A value between them
        // prints as '?' and fails the row.
        for (int i = 0; i < 4; ++i)
            got += pic.constScanLine(0)[i] == 255 ? '#' : pic.constScanLine(0)[i] == 0 ? '.' : '?';
        QTEST(got, "ink");
    }

    void transparentPixelsArePaper()
    {
        QImage pic(2, 1, QImage::Format_ARGB32);
        // By colour alone this pixel is black and would become ink; its alpha of 0 makes it paper.
        pic.setPixel(0, 0, qRgba(0, 0, 0, 0));
        pic.setPixel(1, 0, qRgba(0, 0, 0, 255));
        QZYVImage::turnToGray(pic, 128);
        QCOMPARE(pic.constScanLine(0)[0], uchar(0));
        QCOMPARE(pic.constScanLine(0)[1], uchar(255));
    }

    void pixelEditsReframeTheCopy()
    {
        QScopedPointer<QZYVImage> img(grayFrom({"###", "###", "###"}));
        img->left = 10;
        // The pixel lies two columns left of the frame, so the copy grows from 3 to 5 columns, the
        // new ones paper except for the pixel, and left drops from 10 to 8 to keep the old ink in
        // place.
        img->setPixel(QPoint(-2, 0), 255);
        QCOMPARE(img->width(), 5);
        QCOMPARE(img->height(), 3);
        QCOMPARE(img->left, 8.0);
        QCOMPARE(rowsOf(*img), QStringList({"#.###", "..###", "..###"}));

        QScopedPointer<QZYVImage> one(grayFrom({"..", ".#"}));
        one->top = 5;
        // This clears the only ink. The frame becomes empty and left and top return to 0, although
        // top was 5 before.
        one->setPixel(QPoint(1, 1), 0);
        QCOMPARE(one->width(), 0);
        QVERIFY(one->grayImage()->rect().isNull());
        QCOMPARE(one->left, 0.0);
        QCOMPARE(one->top, 0.0);
        // A pixel on an empty copy starts a 1 by 1 frame there.
        one->togglePixel(QPoint(3, 2));
        QCOMPARE(one->width(), 1);
        QCOMPARE(one->left, 3.0);
        // Rows count downward from the origin at 0, so row 2 has its upper edge at -2 and its
        // lower edge at -3.
        QCOMPARE(one->top, -2.0);
        QCOMPARE(one->bottom, -3.0);

        // Clearing an edge column shrinks the frame to the ink.
        QScopedPointer<QZYVImage> s(grayFrom({"#.", "##"}));
        // The top row loses its only ink and is dropped, so top falls from 0 to -1. Column 0 stays
        // because the second row still has ink there.
        s->togglePixel(QPoint(0, 0));
        QCOMPARE(rowsOf(*s), QStringList({"##"}));
        QCOMPARE(s->top, -1.0);
        QCOMPARE(s->inkBounds(), QRect(0, 0, 2, 1));
    }

    void tintedDisplayIsMirroredAndReused()
    {
        QScopedPointer<QZYVImage> img(grayFrom({"#.", ".."}));
        // The first flag mirrors left and right: the ink of column 0 is expected in column 1, and
        // displayFlags becomes 1.
        QVERIFY(img->prepareDisplay(QColor(255, 0, 0, 128), true, false));
        QImage *d = img->displayImage;
        QCOMPARE(d->format(), QImage::Format_ARGB32_Premultiplied);
        // The format holds premultiplied colours, so red 255 at alpha 128 is expected as 128.
        QCOMPARE(d->pixel(1, 0), qRgba(128, 0, 0, 128));
        QCOMPARE(d->pixel(0, 0), qRgba(0, 0, 0, 0));
        QCOMPARE(img->displayFlags, 1);
        // The same colour and mirroring keep the prepared picture; the pointer stays equal, so
        // nothing was rebuilt.
        QVERIFY(img->prepareDisplay(QColor(255, 0, 0, 128), true, false));
        QCOMPARE(img->displayImage, d);

        // Painting through a context whose x axis is mirrored.
        img->right = 2;
        img->top = 2;
        QImage target(4, 4, QImage::Format_ARGB32_Premultiplied);
        target.fill(0);
        QPainter p(&target);
        QZYVPaintContext pc;
        pc.scaleX = -1;
        pc.scaleY = -1;
        pc.offsetX = 2;
        pc.offsetY = 2;
        // The negative scaleX asks for the mirrored picture. Ink from glyph x 0 to 1 lands between
        // painter x 2 and 1, which is column 1, and the top at 2 - 2 = 0 is row 0. The new colour
        // replaces the red one.
        img->paint(&p, nullptr, pc, QColor(0, 0, 255));
        p.end();
        QCOMPARE(img->displayFlags, 1);
        QCOMPARE(qBlue(target.pixel(1, 0)), 255);
        QCOMPARE(qAlpha(target.pixel(0, 0)), 0);
    }

    void encodedPictureFromMemory()
    {
        QImage pic(3, 2, QImage::Format_RGB32);
        pic.fill(Qt::black);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(pic.save(&buffer, "PNG"));
        // At 10 pixels for 1000 units a pixel is 100 units, and the offsets 2 and -1 are given in
        // pixels: left is 200, right 200 + 3 * 100, bottom -100 and top -100 + 2 * 100.
        QZYVImage img(1000, 600, 2, -1, bytes.constData(), bytes.size(), 10, 10, 0, 0, 1);
        QVERIFY(!img.isNull());
        QCOMPARE(img.left, 200.0);
        QCOMPARE(img.right, 500.0);
        QCOMPARE(img.bottom, -100.0);
        QCOMPARE(img.top, 100.0);
        QVERIFY(img.fileName.isEmpty());
        // Only ten bytes of the picture are passed, too few to decode, which must give a null
        // image.
        QZYVImage broken(1000, 600, 2, -1, bytes.constData(), 10, 10, 10, 0, 0, 1);
        QVERIFY(broken.isNull());
        QCOMPARE(formatName(QImage::Format_Indexed8, 2), QStringLiteral("8-bit colortable (2 colors)"));
        QCOMPARE(formatName(99, -1), QStringLiteral("unknown format"));
    }

    void scanCharacterWords()
    {
        QScopedPointer<QZYVImage> img(grayFrom({"...", "##."}));
        rws_char *c = img->toScanChar(12);
        QCOMPARE(rws_char_get_scan_long_count(c), 1);
        // Each scan line lists its runs as a start and an end one past the run, counted from 1,
        // and closes with 32000: two pixels from the first column give 1, 3. The empty first row
        // is left out, so there is one line.
        QCOMPARE(scanWords(c), QVector<int>({1, 3, 32000}));
        QCOMPARE(rws_char_get_xmax(c), 2.0);
        rws_char_delete(&c);
        // Orientation 21 scans by columns: two columns with one pixel each, so 1, 2 twice, counted
        // from the first inked row.
        c = img->toScanChar(21);
        QCOMPARE(rws_char_get_scan_long_count(c), 2);
        QCOMPARE(scanWords(c), QVector<int>({1, 2, 32000, 1, 2, 32000}));
        rws_char_delete(&c);

        QScopedPointer<QZYVImage> blank(grayFrom({"....", "....", "....", "...."}));
        c = blank->toScanChar(21);
        QCOMPARE(rws_char_get_scan_long_count(c), 0);
        // Without ink there is no scan line to place, and the bearing is 2 for a picture 4 pixels
        // wide.
        QCOMPARE(rws_char_get_lsb(c), 2.0);
        rws_char_delete(&c);
    }

    void scanRoundTrips_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QStringList>("rows");
        // The paper row at the bottom and the blank row in the middle of the next picture test
        // different things: outer paper is trimmed away, inner paper has to survive.
        const QStringList letter{".##.", "#..#", "####", "#..#", "#..#", "...."};
        const QStringList wide{"#.#.#.#.#", ".........", "##.....##"};
        for (int o : {12, 21}) {
            QTest::addRow("letter %d", o) << o << letter;
            QTest::addRow("wide %d", o) << o << wide;
            QTest::addRow("single %d", o) << o << QStringList{"#"};
        }
    }
    void scanRoundTrips()
    {
        QFETCH(int, orientation);
        QFETCH(QStringList, rows);
        QScopedPointer<QZYVImage> img(grayFrom(rows));
        img->top = 4;
        const QRect ink = img->inkBounds();
        // A scan character holds only the inked area, so the image that comes back is compared
        // with the rows cut to the ink, not with the full picture.
        QStringList want;
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            want << rows[y].mid(ink.left(), ink.width());

        rws_char *c = img->toScanChar(orientation);
        QZYVImage back(c);
        QCOMPARE(rowsOf(back), want);
        QCOMPARE(back.top, 4.0 - ink.top());
        // QRect::bottom() is the last row itself, so its lower edge is one unit further down. For
        // the letter, ink rows 0 to 4 below a top of 4 end at 4 - 4 - 1 = -1.
        QCOMPARE(back.bottom, 4.0 - ink.bottom() - 1);
        QCOMPARE(back.leftSideBearing, double(ink.left()));
        QCOMPARE(back.kindName, "ScImage");
        rws_char_delete(&c);

        // Through a flat record on the clipboard, in the cached orientation.
        int o = orientation;
        // Prepares the cached scan character in this orientation. It has to come before
        // copyToClipboard(), which would otherwise not be tested with the orientation of the row.
        QVERIFY(img->scanCharacter(&o));
        QZYVClipboard clip;
        img->copyToClipboard(clip);
        QCOMPARE(clip.blocks.size(), 1);
        QCOMPARE(clip.names.first(), QByteArray("UnknownImage"));
        char *data = nullptr;
        int size = 0;
        clip.lastBlock(&data, &size);
        QZYVImage pasted;
        // Passed by address, starting with the size of the whole block.
        rws_record_size_t available = size;
        pasted.fromRecord(data, &available);
        QCOMPARE(rowsOf(pasted), want);
        QCOMPARE(pasted.top, back.top);
    }

    void bitmapRecordRows()
    {
        QScopedPointer<QZYVImage> img(grayFrom({"#.......#", ".#......."}));
        img->left = 1;
        img->top = 7;
        img->advanceWidth = 11;
        tteblcdt_glyph g;
        std::memset(&g, 0, sizeof g);
        QVERIFY(img->toBitmapRecord(g));
        QCOMPARE(int(g.width), 9);
        QCOMPARE(int(g.height), 2);
        // Nine pixels need two bytes a row, so two rows make 4 bytes. Bits fill from the high end:
        // columns 0 and 8 give 80 80, column 1 gives 40 00.
        QCOMPARE(g.bitmap_count, 4u);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(g.bitmap), 4), QByteArray("\x80\x80\x40\x00", 4));
        QCOMPARE(int(g.hori_bearing_x), 1);
        QCOMPARE(int(g.hori_bearing_y), 7);
        QCOMPARE(int(g.hori_advance), 11);

        img->advanceWidth = 300;  // no room in a byte: refused
        QVERIFY(!img->toBitmapRecord(g));
        img->advanceWidth = 11;
        // The bearing has to fit in a signed byte, whose lowest value is -128.
        img->top = -129;
        QVERIFY(!img->toBitmapRecord(g));
        // The buffer is the caller's to free, once, after the refused calls on the same record as
        // well.
        std::free(g.bitmap);

        QZYVImage wide(256, 1);
        tteblcdt_glyph w;
        // Zeroed so that freeing the bitmap is harmless when the call refuses before it allocates
        // one.
        std::memset(&w, 0, sizeof w);
        wide.emUnits = 10;
        wide.pixelsPerEmX = wide.pixelsPerEmY = 10;
        // The width of 256 is one more than a byte can hold.
        QVERIFY(!wide.toBitmapRecord(w));
        std::free(w.bitmap);
    }

    void packedBitmapData_data()
    {
        QTest::addColumn<int>("bitDepth");
        QTest::addColumn<int>("slotBits");
        QTest::addColumn<int>("rowBits");
        QTest::addColumn<int>("rowOrder");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("rows");
        // F0 sets the four high bits, so the four left pixels; 01 sets the last one. A row order
        // of 1 stores the top row first.
        QTest::newRow("1-bit rows") << 1 << 1 << 8 << 1 << QByteArray("\xF0\x01", 2)
                                    << QStringList{"####....", ".......#"};
        QTest::newRow("bottom row first") << 1 << 1 << 8 << -1 << QByteArray("\xF0\x01", 2)
                                          << QStringList{".......#", "####...."};
        // Two-bit values in 4-bit slots across byte boundaries, rows of 12 bits.
        QTest::newRow("2-bit in 4-bit slots") << 2 << 4 << 12 << 1 << QByteArray("\x30\x00\x30\x00", 4)
                                              << QStringList{"#..", ".#."};
        // The third value spans the first two bytes.
        QTest::newRow("value across bytes") << 2 << 3 << 9 << 1 << QByteArray("\x01\x80", 2)
                                            << QStringList{"..#"};
    }
    void packedBitmapData()
    {
        QFETCH(int, bitDepth);
        QFETCH(int, slotBits);
        QFETCH(int, rowBits);
        QFETCH(int, rowOrder);
        QFETCH(QByteArray, data);
        QFETCH(QStringList, rows);
        QZYVImage img(1000, 600, 10, 10, 2, 5, rows.first().size(), rows.size(), bitDepth,
                      slotBits, rowBits, rowOrder, reinterpret_cast<const uint8_t *>(data.constData()));
        QCOMPARE(rowsOf(img), rows);
        // The offsets 2 and 5 are pixels of 1000 / 10 = 100 units. The picture hangs down from its
        // top, so the bottom follows from the number of rows.
        QCOMPARE(img.left, 200.0);
        QCOMPARE(img.top, 500.0);
        QCOMPARE(img.bottom, 500.0 - 100.0 * rows.size());
        QZYVImage refused(1000, 600, 10, 10, 0, 0, 8, 1, 9, 9, 9, 1,
                          reinterpret_cast<const uint8_t *>(data.constData()));
        // A bit depth of 9 is refused before a gray copy exists, so callers have to expect a null
        // grayCell.
        QVERIFY(!refused.grayCell);
    }
};

GW_QZYV_TEST_MAIN(ImageTest)
#include "tst_image.moc"
