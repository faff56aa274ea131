/*
 * Supplies the fallback behaviour of the font interface, so that a format which overrides little
 * still answers its callers. Users enter through fromFile, which checks the kind of the node
 * before casting it, and then call the virtual operations with a font index. Queries quietly
 * return zero, -1, null, an invalid identifier or proportional metrics, while operations such as
 * setOutline and saveGlyph post a message and return a fixed value. The defaults keep no state of
 * their own, but some build on others: fontBounds uses fontMetrics, firstGlyphIdentifier uses
 * glyphIndexOf and glyphName uses fontCount, so overriding one changes the answer of the other.
 */
#include "model/font/qzyvfffont.h"

#include "app/qzyvapplication.h"
#include "model/nodes/qzyvfffile.h"

#include <QStringList>

namespace {

// The line of an editing operation the font does not offer: the font and
// glyph indices first, then any further values.
void notImplemented(const QString &format, unsigned int fid, int cid,
                    const QStringList &more = QStringList())
{
    // Each arg call fills the lowest numbered placeholder left, so formats must use %1 for the
    // font, %2 for the glyph and %3 onwards for the values in more. The cast shows a cid of -1 as
    // 4294967295.
    QString text = format.arg(fid).arg(uint(cid));
    for (const QString &value : more)
        text = text.arg(value);
    QZYVApplication::message(text, true);
}

// Lets callers pass null for results they do not need.
void setIfGiven(double *out, double value)
{
    if (out)
        *out = value;
}

// Gives the numeric queries one way to fail: 0 is also a possible real value, so a caller has to
// look at ok to tell the two apart.
double failedValue(bool *ok)
{
    if (ok)
        *ok = false;
    return 0;
}

} // namespace

bool QZYVffFont::isFontKind(int kind)
{
    // Kind 16 lies between accepted values but is not a font kind.
    return (kind >= 5 && kind <= 15) || kind == 17 || kind == 24;
}

QZYVffFont *QZYVffFont::fromFile(QZYVffNode *file)
{
    if (!file || !isFontKind(file->fileKind()))
        return nullptr;
    // The font interface is a base beside the node classes, so the inner cast goes down to
    // QZYVffFile and the outer one across to QZYVffFont. Either yields null if the object is not
    // of that type, and null passes through the outer cast.
    return dynamic_cast<QZYVffFont *>(dynamic_cast<QZYVffFile *>(file));
}

UCLGid QZYVffFont::invalidIdentifier()
{
    UCLGid gid;
    uclGidInit(&gid, UCLNoType);
    return gid;
}

UCLGid QZYVffFont::numberIdentifier(uint32_t number)
{
    UCLGid gid;
    uclGidInit(&gid, UCLNumType);
    uclGidSetNum(&gid, number);
    return gid;
}

// The negative count also tells glyphName to leave out the font prefix.
int QZYVffFont::fontCount()
{
    return -1;
}

int QZYVffFont::glyphCount(unsigned int)
{
    return 0;
}

// No bit of OutlineFlags is set, which agrees with loadGlyphOutline returning null by default.
int QZYVffFont::fontFlags(unsigned int)
{
    return 0;
}

UCLGid QZYVffFont::firstGlyphIdentifier(unsigned int fid)
{
    // Number 0 counts as first only if glyphIndexOf finds it. A font that does not override
    // glyphIndexOf therefore gets the invalid identifier, and one whose glyphs start elsewhere
    // must override this method.
    const UCLGid first = numberIdentifier(0);
    return glyphIndexOf(first, fid) != -1 ? first : invalidIdentifier();
}

UCLGid QZYVffFont::mapGlyphIdentifier(unsigned int, const UCLGid &gid)
{
    return gid;
}

QString QZYVffFont::nameString(unsigned int fid, int nameId, const QString *text)
{
    // A text handed in by the caller wins over the placeholder, even when it is empty.
    if (text)
        return *text;
    return tr("font-index%1-name-string-id%2-not-available").arg(fid).arg(nameId);
}

double QZYVffFont::fontValue6(unsigned int, bool *ok)
{
    return failedValue(ok);
}

double QZYVffFont::fontValue7(unsigned int, bool *ok)
{
    return failedValue(ok);
}

double QZYVffFont::italicAngle(unsigned int, bool *ok)
{
    return failedValue(ok);
}

double QZYVffFont::fontValue9(unsigned int, bool *ok)
{
    return failedValue(ok);
}

double QZYVffFont::fontValue10(unsigned int, bool *ok)
{
    return failedValue(ok);
}

int QZYVffFont::fontValue11(unsigned int, bool *ok)
{
    return int(failedValue(ok));
}

bool QZYVffFont::fontValue12(int, int, int, int, int, int *values)
{
    // The array must have room for 11 values.
    if (values)
        for (int i = 0; i < 11; ++i)
            values[i] = 0;
    return true;
}

bool QZYVffFont::fontMetrics(unsigned int fid, double *unitsPerEm, double *xMin, double *yMin,
                             double *xMax, double *yMax, double *value1, double *value2,
                             double *value3, double *value4, double *value5, double *value6,
                             int *flags)
{
    // unitsPerEm is read as well as written: a nonzero value coming in sets the scale. With 2048
    // the box runs from -512 to 1536 in height; with 0 or a null pointer 1000 is used, giving -250
    // to 750.
    double em = unitsPerEm ? *unitsPerEm : 0;
    if (em == 0)
        em = 1000;
    setIfGiven(unitsPerEm, em);
    setIfGiven(xMin, 0);
    setIfGiven(yMin, -0.25 * em);
    setIfGiven(xMax, em);
    setIfGiven(yMax, 0.75 * em);
    setIfGiven(value1, 0.5 * em);
    setIfGiven(value2, -0.2 * em);
    setIfGiven(value3, 0.5 * em);
    setIfGiven(value4, -0.2 * em);
    setIfGiven(value5, 0.5 * em);
    setIfGiven(value6, 0.2 * em);
    if (flags)
        *flags = fontFlags(fid);
    return true;
}

bool QZYVffFont::fontBounds(unsigned int fid, double *yMin, double *em, double *height)
{
    // The defaults of fontMetrics give exactly em 1000, -250 and 750, so
    // calling it serves a font that does not override it as well.
    double upem = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0, v[6] = {};
    int flags = 0;
    // upem goes in as 0, so the default implementation picks 1000 instead of scaling to a caller's
    // value.
    if (!fontMetrics(fid, &upem, &x0, &y0, &x1, &y1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                     &flags)) {
        // An override may have stored its em size before failing; that size is kept, and only the
        // vertical extent is replaced by the default proportions.
        if (upem == 0)
            upem = 1000;
        y0 = -0.25 * upem;
        y1 = 0.75 * upem;
    }
    setIfGiven(yMin, y0);
    setIfGiven(em, upem);
    setIfGiven(height, y1 - y0);
    // Only requested results are judged: an em size of 0 makes the call fail if em was passed, but
    // not if the caller wants just the height. yMin is never checked.
    return (!em || upem > 0) && (!height || y1 - y0 > 0);
}

QString QZYVffFont::fontName(unsigned int fid)
{
    return tr("Font %1").arg(fid);
}

QZYVffXNode QZYVffFont::xnode(unsigned int)
{
    return QZYVffXNode(emptyXNode);
}

const char *QZYVffFont::glyphIndexKey()
{
    return "GlyInd";
}

ChaTable *QZYVffFont::encodingTable()
{
    return nullptr;
}

// Nothing is stored, so fontFlags answers as before, and false tells the caller so.
bool QZYVffFont::setFontFlags(unsigned int, int, bool)
{
    return false;
}

int QZYVffFont::newGlyph(unsigned int fid, UCLGid *gid)
{
    char text[256];
    uclGidFormat(text, sizeof text, gid);
    QZYVApplication::message(tr("[ERROR] newGlyph(fontindex=%1,%2) not yet implemented.")
                                 .arg(fid)
                                 .arg(QString::fromLatin1(text)),
                             true);
    return 0;
}

int QZYVffFont::fontValue21(int, int, int, int, int)
{
    return 0;
}

int QZYVffFont::fontValue22(int)
{
    // The default hook does nothing, so calling it always is the same as
    // calling it only where a font overrides it.
    fontHook23();
    return 0;
}

void QZYVffFont::fontHook23()
{
}

// -1 means no such glyph; firstGlyphIdentifier tests for exactly this value.
int QZYVffFont::glyphIndexOf(UCLGid, unsigned int)
{
    return -1;
}

UCLGid QZYVffFont::glyphIdentifierOf(int, unsigned int)
{
    return invalidIdentifier();
}

QString QZYVffFont::glyphName(UCLGid gid, unsigned int fid)
{
    QString name;
    const int count = fontCount();
    // With two fonts, glyph number 7 becomes ".1GID7" in font 1 and ".nofontGID7" in font 2. A
    // count of 0 makes any index ".nofont", while a negative count gives plain "GID7".
    if (count >= 0)
        name = fid < unsigned(count) ? QStringLiteral(".%1").arg(fid) : QStringLiteral(".nofont");
    if (gid.type == UCLNumType)
        name += QStringLiteral("GID%1").arg(gid.value.num);
    else if (gid.type == UCLNamType && gid.value.name)
        name += QString::fromUtf8(gid.value.name);
    else
        name += QStringLiteral(".noname.");
    return name;
}

QByteArray QZYVffFont::fontValue29(int, int)
{
    return QByteArray();
}

int QZYVffFont::fontValue30(int, int *b, int *c)
{
    if (b)
        *b = -1;
    if (c)
        *c = -1;
    return 0;
}

bool QZYVffFont::glyphMetrics(unsigned int, int, int, double *lsb, double *rsb, double *tsb,
                              double *bsb, double *xMin, double *yMin, double *xMax,
                              double *yMax)
{
    // Zeros are reported as success, so the return value does not tell a caller that the font has
    // no metrics of its own.
    for (double *out : {lsb, rsb, tsb, bsb, xMin, yMin, xMax, yMax})
        setIfGiven(out, 0);
    return true;
}

QZYVOutline *QZYVffFont::loadGlyphOutline(unsigned int, int, int, int, double, double, int)
{
    return nullptr;
}

QZYVImage *QZYVffFont::loadGlyph(unsigned int, int, int, int, int)
{
    return nullptr;
}

int QZYVffFont::fontValue34(int)
{
    return 0;
}

int QZYVffFont::fontValue35(int)
{
    return 0;
}

int QZYVffFont::glyphVersionOriginal(unsigned int fid, int cid)
{
    notImplemented(tr("[ERROR] glyphVersionOriginal(fid=%1,cid=%2) not yet implemented."), fid,
                   cid);
    return 0;
}

int QZYVffFont::glyphVersionCurrent(unsigned int fid, int cid)
{
    notImplemented(tr("[ERROR] glyphVersionCurrent(fid=%1,cid=%2) not yet implemented."), fid, cid);
    return 0;
}

int QZYVffFont::glyphChanged(unsigned int fid, int cid, int incr)
{
    notImplemented(tr("[ERROR] glyphChanged(fid=%1,cid=%2,incr=%3) not yet implemented."), fid, cid,
                   {QString::number(incr)});
    // Returns -1, unlike the neighbouring defaults, which return 0 after their message.
    return -1;
}

int QZYVffFont::glyphFlags(unsigned int fid, int cid)
{
    notImplemented(tr("[ERROR] glyphFlags(fid=%1,cid=%2) not yet implemented."), fid, cid);
    return 0;
}

int QZYVffFont::setOutline(unsigned int fid, int cid, QZYVOutline *)
{
    notImplemented(tr("[ERROR] setOutline(fid=%1,cid=%2,outline) not yet implemented."), fid, cid);
    return 0;
}

int QZYVffFont::setImage(unsigned int fid, int cid, QZYVImage *)
{
    notImplemented(tr("[ERROR] setImage(fid=%1,cid=%2,image) not yet implemented."), fid, cid);
    return 0;
}

int QZYVffFont::setHorizontalMetrics(unsigned int fid, int cid, double lsb, double adw)
{
    // QString::number keeps six significant digits by default, so 1234.5678 appears as 1234.57 in
    // the message.
    notImplemented(
        tr("[ERROR] setHorizontalMetrics(fid=%1,cid=%2,lsb=%3,adw=%4) not yet implemented."), fid,
        cid, {QString::number(lsb), QString::number(adw)});
    return 0;
}

int QZYVffFont::setVerticalMetrics(unsigned int fid, int cid, double tsb, double adh)
{
    notImplemented(
        tr("[ERROR] setVerticalMetrics(fid=%1,cid=%2,tsb=%3,adh=%4) not yet implemented."), fid,
        cid, {QString::number(tsb), QString::number(adh)});
    return 0;
}

bool QZYVffFont::isGlyphIdentifier(unsigned int fid, int cid, const UCLGid &gid)
{
    // Goes through the virtual glyphIdentifierOf, so a font that overrides that one gets a
    // matching answer here. Without an override, gid is compared with the invalid identifier
    // whatever cid is.
    const UCLGid own = glyphIdentifierOf(cid, fid);
    return uclGidCompare(&own, &gid) == 0;
}

int QZYVffFont::revertGlyph(unsigned int fid, int cid)
{
    notImplemented(tr("[ERROR] revertGlyph(fid=%1,cid=%2) not yet implemented."), fid, cid);
    return 0;
}

int QZYVffFont::saveGlyph(unsigned int fid, int cid)
{
    notImplemented(tr("[ERROR] saveGlyph(fid=%1,cid=%2) not supported."), fid, cid);
    return 0;
}

int QZYVffFont::fontValue47(int)
{
    return 0;
}

int QZYVffFont::fontValue48(int)
{
    return -1;
}

QString QZYVffFont::encodingName(unsigned int, int)
{
    return tr("Unknown Glyph Encoding");
}

int QZYVffFont::encodingInfo(int, int, int *out1, int *out2, int *out3, int *out4, int *out5,
                             bool *out6)
{
    // Values and pointers are paired by position, so both arrays must keep the same order: out3
    // receives 4, out5 receives 2 and the others 0. Null pointers are skipped.
    const int values[5] = {0, 0, 4, 0, 2};
    int *outs[5] = {out1, out2, out3, out4, out5};
    for (int i = 0; i < 5; ++i)
        if (outs[i])
            *outs[i] = values[i];
    if (out6)
        *out6 = true;
    return 0;
}

int QZYVffFont::fontValue54(int)
{
    return -1;
}

int QZYVffFont::fontValue57()
{
    return -1;
}

// A null QString, which also tests as empty.
QString QZYVffFont::fontValue58(int, int)
{
    return QString();
}

int QZYVffFont::fontValue59()
{
    return -1;
}

QString QZYVffFont::fontValue60(int, int)
{
    return QString();
}

int QZYVffFont::fontValue61(int)
{
    return 0;
}

int QZYVffFont::fontRevision(unsigned int)
{
    return 0;
}

// lastRevision is ignored, so even the 0 that the default fontRevision returns gives false.
bool QZYVffFont::checkFontRevision(unsigned int, int)
{
    return false;
}

UCLGid QZYVffFont::fontValue64(int)
{
    return invalidIdentifier();
}

int QZYVffFont::fontValue65(int)
{
    return 0;
}

int QZYVffFont::fontValue66(int)
{
    return 0;
}
