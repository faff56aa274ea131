/*
 * Checks the conversions between character records or parameter tables and the tables the stem
 * code works on. A generated outline goes into an rws_char, from there into a StemPointTable, and
 * back into a directory and a second record, which must agree with the source. Small hand-made
 * inputs pin down the refusals and the flag bits, and the width and fit lists are read through a
 * table of addresses of local variables.
 */
#include "stems/stem_tables_io.h"

#include "outline/rws_char.h"
#include "stems/stem_lists.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Closed contours of the given point counts (the last point repeats the
// first), each a polygon on its own circle-ish ring.
struct Outline {
    std::vector<int16_t> types;
    std::vector<float> xs, ys;
};

// Each count includes the closing point, so 5 gives four distinct points of types 12, 13, 14, 13
// and a closing 13. A count must be at least 2, since the closing point is copied from the
// contour's first.
Outline closed_contours(const std::vector<int> &counts)
{
    Outline o;
    float base = 0;
    for (int n : counts) {
        for (int i = 0; i < n - 1; ++i) {
            o.types.push_back(i == 0 ? 12 : (i % 2 ? 13 : 14));
            static const float dx[] = {0, 100, 100, 0, 50, 120};
            static const float dy[] = {0, 0, 100, 100, 150, 60};
            // The shape repeats from i = 6, so the 3 * i and 7 * i terms keep the points distinct:
            // point 6 lies at (18, 42) from the contour's base, not on point 0.
            o.xs.push_back(base + dx[i % 6] + 3 * i);
            o.ys.push_back(dy[i % 6] + 7 * i);
        }
        o.types.push_back(13);
        o.xs.push_back(o.xs[o.xs.size() - (n - 1)]);
        o.ys.push_back(o.ys[o.ys.size() - (n - 1)]);
        base += 400;
    }
    return o;
}

// Owns its record, which exists before the constructor body runs. A copied holder would delete the
// same record twice.
struct CharHolder {
    rws_char *c = rws_char_new();
    explicit CharHolder(const Outline &o)
    {
        rws_char_set_points(c, (int32_t)o.types.size(), o.types.data(), o.xs.data(), o.ys.data());
    }
    ~CharHolder() { rws_char_delete(&c); }
};

TEST(StemTablesIo, DirectoryWrittenBackWithCountsAndStarts)
{
    struct Case {
        std::vector<int> counts;
    } cases[] = {{{5, 7, 4}}, {{6}}, {{4, 4, 9, 5}}};
    for (const Case &k : cases) {
        Outline o = closed_contours(k.counts);
        CharHolder ch(o);
        ASSERT_EQ(ch.c->status, 0);
        StemPointTable points{};
        ASSERT_EQ(point_table_from_char(&points, ch.c), 0);
        ASSERT_EQ(points.contour_count, (int32_t)k.counts.size());
        ASSERT_EQ(points.arrays.flag_count, (int32_t)o.types.size());

        // A directory is two header words and then six words per contour, so contour i starts at
        // word 2 + 6 * i.
        std::vector<int16_t> original(ch.c->directory, ch.c->directory + 2 + 6 * k.counts.size());
        std::vector<int16_t> dir(2 + 6 * k.counts.size(), 99);
        ASSERT_EQ(contours_to_directory(&points, dir.data(), (int32_t)dir.size()), 0);
        for (size_t i = 0; i < k.counts.size(); ++i) {
            const int16_t *w = dir.data() + 2 + 6 * i;
            EXPECT_EQ(w[5], k.counts[i]);
            // Starts and class as the outline routines write them.
            EXPECT_EQ(w[0], original[2 + 6 * i]);
            EXPECT_EQ(w[1], original[3 + 6 * i]);
            EXPECT_EQ(w[3], original[5 + 6 * i]);
            EXPECT_EQ(w[2], original[4 + 6 * i] < 0 ? -1 : 1);
        }
        // The length is split over the two header words in base 2048. For counts 5, 7 and 4 it is
        // 2 + 18 = 20, held as 0 and 20.
        EXPECT_EQ(dir[0] * 2048 + dir[1], (int)(2 + 6 * k.counts.size()));

        // And the points come back unchanged.
        CharHolder back(closed_contours({3}));
        rws_char_resize(back.c, RWS_GROW, (int32_t)o.types.size());
        rws_char_resize_directory(back.c, RWS_GROW, (int32_t)k.counts.size());
        ASSERT_EQ(point_table_to_char(&points, back.c), 0);
        for (size_t i = 0; i < o.types.size(); ++i) {
            EXPECT_EQ(back.c->types[i], o.types[i]);
            EXPECT_EQ(back.c->xs[i], o.xs[i]);
            EXPECT_EQ(back.c->ys[i], o.ys[i]);
        }
        EXPECT_EQ(back.c->header[7], (float)o.types.size());
        stem_free_points(&points);
    }
}

// Each case spoils one field of a fresh record, so a refusal points to that field. The contours
// hold 5 + 7 + 4 = 16 points, so header[7] raised to 17 no longer matches them; directory[7] is
// the first contour's count word, at 2 + 5.
TEST(StemTablesIo, ImportRefusesInconsistentRecords)
{
    struct Case {
        const char *name;
        void (*spoil)(rws_char *);
    } cases[] = {
        {"point type 16", [](rws_char *c) { c->types[3] = 16; }},
        {"negative point count", [](rws_char *c) { c->header[7] = -1; }},
        {"count past the contours", [](rws_char *c) { c->header[7] += 1; }},
        {"header base slot out of range", [](rws_char *c) { c->header[2] = 95; }},
        {"directory longer than its buffer", [](rws_char *c) { c->directory[1] = 2047; }},
        {"contour of no points", [](rws_char *c) { c->directory[7] = 0; }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        CharHolder ch(closed_contours({5, 7, 4}));
        k.spoil(ch.c);
        StemPointTable points{};
        EXPECT_EQ(point_table_from_char(&points, ch.c), STEM_ERR_RECORD);
        stem_free_points(&points);
    }
}

TEST(StemTablesIo, PointFlagsFromTypes)
{
    const int16_t types[] = {12, 13, 14, 15, 13};
    StemPointTable points{};
    points.arrays.flag_count = 5;
    ASSERT_EQ(point_flags_from_types(&points, types), 0);
    const int32_t want[] = {0x80, 0x100, 0x200, 0x400, 0x100};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(points.arrays.point_flags[i], want[i]);
    stem_free_points(&points);
}

TEST(StemTablesIo, ContourFlagsFromDirectory)
{
    // (orientation, class) -> flags
    struct Case {
        // In these cases a positive odd class gives 0x1 and the others, -1 included, give 0x2.
        // Orientation 1 adds 0x8, -1 adds 0x4 and 0 adds 0x10.
        int16_t orient, cls;
        int16_t flags;
    } cases[] = {{1, 1, 0x1 | 0x8}, {-1, 3, 0x1 | 0x4}, {0, 2, 0x2 | 0x10}, {-1, -1, 0x2 | 0x4},
                 {1, 0, 0x2 | 0x8}};
    for (const Case &k : cases) {
        // One contour, with a directory length of 0 * 2048 + 8. The orientation word goes into the
        // flags, while contour_orient receives the entry's fifth word, here 5. The sixth word
        // counts four points, so the zero-based last index is 3.
        int16_t dir[8] = {0, 8, 0, 3, k.orient, k.cls, 5, 4};
        StemPointTable points{};
        ASSERT_EQ(contours_from_directory(&points, dir, 8), 0);
        EXPECT_EQ(points.contour_flags[0], k.flags);
        EXPECT_EQ(points.contour_class[0], k.cls);
        EXPECT_EQ(points.contour_orient[0], 5);
        EXPECT_EQ(points.contour_last[0], 3);
        stem_free_points(&points);
    }
}

// Eighty parameter slots, each null or the address of a value or array. t() points into e, so the
// Table must outlive the result and e must not be resized meanwhile.
struct Table {
    std::vector<const void *> e = std::vector<const void *>(80, nullptr);
    StemParamTable t() const { return StemParamTable{e.data(), (int32_t)e.size()}; }
};

TEST(StemTablesIo, WidthListsFromTable)
{
    Table tab;
    // List 5 has four values against a parameter of 3, so its capacity becomes 4. Lists without a
    // count stay empty with capacity 3.
    int32_t cap = 3, n1 = 2, n5 = 4, n7 = 1;
    float v1[] = {100, 110}, v1b[] = {2, 5};
    int32_t m1[] = {7, 8};
    float v5[] = {10, 20, 30, 40};
    float v7[] = {55};
    tab.e[35] = &cap;
    tab.e[37] = &n1;
    tab.e[23] = v1;
    tab.e[52] = v1b;
    tab.e[24] = m1;
    tab.e[40] = &n5;
    tab.e[25] = v5;
    tab.e[62] = &n7;
    tab.e[56] = v7;
    StemWidthList l[7] = {};
    StemWidthList *lists[7] = {&l[0], &l[1], &l[2], &l[3], &l[4], &l[5], &l[6]};
    StemParams params{};
    StemParamTable t = tab.t();
    ASSERT_EQ(width_lists_from_table(&params, lists, &t), 0);
    // Capacity: the larger of parameter 35 and the count.
    const uint32_t caps[7] = {3, 3, 3, 3, 4, 3, 3}, counts[7] = {2, 0, 0, 0, 4, 0, 1};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(l[i].capacity, caps[i]) << i;
        EXPECT_EQ(l[i].count, counts[i]) << i;
        EXPECT_EQ(l[i].values[l[i].capacity], 0.0);
    }
    EXPECT_EQ(l[0].values[1], 110.0);
    EXPECT_EQ(l[0].values2[1], 5.0);
    EXPECT_EQ(l[0].marks[0], 7);
    EXPECT_EQ(l[6].values[0], 55.0);
    // List 1 feeds entry 1, list 5 entry 4, list 7 entry 6.
    StemWidthList copy{};
    // Reads list 1 again by itself; the range computed from this copy must equal the one the joint
    // call stored in params.
    ASSERT_EQ(width_list_from_table(&copy, &t, 1), 0);
    double r[2];
    stem_widths_range(r, &copy, params.flags);
    EXPECT_EQ(params.width_range[1][0], r[0]);
    EXPECT_EQ(params.width_range[1][1], r[1]);
    EXPECT_NE(params.width_range[4][1], 0.0);
    // Kind 8 leaves the list as it was.
    EXPECT_EQ(width_list_from_table(&copy, &t, 8), 0);
    EXPECT_EQ(copy.count, 2u);
    stem_widths_free(&copy);
    for (auto &x : l)
        stem_widths_free(&x);
}

TEST(StemTablesIo, FitListFromTable)
{
    Table tab;
    std::vector<int16_t> rec(64, 0);
    // These become the entries 500, 700 and -220, after one at 0. The value in rec[62] is positive
    // and enters the list negated.
    rec[59] = 500;
    rec[61] = 700;
    rec[62] = 220;
    int32_t n71 = 2, n72 = 1, p75 = 0;
    float a69[] = {702, 900};  // 702 snaps onto 700; 900 is new
    float a70[] = {-218};      // snaps onto -220
    tab.e[3] = rec.data();
    tab.e[71] = &n71;
    tab.e[72] = &n72;
    tab.e[69] = a69;
    tab.e[70] = a70;
    tab.e[75] = &p75;
    // Extra block: count 3, but only two heights stored.
    const uint8_t block[] = {3, 0, 0x2c, 0x01, 0x90, 0x01};
    // The byte size passed here bounds the reading, so the stated count of 3 yields just two
    // entries, 300 and 400, with flag 0.
    StemExtraHeights extra{block, (int32_t)sizeof block};
    StemParams params{};
    params.flags = 0x40;
    params.y_factor = 10.0;
    StemParamTable t = tab.t();
    ASSERT_EQ(fit_list_from_table(&params, &t, &extra), 0);
    const StemListHeader &f = params.fit_list;
    // Room for nine: four base entries, two from the block, two from a69 and one from a70. Since
    // 702 and -218 land on entries already present, seven are used.
    EXPECT_EQ(f.capacity, 2 + 2 + 1 + 4);
    struct Entry {
        double pos, snapped;
        int16_t flag;
    } want[] = {{0, 0, 2}, {500, 500, 1}, {700, 700, 1}, {-220, -220, 2},
                {300, 300, 0}, {400, 400, 0}, {900, 900, 1}};
    ASSERT_EQ(f.count, 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(f.pairs[2 * i], want[i].pos) << i;
        EXPECT_EQ(f.pairs[2 * i + 1], want[i].snapped) << i;
        EXPECT_EQ(f.flags[i], want[i].flag) << i;
    }
    // Without 0x40 the block is ignored; parameter 75 clears the flags.
    p75 = 1;
    params.flags = 0;
    n71 = n72 = 0;
    // The table holds addresses, so t sees the changed locals. The list is rebuilt, not extended,
    // leaving the four base entries; the one at 0 keeps its flag 2 while 500 and -220 lose theirs.
    ASSERT_EQ(fit_list_from_table(&params, &t, &extra), 0);
    ASSERT_EQ(params.fit_list.count, 4);
    EXPECT_EQ(params.fit_list.flags[0], 2);
    EXPECT_EQ(params.fit_list.flags[1], 0);
    EXPECT_EQ(params.fit_list.flags[3], 0);
    stem_params_free_lists(&params);
}

} // namespace
