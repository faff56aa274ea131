// Single-point edits at a clicked position, the Pelion walker's directions
// and signs, and the glyph-view mark finders, each as a table.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "char_fixture.h"
#include "edit_fixture.h"
#include "outline/char_contours.h"
#include "outline/contour_directory.h"
#include "outline/mark_finders.h"
#include "outline/point_entries.h"
#include "outline/vq_walker.h"

namespace {

// The corners run counter-clockwise and the last point repeats the first, so the square takes five
// points, with (0, 0) at both index 0 and index 4. The edits and walks below depend on that
// repeated point.
const std::vector<P> kSquare = {{12, 0, 0}, {13, 100, 0}, {13, 100, 100}, {13, 0, 100},
                                {13, 0, 0}};

// The field order must match the braced initialiser in collect, which fills a Report by position.
struct Report {
    int32_t contour, point, type;
    float x, y, tx, ty, ox, oy, sign;
};

int32_t collect(void *context, int32_t contour, int32_t point, int32_t type, float x, float y,
                float tx, float ty, float ox, float oy, float sign)
{
    // The cast is unchecked, so the context given to the walker must point to a
    // std::vector<Report>. Reports are appended, which is why a test that reuses its vector clears
    // it before the next walk.
    static_cast<std::vector<Report> *>(context)->push_back(
        {contour, point, type, x, y, tx, ty, ox, oy, sign});
    return 0;
}

}  // namespace

TEST(PointEntries, EditsAtAPosition)
{
    {
        // Deleting near a closed contour's start takes the closing point too.
        CharPtr ch = make_char(RWS_KIND_PELION, 1000, kSquare);
        // The position (2, -1) is nearest to (0, 0), which is stored at index 0 and index 4. With
        // both gone three corners remain, and a copy of the new first corner closes them again, so
        // the count drops from 5 to 4.
        ASSERT_EQ(rwb_delete_point(ch.get(), 2, -1), 0);
        EXPECT_EQ(ch->point_count, 4);
        EXPECT_EQ(ch->xs[0], ch->xs[3]);
        EXPECT_EQ(ch->ys[0], ch->ys[3]);
        EXPECT_EQ(ch->marks, nullptr);
    }
    {
        // Without the flag the nearest point lands exactly on the position.
        CharPtr ch = make_char(RWS_KIND_PELION, 1000, kSquare);
        // The corner (100, 100) lies 5 units from (103, 96) and the others are far off, so index 2
        // moves, by (3, -4).
        ASSERT_EQ(rwb_shift_point(ch.get(), 103, 96, 0), 0);
        EXPECT_EQ(ch->xs[2], 103.0f);
        EXPECT_EQ(ch->ys[2], 96.0f);
    }
    {
        // Along the outline: a straight Pelion piece keeps the point on it.
        CharPtr ch = make_char(RWS_KIND_PELION, 1000,
                               {{12, 0, 0}, {13, 100, 0}, {13, 100, 50}, {13, 100, 100},
                                {13, 0, 100}, {13, 0, 0}});
        // The nearest point is (100, 50), between (100, 0) and (100, 100). Dropping (104, 60) onto
        // the line x = 100 gives (100, 60), so only the part of the move along the outline
        // survives.
        ASSERT_EQ(rwb_shift_point(ch.get(), 104, 60, 1), 0);
        EXPECT_NEAR(ch->xs[2], 100, 1e-3);
        EXPECT_NEAR(ch->ys[2], 60, 1e-3);
        // On another kind the flag is ignored.
        CharPtr be = make_char(RWS_KIND_CUBIC, 1000,
                               {{12, 0, 0}, {13, 100, 0}, {13, 100, 50}, {13, 100, 100},
                                {13, 0, 100}, {13, 0, 0}});
        ASSERT_EQ(rwb_shift_point(be.get(), 104, 60, 1), 0);
        EXPECT_EQ(be->xs[2], 104.0f);
    }
    {
        CharPtr ch = make_char(RWS_KIND_CUBIC, 1000, kSquare);
        // This runs before the insert so that the null check on marks below concerns a character
        // whose marks had already been requested.
        rws_char_marks(ch.get(), 5);
        // The position lies 1 unit from the bottom edge, so the new point goes between (0, 0) and
        // (100, 0) and becomes index 1.
        ASSERT_EQ(rwb_insert_point(ch.get(), 50, 1, 0), 0);
        EXPECT_EQ(ch->point_count, 6);
        EXPECT_EQ(ch->marks, nullptr);
        EXPECT_EQ(ch->xs[1], 50.0f);
        // This addresses the point just inserted at x = 50, so it relies on the insert having
        // succeeded. Only the status is checked.
        ASSERT_EQ(rwb_change_point_label(ch.get(), 50, 0), 0);
    }
    {
        // Nothing to edit: the entries answer 1 and change nothing.
        CharPtr empty = make_char(RWS_KIND_PELION, 1000, {});
        EXPECT_EQ(rwb_delete_point(empty.get(), 0, 0), 1);
        EXPECT_EQ(rwb_shift_point(empty.get(), 0, 0, 1), 1);
        EXPECT_EQ(rwb_delete_point(nullptr, 0, 0), 1);
        EXPECT_EQ(rwb_insert_point(nullptr, 0, 0, 0), RWS_NO_OBJECT);
    }
}

TEST(VqWalker, DirectionsAndSigns)
{
    // The counter winds the same way as the outer square, so the opposite signs expected for it
    // come from its nesting depth and not from its direction.
    const std::vector<P> counter = {{12, 20, 20}, {13, 80, 20}, {13, 80, 80}, {13, 20, 80},
                                    {13, 20, 20}};
    std::vector<P> glyph = kSquare;
    glyph.insert(glyph.end(), counter.begin(), counter.end());
    CharPtr ch = make_char(RWS_KIND_PELION, 1000, glyph);
    std::vector<Report> got;
    ASSERT_EQ(rwb_walk_vq_curves(ch.get(), &got, collect), 0);
    // Two contours of five stored points give ten reports, because the repeated closing points are
    // reported too.
    ASSERT_EQ(got.size(), 10u);
    // At a corner the tangent is the normalised sum of the unit chords into and out of it. At
    // (100, 0) these are (1, 0) and (0, 1), which gives (h, h), while the out direction is the
    // second chord alone. A closing point repeats the directions of its start.
    const float h = std::sqrt(0.5f);
    struct Want {
        float sign, tx, ty, ox, oy;
    } want[] = {
        // outer ccw, depth 0: +1, the closing point -1
        {1, h, -h, 1, 0}, {1, h, h, 0, 1}, {1, -h, h, -1, 0}, {1, -h, -h, 0, -1}, {-1, h, -h, 1, 0},
        // counter ccw, depth 1: -1, the closing point +1
        {-1, h, -h, 1, 0}, {-1, h, h, 0, 1}, {-1, -h, h, -1, 0}, {-1, -h, -h, 0, -1}, {1, h, -h, 1, 0},
    };
    for (size_t i = 0; i < got.size(); ++i) {
        // Point indices run on through the whole character, so the counter's points are 5 to 9 and
        // do not restart at 0.
        EXPECT_EQ(got[i].point, static_cast<int32_t>(i));
        EXPECT_EQ(got[i].contour, i < 5 ? 0 : 1);
        EXPECT_EQ(got[i].sign, want[i].sign) << i;
        EXPECT_NEAR(got[i].tx, want[i].tx, 1e-5) << i;
        EXPECT_NEAR(got[i].ty, want[i].ty, 1e-5) << i;
        EXPECT_NEAR(got[i].ox, want[i].ox, 1e-5) << i;
        EXPECT_NEAR(got[i].oy, want[i].oy, 1e-5) << i;
    }

    // An open contour: first tangent along the first chord, last along the
    // last chord with no out direction; sign +1, -1 at the end.
    CharPtr open = make_char(RWS_KIND_PELION, 1000, {{12, 0, 0}, {13, 100, 0}, {13, 100, 50}});
    got.clear();
    ASSERT_EQ(rwb_walk_vq_curves(open.get(), &got, collect), 0);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].sign, 1);
    EXPECT_EQ(got[2].sign, -1);
    EXPECT_NEAR(got[0].tx, 1, 1e-6);
    EXPECT_NEAR(got[2].ty, 1, 1e-6);
    EXPECT_EQ(got[2].ox, 0);
    EXPECT_EQ(got[2].oy, 0);

    // A stored axis-parallel tangent is reported as both tangent and out
    // direction; a slanted one gives way to the chords.
    const int16_t t[] = {12, 14, 13, 13};
    // The closed triangle has its control at (100, 50), index 1. That is the only point given a
    // stored tangent below, so it is the only one checked.
    const float x[] = {0, 100, 100, 0}, y[] = {0, 50, 100, 0};
    struct TCase {
        float tx, ty, want_tx, want_ty, want_ox, want_oy;
    } tcases[] = {{0, 1, 0, 1, 0, 1}, {0.6f, 0.8f, 0.5257311f, 0.8506508f, 0, 1}};
    // In the slanted case the unit chords at index 1 are (0.8944, 0.4472) and (0, 1). Their sum
    // (0.8944, 1.4472) has length 1.7013, which gives (0.5257, 0.8507), and the out direction
    // falls back to the second chord (0, 1).
    for (const TCase &c : tcases) {
        const float tx[] = {0, c.tx, 0, 0}, ty[] = {0, c.ty, 0, 0};
        got.clear();
        rwb_walk_vq_contour(&got, 0, 0, 3, 1, 0, t, x, y, tx, ty, collect);
        ASSERT_EQ(got.size(), 4u);
        EXPECT_NEAR(got[1].tx, c.want_tx, 1e-5) << c.tx;
        EXPECT_NEAR(got[1].ty, c.want_ty, 1e-5) << c.tx;
        EXPECT_NEAR(got[1].ox, c.want_ox, 1e-6) << c.tx;
        EXPECT_NEAR(got[1].oy, c.want_oy, 1e-6) << c.tx;
    }

    CharPtr empty = make_char(RWS_KIND_PELION, 1000, {});
    got.clear();
    EXPECT_EQ(rwb_walk_vq_curves(empty.get(), &got, collect), 0);
    EXPECT_TRUE(got.empty());
    // A null character is an error, unlike the empty one above, which succeeds without calling
    // back.
    EXPECT_EQ(rwb_walk_vq_curves(nullptr, &got, collect), RWS_NO_MEMORY);
    float v = 1.5f, w = -2.0f;
    // The value is clamped in place to the range -1 to 1.
    rwb_clamp_unit(&v);
    rwb_clamp_unit(&w);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(w, -1.0f);
}

namespace {

using Finder = int32_t (*)(int32_t, const int16_t *, const float *, const float *,
                           const int16_t *, int32_t, float *, float *, int32_t *);

// The finders share one signature, so this helper can drive each of them and return the marks as
// (x, y) pairs in reported order. The finder's status is dropped unless the caller passes result.
std::vector<std::pair<float, float>> run_finder(Finder finder, const std::vector<P> &pts,
                                                int32_t capacity = 100, int32_t *result = nullptr)
{
    EditOutline o(pts, 0);
    std::vector<float> xs(capacity + 1), ys(capacity + 1);
    // Starting at -1 means a count the finder leaves unset gives an empty list instead of a read
    // of unwritten marks.
    int32_t count = -1;
    const int32_t r = finder(o.count, o.t.data(), o.x.data(), o.y.data(), o.dir.data(), capacity,
                             xs.data(), ys.data(), &count);
    if (result)
        *result = r;
    std::vector<std::pair<float, float>> out;
    for (int32_t i = 0; i < count; ++i)
        out.push_back({xs[i], ys[i]});
    return out;
}

}  // namespace

TEST(MarkFinders, PositionsByOutlineKind)
{
    using V = std::vector<std::pair<float, float>>;
    // An S-curve cubic segment, symmetric about its midpoint (50, 0).
    const std::vector<P> s_curve = {{12, 0, 0}, {14, 30, 40}, {14, 70, -40}, {13, 100, 0},
                                    {13, 50, -100}, {13, 0, 0}};
    // With both controls 1 unit off a chord of 100, the curve rises at most 0.75 above it at its
    // middle. A flat curve is marked at both of its ends, while the straight sides of kSquare give
    // no marks.
    const std::vector<P> flat_arc = {{12, 0, 0}, {14, 30, 1}, {14, 70, 1}, {13, 100, 0},
                                     {13, 50, -100}, {13, 0, 0}};
    EXPECT_EQ(run_finder(find_flat_bezier_curves, kSquare), V{});
    EXPECT_EQ(run_finder(find_bezier_inflections, kSquare), V{});
    // The inflection lies inside the segment, at parameter 0.5, so the reported position is
    // computed and is not one of the stored points.
    const V s = run_finder(find_bezier_inflections, s_curve);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(s[0].first, 50, 1e-3);
    EXPECT_NEAR(s[0].second, 0, 1e-3);
    EXPECT_EQ(run_finder(find_flat_bezier_curves, flat_arc), (V{{0, 0}, {100, 0}}));

    // A cubic joint of two curves whose bends differ in sense, smoothly.
    const std::vector<P> wave = {{12, 0, 0},   {14, 20, 30},  {14, 50, 30},  {13, 70, 0},
                                 {14, 90, -30}, {14, 120, -30}, {13, 140, 0}, {13, 70, -100},
                                 {13, 0, 0}};
    // Both handles at (70, 0) run along (20, -30), so the joint is smooth while the bend changes
    // sense there. It is reported once, not once for each curve.
    const V joint = run_finder(find_bezier_inflections, wave);
    EXPECT_EQ(joint, (V{{70, 0}}));

    struct QCase {
        float offset;
        size_t pairs;
    } qcases[] = {{0.5f, 1}, {2.0f, 0}};
    // The curve rises half as far as its control: 0.25 for an offset of 0.5, which counts as flat,
    // and 1 for an offset of 2, which does not.
    for (const QCase &c : qcases) {
        const std::vector<P> q = {{12, 0, 0}, {14, 50, c.offset}, {13, 100, 0}, {13, 50, -80},
                                  {13, 0, 0}};
        EXPECT_EQ(run_finder(find_flat_qspline_curves, q).size(), 2 * c.pairs) << c.offset;
    }
    std::vector<P> many = {{12, 0, 0}};
    // Sixty flat arcs would give 120 marks. The helper's default capacity of 100 must cut the list
    // off at exactly 100.
    for (int k = 0; k < 60; ++k) {
        many.push_back({14, 10.0f * k + 5, 0.2f});
        many.push_back({13, 10.0f * k + 10, 0});
    }
    many.push_back({13, 0, 0});
    EXPECT_EQ(run_finder(find_flat_qspline_curves, many).size(), 100u);

    // Quadratic S joint at (100, 0); an open contour never reports its start.
    const std::vector<P> qs = {{12, 0, 0}, {14, 50, 40}, {13, 100, 0}, {14, 150, -40},
                               {13, 200, 0}, {13, 100, -100}, {13, 0, 0}};
    EXPECT_EQ(run_finder(find_qspline_inflections, qs), (V{{100, 0}}));
    const std::vector<P> open = {{12, 0, 0}, {14, 50, -40}, {13, 100, 0}, {14, 150, 40},
                                 {13, 200, 0}, {14, -50, 40}};
    // Only the absence of (0, 0) is checked, so marks elsewhere on the contour are allowed.
    for (const auto &p : run_finder(find_qspline_inflections, open))
        EXPECT_FALSE(p.first == 0 && p.second == 0);

    // Pelion: the detail analysis flags the point where the bend turns.
    std::vector<P> vq = {{12, 0, 0}};
    // The controls sample one full sine period 240 units wide. It crosses zero at k = 6, x = 120,
    // and the tolerance of 20 below is one sample step.
    for (int k = 1; k < 12; ++k)
        vq.push_back({14, 20.0f * k, 30.0f * static_cast<float>(std::sin(k * M_PI / 6))});
    vq.push_back({13, 240, 0});
    vq.push_back({13, 120, -200});
    vq.push_back({13, 0, 0});
    int32_t result = -1;
    const V infl = run_finder(find_inflection_points, vq, 100, &result);
    EXPECT_EQ(result, 0);
    ASSERT_FALSE(infl.empty());
    for (const auto &p : infl)
        EXPECT_NEAR(p.first, 120, 20);
    // For pseudo corners only the status is checked, not the positions.
    run_finder(find_pseudo_corner_points, vq, 100, &result);
    EXPECT_EQ(result, 0);
    run_finder(find_inflection_points, {}, 100, &result);
    EXPECT_EQ(result, 1);
}
