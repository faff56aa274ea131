#ifndef QZYVFFCHARACTER_H
#define QZYVFFCHARACTER_H

#include "app/qzyvclipboard.h"
#include "fontfiles/codes/ucl_list.h"
#include "model/nodes/qzyvff.h"
#include "model/font/qzyvffcharset.h"
#include "model/nodes/qzyvffxnode.h"
#include "model/glyphs/qzyvoutlinepaths.h"
#include "model/paint/qzyvpaintcontext.h"
#include "prefs/qzyvcharviewsettings.h"

#include <QBrush>
#include <QCoreApplication>
#include <QFont>
#include <QList>
#include <QPalette>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QVector>

#include <cstdint>
#include <map>

class QColor;
class QPaintDevice;
class QPainter;
class QWidget;
class QZYVffFont;
class QZYVGlyphGuideRecord;
class QZYVImage;
class QZYVOutline;

// A point of a glyph in its text line: position in font units, a label
// number and a tag.
struct QZYVCharMark
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t label = 0;
    int32_t tag = 0;

    bool operator==(const QZYVCharMark &o) const
    {
        return x == o.x && y == o.y && label == o.label && tag == o.tag;
    }
    bool operator!=(const QZYVCharMark &o) const { return !(*this == o); }
};

// Copied glyphs by glyph identifier, newest last.
typedef std::map<UCLGid, QList<QZYVClipboard>, QZYVGidLess> QZYVGlyphClipboard;

// One displayed glyph of a font: bound to a file node and a font index, it
// names a glyph, keeps the font's and the glyph's metrics, loads outline and
// image on demand at the view's pixel size and draws them with metric
// lines, guides, points, marks and selections.  A glyph that cannot be shown
// has a load status above 0 and a placeholder in its place.
class QZYVffCharacter : public QZYVff
{
    Q_DECLARE_TR_FUNCTIONS(QZYVffCharacter)

public:
    enum Flag : uint32_t {
        VerticalRequest = 0x01,
        ShrinkOutline = 0x02,
        SelectedTextFill = 0x04,
        OutlineStale = 0x08,
        ImageStale = 0x10,
        PathStale = 0x20,
        HasSbix = 0x40,
        HasSvg = 0x80,
        FollowsRevision = 0x100,
    };
    enum Status : uint32_t {
        GlyphAvailable = 0,
        NoFont = 1,
        NoGlyph = 2,
        UnknownGlyph = 3,
        LoadFailed = 4,
    };

    QZYVffCharacter();
    virtual ~QZYVffCharacter();

    // ---- virtual operations ----
    // handle null: unbound.  Ends in setGlyphIndex(-1).
    virtual void setFont(const QZYVffXNode *handle, int fontIndex);
    virtual void setGlyphIndex(int glyph);
    virtual void setGlyphIdentifier(const UCLGid &gid);
    // Ownership of the record passes to the character.
    virtual void setGlyphRecord(QZYVImage *image);
    virtual void setOutlineRecord(QZYVOutline *outline);
    virtual void loadGlyphRecord(QZYVImage *image);
    virtual void loadOutlineRecord(QZYVOutline *outline);
    // Write the character's image or outline into the font.
    virtual void setImage();
    virtual void setOutline();
    virtual bool copyGlyph(QZYVGlyphClipboard &clipboard, const QString &caption);
    virtual bool pasteGlyph(QZYVGlyphClipboard &clipboard);

    // ---- binding and loading ----
    QZYVffFont *checkFont();
    QString glyphIdentifierText();
    void updateOutline();
    void updateImage();
    void dropImage();
    void dropOutline();
    QZYVImage *standaloneImage();
    void releaseImage();
    int outlineSelectionMode();
    bool setOutlineSelectionMode(int mode);

    // ---- view state ----
    bool setViewSettings(const QZYVCharViewSettings &settings);
    bool setShowFlag(bool on, unsigned mask);
    bool setShowFlags(unsigned flags);
    void setPixelSize(int w, int h);
    void setPaintContext(const QZYVPaintContext &pc);
    // Placement in the owner's line: pen origin x, baseline y, extra
    // advance to the right and extra depth below, in font units.
    void setFrame(double shiftX, double shiftY, double extraX, double extraY);

    // ---- placement and extents (painter coordinates) ----
    void setViewport(double x, double y, double sx, double sy, int kind);
    void fitToRect(const QRectF &rect, int margin);
    void centreInEm();
    QRectF emBox();
    QRectF charBox();
    QRectF glyphBoxRect();
    QRectF lineExtent();
    QRectF markExtent();
    QRectF drawExtent();
    QRectF emSquareRect();
    QRectF advanceRect();
    QRectF selectionRect(bool widen, bool *ok);

    // ---- drawing ----
    void draw(QPainter *painter, const QPalette &palette, QPaintDevice *target);
    void DrawCharBox(QPainter *painter);
    const QPen &pen(int type);
    const QBrush &brush(int type);
    const QFont &textFont(int type);
    const QZYVOutlinePaths &painterPath(Qt::FillRule rule);
    static void prepareWidget(QWidget *widget);
    void drawLabel();
    void drawGuides();
    void drawGlyphPath();
    void drawReferencePath();
    void drawImage(QPaintDevice *target);
    void drawSelection();
    void drawContourNumbers();
    void drawPointNumbers();
    void drawMarks();
    void drawMarkLabels();
    void drawStatusText(const QString &text);
    void drawNumber(double x, double y, int number);
    void drawOutlinePoints();
    void drawUnitFrame();
    void drawTargetOutline(QPainter *painter, bool antialias);
    // The rws kind of a target format code (1 Pelion, 2 cubic, 4 quadratic),
    // 0 for a code without target outline.
    static int targetOutlineKind(int formatCode);
    // A new outline converted from the loaded one, owned by the caller; null
    // when there is no conversion or it fails.
    QZYVOutline *targetOutline(int formatCode, int grid);

    // ---- labels, image colour, marks, glyph record ----
    bool setLabel(const QString &text);
    bool updateLabel(const QString &extra);
    bool setCodeLabel(unsigned code, unsigned code2, int width, int width2, bool hex);
    QColor imageColor() const;
    bool setImageColor(const QColor &colour);
    bool setImageRgb(const QColor &colour);
    bool setImageAlpha(int alpha);
    void clearMarks();
    void addMark(int x, int y, int label, int tag);
    void addPointMark(int point, int label, int tag);
    void setFirstMark(const QZYVCharMark &mark);
    void setFirstMark(int x, int y, int label, int tag);
    void setLastMark(const QZYVCharMark &mark);
    void setLastMark(int x, int y, int label, int tag);
    QZYVCharMark firstMark(int kind) const;
    QZYVCharMark lastMark(int kind) const;
    QZYVCharMark toGlyphX(const QZYVCharMark &mark) const;
    QZYVCharMark fromGlyphX(const QZYVCharMark &mark) const;
    bool setRevisionKey(bool on, int revision, int key);
    bool ensureGlyphRecord(bool drop);
    void storeReferencePath(bool clear);
    void syncRevision();
    void refreshRevision();

    // ---- conversion, versions and flat data ----
    bool revertGlyph();
    // buffer null: only the needed size goes to *size.
    const char *flatData(void *buffer, unsigned *size);
    bool setFlatData(const void *bytes, unsigned size);
    const char *dataKindName();

    // ---- state ----
    uint32_t flags() const { return m_flags; }
    uint32_t status() const { return m_status; }
    const QString &label() const { return m_label; }
    const QZYVCharViewSettings &viewSettings() const { return m_settings; }
    const QZYVPaintContext &paintContext() const { return m_paint; }
    int fontIndex() const { return m_fontIndex; }
    QZYVffFont *font() const { return m_pfont; }
    const UCLGid &glyphIdentifier() const { return m_gid; }
    double emSize() const { return m_emSize; }
    double ascender() const { return m_ascender; }
    double descender() const { return m_descender; }
    double typoAscender() const { return m_typoAscender; }
    double typoDescender() const { return m_typoDescender; }
    double winAscent() const { return m_winAscent; }
    double winDescent() const { return m_winDescent; }
    QRectF fontBox() const
    {
        return QRectF(m_fontXMin, m_fontYMin, m_fontXMax - m_fontXMin, m_fontYMax - m_fontYMin);
    }
    uint32_t fontFlags() const { return m_fontFlags; }
    double lsb() const { return m_lsb; }
    double rsb() const { return m_rsb; }
    double tsb() const { return m_tsb; }
    double bsb() const { return m_bsb; }
    double xMin() const { return m_xMin; }
    double yMin() const { return m_yMin; }
    double xMax() const { return m_xMax; }
    double yMax() const { return m_yMax; }
    double advanceWidth() const { return m_lsb + (m_xMax - m_xMin) + m_rsb; }
    double verticalAdvance() const { return m_tsb + (m_yMax - m_yMin) + m_bsb; }
    QZYVOutline *outline() const { return m_outline; }
    QZYVImage *image() const { return m_image; }
    QZYVGlyphGuideRecord *glyphRecord() const { return m_glyphRecord; }
    const QVector<QZYVCharMark> &marks() const { return m_marks; }
    const QZYVffXNode &handle() const { return m_xff; }
    // The text drawn for the present status; empty for status 0.
    QString statusText();

protected:
    // Font units: the ends of the advance box with the placement applied.
    double leftEnd() const { return m_xMin - m_lsb - m_shiftX; }
    double rightEnd() const { return m_xMax + m_rsb + m_extraX - m_shiftX; }
    double topEnd() const { return m_yMax + m_tsb - m_shiftY; }
    double bottomEnd() const { return m_yMin - m_bsb - m_extraY - m_shiftY; }

    uint32_t m_flags = 0x38;
    QString m_label;
    QFont m_textFont;
    QPen m_pen;
    QBrush m_brush;
    QPalette m_palette;
    int32_t m_pixelWidth = 0;
    int32_t m_pixelHeight = 0;
    QZYVCharViewSettings m_settings;
    QZYVPaintContext m_paint;
    QZYVffXNode m_xff;
    int32_t m_fontIndex = 0;
    double m_emSize = 1000;
    double m_ascender = 500;
    double m_descender = -200;
    double m_typoAscender = 500;
    double m_typoDescender = -200;
    double m_winAscent = 500;
    double m_winDescent = 200;
    double m_fontXMin = 0;
    double m_fontYMin = -250;
    double m_fontXMax = 1000;
    double m_fontYMax = 750;
    uint32_t m_fontFlags = 0;
    UCLGid m_gid;
    double m_lsb = 0, m_rsb = 0, m_tsb = 0, m_bsb = 0;
    double m_xMin = 0, m_yMin = 0, m_xMax = 0, m_yMax = 0;
    QZYVOutline *m_outline = nullptr;
    QZYVImage *m_image = nullptr;
    QZYVOutlinePaths m_path;
    QZYVGlyphGuideRecord *m_glyphRecord = nullptr;
    QVector<QZYVCharMark> m_marks;
    double m_shiftX = 0, m_shiftY = 0;
    double m_extraX = 0, m_extraY = 0;
    uint32_t m_status = NoFont;
    QString m_statusText[4];
    QZYVffFont *m_pfont = nullptr;

private:
    Q_DISABLE_COPY(QZYVffCharacter)

    void fixFontMetrics();
    void defaultFontMetrics(double em);
    void probeColourTables();
    void setPlaceholderBox();
    void buildPlaceholderOutline();
    uint32_t statusOfIdentifier();
    int glyphIndex();
    bool isOutlineFont();
    double pixelSpan(int requested, double scale, double pixelSize, double fallback) const;
    int loadRequest() const;
    QPointF mapped(double x, double y) const { return m_paint.map(x, y); }
    double emHeightPoints() const;
    bool canMapPoints() const;
    bool canDrawMarks() const;
    void widenToLine(QRectF &r, double y) const;
};

#endif // QZYVFFCHARACTER_H
