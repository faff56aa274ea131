// Character placement, extents and drawing.
#include "model/font/qzyvffcharacter.h"

#include "app/qzyvapplication.h"
#include "model/font/qzyvfffont.h"
#include "model/font/qzyvglyphguiderecord.h"
#include "model/images/qzyvimage.h"
#include "model/glyphs/qzyvoutline.h"
#include "model/glyphs/qzyvoutlinedrawing.h"
#include "outline/point_types.h"
#include "outline/rws_char.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Colour index of each element type 1 to 32 (0 for 32, which depends on
// the status, and for 12, the greyed outline colour).
const int elementColour[33] = {0,  18, 15, 11, 11, 12, 13, 14, 10, 10, 1,  2,  2,  17, 3,  4, 5,
                               6,  28, 29, 25, 25, 21, 22, 23, 23, 24, 7,  7,  8,  9,  31, 0};

// DrawCharBox uses types 3 to 7 for the base line, the line at the left end and the three pairs of
// height lines, so those come out dashed while the box itself, type 2, stays solid.
bool isDashed(int type)
{
    return type >= 3 && type <= 7;
}

// These types cover the selection, the two kinds of curve marks and the stems. pen() gives them
// two points of width instead of the thinnest line.
bool isWide(int type)
{
    return type == 13 || type == 18 || type == 19 || type == 21;
}

QColor greyed(const QColor &c)
{
    // Averages the mean of the three channels with 255, so the result is always in the lighter
    // half: black gives 765 / 6 = 127 and white stays 255.
    const int v = (c.red() + c.green() + c.blue() + 765) / 6;
    QColor g(v, v, v);
    g.setAlpha(c.alpha());
    return g;
}

// Sets a show flag word for the length of one call.
class ShowFlagsFor
{
public:
    // Keeps a reference, so the flag word must outlive this object. The old value is saved before
    // the body overwrites it.
    ShowFlagsFor(quint32 &flags, quint32 during) : m_flags(flags), m_saved(flags)
    {
        m_flags = during;
    }
    // Puts back the whole word on every way out of the scope, so a change made to the flags in
    // between is lost.
    ~ShowFlagsFor() { m_flags = m_saved; }

private:
    quint32 &m_flags;
    quint32 m_saved;
};

} // namespace

// ---- placement ----

void QZYVffCharacter::setViewport(double x, double y, double sx, double sy, int kind)
{
    // Chooses the offsets so that a reference point of the character lands on (x, y). The kind
    // selects that point: 2 is the right end on the base line, 3 is a point at the top end, and
    // any other value is the left end on the base line.
    const double em = m_emSize;
    // The outline may stick out past either end, and the ends may lie in either order, so all
    // three values count on each side.
    const double lo = std::min({m_xMin, leftEnd(), rightEnd()});
    const double hi = std::max({m_xMax, leftEnd(), rightEnd()});
    double refX = leftEnd(), refY = -m_shiftY;
    if (kind == 2) {
        refX = rightEnd();
    } else if (kind == 3) {
        // Steps back half an em from the middle between the ends, so x becomes the left edge of an
        // em-wide cell centred on the character. Ends at 0 and 600 with an em of 1000 give 300 -
        // 500 = -200.
        refX = (leftEnd() + rightEnd() - em) / 2;
        refY = topEnd();
    }
    QZYVPaintContext pc = m_paint;
    pc.scaleX = sx;
    // Font y grows upwards and device y downwards, hence the negative scale.
    pc.scaleY = -sy;
    pc.unitsX = pc.unitsY = em;
    // Centres the span from lo to hi in the em. With em 1000, lo -50 and hi 650 the origin is 150
    // + 50 = 200, which puts the span at 150 to 850.
    pc.originX = (em - (hi - lo)) / 2 - lo;
    pc.originY = m_shiftY;
    // An em of zero would divide by zero, so the offset then falls back to the plain position.
    pc.offsetX = em != 0 ? x - sx * (refX + pc.originX) / em : x;
    pc.offsetY = em != 0 ? y + sy * (refY + m_shiftY) / em : y;
    pc.updateDirections();
    setPaintContext(pc);
}

void QZYVffCharacter::fitToRect(const QRectF &rect, int margin)
{
    // Changes only scale and offset. Units and origin stay as m_paint has them, so they must
    // already suit the em, as centreInEm leaves them.
    const QRectF box = emBox();
    const double em = box.width(), y0 = box.y(), h0 = box.height();
    // A flat em box has no scale that fits it.
    if (!(em > 0) || !(h0 > 0))
        return;
    // The margin is a percentage of the fitted size, not a pixel count: 10 leaves 90 percent.
    const double k = (100.0 - margin) / 100.0;
    // The tighter direction decides, and s is the device size of a whole em. A 200 by 300
    // rectangle, em 1000, box height 1200 and margin 10 give 1000 * 0.9 * min(0.2, 0.25) = 180.
    const double s = em * k * std::min(rect.width() / em, rect.height() / h0);
    QZYVPaintContext pc = m_paint;
    pc.scaleX = s;
    pc.scaleY = -s;
    pc.offsetX = rect.x() + (rect.width() - s) / 2;
    // Brings the middle of the em box to the middle of the rectangle. The box is rarely symmetric
    // about the base line: with y0 -200, h0 1200, s 180 and em 1000 the base line goes 72 below
    // the middle.
    pc.offsetY = rect.y() + rect.height() / 2 + s * (y0 + h0 / 2) / em;
    pc.updateDirections();
    setPaintContext(pc);
}

void QZYVffCharacter::centreInEm()
{
    // Sets units and origin but leaves scale and offset alone, the counterpart of fitToRect.
    QZYVPaintContext pc = m_paint;
    const double lo = std::min({m_xMin, leftEnd(), rightEnd()});
    const double hi = std::max({m_xMax, leftEnd(), rightEnd()});
    pc.unitsX = pc.unitsY = m_emSize;
    // Same centring as in setViewport, but with the vertical origin at zero rather than m_shiftY.
    pc.originX = (m_emSize - (hi - lo)) / 2 - lo;
    pc.originY = 0;
    pc.updateDirections();
    setPaintContext(pc);
}

// ---- extents ----

QRectF QZYVffCharacter::emBox()
{
    double y0 = 0, em = m_emSize, h = 0;
    if (!checkFont() || !m_pfont->fontBounds(unsigned(m_fontIndex), &y0, &em, &h)) {
        // All three values are assigned again, so nothing that a failed fontBounds call may have
        // written is used.
        em = m_emSize;
        y0 = m_fontYMin - m_shiftY;
        h = m_fontYMax - m_fontYMin;
    }
    // The rectangle is in font units with y upwards, so y() is the bottom edge and y() + height()
    // the top, the reverse of Qt's usual reading. Callers swap the two when they map it.
    return QRectF(0, y0, em, h);
}

QRectF QZYVffCharacter::charBox()
{
    // Three box shapes, tested in this order: 0x40 takes all four ends of the character, 0x20 the
    // horizontal ends with the height of the em box, and anything else the full em cell.
    const uint32_t show = m_settings.showFlags;
    if (show & 0x40)
        return nonEmptyRect(QRectF(mapped(leftEnd(), topEnd()), mapped(rightEnd(), bottomEnd())));
    const QRectF box = emBox();
    const double top = m_paint.mapY(box.y() + box.height());
    const double bottom = m_paint.mapY(box.y());
    double x0, x1;
    if (show & 0x20) {
        x0 = m_paint.mapX(leftEnd());
        x1 = m_paint.mapX(rightEnd());
    } else {
        // Device width of the font's em, which differs from scaleX when unitsX is not m_emSize.
        // The cell is then widened equally on both sides: scaleX 100, em 1200 and units 1000 give
        // e = 120, so it runs from offsetX - 10 to offsetX + 110.
        const double e = m_paint.unitsX != 0 ? m_paint.scaleX * m_emSize / m_paint.unitsX : 0;
        x0 = m_paint.offsetX - (e - m_paint.scaleX) / 2;
        x1 = m_paint.offsetX + m_paint.scaleX + (e - m_paint.scaleX) / 2;
    }
    return nonEmptyRect(QRectF(QPointF(x0, top), QPointF(x1, bottom)));
}

QRectF QZYVffCharacter::glyphBoxRect()
{
    return nonEmptyRect(QRectF(mapped(m_xMin, m_yMax), mapped(m_xMax, m_yMin)));
}

void QZYVffCharacter::widenToLine(QRectF &r, double y) const
{
    // Takes y in font units and grows the rectangle only up or down. A line already inside changes
    // nothing.
    const double py = m_paint.mapY(y);
    r = nonEmptyRect(QRectF(QPointF(r.left(), std::min(r.top(), py)),
                            QPointF(r.right(), std::max(r.bottom(), py))));
}

QRectF QZYVffCharacter::lineExtent()
{
    QRectF r = charBox();
    const uint32_t show = m_settings.showFlags;
    // Flags and heights must match the lines that DrawCharBox draws, or a line could fall outside
    // the extent. m_winDescent is negated because it counts downwards, while the other descenders
    // are signed.
    const struct {
        uint32_t flag;
        double y;
    } lines[] = {{0x4000000, 0},
                 {0x100, m_ascender},
                 {0x200, m_descender},
                 {0x400, m_typoAscender},
                 {0x800, m_typoDescender},
                 {0x1000, m_winAscent},
                 {0x2000, -m_winDescent}};
    // The table heights are measured from the unshifted base line, so m_shiftY is taken off here.
    for (const auto &l : lines)
        if (show & l.flag)
            widenToLine(r, l.y - m_shiftY);
    if (show & 0x4000) {
        for (double x : {leftEnd(), rightEnd()}) {
            const double px = m_paint.mapX(x);
            r = nonEmptyRect(QRectF(QPointF(std::min(r.left(), px), r.top()),
                                    QPointF(std::max(r.right(), px), r.bottom())));
        }
    }
    // The top and bottom ends go in as they are, without the m_shiftY correction that the table
    // heights need.
    if (show & 0x8000) {
        widenToLine(r, topEnd());
        widenToLine(r, bottomEnd());
    }
    return r;
}

QRectF QZYVffCharacter::markExtent()
{
    // A null rectangle tells drawExtent that there are no marks to include.
    if (!(m_settings.showFlags & 0x10000) || m_marks.isEmpty())
        return QRectF();
    QRectF r;
    for (const QZYVCharMark &m : m_marks) {
        const QPointF p = mapped(m.x, m.y);
        // A bare point makes a rectangle of no size, which QRectF::united skips as null, so each
        // one passes through nonEmptyRect before it is joined.
        r = r.isNull() ? nonEmptyRect(QRectF(p, p)) : r.united(nonEmptyRect(QRectF(p, p)));
    }
    return nonEmptyRect(r);
}

QRectF QZYVffCharacter::drawExtent()
{
    QRectF r = lineExtent().united(charBox()).united(glyphBoxRect());
    const QRectF marks = markExtent();
    if (!marks.isNull())
        r = r.united(marks);
    const uint32_t show = m_settings.showFlags, guides = m_settings.guideFlags;
    // Room for whatever reaches past the measured rectangles, as a fraction of the em scale. The
    // tests run from the largest margin to the smallest and the first match wins, so a new flag
    // belongs in the group with the widest reach it needs.
    double a = 0;
    if (guides & 0x40001f)
        a = 1;
    else if ((show & 0x2001c00c) || (guides & 0x3fe0))
        a = 0.2;
    else if (show & 0x4003f72)
        a = 0.02;
    // scaleY is normally negative, and without fabs the adjustment would shrink the rectangle. A
    // scale of 200 with a = 0.2 adds 40 on each side.
    const double mx = std::fabs(m_paint.scaleX * a), my = std::fabs(m_paint.scaleY * a);
    return nonEmptyRect(r.adjusted(-mx, -my, mx, my));
}

QRectF QZYVffCharacter::emSquareRect()
{
    // The square stands on the descender line, starts at the left end and is one em wide and high,
    // whatever the advance is.
    const double bottom = m_descender - m_shiftY;
    return nonEmptyRect(
        QRectF(mapped(leftEnd(), bottom + m_emSize), mapped(leftEnd() + m_emSize, bottom)));
}

QRectF QZYVffCharacter::advanceRect()
{
    // Like charBox, except that the sides always lie at the two ends, even when the flags ask for
    // the full em cell.
    if (m_settings.showFlags & 0x40)
        return nonEmptyRect(QRectF(mapped(leftEnd(), topEnd()), mapped(rightEnd(), bottomEnd())));
    const QRectF box = emBox();
    return nonEmptyRect(QRectF(mapped(leftEnd(), box.y() + box.height()),
                               mapped(rightEnd(), box.y())));
}

QRectF QZYVffCharacter::selectionRect(bool widen, bool *ok)
{
    bool dummy = false;
    if (!ok)
        ok = &dummy;
    *ok = false;
    // Must come first, since it can change the outline that the tests below rely on.
    updateOutline();
    if (!m_outline)
        return QRectF();
    QZYVOutlineSelection &s = m_outline->selection();
    // Selection mode 4 goes on even with a count of zero; the other modes need something selected.
    if (s.count() == 0 && s.selectionMode != 4)
        return QRectF();
    auto bounds = [this]() {
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        m_outline->selectionBounds(&x0, &x1, &y0, &y1);
        return QRectF(mapped(x0, y1), mapped(x1, y0)).normalized();
    };
    QRectF r = bounds();
    // A single point, or points on one horizontal or vertical line, give no area. The bounds are
    // then measured once more in the next wider mode: modes below 2 become 2, 2 becomes 3, and 3
    // and 4 use 4.
    if (widen && (r.width() == 0 || r.height() == 0)) {
        const int32_t saved = s.selectionMode;
        s.selectionMode = saved < 2 ? 2 : std::min(saved + 1, 4);
        r = bounds();
        // s refers to the outline's own selection, so the mode has to be put back or the user's
        // selection would change.
        s.selectionMode = saved;
    }
    *ok = true;
    return r;
}

// ---- element styles ----

const QPen &QZYVffCharacter::pen(int type)
{
    // Types outside 1 to 32 keep colour 0, which also keeps the table lookup inside its bounds.
    QColor colour = m_settings.colors[0];
    if (type == 12)
        colour = greyed(m_settings.colors[2]);
    else if (type == 32)
        colour = m_settings.colors[m_status <= UnknownGlyph ? 19 : 20];
    else if (type >= 1 && type < 32)
        colour = m_settings.colors[elementColour[type]];
    // Comes after the colour choice, so it overrides every type, the greyed and status colours
    // included.
    if (m_settings.showFlags & 0x80000)
        colour = Qt::black;
    const double upp = m_paint.unitsPerPointY;
    // Qt draws a pen of width 0 as one device pixel. Where pixels are finer than 0.3 points that
    // would be too faint, so the width is raised to 0.3 points: with 4 units per point and a pixel
    // size of 1, 1 < 1.2 gives 1.2.
    const double thin = upp != 0 && m_paint.pixelSizeY < 0.3 * upp ? 0.3 * upp : 0;
    const double width = isWide(type) ? 2 * upp : thin;
    // The result lives in m_pen and is returned by reference, so the next call replaces it. Type
    // 21 has flat caps because square ones would lengthen the stem lines by half the pen width at
    // each end.
    m_pen = QPen(QBrush(colour, Qt::SolidPattern), width, isDashed(type) ? Qt::DashLine
                                                                         : Qt::SolidLine,
                 type == 21 ? Qt::FlatCap : Qt::SquareCap, Qt::BevelJoin);
    return m_pen;
}

const QBrush &QZYVffCharacter::brush(int type)
{
    // Only types 10 and 31 fill. Every other type gets an empty brush, so setting it also clears a
    // fill left from an earlier step.
    if (type == 10) {
        QColor colour = m_settings.colors[1];
        if (m_status != GlyphAvailable) {
            colour = m_settings.colors[m_status <= UnknownGlyph ? 19 : 20];
            if (m_settings.showFlags & 0x80000)
                colour = Qt::black;
        }
        // Tested last, so the highlighted text colour wins over the status colours. The palette is
        // the one passed to draw().
        if (m_flags & SelectedTextFill)
            colour = m_palette.color(m_palette.currentColorGroup(), QPalette::HighlightedText);
        m_brush = QBrush(colour, Qt::SolidPattern);
    } else if (type == 31) {
        m_brush = QBrush(m_settings.colors[31], Qt::SolidPattern);
    } else {
        m_brush = QBrush(Qt::NoBrush);
    }
    return m_brush;
}

double QZYVffCharacter::emHeightPoints() const
{
    // Height of the em on the device in points, or 0 when the context has no point size yet;
    // textFont then uses its smallest size.
    return m_paint.unitsPerPointY != 0 ? std::fabs(m_paint.scaleY) / m_paint.unitsPerPointY : 0;
}

const QFont &QZYVffCharacter::textFont(int type)
{
    // Starts from the default font each time, so a type without a size range does not inherit the
    // size of the previous call.
    m_textFont = QFont();
    double low = 0, high = 0;
    if (type == 1 || type == 21 || type == 32)
        low = 8.25, high = 12.833333333333334;
    else if (type == 28 || type == 30)
        low = 5.5, high = 8.25;
    else if (type == 27)
        low = 16.5, high = 24.75;
    if (low > 0) {
        // The size grows in a straight line while the em height goes from 40 to 400 points and
        // stays fixed beyond. Type 28 at 220 points gets 5.5 + 2.75 * 180 / 360 = 6.875.
        const double h = std::min(std::max(emHeightPoints(), 40.0), 400.0);
        m_textFont.setPointSizeF(low + (high - low) * (h - 40) / 360);
    }
    return m_textFont;
}

const QZYVOutlinePaths &QZYVffCharacter::painterPath(Qt::FillRule rule)
{
    // The path is built through m_paint and then kept, so whatever changes the outline or the
    // paint context must set PathStale.
    if (m_flags & PathStale) {
        m_path.clear();
        if (m_outline)
            m_outline->buildContourPaths(m_path, m_paint, nullptr, nullptr);
        // Cleared even when there is no outline, so the empty path stays until the flag is set
        // again.
        m_flags &= ~uint32_t(PathStale);
    }
    // The fill rule is not part of the cached state and may differ between calls, so it is set
    // each time.
    m_path.filled.setFillRule(rule);
    return m_path;
}

void QZYVffCharacter::prepareWidget(QWidget *widget)
{
    if (!widget)
        return;
    // Without this a child widget would not paint its own Window brush, and the white set below
    // would not show.
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    // Only the active and inactive groups turn white; a disabled widget keeps its own background.
    p.setBrush(QPalette::Active, QPalette::Window, QBrush(Qt::white, Qt::SolidPattern));
    p.setBrush(QPalette::Inactive, QPalette::Window, QBrush(Qt::white, Qt::SolidPattern));
    widget->setPalette(p);
}

// ---- drawing ----

void QZYVffCharacter::draw(QPainter *painter, const QPalette &palette, QPaintDevice *target)
{
    if (!painter)
        return;
    QZYVApplication *app = qobject_cast<QZYVApplication *>(QCoreApplication::instance());
    // Messages are silenced while drawing, and this level is put back at the end. The 2 is only a
    // filler, since nothing is restored without an application object.
    const int level = app ? app->messageLevel() : 2;
    QZYVApplication::setQuietMessages();
    painter->save();
    // The drawing helpers take the painter from m_paint and return early when it is null, so it
    // has to be set before any of them runs.
    m_paint.painter = painter;
    m_paint.setFromPainter();
    m_palette = palette;
    // Runs before m_status and m_outline are read, because both decide what is drawn below.
    updateOutline();

    const uint32_t show = m_settings.showFlags, guides = m_settings.guideFlags;
    // Smooth edges are used when 0x40000 asks for them, and also whenever the fill flag 0x1 is
    // off.
    const bool aa = (show & 0x40000) || !(show & 0x1);
    if (m_status == GlyphAvailable) {
        painter->setRenderHint(QPainter::Antialiasing, aa);
        // Drawn first so that the stored path lies beneath the glyph.
        drawReferencePath();
        // With 0x20000 the outline itself is filled and stroked. A font with sbix or SVG data goes
        // to the image branch instead when both bits of 0x3000000 are set.
        const bool colourTables = m_flags & (HasSbix | HasSvg);
        if (m_outline && (show & 0x20000) &&
            (!colourTables || (show & 0x3000000) != 0x3000000)) {
            drawGlyphPath();
        } else {
            if (show & 0x1)
                drawImage(target);
            if (show & 0x2) {
                // drawGlyphPath reads the member flags, so the fill bit is taken out for this
                // call; otherwise the fill would cover the image just drawn.
                ShowFlagsFor strokeOnly(m_settings.showFlags, show & ~0x1u);
                drawGlyphPath();
            }
        }
        DrawCharBox(painter);
        if (show & 0x80)
            drawLabel();
        drawGuides();
        if (m_outline) {
            if (show & 0x4) {
                painter->setBrush(Qt::NoBrush);
                painter->setPen(pen(14));
                m_outline->drawPointMarks(painter, m_paint, m_settings);
            }
            if (guides & 0xfe0) {
                painter->setRenderHint(QPainter::Antialiasing, true);
                if (guides & 0x20) {
                    painter->setBrush(brush(18));
                    painter->setPen(pen(18));
                    m_outline->drawInflectionMarks(painter, m_paint, m_settings);
                }
                if (guides & 0x40) {
                    painter->setBrush(brush(19));
                    painter->setPen(pen(19));
                    m_outline->drawFlatCurveMarks(painter, m_paint, m_settings);
                }
                if (guides & 0xf80) {
                    painter->setFont(textFont(21));
                    painter->setPen(pen(21));
                    m_outline->drawStems(painter, m_paint, m_settings);
                }
                // The marks above always use smooth edges, so the chosen setting is put back for
                // the steps that follow.
                painter->setRenderHint(QPainter::Antialiasing, aa);
            }
        }
        if (show & 0x20000000)
            drawContourNumbers();
        if (show & 0x8)
            drawPointNumbers();
        if (show & 0x10000) {
            drawMarks();
            drawMarkLabels();
        }
        painter->setRenderHint(QPainter::Antialiasing, true);
        drawSelection();
        painter->setRenderHint(QPainter::Antialiasing, aa);
        if (m_outline && (guides & 0x3000))
            drawTargetOutline(painter, aa);
        if (m_glyphRecord) {
            painter->setBrush(Qt::NoBrush);
            painter->setPen(pen(14));
            // Takes the smaller of the two so that the loop cannot run past the coordinate arrays.
            const int n = std::min(m_glyphRecord->count, m_glyphRecord->capacity);
            for (int i = 0; i < n; ++i)
                drawPointMarker(painter, m_paint, m_glyphRecord->xs[i], m_glyphRecord->ys[i],
                                PositionMarker);
        }
    } else if (m_status <= LoadFailed) {
        // Reached only without an available glyph. A status above LoadFailed draws nothing at all.
        drawStatusText(statusText());
    }

    // The painter belongs to the caller and may be gone after this call, so m_paint must not keep
    // it.
    m_paint.painter = nullptr;
    m_paint.setFromPainter();
    painter->restore();
    // Back to the level found: a nested draw must not raise it early.
    if (app)
        app->setMessageLevel(level);
}

void QZYVffCharacter::DrawCharBox(QPainter *painter)
{
    if (!painter || !m_paint.canMap()) {
        QZYVApplication::message(tr("[WARNING] no valid input for QZYVffCharacter::DrawCharBox()."),
                                 true);
        return;
    }
    const QRectF box = charBox();
    const double x0 = box.left(), y0 = box.top(), x1 = box.right(), y1 = box.bottom();
    // Signs that keep hooks and feet on the proper side when an axis is mirrored. In the usual
    // case dirX and dirY are both 1, and adding dirY then moves down the device.
    const double dirX = m_paint.unitsX * m_paint.scaleX < 0 ? -1 : 1;
    const double dirY = m_paint.unitsY * m_paint.scaleY > 0 ? -1 : 1;
    const double w = m_paint.penWidth;
    const uint32_t show = m_settings.showFlags;
    auto style = [this, painter](int type) {
        painter->setPen(pen(type));
        painter->setBrush(brush(type));
    };
    auto line = [painter](double ax, double ay, double bx, double by) {
        painter->drawLine(QLineF(ax, ay, bx, by));
    };
    const double base = m_paint.mapY(-m_shiftY);
    const double xl = m_paint.mapX(leftEnd()), xr = m_paint.mapX(rightEnd());

    if (show & 0x70) {
        style(2);
        painter->drawRect(QRectF(x0, y0, x1 - x0, y1 - y0));
    }
    // The base line spans the whole box, and the upright line at the left end needs font flag 0x10
    // as well.
    if (show & 0x4000000) {
        style(3);
        line(x0, base, x1, base);
        if (m_fontFlags & 0x10) {
            style(4);
            line(xl, y1, xl, y0);
        }
    }
    if (show & 0x4000) {
        style(8);
        if (show & 0x10000000) {
            bool ok = false;
            const double angle = m_pfont ? m_pfont->italicAngle(unsigned(m_fontIndex), &ok) : 0;
            // Each slanted line crosses the base line exactly at its end position and is shifted
            // by the tangent times the height above it. At 12 degrees a point 100 pixels above the
            // base line moves about 21 pixels to the right.
            const double t = std::tan(angle * M_PI / 180);
            for (double x : {xl, xr})
                line(x + t * dirY * (base - y1), y1, x + t * dirY * (base - y0), y0);
        } else {
            // Without the slant each end gets a tick reaching ten pen widths above and below the
            // base line, with a foot of five pen widths pointing away from the character at the
            // bottom.
            const double d = 10 * w;
            line(xl, base + d * dirY, xl, base - d * dirY);
            line(xr, base + d * dirY, xr, base - d * dirY);
            line(xl - d / 2 * dirX, base + d * dirY, xl, base + d * dirY);
            line(xr, base + d * dirY, xr + d / 2 * dirX, base + d * dirY);
        }
    }
    if ((show & 0x8000) && (m_fontFlags & 0x10)) {
        style(9);
        // Two short bars centred on the left end, one at the top and one at the bottom, each 20
        // pen widths long. The hook at their left points up on the top bar and down on the bottom
        // one.
        const double d = 10 * w;
        const double t = m_paint.mapY(topEnd()), u = m_paint.mapY(bottomEnd());
        line(xl - d * dirX, t - d / 2 * dirY, xl - d * dirX, t);
        line(xl - d * dirX, t, xl + d * dirX, t);
        line(xl - d * dirX, u + d / 2 * dirY, xl - d * dirX, u);
        line(xl - d * dirX, u, xl + d * dirX, u);
    }
    // Each pair shares one style. The group mask is the sum of its two flags, so the style is set
    // only if at least one line will be drawn.
    const struct {
        uint32_t group;
        int type;
        uint32_t flag[2];
        double y[2];
    } pairs[] = {{0x300, 5, {0x100, 0x200}, {m_ascender, m_descender}},
                 {0xc00, 6, {0x400, 0x800}, {m_typoAscender, m_typoDescender}},
                 {0x3000, 7, {0x1000, 0x2000}, {m_winAscent, -m_winDescent}}};
    for (const auto &p : pairs) {
        if (!(show & p.group))
            continue;
        style(p.type);
        for (int i = 0; i < 2; ++i) {
            if (show & p.flag[i]) {
                const double y = m_paint.mapY(p.y[i] - m_shiftY);
                line(x0, y, x1, y);
            }
        }
    }
}

void QZYVffCharacter::drawGlyphPath()
{
    QPainter *painter = m_paint.painter;
    if (!painter)
        return;
    const uint32_t show = m_settings.showFlags;
    QPen p(Qt::NoPen);
    QBrush b(Qt::NoBrush);
    // Without an available glyph the path is filled whatever flags 0x1 and 0x2 say, and brush(10)
    // then supplies the status colour.
    if (m_status != GlyphAvailable) {
        b = brush(10);
    } else {
        if (show & 0x2)
            p = pen(11);
        if (show & 0x1)
            b = brush(10);
        if (!(show & 0x3))
            return;
    }
    // The rule matters for overlapping contours: winding fill keeps an overlap of two contours
    // with the same direction solid, while odd-even leaves a hole there.
    const Qt::FillRule rule = (show & 0x8000000) ? Qt::WindingFill : Qt::OddEvenFill;
    painterPath(rule).draw(painter, p, b);
}

void QZYVffCharacter::drawReferencePath()
{
    QPainter *painter = m_paint.painter;
    if (!painter || !m_glyphRecord || !m_glyphRecord->storedPath)
        return;
    m_glyphRecord->storedPath->draw(painter, pen(12), QBrush(Qt::NoBrush));
}

void QZYVffCharacter::drawImage(QPaintDevice *target)
{
    QPainter *painter = m_paint.painter;
    if (!painter)
        return;
    // May change both m_status and m_image, so they are tested only afterwards.
    updateImage();
    if (m_status == GlyphAvailable && m_image) {
        const QColor colour = brush(10).color();
        if (m_image->svgRenderer)
            m_image->paintSvg(painter, target, m_paint, nullptr);
        else
            m_image->paint(painter, target, m_paint, colour);
        return;
    }
    // With no image to paint, the outline is filled instead, but only if its bounding box has an
    // area. A glyph without contours, such as a space, draws nothing.
    rws_char *c = m_outline ? m_outline->character() : nullptr;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (c)
        rws_char_get_bbox(c, &x0, &x1, &y0, &y1);
    if (!c || !(x1 > x0) || !(y1 > y0))
        return;
    const bool wasAntialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, (m_settings.showFlags & 0x200000) != 0);
    {
        // Leaves out the stroke, because draw() adds it after this call when 0x2 is set.
        ShowFlagsFor fillOnly(m_settings.showFlags, m_settings.showFlags & ~0x2u);
        drawGlyphPath();
    }
    painter->setRenderHint(QPainter::Antialiasing, wasAntialiased);
}

void QZYVffCharacter::drawSelection()
{
    QPainter *painter = m_paint.painter;
    if (!painter || !m_outline)
        return;
    painter->setPen(pen(13));
    painter->setBrush(brush(13));
    // The outline's own selection uses the solid type 13 pen, and the stored selections follow in
    // changing line styles.
    m_outline->paintSelection(m_outline->selection(), painter, m_paint);
    if (!m_glyphRecord)
        return;
    for (const QZYVOutlineSelection *s : m_glyphRecord->selections) {
        if (!s)
            continue;
        QPen p = painter->pen();
        // Steps from solid to dashed to dotted and back to solid, so that selections drawn one
        // after another can be told apart.
        p.setStyle(p.style() == Qt::SolidLine  ? Qt::DashLine
                   : p.style() == Qt::DashLine ? Qt::DotLine
                                               : Qt::SolidLine);
        painter->setPen(p);
        m_outline->paintSelection(*s, painter, m_paint);
    }
}

void QZYVffCharacter::drawGuides()
{
    QPainter *painter = m_paint.painter;
    const uint32_t guides = m_settings.guideFlags;
    if (!painter || !m_glyphRecord || !guides)
        return;
    // The guide painters must all share this signature, since the table below holds pointers to
    // them and calls them with one argument list.
    typedef void (QZYVGuideSettings::*Paint)(QPainter *, const QZYVPaintContext &, double,
                                             double, double, double, double, double, double,
                                             double, double, double, double, double) const;
    // The order of the table is the drawing order, so the grid comes first and the other guides
    // lie over it.
    const struct {
        uint32_t flag;
        int type;
        Paint paint;
    } steps[] = {{0x8, 22, &QZYVGuideSettings::paintGrid},
                 {0x1, 23, &QZYVGuideSettings::paintHorizontalGuides},
                 {0x2, 24, &QZYVGuideSettings::paintVerticalGuides},
                 {0x4, 25, &QZYVGuideSettings::paintEmSquare},
                 {0x10, 26, &QZYVGuideSettings::paintGuidelines}};
    for (const auto &s : steps) {
        if (!(guides & s.flag))
            continue;
        painter->setPen(pen(s.type));
        painter->setBrush(Qt::NoBrush);
        (m_glyphRecord->guides.*s.paint)(painter, m_paint, m_emSize, -m_shiftY,
                                         m_descender - m_shiftY, m_ascender - m_shiftY, m_xMin,
                                         m_xMax, leftEnd(), rightEnd(), m_yMin, m_yMax, topEnd(),
                                         bottomEnd());
    }
}

void QZYVffCharacter::drawLabel()
{
    QPainter *painter = m_paint.painter;
    if (!painter || m_label.isEmpty())
        return;
    painter->setFont(textFont(1));
    painter->setPen(pen(1));
    painter->setBrush(brush(1));
    m_paint.drawText(charBox(), 0x22, m_label);
}

void QZYVffCharacter::drawStatusText(const QString &text)
{
    QPainter *painter = m_paint.painter;
    if (!painter)
        return;
    int alignment = 0x1284;
    // Draws the glyph path together with the message. m_status is not GlyphAvailable here, so the
    // path is filled in the status colour, and the text gets another alignment.
    if (m_settings.showFlags & 0x800000) {
        const bool wasAntialiased = painter->testRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::Antialiasing, (m_settings.showFlags & 0x40000) != 0);
        drawGlyphPath();
        painter->setRenderHint(QPainter::Antialiasing, wasAntialiased);
        alignment = 0x1244;
    }
    painter->setFont(textFont(32));
    painter->setPen(pen(32));
    painter->setBrush(brush(32));
    m_paint.drawText(charBox(), alignment, text);
}

void QZYVffCharacter::drawNumber(double x, double y, int number)
{
    if (!m_paint.painter)
        return;
    // Uses the font and pen the painter already has, so each caller sets them once before its
    // loop.
    m_paint.drawText(mapped(x, y), QString::number(number));
}

bool QZYVffCharacter::canMapPoints() const
{
    // Shared precondition of the two number painters. It lets them use the outline and its
    // character without further null tests.
    return m_paint.painter && m_paint.canMap() && m_outline && m_outline->character() &&
           m_outline->pointCount() > 0;
}

void QZYVffCharacter::drawContourNumbers()
{
    if (!canMapPoints())
        return;
    QPainter *painter = m_paint.painter;
    painter->setFont(textFont(27));
    painter->setPen(pen(27));
    painter->setBrush(brush(27));
    rws_char *c = m_outline->character();
    const int n = m_outline->pointCount();
    const float *xs = rws_char_get_xs(c), *ys = rws_char_get_ys(c);
    int first = 0, last = 0;
    // Contours are numbered from 0 and labelled at their first point. The loop stops at the first
    // index for which contourRange fails.
    for (int i = 0; i < n && m_outline->contourRange(i, &first, &last); ++i)
        if (first >= 0 && first < n)
            drawNumber(xs[first], ys[first], i);
}

void QZYVffCharacter::drawPointNumbers()
{
    if (!canMapPoints())
        return;
    QPainter *painter = m_paint.painter;
    painter->setFont(textFont(28));
    painter->setPen(pen(28));
    painter->setBrush(brush(28));
    rws_char *c = m_outline->character();
    const int n = m_outline->pointCount();
    const int16_t *types = rws_char_get_types(c);
    const float *xs = rws_char_get_xs(c), *ys = rws_char_get_ys(c);
    int number = 0, start = 0;
    for (int i = 0; i < n; ++i) {
        if (types[i] == kStart)
            start = i;
        // A last point that lies exactly on the start of its contour would print a second number
        // on the same spot. The i + 1 == n test comes first so that types is not read past its
        // end, and i > start keeps a contour of one point labelled.
        const bool closing = i > start && (i + 1 == n || types[i + 1] == kStart) &&
                             xs[i] == xs[start] && ys[i] == ys[start];
        if (closing) {
            // The closing point gets no label but may still use up a number. For a contour A B C A
            // the labels are 0, 1 and 2, and the next contour starts at 3, or at 4 with font flag
            // 0x08.
            if (m_fontFlags & 0x08)
                ++number;
            continue;
        }
        drawNumber(xs[i], ys[i], number++);
    }
}

bool QZYVffCharacter::canDrawMarks() const
{
    // Tests the show flag again, so drawMarks and drawMarkLabels also keep to it when called from
    // elsewhere than draw().
    return m_paint.painter && (m_settings.showFlags & 0x10000) && m_paint.canMap() &&
           !m_marks.isEmpty();
}

void QZYVffCharacter::drawMarks()
{
    if (!canDrawMarks())
        return;
    QPainter *painter = m_paint.painter;
    painter->setPen(pen(29));
    painter->setBrush(brush(29));
    for (const QZYVCharMark &m : m_marks)
        drawPointMarker(painter, m_paint, m.x, m.y, PositionMarker);
}

void QZYVffCharacter::drawMarkLabels()
{
    if (!canDrawMarks())
        return;
    QPainter *painter = m_paint.painter;
    painter->setFont(textFont(30));
    painter->setPen(pen(30));
    painter->setBrush(brush(30));
    for (const QZYVCharMark &m : m_marks)
        drawNumber(m.x, m.y, m.label);
}

void QZYVffCharacter::drawOutlinePoints()
{
    QPainter *painter = m_paint.painter;
    // Works on the cubic form of the outline, not on the character the number painters use,
    // because the loop below accepts only lines and curves with two control points.
    rws_char *c = m_outline ? m_outline->cubic() : nullptr;
    if (!painter || !c)
        return;
    painter->setPen(pen(11));
    painter->setBrush(brush(11));
    const int n = rws_char_get_point_count(c);
    const int16_t *types = rws_char_get_types(c);
    const float *xs = rws_char_get_xs(c), *ys = rws_char_get_ys(c);
    if (!types || !xs || !ys)
        return;
    QPainterPath path;
    QPointF controls[2];
    // Number of control points waiting for their end point: 0 makes a line, 2 a cubic curve, and 1
    // is reported as a bad sequence.
    int pending = 0;
    auto badSequence = [this]() {
        QZYVApplication::message(tr("[WARNING] Invalid sequence of bezier points in glyph %1.")
                                     .arg(glyphIdentifierText()),
                                 true);
    };
    for (int i = 0; i < n; ++i) {
        const QPointF p = mapped(xs[i], ys[i]);
        switch (types[i]) {
        case kStart:
            path.moveTo(p);
            pending = 0;
            break;
        case kCorner:
        case kTangent:
            if (pending == 0)
                path.lineTo(p);
            else if (pending == 2)
                path.cubicTo(controls[0], controls[1], p);
            else
                badSequence();
            // Cleared after a bad sequence too, so one faulty segment does not spoil the next. The
            // faulty end point is left out, and the path goes on from the last good one.
            pending = 0;
            break;
        case kCurve:
            // A third control point in a row would overrun the array. It is reported and dropped
            // together with the two before it.
            if (pending == 2) {
                badSequence();
                pending = 0;
                break;
            }
            controls[pending++] = p;
            break;
        // A point of unknown type is reported and skipped, and control points already waiting are
        // kept.
        default:
            QZYVApplication::message(tr("[WARNING] Invalid point type %1 in glyph %2.")
                                         .arg(types[i])
                                         .arg(glyphIdentifierText()),
                                     true);
            break;
        }
    }
    // Contours are not closed here, so an outline looks closed only if its last point returns to
    // the start. brush(11) is empty, so nothing is filled.
    painter->drawPath(path);
}

void QZYVffCharacter::drawUnitFrame()
{
    QPainter *painter = m_paint.painter;
    if (!painter || !m_paint.canMap())
        return;
    QPen frame(Qt::blue);
    // A cosmetic pen keeps its width whatever scaling the painter applies.
    frame.setCosmetic(true);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    // The frame runs from the offset over one full scale in each direction. With the usual
    // negative scaleY the second corner lies above the first.
    painter->drawRect(QRectF(QPointF(m_paint.offsetX, m_paint.offsetY),
                             QPointF(m_paint.offsetX + m_paint.scaleX,
                                     m_paint.offsetY + m_paint.scaleY)));
}
