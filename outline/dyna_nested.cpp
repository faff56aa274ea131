// Operations on the array nested inside one element, set operations between
// two elements' nested arrays, and the ready-made element types.
#include "outline/dyna.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Reads the nested array; null when element, accessor or array is missing.
dyna *read_view(void *element, dyna_size_t index, dyna_nested_fn accessor, dyna *view)
{
    if (!element || !accessor)
        return nullptr;
    return accessor(element, index, view, 0);
}

// Needs a view that read_view has just delivered: the accessor was checked for null there and is
// called here without another check.
bool store_back(void *element, dyna_size_t index, dyna_nested_fn accessor, dyna *view)
{
    return accessor(element, index, view, DYNA_STORE) != nullptr;
}

// Gives a's nested array the result's storage and releases the old one
// after the store-back succeeded, so the element never points at freed
// storage.
int replace_nested(void *a, dyna_size_t index, dyna_nested_fn accessor, dyna *av, dyna *result)
{
    // av takes over only count and data, so its element size and callbacks stay as the accessor
    // set them. When the accessor refuses the store, av gets its old values back and the result is
    // freed instead, leaving the element with the array it had.
    dyna old = *av;
    av->count = result->count;
    av->data = result->data;
    if (!store_back(a, index, accessor, av)) {
        *av = old;
        dyna_free(result, 2);
        return DYNA_STORE_BACK;
    }
    dyna_free(&old, 2);
    return 0;
}

// Shared body of the accessors for elements laid out as a count and a pointer. Such an element
// holds a single array, hence the refusal of an index other than 0. DYNA_STORE is tested first and
// therefore wins when both flags are set.
dyna *pair_access(void *element, dyna_size_t index, dyna *view, int flags,
                  dyna_size_t element_size, dyna_compare_fn compare, dyna_nested_fn nested)
{
    if (!element || !view || index != 0)
        return nullptr;
    dyna_pair *p = static_cast<dyna_pair *>(element);
    if (flags & DYNA_STORE) {
        p->count = view->count;
        p->data = view->data;
        return view;
    }
    // A raw element gets an empty view without its count or pointer being read, so the memory may
    // still be uninitialised.
    if (flags & DYNA_RAW)
        return dyna_init(0, nullptr, element_size, nested, compare, nullptr, nullptr, view);
    return dyna_init(p->count, p->data, element_size, nested, compare, nullptr, nullptr, view);
}

// Copying with memcpy lets the operands lie at unaligned addresses. Comparing instead of
// subtracting avoids overflow: for int32_t, -2147483648 minus 1 does not fit, while the comparison
// still gives -1.
template <typename T>
int compare_values(const void *a, const void *b)
{
    T x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

// ---- Nested-array family ----

dyna_size_t dyna_sub_count(void *element, dyna_size_t index, dyna_nested_fn accessor)
{
    // For a string the count includes the terminating zero: "ab" counts 3, an empty string 1 and a
    // null string pointer 0.
    dyna view;
    dyna *v = read_view(element, index, accessor, &view);
    return v ? v->count : 0;
}

int dyna_sub_delete(void *element, dyna_size_t index, dyna_nested_fn accessor, dyna_size_t start,
                    dyna_ssize_t n)
{
    dyna view;
    dyna *v = read_view(element, index, accessor, &view);
    if (!v)
        return 0;
    int st = dyna_delete(v, start, n);
    if (st)
        return st;
    // The view holds its own copy of count and data, so the shorter count reaches the element only
    // through this store.
    return store_back(element, index, accessor, v) ? 0 : DYNA_STORE_BACK;
}

int dyna_sub_sort(void *element, dyna_size_t index, dyna_nested_fn accessor, void *context)
{
    dyna view;
    dyna *v = read_view(element, index, accessor, &view);
    if (!v) {
        // With nothing to sort the context is still set, and success is reported.
        dyna_set_context(context);
        return 0;
    }
    // Nothing is stored back here, so this relies on dyna_sort leaving the view's count and data
    // pointer as they were.
    return dyna_sort(v, context);
}

void *dyna_sub_find(void *element, dyna_size_t index, dyna_nested_fn accessor, dyna_size_t start,
                    const void *key, void *context)
{
    dyna view;
    dyna *v = read_view(element, index, accessor, &view);
    return v ? dyna_find(v, start, key, context) : nullptr;
}

void *dyna_sub_bsearch(void *element, dyna_size_t index, dyna_nested_fn accessor, const void *key,
                       void *context)
{
    dyna view;
    dyna *v = read_view(element, index, accessor, &view);
    return v ? dyna_bsearch(v, key, context) : nullptr;
}

int dyna_sub_sort_unique(void *element, dyna_size_t index, dyna_nested_fn accessor, void *context)
{
    dyna view;
    dyna *v = read_view(element, index, accessor, &view);
    if (!v)
        return 0;
    int r = dyna_sort_unique(v, context);
    // Only a result of 1 leads to a store; any other value is passed on with the element's own
    // count and pointer untouched.
    if (r == 1)
        store_back(element, index, accessor, v);
    return r;
}

int dyna_sub_resize(void *element, dyna_size_t index, dyna_nested_fn accessor, dyna_size_t n)
{
    if (!element)
        return DYNA_NO_STORAGE;
    dyna view;
    dyna *v = read_view(element, index, accessor, &view);
    if (!v)
        return DYNA_NO_NESTED;
    int st = 0;
    // A growth beyond the signed range would turn into a deletion.
    if (n > v->count && n - v->count > (dyna_size_t)std::numeric_limits<dyna_ssize_t>::max())
        return DYNA_NO_MEMORY;
    // Growth is added at the end and shrinking cuts the tail. From count 5, n = 8 splices 3
    // elements in at position 5, and n = 3 deletes 2 starting at position 3. An equal n changes
    // nothing but still goes through the store below.
    if (n > v->count)
        st = dyna_splice(v, v->count, (dyna_ssize_t)(n - v->count));
    else if (n < v->count)
        st = dyna_delete(v, n, (dyna_ssize_t)(v->count - n));
    if (st)
        return st;
    return store_back(element, index, accessor, v) ? 0 : DYNA_STORE_BACK;
}

int dyna_sub_reset(void *element, dyna_size_t index, dyna_nested_fn accessor)
{
    dyna view;
    dyna *v = read_view(element, index, accessor, &view);
    if (!v)
        return 0;
    // The copied descriptor keeps the element size and callbacks, so the new one-element array is
    // of the same kind. The old array stays in place until replace_nested succeeds. For a string,
    // the store turns that single element into the terminator, giving "".
    dyna fresh = *v;
    fresh.count = 1;
    fresh.data = nullptr;
    int st = dyna_alloc(&fresh);
    if (st)
        return st;
    return replace_nested(element, index, accessor, v, &fresh);
}

int dyna_sub_append(void *element, dyna_size_t index, dyna_nested_fn accessor, const void *source)
{
    if (!element)
        return DYNA_NO_STORAGE;
    dyna view;
    dyna *v = read_view(element, index, accessor, &view);
    if (!v)
        return DYNA_NO_NESTED;
    int st;
    if (source) {
        // The source is dressed up as a one-element array of the same kind, so dyna_insert_copy
        // can treat it like any other array's element. The const_cast is needed only because the
        // descriptor's data pointer is not const.
        dyna one = *v;
        one.count = 1;
        one.data = const_cast<void *>(source);
        st = dyna_insert_copy(v, v->count, &one, 0, 1);
    } else {
        st = dyna_splice(v, v->count, 1);
    }
    // Stored back also after a failure: the storage may have moved.
    if (!store_back(element, index, accessor, v) && st == 0)
        st = DYNA_STORE_BACK;
    return st;
}

int dyna_sub_push(void *element, dyna_size_t index, dyna_nested_fn accessor, const void *source)
{
    // A missing array counts as 0 here; the resize below then reports the proper error for it.
    dyna_size_t count = dyna_sub_count(element, index, accessor);
    int st = dyna_sub_resize(element, index, accessor, count + 1);
    if (st || !source)
        return st;
    // The resize worked on a view of its own and may have moved the storage, so the array is read
    // afresh before its last slot is addressed.
    dyna view;
    dyna *v = read_view(element, index, accessor, &view);
    if (!v || !v->data || v->count == 0)
        return DYNA_NO_NESTED;
    // Byte offset of the new last element: with count 4 and element size 2 it starts at byte 6.
    void *last = static_cast<uint8_t *>(v->data) + (v->count - 1) * v->element_size;
    if (v->init_free)
        v->init_free(last, 1);
    // The element's bytes are taken as they are. In a string list this copies the pointer, not the
    // text, so the caller's string and the new element are then the same storage.
    std::memcpy(last, source, v->element_size);
    // Stored back once more so the accessor can restore what it keeps (a
    // string's terminating zero).
    return store_back(element, index, accessor, v) ? 0 : DYNA_STORE_BACK;
}

int dyna_sub_pop(void *element, dyna_size_t index, dyna_nested_fn accessor)
{
    if (!element)
        return DYNA_NO_STORAGE;
    dyna view;
    dyna *v = read_view(element, index, accessor, &view);
    if (!v)
        return DYNA_NO_NESTED;
    // Refused here so that the count - 1 below never starts from zero.
    if (v->count == 0)
        return DYNA_EMPTY;
    return dyna_sub_resize(element, index, accessor, v->count - 1);
}

int dyna_sub_serialize(void *buffer, dyna_size_t *size, void *element, dyna_size_t index,
                       dyna_nested_fn accessor, dyna_size_t start, dyna_ssize_t n)
{
    dyna view;
    dyna *v = read_view(element, index, accessor, &view);
    if (!v) {
        if (size)
            *size = 0;
        return 0;
    }
    int st = dyna_serialize_range(buffer, size, v, start, n);
    if (st)
        return st;
    // The array is stored back although it was only read out, so an accessor that refuses the
    // store makes this call fail as well.
    return store_back(element, index, accessor, v) ? 0 : DYNA_STORE_BACK;
}

int dyna_sub_deserialize(void *element, dyna_size_t index, dyna_nested_fn accessor,
                         const void *buffer, dyna_size_t *size, dyna_size_t position)
{
    dyna view;
    dyna *v = read_view(element, index, accessor, &view);
    if (!v) {
        if (size)
            *size = 0;
        return 0;
    }
    int st = dyna_deserialize_range(v, buffer, size, position);
    // Stored back whatever happened: the storage may have moved.
    if (!store_back(element, index, accessor, v) && st == 0)
        st = DYNA_STORE_BACK;
    return st;
}

// ---- Set operations ----

int dyna_sub_union(void *a, const void *b, dyna_size_t index, dyna_nested_fn accessor,
                   void *context)
{
    // A missing array in b counts as empty, but a is still sorted and stripped of duplicates; a
    // missing one in a is an error. With a = 3, 1 and b = 1, 2 the append gives 3, 1, 1, 2 and the
    // sort leaves 1, 2, 3.
    dyna av, bv;
    dyna *pa = read_view(a, index, accessor, &av);
    if (!pa)
        return DYNA_SET_LAYOUT;
    dyna *pb = read_view(const_cast<void *>(b), index, accessor, &bv);
    if (pb) {
        int st = dyna_append(pa, pb);
        if (st) {
            // The element must not keep a pointer to storage that moved.
            store_back(a, index, accessor, pa);
            return st;
        }
    }
    dyna_sort_unique(pa, context);
    return store_back(a, index, accessor, pa) ? 0 : DYNA_STORE_BACK;
}

namespace {

// One pass over two arrays that must already be sorted ascending by their comparison. The kept
// elements come from a alone. With a = 1, 3, 5 and b = 3, 4, intersecting gives 3 and subtracting
// gives 1, 5.
int merge_walk(void *a, const void *b, dyna_size_t index, dyna_nested_fn accessor, bool intersect)
{
    dyna av, bv;
    dyna *pa = read_view(a, index, accessor, &av);
    dyna *pb = read_view(const_cast<void *>(b), index, accessor, &bv);
    // Requiring the same comparison function, not just the same element size, ensures that both
    // arrays follow one order; the walk would miss matches otherwise.
    if (!pa || !pb || pa->element_size == 0 || !pa->compare ||
        pb->element_size != pa->element_size || pb->compare != pa->compare)
        return DYNA_SET_LAYOUT;
    if ((pa->count && !pa->data) || (pb->count && !pb->data))
        return DYNA_NO_STORAGE;
    // The result starts empty with storage of its own, so a's array stays whole until the walk has
    // finished and a failure can simply drop the partial copy.
    dyna result = *pa;
    result.count = 0;
    result.data = nullptr;
    dyna_size_t i = 0, j = 0;
    int st = 0;
    while (st == 0 && i < pa->count) {
        if (intersect && j >= pb->count)
            break;
        void *x = dyna_item(pa, i);
        // Once b is used up, -1 makes every remaining element of a count as unmatched, so a
        // subtraction keeps the rest.
        int c = j < pb->count ? pa->compare(x, dyna_item(pb, j)) : -1;
        if (c < 0) {
            if (!intersect)
                st = dyna_insert_copy(&result, result.count, pa, i, 1);
            ++i;
        } else if (c == 0) {
            // Equal elements are consumed in pairs, so duplicates match one for one: subtracting 2
            // from 2, 2 leaves a single 2.
            if (intersect)
                st = dyna_insert_copy(&result, result.count, pa, i, 1);
            ++i;
            ++j;
        } else {
            ++j;
        }
    }
    if (st) {
        dyna_free(&result, 2);
        return st;
    }
    return replace_nested(a, index, accessor, pa, &result);
}

}  // namespace

int dyna_sub_intersect(void *a, const void *b, dyna_size_t index, dyna_nested_fn accessor)
{
    return merge_walk(a, b, index, accessor, true);
}

int dyna_sub_subtract(void *a, const void *b, dyna_size_t index, dyna_nested_fn accessor)
{
    return merge_walk(a, b, index, accessor, false);
}

// ---- Element types ----

dyna *dyna_string_access(void *element, dyna_size_t index, dyna *view, int flags)
{
    if (!element || !view || index != 0)
        return nullptr;
    char **sp = static_cast<char **>(element);
    // The last byte is forced to zero and earlier zeros become blanks, so strlen + 1 gives the
    // same count on the next read. Four bytes a, 0, b, x are stored as "a b", which reads back as
    // 4.
    if (flags & DYNA_STORE) {
        char *s = static_cast<char *>(view->data);
        if (s && view->count) {
            s[view->count - 1] = 0;
            for (dyna_size_t i = 0; i + 1 < view->count; ++i)
                if (s[i] == 0)
                    s[i] = ' ';
        }
        *sp = s;
        return view;
    }
    // The raw test comes first, so an uninitialised pointer is never read. A null string becomes
    // an array of count 0.
    if ((flags & DYNA_RAW) || !*sp)
        return dyna_init(0, nullptr, 1, nullptr, nullptr, dyna_blank_char, nullptr, view);
    return dyna_init(std::strlen(*sp) + 1, *sp, 1, nullptr, nullptr, dyna_blank_char, nullptr,
                     view);
}

dyna *dyna_i16_access(void *element, dyna_size_t index, dyna *view, int flags)
{
    return pair_access(element, index, view, flags, 2, dyna_compare_i16, nullptr);
}

dyna *dyna_u16_access(void *element, dyna_size_t index, dyna *view, int flags)
{
    return pair_access(element, index, view, flags, 2, dyna_compare_u16, nullptr);
}

dyna *dyna_i32_access(void *element, dyna_size_t index, dyna *view, int flags)
{
    return pair_access(element, index, view, flags, 4, dyna_compare_i32, nullptr);
}

dyna *dyna_u32_access(void *element, dyna_size_t index, dyna *view, int flags)
{
    return pair_access(element, index, view, flags, 4, dyna_compare_u32, nullptr);
}

// The elements are char pointers, and passing dyna_string_access along gives each of them a nested
// array in turn.
dyna *dyna_string_list_access(void *element, dyna_size_t index, dyna *view, int flags)
{
    return pair_access(element, index, view, flags, sizeof(char *), dyna_compare_strings,
                       dyna_string_access);
}

int dyna_compare_i16(const void *a, const void *b)
{
    return compare_values<int16_t>(a, b);
}

int dyna_compare_u16(const void *a, const void *b)
{
    return compare_values<uint16_t>(a, b);
}

int dyna_compare_i32(const void *a, const void *b)
{
    return compare_values<int32_t>(a, b);
}

int dyna_compare_u32(const void *a, const void *b)
{
    return compare_values<uint32_t>(a, b);
}

int dyna_compare_strings(const void *a, const void *b)
{
    // The arguments point at the elements, which are themselves pointers, so one more dereference
    // is needed to reach the text.
    const char *x = *static_cast<const char *const *>(a);
    const char *y = *static_cast<const char *const *>(b);
    // Covers two null pointers as well. A single null sorts before any string, which keeps null
    // away from strcmp.
    if (x == y)
        return 0;
    if (!y)
        return 1;
    if (!x)
        return -1;
    int c = std::strcmp(x, y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Writes a blank whatever it is asked to do, since a character owns nothing to release. A zero
// would instead end the string early for strlen.
void dyna_blank_char(void *element, int what)
{
    (void)what;
    *static_cast<char *>(element) = ' ';
}
