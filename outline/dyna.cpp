// Typed dynamic arrays: storage, deep copies, sorting and the flat form.
#include "outline/dyna.h"

#include "outline/point_arrays.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// One pointer serves the whole program, because the compare callbacks take only two elements.
// Sorts and searches overwrite it before comparing and do not restore it, so a compare callback
// that itself sorts or searches changes the context of the call around it.
void *g_context = nullptr;

// Stands in for the space left when there is no output buffer, so that a measuring pass does not
// run out of room.
const dyna_size_t kUnlimited = std::numeric_limits<dyna_size_t>::max();
// Largest element count or byte length that can still be passed on as a signed splice length.
const dyna_size_t kMaxSigned = (dyna_size_t)std::numeric_limits<dyna_ssize_t>::max();

// Returns false when a * b wraps or does not fit size_t. With 64-bit counts, 2^32 elements of 2^32
// bytes wrap to 0 and are refused. *r is written even on failure, so use it only after a true
// result.
bool mul_size(dyna_size_t a, dyna_size_t b, dyna_size_t *r)
{
    if (__builtin_mul_overflow(a, b, r))
        return false;
    return *r <= (dyna_size_t)std::numeric_limits<size_t>::max();
}

// Has no bounds check, so callers keep i below count. It also yields a writable pointer from a
// const record, which the accessors and init_free callbacks take.
uint8_t *elem(const dyna *r, dyna_size_t i)
{
    return static_cast<uint8_t *>(r->data) + i * r->element_size;
}

// The compare callback is left out on purpose of this test: arrays that differ only in ordering
// can still be copied into each other. dyna_compare does demand the same one.
bool same_layout(const dyna *a, const dyna *b)
{
    return a->element_size == b->element_size && a->nested == b->nested &&
           a->init_free == b->init_free && a->copy == b->copy;
}

// Does [p, p + n) meet the storage of r?
bool inside_storage(const dyna *r, const void *p, dyna_size_t n)
{
    if (!r->data || !p || r->count == 0)
        return false;
    uintptr_t lo = reinterpret_cast<uintptr_t>(r->data);
    uintptr_t hi = lo + r->count * r->element_size;
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    // Both ranges are half open, so touching ends do not count. For storage 100 to 140, a block at
    // 140 or ten bytes at 90 are outside, while eleven bytes at 90 overlap.
    return a < hi && a + n > lo;
}

// With a null cursor only the accounting runs, so measuring and writing share one path and agree
// on the size. On a short buffer nothing is changed. Any width other than 4 stores eight bytes, so
// pass just 4 or 8.
int put_count(uint8_t **cur, dyna_size_t *remaining, dyna_size_t *written, dyna_size_t value,
              int width)
{
    if (*remaining < (dyna_size_t)width)
        return DYNA_OUT_SHORT;
    if (cur && *cur) {
        if (width == 4) {
            uint32_t v = (uint32_t)value;
            // The cursor follows element blocks of arbitrary length and may be unaligned, hence
            // memcpy rather than a typed store. The bytes are in the host's order.
            std::memcpy(*cur, &v, 4);
        } else {
            uint64_t v = value;
            std::memcpy(*cur, &v, 8);
        }
        *cur += width;
    }
    *remaining -= width;
    if (written)
        *written += width;
    return 0;
}

// On failure the cursor, the remaining length and the value all stay as they were, so the caller's
// count of consumed bytes remains right.
int get_count(dyna_size_t *value, const uint8_t **cur, dyna_size_t *remaining, dyna_size_t *read,
              int width)
{
    if (!cur || !*cur || *remaining < (dyna_size_t)width)
        return DYNA_IN_SHORT;
    if (width == 4) {
        uint32_t v;
        std::memcpy(&v, *cur, 4);
        *value = v;
    } else {
        uint64_t v;
        std::memcpy(&v, *cur, 8);
        // Matters when counts are 32 bits wide and an 8-byte form is read: a larger count is
        // refused instead of being cut down.
        if (v > std::numeric_limits<dyna_size_t>::max())
            return DYNA_IN_SHORT;
        *value = (dyna_size_t)v;
    }
    *cur += width;
    *remaining -= width;
    if (read)
        *read += width;
    return 0;
}

// Writes the whole element block first, then for each element its nested arrays in index order,
// each as a count followed by its own flat form. Two 16-byte elements, each with one nested array
// of three 2-byte items, take 32 + 2 * (8 + 6) = 60 bytes at width 8. The count of rec itself is
// not written here.
int serialize_rec(uint8_t **cur, dyna_size_t *remaining, dyna_size_t *written, const dyna *rec,
                  int width)
{
    if (!rec || rec->count == 0)
        return 0;
    if (!rec->data)
        return DYNA_NO_STORAGE;
    dyna_size_t block;
    if (!mul_size(rec->count, rec->element_size, &block) || *remaining < block)
        return DYNA_OUT_SHORT;
    if (*cur) {
        // Pointers inside the elements are written as plain bytes. They mean nothing to a reader,
        // and deserialize_rec discards them.
        std::memcpy(*cur, rec->data, block);
        *cur += block;
    }
    *remaining -= block;
    *written += block;
    if (!rec->nested)
        return 0;
    for (dyna_size_t i = 0; i < rec->count; ++i) {
        // Nested arrays are numbered from 0 and the accessor ends the list by returning null. The
        // other loops over nested arrays rely on the same convention.
        for (dyna_size_t j = 0;; ++j) {
            dyna view;
            dyna *v = rec->nested(elem(rec, i), j, &view, 0);
            if (!v)
                break;
            int st = put_count(cur, remaining, written, v->count, width);
            if (st == 0)
                st = serialize_rec(cur, remaining, written, v, width);
            if (st)
                return st;
        }
    }
    return 0;
}

// Fills a record whose count and storage are already set up. Old element bytes are overwritten
// without being released, so the elements must own nothing on entry. On failure after that setup
// is accepted, the elements are emptied but the block of rec stays with the caller.
int deserialize_rec(dyna *rec, const uint8_t **cur, dyna_size_t *remaining, dyna_size_t *read,
                    int width)
{
    if (!rec || rec->count == 0)
        return 0;
    if (!rec->data)
        return DYNA_NO_STORAGE;
    dyna_size_t block;
    if (!mul_size(rec->count, rec->element_size, &block) || *remaining < block) {
        // Zeroing comes first so that the release below finds no nested pointers to follow.
        dyna_zero(rec);
        dyna_free(rec, 0);
        return DYNA_IN_SHORT;
    }
    // A null input buffer has zero bytes remaining, so a block of size zero can arrive here with a
    // null cursor, which memcpy must not be given.
    if (block)
        std::memcpy(rec->data, *cur, block);
    *cur += block;
    *remaining -= block;
    *read += block;
    if (!rec->nested)
        return 0;

    // The elements' nested pointers are raw bytes from the buffer: detach
    // every nested array before anything may release one.
    for (dyna_size_t i = 0; i < rec->count; ++i) {
        for (dyna_size_t j = 0;; ++j) {
            dyna view;
            // DYNA_RAW tells the accessor that the pointer in the element came from the buffer and
            // must not be followed to work out a count.
            dyna *v = rec->nested(elem(rec, i), j, &view, DYNA_RAW);
            if (!v)
                break;
            v->count = 0;
            v->data = nullptr;
            if (!rec->nested(elem(rec, i), j, v, DYNA_STORE)) {
                // Elements not reached yet still hold pointers from the buffer, so the whole block
                // is wiped before anything is released.
                dyna_zero(rec);
                dyna_free(rec, 0);
                return DYNA_STORE_BACK;
            }
        }
    }

    // The second pass rebuilds the nested arrays in the order serialize_rec wrote them. Since all
    // of them are detached by now, a failure part way leaves each one either empty or owned by its
    // element.
    int st = 0;
    for (dyna_size_t i = 0; i < rec->count && st == 0; ++i) {
        for (dyna_size_t j = 0; st == 0; ++j) {
            dyna view;
            dyna *v = rec->nested(elem(rec, i), j, &view, DYNA_RAW);
            if (!v)
                break;
            dyna_size_t c = 0, need;
            st = get_count(&c, cur, remaining, read, width);
            if (st)
                break;
            // A count the remaining bytes cannot hold is refused before
            // anything is allocated for it.
            if (!mul_size(c, v->element_size, &need) || need > *remaining) {
                st = DYNA_IN_SHORT;
                break;
            }
            v->count = c;
            v->data = nullptr;
            // Besides providing storage, this zeroes and initialises the elements, which is the
            // state the recursive call needs. A count of 0 leaves data null.
            st = dyna_alloc(v);
            if (st)
                break;
            if (!rec->nested(elem(rec, i), j, v, DYNA_STORE)) {
                // The refused storage has no owner yet, so it is freed here. Once stored, it
                // belongs to the element and is released through rec.
                dyna_free(v, 2);
                st = DYNA_STORE_BACK;
                break;
            }
            // The store below runs even if this fails, since its call comes first in the
            // condition, and the earlier error code is the one kept.
            st = deserialize_rec(v, cur, remaining, read, width);
            // Store back again: the read bytes may have broken what the
            // accessor keeps (a string's terminating zero).
            if (!rec->nested(elem(rec, i), j, v, DYNA_STORE) && st == 0)
                st = DYNA_STORE_BACK;
        }
    }
    if (st)
        dyna_free(rec, 0);
    return st;
}

// Copies src's elements into dst's storage (same count and layout) and
// deep-copies their nested arrays.  On failure dst holds no nested array of
// its own and nothing of src.
int copy_elements(dyna *dst, const dyna *src)
{
    dyna_size_t n = src->count;
    if (n == 0)
        return 0;
    // Callers pass records with the same copy callback, either checked by same_layout or because
    // dst began as a copy of the src record.
    if (dst->copy)
        dst->copy(dst->data, src->data, n);
    else
        std::memcpy(dst->data, src->data, n * src->element_size);
    if (!src->nested)
        return 0;

    // The byte copy shares src's nested arrays: detach them first so that a
    // failure below never releases what src owns.
    for (dyna_size_t i = 0; i < n; ++i) {
        for (dyna_size_t j = 0;; ++j) {
            dyna sv, dv;
            if (!src->nested(elem(src, i), j, &sv, 0))
                break;
            dyna *d = dst->nested(elem(dst, i), j, &dv, 0);
            if (!d)
                break;
            d->count = 0;
            d->data = nullptr;
            if (!dst->nested(elem(dst, i), j, d, DYNA_STORE)) {
                // Wiped, not released: elements further on still share nested arrays with src, and
                // freeing them here would destroy the source's data.
                dyna_zero(dst);
                return DYNA_STORE_BACK;
            }
        }
    }
    for (dyna_size_t i = 0; i < n; ++i) {
        for (dyna_size_t j = 0;; ++j) {
            dyna sv, dv;
            dyna *s = src->nested(elem(src, i), j, &sv, 0);
            if (!s)
                break;
            dyna *d = dst->nested(elem(dst, i), j, &dv, 0);
            if (!d)
                break;
            dyna tmp;
            dyna_clear_record(&tmp);
            // dyna_assign calls back into this function for the nested elements, so each nesting
            // level is copied by one more round of this pair.
            int st = dyna_assign(&tmp, s, 2);
            if (st == 0) {
                // Just count and data are taken over, so the view keeps the layout its own
                // accessor gave it.
                d->count = tmp.count;
                d->data = tmp.data;
                if (!dst->nested(elem(dst, i), j, d, DYNA_STORE)) {
                    dyna_free(&tmp, 2);
                    st = DYNA_STORE_BACK;
                }
            }
            if (st) {
                // Releases the copies finished so far; the remaining nested arrays were detached
                // above and are empty.
                dyna_free(dst, 0);
                return st;
            }
        }
    }
    return 0;
}

}  // namespace

// ---- Records ----

dyna *dyna_init(dyna_size_t count, void *data, dyna_size_t element_size, dyna_nested_fn nested,
                dyna_compare_fn compare, dyna_init_free_fn init_free, dyna_copy_fn copy,
                dyna *record)
{
    if (!record)
        return nullptr;
    // Only the pointer is stored and nothing is allocated, so a record can equally describe
    // storage owned elsewhere.
    record->count = count;
    record->data = data;
    record->element_size = element_size;
    record->nested = nested;
    record->compare = compare;
    record->init_free = init_free;
    record->copy = copy;
    return record;
}

// A null copy callback makes the copying code fall back to memcpy on the element bytes.
dyna *dyna_init_nocopy(dyna_size_t count, void *data, dyna_size_t element_size,
                       dyna_nested_fn nested, dyna_compare_fn compare,
                       dyna_init_free_fn init_free, dyna *record)
{
    return dyna_init(count, data, element_size, nested, compare, init_free, nullptr, record);
}

dyna *dyna_init_empty(dyna_size_t element_size, dyna_nested_fn nested, dyna_compare_fn compare,
                      dyna_init_free_fn init_free, dyna_copy_fn copy, dyna *record)
{
    return dyna_init(0, nullptr, element_size, nested, compare, init_free, copy, record);
}

// The previous storage is not released, and element size and callbacks stay as they are.
dyna *dyna_set_data(dyna_size_t count, void *data, dyna *record)
{
    if (!record)
        return nullptr;
    record->count = count;
    record->data = data;
    return record;
}

// Changing init_free or copy also changes the layout: copies to and from records with the old
// callbacks are then refused with DYNA_LAYOUT.
dyna *dyna_set_callbacks(dyna_compare_fn compare, dyna_init_free_fn init_free, dyna_copy_fn copy,
                         dyna *record)
{
    if (!record)
        return nullptr;
    record->compare = compare;
    record->init_free = init_free;
    record->copy = copy;
    return record;
}

// Forgets the storage without freeing it; an owning record needs dyna_free with how 2 first.
void dyna_clear_record(dyna *record)
{
    if (record)
        dyna_init(0, nullptr, 0, nullptr, nullptr, nullptr, nullptr, record);
}

void *dyna_item(const dyna *record, dyna_size_t i)
{
    if (!record || !record->data || i >= record->count)
        return nullptr;
    return elem(record, i);
}

// The sign of n chooses the rule. With n >= 0 only start is cut to count, as an insertion may be
// longer than the array. A negative n means -n existing elements from start on and is cut to what
// is left. For 10 elements, start 8 and n -5 give -2, start 12 and n -5 give 0, and start 12 and n
// 3 give start 10 with n still 3.
void dyna_clamp(const dyna *record, dyna_size_t *start, dyna_ssize_t *n)
{
    if (!record || record->element_size == 0 || (!record->data && record->count != 0)) {
        *start = 0;
        *n = 0;
        return;
    }
    if (*n >= 0) {
        if (*start > record->count)
            *start = record->count;
    } else if (*start < record->count) {
        dyna_size_t left = record->count - *start;
        // The magnitude is taken in unsigned arithmetic because negating the most negative n as a
        // signed value would overflow.
        if ((dyna_size_t)0 - (dyna_size_t)*n > left)
            *n = -(dyna_ssize_t)left;
    } else {
        *n = 0;
    }
}

// Both signs of n select elements from start onwards. The view shares the record's storage, so it
// must not be spliced or freed with how 2, and it goes stale once the record's storage moves.
dyna *dyna_view(const dyna *record, dyna_size_t start, dyna_ssize_t n, dyna *view)
{
    if (!view)
        return nullptr;
    dyna_clamp(record, &start, &n);
    dyna_size_t count = n >= 0 ? (dyna_size_t)n : (dyna_size_t)0 - (dyna_size_t)n;
    if (!record) {
        dyna_clear_record(view);
        return view;
    }
    // A forward range stops at the end of the array.
    if (n > 0 && count > record->count - start)
        count = record->count - start;
    void *data = start < record->count ? elem(record, start) : nullptr;
    if (!data)
        count = 0;
    return dyna_init(count, data, record->element_size, record->nested, record->compare,
                     record->init_free, record->copy, view);
}

// ---- Storage and elements ----

int dyna_alloc(dyna *record)
{
    if (!record)
        return 0;
    dyna_size_t size;
    if (!mul_size(record->count, record->element_size, &size)) {
        record->count = 0;
        record->data = nullptr;
        return DYNA_NO_MEMORY;
    }
    // Also resets the count when the element size is 0, so no record leaves here with elements but
    // no storage.
    if (size == 0) {
        record->count = 0;
        record->data = nullptr;
        return 0;
    }
    // An earlier data pointer is overwritten, not freed, so the record must not own storage when
    // it comes in.
    record->data = std::calloc(1, (size_t)size);
    if (!record->data) {
        record->count = 0;
        return DYNA_NO_MEMORY;
    }
    // The bytes are zero already; this call is needed for the init_free callbacks it runs on each
    // element.
    dyna_zero(record);
    return 0;
}

// Overwrites elements without releasing what they own. Use it on fresh elements or on ones whose
// nested arrays are already freed or belong to someone else.
void dyna_zero(dyna *record)
{
    if (!record || !record->data || record->count == 0 || record->element_size == 0)
        return;
    std::memset(record->data, 0, record->count * record->element_size);
    if (record->init_free)
        for (dyna_size_t i = 0; i < record->count; ++i)
            record->init_free(elem(record, i), 0);
}

// Runs only the release callback. Nested arrays and the block itself are handled by dyna_free.
void dyna_free_elements(dyna *record)
{
    if (!record || !record->data || !record->init_free || record->element_size == 0)
        return;
    for (dyna_size_t i = 0; i < record->count; ++i)
        record->init_free(elem(record, i), 1);
}

// Bit 2 of how decides whether the block goes too. Without it the elements stay in place with
// empty nested arrays, which is what views and partly built arrays need.
void dyna_free(dyna *record, int how)
{
    if (!record || !record->data)
        return;
    if (record->nested && record->element_size) {
        for (dyna_size_t i = 0; i < record->count; ++i) {
            for (dyna_size_t j = 0;; ++j) {
                dyna view;
                dyna *v = record->nested(elem(record, i), j, &view, 0);
                if (!v)
                    break;
                // Nested storage belongs to its element, so it is freed in full whatever how says
                // for the outer block.
                dyna_free(v, 2);
                // Writing the emptied view back keeps a later free from releasing the same storage
                // twice. It is skipped when the block itself is about to go.
                if (!(how & 2))
                    record->nested(elem(record, i), j, v, DYNA_STORE);
            }
        }
    }
    // Runs after the nested arrays are gone. With how 2 the elements still hold the old pointers
    // at this point, so a release callback must not follow them.
    dyna_free_elements(record);
    if (how & 2) {
        std::free(record->data);
        record->data = nullptr;
        record->count = 0;
    }
}

// Positive n opens a gap of n elements at start, negative n closes one. Removed elements are not
// released, so call dyna_free_range first, as dyna_delete does. The record's fields change only
// once the new buffer is there.
int dyna_splice(dyna *record, dyna_size_t start, dyna_ssize_t n)
{
    if (!record)
        return 0;
    dyna_clamp(record, &start, &n);
    if (n == 0)
        return 0;
    dyna_size_t es = record->element_size;
    dyna_size_t size = record->count * es;  // the storage exists, so this fits
    dyna_size_t moved = n > 0 ? (dyna_size_t)n : (dyna_size_t)0 - (dyna_size_t)n;
    dyna_size_t delta, newcount;
    if (!mul_size(moved, es, &delta) || delta > kMaxSigned)
        return DYNA_NO_MEMORY;
    if (n > 0) {
        dyna_size_t newsize;
        if (__builtin_add_overflow(record->count, moved, &newcount) ||
            !mul_size(newcount, es, &newsize))
            return DYNA_NO_MEMORY;
    } else {
        newcount = record->count - moved;
    }
    // The splice works in bytes. Removing 2 of 5 eight-byte elements at index 2 passes size 40,
    // offset 16 and delta -16, and leaves a count of 3.
    void *nb = buffer_splice(record->data, (size_t)size, (size_t)(start * es),
                             n > 0 ? (ptrdiff_t)delta : -(ptrdiff_t)delta);
    if (!nb)
        return DYNA_NO_MEMORY;
    // The storage may have moved, so element pointers and views taken before the splice are no
    // longer valid.
    record->data = nb;
    record->count = newcount;
    if (n > 0 && record->init_free)
        for (dyna_size_t i = start; i < start + moved; ++i)
            record->init_free(elem(record, i), 0);
    // Keeps an emptied array in the form the rest of the code uses, with count 0 and null data.
    if (newcount == 0) {
        std::free(record->data);
        record->data = nullptr;
    }
    return 0;
}

void dyna_free_range(dyna *record, dyna_size_t start, dyna_ssize_t n)
{
    if (!record || n <= 0)
        return;
    dyna view;
    // Negative n makes the clamp cut the range at the end of the array; a start past the end gives
    // an empty view.
    dyna_view(record, start, -n, &view);
    dyna_free(&view, 0);
}

int dyna_delete(dyna *record, dyna_size_t start, dyna_ssize_t n)
{
    if (!record || n <= 0)
        return 0;
    // The release has to come before the splice, which drops the element bytes and with them the
    // only pointers to the nested arrays.
    dyna_free_range(record, start, n);
    return dyna_splice(record, start, -n);
}

int dyna_insert_copy(dyna *record, dyna_size_t position, const dyna *source,
                     dyna_size_t source_start, dyna_size_t n)
{
    if (!record || !source || n == 0)
        return 0;
    if (!same_layout(record, source))
        return DYNA_LAYOUT;
    if (record->count && !record->data)
        return DYNA_NO_STORAGE;
    // Only what the source holds is copied.
    if (!source->data || source_start >= source->count || record->element_size == 0)
        return 0;
    // With 5 source elements, start 3 and n 10, two elements are copied.
    if (n > source->count - source_start)
        n = source->count - source_start;
    if (n > kMaxSigned)
        return DYNA_NO_MEMORY;
    dyna_size_t es = record->element_size;
    const uint8_t *src = elem(source, source_start);

    // A source inside the storage that is about to move is copied first.
    if (inside_storage(record, src, n * es)) {
        dyna view, tmp;
        dyna_view(source, source_start, (dyna_ssize_t)n, &view);
        dyna_clear_record(&tmp);
        // The splice below would shift or move the bytes src points at. The copy in tmp has its
        // own storage, so the inner call does not enter this branch again. Appending an array to
        // itself takes this route.
        int st = dyna_assign(&tmp, &view, 2);
        if (st == 0)
            st = dyna_insert_copy(record, position, &tmp, 0, n);
        dyna_free(&tmp, 2);
        return st;
    }

    if (position > record->count)
        position = record->count;
    int st = dyna_splice(record, position, (dyna_ssize_t)n);
    if (st)
        return st;
    uint8_t *dst = elem(record, position);
    if (!source->nested) {
        if (source->copy)
            source->copy(dst, src, n);
        else
            std::memcpy(dst, src, n * es);
        return 0;
    }
    // Elements with nested arrays are built from deep copies of those arrays, not by copying the
    // block, so the two records never own the same nested storage.
    for (dyna_size_t k = 0; k < n && st == 0; ++k) {
        for (dyna_size_t j = 0; st == 0; ++j) {
            dyna sv, dv;
            dyna *s = source->nested(const_cast<uint8_t *>(src) + k * es, j, &sv, 0);
            if (!s)
                break;
            dyna *d = record->nested(dst + k * es, j, &dv, 0);
            if (!d)
                break;
            dyna tmp;
            dyna_clear_record(&tmp);
            st = dyna_assign(&tmp, s, 2);
            if (st)
                break;
            d->count = tmp.count;
            d->data = tmp.data;
            if (!record->nested(dst + k * es, j, d, DYNA_STORE)) {
                dyna_free(&tmp, 2);
                st = DYNA_STORE_BACK;
            }
        }
    }
    if (st)  // no half-built elements stay behind
        dyna_delete(record, position, (dyna_ssize_t)n);
    return st;
}

int dyna_append(dyna *record, const dyna *source)
{
    if (!record || !source)
        return 0;
    return dyna_insert_copy(record, record->count, source, 0, source->count);
}

// The old contents of record are overwritten, not released. If the append fails, record still
// holds the copy of first.
int dyna_concat(dyna *record, const dyna *first, const dyna *second)
{
    int st = dyna_assign(record, first, 2);
    if (st)
        return st;
    return dyna_append(record, second);
}

// With bit 2 in how, the destination is treated as blank: it receives new storage and the source's
// layout, and whatever it held is not freed. Without it, the elements are copied into existing
// storage of the same count and layout.
int dyna_assign(dyna *destination, const dyna *source, int how)
{
    if (!destination)
        return 0;
    if (!(how & 2)) {
        // Every refusal is decided before the destination is touched.
        if (source) {
            if (source->count != destination->count || !same_layout(source, destination))
                return DYNA_LAYOUT;
            if (source->data && !destination->data && destination->count)
                return DYNA_NO_STORAGE;
        }
        // Nested arrays still held by the destination are wiped here without being released, so
        // free them with dyna_free and how 0 beforehand.
        dyna_zero(destination);
        if (!source || !source->data)
            return 0;
        return copy_elements(destination, source);
    }
    if (!source) {
        dyna_clear_record(destination);
        return 0;
    }
    // Built aside and committed at the end: a failure leaves the
    // destination as it was.
    dyna tmp = *source;
    // The record copy still points at the source's block. Clearing it before the allocation keeps
    // the two apart.
    tmp.data = nullptr;
    int st = dyna_alloc(&tmp);
    if (st)
        return st;
    // A source with a count but no storage produces that many initialised, empty elements.
    if (source->data && tmp.data) {
        st = copy_elements(&tmp, source);
        if (st) {
            // copy_elements has already released or detached the nested arrays, so only the block
            // is left to free.
            std::free(tmp.data);
            return st;
        }
    }
    *destination = tmp;
    return 0;
}

// Tells equal (0) from different (1) and gives no ordering. It does not set the context, so the
// callbacks see the one stored last.
int dyna_compare(const dyna *a, const dyna *b)
{
    if (a == b)
        return 0;
    if (!a || !b)
        return 1;
    if (a->element_size != b->element_size || a->nested != b->nested ||
        a->compare != b->compare || a->init_free != b->init_free || a->copy != b->copy ||
        a->count != b->count)
        return 1;
    // Without a compare callback even two empty arrays count as different, unless both arguments
    // are the same record.
    if (!a->compare)
        return 1;
    if (a->count == 0)
        return 0;
    if (!a->data || !b->data)
        return 1;
    for (dyna_size_t i = 0; i < a->count; ++i)
        if (a->compare(elem(a, i), elem(b, i)) != 0)
            return 1;
    return 0;
}

// ---- Sorting and searching ----

void dyna_set_context(void *value)
{
    g_context = value;
}

void *dyna_get_context()
{
    return g_context;
}

// Returns 1 only if a sort took place, so an array of fewer than two elements gives 0 although it
// is in order. qsort does not promise to keep the order of equal elements.
int dyna_sort(dyna *record, void *context)
{
    dyna_set_context(context);
    if (!record || !record->compare || !record->data || record->element_size == 0 ||
        record->count < 2)
        return 0;
    std::qsort(record->data, (size_t)record->count, (size_t)record->element_size,
               record->compare);
    return 1;
}

// A linear scan from start that needs no sorted order. The key is passed as the first argument of
// the compare callback.
void *dyna_find(const dyna *record, dyna_size_t start, const void *key, void *context)
{
    dyna_set_context(context);
    if (!record || !record->compare || !record->data || record->element_size == 0)
        return nullptr;
    for (dyna_size_t i = start; i < record->count; ++i)
        if (record->compare(key, elem(record, i)) == 0)
            return elem(record, i);
    return nullptr;
}

// The array must already be sorted by the same callback under an equivalent context. Among equal
// elements, which one is returned is not defined.
void *dyna_bsearch(const dyna *record, const void *key, void *context)
{
    dyna_set_context(context);
    if (!record || !record->compare || !record->data || record->element_size == 0 ||
        record->count == 0)
        return nullptr;
    return std::bsearch(key, record->data, (size_t)record->count, (size_t)record->element_size,
                        record->compare);
}

int dyna_sort_unique(dyna *record, void *context)
{
    int sorted = dyna_sort(record, context);
    if (!sorted)
        return 0;
    dyna_size_t n = record->count, es = record->element_size;
    // k is the last element kept and i the next one to look at; j runs to the end of the elements
    // equal to k. Sorted input 1 1 2 2 3 becomes 1 2 3 with a count of 3.
    dyna_size_t k = 0, i = 1;
    while (i < n) {
        dyna_size_t j = i;
        while (j < n && record->compare(elem(record, j), elem(record, k)) == 0)
            ++j;
        // Duplicates give up their nested arrays before their slots are overwritten or fall behind
        // the new count.
        if (j > i)
            dyna_free_range(record, i, (dyna_ssize_t)(j - i));
        i = j;
        if (i >= n)
            break;
        ++k;
        // The byte copy hands the nested arrays over to slot k. Slot i is then a leftover and must
        // not be released.
        if (k != i)
            std::memcpy(elem(record, k), elem(record, i), es);
        ++i;
    }
    // Only the count shrinks; the block keeps its size. The slots behind it own nothing any more,
    // as each was either released or moved.
    record->count = k + 1;
    return 1;
}

// ---- Flat form ----

int dyna_put_long_w(uint8_t **cursor, dyna_size_t *remaining, dyna_size_t *written,
                    dyna_size_t value, int width)
{
    if (!remaining)
        return DYNA_OUT_SHORT;
    return put_count(cursor, remaining, written, value, width);
}

int dyna_get_long_w(dyna *record, dyna_size_t *read, const uint8_t **cursor,
                    dyna_size_t *remaining, int width)
{
    if (!remaining)
        return DYNA_IN_SHORT;
    dyna_size_t value = 0;
    int st = get_count(&value, cursor, remaining, read, width);
    // Sets the count alone. Storage for that many elements still has to be allocated before the
    // elements can be read.
    if (st == 0 && record)
        record->count = value;
    return st;
}

int dyna_put_long(uint8_t **cursor, dyna_size_t *remaining, dyna_size_t *written, dyna_size_t value)
{
    return dyna_put_long_w(cursor, remaining, written, value, DYNA_COUNT_WIDTH);
}

int dyna_get_long(dyna *record, dyna_size_t *read, const uint8_t **cursor, dyna_size_t *remaining)
{
    return dyna_get_long_w(record, read, cursor, remaining, DYNA_COUNT_WIDTH);
}

// A null buffer only measures: the size comes back in *size, and a second call with a buffer that
// large writes the data. The top-level count is not part of the output, so store it separately,
// for instance with dyna_put_long_w. On failure *size holds the bytes written so far.
int dyna_serialize_w(void *buffer, dyna_size_t *size, const dyna *record, int width)
{
    if (!size)
        return DYNA_NO_WRITE_SIZE;
    uint8_t *cur = static_cast<uint8_t *>(buffer);
    dyna_size_t remaining = buffer ? *size : kUnlimited, written = 0;
    int st = serialize_rec(&cur, &remaining, &written, record, width);
    *size = written;
    return st;
}

// The record must arrive with its count set and its storage allocated, as the buffer does not
// contain that count. On return *size is the number of bytes consumed.
int dyna_deserialize_w(dyna *record, const void *buffer, dyna_size_t *size, int width)
{
    if (!size)
        return DYNA_NO_READ_SIZE;
    const uint8_t *cur = static_cast<const uint8_t *>(buffer);
    dyna_size_t remaining = buffer ? *size : 0, read = 0;
    int st = deserialize_rec(record, &cur, &remaining, &read, width);
    *size = read;
    return st;
}

int dyna_serialize(void *buffer, dyna_size_t *size, const dyna *record)
{
    return dyna_serialize_w(buffer, size, record, DYNA_COUNT_WIDTH);
}

int dyna_deserialize(dyna *record, const void *buffer, dyna_size_t *size)
{
    return dyna_deserialize_w(record, buffer, size, DYNA_COUNT_WIDTH);
}

int dyna_serialize_range_w(void *buffer, dyna_size_t *size, const dyna *array, dyna_size_t start,
                           dyna_ssize_t n, int width)
{
    if (!size)
        return DYNA_NO_WRITE_SIZE;
    dyna view;
    // Passing -n has the range cut at the end of the array, and n <= 0 gives an empty one. For 10
    // elements, start 8 and n 5, the count written below is 2.
    dyna_view(array, start, n > 0 ? -n : 0, &view);
    uint8_t *cur = static_cast<uint8_t *>(buffer);
    dyna_size_t remaining = buffer ? *size : kUnlimited, written = 0;
    int st = put_count(&cur, &remaining, &written, view.count, width);
    if (st == 0)
        st = serialize_rec(&cur, &remaining, &written, &view, width);
    *size = written;
    return st;
}

// Reads what dyna_serialize_range_w wrote: the count, then the elements, which are inserted at
// position. A position past the end appends.
int dyna_deserialize_range_w(dyna *array, const void *buffer, dyna_size_t *size,
                             dyna_size_t position, int width)
{
    if (!size)
        return DYNA_NO_READ_SIZE;
    const uint8_t *cur = static_cast<const uint8_t *>(buffer);
    dyna_size_t remaining = buffer ? *size : 0, read = 0, n = 0, need;
    *size = 0;
    int st = get_count(&n, &cur, &remaining, &read, width);
    if (st)
        return st;
    // Without an array only the count is consumed, so *size is then just its width.
    if (!array) {
        *size = read;
        return 0;
    }
    // Checked before the gap is opened, so a count the buffer cannot back does not cause a large
    // allocation.
    if (n > kMaxSigned || !mul_size(n, array->element_size, &need) || need > remaining) {
        *size = read;
        return DYNA_IN_SHORT;
    }
    if (array->count && !array->data)
        return DYNA_NO_STORAGE;
    if (position > array->count)
        position = array->count;
    dyna_size_t before = array->count;
    st = dyna_splice(array, position, (dyna_ssize_t)n);
    if (st) {
        *size = read;
        return st;
    }
    dyna view;
    // The gap is addressed through a view because deserialize_rec fills a record from its first
    // element on.
    dyna_view(array, position, (dyna_ssize_t)(array->count - before), &view);
    // On failure the inserted elements remain in the array with their nested arrays emptied, and
    // the count still includes them.
    st = deserialize_rec(&view, &cur, &remaining, &read, width);
    *size = read;
    return st;
}

int dyna_serialize_range(void *buffer, dyna_size_t *size, const dyna *array, dyna_size_t start,
                         dyna_ssize_t n)
{
    return dyna_serialize_range_w(buffer, size, array, start, n, DYNA_COUNT_WIDTH);
}

int dyna_deserialize_range(dyna *array, const void *buffer, dyna_size_t *size,
                           dyna_size_t position)
{
    return dyna_deserialize_range_w(array, buffer, size, position, DYNA_COUNT_WIDTH);
}
