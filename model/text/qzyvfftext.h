#ifndef QZYVFFTEXT_H
#define QZYVFFTEXT_H

#include "model/nodes/qzyvffxnode.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;
class QPalette;
class QZYVffCharacter;
class QZYVffFile;

// A line of glyphs of one font with text labels: where each glyph goes and
// at what size, the zoom, the layout rectangles and the painting.  One
// character object per glyph index serves every placement of that glyph.
// Positions and sizes are pixels at zoom 100 %, the pen is in em units.
class QZYVffText
{
public:
    // How a glyph is shown: opacity, show flags, code label or caption,
    // colour.  The current style holds those of new placements.
    struct Look {
        int alpha = 192;
        int showFlags = 0x200001;
        int code1 = 0;
        int code2 = 0;
        // Byte widths of the codes in the label; 0 or less: no code label.
        int codeWidth1 = 0;
        int codeWidth2 = 0;
        bool hex = true;
        QString caption;
        QColor colour = Qt::black;
    };
    struct GlyphPlacement {
        int glyph = -1;
        double sizeX = 0;
        double sizeY = 0;
        double x = 0;
        double y = 0;
        // Shift of the pen origin, of the baseline, extra advance, extra depth.
        double frame[4] = {0, 0, 0, 0};
        Look look;
    };
    struct TextLabel {
        QString text;
        QRectF rect;
    };
    struct Style {
        int size = 64;
        Look look;
    };
    // Layout word bits, read when the available size is known.
    enum { CentreHorizontally = 1, CentreVertically = 2 };

    QZYVffText();
    virtual ~QZYVffText();

    virtual void setFontInfo(QZYVffFile *pff, unsigned int fontIndex);
    virtual void setBackgroundColor(const QColor &colour);
    virtual void storeGlyphOutline(int index);
    virtual void updateLayout();
    virtual void refresh();

    QZYVffCharacter *characterAt(int glyph, bool create);
    int characterCount() const { return m_characters.size(); }
    void clearGlyphMarks(int glyph);
    void addGlyphMark(int glyph, int x, int y, int label, int tag);

    void addGlyph(const GlyphPlacement &placement);
    void addGlyphAtPen(int glyph, double x, double y, int f1, int f2, int f3, int f4);
    void addGlyphAndAdvance(int glyph, int f1, int f2, int f3, int f4);
    void advancePen();
    void replaceGlyph(int index, const GlyphPlacement &placement);
    void addLabel(const QString &text, const QRectF &rect);
    void addTextAt(const QString &text, double x, double y, double width, double height);
    void clearGlyphs();
    void clearCharacters();

    void suspendUpdates();
    void endUpdate();
    void relayout();
    void relayoutIfActive();
    void setZoomFactor(int percent);

    void paint(QPainter *painter, const QPalette &palette, const QRectF &exposed);
    void buildTestPattern();
    void buildTestPattern2();

    // v at the zoom: round(zoom * v / 100), halves away from zero.
    double zoomed(double v) const;
    QPoint toPixels(const QPointF &point) const;
    double fromPixels(int v) const;
    // The placement with every size, position and frame value zoomed.
    GlyphPlacement scaled(const GlyphPlacement &placement) const;

    const QList<GlyphPlacement> &placements() const { return m_placements; }
    const QList<TextLabel> &labels() const { return m_labels; }
    const GlyphPlacement &currentPlacement() const { return m_current; }
    int zoomFactor() const { return m_zoom; }
    QRectF boundingRect() const { return m_bounds; }
    QRectF paddedRect() const { return m_padded; }
    QPointF penPosition() const { return QPointF(m_penX, m_penY); }
    void setPenPosition(double x, double y);
    QColor backgroundColor() const { return m_background; }
    unsigned int fontIndex() const { return m_fontIndex; }
    QZYVffFile *file() const { return m_xff.owner; }
    double unitsPerEm() const { return m_unitsPerEm; }
    // Ascender, descender, typographic ascender and descender, Windows
    // ascent and descent.
    double fontMetric(int i) const { return i >= 0 && i < 6 ? m_metrics[i] : 0; }
    int fontFlags() const { return m_fontFlags; }

    Style m_style;
    int m_layout = 0;
    // Width and height there is room for; -1 when not known.
    double m_availableWidth = -1;
    double m_availableHeight = -1;
    // The point shown in the view's centre, in unzoomed pixels.
    QPointF m_centre;

protected:
    // Widens the bounding rectangle by everything placed.
    void recomputeBounds();
    void recomputeBounds(const GlyphPlacement &placement);
    // Sets the glyph's character up for the placement at the zoom, its
    // position moved by -shift; null when there is none.
    QZYVffCharacter *placeCharacter(const GlyphPlacement &placement, const QPointF &shift);

    QZYVffXNode m_xff;
    unsigned int m_fontIndex = 0;
    double m_unitsPerEm = 1000;
    double m_metrics[6] = {500, -200, 500, -200, 500, 200};
    int m_fontFlags = 0;
    double m_penX = 0;
    double m_penY = 0;
    int m_zoom = 100;
    QColor m_background = Qt::white;
    bool m_suspended = false;
    QRectF m_bounds;
    QRectF m_padded;
    GlyphPlacement m_current;
    QHash<int, QZYVffCharacter *> m_characters;
    QList<GlyphPlacement> m_placements;
    QList<TextLabel> m_labels;

private:
    QZYVffText(const QZYVffText &) = delete;
    QZYVffText &operator=(const QZYVffText &) = delete;
};

#endif // QZYVFFTEXT_H
