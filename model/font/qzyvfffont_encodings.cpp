// Font-level helpers over the font's encoding table: the encodings it
// offers, their names, code-to-glyph lists and the PostScript names.
#include "model/font/qzyvfffont.h"

#include "app/qzyvapplication.h"
#include "fontfiles/codes/cha_table.h"
#include "fontfiles/codes/ucl_cha.h"

#include <QFileInfo>

namespace {

const char kPSNameKey[] = "PSName";

// The table's columns that a glyph-name lookup needs: the glyph-index
// column and the PostScript-name column; false when either is missing.
bool nameColumns(ChaTable *table, const char *glyphKey, int32_t *glyphType, int32_t *nameType)
{
    // A null table or key leaves the outputs as they were, so callers preset them. Otherwise both
    // are written, even when the answer is false.
    if (!table || !glyphKey)
        return false;
    *glyphType = chaGetKeyTypeP(table, glyphKey);
    *nameType = chaGetKeyTypeP(table, kPSNameKey);
    return *glyphType >= 0 && *nameType >= 0;
}

} // namespace

// Defines what an encoding index means in this code: the position in this list, not the column
// type. Columns keep the table's order and the glyph-index column is left out. With column types
// 3, 0, 5 and glyph type 0 the list is 3, 5, so encoding 1 is the column of type 5. Changing the
// order or the filter shifts the indices callers hold.
QList<int> QZYVffFont::encodingColumns(const char *glyphKey)
{
    QList<int> columns;
    ChaTable *table = encodingTable();
    if (!table)
        return columns;
    const int16_t count = chaGetNoOfKeys(*table);
    // Without a glyph key, or when the table lacks it, this is negative and equals no accepted
    // type, so the filter drops nothing.
    const int32_t glyphType = glyphKey ? chaGetKeyTypeP(table, glyphKey) : -1;
    for (int16_t k = 0; k < count; ++k) {
        const int32_t type = chaGetKeyTypeAt(*table, k);
        if (type >= 0 && type != glyphType)
            columns << int(type);
    }
    return columns;
}

// Turns a column name into an encoding index by finding its type in encodingColumns. The
// glyph-index column itself gives -1 too, as that list leaves it out.
int QZYVffFont::encodingIndexOf(const char *key)
{
    ChaTable *table = encodingTable();
    if (!table || !key)
        return -1;
    const int32_t type = chaGetKeyTypeP(table, key);
    if (type == -1)
        return -1;
    return encodingColumns(glyphIndexKey()).indexOf(int(type));
}

int QZYVffFont::encodingCount(unsigned int)
{
    return encodingColumns(glyphIndexKey()).size();
}

// The font index is ignored: the encodings come from the one table this object returns, so its
// fonts share them. The result is -1 when the table has no such column, and callers must test for
// that before using it as an index.
int QZYVffFont::unicodeEncodingIndex(unsigned int)
{
    return encodingIndexOf("UNINum");
}

int QZYVffFont::cidEncodingIndex(unsigned int)
{
    return encodingIndexOf("CID");
}

QString QZYVffFont::encodingText(unsigned int, int encoding)
{
    // -1 stands for the glyph identifier itself rather than a column, so it is answered before the
    // table is needed.
    if (encoding == -1)
        return tr("Glyph Identifier (GID)");
    ChaTable *table = encodingTable();
    if (!table || !table->pchName)
        return tr("invalid encoding at index %1").arg(uint(encoding));
    const QList<int> columns = encodingColumns(glyphIndexKey());
    // The index is checked against the filtered list, and one out of range goes on as type -1. A
    // column without a name is then reported together with the table's file name.
    const int32_t type = encoding >= 0 && encoding < columns.size() ? columns.at(encoding) : -1;
    const char *key = chaGetKeyName(*table, type);
    const QString file = QFileInfo(QString::fromLatin1(table->pchName)).fileName();
    if (!key)
        return tr("%1; invalid key at index %2").arg(file).arg(uint(encoding));
    return tr("%1; %2").arg(file, QString::fromLatin1(key));
}

// Works in two stages: the rows of the whole table go into a temporary list, then the entries
// whose glyph exists in font fid are copied to the caller's list. The list must be initialised,
// since it is freed first and its old content is lost. A null list counts as success because there
// is nothing to fill; any failure reports a message and leaves the list freed.
bool QZYVffFont::fillCodeToGidList(unsigned int fid, int encoding, UCLList *list)
{
    if (!list)
        return true;
    uclFree(list);
    const QList<int> columns = encodingColumns(glyphIndexKey());
    const int32_t codeType =
        encoding >= 0 && encoding < columns.size() ? columns.at(encoding) : -1;
    ChaTable *table = encodingTable();
    const char *glyphKey = glyphIndexKey();
    UCLList *all = nullptr;
    if (codeType > 0 && table && glyphKey) {
        const int32_t glyphType = chaGetKeyTypeP(table, glyphKey);
        int32_t status = 0;
        if (glyphType > 0)
            all = uclFillFromCha(table, codeType, glyphType, UCL_ROWS_BOTH, nullptr, &status);
    }
    // Room is made for every row before copying, since the number of matches is not yet known.
    // With 300 rows and 120 known glyphs, the list is sized to 300, 120 entries are written from
    // the front and the truncation drops the other 180.
    if (all && uclSetCount(list, uclGetCount(all)) == 0) {
        uclRewind(list);
        for (uint32_t i = 0; i < uclGetCount(all); ++i) {
            const UCLEntry *entry = uclGetEntry(all, i);
            // The table may describe glyphs this font does not have; their codes must not reach
            // the caller.
            if (glyphIndexOf(entry->gid, fid) == -1)
                continue;
            if (UCLEntry *next = uclNext(list))
                *next = *entry;
        }
        uclTruncate(list);
        // Copying entries does not carry the list's own description, so the code type, glyph type
        // and flags are taken over one by one. Variable-length codes also need their variant size
        // and so have a setter of their own.
        if (uclGetCodeType(all) == UCLVarType)
            uclSetVarCodeType(list, uclGetCodeSize(all), uclGetVariantSize(all));
        else
            uclSetCodeType(list, uclGetCodeType(all), uclGetCodeSize(all));
        uclSetGidType(list, uclGetGidType(all), uclGetGidSize(all));
        uclSetFlags(list, uclTestFlags(all, ~0u), 2);
        uclSort(list, 1);
        uclDelete(&all);
        return true;
    }
    QZYVApplication::message(
        tr("[ERROR] Failed to fill code to gid list by CHA file code index %1.")
            .arg(uint(encoding)),
        true);
    // Also reached when the caller's list could not be sized, so the temporary list may exist here
    // and has to be released.
    uclDelete(&all);
    uclFree(list);
    return false;
}

// Filters in place and keeps the order. The write position never passes the read position, so no
// unread entry is overwritten. With five entries of which 1 and 3 are unknown, entry 2 moves to 1,
// entry 4 moves to 2 and the count becomes 3.
void QZYVffFont::keepKnownGlyphs(unsigned int fid, UCLList *list)
{
    const uint32_t count = uclGetCount(list);
    if (count == 0)
        return;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const UCLEntry *entry = uclGetEntry(list, i);
        if (glyphIndexOf(entry->gid, fid) == -1)
            continue;
        // Until the first entry is dropped both positions are the same and a copy would change
        // nothing.
        if (kept != i)
            *uclGetEntry(list, kept) = *entry;
        ++kept;
    }
    if (kept < count)
        uclSetCount(list, kept);
}

// Builds a list in which each glyph's identifier serves as its code as well, so that code-based
// list functions work on plain glyph identifiers. The result is read back from the list's filled
// flag.
bool QZYVffFont::fillGlyphIdentifierList(unsigned int fid, UCLList *list, bool sort)
{
    const int count = glyphCount(fid);
    if (count > 0 && list && uclSetCount(list, uint32_t(count)) == 0) {
        uclRewind(list);
        for (int i = 0; i < count; ++i) {
            // A glyph without an identifier takes no entry, so the list can end up shorter than
            // the glyph count; the truncation below removes the spare room.
            const UCLGid gid = glyphIdentifierOf(i, fid);
            if (gid.type == UCLNoType)
                continue;
            UCLEntry *entry = uclNext(list);
            if (!entry)
                break;
            if (gid.type == UCLNamType) {
                uclCodeInit(&entry->code, UCLNamType);
                uclCodeSetName(&entry->code, gid.value.name);
            } else {
                uclCodeInit(&entry->code, UCLNumType);
                uclCodeSetNum(&entry->code, gid.value.num);
            }
            entry->gid = gid;
        }
        uclTruncate(list);
        uclSetCodeType(list, UCLNumType, 4);
        uclSetGidType(list, UCLNumType, 4);
        uclSetFlags(list, UCL_FILLED, 2);
        if (sort)
            uclSort(list, 1);
    } else {
        uclFree(list);
    }
    return uclTestFlags(list, UCL_FILLED) != 0;
}

// Looks the name up with the glyph column as key. The key has to be passed in the form the column
// is stored in, so an identifier whose type or range does not fit is not looked up and gives an
// empty string.
QString QZYVffFont::glyphPSName(UCLGid gid, unsigned int)
{
    ChaTable *table = encodingTable();
    int32_t glyphType = -1, nameType = -1;
    if (!nameColumns(table, glyphIndexKey(), &glyphType, &nameType))
        return QString();
    int16_t found = 0;
    const char *name = nullptr;
    const int32_t storage = chaGetKeyStorage(*table, glyphType);
    // A larger number would wrap when narrowed and could match a wrong row: 40000 would become
    // -25536.
    if (storage == CHA_STORE_INT16 && gid.type == UCLNumType && gid.value.num <= 0x7fff) {
        const int16_t key = int16_t(gid.value.num);
        chaGetValueP(table, glyphType, nameType, &key, &found, &name, 1);
    } else if (storage == CHA_STORE_INT32 && gid.type == UCLNumType &&
               int32_t(gid.value.num) >= 0) {
        const int32_t key = int32_t(gid.value.num);
        chaGetValueP(table, glyphType, nameType, &key, &found, &name, 1);
    } else if (storage == CHA_STORE_TEXT && gid.type == UCLNamType && gid.value.name) {
        chaGetValueP(table, glyphType, nameType, gid.value.name, &found, &name, 1);
    }
    return found > 0 && name ? QString::fromUtf8(name) : QString();
}

// The reverse of glyphPSName: the name column is the key and the glyph column the value.
UCLGid QZYVffFont::glyphIdentifierFromText(const QString &text, unsigned int fid)
{
    UCLGid gid = invalidIdentifier();
    ChaTable *table = encodingTable();
    int32_t glyphType = -1, nameType = -1;
    if (nameColumns(table, glyphIndexKey(), &glyphType, &nameType)) {
        const QByteArray name = text.toLatin1();
        int16_t found = 0;
        // The lookup writes through an untyped pointer, so the variable that receives the value
        // must match the column's storage.
        switch (chaGetKeyStorage(*table, glyphType)) {
        case CHA_STORE_INT16: {
            int16_t value = 0;
            chaGetValueP(table, nameType, glyphType, name.constData(), &found, &value, 1);
            if (found > 0)
                gid = numberIdentifier(uint32_t(int32_t(value)));
            break;
        }
        case CHA_STORE_INT32: {
            int32_t value = 0;
            chaGetValueP(table, nameType, glyphType, name.constData(), &found, &value, 1);
            if (found > 0)
                gid = numberIdentifier(uint32_t(value));
            break;
        }
        // Text storage, and whatever is not one of the two integer forms, is read as a glyph name.
        default: {
            const char *value = nullptr;
            chaGetValueP(table, nameType, glyphType, name.constData(), &found, &value, 1);
            if (found > 0) {
                uclGidInit(&gid, UCLNamType);
                uclGidSetName(&gid, value);
            }
            break;
        }
        }
    }
    // The table can name glyphs the font lacks. Checking here means a valid result is one that
    // glyphIndexOf finds in font fid.
    if (gid.type != UCLNoType && glyphIndexOf(gid, fid) == -1)
        gid = invalidIdentifier();
    return gid;
}
