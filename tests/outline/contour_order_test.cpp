// Contour direction, order by nesting depth, start point and node test, on
// literal contours and Latin Modern glyphs whose contour orientation and
// depth the fixture took from fontTools' area pen.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "char_fixture.h"
#include "outline/char_contours.h"
#include "outline/contour_order.h"

namespace {

// Joins the glyph's parallel arrays into one point list. Contour k of the character is expected to
// be contour k of the fixture, which the direction test relies on when it compares them by index.
CharPtr fixture_char(const LmGlyph &g)
{
    std::vector<P> pts;
    for (size_t i = 0; i < g.types.size(); ++i)
        pts.push_back({g.types[i], g.xs[i], g.ys[i]});
    return make_char(RWS_KIND_CUBIC, 1000, pts, g.width, g.lsb);
}

// The result points into the given vector, so that vector must outlive it and must not grow
// meanwhile. An unknown label gives nullptr, which callers assert against before use.
const LmGlyph *find_glyph(const std::vector<LmGlyph> &all, const std::string &label)
{
    for (const LmGlyph &g : all)
        if (g.label() == label)
            return &g;
    return nullptr;
}

// Modes 1 to 5 expect 1 or -1, so a value left at its initial 0 shows up as a mismatch.
int32_t orientation_of(rws_char *ch, int32_t k)
{
    int32_t o = 0;
    rws_char_contour(ch, k, 0, &o, nullptr, nullptr, nullptr, nullptr);
    return o;
}

// Needed before rwb_set_contour_direction, which otherwise returns 0 without turning a contour.
void mark_all_contours(rws_char *ch)
{
    rws_char_set_selection_kind(ch, RWS_SELECT_CONTOURS);
    rws_char_marks(ch, 5);
}

const uint32_t kHints[2] = {8, 0x01020304};

}  // namespace

// The wanted orientation of every mode against the area sign and depth of
// the fixture.
TEST(ContourDirection, ModesAgreeWithTheAreaSign)
{
    const std::vector<LmGlyph> glyphs = load_lm_outlines();
    // Keeps the loops below from passing on an empty or shortened fixture.
    ASSERT_GE(glyphs.size(), 9u);
    for (int32_t mode = 0; mode <= 5; ++mode) {
        for (const LmGlyph &g : glyphs) {
            SCOPED_TRACE(g.label() + " mode " + std::to_string(mode));
            // Built anew for each mode, because mode 0 is judged against the fixture's own
            // orientation and an earlier turn would falsify it.
            CharPtr ch = fixture_char(g);
            mark_all_contours(ch.get());
            ASSERT_EQ(rwb_set_contour_direction(ch.get(), mode), 0);
            for (size_t k = 0; k < g.contours.size(); ++k) {
                const LmContour &c = g.contours[k];
                const int32_t odd = c.depth % 2 ? 1 : -1;
                // Indexed by mode: 0 reverses, 1 and 2 force one orientation on all contours, 3
                // goes by the parity of the depth, and 4 and 5 both expect its opposite. A contour
                // of depth 1 and orientation -1 gives 1, -1, 1, 1, -1, -1.
                const int32_t want[6] = {-c.orientation, -1, 1, odd, -odd, -odd};
                EXPECT_EQ(orientation_of(ch.get(), static_cast<int32_t>(k)), want[mode]) << k;
            }
        }
    }
}

TEST(ContourDirection, InstructionsGoOnlyWhenAContourTurns)
{
    const std::vector<LmGlyph> all = load_lm_outlines();
    const LmGlyph *o = find_glyph(all, "lmr10/o");
    ASSERT_NE(o, nullptr);
    CharPtr ch = fixture_char(*o);
    // Copied now because the calls below edit the character in place.
    const std::vector<float> xs(ch->xs, ch->xs + ch->point_count);
    rws_char_set_instructions(ch.get(), kHints);
    EXPECT_EQ(rwb_set_contour_direction(ch.get(), 1), 0);  // no marks: nothing chosen
    mark_all_contours(ch.get());
    EXPECT_EQ(rwb_set_contour_direction(ch.get(), 6), 1);
    EXPECT_EQ(rwb_set_contour_direction(ch.get(), -1), 1);
    EXPECT_EQ(rwb_set_contour_direction(ch.get(), 4), 0);  // outer ccw, counter cw already
    EXPECT_NE(rws_char_get_instructions(ch.get()), nullptr);
    EXPECT_EQ(rwb_set_contour_direction(ch.get(), 0), 0);
    EXPECT_EQ(rws_char_get_instructions(ch.get()), nullptr);
    // A second reversal undoes the first, so the x values must be back in their initial order.
    EXPECT_EQ(rwb_set_contour_direction(ch.get(), 0), 0);
    EXPECT_EQ(std::vector<float>(ch->xs, ch->xs + ch->point_count), xs);
}

// Counters first in the input; sorting brings the outer contours to the
// front and keeps the order within a depth.
TEST(SortContoursByClass, LatinModernGlyphs)
{
    std::vector<LmGlyph> all = load_lm_outlines();
    const std::vector<LmGlyph> more = load_lm_outlines("lm_conversion_outlines.txt");
    // Has to come before find_glyph, since growing the vector can move the glyphs its result
    // points to.
    all.insert(all.end(), more.begin(), more.end());
    for (const char *label : {"lmr10/O", "lmr10/B", "lmr10/eight"}) {
        SCOPED_TRACE(label);
        const LmGlyph *g = find_glyph(all, label);
        ASSERT_NE(g, nullptr);
        ASSERT_GE(g->contours.size(), 2u);
        // Contours of the glyph, reversed in order.
        std::vector<P> reversed;
        std::vector<const LmContour *> order;
        // The test runs before the decrement, so the unsigned k ends cleanly after 0: two contours
        // give 1, then 0.
        for (size_t k = g->contours.size(); k-- > 0;) {
            const LmContour &c = g->contours[k];
            order.push_back(&c);
            // first counts from 1 and last is inclusive: 1 and 5 cover the indices 0 to 4.
            for (int i = c.first - 1; i < c.last; ++i)
                reversed.push_back({g->types[i], g->xs[i], g->ys[i]});
        }
        CharPtr ch = make_char(RWS_KIND_CUBIC, 1000, reversed, g->width, g->lsb);
        const double lsb = rws_char_get_lsb(ch.get());
        ASSERT_EQ(rwb_sort_contours_by_class(ch.get(), 0), 0);
        // Must be stable: contours of equal depth keep their input order, and a plain sort could
        // swap them and make the expectation wrong.
        std::stable_sort(order.begin(), order.end(),
                         [](const LmContour *a, const LmContour *b) { return a->depth < b->depth; });
        std::vector<P> want;
        for (const LmContour *c : order)
            for (int i = c->first - 1; i < c->last; ++i)
                want.push_back({g->types[i], g->xs[i], g->ys[i]});
        // Stops here on a different count, before the loop indexes past the character's points.
        ASSERT_EQ(ch->point_count, static_cast<int32_t>(want.size()));
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(ch->types[i], want[i].t) << i;
            EXPECT_EQ(ch->xs[i], want[i].x) << i;
            EXPECT_EQ(ch->ys[i], want[i].y) << i;
        }
        for (size_t k = 0; k < order.size(); ++k) {
            int32_t depth = -1;
            rws_char_contour(ch.get(), static_cast<int32_t>(k), 0, nullptr, &depth, nullptr,
                             nullptr, nullptr);
            EXPECT_EQ(depth, order[k]->depth);
        }
        EXPECT_DOUBLE_EQ(rws_char_get_lsb(ch.get()), lsb);
    }
    CharPtr one = make_char(RWS_KIND_CUBIC, 1000, {{12, 0, 0}, {13, 10, 0}, {13, 0, 0}});
    EXPECT_EQ(rwb_sort_contours_by_class(one.get(), 1), 0);  // one contour: nothing to do
}

TEST(SetStartPoint, ChosenNodeBecomesTheStart)
{
    const std::vector<P> square = {{12, 0, 0}, {13, 100, 0}, {13, 100, 100}, {13, 0, 100},
                                   {13, 0, 0}};
    CharPtr sq = make_char(RWS_KIND_PELION, 1000, square);
    EXPECT_EQ(rwb_set_start_point(sq.get(), 2), 2);
    // The old closing copy goes and the new start is repeated at the end, so the count stays 5.
    // The old start turns from type 12 to 13.
    const std::vector<P> want = {{12, 100, 100}, {13, 0, 100}, {13, 0, 0}, {13, 100, 0},
                                 {13, 100, 100}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sq->types[i], want[i].t) << i;
        EXPECT_EQ(sq->xs[i], want[i].x) << i;
        EXPECT_EQ(sq->ys[i], want[i].y) << i;
    }
    // Cubic: a control point gives the nearer node, the one before on a tie.
    const std::vector<P> cubic = {{12, 0, 0},   {14, 0, 20},  {14, 10, 30},  {15, 30, 30},
                                  {14, 50, 30}, {14, 60, 20}, {13, 60, 0},   {13, 0, 0}};
    // The nodes are 0, 3, 6 and 7. Point 1 lies 20 units from node 0 and about 32 from node 3, so
    // 0 is returned; indices outside the contour give -1.
    struct Case {
        int32_t k, want;
    } cases[] = {{1, 0}, {2, 3}, {4, 3}, {5, 6}, {3, 3}, {7, 7}, {0, 0}, {40, -1}, {-1, -1}};
    for (const Case &c : cases) {
        CharPtr ch = make_char(RWS_KIND_CUBIC, 1000, cubic);
        EXPECT_EQ(rwb_set_start_point(ch.get(), c.k), c.want) << c.k;
        // Start 0 and its closing copy 7 leave nothing to rotate, and -1 is a refusal.
        if (c.want > 0 && c.want != 7) {
            EXPECT_EQ(ch->xs[0], cubic[c.want].x);
            EXPECT_EQ(ch->types[0], 12);
            EXPECT_EQ(ch->xs[7], ch->xs[0]);
            // The closing point keeps the chosen node's own type, while the first point becomes
            // 12: for node 3 the last type is 15.
            EXPECT_EQ(ch->types[7], cubic[c.want].t);
        }
    }
    // The last point (10, 10) differs from the first (0, 0), so the contour is not closed and the
    // call refuses it.
    CharPtr open = make_char(RWS_KIND_PELION, 1000, {{12, 0, 0}, {13, 10, 0}, {13, 10, 10}});
    EXPECT_EQ(rwb_set_start_point(open.get(), 1), -1);
}

TEST(PointIsNode, ByKindAndType)
{
    const std::vector<P> pts = {{12, 0, 0}, {13, 1, 0}, {14, 2, 0}, {15, 3, 0}, {13, 0, 0}};
    // Only type 14 in a cubic character is no node; the other kinds count it as one.
    struct Case {
        int32_t kind;
        std::vector<int32_t> want;
    } cases[] = {{RWS_KIND_PELION, {1, 1, 1, 1, 1}},
                 {RWS_KIND_QUADRATIC, {1, 1, 1, 1, 1}},
                 {RWS_KIND_CUBIC, {1, 1, 0, 1, 1}}};
    for (const Case &c : cases) {
        CharPtr ch = make_char(c.kind, 1000, pts);
        for (int32_t k = 0; k < 5; ++k)
            EXPECT_EQ(rwb_point_is_node(ch.get(), k), c.want[k]) << c.kind << " " << k;
        // Index 5 equals the point count, so it is just past the end and gives 0.
        EXPECT_EQ(rwb_point_is_node(ch.get(), 5), 0);
    }
}
