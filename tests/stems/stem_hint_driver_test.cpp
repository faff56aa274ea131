// The stem-hint driver: contour nesting and reordering, the JJ record
// appender, the result record, and whole runs on Latin Modern glyphs
// compared with the glyphs' own Type 1 hints.
#include "required.h"
#include "stem_glyph_support.h"
#include "stem_test_support.h"

#include "outline/contour_directory.h"
#include "stems/stem_contour_order.h"
#include "stems/stem_hint_driver.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace stemtest;

namespace {

// Clockwise square (the direction of a hole) listed from its bottom-left
// corner.
void hole(Outline &o, float x0, float y0, float x1, float y1)
{
    // The corners run up the left side first, which is clockwise with y upwards. The closing point
    // is not listed here: later tests count five points for a four-cornered contour, so polygon
    // adds it.
    o.polygon({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
}

// Gives the 1-based position of each point of type 12, the type that opens a contour. A hole
// followed by a rect, five points each, gives {1, 6}; the routines under test expect this
// numbering, not 0-based indices.
std::vector<int32_t> starts_of(const Outline &o)
{
    std::vector<int32_t> s;
    for (int32_t i = 0; i < o.size(); ++i)
        if (o.t[i] == 12)
            s.push_back(i + 1);
    return s;
}

// The two lists are indexed differently: order holds 1-based contour numbers in their new
// sequence, while depth stays in input order. For a hole listed before its box, order is {2, 1}
// and depth is {1, 0}. The status starts at -1 so that a call which never writes it cannot pass
// for success.
struct Nesting {
    std::vector<int16_t> order;
    std::vector<int32_t> depth;
    int32_t status = -1;
};

// Runs the nesting routine with work arrays of 10000 cells whatever capacity is passed, so a small
// capacity exercises the refusal without shrinking the real buffers.
Nesting nest(const Outline &o, int32_t capacity = 10000)
{
    Nesting r;
    std::vector<int32_t> starts = starts_of(o);
    std::vector<int16_t> matrix(10000), order(10000);
    std::vector<int32_t> depth(10000);
    const int32_t n = (int32_t)starts.size(), np = o.size();
    contour_nesting_order(o.x.data(), o.y.data(), starts.data(), &n, &np, &capacity,
                          matrix.data(), depth.data(), order.data(), &r.status);
    // The work arrays are much longer than the result, so just the first n entries, one per
    // contour, are kept. They are copied whatever the status is.
    r.order.assign(order.begin(), order.begin() + n);
    r.depth.assign(depth.begin(), depth.begin() + n);
    return r;
}

} // namespace

TEST(StemHintContourOrder, NestingOrders)
{
    // The expected status is 4 where the order changes and 0 where the contours can stay as
    // listed. In the island case contour 3 has depth 2 and moves to the front, followed by its
    // outer contour 1 and the hole 2.
    Outline hole_first, in_order, depth_two, side_by_side, triangle_in_box;
    hole(hole_first, 100, 100, 200, 200);
    hole_first.rect(0, 0, 300, 300);
    in_order.rect(0, 0, 300, 300);
    hole(in_order, 100, 100, 200, 200);
    depth_two.rect(0, 0, 900, 900);
    hole(depth_two, 100, 100, 800, 800);
    depth_two.rect(300, 300, 600, 600);
    side_by_side.rect(0, 0, 100, 100);
    side_by_side.rect(200, 0, 300, 100);
    // A three-point contour is sampled at each of its points.
    triangle_in_box.polygon({{50, 50}, {60, 50}});
    triangle_in_box.rect(0, 0, 100, 100);
    struct Case {
        const char *name;
        const Outline &o;
        std::vector<int16_t> order;
        std::vector<int32_t> depth;
        int32_t status;
    } cases[] = {
        {"hole listed first", hole_first, {2, 1}, {1, 0}, 4},
        {"already in nesting order", in_order, {1, 2}, {0, 1}, 0},
        {"island in a hole: depth 2 first", depth_two, {3, 1, 2}, {0, 1, 2}, 4},
        {"side by side", side_by_side, {1, 2}, {0, 0}, 0},
        {"a three-point contour inside a box", triangle_in_box, {2, 1}, {1, 0}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Nesting r = nest(c.o);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.order, c.order);
        EXPECT_EQ(r.depth, c.depth);
    }
    // More contours than the matrix holds keep their order.
    Nesting small = nest(depth_two, 8);
    // Three contours need nine cells to hold every pair, one more than the capacity of 8, so the
    // call reports status 1 instead of sorting.
    EXPECT_EQ(small.status, 1);
}

TEST(StemHintContourOrder, ReorderAndPermutations)
{
    // The order {2, 1} puts contour 2 first. The points are rearranged in place with sx, sy and st
    // as scratch, each as long as the point list, so the result must equal an outline built in the
    // other order from the start.
    Outline o;
    hole(o, 100, 100, 200, 200);
    o.rect(0, 0, 300, 300);
    std::vector<int32_t> starts = starts_of(o);
    const int32_t n = 2, np = o.size();
    const int16_t order[2] = {2, 1};
    std::vector<float> sx(np), sy(np);
    std::vector<int16_t> st(np);
    Outline expected;
    expected.rect(0, 0, 300, 300);
    hole(expected, 100, 100, 200, 200);
    reorder_contours(o.t.data(), o.x.data(), o.y.data(), starts.data(), &n, &np, order, sx.data(),
                     sy.data(), st.data());
    EXPECT_EQ(o.t, expected.t);
    EXPECT_EQ(o.x, expected.x);
    EXPECT_EQ(o.y, expected.y);

    // A valid order names each contour from 1 to n once. The failing cases repeat a number, use 0,
    // exceed n (3 of 2), or are empty, which does not count as a permutation.
    struct Case {
        std::vector<int16_t> order;
        int32_t permutation;
    } cases[] = {{{1}, 1}, {{3, 1, 2}, 1}, {{1, 1}, 0}, {{0, 1}, 0}, {{1, 3}, 0}, {{}, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(order_is_permutation(c.order.data(), (int32_t)c.order.size()), c.permutation);

    // Contour starts: found, more than the capacity, none.
    const int16_t types[6] = {12, 13, 13, 12, 13, 12};
    // Both slots start at 9 to show what is written. With the first three points one start is
    // found and the spare slot is cleared to 0. With all six the starts are 1, 4 and 6: the count
    // still reaches 3 although two slots exist, and status 1 reports the shortage. No points at
    // all give status 2.
    int32_t found = 0, status = -1, s[2] = {9, 9};
    const int32_t six = 6, three = 3, two = 2, zero = 0;
    collect_contour_starts(types, &three, &two, &found, s, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[1], 0);
    collect_contour_starts(types, &six, &two, &found, s, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(found, 3);
    EXPECT_EQ(s[1], 4);
    collect_contour_starts(types, &zero, &two, &found, s, &status);
    EXPECT_EQ(status, 2);
}

TEST(StemHintRecords, AddPointRecord)
{
    JJChar *rec = NewJJChar(1, 10);
    ASSERT_NE(rec, nullptr);
    const int32_t np = 10;
    // The cases share one record and depend on their order: a first point is refused with 998 if
    // the same kind already holds it, so "same first point again" fails only because "stem" was
    // stored before it. Point indices are 0-based against a list of 10, making 9 the last valid
    // one and 10 too large.
    struct Case {
        const char *name;
        int32_t kind;
        std::vector<int16_t> e;
        int32_t status;
    } cases[] = {
        {"kind 0", 0, {1, 2, -1, -1}, 999},
        {"kind 27", 27, {1, 2, -1, -1}, 999},
        {"first point past the list", 4, {10, 2, -1, -1}, 998},
        {"negative first point", 4, {-1, 2, -1, -1}, 998},
        {"second point past the list", 5, {1, 10, -1, -1}, 998},
        {"third value below -1", 9, {1, 2, -2, -1}, 998},
        {"stem", 4, {1, 2, -1, -1}, 0},
        {"same first point again", 4, {1, 3, -1, -1}, 998},
        {"another stem", 4, {3, 1, -1, -1}, 0},
        {"same first point, other kind", 5, {1, 3, -1, -1}, 0},
        {"kind 3 checks one point only", 3, {9, 40, -1, -1}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int32_t status = -1;
        jj_add_point_record(rec, &np, c.e.data(), &c.kind, &status);
        EXPECT_EQ(status, c.status);
    }
    // Kinds are numbered from 1, so kind 4 sits at index 3 of the table. Only its two accepted
    // records may be there; the refused ones must leave no trace.
    const JJRecordKind &k4 = rec->records[3];
    ASSERT_EQ(k4.count, 2);
    EXPECT_EQ(k4.capacity, 2);
    // A kind 4 record keeps three words, so the fourth input value is dropped. The -1 in third
    // place is stored as the unsigned word 0xFFFF.
    const uint16_t words[6] = {1, 2, 0xFFFF, 3, 1, 0xFFFF};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(k4.data[i], words[i]);
    EXPECT_EQ(rec->records[2].count, 1);
    // A record without a table gets one.
    FreeJJChar(rec);
    // The structure itself outlives FreeJJChar, which releases what it holds. Appending must
    // therefore build a new table, and the record needs a second FreeJJChar before the structure
    // goes to std::free.
    const int16_t e[4] = {5, 6, 7, 8};
    EXPECT_EQ(jj_append_record(10, e, rec), 0);
    ASSERT_NE(rec->records, nullptr);
    EXPECT_EQ(rec->records[9].count, 1);
    EXPECT_EQ(jj_append_record(30, e, rec), 0);
    FreeJJChar(rec);
    std::free(rec);
}

TEST(StemHintRecords, ResultRecordAndReversedIndices)
{
    // A new result must be zeroed up to the last slot of its arrays. Freeing takes the address of
    // the pointer and sets it to null, so a repeated call and a null address must both be
    // accepted.
    StemHintResult *r = stemhint_result_new();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->entry_count, 0);
    EXPECT_EQ(r->zone_high[STEMHINT_CAPACITY - 1], 0);
    stemhint_result_free(&r);
    EXPECT_EQ(r, nullptr);
    stemhint_result_free(&r);
    stemhint_result_free(nullptr);

    // Contours of 5 and 7 points; the second one reversed.
    Outline o;
    // The rect occupies points 0 to 4 and the second contour points 5 to 11.
    o.rect(0, 0, 10, 10);
    o.polygon({{0, 0}, {1, 0}, {2, 0}, {3, 3}, {2, 3}, {0, 3}});
    std::vector<int16_t> dir(20);
    const int32_t n = o.size(), room = 20;
    int32_t status = -1;
    build_contour_directory(o.t.data(), o.x.data(), o.y.data(), &n, dir.data(), &room, &status);
    ASSERT_EQ(status, 0);
    // One flag per contour. An index in a reversed contour is mirrored between that contour's
    // ends, first + last - i: 6 becomes 5 + 11 - 6 = 10, and the middle point 8 stays. Contour 1
    // is not flagged, and index 12 lies past both contours, so these indices come back unchanged.
    const int32_t reversed[2] = {0, 1};
    struct Case {
        int32_t index, expected;
    } cases[] = {{0, 0}, {4, 4}, {5, 11}, {6, 10}, {11, 5}, {8, 8}, {12, 12}};
    for (const Case &c : cases) {
        int32_t i = c.index;
        unreverse_point_index(&i, reversed, dir.data());
        EXPECT_EQ(i, c.expected) << c.index;
    }
}

namespace {

// One stem hint in 1/1000 em: direction, low and high edge; ghost 0 for a
// full stem, else the font's -20 (top edge) or -21 (bottom edge), or the
// generator's 20.
struct Edge {
    // Direction 1 is a horizontal stem with y edges, direction 2 a vertical one with x edges.
    int32_t dir;
    double lo, hi;
    int32_t ghost;
};

// The glyph's own hints, vertical ones from the outline's smallest x.
std::vector<Edge> font_hints(const t1test::Font &font, int32_t index,
                             const t1test::Glyph &decoded, double xmin)
{
    std::vector<Edge> out;
    // The decoded glyph does not supply the side bearing used here, so it is read from the raw
    // charstring, where it is the first number. If no number can be read there, the glyph yields
    // no hints.
    const t1_glyph &raw = font.font.glyphs[index];
    int32_t at = 0, sbx = 0;
    if (!charstring_number(raw.data, raw.length, &at, &sbx))
        return out;
    // Hints come in groups of four values, and an incomplete group at the end is ignored.
    for (size_t h = 0; h + 3 < decoded.hints.size(); h += 4) {
        const int32_t type = decoded.hints[h], pos = decoded.hints[h + 2],
                      w = decoded.hints[h + 3];
        // Type 1 gives vertical stems relative to the left side bearing, while the driver's
        // entries count from the outline's left edge. With a bearing of 50, a smallest x of 50 and
        // a position of 30, the low edge becomes 50 + 30 - 50 = 30.
        const double lo = type == 2 ? sbx + pos - xmin : pos;
        const int32_t ghost = type == 1 && (w == -20 || w == -21) ? w : 0;
        // A ghost's negative width puts its second edge below the first, so the edges are sorted.
        // Position 683 with width -20 gives [663, 683] and the named top edge is hi; position 21
        // with width -21 gives [0, 21] and the named bottom edge is lo.
        out.push_back({type, std::fmin(lo, lo + w), std::fmax(lo, lo + w), ghost});
    }
    return out;
}

struct HintRun {
    int32_t status = -1;
    int32_t points = 0;
    std::vector<Edge> entries; // distinct
    // The first four lists run parallel, one item per entry, with repeats kept. The last two have
    // one item per hint group, and group indexes them.
    std::vector<int32_t> group, dir, lo, hi, first, last; // as the result holds them
};

// Latin Modern's zones in the engine's 15000 units.
StemHintOptions lm_options()
{
    // Options not set here stay zero. The heights are font units times 15: 683 becomes 10245 and
    // -194 becomes -2910.
    StemHintOptions o{};
    o.flags = STEMHINT_STEM_RECORDS | STEMHINT_PAIR_RECORDS;
    o.len150 = 150;
    o.zone_top_a = 683 * 15;
    o.zone_top_b = 431 * 15;
    o.zone_bottom = -194 * 15;
    return o;
}

std::vector<float> header_of(const CubicGlyph &g)
{
    // Slot 7 is the point count, which the status test overwrites to provoke refusals; slots 8 to
    // 15 take the metrics below.
    std::vector<float> header(100, 0.0f);
    // The limits start inverted so that the first point replaces them. All points count, control
    // points included.
    float xmin = 1e9f, xmax = -1e9f, ymin = 1e9f, ymax = -1e9f;
    for (size_t i = 0; i < g.t.size(); ++i) {
        xmin = std::fmin(xmin, g.x[i]);
        xmax = std::fmax(xmax, g.x[i]);
        ymin = std::fmin(ymin, g.y[i]);
        ymax = std::fmax(ymax, g.y[i]);
    }
    header[3] = 65;
    header[7] = (float)g.t.size();
    const float metrics[8] = {xmax, xmin, xmax - xmin, 0, xmin, xmax, ymin, ymax};
    for (int i = 0; i < 8; ++i)
        header[8 + i] = metrics[i];
    return header;
}

// Takes the glyph by non-const reference because the driver may reorder its points in place, so a
// second run on the same glyph would not start from the same outline. If no result can be
// allocated the status stays -1, which the caller treats as failure.
HintRun run_driver(CubicGlyph &g, const StemHintOptions &options)
{
    HintRun r;
    r.points = (int32_t)g.t.size();
    const std::vector<float> header = header_of(g);
    StemHintResult *res = stemhint_result_new();
    if (!res)
        return r;
    // The stem code keeps state between calls. It is cleared before the switches are set, since a
    // reset afterwards could undo them, and cleared again at the end so that the next test does
    // not inherit it.
    stem_state_reset();
    stem_set_switches(1);
    r.status = stemhint_be(header.data(), g.directory.data(), (int32_t)g.directory.size(),
                           g.t.data(), g.x.data(), g.y.data(), 15000.0f, &options, res);
    // A stem may return in a later hint group, so entries are also collected once per direction
    // and edge pair. The raw lists keep each occurrence, which the group check needs.
    std::set<std::tuple<int32_t, int32_t, int32_t>> seen;
    for (int32_t e = 0; e < res->entry_count; ++e) {
        r.group.push_back(res->entry_group[e]);
        r.dir.push_back(res->entry_dir[e]);
        r.lo.push_back(res->entry_edge1[e]);
        r.hi.push_back(res->entry_edge2[e]);
        if (seen.insert({res->entry_dir[e], res->entry_edge1[e], res->entry_edge2[e]}).second)
            r.entries.push_back({res->entry_dir[e], (double)res->entry_edge1[e],
                                 (double)res->entry_edge2[e], 0});
    }
    for (int32_t k = 0; k < res->hint_group_count; ++k) {
        r.first.push_back(res->hint_group_first[k]);
        r.last.push_back(res->hint_group_last[k]);
    }
    stemhint_result_free(&res);
    stem_state_reset();
    return r;
}

// Hint groups follow each other over all points, and no two stems of one
// direction in a group overlap (that is what starts a new group).
void expect_sound_groups(const HintRun &r)
{
    // This has to stop the helper, because front and back on an empty list are undefined.
    ASSERT_FALSE(r.first.empty());
    EXPECT_EQ(r.first.front(), 0);
    EXPECT_EQ(r.last.back(), r.points - 1);
    // Neighbouring groups share a point: if one ends at point 7, the next begins at 7, not 8.
    for (size_t k = 1; k < r.first.size(); ++k)
        EXPECT_EQ(r.first[k], r.last[k - 1]);
    for (size_t a = 0; a < r.group.size(); ++a) {
        EXPECT_LT(r.group[a], (int32_t)r.first.size());
        EXPECT_LT(r.lo[a], r.hi[a]);
        for (size_t b = a + 1; b < r.group.size(); ++b)
            if (r.group[a] == r.group[b] && r.dir[a] == r.dir[b]) {
                // The comparison is strict, so stems that merely touch, such as [0, 50] and [50,
                // 100], may share a group.
                EXPECT_FALSE(r.lo[a] < r.hi[b] && r.lo[b] < r.hi[a])
                    << "group " << r.group[a] << ": [" << r.lo[a] << "," << r.hi[a] << "] and ["
                    << r.lo[b] << "," << r.hi[b] << "]";
            }
    }
}

// A font hint is met by an entry of its direction within 1/1000 em: both
// edges for a stem, the named edge for a ghost.
bool met(const Edge &f, const std::vector<Edge> &entries)
{
    for (const Edge &e : entries) {
        if (e.dir != f.dir)
            continue;
        // Entries are whole numbers, so an edge may be off by one unit. For a ghost the other edge
        // is ignored: the hint [663, 683] with -20 is met by an entry [640, 683].
        const bool lo = std::fabs(e.lo - f.lo) <= 1, hi = std::fabs(e.hi - f.hi) <= 1;
        if (f.ghost == -20 ? hi : f.ghost == -21 ? lo : (lo && hi))
            return true;
    }
    return false;
}

} // namespace

// Every glyph of A..Z, a..z: the run succeeds, its groups are sound, and
// the stems it finds are the font's own.  The figures (hints met, entries
// the font does not have) are printed; the floors sit under them.
TEST(StemHintDriver, LatinModernGlyphsAgainstTheirOwnHints)
{
    struct Case {
        const char *file;
        int32_t min_stems, min_ghosts;
    } cases[] = {{"lmr10.pfb", 190, 2}, {"lmbx10.pfb", 175, 6}};
    const std::string dir = latin_modern_dir();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        t1test::Font font;
        const std::string path = dir + "/" + c.file;
        GW_REQUIRE_GTEST(font.open(path), "Latin Modern at " + dir);
        t1test::Decoder dec;
        dec.attach(font.font);
        int32_t stems = 0, stems_met = 0, ghosts = 0, ghosts_met = 0, extra = 0, glyphs = 0;
        int32_t multi_group = 0;
        for (const std::string &name : alphabet()) {
            SCOPED_TRACE(name);
            CubicGlyph g;
            // A glyph that cannot be read is skipped here, but the final count of 52, both
            // alphabets together, turns that into a failure.
            if (!read_cubic(font, dec, name, &g))
                continue;
            const int32_t index = glyph_index(font, name);
            const t1test::Glyph decoded = dec.glyph(font.font, index);
            // The left edge must be known before the hints are converted, since vertical hints are
            // measured from it. Points of type 14 do not take part.
            double xmin = 1e9;
            for (const t1_point &p : decoded.points)
                if (p.type != 14)
                    xmin = std::fmin(xmin, std::round(p.x));
            const std::vector<Edge> hints = font_hints(font, index, decoded, xmin);
            // Whatever the driver prints is captured and dropped, which leaves the summary line
            // readable. The capture ends before the assertion on the status, because GoogleTest
            // allows one capture at a time and an early return would leave it open.
            testing::internal::CaptureStdout();
            const HintRun r = run_driver(g, lm_options());
            testing::internal::GetCapturedStdout();
            ASSERT_EQ(r.status, 0);
            expect_sound_groups(r);
            ++glyphs;
            multi_group += r.first.size() > 1;
            for (const Edge &h : hints) {
                const bool ok = met(h, r.entries);
                (h.ghost ? ghosts : stems) += 1;
                (h.ghost ? ghosts_met : stems_met) += ok;
            }
            // Counts entries that match no full stem of the font. Ghosts are left out of the
            // comparison, so an entry that meets only a ghost hint counts as extra too.
            for (const Edge &e : r.entries) {
                bool in_font = false;
                for (const Edge &h : hints)
                    in_font = in_font || (h.ghost == 0 && met(h, {e}));
                extra += !in_font;
            }
            // Round letters: both bowls' stems in both directions.
            if (name == "O" || name == "o") {
                for (const Edge &h : hints)
                    EXPECT_TRUE(met(h, r.entries)) << h.dir << " " << h.lo << " " << h.hi;
            }
        }
        std::printf("%s: %d glyphs (%d with several hint groups); stems met %d of %d, ghosts "
                    "%d of %d; %d distinct entries not among the font's stems\n",
                    c.file, glyphs, multi_group, stems_met, stems, ghosts_met, ghosts, extra);
        EXPECT_EQ(glyphs, 52);
        EXPECT_GE(stems_met, c.min_stems);
        EXPECT_GE(ghosts_met, c.min_ghosts);
        // At least one glyph must have overlapping stems, otherwise the splitting into groups
        // would go untested.
        EXPECT_GT(multi_group, 0);
    }
}

// Arguments that contradict themselves end with a status before anything
// is touched; a run on a hole listed before its outer contour puts the
// outer one first and finds the ring's stems.
TEST(StemHintDriver, StatusesAndReordering)
{
    // At 15 units to 1/1000 em the outer square spans 0 to 400 and the hole 100 to 300, which
    // gives stems of 100 on each side.
    auto ring = [] {
        CubicGlyph g;
        Outline o;
        hole(o, 1500, 1500, 4500, 4500);
        o.rect(0, 0, 6000, 6000);
        g.t = o.t;
        g.x = o.x;
        g.y = o.y;
        const int32_t n = o.size(), room = (int32_t)g.directory.size();
        int32_t status = 0;
        build_contour_directory(g.t.data(), g.x.data(), g.y.data(), &n, g.directory.data(),
                                &room, &status);
        return g;
    };
    const StemHintOptions options = lm_options();
    // The ring has two contours of five points. Each refused case spoils one argument and keeps
    // the others valid, so its status can come from that argument alone.
    struct Case {
        const char *name;
        float points;     // header value 7
        int32_t capacity; // directory words
        float upm;
        bool result;
        int32_t status;
    } cases[] = {
        {"no points", 0, 200, 15000, true, STEMHINT_ERR_INPUT},
        {"NaN points", NAN, 200, 15000, true, STEMHINT_ERR_INPUT},
        {"more contours than points", 1, 200, 15000, true, STEMHINT_ERR_INPUT},
        {"directory capacity below its length", 10, 13, 15000, true, STEMHINT_ERR_INPUT},
        {"units per em not finite", 10, 200, INFINITY, true, STEMHINT_ERR_INPUT},
        {"no result record", 10, 200, 15000, false, STEMHINT_ERR_INPUT},
        {"a hole listed first", 10, 200, 15000, true, 0},
        {"units per em 0: the engine's 15000", 10, 200, 0, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new ring, since a successful run swaps the contours in place.
        CubicGlyph g = ring();
        std::vector<float> header = header_of(g);
        header[7] = c.points;
        StemHintResult *res = c.result ? stemhint_result_new() : nullptr;
        stem_state_reset();
        stem_set_switches(1);
        testing::internal::CaptureStdout();
        const int32_t status = stemhint_be(header.data(), g.directory.data(), c.capacity,
                                           g.t.data(), g.x.data(), g.y.data(), c.upm, &options,
                                           res);
        testing::internal::GetCapturedStdout();
        stem_state_reset();
        EXPECT_EQ(status, c.status);
        // The second point tells the contours apart: it is (6000, 0) in the outer square and
        // (1500, 4500) in the hole.
        if (status == 0) {
            // Outer contour first now, and both sides of the ring are stems.
            EXPECT_EQ(g.x[1], 6000);
            std::set<std::tuple<int32_t, int32_t, int32_t>> got;
            for (int32_t e = 0; e < res->entry_count; ++e)
                got.insert({res->entry_dir[e], res->entry_edge1[e], res->entry_edge2[e]});
            EXPECT_TRUE(got.count({1, 0, 100})) << "bottom";
            EXPECT_TRUE(got.count({2, 0, 100})) << "left";
            EXPECT_TRUE(got.count({2, 300, 400})) << "right";
        } else if (res) {
            // A refused call must leave the new record empty.
            EXPECT_EQ(res->entry_count, 0);
        }
        stemhint_result_free(&res);
    }
}
