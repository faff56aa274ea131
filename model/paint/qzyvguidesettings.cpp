/*
 * Keeps the display settings for guides, em squares, a grid and single guidelines in one record,
 * and draws them with a QPainter. The setters compare before they write and return true when
 * something changed, so a caller can tell whether a repaint is due. The paint methods are const:
 * each refuses an unusable context through canPaint, finds the area to cover in font units, maps
 * it to device coordinates and draws straight segments. Pen and colour are not set here, so lines
 * appear with whatever the painter already carries. The slant turns about the baseline and affects
 * vertical guides and em squares, not the grid or the guidelines.
 */
#include "model/paint/qzyvguidesettings.h"

#include "model/paint/qzyvpaintcontext.h"
#include "outline/conversion_options.h"
#include "outline/plane_geometry.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

// The options are copied as raw bytes into display_options, and paintGrid reads them back by index
// as o[0] to o[7]. A field added, moved or padded would shift the meaning of those indices.
static_assert(sizeof(QZYVGridOptions) == 8 * 4, "grid options are eight words");
static_assert(sizeof(QZYVGuideOptions) == 20 * 4, "guide options are twenty words");
// setGuidelines compares whole lists bytewise with this entry size as the stride.
static_assert(sizeof(char_guideline) == 40, "a guideline entry is 40 bytes");

namespace {

const double kPi = 3.141592653589793;

void drawLine(QPainter *p, double x1, double y1, double x2, double y2)
{
    const QLineF line(x1, y1, x2, y2);
    p->drawLines(&line, 1);
}

// The painting code divides by unitsX and unitsY, so zero has to be ruled out first. A zero pixel
// size is let through, because paintGrid handles that case itself.
bool canPaint(QPainter *p, const QZYVPaintContext &pc)
{
    return p && pc.scaleX != 0.0 && pc.scaleY != 0.0 && pc.unitsX != 0.0 && pc.unitsY != 0.0;
}

// Number of steps from start to end, or -1 when the lines would be too many
// (or the figures are not finite).
int gridSteps(double start, double end, double step)
{
    // From 20 to 95 in steps of 10 this gives 7, and the callers loop from 0 to 7 inclusive,
    // drawing eight lines. The step may be negative as long as end lies in its direction.
    const double n = std::floor((end - start) / step);
    // Tested before the cast, since converting a non-finite or oversized double to int is
    // undefined. Too many lines drop the whole direction rather than cutting it short.
    if (!std::isfinite(n) || n >= QZYVGuideSettings::maxGridLines)
        return -1;
    // An end lying before the start also gives -1, which makes the callers' loops run zero times.
    return n < 0 ? -1 : static_cast<int>(n);
}

} // namespace

QZYVGuideSettings::QZYVGuideSettings()
{
    guidelines_init(&m_record);
}

QZYVGuideSettings::~QZYVGuideSettings()
{
    guidelines_reset(&m_record);
}

bool QZYVGuideSettings::setGridOptions(const QZYVGridOptions &options)
{
    // The comparison is bytewise over all eight words, so a change in a word that the current mode
    // does not use still counts as a change.
    if (std::memcmp(m_record.display_options, &options, sizeof options) == 0)
        return false;
    std::memcpy(m_record.display_options, &options, sizeof options);
    return true;
}

// The same compare-then-assign for options held outside the record; m_record is not touched.
bool QZYVGuideSettings::assignGridOptions(QZYVGridOptions &to, const QZYVGridOptions &from)
{
    if (std::memcmp(&to, &from, sizeof to) == 0)
        return false;
    to = from;
    return true;
}

// Takes over the switches, the extra vertical positions and the slant angle. The emSquare part of
// the same structure is neither compared nor stored here; a caller that changed it must also call
// setEmSquareOptions.
bool QZYVGuideSettings::setGuideOptions(const QZYVGuideOptions &options)
{
    if (std::memcmp(m_record.display_flags, options.switches, sizeof options.switches) == 0 &&
        std::memcmp(m_record.display_positions, options.verticalGuides,
                    sizeof options.verticalGuides) == 0 &&
        m_record.display_angle == options.slantAngle)
        return false;
    std::memcpy(m_record.display_flags, options.switches, sizeof options.switches);
    std::memcpy(m_record.display_positions, options.verticalGuides, sizeof options.verticalGuides);
    m_record.display_angle = options.slantAngle;
    return true;
}

bool QZYVGuideSettings::setEmSquareOptions(const QZYVGuideOptions &options)
{
    if (std::memcmp(m_record.display_words, options.emSquare, sizeof options.emSquare) == 0)
        return false;
    std::memcpy(m_record.display_words, options.emSquare, sizeof options.emSquare);
    return true;
}

bool QZYVGuideSettings::setGuidelines(uint32_t count, const char_guideline *entries)
{
    // With a count of zero on both sides the pointers are not looked at, so a null list is fine
    // there. Otherwise whole entries are compared, including bytes that an entry's type does not
    // use.
    if (count == m_record.count &&
        (count == 0 || (entries && m_record.items &&
                        std::memcmp(entries, m_record.items, count * sizeof *entries) == 0)))
        return false;
    // Copy first: the entries may be the record's own list.
    char_guidelines source;
    std::memset(&source, 0, sizeof source);
    // A null pointer empties the list, whatever count was passed.
    source.count = entries ? count : 0;
    source.items = const_cast<char_guideline *>(entries);
    char_guidelines copy;
    std::memset(&copy, 0, sizeof copy);
    guidelines_copy(&copy, &source);
    guidelines_free_list(&m_record);
    // The record takes over the copied list, so copy must not be reset afterwards: that would
    // release the entries now in use.
    m_record.items = copy.items;
    m_record.count = copy.count;
    return true;
}

// The x at height y of a slanted line that passes through x at height y0. With y growing downward,
// an angle of 45 degrees, y0 = 100 and y = 60 shift x by -40; at y0 the position is unchanged.
double QZYVGuideSettings::slantedX(double angle, double y0, double x, double y)
{
    return angle == 0.0 ? x : x + std::tan(angle) * (y - y0);
}

// The stored angle is in degrees, while std::tan expects radians.
double QZYVGuideSettings::slantRadians() const
{
    return static_cast<double>(m_record.display_angle) * kPi / 180.0;
}

// Length of the em in device units along x. A positive size in display_words[2] overrides the
// argument when useBox is set. With size 1000, scaleX 24 and unitsX 1000 the result is 24.
double QZYVGuideSettings::emExtent(const QZYVPaintContext &pc, bool useBox, double size) const
{
    if (useBox && m_record.display_words[2] > 0)
        size = m_record.display_words[2];
    return pc.unitsX == 0.0 ? 0.0 : size * pc.scaleX / pc.unitsX;
}

void QZYVGuideSettings::emSquareCorners(const QZYVPaintContext &pc, bool useBox, bool inset,
                                        double size, double bottom, double left,
                                        double *outLeft, double *outRight, double *outTop,
                                        double *outBottom) const
{
    // Size and bottom are replaced together, so the stored bottom has no effect while the stored
    // size is zero or negative. The left edge still comes from the caller.
    if (useBox && m_record.display_words[2] > 0) {
        size = m_record.display_words[2];
        bottom = m_record.display_words[3];
    }
    // display_words[4] is the percentage of the square that the inset one keeps, and h is the
    // margin on each side. A size of 1000 and 80 percent give h = 100, leaving a square of 800.
    const double h = inset ? size * (100 - m_record.display_words[4]) / 200.0 : 0.0;
    if (outLeft)
        *outLeft = pc.mapX(left + h);
    if (outRight)
        *outRight = pc.mapX(left + size - h);
    if (outTop)
        *outTop = pc.mapY(bottom + size - h);
    if (outBottom)
        *outBottom = pc.mapY(bottom + h);
}

void QZYVGuideSettings::visibleArea(const QZYVPaintContext &pc, double margin, double unitsPerEm,
                                    double descender, double ascender, double boxLeft,
                                    double boxRight, double advanceLeft, double advanceRight,
                                    double boxBottom, double boxTop, double advanceTop,
                                    double advanceBottom, double *outLeft, double *outRight,
                                    double *outTop, double *outBottom)
{
    // The margin is a fraction of the em: the paint methods pass 0.5, so 1000 units per em widen
    // each side by 500. Minimum and maximum are taken in font units, before mapping, because
    // mapping may reverse the y direction.
    const double widen = margin * unitsPerEm;
    const double left = std::min(advanceLeft, boxLeft) - widen;
    // The area reaches at least one em from the left advance edge and, below, one em up from the
    // descender, so an empty or narrow shape still gets a usable area.
    const double right = std::max({boxRight, advanceRight, advanceLeft + unitsPerEm}) + widen;
    const double top = std::max({boxTop, advanceTop, ascender, descender + unitsPerEm}) + widen;
    const double bottom = std::min({boxBottom, descender, advanceBottom}) - widen;
    if (outLeft)
        *outLeft = pc.mapX(left);
    if (outRight)
        *outRight = pc.mapX(right);
    if (outTop)
        *outTop = pc.mapY(top);
    if (outBottom)
        *outBottom = pc.mapY(bottom);
}

// Finds where the line through (x, y) with direction (cos, sin) meets the rectangle, and returns
// how many points were stored. For x from 0 to 100, y from 0 to 50, the point (50, 25) and 45
// degrees, the crossings are at x = 75 on the edge y = 50 and x = 25 on y = 0. The caller draws
// only when the result is 2.
int QZYVGuideSettings::clipLineToRect(double left, double right, double top, double bottom,
                                      double x, double y, double angle, double *xs, double *ys)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // Top may be smaller or larger than bottom in device coordinates, so the limits are ordered
    // before the range tests.
    const double xLow = std::min(left, right), xHigh = std::max(left, right);
    const double yLow = std::min(top, bottom), yHigh = std::max(top, bottom);
    int found = 0;
    if (s != 0.0) {
        for (double edge : {bottom, top}) {
            const double cx = x + c * (edge - y) / s;
            if (cx >= xLow && cx <= xHigh) {
                xs[found] = cx;
                ys[found] = edge;
                ++found;
            }
        }
    }
    // The side edges are tried only while a slot is free: xs and ys have room for two points, and
    // the break below keeps to that limit.
    if (c != 0.0 && found < 2) {
        for (double edge : {left, right}) {
            const double cy = y + s * (edge - x) / c;
            if (cy >= yLow && cy <= yHigh) {
                xs[found] = edge;
                ys[found] = cy;
                if (++found == 2)
                    break;
            }
        }
    }
    return found;
}

void QZYVGuideSettings::paintHorizontalGuides(QPainter *p, const QZYVPaintContext &pc,
                                              double unitsPerEm, double, double descender,
                                              double ascender, double boxLeft, double boxRight,
                                              double advanceLeft, double advanceRight,
                                              double boxBottom, double boxTop, double advanceTop,
                                              double advanceBottom) const
{
    if (!canPaint(p, pc))
        return;
    double left, right;
    visibleArea(pc, 0.5, unitsPerEm, descender, ascender, boxLeft, boxRight, advanceLeft,
                advanceRight, boxBottom, boxTop, advanceTop, advanceBottom, &left, &right,
                nullptr, nullptr);
    for (int32_t value : m_record.heights) {
        // An unset height is marked by GUIDE_UNSET rather than zero, since zero is a valid
        // position.
        if (value == GUIDE_UNSET)
            continue;
        const double y = pc.mapY(value);
        drawLine(p, left, y, right, y);
    }
}

void QZYVGuideSettings::paintVerticalGuides(QPainter *p, const QZYVPaintContext &pc,
                                            double unitsPerEm, double baseline, double descender,
                                            double ascender, double boxLeft, double boxRight,
                                            double advanceLeft, double advanceRight,
                                            double boxBottom, double boxTop, double advanceTop,
                                            double advanceBottom) const
{
    if (!canPaint(p, pc))
        return;
    double top, bottom;
    visibleArea(pc, 0.5, unitsPerEm, descender, ascender, boxLeft, boxRight, advanceLeft,
                advanceRight, boxBottom, boxTop, advanceTop, advanceBottom, nullptr, nullptr,
                &top, &bottom);
    // Taken in device coordinates because slantedX works on mapped values: each guide has its
    // nominal x at the baseline and leans away from it towards top and bottom.
    const double yb = pc.mapY(baseline);
    const double a = slantRadians();
    auto guide = [&](double x) {
        drawLine(p, slantedX(a, yb, x, bottom), bottom, slantedX(a, yb, x, top), top);
    };
    // The order must match display_flags: flag 0 shows the first position, flag 5 the last. The
    // last two are midpoints, so a box from 100 to 500 gives a guide at 300.
    const double positions[6] = {pc.mapX(advanceLeft),
                                 pc.mapX(advanceRight),
                                 pc.mapX(boxLeft),
                                 pc.mapX(boxRight),
                                 pc.mapX((boxLeft + boxRight) * 0.5),
                                 pc.mapX((advanceLeft + advanceRight) * 0.5)};
    for (int i = 0; i < 6; ++i) {
        if (m_record.display_flags[i] != 0)
            guide(positions[i]);
    }
    for (int32_t value : m_record.display_positions) {
        // These positions are offsets from the left advance edge, so they move with it.
        if (value != GUIDE_UNSET)
            guide(pc.mapX(advanceLeft + value));
    }
}

void QZYVGuideSettings::paintEmSquare(QPainter *p, const QZYVPaintContext &pc, double unitsPerEm,
                                      double baseline, double descender, double, double,
                                      double, double advanceLeft, double, double, double, double,
                                      double) const
{
    if (!canPaint(p, pc))
        return;
    const double yb = pc.mapY(baseline);
    const double a = slantRadians();
    auto square = [&](bool inset) {
        double l, r, t, b;
        emSquareCorners(pc, true, inset, unitsPerEm, descender, advanceLeft, &l, &r, &t, &b);
        // Each corner is shifted for its own height, which turns the square into a parallelogram
        // with horizontal top and bottom.
        const double lb = slantedX(a, yb, l, b), lt = slantedX(a, yb, l, t);
        const double rt = slantedX(a, yb, r, t), rb = slantedX(a, yb, r, b);
        drawLine(p, lb, b, lt, t);
        drawLine(p, lt, t, rt, t);
        drawLine(p, rt, t, rb, b);
        drawLine(p, rb, b, lb, b);
    };
    if (m_record.display_words[0] != 0)
        square(false);
    if (m_record.display_words[1] != 0)
        square(true);
}

void QZYVGuideSettings::paintGrid(QPainter *p, const QZYVPaintContext &pc, double unitsPerEm,
                                  double baseline, double descender, double ascender,
                                  double boxLeft, double boxRight, double advanceLeft,
                                  double advanceRight, double boxBottom, double boxTop,
                                  double advanceTop, double advanceBottom) const
{
    if (!canPaint(p, pc))
        return;
    const int32_t *o = m_record.display_options;
    double left, right, top, bottom;
    // With o[7] set the grid is confined to the em square. useBox is false, so the size and bottom
    // stored for the em square do not affect it.
    if (o[7] != 0)
        emSquareCorners(pc, false, false, unitsPerEm, descender, advanceLeft, &left, &right,
                        &top, &bottom);
    else
        visibleArea(pc, 0.5, unitsPerEm, descender, ascender, boxLeft, boxRight, advanceLeft,
                    advanceRight, boxBottom, boxTop, advanceTop, advanceBottom, &left, &right,
                    &top, &bottom);
    const double gx0 = pc.mapX(o[5] == 2 ? boxLeft : advanceLeft);
    const double gy0 = pc.mapY(baseline);
    const double em = unitsPerEm * pc.scaleX / pc.unitsX;
    // Makes the divided step below carry the sign of scaleY * unitsY, as the fixed step does for a
    // positive o[2]. When scaleY and unitsY have the same sign, dirY is -1 and dy comes out
    // positive.
    const double dirY = pc.scaleY * pc.unitsY > 0 ? -1.0 : 1.0;

    // Mode 1 takes the step from o[2] in font units; other modes divide the em into o[4] parts. A
    // division count below 1 leaves the step at zero, and no lines are drawn in this direction.
    double dy = 0.0;
    if (o[0] == 1)
        dy = o[2] * pc.scaleY / pc.unitsY;
    else if (o[4] >= 1)
        dy = -dirY * em / o[4];
    // Lines closer than three pixel sizes are left out. This also catches a zero step before the
    // divisions below; without a pixel size only a zero step is skipped.
    const bool skipY = pc.pixelSizeY != 0.0 ? std::fabs(dy) / pc.pixelSizeY < 3.0 : dy == 0.0;
    if (!skipY) {
        // Starts at the grid line nearest the bottom edge that still lies inside, keeping one line
        // on the baseline. With gy0 = 100, bottom = 135 and dy = -10, floor(3.5) is 3 and y0 is
        // 130. When o[6] is 2 the lines are counted from the bottom edge instead.
        const double y0 = o[6] == 2 ? bottom : gy0 - std::floor((gy0 - bottom) / dy) * dy;
        const int n = gridSteps(y0, top, dy);
        for (int k = 0; k <= n; ++k)
            drawLine(p, left, y0 + k * dy, right, y0 + k * dy);
    }

    double dx = 0.0;
    if (o[0] == 1)
        dx = o[1] * pc.scaleX / pc.unitsX;
    else if (o[3] >= 1)
        dx = em / o[3];
    const bool skipX = pc.pixelSizeX != 0.0 ? std::fabs(dx) / pc.pixelSizeX < 3.0 : dx == 0.0;
    if (!skipX) {
        // The same alignment to the x origin: gx0 = 50, left = 12 and dx = 10 give floor(3.8) = 3,
        // so the first line is at 20.
        const double x0 = gx0 - std::floor((gx0 - left) / dx) * dx;
        const int n = gridSteps(x0, right, dx);
        for (int k = 0; k <= n; ++k)
            drawLine(p, x0 + k * dx, top, x0 + k * dx, bottom);
    }
}

void QZYVGuideSettings::paintGuidelines(QPainter *p, const QZYVPaintContext &pc,
                                        double unitsPerEm, double, double descender,
                                        double ascender, double boxLeft, double boxRight,
                                        double advanceLeft, double advanceRight, double boxBottom,
                                        double boxTop, double advanceTop,
                                        double advanceBottom) const
{
    if (!canPaint(p, pc) || !m_record.items)
        return;
    double left, right, top, bottom;
    visibleArea(pc, 0.5, unitsPerEm, descender, ascender, boxLeft, boxRight, advanceLeft,
                advanceRight, boxBottom, boxTop, advanceTop, advanceBottom, &left, &right, &top,
                &bottom);
    for (uint32_t i = 0; i < m_record.count; ++i) {
        const char_guideline &e = m_record.items[i];
        switch (e.type) {
        case GUIDE_HORIZONTAL: {
            const double y = pc.mapY(e.line.value);
            drawLine(p, left, y, right, y);
            break;
        }
        case GUIDE_VERTICAL: {
            // Vertical and diagonal entries are relative to the left advance edge, while
            // horizontal heights are used as they stand.
            const double x = pc.mapX(advanceLeft + e.line.value);
            drawLine(p, x, top, x, bottom);
            break;
        }
        case GUIDE_DIAGONAL: {
            double xs[2], ys[2];
            if (clipLineToRect(left, right, top, bottom, pc.mapX(advanceLeft + e.diagonal.x),
                               pc.mapY(e.diagonal.y), e.diagonal.angle, xs, ys) == 2)
                drawLine(p, xs[0], ys[0], xs[1], ys[1]);
            break;
        }
        case GUIDE_PARABOLIC: {
            const guide_parabola &q = e.parabola;
            const float x1 = static_cast<float>(advanceLeft + q.x0);
            const float x2 = static_cast<float>(advanceLeft + q.x2);
            float kx, ky;
            // The middle control point is where the tangents at the two ends meet. A nonzero
            // result skips the entry, so kx and ky are not used in that case.
            if (line_intersection(x1, q.y0, q.start_dx, q.start_dy, x2, q.y2, q.end_dx, q.end_dy,
                                  &kx, &ky))
                break;
            // The step is added before the point is computed, so t runs from about -3.0 to 4.1 in
            // 143 samples. That carries the parabola well past its end points at t = 0 and t = 1.
            float t = -3.05f;
            double lastX = 0.0, lastY = 0.0;
            for (int k = 0; k < 143; ++k) {
                t += 0.05f;
                float bx, by;
                qbezier_point(x1, q.y0, x2, q.y2, kx, ky, t, &bx, &by);
                const double nx = pc.mapX(bx), ny = pc.mapY(by);
                // The first sample has no predecessor, so 143 points give 142 segments.
                if (k > 0)
                    drawLine(p, lastX, lastY, nx, ny);
                lastX = nx;
                lastY = ny;
            }
            break;
        }
        default:
            break;
        }
    }
}
