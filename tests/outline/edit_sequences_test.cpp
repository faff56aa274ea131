// Random edit sequences on real glyphs in every outline kind: Latin Modern
// cubic outlines, their Pelion digitisation and DejaVu Sans quadratic
// outlines.  After every edit the directory must describe the list and every
// contour must stay closed; the sanitizers watch the memory.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "edit_fixture.h"
#include "outline/cubic_to_pelion.h"
#include "outline/edit_core.h"
#include "outline/move_points.h"

namespace {

EditOutline from_glyph(const LmGlyph &g, int32_t room)
{
    return EditOutline(g.types, g.xs, g.ys, room);
}

EditOutline pelion_of(const LmGlyph &g, int32_t room)
{
    EditOutline cubic = from_glyph(g, 0);
    const int32_t cap = 20000;
    std::vector<int16_t> t(cap);
    std::vector<float> x(cap), y(cap);
    int32_t n = 0, status = 0;
    const float scale = 1.0f;
    vq_convert_core(cubic.dir.data(), &scale, cubic.t.data(), cubic.x.data(), cubic.y.data(),
                    t.data(), x.data(), y.data(), &cap, &n, &status);
    // init takes the point count from the size of the type array, so without this cut all 20000
    // entries would become points.
    t.resize(n);
    x.resize(n);
    y.resize(n);
    return EditOutline(t, x, y, room);
}

// A position near the outline: beside a point, or between two neighbours.
void pick_position(std::mt19937 &rng, const EditOutline &o, float *px, float *py)
{
    // Stops at count - 2 so that i + 1 is still a point. With f = 0.25 between (0, 0) and (100, 0)
    // the position is (25, 0), then shifted by up to 4 on each axis. When i ends one contour, i +
    // 1 starts the next and the position falls between the two.
    std::uniform_int_distribution<int32_t> pick(0, o.count > 1 ? o.count - 2 : 0);
    std::uniform_real_distribution<float> jitter(-4.0f, 4.0f), along(0.0f, 1.0f);
    const int32_t i = pick(rng);
    const float f = along(rng);
    *px = o.x[i] + f * (o.x[i + 1] - o.x[i]) + jitter(rng);
    *py = o.y[i] + f * (o.y[i + 1] - o.y[i]) + jitter(rng);
}

void mark_some(std::mt19937 &rng, EditOutline &o, int n)
{
    o.clear_marks();
    std::uniform_int_distribution<int32_t> pick(0, o.count - 1);
    for (int k = 0; k < n; ++k)
        o.marks[pick(rng)] = 1;
}

// Runs steps random edits on o; returns how many of them reported success.
int run_sequence(EditOutline &o, int32_t kind, unsigned seed, int steps, const std::string &label)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> op(0, 8), small(1, 3);
    std::uniform_real_distribution<float> offset(-25.0f, 25.0f);
    int done = 0;
    // Deletions shrink the outline, and the sequence ends early once three points or fewer are
    // left.
    for (int step = 0; step < steps && o.count > 3; ++step) {
        // Nine equally likely values: 7 and 8 both reach default, so inserting, moving marked
        // points and setting directions each get two shares, the others one.
        const int what = op(rng);
        float px = 0, py = 0, dx = offset(rng), dy = offset(rng);
        pick_position(rng, o, &px, &py);
        int32_t r = 0;
        bool full_directory = true;
        switch (what) {
        case 0:
            r = edit_change_label(kind, &o.count, o.t.data(), o.x.data(), o.y.data(), &o.capacity,
                                  o.dir.data(), &o.dir_capacity, &px, &py);
            // The Pelion relabel keeps the contour sizes and skips the rebuild.
            full_directory = kind != 1;
            break;
        case 1:
        case 2:
            r = edit_insert_point(kind, &o.count, o.t.data(), o.x.data(), o.y.data(), &o.capacity,
                                  o.dir.data(), &o.dir_capacity, &px, &py, what == 1 ? 1 : 0);
            break;
        case 3:
            mark_some(rng, o, small(rng));
            r = edit_delete_points(kind, &o.count, o.t.data(), o.x.data(), o.y.data(),
                                   &o.capacity, o.dir.data(), &o.dir_capacity, o.marks.data());
            break;
        case 4:
        case 5: {
            mark_some(rng, o, small(rng));
            // A closed contour moves its two ends together.
            int32_t n = 0, last = 0;
            count_contours(o.dir.data(), &n, &last);
            for (int32_t c = 0; c < n; ++c) {
                int32_t or_, d, f, l;
                contour_range(o.dir.data(), c, &or_, &d, &f, &l);
                // The marks were drawn at random and may hit one end only. Moving that end by dx,
                // dy would leave its twin behind and fail the exact closing test in
                // outline_consistent.
                if (o.marks[f] || o.marks[l])
                    o.marks[f] = o.marks[l] = 1;
            }
            r = (what == 4 ? edit_move_points : edit_move_points_multi)(
                kind, &o.count, o.t.data(), o.x.data(), o.y.data(), o.capacity, &dx, &dy,
                o.dir.data(), o.dir_capacity, o.marks.data());
            break;
        }
        case 6: {
            // Unlike in the marked moves, nothing pairs the ends here: if the pick is a contour's
            // end, the call itself has to keep the contour closed.
            std::uniform_int_distribution<int32_t> pick(0, o.count - 1);
            r = edit_move_point_single(kind, &o.count, o.t.data(), o.x.data(), o.y.data(),
                                       o.capacity, &dx, &dy, o.dir.data(), o.dir_capacity,
                                       pick(rng));
            full_directory = false;
            o.rebuild(); // the drag leaves the directory to its caller
            break;
        }
        default: {
            std::vector<int32_t> cm(3000, 1);
            r = set_contour_directions(kind, o.t.data(), o.x.data(), o.y.data(), o.dir.data(),
                                       &o.dir_capacity, cm.data(), what == 7 ? 1 : 3);
            // -1 is taken as success, so it counts in done and is printed as status 0.
            r = r == -1 ? 0 : r;
            break;
        }
        }
        // A nonzero status is no test failure, since a random edit may be refused; the outline is
        // still checked after it.
        if (r == 0)
            ++done;
        EXPECT_TRUE(outline_consistent(o, true, full_directory))
            << label << " step " << step << " op " << what << " status " << r;
        // HasFailure covers the whole running test, so after one failure every later glyph stops
        // after its first step too.
        if (::testing::Test::HasFailure())
            break;
    }
    return done;
}

// Sequences over every stride-th glyph from start; the traces of the edits
// are kept out of the log unless something failed.
template <typename Make>
int run_glyphs(const std::vector<LmGlyph> &glyphs, size_t start, size_t stride, int32_t kind,
               unsigned seed, Make make)
{
    int done = 0;
    testing::internal::CaptureStdout();
    for (size_t k = start; k < glyphs.size(); k += stride) {
        EditOutline o = make(glyphs[k]);
        // The seed depends on the glyph index, so each glyph gets its own repeatable sequence: in
        // the Pelion test index 5 runs with seed 2005.
        done += run_sequence(o, kind, seed + static_cast<unsigned>(k), 120, glyphs[k].label());
    }
    // Ends the capture before the printf below, which would otherwise be captured itself. A trace
    // of 5000 characters is printed from character 1000 on.
    const std::string trace = testing::internal::GetCapturedStdout();
    if (::testing::Test::HasFailure())
        std::printf("%s", trace.substr(trace.size() > 4000 ? trace.size() - 4000 : 0).c_str());
    return done;
}

TEST(EditSequences, LatinModernCubic)
{
    const std::vector<LmGlyph> glyphs = load_lm_outlines("lm_conversion_outlines.txt");
    ASSERT_GT(glyphs.size(), 40u);
    // With 41 glyphs, every third from 0 gives 14 sequences of at most 120 steps, 1680 in all. The
    // floor of 300 successes keeps the test from passing when nearly all edits are refused.
    EXPECT_GT(run_glyphs(glyphs, 0, 3, 2, 1000,
                         [](const LmGlyph &g) { return from_glyph(g, 400); }),
              300);
}

TEST(EditSequences, LatinModernPelion)
{
    const std::vector<LmGlyph> glyphs = load_lm_outlines("lm_conversion_outlines.txt");
    ASSERT_GT(glyphs.size(), 40u);
    // Kind 1 has to go with pelion_of, because run_sequence relaxes the directory check after a
    // relabel for that kind.
    EXPECT_GT(run_glyphs(glyphs, 1, 4, 1, 2000,
                         [](const LmGlyph &g) { return pelion_of(g, 400); }),
              200);
}

TEST(EditSequences, DejaVuQuadratic)
{
    const std::vector<LmGlyph> glyphs = load_lm_outlines("dejavu_quadratic_outlines.txt");
    ASSERT_EQ(glyphs.size(), 12u);
    // All twelve glyphs run, for at most 1440 steps.
    EXPECT_GT(run_glyphs(glyphs, 0, 1, 4, 3000,
                         [](const LmGlyph &g) { return from_glyph(g, 800); }),
              300);
}

} // namespace
