// Encoding table files (*.cha): one row per character, one column per coding
// scheme or property, columns named by a keyword on the header line.  The
// table is read whole into a ChaTable, queried by column type and row, and
// dumped as text.
#pragma once

#include <cstdint>
#include <cstdio>

struct ChaColomn {
    int32_t lType;   // index of the column's keyword
    char *pchKey;    // copy of that keyword
    void *pValues;   // lNoOfEntries values in the storage kind of lType
};

struct ChaTable {
    char *pchName;           // path the table was read from
    std::FILE *pFile;        // open only while reading
    int16_t sNoOfKeys;       // columns
    int32_t lNoOfEntries;    // rows
    ChaColomn *pChaColomn;   // sNoOfKeys columns in header order
};

// Column types: the index of the keyword.  0 is the row number, not a
// column; CHA_UNKNOWN is a header word that matched no keyword.
enum {
    CHA_INDEX = 0,
    CHA_PSNUM = 3,
    CHA_PSNAME = 4,
    CHA_QDNUM = 5,
    CHA_ANNUM = 6,
    CHA_UNINUM = 11,
    CHA_KERNCLASS = 14,
    CHA_GLYIND = 19,
    CHA_YMIN = 26,
    CHA_RSB = 29,
    CHA_NICENAME = 73,
    CHA_UNKNOWN = 74,
    CHA_KEYWORD_COUNT = 75
};

// Storage kinds (chaGetKeyStorage).
enum { CHA_STORE_TEXT = 0, CHA_STORE_INT16 = 1, CHA_STORE_INT32 = 2 };

// chaReadTable results.
enum { CHA_OK = 0, CHA_NO_FILE = 1, CHA_NO_MEMORY = 2, CHA_NO_TABLE = 3 };

// The keyword of a type 0..74; null outside.
const char *chaKeyword(int32_t type);
// Empty marker of a 32-bit column of the type (-1, or INT32_MIN for the
// extent columns YMin..RSB).
int32_t chaEmptyValue(int32_t type);

void chaInitTable(ChaTable *table);
void chaFreeTable(ChaTable *table);
int32_t chaReadTable(const char *path, ChaTable *table);

int32_t chaGetNoOfEntries(ChaTable table);
int16_t chaGetNoOfKeys(ChaTable table);
int32_t chaGetKeyType(ChaTable table, const char *key);
int32_t chaGetKeyTypeP(const ChaTable *table, const char *key);
int16_t chaCountKeys(ChaTable table, int32_t type);
int32_t chaCountValues(ChaTable table, int32_t type);
int32_t chaCountValuesP(const ChaTable *table, int32_t type);
int32_t chaGetMaxValue(ChaTable table, int32_t type);
int32_t chaGetMaxValueP(const ChaTable *table, int32_t type);

// Finds the rows whose key column holds *key and delivers the values of the
// value column(s) in those rows.  key: an int16_t, the text itself (const
// char *) or an int32_t by the key column's storage; for key type 0 an
// int32_t row number.  out: int16_t slots for a 16-bit value column, const
// char * slots for a text column, int32_t slots otherwise (and for row
// numbers).  0 search complete, 1 bad type or out full.
int32_t chaGetValue(ChaTable table, int32_t keyType, int32_t valueType, const void *key,
                    int16_t *count, void *out, int16_t capacity);
int32_t chaGetValueP(const ChaTable *table, int32_t keyType, int32_t valueType, const void *key,
                     int16_t *count, void *out, int16_t capacity);

void *chaGetKeyValues(ChaTable table, int32_t type);
int32_t chaDumpTable(const char *path, const char *title, ChaTable table);
int32_t chaGetKeyStorage(ChaTable table, int32_t type);
const char *chaGetKeyNameAt(ChaTable table, int16_t index);
int32_t chaGetKeyTypeAt(ChaTable table, int16_t index);
const char *chaGetKeyName(ChaTable table, int32_t type);
