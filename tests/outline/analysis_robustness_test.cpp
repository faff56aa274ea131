// Arbitrary point lists (any types, repeated points, open and closed
// contours) through the analysis passes: under the sanitizers every pass
// must stay inside the caller's arrays and keep its capacity promises.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "analysis_fixtures.h"
#include "outline/contour_directory.h"
#include "outline/curve_tangents.h"
#include "outline/implied_points.h"
#include "outline/path_building.h"
#include "outline/point_detail.h"
#include "outline/quad_to_cubic.h"

using analysis_fixtures::PointList;

namespace {

// Draws one to four contours of one to nine points, plus a closing point for some, so at most 40
// points in all. Type 12 starts a contour; when it is drawn for a later point it becomes 13, so
// contours begin only where the loop begins one.
PointList random_outline(std::mt19937 &rng)
{
    PointList pl;
    std::uniform_int_distribution<int> contours(1, 4), len(1, 9), type(12, 15), coord(-3, 3), coin(0, 3);
    const int c = contours(rng);
    for (int k = 0; k < c; ++k) {
        const int n = len(rng);
        const float x0 = static_cast<float>(coord(rng) * 100), y0 = static_cast<float>(coord(rng) * 100);
        pl.add(12, x0, y0);
        for (int i = 1; i < n; ++i) {
            int t = type(rng);
            if (t == 12)
                t = 13;
            // Repeated points and tiny chords on purpose.
            const float step = coin(rng) == 0 ? 0.0f : (coin(rng) == 0 ? 0.05f : 100.0f);
            // Offsets are from the previous point. One draw in four has step 0 and repeats that
            // point, three in sixteen use 0.05, and the rest use 100.
            pl.add(t, pl.xs.back() + step * coord(rng), pl.ys.back() + step * coord(rng));
        }
        // Three contours in four get a closing point on the start's coordinates, and one in four
        // of those has type 14.
        if (coin(rng) != 0)
            pl.add(type(rng) == 14 ? 14 : 13, x0, y0);  // closed, sometimes on a control
    }
    return pl;
}

}  // namespace

TEST(AnalysisRobustness, RandomOutlinesStayInBounds)
{
    // The fixed seed gives the same outlines on each run with the same standard library, so a
    // failing round can be repeated.
    std::mt19937 rng(20261217);
    for (int round = 0; round < 3000; ++round) {
        const PointList src = random_outline(rng);
        const int32_t n0 = src.size();
        std::vector<int16_t> dir(6002);
        // st starts at -1, so the check below fails if the pass never writes a status.
        int32_t n = n0, words = 6002, st = -1;
        build_contour_directory(src.types.data(), src.xs.data(), src.ys.data(), &n, dir.data(), &words, &st);
        ASSERT_EQ(st, 0);

        point_detail *rec = vqdetail(&n, dir.data(), src.types.data(), src.xs.data(), src.ys.data());
        ASSERT_NE(rec, nullptr);
        free_detail(&rec);

        // Exactly sized output arrays: the sanitizers catch any write past them.
        PointList q = src;
        // This pass inserts points in place, so it gets copies. m goes in as the number of points
        // and comes back as the new one; room for twice the input must be enough, for example 80
        // entries for 40 points.
        int32_t m = n0, cap = 2 * n0, added = 0;
        q.types.resize(cap);
        q.xs.resize(cap);
        q.ys.resize(cap);
        std::vector<int32_t> marks(cap, 1);
        std::vector<int16_t> qdir = dir;
        ASSERT_EQ(qq_normalize_keep_marks(qdir.data(), 6002, &m, q.types.data(), q.xs.data(), q.ys.data(),
                                          marks.data(), &cap, &added), 0);

        // The cast gives both pointers the same type; without it the list's element type could not
        // be deduced.
        for (const PointList *pl : {&src, static_cast<const PointList *>(&q)}) {
            // q's arrays have their full capacity as size, so its number of points has to come
            // from m and not from size().
            const int32_t count = pl == &src ? n0 : m;
            std::vector<int16_t> d(6002);
            int32_t cn = count;
            // Inserted points shift the indices, so each list gets a directory of its own before
            // the passes that read it.
            build_contour_directory(pl->types.data(), pl->xs.data(), pl->ys.data(), &cn, d.data(), &words, &st);
            int32_t need = 0;
            std::vector<int16_t> big_t(4 * count + 4);
            std::vector<float> big_x(4 * count + 4), big_y(4 * count + 4);
            // The first call has ample room and reports the number of points needed. The second
            // gets arrays of exactly that size, which must be enough and must give the same
            // number.
            qq_list_to_cubic_list(d.data(), pl->types.data(), pl->xs.data(), pl->ys.data(), big_t.data(), big_x.data(),
                                  big_y.data(), 4 * count + 4, &need, &st);
            ASSERT_EQ(st, 0);
            std::vector<int16_t> ot(need);
            std::vector<float> ox(need), oy(need);
            int32_t got = 0;
            qq_list_to_cubic_list(d.data(), pl->types.data(), pl->xs.data(), pl->ys.data(), ot.data(), ox.data(),
                                  oy.data(), need, &got, &st);
            EXPECT_EQ(st, 0);
            EXPECT_EQ(got, need);

            int32_t sc = 0, scap = 4 * count + 4;
            // Same two steps: sc receives the number of points here and is then passed as the
            // capacity of the exactly sized arrays.
            ASSERT_EQ(stem_point_list(d.data(), pl->types.data(), pl->xs.data(), pl->ys.data(), big_t.data(),
                                      big_x.data(), big_y.data(), &scap, &sc), 0);
            std::vector<int16_t> st_t(sc);
            std::vector<float> st_x(sc), st_y(sc);
            int32_t sc2 = 0;
            EXPECT_EQ(stem_point_list(d.data(), pl->types.data(), pl->xs.data(), pl->ys.data(), st_t.data(),
                                      st_x.data(), st_y.data(), &sc, &sc2), 0);

            // The pass changes types in place, so it works on a copy cut to the points in use.
            std::vector<int16_t> mt(pl->types.begin(), pl->types.begin() + count);
            mark_tangent_points(mt.data(), pl->xs.data(), pl->ys.data(), d.data());

            int32_t oc = 0;
            // No result is compared here; the call counts only for its reads and writes.
            qq_outline_to_cubic(pl->types.data(), pl->xs.data(), pl->ys.data(), count, big_t.data(), big_x.data(),
                                big_y.data(), &oc, 4 * count + 4);
        }

        // The same outline drawn as a Pelion character and shown as cubic.
        rws_char *ch = rws_char_new();
        rws_char_set_kind(ch, RWS_KIND_PELION);
        rws_char_set_points(ch, n0, src.types.data(), src.xs.data(), src.ys.data());
        EXPECT_EQ(rwb_update_bezier(ch), 0);
        // After the update no bit of the path mask may be left in the flags.
        EXPECT_EQ(ch->flags & RWS_PATH_MASK, 0u);
        rws_char_delete(&ch);
    }
}
