// Code-to-glyph lists built from two columns of an encoding table: one gives
// the codes, the other the glyph ids, row by row.
#pragma once

#include "fontfiles/codes/cha_table.h"
#include "fontfiles/codes/ucl_list.h"

#include <cstdint>

struct sidtab;

// Selection modes: which rows make entries.
enum {
    UCL_ROWS_BOTH = 0,   // code and glyph cell set
    UCL_ROWS_CODE = 1,   // code cell set
    UCL_ROWS_GLYPH = 2,  // glyph cell set
    UCL_ROWS_EITHER = 3  // (any other value) at least one set
};

// Returns 0 to go on, anything else to stop the walk.
typedef int32_t (*UCLChaRowFn)(void *context, int32_t codeStorage, const void *code,
                               int32_t glyphStorage, const void *glyph);

// The set cell of a column (the text itself, or the address of the number);
// null when not set.
const void *uclChaCell(const void *values, int32_t row, int32_t storage);
void uclChaWalk(const ChaTable *table, int32_t codeType, int32_t glyphType, int32_t mode,
                void *context, UCLChaRowFn row);
int32_t uclIsCharCodeKey(int32_t type);

// 0 built, 1 out of memory, 3 null argument, missing keyword or unreadable
// file.  With a string table every name is its copy there; without one the
// names point into the encoding table.
int32_t uclFillFromChaTable(UCLList *list, const ChaTable *table, int32_t codeType,
                            int32_t glyphType, int32_t mode, sidtab *strings);
UCLList *uclFillFromCha(const ChaTable *table, int32_t codeType, int32_t glyphType, int32_t mode,
                        sidtab *strings, int32_t *status);
UCLList *uclFillFromChaKeys(const ChaTable *table, const char *codeKey, const char *glyphKey,
                            int32_t mode, sidtab *strings, int32_t *status);
// The table read here is released before returning: names need a string
// table, so a text column without one is refused with 3.
UCLList *uclFillFromChaFile(const char *path, const char *codeKey, const char *glyphKey,
                            int32_t mode, sidtab *strings, int32_t *status);
