// Code-to-glyph lists: entries that pair a character code (a number, a
// number with a variant, or a name) with a glyph id (an index or a name),
// and plain lists of codes.  Both keep their elements in one array managed
// through the dynamic arrays; names are borrowed, never owned.
#pragma once

#include <cstddef>
#include <cstdint>

enum { UCLNumType = 0, UCLVarType = 1, UCLNamType = 2, UCLNoType = 3 };

// UCLList flags.
enum {
    UCL_FILLED = 1,     // the list holds a filled mapping
    UCL_CHAR_CODES = 2  // its codes come from a character-code column
};

// A code size of names.
const int32_t UCL_NAME_SIZE = -1;
// The glyph index of no glyph.
const uint32_t UCL_NO_GLYPH = 0xFFFFFFFFu;

union UCLValue {
    uint32_t num;
    const char *name;
};

struct UCLCode {
    int32_t type;
    UCLValue value;
    uint32_t variant;  // UCLVarType only
};

struct UCLGid {
    int32_t type;  // UCLNumType (index), UCLNamType (name) or UCLNoType
    UCLValue value;
};

struct UCLEntry {
    UCLCode code;
    UCLGid gid;
};

struct UCLList {
    uint32_t flags;
    int32_t ctype;
    int32_t gtype;
    int32_t csize;
    int32_t vsize;
    int32_t gsize;
    uint32_t cursor;
    uint32_t count;
    UCLEntry *entries;
};

struct UCLCodeList {
    uint32_t count;
    UCLCode *codes;
};

// ---- Codes and glyph ids ----
UCLCode *uclCodeInit(UCLCode *code, int32_t type);
void uclCodeSetNum(UCLCode *code, uint32_t number);
void uclCodeSetVar(UCLCode *code, uint32_t number, uint32_t variant);
void uclCodeSetName(UCLCode *code, const char *name);
void uclCodeCopy(UCLCode *destination, const UCLCode *source);
int32_t uclCodeGetType(const UCLCode *code);
uint32_t uclCodeGetValue(const UCLCode *code);
uint32_t uclCodeGetVariant(const UCLCode *code);
const char *uclCodeGetName(const UCLCode *code);
int32_t uclCodeTypeIsNumeric(int32_t type);
int32_t uclValidCodeType(int32_t type);

UCLGid *uclGidInit(UCLGid *gid, int32_t type);
void uclGidSetNum(UCLGid *gid, uint32_t index);
void uclGidSetName(UCLGid *gid, const char *name);
int32_t uclGidGetType(const UCLGid *gid);
uint32_t uclGidGetNum(const UCLGid *gid);
const char *uclGidGetName(const UCLGid *gid);
int32_t uclValidGidType(int32_t type);
char *uclGidFormat(char *buffer, std::size_t size, const UCLGid *gid);
// The text of a code as the dumps write it, bounded by size.
char *uclCodeFormat(char *buffer, std::size_t size, const UCLCode *code);
// "UCLNumType" .. "UCLNoType" by uclValidCodeType.
const char *uclTypeName(int32_t type);

// ---- Orderings (negative, 0, positive); a null name sorts first ----
int uclCodeCompareType(const UCLCode *a, const UCLCode *b);
int uclCodeCompareValue(const UCLCode *a, const UCLCode *b);
int uclCodeCompareVariant(const UCLCode *a, const UCLCode *b);
int uclCodeCompare(const UCLCode *a, const UCLCode *b);
int uclGidCompareType(const UCLGid *a, const UCLGid *b);
int uclGidCompare(const UCLGid *a, const UCLGid *b);
int uclEntryCompare(const UCLEntry *a, const UCLEntry *b);
int uclEntryCompareByGid(const UCLEntry *a, const UCLEntry *b);

// ---- Entries ----
UCLCode *uclEntryCode(UCLEntry *entry);
UCLGid *uclEntryGid(UCLEntry *entry);
void uclEntrySetCode(UCLEntry *entry, const UCLCode *code);
void uclEntrySetGid(UCLEntry *entry, const UCLGid *gid);

// ---- List record ----
void uclInit(UCLList *list);
void uclFree(UCLList *list);
UCLList *uclNew();
void uclDelete(UCLList **list);
uint32_t uclTestFlags(const UCLList *list, uint32_t mask);
void uclSetFlags(UCLList *list, uint32_t bits, int32_t mode);
int32_t uclGetCodeType(const UCLList *list);
int32_t uclGetGidType(const UCLList *list);
int32_t uclGetCodeSize(const UCLList *list);
int32_t uclGetVariantSize(const UCLList *list);
int32_t uclGetGidSize(const UCLList *list);
void uclSetCodeType(UCLList *list, int32_t type, int32_t size);
void uclSetVarCodeType(UCLList *list, int32_t size, int32_t variantSize);
void uclSetGidType(UCLList *list, int32_t type, int32_t size);
uint32_t uclGetCount(const UCLList *list);
UCLEntry *uclGetEntry(const UCLList *list, uint32_t index);
UCLCode *uclGetCode(const UCLList *list, uint32_t index);
UCLGid *uclGetGid(const UCLList *list, uint32_t index);
// 0 done, 1 out of memory, 3 null list.
int32_t uclSetCount(UCLList *list, uint32_t n);
int32_t uclResize(UCLList *list, uint32_t n);
void uclRewind(UCLList *list);
UCLEntry *uclNext(UCLList *list);
int32_t uclTruncate(UCLList *list);

// ---- Whole lists ----
// flags: 2 orders by glyph id, else by code; 1 then drops equal neighbours.
void uclSort(UCLList *list, uint32_t flags);
int32_t uclCopy(UCLList *destination, const UCLList *source);
int32_t uclCompare(const UCLList *a, const UCLList *b);
int32_t uclAppend(UCLList *destination, const UCLList *source);
int32_t uclMergeByGid(UCLList *list, const UCLList *other);
int32_t uclMapGids(UCLList *list, const UCLList *other);
int32_t uclSetGidCodes(UCLList *list, const UCLGid *gid, const uint32_t *numbers, uint32_t n);

// ---- Searches: an index, or -1 ----
int32_t uclFindCode(const UCLList *list, const UCLCode *code);
int32_t uclFindVariant(const UCLList *list, const UCLCode *code);
int32_t uclFindVarCode(const UCLList *list, const UCLCode *code);
int32_t uclFindGid(const UCLList *list, const UCLGid *gid, uint32_t start);
int32_t uclFindEntry(const UCLList *list, const UCLCode *code, const UCLGid *gid);
int32_t uclFindVariantEntry(const UCLList *list, const UCLCode *code, const UCLGid *gid);
int32_t uclFindVarEntry(const UCLList *list, const UCLCode *code, const UCLGid *gid);
int32_t uclBSearchCode(const UCLList *list, const UCLCode *code);
int32_t uclBSearchGid(const UCLList *list, const UCLGid *gid, uint32_t start);
int32_t uclLocateCode(const UCLList *list, const UCLCode *code, int32_t *before, int32_t *after);

// ---- Code lists, ordered by uclCodeCompareValue ----
void uclCodeListInit(UCLCodeList *list);
void uclCodeListFree(UCLCodeList *list);
UCLCodeList *uclCodeListNew();
void uclCodeListDelete(UCLCodeList **list);
uint32_t uclCodeListGetCount(const UCLCodeList *list);
UCLCode *uclCodeListGetCode(const UCLCodeList *list, uint32_t index);
int32_t uclCodeListFind(const UCLCodeList *list, const UCLCode *code);
int32_t uclCodeListBSearch(const UCLCodeList *list, const UCLCode *code);
UCLCode *uclCodeListAppend(UCLCodeList *list);
UCLCodeList *uclCodeListSort(UCLCodeList *list, uint32_t flags);
UCLCodeList *uclCodeListCopy(UCLCodeList *destination, const UCLCodeList *source);
UCLCodeList *uclCodeListUnion(UCLCodeList *list, const UCLCodeList *other);
UCLCodeList *uclCodeListIntersect(UCLCodeList *list, const UCLCodeList *other);
UCLCodeList *uclCodeListSubtract(UCLCodeList *list, const UCLCodeList *other);
int32_t uclCodeListCompare(const UCLCodeList *a, const UCLCodeList *b);

// ---- Dumps to standard output ----
void uclDump(const UCLList *list);
void uclCodeListDump(const UCLCodeList *list);
