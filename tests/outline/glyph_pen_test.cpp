/*
 * Plays scripted pen sessions and compares the return value of each click and the final point list
 * with a table. A script sets the outline kind and the limit, then its clicks run in order on one
 * new path, because a click builds on the points and the hit record that earlier ones left. The
 * path is read back as a list of P so that same_points can compare it with the expected one.
 */
#include "outline/glyph_pen.h"

#include <gtest/gtest.h>

#include <vector>

#include "edit_fixture.h"
#include "outline/rws_char.h"

namespace {

// result is the exact return value expected, which is not always the number of points gained: in
// the first cubic script two clicks in a row return 3, yet together they leave one curve of three
// points.
struct Click {
    char op; // A add, S snap, D drag, C close
    int32_t mode;
    float x, y;
    int32_t result;
};

// points is the whole list after the last click. A closed contour repeats its start as the last
// point; the script with the mirrored handle stays open and ends at (300, 100).
struct Script {
    const char *what;
    int32_t kind;
    float limit;
    std::vector<Click> clicks;
    std::vector<P> points;
};

std::vector<P> points_of(const rws_char *ch)
{
    std::vector<P> out;
    for (int32_t i = 0; i < ch->point_count; ++i)
        out.push_back({ch->types[i], ch->xs[i], ch->ys[i]});
    return out;
}

} // namespace

// Each script is one drawing session; every click's count or flag and the
// final outline are checked, and every step leaves the path ended with a
// directory that describes the list.
TEST(GlyphPen, ClickScriptsPerKind)
{
    // 15 marks a smooth joint; the short name keeps the rows readable.
    const int16_t T = 15;
    // Expected values can be worked out by hand. The implied quadratic point (50, 95) is the
    // middle of the controls (100, 100) and (0, 90), the latter after its drag. A handle dragged
    // to (310, 90) around the corner (300, 100) puts its mirror at (290, 110). In the last script
    // the curve arrives at (250, 50) from (160, 40), so its second handle lies 1.5 back along that
    // direction, at (248.509, 49.834), and the drag to (320, 90) is projected onto the same line,
    // giving (323.537, 58.171).
    const Script table[] = {
        {"Pelion: a corner near the start closes the contour", RWS_KIND_PELION, 1,
         {{'A', 1, 0, 0, 1}, {'A', 2, 100, 0, 1}, {'A', 2, 100, 100, 1}, {'A', 2, 0.5f, 0.5f, 1},
          {'D', 2, 7, 7, 0}, {'S', 2, 50, 50, 0}},
         {{12, 0, 0}, {13, 100, 0}, {13, 100, 100}, {13, 0, 0}}},
        {"Pelion: curve and tangent points, closed by a line", RWS_KIND_PELION, 1,
         {{'A', 1, 0, 0, 1}, {'A', 3, 50, 50, 1}, {'A', 4, 100, 0, 1}, {'D', 4, 100, 10, 1},
          {'S', 3, 120, 40, 1}, {'A', 5, 0, 0, 1}, {'A', 7, 5, 5, 0}},
         {{12, 0, 0}, {14, 50, 50}, {T, 100, 10}, {14, 120, 40}, {13, 0, 0}}},
        {"quadratic: tangent points refused, implied point on closing", RWS_KIND_QUADRATIC, 1,
         {{'A', 1, 0, 0, 1}, {'A', 2, 100, 0, 1}, {'A', 3, 100, 100, 1}, {'A', 4, 50, 50, 0},
          {'S', 4, 50, 50, 0}, {'D', 4, 50, 50, 0}, {'C', 4, 0, 0, 0}, {'A', 3, 0, 100, 1},
          {'D', 3, 0, 90, 1}, {'A', 5, 0, 0, 1}},
         {{12, 0, 0}, {13, 100, 0}, {14, 100, 100}, {13, 50, 95}, {14, 0, 90}, {13, 0, 0}}},
        {"quadratic: closing near the start by a control point", RWS_KIND_QUADRATIC, 4,
         {{'S', 1, 0, 0, 1}, {'S', 2, 100, 0, 1}, {'A', 3, 100, 100, 1}, {'A', 2, 1, 1, 1}},
         {{12, 0, 0}, {13, 100, 0}, {14, 100, 100}, {13, 0, 0}}},
        {"cubic: a curve point becomes a curve to the next corner", RWS_KIND_CUBIC, 1,
         {{'A', 1, 0, 0, 1}, {'A', 2, 100, 0, 1}, {'A', 3, 200, 100, 3}, {'A', 2, 300, 0, 3},
          {'A', 6, 1, 1, 0}, {'A', 5, 0, 0, 1}},
         {{12, 0, 0}, {13, 100, 0}, {14, 200, 100}, {14, 300, 0}, {13, 300, 0}, {13, 0, 0}}},
        {"cubic snap: a closing curve after a straight segment", RWS_KIND_CUBIC, 25,
         {{'S', 1, 0, 0, 1}, {'S', 2, 100, 0, 1}, {'S', 2, 100, 100, 1}, {'S', 6, 0.5f, 0.5f, 2},
          {'C', 2, 0, 0, 1}},
         {{12, 0, 0}, {13, 100, 0}, {14, 100, 100}, {14, 0, 0}, {13, 0, 0}}},
        {"cubic snap and drag: pulled handles, mirrored second handle", RWS_KIND_CUBIC, 25,
         {{'S', 1, 0, 0, 1},
          {'S', 2, 100, 0, 1},
          {'D', 2, 100, 2, 1},
          {'D', 2, 100, 0, 1},
          {'S', 3, 200, 100, 1},
          {'D', 3, 250, 150, 1},
          {'S', 2, 300, 100, 2},
          {'D', 2, 310, 90, 1},
          {'D', 7, 0, 0, 0}},
         {{12, 0, 0},
          {13, 100, 0},
          {14, 101.06066f, 1.06066f},
          {14, 150, 50},
          {T, 200, 100},
          {14, 250, 150},
          {14, 290, 110},
          {13, 300, 100}}},
        {"cubic drag: curves pulled out of corners, projected segment ends", RWS_KIND_CUBIC,
         25,
         {{'S', 1, 0, 0, 1},
          {'S', 2, 100, 0, 1},
          {'D', 3, 150, 50, 1},    // the line becomes a curve, a new curve pending
          {'D', 3, 160, 40, 1},    // smooth handle through (100,0), first curve re-handled
          {'S', 2, 250, 50, 2},    // pending curve ends at a corner
          {'S', 6, 300, 50, 1},    // corner projected onto the arriving direction
          {'D', 6, 320, 90, 1},    // dragged along the line it continues
          {'C', 3, 0, 0, 1},
          {'A', 4, 400, 0, 1},
          {'A', 2, 0.5f, 0.5f, 1}, // closes onto the start
          {'D', 2, 10, 10, 0}},
         {{12, 0, 0},
          {14, 1.06066f, -1.06066f},
          {14, 40, -40},
          {T, 100, 0},
          {14, 160, 40},
          {14, 248.50917f, 49.83435f},
          {T, 250, 50},
          {13, 323.53656f, 58.17062f},
          {13, 400, 0},
          {13, 0, 0}}},
    };
    for (const Script &sc : table) {
        rws_char *ch = rws_char_new();
        ASSERT_NE(ch, nullptr);
        rws_char_set_kind(ch, sc.kind);
        // Lives as long as the script, not the click, since snap and drag clicks share it. It
        // starts zeroed for the first of them.
        rwb_pen_hit hit{};
        int step = 0;
        for (const Click &c : sc.clicks) {
            int32_t r = -99;
            switch (c.op) {
            case 'A':
                r = rwb_pen_add_point(ch, c.mode, c.x, c.y, sc.limit);
                break;
            case 'S':
                r = rwb_pen_add_point_snap(ch, c.mode, c.x, c.y, sc.limit, &hit);
                break;
            case 'D':
                r = rwb_pen_drag_point(ch, c.mode, c.x, c.y, sc.limit, &hit);
                break;
            default:
                r = rwb_pen_close(ch, c.mode, c.x, c.y, sc.limit, 0);
                break;
            }
            // EXPECT rather than ASSERT, so a wrong result does not leave the function before the
            // path is deleted. The message shows the points as they are after the click.
            EXPECT_EQ(r, c.result) << sc.what << ", click " << step << " ("
                                   << show(points_of(ch)) << ")";
            EXPECT_EQ(ch->flags & RWS_PATH_MASK, 0u) << sc.what << ", click " << step;
            // Each script draws a single contour, and even a lone start point already counts as
            // one.
            EXPECT_EQ(rws_char_count_contours(ch), ch->point_count > 0 ? 1 : 0) << sc.what;
            ++step;
        }
        // The tolerance is for computed handles such as 101.06066, which the table gives rounded;
        // types still have to match exactly.
        EXPECT_TRUE(same_points(points_of(ch), sc.points, 1e-3f)) << sc.what;
        rws_char_delete(&ch);
    }
}
