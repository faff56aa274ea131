// Grid fitting of real glyphs: Latin Modern read with the project's Type 1
// reader and digitized as the cubic driver does, fitted to grids of 1, 2
// and 5 units.  The outline keeps its points and their types, every stem's
// reference edge lands on the grid, its dependent a whole number of grid
// units away, and no stem turns over.
#include "stem_test_support.h"

#include "stem_glyph_support.h"
#include "stems/stem_core.h"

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

void fit_glyph(CubicGlyph &g, double grid, int16_t mode, Fitted *f)
{
    Outline o;
    ASSERT_TRUE(digitize(g, &o.t, &o.x, &o.y));
    o.contours = (int32_t)g.classes.size();
    // Off every grid: the glyph's units are whole multiples of 15.
    for (size_t p = 0; p < o.x.size(); ++p) {
        o.x[p] *= (float)kOffGrid;
        o.y[p] *= (float)kOffGrid;
    }
    StemRun r;
    ASSERT_EQ(r.load(o, (float)(15000 * kOffGrid)), 0);
    const int32_t n = r.points.point_count;
    std::vector<int32_t> types(n);
    for (int32_t p = 0; p < n; ++p)
        types[p] = r.points.arrays.point_flags[p] & (PF_TYPE_BITS | PF_START);
    r.params.x_factor = r.params.y_factor = grid;
    const float heights[4] = {0, 0, 0, 0};
    int16_t word = mode;
    ASSERT_EQ(stem_core(&word, &r.points, &r.segments, &r.lines, &r.pairs, &r.result, &r.params,
                        &r.coords, heights),
              0);
    const StemPointArrays &a = r.points.arrays;
    ASSERT_EQ(r.points.point_count, n);
    for (int32_t p = 0; p < n; ++p) {
        EXPECT_EQ(a.point_flags[p] & (PF_TYPE_BITS | PF_START), types[p]) << p;
        ASSERT_TRUE(std::isfinite(a.x[p]) && std::isfinite(a.y[p])) << p;
        f->moved += a.x[p] != o.x[p] || a.y[p] != o.y[p];
    }
    f->points += n;
    // Contours stay closed.
    for (int32_t c = 0; c < r.points.contour_count; ++c) {
        int32_t range[2];
        stem_index_range(r.points.contour_last, c, range);
        EXPECT_EQ(a.x[range[0]], a.x[range[1]]) << "contour " << c;
        EXPECT_EQ(a.y[range[0]], a.y[range[1]]) << "contour " << c;
    }
    const StemPairTable &t = r.pairs;
    std::vector<Edge> h, v;
    for (int32_t k = 0; k < t.h_count; ++k)
        h.insert(h.end(), {{t.h_p1[k], t.h_p2[k]}, {t.h_p3[k], t.h_p4[k]}});
    for (int32_t k = 0; k < t.v_count; ++k)
        v.insert(v.end(), {{t.v_p1[k], t.v_p2[k]}, {t.v_p3[k], t.v_p4[k]}});
    check_edge_order(r, o.x, o.y, h, 0);
    check_edge_order(r, o.x, o.y, v, 1);
    for (int32_t k = 0; k < t.h_count; ++k)
        if (t.h_p1[k] != t.h_p3[k])
            check_stem(r, o.x, o.y, t.h_p1[k], t.h_p3[k], 0, grid, "straight", f);
    for (int32_t k = 0; k < t.v_count; ++k)
        if (t.v_p1[k] != t.v_p3[k])
            check_stem(r, o.x, o.y, t.v_p1[k], t.v_p3[k], 1, grid, "straight", f);
    for (int32_t p = 0; p < n; ++p) {
        const int32_t fl = a.point_flags[p];
        if (!(fl & PF_LINKED))
            continue;
        const int axis = (fl & PF_MIXED_V) ? 1
                         : (fl & PF_MIXED_H) ? 0
                         : (fl & (PF_XMIN | PF_XMAX)) ? 1
                                                       : 0;
        check_stem(r, o.x, o.y, a.point_link[p], p, axis, grid,
                   (fl & (PF_MIXED_V | PF_MIXED_H)) ? "mixed" : "curved", f);
    }
}

const char *kFonts[] = {"lmr10.pfb", "lmb10.pfb", "lmss10.pfb", "lmtt10.pfb", "lmbx12.pfb"};

using StemGridFitGlyphs = StemStateTest;

}  // namespace

// Every glyph of the alphabet in five faces, in grid-fitting mode -5 (no
// line recognition) and -1 (with it), on grids 1, 2 and 5.
TEST_F(StemGridFitGlyphs, InvariantsOnLatinModern)
{
    std::vector<std::string> names;
    for (char c = 'A'; c <= 'Z'; ++c)
        names.push_back(std::string(1, c));
    for (char c = 'a'; c <= 'z'; ++c)
        names.push_back(std::string(1, c));
    for (const double grid : {1.0, 2.0, 5.0}) {
        Fitted total;
        for (const char *file : kFonts) {
            t1test::Font font;
            ASSERT_TRUE(font.open(std::string(latin_modern_dir()) + "/" + file)) << file;
            t1test::Decoder dec;
            dec.attach(font.font);
            for (const std::string &name : names) {
                CubicGlyph g;
                if (!read_cubic(font, dec, name, &g))
                    continue;
                for (const int16_t mode : {-5, -1}) {
                    SCOPED_TRACE(std::string(file) + " " + name + " grid " +
                                 std::to_string(grid) + " mode " + std::to_string(mode));
                    fit_glyph(g, grid, mode, &total);
                }
            }
        }
        std::printf("grid %g: %d stems checked (%d curved), %d of %d points moved\n", grid,
                    total.stems, total.curved, total.moved, total.points);
        EXPECT_GT(total.stems, 1000);
        EXPECT_GT(total.moved, total.points / 2);
    }
}
