/*
 * Drives the path builder through whole drawing sequences and then reads the character's points,
 * flags and status. A drawing begins a path, moves, adds lines and curves, closes contours and
 * ends; a failure stays in the status until the next begin, so a sequence can run to its end
 * before it is checked. Recorded pen strokes of real glyphs are replayed against stored outlines,
 * and a table of short sequences covers the path states. The remaining tests reopen and extend
 * paths, append smooth curves, grow the storage and convert a circle to cubics.
 */
#include "outline/path_building.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lm_outline_fixture.h"
#include "outline/char_contours.h"
#include "outline/contour_directory.h"

namespace {

const double kPi = 3.14159265358979;

// Holds one character for the length of a scope and converts to the raw pointer the functions
// take. Hand it on through that conversion and not by copy, since the destructor deletes the
// pointer it holds.
struct CharPtr {
    rws_char *c = rws_char_new();
    ~CharPtr() { rws_char_delete(&c); }
    rws_char *operator->() const { return c; }
    operator rws_char *() const { return c; }
};

// Each operation is its letter with its numbers: two for M and L, six for C, none for Z.
struct PenGlyph {
    std::string font, name;
    double width = 0, lsb = 0;
    std::vector<std::pair<char, std::vector<float>>> ops;
};

// A "glyph" line opens a new record and the lines after it go into the last record, so it has to
// come before its metrics and strokes. Blank lines, # lines and unknown keywords are skipped.
std::vector<PenGlyph> load_pen_recordings()
{
    std::vector<PenGlyph> out;
    std::ifstream in(std::string(GW_TEST_DATA) + "/outline_analysis/lm_pen.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream s(line);
        std::string k;
        s >> k;
        if (k == "glyph") {
            out.emplace_back();
            s >> out.back().font >> out.back().name;
        } else if (k == "metrics") {
            s >> out.back().width >> out.back().lsb;
        } else if (k == "M" || k == "L" || k == "C" || k == "Z") {
            std::vector<float> v;
            float f;
            // Reads until the line runs out, without checking the count; the replay relies on the
            // file for the two or six numbers it indexes.
            while (s >> f)
                v.push_back(f);
            out.back().ops.emplace_back(k[0], v);
        }
    }
    return out;
}

// Stops at point_count, so spare capacity behind the points doesn't enter a comparison.
std::vector<int16_t> types_of(rws_char *c) { return std::vector<int16_t>(c->types, c->types + c->point_count); }

}  // namespace

// Real glyphs drawn step by step through the path builder, as the CFF
// callbacks do, give the foundation's point lists, contours and bounds.
TEST(PathBuilding, LatinModernReplay)
{
    const auto pens = load_pen_recordings();
    const auto glyphs = load_lm_outlines();
    ASSERT_EQ(pens.size(), glyphs.size());
    // Two empty lists would also agree in size, and the loop would then check nothing.
    ASSERT_GE(glyphs.size(), 8u);
    for (size_t g = 0; g < glyphs.size(); ++g) {
        const LmGlyph &want = glyphs[g];
        const PenGlyph &pen = pens[g];
        // Recordings and outlines are paired by position, so both files need the same glyph order.
        ASSERT_EQ(pen.name, want.name);
        CharPtr ch;
        rwb_begin_path(ch);
        rws_char_set_code_metrics(ch, 65, pen.width, pen.lsb);
        for (const auto &op : pen.ops) {
            const auto &v = op.second;
            switch (op.first) {
            case 'M': rwb_moveto(ch, v[0], v[1]); break;
            case 'L': rwb_lineto(ch, v[0], v[1]); break;
            case 'C': rwb_curveto(ch, v[0], v[1], v[2], v[3], v[4], v[5]); break;
            case 'Z': rwb_closepath(ch); break;
            }
        }
        rwb_end_path(ch);
        ASSERT_EQ(rws_char_status(ch), 0) << want.label();
        EXPECT_EQ(ch->flags & RWS_PATH_MASK, 0u);
        ASSERT_EQ(ch->point_count, static_cast<int32_t>(want.types.size())) << want.label();
        EXPECT_EQ(types_of(ch), want.types) << want.label();
        for (int32_t i = 0; i < ch->point_count; ++i) {
            // Coordinates are compared exactly: the builder has to store what the pen passed, with
            // no rounding or shift.
            EXPECT_EQ(ch->xs[i], want.xs[i]) << want.label() << " point " << i;
            EXPECT_EQ(ch->ys[i], want.ys[i]) << want.label() << " point " << i;
        }
        ASSERT_EQ(rws_char_contour_count(ch), static_cast<int32_t>(want.contours.size())) << want.label();
        for (const LmContour &c : want.contours) {
            int32_t o = 0, cls = 0, third = -1, points = 0, first = 0;
            // The stored outline counts contours and points from 1, the character from 0. A
            // contour with first 0 and 4 points is therefore 1 to 4 in the file, which is why
            // first gets + 1 and the last is first + points.
            ASSERT_NE(rws_char_contour(ch, c.k - 1, 0, &o, &cls, &third, &points, &first), nullptr);
            EXPECT_EQ(first + 1, c.first) << want.label();
            EXPECT_EQ(first + points, c.last) << want.label();
            EXPECT_EQ(o, c.orientation) << want.label() << " contour " << c.k;
            EXPECT_EQ(cls, c.depth) << want.label() << " contour " << c.k;
            int32_t f, l, closed;
            EXPECT_EQ(rws_char_contour_range(ch, c.k - 1, &f, &l, &closed), 0);
            EXPECT_EQ(closed, 1) << want.label();
        }
        EXPECT_EQ(rws_char_get_xmin(ch), want.xmin) << want.label();
        EXPECT_EQ(rws_char_get_xmax(ch), want.xmax) << want.label();
        EXPECT_EQ(rws_char_get_ymin(ch), want.ymin) << want.label();
        EXPECT_EQ(rws_char_get_ymax(ch), want.ymax) << want.label();
        EXPECT_NEAR(rws_char_get_width(ch), want.width, 1e-3) << want.label();
    }
}

// The path state machine: sticky status, auto-close, closing and blocking.
TEST(PathBuilding, PathStateTable)
{
    // Near passes x as its limit, and NoPath allocates the character without beginning a path.
    enum Op { Begin, AutoOff, Move, Line, Curve, Close, Near, End, Block, NoPath };
    struct Step { Op op; float x = 0, y = 0; };
    struct Case {
        const char *what;
        std::vector<Step> steps;
        int32_t status;
        int32_t points;
        // Comparing the cases gives the bits: 0x100 for a begun path, 0x200 for an open contour,
        // 0x400 for auto-close and 0x800 for blocked. Begin leaves 0x500, a move makes it 0x700,
        // and without auto-close that is 0x300.
        uint32_t path_bits;
        std::vector<int16_t> types;  // checked when not empty
    };
    // In "move closes the open contour" the second move first adds a closing line as point 3, then
    // starts point 4; the curve brings 7 and the close 8. In the two near cases the last point is
    // 0.71 from the start, so a limit of 1 closes and 0.25 does not.
    const Case cases[] = {
        {"line without a contour", {{Begin}, {Line, 1, 1}}, 108, 0, 0x500, {}},
        {"the failure is sticky", {{Begin}, {Line, 1, 1}, {Move, 0, 0}, {Line, 5, 5}}, 108, 0, 0x500, {}},
        {"begin resets the status", {{Begin}, {Line, 1, 1}, {Begin}, {Move, 0, 0}}, 0, 1, 0x700, {12}},
        {"end keeps the failure", {{Begin}, {Line, 1, 1}, {End}}, 108, 0, 0, {}},
        {"auto-close adds the closing line",
         {{Begin}, {Move, 0, 0}, {Line, 100, 0}, {Line, 100, 100}, {End}}, 0, 4, 0, {12, 13, 13, 13}},
        {"open without auto-close",
         {{Begin}, {AutoOff}, {Move, 0, 0}, {Line, 100, 0}, {Line, 100, 100}, {End}}, 0, 3, 0, {12, 13, 13}},
        {"move closes the open contour",
         {{Begin}, {Move, 0, 0}, {Line, 100, 0}, {Move, 200, 0}, {Curve, 300, 0}, {Close}}, 0, 8, 0x500,
         {12, 13, 13, 12, 14, 14, 13, 13}},
        {"move without auto-close starts afresh",
         {{Begin}, {AutoOff}, {Move, 0, 0}, {Line, 100, 0}, {Move, 200, 0}}, 0, 3, 0x300, {12, 13, 12}},
        {"closing on the start adds nothing",
         {{Begin}, {Move, 0, 0}, {Line, 100, 0}, {Line, 0, 0}, {Close}}, 0, 3, 0x500, {12, 13, 13}},
        {"close when near", {{Begin}, {Move, 0, 0}, {Line, 10, 0}, {Line, 10, 10}, {Line, 0.5f, 0.5f}, {Near, 1}},
         0, 4, 0x500, {}},
        {"not near enough", {{Begin}, {Move, 0, 0}, {Line, 10, 0}, {Line, 10, 10}, {Line, 0.5f, 0.5f}, {Near, 0.25f}},
         0, 4, 0x700, {}},
        {"too short to close", {{Begin}, {Move, 0, 0}, {Line, 10, 0}, {Line, 0.1f, 0}, {Near, 1}}, 0, 3, 0x700, {}},
        {"blocked", {{Begin}, {Block}, {Move, 0, 0}}, 108, 0, 0xd00, {}},
        {"blocked until begun again", {{Begin}, {Block}, {Move, 0, 0}, {Begin}, {Move, 3, 3}}, 0, 1, 0x700, {12}},
        {"no path begun", {{NoPath}, {Move, 0, 0}}, 108, 0, 0, {}},
        {"curve after close", {{Begin}, {Move, 0, 0}, {Line, 9, 9}, {Close}, {Curve, 5, 5}}, 108, 3, 0x500, {}},
    };
    for (const Case &c : cases) {
        CharPtr ch;
        int32_t near = -1;
        for (const Step &s : c.steps) {
            switch (s.op) {
            case Begin: rwb_begin_path(ch); break;
            case AutoOff: rws_char_change_flags(ch, RWS_PATH_AUTO_CLOSE, 0); break;
            case Move: rwb_moveto(ch, s.x, s.y); break;
            // A line returns the status, so after a failure it goes on returning 108.
            case Line: EXPECT_EQ(rwb_lineto(ch, s.x, s.y), ch->status) << c.what; break;
            // The step's one point makes controls (x, 0) and (x, y) and the end (0, y). The result
            // is the character itself even when the curve was refused.
            case Curve: EXPECT_EQ(rwb_curveto(ch, s.x, 0, s.x, s.y, 0, s.y), static_cast<rws_char *>(ch)) << c.what; break;
            case Close: rwb_closepath(ch); break;
            case Near: near = rwb_close_if_near(ch, s.x); break;
            case End: rwb_end_path(ch); break;
            case Block: rws_char_change_flags(ch, RWS_PATH_BLOCKED, 1); break;
            case NoPath: rws_char_alloc(ch); break;
            }
        }
        EXPECT_EQ(ch->status, c.status) << c.what;
        EXPECT_EQ(ch->point_count, c.points) << c.what;
        EXPECT_EQ(ch->flags & RWS_PATH_MASK, c.path_bits) << c.what;
        if (!c.types.empty()) {
            EXPECT_EQ(types_of(ch), c.types) << c.what;
        }
        // Tied to the case by its text, so a renamed case needs the same change here. The last
        // point is moved onto the start instead of a new one being added: the count stays 4.
        if (std::string(c.what) == "close when near") {
            EXPECT_EQ(near, 1);
            EXPECT_EQ(ch->xs[3], 0.0f);
            EXPECT_EQ(ch->ys[3], 0.0f);
        }
        if (std::string(c.what) == "not near enough") {
            EXPECT_EQ(near, 0);
        }
    }
    // Glyph callbacks read these results; a null character changes nothing.
    EXPECT_EQ(rwb_lineto(nullptr, 1, 1), 103);
    EXPECT_EQ(rwb_curveto(nullptr, 1, 1, 2, 2, 3, 3), nullptr);
}

TEST(PathBuilding, ReopenAndAppend)
{
    CharPtr ch;
    rwb_begin_path(ch);
    rwb_moveto(ch, 0, 0);
    rwb_lineto(ch, 100, 0);
    rwb_lineto(ch, 100, 100);
    rwb_end_path(ch);
    // Three drawn points and the closing line that the end adds.
    ASSERT_EQ(ch->point_count, 4);
    // Last contour ends on its start: nothing open.
    rwb_reopen_path(ch, 0);
    EXPECT_EQ(ch->flags & RWS_PATH_MASK, 0x100u);
    EXPECT_EQ(rwb_get_contour_start(ch), 0);
    // A contour that stops elsewhere stays open from its start.
    rwb_moveto(ch, 500, 500);
    rwb_lineto(ch, 600, 500);
    rwb_end_path(ch);
    // Reopening with 0 left auto-close off, so this end adds no closing line: 4 + 2 points.
    ASSERT_EQ(ch->point_count, 6);
    rwb_reopen_path(ch, 1);
    EXPECT_EQ(ch->flags & RWS_PATH_MASK, 0x700u);
    // The new contour's start has index 4, right after the four points of the first.
    EXPECT_EQ(rwb_get_contour_start(ch), 4);
    rwb_lineto(ch, 600, 600);
    rwb_end_path(ch);  // auto-close back to (500, 500)
    EXPECT_EQ(ch->point_count, 8);
    EXPECT_EQ(ch->xs[7], 500.0f);
    EXPECT_EQ(rws_char_contour_count(ch), 2);

    // Appending points moved onto a position, and another character's points.
    CharPtr other;
    rwb_begin_path(other);
    rwb_moveto(other, 0, 0);
    const int16_t t[] = {13, 14, 14, 13};
    const float x[] = {10, 20, 30, 40}, y[] = {5, 5, 15, 15};
    // The whole list is shifted so that its first point (10, 5) lands on (100, 100). The shift is
    // (90, 95), which takes the last point (40, 15) to (130, 110).
    rwb_append_points_at(other, 100, 100, t, x, y, 4);
    EXPECT_EQ(other->point_count, 5);
    EXPECT_EQ(other->xs[1], 100.0f);
    EXPECT_EQ(other->ys[4], 110.0f);
    rwb_closepath(other);
    rwb_append_char_points(other, ch);
    rwb_end_path(other);
    EXPECT_EQ(other->status, 0);
    // Five points and a closing line make 6, and the other character brings its 8 points in two
    // contours.
    EXPECT_EQ(other->point_count, 6 + 8);
    EXPECT_EQ(rws_char_contour_count(other), 3);
    rwb_reopen_path(other, 0);
    rwb_append_char_points(other, other);  // its own points, read after growth
    EXPECT_EQ(other->point_count, 28);
    // The appended half has to repeat the first 14 points, which fails if the source is read from
    // storage that the growth replaced.
    EXPECT_EQ(rws_char_compare_range(other, other, 0, 14, 14, nullptr, nullptr), 0);

    // Reopening an empty character begins a path with the given auto-close.
    CharPtr empty;
    rwb_reopen_path(empty, 0);
    EXPECT_EQ(empty->flags & RWS_PATH_MASK, 0x100u);

    // A scan character's count may pass its capacity: the search for the
    // last contour start stays inside the arrays.
    CharPtr scan;
    rws_char_alloc(scan);
    rws_char_set_kind(scan, RWS_KIND_SCAN);
    rws_char_resize(scan, RWS_SHRINK, 4);
    rws_char_set_point_count(scan, 40);
    rwb_reopen_path(scan, 1);
    // Neither the count of 40 nor an open contour survives: the path starts over, begun and with
    // auto-close only.
    EXPECT_EQ(scan->point_count, 0);
    EXPECT_EQ(scan->flags & RWS_PATH_MASK, 0x500u);
}

// The cubic pen's smooth append: curve states 1, 2 and 3.
TEST(PathBuilding, SmoothAppend)
{
    CharPtr ch;
    rwb_begin_path(ch);
    rwb_moveto(ch, 0, 0);
    rwb_lineto(ch, 100, 0);
    EXPECT_EQ(rwb_path_curve_state(ch), 0);
    EXPECT_EQ(rwb_add_point_smooth(ch, 200, 50, 14), 1);  // P: controls and end on P
    EXPECT_EQ(ch->point_count, 5);
    EXPECT_EQ(rwb_path_curve_state(ch), 1);
    EXPECT_EQ(rwb_add_point_smooth(ch, 300, 0, 14), 2);  // first control stays on P
    EXPECT_EQ(ch->point_count, 5);
    // In state 1 the second control and the end move to the new point, so the count stays 5.
    EXPECT_EQ(ch->xs[2], 200.0f);
    EXPECT_EQ(ch->xs[3], 300.0f);
    EXPECT_EQ(ch->xs[4], 300.0f);
    EXPECT_EQ(rwb_path_curve_state(ch), 2);
    EXPECT_EQ(rwb_add_point_smooth(ch, 400, -50, 13), 3);  // the end moves
    EXPECT_EQ(ch->xs[4], 400.0f);
    EXPECT_EQ(ch->xs[3], 300.0f);
    EXPECT_EQ(rwb_path_curve_state(ch), 3);
    EXPECT_EQ(rwb_add_point_smooth(ch, 600, 0, 14), 2);  // reflected first control
    // The new curve's first control mirrors the last one through the joint: 2 · (400, -50) - (300,
    // 0) = (500, -100), which keeps the direction smooth.
    EXPECT_EQ(ch->xs[5], 500.0f);
    EXPECT_EQ(ch->ys[5], -100.0f);
    EXPECT_EQ(rwb_path_curve_state(ch), 2);
    EXPECT_EQ(rwb_add_point_smooth(ch, 700, 0, 99), 3);  // state 2 uses the point whatever its type
    EXPECT_EQ(ch->xs[ch->point_count - 1], 700.0f);
    EXPECT_EQ(rwb_path_curve_state(ch), 3);
    // A plain line takes the path out of its curve state, so the next point is appended with its
    // own type.
    rwb_lineto(ch, 800, 0);
    EXPECT_EQ(rwb_add_point_smooth(ch, 900, 0, 15), 0);
    EXPECT_EQ(ch->types[ch->point_count - 1], 15);
    EXPECT_EQ(rwb_add_point_smooth(ch, 950, 0, 99), 0);  // unknown type: nothing
    EXPECT_EQ(ch->types[ch->point_count - 1], 15);

    // The limit is a squared distance and is itself included: 3² + 4² = 25 passes, 24.99 does not.
    EXPECT_EQ(rwb_within_distance(0, 0, 3, 4, 25), 1);
    EXPECT_EQ(rwb_within_distance(0, 0, 3, 4, 24.99), 0);
}

TEST(PathBuilding, StorageGrowsInSteps)
{
    CharPtr ch;
    rwb_begin_path(ch);
    EXPECT_EQ(ch->point_capacity, 30000);
    rwb_moveto(ch, 0, 0);
    // With the start this makes 30001 points, one more than the first allocation holds, so the
    // last line forces the growth by another 30000.
    for (int i = 1; i <= 30000; ++i)
        rwb_lineto(ch, static_cast<float>(i % 1000), static_cast<float>(i / 1000));
    EXPECT_EQ(ch->point_count, 30001);
    EXPECT_EQ(ch->point_capacity, 60000);
    EXPECT_EQ(ch->status, 0);
    rwb_end_path(ch);
    // The last line stops at (0, 30), away from the start, so auto-close adds one more point.
    EXPECT_EQ(ch->point_count, 30002);
}

// The cubic display form of a Pelion circle: the arcs stay on the circle
// and the glyph keeps its origin.
TEST(PathBuilding, PelionCircleToCubic)
{
    const int n = 8;
    const double r = 1000;
    std::vector<int16_t> t;
    std::vector<float> x, y;
    for (int k = 0; k <= n; ++k) {
        // The remainder gives the closing point the same angle as the first, so both are exactly
        // equal and the contour is closed.
        const double a = 2 * kPi * (k % n) / n;
        t.push_back(k == 0 ? 12 : 14);
        x.push_back(static_cast<float>(r * std::cos(a)));
        y.push_back(static_cast<float>(r * std::sin(a)));
    }
    CharPtr ch;
    rws_char_set_kind(ch, RWS_KIND_PELION);
    ASSERT_EQ(rws_char_set_points(ch, n + 1, t.data(), x.data(), y.data()), 0);
    rws_char_set_code_metrics(ch, 1, 2500, 250);
    rws_char_update_header(ch, 0, 1);
    ASSERT_EQ(rwb_update_bezier(ch), 0);
    // The conversion works in place: the same character changes its kind and its points.
    EXPECT_EQ(rws_char_get_kind(ch), RWS_KIND_CUBIC);
    EXPECT_EQ(ch->flags & RWS_PATH_MASK, 0u);
    // One start, then two cubic segments of three points for each of the 8 arcs: 49 points.
    ASSERT_EQ(ch->point_count, 1 + 6 * n);
    EXPECT_EQ(ch->types[0], 12);
    EXPECT_EQ(ch->xs[ch->point_count - 1], ch->xs[0]);
    EXPECT_EQ(ch->ys[ch->point_count - 1], ch->ys[0]);
    // Each step covers one segment: i - 1 is its start, i and i + 1 are its controls and i + 2 is
    // its end.
    for (int32_t i = 1; i + 2 < ch->point_count; i += 3) {
        ASSERT_EQ(ch->types[i], 14);
        ASSERT_EQ(ch->types[i + 1], 14);
        // Points inside the segment are tested because the ends alone would not show a wrong
        // bulge; 2 units are 0.2 percent of the radius.
        for (double s : {0.25, 0.5, 0.75}) {
            const double u = 1 - s;
            const double px = u * u * u * ch->xs[i - 1] + 3 * u * u * s * ch->xs[i] + 3 * u * s * s * ch->xs[i + 1] + s * s * s * ch->xs[i + 2];
            const double py = u * u * u * ch->ys[i - 1] + 3 * u * u * s * ch->ys[i] + 3 * u * s * s * ch->ys[i + 1] + s * s * s * ch->ys[i + 2];
            EXPECT_NEAR(std::hypot(px, py), r, 2.0) << "segment at " << i << " t " << s;
        }
    }
    // Origin kept: xmin - lsb as before (-1000 - 250).
    EXPECT_NEAR(rws_char_get_xmin(ch) - rws_char_get_lsb(ch), -1250, 1e-3);
    EXPECT_EQ(rws_char_contour_count(ch), 1);

    CharPtr empty;
    // An empty character is no error and returns 0; a null one returns 103, as rwb_lineto does.
    EXPECT_EQ(rwb_update_bezier(empty), 0);
    EXPECT_EQ(rwb_update_bezier(nullptr), 103);
}
