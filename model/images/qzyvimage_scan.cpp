// Glyph image conversions: scan characters, flat records, the clipboard,
// embedded-bitmap records and packed bitmap data.
#include "model/images/qzyvimage.h"

#include "app/qzyvclipboard.h"
#include "fontfiles/truetype/tteblcdt.h"
#include "outline/char_contours.h"
#include "outline/rws_char.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Ends the run words of each line. Positions must stay below it, or a run edge would read as the
// end of its line.
const int16_t kLineEnd = 32000;

// In orientation 12 a line is an image row, in 21 an image column. Other values give 0 lines, and
// so an empty scan character.
int orientationLines(const QImage &g, int orientation)
{
    return orientation == 12 ? g.height() : orientation == 21 ? g.width() : 0;
}

int orientationPositions(const QImage &g, int orientation)
{
    return orientation == 12 ? g.width() : orientation == 21 ? g.height() : 0;
}

double roundAway(double v)
{
    return std::round(v);
}

} // namespace

uint8_t QZYVImage::scanPixel(int orientation, int line, int position) const
{
    if (!grayCell || grayCell->isNull())
        return 0;
    const QImage &g = *grayCell;
    int x, y;
    if (orientation == 12) {
        y = g.height() - 1 - line;
        x = position - 1;
    } else if (orientation == 21) {
        x = line;
        y = g.height() - position;
    } else {
        return 0;
    }
    if (x < 0 || y < 0 || x >= g.width() || y >= g.height())
        return 0;
    return g.constScanLine(y)[x];
}

// Stores each line as pairs of positions: where ink begins and the first place after it. Blank
// lines at both ends are cut off and the header figures make up for them. The new character
// belongs to the caller.
rws_char *QZYVImage::toScanChar(int orientation)
{
    rws_char *c = rws_char_new();
    if (!c)
        return nullptr;
    rws_char_set_kind(c, RWS_KIND_SCAN);
    rws_char_set_scan_orientation(c, orientation);
    rws_char_set_units(c, static_cast<int32_t>(emUnits));
    rws_char_set_code(c, static_cast<int32_t>(glyphId));
    // The counts are written into this storage even when there are no lines, so a character
    // without it is given up.
    if (rws_char_get_scan_long_capacity(c) <= 0) {
        rws_char_delete(&c);
        return nullptr;
    }
    prepareGray(false);
    const QImage empty;
    const QImage &g = grayCell ? *grayCell : empty;
    int lines = orientationLines(g, orientation);
    const int n = orientationPositions(g, orientation);
    // Positions and the end mark n + 1 must stay below the line terminator.
    if (n + 1 >= kLineEnd)
        lines = 0;

    // Runs are gathered in growing arrays, so no line ever loses a run.
    std::vector<int32_t> starts;
    std::vector<int16_t> words;
    int smallest = kLineEnd, largest = 0;
    auto store = [&](int p) {
        words.push_back(static_cast<int16_t>(p));
        smallest = qMin(smallest, p);
        largest = qMax(largest, p);
    };
    for (int k = 0; k < lines; ++k) {
        // Line starts are 1-based indices into the words, hence the - 1 wherever they are used
        // below.
        starts.push_back(static_cast<int32_t>(words.size()) + 1);
        bool ink = false;
        for (int p = 1; p <= n; ++p) {
            // A word is stored at each change between paper and ink. The pixels 0110 give 2 and 4,
            // followed by the line end.
            const bool now = scanPixel(orientation, k, p) != 0;
            if (now != ink) {
                store(p);
                ink = now;
            }
        }
        // Ink that reaches the edge needs its closing position too: 0011 gives 3 and 5.
        if (ink)
            store(n + 1);
        words.push_back(kLineEnd);
    }

    // Leading empty lines go (half of them when every line is empty), then
    // the trailing ones.
    int total = static_cast<int>(starts.size());
    int h = 0;
    // A line whose first word is the end mark has no runs.
    while (h < total && words[starts[h] - 1] == kLineEnd)
        ++h;
    if (h == total)
        h = total / 2;
    const int dropped = h;  // each empty line is one word
    starts.erase(starts.begin(), starts.begin() + h);
    words.erase(words.begin(), words.begin() + dropped);
    // The remaining starts must point into the shortened word array.
    for (int32_t &s : starts)
        s -= dropped;
    int s = 0;
    // With all lines empty this loop removes the other half: of 5 lines, h takes 2 and s counts 3,
    // leaving no rows.
    while (!starts.empty() && words[starts.back() - 1] == kLineEnd) {
        words.resize(starts.back() - 1);
        starts.pop_back();
        ++s;
    }
    // Moves the positions so that the smallest becomes 1; with smallest 4, the run 4 to 7 turns
    // into 1 to 4. The header and the bearing take up the difference.
    for (int16_t &p : words)
        if (p != kLineEnd && p >= smallest)
            p = static_cast<int16_t>(p - smallest + 1);

    int32_t rowCount = static_cast<int32_t>(starts.size());
    int32_t wordCount = static_cast<int32_t>(words.size());
    if (rws_char_reserve_words(c, RWS_GROW, rowCount, wordCount) != 0) {
        // Keep the lines that the present storage holds.
        const int32_t rowCap = rws_char_get_scan_long_capacity(c);
        const int32_t wordCap = rws_char_get_scan_word_capacity(c);
        // Drops whole lines from the end until lines and words both fit. The start of the line
        // just dropped tells how many words remain before it.
        while (rowCount > 0 && (rowCount > rowCap || starts[rowCount - 1] - 1 >= wordCap ||
                                wordCount > wordCap)) {
            --rowCount;
            wordCount = rowCount ? starts[rowCount] - 1 : 0;
        }
    }
    int32_t *area = rws_char_get_scan_area(c);
    int16_t *stored = rws_char_get_scan_words(c);
    // The area holds the word count, the line count and then the line starts.
    area[0] = wordCount;
    area[1] = rowCount;
    if (rowCount)
        std::memcpy(area + 2, starts.data(), sizeof(int32_t) * rowCount);
    if (wordCount)
        std::memcpy(stored, words.data(), sizeof(int16_t) * wordCount);

    const double em = emUnits;
    const double px = pixelsPerEmX, py = pixelsPerEmY;
    // The header and metrics of a scan character count pixels, so glyph units are converted by
    // pixels per em.
    const double u = em != 0.0 ? roundAway(px * advanceWidth / em) : 0.0;
    double w = em != 0.0 ? roundAway(px * leftSideBearing / em) : 0.0;
    const double topPixels = em != 0.0 ? py * top / em : 0.0;
    float *header = rws_char_get_header(c);
    header[RWS_H_XMIN] = 1;
    header[RWS_H_XMAX] = 1;
    if (orientation == 12) {
        if (largest > smallest)
            header[RWS_H_XMAX] = static_cast<float>(largest - smallest);
        // The trailing lines cut off were the topmost rows, so the top sinks by s. With the top at
        // 20 pixels, s 2 and 5 rows, YMAX is 18 and YMIN is 14, both counted as ink rows.
        const double d = roundAway(topPixels - s);
        header[RWS_H_YMAX] = static_cast<float>(d);
        header[RWS_H_YMIN] = static_cast<float>(rowCount ? d - (rowCount - 1) : d);
        // Blank columns cut off on the left become part of the bearing.
        if (largest > smallest)
            w += smallest - 1;
    } else if (orientation == 21) {
        if (rowCount)
            header[RWS_H_XMAX] = static_cast<float>(rowCount);
        // Positions run upward from the picture's bottom here. With top 20, height 20 and runs
        // between 3 and 8, YMIN is 3 and YMAX is 7, since 8 is already past the ink.
        const double t = roundAway(topPixels - g.height()) + smallest;
        header[RWS_H_YMIN] = static_cast<float>(t);
        header[RWS_H_YMAX] =
            static_cast<float>(largest > smallest ? t + (largest - smallest - 1) : t);
        w += h;
    }
    // Run positions count as points, the end mark of each line does not: 15 words in 3 lines make
    // 12 points.
    rws_char_set_point_count(c, wordCount - rowCount);
    rws_char_set_width(c, u);
    rws_char_set_lsb(c, w);
    return c;
}

// orientation is read and written: 0 or null accepts what is cached, or asks for 21 if nothing is.
// When a new character cannot be made, the cached one is returned even in another orientation, and
// *orientation is not changed. The result stays owned by this object.
rws_char *QZYVImage::scanCharacter(int *orientation)
{
    int wanted = orientation ? *orientation : 0;
    if (scanChar) {
        const int have = rws_char_get_scan_orientation(scanChar);
        if (wanted == 0 || wanted == have) {
            if (orientation)
                *orientation = have;
            return scanChar;
        }
    }
    if (wanted == 0)
        wanted = 21;
    // Made before the old one is dropped, so a failure does not lose the cached character.
    rws_char *made = toScanChar(wanted);
    if (made) {
        dropScanChar();
        scanChar = made;
        if (orientation)
            *orientation = wanted;
    }
    return scanChar;
}

int32_t QZYVImage::toRecord(void *buffer, rws_record_size_t *size)
{
    int orientation = 0;
    rws_char *c = scanCharacter(&orientation);
    if (!c) {
        if (size)
            *size = 0;
        return RWS_NO_OBJECT;
    }
    return rws_char_to_record(c, 0, buffer, size);
}

void QZYVImage::copyToClipboard(QZYVClipboard &clipboard)
{
    clipboard.clear();
    rws_record_size_t size = 0;
    // The first pass only asks for the size; the int casts below need it to fit in 31 bits.
    if (toRecord(nullptr, &size) != 0 || size == 0 || size > 0x7fffffff)
        return;
    const QByteArray zeros(static_cast<int>(size), '\0');
    // A block of zeros reserves the room, and the record is then written straight into the
    // clipboard's own storage.
    clipboard.setBlock(zeros.constData(), zeros.size(), kindName, -1);
    char *data = nullptr;
    int blockSize = 0;
    clipboard.lastBlock(&data, &blockSize);
    rws_record_size_t written = size;
    // A record that failed or came out with another length must not stay behind half written.
    if (!data || blockSize != static_cast<int>(size) || toRecord(data, &written) != 0 ||
        written != size)
        clipboard.clear();
}

bool QZYVImage::toBitmapRecord(tteblcdt_glyph &record)
{
    if (!prepareGray(false))
        return false;
    const QImage &g = *grayCell;
    const double em = emUnits;
    if (em == 0.0)
        return false;
    // Figures that do not fit their byte are refused, never wrapped.
    const double bearingX = roundAway(pixelsPerEmX * left / em);
    const double bearingY = roundAway(pixelsPerEmY * top / em);
    const double advance = roundAway(pixelsPerEmX * advanceWidth / em);
    // The tests are negated so that NaN is refused as well. They stand before the record is
    // touched.
    if (!(bearingX >= -128 && bearingX <= 127) || !(bearingY >= -128 && bearingY <= 127) ||
        !(advance >= 0 && advance <= 255))
        return false;
    if (tteblcdtSetBitmapSize(&record, g.width(), g.height()) != 0)
        return false;
    // Rows are padded to whole bytes: 10 columns take 16 bits, so column 3 of row 1 is bit 19,
    // which is mask 0x10 in byte 2.
    const int rowBits = ((g.width() + 7) / 8) * 8;
    for (int i = 0; i < g.height(); ++i) {
        const uchar *row = g.constScanLine(i);
        for (int j = 0; j < g.width(); ++j) {
            // Only full ink sets a bit; levels in between count as paper. Bits are only added, so
            // the bitmap has to start out zeroed.
            if (row[j] != 255)
                continue;
            const int bit = j + i * rowBits;
            record.bitmap[bit >> 3] |= static_cast<uint8_t>(0x80u >> (bit & 7));
        }
    }
    record.hori_bearing_x = static_cast<int8_t>(bearingX);
    record.hori_bearing_y = static_cast<int8_t>(bearingY);
    record.hori_advance = static_cast<uint8_t>(advance);
    record.vert_bearing_x = record.vert_bearing_y = 0;
    record.vert_advance = 0;
    return true;
}

// Replaces the gray copy, the frame and the metrics with those of c, and keeps a clone of it. c
// must not be this image's own scanChar, because resizeGray deletes that one while c is still
// needed.
bool QZYVImage::fromScanChar(rws_char *c)
{
    mmPerEm = 0;
    fileName.clear();
    kindName = "ScImage";
    savedBearing = 0.0;
    format = 0;
    colorCount = -1;
    threshold = 0;
    const int orientation = rws_char_get_scan_orientation(c);
    const int points = rws_char_get_point_count(c);
    int e = 0, d = 0, f = 0;
    bool filled = false;
    if (points > 0 && rws_char_get_kind(c) == RWS_KIND_SCAN) {
        const double bw = rws_char_get_bbox_width(c), bh = rws_char_get_bbox_height(c);
        if (bw >= 0 && bw <= 32767 && bh >= 0 && bh < 32767) {
            e = static_cast<int>(bw);
            // YMIN and YMAX both name rows with ink, so their distance is one short of the row
            // count: 14 to 18 are five rows.
            d = static_cast<int>(bh + 1);
            filled = resizeGray(e, d);
        }
    }
    if (filled && e > 0) {
        QImage &g = *grayCell;
        const int32_t rows = rws_char_get_scan_long_count(c);
        const int32_t count = rws_char_get_scan_word_count(c);
        const int32_t *starts = rws_char_get_scan_longs(c);
        const int16_t *words = rws_char_get_scan_words(c);
        for (int32_t i = 0; starts && words && i < rows; ++i) {
            int32_t at = starts[i] - 1;
            if (at < 0 || at >= count || words[at] == kLineEnd)
                continue;
            // Takes the words in pairs and stops at an end mark in either place, so an unpaired
            // position draws nothing. The pair 2 and 4 fills positions 2 and 3.
            while (at + 1 < count && words[at] != kLineEnd && words[at + 1] != kLineEnd) {
                const int from = words[at], to = words[at + 1];
                for (int p = from; p < to; ++p) {
                    // Line 0 is the bottom row, as toScanChar writes it.
                    const int x = orientation == 12 ? p - 1 : i;
                    const int y = orientation == 12 ? d - 1 - i : d - p;
                    if (x >= 0 && y >= 0 && x < g.width() && y < g.height())
                        g.scanLine(y)[x] = 255;
                }
                at += 2;
            }
        }
        f = qMax(e, d);
    } else {
        resizeGray(0, 0);
        e = d = f = 0;
    }
    glyphId = static_cast<uint32_t>(rws_char_get_code(c));
    emUnits = rws_char_get_units(c, f);
    left = rws_char_get_xmin(c);
    top = rws_char_get_ymax(c);
    if (rws_char_get_kind(c) == RWS_KIND_SCAN) {
        // Positions start at 1, so an XMIN of 1 means that the left edge is at 0.
        left -= 1;
        if (points == 0)
            top -= 1;
    }
    right = left + e;
    bottom = top - d;
    leftSideBearing = rws_char_get_lsb(c);
    advanceWidth = rws_char_get_width(c);
    // The frame is in pixels here, so one image pixel is one glyph unit.
    pixelsPerEmX = pixelsPerEmY = static_cast<int32_t>(emUnits);
    rws_char *copy = rws_char_clone(c);
    dropScanChar();
    scanChar = copy;
    displayFlags = -1;
    return true;
}

// A record that cannot be read leaves the image as it was. The temporary character can be freed
// either way, since fromScanChar keeps its own clone.
void QZYVImage::fromRecord(const void *data, rws_record_size_t *size)
{
    rws_char *c = rws_char_new();
    if (!c)
        return;
    if (rws_char_from_record(c, data, size) == 0)
        fromScanChar(c);
    rws_char_delete(&c);
}

QZYVImage::QZYVImage(rws_char *scan)
{
    fromScanChar(scan);
}

QZYVImage::QZYVImage(double em, double advance, int ppemX, int ppemY, int xOffset, int topRow,
                     int w, int h, int bitDepth, int slotBits, int rowBits, int rowOrder,
                     const uint8_t *data)
{
    // resizeGray is tested after the arguments, so unusable ones do not touch the gray copy.
    if (data && w > 0 && h > 0 && bitDepth >= 1 && bitDepth <= 8 && slotBits >= bitDepth &&
        rowBits >= 0 && resizeGray(w, h) && grayCell && !grayCell->isNull()) {
        const int maxValue = (1 << bitDepth) - 1;
        for (int y = 0; y < h; ++y) {
            // A negative rowOrder means that the data begins with the bottom row.
            const int64_t dataRow = rowOrder < 0 ? h - 1 - y : y;
            uchar *row = grayCell->scanLine(y);
            for (int x = 0; x < w; ++x) {
                // Each pixel sits in the low bits of its slot. With slotBits 4 and bitDepth 2,
                // column 3 of row 0 starts at bit 14. The sum is 64-bit, so a large bitmap does
                // not wrap it.
                const int64_t first =
                    dataRow * rowBits + int64_t(x) * slotBits + (slotBits - bitDepth);
                int value = 0;
                for (int b = 0; b < bitDepth; ++b) {
                    const int64_t bit = first + b;
                    value = (value << 1) | ((data[bit >> 3] >> (7 - (bit & 7))) & 1);
                }
                // Stretches the value to 0 to 255 and keeps levels in between: at depth 2 the
                // value 2 becomes 170.
                row[x] = static_cast<uchar>(value * 255 / maxValue);
            }
        }
    }
    if (ppemX > 0 && ppemY > 0) {
        pixelsPerEmX = ppemX;
        pixelsPerEmY = ppemY;
        emUnits = em;
        advanceWidth = advance;
        // xOffset and topRow count pixels. With em 1000 and 20 pixels per em, topRow 15 gives top
        // 750, and 18 rows give bottom -150.
        const double px = em / ppemX, py = em / ppemY;
        left = leftSideBearing = px * xOffset;
        right = px * (xOffset + w);
        top = py * topRow;
        bottom = py * (topRow - h);
    }
}
