/*
 * Exercises a dynamic array described by a plain record: count, data, element size and optional
 * callbacks for nested access, comparison, initialise/release and copying. Helpers build small
 * arrays and count/data pairs, the tests run one operation and compare both the contents and the
 * callback counts. Elements that own nested storage are reached through an accessor, which yields
 * a view for reading and, with DYNA_STORE, writes a changed view back. Ownership decides the
 * cleanup: free mode 2 goes with storage the library allocated, mode 0 with elements that live in
 * the test's own arrays.
 */
#include "outline/dyna.h"

#include "hex_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// An element type that counts its initialisations and releases.
int g_inits = 0;
int g_releases = 0;

// A nonzero second argument means release and zero means initialise, and the callback runs once
// per element, so the counters equal element counts.
void counted_init_free(void *, int what)
{
    (what ? g_releases : g_inits)++;
}

void reset_counts()
{
    g_inits = g_releases = 0;
}

// Returns a record owning library-allocated storage; the caller releases it with dyna_free in mode
// 2.
dyna make_i32(const std::vector<int32_t> &v, dyna_init_free_fn init_free = nullptr)
{
    dyna d;
    dyna_init_empty(4, nullptr, dyna_compare_i32, init_free, nullptr, &d);
    // dyna_alloc receives nothing but the record, so the count has to be in place before the call.
    // The allocation runs the initialiser for every element; the memcpy after it fires no
    // callback.
    d.count = v.size();
    EXPECT_EQ(dyna_alloc(&d), 0);
    if (!v.empty())
        std::memcpy(d.data, v.data(), v.size() * 4);
    return d;
}

std::vector<int32_t> values_i32(const dyna &d)
{
    std::vector<int32_t> v(d.count);
    // An empty array may have null data, and memcpy must not be given a null pointer even for zero
    // bytes.
    if (d.count)
        std::memcpy(v.data(), d.data, d.count * 4);
    return v;
}

// Starts from an empty pair and lets each append grow it, so count and data are what the accessor
// stored back. The caller releases the storage with free_pair.
dyna_pair make_pair16(const std::vector<int16_t> &v)
{
    dyna_pair p{0, nullptr};
    for (int16_t x : v)
        EXPECT_EQ(dyna_sub_append(&p, 0, dyna_i16_access, &x), 0);
    return p;
}

std::vector<int16_t> values_pair16(const dyna_pair &p)
{
    // Two bytes per element are assumed, so this suits only pairs holding 16-bit values.
    std::vector<int16_t> v(p.count);
    if (p.count)
        std::memcpy(v.data(), p.data, p.count * 2);
    return v;
}

void free_pair(dyna_pair *p, dyna_nested_fn acc)
{
    // Wraps the pair as a one-element array so that dyna_free reaches its nested storage through
    // the accessor. Mode 0 leaves the pair's own memory alone, as that belongs to the caller.
    dyna one;
    dyna_init(1, p, sizeof *p, acc, nullptr, nullptr, nullptr, &one);
    dyna_free(&one, 0);
}

// A string list (element of dyna_string_list_access) from C strings.
dyna_pair make_strings(const std::vector<std::string> &v)
{
    dyna_pair p{0, nullptr};
    for (const std::string &s : v) {
        // Pushing a null item adds an empty slot, which is then filled with a heap copy that the
        // list owns and releases.
        EXPECT_EQ(dyna_sub_push(&p, 0, dyna_string_list_access, nullptr), 0);
        // The slot address is worked out afresh after each push, because growing the list can move
        // its storage.
        char **slot = static_cast<char **>(p.data) + (p.count - 1);
        char *copy = static_cast<char *>(std::malloc(s.size() + 1));
        std::memcpy(copy, s.c_str(), s.size() + 1);
        *slot = copy;
    }
    return p;
}

std::vector<std::string> values_strings(const dyna_pair &p)
{
    std::vector<std::string> v;
    for (dyna_size_t i = 0; i < p.count; ++i) {
        // A slot may be null, and building a std::string from null is undefined, so a visible
        // marker stands in for it.
        const char *s = static_cast<char **>(p.data)[i];
        v.push_back(s ? s : "<null>");
    }
    return v;
}

// The record only borrows the caller's pairs, so it must be freed in mode 0 and must not outlive
// them.
dyna pair_array(dyna_pair *pairs, dyna_size_t n, dyna_nested_fn acc)
{
    dyna d;
    dyna_init(n, pairs, sizeof(dyna_pair), acc, nullptr, nullptr, nullptr, &d);
    return d;
}

}  // namespace

// ---- Records ----

namespace {

int g_copies = 0;

// The third argument is a number of elements, not bytes. The fixed factor 4 ties this callback to
// 4-byte elements.
void counting_copy(void *dst, const void *src, dyna_size_t n)
{
    ++g_copies;
    std::memcpy(dst, src, n * 4);
}

int compare_i32_reversed(const void *a, const void *b)
{
    // Swapping the arguments reverses the order, so a sort with this callback is descending.
    return dyna_compare_i32(b, a);
}

}  // namespace

// Each setter changes only its own fields; what it keeps still steers the
// operations that read it.
TEST(DynaRecords, SettersKeepTheRestOfTheLayout)
{
    int32_t first[3] = {3, 1, 2}, second[2] = {9, 8};
    dyna r;
    // The record begins with a copy callback on purpose, so that its disappearance after
    // dyna_init_nocopy can be seen.
    dyna_init(0, nullptr, 0, nullptr, nullptr, nullptr, counting_copy, &r);
    // The lambda captures r by reference and therefore checks the record as it stands at each
    // call.
    auto expect_record = [&](const dyna &want, const char *what) {
        EXPECT_EQ(r.count, want.count) << what;
        EXPECT_EQ(r.data, want.data) << what;
        EXPECT_EQ(r.element_size, want.element_size) << what;
        EXPECT_EQ(r.nested, want.nested) << what;
        EXPECT_EQ(r.compare, want.compare) << what;
        EXPECT_EQ(r.init_free, want.init_free) << what;
        EXPECT_EQ(r.copy, want.copy) << what;
    };
    // The earlier copy callback goes with the record's new fields.
    EXPECT_EQ(dyna_init_nocopy(3, first, 4, dyna_i16_access, dyna_compare_i32, counted_init_free,
                               &r),
              &r);
    // The braces fill the fields by position: count, data, element size, nested accessor, compare,
    // init_free, copy. Reordering the fields of dyna would change what these expectations mean.
    expect_record({3, first, 4, dyna_i16_access, dyna_compare_i32, counted_init_free, nullptr},
                  "init_nocopy");
    EXPECT_EQ(dyna_set_data(2, second, &r), &r);
    expect_record({2, second, 4, dyna_i16_access, dyna_compare_i32, counted_init_free, nullptr},
                  "set_data");
    // A null argument is stored as null and does not mean "keep the old one": the init_free
    // callback set before is gone afterwards.
    EXPECT_EQ(dyna_set_callbacks(compare_i32_reversed, nullptr, counting_copy, &r), &r);
    expect_record({2, second, 4, dyna_i16_access, compare_i32_reversed, nullptr, counting_copy},
                  "set_callbacks");

    // A null record is refused by returning null, while a successful call returns the record
    // itself.
    EXPECT_EQ(dyna_init_nocopy(3, first, 4, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(dyna_set_data(1, first, nullptr), nullptr);
    EXPECT_EQ(dyna_set_callbacks(nullptr, nullptr, nullptr, nullptr), nullptr);

    // The new callbacks take effect: the reversed order sorts, the copy
    // callback copies.
    dyna s;
    // This record borrows the local array, so the sort rearranges first in place and s is not
    // freed at the end.
    dyna_init_nocopy(3, first, 4, nullptr, dyna_compare_i32, nullptr, &s);
    dyna_set_callbacks(compare_i32_reversed, nullptr, counting_copy, &s);
    EXPECT_EQ(dyna_sort(&s, nullptr), 1);
    EXPECT_EQ(std::vector<int32_t>(first, first + 3), (std::vector<int32_t>{3, 2, 1}));
    g_copies = 0;
    dyna t;
    dyna_init_empty(4, nullptr, nullptr, nullptr, nullptr, &t);
    // Mode 2 lets the empty destination be allocated to fit. The destination has no copy callback
    // of its own, so the counted call comes from the one held by s, once for all three elements.
    EXPECT_EQ(dyna_assign(&t, &s, 2), 0);
    EXPECT_EQ(g_copies, 1);
    EXPECT_EQ(values_i32(t), (std::vector<int32_t>{3, 2, 1}));
    dyna_free(&t, 2);
}

// ---- Ranges ----

TEST(DynaRanges, ClampFollowsInsertionAndDeletionRules)
{
    // A positive n asks for insertion and a negative one for deletion. With five elements, start 3
    // and n -10 leave 5 - 3 = 2 to delete, giving -2. Insertion moves a start beyond the end back
    // to 5, while deletion keeps the start 7 and turns n into 0.
    struct Case {
        dyna_size_t start;
        dyna_ssize_t n;
        dyna_size_t want_start;
        dyna_ssize_t want_n;
    };
    const Case cases[] = {
        {9, 2, 5, 2},     // insertion past the end: at the end
        {3, -10, 3, -2},  // deletion of more than remain
        {7, -1, 7, 0},    // deletion beyond the end
        {2, -2, 2, -2},
        {5, 4, 5, 4},
    };
    dyna d = make_i32({1, 2, 3, 4, 5});
    for (const Case &c : cases) {
        dyna_size_t s = c.start;
        dyna_ssize_t n = c.n;
        dyna_clamp(&d, &s, &n);
        EXPECT_EQ(s, c.want_start) << c.start << "," << c.n;
        EXPECT_EQ(n, c.want_n) << c.start << "," << c.n;
    }
    // Copying the record copies only its fields, so both share one block and d alone is freed. A
    // zero element size makes every range meaningless, hence start and n both become 0.
    dyna broken = d;
    broken.element_size = 0;
    dyna_size_t s = 2;
    dyna_ssize_t n = -1;
    dyna_clamp(&broken, &s, &n);
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(n, 0);
    dyna_free(&d, 2);
}

TEST(DynaRanges, ViewNeverReachesPastTheEnd)
{
    dyna d = make_i32({1, 2, 3, 4, 5});
    dyna v;
    // Five elements are asked for from index 3, but only 4 and 5 remain, so the view holds two. It
    // points into d and owns nothing.
    dyna_view(&d, 3, 5, &v);
    EXPECT_EQ(v.count, 2u);
    EXPECT_EQ(*(int32_t *)v.data, 4);
    // For a view the sign of n does not matter: -2 gives the same two elements as 2 would.
    dyna_view(&d, 1, -2, &v);
    EXPECT_EQ(v.count, 2u);
    EXPECT_EQ(*(int32_t *)v.data, 2);
    dyna_view(&d, 9, 1, &v);
    EXPECT_EQ(v.count, 0u);
    EXPECT_EQ(v.data, nullptr);
    // The last element lies 4 * 4 = 16 bytes into the block; an index equal to the count already
    // gives null.
    EXPECT_EQ(dyna_item(&d, 4), (char *)d.data + 16);
    EXPECT_EQ(dyna_item(&d, 5), nullptr);
    dyna_free(&d, 2);
}

TEST(DynaRanges, SpliceInsertsAtTheEndAndFreesWhenEmptied)
{
    reset_counts();
    dyna d = make_i32({1, 2, 3, 4, 5}, counted_init_free);
    // These five initialisations come from the allocation inside make_i32, and the later counts
    // add to them.
    EXPECT_EQ(g_inits, 5);
    // Start 10 is pulled back to the end at 5. The three new elements are zeroed and initialised,
    // which takes the count from 5 to 8.
    EXPECT_EQ(dyna_splice(&d, 10, 3), 0);
    EXPECT_EQ(values_i32(d), (std::vector<int32_t>{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(g_inits, 8);
    EXPECT_EQ(dyna_splice(&d, 1, -2), 0);
    EXPECT_EQ(values_i32(d), (std::vector<int32_t>{1, 4, 5, 0, 0, 0}));
    EXPECT_EQ(g_releases, 0);  // a splice does not release
    // Unlike the splice, a delete runs the release callback. The range of 100 shrinks to the six
    // elements left, and emptying the array also frees its block, so no dyna_free follows.
    EXPECT_EQ(dyna_delete(&d, 0, 100), 0);
    EXPECT_EQ(g_releases, 6);
    EXPECT_EQ(d.count, 0u);
    EXPECT_EQ(d.data, nullptr);
}

// ---- Sorting and searching ----

TEST(DynaSorting, SortUniqueKeepsOneOfEachAndReleasesTheRest)
{
    reset_counts();
    dyna d = make_i32({3, 1, 3, 2, 1}, counted_init_free);
    // The result 1 says a sort was done. Sorted, the values are 1, 1, 2, 3, 3, and the two surplus
    // ones are released before the array shrinks to three.
    EXPECT_EQ(dyna_sort_unique(&d, nullptr), 1);
    EXPECT_EQ(values_i32(d), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(g_releases, 2);
    dyna_free(&d, 2);

    dyna one = make_i32({7});
    // One element needs no sorting, which is reported as 0 with the data left as it was.
    EXPECT_EQ(dyna_sort_unique(&one, nullptr), 0);
    EXPECT_EQ(values_i32(one), std::vector<int32_t>{7});
    dyna_free(&one, 2);
}

TEST(DynaSorting, FindBsearchAndContext)
{
    dyna d = make_i32({5, 9, 1, 7});
    int ctx = 42;
    // The context pointer passed to the sort can still be read through dyna_get_context after the
    // call has returned.
    EXPECT_EQ(dyna_sort(&d, &ctx), 1);
    EXPECT_EQ(dyna_get_context(), &ctx);
    int32_t key = 7;
    // The binary search relies on the sort above, which put the values in the order 1, 5, 7, 9, so
    // 7 is at index 2. dyna_find takes a start index: 2 still reaches it, 3 is already past it,
    // and 9 lies outside the array.
    EXPECT_EQ(dyna_bsearch(&d, &key, nullptr), dyna_item(&d, 2));
    EXPECT_EQ(dyna_find(&d, 0, &key, nullptr), dyna_item(&d, 2));
    EXPECT_EQ(dyna_find(&d, 3, &key, nullptr), nullptr);
    EXPECT_EQ(dyna_find(&d, 9, &key, nullptr), nullptr);
    key = 4;
    EXPECT_EQ(dyna_bsearch(&d, &key, nullptr), nullptr);
    dyna_free(&d, 2);
}

TEST(DynaCompare, EqualityNeedsACompareCallbackAndTheSameLayout)
{
    dyna a = make_i32({1, 2, 3}), b = make_i32({1, 2, 3}), c = make_i32({1, 2, 4});
    EXPECT_EQ(dyna_compare(&a, &b), 0);
    // The result says equal or not equal, with no ordering in it.
    EXPECT_EQ(dyna_compare(&a, &c), 1);
    EXPECT_EQ(dyna_compare(&a, nullptr), 1);
    // Without a callback two distinct arrays count as different even though layouts and bytes
    // agree; a record compared with itself is equal all the same.
    b.compare = nullptr;
    a.compare = nullptr;
    EXPECT_EQ(dyna_compare(&a, &b), 1);  // equal data, no callback
    EXPECT_EQ(dyna_compare(&a, &a), 0);
    dyna_free(&a, 2);
    dyna_free(&b, 2);
    dyna_free(&c, 2);
}

// ---- Assignment and deep copies ----

TEST(DynaAssign, RefusedAssignLeavesTheDestinationAlone)
{
    dyna dst = make_i32({4, 5, 6});
    dyna longer = make_i32({1, 2, 3, 4});
    // Mode 0 writes into the storage already there and does not resize, so four elements into room
    // for three are refused before any byte changes.
    EXPECT_EQ(dyna_assign(&dst, &longer, 0), DYNA_LAYOUT);
    EXPECT_EQ(values_i32(dst), (std::vector<int32_t>{4, 5, 6}));

    // Relabelled as six 2-byte elements, the block still has the same 12 bytes, which shows that
    // an equal total size is not enough.
    dyna other = make_i32({1, 2, 3});
    other.element_size = 2;
    other.count = 6;
    EXPECT_EQ(dyna_assign(&dst, &other, 0), DYNA_LAYOUT);
    EXPECT_EQ(values_i32(dst), (std::vector<int32_t>{4, 5, 6}));

    // A shallow copy with its data pointer cleared has a matching layout but nowhere to write. It
    // owns nothing and is left out of the cleanup.
    dyna nodata = dst;
    nodata.data = nullptr;
    dyna same = make_i32({7, 8, 9});
    EXPECT_EQ(dyna_assign(&nodata, &same, 0), DYNA_NO_STORAGE);

    EXPECT_EQ(dyna_assign(&dst, &same, 0), 0);
    EXPECT_EQ(values_i32(dst), (std::vector<int32_t>{7, 8, 9}));
    for (dyna *d : {&dst, &longer, &same})
        dyna_free(d, 2);
    // Restores the size and count the block was allocated with, so that the record describes its
    // storage again when it is freed.
    other.element_size = 4;
    other.count = 3;
    dyna_free(&other, 2);
}

TEST(DynaAssign, DeepCopyOfStringListsIsIndependent)
{
    dyna_pair src[2] = {make_strings({"ab", "xyz"}), make_strings({"q"})};
    dyna s = pair_array(src, 2, dyna_string_list_access);
    dyna copy;
    // The record needs defined fields before the assign, which reads the destination's present
    // state.
    dyna_clear_record(&copy);
    ASSERT_EQ(dyna_assign(&copy, &s, 2), 0);
    dyna_pair *cp = static_cast<dyna_pair *>(copy.data);
    EXPECT_NE(cp[0].data, src[0].data);
    EXPECT_NE(static_cast<char **>(cp[0].data)[1], static_cast<char **>(src[0].data)[1]);
    // Changing the source after the copy shows that the characters themselves were duplicated, not
    // just the pointers to them.
    static_cast<char **>(src[0].data)[1][0] = 'X';
    EXPECT_EQ(values_strings(cp[0]), (std::vector<std::string>{"ab", "xyz"}));
    EXPECT_EQ(values_strings(cp[1]), std::vector<std::string>{"q"});

    dyna both;
    dyna_clear_record(&both);
    // The copy's two lists come first, so index 2 is the first list of s and carries the changed
    // "Xyz".
    ASSERT_EQ(dyna_concat(&both, &copy, &s), 0);
    ASSERT_EQ(both.count, 4u);
    EXPECT_EQ(values_strings(static_cast<dyna_pair *>(both.data)[2]),
              (std::vector<std::string>{"ab", "Xyz"}));
    // The first two records own their blocks of pairs; s borrows the local array, so only its
    // nested lists are released.
    dyna_free(&both, 2);
    dyna_free(&copy, 2);
    dyna_free(&s, 0);
}

namespace {

bool g_refuse_store = false;

// Reads pass through to the normal accessor, and only a store-back fails while the flag is set.
// That stops a deep copy at the moment its nested storage has been built but not yet attached.
dyna *refusing_i16_access(void *element, dyna_size_t index, dyna *view, int flags)
{
    if ((flags & DYNA_STORE) && g_refuse_store)
        return nullptr;
    dyna *v = dyna_i16_access(element, index, view, flags);
    return v;
}

}  // namespace

TEST(DynaAssign, RefusedStoreBackNeverFreesTheSource)
{
    // The byte copy of an element shares the source's nested storage; a
    // refused store-back must not release it (ASan reports a double free).
    dyna_pair src[3] = {make_pair16({1, 2}), make_pair16({3}), make_pair16({4, 5, 6})};
    dyna s = pair_array(src, 3, refusing_i16_access);
    dyna dst;
    dyna_clear_record(&dst);
    g_refuse_store = true;
    EXPECT_EQ(dyna_assign(&dst, &s, 2), DYNA_STORE_BACK);
    g_refuse_store = false;
    // The failed assign gives back everything it had allocated and leaves the destination empty.
    EXPECT_EQ(dst.data, nullptr);
    EXPECT_EQ(values_pair16(src[2]), (std::vector<int16_t>{4, 5, 6}));

    dyna into;
    dyna_init_empty(sizeof(dyna_pair), refusing_i16_access, nullptr, nullptr, nullptr, &into);
    g_refuse_store = true;
    // Copies two elements of s from index 1 on, the lists {3} and {4, 5, 6}, to index 0 of the
    // destination.
    EXPECT_EQ(dyna_insert_copy(&into, 0, &s, 1, 2), DYNA_STORE_BACK);
    g_refuse_store = false;
    EXPECT_EQ(into.count, 0u);  // the half-built elements were removed
    // The same call succeeds once stores are allowed, so the refused attempt left the destination
    // record usable.
    EXPECT_EQ(dyna_insert_copy(&into, 0, &s, 1, 2), 0);
    ASSERT_EQ(into.count, 2u);
    EXPECT_EQ(values_pair16(static_cast<dyna_pair *>(into.data)[1]),
              (std::vector<int16_t>{4, 5, 6}));
    dyna_free(&into, 2);
    dyna_free(&s, 0);
}

TEST(DynaAssign, AppendToItselfCopiesTheOldElements)
{
    dyna_pair src[2] = {make_pair16({1}), make_pair16({2, 3})};
    dyna s;
    dyna_init_empty(sizeof(dyna_pair), dyna_i16_access, nullptr, nullptr, nullptr, &s);
    dyna two = pair_array(src, 2, dyna_i16_access);
    ASSERT_EQ(dyna_append(&s, &two), 0);
    // Source and destination are one record here. Growing it changes the count and may move the
    // block during the copy, so the two old elements have to be remembered first; element 3 then
    // equals the old element 1.
    ASSERT_EQ(dyna_append(&s, &s), 0);
    ASSERT_EQ(s.count, 4u);
    EXPECT_EQ(values_pair16(static_cast<dyna_pair *>(s.data)[3]), (std::vector<int16_t>{2, 3}));
    // The appends made deep copies, so s and the original pairs have separate storage and each
    // needs its own release.
    dyna_free(&s, 2);
    dyna_free(&two, 0);
}

// ---- Flat form ----

TEST(DynaFlat, MeasureShortBuffersAndShortInput)
{
    int16_t v[4] = {1, 2, 3, 4};
    dyna d;
    dyna_init(4, v, 2, nullptr, dyna_compare_i16, nullptr, nullptr, &d);
    dyna_size_t size = 0;
    // A null buffer only measures: four elements of 2 bytes need 8. With a buffer, the size passed
    // in is the room available, so 6 is refused.
    EXPECT_EQ(dyna_serialize(nullptr, &size, &d), 0);
    EXPECT_EQ(size, 8u);
    uint8_t buf[8];
    size = 6;
    EXPECT_EQ(dyna_serialize(buf, &size, &d), DYNA_OUT_SHORT);
    EXPECT_EQ(dyna_serialize(buf, nullptr, &d), DYNA_NO_WRITE_SIZE);

    reset_counts();
    dyna r = make_i32({11, 12}, counted_init_free);
    // Two 4-byte elements need 8 bytes. The short input is refused, yet the old values 11 and 12
    // are gone: the elements end up released and zeroed.
    size = 5;
    EXPECT_EQ(dyna_deserialize(&r, buf, &size), DYNA_IN_SHORT);
    EXPECT_EQ(values_i32(r), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(g_inits, 4);  // allocation, then the zeroing before the release
    EXPECT_EQ(g_releases, 2);
    EXPECT_EQ(dyna_deserialize(&r, buf, nullptr), DYNA_NO_READ_SIZE);
    dyna_free(&r, 2);
}

// One count value has the width of a count (4 bytes in the 32-bit layout,
// 8 otherwise), little-endian like the flat form's nested counts.
TEST(DynaFlat, CountValuesHaveTheLayoutsWidth)
{
#ifdef GW_LAYOUT32
    const dyna_size_t width = 4;
#else
    const dyna_size_t width = 8;
#endif
    ASSERT_EQ(static_cast<dyna_size_t>(DYNA_COUNT_WIDTH), width);
    uint8_t buf[16];
    // The fill pattern exposes a write past the value, as the byte just after it must still be
    // 0xee.
    std::memset(buf, 0xee, sizeof buf);
    uint8_t *cur = buf;
    // The written total starts at 3 to show that it is added to, not overwritten. One spare byte
    // remains, too few for the second value.
    dyna_size_t remaining = width + 1, written = 3;
    EXPECT_EQ(dyna_put_long(&cur, &remaining, &written, 0x01020304u), 0);
    EXPECT_EQ(cur, buf + width);
    EXPECT_EQ(remaining, 1u);
    EXPECT_EQ(written, 3 + width);
    const uint8_t want[8] = {4, 3, 2, 1, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(buf, want, width), 0);
    EXPECT_EQ(buf[width], 0xee);

    // Too little room: 7 and nothing moves.
    EXPECT_EQ(dyna_put_long(&cur, &remaining, &written, 5), DYNA_OUT_SHORT);
    EXPECT_EQ(cur, buf + width);
    EXPECT_EQ(remaining, 1u);
    EXPECT_EQ(written, 3 + width);

    // Measuring (no cursor), the written count optional.
    remaining = 100;
    EXPECT_EQ(dyna_put_long(nullptr, &remaining, nullptr, 5), 0);
    EXPECT_EQ(remaining, 100 - width);

    dyna r;
    dyna_init_empty(4, nullptr, nullptr, nullptr, nullptr, &r);
    // Reading mirrors writing: the value goes into the record's count, the cursor and the total
    // move on by the width, and the bytes available drop by it.
    const uint8_t *in = buf;
    dyna_size_t avail = width, read = 0;
    EXPECT_EQ(dyna_get_long(&r, &read, &in, &avail), 0);
    EXPECT_EQ(r.count, 0x01020304u);
    EXPECT_EQ(in, buf + width);
    EXPECT_EQ(avail, 0u);
    EXPECT_EQ(read, width);
    // The marker 77 shows that a short read leaves the count alone, along with the cursor and the
    // bytes available.
    r.count = 77;
    in = buf;
    avail = width - 1;
    EXPECT_EQ(dyna_get_long(&r, &read, &in, &avail), DYNA_IN_SHORT);
    EXPECT_EQ(r.count, 77u);
    EXPECT_EQ(in, buf);
    EXPECT_EQ(avail, width - 1);
}

namespace {

struct FlatCase {
    const char *fixture;
    int width;
    bool strings;
};

// Each parameter row names a fixture, the count width it was written with, and whether the
// elements are string lists or 16-bit lists.
class DynaFlatFixture : public ::testing::TestWithParam<FlatCase> {};

}  // namespace

// Nested forms of both count widths against the bytes the fixture script
// writes with Python's struct; then read back.
TEST_P(DynaFlatFixture, MatchesIndependentBytesAndReadsBack)
{
    const FlatCase &c = GetParam();
    HexFixture f = read_hex_fixture(c.fixture);
    ASSERT_TRUE(f.ok) << c.fixture;
    dyna_pair pairs[3];
    dyna_size_t n;
    dyna_nested_fn acc;
    if (c.strings) {
        pairs[0] = make_strings({"ab", "xyz"});
        pairs[1] = make_strings({});
        n = 2;
        acc = dyna_string_list_access;
    } else {
        pairs[0] = make_pair16({1, -2, 3});
        pairs[1] = make_pair16({});
        pairs[2] = make_pair16({32767});
        n = 3;
        acc = dyna_i16_access;
    }
    dyna d = pair_array(pairs, n, acc);
    dyna_size_t size = 0;
    // The first pass measures and the second writes into a buffer of exactly that size, so both
    // passes must agree on the length.
    ASSERT_EQ(dyna_serialize_w(nullptr, &size, &d, c.width), 0);
    std::vector<uint8_t> buf(size);
    ASSERT_EQ(dyna_serialize_w(buf.data(), &size, &d, c.width), 0);
    EXPECT_EQ(first_mismatch(f, buf.data(), size), -1);

    // Read back the fixture itself (pointer slots as zeros).
    std::vector<dyna_pair> back(n);
    dyna r = pair_array(back.data(), n, acc);
    // The size goes in as the bytes available and comes back as the bytes used; equality means the
    // whole fixture was consumed.
    dyna_size_t avail = f.bytes.size();
    ASSERT_EQ(dyna_deserialize_w(&r, f.bytes.data(), &avail, c.width), 0);
    EXPECT_EQ(avail, f.bytes.size());
    for (dyna_size_t i = 0; i < n; ++i) {
        if (c.strings)
            EXPECT_EQ(values_strings(back[i]), values_strings(pairs[i]));
        else
            EXPECT_EQ(values_pair16(back[i]), values_pair16(pairs[i]));
    }
    dyna_free(&r, 0);
    dyna_free(&d, 0);
}

INSTANTIATE_TEST_SUITE_P(BothCountWidths, DynaFlatFixture,
                         ::testing::Values(FlatCase{"dyna_i16_pairs_w4.hex", 4, false},
                                           FlatCase{"dyna_i16_pairs_w8.hex", 8, false},
                                           FlatCase{"dyna_strings_w4.hex", 4, true},
                                           FlatCase{"dyna_strings_w8.hex", 8, true}),
                         [](const ::testing::TestParamInfo<FlatCase> &i) {
                             // The fixture's name without ".hex": a name of its own per row.
                             const std::string f = i.param.fixture;
                             // GoogleTest allows only letters, digits and underscores in
                             // parameterised test names, so the dot and the extension must go.
                             return f.substr(0, f.find('.'));
                         });

TEST(DynaFlat, HostileNestedFormsAreRefused)
{
    // Each case: bytes after one 16-byte pair element of a string list.
    struct Case {
        const char *what;
        std::vector<uint8_t> tail;
        int want;
    };
    // Builds a 4-byte little-endian count, matching the width 4 passed to the deserialiser below.
    auto cnt = [](uint32_t v) {
        return std::vector<uint8_t>{(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16),
                                    (uint8_t)(v >> 24)};
    };
    auto join = [](std::vector<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> r;
        for (auto &p : parts)
            r.insert(r.end(), p.begin(), p.end());
        return r;
    };
    std::vector<uint8_t> ptr(8, 0xAB);
    // After the pair come a list count, one 8-byte slot per string, then a count and characters
    // for each string. Three slots need 24 bytes where 8 are given, and a string of 9 characters
    // has only 2. The unterminated "abc" is accepted, its last byte giving way to the zero, which
    // leaves "ab".
    const Case cases[] = {
        {"count missing", {1, 0}, DYNA_IN_SHORT},
        {"count beyond the bytes", cnt(0xFFFFFFFFu), DYNA_IN_SHORT},
        {"list count beyond the bytes", join({cnt(3), ptr}), DYNA_IN_SHORT},
        {"string count beyond the bytes", join({cnt(1), ptr, cnt(9), {'a', 'b'}}), DYNA_IN_SHORT},
        {"second string missing", join({cnt(2), ptr, ptr, cnt(2), {'a', 0}}), DYNA_IN_SHORT},
        {"string without terminator", join({cnt(1), ptr, cnt(3), {'a', 'b', 'c'}}), 0},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> in(sizeof(dyna_pair), 0xCD);  // raw element bytes
        in.insert(in.end(), c.tail.begin(), c.tail.end());
        dyna_pair p;
        dyna r = pair_array(&p, 1, dyna_string_list_access);
        dyna_size_t avail = in.size();
        EXPECT_EQ(dyna_deserialize_w(&r, in.data(), &avail, 4), c.want) << c.what;
        if (c.want == 0) {
            // The stored string ends at its last character.
            EXPECT_EQ(values_strings(p), std::vector<std::string>{"ab"});
        } else {
            // A refused form must leave the element empty, since p had no initial value and
            // dyna_free still visits it below.
            EXPECT_EQ(p.count, 0u) << c.what;
        }
        dyna_free(&r, 0);
    }
}

TEST(DynaFlat, RangeFormsRoundTrip)
{
    dyna d = make_i32({1, 2, 3, 4, 5});
    dyna_size_t size = 0;
    ASSERT_EQ(dyna_serialize_range(nullptr, &size, &d, 3, 10), 0);
    // The range form puts a count in front of its elements. Of the ten asked for from index 3 only
    // two exist, adding 2 * 4 = 8 bytes.
    EXPECT_EQ(size, (dyna_size_t)DYNA_COUNT_WIDTH + 8);  // clamped to two elements
    std::vector<uint8_t> buf(size);
    ASSERT_EQ(dyna_serialize_range(buf.data(), &size, &d, 3, 10), 0);
    dyna r = make_i32({9, 9});
    dyna_size_t avail = buf.size();
    // The last argument is the insertion index: 4 and 5 go in between the two nines, and nothing
    // is overwritten.
    ASSERT_EQ(dyna_deserialize_range(&r, buf.data(), &avail, 1), 0);
    EXPECT_EQ(avail, buf.size());
    EXPECT_EQ(values_i32(r), (std::vector<int32_t>{9, 4, 5, 9}));
    avail = buf.size() - 1;
    EXPECT_EQ(dyna_deserialize_range(&r, buf.data(), &avail, 0), DYNA_IN_SHORT);
    EXPECT_EQ(r.count, 4u);  // refused before anything was inserted
    dyna_free(&r, 2);
    dyna_free(&d, 2);
}

// ---- Nested-array family ----

TEST(DynaNested, StringAccessorKeepsTheTerminatingZero)
{
    char *s = nullptr;
    EXPECT_EQ(dyna_sub_count(&s, 0, dyna_string_access), 0u);
    s = static_cast<char *>(std::malloc(4));
    std::strcpy(s, "abc");
    // The count includes the terminating zero, so "abc" has four elements, while a null string has
    // none. A string has just one nested array, so index 1 is empty.
    EXPECT_EQ(dyna_sub_count(&s, 0, dyna_string_access), 4u);
    EXPECT_EQ(dyna_sub_count(&s, 1, dyna_string_access), 0u);

    char raw[5] = {'a', 'b', 0, 'd', 'e'};
    dyna v;
    dyna_init(5, raw, 1, nullptr, nullptr, dyna_blank_char, nullptr, &v);
    char *t = nullptr;
    // The store adopts the buffer without copying it. The zero inside becomes a blank, and the
    // last character gives way to the terminator: a, b, 0, d, e turns into "ab d".
    ASSERT_NE(dyna_string_access(&t, 0, &v, DYNA_STORE), nullptr);
    EXPECT_EQ(t, raw);
    EXPECT_STREQ(raw, "ab d");

    // A pushed character lands before the terminating zero's place.
    char x = 'x';
    // The array grows to a, b, c, 0, x. Storing it back turns the old zero into a blank and x into
    // the new terminator, so the pushed character itself is not kept.
    EXPECT_EQ(dyna_sub_push(&s, 0, dyna_string_access, &x), 0);
    EXPECT_STREQ(s, "abc ");
    EXPECT_EQ(dyna_sub_append(&s, 0, dyna_string_access, &x), 0);
    EXPECT_STREQ(s, "abc  ");
    std::free(s);
}

// The nested array's binary search, on the element's own sorted array.
TEST(DynaNested, SubBsearchFindsInTheElementsArray)
{
    dyna_pair p = make_pair16({7, -3, 12, 0});
    int ctx = 5;
    ASSERT_EQ(dyna_sub_sort(&p, 0, dyna_i16_access, nullptr), 1);
    ASSERT_EQ(values_pair16(p), (std::vector<int16_t>{-3, 0, 7, 12}));
    // Taken after the sort, because the searches return pointers into this storage and are
    // compared by address.
    const int16_t *base = static_cast<const int16_t *>(p.data);
    struct Case {
        int16_t key;
        const int16_t *want;
    };
    const Case cases[] = {{-3, base}, {7, base + 2}, {12, base + 3}, {5, nullptr}, {13, nullptr}};
    for (const Case &c : cases) {
        EXPECT_EQ(dyna_sub_bsearch(&p, 0, dyna_i16_access, &c.key, &ctx), c.want) << c.key;
        EXPECT_EQ(dyna_get_context(), &ctx);
    }
    const int16_t key = 7;
    EXPECT_EQ(dyna_sub_bsearch(&p, 1, dyna_i16_access, &key, nullptr), nullptr);  // no index 1
    EXPECT_EQ(dyna_sub_bsearch(&p, 0, nullptr, &key, nullptr), nullptr);
    EXPECT_EQ(dyna_sub_bsearch(nullptr, 0, dyna_i16_access, &key, nullptr), nullptr);
    free_pair(&p, dyna_i16_access);
}

TEST(DynaNested, ResizePopResetAndDelete)
{
    dyna_pair p = make_pair16({1, 2, 3, 4, 5});
    EXPECT_EQ(dyna_sub_resize(&p, 0, dyna_i16_access, 2), 0);
    EXPECT_EQ(values_pair16(p), (std::vector<int16_t>{1, 2}));
    // Growing again does not bring back the values cut off before: the new elements are zero.
    EXPECT_EQ(dyna_sub_resize(&p, 0, dyna_i16_access, 5), 0);
    EXPECT_EQ(values_pair16(p), (std::vector<int16_t>{1, 2, 0, 0, 0}));
    EXPECT_EQ(dyna_sub_pop(&p, 0, dyna_i16_access), 0);
    EXPECT_EQ(p.count, 4u);
    EXPECT_EQ(dyna_sub_delete(&p, 0, dyna_i16_access, 1, 2), 0);
    EXPECT_EQ(values_pair16(p), (std::vector<int16_t>{1, 0}));
    int16_t seven = 7;
    EXPECT_EQ(dyna_sub_push(&p, 0, dyna_i16_access, &seven), 0);
    EXPECT_EQ(values_pair16(p), (std::vector<int16_t>{1, 0, 7}));
    // A reset leaves one zeroed element, not an empty array, so one more pop succeeds before
    // DYNA_EMPTY is returned.
    EXPECT_EQ(dyna_sub_reset(&p, 0, dyna_i16_access), 0);
    EXPECT_EQ(values_pair16(p), std::vector<int16_t>{0});
    EXPECT_EQ(dyna_sub_pop(&p, 0, dyna_i16_access), 0);
    EXPECT_EQ(dyna_sub_pop(&p, 0, dyna_i16_access), DYNA_EMPTY);
    EXPECT_EQ(dyna_sub_pop(nullptr, 0, dyna_i16_access), DYNA_NO_STORAGE);
    EXPECT_EQ(dyna_sub_pop(&p, 1, dyna_i16_access), DYNA_NO_NESTED);
    EXPECT_EQ(dyna_sub_resize(&p, 0, nullptr, 3), DYNA_NO_NESTED);
    // A growth too large to express as an insertion is refused, not ignored.
    EXPECT_EQ(dyna_sub_resize(&p, 0, dyna_i16_access, ~(dyna_size_t)0), DYNA_NO_MEMORY);
    // Only the top bit is set, one more than the largest positive signed count, so the growth
    // cannot be passed on as an insertion length.
    EXPECT_EQ(dyna_sub_resize(&p, 0, dyna_i16_access,
                              (dyna_size_t)1 << (8 * sizeof(dyna_size_t) - 1)),
              DYNA_NO_MEMORY);
    EXPECT_EQ(p.count, 0u);
    free_pair(&p, dyna_i16_access);
}

TEST(DynaNested, ResetAndResizeReleaseTheStrings)
{
    // Seven strings: reset releases all (ASan would report a leak), resize
    // down releases the cut ones.
    dyna_pair p = make_strings({"a", "b", "c", "d", "e", "f", "g"});
    EXPECT_EQ(dyna_sub_resize(&p, 0, dyna_string_list_access, 5), 0);
    EXPECT_EQ(values_strings(p), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // The five remaining strings are released, and the single element a reset leaves behind is a
    // null slot.
    EXPECT_EQ(dyna_sub_reset(&p, 0, dyna_string_list_access), 0);
    ASSERT_EQ(p.count, 1u);
    EXPECT_EQ(static_cast<char **>(p.data)[0], nullptr);
    free_pair(&p, dyna_string_list_access);
}

TEST(DynaNested, SubSerializeRoundTrip)
{
    dyna_pair a = make_strings({"one", "two", "three"});
    dyna_size_t size = 0;
    // Index 1 and length 2 select "two" and "three". Reading them back at index 0 places them
    // ahead of "zero".
    ASSERT_EQ(dyna_sub_serialize(nullptr, &size, &a, 0, dyna_string_list_access, 1, 2), 0);
    std::vector<uint8_t> buf(size);
    ASSERT_EQ(dyna_sub_serialize(buf.data(), &size, &a, 0, dyna_string_list_access, 1, 2), 0);
    dyna_pair b = make_strings({"zero"});
    dyna_size_t avail = buf.size();
    ASSERT_EQ(dyna_sub_deserialize(&b, 0, dyna_string_list_access, buf.data(), &avail, 0), 0);
    EXPECT_EQ(values_strings(b), (std::vector<std::string>{"two", "three", "zero"}));
    free_pair(&a, dyna_string_list_access);
    free_pair(&b, dyna_string_list_access);
}

// ---- Set operations ----

TEST(DynaSets, SmallListsAndLayoutChecks)
{
    struct Case {
        const char *op;
        std::vector<int16_t> want;
    };
    const Case cases[] = {{"union", {1, 3, 4, 5}}, {"intersect", {3}}, {"subtract", {1, 5}}};
    for (const Case &c : cases) {
        // Both lists are built anew for each row, because the operation replaces the first one
        // with its result. The inputs are in ascending order, as the merges need.
        dyna_pair a = make_pair16({1, 3, 5}), b = make_pair16({3, 4});
        int st = std::string(c.op) == "union"       ? dyna_sub_union(&a, &b, 0, dyna_i16_access, nullptr)
                 : std::string(c.op) == "intersect" ? dyna_sub_intersect(&a, &b, 0, dyna_i16_access)
                                                    : dyna_sub_subtract(&a, &b, 0, dyna_i16_access);
        EXPECT_EQ(st, 0) << c.op;
        EXPECT_EQ(values_pair16(a), c.want) << c.op;
        free_pair(&a, dyna_i16_access);
        free_pair(&b, dyna_i16_access);
    }
    // u16 against i32: element sizes differ (the accessor reads both pairs).
    dyna_pair u = make_pair16({1, 2});
    dyna_pair w{0, nullptr};
    int32_t one = 1;
    ASSERT_EQ(dyna_sub_append(&w, 0, dyna_i32_access, &one), 0);
    // Picks the accessor by length: u has two elements and reads as 16-bit, w has one and reads as
    // 32-bit. Changing either length would remove the mismatch being tested.
    auto mixed = [](void *e, dyna_size_t i, dyna *v, int f) -> dyna * {
        dyna_pair *p = static_cast<dyna_pair *>(e);
        return p->count == 1 ? dyna_i32_access(e, i, v, f) : dyna_u16_access(e, i, v, f);
    };
    EXPECT_EQ(dyna_sub_intersect(&u, &w, 0, mixed), DYNA_SET_LAYOUT);
    EXPECT_EQ(dyna_sub_intersect(&u, &w, 0, nullptr), DYNA_SET_LAYOUT);
    EXPECT_EQ(dyna_sub_union(&u, &w, 0, nullptr, nullptr), DYNA_SET_LAYOUT);
    free_pair(&u, dyna_i16_access);
    free_pair(&w, dyna_i32_access);

    // A null string sorts before any other and equals another null, so lists with empty slots
    // still have a definite order.
    const char *x = nullptr, *y = "a", *z = "b";
    EXPECT_EQ(dyna_compare_strings(&x, &y), -1);
    EXPECT_EQ(dyna_compare_strings(&y, &x), 1);
    EXPECT_EQ(dyna_compare_strings(&x, &x), 0);
    EXPECT_EQ(dyna_compare_strings(&y, &z), -1);
}

TEST(DynaSets, RandomListsAgreeWithTheStandardAlgorithms)
{
    // The fixed seed makes each run produce the same lists, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (int round = 0; round < 200; ++round) {
        // Up to 40 draws from only 41 values give many duplicates, and a length of 0 covers empty
        // lists.
        std::uniform_int_distribution<int> len(0, 40), val(-20, 20);
        std::vector<int16_t> va(len(rng)), vb(len(rng));
        for (auto &x : va)
            x = (int16_t)val(rng);
        for (auto &x : vb)
            x = (int16_t)val(rng);
        std::sort(va.begin(), va.end());
        std::sort(vb.begin(), vb.end());

        std::vector<int16_t> u, in, d;
        std::set_union(va.begin(), va.end(), vb.begin(), vb.end(), std::back_inserter(u));
        // std::set_union can keep repeated values, while the library's union keeps one of each.
        // Intersection and difference do follow the standard counts: with 2 twice in a and once in
        // b, each of them yields a single 2.
        u.erase(std::unique(u.begin(), u.end()), u.end());
        std::set_intersection(va.begin(), va.end(), vb.begin(), vb.end(), std::back_inserter(in));
        std::set_difference(va.begin(), va.end(), vb.begin(), vb.end(), std::back_inserter(d));

        dyna_pair a = make_pair16(va), b = make_pair16(vb);
        ASSERT_EQ(dyna_sub_union(&a, &b, 0, dyna_i16_access, nullptr), 0);
        EXPECT_EQ(values_pair16(a), u);
        free_pair(&a, dyna_i16_access);
        // The first list is rebuilt before each operation because it receives the result; the
        // second serves all three and must come through unchanged.
        a = make_pair16(va);
        ASSERT_EQ(dyna_sub_intersect(&a, &b, 0, dyna_i16_access), 0);
        EXPECT_EQ(values_pair16(a), in);
        free_pair(&a, dyna_i16_access);
        a = make_pair16(va);
        ASSERT_EQ(dyna_sub_subtract(&a, &b, 0, dyna_i16_access), 0);
        EXPECT_EQ(values_pair16(a), d);
        free_pair(&a, dyna_i16_access);
        free_pair(&b, dyna_i16_access);
    }
}

TEST(DynaSets, StringListsAreDeepCopied)
{
    dyna_pair a = make_strings({"b", "d", "f"}), b = make_strings({"a", "d", "e"});
    ASSERT_EQ(dyna_sub_union(&a, &b, 0, dyna_string_list_access, nullptr), 0);
    EXPECT_EQ(values_strings(a), (std::vector<std::string>{"a", "b", "d", "e", "f"}));
    // Works on the union just built: taking a, d and e out of a, b, d, e, f leaves b and f, and
    // the removed strings are released.
    ASSERT_EQ(dyna_sub_subtract(&a, &b, 0, dyna_string_list_access), 0);
    EXPECT_EQ(values_strings(a), (std::vector<std::string>{"b", "f"}));
    free_pair(&b, dyna_string_list_access);  // a holds copies of its own
    EXPECT_EQ(values_strings(a), (std::vector<std::string>{"b", "f"}));
    free_pair(&a, dyna_string_list_access);
}
