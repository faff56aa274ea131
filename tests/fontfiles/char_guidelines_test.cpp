/*
 * Checks the list of guidelines kept for a character: horizontal, vertical, diagonal and parabolic
 * lines stored as typed elements in one array. Tests put a char_guidelines on the stack, run
 * guidelines_init before any other call on it, add elements and then query, move, remove or print
 * them. The element types are 1, 2, 4 and 8, so the same numbers serve as bits of a search mask.
 * Distances take a mode: 1 measures along x, 2 along y and 3 to the nearest point. Tests that add
 * guidelines end with guidelines_reset, because the record owns the array.
 */
#include "fontfiles/guides/char_guidelines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

const double kPi = 3.14159265358979323846;

// The parabola of the worked example: control point (50, 25).
void add_example_parabola(char_guidelines *g)
{
    // Tangents are passed y first: (1, 2) is slope 1/2 from (0, 0) and (1, -2) is slope -1/2
    // through (100, 0). The lines y = x/2 and y = (100 - x)/2 meet at (50, 25). A failed ASSERT
    // leaves this helper only, so the calling test would go on without the parabola.
    ASSERT_EQ(guidelines_add_parabolic(g, 0, 0, 1, 2, 100, 0, 1, -2), 0);
}

std::string printed(const char_guidelines *g)
{
    // guidelines_print writes to stdout, so the capture has to start before the call; fetching the
    // text also ends the capture.
    testing::internal::CaptureStdout();
    guidelines_print(g);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(CharGuidelines, InitSetsTheDefaults)
{
    char_guidelines g;
    // Fill the record with junk first, so that a field the init misses cannot pass by happening to
    // be zero.
    std::memset(&g, 0x5a, sizeof g);
    guidelines_init(&g);
    for (int32_t h : g.heights)
        EXPECT_EQ(h, GUIDE_UNSET);
    const int32_t flags[6] = {1, 1, 0, 0, 0, 0};
    const int32_t words[5] = {1, 0, 0, 0, 90};
    const int32_t options[8] = {2, 0, 0, 10, 10, 1, 1, 0};
    EXPECT_EQ(std::memcmp(g.display_flags, flags, sizeof flags), 0);
    EXPECT_EQ(std::memcmp(g.display_words, words, sizeof words), 0);
    EXPECT_EQ(std::memcmp(g.display_options, options, sizeof options), 0);
    for (int32_t p : g.display_positions)
        EXPECT_EQ(p, GUIDE_UNSET);
    EXPECT_EQ(g.display_angle, 0.0f);
    EXPECT_EQ(g.count, 0u);
    EXPECT_EQ(g.items, nullptr);

    // Display tests: the defaults have flags and words set, no heights.
    EXPECT_EQ(guidelines_any_height(g.heights), 0);
    EXPECT_EQ(guidelines_marks_set(&g), 1);
    EXPECT_EQ(guidelines_words_set(&g), 1);
    // marks_set now gives 0 although display_options still holds non-zero values, and words_set
    // gives 0 although display_words[4] is still 90: neither counts as something to show.
    g.display_flags[0] = g.display_flags[1] = 0;
    g.display_words[0] = 0;
    EXPECT_EQ(guidelines_marks_set(&g), 0);
    EXPECT_EQ(guidelines_words_set(&g), 0);
    // One position is enough for marks_set, even with all flags at zero. Height 0 is a real
    // height, because the empty marker is GUIDE_UNSET and not zero.
    g.display_positions[7] = 3;
    g.display_words[1] = 1;
    g.heights[5] = 0;
    EXPECT_EQ(guidelines_marks_set(&g), 1);
    EXPECT_EQ(guidelines_words_set(&g), 1);
    EXPECT_EQ(guidelines_any_height(g.heights), 1);

    guide_snap snap;
    guide_snap_init(&snap);
    EXPECT_EQ(snap.mode, 3);
    EXPECT_EQ(snap.with_heights, 0);
    EXPECT_EQ(snap.aux, 0);
    EXPECT_EQ(snap.x, -100000.0f);
    EXPECT_EQ(snap.y, -100000.0f);
}

TEST(CharGuidelines, EmptyAndNullRecordsGiveNeutralResults)
{
    char_guidelines g;
    guidelines_init(&g);
    float d = 5, x = 5, y = 5, x2 = 5, y2 = 5;
    // The 0 returned here is not a hit on element 0. An empty list gives the same index, so a
    // caller has to look at the distance, which is -1 when nothing was found.
    EXPECT_EQ(guidelines_nearest(&g, 1, 2, &d), 0);
    EXPECT_EQ(d, -1.0f);
    EXPECT_EQ(guidelines_move(&g, 1, 2, 3, 4), -1);
    // Here no match is -1 instead, and the outputs are still written: the 5s set above must be
    // replaced by zeros.
    EXPECT_EQ(guidelines_nearest_extent(&g, 1, 2, &x, &y, &x2, &y2), -1);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y2, 0.0f);
    guide_snap snap;
    guide_snap_init(&snap);
    EXPECT_EQ(guidelines_nearest_of(&g, &snap, 1, 2, 15, &x, &y, &d), -1);
    EXPECT_EQ(printed(&g), "Number of character guidelines = 0:\n");
    EXPECT_EQ(g.count, 0u);

    EXPECT_EQ(guidelines_nearest(nullptr, 1, 2, &d), 0);
    EXPECT_EQ(guidelines_nearest_of(nullptr, &snap, 1, 2, 15, &x, &y, &d), -1);
    // Adding to a null record reports 4, while the queries answer as they do for an empty list.
    // Printing differs: null writes nothing, an empty list still writes its header.
    EXPECT_EQ(guidelines_add_horizontal(nullptr, 1), 4);
    EXPECT_EQ(guidelines_count(nullptr), 0u);
    EXPECT_EQ(guidelines_clone(nullptr), nullptr);
    EXPECT_EQ(printed(nullptr), "");
    EXPECT_EQ(guideline_distance(nullptr, 0, 0, 3, &x, &y), -1.0f);
    // There is no result to compare; these calls just have to return when the record is null or
    // the list is empty.
    guidelines_remove_at(nullptr, 0);
    guidelines_remove_nearest(&g, 0, 0);
}

TEST(CharGuidelines, AddingKeepsOneOfEqualGuidelines)
{
    char_guidelines g;
    guidelines_init(&g);
    struct Step {
        int32_t (*add)(char_guidelines *);
        uint32_t count;
    };
    // The count is the list length after the step, so a repeated number marks a duplicate that was
    // dropped. A diagonal is kept as a point and an angle: (3, 4) and (6, 8) both give about 0.927
    // radians, while (4, 3) gives about 0.644 and is added. Swapping the first tangent from (1, 2)
    // to (2, 1) makes another parabola.
    const Step steps[] = {
        {[](char_guidelines *r) { return guidelines_add_horizontal(r, 10); }, 1},
        {[](char_guidelines *r) { return guidelines_add_horizontal(r, 10); }, 1},
        {[](char_guidelines *r) { return guidelines_add_vertical(r, 10); }, 2},
        {[](char_guidelines *r) { return guidelines_add_diagonal(r, 0, 0, 3, 4); }, 3},
        {[](char_guidelines *r) { return guidelines_add_diagonal(r, 0, 0, 3, 4); }, 3},
        {[](char_guidelines *r) { return guidelines_add_diagonal(r, 0, 0, 6, 8); }, 3},  // same angle
        {[](char_guidelines *r) { return guidelines_add_diagonal(r, 0, 0, 4, 3); }, 4},
        {[](char_guidelines *r) { return guidelines_add_parabolic(r, 0, 0, 1, 2, 100, 0, 1, -2); },
         5},
        {[](char_guidelines *r) { return guidelines_add_parabolic(r, 0, 0, 1, 2, 100, 0, 1, -2); },
         5},
        {[](char_guidelines *r) { return guidelines_add_parabolic(r, 0, 0, 2, 1, 100, 0, 1, -2); },
         6},
    };
    for (const Step &s : steps) {
        // A dropped duplicate returns 0 as well, so only the count shows whether the list grew.
        EXPECT_EQ(s.add(&g), 0);
        EXPECT_EQ(g.count, s.count);
    }
    // List order is the order of adding; elements are zero past their fields.
    EXPECT_EQ(g.items[0].type, 1);
    EXPECT_EQ(g.items[1].type, 2);
    EXPECT_EQ(g.items[2].type, 4);
    EXPECT_NEAR(g.items[2].diagonal.angle, std::atan2(4.0, 3.0), 1e-15);
    EXPECT_EQ(g.items[4].type, 8);
    char_guideline h;
    // The whole element is compared, so the bytes a horizontal line does not use must be zero on
    // both sides, not just its type and value equal.
    guideline_clear(&h);
    h.type = GUIDE_HORIZONTAL;
    h.line.value = 10;
    EXPECT_EQ(std::memcmp(&h, &g.items[0], sizeof h), 0);

    // Copies and clones hold the same bytes in new storage.
    char_guidelines copy;
    guidelines_init(&copy);
    // Give the target an element of its own, to show that copying replaces the list: the count
    // must become 6, not 7.
    guidelines_add_vertical(&copy, 99);
    ASSERT_EQ(guidelines_copy(&copy, &g), 0);
    ASSERT_EQ(copy.count, g.count);
    EXPECT_NE(copy.items, g.items);
    EXPECT_EQ(std::memcmp(copy.items, g.items, g.count * sizeof(char_guideline)), 0);
    char_guidelines *clone = guidelines_clone(&g);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->count, g.count);
    EXPECT_EQ(std::memcmp(clone->items, g.items, g.count * sizeof(char_guideline)), 0);
    EXPECT_EQ(clone->display_words[4], 90);
    guidelines_free_clone(clone);
    // A null source empties the target and succeeds; a null target is an error.
    EXPECT_EQ(guidelines_copy(&copy, nullptr), 0);
    EXPECT_EQ(copy.count, 0u);
    EXPECT_EQ(copy.items, nullptr);
    EXPECT_EQ(guidelines_copy(nullptr, &g), 4);

    // Removal closes the gap; the last removal releases the storage.
    guidelines_remove_at(&g, 1);
    EXPECT_EQ(g.count, 5u);
    EXPECT_EQ(g.items[1].type, 4);
    // Five elements leave 0 to 4 as valid indices, so 5 and -1 lie just outside and must change
    // nothing.
    guidelines_remove_at(&g, 5);
    guidelines_remove_at(&g, -1);
    EXPECT_EQ(g.count, 5u);
    // Index 0 is valid while count is not zero, so each pass removes one element and the loop
    // ends.
    while (g.count)
        guidelines_remove_at(&g, 0);
    EXPECT_EQ(g.items, nullptr);
    guidelines_reset(&g);
    guidelines_reset(&copy);
}

TEST(CharGuidelines, CompareOrdersByTypeThenFields)
{
    // Sets the fields the cases need and leaves the rest zero. A parabola gets just x0 and end_dx,
    // so with equal x0 the decision falls to end_dx.
    auto make = [](int32_t type, float a, float b, double angle) {
        char_guideline e;
        guideline_clear(&e);
        e.type = type;
        if (type == 4) {
            e.diagonal.x = a;
            e.diagonal.y = b;
            e.diagonal.angle = angle;
        } else if (type == 8) {
            e.parabola.x0 = a;
            e.parabola.end_dx = b;
        } else {
            e.line.value = a;
        }
        return e;
    };
    struct Case {
        char_guideline a, b;
        int want;
    };
    // The result is -1 when a sorts first. Type 0 breaks the numeric order by sorting after the
    // others, hence 1 for type 0 against type 1. Two elements of type 0, or of the unknown type
    // 16, compare as 0 even when their values differ.
    const Case cases[] = {
        {make(0, 0, 0, 0), make(1, 0, 0, 0), 1},     // empty elements last
        {make(0, 5, 0, 0), make(0, 1, 0, 0), 0},
        {make(2, 0, 0, 0), make(0, 0, 0, 0), -1},
        {make(1, 9, 0, 0), make(2, 1, 0, 0), -1},    // type first
        {make(1, 1, 0, 0), make(1, 2, 0, 0), -1},
        {make(2, 3, 0, 0), make(2, 3, 0, 0), 0},
        {make(4, 1, 5, 0), make(4, 1, 2, 9), 1},     // y before angle
        {make(4, 1, 2, 0.5), make(4, 1, 2, 0.25), 1},
        {make(8, 1, 7, 0), make(8, 1, 3, 0), 1},     // last field decides
        {make(8, 0, 7, 0), make(8, 1, 3, 0), -1},
        {make(16, 1, 0, 0), make(16, 2, 0, 0), 0},   // unknown type
    };
    for (const Case &c : cases)
        EXPECT_EQ(guideline_compare(&c.a, &c.b), c.want)
            << c.a.type << "/" << c.b.type << " " << c.a.line.value;
}

TEST(CharGuidelines, DistanceByTypeAndMode)
{
    char_guidelines g;
    guidelines_init(&g);
    guidelines_add_horizontal(&g, 100);      // 0
    guidelines_add_vertical(&g, -50);        // 1
    guidelines_add_diagonal(&g, 0, 0, 1, 1); // 2: 45 degrees through the origin
    guidelines_add_diagonal(&g, 0, 0, 1, 0); // 3: flat, along x
    add_example_parabola(&g);                // 4
    struct Case {
        int index, mode;
        float px, py;
        float distance, x, y;  // distance -1: none (point 0, 0)
    };
    const float s = std::sqrt(2.0f);
    // From (10, 0) the 45 degree line is 10 away along x, 10 along y, and 10 / s, about 7.07,
    // straight across at (5, 5). For the parabola in mode 1, y = 9 means t (1 - t) = 0.18, so t is
    // about 0.235 or 0.765; the crossing nearer to x = 10 is x = 23.5, about 13.5 away.
    const Case cases[] = {
        {0, 1, 10, 30, -1, 0, 0},
        {0, 2, 10, 30, 70, 10, 100},
        {0, 3, 10, 130, 30, 10, 100},
        {1, 1, 10, 30, 60, -50, 30},
        {1, 2, 10, 30, -1, 0, 0},
        {1, 3, -60, 5, 10, -50, 5},
        {2, 1, 10, 0, 10, 0, 0},
        {2, 2, 10, 0, 10, 10, 10},
        {2, 3, 10, 0, 10 / s, 5, 5},
        {3, 1, 10, 5, -1, 0, 0},   // a move along x never meets a flat line
        {3, 2, 10, 5, 5, 10, 0},
        {4, 2, 50, 100, 87.5f, 50, 12.5f},
        {4, 1, 10, 9, 100 * (1 - std::sqrt(1 - 4 * 0.18f)) / 2 - 10, 0, 9},  // x checked below
        {4, 3, 50, 12.5f, 0, 50, 12.5f},
    };
    for (const Case &c : cases) {
        // No case expects 7, so an output left unwritten fails, also where there is no distance
        // and the point must be (0, 0).
        float x = 7, y = 7;
        float d = guideline_distance(&g.items[c.index], c.px, c.py, c.mode, &x, &y);
        // The parabola is met as a polyline: a little off the true curve.
        const float tol = c.index == 4 ? 0.2f : 1e-3f;
        EXPECT_NEAR(d, c.distance, tol) << c.index << " mode " << c.mode;
        if (c.index == 4 && c.mode == 1) {
            // x = 100 t on this parabola, y = 50 t (1 - t).
            EXPECT_NEAR(x, 10 + c.distance, tol);
            EXPECT_NEAR(y, 9, 1e-6);
            continue;
        }
        EXPECT_NEAR(x, c.x, tol) << c.index << " mode " << c.mode;
        EXPECT_NEAR(y, c.y, tol) << c.index << " mode " << c.mode;
    }
    guidelines_reset(&g);
}

TEST(CharGuidelines, ParabolaReadsItsTangentsYFirst)
{
    char_guidelines g;
    guidelines_init(&g);
    add_example_parabola(&g);
    guide_parabola_walk w;
    ASSERT_EQ(guide_parabola_walk_start(&w, &g.items[0], GUIDE_WALK_START), 0);
    EXPECT_FLOAT_EQ(w.kx, 50);
    // This value pins the order of the tangent parts: read x first, the slopes would be 2 and -2
    // and the lines would meet at (50, 100).
    EXPECT_FLOAT_EQ(w.ky, 25);
    // 141 pieces from t = -3, the last ending near t = 4.05.
    int pieces = 0;
    while (guide_parabola_walk_next(&w))
        ++pieces;
    // From -3 to 4.05 is 7.05, so 141 pieces make steps of 0.05. The end points are at t = 0 and t
    // = 1, so the walk runs well past both.
    EXPECT_EQ(pieces, 141);
    EXPECT_NEAR(w.t, 4.05, 1e-4);
    float x, y;
    EXPECT_NEAR(parabola_nearest_point(&g.items[0], 50, 12.5f, &x, &y), 0, 1e-3);
    EXPECT_NEAR(x, 50, 1e-3);
    EXPECT_NEAR(y, 12.5, 1e-3);

    // Parallel tangents: no control point, nothing found anywhere.
    guidelines_add_parabolic(&g, 0, 0, 1, 1, 100, 0, 1, 1);
    // Both tangents have slope 1, so the lines through (0, 0) and (100, 0) never meet. The pointer
    // is taken after the add because growing the array may move its elements.
    const char_guideline *flat = &g.items[1];
    float dist = 3;
    EXPECT_EQ(parabola_nearest_point(flat, 1, 1, &x, &y), -1.0f);
    // A return of 1 means failure, with 1e20 left as the distance for this curve. Mode 3 is not an
    // axis, so it fails even for the good parabola. guideline_distance reports the failure as its
    // usual -1.
    EXPECT_EQ(parabola_axis_distance(1, flat, 1, 1, &x, &y, &dist), 1);
    EXPECT_EQ(dist, 1e20f);
    EXPECT_EQ(parabola_axis_distance(3, &g.items[0], 1, 1, &x, &y, &dist), 1);
    for (int mode = 1; mode <= 3; ++mode)
        EXPECT_EQ(guideline_distance(flat, 1, 1, mode, &x, &y), -1.0f);
    guidelines_reset(&g);
}

TEST(CharGuidelines, NearestExtentAndMove)
{
    char_guidelines g;
    guidelines_init(&g);
    guidelines_add_horizontal(&g, 100);
    guidelines_add_vertical(&g, 300);
    guidelines_add_diagonal(&g, 1000, 0, 1001, 1);
    add_example_parabola(&g);  // near (50, 12.5)

    struct Case {
        float px, py;
        int index;
        float x1, y1, x2, y2;
    };
    // Straight guidelines come back as segments of limited reach. Horizontals and verticals extend
    // r to both sides of zero; a diagonal runs r from its own point, which at 45 degrees is h,
    // about 14142, in x and in y. A parabola gives its two end points.
    const float r = 20000, h = 20000 / std::sqrt(2.0f);
    const Case cases[] = {
        {0, 110, 0, -r, 100, r, 100},
        {310, -400, 1, 300, -r, 300, r},
        {1000, 20, 2, 1000, 0, 1000 + h, h},
        {50, 10, 3, 0, 0, 100, 0},
        {0, 100, -1, 0, 0, 0, 0},  // on the guideline: distance 0
    };
    for (const Case &c : cases) {
        float v[4] = {7, 7, 7, 7};
        EXPECT_EQ(guidelines_nearest_extent(&g, c.px, c.py, &v[0], &v[1], &v[2], &v[3]), c.index);
        const float want[4] = {c.x1, c.y1, c.x2, c.y2};
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(v[k], want[k], 0.01) << c.index << " " << k;
    }

    struct Move {
        float px, py, nx, ny;
        int index;
        uint32_t count;
        char_guideline moved;
    };
    auto line = [](int32_t type, float v) {
        char_guideline e;
        guideline_clear(&e);
        e.type = type;
        e.line.value = v;
        return e;
    };
    auto diagonal = [](float x, float y, double a) {
        char_guideline e;
        guideline_clear(&e);
        e.type = 4;
        e.diagonal.x = x;
        e.diagonal.y = y;
        e.diagonal.angle = a;
        return e;
    };
    char_guideline para;
    guideline_clear(&para);
    para.type = 8;
    // The move from (50, 10) to (60, 30) is a shift by (10, 20), applied to both end points; the
    // tangents stay as they are.
    para.parabola = {10, 20, 1, 2, 110, 20, 1, -2};
    // The moves share one growing list, so results of earlier moves are candidates for later ones.
    // A horizontal takes the new y and a vertical the new x. The diagonal keeps its angle, but its
    // stored point lies 20000 units back along the line from the new point (0, 0), at (-h, -h).
    const Move moves[] = {
        {0, 110, 0, 150, 0, 5, line(1, 150)},
        {310, -400, 350, 0, 1, 6, line(2, 350)},
        {1000, 20, 0, 0, 2, 7, diagonal(-h, -h, kPi / 4)},
        {50, 10, 60, 30, 3, 8, para},
        {0, 100, 0, 500, -1, 8, line(1, 500)},  // on the guideline: nothing added
    };
    for (const Move &m : moves) {
        EXPECT_EQ(guidelines_move(&g, m.px, m.py, m.nx, m.ny), m.index);
        ASSERT_EQ(g.count, m.count);
        if (m.index < 0)
            continue;
        // A moved guideline is appended as a new element, so it is the last one.
        const char_guideline &got = g.items[g.count - 1];
        EXPECT_EQ(got.type, m.moved.type);
        if (got.type == 4) {
            EXPECT_NEAR(got.diagonal.x, m.moved.diagonal.x, 0.01);
            EXPECT_NEAR(got.diagonal.y, m.moved.diagonal.y, 0.01);
            EXPECT_NEAR(got.diagonal.angle, m.moved.diagonal.angle, 1e-6);
        } else {
            EXPECT_EQ(guideline_compare(&got, &m.moved), 0) << m.index;
        }
    }
    // The original stays until the caller removes it.
    EXPECT_EQ(g.items[0].line.value, 100);
    // The horizontal at 100 is 1 away from (0, 101). Once it is gone the vertical at 300 slides
    // down to index 0.
    guidelines_remove_nearest(&g, 0, 101);
    EXPECT_EQ(g.items[0].type, 2);
    // A point exactly on a guideline is removed too.
    guidelines_remove_nearest(&g, 300, 0);
    EXPECT_EQ(g.items[0].type, 4);
    guidelines_reset(&g);
}

TEST(CharGuidelines, NearestOfKeepsToTheMaskAndTheHeights)
{
    char_guidelines g;
    guidelines_init(&g);
    guidelines_add_horizontal(&g, 10);
    guidelines_add_vertical(&g, 20);
    g.heights[2] = 50;
    g.heights[5] = 10;  // equal to a guideline: not added twice
    guide_snap snap;
    guide_snap_init(&snap);
    struct Case {
        int32_t mode, with_heights, mask;
        float px, py;
        int index;
        float x, y, distance;
    };
    // From (0, 45) the vertical at 20 is 20 away and the horizontal at 10 is 35 away. With
    // heights, 50 acts as a horizontal 5 away; its index 2 equals g.count, so it must not be used
    // on g.items. Mask 2 along y leaves a vertical that cannot be met, and mask 4 finds no
    // diagonals: both give -1.
    const Case cases[] = {
        {3, 0, 15, 0, 45, 1, 20, 45, 20},
        {3, 0, 1, 0, 45, 0, 0, 10, 35},
        {3, 1, 15, 0, 45, 2, 0, 50, 5},     // index past count: a reference height
        {1, 1, 15, 0, 45, 1, 20, 45, 20},   // horizontals cannot be met along x
        {2, 0, 15, 19, 45, 0, 19, 10, 35},  // nor verticals along y
        {2, 0, 2, 19, 45, -1, 0, 0, -1},
        {3, 0, 4, 0, 0, -1, 0, 0, -1},
    };
    for (const Case &c : cases) {
        snap.mode = c.mode;
        snap.with_heights = c.with_heights;
        float x = 7, y = 7, d = 7;
        EXPECT_EQ(guidelines_nearest_of(&g, &snap, c.px, c.py, c.mask, &x, &y, &d), c.index)
            << c.mode << " " << c.mask;
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
        EXPECT_FLOAT_EQ(d, c.distance);
    }
    EXPECT_EQ(g.count, 2u);  // the heights went into a clone
    guidelines_reset(&g);
}

TEST(CharGuidelines, PrintWritesOneLinePerGuideline)
{
    char_guidelines g;
    guidelines_init(&g);
    guidelines_add_horizontal(&g, 1.5f);
    guidelines_add_vertical(&g, -2);
    guidelines_add_diagonal(&g, 0, 0, 1, 1);
    add_example_parabola(&g);
    char_guideline unknown;
    guideline_clear(&unknown);
    unknown.type = 3;
    guidelines_add(&g, &unknown);
    // The header has no line break, so the first guideline shares its line, and the extra newline
    // at the end is what closes the header of an empty list. The angle is stored in radians: pi /
    // 4 converted with pi cut to 3.14159 gives 45.000038.
    EXPECT_EQ(printed(&g),
              "Number of character guidelines = 5:Horizontal Guideline at y=1.500000\n"
              "Vertical Guideline at x=-2.000000\n"
              "Diagonal Guideline tru x 0.000000 y 0.000000 angle 45.000038\n"
              "Parabolic Guideline tru x 0.000000 y 0.000000 and x 100.000000 y 0.000000\n"
              "Unknown Guideline !!!\n\n");
    guidelines_reset(&g);
}
