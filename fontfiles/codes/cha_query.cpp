// Queries on a read encoding table: keywords and storage kinds, column
// lookups by type, value counts and maxima, and the row search.
#include "fontfiles/codes/cha_table.h"

#include <climits>
#include <cstring>

namespace {

// Indexed by type, so the order here must be that of the CHA_ constants; moving a word gives its
// type another name. A list shorter than CHA_KEYWORD_COUNT would leave null pointers at its end,
// and a longer one would not compile.
const char *const kKeywords[CHA_KEYWORD_COUNT] = {
    "INDEX", "ZYVNum", "ZYVComp", "PSNum", "PSName", "QDNum", "ANNum", "HPNum", "IFNum",
    "CGNum", "ISONum", "UNINum", "CharClass", "StatClass", "KernClass", "JISNum", "JEFNum",
    "KUTENNum", "KenjiBangoNum", "GlyInd", "GBNum", "SJISNum", "PixSizeX", "PixSizeY", "GridX",
    "GridY", "YMin", "YMax", "LSB", "RSB", "MSGB", "MSB5", "MacGB", "MacB5", "ZYVVNum",
    "PCSJNum", "CID", "CIDFontNum", "TTFontNum", "KJNum", "KJISNum", "DKUTENNum", "UNINumUp",
    "ANNumLat1", "QDNumLat1", "ANNumLat2", "QDNumLat2", "ANNumGr", "QDNumGr", "ANNumTu",
    "QDNumTu", "ANNumCy", "QDNumCy", "ANNumHe", "QDNumHe", "ANNumBa", "QDNumRo", "ANNumSym",
    "QDNumSym", "ANNumKazahk", "QDNumKazahk", "ANNumUzbek", "QDNumUzbek", "GlyIndMAC",
    "SJISNumMAC", "QDNumMAC", "MACPSName", "UPRESS", "GdefClass", "Width", "UID", "Order",
    "Comment", "NiceName", "UNKNOWN"};

// The single place that ties a type to the element type behind pValues. Reading, searching,
// dumping and freeing all cast by this answer, so a type moved to another case changes how its
// column is allocated and how callers must pass keys and output for it.
int32_t storage_of(int32_t type)
{
    switch (type) {
    case CHA_PSNUM:
    case CHA_QDNUM:
    case CHA_ANNUM:
        return CHA_STORE_INT16;
    case CHA_PSNAME:
    case CHA_KERNCLASS:
    case CHA_NICENAME:
    case CHA_UNKNOWN:
        return CHA_STORE_TEXT;
    default:
        return CHA_STORE_INT32;
    }
}

// Null stands both for an index outside the table and for a table without columns, so callers need
// only one test.
const ChaColomn *column(const ChaTable &t, int16_t i)
{
    return t.pChaColomn && i >= 0 && i < t.sNoOfKeys ? &t.pChaColomn[i] : nullptr;
}

// A value counts as set when it differs from its column's empty marker.
bool is_set(const ChaColomn &col, int32_t row)
{
    switch (storage_of(col.lType)) {
    case CHA_STORE_INT16:
        // Zero is a real value here; any negative number counts as empty, not just the -1 that
        // reading stores.
        return static_cast<const int16_t *>(col.pValues)[row] >= 0;
    case CHA_STORE_TEXT: {
        const char *s = static_cast<char *const *>(col.pValues)[row];
        return s && *s;
    }
    default: {
        int32_t v = static_cast<const int32_t *>(col.pValues)[row];
        // Types from CHA_YMIN to CHA_RSB may hold negative values, so -1 cannot mark an empty cell
        // there and INT32_MIN does instead: -200 is set in such a column but empty in another. The
        // test needs these types to stay consecutive, and chaEmptyValue must use the same range.
        return col.lType >= CHA_YMIN && col.lType <= CHA_RSB ? v != INT32_MIN : v >= 0;
    }
    }
}

// The key must point to the column's own element type: int16_t, int32_t or the characters of a
// string. Empty cells are not left out, so a key of -1 finds the rows where a 16-bit column has
// its marker.
bool matches(const ChaColomn &col, int32_t row, const void *key)
{
    switch (storage_of(col.lType)) {
    case CHA_STORE_INT16:
        return static_cast<const int16_t *>(col.pValues)[row] == *static_cast<const int16_t *>(key);
    case CHA_STORE_TEXT: {
        const char *s = static_cast<char *const *>(col.pValues)[row];
        return s && std::strcmp(s, static_cast<const char *>(key)) == 0;
    }
    default:
        return static_cast<const int32_t *>(col.pValues)[row] == *static_cast<const int32_t *>(key);
    }
}

// Output slots by the value column's storage; row numbers are 32-bit.
struct Sink {
    // The caller's array, cast on each write to the storage of the values being delivered. The
    // next free slot is *count, so the caller sees the running total directly.
    void *out;
    int16_t *count;
    int16_t capacity;

    // Delivers one value; true when the output is full afterwards.
    bool put_value(const ChaColomn &col, int32_t row)
    {
        int16_t i = *count;
        switch (storage_of(col.lType)) {
        case CHA_STORE_INT16:
            static_cast<int16_t *>(out)[i] = static_cast<const int16_t *>(col.pValues)[row];
            break;
        case CHA_STORE_TEXT:
            // Only the pointer is handed over; the string still belongs to the table and ends with
            // chaFreeTable.
            static_cast<const char **>(out)[i] = static_cast<char *const *>(col.pValues)[row];
            break;
        default:
            static_cast<int32_t *>(out)[i] = static_cast<const int32_t *>(col.pValues)[row];
            break;
        }
        // The value is written before the room is tested, so there must be a free slot on entry.
        // chaGetValueP ensures this by refusing a capacity below 1 and stopping at the first true.
        return ++*count >= capacity;
    }
    bool put_row(int32_t row)
    {
        static_cast<int32_t *>(out)[*count] = row;
        return ++*count >= capacity;
    }
};

// Delivers the set values of every value-type column in one row; true when
// the output became full.
bool deliver_row(const ChaTable &t, int32_t valueType, int32_t row, Sink &sink)
{
    // A type may occur in several columns, so one row can deliver several values, in column order.
    for (int16_t c = 0; c < t.sNoOfKeys; ++c) {
        const ChaColomn &col = t.pChaColomn[c];
        if (col.lType != valueType || !is_set(col, row))
            continue;
        if (sink.put_value(col, row))
            return true;
    }
    return false;
}

}  // namespace

const char *chaKeyword(int32_t type)
{
    return type >= 0 && type < CHA_KEYWORD_COUNT ? kKeywords[type] : nullptr;
}

// The counterpart of is_set for 32-bit columns: store_row writes this value where a cell gives no
// number.
int32_t chaEmptyValue(int32_t type)
{
    return type >= CHA_YMIN && type <= CHA_RSB ? INT32_MIN : -1;
}

int32_t chaGetKeyStorage(ChaTable, int32_t type)
{
    return storage_of(type);
}

int32_t chaGetNoOfEntries(ChaTable table)
{
    return table.lNoOfEntries;
}

int16_t chaGetNoOfKeys(ChaTable table)
{
    return table.sNoOfKeys;
}

int32_t chaGetKeyTypeP(const ChaTable *table, const char *key)
{
    if (!key)
        return -1;
    // The row index has no column of its own, so its keyword is answered before the table is
    // looked at and works even with a null table.
    if (std::strcmp(key, kKeywords[CHA_INDEX]) == 0)
        return CHA_INDEX;
    if (!table)
        return -1;
    for (int16_t c = 0; c < table->sNoOfKeys; ++c) {
        // Compares with the keywords held by the columns, so a known keyword that this table lacks
        // gives -1.
        const ChaColomn *col = column(*table, c);
        if (col && col->pchKey && std::strcmp(col->pchKey, key) == 0)
            return col->lType;
    }
    return -1;
}

int32_t chaGetKeyType(ChaTable table, const char *key)
{
    return chaGetKeyTypeP(&table, key);
}

int16_t chaCountKeys(ChaTable table, int32_t type)
{
    // The row index counts as one key although no column holds it.
    if (type == CHA_INDEX)
        return 1;
    int16_t n = 0;
    for (int16_t c = 0; c < table.sNoOfKeys; ++c)
        if (column(table, c) && table.pChaColomn[c].lType == type)
            ++n;
    return n;
}

int32_t chaCountValuesP(const ChaTable *table, int32_t type)
{
    if (!table || type == -1)
        return 0;
    // Every row has an index, so the count is simply the number of rows.
    if (type == CHA_INDEX)
        return table->lNoOfEntries;
    int32_t n = 0;
    for (int16_t c = 0; c < table->sNoOfKeys; ++c) {
        const ChaColomn *col = column(*table, c);
        if (!col || col->lType != type || !col->pValues)
            continue;
        // Sums over all columns of the type, so a row with two filled columns counts twice.
        for (int32_t r = 0; r < table->lNoOfEntries; ++r)
            if (is_set(*col, r))
                ++n;
    }
    return n;
}

int32_t chaCountValues(ChaTable table, int32_t type)
{
    return chaCountValuesP(&table, type);
}

int32_t chaGetMaxValueP(const ChaTable *table, int32_t type)
{
    if (!table || type == -1)
        return -1;
    // Row indexes start at 0, so 10 rows give 9 and an empty table gives -1.
    if (type == CHA_INDEX)
        return table->lNoOfEntries - 1;
    // Seeding from row 0 lets a column of negative values have a maximum: with -250 and -120, best
    // goes from -1 to -250 and then to -120. Comparison alone would have stayed at -1.
    int32_t best = -1;
    for (int16_t c = 0; c < table->sNoOfKeys; ++c) {
        const ChaColomn *col = column(*table, c);
        if (!col || col->lType != type)
            continue;
        int32_t storage = storage_of(type);
        // Text has no maximum, and columns of one type share one storage, so this gives -1.
        if (storage == CHA_STORE_TEXT)
            return best;
        if (!col->pValues)
            continue;
        for (int32_t r = 0; r < table->lNoOfEntries; ++r) {
            int32_t v = storage == CHA_STORE_INT16
                            ? static_cast<const int16_t *>(col->pValues)[r]
                            : static_cast<const int32_t *>(col->pValues)[r];
            // The first value of a column seeds the result while it is still -1.
            if ((r == 0 && best == -1) || v > best)
                best = v;
        }
    }
    return best;
}

int32_t chaGetMaxValue(ChaTable table, int32_t type)
{
    return chaGetMaxValueP(&table, type);
}

// Finds the rows whose keyType column equals key and delivers their valueType values, column by
// column and row by row. It gives 1 when the arguments are refused or the output is full, and 0
// when the search ran to its end. With capacity 2 and exactly two hits the result is therefore 1;
// *count tells how many arrived.
int32_t chaGetValueP(const ChaTable *table, int32_t keyType, int32_t valueType, const void *key,
                     int16_t *count, void *out, int16_t capacity)
{
    // Cleared before any argument is refused, so a caller never reads an old count.
    if (count)
        *count = 0;
    // The lookups by keyword give -1 for an unknown word, so their result can be passed on
    // unchecked.
    if (keyType == -1 || valueType == -1)
        return 1;
    // Nothing can be delivered into no room.
    if (!table || !key || !count || !out || capacity < 1)
        return 1;
    Sink sink{out, count, capacity};

    if (keyType == CHA_INDEX) {
        // For the row index the key is an int32_t row number, which leads straight to the row
        // without a search. A number outside the table is no error, just no hit.
        int32_t r = *static_cast<const int32_t *>(key);
        if (r < 0 || r >= table->lNoOfEntries || !table->pChaColomn)
            return 0;
        return deliver_row(*table, valueType, r, sink) ? 1 : 0;
    }
    if (!table->pChaColomn)
        return 0;
    for (int16_t k = 0; k < table->sNoOfKeys; ++k) {
        const ChaColomn &col = table->pChaColomn[k];
        if (col.lType != keyType || !col.pValues)
            continue;
        for (int32_t r = 0; r < table->lNoOfEntries; ++r) {
            if (!matches(col, r, key))
                continue;
            // Row numbers come from the loop and not from a column, so they need their own output
            // path, with int32_t slots.
            if (valueType == CHA_INDEX) {
                if (sink.put_row(r))
                    return 1;
            } else if (deliver_row(*table, valueType, r, sink)) {
                return 1;
            }
        }
    }
    return 0;
}

int32_t chaGetValue(ChaTable table, int32_t keyType, int32_t valueType, const void *key,
                    int16_t *count, void *out, int16_t capacity)
{
    return chaGetValueP(&table, keyType, valueType, key, count, out, capacity);
}

// Gives the first matching column's array itself, not a copy. The caller must cast it by
// chaGetKeyStorage and give it up once the table is freed.
void *chaGetKeyValues(ChaTable table, int32_t type)
{
    // Type 0 and below are turned away before the column search.
    if (type <= 0)
        return nullptr;
    for (int16_t c = 0; c < table.sNoOfKeys; ++c)
        if (column(table, c) && table.pChaColomn[c].lType == type)
            return table.pChaColomn[c].pValues;
    return nullptr;
}

const char *chaGetKeyNameAt(ChaTable table, int16_t index)
{
    const ChaColomn *col = column(table, index);
    return col ? col->pchKey : nullptr;
}

int32_t chaGetKeyTypeAt(ChaTable table, int16_t index)
{
    const ChaColomn *col = column(table, index);
    return col ? col->lType : -1;
}

const char *chaGetKeyName(ChaTable table, int32_t type)
{
    if (type < 0)
        return nullptr;
    // Answered from the keyword list because no column carries the row index.
    if (type == CHA_INDEX)
        return kKeywords[CHA_INDEX];
    for (int16_t c = 0; c < table.sNoOfKeys; ++c)
        if (column(table, c) && table.pChaColomn[c].lType == type)
            return table.pChaColomn[c].pchKey;
    return nullptr;
}
