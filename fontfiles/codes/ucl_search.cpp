// Searches of the code-to-glyph lists: linear ones by code, variant, glyph
// or entry, binary ones over sorted lists, and the neighbours of a code.
#include "fontfiles/codes/ucl_internal.h"

namespace {

typedef int (*code_order)(const UCLCode *, const UCLCode *);

// Returns the first index whose entry passes both tests. A null code or a null gid drops its test,
// so the same loop serves searches by code alone and by code with glyph.
int32_t find_linear(const UCLList *list, const UCLCode *code, code_order order,
                    const UCLGid *gid)
{
    // The result is an int32_t, so the scan ends before an index that would not fit.
    for (uint32_t i = 0; i < list->count && i <= INT32_MAX; ++i) {
        const UCLEntry &e = list->entries[i];
        if ((!code || order(&e.code, code) == 0) && (!gid || uclGidCompare(&e.gid, gid) == 0))
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Binary search from start, then back to the first equal entry not before
// start.
int32_t bsearch_first(const UCLList *list, uint32_t start, const UCLEntry *key,
                      dyna_compare_fn compare)
{
    if (!list->entries || start >= list->count)
        return -1;
    // The views cover the list's own array, not a copy, which is what lets the hit below be turned
    // into an index by pointer subtraction.
    dyna all, part;
    ucl_entries_view(list, compare, &all);
    dyna_view(&all, start, static_cast<dyna_ssize_t>(list->count - start), &part);
    void *hit = dyna_bsearch(&part, key, nullptr);
    if (!hit)
        return -1;
    uint32_t i = static_cast<uint32_t>(static_cast<UCLEntry *>(hit) - list->entries);
    // The hit is not taken to be the first of a run of equal entries. With start 2, entries 3 to 5
    // equal and a hit at 5, the loop steps back to 3; a run that reaches below start is cut off at
    // start.
    while (i > start && compare(&list->entries[i - 1], key) == 0)
        --i;
    return i <= INT32_MAX ? static_cast<int32_t>(i) : -1;
}

}  // namespace

// A code whose type differs from the list's code type gets -1 without a scan.
int32_t uclFindCode(const UCLList *list, const UCLCode *code)
{
    if (!list || !code || list->ctype != code->type)
        return -1;
    return find_linear(list, code, uclCodeCompareValue, nullptr);
}

int32_t uclFindVariant(const UCLList *list, const UCLCode *code)
{
    if (!list || !code || list->ctype != UCLVarType || code->type != UCLVarType)
        return -1;
    return find_linear(list, code, uclCodeCompareVariant, nullptr);
}

int32_t uclFindVarCode(const UCLList *list, const UCLCode *code)
{
    if (!list || !code || list->ctype != UCLVarType || code->type != UCLVarType)
        return -1;
    return find_linear(list, code, uclCodeCompare, nullptr);
}

// To visit each entry of one glyph, pass the last result plus one as start until -1 comes back.
int32_t uclFindGid(const UCLList *list, const UCLGid *gid, uint32_t start)
{
    if (!list || !gid || list->gtype != gid->type)
        return -1;
    for (uint32_t i = start; i < list->count && i <= INT32_MAX; ++i)
        if (uclGidCompare(&list->entries[i].gid, gid) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t uclFindEntry(const UCLList *list, const UCLCode *code, const UCLGid *gid)
{
    if (!list || !code || !gid || list->ctype != code->type || list->gtype != gid->type)
        return -1;
    return find_linear(list, code, uclCodeCompareValue, gid);
}

int32_t uclFindVariantEntry(const UCLList *list, const UCLCode *code, const UCLGid *gid)
{
    if (!list || !code || !gid || list->ctype != UCLVarType || code->type != UCLVarType ||
        list->gtype != gid->type)
        return -1;
    return find_linear(list, code, uclCodeCompareVariant, gid);
}

int32_t uclFindVarEntry(const UCLList *list, const UCLCode *code, const UCLGid *gid)
{
    if (!list || !code || !gid || list->ctype != UCLVarType || code->type != UCLVarType ||
        list->gtype != gid->type)
        return -1;
    return find_linear(list, code, uclCodeCompare, gid);
}

// The list must already be sorted in the order of ucl_entry_code_value_cmp. Unlike uclFindCode,
// there is no type check before the search.
int32_t uclBSearchCode(const UCLList *list, const UCLCode *code)
{
    if (!list || !code)
        return -1;
    UCLEntry key;
    key.code = *code;
    uclGidInit(&key.gid, UCLNoType);
    return bsearch_first(list, 0, &key, ucl_entry_code_value_cmp);
}

// Needs the entries from start on sorted in the order of ucl_entry_gid_only_cmp. After a hit at 3,
// start 4 finds the next equal entry or gives -1.
int32_t uclBSearchGid(const UCLList *list, const UCLGid *gid, uint32_t start)
{
    if (!list || !gid)
        return -1;
    UCLEntry key;
    uclCodeInit(&key.code, UCLNoType);
    key.gid = *gid;
    return bsearch_first(list, start, &key, ucl_entry_gid_only_cmp);
}

// Expects ascending codes, because the scan stops at the first larger one. Among 10, 20, 30, the
// code 25 returns -1 with before 1 and after 2, and the code 5 gives before -1 and after 0.
int32_t uclLocateCode(const UCLList *list, const UCLCode *code, int32_t *before, int32_t *after)
{
    int32_t b = -1, a = -1, found = -1;
    if (list && code && list->count > 0 && list->entries) {
        uint32_t i = 0;
        for (; i < list->count && i <= INT32_MAX; ++i) {
            int c = uclCodeCompareValue(&list->entries[i].code, code);
            if (c < 0)
                continue;
            if (i > 0)
                b = static_cast<int32_t>(i) - 1;
            if (c == 0) {
                if (found < 0)
                    found = static_cast<int32_t>(i);
                continue;
            }
            a = static_cast<int32_t>(i);
            break;
        }
        // With no equal and no larger code, all codes are smaller, so the last entry is the
        // neighbour: 40 among 10, 20, 30 gives before 2.
        if (found < 0 && a < 0)
            b = static_cast<int32_t>(list->count - 1);
    }
    if (before)
        *before = b;
    if (after)
        *after = a;
    return found;
}
