/*
 * Holds a bitmap or SVG picture of a glyph together with its frame in glyph units, and edits and
 * paints it. prepareGray derives a one-byte-per-pixel copy from the source picture on first need;
 * pixel edits change that copy, move the frame along with it, set displayFlags to -1 and drop the
 * cached scan character. paint maps the frame to the painter, lets prepareDisplay choose between
 * the tinted gray copy and the source picture, and draws the result. Once a gray copy exists, the
 * size and resolution queries answer from it and no longer from the source.
 */
#include "model/images/qzyvimage.h"

#include "app/qzyvapplication.h"
#include "model/paint/qzyvpaintcontext.h"
#include "outline/rws_char.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <QVector>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Entry i is the opaque gray 255 - i, so byte 255 shows as black ink.
QVector<QRgb> grayTable()
{
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(255 - i, 255 - i, 255 - i);
    return table;
}

// Truncates toward zero. The range test is written negated so that NaN fails it as well; both
// cases give the smallest int32, because converting such a value directly would be undefined.
int32_t toPixelIndex(double v)
{
    if (!(v >= -2147483648.0 && v <= 2147483647.0))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// QZYVImage is no QObject, so the translation context is named by hand here.
QString tr(const char *text)
{
    return QCoreApplication::translate("QZYVImage", text);
}

} // namespace

// Flushed on each call, so a trace line is not left in the stdout buffer if the program stops
// right after it.
void imageTrace(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

// A size without area gives a null image, and so does a failed allocation; callers that asked for
// a real size have to test isNull.
void makeBlankGray(QImage &target, const QSize &size)
{
    if (size.width() <= 0 || size.height() <= 0) {
        target = QImage();
        return;
    }
    target = QImage(size, QImage::Format_Indexed8);
    if (target.isNull())
        return;
    target.setColorTable(grayTable());
    // A new QImage has undefined pixels. Index 0 is white in the gray table, so this is blank
    // paper.
    target.fill(0);
}

// Counts each nonzero byte as ink, not just 255. Without ink, or for another pixel format, the
// result is an invalid rectangle, which setPixel takes as "nothing left".
QRect imageInkBounds(const QImage &image)
{
    if (image.isNull() || image.height() <= 0 || image.format() != QImage::Format_Indexed8)
        return QRect();
    // The box starts inside out, so the first ink pixel sets all four edges; x2 stays -1 when
    // there is none.
    int x1 = image.width(), y1 = image.height(), x2 = -1, y2 = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == 0)
                continue;
            x1 = qMin(x1, x);
            x2 = qMax(x2, x);
            y1 = qMin(y1, y);
            y2 = qMax(y2, y);
        }
    }
    if (x2 < 0)
        return QRect();
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

// Copies the part of the rectangle that lies inside both images, so callers may pass positions and
// sizes that reach over the edges.
void copyGrayRect(QImage &to, const QImage &from, const QPoint &toPosition,
                  const QPoint &fromPosition, const QSize &size)
{
    if (size.isEmpty() || to.isNull() || from.isNull() || to.depth() != 8 || from.depth() != 8)
        return;
    QRect source(fromPosition, size);
    source &= from.rect();
    // When clipping moves the source corner, the target corner moves by the same amount and the
    // pixels keep their relative places.
    QRect target(toPosition + (source.topLeft() - fromPosition), source.size());
    target &= to.rect();
    if (target.isEmpty())
        return;
    // Leads from a target pixel back to its source. Copying from (0,0) to (-2,0) gives a shift of
    // 2, so the first visible target column 0 reads source column 2.
    const QPoint shift = fromPosition - toPosition;
    for (int y = target.top(); y <= target.bottom(); ++y)
        std::memmove(to.scanLine(y) + target.left(),
                     from.constScanLine(y + shift.y()) + target.left() + shift.x(),
                     static_cast<size_t>(target.width()));
}

// A negative colorCount means the number is not known and leaves it out of the text.
QString formatName(int format, int colorCount)
{
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return tr("1-bit monochrome");
    case QImage::Format_Indexed8:
        return colorCount < 0 ? tr("8-bit colortable")
                              : tr("8-bit colortable (%1 colors)").arg(colorCount);
    case QImage::Format_RGB32:
        return tr("32-bit RGB");
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return tr("32-bit ARGB");
    case QImage::Format_ARGB8565_Premultiplied:
    case QImage::Format_ARGB6666_Premultiplied:
    case QImage::Format_ARGB8555_Premultiplied:
        return tr("24-bit ARGB");
    case QImage::Format_RGB666:
    case QImage::Format_RGB888:
        return tr("24-bit RGB");
    case QImage::Format_ARGB4444_Premultiplied:
        return tr("16-bit ARGB");
    case QImage::Format_RGB16:
    case QImage::Format_RGB555:
    case QImage::Format_RGB444:
        return tr("16-bit RGB");
    default:
        return tr("unknown format");
    }
}

// ---- construction -------------------------------------------------------------

QZYVImage::QZYVImage() = default;

// With an unusable em or resolution the picture is still kept, but the frame and the other figures
// stay at their defaults.
QZYVImage::QZYVImage(double em, double bottomY, int ppemX, int ppemY, int threshold_,
                     int displayMode_, const QImage &picture)
    : image(picture)
{
    if (!(em > 0) || ppemX <= 0 || ppemY <= 0)
        return;
    format = image.format();
    colorCount = image.format() == QImage::Format_Indexed8 ? image.colorCount() : -1;
    emUnits = em;
    threshold = threshold_;
    displayMode = static_cast<uint32_t>(displayMode_);
    pixelsPerEmX = ppemX;
    pixelsPerEmY = ppemY;
    right = image.width() * em / ppemX;
    // The bottom snaps to a whole pixel row. With em 1000 and ppemY 100 a pixel is 10 units;
    // bottomY -23 rounds to row -2, so 30 rows give top 280 and bottom -20.
    const double p = em / ppemY;
    top = p * (std::round(bottomY / p) + image.height());
    bottom = top - p * image.height();
    advanceWidth = right;
}

QZYVImage::QZYVImage(double bottomY, double bottomUnitsPerEm, const QString &path, int ppemX,
                     int ppemY, int mmPerEm_, int threshold_, int displayMode_)
    : image(path)
{
    if (image.isNull())
        return;
    // Set before setImageMetrics, whose messages quote the file's name.
    fileName = path;
    format = image.format();
    colorCount = image.format() == QImage::Format_Indexed8 ? image.colorCount() : -1;
    threshold = threshold_;
    displayMode = static_cast<uint32_t>(displayMode_);
    setImageMetrics(bottomY, bottomUnitsPerEm, ppemX, ppemY, mmPerEm_);
}

QZYVImage::QZYVImage(double em, double advance, uint16_t glyphId_, const char *svgData,
                     int svgLength)
{
    emUnits = em;
    glyphId = glyphId_;
    advanceWidth = advance;
    // Pixels per em equal the em, so for a whole em one image pixel is one glyph unit.
    pixelsPerEmX = pixelsPerEmY = toPixelIndex(em);
    if (!svgData || svgLength <= 0)
        return;
    // This QByteArray constructor copies the bytes, so the caller's buffer need not outlive the
    // call.
    svgRenderer = new QSvgRenderer(QByteArray(svgData, svgLength));
    if (!svgRenderer->isValid())
        return;
    const QRectF b = svgRenderer->boundsOnElement(QStringLiteral("glyph%1").arg(glyphId_));
    // SVG y grows downward and glyph y upward, hence the changed signs: bounds with y -700 and
    // height 900 give top 700 and bottom -200.
    left = leftSideBearing = b.x();
    right = b.x() + b.width();
    top = -b.y();
    bottom = -(b.y() + b.height());
}

QZYVImage::QZYVImage(int w, int h)
{
    grayCell = new QImage;
    makeBlankGray(*grayCell, QSize(w, h));
}

// The gray copy exists but is a null image, so isNull is true until resizeGray or the first
// setPixel gives it an area.
QZYVImage::QZYVImage(double em, int ppemX, int ppemY)
{
    grayCell = new QImage;
    emUnits = em;
    pixelsPerEmX = ppemX;
    pixelsPerEmY = ppemY;
}

QZYVImage::QZYVImage(double em, double advance, int16_t xOffset, int16_t yOffset,
                     const char *data, int length, int ppemX, int ppemY, int mmPerEm_,
                     int threshold_, int displayMode_)
{
    if (!(em > 0) || ppemX <= 0 || ppemY <= 0 || !data || length <= 0)
        return;
    // Decoded straight from memory: no file to create, name or clean up.
    image = QImage::fromData(reinterpret_cast<const uchar *>(data), length);
    if (image.isNull())
        return;
    format = image.format();
    colorCount = image.format() == QImage::Format_Indexed8 ? image.colorCount() : -1;
    emUnits = em;
    threshold = threshold_;
    advanceWidth = advance;
    displayMode = static_cast<uint32_t>(displayMode_);
    mmPerEm = mmPerEm_;
    pixelsPerEmX = ppemX;
    pixelsPerEmY = ppemY;
    // The offsets count pixels. With em 1000 and 50 pixels per em a pixel is 20 units: xOffset 3
    // puts left at 60, yOffset -2 puts bottom at -40, and 30 rows put top at 560.
    const double px = em / ppemX, py = em / ppemY;
    left = leftSideBearing = xOffset * px;
    right = left + image.width() * px;
    bottom = yOffset * py;
    top = bottom + image.height() * py;
}

QZYVImage::~QZYVImage()
{
    dropDisplay();
    dropScanChar();
    delete grayCell;
    delete svgRenderer;
}

// Called after changes to pixels or resolution, so that scanCharacter builds a new one from the
// present gray copy.
void QZYVImage::dropScanChar()
{
    if (scanChar)
        rws_char_delete(&scanChar);
}

// ---- geometry ----------------------------------------------------------------------

void QZYVImage::setImageMetrics(double bottomY, double bottomUnitsPerEm, int ppemX, int ppemY,
                                int mmPerEm_)
{
    imageTrace("QZYVImage::setImageMetrics(mmpem=%d)\n", mmPerEm_);
    if (isNull())
        return;
    // k turns pixels per em into dots per metre: an em of 200 mm fits 5 times into a metre, so k
    // is 5. The default corresponds to an em of 150 mm. g is k rounded up, the lowest whole
    // resolution that still yields one pixel per em.
    int e = dotsPerMeterX(), f = dotsPerMeterY();
    double k = 6.666666666666667;
    int g = 7;
    if (mmPerEm_ > 0) {
        k = 1000.0 / mmPerEm_;
        g = static_cast<int>(std::ceil(k));
    }
    // A missing vertical value follows the horizontal one; if both are missing, the resolution
    // stored in the picture decides.
    if (ppemY <= 0)
        ppemY = ppemX;
    const QString name = QFileInfo(fileName).fileName();
    if (ppemX > 0) {
        e = static_cast<int>(ppemX * k);
    } else if (e < g) {
        // Borrows the vertical resolution if that is usable. With the default k, 11811 later comes
        // out as 1772 pixels per em.
        e = f >= g ? f : 11811;
        QZYVApplication::message(
            tr("[WARNING] Horizontal resolution not available for image file \"%1\", "
               "defaulting to %2 dpm.")
                .arg(name)
                .arg(e),
            true);
    }
    // Handled after the horizontal side because the fallback below takes over the e settled there.
    if (ppemY > 0) {
        f = static_cast<int>(ppemY * k);
    } else if (f < g) {
        QZYVApplication::message(
            tr("[WARNING] Vertical resolution not available for image file \"%1\", "
               "defaulting to %2 dpm.")
                .arg(name)
                .arg(e),
            true);
        f = e;
    }
    if (e != f) {
        QZYVApplication::message(tr("[NOTE] Image file \"%1\" has different resolutions in "
                                    "vertical (%2 dpm) and horizontal (%3 dpm) direction.")
                                     .arg(name)
                                     .arg(f)
                                     .arg(e),
                                 true);
        QZYVApplication::message(
            tr("[WARNING] Different horizontal and vertical resolutions not fully supported."),
            true);
    }
    // The way back from dots per metre, for values not given by the caller; e and f have their
    // final values by now.
    if (ppemX <= 0)
        ppemX = static_cast<int>(std::round(e / k));
    if (ppemY <= 0)
        ppemY = static_cast<int>(std::round(f / k));
    // One image row is one glyph unit from here on, so pixelHeight is 1 and widths are scaled by
    // ppemY / ppemX: 200 columns at 100 by 50 pixels per em become 100 units.
    emUnits = ppemY;
    pixelsPerEmX = ppemX;
    pixelsPerEmY = ppemY;
    mmPerEm = mmPerEm_;
    left = 0.0;
    right = ppemX > 0 ? static_cast<double>(width()) * ppemY / ppemX : 0.0;
    // Brings the given bottom to the new em: -200 of 1000 units at ppemY 500 becomes -100.
    // Rounding then keeps the row edges on whole units.
    double b = bottomY;
    if (bottomUnitsPerEm > 0)
        b = bottomY * ppemY / bottomUnitsPerEm;
    bottom = std::round(b);
    top = bottom + height();
    leftSideBearing = 0.0;
    advanceWidth = right;
    dropScanChar();
}

// An emptied gray copy makes the whole object null, even while the source picture is still loaded.
bool QZYVImage::isNull() const
{
    return grayCell ? grayCell->isNull() : image.isNull();
}

bool QZYVImage::isEmpty() const
{
    return grayCell ? grayCell->rect().isNull() : image.rect().isNull();
}

int QZYVImage::width() const
{
    return grayCell ? grayCell->width() : image.width();
}

int QZYVImage::height() const
{
    return grayCell ? grayCell->height() : image.height();
}

int QZYVImage::dotsPerMeterX() const
{
    return grayCell ? grayCell->dotsPerMeterX() : image.dotsPerMeterX();
}

int QZYVImage::dotsPerMeterY() const
{
    return grayCell ? grayCell->dotsPerMeterY() : image.dotsPerMeterY();
}

void QZYVImage::translate(double dx, double dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

bool QZYVImage::setHorizontalMetrics(double advance, double bearing)
{
    advanceWidth = advance;
    leftSideBearing = bearing;
    return true;
}

// Notes how far the bearing lies from the left edge, so that restoreBearing can let it follow a
// moved edge: left 60 and bearing 50 save 10, and with left at 40 the bearing becomes 30.
void QZYVImage::saveBearing()
{
    savedBearing = left - leftSideBearing;
}

void QZYVImage::restoreBearing()
{
    leftSideBearing = left - savedBearing;
}

double QZYVImage::pixelWidth() const
{
    return pixelsPerEmX != 0 ? emUnits / pixelsPerEmX : 0.0;
}

double QZYVImage::pixelHeight() const
{
    return pixelsPerEmY != 0 ? emUnits / pixelsPerEmY : 0.0;
}

QPoint QZYVImage::pixelAt(const QPointF &point, const QZYVPaintContext &pc) const
{
    double x = 0.0, y = 0.0;
    if (pc.scaleX != 0.0) {
        // Takes the point back from painter to glyph coordinates: offset, scale and origin are
        // undone in turn. A zero scale would divide by zero, so the coordinate stays 0.
        x = (point.x() - pc.offsetX) / pc.scaleX * pc.unitsX - pc.originX;
        y = pc.scaleY != 0.0 ? (point.y() - pc.offsetY) / pc.scaleY * pc.unitsY - pc.originY
                             : 0.0;
    }
    const double pw = pixelWidth(), ph = pixelHeight();
    // floor, not truncation, so a point just left of the picture falls in column -1 and not in
    // column 0.
    const int32_t column = pw != 0.0 ? toPixelIndex(std::floor((x - left) / pw))
                                     : std::numeric_limits<int32_t>::min();
    // Rows count down from top: with top 700 and rows of 10 units, y 655 lies in row 4.
    const int32_t row = ph != 0.0 ? toPixelIndex(std::floor((top - y) / ph))
                                  : std::numeric_limits<int32_t>::min();
    return QPoint(column, row);
}

// ---- gray copy ------------------------------------------------------------------------

void QZYVImage::turnToGray(QImage &picture, int threshold_)
{
    if (picture.isNull())
        return;
    imageTrace("QZYVImage::turnToGray : start\n");
    // Read before the conversions and set again at the end, so the result keeps the picture's
    // resolution.
    const int dpmx = picture.dotsPerMeterX(), dpmy = picture.dotsPerMeterY();
    imageTrace("dpmx = %d, dpmy = %d\n", dpmx, dpmy);
    if (picture.hasAlphaChannel()) {
        // Inverted, a transparent pixel premultiplies to black and so
        // inverts back to white paper.
        picture.invertPixels(QImage::InvertRgb);
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        picture = picture.convertToFormat(QImage::Format_RGB32);
        picture.invertPixels(QImage::InvertRgb);
        imageTrace("QZYVImage::turnToGray : alpha chanel removed\n");
    }
    const QVector<QRgb> table = grayTable();
    if (picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    picture = picture.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
    if (picture.isNull())
        return;
    imageTrace("QZYVImage::turnToGray : converted to gray levels\n");
    // A threshold outside 1 to 255, such as the default 0, means the middle value 128.
    const int t = threshold_ >= 1 && threshold_ <= 255 ? threshold_ : 128;
    uchar map[256];
    // Works on table indices, where index i is the gray 255 - i. With t 128, index 127 is gray 128
    // and stays paper, while index 128 is gray 127 and becomes ink.
    for (int i = 0; i < 256; ++i)
        map[i] = qRed(table[i]) < t ? 255 : 0;
    for (int y = 0; y < picture.height(); ++y) {
        uchar *row = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x)
            row[x] = map[row[x]];
    }
    picture.setColorTable(table);
    if (dpmx)
        picture.setDotsPerMeterX(dpmx);
    if (dpmy)
        picture.setDotsPerMeterY(dpmy);
    imageTrace("QZYVImage::turnToGray : threshold applied\n");
}

// Builds the copy once and keeps it: a later change of image or threshold has no effect on it
// until it is dropped. Dropping also loses pixel edits, as the next copy comes from the source
// again. Without a source the copy is a null image and the result is still true, so callers that
// need pixels must test for that.
bool QZYVImage::prepareGray(bool drop)
{
    if (drop) {
        delete grayCell;
        grayCell = nullptr;
        return true;
    }
    if (!grayCell) {
        grayCell = new QImage;
        if (!image.isNull()) {
            *grayCell = image;
            turnToGray(*grayCell, threshold);
        }
    }
    return grayCell != nullptr;
}

QImage *QZYVImage::grayImage()
{
    prepareGray(false);
    return grayCell;
}

void QZYVImage::dropGray()
{
    prepareGray(true);
}

QRect QZYVImage::inkBounds()
{
    if (!prepareGray(false))
        return QRect();
    return imageInkBounds(*grayCell);
}

// Clears the copy to blank paper and does not scale the old content; only the dots per metre
// survive. The frame is left for the caller to set.
bool QZYVImage::resizeGray(int w, int h)
{
    if (!prepareGray(false))
        return false;
    const int dpmx = grayCell->dotsPerMeterX(), dpmy = grayCell->dotsPerMeterY();
    makeBlankGray(*grayCell, QSize(w, h));
    // A size without area is a valid request for an empty copy; only a null image for a real size
    // is a failure.
    if (w > 0 && h > 0 && grayCell->isNull())
        return false;
    if (!grayCell->isNull()) {
        grayCell->setDotsPerMeterX(dpmx);
        grayCell->setDotsPerMeterY(dpmy);
    }
    displayFlags = -1;
    dropScanChar();
    return true;
}

// origin is the new top left corner in the pixel coordinates of the present copy. Negative values
// add paper on the left or above, positive ones cut columns or rows away.
void QZYVImage::reframeGray(const QPoint &origin, const QSize &size)
{
    if (!grayCell)
        return;
    QImage framed;
    makeBlankGray(framed, size);
    if (!framed.isNull() && !grayCell->isNull()) {
        framed.setDotsPerMeterX(grayCell->dotsPerMeterX());
        framed.setDotsPerMeterY(grayCell->dotsPerMeterY());
        // Just one of the two corners moves per axis. Origin -2 puts old column 0 at new column 2;
        // origin 2 puts old column 2 at new column 0.
        const QPoint to(qMax(0, -origin.x()), qMax(0, -origin.y()));
        const QPoint from(qMax(0, origin.x()), qMax(0, origin.y()));
        copyGrayRect(framed, *grayCell, to, from, grayCell->size());
    }
    *grayCell = framed;
    // The frame follows, so remaining ink keeps its place in the glyph. Rows run against y: origin
    // (2, 1) with 10-unit pixels adds 20 to left and takes 10 from top.
    const double pw = pixelWidth(), ph = pixelHeight();
    left += origin.x() * pw;
    top -= origin.y() * ph;
    right = left + size.width() * pw;
    bottom = top - size.height() * ph;
    displayFlags = -1;
    dropScanChar();
}

// A changed pixel inside crops the copy to its ink, an empty copy becomes a single pixel, and a
// position outside makes the copy grow to reach it. Since cropping can shift the columns and rows,
// positions taken before a call may not fit after it.
void QZYVImage::setPixel(const QPoint &position, uint8_t value)
{
    if (!prepareGray(false))
        return;
    QImage &g = *grayCell;
    const int x = position.x(), y = position.y();
    if (g.rect().contains(position)) {
        uchar &byte = g.scanLine(y)[x];
        if (byte == value)
            return;
        byte = value;
        const QRect ink = imageInkBounds(g);
        if (ink != g.rect()) {
            // The last ink is gone: the frame goes back to zero, so later positions count from the
            // glyph origin.
            if (!ink.isValid()) {
                g = QImage();
                left = right = top = bottom = 0.0;
            } else {
                reframeGray(ink.topLeft(), ink.size());
            }
        }
    } else if (g.isNull() || g.width() == 0 || g.height() == 0) {
        makeBlankGray(g, QSize(1, 1));
        if (g.isNull())
            return;
        const double pw = pixelWidth(), ph = pixelHeight();
        // The position counts from the glyph origin here: (3, -5) with 10-unit pixels gives left
        // 30, top 50 and bottom 40.
        left = x * pw;
        right = left + pw;
        top = -y * ph;
        bottom = top - ph;
        g.scanLine(0)[0] = value;
    } else {
        // Grows to hold both the old copy and the new pixel. For a 10 by 8 copy and position (-3,
        // 9), nx is -3, the new size 13 by 10, and the pixel lands at column 0, row 9.
        const int nx = qMin(0, x), ny = qMin(0, y);
        // 64-bit sums: a far-off position must not wrap the new size.
        const qint64 w = qint64(qMax(g.width(), x + 1)) - nx;
        const qint64 h = qint64(qMax(g.height(), y + 1)) - ny;
        // Also turns away the smallest int32, which pixelAt gives when it finds no usable pixel.
        if (w > 32767 || h > 32767)
            return;
        reframeGray(QPoint(nx, ny), QSize(int(w), int(h)));
        if (grayCell->isNull())
            return;
        grayCell->scanLine(y - ny)[x - nx] = value;
    }
    displayFlags = -1;
    dropScanChar();
}

// Inverts the byte, so ink and paper change places. A position outside counts as paper and becomes
// ink, which lets setPixel extend the copy.
void QZYVImage::togglePixel(const QPoint &position)
{
    if (!prepareGray(false))
        return;
    uint8_t value = 255;
    if (grayCell->rect().contains(position))
        value = static_cast<uint8_t>(255 - grayCell->constScanLine(position.y())[position.x()]);
    setPixel(position, value);
}

// ---- display ---------------------------------------------------------------------------

void QZYVImage::dropDisplay()
{
    delete displayImage;
    displayImage = nullptr;
}

bool QZYVImage::makeTintedDisplay(const QColor &colour, bool mirrorX, bool mirrorY)
{
    if (!prepareGray(false))
        return false;
    dropDisplay();
    const QImage &g = *grayCell;
    const int w = g.width(), h = g.height();
    auto *display = new QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    // An empty gray copy also yields a null display, and that counts as success.
    if (display->isNull() && w > 0 && h > 0) {
        delete display;
        return false;
    }
    const int a = colour.alpha();
    const QColor opaque = QColor(colour.red(), colour.green(), colour.blue());
    for (int y = 0; y < h; ++y) {
        // Mirroring happens by reading the source from its far end; the gray copy itself stays as
        // it is.
        const uchar *src = g.constScanLine(mirrorY ? h - 1 - y : y);
        QRgb *dst = reinterpret_cast<QRgb *>(display->scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int v = src[mirrorX ? w - 1 - x : x];
            // The gray byte scales the colour's alpha, and the format wants the colour parts
            // multiplied by it: alpha 255 and byte 128 give 128, and red 200 is stored as 100.
            const int alpha = a * v / 255;
            dst[x] = qRgba(alpha * opaque.red() / 255, alpha * opaque.green() / 255,
                           alpha * opaque.blue() / 255, alpha);
        }
    }
    displayImage = display;
    displayFlags = (mirrorX ? 1 : 0) | (mirrorY ? 2 : 0);
    displayColor = colour;
    return true;
}

bool QZYVImage::makeImageDisplay(bool mirrorX, bool mirrorY)
{
    dropDisplay();
    // Without mirroring, the new QImage shares its pixel data with the source, so this copy is
    // cheap.
    displayImage = new QImage(mirrorX || mirrorY ? image.mirrored(mirrorX, mirrorY) : image);
    return !displayImage->isNull();
}

bool QZYVImage::prepareDisplay(const QColor &colour, bool mirrorX, bool mirrorY)
{
    if (displayFlags >= 0 && displayFlags == ((mirrorX ? 1 : 0) | (mirrorY ? 2 : 0)) &&
        colour == displayColor && displayImage)
        return true;
    switch (displayMode) {
    // Mode 2 shows the source picture and ignores the colour; without a source it falls through to
    // the tinted gray copy. Modes above 2 show nothing.
    case 2:
        if (!image.isNull())
            return makeImageDisplay(mirrorX, mirrorY);
        Q_FALLTHROUGH();
    case 0:
    case 1:
        return makeTintedDisplay(colour, mirrorX, mirrorY);
    default:
        return false;
    }
}

void QZYVImage::paint(QPainter *painter, void *, const QZYVPaintContext &pc,
                      const QColor &colour)
{
    if (!painter)
        return;
    const double x1 = pc.mapX(left), y1 = pc.mapY(top);
    const double x2 = pc.mapX(right), y2 = pc.mapY(bottom);
    // Mapped edges may come out reversed. The rectangle is put in order here, and the reversal is
    // passed on below as mirroring.
    QRectF r = QRectF(x1, y1, x2 - x1, y2 - y1).normalized();
    const QTransform world = painter->worldTransform();
    const QRectF d = world.mapRect(r);
    // Snaps the edges to whole device pixels. A left edge at 10.3 and a width of 5.4 give dx 10
    // and w 6, so the picture covers 10 to 16.
    const double dx = std::floor(d.x() + 0.5), dy = std::floor(d.y() + 0.5);
    const double w = std::floor(d.x() + d.width() - dx + 0.5);
    const double h = std::floor(d.y() + d.height() - dy + 0.5);
    bool invertible = false;
    const QTransform back = world.inverted(&invertible);
    // The painter applies its transform again when drawing, so the snapped rectangle is taken back
    // first. If that cannot be done, the unsnapped one is used.
    if (invertible)
        r = back.mapRect(QRectF(dx, dy, w, h));
    if (!prepareDisplay(colour, x1 > x2, y1 > y2) || !displayImage)
        return;
    painter->drawImage(r, *displayImage, QRectF(displayImage->rect()));
}

void QZYVImage::paintSvg(QPainter *painter, void *, const QZYVPaintContext &pc, void *)
{
    // The constructor keeps a renderer whose data did not parse, hence the second test.
    if (!painter || !svgRenderer || !svgRenderer->isValid())
        return;
    const double x1 = pc.mapX(left), y1 = pc.mapY(top);
    const double x2 = pc.mapX(right), y2 = pc.mapY(bottom);
    svgRenderer->render(painter, QRectF(x1, y1, x2 - x1, y2 - y1));
}
