/*
 * Tests the contour-based queries, marks, copying and comparison of outline characters. Many
 * tables use one small character whose closed, open and single-point contours have fixed point
 * numbers; other tests load real glyphs and check them against the fixture's own contour data.
 * Marks live in an array as long as the point capacity, but only its leading entries, one for each
 * selectable element, are counted. The steps of the mark tests build on each other, so their order
 * matters.
 */
#include "outline/char_contours.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lm_outline_fixture.h"

namespace {

// Owns one character and deletes it at the end of the scope. Hand it on as a raw pointer through
// the conversion: a copy of this object would delete the same character a second time.
struct CharPtr {
    rws_char *c = rws_char_new();
    ~CharPtr() { rws_char_delete(&c); }
    operator rws_char *() const { return c; }
    rws_char *operator->() const { return c; }
};

void set_points(rws_char *ch, const std::vector<int16_t> &t, const std::vector<std::pair<float, float>> &p)
{
    std::vector<float> x, y;
    for (auto q : p) {
        x.push_back(q.first);
        y.push_back(q.second);
    }
    // A failing ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(rws_char_set_points(ch, static_cast<int32_t>(t.size()), t.data(), x.data(), y.data()), 0);
}

// Closed square 0..4 (4 repeats 0), open contour 5..8, single point 9.
void small_char(rws_char *ch)
{
    set_points(ch, {12, 13, 13, 13, 13, 12, 13, 13, 13, 12},
               {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {200, 0}, {300, 0}, {300, 50}, {250, 80}, {-40, 7}});
}

void load_glyph(rws_char *ch, const LmGlyph &g)
{
    ASSERT_EQ(rws_char_set_points(ch, static_cast<int32_t>(g.types.size()), g.types.data(), g.xs.data(), g.ys.data()), 0);
    // The comparison test relies on the code 77 when it changes a copy to 78.
    rws_char_set_code_metrics(ch, 77, g.width, g.lsb);
    rws_char_set_kind(ch, RWS_KIND_CUBIC);
    rws_char_set_units(ch, 1000);
}

}  // namespace

TEST(CharContours, NeighboursOnClosedOpenAndSingleContours)
{
    CharPtr ch;
    small_char(ch);
    struct Case { int32_t p, prev, next, result; };
    // Point 4 repeats point 0, so both have the neighbours 3 and 1. The open contour wraps as
    // well: 8 is followed by 5. A point outside the character gives result 1 and -1 for both
    // neighbours.
    const Case cases[] = {
        {0, 3, 1, 0}, {4, 3, 1, 0}, {2, 1, 3, 0},   // closed: the closing copy is skipped
        {5, 8, 6, 0}, {8, 7, 5, 0}, {6, 5, 7, 0},   // open: plain cyclic
        {9, 9, 9, 0},                               // a single point is its own neighbour
        {10, -1, -1, 1}, {-1, -1, -1, 1},
    };
    for (const Case &c : cases) {
        // 99 is no valid answer here, so the -1 of the failing rows shows that the outputs are
        // written on failure too.
        int32_t prev = 99, next = 99;
        EXPECT_EQ(rws_char_neighbours(ch, c.p, &prev, &next), c.result) << c.p;
        EXPECT_EQ(prev, c.prev) << c.p;
        EXPECT_EQ(next, c.next) << c.p;
    }
    EXPECT_EQ(rws_char_neighbours(nullptr, 0, nullptr, nullptr), 103);

    float ix, iy, ox, oy;
    // Point 1 is the corner (100, 0), reached from (0, 0) and left towards (100, 100). The
    // directions have length 1, not the edge length 100.
    rws_char_point_directions(ch, 1, &ix, &iy, &ox, &oy);
    EXPECT_EQ(ix, 1.0f);
    EXPECT_EQ(iy, 0.0f);
    EXPECT_EQ(ox, 0.0f);
    EXPECT_EQ(oy, 1.0f);
    EXPECT_EQ(rws_char_point_directions(ch, 1, nullptr, nullptr, nullptr, nullptr), 1);  // outer, ccw
    // For an unknown point the sign is 0 and the directions are still written: oy was 1 before and
    // is now 0.
    EXPECT_EQ(rws_char_point_directions(ch, 42, &ix, &iy, &ox, &oy), 0);
    EXPECT_EQ(ix, 1.0f);
    EXPECT_EQ(oy, 0.0f);
}

TEST(CharContours, ContourLookupAndBoxes)
{
    CharPtr ch;
    small_char(ch);
    EXPECT_EQ(rws_char_contour_count(ch), 3);
    EXPECT_EQ(rws_char_contour_capacity(ch), 1000);
    struct Range { int32_t i, status, first, last, closed; };
    // For a bad index the limits keep their preset -7, while the closed flag is set to 0.
    const Range ranges[] = {{0, 0, 0, 4, 1}, {1, 0, 5, 8, 0}, {2, 0, 9, 9, 0}, {3, 101, -7, -7, 0}, {-1, 101, -7, -7, 0}};
    for (const Range &r : ranges) {
        int32_t f = -7, l = -7, closed = 5;
        EXPECT_EQ(rws_char_contour_range(ch, r.i, &f, &l, &closed), r.status) << r.i;
        EXPECT_EQ(f, r.first) << r.i;
        EXPECT_EQ(l, r.last) << r.i;
        EXPECT_EQ(closed, r.closed) << r.i;
    }
    const std::pair<int32_t, int32_t> owners[] = {{0, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {10, -1}, {-3, -1}};
    for (auto o : owners)
        EXPECT_EQ(rws_char_contour_of_point(ch, o.first), o.second) << o.first;

    int32_t first = -1, contours = -1;
    // Index 3 is one past the last contour: no entry comes back and first is 0, but the number of
    // contours is still given.
    EXPECT_EQ(rws_char_contour_entry(ch, 3, &first, &contours), nullptr);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(contours, 3);
    ASSERT_NE(rws_char_contour_entry(ch, 1, &first, nullptr), nullptr);
    EXPECT_EQ(first, 5);

    // With 1 as the third argument the three values are stored in the entry; with 0 they are read
    // back. Outputs that are not wanted may be null.
    int32_t o = 5, cl = 6, third = 7, points = -1;
    ASSERT_NE(rws_char_contour(ch, 1, 1, &o, &cl, &third, nullptr, nullptr), nullptr);
    o = cl = third = 0;
    rws_char_contour(ch, 1, 0, &o, &cl, &third, &points, &first);
    EXPECT_EQ(o, 5);
    EXPECT_EQ(cl, 6);
    EXPECT_EQ(third, 7);
    EXPECT_EQ(points, 4);
    EXPECT_EQ(first, 5);
    // A bad index sets all outputs to 0, so nothing of the earlier call is left in them.
    EXPECT_EQ(rws_char_contour(ch, 9, 0, &o, &cl, &third, &points, &first), nullptr);
    EXPECT_EQ(o + cl + third + points + first, 0);

    struct Box { int32_t start, end, count; float xmin, xmax, ymin, ymax; };
    // Points 2 to 7 have x values from 0 to 300 and y values from 0 to 100. Limits in the wrong
    // order are swapped, and two negative limits stand for all ten points, where the single point
    // brings in x = -40.
    const Box boxes[] = {
        {2, 7, 6, 0, 300, 0, 100},       // points 2..7
        {7, 2, 6, 0, 300, 0, 100},       // swapped
        {-5, -1, 10, -40, 300, 0, 100},  // whole character
        {12, 9, 1, -40, -40, 7, 7},      // start clamped to the last point
    };
    for (const Box &b : boxes) {
        float x0, x1, y0, y1;
        EXPECT_EQ(rws_char_range_bbox(ch, b.start, b.end, &x0, &x1, &y0, &y1), b.count) << b.start;
        EXPECT_EQ(x0, b.xmin) << b.start;
        EXPECT_EQ(x1, b.xmax) << b.start;
        EXPECT_EQ(y0, b.ymin) << b.start;
        EXPECT_EQ(y1, b.ymax) << b.start;
    }
    float x0 = 1, x1 = 1, y0 = 1, y1 = 1;
    EXPECT_EQ(rws_char_contour_bbox(ch, 1, &x0, &x1, &y0, &y1), 4);
    EXPECT_EQ(x0, 200.0f);
    EXPECT_EQ(y1, 80.0f);
    // A contour that does not exist gives the count 0 and a box of zeros.
    EXPECT_EQ(rws_char_contour_bbox(ch, 5, &x0, &x1, &y0, &y1), 0);
    EXPECT_EQ(x0, 0.0f);

    CharPtr fresh;
    EXPECT_EQ(rws_char_range_bbox(fresh, 0, 5, &x0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(rws_char_contour_count(fresh), 0);
}

// Real glyphs: containment of their contours and the side sign follow the
// fixture's orientation and nesting depth; the detail of one contour equals
// that part of the whole character's detail.
TEST(CharContours, LatinModernContoursAndDetail)
{
    const auto glyphs = load_lm_outlines();
    // Without this check a fixture that yields no glyphs would let the loop pass with nothing
    // compared.
    ASSERT_GE(glyphs.size(), 8u);
    for (const LmGlyph &g : glyphs) {
        CharPtr ch;
        load_glyph(ch, g);
        point_detail *all = rws_char_detail(ch);
        ASSERT_NE(all, nullptr) << g.label();
        for (const LmContour &c : g.contours) {
            // The fixture counts contours and points from 1, the character from 0.
            const int32_t i = c.k - 1;
            // The sign is the orientation, turned round at odd depth. An outer contour with
            // orientation 1 gives 1, and so does a hole at depth 1 with orientation -1.
            const int32_t sign = rws_char_point_directions(ch, c.first - 1, nullptr, nullptr, nullptr, nullptr);
            EXPECT_EQ(sign, c.orientation * (c.depth % 2 == 0 ? 1 : -1)) << g.label() << " contour " << c.k;
            // Counts the other contours that this one lies in. Each comparison adds 1 when the
            // result is -1, and the total must equal the nesting depth.
            int inside = 0;
            for (const LmContour &d : g.contours)
                if (d.k != c.k)
                    inside += rws_char_contour_inside(ch, i, d.k - 1) == -1;
            EXPECT_EQ(inside, c.depth) << g.label() << " contour " << c.k;

            int32_t points = 0, first = -1, last = -1;
            point_detail *one = rws_char_contour_detail(ch, i, &points, &first, &last);
            ASSERT_NE(one, nullptr);
            EXPECT_EQ(first, c.first - 1);
            EXPECT_EQ(last, c.last - 1);
            for (int32_t k = 0; k < points; ++k) {
                // The contour's own records start at 0, those of the whole character at first. The
                // values are compared exactly, so both ways have to compute them alike.
                const point_detail &a = all[first + k], &b = one[k];
                EXPECT_EQ(a.C, b.C);
                EXPECT_EQ(a.S, b.S);
                EXPECT_EQ(a.dphi, b.dphi);
                EXPECT_EQ(a.weg, b.weg);
                EXPECT_EQ(a.islike, b.islike);
            }
            free_detail(&one);
        }
        // A contour that does not exist is not taken as enclosing anything.
        EXPECT_EQ(rws_char_contour_inside(ch, 0, 99), 0);
        free_detail(&all);
    }
    CharPtr empty;
    EXPECT_EQ(rws_char_detail(empty), nullptr);
}

TEST(CharContours, MarkOperations)
{
    CharPtr ch;
    small_char(ch);
    rws_char_set_selection_kind(ch, RWS_SELECT_POINTS);
    EXPECT_EQ(rws_char_mark_count(ch), 10);
    // Operation 0 only hands out the present array and does not create one.
    EXPECT_EQ(rws_char_marks(ch, 0), nullptr);
    int32_t *m = rws_char_marks(ch, 1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(rws_char_marks(ch, 2), nullptr);  // nothing counted is set: freed
    m = rws_char_marks(ch, 3);
    m[20] = 1;                                  // beyond the counted entries
    EXPECT_EQ(rws_char_marks(ch, 2), nullptr);
    // Operation 2 has freed the previous array, so m has to be fetched again.
    m = rws_char_marks(ch, 5);
    EXPECT_EQ(m[29999], 1);                     // op 5 sets the whole capacity
    EXPECT_EQ(rws_char_count_marked(ch), 10);
    m[3] = 0;
    // Nine of the ten counted marks were set; after the inversion only mark 3 is.
    rws_char_invert_marks(ch);
    EXPECT_EQ(rws_char_count_marked(ch), 1);
    EXPECT_EQ(m[3], 1);
    EXPECT_EQ(m[29999], 1);                     // not counted, not inverted
    EXPECT_EQ(rws_char_marks(ch, 2), m);        // a counted mark keeps the array
    float x0, x1, y0, y1;
    // The result is the number of marked points; the only one is point 3 at (0, 100).
    EXPECT_EQ(rws_char_selection_bbox(ch, &x0, &x1, &y0, &y1), 1);
    EXPECT_EQ(x0, 0.0f);
    EXPECT_EQ(y0, 100.0f);
    // Operation 4 drops the marks, and counting without an array gives 0.
    EXPECT_EQ(rws_char_marks(ch, 4), nullptr);
    EXPECT_EQ(rws_char_count_marked(ch), 0);

    // Kind 32 on five contours copies five entries.
    CharPtr five;
    set_points(five, {12, 13, 12, 13, 12, 13, 12, 13, 12, 13},
               {{0, 0}, {1, 1}, {10, 10}, {11, 11}, {20, 20}, {21, 21}, {30, 30}, {31, 31}, {40, 40}, {45, 41}});
    // Seven values for five contours: the last two are 1 but must read back as 0, since no contour
    // belongs to them.
    const int32_t given[7] = {1, 0, 1, 0, 1, 1, 1};
    EXPECT_EQ(rws_char_set_selection(five, given, RWS_SELECT_CONTOURS), 0);
    const int32_t *got = rws_char_get_marks(five);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::vector<int32_t>(got, got + 7), (std::vector<int32_t>{1, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(rws_char_mark_count(five), 5);
    EXPECT_EQ(rws_char_count_marked(five), 3);
    // Contours 0, 2 and 4 are marked, with two points each, hence 6. The upper corner comes from
    // the last point (45, 41).
    EXPECT_EQ(rws_char_selection_bbox(five, &x0, &x1, &y0, &y1), 6);
    EXPECT_EQ(x0, 0.0f);
    EXPECT_EQ(x1, 45.0f);
    EXPECT_EQ(y1, 41.0f);
    EXPECT_EQ(rws_char_set_selection(five, nullptr, 0), 0);
    EXPECT_EQ(rws_char_get_marks(five), nullptr);
    EXPECT_EQ(rws_char_mark_count(five), 0);
}

// Marks made before the character has storage grow with it, and a copy
// reads no more of the source's marks than its capacity holds (sanitizers
// catch a write or read past either array).
TEST(CharContours, MarksStayWithinThePointCapacity)
{
    for (int32_t op : {1, 3, 5}) {
        CharPtr ch;
        ASSERT_NE(rws_char_marks(ch, op), nullptr) << op;
        EXPECT_EQ(ch->point_capacity, 30000) << op;
        small_char(ch);
        // The array has 30000 entries, so index 29999 is the last one that may be touched.
        int32_t *m = rws_char_marks(ch, 5);
        ASSERT_NE(m, nullptr) << op;
        EXPECT_EQ(m[29999], 1) << op;
        // The array may move when the character grows, so the marks are fetched again below and m
        // is no longer used.
        EXPECT_EQ(rws_char_resize(ch, RWS_GROW, 30010), 0) << op;
        EXPECT_EQ(rws_char_get_marks(ch)[29999], 1) << op;
        EXPECT_NE(rws_char_marks(ch, 3), nullptr) << op;
    }

    // A scan character counts more points than its capacity of one.
    CharPtr scan;
    ASSERT_EQ(rws_char_alloc(scan), 0);
    rws_char_set_kind(scan, RWS_KIND_SCAN);
    ASSERT_EQ(rws_char_resize(scan, RWS_SHRINK, 1), 0);
    ASSERT_EQ(rws_char_set_point_count(scan, 5), 0);
    rws_char_set_selection_kind(scan, RWS_SELECT_POINTS);
    ASSERT_NE(rws_char_marks(scan, 5), nullptr);
    CharPtr copy;
    EXPECT_EQ(rws_char_copy(copy, scan), 0);
    EXPECT_EQ(copy->point_capacity, 3);
    ASSERT_NE(rws_char_get_marks(copy), nullptr);
    // The source has storage for one mark, so one is copied and the other two entries of the copy
    // are 0, although the source counts five points.
    EXPECT_EQ(std::vector<int32_t>(copy->marks, copy->marks + 3), (std::vector<int32_t>{1, 0, 0}));
}

TEST(CharContours, CopyCloneAndCompare)
{
    const auto glyphs = load_lm_outlines();
    ASSERT_FALSE(glyphs.empty());
    CharPtr a;
    load_glyph(a, glyphs[0]);
    // The first word equals the number of bytes compared below: two whole words and half of the
    // third.
    const uint32_t block[3] = {10, 0x00020001u, 0x0003u};
    rws_char_set_instructions(a, block);
    rws_char_save_origin(a);
    rws_char_set_selection(a, nullptr, RWS_SELECT_POINTS);
    // 9 instead of 1 shows that a copy keeps the value of a mark and not just whether it is set.
    rws_char_marks(a, 1)[2] = 9;

    // The clone is a plain pointer outside CharPtr, so it has to be deleted by hand at the end.
    rws_char *b = rws_char_clone(a);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(rws_char_status(b), 0);
    EXPECT_EQ(rws_char_compare(a, b, 1), 0);
    EXPECT_EQ(b->point_capacity, a->point_capacity);
    EXPECT_EQ(b->origin_x, 0.0);  // the saved origin is not copied
    ASSERT_NE(rws_char_get_instructions(b), nullptr);
    EXPECT_EQ(std::memcmp(rws_char_get_instructions(b), block, 10), 0);
    ASSERT_NE(rws_char_get_marks(b), nullptr);
    EXPECT_EQ(rws_char_get_marks(b)[2], 9);
    // Source and destination are the same character, so clearing the destination first would lose
    // the contents.
    EXPECT_EQ(rws_char_copy(a, a), 0);
    EXPECT_EQ(rws_char_compare(a, a, 1), 0);

    struct Change { const char *what; void (*apply)(rws_char *); int32_t with_code; int32_t expected; };
    // Each change is made to a fresh copy, so the rows do not add up. Instructions and marks do
    // not count as a difference, the code only when asked for, and the vertical advance not while
    // the vertical bit is off.
    const Change changes[] = {
        {"nothing", [](rws_char *) {}, 1, 0},
        {"instructions only", [](rws_char *c) { rws_char_set_instructions(c, nullptr); }, 1, 0},
        {"selection only", [](rws_char *c) { rws_char_marks(c, 4); }, 1, 0},
        {"spare flag bit", [](rws_char *c) { rws_char_set_flag15(c, 1); }, 1, 1},
        {"vertical advance without the vertical bit", [](rws_char *c) { rws_char_set_vadvance(c, 900); }, 1, 0},
        {"vertical advance with the vertical bit",
         [](rws_char *c) { rws_char_set_vertical(c, 1); rws_char_set_vadvance(c, 900); }, 1, 1},
        {"code without code comparison", [](rws_char *c) { rws_char_set_code(c, 78); }, 0, 0},
        {"code with code comparison", [](rws_char *c) { rws_char_set_code(c, 78); }, 1, 1},
        {"one coordinate", [](rws_char *c) { c->ys[3] += 0.5f; }, 1, 1},
        {"units", [](rws_char *c) { rws_char_set_units(c, 2048); }, 1, 1},
        {"kind", [](rws_char *c) { rws_char_set_kind(c, RWS_KIND_PELION); }, 1, 1},
        {"lsb", [](rws_char *c) { rws_char_set_lsb(c, 1); }, 1, 1},
    };
    for (const Change &c : changes) {
        CharPtr d;
        ASSERT_EQ(rws_char_copy(d, a), 0) << c.what;
        c.apply(d);
        EXPECT_EQ(rws_char_compare(a, d, c.with_code), c.expected) << c.what;
    }
    EXPECT_EQ(rws_char_compare(a, nullptr, 0), 1);

    // Copying from no character clears the destination but keeps its storage.
    const int32_t cap = b->point_capacity;
    EXPECT_EQ(rws_char_copy(b, nullptr), 0);
    EXPECT_EQ(rws_char_get_code(b), -1);
    EXPECT_EQ(rws_char_get_point_count(b), 0);
    EXPECT_EQ(b->flags, 0u);
    EXPECT_EQ(rws_char_get_marks(b), nullptr);
    EXPECT_EQ(rws_char_get_instructions(b), nullptr);
    EXPECT_EQ(b->point_capacity, cap);
    rws_char_delete(&b);
}

TEST(CharContours, RangeComparisonUpToTranslation)
{
    const auto glyphs = load_lm_outlines();
    ASSERT_GE(glyphs.size(), 2u);
    CharPtr a, b;
    load_glyph(a, glyphs[1]);
    LmGlyph moved = glyphs[1];
    for (size_t i = 0; i < moved.xs.size(); ++i) {
        moved.xs[i] += 10;
        moved.ys[i] -= 5;
    }
    load_glyph(b, moved);
    float dx = 0, dy = 0;
    // A count of -1 means up to the end of the character. The two outputs receive the shift from a
    // to b.
    EXPECT_EQ(rws_char_compare_range(a, b, 0, 0, -1, &dx, &dy), 0);
    EXPECT_EQ(dx, 10.0f);
    EXPECT_EQ(dy, -5.0f);
    const int32_t n = a->point_count;
    struct Case { int32_t sa, sb, count, expected; };
    // A range past the last point or with a negative start never matches. Starting at n leaves no
    // points, which counts as equal both with a count of 0 and with -1.
    const Case cases[] = {
        {0, 0, n, 0}, {3, 3, n - 3, 0}, {0, 0, n + 1, 1}, {-1, 0, 2, 1}, {1, 0, 5, 1}, {n, n, 0, 0}, {n, n, -1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rws_char_compare_range(a, b, c.sa, c.sb, c.count, nullptr, nullptr), c.expected)
            << c.sa << " " << c.sb << " " << c.count;
    // One point off the common shift is enough to make the ranges differ.
    b->ys[4] += 1;
    EXPECT_EQ(rws_char_compare_range(a, b, 0, 0, -1, &dx, &dy), 1);
}

// Scan characters compare by their heads, rows and words; heads that claim
// more than the storage holds never compare equal, and a directory that
// claims more contours than it can hold is read only as far as it goes.
TEST(CharContours, ScanComparisonAndOversizedHeads)
{
    CharPtr a, b;
    // The list holds raw pointers, because a list of CharPtr would copy the owners.
    for (rws_char *c : {a.c, b.c}) {
        rws_char_set_kind(c, RWS_KIND_SCAN);
        ASSERT_EQ(rws_char_alloc(c), 0);
        int32_t *longs = rws_char_get_scan_area(c);
        int16_t *words = rws_char_get_scan_words(c);
        longs[0] = 4;  // words in use
        longs[1] = 2;  // rows
        longs[2] = 1;
        longs[3] = 3;
        words[0] = 5;
        words[1] = 32000;
        words[2] = 7;
        words[3] = 32000;
    }
    EXPECT_EQ(rws_char_compare(a, b, 0), 0);
    EXPECT_EQ(rws_char_contour_count(a), 0);  // a scan character has no contours
    rws_char_get_scan_words(b)[2] = 8;
    EXPECT_EQ(rws_char_compare(a, b, 0), 1);
    // Put back so that the next difference stands alone.
    rws_char_get_scan_words(b)[2] = 7;
    rws_char_get_scan_area(b)[3] = 4;
    EXPECT_EQ(rws_char_compare(a, b, 0), 1);
    rws_char_get_scan_area(b)[3] = 3;
    // The first long says that 4 words are in use, so word 9 takes no part in the comparison.
    rws_char_get_scan_words(b)[9] = 99;  // beyond the words in use
    EXPECT_EQ(rws_char_compare(a, b, 0), 0);
    for (rws_char *c : {a.c, b.c})
        rws_char_get_scan_area(c)[1] = 1 << 30;
    EXPECT_EQ(rws_char_compare(a, b, 0), 1);

    CharPtr d;
    small_char(d);
    d->directory[0] = 5;  // claims 1706 contours in a directory of 1000
    d->directory[1] = 2;
    // The claimed number is cut to the directory's capacity, which makes 999 the last valid index.
    EXPECT_EQ(rws_char_contour_count(d), 1000);
    EXPECT_NE(rws_char_contour_entry(d, 999, nullptr, nullptr), nullptr);
    EXPECT_EQ(rws_char_contour_entry(d, 1000, nullptr, nullptr), nullptr);
    CharPtr e;
    EXPECT_EQ(rws_char_copy(e, d), 0);  // copies no more words than the directory holds
    EXPECT_EQ(e->directory_capacity, d->directory_capacity);
}
