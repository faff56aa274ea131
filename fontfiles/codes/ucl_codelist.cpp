// Plain lists of codes ordered by code value: growth, sorting, searching and
// the set operations, all through the dynamic arrays.
#include "fontfiles/codes/ucl_internal.h"

#include "outline/zyvmalloc.h"

#include <cstdlib>

namespace {

// Keeps a growable array of codes by wrapping its count and pointer in a dyna view for each
// operation and writing the view back after a change. ucl_code_list_access does both directions
// for the nested-array calls. Sorting, searching and the set operations all use
// ucl_code_value_cmp, which ignores variants, so two UCLVarType codes that differ only in variant
// count as the same. uclCodeListBSearch needs a list already sorted in that order.
void code_init_free(void *element, int what)
{
    if (what == 0)
        uclCodeInit(static_cast<UCLCode *>(element), UCLNoType);
}

// The view shares the list's array and copies nothing. A null list gives an empty view, which lets
// uclCodeListCopy treat a null source as an empty one.
dyna *codes_view(const UCLCodeList *list, dyna *view)
{
    return dyna_init(list ? list->count : 0, list ? list->codes : nullptr, sizeof(UCLCode), nullptr,
                     ucl_code_value_cmp, code_init_free, nullptr, view);
}

}  // namespace

int ucl_code_value_cmp(const void *a, const void *b)
{
    return uclCodeCompareValue(static_cast<const UCLCode *>(a), static_cast<const UCLCode *>(b));
}

// DYNA_STORE writes the view back to the list, DYNA_RAW gives an empty view without reading the
// list's fields, and otherwise the view shows the current codes. A list holds one array, so only
// index 0 is accepted.
dyna *ucl_code_list_access(void *element, dyna_size_t index, dyna *view, int flags)
{
    if (!element || !view || index != 0)
        return nullptr;
    UCLCodeList *list = static_cast<UCLCodeList *>(element);
    if (flags & DYNA_STORE) {
        // The list counts in 32 bits, so a larger view is refused before either field changes.
        if (view->count > UINT32_MAX)
            return nullptr;
        list->count = static_cast<uint32_t>(view->count);
        list->codes = static_cast<UCLCode *>(view->data);
        return view;
    }
    if (flags & DYNA_RAW)
        return codes_view(nullptr, view);
    return codes_view(list, view);
}

void uclCodeListInit(UCLCodeList *list)
{
    if (!list)
        return;
    list->count = 0;
    list->codes = nullptr;
}

void uclCodeListFree(UCLCodeList *list)
{
    if (!list)
        return;
    // Frees the array only. The names its codes point to belong to someone else.
    std::free(list->codes);
    uclCodeListInit(list);
}

UCLCodeList *uclCodeListNew()
{
    return static_cast<UCLCodeList *>(zyvmalloc(sizeof(UCLCodeList)));
}

void uclCodeListDelete(UCLCodeList **list)
{
    if (!list || !*list)
        return;
    uclCodeListFree(*list);
    free_and_null(list);
}

uint32_t uclCodeListGetCount(const UCLCodeList *list)
{
    return list ? list->count : 0;
}

UCLCode *uclCodeListGetCode(const UCLCodeList *list, uint32_t index)
{
    return list && list->codes && index < list->count ? &list->codes[index] : nullptr;
}

int32_t uclCodeListFind(const UCLCodeList *list, const UCLCode *code)
{
    if (!list || !code)
        return -1;
    dyna v;
    void *hit = dyna_find(codes_view(list, &v), 0, code, nullptr);
    // The distance from the start of the array is the index: a hit at &codes[3] gives 3.
    return hit ? static_cast<int32_t>(static_cast<UCLCode *>(hit) - list->codes) : -1;
}

int32_t uclCodeListBSearch(const UCLCodeList *list, const UCLCode *code)
{
    if (!list || !code)
        return -1;
    dyna v;
    void *hit = dyna_bsearch(codes_view(list, &v), code, nullptr);
    return hit ? static_cast<int32_t>(static_cast<UCLCode *>(hit) - list->codes) : -1;
}

UCLCode *uclCodeListAppend(UCLCodeList *list)
{
    if (!list || list->count == UINT32_MAX)
        return nullptr;
    if (dyna_sub_append(list, 0, ucl_code_list_access, nullptr) != 0)
        return nullptr;
    // Points into the array, so a later append or sort can make it invalid.
    return &list->codes[list->count - 1];
}

UCLCodeList *uclCodeListSort(UCLCodeList *list, uint32_t flags)
{
    if (!list)
        return nullptr;
    if (flags & 1)
        dyna_sub_sort_unique(list, 0, ucl_code_list_access, nullptr);
    else
        dyna_sub_sort(list, 0, ucl_code_list_access, nullptr);
    return list;
}

UCLCodeList *uclCodeListCopy(UCLCodeList *destination, const UCLCodeList *source)
{
    if (!destination)
        return nullptr;
    // Copying a list onto itself must stop here, because the next step would free the source's
    // codes.
    if (destination == source)
        return destination;
    uclCodeListFree(destination);
    dyna src, dst;
    codes_view(source, &src);
    codes_view(destination, &dst);
    // On failure the destination stays empty, its old codes having been freed already.
    if (dyna_assign(&dst, &src, 2) != 0)
        return nullptr;
    ucl_code_list_access(destination, 0, &dst, DYNA_STORE);
    return destination;
}

UCLCodeList *uclCodeListUnion(UCLCodeList *list, const UCLCodeList *other)
{
    if (!list)
        return nullptr;
    // Checks the largest possible union, in which no code is shared, before the 32-bit count could
    // overflow.
    if (list->count > UINT32_MAX - uclCodeListGetCount(other))
        return nullptr;
    UCLCodeList empty{0, nullptr};
    int st = dyna_sub_union(list, other ? other : &empty, 0, ucl_code_list_access, nullptr);
    return st ? nullptr : list;
}

UCLCodeList *uclCodeListIntersect(UCLCodeList *list, const UCLCodeList *other)
{
    // A null other list is a failure here, whereas uclCodeListUnion takes it as empty.
    if (!list || !other)
        return nullptr;
    return dyna_sub_intersect(list, other, 0, ucl_code_list_access) ? nullptr : list;
}

UCLCodeList *uclCodeListSubtract(UCLCodeList *list, const UCLCodeList *other)
{
    if (!list || !other)
        return nullptr;
    return dyna_sub_subtract(list, other, 0, ucl_code_list_access) ? nullptr : list;
}

// Tells equal (0) from different (1) and gives no order. Codes are compared by position, so the
// same codes in another order differ, and two null lists also give 1.
int32_t uclCodeListCompare(const UCLCodeList *a, const UCLCodeList *b)
{
    if (!a || !b || a->count != b->count)
        return 1;
    for (uint32_t i = 0; i < a->count; ++i)
        if (uclCodeCompareValue(&a->codes[i], &b->codes[i]) != 0)
            return 1;
    return 0;
}
