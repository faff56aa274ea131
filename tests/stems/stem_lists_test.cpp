/*
 * Exercises the growable lists of the stem engine (edges with their link arrays, samples, widths,
 * parameter lists) and the engine's shared state, calling the plain functions and then reading the
 * struct fields directly. A list is first zeroed or initialised, a "new" function attaches its
 * arrays, and the matching "free" function releases them. Success is status 0; 1020 reports an
 * index or count outside a list, and 1021 a second entry into a running engine. Growth steps are
 * pinned as exact capacities, so changing one in the engine breaks these tests.
 */
#include "stem_test_support.h"

#include "outline/zyvmalloc.h"

using namespace stemtest;

TEST(StemEdgeLists, CreateGrowAndRelease)
{
    StemEdgeList l{};
    // Asking for no entries succeeds and leaves a null array, so an empty list needs no special
    // handling.
    EXPECT_EQ(stem_edges_new(&l, 0), 0);
    EXPECT_EQ(l.items, nullptr);
    EXPECT_EQ(l.capacity, 0);

    ASSERT_EQ(stem_edges_new(&l, 3), 0);
    EXPECT_EQ(l.capacity, 3);
    EXPECT_EQ(l.used, 0);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(l.items[i].link_capacity, 5);
        EXPECT_NE(l.items[i].links, nullptr);
    }
    l.items[2].pos = 42;
    l.used = 3;
    // Growth depends on used against capacity: 3 used of 3 still fits and changes nothing, while 4
    // used adds thirty entries, 3 + 30 = 33.
    EXPECT_EQ(stem_edges_grow(&l), 0);
    EXPECT_EQ(l.capacity, 3);
    l.used = 4;
    ASSERT_EQ(stem_edges_grow(&l), 0);
    EXPECT_EQ(l.capacity, 33);
    // Growing must keep the old entries and also prepare the new ones: the last, 32, already has
    // its own room for five links.
    EXPECT_EQ(l.items[2].pos, 42);
    EXPECT_EQ(l.items[32].link_capacity, 5);
    EXPECT_EQ(l.items[32].link_count, 0);
    // Several entries beyond the capacity still get room.
    l.used = 100;
    ASSERT_EQ(stem_edges_grow(&l), 0);
    // One call has to cover the whole gap: 33 + 3 * 30 = 123 is the first step that holds 100, as
    // 93 does not.
    EXPECT_EQ(l.capacity, 123);
    stem_edges_free(&l);
    EXPECT_EQ(l.items, nullptr);
    EXPECT_EQ(l.capacity, 0);
    // The first release left the array null and the capacity 0, which makes a repeated release
    // harmless.
    stem_edges_free(&l);
}

TEST(StemEdgeLists, LinksGrowByFiveAndKeepTheirEntries)
{
    StemEdgeList l{};
    ASSERT_EQ(stem_edges_new(&l, 2), 0);
    // The links 100 to 105 go to row 1. The sixth no longer fits the initial five, so the link
    // array grows to 10.
    for (int32_t a = 0; a < 6; ++a)
        ASSERT_EQ(stem_edge_add_link(100 + a, 1, &l), 0);
    EXPECT_EQ(l.items[1].link_count, 6);
    EXPECT_EQ(l.items[1].link_capacity, 10);
    for (int32_t a = 0; a < 6; ++a)
        EXPECT_EQ(l.items[1].links[a], 100 + a);
    // A row outside the list is refused.
    EXPECT_EQ(stem_edge_add_link(7, 2, &l), 1020);
    EXPECT_EQ(stem_edge_add_link(7, -1, &l), 1020);

    // A copy takes the links into the destination's own array.
    l.items[1].pos = 12.5;
    l.items[1].flags = EF_LEFT;
    ASSERT_EQ(stem_edge_copy(&l.items[0], &l.items[1]), 0);
    // With a shared array, a later change to the links of one entry would show in the other.
    EXPECT_NE(l.items[0].links, l.items[1].links);
    EXPECT_EQ(l.items[0].link_capacity, 10);
    EXPECT_EQ(l.items[0].link_count, 6);
    EXPECT_EQ(l.items[0].links[5], 105);
    EXPECT_EQ(l.items[0].pos, 12.5);
    EXPECT_EQ(l.items[0].flags, EF_LEFT);

    // Into an entry without links.
    StemEdge e{};
    ASSERT_EQ(stem_edge_copy(&e, &l.items[1]), 0);
    EXPECT_EQ(e.link_count, 6);
    EXPECT_EQ(e.links[0], 100);
    // This entry stands outside any list, so releasing the list does not reach its links and they
    // are freed by hand.
    free_and_null(&e.links);
    stem_edges_free(&l);
}

TEST(StemEdgeLists, LinkingMakesAReferenceAndADependent)
{
    // The point arrays are borrowed from these vectors, and each point1 below must be an index
    // under 8.
    std::vector<int32_t> flags(8), link(8);
    StemPointArrays pts{};
    pts.flag_count = 8;
    pts.point_flags = flags.data();
    pts.point_link = link.data();

    StemEdgeList l{};
    ASSERT_EQ(stem_edges_new(&l, 3), 0);
    l.used = 3;
    l.items[0].new_pos = 100;
    l.items[0].point1 = 2;
    l.items[1].point1 = 5;
    l.items[2].point1 = 6;
    // The dependent is placed at a multiple of the unit from its reference: 100 + 3 * 20 = 160.
    // The last argument of 0 leaves the point flags untouched.
    ASSERT_EQ(stem_edge_link(&pts, &l, 0, 1, 3, 20.0, 0), 0);
    EXPECT_EQ(l.items[1].new_pos, 160);
    EXPECT_EQ(l.items[0].flags, EF_REFERENCE | EF_PAIRED | EF_USED);
    EXPECT_EQ(l.items[1].flags, EF_USED | EF_DEPENDENT);
    EXPECT_EQ(l.items[1].partner, 0);
    EXPECT_EQ(flags[5], 0);
    // A negative multiple goes the other way: 100 - 2 * 20 = 60. With the last argument 1 the
    // point is marked as well, and its link holds the reference's point 2, not its entry index 0.
    ASSERT_EQ(stem_edge_link(&pts, &l, 0, 2, -2, 20.0, 1), 0);
    EXPECT_EQ(l.items[2].new_pos, 60);
    EXPECT_EQ(flags[6], PF_LINKED);
    EXPECT_EQ(link[6], 2);
    EXPECT_EQ(l.items[0].link_count, 2);
    EXPECT_EQ(l.items[0].links[1], 2);
    // Entry 3 lies past the three in use, so linking to it is refused.
    EXPECT_EQ(stem_edge_link(&pts, &l, 0, 3, 1, 1.0, 0), 1020);
    stem_edges_free(&l);
}

TEST(StemEdgeLists, AlignmentEntryOfAnEdge)
{
    double pairs[] = {0, 0, 700, 700, 300, 300};
    int16_t kinds[] = {2, 1, 0};
    StemParams p{};
    p.y_factor = 1;
    p.fit_list = {3, 3, pairs, kinds};
    struct Case {
        double pos;
        int32_t entry;
    };
    // A distance of 1 still matches and 1.5 does not. Position 300 equals the third pair exactly,
    // yet finds nothing because the kind of that pair is 0.
    const Case cases[] = {{0.5, 0}, {1.5, -1}, {-1, 0}, {699, 1}, {300, -1}};
    for (const Case &c : cases) {
        StemEdge e{};
        e.pos = c.pos;
        EXPECT_EQ(stem_edge_fit_entry(&e, &p), c.entry) << c.pos;
    }
}

TEST(StemSampleLists, GrowByFifty)
{
    StemSampleList s;
    // The struct is not zeroed when declared, so this call has to come before anything reads its
    // pointers.
    stem_samples_init(&s);
    EXPECT_EQ(s.values, nullptr);
    ASSERT_EQ(stem_samples_new(&s), 0);
    EXPECT_EQ(s.capacity, 50);
    // The 51st sample forces the growth. Entries 49 and 50, checked below, lie on either side of
    // that step.
    for (int32_t i = 0; i < 51; ++i)
        ASSERT_EQ(stem_samples_add(&s, i * 0.5, i), 0);
    EXPECT_EQ(s.capacity, 100);
    EXPECT_EQ(s.count, 51);
    EXPECT_EQ(s.values[50], 25.0);
    EXPECT_EQ(s.marks[50], 50);
    EXPECT_EQ(s.values[49], 24.5);
    stem_samples_free(&s);
    EXPECT_EQ(s.values, nullptr);
    EXPECT_EQ(s.marks, nullptr);
    stem_samples_free(&s);
}

TEST(StemWidthLists, RangeOfTheLimits)
{
    struct Case {
        double lower, upper;
        int16_t flags;
        double centre, half, values2;
    };
    // The centre is the mean of the limits, (100 + 4000) / 2 = 2050, and the half range is (4000 -
    // 100) / 2 = 1950. Flag 0x4 or 0x8 also stores the half range in both values2 entries; without
    // them they stay 0.
    const Case cases[] = {
        {100, 4000, 0x4, 2050, 1950, 1950},
        {100, 4000, 0x8, 2050, 1950, 1950},
        {100, 4000, 0, 2050, 1950, 0},
        {6.666666666666667, 266.6666666666667, 0x4, 136.66666666666669, 130, 130},
    };
    for (const Case &c : cases) {
        StemWidthList w{};
        ASSERT_EQ(stem_widths_new(&w, c.lower, c.upper), 0);
        EXPECT_EQ(w.capacity, 2u);
        EXPECT_EQ(w.count, 2u);
        double range[2] = {-1, -1};
        stem_widths_range(range, &w, c.flags);
        EXPECT_DOUBLE_EQ(range[0], c.centre);
        EXPECT_DOUBLE_EQ(range[1], c.half);
        EXPECT_DOUBLE_EQ(w.values2[0], c.values2);
        EXPECT_DOUBLE_EQ(w.values2[1], c.values2);
        // A second pass widens the range by the largest values2 entry.
        if (c.flags == 0x4 && c.lower == 100) {
            // The first pass left 1950 in values2, so the same limits now give 1950 + 1950 = 3900.
            stem_widths_range(range, &w, 0);
            EXPECT_EQ(range[1], 3900);
        }
        stem_widths_free(&w);
        EXPECT_EQ(w.values, nullptr);
    }
    double c = -1, h = -1;
    // With no values both outputs are still written, as zeros, and the null array is not read.
    stem_centre_spread(nullptr, 0, &c, &h);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(h, 0);
}

TEST(StemWidthLists, CopyGrowsTheDestinationInStepsOfFifty)
{
    StemWidthList a{}, b{};
    ASSERT_EQ(stem_widths_new(&a, 1, 2), 0);
    // Unlike the edge list, each call adds fifty whatever the count: 2, 52, 102.
    ASSERT_EQ(stem_widths_grow(&a), 0);
    ASSERT_EQ(stem_widths_grow(&a), 0);
    EXPECT_EQ(a.capacity, 102u);
    EXPECT_EQ(a.values[1], 2);
    a.count = 60;
    a.values[59] = 59;
    a.values2[59] = -59;
    a.marks[59] = 5;
    ASSERT_EQ(stem_widths_new(&b, 0, 0), 0);
    // The destination has room for 2 and needs 60, so it grows past 52 to 102.
    ASSERT_EQ(stem_widths_copy(&a, &b), 0);
    EXPECT_EQ(b.count, 60u);
    EXPECT_EQ(b.capacity, 102u);
    EXPECT_EQ(b.values[0], 1);
    EXPECT_EQ(b.values[59], 59);
    EXPECT_EQ(b.values2[59], -59);
    EXPECT_EQ(b.marks[59], 5);
    // A count above the source's own capacity of 102 is refused, since the copy would read past
    // its arrays.
    a.count = 103;
    EXPECT_EQ(stem_widths_copy(&a, &b), 1020);
    stem_widths_free(&a);
    stem_widths_free(&b);
    stem_widths_clear(&b);
    EXPECT_EQ(b.capacity, 0u);
}

TEST(StemParamLists, ClearAndRelease)
{
    StemParams p{};
    // These arrays come from zyvmalloc because the release function frees them itself. The flags
    // of aux_list stay null, so a half-filled list must be accepted too.
    p.fit_list.pairs = static_cast<double *>(zyvmalloc(8 * sizeof(double)));
    p.fit_list.flags = static_cast<int16_t *>(zyvmalloc(4 * sizeof(int16_t)));
    p.fit_list.count = p.fit_list.capacity = 4;
    p.aux_list.pairs = static_cast<double *>(zyvmalloc(2 * sizeof(double)));
    stem_params_free_lists(&p);
    EXPECT_EQ(p.fit_list.pairs, nullptr);
    EXPECT_EQ(p.fit_list.flags, nullptr);
    EXPECT_EQ(p.fit_list.count, 0);
    EXPECT_EQ(p.aux_list.pairs, nullptr);
    stem_params_free_lists(&p);
    p.aux_list.count = 3;
    stem_params_clear_lists(&p);
    EXPECT_EQ(p.aux_list.count, 0);

    StemSegmentCounts counts{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    stem_counts_clear(&counts);
    EXPECT_EQ(counts.zone_runs2, 0);
    EXPECT_EQ(counts.vertical, 0);
}

using StemEngineStateTest = StemStateTest;

TEST_F(StemEngineStateTest, OneRunOwnsTheState)
{
    EXPECT_EQ(stem_engine_enter(), 0);
    EXPECT_EQ(stem_engine_enter(), 1021);
    // The refused entry took nothing: a single leave is enough for the next entry to succeed.
    EXPECT_EQ(stem_engine_active(), 1);
    stem_engine_leave();
    EXPECT_EQ(stem_engine_enter(), 0);
    stem_engine_leave();
    stem_set_scales(0.5f, -100);
    stem_set_switches(3);
    EXPECT_EQ(stem_scale_x(), 0.5f);
    EXPECT_EQ(stem_scale_y(), -100.0f);
    EXPECT_EQ(stem_switches(), 3);
    // A reset has to drop both the scales and the switches, or one run's settings would carry over
    // into the next.
    stem_state_reset();
    EXPECT_EQ(stem_switches(), 0);
    EXPECT_EQ(stem_scale_x(), 0.0f);
}
