// Font-level helpers about glyphs: font indices, the glyph-number display
// mode, identifier texts and synthetic names, neighbours in identifier
// order, the font box and glyph references.
#include "model/font/qzyvfffont.h"

#include "app/qzyvhelpers.h"
#include "outline/sid_table.h"
#include "prefs/qzyvvalidator.h"

#include <QStringList>

#include <cstdio>

namespace {

// Owns the process-wide glyph-name table.
struct GlyphNameTable {
    // The sole owner of the table; copying is deleted because two owners would both delete it.
    GlyphNameTable() : table(sidtab_new()) {}
    ~GlyphNameTable() { sidtab_delete(&table); }
    GlyphNameTable(const GlyphNameTable &) = delete;
    GlyphNameTable &operator=(const GlyphNameTable &) = delete;
    sidtab *table;
};

// Made before main, so that no later static can miss it.
[[maybe_unused]] sidtab *const madeAtStart = QZYVffFont::glyphNameTable();

// The glyphs nearest to the reference on one side: a nearer identifier
// starts the list anew, an equal one joins it.
void keepNearest(QList<uint32_t> &list, UCLGid &nearest, bool &set, const UCLGid &gid,
                 uint32_t index, bool below)
{
    // Until a first identifier is set there is nothing to compare with, and the test below accepts
    // the glyph whatever the order says. On the lower side, identifiers 3, 7, 5, 7 at glyphs 0 to
    // 3 give the list 0, then 1, ignore the 5, and end as 1, 3.
    const int order = set ? uclGidCompare(&gid, &nearest) : 0;
    if (!set || (below ? order > 0 : order < 0)) {
        list.clear();
        nearest = gid;
        set = true;
        list << index;
    } else if (order == 0) {
        list << index;
    }
}

// The number of the exact decimal text, as a glyph-number identifier.
bool exactNumber(const QString &part, uint32_t *number)
{
    // Converting the value back to text rejects spellings that would be lost as a number. "007"
    // reads as 7 but prints as "7", so it is left to be taken as a name, while "12" is accepted.
    bool ok = false;
    const int value = part.toInt(&ok, 10);
    if (ok && QString::number(value) == part) {
        *number = uint32_t(value);
        return true;
    }
    // Numbers above the signed range come back as numbers too, so that
    // every number identifier survives a round trip.
    const uint unsignedValue = part.toUInt(&ok, 10);
    if (ok && QString::number(unsignedValue) == part) {
        *number = unsignedValue;
        return true;
    }
    return false;
}

} // namespace

// The table is made on the first call, so it is ready even when another static object asks for it
// before main. It lives until exit, which keeps the interned names usable as identifiers.
sidtab *QZYVffFont::glyphNameTable()
{
    static GlyphNameTable names;
    return names.table;
}

// Brings a font index into the file's range: with 3 fonts, index 7 becomes 2. No font interface or
// no fonts gives -1, while a negative count gives 0.
int QZYVffFont::validFontIndex(QZYVffNode *file, unsigned int fid)
{
    QZYVffFont *font = fromFile(file);
    if (!font)
        return -1;
    const int count = font->fontCount();
    if (count < 0)
        return 0;
    if (count == 0)
        return -1;
    return fid < unsigned(count) ? int(fid) : count - 1;
}

int QZYVffFont::glyphNumberMode(unsigned int fid)
{
    switch (fontFlags(fid) & NumberModeFlags) {
    case PairNumbers:
        return QZYVValidator::PairMode;
    case HexNumbers:
        return QZYVValidator::HexMode;
    default:
        return QZYVValidator::DecimalMode;
    }
}

// Finds out by trying: it flips the mode bits, which always asks for a different value, and sees
// whether the font accepts it.
bool QZYVffFont::canChangeGlyphNumberMode(unsigned int fid)
{
    const int flags = fontFlags(fid);
    if (!setFontFlags(fid, flags ^ NumberModeFlags, false))
        return false;
    // The trial has really changed the flags, so the old ones must be put back before returning.
    setFontFlags(fid, flags, false);
    return true;
}

bool QZYVffFont::setGlyphNumberMode(unsigned int fid, int mode)
{
    // The old mode bits are cleared first so that two modes cannot be combined. The other font
    // flags pass through unchanged, and a mode that is neither hex nor pair leaves the bits clear,
    // which glyphNumberMode reads as decimal.
    int flags = fontFlags(fid) & ~NumberModeFlags;
    if (mode == QZYVValidator::HexMode)
        flags |= HexNumbers;
    else if (mode == QZYVValidator::PairMode)
        flags |= PairNumbers;
    return setFontFlags(fid, flags, true);
}

int QZYVffFont::glyphIdentifierType(unsigned int fid)
{
    // The first glyph speaks for the whole font; the other glyphs are not looked at.
    const UCLGid first = glyphIdentifierOf(0, fid);
    return uclGidGetType(&first);
}

QString QZYVffFont::glyphIdentifierText(const UCLGid &gid, unsigned int fid)
{
    if (gid.type == UCLNamType) {
        if (!gid.value.name)
            return tr("<no valid glyph identifier name>");
        return QString::fromUtf8(gid.value.name);
    }
    if (gid.type != UCLNumType)
        return tr("<no valid glyph identifier>");
    // This value has the number type but marks the absence of a glyph, so it must be caught before
    // it is formatted as a number.
    if (gid.value.num == UCL_NO_GLYPH)
        return tr("<no valid glyph identifier number>");
    const QZYVValidator number(nullptr, QZYVValidator::UInt32, glyphNumberMode(fid), 0);
    return number.integerToText(int(gid.value.num));
}

// Tries the name as a Unicode name, then as a CID name, then as a glyph number. A name that parses
// but whose code is not in the font's list falls through to the next reading. Each code lookup
// fills a fresh list from the table, which is costly when repeated for many names.
UCLGid QZYVffFont::glyphIdentifierFromName(const QString &name, unsigned int fid)
{
    // A code looked up in the list of one encoding.
    auto byCode = [this, fid](int encoding, uint32_t value, UCLGid *gid) {
        if (encoding == -1)
            return false;
        UCLList list;
        uclInit(&list);
        // The result can be ignored because a failed fill leaves the list freed, and the search
        // then has no entry to find.
        fillCodeToGidList(fid, encoding, &list);
        UCLCode code;
        uclCodeInit(&code, UCLNumType);
        uclCodeSetNum(&code, value);
        const int32_t at = uclFindCode(&list, &code);
        // Copied out before the list is freed, since the entry belongs to the list.
        if (at >= 0)
            *gid = *uclEntryGid(uclGetEntry(&list, uint32_t(at)));
        uclFree(&list);
        return at >= 0;
    };

    UCLGid gid = invalidIdentifier();
    bool ok = false;
    const uint unicode = parseUniName(name, &ok);
    if (ok && byCode(unicodeEncodingIndex(fid), unicode, &gid))
        return gid;
    const uint cid = parseCidName(name, &ok);
    if (ok && byCode(cidEncodingIndex(fid), cid, &gid))
        return gid;
    const int number = parseGidName(name, &ok);
    // Unlike the two code lookups, this does not check that the font has the glyph; callers who
    // need that must ask glyphIndexOf.
    if (ok)
        return numberIdentifier(uint32_t(number));
    return invalidIdentifier();
}

// One pass over the glyphs without sorting. The reference need not be in the font: with
// identifiers 1, 4, 9 and reference 5, below holds glyph 1, above holds glyph 2 and equal stays
// empty. Going through the glyphs in index order is what keeps each list ascending.
QZYVffGlyphNeighbours QZYVffFont::glyphNeighbours(const UCLGid &reference, unsigned int fid)
{
    QZYVffGlyphNeighbours neighbours;
    const int count = glyphCount(fid);
    if (count <= 0 || reference.type == UCLNoType)
        return neighbours;
    UCLGid below = invalidIdentifier(), above = invalidIdentifier();
    bool haveBelow = false, haveAbove = false;
    for (int i = 0; i < count; ++i) {
        const UCLGid gid = glyphIdentifierOf(i, fid);
        const int order = uclGidCompare(&gid, &reference);
        if (order < 0)
            keepNearest(neighbours.below, below, haveBelow, gid, uint32_t(i), true);
        else if (order == 0)
            neighbours.equal << uint32_t(i);
        else
            keepNearest(neighbours.above, above, haveAbove, gid, uint32_t(i), false);
    }
    return neighbours;
}

// Merges the boxes of all glyphs. Null outputs are skipped, and a font without glyphs gives zeros.
void QZYVffFont::fontBoundingBox(unsigned int fid, int flags, double *xMin, double *yMin,
                                 double *xMax, double *yMax)
{
    double box[4] = {0, 0, 0, 0};  // left, bottom, right, top
    const int count = glyphCount(fid);
    if (count > 0) {
        std::printf("start calculating KA font bounding box of %d characters\n", count);
        unsigned int at[4] = {0, 0, 0, 0};
        for (int i = 0; i < count; ++i) {
            double lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            // The box is shifted so that its left edge lies at the bearing. With lsb 50, x0 60 and
            // x1 560, the left side is 50 and the right side 50 + 560 - 60 = 550.
            glyphMetrics(fid, i, flags, &lsb, nullptr, nullptr, nullptr, &x0, &y0, &x1, &y1);
            // The glyph's box placed at its left side bearing.
            const double glyph[4] = {lsb, y0, lsb + x1 - x0, y1};
            for (int side = 0; side < 4; ++side) {
                const bool further = side < 2 ? glyph[side] < box[side] : glyph[side] > box[side];
                // The first glyph sets every side, so the initial zeros never count as an extent:
                // if all glyphs start at y 100, the bottom is 100 and not 0.
                if (i == 0 || further) {
                    box[side] = glyph[side];
                    at[side] = unsigned(i);
                }
            }
        }
        std::printf("end calculating KA font bounding box: xMin=%g(%u), yMin=%g(%u), "
                    "xMax=%g(%u), yMax=%g(%u)\n",
                    box[0], at[0], box[1], at[1], box[2], at[2], box[3], at[3]);
        std::fflush(stdout);
    }
    double *outs[4] = {xMin, yMin, xMax, yMax};
    for (int side = 0; side < 4; ++side)
        if (outs[side])
            *outs[side] = box[side];
}

// Writes the file URL with a fragment of font index and identifiers parted by commas, such as
// "#0,12,A". Numbers are decimal whatever the font's display mode, because parseGlyphReference
// reads them that way. Identifiers without a type or a name are left out.
QUrl QZYVffFont::glyphReference(const QString &path, unsigned int fid, const QList<UCLGid> &gids)
{
    QString text = QUrl::fromLocalFile(path).toString() + QLatin1Char('#') + QString::number(fid);
    for (const UCLGid &gid : gids) {
        if (gid.type == UCLNumType)
            text += QLatin1Char(',') + QString::number(gid.value.num);
        else if (gid.type == UCLNamType && gid.value.name)
            text += QLatin1Char(',') + QString::fromUtf8(gid.value.name);
    }
    return QUrl(text, QUrl::TolerantMode);
}

// Takes apart what glyphReference builds. Each output may be null and is then skipped.
void QZYVffFont::parseGlyphReference(const QUrl &url, QString *path, int *fid,
                                     QList<UCLGid> *gids)
{
    if (path)
        *path = url.toLocalFile();
    if (!fid && !gids)
        return;
    const QStringList parts =
        url.fragment(QUrl::FullyDecoded).split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (fid) {
        bool ok = false;
        const int first = parts.isEmpty() ? -1 : parts.first().toInt(&ok, 10);
        *fid = parts.isEmpty() ? -1 : (ok ? first : 0);
    }
    if (!gids)
        return;
    gids->clear();
    // Part 0 is the font index. Every later part adds one entry, valid or not, so positions in the
    // list match those in the URL.
    for (int i = 1; i < parts.size(); ++i) {
        uint32_t number = 0;
        if (exactNumber(parts.at(i), &number)) {
            *gids << numberIdentifier(number);
            continue;
        }
        UCLGid gid = invalidIdentifier();
        // Interned, so the name outlives the URL's text; a name the table
        // cannot take stays invalid rather than become another name.
        sidtab *names = glyphNameTable();
        const uint32_t sid = sidtab_get_sid(names, parts.at(i).toUtf8().constData());
        if (sid != SIDTAB_NONE) {
            uclGidInit(&gid, UCLNamType);
            uclGidSetName(&gid, sidtab_find_string(names, sid));
        }
        *gids << gid;
    }
}
