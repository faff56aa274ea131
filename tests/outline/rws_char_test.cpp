// Character object core: lifecycle, storage, capacities, points, header
// refresh and directory rebuild, checked against real Latin Modern outlines.
#include "outline/rws_char.h"

#include "outline/instr_block.h"
#include "outline/contour_directory.h"
#include "lm_outline_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Exercises the core of rws_char from creation to deletion: storage made on first use, capacities
// changed under a permission, points copied in, and the header and contour directory derived from
// them. The point arrays are the shared state: scan characters reuse xs and ys as 16-bit and
// 32-bit areas, so both views have to move together on a resize. Operations report through a
// status kept in the object, and the tests check that a refused one leaves the earlier contents in
// place.
struct CharDeleter {
    void operator()(rws_char *c) const { rws_char_delete(&c); }
};
using CharPtr = std::unique_ptr<rws_char, CharDeleter>;

CharPtr new_char()
{
    CharPtr c(rws_char_new());
    EXPECT_NE(c, nullptr);
    return c;
}

// A closed square contour of five points, counter-clockwise (y up).
void add_square(std::vector<int16_t> &t, std::vector<float> &x, std::vector<float> &y,
                float x0, float y0, float s)
{
    const float px[] = {x0, x0 + s, x0 + s, x0, x0};
    const float py[] = {y0, y0, y0 + s, y0 + s, y0};
    for (int i = 0; i < 5; ++i) {
        t.push_back(i == 0 ? 12 : 13);
        x.push_back(px[i]);
        y.push_back(py[i]);
    }
}

} // namespace

TEST(RwsCharLifecycle, NewObjectHasNoStorageUntilAskedFor)
{
    CharPtr c = new_char();
    EXPECT_EQ(c->header, nullptr);
    EXPECT_EQ(rws_char_get_point_count(c.get()), 0);
    EXPECT_EQ(rws_char_get_code(c.get()), -1);
    EXPECT_EQ(rws_char_get_units(c.get(), 15000), 15000);
    EXPECT_EQ(rws_char_status(c.get()), 0);
    EXPECT_EQ(rws_char_get_instructions(c.get()), nullptr);

    // The first array access creates the storage and allocates the full initial capacity at once.
    float *xs = rws_char_get_xs(c.get());
    ASSERT_NE(xs, nullptr);
    EXPECT_NE(c->header, nullptr);
    EXPECT_EQ(rws_char_get_point_capacity(c.get()), 30000);
    // Two leading words plus six for each contour: 2 + 6 * 1000 = 6002.
    EXPECT_EQ(*rws_char_get_directory_capacity(c.get()), 6002);
    xs[29999] = 1.0f; // the whole capacity is addressable
    EXPECT_EQ(rws_char_get_xs(c.get()), xs);

    rws_char *raw = c.release();
    rws_char_delete(&raw);
    EXPECT_EQ(raw, nullptr);
    // The first call has nulled raw, which makes a repeated delete harmless.
    rws_char_delete(&raw);
    rws_char_delete(nullptr);
}

TEST(RwsCharLifecycle, FreeBuffersReturnsToTheCreatedState)
{
    CharPtr c = new_char();
    const uint32_t block[2] = {8, 0x00040001};
    ASSERT_EQ(rws_char_set_code_metrics(c.get(), 65, 500, 20), 0);
    ASSERT_EQ(rws_char_set_instructions(c.get(), block), 0);
    rws_char_set_kind(c.get(), RWS_KIND_CUBIC);
    // Also resets the plain fields: the number goes back to -1 and the flags lose the kind set
    // above.
    rws_char_free_buffers(c.get());
    EXPECT_EQ(c->header, nullptr);
    EXPECT_EQ(c->instructions, nullptr);
    EXPECT_EQ(c->code, -1);
    EXPECT_EQ(c->flags, 0u);
    EXPECT_EQ(c->advance_width, 0.0);
    EXPECT_EQ(c->point_capacity, 0);
}

TEST(RwsCharLifecycle, OperationsWithoutObjectAnswerNoObject)
{
    const int16_t t[1] = {12};
    const float v[1] = {0};
    EXPECT_EQ(rws_char_init(nullptr), 103);
    EXPECT_EQ(rws_char_alloc(nullptr), 103);
    EXPECT_EQ(rws_char_resize(nullptr, 1, 10), 103);
    EXPECT_EQ(rws_char_resize_directory(nullptr, 1, 10), 103);
    EXPECT_EQ(rws_char_reserve_words(nullptr, 1, 1, 1), 103);
    EXPECT_EQ(rws_char_set_points(nullptr, 1, t, v, v), 103);
    EXPECT_EQ(rws_char_set_point_count(nullptr, 1), 103);
    EXPECT_EQ(rws_char_set_instructions(nullptr, nullptr), 103);
    EXPECT_EQ(rws_char_update_header(nullptr, 1, 1), 103);
    EXPECT_EQ(rws_char_rebuild_directory(nullptr), 103);
    EXPECT_EQ(rws_char_status(nullptr), 103);
    EXPECT_EQ(rws_char_get_error(nullptr), 0);
    EXPECT_EQ(rws_char_count_contours(nullptr), 0);
    EXPECT_EQ(rws_char_point_count(nullptr), 0);
    EXPECT_EQ(rws_char_memory_size(nullptr), 0u);
    rws_char_set_status(nullptr, 5);
    rws_char_set_error(nullptr, 5);
    rws_char_free_buffers(nullptr);
}

TEST(RwsCharStatus, OutsideErrorsAreStoredAboveAThousand)
{
    CharPtr c = new_char();
    // Stored as 1000 + 5, which keeps errors from outside apart from the object's own codes;
    // rws_char_get_error subtracts the 1000 again and gives 0 for a smaller status such as 999.
    rws_char_set_error(c.get(), 5);
    EXPECT_EQ(rws_char_status(c.get()), 1005);
    EXPECT_EQ(rws_char_get_error(c.get()), 5);
    rws_char_set_status(c.get(), 999);
    EXPECT_EQ(rws_char_get_error(c.get()), 0);
    // Any operation that ensures the storage starts from a clean status.
    EXPECT_EQ(rws_char_alloc(c.get()), 0);
    EXPECT_EQ(rws_char_status(c.get()), 0);
}

TEST(RwsCharResize, PointCapacityByPermission)
{
    struct Case {
        const char *name;
        // Permission bit 0 allows growing and bit 1 shrinking. 106 means the arrays are too small
        // and may not grow, 100 that the memory cannot be had.
        int32_t how, count, status, capacity;
    } cases[] = {
        {"check only, too small", 0, 40000, 106, 30000},
        {"check only, fits", 0, 100, 0, 30000},
        {"grow", 1, 40000, 0, 40000},
        {"grow does not shrink", 1, 10, 0, 30000},
        {"shrink", 2, 10, 0, 10},
        {"shrink below 1 gives 1", 2, 0, 0, 1},
        {"shrink does not grow", 2, 40000, 106, 30000},
        {"both", 3, 12345, 0, 12345},
        {"beyond the allocator's size", 1, INT32_MAX / 2, 100, 30000},
    };
    for (const Case &k : cases) {
        // A fresh object each time: the resize first creates the 30000-point storage and then
        // applies the permission, so a refusal leaves 30000.
        CharPtr c = new_char();
        EXPECT_EQ(rws_char_resize(c.get(), k.how, k.count), k.status) << k.name;
        EXPECT_EQ(rws_char_status(c.get()), k.status) << k.name;
        EXPECT_EQ(c->point_capacity, k.capacity) << k.name;
        // One 4-byte float holds two 16-bit scan words or one 32-bit scan long.
        EXPECT_EQ(c->scan_word_capacity, 2 * k.capacity) << k.name;
        EXPECT_EQ(c->scan_long_capacity, k.capacity) << k.name;
        // The scan pointers are second views of xs and ys; when a resize moves those arrays, stale
        // views would point into freed memory.
        EXPECT_EQ(c->scan_words, reinterpret_cast<int16_t *>(c->xs)) << k.name;
        EXPECT_EQ(c->scan_longs, reinterpret_cast<int32_t *>(c->ys)) << k.name;
    }
}

TEST(RwsCharResize, KeepsPointsAndMarksAcrossGrowAndShrink)
{
    CharPtr c = new_char();
    std::vector<int16_t> t;
    std::vector<float> x, y;
    add_square(t, x, y, 0, 0, 10);
    ASSERT_EQ(rws_char_set_points(c.get(), 5, t.data(), x.data(), y.data()), 0);
    // Comes from calloc, as the resize reallocates it along with the point arrays, and starts with
    // one entry for every point of the initial capacity.
    c->marks = static_cast<int32_t *>(std::calloc(30000, 4));
    c->marks[4] = 7;

    ASSERT_EQ(rws_char_resize(c.get(), 1, 70000), 0);
    c->marks[69999] = 1; // marks follow the point capacity
    ASSERT_EQ(rws_char_resize(c.get(), 2, 5), 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c->types[i], t[i]);
        EXPECT_EQ(c->xs[i], x[i]);
        EXPECT_EQ(c->ys[i], y[i]);
    }
    EXPECT_EQ(c->marks[4], 7);
    EXPECT_EQ(c->point_count, 5);

    // Points cut off by a shrink are gone from the count too.
    ASSERT_EQ(rws_char_resize(c.get(), 2, 3), 0);
    EXPECT_EQ(c->point_capacity, 3);
    // The fourth and fifth points are lost, so the count has to drop from 5 to 3 or it would
    // describe points that no longer exist.
    EXPECT_EQ(c->point_count, 3);
    EXPECT_EQ(rws_char_update_header(c.get(), 0, 1), 0);
}

TEST(RwsCharResize, RefusedResizeLeavesTheCharacterAsItWas)
{
    CharPtr c = new_char();
    std::vector<int16_t> t;
    std::vector<float> x, y;
    add_square(t, x, y, 0, 0, 10);
    ASSERT_EQ(rws_char_set_points(c.get(), 5, t.data(), x.data(), y.data()), 0);
    c->marks = static_cast<int32_t *>(std::calloc(30000, 4));
    // A shallow copy: it remembers the buffer addresses and owns nothing, so equal pointers later
    // prove that no array was swapped.
    const rws_char before = *c;

    // INT32_MAX / 4 + 1 floats take 2147483648 bytes, one more than INT32_MAX. The 2-byte types
    // array would still be below that, so a refusal that came after replacing types would show up
    // here.
    for (int32_t count : {INT32_MAX, INT32_MAX / 4 + 1}) {
        EXPECT_EQ(rws_char_resize(c.get(), 1, count), 100);
        EXPECT_EQ(c->types, before.types);
        EXPECT_EQ(c->xs, before.xs);
        EXPECT_EQ(c->ys, before.ys);
        EXPECT_EQ(c->marks, before.marks);
        EXPECT_EQ(c->point_capacity, before.point_capacity);
        EXPECT_EQ(c->point_count, 5);
        EXPECT_EQ(std::memcmp(c->xs, x.data(), 5 * sizeof(float)), 0);
    }
    // 6 * (INT32_MAX / 6) + 2 = 2147483648 words, one past the int32_t range, so the size cannot
    // be formed in 32 bits without overflow.
    EXPECT_EQ(rws_char_resize_directory(c.get(), 1, INT32_MAX / 6), 100);
    EXPECT_EQ(c->directory, before.directory);
    EXPECT_EQ(c->directory_capacity, 6002);
}

TEST(RwsCharResize, DirectoryCapacityByPermission)
{
    struct Case {
        const char *name;
        // words is 6 * contours + 2, so 2000 contours need 12002 and none need just the 2 leading
        // words. 107 is the directory's counterpart of 106.
        int32_t how, contours, status, words;
    } cases[] = {
        {"check only, too small", 0, 2000, 107, 6002},
        {"grow", 1, 2000, 0, 12002},
        {"shrink to the empty directory", 2, 0, 0, 2},
        {"negative counts as none", 2, -5, 0, 2},
        {"both", 3, 10, 0, 62},
    };
    for (const Case &k : cases) {
        CharPtr c = new_char();
        EXPECT_EQ(rws_char_resize_directory(c.get(), k.how, k.contours), k.status) << k.name;
        EXPECT_EQ(c->directory_capacity, k.words) << k.name;
    }
}

TEST(RwsCharResize, DirectoryCutShortBecomesEmptyUntilRebuilt)
{
    CharPtr c = new_char();
    std::vector<int16_t> t;
    std::vector<float> x, y;
    for (int i = 0; i < 3; ++i)
        add_square(t, x, y, 100.0f * i, 0, 10);
    ASSERT_EQ(rws_char_set_points(c.get(), 15, t.data(), x.data(), y.data()), 0);
    int32_t count = 0, last = 0;
    count_contours(c->directory, &count, &last);
    ASSERT_EQ(count, 3);

    // One contour needs 8 words, which cannot hold the three entries. Keeping the first would pair
    // a partial directory with complete points, so it reads as empty instead.
    ASSERT_EQ(rws_char_resize_directory(c.get(), 2, 1), 0);
    EXPECT_EQ(c->directory_capacity, 8);
    count_contours(c->directory, &count, &last);
    EXPECT_EQ(count, 0);

    // A rebuild grows the directory back as needed.
    ASSERT_EQ(rws_char_rebuild_directory(c.get()), 0);
    EXPECT_EQ(c->directory_capacity, 20);
    count_contours(c->directory, &count, &last);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(last, 15);
}

TEST(RwsCharResize, ReserveWordsTakesTheLargerNeed)
{
    struct Case {
        // The capacity is the larger of (words + 1) / 2 and rows + 3, because both share the point
        // arrays: 10 rows ask for 13 but 100000 words for 50000.
        int32_t rows, words, capacity;
    } cases[] = {
        {10, 100000, 50000}, // (words + 1) / 2
        {40000, 10, 40003},  // rows + 3
        {0, 60001, 30001},
    };
    for (const Case &k : cases) {
        CharPtr c = new_char();
        EXPECT_EQ(rws_char_reserve_words(c.get(), 1, k.rows, k.words), 0);
        EXPECT_EQ(c->point_capacity, k.capacity) << k.rows << " " << k.words;
    }
}

TEST(RwsCharResize, ReallocCopyKeepsTheCommonPrefix)
{
    auto *a = static_cast<unsigned char *>(rws_realloc_copy(nullptr, 8, 0));
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(a[i], 0);
    for (int i = 0; i < 8; ++i)
        a[i] = static_cast<unsigned char>(i + 1);
    // The arguments after the pointer are new size and old size; the smaller one bounds the copy,
    // so 8 bytes survive here and 4 in the next call.
    a = static_cast<unsigned char *>(rws_realloc_copy(a, 64, 8)); // grows
    ASSERT_NE(a, nullptr);
    a = static_cast<unsigned char *>(rws_realloc_copy(a, 4, 64)); // shrinks
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a[i], i + 1);
    std::free(a);
}

TEST(RwsCharPoints, OwnArraysAreNeverGrown)
{
    CharPtr c = new_char();
    ASSERT_EQ(rws_char_alloc(c.get()), 0);
    // Passing the character's own arrays means the points are already in place. Growing would move
    // the arrays that the caller's pointers refer to, so a count above the capacity gives 106.
    EXPECT_EQ(rws_char_set_points(c.get(), 30001, c->types, c->xs, c->ys), 106);
    EXPECT_EQ(c->point_capacity, 30000);
    EXPECT_EQ(rws_char_set_point_count(c.get(), 30001), 106);

    std::vector<int16_t> t(30001, 13);
    std::vector<float> v(30001, 1.0f);
    t[0] = 12;
    EXPECT_EQ(rws_char_set_points(c.get(), 30001, t.data(), v.data(), v.data()), 0);
    EXPECT_EQ(c->point_capacity, 30001);
    EXPECT_EQ(c->point_count, 30001);
}

TEST(RwsCharPoints, PointCountKeepsTheArrays)
{
    CharPtr c = new_char();
    // On a fresh object the count setter creates the storage first.
    EXPECT_EQ(rws_char_set_point_count(c.get(), 0), 0);
    std::vector<int16_t> t;
    std::vector<float> x, y;
    add_square(t, x, y, 0, 0, 10);
    add_square(t, x, y, 50, 0, 10);
    ASSERT_EQ(rws_char_set_points(c.get(), 10, t.data(), x.data(), y.data()), 0);
    // Lowering the count hides the second square without erasing it: types, xs and ys keep ten
    // points, so raising the count brings it back and xmax goes from 10 to 60 again.
    EXPECT_EQ(rws_char_set_point_count(c.get(), 5), 0);
    EXPECT_EQ(rws_char_count_contours(c.get()), 1);
    EXPECT_EQ(c->header[13], 10.0f);
    EXPECT_EQ(rws_char_set_point_count(c.get(), 10), 0);
    EXPECT_EQ(rws_char_count_contours(c.get()), 2);
    EXPECT_EQ(c->header[13], 60.0f);
}

TEST(RwsCharPoints, ScanCharactersTakeNoPoints)
{
    CharPtr c = new_char();
    rws_char_set_kind(c.get(), RWS_KIND_SCAN);
    const int16_t t[1] = {12};
    const float v[1] = {0};
    EXPECT_EQ(rws_char_set_points(c.get(), 1, t, v, v), 105);
    EXPECT_EQ(rws_char_status(c.get()), 105);

    ASSERT_EQ(rws_char_alloc(c.get()), 0);
    // The scan heads: entry 0 counts the words, entry 1 the longs.
    c->scan_longs[0] = 9;
    c->scan_longs[1] = 2;
    EXPECT_EQ(rws_char_point_count(c.get()), 5); // max(9 / 2 + 1, 2 + 3)
    c->scan_longs[0] = 20;
    c->scan_longs[1] = 1;
    EXPECT_EQ(rws_char_point_count(c.get()), 11);
    // A count of 0 is allowed for scan characters and needs no arrays; it clears the heads and
    // leaves an empty directory, no contours in 2 words.
    EXPECT_EQ(rws_char_set_points(c.get(), 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(c->scan_longs[0], 0);
    EXPECT_EQ(c->scan_longs[1], 0);
    EXPECT_EQ(c->directory[0], 0);
    EXPECT_EQ(c->directory[1], 2);

    // At a capacity of one the two heads are still there to read and clear.
    ASSERT_EQ(rws_char_resize(c.get(), RWS_SHRINK, 0), 0);
    EXPECT_EQ(c->point_capacity, 1);
    // With both heads at 0 this is max(0 / 2 + 1, 0 + 3) = 3. Head 1 lies beyond the nominal
    // capacity of one, so the allocation has to keep room for it.
    EXPECT_EQ(rws_char_point_count(c.get()), 3);
    EXPECT_EQ(rws_char_set_points(c.get(), 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(c->scan_longs[1], 0);
}

TEST(RwsCharPoints, InstructionsAreCopiedAndDropped)
{
    CharPtr c = new_char();
    uint32_t block[3] = {12, 0x00080003, 0x00020005};
    ASSERT_EQ(rws_char_set_instructions(c.get(), block), 0);
    ASSERT_NE(c->instructions, nullptr);
    EXPECT_NE(c->instructions, static_cast<void *>(block));
    EXPECT_EQ(InstrBlockCompare(c->instructions, block), 0);
    EXPECT_EQ(c->header, nullptr); // no storage needed

    // A length of 3 does not even cover the 4-byte length word, so it describes no block; the call
    // succeeds and drops the one held.
    uint32_t too_short = 3;
    EXPECT_EQ(rws_char_set_instructions(c.get(), &too_short), 0);
    EXPECT_EQ(c->instructions, nullptr);
    ASSERT_EQ(rws_char_set_instructions(c.get(), block), 0);
    EXPECT_EQ(rws_char_set_instructions(c.get(), nullptr), 0);
    EXPECT_EQ(c->instructions, nullptr);

    // A copy that cannot be had: 100, and the block the character held stays.
    ASSERT_EQ(rws_char_set_instructions(c.get(), block), 0);
    void *held = c->instructions;
    // Claims 2 GiB while one word exists, so the copy has to fail before anything beyond the
    // length is read.
    uint32_t huge = 0x80000000u;
    testing::internal::CaptureStderr();
    EXPECT_EQ(rws_char_set_instructions(c.get(), &huge), 100);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(rws_char_status(c.get()), 100);
    EXPECT_EQ(c->instructions, held);
}

TEST(RwsCharPoints, MemorySizeCountsBuffersAndBlock)
{
    CharPtr c = new_char();
    ASSERT_EQ(rws_char_alloc(c.get()), 0);
    const std::size_t base = 2 * 6002 + 400 + sizeof(rws_char);
    // Ten bytes a point: 2 for the type, 4 for x and 4 for y. Marks add 4 more, which gives the 14
    // further down.
    EXPECT_EQ(rws_char_memory_size(c.get()), base + 30000 * 10);
    uint32_t block[2] = {8, 0x00040001};
    ASSERT_EQ(rws_char_set_instructions(c.get(), block), 0);
    c->marks = static_cast<int32_t *>(std::calloc(30000, 4));
    EXPECT_EQ(rws_char_memory_size(c.get()), base + 8 + 30000 * 14);
}

TEST(RwsCharHeader, RealOutlinesFillHeaderAndDirectory)
{
    const std::vector<LmGlyph> glyphs = load_lm_outlines();
    ASSERT_GE(glyphs.size(), 5u);
    int32_t code = 30;
    for (const LmGlyph &g : glyphs) {
        SCOPED_TRACE(g.label());
        CharPtr c = new_char();
        rws_char_set_kind(c.get(), RWS_KIND_CUBIC);
        ASSERT_EQ(rws_char_set_code_metrics(c.get(), ++code, g.width, g.lsb), 0);
        const int32_t n = static_cast<int32_t>(g.types.size());
        ASSERT_EQ(rws_char_set_points(c.get(), n, g.types.data(), g.xs.data(), g.ys.data()), 0);

        const float *h = c->header;
        const float constants[][2] = {{0, 0}, {1, 0}, {2, 3}, {4, 0}, {5, 12}, {6, 1}, {16, 1}};
        for (auto &k : constants)
            EXPECT_EQ(h[static_cast<int>(k[0])], k[1]) << "slot " << k[0];
        EXPECT_EQ(h[3], static_cast<float>(code));
        EXPECT_EQ(h[7], static_cast<float>(n));
        EXPECT_EQ(h[8], static_cast<float>(g.width));
        EXPECT_EQ(h[9], static_cast<float>(g.lsb));
        EXPECT_EQ(h[12], g.xmin);
        EXPECT_EQ(h[13], g.xmax);
        EXPECT_EQ(h[14], g.ymin);
        EXPECT_EQ(h[15], g.ymax);
        // The width is a computed difference, so a few units in the last place are tolerated,
        // unlike the box edges above, which are copied from points.
        EXPECT_FLOAT_EQ(h[10], g.xmax - g.xmin);
        EXPECT_FLOAT_EQ(h[11], static_cast<float>(g.width) - static_cast<float>(g.lsb) -
                                   (g.xmax - g.xmin));

        EXPECT_EQ(rws_char_count_contours(c.get()), static_cast<int32_t>(g.contours.size()));
        int32_t count = 0, last = 0;
        count_contours(c->directory, &count, &last);
        ASSERT_EQ(count, static_cast<int32_t>(g.contours.size()));
        EXPECT_EQ(last, n);
        for (const LmContour &k : g.contours) {
            int32_t orientation = 0, depth = 0, first = 0, lastp = 0, st = 1;
            vq4poi(c->directory, &k.k, &orientation, &depth, &first, &lastp, &st);
            ASSERT_EQ(st, 0);
            EXPECT_EQ(first, k.first) << "contour " << k.k;
            EXPECT_EQ(lastp, k.last) << "contour " << k.k;
            EXPECT_EQ(orientation, k.orientation) << "contour " << k.k;
            EXPECT_EQ(depth, k.depth) << "contour " << k.k;
        }
    }
}

TEST(RwsCharHeader, ShiftMovesTheOutlineToZeroKeepingTheLsb)
{
    const std::vector<LmGlyph> glyphs = load_lm_outlines();
    ASSERT_FALSE(glyphs.empty());
    for (const LmGlyph &g : glyphs) {
        SCOPED_TRACE(g.label());
        CharPtr c = new_char();
        const int32_t n = static_cast<int32_t>(g.types.size());
        ASSERT_EQ(rws_char_set_code_metrics(c.get(), 1, g.width, g.lsb), 0);
        ASSERT_EQ(rws_char_set_points(c.get(), n, g.types.data(), g.xs.data(), g.ys.data()), 0);
        // The second argument asks for the shift: xmin is subtracted from each x, while the stored
        // lsb keeps its value although xmin is now 0.
        ASSERT_EQ(rws_char_update_header(c.get(), 1, 0), 0);
        for (int32_t i = 0; i < n; ++i)
            ASSERT_EQ(c->xs[i], g.xs[i] - g.xmin) << i;
        EXPECT_EQ(c->header[12], 0.0f);
        EXPECT_EQ(c->header[13], g.xmax - g.xmin);
        EXPECT_EQ(c->lsb, g.lsb);
    }
}

TEST(RwsCharHeader, ScanCharacterBoundsComeFromTheHeader)
{
    CharPtr c = new_char();
    rws_char_set_kind(c.get(), RWS_KIND_SCAN);
    ASSERT_EQ(rws_char_update_header(c.get(), 1, 1), 0);
    // An empty scan character gets 1 in the four box slots but width 0, where columns 1..1 would
    // count as 1.
    for (int s = 12; s <= 15; ++s)
        EXPECT_EQ(c->header[s], 1.0f) << s;
    EXPECT_EQ(c->header[10], 0.0f);

    // For scan data the header's box is input, not a result: the refresh reads 3 and 10 and
    // derives 10 - 3 + 1 = 8 columns.
    c->header[12] = 3;
    c->header[13] = 10;
    ASSERT_EQ(rws_char_set_point_count(c.get(), 4), 0);
    EXPECT_EQ(c->point_count, 4);
    EXPECT_EQ(c->header[10], 8.0f); // columns 3..10
    EXPECT_EQ(c->header[12], 3.0f); // no shift for scan data
}

// A scan character's point count is taken as given; once its kind changes,
// the header and the directory walk only the points the arrays hold
// (sanitizers catch a read past them).
TEST(RwsCharHeader, CountBeyondTheCapacityWalksOnlyTheArrays)
{
    CharPtr c = new_char();
    ASSERT_EQ(rws_char_alloc(c.get()), 0);
    rws_char_set_kind(c.get(), RWS_KIND_SCAN);
    // The count is stored without comparing it with the capacity, and changing the kind next does
    // not cut it.
    ASSERT_EQ(rws_char_set_point_count(c.get(), RWS_INITIAL_POINTS + 5000), 0);
    rws_char_set_kind(c.get(), RWS_KIND_CUBIC);
    for (int32_t i = 0; i < RWS_INITIAL_POINTS; ++i) {
        c->types[i] = i == 0 ? 12 : 13;
        c->xs[i] = static_cast<float>(i % 100);
        c->ys[i] = 7;
    }
    EXPECT_EQ(rws_char_count_contours(c.get()), 1);
    EXPECT_EQ(rws_char_update_header(c.get(), 1, 1), 0);
    EXPECT_EQ(c->header[13], 99.0f);
    // The header keeps the count as it was given; just the walk over the points stops at the
    // capacity.
    EXPECT_EQ(c->header[7], static_cast<float>(RWS_INITIAL_POINTS + 5000));
}

TEST(RwsCharHeader, RebuildGrowsTheDirectoryForManyContours)
{
    CharPtr c = new_char();
    std::vector<int16_t> t;
    std::vector<float> x, y;
    // Forty squares to a row, 30 rows, 20 apart with side 10, so no square touches or contains
    // another.
    for (int i = 0; i < 1200; ++i)
        add_square(t, x, y, 20.0f * (i % 40), 20.0f * (i / 40), 10);
    ASSERT_EQ(rws_char_set_points(c.get(), static_cast<int32_t>(t.size()), t.data(), x.data(),
                                  y.data()),
              0);
    // 1200 contours exceed the 1000 that the initial 6002 words hold, so rws_char_set_points has
    // to grow the directory to 7202.
    EXPECT_EQ(c->directory_capacity, 6 * 1200 + 2);
    int32_t count = 0, last = 0;
    count_contours(c->directory, &count, &last);
    EXPECT_EQ(count, 1200);
    EXPECT_EQ(last, 6000);
}
