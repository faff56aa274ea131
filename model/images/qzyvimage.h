/*
 * Declares one object that can be filled from a picture, a file, SVG text, encoded image bytes,
 * packed bits or a scan character. The source picture feeds the gray copy, and the gray copy in
 * turn feeds the tinted display image and the scan character. These later forms are built on
 * demand and cached, so a change to the gray bytes must also end the caches that hang on it.
 */
#ifndef QZYVIMAGE_H
#define QZYVIMAGE_H

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include "outline/char_record.h"

#include <cstdint>

class QPainter;
class QPointF;
class QSvgRenderer;
class QZYVClipboard;
struct QZYVPaintContext;
struct rws_char;
struct tteblcdt_glyph;

// The picture behind a glyph, placed in glyph space by its resolution, with
// a two-level gray working copy (255 ink, 0 paper) that pixel edits change
// and that painting shows tinted; or the source picture shown as it is.
class QZYVImage
{
public:
    QZYVImage();
    QZYVImage(double em, double bottom, int ppemX, int ppemY, int threshold, int displayMode,
              const QImage &picture);
    QZYVImage(double bottom, double bottomUnitsPerEm, const QString &path, int ppemX, int ppemY,
              int mmPerEm, int threshold, int displayMode);
    QZYVImage(double em, double advance, uint16_t glyphId, const char *svgData, int svgLength);
    QZYVImage(int width, int height);
    QZYVImage(double em, int ppemX, int ppemY);
    QZYVImage(double em, double advance, int16_t xOffset, int16_t yOffset, const char *data,
              int length, int ppemX, int ppemY, int mmPerEm, int threshold, int displayMode);
    explicit QZYVImage(rws_char *scan);
    QZYVImage(double em, double advance, int ppemX, int ppemY, int xOffset, int topRow,
              int width, int height, int bitDepth, int slotBits, int rowBits, int rowOrder,
              const uint8_t *data);
    ~QZYVImage();

    // Geometry and queries
    void setImageMetrics(double bottom, double bottomUnitsPerEm, int ppemX, int ppemY,
                         int mmPerEm);
    bool isNull() const;
    bool isEmpty() const;
    int width() const;
    int height() const;
    int dotsPerMeterX() const;
    int dotsPerMeterY() const;
    void translate(double dx, double dy);
    bool setHorizontalMetrics(double advance, double bearing);
    void saveBearing();
    void restoreBearing();
    // Size of one image pixel in glyph units; 0 without a resolution.
    double pixelWidth() const;
    double pixelHeight() const;
    // The answer may lie outside the picture, with negative columns or rows; setPixel accepts such
    // positions and grows the copy.
    QPoint pixelAt(const QPointF &painterPoint, const QZYVPaintContext &pc) const;

    // Gray copy and pixels
    bool prepareGray(bool drop);
    // The pointer stays owned by the image and becomes invalid with dropGray or prepareGray(true).
    QImage *grayImage();
    void dropGray();
    static void turnToGray(QImage &picture, int threshold);
    QRect inkBounds();
    bool resizeGray(int width, int height);
    void reframeGray(const QPoint &origin, const QSize &size);
    void setPixel(const QPoint &position, uint8_t value);
    void togglePixel(const QPoint &position);

    // Display and painting
    bool prepareDisplay(const QColor &colour, bool mirrorX, bool mirrorY);
    bool makeTintedDisplay(const QColor &colour, bool mirrorX, bool mirrorY);
    bool makeImageDisplay(bool mirrorX, bool mirrorY);
    void dropDisplay();
    void paint(QPainter *painter, void *unused, const QZYVPaintContext &pc, const QColor &colour);
    void paintSvg(QPainter *painter, void *unused, const QZYVPaintContext &pc, void *unused2);

    // Conversions: scan characters, flat records, clipboard, embedded bitmaps
    uint8_t scanPixel(int orientation, int line, int position) const;
    // The caller owns this result, while scanCharacter returns the cached one, which must not be
    // deleted.
    rws_char *toScanChar(int orientation);
    rws_char *scanCharacter(int *orientation);
    int32_t toRecord(void *buffer, rws_record_size_t *size);
    void copyToClipboard(QZYVClipboard &clipboard);
    bool toBitmapRecord(tteblcdt_glyph &record);
    bool fromScanChar(rws_char *c);
    void fromRecord(const void *data, rws_record_size_t *size);

    QImage image;
    double emUnits = 0.0;
    int32_t pixelsPerEmX = 0;
    int32_t pixelsPerEmY = 0;
    int32_t mmPerEm = 0;
    // The frame's edges in glyph units, with y growing upward: row 0 of the picture lies at top
    // and its last row ends at bottom.
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    double leftSideBearing = 0.0;
    double advanceWidth = 0.0;
    rws_char *scanChar = nullptr;
    QSvgRenderer *svgRenderer = nullptr;
    uint32_t displayMode = 1;
    const char *kindName = "UnknownImage";
    uint32_t glyphId = 0xFFFFFFFFu;
    QString fileName;
    int32_t format = 0;
    // Taken from the picture for Format_Indexed8 only and -1 otherwise, which formatName shows as
    // no count.
    int32_t colorCount = -1;
    int32_t threshold = 0;
    QImage *grayCell = nullptr;  // the gray working copy, owned
    QImage *displayImage = nullptr;
    // Bit 0 stands for mirrored in x, bit 1 for mirrored in y; -1 matches no request, so the next
    // prepareDisplay builds anew.
    int32_t displayFlags = -1;
    QColor displayColor;
    // Distance from leftSideBearing to left, held between saveBearing and restoreBearing.
    double savedBearing = 0.0;

private:
    // The destructor deletes the raw pointers, so a member-wise copy would free them twice.
    Q_DISABLE_COPY(QZYVImage)
    void dropScanChar();
};

void makeBlankGray(QImage &target, const QSize &size);
QRect imageInkBounds(const QImage &image);
void copyGrayRect(QImage &to, const QImage &from, const QPoint &toPosition,
                  const QPoint &fromPosition, const QSize &size);
QString formatName(int format, int colorCount);
void imageTrace(const char *format, ...);

#endif // QZYVIMAGE_H
