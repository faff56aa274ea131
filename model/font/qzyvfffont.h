#ifndef QZYVFFFONT_H
#define QZYVFFFONT_H

#include "fontfiles/codes/ucl_list.h"
#include "model/font/qzyvffglyphneighbours.h"
#include "model/nodes/qzyvffxnode.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QUrl>

struct ChaTable;
struct sidtab;
class QZYVffNode;
class QZYVImage;
class QZYVOutline;

// The fonts of an open font file as the model reads and edits them.  A file
// node of a font kind implements it as a second base; users reach it with
// fromFile and address a font by index.  Every operation has a neutral
// default, so a format overrides only what it can answer; the helpers in
// the second half work through the virtual operations alone.
class QZYVffFont
{
    Q_DECLARE_TR_FUNCTIONS(QZYVffFont)

public:
    // Bits 0-3 of the flag word: the font delivers outline objects.
    enum { OutlineFlags = 0x0f, HexNumbers = 0x100, PairNumbers = 0x200,
           NumberModeFlags = 0x300 };

    // The font interface of a file node, or null (also for non-font kinds).
    static QZYVffFont *fromFile(QZYVffNode *file);
    static bool isFontKind(int kind);

    // The invalid glyph identifier (type none, number -1).
    static UCLGid invalidIdentifier();
    static UCLGid numberIdentifier(uint32_t number);

    // ---- Virtual operations, in slot order ----
    virtual int fontCount();
    virtual int glyphCount(unsigned int fid);
    virtual int fontFlags(unsigned int fid);
    virtual UCLGid firstGlyphIdentifier(unsigned int fid);
    virtual UCLGid mapGlyphIdentifier(unsigned int fid, const UCLGid &gid);
    virtual QString nameString(unsigned int fid, int nameId, const QString *text);
    virtual double fontValue6(unsigned int fid, bool *ok);
    virtual double fontValue7(unsigned int fid, bool *ok);
    virtual double italicAngle(unsigned int fid, bool *ok);
    virtual double fontValue9(unsigned int fid, bool *ok);
    virtual double fontValue10(unsigned int fid, bool *ok);
    virtual int fontValue11(unsigned int fid, bool *ok);
    virtual bool fontValue12(int a, int b, int c, int d, int e, int *values);
    virtual bool fontMetrics(unsigned int fid, double *unitsPerEm, double *xMin, double *yMin,
                             double *xMax, double *yMax, double *value1, double *value2,
                             double *value3, double *value4, double *value5, double *value6,
                             int *flags);
    virtual bool fontBounds(unsigned int fid, double *yMin, double *em, double *height);
    virtual QString fontName(unsigned int fid);
    virtual QZYVffXNode xnode(unsigned int fid);
    virtual const char *glyphIndexKey();
    virtual ChaTable *encodingTable();
    virtual bool setFontFlags(unsigned int fid, int flags, bool notify);
    virtual int newGlyph(unsigned int fid, UCLGid *gid);
    virtual int fontValue21(int a, int b, int c, int d, int e);
    virtual int fontValue22(int a);
    virtual void fontHook23();
    virtual QZYVffGlyphNeighbours glyphNeighbours(const UCLGid &reference, unsigned int fid);
    virtual int glyphIndexOf(UCLGid gid, unsigned int fid);
    virtual UCLGid glyphIdentifierOf(int cid, unsigned int fid);
    virtual QString glyphName(UCLGid gid, unsigned int fid);
    virtual UCLGid glyphIdentifierFromText(const QString &text, unsigned int fid);
    virtual QByteArray fontValue29(int a, int b);
    virtual int fontValue30(int a, int *b, int *c);
    virtual bool glyphMetrics(unsigned int fid, int cid, int flags, double *lsb, double *rsb,
                              double *tsb, double *bsb, double *xMin, double *yMin, double *xMax,
                              double *yMax);
    virtual QZYVOutline *loadGlyphOutline(unsigned int fid, int cid, int width, int height,
                                          double xScale, double yScale, int mode);
    virtual QZYVImage *loadGlyph(unsigned int fid, int cid, int width, int height, int mode);
    virtual int fontValue34(int a);
    virtual int fontValue35(int a);
    virtual int glyphVersionOriginal(unsigned int fid, int cid);
    virtual int glyphVersionCurrent(unsigned int fid, int cid);
    virtual int glyphChanged(unsigned int fid, int cid, int incr);
    virtual int glyphFlags(unsigned int fid, int cid);
    virtual int setOutline(unsigned int fid, int cid, QZYVOutline *outline);
    virtual int setImage(unsigned int fid, int cid, QZYVImage *image);
    virtual int setHorizontalMetrics(unsigned int fid, int cid, double lsb, double adw);
    virtual int setVerticalMetrics(unsigned int fid, int cid, double tsb, double adh);
    virtual bool isGlyphIdentifier(unsigned int fid, int cid, const UCLGid &gid);
    virtual int revertGlyph(unsigned int fid, int cid);
    virtual int saveGlyph(unsigned int fid, int cid);
    virtual int fontValue47(int a);
    virtual int fontValue48(int a);
    virtual QString encodingName(unsigned int fid, int encoding);
    virtual int encodingInfo(int a, int b, int *out1, int *out2, int *out3, int *out4,
                             int *out5, bool *out6);
    virtual int encodingCount(unsigned int fid);
    virtual int unicodeEncodingIndex(unsigned int fid);
    virtual int cidEncodingIndex(unsigned int fid);
    virtual int fontValue54(int a);
    virtual QString encodingText(unsigned int fid, int encoding);
    virtual bool fillCodeToGidList(unsigned int fid, int encoding, UCLList *list);
    virtual int fontValue57();
    virtual QString fontValue58(int a, int b);
    virtual int fontValue59();
    virtual QString fontValue60(int a, int b);
    virtual int fontValue61(int a);
    virtual int fontRevision(unsigned int fid);
    virtual bool checkFontRevision(unsigned int fid, int lastRevision);
    virtual UCLGid fontValue64(int a);
    virtual int fontValue65(int a);
    virtual int fontValue66(int a);

    // ---- Font-level helpers ----
    // A usable font index of the file, or -1.
    static int validFontIndex(QZYVffNode *file, unsigned int fid);
    // 1 decimal, 2 hexadecimal, 4 the 16-bit halves.
    int glyphNumberMode(unsigned int fid);
    bool canChangeGlyphNumberMode(unsigned int fid);
    bool setGlyphNumberMode(unsigned int fid, int mode);
    int glyphIdentifierType(unsigned int fid);
    QString glyphIdentifierText(const UCLGid &gid, unsigned int fid);
    QString glyphPSName(UCLGid gid, unsigned int fid);
    UCLGid glyphIdentifierFromName(const QString &name, unsigned int fid);
    void fontBoundingBox(unsigned int fid, int flags, double *xMin, double *yMin, double *xMax,
                         double *yMax);
    QList<int> encodingColumns(const char *glyphKey);
    int encodingIndexOf(const char *key);
    void keepKnownGlyphs(unsigned int fid, UCLList *list);
    bool fillGlyphIdentifierList(unsigned int fid, UCLList *list, bool sort);
    static QUrl glyphReference(const QString &path, unsigned int fid, const QList<UCLGid> &gids);
    static void parseGlyphReference(const QUrl &url, QString *path, int *fid,
                                    QList<UCLGid> *gids);

    // The process-wide table that keeps glyph names valid for as long as
    // the program runs; null only when it could not be made.
    static sidtab *glyphNameTable();

protected:
    // Fonts are never deleted through the interface.
    ~QZYVffFont() = default;
};

#endif // QZYVFFFONT_H
