// Building code-to-glyph lists from encoding-table columns: one walk over the
// rows, once to count and once to fill.
#include "fontfiles/codes/ucl_cha.h"

#include "outline/sid_table.h"
#include "outline/zyvmalloc.h"

#include <cstring>

namespace {

// Turns two columns of an encoding table into code-to-glyph entries by sending the same row walk
// over the table twice, first with count_row and then with fill_row. uclFillFromChaTable sizes the
// list from the first pass, and the second takes one entry per accepted row through the list's
// cursor. The other builders only prepare its arguments: a file becomes a table, keywords become
// column types, and a new list is made. Without a string table the stored names point into the
// encoding table, which must then outlive the list.
const ChaColomn *first_column(const ChaTable *table, int32_t type)
{
    if (!table->pChaColomn)
        return nullptr;
    for (int16_t c = 0; c < table->sNoOfKeys; ++c)
        if (table->pChaColomn[c].lType == type)
            return &table->pChaColomn[c];
    return nullptr;
}

// Returns 0 on each row so that the counting pass covers the whole table.
int32_t count_row(void *context, int32_t, const void *, int32_t, const void *)
{
    ++*static_cast<uint32_t *>(context);
    return 0;
}

// Context of the filling pass. uclChaWalk returns nothing, so out_of_memory is how a failed name
// copy reaches uclFillFromChaTable.
struct Filler {
    UCLList *list;
    sidtab *strings;
    bool out_of_memory;
};

// The name to store: the string table's copy when there is one.
const char *name_of(Filler *f, const void *cell)
{
    const char *text = static_cast<const char *>(cell);
    if (!f->strings)
        return text;
    const char *copy = sidtab_intern(f->strings, text);
    if (!copy)
        f->out_of_memory = true;
    return copy;
}

// The number of a set number cell.
uint32_t cell_number(int32_t storage, const void *cell)
{
    // Cells come from uclChaCell, which rejects negative numbers, so the cast to unsigned keeps
    // the value.
    if (storage == CHA_STORE_INT16)
        return static_cast<uint32_t>(*static_cast<const int16_t *>(cell));
    return static_cast<uint32_t>(*static_cast<const int32_t *>(cell));
}

// A side whose cell is not set keeps the blank state given by uclSetCount. In a UCL_ROWS_EITHER
// row with only a glyph, the code therefore stays UCLNoType.
int32_t fill_row(void *context, int32_t codeStorage, const void *code, int32_t glyphStorage,
                 const void *glyph)
{
    Filler *f = static_cast<Filler *>(context);
    // Moves the cursor one entry per accepted row, so entries keep the table's row order.
    UCLEntry *e = uclNext(f->list);
    if (!e)
        return 1;
    if (code && codeStorage == CHA_STORE_TEXT)
        uclCodeSetName(&e->code, name_of(f, code));
    else if (code)
        uclCodeSetNum(&e->code, cell_number(codeStorage, code));
    if (glyph && glyphStorage == CHA_STORE_TEXT)
        uclGidSetName(&e->gid, name_of(f, glyph));
    else if (glyph)
        uclGidSetNum(&e->gid, cell_number(glyphStorage, glyph));
    return f->out_of_memory ? 1 : 0;
}

void type_of_storage(int32_t storage, int32_t *type, int32_t *size)
{
    switch (storage) {
    case CHA_STORE_TEXT:
        *type = UCLNamType;
        *size = UCL_NAME_SIZE;
        break;
    case CHA_STORE_INT16:
        *type = UCLNumType;
        *size = 2;
        break;
    default:
        *type = UCLNumType;
        *size = 4;
        break;
    }
}

char *copy_text(const char *s)
{
    std::size_t n = std::strlen(s) + 1;
    // zyvmalloc takes a 32-bit size, so a longer text is refused before the cast could cut its
    // length.
    if (n > INT32_MAX)
        return nullptr;
    char *c = static_cast<char *>(zyvmalloc(static_cast<int32_t>(n)));
    if (c)
        std::memcpy(c, s, n);
    return c;
}

// Common exit of the builders: a non-zero status deletes the list, so a caller gets a list only
// together with 0. The pointer returned after a failure is the one uclDelete has cleared.
UCLList *give(UCLList *list, int32_t st, int32_t *status)
{
    if (status)
        *status = st;
    if (st)
        uclDelete(&list);
    return list;
}

}  // namespace

// Null or empty text and negative numbers count as not set: -1 gives null, while 0 gives its
// address. The row must lie below the column's entry count, as it does in uclChaWalk.
const void *uclChaCell(const void *values, int32_t row, int32_t storage)
{
    if (!values || row < 0)
        return nullptr;
    switch (storage) {
    case CHA_STORE_TEXT: {
        const char *s = static_cast<char *const *>(values)[row];
        return s && *s ? s : nullptr;
    }
    case CHA_STORE_INT16: {
        const int16_t *v = &static_cast<const int16_t *>(values)[row];
        return *v >= 0 ? v : nullptr;
    }
    default: {
        const int32_t *v = &static_cast<const int32_t *>(values)[row];
        return *v >= 0 ? v : nullptr;
    }
    }
}

// If either column is missing, the walk ends without calling row, so uclFillFromChaTable then
// builds an empty list and still returns 0. When a type occurs in several columns, the first one
// is used.
void uclChaWalk(const ChaTable *table, int32_t codeType, int32_t glyphType, int32_t mode,
                void *context, UCLChaRowFn row)
{
    if (!table || !row || codeType < 0 || glyphType < 0)
        return;
    const ChaColomn *code = first_column(table, codeType);
    const ChaColomn *glyph = first_column(table, glyphType);
    if (!code || !glyph)
        return;
    int32_t cs = chaGetKeyStorage(*table, codeType);
    int32_t gs = chaGetKeyStorage(*table, glyphType);
    for (int32_t r = 0; r < table->lNoOfEntries; ++r) {
        const void *c = uclChaCell(code->pValues, r, cs);
        const void *g = uclChaCell(glyph->pValues, r, gs);
        bool take;
        switch (mode) {
        case UCL_ROWS_BOTH:
            take = c && g;
            break;
        case UCL_ROWS_CODE:
            take = c != nullptr;
            break;
        case UCL_ROWS_GLYPH:
            take = g != nullptr;
            break;
        default:
            take = c || g;
            break;
        }
        // Rows that the mode rejects never reach the callback, so a non-zero result can only come
        // from an accepted row.
        if (take && row(context, cs, c, gs, g) != 0)
            return;
    }
}

// Decides the UCL_CHAR_CODES flag of a filled list. CHA_UNINUM (11) gives 1, while CHA_PSNAME (4)
// and CHA_GLYIND (19) give 0.
int32_t uclIsCharCodeKey(int32_t type)
{
    switch (type) {
    case 3: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 15: case 16:
    case 17: case 18: case 20: case 21: case 30: case 31: case 32: case 33: case 35:
    case 39: case 40: case 41: case 65:
        return 1;
    default:
        return 0;
    }
}

int32_t uclFillFromChaTable(UCLList *list, const ChaTable *table, int32_t codeType,
                            int32_t glyphType, int32_t mode, sidtab *strings)
{
    if (!list || !table)
        return 3;
    // Releases the old entries and resets types, flags and cursor, so nothing of an earlier fill
    // survives, even when this one fails.
    uclFree(list);
    uint32_t rows = 0;
    uclChaWalk(table, codeType, glyphType, mode, &rows, count_row);
    int32_t st = uclSetCount(list, rows);
    if (st)
        return st;
    uclRewind(list);
    Filler f{list, strings, false};
    uclChaWalk(table, codeType, glyphType, mode, &f, fill_row);
    // A failed name copy stops the walk midway, so the partly filled list is emptied instead of
    // being delivered.
    if (f.out_of_memory) {
        uclFree(list);
        return 1;
    }
    // Cuts the list to the entries actually taken and puts the cursor back to 0 for the caller.
    uclTruncate(list);

    int32_t type, size;
    type_of_storage(chaGetKeyStorage(ChaTable{}, codeType), &type, &size);
    uclSetCodeType(list, type, size);
    type_of_storage(chaGetKeyStorage(ChaTable{}, glyphType), &type, &size);
    uclSetGidType(list, type, size);
    uclSetFlags(list, UCL_FILLED, 1);
    uclSetFlags(list, UCL_CHAR_CODES, uclIsCharCodeKey(codeType) ? 1 : 0);
    return 0;
}

UCLList *uclFillFromCha(const ChaTable *table, int32_t codeType, int32_t glyphType, int32_t mode,
                        sidtab *strings, int32_t *status)
{
    UCLList *list = uclNew();
    if (!list)
        return give(nullptr, 1, status);
    return give(list, uclFillFromChaTable(list, table, codeType, glyphType, mode, strings),
                status);
}

UCLList *uclFillFromChaKeys(const ChaTable *table, const char *codeKey, const char *glyphKey,
                            int32_t mode, sidtab *strings, int32_t *status)
{
    if (!table || !codeKey || !glyphKey)
        return give(nullptr, 3, status);
    char *code = copy_text(codeKey);
    char *glyph = copy_text(glyphKey);
    UCLList *list = nullptr;
    // Starts as out of memory, which is what remains if either key copy fails. It becomes 3 once
    // both copies exist and is then overwritten by uclFillFromCha.
    int32_t st = 1;
    if (code && glyph) {
        int32_t ct = chaGetKeyTypeP(table, code);
        int32_t gt = chaGetKeyTypeP(table, glyph);
        st = 3;
        if (ct >= 0 && gt >= 0)
            list = uclFillFromCha(table, ct, gt, mode, strings, &st);
    }
    free_and_null(&code);
    free_and_null(&glyph);
    return give(list, st, status);
}

UCLList *uclFillFromChaFile(const char *path, const char *codeKey, const char *glyphKey,
                            int32_t mode, sidtab *strings, int32_t *status)
{
    if (!path || !codeKey || !glyphKey)
        return give(nullptr, 3, status);
    ChaTable table;
    // Must come before anything that can fail, because chaFreeTable below runs on every path, even
    // when no table was read.
    chaInitTable(&table);
    char *name = copy_text(path);
    UCLList *list = nullptr;
    int32_t st = 1;
    if (name) {
        // Each read failure becomes 3, including CHA_NO_MEMORY.
        st = chaReadTable(name, &table) == CHA_OK ? 0 : 3;
        // Names taken without a string table would point into the table released below, so text
        // columns are refused before a list is built.
        if (st == 0 && !strings &&
            (chaGetKeyStorage(table, chaGetKeyType(table, codeKey)) == CHA_STORE_TEXT ||
             chaGetKeyStorage(table, chaGetKeyType(table, glyphKey)) == CHA_STORE_TEXT))
            st = 3;
        if (st == 0)
            list = uclFillFromChaKeys(&table, codeKey, glyphKey, mode, strings, &st);
    }
    chaFreeTable(&table);
    free_and_null(&name);
    return give(list, st, status);
}
