// Typed dynamic arrays: a record describing a block of equally sized
// elements plus the callbacks that give them a type (compare, init/free,
// copy, nested-array accessor).  Arrays can be spliced, deep-copied,
// compared, sorted, searched, made unique and written to / read from a flat
// byte form, recursively through nested arrays.
#pragma once

#include <cstddef>
#include <cstdint>

// Width of a dynamic array's count: 32 bits in the 32-bit layout, 64 bits
// otherwise.  The flat form writes nested counts with this width.
#if defined(GW_LAYOUT32) && GW_LAYOUT32
typedef uint32_t dyna_size_t;
typedef int32_t dyna_ssize_t;
#else
typedef uint64_t dyna_size_t;
typedef int64_t dyna_ssize_t;
#endif

enum { DYNA_COUNT_WIDTH = (int)sizeof(dyna_size_t) };

// Status codes (0 success).
enum {
    DYNA_NO_WRITE_SIZE = 2,
    DYNA_NO_READ_SIZE = 3,
    DYNA_NO_STORAGE = 4,   // elements but no storage; no element given
    DYNA_NO_NESTED = 5,    // no accessor, or no nested array with that index
    DYNA_LAYOUT = 6,       // layouts differ
    DYNA_OUT_SHORT = 7,    // output buffer too small
    DYNA_IN_SHORT = 8,     // input buffer too short
    DYNA_STORE_BACK = 9,   // accessor refused a store-back
    DYNA_EMPTY = 10,       // nested array is empty
    DYNA_NO_MEMORY = 11,
    DYNA_SET_LAYOUT = 12   // set operation on unsuitable nested arrays
};

// Accessor flags.
enum {
    DYNA_STORE = 1,   // write the view's count and data into the element
    DYNA_RAW = 4      // with a read: the element's bytes are not valid
};

struct dyna;

typedef dyna *(*dyna_nested_fn)(void *element, dyna_size_t index, dyna *view, int flags);
typedef int (*dyna_compare_fn)(const void *a, const void *b);
typedef void (*dyna_init_free_fn)(void *element, int what);  // 0 init, 1 release
typedef void (*dyna_copy_fn)(void *dst, const void *src, dyna_size_t n);

struct dyna {
    dyna_size_t count;
    void *data;
    dyna_size_t element_size;
    dyna_nested_fn nested;
    dyna_compare_fn compare;
    dyna_init_free_fn init_free;
    dyna_copy_fn copy;
};

// Records
dyna *dyna_init(dyna_size_t count, void *data, dyna_size_t element_size, dyna_nested_fn nested,
                dyna_compare_fn compare, dyna_init_free_fn init_free, dyna_copy_fn copy,
                dyna *record);
dyna *dyna_init_nocopy(dyna_size_t count, void *data, dyna_size_t element_size,
                       dyna_nested_fn nested, dyna_compare_fn compare,
                       dyna_init_free_fn init_free, dyna *record);
dyna *dyna_init_empty(dyna_size_t element_size, dyna_nested_fn nested, dyna_compare_fn compare,
                      dyna_init_free_fn init_free, dyna_copy_fn copy, dyna *record);
dyna *dyna_set_data(dyna_size_t count, void *data, dyna *record);
dyna *dyna_set_callbacks(dyna_compare_fn compare, dyna_init_free_fn init_free, dyna_copy_fn copy,
                         dyna *record);
void dyna_clear_record(dyna *record);
void *dyna_item(const dyna *record, dyna_size_t i);
// A view never reaches past the array: forward ranges are cut at the end.
dyna *dyna_view(const dyna *record, dyna_size_t start, dyna_ssize_t n, dyna *view);
void dyna_clamp(const dyna *record, dyna_size_t *start, dyna_ssize_t *n);

// Storage and elements
int dyna_alloc(dyna *record);
void dyna_zero(dyna *record);
void dyna_free_elements(dyna *record);
void dyna_free(dyna *record, int how);
int dyna_splice(dyna *record, dyna_size_t start, dyna_ssize_t n);
void dyna_free_range(dyna *record, dyna_size_t start, dyna_ssize_t n);
int dyna_delete(dyna *record, dyna_size_t start, dyna_ssize_t n);
int dyna_insert_copy(dyna *record, dyna_size_t position, const dyna *source,
                     dyna_size_t source_start, dyna_size_t n);
int dyna_append(dyna *record, const dyna *source);
int dyna_concat(dyna *record, const dyna *first, const dyna *second);
int dyna_assign(dyna *destination, const dyna *source, int how);
int dyna_compare(const dyna *a, const dyna *b);

// Sorting and searching; each stores its context first.
int dyna_sort(dyna *record, void *context);
void *dyna_find(const dyna *record, dyna_size_t start, const void *key, void *context);
void *dyna_bsearch(const dyna *record, const void *key, void *context);
int dyna_sort_unique(dyna *record, void *context);
void dyna_set_context(void *value);
void *dyna_get_context();

// Flat form (nested counts with the build's count width).
int dyna_serialize(void *buffer, dyna_size_t *size, const dyna *record);
int dyna_deserialize(dyna *record, const void *buffer, dyna_size_t *size);
int dyna_put_long(uint8_t **cursor, dyna_size_t *remaining, dyna_size_t *written, dyna_size_t value);
int dyna_get_long(dyna *record, dyna_size_t *read, const uint8_t **cursor, dyna_size_t *remaining);

// The same with an explicit count width (4 or 8), so that both layouts'
// forms can be produced and read by one build.
int dyna_serialize_w(void *buffer, dyna_size_t *size, const dyna *record, int width);
int dyna_deserialize_w(dyna *record, const void *buffer, dyna_size_t *size, int width);
int dyna_put_long_w(uint8_t **cursor, dyna_size_t *remaining, dyna_size_t *written,
                    dyna_size_t value, int width);
int dyna_get_long_w(dyna *record, dyna_size_t *read, const uint8_t **cursor,
                    dyna_size_t *remaining, int width);

// ---- Operations on the array nested inside one element ----

dyna_size_t dyna_sub_count(void *element, dyna_size_t index, dyna_nested_fn accessor);
int dyna_sub_delete(void *element, dyna_size_t index, dyna_nested_fn accessor, dyna_size_t start,
                    dyna_ssize_t n);
int dyna_sub_sort(void *element, dyna_size_t index, dyna_nested_fn accessor, void *context);
void *dyna_sub_find(void *element, dyna_size_t index, dyna_nested_fn accessor, dyna_size_t start,
                    const void *key, void *context);
void *dyna_sub_bsearch(void *element, dyna_size_t index, dyna_nested_fn accessor, const void *key,
                       void *context);
int dyna_sub_sort_unique(void *element, dyna_size_t index, dyna_nested_fn accessor, void *context);
int dyna_sub_resize(void *element, dyna_size_t index, dyna_nested_fn accessor, dyna_size_t n);
int dyna_sub_reset(void *element, dyna_size_t index, dyna_nested_fn accessor);
int dyna_sub_append(void *element, dyna_size_t index, dyna_nested_fn accessor, const void *source);
int dyna_sub_push(void *element, dyna_size_t index, dyna_nested_fn accessor, const void *source);
int dyna_sub_pop(void *element, dyna_size_t index, dyna_nested_fn accessor);
int dyna_sub_serialize(void *buffer, dyna_size_t *size, void *element, dyna_size_t index,
                       dyna_nested_fn accessor, dyna_size_t start, dyna_ssize_t n);
int dyna_sub_deserialize(void *element, dyna_size_t index, dyna_nested_fn accessor,
                         const void *buffer, dyna_size_t *size, dyna_size_t position);

int dyna_serialize_range(void *buffer, dyna_size_t *size, const dyna *array, dyna_size_t start,
                         dyna_ssize_t n);
int dyna_deserialize_range(dyna *array, const void *buffer, dyna_size_t *size,
                           dyna_size_t position);
int dyna_serialize_range_w(void *buffer, dyna_size_t *size, const dyna *array, dyna_size_t start,
                           dyna_ssize_t n, int width);
int dyna_deserialize_range_w(dyna *array, const void *buffer, dyna_size_t *size,
                             dyna_size_t position, int width);

// Set operations on the sorted nested arrays with index `index` of a and b;
// the result replaces a's nested array.
int dyna_sub_union(void *a, const void *b, dyna_size_t index, dyna_nested_fn accessor,
                   void *context);
int dyna_sub_intersect(void *a, const void *b, dyna_size_t index, dyna_nested_fn accessor);
int dyna_sub_subtract(void *a, const void *b, dyna_size_t index, dyna_nested_fn accessor);

// ---- Ready-made element types ----

// A count and a pointer: the element of the i16/u16/i32/u32 and string-list
// accessors.
struct dyna_pair {
    dyna_size_t count;
    void *data;
};

// Element: char * (zero-terminated, may be null); nested array = its
// characters including the terminating zero.
dyna *dyna_string_access(void *element, dyna_size_t index, dyna *view, int flags);
dyna *dyna_i16_access(void *element, dyna_size_t index, dyna *view, int flags);
dyna *dyna_u16_access(void *element, dyna_size_t index, dyna *view, int flags);
dyna *dyna_i32_access(void *element, dyna_size_t index, dyna *view, int flags);
dyna *dyna_u32_access(void *element, dyna_size_t index, dyna *view, int flags);
// Element: dyna_pair of string pointers, each reached with dyna_string_access.
dyna *dyna_string_list_access(void *element, dyna_size_t index, dyna *view, int flags);

int dyna_compare_i16(const void *a, const void *b);
int dyna_compare_u16(const void *a, const void *b);
int dyna_compare_i32(const void *a, const void *b);
int dyna_compare_u32(const void *a, const void *b);
int dyna_compare_strings(const void *a, const void *b);
void dyna_blank_char(void *element, int what);
