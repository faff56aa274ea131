/*
 * Keeps a list of glyph placements and text labels and turns it into a bounding rectangle and a
 * picture. Changes to the lists end in relayoutIfActive, which recomputes the bounds, pads and
 * centres them in updateLayout and calls refresh, unless suspendUpdates holds that back until
 * endUpdate. Placements of the same glyph share one character object, so measuring and drawing
 * both set it up again through placeCharacter for each placement. The lists keep unzoomed values;
 * the zoom is applied during that setup.
 */
#include "model/text/qzyvfftext.h"

#include "model/font/qzyvffcharacter.h"
#include "model/nodes/qzyvfffile.h"
#include "model/font/qzyvfffont.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <climits>
#include <cmath>

namespace {

// A pixel count from a real that may be anything the caller placed.
int truncated(double v)
{
    // The test is written so that NaN fails it too. Converting NaN or a value beyond int's range
    // to int is undefined behaviour, so these give 0.
    if (!(v > INT_MIN && v < INT_MAX))
        return 0;
    return int(v);
}

QRectF zoomedRect(const QZYVffText &text, const QRectF &r)
{
    return QRectF(text.zoomed(r.x()), text.zoomed(r.y()), text.zoomed(r.width()),
                  text.zoomed(r.height()));
}

} // namespace

QZYVffText::QZYVffText()
{
    m_current.look.colour = QColor();
    // Qualified because no derived override can be reached during construction; the updateLayout
    // and refresh called from there are the base versions as well.
    QZYVffText::setFontInfo(nullptr, 0);
}

QZYVffText::~QZYVffText()
{
    clearCharacters();
}

void QZYVffText::setFontInfo(QZYVffFile *pff, unsigned int fontIndex)
{
    m_xff.setNode(pff);
    m_fontIndex = fontIndex;
    m_unitsPerEm = 1000;
    const double defaults[6] = {500, -200, 500, -200, 500, 200};
    std::copy(defaults, defaults + 6, m_metrics);
    m_fontFlags = 0;
    if (QZYVffFont *font = QZYVffFont::fromFile(pff)) {
        double em = 0;
        double box[4] = {0, 0, 0, 0};
        int flags = 0;
        font->fontMetrics(fontIndex, &em, &box[0], &box[1], &box[2], &box[3], &m_metrics[0],
                          &m_metrics[1], &m_metrics[2], &m_metrics[3], &m_metrics[4],
                          &m_metrics[5], &flags);
        // An em of 0 becomes 2048, so unitsPerEm can be used as a divisor.
        m_unitsPerEm = em == 0 ? 2048 : em;
        m_fontFlags = flags;
    }
    // characterAt sets the font only when it creates a character, so those made for the old font
    // must go before the layout measures anything. Their marks go with them; the placements stay
    // and are measured in the new font.
    clearCharacters();
    relayoutIfActive();
}

void QZYVffText::setBackgroundColor(const QColor &colour)
{
    m_background = colour;
}

void QZYVffText::storeGlyphOutline(int index)
{
    if (index < 0 || index >= m_placements.size())
        return;
    if (QZYVffCharacter *ch = characterAt(m_placements.at(index).glyph, true))
        ch->setOutline();
}

void QZYVffText::updateLayout()
{
    // Three pixels of padding on each side: bounds of 100 by 50 at 0,0 become 106 by 56 at -3,-3.
    // Empty bounds give the padding alone, 6 by 6.
    if (m_bounds.width() > 0 && m_bounds.height() > 0)
        m_padded = m_bounds.adjusted(-3, -3, 3, 3);
    else
        m_padded = QRectF(0, 0, 6, 6);
    if (m_availableWidth < 0 || m_availableHeight < 0)
        return;
    // Half the spare room goes to each side. A width of 106 with 206 available gives d = 50 and
    // moves the left edge from -3 to -53; paint subtracts that edge, which turns it into a left
    // margin.
    if ((m_layout & CentreHorizontally) && m_padded.width() < m_availableWidth) {
        const double d = (m_availableWidth - m_padded.width()) / 2;
        m_padded.adjust(-d, 0, d, 0);
    }
    if ((m_layout & CentreVertically) && m_padded.height() < m_availableHeight) {
        const double d = (m_availableHeight - m_padded.height()) / 2;
        m_padded.adjust(0, -d, 0, d);
    }
}

void QZYVffText::refresh()
{
}

QZYVffCharacter *QZYVffText::characterAt(int glyph, bool create)
{
    if (QZYVffCharacter *ch = m_characters.value(glyph, nullptr))
        return ch;
    if (!create)
        return nullptr;
    auto *ch = new QZYVffCharacter;
    // The hash owns the character until clearCharacters deletes it, so a pointer returned from
    // here must not be kept across a font change or clearGlyphs.
    m_characters.insert(glyph, ch);
    ch->setFont(m_xff.owner ? &m_xff : nullptr, int(m_fontIndex));
    ch->setGlyphIndex(glyph);
    return ch;
}

void QZYVffText::clearGlyphMarks(int glyph)
{
    // A glyph without a character has no marks, so none is created just to clear it.
    if (QZYVffCharacter *ch = characterAt(glyph, false))
        ch->clearMarks();
}

void QZYVffText::addGlyphMark(int glyph, int x, int y, int label, int tag)
{
    if (QZYVffCharacter *ch = characterAt(glyph, true))
        ch->addMark(x, y, label, tag);
}

void QZYVffText::addGlyph(const GlyphPlacement &placement)
{
    m_placements.append(placement);
    // advancePen measures m_current, so each added placement is recorded there.
    m_current = placement;
    relayoutIfActive();
}

void QZYVffText::addGlyphAtPen(int glyph, double x, double y, int f1, int f2, int f3, int f4)
{
    GlyphPlacement p;
    p.glyph = glyph;
    p.sizeX = p.sizeY = m_style.size;
    // The pen counts in ems and the size turns that into pixels: x = 1.5 at size 64 gives 96. The
    // frame values below are taken as pixels and not multiplied.
    p.x = std::round(x * m_style.size);
    p.y = std::round(y * m_style.size);
    p.frame[0] = f1;
    p.frame[1] = f2;
    p.frame[2] = f3;
    p.frame[3] = f4;
    p.look = m_style.look;
    addGlyph(p);
}

void QZYVffText::addGlyphAndAdvance(int glyph, int f1, int f2, int f3, int f4)
{
    addGlyphAtPen(glyph, m_penX, m_penY, f1, f2, f3, f4);
    // Must follow the placing, which has just put this glyph into m_current.
    advancePen();
}

void QZYVffText::advancePen()
{
    const GlyphPlacement &p = m_current;
    QZYVffCharacter *ch = characterAt(p.glyph, true);
    if (!ch)
        return;
    // The setup uses unzoomed values, so the advance doesn't depend on the zoom. It needn't be
    // undone, as placeCharacter sets the same properties again before the character is measured or
    // drawn.
    ch->setFrame(p.frame[0], p.frame[1], p.frame[2], p.frame[3]);
    ch->setShowFlags(unsigned(p.look.showFlags) | 0x40);
    ch->setViewport(p.x, p.y, p.sizeX, p.sizeY, (p.look.showFlags & 0x40) ? 3 : 1);
    // The box is in pixels and the pen in ems: a box 32 wide at size 64 moves the pen by 0.5.
    const QRectF box = ch->charBox();
    // A zero size has no em to measure the advance in.
    if (p.sizeX != 0)
        m_penX += box.width() / p.sizeX;
    if (p.sizeY != 0)
        m_penY += box.height() / p.sizeY;
}

void QZYVffText::setPenPosition(double x, double y)
{
    m_penX = x;
    m_penY = y;
}

void QZYVffText::replaceGlyph(int index, const GlyphPlacement &placement)
{
    if (index < 0 || index >= m_placements.size())
        return;
    m_placements[index] = placement;
    relayoutIfActive();
}

void QZYVffText::addLabel(const QString &text, const QRectF &rect)
{
    m_labels.append(TextLabel{text, rect});
    relayoutIfActive();
}

void QZYVffText::addTextAt(const QString &text, double x, double y, double width, double height)
{
    const double size = m_style.size;
    // A width or height of 0 asks for one that fits the text in the application font with 4 pixels
    // to spare, converted to ems. Without a positive size there is nothing to divide by, and the
    // zero stays.
    if ((width == 0 || height == 0) && size > 0) {
        const QFontMetricsF metrics(QApplication::font());
        if (width == 0)
            width = (metrics.horizontalAdvance(text) + 4) / size;
        if (height == 0)
            height = (metrics.height() + 4) / size;
    }
    // The label stands on the pen's line, like the glyphs placed there.
    const QRectF rect(std::round(x * size), std::round((y - height) * size),
                      std::round(width * size), std::round(height * size));
    addLabel(text, rect);
    m_penX = x + width;
    m_penY = y + height;
}

void QZYVffText::clearGlyphs()
{
    m_labels.clear();
    m_placements.clear();
    // The pen, the style and m_current are kept, so a caller starting a new line has to set the
    // pen itself.
    clearCharacters();
    relayoutIfActive();
}

void QZYVffText::clearCharacters()
{
    qDeleteAll(m_characters);
    // qDeleteAll leaves the dead pointers in the hash, where characterAt would find them.
    m_characters.clear();
}

void QZYVffText::suspendUpdates()
{
    // This is a flag and not a count: one endUpdate ends any number of calls.
    m_suspended = true;
}

void QZYVffText::endUpdate()
{
    m_suspended = false;
    relayout();
}

void QZYVffText::relayout()
{
    // The order matters: updateLayout pads the bounds computed here, and refresh may show only a
    // finished layout.
    recomputeBounds();
    updateLayout();
    refresh();
}

void QZYVffText::relayoutIfActive()
{
    if (!m_suspended)
        relayout();
}

void QZYVffText::setZoomFactor(int percent)
{
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    // Unlike a change to the lists, a new zoom is laid out at once, even while updates are
    // suspended.
    relayout();
}

double QZYVffText::zoomed(double v) const
{
    return std::round(m_zoom * v / 100);
}

QPoint QZYVffText::toPixels(const QPointF &point) const
{
    return QPoint(truncated(zoomed(point.x())), truncated(zoomed(point.y())));
}

double QZYVffText::fromPixels(int v) const
{
    // At zoom 0 every point falls on pixel 0, so there is no way back and 0 is returned. Otherwise
    // the result isn't rounded: pixel 25 at zoom 200 gives 12.5.
    return m_zoom == 0 ? 0 : v * 100.0 / m_zoom;
}

QZYVffText::GlyphPlacement QZYVffText::scaled(const GlyphPlacement &placement) const
{
    GlyphPlacement s = placement;
    s.sizeX = zoomed(s.sizeX);
    s.sizeY = zoomed(s.sizeY);
    s.x = zoomed(s.x);
    s.y = zoomed(s.y);
    for (double &f : s.frame)
        f = zoomed(f);
    return s;
}

QZYVffCharacter *QZYVffText::placeCharacter(const GlyphPlacement &placement,
                                            const QPointF &shift)
{
    const GlyphPlacement s = scaled(placement);
    QZYVffCharacter *ch = characterAt(placement.glyph, true);
    if (!ch)
        return nullptr;
    ch->setFrame(s.frame[0], s.frame[1], s.frame[2], s.frame[3]);
    ch->setShowFlags(unsigned(placement.look.showFlags));
    // The shift is already in zoomed pixels, so it is subtracted after scaling. The pixel size set
    // next is the unzoomed one.
    ch->setViewport(s.x - shift.x(), s.y - shift.y(), s.sizeX, s.sizeY,
                    (placement.look.showFlags & 0x40) ? 3 : 1);
    ch->setPixelSize(truncated(placement.sizeX), truncated(placement.sizeY));
    return ch;
}

void QZYVffText::recomputeBounds(const GlyphPlacement &placement)
{
    // Measured without a shift, because the one paint uses comes from m_padded, which is itself
    // derived from these bounds.
    if (QZYVffCharacter *ch = placeCharacter(placement, QPointF()))
        m_bounds = m_bounds.united(ch->drawExtent());
}

void QZYVffText::recomputeBounds()
{
    // Starting afresh lets the bounds shrink after a removal. The 1 by 1 start keeps them
    // non-empty and makes them include the origin.
    m_bounds = QRectF(0, 0, 1, 1);
    for (const GlyphPlacement &p : qAsConst(m_placements))
        recomputeBounds(p);
    for (const TextLabel &l : qAsConst(m_labels))
        m_bounds = m_bounds.united(zoomedRect(*this, l.rect));
}

void QZYVffText::paint(QPainter *painter, const QPalette &palette, const QRectF &exposed)
{
    if (!painter)
        return;
    QPixmap pixmap(truncated(exposed.width()), truncated(exposed.height()));
    // An exposed size below one pixel or beyond int's range gives a null pixmap, which can't be
    // painted on.
    if (pixmap.isNull())
        return;
    pixmap.fill(m_background);
    // Brings the padded rectangle's corner to the target's origin. With a padded left of -3 and an
    // exposed x of 100 the shift is 97: text at 120 lands at 23 in the pixmap and at 123 in the
    // target.
    const QPointF shift = m_padded.topLeft() + exposed.topLeft();
    {
        // The inner block ends this painter before the pixmap is drawn below.
        QPainter onPixmap(&pixmap);
        for (const GlyphPlacement &p : qAsConst(m_placements)) {
            QZYVffCharacter *ch = placeCharacter(p, shift);
            if (!ch)
                continue;
            const Look &look = p.look;
            // The shared character may still carry the label of another placement, so one is set
            // on every pass.
            if (look.codeWidth1 > 0)
                ch->setCodeLabel(unsigned(look.code1), unsigned(look.code2), look.codeWidth1,
                                 look.codeWidth2, look.hex);
            else
                ch->updateLabel(look.caption);
            if (!ch->drawExtent().intersects(QRectF(pixmap.rect())))
                continue;
            ch->setImageRgb(look.colour);
            ch->setImageAlpha(look.alpha);
            ch->draw(&onPixmap, palette, &pixmap);
        }
        // Labels are filled after the glyphs are drawn and so cover those beneath them.
        for (const TextLabel &l : qAsConst(m_labels)) {
            const QRectF r = zoomedRect(*this, l.rect).translated(-shift);
            onPixmap.fillRect(r, QColor(Qt::lightGray));
            onPixmap.drawText(r, Qt::AlignCenter, l.text);
        }
    }
    painter->drawPixmap(QPoint(truncated(exposed.x()), truncated(exposed.y())), pixmap);
}

void QZYVffText::buildTestPattern()
{
    setBackgroundColor(QColor(QStringLiteral("#ccaa00")));
    QColor colour(Qt::red);
    for (int glyph = 101; glyph <= 126; ++glyph) {
        const int k = glyph - 101;
        // Three lines of glyphs: a diagonal, a row at y = 200 and a column at x = 0. The row and
        // column start one step on, so for k = 0 the points are (0,200), (80,200) and (0,280).
        const QPointF at[3] = {QPointF(80 * k, 200 + 80 * k), QPointF(80 * (k + 1), 200),
                               QPointF(0, 200 + 80 * (k + 1))};
        for (const QPointF &pos : at) {
            GlyphPlacement p;
            p.glyph = glyph;
            // Widths run from 50 at glyph 101 to 425 at 126, heights from 100 to 350.
            p.sizeX = 15 * glyph - 1465;
            p.sizeY = 100 + 10 * k;
            p.x = pos.x();
            p.y = pos.y();
            p.look.alpha = 128;
            p.look.showFlags = 0x4200027;
            p.look.hex = true;
            p.look.colour = colour;
            // Appended directly and not through addGlyph, so that the 78 placements cost one
            // layout at the end.
            m_placements.append(p);
            m_current = p;
            // The remainder keeps each component within QColor's range: red (255,0,0) is followed
            // by (75,99,53).
            colour = QColor((colour.red() + 75) % 255, (colour.green() + 99) % 255,
                            (colour.blue() + 53) % 255);
        }
    }
    relayoutIfActive();
}

void QZYVffText::buildTestPattern2()
{
    // The old state is put back by hand, since endUpdate would also end a suspension set by the
    // caller. Suspending spares a layout of the pattern before it is enlarged.
    const bool suspended = m_suspended;
    m_suspended = true;
    buildTestPattern();
    m_suspended = suspended;
    setBackgroundColor(Qt::white);
    for (GlyphPlacement &p : m_placements) {
        for (double *v : {&p.sizeX, &p.sizeY, &p.x, &p.y, &p.frame[0], &p.frame[1], &p.frame[2],
                          &p.frame[3]})
            *v *= 4;
    }
    relayoutIfActive();
}
