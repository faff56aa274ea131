// The code-to-glyph list record: fields, growth and iteration, sorting,
// copying, comparing, appending and the glyph-wise merges.
#include "fontfiles/codes/ucl_internal.h"

#include "outline/zyvmalloc.h"

#include <cstdlib>

namespace {

// Owns a growable array of code-to-glyph entries together with its types, sizes, flags and a
// cursor. Changes of length and sorts run on a dyna view of the array, and ucl_entries_store then
// writes count and pointer back, since the array may have moved. uclRewind, uclNext and
// uclTruncate form a filling sequence: reserve, take entries, cut off the rest. The glyph-wise
// merges rely on entries sorted by glyph and restore that order before they finish.
void entry_init_free(void *element, int what)
{
    if (what != 0)
        return;
    UCLEntry *e = static_cast<UCLEntry *>(element);
    uclCodeInit(&e->code, UCLNoType);
    uclGidInit(&e->gid, UCLNoType);
}

// Adds n blank entries at the end; old is the count before.
int32_t grow_by(UCLList *list, uint32_t n, uint32_t *old)
{
    *old = list->count;
    // Tests the room left instead of the sum, which would wrap around in 32 bits.
    if (n > UINT32_MAX - *old)
        return 1;
    return uclSetCount(list, *old + n);
}

}  // namespace

// ---- Shared with the other list files ----

int ucl_entry_cmp(const void *a, const void *b)
{
    return uclEntryCompare(static_cast<const UCLEntry *>(a), static_cast<const UCLEntry *>(b));
}

int ucl_entry_gid_cmp(const void *a, const void *b)
{
    return uclEntryCompareByGid(static_cast<const UCLEntry *>(a), static_cast<const UCLEntry *>(b));
}

// Ignores variants and glyphs, so entries that differ only in those are equal to a search with
// this order.
int ucl_entry_code_value_cmp(const void *a, const void *b)
{
    return uclCodeCompareValue(&static_cast<const UCLEntry *>(a)->code,
                               &static_cast<const UCLEntry *>(b)->code);
}

int ucl_entry_gid_only_cmp(const void *a, const void *b)
{
    return uclGidCompare(&static_cast<const UCLEntry *>(a)->gid,
                         &static_cast<const UCLEntry *>(b)->gid);
}

// The view shares the list's array. After an operation that can move or resize it, the list's own
// fields are out of date until ucl_entries_store runs.
dyna *ucl_entries_view(const UCLList *list, dyna_compare_fn compare, dyna *view)
{
    return dyna_init(list ? list->count : 0, list ? list->entries : nullptr, sizeof(UCLEntry),
                     nullptr, compare, entry_init_free, nullptr, view);
}

bool ucl_entries_store(UCLList *list, const dyna *view)
{
    if (view->count > UINT32_MAX)
        return false;
    list->count = static_cast<uint32_t>(view->count);
    list->entries = static_cast<UCLEntry *>(view->data);
    // After a shrink the cursor may lie past the end. Pulling it back means that entries added
    // later are not skipped by uclNext.
    if (list->cursor > list->count)
        list->cursor = list->count;
    return true;
}

int32_t ucl_status(int dyna_status)
{
    if (dyna_status == 0)
        return 0;
    return dyna_status == DYNA_NO_MEMORY ? 1 : 3;
}

// ---- Record ----

void uclInit(UCLList *list)
{
    if (!list)
        return;
    *list = UCLList{};
    list->ctype = UCLNoType;
    list->gtype = UCLNoType;
}

void uclFree(UCLList *list)
{
    if (!list)
        return;
    // Releases the array but not the names, which belong to the string table or the encoding
    // table. The reset afterwards leaves an empty list that can be filled again.
    std::free(list->entries);
    uclInit(list);
}

UCLList *uclNew()
{
    UCLList *list = static_cast<UCLList *>(zyvmalloc(sizeof(UCLList)));
    // uclInit accepts null, so a failed allocation simply comes back as null.
    uclInit(list);
    return list;
}

void uclDelete(UCLList **list)
{
    if (!list || !*list)
        return;
    uclFree(*list);
    free_and_null(list);
}

uint32_t uclTestFlags(const UCLList *list, uint32_t mask)
{
    return list ? list->flags & mask : 0;
}

// Mode 0 clears the bits, 1 sets them and any other value replaces all flags. With flags 5 and
// bits 1, the results are 4, 5 and 1.
void uclSetFlags(UCLList *list, uint32_t bits, int32_t mode)
{
    if (!list)
        return;
    if (mode == 0)
        list->flags &= ~bits;
    else if (mode == 1)
        list->flags |= bits;
    else
        list->flags = bits;
}

int32_t uclGetCodeType(const UCLList *list)
{
    return list ? list->ctype : UCLNoType;
}

int32_t uclGetGidType(const UCLList *list)
{
    return list ? list->gtype : UCLNoType;
}

int32_t uclGetCodeSize(const UCLList *list)
{
    return list ? list->csize : 0;
}

int32_t uclGetVariantSize(const UCLList *list)
{
    return list ? list->vsize : 0;
}

int32_t uclGetGidSize(const UCLList *list)
{
    return list ? list->gsize : 0;
}

// Only describes the list as a whole; the entries keep their own types. The variant size goes to
// 0, so uclSetVarCodeType is the call for codes with variants.
void uclSetCodeType(UCLList *list, int32_t type, int32_t size)
{
    if (!list)
        return;
    list->ctype = type;
    list->csize = size;
    list->vsize = 0;
}

void uclSetVarCodeType(UCLList *list, int32_t size, int32_t variantSize)
{
    if (!list)
        return;
    list->ctype = UCLVarType;
    list->csize = size;
    list->vsize = variantSize;
}

void uclSetGidType(UCLList *list, int32_t type, int32_t size)
{
    if (!list)
        return;
    list->gtype = type;
    list->gsize = size;
}

uint32_t uclGetCount(const UCLList *list)
{
    return list ? list->count : 0;
}

// The pointer leads into the array and can become invalid when the list grows or shrinks.
UCLEntry *uclGetEntry(const UCLList *list, uint32_t index)
{
    return list && list->entries && index < list->count ? &list->entries[index] : nullptr;
}

UCLCode *uclGetCode(const UCLList *list, uint32_t index)
{
    return uclEntryCode(uclGetEntry(list, index));
}

UCLGid *uclGetGid(const UCLList *list, uint32_t index)
{
    return uclEntryGid(uclGetEntry(list, index));
}

int32_t uclSetCount(UCLList *list, uint32_t n)
{
    if (!list)
        return 3;
    dyna v;
    ucl_entries_view(list, ucl_entry_cmp, &v);
    int st = 0;
    // Going from 3 to 5 inserts two blank entries at the end; going from 5 to 3 deletes two from
    // index 3 on. An equal count changes nothing.
    if (n > list->count)
        st = dyna_splice(&v, v.count, static_cast<dyna_ssize_t>(n - list->count));
    else if (n < list->count)
        st = dyna_delete(&v, n, static_cast<dyna_ssize_t>(list->count - n));
    // Returns before the view is stored, so the list's count and pointer stay as they were.
    if (st)
        return ucl_status(st);
    ucl_entries_store(list, &v);
    return 0;
}

int32_t uclResize(UCLList *list, uint32_t n)
{
    int32_t st = uclSetCount(list, n);
    if (list)
        list->cursor = 0;
    return st;
}

void uclRewind(UCLList *list)
{
    if (list)
        list->cursor = 0;
}

// At the end it returns null and leaves the cursor alone, so further calls also give null until
// the list grows or is rewound.
UCLEntry *uclNext(UCLList *list)
{
    UCLEntry *e = uclGetEntry(list, list ? list->cursor : 0);
    if (e)
        ++list->cursor;
    return e;
}

int32_t uclTruncate(UCLList *list)
{
    if (!list)
        return 3;
    // Keeps the entries passed by uclNext: with ten entries and seven taken, seven remain.
    // Directly after uclRewind this would empty the list.
    int32_t st = uclSetCount(list, list->cursor);
    list->cursor = 0;
    return st;
}

// ---- Whole lists ----

void uclSort(UCLList *list, uint32_t flags)
{
    if (!list)
        return;
    dyna v;
    // Bit 2 puts the glyph first and bit 1 drops duplicates, so 3 does both. Either order covers
    // code and glyph, so only entries equal in both are merged.
    ucl_entries_view(list, (flags & 2) ? ucl_entry_gid_cmp : ucl_entry_cmp, &v);
    if (flags & 1)
        dyna_sort_unique(&v, nullptr);
    else
        dyna_sort(&v, nullptr);
    ucl_entries_store(list, &v);
}

int32_t uclCopy(UCLList *destination, const UCLList *source)
{
    if (!destination)
        return 3;
    if (destination == source)
        return 0;
    // Frees the old contents first, so a null source leaves an empty destination and counts as
    // success.
    uclFree(destination);
    if (!source)
        return 0;
    *destination = *source;
    // The record copy also took over the source's array pointer. It must be cleared before the
    // entries are copied, or two lists would own and free the same array.
    destination->count = 0;
    destination->entries = nullptr;
    dyna src, dst;
    ucl_entries_view(source, ucl_entry_cmp, &src);
    ucl_entries_view(destination, ucl_entry_cmp, &dst);
    int st = dyna_assign(&dst, &src, 2);
    if (st) {
        destination->cursor = 0;
        return ucl_status(st);
    }
    ucl_entries_store(destination, &dst);
    // The copy resumes iteration where the source stands.
    destination->cursor = source->cursor;
    return 0;
}

// Returns 0 only for lists with the same fields and the same entries in the same order. The cursor
// is not compared, and a null list always gives 1.
int32_t uclCompare(const UCLList *a, const UCLList *b)
{
    if (!a || !b)
        return 1;
    if (a->flags != b->flags || a->ctype != b->ctype || a->gtype != b->gtype ||
        a->csize != b->csize || a->vsize != b->vsize || a->gsize != b->gsize ||
        a->count != b->count)
        return 1;
    for (uint32_t i = 0; i < a->count; ++i)
        if (uclEntryCompare(&a->entries[i], &b->entries[i]) != 0)
            return 1;
    return 0;
}

int32_t uclAppend(UCLList *destination, const UCLList *source)
{
    if (!destination || !source)
        return 3;
    // Leaving early also protects the destination's types, which an unfilled or empty source would
    // otherwise change.
    if (!(source->flags & UCL_FILLED) || source->count == 0)
        return 0;
    if (source->count > UINT32_MAX - destination->count)
        return 1;
    dyna dst, src;
    ucl_entries_view(destination, ucl_entry_cmp, &dst);
    ucl_entries_view(source, ucl_entry_cmp, &src);
    // The source may be the destination itself: its count is taken first.
    int st = dyna_insert_copy(&dst, dst.count, &src, 0, src.count);
    if (st)
        return ucl_status(st);
    if (!ucl_entries_store(destination, &dst))
        return 3;
    // A list of mixed kinds has no common type. Appending named codes to numeric ones sets ctype
    // to UCLNoType and clears its sizes, while each entry keeps its own type.
    if (destination->flags & UCL_FILLED) {
        if (destination->ctype != source->ctype) {
            destination->ctype = UCLNoType;
            destination->csize = 0;
            destination->vsize = 0;
        }
        if (destination->gtype != source->gtype) {
            destination->gtype = UCLNoType;
            destination->gsize = 0;
        }
    } else {
        destination->flags = source->flags;
        destination->ctype = source->ctype;
        destination->gtype = source->gtype;
        destination->csize = source->csize;
        destination->vsize = source->vsize;
        destination->gsize = source->gsize;
    }
    return 0;
}

// Entries of other replace those of list that have the same glyph. Both lists must be sorted by
// glyph, because the matching walks them side by side.
int32_t uclMergeByGid(UCLList *list, const UCLList *other)
{
    if (!list || !other || other->count == 0)
        return 0;
    if (list == other) {
        // The other's entries must stay as they are while the list changes.
        UCLList copy;
        uclInit(&copy);
        int32_t st = uclCopy(&copy, other);
        if (st == 0)
            st = uclMergeByGid(list, &copy);
        uclFree(&copy);
        return st;
    }
    uint32_t n = other->count;
    uint32_t old;
    // Grows the list before marking anything, so running out of memory leaves the old mappings
    // intact. The entries are addressed only afterwards, since growth may move the array.
    int32_t st = grow_by(list, n, &old);
    if (st)
        return st;
    // Entries of the list whose glyph the other maps are dropped.
    uint32_t i = 0, j = 0;
    while (i < old && j < n) {
        // With glyphs 1, 3, 5 in the list and 3, 4 in the other, 1 is passed, 3 is marked, and 5
        // moves j past 3 and 4. On a match j stays, so several entries with the same glyph are all
        // marked.
        int c = uclGidCompare(&list->entries[i].gid, &other->entries[j].gid);
        if (c < 0) {
            ++i;
        } else if (c == 0) {
            uclGidInit(&list->entries[i].gid, UCLNoType);
            ++i;
        } else {
            ++j;
        }
    }
    for (j = 0; j < n; ++j)
        list->entries[old + j] = other->entries[j];
    // Sorts by glyph and drops duplicates. The marked entries have type UCLNoType, which ranks
    // last, so they gather at the end.
    uclSort(list, 3);
    uint32_t keep = list->count;
    // Trims that tail. In the example the glyphs 1, 3, 4, 5 remain, with 3 now coming from the
    // other list. Entries that had no glyph before the merge go too.
    while (keep > 0 && list->entries[keep - 1].gid.type == UCLNoType)
        --keep;
    return uclSetCount(list, keep);
}

// Chains two mappings by looking up each glyph id as a code in other. If an entry maps 0x41 to
// glyph 7 and other maps code 7 to glyph 12, the entry then maps 0x41 to 12. Entries keep their
// places, so an earlier order by glyph may no longer hold.
int32_t uclMapGids(UCLList *list, const UCLList *other)
{
    if (!list || !other)
        return 0;
    for (uint32_t i = 0; i < list->count; ++i) {
        UCLEntry *e = &list->entries[i];
        UCLCode code;
        uclCodeInit(&code, UCLNoType);
        if (e->gid.type == UCLNumType)
            uclCodeSetNum(&code, e->gid.value.num);
        else if (e->gid.type == UCLNamType)
            uclCodeSetName(&code, e->gid.value.name);
        else
            code.type = e->gid.type;
        // The binary search needs other ordered by code. An id it does not find leaves the entry
        // with its code but without a glyph.
        int32_t k = uclBSearchCode(other, &code);
        if (k >= 0)
            e->gid = other->entries[k].gid;
        else
            uclGidInit(&e->gid, UCLNoType);
    }
    return 0;
}

// Replaces all codes of one glyph by the given numbers; n = 0 just removes them. The list must be
// sorted by glyph for the search.
int32_t uclSetGidCodes(UCLList *list, const UCLGid *gid, const uint32_t *numbers, uint32_t n)
{
    if (!list || !gid || (!numbers && n != 0))
        return 0;
    UCLGid g = *gid;  // the glyph id may live in the list itself
    int32_t first = uclBSearchGid(list, &g, 0);
    uint32_t run = 0;
    // Counts forward only, so first has to be the lowest index of the glyph's run.
    if (first >= 0)
        while (static_cast<uint32_t>(first) + run < list->count &&
               uclGidCompare(&list->entries[first + run].gid, &g) == 0)
            ++run;
    uint32_t old;
    // The new entries are added before the old ones go, so a failed growth keeps the old codes.
    // With 6 entries, a run of 2 at index 2 and 3 numbers, the list grows to 9, fills 6 to 8, then
    // deletes 2 and 3, leaving 7.
    int32_t st = grow_by(list, n, &old);
    if (st)
        return st;
    for (uint32_t k = 0; k < n; ++k) {
        uclCodeSetNum(&list->entries[old + k].code, numbers[k]);
        uclEntrySetGid(&list->entries[old + k], &g);
    }
    // The old run goes as a whole, so no other entry is cut in its place.
    if (run) {
        dyna v;
        ucl_entries_view(list, ucl_entry_gid_cmp, &v);
        st = ucl_status(dyna_delete(&v, static_cast<dyna_size_t>(first), run));
        ucl_entries_store(list, &v);
    }
    // Moves the appended entries to their glyph's place and reduces a number given twice to one
    // entry.
    uclSort(list, 3);
    return st;
}
