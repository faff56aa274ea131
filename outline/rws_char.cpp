// Character object core: creation, lazy storage, capacities, points,
// instructions, header refresh and directory rebuild.
#include "outline/rws_char.h"

#include "outline/instr_block.h"
#include "outline/contour_directory.h"
#include "outline/point_arrays.h"
#include "outline/point_types.h"
#include "outline/zyvmalloc.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Records the result in the object and hands it back, so an operation can end in one return
// statement.
int32_t store(rws_char *obj, int32_t st)
{
    obj->status = st;
    return st;
}

// The kind is a number in the low four bits, not a set of bits: scan (5) contains the bit of
// quadratic (4), so the whole field has to be compared.
bool is_scan(const rws_char *obj)
{
    return (obj->flags & RWS_KIND_MASK) == RWS_KIND_SCAN;
}

// The views alias xs and ys, so this must run again whenever those blocks or the capacity change.
// A capacity of 30000 gives 60000 words over xs and 30000 longs over ys.
void set_scan_views(rws_char *obj)
{
    obj->scan_words = reinterpret_cast<int16_t *>(obj->xs);
    obj->scan_word_capacity = 2 * obj->point_capacity;
    obj->scan_longs = reinterpret_cast<int32_t *>(obj->ys);
    obj->scan_long_capacity = obj->point_capacity;
}

// Byte size of n elements of size bytes when zyvmalloc can serve it, else -1.
int32_t block_bytes(int64_t n, int64_t size)
{
    // The product is formed in 64 bits so the limit can be tested before narrowing: 600000000
    // elements of 4 bytes would not fit and give -1.
    int64_t bytes = n * size;
    return bytes > INT32_MAX ? -1 : static_cast<int32_t>(bytes);
}

// A fresh block of new_bytes holding the first keep_bytes of old.
void *resized_copy(const void *old, int32_t new_bytes, int32_t keep_bytes)
{
    // Accepts the -1 of block_bytes directly, so an oversized request looks like a failed
    // allocation.
    if (new_bytes < 0)
        return nullptr;
    void *p = zyvmalloc(new_bytes);
    // The old block is not released here; the caller frees it once every replacement exists.
    if (p && old && keep_bytes > 0)
        std::memcpy(p, old, static_cast<std::size_t>(keep_bytes));
    return p;
}

// The used length is split over the first two words in units of 2048, since it may exceed a 16-bit
// word: 6002 is held as 2 and 1906.
int32_t used_directory_words(const int16_t *dir)
{
    return 2048 * dir[0] + dir[1];
}

// Points the arrays hold: a scan character's count is not checked against
// the capacity, and its kind may change afterwards.
int32_t stored_points(const rws_char *obj)
{
    return std::min(std::max(obj->point_count, 0), obj->point_capacity);
}

// The length words count themselves, so an empty directory is 2 words long, not 0.
void empty_directory(rws_char *obj)
{
    obj->directory[0] = 0;
    obj->directory[1] = 2;
}

} // namespace

rws_char *rws_char_new()
{
    auto *obj = static_cast<rws_char *>(zyvmalloc(static_cast<int32_t>(sizeof(rws_char))));
    if (obj)
        rws_char_init(obj);
    return obj;
}

int32_t rws_char_init(rws_char *obj)
{
    if (!obj)
        return RWS_NO_OBJECT;
    *obj = rws_char{};
    obj->code = -1;
    return 0;
}

int32_t rws_char_alloc(rws_char *obj)
{
    if (!obj)
        return RWS_NO_OBJECT;
    obj->status = 0;
    // The buffers are created and freed together, so the header pointer alone tells whether
    // storage exists.
    if (obj->header)
        return 0;
    obj->header = static_cast<float *>(zyvmalloc(RWS_HEADER_SLOTS * 4));
    obj->directory = static_cast<int16_t *>(zyvmalloc(RWS_INITIAL_DIRECTORY_WORDS * 2));
    obj->types = static_cast<int16_t *>(zyvmalloc(RWS_INITIAL_POINTS * 2));
    obj->xs = static_cast<float *>(zyvmalloc(RWS_INITIAL_POINTS * 4));
    obj->ys = static_cast<float *>(zyvmalloc(RWS_INITIAL_POINTS * 4));
    if (!obj->header || !obj->directory || !obj->types || !obj->xs || !obj->ys) {
        // This resets every field, status included, so the error has to be stored after it.
        rws_char_free_buffers(obj);
        return store(obj, RWS_NO_MEMORY);
    }
    std::memset(obj->header, 0, RWS_HEADER_SLOTS * 4);
    std::memset(obj->directory, 0, RWS_INITIAL_DIRECTORY_WORDS * 2);
    obj->directory_capacity = RWS_INITIAL_DIRECTORY_WORDS;
    obj->point_capacity = RWS_INITIAL_POINTS;
    set_scan_views(obj);
    obj->point_count = 0;
    // Both scan heads start at zero: a character later marked as scan has no words and no rows.
    obj->scan_longs[0] = 0;
    obj->scan_longs[1] = 0;
    return 0;
}

void rws_char_free_buffers(rws_char *obj)
{
    if (!obj)
        return;
    // scan_words and scan_longs point into xs and ys and must not be freed separately; the final
    // re-initialisation clears them.
    free_and_null(&obj->header);
    free_and_null(&obj->directory);
    free_and_null(&obj->types);
    free_and_null(&obj->xs);
    free_and_null(&obj->ys);
    free_and_null(&obj->marks);
    InstrBlockFree(&obj->instructions);
    rws_char_init(obj);
}

void rws_char_delete(rws_char **obj)
{
    if (!obj || !*obj)
        return;
    rws_char_free_buffers(*obj);
    free_and_null(obj);
}

void *rws_realloc_copy(void *block, int32_t new_size, int32_t old_size)
{
    // old_size must be the block's real size, because the choice of path and the length copied
    // below both depend on it.
    if (block && new_size > old_size)
        return std::realloc(block, static_cast<std::size_t>(new_size));
    void *p = zyvmalloc(new_size);
    if (!p)
        return nullptr;
    if (block) {
        // On this path new_size is at most old_size, so reading new_size bytes stays inside the
        // old block.
        if (new_size > 0)
            std::memcpy(p, block, static_cast<std::size_t>(new_size));
        std::free(block);
    }
    return p;
}

// Replaces types, xs, ys and, when present, marks together so they keep one common capacity.
// Pointers fetched from the object earlier are invalid after an actual resize.
int32_t rws_char_resize(rws_char *obj, int32_t how, int32_t count)
{
    int32_t st = rws_char_alloc(obj);
    if (st)
        return st;
    if (count < 1)
        count = 1;
    int32_t cap = obj->point_capacity;
    bool grow = cap < count && (how & RWS_GROW);
    bool shrink = count < cap && (how & RWS_SHRINK);
    // Without the matching permission this is only a check: at capacity 30000, asking for 40000
    // with how 0 answers RWS_POINTS_TOO_SMALL, while asking for 100 answers 0.
    if (!grow && !shrink)
        return store(obj, cap < count ? RWS_POINTS_TOO_SMALL : 0);

    // Every new block is made before anything changes, so that a failure
    // leaves the character exactly as it was.
    // The blocks never drop below two entries: the two scan heads live in
    // the first two values of ys whatever the capacity.
    const int32_t entries = std::max(count, 2);
    // b4 is the larger of the two sizes, so testing it alone also covers b2.
    int32_t b2 = block_bytes(entries, 2), b4 = block_bytes(entries, 4);
    int32_t keep = std::min(cap, count);
    if (b4 < 0)
        return store(obj, RWS_NO_MEMORY);
    // Each allocation is tried only if the one before succeeded, so a null y stands for any
    // failure among the three.
    void *t = resized_copy(obj->types, b2, 2 * keep);
    void *x = t ? resized_copy(obj->xs, b4, 4 * keep) : nullptr;
    void *y = x ? resized_copy(obj->ys, b4, 4 * keep) : nullptr;
    void *m = nullptr;
    bool ok = y != nullptr;
    if (ok && obj->marks) {
        m = resized_copy(obj->marks, b4, 4 * keep);
        ok = m != nullptr;
    }
    // free accepts null, so the blocks that were never made need no test. m is null whenever this
    // branch is reached.
    if (!ok) {
        std::free(t);
        std::free(x);
        std::free(y);
        return store(obj, RWS_NO_MEMORY);
    }
    // From here on nothing can fail, so the old blocks may go.
    std::free(obj->types);
    std::free(obj->xs);
    std::free(obj->ys);
    obj->types = static_cast<int16_t *>(t);
    obj->xs = static_cast<float *>(x);
    obj->ys = static_cast<float *>(y);
    if (obj->marks) {
        std::free(obj->marks);
        obj->marks = static_cast<int32_t *>(m);
    }
    obj->point_capacity = count;
    // The scan views still point into the freed blocks until this call.
    set_scan_views(obj);
    // Points cut off by a shrink are gone; the count must not reach past
    // the arrays.
    if (!is_scan(obj) && obj->point_count > count)
        obj->point_count = count;
    return store(obj, 0);
}

// A directory needs 6 words for each contour plus the 2 length words, so the initial 6002 words
// serve 1000 contours. As with points, how decides whether the capacity may move.
int32_t rws_char_resize_directory(rws_char *obj, int32_t how, int32_t contours)
{
    int32_t st = rws_char_alloc(obj);
    if (st)
        return st;
    // At least the two words of the empty directory.
    int64_t words = 6 * static_cast<int64_t>(std::max(contours, 0)) + 2;
    int32_t cap = obj->directory_capacity;
    bool grow = cap < words && (how & RWS_GROW);
    bool shrink = words < cap && (how & RWS_SHRINK);
    if (!grow && !shrink)
        return store(obj, cap < words ? RWS_DIRECTORY_TOO_SMALL : 0);

    int32_t bytes = block_bytes(words, 2);
    if (bytes < 0)
        return store(obj, RWS_NO_MEMORY);
    int32_t n = static_cast<int32_t>(words);
    // Copies the shorter of the two capacities, so neither growing nor shrinking runs past a
    // block.
    void *d = resized_copy(obj->directory, bytes, 2 * std::min(cap, n));
    if (!d)
        return store(obj, RWS_NO_MEMORY);
    std::free(obj->directory);
    obj->directory = static_cast<int16_t *>(d);
    obj->directory_capacity = n;
    // A directory cut short would send its readers past the table: it
    // becomes the empty directory until the next rebuild.
    if (used_directory_words(obj->directory) > n)
        empty_directory(obj);
    return store(obj, 0);
}

// Sizes the point arrays for scan data: xs takes two words per entry, ys takes one long per entry
// including the two heads. With 10 rows and 101 words the need is max(13, 51) = 51 entries.
int32_t rws_char_reserve_words(rws_char *obj, int32_t how, int32_t rows, int32_t words)
{
    int64_t by_rows = static_cast<int64_t>(rows) + 3;
    // The unsigned cast keeps the rounding step from overflowing at the largest words value.
    int64_t by_words = (static_cast<uint32_t>(words) + 1u) / 2u;
    int64_t n = std::max(by_rows, by_words);
    if (n > INT32_MAX)
        n = INT32_MAX;
    return rws_char_resize(obj, how, static_cast<int32_t>(n));
}

// Each point costs 2 bytes of type and 4 for each coordinate, plus 4 for a mark when marks exist.
// The 400 header bytes are counted even before storage is created.
std::size_t rws_char_memory_size(const rws_char *obj)
{
    if (!obj)
        return 0;
    std::size_t per_point = obj->marks ? 14 : 10;
    return InstrBlockLength(obj->instructions) +
           2 * static_cast<std::size_t>(std::max(obj->directory_capacity, 0)) + 400 +
           sizeof(rws_char) +
           static_cast<std::size_t>(std::max(obj->point_capacity, 0)) * per_point;
}

int32_t rws_char_point_count(const rws_char *obj)
{
    if (!obj)
        return 0;
    if (!is_scan(obj) || !obj->scan_longs)
        return obj->point_count;
    // Word count 101 gives 50 + 1 = 51 entries, and so does 100, so an even count comes out one
    // higher than in rws_char_reserve_words.
    int64_t by_words = static_cast<int64_t>(static_cast<uint32_t>(obj->scan_longs[0]) / 2u) + 1;
    int64_t by_rows = static_cast<int64_t>(obj->scan_longs[1]) + 3;
    return static_cast<int32_t>(std::min<int64_t>(std::max(by_words, by_rows), INT32_MAX));
}

int32_t rws_char_set_points(rws_char *obj, int32_t count, const int16_t *types,
                            const float *xs, const float *ys)
{
    if (!obj)
        return RWS_NO_OBJECT;
    // In a scan character xs and ys hold packed words and longs, so a point list is refused; only
    // count 0 is let through, to empty it.
    if (is_scan(obj) && count != 0)
        return store(obj, RWS_WRONG_KIND);
    // A resize would free the very array the caller passed in. When one of the arrays is the
    // object's own, growing is therefore forbidden and too large a count fails with
    // RWS_POINTS_TOO_SMALL.
    bool own_t = obj->types && types == obj->types;
    bool own_x = obj->xs && xs == obj->xs;
    bool own_y = obj->ys && ys == obj->ys;
    bool any_own = own_t || own_x || own_y;
    int32_t st = rws_char_resize(obj, any_own ? 0 : RWS_GROW, count);
    if (st)
        return st;
    if (count > 0) {
        std::size_t n = static_cast<std::size_t>(count);
        // An array that is already in place needs no copy, so a caller may edit coordinates
        // directly and pass them back with new types.
        if (!own_t)
            std::memmove(obj->types, types, 2 * n);
        if (!own_x)
            std::memmove(obj->xs, xs, 4 * n);
        if (!own_y)
            std::memmove(obj->ys, ys, 4 * n);
    }
    obj->point_count = count;
    // For a scan character count is 0 here, so the heads must be cleared to agree with it.
    if (is_scan(obj)) {
        obj->scan_longs[0] = 0;
        obj->scan_longs[1] = 0;
    }
    return rws_char_update_header(obj, 0, 1);
}

// For a scan character the number is simply recorded, without a capacity check, and the header
// refreshed.
int32_t rws_char_set_point_count(rws_char *obj, int32_t count)
{
    if (!obj)
        return RWS_NO_OBJECT;
    if (is_scan(obj)) {
        obj->point_count = count;
        return rws_char_update_header(obj, 0, 1);
    }
    // An unchanged count returns early: header, directory and status all stay as they were.
    if (count == obj->point_count)
        return 0;
    // The object's own arrays must exist to be handed over as such.
    int32_t st = rws_char_alloc(obj);
    if (st)
        return st;
    // Passing the own arrays rules out growth, so a count above the capacity fails. Points added
    // by a higher count take whatever the arrays already hold.
    return rws_char_set_points(obj, count, obj->types, obj->xs, obj->ys);
}

int32_t rws_char_set_instructions(rws_char *obj, const void *block)
{
    if (!obj)
        return RWS_NO_OBJECT;
    // Touches only the instruction block, so point storage is not created. Any failure of the copy
    // is reported as lack of memory.
    if (InstrBlockCopy(&obj->instructions, block) != 0)
        return store(obj, RWS_NO_MEMORY);
    return store(obj, 0);
}

// Copies the fields into the header first, then derives the box, then the right bearing, and only
// then shifts and rebuilds, because each stage uses the one before.
int32_t rws_char_update_header(rws_char *obj, int32_t shift, int32_t rebuild)
{
    int32_t st = rws_char_alloc(obj);
    if (st)
        return st;
    float *h = obj->header;
    h[RWS_H_SLOT0] = 0;
    h[RWS_H_SLOT1] = 0;
    h[RWS_H_SLOT2] = 3;
    h[RWS_H_CODE] = static_cast<float>(obj->code);
    h[RWS_H_SLOT4] = 0;
    h[RWS_H_SLOT5] = 12;
    h[RWS_H_SLOT6] = 1;
    h[RWS_H_POINT_COUNT] = static_cast<float>(obj->point_count);
    h[RWS_H_WIDTH] = static_cast<float>(obj->advance_width);
    h[RWS_H_LSB] = static_cast<float>(obj->lsb);
    h[RWS_H_SLOT16] = 1;
    int32_t n = stored_points(obj);
    // Scan bounds cannot be measured from xs and ys, so those already in the header are kept.
    // Columns are counted inclusively: xmin 3 and xmax 10 make a width of 8.
    if (is_scan(obj)) {
        shift = 0;
        h[RWS_H_BOX_WIDTH] = h[RWS_H_XMAX] - h[RWS_H_XMIN] + 1;
        if (obj->point_count == 0) {
            h[RWS_H_XMIN] = h[RWS_H_XMAX] = h[RWS_H_YMIN] = h[RWS_H_YMAX] = 1;
            h[RWS_H_BOX_WIDTH] = 0;
        }
        if (rebuild)
            empty_directory(obj);
        // Keeps the directory builder from reading scan data as points.
        rebuild = 0;
    } else {
        minmax_points(obj->types, obj->xs, &n, &h[RWS_H_XMIN], &h[RWS_H_XMAX]);
        minmax_points(obj->types, obj->ys, &n, &h[RWS_H_YMIN], &h[RWS_H_YMAX]);
        h[RWS_H_BOX_WIDTH] = h[RWS_H_XMAX] - h[RWS_H_XMIN];
    }
    // Width 600, left bearing 50 and box width 480 leave a right bearing of 70.
    h[RWS_H_RSB] = h[RWS_H_WIDTH] - h[RWS_H_LSB] - h[RWS_H_BOX_WIDTH];
    // Both edges move by the same distance, so the box width and right bearing stay valid; xmin 50
    // and xmax 530 become 0 and 480. The lsb field is not adjusted.
    if (shift && h[RWS_H_XMIN] != 0) {
        float dx = h[RWS_H_XMIN];
        for (int32_t i = 0; i < n; ++i)
            obj->xs[i] -= dx;
        h[RWS_H_XMAX] -= dx;
        h[RWS_H_XMIN] = 0;
    }
    if (rebuild)
        rws_char_rebuild_directory(obj);
    // rws_char_alloc has cleared the status above, so a nonzero value here comes from the
    // directory rebuild.
    return obj->status;
}

int32_t rws_char_count_contours(const rws_char *obj)
{
    if (!obj || !obj->types)
        return 0;
    int32_t c = 0;
    const int32_t n = stored_points(obj);
    for (int32_t i = 0; i < n; ++i)
        if (obj->types[i] == kStart)
            ++c;
    return c;
}

int32_t rws_char_rebuild_directory(rws_char *obj)
{
    if (!obj)
        return RWS_NO_OBJECT;
    int32_t need = rws_char_count_contours(obj);
    // A single point gets a one-contour directory even without a start type.
    if (need == 0 && obj->point_count >= 1)
        need = 1;
    // Room is made before building, since the builder is given a fixed capacity: 3 contours need
    // 20 words. This call also creates storage if there is none.
    int32_t st = rws_char_resize_directory(obj, RWS_GROW, need);
    if (st)
        return st;
    int32_t n = stored_points(obj);
    int32_t status = 0;
    build_contour_directory(obj->types, obj->xs, obj->ys, &n, obj->directory,
                            &obj->directory_capacity, &status);
    return store(obj, status);
}

int32_t rws_char_status(const rws_char *obj)
{
    return obj ? obj->status : RWS_NO_OBJECT;
}

void rws_char_set_status(rws_char *obj, int32_t value)
{
    if (obj)
        obj->status = value;
}

void rws_char_set_error(rws_char *obj, int32_t n)
{
    if (obj)
        obj->status = RWS_ERROR_BASE + n;
}

// Values below RWS_ERROR_BASE are this layer's own codes and read as 0, so 0 does not mean that
// the last operation succeeded.
int32_t rws_char_get_error(const rws_char *obj)
{
    if (!obj || obj->status < RWS_ERROR_BASE)
        return 0;
    return obj->status - RWS_ERROR_BASE;
}
