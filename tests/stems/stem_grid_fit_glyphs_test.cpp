// Grid fitting of real glyphs: Latin Modern read with the project's Type 1
// reader and digitized as the cubic driver does, fitted to grids of 1, 2
// and 5 units.  The outline keeps its points and their types, every stem's
// reference edge lands on the grid, its dependent a whole number of grid
// units away, and no stem turns over.
#include "stem_test_support.h"

#include "stem_glyph_support.h"
#include "required.h"
#include "stems/stem_core.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace stemtest;

namespace {

const double kOffGrid = 1.0871;

bool on_grid(double v, double g)
{
    return std::fabs(v / g - std::round(v / g)) < 1e-6;
}

int sign(double v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

struct Fitted {
    int stems = 0;      // pair-table records of two edges and linked points
    int curved = 0;     // of them linked extremum points
    int moved = 0;      // points whose coordinates changed
    int points = 0;
    int rotated = 0;    // contours that start elsewhere (zone option)
    int runs = 0;       // zone runs (their end points)
};

// One stem of the fitted outline: reference point a, dependent point b on
// the axis (0 y, 1 x).
void check_stem(const StemRun &r, const std::vector<float> &ox, const std::vector<float> &oy,
                int32_t a, int32_t b, int axis, double g, const char *kind, Fitted *f)
{
    const double *now = axis == 1 ? r.points.arrays.x : r.points.arrays.y;
    const std::vector<float> &old = axis == 1 ? ox : oy;
    SCOPED_TRACE(std::string(kind) + (axis == 1 ? " x " : " y ") + std::to_string(a) + " " +
                 std::to_string(b));
    EXPECT_TRUE(on_grid(now[a], g)) << now[a];
    EXPECT_TRUE(on_grid(now[b] - now[a], g)) << now[b] - now[a];
    EXPECT_EQ(sign(now[b] - now[a]), sign(old[b] - old[a]))
        << old[a] << " " << old[b] << " -> " << now[a] << " " << now[b];
    ++f->stems;
    f->curved += kind[0] == 'c';
}

// Straight stem edges of one axis whose extents overlap keep their order.
struct Edge {
    int32_t p1, p2;
};

void check_edge_order(const StemRun &r, const std::vector<float> &ox,
                      const std::vector<float> &oy, const std::vector<Edge> &edges, int axis)
{
    const double *now = axis == 1 ? r.points.arrays.x : r.points.arrays.y;
    const std::vector<float> &old = axis == 1 ? ox : oy, &along = axis == 1 ? oy : ox;
    for (const Edge &a : edges)
        for (const Edge &b : edges) {
            const double alo = std::fmin(along[a.p1], along[a.p2]);
            const double ahi = std::fmax(along[a.p1], along[a.p2]);
            const double blo = std::fmin(along[b.p1], along[b.p2]);
            const double bhi = std::fmax(along[b.p1], along[b.p2]);
            if (bhi < alo || blo > ahi || !(old[a.p1] < old[b.p1]))
                continue;
            EXPECT_LE(now[a.p1], now[b.p1])
                << (axis == 1 ? "x " : "y ") << old[a.p1] << " " << old[b.p1];
        }
}

// The zone option may start a contour elsewhere: for each fitted point the
// index of its original point, found as the cyclic shift of each contour
// that keeps the points nearest to where they were.
std::vector<int32_t> original_index(const StemPointTable &points, const Outline &o)
{
    const StemPointArrays &a = points.arrays;
    std::vector<int32_t> out(points.point_count);
    for (int32_t c = 0; c < points.contour_count; ++c) {
        int32_t range[2];
        stem_index_range(points.contour_last, c, range);
        const int32_t first = range[0], L = range[1] - range[0];
        int32_t best = 0;
        double best_d = -1;
        for (int32_t s = 0; s < L; ++s) {
            double d = 0;
            for (int32_t i = 0; i < L; ++i) {
                const int32_t q = first + (i + s) % L;
                d += std::fabs(a.x[first + i] - o.x[q]) + std::fabs(a.y[first + i] - o.y[q]);
            }
            if (best_d < 0 || d < best_d) {
                best_d = d;
                best = s;
            }
        }
        for (int32_t i = 0; i < L; ++i)
            out[first + i] = first + (i + best) % L;
        out[range[1]] = out[first];
    }
    return out;
}

// heights: the four alignment heights in font units with the zone option,
// or null without it.
// mirror: x negated, which turns the contours' direction.
void fit_glyph(CubicGlyph &g, double grid, int16_t mode, const float *zone_heights, bool mirror,
               Fitted *f)
{
    Outline o;
    ASSERT_TRUE(digitize(g, &o.t, &o.x, &o.y));
    o.contours = (int32_t)g.classes.size();
    // Off every grid: the glyph's units are whole multiples of 15.
    for (size_t p = 0; p < o.x.size(); ++p) {
        o.x[p] *= (float)(mirror ? -kOffGrid : kOffGrid);
        o.y[p] *= (float)kOffGrid;
    }
    StemRun r;
    ASSERT_EQ(r.load(o, (float)(15000 * kOffGrid)), 0);
    const int32_t n = r.points.point_count;
    std::vector<int32_t> types(n);
    for (int32_t p = 0; p < n; ++p)
        types[p] = r.points.arrays.point_flags[p] & (PF_TYPE_BITS | PF_START);
    r.params.x_factor = r.params.y_factor = grid;
    float heights[4] = {0, 0, 0, 0};
    if (zone_heights) {
        for (int i = 0; i < 4; ++i)
            heights[i] = (float)(zone_heights[i] * kScale * kOffGrid);
        r.points.point_count = -n;
    }
    int16_t word = mode;
    ASSERT_EQ(stem_core(&word, &r.points, &r.segments, &r.lines, &r.pairs, &r.result, &r.params,
                        &r.coords, heights),
              0);
    const StemPointArrays &a = r.points.arrays;
    ASSERT_EQ(r.points.point_count, n);
    const std::vector<int32_t> from = original_index(r.points, o);
    std::vector<float> ox(n), oy(n);
    for (int32_t p = 0; p < n; ++p) {
        ox[p] = o.x[from[p]];
        oy[p] = o.y[from[p]];
        ASSERT_TRUE(std::isfinite(a.x[p]) && std::isfinite(a.y[p])) << p;
        f->moved += a.x[p] != ox[p] || a.y[p] != oy[p];
    }
    f->points += n;
    // Types stay with their points (a start that moved carries its closing
    // point's type); contours stay closed.
    for (int32_t c = 0; c < r.points.contour_count; ++c) {
        int32_t range[2];
        stem_index_range(r.points.contour_last, c, range);
        EXPECT_EQ(a.point_flags[range[0]] & (PF_TYPE_BITS | PF_START), PF_START);
        for (int32_t p = range[0] + 1; p <= range[1]; ++p) {
            const int32_t q = from[p] == range[0] ? range[1] : from[p];
            EXPECT_EQ(a.point_flags[p] & PF_TYPE_BITS, types[q] & PF_TYPE_BITS) << p;
        }
        EXPECT_EQ(a.x[range[0]], a.x[range[1]]) << "contour " << c;
        EXPECT_EQ(a.y[range[0]], a.y[range[1]]) << "contour " << c;
        f->rotated += from[range[0]] != range[0];
        for (int32_t p = range[0] + 1; p <= range[1]; ++p)
            f->runs += (a.point_flags[p] & PF_RUN_END) != 0;
    }
    const StemPairTable &t = r.pairs;
    std::vector<Edge> h, v;
    for (int32_t k = 0; k < t.h_count; ++k)
        h.insert(h.end(), {{t.h_p1[k], t.h_p2[k]}, {t.h_p3[k], t.h_p4[k]}});
    for (int32_t k = 0; k < t.v_count; ++k)
        v.insert(v.end(), {{t.v_p1[k], t.v_p2[k]}, {t.v_p3[k], t.v_p4[k]}});
    check_edge_order(r, ox, oy, h, 0);
    check_edge_order(r, ox, oy, v, 1);
    for (int32_t k = 0; k < t.h_count; ++k)
        if (t.h_p1[k] != t.h_p3[k])
            check_stem(r, ox, oy, t.h_p1[k], t.h_p3[k], 0, grid, "straight", f);
    for (int32_t k = 0; k < t.v_count; ++k)
        if (t.v_p1[k] != t.v_p3[k])
            check_stem(r, ox, oy, t.v_p1[k], t.v_p3[k], 1, grid, "straight", f);
    for (int32_t p = 0; p < n; ++p) {
        const int32_t fl = a.point_flags[p];
        if (!(fl & PF_LINKED))
            continue;
        const int axis = (fl & PF_MIXED_V) ? 1
                         : (fl & PF_MIXED_H) ? 0
                         : (fl & (PF_XMIN | PF_XMAX)) ? 1
                                                       : 0;
        check_stem(r, ox, oy, a.point_link[p], p, axis, grid,
                   (fl & (PF_MIXED_V | PF_MIXED_H)) ? "mixed" : "curved", f);
    }
}

struct Face {
    std::string path;
    float heights[4]; // baseline, x-height, cap height (font units), bottom
};

// Alignment heights from each face's BlueValues.
std::vector<Face> latin_modern()
{
    const std::string d = std::string(latin_modern_dir()) + "/";
    return {{d + "lmr10.pfb", {0, 431, 683, 0}},  {d + "lmb10.pfb", {0, 444, 686, 0}},
            {d + "lmss10.pfb", {0, 444, 694, 0}}, {d + "lmtt10.pfb", {0, 431, 611, 0}},
            {d + "lmbx12.pfb", {0, 444, 686, 0}}};
}

// Fits the alphabet of each face with the grid; zones: the zone option
// only (mirrored); otherwise modes -5, -1 and -5 with the zone option.
Fitted fit_faces(const std::vector<Face> &faces, double grid, bool zones_mirrored)
{
    Fitted total;
    for (const Face &face : faces)
        for_each_glyph(face.path, alphabet(), [&](const std::string &name, CubicGlyph &g) {
            for (int run = zones_mirrored ? 2 : 0; run < 3; ++run) {
                const int16_t mode = run == 1 ? -1 : -5;
                SCOPED_TRACE(face.path + " " + name + " grid " + std::to_string(grid) +
                             " mode " + std::to_string(mode) + (run == 2 ? " zones" : ""));
                fit_glyph(g, grid, mode, run == 2 ? face.heights : nullptr, zones_mirrored,
                          &total);
            }
        });
    return total;
}

using StemGridFitGlyphs = StemStateTest;

}  // namespace

// Every glyph of the alphabet in five faces, in grid-fitting mode -5 (no
// line recognition), -1 (with it) and -5 with the zone option, on grids 1,
// 2 and 5.  The faces' serif ends are round, so no zone run starts at a
// corner on an alignment height.
TEST_F(StemGridFitGlyphs, InvariantsOnLatinModern)
{
    for (const double grid : {1.0, 2.0, 5.0}) {
        const Fitted total = fit_faces(latin_modern(), grid, false);
        std::printf("grid %g: %d stems checked (%d curved), %d of %d points moved, %d "
                    "contours rotated, %d zone runs\n",
                    grid, total.stems, total.curved, total.moved, total.points, total.rotated,
                    total.runs);
        EXPECT_GT(total.stems, 1000);
        EXPECT_GT(total.moved, total.points / 2);
        EXPECT_GT(total.rotated, 100);
    }
}

// Bracketed serifs with sharp corners (Ghostscript's base roman faces),
// mirrored so that outer contours run clockwise as the runs' orientation
// test asks: zone runs are found at the serif feet, and the fitted outline
// keeps every invariant.  (Loaded as closed contours of the usual class,
// the mirrored edges face the wrong way for most straight stems.)
TEST_F(StemGridFitGlyphs, ZoneRunsOnMirroredSerifFaces)
{
    const std::string roman = t1test::type1_font_ending("Roman-Regular.t1");
    const std::string schoolbook = type1_font("C059-Roman.t1");
    GW_REQUIRE_GTEST(!roman.empty() && !schoolbook.empty(), "Ghostscript's base fonts");
    const std::vector<Face> faces = {{roman, {0, 450, 662, 0}}, {schoolbook, {0, 466, 722, 0}}};
    for (const double grid : {1.0, 2.0, 5.0}) {
        const Fitted total = fit_faces(faces, grid, true);
        std::printf("grid %g: %d stems checked, %d zone runs, %d contours rotated\n", grid,
                    total.stems, total.runs, total.rotated);
        EXPECT_GT(total.runs, 100);
        EXPECT_GT(total.stems, 20);
    }
}
