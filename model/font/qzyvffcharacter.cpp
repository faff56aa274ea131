/*
 * Binds one glyph to a font and keeps its metrics, outline and image in step with the view.
 * Choosing a font resets the glyph, and choosing a glyph reads its metrics and sets m_status;
 * outline and image are only marked stale and are loaded when updateOutline() or updateImage() is
 * called. The view setters mark stale just what their change affects. Records can also be handed
 * in from outside, and then supply metrics themselves when no font is bound. A glyph that cannot
 * be loaded gets a scaled placeholder outline, and m_status says why.
 */
#include "model/font/qzyvffcharacter.h"

#include "model/glyphs/qzyvbezieroutline.h"
#include "model/font/qzyvfffont.h"
#include "model/nodes/qzyvffnode.h"
#include "model/font/qzyvglyphguiderecord.h"
#include "model/images/qzyvimage.h"
#include "model/glyphs/qzyvoutline.h"
#include "outline/point_types.h"
#include "outline/rws_char.h"
#include "outline/sid_table.h"

#include <QByteArray>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The placeholder symbol on the square 0..9999 of a 15000-unit em: a circle
// holding three rounded bars and six dots.
struct PlaceholderPoints
{
    // Parallel arrays: entry i of each describes the same point, so add() is the one place that
    // appends.
    std::vector<short> types;
    std::vector<float> xs;
    std::vector<float> ys;

    void add(short t, double x, double y)
    {
        types.push_back(t);
        xs.push_back(float(x));
        ys.push_back(float(y));
    }
    // Four quarter arcs through the top, right, bottom and left points,
    // clockwise from the top; corners at the four points.
    void ring(double tx, double ty, double rx, double ry, double bx, double by, double lx,
              double ly)
    {
        // Control distance, as a fraction of the radius, at which a cubic curve approximates a
        // quarter circle. With radius 300 the controls lie 165.69 from the end points.
        const double k = 0.5523;
        add(kStart, tx, ty);
        add(kCurve, tx + k * (rx - tx), ty), add(kCurve, rx, ry + k * (ty - ry)),
            add(kCorner, rx, ry);
        add(kCurve, rx, ry - k * (ry - by)), add(kCurve, bx + k * (rx - bx), by),
            add(kCorner, bx, by);
        add(kCurve, bx - k * (bx - lx), by), add(kCurve, lx, ly - k * (ly - by)),
            add(kCorner, lx, ly);
        add(kCurve, lx, ly + k * (ty - ly)), add(kCurve, tx - k * (tx - lx), ty),
            add(kCorner, tx, ty);
    }
    void circle(double cx, double cy, double r)
    {
        ring(cx, cy + r, cx + r, cy, cx, cy - r, cx - r, cy);
    }
    // Straight sides, quarter arcs of radius r at the corners.
    void roundedBar(double x0, double y0, double x1, double y1, double r)
    {
        // Already multiplied by the radius, unlike the k in ring().
        const double k = 0.5523 * r;
        add(kStart, x0 + r, y1);
        add(kCorner, x1 - r, y1);
        add(kCurve, x1 - r + k, y1), add(kCurve, x1, y1 - r + k), add(kCorner, x1, y1 - r);
        add(kCorner, x1, y0 + r);
        add(kCurve, x1, y0 + r - k), add(kCurve, x1 - r + k, y0), add(kCorner, x1 - r, y0);
        add(kCorner, x0 + r, y0);
        add(kCurve, x0 + r - k, y0), add(kCurve, x0, y0 + r - k), add(kCorner, x0, y0 + r);
        add(kCorner, x0, y1 - r);
        add(kCurve, x0, y1 - r + k), add(kCurve, x0 + r - k, y1), add(kCorner, x0 + r, y1);
    }
};

const PlaceholderPoints &placeholderPoints()
{
    static const PlaceholderPoints table = [] {
        PlaceholderPoints p;
        // 10 contours, 142 points: 10 starts, 52 corners, 80 controls.
        p.ring(5000, 9999, 9999, 5000, 5000, 0, 0, 5000);
        // The bars span y 5600 to 6400, 4300 to 5100 and 3000 to 3800, so gaps of 500 remain
        // between them.
        for (int i = 0; i < 3; ++i)
            p.roundedBar(2000, 5600 - i * 1300, 8000, 6400 - i * 1300, 300);
        for (int i = 0; i < 6; ++i)
            p.circle(2500 + i * 1000, 7600, 300);
        return p;
    }();
    return table;
}

// The name's copy in the process-wide table, so that the identifier
// outlives the storage it came with; the name itself without a table.
UCLGid internedIdentifier(const UCLGid &gid)
{
    // Works on a copy. If interning fails, the copy keeps the caller's pointer, and the name then
    // lives only as long as the caller's storage.
    UCLGid g = gid;
    if (g.type == UCLNamType && g.value.name) {
        if (sidtab *names = QZYVffFont::glyphNameTable())
            if (const char *kept = sidtab_intern(names, g.value.name))
                g.value.name = const_cast<char *>(kept);
    }
    return g;
}

} // namespace

QZYVffCharacter::QZYVffCharacter() : m_settings(0)
{
    m_gid = QZYVffFont::invalidIdentifier();
    // Indexed by status minus one: NoFont (1) reads entry 0 and LoadFailed (4) entry 3. The order
    // must match the Status enum.
    m_statusText[0] = tr("no font selected");
    m_statusText[1] = tr("no glyph selected");
    m_statusText[2] = tr("glyph %1 not in font");
    m_statusText[3] = tr("failed to load glyph %1");
    m_flags = OutlineStale | ImageStale | PathStale;
    // Must come after the flags and m_gid are set, since setFont() reads and changes them. Inside
    // a constructor the virtual call reaches this class's version, not an override.
    setFont(nullptr, 0);
}

QZYVffCharacter::~QZYVffCharacter()
{
    // The three records are owned here; m_pfont is only borrowed from the file node.
    delete m_image;
    delete m_outline;
    delete m_glyphRecord;
}

// ---- binding ----

void QZYVffCharacter::setFont(const QZYVffXNode *handle, int fontIndex)
{
    if (handle)
        m_xff = *handle;
    else
        m_xff.setNode(nullptr);
    m_fontIndex = fontIndex;
    m_pfont = QZYVffFont::fromFile(m_xff.node());
    if (m_pfont) {
        if (m_flags & FollowsRevision)
            syncRevision();
        int fontFlags = 0;
        // Cleared first so that the previous font's em size cannot survive if the call writes
        // none.
        m_emSize = 0;
        m_pfont->fontMetrics(unsigned(m_fontIndex), &m_emSize, &m_fontXMin, &m_fontYMin,
                             &m_fontXMax, &m_fontYMax, &m_ascender, &m_descender,
                             &m_typoAscender, &m_typoDescender, &m_winAscent, &m_winDescent,
                             &fontFlags);
        m_fontFlags = uint32_t(fontFlags);
        if (m_flags & FollowsRevision)
            syncRevision();
        fixFontMetrics();
        probeColourTables();
    } else {
        m_flags &= ~uint32_t(HasSbix | HasSvg);
        defaultFontMetrics(1000);
        m_fontFlags = 0;
    }
    // Runs for bound and unbound alike: the old glyph, its marks and its metrics are dropped, so
    // callers must select a glyph after each font change.
    setGlyphIndex(-1);
}

// Treats a font box less than one unit wide or high as missing. The height falls back to descender
// and ascender, and if these coincide too, to a quarter em below and three quarters above the
// baseline: -250 to 750 for an em of 1000.
void QZYVffCharacter::fixFontMetrics()
{
    const double e = m_emSize == 0 ? 1000 : m_emSize;
    if (std::fabs(m_fontXMax - m_fontXMin) < 1) {
        m_fontXMin = 0;
        m_fontXMax = e;
    }
    if (std::fabs(m_fontYMax - m_fontYMin) < 1) {
        m_fontYMin = m_descender;
        m_fontYMax = m_ascender;
        if (std::fabs(m_fontYMax - m_fontYMin) < 1) {
            m_fontYMin = -0.25 * e;
            m_fontYMax = 0.75 * e;
        }
    }
}

// Metrics for use without a font; an em of 0 becomes 1000. The descenders are negative but
// m_winDescent is a positive depth: em 1000 gives -200 and 200.
void QZYVffCharacter::defaultFontMetrics(double em)
{
    const double e = em == 0 ? 1000 : em;
    m_emSize = e;
    m_fontXMin = 0;
    m_fontYMin = -0.25 * e;
    m_fontXMax = e;
    m_fontYMax = 0.75 * e;
    m_ascender = m_typoAscender = m_winAscent = 0.5 * e;
    m_descender = m_typoDescender = -0.2 * e;
    m_winDescent = 0.2 * e;
}

void QZYVffCharacter::probeColourTables()
{
    QByteArray sbix, svg;
    if (m_pfont->fontCount() < 1) {
        sbix = "OTF/sbix";
        svg = "OTF/SVG ";
    } else {
        // Node names count from 1 while m_fontIndex counts from 0, so index 0 looks up
        // "TTC/OTF1/sbix". The wider type keeps the addition from overflowing.
        const QByteArray n = QByteArray::number(qint64(m_fontIndex) + 1);
        sbix = "TTC/OTF" + n + "/sbix";
        svg = "TTC/OTF" + n + "/SVG ";
    }
    QZYVffNode *node = m_xff.node();
    const bool hasSbix = node && node->findNode(sbix.constData(), 3);
    const bool hasSvg = node && node->findNode(svg.constData(), 3);
    m_flags = (m_flags & ~uint32_t(HasSbix | HasSvg)) | (hasSbix ? uint32_t(HasSbix) : 0u) |
              (hasSvg ? uint32_t(HasSvg) : 0u);
}

void QZYVffCharacter::setGlyphIndex(int glyph)
{
    setGlyphIdentifier(glyph < 0 ? QZYVffFont::invalidIdentifier()
                                 : QZYVffFont::numberIdentifier(uint32_t(glyph)));
}

// The order of the tests matters: a missing font hides a missing glyph. LoadFailed never comes
// from here; it is set where a load is tried.
uint32_t QZYVffCharacter::statusOfIdentifier()
{
    if (!m_pfont)
        return NoFont;
    if (m_gid.type == UCLNoType)
        return NoGlyph;
    if (m_pfont->glyphIndexOf(m_gid, unsigned(m_fontIndex)) == -1)
        return UnknownGlyph;
    return GlyphAvailable;
}

int QZYVffCharacter::glyphIndex()
{
    if (!m_pfont || m_gid.type == UCLNoType)
        return -1;
    return m_pfont->glyphIndexOf(m_gid, unsigned(m_fontIndex));
}

void QZYVffCharacter::setGlyphIdentifier(const UCLGid &gid)
{
    // Has to precede the status test, because it clears m_pfont when the node is gone.
    checkFont();
    m_gid = internedIdentifier(gid);
    dropOutline();
    m_marks.clear();
    m_lsb = m_rsb = m_tsb = m_bsb = 0;
    m_xMin = m_yMin = m_xMax = m_yMax = 0;
    m_status = statusOfIdentifier();
    if (m_status == GlyphAvailable) {
        const int cid = m_pfont->glyphIndexOf(m_gid, unsigned(m_fontIndex));
        if (m_flags & FollowsRevision)
            syncRevision();
        // The identifier is known to the font at this point, so a failure means unreadable metrics
        // and becomes LoadFailed, not UnknownGlyph.
        if (!m_pfont->glyphMetrics(unsigned(m_fontIndex), cid,
                                   (m_flags & VerticalRequest) ? 4 : 0, &m_lsb, &m_rsb, &m_tsb,
                                   &m_bsb, &m_xMin, &m_yMin, &m_xMax, &m_yMax))
            m_status = LoadFailed;
        if (m_flags & FollowsRevision)
            syncRevision();
    }
    if (m_status != GlyphAvailable)
        setPlaceholderBox();
    updateLabel(QString());
    m_flags |= OutlineStale | ImageStale | PathStale;
}

void QZYVffCharacter::setPlaceholderBox()
{
    m_lsb = m_rsb = m_tsb = m_bsb = 0;
    m_xMin = m_yMin = 0;
    // The placeholder is drawn on 9999 units of a 15000-unit em, so an em of 1000 gives a box of
    // 666.6 by 666.6.
    m_xMax = m_yMax = m_emSize * 9999 / 15000;
}

// Drops the font pointer once the handle has lost its node. Methods that use m_pfont call this
// first, as the node can vanish between calls.
QZYVffFont *QZYVffCharacter::checkFont()
{
    if (m_pfont && !m_xff.node()) {
        const uint32_t id = m_gid.type == UCLNumType ? m_gid.value.num : 0xFFFFFFFFu;
        std::printf("QZYVffCharacter::gid=%u : [WARNING] m_xff is NULL but m_pfont is not.\n",
                    unsigned(id));
        std::fflush(stdout);
        m_status = NoFont;
        m_pfont = nullptr;
    }
    return m_pfont;
}

QString QZYVffCharacter::glyphIdentifierText()
{
    QZYVffFont *f = QZYVffFont::fromFile(m_xff.node());
    if (!f)
        return tr("<no valid glyph identifier>");
    return f->glyphIdentifierText(m_gid, unsigned(m_fontIndex));
}

QString QZYVffCharacter::statusText()
{
    switch (m_status) {
    case NoFont:
    case NoGlyph:
        return m_statusText[m_status - 1];
    case UnknownGlyph:
    case LoadFailed:
        return m_statusText[m_status - 1].arg(glyphIdentifierText());
    default:
        return QString();
    }
}

// ---- records ----

void QZYVffCharacter::setOutlineRecord(QZYVOutline *outline)
{
    // Takes ownership. Passing the record already held is allowed and must not delete it.
    if (outline != m_outline)
        delete m_outline;
    m_outline = outline;
    rws_char *c = outline ? outline->character() : nullptr;
    if (c) {
        rws_char_get_bbox(c, &m_xMin, &m_xMax, &m_yMin, &m_yMax);
        m_lsb = rws_char_get_lsb(c);
        m_tsb = rws_char_get_tsb(c);
        // The right bearing is what remains of the advance: width 600, left bearing 50 and a box
        // from 50 to 450 give 150.
        m_rsb = rws_char_get_width(c) - m_lsb - (m_xMax - m_xMin);
        m_bsb = rws_char_get_vadvance(c) - m_tsb - (m_yMax - m_yMin);
    } else {
        // Without an outline the box collapses to nothing and its size moves into the far
        // bearings, so both advances stay the same: 50 + 400 + 150 becomes 50 + 0 + 550.
        m_rsb += m_xMax - m_xMin;
        m_bsb += m_yMax - m_yMin;
        m_xMin = m_yMin = m_xMax = m_yMax = 0;
    }
    m_flags = (m_flags & ~uint32_t(OutlineStale)) | PathStale;
}

void QZYVffCharacter::setGlyphRecord(QZYVImage *image)
{
    if (image != m_image)
        delete m_image;
    m_image = image;
    if (image) {
        m_xMin = image->left;
        m_yMin = image->bottom;
        m_xMax = image->right;
        m_yMax = image->top;
        m_lsb = image->leftSideBearing;
        m_tsb = 0;
        m_rsb = image->advanceWidth - m_lsb - (m_xMax - m_xMin);
        // The image carries no vertical advance here, so one em is used, with the top bearing at
        // 0.
        m_bsb = image->emUnits - (m_yMax - m_yMin);
    } else {
        m_rsb += m_xMax - m_xMin;
        m_bsb += m_yMax - m_yMin;
        m_xMin = m_yMin = m_xMax = m_yMax = 0;
    }
    m_flags &= ~uint32_t(ImageStale);
}

void QZYVffCharacter::loadGlyphRecord(QZYVImage *image)
{
    setGlyphRecord(image);
    const bool fontOnNode = QZYVffFont::fromFile(m_xff.node()) != nullptr;
    if (image) {
        // With a font on the node the font's own metrics stay in force. Otherwise the image stands
        // alone and its box serves as the font box as well.
        if (fontOnNode)
            return;
        m_emSize = image->emUnits;
        m_fontXMin = image->left;
        m_fontYMin = image->bottom;
        m_fontXMax = image->right;
        m_fontYMax = image->top;
        m_ascender = m_typoAscender = m_winAscent = image->top;
        m_descender = m_typoDescender = image->bottom;
        m_winDescent = -image->bottom;
        m_fontFlags = 0;
        m_xMin = image->left;
        m_yMin = image->bottom;
        m_xMax = image->right;
        m_yMax = image->top;
        // Puts the pen origin at x = 0, as leftEnd() subtracts the bearing from m_xMin; the
        // advance then ends at the image's right edge.
        m_lsb = m_xMin;
        m_rsb = m_tsb = m_bsb = 0;
        dropOutline();
        // Marked fresh although there is no outline, since updateOutline() would otherwise set
        // NoFont and build a placeholder over the image.
        m_flags &= ~uint32_t(OutlineStale);
        m_status = GlyphAvailable;
        return;
    }
    checkFont();
    if (!m_pfont)
        m_emSize = 1000;
    m_status = statusOfIdentifier();
    defaultFontMetrics(m_emSize);
}

void QZYVffCharacter::loadOutlineRecord(QZYVOutline *outline)
{
    setOutlineRecord(outline);
    checkFont();
    if (outline) {
        m_status = GlyphAvailable;
        if (!m_pfont)
            m_emSize = rws_char_get_units(outline->character(), 15000);
    } else {
        m_status = statusOfIdentifier();
        if (!m_pfont)
            m_emSize = 0;
    }
    // Turns an em size of 0 into 1000, which the placeholder built next needs for its scale.
    if (!m_pfont)
        defaultFontMetrics(m_emSize);
    if (!m_pfont && !outline)
        buildPlaceholderOutline();
}

void QZYVffCharacter::buildPlaceholderOutline()
{
    setPlaceholderBox();
    const PlaceholderPoints &p = placeholderPoints();
    // Scales the shared table into local arrays; the table itself must stay unchanged for other
    // characters. For an em of 1000, 9999 becomes 666.6.
    const double f = m_emSize / 15000;
    std::vector<float> xs(p.xs.size()), ys(p.ys.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        xs[i] = float(p.xs[i] * f);
        ys[i] = float(p.ys[i] * f);
    }
    delete m_outline;
    const double side = m_xMax;
    const int units = int(std::lround(m_emSize));
    m_outline = new QZYVBezierOutline(int(xs.size()), xs.data(), ys.data(), p.types.data(),
                                      nullptr, -1, side, 0, side, 0, units);
    m_flags = (m_flags & ~uint32_t(OutlineStale)) | PathStale;
}

void QZYVffCharacter::dropImage()
{
    delete m_image;
    m_image = nullptr;
}

void QZYVffCharacter::dropOutline()
{
    delete m_outline;
    m_outline = nullptr;
}

QZYVImage *QZYVffCharacter::standaloneImage()
{
    // The returned image still belongs to the character; a caller that wants to keep it must
    // follow with releaseImage().
    if (!QZYVffFont::fromFile(m_xff.node()) && m_status == GlyphAvailable)
        return m_image;
    return nullptr;
}

void QZYVffCharacter::releaseImage()
{
    // Cleared first so that setGlyphRecord() does not delete the image, which now belongs to the
    // caller.
    m_image = nullptr;
    loadGlyphRecord(nullptr);
}

// ---- loading ----

double QZYVffCharacter::pixelSpan(int requested, double scale, double pixelSize,
                                  double fallback) const
{
    // An explicit size wins, then the zoom, then the fallback. The sign of the scale is ignored,
    // so a flipped axis gives the same size.
    if (requested > 0)
        return requested;
    if (pixelSize > 0) {
        // A zoom beyond any device keeps the request within int.
        const double n = std::round(std::fabs(scale / pixelSize));
        return n < 1e9 ? n : 1e9;
    }
    return fallback;
}

int QZYVffCharacter::loadRequest() const
{
    // Bits 20 and 21 of the show flags become bits 0 and 1, and a vertical request sets bit 2, so
    // the result is 0 to 7.
    return ((m_flags & VerticalRequest) ? 4 : 0) | int((m_settings.showFlags >> 20) & 3);
}

bool QZYVffCharacter::isOutlineFont()
{
    return m_pfont && (m_pfont->fontFlags(unsigned(m_fontIndex)) & QZYVffFont::OutlineFlags);
}

void QZYVffCharacter::updateOutline()
{
    checkFont();
    if (!(m_flags & OutlineStale))
        return;
    // A failed status is not retried here; it lasts until the glyph, font or record is set again.
    if (m_status >= NoFont && m_status <= LoadFailed) {
        buildPlaceholderOutline();
        return;
    }
    dropOutline();
    const double w = pixelSpan(m_pixelWidth, m_paint.scaleX, m_paint.pixelSizeX, m_emSize);
    const double h = pixelSpan(m_pixelHeight, m_paint.scaleY, m_paint.pixelSizeY, m_emSize);
    // Font units per pixel: an em of 1000 at 50 pixels gives 20. A zero size gives 0, which skips
    // the load below and ends in LoadFailed.
    const double sx = w > 0 ? m_emSize / w : 0;
    const double sy = w > 0 && h != 0 ? m_emSize / h : 0;
    if (!m_pfont) {
        m_status = NoFont;
        buildPlaceholderOutline();
        return;
    }
    if (!isOutlineFont()) {
        // No outline is a normal result for such a font, so callers must test m_outline for null
        // even when the status is GlyphAvailable.
        m_status = GlyphAvailable;
        m_flags &= ~uint32_t(OutlineStale);
        return;
    }
    if (sx > 0 && sy > 0) {
        if (m_flags & FollowsRevision)
            syncRevision();
        m_outline = m_pfont->loadGlyphOutline(unsigned(m_fontIndex), glyphIndex(), int(w),
                                              int(h), sx, sy, loadRequest());
        if (m_flags & FollowsRevision)
            syncRevision();
        if (m_outline && (m_flags & ShrinkOutline)) {
            for (rws_char *c : {m_outline->character(), m_outline->cubic()}) {
                if (!c)
                    continue;
                rws_char_resize(c, RWS_SHRINK, rws_char_get_point_count(c));
                rws_char_resize_directory(c, RWS_SHRINK, rws_char_count_contours(c));
            }
        }
    }
    if (m_outline) {
        m_status = GlyphAvailable;
        m_flags = (m_flags & ~uint32_t(OutlineStale)) | PathStale;
    } else {
        m_status = LoadFailed;
        buildPlaceholderOutline();
    }
}

void QZYVffCharacter::updateImage()
{
    checkFont();
    if (!(m_flags & ImageStale) || (m_status >= NoFont && m_status <= LoadFailed))
        return;
    dropImage();
    if (m_pfont) {
        // The fallback is 0, not the em size as for the outline.
        const int w = int(pixelSpan(m_pixelWidth, m_paint.scaleX, m_paint.pixelSizeX, 0));
        const int h = int(pixelSpan(m_pixelHeight, m_paint.scaleY, m_paint.pixelSizeY, 0));
        const int c = loadRequest();
        const uint32_t colourBits = (m_settings.showFlags >> 24) & 3;
        int request = c;
        // The added values are multiples of 8 and so leave the low three bits from loadRequest()
        // intact. An sbix table takes precedence over SVG; with neither, colour bits of 2 add 16.
        if (colourBits) {
            if (m_flags & HasSbix)
                request = c + 0x28;
            else if (m_flags & HasSvg)
                request = c + 0x20;
            else
                request = c + int(colourBits << 3);
        }
        if (m_flags & FollowsRevision)
            syncRevision();
        m_image = m_pfont->loadGlyph(unsigned(m_fontIndex), glyphIndex(), w, h, request);
        if (m_flags & FollowsRevision)
            syncRevision();
    }
    // Cleared even when no image came back, so a failing load is not repeated on each call.
    m_flags &= ~uint32_t(ImageStale);
}

int QZYVffCharacter::outlineSelectionMode()
{
    updateOutline();
    if (!m_outline || m_status != GlyphAvailable)
        return 0;
    return m_outline->selection().selectionMode;
}

bool QZYVffCharacter::setOutlineSelectionMode(int mode)
{
    updateOutline();
    // The result says whether anything changed; a placeholder's selection mode is never touched.
    if (!m_outline || m_status != GlyphAvailable || m_outline->selection().selectionMode == mode)
        return false;
    m_outline->selection().selectionMode = mode;
    return true;
}

// ---- view state ----

bool QZYVffCharacter::setViewSettings(const QZYVCharViewSettings &settings)
{
    if (settings == m_settings)
        return false;
    const uint32_t changed = settings.showFlags ^ m_settings.showFlags;
    // These are the two bits loadRequest() passes on, so they affect both outline and image. The
    // colour bits tested next reach only the image request.
    if ((m_fontFlags & 0x20) && (changed & 0x300000))
        m_flags |= OutlineStale | ImageStale | PathStale;
    if (m_xff.node() && (changed & 0x3000000))
        m_flags |= ImageStale;
    m_settings = settings;
    return true;
}

bool QZYVffCharacter::setShowFlag(bool on, unsigned mask)
{
    QZYVCharViewSettings s = m_settings;
    s.showFlags = on ? (s.showFlags | mask) : (s.showFlags & ~mask);
    // Goes through setViewSettings() so that the stale flags follow the change.
    return setViewSettings(s);
}

bool QZYVffCharacter::setShowFlags(unsigned flags)
{
    QZYVCharViewSettings s = m_settings;
    s.showFlags = flags;
    return setViewSettings(s);
}

void QZYVffCharacter::setPixelSize(int w, int h)
{
    m_pixelWidth = w;
    m_pixelHeight = h;
    m_flags |= ImageStale | PathStale;
    if (m_fontFlags & 0x20)
        m_flags |= OutlineStale;
}

void QZYVffCharacter::setPaintContext(const QZYVPaintContext &pc)
{
    m_paint = pc;
    m_flags |= ImageStale | PathStale;
    // With both pixel sizes given, pixelSpan() ignores the zoom, so the outline loaded for them
    // remains valid.
    if (!(m_pixelWidth > 0 && m_pixelHeight > 0) && (m_fontFlags & 0x20))
        m_flags |= OutlineStale;
}

void QZYVffCharacter::setFrame(double shiftX, double shiftY, double extraX, double extraY)
{
    // Nothing becomes stale: leftEnd() and its companions read these values on each call.
    m_shiftX = shiftX;
    m_shiftY = shiftY;
    m_extraX = extraX;
    m_extraY = extraY;
}
